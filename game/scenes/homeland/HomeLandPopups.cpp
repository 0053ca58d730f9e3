// What the homeland opens over itself and what it hears back: the shop, the
// level-up popup, the worker choice, the not-enough-resources offer and the
// account popup, each with the seven listeners of its events; a plant tapped
// (gathering its output or choosing its workers); the paid speed-up through
// the game server; the upgrade button's pulse; the hint bubbles.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/homeland/PlantLevelUp.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/homeland/PowerPlantView.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/ui/popups/UIHintBubble.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/PopupListeners.h"
#include "game/ui/widgets/PopupServices.h"

namespace {

// Indexed by plant number, 0 to 4. The order has to match the buttons with ids 9 to 13, since
// showPlantIntro finds the text by subtracting 9 from the button's id.
const char* const kIntroTexts[5] = {"TEXT_PLANT_1_POWER_PLANT_INTRO", "TEXT_PLANT_2_SMELTING_WORKS_INTRO",
                                    "TEXT_PLANT_3_LABORATORY_INTRO", "TEXT_PLANT_4_WATER_PLANT_INTRO",
                                    "TEXT_PLANT_5_ARSENAL_INTRO"};

} // namespace

// ---- popups

void HomeLand::openPopupWithPopupController(const std::shared_ptr<PopupController>& popup, const gx::Vec2& from,
                                            bool centred) {
    // Leaves before anything is hidden or locked: the UI and the touches come back in
    // onPopupAnimatedOut, and a popup that never opened would never get there.
    if (!popup) {
        gx::logAt(gx::LogLevel::Warning, "homeland: a popup could not be built; nothing opens");
        return;
    }
    hideUI();
    // Both stay off until onPopupAnimatedOut finds none of the shop, level-up, worker and shortage
    // popups left.
    _touchEnabled = false;
    _dragEnabled = false;
    // The popup centres its own frame on the screen: placed at the origin it
    // shows in the middle.
    addChild(popup.get(), 800);
    popup->setPosition(centred ? gx::Vec2::ZERO : from);
    // A dim layer already on show serves the popup below, so one opened on top of it goes without.
    if (_dimLayer && !_dimLayer->isVisible()) popup->setDimLayer(_dimLayer);
    registerPopupListeners(popup);
    if (centred) {
        popup->animateIn();
    } else {
        gx::Vec2 target = gx::Vec2::ZERO;
        popup->animateInFromPosition(from, target);
    }
}

// Ties an opened popup to the scene. Every popup gets the same set of listeners whatever its type,
// so a shortage raised in the shop, in the level-up popup or in the worker choice ends in the same
// handler.
void HomeLand::registerPopupListeners(const std::shared_ptr<PopupController>& popup) {
    PopupListeners(popup)
        .onAnimatedOut([this](PopupController* closed) { onPopupAnimatedOut(closed); })
        .on("ANIMATED_OUT_and_go_to_fac", [this] { onAnimatedOutGoToFactory(); })
        .on("CASH_AMOUNT_UPDATED",
            [this] {
                if (_cashIndicator) _cashIndicator->updateAmounts();
                if (_resourceIndicator) _resourceIndicator->updateAmounts();
            })
        .onEvent("CONFIRM_HOMELANDZOMBIE",
                 [this](gx::EventCustom* event) {
                     // The event carries its sender as an untyped pointer and the cast checks
                     // nothing, so whoever sends this event must pass a ZombieListDialog.
                     auto* dialog = static_cast<ZombieListDialog*>(event->getUserData());
                     if (dialog) onConfirmWorkers(dialog->_selection);
                 })
        .onShortfall("NOT_ENOUGH_RESOURCES",
                     [this](const ResourcesShortfall* shortfall) {
                         // Without a shortfall there is nothing to offer, so a null is dropped
                         // here. The shop request below takes a null as kind -1 and still opens
                         // the shop.
                         if (shortfall) onNotEnoughResources(shortfall->kind, shortfall->amount);
                     })
        .onShortfall(
            "OPEN_SHOP_TO_BUY_RESOURCES",
            [this](const ResourcesShortfall* shortfall) { openShopForResources(shortfall ? shortfall->kind : -1); })
        .on("EVENT_ProfilePopupBind", [this] { openAccountPopup(); });
}

