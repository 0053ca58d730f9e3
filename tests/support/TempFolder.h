#pragma once

// Fresh folders and real files for tests.

#include <string>
#include <vector>

namespace gx::test {

// A new empty folder named gx_<tag>_XXXXXX under TMPDIR (or /tmp). The path
// ends in "/"; it is "" when the folder cannot be made.
std::string makeTempDir(const std::string& tag);

// Removes a folder with everything in it; "" or a missing folder is no error.
void removeTree(const std::string& dir);

// Writes the bytes to a new file, making its folders; false when it cannot.
bool writeFile(const std::string& path, const std::vector<unsigned char>& data);

// Folders of this test process's own: on the first call XDG_DATA_HOME,
// XDG_CONFIG_HOME and XDG_CACHE_HOME point into a new folder, removed at
// exit. CTest runs test processes side by side, and the engine and the game
// keep files in those folders (the device id, save records without a
// writable folder set, the key/value store's legacy file, read from a folder
// fixed once per process): shared folders let one test's files show up in
// another's run.
const std::string& processHome();
// processHome()'s cache folder, ending in "/".
std::string processCacheHome();

} // namespace gx::test
