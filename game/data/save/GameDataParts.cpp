/*
 * Adds up machine parts, sets the countdown for part drops, picks the kind of part to give as a
 * reward and passes progress values to the achievement reporter. The part totals share one slot
 * order, set by addParts, and are cached in members once computed. The drop countdown looks at
 * upgrades the player can pay for now, while the reward choice looks at what all machines need
 * over their whole life.
 */
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/catalogues/zombies/ZombieIds.h"

#include <algorithm>

namespace {
// Slots are not kinds: slot 1 holds kind 2, slot 2 kind 3 and slot 3 kind 1. Anything compared
// with these sums must use the same order.
void addParts(GameData::PartCounts& sum, const MachinePartsInfo& parts) {
    sum[0] += parts.kind0;
    sum[1] += parts.kind2;
    sum[2] += parts.kind3;
    sum[3] += parts.kind1;
}
} // namespace

GameData::PartCounts GameData::getNeededMachineParts() {
    // The figure depends on cash, machine levels and home stock, so it stays as it was until
    // _neededParts is reset.
    if (_neededParts) return *_neededParts;
    PartCounts needed{};
    const int coins = getCash();
    for (const auto& m : getAllMachineData()) {
        if (!m->bought) continue;
        if (m->level >= MachineInfo::infoForMachine(m->machineId)->maxLevel) continue;
        // Each upgrade is tested against the full cash, not what earlier ones would leave. With
        // 100 coins, two upgrades at 80 both count.
        if (coins >= MachineInfo::upgradePriceForMachine(m->machineId, m->level))
            addParts(needed, *MachineInfo::partsNeededForMachine(m->machineId, m->level, true));
    }
    const auto home = getHomeData();
    // Home stock is indexed by kind, so it is rearranged into slot order before the subtraction.
    const int held[4] = {home->homeres[0], home->homeres[2], home->homeres[3], home->homeres[1]};
    // A surplus of one kind stops at 0 and does not offset a shortage of another.
    for (int i = 0; i < 4; ++i) needed[i] = std::max(0, needed[i] - held[i]);
    _neededParts = std::make_shared<PartCounts>(needed);
    return needed;
}

// A new countdown is drawn only when the recompute flag is set. The same call then takes one off,
// so a draw of 4 is stored as 3 on return. At 0 it rests until the next recompute.
void GameData::preparePartDrop(int) {
    auto info = getGeneralInfo();
    if (info->partDropRecompute) {
        info->partDropRecompute = false;
        int countdown = static_cast<int>(randomIntBetween(4, 6));
        const PartCounts needed = getNeededMachineParts();
        const int a = needed[0] + needed[1] + needed[2];
        // The second roll can replace the result of the first, so the shorter range wins when both
        // succeed.
        if (a >= 9) {
            if (randomFraction() < 0.5) countdown = static_cast<int>(randomIntBetween(2, 3));
            if (randomFraction() < 0.1) countdown = static_cast<int>(randomIntBetween(1, 2));
        } else if (a == 0 && randomFraction() < 0.4) {
            countdown = 6;
        } else if (randomFraction() < 0.1) {
            countdown = static_cast<int>(randomIntBetween(1, 2));
        }
        bool partsChallenge = false;
        if (const auto running = getRunningChallenge()) partsChallenge = running->type == 12;
        // A running challenge of type 12 caps the countdown at 2. Without one, player levels up to
        // 14 discard the draws above for a longer wait.
        if (partsChallenge)
            countdown = std::min(countdown, 2);
        else if (getPlayerLevel() <= 14)
            countdown = static_cast<int>(randomIntBetween(8, 9));
        const PartCounts used = getOwnedMachinePartsUsed();
        const auto home = getHomeData();
        // A player who has neither used nor holds these three kinds gets 1, whatever was chosen
        // before, and the decrement below brings it to 0.
        if (used[0] + used[1] + used[2] == 0 && home->homeres[0] == 0 && home->homeres[2] == 0 && home->homeres[3] == 0)
            countdown = 1;
        info->partDropCountdown = countdown;
        noteSaveFailure(saveGeneralInfo(), "general info");
    }
    if (info->partDropCountdown > 0) {
        --info->partDropCountdown;
        noteSaveFailure(saveGeneralInfo(), "general info");
    }
}

GameData::PartCounts GameData::getAllMachinePartsNeeded() {
    if (_allPartsNeeded) return *_allPartsNeeded;
    PartCounts sum{};
    // Counts every machine, bought or not. A step is the level before an upgrade, so a maximum
    // level of 5 uses steps 0 to 4.
    for (int id = 1; id <= 38; ++id) {
        const int maxLevel = MachineInfo::infoForMachine(id)->maxLevel;
        for (int step = 0; step < maxLevel; ++step) addParts(sum, *MachineInfo::partsNeededForMachine(id, step, true));
    }
    _allPartsNeeded = std::make_shared<PartCounts>(sum);
    return sum;
}