// Finds out which popup closed by comparing pointers and lets go of the matching member. A popup
// whose member was already reset matches no branch, yet still runs the checks at the end that give
// the homeland back.
void HomeLand::onPopupAnimatedOut(PopupController* popup) {
    if (!popup) return;
    popup->openerListeners().clear();
    if (_levelUpPopup.get() == popup) {
        _levelUpPopup.reset();
    } else if (_shopPopup.get() == popup) {
        _shopPopup.reset();
        const auto data = GameData::getInstance();
        const auto jetpack = data->getEquipmentData(20);
        // Reports the end of tutorial step 4 once: the shop must close with equipment 20 bought,
        // and the done flag stops later closings from reporting it again.
        if (!data->hasDoneFlag("jjdibdsf4") && jetpack && jetpack->bought) {
            trackTutorialEnd(4);
            data->addDoneFlag("jjdibdsf4");
        }
    } else if (_workerDialog.get() == popup) {
        _workerDialog.reset();
    } else if (_notEnoughPopup.get() == popup) {
        _notEnoughPopup.reset();
        // The offer opens over another popup, which takes its full size again now. The casts give
        // the three pointers one common type, as the braced list needs.
        for (const auto& open : {std::static_pointer_cast<PopupController>(_shopPopup),
                                 std::static_pointer_cast<PopupController>(_levelUpPopup),
                                 std::static_pointer_cast<PopupController>(_workerDialog)})
            if (open) open->maximizePopup();
    } else if (_accountPopup.get() == popup) {
        _accountPopup.reset();
        // Puts back the arrow that openAccountPopup set aside, using the value it kept.
        if (_tutorialLayer) _tutorialLayer->bringUiArrowBack(_arrowUnderAccountPopup);
        if (_shopPopup) _shopPopup->maximizePopup();
    }
    auto& store = QMNSUD::getInstance();
    // The first popup to close, of whatever kind, starts conversation 71. The stored flag keeps it
    // from starting twice, and noTouch is lifted in onTutorialBubbleHidden when that
    // conversation's bubble goes.
    if (!QMNSUD::getBool(store, "kConversationId_home_land_id_3")) {
        QMNSUD::setBool(store, "noTouch", true);
        if (_tutorialLayer) _tutorialLayer->startConversation(71);
        QMNSUD::setBool(store, "kConversationId_home_land_id_3", true);
    }
    // With popups stacked, only the last one to close frees the homeland. If the shortage offer
    // closes over the shop, _shopPopup is still set, so touches stay off and the UI stays hidden
    // until the shop closes too.
    if (!_notEnoughPopup && !_workerDialog && !_levelUpPopup && !_shopPopup) {
        _touchEnabled = true;
        _dragEnabled = true;
        showUI();
    }
}

// Starts both closings and drops the members at once. A closing event that arrives afterwards
// finds no matching member, so the shortage branch of onPopupAnimatedOut does not enlarge the
// popups below.
void HomeLand::onAnimatedOutGoToFactory() {
    if (_notEnoughPopup) _notEnoughPopup->animateOut();
    if (_levelUpPopup) _levelUpPopup->animateOut();
    _notEnoughPopup.reset();
    _levelUpPopup.reset();
}

void HomeLand::openShop() {
    auto shop = ShopScreen::createWithShopViewId(0, _tutorialLayer);
    if (!shop) return;
    // Set before the popup opens, because onPopupAnimatedOut recognises the shop by this member
    // and the lock on the homeland depends on it.
    _shopPopup = shop;
    openPopupWithPopupController(shop, _shopButton ? _shopButton->convertToWorldSpace(gx::Vec2::ZERO) : gx::Vec2::ZERO,
                                 false);
}

