// What a purchase in the shop changes: the game data per kind of item, the
// events, the store wait of pack purchases, the delivery of server-paid
// orders, and the strengthening view's feeding.

#include "game/scenes/shop/ShopScreen.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/IAPHelper.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/scenes/popups/PopupZombieUpgrade.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/services/store/IAPInfo.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// A key that was never stored reads as false, so a tutorial step or one-time pack that nothing has
// marked yet counts as not reached or not bought.
bool flag(const char* key) {
    return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false);
}

void setFlag(const char* key, bool value) {
    QMNSUD::setBool(QMNSUD::getInstance(), key, value);
}

// Whether the notice of a one-time pack already bought floats on screen.
bool gOncePerPlayerNoticeShown = false;

// These five lists share one kind of id, the tab's equipment id, and one grant path through
// grantEquipment. A list added here also needs a case there, or its purchase would be tracked and
// reported to the missions while changing no game data.
bool isEquipmentList(int subView) {
    return subView == ShopSubViews::Harpoons || subView == ShopSubViews::Guns || subView == ShopSubViews::Traps ||
           subView == ShopSubViews::Ammunition || subView == ShopSubViews::Jetpacks;
}

// The game-data changes of an equipment purchase (lists 1, 2, 3, 5, 6).
void grantEquipment(int subView, int buttonId, int id) {
    auto data = GameData::getInstance();
    // The list decides which setters apply and the button decides between a buy and the two
    // upgrades. A button id that matches none of them changes nothing.
    switch (subView) {
    case ShopSubViews::Harpoons:
    case ShopSubViews::Jetpacks:
        if (buttonId == ShopScreen::kUpgrade2Id) {
            data->upgradeEquipmentStat2(id);
        } else if (buttonId == ShopScreen::kUpgrade1Id) {
            data->upgradeEquipmentStat1(id);
        } else if (buttonId == ShopScreen::kBuyButtonId) {
            data->setEquipmentBought(id);
            // A bought harpoon becomes the selected primary equipment at once. A jetpack is only
            // marked as bought, and the one with id 20 also reports a tutorial task.
            if (subView == ShopSubViews::Harpoons) data->setSelectedPrimaryEquipment(id);
            if (subView == ShopSubViews::Jetpacks && id == 20) trackTutorialTask(4, 2);
        }
        break;
    case ShopSubViews::Guns:
        if (buttonId == ShopScreen::kUpgrade2Id) {
            data->buyEquipmentUpgrade2(id);
        } else if (buttonId == ShopScreen::kUpgrade1Id) {
            data->buyEquipmentUpgrade1(id);
        } else if (buttonId == ShopScreen::kBuyButtonId) {
            data->setEquipmentBought(id);
            // A bought gun goes into the first secondary slot, except the one with id 5, which is
            // bought without being selected.
            if (id != 5) data->setSelectedSecondaryEquipment1(id);
        }
        break;
    case ShopSubViews::Traps:
    case ShopSubViews::Ammunition:
        if (buttonId == ShopScreen::kBuyButtonId) {
            // Traps and ammunition are stock: each purchase adds one piece and selects the item
            // for the second secondary slot. These lists have no upgrade buttons to handle, so
            // other button ids fall through without effect.
            data->buyEquipmentStock(id, 1);
            data->setSelectedSecondaryEquipment2(id);
        }
        break;
    default:
        break;
    }
}

// The missions learn of an equipment purchase: a buy or an upgrade.
void equipmentMissionsChanged(int buttonId, int id) {
    auto missions = LevelProgressionInfo::getInstance();
    // Whatever is not one of the two upgrade buttons counts as a buy here, so callers should pass
    // only the buy and upgrade ids.
    if (buttonId == ShopScreen::kUpgrade1Id || buttonId == ShopScreen::kUpgrade2Id)
        missions->equipmentUpgraded(id);
    else
        missions->equipmentBought(id);
}

// Must run before grantEquipment. The upgrade reports send the stored level plus one as the level
// being bought, so with level 2 in the record the report says 3; called after the grant, it would
// start from the already raised level. Without a record an upgrade goes unreported, while a buy
// needs none. The premium mark travels only with buys.
void trackEquipment(int buttonId, int id, bool premium) {
    auto record = GameData::getInstance()->getEquipmentData(id);
    if (buttonId == ShopScreen::kBuyButtonId)
        trackItemBuy(id, premium);
    else if (buttonId == ShopScreen::kUpgrade2Id && record)
        trackItemSecondUpgrade(id, record->upgradeLevel2 + 1);
    else if (buttonId == ShopScreen::kUpgrade1Id && record)
        trackItemFirstUpgrade(id, record->upgradeLevel1 + 1);
}

