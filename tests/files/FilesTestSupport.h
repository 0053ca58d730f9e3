#pragma once

#include "engine/files/FileUtils.h"
#include "engine/files/FileUtilsLinux.h"

#include <gtest/gtest.h>

#include <string>

namespace gx::test {

// A fresh folder under the system's temp folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in "/".
    const std::string& path() const { return _path; }
    std::string file(const std::string& relative) const { return _path + relative; }
    // Writes a file (creating its folders); returns its full path.
    std::string write(const std::string& relative, const std::string& content) const;
    void makeDir(const std::string& relative) const;

private:
    std::string _path;
};

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// A fresh file-utilities singleton whose resource root and writable folder
// are temporary folders.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir _resources;
    TempDir _writable;
    FileUtils* _files = nullptr;
};

} // namespace gx::test
