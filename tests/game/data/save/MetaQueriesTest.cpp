/*
 * Tests for the queries behind the black market, the daily shop and search, the unlock lists and
 * the building milestones. Time is driven by setNow, and due times and days are kept as text
 * stamps in the misc record, so each time test sets the clock, advances or stamps, and asks again.
 * The black market goes by the local clock, while the daily stamps change day at UTC+8. The last
 * test builds up one player step by step, and its later checks rely on levels set earlier in it.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace gx::test {
namespace {

using MetaQueriesTest = DataTest;

// 1700000000 is 2023-11-14 22:13:20 UTC.
TEST_F(MetaQueriesTest, BlackMarketRefreshTimes) {
    auto data = GameData::getInstance();
    const struct {
        double at;
        double next;
    } cases[] = {
        {1699983000, 1699984800}, // 17:30 -> 18:00 today
        {1700002800, 1700028000}, // 23:00 -> 06:00 tomorrow
        {1699941540, 1699941600}, // 05:59 -> 06:00 today
    };
    for (const auto& c : cases) {
        // A stamp at the epoch lies before every case, so a refresh is due. Advancing replaces it
        // with the next refresh time, which is why the second call finds nothing due.
        data->getMiscData()->blackMarketRefreshStamp = GameData::dateText(0);
        setNow(c.at);
        EXPECT_TRUE(data->advanceBlackMarketRefresh());
        EXPECT_EQ(GameData::parseDateText(data->getMiscData()->blackMarketRefreshStamp), static_cast<time_t>(c.next));
        EXPECT_FALSE(data->advanceBlackMarketRefresh()) << "not due again";
    }
    data->raiseBlackMarketCounter();
    data->raiseBlackMarketCounter();
    EXPECT_EQ(data->getBlackMarketCounter(), 2);
    data->clearBlackMarketCounter();
    EXPECT_EQ(data->getBlackMarketCounter(), 0);
}

// On the nights the clocks change, an evening refresh still falls at 6:00
// the next morning by the clock: twelve hours after 18:00 would be 5:00 when
// the clocks go back (and the early-morning rule would refresh again at
// 6:00) or 7:00 when they go forward.
TEST_F(MetaQueriesTest, AnEveningRefreshFallsAtSixByTheClockWhenTheClocksChange) {
    const char* tz = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell an unset variable from a set one.
    const std::string savedTz = tz ? tz : "";
    // Central European time: clocks go forward on the last Sunday of March and back on the last
    // Sunday of October at 3:00. In 2026 those are 29 March and 25 October, so the nights below
    // start on the Saturdays before.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    auto local = [](int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        // -1 lets mktime decide whether summer time applies on that date; a fixed value would put
        // one side of the change an hour off.
        t.tm_isdst = -1;
        return static_cast<double>(std::mktime(&t));
    };
    auto data = GameData::getInstance();
    const struct {
        const char* name;
        int month, day;
    } nights[] = {{"clocks back", 10, 24}, {"clocks forward", 3, 28}};
    for (const auto& night : nights) {
        SCOPED_TRACE(night.name);
        data->getMiscData()->blackMarketRefreshStamp = GameData::dateText(0);
        setNow(local(night.month, night.day, 20, 0));
        ASSERT_TRUE(data->advanceBlackMarketRefresh());
        // From 20:00 this is 11 real hours away in October and 9 in March, so adding a fixed
        // number of seconds would miss it.
        const double six = local(night.month, night.day + 1, 6, 0);
        EXPECT_EQ(GameData::parseDateText(data->getMiscData()->blackMarketRefreshStamp), static_cast<time_t>(six));
        setNow(six - 30 * 60);
        EXPECT_FALSE(data->advanceBlackMarketRefresh()) << "not due at 5:30";
        setNow(six);
        EXPECT_TRUE(data->advanceBlackMarketRefresh()) << "due at 6:00";
    }
    if (tz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    // The restored zone has to be read in again, so that later tests do not run with the rules set
    // here.
    tzset();
}

TEST_F(MetaQueriesTest, DailyStampsCountDaysAtUtcPlusEight) {
    auto data = GameData::getInstance();
    setNow(1700002800); // 23:00 UTC = 07:00 UTC+8 next day
    data->stampShopDaily();
    EXPECT_FALSE(data->isShopDailyDue());
    // The clock goes back to 14 November in UTC+8, so the stamp is written again for that day. One
    // hour later it is 15 November there but still the 14th in UTC, which shows which midnight
    // counts.
    setNow(1699974000); // 15:00 UTC: 23:00 UTC+8
    data->stampShopDaily();
    setNow(1699977600); // 16:00 UTC: a new UTC+8 day
    EXPECT_TRUE(data->isShopDailyDue());
    // The search has a stamp of its own, so stamping the shop leaves it due.
    EXPECT_TRUE(data->isSearchDailyDue()) << data->getMiscData()->searchDailyStamp;
    data->stampSearchDaily();
    EXPECT_FALSE(data->isSearchDailyDue());
}

TEST_F(MetaQueriesTest, ListsAndMilestones) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(1);
    EXPECT_TRUE(data->getUnlockedBossInfos().empty());
    data->setPlayerLevel(33);
    const auto bosses = data->getUnlockedBossInfos();
    std::vector<int> ids;
    for (const auto& b : bosses) ids.push_back(b->zombieId);
    EXPECT_EQ(ids.back(), 740) << "740 (level 33) comes before 720 (level 36), which is still locked";
    EXPECT_EQ(data->getUnlockedSuperZombieInfos().size(), 4u);
    EXPECT_EQ(data->getLockedProductInfosForTheme(2).size(), 3u);
    EXPECT_EQ(data->getHighestZombieLevel(), 0);
    // The 3 is the quality and the 4 the level, as the three checks below tell them apart.
    data->addZombiesWithLevel(101, 3, 4, 1);
    EXPECT_EQ(data->getHighestZombieLevel(), 4);
    EXPECT_TRUE(data->hasZombieOfQuality3());
    EXPECT_FALSE(data->hasZombieOfQuality4());
    data->setPlayerLevel(9);
    data->getHomeData()->factories[0]->level = 2;
    EXPECT_EQ(data->plantLevelMilestone(), 0);
    data->getHomeData()->factories[4]->level = 2;
    EXPECT_EQ(data->arsenalLevelMilestone(), 2);
    // The reward is random, so fifty tries test its range: 40 to 130 is 2 to 6.5 times the base of
    // 20.
    for (int i = 0; i < 50; ++i) {
        const int reward = data->randomPlantReward(1, 1); // power plant at level 2: base 20
        EXPECT_GE(reward, 40);
        EXPECT_LE(reward, 130);
    }
}

} // namespace
} // namespace gx::test
