// The lagoon's ground: level 66's flat strip and shore polygons with their
// landing area and ship line, strips at and around the floor and the water
// line, palms kept off the borders, mirrored blocks, the obstacle classes,
// ground decorations by width, and every block id's polygons.

#include "game/level/themes/LagoonLevelFixture.h"

#include "game/catalogues/levels/LevelInfo.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/themes/SceneryMeshes.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class LagoonGroundTest : public LagoonFixture {
protected:
    static bool hasLine(const std::vector<std::shared_ptr<AreaForShipToAvoid>>& lines, Vec2 a, Vec2 b) {
        for (const auto& line : lines)
            if (line->_start.distance(a) < 0.01f && line->_end.distance(b) < 0.01f) return true;
        return false;
    }
    // Static polygons of the level's ground body.
    size_t polygonCount() const { return groundPolygons().size(); }
    // Palm holders in the background node.
    static std::vector<Node*> palmsOf(const Catch_lagoon& lagoon) {
        std::vector<Node*> palms;
        for (Node* child : lagoon._backgroundNode->getChildren())
            if (!spritesOf(child, "lagoon_palm_1.png").empty() || !spritesOf(child, "lagoon_palm_2.png").empty())
                palms.push_back(child);
        return palms;
    }
};

TEST_F(LagoonGroundTest, LevelSixtySixsFirstStripAndShoreHaveTheirShapesAreasAndLines) {
    auto lagoon = buildLagoon(66);
    ASSERT_NE(lagoon, nullptr);
    // The dry land at (-3250, 600), 800 wide: an 800-deep box.
    EXPECT_EQ(materialOfPolygon({Vec2(-3250, 600), Vec2(-3250, -200), Vec2(-2450, -200), Vec2(-2450, 600)}), 1);
    // The mirrored shore at (-2450, 500): the land on its left.
    EXPECT_EQ(materialOfPolygon({Vec2(-2450, 600), Vec2(-2408, 594), Vec2(-2276, 496), Vec2(-2276, 458),
                                 Vec2(-2454, 458), Vec2(-2454, 598)}),
              1);
    EXPECT_EQ(
        materialOfPolygon({Vec2(-2312, 514), Vec2(-2250, 500), Vec2(-2245, 498), Vec2(-2245, 458), Vec2(-2312, 458)}),
        1);
    // Its landing line (no width) and its record.
    bool landing = false;
    for (const auto& area : lagoon->_landingAreas)
        landing = landing || (area->rect.origin == Vec2(-2300, 550) && area->rect.size.width == 0);
    EXPECT_TRUE(landing);
    ASSERT_FALSE(lagoon->_landingBlocks.empty());
    EXPECT_EQ(lagoon->_landingBlocks[0]->point, Vec2(-2350, 500));
    EXPECT_EQ(lagoon->_landingBlocks[0]->integer, 1);
    ASSERT_NE(lagoon->_cageShip, nullptr);
    const auto& lines = lagoon->_cageShip->_heightProfile;
    EXPECT_TRUE(hasLine(lines, Vec2(-2450, 500), Vec2(-2250, 600)));
    // And the line that keeps the ship above the water everywhere.
    EXPECT_TRUE(
        hasLine(lines, Vec2(lagoon->_levelMin.x - 300, kWater + 50), Vec2(lagoon->_levelMax.x + 300, kWater + 50)));
    // The shore's water border and picture.
    auto border = spritesOf(lagoon->_groundNode.get(), "lagoon_water_border.png");
    ASSERT_FALSE(border.empty());
    EXPECT_EQ(border[0]->getPosition(), Vec2(-2347, 560));
    EXPECT_FLOAT_EQ(border[0]->getScaleX(), -1);
    auto shore = spritesOf(lagoon->_groundNode.get(), "lagoon_ground_2x1_landing.png");
    ASSERT_FALSE(shore.empty());
    EXPECT_EQ(shore[0]->getPosition(), Vec2(-2250, 505));
    EXPECT_FLOAT_EQ(shore[0]->getScaleX(), -1);
}

