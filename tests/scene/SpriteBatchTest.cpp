// The sprite batch node: atlas slots of its sprites, growth, ordering by z,
// removal, and what it queues for drawing.

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "SpriteTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

using namespace gx;
using namespace gx::test;

namespace {

// Gives each test an empty batch on a freshly written colour sheet. Sprites made by `sprite`
// differ only in x, which lets `expectConsistent` tell whose quad sits in which atlas slot.
class SpriteBatchTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        gx::test::DirectorTest::SetUp();
        cache = textureCache();
        writeColorSheet(dir.path());
        texture = cache->addImage(dir.path() + "/colors.png");
        ASSERT_NE(texture, nullptr);
        // A requested capacity of 0 gives an atlas with the default room, 29 quads.
        batch = SpriteBatchNode::createWithTexture(texture, 0);
        ASSERT_NE(batch, nullptr);
    }
    void TearDown() override {
        // Objects waiting in the pool may still refer to the texture, so they go before the cache
        // is emptied.
        drainPool();
        cache->removeAllTextures();
        gx::test::DirectorTest::TearDown();
    }
    // A sprite whose quad is recognisable by the x of its lower-left corner.
    Sprite* sprite(float x) {
        Sprite* s = Sprite::createWithTexture(texture, Rect(32, 0, 8, 8));
        s->setPosition(Vec2(x, 0));
        return s;
    }
    // Atlas indices must match positions in the descendants list, and each
    // quad must belong to its sprite.
    void expectConsistent() {
        batch->draw(director->getRenderer(), Mat4::IDENTITY, 0); // refreshes dirty quads
        director->getRenderer()->clean();
        const auto& descendants = batch->getDescendants();
        // The sizes must agree before the loop indexes the quads by descendant. A failure here
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(static_cast<ssize_t>(descendants.size()), batch->getTextureAtlas()->getTotalQuads());
        for (size_t i = 0; i < descendants.size(); ++i) {
            EXPECT_EQ(descendants[i]->getAtlasIndex(), static_cast<ssize_t>(i));
            EXPECT_EQ(batch->getTextureAtlas()->peekQuads()[i].bl.position, descendants[i]->getQuad().bl.position)
                << "slot " << i;
        }
    }

    TempDir dir;
    TextureCache* cache = nullptr;
    Texture2D* texture = nullptr;
    SpriteBatchNode* batch = nullptr;
};

TEST_F(SpriteBatchTest, CapacityStartsAt29AndGrowsByAThird) {
    TextureAtlas* atlas = batch->getTextureAtlas();
    EXPECT_EQ(atlas->getCapacity(), 29);
    for (int i = 0; i < 29; ++i) batch->addChild(sprite(static_cast<float>(i)));
    EXPECT_EQ(atlas->getCapacity(), 29);
    // The 30th sprite is the first one that does not fit. The expected sizes follow (n + 1) * 4 /
    // 3 in whole numbers: 30 * 4 / 3 = 40, then 41 * 4 / 3 = 54.
    batch->addChild(sprite(29));
    EXPECT_EQ(atlas->getCapacity(), 40);
    // Adds eleven more for 41 in total, one past the capacity of 40. The quads written earlier
    // have to survive both moves, which the final consistency check covers.
    for (int i = 30; i < 41; ++i) batch->addChild(sprite(static_cast<float>(i)));
    EXPECT_EQ(atlas->getCapacity(), 54);
    EXPECT_EQ(atlas->getTotalQuads(), 41);
    expectConsistent();
}

TEST_F(SpriteBatchTest, NegativeZChildrenPrecedeTheirParent) {
    Sprite* parent = sprite(100);
    batch->addChild(parent);
    Sprite* behind = sprite(1);
    Sprite* front = sprite(2);
    parent->addChild(behind, -1);
    parent->addChild(front, 0);
    // Positions in the atlas are compared only after the sort. The expected order is `behind`,
    // `parent`, `front`: a child with z 0 counts as in front of its parent.
    batch->sortAllChildren();
    EXPECT_LT(behind->getAtlasIndex(), parent->getAtlasIndex());
    EXPECT_GT(front->getAtlasIndex(), parent->getAtlasIndex());
    expectConsistent();

    // All children behind: the parent comes last.
    Sprite* lone = sprite(200);
    batch->addChild(lone);
    Sprite* under1 = sprite(3);
    Sprite* under2 = sprite(4);
    lone->addChild(under1, -2);
    lone->addChild(under2, -1);
    batch->sortAllChildren();
    // With -2 and -1 below it and no child in front, `lone` takes the last slot of its group.
    EXPECT_LT(under1->getAtlasIndex(), under2->getAtlasIndex());
    EXPECT_LT(under2->getAtlasIndex(), lone->getAtlasIndex());
    expectConsistent();
}

TEST_F(SpriteBatchTest, ReorderingSiblingsSwapsTheirQuads) {
    Sprite* a = sprite(10);
    Sprite* b = sprite(20);
    batch->addChild(a, 0);
    batch->addChild(b, 0);
    batch->sortAllChildren();
    ASSERT_LT(a->getAtlasIndex(), b->getAtlasIndex());
    // `a` goes from 0 to 5 while `b` stays at 0, so the sort has to exchange their slots. The
    // quads must move along with the indices; their x values of 10 and 20 would expose a mismatch.
    batch->reorderChild(a, 5);
    batch->sortAllChildren();
    EXPECT_GT(a->getAtlasIndex(), b->getAtlasIndex());
    expectConsistent();
}

