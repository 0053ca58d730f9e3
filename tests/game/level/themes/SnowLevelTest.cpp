// The snow level: its background (cloud row, sky held on screen, moon,
// mountains, parallax and drift), its ground blocks and cliffs, elements
// and obstacle classes, borders, pits, and its weather (gusts, their sound
// and pushes, the snowfall and its clean-up).

#include "game/level/themes/ThemeLevelFixture.h"

#include "engine/math/AffineTransform.h"
#include "game/data/save/GameState.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/level/themes/Catch_snow.h"
#include "game/level/themes/LevelBgItem.h"
#include "game/level/themes/SceneryMeshes.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

class SnowLevelTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_snow> buildSnow(float left, float right) {
        stageWide(2, left, right);
        return std::dynamic_pointer_cast<Catch_snow>(build());
    }
    // The rock's tiles, whichever of their pictures each shows.
    static std::vector<Sprite*> rockTileSprites(Node* back) {
        std::vector<Sprite*> tiles;
        for (const char* frame :
             {"snow_ground_deep_rock.png", "snow_ground_deep_rock_2.png", "snow_ground_deep_rock_3.png"})
            for (Sprite* tile : spritesOf(back, frame)) tiles.push_back(tile);
        return tiles;
    }
};

TEST_F(SnowLevelTest, CloudRowIsEvenAndTheSkyMoonAndMountainsStandWhereTheyShould) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        auto snow = buildSnow(-1400, 1400);
        ASSERT_NE(snow, nullptr);
        const auto& clouds = snow->_cloudsRoot->getChildren();
        ASSERT_GE(clouds.size(), 2u);
        const float spacing = clouds.at(1)->getPositionX() - clouds.at(0)->getPositionX();
        EXPECT_GE(spacing, 700.0f);
        EXPECT_LE(spacing, 800.0f);
        size_t expected = static_cast<size_t>(std::ceil(2800 / spacing)) + 1;
        if (expected % 2) ++expected;
        EXPECT_EQ(clouds.size(), expected);
        EXPECT_EQ(clouds.size() % 2, 0u);
        EXPECT_FLOAT_EQ(snow->_cloudWrap, 2 * spacing);
        EXPECT_EQ(spritesOf(snow->_cloudsRoot.get(), "snow_cloud_1.png").size(), clouds.size() / 2);
        // The moon within the screen, 100 from each side.
        EXPECT_GE(snow->_moon->getPositionX(), 100.0f);
        EXPECT_LE(snow->_moon->getPositionX(), snow->_screenSize.width - 100);
        // Mountains repeat every 1359.33 points and cover the level.
        auto mountains = coreTilesOf(snow->_mountainsRoot.get(), "snow_mountains_pattern.png");
        ASSERT_EQ(mountains.size(), 4u);
        EXPECT_NEAR(mountains.at(3)->getPositionX() - mountains.at(0)->getPositionX(), 3 * 1359.3334f, 0.01f);
        EXPECT_FLOAT_EQ(mountains.at(0)->getScale(), 4.0f / 3.0f);
        // The sky's flat colours and gradient, the mountains' gradient and
        // the ground's base strip draw without blending; the clouds blend,
        // the mountains' picture only at its rims.
        const std::pair<Node*, const char*> opaque[] = {
            {snow->_skyRoot.get(), "snow_sky_color_top.png"},
            {snow->_skyRoot.get(), "snow_sky_color_bottom.png"},
            {snow->_skyRoot.get(), "snow_sky_gradient.png"},
            {snow->_mountainsRoot.get(), "snow_mountain_gradient.png"},
        };
        for (const auto& [holder, frame] : opaque) {
            const auto sprites = spritesOf(holder, frame);
            ASSERT_FALSE(sprites.empty()) << frame;
            for (Sprite* sprite : sprites) EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::DISABLE) << frame;
        }
        const auto bases = spritesOf(snow->_backLayer.get(), "snow_ground_deep_color.png");
        ASSERT_FALSE(bases.empty());
        EXPECT_EQ(bases.front()->getPosition(), Vec2(-1401, -45));
        EXPECT_EQ(bases.front()->getBlendFunc(), BlendFunc::DISABLE);
        EXPECT_NE(spritesOf(snow->_cloudsRoot.get(), "snow_cloud_1.png").at(0)->getBlendFunc(), BlendFunc::DISABLE);
        // Neighbours never share a picture; every item is in the wind's list.
        EXPECT_EQ(snow->_backgroundItems.size(),
                  snow->_frontRoot->getChildrenCount() + snow->_palmRoot->getChildrenCount());
        EXPECT_GE(snow->_snowflakes.size(), 21u);
        EXPECT_EQ(snow->_leftEdgeAreaWidth, 220.0f);
        EXPECT_FLOAT_EQ(snow->_breakableDecorationChance, 0.5f);
        EXPECT_GE(snow->_windCountdown, 60.0f);
        EXPECT_LE(snow->_windCountdown, 399.0f);
        dropLevel();
    }
}

