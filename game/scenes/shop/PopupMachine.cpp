/*
 * Shows how long a machine still has to run and what the run will bring, and offers to speed it up
 * by purchase, for free or for a watched video. The factory looks up the machine's record before
 * the layout is built, because the layout depends on its level. From then on update regularly
 * recomputes the view from that record and the clock, which also decides whether the buttons
 * appear and when the popup closes by itself. The three ways to pay meet in boosted, which changes
 * the machine, sends the event and starts the closing.
 */
#include "game/scenes/shop/PopupMachine.h"

#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/core/shell/PauseManager.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/services/online/FyberHelper.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"

#include <algorithm>
#include <cmath>

namespace {

// From this player level the boost can also be paid with a rewarded video.
constexpr int kVideoUnlockLevel = 13;
// The squeezer's placement of rewarded videos.
constexpr int kVideoPlacement = 2;

// The machine ids of the two boosts, valid after their dispatch.
int gPaidBoostMachine = 0;
int gVideoBoostMachine = 0;

// Anchored at its right end, so a longer number grows to the left, away from the picture beside
// it. The zeros are replaced by the first refresh.
std::shared_ptr<gx::Label> numberLabel() {
    auto label = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", "00000"));
    if (!label) return nullptr;
    label->setAnchorPoint(gx::Vec2(1, 0.4f));
    label->setScale(0.4f);
    label->setColor(gx::Color3B(153, 255, 102));
    return label;
}

} // namespace

// Returns null for an unknown machine or a failed set-up. The extra retain is paired with the
// autorelease, so the object isn't destroyed in the middle of this call when the handle is
// dropped.
std::shared_ptr<PopupMachine> PopupMachine::create(int machineId, const std::shared_ptr<TutorialLayer>& tutorial) {
    auto* object = new (std::nothrow) qm_node_allocator<PopupMachine>();
    if (!object) return nullptr;
    std::shared_ptr<PopupMachine> held = qm_node_allocator<PopupMachine>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initBoostWithMachineId(machineId, tutorial)) return nullptr;
    return held;
}

PopupMachine::~PopupMachine() {
    if (_frame) _frame->cleanup();
}

// One unit for every two minutes begun: 1 to 120 seconds cost 1, 121 seconds cost (121 + 119) /
// 120 = 2, and 600 seconds cost 5. Nothing left to run costs 0, which refreshBoostView takes as no
// offer.
int PopupMachine::boostPriceForSeconds(int secondsLeft) {
    if (secondsLeft <= 0) return 0;
    return (secondsLeft + 119) / 120;
}

// The record has to be in place before init, which reads the machine's levels from it. The boost
// mode must be set as well, or refreshBoostView returns without filling in anything.
bool PopupMachine::initBoostWithMachineId(int machineId, const std::shared_ptr<TutorialLayer>& tutorial) {
    _machineId = machineId;
    auto data = GameData::getInstance();
    _recordKey = data->keyForMachineId(machineId);
    if (_recordKey.empty()) {
        gx::logAt(gx::LogLevel::Warning, "machine popup: no machine %d", machineId);
        return false;
    }
    _machineRecord = data->getMachineDataForKey(_recordKey, true);
    if (!_machineRecord) return false;
    _tutorialLayer = tutorial;
    _boostMode = true;
    return init();
}

