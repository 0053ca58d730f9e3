#include "game/kiosk/ItemPurchaseReport.h"

#include "engine/base/StringUtils.h"
#include "game/app/AnalyticsRecorder.h"

void reportItemPurchase(const std::string& item, int count, double price) {
    if (item.empty()) return;
    AnalyticsRecorder::getInstance().record(
        "itemPurchase",
        {{"item", item}, {"count", std::to_string(count)}, {"price", gx::StringUtils::format("%g", price)}});
}