TEST_F(SpriteBatchTest, RemovingTheMiddleSpriteRenumbersTheRest) {
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        sprites.push_back(sprite(10.f * i));
        batch->addChild(sprites.back());
    }
    // Frees slot 2, so the sprites in slots 3 and 4 each move down by one and leave no gap in the
    // atlas.
    batch->removeChild(sprites[2], true);
    EXPECT_EQ(sprites[0]->getAtlasIndex(), 0);
    EXPECT_EQ(sprites[1]->getAtlasIndex(), 1);
    EXPECT_EQ(sprites[3]->getAtlasIndex(), 2);
    EXPECT_EQ(sprites[4]->getAtlasIndex(), 3);
    expectConsistent();

    batch->removeChild(nullptr, true); // ignored
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_TRUE(batch->getDescendants().empty());
}

TEST_F(SpriteBatchTest, SpriteChildrenOfBatchedSpritesJoinAndLeaveWithThem) {
    Sprite* parent = sprite(0);
    Sprite* child = sprite(5);
    // Joining a batch has to take in the children a sprite already has, as well as those added to
    // it later.
    parent->addChild(child); // before the parent joins
    batch->addChild(parent);
    EXPECT_EQ(child->getBatchNode(), batch);
    // Descendants include nested sprites, so the count is 2 although the batch has one direct
    // child.
    EXPECT_EQ(batch->getDescendants().size(), 2u);
    Sprite* late = sprite(7);
    parent->addChild(late); // after
    EXPECT_EQ(late->getBatchNode(), batch);
    EXPECT_EQ(batch->getDescendants().size(), 3u);
    batch->sortAllChildren();
    expectConsistent();

    parent->removeChild(late, true);
    EXPECT_EQ(late->getBatchNode(), nullptr);
    batch->removeChild(parent, true);
    // Removing the parent also detaches its child; a child that kept its batch node would go on
    // pointing at a slot that is no longer its own.
    EXPECT_EQ(child->getBatchNode(), nullptr);
    EXPECT_TRUE(batch->getDescendants().empty());
}

TEST_F(SpriteBatchTest, OnlySpritesCanJoin) {
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0);
    Sprite* s = sprite(0);
    batch->addChild(s);
    // A sprite inside a batch refuses plain nodes too, since what hangs below it must also fit
    // into the atlas.
    s->addChild(Node::create());
    EXPECT_EQ(s->getChildrenCount(), 0);
}

TEST_F(SpriteBatchTest, QuadInsertedForASpriteIsNotADescendant) {
    Sprite* s = sprite(30);
    // Writes a quad into slot 0 and links the sprite to the batch without making it a child or a
    // descendant.
    batch->insertQuadFromSprite(s, 0);
    EXPECT_EQ(s->getBatchNode(), batch);
    EXPECT_EQ(s->getAtlasIndex(), 0);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1);
    // updateTransform wrote the final quad: lower-left at position minus half the size.
    EXPECT_EQ(batch->getTextureAtlas()->peekQuads()[0].bl.position, Vec3(26, -4, 0));
    // Every corner takes the sprite's own z.
    s->setPositionZ(5);
    // Setting the z alone does not rewrite the quad; this call carries it into the atlas.
    s->updateTransform();
    const TexturedQuad& quad = batch->getTextureAtlas()->peekQuads()[0];
    for (const TexturedVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) EXPECT_FLOAT_EQ(v->position.z, 5);
    // The batch does not list this sprite, so the link is undone by hand.
    s->setBatchNode(nullptr);
}

TEST_F(SpriteBatchTest, EmptyBatchQueuesNothingAndBlendFollowsTheTexture) {
    Scene* scene = Scene::create();
    scene->addChild(batch);
    director->replaceScene(scene);
    frame(0);
    // The first frame makes the scene switch; this one is an ordinary frame with the empty batch
    // on stage.
    frame(1.f / 60);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);
    // A null atlas shows that the command was never filled in, so the batch stopped before
    // queueing.
    EXPECT_EQ(batch->getBatchCommand().getTextureAtlas(), nullptr);

    batch->setTag(7);
    EXPECT_EQ(batch->getDescription(), "<SpriteBatchNode | tag = 7>");
    EXPECT_EQ(batch->getBlendFunc(),
              texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(batch->getTexture(), texture);

    SpriteBatchNode* plain = SpriteBatchNode::create(dir.path() + "/colors.png");
    ASSERT_NE(plain, nullptr);
    // The same pointer as before: loading by path finds the texture already in the cache instead
    // of making another.
    EXPECT_EQ(plain->getTexture(), texture);
    EXPECT_EQ(SpriteBatchNode::create(dir.path() + "/missing.png"), nullptr);
    // Takes the batch off the stage while its texture and the cache still exist.
    replaceWithEmptyScene();
}

} // namespace
