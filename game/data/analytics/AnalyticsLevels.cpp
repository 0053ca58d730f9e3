/*
 * Sends one event for each stage of a level's play: the three log functions differ only in the
 * word and value they pass to sendLevelEvent, which adds the player level and the area to the
 * name.
 */
#include "game/data/analytics/AnalyticsLevels.h"

#include "engine/base/StringUtils.h"
#include "game/core/shell/Analytics.h"
#include "game/data/save/GameData.h"

namespace {

void sendLevelEvent(const char* what, int theme, double value) {
    AnalyticsEvent event;
    event.name =
        gx::StringUtils::format("%s:%s%02d:%s:%s", "Gameplay", "ValueAtLevel",
                                GameData::getInstance()->getPlayerLevel(), what, analyticsAreaName(theme).c_str());
    event.value = value;
    sendAnalyticsEvent(event);
}

} // namespace

std::string analyticsAreaName(int theme) {
    static const char* const kNames[] = {"Swamp", "Beach", "Snow", "City", "Lagoon"};
    // The range check keeps the index inside the five names: theme 3 gives "City", while -1 and 5
    // give "Swamp".
    return (theme >= 0 && theme < 5) ? kNames[theme] : kNames[0];
}

void logLevelStarted(int theme) {
    sendLevelEvent("StartedLevel", theme, 0.0);
}

void logLevelCompleted(int theme, float progress) {
    sendLevelEvent("CompletedLevel", theme, progress);
}

void logLevelLeft(int theme, float progress) {
    sendLevelEvent("LeftLevel", theme, progress);
}
