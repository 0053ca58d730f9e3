#pragma once

// Fresh folders for tests that need real files.

#include <string>

namespace gx::test {

// A new empty folder named gx_<tag>_XXXXXX under TMPDIR (or /tmp). The path
// ends in "/"; it is "" when the folder cannot be made.
std::string makeTempDir(const std::string& tag);

// Removes a folder with everything in it; "" or a missing folder is no error.
void removeTree(const std::string& dir);

}  // namespace gx::test
