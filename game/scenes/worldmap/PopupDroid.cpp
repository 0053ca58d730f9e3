/*
 * Runs the popup of one droid in one of two views, picked at setup by its landed flag: equipment
 * rolls with a start button, or a strip of areas to send it to. The rolls hold the player's
 * choices while the popup is open; animateOut() writes them to GameData, and animatedOut() then
 * drops the rolls. Going to a level or another area is announced by an event with two ints, the
 * droid number and the area or -1, before the close begins. Stored tutorial flags decide which
 * hints appear, and one blocks closing until the start button clears it.
 */
#include "game/scenes/worldmap/PopupDroid.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Analytics.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/worldmap/WeaponSelectionRoll.h"

#include <algorithm>
#include <cmath>

namespace {

// The equipment record looked up under this id decides whether the jetpack corner is a plain
// picture or a button.
constexpr int kCityJetpackId = 21;
// The popup box's border reaches this far past the box (both sides
// together); the close button, centred on the right edge, half its 80-point
// touch box (counted on both sides to keep the box centred).
constexpr float kBorderMargin = 24;
constexpr float kCloseButtonReach = 80;

bool storeFlag(const char* key) {
    return QMNSUD::getBool(QMNSUD::getInstance(), key);
}

void setStoreFlag(const char* key, bool value) {
    QMNSUD::setBool(QMNSUD::getInstance(), key, value);
}

// The two ints of the popup's droid events; they outlive the dispatch.
int s_eventValues[2] = {0, -1};
// The item of the last upgrade shortcut; it outlives the dispatch.
int s_upgradeEquipmentId = -3;

// Maps a roll's kind to the button id that buttonClicked() handles. A kind other than the three
// named ones gets the accessory shortcut.
int shortcutIdForKind(int kind) {
    switch (kind) {
    case WeaponSelectionRoll::kPrimary:
        return PopupDroid::kPrimaryShortcutId;
    case WeaponSelectionRoll::kSecondary:
        return PopupDroid::kSecondaryShortcutId;
    case WeaponSelectionRoll::kSpecial:
        return PopupDroid::kSpecialShortcutId;
    default:
        return PopupDroid::kAccessoryShortcutId;
    }
}

} // namespace

// ---- DroidSelectItem

std::shared_ptr<DroidSelectItem> DroidSelectItem::create(int area, bool unlocked, bool selected) {
    // Null comes back when the allocation, the sprite frame or build() fails. The three fields are
    // filled in before build(), which reads them to choose what to show.
    auto* object = new (std::nothrow) qm_node_allocator<DroidSelectItem>();
    if (!object) return nullptr;
    std::shared_ptr<DroidSelectItem> item = qm_node_allocator<DroidSelectItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!item->initWithSpriteFrameName("empty_popup.png")) return nullptr;
    item->_area = area;
    item->_unlocked = unlocked;
    item->_selected = selected;
    if (!item->build()) return nullptr;
    return item;
}

// Gives the item its look: a locked text, a button, or nothing. A locked item never gets a
// _button, and buildAreaView() relies on that null to leave it without a touch area.
bool DroidSelectItem::build() {
    setAnchorPoint(gx::Vec2(0, 0));
    // An area outside 0 to 4 is a valid empty item; buildAreaView() makes one with area 5 as the
    // blank end of the strip.
    if (_area < 0 || _area > 4) return true;
    if (!_unlocked) {
        _lockedText = TextContainer::createMultiline(TextManager::getInstance()->getText("TEXT_UI_BUTTON_AREA_LOCKED"),
                                                     3, true, 1, 1, 0.4f, 180);
        if (_lockedText) addChild(_lockedText.get());
        return true;
    }
    // The selected looks follow the five plain ones: area 2 is type 110 when plain and 115 when
    // selected.
    _button = ButtonGraphics::create((_selected ? 113 : 108) + _area);
    if (_button) addChild(_button.get());
    return true;
}

// ---- PopupDroid

std::shared_ptr<PopupDroid> PopupDroid::create(const std::shared_ptr<GameDataForDroids>& droid,
                                               const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    // initWithDroidData() reads the droid without a check, so a null one has to stop here.
    if (!droid) return nullptr;
    auto* object = new (std::nothrow) qm_node_allocator<PopupDroid>();
    if (!object) return nullptr;
    std::shared_ptr<PopupDroid> popup = qm_node_allocator<PopupDroid>::wrap(object);
    object->retain();
    object->autorelease();
    if (!popup->initWithDroidData(droid, tutorialLayer)) return nullptr;
    return popup;
}

