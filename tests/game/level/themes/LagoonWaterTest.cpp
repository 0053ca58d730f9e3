// The lagoon's water: the areas the shores pair up, their surfaces once the
// camera is known, and what a body crossing the line makes (threshold,
// clamping into the area, push by direction and kind, caps, sounds).

#include "game/level/themes/LagoonLevelFixture.h"

#include "game/ui/widgets/DataNode.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gx::test {
namespace {

class LagoonWaterTest : public LagoonFixture {
protected:
    // Replaces the level's shores with these (x, mirrored) and builds the
    // water areas again.
    void rebuildWater(Catch_lagoon& lagoon, const std::vector<std::pair<float, bool>>& shores) {
        for (const auto& area : lagoon._waterAreas) area->removeFromParent();
        lagoon._waterAreas.clear();
        lagoon._waterSpans.clear();
        lagoon._landingBlocks.clear();
        for (const auto& [x, mirrored] : shores) {
            auto record = DataNode::create();
            record->point = Vec2(x, 500);
            record->integer = mirrored ? 1 : 0;
            lagoon._landingBlocks.push_back(record);
        }
        lagoon.addWaterAreas();
    }
};

TEST_F(LagoonWaterTest, ShoresPairUpIntoWaterAreas) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    const float right = lagoon->_levelMax.x;
    // Level 66: water from its first shore's left back to beyond the left
    // border is closed by the unmirrored shore at -50; the island's mirrored
    // shore opens water to beyond the right border.
    using Spans = std::vector<std::pair<float, float>>;
    EXPECT_EQ(spans(*lagoon), (Spans{{-2350, 50}, {1250, right + 50}}));
    EXPECT_EQ(lagoon->_waterAreas.size(), 2u);
    const float left = -1000;
    const float r = 1000;
    const struct {
        const char* name;
        std::vector<std::pair<float, bool>> shores;
        Spans expected;
    } rows[] = {
        {"no shore: the whole level", {}, {{left, r}}},
        {"one mirrored shore: to beyond the right border", {{-200, true}}, {{-200, r + 50}}},
        {"one unmirrored shore: from beyond the left border", {{300, false}}, {{left - 50, 300}}},
        {"closed, then an island",
         {{-500, false}, {-100, true}, {200, false}, {600, true}},
         {{left - 50, -500}, {-100, 200}, {600, r + 50}}},
    };
    dropLevel();
    auto staged = stagedLagoon(left, r);
    ASSERT_NE(staged, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rebuildWater(*staged, row.shores);
        EXPECT_EQ(spans(*staged), row.expected);
        ASSERT_EQ(staged->_waterAreas.size(), row.expected.size());
        for (const auto& area : staged->_waterAreas) EXPECT_EQ(area->getParent(), effects->getLevelForegroundLayer());
    }
}

TEST_F(LagoonWaterTest, MispairedShoresMakeNoAreaAndSaySo) {
    auto lagoon = stagedLagoon(-1000, 1000);
    ASSERT_NE(lagoon, nullptr);
    LogCapture log;
    // A mirrored shore followed by one further left: a span of negative
    // width.
    rebuildWater(*lagoon, {{400, true}, {100, false}});
    EXPECT_TRUE(lagoon->_waterAreas.empty());
    EXPECT_TRUE(lagoon->_waterSpans.empty());
    EXPECT_EQ(log.count("no water area"), 1u);
    lagoon->addWaterArea(0, 0);
    EXPECT_TRUE(lagoon->_waterAreas.empty());
}

TEST_F(LagoonWaterTest, SurfacesAreLaidOutOnceTheCameraIsKnown) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    for (const auto& area : lagoon->_waterAreas) EXPECT_EQ(area->getColumnCount(), 0);
    giveCamera(*lagoon);
    ASSERT_EQ(lagoon->_waterAreas.size(), 2u);
    // 2400 wide in columns of 10.
    EXPECT_EQ(lagoon->_waterAreas[0]->getColumnCount(), 240);
    EXPECT_NEAR(lagoon->_waterAreas[0]->getColumns().front().x, -2350, 0.01f);
    EXPECT_NEAR(lagoon->_waterAreas[0]->getColumns().front().restHeight, kWater - 20, 0.01f);
    // The tick keeps them moving.
    const float phase = lagoon->_waterAreas[0]->getWaves()[0].phaseTime;
    frames(2);
    EXPECT_GT(lagoon->_waterAreas[0]->getWaves()[0].phaseTime, phase);
}

