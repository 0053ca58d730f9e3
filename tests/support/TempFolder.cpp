/*
 * Makes and removes temporary folders, writes files into them, and gives the process a home folder
 * of its own that the XDG variables point into.
 */
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace gx::test {

std::string makeTempDir(const std::string& tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/gx_" + tag + "_XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, so the pattern itself is then the
    // path.
    if (!mkdtemp(pattern.data())) return "";
    return pattern + "/";
}

void removeTree(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& data) {
    std::error_code ec;
    // A failure here is not checked, since opening the file then fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector's data() may be null, which fwrite must not be handed.
    const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // The file is closed even after a short write, and a buffered write that fails only on closing
    // still gives false.
    return std::fclose(file) == 0 && ok;
}

namespace {

struct ProcessHome {
    std::string path = makeTempDir("home");
    ~ProcessHome() { removeTree(path); }
};

} // namespace

const std::string& processHome() {
    static ProcessHome home;
    // Runs once, after the folder is made; without a folder the variables stay as they were.
    static const bool set = [] {
        if (home.path.empty()) return false;
        setenv("XDG_DATA_HOME", (home.path + "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path + "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home.path + "cache").c_str(), 1);
        return true;
    }();
    (void)set;
    return home.path;
}

std::string processCacheHome() {
    return processHome() + "cache/";
}

} // namespace gx::test
