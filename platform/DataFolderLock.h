#pragma once

// One running copy of the game per data folder. Two copies on one folder
// would each save over the other's files (the last writer wins and the
// other's progress is gone), so the program takes an advisory lock on a file
// in the data folder at start-up and holds it until it exits; a second copy
// finds the lock taken and stops before it reads or writes anything there.
// The lock goes with the process: a copy that crashed leaves no stale lock.

#include <string>

class DataFolderLock {
public:
    // The lock file's name inside the data folder.
    static constexpr const char* kFileName = "zombiehunt.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `folder` (a path ending in "/"). False when another
    // process holds it (`error` says so) or the lock file cannot be opened.
    bool acquire(const std::string& folder, std::string& error);
    bool held() const { return _fd >= 0; }
    // The last acquire failed because another process holds the lock.
    bool heldElsewhere() const { return _heldElsewhere; }

private:
    int _fd = -1;
    bool _heldElsewhere = false;
};
