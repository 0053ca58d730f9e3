#pragma once

// Runs the resource generator on fixture manifests in a temporary folder and
// reads what it wrote with the real libraries.

#include <string>
#include <vector>

namespace gx::test::resgen {

struct RunResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs the generator with the arguments (each passed as one word).
RunResult runResgen(const std::vector<std::string>& args);

std::string readFile(const std::string& path);
void writeText(const std::string& path, const std::string& text);

struct PngInfo {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // decoded, 4 bytes a pixel
};
PngInfo readPng(const std::string& path);

// A temporary folder removed with the fixture.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& rel) const { return dir_ + rel; }
    // Writes a fixture file under the folder and returns its path.
    std::string write(const std::string& rel, const std::string& text) const;

private:
    std::string dir_;
};

// The system font the bitmap-font fixtures render from.
std::string labelFontPath();

} // namespace gx::test::resgen
