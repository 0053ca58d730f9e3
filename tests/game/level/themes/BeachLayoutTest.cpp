// The beach's layouts on the built level: every line of the level list (its
// fills, heights, blocks, extent, cliff gaps, obstacles, hazard areas and
// elements) with its ground one continuous chain, the fully described
// levels call by call, the fallback for every other number, the debug
// grounds and which levels stop the level's own end.

#include "game/level/themes/RecordingLayout.h"
#include "game/level/themes/ThemeLevelFixture.h"

#include "game/level/themes/Catch_beach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace gx::test {
namespace {

// Builds beach levels through a subclass that records what the layout lays, then compares the
// recorded calls, and in places the objects and areas on the built level, with tables of expected
// values. The first three tests put the shared DebugVariables back to their defaults before each
// build, since a build reads its ground switches and may clear perfectHuntEnabled. Each case drops
// its level before the next is built. The table here gives every block number its width and
// height; the widths show where the next piece of ground has to begin.
const std::map<int, std::pair<float, float>> kBlockSizes = {
    {1, {100, 100}},  {3, {200, 100}},  {4, {200, 100}}, {5, {200, 200}},  {6, {300, 100}},
    {7, {300, 100}},  {8, {300, 200}},  {9, {300, 200}}, {10, {400, 100}}, {11, {400, 100}},
    {12, {400, 200}}, {13, {400, 200}}, {14, {400, 200}}};

// A beach level that records the calls of its layout in order.
class RecordingBeach : public RecordingLayout<Catch_beach> {
protected:
    // Protected, so code outside cannot construct a level directly; the allocator befriended below
    // does it.
    RecordingBeach() = default;
    friend class qm_node_allocator<RecordingBeach>;
};

class BeachLayoutTest : public ThemeLevelFixture {
protected:
    // Gives null when no level of this type was built, so callers assert on the result before they
    // read its calls.
    std::shared_ptr<RecordingBeach> buildBeach(int number) {
        auto level = buildCatalogueLevelAs<RecordingBeach>(number);
        // Done once here, so the tests that build through this method compare the calls as they
        // stand after the drop. The fallback test creates its levels directly and goes without it,
        // as the fallback lays no obstacle.
        if (level) level->dropObstacleElements();
        return level;
    }
};

using Line = LayoutLine;

// The fields follow the order named at the top: level, number of fills, fill heights, block
// numbers, left and right end, cliff gaps, obstacles, hazard areas, elements. Heights are
// distinct, while blocks and obstacles keep their repeats: level 56 lists block 13 twice because
// it is laid twice. All lists are written in ascending order. Levels 31 and 54 are missing because
// they are checked call by call below, and 32 and 33 because they build the fallback.
const std::vector<Line> kLines = {
    {30, 3, {0}, {3, 6, 10, 11}, -2500, 2700, {{800, 100}}, {}, {}, {{26, -50, 0, true}}},
    {34,
     6,
     {0, 100},
     {1, 3, 3, 4, 6, 9},
     -2650,
     2650,
     {},
     {1, 1, 2, 4},
     {{-1342, 0, 280}, {1110, 0, 280}},
     {{34, 1476, 0, true}}},
    {35, 4, {0, 200}, {3, 4, 6, 10, 14}, -2350, 2550, {{-150, 100}}, {1, 4}, {{-748, 0, 280}}, {}},
    {36, 4, {0, 100}, {4, 6, 11}, -2450, 2850, {{-450, 0}}, {1, 2, 3}, {{1251, 0, 280}}, {}},
    {37, 5, {0, 100, 200}, {1, 3, 4, 14}, -2500, 2850, {}, {1, 2, 4}, {{682, 0, 280}}, {}},
    {38, 5, {0, 100, 200}, {3, 4, 6, 11}, -2700, 2500, {}, {1, 2}, {}, {}},
    {39, 4, {0, 100}, {1, 1, 3, 6}, -2350, 2450, {}, {1, 2, 4}, {{1138, 0, 280}}, {{34, 722, 0, false}}},
    {40, 5, {0, 100, 200}, {3, 3, 4, 6}, -2100, 2400, {}, {1, 3}, {}, {{34, -1034, 0, true}}},
    {41, 4, {0, 100}, {4, 4, 7}, -3000, 2100, {{200, 100}}, {1, 1, 2, 4}, {{-1650, 0, 280}}, {}},
    {42, 4, {0, 100, 200}, {3, 6, 7, 11}, -2100, 2000, {{-1100, 100}}, {3}, {{-461, 0, 280}}, {}},
    {43,
     4,
     {0, 100},
     {3, 4, 10},
     -2700,
     2500,
     {{-1700, 0}, {900, 100}},
     {1, 1, 2, 4},
     {{-520, 100, 280}, {1460, 0, 280}},
     {}},
    {44, 6, {0, 100, 200}, {3, 3, 3, 4, 11, 14}, -2400, 2400, {}, {1, 3}, {{1304, 200, 280}}, {{34, -594, 0, false}}},
    {45, 5, {0, 100}, {1, 3, 4, 4}, -2400, 2650, {{150, 100}}, {1, 1, 2, 3}, {}, {}},
    {46, 4, {0, 100, 200}, {1, 5, 9, 11}, -2250, 2350, {{-150, 200}}, {2}, {}, {}},
    {47,
     5,
     {0, 100},
     {3, 3, 3, 4, 6},
     -2500,
     2450,
     {},
     {1, 2, 4},
     {{-1159, 0, 280}},
     {{34, -829, 0, true}, {34, 356, 100, false}}},
    {48, 4, {0, 100, 200}, {3, 4, 7, 14}, -2400, 2400, {{800, 200}}, {1, 1, 3}, {}, {}},
    {49, 6, {0, 100, 200}, {3, 4, 5, 7, 7}, -2600, 2500, {}, {2, 4}, {{-156, 100, 147}}, {}},
    {50, 5, {0, 100, 200}, {7, 8, 11, 14}, -2550, 2500, {{-1450, 0}}, {1, 2}, {}, {}},
    {51, 5, {0, 100, 200}, {1, 3, 4, 5}, -2700, 2550, {{1050, 200}}, {2, 3, 4}, {{-890, 100, 280}}, {}},
    {52,
     6,
     {0, 100, 200},
     {4, 4, 6, 7, 9},
     -2450,
     2500,
     {},
     {1, 2, 4},
     {{-801, 100, 280}, {563, 200, 97}},
     {{34, -1451, 0, true}}},
    {53, 4, {0, 100, 200}, {3, 6, 7, 11}, -2050, 2650, {{850, 100}}, {1, 2}, {}, {}},
    {55,
     6,
     {0, 100, 200},
     {3, 4, 6, 11, 14},
     -2250,
     2550,
     {{550, 0}},
     {3, 4, 4},
     {{-1247, 0, 280}, {1001, 200, 149}},
     {}},
    {56, 5, {0, 200}, {1, 3, 9, 12, 13, 13}, -2450, 2350, {}, {1, 1, 2}, {{-903, 0, 280}, {800, 200, 280}}, {}},
    {57, 4, {0, 100, 200}, {5, 6, 9, 10}, -1950, 2100, {{100, 0}}, {1, 4}, {{-558, 200, 180}, {1477, 0, 115}}, {}},
    {58,
     6,
     {0, 100, 200},
     {1, 3, 11, 11, 14},
     -2250,
     2300,
     {{150, 200}},
     {1, 4},
     {{-100, 200, 280}, {1322, 100, 280}},
     {}},
    {59,
     4,
     {0, 100, 200},
     {11, 13},
     -2450,
     2450,
     {{-1100, 0}, {350, 200}},
     {1, 2, 4},
     {{-1450, 0, 280}, {200, 200, 200}},
     {}},
    {60,
     5,
     {0, 100, 200},
     {3, 7, 12},
     -2400,
     2400,
     {{900, 200}},
     {1, 2, 2},
     {{-1012, 200, 280}, {270, 100, 280}},
     {{34, -1856, 0, true}}},
    {61,
     5,
     {0, 100, 200},
     {1, 3, 6, 11},
     -2500,
     2450,
     {{-650, 200}, {300, 200}, {1250, 200}},
     {1, 1, 2, 4},
     {{-1550, 0, 242}, {108, 200, 242}},
     {}},
    {62,
     4,
     {0, 100, 200},
     {4, 6, 9},
     -2300,
     2300,
     {{-350, 100}},
     {2, 3, 4},
     {{-666, 100, 275}, {998, 200, 202}},
     {{34, -1101, 100, false}}},
    {63, 4, {0, 200}, {12, 14}, -2300, 2400, {{750, 0}}, {1, 2, 4}, {{-83, 0, 96}, {400, 0, 280}}, {}},
    {216, 4, {0, 100, 200}, {1, 4, 14}, -1850, 2050, {}, {1, 1, 4}, {}, {}},
};

// Each line is compared as a whole by expectLayoutLine, which hands back the joins where two
// pieces do not meet exactly. These are then sorted into the known exceptions, and whatever
// remains is a failure.
TEST_F(BeachLayoutTest, EveryLineOfTheLevelListHoldsOnTheBuiltLevel) {
    // The levels whose fills reach 50 points into the block that follows
    // them, and how often; everywhere else each piece ends where the next
    // begins.
    const std::map<int, int> reachingFills = {{37, 1}, {38, 1}, {42, 2}, {48, 1}, {52, 1}, {53, 2}};
    for (const Line& line : kLines) {
        SCOPED_TRACE(line.level);
        // Seeding with the level number makes the random choices of a build the same on every run,
        // whichever levels were built before it.
        std::srand(static_cast<unsigned>(line.level));
        *DebugVariables::getInstance() = DebugVariables();
        auto beach = buildBeach(line.level);
        // A fatal assertion leaves the whole test, so the levels after a failed build are not
        // checked in that run.
        ASSERT_NE(beach, nullptr);
        // Declared inside the loop, so the joins of one level cannot be counted for the next.
        std::vector<LayoutJoin> joins;
        expectLayoutLine(*beach, line, kBlockSizes, nullptr, true, &joins);
        int reaching = 0;
        int short52 = 0;
        for (const LayoutJoin& join : joins) {
            // A positive overlap means the fill runs into the next piece, a negative one that it
            // stops short. Only a fill reaching exactly 50 points is accepted here; the count is
            // checked after the loop.
            if (join.before == 'F' && join.overlap == 50) {
                ++reaching;
            } else if (line.level == 52 && join.before == 'F' && join.height == 0 && join.at == 0 &&
                       join.overlap == -50) {
                // Level 52's fill at height 0 ends at x -50, 50 points before
                // the block that follows it.
                ++short52;
            } else {
                // Flush joins must not appear in the list, as they would end up here with an
                // overlap of 0.
                ADD_FAILURE() << "a hole or an overlap of " << join.overlap << " at x " << join.at;
            }
        }
        // A level without an entry must have no reaching fill at all, so a new overlap fails even
        // where none was expected.
        const auto listed = reachingFills.find(line.level);
        EXPECT_EQ(reaching, listed == reachingFills.end() ? 0 : listed->second);
        EXPECT_EQ(short52, line.level == 52 ? 1 : 0);
        // Nothing of these levels stops the level's own end.
        EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
        frames(3);
        dropLevel();
    }
}

using Call = RecordingBeach::Call;

// The calls are compared as ordered lists, so the same pieces laid in another order fail too.
// Level 31, for example, places its elements before any ground.
TEST_F(BeachLayoutTest, FullyDescribedLevelsMakeTheirCallsInOrder) {
    struct Full {
        int level;
        std::vector<Call> calls;
        // The value perfectHuntEnabled must have after the build; false for the levels whose
        // layout stops the level's own end.
        bool levelEndStays;
    };
    // A fill's last number is its width, an obstacle's its spread, and a block's is 0 where the
    // ground rises and 1 where it falls. Level 54 shows the chain: the fill from -2500 is 600 wide
    // and ends at -1900, block 10 is 400 wide and ends at -1500, and the next fill of 250 ends at
    // -1250, where a cliff gap opens. 'C' 1 is the gap's left edge and 'C' 0 its right edge at
    // -950, where block 4 leads down from 200 to 100.
    const std::vector<Full> levels = {
        {29,
         {{'F', 0, Vec2(-3000, 0), 6000},
          {'E', 14, Vec2(100, 0), 0},
          {'E', 29, Vec2(600, 0), 0},
          {'B', 3, Vec2(-550, 0), 0},
          {'B', 7, Vec2(-350, 0), 1},
          {'B', 6, Vec2(1000, 0), 0},
          {'B', 10, Vec2(1300, 0), 1}},
         true},
        {31,
         {{'E', 23, Vec2(-280, 0), 0},
          {'E', 3, Vec2(520, 100), 0},
          {'E', 24, Vec2(850, 100), 0},
          {'E', 34, Vec2(1327, 0), 0},
          {'F', 0, Vec2(-1550, 0), 1800},
          {'B', 4, Vec2(250, 0), 0},
          {'F', 0, Vec2(450, 100), 800},
          {'B', 6, Vec2(1250, 0), 1},
          {'F', 0, Vec2(1550, 0), 1800}},
         true},
        {54,
         {{'F', 0, Vec2(-2500, 100), 600},
          {'B', 10, Vec2(-1900, 100), 0},
          {'O', 1, Vec2(-1500, 200), 109},
          {'F', 0, Vec2(-1500, 200), 250},
          {'C', 1, Vec2(-1250, 200), 0},
          {'C', 0, Vec2(-950, 200), 0},
          {'B', 4, Vec2(-950, 100), 1},
          {'F', 0, Vec2(-750, 100), 400},
          {'C', 1, Vec2(-350, 100), 0},
          {'C', 0, Vec2(-50, 100), 0},
          {'F', 0, Vec2(-50, 100), 250},
          {'B', 1, Vec2(200, 100), 0},
          {'F', 0, Vec2(300, 200), 850},
          {'O', 2, Vec2(300, 200), 70},
          {'O', 4, Vec2(700, 200), 1},
          {'C', 1, Vec2(1150, 200), 0},
          {'C', 0, Vec2(1450, 200), 0},
          {'B', 4, Vec2(1450, 100), 1},
          {'F', 0, Vec2(1650, 100), 650}},
         true},
        {199,
         {{'F', 0, Vec2(-2000, 0), 4000},
          {'E', 26, Vec2(-1100, 0), 0},
          {'E', 14, Vec2(-420, 0), 0},
          {'E', 2, Vec2(20, 0), 0},
          {'E', 22, Vec2(320, 0), 0},
          {'E', 13, Vec2(975, 0), 0}},
         true},
        {200,
         {{'F', 0, Vec2(-2000, 0), 1050},
          {'F', 0, Vec2(-650, 0), 3100},
          {'C', 1, Vec2(-950, 0), 0},
          {'C', 0, Vec2(-650, 0), 0},
          {'E', 13, Vec2(-1600, 0), 0}},
         false},
        {213, {{'F', 0, Vec2(-3000, 0), 6000}, {'E', 5, Vec2(-250, 0), 0}}, false},
        {214, {{'F', 0, Vec2(-3000, 0), 6000}, {'O', 1, Vec2(900, 0), 0}, {'O', 1, Vec2(-100, 0), 0}}, false},
        {218,
         {{'F', 0, Vec2(-2500, 0), 1550},
          {'F', 0, Vec2(-650, 0), 3100},
          {'C', 1, Vec2(-950, 0), 0},
          {'C', 0, Vec2(-650, 0), 0},
          {'E', 29, Vec2(-1400, 0), 0}},
         true},
    };
    for (const Full& full : levels) {
        SCOPED_TRACE(full.level);
        *DebugVariables::getInstance() = DebugVariables();
        auto beach = buildBeach(full.level);
        ASSERT_NE(beach, nullptr);
        EXPECT_EQ(beach->calls, full.calls);
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, full.levelEndStays);
        // This area is not among the recorded calls, so it is looked up on the level by its id.
        if (full.level == 31) {
            auto areas = areasWithId(Catch_beach::kClearZombieFlagArea);
            ASSERT_EQ(areas.size(), 1u);
            EXPECT_TRUE(areas[0]->rect.equals(Rect(700, 0, 50, 1000)));
            EXPECT_TRUE(areas[0]->forOthers);
        }
        if (full.level == 54) {
            ASSERT_EQ(beach->_hazardAreas.size(), 1u);
            EXPECT_EQ(beach->_hazardAreas[0]->_position.x, -746.0f);
        }
        if (full.level == 214) {
            // Spread 0: exactly at 900 and -100 (whatever element they are).
            const auto& objects = beach->_levelObjectsNode->getChildren();
            // The band of 60 points allows for an element set slightly to the right, and any level
            // object in it counts, hence at least one and not exactly one.
            int at900 = 0;
            for (Node* child : objects)
                if (child->getPositionX() >= 900 && child->getPositionX() <= 960) ++at900;
            EXPECT_GE(at900, 1);
        }
        if (full.level == 218) {
            // Each area becomes an array of kind, x, y and width, so that whole areas can be
            // sorted and compared without depending on the order they were created in.
            std::vector<std::array<float, 4>> areas;
            for (const auto& area : beach->_hazardAreas)
                areas.push_back({static_cast<float>(area->_kind), area->_position.x, area->_position.y, area->_width});
            std::sort(areas.begin(), areas.end());
            // Written in sorted order, kind first: the ground area can stand before the fly area
            // only while its constant is the smaller one. The comparison is exact, with no
            // tolerance.
            const std::vector<std::array<float, 4>> expected = {
                {static_cast<float>(CatchLevel::kGroundHazardArea), -1500, 0, 10},
                {static_cast<float>(CatchLevel::kFlyHazardArea), -1700, 1100, 280}};
            EXPECT_EQ(areas, expected);
        }
        dropLevel();
    }
}

