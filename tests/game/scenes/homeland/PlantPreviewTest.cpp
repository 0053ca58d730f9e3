// The plants' miniatures of the level-up popup: parts by plant, found by
// name where they have one, placed and turned as listed; the power plant's
// two small animations; independent trees on every call.

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/scenes/homeland/PlantLevelUp.h"
#include "game/scenes/homeland/PlantRoomFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace gx::test {
namespace {

using PlantPreviewTest = PlantRoomTest;

// Walks depth first, a parent before its children. The node passed in is not visited itself, and a
// child that is no Sprite is still descended into, so sprites under plain holder nodes are found
// too.
void forEachSprite(Node* node, const std::function<void(Sprite*)>& visit) {
    for (Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) visit(sprite);
        forEachSprite(child, visit);
    }
}

// Looks in the shared cache that the fixture's SetUp fills from the sheets. The tests compare
// frames by pointer, so a part must hold the cache's own frame object, not an equal one.
SpriteFrame* plantFrame(const char* name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Indices 5 and -1 name no plant: the call must still return a root with the common anchor and
// scale, but at the origin and without parts.
TEST_F(PlantPreviewTest, EachPlantHasItsPartsAtItsPlace) {
    const struct {
        int factory;
        Vec2 position;
        // Counts sprites at every depth below the root, the root left out.
        int sprites;
        int named;
        int flipped;
    } cases[] = {{0, {-330, -90}, 13, 0, 0}, {1, {-330, -10}, 3, 3, 0}, {2, {-330, -5}, 30, 30, 0},
                 {3, {-280, -5}, 10, 10, 0}, {4, {-280, 0}, 12, 12, 3}, {5, {0, 0}, 0, 0, 0},
                 {-1, {0, 0}, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factory);
        // The placed roots stay in the scene until TearDown, so the trees of earlier cases are
        // still there while later ones are checked.
        std::shared_ptr<Sprite> root = placed(PopupHomeLvUp::createFactoryPreview(c.factory));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getPosition(), c.position);
        EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(root->getScale(), 0.65f);
        int sprites = 0, named = 0, flipped = 0;
        forEachSprite(root.get(), [&](Sprite* s) {
            ++sprites;
            // The bool adds 0 or 1, so this counts the parts that have a name.
            named += !s->getName().empty();
            flipped += s->isFlippedX();
        });
        EXPECT_EQ(sprites, c.sprites);
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(flipped, c.flipped);
    }
}

TEST_F(PlantPreviewTest, NamedPartsCarryTheirSettings) {
    std::shared_ptr<Sprite> water = placed(PopupHomeLvUp::createFactoryPreview(3));
    auto* highlight = water->getChildByName<Sprite*>("Image_g_2_1");
    ASSERT_NE(highlight, nullptr);
    EXPECT_FLOAT_EQ(highlight->getRotation(), 180);
    EXPECT_EQ(highlight->getLocalZOrder(), 6);
    auto* body = water->getChildByName<Sprite*>("Image_g_3_1");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(body->getPosition(), Vec2(-127, -20));

    std::shared_ptr<Sprite> lab = placed(PopupHomeLvUp::createFactoryPreview(2));
    auto* rod = lab->getChildByName<Sprite*>("Image_g_40_0");
    ASSERT_NE(rod, nullptr);
    // The anchor is a fraction of the picture's size, 11/12 and 5/24, which floats cannot hold
    // exactly, hence the small tolerance.
    EXPECT_NEAR(rod->getAnchorPoint().x, 11.0f / 12, 1e-6);
    EXPECT_NEAR(rod->getAnchorPoint().y, 5.0f / 24, 1e-6);
    EXPECT_EQ(rod->getSpriteFrame(), plantFrame("Laboratorycap_rod1cnt.png"));

    std::shared_ptr<Sprite> smelting = placed(PopupHomeLvUp::createFactoryPreview(1));
    auto* pot = smelting->getChildByName<Sprite*>("Image_g_02_0");
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->getSpriteFrame(), plantFrame("smelting_pot_3.png"));
    EXPECT_EQ(smelting->getChildByName<Sprite*>("Image_g_2_0")->getLocalZOrder(), 6);

    std::shared_ptr<Sprite> arsenal = placed(PopupHomeLvUp::createFactoryPreview(4));
    auto* mirrored = arsenal->getChildByName<Sprite*>("Image_133_0");
    ASSERT_NE(mirrored, nullptr);
    EXPECT_TRUE(mirrored->isFlippedX());
    // The two names differ only in their suffix, and just the one with _0 is mirrored.
    EXPECT_FALSE(arsenal->getChildByName<Sprite*>("Image_133")->isFlippedX());
}

