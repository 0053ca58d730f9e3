// Sprite geometry, texture coordinates, colours, frames and batch-mode
// bookkeeping (no pixels: SpriteRenderTest reads those back).

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace gx;
using namespace gx::test;

namespace {

// Each test starts with a fresh 64×32 colour sheet on disk, its named frames in SpriteFrameCache
// and its image in the texture cache, so a test can build sprites either by frame name or from the
// texture and a rectangle. The expected numbers in the tests come from the rectangles painted by
// writeColorSheet and change with them. The two raw pointers are borrowed from the texture cache
// and must not be released here.
class SpriteTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        // The base fixture comes first because textureCache() asks the Director for its cache.
        gx::test::DirectorTest::SetUp();
        cache = textureCache();
        ASSERT_NE(cache, nullptr);
        writeColorSheet(dir.path());
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.path() + "/colors.plist");
        sheet = cache->addImage(dir.path() + "/colors.png");
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override {
        // Order matters: the caches let go of their frames and animations, draining the pool then
        // frees the autoreleased sprites, and only after that are the textures dropped. The
        // Director is still needed for all of this, so the base class is torn down last.
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        drainPool();
        cache->removeAllTextures();
        // Some tests raise the factor to 2; it is put back so that the change stays inside the
        // test that made it.
        director->setContentScaleFactor(1.f);
        gx::test::DirectorTest::TearDown();
    }
    SpriteFrame* frameNamed(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }

    // Being a member, the folder is deleted with the fixture object, after TearDown has finished
    // with the caches.
    TempDir dir;
    TextureCache* cache = nullptr;
    Texture2D* sheet = nullptr;
};

// Compares one corner's coordinates. A failure is reported at a line of this helper, so the corner
// label is what tells which call went wrong.
void expectTex(const Tex2F& t, float u, float v, const char* corner) {
    EXPECT_FLOAT_EQ(t.u, u) << corner;
    EXPECT_FLOAT_EQ(t.v, v) << corner;
}

TEST_F(SpriteTest, EmptySpriteDrawsTheSharedWhiteTexture) {
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    Texture2D* white = sprite->getTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white, cache->getTextureForKey(Sprite::WHITE_TEXTURE_KEY));
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_EQ(sprite->getTextureRect(), Rect::ZERO);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A second empty sprite shares the same texture.
    EXPECT_EQ(Sprite::create()->getTexture(), white);
}

// A factory whose initialiser fails returns null instead of a half-built sprite. Calling an
// initialiser directly on an existing sprite reports the same failure as false.
TEST_F(SpriteTest, FailedInitialisersGiveNoSprite) {
    EXPECT_EQ(Sprite::create(dir.path() + "/missing.png"), nullptr);
    EXPECT_EQ(Sprite::create(dir.path() + "/missing.png", Rect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("unknown.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    Sprite* sprite = Sprite::create();
    EXPECT_FALSE(sprite->initWithSpriteFrameName("unknown.png"));
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetInsideTheUntrimmedSize) {
    struct Case {
        Vec2 offset;
        Size untrimmed;
    } cases[] = {{Vec2(0, 0), Size(8, 8)}, {Vec2(3, -2), Size(20, 12)}, {Vec2(-5, 4), Size(30, 30)}};
    for (const Case& c : cases) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(32, 0, 8, 8), false, c.offset, c.untrimmed);
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.untrimmed);
        // The frame is centred in the untrimmed size and then shifted by its offset. For the
        // second case x1 = (20 - 8) / 2 + 3 = 9 and y1 = (12 - 8) / 2 - 2 = 0; for the third the
        // corner is (11 - 5, 11 + 4) = (6, 15).
        const float x1 = (c.untrimmed.width - 8) / 2 + c.offset.x;
        const float y1 = (c.untrimmed.height - 8) / 2 + c.offset.y;
        const TexturedQuad& q = sprite->getQuad();
        EXPECT_EQ(q.bl.position, Vec3(x1, y1, 0));
        EXPECT_EQ(q.br.position, Vec3(x1 + 8, y1, 0));
        EXPECT_EQ(q.tl.position, Vec3(x1, y1 + 8, 0));
        EXPECT_EQ(q.tr.position, Vec3(x1 + 8, y1 + 8, 0));
        EXPECT_TRUE(sprite->isFrameDisplayed(frame));
        EXPECT_EQ(sprite->getSpriteFrame(), frame);
    }
}

