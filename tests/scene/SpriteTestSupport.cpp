/*
 * Supplies sprite tests with their input files and with ways to observe the results. Small string
 * builders nest into a complete property list, and writeColorSheet uses them to write a painted
 * PNG together with the frame list that names its regions. For checks on drawn pixels, readScreen
 * captures the picture and rgbAt turns one pixel into comparable text. CountingFileUtils takes the
 * place of the shared file utilities between install and uninstall and counts the reads of each
 * file, which shows whether a cache went back to disk.
 */
#include "SpriteTestSupport.h"
#include "support/DirectorTest.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/scene/Director.h"
#include "engine/files/Data.h"
#include "engine/renderer/TextureCache.h"
#include "support/TempFolder.h"

#include <GLES2/gl2.h>

namespace gx::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // Kept without the final "/": callers add it.
    _path = gx::test::makeTempDir("sprites");
    // The guard is needed because pop_back on an empty string is undefined.
    if (!_path.empty()) _path.pop_back();
}

TempDir::~TempDir() {
    gx::test::removeTree(_path);
}

// Creates the folders above the file but not the file itself, so a nested name such as "a/b.png"
// can be written to straight away.
std::string TempDir::file(const std::string& name) const {
    const fs::path p = fs::path(_path) / name;
    fs::create_directories(p.parent_path());
    return p.string();
}

void writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as given. The stream is flushed and closed when it goes out of
    // scope, so the file is complete on return.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The text is inserted as it is, so characters special to XML, such as "&" or "<", must already be
// escaped by the caller.
std::string plistString(const std::string& text) {
    return "<string>" + text + "</string>";
}

std::string plistReal(double value) {
    std::ostringstream s;
    s << "<real>" << value << "</real>";
    return s.str();
}

std::string plistInteger(long value) {
    return "<integer>" + std::to_string(value) + "</integer>";
}

std::string plistBool(bool value) {
    return value ? "<true/>" : "<false/>";
}

// Items must already be plist markup, made by the other builders; plain text would end up outside
// any element.
std::string plistArray(const std::vector<std::string>& items) {
    std::string out = "<array>";
    for (const auto& item : items) out += item;
    return out + "</array>";
}

// Takes pairs instead of a map, so entries are written in the given order and a repeated key is
// written twice.
std::string plistDict(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = "<dict>";
    for (const auto& entry : entries) out += "<key>" + entry.first + "</key>" + entry.second;
    return out + "</dict>";
}

std::string plistDocument(const std::string& rootDict) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           rootDict + "</plist>\n";
}

// A negative format or an empty texture name leaves that entry out, and with both absent there is
// no metadata dictionary at all. Tests can thus produce sheets with incomplete metadata.
std::string sheetPlist(const std::vector<std::pair<std::string, std::string>>& frames, int format,
                       const std::string& textureFileName) {
    std::vector<std::pair<std::string, std::string>> root;
    root.emplace_back("frames", plistDict(frames));
    if (format >= 0 || !textureFileName.empty()) {
        std::vector<std::pair<std::string, std::string>> meta;
        if (format >= 0) meta.emplace_back("format", plistInteger(format));
        if (!textureFileName.empty()) meta.emplace_back("textureFileName", plistString(textureFileName));
        root.emplace_back("metadata", plistDict(meta));
    }
    return plistDocument(plistDict(root));
}