// Empties rolls that are still held, as when the popup is destroyed without closing. After
// animatedOut() the four pointers are null and nothing is left to do.
PopupDroid::~PopupDroid() {
    for (const auto& roll : {_primaryRoll, _secondaryRoll, _specialRoll, _accessoryRoll})
        if (roll) roll->removeItems();
}

// Size, offset, scale and popup type are settled before PopupController::init(), and the view is
// built after it; if that init fails, no view is built.
bool PopupDroid::initWithDroidData(const std::shared_ptr<GameDataForDroids>& droid,
                                   const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    _droidData = droid;
    _tutorialLayer = tutorialLayer;
    if (droid->landed) {
        _popupSize = gx::Size(880, 636);
        _offset = gx::Vec2(0, -20);
        if (getDeviceType() == 2) {
            _uiScale = 0.9f * getUIScale();
            _offset.y = -26;
        }
        // The equipment screen is the way into a hunt: its close button, its
        // start button and the jetpack corner must all lie in the window. A
        // window smaller than the box with its border (and the offset that
        // lowers it) shows it smaller.
        const gx::Size screen = getScreenSize();
        // A _uiScale of 0 or less counts as not set and falls back to the general UI scale.
        const float scale = _uiScale > 0 ? _uiScale : getUIScale();
        const float fitWidth = screen.width / (_popupSize.width + kCloseButtonReach);
        // The offset counts twice because the box is centred and then lowered: moving it down 20
        // takes 20 from the room below. With an offset of -20 the height needed is 636 + 24 + 40 =
        // 700, so a screen 640 high allows at most about 0.91.
        const float fitHeight = screen.height / (_popupSize.height + kBorderMargin + 2 * std::fabs(_offset.y));
        _uiScale = std::min(scale, std::min(fitWidth, fitHeight));
    } else {
        _popupSize = gx::Size(700, 450);
        _offset = gx::Vec2(0, -30);
    }
    _popupType = 0;
    if (!PopupController::init()) return false;
    // No area is picked yet; buttonClicked() sets this when the player taps one.
    _targetArea = -1;
    _purchaseTally.clear();
    _droidNumber = droid->droidId;
    changeView(droid->landed ? kEquipmentView : kAreaView);
    return true;
}

// Builds the chosen view and removes nothing, so nodes of a view built before would stay. A value
// other than kEquipmentView gives the area view.
void PopupDroid::changeView(int view) {
    _currentView = view;
    if (view == kEquipmentView)
        buildEquipmentView();
    else
        buildAreaView();
}