// The front bushes stand at the level's foot. Where the floor lies deep that
// foot is the ground's rock, and a bush there shows growing inside it.
TEST_F(SnowLevelTest, ALevelWhoseFloorLiesDeepHasNoFrontBushesInItsRock) {
    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        stageWide(2, -2000, 2000);
        info->lowFloor = deep;
        auto snow = std::dynamic_pointer_cast<Catch_snow>(build());
        ASSERT_NE(snow, nullptr);
        if (deep) {
            EXPECT_EQ(snow->_frontRoot->getChildrenCount(), 0u);
        } else {
            // 4,000 points wide, an item every 400 to 1,100: at least three.
            EXPECT_GE(snow->_frontRoot->getChildrenCount(), 3u);
        }
        // The palms behind stand either way.
        EXPECT_GT(snow->_palmRoot->getChildrenCount(), 0u);
        dropLevel();
    }
}

TEST_F(SnowLevelTest, ParallaxHoldsTheSkyOnScreenAndTheCloudsDriftWithinOneWrap) {
    auto snow = buildSnow(-2000, 2000);
    ASSERT_NE(snow, nullptr);
    snow->setPosition(Vec2(-300, 0));
    snow->_cloudOffset = -10;
    snow->_cloudDriftRight = false;
    snow->updateBackgroundParallax(Vec2(1, 1), Vec2(-300, 0));
    EXPECT_EQ(snow->_cloudsRoot->getPosition(), Vec2(390, 310));
    EXPECT_EQ(snow->_mountainsRoot->getPosition(), Vec2(300, 200));
    EXPECT_EQ(snow->_palmRoot->getPosition(), Vec2(60, 20));
    EXPECT_EQ(snow->_frontRoot->getPosition(), Vec2(-120, -30));
    EXPECT_FLOAT_EQ(snow->_cloudOffset, -10.2f);
    for (bool right : {false, true}) {
        snow->_cloudDriftRight = right;
        snow->_cloudOffset = 0;
        for (int i = 0; i < 20000; ++i) {
            snow->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
            ASSERT_LE(snow->_cloudOffset, 0.0f);
            ASSERT_GE(snow->_cloudOffset, -snow->_cloudWrap);
        }
    }
    DebugVariables::getInstance()->staticScenery = true;
    const float held = snow->_cloudOffset;
    snow->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
    EXPECT_EQ(snow->_cloudOffset, held);
}

