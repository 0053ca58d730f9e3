/*
 * Builds the panel shown when a price cannot be met, or a store offer in its place, and carries
 * out the press of its button. create wraps the object and runs initWithType, which settles the
 * kind and then takes one of two layouts: init for a shortage, buildOffer for a picture with a buy
 * button. The same kind later decides what buttonClicked does: a coin exchange through the server,
 * a shop request, a scene event or a store purchase. The exchange and the purchase lock touches
 * first, and their answers reach the popup through weak pointers, so a late one finds either a
 * live popup or nothing.
 */
#include "game/scenes/popups/PopupNotEnoughResources.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/IAPHelper.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/services/store/IAPInfo.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/CurrencyPictures.h"

#include <cmath>
#include <new>

namespace {

// Literal texts of the home-resource kinds.
const char* const kResourcesShortTitle = "资源不足";
const char* const kGoToFactoryText = "请前往僵尸工厂获取资源";

// Reads a saved flag. In eligibleBag and initluckybag a set flag takes that bag out of the choice;
// pickOfferKind also reads the first bag's flag as a sign of an earlier payment.
bool stored(const char* key) {
    return QMNSUD::getBool(QMNSUD::getInstance(), key);
}

// Without this initWithType does not swap in a lucky bag, and init hides the button of the
// plutonium kind.
bool purchasesAvailable() {
    return GameData::getInstance()->isStoreAvailable();
}

// The lucky bag the player's level may still buy: its picture and store item,
// or none.
struct Bag {
    const char* picture;
    // Becomes the popup's itemId, which buttonClicked hands to IAPHelper::buyIAPWithId.
    int itemId;
};
// The bands do not overlap: up to level 18, 19 to 28, and 29 to 38, each with its own flag. Level
// 20 with newluckybagRes1 unset gives the second bag (item 2); with that flag set the answer is
// null, as it is from level 39 up whatever the flags say. The pointer refers to a static table, so
// it stays valid after the call.
const Bag* eligibleBag(int level) {
    static const Bag kBags[3] = {{"luckybagTip1.png", 0}, {"luckybagTip2.png", 2}, {"luckybagTip3.png", 3}};
    if (!stored("newluckybagRes") && level < 19) return &kBags[0];
    if (!stored("newluckybagRes1") && level >= 19 && level < 29) return &kBags[1];
    if (!stored("newluckybagRes2") && level >= 29 && level < 39) return &kBags[2];
    return nullptr;
}

// What the store offers' plain panels say: the offer's name and what it
// brings, written on the panel (the pictures carry no words of their own).
struct OfferWords {
    // The popup kind the row belongs to. Kinds 3 and 10000 have no row, so buildOffer writes
    // neither title nor line on their panels.
    int kind;
    const char* titleKey;
    const char* lineKey;
};
const OfferWords* wordsForOffer(int kind) {
    static const OfferWords kWords[] = {
        {5, "TEXT_OFFER_ONE_YUAN_TITLE", "TEXT_OFFER_ONE_YUAN_LINE"},
        {6, "TEXT_EQUIPMENT_NORMAL_NAME_MONTH", "TEXT_OFFER_MONTH_CARD_LINE"},
        {7, "TEXT_EQUIPMENT_NORMAL_NAME_ONE", "TEXT_OFFER_FIRST_TOP_UP_LINE"},
        {8, "TEXT_OFFER_SPECIAL_ZOMBIE_TITLE", "TEXT_OFFER_SPECIAL_ZOMBIE_LINE"},
    };
    for (const OfferWords& words : kWords)
        if (words.kind == kind) return &words;
    return nullptr;
}

} // namespace

// The object needs its shared owner before initWithType runs, because buildOffer and exchangeCoins
// call shared_from_this. The retain and autorelease pair adds a reference that the pool gives back
// later.
std::shared_ptr<PopupNotEnoughResources> PopupNotEnoughResources::create(int amount, int kind, bool centred) {
    auto* object = new (std::nothrow) qm_node_allocator<PopupNotEnoughResources>();
    if (!object) return nullptr;
    std::shared_ptr<PopupNotEnoughResources> held = qm_node_allocator<PopupNotEnoughResources>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithType(amount, kind, centred)) return nullptr;
    return held;
}

PopupNotEnoughResources::~PopupNotEnoughResources() {
    // The popup can be dropped before its base init has run, as when no gift pack is on sale,
    // hence the test.
    if (_frame) _frame->cleanup();
}

