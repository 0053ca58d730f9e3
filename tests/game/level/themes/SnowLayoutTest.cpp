// The snow's layouts on the built level: every line of the level list (its
// fills, heights, blocks, extent, cliff gaps, obstacles, hazard and
// decoration areas, elements) with its ground one continuous chain but for
// the gaps the list names, the fully described levels call by call with the
// owl, the wolf and the snowman, the fallback for every other number, the
// debug grounds and which levels stop the level's own end.

#include "game/level/themes/RecordingLayout.h"
#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/level/themes/Catch_snow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace gx::test {
namespace {

// Builds snow levels by number and compares what their layout code did with expectations written
// out here. RecordingSnow keeps the layout's calls in order, and the tests read those calls
// together with the switches and the objects the build left behind. Levels fall into three groups:
// those described by a line of totals, those whose full call sequence is given, and numbers that
// get the fallback. The switches live in a shared singleton that a build can change, so they are
// set before each build, and each loop drops its level before building the next.
const std::map<int, std::pair<float, float>> kBlockSizes = {
    {1, {100, 100}},  {3, {200, 100}},  {4, {200, 100}},  {5, {200, 200}},  {6, {300, 100}},
    {7, {300, 100}},  {8, {300, 200}},  {9, {300, 200}},  {10, {400, 100}}, {11, {400, 100}},
    {12, {400, 200}}, {13, {400, 200}}, {14, {400, 200}}, {15, {300, 100}}, {16, {400, 200}}};

// A snow level that records the calls of its layout in order.
class RecordingSnow : public RecordingLayout<Catch_snow> {
protected:
    RecordingSnow() = default;
    // Lets the allocator reach the protected constructor; ordinary code outside the class
    // hierarchy cannot construct a recorder directly.
    friend class qm_node_allocator<RecordingSnow>;
};

class SnowLayoutTest : public ThemeLevelFixture {
protected:
    // Builds the catalogue level as a recorder, then takes out the element calls that obstacles
    // made, so an expected list names an obstacle by its 'O' call alone. A test that needs the
    // element behind an obstacle has to call buildCatalogueLevelAs itself, as the house test does.
    // A failed build comes back as null, which callers must check.
    std::shared_ptr<RecordingSnow> buildSnow(int number) {
        auto level = buildCatalogueLevelAs<RecordingSnow>(number);
        if (level) level->dropObstacleElements();
        return level;
    }
};

using Line = LayoutLine;

// One line per level, with block and obstacle ids sorted ascending and repeated when used more
// than once (level 112 has block 15 twice), so these lists say nothing about the order of placing.
// The numbers left out between 93 and 122 and between 185 and 196 are the ones
// FullyDescribedLevelsMakeTheirCallsInOrder spells out. A level whose layout changes needs its
// entry changed in whichever of the two tables holds it.
const std::vector<Line> kLines = {
    {94, 6, {0, 100, 200}, {3, 4, 7, 10, 15}, -2950, 2800, {{200, 0}}, {1, 2, 5}, {{1168, 0, 61}}, {}, {100, 100}},
    {95, 6, {0, 100, 200}, {1, 3, 4, 15, 16}, -2800, 2750, {{-750, 100}, {750, 100}}, {1, 3}, {{620, 100, 61}}, {}, {}},
    {96, 5, {0, 100}, {1, 3, 3, 4, 7, 15}, -2450, 2850, {}, {2, 5, 5}, {}, {}, {100, 100}},
    {97, 5, {0, 100, 200}, {1, 3, 4, 15}, -2950, 3000, {{-900, 100}}, {1, 1, 2, 3}, {{362, 100, 61}}, {}, {}},
    {98, 5, {0, 100, 200}, {3, 4, 7, 15}, -3150, 2600, {{350, 200}}, {2, 3, 5}, {{-29, 100, 61}}, {}, {100, 100}},
    {99,
     5,
     {100, 200},
     {1, 7},
     -2750,
     2900,
     {{-1700, 100}, {-100, 200}, {1500, 200}},
     {2, 3},
     {{1760, 200, 61}},
     {},
     {}},
    {100, 5, {0, 100, 200}, {4, 9, 11}, -2450, 2900, {{1100, 100}}, {1, 2, 2}, {{-371, 200, 61}}, {}, {}},
    {101, 5, {0, 100, 200}, {3, 4, 7, 14}, -3000, 3050, {{-50, 100}}, {1, 2, 3}, {{820, 100, 61}}, {}, {}},
    {102, 5, {0, 100, 200}, {3, 4, 7, 15, 16}, -2900, 2700, {{-1700, 100}}, {2, 5}, {{1219, 200, 61}}, {}, {}},
    {103, 5, {0, 100, 200}, {3, 4, 7, 9, 10}, -3150, 2750, {{350, 100}}, {2, 3, 4}, {{-312, 0, 61}}, {}, {}},
    {104,
     5,
     {0, 100, 200},
     {3, 9, 15, 16},
     -3100,
     2950,
     {{-800, 200}, {500, 100}},
     {5, 5, 5},
     {{-548, 200, 61}},
     {},
     {192, 34, 34}},
    {105, 4, {0, 100, 200}, {6, 7, 15}, -2850, 2850, {{-650, 0}}, {1, 1, 2, 3}, {{1085, 100, 61}}, {}, {}},
    {106,
     9,
     {0, 100, 200},
     {1, 3, 3, 4, 5, 7, 10},
     -2850,
     2950,
     {{-1700, 0}, {-350, 100}, {750, 100}},
     {5, 5},
     {{1034, 100, 61}},
     {},
     {100, 100, 100}},
    {107, 6, {0, 100, 200}, {1, 1, 4, 8, 9, 11}, -2900, 2950, {{-650, 0}}, {2, 3}, {{15, 200, 61}}, {}, {}},
    {108, 4, {0, 100, 200}, {5, 7, 15}, -2850, 2700, {{-200, 200}}, {3}, {{-558, 200, 61}}, {}, {}},
    {109, 6, {0, 100, 200}, {4, 5, 7, 9}, -2800, 2300, {{-200, 200}}, {1, 2, 5}, {{1641, 0, 61}}, {}, {39, 39}},
    {110,
     6,
     {0, 100, 200},
     {4, 5, 7, 9, 15},
     -2900,
     2800,
     {{-350, 100}, {1750, 200}},
     {1, 5},
     {{745, 200, 61}},
     {},
     {100}},
    {111, 5, {0, 100, 200}, {7, 10, 14}, -2800, 2900, {{-150, 0}}, {2, 5}, {{1871, 200, 61}}, {}, {}},
    {112, 7, {100, 200}, {1, 3, 4, 15, 15}, -3050, 3050, {{-1800, 100}, {1050, 100}}, {1, 1, 2, 2, 3}, {}, {}, {}},
    {113, 5, {0, 100, 200}, {6, 7, 14, 15}, -3000, 3100, {{600, 0}}, {2, 3, 5}, {{-566, 100, 61}}, {}, {}},
    {114, 6, {0, 100, 200}, {5, 7, 11, 16}, -3000, 2850, {{100, 0}}, {1, 3}, {{460, 0, 61}}, {}, {}},
    {115, 8, {0, 100, 200}, {5, 6, 7, 9, 10, 11}, -2950, 3050, {{-1200, 100}}, {1, 5}, {}, {}, {}},
    {116, 5, {0, 100, 200}, {3, 5, 6, 16}, -2700, 3050, {}, {2, 2, 5}, {{-290, 200, 61}}, {}, {100, 100}},
    {117,
     6,
     {0, 100, 200},
     {3, 7, 15, 16},
     -3000,
     3000,
     {{-1050, 100}, {200, 200}},
     {1, 2, 5},
     {{99, 200, 61}},
     {},
     {}},
    {118,
     5,
     {0, 100},
     {1, 3, 3, 4, 7, 15},
     -2450,
     2850,
     {},
     {2, 3},
     {},
     {{27, -1040, 0, false}, {27, 1600, 100, false}},
     {100, 100}},
    {120,
     5,
     {0, 100, 200},
     {4, 5, 7, 14},
     -2800,
     2400,
     {},
     {1, 2, 3, 3},
     {{1641, 100, 61}},
     {{27, 1700, 0, false}},
     {39, 39}},
    {121, 5, {0, 100, 200}, {6, 7, 14, 15}, -3000, 3100, {}, {2, 3}, {{-566, 100, 61}}, {}, {}},
    {122,
     5,
     {0, 100, 200},
     {1, 3, 4, 7, 15, 16},
     -3000,
     3000,
     {},
     {1, 1, 2},
     {{99, 200, 61}},
     {{27, -750, 100, false}, {27, 2500, 100, false}, {27, 610, 200, true}},
     {}},
    {190, 3, {0, 100}, {7, 11, 15}, -2250, 2250, {{-850, 100}}, {1, 2}, {}, {}, {}},
    {191,
     4,
     {0, 100},
     {3, 6, 10, 15},
     -2700,
     2550,
     {{-450, 100}},
     {},
     {},
     {{14, -950, 0, false}, {25, 350, 0, false}, {21, 974, 100, false}},
     {10}},
    {192, 9, {0, 100, 200}, {3, 3, 4, 4, 7}, -2850, 2950, {{-650, 100}, {750, 100}}, {5}, {}, {}, {15, 100}},
    {193, 3, {0, 100}, {5, 7, 15}, -1600, 2350, {{-100, 200}}, {}, {}, {{2, 505, 0, false}}, {}},
    {194, 3, {0, 200}, {9, 16}, -1250, 2450, {{-200, 200}}, {1}, {}, {{26, 390, 200, false}}, {39}},
    {196, 6, {100, 200}, {3, 4}, -2850, 2050, {}, {}, {}, {{24, -70, 200, false}, {16, 426, 200, false}}, {15}},
};

TEST_F(SnowLayoutTest, EveryLineOfTheLevelListHoldsOnTheBuiltLevel) {
    for (const Line& line : kLines) {
        SCOPED_TRACE(line.level);
        // Seeding with the level's own number makes its random draws repeat, whichever levels were
        // built before it.
        std::srand(static_cast<unsigned>(line.level));
        *DebugVariables::getInstance() = DebugVariables();
        // The switches must be back at their defaults by now: building level 191 turns
        // perfectHuntEnabled off, and without the reset the next level would start from that
        // state.
        auto snow = buildSnow(line.level);
        ASSERT_NE(snow, nullptr);
        // Two levels leave a stretch without ground and without cliffs;
        // the list names the elements in its own order.
        const std::map<int, std::pair<float, float>> holes = {{192, {-1350, -2100}}, {196, {-1150, -2100}}};
        // Levels without an entry pass a null pointer below, meaning that no bare stretch is
        // allowed for.
        const auto hole = holes.find(line.level);
        // Filled by expectLayoutLine with the places where one piece runs into the next, so that
        // overlaps are judged here, level by level, and a new one cannot slip by unnoticed.
        std::vector<LayoutJoin> joins;
        expectLayoutLine(*snow, line, kBlockSizes, hole != holes.end() ? &hole->second : nullptr, false, &joins);
        // Only level 191's fill from x 50 reaches into the next piece: 100
        // points into the block at x 600.
        if (line.level == 191) {
            // Must stop the test on a wrong count, because joins[0] is read straight after.
            ASSERT_EQ(joins.size(), 1u);
            EXPECT_EQ(joins[0].before, 'F');
            EXPECT_EQ(joins[0].beforeStart, 50);
            EXPECT_EQ(joins[0].at, 600);
            EXPECT_EQ(joins[0].overlap, 100);
        } else {
            EXPECT_TRUE(joins.empty());
        }
        // Levels 191 to 196 stop the level's own end, the others leave it.
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, line.level < 191);
        // Lets the level run briefly only after the layout has been checked, so nothing that moves
        // can disturb those checks.
        frames(3);
        dropLevel();
    }
}

