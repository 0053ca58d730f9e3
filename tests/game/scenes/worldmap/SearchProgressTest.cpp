// The search widget of a world-map area on the real engine and game data: the
// search clocks on a fixed device clock, which droid finds zombies and in what
// order, what carries over, the instant-finish prices it shows, and saved
// clock values that make no sense.

#include "game/scenes/worldmap/WorldMapSearchProgress.h"

#include "engine/base/EventCustom.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/core/shell/UiTestSupport.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "support/LogCapture.h"

#include <cmath>

namespace gx::test {
namespace {

// Tests place droids in an area, set that area's saved clock, build the widget and call one of its
// updates. Each area has a normal and a boss clock, both made of a start stamp and the seconds
// gathered before it. Droids that find zombies are reported by an event whose numbers collect in
// found, and the widget's buttons show the price of finishing at once. The last test needs none of
// this and samples the zombie counts of WorldMap directly.
constexpr double kNow = 1800000000.0;

// Device time stands still at now, so time away is imitated by moving a clock's stamp into the
// past.
class SearchProgressTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* files = FileUtils::getInstance();
        auto paths = files->getSearchPaths();
        paths.push_back("resources-hd/worldmap/");
        files->setSearchPaths(paths);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("world_map_assets.plist");
        // The function captures this fixture, so TearDown has to take it out again. With an offset
        // of 0 the game's time is exactly now.
        setDeviceClock([this] { return now; });
        setClockOffset(0);
        saved = std::make_unique<SavedGameScope>();
        // GameState notes which droid is searching in each area, and a leftover from an earlier
        // test would disturb the checks.
        GameState::destroyInstance();
        data = GameData::getInstance();
        data->setPlayerLevel(20);
        // The event carries a pointer to the droid's number, which is copied out at once.
        listener = QMUtils::addCustomEventListenerCallWithEventCustom(
            "DROID_FOUND_ZOMBIES", [this](EventCustom* e) { found.push_back(*static_cast<int*>(e->getUserData())); });
    }
    void TearDown() override {
        listener.reset();
        widget.reset();
        setDeviceClock(nullptr);
        data.reset();
        saved.reset();
        GameState::destroyInstance();
        UiTest::TearDown();
    }

    // The player's normal droids (the game data starts with one), all in
    // `area`, plus `bosses` boss droids there.
    void placeDroids(int area, int normal, int bosses = 0) {
        while (data->getDroidCount(100) < normal) data->addDroid(100, false);
        // Bosses are added anew at each call, whereas normal droids are only topped up to the
        // wanted total.
        for (int i = 0; i < bosses; ++i) data->addDroid(1000, false);
        // Kind 0 takes in the bosses as well as the normal droids, and the radar level is what
        // puts a droid in an area.
        for (const auto& droid : data->getDroids(0)) droid->setRadarLevel(area);
    }

    // A widget with its buttons, as the map gives them.
    void makeWidget(int area) {
        widget = WorldMapSearchProgress::create(area);
        ASSERT_TRUE(widget);
        scene->addChild(widget.get());
        auto make = [](int id) {
            auto button = BuyButton::create(55, 20);
            auto record = ButtonData::create();
            record->setup(button->touchRect, button, button->root, id, 2);
            return std::make_pair(button, record);
        };
        // Button ids depend on the area: for area 2 they are 52 for the normal search and 1003 for
        // the boss search.
        auto find = make(50 + area), boss = make(1001 + area);
        auto more = ButtonGraphics::create(119);
        auto moreData = ButtonData::create();
        moreData->setup(more->touchRect, more, more->root, 0, 1);
        widget->setButtons(find.first, find.second, boss.first, boss.second, more, moreData);
    }

    // An update adds the time since stamp to accumulated. A stamp 10 s back with 880 s gathered
    // gives 890.
    void setClock(int area, double stamp, double accumulated, bool boss = false) {
        auto info = data->getGeneralInfo();
        (boss ? info->bossSearchStart : info->searchStart)[area] = stamp;
        (boss ? info->bossSearchCredit : info->searchCredit)[area] = accumulated;
    }
    double accumulated(int area, bool boss = false) const {
        auto info = data->getGeneralInfo();
        return (boss ? info->bossSearchCredit : info->searchCredit)[area];
    }
    std::vector<int> droidNumbers(int kind) const {
        std::vector<int> numbers;
        for (const auto& droid : data->getDroids(kind)) numbers.push_back(droid->droidId);
        return numbers;
    }

