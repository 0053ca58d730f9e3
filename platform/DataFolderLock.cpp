/*
 * Holds an exclusive, non-blocking flock on a file in the data folder through the descriptor kept
 * in _fd, set only once the lock is taken; closing it in the destructor ends the hold.
 */
#include "platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor lets the lock go.
    if (_fd >= 0) close(_fd);
}

bool DataFolderLock::acquire(const std::string& folder, std::string& error) {
    // A second open would get its own file description, and its flock would clash with ours.
    if (_fd >= 0) return true;
    const std::string path = folder + kFileName;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved before close, which may change errno.
        const int reason = errno;
        close(fd);
        _heldElsewhere = reason == EWOULDBLOCK;
        if (_heldElsewhere)
            error = "the game is already running with the data folder " + folder +
                    "; close it first, or start this copy with another --data-dir";
        else
            error = "cannot lock " + path + ": " + std::strerror(reason);
        return false;
    }
    _fd = fd;
    return true;
}
