#pragma once

// Plutonium purchases through the game-server client: the balance is the
// account data's jewel count, and the three requests go out under the
// order's id. The popups use it unless another service is installed.

#include "game/ui/widgets/PopupServices.h"

class ServerPlutoniumPurchases : public PlutoniumPurchases {
public:
    int getJewelCount() const override;
    void requestJewelConsume(int amount, const std::shared_ptr<ProductOrderData>& order, Answer answer) override;
    void requestOrderQuery(const std::shared_ptr<ProductOrderData>& order, Answer answer) override;
    void requestProductBuy(const std::string& productId, const std::shared_ptr<ProductOrderData>& order,
                           Answer answer) override;
};
