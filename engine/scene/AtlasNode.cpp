/*
 * Draws a batch of quads that share one texture cut into equal tiles. Initialisation loads or
 * takes the texture, builds a TextureAtlas around it, and derives the blend function, the colour
 * mode and the tile counts from it. With premultiplied alpha the node's colour is scaled by its
 * opacity, so the colour as set is kept apart in _colorUnmodified and each change of colour or
 * opacity starts from that. draw then passes the atlas quads to the renderer in a single command.
 */
#include "engine/scene/AtlasNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

namespace gx {

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    AtlasNode* node = new (std::nothrow) AtlasNode();
    return autoreleasedOrNull(node, node && node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender));
}

AtlasNode::AtlasNode() = default;
AtlasNode::~AtlasNode() = default;

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A missing cache or a failed load leaves this null, and initialisation then fails without
    // building an atlas.
    Texture2D* texture = cache ? cache->addImage(tile) : nullptr;
    return texture && initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    TextureAtlas* atlas = new (std::nothrow) TextureAtlas();
    if (!atlas) return false;
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        // The member does not hold the atlas yet, so the reference from new is dropped by hand.
        atlas->release();
        return false;
    }
    _textureAtlas = atlas;
    atlas->release(); // the member holds it

    // These read the texture through _textureAtlas, so they must come after the assignment above.
    // They replace the premultiplied defaults when the texture has straight alpha.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    // This program applies the projection only, so vertices have to be in world space when they
    // reach it; draw passes the node's transform along with the command.
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    // Also keeps the divisions below from dividing by zero.
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) {
        _itemsPerRow = _itemsPerColumn = 0;
        return;
    }
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // Partial tiles are cut off: a 100 x 64 texture with 16 x 32 tiles gives 6 items per row and 2
    // per column.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::updateAtlasValues() {}

void AtlasNode::setTextureAtlas(TextureAtlas* atlas) {
    _textureAtlas = atlas;
}

Texture2D* AtlasNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void AtlasNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    if (texture && texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

// Sets the flag alone and does not rescale the colour, unlike setOpacityModifyRGB.
void AtlasNode::updateOpacityModifyRGB() {
    Texture2D* texture = getTexture();
    _isOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

const Color3B& AtlasNode::getColor() const {
    if (_isOpacityModifyRGB) return _colorUnmodified;
    return Node::getColor();
}

void AtlasNode::setColor(const Color3B& color) {
    Color3B modified = color;
    _colorUnmodified = color;
    // For a component of 200 at opacity 128, 200 * 128 / 255 gives 100 for the node, while
    // getColor still reports 200.
    if (_isOpacityModifyRGB) {
        const unsigned opacity = _displayedOpacity;
        modified.r = static_cast<uint8_t>(color.r * opacity / 255);
        modified.g = static_cast<uint8_t>(color.g * opacity / 255);
        modified.b = static_cast<uint8_t>(color.b * opacity / 255);
    }
    Node::setColor(modified);
}

void AtlasNode::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    // Starts from the unscaled colour, so repeated fades do not darken it further and returning to
    // 255 restores it in full.
    if (_isOpacityModifyRGB) setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool value) {
    // Read before the flag changes, because the flag decides which colour getColor returns.
    // Setting it again then applies the new scaling rule.
    const Color3B oldColor = getColor();
    _isOpacityModifyRGB = value;
    setColor(oldColor);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Texture2D* texture = getTexture();
    if (!texture || _quadsToDraw <= 0) return;
    // The count is capped at the atlas capacity, so 40 quads requested from an atlas of 30 draw 30
    // and stay within its array.
    _quadCommand.init(_globalZOrder, texture->getName(), getGLProgramState(), _blendFunc, _textureAtlas->getQuads(),
                      std::min<ssize_t>(_quadsToDraw, _textureAtlas->getCapacity()), transform, flags);
    renderer->addCommand(&_quadCommand);
}

} // namespace gx
