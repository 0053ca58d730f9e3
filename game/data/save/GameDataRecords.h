#pragma once

// The records that GameData owns. Each is a plain shared record; GameData's
// getters load it on first use and its setters save it at once.

#include "engine/base/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The player's counters and currencies (file "dkkkvdnhgjtd").
struct GameDataForGeneralInfo {
    int coins = 0;
    int premiumCurrency = 0;
    int firecrackers = 0;
    std::map<int, int> pendingSuperZombies; // kind 2001..2004 -> count
    std::string versionText;
    int playerLevel = 0;
    int plutoniumProgress = 0;
    int levelEndRewards = 0;
    int otherEarnedPlutonium = 0;
    int64_t earnedCoins = 0;
    int64_t earnedCoinsLifetime = 0;
    int64_t usedCoins = 0;
    int64_t usedCoinsLifetime = 0;
    int usedPlutoniumLifetime = 0;
    int usedPlutonium = 0;
    int zombiesCaught = 0;
    int zombiesCaughtLifetime = 0;
    int missionValues[5] = {};
    int missionValues2[5] = {};
    int boughtPlutoniumLifetime = 0;
    int boughtPlutonium = 0;
    int boughtCoins = 0;
    int boughtCoinsLifetime = 0;
    int levelsPlayed = 0;
    int levelsPlayedLifetime = 0;
    int extraCounters[4] = {};
    int mapZombieCount = 0;
    double searchStart[5] = {};
    double searchCredit[5] = {};
    double bossSearchStart[5] = {};
    double bossSearchCredit[5] = {};
    int partDropCountdown = 0;
    bool partDropRecompute = false;
};

// Selections and assorted bookkeeping (file "kfkjbnn44gfkj").
struct GameDataForMiscData {
    std::string analyticsDeviceId;
    int primaryWeapon = -1;
    int secondaryItem1 = -1;
    int secondaryItem2 = -1;
    int accessory = 0;
    int shipAccessory = 0;
    int playMinutes = 0;
    int64_t playSeconds = 0;
    int zombieCounter = 0;
    float ratio1 = 0.0f;
    float ratio2 = 0.0f;
    int value16 = 0;
    int value17 = 0;
    bool flag18 = false;
    gx::ValueVector list7;
    gx::ValueVector list8;
    gx::ValueVector list9;
    int valueQ = 0;
    std::string dateStampM;
    std::string shopDailyStamp;
    std::string homeDayStamp;
    std::string searchDailyStamp;
    std::string blackMarketRefreshStamp;
    int valueE = 0;
    int blackMarketRefreshCount = 0;
    double chances[5] = {0.02f, 0.01f, 0.02f, 0.02f, 0.03f};
    int superZombieKind = 0;
};

// One catalogue item's state (list saved in "grgbdsserefs").
struct GameDataForEquipment {
    int stock = 0;
    double stockTime = 0.0;
    bool bought = false;
    int upgradeLevel1 = 0;
    int upgradeLevel2 = 0;
    std::string keyName;
    int equipmentId = -3;
    int alternateId = -3;
    int kind = 0;
    std::string introText;
};

// Ownership of one catalogue accessory (list saved in "gdmmbdyrjfk").
struct GameDataForAccessory {
    int accessoryId = 0;
    std::string keyName;
    bool owned = false;
};

// One probe droid (lists saved in "gjejncjfheh").
struct GameDataForDroids {
    int kind = 0;
    int radarLevel = 7;
    int droidType = 0;
    float searchTime = 900.0f;
    bool landed = false;
    int state = 0;
    float landingX = 0.0f;
    float landingY = 0.0f;
    std::vector<std::pair<float, float>> points;
    int droidId = 0;

    // The theme searched and its duration; the caller saves.
    void setRadarLevel(int level);
};

// One zombie of the player's collection (list saved in "vkzbdata").
struct StoredZombiesDataObject {
    int type = 0;
    int count = 1;
    int number = 0;
    int strength = 0;
    int power = 0;
    int intelligence = 0;
    int agile = 0;
    int master = 0;
    int quality = 0;
    int level = 1;
    int job = -1;
    int exp = 0;
    std::vector<int> skills;
    float powerEfficiencyBonus = 0.0f;
    float smeltingEfficiencyBonus = 0.0f;
    float laboratoryEfficiencyBonus = 0.0f;
    float waterEfficiencyBonus = 0.0f;
    float timeReductionBonus = 0.0f;
    float powerTimeReduction = 0.0f;
    float smeltingTimeReduction = 0.0f;
    float laboratoryTimeReduction = 0.0f;
    float waterTimeReduction = 0.0f;
    float netAmmoBonus = 0.0f;
    float tranquilizerAmmoBonus = 0.0f;
    float tranquilizerBaitBonus = 0.0f;
    float trapBonus = 0.0f;
    float superBaitBonus = 0.0f;
    float teslaAmmoBonus = 0.0f;
    float flyingTrapBonus = 0.0f;
    bool upgradeTarget = false;