TEST_F(SnowLevelTest, GroundCliffsElementsBordersAndPits) {
    auto snow = buildSnow(-2000, 2000);
    ASSERT_NE(snow, nullptr);
    // Block 3 mirrored, its top picture 5 higher than its position.
    snow->addGroundBlockWithId(3, Vec2(-2000, 100), true);
    EXPECT_EQ(materialOfPolygon({Vec2(-2000, 200), Vec2(-1958, 194), Vec2(-1826, 96), Vec2(-1826, 58), Vec2(-2004, 58),
                                 Vec2(-2004, 198)}),
              1);
    EXPECT_EQ(
        materialOfPolygon({Vec2(-1862, 114), Vec2(-1800, 100), Vec2(-1795, 98), Vec2(-1795, 58), Vec2(-1862, 58)}), 1);
    EXPECT_EQ(spritesOf(snow->_groundLayer.get(), "snow_ground_2x1_1.png").back()->getPosition(), Vec2(-2000, 105));
    // Blocks 15 and 16 rest on three polygons.
    const size_t before = groundPolygons().size();
    snow->addGroundBlockWithId(15, Vec2(0, 0), false);
    snow->addGroundBlockWithId(16, Vec2(400, 0), true);
    EXPECT_EQ(groundPolygons().size(), before + 6);

    // The cliff at (150, 200) facing 0: its polygons, area and no bushes.
    auto* foreground = effects->getLevelForegroundLayer();
    const size_t bushes = spritesOf(foreground, "snow_cliff_bushes.png").size();
    snow->addCliff(Vec2(150, 200), false);
    EXPECT_EQ(materialOfPolygon({Vec2(132, -530), Vec2(132, 24), Vec2(160, 24), Vec2(160, -530)}), 1);
    EXPECT_EQ(materialOfPolygon({Vec2(138, -26), Vec2(87, 134), Vec2(79, 195), Vec2(81, 200), Vec2(150, 200),
                                 Vec2(160, 190), Vec2(160, -26)}),
              1);
    EXPECT_TRUE(snow->_actionAreas.back()->rect.equals(Rect(60, 200, 40, 40)));
    EXPECT_EQ(spritesOf(foreground, "snow_cliff_bushes.png").size(), bushes);
    EXPECT_EQ(spritesOf(snow->_groundLayer.get(), "snow_ground_cliff_1.png").back()->getPosition(), Vec2(150, 195));
    snow->addCliff(Vec2(150, 200), true);
    EXPECT_TRUE(snow->_actionAreas.back()->rect.equals(Rect(200, 200, 40, 40)));
    EXPECT_EQ(spritesOf(foreground, "snow_cliff_bushes.png").back()->getPosition(), Vec2(300, -10));

    // A class-5 obstacle becomes a house 250 further right, the caller's
    // point moved; houses stand behind the other elements at 10/9.
    Vec2 at(1047, 0);
    snow->addObstacleWithSize(5, at, 10);
    EXPECT_EQ(at, Vec2(1297, 0));
    auto* house = snow->_levelObjectsNode->getChildren().back();
    EXPECT_EQ(house->getLocalZOrder(), -1);
    EXPECT_NEAR(std::fabs(house->getScaleX()), 10.0f / 9.0f, 1e-5f);
    // The mammoth's drawn outlines and its ship line.
    const size_t lines = snow->_cageShip->_heightProfile.size();
    snow->addGameElementWithId(21, Vec2(974, 100), false);
    EXPECT_EQ(materialOfPolygon({Vec2(974 + 160 + 131, 190 - 105), Vec2(974 + 160 + 77, 190 + 33),
                                 Vec2(974 + 160 - 90, 190 + 45), Vec2(974 + 160 - 160, 190 - 105)}),
              1);
    ASSERT_EQ(snow->_cageShip->_heightProfile.size(), lines + 1);
    EXPECT_EQ(snow->_cageShip->_heightProfile.back()->_start, Vec2(954, 300));
    EXPECT_EQ(snow->_cageShip->_heightProfile.back()->_end, Vec2(1314, 300));

    // Borders: forests 90 outside the bounds at 1/0.86, bushes 20 and 160
    // inside, standing 4 points into the flat ground at 0 under them (not
    // 28 under the bound's height, where a slope or a drop left them hanging),
    // areas from the ground line.
    auto forests = spritesOf(snow->_levelObjectsNode.get(), "snow_border_forest.png");
    ASSERT_EQ(forests.size(), 2u);
    EXPECT_EQ(forests[0]->getPosition(), Vec2(-2090, -42));
    EXPECT_NEAR(forests[0]->getScaleX(), 1.1627907f, 1e-5f);
    EXPECT_NEAR(forests[1]->getScaleX(), -1.1627907f, 1e-5f);
    auto second = spritesOf(foreground, "snow_border_bush_2.png");
    auto first = spritesOf(foreground, "snow_border_bush_1.png");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_FLOAT_EQ(second[0]->getPositionX(), -1980);
    EXPECT_NEAR(second[0]->getPositionY(), -4, 0.01f);
    EXPECT_FLOAT_EQ(first[0]->getPositionX(), -1840);
    EXPECT_NEAR(first[0]->getPositionY(), -4, 0.01f);
    EXPECT_FLOAT_EQ(second[1]->getPositionX(), 1980);
    EXPECT_NEAR(second[1]->getPositionY(), -4, 0.01f);
    EXPECT_FLOAT_EQ(first[1]->getPositionX(), 1840);
    EXPECT_NEAR(first[1]->getPositionY(), -4, 0.01f);
    EXPECT_FLOAT_EQ(first[1]->getScaleX(), -1.0f);
    auto fronts = spritesOf(foreground, "snow_border_forest_front.png");
    ASSERT_EQ(fronts.size(), 2u);
    EXPECT_FLOAT_EQ(fronts[0]->getScaleX(), 1.0f);
    std::vector<Rect> bushAreas;
    for (const auto& area : snow->_actionAreas)
        if (area && area->type == LevelActionArea::kBush) bushAreas.push_back(area->rect);
    ASSERT_EQ(bushAreas.size(), 4u);
    EXPECT_TRUE(bushAreas[0].equals(Rect(-2030, 0, 100, 100)));

    // Pits: the picture and the caller's point 5 higher.
    Vec2 pit(-500, 100);
    snow->addZombieSpawnPit(pit, 5701, 0);
    EXPECT_EQ(pit, Vec2(-500, 105));
    EXPECT_EQ(spritesOf(snow->_levelObjectsNode.get(), "snow_game_swamp_2.png").back()->getPosition(), pit);
    const size_t children = snow->_levelObjectsNode->getChildrenCount();
    snow->addZombieSpawnPit(Vec2(900, 0), 5704, 0);
    EXPECT_EQ(snow->_levelObjectsNode->getChildrenCount(), children);
}

