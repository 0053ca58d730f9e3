#include "game/services/analytics/AnalyticsBridge.h"

#include "engine/base/StringUtils.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/core/shell/QMUtils.h"
#include "game/services/analytics/ItemPurchaseReport.h"
#include "game/services/analytics/AnalyticsService.h"

namespace {

struct BridgeState {
    std::string account;
    std::string accountId;
    std::string pendingOrder;
    std::string mission;
};

BridgeState& state() {
    static BridgeState s;
    return s;
}

void record(const std::string& operation, std::vector<std::pair<std::string, std::string>> fields) {
    AnalyticsRecorder::getInstance().record(operation, std::move(fields));
}

std::string number(double v) {
    return gx::StringUtils::format("%g", v);
}

} // namespace

std::string analyticsServiceSetAccount(const std::string& accountId) {
    if (accountId.empty()) return std::string();
    record("setAccount", {{"accountId", accountId}});
    return accountId;
}

void analyticsServiceSetAccountType(const std::string& account, int type) {
    if (account.empty()) return;
    record("setAccountType", {{"account", account}, {"type", std::to_string(type)}});
}

void analyticsServiceSetLevel(const std::string& account, int level) {
    if (account.empty()) return;
    record("setLevel", {{"account", account}, {"level", std::to_string(level)}});
}

void analyticsServiceMissionBegin(const std::string& mission) {
    if (mission.empty()) return;
    record("missionBegin", {{"mission", mission}});
}

void analyticsServiceMissionCompleted(const std::string& mission) {
    if (mission.empty()) return;
    record("missionCompleted", {{"mission", mission}});
}

void analyticsServiceMissionFailed(const std::string& mission, const std::string& cause) {
    if (mission.empty()) return;
    record("missionFailed", {{"mission", mission}, {"cause", cause}});
}

void analyticsServiceChargeRequest(const std::string& orderId, const std::string& productId, double currencyAmount,
                                   const std::string& currencyType, double virtualAmount,
                                   const std::string& paymentType) {
    if (orderId.empty()) return;
    record("chargeRequest", {{"orderId", orderId},
                             {"productId", productId},
                             {"currencyAmount", number(currencyAmount)},
                             {"currencyType", currencyType},
                             {"virtualAmount", number(virtualAmount)},
                             {"paymentType", paymentType}});
}

void analyticsServiceChargeSuccess(const std::string& orderId) {
    if (orderId.empty()) return;
    record("chargeSuccess", {{"orderId", orderId}});
}

void analyticsStart(const std::string& appKey, const std::string& channel, const std::string& accountId) {
    analyticsServiceStart(appKey, channel);
    state().accountId = accountId;
    state().account = analyticsServiceSetAccount(accountId);
    if (!state().account.empty()) analyticsServiceSetAccountType(state().account, 0);
}

void analyticsChargeRequest(const std::string& productId, int virtualAmount, double currencyAmount, double now) {
    state().pendingOrder = formatString("%s%f", state().accountId.c_str(), now);
    analyticsServiceChargeRequest(state().pendingOrder, productId, currencyAmount, "CNY",
                                  static_cast<double>(virtualAmount), "AppStore");
}

void analyticsChargeSuccess() {
    if (state().pendingOrder.empty()) return;
    analyticsServiceChargeSuccess(state().pendingOrder);
    state().pendingOrder.clear();
}

void analyticsItemPurchase(const std::string& item, int count, double price) {
    if (item.empty()) return;
    reportItemPurchase(item.c_str(), count, price);
}

void analyticsSetLevel(int level) {
    if (level > 0 && !state().account.empty()) analyticsServiceSetLevel(state().account, level);
}

void analyticsMissionBegin(const std::string& mission) {
    if (mission.empty()) return;
    state().mission = mission;
    analyticsServiceMissionBegin(mission);
}

void analyticsMissionCompleted() {
    if (state().mission.empty()) return;
    analyticsServiceMissionCompleted(state().mission);
    state().mission.clear();
}

void analyticsMissionFailed(const std::string& cause) {
    if (state().mission.empty()) return;
    analyticsServiceMissionFailed(state().mission, cause);
    state().mission.clear();
}

void analyticsBossChallengeComplete(int time) {
    if (state().mission.empty()) return;
    analyticsServiceEvent("BossChallengeComplete", {{"BossId", state().mission}, {"Time", std::to_string(time)}});
}

void analyticsCustomEvent(const std::string& eventId) {
    analyticsServiceEvent("CustomEvent", {{"eventID", eventId}});
}

void resetAnalyticsBridge() {
    state() = BridgeState{};
}
