// The missions of each player level on the real game data (saved in a
// temporary folder) and the real event dispatcher: the list of every level,
// the goals of factor missions, counting sales and plant levels, the events,
// starting a new level, saving, titles and icons.

#include "engine/base/EventCustom.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/services/online/IAPHelper.h"
#include "game/services/online/SavedGameScope.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Player level|its missions in list order, as the designers wrote them.
const char* const kMissionsOfLevels = R"(
1|product 100 × 1
2|buy equipment 20
3|product 100 × capacity of squeezer 1 now
4|buy squeezer 2; equipment 0 track 0 to 1
5|squeezer 1 to level 1; product 110 × capacity of squeezer 2 at level 0
6|any product, factor 1.5; squeezer 2 to level 1; buy equipment 4
7|buy squeezer 3; equipment 0 track 1 to 1; own 2 droids
8|plant upgrade; squeezer 3 to level 1; equipment 0 track 0 to 2
9|any product, factor 1.5; buy equipment 5; plant upgrade
10|product 130 × 1; equipment 20 track 0 to 1; equipment 20 track 1 to 1
11|product 130 × capacity of squeezer 4 at level 1; squeezer 4 to level 1; equipment 0 track 1 to 2
12|product 140 × capacity of squeezer 5 at level 0; equipment 20 track 0 to 2; equipment 20 track 1 to 2
13|plant upgrade; squeezer 5 to level 1; equipment 0 track 0 to 3
14|plant upgrade; product 150 × capacity of squeezer 6 at level 0; equipment 0 track 1 to 3
15|any product, factor 3; squeezer 6 to level 1; buy equipment 1
16|product 160 × capacity of squeezer 7 at level 1; product 140, factor 2; equipment 1 track 0 to 1
17|any product, factor 4; squeezer 7 to level 1; equipment 1 track 1 to 1
18|product 170 × capacity of squeezer 8 at level 1; buy hat 2; equipment 1 track 0 to 2
19|product 180 × capacity of squeezer 9 at level 1; plant upgrade; equipment 1 track 1 to 2
20|any product, factor 4; squeezer 8 to level 1; plant upgrade
21|product 180 × capacity of squeezer 9 at level 4; product 110, factor 2; squeezer 9 to level 1
22|product 190 × 30; product 170 × 60; squeezer 8 to level 2
23|any product, factor 4; product 160, factor 3; squeezer 10 to level 1
24|product 150, factor 1; product 200 × capacity of squeezer 11 at level 0; squeezer 9 to level 2
25|any product, factor 5; product 190, factor 2; squeezer 11 to level 1
26|product 210 × capacity of squeezer 12 at level 0; product 140 × capacity of squeezer 5 at level 4; squeezer 10 to level 2
27|product 180, factor 3; product 210 × capacity of squeezer 12 at level 4; squeezer 12 to level 1
28|any product, factor 6; product 220 × capacity of squeezer 13 at level 0; product 130, factor 1
29|product 190 × 80; product 120 × 120; squeezer 13 to level 1
30|product 160, factor 2; squeezer 12 to level 2; product 150, factor 1
31|any product, factor 6; product 230, factor 2; squeezer 14 to level 1
32|buy hat 9; product 240, factor 2; product 180, factor 1
33|product 260, factor 3; product 240, factor 3; product 170, factor 2
34|any product, factor 8; squeezer 15 to level 1; buy equipment 7
35|product 260 × 60; product 140, factor 2; squeezer 17 to level 1
36|product 250, factor 3; product 190, factor 1; squeezer 15 to level 2
37|any product, factor 10; product 240, factor 3; squeezer 16 to level 1
38|product 270, factor 1; squeezer 17 to level 2; product 130, factor 1
39|any product, factor 10; product 220, factor 1; squeezer 18 to level 1
40|product 280, factor 2; product 250, factor 2; squeezer 16 to level 2
41|product 100 × 150; product 280 × 40; squeezer 19 to level 1
42|product 290, factor 1; product 270, factor 1; product 150, factor 1
43|any product, factor 11; product 260, factor 4; product 230, factor 4; squeezer 20 to level 1
44|product 300, factor 2; product 250, factor 3; product 160, factor 2
45|any product, factor 11; product 280 × 60; squeezer 21 to level 1
46|product 310, factor 3; product 230, factor 2; buy equipment 21
47|buy equipment 2; equipment 21 track 0 to 1; equipment 21 track 1 to 1
48|product 320, factor 4; equipment 2 track 0 to 1; equipment 2 track 1 to 1
49|any product, factor 11; buy equipment 19; equipment 2 track 1 to 2
50|product 310 × 80; squeezer 22 to level 1; equipment 2 track 0 to 2
51|squeezer 23 to level 1; equipment 21 track 0 to 2; equipment 21 track 1 to 2
52|product 330, factor 2; product 140, factor 2; product 280, factor 2
53|product 330 × 80; product 190, factor 3; squeezer 24 to level 1
54|product 340, factor 1; product 320, factor 3; product 120, factor 3
55|product 340 × 40; product 250, factor 3; squeezer 25 to level 1
56|any product, factor 11; product 350, factor 4; product 210, factor 3
57|product 320, factor 3; product 150, factor 2; squeezer 26 to level 1
58|product 360, factor 2; product 260, factor 3; product 180, factor 3
59|product 330, factor 3; product 300, factor 3; squeezer 27 to level 1
60|product 370, factor 3; product 350, factor 3; product 160, factor 3
61|any product, factor 11; product 370 × 60; squeezer 28 to level 1
62|product 380, factor 2; product 230, factor 3; product 270, factor 2
63|product 380 × 40; product 100 × 200; squeezer 29 to level 1
64|product 390, factor 2; product 280, factor 3; product 110, factor 4
65|product 370, factor 4; product 170 × 200; squeezer 30 to level 1
66|product 240, factor 3; product 400, factor 1; product 350, factor 2
67|any product, factor 11; product 120, factor 3; squeezer 31 to level 1
68|product 410, factor 3; product 110, factor 2; product 120, factor 2
69|any product, factor 5; product 190, factor 2; buy equipment 8
70|product 420, factor 4; product 310, factor 2; product 350, factor 2
71|product 410 × 80; product 250, factor 3; squeezer 32 to level 1
72|product 260, factor 2; product 250, factor 2; squeezer 33 to level 1
73|any product, factor 8; product 430, factor 3; product 220, factor 1
74|product 430 × 80; product 150, factor 1; squeezer 34 to level 1
75|product 440, factor 1; product 420, factor 4; product 340, factor 1
76|product 440 × 40; product 300, factor 2; squeezer 35 to level 1
77|any product, factor 8; product 450, factor 3; product 430, factor 4
78|product 420, factor 3; product 170, factor 3; squeezer 36 to level 1
79|product 460, factor 2; product 410, factor 4; product 130, factor 2
80|product 430, factor 4; product 390, factor 1; squeezer 37 to level 1
81|any product × 3000; product 400, factor 4; product 350, factor 4
)";

