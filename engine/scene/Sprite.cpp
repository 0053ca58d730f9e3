/*
 * Shows a rectangle of a texture, or a polygon mesh, either on its own or as part of a sprite
 * batch. Initialisers and frame setters lead to setTexture and setTextureRect, which fill _quad
 * and point _polygon at it. Alone, the sprite keeps its corners in its own space and draw queues
 * them with the transform. In a batch, changes raise dirty flags and updateTransform writes
 * corners in batch space into the shared atlas. _batchNode decides which path applies, and
 * setBatchNode moves the sprite between them.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/scene/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Camera.h"
#include "engine/renderer/Image.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace gx {

// Cache key of the plain white texture that setTexture uses in place of a null one, so sprites
// without a picture share a single texture.
const char* const Sprite::WHITE_TEXTURE_KEY = "/gx_2x2_white_image";

// ---------------------------------------------------------------------------
// SpritePolygon

unsigned short SpritePolygon::s_quadIndices[6] = {0, 1, 2, 3, 2, 1};

// The work is done by assignment, which begins by releasing this object's arrays, so the members
// must already hold their default values here.
SpritePolygon::SpritePolygon(const SpritePolygon& other) {
    *this = other;
}

SpritePolygon& SpritePolygon::operator=(const SpritePolygon& other) {
    // Copying onto itself would free the arrays before they were read.
    if (this == &other) return *this;
    releaseArrays();
    rect = other.rect;
    filename = other.filename;
    // A copy owns its own arrays, whatever the source did.
    isVertsOwner = true;
    triangles.vertCount = other.triangles.vertCount;
    triangles.indexCount = other.triangles.indexCount;
    if (other.triangles.verts && other.triangles.vertCount > 0) {
        triangles.verts = new (std::nothrow) TexturedVertex[other.triangles.vertCount];
        if (triangles.verts)
            std::memcpy(triangles.verts, other.triangles.verts, sizeof(TexturedVertex) * other.triangles.vertCount);
    }
    if (other.triangles.indices && other.triangles.indexCount > 0) {
        triangles.indices = new (std::nothrow) unsigned short[other.triangles.indexCount];
        if (triangles.indices)
            std::memcpy(triangles.indices, other.triangles.indices,
                        sizeof(unsigned short) * other.triangles.indexCount);
    }
    // An array that is absent in the source or could not be allocated gets a count of zero, so a
    // loop bounded by that count does not touch a null pointer.
    if (!triangles.verts) triangles.vertCount = 0;
    if (!triangles.indices) triangles.indexCount = 0;
    return *this;
}

SpritePolygon::~SpritePolygon() {
    releaseArrays();
}

void SpritePolygon::releaseArrays() {
    // Borrowed arrays belong to a quad or to the static index table and must not be deleted; they
    // are just forgotten. Either way the triangles end up empty.
    if (isVertsOwner) {
        delete[] triangles.verts;
        delete[] triangles.indices;
    }
    triangles = SpriteTriangles();
}

// Treats the quad's four corners as one vertex array beginning at tl, so they must lie one after
// another in memory with tl first. No vertex is copied: later changes to the quad show through the
// polygon, and the quad must live as long as the polygon points at it.
void SpritePolygon::setQuad(TexturedQuad* quad) {
    releaseArrays();
    isVertsOwner = false;
    triangles.verts = &quad->tl;
    triangles.vertCount = 4;
    // The table describes two triangles, 0-1-2 and 3-2-1, which share the edge between vertices 1
    // and 2.
    triangles.indices = s_quadIndices;
    triangles.indexCount = 6;
}

// ---------------------------------------------------------------------------
// Factories

namespace {

// Common end of the factories: init is skipped when the allocation failed, and autoreleasedOrNull
// receives the pointer together with the outcome.
template <class Init>
Sprite* makeSprite(Sprite* sprite, Init&& init) {
    return autoreleasedOrNull(sprite, sprite && init(sprite));
}

TextureCache* textureCache() {
    return Director::getInstance()->getTextureCache();
}

// Pixels per point. Multiply by it to go from points to pixels, divide to go back: at a scale of
// 2, 30 points are 60 pixels.
float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}

} // namespace

Sprite* Sprite::create() {
    return makeSprite(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::create(const SpritePolygon& polygon) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithPolygon(polygon); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite(new (std::nothrow) Sprite(),
                      [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame) return nullptr;
    return makeSprite(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    // A null frame from the cache is caught by createWithSpriteFrame, which then answers null.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

// ---------------------------------------------------------------------------
// Construction and initialisation

Sprite::Sprite() {
    // The allocation may give null; draw checks for that and then queues nothing.
    _trianglesCommand = new (std::nothrow) TrianglesCommand();
}

Sprite::~Sprite() {
    delete _trianglesCommand;
}

bool Sprite::init() {
    // The null texture becomes the shared white one, and the empty rectangle gives the sprite no
    // area until a rectangle or frame is set.
    return initWithTexture(nullptr, Rect::ZERO);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    bool result = false;
    if (Node::init()) {
        // Cleared before setTexture is called below, because that method leaves _texture alone
        // while a batch node is set.
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);

        _opacityModifyRGB = true;
        // A starting value: setTexture picks the blend function again from the texture's alpha
        // kind when the texture differs from the one held.
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = _flippedY = false;

        setAnchorPoint(Vec2(0.5f, 0.5f));

        _offsetPosition = Vec2::ZERO;
        _quad = TexturedQuad(); // every member starts at zero
        const Color4B white(255, 255, 255, 255);
        _quad.bl.color = white;
        _quad.br.color = white;
        _quad.tl.color = white;
        _quad.tr.color = white;

        if (GLProgramState* state =
                GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP))
            setGLProgramState(state);

        // The texture has to come before the rectangle, since setTextureCoords divides by the
        // texture's pixel size.
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    // Raised after setBatchNode(nullptr), which lowers both flags. A sprite that joins a batch
    // later is therefore computed in full by its first updateTransform.
    _recursiveDirty = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithPolygon(const SpritePolygon& polygon) {
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(polygon.filename) : nullptr;
    const bool result = initWithTexture(texture);
    if (result) {
        // initWithTexture left _polygon pointing at _quad. The assignment replaces that with
        // arrays the sprite owns, so it must come after the initialisation.
        _polygon = polygon;
        const float s = contentScale();
        // The polygon's rectangle is in pixels and the content size in points: 200 by 100 pixels
        // at a scale of 2 become 100 by 50 points.
        setContentSize(Size(_polygon.rect.size.width / s, _polygon.rect.size.height / s));
    }
    return result;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    // A missing frame cannot be shown: refuse instead of reading through null.
    if (!spriteFrame) return false;
    const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    // The call above knows just the texture and the rectangle. This one adds the frame's offset,
    // rotation and untrimmed size, and computes the quad again from them.
    setSpriteFrame(spriteFrame);
    return result;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

bool Sprite::initWithFile(const std::string& filename) {
    TextureCache* cache = textureCache();
    // An empty name or an image that does not load makes the initialiser fail, unlike setTexture
    // with a file name, which falls back to the white texture.
    Texture2D* texture = cache && !filename.empty() ? cache->addImage(filename) : nullptr;
    if (!texture) return false;
    Rect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    TextureCache* cache = textureCache();
    Texture2D* texture = cache && !filename.empty() ? cache->addImage(filename) : nullptr;
    if (!texture) return false;
    // The rectangle is in points; setTextureCoords scales it to pixels.
    return initWithTexture(texture, rect);
}

// ---------------------------------------------------------------------------
// Texture

void Sprite::setTexture(const std::string& filename) {
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    setTexture(texture);
    Rect rect;
    // When no texture was loaded the rectangle stays empty, so the quad shrinks to no area and
    // does not show a part of the white texture.
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        TextureCache* cache = textureCache();
        if (cache) {
            texture = cache->getTextureForKey(WHITE_TEXTURE_KEY);
            if (!texture) {
                // Two by two pixels of four bytes each make the 16 bytes; with all of them at
                // 0xFF, each pixel is opaque white.
                unsigned char white[16];
                std::memset(white, 0xFF, sizeof white);
                Image* image = new (std::nothrow) Image();
                if (image && image->initWithRawData(white, sizeof white, 2, 2, 8, false))
                    texture = cache->addImage(image, WHITE_TEXTURE_KEY);
                // The image served as the source for the cached texture; the reference gained from
                // new is given back, also when its initialisation failed.
                safeRelease(image);
            }
        }
    }
    // A batched sprite draws the batch node's texture.
    if (_batchNode) return;
    // Setting the same texture again changes nothing, so a blend function chosen through
    // setBlendFunc survives it. A different texture replaces that choice.
    if (_texture != texture) {
        _texture = texture;
        updateBlendFunc();
    }
}

Texture2D* Sprite::getTexture() const {
    return _texture;
}

void Sprite::updateBlendFunc() {
    // The blend function and the opacity mode have to agree: for premultiplied textures
    // updateColor scales the colour by the opacity as well, for the others the opacity travels in
    // alpha alone.
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
}

const BlendFunc& Sprite::getBlendFunc() const {
    return _blendFunc;
}

// ---------------------------------------------------------------------------
// Rectangles and texture coordinates

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // Set before the texture coordinates are computed, as setTextureCoords reads the flag to
    // choose between the upright and the turned layout.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Turns the offset between centres into the lower left corner of the trimmed picture. For a 60
    // by 40 rectangle in a 100 by 100 size with offset (5, -10), x is 5 + 20 = 25 and y is -10 +
    // 30 = 20. Flipped in x, it is -5 + 20 = 15, the mirrored place, since the right edge 85 lies
    // 15 from the other side.
    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relativeOffset.x = -relativeOffset.x;
    if (_flippedY) relativeOffset.y = -relativeOffset.y;
    _offsetPosition.x = relativeOffset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_contentSize.height - _rect.size.height) / 2;

    // Corners of a batched sprite depend on its transform within the batch, so they are left to
    // updateTransform; a lone sprite's can be set at once.
    if (_batchNode)
        setDirty(true);
    else
        setQuadVerticesFromRect();
    // Whatever mesh the sprite had is dropped here: a polygon sprite becomes a plain rectangle.
    _polygon.setQuad(&_quad);
}

// The corners stay in the sprite's own space, with z at 0; position, rotation and scale reach a
// lone sprite through the transform given to draw.
void Sprite::setQuadVerticesFromRect() {
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.position = Vec3(x1, y1, 0);
    _quad.br.position = Vec3(x2, y1, 0);
    _quad.tl.position = Vec3(x1, y2, 0);
    _quad.tr.position = Vec3(x2, y2, 0);
}

void Sprite::setVertexRect(const Rect& rect) {
    _rect = rect;
}

void Sprite::setTextureCoords(const Rect& rectInPoints) {
    const float s = contentScale();
    const Rect rect(rectInPoints.origin.x * s, rectInPoints.origin.y * s, rectInPoints.size.width * s,
                    rectInPoints.size.height * s);
    // In a batch the atlas texture is what gets drawn, and setTexture does not update _texture
    // there, so the coordinates must be measured against the atlas.
    Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture.get();
    if (!texture) return;
    // Remembers which flips are worked into the coordinates. updateTransform compares this with
    // the current flips and mirrors the corners just where the two differ.
    _texCoordsFlippedX = _flippedX;
    _texCoordsFlippedY = _flippedY;
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());

    float left, right, top, bottom;
    if (_rectRotated) {
        // The picture lies turned by a quarter in the texture, so width and height change places:
        // a 30 by 40 rectangle covers 40 pixels across and 30 down. The sprite's horizontal
        // direction runs along the texture's vertical one, which is why a flip in x swaps top and
        // bottom here.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = Tex2F(left, top);
        _quad.br.texCoords = Tex2F(left, bottom);
        _quad.tl.texCoords = Tex2F(right, top);
        _quad.tr.texCoords = Tex2F(right, bottom);
    } else {
        // Coordinates are fractions of the texture size. The point rectangle (10, 20, 30, 40) at a
        // scale of 2 is (20, 40, 60, 80) in pixels; in a 200 by 400 texture that gives left 0.1,
        // right 0.4, top 0.1 and bottom 0.3.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = Tex2F(left, bottom);
        _quad.br.texCoords = Tex2F(right, bottom);
        _quad.tl.texCoords = Tex2F(left, top);
        _quad.tr.texCoords = Tex2F(right, top);
    }
}

// ---------------------------------------------------------------------------
// Frames

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    // A name without a frame leaves the sprite as it is.
    if (frame) setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* newFrame) {
    if (!newFrame) return;
    _spriteFrame = newFrame;
    // Must be stored before setTextureRect runs, which derives _offsetPosition from it.
    _unflippedOffsetPositionFromCenter = newFrame->getOffset();

    Texture2D* texture = newFrame->getTexture();
    if (texture != _texture) setTexture(texture);

    _rectRotated = newFrame->isRotated();
    setTextureRect(newFrame->getRect(), _rectRotated, newFrame->getOriginalSize());
}

void Sprite::setDisplayFrame(SpriteFrame* newFrame) {
    setSpriteFrame(newFrame);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    Texture2D* frameTexture = frame->getTexture();
    // Compares values, not the frame pointer: another frame object with the same rectangle, offset
    // and GL texture counts as displayed.
    return frame->getRect().equals(_rect) && frameTexture && _texture &&
           frameTexture->getName() == _texture->getName() &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Without a stored frame, one is built from the current state, with points converted to
    // pixels. It is not kept, so such a call makes a new frame each time.
    if (_spriteFrame) return _spriteFrame;
    const float s = contentScale();
    const Rect rectInPixels(_rect.origin.x * s, _rect.origin.y * s, _rect.size.width * s, _rect.size.height * s);
    return SpriteFrame::createWithTexture(_texture, rectInPixels, _rectRotated, _unflippedOffsetPositionFromCenter * s,
                                          Size(_contentSize.width * s, _contentSize.height * s));
}

SpriteFrame* Sprite::getDisplayFrame() const {
    return getSpriteFrame();
}

SpriteFrame* Sprite::displayFrame() const {
    return getSpriteFrame();
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex) {
    // A missing animation or an index outside it leaves the frame unchanged.
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation || frameIndex < 0) return;
    const auto& frames = animation->getFrames();
    if (static_cast<size_t>(frameIndex) >= frames.size()) return;
    setSpriteFrame(frames[frameIndex]->getSpriteFrame());
}

// ---------------------------------------------------------------------------
// Batch mode

SpriteBatchNode* Sprite::getBatchNode() const {
    return _batchNode;
}

void Sprite::setBatchNode(SpriteBatchNode* spriteBatchNode) {
    _batchNode = spriteBatchNode;
    if (!_batchNode) {
        // Outside a batch there is no atlas slot. The corners may still be in batch space, so they
        // are computed again from the rectangle for drawing alone.
        _atlasIndex = INDEX_NOT_INITIALIZED;
        _textureAtlas = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        setQuadVerticesFromRect();
    } else {
        // A placeholder until updateTransform computes the real matrix.
        _transformToBatch = Mat4::IDENTITY;
        _textureAtlas = _batchNode->getTextureAtlas();
    }
}

bool Sprite::isDirty() const {
    return _dirty;
}

void Sprite::setDirty(bool dirty) {
    _dirty = dirty;
}

void Sprite::setDirtyRecursively(bool value) {
    _recursiveDirty = value;
    setDirty(value);
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setDirtyRecursively(true);
    }
}

void Sprite::markDirtyAfterChange() {
    // While the flag is up the subtree has been marked already, so several setters in a row walk
    // the children once. They need the mark because their batch corners are built on this sprite's
    // transform.
    if (!_recursiveDirty) {
        _recursiveDirty = true;
        setDirty(true);
        if (!_children.empty()) setDirtyRecursively(true);
    }
}

void Sprite::setReorderChildDirtyRecursively() {
    // An ancestor that is already marked ends the climb, which also keeps the repeated calls from
    // the loop below cheap.
    if (_reorderChildDirty) return;
    _reorderChildDirty = true;
    Node* node = _parent;
    // sortAllChildren returns at once on an unmarked sprite, so the sprites between here and the
    // batch node must be marked for the sort to reach this one.
    while (node && node != _batchNode) {
        if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

void Sprite::updateTransform() {
    if (isDirty()) {
        auto* parentSprite = dynamic_cast<Sprite*>(_parent);
        if (!_visible ||
            (_parent && _parent != static_cast<Node*>(_batchNode) && parentSprite && parentSprite->_shouldBeHidden)) {
            // A hidden sprite keeps its atlas slot but gets a quad without area. _shouldBeHidden
            // hands this on to child sprites, so a parent has to be updated before its children.
            _quad.br.position = _quad.tl.position = _quad.tr.position = _quad.bl.position = Vec3(0, 0, 0);
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            // A direct child of the batch node needs just its own transform; deeper sprites
            // multiply it with the parent sprite's matrix, which must be current by then.
            if (!_parent || _parent == static_cast<Node*>(_batchNode) || !parentSprite)
                _transformToBatch = getNodeToParentTransform();
            else
                _transformToBatch = parentSprite->_transformToBatch * getNodeToParentTransform();

            // The corners a stand-alone sprite would draw. A flip made after
            // the texture coordinates were computed mirrors the corners within
            // the content size (a trimmed frame moves to the mirrored place); a
            // flip already in the coordinates leaves them as they are. Merely
            // swapping the rectangle's own edges would put a trimmed, flipped
            // frame elsewhere than when drawn alone, and flip a frame set after
            // the flip twice.
            float x1 = _offsetPosition.x;
            float y1 = _offsetPosition.y;
            float x2 = x1 + _rect.size.width;
            float y2 = y1 + _rect.size.height;
            // With a content width of 100, corners at 25 and 85 become 75 and 15. The left corner
            // now has the larger x, and this turns the picture over.
            if (_flippedX != _texCoordsFlippedX) {
                x1 = _contentSize.width - x1;
                x2 = _contentSize.width - x2;
            }
            if (_flippedY != _texCoordsFlippedY) {
                y1 = _contentSize.height - y1;
                y2 = _contentSize.height - y2;
            }

            const float* m = _transformToBatch.m;
            const float tx = m[12];
            const float ty = m[13];
            // The matrix is stored by columns: a and b are the image of the x axis, c and d that
            // of the y axis. Scaled by 2 and moved by (10, 5), the corner (3, 4) lands on (16,
            // 13). Depth comes from the sprite's own z position, not from the matrix.
            const float a = m[0], b = m[1], c = m[4], d = m[5];
            const float z = _positionZ;
            auto corner = [&](float x, float y) { return Vec3(tx + x * a + y * c, ty + x * b + y * d, z); };
            _quad.bl.position = corner(x1, y1);
            _quad.br.position = corner(x2, y1);
            _quad.tl.position = corner(x1, y2);
            _quad.tr.position = corner(x2, y2);
        }
        // Before a slot is assigned there is nowhere to write, so the result stays in _quad.
        if (_textureAtlas && _atlasIndex != INDEX_NOT_INITIALIZED) _textureAtlas->updateQuad(&_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

// ---------------------------------------------------------------------------
// Children

void Sprite::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (_batchNode) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        // A batch holds sprites only; anything else cannot join it.
        if (!childSprite) return;
        // The batch node receives the sprite before the base class links it as a child; the
        // reorder mark then lets the next sort place it.
        _batchNode->appendChild(childSprite);
        if (!_reorderChildDirty) setReorderChildDirtyRecursively();
    }
    Node::addChild(child, zOrder, tag);
}

void Sprite::addChild(Node* child, int zOrder, const std::string& name) {
    if (!child) return;
    if (_batchNode) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        // As in the overload with a tag, a child that is not a sprite is ignored inside a batch.
        if (!childSprite) return;
        _batchNode->appendChild(childSprite);
        if (!_reorderChildDirty) setReorderChildDirtyRecursively();
    }
    Node::addChild(child, zOrder, name);
}

void Sprite::reorderChild(Node* child, int zOrder) {
    if (!child) return;
    // One request is enough until the next sort lowers the mark, so further calls just pass the
    // new order to the base class.
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, zOrder);
}

void Sprite::removeChild(Node* child, bool cleanup) {
    if (_batchNode) {
        // The atlas slot is given up first, because the base call may drop the last reference to
        // the child. A null child yields a null cast and skips this step.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (_batchNode) {
        // Runs while the children are still in the list; afterwards there would be nothing left to
        // find their atlas slots by.
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::sortAllChildren() {
    if (!_reorderChildDirty) return;
    sortNodes(_children);
    if (_batchNode) {
        // Sprites of a batch share one atlas across levels, so the sort goes down the tree; child
        // sprites without the reorder mark return immediately.
        for (Node* child : _children) child->sortAllChildren();
    }
    _reorderChildDirty = false;
}

// ---------------------------------------------------------------------------
// Geometry setters: mark the quad dirty

void Sprite::setPosition(const Vec2& position) {
    Node::setPosition(position);
    // As in the setters below, the base class stores the value and the mark makes updateTransform
    // compute the batch corners anew.
    markDirtyAfterChange();
}

void Sprite::setPosition(float x, float y) {
    Node::setPosition(x, y);
    markDirtyAfterChange();
}

void Sprite::setPositionZ(float positionZ) {
    Node::setPositionZ(positionZ);
    markDirtyAfterChange();
}

void Sprite::setRotation(float rotation) {
    Node::setRotation(rotation);
    markDirtyAfterChange();
}

void Sprite::setRotationSkewX(float rotationX) {
    Node::setRotationSkewX(rotationX);
    markDirtyAfterChange();
}

void Sprite::setRotationSkewY(float rotationY) {
    Node::setRotationSkewY(rotationY);
    markDirtyAfterChange();
}

void Sprite::setSkewX(float sx) {
    Node::setSkewX(sx);
    markDirtyAfterChange();
}

void Sprite::setSkewY(float sy) {
    Node::setSkewY(sy);
    markDirtyAfterChange();
}

void Sprite::setScaleX(float scaleX) {
    Node::setScaleX(scaleX);
    markDirtyAfterChange();
}

void Sprite::setScaleY(float scaleY) {
    Node::setScaleY(scaleY);
    markDirtyAfterChange();
}

void Sprite::setScale(float scale) {
    Node::setScale(scale);
    markDirtyAfterChange();
}

void Sprite::setScale(float scaleX, float scaleY) {
    Node::setScale(scaleX, scaleY);
    markDirtyAfterChange();
}

void Sprite::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    markDirtyAfterChange();
}

void Sprite::setIgnoreAnchorPointForPosition(bool value) {
    Node::setIgnoreAnchorPointForPosition(value);
}

void Sprite::setVisible(bool visible) {
    Node::setVisible(visible);
    // Visibility counts as geometry in a batch, where hiding is done by collapsing the quad.
    markDirtyAfterChange();
}

// ---------------------------------------------------------------------------
// Flipping and colour

void Sprite::setFlippedX(bool flippedX) {
    // The mirroring below is a toggle, so repeating the same value must not run it again.
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    // Mirrors the vertices within the content width: at a width of 100, x = 25 moves to 75 and a
    // second flip brings it back. The texture coordinates stay untouched, so the picture turns
    // with its corners.
    for (ssize_t i = 0; i < _polygon.triangles.vertCount; ++i) {
        Vec3& p = _polygon.triangles.verts[i].position;
        p.x = _contentSize.width - p.x;
    }
    // In a batch updateTransform replaces these corners with ones computed from the rectangle, so
    // it has to be asked to run.
    if (_textureAtlas) setDirty(true);
}

void Sprite::setFlippedY(bool flippedY) {
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    // The same mirroring on the vertical axis: at a height of 100, y = 20 moves to 80.
    for (ssize_t i = 0; i < _polygon.triangles.vertCount; ++i) {
        Vec3& p = _polygon.triangles.verts[i].position;
        p.y = _contentSize.height - p.y;
    }
    if (_textureAtlas) setDirty(true);
}

void Sprite::updateColor() {
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // Scales the colour by the opacity: 200 at opacity 128 gives 200 * 128 / 255 = 100.39, cut
        // to 100.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255.0f);
    }
    for (ssize_t i = 0; i < _polygon.triangles.vertCount; ++i) _polygon.triangles.verts[i].color = color;
    // The polygon may not alias the quad (polygon sprites); the quad is what
    // a batch draws, so it follows too.
    _quad.bl.color = _quad.br.color = _quad.tl.color = _quad.tr.color = color;

    if (_batchNode) {
        // With a slot the new colour goes to the atlas at once, along with the corners as they
        // stand; without one it waits for the next updateTransform.
        if (_atlasIndex != INDEX_NOT_INITIALIZED && _textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        else
            setDirty(true);
    }
}

void Sprite::setOpacityModifyRGB(bool modify) {
    // The colours are worked out again just on a real change, as they depend on this mode.
    if (_opacityModifyRGB != modify) {
        _opacityModifyRGB = modify;
        updateColor();
    }
}

bool Sprite::isOpacityModifyRGB() const {
    return _opacityModifyRGB;
}

// ---------------------------------------------------------------------------
// Drawing

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_texture || !_trianglesCommand) return;
    const Camera* visiting = Camera::getVisitingCamera();
    const Camera* defaultCamera = Camera::getDefaultCamera();
    if (visiting != defaultCamera) {
        // _insideBounds holds one answer, so for a camera other than the default it is computed on
        // each draw. For the default camera it is reused until the node's transform or the
        // camera's view projection changes.
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    } else if ((flags & FLAGS_TRANSFORM_DIRTY) || (visiting && visiting->isViewProjectionUpdated())) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (!_insideBounds) return;
    TrianglesCommand::Triangles triangles;
    // Just the pointers are passed on here; the vertices remain in _polygon's arrays.
    triangles.verts = _polygon.triangles.verts;
    triangles.indices = _polygon.triangles.indices;
    triangles.vertCount = _polygon.triangles.vertCount;
    triangles.indexCount = _polygon.triangles.indexCount;
    _trianglesCommand->init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, triangles, transform,
                            flags);
    // The same command object is filled again by each draw. Scene::render runs the queue at the
    // end of each camera's pass, before the next pass visits the sprite.
    renderer->addCommand(_trianglesCommand);
}

std::string Sprite::getDescription() const {
    int textureId = 0;
    // A batched sprite reports the atlas texture, the one it is drawn with; without any texture
    // the id stays 0.
    if (_batchNode && _batchNode->getTextureAtlas() && _batchNode->getTextureAtlas()->getTexture())
        textureId = static_cast<int>(_batchNode->getTextureAtlas()->getTexture()->getName());
    else if (_texture)
        textureId = static_cast<int>(_texture->getName());
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<Sprite | Tag = %d, TextureID = %d>", _tag, textureId);
    return buffer;
}

} // namespace gx
