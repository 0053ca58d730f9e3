// Sprites drawn for real on the headless GL context and read back: whole
// files, sheet frames that are rotated and trimmed, flips, tints, batches,
// frame animations, draw-call counts and a golden picture.

#include <gtest/gtest.h>

#include <ostream>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/actions/ActionAnimate.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace gx;
using namespace gx::test;

namespace {

const char* const kBackground = "0,0,0";

class SpriteRenderTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        gx::test::DirectorTest::SetUp();
        cache = textureCache();
        ASSERT_NE(cache, nullptr);
        plist = writeColorSheet(dir.path());
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("rot.png"), nullptr);
        director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
        scene = Scene::create();
        director->replaceScene(scene);
        frame(0);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        SpriteFrameCache::destroyInstance();
        drainPool();
        cache->removeAllTextures();
        gx::test::DirectorTest::TearDown();
    }

    Sprite* addFrameSprite(const char* name, float x, float y) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        EXPECT_NE(sprite, nullptr) << name;
        if (sprite) {
            sprite->setPosition(Vec2(x, y));
            scene->addChild(sprite);
        }
        return sprite;
    }
    test::RGBAImage render() {
        while (glGetError() != GL_NO_ERROR) {}
        frame(1.f / 60);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readScreen(static_cast<int>(gx::test::kWinWidth), static_cast<int>(gx::test::kWinHeight));
    }
    ptrdiff_t drawCalls() const { return director->getRenderer()->getDrawnBatches(); }

    TempDir dir;
    TextureCache* cache = nullptr;
    std::string plist;
    Scene* scene = nullptr;
};

struct Probe {
    int x;
    int y;
    const char* rgb;
};

void expectProbes(const test::RGBAImage& screen, std::initializer_list<Probe> probes, const char* what) {
    for (const Probe& p : probes)
        EXPECT_EQ(rgbAt(screen, p.x, p.y), p.rgb) << what << " at (" << p.x << "," << p.y << ")";
}

TEST_F(SpriteRenderTest, WholeFileAndSheetFrameShowTheirPixelsWhereTheGeometrySays) {
    // The whole 64×32 sheet centred on (100,100): its lower-left corner is
    // (68,84), the texture's top row at the top.
    Sprite* file = Sprite::create(dir.path() + "/colors.png");
    ASSERT_NE(file, nullptr);
    file->setPosition(Vec2(100, 100));
    scene->addChild(file);
    // The 16×16 frame centred on (300,100): lower-left (292,92).
    addFrameSprite("quad.png", 300, 100);

    const test::RGBAImage screen = render();
    expectProbes(screen,
                 {{72, 112, "255,0,0"},
                  {80, 112, "0,255,0"},
                  {72, 104, "0,0,255"},
                  {80, 104, "255,255,0"},
                  // the solid frames further right in the same texture
                  {104, 112, "255,0,0"},
                  {112, 112, "0,255,0"},
                  {120, 112, "0,0,255"},
                  {104, 96, "255,255,255"},
                  // transparent texture pixels and the area around the sprite
                  {128, 90, kBackground},
                  {60, 100, kBackground}},
                 "file sprite");
    expectProbes(screen,
                 {{296, 104, "255,0,0"},
                  {304, 104, "0,255,0"},
                  {296, 96, "0,0,255"},
                  {304, 96, "255,255,0"},
                  {290, 100, kBackground},
                  {310, 100, kBackground}},
                 "frame sprite");
}

TEST_F(SpriteRenderTest, RotatedTrimmedFrameIsUprightAtItsOffset) {
    // Untrimmed 32×16 centred on (200,200): lower-left (184,192). The 16×8
    // picture sits at ((32-16)/2 - 4, (16-8)/2 + 3) = (4,7) inside it, so on
    // screen it covers x 188..204, y 199..207.
    Sprite* sprite = addFrameSprite("rot.png", 200, 200);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(4, 7));

    const test::RGBAImage screen = render();
    expectProbes(screen,
                 {{192, 205, "255,0,0"},
                  {200, 205, "0,255,0"},
                  {192, 201, "0,0,255"},
                  {200, 201, "255,255,0"},
                  {186, 203, kBackground},
                  {206, 203, kBackground},
                  {192, 197, kBackground},
                  {192, 209, kBackground}},
                 "rotated frame");
}