// Settles everything the layouts read before one of them runs: the kind, the title and, for coins,
// the exchange price.
bool PopupNotEnoughResources::initWithType(int amountArg, int kindArg, bool centredArg) {
    amount = amountArg;
    kind = kindArg;
    centred = centredArg;
    if (kind == 0 || kind == 4) {
        const int level = GameData::getInstance()->getPlayerLevel();
        const float r = randomUnit();
        // A draw of up to 0.6 turns a shortage of kind 0 or 4 into a lucky bag, provided the
        // player's level still has one and the store can sell it. The member kind changes too, so
        // that buttonClicked later starts a purchase and not an exchange.
        if (r <= 0.6f && eligibleBag(level) && purchasesAvailable() && IAPInfo::getInstance()->hasProductInfo()) {
            kind = 3;
            return initluckybag();
        }
    }
    if (kind == kGiftKind) return initNewGift();
    if (kind == 3 || (kind >= 5 && kind <= 8)) return initluckybag();
    if (kind == 0) {
        const int missing = amount - GameData::getInstance()->getCash();
        _titleText = formatTextKey("TEXT_UI_MISSING_COINS", {missing});
        // One plutonium buys 100 coins, and a part of a hundred costs a whole one. With a price of
        // 1250 and 1000 coins in hand 250 are missing, 2.5 rounds up to 3, and exchangeCoins later
        // credits 300.
        exchangePrice = static_cast<int>(std::ceil(static_cast<float>(missing) / 100.0f));
    } else if (kind == 1) {
        _titleText = formatTextKey("TEXT_UI_MISSING_PLUTONIUM", {amount - GameDataNew::getInstance()->getJewelCount()});
    } else {
        _titleText = kResourcesShortTitle;
    }
    return init();
}

bool PopupNotEnoughResources::init() {
    // The type, and the offset of a centred popup, are in place before the base init builds the
    // panel.
    _popupType = 2;
    if (centred) {
        const gx::Size screen = getScreenSize();
        _offset = gx::Vec2(-screen.width / 2, -screen.height / 2);
    }
    if (!PopupController::init()) return false;
    const std::string title = _titleText;
    setTitleText(title);

    std::string iconFrame;
    if (kind == 0) {
        // Of the kinds laid out here, the coin exchange alone shows a price and gets a BuyButton.
        // For the others buyButton stays null, so its users test it first.
        buyButton = addBuyButton(33, kActionButtonId, exchangePrice);
        actionButton = buyButton;
        iconFrame = "select_button_icon_coins.png";
    } else if (kind == 1) {
        actionButton = addButton(34, kActionButtonId);
        iconFrame = CurrencyPictures::kPremiumBigIcon;
    } else {
        actionButton = addButton(164, kActionButtonId);
        iconFrame = "tutorial_character_1.png";
    }
    if (kind != 1) {
        // The label follows the button's height: a button 80 high, centred at y -30, reaches up to
        // 10, and the label goes to 26, which is 16 above it.
        const float h = actionButton ? actionButton->touchRect.size.height : 0;
        _label = TextContainer::create(kind == 0 ? TextManager::getInstance()->getText("TEXT_EXCHANGE_COIN_NOW")
                                                 : std::string(kGoToFactoryText),
                                       3, true, 1, 1, 0.4f, 186);
        if (_label) {
            _label->setPosition(gx::Vec2(110, h / 2 - 14));
            _frame->addChild(_label.get());
        }
    }
    if (actionButton) {
        startPulsingButton(actionButton);
        actionButton->setPosition(gx::Vec2(110, -30));
    }
    _glow = QMUtils::createSpriteAtPosition("big_icon_glow.png", gx::Vec2(-120, -30));
    if (_glow) {
        _glow->setOpacity(127);
        _frame->addChild(_glow.get());
    }
    _icon = QMUtils::createSpriteAtPosition(iconFrame, gx::Vec2(-120, -30));
    if (_icon) _frame->addChild(_icon.get());
    // The jewels' large diamond as wide as the other kinds' 96-point icons.
    if (_icon && kind == 1) _icon->setScale(96 / CurrencyPictures::kPremiumBigIconWidth);
    // With no store to send the player to, the plutonium panel becomes a plain notice: the button
    // is hidden and the picture takes the middle.
    if (kind == 1 && !purchasesAvailable()) {
        if (_glow) {
            _glow->setPosition(gx::Vec2(0, -30));
            _glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(6.0f, 360.0f)));
        }
        // The diamond moves to the middle with its glow, which shines round it.
        if (_icon) _icon->setPosition(gx::Vec2(0, -30));
        if (actionButton) actionButton->setVisible(false);
    } else if (kind == 4) {
        // The character is made of two sprites, body and face, which need the same place and the
        // same 0.6 scale to line up.
        if (_icon) _icon->setScale(0.6f);
        if (auto face = QMUtils::createSpriteWithScale("tutorial_character_1_face_1.png", gx::Vec2(-120, -30), 0.6f))
            _frame->addChild(face.get());
    }
    return true;
}

