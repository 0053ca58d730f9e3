/*
 * Records an item purchase as text fields; a null or empty item is dropped, and "%g" keeps six
 * significant digits of the price.
 */
#include "game/kiosk/ItemPurchaseReport.h"

#include "engine/base/StringUtils.h"
#include "game/app/AnalyticsRecorder.h"

#include <string>

void reportItemPurchase(const char* item, int count, double price) {
    if (!item || !*item) return;
    AnalyticsRecorder::getInstance().record("itemPurchase", {{"item", std::string(item)},
                                                             {"count", std::to_string(count)},
                                                             {"price", gx::StringUtils::format("%g", price)}});
}
