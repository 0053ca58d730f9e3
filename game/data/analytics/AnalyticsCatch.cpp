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

void trackCatchWith(int equipment, int zombieCount, int theme) {
    const auto item = ItemsInfo::itemsInfoWithId(equipment);
    const std::string equipmentName = item ? item->idString : std::string();
    AnalyticsEvent event;
    event.name = gx::StringUtils::format("%s:%s%02d:CatchWith%s:%s", "Gameplay", "ValueAtLevel",
                                         GameData::getInstance()->getPlayerLevel(), equipmentName.c_str(),
                                         areaNameForAnalytics(theme));
    event.value = zombieCount;
    sendAnalyticsEvent(event);
}
