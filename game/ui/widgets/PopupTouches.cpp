// The popup's touch routing, its button list and the purchase flow of its buy
// buttons.

#include "game/ui/widgets/PopupController.h"

#include "engine/scene/Director.h"
#include "engine/scene/events/Touch.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/OnlineHooks.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>

namespace {

// Unique on this device: the clock in milliseconds and a running number.
std::string newOrderId() {
    // The counter separates ids made within the same millisecond and wraps from 9999 to 0. For
    // example, the first call at 1700000000.5 seconds gives 1700000000500 followed by 0001.
    static int counter = 0;
    counter = (counter + 1) % 10000;
    return formatString("%lld%04d", static_cast<long long>(getCurrentTime() * 1000), counter);
}

// The sub id decides where a tap goes: touchEnded sends kPaidBuySubId to purchase(), while the
// types listed here reach buttonClicked() like ordinary buttons and pay nothing on the way.
int subIdForBuyButtonType(int buttonType) {
    switch (buttonType) {
    case 33:
    case 155:
    case 161:
    case 165:
    case 166:
        return PopupController::kClickedBuySubId;
    case 61:
        return PopupController::kCoinBoxBuySubId;
    default:
        return PopupController::kPaidBuySubId;
    }
}

} // namespace

// Touches arrive in view coordinates; the hit tests work in GL world coordinates, so positions
// pass through here first.
gx::Vec2 PopupController::touchPosition(gx::Touch* touch) const {
    return gx::Director::getInstance()->convertToGL(touch->getLocationInView());
}

// The frame rectangle is in the frame's own space, hence the conversion. Without a frame every
// point counts as outside.
bool PopupController::isInside(const gx::Vec2& point) const {
    return _frame && _frameRect.containsPoint(_frame->convertToNodeSpace(point));
}

// --- lookups ------------------------------------------------------------------

std::shared_ptr<ButtonData> PopupController::getButtonAtPosition(const gx::Vec2& point) const {
    // The first match in list order wins, so where buttons overlap the one added earlier takes the
    // touch. Disabled, hidden and busy buttons are skipped rather than blocking, which lets a
    // later button under the same point answer.
    for (const auto& button : _buttons) {
        const auto& graphics = button->getGraphics();
        if (!graphics || button->isDisabled() || !graphics->isVisible()) continue;
        if (!button->containsWorldPoint(point)) continue;
        if (auto* buy = dynamic_cast<BuyButton*>(graphics.get()); buy && buy->busy) continue;
        return button;
    }
    return nullptr;
}

std::shared_ptr<ScrollController> PopupController::getScrollControllerAtPosition(const gx::Vec2& point) const {
    // Scroll rectangles are compared in frame space; without a frame the world point is used as it
    // is.
    const gx::Vec2 local = _frame ? _frame->convertToNodeSpace(point) : point;
    for (const auto& controller : _scrollControllers)
        if (!controller->isDisabled() && controller->getTouchRect().containsPoint(local)) return controller;
    return nullptr;
}

void PopupController::startScrolling(const std::shared_ptr<TouchPointInfo>& touch,
                                     const std::shared_ptr<ScrollController>& controller) {
    // One drag runs at a time: while a controller or its touch is set, a second finger cannot take
    // over. removeTouchPoint clears both when the dragging touch goes away.
    if (_activeScrollController || _activeScrollTouch || !touch || !controller) return;
    _activeScrollTouch = touch;
    _activeScrollController = controller;
    controller->beginDragWithTouchPoint(touch);
}

std::shared_ptr<ButtonData> PopupController::getButtonDataWithId(int id) const {
    for (const auto& button : _buttons)
        if (button->buttonId == id) return button;
    return nullptr;
}

std::shared_ptr<BuyButton> PopupController::getBuyButtonWithId(int id) const {
    // The search goes on past a button with this id whose graphics are not a BuyButton, so a
    // shared id still finds the buy button.
    for (const auto& button : _buttons)
        if (button->buttonId == id)
            if (auto buy = std::dynamic_pointer_cast<BuyButton>(button->getGraphics())) return buy;
    return nullptr;
}

// --- touches --------------------------------------------------------------------