// A droid bought; true when the purchase granted one.
void grantDroid(int kind) {
    auto data = GameData::getInstance();
    data->addDroid(kind, true);
    LevelProgressionInfo::getInstance()->droidBought();
    // Counted after addDroid, so the new droid is included. The first droid of a kind reports no
    // progress, the second reports 1 and the third 2.
    const int owned = data->getDroidCount(kind);
    if (owned >= 2) GameCenterHelper::getInstance()->setAchievementProgress(1, owned - 1);
}

} // namespace

// ---- orders -----------------------------------------------------------------------------

std::shared_ptr<ProductOrderData> ShopScreen::createOrderForButton(int buttonId) {
    // Freezes what is being bought at this moment: the list, the button and, for equipment and
    // accessories, the item of the current tab. deliverOrder later works from these three values
    // alone, so the player may have moved to another tab by then. Droid and summon orders leave
    // orderItem at its default, because the button already says what to grant.
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = 21;
    order->orderView = _currentSubView;
    order->orderValue = buttonId;
    auto tab = findTabByTabId(_currentTab);
    if (tab && isEquipmentList(_currentSubView))
        order->orderItem = tab->getEquipmentId();
    else if (tab && _currentSubView == ShopSubViews::Accessories)
        order->orderItem = tab->getAccessoryId();
    makeOrderId(order->orderId);
    return order;
}

// Grants an order without asking the screen: no tab, buy button or popup is consulted, unlike
// purchaseCompleted, which grants what the current tab shows. The two keep parallel branches, so a
// change to what a purchase grants usually belongs in both. Machines have no branch here, and an
// order for them ends in the warning at the bottom.
void ShopScreen::deliverOrder(const std::shared_ptr<ProductOrderData>& order) {
    if (!order) return;
    const int kind = order->orderView;
    const int id = order->orderItem;
    const int button = order->orderValue;
    auto data = GameData::getInstance();
    // A saved order line is read back from the device: an item its list does
    // not sell would become the selected weapon, gadget or hat.
    const bool namesItem = isEquipmentList(kind) || (kind == ShopSubViews::Accessories && button == kBuyButtonId);
    // Droid and summon orders skip this check, since they carry no item id that could be wrong.
    if (namesItem && !shopListSellsItem(kind, id)) {
        gx::logAt(gx::LogLevel::Warning, "shop: paid order %s names item %d, which list %d does not sell",
                  order->orderId.c_str(), id, kind);
        return;
    }
    if (isEquipmentList(kind)) {
        // Tracking comes first because it reads the upgrade level as it was before the grant.
        // Orders are reported as premium in every case.
        trackEquipment(button, id, true);
        grantEquipment(kind, button, id);
        equipmentMissionsChanged(button, id);
    } else if (kind == ShopSubViews::Accessories && button == kBuyButtonId) {
        data->setAccessoryOwned(id, false);
        data->setSelectedAccessory(id);
        LevelProgressionInfo::getInstance()->refreshMissions();
        QMUtils::dispatchCustomEvent("ACCESSORY_BOUGHT", nullptr);
    } else if (kind == ShopSubViews::Droids && (button == kBuyButtonId || button == kBuyBossDroidId)) {
        // The boss button grants the droid of kind 1000, the plain button the one of kind 100.
        grantDroid(button == kBuyBossDroidId ? 1000 : 100);
        if (button == kBuyBossDroidId && flag("LEVEL_10_TUTORIALS_START")) {
            setFlag("LEVEL_10_TUTORIALS_START", false);
            setFlag("LEVEL_10_TUTORIALS_START_FALSE", false);
            setFlag("LEVEL_10_TUTORIALS_START_1", true);
        }
        QMUtils::dispatchCustomEvent("DROID_BOUGHT", nullptr);
    } else if (kind == ShopSubViews::Summon && (button == kSummonOnceId || button == kSummonTenId)) {
        // The summoned zombies are not shown in a popup here, so the returned list is dropped;
        // grantSummon is the path that presents them.
        data->summonZombies(button == kSummonTenId ? 10 : 1);
        SoundPlayer::getInstance()->playEffect("_challenge_score_full.aifc", 1);
    } else {
        gx::logAt(gx::LogLevel::Warning, "shop: paid order %s (list %d, button %d) grants nothing",
                  order->orderId.c_str(), kind, button);
    }
}

