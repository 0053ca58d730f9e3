#pragma once

#include <string>

#include "engine/math/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Clonable.h"

namespace gx {

class Texture2D;

// One named rectangle of a sprite sheet: where it sits in the texture (in
// pixels), whether it is stored turned 90 degrees clockwise, and how it was
// trimmed (the untrimmed size and the offset of the trimmed rectangle's
// centre from the untrimmed centre). Point values are the pixel values
// divided by the content scale factor at the time of initialisation.
class SpriteFrame : public Ref, public Clonable {
public:
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                                        const Vec2& offsetInPixels, const Size& originalSizeInPixels);
    // The whole-rectangle form: not rotated, no offset, untrimmed size = rectangle size.
    [[nodiscard]] static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    // A frame that loads its texture by name when asked for it.
    [[nodiscard]] static SpriteFrame* create(const std::string& textureFilename, const Rect& rectInPixels, bool rotated,
                                             const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    ~SpriteFrame() override;

    [[nodiscard]] bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                       const Vec2& offsetInPixels, const Size& originalSizeInPixels);
    [[nodiscard]] bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                               const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    // The texture when set; else the texture cache's texture for the file
    // name (not stored here); else null.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& size) { _originalSizeInPixels = size; }

    SpriteFrame* clone() const override;

protected:
    SpriteFrame() = default;
    // Sets the rectangle, offset and original size given in pixels, and their values in points.
    void setGeometryInPixels(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                             const Size& originalSizeInPixels);

    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    RefPtr<Texture2D> _texture;
    std::string _textureFilename;
};

} // namespace gx
