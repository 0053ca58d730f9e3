#pragma once

#include <string>
#include <unordered_map>

#include "engine/math/Vec2.h"
#include "engine/text/Font.h"

namespace gx {

class FontAtlas;
class Texture2D;

// How a TrueType font is asked for: file, size in points, the glyphs drawn at
// once, whether letters become distance fields, and the outline size.
struct TTFConfig {
    std::string fontFilePath;
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    TTFConfig(const std::string& filePath = "", int size = 12,
              GlyphCollection glyphCollection = GlyphCollection::DYNAMIC, const char* customGlyphCollection = nullptr,
              bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection), customGlyphs(customGlyphCollection),
          distanceFieldEnabled(useDistanceField), outlineSize(outline) {}
};

// Lets every label that shows one font in one way share one atlas. Each
// getter hands the caller one reference (nullptr on failure); the entry lives
// while some user holds its atlas.
class FontAtlasCache {
public:
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);
    // Gives one reference back; false for nullptr or an atlas the cache does not hold.
    static bool releaseFontAtlas(FontAtlas* atlas);
    // Lets every TrueType atlas of several pages announce its purge to its labels.
    static void purgeCachedData();

    // The keys, as the getters build them.
    static std::string generateFontName(const std::string& fontFileName, int size, bool useDistanceField);
    static std::string keyForTTF(const TTFConfig& config);
    static std::string keyForCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static std::string keyForCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    // The atlas stored under a key (no reference taken), for inspection.
    static FontAtlas* peek(const std::string& key);
    static size_t size();

private:
    static std::unordered_map<std::string, FontAtlas*> _atlasMap;
};

} // namespace gx
