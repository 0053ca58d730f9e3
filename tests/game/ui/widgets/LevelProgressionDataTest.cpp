// The unlocks each player level lists for the level-up popup.

#include "game/ui/widgets/DataNode.h"
#include "game/ui/widgets/LevelProgressionData.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Checks LevelProgressionData against a written-out table: each test builds the data for a level
// with create and compares unlockNumbers, order included, with the expected list. One test parses
// the whole table, one samples levels inside and outside 1 to 82, one pools the lists to find gaps
// and repeats, and one refills an existing object.
class LevelProgressionDataTest : public DirectorTest {};

// Player level|its unlock numbers in display order, as the designers list them.
const char* const kUnlocksOfLevels = R"(
1|16, 92
2|12
3|2
4|17, 93
5|54
6|55, 10, 4
7|18, 94
8|56
9|11
10|19
11|57
12|20, 95
13|58
14|21
15|59, 6, 5
16|22, 96
17|60
18|23, 97
19|24, 98
20|61, 8
21|62
22|25, 99
23|63
24|26
25|64
26|27, 100
27|65
28|28
29|66
30|29, 101
31|67
32|30, 102
33|32, 104
34|68, 13
35|70
36|31, 103
37|69
38|33
39|71
40|34, 105
41|72
42|35
43|73
44|36, 106
45|74
46|37, 107, 14
47|7
48|38, 108
49|9
50|75
51|76
52|39, 109
53|77
54|40
55|78
56|41, 110
57|79
58|42
59|80
60|43, 111
61|81
62|44
63|82
64|45
65|83
66|46
67|84
68|47, 112
69|15
70|48, 113
71|85
72|86
73|49, 114
74|87
75|50
76|88
77|51, 115
78|89
79|52
80|90
81|53, 116
82|91
)";

TEST_F(LevelProgressionDataTest, EveryPlayerLevelListsItsUnlocks) {
    std::istringstream lines(kUnlocksOfLevels);
    std::string line;
    int levels = 0;
    while (std::getline(lines, line)) {
        // The raw string opens with a line break, so the first line read is empty and has no bar
        // to split at.
        if (line.empty()) continue;
        const auto bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        const int level = std::stoi(line.substr(0, bar));
        std::vector<int> numbers;
        // For level 6 the part after the bar splits into "55", " 10" and " 4"; std::stoi skips the
        // leading space, giving 55, 10, 4.
        std::istringstream list(line.substr(bar + 1));
        std::string number;
        while (std::getline(list, number, ',')) numbers.push_back(std::stoi(number));
        auto data = LevelProgressionData::create(level);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->unlockNumbers(), numbers) << "level " << level;
        ++levels;
    }
    // The loop checks just the rows it reads, so without this count a table that lost rows would
    // still pass.
    EXPECT_EQ(levels, 82);
    for (int level : {0, 83}) EXPECT_TRUE(LevelProgressionData::create(level)->getUnlocks().empty()) << level;
}

TEST_F(LevelProgressionDataTest, ListsOfChosenLevels) {
    struct Case {
        int level;
        std::vector<int> numbers;
    };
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
        // A multiset keeps repeats: a number listed by two levels counts 2 below, where a set
        // would hide it.
        all.insert(numbers.begin(), numbers.end());
    }
    EXPECT_EQ(most, 3u) << "no level has more than three tiles";
    for (int n = 2; n <= 116; ++n) EXPECT_EQ(all.count(n), n == 3 ? 0u : 1u) << n;
    // 2 to 116 is 115 numbers, less the 3 makes 114; a larger total would mean a number outside
    // that range.
    EXPECT_EQ(all.size(), 114u);
}

TEST_F(LevelProgressionDataTest, RefillingReplacesTheList) {
    auto data = LevelProgressionData::create(6);
    // Level 6 has three unlocks and level 2 has one, so anything left from the first fill would
    // show; level 90 has no row and must empty the list.
    data->fillForLevel(2);
    EXPECT_EQ(data->unlockNumbers(), std::vector<int>{12});
    data->fillForLevel(90);
    EXPECT_TRUE(data->getUnlocks().empty());
}

} // namespace
} // namespace gx::test
