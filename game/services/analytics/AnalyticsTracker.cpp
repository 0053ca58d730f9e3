/*
 * Takes reports from all over the game and lets only item purchases through, as calls to
 * reportAnalyticsItemPurchase. The named purchase reports supply a kind and a name and meet in
 * trackItemPurchase, which checks the switch, the start and the price; the composite reports first
 * look up what they need in the registered catalogue. The remaining reports end in dropped, whose
 * one effect is to start the tracker. All share one TrackerState, so the switch source has to be
 * set before the first report if it is to hold back the start.
 */
#include "game/services/analytics/AnalyticsTracker.h"

#include "game/core/shell/Analytics.h"
#include "game/core/shell/QMUtils.h"
#include "game/services/analytics/AnalyticsService.h"

namespace {

// `started` goes back to false only through resetAnalyticsTracker. An empty switch source or
// lookup is a valid state, which the code tests for before calling it.
struct TrackerState {
    bool started = false;
    std::function<AnalyticsSwitches()> switches;
    AnalyticsCatalogue catalogue;
};

TrackerState& tracker() {
    // Built on the first call, so it does not depend on the order in which other static objects
    // are set up.
    static TrackerState s;
    return s;
}

AnalyticsSwitches switches() {
    // The source is asked again at every check, so a switch changed during play takes effect with
    // the next report.
    return tracker().switches ? tracker().switches() : AnalyticsSwitches{};
}

bool reportingOff() {
    return switches().reportingOff;
}

bool buildersOff() {
    return switches().buildersOff;
}

// A report that carries nothing: it only starts the tracker.
void dropped() {
    if (!reportingOff() && !tracker().started) analyticsTrackerStart();
}

// The first group also returns at once while the builders are off.
void droppedBuilder() {
    // With builders off these reports cannot even start the tracker, while the second group, which
    // calls dropped directly, still can.
    if (buildersOff()) return;
    dropped();
}

} // namespace

void setAnalyticsSwitchSource(std::function<AnalyticsSwitches()> source) {
    tracker().switches = std::move(source);
}

void setAnalyticsCatalogue(AnalyticsCatalogue catalogue) {
    tracker().catalogue = std::move(catalogue);
}

void analyticsTrackerStart() {
    if (reportingOff() || tracker().started) return;
    // Set before trackGameStart, which goes through dropped: with `started` still false, dropped
    // would call this function again without end.
    tracker().started = true;
    trackGameStart();
}

bool isAnalyticsTrackerStarted() {
    return tracker().started;
}

void resetAnalyticsTracker() {
    // Only the start is forgotten; the switch source and the catalogue stay registered.
    tracker().started = false;
}

void trackItemPurchase(int price, const std::string& kind, const std::string& name) {
    if (reportingOff()) return;
    // Comes before the price check, so even a purchase at price 0 starts the tracker.
    if (!tracker().started) {
        analyticsTrackerStart();
        return;
    }
    // Drone number 2 bought for 5 is sent as "Drone Drone2" with count 1 and price 5. An empty
    // name leaves a trailing space after the kind, as in "Exchange ".
    if (price >= 1) reportAnalyticsItemPurchase(formatString("%s %s", kind.c_str(), name.c_str()), 1, price);
}

void trackSqueezerBoostPurchase(int price, const std::string& name) {
    trackItemPurchase(price, "SqueezerBoost", name);
}
void trackItemUnlockPurchase(int price, const std::string& name) {
    trackItemPurchase(price, "ItemUnlock", name);
}
void trackItemUpgradePurchase(int price, const std::string& name) {
    trackItemPurchase(price, "ItemUpgrade", name);
}
void trackAccessoryPurchase(int price, const std::string& name) {
    trackItemPurchase(price, "Accessory", name);
}
void reportAmmoStockPurchase(int price, const std::string& name) {
    trackItemPurchase(price, "AmmoStock", name);
}
void trackDroneBuy(int price, int number) {
    trackItemPurchase(price, "Drone", formatString("Drone%d", number));
}
void trackBossDroneBuy(int price, int number) {
    trackItemPurchase(price, "BossDrone", formatString("BossDrone%d", number));
}
void trackSqueezerPartsPurchase(int price, const std::string& name) {
    trackItemPurchase(price, "SqueezerParts", name);
}
void trackExchangePurchase(int price) {
    trackItemPurchase(price, "Exchange", "");
}
void trackZombieConjurePurchase(int price) {
    trackItemPurchase(price, "ZombieConjure", "");
}
void trackHomelandBoostPurchase(int price, const std::string& name) {
    trackItemPurchase(price, "HomelandBoost", name);
}
void trackResurrectionPurchase(int price) {
    trackItemPurchase(price, "Resurrection", "");
}
void trackBlackMarketRefresh(int price) {
    trackItemPurchase(price, "RefreshBlackMarket", "");
}
void trackBlackMarketPurchase(int price, const std::string& name) {
    trackItemPurchase(price, "BlackMarket", name);
}