bool PopupMachine::init() {
    _popupType = 0;
    _machineInfo = MachineInfo::infoForMachineWithLevel(_machineId, _machineRecord ? _machineRecord->level : 0,
                                                        _machineRecord ? _machineRecord->productUpgradeLevel : 0);
    _titleType = 2;
    _popupSize = gx::Size(700, 620);
    _offset = gx::Vec2(0, -30);
    if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    _hasCloseButton = true;
    // The size, offset, scale and close button choice are set before the base class builds the
    // popup; the frame and background node used below exist only after it.
    if (!PopupController::init()) return false;

    if (auto box = createBox(gx::Vec2(0, -105), 600, 308, -1)) (void)box;
    // Set before the bar is created, since createProgressBar tints the fill with it.
    _barColour = gx::Color3B(78, 204, 58);
    _progressBar = createProgressBar();
    if (_progressBar) {
        _progressBar->setPosition(gx::Vec2(0, -11));
        _backgroundNode->addChild(_progressBar.get());
    }
    if (auto title =
            QMUtils::createSpriteWithAnchor(_machineInfo->titleImage, gx::Vec2(0, 138), gx::Vec2(0.5f, 0.5f), 1.15f))
        _frame->addChild(title.get());

    _boostButton = addBuyButton(59, kBoostButtonId, 0);
    if (_boostButton) _boostButton->setPosition(gx::Vec2(0, -243));
    _videoButton = addButton(62, kVideoButtonId);
    if (_videoButton) {
        // The button's left edge lies 5 to the right of the middle: with a width of 200 its centre
        // is at 105. It starts hidden and disabled until the player's level is checked further
        // down.
        _videoButton->setPosition(gx::Vec2(_videoButton->touchRect.size.width / 2 + 5, -243));
        _videoButton->setVisible(false);
        if (auto record = getButtonDataWithId(kVideoButtonId)) record->disable();
    }
    const float helpY = -243 + (_boostButton ? _boostButton->touchRect.size.height / 2 : 0) + 18;
    _helpText =
        TextContainer::create(TextManager::getInstance()->getText("TEXT_MACHINE_BOOSTER_HELP"), 3, true, 1, 1, 0.4f, 0);
    if (_helpText) {
        _helpText->setPosition(gx::Vec2(0, helpY));
        _frame->addChild(_helpText.get());
    }
    _timeText = TextContainer::createWithScale("", 4, false, 0.5f);
    if (_timeText) {
        _timeText->setPosition(gx::Vec2(0, -11));
        _frame->addChild(_timeText.get());
    }
    // Two fields, the left for products and the right for coins. Each is 112 wide, so the 56 in
    // the positions below is half a field: the right one ends at 87 + 56 = 143, its number ends 25
    // before that and its coin is centred 4 beyond.
    for (float x : {-87.0f, 87.0f})
        if (auto background = NumberBackground::create(13, 1, 112)) {
            background->setPosition(gx::Vec2(x, -92));
            background->setOpacityRatio(0.4f);
            _frame->addChild(background.get(), 1);
        }
    auto product = ProductsInfo::createWithProductId(
        MachineInfo::productIdForMachine(_machineId, _machineRecord ? _machineRecord->level : 0));
    if (product)
        if (auto icon = QMUtils::createSpriteWithScale(product->icon, gx::Vec2(-87 + 56 + 6, -92), 0.6f))
            _frame->addChild(icon.get(), 1);
    _productsLabel = numberLabel();
    if (_productsLabel) {
        _productsLabel->setPosition(gx::Vec2(-87 + 56 - 25, -92));
        _frame->addChild(_productsLabel.get(), 1);
    }
    if (auto coin = QMUtils::createSpriteWithScale("popup_coin_icon.png", gx::Vec2(87 + 56 + 4, -92), 0.85f))
        _frame->addChild(coin.get(), 1);
    _coinsLabel = numberLabel();
    if (_coinsLabel) {
        _coinsLabel->setPosition(gx::Vec2(87 + 56 - 25, -92));
        _frame->addChild(_coinsLabel.get(), 1);
    }

    auto data = GameData::getInstance();
    if (data->getPlayerLevel() >= kVideoUnlockLevel && _boostButton && _videoButton) {
        // The boost button gives up the middle and mirrors the video button, leaving a gap of 10
        // between them. Below the unlock level it stays centred.
        _boostButton->setPosition(gx::Vec2(-(_boostButton->touchRect.size.width / 2) - 5, -243));
        _videoButton->setVisible(true);
        auto record = getButtonDataWithId(kVideoButtonId);
        if (FyberHelper::getInstance()->canShowVideo(kVideoPlacement)) {
            if (record) record->enable();
            _videoButton->setEnabledLook();
        } else {
            // The button is visible but its record stays disabled from above. A later refresh
            // enables it once a video is available.
            _videoButton->setDisabledLook();
        }
    }
    auto kiosk = data->getKioskData();
    // Decides between the free and the paid offer, so it has to be known before the first refresh.
    // Without kiosk data the boost is paid.
    _boostHint = kiosk && kiosk->freeBoostPending;
    // Fills in the time, price and numbers at once; otherwise the placeholders would stand until
    // the first timed refresh.
    refreshBoostView();
    return true;
}

