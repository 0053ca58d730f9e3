#pragma once

// The button that shows a price: an amount in the bitmap font next to the
// currency icon of its type, on the type's box. It can show a plain caption
// instead, a lock with the level that unlocks the item, a fully-upgraded
// notice, or a spinner while a purchase waits for the server. Popups read its
// price, currency, resource cost, sound flag and busy flag when it is
// released.

#include "game/ui/widgets/ButtonGraphics.h"

#include <memory>
#include <string>

namespace gx {
class Label;
}

// The homeland resources a purchase also costs.
struct ResourceCost {
    int power = 0;
    int laboratory = 0;
    int water = 0;
    int smelting = 0;
};

class BuyButton : public ButtonGraphics {
public:
    static std::shared_ptr<BuyButton> create(int buttonType, int price);
    // Stops the spinner's endless turn: a button that never entered a scene
    // was never cleaned up, and the running action would keep the spinner.
    ~BuyButton() override;

    virtual bool initWithButtonType(int buttonType, int price);

    // Price mode; clears busy.
    void setPrice(int amount);
    // Caption mode: the text in place of the amount.
    void setText(const std::string& text);
    // A button whose look carries its own caption (a catalogue text): the
    // amount and its icon go, and the text replaces that caption, the one
    // text the button shows.
    void setCaptionText(const std::string& text);
    // The box gives way to a dark plate with the unlock level and a padlock.
    void setLockedUntilLevel(int level);
    void showMaxUpgrade();
    // The amount stays; icon and box give way to the spinner.
    void showLoader();
    void hideLoader();
    void setResourceCost(const std::shared_ptr<ResourceCost>& cost) { resourceCost = cost; }

    void setDisabledLook() override;
    void setEnabledLook() override;

    std::shared_ptr<gx::Label> captionLabel;
    std::shared_ptr<gx::Label> centreLabel;
    std::shared_ptr<gx::Label> priceLabel;
    std::shared_ptr<TextContainer> maxUpgradeText;
    std::shared_ptr<gx::Label> extraLabel;
    std::shared_ptr<TextContainer> lockText;
    std::shared_ptr<gx::Sprite> spinner;
    std::shared_ptr<gx::Sprite> lockIcon;
    float priceMaxWidth = 0;
    float labelScale = 0;
    float layoutRatio = 0;
    float captionFontSize = 0;
    std::string spareText;
    std::shared_ptr<ScalableBgSprite> lockPlate;
    int currencyKind = -1;
    int price = 0;
    bool noPriceMode = false;
    bool playsPurchaseSound = false;
    bool busy = false;
    std::shared_ptr<ResourceCost> resourceCost;

protected:
    BuyButton() = default;

private:
    using ButtonGraphics::initWithButtonType;
    void refreshAmount();
};
