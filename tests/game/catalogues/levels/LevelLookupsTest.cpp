// Spawn position records, the boss-to-level map and the random level of a
// theme's hunt range.

#include "game/catalogues/levels/LevelInfo.h"

#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace gx::test {
namespace {

class LevelLookupsTest : public DirectorTest {};

// A capacity of -1 stands for "not given", and only then does the id decide: 5700 to 5703 give 1
// to 4, and 5704 gives 3 again. Ids such as 5705 have no default, so the -1 stays in the record. A
// given capacity wins over the id, even 0, as the row {5701, 0, 0} shows.
TEST_F(LevelLookupsTest, SpawnPositionCapacityComesFromTheIdOnlyWhenAskedFor) {
    struct Case {
        int id;
        int capacity;
        int expected;
    };
    const Case cases[] = {
        {5700, -1, 1},  {5701, -1, 2},  {5702, -1, 3},  {5703, -1, 4}, {5704, -1, 3}, {5705, -1, -1},
        {5706, -1, -1}, {5707, -1, -1}, {5712, -1, -1}, {5701, 0, 0},  {5702, 2, 2},  {5706, 2, 2},
    };
    for (const Case& c : cases) {
        auto position = SpawnPositionInfo::create(c.id, Vec2(12, 34), 0, c.capacity);
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(position->capacity, c.expected) << c.id << " given " << c.capacity;
    }
}

TEST_F(LevelLookupsTest, SpawnPositionKeepsItsArgumentsAndStandsAtItsPoint) {
    // With flags and capacity left out, flags come out as 0 and the capacity is taken from the id,
    // here 4 for 5703.
    auto plain = SpawnPositionInfo::create(5703, Vec2(-231, 125));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->id, 5703);
    EXPECT_EQ(plain->position, Vec2(-231, 125));
    EXPECT_EQ(plain->getPosition(), Vec2(-231, 125));
    EXPECT_EQ(plain->flags, 0);
    EXPECT_EQ(plain->capacity, 4);
    EXPECT_FALSE(plain->disabled);
    EXPECT_TRUE(plain->assignedZombies.empty());

    auto full = SpawnPositionInfo::create(5702, Vec2(1200, 0), 3, 2, {1, 2});
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->flags, 3);
    EXPECT_EQ(full->capacity, 2);
    EXPECT_EQ(full->assignedZombies, (std::vector<int>{1, 2}));
}

TEST_F(LevelLookupsTest, EveryBossHasItsLevel) {
    const std::map<int, int> expected = {
        {501, 2},   {521, 3},   {541, 4},   {560, 5},   {580, 6},   {600, 38},  {620, 40},
        {640, 44},  {660, 38},  {680, 56},  {700, 118}, {720, 119}, {740, 120}, {760, 121},
        {780, 122}, {800, 164}, {820, 165}, {840, 166}, {860, 167}, {880, 168},
    };
    for (const auto& [boss, level] : expected) EXPECT_EQ(LevelInfo::levelForBossId(boss), level) << boss;
    // Two bosses share level 38, so a level can't be turned back into a single boss id.
    EXPECT_EQ(LevelInfo::levelForBossId(600), LevelInfo::levelForBossId(660));

    // Building again over a filled map must neither add nor change entries, and lookups afterwards
    // must still answer as before.
    LevelInfo::buildBossLevelMap();
    LevelInfo::buildBossLevelMap();
    EXPECT_EQ(LevelInfo::bossLevelMap().size(), 20u);
    EXPECT_EQ(LevelInfo::bossLevelMap(), expected);
    EXPECT_EQ(LevelInfo::levelForBossId(501), 2);
    EXPECT_EQ(LevelInfo::levelForBossId(501), 2);
}

TEST_F(LevelLookupsTest, UnknownBossAnswersZeroAndTheMapStaysWhole) {
    for (int id : {0, -1, 101, 502, 701, 881, 2001}) EXPECT_EQ(LevelInfo::levelForBossId(id), 0) << id;
    // A lookup that used operator[] on the std::map would insert a zero for each unknown id. The
    // unchanged size shows that asking leaves no trace.
    EXPECT_EQ(LevelInfo::bossLevelMap().size(), 20u);
}

TEST_F(LevelLookupsTest, RandomLevelOfAThemeReachesEveryNumberOfItsRangeOnly) {
    struct Case {
        int theme;
        int low;
        int high;
    };
    // Themes 7 and -1 have no range of their own and draw from that of theme 0.
    const Case cases[] = {{0, 2, 24}, {1, 34, 63}, {2, 93, 122}, {3, 125, 149}, {4, 66, 90}, {7, 2, 24}, {-1, 2, 24}};
    std::srand(1234);
    for (const Case& c : cases) {
        std::set<int> seen;
        // The widest range has 30 numbers, so 3000 draws give each about 100 chances and a gap is
        // practically ruled out.
        for (int i = 0; i < 3000; ++i) {
            const int level = LevelInfo::randomLevelForTheme(c.theme);
            ASSERT_GE(level, c.low) << c.theme;
            ASSERT_LE(level, c.high) << c.theme;
            seen.insert(level);
        }
        // With both bounds asserted above, a full count means no number was skipped: for theme 0
        // that is 24 - 2 + 1 = 23 different levels.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << "theme " << c.theme;
    }
}

TEST_F(LevelLookupsTest, TheSameSeedGivesTheSameLevels) {
    auto draws = [] {
        std::vector<int> levels;
        // The index modulo 5 goes through themes 0 to 4 eight times, so the sequence covers each
        // range.
        for (int i = 0; i < 40; ++i) levels.push_back(LevelInfo::randomLevelForTheme(i % 5));
        return levels;
    };
    std::srand(77);
    const auto first = draws();
    // Seeding again restarts the std::rand sequence, so any other source of chance in the draw
    // would break the equality below.
    std::srand(77);
    EXPECT_EQ(draws(), first);
    std::srand(78);
    EXPECT_NE(draws(), first);
}

} // namespace
} // namespace gx::test