using Call = RecordingSnow::Call;

// Compares whole call sequences, so an extra, lost, changed or reordered call fails. What the call
// list cannot show, such as cliff areas, hazards and switches, is checked separately for the
// levels concerned.
TEST_F(SnowLayoutTest, FullyDescribedLevelsMakeTheirCallsInOrder) {
    struct Full {
        int level;
        // Each call is an operation letter, an id, a position and one extra number. For 'F' (fill)
        // the extra is the width, for 'B' (block) it is 1 when mirrored, and for 'O' (obstacle) it
        // is the spread. For 'C' (cliff) the id tells the sides of a gap apart: 1 at its left
        // edge, 0 at its right.
        std::vector<Call> calls;
        // The value perfectHuntEnabled must have after the build.
        bool levelEndStays;
    };
    // Ground pieces can be checked by hand against kBlockSizes. In level 93 the fill from -2800 is
    // 800 wide and ends at -2000, where block 3 starts; that block is 200 wide, so the next fill
    // starts at -1800, and it is 100 high, which takes the ground from 200 down to 100. The order
    // is that of the calls, not of x: level 119 ends with an obstacle at 1700, after the fill at
    // 2100.
    const std::vector<Full> levels = {
        {93,
         {{'F', 0, Vec2(-2800, 200), 800},
          {'B', 3, Vec2(-2000, 100), 1},
          {'F', 0, Vec2(-1800, 100), 750},
          {'O', 1, Vec2(-1685, 100), 50},
          {'B', 7, Vec2(-1050, 0), 1},
          {'F', 0, Vec2(-750, 0), 200},
          {'B', 16, Vec2(-550, 0), 0},
          {'C', 1, Vec2(-150, 200), 0},
          {'C', 0, Vec2(150, 200), 0},
          {'O', 2, Vec2(116, 200), 50},
          {'F', 0, Vec2(150, 200), 550},
          {'B', 15, Vec2(700, 100), 1},
          {'F', 0, Vec2(1000, 100), 550},
          {'O', 1, Vec2(1311, 100), 50},
          {'B', 6, Vec2(1550, 100), 0},
          {'F', 0, Vec2(1850, 200), 850}},
         true},
        {119,
         {{'F', 0, Vec2(-2750, 100), 1800},
          {'O', 7, Vec2(-1800, 100), 50},
          {'O', 7, Vec2(-1300, 100), 50},
          {'B', 7, Vec2(-950, 100), 0},
          {'B', 1, Vec2(-650, 200), 0},
          {'F', 0, Vec2(-550, 300), 2350},
          {'O', 2, Vec2(-545, 300), 50},
          {'B', 15, Vec2(0, 300), 0},
          {'B', 4, Vec2(300, 300), 1},
          {'O', 2, Vec2(1000, 300), 4},
          {'B', 9, Vec2(1800, 100), 1},
          {'F', 0, Vec2(2100, 100), 800},
          {'O', 7, Vec2(1700, 300), 50}},
         true},
        {185, {{'F', 0, Vec2(-3000, 0), 6000}, {'E', 3, Vec2(400, 0), 0}}, false},
        {186, {{'F', 0, Vec2(-3000, 0), 6000}}, false},
        {187,
         {{'F', 0, Vec2(-2500, 0), 1550},
          {'F', 0, Vec2(-650, 0), 3100},
          {'C', 1, Vec2(-950, 0), 0},
          {'C', 0, Vec2(-650, 0), 0},
          {'E', 3, Vec2(-1400, 0), 0},
          {'C', 1, Vec2(-950, 0), 0},
          {'C', 0, Vec2(-650, 0), 0},
          {'E', 25, Vec2(-500, 0), 0}},
         false},
        {188,
         {{'F', 0, Vec2(-2000, 0), 1050},
          {'F', 0, Vec2(-650, 0), 3100},
          {'C', 1, Vec2(-950, 0), 0},
          {'C', 0, Vec2(-650, 0), 0},
          {'E', 3, Vec2(-1600, 0), 0}},
         true},
        {189, {{'F', 0, Vec2(-3000, 0), 6000}, {'F', 0, Vec2(0, 100), 500}}, true},
        {195,
         {{'F', 0, Vec2(-1000, 100), 1200},
          {'B', 4, Vec2(200, 0), 1},
          {'F', 0, Vec2(400, 0), 600},
          {'E', 2, Vec2(490, 0), 0},
          {'B', 3, Vec2(1000, 0), 0},
          {'B', 15, Vec2(1200, 0), 1},
          {'F', 0, Vec2(1500, 0), 1050}},
         false},
    };
    // No seed is set in this loop, so the expected calls must not depend on a random draw.
    for (const Full& full : levels) {
        SCOPED_TRACE(full.level);
        *DebugVariables::getInstance() = DebugVariables();
        auto snow = buildSnow(full.level);
        ASSERT_NE(snow, nullptr);
        EXPECT_EQ(snow->calls, full.calls);
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, full.levelEndStays);
        // Level 187 is the only one in this table that may turn this switch on; the comparison
        // also fails if another level does.
        EXPECT_EQ(DebugVariables::getInstance()->fixedChallengeTarget, full.level == 187);
        if (full.level == 187) {
            // Both cliff pairs are built; the wolf knows the first two cliff
            // areas only; the owl flies over its stretch.
            std::vector<std::shared_ptr<LevelActionArea>> cliffs;
            // The action areas are of mixed kinds, so the cast picks out the cliffs while keeping
            // their order in the list, which the index checks below rely on.
            for (const auto& area : snow->_actionAreas)
                if (std::dynamic_pointer_cast<ActionAreaCliff>(area)) cliffs.push_back(area);
            // One area for each of the level's four 'C' calls. The assertion also guards the
            // indexing of cliffs below.
            ASSERT_EQ(cliffs.size(), 4u);
            std::shared_ptr<LevelHazard> wolf;
            // Empty entries are skipped, and the hazard is recognised by having cliffs at all. If
            // several had them, the last would be taken.
            for (const auto& hazard : snow->_levelHazards)
                if (hazard && !hazard->_cliffs.empty()) wolf = hazard;
            ASSERT_NE(wolf, nullptr);
            ASSERT_EQ(wolf->_cliffs.size(), 2u);
            // Compares the pointers, not the places: both pairs are called for at x -950 and -650,
            // so positions could not tell the first pair from the second. In the call list element
            // 3 stands between the pairs, when only two cliffs have been asked for.
            EXPECT_EQ(wolf->_cliffs[0], cliffs[0]);
            EXPECT_EQ(wolf->_cliffs[1], cliffs[1]);
            EXPECT_GE(snow->_levelHazards.size(), 2u);
        }
        if (full.level == 195) {
            // Has to stop the test on an empty list, since front() is undefined there.
            ASSERT_FALSE(snow->_levelObjectList.empty());
            EXPECT_EQ(snow->_levelObjectList.front()->_type, 5709);
        }
        if (full.level == 93) {
            // Hazard areas are not among the recorded calls and level 93 has no line in kLines, so
            // its single area is checked here.
            ASSERT_EQ(snow->_hazardAreas.size(), 1u);
            EXPECT_EQ(snow->_hazardAreas[0]->_position.x, -182.0f);
            EXPECT_EQ(snow->_hazardAreas[0]->_width, 61.0f);
        }
        dropLevel();
    }
}

