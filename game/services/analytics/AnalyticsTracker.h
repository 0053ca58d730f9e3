#pragma once

// The tracker: report operations called from all over the game. Only item
// purchases are delivered (to the analytics bridge); every other report is
// taken and dropped after it has started the tracker. The first tracker call
// of a run starts it, and a purchase that arrives before that is dropped.

#include <functional>
#include <memory>
#include <string>

struct GameDataForChallengeItem;

// The two debug switches the tracker reads: reporting off (nothing reported,
// the tracker never starts) and builders off (composite reports and the first
// group of dropped reports return at once). The debug variables plug in here
// at start-up; without a source both are off.
struct AnalyticsSwitches {
    bool reportingOff = false;
    bool buildersOff = false;
};
void setAnalyticsSwitchSource(std::function<AnalyticsSwitches()> source);

// What the composite reports look up in the catalogues (the equipment,
// accessory and kiosk-machine catalogues register their lookups). An unset
// lookup makes its report send nothing.
struct AnalyticsItemInfo {
    int kind = 0;
    std::string idText;
    int premiumUnlockPrice = 0;
};
struct AnalyticsUpgradeStep {
    bool premium = false;
    int price = 0;
};
struct AnalyticsAccessoryInfo {
    bool premium = false;
    int price = 0;
    std::string idText;
};
struct AnalyticsCatalogue {
    std::function<std::string(int machineId)> machineName;
    std::function<AnalyticsItemInfo(int equipmentId)> item;
    std::function<AnalyticsUpgradeStep(int equipmentId, int step)> firstUpgrade;
    std::function<AnalyticsUpgradeStep(int equipmentId, int step)> secondUpgrade;
    std::function<AnalyticsAccessoryInfo(int accessoryId)> accessory;
};
void setAnalyticsCatalogue(AnalyticsCatalogue catalogue);
// The lookups over the game's own catalogues (equipment, accessories, kiosk
// machines), as start-up registers them.
AnalyticsCatalogue gameAnalyticsCatalogue();

void analyticsTrackerStart();
bool isAnalyticsTrackerStarted();
// Forgets that the tracker started (tests).
// test-only: a fresh tracker for each test
void resetAnalyticsTracker();

// Purchases ("kind name", count 1, price; nothing below a price of 1).
void trackItemPurchase(int price, const std::string& kind, const std::string& name);
void trackSqueezerBoostPurchase(int price, const std::string& name);
void trackItemUnlockPurchase(int price, const std::string& name);
void trackItemUpgradePurchase(int price, const std::string& name);
void trackAccessoryPurchase(int price, const std::string& name);
void reportAmmoStockPurchase(int price, const std::string& name);
void trackDroneBuy(int price, int number);
void trackBossDroneBuy(int price, int number);
// not called in play: no screen of the design sells squeezer parts for premium currency
void trackSqueezerPartsPurchase(int price, const std::string& name);
void trackExchangePurchase(int price);
void trackZombieConjurePurchase(int price);
// not called in play: the game data reports homeland boosts itself
void trackHomelandBoostPurchase(int price, const std::string& name);
void trackResurrectionPurchase(int price);
void trackBlackMarketRefresh(int price);
void trackBlackMarketPurchase(int price, const std::string& name);

// Composites: look the item up, then maybe send one purchase.
void trackMachineBoost(int machineId, int price);
void trackItemBuy(int equipmentId, bool paidWithPremium);
void trackItemFirstUpgrade(int equipmentId, int newLevel);
void trackItemSecondUpgrade(int equipmentId, int newLevel);
// not called in play: accessory purchases report through trackAccessoryBought
void trackAccessoryBuy(int accessoryId);

// Taken and dropped (first group: nothing at all while builders are off).
// not called in play: a report that carries nothing; the design names no caller
void trackZombiesCaught(int equipmentId, int count, int area);
// The plutonium zombie's catch reports through logPlutoniumZombieCaught;
// not called in play: a report that carries nothing
void trackPlutoniumZombieCaught(int equipmentId, int area);
// not called in play: a report that carries nothing; levels report through logLevelStarted
void trackLevelStarted(int area);
// not called in play: a report that carries nothing; levels report through logLevelCompleted
void trackLevelCompleted(int area, int value);
// not called in play: a report that carries nothing; levels report through logLevelLeft
void trackLevelLeft(int area, int value);
// not called in play: a report that carries nothing; this edition has no more-games button
void trackMoreGames(bool flag);
// not called in play: a report that carries nothing; this edition has no credits screen
void trackCredits(bool flag);
void trackPlayButton(bool flag);
void trackCurrencyShopOpened(bool fromDriveThrough);
void trackGetMoreCoins(bool flag);
void trackGetMorePlutonium(bool flag);
// not called in play: a report that carries nothing; the design names no caller
void trackGameCenterOpened(bool fromEndingScreen);
void trackMachineBuy(int machineId);
void trackMachineUpgrade(int machineId, int level);
void trackFreeZombies(int area);
// not called in play: a report that carries nothing; videos report through trackVideoSearchFinish
void trackWatchVideo(int area, int value);
void trackPlutoniumZombieSpawned(int area);
void trackPlutoniumZombieEscaped(int area);
void trackAmmoStocked(int equipmentId);
// not called in play: a report that carries nothing; play time reports through trackPlayMinutesMilestone
void trackPlayMinutes(int minutes);
// not called in play: a report that carries nothing; play time reports through trackPlayHoursMilestone
void trackPlayHours(int hours);
// Second group.
void trackAmmoStockedSingle(int equipmentId);
void reportDroidBought(int number);

// Hands the two reports above to the save's purchase notices
// (setPurchaseReports): stock bought and droids bought reach the tracker.
void connectPurchaseReports();
// not called in play: a report that carries nothing; the level-up report is trackLevelUpValue
void trackLevelUpStats();
void trackTutorialBegin(int tutorialId);
void trackTutorialTask(int tutorialId, int task);
void trackTutorialEnd(int tutorialId);
// not called in play: a report that carries nothing; the game data reports challenge changes itself
void trackChallengeChanged();
// not called in play: a report that carries nothing; the game data reports challenge changes itself
void trackChallengeStarted();
// not called in play: a report that carries nothing; the game data reports challenge changes itself
void trackChallengeEnded(const std::shared_ptr<GameDataForChallengeItem>& challenge, bool completed);
void trackRankUp();
// not called in play: a report that carries nothing; the design names no caller
void trackZombiesCaughtTotal();
void trackCurrencyPackBought(int packId);
void trackGameStart();