// Empty parts are kept, so "a||b" split at "|" gives three parts. With no separator left, at is
// npos and substr cuts the huge length down to the rest of the text. The separator must not be
// empty, because start would never move on.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + separator.size();
    }
    return parts;
}

// Logs both mission events in posting order, so tests can compare whole sequences. The lists
// events and userData grow together: entry i of one belongs to entry i of the other.
class MissionsTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        auto* files = FileUtils::getInstance();
        _paths = files->getSearchPaths();
        files->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "values/", ""});
        // Lookups made under the old paths may be cached, so the cache is emptied whenever the
        // paths change.
        files->purgeCachedEntries();
        // The texts are dropped so that the next use loads them through the new search paths.
        TextManager::destroyInstance();
        // Must come before the first use of GameData below, so that the game data is loaded from
        // and saved to the temporary folder.
        _saved = std::make_unique<SavedGameScope>();
        data = GameData::getInstance();
        for (const char* event : {LevelProgressionInfo::kChangedEvent, LevelProgressionInfo::kMissionCompletedEvent}) {
            // A copy the lambda can hold by value, which tells the shared handler which of the two
            // events arrived.
            const std::string name = event;
            _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(name, [this, name](EventCustom* e) {
                events.push_back(name);
                userData.push_back(e->getUserData());
            }));
        }
    }
    // Listeners go first, so events during the teardown are not recorded; then the mission list
    // and the game data, and only then the saved-game scope they live in. Texts and search paths
    // follow, before the base class ends its own part.
    void TearDown() override {
        _listeners.clear();
        LevelProgressionInfo::destroyInstance();
        data.reset();
        _saved.reset();
        TextManager::destroyInstance();
        FileUtils::getInstance()->setSearchPaths(_paths);
        FileUtils::getInstance()->purgeCachedEntries();
        DirectorTest::TearDown();
    }

    // The list of a player level, built afresh.
    std::shared_ptr<LevelProgressionInfo> atLevel(int level) {
        // The list depends on the player level, so the level is set first. getInstance may return
        // a list built for another level, hence the explicit build. A build keeps the counts and
        // goals stored in the save; startNewLevel is what clears them.
        data->setPlayerLevel(level);
        auto missions = LevelProgressionInfo::getInstance();
        missions->buildMissions();
        // A build posts missions that are already done, so the logs are emptied to let each test
        // start from nothing.
        events.clear();
        userData.clear();
        return missions;
    }
    GameDataForGeneralInfo& info() { return *data->getGeneralInfo(); }
    // Missions name product types such as 190, while productsSold takes a product id; this goes
    // from one to the other.
    static int productOfType(int type) { return ProductsInfo::productIdForProductType(type, 0); }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    std::shared_ptr<GameData> data;
    std::vector<std::string> events;
    std::vector<void*> userData;

private:
    std::unique_ptr<SavedGameScope> _saved;
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
    std::vector<std::string> _paths;
};

const std::string kChanged = LevelProgressionInfo::kChangedEvent;
const std::string kCompleted = LevelProgressionInfo::kMissionCompletedEvent;

