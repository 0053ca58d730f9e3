/*
 * Passes the game's reports on to the analytics bridge, adding the app id and account at the start
 * and the time of a charge.
 */
#include "game/services/analytics/AnalyticsEntryPoints.h"

#include "game/services/analytics/AnalyticsBridge.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"

const char* const kAnalyticsAppId = "7C2E94A1B05D4F36A8E1C7B92D046F5E";

void startAnalytics() {
    // The device id in the save's misc record becomes the account id, from which the bridge later
    // builds its order ids.
    analyticsStart(kAnalyticsAppId, "IOS", GameData::getInstance()->getMiscData()->analyticsDeviceId);
}

void trackChargeRequest(const std::string& order, const std::string& purchaseId, int amount, int, double price) {
    (void)order;
    const std::string id = purchaseId;
    // The clock is read here because the bridge makes its own order id from the account id and
    // this time, so `order` is not needed.
    analyticsChargeRequest(id, amount, price, getCurrentTime());
}

void trackChargeSuccess() {
    analyticsChargeSuccess();
}

void trackItemPurchase(const std::string& item, unsigned count, double price) {
    const std::string copy = item;
    analyticsItemPurchase(copy, static_cast<int>(count), price);
}

void trackMissionBegin(const std::string& mission) {
    const std::string copy = mission;
    analyticsMissionBegin(copy);
}

void trackMissionCompleted(const std::string&) {
    // The bridge remembers the mission from trackMissionBegin, so the name given here is not used.
    analyticsMissionCompleted();
}

void trackMissionFailed(const std::string&, const std::string& cause) {
    const std::string copy = cause;
    analyticsMissionFailed(copy);
}

void trackBossChallengeComplete(const std::string&, int time) {
    analyticsBossChallengeComplete(time);
}
