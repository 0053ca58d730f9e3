#pragma once

// The gameplay record of one spawned zombie: its gameplay kind, the ZombieIds
// kind it counts as, its traits and the boss tuning values. Also the
// per-kind spawn counts of the level generator and the armour hit points.

#include <memory>
#include <string>

struct ZombieInfoForGameplay {
    std::string endScreenImage;
    std::string endScreenWhiteImage;
    std::string laughSound;
    bool countsAsCatch = false;
    bool skillAllowed = false;
    bool armorAllowed = false;
    bool hasIdleActions = false;
    bool isSmallZombie = false;
    bool isBigZombie = false;
    bool isBoss = false;
    // Falling out of a bottomless level throws it back up instead.
    bool recoversFromFall = false;
    bool fightsBack = false;
    float bossSkillTime = 0.0f;
    float bossSkillRest = 0.0f;
    float bossCooldown = 0.0f;
    float bossRecoveryTime = 0.0f;
    float bossInterval = 0.0f;
    int kind = 0;
    int variant = 0;
    int grade = 0;
    // The level a caught zombie was stored with (0 until the catch is stored).
    int level = 0;
    int zombieId = 0;
    int armorType = 0;
    int specialSkill = 0;
    int evadeBehaviour = 0;
    float sightRange = 0.0f;
    float sightRangeBehind = 0.0f;
    // The mount the zombie enters on: 55 a wolf that follows it, 40 a
    // shark, 30 the other wolf; 0 none. No kind of the catalogue sets one
    // yet; the gameplay scene gives a zombie the mount its record names.
    int mountKind = 0;

    static std::shared_ptr<ZombieInfoForGameplay> create(int kind);
    static std::shared_ptr<ZombieInfoForGameplay> createWithTraits(int kind, int skill, int evade, int armor);
    static std::shared_ptr<ZombieInfoForGameplay> createWithTraitsAndGrade(int kind, int skill, int evade, int armor,
                                                                           int grade);
    // The record of a ZombieIds kind; null for numbers without a gameplay kind.
    static std::shared_ptr<ZombieInfoForGameplay> createWithZombieId(int zombieId);
    void initWithKind(int kind, int skill, int evade, int armor, int grade);
    void setSpecialSkill(int value) { specialSkill = value; }
    void setEvadeBehaviour(int value) { evadeBehaviour = value; }
    void setArmorType(int value) { armorType = value; }
    void setGrade(int value) { grade = value; }
    // The debug description of the traits (logged at debug level).
    std::string describeTraits() const;

    // How many zombies of a kind a level line-up offers (see zombieSpawnCount).
    static int lineUpCountForKind(int zombieId, int kindsOffered, int mode, int accessoryZombieBonus) {
        return zombieSpawnCountFor(zombieId, kindsOffered, mode, accessoryZombieBonus);
    }
    // The kind's weight in droid-search line-ups.
    static float searchWeightForKind(int zombieId);
    static int zombieSpawnCountFor(int zombieId, int kindsOffered, int mode, int accessoryZombieBonus);
};

int armorHitPoints(int armorType);
// The player's accessory zombie bonus (extra zombies the owned accessories
// give) comes from the saved state; any bonus above 0 raises the top of some
// rows by one.
int zombieSpawnCount(int zombieId, int kindsOffered, int mode, int accessoryZombieBonus);
float zombieSpawnShare(int zombieId);