TEST_F(SpriteTest, TextureCoordinatesOfPlainAndRotatedRectangles) {
    // The sheet's size in pixels, by which texel positions are divided. v grows downwards from the
    // top of the image, so the bottom corners carry the larger v: 8 / 32 = 0.25 against 0 at the
    // top.
    const float W = 64, H = 32;
    Sprite* plain = Sprite::createWithTexture(sheet, Rect(32, 0, 8, 8));
    const TexturedQuad& p = plain->getQuad();
    expectTex(p.bl.texCoords, 32 / W, 8 / H, "plain bl");
    expectTex(p.br.texCoords, 40 / W, 8 / H, "plain br");
    expectTex(p.tl.texCoords, 32 / W, 0, "plain tl");
    expectTex(p.tr.texCoords, 40 / W, 0, "plain tr");

    // Upright 16×8 stored turned: right = (x + height) / W, bottom = (y + width) / H.
    Sprite* rotated = Sprite::createWithTexture(sheet, Rect(20, 0, 16, 8), true);
    const TexturedQuad& r = rotated->getQuad();
    // The upright bottom edge runs down the left side of the stored block, so both bottom corners
    // share u = 20 / 64 while v goes from 0 to 16 / 32. The top edge lies on the right side, at u
    // = 28 / 64.
    expectTex(r.bl.texCoords, 20 / W, 0, "rotated bl");
    expectTex(r.br.texCoords, 20 / W, 16 / H, "rotated br");
    expectTex(r.tl.texCoords, 28 / W, 0, "rotated tl");
    expectTex(r.tr.texCoords, 28 / W, 16 / H, "rotated tr");
    // Turning concerns only how the pixels are stored; the sprite keeps its upright size.
    EXPECT_EQ(rotated->getContentSize(), Size(16, 8));
}

TEST_F(SpriteTest, ContentScaleConvertsTheRectangleToPixelsForCoordinates) {
    // Must be set before the sprite is created, since the coordinates are worked out from the
    // factor in force at that time.
    director->setContentScaleFactor(2.f);
    Sprite* sprite = Sprite::createWithTexture(sheet, Rect(16, 0, 4, 4)); // points: pixels (32,0,8,8)
    // The right edge is (16 + 4) × 2 = 40 pixels out of 64, and the bottom edge 4 × 2 = 8 out of
    // 32. The content size stays in points.
    EXPECT_FLOAT_EQ(sprite->getQuad().tr.texCoords.u, 40.f / 64);
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.texCoords.v, 8.f / 32);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
}

// Flipping a sprite that already has its frame mirrors the corner positions within the untrimmed
// size, 32×16 for rot.png. Its offset of (-4, 3) puts the bottom-left corner at (4, 7), so a flip
// in x moves that vertex to 28 and a flip in y to 9. An off-centre frame is used because the
// mirrored offset then shows up in the numbers.
TEST_F(SpriteTest, FlippingTwiceRestoresTheVertices) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("rot.png");
    const TexturedQuad before = sprite->getQuad();
    sprite->setFlippedX(true);
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.position.x, 32 - before.bl.position.x);
    sprite->setFlippedX(true); // same value: nothing happens
    // A second mirroring would have brought x back to its first value, so this shows that the
    // repeated call was ignored.
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.position.x, 32 - before.bl.position.x);
    sprite->setFlippedY(true);
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.position.y, 16 - before.bl.position.y);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    EXPECT_EQ(sprite->getQuad().bl.position, before.bl.position);
    EXPECT_EQ(sprite->getQuad().tr.position, before.tr.position);
    // The coordinates never had to change, as these flips moved the vertices only.
    EXPECT_TRUE(sprite->getQuad().tl.texCoords == before.tl.texCoords);
}

// The empty sprite has no area, so the flip is only remembered as a flag. It takes effect when the
// frame supplies texture coordinates, and the corners then stay where an unflipped sprite has
// them.
TEST_F(SpriteTest, FlipBeforeAFrameSwapsTextureCoordinatesInstead) {
    Sprite* mirrored = Sprite::create();
    mirrored->setFlippedX(true); // nothing to mirror yet
    mirrored->setSpriteFrame(frameNamed("quad.png"));
    Sprite* plain = Sprite::createWithSpriteFrameName("quad.png");
    // Same corners, coordinates exchanged left to right.
    EXPECT_EQ(mirrored->getQuad().bl.position, plain->getQuad().bl.position);
    EXPECT_TRUE(mirrored->getQuad().bl.texCoords == plain->getQuad().br.texCoords);
    EXPECT_TRUE(mirrored->getQuad().tr.texCoords == plain->getQuad().tl.texCoords);
}