// The pieces are added from back to front: black backing, coloured fill, shine, frame. The backing
// and the shine reach 2 beyond the bar on each side. Returns null without the holder, and a
// missing piece is simply left out.
std::shared_ptr<gx::Node> PopupMachine::createProgressBar() {
    auto holder = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!holder) return nullptr;
    const gx::Vec2 left(0, 0.5f);
    auto backing =
        QMUtils::createSpriteWithAnchor("chrome_progressbar_piece.png", gx::Vec2(-_barWidth / 2 - 2, 0), left, 1.0f);
    if (backing) {
        backing->setScaleX((_barWidth + 4) / 10);
        backing->setColor(gx::Color3B(0, 0, 0));
        holder->addChild(backing.get());
    }
    _barFill = QMUtils::createSpriteWithAnchor("chrome_progressbar_piece.png", gx::Vec2(-_barWidth / 2, 0), left, 1.0f);
    if (_barFill) {
        // Starts empty. The left anchor keeps the fill's left end in place when refreshBoostView
        // changes its width.
        _barFill->setScaleX(0);
        _barFill->setColor(_barColour);
        holder->addChild(_barFill.get());
    }
    auto shine = QMUtils::createSpriteWithAnchor("chrome_progressbar_piece_shine.png", gx::Vec2(-_barWidth / 2 - 2, 0),
                                                 left, 1.0f);
    if (shine) {
        shine->setScaleX((_barWidth + 4) / 10);
        holder->addChild(shine.get());
    }
    if (auto frame = QMUtils::createSpriteAtPosition("chrome_progressbar.png", gx::Vec2(0, 0)))
        holder->addChild(frame.get());
    return holder;
}

// Works everything out afresh from the record and the clock, so it can be called at any time and
// as often as needed. It does nothing once animatedOut has released the record.
void PopupMachine::refreshBoostView() {
    if (!_boostMode || !_machineRecord || !_machineInfo) return;
    const int total = _machineInfo->runSeconds;
    int remaining = total;
    float fill = _barWidth;
    if (_machineRecord->producing) {
        float elapsed = static_cast<float>(getCurrentTime() - _machineRecord->productionStart);
        // A clock set back before the start counts as nothing elapsed, and a run past its end as
        // just finished, so neither the time nor the bar leaves its range.
        elapsed = std::max(0.0f, std::min(elapsed, static_cast<float>(total)));
        remaining = static_cast<int>(total - elapsed);
        // The bar shows the time left, not the time done: after 150 of 600 seconds it is three
        // quarters full. A run of zero seconds gives an empty bar instead of a division by zero. A
        // machine that isn't producing keeps the full bar and the full time.
        fill = total > 0 ? static_cast<float>(std::lround((1 - elapsed / total) * _barWidth)) : 0.0f;
    }
    if (_timeText) _timeText->setText(formatTime(remaining));
    // The scale counts in tens because the piece is taken as 10 wide: a fill of 300 needs a scale
    // of 30.
    if (_barFill) _barFill->setScaleX(fill / 10);

    if (_machineRecord->boosted) {
        hideBoostOptions();
        if (_timeText) _timeText->setText("");
    } else {
        const int price = boostPriceForSeconds(remaining);
        // With a second or less to go there is nothing worth boosting, so the popup closes itself.
        // It waits until it has finished opening, and the closing flag keeps later refreshes from
        // starting the closing again.
        if (remaining <= 1 && _animatedIn && !_closing) animateOut();
        // The machine's minimum is itself excluded: with a minimum of 30 the offer stands at 31
        // seconds and is gone at 30.
        if (price != 0 && remaining > _machineInfo->boostMinSeconds) {
            showBoostOptions();
            // The arrow is aimed at the button's place on the screen, which is settled only when
            // the popup has finished opening. The flag stops each refresh from showing it anew.
            if (_boostHint && !_hintArrowShown && _animatedIn) {
                if (auto record = getButtonDataWithId(kBoostButtonId)) record->startPulsing();
                if (_tutorialLayer && _boostButton) {
                    _tutorialLayer->showUiArrow(_boostButton->convertToWorldSpaceAR(gx::Vec2::ZERO), 5, 80);
                    // The arrow of the lesson before (the zombie list's start
                    // button) was only hidden when that list closed; the
                    // reused arrow must show again.
                    _tutorialLayer->setChildVisibleWithTag(TutorialLayer::kArrowTag, true);
                }
                _hintArrowShown = true;
            }
            // Repeated at each refresh, because the price falls as the time runs down.
            showBoostPrice(price);
        } else {
            hideBoostOptions();
            // The arrow must not point at a button that has gone. Clearing the flag lets it appear
            // again if the offer returns.
            if (_boostHint && _hintArrowShown) {
                if (_tutorialLayer) _tutorialLayer->hideUiArrow();
                _hintArrowShown = false;
            }
        }
    }

    const int perRun = _machineInfo->productsPerRun;
    // During a run only the products still to be made are shown: 10 per run with 4 made gives 6.
    // At a sale price of 3 the coin field then reads 18.
    const int toCome = _machineRecord->producing ? perRun - _machineRecord->productsMade : perRun;
    if (_productsLabel) _productsLabel->setString(formatString("%d", toCome));
    auto product = ProductsInfo::createWithProductId(
        ProductsInfo::productIdForProductType(_machineRecord->productType, _machineRecord->level));
    const int salePrice = product ? product->salePrice : 0;
    if (_coinsLabel) _coinsLabel->setString(formatString("%d", salePrice * (perRun - _machineRecord->productsMade)));
}

