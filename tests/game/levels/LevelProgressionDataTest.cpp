// The unlocks each player level lists for the level-up popup.

#include "game/hud/DataNode.h"
#include "game/levels/LevelProgressionData.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace gx::test {
namespace {

class LevelProgressionDataTest : public DirectorTest {};

TEST_F(LevelProgressionDataTest, ListsOfChosenLevels) {
    struct Case {
        int level;
        std::vector<int> numbers;
    };
    // Levels 83, 0, -4 and 1000 carry no unlocks, and each must still give a live object with an
    // empty list, not a null pointer.
    const Case cases[] = {
        {1, {16, 92}}, {2, {12}},        {3, {2}},       {6, {55, 10, 4}},
        {10, {19}},    {15, {59, 6, 5}}, {34, {68, 13}}, {46, {37, 107, 14}},
        {69, {15}},    {81, {53, 116}},  {82, {91}},     {83, {}},
        {0, {}},       {-4, {}},         {1000, {}},
    };
    for (const Case& c : cases) {
        auto data = LevelProgressionData::create(c.level);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->unlockNumbers(), c.numbers) << "level " << c.level;
        EXPECT_EQ(data->getUnlocks().size(), c.numbers.size());
    }
}

TEST_F(LevelProgressionDataTest, CatalogueCoversEveryUnlockOnce) {
    // Every product, upgrade and zombie appears exactly once; equipment 6-15,
    // free catching, rank and the object slot too; leaderboards (3) never.
    std::multiset<int> all;
    std::size_t most = 0;
    for (int level = 1; level <= 82; ++level) {
        const auto numbers = LevelProgressionData::create(level)->unlockNumbers();
        EXPECT_FALSE(numbers.empty()) << level;
        most = std::max(most, numbers.size());
        // The multiset keeps repeats, so an unlock listed at two levels counts 2 and fails the
        // check below, where a plain set would hide it.
        all.insert(numbers.begin(), numbers.end());
    }
    EXPECT_EQ(most, 3u) << "no level has more than three tiles";
    for (int n = 2; n <= 116; ++n) EXPECT_EQ(all.count(n), n == 3 ? 0u : 1u) << n;
    // 2 to 116 is 115 numbers, and without the absent 3 that makes 114. The loop above accounts
    // for each of these, so a matching total also rules out strays such as 1 or 117.
    EXPECT_EQ(all.size(), 114u);
}

// One object is filled three times: level 6 starts it with three unlocks, level 2 must leave just
// 12 instead of appending it, and level 90 must empty the list.
TEST_F(LevelProgressionDataTest, RefillingReplacesTheList) {
    auto data = LevelProgressionData::create(6);
    data->fillForLevel(2);
    EXPECT_EQ(data->unlockNumbers(), std::vector<int>{12});
    data->fillForLevel(90);
    EXPECT_TRUE(data->getUnlocks().empty());
}

} // namespace
} // namespace gx::test
