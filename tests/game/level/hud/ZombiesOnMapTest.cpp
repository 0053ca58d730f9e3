// The world map's free-zombie marker: its pieces and their endless motion,
// the drawing order by height, taps within reach, and a used spot.

#include "game/ui/widgets/HudWidgetTest.h"

#include "game/level/hud/ZombiesOnMap.h"

namespace gx::test {
namespace {

// Checks the world map's marker for free zombies: how it is built and moves, its drawing order,
// its tap area and its end once claimed. Motion needs only run, but the drawing order depends on
// the game's frame counter, which runCounted moves on before each frame. That counter is shared
// state, so the ordering test sets it back between markers.
class ZombiesOnMapTest : public HudWidgetTest {
protected:
    // Frames with the game's frame counter going, as the map runs them.
    void runCounted(int frames) {
        for (int i = 0; i < frames; ++i) {
            GameState::getInstance()->advanceFrameCounter();
            frame(1.0f / 60);
        }
    }
};

TEST_F(ZombiesOnMapTest, BuildsItsGlowIconAndRockingTitle) {
    auto marker = placed(ZombiesOnMap::create(Vec2(300, 120), 3));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getSpotId(), 3);
    EXPECT_EQ(marker->getPosition(), Vec2(300, 120));
    EXPECT_EQ(marker->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(marker->getGlowHolder()->getPosition(), Vec2(0, 4));
    EXPECT_FLOAT_EQ(marker->getGlowHolder()->getScaleY(), 0.7f);
    EXPECT_EQ(marker->getIcon()->getPosition(), Vec2(0, 3));
    EXPECT_EQ(marker->getIcon()->getAnchorPoint(), Vec2(0.5f, 0.1388889f));
    EXPECT_EQ(marker->getTitle()->getPosition(), Vec2(0, 80));
    run(0.75f);
    // 0.75 s is a quarter of a turn. The tolerance covers one frame, which turns the glow by 2
    // degrees.
    EXPECT_NEAR(marker->getGlow()->getRotation(), 90, 2.5f) << "a turn every 3 s";
    run(0.25f);
    EXPECT_NEAR(marker->getTitle()->getRotation(), 3, 0.1f);
    run(1.0f);
    EXPECT_NEAR(marker->getTitle()->getRotation(), -3, 0.1f);
    EXPECT_GE(marker->getIcon()->getScale(), 1.0f);
    EXPECT_LE(marker->getIcon()->getScale(), 1.1f + 1e-4f);
}

TEST_F(ZombiesOnMapTest, DrawingOrderFollowsTheHeightEveryFifthFrame) {
    GameState::getInstance()->frameCounter = 1;
    const struct {
        float y;
        // The order is the distance of y from 3000 on either side, cut to a whole number: 3200
        // gives 200 and 2999.6 gives 0.
        int order;
    } cases[] = {{2500, 500}, {3200, 200}, {0, 3000}, {2999.6f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        auto marker = placed(ZombiesOnMap::create(Vec2(10, c.y), 1));
        runCounted(3); // frames 2 to 4
        EXPECT_EQ(marker->getLocalZOrder(), 0) << "not on the frames between";
        runCounted(1);
        EXPECT_EQ(marker->getLocalZOrder(), c.order);
        // Back to 1, so that the next marker also meets its fifth frame on the fourth step.
        GameState::getInstance()->frameCounter = 1;
        marker->removeFromParent();
    }
}

TEST_F(ZombiesOnMapTest, AUsedSpotIsHiddenAndTakesNoTap) {
    auto marker = placed(ZombiesOnMap::create(Vec2(200, 100), 2));
    EXPECT_TRUE(marker->isAvailable());
    const struct {
        Vec2 tap;
        // The reach is a circle around a point 30 above the marker, here (200, 130): 90 away still
        // counts, 90.5 does not, and (260, 190) is about 85 away.
        bool reached;
    } taps[] = {{{200, 130}, true}, {{290, 130}, true}, {{200, 221}, false}, {{200, 39.5f}, false}, {{260, 190}, true}};
    for (const auto& t : taps) {
        SCOPED_TRACE(testing::Message() << t.tap.x << "," << t.tap.y);
        EXPECT_EQ(marker->isTapWithinReach(t.tap), t.reached);
    }
    marker->claim();
    EXPECT_FALSE(marker->isAvailable());
    EXPECT_FALSE(marker->isVisible());
    // This very point was within reach before the claim, so only the claim can refuse it.
    EXPECT_FALSE(marker->isTapWithinReach(Vec2(200, 130)));
}

TEST_F(ZombiesOnMapTest, WithoutTheMapSheetThereIsNoMarker) {
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("world_map_empty.png");
    EXPECT_EQ(ZombiesOnMap::create(Vec2(1, 2), 1), nullptr);
    const std::vector<std::string> misses = capture->lines();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_NE(misses.front().find("world_map_empty.png"), std::string::npos);
    capture = std::make_unique<ResourceReportCapture>();
}

} // namespace
} // namespace gx::test