struct FlipCase {
    const char* label;
    const char* frame;
    bool flipX;
    bool flipY;
    // Colours at the four probes: upper left, upper right, lower left, lower right.
    const char* ul;
    const char* ur;
    const char* ll;
    const char* lr;
    // Flip a sprite showing another frame first, then set the frame: the flip then lives in the
    // texture coordinates (and the mirrored offset) instead of mirrored vertices, with the same picture.
    bool flipBeforeFrame = false;
};

// Test names and failure messages show the label, not the bytes.
std::ostream& operator<<(std::ostream& os, const FlipCase& c) {
    return os << c.label;
}

class SpriteFlipRenderTest : public SpriteRenderTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlipRenderTest, FlipsMirrorThePicture) {
    const FlipCase& c = GetParam();
    Sprite* sprite = addFrameSprite(c.flipBeforeFrame ? "red.png" : c.frame, 240, 160);
    ASSERT_NE(sprite, nullptr);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    if (c.flipBeforeFrame) sprite->setSpriteFrame(c.frame);
    // Probes at the centres of the four quadrants of the drawn picture.
    const bool rotated = std::string(c.frame) == "rot.png";
    const Vec2 ll = rotated ? Vec2(224 + 4, 152 + 7) : Vec2(232, 152);
    // A flipped trimmed frame mirrors its placement inside the untrimmed size.
    Vec2 origin = ll;
    if (rotated && c.flipX) origin.x = 224 + (32 - 4 - 16);
    if (rotated && c.flipY) origin.y = 152 + (16 - 7 - 8);
    const int qw = rotated ? 8 : 8;
    const int qh = rotated ? 4 : 8;
    const int left = static_cast<int>(origin.x) + qw / 2;
    const int right = left + qw;
    const int bottom = static_cast<int>(origin.y) + qh / 2;
    const int top = bottom + qh;

    const test::RGBAImage screen = render();
    expectProbes(screen, {{left, top, c.ul}, {right, top, c.ur}, {left, bottom, c.ll}, {right, bottom, c.lr}}, c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Flips, SpriteFlipRenderTest,
    ::testing::Values(
        FlipCase{"None", "quad.png", false, false, "255,0,0", "0,255,0", "0,0,255", "255,255,0"},
        FlipCase{"X", "quad.png", true, false, "0,255,0", "255,0,0", "255,255,0", "0,0,255"},
        FlipCase{"Y", "quad.png", false, true, "0,0,255", "255,255,0", "255,0,0", "0,255,0"},
        FlipCase{"XY", "quad.png", true, true, "255,255,0", "0,0,255", "0,255,0", "255,0,0"},
        FlipCase{"RotatedX", "rot.png", true, false, "0,255,0", "255,0,0", "255,255,0", "0,0,255"},
        FlipCase{"RotatedY", "rot.png", false, true, "0,0,255", "255,255,0", "255,0,0", "0,255,0"},
        FlipCase{"XBeforeFrame", "quad.png", true, false, "0,255,0", "255,0,0", "255,255,0", "0,0,255", true},
        FlipCase{"YBeforeFrame", "quad.png", false, true, "0,0,255", "255,255,0", "255,0,0", "0,255,0", true},
        FlipCase{"RotatedXBeforeFrame", "rot.png", true, false, "0,255,0", "255,0,0", "255,255,0", "0,0,255", true},
        FlipCase{"RotatedYBeforeFrame", "rot.png", false, true, "0,0,255", "255,255,0", "255,0,0", "0,255,0", true},
        FlipCase{"RotatedXYBeforeFrame", "rot.png", true, true, "255,255,0", "0,0,255", "0,255,0", "255,0,0", true}),
    [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.label); });