// ---- purchases --------------------------------------------------------------------------

void ShopScreen::purchaseCompleted(int buttonId) {
    // Runs after the price has been dealt with and grants whatever the current tab and list show,
    // so the tab must still be the one the button belonged to. Equipment, accessories, machines
    // and summons go on to the shared tail, which redraws the tab or closes the shop and then
    // updates the mission pointers. Droids close the shop themselves and return early.
    auto data = GameData::getInstance();
    auto tab = findTabByTabId(_currentTab);
    if (isEquipmentList(_currentSubView)) {
        if (!tab) return;
        const int id = tab->getEquipmentId();
        // The button is needed only to learn the currency for the report; without it the purchase
        // is still granted, just not tracked. Currency kind 1 is reported as premium. A first buy
        // is reported only for kinds 0 and 1, an upgrade for every kind.
        if (auto buy = getBuyButtonWithId(buttonId)) {
            if (buttonId == kBuyButtonId) {
                if (buy->currencyKind == 1 || buy->currencyKind == 0)
                    trackEquipment(buttonId, id, buy->currencyKind == 1);
            } else {
                trackEquipment(buttonId, id, buy->currencyKind == 1);
            }
        }
        grantEquipment(_currentSubView, buttonId, id);
        // Set before the selectTab call at the end of the method, so that it already holds when
        // the tab is selected again.
        if (_currentSubView == ShopSubViews::Jetpacks && buttonId == kBuyButtonId && id == 20)
            _pointAtCloseOnTabChange = true;
        equipmentMissionsChanged(buttonId, id);
    } else if (_currentSubView == ShopSubViews::Accessories && buttonId == kBuyButtonId) {
        if (!tab) return;
        const int id = tab->getAccessoryId();
        data->setAccessoryOwned(id, false);
        data->setSelectedAccessory(id);
        LevelProgressionInfo::getInstance()->refreshMissions();
        QMUtils::dispatchCustomEvent("ACCESSORY_BOUGHT", this);
    } else if (_currentSubView == ShopSubViews::Machines && buttonId == kBuyButtonId) {
        if (!tab) return;
        const int machineId = tab->getMachineId();
        auto record = data->getMachineData(machineId);
        if (!record) return;
        // The event carries a pointer to this id. Being static, the variable outlives the call, so
        // the address stays valid for a listener that keeps it. The initializer runs only once,
        // hence the separate assignment for each purchase.
        static int upgradedMachine = 0;
        upgradedMachine = machineId;
        // One button serves both cases, and the record's state before the change decides which
        // applies. The upgrade report also needs the old record: a machine at level 2 is reported
        // as going to 3, so tracking precedes upgradeMachine.
        if (record->bought) {
            trackMachineUpgrade(machineId, record->level + 1);
            data->upgradeMachine(*record);
            _machineUpgradedFlag = true;
            LevelProgressionInfo::getInstance()->squeezerUpgraded(machineId);
        } else {
            trackMachineBuy(machineId);
            data->setMachineBought(*record);
            _machineBoughtId = machineId;
            LevelProgressionInfo::getInstance()->squeezerBought(machineId);
        }
        QMUtils::dispatchCustomEvent(eventName("MACHINE_PRODUCT_UPGRADED"), &upgradedMachine);
    } else if (_currentSubView == ShopSubViews::Droids) {
        if (buttonId == kBuyBossDroidId) {
            grantDroid(1000);
            QMUtils::dispatchCustomEvent("DROID_BOUGHT", this);
            // Buying the boss droid moves this tutorial on: the start flag is cleared and the next
            // one set, so a later boss droid does not repeat the step.
            if (flag("LEVEL_10_TUTORIALS_START")) {
                setFlag("LEVEL_10_TUTORIALS_START", false);
                setFlag("LEVEL_10_TUTORIALS_START_FALSE", false);
                setFlag("LEVEL_10_TUTORIALS_START_1", true);
            }
        } else if (buttonId == kBuyButtonId) {
            if (flag("LEVEL_10_TUTORIALS_START")) return;
            grantDroid(100);
            QMUtils::dispatchCustomEvent("DROID_BOUGHT", this);
        } else {
            return;
        }
        animateOut();
        return;
    } else if (_currentSubView == ShopSubViews::Summon && (buttonId == kSummonOnceId || buttonId == kSummonTenId)) {
        grantSummon(buttonId);
    } else {
        return;
    }

    // A newly bought machine closes the shop, while an upgrade or another purchase selects the
    // same tab again so that it shows the new state. The pointers are refreshed last, after the
    // tab has been selected anew.
    if (_machineBoughtId != 0) {
        animateOut();
    } else {
        selectTab(_currentTab, false);
    }
    refreshTabMissionPointers();
}

