// The swamp's ground blocks (their polygons, ship lines and pictures), the
// ground decorations chosen for an area's width, the forest borders and the
// pools of the spawn pits.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/level/themes/Catch_swamp.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Builds a staged swamp before each test and notes how many ground polygons and ship lines it
// already has. The tests then add blocks, decorations or pits and compare against those counts, so
// what the level laid while it was being built does not disturb the results.
class SwampGroundTest : public ThemeLevelFixture {
protected:
    void SetUp() override {
        ThemeLevelFixture::SetUp();
        // The level runs from x -1000 to 2000; the border test measures its forests and bushes
        // from these two edges.
        stageWide(0, -1000, 2000);
        swamp = std::dynamic_pointer_cast<Catch_swamp>(build());
        ASSERT_NE(swamp, nullptr);
        // Both counts have to be read after the build, since building the level can lay ground and
        // ship lines of its own.
        polygonsBefore = groundPolygons().size();
        linesBefore = swamp->_cageShip ? swamp->_cageShip->_heightProfile.size() : 0;
    }
    void TearDown() override {
        // Gives up this fixture's share of the level first, so that it does not keep the level
        // alive while the base class tears down.
        swamp.reset();
        ThemeLevelFixture::TearDown();
    }

    // Returns the ship lines appended since SetUp, as start and end points in the order they were
    // added. The starting index stays put, so a second call returns the earlier lines again with
    // the newer ones behind them.
    std::vector<std::pair<Vec2, Vec2>> newShipLines() const {
        std::vector<std::pair<Vec2, Vec2>> lines;
        const auto& areas = swamp->_cageShip->_heightProfile;
        for (size_t i = linesBefore; i < areas.size(); ++i) lines.emplace_back(areas[i]->_start, areas[i]->_end);
        return lines;
    }

    std::shared_ptr<Catch_swamp> swamp;
    size_t polygonsBefore = 0;
    size_t linesBefore = 0;
};

TEST_F(SwampGroundTest, AFlatBlockHasItsPolygonShipLinePictureAndGrass) {
    const size_t backBefore = swamp->_backLayer->getChildrenCount();
    swamp->addGroundBlockWithId(1, Vec2(0, 0), false);
    EXPECT_EQ(groundPolygons().size(), polygonsBefore + 1);
    // The outline reaches 10 points past the 200-point body on both sides and cuts the two top
    // corners, from (210, 115) to (200, 125). The ship line below has no such overhang and keeps
    // to x 0 to 200.
    EXPECT_EQ(materialOfPolygon(
                  {Vec2(210, 115), Vec2(200, 125), Vec2(0, 125), Vec2(-10, 115), Vec2(-10, -85), Vec2(210, -85)}),
              1);
    const auto lines = newShipLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, Vec2(0, 125));
    EXPECT_EQ(lines[0].second, Vec2(200, 125));
    // The picture, then one grass tile.
    ASSERT_EQ(swamp->_backLayer->getChildrenCount(), backBefore + 2);
    auto* block = swamp->_backLayer->getChildren().at(backBefore);
    EXPECT_EQ(block->getPosition(), Vec2(0, 125));
    // The anchor lies 257 parts out of 300 up the picture, so the remaining 43 parts rise above y
    // 125, the height of the ship line.
    EXPECT_NEAR(block->getAnchorPoint().y, 257.0f / 300.0f, 1e-4f);
    // Its picture has room for the block's sides beyond its 200-point body,
    // which starts at the block's x.
    const float width = block->getContentSize().width;
    EXPECT_GE(width, 220.0f);
    // With a picture 220 points wide the anchor would be 10 points in, so the picture would start
    // at x -10 and the body at 0.
    EXPECT_NEAR(block->getAnchorPoint().x * width, (width - 200) / 2, 0.01f) << "the body starts at x";
    auto* grass = swamp->_backLayer->getChildren().at(backBefore + 1);
    // The grass tile hangs 18 points below the block's top at y 125.
    EXPECT_EQ(grass->getPosition(), Vec2(0, 107));
}