TEST_F(LagoonGroundTest, StripsGetAShapeUnlessTheFloorCarriesThemAndPalmsOnlyOnDryLand) {
    const struct {
        const char* name;
        float y;
        bool deepFloor;
        bool shape;
        const char* image;
        bool palms;
    } rows[] = {
        {"on the floor", 0, false, false, "lagoon_ground_1x0_1.png", false},
        {"one above the floor", 1, false, true, "lagoon_ground_1x0_1.png", false},
        {"on a deep floor's zero line", 0, true, true, "lagoon_ground_1x0_1.png", false},
        {"at the water line", kWater, false, true, "lagoon_ground_1x0_1.png", false},
        {"one above the line", kWater + 1, false, true, "lagoon_ground_1x0_2.png", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DebugVariables::getInstance()->flatGroundOnly = true;
        stageWide(4, -3000, 3000);
        info->waterLevel = kWater;
        info->lowFloor = row.deepFloor;
        auto lagoon = std::dynamic_pointer_cast<Catch_lagoon>(build());
        ASSERT_NE(lagoon, nullptr);
        const size_t shapes = polygonCount();
        const size_t palms = palmsOf(*lagoon).size();
        lagoon->addFlatGround(Vec2(-1000, row.y), 2000);
        EXPECT_EQ(polygonCount(), shapes + (row.shape ? 1u : 0u));
        if (row.shape) {
            EXPECT_EQ(materialOfPolygon(
                          {Vec2(-1000, row.y), Vec2(-1000, row.y - 800), Vec2(1000, row.y - 800), Vec2(1000, row.y)}),
                      1);
        }
        auto strips = spritesOf(lagoon->_groundNode.get(), row.image);
        ASSERT_FALSE(strips.empty());
        EXPECT_EQ(strips.back()->getPosition(), Vec2(-1000, row.y + 5));
        EXPECT_FLOAT_EQ(strips.back()->getScaleX(), 20);
        EXPECT_EQ(palmsOf(*lagoon).size() > palms, row.palms);
        dropLevel();
    }
}

TEST_F(LagoonGroundTest, PalmsKeepOffTheBordersAndAShortStripHasNone) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        DebugVariables::getInstance()->flatGroundOnly = true;
        auto lagoon = stagedLagoon(-1000, 1000);
        ASSERT_NE(lagoon, nullptr);
        const size_t before = palmsOf(*lagoon).size();
        lagoon->addFlatGround(Vec2(-1100, 600), 2200);
        const auto palms = palmsOf(*lagoon);
        ASSERT_GT(palms.size(), before);
        int previous = 0;
        for (size_t i = before; i < palms.size(); ++i) {
            EXPECT_GE(palms[i]->getPositionX(), -800.0f);
            EXPECT_LE(palms[i]->getPositionX(), 800.0f);
            EXPECT_FLOAT_EQ(palms[i]->getPositionY(), 600);
            const int kind = spritesOf(palms[i], "lagoon_palm_1.png").empty() ? 2 : 1;
            EXPECT_NE(kind, previous);
            previous = kind;
        }
        // Too short: the first palm would stand past the strip's end.
        const size_t now = palmsOf(*lagoon).size();
        lagoon->addFlatGround(Vec2(0, 600), 160);
        EXPECT_EQ(palmsOf(*lagoon).size(), now);
        dropLevel();
    }
}

