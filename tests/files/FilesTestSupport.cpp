/*
 * Gives file tests temporary folders, raw file helpers and a fixture that points a new FileUtils
 * singleton at two such folders before a test and drops it afterwards.
 */
#include "FilesTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace gx::test {

TempDir::TempDir() {
    _path = gx::test::makeTempDir("files");
    if (_path.empty()) ADD_FAILURE() << "mkdtemp failed";
}

TempDir::~TempDir() {
    gx::test::removeTree(_path);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path full = _path + relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return full.string();
}

void TempDir::makeDir(const std::string& relative) const {
    std::filesystem::create_directories(_path + relative);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

void FilesTest::SetUp() {
    // The old instance goes before the root changes, so getInstance builds the new one with the
    // temporary root already set.
    FileUtils::destroyInstance();
    FileUtilsLinux::setResourceRoot(_resources.path());
    _files = FileUtils::getInstance();
    ASSERT_NE(_files, nullptr);
    _files->setWritablePath(_writable.path());
}

void FilesTest::TearDown() {
    FileUtils::destroyInstance();
    FileUtilsLinux::setResourceRoot("");
}

} // namespace gx::test