// Builds the hints' conditions first, then the start button, the rolls and the jetpack corner. The
// two hint members are kept because animatedIn() shows the hints later.
void PopupDroid::buildEquipmentView() {
    setTitleWithPopupType(8);
    const auto data = GameData::getInstance();
    _showStartHint = !data->hasDoneFlag("jjdibdsf6");
    const auto secondaryGun = data->getEquipmentData(EquipmentIds::TranquilizerGun);
    // This hint teaches dragging the secondary roll, so it waits until the tranquilizer gun is
    // bought. rollItemUpdated() sets the flag that ends it.
    _showSecondaryHint = !data->hasDoneFlag("jjdibdsf18") && secondaryGun && secondaryGun->bought;
    _startButton = addButton(44, kStartButtonId);
    if (_startButton) {
        _startButton->setPosition(gx::Vec2(0, -230));
        if (storeFlag("LEVEL_10_TUTORIALS_START_1") && _tutorialLayer)
            _tutorialLayer->showUiArrow(_startButton->convertToWorldSpace(gx::Vec2(0, 0)), 5, 100);
        const auto netGun = ItemsInfo::itemsInfoWithId(EquipmentIds::NetGun);
        // Low-level players get a pulsing start button, until the net gun's unlock level. While
        // the drag hint is pending the button stays still, so that the two don't compete.
        if (!_showSecondaryHint && netGun && data->getPlayerLevel() < netGun->unlockLevel)
            startPulsingButton(_startButton);
    }

    // The four rolls, right to left; each opens on the saved choice.
    _accessoryRoll = addRollColumn(WeaponSelectionRoll::kAccessory, gx::Vec2(300, 38));
    _specialRoll = addRollColumn(WeaponSelectionRoll::kSpecial, gx::Vec2(100, 38));
    _secondaryRoll = addRollColumn(WeaponSelectionRoll::kSecondary, gx::Vec2(-100, 38));
    // The callback captures this, so animateOut() clears the listener as the close starts. It
    // needs _secondaryRoll to be assigned, since rollItemUpdated() compares the sender with it.
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("WEAPON_ROLL_ITEM_UPDATED", [this](gx::EventCustom* event) {
            rollItemUpdated(static_cast<WeaponSelectionRoll*>(event->getUserData()));
        }));
    _primaryRoll = addRollColumn(WeaponSelectionRoll::kPrimary, gx::Vec2(-300, 38));
    const auto misc = data->getMiscData();
    // The special roll goes with secondaryItem2 and the secondary roll with secondaryItem1.
    // saveChoices() writes them back by the same pairing; change both together.
    if (_accessoryRoll) _accessoryRoll->showAccessory(misc->accessory);
    if (_specialRoll) _specialRoll->showEquipment(misc->secondaryItem2);
    if (_secondaryRoll) _secondaryRoll->showEquipment(misc->secondaryItem1);
    if (_primaryRoll) _primaryRoll->showEquipment(misc->primaryWeapon);
    const auto harpoon = ItemsInfo::itemsInfoWithId(EquipmentIds::Harpoon1);
    // The rolls are locked while the start hint is due or the player is below the harpoon's
    // selection level. This comes after the saved choices are shown, so a locked roll still stands
    // on its saved entry.
    if (_showStartHint || (harpoon && data->getPlayerLevel() < harpoon->selectionLevel))
        for (const auto& roll : {_primaryRoll, _secondaryRoll, _specialRoll, _accessoryRoll})
            if (roll) roll->setLocked(true);
    // The jetpack corner: the city jetpack, once bought, can be chosen here.
    const gx::Vec2 corner(_popupSize.width / 2 - 140, 88 - _popupSize.height / 2);
    // With the 880 by 636 box, the corner lies at (300, -230): level with the start button and
    // under the accessory roll.
    const auto city = data->getEquipmentData(kCityJetpackId);
    const bool cityBought = city && city->bought;
    const int area = _droidData->radarLevel;
    // Areas 3 and 4 open on the city jetpack if it is bought, and on the normal one otherwise. In
    // the other areas the normal one is preselected even when the city jetpack is owned.
    _useNormalJetpack = (area == 3 || area == 4) ? !cityBought : true;
    // Without the city jetpack there is nothing to choose, so the corner shows a picture and a
    // name that take no taps.
    if (!cityBought) {
        if (auto icon = QMUtils::createSpriteFromFrame("equipment_icon_jetpack.png")) {
            icon->setScale(0.6f);
            icon->setPosition(corner + gx::Vec2(0, 20));
            _frame->addChild(icon.get());
        }
        if (auto name = TextContainer::create(TextManager::getInstance()->getText("TEXT_EQUIPMENT_NORMAL_NAME_JETPACK"),
                                              3, true, 1, 0, 0.4f, 150)) {
            name->setPosition(corner + gx::Vec2(0, -30));
            _frame->addChild(name.get());
        }
    } else {
        _jetpackButton = addButton(30, kJetpackButtonId);
        if (_jetpackButton) {
            _jetpackButton->setPosition(corner);
            if (_jetpackButton->icon) _jetpackButton->icon->setScale(0.6f);
            gx::Node* holder = _jetpackButton->iconHolder ? _jetpackButton->iconHolder.get() : _jetpackButton.get();
            _checkIcon = QMUtils::createSpriteFromFrame("popup_check_icon.png");
            _crossIcon = QMUtils::createSpriteFromFrame("popup_cross_icon.png");
            // Both marks sit on the same spot; refreshJetpack() makes one visible and hides the
            // other.
            for (const auto& mark : {_checkIcon, _crossIcon}) {
                if (!mark) continue;
                mark->setPosition(gx::Vec2(30, -16));
                mark->setScale(0.75f);
                holder->addChild(mark.get());
            }
        }
        _jetpackWarning = TextContainer::createWithScale(
            TextManager::getInstance()->getText("TEXT_WORLD_MAP_JETPACK_SELECTION_WARNING"), 0, true, 0.25f);
        if (_jetpackWarning) {
            _jetpackWarning->setPosition(corner + gx::Vec2(0, 78));
            // The warning is faded as a whole, so its opacity has to reach its child nodes. It
            // starts at 0 and refreshJetpack() raises it when needed.
            QMUtils::setCascadeOpacityRecursiveShared(_jetpackWarning, true);
            _jetpackWarning->setOpacity(0);
            _frame->addChild(_jetpackWarning.get());
        }
        refreshJetpack();
    }
}