// Turns each line of the table into checks on one mission list. regex_match has to cover the whole
// text, so "product 130 × 1" cannot match one of the capacity forms, and the order of the branches
// does not matter.
TEST_F(MissionsTest, EveryPlayerLevelSetsItsMissions) {
    const std::regex productCount(R"(product (\d+) × (\d+))");
    const std::regex productNow(R"(product (\d+) × capacity of squeezer (\d+) now)");
    const std::regex productAt(R"(product (\d+) × capacity of squeezer (\d+) at level (\d+))");
    const std::regex productFactor(R"(product (\d+), factor ([\d.]+))");
    const std::regex anyCount(R"(any product × (\d+))");
    const std::regex anyFactor(R"(any product, factor ([\d.]+))");
    const std::regex buyEquipment(R"(buy equipment (\d+))");
    const std::regex upgradeEquipment(R"(equipment (\d+) track (\d) to (\d+))");
    const std::regex upgradeSqueezer(R"(squeezer (\d+) to level (\d+))");
    const std::regex buySqueezer(R"(buy squeezer (\d+))");
    const std::regex buyHat(R"(buy hat (\d+))");
    const std::regex droids(R"(own (\d+) droids)");

    int levels = 0;
    for (const auto& line : split(kMissionsOfLevels, "\n")) {
        // The raw string starts and ends with a line break, which gives an empty part at each end.
        if (line.empty()) continue;
        const auto cells = split(line, "|");
        ASSERT_EQ(cells.size(), 2u) << line;
        const int level = std::stoi(cells[0]);
        ++levels;
        data->setPlayerLevel(level);
        auto info = LevelProgressionInfo::getInstance();
        info->startNewLevel(); // fresh counts and goals, as when the level begins
        auto missions = info->getMissions();
        const auto expected = split(cells[1], "; ");
        // One part per mission: a missing or extra mission stops the test before missions[i] is
        // indexed.
        ASSERT_EQ(missions.size(), expected.size()) << "level " << level;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& m = *missions[i];
            const std::string& text = expected[i];
            SCOPED_TRACE("level " + std::to_string(level) + ": " + text);
            std::smatch g;
            // Reads a group of the latest match, so it may be called only inside a branch whose
            // regex_match succeeded.
            auto n = [&](int k) { return std::stoi(g[k]); };
            if (std::regex_match(text, g, productNow)) {
                EXPECT_EQ(m._kind, 1);
                EXPECT_EQ(m._productType, n(1));
                // "now" stands for the capacity at the level the squeezer has at this moment,
                // whereas the next form takes it from the catalogue at a fixed level, whatever the
                // player owns.
                EXPECT_EQ(m._goal, LevelProgressionInfo::machineCapacity(n(2)));
                // Both sides of the check above come from the game's code, so a capacity of zero
                // on both would pass; this lower bound rules that out.
                EXPECT_GE(m._goal, 10);
            } else if (std::regex_match(text, g, productAt)) {
                EXPECT_EQ(m._kind, 1);
                EXPECT_EQ(m._productType, n(1));
                EXPECT_EQ(m._goal, MachineInfo::infoForMachineWithLevel(n(2), n(3), 0)->productsPerRun);
                EXPECT_GE(m._goal, 10);
            } else if (std::regex_match(text, g, productCount)) {
                EXPECT_EQ(m._kind, 1);
                EXPECT_EQ(m._productType, n(1));
                EXPECT_EQ(m._goal, n(2));
                // Types rise in tens from 100, one squeezer each: 100 gives squeezer 1 and 190
                // gives (190 - 100) / 10 + 1 = 10.
                EXPECT_EQ(m._machineId, (n(1) - 100) / 10 + 1);
            } else if (std::regex_match(text, g, productFactor)) {
                EXPECT_EQ(m._kind, 1);
                EXPECT_EQ(m._productType, n(1));
                // Exact comparison of floats works because the factors are whole numbers or 1.5,
                // which a float holds exactly.
                EXPECT_EQ(m._productFactor, std::stof(g[2]));
                // This only shows that the mission uses the goal function with the right factor;
                // the results of the formulas themselves are checked in GoalFormulas.
                EXPECT_EQ(m._goal, LevelProgressionInfo::productGoal(n(1), std::stof(g[2])));
                EXPECT_EQ(m._goal % 10, 0);
            } else if (std::regex_match(text, g, anyCount)) {
                EXPECT_EQ(m._kind, 2);
                EXPECT_EQ(m._goal, n(1));
            } else if (std::regex_match(text, g, anyFactor)) {
                EXPECT_EQ(m._kind, 2);
                EXPECT_EQ(m._anyProductFactor, std::stof(g[1]));
                EXPECT_EQ(m._goal, LevelProgressionInfo::anyProductGoal(std::stof(g[1])));
                EXPECT_EQ(m._goal % 10, 0);
            } else if (std::regex_match(text, g, buyEquipment)) {
                EXPECT_EQ(m._kind, 4);
                EXPECT_EQ(m._equipmentId, n(1));
                EXPECT_EQ(m._goal, 1);
            } else if (std::regex_match(text, g, upgradeEquipment)) {
                EXPECT_EQ(m._kind, 5);
                EXPECT_EQ(m._equipmentId, n(1));
                EXPECT_EQ(m._upgradeTrack, n(2));
                EXPECT_EQ(m._goalLevel, n(3));
                // The goal of an equipment upgrade is the level itself, so progress is counted in
                // levels.
                EXPECT_EQ(m._goal, n(3));
            } else if (std::regex_match(text, g, upgradeSqueezer)) {
                EXPECT_EQ(m._kind, 6);
                EXPECT_EQ(m._machineId, n(1));
                EXPECT_EQ(m._goalLevel, n(2));
            } else if (std::regex_match(text, g, buySqueezer)) {
                EXPECT_EQ(m._kind, 7);
                EXPECT_EQ(m._machineId, n(1));
            } else if (std::regex_match(text, g, buyHat)) {
                EXPECT_EQ(m._kind, 8);
                EXPECT_EQ(m._accessoryId, n(1));
            } else if (std::regex_match(text, g, droids)) {
                EXPECT_EQ(m._kind, 9);
                EXPECT_EQ(m._goal, n(1));
            } else if (text == "plant upgrade") {
                EXPECT_EQ(m._kind, 10);
                EXPECT_EQ(m._goal, 1);
            } else {
                ADD_FAILURE() << "unknown mission " << text;
            }
            // Fields of other kinds must keep their defaults. The default for equipment is -3 and
            // not 0, since 0 is the id of a real item in the table.
            if (m._kind != 4 && m._kind != 5) {
                EXPECT_EQ(m._equipmentId, -3);
            }
            if (m._kind != 8) {
                EXPECT_EQ(m._accessoryId, 0);
            }
        }
    }
    EXPECT_EQ(levels, 81);

    // Levels outside 1 to 81 get one mission of kind 0, which does not count as done, so such a
    // level cannot be finished.
    for (int level : {82, 0, 90}) {
        auto missions = atLevel(level);
        ASSERT_EQ(missions->getMissions().size(), 1u) << level;
        EXPECT_EQ(missions->getMissions()[0]->_kind, 0);
        EXPECT_FALSE(missions->areAllMissionsCompleted());
    }
}

