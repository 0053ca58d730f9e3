// The save reports stock and droid purchases to the analytics tracker of this
// layer through what the program's start-up connects; the tests of this layer
// and above get it connected the same way.

#include "game/services/analytics/AnalyticsTracker.h"

namespace {

const bool purchaseReportsConnected = (connectPurchaseReports(), true);

} // namespace