// While the kiosk still owes the player the first boost, the button offers it
// for free: it reads "free" without the currency's picture, and a tap reaches
// the popup itself instead of the paid purchase (which would charge the price
// or, for a player without jewels, refuse it).
void PopupMachine::showBoostPrice(int price) {
    if (!_boostButton) return;
    auto record = getButtonDataWithId(kBoostButtonId);
    if (!_boostHint) {
        _boostButton->setPrice(price);
        // The sub id chooses the route of a tap: this one leads to the purchase, the one set below
        // for the free offer leads to buttonClicked.
        if (record) record->subId = kPaidBuySubId;
        return;
    }
    _boostButton->setText(TextManager::getInstance()->getText("TEXT_MACHINE_BOOST_FREE"));
    // Nothing switches the picture on again, because taking the free boost also closes the popup.
    if (_boostButton->iconHolder) _boostButton->iconHolder->setVisible(false);
    // Without the currency's picture beside it, the word stands in the middle.
    if (_boostButton->captionLabel) _boostButton->captionLabel->setPositionX(0);
    if (record) record->subId = kClickedBuySubId;
}

bool PopupMachine::isBoostFree() const {
    return _boostHint;
}

void PopupMachine::showBoostOptions() {
    if (auto record = getButtonDataWithId(kBoostButtonId)) record->takesTouches = true;
    if (_boostButton) _boostButton->setVisible(true);
    if (_helpText) _helpText->setVisible(true);
    if (GameData::getInstance()->getPlayerLevel() >= kVideoUnlockLevel && _videoButton) {
        _videoButton->setVisible(true);
        // Asked again at each refresh, so the button lights up when a video becomes available
        // while the popup is open. When none is left only the look changes here; buttonClicked
        // makes its own check.
        if (FyberHelper::getInstance()->canShowVideo(kVideoPlacement)) {
            if (auto record = getButtonDataWithId(kVideoButtonId)) record->enable();
            _videoButton->setEnabledLook();
        } else {
            _videoButton->setDisabledLook();
        }
    }
}

// Switches off the touch records together with the graphics. Refreshes call it repeatedly, and a
// repeated call changes nothing more.
void PopupMachine::hideBoostOptions() {
    if (auto record = getButtonDataWithId(kBoostButtonId)) record->takesTouches = false;
    if (_boostButton) _boostButton->setVisible(false);
    if (_helpText) _helpText->setVisible(false);
    if (auto record = getButtonDataWithId(kVideoButtonId)) record->disable();
    if (_videoButton) _videoButton->setVisible(false);
}

void PopupMachine::update(float dt) {
    PopupController::update(dt);
    // The view is refreshed on a frame interval, while the check for covering popups runs in every
    // frame. It comes second so that an arrow the refresh has just shown is put aside in the same
    // frame if another popup lies on top.
    if (GameState::getInstance()->isFrameInterval(10)) refreshBoostView();
    waitUnderNewerPopups();
}

// Another popup of the opener drawn over this one: visible, and above it in
// z order or, at the same z, added after it.
bool PopupMachine::isCoveredByNewerPopup() const {
    // Without a parent there are no siblings that could cover this popup.
    const gx::Node* parent = getParent();
    if (!parent) return false;
    for (gx::Node* other : parent->getChildren()) {
        if (other == this || !other->isVisible() || !dynamic_cast<PopupController*>(other)) continue;
        if (other->getLocalZOrder() > getLocalZOrder() ||
            (other->getLocalZOrder() == getLocalZOrder() && other->getOrderOfArrival() > getOrderOfArrival()))
            return true;
    }
    return false;
}

