// The lagoon's background: the layers' parallax positions, the tile rows
// (one tile at least), the opaque gradients, the wall-bush widths by the
// ends' heights, the ambience across the water line, the mist's wrap, the
// row of background houses and their windows.

#include "game/level/themes/LagoonLevelFixture.h"

#include "game/world/objects/SoundEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace gx::test {
namespace {

class LagoonBackgroundTest : public LagoonFixture {};

TEST_F(LagoonBackgroundTest, EveryLayerFollowsTheCameraAsTheParallaxSays) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    // The level's parent stands for the game layer the scene moves.
    Node* layer = lagoon->getParent();
    ASSERT_NE(layer, nullptr);
    layer->setPosition(Vec2(-300, 0));
    lagoon->updateBackgroundParallax(Vec2(1, 1), layer->getPosition());
    const struct {
        const char* name;
        Node* node;
        Vec2 at;
    } rows[] = {
        {"sky", lagoon->_skyRoot.get(), Vec2(300, 120)},
        {"middle row", lagoon->_middleHorizonRow.get(), Vec2(420, 750)},
        {"far row", lagoon->_farHorizonRow.get(), Vec2(450, 800)},
        {"moon", lagoon->_moonHolder.get(), Vec2(260, 1035)},
        {"underwater", lagoon->_underwaterRow.get(), Vec2(280, -30)},
        {"reflections", lagoon->_houseReflections.get(), Vec2(420, 740)},
        {"mist", lagoon->_mistRow.get(), Vec2(300, 674)},
        {"filler", lagoon->_gameLayerFiller.get(), Vec2(-200, lagoon->_levelMin.y - 70)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.node, nullptr);
        EXPECT_NEAR(row.node->getPositionX(), row.at.x, 0.01f);
        EXPECT_NEAR(row.node->getPositionY(), row.at.y, 0.01f);
    }
    // The surface gradient reaches the middle row: (750 - 560 + 5) / 120.
    ASSERT_NE(lagoon->_waterSurfaceGradient, nullptr);
    EXPECT_NEAR(lagoon->_waterSurfaceGradient->getScaleY(), 1.625f, 1e-4f);
    // A zoomed-out layer: the sky stays on screen from its left edge.
    layer->setScale(0.5f);
    lagoon->updateBackgroundParallax(Vec2(0, 0), layer->getPosition());
    EXPECT_NEAR(lagoon->_skyRoot->getPositionX(), 600, 0.01f);
    layer->setScale(1);
    layer->setPosition(Vec2(0, 0));
}

// The far shore is raised over its parallax place only while the view's top
// would cut it low down: with none of it in view, or 200 points or more, it
// stays where it is; with 80 points or less in view it is raised by just
// that much (its foot on the view's top, out of sight); in between it comes
// into view faster than the camera moves, whole again at 200 (140 points in
// view show 100 of it). Seen from low down the top cut it into a strip of
// house feet.
TEST_F(LagoonBackgroundTest, TheFarShoreIsHeldOutOfSightWhileTheViewsTopWouldCutItLowDown) {
    const struct {
        float shown, lift;
    } cases[] = {{-30, 0}, {0, 0}, {15, 15}, {80, 80}, {110, 60}, {140, 40}, {170, 20}, {200, 0}, {320, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("with " + std::to_string(c.shown) + " points in view");
        EXPECT_NEAR(Catch_lagoon::farShoreLift(c.shown), c.lift, 1e-3f);
    }
    // the shore never goes back down into view as the camera goes down
    float before = 0;
    for (float shown = 0; shown <= 260; shown += 2.5f) {
        const float drawn = shown - Catch_lagoon::farShoreLift(shown);
        EXPECT_GE(drawn, before - 1e-3f) << "at " << shown;
        before = drawn;
    }
}

TEST_F(LagoonBackgroundTest, TheMistDriftsAndWrapsWithinOneTile) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    float lowest = 0;
    for (int i = 0; i < 1100; ++i) {
        const float before = lagoon->_mistScroll;
        lagoon->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
        // The row is placed with the scroll as it was, then it moves.
        EXPECT_NEAR(lagoon->_mistRow->getPositionX(), before, 1e-3f);
        lowest = std::min(lowest, lagoon->_mistScroll);
        ASSERT_GE(lagoon->_mistScroll, -512.0f);
        ASSERT_LE(lagoon->_mistScroll, 0.0f);
    }
    EXPECT_LT(lowest, -500.0f);
    // Held still by the debug switch.
    DebugVariables::getInstance()->staticScenery = true;
    const float held = lagoon->_mistScroll;
    lagoon->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
    EXPECT_EQ(lagoon->_mistScroll, held);
}

