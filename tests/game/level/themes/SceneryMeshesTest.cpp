// The scenery meshes the themes draw their ground and water with: a draw
// node that leaves itself out of the frames where its shapes are out of
// view (and draws where any of them shows), and the tiled texture of a
// sheet frame cut to convex polygons, which covers each polygon exactly
// once, on the grid, and draws as one batch with the sheet's sprites; and
// the holder sprite of a layer, which draws only what it holds.

#include "game/level/themes/SceneryMeshes.h"
#include "game/level/themes/ThemeParts.h"

#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class SceneryMeshesTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        scene = Scene::create();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frame(1.0f / 60);
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrameByName(kTile);
        DirectorTest::TearDown();
    }

    // The draw calls and vertices of one drawn frame of the scene.
    std::pair<ptrdiff_t, ptrdiff_t> drawnFrame() {
        director->drawScene();
        Renderer* renderer = director->getRenderer();
        return {renderer->getDrawnBatches(), renderer->getDrawnVertices()};
    }

    // A 64 x 32 opaque frame at (16, 8) of a 128 x 64 sheet, in the cache as
    // kTile, its texels of the grey given.
    Texture2D* addTile(unsigned char grey = 255) {
        std::vector<unsigned char> pixels(128 * 64 * 4, 255);
        for (size_t i = 0; i < pixels.size(); ++i)
            if (i % 4 != 3) pixels[i] = grey;
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, 128, 64, Size(128, 64)));
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(16, 8, 64, 32)),
                                                        kTile);
        texture->autorelease();
        return texture;
    }

    static constexpr const char* kTile = "scenery_meshes_test_tile.png";
    Scene* scene = nullptr;
};

TEST_F(SceneryMeshesTest, ADrawNodeOfSceneryDrawsOnlyWhereItsShapesShow) {
    const auto empty = drawnFrame();
    auto* node = theme::SceneryDrawNode::create();
    ASSERT_NE(node, nullptr);
    node->drawSolidRect(Vec2(100, 100), Vec2(200, 150), Color4F(1, 0, 0, 1));
    node->addUprightGradient(Rect(100, 150, 100, 40), Color4B(0, 0, 255, 200), Color4B(0, 0, 255, 0));
    scene->addChild(node);
    const struct {
        const char* where;
        Vec2 position;
        bool drawn;
    } cases[] = {
        {"in view", Vec2(0, 0), true},
        {"past the right edge", Vec2(kWinWidth, 0), false},
        {"under the bottom", Vec2(0, -200), false},
        {"its last points in view at the left", Vec2(-195, 0), true},
        {"its top band in view from below", Vec2(0, -185), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        node->setPosition(c.position);
        const auto drawn = drawnFrame();
        EXPECT_EQ(drawn.first - empty.first, c.drawn ? 1 : 0) << "draw calls";
        EXPECT_EQ(drawn.second - empty.second, c.drawn ? 12 : 0) << "vertices of its two quads";
    }
    // Shapes added later widen its box.
    node->setPosition(Vec2(0, 0));
    node->drawSolidRect(Vec2(2000, 100), Vec2(2100, 150), Color4F(1, 0, 0, 1));
    node->setPosition(Vec2(-1900, 0));
    EXPECT_EQ(drawnFrame().first - empty.first, 1) << "the shape added last is in view";
}

// Bands of one colour each down a column, laid as few quads as shade like
// them: a fall of colour too slow to see band by band is one quad shading
// across, a steep one stays band by band, and a gap between bands is never
// painted over; every band's middle keeps its own colour within a step.
class DepthBandsTest : public PixelTest {};

TEST_F(DepthBandsTest, BandsShadeAsFewQuadsAsKeepEachBandsColour) {
    struct Case {
        const char* name;
        float opacityStep; // from band to band, from 0.3 at the top
        int gapAt;         // a band left out (-1: none)
        int quads;
    };
    const Case cases[] = {
        {"a slow even fall: one quad", 0.0008f, -1, 1},
        {"a steep fall: a quad per band", 0.03f, -1, 20},
        {"a slow fall with a band left out: a quad either side", 0.0008f, 10, 2},
    };
    constexpr int kBands = 20;
    constexpr float kBand = 4, kTop = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scene = Scene::create();
        auto* node = theme::SceneryDrawNode::create();
        ASSERT_NE(node, nullptr);
        scene->addChild(node);
        std::vector<theme::SceneryDrawNode::DepthBand> bands;
        for (int k = 0; k < kBands; ++k)
            if (k != c.gapAt)
                bands.push_back({k * kBand, (k + 1) * kBand, Color4F(0, 0.4f, 0.8f, 0.3f + c.opacityStep * k)});
        node->addDepthBands(Vec2(100, kTop), Vec2(140, kTop), 0, bands);
        EXPECT_EQ(node->getTriangleVertexCount(), 6 * c.quads);
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frame(1.0f / 60);
        frame(1.0f / 60);
        for (int k = 0; k < kBands; ++k) {
            // a row inside the band, over the black screen
            const auto pixel = screenRGBA(120, static_cast<int>(kTop - kBand * k) - 3);
            const float a = k == c.gapAt ? 0.0f : 0.3f + c.opacityStep * k;
            EXPECT_NEAR(pixel[1], 255 * 0.4f * a, 2) << "band " << k;
            EXPECT_NEAR(pixel[2], 255 * 0.8f * a, 2) << "band " << k;
        }
    }
}