// Brings icon, name, mark, warning and game state in line with _useNormalJetpack. Call it after
// each change of that member; without a jetpack button it does nothing.
void PopupDroid::refreshJetpack() {
    if (!_jetpackButton) return;
    const auto texts = TextManager::getInstance();
    if (_jetpackButton->icon)
        setSpriteFrameByName(_jetpackButton->icon,
                             _useNormalJetpack ? "equipment_icon_jetpack.png" : "equipment_icon_jetpack_city.png");
    _jetpackButton->setText(texts->getText(_useNormalJetpack ? "TEXT_EQUIPMENT_NORMAL_NAME_JETPACK"
                                                             : "TEXT_EQUIPMENT_NORMAL_NAME_JETPACK_CITY"));
    const int area = _droidData->radarLevel;
    // Areas 3 and 4 call for the city jetpack, areas 0 to 2 for the normal one. An area outside 0
    // to 4 never counts as wrong. The choice is marked with a cross and a warning but is not
    // prevented.
    const bool wrong =
        ((area == 3 || area == 4) && _useNormalJetpack) || (area >= 0 && area <= 2 && !_useNormalJetpack);
    if (_checkIcon) _checkIcon->setVisible(!wrong);
    if (_crossIcon) _crossIcon->setVisible(wrong);
    if (_jetpackWarning) {
        // A fade still running from an earlier tap would pull the new warning down early, or go on
        // after the choice was corrected. When wrong, the text stays for 1 second and fades over
        // half a second.
        _jetpackWarning->stopAllActions();
        if (wrong) {
            _jetpackWarning->setOpacity(255);
            _jetpackWarning->runAction(gx::Sequence::create(std::vector<gx::FiniteTimeAction*>{
                gx::DelayTime::create(1.0f), gx::EaseSineIn::create(gx::FadeTo::create(0.5f, 0))}));
        } else {
            _jetpackWarning->setOpacity(0);
        }
    }
    // Written at once on each refresh, unlike the roll choices, which wait for saveChoices().
    GameState::getInstance()->cityJetpackSelected = !_useNormalJetpack;
}

// Builds one column around the point at: stock text and buy button above, upgrade shortcut below,
// refill indicator at the upper right, and the masked roll in the middle. The roll is handed these
// parts to keep them current. Null when the roll can't be made, which callers check for.
std::shared_ptr<WeaponSelectionRoll> PopupDroid::addRollColumn(int kind, const gx::Vec2& at) {
    const auto data = GameData::getInstance();
    const gx::Vec2 base(at.x - 24, at.y + 120);
    auto stockText = TextContainer::create(TextManager::getInstance()->getText("TEXT_SELECT_EQUIPMENT_STOCK_NOW"), 3,
                                           true, 1, 1, 0.4f, 0);
    if (stockText) {
        stockText->setPosition(base + gx::Vec2(0, 40));
        _frame->addChild(stockText.get());
    }
    // The roll's kind is passed along with the button, and purchaseCompleted() finds the roll by
    // comparing its button id with getKind().
    auto buyButton = addBuyButton(57, kind, 10);
    if (buyButton) buyButton->setPosition(base);

    const bool accessories = kind == WeaponSelectionRoll::kAccessory;
    const int offered = data->countOfferedAccessories();
    // For accessories the stars count what is on offer and the level counts what is owned, so 3
    // owned of 5 offered shows 3 of 5. The other kinds start from a fixed 8 stars at level 4.
    auto shortcut = MachineBuildButton::create(accessories ? 14 : 13, accessories ? offered : 8);
    if (shortcut) {
        // The bought look (stars and upgrade icon, without the kiosk's lock
        // box over them), its star row squeezed into the button's width.
        shortcut->showAsBought();
        if (accessories) {
            shortcut->setStars(offered);
            shortcut->setLevel(data->countOwnedAccessories());
        } else {
            shortcut->setStars(8);
            shortcut->setLevel(4);
        }
        shortcut->setPosition(gx::Vec2(at.x, at.y - 144));
        _frame->addChild(shortcut.get());
        // The shortcut is not made by addButton(), so its touch area is registered by hand under
        // the id that buttonClicked() expects.
        if (auto button = ButtonData::create()) {
            button->setupWithRect(shortcut->touchRect, shortcut, shortcut->root, shortcutIdForKind(kind));
            addButtonData(button);
        }
    }
    auto refill = RefillIndicator::create();
    if (refill) {
        refill->setPosition(gx::Vec2(at.x + 74, at.y + 172));
        _frame->addChild(refill.get(), 3);
    }
    // The window is 176 by 218 around the roll's centre. The scroll view size and touch area below
    // use the same measures; keep them equal, or drags would miss the visible column.
    auto masked = createMaskedContainer(gx::Rect(-88, -108, 176, 218));
    auto roll = WeaponSelectionRoll::create(kind, masked, buyButton, stockText, refill, shortcut);
    if (!roll) return nullptr;
    roll->setPosition(at);
    _frame->addChild(roll.get());

    // An empty roll counts as 0 here, and the std::max calls below keep its scroll range at 0
    // instead of turning it positive. With 4 items the origin is -330 and the content is 218 + 330
    // = 548 high.
    const int n = static_cast<int>(roll->getItems().size());
    auto info = ScrollInfo::create();
    info->horizontal = false;
    info->vertical = true;
    info->snapToPages = true;
    // The column moves down from its first entry to its last: between
    // -110 x (n - 1) and 0.
    info->origin = gx::Vec2(0, -WeaponSelectionRoll::kItemSpacing * std::max(n - 1, 0));
    // One page is one item spacing, so with snapping on, the column comes to rest on an entry.
    info->pageSize = WeaponSelectionRoll::kItemSpacing;
    info->container = _frame;
    info->content = roll->itemContainer();
    info->viewSize = gx::Size(176, 218);
    info->contentSize = gx::Size(176, 218 + WeaponSelectionRoll::kItemSpacing * std::max(n - 1, 0));
    // Given in the frame's coordinates, not the roll's: for the primary roll at (-300, 38) it
    // starts at (-388, -71).
    info->touchRect = gx::Rect(at.x - 88, at.y - 109, 176, 218);
    roll->setScrollController(createScrollController(info, info->contentSize));
    return roll;
}

