/*
 * Draws a whole tree of sprites with one batch command, taking their quads from one shared texture
 * atlas. Adding a sprite registers it and its sprite descendants in _descendants and puts their
 * quads at the end of the atlas; removal undoes this. Order is settled later: a visit first sorts
 * the children if needed and renumbers the quads so that atlas order matches drawing order, then
 * draws. The rule to keep throughout is that a registered sprite's atlas index, its position in
 * _descendants and the position of its quad agree.
 */
#include "engine/scene/SpriteBatchNode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/scene/Director.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace gx {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity) {
    // The nothrow allocation can yield null, so the batch is tested before its init is called.
    auto* batch = new (std::nothrow) SpriteBatchNode();
    return autoreleasedOrNull(batch, batch && batch->initWithTexture(texture, capacity));
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity) {
    auto* batch = new (std::nothrow) SpriteBatchNode();
    return autoreleasedOrNull(batch, batch && batch->initWithFile(fileImage, capacity));
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode() {
    // The descendants are not retained here, but they must not keep pointing
    // at an atlas that goes with this node.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
}

// Starts with a newly made texture holding no image; the capacity of 0 makes initWithTexture fall
// back to DEFAULT_CAPACITY.
bool SpriteBatchNode::init() {
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return false;
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (!Node::init()) return false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    if (texture && !texture->hasPremultipliedAlpha()) _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (capacity <= 0) capacity = DEFAULT_CAPACITY;

    _textureAtlas = RefPtr<TextureAtlas>::adopt(new (std::nothrow) TextureAtlas());
    if (!_textureAtlas || !_textureAtlas->initWithTexture(texture, capacity)) {
        // Dropping the half-made atlas leaves the pointer null, which getTexture, setTexture and
        // draw check for.
        _textureAtlas.reset();
        return false;
    }
    updateBlendFunc();
    _children.reserve(capacity);
    _descendants.reserve(capacity);

    // A missing program state does not fail the init; the node then keeps whatever state it had.
    if (GLProgramState* state =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR))
        setGLProgramState(state);
    return true;
}

// A missing cache or an image that fails to load returns false before any part of the node is set
// up.
bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(fileImage) : nullptr;
    return texture && initWithTexture(texture, capacity);
}

std::string SpriteBatchNode::getDescription() const {
    // The fixed text takes 26 characters and a 32-bit tag at most 11, so with the terminator 38 of
    // the 64 bytes are used.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "<SpriteBatchNode | tag = %d>", _tag);
    return buffer;
}

// Replaces just the atlas: the blend function, _descendants and the sprites' atlas indices stay as
// they were.
void SpriteBatchNode::setTextureAtlas(TextureAtlas* atlas) {
    _textureAtlas = atlas;
}

Texture2D* SpriteBatchNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

// The blend function is derived again from the new texture, so a custom one has to be set after
// this call, not before.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    if (_textureAtlas) _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
}

const BlendFunc& SpriteBatchNode::getBlendFunc() const {
    return _blendFunc;
}

// No texture counts as premultiplied; the other blend function needs a texture that says its alpha
// is not premultiplied.
void SpriteBatchNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    _blendFunc = texture && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_PREMULTIPLIED;
}

// ---------------------------------------------------------------------------
// Children

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // Only sprites can live in a batch: anything else would be drawn from a
    // quad it does not have.
    if (!sprite) return;
    Node::addChild(child, zOrder, tag);
    appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) return;
    Node::addChild(child, zOrder, name);
    appendChild(sprite);
}

void SpriteBatchNode::reorderChild(Node* child, int zOrder) {
    // An unchanged z order returns early, which spares a needless sort.
    if (!child || zOrder == child->getLocalZOrder()) return;
    Node::reorderChild(child, zOrder);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) return;
    // The atlas step comes first because it still reads the sprite and its children, and the base
    // call may release them. A null child or one that is not a sprite was already turned away by
    // the cast.
    removeSpriteFromAtlas(sprite);
    Node::removeChild(sprite, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // The links are cut while the sprites still exist: _descendants does not retain them, so its
    // pointers may dangle after the base call.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::increaseAtlasCapacity() {
    // Grows by about a third; the added 1 keeps small sizes growing. Capacity 29 gives 30 * 4 / 3
    // = 40, and 1 gives 2, where 1 * 4 / 3 would stay at 1.
    const ssize_t quantity = (_textureAtlas->getCapacity() + 1) * 4 / 3;
    _textureAtlas->resizeCapacity(quantity);
}

