#pragma once

// The player's whole saved state. GameData owns every save record, creates a
// record the first time a getter asks for it (from its file, else from the
// older version's data, else with new-profile values) and saves a record the
// moment a setter changes it. Main thread only.

#include "engine/base/Value.h"
#include "game/catalogues/worldmap/DroidInfo.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct GameDataForGeneralInfo;
struct GameDataForMiscData;
struct GameDataForEquipment;
struct GameDataForAccessory;
struct GameDataForDroids;
struct DroidSearchInfo;
struct StoredZombiesDataObject;
struct GameDataForZombie;
struct ZombieInfoForProducts;
struct GameDataForMachine;
struct GameDataForKiosk;
struct GameDataForChallengeItem;
struct GameDataForCompetitionInfo;
struct GameDataForHome;
struct FactoryDataObject;
struct ProductOrderData;
struct ConjureData;
struct ZombieInfoForGameplay;
struct WeaponInfo;

// One product of the arsenal: the arsenal level it needs, the equipment it
// makes, its grade (items per finished batch), the batch time in minutes and
// the smelting resource it costs. The game data times production with it,
// the worker choice shows it and the homeland charges its cost.
struct ArsenalProductionRow {
    int requiredLevel;
    int product;
    int grade;
    float minutes;
    int cost;
};
extern const std::array<ArsenalProductionRow, 17> ArsenalProductionTable;

class GameData {
public:
    // The singleton; the first call creates and initialises it.
    static std::shared_ptr<GameData> getInstance();
    // Ends the singleton (the next getInstance starts from the files again).
    static void destroyInstance();
    static bool hasInstance();
    // Gives the catalogues what they add from the save (the machines'
    // capacity bonus); the program's start-up calls it.
    static void connectCatalogues();

    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The per-frame tick: play minutes and the online subsystem's periodic calls.
    void update(float dt);
    void countPlayMinute();
    void onEnterBackground();
    void onEnterForeground();
    bool isInBackground() const { return _inBackground; }
    // The online subsystem's periodic calls: once an hour of play (the
    // profile's last upload time) and once a second (request time-outs).
    void setOnlineHooks(std::function<void()> hourly, std::function<void()> everySecond);
    // Whether in-app purchases can be offered.
    bool isStoreAvailable() const { return _storeAvailable; }
    // The platform store's answer whether payments are allowed.
    static void setPaymentsAllowed(bool allowed);

    // Game-wide constants.
    static int leaderboardMinLevel() { return 6; }
    static int videoAdsMinLevel() { return 9; }
    // From this player level the kiosk asks for a rewarded video as a visit starts.
    static int kioskVideoAdsMinLevel() { return 13; }
    static int midGameLevel() { return 15; }
    static int worldUnlockLevel4() { return kAreaUnlockLevels[2]; }
    static int worldUnlockLevel5() { return kAreaUnlockLevels[3]; }
    // The coin value of a caught zombie, by its gameplay kind (1..41; 10
    // outside them).
    static int getLevelCoinAmount(int gameplayKind);
    using Range = std::pair<int, int>;
    static const std::array<std::array<Range, 4>, 11>& rangeTableA();
    static const std::array<Range, 4>& rangeTableB();

    // ---- general info ("dkkkvdnhgjtd")
    std::shared_ptr<GameDataForGeneralInfo> getGeneralInfo();
    void loadGeneralInfo();
    bool parseGeneralInfo(const gx::ValueMap& dict);
    gx::ValueMap writeGeneralInfo(bool withCurrency);
    bool saveGeneralInfo();
    int getCash();
    void setCash(int value);
    void addCash(int amount, bool countAsEarned);
    void addRewardCash(int amount);
    void spendCash(int amount, bool countAsUsed);
    int getJewels();
    // not called in play: a developer path: the design only shows a debug message
    void addPremiumCurrency(int amount);
    // not called in play: a developer path: the design only shows a debug message
    void removePremiumCurrency(int amount);
    void addFirecrackers(int amount);
    void removePendingSuperZombies(int kind, int amount);
    int getPlayerLevel();
    void setPlayerLevel(int level);
    void levelUp();
    void setMapZombieCount(int count);
    int getMapZombieCount();
    void reportRankUp(int amount);
    void addLevelEndRewards(int amount);
    void setPlutoniumProgress(int value);
    int getPlutoniumProgress();
    int getPlutoniumStepSize(int extra);