TEST_F(MissionsTest, GoalFormulas) {
    struct Any {
        float factor;
        std::vector<int> capacities;
        int goal;
    };
    // At factor 11 the lists {40, 35, 30} and {30, 40, 35, 20} give the same goal: the smallest of
    // four capacities adds nothing and the order does not matter. Two squeezers count in full, 4 ×
    // (60 + 40) = 400. An empty list, a tiny factor or a negative one ends at the minimum of 10.
    const Any any[] = {
        {1.5f, {12, 10, 8, 5}, 50}, {11, {40, 35, 30}, 1150}, {11, {30, 40, 35, 20}, 1150}, {1, {}, 10},
        {0.1f, {10}, 10},           {-2, {60, 60}, 10},       {4, {60, 40}, 400},           {5, {60, 60, 40}, 800},
    };
    for (const Any& a : any)
        EXPECT_EQ(LevelProgressionInfo::anyProductGoalForCapacities(a.factor, a.capacities), a.goal) << a.factor;
    struct Product {
        float factor;
        int capacity;
        int goal;
    };
    // Factor times capacity goes to the nearest ten: 2 × 14 = 28 gives 30, 1 × 12 gives 10 and 3 ×
    // 15 = 45 gives 50. A factor of zero or less gives the minimum of 10.
    const Product products[] = {{2, 14, 30}, {1, 12, 10}, {3, 15, 50}, {4, 60, 240}, {0, 20, 10}, {-1, 20, 10}};
    for (const Product& p : products)
        EXPECT_EQ(LevelProgressionInfo::productGoalForCapacity(p.factor, p.capacity), p.goal)
            << p.factor << " x " << p.capacity;
    EXPECT_EQ(LevelProgressionInfo::productGoal(460, 2), 20) << "no squeezer of the type: capacity 10";
}