TEST_F(BeachLayoutTest, EveryOtherNumberBuildsTheFallbackAndTheDebugGroundsReplaceEveryLayout) {
    // 32 and 33 lie inside the range of the level list, the others outside it.
    for (int number : {32, 33, 201, 0, 300}) {
        SCOPED_TRACE(number);
        *DebugVariables::getInstance() = DebugVariables();
        // Level 201 starts with the flag off and the others with it on. As each must end as it
        // began, this shows that the fallback neither clears nor sets it.
        DebugVariables::getInstance()->perfectHuntEnabled = number != 201;
        // The bounds are 4000 points apart, yet the fallback's fill is expected from -3000 with
        // width 6000: it is fixed and does not follow the bounds.
        stageWide(1, -2000, 2000, number);
        GameState::getInstance()->currentLevel = number;
        // The staged info is entered under this number only for the one build; setting it to null
        // further down keeps it from reaching later tests.
        LevelInfo::setLevelInfo(number, info);
        // Other sprites may already use this picture, so only the increase is checked.
        const size_t lasersBefore = spritesOf(effects.get(), "laser.png", true).size();
        auto beach = CatchLevel::createLevel<RecordingBeach>(world.get(), holder);
        ASSERT_NE(beach, nullptr);
        // Created without the fixture's build helper, the level has to be handed to the fixture
        // and added to the scene by hand.
        catchLevel = beach;
        scene->addChild(beach.get());
        const std::vector<Call> expected = {{'F', 0, Vec2(-3000, 0), 6000}, {'E', 29, Vec2(0, 0), 1}};
        EXPECT_EQ(beach->calls, expected);
        // The two guide lines crossing at the origin.
        EXPECT_EQ(spritesOf(effects.get(), "laser.png", true).size(), lasersBefore + 2);
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, number != 201);
        LevelInfo::setLevelInfo(number, nullptr);
        dropLevel();
    }

    // The debug grounds: one fill over the level's bounds at y 0.
    struct Case {
        // Picks the switch to set: true for flatDebugLevel, false for flatGroundOnly. The position
        // and width below count only when it is true; otherwise the expected fill is worked out
        // from the level's bounds.
        bool flatLevel;
        int number;
        Vec2 at;
        float width;
    };
    for (const Case& c : {Case{false, 54, Vec2(0, 0), 0}, Case{false, 213, Vec2(0, 0), 0},
                          Case{true, 29, Vec2(-1000, 0), 2000}, Case{true, 77, Vec2(-1000, 0), 2000}}) {
        SCOPED_TRACE(c.number);
        *DebugVariables::getInstance() = DebugVariables();
        DebugVariables::getInstance()->flatGroundOnly = !c.flatLevel;
        DebugVariables::getInstance()->flatDebugLevel = c.flatLevel;
        // Case 77 builds level 29 as well, so its own number shows only in the trace.
        auto beach = buildBeach(c.number == 77 ? 29 : c.number);
        ASSERT_NE(beach, nullptr);
        // Exactly one call means that no block, cliff, obstacle or element of the level's own
        // layout was laid.
        ASSERT_EQ(beach->calls.size(), 1u);
        // Read after the build, when info holds the bounds of the level just built.
        const Vec2 at = c.flatLevel ? c.at : Vec2(info->leftBound, 0);
        const float width = c.flatLevel ? c.width : info->rightBound - info->leftBound;
        EXPECT_EQ(beach->calls[0], (Call{'F', 0, at, width}));
        // Telling for level 213, whose own layout turns the flag off in the test above: here it
        // stays on because that layout is replaced.
        EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
        dropLevel();
    }
}