TEST_F(SpriteTest, OpacityModifiesColourOfPremultipliedTextures) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("white.png");
    // The expected colours below hold only if the sheet was loaded as premultiplied, so the test
    // stops here otherwise.
    ASSERT_TRUE(sprite->isOpacityModifyRGB());
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    sprite->setOpacity(128);
    EXPECT_EQ(sprite->getQuad().bl.color, Color4B(128, 128, 128, 128));
    sprite->setColor(Color3B(255, 0, 100));
    // Each channel is scaled by opacity / 255: 100 × 128 / 255 = 50.2 is stored as 50, and 255
    // becomes 128.
    EXPECT_EQ(sprite->getQuad().tr.color, Color4B(128, 0, 50, 128));
    sprite->setOpacityModifyRGB(false);
    // With scaling off, the full colour returns and only alpha carries the opacity. This works
    // because the sprite keeps its real colour apart from the scaled vertex colours.
    EXPECT_EQ(sprite->getQuad().tr.color, Color4B(255, 0, 100, 128));
    // Truncated, not rounded: 7 x 100 / 255 = 2.7 and 201 x 100 / 255 = 78.8.
    sprite->setOpacityModifyRGB(true);
    sprite->setOpacity(100);
    sprite->setColor(Color3B(7, 201, 255));
    EXPECT_EQ(sprite->getQuad().bl.color, Color4B(2, 78, 100, 100));
}

TEST_F(SpriteTest, DescriptionNamesTagAndTexture) {
    Sprite* sprite = Sprite::createWithTexture(sheet);
    sprite->setTag(5);
    char expected[80];
    // The texture's name is handed out by GL at run time, so the expected text has to be formatted
    // here.
    std::snprintf(expected, sizeof expected, "<Sprite | Tag = 5, TextureID = %u>", sheet->getName());
    EXPECT_EQ(sprite->getDescription(), expected);
}

// Asked for a frame it was never given, the sprite builds one from its own texture, rectangle and
// size. The result counts as displayed, while green.png, which starts at x = 40 instead of 32,
// does not.
TEST_F(SpriteTest, FrameOfASpriteWithoutOneCarriesItsOwnValues) {
    Sprite* sprite = Sprite::createWithTexture(sheet, Rect(32, 0, 8, 8));
    SpriteFrame* frame = sprite->getSpriteFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), sheet);
    EXPECT_EQ(frame->getRect(), Rect(32, 0, 8, 8));
    EXPECT_EQ(frame->getOriginalSize(), Size(8, 8));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_FALSE(sprite->isFrameDisplayed(frameNamed("green.png")));
}

TEST_F(SpriteTest, NamedAnimationFrameIsShownWhenItExists) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    sprite->setDisplayFrameWithAnimationName("walk", 0); // no such animation: unchanged
    EXPECT_EQ(sprite->getSpriteFrame(), frameNamed("red.png"));

    // Two frames, so the valid indices are 0 and 1 and index 2 is the first one past the end.
    Animation* walk = Animation::createWithSpriteFrames({frameNamed("green.png"), frameNamed("blue.png")}, 0.1f);
    AnimationCache::getInstance()->addAnimation(walk, "walk");
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_EQ(sprite->getSpriteFrame(), frameNamed("blue.png"));
    sprite->setDisplayFrameWithAnimationName("walk", 2); // past the end: unchanged
    EXPECT_EQ(sprite->getSpriteFrame(), frameNamed("blue.png"));
}

TEST_F(SpriteTest, SpriteShowingAFrameKeepsItAndItsTextureAlive) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("green.png");
    // Without this reference, draining the pool would free the autoreleased sprite along with the
    // cache's frames.
    sprite->retain();
    SpriteFrame* frame = sprite->getSpriteFrame();
    SpriteFrameCache::destroyInstance();
    drainPool();
    EXPECT_EQ(frame->getReferenceCount(), 1u); // the sprite's
    EXPECT_EQ(sprite->getSpriteFrame(), frame);
    EXPECT_EQ(frame->getTexture(), sprite->getTexture());
    // Balances the retain above; the sprite then gives up its frame and texture before TearDown
    // clears the caches.
    sprite->release();
}

TEST_F(SpriteTest, BatchedSpriteIgnoresTextureChangesAndMarksItselfDirty) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet, 0);
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    batch->addChild(sprite);
    EXPECT_EQ(sprite->getBatchNode(), batch);
    EXPECT_EQ(sprite->getTextureAtlas(), batch->getTextureAtlas());
    EXPECT_EQ(sprite->getAtlasIndex(), 0);

    Texture2D* before = sprite->getTexture();
    // A batched sprite draws from the batch's atlas, so its texture is not replaced, not even by
    // null.
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(sprite->getTexture(), before);

    // Writes the quad to the atlas and clears the flag, so that the dirty state seen next can only
    // come from setPosition.
    sprite->updateTransform();
    EXPECT_FALSE(sprite->isDirty());
    sprite->setPosition(Vec2(10, 20));
    EXPECT_TRUE(sprite->isDirty());
    sprite->updateTransform();
    EXPECT_FALSE(sprite->isDirty());
    // The quad in the atlas follows: corners relative to the batch node.
    const TexturedQuad& q = batch->getTextureAtlas()->peekQuads()[0];
    // With the anchor in the middle, the 8×8 sprite at (10, 20) reaches 4 to each side: from (6,
    // 16) to (14, 24).
    EXPECT_EQ(q.bl.position, Vec3(6, 16, 0));
    EXPECT_EQ(q.tr.position, Vec3(14, 24, 0));

    // A hidden sprite keeps its place in the atlas, but its quad shrinks to a point so that
    // nothing is drawn for it.
    sprite->setVisible(false);
    sprite->updateTransform();
    EXPECT_TRUE(sprite->isShouldBeHidden());
    EXPECT_EQ(batch->getTextureAtlas()->peekQuads()[0].tr.position, Vec3(0, 0, 0));

    batch->removeChild(sprite, true);
    // The sprite can still be read after its removal because the autorelease pool is not drained
    // before TearDown.
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
}

