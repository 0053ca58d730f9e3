/*
 * Declares a node that draws one image through a source sprite and up to nine slice sprites, along
 * with the state needed to cut and place them. The image arrives through an init, updateWithSprite
 * or setSpriteFrame call, from a file, a sprite frame, a batch node or a ready sprite, usually
 * with cap insets. Counted references hold the source and the slices, while a separate list holds
 * them as private children. Because those children lie outside the ordinary child list, the scene
 * hooks for enter, exit, cleanup, drawing, colour, opacity and camera mask are overridden here.
 */
#pragma once

#include "engine/base/RefPtr.h"

#include <string>

#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace gx {

class Sprite;
class SpriteFrame;
class Texture2D;
class SpriteBatchNode;

namespace ui {

/**
 * An image stretched to any content size by nine slices: cap insets cut it into a 3 x 3 grid whose
 * corners keep their size, whose edges stretch along one axis and whose centre stretches both ways.
 * The slices are sprites kept in a private list of protected children that this node visits itself.
 * With slicing off the whole source sprite is drawn at its own size.
 */
class Scale9Sprite : public Node, public BlendProtocol {
public:
    enum class State { NORMAL = 0, GRAY = 1 };

    // Takes no image. An init overload can supply one later on the same object, which is how
    // Slider fills and replaces its bars.
    [[nodiscard]] static Scale9Sprite* create();
    [[nodiscard]] static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    [[nodiscard]] static Scale9Sprite* create(const std::string& file);
    /** Null (and a log line) when the sprite-frame cache has no frame of that name. */
    [[nodiscard]] static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    [[nodiscard]] static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);

    // Defined out of line because destroying the RefPtr<Sprite> members needs the full Sprite
    // type, which is only forward declared in this header.
    ~Scale9Sprite() override;

    [[nodiscard]] virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    [[nodiscard]] virtual bool initWithFile(const std::string& file, const Rect& rect);
    // The insets come first here because the order (file, rect) is already taken by the overload
    // whose rectangle is a region of the texture.
    [[nodiscard]] virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    [[nodiscard]] virtual bool initWithFile(const std::string& file);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& name);
    [[nodiscard]] virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    [[nodiscard]] virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    [[nodiscard]] virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets);
    [[nodiscard]] virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                                 const Rect& capInsets);
    [[nodiscard]] virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets);
    virtual void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    virtual void sortAllProtectedChildren();

    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScale(float scaleX, float scaleY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    using Node::visit;
    // The using-declaration above keeps the other visit overloads of Node callable; this override
    // would otherwise hide them.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    // A default argument is chosen by the static type of the call, so an override further down
    // should repeat the same default.
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    [[nodiscard]] bool init() override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

    // Slider first restricts the rectangle to the current content size, then passes it here.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    // Slider stretches its sliced bars through this size and leaves the node scale at 1, since
    // scaling the node would stretch the corners too.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return _preferredSize; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setState(State state);
    State getState() const { return _brightState; }
    // Borrowed pointer; the node keeps its own reference. It can be null while no image is loaded,
    // so test it before use.
    Sprite* getSprite() const { return _scale9Image; }

    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    /** The slice parts in creation order (centre, top, bottom, left, right, then the corners). */
    const Vector<Node*>& getSliceSprites() const { return _protectedChildren; }
    /** Part by grid position: row 0 top .. 2 bottom, column 0 left .. 2 right; null when absent. */
    Sprite* getSlice(int row, int column) const;
    bool isNinePatch() const { return _isPatch9; }

protected:
    // Protected, so outside code obtains instances through the create functions.
    Scale9Sprite();

    void updateCapInset();
    void updatePositions();
    void createSlicedSprites();
    void cleanupSlicedSprites();
    void adjustScale9ImagePosition();
    void applyBlendFunc();
    void updateBlendFunc(Texture2D* texture);

    bool _spritesGenerated = false;
    Rect _spriteRect;
    bool _spriteFrameRotated = false;
    Rect _capInsetsInternal;
    // Starts true because a new node has not placed its slices yet.
    bool _positionsAreDirty = true;

    // These references keep the source and the slices alive independently of their place in
    // _protectedChildren.
    RefPtr<Sprite> _scale9Image;
    // A slice that was not made stays null, which is what getSlice reports for an absent part.
    RefPtr<Sprite> _topLeftSprite;
    RefPtr<Sprite> _topSprite;
    RefPtr<Sprite> _topRightSprite;
    RefPtr<Sprite> _leftSprite;
    RefPtr<Sprite> _centerSprite;
    RefPtr<Sprite> _rightSprite;
    RefPtr<Sprite> _bottomLeftSprite;
    RefPtr<Sprite> _bottomSprite;
    RefPtr<Sprite> _bottomRightSprite;

    bool _scale9Enabled = true;
    // Suits textures whose colours are not yet multiplied by alpha. A premultiplied texture drawn
    // this way would have its alpha applied twice and look too dark where it is translucent.
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    // Three sizes are enough for nine slices, as slices in one row share a height and slices in
    // one column share a width. With 10 x 12, 40 x 20 and 14 x 8, the top right corner is 14 wide
    // and 12 high.
    Size _topLeftSize;
    Size _centerSize;
    Size _bottomRightSize;
    Vec2 _centerOffset;

    Size _originalSize;
    Vec2 _offset;
    Size _preferredSize;
    Rect _capInsets;
    float _insetLeft = 0;
    float _insetTop = 0;
    float _insetRight = 0;
    float _insetBottom = 0;

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _isPatch9 = false;
    State _brightState = State::NORMAL;
};

} // namespace ui
} // namespace gx
