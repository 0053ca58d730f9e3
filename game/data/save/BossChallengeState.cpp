/*
 * Judges each boss challenge from the key/value store and books what a claim earns. A boss number
 * becomes a store key and a limit; isAchieved compares the two, cardState adds the claim flag, and
 * claimBoss and the tab's count build on those answers. Nothing is cached here, so the store is
 * the only shared state. Coins and stock are paid through GameData, while an area reward is merely
 * marked as taken.
 */
#include "game/data/save/BossChallengeState.h"

#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"

namespace BossChallenge {

namespace {

// Indexed by boss - 1. Each limit must stay below kNoRecord (180; the largest here is 90), or a
// boss without a record would count as achieved.
constexpr int kLimits[kBossCount] = {20, 25, 25, 25, 40, 30, 30, 40, 50, 60, 40, 90, 45, 50, 60, 50, 50, 50, 40, 60};
constexpr const char* kAreaKeys[4] = {"BOSS_SWAMP_REWARD", "BOSS_BEACH_REWARD", "BOSS_SNOW_REWARD", "BOSS_CITY_REWARD"};

bool validBoss(int boss) {
    return boss >= 1 && boss <= kBossCount;
}

bool validTab(int tab) {
    return tab >= 1 && tab <= 4;
}

} // namespace

bool initDefaults() {
    gx::ValueMap& store = QMNSUD::getInstance();
    // The flag makes this a one-time step: a later call returns here, so records and claims earned
    // since then are not reset.
    if (QMNSUD::getBool(store, "ISONCE_BOSS")) return false;
    QMNSUD::setBool(store, "ISONCE_BOSS", true);
    for (int n = 1; n <= 15; ++n) QMNSUD::setBool(store, claimKey(n).c_str(), false);
    for (int tab = 1; tab <= 3; ++tab) QMNSUD::setBool(store, kAreaKeys[tab - 1], false);
    for (int n = 1; n <= kBossCount; ++n) QMNSUD::setInteger(store, recordKey(n).c_str(), kNoRecord);
    return true;
}

int tabOfBoss(int boss) {
    // Integer division rounds up to groups of five: boss 5 gives 9 / 5 = 1, boss 6 gives 10 / 5 =
    // 2. The number is not range-checked, so boss 21 would give tab 5.
    return (boss + 4) / 5;
}

int firstBossOfTab(int tab) {
    return (tab - 1) * 5 + 1;
}

int limitOfBoss(int boss) {
    return validBoss(boss) ? kLimits[boss - 1] : 0;
}

int unlockLevelOfTab(int tab) {
    switch (tab) {
    case 2:
        return 18;
    case 3:
        return 32;
    case 4:
        return 48;
    // Tab 1 has no level requirement; a number outside the tabs also ends here.
    default:
        return 0;
    }
}

std::string recordKey(int boss) {
    return "BOSS_" + std::to_string(boss);
}

std::string claimKey(int boss) {
    return "BOSS_" + std::to_string(boss) + "_IS_GET";
}

const char* areaRewardKey(int tab) {
    return validTab(tab) ? kAreaKeys[tab - 1] : "";
}

int storedRecord(int boss) {
    return QMNSUD::getInteger(QMNSUD::getInstance(), recordKey(boss).c_str());
}

bool isAchieved(int boss) {
    if (!validBoss(boss)) return false;
    // Reaching the limit exactly still counts: boss 1 is achieved at 20 but not at 21. A missing
    // record is read as 180, so it fails against every limit.
    return QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), recordKey(boss).c_str(), kNoRecord) <=
           limitOfBoss(boss);
}

bool isClaimed(int boss) {
    return validBoss(boss) && QMNSUD::getBool(QMNSUD::getInstance(), claimKey(boss).c_str());
}

CardState cardState(int boss) {
    // The record is tested before the claim flag, so a flag without a record inside the limit
    // still shows as Open.
    if (!isAchieved(boss)) return CardState::Open;
    return isClaimed(boss) ? CardState::Claimed : CardState::Claimable;
}