// Registers the sprite at the end, then its sprite children recursively, parent before child
// whatever their z order. The dirty flag set here makes the next sortAllChildren put them in
// drawing order.
void SpriteBatchNode::appendChild(Sprite* sprite) {
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    // Checked once per sprite, as the recursion adds one quad at a time.
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity()) increaseAtlasCapacity();

    _descendants.push_back(sprite);
    const ssize_t index = static_cast<ssize_t>(_descendants.size()) - 1;
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);

    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) appendChild(childSprite);
    }
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    // The atlas index is read before the sprite is detached from the batch.
    _textureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);

    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end()) {
        // Later sprites move down one place to keep index and position equal: with five sprites,
        // removing index 1 turns 2, 3 and 4 into 1, 2 and 3. This must be finished before the
        // recursion below, which uses the children's updated indices.
        for (auto later = it + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(it);
    }

    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
    }
}

// Places a quad at a chosen index without entering the sprite in _descendants or in the child
// list. A null sprite or a negative index is ignored.
void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index) {
    if (!sprite || index < 0) return;
    // The index must fit and one slot must be free, which can take several rounds: for index 45,
    // capacity 29 grows to 40 and then to 54.
    while (index >= _textureAtlas->getCapacity() || _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads())
        increaseAtlasCapacity();
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

void SpriteBatchNode::swapQuads(ssize_t oldIndex, ssize_t newIndex) {
    TexturedQuad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    // Quads can exist without an entry in _descendants, so both positions are checked. Only the
    // displaced sprite gets its index here; updateAtlasIndex has already set that of the sprite
    // being moved.
    if (newIndex < static_cast<ssize_t>(_descendants.size()) && oldIndex < static_cast<ssize_t>(_descendants.size())) {
        _descendants[newIndex]->setAtlasIndex(oldIndex);
        std::swap(_descendants[oldIndex], _descendants[newIndex]);
    }
}

// Numbers a subtree in drawing order: children with negative z, the sprite itself, then the rest.
// For a parent P with A at z -1 and B at z 2, registered as P, A, B and starting at 0, A takes 0
// and its swap moves P to 1; P then keeps 1 and B keeps 2. The children must already be sorted by
// z, since the first one decides whether P goes first.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, ssize_t* curIndex) {
    auto assign = [&]() {
        const ssize_t oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(*curIndex);
        if (oldIndex != *curIndex) swapQuads(oldIndex, *curIndex);
        ++(*curIndex);
    };

    const auto& children = sprite->getChildren();
    if (children.empty()) {
        assign();
        return;
    }
    bool assigned = false;
    if (children.at(0)->getLocalZOrder() >= 0) {
        assign();
        assigned = true;
    }
    for (Node* child : children) {
        auto* childSprite = dynamic_cast<Sprite*>(child);
        if (!childSprite) continue;
        if (!assigned && childSprite->getLocalZOrder() >= 0) {
            assign();
            assigned = true;
        }
        updateAtlasIndex(childSprite, curIndex);
    }
    // Every child had a negative z: the parent comes after all of them.
    if (!assigned) assign();
}

void SpriteBatchNode::sortAllChildren() {
    if (!_reorderChildDirty) return;
    sortNodes(_children);
    if (!_children.empty()) {
        // The nested levels are sorted before any numbering, because updateAtlasIndex relies on
        // their order. The running index is shared by all top-level children, so their subtrees
        // follow one another in the atlas.
        for (Node* child : _children) child->sortAllChildren();
        ssize_t index = 0;
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) updateAtlasIndex(sprite, &index);
        }
    }
    _reorderChildDirty = false;
}

// ---------------------------------------------------------------------------
// Drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Sorting comes before drawing because the order of the quads decides which sprite covers
    // which. The children are not visited one by one; draw covers them all.
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (isVisitableByVisitingCamera()) {
        Director* director = Director::getInstance();
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
        draw(renderer, _modelViewTransform, flags);
        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0) return;
    // The children update their transforms before the atlas is handed to the command.
    for (Node* child : _children) {
        child->updatePhysicsBodyTransform(transform, flags, getScaleX(), getScaleY());
        child->updateTransform();
    }
    GLProgram* program = getGLProgramState() ? getGLProgramState()->getGLProgram() : nullptr;
    _batchCommand.init(_globalZOrder, program, _blendFunc, _textureAtlas, transform, flags);
    // The renderer receives the command's address, so the command is a member that outlives this
    // call rather than a local.
    renderer->addCommand(&_batchCommand);
}

} // namespace gx