// A rock sprite as drawn: a box, or a box sheared upright (its columns kept
// whole), given by the lines through its top and its bottom corners.
struct RockPiece {
    Vec2 topLeft, topRight, bottomLeft, bottomRight;
    bool covers(float x) const { return x >= topLeft.x - 0.01f && x <= topRight.x + 0.01f; }
    static float along(const Vec2& a, const Vec2& b, float x) {
        return b.x - a.x < 0.01f ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    float top(float x) const { return along(topLeft, topRight, x); }
    float bottom(float x) const { return along(bottomLeft, bottomRight, x); }
};

std::vector<RockPiece> rockPieces(const std::vector<Sprite*>& sprites) {
    std::vector<RockPiece> pieces;
    for (Sprite* sprite : sprites) {
        const AffineTransform t = sprite->getNodeToParentAffineTransform();
        const Size c = sprite->getContentSize();
        RockPiece piece{PointApplyAffineTransform(Vec2(0, c.height), t),
                        PointApplyAffineTransform(Vec2(c.width, c.height), t), PointApplyAffineTransform(Vec2(0, 0), t),
                        PointApplyAffineTransform(Vec2(c.width, 0), t)};
        if (piece.topRight.x < piece.topLeft.x) {
            std::swap(piece.topLeft, piece.topRight);
            std::swap(piece.bottomLeft, piece.bottomRight);
        }
        pieces.push_back(piece);
    }
    return pieces;
}

// The rock's top at x: the highest tile top there; false where no tile is.
bool rockTopAt(const std::vector<RockPiece>& tiles, float x, float& top) {
    bool found = false;
    for (const RockPiece& tile : tiles)
        if (tile.covers(x) && (!found || tile.top(x) > top)) {
            top = tile.top(x);
            found = true;
        }
    return found;
}

// Under the snow's soil lies frozen rock: under each strip's and block's
// soil fill, rock tiles (200 points square, scaled to fit) over the fill's
// whole width, their tops 70 points under the piece's line (the line stands
// 5 points over a block's fill, level with a strip's) or lower, where the
// ground the piece belongs to (fills touching one another) lies lower: the
// rock lies level under it, from 65 to 70 points under the lowest fill's
// top there, and never over the soil: never less than 65 under the highest
// soil line within 400 points. The rock's deep colour under them. A level of
// raised strips, ramps and a cliff gap, and one whose floor lies deep.
TEST_F(SnowLevelTest, FrozenRockLiesUnderEveryGroundPiecesSoil) {
    for (int number : {93, 119}) {
        SCOPED_TRACE(number);
        std::srand(static_cast<unsigned>(number));
        auto snow = std::dynamic_pointer_cast<Catch_snow>(buildCatalogueLevel(number));
        ASSERT_NE(snow, nullptr);
        Node* back = snow->_backLayer.get();
        const std::vector<RockPiece> tiles = rockPieces(rockTileSprites(back));
        ASSERT_FALSE(tiles.empty()) << "no rock";
        EXPECT_FALSE(spritesOf(back, "snow_ground_deep_color.png").empty()) << "no deep colour";
        std::vector<Rect> fills;
        for (Sprite* fill : spritesOf(back, "snow_ground_color.png"))
            if (fill->getName() == "ground fill" && fill->getBoundingBox().size.width >= 1)
                fills.push_back(fill->getBoundingBox());
        ASSERT_FALSE(fills.empty());
        // the lowest fill's top of the touching fills each fill is one of
        std::sort(fills.begin(), fills.end(), [](const Rect& a, const Rect& b) { return a.getMinX() < b.getMinX(); });
        std::vector<float> groundLowest(fills.size());
        for (size_t first = 0; first < fills.size();) {
            size_t end = first + 1;
            float reach = fills[first].getMaxX(), lowest = fills[first].getMaxY();
            for (; end < fills.size() && fills[end].getMinX() <= reach + 0.5f; ++end) {
                reach = std::max(reach, fills[end].getMaxX());
                lowest = std::min(lowest, fills[end].getMaxY());
            }
            for (size_t i = first; i < end; ++i) groundLowest[i] = lowest;
            first = end;
        }
        for (size_t i = 0; i < fills.size(); ++i) {
            const Rect& f = fills[i];
            float soil = f.getMaxY();
            for (const Rect& near : fills)
                if (near.getMaxX() > f.getMinX() - 400 && near.getMinX() < f.getMaxX() + 400)
                    soil = std::max(soil, near.getMaxY());
            for (float x = f.getMinX(); x <= f.getMaxX(); x += 5) {
                float top = 0;
                ASSERT_TRUE(rockTopAt(tiles, x, top)) << "a gap in the rock at " << x;
                EXPECT_GE(top, groundLowest[i] - 70.5f) << "the rock too deep at " << x;
                EXPECT_LE(top, groundLowest[i] - 64.5f) << "the rock not level under its ground at " << x;
                EXPECT_LE(top, soil - 64.5f) << "the rock over the soil at " << x;
            }
        }
        dropLevel();
    }
}

// Where ground pieces at different heights meet, the rock is still one
// mass: along the whole level its top climbs or falls no more than 1 point
// in 2 (no step cut straight down where a piece's rock ends), and at every
// point from its top down to the deepest rock the tiles and the deep colour
// leave no gap (a leaning tile's foot has the deep colour under it).
TEST_F(SnowLevelTest, FrozenRockIsOneMassWithoutStepsOrGaps) {
    for (int number : {93, 119}) {
        SCOPED_TRACE(number);
        std::srand(static_cast<unsigned>(number));
        auto snow = std::dynamic_pointer_cast<Catch_snow>(buildCatalogueLevel(number));
        ASSERT_NE(snow, nullptr);
        Node* back = snow->_backLayer.get();
        const std::vector<RockPiece> tiles = rockPieces(rockTileSprites(back));
        const std::vector<RockPiece> deep = rockPieces(spritesOf(back, "snow_ground_deep_color.png"));
        ASSERT_FALSE(tiles.empty());
        float left = tiles.front().topLeft.x;
        float right = tiles.front().topRight.x;
        for (const RockPiece& tile : tiles) {
            left = std::min(left, tile.topLeft.x);
            right = std::max(right, tile.topRight.x);
        }
        constexpr float kStep = 5;
        bool had = false;
        float before = 0;
        for (float x = left; x <= right; x += kStep) {
            float top = 0;
            const bool has = rockTopAt(tiles, x, top);
            if (has && had && std::fabs(top - before) > kStep / 2 + 0.5f)
                ADD_FAILURE() << "the rock's top jumps from " << before << " to " << top << " at x " << x;
            had = has;
            before = top;
            if (!has) continue;
            // From the top down, each piece reaching at least as high as
            // the rock covered so far carries it lower.
            std::vector<std::pair<float, float>> spans;
            for (const auto* pieces : {&tiles, &deep})
                for (const RockPiece& piece : *pieces)
                    if (piece.covers(x)) spans.emplace_back(piece.top(x), piece.bottom(x));
            std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            float reach = top;
            for (const auto& [high, low] : spans) {
                if (high < reach - 0.5f) {
                    ADD_FAILURE() << "no rock from " << reach << " down to " << high << " at x " << x;
                    break;
                }
                reach = std::min(reach, low);
            }
        }
        dropLevel();
    }
}

TEST_F(SnowLevelTest, GustsCrossTheLevelSoundOnceAndPushStrictlyInside) {
    auto snow = buildSnow(-2000, 2000);
    ASSERT_NE(snow, nullptr);
    snow->unscheduleUpdate();
    // The first gust starts at the bound itself.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::srand(seed);
        snow->_gustActive = false;
        snow->_gustWidth = 0;
        snow->startWindGust();
        EXPECT_EQ(snow->_gustFront, snow->_gustToRight ? -2000.0f : 2000.0f);
        EXPECT_GE(snow->_gustWidth, 300.0f);
        EXPECT_LE(snow->_gustWidth, 600.0f);
        EXPECT_GE(snow->_windCountdown, 300.0f);
        EXPECT_LE(snow->_windCountdown, 600.0f);
        EXPECT_GE(snow->_gustStrength, 0.5f);
    }
    // A gust asked for during a gust changes nothing.
    const float front = snow->_gustFront;
    snow->startWindGust();
    EXPECT_EQ(snow->_gustFront, front);