void trackMachineBoost(int machineId, int price) {
    // Without the lookup the report stops here, before trackItemPurchase, so it does not start the
    // tracker either.
    if (buildersOff() || !tracker().catalogue.machineName) return;
    trackSqueezerBoostPurchase(price, tracker().catalogue.machineName(machineId));
}

void trackItemBuy(int equipmentId, bool paidWithPremium) {
    // Only the premium unlock price is reported, so an item paid for in another way ends here.
    if (buildersOff() || !paidWithPremium || !tracker().catalogue.item) return;
    const AnalyticsItemInfo info = tracker().catalogue.item(equipmentId);
    trackItemUnlockPurchase(info.premiumUnlockPrice, info.idText);
}

namespace {

// Shared by both upgrade reports, which differ only in the lookup they pass as stepOf. It refers
// to the catalogue's own function and is used only during this call.
void trackUpgrade(int equipmentId, int newLevel,
                  const std::function<AnalyticsUpgradeStep(int equipmentId, int step)>& stepOf) {
    if (buildersOff() || !tracker().catalogue.item || !stepOf) return;
    const AnalyticsItemInfo info = tracker().catalogue.item(equipmentId);
    if (info.kind != 2 && info.kind != 4) return;
    // The step index is one below the new level: an upgrade to level 3 takes its price from step
    // 2. A step that is not premium sends nothing.
    const AnalyticsUpgradeStep step = stepOf(equipmentId, newLevel - 1);
    if (step.premium) trackItemUpgradePurchase(step.price, info.idText);
}

} // namespace

void trackItemFirstUpgrade(int equipmentId, int newLevel) {
    trackUpgrade(equipmentId, newLevel, tracker().catalogue.firstUpgrade);
}

void trackItemSecondUpgrade(int equipmentId, int newLevel) {
    trackUpgrade(equipmentId, newLevel, tracker().catalogue.secondUpgrade);
}

void trackAccessoryBuy(int accessoryId) {
    if (buildersOff() || !tracker().catalogue.accessory) return;
    const AnalyticsAccessoryInfo info = tracker().catalogue.accessory(accessoryId);
    // An accessory that is not premium ends here and does not start the tracker.
    if (info.premium) trackAccessoryPurchase(info.price, info.idText);
}

void trackZombiesCaught(int, int, int) {
    droppedBuilder();
}
void trackPlutoniumZombieCaught(int, int) {
    droppedBuilder();
}
void trackLevelStarted(int) {
    droppedBuilder();
}
void trackLevelCompleted(int, int) {
    droppedBuilder();
}
void trackLevelLeft(int, int) {
    droppedBuilder();
}
void trackMoreGames(bool) {
    droppedBuilder();
}
void trackCredits(bool) {
    droppedBuilder();
}
void trackPlayButton(bool) {
    droppedBuilder();
}
void trackCurrencyShopOpened(bool) {
    droppedBuilder();
}
void trackGetMoreCoins(bool) {
    droppedBuilder();
}
void trackGetMorePlutonium(bool) {
    droppedBuilder();
}
void trackGameCenterOpened(bool) {
    droppedBuilder();
}
void trackMachineBuy(int) {
    droppedBuilder();
}
void trackMachineUpgrade(int, int) {
    droppedBuilder();
}
void trackFreeZombies(int) {
    droppedBuilder();
}
void trackWatchVideo(int, int) {
    droppedBuilder();
}
void trackPlutoniumZombieSpawned(int) {
    droppedBuilder();
}
void trackPlutoniumZombieEscaped(int) {
    droppedBuilder();
}
void trackAmmoStocked(int) {
    droppedBuilder();
}
void trackPlayMinutes(int) {
    droppedBuilder();
}
void trackPlayHours(int) {
    droppedBuilder();
}

void trackAmmoStockedSingle(int) {
    dropped();
}
void reportDroidBought(int) {
    dropped();
}

void connectPurchaseReports() {
    // Of the two, only the stock purchase can be delivered, through trackItemPurchase; the droid
    // report ends in dropped.
    setPurchaseReports(&reportAmmoStockPurchase, &reportDroidBought);
}
void trackLevelUpStats() {
    dropped();
}
void trackTutorialBegin(int) {
    dropped();
}
void trackTutorialTask(int, int) {
    dropped();
}
void trackTutorialEnd(int) {
    dropped();
}
void trackChallengeChanged() {
    dropped();
}
void trackChallengeStarted() {
    dropped();
}
void trackChallengeEnded(const std::shared_ptr<GameDataForChallengeItem>&, bool) {
    dropped();
}
void trackRankUp() {
    dropped();
}
void trackZombiesCaughtTotal() {
    dropped();
}
void trackCurrencyPackBought(int) {
    dropped();
}
// When analyticsTrackerStart calls this, `started` is already true and nothing more happens;
// called first from elsewhere, it starts the tracker.
void trackGameStart() {
    dropped();
}
