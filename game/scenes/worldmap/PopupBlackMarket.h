#pragma once

// The black market: six offers on cards, each bought once, for coins or for
// premium currency. The offers are drawn from the "blackMarke.csv" candidates
// (card 0 and 1 a plant resource, card 2 an equipment supply, cards 3 to 5 a
// weighted draw of accessories, zombie parts, coins and more) and drawn anew
// at 06:00 and 18:00 local time, or at once on a paid refresh whose price
// rises with each paid refresh since the last timed one. Coin offers are paid
// and granted on the spot; premium offers are server orders (type 13), granted
// when the server confirms them, or later through deliverOrder.

#include "game/ui/widgets/PopupController.h"

#include <memory>
#include <string>
#include <vector>

namespace gx {
class Sprite;
}
class TutorialLayer;
struct BlackMarkeData;
struct GameDataForMiscData;

class PopupBlackMarket : public PopupController {
public:
    static constexpr int kPopupType = 23;
    static constexpr int kRefreshButtonId = -1;
    static constexpr int kOrderType = 13;
    static constexpr int kCardCount = 6;
    static constexpr int kRefreshPriceTag = 1000;

    // Null when the popup cannot be set up.
    static std::shared_ptr<PopupBlackMarket> create(const std::shared_ptr<TutorialLayer>& tutorialLayer);
    ~PopupBlackMarket() override;
    bool init() override;
    void update(float dt) override;
    // The black market's buttons are plain buttons: -1 refreshes, 0 to 5 buy
    // a card. The one-argument form does nothing.
    void buttonClicked(int buttonId) override {}
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;
    // A new order of type 13 whose offer index is the button id.
    std::shared_ptr<ProductOrderData> getPriceForButton(int buttonId) const;
    // Shows a popup over this one; this one takes no touches until the
    // child's "ANIMATED_OUT".
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& child);

    // Grants the offer of a server-paid order (type 13) that the popup did not
    // complete. An index outside the offers, or an offer already bought,
    // grants nothing (logged).
    static void deliverOrder(const std::shared_ptr<ProductOrderData>& order);
    // The offer a paid order bought, from the catalogue by its product and
    // price; null when none sells it.
    static std::shared_ptr<BlackMarkeData> offerPaidBy(const std::shared_ptr<ProductOrderData>& order);
    // Price of the next paid refresh after `count` paid refreshes: 2, 5, 10,
    // 15, then 20 (a count below 0 prices as 0).
    static int refreshPriceForCount(int count);
    // The product a zombie-part offer is sold under for jewels: part 1..4 at
    // tier 0..2; "" outside those.
    static std::string partOfferProductId(int part, int tier);

    // The draw: six new offers into the account data's list, saved.
    void generateOffers();
    std::shared_ptr<BlackMarkeData> createOffer(int card);
    // One weighted draw among the eligible candidates of cards 3 to 5, from
    // the coin list or the premium list (filled by createOffer); null when the
    // list is empty.
    std::shared_ptr<BlackMarkeData> drawWeightedOffer(bool fromCoinList);
    void buildOfferCards();
    void addStars(int count, gx::Sprite* picture);
    void markOfferSold(int card);
    void postCashAmountUpdated();

    // What the cards show, for the checks of the screen.
    gx::Node* getOfferContainer() const { return _offerContainer.get(); }
    ButtonGraphics* getRefreshButton() const { return _refreshButton.get(); }
    TextContainer* getCountdownLabel() const { return _countdownLabel.get(); }
    int getRefreshPrice() const { return _refreshPrice; }
    int getHoursLeft() const { return _hoursLeft; }
    int getMinutesLeft() const { return _minutesLeft; }
    int getSecondsLeft() const { return _secondsLeft; }
    const std::shared_ptr<PopupController>& getChildPopup() const { return _childPopup; }

protected:
    explicit PopupBlackMarket(std::shared_ptr<TutorialLayer> tutorialLayer);

private:
    bool isEligible(const std::shared_ptr<BlackMarkeData>& row, bool accessoryRule) const;
    // A draw for cards 3 to 5 whose accessory is not on an earlier card.
    std::shared_ptr<BlackMarkeData> drawForLowerCard(bool fromCoinList);
    // Draws six new offers and builds their cards when the timed refresh is
    // due or fewer than six offers are on sale; whether it drew.
    bool redrawIfDue();
    void buyOffer(int card);
    void refreshPaid();
    void premiumOfferPaid(int card);
    void partOfferPaid(int card);
    void followUp(const std::shared_ptr<BlackMarkeData>& offer);
    std::shared_ptr<TextContainer> makeLabel(const std::string& text) const;

    std::shared_ptr<TutorialLayer> _tutorialLayer;
    std::shared_ptr<gx::Node> _offerContainer;
    std::shared_ptr<GameDataForMiscData> _miscData;
    int _playerLevel = 0;
    int _hoursLeft = 0;
    int _minutesLeft = 0;
    int _secondsLeft = 0;
    int _refreshCount = 0;
    int _refreshPrice = 0;
    int _coinWeightTotal = 0;
    int _premiumWeightTotal = 0;
    std::shared_ptr<ButtonGraphics> _refreshButton;
    std::shared_ptr<TextContainer> _countdownLabel;
    std::vector<std::shared_ptr<BlackMarkeData>> _premiumCandidates;
    std::vector<std::shared_ptr<BlackMarkeData>> _coinCandidates;
    std::vector<std::shared_ptr<ButtonData>> _cardButtons;
    std::shared_ptr<PopupController> _childPopup;
};