int claimedCountOfTab(int tab) {
    if (!validTab(tab)) return 0;
    int count = 0;
    // Both conditions must hold for a boss to count, matching CardState::Claimed; tab 2 looks at
    // bosses 6 to 10.
    for (int n = firstBossOfTab(tab); n < firstBossOfTab(tab) + 5; ++n) count += isAchieved(n) && isClaimed(n);
    return count;
}

bool isAreaRewardClaimed(int tab) {
    return validTab(tab) && QMNSUD::getBool(QMNSUD::getInstance(), kAreaKeys[tab - 1]);
}

int areaRewardButtonType(int tab) {
    if (isAreaRewardClaimed(tab)) return 169;
    return claimedCountOfTab(tab) >= 5 ? 167 : 168;
}

Reward rewardOfBoss(int boss) {
    // The helpers fill only the fields their kind uses; the rest keep the struct's defaults. An
    // unknown boss therefore yields zero coins and no icon.
    Reward r;
    auto coins = [&r](int amount, float scale) {
        r.kind = Reward::Coins;
        r.amount = amount;
        r.icon = "animated_coin_020.png";
        r.iconScale = scale;
    };
    auto stock = [&r](int equipment, const char* icon, float scale) {
        r.kind = Reward::Stock;
        r.amount = 5;
        r.equipment = equipment;
        r.icon = icon;
        r.iconScale = scale;
    };
    auto talk = [&r](int conversation) {
        r.kind = Reward::Conversation;
        r.conversation = conversation;
    };
    auto summon = [&r](int level) {
        r.kind = Reward::Summon;
        r.level = level;
        r.quality = 1;
    };
    // Each tab follows one pattern: coins, conversation, summon, stock, coins. Bosses 4, 9, 14 and
    // 19 are thus the stock rewards, five units each.
    switch (boss) {
    case 1:
        coins(1500, 0.8f);
        break;
    case 2:
    case 7:
    case 12:
        talk(88);
        break;
    case 3:
        summon(3);
        break;
    case 4:
        stock(4, "resweapons.png", 0.5f);
        break;
    case 5:
        coins(3000, 1.0f);
        break;
    case 6:
        coins(4500, 1.0f);
        break;
    case 8:
        summon(4);
        break;
    case 9:
        stock(18, "equipment_icon_trap.png", 0.5f);
        break;
    case 10:
        coins(9000, 1.0f);
        break;
    case 11:
        coins(15000, 1.0f);
        break;
    case 13:
        summon(5);
        break;
    case 14:
        stock(7, "challenge_icon_equipment_teslatrap.png", 0.8f);
        break;
    case 15:
        coins(30000, 1.0f);
        break;
    case 16:
        coins(20000, 1.0f);
        break;
    case 17:
        talk(89);
        break;
    case 18:
        summon(8);
        break;
    case 19:
        stock(GameData::equipmentIdForKey("gndjguue10"), "equipment_icon_trap_flying.png", 0.45f);
        break;
    case 20:
        coins(40000, 1.0f);
        break;
    default:
        break;
    }
    return r;
}

bool claimBoss(int boss) {
    // The saved state decides, not what a card on screen last showed.
    if (cardState(boss) != CardState::Claimable) return false;
    // The flag is set before paying, so a repeated call finds the boss Claimed and pays nothing.
    QMNSUD::setBool(QMNSUD::getInstance(), claimKey(boss).c_str(), true);
    const Reward reward = rewardOfBoss(boss);
    auto data = GameData::getInstance();
    // Conversation and Summon pass through unpaid yet still return true; the caller must act on
    // them using rewardOfBoss.
    if (reward.kind == Reward::Coins)
        data->addRewardCash(reward.amount);
    else if (reward.kind == Reward::Stock)
        data->addEquipmentStock(reward.equipment, reward.amount);
    return true;
}

bool recordAreaReward(int tab) {
    // validTab comes first because it keeps the index into kAreaKeys within 0 to 3.
    if (!validTab(tab) || isAreaRewardClaimed(tab) || claimedCountOfTab(tab) < 5) return false;
    QMNSUD::setBool(QMNSUD::getInstance(), kAreaKeys[tab - 1], true);
    return true;
}

} // namespace BossChallenge