bool PopupController::touchBegan(gx::Touch* touch, gx::Event*) {
    // While a server purchase is pending the popup takes no new touches, but a tap still dismisses
    // the hint bubbles.
    if (_inputLocked) {
        hideHintBubbles(nullptr);
        return false;
    }
    const gx::Vec2 position = touchPosition(touch);
    auto record = TouchPointInfo::create(position);
    if (!record) return false;
    // The touch pointer is the key by which the move, end and cancel handlers find this record
    // again.
    record->touch = touch;
    _touchPoints.push_back(record);
    hideHintBubbles(record);

    auto button = getButtonAtPosition(position);
    // Outside counts only when the popup closes on outside touches. Otherwise such a touch falls
    // through to the button and scroll tests like one inside the frame.
    const bool outside = !isInside(position) && _closesOnOutsideTouch;
    // A button beyond the frame edge needs activeOutsideFrame to win over the closing touch. A
    // button that does not take touches is passed over here, so a drag can start on top of it.
    if (button && (!outside || button->activeOutsideFrame) && button->takesTouches) {
        record->pressedButton = button;
    } else if (outside) {
        // State 1 marks a press that may close the popup. The decision waits for the release, so
        // sliding back into the frame cancels it.
        record->touchState = 1;
    } else {
        auto controller = getScrollControllerAtPosition(position);
        if (controller && !_activeScrollController && !_activeScrollTouch &&
            controller->getTouchRect().containsPoint(_frame->convertToNodeSpace(position)))
            startScrolling(record, controller);
    }
    touchPointBegan(record);
    return true;
}

void PopupController::touchMoved(gx::Touch* touch, gx::Event*) {
    auto it = std::find_if(_touchPoints.begin(), _touchPoints.end(),
                           [touch](const std::shared_ptr<TouchPointInfo>& r) { return r->touch == touch; });
    // Touches that began while input was locked have no record and are ignored.
    if (it == _touchPoints.end()) return;
    auto record = *it;
    const gx::Vec2 position = touchPosition(touch);
    // update() reads this position to decide whether the pressed button is still under the finger.
    if (record->pressedButton || record->touchState == 1) record->currentPosition = position;
    if (record == _activeScrollTouch) {
        // Recording comes before the new position overwrites currentPosition.
        record->recordCurrentPosition();
        record->currentPosition = position;
    }
    touchPointMoved(record);
}

void PopupController::touchEnded(gx::Touch* touch, gx::Event*) {
    // The handlers below may close the popup: it lives to the end of the call.
    auto keepAlive = shared_from_this();
    // A release during the lock triggers nothing, but its record is still removed at the end of
    // the method.
    if (!_inputLocked) {
        auto it = std::find_if(_touchPoints.begin(), _touchPoints.end(),
                               [touch](const std::shared_ptr<TouchPointInfo>& r) { return r->touch == touch; });
        if (it != _touchPoints.end()) {
            auto record = *it;
            const gx::Vec2 position = touchPosition(touch);
            if (record->pressedButton) {
                // The button is looked up again at the release point. A click needs the same
                // button at both ends, so sliding off it, or the button being disabled, hidden or
                // busy by then, cancels the click.
                auto button = getButtonAtPosition(position);
                if (button == record->pressedButton && (isInside(position) || button->activeOutsideFrame)) {
                    if (button->buttonId == kCloseButtonId) {
                        // A second finger on the close button does not close the popup in the
                        // middle of a scroll drag.
                        if (!_activeScrollTouch) animateOut();
                    } else if (button->subId == kPaidBuySubId) {
                        purchase(button);
                    } else {
                        buttonClicked(button->buttonId, record, button);
                    }
                }
            } else if (record->touchState == 1) {
                // Closing needs both press and release outside the frame, and no drag in progress.
                if (!isInside(position) && !_activeScrollTouch) animateOut();
            } else {
                record->currentPosition = position;
                touchPointEnded(record);
            }
        }
    }
    // This comes after the handlers, which still need the record, and runs even under the lock;
    // otherwise a stale record would stay in the list and a drag would never end.
    removeTouchPoint(touch);
}

void PopupController::touchCancelled(gx::Touch* touch, gx::Event*) {
    // A cancelled touch ends its drag like a release but clicks nothing and closes nothing.
    removeTouchPoint(touch);
}

void PopupController::removeTouchPoint(gx::Touch* touch) {
    for (auto it = _touchPoints.begin(); it != _touchPoints.end();) {
        if ((*it)->touch != touch) {
            ++it;
            continue;
        }
        // The drag is ended before the record is erased, and both scroll fields are cleared
        // together, because startScrolling refuses to begin while either is set.
        if (*it == _activeScrollTouch) {
            if (_activeScrollController) _activeScrollController->endDrag();
            _activeScrollController.reset();
            _activeScrollTouch.reset();
        }
        it = _touchPoints.erase(it);
    }
}