// Derives the parts spent from machine levels: a bought machine at level 3 adds steps 0, 1 and 2.
// The sum is cached until _ownedPartsUsed is reset.
GameData::PartCounts GameData::getOwnedMachinePartsUsed() {
    if (_ownedPartsUsed) return *_ownedPartsUsed;
    PartCounts sum{};
    for (const auto& m : getAllMachineData()) {
        if (!m->bought) continue;
        for (int step = 0; step < m->level; ++step)
            addParts(sum, *MachineInfo::partsNeededForMachine(m->machineId, step, true));
    }
    _ownedPartsUsed = std::make_shared<PartCounts>(sum);
    return sum;
}

// Returns a part kind (0, 2 or 3), not a slot, or -1 when parts held plus parts used cover the
// lifetime need for all three.
int GameData::chooseRewardPartKind() {
    const PartCounts need = getAllMachinePartsNeeded();
    const PartCounts used = getOwnedMachinePartsUsed();
    const int power = getPowerAmount();
    const int laboratory = getLaboratoryAmount();
    const int water = getWaterAmount();
    const bool powerShort = power + used[0] < need[0];
    const bool labShort = laboratory + used[1] < need[1];
    const bool waterShort = water + used[2] < need[2];
    if (!powerShort && !labShort && !waterShort) return -1;
    if (power == 0 && laboratory == 0 && water == 0 && used[0] == 0 && used[1] == 0 && used[2] == 0) return 0;
    // need[0] is the sum of every machine's steps, never 0.
    const float f = static_cast<float>(std::max(1, need[0]));
    const float g = static_cast<float>(need[1]);
    const float h = static_cast<float>(need[2]);
    const int p = getPlayerLevel();
    const int limit = p < 10 ? 4 : 2;
    int redraws = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        // Each kind gets a share of the range in proportion to its need. Needs of 50, 30 and 20
        // give bounds at 1, 1.6 and 2, so t = 1.3 falls to kind 2.
        const float t = static_cast<float>(randomFraction()) * (1.0f + g / f + h / f);
        if (t < 1.0f) {
            if (!powerShort) continue;
            // A kind the player has plenty of is turned down until the shared redraw limit is
            // reached, which favours scarce kinds. At level 12 with 9 held, two such draws are
            // refused and a third is accepted. Draws for a kind that is not short do not count.
            if (redraws >= limit || power <= 4) return 0;
            ++redraws;
        } else if (t < 1.0f + g / f) {
            if (!labShort) continue;
            if (redraws >= limit || laboratory <= 3) return 2;
            ++redraws;
        } else {
            if (!waterShort) continue;
            // Below level 10 the threshold is 0, so even an empty stock does not skip the redraws.
            if (redraws >= limit || water < (p >= 10 ? 2 : 0)) return 3;
            ++redraws;
        }
    }
    // Reached only if the guard runs out. At least one kind is short here, so 3 is right when the
    // other two are not.
    return powerShort ? 0 : labShort ? 2 : 3;
}

void GameData::reportAchievementProgress() {
    if (!_achievementReporter) return;
    const auto info = getGeneralInfo();
    auto report = [this](int number, int value) { _achievementReporter(number, value); };
    const int earned = static_cast<int>(info->earnedCoinsLifetime & 0xffffffff);
    for (int n : {13, 14, 15}) report(n, earned);
    for (int n : {16, 17, 18}) report(n, info->zombiesCaughtLifetime);
    report(26, static_cast<int>(info->usedCoinsLifetime & 0xffffffff));
    report(27, info->usedPlutoniumLifetime);
    report(32, info->levelsPlayedLifetime);
    int topMachines = 0;
    for (const auto& m : getAllMachineData())
        if (m->bought && m->level >= MachineInfo::infoForMachine(m->machineId)->maxLevel) ++topMachines;
    report(22, topMachines);
    report(23, topMachines);
    // Reported only when both upgrade tracks of item 20 are at their maximum. Otherwise number 24
    // is not sent at all.
    if (const auto jetpack = getEquipmentData(20)) {
        const auto item = ItemsInfo::itemsInfoWithId(20);
        if (jetpack->upgradeLevel1 >= item->maxUpgradeLevel1 && jetpack->upgradeLevel2 >= item->maxUpgradeLevel2)
            report(24, 1);
    }
    report(25, countOwnedAccessories());
    // Starts at 1, so the result runs from 1 to 10: a level that unlocks three of the listed kinds
    // reports 4.
    int kinds = 1;
    for (int kind : {121, 141, 160, 180, 200, 220, 240, 260, 280})
        if (info->playerLevel >= zombieUnlockLevel(kind)) ++kinds;
    report(31, kinds);
    for (int n : {10, 11, 12}) report(n, info->playerLevel);
    report(1, getDroidCount(0));
}