    // ---- miscellaneous record ("kfkjbnn44gfkj")
    std::shared_ptr<GameDataForMiscData> getMiscData();
    void loadMiscData();
    bool parseMiscData(const gx::ValueMap& dict);
    gx::ValueMap writeMiscData();
    bool saveMiscData();
    void setSelectedPrimaryEquipment(int id);
    void setSelectedSecondaryEquipment1(int id);
    void setSelectedSecondaryEquipment2(int id);
    void setSelectedAccessory(int id);
    void setShipAccessory(int id);
    // Date texts ("%Y-%m-%d-%h-%m-%s", local time, C locale) of a day's hour.
    static std::string dateText(time_t moment);
    static std::string dayStampText(double now, int dayOffset, int hour);
    // The moment a date text describes (its last field); -1 when unreadable.
    static time_t parseDateText(const std::string& text);

    // ---- equipment and accessory key names
    static bool isEquipmentKey(const std::string& key);
    static int equipmentIdForKey(const std::string& key);
    static std::string equipmentKeyForId(int id);
    static bool isAccessoryKey(const std::string& key);
    static int accessoryIdForKey(const std::string& key);
    static std::string accessoryKeyForId(int id);
    static bool isShipAccessory(int id);

    // ---- equipment ("grgbdsserefs")
    using EquipmentList = std::vector<std::shared_ptr<GameDataForEquipment>>;
    std::shared_ptr<GameDataForEquipment> getEquipmentData(int id);
    // A weapon's shot at the player's second upgrade level of it.
    std::shared_ptr<WeaponInfo> weaponInfo(int id);
    EquipmentList getEquipmentList();
    void loadEquipment();
    void parseEquipmentArray(const gx::ValueVector& array);
    gx::ValueVector writeEquipmentArray();
    bool saveEquipment();
    int getMaxEquipmentStock(int id);
    void buyEquipmentStock(int id, int n);
    void addEquipmentStock(int id, int n);
    // not called in play: no screen fills a stock to its limit (a developer path)
    void fillEquipmentStock(int id);
    void useEquipmentStock(int id);
    void upgradeEquipmentStat1(int id);
    void upgradeEquipmentStat2(int id);
    // not called in play: the shop raises tracks with buyEquipmentUpgrade1 (a developer path)
    void upgradeEquipmentStat1WithStock(int id);
    void buyEquipmentUpgrade1(int id);
    void buyEquipmentUpgrade2(int id);
    void setEquipmentBought(int id);
    int getSuggestedUpgradeEquipment();
    // What the power-up popup opens the shop at: the suggested upgrade and
    // the suggested accessory.
    int getEquipmentToUpgrade() { return getSuggestedUpgradeEquipment(); }
    int getAccessoryToBuy() { return getSuggestedAccessory(); }
    float getSelectedHarpoonUpgradeRatio();
    float getWeaponAngle(int kind);
    static int alternateIdForKey(const std::string& key);
    static std::string introTextForKey(const std::string& key);
    static int gunForOfferKey(const std::string& key);
    static int levelForOfferKey(const std::string& key);
    // test-only: read by tests; rewards name items through addEquipmentStock
    static int equipmentIdForStockKey(const std::string& key);
    // The arsenal's plant level, which sets the limits of the stock it makes.
    int getArsenalLevel();
    // What the plant missions of player levels 8, 13 and 19 ask for: the
    // highest level of the four resource plants when it is 2, 3 or 4 there,
    // else 0. The arsenal's the same at player levels 9, 14 and 20.
    int getMissionPlantLevel();
    int getMissionArsenalLevel();

    // ---- accessories ("gdmmbdyrjfk")
    using AccessoryList = std::vector<std::shared_ptr<GameDataForAccessory>>;
    std::shared_ptr<GameDataForAccessory> getAccessoryData(int id);
    AccessoryList getAccessoryList();
    void loadAccessories();
    void parseAccessoryArray(const gx::ValueVector& array);
    gx::ValueVector writeAccessoryArray();
    bool saveAccessories();
    void setAccessoryOwned(int id, bool withoutReport);
    static int getAccessoryHealthBonus(int id);
    void recomputeAccessoryBonuses();
    float getAccessoryLevelDropBonus();
    int getAccessoryMachineBonus();
    int getAccessoryMachineGroupBonus1();
    int getAccessoryMachineGroupBonus2();
    int getAccessoryMachineGroupBonus3();
    int getAccessoryMachineGroupBonus4();
    int getAccessoryZombieBonus();
    float getAccessoryDroidSearchBonus();
    float getAccessoryCountdownBonus();
    float getAccessoryZombieQualityBonus();
    // test-only: read by tests; the shop counts its own tabs
    int countListedAccessories();
    int countOwnedAccessories();
    // Accessories the player may be shown: not excluded, and not shown only
    // once owned unless owned.
    int countOfferedAccessories();
    int getSuggestedAccessory();

