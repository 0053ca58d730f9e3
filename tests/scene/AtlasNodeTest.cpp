// The atlas node: tile counts against the texture, colour premultiplied by
// opacity, the blend pair following the texture, and one batched quad command
// drawing the tiles a subclass wrote.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/AtlasNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace gx::test {
namespace {

// A plain RGBA texture (straight alpha) of the given pixel size, one colour per
// 16-pixel column band: red, green, blue, white, repeating.
Texture2D* bandTexture(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    const unsigned char bands[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const unsigned char* c = bands[(x / 16) % 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, w,
                                      h, Size(static_cast<float>(w), static_cast<float>(h))));
    texture->autorelease();
    return texture;
}

// Writes one quad per tile index given, tiles side by side from x = 0.
class TileRow : public AtlasNode {
public:
    static TileRow* create(Texture2D* texture, int tileW, int tileH, std::vector<int> tiles) {
        auto* node = new TileRow();
        node->_tiles = std::move(tiles);
        if (!node->initWithTexture(texture, tileW, tileH, static_cast<int>(node->_tiles.size()))) {
            delete node;
            return nullptr;
        }
        node->updateAtlasValues();
        node->autorelease();
        return node;
    }

    void updateAtlasValues() override {
        Texture2D* texture = getTexture();
        const float tw = static_cast<float>(texture->getPixelsWide());
        const float th = static_cast<float>(texture->getPixelsHigh());
        const float w = static_cast<float>(_itemWidth), h = static_cast<float>(_itemHeight);
        for (size_t i = 0; i < _tiles.size(); ++i) {
            const int col = _tiles[i] % _itemsPerRow, row = _tiles[i] / _itemsPerRow;
            const float l = col * w / tw, r = l + w / tw, t = row * h / th, b = t + h / th;
            const float x = static_cast<float>(i) * w;
            const Color4B c(255, 255, 255, 255);
            TexturedQuad q{};
            q.bl = {Vec3(x, 0, 0), c, Tex2F(l, b)};
            q.br = {Vec3(x + w, 0, 0), c, Tex2F(r, b)};
            q.tl = {Vec3(x, h, 0), c, Tex2F(l, t)};
            q.tr = {Vec3(x + w, h, 0), c, Tex2F(r, t)};
            _textureAtlas->updateQuad(&q, static_cast<ssize_t>(i));
        }
    }

private:
    std::vector<int> _tiles;
};

using AtlasNodeTest = gx::test::DirectorTest;
using AtlasNodePixelTest = gx::test::PixelTest;

TEST_F(AtlasNodeTest, TileCountsFollowTheTextureInPointsOrPixels) {
    struct Case {
        int texW, texH, tileW, tileH;
        bool ignoreScale;
        float contentScale;
        int perRow, perColumn;
    };
    const Case cases[] = {
        {256, 64, 16, 32, false, 1.0f, 16, 2},
        {512, 128, 16, 32, false, 2.0f, 16, 2}, // 256 x 64 points
        {512, 128, 16, 32, true, 2.0f, 32, 4},  // pixels
        {100, 40, 30, 32, false, 1.0f, 3, 1},   // remainders left out
    };
    for (const Case& c : cases) {
        director->setContentScaleFactor(c.contentScale);
        auto* node = new AtlasNode();
        node->setIgnoreContentScaleFactor(c.ignoreScale);
        ASSERT_TRUE(node->initWithTexture(bandTexture(c.texW, c.texH), c.tileW, c.tileH, 4));
        EXPECT_EQ(node->getItemsPerRow(), c.perRow) << c.texW << "x" << c.texH << " scale " << c.contentScale;
        EXPECT_EQ(node->getItemsPerColumn(), c.perColumn) << c.texW << "x" << c.texH;
        EXPECT_EQ(node->getQuadsToDraw(), 4);
        node->release();
    }
    director->setContentScaleFactor(1.0f);
}

TEST_F(AtlasNodeTest, BlendAndPremultiplicationFollowTheTexture) {
    // Straight alpha: non-premultiplied blending, colour handed on as set.
    auto* plain = new AtlasNode();
    ASSERT_TRUE(plain->initWithTexture(bandTexture(64, 32), 16, 32, 1));
    EXPECT_EQ(plain->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(plain->isOpacityModifyRGB());
    plain->setOpacity(128);
    plain->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(plain->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(plain->getDisplayedColor(), Color3B(200, 100, 50));
    plain->release();

    // A PNG with alpha is premultiplied on load: the node premultiplies its colour.
    gx::test::TempDir dir;
    RGBAImage img(32, 32);
    img.fill(0, 0, 32, 32, 255, 255, 255, 255);
    ASSERT_TRUE(writePng(dir.file("tiles.png"), img));
    Texture2D* premultiplied = gx::test::textureCache()->addImage(dir.file("tiles.png"));
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    auto* node = new AtlasNode();
    ASSERT_TRUE(node->initWithTexture(premultiplied, 16, 16, 1));
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(node->isOpacityModifyRGB());
    node->setOpacity(128);
    node->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(node->getDisplayedColor(), Color3B(100, 50, 25));
    // The premultiplied colour follows a later opacity change.
    node->setOpacity(255);
    EXPECT_EQ(node->getDisplayedColor(), Color3B(200, 100, 50));
    // Switching premultiplication off hands the plain colour on.
    node->setOpacity(128);
    node->setOpacityModifyRGB(false);
    EXPECT_EQ(node->getDisplayedColor(), Color3B(200, 100, 50));

    // A straight-alpha texture swapped in turns premultiplication off.
    node->setOpacityModifyRGB(true);
    node->setTexture(bandTexture(64, 32));
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    node->release();
    gx::test::textureCache()->removeTextureForKey(dir.file("tiles.png"));
}

TEST_F(AtlasNodePixelTest, DrawsItsTilesWithOneBatchedCommand) {
    // Tiles 2, 0, 1 of a red | green | blue | white texture: blue, red, green.
    Scene* scene = Scene::create();
    TileRow* row = TileRow::create(bandTexture(64, 16), 16, 16, {2, 0, 1});
    ASSERT_NE(row, nullptr);
    row->setPosition(Vec2(40, 40));
    scene->addChild(row);
    showScene(scene);
    frame(0);
    EXPECT_EQ(gx::test::screenRGB(48, 48), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(gx::test::screenRGB(64, 48), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(gx::test::screenRGB(80, 48), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(gx::test::screenRGB(100, 48), (std::array<int, 3>{0, 0, 0})); // past the last tile
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1u);

    // Drawing fewer quads than the atlas holds stops early.
    row->setQuadsToDraw(1);
    frame(0);
    EXPECT_EQ(gx::test::screenRGB(48, 48), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(gx::test::screenRGB(64, 48), (std::array<int, 3>{0, 0, 0}));
    replaceWithEmptyScene();
}

} // namespace
} // namespace gx::test