    // A rightward band of 400 at strength 1 from x 0, an item just inside
    // and one exactly at the front.
    snow->_gustToRight = true;
    snow->_gustStrength = 1;
    snow->_gustWidth = 400;
    snow->_gustFront = -15;
    snow->_windSoundPlayed = false;
    auto inside = LevelBgItem::create(LevelBgItem::kSnowFrontItem, 1);
    auto edge = LevelBgItem::create(LevelBgItem::kSnowFrontItem, 2);
    inside->setPosition(Vec2(200, 0));
    edge->setPosition(Vec2(0, 0));
    snow->_backgroundItems = {inside, edge};
    GameState::getInstance()->frameCounter = 5;
    snow->levelTick(1.0f / 60);
    EXPECT_EQ(snow->_gustFront, 0.0f);
    EXPECT_TRUE(inside->_gustActive);
    EXPECT_FALSE(edge->_gustActive);
    // Without actors no sound; the band leaves once its front passes R.
    EXPECT_FALSE(snow->_windSoundPlayed);
    snow->_gustFront = 1990;
    snow->levelTick(1.0f / 60);
    EXPECT_FALSE(snow->_gustActive);
    // Between gusts the countdown runs with the frame multiplier.
    snow->_windCountdown = 100;
    snow->levelTick(1.0f / 60);
    EXPECT_FLOAT_EQ(snow->_windCountdown, 99.0f);
}

