#pragma once

// The analytics event builders. Each forms its event and hands it to the
// registered sink (the analytics service; none until the shell installs one).
// While the debug switch that disables analytics is on, nothing is sent.

#include <functional>
#include <map>
#include <string>

struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> fields;
    double value = 0.0;
};

using AnalyticsSink = std::function<void(const AnalyticsEvent&)>;
void setAnalyticsSink(AnalyticsSink sink);

void sendAnalyticsEvent(const AnalyticsEvent& event);

// "CustomEvent" with the single field "eventID".
void trackCustomEvent(const std::string& text);
// "GameplayTime:Minutes%d" and "GameplayTime:Hours%d".
void trackPlayMinutesMilestone(int minutes);
void trackPlayHoursMilestone(int hours);
// Reports the player level to the analytics account when above 0.
void setAnalyticsAccountLevel(int level);
// "Gameplay"/"RankUp" and "Gameplay"/"Zombies" with an amount.
void trackRankUp(int amount);
void trackGameplayZombies(int amount);
// One level-up counter: "LevelUp:ValueAtLevel%02d:<counter>" with its value.
void trackLevelUpValue(int level, const std::string& counter, double value);

// The analytics service's device identifier (the device id until the service
// provides its own).
std::string getAnalyticsDeviceId();
// not called in play: the analytics service of this edition never hands out a device id of its own
void setAnalyticsDeviceId(const std::string& id);

// Stock purchases: "AmmoStock" with the item id and price, reported by the
// tracker (see setPurchaseReports); the stock filled to the limit and a single
// stock grant ("BuyItem:Plutonium:<id>AmmoStocked...").
void trackAmmoStockPurchase(int price, const std::string& itemId);
void trackAmmoStocked(const std::string& itemId);
void trackAmmoStockedSingle(const std::string& itemId);
// "BuyItem:<Coins|Plutonium>:<id>Buy".
void trackAccessoryBought(const std::string& accessoryId, bool premium);
// A droid search finished by a rewarded video: "BuyItem:Plutonium:WatchVideo
// <Swamp|Beach|Snow|City|Lagoon>" (areas 0 to 3; any other: Lagoon) with the
// price the video saved as its value.
void trackVideoSearchFinish(int area, int price);
// Droid purchases.
void trackDronePurchase(int price, int droidNumber, bool boss);
void trackDroidBought(int droidNumber);

// The two purchases above that the save records itself go on to the analytics
// tracker, which sits above the save and registers them at start-up
// (connectPurchaseReports); until then they are not reported.
using AmmoStockPurchaseReport = std::function<void(int price, const std::string& itemId)>;
using DroidBoughtReport = std::function<void(int droidNumber)>;
void setPurchaseReports(AmmoStockPurchaseReport ammoStock, DroidBoughtReport droidBought);