TEST_F(SwampGroundTest, AMirroredSlopeFallsOverTheSameGroundWithItsPolygonsAboutItsCentre) {
    swamp->addGroundBlockWithId(2, Vec2(200, 0), true);
    EXPECT_EQ(groundPolygons().size(), polygonsBefore + 2);
    // The high part of the slope. It starts 10 points before the block's x and overlaps the low
    // part between x 315 and 351, so no gap opens where the two polygons meet.
    EXPECT_EQ(materialOfPolygon({Vec2(190, 115), Vec2(200, 125), Vec2(233, 123), Vec2(256, 110), Vec2(337, 22),
                                 Vec2(351, -16), Vec2(351, -85), Vec2(190, -85)}),
              1);
    // The low part runs to x 417, 17 points beyond the 200-point body that ends at 400.
    EXPECT_EQ(materialOfPolygon({Vec2(315, -85), Vec2(313, 37), Vec2(407, -22), Vec2(417, -32), Vec2(417, -85)}), 1);
    const auto lines = newShipLines();
    // Two polygons still make a single ship line, straight from the top corner to the ground.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, Vec2(200, 125));
    EXPECT_EQ(lines[0].second, Vec2(400, 0));
    auto slopes = spritesOf(swamp->_backLayer.get(), "swamp_ground_2x3_1.png");
    ASSERT_EQ(slopes.size(), 1u);
    EXPECT_EQ(slopes[0]->getPosition(), Vec2(200, 125));
    // A scale of -1 flips the picture about its anchor. With the anchor at the right edge the
    // flipped picture still extends rightwards from x 200.
    EXPECT_FLOAT_EQ(slopes[0]->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(slopes[0]->getAnchorPoint().x, 1.0f);

    // Unmirrored the picture starts 50 points early and the line rises.
    swamp->addGroundBlockWithId(2, Vec2(600, 0), false);
    slopes = spritesOf(swamp->_backLayer.get(), "swamp_ground_2x3_1.png");
    ASSERT_EQ(slopes.size(), 2u);
    EXPECT_EQ(slopes[1]->getPosition(), Vec2(550, 125));
    const auto rising = newShipLines();
    // The list still holds the mirrored block's line at index 0, so the new one is at index 1.
    ASSERT_EQ(rising.size(), 2u);
    EXPECT_EQ(rising[1].first, Vec2(600, 0));
    EXPECT_EQ(rising[1].second, Vec2(800, 125));
}

TEST_F(SwampGroundTest, UnknownBlocksAddNothingButAnEmptyMarker) {
    LogCapture log;
    const size_t backBefore = swamp->_backLayer->getChildrenCount();
    const size_t markersBefore = spritesOf(swamp->_backLayer.get(), "swamp_bg_empty.png").size();
    // The ids sit just beside the two valid ones, far above them and below zero. One marker and
    // one log line are expected for each of the four.
    for (int id : {0, 3, 99, -1}) swamp->addGroundBlockWithId(id, Vec2(0, 0), false);
    EXPECT_EQ(groundPolygons().size(), polygonsBefore);
    EXPECT_TRUE(newShipLines().empty());
    EXPECT_EQ(spritesOf(swamp->_backLayer.get(), "swamp_bg_empty.png").size(), markersBefore + 4);
    // The total grows by the four markers alone, so no grass or ground picture came with them.
    EXPECT_EQ(swamp->_backLayer->getChildrenCount(), backBefore + 4);
    EXPECT_EQ(log.count("no ground block"), 4u);
}

TEST_F(SwampGroundTest, ADecorationFitsItsAreaWidth) {
    struct Case {
        float width;
        std::vector<std::string> allowed;
    };
    // The widths lie on both sides of the limits: nothing fits below 100, one picture fits from
    // 100, and three fit from 200.
    const std::vector<Case> cases = {
        {99, {}},
        {100, {"swamp_ground_decorations_4.png"}},
        {199, {"swamp_ground_decorations_4.png"}},
        {200, {"swamp_ground_decorations_4.png", "swamp_ground_decorations_5.png", "swamp_ground_decorations_6.png"}},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            // A fixed seed makes a failing draw repeatable, and 40 of them try different pictures
            // and offsets.
            std::srand(seed);
            auto sprite = swamp->createGroundDecoration(Vec2(500, 0), c.width);
            if (c.allowed.empty()) {
                EXPECT_EQ(sprite, nullptr) << c.width;
                continue;
            }
            ASSERT_NE(sprite, nullptr) << c.width;
            bool known = false;
            for (const auto& frame : c.allowed)
                known = known || sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
            EXPECT_TRUE(known) << c.width;
            // Inside the area: mirrored in place, the picture still starts at
            // its position.
            EXPECT_GE(sprite->getPositionX(), 500.0f);
            // The position can stand for the left edge here because the anchor changes sides along
            // with the mirroring.
            EXPECT_LE(sprite->getPositionX() + sprite->getContentSize().width, 500.0f + c.width);
        }
    }
    // A decoration exactly as wide as its area sits at the area's x.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        auto sprite = swamp->createGroundDecoration(Vec2(500, 0), 100);
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), 500.0f);
        // A width of 100 leaves the 100-point picture no room to shift. Mirrored, it is anchored
        // at its right edge, so both forms cover x 500 to 600.
        EXPECT_EQ(sprite->getAnchorPoint(), sprite->getScaleX() < 0 ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
    }
}

