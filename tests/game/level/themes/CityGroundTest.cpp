// The city's ground: the polygons, walls and ship lines of level 125's roof
// pieces and of the fallback layout, the ground queries along level 125, the
// roof hatch on a sloped roof, and the registries' rules and fallbacks.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/BuildingWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gx::test {
namespace {

class CityGroundTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_city> buildCity(int number) {
        return std::dynamic_pointer_cast<Catch_city>(buildCatalogueLevel(number));
    }
    // The catalogue's city levels the roof checks walk: the hunts 125 to 149
    // and 164 to 176 (the lagoon's extras lie between them).
    static std::vector<int> cityLevelNumbers() {
        std::vector<int> numbers;
        for (int number = 125; number <= 176; ++number)
            if (number <= 149 || number >= 164) numbers.push_back(number);
        return numbers;
    }
    std::shared_ptr<Catch_city> stagedCity(float left = -1000, float right = 1000) {
        stageWide(3, left, right);
        return std::dynamic_pointer_cast<Catch_city>(build());
    }
    static bool hasLine(const std::vector<std::shared_ptr<AreaForShipToAvoid>>& lines, Vec2 a, Vec2 b) {
        for (const auto& line : lines)
            if (line->_start.distance(a) < 0.01f && line->_end.distance(b) < 0.01f) return true;
        return false;
    }
};