void ShopScreen::refreshTabMissionPointers() {
    // The kind of a mission says which of its ids is meaningful: 4 and 5 name equipment, 6 and 7 a
    // machine, 8 an accessory. Other kinds find no tab and are skipped, as are items that have no
    // tab to point at.
    for (const auto& m : LevelProgressionInfo::getInstance()->getMissions()) {
        if (!m) continue;
        std::shared_ptr<ShopTabButton> tab;
        if (m->_kind == 4 || m->_kind == 5)
            tab = findTabByEquipmentId(m->_equipmentId);
        else if (m->_kind == 6 || m->_kind == 7)
            tab = findTabByMachineId(m->_machineId);
        else if (m->_kind == 8)
            tab = findTabByAccessoryId(m->_accessoryId);
        if (!tab) continue;
        // Reaching the goal is enough to hide the pointer, even if the mission is not yet marked
        // completed: progress 3 of 3 hides it, 2 of 3 shows it.
        if (m->_completed || m->_progress >= m->_goal)
            tab->hideMissionPointer();
        else
            ShopTabButton::showMissionPointer(tab);
    }
}

void ShopScreen::grantSummon(int buttonId) {
    auto data = GameData::getInstance();
    auto button = getBuyButtonWithId(buttonId);
    GameData::ZombieList zombies;
    if (buttonId == kSummonTenId) {
        // Only the ten-summon uses up the daily offer; a single summon leaves the marker, the
        // price and the stamp alone. The button is optional here, but the stamp is set with or
        // without it.
        if (data->isShopDailyDue()) {
            if (button) button->setPrice(580);
            if (_freeSummonMarker) _freeSummonMarker->setVisible(false);
            data->stampShopDaily();
        }
        zombies = data->summonZombies(10);
        if (auto popup = PopupZombieConjure::create(2, zombies)) openPopupWithPopupController(popup);
    } else {
        // The first single summon in this tutorial starts conversation 80 and passes the state on
        // to the START_2 flag, which buildStrengthenView reads to hold the feeding strip still.
        if (flag("LEVEL_7_TUTORIALS_START")) {
            if (_tutorialLayer) _tutorialLayer->startConversation(80);
            setFlag("LEVEL_7_TUTORIALS_START", false);
            setFlag("LEVEL_7_TUTORIALS_START_2", true);
        }
        zombies = data->summonZombies(1);
        if (auto popup = PopupZombieConjure::create(1, zombies)) openPopupWithPopupController(popup);
    }
    // Reported at the button's price after the purchase: the free day's
    // ten-summon sets it to the full 580 first.
    trackZombieConjurePurchase(button ? button->price : 0);
    SoundPlayer::getInstance()->playEffect("_challenge_score_full.aifc", 1);
}

// ---- store packs ------------------------------------------------------------------------

