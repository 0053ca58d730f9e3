// Zombie heads built from the generated sprite sheets: every row's images,
// anchor, scale and extras, helmets by armour type, the faces' timelines and
// the drawn pictures of every row and face.

#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/renderer/TextureCache.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Sprite sheet names without path or extension. SetUp turns each into a .plist path under the
// resources folder, so a head image that lives in a sheet not listed here would be missing from
// the frame cache in these tests.
const char* const kGroups[] = {"game_assets",
                               "zombie_assets_swamp",
                               "zombie_assets_beach",
                               "zombie_assets_snow",
                               "zombie_assets_city",
                               "zombie_assets_lagoon",
                               "zombie_assets_plutonium",
                               "zombie_items",
                               "boss_zombie_assets_swamp",
                               "boss_zombie_assets_beach",
                               "boss_zombie_assets_snow",
                               "boss_zombie_assets_city"};

// The values one head kind must come out with. The anchor is a fraction of the image, x and y are
// compared with headPosition, and scale must be found on the face sprites as well as in headScale.
struct Row {
    int kind;
    const char* normalHead;
    float anchorX, anchorY;
    float scale;
    float x, y;
    float peekHeight;
};

// The head rows as the artists laid them out.
const Row kRows[] = {
    {3, "zombie_small_head_a1.png", 6.f / 11, 19.f / 72, 1, 2, 15, 0},
    {4, "zombie_big_head_a1.png", 16.f / 35, 71.f / 156, 1, 8, 42, 2},
    {8, "zombie_dummy_head.png", 41.f / 84, 5.f / 21, 1, 0, 26, -2},
    {11, "zombie_1_head_a1.png", 21.f / 44, 11.f / 40, 0.8f, 2, 23, 2},
    {12, "zombie_1_head_a1.png", 21.f / 44, 11.f / 40, 0.9f, 4, 35, 4},
    {13, "zombie_1_head_a1.png", 21.f / 44, 11.f / 40, 1, 6, 44, 5},
    {14, "zombie_2_head_a1.png", 49.f / 100, 7.f / 25, 0.8f, -1, 18, 1},
    {15, "zombie_2_head_a1.png", 49.f / 100, 7.f / 25, 0.9f, -1, 30, 2},
    {16, "zombie_2_head_a1.png", 49.f / 100, 7.f / 25, 1, -1, 37, 2},
    {17, "zombie_3_head_a1.png", 61.f / 120, 21.f / 124, 0.8f, 1, 15, 2},
    {18, "zombie_3_head_a1.png", 61.f / 120, 21.f / 124, 0.9f, 1, 23, 2},
    {19, "zombie_3_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 29, 2},
    {20, "zombie_4_head_a1.png", 6.f / 11, 19.f / 72, 1, 2, 18, 0},
    {21, "zombie_5_head_a1.png", 16.f / 35, 71.f / 156, 1, 8, 42, 2},
    {22, "zombie_6_head_a1.png", 1.f / 2, 11.f / 46, 1, 0, 30, 4},
    {23, "zombie_7_head_a1.png", 17.f / 32, 11.f / 58, 1, -1, 27, 4},
    {24, "zombie_8_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {25, "zombie_9_head_a1.png", 6.f / 11, 19.f / 72, 1, 6, 18, 3},
    {26, "zombie_10_head_a1.png", 33.f / 70, 21.f / 52, 1, 8, 42, 0},
    {27, "zombie_11_head_a1.png", 1.f / 2, 11.f / 46, 1, 0, 30, 4},
    {28, "zombie_12_head_a1.png", 17.f / 32, 11.f / 58, 1, -1, 27, 4},
    {29, "zombie_13_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {30, "zombie_14_head_a1.png", 6.f / 11, 19.f / 72, 1, 6, 14, -1},
    {31, "zombie_15_head_a1.png", 33.f / 70, 21.f / 52, 1, 0, 42, 0},
    {32, "zombie_16_head_a1.png", 1.f / 2, 11.f / 46, 1, 0, 30, 4},
    {33, "zombie_17_head_a1.png", 17.f / 32, 11.f / 58, 1, 1, 27, 4},
    {34, "zombie_18_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {35, "zombie_19_head_a1.png", 6.f / 11, 19.f / 72, 1, 0, 18, 3},
    {36, "zombie_20_head_a1.png", 33.f / 70, 21.f / 52, 1, 0, 45, 0},
    {37, "zombie_21_head_a1.png", 1.f / 2, 11.f / 46, 1, 0, 30, 4},
    {38, "zombie_22_head_a1.png", 17.f / 32, 11.f / 58, 1, 1, 27, 4},
    {39, "zombie_23_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {40, "zombie_24_head_a1.png", 6.f / 11, 19.f / 72, 1, 4, 27, 3},
    {41, "zombie_25_head_a1.png", 33.f / 70, 21.f / 52, 1, 0, 45, 8},
    {42, "boss_1_head_a1.png", 21.f / 44, 11.f / 40, 0.9f, 4, 35, 4},
    {43, "boss_2_head_a1.png", 49.f / 100, 7.f / 25, 0.9f, -1, 30, 2},
    {44, "boss_3_head_a1.png", 61.f / 120, 21.f / 124, 0.9f, 1, 23, 2},
    {45, "boss_4_head_a1.png", 6.f / 11, 19.f / 72, 1, 2, 18, 0},
    {46, "boss_5_head_a1.png", 16.f / 35, 71.f / 156, 1, 8, 42, 2},
    {47, "boss_6_head_a1.png", 1.f / 2, 11.f / 46, 1, 0, 30, 4},
    {48, "boss_7_head_a1.png", 17.f / 32, 11.f / 58, 1, -1, 27, 4},
    {49, "boss_8_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {50, "boss_9_head_a1.png", 6.f / 11, 19.f / 72, 1, 6, 18, 3},
    {51, "boss_10_head_a1.png", 33.f / 70, 21.f / 52, 1, 8, 42, 0},
    {52, "boss_11_head_a1.png", 1.f / 2, 11.f / 46, 1, 0, 30, 4},
    {53, "boss_12_head_a1.png", 17.f / 32, 11.f / 58, 1, -1, 27, 4},
    {54, "boss_13_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {55, "boss_14_head_a1.png", 6.f / 11, 19.f / 72, 1, 6, 14, -1},
    {56, "boss_15_head_a1.png", 33.f / 70, 21.f / 52, 1, 0, 42, 0},
    {57, "boss_16_head_a1.png", 1.f / 2, 11.f / 46, 1, 0, 30, 4},
    {58, "boss_17_head_a1.png", 17.f / 32, 11.f / 58, 1, 1, 27, 4},
    {59, "boss_18_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {60, "boss_19_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
    {61, "boss_20_head_a1.png", 33.f / 70, 21.f / 52, 1, 0, 45, 0},
    {66, "zombie_p1_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 32, 2},
    {67, "zombie_p2_head_a1.png", 61.f / 120, 21.f / 124, 1, 0, 30, 2},
    {68, "zombie_p3_head_a1.png", 61.f / 120, 21.f / 124, 1, -3, 25, -7},
    {69, "zombie_p4_head_a1.png", 61.f / 120, 21.f / 124, 1, 0, 21, -2},
    {70, "zombie_p5_head_a1.png", 61.f / 120, 21.f / 124, 1, 4, 14, -2},
    {71, "boss_11_split_1_head_a1.png", 21.f / 44, 11.f / 40, 1, 0, 30, 4},
    {72, "boss_20_split_head_a1.png", 61.f / 120, 21.f / 124, 1, -1, 28, 4},
};

// Gives the expected row of a kind. Kinds without a row of their own (0 to 2, 5 to 7, 9, 10 and 62
// to 65) share the row of kind 8, the dummy head.
const Row& rowOf(int kind) {
    for (const Row& r : kRows)
        if (r.kind == kind) return r;
    // The fallback calls itself once more, for example rowOf(5) becomes rowOf(8), which the loop
    // finds. The row for kind 8 must therefore stay in kRows, or this call would never end.
    return rowOf(8);
}

gx::SpriteFrame* frameNamed(const std::string& name) {
    return gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Compares frame pointers, not names or pixels: both the sprite and this lookup must refer to the
// same frame object in the shared cache. A null sprite counts as not showing the frame, so a
// missing sprite fails an EXPECT_TRUE instead of crashing.
bool shows(const std::shared_ptr<gx::Sprite>& sprite, const std::string& name) {
    return sprite && sprite->getSpriteFrame() == frameNamed(name);
}

class ZombieHeadTest : public PixelTest {
protected:
    // Loads the sheets named in kGroups into the shared frame cache and puts an empty scene on
    // screen. The report capture starts last, so it holds what the test body causes and not what
    // loading the sheets may have reported.
    void SetUp() override {
        PixelTest::SetUp();
        // The tests read the generated art from the folder named by this environment variable and
        // cannot run without it.
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        for (const char* group : kGroups)
            gx::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                std::string(resources) + "/resources-hd/batchnodes/" + group + ".plist");
        // One well-known frame stands for a successful load, so a wrong folder stops the test here
        // rather than in a long run of failed image checks.
        ASSERT_NE(frameNamed("zombie_1_head_a1.png"), nullptr);
        scene = gx::Scene::create();
        showScene(scene);
        _capture = std::make_unique<ResourceReportCapture>();
    }
    void TearDown() override {
        // No head may ask for a frame the sheets lack.
        EXPECT_TRUE(_capture->lines().empty()) << (_capture->lines().empty() ? "" : _capture->lines().front());
        // The captured lines are read before the capture goes. After that the references are
        // dropped from the outside in: heads, scene, frame cache, pooled objects, and last the
        // textures, so that the next test starts with empty caches.
        _capture.reset();
        heads.clear();
        replaceWithEmptyScene();
        gx::SpriteFrameCache::destroyInstance();
        drainPool();
        director->getTextureCache()->removeAllTextures();
        PixelTest::TearDown();
    }

    // Makes a head without traits, places it at a fixed spot and adds it to the scene. The fixture
    // keeps a shared reference until TearDown, which is why tests may write head(12)->hatSprite
    // without holding the head, and why a head taken out of the scene still exists.
    std::shared_ptr<ZombieHead> head(int kind, int armor = 0, bool peeking = false) {
        auto made = ZombieHead::create(ZombieInfoForGameplay::createWithTraits(kind, 0, 0, armor), peeking);
        // An EXPECT and not an ASSERT, since the fatal form returns without a value and cannot be
        // used in a function that returns one. The null check below therefore has to stand on its
        // own.
        EXPECT_NE(made, nullptr);
        if (made) {
            made->setPosition(gx::Vec2(240, 120));
            scene->addChild(made.get());
            heads.push_back(made);
        }
        return made;
    }

    // The face sprites that are visible now.
    static std::vector<std::shared_ptr<gx::Sprite>> visibleFaces(const ZombieHead& h) {
        std::vector<std::shared_ptr<gx::Sprite>> out;
        // Members that are null are passed over, because some kinds have no laughing frames.
        for (const auto& s : {h.headSprite, h.scaredHeadSprite, h.hurtHeadSprite, h.warLikeHeadSprite, h.laughingFrame1,
                              h.laughingFrame2, h.stunnedFrame1, h.stunnedFrame2, h.eatingFrame1, h.eatingFrame2,
                              h.eatingFrame3, h.dazedHeadSprite, h.flashFrame1, h.flashFrame2, h.flashFrame3})
            if (s && s->isVisible()) {
                // Two members may hold the same sprite. It is counted once, or onlyVisible would
                // take one shown sprite for two.
                bool seen = false;
                for (const auto& o : out) seen = seen || o == s;
                if (!seen) out.push_back(s);
            }
        return out;
    }
    // Null means that no face is visible or that several are, so comparing the result with an
    // expected sprite also proves that the others are hidden. The expected sprite must not be null
    // itself, or a head showing nothing would match it.
    static std::shared_ptr<gx::Sprite> onlyVisible(const ZombieHead& h) {
        auto v = visibleFaces(h);
        return v.size() == 1 ? v.front() : nullptr;
    }

    // Frames of 1/60 s; an action's first frame only starts its clock.
    void advance(float seconds) {
        // Rounds to whole frames: 0.15 s is 9 frames and 0.65 s is 39. As the first frame only
        // starts the clock, an action begun just before advance(0.15f) has run for 8 frames, about
        // 0.133 s. The times in the tests are chosen to keep clear of the moments of change by
        // more than that.
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) tick(1.0f / 60);
    }

    gx::Scene* scene = nullptr;
    // Shared ownership of what head() made, emptied in TearDown before the scene and the caches
    // go.
    std::vector<std::shared_ptr<ZombieHead>> heads;

private:
    std::unique_ptr<ResourceReportCapture> _capture;
};

// Walks the whole range of kinds, including those without a row. They must keep their own number
// in kind while taking position, scale, anchor and image from the dummy's row.
TEST_F(ZombieHeadTest, EveryKindTakesItsRow) {
    for (int kind = 0; kind <= 72; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const Row& row = rowOf(kind);
        auto h = head(kind);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->kind, kind);
        EXPECT_EQ(h->getAnchorPoint(), gx::Vec2(0, 0));
        EXPECT_EQ(h->headPosition, gx::Vec2(row.x, row.y));
        EXPECT_EQ(h->peekHeight, row.peekHeight);
        EXPECT_EQ(h->headScale, row.scale);
        EXPECT_EQ(h->peekOffset, gx::Vec2(0, -10));
        EXPECT_FLOAT_EQ(h->frameDelay, 0.1f);
        // Both start at -1, which is no face, so the first makeFace or showHeadForFace is never
        // mistaken for a repeat.
        EXPECT_EQ(h->face, -1);
        EXPECT_EQ(h->headFace, -1);
        EXPECT_TRUE(shows(h->headSprite, row.normalHead));
        const gx::Vec2 anchor = h->headSprite->getAnchorPoint();
        EXPECT_FLOAT_EQ(anchor.x, row.anchorX);
        EXPECT_FLOAT_EQ(anchor.y, row.anchorY);
        // The images are sized so that the anchor falls on a whole pixel.
        const gx::Size size = h->headSprite->getContentSize();
        // With an anchor x of 21/44, an image 44 pixels wide puts the anchor at 21 and one 88 wide
        // at 42. A width of 45 would give about 21.48 and fail. The small tolerance covers float
        // rounding.
        EXPECT_NEAR(anchor.x * size.width, std::round(anchor.x * size.width), 1e-3);
        EXPECT_NEAR(anchor.y * size.height, std::round(anchor.y * size.height), 1e-3);
        EXPECT_TRUE(visibleFaces(*h).empty()) << "every face waits for the first head switch";
        // The faces replace each other in place, so they need the same anchor and scale as the
        // normal head; otherwise the head would jump when its face changes. The laughing frames
        // are left out here because some kinds have none.
        for (const auto& s : {h->scaredHeadSprite, h->hurtHeadSprite, h->warLikeHeadSprite, h->dazedHeadSprite,
                              h->eatingFrame1, h->eatingFrame3, h->flashFrame2, h->stunnedFrame2}) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->getParent(), h.get());
            EXPECT_EQ(s->getAnchorPoint(), anchor);
            EXPECT_EQ(s->getScale(), row.scale);
        }
    }
}

// Checks which image each face sprite gets, for kinds picked to cover the differences: the third
// eating frame is c3 for kind 12 but c2 for kind 20, kinds 3 and 4 flash and stun on a1, and kind
// 5 has no row and must match kind 8.
TEST_F(ZombieHeadTest, FaceImagesBySuffixWithTheExceptions) {
    const struct {
        int kind;
        // Null in laugh1 means that the kind has no laughing frames, and then both members must be
        // null.
        const char *war, *dazed, *eat3, *flash2, *laugh1, *laugh2, *stunned1;
    } rows[] = {
        {12, "zombie_1_head_a2.png", "zombie_1_head_e1.png", "zombie_1_head_c3.png", "zombie_1_head_a2.png",
         "zombie_1_head_b1.png", "zombie_1_head_a2.png", "zombie_1_head_f1.png"},
        {20, "zombie_4_head_a2.png", "zombie_4_head_e1.png", "zombie_4_head_c2.png", "zombie_4_head_a2.png",
         "zombie_4_head_b1.png", "zombie_4_head_a2.png", "zombie_4_head_f1.png"},
        {3, "zombie_small_head_a2.png", "zombie_small_head_e1.png", "zombie_small_head_c2.png",
         "zombie_small_head_a1.png", "zombie_small_head_c1.png", "zombie_small_head_c2.png",
         "zombie_small_head_a1.png"},
        {4, "zombie_big_head_a2.png", "zombie_big_head_e1.png", "zombie_big_head_c3.png", "zombie_big_head_a1.png",
         nullptr, nullptr, "zombie_big_head_a1.png"},
        {8, "zombie_dummy_head.png", "zombie_dummy_head.png", "zombie_dummy_head.png", "zombie_dummy_head.png", nullptr,
         nullptr, "zombie_dummy_head.png"},
        {5, "zombie_dummy_head.png", "zombie_dummy_head.png", "zombie_dummy_head.png", "zombie_dummy_head.png", nullptr,
         nullptr, "zombie_dummy_head.png"},
        {61, "boss_20_head_a2.png", "boss_20_head_e1.png", "boss_20_head_c2.png", "boss_20_head_a2.png",
         "boss_20_head_b1.png", "boss_20_head_a2.png", "boss_20_head_f1.png"},
        {60, "boss_19_head_a2.png", "boss_19_head_e1.png", "boss_19_head_c3.png", "boss_19_head_a2.png",
         "boss_19_head_b1.png", "boss_19_head_a2.png", "boss_19_head_f1.png"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind));
        auto h = head(r.kind);
        EXPECT_TRUE(shows(h->warLikeHeadSprite, r.war));
        EXPECT_TRUE(shows(h->dazedHeadSprite, r.dazed));
        EXPECT_TRUE(shows(h->eatingFrame3, r.eat3));
        EXPECT_TRUE(shows(h->flashFrame2, r.flash2));
        EXPECT_TRUE(shows(h->stunnedFrame1, r.stunned1));
        if (r.laugh1) {
            EXPECT_TRUE(shows(h->laughingFrame1, r.laugh1));
            EXPECT_TRUE(shows(h->laughingFrame2, r.laugh2));
        } else {
            EXPECT_EQ(h->laughingFrame1, nullptr);
            EXPECT_EQ(h->laughingFrame2, nullptr);
        }
    }
    // Scared and hurt take d1 and d2 in a drawn order, except kinds 32 and 57.
    std::srand(3);
    int scaredD1 = 0;
    // Whichever of d1 and d2 the scared head took, the hurt head must have the other one. With an
    // even chance, 60 heads give about 30 with d1.
    for (int i = 0; i < 60; ++i) {
        auto h = head(20);
        scaredD1 += shows(h->scaredHeadSprite, "zombie_4_head_d1.png");
        EXPECT_TRUE(shows(h->hurtHeadSprite, shows(h->scaredHeadSprite, "zombie_4_head_d1.png")
                                                 ? "zombie_4_head_d2.png"
                                                 : "zombie_4_head_d1.png"));
        h->removeFromParent();
    }
    // The bounds accept 16 to 44, nearly four standard deviations to either side of 30. They are
    // there to catch a draw that is stuck or strongly one-sided, not to measure its fairness.
    EXPECT_GT(scaredD1, 15);
    EXPECT_LT(scaredD1, 45);
    for (int kind : {32, 57}) {
        // Ten heads of each kind, because a single one would pass half the time even if the order
        // were drawn. Ten right by chance is 1 in 1024.
        for (int i = 0; i < 10; ++i) {
            auto h = head(kind);
            EXPECT_TRUE(shows(h->scaredHeadSprite, kind == 32 ? "zombie_16_head_d1.png" : "boss_16_head_d1.png"));
            EXPECT_TRUE(shows(h->hurtHeadSprite, kind == 32 ? "zombie_16_head_d2.png" : "boss_16_head_d2.png"));
        }
    }
}

// A plain child of the head showing the frame, if any.
std::shared_ptr<gx::Sprite> childShowing(ZombieHead& h, const std::string& frame) {
    for (gx::Node* child : h.getChildren()) {
        auto* sprite = dynamic_cast<gx::Sprite*>(child);
        if (sprite && sprite->getSpriteFrame() == frameNamed(frame)) {
            // The child list holds plain pointers, so a reference is taken here and given back by
            // the deleter. The sprite then outlives its head if need be. This shared_ptr has its
            // own count, yet comparing it with one of the head's members still works, since ==
            // compares the addresses.
            sprite->retain();
            return std::shared_ptr<gx::Sprite>(sprite, [](gx::Sprite* s) { s->release(); });
        }
    }
    return nullptr;
}

// Each row pairs a kind with an armour type that gives it a helmet in hatSprite. Image, place,
// scale and tilt belong to the pair: kind 23 wears armour 2 at height 31 and armour 3 at 28.
TEST_F(ZombieHeadTest, HelmetsByArmourType) {
    const struct {
        int kind, armor;
        const char* image;
        // Position, scale and rotation of the helmet within the head. The scale is the helmet's
        // own and need not follow the head's: kind 27 has a head scale of 1 but wears its helmet
        // at 0.75.
        float x, y, scale, rotation;
        const char* removedExtra; // not made under the helmet
    } rows[] = {
        {12, 2, "zombie_armor_2_helmet.png", 0, 22, 0.9f, 0, nullptr},
        {11, 1, "zombie_armor_1_helmet.png", 0, 19, 0.8f, 0, nullptr},
        {15, 3, "zombie_armor_3_helmet.png", 0, 29, 0.9f, -7, nullptr},
        {18, 4, "zombie_armor_4_helmet.png", 3, 29, 0.9f, 0, "zombie_3_headgear.png"},
        {23, 2, "zombie_armor_2_helmet.png", -1, 31, 1, 0, nullptr},
        {23, 3, "zombie_armor_3_helmet.png", -1, 28, 1, 0, nullptr},
        {27, 5, "zombie_armor_5_helmet.png", 0, 18, 0.75f, 0, "zombie_11_hat.png"},
        {29, 6, "zombie_armor_6_helmet.png", 0, 31, 0.92f, 0, nullptr},
        {32, 8, "zombie_armor_8_helmet.png", 1, 22, 0.85f, 0, "zombie_16_hat.png"},
        {33, 7, "zombie_armor_7_helmet.png", -1, 28, 1, 0, "zombie_17_hat.png"},
        {34, 8, "zombie_armor_8_helmet.png", -1, 31, 0.97f, 0, "zombie_18_hat.png"},
        {59, 7, "zombie_armor_7_helmet.png", -1, 29, 0.9f, 0, "boss_18_hat.png"},
        {72, 8, "zombie_armor_8_helmet.png", -1, 31, 0.97f, 0, "boss_20_split_hat.png"},
        {37, 10, "zombie_armor_10_helmet.png", 1, 24, 1.05f, 0, nullptr},
        {38, 9, "zombie_armor_9_helmet.png", 1, 24, 0.9f, 0, nullptr},
        {39, 9, "zombie_armor_9_helmet.png", 0, 29, 0.9f, 0, nullptr},
        {42, 3, "boss_armor_3_helmet.png", 0, 44, 0.9f, 0, nullptr},
        {43, 1, "zombie_armor_1_helmet.png", 0, 58, 0.9f, -7, nullptr},
        {44, 4, "boss_armor_4_helmet.png", 6, 58, 0.9f, 0, "boss_3_headgear.png"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind) + " armour " + std::to_string(r.armor));
        auto h = head(r.kind, r.armor);
        ASSERT_NE(h->hatSprite, nullptr);
        EXPECT_TRUE(shows(h->hatSprite, r.image));
        EXPECT_EQ(h->hatSprite->getPosition(), gx::Vec2(r.x, r.y));
        EXPECT_FLOAT_EQ(h->hatSprite->getScale(), r.scale);
        EXPECT_FLOAT_EQ(h->hatSprite->getRotation(), r.rotation);
        EXPECT_EQ(h->hatSprite->getLocalZOrder(), 1);
        if (r.removedExtra) {
            EXPECT_EQ(childShowing(*h, r.removedExtra), nullptr);
            // A second head of the same kind without armour must have the extra. This shows that
            // the helmet is what removed it, and that the check above did not pass merely because
            // the kind never had such a piece.
            auto bare = head(r.kind, 0);
            EXPECT_NE(childShowing(*bare, r.removedExtra), nullptr) << "made without a helmet";
        }
    }
    // Pairs without a helmet.
    for (const auto& pair : {std::make_pair(12, 5), std::make_pair(27, 2), std::make_pair(20, 1),
                             std::make_pair(41, 11), std::make_pair(12, 0), std::make_pair(37, 8)})
        EXPECT_EQ(head(pair.first, pair.second)->hatSprite, nullptr) << pair.first << "/" << pair.second;
}

TEST_F(ZombieHeadTest, ExtrasHairHatsAndPeekingPieces) {
    // The snow helmet turns into the plain one at the first hit-point change.
    auto snow = head(27, 5);
    EXPECT_EQ(snow->pendingHatFrame, "zombie_armor_1_helmet.png");
    snow->applyPendingHatFrame();
    EXPECT_TRUE(shows(snow->hatSprite, "zombie_armor_1_helmet.png"));
    EXPECT_TRUE(snow->pendingHatFrame.empty());
    auto bareSnow = head(27, 0);
    EXPECT_TRUE(bareSnow->pendingHatFrame.empty());

    // Hair is hidden under a helmet when the kind asks for it, and pops up.
    auto hidden = head(24, 1);
    ASSERT_NE(hidden->hairSprite, nullptr);
    EXPECT_FALSE(hidden->hairSprite->isVisible());
    hidden->popUpHair();
    EXPECT_TRUE(hidden->hairSprite->isVisible());
    EXPECT_FLOAT_EQ(hidden->hairSprite->getScaleY(), 0.3f);
    // The hair starts at 0.3 of its height and must have reached full height after 18 frames.
    advance(0.3f);
    EXPECT_FLOAT_EQ(hidden->hairSprite->getScaleY(), 1.0f);
    auto kept = head(23, 2);
    EXPECT_TRUE(kept->hairSprite->isVisible());
    EXPECT_TRUE(shows(kept->hairSprite, "zombie_7_hair.png"));
    EXPECT_EQ(head(12)->hairSprite, nullptr);

    // Own hats and backgrounds. Where a hat sits on its head is drawn and
    // measured in HatsRestOnTheHeadAboveTheEyes; here a hat only has to stand
    // above the head's anchor (the neck), in front of the head or, for the
    // dummy's, behind it.
    const struct {
        int kind;
        const char* frame;
        int z;
        float x, y; // y < 0: a hat, somewhere above the neck
        // Tells whether the piece is held in hatSprite, not whether it looks like a hat. The hats
        // of kinds 52 and 71 are plain children, so they are false here although y is given as -1.
        bool isHat;
    } extras[] = {
        {8, "zombie_dummy_hat.png", -10, -4, -1, true},    {5, "zombie_dummy_hat.png", -10, -4, -1, true},
        {36, "zombie_20_hat_0.png", 1, 1, -1, true},       {61, "boss_20_hat_0.png", 1, 2, -1, true},
        {19, "zombie_3_headgear.png", -10, 0, 36, false},  {34, "zombie_18_head_bg.png", 0, 0, 0, false},
        {52, "boss_11_hat.png", 1, -10, -1, false},        {66, "zombie_p1_straw.png", -1, 22, 10, false},
        {71, "boss_11_split_1_hat.png", 1, -4, -1, false},
    };
    for (const auto& e : extras) {
        SCOPED_TRACE(e.frame);
        auto h = head(e.kind);
        auto sprite = childShowing(*h, e.frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getLocalZOrder(), e.z);
        EXPECT_EQ(sprite->getPositionX(), e.x);
        // For a hat anchored at its centre and drawn unscaled, y above half the height puts its
        // lower edge above the head's origin: a hat 40 high needs y over 20. The exact height is
        // left open so that the art can be adjusted.
        if (e.y < 0)
            EXPECT_GT(sprite->getPositionY(), sprite->getContentSize().height / 2) << "the whole hat above the neck";
        else
            EXPECT_EQ(sprite->getPositionY(), e.y);
        EXPECT_EQ(sprite == h->hatSprite, e.isHat);
    }
    EXPECT_FLOAT_EQ(childShowing(*head(66), "zombie_p1_straw.png")->getRotation(), -20);

    // The spawn hole's view adds the suit torso; a zombie's head does not.
    auto peeking = head(41, 0, true);
    auto torso = childShowing(*peeking, "zombie_25_suit_torso.png");
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(torso->getPosition(), gx::Vec2(0, -90));
    EXPECT_FLOAT_EQ(torso->getAnchorPoint().y, 39.f / 116);
    EXPECT_EQ(childShowing(*head(41), "zombie_25_suit_torso.png"), nullptr);
    auto plutonium = childShowing(*head(70, 0, true), "zombie_p5_peaking_head.png");
    ASSERT_NE(plutonium, nullptr);
    EXPECT_EQ(plutonium->getPosition(), gx::Vec2(0, 1));
}

// Counts what the action manager runs on this very node. The sprite must not be null, as it is
// used without a check.
size_t runningActions(const std::shared_ptr<gx::Sprite>& node) {
    return node->getActionManager()->getNumberOfRunningActionsInTarget(node.get());
}

// Kind 36 is used because its own hat has several frames. Stopping must leave nothing of the spin
// behind: no action, the first frame and a scale of 1, at whatever point it was cut off.
TEST_F(ZombieHeadTest, PropellerSpinsOnceAndStops) {
    auto h = head(36);
    h->startPropeller();
    h->startPropeller();
    // One start runs two actions, so a second start that did not clear the first would leave four.
    EXPECT_EQ(runningActions(h->hatSprite), 2u) << "restarted, not stacked";
    advance(0.15f);
    EXPECT_TRUE(shows(h->hatSprite, "zombie_20_hat_2.png"));
    h->stopPropeller();
    EXPECT_EQ(runningActions(h->hatSprite), 0u);
    EXPECT_TRUE(shows(h->hatSprite, "zombie_20_hat_0.png"));
    EXPECT_EQ(h->hatSprite->getScale(), 1.0f);
    // Other kinds, and heads without a hat, have no propeller.
    auto plain = head(27, 5);
    plain->startPropeller();
    EXPECT_EQ(runningActions(plain->hatSprite), 0u);
    // With a null hatSprite the call has to return without touching it. There is nothing to
    // compare; the test passes if it gets through.
    head(12)->startPropeller();
}

// Follows two separate states. showHeadForFace sets the head that rests on screen, and makeFace
// plays a face over it for a time and then gives way to the resting head. The steps build on each
// other, as each one starts from the head and face that the last one left.
TEST_F(ZombieHeadTest, FaceTimelines) {
    auto h = head(12);
    h->showHeadForFace(FACE_NORMAL);
    EXPECT_EQ(onlyVisible(*h), h->headSprite);

    // A face twice in a row changes nothing; the head returns after 1 s.
    h->makeFace(FACE_SCARED);
    EXPECT_TRUE(h->facePlaying);
    advance(0.5f);
    h->makeFace(FACE_SCARED);
    EXPECT_EQ(onlyVisible(*h), h->scaredHeadSprite);
    // The two advances come to 66 frames, about 1.08 s on the clock. Had the second makeFace
    // restarted the face, it would run until about 1.5 s and still be playing here.
    advance(0.6f);
    EXPECT_FALSE(h->facePlaying);
    EXPECT_EQ(h->face, FACE_NORMAL);
    EXPECT_EQ(onlyVisible(*h), h->headSprite);
    h->makeFace(FACE_NORMAL);
    EXPECT_FALSE(h->facePlaying) << "FACE_NORMAL is already the face";

    // A head switch during a face shows when the face ends.
    h->makeFace(FACE_HURT);
    h->showHeadForFace(FACE_DAZED);
    EXPECT_EQ(onlyVisible(*h), h->hurtHeadSprite);
    // The face must still show after about 0.63 s and be over after about 0.73 s. The dazed head
    // set in the meantime appears then, in place of the normal one that was resting when the face
    // began.
    advance(0.65f);
    EXPECT_EQ(onlyVisible(*h), h->hurtHeadSprite);
    advance(0.1f);
    EXPECT_EQ(onlyVisible(*h), h->dazedHeadSprite);

    // A laugh steps laughing 2, 1, 2, ... every 0.3 s; eating cuts it short.
    h->showHeadForFace(FACE_NORMAL);
    h->makeFace(FACE_LAUGHING);
    const std::shared_ptr<gx::Sprite> laugh[] = {h->laughingFrame2, h->laughingFrame1, h->laughingFrame2,
                                                 h->laughingFrame1};
    // Moves to the middle of a step, so that the checks fall at about 0.13, 0.43, 0.73 and 1.03 s,
    // well away from the changes at 0.3, 0.6 and 0.9 s.
    advance(0.15f);
    for (const auto& expected : laugh) {
        EXPECT_EQ(onlyVisible(*h), expected);
        advance(0.3f);
    }
    // The laugh is still running here. Its remaining steps must be cancelled, or they would show a
    // laughing frame over the eating ones checked below.
    h->makeFace(FACE_EATING);
    EXPECT_EQ(onlyVisible(*h), h->eatingFrame1) << "the laugh's frames stop at once";
    advance(0.2f);
    EXPECT_EQ(onlyVisible(*h), h->eatingFrame2);
    advance(0.15f);
    EXPECT_EQ(onlyVisible(*h), h->eatingFrame3);
    advance(0.4f);
    EXPECT_EQ(onlyVisible(*h), h->headSprite);
    EXPECT_FALSE(h->facePlaying);

    // Talking ends on the normal head.
    h->makeFace(FACE_TALKING);
    EXPECT_EQ(onlyVisible(*h), h->headSprite);
    advance(0.35f);
    EXPECT_EQ(onlyVisible(*h), h->eatingFrame2);
    advance(0.7f);
    EXPECT_EQ(onlyVisible(*h), h->headSprite);

    // Stunned after a switch to the stunned head: both end at 6 s on frame 1.
    h->showHeadForFace(FACE_STUNNED);
    EXPECT_EQ(onlyVisible(*h), h->stunnedFrame1);
    // The stunned head being at rest does not make this a repeat, because the resting head and the
    // played face are remembered apart. The visible frame changes to the second one at once.
    h->makeFace(FACE_STUNNED);
    EXPECT_EQ(onlyVisible(*h), h->stunnedFrame2);
    advance(6.1f);
    EXPECT_EQ(onlyVisible(*h), h->stunnedFrame1);
    EXPECT_FALSE(h->stunnedFrame2->isVisible());
    EXPECT_FALSE(h->facePlaying);

    // A value without a face leaves the head as it is.
    h->makeFace(FACE_BLANK);
    EXPECT_FALSE(h->facePlaying);
    EXPECT_EQ(onlyVisible(*h), h->stunnedFrame1);
    // The value is stored in headFace even though it has no sprite, and the visible sprite stays.
    // headFace alone therefore does not tell what is on screen.
    h->showHeadForFace(FACE_HEAD_D3);
    EXPECT_EQ(h->headFace, FACE_HEAD_D3);
    EXPECT_EQ(onlyVisible(*h), h->stunnedFrame1);
}

// Kinds 4 and 8 have no laughing sprites, and kind 1 falls back to the dummy. Laughing must not
// leave such a head blank: one face stays visible throughout, and the resting head is back once
// the laugh is over, here after about 2.58 s.
TEST_F(ZombieHeadTest, HeadsWithoutLaughingFramesStillLaugh) {
    for (int kind : {4, 8, 1}) {
        auto h = head(kind);
        h->showHeadForFace(FACE_WAR_LIKE);
        h->makeFace(FACE_LAUGHING);
        EXPECT_EQ(visibleFaces(*h).size(), 1u);
        advance(2.6f);
        EXPECT_EQ(onlyVisible(*h), h->warLikeHeadSprite);
    }
    // A face before the first head switch ends with nothing shown.
    auto fresh = head(12);
    fresh->makeFace(FACE_WAR_LIKE);
    advance(1.1f);
    EXPECT_TRUE(visibleFaces(*fresh).empty());
}

// The pixel drawn at a point left of a sprite's centre (inside the face,
// clear of its features).
std::array<int, 3> pixelAtCentre(gx::Sprite* sprite) {
    const gx::Size size = sprite->getContentSize();
    const gx::Vec2 world = sprite->convertToWorldSpace(gx::Vec2(size.width * 0.2f, size.height / 2));
    return screenRGB(static_cast<int>(world.x), static_cast<int>(world.y));
}

// The frame of a sprite drawn alone where the sprite stands.
gx::Sprite* drawnAlone(gx::Scene* scene, const gx::Sprite& like) {
    gx::Sprite* alone = gx::Sprite::createWithSpriteFrame(like.getSpriteFrame());
    alone->setAnchorPoint(like.getAnchorPoint());
    alone->setScale(like.getScale());
    alone->setPosition(like.getParent()->convertToWorldSpace(like.getPosition()));
    scene->addChild(alone);
    return alone;
}

// Compares one pixel of the face as the head shows it with the same frame drawn by itself. This
// catches a sprite that is flagged visible but drawn at the wrong place or size, which the checks
// of members cannot see.
TEST_F(ZombieHeadTest, EveryRowDrawsEveryFace) {
    struct Face {
        int face;
        bool isSwitch;
        // Chosen to land inside the wanted step. A laugh after 0.4 s has run about 0.38 s, which
        // is in its second step and so on laughingFrame1.
        float after; // seconds into the face
        // A pointer to member, so that one table serves the heads of all rows; (*h).*(f.sprite)
        // reads the member from the head at hand.
        std::shared_ptr<gx::Sprite> ZombieHead::*sprite;
    };
    const Face faces[] = {
        {FACE_NORMAL, true, 0, &ZombieHead::headSprite},
        {FACE_SCARED, true, 0, &ZombieHead::scaredHeadSprite},
        {FACE_WAR_LIKE, true, 0, &ZombieHead::warLikeHeadSprite},
        {FACE_HURT, true, 0, &ZombieHead::hurtHeadSprite},
        {FACE_DAZED, true, 0, &ZombieHead::dazedHeadSprite},
        {FACE_STUNNED, true, 0, &ZombieHead::stunnedFrame1},
        {FACE_STUNNED, false, 0, &ZombieHead::stunnedFrame2},
        {FACE_LAUGHING, false, 0, &ZombieHead::laughingFrame2},
        {FACE_LAUGHING, false, 0.4f, &ZombieHead::laughingFrame1},
        {FACE_EATING, false, 0, &ZombieHead::eatingFrame1},
        {FACE_EATING, false, 0.2f, &ZombieHead::eatingFrame2},
        {FACE_EATING, false, 0.4f, &ZombieHead::eatingFrame3},
        {FACE_WAR_LIKE_FLASH, false, 0, &ZombieHead::flashFrame1},
        {FACE_WAR_LIKE_FLASH, false, 0.15f, &ZombieHead::flashFrame2},
        {FACE_WAR_LIKE_FLASH, false, 0.25f, &ZombieHead::flashFrame3},
    };
    for (const Row& row : kRows) {
        auto h = head(row.kind);
        h->setPosition(gx::Vec2(240, 100));
        // Hair, hats and backgrounds off: only the face is compared.
        const auto faceSprites = [&] {
            std::vector<gx::Node*> out;
            for (const Face& f : faces)
                if (((*h).*(f.sprite))) out.push_back(((*h).*(f.sprite)).get());
            return out;
        }();
        // Whatever is not in the face table is hidden, as a hat or hair over the sampled point
        // would change its colour in the head's picture but not in the reference.
        for (gx::Node* child : h->getChildren())
            if (std::find(faceSprites.begin(), faceSprites.end(), child) == faceSprites.end()) child->setVisible(false);
        h->showHeadForFace(FACE_NORMAL);
        for (const Face& f : faces) {
            SCOPED_TRACE("kind " + std::to_string(row.kind) + " face " + std::to_string(f.face));
            const std::shared_ptr<gx::Sprite> expected = (*h).*(f.sprite);
            if (!expected) continue; // heads without laughing frames
            if (f.isSwitch) {
                h->showHeadForFace(f.face);
            } else {
                h->makeFace(f.face);
                advance(f.after);
            }
            ASSERT_EQ(onlyVisible(*h), expected);
            // Draws without moving time on, so the face cannot step to its next frame between the
            // check and the reading.
            frame(0);
            const auto shown = pixelAtCentre(expected.get());
            // The same frame drawn alone at the same place.
            h->setVisible(false);
            gx::Sprite* reference = drawnAlone(scene, *expected);
            frame(0);
            EXPECT_EQ(pixelAtCentre(reference), shown);
            // Two empty pictures would match as well, so the pixel must also differ from black.
            EXPECT_NE(shown, (std::array<int, 3>{0, 0, 0})) << "something is drawn";
            reference->removeFromParent();
            h->setVisible(true);
            // Longer than the 6 s of the stunned face, the longest one timed here. The table plays
            // some faces several times in a row, and a repeat made while the face is still playing
            // would be ignored, leaving the sprite at the wrong step.
            advance(7.0f); // any face is over
        }
        h->removeFromParent();
    }
}

// A block of the screen read back at once: rows from the bottom (GL's order).
struct ScreenBlock {
    int x0, y0, w, h;
    std::vector<unsigned char> rgba;
    ScreenBlock(int x, int y, int width, int height) : x0(x), y0(y), w(width), h(height), rgba(width * height * 4) {
        freshPicture();
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    // Takes screen coordinates, not offsets into the block, and does not check them, so x and y
    // must lie inside it. For a block at (120, 20) that is 240 wide, the point (121, 21) is byte
    // (1 * 240 + 1) * 4 = 964.
    const unsigned char* at(int x, int y) const { return &rgba[((y - y0) * w + (x - x0)) * 4]; }
    // A pixel counts as drawn when it has some colour. Pure black parts of an image are not told
    // apart from the background, and alpha is not looked at.
    bool drawn(int x, int y) const {
        const unsigned char* c = at(x, y);
        return c[0] + c[1] + c[2] > 0; // the clear colour is black
    }
};

// Each hat rests on its head as the head's picture has it: its lowest drawn
// pixel over the head's middle lies above the top of the eyes (where the
// normal and the dazed faces start to differ) and below the top of the head,
// so a hat neither hides the eyes nor floats over the head.
TEST_F(ZombieHeadTest, HatsRestOnTheHeadAboveTheEyes) {
    const struct {
        int kind;
        const char* hat;
    } hats[] = {
        {27, "zombie_11_hat.png"},       {32, "zombie_16_hat.png"},     {33, "zombie_17_hat.png"},
        {34, "zombie_18_hat.png"},       {36, "zombie_20_hat_0.png"},   {52, "boss_11_hat.png"},
        {57, "boss_16_hat.png"},         {59, "boss_18_hat.png"},       {61, "boss_20_hat_0.png"},
        {71, "boss_11_split_1_hat.png"}, {72, "boss_20_split_hat.png"},
    };
    // Drawn as the game draws them: at both window sizes it plays in (up to
    // 921 pixels high) the game shows the hd sheets at one pixel a point.
    ASSERT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    // Covers columns 120 to 359 and rows 20 to 279, with the head standing at (240, 100). A larger
    // head or a higher hat would need a larger block, as pixels outside are not seen.
    const int x0 = 120, y0 = 20, w = 240, h = 260;
    for (const auto& c : hats) {
        SCOPED_TRACE(c.hat);
        auto zombie = head(c.kind);
        zombie->setPosition(gx::Vec2(240, 100));
        const std::shared_ptr<gx::Sprite> hatSprite = childShowing(*zombie, c.hat);
        ASSERT_NE(hatSprite, nullptr);
        gx::Node* hatNode = hatSprite.get();
        // Shows one child of the head, hides the others, draws and returns the pixels. The three
        // pictures below thus differ in nothing but the sprite shown.
        auto only = [&](gx::Node* shown) {
            for (gx::Node* child : zombie->getChildren()) child->setVisible(child == shown);
            frame(0);
            return ScreenBlock(x0, y0, w, h);
        };
        const ScreenBlock normal = only(zombie->headSprite.get());
        const ScreenBlock dazed = only(zombie->dazedHeadSprite.get());
        const ScreenBlock hatAlone = only(hatNode);
        // the head's middle third, in screen columns
        const gx::Rect box = zombie->headSprite->getBoundingBox();
        const float worldLeft = zombie->convertToWorldSpace(gx::Vec2(box.getMinX(), 0)).x;
        const int left = static_cast<int>(worldLeft + box.size.width / 3);
        const int right = static_cast<int>(worldLeft + box.size.width * 2 / 3);
        int headTop = -1, eyesTop = -1, hatBottom = -1;
        // Rows run upwards and later ones overwrite earlier ones, so headTop and eyesTop end as
        // the highest matching rows. A colour channel must differ by more than 40 to count, which
        // ignores slight differences of shade between the two pictures.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = left; x < right; ++x) {
                if (normal.drawn(x, y)) headTop = y;
                const unsigned char *a = normal.at(x, y), *b = dazed.at(x, y);
                if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) > 40) eyesTop = y;
            }
        // Runs from the top down, so the last row written is the lowest one the hat covers in the
        // middle columns. Its sides may hang lower without being counted.
        for (int y = y0 + h - 1; y >= y0; --y)
            for (int x = left; x < right; ++x)
                if (hatAlone.drawn(x, y)) hatBottom = y;
        // A value still at -1 means that nothing was found, and the comparisons below would then
        // say nothing about the hat.
        ASSERT_GE(headTop, 0);
        ASSERT_GE(eyesTop, 0) << "the dazed face differs from the normal one around the eyes";
        ASSERT_GE(hatBottom, 0);
        // With eyesTop at 140 and headTop at 170, a hat bottom from 140 to 170 passes; 139 would
        // reach into the eyes and 171 would leave a gap.
        EXPECT_GE(hatBottom, eyesTop) << "the hat hides the eyes";
        EXPECT_LE(hatBottom, headTop) << "the hat floats over the head";
        zombie->removeFromParent();
    }
}

} // namespace
} // namespace gx::test