TEST_F(SwampGroundTest, BordersMirrorEachOtherAroundTheLevel) {
    // The staged level got both borders while it was built.
    auto forests = spritesOf(swamp->_levelObjectsNode.get(), "swamp_border_forest.png");
    ASSERT_EQ(forests.size(), 2u);
    // The forests stand 80 points outside the level's edges: -1000 - 80 on the left and 2000 + 80
    // on the right.
    EXPECT_EQ(forests[0]->getPosition(), Vec2(-1080, -20));
    EXPECT_FLOAT_EQ(forests[0]->getScaleX(), 1.0f);
    EXPECT_EQ(forests[1]->getPosition(), Vec2(2080, -20));
    EXPECT_FLOAT_EQ(forests[1]->getScaleX(), -1.0f);
    auto* foreground = effects->getLevelForegroundLayer();
    auto bushes1 = spritesOf(foreground, "swamp_border_bush_1.png");
    auto bushes2 = spritesOf(foreground, "swamp_border_bush_2.png");
    ASSERT_EQ(bushes1.size(), 2u);
    ASSERT_EQ(bushes2.size(), 2u);
    // The bushes stand 40 and 140 points inside the edge, and the same distances apply on the
    // right, giving 1960 and 1860.
    EXPECT_EQ(bushes1[0]->getPosition(), Vec2(-960, 5));
    EXPECT_EQ(bushes2[0]->getPosition(), Vec2(-860, 5));
    EXPECT_EQ(bushes1[1]->getPosition(), Vec2(1960, 5));
    EXPECT_EQ(bushes2[1]->getPosition(), Vec2(1860, 5));
    EXPECT_FLOAT_EQ(bushes1[1]->getScaleX(), -1.0f);
    // Each bush has its 80 x 60 area centred on it.
    std::vector<Rect> bushAreas;
    for (const auto& area : swamp->_actionAreas)
        if (area && area->type == LevelActionArea::kBush) bushAreas.push_back(area->rect);
    ASSERT_EQ(bushAreas.size(), 4u);
    // The bush at (-960, 5) is the middle of x -1000 to -920 and y -25 to 35.
    EXPECT_TRUE(bushAreas[0].equals(Rect(-1000, -25, 80, 60)));
    EXPECT_TRUE(bushAreas[3].equals(Rect(1820, -25, 80, 60)));
}

TEST_F(SwampGroundTest, EveryPitKindGetsItsPoolAndTheHatchNone) {
    // The picture numbers do not follow the order of the pit kinds, so each pairing is spelled
    // out.
    const std::vector<std::pair<int, const char*>> pools = {
        {5700, "swamp_game_swamp_4.png"},
        {5701, "swamp_game_swamp_3.png"},
        {5702, "swamp_game_swamp_1.png"},
        {5703, "swamp_game_swamp_2.png"},
    };
    // One spawn point comes back per hole: kind 5700 has one and 5703 has four.
    const std::vector<size_t> holes = {1, 2, 3, 4};
    for (size_t i = 0; i < pools.size(); ++i) {
        const size_t before = spritesOf(swamp->_levelObjectsNode.get(), pools[i].second).size();
        auto points = swamp->addZombieSpawnPit(Vec2(100.0f * i, 0), pools[i].first, 0);
        EXPECT_EQ(points.size(), holes[i]);
        auto pictures = spritesOf(swamp->_levelObjectsNode.get(), pools[i].second);
        ASSERT_EQ(pictures.size(), before + 1);
        // The anchor is the top left corner, so the pool starts at the pit's x and hangs down from
        // y 20.
        EXPECT_EQ(pictures.back()->getPosition(), Vec2(100.0f * i, 20));
        EXPECT_EQ(pictures.back()->getAnchorPoint(), Vec2(0, 1));
    }
    const size_t childrenBefore = swamp->_levelObjectsNode->getChildrenCount();
    // Kind 5704 must leave the node's child count unchanged, which rules out any picture and not
    // just the four pools.
    swamp->addZombieSpawnPit(Vec2(900, 0), 5704, 0);
    EXPECT_EQ(swamp->_levelObjectsNode->getChildrenCount(), childrenBefore);
}

} // namespace
} // namespace gx::test