// A stored goal is kept while it is no larger than the one worked out now, and replaced once it is
// larger. A player who improves a squeezer in the middle of a level is therefore not asked for
// more.
TEST_F(MissionsTest, StoredGoalsOnlyFall) {
    auto one = data->getMachineData(1);
    auto two = data->getMachineData(2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // Set before the build, since the goal is worked out from the squeezers the player has bought;
    // the expected value lists the capacities of these two.
    one->bought = true;
    two->bought = true;
    auto missions = atLevel(6); // any product, factor 1.5
    const int first = missions->getMissions()[0]->_goal;
    const int expected = LevelProgressionInfo::anyProductGoalForCapacities(
        1.5f, {LevelProgressionInfo::machineCapacity(1), LevelProgressionInfo::machineCapacity(2)});
    EXPECT_EQ(first, expected);
    // The goal of slot 0 is stored here, and the next build compares it with a fresh one.
    EXPECT_EQ(info().extraCounters[0], first);

    one->level = 3; // a larger squeezer would give a larger goal
    // If the upgrade did not raise the fresh goal, the check that the old goal stays would prove
    // nothing.
    ASSERT_GT(LevelProgressionInfo::anyProductGoal(1.5f), first);
    missions->buildMissions();
    EXPECT_EQ(missions->getMissions()[0]->_goal, first);

    info().extraCounters[0] = first + 500; // a larger stored goal gives way
    missions->buildMissions();
    EXPECT_EQ(missions->getMissions()[0]->_goal, LevelProgressionInfo::anyProductGoal(1.5f));

    // A product factor mission in slot 1 keeps its goal in the second product value.
    missions = atLevel(16); // product 140, factor 2 in slot 1
    EXPECT_EQ(info().extraCounters[2], missions->getMissions()[1]->_goal);
    EXPECT_EQ(info().extraCounters[2], LevelProgressionInfo::productGoal(140, 2));
}

// The first two sales post events and are saved; 10 + 20 meets the goal of 30, and the change is
// posted before the completion.
TEST_F(MissionsTest, SalesCountThenCompleteOnceThenCountSilently) {
    auto missions = atLevel(22); // product 190 x 30; product 170 x 60; squeezer 8 to level 2
    missions->productsSold(productOfType(190), 10);
    EXPECT_EQ(events, std::vector<std::string>{kChanged});
    EXPECT_EQ(userData[0], missions.get());
    EXPECT_EQ(missions->getMissions()[0]->_progress, 10);
    EXPECT_EQ(missions->savedMissionProgress(0), 10);
    EXPECT_EQ(missions->savedMissionProgress(1), 0) << "another product's mission";

    events.clear();
    missions->productsSold(productOfType(190), 20);
    EXPECT_EQ(events, (std::vector<std::string>{kChanged, kCompleted}));
    EXPECT_TRUE(missions->getMissions()[0]->_completed);

    events.clear();
    missions->productsSold(productOfType(190), 5);
    EXPECT_TRUE(events.empty()) << "a done mission counts on silently";
    EXPECT_EQ(missions->savedMissionProgress(0), 35);
    EXPECT_EQ(missions->getMissions()[0]->_progress, 35);

    // What was announced was saved: a fresh game data reads it back.
    LevelProgressionInfo::destroyInstance();
    SavedGameScope::restart();
    // The fixture still holds the old object, so it has to be fetched again after the restart.
    data = GameData::getInstance();
    // 30 and not 35: the five sold after completion were counted in memory but not saved.
    EXPECT_EQ(info().missionValues[0], 30);
}

TEST_F(MissionsTest, AnyProductMissionsCountEverySale) {
    auto missions = atLevel(81); // any product x 3000; product 400, factor 4; product 350, factor 4
    missions->productsSold(productOfType(120), 7);
    EXPECT_EQ(missions->savedMissionProgress(0), 7);
    EXPECT_EQ(missions->savedMissionProgress(1), 0);
    EXPECT_EQ(count(kChanged), 1);
    // One sale feeds two missions: slot 0 goes from 7 to 3000 and is done, and slot 1 gets 2993,
    // past its own goal. Slot 2 wants another product and stays open.
    missions->productsSold(productOfType(400), 2993);
    EXPECT_EQ(missions->savedMissionProgress(0), 3000);
    EXPECT_EQ(missions->savedMissionProgress(1), 2993);
    EXPECT_EQ(count(kCompleted), 2) << "the any-product mission and the product 400 mission";
    EXPECT_FALSE(missions->areAllMissionsCompleted());
}

// The level a plant must reach depends on the player level: 2 at player level 8, 3 at level 13. A
// report below it still posts a change but completes nothing, and unlike a sale a repeated report
// posts completion again.
TEST_F(MissionsTest, PlantLevelsAtTheirPlayerLevels) {
    auto missions = atLevel(8); // plant upgrade in slot 0
    missions->plantLevelReached(0);
    EXPECT_EQ(events, std::vector<std::string>{kChanged});
    EXPECT_EQ(missions->savedMissionProgress(0), 0);
    EXPECT_FALSE(missions->getMissions()[0]->_completed);

    events.clear();
    missions->plantLevelReached(2);
    EXPECT_EQ(events, (std::vector<std::string>{kChanged, kCompleted}));
    EXPECT_TRUE(missions->getMissions()[0]->_completed);
    events.clear();
    missions->plantLevelReached(2);
    EXPECT_EQ(events, (std::vector<std::string>{kChanged, kCompleted})) << "again when reported again";

    missions = atLevel(13);
    missions->plantLevelReached(2);
    EXPECT_EQ(events, std::vector<std::string>{kChanged}) << "level 13 needs 3";
    missions = atLevel(10);
    missions->plantLevelReached(4);
    EXPECT_TRUE(events.empty()) << "no plant mission at level 10";
}

// Unlike sales, missions that check what the player owns are judged anew by each build. Three
// builds follow the one in atLevel, whose events were cleared: buildMissions, refreshMissions and
// equipmentBought, hence the count of three.
TEST_F(MissionsTest, EveryBuildPostsDoneMissionsAgain) {
    auto jetpack = data->getEquipmentData(20);
    ASSERT_NE(jetpack, nullptr);
    jetpack->bought = true;
    auto missions = atLevel(2); // buy equipment 20
    missions->buildMissions();
    EXPECT_EQ(events, std::vector<std::string>{kCompleted});
    EXPECT_EQ(missions->savedMissionProgress(0), 1);
    missions->refreshMissions();
    missions->equipmentBought(20);
    EXPECT_EQ(count(kCompleted), 3);
    EXPECT_TRUE(missions->areAllMissionsCompleted());
}

TEST_F(MissionsTest, ItemStatesCompleteTheirMissions) {
    auto missions = atLevel(7); // buy squeezer 3; equipment 0 track 1 to 1; own 2 droids
    EXPECT_FALSE(missions->getMissions()[0]->_completed);
    // The items are changed directly in the data, so the mission list learns of it only at the
    // next build.
    data->getMachineData(3)->bought = true;
    data->getEquipmentData(0)->upgradeLevel2 = 1;
    const int owned = data->getDroidCount(100);
    ASSERT_LT(owned, 2) << "a fresh player owns fewer droids than the mission asks";
    missions->buildMissions();
    EXPECT_TRUE(missions->getMissions()[0]->_completed);
    EXPECT_TRUE(missions->getMissions()[1]->_completed);
    EXPECT_FALSE(missions->getMissions()[2]->_completed);
    EXPECT_EQ(missions->getMissions()[2]->_progress, owned);
    while (data->getDroidCount(100) < 2) data->addDroid(100, false);
    missions->droidBought();
    EXPECT_TRUE(missions->areAllMissionsCompleted());

    missions = atLevel(18); // ...; buy hat 2; ...
    EXPECT_FALSE(missions->getMissions()[1]->_completed);
    data->getAccessoryData(2)->owned = true;
    missions->buildMissions();
    EXPECT_TRUE(missions->getMissions()[1]->_completed);
}

TEST_F(MissionsTest, PurchasesRebuildTheMissions) {
    // Starts from the helper's own services, so that a replacement set by another test cannot
    // answer the call below.
    IAPHelper::resetServices();
    auto missions = atLevel(2); // buy equipment 20
    ASSERT_FALSE(missions->getMissions()[0]->_completed);
    data->getEquipmentData(20)->bought = true;
    // The test does not call the mission list itself; the completion event shows that the service
    // reaches it.
    IAPHelper::services().refreshMissions();
    EXPECT_EQ(events, std::vector<std::string>{kCompleted});
    EXPECT_TRUE(LevelProgressionInfo::getInstance()->getMissions()[0]->_completed);
}

// setMissionProgress stores the number without judging the mission, so _completed stays false.
// areAllMissionsCompleted also accepts progress that has reached the goal, here 1 of 1.
TEST_F(MissionsTest, ProgressAtTheGoalCountsAsDone) {
    auto missions = atLevel(1); // product 100 x 1
    EXPECT_FALSE(missions->areAllMissionsCompleted());
    missions->setMissionProgress(0, 1);
    EXPECT_FALSE(missions->getMissions()[0]->_completed);
    EXPECT_TRUE(missions->areAllMissionsCompleted());
}

TEST_F(MissionsTest, ANewLevelZeroesTheCountsAndRecordsStartValues) {
    auto harpoon = data->getEquipmentData(0);
    harpoon->upgradeLevel1 = 1;
    data->addDroid(100, false);
    // Leftovers of an earlier level in every field, so that a value startNewLevel fails to write
    // shows up.
    for (int i = 0; i < 5; ++i) {
        info().missionValues[i] = 9;
        info().missionValues2[i] = 9;
    }
    for (int& goal : info().extraCounters) goal = 77;
    data->setPlayerLevel(8); // plant; squeezer 3 to level 1; equipment 0 track 0 to 2
    auto missions = LevelProgressionInfo::getInstance();
    missions->startNewLevel();
    EXPECT_EQ(info().missionValues[0], 0);
    EXPECT_EQ(info().missionValues[2], 1) << "the harpoon's level, read at the build";
    // Level 8 has no factor mission, so no new goal is stored after the clearing.
    for (int goal : info().extraCounters) EXPECT_EQ(goal, 0);
    // The start values are copies of the progress right after the build: 0 and 0 for the plant and
    // the squeezer, 1 for the harpoon that was already upgraded once.
    EXPECT_EQ(info().missionValues2[0], 0);
    EXPECT_EQ(info().missionValues2[1], 0);
    EXPECT_EQ(info().missionValues2[2], 1);
    EXPECT_EQ(missions->getMissions()[2]->_startValue, 1);

    data->setPlayerLevel(7); // ...; own 2 droids in slot 2
    missions->startNewLevel();
    const int owned = data->getDroidCount(100);
    EXPECT_GE(owned, 1);
    EXPECT_EQ(info().missionValues2[2], owned);
    EXPECT_EQ(missions->getMissions()[2]->_startValue, owned);
}

// The lone mission of kind 0 takes neither progress nor a start value, so nothing is written to
// slot 0 of the save and a sale posts no event.
TEST_F(MissionsTest, TheLastLevelHasOneEmptyMissionAndIgnoresProgress) {
    auto missions = atLevel(82);
    ASSERT_EQ(missions->getMissions().size(), 1u);
    missions->setMissionProgress(0, 5);
    missions->setMissionStartValue(0, 5);
    EXPECT_EQ(missions->savedMissionProgress(0), 0);
    EXPECT_EQ(missions->savedMissionStartValue(0), 0);
    missions->productsSold(productOfType(100), 50);
    EXPECT_FALSE(missions->areAllMissionsCompleted());
    EXPECT_TRUE(events.empty());
}

TEST_F(MissionsTest, DamagedSlotsAndProgressAreHandledSafely) {
    auto missions = atLevel(22);
    // A negative slot is ignored on writing and read as 0, so that no index falls before the start
    // of the arrays.
    missions->setMissionProgress(-1, 5);
    missions->setMissionStartValue(-3, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(info().missionValues[i], 0);
        EXPECT_EQ(info().missionValues2[i], 0);
    }
    EXPECT_EQ(missions->savedMissionProgress(-2), 0);
    // Slots above 4 share the fifth value.
    missions->setMissionProgress(7, 3);
    // Slot 7 is limited to 4, the last of the five saved values.
    EXPECT_EQ(info().missionValues[4], 3);

    // Adding 10 here would go past INT_MAX, and signed overflow is undefined in C++; the count
    // stops at the maximum.
    info().missionValues[0] = INT_MAX - 5;
    missions->productsSold(productOfType(190), 10);
    EXPECT_EQ(missions->savedMissionProgress(0), INT_MAX) << "saturated, never wrapped";
    // A negative count in the save is read as no progress.
    info().missionValues[1] = -40; // damaged
    missions->buildMissions();
    EXPECT_EQ(missions->getMissions()[1]->_progress, 0);
}

TEST_F(MissionsTest, TheSavedValuesReload) {
    auto missions = atLevel(43); // four missions: slots 0 to 3
    // Each number is used once, so a value that lands in the wrong slot or array shows up.
    for (int i = 0; i < 5; ++i) {
        info().missionValues[i] = 10 + i;
        info().missionValues2[i] = 20 + i;
    }
    for (int i = 0; i < 4; ++i) info().extraCounters[i] = 30 + i;
    ASSERT_TRUE(data->saveGeneralInfo());
    LevelProgressionInfo::destroyInstance();
    SavedGameScope::restart();
    data = GameData::getInstance();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(info().missionValues[i], 10 + i);
        EXPECT_EQ(info().missionValues2[i], 20 + i);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info().extraCounters[i], 30 + i);
    missions = LevelProgressionInfo::getInstance();
    // Slot 1 has 10 + 1 and 20 + 1. Slot 3 exists only if the player level came back as well,
    // because it takes a list of four missions such as that of level 43.
    EXPECT_EQ(missions->getMissions()[1]->_progress, 11);
    EXPECT_EQ(missions->getMissions()[1]->_startValue, 21);
    EXPECT_EQ(missions->getMissions()[3]->_startValue, 23);
}

