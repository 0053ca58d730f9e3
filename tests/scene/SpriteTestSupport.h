#pragma once

// Helpers for the sprite, sprite-sheet and animation tests: sheets written
// into a temporary folder (PNG pixels plus XML property-list text), a file
// utility that counts reads, and the director's texture cache.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/FileUtilsLinux.h"
#include "support/ImageCompare.h"

namespace gx {
class TextureCache;
}

namespace gx::test {

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    // path() + "/" + name, creating the folders in name.
    std::string file(const std::string& name) const;

private:
    std::string _path;
};

void writeText(const std::string& path, const std::string& text);

// Property-list text. Values are XML fragments made by the helpers below.
std::string plistString(const std::string& text);
std::string plistReal(double value);
std::string plistInteger(long value);
std::string plistBool(bool value);
std::string plistArray(const std::vector<std::string>& items);
std::string plistDict(const std::vector<std::pair<std::string, std::string>>& entries);
// A whole document around a root dictionary.
std::string plistDocument(const std::string& rootDict);

// A sheet: frames by name, each a dictionary of the format's keys; metadata
// with the format (omitted when format < 0) and an optional texture name.
std::string sheetPlist(const std::vector<std::pair<std::string, std::string>>& frames, int format,
                       const std::string& textureFileName = "");

// The sheet the rendering tests draw from, written into the folder as
// "colors.png" (64×32) and "colors.plist" (format 2). Frames, in texture
// pixels (rows from the top):
//   "quad.png"  (0,0) 16×16: quadrants red (top left), green (top right),
//               blue (bottom left), yellow (bottom right);
//   "rot.png"   the same four colours as an upright 16×8 picture, stored
//               turned 90° clockwise at (20,0) (8 wide, 16 high), trimmed
//               from 32×16 with offset (-4, 3);
//   "red.png", "green.png", "blue.png"  solid 8×8 at (32,0), (40,0), (48,0);
//   "white.png" solid 8×8 at (32,16).
// Everything else is transparent. Returns the property list's path.
std::string writeColorSheet(const std::string& folder);

// The bound frame buffer's pixels, rows from the top.
gx::test::RGBAImage readScreen(int width, int height);
// The colour at x from the left and y from the bottom (GL's orientation), as
// "r,g,b" text so failures read plainly.
std::string rgbAt(const gx::test::RGBAImage& image, int x, int yFromBottom);

// The director's texture cache.
gx::TextureCache* textureCache();

// File utilities that count how often each full path is read as data or as a
// property list. Installed as the process's file utilities while alive; the
// regular ones come back when it goes.
class CountingFileUtils : public gx::FileUtilsLinux {
public:
    static CountingFileUtils* install();
    static void uninstall();

    gx::Data getDataFromFile(const std::string& filename) override;
    gx::ValueMap getValueMapFromFile(const std::string& filename) override;

    int dataReads(const std::string& fullPath) const;
    int plistReads(const std::string& fullPath) const;

private:
    std::map<std::string, int> _dataReads;
    std::map<std::string, int> _plistReads;
};

} // namespace gx::test
