#pragma once

// The popup that opens when the player cannot pay a price, and the same class
// for the meta-game's store offers. Kind 0 (coins short) exchanges plutonium
// for the missing coins through the game server, kind 1 (plutonium short)
// sends the player to the plutonium shop, the home-resource kinds send the
// player to the homeland; the offer kinds (3, 5..8, 10000) start a store
// purchase and close when the store reports success. The opening scene acts
// on its events ("OPEN_SHOP_TO_BUY_RESOURCES", "ANIMATED_OUT_and_go_to_fac",
// "ANIMATED_OUT_AND_FirstBuy", each with "_" and the popup type).

#include "game/ui/widgets/PopupController.h"

#include <memory>
#include <string>

class BuyButton;
class ButtonGraphics;
struct ProductOrderData;

class PopupNotEnoughResources : public PopupController {
public:
    static constexpr int kActionButtonId = 1;
    static constexpr int kGiftKind = 10000;

    // Null when the popup cannot be built (also kind 10000 without a gift pack
    // on sale).
    static std::shared_ptr<PopupNotEnoughResources> create(int amount, int kind, bool centred);
    // Stops what init started on the content (the pulsing button, the
    // turning glow): a popup that never entered a scene was never cleaned up.
    ~PopupNotEnoughResources() override;
    virtual bool initWithType(int amount, int kind, bool centred);
    bool init() override;
    std::shared_ptr<ProductOrderData> getPriceForButton(int buttonId);
    void buttonClicked(int buttonId) override;

    // The offer the kiosk shows when the player enters it; negative: none.
    static int pickOfferKind();
    // A pending coin-exchange order (type 18) found at start-up. The exchange
    // is one plutonium charge whose reply credits the coins; no exchange is
    // ever kept pending, so there is nothing to grant.
    static void deliverExchangeOrder(const std::shared_ptr<ProductOrderData>& order);

    int getAmount() const { return amount; }
    int getKind() const { return kind; }
    int getExchangePrice() const { return exchangePrice; }
    int getItemId() const { return itemId; }
    bool isCentred() const { return centred; }
    ButtonGraphics* getActionButton() const { return actionButton.get(); }
    BuyButton* getBuyButton() const { return buyButton.get(); }
    gx::Sprite* getGlow() const { return _glow.get(); }
    gx::Sprite* getIcon() const { return _icon.get(); }
    gx::Sprite* getPicture() const { return _picture.get(); }
    TextContainer* getLabel() const { return _label.get(); }
    // The offer's name written on a store offer's panel (null elsewhere).
    TextContainer* getOfferTitle() const { return _offerTitle.get(); }
    const std::string& getTitle() const { return _titleText; }

protected:
    PopupNotEnoughResources() = default;

private:
    bool initluckybag();
    bool initNewGift();
    bool buildOffer(const std::string& picture, bool pictureIsFrame, float w, float h, int buttonType,
                    const gx::Vec2& buttonAt);
    void lockForPurchase();
    void unlockAfterPurchase();
    void exchangeCoins();

    int amount = 0;
    int kind = -1;
    std::shared_ptr<ButtonGraphics> actionButton;
    std::shared_ptr<BuyButton> buyButton;
    int exchangePrice = 0;
    bool centred = false;
    int itemId = 0;
    std::shared_ptr<gx::Sprite> _glow;
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<gx::Sprite> _picture;
    std::shared_ptr<TextContainer> _label;
    std::shared_ptr<TextContainer> _offerTitle;
};
