/*
 * Checks the droids that search for zombies: how many a player may own, what a search costs and
 * how long it takes, how the saved list is parsed, how droids are numbered, and how the search
 * clocks run. DroidInfo answers price questions from its arguments alone, while GameData applies
 * the player level, the month card, accessories and the saved record. Kind 100 is the normal droid
 * and 1000 the boss droid; kind 0 asks for both. The saved list is cut to the limits of the
 * current level when it is read, so tests that load one set the level before the first droid
 * query.
 */
#include "support/game/data/DataTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/worldmap/DroidInfo.h"

#include <algorithm>

namespace gx::test {
namespace {

using DroidTest = DataTest;

// Builds one saved droid with five of the keys a full element holds. The landing position 1.5 /
// -0.5 lies outside the range 0 to 1 on purpose, so a parsed droid must come out at 1 / 0.
gx::Value droidElement(int kind, int radar, bool landed = false) {
    return gx::Value(gx::ValueMap{{"gfjgnr1", gx::Value(kind)},
                                  {"gfjgnr11", gx::Value(radar)},
                                  {"gfjgnr5", gx::Value(landed)},
                                  {"gfjgnr7", gx::Value(1.5f)},
                                  {"gfjgnr8", gx::Value(-0.5)}});
}

TEST_F(DroidTest, CatalogueNumbers) {
    auto data = GameData::getInstance();
    // Pairs of player level and boss droid limit, mostly placed on both sides of a step: level 17
    // still allows 1 and level 18 allows 2.
    const int bossCounts[][2] = {{1, 1}, {17, 1}, {18, 2}, {31, 2}, {32, 3}, {46, 4}, {67, 4}, {68, 5}};
    for (const auto& c : bossCounts) {
        data->setPlayerLevel(c[0]);
        EXPECT_EQ(GameData::getInstance()->maxDroidCount(1000), c[1]) << c[0];
    }
    EXPECT_EQ(GameData::getInstance()->maxDroidCount(100), 6);
    // An unknown kind has a limit of 0, so no such droid can be owned.
    EXPECT_EQ(GameData::getInstance()->maxDroidCount(7), 0);
    EXPECT_EQ(DroidInfo::priceForDroid(100, 0), 790);
    EXPECT_EQ(DroidInfo::priceForDroid(100, 3), 390);
    EXPECT_EQ(DroidInfo::priceForDroid(1000, 4), 600);
    EXPECT_EQ(DroidInfo::productIdForDroid(100, 5), "product0044");
    EXPECT_EQ(DroidInfo::productIdForDroid(1000, 1), "product0045");
    EXPECT_FALSE(DroidInfo::isDroidPurchasable(100, 1));
    // The month card takes a tenth off: 600 s becomes 540 and 900 s becomes 810. An unknown area
    // or kind gives 0 s.
    const struct {
        int level;
        bool monthCard;
        int kind, area;
        float seconds;
    } times[] = {{4, false, 100, 0, 30},     {6, false, 100, 0, 300}, {7, false, 100, 0, 600},
                 {7, true, 100, 0, 540},     {7, true, 100, 3, 810},  {7, false, 100, 1, 900},
                 {7, false, 1000, 2, 21600}, {7, false, 100, 5, 0},   {7, false, 5, 0, 0}};
    for (const auto& t : times) {
        data->setPlayerLevel(t.level);
        // The card is written for each row, false included, so that one row's card does not
        // shorten the next row's time.
        QMNSUD::setBool(QMNSUD::getInstance(), "isBuyMonth", t.monthCard);
        EXPECT_EQ(GameData::getInstance()->droidSearchTime(t.kind, t.area), t.seconds) << t.level << "/" << t.area;
    }
    // Accessory 22 cuts the time to 80 %, here 21600 s to 17280 s. The card is off after the last
    // row, so the accessory acts alone.
    data->setAccessoryOwned(22, true);
    EXPECT_FLOAT_EQ(GameData::getInstance()->droidSearchTime(1000, 0), 21600.0f * 0.8f);
}

// Finishing a search at once: one per started minute (normal) or started six
// minutes (boss), never below the kind's minimum, halved for the day's first
// boss finish.
TEST_F(DroidTest, InstantFinishPrices) {
    // A started unit counts in full: 60.4 s is two minutes, and 7201 s is 21 units of 360 s. For a
    // boss, 100 s is one unit, raised to the minimum of 2 and only then halved to 1. The discount
    // leaves the normal kind alone, an unknown kind costs 0, and a huge time is capped at
    // 1000000000 so that the price still fits an int.
    const struct {
        int kind;
        double missing;
        bool discount;
        int price;
    } cases[] = {{100, 61, false, 2},     {100, 60, false, 1},   {100, 1, false, 1},   {100, 0.2, false, 1},
                 {100, 60.4, false, 2},   {100, -30, false, 1},  {100, 61, true, 2},   {1000, 7200, false, 20},
                 {1000, 7200, true, 10},  {1000, 100, false, 2}, {1000, 100, true, 1}, {1000, 7201, false, 21},
                 {1000, 21600, true, 30}, {1000, -5, false, 2},  {7, 500, false, 0},   {1000, 1e12, false, 1000000000}};
    for (const auto& c : cases)
        EXPECT_EQ(DroidInfo::instantSearchPrice(c.kind, c.missing, c.discount), c.price)
            << c.kind << " / " << c.missing << " / " << c.discount;
}

// The daily boss discount is the widgets' once-a-day use: available again on
// the next day (days start at 16:00 UTC), and kept across a restart.
TEST_F(DroidTest, DailyBossDiscountOncePerDay) {
    setNow(1700000000.0); // 2023-11-14 22:13 UTC, 06:13 the next day in China
    auto data = GameData::getInstance();
    EXPECT_TRUE(data->isDailyBossDiscountAvailable()) << "never used";
    data->markDailyBossDiscountUsed();
    EXPECT_FALSE(data->isDailyBossDiscountAvailable());
    setNow(1700000000.0 + 9 * 3600.0); // 07:13 UTC: the same day there
    EXPECT_FALSE(data->isDailyBossDiscountAvailable());
    restartGame();
    // The pointer has to be fetched again after a restart; the old one belongs to the game before
    // it.
    data = GameData::getInstance();
    EXPECT_FALSE(data->isDailyBossDiscountAvailable()) << "the use is saved";
    setNow(1700000000.0 + 18 * 3600.0); // 16:13 UTC: the next day there
    EXPECT_TRUE(data->isDailyBossDiscountAvailable());
    EXPECT_EQ(DroidInfo::instantSearchPrice(1000, 7200, data->isDailyBossDiscountAvailable()), 10);
}

TEST_F(DroidTest, AFreshProfileHasOneNormalDroid) {
    auto data = GameData::getInstance();
    // Kind 0 counts droids of both kinds, so together with the boss count of 0 below this proves
    // that the single droid is a normal one.
    ASSERT_EQ(data->getDroidCount(0), 1);
    const auto droid = data->getDroids(100)[0];
    EXPECT_EQ(droid->radarLevel, 0);
    EXPECT_EQ(droid->droidId, 1);
    EXPECT_EQ(droid->searchTime, 30.0f);
    EXPECT_EQ(data->getDroidCount(1000), 0);
    const gx::ValueVector saved = qm::SaveLoadWrapper::loadDictionary("gjejncjfheh").at("gjejncjfheh").asValueVector();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].asValueMap().size(), 9u);
}

