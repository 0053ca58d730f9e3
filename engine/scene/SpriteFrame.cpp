/*
 * Builds sprite frames and keeps each frame's rectangle and offset both in pixels and in points,
 * converting by the director's content scale factor. Both init methods pass their geometry through
 * setGeometryInPixels and differ in the texture: one holds it from the start, the other records a
 * file name that getTexture looks up on demand. The factor is read whenever a value is set, so
 * changing it later leaves the points already stored as they were.
 */
#include "engine/scene/SpriteFrame.h"

#include <new>

#include "engine/scene/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace gx {

namespace {

float frameContentScale() {
    return Director::getInstance()->getContentScaleFactor();
}

// With a scale factor of 2, a pixel rectangle at (10, 20) measuring 64 by 32 becomes (5, 10)
// measuring 32 by 16 in points.
Rect pixelsToPoints(const Rect& r) {
    const float s = frameContentScale();
    return Rect(r.origin.x / s, r.origin.y / s, r.size.width / s, r.size.height / s);
}

} // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    // The nothrow new gives null when memory runs out, so the test of frame before the init call
    // keeps init from running on null.
    auto* frame = new (std::nothrow) SpriteFrame();
    return autoreleasedOrNull(
        frame, frame && frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    return createWithTexture(texture, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFilename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    auto* frame = new (std::nothrow) SpriteFrame();
    return autoreleasedOrNull(frame, frame && frame->initWithTextureFilename(textureFilename, rectInPixels, rotated,
                                                                             offsetInPixels, originalSizeInPixels));
}

SpriteFrame::~SpriteFrame() = default;

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    _texture = texture;
    setGeometryInPixels(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    // A texture held from before would win over the file name in getTexture, so it has to go
    // first.
    _texture.reset();
    _textureFilename = filename;
    setGeometryInPixels(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

void SpriteFrame::setGeometryInPixels(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                      const Size& originalSizeInPixels) {
    setRectInPixels(rectInPixels);
    setOffsetInPixels(offsetInPixels);
    _originalSizeInPixels = originalSizeInPixels;
    const float s = frameContentScale();
    _originalSize = Size(originalSizeInPixels.width / s, originalSizeInPixels.height / s);
    _rotated = rotated;
}

Texture2D* SpriteFrame::getTexture() const {
    if (_texture) return _texture;
    if (!_textureFilename.empty()) {
        TextureCache* cache = Director::getInstance()->getTextureCache();
        // The result is not stored, so a frame without its own texture asks the cache on each call
        // and holds no reference to what it returns.
        return cache ? cache->addImage(_textureFilename) : nullptr;
    }
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    _texture = texture;
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels) {
    _rectInPixels = rectInPixels;
    _rect = pixelsToPoints(rectInPixels);
}

void SpriteFrame::setRect(const Rect& rect) {
    _rect = rect;
    // The reverse of pixelsToPoints: at a factor of 2, a width of 32 points is stored as 64
    // pixels.
    const float s = frameContentScale();
    _rectInPixels = Rect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
}

void SpriteFrame::setOffset(const Vec2& offset) {
    _offset = offset;
    const float s = frameContentScale();
    _offsetInPixels = Vec2(offset.x * s, offset.y * s);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels) {
    _offsetInPixels = offsetInPixels;
    const float s = frameContentScale();
    _offset = Vec2(offsetInPixels.x / s, offsetInPixels.y / s);
}

SpriteFrame* SpriteFrame::clone() const {
    // Only pixel values are handed to the copy; its point values are worked out again from them at
    // the current scale factor.
    auto* copy = new (std::nothrow) SpriteFrame();
    if (!autoreleasedOrNull(copy, copy && copy->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated,
                                                                        _offsetInPixels, _originalSizeInPixels)))
        return nullptr;
    // Has to come after the init, which resets the texture. A null texture stays null, so the copy
    // of a frame known by file name also looks it up on demand.
    copy->setTexture(_texture);
    return copy;
}

} // namespace gx
