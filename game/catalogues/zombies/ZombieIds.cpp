/*
 * Maps the sparse zombie kind values to small one-based numbers and back, and derives unlock
 * levels and name keys from those numbers. The two tables are parallel: an entry moved in one must
 * move in the other.
 */
#include "game/catalogues/zombies/ZombieIds.h"

#include "game/core/shell/TextManager.h"

#include <string>

namespace {
const int kOrdinary[25] = {101, 121, 141, 160, 180, 200, 220, 240,  260,  280,  300,  320, 340,
                           360, 380, 400, 420, 440, 460, 480, 1000, 1020, 1040, 1060, 1080};
// Not in rising order: number 12 (320) unlocks at 36, number 13 (340) already at 33.
const int kOrdinaryUnlock[25] = {0,  4,  7,  12, 16, 18, 19, 22, 26, 30, 32, 36, 33,
                                 40, 44, 46, 48, 52, 56, 60, 68, 70, 73, 77, 81};
} // namespace

int ordinaryZombieNumber(int kind) {
    for (int n = 0; n < 25; ++n)
        if (kOrdinary[n] == kind) return n + 1;
    return 0;
}

int bossNumber(int kind) {
    if (kind == 501) return 1;
    if (kind == 521) return 2;
    if (kind == 541) return 3;
    // From 560 on the bosses lie 20 apart: 600 gives 4 + 40 / 20 = 6. The remainder test keeps 701
    // out, the upper bound 881.
    if (kind >= 560 && kind <= 880 && (kind - 560) % 20 == 0) return 4 + (kind - 560) / 20;
    return 0;
}

int zombieUnlockLevel(int kind) {
    if (const int n = ordinaryZombieNumber(kind)) return kOrdinaryUnlock[n - 1];
    // Bosses from 4 on share the level of the ordinary zombie with their number: 560 is boss 4 and
    // unlocks at 12.
    if (const int b = bossNumber(kind)) return b <= 3 ? 10 : kOrdinaryUnlock[b - 1];
    if (kind >= 3000 && kind <= 3004) return 10;
    return 0;
}

std::string zombieNameForId(int kind) {
    static const char* const kPlutonium[] = {"plutonium swamp", "plutonium beach", "plutonium snow", "plutonium city",
                                             "plutonium lagoon"};
    if (kind >= 3000 && kind <= 3004) return kPlutonium[kind - 3000];
    if (kind >= 2001 && kind <= 2004)
        return TextManager::getInstance()->getText("TEXT_SUPER_ZOMBIE_NAME_" + std::to_string(kind - 2000));
    if (const int b = bossNumber(kind))
        return TextManager::getInstance()->getText("TEXT_BOSS_CARD_NAME_" + std::to_string(b));
    const int n = ordinaryZombieNumber(kind);
    // An unmatched kind has n = 0 and gets the name of zombie 1.
    return TextManager::getInstance()->getText("TEXT_ZOMBIE_NAME_" + std::to_string(n >= 2 ? n : 1));
}

int ordinaryZombieIdForNumber(int n) {
    return n >= 1 && n <= 25 ? kOrdinary[n - 1] : 0;
}