TEST_F(CityGroundTest, LevelOneTwentyFivesPiecesHaveTheirPolygonsAndWalls) {
    auto city = buildCity(125);
    ASSERT_NE(city, nullptr);
    // The garden fill at (-2800, 0), 560 wide: a garden slab and a stone body.
    EXPECT_EQ(materialOfPolygon({Vec2(-2800, 0), Vec2(-2797, -100), Vec2(-2243, -100), Vec2(-2240, 0)}), 1);
    EXPECT_EQ(materialOfPolygon({Vec2(-2800, -10), Vec2(-2800, -800), Vec2(-2240, -800), Vec2(-2240, -10)}), 3);
    // The wide edge closing the garden roof at (1440, 240), mirrored.
    EXPECT_EQ(materialOfPolygon({Vec2(1440, 240), Vec2(1468, 230), Vec2(1468, 204), Vec2(1440, 190)}), 2);
    // Its building ends there: ten wall tiles down from the roof, tinted in
    // the building's colour and drawn without blending.
    std::vector<Sprite*> walls;
    for (Sprite* wall : spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png"))
        if (wall->getPositionX() == 1440) walls.push_back(wall);
    ASSERT_EQ(walls.size(), 10u);
    for (size_t i = 0; i < walls.size(); ++i) {
        EXPECT_FLOAT_EQ(walls[i]->getPositionY(), 240.0f - 108.0f * static_cast<float>(i));
        EXPECT_EQ(walls[i]->getColor(), city->getBuildingColorAtX(1400));
        EXPECT_FLOAT_EQ(walls[i]->getScaleX(), -1.0f);
        EXPECT_EQ(walls[i]->getBlendFunc(), BlendFunc::DISABLE);
    }
    // A narrow edge inside a building (x -2800 is no building's end) has no
    // building's end wall: its corner runs from its roof (80) down to the
    // lower roof beside it (0) and no further.
    int corner = 0;
    float lowest = 1e9f;
    for (Sprite* wall : spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png")) {
        if (wall->getPositionX() != -2800.0f) continue;
        ++corner;
        lowest = std::min(lowest, wall->getPositionY() - wall->getContentSize().height * wall->getScaleY());
    }
    EXPECT_GE(corner, 1);
    EXPECT_NEAR(lowest, 0.0f, 0.01f);
    // Raised fills and ramps keep the ship clear; fills at 0 do not.
    const auto& lines = city->_cageShip->_heightProfile;
    EXPECT_TRUE(hasLine(lines, Vec2(-1280, 320), Vec2(-720, 320)));
    EXPECT_TRUE(hasLine(lines, Vec2(-720, 320), Vec2(-480, 240)));
    EXPECT_FALSE(hasLine(lines, Vec2(-2800, 0), Vec2(-2240, 0)));
    // The facade fills are opaque.
    for (Sprite* fill : spritesOf(city->_backgroundNode.get(), "city_ground_color.png"))
        EXPECT_EQ(fill->getBlendFunc(), BlendFunc::DISABLE);
}

// At x 1120 level 125's roof steps up from 80 to 240 inside one building:
// the narrow cap's picture covers the 80 points under its roof, and the
// building's corner carries on below it down to the lower roof, no further,
// so the step reads as a wall and not as the facade cut straight down.
TEST_F(CityGroundTest, ARoofStepTallerThanItsCapHasItsCornerDownToTheLowerRoof) {
    auto city = buildCity(125);
    ASSERT_NE(city, nullptr);
    std::vector<Sprite*> walls;
    for (Sprite* wall : spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png"))
        if (wall->getPositionX() == 1120) walls.push_back(wall);
    ASSERT_FALSE(walls.empty()) << "a corner under the step's cap";
    float top = -1e9f, bottom = 1e9f, covered = 0;
    for (Sprite* wall : walls) {
        const float height = wall->getContentSize().height * wall->getScaleY();
        top = std::max(top, wall->getPositionY());
        bottom = std::min(bottom, wall->getPositionY() - height);
        covered += height;
        EXPECT_EQ(wall->getColor(), city->getBuildingColorAtX(1140));
        EXPECT_FLOAT_EQ(wall->getScaleX(), 1.0f) << "its side face toward the lower roof, at the left";
    }
    EXPECT_FLOAT_EQ(top, 240.0f);
    EXPECT_NEAR(bottom, 80.0f, 0.01f) << "down to the lower roof and not over its facade";
    EXPECT_NEAR(covered, 160.0f, 0.01f) << "the tiles follow one another";
}

// Every roof end in level 126, a building's end or a step down inside one,
// stands on the building's side wall: its tiles run from the roof line,
// one under the other, down to the ground or the lower roof beside it (the
// cap draws only the cornice; a step of 80 points or less had no wall and
// its corner hung as a stub under the cap). The lower buildings the level
// sets across the alleys end at their side walls too: their parapet runs
// over the roof to the wall's face, 9.6 points past the corner, and stops
// there, where whole tiles ran on over the alley into the air.
TEST_F(CityGroundTest, EveryRoofEndStandsOnItsWallAndTheNeighboursParapetsStopAtTheirWalls) {
    auto city = buildCity(126);
    ASSERT_NE(city, nullptr);
    Node* background = city->_backgroundNode.get();
    const std::vector<Sprite*> walls = spritesOf(background, "city_building_wall_brick_white.png");
    int ends = 0;
    for (const char* width : {"narrow", "wide"})
        for (const char* surface : {"brick", "metal", "garden"})
            for (Sprite* cap : spritesOf(city->_groundNode.get(),
                                         std::string("city_ground_edge_") + width + "_" + surface + ".png")) {
                const float x = cap->getPositionX(), roof = cap->getPositionY() - 80;
                const bool mirrored = cap->getScaleX() < 0;
                const float lower = city->groundPointAtX(Vec2(mirrored ? x + 1 : x - 1, roof)).y;
                if (lower >= roof) continue;
                ++ends;
                SCOPED_TRACE("the roof's end at " + std::to_string(x) + ", " + std::to_string(roof));
                std::vector<Sprite*> under;
                for (Sprite* wall : walls)
                    if (wall->getPositionX() == x) under.push_back(wall);
                ASSERT_FALSE(under.empty()) << "no wall under the roof's end";
                std::sort(under.begin(), under.end(),
                          [](Sprite* a, Sprite* b) { return a->getPositionY() > b->getPositionY(); });
                EXPECT_FLOAT_EQ(under.front()->getPositionY(), roof) << "the wall starts at the roof line";
                float bottom = roof;
                for (Sprite* wall : under) {
                    EXPECT_NEAR(wall->getPositionY(), bottom, 0.01f) << "a gap in the wall";
                    bottom = wall->getPositionY() - wall->getContentSize().height * wall->getScaleY();
                }
                EXPECT_LE(bottom, lower + 0.01f) << "the wall stops over the ground beside it";
            }
    EXPECT_GE(ends, 4);

    const float face = 40 * 0.24f;
    const std::vector<Sprite*> parapet = spritesOf(background, "city_ground_1x0_brick.png");
    int neighbours = 0;
    for (Sprite* facade : spritesOf(background, "city_ground_color.png")) {
        if (facade->getName() != "neighbour facade") continue;
        ++neighbours;
        const float from = facade->getPositionX();
        const float to = from + facade->getContentSize().width * facade->getScaleX();
        const float roof = facade->getPositionY();
        SCOPED_TRACE("the neighbour from " + std::to_string(from) + " to " + std::to_string(to));
        bool wallLeft = false, wallRight = false;
        for (Sprite* wall : walls) {
            if (wall->getPositionY() != roof) continue;
            wallLeft = wallLeft || wall->getPositionX() == from;
            wallRight = wallRight || wall->getPositionX() == to;
        }
        ASSERT_NE(wallLeft, wallRight) << "one side wall, along its alley";
        float left = 1e9f, right = -1e9f;
        for (Sprite* tile : parapet) {
            const float start = tile->getPositionX();
            if (tile->getPositionY() != roof || start < from - 80 || start > to + 80) continue;
            left = std::min(left, start);
            right = std::max(right, start + tile->getContentSize().width * tile->getScaleX());
        }
        ASSERT_LT(left, right) << "no parapet";
        EXPECT_NEAR(left, wallLeft ? from - face : from, 0.01f);
        EXPECT_NEAR(right, wallRight ? to + face : to, 0.01f);
    }
    EXPECT_GE(neighbours, 2);
}

// The wall tiles at x (their position) from the highest down, and where
// they end: top and bottom of the run with no gap (NAN when none).
struct WallRun {
    float top = NAN, bottom = NAN;
    bool mirrored = false;
};

WallRun wallRunAt(const std::vector<Sprite*>& walls, float x) {
    std::vector<Sprite*> under;
    for (Sprite* wall : walls)
        if (std::fabs(wall->getPositionX() - x) < 0.01f) under.push_back(wall);
    WallRun run;
    if (under.empty()) return run;
    std::sort(under.begin(), under.end(), [](Sprite* a, Sprite* b) { return a->getPositionY() > b->getPositionY(); });
    run.top = run.bottom = under.front()->getPositionY();
    run.mirrored = under.front()->getScaleX() < 0;
    for (Sprite* wall : under) {
        if (wall->getPositionY() < run.bottom - 0.01f) break;
        run.bottom = wall->getPositionY() - wall->getContentSize().height * wall->getScaleY();
    }
    return run;
}

// Level 170 lays its roofs with no edge pieces at all: each flat stretch
// and ramp foot that ends over a gap is a building's end all the same, and
// closes with a narrow cap on the roof line and the side wall under it,
// its face on the open side, from the roof down as deep as a building's
// end (1080 points); where they stopped in a bare cut of the tiles and the
// facade, the sky showed beside them. Ends where the roof goes on at the
// same height (a ramp's foot on a flat stretch) stay open.
TEST_F(CityGroundTest, RoofsThatEndWithoutAnEdgePieceAreCappedAndStandOnTheirWalls) {
    auto city = buildCity(170);
    ASSERT_NE(city, nullptr);
    const struct {
        float x, roof;
        bool roofOnLeft;
    } ends[] = {
        {-2640, 240, false}, {-1760, 320, true}, {-1520, 0, false}, {-960, 0, true},   {-720, 320, false},
        {320, 240, true},    {560, 160, false},  {1600, 0, false},  {2160, 160, true},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE("the roof's end at " + std::to_string(end.x) + ", " + std::to_string(end.roof));
        int caps = 0;
        for (const char* surface : {"brick", "metal"})
            for (Sprite* cap :
                 spritesOf(city->_groundNode.get(), std::string("city_ground_edge_narrow_") + surface + ".png"))
                if (cap->getPositionX() == end.x && cap->getPositionY() == end.roof + 80) {
                    ++caps;
                    EXPECT_EQ(cap->getScaleX() < 0, end.roofOnLeft) << "the cap faces the roof's open side";
                }
        EXPECT_EQ(caps, 1) << "one cap on the roof's end";
        const WallRun run =
            wallRunAt(spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png"), end.x);
        ASSERT_FALSE(std::isnan(run.top)) << "no wall under the roof's end";
        EXPECT_EQ(run.mirrored, end.roofOnLeft) << "the wall's face on the open side";
        EXPECT_NEAR(run.top, end.roof, 0.01f) << "the wall starts at the roof line";
        EXPECT_LE(run.bottom, end.roof - 1080 + 0.01f) << "the wall stops short of a building's depth";
    }
    // The ramp at -2160 rises from the stretch at 240 and the one at 1600's
    // top meets the stretch at 160: no cap there.
    for (const float x : {-2160.0f, 1840.0f})
        for (const char* surface : {"brick", "metal", "garden"})
            for (Sprite* cap :
                 spritesOf(city->_groundNode.get(), std::string("city_ground_edge_narrow_") + surface + ".png"))
                EXPECT_NE(cap->getPositionX(), x) << "a cap where the roof goes on";
}

// A wide cap's cornice reaches 26 points past the roof's end, beyond the
// side wall's face (9.6 points out): the wall steps out under it, a second
// run of wall whose face ends flush with the rim, from under the rim's 20
// points of brick down as far as the building's own wall, so no roof hangs
// past its wall as a stub over the sky (four of level 125's building
// ends, two of them on a ramp's foot).
TEST_F(CityGroundTest, UnderAWideCornicesRimTheWallStepsOutFlushWithIt) {
    auto city = buildCity(125);
    ASSERT_NE(city, nullptr);
    const struct {
        float x, roof;
        bool roofOnLeft;
    } caps[] = {{-3120, 0, false}, {480, 80, false}, {1440, 240, true}, {-240, 240, true}};
    for (const auto& cap : caps) {
        SCOPED_TRACE("the wide cap at " + std::to_string(cap.x) + ", " + std::to_string(cap.roof));
        const float rim = cap.roofOnLeft ? cap.x + 26 : cap.x - 26;
        bool found = false;
        float top = -1e9f, bottom = 1e9f;
        for (Sprite* wall : spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png")) {
            const Rect box = wall->getBoundingBox();
            const float outer = cap.roofOnLeft ? box.getMaxX() : box.getMinX();
            if (std::fabs(outer - rim) > 0.5f) continue;
            found = true;
            top = std::max(top, box.getMaxY());
            bottom = std::min(bottom, box.getMinY());
        }
        ASSERT_TRUE(found) << "no wall flush with the cornice's rim";
        EXPECT_NEAR(top, cap.roof - 20, 0.5f) << "the pier starts under the rim";
        const WallRun own =
            wallRunAt(spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png"), cap.x);
        ASSERT_FALSE(std::isnan(own.bottom));
        EXPECT_NEAR(bottom, own.bottom, 0.5f) << "the pier stops where the building's wall does";
    }
}

// The lower buildings across the alleys end their parapets as a roof's edge
// does, in a cap on the wall's face whose outer side is the face's, 9.6
// points past the corner. Level 125 sets one at each end, running off the
// level, and one in each of its three gaps between buildings (-2240 to
// -1520, -240 to 480, 1440 to 2000), 60 points of alley in from each side:
// those have an alley on both sides, and their left end is a corner too,
// set in so that the wall's face, the parapet and the cap end with the
// facade, where the facade and parapet stopped in a bare cut over the alley.
TEST_F(CityGroundTest, TheLowerBuildingsAcrossTheAlleysEndInCappedCorners) {
    auto city = buildCity(125);
    ASSERT_NE(city, nullptr);
    Node* background = city->_backgroundNode.get();
    // A cap stands at the roof's end x, its picture left of x (mirrored:
    // right of it); its end reaches the 9.6 points of the wall's face.
    std::vector<Sprite*> caps;
    for (Sprite* cap : spritesOf(background, "city_ground_edge_narrow_brick.png"))
        if (cap->getName() == "neighbour parapet end") caps.push_back(cap);
    auto capAt = [&caps](float x, bool mirrored) {
        return std::any_of(caps.begin(), caps.end(), [&](Sprite* cap) {
            return std::fabs(cap->getPositionX() - x) < 0.01f && (cap->getScaleX() < 0) == mirrored;
        });
    };
    const std::vector<Sprite*> walls = spritesOf(background, "city_building_wall_brick_white.png");
    std::vector<std::pair<float, float>> gaps;
    for (Sprite* facade : spritesOf(background, "city_ground_color.png")) {
        if (facade->getName() != "neighbour facade") continue;
        const float from = facade->getPositionX();
        const float to = from + facade->getContentSize().width * facade->getScaleX();
        SCOPED_TRACE("the neighbour from " + std::to_string(from) + " to " + std::to_string(to));
        const bool runsOffLeft = from<-3120, runsOffRight = to> 3120;
        if (!runsOffRight) {
            EXPECT_TRUE(capAt(to, true)) << "no cap at its right end";
        } else {
            EXPECT_TRUE(capAt(from, false)) << "no cap at its left end";
        }
        if (runsOffLeft || runsOffRight) continue;
        gaps.emplace_back(from, to);
        EXPECT_TRUE(capAt(from + 9.6f, false)) << "no cap ending with the facade at its left end";
        bool corner = false;
        for (Sprite* wall : walls) {
            const Rect box = wall->getBoundingBox();
            corner = corner || (std::fabs(box.getMinX() - from) < 0.5f &&
                                std::fabs(box.getMaxY() - facade->getPositionY()) < 0.5f && wall->getScaleX() > 0);
        }
        EXPECT_TRUE(corner) << "no corner whose face ends with the facade";
    }
    std::sort(gaps.begin(), gaps.end());
    const std::vector<std::pair<float, float>> expected = {{-2180, -1580}, {-180, 420}, {1500, 1940}};
    EXPECT_EQ(gaps, expected);
}

TEST_F(CityGroundTest, TheGroundQueriesFollowLevelOneTwentyFivesRoofs) {
    auto city = buildCity(125);
    ASSERT_NE(city, nullptr);
    const struct {
        float x;
        float y;
        float angle;
    } rows[] = {
        {-1000, 320, 0},
        {-600, 280, 18.435f},
        // The fill ends at -240, exclusive; the edge there adds no line.
        {-240, 0, 0},
        {2100, 20, -11.310f},
        // Where two lines touch the later-starting one answers.
        {-720, 320, 18.435f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        const Vec2 point = city->groundPointAtX(Vec2(row.x, 999));
        EXPECT_FLOAT_EQ(point.x, row.x);
        EXPECT_NEAR(point.y, row.y, 0.01f);
        EXPECT_NEAR(city->groundKindAtX(Vec2(row.x, 0)), row.angle, 0.001f);
    }
}

TEST_F(CityGroundTest, AHatchOnARampTiltsWithItAndItsPointsSitOnTheRoof) {
    auto city = buildCity(125);
    ASSERT_NE(city, nullptr);
    const size_t points = city->_spawnPoints.size();
    const size_t pits = city->_zombieSpawnPits.size();
    auto made = city->addZombieSpawnPit(Vec2(2050, 0), 5704, 0);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(city->_spawnPoints.size(), points + 3);
    EXPECT_EQ(city->_zombieSpawnPits.size(), pits + 1);
    for (const auto& point : made) {
        EXPECT_NEAR(point->getPositionX(), 2075, 0.01f);
        EXPECT_NEAR(point->getPositionY(), 15, 0.01f);
        EXPECT_TRUE(point->jumpAllowed);
    }
    auto hatch = spritesOf(city->_levelObjectsNode.get(), "city_game_swamp_hatch_1.png");
    ASSERT_FALSE(hatch.empty());
    EXPECT_NEAR(hatch.back()->getPositionX(), 2075, 0.01f);
    EXPECT_NEAR(hatch.back()->getPositionY(), 21, 0.01f);
    EXPECT_NEAR(hatch.back()->getRotation(), -11.31f, 0.01f);
    auto front = spritesOf(effects->getLevelForegroundLayer(), "city_game_swamp_hatch_1_front.png");
    ASSERT_FALSE(front.empty());
    EXPECT_NEAR(front.back()->getRotation(), -11.31f, 0.01f);
    // The two metal frames meet along x 1 under the centre (2075, 21): the
    // deep points stay as drawn, the rim turns with the roof.
    int frames = 0;
    for (const auto& polygon : groundPolygons()) {
        bool deepRight = false;
        bool deepLeft = false;
        for (const Vec2& corner : polygon) {
            deepRight = deepRight || corner.distance(Vec2(2075 + 56, 21 - 166)) < 0.01f;
            deepLeft = deepLeft || corner.distance(Vec2(2075 - 56, 21 - 166)) < 0.01f;
        }
        frames += deepRight || deepLeft;
    }
    EXPECT_EQ(frames, 2);
    // A jump-barred hatch: its points may not rise out.
    auto barred = city->addZombieSpawnPit(Vec2(-1000, 320), 5704, 1);
    ASSERT_EQ(barred.size(), 3u);
    EXPECT_FALSE(barred[0]->jumpAllowed);
    EXPECT_NEAR(barred[0]->getPositionY(), 320, 0.01f);
    // Plain pits give points but no picture; unknown kinds give nothing.
    const size_t children = city->_levelObjectsNode->getChildrenCount();
    EXPECT_EQ(city->addZombieSpawnPit(Vec2(0, 0), 5702, 0).size(), 3u);
    EXPECT_EQ(city->_levelObjectsNode->getChildrenCount(), children);
    LogCapture log;
    EXPECT_TRUE(city->addZombieSpawnPit(Vec2(0, 0), 5799, 0).empty());
    EXPECT_EQ(log.count("no spawn pit"), 1u);
}

TEST_F(CityGroundTest, RegistriesAnswerInOrderWithTheirFallbacks) {
    auto city = stagedCity();
    ASSERT_NE(city, nullptr);
    // Nothing registered: brick, the default colour, the ground at 0.
    EXPECT_EQ(city->getSurfaceKindAtX(5), Catch_city::kBrick);
    EXPECT_EQ(city->getBuildingColorAtX(5), Color3B(80, 40, 80));
    EXPECT_EQ(city->groundPointAtX(Vec2(5, 77)), Vec2(5, 0));
    EXPECT_FLOAT_EQ(city->groundKindAtX(Vec2(5, 77)), 0.0f);
    city->addGroundMaterial(Catch_city::kGarden, 0, 100);
    city->addGroundMaterial(Catch_city::kMetal, 50, 100);
    EXPECT_EQ(city->getSurfaceKindAtX(60), Catch_city::kGarden) << "the first registered wins";
    EXPECT_EQ(city->getSurfaceKindAtX(100), Catch_city::kMetal) << "ends are exclusive";
    // Kind 2 resolves when registered: metal about 30 %, brick otherwise.
    int metal = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::srand(seed);
        city->addGroundMaterial(Catch_city::kMetalOrBrick, 1000.0f * seed, 10);
        const int kind = city->getSurfaceKindAtX(1000.0f * seed);
        ASSERT_TRUE(kind == Catch_city::kMetal || kind == Catch_city::kBrick);
        metal += kind == Catch_city::kMetal;
    }
    EXPECT_GT(metal, 60);
    EXPECT_LT(metal, 120);
    city->addBuilding(-400, 300);
    EXPECT_TRUE(city->isBuildingEdge(-400));
    EXPECT_TRUE(city->isBuildingEdge(-100));
    EXPECT_FALSE(city->isBuildingEdge(-399.5f));
    // Every building colour is one of the nine.
    const std::vector<Color3B> colours = {{80, 40, 80}, {100, 40, 64}, {70, 54, 38}, {42, 48, 56}, {22, 58, 72},
                                          {48, 50, 80}, {50, 26, 68},  {78, 24, 68}, {84, 34, 34}};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::srand(seed);
        const Color3B c = Catch_city::randomBuildingColor();
        EXPECT_NE(std::find(colours.begin(), colours.end(), c), colours.end());
    }
}

TEST_F(CityGroundTest, FillsTileTheirWidthAndRampsRiseOrFall) {
    auto city = stagedCity(-3000, 3000);
    ASSERT_NE(city, nullptr);
    // A brick fill 280 wide: one polygon over exactly 280, tiles of 80 k laid
    // on from its start that stop within 80 of the end or reach up to 40
    // past it; where they stop short, a plain deck tile under them ends at
    // the end (the facade's bare top showed there, up to 80 points of it).
    // Over twenty seeds the tiles stop short and reach past the end.
    bool short_ = false;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const float at = -520 + 1000.0f * static_cast<float>(seed);
        const size_t tilesBefore = city->_groundNode->getChildrenCount();
        city->addGroundFill(Vec2(at, 80), 280);
        EXPECT_EQ(materialOfPolygon({Vec2(at, 80), Vec2(at, -720), Vec2(at + 280, -720), Vec2(at + 280, 80)}), 3);
        EXPECT_TRUE(hasLine(city->_cageShip->_heightProfile, Vec2(at, 80), Vec2(at + 280, 80)));
        float reach = at;
        const auto& tiles = city->_groundNode->getChildren();
        ASSERT_GT(tiles.size(), tilesBefore);
        std::vector<Sprite*> under;
        for (size_t i = tilesBefore; i < tiles.size(); ++i) {
            auto* sprite = static_cast<Sprite*>(tiles.at(i));
            if (sprite->getLocalZOrder() < 0) {
                under.push_back(sprite);
                continue;
            }
            EXPECT_FLOAT_EQ(sprite->getPositionX(), reach);
            reach += sprite->getContentSize().width;
        }
        EXPECT_GE(reach, at + 280 - 80);
        EXPECT_LE(reach, at + 280 + 40);
        if (reach < at + 280 - 0.5f) {
            short_ = true;
            ASSERT_EQ(under.size(), 1u) << "no tile closing the roof where the tiles stop short";
            EXPECT_TRUE(under[0]->isFrameDisplayed(
                SpriteFrameCache::getInstance()->getSpriteFrameByName("city_ground_1x0_brick.png")))
                << "the closing tile is not the plain deck";
            EXPECT_FLOAT_EQ(under[0]->getPositionX() + under[0]->getContentSize().width, at + 280);
        } else {
            EXPECT_TRUE(under.empty()) << "a closing tile where the tiles reach the end";
        }
    }
    EXPECT_TRUE(short_) << "no seed left the tiles short of the end";
    // A stretch under 40 still gets one tile (not a tile of size 0).
    const size_t before = city->_groundNode->getChildrenCount();
    city->addGroundFill(Vec2(1000, 0), 30);
    EXPECT_EQ(city->_groundNode->getChildrenCount(), before + 1);
    EXPECT_TRUE(missLines().empty());

    // A mirrored 160-by-160 ramp falls from y + 160 to y: +45 degrees; the
    // unmirrored one rises at -45.
    city->addGroundBlockWithId(5, Vec2(2000, 0), true);
    city->addGroundBlockWithId(5, Vec2(2400, 0), false);
    EXPECT_NEAR(city->groundPointAtX(Vec2(2040, 0)).y, 120, 0.01f);
    EXPECT_NEAR(city->groundKindAtX(Vec2(2040, 0)), 45, 0.01f);
    EXPECT_NEAR(city->groundPointAtX(Vec2(2440, 0)).y, 40, 0.01f);
    EXPECT_NEAR(city->groundKindAtX(Vec2(2440, 0)), -45, 0.01f);
    // Unknown pieces add nothing.
    LogCapture log;
    const size_t polygons = groundPolygons().size();
    for (int id : {0, 10, -2}) city->addGroundBlockWithId(id, Vec2(0, 0), false);
    EXPECT_EQ(groundPolygons().size(), polygons);
    EXPECT_EQ(log.count("no ground block"), 3u);
}

// A roof edge closes the roof beside it with that roof's own cornice. A
// garden's ramp is drawn in brick (no ramp is planted), so an edge against
// one shows brick: level 130's roof at x -3120 is a garden whose first piece
// is a ramp, and its edge showed a tuft of lawn and soil stuck on the
// ramp's brick corner. Every garden edge closes a flat roof.
TEST_F(CityGroundTest, ARoofEdgeShowsTheSurfaceOfTheRoofItCloses) {
    for (const int number : {125, 130, 145}) {
        SCOPED_TRACE(number);
        auto city = buildCity(number);
        ASSERT_NE(city, nullptr);
        for (const char* size : {"narrow", "wide"})
            for (Sprite* cap :
                 spritesOf(city->_groundNode.get(), std::string("city_ground_edge_") + size + "_garden.png")) {
                const float side = cap->getScaleX() < 0 ? -20.0f : 20.0f;
                const Vec2 beside(cap->getPositionX() + side, cap->getPositionY() - 80);
                EXPECT_EQ(city->groundKindAtX(beside), 0.0f)
                    << "a lawn edge against a ramp at x " << cap->getPositionX();
            }
        if (number != 130) continue;
        int brick = 0;
        for (Sprite* cap : spritesOf(city->_groundNode.get(), "city_ground_edge_wide_brick.png"))
            brick += cap->getPositionX() == -3120.0f && cap->getPositionY() == 80.0f ? 1 : 0;
        EXPECT_EQ(brick, 1) << "the ramp's edge at x -3120 is not its brick";
    }
}

// Where a slope's top ends over a lower roof beside it, the taller
// building's end wall stands there: its face, in front, in the building's
// colour, from the slope's top down to the lower roof (which runs up against
// it), on the lower roof's side, stacked edge to edge in pieces of four
// courses drawn at the picture's own size, whole but for the two cut to the
// face's top and foot (one piece stretched down the whole drop drew its
// courses as tall as it, or a third of their height on a short face, and
// pieces squeezed to fit the drop slid away from the front's courses). No
// cornice is laid on the slope's top: the
// narrow parapet's coping stone sat there, over no deck and no wall top, as
// a lone block beside the tiles' end (level 125's slope up to x -2800, 80
// points over the lawn beside it, where the level lays a narrow edge). A
// wide edge's cornice keeps its place.
TEST_F(CityGroundTest, ASlopesTopOverALowerRoofEndsAtItsEndWallWithNoCapOnIt) {
    int steps = 0;
    for (const int number : cityLevelNumbers()) {
        auto city = buildCity(number);
        if (!city) continue;
        SCOPED_TRACE("level " + std::to_string(number));
        for (const auto& segment : city->_groundSegments) {
            if (!segment || segment->start.y == segment->end.y) continue;
            const bool topOnRight = segment->end.y > segment->start.y;
            const Vec2 top = topOnRight ? segment->end : segment->start;
            const float out = topOnRight ? 1.0f : -1.0f;
            const Vec2 beside(top.x + out, top.y);
            bool lowerRoof = false;
            for (const auto& other : city->_groundSegments)
                lowerRoof |= other && other->start.x <= beside.x && beside.x < other->end.x;
            if (!lowerRoof) continue;
            const float lower = city->groundPointAtX(beside).y;
            if (lower > top.y - 4) continue;
            bool wideEdge = false;
            for (const auto& cap : city->_roofCaps)
                wideEdge |= cap.wide && cap.position.distance(top) < 0.5f && cap.mirrored == topOnRight;
            if (wideEdge) continue;
            ++steps;
            SCOPED_TRACE("the slope's top at " + std::to_string(top.x) + ", " + std::to_string(top.y));
            for (const char* width : {"narrow", "wide"})
                for (const char* surface : {"brick", "metal", "garden"})
                    for (Sprite* cap : spritesOf(city->_groundNode.get(),
                                                 std::string("city_ground_edge_") + width + "_" + surface + ".png"))
                        EXPECT_FALSE(std::fabs(cap->getPositionX() - top.x) < 0.5f &&
                                     std::fabs(cap->getPositionY() - (top.y + 80)) < 0.5f)
                            << "a " << width << " " << surface << " cap on the slope's top";
            std::vector<std::pair<float, float>> pieces;
            const float pictureHeight = SpriteFrameCache::getInstance()
                                            ->getSpriteFrameByName("city_building_wall_face.png")
                                            ->getRect()
                                            .size.height;
            for (Sprite* face : piecesOf(city->_groundNode.get(), "city_building_wall_face.png")) {
                if (std::fabs(face->getPositionX() - top.x) > 0.5f) continue;
                EXPECT_EQ(face->getScaleX() < 0, topOnRight) << "the face on the lower roof's side";
                EXPECT_FLOAT_EQ(face->getScaleY(), 1.0f) << "the face's courses squeezed or stretched";
                const float bottom = face->getPositionY() - face->getContentSize().height * face->getScaleY();
                pieces.emplace_back(face->getPositionY(), bottom);
                EXPECT_EQ(face->getColor(), city->getBuildingColorAtX(top.x - out * 20));
            }
            ASSERT_FALSE(pieces.empty()) << "no end wall's face over the lower roof";
            std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (size_t i = 1; i + 1 < pieces.size(); ++i)
                EXPECT_NEAR(pieces[i].first - pieces[i].second, pictureHeight, 0.5f) << "a piece inside the face cut";
            EXPECT_NEAR(pieces.front().first, top.y, 0.5f) << "the face starts at the slope's top";
            EXPECT_NEAR(pieces.back().second, lower, 0.5f) << "the face reaches the lower roof and no further";
            for (size_t i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_NEAR(pieces[i].second, pieces[i + 1].first, 0.5f) << "the face's pieces stand edge to edge";
        }
    }
    EXPECT_GE(steps, 1) << "no slope's top over a lower roof in the city's levels";
}

// Where a slope's foot meets a flat roof at the roof's own height, the flat
// roof is the lower one and the sloped building's side wall rises from it:
// the wall's face stands on the slope's side of the roof's end, in the
// sloped building's colour, from the slope's line over the face's outer
// side (where the eaves rest on it, and at least 4 points over the roof's
// line; a coping stone caps it there) down past the roof's 20-point rim and
// the fronts
// as deep as a building's end wall (1080 points), where the two buildings'
// fronts meet (the lower one's ran on under the slope), broken only round a
// pit's lit window and hiding the facade's windows and signs it would cross,
// and a steel
// flashing lies along the slope's first course against the face's outer
// side. The roof's deck and rim stopped there in a bare cut, with the night
// sky over the eaves (levels 130 and 135, a gable's foot beside a flat
// roof; level 170, a ramp climbing from one roof to the next).
TEST_F(CityGroundTest, AFlatRoofEndsAgainstTheWallOfTheSlopeRisingFromIt) {
    const float face = 40 * 0.24f;
    int joins = 0;
    std::vector<int> levels;
    for (const int number : cityLevelNumbers()) {
        auto city = buildCity(number);
        if (!city) continue;
        SCOPED_TRACE("level " + std::to_string(number));
        for (const auto& segment : city->_groundSegments) {
            if (!segment || segment->start.y != segment->end.y) continue;
            for (const bool slopeRight : {false, true}) {
                const Vec2 end = slopeRight ? segment->end : segment->start;
                const float out = slopeRight ? 1.0f : -1.0f;
                const Vec2 beside(end.x + out, end.y);
                const float angle = city->groundKindAtX(beside);
                const float besideY = city->groundPointAtX(beside).y;
                bool laid = false;
                for (const auto& other : city->_groundSegments)
                    laid |= other && other != segment && other->start.x <= beside.x && beside.x < other->end.x;
                if (!laid || angle == 0 || !(besideY > end.y) || besideY >= end.y + 4) continue;
                ++joins;
                if (levels.empty() || levels.back() != number) levels.push_back(number);
                SCOPED_TRACE("the slope's foot at " + std::to_string(end.x) + ", " + std::to_string(end.y));
                std::vector<Rect> faces;
                for (Sprite* wall : piecesOf(city->_groundNode.get(), "city_building_wall_face.png")) {
                    if (std::fabs(wall->getPositionX() - end.x) > 0.5f) continue;
                    const Rect box = wall->getBoundingBox();
                    faces.push_back(box);
                    EXPECT_EQ(wall->getScaleX() < 0, slopeRight) << "the face on the slope's side";
                    EXPECT_NEAR(slopeRight ? box.getMaxX() : box.getMinX(), end.x + out * face, 0.5f);
                    EXPECT_EQ(wall->getColor(), city->getBuildingColorAtX(end.x + out * 20))
                        << "in the sloped building's colour";
                    for (const auto& window : city->_hidingWindows)
                        EXPECT_FALSE(window.node && window.node->getBoundingBox().intersectsRect(box))
                            << "the wall runs over a pit's lit window";
                    for (Node* child : city->_backgroundNode->getChildren()) {
                        if (!child->isVisible() ||
                            !(dynamic_cast<BuildingWindow*>(child) || dynamic_cast<BuildingNeonSign*>(child)))
                            continue;
                        const Rect light(child->getPositionX() - 30, child->getPositionY() - 40, 60, 80);
                        EXPECT_FALSE(light.intersectsRect(box)) << "the wall runs across a window or sign in view";
                    }
                }
                ASSERT_FALSE(faces.empty()) << "no wall's face at the slope's foot";
                std::sort(faces.begin(), faces.end(),
                          [](const Rect& a, const Rect& b) { return a.getMaxY() > b.getMaxY(); });
                const float eaves = std::max(city->groundPointAtX(Vec2(end.x + out * face, 0)).y, end.y + 4);
                EXPECT_NEAR(faces.front().getMaxY(), eaves, 0.5f) << "the wall's top is not level with the eaves";
                EXPECT_NEAR(faces.back().getMinY(), end.y - 1080, 0.5f)
                    << "down the fronts as deep as a building's end";
                // The face runs on unbroken but round a pit's lit window (its
                // pieces of four courses stand edge to edge).
                for (size_t i = 0; i + 1 < faces.size(); ++i) {
                    const float over = faces[i].getMinY(), under = faces[i + 1].getMaxY();
                    if (over - under < 0.5f) continue;
                    bool window = false;
                    for (const auto& hiding : city->_hidingWindows)
                        window |= hiding.node && hiding.node->getBoundingBox().getMaxY() < over &&
                                  hiding.node->getBoundingBox().getMinY() > under;
                    EXPECT_TRUE(window) << "a gap in the wall from " << over << " to " << under;
                }
                int copings = 0;
                for (Sprite* coping : spritesOf(city->_groundNode.get(), "city_ground_wall_coping.png"))
                    copings += std::fabs(coping->getPositionX() - end.x) < 0.5f &&
                               std::fabs(coping->getPositionY() - eaves) < 0.5f;
                EXPECT_EQ(copings, 1) << "a coping stone on the wall's top";
                int flashings = 0;
                for (Sprite* flashing : spritesOf(city->_groundNode.get(), "city_ground_flashing.png")) {
                    const Vec2 at = flashing->getPosition();
                    if (std::fabs(at.x - (end.x + out * face)) > 0.5f) continue;
                    ++flashings;
                    EXPECT_NEAR(at.y, city->groundPointAtX(at).y, 0.5f) << "the flashing lies on the slope";
                    EXPECT_NEAR(flashing->getRotation(), angle, 0.01f) << "along the slope";
                    EXPECT_EQ(flashing->getScaleX() < 0, slopeRight) << "its end turned up against the face";
                }
                EXPECT_EQ(flashings, 1) << "a flashing where the slope meets the wall";
            }
        }
    }
    EXPECT_GE(joins, 3) << "too few slopes' feet beside a flat roof in the city's levels";
    for (const int number : {130, 135, 170})
        EXPECT_NE(std::find(levels.begin(), levels.end(), number), levels.end()) << "no join in level " << number;
}

} // namespace
} // namespace gx::test