    // Stat 0..4: strength, power, intelligence, agile, master.
    int& stat(int index);
};

struct GameDataForZombie {
    std::vector<std::shared_ptr<StoredZombiesDataObject>> zombies;
};

// A zombie fed into a kiosk machine.
struct ZombieDataObject {
    int zombieKind = 0;
};

// One kiosk machine (file named by its key, "x_...").
struct GameDataForMachine {
    std::string machineKey;
    int machineId = 0;
    int singleProduct = 0;
    int catalogueOrder = 0;
    int ingredientKind1 = 0;
    int ingredientKind2 = 0;
    int ingredientKind3 = 0;
    int productType = 0;
    int unlockLevel = 0;
    int catalogueConstant = 0;
    bool bought = false;
    int level = 0;
    int productUpgradeLevel = 0;
    double lastSaveTime = 0.0;
    double productionStart = 0.0;
    bool producing = false;
    int productsMade = 0;
    bool boosted = false;
    int soldWhileAway = 0;
    std::vector<std::shared_ptr<ZombieDataObject>> fedZombies1;
    std::vector<std::shared_ptr<ZombieDataObject>> fedZombies2;
    std::vector<std::shared_ptr<ZombieDataObject>> fedZombies3;
};

// Kiosk-wide values (file "ujfhvndjnjn").
struct GameDataForKiosk {
    int lastProductId = 0;
    double lastSaveTime = 0.0;
    bool freeBoostPending = false;
    double freeBoostTime = 0.0;
    int spareCounter = 0;
    double boostInterval = 3600.0;
};

// One challenge (kept in the competition record, file "jgikmacbgter").
struct GameDataForChallengeItem {
    int type = 0;
    int subType = 0;
    int duration = 0;
    double startTime = 0.0;
    int target = 0;
    int progress = 0;
    int targetsSpawned = 0;
    int levelsPlayed = 0;
    int targetsSpawnedLastLevel = 0;
    int targetsSpawnedThisLevel = 0;
    bool rewardClaimed = false;
    bool timedOut = false;
    int state = 0;
    int difficulty = 1;
    bool changeLocked = false;
    bool resultShown = false;
    // Progress still on its way to the challenge bar as flying reward icons:
    // raised with the progress, lowered by the level HUD as each icon lands.
    // It lives only while the program runs and is never saved.
    int pendingProgress = 0;
};

// Challenges and the leaderboard rank (file "jgikmacbgter").
struct GameDataForCompetitionInfo {
    int rank = 0;
    int rankTotal = 0;
    int shownRank = 0;
    int shownRankTotal = 0;
    bool hasShownRank = false;
    int extraCount = 0;
    double periodStart = 0.0;
    int completedTotal = 0;
    int completedCount = 0;
    int failedCount = 0;
    std::vector<std::shared_ptr<GameDataForChallengeItem>> history;
    std::shared_ptr<GameDataForChallengeItem> currentChallenge;
};

// One homeland plant.
struct FactoryDataObject {
    int ftype = 0;
    int ptype = -1;
    int result[6] = {};
    int product = 0;
    int efficiency = -1;
    float arsenalTimeReduction = 0.0f;
    float statIncreaseEfficiency = 0.0f;
    float statIncreaseTimeReduce = 0.0f;
    int level = 1;
    int64_t tekeTimes = 0;
    int64_t lastTimes = 0;
    float lastRes = 0.0f;
    int speedUpTimes = 0;
    bool gathering = false;
    bool canUpgrade = false;
};

// The homeland (file "ifhomeghnf").
struct GameDataForHome {
    std::vector<std::shared_ptr<FactoryDataObject>> factories;
    int homeres[4] = {};
};

// A purchase waiting for the game server's confirmation (file "poraefodrfdp").
struct ProductOrderData {
    std::string orderId;
    std::string productId;
    int orderType = -1;
    int orderView = -1;
    int orderItem = -1;
    int orderValue = -1;
};

// One reward of the conjure draw: kind 0..3 a home resource, 4 a zombie, 5 coins.
struct ConjureData {
    int amount = 0;
    std::shared_ptr<StoredZombiesDataObject> zombie;
    int kind = 0;
};