// The light line along the water line starts where the water does: at a
// shore, where the grass of the shore's slope meets the water line. The
// slope rises in a soft S and meets the line 2 points past the shore's
// middle, on the land's side, where the water area ends: the line starts a
// point inside the area, and whole there rather than fading in over the
// open water. At the level's border the line keeps the area's own end.
// From a shore's end the water's top, standing 8 points over the line, runs
// on up the slope until it meets the grass there: its drawing reaches 8 to
// 20 points onto the land's side of the span's end (the slope rises about 3
// points in 4 there), whole at its outermost point.
TEST_F(LagoonWaterTest, TheLightLineStartsWhereTheSlopeMeetsTheWater) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    giveCamera(*lagoon);
    ASSERT_EQ(lagoon->_waterAreas.size(), 2u);
    // Level 66: the first area lies between the mirrored shore at -2350
    // (land to its left) and the shore at 50 (land to its right), the second
    // from the island's mirrored shore at 1250 to beyond the right border.
    const WaterArea& first = *lagoon->_waterAreas[0];
    const WaterArea& second = *lagoon->_waterAreas[1];
    EXPECT_NEAR(first.getCrestLeft(), -2350 + 1, 0.01f) << "where the left shore's grass meets the water";
    EXPECT_NEAR(first.getCrestRight(), 50 - 1, 0.01f) << "where the right shore's grass meets the water";
    EXPECT_NEAR(second.getCrestLeft(), 1250 + 1, 0.01f) << "where the island's grass meets the water";
    EXPECT_FLOAT_EQ(second.getCrestRight(), lagoon->_levelMax.x + 50) << "the border end stays";
    // Whole at a shore end: the crest's strip nearest that end is as light
    // as its middle.
    const DrawNode* crest = second.getCrest();
    ASSERT_NE(crest, nullptr);
    int leftmostAlpha = -1;
    float leftmostX = 1e9f;
    const V2F_C4B_T2F* v = crest->getTriangleVertices();
    for (int i = 0; i < crest->getTriangleVertexCount(); ++i)
        if (v[i].position.x < leftmostX) {
            leftmostX = v[i].position.x;
            leftmostAlpha = v[i].color.a;
        }
    EXPECT_GE(second.getCrestLeft() - leftmostX, 8) << "the water's top stops short of the slope's grass";
    EXPECT_LE(second.getCrestLeft() - leftmostX, 20) << "the water's top runs on over the land";
    EXPECT_GT(leftmostAlpha, 230) << "whole where the water starts";
}

TEST_F(LagoonWaterTest, EachKindSplashesWithItsShareCapAndSound) {
    const struct {
        int kind;
        float vy;
        float strength;
        float circle;
        float cap;
        const char* sound;
    } rows[] = {
        {0, -10, 1.5f, 1, 25, "water_splash_02.aifc"},
        {0, -16, 1.5f, 1, 25, "water_splash_03.aifc"},
        {0, 5, 2.25f, 1, 25, "water_splash_02.aifc"},
        {1, -16, 0.75f, 1, 25, "water_splash_04.aifc"},
        {2, -16, 0.3f, 0.75f, 12, "water_splash_01.aifc"},
        {5, 3, 0.45f, 0.75f, 12, "water_splash_01.aifc"},
        {3, -15, 1.5f, 1, 25, "water_splash_02.aifc"},
        {4, -20, 0.6f, 1, 15, "water_splash_04.aifc"},
        {9, -20, 1.5f, 1, 25, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const auto splash = Catch_lagoon::splashFor(row.kind, row.vy);
        EXPECT_FLOAT_EQ(splash.strength, row.strength);
        EXPECT_FLOAT_EQ(splash.circle, row.circle);
        EXPECT_FLOAT_EQ(splash.cap, row.cap);
        if (row.sound)
            EXPECT_STREQ(splash.sound, row.sound);
        else
            EXPECT_EQ(splash.sound, nullptr);
    }
}

TEST_F(LagoonWaterTest, ABodyCrossingTheLinePushesTheSurfaceAndLandsInsideTheArea) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    giveCamera(*lagoon);
    auto& first = *lagoon->_waterAreas[0];
    auto speedAt = [&first](float x) {
        for (const auto& column : first.getColumns())
            if (x >= column.x && x < column.x + first.getSpacing()) return column.speed;
        return -999.0f;
    };
    auto circles = [&] {
        return spritesOf(lagoon->_groundNode.get(), "water_circle_top.png").size() +
               spritesOf(effects->getLevelForegroundLayer(), "water_circle_bottom.png").size();
    };
    const struct {
        const char* name;
        int kind;
        Vec2 velocity;
        float x;
        bool splashes;
        float landsAt;
        float push;
    } rows[] = {
        {"a slow drift", 0, Vec2(3.9f, 1.4f), -1000, false, -1000, 0},
        {"sideways at 4 alone", 0, Vec2(4, 0), -1000, true, -1000, 0},
        {"down, capped at 25", 0, Vec2(0, -30), -1000, true, -1000, -25 * 0.4f},
        {"down", 0, Vec2(0, -10), -1000, true, -1000, -15 * 0.4f},
        {"up pushes 1.5 times more", 0, Vec2(0, 4), -1000, true, -1000, 9 * 0.4f},
        {"40 left of the area", 0, Vec2(0, -2), -2390, true, -2300, -3 * 0.4f},
        {"an item 40 left of the area", 2, Vec2(0, -2), -2390, true, -2312.5f, -0.6f * 0.4f},
        {"far from any area", 0, Vec2(0, -10), 600, false, 600, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = circles();
        Vec2 at(row.x, kWater);
        lagoon->bodyHitWater(row.kind, at, row.velocity, false);
        EXPECT_FLOAT_EQ(at.x, row.landsAt);
        EXPECT_EQ(circles(), before + (row.splashes ? 2u : 0u));
        if (row.splashes) {
            EXPECT_NEAR(speedAt(row.landsAt), row.push, 1e-4f);
        }
    }
}

TEST_F(LagoonWaterTest, TheSceneHookSplashesAndRecordsTheCrossing) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    giveCamera(*lagoon);
    lagoon->bodyHitWater(0, Vec2(-2390, kWater), b2Vec2(0, -10));
    ASSERT_EQ(lagoon->waterCrossings().size(), 1u);
    EXPECT_EQ(spritesOf(lagoon->_groundNode.get(), "water_circle_top.png").size(), 1u);
    // The circles grow, fade and go.
    frames(40);
    EXPECT_TRUE(spritesOf(lagoon->_groundNode.get(), "water_circle_top.png").empty());
}

} // namespace
} // namespace gx::test