TEST_F(MissionsTest, Titles) {
    struct Case {
        std::shared_ptr<MissionData> mission;
        const char* key;
    };
    data->setPlayerLevel(1);
    // For equipment upgrades the arguments are id, level and track, and the title depends on item
    // and track: 20 and 21 are jetpacks, with power on track 0 and flight time on track 1; 0 and 2
    // are harpoons, with power and rope. Item 8 has one title for both tracks.
    std::vector<Case> cases = {
        {MissionData::createCertainProductMission(100, 3), "TEXT_MISSIONS_TITLE_CERTAIN_PRODUCT"},
        {MissionData::createCertainProductFactorMission(140, 2), "TEXT_MISSIONS_TITLE_CERTAIN_PRODUCT"},
        {MissionData::createAnyProductMission(30), "TEXT_MISSIONS_TITLE_ANY_PRODUCT"},
        {MissionData::createAnyProductFactorMission(4), "TEXT_MISSIONS_TITLE_ANY_PRODUCT"},
        {MissionData::createBuyEquipmentMission(1), "TEXT_MISSIONS_TITLE_BUY_EQUIPMENT"},
        {MissionData::createBuyEquipmentMission(20), "TEXT_MISSIONS_TITLE_BUY_JETPACK"},
        {MissionData::createBuyEquipmentMission(21), "TEXT_MISSIONS_TITLE_BUY_JETPACK"},
        {MissionData::createUpgradeEquipmentMission(21, 2, 1), "TEXT_MISSIONS_TITLE_UPGRADE_JETPACK_FLYTIME"},
        {MissionData::createUpgradeEquipmentMission(20, 1, 0), "TEXT_MISSIONS_TITLE_UPGRADE_JETPACK_POWER"},
        {MissionData::createUpgradeEquipmentMission(2, 1, 0), "TEXT_MISSIONS_TITLE_UPGRADE_HARPOON_POWER"},
        {MissionData::createUpgradeEquipmentMission(0, 1, 1), "TEXT_MISSIONS_TITLE_UPGRADE_HARPOON_ROPE"},
        {MissionData::createUpgradeEquipmentMission(8, 1, 0), "TEXT_MISSIONS_TITLE_UPGRADE_EQUIPMENT"},
        {MissionData::createUpgradeEquipmentMission(8, 1, 1), "TEXT_MISSIONS_TITLE_UPGRADE_EQUIPMENT"},
        {MissionData::createUpgradeSqueezerMission(8, 2), "TEXT_MISSIONS_TITLE_UPGRADE_SQUEEZER"},
        {MissionData::createBuySqueezerMission(2), "TEXT_MISSIONS_TITLE_BUY_SQUEEZER"},
        {MissionData::createBuyHatMission(9), "TEXT_MISSIONS_TITLE_BUY_ACCESSORY_HAT"},
        {MissionData::createBuyDroneMission(2), "TEXT_MISSIONS_TITLE_BUY_DRONE"},
        {MissionData::createEmptyMission(), ""},
    };
    const std::pair<int, const char*> plants[] = {
        {8, "TEXT_MISSIONS_TITLE_UPGRADE_PLANT_2"},
        {9, "TEXT_MISSIONS_TITLE_UPGRADE_ARSENAL_2"},
        {13, "TEXT_MISSIONS_TITLE_UPGRADE_PLANT_3"},
        {14, "TEXT_MISSIONS_TITLE_UPGRADE_ARSENAL_3"},
        {19, "TEXT_MISSIONS_TITLE_UPGRADE_PLANT_4"},
        {20, "TEXT_MISSIONS_TITLE_UPGRADE_ARSENAL_4"},
        {10, ""},
    };
    for (const auto& [level, key] : plants) {
        // The title of a plant mission is chosen when it is created, from the player level at that
        // moment, so the level has to be set first. At level 10, which has no plant mission, the
        // key is empty.
        data->setPlayerLevel(level);
        cases.push_back({MissionData::createUpgradePlantMission(), key});
    }
    for (const Case& c : cases) {
        ASSERT_NE(c.mission, nullptr) << c.key;
        EXPECT_EQ(c.mission->_titleKey, c.key);
        if (*c.key) {
            EXPECT_EQ(c.mission->_title, TextManager::getInstance()->getText(c.key));
            EXPECT_FALSE(c.mission->_title.empty());
            EXPECT_NE(c.mission->_title, c.key) << "the texts have the key";
        } else {
            EXPECT_TRUE(c.mission->_title.empty());
        }
    }
    EXPECT_EQ(MissionData::createCertainProductMission(480, 1)->_machineId, 0) << "no squeezer makes 480";
    // (470 - 100) / 10 + 1 = 38 is a squeezer in the catalogue. 480 would give 39, which does not
    // exist, so that mission gets 0.
    EXPECT_EQ(MissionData::createCertainProductMission(470, 1)->_machineId, 38);
    EXPECT_EQ(MissionData::createBuyEquipmentMission(4)->_equipmentKind, 2);
}

