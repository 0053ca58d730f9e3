/*
 * Carries the popups' purchase calls to the game server and folds each reply into the code and
 * text that their answer takes. A null order goes out as an empty order id, while the balance is
 * read straight from the account data with no request.
 */
#include "game/ui/popups/ServerPlutoniumPurchases.h"

#include "game/data/save/GameDataRecords.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"

namespace {

// The popup reads an error code (0 success) and the text to show.
NetCallback forward(PlutoniumPurchases::Answer answer) {
    // The answer is moved into the closure, so it outlives this call. A failed reply whose code is
    // 0 is passed on as -1, because a 0 would read as success: code 24 stays 24, code 0 becomes
    // -1.
    return [answer = std::move(answer)](const ErrorNetMsg& result) {
        if (!answer) return;
        if (result.type == 0)
            answer(0, "");
        else
            answer(result.code != 0 ? result.code : -1, result.message);
    };
}

std::string orderIdOf(const std::shared_ptr<ProductOrderData>& order) {
    return order ? order->orderId : std::string();
}

} // namespace

int ServerPlutoniumPurchases::getJewelCount() const {
    return GameDataNew::getInstance()->getJewelCount();
}

void ServerPlutoniumPurchases::requestJewelConsume(int amount, const std::shared_ptr<ProductOrderData>& order,
                                                   Answer answer) {
    NetDataMgr::getInstance()->requestJewelConsume(amount, orderIdOf(order), forward(std::move(answer)));
}

void ServerPlutoniumPurchases::requestOrderQuery(const std::shared_ptr<ProductOrderData>& order, Answer answer) {
    NetDataMgr::getInstance()->requestOrderQuery(orderIdOf(order), forward(std::move(answer)));
}

void ServerPlutoniumPurchases::requestProductBuy(const std::string& productId,
                                                 const std::shared_ptr<ProductOrderData>& order, Answer answer) {
    NetDataMgr::getInstance()->requestProductBuy(productId, orderIdOf(order), forward(std::move(answer)));
}
