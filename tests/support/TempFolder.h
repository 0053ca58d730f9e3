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

// A cache folder of this test process's own, set as XDG_CACHE_HOME on the
// first call and removed at exit. The engine reads that folder once per
// process (the key/value store's legacy file lives there), and CTest runs
// test processes side by side: a shared cache folder lets one test's legacy
// file show up in another's store.
const std::string& processCacheHome();

} // namespace gx::test