// Adds the sprite frames the icons are made of. The base SetUp has to run first, because it sets
// the search paths under which the plist is found, and the frames are removed before the base
// TearDown takes those paths away.
class MissionIconTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("general_hud_assets.plist");
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("general_hud_assets.plist");
        MissionsTest::TearDown();
    }
};

TEST_F(MissionIconTest, IconsOfEachKind) {
    data->setPlayerLevel(8);
    struct Case {
        std::shared_ptr<MissionData> mission;
        std::vector<std::string> frames;
    };
    // The frames stand in the order of the icon's children, so the upgrade or build badge comes
    // after the product picture. The first number in a product frame is the squeezer's: type 110
    // gives product_2, as squeezer 2 makes it.
    const Case cases[] = {
        {MissionData::createEmptyMission(), {}},
        {MissionData::createCertainProductMission(110, 5), {"mission_icon_product_2_1.png"}},
        {MissionData::createAnyProductMission(5), {"mission_icon_any_product.png"}},
        {MissionData::createBuyEquipmentMission(4), {"mission_icon_netgun.png"}},
        {MissionData::createUpgradeEquipmentMission(20, 1, 1), {"mission_icon_jetpack.png"}},
        {MissionData::createUpgradeSqueezerMission(3, 1),
         {"mission_icon_product_3_1.png", "mission_icon_upgrade_machine.png"}},
        {MissionData::createBuySqueezerMission(4), {"mission_icon_product_4_1.png", "mission_icon_build_machine.png"}},
        {MissionData::createBuyHatMission(9), {"mission_icon_wintercap.png"}},
        {MissionData::createBuyDroneMission(2), {"mission_icon_drone.png"}},
        {MissionData::createUpgradePlantMission(), {"factory_hmoelvup_icon.png"}},
    };
    auto* cache = SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission->_kind);
        auto icon = MissionData::missionIcon(c.mission);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getAnchorPoint(), Vec2(0, 0));
        // The holder uses the same frame for each kind; the pictures are its children.
        EXPECT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName("empty_kiosk.png"));
        const auto& children = icon->getChildren();
        ASSERT_EQ(children.size(), c.frames.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            auto* child = dynamic_cast<Sprite*>(children.at(i));
            ASSERT_NE(child, nullptr);
            // A name missing from the cache gives null, and two nulls would compare as equal
            // below.
            ASSERT_NE(cache->getSpriteFrameByName(c.frames[i]), nullptr) << c.frames[i];
            EXPECT_EQ(child->getSpriteFrame(), cache->getSpriteFrameByName(c.frames[i])) << c.frames[i];
            EXPECT_EQ(child->getAnchorPoint(), Vec2(0.5f, 0.5f));
        }
    }
    auto plant = MissionData::missionIcon(MissionData::createUpgradePlantMission());
    ASSERT_EQ(plant->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(plant->getChildren().at(0)->getScale(), 0.5f);
    EXPECT_EQ(plant->getChildren().at(0)->getPosition(), Vec2(0.5f, 0.28333f));
}

TEST_F(MissionIconTest, AMissingFrameLeavesItsChildOut) {
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("general_hud_assets.plist");
    // With no frames in the cache the picture is skipped but the holder is still returned, so a
    // caller gets an icon to place and not null.
    auto icon = MissionData::missionIcon(MissionData::createAnyProductMission(5));
    ASSERT_NE(icon, nullptr) << "the holder stands in";
    EXPECT_TRUE(icon->getChildren().empty());
    auto plant = MissionData::missionIcon(MissionData::createUpgradePlantMission());
    ASSERT_NE(plant, nullptr);
    EXPECT_TRUE(plant->getChildren().empty());
    // Restores what SetUp loaded, so TearDown finds the frames it removes.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("general_hud_assets.plist");
}

} // namespace
} // namespace gx::test