// A popup opened over this one (the account popup the server's hourly check
// opens by itself, an offer) may come at any moment, even while this one is
// still growing in: the lesson's arrow points at this popup's boost, not at
// the popup on top, so it waits hidden until that has gone; and this popup,
// which never swallows a touch, takes none meant for the one on top (its
// close button would close both).
void PopupMachine::waitUnderNewerPopups() {
    if (isCoveredByNewerPopup()) {
        disableTouches();
        _touchesHeldUnderPopup = true;
        // The weak reference marks an arrow already put aside, so this is done once per covering
        // and not in every frame.
        if (_tutorialLayer && _hintArrowShown && _arrowUnderPopup.expired())
            _arrowUnderPopup = _tutorialLayer->setUiArrowAside();
        return;
    }
    // Gives back only touches that were taken away here, and not to a popup that is already
    // closing.
    if (_touchesHeldUnderPopup && !isClosing()) enableTouches();
    _touchesHeldUnderPopup = false;
    if (_tutorialLayer) _tutorialLayer->bringUiArrowBack(_arrowUnderPopup);
}

std::shared_ptr<ProductOrderData> PopupMachine::createOrderForButton(int buttonId) {
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = 17;
    order->orderValue = buttonId;
    makeOrderId(order->orderId);
    return order;
}

// Nothing to hand over here: a paid boost takes effect in purchaseCompleted.
void PopupMachine::deliverBoostOrder(const std::shared_ptr<ProductOrderData>&) {}

// The common end of all three ways to boost. The caller passes a file-level variable for the id,
// because the event hands out its address and listeners may read it after the popup has gone.
void PopupMachine::boosted(int* idHolder) {
    // A listener or the closing may let go of the last reference to the popup while this method is
    // still running.
    auto keepAlive = shared_from_this();
    trackMachineBoost(_machineId, _boostButton ? _boostButton->price : 0);
    // Comes before the event, so listeners already find the machine boosted.
    if (_machineRecord) GameData::getInstance()->boostMachine(*_machineRecord);
    *idHolder = _machineId;
    QMUtils::dispatchCustomEvent(eventName("MACHINE_BOOSTED"), idHolder);
    animateOut();
}

void PopupMachine::purchaseCompleted(int buttonId) {
    gPaidBoostMachine = _machineId;
    if (buttonId != kBoostButtonId) return;
    // A purchase completed while the free boost is still owed settles that debt too, and it is
    // saved before the machine is boosted.
    if (_boostHint) {
        auto data = GameData::getInstance();
        if (auto kiosk = data->getKioskData()) {
            kiosk->freeBoostTime = getCurrentTime();
            kiosk->freeBoostPending = false;
            data->saveKioskData();
        }
    }
    boosted(&gPaidBoostMachine);
}

// Marks the kiosk's free boost as used and saves that before the boost takes effect. Clearing the
// hint also keeps a refresh during the closing from offering it again.
void PopupMachine::useFreeBoost() {
    gPaidBoostMachine = _machineId;
    auto data = GameData::getInstance();
    if (auto kiosk = data->getKioskData()) {
        kiosk->freeBoostTime = getCurrentTime();
        kiosk->freeBoostPending = false;
        data->saveKioskData();
    }
    _boostHint = false;
    boosted(&gPaidBoostMachine);
}

void PopupMachine::buttonClicked(int buttonId) {
    gVideoBoostMachine = _machineId;
    if (buttonId == kBoostButtonId) {
        // The closing check makes a second quick tap harmless. Without the free offer a boost tap
        // that arrives here is ignored, since paying goes through purchaseCompleted.
        if (_boostHint && !_closing) useFreeBoost();
        return;
    }
    if (buttonId != kVideoButtonId) return;
    auto fyber = FyberHelper::getInstance();
    // Availability may have changed since the last refresh, so it is checked again at the tap.
    if (!fyber->canShowVideo(kVideoPlacement)) return;
    // The video may outlast the popup. The weak reference doesn't keep the popup alive, and the
    // callback does nothing if it is gone, is closing, or the video wasn't watched to the end.
    std::weak_ptr<PopupController> weak = shared_from_this();
    fyber->showVideo(kVideoPlacement, [weak](bool completed) {
        auto self = std::static_pointer_cast<PopupMachine>(weak.lock());
        if (!self || !completed || self->isClosing()) return;
        self->boosted(&gVideoBoostMachine);
    });
    PauseManager::getInstance()->pauseForVideoAd();
}

// Lets go of the tutorial layer as well as hiding the arrow, so that updates still running during
// the closing can't bring it back.
void PopupMachine::animateOut() {
    PopupController::animateOut();
    if (_tutorialLayer) {
        _tutorialLayer->hideUiArrow();
        _tutorialLayer.reset();
    }
}

// Once the record is released, a late refresh returns at its first check.
void PopupMachine::animatedOut() {
    _machineRecord.reset();
    PopupController::animatedOut();
}