// A border stands on the ground its layout lays at the bound, not at the
// level's edge height (the ground beyond the bound): level 216 keeps its
// edge heights 0 but raises both its end strips to 200, where a border put
// 40 under height 0 drew its palms over the sand; level 30's ends lie at 0.
TEST_F(BeachLayoutTest, TheBordersStandOnTheGroundTheLayoutLaysAtTheBounds) {
    const struct {
        int number;
        // The ground runs on past these bounds: level 216 is laid from -1850 to 2050, 50 points
        // further on either side.
        float left, right; // the bounds
        float ground;      // the layout's ground at both bounds
    } cases[] = {{216, -1800, 2000, 200}, {30, -2070, 2130, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto beach = buildBeach(c.number);
        ASSERT_NE(beach, nullptr);
        // Both edge heights must be 0 for the test to mean anything: for level 216 a border set by
        // edge height would lie at -40, one set by the ground at 160.
        ASSERT_EQ(info->leftEdgeHeight, 0);
        ASSERT_EQ(info->rightEdgeHeight, 0);
        auto forests = spritesOf(beach->_levelObjectsNode.get(), "beach_border_forest.png");
        // The left border's forest is expected first, as the positions below go by index.
        ASSERT_EQ(forests.size(), 2u);
        // 2 outside the bound and 40 under the ground, where the frame's
        // ground line lies.
        EXPECT_EQ(forests[0]->getPosition(), Vec2(c.left - 2, c.ground - 40));
        // For level 216 this is (2002, 160), and the left one lies at (-1802, 160).
        EXPECT_EQ(forests[1]->getPosition(), Vec2(c.right + 2, c.ground - 40));
        // The bushes' feet 30 over the forest's corner, their areas from 40
        // under the ground.
        const auto bushes = spritesOf(effects->getLevelForegroundLayer(), "beach_border_bush_1.png");
        // Searched for by position, since the same picture may be used by other bushes. For level
        // 216 the two places are (-1772, 190) and (1972, 190).
        for (const Vec2& at : {Vec2(c.left + 28, c.ground - 10), Vec2(c.right - 28, c.ground - 10)})
            EXPECT_TRUE(std::any_of(bushes.begin(), bushes.end(), [&](Sprite* b) { return b->getPosition() == at; }))
                << "a bush at " << at.x << ", " << at.y;
        int areas = 0;
        for (const auto& area : beach->_actionAreas)
            if (area && area->type == LevelActionArea::kBush) {
                ++areas;
                // Only the lower edge is checked, for every bush area of the level: 160 on level
                // 216 and -40 on level 30.
                EXPECT_EQ(area->rect.origin.y, c.ground - 40);
            }
        EXPECT_EQ(areas, 4);
        beach.reset();
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