// Uses the unfiltered recorder, because the house is the element call that buildSnow would remove.
// Each 'O' call of class 5 is paired with the call recorded directly after it.
TEST_F(SnowLayoutTest, LevelOneNinetyTwosHouseLandsTwoHundredFiftyRightOfItsSpread) {
    // Its class-5 obstacle at x 1047 with spread 10 becomes a house between
    // x 1297 and 1307, whatever the draw.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        *DebugVariables::getInstance() = DebugVariables();
        auto snow = buildCatalogueLevelAs<RecordingSnow>(192);
        ASSERT_NE(snow, nullptr);
        int houses = 0;
        // Written as i + 1 < size so that calls[i + 1] exists in the body, and so that an empty
        // list ends the loop at once, where size() - 1 would wrap round to a huge unsigned number.
        for (size_t i = 0; i + 1 < snow->calls.size(); ++i) {
            const LayoutCall& call = snow->calls[i];
            if (call.op != 'O' || call.id != 5) continue;
            EXPECT_EQ(call.position, Vec2(1047, 100));
            EXPECT_EQ(call.extra, 10);
            const LayoutCall& house = snow->calls[i + 1];
            EXPECT_EQ(house.op, 'E');
            // Any id from 24 to 27 counts as a house, so the test does not depend on which one was
            // drawn.
            EXPECT_GE(house.id, 24);
            EXPECT_LE(house.id, 27);
            // The lower end is 1047 + 250 = 1297, and the spread of 10 gives the upper end, 1307.
            EXPECT_GE(house.position.x, 1297);
            EXPECT_LE(house.position.x, 1307);
            ++houses;
        }
        // Without this count the test would pass when no class-5 obstacle was recorded at all.
        EXPECT_EQ(houses, 1);
        dropLevel();
    }
}