    // ---- droids ("gjejncjfheh")
    using DroidList = std::vector<std::shared_ptr<GameDataForDroids>>;
    void loadDroids();
    void parseDroidArray(const gx::ValueVector& array);
    gx::ValueVector writeDroidArray();
    bool saveDroids();
    int getDroidCount(int kind);
    // The most droids of the kind at the player's level.
    int maxDroidCount(int kind);
    // Seconds of a search of the kind in an area at the player's level, with
    // the accessories' boss search cut and the month card.
    float droidSearchTime(int kind, int area);
    DroidList getDroids(int kind);
    int countDroidsOfType(int theme, int kind);
    void addDroid(int kind, bool landed);
    // test-only: read by tests to find a droid by its id
    std::shared_ptr<GameDataForDroids> findDroidById(int id);
    int getMaxDroidId();
    int countIdleDroidsOnTheme(int theme);
    bool areAllNormalDroidsLanded();
    bool needsDroidAttention();
    std::shared_ptr<DroidSearchInfo> getDroidSearchInfo(int kind, int theme);
    std::shared_ptr<DroidSearchInfo> getNextDroidSearch();
    int secondsUntilThemeSearchesEnd(int theme);
    int secondsUntilAllDroidSearchesEnd(bool withMargin);
    // not called in play: no screen offers it (a developer path); the world map's paid finish ends one area's search
    void completeDroidSearchNow();
    void prepareFirstDroidSearch();
    // Elapsed search time of a theme: max(now - start, 0) + credit.
    double themeSearchElapsed(int theme);

    // ---- zombie collection ("vkzbdata")
    using ZombieList = std::vector<std::shared_ptr<StoredZombiesDataObject>>;
    using ProductInfoList = std::vector<std::shared_ptr<ZombieInfoForProducts>>;
    void loadZombieCollection();
    void parseZombieCollection(const gx::ValueVector& array);
    void parseStoredZombie(StoredZombiesDataObject& zombie, const gx::ValueMap& dict);
    gx::ValueVector zombieCollectionArray();
    bool saveZombieCollection();
    void assignZombieNumber(StoredZombiesDataObject& zombie);
    std::shared_ptr<StoredZombiesDataObject> findZombieOfKind(int kind);
    int countZombiesOfKind(int kind);
    // test-only: tests install a collection
    void setZombieCollection(const ZombieList& zombies);
    // not called in play: no screen hands out a first zombie of a kind (a developer path)
    void addFirstZombieOfKind(const std::shared_ptr<StoredZombiesDataObject>& zombie);
    ZombieList summonZombies(int count);
    ZombieList summonZombiesFromList(int count, int level, int quality, int index, int tier);
    // Adds count zombies of the kind; returns the last one's quality and level.
    std::pair<int, int> addZombiesToCollection(int kind, int count);
    void addStoredZombiesToCollection(const ZombieList& zombies);
    // not called in play: no screen adds zombies of a chosen level (a developer path)
    void addZombiesWithLevel(int kind, int quality, int level, int count);
    void addZombiesOfKind(int kind, int quality, int count);
    void addSuperZombies(int kind, int count);
    void rollZombieLevel(StoredZombiesDataObject& zombie);
    void rollZombieQuality(StoredZombiesDataObject& zombie);
    void rollCaughtZombieQuality(StoredZombiesDataObject& zombie);
    void rollCaughtZombieLevel(StoredZombiesDataObject& zombie);
    std::vector<std::shared_ptr<ConjureData>> conjureRewards();
    // Ten zombies of the boss-hunt kinds for every zombie caught on a boss hunt.
    void grantBossHuntZombies();
    // The boss-hunt kinds (filled by the boss-droid line-up); 0 when empty.
    int pickBossHuntZombieKind();
    // test-only: read by tests to check the boss hunt's kind table
    std::vector<int>& bossHuntKinds() { return _bossHuntKinds; }

