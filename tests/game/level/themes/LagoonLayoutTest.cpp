// The lagoon's layouts: every number builds and plays a few frames; every
// layout's ground is one continuous chain laid left to right, its shores
// alternate the way the water builder pairs them and its water areas are
// positive and disjoint; level 66 call by call; the debug grounds; which
// layouts stop the level's own end.

#include "game/level/themes/LagoonLevelFixture.h"

#include "game/ui/widgets/DataNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace gx::test {
namespace {

// Checks the lagoon layouts by building levels and reading back what they laid: ground pieces,
// shores, water spans, obstacles and hazard areas. There are two ways to a level: buildNumber
// stages a definition under kStagedLevel so that a test can call addLayoutForLevel for any number
// itself, while the catalogue helpers build a number from its own definition and the test inspects
// the result. RecordingLagoon keeps the block and obstacle calls in order. DebugVariables is
// shared by the whole process, so tests that depend on its flags reset it before building, and
// each loop drops its level before the next one.
class LagoonLayoutTest : public LagoonFixture {
protected:
    // Both ranges are inclusive: 25 numbers from 66 to 90 and 13 from 151 to 163, 38 in all, the
    // same numbers that have a row in the table further down.
    static std::vector<int> lagoonNumbers() {
        std::vector<int> numbers;
        for (int n = 66; n <= 90; ++n) numbers.push_back(n);
        for (int n = 151; n <= 163; ++n) numbers.push_back(n);
        return numbers;
    }
    // The lagoon of a number built on a lagoon definition (the number's own
    // when it has one, else level 66's bounds).
    std::shared_ptr<RecordingLagoon> buildNumber(int number) {
        auto own = LevelInfo::levelInfoForLevel(number);
        // Theme 4 is the one stagedLagoon stages too. A number with no definition, or with one of
        // another theme, borrows the definition of 66, so numbers outside the lagoon's ranges can
        // still be built.
        info = own && own->theme == 4 ? own : LevelInfo::levelInfoForLevel(66);
        if (!info) return nullptr;
        info->levelNumber = kStagedLevel;
        // The definition and currentLevel both have to name kStagedLevel before createLevel runs.
        // The number under test is not passed on here; the caller hands it to addLayoutForLevel
        // afterwards.
        LevelInfo::setLevelInfo(kStagedLevel, info);
        GameState::getInstance()->currentLevel = kStagedLevel;
        auto level = CatchLevel::createLevel<RecordingLagoon>(world.get(), holder);
        if (!level) return nullptr;
        catchLevel = level;
        scene->addChild(level.get());
        return level;
    }
};

TEST_F(LagoonLayoutTest, EveryNumberBuildsAndPlaysAFewFrames) {
    auto numbers = lagoonNumbers();
    // The numbers just outside both ranges, 65 and 91, 150 and 164, plus 0: a number without a
    // lagoon layout of its own must also build and run.
    numbers.insert(numbers.end(), {0, 65, 91, 150, 164});
    for (int number : numbers) {
        SCOPED_TRACE(number);
        // Seeding again for each number gives each the same random sequence, so a failure does not
        // depend on which numbers ran before it.
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        auto level = buildNumber(number);
        ASSERT_NE(level, nullptr);
        level->calls.clear();
        level->addLayoutForLevel(number);
        // The water surfaces have no columns until the level gets its camera, so it is handed over
        // before the frames run.
        giveCamera(*level);
        frames(3);
        // The message is evaluated only when the assertion fails, so front() is never called on an
        // empty list.
        ASSERT_TRUE(missLines().empty()) << missLines().front();
        dropLevel();
    }
}

TEST_F(LagoonLayoutTest, GroundChainsAreContinuousShoresAlternateAndWaterAreasAreDisjoint) {
    for (int number : lagoonNumbers()) {
        SCOPED_TRACE(number);
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        info = LevelInfo::levelInfoForLevel(number);
        // Unlike buildNumber there is no fallback here: each number in the two ranges must have a
        // definition of its own.
        ASSERT_NE(info, nullptr);
        auto lagoon = buildLagoon(number);
        ASSERT_NE(lagoon, nullptr);
        const auto& pieces = lagoon->_groundPieces;
        ASSERT_FALSE(pieces.empty());
        // Left to right, each piece starting where the last ended (the sea
        // floor's gaps of 300 aside).
        for (size_t i = 1; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            // Exact comparison with 0 and 300 is intended: a tiny overlap or crack between two
            // pieces counts as a break in the chain.
            const float gap = pieces[i].start.x - pieces[i - 1].end.x;
            EXPECT_TRUE(gap == 0 || gap == 300) << gap;
            // Heights must agree only where two pieces touch; across a gap of 300 the ground may
            // go on at another height.
            if (gap == 0) {
                EXPECT_FLOAT_EQ(pieces[i].start.y, pieces[i - 1].end.y);
            }
            // Each piece must have a width above zero. Together with the gap check this rules out
            // overlapping or reversed pieces.
            EXPECT_GT(pieces[i].end.x, pieces[i].start.x);
        }
        // The chain may reach past the level's borders but must not stop short of them on either
        // side.
        EXPECT_LE(pieces.front().start.x, lagoon->_levelMin.x);
        EXPECT_GE(pieces.back().end.x, lagoon->_levelMax.x);
        // Shores: sorted, at y 500, alternating as the builder pairs them.
        const auto& shores = lagoon->_landingBlocks;
        for (size_t i = 0; i < shores.size(); ++i) {
            EXPECT_FLOAT_EQ(shores[i]->point.y, 500);
            if (i > 0) {
                EXPECT_GT(shores[i]->point.x, shores[i - 1]->point.x);
            }
            // An integer of 1 marks a mirrored shore, with land on its left and water starting to
            // its right; 0 marks one that ends the water on its left.
            const bool opensWater = shores[i]->integer == 1;
            const bool firstClosesLeftWater = shores[0]->integer == 0;
            // The first shore fixes the pattern. Level 66 has shores at -2350, 50 and 1250 with
            // integers 1, 0, 1, so the even indexes open water. A layout starting with 0 has water
            // from beyond the left border, and the odd indexes open it.
            const bool expectedOpen = firstClosesLeftWater ? i % 2 == 1 : i % 2 == 0;
            EXPECT_EQ(opensWater, expectedOpen) << "shore " << i;
        }
        // Water areas: positive, disjoint, in order.
        const auto water = spans(*lagoon);
        // Holds for layouts without shores too, since the builder then makes one area over the
        // whole level.
        ASSERT_FALSE(water.empty());
        for (size_t i = 0; i < water.size(); ++i) {
            EXPECT_GT(water[i].second, water[i].first);
            if (i > 0) {
                // Two areas may touch at an edge but not overlap.
                EXPECT_GE(water[i].first, water[i - 1].second);
            }
        }
        dropLevel();
    }
}

TEST_F(LagoonLayoutTest, EachNumberHoldsItsGroundPiecesObstaclesAndAreas) {
    // What one catalogue level must hold. The edges are the x of the ground chain's two ends,
    // obstacles are size classes in ascending order with repeats kept, decorations counts both
    // kinds together, and top is the greatest height in the chain.
    struct Row {
        int number;
        float left;
        float right;
        size_t flats;
        size_t blocks;
        size_t shores;
        std::vector<int> obstacles;
        size_t decorations;
        int jellyfish;
        int sharks;
        size_t bottomFish;
        float top;
    };
    // Flats and blocks together give the piece count: level 66 has 7 + 11 = 18. A changed layout
    // has to change its row here as well.
    const Row rows[] = {
        {66, -3250, 3650, 7, 11, 3, {1, 4, 9, 9, 10}, 2, 3, 3, 0, 600},
        {67, -3400, 3600, 7, 6, 0, {2, 3, 9, 11, 12}, 3, 3, 3, 1, 400},
        {68, -3650, 3800, 8, 10, 3, {2, 9, 10, 12}, 3, 3, 3, 2, 600},
        {69, -3750, 3700, 7, 9, 3, {2, 3, 9, 10, 11}, 2, 3, 3, 2, 600},
        {70, -3450, 3600, 8, 8, 1, {1, 2, 9, 12, 12}, 2, 4, 4, 1, 600},
        {71, -3550, 3450, 7, 10, 2, {4, 9, 10, 11, 11}, 2, 4, 4, 1, 600},
        {72, -3650, 3450, 8, 13, 5, {2, 3, 9, 10, 11}, 2, 2, 2, 1, 600},
        {73, -3450, 3550, 6, 8, 1, {1, 2, 3, 9, 9, 12}, 1, 5, 5, 1, 600},
        {74, -3400, 3550, 8, 11, 2, {1, 9, 12, 12}, 2, 4, 4, 1, 600},
        {75, -3450, 3700, 7, 8, 3, {1, 2, 9, 10, 11, 12}, 2, 3, 3, 1, 600},
        {76, -2750, 3200, 8, 9, 1, {3, 9, 9, 10, 11, 12}, 3, 3, 3, 0, 600},
        {77, -2800, 3400, 7, 12, 2, {2, 9, 9}, 0, 3, 3, 1, 600},
        {78, -2800, 3400, 7, 10, 4, {10, 12}, 0, 3, 3, 1, 600},
        {79, -2350, 3600, 6, 7, 1, {3, 4, 9, 9, 12}, 4, 3, 3, 0, 600},
        {80, -2950, 3650, 6, 10, 3, {1, 9, 10, 11}, 1, 3, 3, 1, 600},
        {81, -3500, 3800, 8, 9, 2, {3, 9, 10, 12}, 4, 4, 4, 1, 600},
        {82, -2950, 3350, 9, 9, 1, {1, 2, 9, 12}, 2, 4, 4, 1, 600},
        {83, -2850, 3700, 5, 6, 2, {1, 4, 9, 9, 10, 10}, 2, 3, 3, 1, 600},
        {84, -4000, 3600, 7, 13, 3, {2, 9, 9, 10}, 1, 3, 3, 1, 600},
        {85, -3700, 3650, 8, 14, 6, {1, 1, 2, 9, 10, 11}, 1, 3, 3, 0, 600},
        {86, -3700, 3500, 9, 11, 3, {2, 4, 9, 9}, 4, 4, 4, 1, 600},
        {87, -3600, 3600, 11, 11, 0, {1, 2, 3, 9, 9, 9}, 3, 5, 5, 1, 300},
        {88, -3450, 3450, 10, 12, 2, {1, 2, 3, 9, 9, 11}, 1, 4, 4, 1, 600},
        {89, -2950, 3800, 8, 10, 4, {11, 11, 12}, 2, 3, 3, 1, 600},
        {90, -3650, 3050, 9, 11, 3, {2, 9, 10, 12}, 1, 4, 4, 2, 600},
        {151, -1800, 2350, 5, 7, 1, {}, 0, 0, 0, 0, 600},
        {152, -2400, 1950, 2, 3, 1, {}, 0, 0, 0, 0, 600},
        {153, -2600, 3350, 6, 8, 0, {1, 1, 1, 2, 3, 11, 11}, 0, 0, 0, 0, 400},
        {154, -10000, 10000, 1, 0, 0, {}, 0, 0, 0, 0, 0},
        {155, -2700, 2500, 7, 8, 0, {1, 3, 9, 9}, 0, 4, 2, 1, 600},
        {156, -3550, 3950, 9, 11, 0, {1, 1, 1, 2}, 0, 0, 0, 0, 600},
        {157, -3550, 3950, 9, 14, 0, {1, 1, 1, 1, 2}, 0, 0, 0, 0, 600},
        {158, -3550, 3950, 8, 13, 0, {1, 1}, 0, 0, 0, 0, 600},
        {159, -3550, 4050, 10, 19, 0, {1, 1, 1, 1, 1, 1, 2}, 0, 0, 0, 0, 600},
        {160, -3550, 3950, 9, 17, 0, {1, 1, 1, 1}, 0, 0, 0, 0, 600},
        {161, -3550, 3950, 7, 8, 0, {1, 1, 1, 2}, 0, 0, 0, 0, 600},
        {162, -2400, 2950, 10, 8, 0, {}, 0, 0, 0, 0, 500},
        {163, -3600, 3650, 8, 12, 3, {1, 2, 9}, 0, 3, 1, 1, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        auto lagoon = buildCatalogueLevelAs<RecordingLagoon>(row.number);
        ASSERT_NE(lagoon, nullptr);
        const auto& pieces = lagoon->_groundPieces;
        ASSERT_FALSE(pieces.empty());
        EXPECT_FLOAT_EQ(pieces.front().start.x, row.left);
        EXPECT_FLOAT_EQ(pieces.back().end.x, row.right);
        size_t flats = 0;
        float top = 0;
        for (const auto& piece : pieces) {
            // A negative id marks a flat strip, any other id a ground block; the comparison adds 1
            // or 0.
            flats += piece.id < 0;
            // Both ends are compared, as a sloping piece may peak at either. The search starts
            // from 0, which is also what level 154's single flat piece yields.
            top = std::max({top, piece.start.y, piece.end.y});
        }
        EXPECT_EQ(flats, row.flats);
        EXPECT_EQ(pieces.size() - flats, row.blocks);
        EXPECT_EQ(lagoon->_landingBlocks.size(), row.shores);
        EXPECT_FLOAT_EQ(top, row.top);
        std::vector<int> obstacles;
        for (const auto& call : lagoon->calls)
            if (call.what == "obstacle") obstacles.push_back(call.id);
        // The calls come in laying order, while the rows list classes sorted. Level 66 lays 9, 1,
        // 10, 9, 4, which becomes 1, 4, 9, 9, 10.
        std::sort(obstacles.begin(), obstacles.end());
        EXPECT_EQ(obstacles, row.obstacles);
        // Only the sum is pinned, so a decoration area may fall into either list.
        EXPECT_EQ(lagoon->_decorationAreas.size() + lagoon->_breakableDecorationAreas.size(), row.decorations);
        int jellyfish = 0;
        int sharks = 0;
        for (const auto& area : lagoon->_hazardAreas) {
            jellyfish += area->_kind == CatchLevel::kJellyFishArea;
            sharks += area->_kind == CatchLevel::kSharkArea;
        }
        EXPECT_EQ(jellyfish, row.jellyfish);
        EXPECT_EQ(sharks, row.sharks);
        EXPECT_EQ(lagoon->_bottomFishAreas.size(), row.bottomFish);
        dropLevel();
    }
}

TEST_F(LagoonLayoutTest, LevelSixtySixLaysItsPiecesInOrder) {
    auto lagoon = buildCatalogueLevelAs<RecordingLagoon>(66);
    ASSERT_NE(lagoon, nullptr);
    // Each entry is kind, id, position and extra. For a block the extra is 1 when mirrored and 0
    // when not; for an obstacle it is the extra width. The blocks come first, then the obstacles,
    // each group from left to right. The three calls for block 19 at -2450, -50 and 1150 match the
    // water's edges at -2350, 50 and 1250, 100 to the right of each.
    const std::vector<std::tuple<std::string, int, Vec2, float>> expected = {
        {"block", 19, Vec2(-2450, 500), 1},    {"block", 3, Vec2(-2250, 300), 1},
        {"block", 0, Vec2(-2050, 200), 1},     {"block", 2, Vec2(-1500, 100), 1},
        {"block", 17, Vec2(-750, 100), 0},     {"block", 4, Vec2(-350, 400), 0},
        {"block", 19, Vec2(-50, 500), 0},      {"block", 19, Vec2(1150, 500), 1},
        {"block", 15, Vec2(1350, 300), 1},     {"block", 5, Vec2(1450, 200), 1},
        {"block", 6, Vec2(2800, 200), 0},      {"obstacle", 9, Vec2(-1502, 600), 10},
        {"obstacle", 1, Vec2(-1297, 100), 10}, {"obstacle", 10, Vec2(509, 600), 17},
        {"obstacle", 9, Vec2(1770, 600), 10},  {"obstacle", 4, Vec2(2170, 200), 10},
    };
    // A fatal check, because the loop below indexes calls by the length of the expected list.
    ASSERT_EQ(lagoon->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lagoon->calls[i].what, std::get<0>(expected[i]));
        EXPECT_EQ(lagoon->calls[i].id, std::get<1>(expected[i]));
        EXPECT_EQ(lagoon->calls[i].position, std::get<2>(expected[i]));
        EXPECT_FLOAT_EQ(lagoon->calls[i].extra, std::get<3>(expected[i]));
    }
    // The flat strips and blocks form the profile from -3250 to 3650.
    const auto& pieces = lagoon->_groundPieces;
    ASSERT_EQ(pieces.size(), 18u);
    EXPECT_EQ(pieces.front().start, Vec2(-3250, 600));
    EXPECT_EQ(pieces.back().end, Vec2(3650, 300));
    // Three sea hazard spans, each a jellyfish and a shark area; two
    // decoration areas (either kind).
    int jelly = 0;
    int shark = 0;
    for (const auto& area : lagoon->_hazardAreas) {
        jelly += area->_kind == CatchLevel::kJellyFishArea;
        shark += area->_kind == CatchLevel::kSharkArea;
        EXPECT_FLOAT_EQ(area->_width, 280);
    }
    EXPECT_EQ(jelly, 3);
    EXPECT_EQ(shark, 3);
    EXPECT_EQ(lagoon->_decorationAreas.size() + lagoon->_breakableDecorationAreas.size(), 2u);
    EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
}

TEST_F(LagoonLayoutTest, DebugGroundsLayOneFlatStripAndNothingElse) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        *DebugVariables::getInstance() = DebugVariables();
        auto debug = DebugVariables::getInstance();
        (which == 0 ? debug->flatDebugLevel : debug->flatGroundOnly) = true;
        // Set before the build, so that a layout clearing it would show in the check at the end of
        // the loop.
        debug->perfectHuntEnabled = true;
        auto lagoon = buildCatalogueLevelAs<RecordingLagoon>(152);
        ASSERT_NE(lagoon, nullptr);
        ASSERT_EQ(lagoon->_groundPieces.size(), 1u);
        // The strip lies at height 0 and spans exactly the level's bounds, in contrast to regular
        // chains, which may overshoot them.
        EXPECT_EQ(lagoon->_groundPieces[0].start, Vec2(lagoon->_levelMin.x, 0));
        EXPECT_EQ(lagoon->_groundPieces[0].end, Vec2(lagoon->_levelMax.x, 0));
        EXPECT_TRUE(lagoon->calls.empty());
        EXPECT_TRUE(lagoon->_waterAreas.empty());
        EXPECT_TRUE(lagoon->_docks.empty());
        EXPECT_TRUE(lagoon->_hazardAreas.empty());
        // Level 152 would stop its own end; the debug ground does not.
        EXPECT_TRUE(debug->perfectHuntEnabled);
        dropLevel();
    }
}

TEST_F(LagoonLayoutTest, OnlyTheShortAndDeveloperLayoutsStopTheLevelsEnd) {
    for (int number : {66, 67, 90, 150, 151, 152, 153, 154, 155, 163}) {
        SCOPED_TRACE(number);
        *DebugVariables::getInstance() = DebugVariables();
        auto lagoon = buildNumber(number);
        ASSERT_NE(lagoon, nullptr);
        // Set after buildNumber and right before the layout call, so whatever creating the level
        // did to the flag cannot affect the result.
        DebugVariables::getInstance()->perfectHuntEnabled = true;
        lagoon->addLayoutForLevel(number);
        // The flag must be cleared for 151 to 154 and kept for the rest; 150 and 155 check both
        // sides of that range.
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, !(number >= 151 && number <= 154));
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
