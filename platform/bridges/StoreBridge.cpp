/*
 * Connects the game to a store that refuses everything: payments are reported as not allowed, a
 * product query fails and a purchase fails. Both refusals go through the scheduler, so the asking
 * code finishes before it hears the answer.
 */
#include "platform/bridges/StoreBridge.h"

#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/services/online/IAPHelper.h"
#include "game/services/store/IAPInfo.h"

namespace {

// A store answers on a later frame, never inside the call that asked.
void answerLater(std::function<void()> answer) {
    gx::Director::getInstance()->getScheduler()->performFunctionInEngineThread(answer);
}

} // namespace

bool storeCanMakePayments() {
    return false;
}

void initStoreBridge() {
    const bool allowed = storeCanMakePayments();
    GameData::setPaymentsAllowed(allowed);
    if (!allowed) gx::logAt(gx::LogLevel::Debug, "Store: payments are not possible on this platform");
    IAPInfo::setStoreProductQuery([](const std::vector<std::string>& productIds, const IAPInfo::StoreQueryDone& done) {
        gx::logAt(gx::LogLevel::Debug, "Store: no product information on this platform (%zu products asked for)",
                  productIds.size());
        // The callback is copied into the answer, because the reference may no longer be valid
        // when the answer runs. An empty callback gets no answer.
        if (done) answerLater([done] { done(false, StoreProductAnswer()); });
    });
    IAPHelper::services().startPurchase = [](const std::string& productId) {
        gx::logAt(gx::LogLevel::Debug, "Store: purchase of %s is not possible on this platform", productId.c_str());
        // The text is looked up when the answer runs, not when the purchase is asked for.
        answerLater([] {
            IAPHelper::getInstance()->onPurchaseFailed(
                5, TextManager::getInstance()->getText("TEXT_IAP_PURCHASE_NOT_POSSIBLE_HERE"));
        });
    };
}
