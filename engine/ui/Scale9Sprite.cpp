/*
 * Draws an image at varying sizes by cutting it into up to nine parts: corners keep their size,
 * edges stretch along one axis and the centre along both. The create and init overloads end in the
 * longest init, which passes the sprite to updateWithSprite; that stores the geometry and has
 * createSlicedSprites cut the parts. A size change only marks the layout dirty, and visit brings
 * it up to date before drawing. The parts and the whole image have this node as parent but are not
 * in _children, so state, tint and life-cycle calls are forwarded to them by hand. With slicing
 * off, the whole image is drawn instead.
 */
#include "engine/ui/Scale9Sprite.h"

#include <cmath>
#include <new>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace gx {
namespace ui {

namespace {

// The overlap of two rectangles; an empty overlap keeps the larger origin
// with a zero width or height.
Rect intersectRect(const Rect& a, const Rect& b) {
    const float x = std::max(a.origin.x, b.origin.x);
    const float y = std::max(a.origin.y, b.origin.y);
    const float w = std::max(0.f, std::min(a.getMaxX(), b.getMaxX()) - x);
    const float h = std::max(0.f, std::min(a.getMaxY(), b.getMaxY()) - y);
    return Rect(x, y, w, h);
}

// The && stops a failed allocation before init runs, so the init lambdas can use their pointer
// without a null test.
template <class Init>
Scale9Sprite* make(Scale9Sprite* sprite, Init&& init) {
    return autoreleasedOrNull(sprite, sprite && init(sprite));
}

} // namespace

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The parts and the image hold a plain back pointer to this node and may be referenced elsewhere,
// so they leave the running state and lose their parent before the members are destroyed.
Scale9Sprite::~Scale9Sprite() {
    cleanupSlicedSprites();
    if (_scale9Image) {
        if (_scale9Image->isRunning()) _scale9Image->onExit();
        _scale9Image->setParent(nullptr);
    }
}

Scale9Sprite* Scale9Sprite::create() {
    return make(new (std::nothrow) Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return make(new (std::nothrow) Scale9Sprite(),
                [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return make(new (std::nothrow) Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithFile(file); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    Scale9Sprite* sprite =
        make(new (std::nothrow) Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name); });
    // The result is null for an unknown frame name as well as for a failed allocation, because
    // initWithSpriteFrameName returns false when the cache has no such frame.
    if (!sprite) log("Could not allocate Scale9Sprite()");
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new (std::nothrow) Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

bool Scale9Sprite::init() {
    return init(nullptr, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return init(Sprite::create(file), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file) {
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    GX_ASSERT(frame != nullptr, "a nine-slice sprite needs a frame");
    if (!frame) return false;
    Texture2D* texture = frame->getTexture();
    // A frame may know only its file name. The texture is then loaded through the cache and stored
    // in the frame, so the sprite made below and later users of the frame find it.
    if (!texture && !frame->getTextureFilename().empty()) {
        texture = Director::getInstance()->getTextureCache()->addImage(frame->getTextureFilename());
        if (texture) frame->setTexture(texture);
    }
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    return init(sprite, frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    return initWithSpriteFrame(frame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, capInsets);
}

// Every other init overload ends here. A null sprite still counts as success and gives an empty
// node that can receive its image later through updateWithSprite or setSpriteFrame. The result of
// updateWithSprite is dropped, so it does not decide whether creation succeeds.
bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                        const Rect& capInsets) {
    if (!Node::init()) return false;
    if (!sprite) return true;
    Rect insets = capInsets;
    Texture2D* texture = sprite->getTexture();
    // Insets stored with a nine-patch texture apply only when the caller passes none; explicit
    // insets win. _isPatch9 is set in both cases, and before updateWithSprite runs, because the
    // slicing and the content size both depend on it.
    if (texture && texture->isContain9PatchInfo()) {
        const Rect patchInsets = texture->getSpriteFrameCapInset(sprite->getSpriteFrame());
        if (!patchInsets.equals(Rect::ZERO)) {
            _isPatch9 = true;
            if (capInsets.equals(Rect::ZERO)) insets = patchInsets;
        }
    }
    (void)updateWithSprite(sprite, rect, rotated, offset, originalSize, insets);
    return true;
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
    // Only the texture of the batch node is used; the new sprite is not added to the batch. A null
    // batch node leads to an empty node, as in init.
    Sprite* sprite = batchNode ? Sprite::createWithTexture(batchNode->getTexture()) : nullptr;
    return init(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets) {
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

// Stops and releases the nine part fields. _protectedChildren holds the same sprites, so callers
// that rebuild clear that list too; otherwise visit would go on drawing the old parts.
void Scale9Sprite::cleanupSlicedSprites() {
    RefPtr<Sprite>* parts[] = {&_topLeftSprite, &_topSprite,        &_topRightSprite,    &_leftSprite,  &_centerSprite,
                               &_rightSprite,   &_bottomLeftSprite, &_bottomRightSprite, &_bottomSprite};
    // The parts leave the running state in a first pass, while each still has its parent; only
    // then are they detached and released.
    for (RefPtr<Sprite>* part : parts) {
        if (*part && (*part)->isRunning()) (*part)->onExit();
    }
    for (RefPtr<Sprite>* part : parts) {
        if (*part) {
            (*part)->setParent(nullptr);
            part->reset();
        }
    }
}

// Picks the blend function that suits the texture's alpha; no texture counts as not premultiplied.
// updateWithSprite calls this on each run, so a function given to setBlendFunc lasts only until
// the next change of image, insets or slicing.
void Scale9Sprite::updateBlendFunc(Texture2D* texture) {
    if (texture && texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    else
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void Scale9Sprite::applyBlendFunc() {
    if (_scale9Image) _scale9Image->setBlendFunc(_blendFunc);
    // The cast relies on _protectedChildren holding nothing but the Sprites that makePart puts
    // there.
    for (Node* part : _protectedChildren) static_cast<Sprite*>(part)->setBlendFunc(_blendFunc);
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    applyBlendFunc();
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

// Replaces image and geometry and rebuilds the parts. A null sprite keeps the present image and
// changes only the geometry. It returns false if there is no image or no frame to cut from; by
// then the old parts are already gone, while the stored rectangle, insets and sizes are unchanged.
bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& textureRect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    // Read before anything is rebuilt, so that the tint can be put back at the end.
    const uint8_t opacity = getOpacity();
    const Color3B color = getColor();

    cleanupSlicedSprites();
    _protectedChildren.clear();

    updateBlendFunc(sprite ? sprite->getTexture() : nullptr);

    if (sprite) {
        if (!sprite->getSpriteFrame()) return false;
        // The first sprite becomes the node's own image. Later sprites only lend their frame, so
        // the image object, its parent and its running state survive a change of picture. Passing
        // _scale9Image itself, as setCapInsets does, skips both branches.
        if (!_scale9Image) {
            _scale9Image = sprite;
            // Parented (not listed) so that its transform and running state follow this node.
            _scale9Image->setParent(this);
            if (_running) _scale9Image->onEnter();
        } else if (_scale9Image != sprite) {
            _scale9Image->setSpriteFrame(sprite->getSpriteFrame());
        }
    }
    if (!_scale9Image || !_scale9Image->getSpriteFrame()) return false;

    Rect rect = textureRect;
    // A zero rectangle means the whole texture, and a zero original size means the size of the
    // rectangle. With a 64 x 32 texture and both left at zero, the rectangle becomes (0, 0, 64,
    // 32) and the size 64 x 32.
    if (rect.equals(Rect::ZERO)) {
        const Size textureSize = _scale9Image->getTexture() ? _scale9Image->getTexture()->getContentSize() : Size();
        rect = Rect(0, 0, textureSize.width, textureSize.height);
    }
    Size size = originalSize;
    if (size.equals(Size::ZERO)) size = rect.size;

    _capInsets = capInsets;
    _spriteRect = rect;
    _offset = offset;
    _spriteFrameRotated = rotated;
    _originalSize = size;
    _preferredSize = size;
    // A working copy: createSlicedSprites replaces zero insets in it with thirds, while _capInsets
    // keeps what the caller asked for.
    _capInsetsInternal = capInsets;

    if (_scale9Enabled) createSlicedSprites();

    // Blend function and shader come after the slicing, since the new parts have neither yet.
    applyBlendFunc();
    setState(_brightState);

    // A nine-patch image has a one-pixel frame of marks on each side, so a 34 x 34 image has a
    // natural size of 32 x 32.
    if (_isPatch9) {
        size.width -= 2;
        size.height -= 2;
    }
    // Each successful run resets the content size to the image's natural size. Callers that want
    // to keep a size must save it and set it again, as setCapInsets does.
    setContentSize(size);

    // Skipped on the first run, when there are no earlier parts whose tint must carry over.
    if (_spritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    _spritesGenerated = true;
    return true;
}

// Computes the nine cells in the untrimmed image with y pointing down, clips them to the pixels
// that exist, moves them into texture coordinates and makes a sprite for each cell that is not
// empty. The steps depend on this order: the clipping works in image coordinates, and the
// nine-patch cut works on texture coordinates.
void Scale9Sprite::createSlicedSprites() {
    const float W = _originalSize.width;
    const float H = _originalSize.height;
    // Where the trimmed pixels begin inside the untrimmed image. With a width of 100, 80 kept
    // pixels and an offset of 5, ox is 5 + (100 - 80) / 2 = 15, so 15 columns were trimmed on the
    // left and 5 on the right.
    const float ox = std::floor(_offset.x + (W - _spriteRect.size.width) * 0.5f);
    const float oy = std::floor(_offset.y + (H - _spriteRect.size.height) * 0.5f);

    // Without insets the image is cut into equal thirds: a 90 x 90 image gets (30, 30, 30, 30),
    // which leaves 30 for the right column and the bottom row as well.
    if (_capInsetsInternal.equals(Rect::ZERO)) _capInsetsInternal = Rect(W / 3, H / 3, W / 3, H / 3);

    Rect originalRect;
    // The untrimmed image placed in the texture, found by stepping back over the trimmed margin.
    // In a rotated frame the image's axes are swapped in the texture, so oy is taken from x and ox
    // from y. The size stays in unrotated terms.
    if (_spriteFrameRotated)
        originalRect = Rect(_spriteRect.origin.x - oy, _spriteRect.origin.y - ox, W, H);
    else
        originalRect = Rect(_spriteRect.origin.x - ox, _spriteRect.origin.y - oy, W, H);

    const float leftWidth = _capInsetsInternal.origin.x;
    const float centerWidth = _capInsetsInternal.size.width;
    const float rightWidth = W - (leftWidth + centerWidth);
    const float topHeight = _capInsetsInternal.origin.y;
    const float centerHeight = _capInsetsInternal.size.height;
    const float bottomHeight = H - (topHeight + centerHeight);

    const float x0 = 0, x1 = leftWidth, x2 = leftWidth + centerWidth;
    const float y0 = 0, y1 = topHeight, y2 = topHeight + centerHeight;
    Rect topLeft(x0, y0, leftWidth, topHeight), top(x1, y0, centerWidth, topHeight),
        topRight(x2, y0, rightWidth, topHeight), left(x0, y1, leftWidth, centerHeight),
        center(x1, y1, centerWidth, centerHeight), right(x2, y1, rightWidth, centerHeight),
        bottomLeft(x0, y2, leftWidth, bottomHeight), bottom(x1, y2, centerWidth, bottomHeight),
        bottomRight(x2, y2, rightWidth, bottomHeight);
    // Copies from before the clipping. The layout needs the full cell sizes, or a trimmed image
    // would come out with narrower borders than its insets ask for.
    Rect topLeftUnclipped = topLeft, centerUnclipped = center, bottomRightUnclipped = bottomRight;

    const Rect pixelRect(ox, oy, _spriteRect.size.width, _spriteRect.size.height);
    Rect* bounds[] = {&topLeft, &top, &topRight, &left, &center, &right, &bottomLeft, &bottom, &bottomRight};
    if (_capInsetsInternal.origin.x + _capInsetsInternal.size.width <= W ||
        _capInsetsInternal.origin.y + _capInsetsInternal.size.height <= H) {
        // Trimmed pixels are not in the texture, so each cell shrinks to what is there. A corner
        // (0, 0, 30, 30) against pixels that start at (15, 10) and measure 80 x 80 becomes (15,
        // 10, 15, 20). A cell wholly inside the margin ends with a zero side and gets no sprite.
        for (Rect* r : bounds) *r = intersectRect(*r, pixelRect);
    }

    Rect* all[] = {&topLeft,         &top,
                   &topRight,        &left,
                   &center,          &right,
                   &bottomLeft,      &bottom,
                   &bottomRight,     &topLeftUnclipped,
                   &centerUnclipped, &bottomRightUnclipped};
    if (!_spriteFrameRotated) {
        for (Rect* r : all) r->origin += originalRect.origin;
    } else {
        // A quarter turn maps an image point (x, y) to (origin.x + H - y, origin.y + x) in the
        // texture.
        AffineTransform t = AffineTransformMakeIdentity();
        t = AffineTransformTranslate(t, originalRect.size.height + originalRect.origin.x, originalRect.origin.y);
        t = AffineTransformRotate(t, static_cast<float>(M_PI_2));
        for (Rect* r : all) {
            // Only the origin is taken from the turned rectangle; the size stays unrotated, as the
            // rotated flag of createWithTexture expects. With H = 60 and the origin at zero, the
            // cell (10, 20, 30, 15) turns into (25, 10, 15, 30) and is stored as (25, 10, 30, 15).
            const Size keep = r->size;
            const Rect turned = RectApplyAffineTransform(*r, t);
            *r = Rect(turned.origin, keep);
        }
    }

    // Three cells describe the whole grid: top left gives the left column and top row, bottom
    // right gives the right column and bottom row. The nine-patch marks lie in the outer cells, so
    // those lose one pixel each way.
    _topLeftSize = topLeftUnclipped.size;
    _centerSize = centerUnclipped.size;
    _bottomRightSize = bottomRightUnclipped.size;
    if (_isPatch9) {
        _topLeftSize.width -= 1;
        _topLeftSize.height -= 1;
        _bottomRightSize.width -= 1;
        _bottomRightSize.height -= 1;
    }

    // How far trimming moved the middle of the centre cell, in unstretched units. If the full cell
    // spans 30 to 60 and its pixels 40 to 60, the middle moves from 45 to 50 and x is 5. The y
    // terms are subtracted the other way round because texture y points down and node y points up.
    if (!_spriteFrameRotated) {
        _centerOffset.set(
            center.origin.x + center.size.width / 2 - (centerUnclipped.origin.x + centerUnclipped.size.width / 2),
            centerUnclipped.origin.y + centerUnclipped.size.height / 2 - (center.origin.y + center.size.height / 2));
    } else {
        const float dx =
            center.origin.x + center.size.height / 2 - (centerUnclipped.origin.x + centerUnclipped.size.height / 2);
        const float dy =
            centerUnclipped.origin.y + centerUnclipped.size.width / 2 - (center.origin.y + center.size.width / 2);
        // In the texture of a rotated frame, x runs towards the top of the image and y towards its
        // right. The shift along texture x is therefore the upward one, and dy, taken as full
        // minus clipped, changes sign to give the shift to the right.
        _centerOffset.set(-dy, dx);
    }

    if (_isPatch9) {
        // The one-pixel border that carries the nine-patch marks is no image.
        auto cut = [](Rect& r, float dx, float dy, float dw, float dh) {
            r.origin.x += dx;
            r.origin.y += dy;
            r.size.width -= dw;
            r.size.height -= dh;
        };
        // Upright, removing the left or top border moves the origin, while removing the right or
        // bottom border only shortens the cell. The centre cell touches no border and is left
        // alone.
        if (!_spriteFrameRotated) {
            cut(topLeft, 1, 1, 1, 1);
            cut(top, 0, 1, 0, 1);
            cut(topRight, 0, 1, 1, 1);
            cut(left, 1, 0, 1, 0);
            cut(right, 0, 0, 1, 0);
            cut(bottomLeft, 1, 0, 1, 1);
            cut(bottom, 0, 0, 0, 1);
            cut(bottomRight, 0, 0, 1, 1);
        } else {
            // Rotated, the left border lies at the start of texture y and the bottom border at the
            // start of texture x, so these two move the origin. The sizes are still in unrotated
            // terms, so the width and height cuts match the upright case.
            cut(topLeft, 0, 1, 1, 1);
            cut(top, 0, 0, 0, 1);
            cut(topRight, 0, 0, 1, 1);
            cut(left, 0, 1, 1, 0);
            cut(right, 0, 0, 1, 0);
            cut(bottomLeft, 1, 1, 1, 1);
            cut(bottom, 1, 0, 0, 1);
            cut(bottomRight, 1, 0, 1, 1);
        }
    }

    Texture2D* texture = _scale9Image->getTexture();
    auto makePart = [&](RefPtr<Sprite>& field, const Rect& r) {
        // An empty cell leaves its field null; code that uses the part fields has to allow for
        // that, as place and getSlice do.
        if (r.size.width > 0 && r.size.height > 0) {
            field = Sprite::createWithTexture(texture, r, _spriteFrameRotated);
            if (!field) return;
            // The parent link lets the part follow this node. The list entry gets it visited and
            // tinted, and the dirty flag has the list sorted before the next draw.
            field->setParent(this);
            _protectedChildren.pushBack(field);
            _reorderProtectedChildDirty = true;
        }
    };
    makePart(_centerSprite, center);
    makePart(_topSprite, top);
    makePart(_bottomSprite, bottom);
    makePart(_leftSprite, left);
    makePart(_rightSprite, right);
    makePart(_topLeftSprite, topLeft);
    makePart(_topRightSprite, topRight);
    makePart(_bottomLeftSprite, bottomLeft);
    makePart(_bottomRightSprite, bottomRight);
}

// Row 0 is the top and column 0 the left. The result is null outside 0 to 2, for an empty cell and
// while slicing is off.
Sprite* Scale9Sprite::getSlice(int row, int column) const {
    Sprite* const grid[3][3] = {{_topLeftSprite, _topSprite, _topRightSprite},
                                {_leftSprite, _centerSprite, _rightSprite},
                                {_bottomLeftSprite, _bottomSprite, _bottomRightSprite}};
    if (row < 0 || row > 2 || column < 0 || column > 2) return nullptr;
    return grid[row][column];
}

// Lays the parts out for the current content size. The borders keep their size and the centre
// takes the rest: with a width of 210 and borders of 30 on both sides, a centre of 30 gets sx =
// (210 - 60) / 30 = 5 and covers rw = 150.
void Scale9Sprite::updatePositions() {
    const Size size = _contentSize;
    const float sx = (size.width - _topLeftSize.width - _bottomRightSize.width) / _centerSize.width;
    const float sy = (size.height - _topLeftSize.height - _bottomRightSize.height) / _centerSize.height;
    const float left = _topLeftSize.width;
    // Node coordinates start at the bottom left, so the height of the bottom row is the first step
    // up.
    const float bottom = _bottomRightSize.height;
    const float rw = _centerSize.width * sx;
    const float rh = _centerSize.height * sy;
    // The trimming shift grows with the stretched cell, so it is scaled by the same factors.
    const Vec2 off(_centerOffset.x * sx, _centerOffset.y * sy);

    auto place = [](Sprite* s, const Vec2& anchor, const Vec2& pos) {
        if (!s) return;
        s->setAnchorPoint(anchor);
        s->setPosition(pos);
    };
    // Each corner is anchored at the point where it touches the centre cell. Trimming takes pixels
    // from the outer side, so the inner edges still meet the neighbouring parts even when a corner
    // is smaller than its full cell.
    place(_bottomLeftSprite, Vec2(1, 1), Vec2(left, bottom));
    place(_bottomRightSprite, Vec2(0, 1), Vec2(left + rw, bottom));
    place(_topLeftSprite, Vec2(1, 0), Vec2(left, bottom + rh));
    place(_topRightSprite, Vec2(0, 0), Vec2(left + rw, bottom + rh));
    // Edges are anchored at the middle of their inner side and stretched only along that side, so
    // the thickness of the border does not change.
    place(_leftSprite, Vec2(1, 0.5f), Vec2(left, bottom + rh / 2 + off.y));
    if (_leftSprite) _leftSprite->setScaleY(sy);
    place(_rightSprite, Vec2(0, 0.5f), Vec2(left + rw, bottom + rh / 2 + off.y));
    if (_rightSprite) _rightSprite->setScaleY(sy);
    place(_topSprite, Vec2(0.5f, 0), Vec2(left + rw / 2 + off.x, bottom + rh));
    if (_topSprite) _topSprite->setScaleX(sx);
    place(_bottomSprite, Vec2(0.5f, 1), Vec2(left + rw / 2 + off.x, bottom));
    if (_bottomSprite) _bottomSprite->setScaleX(sx);
    place(_centerSprite, Vec2(0.5f, 0.5f), Vec2(left + rw / 2 + off.x, bottom + rh / 2 + off.y));
    if (_centerSprite) _centerSprite->setScale(sx, sy);
}

// Expresses the inset rectangle as four margins of the original size: a width of 100 with an inset
// at x = 20 and 50 wide gives 20 on the left and 30 on the right. It must follow updateWithSprite,
// which sets both inputs.
void Scale9Sprite::updateCapInset() {
    _insetLeft = _capInsets.origin.x;
    _insetTop = _capInsets.origin.y;
    _insetRight = _originalSize.width - _insetLeft - _capInsets.size.width;
    _insetBottom = _originalSize.height - _insetTop - _capInsets.size.height;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    // This sprite only carries the frame into updateWithSprite, unless the node has no image yet
    // and adopts it. The content size afterwards is the new frame's natural size.
    Sprite* sprite = Sprite::createWithTexture(frame->getTexture());
    if (sprite) sprite->setSpriteFrame(frame);
    (void)updateWithSprite(sprite, frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize(),
                           capInsets);
    updateCapInset();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // The rebuild resets the content size, so the present one is kept and set again at the end.
    const Size contentSize = _contentSize;
    (void)updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, capInsets);
    updateCapInset();
    setContentSize(contentSize);
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    _preferredSize = size;
}

// The parts are not moved here. The flag defers that to the next visit, so several changes within
// a frame cost a single layout.
void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    _positionsAreDirty = true;
}

// Puts the whole image's anchor at the same fraction of the content area: with a 100 x 40 area and
// an anchor of (0.5, 0.5) it sits at (50, 20).
void Scale9Sprite::adjustScale9ImagePosition() {
    if (_scale9Image) {
        const Vec2 anchor = _scale9Image->getAnchorPoint();
        _scale9Image->setPosition(Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y));
    }
}

void Scale9Sprite::sortAllProtectedChildren() {
    if (_positionsAreDirty) {
        updatePositions();
        adjustScale9ImagePosition();
        _positionsAreDirty = false;
    }
    if (_reorderProtectedChildDirty) {
        sortNodes(_protectedChildren);
        _reorderProtectedChildDirty = false;
    }
}

// Draws in this order: children with negative z, parts with negative z, the node itself, the other
// parts, the other children. An invisible node returns before pushing a matrix, which keeps the
// stack balanced.
void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Both lists must be sorted first, because the loops below stop at the first entry whose z is
    // not negative. The second call also applies a pending layout.
    sortAllChildren();
    sortAllProtectedChildren();

    // Both indices carry on from the first loops into the later ones, so each child and part is
    // visited once.
    size_t i = 0, j = 0;
    for (; i < static_cast<size_t>(_children.size()); ++i) {
        Node* child = _children.at(i);
        if (child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (_scale9Enabled) {
        for (; j < static_cast<size_t>(_protectedChildren.size()); ++j) {
            Node* part = _protectedChildren.at(j);
            if (part->getLocalZOrder() >= 0) break;
            part->visit(renderer, _modelViewTransform, flags);
        }
    } else if (_scale9Image && _scale9Image->getLocalZOrder() < 0) {
        _scale9Image->visit(renderer, _modelViewTransform, flags);
    }

    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);

    if (_scale9Enabled) {
        for (; j < static_cast<size_t>(_protectedChildren.size()); ++j)
            _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    } else if (_scale9Image && _scale9Image->getLocalZOrder() >= 0) {
        _scale9Image->visit(renderer, _modelViewTransform, flags);
    }
    for (; i < static_cast<size_t>(_children.size()); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Switches between nine parts and the whole image. Turning slicing on runs updateWithSprite, which
// also sets the content size back to the image's natural size. The flag is changed first because
// updateWithSprite reads it to decide whether to cut parts.
void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    cleanupSlicedSprites();
    _protectedChildren.clear();
    markTransformDirty();
    if (_scale9Enabled && _scale9Image) {
        (void)updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, _capInsets);
    }
    // While slicing is on, setAnchorPoint does not reach the image, so it catches up here.
    if (!_scale9Enabled && _scale9Image) _scale9Image->setAnchorPoint(_anchorPoint);
    _positionsAreDirty = true;
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchorPoint) {
    Node::setAnchorPoint(anchorPoint);
    if (!_scale9Enabled && _scale9Image) {
        _scale9Image->setAnchorPoint(anchorPoint);
        _positionsAreDirty = true;
    }
}

void Scale9Sprite::setState(State state) {
    const char* name = state == State::GRAY ? "ShaderUIGrayScale" : "ShaderPositionTextureColor_noMVP";
    GLProgramState* programState = GLProgramState::getOrCreateWithGLProgramName(name);
    if (programState) {
        if (_scale9Image) _scale9Image->setGLProgramState(programState);
        if (_scale9Enabled) {
            for (Node* part : _protectedChildren) part->setGLProgramState(programState);
        }
    }
    // Remembered even if no program was found, because updateWithSprite applies this state again
    // to newly cut parts.
    _brightState = state;
}

// Multiplies the own opacity by the parent's and drops the fraction: 128 under a parent of 128
// gives 64. The image and the parts are the node's own picture, so they receive the result
// whatever the cascade flag says; ordinary children receive it only when cascading is on.
void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    if (_scale9Image) _scale9Image->updateDisplayedOpacity(_displayedOpacity);
    for (Node* part : _protectedChildren) part->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_scale9Image) _scale9Image->updateDisplayedColor(_displayedColor);
    for (Node* part : _protectedChildren) part->updateDisplayedColor(_displayedColor);
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

// White is the neutral factor: 200 * 255 / 255 stays 200.
void Scale9Sprite::disableCascadeColor() {
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    for (Node* part : _protectedChildren) part->updateDisplayedColor(Color3B::WHITE);
    if (_scale9Image) _scale9Image->updateDisplayedColor(Color3B::WHITE);
}

// The parent's share is dropped from the node's own opacity, and 255 is the neutral factor passed
// down.
void Scale9Sprite::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) child->updateDisplayedOpacity(255);
    for (Node* part : _protectedChildren) part->updateDisplayedOpacity(255);
}

// A flip is stored as the sign of the node's scale, and the getter removes it again. On a flipped
// sprite setScaleX(2) stores -2 and getScaleX returns 2, so callers do not see the mirroring.
void Scale9Sprite::setScaleX(float scaleX) {
    Node::setScaleX(_flippedX ? -scaleX : scaleX);
}
float Scale9Sprite::getScaleX() const {
    return _flippedX ? -_scaleX : _scaleX;
}
void Scale9Sprite::setScaleY(float scaleY) {
    Node::setScaleY(_flippedY ? -scaleY : scaleY);
}
float Scale9Sprite::getScaleY() const {
    return _flippedY ? -_scaleY : _scaleY;
}
void Scale9Sprite::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}
void Scale9Sprite::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
// Reports the x scale only, even when x and y differ.
float Scale9Sprite::getScale() const {
    return getScaleX();
}

void Scale9Sprite::setFlippedX(bool flippedX) {
    // The scale must be read under the old flag and written under the new one. Read after the
    // change, a scale of 2 would come back as -2 and be stored as 2 again, with no mirroring.
    const float scale = getScaleX();
    _flippedX = flippedX;
    setScaleX(scale);
}

void Scale9Sprite::setFlippedY(bool flippedY) {
    const float scale = getScaleY();
    _flippedY = flippedY;
    setScaleY(scale);
}

void Scale9Sprite::onEnter() {
    Node::onEnter();
    // The image may be running already, because updateWithSprite enters it when it is adopted by a
    // running node; the test avoids entering it twice.
    if (_scale9Image && !_scale9Image->isRunning()) _scale9Image->onEnter();
    for (Node* part : _protectedChildren) part->onEnter();
}

void Scale9Sprite::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (Node* part : _protectedChildren) part->onEnterTransitionDidFinish();
}

void Scale9Sprite::onExit() {
    Node::onExit();
    if (_scale9Image && _scale9Image->isRunning()) _scale9Image->onExit();
    for (Node* part : _protectedChildren) {
        // Parts that are not running are skipped, so none is taken out of the running state twice.
        if (part->isRunning()) part->onExit();
    }
}

void Scale9Sprite::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    for (Node* part : _protectedChildren) part->onExitTransitionDidStart();
}

void Scale9Sprite::cleanup() {
    Node::cleanup();
    for (Node* part : _protectedChildren) part->cleanup();
}

void Scale9Sprite::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (_scale9Image) _scale9Image->setCameraMask(mask, applyChildren);
    // The parts take the mask whatever applyChildren says, since they are the node's own picture
    // and must show up in the same cameras.
    for (Node* part : _protectedChildren) part->setCameraMask(mask, true);
}

} // namespace ui
} // namespace gx