// Covers the numbers just outside the described ranges as well as 0 and 300, then the two debug
// switches, which must win over a level's own layout.
TEST_F(SnowLayoutTest, EveryOtherNumberBuildsTheFallbackAndTheDebugGroundsReplaceEveryLayout) {
    for (int number : {184, 197, 0, 300}) {
        SCOPED_TRACE(number);
        *DebugVariables::getInstance() = DebugVariables();
        // Starts with the switch off for 197 and on for the others, so the later check shows that
        // the fallback keeps either state and does not merely set one value.
        DebugVariables::getInstance()->perfectHuntEnabled = number != 197;
        // The level is put together by hand here: the stage, the current number and the info
        // registered under that number all have to be in place before createLevel runs.
        stageWide(2, -2000, 2000, number);
        GameState::getInstance()->currentLevel = number;
        LevelInfo::setLevelInfo(number, info);
        // Counted before the build, so only sprites added by this level enter the comparison.
        const size_t lasersBefore = spritesOf(effects.get(), "laser.png", true).size();
        auto snow = CatchLevel::createLevel<RecordingSnow>(world.get(), holder);
        ASSERT_NE(snow, nullptr);
        catchLevel = snow;
        scene->addChild(snow.get());
        // The fallback's ground runs from -3000 to 3000 although the stage was made from -2000 to
        // 2000, so its extent is fixed and does not follow the bounds.
        const std::vector<Call> expected = {{'F', 0, Vec2(-3000, 0), 6000}, {'E', 17, Vec2(0, 0), 0}};
        EXPECT_EQ(snow->calls, expected);
        // Ten guide lines.
        EXPECT_EQ(spritesOf(effects.get(), "laser.png", true).size(), lasersBefore + 10);
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, number != 197);
        EXPECT_FALSE(DebugVariables::getInstance()->fixedChallengeTarget);
        // Takes the registration back, so the shared level table does not keep this test's info
        // under the number for later tests.
        LevelInfo::setLevelInfo(number, nullptr);
        dropLevel();
    }

    // The debug grounds: one fill over the level's bounds at y 0, nothing
    // else, and level 187 leaves both switches alone.
    struct Case {
        // Chooses the switch under test: true for flatDebugLevel, false for flatGroundOnly.
        // Exactly one of them is on in each case.
        bool flatLevel;
        int number;
    };
    // Level 187 is tried with both switches because its normal layout changes both flags and adds
    // hazards, so a layout that still ran would show up.
    for (const Case& c : {Case{false, 187}, Case{false, 93}, Case{true, 187}, Case{true, 119}}) {
        SCOPED_TRACE(c.number);
        *DebugVariables::getInstance() = DebugVariables();
        DebugVariables::getInstance()->flatGroundOnly = !c.flatLevel;
        DebugVariables::getInstance()->flatDebugLevel = c.flatLevel;
        auto snow = buildSnow(c.number);
        ASSERT_NE(snow, nullptr);
        ASSERT_EQ(snow->calls.size(), 1u);
        // The two grounds differ in extent: flatDebugLevel gives a fixed fill from -1000 to 1000,
        // while flatGroundOnly spans the level's bounds. The bounds are read after the build, when
        // info belongs to this level.
        const Vec2 at = c.flatLevel ? Vec2(-1000, 0) : Vec2(info->leftBound, 0);
        const float width = c.flatLevel ? 2000.0f : info->rightBound - info->leftBound;
        EXPECT_EQ(snow->calls[0], (Call{'F', 0, at, width}));
        EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
        EXPECT_FALSE(DebugVariables::getInstance()->fixedChallengeTarget);
        // Demands an empty hazard list for level 187 only; for the other numbers the second half
        // is true and nothing is checked.
        EXPECT_TRUE(snow->_levelHazards.empty() || c.number != 187);
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