    // ---- zombie creation, skills and strengthening
    std::shared_ptr<StoredZombiesDataObject> createSummonedZombie(bool guaranteed);
    std::shared_ptr<StoredZombiesDataObject> createZombie(int level, int quality);
    std::shared_ptr<StoredZombiesDataObject> createZombieFromTier(int level, int quality, int index, int tier);
    ProductInfoList getAllUnlockedProductInfos();
    ProductInfoList getUnlockedProductInfosOfTier(int tier);
    void rollZombieStats(StoredZombiesDataObject& zombie);
    void assignQualitySkills(StoredZombiesDataObject& zombie);
    static void applyZombieSkill(StoredZombiesDataObject& zombie, int skill);
    void feedZombie(const std::shared_ptr<StoredZombiesDataObject>& target, const ZombieList& foods);
    int feedExperience(const std::shared_ptr<StoredZombiesDataObject>& target, const ZombieList& foods);
    int levelsGainedWithExperience(const std::shared_ptr<StoredZombiesDataObject>& target, int experience);
    static int zombieExperienceToNextLevel(int level);
    bool removeZombieByNumber(int number);
    ZombieList getZombieCollection();
    ZombieList getZombiesByLevelDescending();
    ZombieList getZombiesByLevelAscending();
    ZombieList getZombiesByQualityDescending();
    ZombieList getZombiesByQualityAscending();
    // Plant 0..3 (power, smelting, laboratory, water).
    ZombieList getZombiesForPlant(int plant, bool ascending);
    ZombieList getZombiesForArsenal(int row, bool ascending);
    ZombieList getZombiesWithKindFirst(int kind);
    ZombieList getZombiesOfKindsByLevel(const std::vector<int>& kinds, bool ascending);
    ZombieList getZombiesOfKindsByQuality(const std::vector<int>& kinds, bool ascending);
    ZombieList getZombiesOfKindsForPlant(const std::vector<int>& kinds, int plant, bool ascending);
    ZombieList getZombiesOfKindsForArsenal(const std::vector<int>& kinds, int row, bool ascending);
    // Up to ten free zombies of at most two stars, `kind` first; `target`
    // (the zombie being strengthened), when given, is never its own food.
    ZombieList pickFoodZombies(int kind, const std::shared_ptr<StoredZombiesDataObject>& target = nullptr);
    int getUpgradeTargetKind();
    // Puts the super zombies an older save kept pending into the collection
    // (the launch, once the save is read).
    void deliverPendingSuperZombies();
    int chooseSuperZombiePiece();
    static int knockOutHealthLoss(int cause);

    // ---- zombie kind lists
    static std::vector<int> zombieKindsForTheme(int theme);
    ProductInfoList getProductInfosForTheme(int theme);
    ProductInfoList getAllProductInfos() { return getProductInfosForTheme(7); }

    // ---- machines (one file per machine)
    using MachineList = std::vector<std::shared_ptr<GameDataForMachine>>;
    void buildMachineKeyMap();
    std::string keyForMachineId(int id) const;
    int machineIdForKey(const std::string& key) const;
    bool isMachineKey(const std::string& key) const;
    std::shared_ptr<GameDataForMachine> getMachineDataForKey(const std::string& key, bool load);
    std::shared_ptr<GameDataForMachine> getMachineData(int id);
    void loadAllMachineData();
    MachineList getAllMachineData();
    // The machine whose product has the type, by the saved records; 0 when none.
    int machineIdForProductType(int productType);
    bool parseMachineData(const gx::ValueMap& dict, GameDataForMachine& record);
    gx::ValueMap dictionaryForMachineData(const GameDataForMachine& record);
    bool saveMachineData(GameDataForMachine& record);
    gx::ValueVector exportMachineData();
    void importMachineData(const gx::ValueVector& list, bool load);
    void setMachineBought(GameDataForMachine& record);
    void upgradeMachine(GameDataForMachine& record);
    void startMachineProduction(GameDataForMachine& record);
    void finishMachineProduction(GameDataForMachine& record);
    void boostMachine(GameDataForMachine& record);
    // Products per run added to the machines of an area (0 swamp .. 4 lagoon).
    int getMachineCapacityBonus(int area);
    // Game Center achievement progress (number, value), reported by the
    // online subsystem once it registers here.
    void setAchievementReporter(std::function<void(int, int)> reporter);

    // ---- kiosk ("ujfhvndjnjn")
    std::shared_ptr<GameDataForKiosk> getKioskData();
    void loadKioskData();
    void parseKioskData(const gx::ValueMap& dict);
    gx::ValueMap dictionaryForKioskData();
    bool saveKioskData();
    void collectOfflineMachineIncome();