void ShopScreen::startPackPurchase(int buttonId) {
    const int item = storeItemForPackButton(buttonId);
    // Remembered before the wait starts, because beginStoreWait and endStoreWait use it to find
    // the button whose loader they show and hide.
    _pendingPackButton = buttonId;
    auto pack = IAPInfo::getInstance()->packForItemId(item);
    if (!pack) return;
    // Packs with a key here can be bought once per player. Any other item id, 1 for instance, gets
    // no key and goes straight to the store. The key is only read in this method, not set.
    const char* onceKey = pack->itemId == 0   ? "newluckybagRes"
                          : pack->itemId == 2 ? "newluckybagRes1"
                          : pack->itemId == 3 ? "newluckybagRes2"
                          : pack->itemId == 4 ? "oneRmbbagRes"
                                              : nullptr;
    if (onceKey && flag(onceKey)) {
        // Repeated taps while the notice floats are swallowed, so labels do not pile up. The mark
        // is released when the label has faded, or at once if it could not be created.
        if (gOncePerPlayerNoticeShown) return;
        gOncePerPlayerNoticeShown = true;
        const gx::Size screen = getScreenSize();
        auto label = TextContainer::create("限购一次", 0, false, 1, 1, 0.5f, 600);
        if (!label) {
            gOncePerPlayerNoticeShown = false;
            return;
        }
        QMUtils::setCascadeOpacityRecursiveShared(label, true);
        label->setName("oncePerPlayerNotice");
        // The screen centre is converted into the frame's own space because the label becomes a
        // child of the frame.
        label->setPosition(_frame->convertToNodeSpace(gx::Vec2(screen.width / 2, screen.height / 2)));
        _frame->addChild(label.get(), 1000);
        label->runAction(gx::EaseOut::create(gx::MoveBy::create(2, gx::Vec2(0, 50)), 3));
        // One second of rest plus one of fading matches the two seconds of the upward move, so the
        // label vanishes as it stops. The mark is cleared just before the label removes itself,
        // and the next tap may then show a new notice.
        label->runAction(gx::Sequence::create(gx::DelayTime::create(1), gx::FadeOut::create(1),
                                              gx::CallFunc::create([] { gOncePerPlayerNoticeShown = false; }),
                                              gx::RemoveSelf::create(), nullptr));
        return;
    }
    // The wait begins before the request, so that an answer arriving early still finds it active;
    // endStoreWait ignores answers when no wait is running.
    beginStoreWait();
    IAPHelper::getInstance()->buyIAPWithId(pack->itemId);
}

void ShopScreen::beginStoreWait() {
    // Entering twice would call disableTouches twice against a single enableTouches, so a running
    // wait is left as it is.
    if (_waitingForStore) return;
    // Ids 24 to 33 are the buttons blocked during the wait. Those not on the current view have no
    // record and are skipped. endStoreWait must walk the same range, or a button would stay
    // disabled.
    for (int id = 24; id <= 33; ++id) {
        auto record = getButtonDataWithId(id);
        if (!record) continue;
        record->disable();
        if (auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(record->getGraphics()))
            graphics->setDisabledLook();
    }
    if (auto pending = getBuyButtonWithId(_pendingPackButton)) pending->showLoader();
    _waitingForStore = true;
    disableTouches();
}

void ShopScreen::endStoreWait() {
    if (!_waitingForStore) return;
    for (int id = 24; id <= 33; ++id) {
        auto record = getButtonDataWithId(id);
        if (!record) continue;
        record->enable();
        if (auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(record->getGraphics()))
            graphics->setEnabledLook();
    }
    if (auto pending = getBuyButtonWithId(_pendingPackButton)) pending->hideLoader();
    _waitingForStore = false;
    enableTouches();
}

void ShopScreen::storeAnswered(bool success) {
    if (success) {
        trackChargeSuccess();
        QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
    }
    // The wait ends on failure as well; otherwise touches would stay disabled after a purchase
    // that did not go through.
    endStoreWait();
}

// ---- strengthening ----------------------------------------------------------------------