void PopupController::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>&,
                                    const std::shared_ptr<ButtonData>&) {
    // touchEnded calls the overload with the touch record and the button; this default passes on
    // only the id.
    buttonClicked(buttonId);
}

void PopupController::update(float) {
    // Masks are refreshed even while the buttons are inactive.
    if (_followMasks) refreshMaskedContainers();
    if (!_buttonsActive) return;
    // The held state is rebuilt from nothing each frame. A finger sliding off its button releases
    // it and sliding back presses it again, and several fingers can hold several buttons. Under
    // the input lock no button is held, so all of them play their release.
    for (auto& button : _buttons) button->held = false;
    if (!_inputLocked)
        for (const auto& record : _touchPoints)
            if (record->pressedButton && getButtonAtPosition(record->currentPosition) == record->pressedButton)
                record->pressedButton->held = true;
    // Iterate over a copy: an animation never changes the list, but a
    // subclass's node callbacks might.
    const auto buttons = _buttons;
    for (const auto& button : buttons) {
        if (button->held)
            button->animatePress();
        else
            button->animateRelease();
    }
}

// --- button list ------------------------------------------------------------------

std::shared_ptr<ButtonGraphics> PopupController::addButton(int buttonType, int id) {
    // Both objects must exist before anything is attached, so a failed creation returns null and
    // leaves the frame and the button list unchanged.
    auto graphics = ButtonGraphics::create(buttonType);
    auto record = ButtonData::create();
    if (!graphics || !record) return nullptr;
    _frame->addChild(graphics.get());
    record->setupWithRect(graphics->touchRect, graphics, graphics->root, id);
    _buttons.push_back(record);
    return graphics;
}

std::shared_ptr<BuyButton> PopupController::addBuyButton(int buttonType, int id, int price) {
    auto button = BuyButton::create(buttonType, price);
    auto record = ButtonData::create();
    if (!button || !record) return nullptr;
    _frame->addChild(button.get());
    // Unlike addButton, this stores a sub id derived from the button type, which decides whether a
    // tap starts a purchase.
    record->setup(button->touchRect, button, button->root, id, subIdForBuyButtonType(buttonType));
    _buttons.push_back(record);
    return button;
}

void PopupController::addButtonData(const std::shared_ptr<ButtonData>& button) {
    // Only the record is listed here; its graphics are not added to the frame, so the caller
    // places them.
    if (button) _buttons.push_back(button);
}

void PopupController::removeButtonWithId(int id) {
    // Only the first button with this id is removed. The local copy keeps the record alive after
    // the erase, so its graphics can still be detached.
    auto it = std::find_if(_buttons.begin(), _buttons.end(),
                           [id](const std::shared_ptr<ButtonData>& b) { return b->buttonId == id; });
    if (it == _buttons.end()) return;
    auto button = *it;
    _buttons.erase(it);
    if (button->getGraphics()) button->getGraphics()->removeFromParent();
}

void PopupController::removeButton(const std::shared_ptr<gx::Node>& graphics) {
    // Matches by node identity, which singles out one button when several share an id.
    auto it = std::find_if(_buttons.begin(), _buttons.end(),
                           [&graphics](const std::shared_ptr<ButtonData>& b) { return b->getGraphics() == graphics; });
    if (it == _buttons.end()) return;
    auto button = *it;
    _buttons.erase(it);
    if (button->getGraphics()) button->getGraphics()->removeFromParent();
}

// Keeps the close button, the done button and the ids in _keptButtonIds. The kept ones stay in
// their old order, which matters because getButtonAtPosition prefers earlier entries.
void PopupController::removeButtonsExcept() {
    std::vector<std::shared_ptr<ButtonData>> kept;
    for (auto& button : _buttons) {
        const int id = button->buttonId;
        const bool keep = id == kCloseButtonId || id == kDoneButtonId ||
                          std::find(_keptButtonIds.begin(), _keptButtonIds.end(), id) != _keptButtonIds.end();
        if (keep)
            kept.push_back(button);
        else if (button->getGraphics())
            button->getGraphics()->removeFromParent();
    }
    _buttons.swap(kept);
}