    // ---- zombie line-ups for levels and droid searches
    using GameplayList = std::vector<std::shared_ptr<ZombieInfoForGameplay>>;
    GameplayList randomZombiesForLevel(int count, int area);
    GameplayList arrayOfRandomZombiesWithTheme(int area);
    GameplayList zombiesForDroidSearch(int area, int count);
    GameplayList randomBossForTheme(int area);
    ProductInfoList getUnlockedProductInfos(int area);
    // Minimum and spread (maximum) of a level's zombie count.
    std::pair<int, int> zombieCountRangeForTheme(int area);
    int wildAnimalCount();
    // The number of zombies the level being played holds (kept for the run).
    void setLevelZombieTotal(int total) { _levelZombieTotal = total; }
    int getLevelZombieTotal() const { return _levelZombieTotal; }
    int defaultZombieDifficulty(const ZombieInfoForGameplay& record);
    static int defaultZombieSecondValue() { return 1; }
    void countLevelStarted();
    // not called in play: a developer description of a drawn line-up, never shown
    void describeRandomZombies(int area);
    static int droidShopNumber() { return 100; }

    // ---- challenges and competition ("jgikmacbgter")
    std::shared_ptr<GameDataForCompetitionInfo> getCompetitionInfo();
    std::shared_ptr<GameDataForChallengeItem> getCurrentChallenge();
    // The running challenge (state 4), null when none runs.
    std::shared_ptr<GameDataForChallengeItem> getRunningChallenge();
    bool isChallengeRunning();
    void loadCompetitionInfo();
    void parseCompetitionInfo(const gx::ValueMap& dict);
    gx::ValueMap competitionInfoValueMap();
    bool saveCompetitionInfo();
    static std::shared_ptr<GameDataForChallengeItem> challengeItemFromValueMap(const gx::ValueMap& dict);
    static gx::ValueMap challengeItemToValueMap(const GameDataForChallengeItem& item);
    static std::shared_ptr<GameDataForChallengeItem> copyChallengeItem(const GameDataForChallengeItem& item);
    double getSecondsUntilNewChallenges();
    void startChallenge(const std::shared_ptr<GameDataForChallengeItem>& item);
    void addChallengeProgress(int amount, int type, int subType);
    bool runningChallengeMatches(int type, int subType);
    // The subtype is 0 for every kind a level spawns targets for.
    void addChallengeTargetsSpawned(int amount, int type, int subType = 0);
    void countChallengeLevelEnd();
    void claimChallengeReward(const std::shared_ptr<GameDataForChallengeItem>& item);
    void changeChallenge(const std::shared_ptr<GameDataForChallengeItem>& item);
    void markChallengeResultShown();
    void renewChallenges();
    std::shared_ptr<GameDataForChallengeItem>
    generateChallenge(const std::vector<std::shared_ptr<GameDataForChallengeItem>>& history);
    // not called in play: a developer path: the kiosk's debug button, not built in release
    void debugAddChallengeProgress();
    void setCompetitionRank(int rank, int total);
    void markCompetitionRankShown();
    void refreshChallengeFlags();
    int getWeaponChallengeEquipment();
    // Running challenge of a type (1 to 14).
    bool isChallengeTypeRunning(int type);
    bool isTripleCatchChallengeRunning() { return isChallengeTypeRunning(1); }
    bool isAnimalsChallengeRunning() { return isChallengeTypeRunning(2); }
    bool isHeadshotsChallengeRunning() { return isChallengeTypeRunning(3); }
    bool isArmorsChallengeRunning() { return isChallengeTypeRunning(4); }
    bool isWeaponChallengeRunning() { return isChallengeTypeRunning(5); }
    bool isPerfectHuntChallengeRunning() { return isChallengeTypeRunning(6); }
    bool isSmallZombiesChallengeRunning() { return isChallengeTypeRunning(7); }
    bool isBigZombiesChallengeRunning() { return isChallengeTypeRunning(8); }
    bool isStunChallengeRunning() { return isChallengeTypeRunning(9); }
    bool isNailChallengeRunning() { return isChallengeTypeRunning(10); }
    bool isCoinsChallengeRunning() { return isChallengeTypeRunning(11); }
    bool isPartsChallengeRunning() { return isChallengeTypeRunning(12); }
    bool isScareChallengeRunning() { return isChallengeTypeRunning(13); }
    bool isBrainsChallengeRunning() { return isChallengeTypeRunning(14); }
    static int worldUnlockLevel2() { return kAreaUnlockLevels[0]; }
    static int worldUnlockLevel3() { return kAreaUnlockLevels[1]; }
    // Challenge item queries.
    static int challengeSecondsLeft(GameDataForChallengeItem& item);
    static void addProgressToItem(GameDataForChallengeItem& item, int amount);
    static void setItemProgress(GameDataForChallengeItem& item, int value);
    static std::string challengeShortTitle(const GameDataForChallengeItem& item);
    static std::string challengeTitle(const GameDataForChallengeItem& item);
    static std::string challengeDescription(const GameDataForChallengeItem& item);
    static std::string challengeIconFileName(const GameDataForChallengeItem& item);
    static std::string challengeAnalyticsName(const GameDataForChallengeItem& item);
    static std::string challengeDifficultyName(const GameDataForChallengeItem& item);

