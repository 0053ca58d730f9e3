#include "platform/bridges/StoreBridge.h"

#include "engine/base/Log.h"
#include "game/data/GameData.h"
#include "game/shop/IAPInfo.h"

bool storeCanMakePayments() {
    return false;
}

void initStoreBridge() {
    const bool allowed = storeCanMakePayments();
    GameData::setPaymentsAllowed(allowed);
    if (!allowed) gx::log("Store: payments are not possible on this platform");
    IAPInfo::setStoreProductQuery([](const std::vector<std::string>& productIds, const IAPInfo::StoreQueryDone& done) {
        gx::log("Store: no product information on this platform (%zu products asked for)", productIds.size());
        if (done) done(false, StoreProductAnswer());
    });
}
