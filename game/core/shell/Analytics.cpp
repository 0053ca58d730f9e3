/*
 * Turns game happenings into named events and passes them to a callback that can be swapped at run
 * time. The builders go through send, which fills an AnalyticsEvent, and then sendAnalyticsEvent,
 * which checks the debug switch and the sink. The two purchase reports take another path: they
 * call their own callbacks directly, so neither the sink nor the switch here affects them. The
 * sink, the callbacks and the device id are process-wide function-local statics.
 */
#include "game/core/shell/Analytics.h"

#include "engine/base/StringUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/DebugVariables.h"

namespace {

// Built on the first call, so a sink can be registered during another file's static
// initialisation, whatever the order.
AnalyticsSink& sink() {
    static AnalyticsSink s;
    return s;
}

void send(const std::string& name, double value = 0.0, std::map<std::string, std::string> fields = {}) {
    AnalyticsEvent event;
    event.name = name;
    event.value = value;
    event.fields = std::move(fields);
    sendAnalyticsEvent(event);
}

struct PurchaseReports {
    AmmoStockPurchaseReport ammoStock;
    DroidBoughtReport droidBought;
};

PurchaseReports& purchaseReports() {
    static PurchaseReports reports;
    return reports;
}

} // namespace

// Both callbacks are replaced together; an empty function turns its report into a no-op.
void setPurchaseReports(AmmoStockPurchaseReport ammoStock, DroidBoughtReport droidBought) {
    purchaseReports() = {std::move(ammoStock), std::move(droidBought)};
}

void trackAmmoStockPurchase(int price, const std::string& itemId) {
    if (purchaseReports().ammoStock) purchaseReports().ammoStock(price, itemId);
}

void trackDroidBought(int droidNumber) {
    if (purchaseReports().droidBought) purchaseReports().droidBought(droidNumber);
}

void setAnalyticsSink(AnalyticsSink s) {
    sink() = std::move(s);
}

void sendAnalyticsEvent(const AnalyticsEvent& event) {
    // Read for each event, so a change of the switch counts from the next event on.
    if (DebugVariables::getInstance()->analyticsEventsDisabled) return;
    if (sink()) sink()(event);
}

void trackCustomEvent(const std::string& text) {
    send("CustomEvent", 0.0, {{"eventID", text}});
}

void trackPlayMinutesMilestone(int minutes) {
    send(gx::StringUtils::format("%s:Minutes%d", "GameplayTime", minutes));
}

void trackPlayHoursMilestone(int hours) {
    send(gx::StringUtils::format("%s:Hours%d", "GameplayTime", hours));
}

void setAnalyticsAccountLevel(int level) {
    if (level > 0) send("AccountLevel", level);
}

void trackRankUp(int amount) {
    send("Gameplay:RankUp", amount);
}

void trackGameplayZombies(int amount) {
    send("Gameplay:Zombies", amount);
}

// Level 7 with counter "Hunts" gives "LevelUp:ValueAtLevel07:Hunts"; the zero padding keeps levels
// below 100 at two digits.
void trackLevelUpValue(int level, const std::string& counter, double value) {
    send(gx::StringUtils::format("%s:%s%02d:%s", "LevelUp", "ValueAtLevel", level, counter.c_str()), value);
}

namespace {
std::string& analyticsDeviceId() {
    static std::string id;
    return id;
}
} // namespace

// An empty stored id counts as not set, so storing an empty text brings the device id back.
std::string getAnalyticsDeviceId() {
    return analyticsDeviceId().empty() ? getDeviceUniqueId() : analyticsDeviceId();
}

void setAnalyticsDeviceId(const std::string& id) {
    analyticsDeviceId() = id;
}

void trackVideoSearchFinish(int area, int price) {
    static const char* const kWords[] = {"WatchVideoSwamp", "WatchVideoBeach", "WatchVideoSnow", "WatchVideoCity",
                                         "WatchVideoLagoon"};
    // The range is tested before the table is indexed: area 2 gives "WatchVideoSnow", while -1 and
    // 7 both take the last entry.
    const char* word = area >= 0 && area <= 3 ? kWords[area] : kWords[4];
    send(gx::StringUtils::format("%s:%s:%s", "BuyItem", "Plutonium", word), price);
}

void trackAmmoStocked(const std::string& itemId) {
    send(gx::StringUtils::format("%s:%s:%sAmmoStocked", "BuyItem", "Plutonium", itemId.c_str()));
}

void trackAmmoStockedSingle(const std::string& itemId) {
    send(gx::StringUtils::format("%s:%s:%sAmmoStockedSingle", "BuyItem", "Plutonium", itemId.c_str()));
}

void trackAccessoryBought(const std::string& accessoryId, bool premium) {
    send(gx::StringUtils::format("%s:%s:%sBuy", "BuyItem", premium ? "Plutonium" : "Coins", accessoryId.c_str()));
}

// Both formats take exactly one number, which is why the choice can sit in the format argument.
void trackDronePurchase(int price, int droidNumber, bool boss) {
    send(gx::StringUtils::format(boss ? "ItemPurchase:BossDrone:BossDrone%d" : "ItemPurchase:Drone:Drone%d",
                                 droidNumber),
         price);
}
