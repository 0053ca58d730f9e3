/*
 * Builds the two events sent when zombies are caught and passes them to sendAnalyticsEvent. Both
 * names join the equipment's catalogue id string and the area's name with colons; the player level
 * enters only the name built by trackCatchWith.
 */
#include "game/data/analytics/AnalyticsCatch.h"

#include "engine/base/StringUtils.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Analytics.h"
#include "game/data/save/GameData.h"

namespace {

const char* areaNameForAnalytics(int theme) {
    switch (theme) {
    case 1:
        return "Beach";
    case 2:
        return "Snow";
    case 3:
        return "City";
    case 4:
        return "Lagoon";
    default:
        return "Swamp";
    }
}

} // namespace

namespace {

std::string equipmentNameForAnalytics(int equipment) {
    // An id without a catalogue entry gives an empty string, so the event name then has
    // "CatchWith:" directly followed by the area.
    const auto item = ItemsInfo::itemsInfoWithId(equipment);
    return item ? item->idString : std::string();
}

} // namespace

void trackCatchWith(int equipment, int zombieCount, int theme) {
    const std::string equipmentName = equipmentNameForAnalytics(equipment);
    AnalyticsEvent event;
    // %02d pads the level to two digits: at level 7 in theme 2 the name begins
    // "Gameplay:ValueAtLevel07:CatchWith" and ends ":Snow".
    event.name = gx::StringUtils::format("%s:%s%02d:CatchWith%s:%s", "Gameplay", "ValueAtLevel",
                                         GameData::getInstance()->getPlayerLevel(), equipmentName.c_str(),
                                         areaNameForAnalytics(theme));
    event.value = zombieCount;
    sendAnalyticsEvent(event);
}

void logPlutoniumZombieCaught(int equipment, int theme) {
    AnalyticsEvent event;
    event.name = gx::StringUtils::format("%s:%s:CatchWith%s:%s", "Gameplay", "PlutoniumZombie",
                                         equipmentNameForAnalytics(equipment).c_str(), areaNameForAnalytics(theme));
    event.value = 1;
    sendAnalyticsEvent(event);
}