// Eight normal and two boss droids are saved, more normal ones than the limit of 6. The surplus is
// dropped on reading, and a radar level beyond the player's themes falls back to 0.
TEST_F(DroidTest, ParsingLimitsCountsAndRadarLevels) {
    gx::ValueVector array;
    for (int i = 0; i < 8; ++i) array.push_back(droidElement(100, 2));
    array.push_back(droidElement(1000, 0, true));
    array.push_back(droidElement(1000, 0));
    writeRecord("gjejncjfheh", {{"gjejncjfheh", gx::Value(array)}});
    auto data = GameData::getInstance();
    data->setPlayerLevel(20);
    EXPECT_EQ(data->getDroidCount(100), 6);
    EXPECT_EQ(data->getDroidCount(1000), 2) << "two boss droids from level 18";
    for (const auto& d : data->getDroids(100)) {
        EXPECT_EQ(d->radarLevel, 0) << "level 20 cannot search theme 2";
        EXPECT_EQ(d->landingX, 1.0f);
        EXPECT_EQ(d->landingY, 0.0f);
        EXPECT_EQ(d->state, 3);
    }
    restartGame();
    data = GameData::getInstance();
    data->setPlayerLevel(32);
    // The original list is written again so that the radar level of 2 does not depend on what the
    // first pass saved. It is still picked up after getInstance, because the list is read at the
    // first droid query.
    writeRecord("gjejncjfheh", {{"gjejncjfheh", gx::Value(array)}});
    EXPECT_EQ(data->getDroids(100)[0]->radarLevel, 2);
    // Dropped elements take no number; boss droids count from 1001.
    ASSERT_NE(data->findDroidById(6), nullptr);
    EXPECT_EQ(data->findDroidById(6)->kind, 100);
    EXPECT_EQ(data->findDroidById(7), nullptr);
    ASSERT_NE(data->findDroidById(1001), nullptr);
    EXPECT_EQ(data->findDroidById(1001)->kind, 1000);
    EXPECT_EQ(data->getMaxDroidId(), 1002);
}