void HomeLand::openShopForResources(int kind) {
    // Kind 0 leads to view 5 and kind 1 to view 6. Any other value, such as the -1 sent by the
    // currency button, leads to view 4.
    const int view = kind == 0 ? 5 : kind == 1 ? 6 : 4;
    // A shop that is already open only turns to the wanted view, so a second one is never stacked
    // over it and _shopPopup keeps pointing at the one on screen.
    if (_shopPopup) {
        _shopPopup->changeView(view);
        return;
    }
    auto shop = ShopScreen::createWithShopViewId(view, _tutorialLayer);
    if (!shop) return;
    _shopPopup = shop;
    openPopupWithPopupController(
        shop, _currencyButton ? _currencyButton->convertToWorldSpace(gx::Vec2::ZERO) : gx::Vec2::ZERO, false);
}

void HomeLand::openLevelUpPage(int plant) {
    auto popup = PopupHomeLvUp::create();
    if (!popup) return;
    // The popup reports which plant was raised, and that need not be the plant the strip is
    // showing, so the number is passed on instead of reading _currentPlant.
    popup->upgradeCallback = [this](int raised) { onPlantLevelUp(raised); };
    popup->selectFactory(plant);
    _levelUpPopup = popup;
    openPopupWithPopupController(popup, _shopButton ? _shopButton->convertToWorldSpace(gx::Vec2::ZERO) : gx::Vec2::ZERO,
                                 false);
}

void HomeLand::openLevelUpPopup() {
    openLevelUpPage(_currentPlant);
}

// Opens the page of plant 4 whichever plant the strip stands on, unlike openLevelUpPopup.
void HomeLand::openArsenalLevelUp() {
    openLevelUpPage(4);
}

void HomeLand::openWorkerDialog(int plant) {
    auto dialog = ZombieListDialog::create(3, _tutorialLayer, plant + 2, plant);
    if (!dialog) return;
    // The dialog answers in two ways: the chosen product comes through this callback, the chosen
    // workers through CONFIRM_HOMELANDZOMBIE. onConfirmWorkers needs both.
    dialog->_productionChoice = [this](int row) { setSelectedProduct(row); };
    _workerDialog = dialog;
    openPopupWithPopupController(dialog, gx::Vec2::ZERO, true);
}

void HomeLand::onNotEnoughResources(int kind, int amount) {
    // The amount goes before the kind here, the reverse of this method's own parameters. Both are
    // plain integers, so the compiler would not notice a swap.
    auto offer = PopupNotEnoughResources::create(amount, kind, false);
    if (!offer) return;
    _notEnoughPopup = offer;
    openPopupWithPopupController(offer, gx::Vec2::ZERO, true);
}

void HomeLand::openAccountPopup() {
    // A second request while the popup is open is ignored. Otherwise the member would be
    // overwritten and the first popup's closing would no longer be recognised.
    if (_accountPopup) return;
    auto popup = ProfilePopupBind::createForScene();
    if (!popup) return;
    _accountPopup = popup;
    // Opened by the server's check as well as by a tap: a lesson's arrow
    // points at the homeland behind the popup, not at the popup, and waits.
    if (_tutorialLayer) _arrowUnderAccountPopup = _tutorialLayer->setUiArrowAside();
    openPopupWithPopupController(popup, gx::Vec2::ZERO, true);
}

// Assigns the workers, charges for the product where the plant is 4, then starts the cycle. An
// empty list is still passed on as the assignment, but nothing is charged and no cycle starts.
void HomeLand::onConfirmWorkers(const GameData::ZombieList& zombies) {
    const auto data = GameData::getInstance();
    data->assignFactoryWorkers(_currentPlant, zombies, _selectedProduct);
    if (zombies.empty()) return;
    if (_currentPlant == 4) {
        data->setArsenalProduct(4, _selectedProduct);
        // The arsenal pays when production starts: a product costing 30 adds -30 to the smelting
        // amount. The range check keeps a row outside the table, such as -1, from being read.
        if (_selectedProduct >= 0 && _selectedProduct < static_cast<int>(ArsenalProductionTable.size()))
            data->addSmeltingAmount(-ArsenalProductionTable[_selectedProduct].cost);
        if (_cashIndicator) _cashIndicator->updateAmounts();
        if (_resourceIndicator) _resourceIndicator->updateAmounts();
    }
    data->startFactoryCycle(_currentPlant, false);
}

