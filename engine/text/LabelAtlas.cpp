/*
 * Draws text from a texture laid out as a grid of equal cells, one quad per byte of the string.
 * Initialisation sets up the atlas and the first mapped character, then hands over to setString,
 * which makes room, stores the text and has updateAtlasValues compute the quads. Later colour
 * changes go through updateColor, which rewrites vertex colours and leaves the geometry alone.
 */
#include "engine/text/LabelAtlas.h"

#include <algorithm>
#include <new>

#include "engine/base/StringUtils.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"

namespace gx {

LabelAtlas* LabelAtlas::create() {
    auto* label = new (std::nothrow) LabelAtlas();
    return autoreleasedOrNull(label, label != nullptr);
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    // The nothrow form yields null when allocation fails, and the && then skips initialisation. A
    // failed initialisation passes false in the same way.
    auto* label = new (std::nothrow) LabelAtlas();
    return autoreleasedOrNull(label,
                              label && label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap));
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    TextureCache* cache = RenderContext::getTextureCache();
    Texture2D* texture = cache ? cache->addImage(charMapFile) : nullptr;
    return texture && initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.size()))) return false;
    // Must be set before setString, which computes the quads at once and subtracts this value from
    // each byte.
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

void LabelAtlas::updateAtlasValues() {
    // A zero _itemsPerRow would make the modulo and division below divide by zero.
    if (_itemsPerRow == 0 || !_textureAtlas) return;
    Texture2D* texture = _textureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Cell sizes are in points but the texture is measured in pixels: at scale 2, a 16-point cell
    // covers 32 pixels.
    const float scale = _ignoreContentScaleFactor ? 1.0f : RenderContext::getContentScaleFactor();
    const float itemWidthInPixels = static_cast<float>(_itemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(_itemHeight) * scale;
    const ssize_t length = static_cast<ssize_t>(_string.size());
    if (length > _textureAtlas->getCapacity()) return;

    TexturedQuad* quads = _textureAtlas->getQuads();
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    for (ssize_t i = 0; i < length; ++i) {
        // The inner cast keeps bytes above 127 positive. With a start of 48, '5' (53) gives cell
        // 5, while a space (32) wraps round to 240.
        const unsigned char a = static_cast<unsigned char>(static_cast<unsigned char>(_string[i]) - _mapStartChar);
        // Here row counts cells across and col counts cells down: with 16 per row, cell 19 gives
        // row 3 and col 1.
        const float row = static_cast<float>(a % _itemsPerRow);
        const float col = static_cast<float>(a / _itemsPerRow);
        const float left = row * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = col * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;
        const float x = static_cast<float>(i * _itemWidth);
        const float w = static_cast<float>(_itemWidth), h = static_cast<float>(_itemHeight);
        TexturedQuad& q = quads[i];
        q.tl = {Vec3(x, h, 0), color, Tex2F(left, top)};
        q.tr = {Vec3(x + w, h, 0), color, Tex2F(right, top)};
        q.bl = {Vec3(x, 0, 0), color, Tex2F(left, bottom)};
        q.br = {Vec3(x + w, 0, 0), color, Tex2F(right, bottom)};
    }
    if (length > 0) {
        _textureAtlas->setDirty(true);
        // The total grows but never shrinks here. Going from five letters to three leaves it at 5,
        // and _quadsToDraw, set in setString, becomes 3.
        const ssize_t total = _textureAtlas->getTotalQuads();
        if (length > total) _textureAtlas->increaseTotalQuadsWith(length - total);
    }
}

void LabelAtlas::setString(const std::string& label) {
    const ssize_t length = static_cast<ssize_t>(label.size());
    if (_textureAtlas && length > _textureAtlas->getTotalQuads() && length > _textureAtlas->getCapacity()) {
        // Leaving before anything is stored keeps the old text, size and quad count consistent
        // when the atlas can't grow.
        if (!_textureAtlas->resizeCapacity(length)) return;
    }
    // Stored first because updateAtlasValues reads _string, not the argument.
    _string = label;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateColor() {
    if (!_textureAtlas) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        // Multiplying before dividing keeps precision, and the product is computed as int, so it
        // can't overflow a byte: 200 at opacity 128 gives 100.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    TexturedQuad* quads = _textureAtlas->getQuads();
    // Capping at the capacity keeps the loop inside the quad array even if the string is longer.
    const ssize_t length = std::min<ssize_t>(static_cast<ssize_t>(_string.size()), _textureAtlas->getCapacity());
    for (ssize_t i = 0; i < length; ++i) {
        quads[i].bl.color = quads[i].br.color = quads[i].tl.color = quads[i].tr.color = color;
        _textureAtlas->updateQuad(&quads[i], i);
    }
}

std::string LabelAtlas::getDescription() const {
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

} // namespace gx