TEST_F(SpriteRenderTest, TintAndOpacityScaleTheTexture) {
    Sprite* tinted = addFrameSprite("white.png", 100, 250);
    tinted->setColor(Color3B(255, 128, 0));
    Sprite* faded = addFrameSprite("white.png", 140, 250);
    faded->setColor(Color3B(255, 128, 0));
    faded->setOpacity(128);

    const test::RGBAImage screen = render();
    EXPECT_EQ(rgbAt(screen, 100, 250), "255,128,0");
    // Premultiplied: colour times 128/255 over black.
    const unsigned char* p = screen.at(140, screen.height - 1 - 250);
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_NEAR(p[1], 64, 2);
    EXPECT_NEAR(p[2], 0, 2);
}

TEST_F(SpriteRenderTest, SpritesOfOneTextureAndBlendShareOneDrawCall) {
    const char* names[] = {"red.png", "green.png", "blue.png", "white.png", "quad.png"};
    for (int i = 0; i < 5; ++i) addFrameSprite(names[i], 40.f + 30.f * i, 40.f);
    render();
    EXPECT_EQ(drawCalls(), 1);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 5 * 6);

    // Another blend function interrupts the run; another texture makes its own.
    Sprite* additive = addFrameSprite("red.png", 40, 80);
    additive->setBlendFunc(BlendFunc::ADDITIVE);
    Sprite* other = Sprite::create(); // the shared white 2×2 texture
    ASSERT_NE(other, nullptr);
    other->setTextureRect(Rect(0, 0, 2, 2));
    other->setPosition(Vec2(80, 80));
    scene->addChild(other);
    const test::RGBAImage screen = render();
    EXPECT_EQ(drawCalls(), 3);
    EXPECT_EQ(rgbAt(screen, 40, 80), "255,0,0");
    EXPECT_EQ(rgbAt(screen, 80, 80), "255,255,255");
}

TEST_F(SpriteRenderTest, SpriteOutsideTheScreenIsNotQueued) {
    Sprite* inside = addFrameSprite("red.png", 20, 20);
    Sprite* outside = addFrameSprite("green.png", -200, -200);
    render();
    EXPECT_TRUE(inside->isInsideBounds());
    EXPECT_FALSE(outside->isInsideBounds());
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 6);
    // Unchanged sprite and camera: the previous result stands.
    render();
    EXPECT_FALSE(outside->isInsideBounds());
    outside->setPosition(Vec2(60, 20));
    const test::RGBAImage screen = render();
    EXPECT_TRUE(outside->isInsideBounds());
    EXPECT_EQ(rgbAt(screen, 60, 20), "0,255,0");
}

// The visible rectangle is grown by the node's transformed half extents on each side, and the
// node counts as visible while its projected centre lies inside the grown rectangle: an 8×8 sprite stays
// visible while it overlaps the window by any amount and is culled once it is wholly outside.
TEST_F(SpriteRenderTest, CullingGrowsTheWindowByTheTransformedHalfSize) {
    struct Case {
        const char* label;
        float x, y;
        float scale;
        float rotation;
        bool visible;
    };
    const float w = gx::test::kWinWidth;
    const float h = gx::test::kWinHeight;
    // The cases keep 1 px or more away from each boundary.
    // Half extent of a 45°-turned 8×8 square: 4 × (cos 45° + sin 45°) = 5.66, where the square
    // standing upright would reach only 4.
    const Case cases[] = {
        {"left, overlapping", -2, 100, 1, 0, true},
        {"left, outside", -6, 100, 1, 0, false},
        {"right, overlapping", w + 2, 100, 1, 0, true},
        {"right, outside", w + 6, 100, 1, 0, false},
        {"bottom, overlapping", 100, -2, 1, 0, true},
        {"bottom, outside", 100, -6, 1, 0, false},
        {"top, overlapping", 100, h + 2, 1, 0, true},
        {"top, outside", 100, h + 6, 1, 0, false},
        {"scaled 3, overlapping", w + 10, 100, 3, 0, true},
        {"scaled 3, outside", w + 14, 100, 3, 0, false},
        {"turned 45, overlapping", -5, 100, 1, 45, true},
        {"turned 45, outside", -7, 100, 1, 45, false},
        {"turned 45, top overlapping", 100, h + 5, 1, 45, true},
        {"turned 45, top outside", 100, h + 7, 1, 45, false},
    };
    std::vector<Sprite*> sprites;
    for (const Case& c : cases) {
        Sprite* sprite = addFrameSprite("white.png", c.x, c.y);
        ASSERT_NE(sprite, nullptr);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        sprites.push_back(sprite);
    }
    render();
    for (size_t i = 0; i < sprites.size(); ++i)
        EXPECT_EQ(sprites[i]->isInsideBounds(), cases[i].visible) << cases[i].label;
}