// Numbers are given per kind, normal ones from 1 and boss ones from 1001, so the order of purchase
// must not mix them and loading must give the same numbers back.
TEST_F(DroidTest, DroidNumbersSurviveASaveAndLoad) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(40);
    // Bought in a mixed order: normal, boss, normal, boss, normal.
    data->addDroid(1000, false);
    data->addDroid(100, false);
    data->addDroid(1000, true);
    data->addDroid(100, true);
    auto numbers = [](const std::shared_ptr<GameData>& d) {
        std::vector<std::pair<int, int>> out;
        for (const auto& droid : d->getDroids(0)) out.emplace_back(droid->droidId, droid->kind);
        return out;
    };
    const auto before = numbers(data);
    const std::vector<std::pair<int, int>> expected = {{1, 100}, {2, 100}, {3, 100}, {1001, 1000}, {1002, 1000}};
    // Only a copy is sorted: the numbers are compared without regard to order here, while the
    // unsorted list is kept to check that loading preserves the order too.
    auto sorted = before;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    restartGame();
    data = GameData::getInstance();
    // The level is set before the droids are first read; a lower one could cut the two boss droids
    // down to one.
    data->setPlayerLevel(40);
    EXPECT_EQ(numbers(data), before);
    // A droid bought after the load takes the next number of its kind.
    data->addDroid(100, false);
    EXPECT_EQ(data->getDroids(100).back()->droidId, 4);
}

TEST_F(DroidTest, NewDroidsTakeTheUnlockedThemes) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(50);
    data->addDroid(100, false);
    EXPECT_EQ(data->getDroids(100).back()->radarLevel, 2);
    // Level 50 alone opens themes up to 2; this flag opens theme 3 for droids added afterwards.
    data->addDoneFlag("jjdibdsf26");
    data->addDroid(100, true);
    EXPECT_EQ(data->getDroids(100).back()->radarLevel, 3);
    EXPECT_TRUE(data->getDroids(100).back()->landed);
    EXPECT_EQ(data->getDroids(100).back()->state, 1);
    EXPECT_EQ(data->getDroids(100).back()->droidId, 3);
    // Three droids are present, so six more would make nine; additions beyond the limit of 6 are
    // ignored.
    for (int i = 0; i < 6; ++i) data->addDroid(100, false);
    EXPECT_EQ(data->getDroidCount(100), 6);
}

TEST_F(DroidTest, SearchClocks) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(20);
    // This is the live record, so the start times and credits written through it below are what
    // the clock functions read.
    auto info = data->getGeneralInfo();
    // Two idle droids on theme 1, D = 900, E = 1000: one more search, 800 s.
    data->getDroids(100)[0]->setRadarLevel(1);
    data->addDroid(100, false);
    data->getDroids(100)[1]->setRadarLevel(1);
    info->searchStart[1] = now() - 1000.0;
    info->searchCredit[1] = 0.0;
    // Two droids share the theme's clock: 2 * 900 s of searching less the 1000 s elapsed leaves
    // 800 s.
    EXPECT_EQ(data->secondsUntilThemeSearchesEnd(1), 800);
    EXPECT_EQ(data->secondsUntilAllDroidSearchesEnd(true), 860);
    EXPECT_EQ(data->secondsUntilThemeSearchesEnd(0), 0);
    // A clock gone back gives no negative elapsed time.
    info->searchStart[1] = now() + 500.0;
    EXPECT_EQ(data->themeSearchElapsed(1), 0.0);
    EXPECT_EQ(data->getDroidSearchInfo(100, 1)->secondsLeft, 900);
    EXPECT_EQ(data->getDroidSearchInfo(100, 3), nullptr);

    // A ready theme 0 search wins over one with seconds left.
    data->addDroid(100, false);
    data->getDroids(100)[2]->setRadarLevel(0);
    // Theme 0 needs 600 s at this level, so 1000 s elapsed makes its search ready, while theme 1
    // still has its full 900 s to go.
    info->searchStart[0] = now() - 1000.0;
    const auto next = data->getNextDroidSearch();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->area, 0);
    EXPECT_TRUE(next->zombiesFound);
    EXPECT_TRUE(data->needsDroidAttention());

    // Completing a search sets the credit of the first theme with an idle droid.
    info->searchCredit[1] = 0.0;
    data->completeDroidSearchNow();
    EXPECT_EQ(info->searchCredit[1], 900.0);
    // With every normal droid landed, none is idle, so completing a search must leave all five
    // credits as they are.
    for (const auto& d : data->getDroids(100)) d->landed = true;
    const double credits[5] = {info->searchCredit[0], info->searchCredit[1], info->searchCredit[2],
                               info->searchCredit[3], info->searchCredit[4]};
    data->completeDroidSearchNow();
    for (int t = 0; t < 5; ++t) EXPECT_EQ(info->searchCredit[t], credits[t]);
    EXPECT_TRUE(data->areAllNormalDroidsLanded());

    data->prepareFirstDroidSearch();
    EXPECT_EQ(data->getDroidCount(100), 1);
    EXPECT_FALSE(data->getDroids(100)[0]->landed);
    // A credit of 593 s leaves the first search 7 s short of its 600 s.
    EXPECT_EQ(info->searchCredit[0], 600.0 - 7.0);
}

} // namespace
} // namespace gx::test