// Shared layout of the store offers. Here w and h place the title, the text and the close mark:
// 500 by 330 puts the title at y 95 with a width of 420.
bool PopupNotEnoughResources::buildOffer(const std::string& picture, bool pictureIsFrame, float w, float h,
                                         int buttonType, const gx::Vec2& buttonAt) {
    _popupType = 3;
    if (!PopupController::init()) return false;
    _picture = QMUtils::createSprite(picture, gx::Vec2(-20, 0), gx::Vec2(0.5f, 0.5f), !pictureIsFrame, 1.0f);
    if (_picture) _frame->addChild(_picture.get());
    if (const OfferWords* words = wordsForOffer(kind)) {
        const auto texts = TextManager::getInstance();
        _offerTitle = TextContainer::create(texts->getText(words->titleKey), 0, true, 1, 1, 0.7f, w - 80);
        if (_offerTitle) {
            _offerTitle->setPosition(gx::Vec2(-20, h / 2 - 70));
            _frame->addChild(_offerTitle.get(), 1);
        }
        _label = TextContainer::createMultiline(texts->getText(words->lineKey), 3, true, 1, 1, 0.45f, w - 100);
        if (_label) {
            _label->setPosition(gx::Vec2(-20, 0));
            _frame->addChild(_label.get(), 1);
        }
    }

    // The popup owns these listeners through _listeners, so a strong pointer in them would form a
    // cycle and keep the popup alive.
    std::weak_ptr<PopupController> weak = shared_from_this();
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_IAP_TRANSACTION_SUCCESS", [weak] {
        if (auto self = weak.lock()) self->animateOut();
    }));
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_IAP_TRANSACTION_FAIL", [weak] {
        if (auto self = std::static_pointer_cast<PopupNotEnoughResources>(weak.lock())) self->unlockAfterPurchase();
    }));

    // The offers have no plutonium price to show: the button is made with 0 and its text is then
    // emptied.
    buyButton = addBuyButton(buttonType, kActionButtonId, 0);
    actionButton = buyButton;
    if (buyButton) {
        buyButton->setText("");
        buyButton->setPosition(buttonAt);
        if (kind == 8) buyButton->setVisible(false);
    }

    // Device type 2, or the debug switch, gets a touch area of 100 a side in place of 80, and the
    // mark sits 20 lower.
    const bool phone = getDeviceType() == 2 || DebugVariables::getInstance()->largeCloseButton;
    const float side = phone ? 100 : 80;
    auto close = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(w / 2, h / 2 - (phone ? 40 : 20)),
                                                 gx::Vec2(0, 0), 1.0f);
    if (close) {
        _frame->addChild(close.get(), 1000);
        auto mark = QMUtils::createSpriteAtPosition("zclose.png", gx::Vec2(0, 0));
        if (mark) close->addChild(mark.get());
        auto record = ButtonData::create();
        if (record) {
            // The area is centred on the mark at w / 2, so half of it lies beyond that edge;
            // activeOutsideFrame allows for this.
            record->setup(gx::Rect(-side / 2, -side / 2, side, side), close, mark, kCloseButtonId, kCloseSubId);
            record->activeOutsideFrame = true;
            addButtonData(record);
        }
    }
    return true;
}

// Chooses picture, item and size for kind 3 and kinds 5 to 8. Kinds 7 and 8 leave itemId at 0,
// because their button starts no store purchase.
bool PopupNotEnoughResources::initluckybag() {
    std::string picture = "luckybagTip1.png";
    float w = 500, h = 330;
    switch (kind) {
    case 5:
        picture = "armbmoneyTip.png";
        itemId = 4;
        break;
    case 6:
        picture = "monthcard.png";
        itemId = 1;
        w = 460, h = 320;
        break;
    case 7:
        picture = "firsttopup.png";
        w = 460, h = 320;
        break;
    case 8:
        picture = "zombie_special_tip.png";
        w = 460, h = 320;
        break;
    default: {
        const int level = GameData::getInstance()->getPlayerLevel();
        const Bag* bag = nullptr;
        // Looks for a bag from the player's own band upwards and passes a level inside that band
        // (1, 20 or 30) to fetch it. A level 10 player with newluckybagRes set fails the first
        // test, passes the second and gets the second bag. After the swap in initWithType this
        // finds the same bag as eligibleBag did there.
        if (!stored("newluckybagRes") && level < 19)
            bag = eligibleBag(1);
        else if (!stored("newluckybagRes1") && level < 29)
            bag = eligibleBag(20);
        else if (!stored("newluckybagRes2") && level < 39)
            bag = eligibleBag(30);
        picture = bag ? bag->picture : "luckybagTip1.png";
        itemId = bag ? bag->itemId : 0;
        break;
    }
    }
    const bool low = kind == 6 || kind == 7;
    return buildOffer(picture, false, w, h, kind == 7 ? 166 : 165, gx::Vec2(0, low ? -220 : -136));
}

