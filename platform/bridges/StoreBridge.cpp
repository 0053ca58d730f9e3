#include "platform/bridges/StoreBridge.h"

#include "engine/base/Log.h"
#include "game/data/GameData.h"

bool storeCanMakePayments() {
    return false;
}

void initStoreBridge() {
    const bool allowed = storeCanMakePayments();
    GameData::setPaymentsAllowed(allowed);
    if (!allowed) gx::log("Store: payments are not possible on this platform");
}
