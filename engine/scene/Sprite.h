#pragma once

#include "engine/base/RefPtr.h"

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureProtocol.h"

namespace gx {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;
class TrianglesCommand;

// Textured triangles as a node hands them to the renderer: the vertices and
// 16-bit indices stay owned by whoever made them.
struct SpriteTriangles {
    TexturedVertex* verts = nullptr;
    unsigned short* indices = nullptr;
    ssize_t vertCount = 0;
    ssize_t indexCount = 0;
};

// The geometry a sprite draws: for an ordinary sprite the triangles alias its
// own quad; a polygon sprite owns arrays of its own.
struct SpritePolygon {
    SpritePolygon() = default;
    SpritePolygon(const SpritePolygon& other);
    SpritePolygon& operator=(const SpritePolygon& other);
    ~SpritePolygon();

    // Points at the quad (4 vertices, indices 0 1 2 3 2 1); owns nothing.
    void setQuad(TexturedQuad* quad);
    void releaseArrays();

    Rect rect;
    std::string filename;
    SpriteTriangles triangles;
    bool isVertsOwner = true;

private:
    static unsigned short s_quadIndices[6];
};

// A node that shows one rectangle of one texture: a whole image file, a
// rectangle of a texture or a named sprite frame (possibly trimmed and stored
// rotated in its sheet), flipped, tinted and culled. It draws itself through
// a triangles command, or, inside a sprite batch node, as one quad of the
// batch's texture atlas.
class Sprite : public Node, public TextureProtocol {
public:
    static constexpr int INDEX_NOT_INITIALIZED = -1;

    [[nodiscard]] static Sprite* create();
    [[nodiscard]] static Sprite* create(const std::string& filename);
    [[nodiscard]] static Sprite* create(const std::string& filename, const Rect& rect);
    [[nodiscard]] static Sprite* create(const SpritePolygon& polygon);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture);
    [[nodiscard]] static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    [[nodiscard]] static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    [[nodiscard]] static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    ~Sprite() override;

    // ---- Node overrides ----------------------------------------------
    std::string getDescription() const override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const Vec2& anchor) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void setIgnoreAnchorPointForPosition(bool value) override;
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    void updateTransform() override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override;
    [[nodiscard]] bool init() override;
    void updateColor() override;

    // ---- sprite operations ---------------------------------------------
    virtual SpriteBatchNode* getBatchNode() const;
    virtual void setBatchNode(SpriteBatchNode* spriteBatchNode);
    virtual void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override;
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect);
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* newFrame);
    virtual void setDisplayFrame(SpriteFrame* newFrame);
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const;
    virtual SpriteFrame* displayFrame() const;
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);
    virtual bool isDirty() const;
    virtual void setDirty(bool dirty);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture);
    [[nodiscard]] virtual bool initWithPolygon(const SpritePolygon& polygon);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    [[nodiscard]] virtual bool initWithFile(const std::string& filename);
    [[nodiscard]] virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual void setTextureCoords(const Rect& rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    // ---- plain operations ----------------------------------------------
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    const TexturedQuad& getQuad() const { return _quad; }
    const SpritePolygon& getPolygon() const { return _polygon; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t atlasIndex) { _atlasIndex = atlasIndex; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { _textureAtlas = atlas; }
    bool isShouldBeHidden() const { return _shouldBeHidden; }
    const Mat4& getTransformToBatch() const { return _transformToBatch; }
    // Result of the last culling test.
    bool isInsideBounds() const { return _insideBounds; }
    const TrianglesCommand* getTrianglesCommand() const { return _trianglesCommand; }

    // The key under which the texture cache holds the white 2×2 texture that
    // sprites without a texture draw.
    static const char* const WHITE_TEXTURE_KEY;

protected:
    Sprite();

    // Rebuilds the quad's corner positions from the offset position and the
    // rectangle size (z 0).
    void setQuadVerticesFromRect();
    // Marks the sprite and its sprite children dirty after a geometry change.
    void markDirtyAfterChange();

    TextureAtlas* _textureAtlas = nullptr;
    ssize_t _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr;
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _shouldBeHidden = false;
    Mat4 _transformToBatch;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _spriteFrame;
    TrianglesCommand* _trianglesCommand = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    TexturedQuad _quad{};
    SpritePolygon _polygon;
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    // The flips the texture coordinates were last computed with.
    bool _texCoordsFlippedX = false;
    bool _texCoordsFlippedY = false;
    bool _insideBounds = true;
};

} // namespace gx