void ShopScreen::buildStrengthenView() {
    _expGain = _levelUps = 0;
    const float stripY = -130;
    for (int layer : {4, 5})
        if (auto box = createBoxLayer(layer, gx::Vec2(0, stripY - 83), 820, 166, -1)) {
            // The box is detached without cleanup so that it can hang under another parent while
            // keeping its state. The same is done for the panel's boxes and bars below.
            box->removeFromParentAndCleanup(false);
            _tabDecorationNode->addChild(box.get());
        }
    if (auto label =
            TextContainer::create(TextManager::getInstance()->getText("TEXT_ZOMBIE_STRENGTHEN_FEED_ZOMBIE_LABEL"), 3,
                                  false, 1, 1, 0.5f, 200)) {
        label->setAnchorPoint(gx::Vec2(0, 0));
        label->setPosition(gx::Vec2(-390, stripY + 35));
        _contentNode->addChild(label.get());
    }
    for (int i = 0; i < 10; ++i) addFeedSlot();
    // Has to follow the slot loop, because every addFeedSlot call enables scrolling again. During
    // these two tutorial steps the strip is held still and its slots ignore taps.
    if (flag("LEVEL_7_TUTORIALS_START_2") || flag("LEVEL_7_TUTORIALS_START_3")) {
        if (_tabStripScroll) _tabStripScroll->disableScrolling();
        _feedSlotsTappable = false;
    }

    _upgradeCard = UpgradeZombieButton::create();
    if (auto holder = QMUtils::createSpriteAtPosition("empty_popup.png", gx::Vec2(-205, 90))) {
        if (_upgradeCard) holder->addChild(_upgradeCard.get());
        _contentNode->addChild(holder.get());
        if (auto record = ButtonData::create()) {
            // The rectangle is centred on the holder: -150 and -163 are half of its 300 by 326
            // size. The whole card thus opens the choice of zombie, whether or not it shows one.
            record->setupWithRect(gx::Rect(-150, -163, 300, 326), holder, holder, kChooseZombieId);
            addButtonData(record);
        }
        _feedCardPos = holder->getPosition();
    }

    auto panel = QMUtils::createSpriteAtPosition("empty_popup.png", gx::Vec2(205, 60));
    if (!panel) return;
    panel->setTag(123);
    _contentNode->addChild(panel.get());
    for (int layer : {1, 2})
        if (auto box = createBoxLayer(layer, gx::Vec2(0, 0), 350, 300, -1)) {
            box->removeFromParentAndCleanup(false);
            panel->addChild(box.get());
        }
    for (float y : {85.0f, 5.0f})
        if (auto bar = createBoxLayer(6, gx::Vec2(0, y), 270, 40, -1)) {
            bar->removeFromParentAndCleanup(false);
            panel->addChild(bar.get());
        }
    _expLabel = TextContainer::create(formatString("%d", _expGain), 1, false, 1, 1, 0.5f, 250);
    _levelUpLabel = TextContainer::create(formatString("%d", _levelUps), 1, false, 1, 1, 0.5f, 250);
    if (_expLabel) {
        // The heights 85 and 5 are those of the two bars above, so each number sits on its bar;
        // the captions at 125 and 45 stand 40 higher. Moving a bar means moving all three.
        _expLabel->setPosition(gx::Vec2(0, 85));
        panel->addChild(_expLabel.get());
    }
    if (_levelUpLabel) {
        _levelUpLabel->setPosition(gx::Vec2(0, 5));
        panel->addChild(_levelUpLabel.get());
    }
    for (auto pair : {std::make_pair("TEXT_ZOMBIE_STRENGTHEN_EXLABEL", gx::Vec2(-135, 125)),
                      std::make_pair("TEXT_ZOMBIE_STRENGTHEN_LEVELUPLABEL", gx::Vec2(-135, 45))})
        if (auto label =
                TextContainer::create(TextManager::getInstance()->getText(pair.first), 3, false, 1, 1, 0.4f, 200)) {
            label->setAnchorPoint(gx::Vec2(0, 0));
            label->setPosition(pair.second);
            panel->addChild(label.get());
        }
    if (auto info = addButton(36, kStrengthenInfoId)) info->setPosition(panel->getPosition() + gx::Vec2(-175, 85));
    // Both buttons hang 80 below the panel's position and 85 to either side. With the panel at
    // (205, 60), the strengthen button lands at (290, -20) and the auto-select button at (120,
    // -20).
    for (auto entry : {std::make_tuple(kStrengthenId, 85.0f, "TEXT_BUTTON_ZOMBIE_STRENGTHEN_EXECUTION"),
                       std::make_tuple(kAutoSelectId, -85.0f, "TEXT_BUTTON_STRENGTHEN_AUTO_SELECT")}) {
        auto button = addButton(130, std::get<0>(entry));
        if (!button) continue;
        button->setPosition(panel->getPosition() + gx::Vec2(std::get<1>(entry), -80));
        if (auto record = getButtonDataWithId(std::get<0>(entry))) record->touchRect = gx::Rect(-75, -35, 150, 70);
        if (auto caption = TextContainer::create(TextManager::getInstance()->getText(std::get<2>(entry)), 0, false, 1,
                                                 1, 0.4f, 200)) {
            // The caption is a child of the content node, not of the button, so it copies the
            // button's position and will not follow if the button is moved later.
            caption->setPosition(button->getPosition());
            _contentNode->addChild(caption.get(), 10);
        }
    }
}

