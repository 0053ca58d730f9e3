#pragma once

// The zombie kinds of the whole game, their unlock levels and names. The
// numbers are stored in save files and compared everywhere: fixed values,
// not an ordinal sequence.

#include <string>

namespace ZombieIds {
enum : int {
    ZOMBIE_1 = 101,
    ZOMBIE_2 = 121,
    ZOMBIE_3 = 141,
    ZOMBIE_4 = 160,
    ZOMBIE_5 = 180,
    ZOMBIE_6 = 200,
    ZOMBIE_7 = 220,
    ZOMBIE_8 = 240,
    ZOMBIE_9 = 260,
    ZOMBIE_10 = 280,
    ZOMBIE_11 = 300,
    ZOMBIE_12 = 320,
    ZOMBIE_13 = 340,
    ZOMBIE_14 = 360,
    ZOMBIE_15 = 380,
    ZOMBIE_16 = 400,
    ZOMBIE_17 = 420,
    ZOMBIE_18 = 440,
    ZOMBIE_19 = 460,
    ZOMBIE_20 = 480,
    ZOMBIE_21 = 1000,
    ZOMBIE_22 = 1020,
    ZOMBIE_23 = 1040,
    ZOMBIE_24 = 1060,
    ZOMBIE_25 = 1080,
    BOSS_1 = 501,
    BOSS_2 = 521,
    BOSS_3 = 541,
    BOSS_4 = 560,
    BOSS_5 = 580,
    BOSS_6 = 600,
    BOSS_7 = 620,
    BOSS_8 = 640,
    BOSS_9 = 660,
    BOSS_10 = 680,
    BOSS_11 = 700,
    BOSS_11_SPLIT = 701,
    BOSS_12 = 720,
    BOSS_13 = 740,
    BOSS_14 = 760,
    BOSS_15 = 780,
    BOSS_16 = 800,
    BOSS_17 = 820,
    BOSS_18 = 840,
    BOSS_19 = 860,
    BOSS_20 = 880,
    BOSS_20_SPLIT = 881,
    SUPER_ZOMBIE_1 = 2001,
    SUPER_ZOMBIE_2 = 2002,
    SUPER_ZOMBIE_3 = 2003,
    SUPER_ZOMBIE_4 = 2004,
    PLUTONIUM_ZOMBIE_SWAMP = 3000,
    PLUTONIUM_ZOMBIE_BEACH = 3001,
    PLUTONIUM_ZOMBIE_SNOW = 3002,
    PLUTONIUM_ZOMBIE_CITY = 3003,
    PLUTONIUM_ZOMBIE_LAGOON = 3004,
};
}

// The number n (1..25) of an ordinary zombie kind, 0 for anything else.
int ordinaryZombieNumber(int kind);
// The number n (1..20) of a boss kind, 0 for anything else.
int bossNumber(int kind);
// The player level from which the kind is available (0: from the start).
int zombieUnlockLevel(int kind);
// The display name of the kind.
std::string zombieNameForId(int kind);
// The ZombieIds value of ordinary zombie n (1..25), 0 outside.
int ordinaryZombieIdForNumber(int n);