TEST_F(SnowLevelTest, SnowFallsEveryEighthFrameAndFinishedFlakesGoEveryThirtieth) {
    auto snow = buildSnow(-2000, 2000);
    ASSERT_NE(snow, nullptr);
    snow->unscheduleUpdate();
    snow->_windCountdown = 1e9f;
    snow->_snowflakes.clear();
    snow->_snowflakeCountdown = 0;
    snow->_snowflakeCleanupCountdown = 100;
    snow->levelTick(1.0f / 60);
    ASSERT_EQ(snow->_snowflakes.size(), 1u);
    EXPECT_EQ(snow->_snowflakes[0]->getPositionY(), 1010.0f);
    for (int i = 0; i < 7; ++i) snow->levelTick(1.0f / 60);
    EXPECT_EQ(snow->_snowflakes.size(), 1u);
    snow->levelTick(1.0f / 60);
    EXPECT_EQ(snow->_snowflakes.size(), 2u);
    // A finished flake stays listed until the next clean-up, then asks to go.
    auto finished = snow->_snowflakes[0];
    finished->updateEnding();
    while (!finished->isDead()) finished->updateEnding();
    snow->_snowflakeCleanupCountdown = 0;
    snow->levelTick(1.0f / 60);
    EXPECT_TRUE(finished->_removeRequested);
    EXPECT_EQ(std::count(snow->_snowflakes.begin(), snow->_snowflakes.end(), finished), 0);
    // Restarted at 30 and already run down by this frame.
    EXPECT_FLOAT_EQ(snow->_snowflakeCleanupCountdown, 29.0f);
}