void ShopScreen::addFeedSlot() {
    auto slot = FeedZombieButton::create();
    if (!slot) return;
    // The index is the count before this slot is added. Slots are 148 wide with gaps of 18, which
    // gives the step of 166: the first centre is at 18 + 74 = 92, the second at 258. The content
    // width adds a margin of 18 on both sides, 184 for one slot and 1678 for ten.
    const float n = static_cast<float>(_feedSlots.size());
    slot->setPosition(gx::Vec2(18 + 74 + 166 * n, -83));
    _tabStripContent->addChild(slot.get());
    _feedSlots.push_back(slot);
    if (_tabStripScroll) {
        _tabStripScroll->setContentSize(gx::Size(148 + 166 * n + 36, 0));
        _tabStripScroll->enableScrolling();
    }
}

void ShopScreen::clearFeedSlots() {
    for (auto& slot : _feedSlots) slot->removeFromParent();
    _feedSlots.clear();
    // The strip goes back to its home position and loses its scroll range, so content placed in it
    // next does not start out scrolled.
    if (_tabStripContent) _tabStripContent->setPosition(_tabStripHome);
    if (_tabStripScroll) {
        _tabStripScroll->setContentSize(gx::Size(0, 0));
        _tabStripScroll->disableScrolling();
    }
}

// The point must be in the space of the strip content, where the slot positions live. Each slot
// answers for 3 units beyond its edges: the first covers x from 15 to 169, the second from 181 to
// 335. The areas do not overlap, and a point between them, such as x = 175, gives -1.
int ShopScreen::feedSlotAtPosition(const gx::Vec2& point) const {
    const float halfW = (148 + 6) / 2.0f, halfH = (134 + 6) / 2.0f;
    for (std::size_t i = 0; i < _feedSlots.size(); ++i) {
        const gx::Vec2 c = _feedSlots[i]->getPosition();
        if (std::fabs(point.x - c.x) <= halfW && std::fabs(point.y - c.y) <= halfH) return static_cast<int>(i);
    }
    return -1;
}

void ShopScreen::clearStrengthenSelection() {
    if (_selectedZombie) {
        // Jobs up to 4 are kept, since zombieChosen did not overwrite them; only a mark above 4 is
        // turned back into -1, the value of a free zombie. The jobs must be reset before the
        // pointers are dropped, or the zombies would stay marked.
        if (_selectedZombie->job > 4) _selectedZombie->job = -1;
        _selectedZombie->upgradeTarget = false;
    }
    for (auto& food : _feedZombies)
        if (food) food->job = -1;
    _selectedZombie.reset();
    _feedZombies.clear();
}

void ShopScreen::updateStrengthenLabels() {
    if (_expLabel) _expLabel->setText(formatString("%d", _expGain));
    if (_levelUpLabel) _levelUpLabel->setText(formatString("%d", _levelUps));
}

void ShopScreen::showFood() {
    // Ten slots: the food is what they show.
    for (std::size_t i = 0; i < 10; ++i) {
        // Missing slots are made on demand, and if one cannot be created the loop stops. With
        // three zombies, slots 0 to 2 show them and mark them with job 11, and slots 3 to 9 are
        // emptied.
        if (i >= _feedSlots.size()) addFeedSlot();
        if (i >= _feedSlots.size()) break;
        if (i < _feedZombies.size()) {
            _feedSlots[i]->setZombie(_feedZombies[i]);
            _feedZombies[i]->job = 11;
        } else {
            _feedSlots[i]->clear();
        }
    }
    auto data = GameData::getInstance();
    // The level count depends on the experience just computed, so the order matters. Without a
    // target both values are 0, though the food stays in its slots.
    _expGain = _selectedZombie ? data->feedExperience(_selectedZombie, _feedZombies) : 0;
    _levelUps = _selectedZombie ? data->levelsGainedWithExperience(_selectedZombie, _expGain) : 0;
    updateStrengthenLabels();
}

void ShopScreen::chooseZombie() {
    openPopupWithPopupController(ZombieListDialog::create(1, _tutorialLayer, 0, _selectedZombie));
}

void ShopScreen::chooseFood() {
    openPopupWithPopupController(ZombieListDialog::create(2, _tutorialLayer, 0, _selectedZombie));
}