TEST_F(LagoonGroundTest, AMirroredBlockKeepsItsShapeButDrawsLeftwardsAndMovesTheCaller) {
    DebugVariables::getInstance()->flatGroundOnly = true;
    auto lagoon = stagedLagoon(-2000, 2000);
    ASSERT_NE(lagoon, nullptr);
    Vec2 at(100, 300);
    lagoon->placeGroundBlock(4, at, true);
    EXPECT_EQ(at, Vec2(400, 300));
    auto image = spritesOf(lagoon->_groundNode.get(), "lagoon_ground_3x1_3.png");
    ASSERT_EQ(image.size(), 1u);
    EXPECT_EQ(image[0]->getPosition(), Vec2(400, 305));
    EXPECT_FLOAT_EQ(image[0]->getScaleX(), -1);
    Vec2 plain(1000, 300);
    lagoon->placeGroundBlock(4, plain, false);
    EXPECT_EQ(plain, Vec2(1000, 300));
    // Three polygons each, all within the block's columns; the mirrored one
    // is the unmirrored one's mirror image about its centre.
    const auto polygons = groundPolygons();
    ASSERT_GE(polygons.size(), 6u);
    const auto& last = polygons;
    int inMirrored = 0;
    int inPlain = 0;
    for (const auto& polygon : last) {
        float lo = 1e9f;
        float hi = -1e9f;
        for (const Vec2& corner : polygon) {
            lo = std::min(lo, corner.x);
            hi = std::max(hi, corner.x);
        }
        inMirrored += lo >= 100 - 0.01f && hi <= 400 + 0.01f;
        inPlain += lo >= 1000 - 0.01f && hi <= 1300 + 0.01f;
    }
    EXPECT_EQ(inMirrored, 3);
    EXPECT_EQ(inPlain, 3);
    // An unknown id lays nothing and leaves the caller alone.
    const size_t count = groundPolygons().size();
    Vec2 unknown(0, 0);
    lagoon->placeGroundBlock(42, unknown, true);
    EXPECT_EQ(unknown, Vec2(0, 0));
    EXPECT_EQ(groundPolygons().size(), count);
}

TEST_F(LagoonGroundTest, EveryBlockIdHasItsPolygonCountsInsideItsColumns) {
    const struct {
        int id;
        float w;
        float h;
        std::vector<int> counts;
    } rows[] = {
        {0, 100, 100, {6, 5}},     {1, 200, 100, {6, 5}},     {2, 200, 100, {7, 5}},     {3, 200, 200, {6, 5}},
        {4, 300, 100, {5, 6, 6}},  {5, 300, 100, {7, 5}},     {6, 300, 100, {8, 5}},     {7, 300, 200, {7, 5}},
        {8, 300, 200, {7, 5}},     {9, 400, 100, {6, 5}},     {10, 400, 100, {8, 5}},    {11, 400, 200, {7, 5}},
        {12, 400, 200, {7, 5}},    {13, 400, 200, {7, 5}},    {14, 400, 200, {7, 5, 6}}, {15, 100, 200, {5, 6, 3}},
        {16, 100, 300, {6, 3, 5}}, {17, 200, 300, {6, 5, 3}}, {18, 300, 300, {6, 5, 3}}, {19, 200, 100, {6, 5}},
    };
    DebugVariables::getInstance()->flatGroundOnly = true;
    auto lagoon = stagedLagoon(-1000, 1000);
    ASSERT_NE(lagoon, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const size_t before = groundPolygons().size();
        Vec2 at(5000, 1000);
        lagoon->placeGroundBlock(row.id, at, false);
        const auto polygons = groundPolygons();
        const size_t added = row.counts.size();
        ASSERT_EQ(polygons.size(), before + added);
        // The body lists its newest polygon first. Box2D keeps every corner
        // only of a convex polygon.
        std::vector<int> counts;
        float top = -1e9f;
        for (size_t i = added; i-- > 0;) {
            counts.push_back(static_cast<int>(polygons[i].size()));
            for (const Vec2& corner : polygons[i]) {
                EXPECT_GE(corner.x, 5000 - 5.01f);
                EXPECT_LE(corner.x, 5000 + row.w + 5.01f);
                EXPECT_LE(corner.y, 1000 + row.h + 0.01f);
                top = std::max(top, corner.y);
            }
        }
        EXPECT_EQ(counts, row.counts);
        // The high side meets the next piece's top.
        EXPECT_NEAR(top, 1000 + row.h, 0.01f);
        for (size_t i = 0; i < added; ++i) lagoon->_groundBody->DestroyFixture(lagoon->_groundBody->GetFixtureList());
    }
}