    // ---- home and factory production ("ifhomeghnf")
    std::shared_ptr<GameDataForHome> getHomeData();
    void loadHomeData();
    void parseHomeData(const gx::ValueMap& dict);
    gx::ValueMap homeDataValueMap();
    bool saveHomeData();
    void parseFactory(FactoryDataObject& plant, const gx::ValueMap& dict);
    gx::ValueMap factoryValueMap(const FactoryDataObject& plant);
    int getPowerAmount();
    int getSmeltingAmount();
    int getLaboratoryAmount();
    int getWaterAmount();
    void setPowerAmount(int n);
    void setLaboratoryAmount(int n);
    void setWaterAmount(int n);
    void addPowerAmount(int n);
    void addLaboratoryAmount(int n);
    void addWaterAmount(int n);
    void addSmeltingAmount(int n);
    void addToAllHomeResources(int n);
    // Price parts: power, laboratory, water, smelting.
    void payResourcePrice(const std::array<int, 4>& price);
    void addMachinePartWithId(int part, int n);
    // Pieces above part 4 are kept by the game server, which registers here.
    // test-only: tests install a sender that records the pieces sent
    void setPieceSender(std::function<void(int part, int n)> sender);
    void startHomeTicker();
    void homeTick();
    void startFactoryCycle(int index, bool holdArsenal);
    void accumulateFactoryOutput(FactoryDataObject& plant);
    // Steps 2 to 4 of giving a plant its workers (shared by assigning and
    // recomputing): the plant's rates from the workers' sums.
    void applyFactoryWorkers(int index, const ZombieList& workers, int arsenalRowIndex);
    void finishFactoryCycle(FactoryDataObject& plant);
    void assignFactoryWorkers(int index, const ZombieList& zombies, int arsenalRow);
    void recomputeFactory(int index, bool save);
    // What the worker selection shows for these zombies, changing nothing. A
    // resource plant: output per cycle at the plant's level, cycle minutes
    // ((1 - R) x 120; 120 without zombies), B and R as percentages, S_match and
    // S_other. The arsenal: the row's cycle minutes (whole part), the minutes
    // saved, S_master (matchStat), S_other, the product bonus and R x 100.
    struct FactoryPreview {
        int output = 0;
        int cycleMinutes = 0;
        int minutesSaved = 0;
        float bonusPercent = 0;
        float reductionPercent = 0;
        float matchStat = 0;
        float otherStats = 0;
        float productBonus = 0;
    };
    FactoryPreview previewFactoryOutput(int index, const ZombieList& zombies, int arsenalRow);
    void setArsenalProduct(int index, int row);
    int collectFactoryProducts(int index);
    void endFactoryGathering(int index);
    bool hasUncollectedFactoryProducts();
    bool requestFactorySpeedUp(int index);
    int getFactorySpeedUpPrice(int index);
    void applyFactorySpeedUp(int index, bool purchased);
    bool canUpgradeFactory(int index);
    bool isNewHomeDay();
    void stampHomeDate();
    // Called with whether products wait, while a scene listens.
    void setProductsListener(std::function<void(bool)> listener);
    // What production tells the picture of a plant (0 power plant ..
    // 4 arsenal): output waiting from slot `first` on (the arsenal: a count
    // of items), the zombies now at work, a gathering begun. The homeland's
    // plant views are these.
    class PlantPicture {
    public:
        virtual void showProducedResources(int first) = 0;
        virtual void updateWorkerZombies(const ZombieList& zombies) = 0;
        virtual void cGatherOver(int unused) = 0;

