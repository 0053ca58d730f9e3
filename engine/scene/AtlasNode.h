#pragma once

#include <sys/types.h>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureProtocol.h"

namespace gx {

class TextureAtlas;
class Texture2D;

// A node that draws many equal tiles cut from one texture: it owns a texture
// atlas whose quads a subclass fills in updateAtlasValues(), knows the tile
// size and how many tiles fit across and down the texture, and draws the first
// quadsToDraw quads with one quad command that the renderer can batch.
class AtlasNode : public Node, public TextureProtocol {
public:
    // A node over the image file, or nullptr when it cannot be loaded.
    [[nodiscard]] static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);

    AtlasNode();
    ~AtlasNode() override;

    [[nodiscard]] bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    [[nodiscard]] bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Subclasses write their quads into the atlas here.
    virtual void updateAtlasValues();

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    // Read at the next computation of items per row and column: tiles are
    // then measured against the texture's size in pixels instead of points.
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas.get(); }
    void setTextureAtlas(TextureAtlas* atlas);
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(ssize_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified = Color3B::WHITE;
    RefPtr<TextureAtlas> _textureAtlas;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    ssize_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

} // namespace gx