void PopupController::startPulsingButton(const std::shared_ptr<gx::Node>& graphics) {
    // Every record that uses this node is affected, not just the first.
    for (auto& button : _buttons)
        if (button->getGraphics() == graphics) button->startPulsing();
}

void PopupController::stopPulsingButton(const std::shared_ptr<gx::Node>& graphics) {
    for (auto& button : _buttons)
        if (button->getGraphics() == graphics) button->stopPulsing();
}

// --- purchases ----------------------------------------------------------------------

std::shared_ptr<ProductOrderData> PopupController::createOrderForButton(int) {
    // The default order is blank and ignores the button id; serverPurchase fills in the order id
    // and, for a product purchase, the product id.
    return std::make_shared<ProductOrderData>();
}

void PopupController::purchase(const std::shared_ptr<ButtonData>& button) {
    auto buyButton = std::dynamic_pointer_cast<BuyButton>(button->getGraphics());
    // A button marked as paid whose graphics are not a BuyButton has no price, so the tap does
    // nothing.
    if (!buyButton) return;
    auto data = GameData::getInstance();
    const int price = buyButton->price;
    // One slot per home resource, in the order power, laboratory, water, smelting. With a power
    // cost of 50 and a stock of 30, slot 0 becomes 20 and enough turns false; covered resources
    // stay at 0.
    auto shortfall = std::make_shared<std::array<int, 4>>(std::array<int, 4>{0, 0, 0, 0});
    bool enough = true;
    if (buyButton->resourceCost) {
        const ResourceCost& cost = *buyButton->resourceCost;
        const int costs[4] = {cost.power, cost.laboratory, cost.water, cost.smelting};
        const int stock[4] = {data->getPowerAmount(), data->getLaboratoryAmount(), data->getWaterAmount(),
                              data->getSmeltingAmount()};
        for (int i = 0; i < 4; ++i)
            if (costs[i] > stock[i]) {
                (*shortfall)[i] = costs[i] - stock[i];
                enough = false;
            }
    }
    // Kind 1 is paid in plutonium through the server, and any other kind in cash on the spot.
    // Without a purchase service the balance counts as 0, so a positive price is refused as
    // plutonium missing.
    if (buyButton->currencyKind == 1) {
        auto service = getPlutoniumPurchases();
        const int balance = service ? service->getJewelCount() : 0;
        if (balance >= price && enough && service)
            serverPurchase(button, buyButton);
        else if (balance >= price)
            notEnoughResources(-1, 0, shortfall);
        else
            notEnoughResources(1, price, enough ? nullptr : shortfall);
        // The plutonium branch ends here in every case, so it never falls through to spending
        // cash.
        return;
    }
    const int balance = data->getCash();
    if (balance >= price && enough) {
        // Cash and resources were both checked above, so neither payment starts unless both can be
        // met. The completion handler runs last and sees the reduced amounts.
        if (buyButton->resourceCost) payHomeResources(*buyButton->resourceCost);
        payCash(price, buyButton->playsPurchaseSound);
        purchaseCompleted(button->buttonId);
    } else if (balance >= price) {
        notEnoughResources(4, 0, nullptr);
    } else {
        notEnoughResources(0, price, enough ? nullptr : shortfall);
    }
}

void PopupController::serverPurchase(const std::shared_ptr<ButtonData>& button,
                                     const std::shared_ptr<BuyButton>& buyButton) {
    // Used without a null test: purchase() calls this only after finding a service.
    auto service = getPlutoniumPurchases();
    buyButton->showLoader();
    _pendingBuyButton = buyButton;
    _pendingButtonData = button;
    // Blocks further taps until onServerAnswer lifts it. Without the lock a second purchase could
    // replace the pending button while the first reply is still on its way.
    _inputLocked = true;
    auto order = createOrderForButton(button->buttonId);
    if (!order) order = std::make_shared<ProductOrderData>();
    // The server charges an order once by its id: every order carries one.
    if (order->orderId.empty()) order->orderId = newOrderId();
    // The reply callback holds the popup weakly, so a slow request does not keep a closed popup
    // alive. The order is captured strongly because delivery may still need it then.
    std::weak_ptr<PopupController> weak = shared_from_this();
    // A popup closed (its scene replaced) before the reply came still gets
    // what was paid: the seller's delivery grants the confirmed order, as a
    // later start's query of a lost reply would.
    auto answerFor = [weak](const std::shared_ptr<ProductOrderData>& paid) {
        return [weak, paid](int errorCode, const std::string& message) {
            if (auto self = weak.lock()) {
                self->onServerAnswer(errorCode, message);
                return;
            }
            if (errorCode == 0) online::deliverServerOrder(paid);
        };
    };
    // Without a product id, or with a price below 1, the amount is simply consumed. No pending
    // order is saved on this path.
    if (buyButton->price < 1 || button->productId.empty()) {
        service->requestJewelConsume(buyButton->price, order, answerFor(order));
        return;
    }
    auto data = GameData::getInstance();
    // The order made above is dropped in this case. The reply is tied to the waiting order, so a
    // late delivery grants that one.
    if (auto waiting = data->findPendingOrderByProductId(button->productId)) {
        // An earlier order for this product is still open: ask about it
        // rather than buying a second time.
        service->requestOrderQuery(waiting, answerFor(waiting));
        return;
    }
    order->productId = button->productId;
    // The order is saved before the request goes out. If the reply is lost, the next tap on the
    // same product finds it through the lookup above and queries it.
    data->addPendingOrder(order);
    service->requestProductBuy(button->productId, order, answerFor(order));
}

