#include "SpriteTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/files/Data.h"
#include "engine/renderer/TextureCache.h"

namespace spritetest {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    const char* base = std::getenv("XDG_CACHE_HOME");
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    std::string pattern = (root / "gx-sprites-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()))
        _path = buffer.data();
}

TempDir::~TempDir()
{
    if (!_path.empty()) {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
}

std::string TempDir::file(const std::string& name) const
{
    const fs::path p = fs::path(_path) / name;
    fs::create_directories(p.parent_path());
    return p.string();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string plistString(const std::string& text)
{
    return "<string>" + text + "</string>";
}

std::string plistReal(double value)
{
    std::ostringstream s;
    s << "<real>" << value << "</real>";
    return s.str();
}

std::string plistInteger(long value)
{
    return "<integer>" + std::to_string(value) + "</integer>";
}

std::string plistBool(bool value)
{
    return value ? "<true/>" : "<false/>";
}

std::string plistArray(const std::vector<std::string>& items)
{
    std::string out = "<array>";
    for (const auto& item : items)
        out += item;
    return out + "</array>";
}

std::string plistDict(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out = "<dict>";
    for (const auto& entry : entries)
        out += "<key>" + entry.first + "</key>" + entry.second;
    return out + "</dict>";
}

std::string plistDocument(const std::string& rootDict)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           rootDict + "</plist>\n";
}

std::string sheetPlist(const std::vector<std::pair<std::string, std::string>>& frames, int format,
                       const std::string& textureFileName)
{
    std::vector<std::pair<std::string, std::string>> root;
    root.emplace_back("frames", plistDict(frames));
    if (format >= 0 || !textureFileName.empty()) {
        std::vector<std::pair<std::string, std::string>> meta;
        if (format >= 0)
            meta.emplace_back("format", plistInteger(format));
        if (!textureFileName.empty())
            meta.emplace_back("textureFileName", plistString(textureFileName));
        root.emplace_back("metadata", plistDict(meta));
    }
    return plistDocument(plistDict(root));
}

namespace {

// The director keeps its texture cache in a protected member; a pointer to
// that member, formed inside a derived class, lets the tests install one
// while the director makes none itself.
struct DirectorCacheSlot : gx::Director {
    static gx::TextureCache* gx::Director::*slot() { return &DirectorCacheSlot::_textureCache; }
};

CountingFileUtils* s_counting = nullptr;

}  // namespace

gx::TextureCache* textureCache()
{
    gx::Director* director = gx::Director::getInstance();
    if (!director->getTextureCache()) {
        auto* cache = new (std::nothrow) gx::TextureCache();
        director->*DirectorCacheSlot::slot() = cache;
    }
    return director->getTextureCache();
}

CountingFileUtils* CountingFileUtils::install()
{
    uninstall();
    auto* files = new (std::nothrow) CountingFileUtils();
    gx::FileUtils::destroyInstance();
    s_sharedFileUtils = files;
    files->init();
    s_counting = files;
    return files;
}

void CountingFileUtils::uninstall()
{
    if (s_counting) {
        gx::FileUtils::destroyInstance();  // deletes s_counting
        s_counting = nullptr;
    }
}

gx::Data CountingFileUtils::getDataFromFile(const std::string& filename)
{
    ++_dataReads[fullPathForFilename(filename)];
    return gx::FileUtilsLinux::getDataFromFile(filename);
}

gx::ValueMap CountingFileUtils::getValueMapFromFile(const std::string& filename)
{
    ++_plistReads[fullPathForFilename(filename)];
    return gx::FileUtilsLinux::getValueMapFromFile(filename);
}

int CountingFileUtils::dataReads(const std::string& fullPath) const
{
    auto it = _dataReads.find(fullPath);
    return it == _dataReads.end() ? 0 : it->second;
}

int CountingFileUtils::plistReads(const std::string& fullPath) const
{
    auto it = _plistReads.find(fullPath);
    return it == _plistReads.end() ? 0 : it->second;
}

}  // namespace spritetest