TEST_F(LagoonBackgroundTest, RowsCoverTheLevelPlusOneTileAndANarrowLevelStillGetsOne) {
    const struct {
        float left;
        float right;
        size_t far;
        size_t mist;
        size_t underwater;
    } rows[] = {
        // 6470 wide: 10 + 1 tiles of 626, 12 + 1 of 512, 5 + 1 of 1180.
        {-3000, 3470, 11, 13, 6},
        {0, 100, 1, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.right - row.left);
        auto lagoon = stagedLagoon(row.left, row.right);
        ASSERT_NE(lagoon, nullptr);
        const auto far = coreTilesOf(lagoon->_farHorizonRow.get(), "lagoon_horizon_pattern_2.png");
        ASSERT_EQ(far.size(), row.far);
        EXPECT_EQ(far.back()->getPosition(), Vec2(row.left + 626.0f * static_cast<float>(row.far - 1), 0));
        // The copies' unblended parts lie in one holder drawn before every
        // rim, so the row draws in two runs of its sheet instead of
        // changing state copy by copy.
        const Node* parts = lagoon->_farHorizonRow->getChildren().at(0);
        EXPECT_EQ(static_cast<size_t>(parts->getChildrenCount()), row.far);
        for (const Node* part : parts->getChildren())
            EXPECT_EQ(static_cast<const Sprite*>(part)->getBlendFunc(), BlendFunc::DISABLE);
        const auto mist = spritesOf(lagoon->_mistRow.get(), "lagoon_mist.png");
        ASSERT_EQ(mist.size(), row.mist);
        EXPECT_FLOAT_EQ(mist.back()->getPositionX(), row.left + 512.0f * static_cast<float>(row.mist - 1));
        EXPECT_FLOAT_EQ(mist.front()->getScale(), 2.0f);
        EXPECT_EQ(spritesOf(lagoon->_underwaterRow.get(), "lagoon_underwater_bg_pattern.png").size(), row.underwater);
        // The middle row's tiles of both pictures, the one drawn lower first.
        const auto low = coreTilesOf(lagoon->_middleHorizonRow.get(), "lagoon_horizon_pattern_3.png");
        const auto high = coreTilesOf(lagoon->_middleHorizonRow.get(), "lagoon_horizon_pattern_1.png");
        ASSERT_GE(low.size(), 1u);
        ASSERT_GE(high.size(), 1u);
        EXPECT_EQ(low.front()->getPosition(), Vec2(row.left, -15));
        EXPECT_EQ(high.front()->getPosition(), Vec2(row.left, 0));
        const auto& middle = lagoon->_middleHorizonRow->getChildren();
        EXPECT_LT(middle.getIndex(low.back()), middle.getIndex(high.front()));
        dropLevel();
    }
}

TEST_F(LagoonBackgroundTest, GradientsAreOpaqueAndStretchedOverTheLevel) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    const float width = lagoon->_levelMax.x - lagoon->_levelMin.x;
    auto water = spritesOf(lagoon->_backgroundNode.get(), "lagoon_water_gradient.png");
    ASSERT_EQ(water.size(), 1u);
    EXPECT_FLOAT_EQ(water[0]->getScaleX(), (width + 2) / 10);
    EXPECT_EQ(water[0]->getPosition(), Vec2(lagoon->_levelMin.x, kWater));
    auto sky = spritesOf(lagoon->_skyRoot.get(), "lagoon_sky_gradient.png");
    ASSERT_EQ(sky.size(), 1u);
    EXPECT_EQ(sky[0]->getPosition(), Vec2(0, 700));
    for (Sprite* opaque : {water[0], sky[0], lagoon->_waterSurfaceGradient.get()})
        EXPECT_EQ(opaque->getBlendFunc(), BlendFunc::DISABLE);
    for (Sprite* fill : spritesOf(lagoon->_backgroundNode.get(), "lagoon_ground_color.png"))
        EXPECT_EQ(fill->getBlendFunc(), BlendFunc::DISABLE);
    // The underwater pattern too, every tile of its row.
    const auto patterns = spritesOf(lagoon->_underwaterRow.get(), "lagoon_underwater_bg_pattern.png");
    ASSERT_FALSE(patterns.empty());
    for (Sprite* pattern : patterns) EXPECT_EQ(pattern->getBlendFunc(), BlendFunc::DISABLE);
}

TEST_F(LagoonBackgroundTest, WallBushesReachFurtherOverDryEnds) {
    const struct {
        float leftEnd;
        float rightEnd;
        float left;
        float right;
    } rows[] = {
        {600, 300, 140, 100},
        // An end exactly at the water line counts as dry land.
        {560, 559, 140, 100},
        {0, 560, 100, 140},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.leftEnd);
        auto lagoon = stagedLagoon(-1000, 1000, row.leftEnd, row.rightEnd);
        ASSERT_NE(lagoon, nullptr);
        EXPECT_FLOAT_EQ(lagoon->_leftEdgeAreaWidth, row.left);
        EXPECT_FLOAT_EQ(lagoon->_rightEdgeAreaWidth, row.right);
        dropLevel();
    }
}