TEST_F(SpriteRenderTest, BatchNodeDrawsItsSpritesInOneCall) {
    Texture2D* texture = SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png")->getTexture();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 0);
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    const char* names[] = {"red.png", "green.png", "blue.png", "rot.png", "quad.png"};
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(names[i]);
        sprite->setPosition(Vec2(60.f + 50.f * i, 260.f));
        batch->addChild(sprite);
        sprites.push_back(sprite);
    }
    sprites[4]->setFlippedX(true);
    sprites[1]->setColor(Color3B(128, 128, 128));

    const test::RGBAImage screen = render();
    EXPECT_EQ(drawCalls(), 1);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 5 * 6);
    EXPECT_EQ(rgbAt(screen, 60, 260), "255,0,0");
    EXPECT_EQ(rgbAt(screen, 110, 260), "0,128,0");
    EXPECT_EQ(rgbAt(screen, 160, 260), "0,0,255");
    // rot.png at (210,260): lower-left (194,252), picture from (198,259).
    expectProbes(screen, {{202, 265, "255,0,0"}, {210, 265, "0,255,0"}, {202, 261, "0,0,255"}, {210, 261, "255,255,0"}},
                 "batched rotated frame");
    // quad.png flipped at (260,260): lower-left (252,252).
    expectProbes(screen, {{256, 264, "0,255,0"}, {264, 264, "255,0,0"}, {256, 256, "255,255,0"}, {264, 256, "0,0,255"}},
                 "batched flipped frame");

    // Moving one sprite rewrites its quad only; the picture follows.
    sprites[0]->setPosition(Vec2(60, 200));
    const test::RGBAImage moved = render();
    EXPECT_EQ(rgbAt(moved, 60, 200), "255,0,0");
    EXPECT_EQ(rgbAt(moved, 60, 260), kBackground);
}

TEST_F(SpriteRenderTest, FrameAnimationShowsItsFramesInTurn) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    Animation* animation = Animation::createWithSpriteFrames({frames->getSpriteFrameByName("red.png"),
                                                              frames->getSpriteFrameByName("green.png"),
                                                              frames->getSpriteFrameByName("blue.png")},
                                                             0.1f);
    Sprite* sprite = addFrameSprite("white.png", 240, 160);
    sprite->runAction(Animate::create(animation));

    const char* expected[] = {"255,0,0", "255,0,0", "0,255,0", "0,255,0", "0,0,255", "0,0,255"};
    // Frames of 0.05 s: the split times are 0, 0.1 and 0.2 s.
    for (int i = 0; i < 6; ++i) {
        frame(0.05f);
        const test::RGBAImage screen = readScreen(480, 320);
        EXPECT_EQ(rgbAt(screen, 240, 160), expected[i]) << "after frame " << i;
    }
}

// The lower-left width×height pixels of the screen, alpha forced to 255
// (blending leaves it below; the picture is what counts).
test::RGBAImage cropLowerLeft(const test::RGBAImage& screen, int width, int height) {
    test::RGBAImage crop(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = screen.at(x, screen.height - height + y);
            unsigned char* q = crop.at(x, y);
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = 255;
        }
    return crop;
}