    double now = kNow;
    std::unique_ptr<SavedGameScope> saved;
    std::shared_ptr<GameData> data;
    std::shared_ptr<WorldMapSearchProgress> widget;
    std::shared_ptr<EventListenerCustom> listener;
    // Droid numbers in the order their events arrived.
    std::vector<int> found;
};

TEST_F(SearchProgressTest, TimeAwayCompletesSearchesInNumberOrderAndCarriesTheRest) {
    struct Case {
        const char* name;
        double away;        // seconds since the clock's stamp
        double accumulated; // already on the clock
        int expectedFinds;
        double carried;
    } cases[] = {
        {"2000 s away finds both", 2000, 0, 2, 0},
        {"1000 of 900 s: the first finds, 100 carry", 0, 1000, 1, 100},
        {"almost done", 10, 880, 0, 890},
        {"clock set back adds nothing", -500, 100, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new save, so the data pointer has to be fetched again and the
        // level set once more.
        SavedGameScope::restart();
        data = GameData::getInstance();
        data->setPlayerLevel(20);
        found.clear();
        placeDroids(1, 2);
        // A negative away puts the stamp in the future, as if the device clock had been set back
        // since.
        setClock(1, now - c.away, c.accumulated);
        makeWidget(1);
        // One call works off the whole backlog. Of 2000 s the first droid takes 900 and the second
        // 900, and the last 200 are dropped because nobody is left to search. Of 1000 s one search
        // is paid and 100 stay on the clock.
        widget->updateDroidSearch();
        const auto numbers = droidNumbers(100);
        std::vector<int> expected(numbers.begin(), numbers.begin() + c.expectedFinds);
        EXPECT_EQ(found, expected);
        EXPECT_DOUBLE_EQ(accumulated(1), c.carried);
        // The stamp moves to now in every case, even after a clock set back, so the next update
        // does not count the same time twice.
        EXPECT_DOUBLE_EQ(data->getGeneralInfo()->searchStart[1], now);
        int landed = 0;
        for (const auto& droid : data->getDroids(100)) landed += droid->landed;
        EXPECT_EQ(landed, c.expectedFinds);
        // The next droid of the area is the one the clock times now.
        const int searcher = GameState::getInstance()->idleDroidByArea100[1];
        EXPECT_EQ(searcher, c.expectedFinds < 2 ? numbers[c.expectedFinds] : -1);
        widget->removeFromParent();
    }
}

TEST_F(SearchProgressTest, InstantFinishPricesByTimeLeftAndKind) {
    data->setPlayerLevel(20);
    placeDroids(2, 1, 1);
    makeWidget(2);
    // A normal search here takes 900 s and costs 1 for each minute begun: 61 s left cost 2, while
    // 60 s and 1 s both cost 1. A boss search takes 21600 s, and its price drops from 20 to 10, or
    // from 2 to 1, while the daily discount is unused.
    struct Case {
        bool boss;
        double accumulated;
        bool discountUsed;
        int price;
    } cases[] = {
        {false, 900 - 61, false, 2},
        {false, 900 - 60, false, 1},
        {false, 899, false, 1},
        // The first boss finish of the day costs half.
        {true, 21600 - 7200, false, 10},
        {true, 21600 - 100, false, 1},
        {true, 21600 - 7200, true, 20},
        {true, 21600 - 100, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boss << " " << c.accumulated << " " << c.discountUsed);
        // The mark stays set for the cases that follow, so the rows at half price have to come
        // before those at full price.
        if (c.discountUsed) data->markDailyBossDiscountUsed();
        // Stamped with now, the clock gains nothing in the update, and the time left is exactly
        // what the row says.
        setClock(2, now, c.accumulated, c.boss);
        if (c.boss)
            widget->updateBossDroidSearch();
        else
            widget->updateDroidSearch();
        const BuyButton* button = c.boss ? widget->getFindBossInstantlyButton() : widget->getFindInstantlyButton();
        EXPECT_EQ(button->price, c.price);
        EXPECT_FALSE(c.boss ? widget->isFindBossInstantlyDisabled() : widget->isFindInstantlyDisabled());
    }
    // No row reaches the full search time, so showing prices must not land a droid.
    EXPECT_TRUE(found.empty());
}

TEST_F(SearchProgressTest, AFinishedAreaShowsTheFullPriceAndFinishesNothingMore) {
    // With a single droid nobody is left to search once it has landed, which is what disables the
    // buttons.
    placeDroids(0, 1);
    makeWidget(0);
    widget->finishSearchInstantly();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(widget->isFindInstantlyDisabled());
    EXPECT_TRUE(widget->isVideoDisabled());
    // Level 20: a swamp search takes 600 s, ten minutes' worth.
    EXPECT_EQ(widget->getFindInstantlyButton()->price, 10);
    const double clock = accumulated(0);
    // The second call must do nothing at all: no further event, and the clock keeps the value read
    // just before.
    widget->finishSearchInstantly();
    EXPECT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(accumulated(0), clock);
}

TEST_F(SearchProgressTest, NonsenseClockValuesCountAsZeroWithALogLine) {
    placeDroids(3, 1);
    makeWidget(3);
    // Pairs of stamp and gathered seconds. The first two rows spoil the stamp, the other two the
    // seconds.
    const double cases[][2] = {{std::nan(""), 10}, {-5, 10}, {now, -20}, {now, INFINITY}};
    for (const auto& c : cases) {
        // A new capture for each row, so a log line from the row before cannot satisfy the check.
        LogCapture log;
        setClock(3, c[0], c[1]);
        widget->updateDroidSearch();
        EXPECT_GE(log.count("is not a valid time"), 1) << c[0] << " " << c[1];
        const double left = accumulated(3);
        // Only a finite value of 0 or more is asked for. A NaN left on the clock would make every
        // later comparison with the search time false.
        EXPECT_TRUE(std::isfinite(left) && left >= 0) << left;
    }
}

TEST(DroidLevelZombies, CountsKeepToTheLevelsBoundsAndThePlayersCap) {
    // A fixed seed makes the draws repeatable. The widest range has 10 values, so 400 draws can be
    // expected to reach both of its ends.
    std::srand(7);
    struct Case {
        int low, high, bonus, level, expectedMin, expectedMax;
    } cases[] = {
        {6, 15, 0, 5, 6, 10}, {6, 15, 0, 75, 6, 15}, {6, 15, 5, 75, 6, 15}, {3, 5, 0, 30, 3, 5}, {4, 4, 0, 1, 4, 4},
    };
    // At level 5 the cap of 10 cuts the range 6 to 15 down to 6 to 10. At level 75 the cap lies
    // above 15, so the range's own end holds, and a bonus of 5 does not lift the count past it.
    for (const auto& c : cases) {
        int seenMin = 1000, seenMax = -1;
        for (int i = 0; i < 400; ++i) {
            const int n = WorldMap::droidLevelZombieCount(c.low, c.high, c.bonus, c.level);
            seenMin = std::min(seenMin, n);
            seenMax = std::max(seenMax, n);
        }
        EXPECT_EQ(seenMin, c.expectedMin) << c.low << "-" << c.high << " level " << c.level;
        EXPECT_EQ(seenMax, c.expectedMax) << c.low << "-" << c.high << " level " << c.level;
    }
    // Pairs of player level and cap. The cap is 10 up to level 10 and grows by one with each ten
    // levels begun, so 11 and 20 give 11 and 21 gives 12.
    const int caps[][2] = {{1, 10}, {10, 10}, {11, 11}, {20, 11}, {21, 12}, {60, 15}, {61, 16}, {70, 16}, {71, 17}};
    for (const auto& c : caps) EXPECT_EQ(WorldMap::zombieCapForPlayerLevel(c[0]), c[1]) << c[0];
}

} // namespace
} // namespace gx::test
