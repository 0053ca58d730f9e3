/*
 * Shares font atlases through a map from string keys to atlases. A getter builds its key, then
 * either retains the stored atlas or creates a font, lets it make an atlas and stores that. The
 * map holds no reference of its own, only its users do, so an atlas must come back through
 * releaseFontAtlas, which removes the entry before the last reference goes. A plain release of the
 * last reference would leave a dangling pointer in the map.
 */
#include "engine/text/FontAtlasCache.h"

#include <cstdio>
#include <vector>

#include "engine/base/StringUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontCharMap.h"
#include "engine/text/FontFNT.h"
#include "engine/text/FontFreeType.h"

namespace gx {

std::unordered_map<std::string, FontAtlas*> FontAtlasCache::_atlasMap;

namespace {

// The TrueType font's own rule: an outline switches the distance field off.
bool usesDistanceField(const TTFConfig& config) {
    return config.distanceFieldEnabled && config.outlineSize <= 0;
}

} // namespace

std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, bool useDistanceField) {
    std::string name = fontFileName;
    // File "a.ttf" at size 24 gives "a.ttfdf24" with a distance field and "a.ttf24" without; kinds
    // that pass size 0 end in "0".
    if (useDistanceField) name += "df";
    return name + std::to_string(size);
}

std::string FontAtlasCache::keyForTTF(const TTFConfig& config) {
    return generateFontName(config.fontFilePath, config.fontSize, usesDistanceField(config)) + "_outline_" +
           std::to_string(config.outlineSize);
}

std::string FontAtlasCache::keyForCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    // Texture name 7 with 16 x 24 cells starting at 48 gives "name:7_16_24_480", the last 0 being
    // the size. A null texture counts as name 0 here, though the getter turns it away first.
    const std::string name =
        StringUtils::format("name:%u_%d_%d_%d", texture ? texture->getName() : 0u, itemWidth, itemHeight, startCharMap);
    return generateFontName(name, 0, false);
}

std::string FontAtlasCache::keyForCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap) {
    std::string name =
        StringUtils::format("name:%s_%d_%d_%d", charMapFile.c_str(), itemWidth, itemHeight, startCharMap);
    // Cut before generateFontName appends the size digit, so the finished key has at most 250
    // characters.
    if (name.size() > 249) name.resize(249);
    return generateFontName(name, 0, false);
}

FontAtlas* FontAtlasCache::peek(const std::string& key) {
    auto it = _atlasMap.find(key);
    return it == _atlasMap.end() ? nullptr : it->second;
}

size_t FontAtlasCache::size() {
    return _atlasMap.size();
}

namespace {

// A hit is retained for the caller; a miss builds the atlas through `make`.
template <typename Make>
FontAtlas* lookUpOrMake(std::unordered_map<std::string, FontAtlas*>& map, const std::string& key, Make make) {
    auto it = map.find(key);
    if (it != map.end()) {
        // The count rises on each hit, so each successful getter call needs its own
        // releaseFontAtlas.
        it->second->retain();
        return it->second;
    }
    FontAtlas* atlas = make();
    // A new atlas already carries the caller's one reference, so it is stored without a retain. A
    // failed build stores nothing, and the next request tries again.
    if (atlas) map[key] = atlas;
    return atlas;
}

} // namespace

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    // Key and font follow the same rule, so asking for a distance field with outline 2 finds the
    // atlas made for outline 2 alone.
    const bool distanceField = usesDistanceField(config);
    return lookUpOrMake(_atlasMap, keyForTTF(config), [&]() -> FontAtlas* {
        FontFreeType* font = FontFreeType::create(config.fontFilePath, config.fontSize, config.glyphs,
                                                  config.customGlyphs, distanceField, config.outlineSize);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset) {
    return lookUpOrMake(_atlasMap, generateFontName(fontFileName, 0, false), [&]() -> FontAtlas* {
        FontFNT* font = FontFNT::create(fontFileName, imageOffset);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile) {
    return lookUpOrMake(_atlasMap, generateFontName(plistFile, 0, false), [&]() -> FontAtlas* {
        FontCharMap* font = FontCharMap::create(plistFile);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (!texture) return nullptr;
    return lookUpOrMake(_atlasMap, keyForCharMap(texture, itemWidth, itemHeight, startCharMap), [&]() -> FontAtlas* {
        FontCharMap* font = FontCharMap::create(texture, itemWidth, itemHeight, startCharMap);
        return font ? font->createFontAtlas() : nullptr;
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap) {
    return lookUpOrMake(_atlasMap, keyForCharMap(charMapFile, itemWidth, itemHeight, startCharMap),
                        [&]() -> FontAtlas* {
                            FontCharMap* font = FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap);
                            return font ? font->createFontAtlas() : nullptr;
                        });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas) {
    if (!atlas) return false;
    // Callers give back the atlas and not its key, so the entry is searched for by pointer.
    for (auto it = _atlasMap.begin(); it != _atlasMap.end(); ++it) {
        if (it->second != atlas) continue;
        // A count of 1 means the release below destroys the atlas; with the entry still there, a
        // later lookup would retain a deleted object. The erase ends the iterator's validity,
        // which is why the loop returns right after.
        if (atlas->getReferenceCount() == 1) _atlasMap.erase(it);
        atlas->release();
        return true;
    }
    return false;
}

void FontAtlasCache::purgeCachedData() {
    std::vector<FontAtlas*> atlases;
    atlases.reserve(_atlasMap.size());
    // A copy: entries go and come while the labels answer the events. Only an
    // atlas's own labels let it go, so the others stay valid meanwhile.
    for (auto& entry : _atlasMap) atlases.push_back(entry.second);
    // Atlases with a single page or another kind of font return without sending an event, so their
    // labels keep them.
    for (FontAtlas* atlas : atlases) atlas->purgeTexturesAtlas();
}

} // namespace gx