TEST_F(LagoonBackgroundTest, AmbienceCrossFadesAtTheLineAndIgnoresDepth) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    ASSERT_NE(lagoon->_surfaceAmbience, nullptr);
    ASSERT_NE(lagoon->_underwaterAmbience, nullptr);
    ASSERT_NE(lagoon->_surfaceAmbience->_sound, nullptr);
    const struct {
        float y;
        float surface;
        float underwater;
    } rows[] = {
        {kWater + 300, 0.4f, 0.0f},   {kWater, 0.4f, 1.0f},      {kWater - 12.5f, 0.2f, 1.0f},
        {kWater + 12.5f, 0.4f, 0.5f}, {kWater - 25, 0.0f, 1.0f}, {kWater - 500, 0.0f, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.y);
        lagoon->updateAmbience(row.y);
        EXPECT_NEAR(lagoon->_surfaceAmbience->_currentVolume, row.surface, 1e-4f);
        EXPECT_NEAR(lagoon->_underwaterAmbience->_currentVolume, row.underwater, 1e-4f);
    }
}

TEST_F(LagoonBackgroundTest, HouseRowsNeverRepeatATypeAndHoldOneSignAtMost) {
    int rowsWithSign = 0;
    int windows = 0;
    int lit = 0;
    int switching = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        auto lagoon = stagedLagoon(-3000, 3500);
        ASSERT_NE(lagoon, nullptr);
        const auto& houses = lagoon->_backgroundHouses;
        ASSERT_FALSE(houses.empty());
        int signs = 0;
        int previous = 0;
        float previousX = -1e9f;
        for (const auto& house : houses) {
            EXPECT_GT(house->getPositionX(), previousX);
            previousX = house->getPositionX();
            EXPECT_EQ(house->getParent(), lagoon->_middleHorizonRow.get());
            if (house->_type == 7) {
                // The sign may stand between two houses of one type.
                previous = 0;
                ++signs;
                EXPECT_TRUE(house->_windows.empty());
                continue;
            }
            EXPECT_NE(house->_type, previous);
            previous = house->_type;
            for (const auto& window : house->_windows) {
                ++windows;
                lit += window->_lit ? 1 : 0;
                switching += window->_canSwitch ? 1 : 0;
                // A reflection only for a lit or switching window, shown
                // only while lit.
                if (!window->_lit && !window->_canSwitch) {
                    EXPECT_EQ(window->_reflection, nullptr);
                } else {
                    ASSERT_NE(window->_reflection, nullptr);
                    EXPECT_EQ(window->_reflection->isVisible(), window->_lit);
                    EXPECT_EQ(window->_reflection->getParent(), lagoon->_houseReflections.get());
                    EXPECT_LT(window->_reflection->getScaleY(), 0.0f);
                }
            }
        }
        EXPECT_LE(signs, 1);
        rowsWithSign += signs;
        dropLevel();
    }
    // About 40 % lit, 20 % switching, and most rows hold their sign.
    ASSERT_GT(windows, 200);
    EXPECT_NEAR(static_cast<float>(lit) / static_cast<float>(windows), 0.4f, 0.1f);
    EXPECT_NEAR(static_cast<float>(switching) / static_cast<float>(windows), 0.2f, 0.08f);
    EXPECT_GT(rowsWithSign, 10);
    EXPECT_LT(rowsWithSign, 40);
}

TEST_F(LagoonBackgroundTest, ASwitchingWindowFlipsWhenItsCountdownRunsOut) {
    std::shared_ptr<BgBuildingWindow> window;
    for (unsigned seed = 1; seed < 200 && !window; ++seed) {
        std::srand(seed);
        auto candidate = BgBuildingWindow::create(kBgWindowHouse2, scene, Vec2(10, 10), false);
        ASSERT_NE(candidate, nullptr);
        if (candidate->_canSwitch && !candidate->_lit) window = candidate;
        if (candidate->_reflection) candidate->_reflection->removeFromParent();
    }
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->_reflection, nullptr);
    EXPECT_GE(window->_countdown, 30.0f);
    EXPECT_LE(window->_countdown, 400.0f);
    window->_countdown = 1.5f;
    window->tryToChangeWindowGraphics(0.1f);
    EXPECT_FALSE(window->_lit);
    window->tryToChangeWindowGraphics(0.1f);
    EXPECT_TRUE(window->_lit);
    EXPECT_TRUE(window->_reflection->isVisible());
    EXPECT_GE(window->_countdown, 100.0f);
    EXPECT_LE(window->_countdown, 600.0f);
    SpriteFrame* on = SpriteFrameCache::getInstance()->getSpriteFrameByName("lagoon_bg_house_2_window_on.png");
    EXPECT_TRUE(window->_window->isFrameDisplayed(on));
    window->_countdown = 0.5f;
    window->tryToChangeWindowGraphics(0.1f);
    EXPECT_FALSE(window->_lit);
    EXPECT_FALSE(window->_reflection->isVisible());
    window->_reflection->removeFromParent();
}

} // namespace
} // namespace gx::test