// Paints with y counted from the top and returns the path of the plist. The fill rectangles and
// the frame rectangles below describe the same regions and must be changed together; the folder
// has to exist already.
std::string writeColorSheet(const std::string& folder) {
    gx::test::RGBAImage image(64, 32);
    // quad.png
    image.fill(0, 0, 8, 8, 255, 0, 0, 255);
    image.fill(8, 0, 8, 8, 0, 255, 0, 255);
    image.fill(0, 8, 8, 8, 0, 0, 255, 255);
    image.fill(8, 8, 8, 8, 255, 255, 0, 255);
    // rot.png: upright 16×8 quadrants (8×4 each) turned clockwise into 8×16:
    // upright bottom-left -> stored top-left, top-left -> top-right,
    // bottom-right -> bottom-left, top-right -> bottom-right.
    image.fill(20, 0, 4, 8, 0, 0, 255, 255);
    image.fill(24, 0, 4, 8, 255, 0, 0, 255);
    image.fill(20, 8, 4, 8, 255, 255, 0, 255);
    image.fill(24, 8, 4, 8, 0, 255, 0, 255);
    image.fill(32, 0, 8, 8, 255, 0, 0, 255);
    image.fill(40, 0, 8, 8, 0, 255, 0, 255);
    image.fill(48, 0, 8, 8, 0, 0, 255, 255);
    image.fill(32, 16, 8, 8, 255, 255, 255, 255);
    gx::test::writePng(folder + "/colors.png", image);

    auto frame = [](const char* rect, bool rotated, const char* offset, const char* source) {
        return plistDict({{"frame", plistString(rect)},
                          {"rotated", plistBool(rotated)},
                          {"offset", plistString(offset)},
                          {"sourceSize", plistString(source)}});
    };
    const std::string plist = folder + "/colors.plist";
    // A turned frame is listed with its upright size: rot.png says 16×8 although it covers 8×16
    // pixels of the sheet.
    writeText(plist, sheetPlist({{"quad.png", frame("{{0,0},{16,16}}", false, "{0,0}", "{16,16}")},
                                 {"rot.png", frame("{{20,0},{16,8}}", true, "{-4,3}", "{32,16}")},
                                 {"red.png", frame("{{32,0},{8,8}}", false, "{0,0}", "{8,8}")},
                                 {"green.png", frame("{{40,0},{8,8}}", false, "{0,0}", "{8,8}")},
                                 {"blue.png", frame("{{48,0},{8,8}}", false, "{0,0}", "{8,8}")},
                                 {"white.png", frame("{{32,16},{8,8}}", false, "{0,0}", "{8,8}")}},
                                2));
    return plist;
}

gx::test::RGBAImage readScreen(int width, int height) {
    freshPicture();
    // Widened before multiplying, so the byte count is not computed in int.
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 4);
    // Rows are packed without padding, as the buffer size assumes. GL delivers the bottom row
    // first, which the last call takes into account.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    return gx::test::fromBottomUpRows(width, height, rows.data());
}

std::string rgbAt(const gx::test::RGBAImage& image, int x, int yFromBottom) {
    // Image rows count from the top: in a picture 32 high, 0 from the bottom is row 31. A point
    // off the image gives "outside", so the comparison fails with a readable text instead of
    // reading past the pixels.
    const int y = image.height - 1 - yFromBottom;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return "outside";
    const unsigned char* p = image.at(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

namespace {

// Set only while a counting instance is installed. It does not own the object, which the shared
// FileUtils pointer does.
CountingFileUtils* s_counting = nullptr;

} // namespace

gx::TextureCache* textureCache() {
    return gx::Director::getInstance()->getTextureCache();
}

CountingFileUtils* CountingFileUtils::install() {
    uninstall();
    auto* files = new (std::nothrow) CountingFileUtils();
    // The previous shared instance must go before the pointer is overwritten; the other way round,
    // this call would delete the new object.
    gx::FileUtils::destroyInstance();
    s_sharedFileUtils = files;
    files->init();
    s_counting = files;
    return files;
}

void CountingFileUtils::uninstall() {
    // Does nothing unless a counting instance is in place, so it may be called repeatedly and
    // leaves an ordinary instance alone.
    if (s_counting) {
        gx::FileUtils::destroyInstance(); // deletes s_counting
        s_counting = nullptr;
    }
}

gx::Data CountingFileUtils::getDataFromFile(const std::string& filename) {
    // Counted under the resolved path, so a relative name and the full path of one file add to the
    // same count. The count goes up before the read, whatever its outcome.
    ++_dataReads[fullPathForFilename(filename)];
    return gx::FileUtilsLinux::getDataFromFile(filename);
}

gx::ValueMap CountingFileUtils::getValueMapFromFile(const std::string& filename) {
    ++_plistReads[fullPathForFilename(filename)];
    return gx::FileUtilsLinux::getValueMapFromFile(filename);
}

int CountingFileUtils::dataReads(const std::string& fullPath) const {
    // Looks up with find because the method is const and a query must not add an entry; a file
    // never read gives 0.
    auto it = _dataReads.find(fullPath);
    return it == _dataReads.end() ? 0 : it->second;
}

int CountingFileUtils::plistReads(const std::string& fullPath) const {
    auto it = _plistReads.find(fullPath);
    return it == _plistReads.end() ? 0 : it->second;
}

} // namespace gx::test