bool PopupNotEnoughResources::initNewGift() {
    auto offer = IAPInfo::getInstance()->currentGiftPackOffer();
    if (!offer) {
        gx::logAt(gx::LogLevel::Debug, "store: no gift pack on sale; the gift offer stays closed");
        return false;
    }
    itemId = offer->itemId;
    return buildOffer(offer->plainIcon, true, 460, 320, 165, gx::Vec2(0, -220));
}

// The order that accompanies the exchange's charge: type 18 marks a coin exchange, the value is
// the button's id, and makeOrderId fills in the order id in place.
std::shared_ptr<ProductOrderData> PopupNotEnoughResources::getPriceForButton(int buttonId) {
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = 18;
    order->orderValue = buttonId;
    makeOrderId(order->orderId);
    return order;
}

void PopupNotEnoughResources::buttonClicked(int buttonId) {
    if (buttonId != kActionButtonId) return;
    switch (kind) {
    case 0:
        exchangeCoins();
        break;
    case 1:
        openShopToBuyResources(amount, 1);
        break;
    case 3:
    case 5:
    case 6:
    case kGiftKind:
        // The lock holds until the store answers: success closes the popup, failure goes to
        // unlockAfterPurchase and leaves it open for another try.
        lockForPurchase();
        IAPHelper::getInstance()->buyIAPWithId(itemId);
        break;
    case 7:
        QMUtils::dispatchCustomEvent(eventName("ANIMATED_OUT_AND_FirstBuy"), this);
        animateOut();
        break;
    default:
        QMUtils::dispatchCustomEvent(eventName("ANIMATED_OUT_and_go_to_fac"), this);
        break;
    }
}

void PopupNotEnoughResources::exchangeCoins() {
    const auto service = getPlutoniumPurchases();
    // With too little plutonium, or no service to charge it, the player goes to the shop just as
    // for kind 1, and nothing has been locked yet.
    if (!service || service->getJewelCount() < exchangePrice) {
        openShopToBuyResources(amount, 1);
        return;
    }
    disableTouches();
    if (buyButton) buyButton->showLoader();
    // Copied out of the popup, because the credit and the tracking in the reply need it even when
    // the popup no longer exists.
    const int price = exchangePrice;
    // The reply may come after the popup has gone: the coins the server
    // charged for are credited all the same.
    std::weak_ptr<PopupController> weak = shared_from_this();
    service->requestJewelConsume(
        price, getPriceForButton(kActionButtonId), [weak, price](int errorCode, const std::string& message) {
            auto self = std::static_pointer_cast<PopupNotEnoughResources>(weak.lock());
            if (self) {
                self->enableTouches();
                if (self->buyButton) self->buyButton->hideLoader();
            }
            if (errorCode != 0) {
                displayTipsMsg(message);
                return;
            }
            // Credited before CASH_AMOUNT_UPDATED goes out, so that whoever redraws on the event
            // can read the new amount.
            GameData::getInstance()->addCash(price * 100, false);
            if (self) {
                QMUtils::dispatchCustomEvent(self->eventName("CASH_AMOUNT_UPDATED"), self.get());
                self->animateOut();
            }
            trackExchangePurchase(price);
        });
}

void PopupNotEnoughResources::lockForPurchase() {
    if (buyButton) buyButton->showLoader();
    disableTouches();
}

void PopupNotEnoughResources::unlockAfterPurchase() {
    if (buyButton) buyButton->hideLoader();
    enableTouches();
}

// Chooses by a draw and by what the player has bought. Without an earlier payment the draw decides
// between 7 and 6. With one, 0.3 gives 8, while 0.7 goes down the list: the month card unless its
// status is 10, then the one-yuan offer if its flag is unset and FyberHelper asks for it,
// otherwise -1. A missing account counts as having no month card.
int PopupNotEnoughResources::pickOfferKind() {
    auto account = GameDataNew::getInstance()->accountData;
    const bool paid = (account && account->cum_charge != 0) || stored("newluckybagRes");
    const float r = randomUnit();
    if (!paid) return r < 0.5f ? 7 : 6;
    if (r < 0.5f) return 8;
    if (!account || account->monthly_card.status != 10) return 6;
    if (!stored("oneRmbbagRes") && FyberHelper::getInstance()->needShowOneYuanPackage()) return 5;
    return -1;
}

// Writes a debug line and changes nothing; a null order is accepted and logged as "(none)".
void PopupNotEnoughResources::deliverExchangeOrder(const std::shared_ptr<ProductOrderData>& order) {
    gx::logAt(gx::LogLevel::Debug, "store: exchange order %s needs no delivery",
              order ? order->orderId.c_str() : "(none)");
}
