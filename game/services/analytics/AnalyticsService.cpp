/*
 * Records the service start and custom events as named entries with text fields in the analytics
 * recorder, and sends item purchases on to the bridge.
 */
#include "game/services/analytics/AnalyticsService.h"

#include "game/services/analytics/AnalyticsBridge.h"
#include "game/core/shell/AnalyticsRecorder.h"

void analyticsServiceStart(const std::string& appKey, const std::string& channel) {
    // Recorded before the key is checked, so an empty key still leaves this entry but no "start".
    AnalyticsRecorder::getInstance().record("setServiceType", {{"type", "1"}});
    if (appKey.empty()) return;
    AnalyticsRecorder::getInstance().record("start", {{"appKey", appKey}, {"channel", channel}});
}

void analyticsServiceEvent(const std::string& name) {
    if (name.empty()) return;
    AnalyticsRecorder::getInstance().record("event", {{"name", name}});
}

void analyticsServiceEvent(const std::string& name, const std::map<std::string, std::string>& data) {
    if (name.empty()) return;
    // The name comes first and the data follows in the map's sorted key order; an empty map gives
    // the same entry as the overload without data.
    std::vector<std::pair<std::string, std::string>> fields{{"name", name}};
    for (const auto& [key, value] : data) fields.emplace_back(key, value);
    AnalyticsRecorder::getInstance().record("event", std::move(fields));
}

void reportAnalyticsItemPurchase(const std::string& item, int count, double price) {
    const std::string copy = item;
    analyticsItemPurchase(copy, count, price);
}
