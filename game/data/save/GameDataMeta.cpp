/*
 * Answers progress questions from the player level, the zombie collection and the home record, and
 * runs the daily and black market timers kept as text stamps in the misc record. A due check only
 * reads its stamp, so the matching stamp method has to follow or the check stays due.
 * advanceBlackMarketRefresh does both in one step.
 */
#include "game/core/shell/Clock.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

GameData::ProductInfoList GameData::getUnlockedSuperZombieInfos() {
    const int p = getPlayerLevel();
    ProductInfoList list;
    for (int kind = 2001; kind <= 2004; ++kind)
        if (zombieUnlockLevel(kind) <= p) list.push_back(ZombieInfoForProducts::create(kind));
    return list;
}

GameData::ProductInfoList GameData::getUnlockedBossInfos() {
    // The result follows this order, with 740 ahead of 720, so sorting the table would reorder the
    // returned list.
    static const int kBosses[20] = {501, 521, 541, 560, 580, 600, 620, 640, 660, 680,
                                    700, 740, 720, 760, 780, 800, 820, 840, 860, 880};
    const int p = getPlayerLevel();
    ProductInfoList list;
    for (int kind : kBosses)
        if (zombieUnlockLevel(kind) <= p) list.push_back(ZombieInfoForProducts::create(kind));
    return list;
}

GameData::ProductInfoList GameData::getLockedProductInfosForTheme(int theme) {
    const int p = getPlayerLevel();
    ProductInfoList list;
    for (int kind : zombieKindsForTheme(theme))
        if (zombieUnlockLevel(kind) > p) list.push_back(ZombieInfoForProducts::create(kind));
    return list;
}

bool GameData::hasZombieOfQuality3() {
    const auto list = getZombieCollection();
    return std::any_of(list.begin(), list.end(), [](const auto& z) { return z->quality == 3; });
}

bool GameData::hasZombieOfQuality4() {
    const auto list = getZombieCollection();
    return std::any_of(list.begin(), list.end(), [](const auto& z) { return z->quality == 4; });
}

int GameData::getHighestZombieLevel() {
    int best = 0;
    for (const auto& z : getZombieCollection()) best = std::max(best, z->level);
    return best;
}

// Takes the highest level among the first four plants and pairs it with one exact player level.
// Plants at 1, 3, 2, 1 give 3 at player level 13 but 0 at level 14.
int GameData::plantLevelMilestone() {
    const auto home = getHomeData();
    int h = 0;
    for (int i = 0; i < 4 && i < static_cast<int>(home->factories.size()); ++i)
        h = std::max(h, home->factories[i]->level);
    const int p = getPlayerLevel();
    if (h == 2 && p == 8) return 2;
    if (h == 3 && p == 13) return 3;
    if (h == 4 && p == 19) return 4;
    return 0;
}

int GameData::arsenalLevelMilestone() {
    const int a = getArsenalLevel();
    const int p = getPlayerLevel();
    if (a == 2 && p == 9) return 2;
    if (a == 3 && p == 14) return 3;
    if (a == 4 && p == 20) return 4;
    return 0;
}

int GameData::randomPlantReward(int selector, int count) {
    const int plant = selector == 0 ? 2 : selector == 1 ? 0 : selector == 2 ? 1 : 3;
    const auto home = getHomeData();
    const float base = static_cast<float>(plantOutputMultiplier(home->factories[plant]->level));
    // Draws below 4 are thrown back, which leaves 4 to 13, a factor of 0.4 to 1.3. The cap keeps
    // the loop finite, and 4 then stands in.
    int c = std::abs(randomInt()) % 14;
    for (int draws = 1; c < 4 && draws < 10000; ++draws) c = std::abs(randomInt()) % 14;
    if (c < 4) c = 4;
    // The fraction is dropped before count multiplies: a multiplier of 3 with c = 5 gives 7.5, cut
    // to 7, so a count of 4 pays 28, not 30.
    return count * static_cast<int>(static_cast<float>(static_cast<int>(base)) * 5.0f * (c * 0.1f));
}

int64_t GameData::dayNumber(int64_t seconds) {
    const int64_t shifted = seconds + 28800;
    // The offset starts each day at 16:00 UTC: 57599 is day 0, 57600 is day 1. Negative times
    // round down, so -28801 is day -1 where plain division would give 0.
    return shifted >= 0 ? shifted / 86400 : -((-shifted + 86399) / 86400);
}

namespace {
// A stamp with a negative parse result counts as due. Otherwise its day must be strictly earlier,
// so a stamp from a later day, as after the clock is set back, is not due.
bool dailyDue(const std::string& stamp) {
    const time_t t = GameData::parseDateText(stamp);
    if (t < 0) return true;
    return GameData::dayNumber(t) < GameData::dayNumber(static_cast<int64_t>(getDeviceTime()));
}
} // namespace

bool GameData::isShopDailyDue() {
    return dailyDue(getMiscData()->shopDailyStamp);
}

void GameData::stampShopDaily() {
    getMiscData()->shopDailyStamp = dateText(static_cast<time_t>(getDeviceTime()));
    noteSaveFailure(saveMiscData(), "misc");
}

bool GameData::isSearchDailyDue() {
    return dailyDue(getMiscData()->searchDailyStamp);
}

void GameData::stampSearchDaily() {
    getMiscData()->searchDailyStamp = dateText(static_cast<time_t>(getDeviceTime()));
    noteSaveFailure(saveMiscData(), "misc");
}

// Shares the search stamp, so using the discount and stampSearchDaily each close both for the day.
bool GameData::isDailyBossDiscountAvailable() {
    return isSearchDailyDue();
}

void GameData::markDailyBossDiscountUsed() {
    stampSearchDaily();
}

int GameData::getBlackMarketCounter() {
    return getMiscData()->blackMarketRefreshCount;
}

void GameData::raiseBlackMarketCounter() {
    ++getMiscData()->blackMarketRefreshCount;
    noteSaveFailure(saveMiscData(), "misc");
}

void GameData::clearBlackMarketCounter() {
    getMiscData()->blackMarketRefreshCount = 0;
    noteSaveFailure(saveMiscData(), "misc");
}

// The stamp holds the next refresh time. Once that has passed, or cannot be parsed, the following
// one is stored and true is returned. The refresh count is left as it is.
bool GameData::advanceBlackMarketRefresh() {
    auto misc = getMiscData();
    const double now = getDeviceTime();
    const time_t due = parseDateText(misc->blackMarketRefreshStamp);
    if (due >= 0 && now < static_cast<double>(due)) return false;
    const time_t t = static_cast<time_t>(now);
    tm local{};
    localtime_r(&t, &local);
    // At 10:00 the next refresh is today at 18:00, and at 3:00 it is today at 6:00.
    if (local.tm_hour >= 6 && local.tm_hour <= 17)
        misc->blackMarketRefreshStamp = dayStampText(now, 0, 18);
    else if (local.tm_hour <= 5)
        misc->blackMarketRefreshStamp = dayStampText(now, 0, 6);
    else
        // 6:00 tomorrow by the calendar, not twelve hours after 18:00: on the
        // night the clocks go back those twelve hours end at 5:00, and the
        // early-morning rule would then refresh once more at 6:00.
        misc->blackMarketRefreshStamp = dayStampText(now, 1, 6);
    noteSaveFailure(saveMiscData(), "misc");
    return true;
}