// The popup keeps ownership. Null for an unknown kind, in the area view, and once animatedOut()
// has dropped the rolls.
WeaponSelectionRoll* PopupDroid::getRoll(int kind) const {
    switch (kind) {
    case WeaponSelectionRoll::kPrimary:
        return _primaryRoll.get();
    case WeaponSelectionRoll::kSecondary:
        return _secondaryRoll.get();
    case WeaponSelectionRoll::kSpecial:
        return _specialRoll.get();
    case WeaponSelectionRoll::kAccessory:
        return _accessoryRoll.get();
    default:
        return nullptr;
    }
}

// Holds -3 until an upgrade shortcut is used for the first time, then the last item, even after
// the popup that set it is gone.
int PopupDroid::upgradeEquipmentId() {
    return s_upgradeEquipmentId;
}

// Ends the drag hint the first time the tranquilizer gun is centred on the secondary roll.
// Clearing _showSecondaryHint makes later scrolling return at the first check, so the flag is
// added once per popup.
void PopupDroid::rollItemUpdated(WeaponSelectionRoll* roll) {
    if (!_showSecondaryHint || !roll || roll != _secondaryRoll.get()) return;
    const auto& item = roll->getCentredItem();
    if (!item || item->getEquipmentId() != EquipmentIds::TranquilizerGun) return;
    _showSecondaryHint = false;
    GameData::getInstance()->addDoneFlag("jjdibdsf18");
    if (_tutorialLayer) _tutorialLayer->hideDragFinger();
}

// An id of -3 stands for no equipment, here and in saveChoices(), and such an entry has nothing to
// upgrade.
void PopupDroid::upgradeShortcut(const std::shared_ptr<WeaponSelectionRoll>& roll) {
    if (!roll) return;
    const auto& record = roll->getEquipmentData();
    if (!record || record->equipmentId == -3) return;
    s_upgradeEquipmentId = record->equipmentId;
    QMUtils::dispatchCustomEvent(eventName("WANTS_TO_UPGRADE_EQUIPMENT"), &s_upgradeEquipmentId);
}

// Makes a fresh refill order with its own id on each call; the button id travels in orderValue.
// The stock itself is added in purchaseCompleted().
std::shared_ptr<ProductOrderData> PopupDroid::createOrderForButton(int buttonId) {
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = kRefillOrderType;
    order->orderValue = buttonId;
    makeOrderId(order->orderId);
    return order;
}