// Quads in an atlas are stored relative to the batch node, so moving a parent makes the quads of
// all its descendants stale. The dirty mark must therefore reach the grandchild too, and one
// updateTransform on the parent must refresh the whole chain.
TEST_F(SpriteTest, MovingABatchedParentMarksItsSpriteChildrenDirty) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet, 0);
    Sprite* parent = Sprite::createWithSpriteFrameName("red.png");
    Sprite* child = Sprite::createWithSpriteFrameName("green.png");
    Sprite* grandchild = Sprite::createWithSpriteFrameName("blue.png");
    batch->addChild(parent);
    parent->addChild(child);
    child->addChild(grandchild);
    parent->updateTransform(); // recurses: everything clean
    ASSERT_FALSE(child->isDirty());
    ASSERT_FALSE(grandchild->isDirty());

    parent->setRotation(90.f);
    EXPECT_TRUE(parent->isDirty());
    EXPECT_TRUE(child->isDirty());
    EXPECT_TRUE(grandchild->isDirty());
    parent->updateTransform();
    EXPECT_FALSE(grandchild->isDirty());
    // Each 8×8 sprite sits centred on its parent's content origin, so the
    // grandchild's corners (0,0) and (8,8) are (-8,-8) and (0,0) in the
    // parent's content, (-12,-12) and (-4,-4) about its anchor, and turned
    // clockwise by 90 degrees ((x, y) -> (y, -x)): (-12, 12) and (-4, 4).
    const TexturedQuad& q = batch->getTextureAtlas()->peekQuads()[grandchild->getAtlasIndex()];
    // The sine and cosine of 90 degrees are not exact in float, hence the tolerance.
    EXPECT_NEAR(q.bl.position.x, -12.f, 1e-4);
    EXPECT_NEAR(q.bl.position.y, 12.f, 1e-4);
    EXPECT_NEAR(q.tr.position.x, -4.f, 1e-4);
    EXPECT_NEAR(q.tr.position.y, 4.f, 1e-4);
}

TEST_F(SpriteTest, PolygonSpriteOwnsACopyOfItsTriangles) {
    director->setContentScaleFactor(2.f);
    // Zeroed on purpose: vertex 0 lies at the origin, and the transparent black colours are what
    // the last check compares against.
    TexturedVertex verts[3] = {};
    verts[1].position = Vec3(10, 0, 0);
    verts[2].position = Vec3(0, 10, 0);
    unsigned short indices[3] = {0, 1, 2};
    SpritePolygon polygon;
    polygon.isVertsOwner = false; // the caller's arrays
    polygon.triangles.verts = verts;
    polygon.triangles.indices = indices;
    polygon.triangles.vertCount = 3;
    polygon.triangles.indexCount = 3;
    polygon.rect = Rect(0, 0, 40, 20);
    polygon.filename = dir.path() + "/colors.png";

    Sprite* sprite = Sprite::create(polygon);
    ASSERT_NE(sprite, nullptr);
    // The path is the one SetUp loaded, so the cached texture is reused.
    EXPECT_EQ(sprite->getTexture(), sheet);
    // The polygon's rectangle is in pixels: 40×20 at a factor of 2 gives 20×10 points.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    const SpritePolygon& own = sprite->getPolygon();
    EXPECT_TRUE(own.isVertsOwner);
    EXPECT_NE(own.triangles.verts, verts);
    ASSERT_EQ(own.triangles.vertCount, 3);
    // Vertex positions are copied as given and are not divided by the scale factor.
    EXPECT_EQ(own.triangles.verts[1].position, Vec3(10, 0, 0));
    // Colour changes reach the sprite's copy, not the caller's arrays.
    sprite->setColor(Color3B(0, 0, 0));
    EXPECT_EQ(own.triangles.verts[0].color, Color4B(0, 0, 0, 255));
    EXPECT_EQ(verts[0].color, Color4B(0, 0, 0, 0));
}

} // namespace