void PopupController::onServerAnswer(int errorCode, const std::string& message) {
    // The loader and the lock are undone before the result is looked at, so a refused purchase
    // leaves the popup usable again.
    if (_pendingBuyButton) _pendingBuyButton->hideLoader();
    _inputLocked = false;
    if (errorCode != 0) {
        displayTipsMsg(message);
        return;
    }
    playSound("plutonium_purchase.aifc");
    // Home resources are taken only once the server has confirmed, so an error costs the player
    // none of them.
    if (_pendingBuyButton && _pendingBuyButton->resourceCost) payHomeResources(*_pendingBuyButton->resourceCost);
    QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
    // The id is copied out before the pending fields are cleared, and they are cleared before
    // purchaseCompleted, so a purchase started from that handler keeps its own pending state.
    const int id = _pendingButtonData ? _pendingButtonData->buttonId : 0;
    _pendingBuyButton.reset();
    _pendingButtonData.reset();
    purchaseCompleted(id);
}

void PopupController::payHomeResources(const ResourceCost& cost) {
    // The order of the values matters: power, laboratory, water, smelting, the same as in the
    // shortfall array.
    GameData::getInstance()->payResourcePrice({cost.power, cost.laboratory, cost.water, cost.smelting});
}

void PopupController::payCash(int price, bool withSound) {
    // The cash is spent before the event goes out, so listeners that read the balance get the new
    // amount.
    GameData::getInstance()->spendCash(price, true);
    QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
    if (withSound) playSound("menu_purchase.aifc");
}

void PopupController::showNotEnoughResources(int kind, int amount) {
    notEnoughResources(kind, amount, nullptr);
}

// A refused purchase always tells the player what is missing, store or no
// store: the opener shows its not-enough popup over this one (without a store
// it names the shortfall and offers no pack). A refusal that only played the
// sound read as a broken button.
void PopupController::notEnoughResources(int kind, int amount, const std::shared_ptr<std::array<int, 4>>& shortfall) {
    playSound("menu_purchase_nocredit.aifc");
    // The record lives on the stack for this one dispatch, so a listener must copy what it wants
    // to keep. The shortfall array is shared and may be held longer; it is null when no
    // per-resource amounts are given.
    ResourcesShortfall record{kind, amount, shortfall};
    QMUtils::dispatchCustomEvent(eventName("NOT_ENOUGH_RESOURCES"), &record);
    minimizePopup();
}

void PopupController::openShopToBuyResources(int amount, int kind) {
    if (kind == 1) {
        auto service = getPlutoniumPurchases();
        // The amount is the full price, not the missing part, so the balance is subtracted here. A
        // need of 100 with 40 owned leaves 60 and reports true; with 100 or more owned it reports
        // false. Kinds other than 0 and 1 are not tracked.
        trackGetMorePlutonium(amount - (service ? service->getJewelCount() : 0) > 0);
    } else if (kind == 0) {
        trackGetMoreCoins(amount - GameData::getInstance()->getCash() > 0);
    }
    // Being static, the record outlives this call and the popup, but the next call overwrites it,
    // so a pointer kept by a listener then shows the newer request.
    static ResourcesShortfall record;
    record = ResourcesShortfall{kind, amount, nullptr};
    QMUtils::dispatchCustomEvent(eventName("OPEN_SHOP_TO_BUY_RESOURCES"), &record);
    animateOut();
}
