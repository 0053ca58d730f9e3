/*
 * Turns C-style start and event calls into analytics recorder entries, a call name with text
 * fields, and drops those whose id or name is null or empty.
 */
#include "game/services/analytics/AnalyticsLibraryBridge.h"

#include "game/core/shell/Analytics.h"
#include "game/core/shell/AnalyticsRecorder.h"

void analyticsBridgeStart(const char* appId, const char* channel) {
    if (!appId || !*appId) return;
    auto& recorder = AnalyticsRecorder::getInstance();
    // Recorded before the session starts, and only once the id has passed the check above.
    recorder.record("setSdkType", {{"type", "1"}});
    std::vector<std::pair<std::string, std::string>> fields{{"appId", appId}};
    // A null channel leaves the field out, while an empty one is still recorded.
    if (channel) fields.emplace_back("channel", channel);
    recorder.record("startSession", std::move(fields));
}

void analyticsBridgeEvent(const char* name, const std::map<std::string, std::string>* data) {
    if (!name || !*name) return;
    std::vector<std::pair<std::string, std::string>> fields{{"name", name}};
    if (!data) {
        AnalyticsRecorder::getInstance().record("event", std::move(fields));
        return;
    }
    // An event with a dictionary, even an empty one.
    for (const auto& [key, value] : *data) fields.emplace_back(key, value);
    // The data follows the name in sorted key order, as std::map iterates; a key called "name" is
    // added beside the first field, not merged with it.
    AnalyticsRecorder::getInstance().record("eventWithData", std::move(fields));
}

std::string analyticsBridgeDeviceId() {
    return getAnalyticsDeviceId();
}
