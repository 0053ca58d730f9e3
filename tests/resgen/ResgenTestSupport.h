#pragma once

// Runs the resource generator on fixture manifests in a temporary folder and
// reads what it wrote with the real libraries.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
struct RGBAImage; // support/ImageCompare.h
}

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

// The resource tree the build generated (GX_RESOURCES; empty when unset).
std::string builtResourceRoot();

// One frame of an hd sheet of that tree: the sheet's pixels and the frame's
// rectangle in it; `ok` is false when the sheet or the frame is missing.
// A sheet is decoded once and shared by the frames read from it while it
// stays among the last few read (and its files do not change).
struct SheetFrame {
    bool ok = false;
    std::shared_ptr<const PngInfo> png = std::make_shared<const PngInfo>();
    int x = -1, y = -1, w = -1, h = -1;
    const unsigned char* at(int fx, int fy) const {
        return &png->rgba[(static_cast<size_t>(y + fy) * png->width + x + fx) * 4];
    }
};
SheetFrame sheetFrame(const std::string& group, const std::string& name);
// A pixel's lightness, 0 (black) to 255 (white), as the eye weighs the channels.
int lightness(const unsigned char* c);
// How flat a frame is filled: its solid pixels (at least `minAlpha` opaque and
// at least `inkLightness` light, its dark ink aside) and how many of them
// share its commonest exact colour. A lit, shaded drawing changes colour from
// pixel to pixel; a flat fill is one colour edge to edge.
struct ColourSpread {
    int solid = 0;
    int commonest = 0;
};
ColourSpread colourSpread(const SheetFrame& f, int minAlpha, int inkLightness);
// The same from the tree written under `root` (a test's own generator run).
SheetFrame sheetFrameIn(const std::string& root, const std::string& group, const std::string& name);
// The recipe the generator drew a frame with, from the art index of the tree
// written under `root` (empty when the frame is not listed).
std::string artRecipeIn(const std::string& root, const std::string& group, const std::string& frame);
// A whole hd sheet of the tree written under `root`: its pixels once and the
// rectangle of each of its frames (x, y, w, h) by name; `ok` is false when
// the sheet is missing.
struct Sheet {
    bool ok = false;
    std::shared_ptr<const PngInfo> png = std::make_shared<const PngInfo>();
    std::map<std::string, std::array<int, 4>> frames;
    const unsigned char* at(const std::array<int, 4>& frame, int fx, int fy) const {
        return &png->rgba[(static_cast<size_t>(frame[1] + fy) * png->width + frame[0] + fx) * 4];
    }
};
Sheet sheetIn(const std::string& root, const std::string& group);

// A frame of a group of the game's own manifests, as its entry declares it.
struct GameFrame {
    std::string group, name, subject, detail;
    bool hollow = false; // a nine-part box's outline only
    int part = 0;        // a nine-part box's piece, 1..9 in reading order (0: none)
};
// Every frame of every group manifest of the game's assets.
std::vector<GameFrame> gameFrames();

// The frame's pixels on their own (empty when the frame is missing).
RGBAImage frameImage(const SheetFrame& frame);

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
    // Writes a fixture manifest, each frame or image without a "subject"
    // taking the one the game's own manifests give it, and its "detail"
    // (see assetSubjects).
    std::string writeManifest(const std::string& rel, const std::string& text) const;

private:
    std::string dir_;
};

// A fixture manifest (a group's "frames", or "images" or "textures") with
// each entry that names no "subject" given the one the game's own manifests
// give the frames of its name, so a test of how a frame of the game is drawn
// reads its subject where the build does; an entry drawn with the game's
// subject and naming no "detail" takes the game's too. An entry whose frames
// are not in the game, or are drawn differently there, is left as it is.
std::string assetSubjects(const std::string& manifest);

// The system font the bitmap-font fixtures render from.
std::string labelFontPath();

} // namespace gx::test::resgen