// Redraws one plant after an upgrade. The level is read from the home data, so it must already be
// raised there when the popup calls back.
void HomeLand::onPlantLevelUp(int plant) {
    const auto home = GameData::getInstance()->getHomeData();
    if (!home || plant < 0 || plant >= static_cast<int>(home->factories.size())) return;
    const int level = home->factories[plant]->level;
    // Plant 0 has a view of its own and rebuilds its picture; the others are looked up by type,
    // and one without a view is passed over.
    if (plant == 0) {
        Homeland_PowerPlant::getInstance()->refreshPlantView(level);
        // The rebuild took the info button away with the old picture.
        if (_powerInfoButton && Homeland_PowerPlant::getInstance()->getRoot()) {
            // Detached before it is added to the new root, since a node can have only one parent.
            // The member keeps the button alive in between.
            _powerInfoButton->removeFromParent();
            Homeland_PowerPlant::getInstance()->getRoot()->addChild(_powerInfoButton.get(), 1000);
            _powerInfoButton->setPosition(infoButtonPlace(0));
        }
    } else if (PlantView* view = PlantView::forType(plant)) {
        view->updatePlantLayout(level);
    }
    // Asks about the plant on show, not the one just raised: the button belongs to the current
    // plant, and paying for the upgrade may have changed what that plant can afford.
    setUpgradeAvailable(GameData::getInstance()->canUpgradeFactory(_currentPlant));
    if (_cashIndicator) _cashIndicator->updateAmounts();
    if (_resourceIndicator) _resourceIndicator->updateAmounts();
    SoundPlayer::getInstance()->playEffect("level_up_main.aifc", 1.0f);
}

// ---- the upgrade button

void HomeLand::setUpgradeAvailable(bool available) {
    // The last state is the scene's own: a new homeland starts without it,
    // so its button pulses again when an upgrade is possible.
    if (_upgradeShown && *_upgradeShown == available) return;
    auto button = getButtonWithId(6);
    if (!button || !_upgradeButton) return;
    // Remembered only once the button is known to exist. Had it been stored before the check
    // above, a later call with the same value would return early and the button would never be set
    // up.
    _upgradeShown = available;
    if (available) {
        button->startPulsing();
        _upgradeButton->setButtonColor(ButtonGraphics::getGreenTextColor());
        _upgradeButton->setOpacityRatio(1);
    } else {
        button->stopPulsing();
        _upgradeButton->setOpacityRatio(0);
    }
}

// The argument is ignored: whatever changed, the button is judged again for the current plant.
void HomeLand::onHomeChanged(int) {
    setUpgradeAvailable(GameData::getInstance()->canUpgradeFactory(_currentPlant));
}

// ---- a plant tapped

void HomeLand::tapPlant() {
    // This call both gathers the output and tells what to do next: 0 opens the worker choice, 2
    // shows the hint if the plant is the arsenal, and other results need nothing more.
    const int result = GameData::getInstance()->collectFactoryProducts(_currentPlant);
    if (result == 0)
        openWorkerDialog(_currentPlant);
    else if (result == 2 && _currentPlant == 4)
        showArsenalHint();
}