// On every snow level the border's forest and bushes stand on the ground's
// own pieces: a house, rock or stump that a layout stands at or beyond the
// level's bound has no say. The forest's drift line (42 points over its
// corner) lies on the lowest ground under the middle eight tenths of its
// span; where the ground under all of it is flat the forest stands whole (no cut along a surface); each bush
// sits 4 points into the lowest ground under its middle seven tenths. The
// forest stood on a house's roof by the bound and was cut along its slope, a
// ruler-straight edge where the roof began, the trunks gone, the crowns
// hanging over the snow.
// Each level is built in a world of its own: a level dropped leaves its
// shapes in the world.
class SnowBordersTest : public SnowLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(SnowBordersTest, TheBordersStandOnTheGroundNotOnAnElementByTheBound) {
    {
        const int number = GetParam();
        std::srand(static_cast<unsigned>(number));
        *DebugVariables::getInstance() = DebugVariables();
        auto snow = std::dynamic_pointer_cast<Catch_snow>(buildCatalogueLevel(number));
        ASSERT_NE(snow, nullptr);
        b2World* physics = snow->getWorld();
        // the top of the ground's pieces at x (the elements' shapes passed
        // through), and whether an element's shape lies over it, looked for
        // from `over` (400 over the border: the level's edge wall, whose top
        // lies higher, is no ground a border stands on)
        struct Hit {
            float ground = -1e30f;
            bool element = false;
        };
        const auto groundAt = [&](float x, float over) {
            struct Ray : RayCastCallbackForGroundOnly {
                const std::set<const b2Fixture*>* elements = nullptr;
                const Node* level = nullptr;
                bool element = false;
                float ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2& normal, float part) override {
                    // scenery and breakables have bodies of their own
                    if (reinterpret_cast<const Node*>(hit->GetBody()->GetUserData().pointer) != level) return 1;
                    if (elements->count(hit) != 0) {
                        element = true;
                        return 1;
                    }
                    return RayCastCallbackForGroundOnly::ReportFixture(hit, at, normal, part);
                }
            } ray;
            ray.elements = &snow->_elementFixtures;
            ray.level = snow.get();
            physics->RayCast(&ray, pixelsToMeters(Vec2(x, over)), pixelsToMeters(Vec2(x, snow->getLevelMin().y - 500)));
            Hit hit;
            hit.element = ray.element;
            if (ray.fixture) hit.ground = metersToPixels(ray.point.x, ray.point.y).y;
            return hit;
        };
        ASSERT_EQ(snow->_borderForests.size(), 2u);
        for (const auto& border : snow->_borderForests) {
            const Sprite* forest = border.forest.get();
            const float s = border.leftSide ? 1.0f : -1.0f;
            const float width = forest->getContentSize().width * std::fabs(forest->getScaleX());
            const float corner = forest->getPositionX();
            // the drift spans the middle eight tenths; the trees the whole
            // picture and 10 points beyond
            float lowest = 1e30f, highest = -1e30f;
            bool element = false;
            for (float d = 0.1f * width; d <= 0.9f * width; d += 10) {
                const Hit hit = groundAt(corner + s * d, forest->getPositionY() + 42 + 400);
                element = element || hit.element;
                if (hit.ground > -1e29f) lowest = std::min(lowest, hit.ground);
            }
            for (float d = -10; d <= width + 10; d += 10) {
                const Hit hit = groundAt(corner + s * d, forest->getPositionY() + 42 + 400);
                element = element || hit.element;
                if (hit.ground > -1e29f) highest = std::max(highest, hit.ground);
            }
            ASSERT_LT(lowest, 1e29f) << "no ground under the forest at x " << corner;
            EXPECT_NEAR(forest->getPositionY() + 42, lowest, 1.0f)
                << "the forest at x " << corner << " does not stand on the lowest ground under it (" << lowest << ")";
            if (highest <= lowest + 6) {
                EXPECT_EQ(forest->getParent(), snow->_levelObjectsNode.get())
                    << "the forest at x " << corner << " is cut over flat ground";
            }
            // level 96 stands a house under each of its borders: the case
            // the rule is for is in the table
            if (number == 96) EXPECT_TRUE(element) << "no house under the border at x " << corner;
            ASSERT_LT(lowest, 1e29f) << "no ground under the forest at x " << corner;
            EXPECT_NEAR(forest->getPositionY() + 42, lowest, 1.0f)
                << "the forest at x " << corner << " does not stand on the lowest ground under it (" << lowest << ")";
            if (highest <= lowest + 6) {
                EXPECT_EQ(forest->getParent(), snow->_levelObjectsNode.get())
                    << "the forest at x " << corner << " is cut over flat ground";
            }
        }
        for (const auto& bush : snow->_borderBushes) {
            const float half = 0.35f * bush->getContentSize().width;
            float lowest = 1e30f;
            for (float dx = -half; dx <= half; dx += half / 4)
                if (const Hit hit = groundAt(bush->getPositionX() + dx, bush->getPositionY() + 400);
                    hit.ground > -1e29f)
                    lowest = std::min(lowest, hit.ground);
            ASSERT_LT(lowest, 1e29f);
            EXPECT_NEAR(bush->getPositionY(), lowest - 4, 1.0f)
                << "the border bush at x " << bush->getPositionX() << " over the ground at " << lowest;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySnowLevel, SnowBordersTest, ::testing::ValuesIn(catalogueLevelsOfTheme(2)));

// Under every snow chasm the far wall of the cleft is frozen rock, not a
// flat fill: every column across the drop, from the wall's snowy rim down
// 400 points, lies on one of the wall's rock tiles (the ground's rock
// pictures, at the ground's tile size). The drop was a flat gradient of
// dark blue from a thin pale strip down, read as a hole left unpainted.
class SnowChasmTest : public SnowLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(SnowChasmTest, AChasmsFarWallIsRock) {
    const int number = GetParam();
    std::srand(static_cast<unsigned>(number));
    *DebugVariables::getInstance() = DebugVariables();
    auto snow = std::dynamic_pointer_cast<Catch_snow>(buildCatalogueLevel(number));
    ASSERT_NE(snow, nullptr);
    std::vector<Rect> tiles;
    int chasms = 0;
    // the wall's tiles show the ground's rock pictures
    for (const char* frame :
         {"snow_ground_deep_rock.png", "snow_ground_deep_rock_2.png", "snow_ground_deep_rock_3.png"})
        for (Node* wall : snow->_backLayer->getChildren())
            if (wall->getName() == "chasm wall")
                for (Sprite* tile : spritesOf(wall, frame)) tiles.push_back(tile->getBoundingBox());
    for (Node* child : snow->_backLayer->getChildren()) {
        if (child->getName() != "chasm depth") continue;
        auto* depth = dynamic_cast<theme::SceneryDrawNode*>(child);
        ASSERT_NE(depth, nullptr);
        ++chasms;
        const Rect box = depth->shapesBox();
        const float rim = box.getMaxY() - 6;
        for (float x = box.getMinX() + 1; x < box.getMaxX(); x += 10)
            for (float y = rim - 1; y >= rim - 400; y -= 20) {
                const bool rock =
                    std::any_of(tiles.begin(), tiles.end(), [&](const Rect& r) { return r.containsPoint(Vec2(x, y)); });
                EXPECT_TRUE(rock) << "the chasm from x " << box.getMinX() << " shows no rock at (" << x << ", " << y
                                  << ")";
                if (!rock) return;
            }
    }
    // level 112 has two drops, the reviewed one among them
    if (number == 112) EXPECT_EQ(chasms, 2);
}

INSTANTIATE_TEST_SUITE_P(EverySnowLevel, SnowChasmTest, ::testing::ValuesIn(catalogueLevelsOfTheme(2)));

} // namespace
} // namespace gx::test