// A mesh as long as a level's ground draws, of its triangles, only those
// the view reaches and a few beside them (moving and clipping the rest
// costs software GL its time), and every one in view is drawn.
TEST_F(SceneryMeshesTest, ALongMeshDrawsOnlyTheTrianglesInView) {
    // 400 quads of 10 x 100 points side by side from x 0 to 4000, red and green in turn.
    const auto empty = drawnFrame();
    auto* strip = theme::SceneryDrawNode::create();
    ASSERT_NE(strip, nullptr);
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
    for (int i = 0; i < 400; ++i) {
        const Color4B& c = i % 2 ? green : red;
        strip->addUprightGradient(Rect(10.0f * static_cast<float>(i), 0, 10, 100), c, c);
    }
    scene->addChild(strip);
    // 4000 x 320 points of grey tiles, 63 columns of 10 rows of copies, above the strip.
    addTile(90);
    auto* tiles = theme::TiledPieces::create(kTile, Vec2(0, 0), true);
    ASSERT_NE(tiles, nullptr);
    tiles->addConvex({Vec2(0, 0), Vec2(4000, 0), Vec2(4000, 320), Vec2(0, 320)});
    tiles->setPositionY(100);
    scene->addChild(tiles);
    const auto meshVertices = [&] {
        tiles->setVisible(false);
        const auto stripAlone = drawnFrame();
        tiles->setVisible(true);
        const auto both = drawnFrame();
        return std::pair<ptrdiff_t, ptrdiff_t>{stripAlone.second, both.second - stripAlone.second};
    };
    const struct {
        const char* where;
        float x; // of the strip and the tiles
    } cases[] = {{"at their start", 0}, {"in their middle", -2000}, {"at their end", -3700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        strip->setPositionX(c.x);
        tiles->setPositionX(c.x);
        const auto [stripDrawn, tilesDrawn] = meshVertices();
        // The quads (and columns of copies) in view, and at most a block of
        // 192 vertices (or indices) beyond each edge.
        int quads = 0, columns = 0;
        for (int i = 0; i < 400; ++i)
            quads += 10.0f * static_cast<float>(i + 1) + c.x > 0 && 10.0f * static_cast<float>(i) + c.x < kWinWidth;
        for (int i = 0; i < 63; ++i)
            columns += 64.0f * static_cast<float>(i + 1) + c.x > 0 && 64.0f * static_cast<float>(i) + c.x < kWinWidth;
        EXPECT_GE(stripDrawn, quads * 6);
        EXPECT_LE(stripDrawn, quads * 6 + 2 * 192) << "of 2400";
        EXPECT_GE(tilesDrawn, columns * 10 * 6);
        EXPECT_LE(tilesDrawn, columns * 10 * 6 + 2 * 192) << "of 3780";
        // Every quad in view drawn, and the tiles above it.
        for (int i = 0; i < 400; ++i) {
            const float x = c.x + 10.0f * static_cast<float>(i) + 5;
            if (x < 0 || x >= kWinWidth) continue;
            EXPECT_EQ(screenRGB(static_cast<int>(x), 50), (std::array<int, 3>{i % 2 ? 0 : 255, i % 2 ? 255 : 0, 0}))
                << "quad " << i;
            EXPECT_EQ(screenRGB(static_cast<int>(x), 200), (std::array<int, 3>{90, 90, 90})) << "tiles at x " << x;
        }
    }

    // Columns laid one after the other, each from its foot up far above the
    // view: 40 of 12 x 1600 points, each of 16 quads (96 vertices), the
    // lower half of each in view.
    strip->removeFromParent();
    tiles->removeFromParent();
    auto* columns = theme::SceneryDrawNode::create();
    ASSERT_NE(columns, nullptr);
    for (int i = 0; i < 40; ++i)
        for (int q = 0; q < 16; ++q) {
            const Color4B& c = i % 2 ? green : red;
            columns->addUprightGradient(Rect(12.0f * static_cast<float>(i), 100.0f * static_cast<float>(q), 12, 100), c,
                                        c);
        }
    scene->addChild(columns);
    const auto columnsDrawn = drawnFrame();
    EXPECT_GE(columnsDrawn.second - empty.second, 40 * 4 * 6);
    EXPECT_LE(columnsDrawn.second - empty.second, 40 * 48) << "of 3840";
    for (int i = 0; i < 40; ++i)
        for (const int y : {50, 250})
            EXPECT_EQ(screenRGB(12 * i + 6, y), (std::array<int, 3>{i % 2 ? 0 : 255, i % 2 ? 255 : 0, 0}))
                << "column " << i << " at y " << y;

    // Its shapes on both sides of the view and none in it: nothing drawn.
    columns->removeFromParent();
    auto* beside = theme::SceneryDrawNode::create();
    ASSERT_NE(beside, nullptr);
    for (const float left : {-200.0f, 600.0f})
        for (int q = 0; q < 8; ++q)
            beside->addUprightGradient(Rect(left + 10.0f * static_cast<float>(q), 0, 10, 100), red, red);
    scene->addChild(beside);
    EXPECT_EQ(drawnFrame(), empty) << "draw calls and vertices";
}

TEST_F(SceneryMeshesTest, TiledPiecesCoverTheirPolygonsOnTheGridInOneBatchWithTheSheet) {
    Texture2D* sheet = addTile();
    const Vec2 grid(10, 5);
    auto* pieces = theme::TiledPieces::create(kTile, grid, true);
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(pieces->getTexture(), sheet);
    EXPECT_EQ(pieces->getBlendFunc(), BlendFunc::DISABLE);
    // a slope over three columns and two rows of copies, and a band beside it
    const std::vector<Vec2> slope = {Vec2(20, 20), Vec2(150, 60), Vec2(150, 0), Vec2(20, 0)};
    const std::vector<Vec2> band = {Vec2(150, 0), Vec2(150, 60), Vec2(200, 60), Vec2(200, 0)};
    pieces->addConvex(slope);
    pieces->addConvex(band);
    const float polygonsArea = 130 * (20 + 60) / 2.0f + 50 * 60;

    const std::vector<V3F_C4B_T2F>& v = pieces->getVertices();
    ASSERT_GE(v.size(), 6u);
    for (const V3F_C4B_T2F& p : v) {
        // the texel a vertex shows, in points of the tile from its top-left
        const float inX = p.texCoords.u * 128 - 16, inY = p.texCoords.v * 64 - 8;
        EXPECT_GE(inX, -0.01f);
        EXPECT_LE(inX, 64.01f);
        EXPECT_GE(inY, -0.01f);
        EXPECT_LE(inY, 32.01f);
        // the copy's corner it lies in, on the grid from (10, 5)
        const float left = p.position.x - inX, top = p.position.y + inY;
        const float offX = std::fmod(left - grid.x + 6400, 64.0f), offY = std::fmod(top - grid.y + 6400, 32.0f);
        EXPECT_LT(std::min(offX, 64 - offX), 0.01f) << "off the grid at x " << p.position.x;
        EXPECT_LT(std::min(offY, 32 - offY), 0.01f) << "off the grid at y " << p.position.y;
    }
    // No piece reaches outside the polygons, and the triangles' areas add
    // up to theirs: each point of them covered once.
    for (const V3F_C4B_T2F& p : v) {
        EXPECT_GE(p.position.x, 20 - 0.01f);
        EXPECT_LE(p.position.x, 200 + 0.01f);
        EXPECT_GE(p.position.y, -0.01f);
        EXPECT_LE(p.position.y, 60 + 0.01f);
        if (p.position.x < 150 - 0.01f) EXPECT_LE(p.position.y, 20 + (p.position.x - 20) * 40 / 130 + 0.01f);
    }
    const std::vector<unsigned short>& indices = pieces->getIndices();
    ASSERT_EQ(indices.size() % 3, 0u);
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3 a = v[indices[i]].position, b = v[indices[i + 1]].position, c = v[indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    EXPECT_NEAR(area, polygonsArea, 0.05f);
    scene->addChild(pieces);
    const auto alone = drawnFrame();
    EXPECT_EQ(alone.first, 1) << "one draw call";
    EXPECT_EQ(alone.second, static_cast<ptrdiff_t>(indices.size())) << "the vertices of its triangles drawn";

    // a sprite of the same sheet drawn after it joins its batch
    auto* sprite = Sprite::createWithSpriteFrameName(kTile);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Vec2(300, 200));
    sprite->setBlendFunc(BlendFunc::DISABLE);
    scene->addChild(sprite);
    EXPECT_EQ(drawnFrame().first, alone.first) << "the sheet's sprite drawn in the mesh's batch";
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// A layer's holder (theme::holderSprite) shows the theme's empty frame, whose
// texels are all clear: it draws nothing of its own, while what it holds
// draws as it would and moves with it.
class LayerHolderTest : public SceneryMeshesTest {
protected:
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrameByName(kEmpty);
        SceneryMeshesTest::TearDown();
    }

    // A 2 x 2 frame of clear texels, in the cache as kEmpty.
    void addEmptyFrame() {
        std::vector<unsigned char> pixels(4 * 4 * 4, 0);
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2)),
                                                        kEmpty);
        texture->autorelease();
    }

    static constexpr const char* kEmpty = "layer_holder_test_empty.png";
};

TEST_F(LayerHolderTest, DrawsOnlyWhatItHolds) {
    addTile();
    addEmptyFrame();
    const auto empty = drawnFrame();
    auto holder = theme::holderSprite(kEmpty);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(kEmpty)));
    holder->setPosition(Vec2(300, 200));
    scene->addChild(holder.get());
    auto drawn = drawnFrame();
    EXPECT_EQ(drawn.first - empty.first, 0) << "draw calls of the holder alone";
    EXPECT_EQ(drawn.second - empty.second, 0) << "vertices of the holder alone";

    auto tile = theme::frameSprite(kTile, Vec2(10, 10), Vec2(0, 0));
    ASSERT_NE(tile, nullptr);
    holder->addChild(tile.get());
    drawn = drawnFrame();
    EXPECT_EQ(drawn.first - empty.first, 1) << "draw calls with a picture in it";
    EXPECT_EQ(drawn.second - empty.second, 6) << "vertices: the picture's quad alone";
    // moved out of view, the picture it holds goes with it
    holder->setPosition(Vec2(-500, 200));
    EXPECT_EQ(drawnFrame().first - empty.first, 0);
    scene->removeChild(holder.get());
}

} // namespace
} // namespace gx::test