void HomeLand::showArsenalHint() {
    // Repeated taps would pile up hints, so a new one waits until the running one has cleared the
    // flag.
    if (_arsenalHintShown) return;
    auto hint = TextContainer::create(TextManager::getInstance()->getText("TEXT_HINT_ARSENAL_PRODUCING"), 0, true, 1, 1,
                                      0.5f, 600);
    if (!hint) return;
    _arsenalHintShown = true;
    // The fade runs on the container alone; without cascading, the text inside it would stay
    // opaque.
    QMUtils::setCascadeOpacityRecursiveShared(hint, true);
    const gx::Size screen = getScreenSize();
    hint->setPosition(screen.width / 2, screen.height / 2);
    _uiLayer->addChild(hint.get(), 1000);
    // Runs beside the sequence below and ends with it: the rise takes 2 seconds, the wait and the
    // fade 1 second each.
    hint->runAction(gx::EaseOut::create(gx::MoveBy::create(2.0f, gx::Vec2(0, 50)), 3));
    // The hint's actions may outlast the scene, so the callback looks at this token before it
    // touches the member.
    std::weak_ptr<bool> alive = _alive;
    hint->runAction(gx::Sequence::create(gx::DelayTime::create(1.0f), gx::FadeOut::create(1.0f),
                                         gx::CallFunc::create([this, alive] {
                                             if (!alive.expired()) _arsenalHintShown = false;
                                         }),
                                         gx::RemoveSelf::create(), nullptr));
}

void HomeLand::showHintBubble(const std::string& text, const gx::Vec2& worldPosition) {
    auto bubble = UIHintBubble::createWithText(text, 5);
    if (!bubble) return;
    // Callers give world coordinates, while the bubble is placed inside the UI layer, which may be
    // moved or scaled.
    bubble->setPosition(_uiLayer->convertToNodeSpace(worldPosition));
    _uiLayer->addChild(bubble.get(), 100000);
    bubble->animateIn();
    // Kept so that the next touch in onTouchBegan can close the bubble instead of starting a drag
    // or a press.
    _hintBubble = bubble;
}

void HomeLand::showPlantIntro(const std::shared_ptr<ButtonData>& button) {
    // Button 11 gives plant 2, the laboratory text. The range check below protects the table from
    // other ids.
    const int plant = button->buttonId - 9;
    if (plant < 0 || plant > 4 || !button->graphics) return;
    showHintBubble(TextManager::getInstance()->getText(kIntroTexts[plant]),
                   button->graphics->convertToWorldSpace(gx::Vec2(-44, 0)));
}

// ---- the tutorial

void HomeLand::checkOpenLevelUp() {
    // The stored flag is a request that is used up here: it is cleared on every path, so it opens
    // the popup once at most.
    auto& store = QMNSUD::getInstance();
    if (QMNSUD::getBool(store, "openHomeLvUp")) {
        const int level = GameData::getInstance()->getPlayerLevel();
        if (level == 9 || level == 14 || level == 20) {
            // At levels 9, 14 and 20 the strip first has to travel to plant 4, so the popup is
            // only marked as pending, with its frame count starting at zero. At other levels it
            // opens at once for the current plant.
            tweenBgToOffset(4, false);
            _deferredLevelUp = true;
            _deferredLevelUpFrames = 0;
        } else {
            openLevelUpPopup();
        }
    }
    QMNSUD::setBool(store, "openHomeLvUp", false);
}

// The two steps belong to levels 4 and 6, and the level is read once, so a single call starts one
// of them at most.
void HomeLand::runTutorialStartChecks() {
    auto& store = QMNSUD::getInstance();
    const int level = GameData::getInstance()->getPlayerLevel();
    if (!QMNSUD::getBool(store, "_homeLandZombieTutorial") && level == 4) {
        hideUI();
        if (_tutorialLayer) _tutorialLayer->startConversation(70);
        QMNSUD::setBool(store, "_homeLandZombieTutorial_2", true);
        QMNSUD::setBool(store, "netgun", false);
    }
    if (QMNSUD::getBool(store, "kConversationId_netgun_2") && level == 6) {
        hideUI();
        tweenBgToOffset(4, false);
        if (_tutorialLayer) _tutorialLayer->startConversation(75);
        QMNSUD::setBool(store, "kConversationId_netgun_2_1", true);
        QMNSUD::setBool(store, "OnceMaxvalue", true);
        QMNSUD::setBool(store, "netgun", false);
    }
}