// Books a completed refill on the roll whose kind equals the button id; other ids change nothing.
// Accessories skip the equipment stock and the tally, and go straight to stockBought().
void PopupDroid::purchaseCompleted(int buttonId) {
    const std::shared_ptr<WeaponSelectionRoll> rolls[] = {_primaryRoll, _secondaryRoll, _specialRoll, _accessoryRoll};
    for (const auto& roll : rolls) {
        if (!roll || roll->getKind() != buttonId) continue;
        const auto record = roll->getEquipmentData();
        if (record && record->equipmentId != -3 && roll->getKind() != WeaponSelectionRoll::kAccessory) {
            GameData::getInstance()->buyEquipmentStock(record->equipmentId, 1);
            const auto info = ItemsInfo::itemsInfoWithId(record->equipmentId);
            const std::string key = info ? info->idString : std::to_string(record->equipmentId);
            // A primary refill counts 1, the others add their price: two secondary refills at a
            // price of 3 make 6. The price is read before stockBought(), which may change what the
            // roll shows. animateOut() reports the sums.
            _purchaseTally[key] += roll->getKind() == WeaponSelectionRoll::kPrimary ? 1 : roll->getRefillPrice();
        }
        roll->stockBought();
        return;
    }
}

// Levels may have changed while the popup was minimised, so the shortcuts are read anew once the
// base has brought it back.
void PopupDroid::maximizePopup() {
    PopupController::maximizePopup();
    for (const auto& roll : {_primaryRoll, _secondaryRoll, _specialRoll, _accessoryRoll})
        if (roll) roll->refreshShortcut();
}

// Writes the rolls' choices to GameData, then deactivates the rolls. It must run while they still
// exist, so before animatedOut(). The area view has no rolls and saves nothing.
void PopupDroid::saveChoices() {
    if (_currentView != kEquipmentView) return;
    const auto data = GameData::getInstance();
    // A hunt keeps its last primary weapon when none is chosen, whereas the slots below are
    // cleared: -3 for equipment, 0 for the accessory.
    if (_primaryRoll)
        if (const auto chosen = _primaryRoll->chosenEquipment()) data->setSelectedPrimaryEquipment(chosen->equipmentId);
    if (_secondaryRoll) {
        const auto chosen = _secondaryRoll->chosenEquipment();
        data->setSelectedSecondaryEquipment1(chosen ? chosen->equipmentId : -3);
    }
    if (_specialRoll) {
        const auto chosen = _specialRoll->chosenEquipment();
        data->setSelectedSecondaryEquipment2(chosen ? chosen->equipmentId : -3);
    }
    if (_accessoryRoll) {
        const auto chosen = _accessoryRoll->chosenAccessory();
        data->setSelectedAccessory(chosen ? chosen->accessoryId : 0);
    }
    for (const auto& roll : {_primaryRoll, _secondaryRoll, _specialRoll, _accessoryRoll})
        if (roll) roll->deactivate();
}

void PopupDroid::animatedOut() {
    // Loops over pointers to the members, so that reset() clears the members themselves. A list of
    // the shared pointers, as used elsewhere, would hold copies.
    for (auto* roll : {&_primaryRoll, &_secondaryRoll, &_specialRoll, &_accessoryRoll}) {
        if (!*roll) continue;
        (*roll)->removeItems();
        (*roll)->removeFromParent();
        roll->reset();
    }
    PopupController::animatedOut();
}