    protected:
        ~PlantPicture() = default;
    };
    // The picture of a plant type, or null; the homeland registers its views
    // at start-up (PlantView::registerWithGameData). Without it production
    // draws nothing.
    static void setPlantPictureSource(std::function<PlantPicture*(int type)> source);
    // The homeland scene hears of changes to the plants here while it is
    // shown (an empty function when it is not); the argument is not used.
    void setHomeChangedCallback(std::function<void(int)> callback);
    void notifyHomeChanged(int unused);
    static int plantOutputMultiplier(int level);
    // One row of the plant level table, shared by every plant: the upgrade
    // from the row's level to the next (cash, the plant's two resources, the
    // player level it needs) and what the next level allows (workers,
    // production base).
    struct PlantLevelRow {
        int cash;
        int resourceA;
        int resourceB;
        int playerLevel;
        int maxWorkers;
        int productionBase;
    };
    // Row r (0..8): upgrading a plant of level r (row 0: a new plant), and
    // the figures of level r + 1; a row outside 0..8 is read as the nearest.
    static const PlantLevelRow& plantLevelRow(int row);
    // Workers a plant of that level (1..9) takes; another level is held to
    // 1..9 with a log line.
    static int plantMaxWorkers(int level);
    // not called in play: a design constant for purchase reports that no purchase of this edition makes
    static int powerPartValue() { return 10; }
    // not called in play: a design constant for purchase reports that no purchase of this edition makes
    static int laboratoryPartValue() { return 20; }
    // not called in play: a design constant for purchase reports that no purchase of this edition makes
    static int waterPartValue() { return 30; }

    // ---- meta-game queries and daily stamps
    ProductInfoList getUnlockedSuperZombieInfos();
    ProductInfoList getUnlockedBossInfos();
    ProductInfoList getLockedProductInfosForTheme(int theme);
    bool hasZombieOfQuality3();
    bool hasZombieOfQuality4();
    int getHighestZombieLevel();
    int plantLevelMilestone();
    int arsenalLevelMilestone();
    int randomPlantReward(int plantSelector, int count);
    // Calendar day at UTC+8.
    static int64_t dayNumber(int64_t seconds);
    bool isShopDailyDue();
    void stampShopDaily();
    bool isSearchDailyDue();
    void stampSearchDaily();
    // The droid search widgets' once-a-day use is the boss instant finish at
    // half price: available when the last one lies on an earlier day.
    bool isDailyBossDiscountAvailable();
    void markDailyBossDiscountUsed();
    int getBlackMarketCounter();
    void raiseBlackMarketCounter();
    void clearBlackMarketCounter();
    bool advanceBlackMarketRefresh();

    // ---- pending server orders ("poraefodrfdp")
    void loadPendingOrders();
    void parsePendingOrders(const gx::ValueVector& array);
    gx::ValueVector pendingOrdersArray();
    void addPendingOrder(const std::shared_ptr<ProductOrderData>& order);
    void removePendingOrder(const std::string& orderId);
    std::shared_ptr<ProductOrderData> findPendingOrderById(const std::string& orderId);
    std::shared_ptr<ProductOrderData> findPendingOrderByProductId(const std::string& productId);
    bool savePendingOrders();
    // ---- level-end awards not yet paid by the game server ("unclaimedTenAwards")
    // A jewel the end screen showed is kept under an id of its own until the
    // server has paid it, which it does once per id: a reply that never came
    // is asked for again without a second jewel. A save without the record
    // holds none.
    // A new award, saved; its id.
    std::string addUnclaimedAward();
    const std::vector<std::string>& getUnclaimedAwards();
    void removeUnclaimedAward(const std::string& id);
    void setBlackMarketOfferIndex(int index) { _blackMarketOfferIndex = index; }
    int getBlackMarketOfferIndex() const { return _blackMarketOfferIndex; }

    // ---- profile transfer
    gx::ValueMap exportProfile();
    // Checks the whole profile first; a damaged one changes nothing (false).
    bool restoreAllData(const gx::ValueMap& profile);
    void resetAllData();
    // not called in play: no screen offers a full reset; the profile transfer calls resetAllData
    void resetGame() { resetAllData(); }
    static gx::ValueMap getDeviceInfoDictionary();
    // Every required section present, every present section of its kind,
    // every real finite and within any game value's size, and the whole
    // within the profile size limits (ProfileLimits.h). Reads nothing but its
    // argument: it may run on any thread.
    enum class ProfileCheck { Restorable, Damaged, TooManyZombies, TooLarge };
    static ProfileCheck checkProfile(const gx::ValueMap& profile);
    static bool isRestorableProfile(const gx::ValueMap& profile) {
        return checkProfile(profile) == ProfileCheck::Restorable;
    }
    // The online services' Game Center progress: its profile section and
    // its restore; the main menu switch after a restore.
    void setGameCenterProgressHooks(std::function<gx::ValueMap()> progress,
                                    std::function<void(const gx::ValueMap&)> restore);
    void setProfileRestoredHandler(std::function<void()> handler);
    void restoreGameCenterProgress(const gx::ValueMap& profile);
    void profileRestored();