// Tolerance 3 per channel: filtering on another llvmpipe build may round
// differently; anything misplaced differs by far more.
void expectGolden(const test::RGBAImage& picture, const char* name) {
    const char* data = std::getenv("GX_TEST_DATA");
    ASSERT_NE(data, nullptr);
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
    const test::CompareResult result =
        test::compareWithGolden(picture, std::string(data) + "/scene/golden/" + name + ".png", 3, outDir, name);
    EXPECT_TRUE(result.ok()) << result.message;
}

// A small tree of transformed sprites: a scaled, turned parent with a
// flipped child in front and a tinted one behind, and a skewed sibling.
void buildTree(Node* root) {
    Sprite* parent = Sprite::createWithSpriteFrameName("quad.png");
    parent->setPosition(Vec2(40, 40));
    parent->setScale(2.f);
    parent->setRotation(-20.f);
    root->addChild(parent);
    Sprite* child = Sprite::createWithSpriteFrameName("rot.png");
    child->setPosition(Vec2(30, 0));
    child->setFlippedX(true);
    parent->addChild(child, 1);
    Sprite* behind = Sprite::createWithSpriteFrameName("white.png");
    behind->setPosition(Vec2(0, 16));
    behind->setScale(3.f);
    behind->setColor(Color3B(200, 60, 60));
    parent->addChild(behind, -1);
    Sprite* skewed = Sprite::createWithSpriteFrameName("blue.png");
    skewed->setPosition(Vec2(150, 40));
    skewed->setSkewY(30.f);
    skewed->setScale(2.5f);
    root->addChild(skewed);
    // Flipped before its frame is set: the coordinates carry the flip.
    Sprite* early = Sprite::createWithSpriteFrameName("white.png");
    early->setFlippedY(true);
    early->setFlippedX(true);
    early->setSpriteFrame("rot.png");
    early->setPosition(Vec2(110, 70));
    root->addChild(early);
}

TEST_F(SpriteRenderTest, BatchedTreeLooksLikeTheSameTreeDrawnAlone) {
    // The same tree at the same place on screen, first through a batch node,
    // then as stand-alone sprites. (The perspective projection puts edges a
    // position-dependent fraction of a pixel off, so the place must match.)
    Texture2D* texture = SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png")->getTexture();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture, 0);
    batch->setPosition(Vec2(20, 10));
    scene->addChild(batch);
    buildTree(batch);
    const test::RGBAImage batched = cropLowerLeft(render(), 200, 100);
    EXPECT_EQ(drawCalls(), 1);

    scene->removeChild(batch, true);
    Node* alone = Node::create();
    alone->setPosition(Vec2(20, 10));
    scene->addChild(alone);
    buildTree(alone);
    const test::RGBAImage standalone = cropLowerLeft(render(), 200, 100);
    // One run of one texture and blend: the sprite laid one texel to a
    // pixel is too small to be worth a run of its own sampling the nearest
    // texel.
    EXPECT_EQ(drawCalls(), 1);

    const test::CompareResult same = test::compareImages(batched, standalone, 3);
    EXPECT_TRUE(same.ok()) << same.message;
    expectGolden(batched, "sprite_batch");
}

TEST_F(SpriteRenderTest, CompositionMatchesTheGoldenImage) {
    addFrameSprite("quad.png", 40, 40);
    addFrameSprite("rot.png", 100, 40)->setScale(2.f);
    Sprite* turned = addFrameSprite("quad.png", 180, 40);
    turned->setRotation(30.f);
    turned->setFlippedY(true);
    Sprite* tinted = addFrameSprite("white.png", 240, 40);
    tinted->setColor(Color3B(40, 160, 220));
    tinted->setScale(3.f, 1.5f);
    Sprite* faded = addFrameSprite("quad.png", 300, 40);
    faded->setOpacity(100);
    faded->setSkewX(20.f);

    // Only the lower-left 360×80 pixels hold anything: that part is compared.
    expectGolden(cropLowerLeft(render(), 360, 80), "sprites");
}

} // namespace