// Builds the droid's picture and a horizontal strip of area items, then registers touch areas for
// those the player may pick. The strip's width, the locks and the visibility all follow from the
// player level and must agree.
void PopupDroid::buildAreaView() {
    setTitleWithPopupType(6);
    const auto data = GameData::getInstance();
    const int level = data->getPlayerLevel();
    const int current = _droidData->radarLevel;
    // Area 4 opens for a droid of this kind alone; other kinds keep it locked at any level.
    const bool normal = _droidData->kind == 100;
    if (auto mask = createBoxLayer(4, gx::Vec2(0, -40), 620, 286, 1)) (void)mask;
    if (auto border = createBoxLayer(5, gx::Vec2(0, -40), 620, 286, 1)) (void)border;
    _droidPanel = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(-270, 192), gx::Vec2(0, 0), 0.75f);
    if (_droidPanel) {
        const auto info = DroidInfo::create(_droidData->kind);
        for (const std::string& frame : {info->iconBase, info->radarIcon})
            if (auto sprite = QMUtils::createSpriteFromFrame(frame)) _droidPanel->addChild(sprite.get());
        _frame->addChild(_droidPanel.get());
    }

    // The mask hangs down from its top left corner: placed at (-310, 103) it covers y from -183 to
    // 103, matching the box layers and the scroll touch area.
    auto container = createMaskedContainer(gx::Rect(1, -286, 619, 286));
    gx::Node* stripParent = _frame.get();
    if (container) {
        container->setPosition(gx::Vec2(-310, 103));
        _frame->addChild(container.get(), 1);
        stripParent = container.get();
    }
    _stripContent = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(20, -143), gx::Vec2(0, 0), 1.0f);
    if (!_stripContent) return;
    // Without the mask the strip hangs in the frame. Adding the mask's position to (20, -143)
    // gives this same point, (-290, -40).
    if (!container) _stripContent->setPosition(gx::Vec2(-290, -40));
    stripParent->addChild(_stripContent.get());

    const bool lagoonOpen = level >= GameData::worldUnlockLevel5() && normal;
    auto unlocked = [&](int area) {
        if (area <= 1) return true;
        if (area == 2) return level >= GameData::worldUnlockLevel3();
        if (area == 3) return level >= GameData::worldUnlockLevel4();
        return lagoonOpen;
    };
    // Slots are 230 apart from 115 on: 115, 345, 575, 805, 1035. The droid's current area gets the
    // selected look.
    for (int area = 0; area < 5; ++area) {
        auto item = DroidSelectItem::create(area, unlocked(area), area == current);
        if (!item) continue;
        item->setPosition(gx::Vec2(115.0f + 230 * area, 0));
        _stripContent->addChild(item.get());
        _areaItems.push_back(item);
    }
    if (lagoonOpen) {
        // The empty sixth slot, at 115 + 5 x 230 = 1265, leaves room to scroll past area 4 once
        // that is open.
        if (auto blank = DroidSelectItem::create(5, false, false)) {
            blank->setPosition(gx::Vec2(1265, 0));
            _stripContent->addChild(blank.get());
            _areaItems.push_back(blank);
        }
    }
    // 230 for each slot that can be seen plus 40 of margin: three slots give 730, four 960, five
    // 1190, and six with the blank 1420. A new area or a changed visibility rule needs a new step
    // here.
    _stripWidth = lagoonOpen                               ? 1420
                  : level >= GameData::worldUnlockLevel4() ? 1190
                  : level >= GameData::worldUnlockLevel3() ? 960
                                                           : 730;
    auto info = ScrollInfo::create();
    info->horizontal = true;
    info->container = container ? std::static_pointer_cast<gx::Node>(container) : _frame;
    info->content = _stripContent;
    info->viewSize = gx::Size(620, 286);
    info->contentSize = gx::Size(_stripWidth, 286);
    info->touchRect = gx::Rect(-310, -183, 620, 286);
    // Scrolling needs the mask; without it the strip stays fixed.
    auto scroll = container ? createScrollController(info, info->contentSize) : nullptr;
    // Opens the strip on the current area. Area 2 sits at 575, so the content moves to 320 - 575 =
    // -255; area 4 uses 485 and moves to -550, which leaves it further right. Areas 0 and 1 are in
    // view from the start.
    if (scroll && current >= 2 && current <= 4) {
        const float slotX = 115.0f + 230 * current;
        scroll->setContentPositionClamped(gx::Vec2((current == 4 ? 485 : 320) - slotX, _stripContent->getPositionY()));
    }

    for (const auto& item : _areaItems) {
        const int area = item->getArea();
        if (area > 4) continue;
        // Areas 0 to 2 are always shown, locked or not. Area 3 appears when area 2 opens and area
        // 4 when area 3 opens, so the player sees what comes next but not beyond.
        bool shown = true;
        if (area >= 3 && level < GameData::worldUnlockLevel3()) shown = false;
        if (area == 4 && level < GameData::worldUnlockLevel4()) shown = false;
        item->setVisible(shown);
        // The current area gets no touch area, so the droid can't be sent where it already is.
        // Locked items have no button and are passed over too.
        if (!shown || area == current || !item->getButton()) continue;
        const auto& button = item->getButton();
        auto buttonData = ButtonData::create();
        if (!buttonData) continue;
        // The area is coded in the button id; buttonClicked() subtracts kFirstAreaButtonId to get
        // it back.
        buttonData->setupWithRect(button->touchRect, button, button->root, kFirstAreaButtonId + area);
        addButtonData(buttonData);
    }
}

// Starts the hints once the popup has come in, because they are placed by the world positions of
// its nodes at that moment.
void PopupDroid::animatedIn() {
    PopupController::animatedIn();
    if (!_tutorialLayer) return;
    if (_currentView == kEquipmentView && _showStartHint && _startButton)
        _tutorialLayer->showUiArrow(_startButton->convertToWorldSpace(gx::Vec2(0, 0)), 5, 90);
    // The finger drags from 50 below the roll's centre to 50 above it.
    if (_currentView == kEquipmentView && _showSecondaryHint && _secondaryRoll)
        _tutorialLayer->showDragFinger(_secondaryRoll->convertToWorldSpace(gx::Vec2(0, -50)),
                                       _secondaryRoll->convertToWorldSpace(gx::Vec2(0, 50)));
    if (_currentView == kAreaView && !GameData::getInstance()->hasDoneFlag("jjdibdsf14")) {
        // The first-time hint points at area 1. If the droid is already there, no such button was
        // registered and the hint is left out.
        if (auto button = getButtonDataWithId(kFirstAreaButtonId + 1)) {
            button->startPulsing();
            if (button->graphics)
                _tutorialLayer->showUiArrow(button->graphics->convertToWorldSpace(gx::Vec2(0, 0)), 3, 60);
        }
    }
}