void ShopScreen::zombieChosen(ZombieListDialog* dialog) {
    // Input is released even when no dialog is passed; in that case the earlier target stays
    // selected.
    _inputLocked = false;
    if (!dialog) return;
    // The old target is freed before the new one is marked. If the same zombie is chosen again, it
    // drops to -1 first and then takes the list's job anew; in the reverse order it would end up
    // unmarked. An empty selection simply leaves no target.
    if (_selectedZombie) {
        if (_selectedZombie->job > 4) _selectedZombie->job = -1;
        _selectedZombie->upgradeTarget = false;
        if (_upgradeCard) _upgradeCard->clear();
    }
    _selectedZombie.reset();
    if (!dialog->_selection.empty()) {
        _selectedZombie = dialog->_selection.front();
        // A free zombie takes the target's mark too: the food list offers
        // only free zombies, and the target must never be its own food.
        if (_selectedZombie->job > 4 || _selectedZombie->job == -1) _selectedZombie->job = dialog->getListJob();
        _selectedZombie->upgradeTarget = true;
        if (_upgradeCard) _upgradeCard->setZombie(_selectedZombie);
    }
    auto data = GameData::getInstance();
    // The food already chosen stays when the target changes, so its worth is computed again for
    // the new zombie.
    _expGain = _selectedZombie && !_feedZombies.empty() ? data->feedExperience(_selectedZombie, _feedZombies) : 0;
    _levelUps = _selectedZombie ? data->levelsGainedWithExperience(_selectedZombie, _expGain) : 0;
    updateStrengthenLabels();
}

void ShopScreen::foodChosen(ZombieListDialog* dialog) {
    _inputLocked = false;
    if (!dialog) return;
    // All earlier food is freed first, then showFood marks the new choice. A zombie in both
    // selections therefore ends up marked; freeing afterwards would undo its mark.
    for (auto& food : _feedZombies)
        if (food) food->job = -1;
    for (auto& slot : _feedSlots) slot->clear();
    _feedZombies = dialog->_selection;
    showFood();
}

void ShopScreen::autoSelectFood() {
    if (!_selectedZombie) {
        showFloatingHint(TextManager::getInstance()->getText("TEXT_HINT_STRENGTHEN_AUTO_SELECT"), gx::Vec2(0, 0),
                         nullptr);
        return;
    }
    // The previous food is freed before the list is replaced, since its zombies could not be
    // reached through _feedZombies afterwards.
    for (auto& food : _feedZombies)
        if (food) food->job = -1;
    // Only as many as the ten slots show (more would be eaten unseen).
    _feedZombies = GameData::getInstance()->pickFoodZombies(_selectedZombie->type, _selectedZombie);
    showFood();
}

void ShopScreen::strengthen() {
    if (_selectedZombie && !_feedZombies.empty()) {
        // Level 9 is the last that can still be fed; from 10 on only the hint appears, and the
        // chosen food stays in place.
        if (_selectedZombie->level > 9) {
            showFloatingHint(TextManager::getInstance()->getText("TEXT_HINT_STRENGTHEN_MAX_LEVEL"), gx::Vec2(0, 0),
                             nullptr);
        } else {
            // A copy is needed because _selectedZombie itself is handed to feedZombie, and the
            // popup receives the state before and after. Pointing at the same object would leave
            // it nothing to compare.
            auto before = std::make_shared<StoredZombiesDataObject>(*_selectedZombie);
            auto data = GameData::getInstance();
            data->feedZombie(_selectedZombie, _feedZombies);
            _feedZombies.clear();
            for (auto& slot : _feedSlots) slot->clear();
            _expGain = _levelUps = 0;
            updateStrengthenLabels();
            data->saveZombieCollection();
            openPopupWithPopupController(PopupZombieUpgrade::create(before, _selectedZombie));
            if (_upgradeCard) _upgradeCard->setZombie(_selectedZombie);
            SoundPlayer::getInstance()->playEffect("_rank_up.aifc", 1);
        }
    }
    if (flag("LEVEL_7_TUTORIALS_START_5")) {
        if (_tutorialLayer) _tutorialLayer->removeChildWithTag(2001);
        setFlag("LEVEL_7_TUTORIALS_NO_MAIN", false);
        setFlag("LEVEL_7_TUTORIALS_START_5", false);
        setFlag("LEVEL_7_TUTORIALS_START_6", true);
        // These two buttons are made usable again as the tutorial leaves this step for START_6.
        for (int id : {kChooseZombieId, kAutoSelectId})
            if (auto record = getButtonDataWithId(id)) record->enable();
        if (_tutorialLayer) _tutorialLayer->startConversation(82);
    }
}