TEST_F(LagoonGroundTest, ObstacleClassesBecomeTheirElementsAndBoatsMoveTheCaller) {
    DebugVariables::getInstance()->flatGroundOnly = true;
    auto lagoon = stagedLagoon(-3000, 3000);
    ASSERT_NE(lagoon, nullptr);
    // Class 9's mark moves 280 right; others stay.
    Vec2 boat(0, 600);
    lagoon->placeObstacle(9, boat, 10);
    EXPECT_EQ(boat, Vec2(280, 600));
    Vec2 chair(0, 600);
    lagoon->placeObstacle(10, chair, 10);
    EXPECT_EQ(chair, Vec2(0, 600));
    // The tall coral (id 10) only deep under the water: over many draws of
    // class 1 near the surface it never shows, deep down it does.
    auto count = [&](float y) {
        const size_t before = spritesOf(lagoon->_levelObjectsNode.get(), "lagoon_obstacle_coral_4.png", true).size();
        for (int i = 0; i < 60; ++i) {
            Vec2 at(0, y);
            lagoon->placeObstacle(1, at, 0);
        }
        return spritesOf(lagoon->_levelObjectsNode.get(), "lagoon_obstacle_coral_4.png", true).size() - before;
    };
    EXPECT_EQ(count(kWater - 399), 0u);
    EXPECT_GT(count(kWater - 400), 0u);
    // Classes by their pictures.
    const struct {
        int sizeClass;
        std::vector<const char*> frames;
    } rows[] = {
        {2,
         {"lagoon_obstacle_boat.png", "lagoon_obstacle_clam.png", "lagoon_obstacle_coral_1.png",
          "lagoon_obstacle_rock_3.png"}},
        {3, {"lagoon_obstacle_geiser.png", "lagoon_obstacle_rock_1.png"}},
        {4, {"lagoon_obstacle_submarine.png"}},
        {10, {"lagoon_obstacle_chair.png", "lagoon_obstacle_trashcan.png", "lagoon_obstacle_umbrella.png"}},
        {11, {"lagoon_game_house_1.png", "lagoon_game_house_2.png", "lagoon_game_house_3.png"}},
        {12, {"lagoon_game_house_1.png", "lagoon_game_house_2.png", "lagoon_game_house_3.png"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sizeClass);
        auto total = [&] {
            size_t n = 0;
            for (const char* frame : row.frames) n += spritesOf(lagoon->_levelObjectsNode.get(), frame, true).size();
            return n;
        };
        const size_t before = total();
        Vec2 at(-2000, 100);
        lagoon->placeObstacle(row.sizeClass, at, 0);
        EXPECT_EQ(total(), before + 1);
    }
}

TEST_F(LagoonGroundTest, DecorationsFitTheirAreaAndAreTinted) {
    DebugVariables::getInstance()->flatGroundOnly = true;
    auto lagoon = stagedLagoon(-1000, 1000);
    ASSERT_NE(lagoon, nullptr);
    const struct {
        float width;
        std::vector<std::string> allowed;
    } rows[] = {
        {49, {}},
        {50, {"lagoon_decoration_3.png"}},
        {74, {"lagoon_decoration_3.png"}},
        {78, {"lagoon_decoration_1.png", "lagoon_decoration_2.png", "lagoon_decoration_3.png"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::srand(seed);
            auto sprite = lagoon->addGroundDecoration(row.width, Vec2(100, 200));
            if (row.allowed.empty()) {
                EXPECT_EQ(sprite, nullptr);
                continue;
            }
            ASSERT_NE(sprite, nullptr);
            bool known = false;
            for (const auto& frame : row.allowed)
                known = known || sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
            EXPECT_TRUE(known);
            EXPECT_EQ(sprite->getColor(), Catch_lagoon::kUnderwaterTint);
            EXPECT_GE(sprite->getPositionX(), 100.0f);
            EXPECT_LE(sprite->getPositionX(), 100.0f + row.width);
            EXPECT_FLOAT_EQ(sprite->getPositionY(), 200);
        }
    }
}

// On every lagoon level a house's posts reach down to the ground under the
// house and a little into it (the footing, 16 points), however deep the
// water is there, and no picture of them is stretched past twice its
// height: deeper down the picture is laid again under itself. Stretched
// only, the posts stopped in mid-water over a deep floor, the house
// standing on nothing.
class LagoonStiltsTest : public LagoonFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LagoonStiltsTest, AHousesPostsReachTheGroundHoweverDeep) {
    const int number = GetParam();
    std::srand(static_cast<unsigned>(number));
    *DebugVariables::getInstance() = DebugVariables();
    auto lagoon = buildLagoon(number);
    ASSERT_NE(lagoon, nullptr);
    int houses = 0;
    for (const char* frame : {"lagoon_game_house_pillars_200_back.png", "lagoon_game_house_pillars_300_back.png"})
        for (Sprite* posts : spritesOf(lagoon->_levelObjectsNode.get(), frame, true)) {
            // a picture laid under another is looked at with the first
            if (const auto* above = dynamic_cast<const Sprite*>(posts->getParent());
                above && above->getSpriteFrame() == posts->getSpriteFrame())
                continue;
            ++houses;
            // the last picture laid under the first
            const Sprite* lowest = posts;
            for (bool more = true; more;) {
                more = false;
                for (const Node* child : lowest->getChildren())
                    if (const auto* next = dynamic_cast<const Sprite*>(child)) {
                        EXPECT_EQ(next->getSpriteFrame(), posts->getSpriteFrame());
                        lowest = next;
                        more = true;
                        break;
                    }
            }
            EXPECT_LE(std::fabs(posts->getScaleY()), 2.0f + 1e-4f) << frame << " stretched past twice its height";
            const Vec2 foot = lagoon->_levelObjectsNode->convertToNodeSpace(
                lowest->convertToWorldSpace(Vec2(lowest->getContentSize().width / 2, 0)));
            const float ground = lagoon->groundHeightUnder(foot.x);
            if (std::isnan(ground)) continue;
            SCOPED_TRACE(std::string(frame) + " at x " + std::to_string(foot.x));
            EXPECT_LE(foot.y, ground + 0.5f) << "the posts stop over the ground at " << ground;
            EXPECT_GE(foot.y, ground - 16 - 0.5f) << "the posts run on past the ground at " << ground;
        }
    // level 71's houses stand over the deep floor the rule is for
    if (number == 71) EXPECT_GE(houses, 1) << "no house on level 71";
}

INSTANTIATE_TEST_SUITE_P(EveryLagoonLevel, LagoonStiltsTest, ::testing::ValuesIn(catalogueLevelsOfTheme(4)));

// On every lagoon level what lies under the water line is seen through the
// water, by its depth under the line alone, in every column of the level:
// - the veil of water in front of the level is clear 20 points under the
//   line and 72 of 255 opaque from 200 points under it down, the same at
//   every x from the level's left bound to its right one;
// - no band of the sea floor's shade (a bank's section too) lying wholly 60
//   points or more under the line is the dry sand's warm brown: its blue
//   is over its red.
// Weighed by how far a column lay from the nearest dry land, the veil and
// the shade stood as a soft upright band down a bank's face (levels 66 and
// 84), following neither the line nor the bank, and the sand under a
// shallow pool's water stayed bright as if the water were a strip hung in
// front of it.
class LagoonUnderTheLineTest : public LagoonFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LagoonUnderTheLineTest, WhatLiesUnderTheLineTakesTheWatersTintByDepthAlone) {
    const int number = GetParam();
    std::srand(static_cast<unsigned>(number));
    auto lagoon = buildLagoon(number);
    ASSERT_NE(lagoon, nullptr);
    const float water = lagoon->_waterLevelY;
    // a draw node's triangles in the level's points, with their colours
    struct Triangle {
        Vec2 p[3];
        Color4B c[3];
    };
    const auto trianglesOf = [&](const Node* node) {
        std::vector<Triangle> result;
        const auto* mesh = dynamic_cast<const theme::SceneryDrawNode*>(node);
        if (!mesh) return result;
        const V2F_C4B_T2F* v = mesh->getTriangleVertices();
        for (int k = 0; k + 3 <= mesh->getTriangleVertexCount(); k += 3) {
            Triangle t;
            for (int i = 0; i < 3; ++i) {
                t.p[i] = lagoon->convertToNodeSpace(mesh->convertToWorldSpace(v[k + i].position));
                t.c[i] = v[k + i].color;
            }
            result.push_back(t);
        }
        return result;
    };
    const auto front = FrontGraphicsHolder::getInstance();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front->getLevelForegroundLayer(), nullptr);
    std::vector<Triangle> veil;
    for (const Node* child : front->getLevelForegroundLayer()->getChildren())
        if (child->getName() == "water veil" && child->isVisible())
            for (const Triangle& t : trianglesOf(child)) veil.push_back(t);
    ASSERT_FALSE(veil.empty()) << "no veil of water in front of the level";
    // the veil's opacity at a point (0 where none of it lies)
    const auto opacityAt = [&](Vec2 q) {
        for (const Triangle& t : veil) {
            const Vec2 a = t.p[0], b = t.p[1], c = t.p[2];
            const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
            if (std::fabs(d) < 1e-6f) continue;
            const float l0 = ((b.y - c.y) * (q.x - c.x) + (c.x - b.x) * (q.y - c.y)) / d;
            const float l1 = ((c.y - a.y) * (q.x - c.x) + (a.x - c.x) * (q.y - c.y)) / d;
            const float l2 = 1 - l0 - l1;
            if (l0 < -1e-4f || l1 < -1e-4f || l2 < -1e-4f) continue;
            return l0 * t.c[0].a + l1 * t.c[1].a + l2 * t.c[2].a;
        }
        return 0.0f;
    };
    const float left = lagoon->_levelMin.x, right = lagoon->_levelMax.x;
    for (float x = left; x <= right; x += 25) {
        SCOPED_TRACE("x " + std::to_string(x));
        EXPECT_NEAR(opacityAt(Vec2(x, water - 20)), 0, 0.5f) << "the water is not clear just under its surface";
        EXPECT_NEAR(opacityAt(Vec2(x, water - 200)), 72, 0.5f);
        EXPECT_NEAR(opacityAt(Vec2(x, water - 400)), 72, 0.5f);
    }
    int bands = 0;
    std::string warm;
    for (const Node* child : lagoon->_groundNode->getChildren()) {
        if (child->getName() != "seabed depth") continue;
        for (const Triangle& t : trianglesOf(child)) {
            if (std::max({t.p[0].y, t.p[1].y, t.p[2].y}) > water - 60) continue;
            ++bands;
            if (t.c[0].b <= t.c[0].r && warm.size() < 200)
                warm += " (" + std::to_string(t.p[0].x) + ", " + std::to_string(t.p[0].y) + ")";
        }
    }
    EXPECT_GT(bands, 0) << "no shade of the floor deep under the line";
    EXPECT_TRUE(warm.empty()) << "the floor's shade is warm deep under the water at" << warm;
}

INSTANTIATE_TEST_SUITE_P(EveryLagoonLevel, LagoonUnderTheLineTest, ::testing::ValuesIn(catalogueLevelsOfTheme(4)));

} // namespace
} // namespace gx::test