    // ---- machine parts and achievements
    using PartCounts = std::array<int, 4>; // kinds 0, 2, 3, 1 (power, laboratory, water, smelting)
    // Parts the affordable next upgrades need beyond those held (cached per run).
    PartCounts getNeededMachineParts();
    void preparePartDrop(int levelZombieCount);
    PartCounts getAllMachinePartsNeeded();
    PartCounts getOwnedMachinePartsUsed();
    int chooseRewardPartKind();
    void reportAchievementProgress();

    // ---- one-time flags ("gkdmmbb36ddk") and boss values ("gndjeud48bs")
    std::shared_ptr<std::set<std::string>> getDoneFlags();
    bool hasDoneFlag(const std::string& name);
    void addDoneFlag(const std::string& name);
    gx::ValueMap getDoneFlagsDictionary();
    bool saveDoneFlags();
    gx::ValueMap getBossDictionary() const;
    bool saveBosses();
    // not called in play: a table accessor the design gives no reader
    std::array<int, 15>& bossValues() { return _bosses; }

    // A random draw: rand() seeded once per run by the first draw.
    static int randomInt();
    static double randomFraction();

private:
    GameData();
    void init();
    void noteSaveFailure(bool saved, const char* record);

    std::vector<std::shared_ptr<void>> _listeners;
    std::shared_ptr<std::set<std::string>> _doneFlags;
    std::shared_ptr<GameDataForGeneralInfo> _generalInfo;
    std::shared_ptr<GameDataForMiscData> _miscData;
    EquipmentList _equipment;
    AccessoryList _accessories;
    DroidList _normalDroids;
    DroidList _bossDroids;
    bool _loadingDroids = false;
    std::shared_ptr<GameDataForZombie> _zombies;
    int _zombieCounter = 0;
    std::vector<int> _bossHuntKinds;
    int _levelZombieTotal = 0;
    std::map<int, std::string> _machineKeys;
    MachineList _machines;
    std::shared_ptr<GameDataForKiosk> _kiosk;
    std::function<void(int, int)> _achievementReporter;
    std::shared_ptr<GameDataForCompetitionInfo> _competition;
    int _challengeHistoryLimit = 5;
    std::array<bool, 15> _challengeFlags{};
    int _weaponChallengeEquipment = -3;
    std::shared_ptr<GameDataForHome> _home;
    int _pendingSpeedUp = -1;
    std::function<void(int)> _homeChanged;
    bool _homeTickerStarted = false;
    std::function<void(bool)> _productsListener;
    std::function<void(int, int)> _pieceSender;
    std::vector<std::shared_ptr<ProductOrderData>> _pendingOrders;
    bool _pendingOrdersLoaded = false;
    std::vector<std::string> _unclaimedAwards;
    bool _unclaimedAwardsLoaded = false;
    void loadUnclaimedAwards();
    bool saveUnclaimedAwards();
    int _blackMarketOfferIndex = 0;
    std::function<gx::ValueMap()> _gameCenterProgress;
    std::function<void(const gx::ValueMap&)> _gameCenterRestore;
    std::function<void()> _profileRestored;
    std::shared_ptr<PartCounts> _neededParts;
    std::shared_ptr<PartCounts> _allPartsNeeded;
    std::shared_ptr<PartCounts> _ownedPartsUsed;
    struct AccessoryBonuses {
        float levelDrop = 0.0f;
        int machine = 0;
        int machineGroup[4] = {};
        int zombie = 0;
        float droidSearch = 0.0f;
        float countdown = 0.0f;
        float zombieQuality = 0.0f;
    } _accessoryBonuses;
    double _lastTickTime = 0.0;
    float _minuteAccumulator = 0.0f;
    float _secondAccumulator = 0.0f;
    int _hourCounter = 0;
    bool _inBackground = false;
    bool _storeAvailable = false;
    std::function<void()> _hourlyHook;
    std::function<void()> _secondHook;
    std::array<int, 15> _bosses{};
};