TEST_F(PlantPreviewTest, ThePowerPlantsBatteryChargesAndItsConsoleMaskShrinks) {
    std::shared_ptr<Sprite> power = placed(PopupHomeLvUp::createFactoryPreview(0));
    ASSERT_EQ(power->getChildrenCount(), 1);
    Node* holder = power->getChildren().front();
    Sprite* battery = nullptr;
    Sprite* mask = nullptr;
    // This plant's parts have no names, as the table above shows with 0 named, so the two animated
    // ones are recognised by their positions. Moving either in the preview breaks this search.
    forEachSprite(holder, [&](Sprite* s) {
        if (s->getPosition() == Vec2(67, 50)) battery = s;
        if (s->getPosition() == Vec2(29, 14)) mask = s;
    });
    ASSERT_NE(battery, nullptr);
    ASSERT_NE(mask, nullptr);
    // With the anchor on the right edge, scaling in x keeps that edge still and draws the left one
    // towards it.
    EXPECT_EQ(mask->getAnchorPoint(), Vec2(1, 0.5f));
    // Checked before any time passes: the battery's own frame shows until the scheduler first
    // runs.
    EXPECT_EQ(battery->getSpriteFrame(), plantFrame("powerplant_smallpot_body_battery_buttom.png"));
    advance(0.5f);
    EXPECT_EQ(battery->getSpriteFrame(), plantFrame("powerplant_smallpot_body_battery_0.png"));
    // The mask shrinks evenly from 1 to 0 in 2 s, so after 0.5 s it is 1 - 0.5 / 2 = 0.75. The
    // tolerance covers a step of 1/60 s, which is worth about 0.008.
    EXPECT_NEAR(mask->getScaleX(), 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(mask->getScaleY(), 1);
    // 2.5 s in all: the third second of the battery's round, so frame 2, and 0.5 s into the mask's
    // second pass.
    advance(2.0f);
    EXPECT_EQ(battery->getSpriteFrame(), plantFrame("powerplant_smallpot_body_battery_2.png"));
    // Whole again after its 2 s and shrinking anew.
    EXPECT_NEAR(mask->getScaleX(), 0.75f, 0.03f);
    // Six frames a second apart, then the battery's own frame again.
    advance(3.6f);
    // 2.5 + 3.6 = 6.1 s, which is 0.1 s into the second round of six, far enough past the change
    // not to depend on the step size.
    EXPECT_EQ(battery->getSpriteFrame(), plantFrame("powerplant_smallpot_body_battery_0.png"));
}

TEST_F(PlantPreviewTest, EveryCallBuildsAnIndependentTree) {
    std::shared_ptr<Sprite> first = placed(PopupHomeLvUp::createFactoryPreview(4));
    std::shared_ptr<Sprite> second = placed(PopupHomeLvUp::createFactoryPreview(4));
    ASSERT_NE(first, second);
    Node* a = first->getChildByName("Image_87");
    Node* b = second->getChildByName("Image_87");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Emptying one tree must leave the other with its full 12 parts, which would fail if the two
    // shared nodes.
    first->removeAllChildren();
    EXPECT_EQ(second->getChildrenCount(), 12);
}

} // namespace
} // namespace gx::test
