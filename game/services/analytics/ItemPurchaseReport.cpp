/*
 * Records one item purchase in the analytics recorder as text fields, after turning away a null or
 * empty item.
 */
#include "game/services/analytics/ItemPurchaseReport.h"

#include "engine/base/StringUtils.h"
#include "game/core/shell/AnalyticsRecorder.h"

#include <string>

void reportItemPurchase(const char* item, int count, double price) {
    if (!item || !*item) return;
    // %g keeps up to six significant digits and drops trailing zeros, so a price of 5.0 is
    // recorded as "5".
    AnalyticsRecorder::getInstance().record("itemPurchase", {{"item", std::string(item)},
                                                             {"count", std::to_string(count)},
                                                             {"price", gx::StringUtils::format("%g", price)}});
}
