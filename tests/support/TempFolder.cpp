#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace gx::test {

std::string makeTempDir(const std::string& tag)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/gx_" + tag + "_XXXXXX";
    if (!mkdtemp(pattern.data()))
        return "";
    return pattern + "/";
}

void removeTree(const std::string& dir)
{
    if (dir.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace gx::test
