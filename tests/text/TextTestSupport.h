#pragma once

// Shared by the font and label tests: a director on the headless GL view,
// fonts from the installed Debian packages, and bitmap fonts (control file in
// text and binary form plus page images) drawn with FreeType into a folder.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/ImageCompare.h"
#include "support/TempFolder.h"

namespace gx {
class Director;
class Scene;
class Node;
class ManualFrameClock;
} // namespace gx

namespace gx::test {

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 320;

// A director with a 480 x 320 headless view, opaque black clear colour and an
// empty autorelease pool; the running scene is swapped out at the end.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame: clock, scheduler, scene switch, render; the pool is emptied.
    void frame(float dt = 0.0f);
    // Runs `scene` (or replaces the running one) and renders a frame.
    void showScene(Scene* scene);
    // A new scene holding `node`, shown.
    void showNode(Node* node);
    void drainPool();
    // The screen, rows from the top.
    RGBAImage screen();

    Director* director = nullptr;
    ManualFrameClock* clock = nullptr;
};

// Font files of the installed packages.
std::string dejaVuSansFile();
std::string wqyMicroHeiFile();

// Pixels brighter than `threshold` in any colour channel.
struct InkBox {
    int count = 0;
    int minX = 0, minY = 0, maxX = -1, maxY = -1; // inclusive, y from the top
    bool empty() const { return count == 0; }
};
InkBox findInk(const RGBAImage& image, int threshold = 40);
InkBox findInk(const RGBAImage& image, int x0, int y0, int x1, int y1, int threshold = 40);
// Pixels whose channel c is brighter than threshold while the others stay below `others`.
int countColour(const RGBAImage& image, int channel, int threshold, int others);

// A bitmap font drawn from a TrueType file.
struct BMFontGlyph {
    char32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};
struct BMFontFiles {
    std::string textFnt;   // path of the text control file
    std::string binaryFnt; // path of the binary control file
    std::vector<std::string> pages;
    int lineHeight = 0;
    std::map<char32_t, BMFontGlyph> glyphs;
    std::string textContent;
    std::vector<unsigned char> binaryContent;
};
struct BMFontRecipe {
    std::string fontFile;
    int pixelSize = 24;
    std::u32string chars = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,!?";
    int pages = 1; // glyphs are dealt over this many page images in turn
    std::vector<std::pair<std::pair<char32_t, char32_t>, int>> kernings;
};
BMFontFiles writeBMFont(const std::string& folder, const std::string& name, const BMFontRecipe& recipe);
// The binary form of a font description (for the parser tests).
std::vector<unsigned char> binaryFnt(int lineHeight, const std::vector<std::string>& pageNames,
                                     const std::vector<BMFontGlyph>& glyphs,
                                     const std::vector<std::pair<std::pair<char32_t, char32_t>, int>>& kernings);

void writeText(const std::string& path, const std::string& text);

} // namespace gx::test
