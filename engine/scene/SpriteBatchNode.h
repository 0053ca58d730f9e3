#pragma once

#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

#include "engine/renderer/BatchCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureProtocol.h"

namespace gx {

class Sprite;
class Texture2D;
class TextureAtlas;

// Draws many sprites of one texture with one draw call. Its sprite
// descendants keep their place in the scene graph but do not draw
// themselves: each owns one quad slot in the batch's texture atlas, indexed
// in drawing order, and the batch refreshes the quads of dirty sprites and
// draws the whole atlas at once.
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr ssize_t DEFAULT_CAPACITY = 29;

    [[nodiscard]] static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    [[nodiscard]] static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    ~SpriteBatchNode() override;

    std::string getDescription() const override;
    [[nodiscard]] bool init() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::addChild;
    using Node::draw;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    [[nodiscard]] bool initWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    [[nodiscard]] bool initWithFile(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas);
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    void updateBlendFunc();
    // Adds the sprite (and its sprite children) to the atlas at the end.
    void appendChild(Sprite* sprite);
    // Takes the sprite (and its children) out of the atlas.
    void removeSpriteFromAtlas(Sprite* sprite);
    // Places a quad for a sprite at the index without recording it as a
    // descendant (its caller keeps track of it).
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    void swapQuads(ssize_t oldIndex, ssize_t newIndex);
    void updateAtlasIndex(Sprite* sprite, ssize_t* curIndex);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

    const BatchCommand& getBatchCommand() const { return _batchCommand; }

protected:
    SpriteBatchNode();

    void increaseAtlasCapacity();

    RefPtr<TextureAtlas> _textureAtlas;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;
};

} // namespace gx