// Carries the tutorial on after a bubble has gone, chosen by the conversation that just ended: 70
// and 75 come from runTutorialStartChecks, 71 from the first popup to close.
void HomeLand::onTutorialBubbleHidden() {
    if (!_tutorialLayer) return;
    auto& store = QMNSUD::getInstance();
    const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
    switch (_tutorialLayer->getConversationId()) {
    case 70:
    case 75: {
        // The next tap on the strip opens the plant's worker choice; until
        // then the strip stays where the tutorial put it.
        const bool plants = _tutorialLayer->getConversationId() == 70;
        _dragEnabled = false;
        // Together with the drag lock, onceGo changes how the next finger is handled: onTouchMoved
        // ignores it, onTouchBegan marks it with _touchPointForMovingBg, and onTouchEnded reads
        // that mark to open the worker choice.
        QMNSUD::setBool(store, "noTouch", true);
        QMNSUD::setBool(store, "onceGo", true);
        // For conversation 70 the arrow stands 300 points left of the middle, so a visible width
        // of 1000 puts it at 200. For 75 it stands in the middle.
        _tutorialLayer->showUiArrow(gx::Vec2(visible.width / 2 - (plants ? 300 : 0), visible.height / 2), 0,
                                    plants ? 50 : 0);
        break;
    }
    case 71:
    case 76:
        QMNSUD::setBool(store, "noTouch", false);
        showUI();
        break;
    case 74:
        hideUI();
        tweenBgToOffset(4, false);
        // The strip has only just begun to move, so the next conversation is left pending with a
        // fresh frame count instead of starting over a moving background.
        _deferredConversation = true;
        _deferredConversationFrames = 0;
        QMNSUD::setBool(store, "LEVEL_6_IS_TUTORIALS", true);
        QMNSUD::setBool(store, "kConversationId_netgun_2_1", true);
        QMNSUD::setBool(store, "OnceMaxvalue", true);
        QMNSUD::setBool(store, "netgun", false);
        break;
    default:
        break;
    }
}

// ---- the speed-up

void HomeLand::speedUp() {
    if (_currentPlant == 4) return;
    const auto data = GameData::getInstance();
    // From here on a speed-up is pending, and each way out has to settle it through
    // applyFactorySpeedUp: with -1 and false when it is dropped, with the plant and true once it
    // is paid.
    if (!data->requestFactorySpeedUp(_currentPlant)) return;
    const int price = data->getFactorySpeedUpPrice(_currentPlant);
    const auto purchases = PopupController::getPlutoniumPurchases();
    const int jewels = purchases ? purchases->getJewelCount() : 0;
    // Without a purchase service the count is 0 and the offer opens as well. It names the whole
    // price, not the gap: with 5 jewels and a price of 12 it asks for 12.
    if (!purchases || jewels < price) {
        data->applyFactorySpeedUp(-1, false);
        onNotEnoughResources(1, price);
        return;
    }
    // Off until the server answers, so a second tap cannot send another order meanwhile.
    _touchEnabled = false;
    auto order = std::make_shared<ProductOrderData>();
    makeOrderId(order->orderId);
    // Copied because the answer comes later, when the scene may show another plant or be gone.
    const int plant = _currentPlant;
    std::weak_ptr<bool> alive = _alive;
    purchases->requestJewelConsume(price, order, [this, alive, plant](int errorCode, const std::string& message) {
        // Taken from the singleton and not through the scene, so the speed-up can be settled even
        // when the scene no longer exists. No member may be touched before the check on the next
        // line.
        const auto data = GameData::getInstance();
        if (alive.expired()) {
            // The scene went away: the pending speed-up must not stay.
            data->applyFactorySpeedUp(plant, errorCode == 0);
            return;
        }
        _touchEnabled = true;
        if (errorCode != 0) {
            data->applyFactorySpeedUp(-1, false);
            displayTipsMsg(message);
            return;
        }
        data->applyFactorySpeedUp(plant, true);
        if (_cashIndicator) _cashIndicator->updateAmounts();
        if (_resourceIndicator) _resourceIndicator->updateAmounts();
    });
}