// Sends each id to its action; an id not listed here is ignored. Buying a refill is not handled
// here but ends in purchaseCompleted().
void PopupDroid::buttonClicked(int buttonId) {
    if (buttonId == kStartButtonId) {
        startLevel();
        return;
    }
    if (buttonId == kPrimaryShortcutId) return upgradeShortcut(_primaryRoll);
    if (buttonId == kSecondaryShortcutId) return upgradeShortcut(_secondaryRoll);
    if (buttonId == kSpecialShortcutId) return upgradeShortcut(_specialRoll);
    if (buttonId == kAccessoryShortcutId) {
        QMUtils::dispatchCustomEvent(eventName("WANTS_TO_BUY_ACCESSORY"), this);
        return;
    }
    if (buttonId == kJetpackButtonId) {
        _useNormalJetpack = !_useNormalJetpack;
        refreshJetpack();
        return;
    }
    if (buttonId >= kFirstAreaButtonId && buttonId <= kFirstAreaButtonId + 4) {
        const auto data = GameData::getInstance();
        // The end of the tutorial step is reported on the first area pick alone, so the flag has
        // to be tested before it is added.
        if (!data->hasDoneFlag("jjdibdsf14")) trackTutorialEnd(7);
        data->addDoneFlag("jjdibdsf14");
        _targetArea = buttonId - kFirstAreaButtonId;
        s_eventValues[0] = _droidNumber;
        s_eventValues[1] = _targetArea;
        QMUtils::dispatchCustomEvent(eventName("DROID_SWAPPED_TO_OTHER_THEME"), s_eventValues);
        animateOut();
    }
}

// Moves the tutorial on, checks the size of the zombie collection, announces the hunt and closes.
void PopupDroid::startLevel() {
    // This comes first because animateOut() refuses to close while the START_1 flag is set.
    if (storeFlag("LEVEL_10_TUTORIALS_START_1")) {
        setStoreFlag("LEVEL_10_TUTORIALS_START_1", false);
        setStoreFlag("LEVEL_10_TUTORIALS_START_2", true);
    }
    const int zombies = static_cast<int>(GameData::getInstance()->getZombieCollection().size());
    // Too large a collection stops the hunt: no event is sent and the popup stays open. From
    // kWarnZombieCount up to this limit the player is warned, and the hunt goes on.
    if (zombies >= kRefuseZombieCount) {
        showNativeDialog("友情提示", "您好，僵尸已经超过1万5千个，设备已经吃不消啦！无法抓取僵尸，请榨掉一些再来抓吧！",
                         "好的", "", [](int) {});
        return;
    }
    if (zombies >= kWarnZombieCount)
        showNativeDialog("友情提示", "您好，僵尸已经超过1万个，设备快要吃不消啦！强烈建议您榨掉一些！", "好的", "",
                         [](int) {});
    s_eventValues[0] = _droidNumber;
    // -1 means no change of area, and also overwrites an area left in the shared array by an
    // earlier swap.
    s_eventValues[1] = -1;
    QMUtils::dispatchCustomEvent(eventName("PLAYER_WENT_TO_DROID_LEVEL"), s_eventValues);
    animateOut();
}

// Reports refills, ends the hints and saves the choices before the base starts the closing
// animation.
void PopupDroid::animateOut() {
    // While this tutorial step is pending the popup can't be closed, which leaves the start button
    // as the way out.
    if (storeFlag("LEVEL_10_TUTORIALS_START_1")) return;
    // A second call during the closing animation would report the same refills again.
    if (isClosing()) return;
    // Dropped before saveChoices() deactivates the rolls, so that no roll update reaches this
    // popup while it closes.
    _listeners.clear();
    for (const auto& entry : _purchaseTally) trackAmmoStockPurchase(entry.second, entry.first);
    if (_tutorialLayer) {
        _tutorialLayer->hideDragFinger();
        _tutorialLayer->hideUiArrow();
        _tutorialLayer.reset();
    }
    saveChoices();
    PopupController::animateOut();
}
