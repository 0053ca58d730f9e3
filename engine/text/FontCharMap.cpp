/*
 * Cuts one texture into a grid of equal cells and gives each whole cell a letter definition, so
 * that text can be drawn from a plain image of characters. The property-list and image-file
 * factories load a texture through the shared cache and end in the texture factory, which rejects
 * cell sizes below 1. createFontAtlas relies on that check, because it divides by the cell size.
 * Cell sizes are in pixels, while texture coordinates and letter sizes are divided by the content
 * scale factor.
 */
#include "engine/text/FontCharMap.h"

#include <new>

#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/text/FontAtlas.h"

namespace gx {

namespace {

// A missing texture cache gives null as well, so the one null test in each file-based factory
// covers it too.
Texture2D* loadImage(const std::string& file) {
    TextureCache* cache = RenderContext::getTextureCache();
    return cache ? cache->addImage(file) : nullptr;
}

// A missing key reads as 0: for itemWidth or itemHeight that makes the texture factory return
// null, for firstChar it starts the map at character 0.
int intValue(const ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? 0 : it->second.asInt();
}

} // namespace

FontCharMap* FontCharMap::create(const std::string& plistFile) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    const size_t slash = path.find_last_of('/');
    const std::string folder = (slash == std::string::npos ? path : path.substr(0, slash)) + "/";
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(path);
    auto name = dict.find("textureFilename");
    const std::string image = folder + (name == dict.end() ? std::string() : name->second.asString());
    Texture2D* texture = loadImage(image);
    if (!texture) return nullptr;
    return create(texture, intValue(dict, "itemWidth"), intValue(dict, "itemHeight"), intValue(dict, "firstChar"));
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    if (itemWidth <= 0 || itemHeight <= 0) return nullptr;
    Texture2D* texture = loadImage(charMapFile);
    if (!texture) return nullptr;
    return create(texture, itemWidth, itemHeight, startCharMap);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    // Cells must have a size, and there must be an image to cut.
    if (!texture || itemWidth <= 0 || itemHeight <= 0) return nullptr;
    auto* font = new (std::nothrow) FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    return autoreleasedOrNull(font, font != nullptr);
}

FontCharMap::FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
    : _texture(texture), _mapStartChar(startCharMap), _itemWidth(itemWidth), _itemHeight(itemHeight) {}

// Null stands for no kerning here, and outNumLetters stays as the caller set it.
int* FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string&, int&) const {
    return nullptr;
}

FontAtlas* FontCharMap::createFontAtlas() {
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas) return nullptr;
    const Size size = _texture->getContentSizeInPixels();
    // The cast cuts off a partial cell at the right edge: an image 130 pixels wide with 32-pixel
    // cells has 4 columns, and the last 2 pixels are unused. Rows work the same way.
    const int columns = static_cast<int>(size.width / static_cast<float>(_itemWidth));
    const int rows = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    atlas->setLineHeight(static_cast<float>(_itemHeight));

    const float scale = RenderContext::getContentScaleFactor();
    FontLetterDefinition letter;
    letter.width = static_cast<float>(_itemWidth) / scale;
    letter.height = static_cast<float>(_itemHeight) / scale;
    letter.validDefinition = true;
    letter.xAdvance = _itemWidth;
    // The code runs on across row ends: with 4 columns and a first character of 32, the first cell
    // of the second row is character 36.
    char16_t charId = static_cast<char16_t>(_mapStartChar);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            letter.U = static_cast<float>(_itemWidth * col) / scale;
            letter.V = static_cast<float>(_itemHeight * row) / scale;
            atlas->addLetterDefinition(charId, letter);
            ++charId;
        }
    }
    atlas->addTexture(_texture, 0);
    return atlas;
}

} // namespace gx
