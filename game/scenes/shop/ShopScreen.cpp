/*
 * Runs the shop popup: one frame with a horizontal strip of tabs, a horizontal list of cards and a
 * content node that is rebuilt whenever a tab is selected. changeView clears the old view, fills
 * the strip or the list from the save data and the open missions, and goes through selectTab,
 * which replaces the content node and its buttons. Button ids and taps on the strip lead back into
 * those two methods. Child popups lock input and report back through events whose names carry
 * their type. Tutorial flags in QMNSUD decide where the arrow points, whether the back button
 * works and whether the popup may close. Event callbacks hold the screen weakly, so that a
 * listener does not keep it alive.
 */
#include "game/scenes/shop/ShopScreen.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/services/online/FyberHelper.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/services/store/IAPInfo.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ShownBox.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const char* const kEmptyFrame = "empty_popup.png";
// Marks the sway sequence so that skewTAM can stop the running one before it starts the next.
constexpr int kSkewTag = 1775;

bool flag(const char* key) {
    return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false);
}

// The store shows its packs even without the store's answer.
bool storeShownAnyway() {
    return DebugVariables::getInstance()->betaFlow;
}

} // namespace

// ---- creation ----------------------------------------------------------------------

std::shared_ptr<ShopScreen> ShopScreen::createWithShopViewId(int view, const std::shared_ptr<TutorialLayer>& tutorial) {
    return createWithShopViewIdAndTab(view, tutorial, 0);
}

// Returns null when the allocation or the init fails. The shared_ptr has to exist before
// initWithShopViewId runs, because init calls shared_from_this for its listeners and its sway
// action.
std::shared_ptr<ShopScreen>
ShopScreen::createWithShopViewIdAndTab(int view, const std::shared_ptr<TutorialLayer>& tutorial, int tab) {
    auto* object = new (std::nothrow) qm_node_allocator<ShopScreen>();
    if (!object) return nullptr;
    std::shared_ptr<ShopScreen> held = qm_node_allocator<ShopScreen>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithShopViewId(view, tutorial, tab)) return nullptr;
    return held;
}

ShopScreen::~ShopScreen() {
    // Actions started on the content (glows, pointers, the salesman) would keep
    // a screen that never entered a scene alive.
    if (_frame) _frame->cleanup();
    stopAllActions();
}

bool ShopScreen::init() {
    // Type, size, scale and offset are filled in before PopupController::init runs, while _frame
    // is used only after it has succeeded.
    _popupType = kPopupType;
    _popupSize = gx::Size(880, 636);
    _hasCloseButton = true;
    // Scales with the screen height: 768 gives 1.0 and 640 gives about 0.83. The compact setting
    // below overrides this and also wins over the device type, which is looked at only when that
    // setting is off.
    _uiScale = getScreenSize().height / 768.0f;
    _offset = gx::Vec2(0, -20);
    if (DebugVariables::getInstance()->compactPopups) {
        _uiScale = 0.85f;
        _offset = gx::Vec2(0, 0);
    } else if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    if (!PopupController::init()) return false;

    // -3 stands for "no equipment asked for", since 0 is an equipment id that changeView itself
    // falls back to. changeView compares against it and puts it back after use.
    _preselectedEquipment = -3;
    _machineBoughtId = 0;
    if (!DebugVariables::getInstance()->storeRequestsDisabled) IAPInfo::getInstance()->requestProductInfoFromAppStore();
    _tabs.clear();
    _gridItems.clear();
    _machinePartsInfo = std::make_shared<MachinePartsInfo>();

    // Builds one masked area that scrolls sideways and fills in the caller's fields for it. It
    // gives false when the mask, the content sprite or the scroller cannot be made, and init then
    // fails too. Scrolling starts disabled and is switched on by the methods that add a tab or a
    // card.
    auto makeStrip = [this](const gx::Rect& clip, const gx::Vec2& at, float height,
                            std::shared_ptr<MaskedContainer>& container, std::shared_ptr<gx::Sprite>& content,
                            gx::Vec2& home, std::shared_ptr<ScrollController>& scroll) {
        container = createMaskedContainer(clip);
        if (!container) return false;
        _frame->addChild(container.get(), 1);
        container->setPosition(at);
        content = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
        if (!content) return false;
        container->addChild(content.get());
        // Remembered so that clearTabs and clearGridItems can put a scrolled strip back at its
        // start.
        home = content->getPosition();
        auto info = ScrollInfo::create();
        info->horizontal = true;
        info->vertical = false;
        info->container = container;
        info->content = content;
        info->origin = home;
        info->viewSize = gx::Size(820, height);
        // The container's position is its top left corner, so the touch area reaches down from it:
        // for the tab strip at y -130 with height 166 it runs from -296 to -130.
        info->touchRect = gx::Rect(at.x, at.y - height, 820, height);
        scroll = createScrollController(info, gx::Size(820, 0));
        if (scroll) scroll->disableScrolling();
        return scroll != nullptr;
    };
    if (!makeStrip(gx::Rect(1, -166, 819, 166), gx::Vec2(-410, -130), 166, _tabStripContainer, _tabStripContent,
                   _tabStripHome, _tabStripScroll))
        return false;
    if (!makeStrip(gx::Rect(1, -500, 819, 500), gx::Vec2(-410, 220), 500, _listContainer, _listContent, _listHome,
                   _listScroll))
        return false;

    _backButton = addButton(48, kBackButtonId);
    if (_backButton) {
        const gx::Size size = _backButton->touchRect.size;
        // 440 and 318 are half of the 880 x 636 popup, and 6 is the gap to its edges. A 60 x 60
        // button lands at (-404, 282). Both buttons take this corner, so changeView has to switch
        // them when the view changes.
        const gx::Vec2 corner(size.width / 2 - 440 + 6, 318 - size.height / 2 - 6);
        _backButton->setPosition(corner);
        _settingsButton = addButton(90, kSettingsButtonId);
        if (_settingsButton) _settingsButton->setPosition(corner);
    }
    // These two buttons are made once here and must outlast the button removal that clearItemList
    // does at every change of content.
    keepButtonId(kBackButtonId);
    keepButtonId(kSettingsButtonId);

    // The names are keys: updateTweenAction compares them as strings, so a field renamed in one
    // place must be renamed in the other. Each turn takes ten seconds.
    runAction(gx::RepeatForever::create(gx::ActionTween::create(10, "_itemGlowRotationSlow", 0, 360)));
    runAction(gx::RepeatForever::create(gx::ActionTween::create(10, "_itemGlowRotationNormal", 0, 360)));
    skewTAM();
    // Gives the screen a view even when init is all that runs; initWithShopViewId replaces it with
    // the requested one.
    changeView(ShopViews::Menu);

    // shared_from_this yields the base type, hence the cast back in the callback. Once the screen
    // is gone the lock gives null and the event does nothing.
    std::weak_ptr<PopupController> weak = shared_from_this();
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid(formatString("%s", "UPDETE_NEW_LUCK_RES_updeteParts"), [weak] {
            if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock())) self->updatePartsProgress();
        }));
    return true;
}

bool ShopScreen::initWithShopViewId(int view, const std::shared_ptr<TutorialLayer>& tutorial, int tab) {
    if (!init()) return false;
    // Kept for the changeView call at the end, where takePresetTab uses it up if the view is one
    // that asks for it.
    _presetTab = tab;
    std::weak_ptr<PopupController> weak = shared_from_this();
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_IAP_TRANSACTION_SUCCESS", [weak] {
        if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock())) self->storeAnswered(true);
    }));
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_IAP_TRANSACTION_FAIL", [weak] {
        if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock())) self->storeAnswered(false);
    }));
    // Has to be settled before changeView, which shows the "not loaded" notice instead of the
    // packs when this is set.
    if (!IAPInfo::getInstance()->hasProductInfo() && !storeShownAnyway()) _storeUnavailable = true;
    _tutorialLayer = tutorial;
    changeView(view);
    return true;
}

// Keeps the character swaying by starting itself again at the end of each swing. Duration and
// reach are random and the side alternates: r1 = 0.5 and r2 = 1 give a swing of 4 seconds to 0.6,
// and the next one goes to a negative value.
void ShopScreen::skewTAM() {
    const float r1 = randomUnit();
    const float r2 = randomUnit();
    const float duration = 3 + 2 * r1;
    float amplitude = 0.3f + 0.3f * r2;
    if (_skewToNegative) amplitude = -amplitude;
    _skewToNegative = !_skewToNegative;
    // Without this a call made while a swing is running would leave two sequences writing the same
    // value.
    stopActionByTag(kSkewTag);
    std::weak_ptr<PopupController> weak = shared_from_this();
    // The tween starts from the present skew rather than from zero, so that the swings join
    // without a jump. The callback holds the screen weakly because the screen itself runs this
    // action.
    auto* sway = gx::Sequence::create(
        gx::EaseSineInOut::create(gx::ActionTween::create(duration, "_tamSkewAmount", _tamSkewAmount, amplitude)),
        gx::CallFunc::create([weak] {
            if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock())) self->skewTAM();
        }),
        nullptr);
    sway->setTag(kSkewTag);
    runAction(sway);
}

// Receives the values of the tweens started in init and skewTAM and only stores them; update puts
// them on the sprites. That way the motion runs on when a change of tab replaces the sprites. An
// unknown key is ignored.
void ShopScreen::updateTweenAction(float value, const std::string& key) {
    if (key == "_itemGlowRotationSlow")
        _glowRotationSlow = value;
    else if (key == "_itemGlowRotationNormal")
        _glowRotationNormal = value;
    else if (key == "_tamSkewAmount")
        _tamSkewAmount = value;
}

void ShopScreen::update(float dt) {
    PopupController::update(dt);
    auto& store = QMNSUD::getInstance();
    // The flag asks for a refresh of the displayed currency. It is turned into one event and
    // lowered at once, or the event would go out again on the next frame.
    if (QMNSUD::getBoolWithDefault(store, "ACTIVITY_UPDATE_CURRENCY", false)) {
        QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
        QMNSUD::setBool(store, "ACTIVITY_UPDATE_CURRENCY", false);
    }
    // The sprites exist only in some views and clearItemList drops them, so each one is tested on
    // every frame.
    if (_characterSprite) _characterSprite->setSkewX(_tamSkewAmount);
    const float angle = _useSlowGlow ? _glowRotationSlow : _glowRotationNormal;
    for (auto& glow : {_glowSprite, _secondGlowSprite})
        if (glow) glow->setRotation(angle);
}

gx::Node* ShopScreen::getContentNode() const {
    return _contentNode.get();
}

gx::Node* ShopScreen::getBackButton() const {
    return _backButton.get();
}

gx::Node* ShopScreen::getSettingsButton() const {
    return _settingsButton.get();
}

// Collects the texts of the content node's direct children, in child order. Texts nested deeper,
// for example under the decoration node, are not included. Before the first selectTab the result
// is empty.
std::vector<std::string> ShopScreen::contentTexts() const {
    std::vector<std::string> texts;
    if (!_contentNode) return texts;
    for (gx::Node* child : _contentNode->getChildren())
        if (auto* text = dynamic_cast<TextContainer*>(child)) texts.push_back(text->getText());
    return texts;
}

// ---- views -----------------------------------------------------------------------

void ShopScreen::changeView(int view) {
    // The old view's tabs and cards have to go here, because selectTab clears only the content
    // node and its buttons. Left in place, they would stand among those of the new view.
    clearItemList();
    clearTabs();
    clearFeedSlots();
    clearGridItems();
    clearStrengthenSelection();
    _currentView = view;
    _lockedMachineTabShown = false;
    setTitleWithPopupType(shopTitleForView(view));

    auto data = GameData::getInstance();
    const auto& missions = LevelProgressionInfo::getInstance()->getMissions();
    // A mission counts as open only while its goal is not reached; progress may get there before
    // _completed is set.
    auto open = [](const std::shared_ptr<MissionData>& m) { return m && !m->_completed && m->_progress < m->_goal; };

    switch (view) {
    case ShopViews::Menu:
        selectTab(TabButtons::Menu, false);
        break;
    case ShopViews::Accessories: {
        for (int tab : shopTabsForView(view)) {
            const int accessory = shopTabInfo(tab).accessoryId;
            // Accessories 16 to 21 and 25 get a tab only once they are owned. With 20 not owned,
            // for instance, its tab is skipped and the next one moves up into its place.
            const bool ownedOnly = (accessory >= 16 && accessory <= 21) || accessory == 25;
            if (ownedOnly) {
                auto record = data->getAccessoryData(accessory);
                if (!record || !record->owned) continue;
            }
            addTab(tab);
        }
        // Every open accessory mission gets its pointer, but the last one in the list decides
        // which tab opens; 2 is the choice when there is none. The tabs are added first because
        // the marks look them up.
        int hat = 2;
        bool marked = false;
        for (const auto& m : missions)
            if (m && m->_kind == 8 && open(m)) {
                markAccessoryMission(m->_accessoryId);
                hat = m->_accessoryId;
                marked = true;
            }
        (void)marked;
        auto tab = findTabByAccessoryId(hat);
        // Tab 37 is the way out when the wanted accessory has no tab, as with a mission for an
        // accessory left out above.
        selectTab(tab ? tab->getTabId() : 37, true);
        break;
    }
    case ShopViews::Squeezers: {
        for (int tab : shopTabsForView(view)) addMachineTab(tab);
        int machine = 1;
        for (const auto& m : missions)
            if (m && (m->_kind == 6 || m->_kind == 7) && open(m)) {
                markMachineMission(m->_machineId);
                machine = m->_machineId;
            }
        auto tab = findTabByMachineId(machine);
        // A tab named by the opener goes before the machine of an open mission, and that goes
        // before machine 1.
        selectTab(takePresetTab(tab ? tab->getTabId() : TabButtons::FirstMachine), true);
        QMUtils::dispatchCustomEvent("SQUEEZER_VIEW_OPENED", this);
        break;
    }
    case ShopViews::Consumables:
        for (int tab : shopTabsForView(view)) addTab(tab);
        selectTab(takePresetTab(10), true);
        break;
    case ShopViews::Droids:
        selectTab(TabButtons::Droids, false);
        break;
    case ShopViews::Strengthen:
        selectTab(TabButtons::Strengthen, false);
        break;
    case ShopViews::Summon:
        selectTab(TabButtons::Summon, false);
        break;
    case ShopViews::Currency:
    case ShopViews::Coins:
    case ShopViews::Plutonium: {
        // All three currency views give way to the notice when the store has no product
        // information.
        if (_storeUnavailable) {
            selectTab(TabButtons::StoreNotLoaded, false);
            break;
        }
        // Must come before the packs are added: selectTab removes buttons through clearItemList
        // and would take the packs' buy buttons with it.
        selectTab(TabButtons::CurrencyGrid, false);
        if (view == ShopViews::Coins) {
            for (int tab = 29; tab <= 33; ++tab) addCurrencyItem(tab);
        } else if (view == ShopViews::Plutonium) {
            for (int tab = 24; tab <= 28; ++tab) addCurrencyItem(tab);
        } else {
            // The mixed view starts with 33 if it is on offer, followed by at most one of 29, 31
            // and 32, and then 24 to 28. The cards are laid out in the order of these calls.
            auto& store = QMNSUD::getInstance();
            const int level = data->getPlayerLevel();
            if (!QMNSUD::getBoolWithDefault(store, "oneRmbbagRes", false) &&
                FyberHelper::getInstance()->needShowOneYuanPackage())
                addCurrencyItem(33);
            // The first pack whose flag is unset and whose level limit is not reached wins. At
            // level 20 with no flag set the first test fails on the level and 31 is shown; at
            // level 10 with newluckybagRes set it is 31 as well. From level 39 none is shown.
            if (!QMNSUD::getBoolWithDefault(store, "newluckybagRes", false) && level < 19)
                addCurrencyItem(29);
            else if (!QMNSUD::getBoolWithDefault(store, "newluckybagRes1", false) && level < 29)
                addCurrencyItem(31);
            else if (!QMNSUD::getBoolWithDefault(store, "newluckybagRes2", false) && level < 39)
                addCurrencyItem(32);
            for (int tab = 24; tab <= 28; ++tab) addCurrencyItem(tab);
        }
        break;
    }
    case ShopViews::ZombieCards: {
        selectTab(TabButtons::ZombieCardGrid, false);
        // Gathered into one list because its order is the order of the cards: the zombies of areas
        // 0 to 4, then the bosses, then the super zombies.
        std::vector<std::shared_ptr<ZombieInfoForProducts>> infos;
        for (int area = 0; area <= 4; ++area)
            for (auto& info : data->getUnlockedProductInfos(area)) infos.push_back(info);
        for (auto& info : data->getUnlockedBossInfos()) infos.push_back(info);
        for (auto& info : data->getUnlockedSuperZombieInfos()) infos.push_back(info);
        for (auto& info : infos)
            if (info) addZombieCardItem(info->zombieId);
        break;
    }
    // Serves the equipment view and any view id without a case of its own.
    default: {
        for (int tab : shopTabsForView(view)) addTab(tab);
        int equipment = 0;
        for (const auto& m : missions)
            if (m && (m->_kind == 4 || m->_kind == 5) && open(m)) {
                markEquipmentMission(m->_equipmentId);
                equipment = m->_equipmentId;
            }
        // An item named through openEquipmentView beats the one from a mission. The field is reset
        // straight away, so that it counts for a single opening. A preset tab, if the view has it,
        // still goes before both.
        if (_preselectedEquipment != -3) equipment = _preselectedEquipment;
        _preselectedEquipment = -3;
        auto tab = findTabByEquipmentId(equipment);
        selectTab(takePresetTab(tab ? tab->getTabId() : 1), true);
        break;
    }
    }
    // The counterpart of SQUEEZER_VIEW_OPENED above. It goes out on every change to another view,
    // whether or not the squeezers were open, so a listener must bear repeats.
    if (view != ShopViews::Squeezers) QMUtils::dispatchCustomEvent("SQUEEZER_VIEW_CLOSED", this);
    // The graphics and the button record are switched together. The back and settings buttons
    // share one corner, so a hidden one that stayed enabled would compete for the same tap.
    if (_backButton) _backButton->setVisible(shopBackButtonVisible(view));
    if (auto record = getButtonDataWithId(kBackButtonId)) {
        if (shopBackButtonVisible(view))
            record->enable();
        else
            record->disable();
    }
    if (_settingsButton) _settingsButton->setVisible(view == ShopViews::Menu);
    if (auto record = getButtonDataWithId(kSettingsButtonId)) {
        if (view == ShopViews::Menu)
            record->enable();
        else
            record->disable();
    }
}

// Uses up the tab named at creation: it is zeroed before the check, so later changes of view make
// their own choice. 0 means that none was named. The view's tabs must already be in _tabs, or
// every preset would be turned down; if 70 is asked for and has no tab, the fallback is opened.
int ShopScreen::takePresetTab(int fallback) {
    const int preset = _presetTab;
    _presetTab = 0;
    if (preset == 0) return fallback;
    // An opener may name a tab the view does not show (a locked machine past
    // the first, an id of another view): the view's own choice stands.
    if (findTabByTabId(preset)) return preset;
    gx::logAt(gx::LogLevel::Warning, "shop: view %d has no tab %d; opening tab %d", _currentView, preset, fallback);
    return fallback;
}

void ShopScreen::openEquipmentView(int equipmentId) {
    // Stored before changeView, which reads and resets it while it builds the equipment view.
    _preselectedEquipment = equipmentId;
    changeView(ShopViews::Equipment);
}

void ShopScreen::scrollGridToEnd() {
    if (_listScroll) _listScroll->scrollToEnd();
}

// ---- tabs and grid ---------------------------------------------------------------

void ShopScreen::addTab(int tab) {
    auto button = ShopTabButton::create(tab);
    if (!button) {
        gx::logAt(gx::LogLevel::Warning, "shop: tab %d could not be made", tab);
        return;
    }
    // n is the number of tabs before this one. Tabs are 148 wide with gaps of 18, so their centres
    // lie at 92, 258, 424 and so on, and the content is 184 wide for one tab and 350 for two. -83
    // is the middle of the 166 high strip.
    const float n = static_cast<float>(_tabs.size());
    button->setPosition(gx::Vec2(18 + 74 + 166 * n, -83));
    _tabStripContent->addChild(button.get());
    _tabs.push_back(button);
    if (_tabStripScroll) {
        _tabStripScroll->setContentSize(gx::Size(148 + 166 * n + 36, 0));
        _tabStripScroll->enableScrolling();
    }
}

// Adds the machines the player's level allows and, of those still out of reach, only the first one
// met. If machines 2 and 3 are both too high and 2 comes first, 3 gets no tab. changeView resets
// _lockedMachineTabShown, without which the next visit would show no locked machine at all.
void ShopScreen::addMachineTab(int tab) {
    // Tab 68 is machine 2, 69 is machine 3 and so on up to the last machine tab; any other id
    // counts as machine 1.
    const int machineId = tab >= 68 && tab <= TabButtons::LastMachine ? tab - 66 : 1;
    const int level = GameData::getInstance()->getPlayerLevel();
    if (level >= MachineInfo::infoForMachine(machineId)->buildPlayerLevel) {
        addTab(tab);
    } else if (!_lockedMachineTabShown) {
        _lockedMachineTabShown = true;
        addTab(tab);
    }
}

void ShopScreen::addCurrencyItem(int tab) {
    auto pack = IAPInfo::getInstance()->packForItemId(storeItemForPackButton(tab));
    // A pack the store does not offer is left out without a gap, since the next card's place is
    // taken from the number of cards made so far.
    if (!pack || (!pack->available && !storeShownAnyway())) return;
    // The tab number doubles as the button id, which is how buttonClicked recognises a purchase by
    // ids 24 to 33.
    auto button = addBuyButton(61, tab, 0);
    if (!button) return;
    auto record = getButtonDataWithId(tab);
    auto cell = CurrencyShopItem::create(tab, button);
    if (!cell) return;
    // Cards are 350 wide with gaps of 30, so their centres lie at 193, 573 and so on, with -250
    // the middle of the 500 high list.
    const float n = static_cast<float>(_gridItems.size());
    cell->setPosition(gx::Vec2(18 + 175 + 380 * n, -250));
    _listContent->addChild(cell.get());
    _gridItems.push_back(cell);
    // The mixed view gets 50 more of scrolling width; the cards themselves do not move. One card
    // makes the content 386 wide in the coins view and 436 in the mixed one.
    const float shift = _currentView == ShopViews::Currency ? 50.0f : 0.0f;
    if (_listScroll) {
        _listScroll->setContentSize(gx::Size(shift + 350 + 380 * n + 36, 0));
        _listScroll->enableScrolling();
    }
    (void)record;
}

void ShopScreen::addZombieCardItem(int productInfoId) {
    auto card = ZombieCardItem::create(productInfoId);
    if (!card) return;
    // The same layout as for the packs with cards 296 wide: centres at 166 and 492, and a content
    // width of 332 for one card and 658 for two.
    const float n = static_cast<float>(_gridItems.size());
    card->setPosition(gx::Vec2(18 + 148 + 326 * n, -286));
    _listContent->addChild(card.get());
    _gridItems.push_back(card);
    if (_listScroll) {
        _listScroll->setContentSize(gx::Size(296 + 326 * n + 36, 0));
        _listScroll->enableScrolling();
    }
}

// This lookup and the three after it see only the tabs added for the current view. They return the
// first match, or null when the view has none.
std::shared_ptr<ShopTabButton> ShopScreen::findTabByTabId(int tab) const {
    for (const auto& t : _tabs)
        if (t->getTabId() == tab) return t;
    return nullptr;
}

std::shared_ptr<ShopTabButton> ShopScreen::findTabByEquipmentId(int id) const {
    for (const auto& t : _tabs)
        if (t->getEquipmentId() == id) return t;
    return nullptr;
}

std::shared_ptr<ShopTabButton> ShopScreen::findTabByMachineId(int id) const {
    for (const auto& t : _tabs)
        if (t->getMachineId() == id) return t;
    return nullptr;
}

std::shared_ptr<ShopTabButton> ShopScreen::findTabByAccessoryId(int id) const {
    for (const auto& t : _tabs)
        if (t->getAccessoryId() == id) return t;
    return nullptr;
}

// Expects a point in the strip content's own coordinates, so that the scrolled distance is already
// accounted for. The area is 3 units larger than the 148 x 134 tab on each side. With tabs 166
// apart, 12 units between neighbours belong to neither, so two tabs never claim the same point.
std::shared_ptr<ShopTabButton> ShopScreen::tabAtPosition(const gx::Vec2& point) const {
    const float halfW = (148 + 6) / 2.0f, halfH = (134 + 6) / 2.0f;
    for (const auto& t : _tabs) {
        const gx::Vec2 c = t->getPosition();
        if (std::fabs(point.x - c.x) <= halfW && std::fabs(point.y - c.y) <= halfH) return t;
    }
    return nullptr;
}

// Finds its tab only after the view's tabs have been added, which is why changeView reads the
// missions after filling the strip. The machine and accessory versions depend on the same order.
void ShopScreen::markEquipmentMission(int equipmentId) {
    ShopTabButton::showMissionPointer(findTabByEquipmentId(equipmentId));
}

void ShopScreen::markMachineMission(int machineId) {
    ShopTabButton::showMissionPointer(findTabByMachineId(machineId));
}

void ShopScreen::markAccessoryMission(int accessoryId) {
    ShopTabButton::showMissionPointer(findTabByAccessoryId(accessoryId));
}

void ShopScreen::clearItemList() {
    // No content node means that nothing was built since the last call, so calling this twice in a
    // row does no harm.
    if (!_contentNode) return;
    _contentNode->removeFromParent();
    removeAllListItems();
    removeButtonsExcept();
    // These point into the content that was just detached. update skips the sprites once they are
    // null; left set, they would keep the old ones alive and be turned on every frame.
    _characterSprite.reset();
    _glowSprite.reset();
    _secondGlowSprite.reset();
    _characterMask.reset();
    _freeSummonMarker.reset();
    _partsProgress.clear();
    _contentNode.reset();
    _tabDecorationNode.reset();
    _upgradeCard.reset();
    _expLabel.reset();
    _levelUpLabel.reset();
}

void ShopScreen::clearTabs() {
    for (auto& tab : _tabs) tab->removeFromParent();
    _tabs.clear();
    if (_tabStripContent) {
        // A scroll movement still running would carry the strip away again after it is put back at
        // its start.
        _tabStripContent->stopAllActions();
        _tabStripContent->setPosition(_tabStripHome);
    }
    if (_tabStripScroll) {
        _tabStripScroll->setContentSize(gx::Size(0, 0));
        _tabStripScroll->disableScrolling();
    }
}

void ShopScreen::clearGridItems() {
    for (auto& item : _gridItems) item->removeFromParent();
    _gridItems.clear();
    if (_listContent) {
        // As in clearTabs, the movement is stopped first so that the list stays at its start
        // position.
        _listContent->stopAllActions();
        _listContent->setPosition(_listHome);
    }
    if (_listScroll) {
        _listScroll->setContentSize(gx::Size(0, 0));
        _listScroll->disableScrolling();
    }
}

// Replaces the content node for the given tab and leaves the strip and the cards alone. It serves
// ids without a tab in the strip too, such as the menu or the grids. An arrow meant for the new
// content must be set after this call, because the arrow is moved or hidden here first.
void ShopScreen::selectTab(int tab, bool scrollToTab) {
    if (_pointAtCloseOnTabChange)
        pointArrowAtButton(kCloseButtonId, 5, 30);
    else
        hideArrow();
    clearItemList();
    _currentTab = tab;
    _contentNode = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    // Under the tab strip (z 1) and under the buttons the list adds to the
    // frame after it: the list's boxes frame the tabs and the buy buttons,
    // they must not cover them.
    _frame->addChild(_contentNode.get(), 0);
    // The tab's place in the strip, needed for scrolling below; it stays 0 for an id that has no
    // tab.
    int index = 0;
    for (std::size_t i = 0; i < _tabs.size(); ++i) {
        _tabs[i]->setCurrentTab(tab);
        if (_tabs[i]->getTabId() == tab) index = static_cast<int>(i);
    }
    // Lies at -1 under the content's other children and carries the boxes. Being a child of the
    // content node, it goes away with it.
    _tabDecorationNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _contentNode->addChild(_tabDecorationNode.get(), -1);

    const float stripY = _tabStripContainer ? _tabStripContainer->getPosition().y : -130;
    const float gridY = _listContainer ? _listContainer->getPosition().y : 220;
    auto boxAt = [this](const gx::Vec2& position, float width, float height) {
        // A box is made of two layers. createBoxLayer's result is taken off the parent it has and
        // moved to the decoration node, so that it disappears with the content instead of staying
        // on the frame. The false keeps the move from ending what runs on it.
        for (int layer : {4, 5})
            if (auto box = createBoxLayer(layer, position, width, height, -1)) {
                box->removeFromParentAndCleanup(false);
                _tabDecorationNode->addChild(box.get());
            }
    };
    switch (tab) {
    case TabButtons::Menu:
        buildItemList(ShopSubViews::Menu);
        break;
    case TabButtons::CurrencyGrid:
    case TabButtons::ZombieCardGrid:
        // Only the background is made here; the cards come from changeView. With the list at y 220
        // the box is centred on -30 and covers 220 down to -280.
        boxAt(gx::Vec2(0, gridY - 250), 820, 500);
        break;
    case TabButtons::Strengthen:
        buildStrengthenView();
        break;
    case TabButtons::StoreNotLoaded:
        buildItemList(ShopSubViews::StoreNotLoaded);
        break;
    case TabButtons::Droids:
        buildItemList(ShopSubViews::Droids);
        break;
    case TabButtons::Summon:
        buildItemList(ShopSubViews::Summon);
        break;
    default:
        // An ordinary tab gets a box behind the strip: at y -130 its centre is -213, and it covers
        // the strip's full 166.
        boxAt(gx::Vec2(0, stripY - 83), 820, 166);
        buildItemList(shopTabInfo(tab).subView);
        break;
    }
    // Moves the chosen tab towards the left edge: index 2 asks for -332, and the clamp holds it
    // inside the strip's range. A tap passes false, so the strip stays where the player scrolled
    // it.
    if (scrollToTab && _tabStripScroll) _tabStripScroll->setContentPositionClamped(gx::Vec2(-(index * 166.0f), 0));
}

// Adds a marker that rocks between -6 and 6 degrees, 0.6 seconds each way, for as long as it
// exists. It hangs on the content or on its decoration node and so leaves with them; null comes
// back when that node or the picture is missing.
std::shared_ptr<gx::Sprite> ShopScreen::addMissionPointer(const gx::Vec2& position, bool onDecorationNode) {
    gx::Node* parent = onDecorationNode ? _tabDecorationNode.get() : _contentNode.get();
    if (!parent) return nullptr;
    auto pointer = QMUtils::createSpriteAtPosition("mission_pointer_icon_popup.png", position);
    if (!pointer) return nullptr;
    parent->addChild(pointer.get());
    pointer->runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -6)), gx::DelayTime::create(0),
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, 6)), gx::DelayTime::create(0), nullptr)));
    return pointer;
}

// ---- the menu ----------------------------------------------------------------------

void ShopScreen::buildMenu() {
    // One tile: kind selects the button ShopSelectButton makes, position is the tile's centre on
    // the content node, and id is what buttonClicked receives.
    struct Entry {
        int kind;
        gx::Vec2 position;
        int id;
    };
    // Three columns 270 apart in two rows. The tutorial arrows rely on which tile stands above
    // which: Accessories is over Strengthen and Consumables is over Summon.
    const Entry entries[] = {{9, {-270, 75}, kEquipmentMenuId},  {1, {0, 75}, kAccessoriesMenuId},
                             {2, {270, 75}, kConsumablesMenuId}, {7, {-270, -163}, kSqueezersMenuId},
                             {10, {0, -163}, kStrengthenMenuId}, {11, {270, -163}, kSummonMenuId}};
    auto data = GameData::getInstance();
    const int level = data->getPlayerLevel();
    _pulseEquipmentMenuButton = false;
    // Collected first and added after the tiles, so that the markers are drawn on top of them.
    std::vector<std::pair<int, gx::Vec2>> pointers;
    for (const auto& m : LevelProgressionInfo::getInstance()->getMissions()) {
        if (!m || m->_completed || m->_progress >= m->_goal) continue;
        int id = 0;
        // Must be tested before the general case for kinds 4 and 5: a mission about an item whose
        // own kind is 4 belongs to the consumables tile, and the next test would send it to
        // equipment.
        if (m->_kind == 4 && ItemsInfo::itemsInfoWithId(m->_equipmentId)->kind == 4)
            id = kConsumablesMenuId;
        else if (m->_kind == 4 || m->_kind == 5)
            id = kEquipmentMenuId;
        else if (m->_kind == 6 || m->_kind == 7)
            id = kSqueezersMenuId;
        else if (m->_kind == 8)
            id = kAccessoriesMenuId;
        if (m->_kind == 4 && m->_equipmentId == 20) _pulseEquipmentMenuButton = true;
        if (id != 0)
            for (const Entry& e : entries)
                if (e.id == id) pointers.emplace_back(id, e.position + gx::Vec2(90, 72));
    }
    const bool lesson = flag("LEVEL_7_TUTORIALS_START") || flag("LEVEL_7_TUTORIALS_START_2");
    const bool fromKiosk = SceneInfo::getInstance()->previousSceneId == 3;
    for (const Entry& e : entries) {
        // The holder carries the tile's position and the button sits at its origin, so the touch
        // rectangle is centred on the tile in the holder's coordinates. The arrow methods rely on
        // that when they convert its edges.
        auto holder = QMUtils::createSpriteWithAnchor(kEmptyFrame, e.position, gx::Vec2(0, 0), 1.0f);
        auto button = ShopSelectButton::create(e.kind);
        auto record = ButtonData::create();
        if (!holder || !button || !record) continue;
        holder->addChild(button.get());
        _contentNode->addChild(holder.get());
        record->setupWithRect(gx::Rect(-124, -108, 248, 216), holder, button, e.id);
        addButtonData(record);
        // Any single rule is enough to close a tile. Squeezers opens only when the player came
        // from scene 3; Strengthen and Summon need level 7. A running lesson closes the other
        // four, so at level 7 it leaves just Strengthen and Summon. An open mission for item 20
        // closes the three tiles that would lead away from equipment.
        bool dim = false;
        if (e.id == kSqueezersMenuId && !fromKiosk) dim = true;
        if ((e.id == kStrengthenMenuId || e.id == kSummonMenuId) && level <= 6) dim = true;
        if (lesson && (e.id == kEquipmentMenuId || e.id == kSqueezersMenuId || e.id == kConsumablesMenuId ||
                       e.id == kAccessoriesMenuId))
            dim = true;
        if (_pulseEquipmentMenuButton &&
            (e.id == kSqueezersMenuId || e.id == kConsumablesMenuId || e.id == kAccessoriesMenuId))
            dim = true;
        // The look and the button record change together, so that a tile shown as closed does not
        // react to a tap.
        if (dim) {
            button->setDimmed();
            record->disable();
        }
        if (e.id == kEquipmentMenuId && _pulseEquipmentMenuButton) record->startPulsing();
        if (e.id == kStrengthenMenuId) _strengthenMenuButtonPos = e.position;
        if (e.id == kSummonMenuId) _summonMenuButtonPos = e.position;
    }
    for (auto& p : pointers) addMissionPointer(p.second, false);
}

// ---- touches and buttons -----------------------------------------------------------

void ShopScreen::touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) {
    if (_inputLocked || !touch) return;
    // A finger that moved kTapSlop or more was scrolling, and lifting it must not select a tab.
    if (touch->currentPosition.distance(touch->startPosition) >= kTapSlop) return;
    if (_currentView == ShopViews::Menu) return;
    if (!_tabStripContent) return;
    // Converted into the strip content's space, which moves with scrolling, so the tabs' stored
    // positions can be compared directly. The feed slots of the strengthen view are looked up in
    // the same space.
    const gx::Vec2 point = _tabStripContent->convertToNodeSpace(touch->currentPosition);
    if (_currentView == ShopViews::Strengthen) {
        if (_feedSlotsTappable && feedSlotAtPosition(point) >= 0) {
            SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
            chooseFood();
        }
        // The strengthen view has feed slots in place of tabs, so the tab test below must not run
        // for it.
        return;
    }
    auto tab = tabAtPosition(point);
    // A tap on the tab already open is ignored; selecting it again would tear down and rebuild the
    // same content.
    if (tab && tab->getTabId() != _currentTab) {
        selectTab(tab->getTabId(), false);
        SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
    }
}

// For callers without a touch. The info buttons treat a missing touch as a plain tap and look the
// button record up by its id.
void ShopScreen::buttonClicked(int buttonId) {
    buttonClicked(buttonId, nullptr, nullptr);
}

void ShopScreen::buttonClicked(int id, const std::shared_ptr<TouchPointInfo>& touch,
                               const std::shared_ptr<ButtonData>& button) {
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
    // Sent once in the life of the screen, at the first button press, whichever button that is.
    if (!_changedViewSent) {
        _changedViewSent = true;
        QMUtils::dispatchCustomEvent(eventName("CHANGED_VIEW"), this);
    }
    // The ids of the pack buttons are their tab numbers, as set in addCurrencyItem.
    if (id >= 24 && id <= 33) {
        startPackPurchase(id);
        return;
    }
    switch (id) {
    case kBackButtonId:
        // While a lesson step holds the player in its view, the back button makes its sound but
        // leads nowhere. childPopupClosed lowers the flag when the player may go on.
        if (flag("LEVEL_7_TUTORIALS_NO_MAIN")) return;
        changeView(ShopViews::Menu);
        // Set after changeView, which hides the arrow. The second id is the tile standing over the
        // first, along whose left margin the arrow is drawn.
        if (flag("LEVEL_7_TUTORIALS_START_2"))
            pointArrowDownAtBottomMenuTile(kStrengthenMenuId, kAccessoriesMenuId);
        else if (flag("LEVEL_7_TUTORIALS_START"))
            pointArrowDownAtBottomMenuTile(kSummonMenuId, kConsumablesMenuId);
        return;
    case kSettingsButtonId:
        if (auto settings = SettingsPopup::create()) openSettingsPopupController(settings);
        return;
    case kEquipmentMenuId:
        changeView(ShopViews::Equipment);
        return;
    case 5065:
        changeView(ShopViews::Currency);
        return;
    case 5066:
        changeView(ShopViews::Plutonium);
        return;
    case 5067:
        changeView(ShopViews::Coins);
        return;
    case kConsumablesMenuId:
        changeView(ShopViews::Consumables);
        return;
    case 5070:
        changeView(ShopViews::Droids);
        return;
    case kAccessoriesMenuId:
        changeView(ShopViews::Accessories);
        return;
    case kSqueezersMenuId:
        changeView(ShopViews::Squeezers);
        return;
    case kSummonMenuId: {
        // The view must be built first: it hides the old arrow and makes the content node in whose
        // coordinates the new one is placed.
        changeView(ShopViews::Summon);
        if (flag("LEVEL_7_TUTORIALS_START")) {
            QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_NO_MAIN", true);
            if (_tutorialLayer) {
                _tutorialLayer->startConversation(79);
                pointArrowAt(_contentNode.get(), _summonTabButtonPos, 7, 0);
                _tutorialLayer->setChildVisibleWithTag(2001, false);
            }
        }
        return;
    }
    case kStrengthenMenuId: {
        changeView(ShopViews::Strengthen);
        // Moves the lesson on from step 2 to step 3, so that opening this view again does not
        // repeat the conversation. The back button stays held by the flag set here.
        if (flag("LEVEL_7_TUTORIALS_START_2")) {
            auto& store = QMNSUD::getInstance();
            QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_NO_MAIN", true);
            if (_tutorialLayer) {
                _tutorialLayer->startConversation(81);
                pointArrowAt(_contentNode.get(), _feedCardPos, 1, 50);
                _tutorialLayer->setChildVisibleWithTag(2001, false);
            }
            QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_START_2", false);
            QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_START_3", true);
        }
        return;
    }
    case kHatInfoId:
    case kStrengthenInfoId:
    case kEquipmentInfoId: {
        // A drag that happens to end on an info button must not open its hint; without a touch the
        // press counts as a tap.
        if (touch && touch->currentPosition.distance(touch->startPosition) >= kTapSlop) return;
        auto record = button ? button : getButtonDataWithId(id);
        gx::Node* graphics = record ? record->getGraphics().get() : nullptr;
        if (!graphics || !graphics->getParent()) return;
        const gx::Vec2 at = graphics->getPosition();
        if (id == kEquipmentInfoId) {
            auto tab = findTabByTabId(_currentTab);
            if (!tab) return;
            auto record2 = GameData::getInstance()->getEquipmentData(tab->getEquipmentId());
            // The save record's own text key goes first; without a record, or with an empty key
            // there, the catalogue's key is used.
            const std::string key = record2 && !record2->introText.empty()
                                        ? record2->introText
                                        : ItemsInfo::itemsInfoWithId(tab->getEquipmentId())->effectTextKey;
            showHintBubbleKind5(TextManager::getInstance()->getText(key),
                                graphics->getParent()->convertToWorldSpace(at + gx::Vec2(50, 0)));
        } else {
            showHintBubble(TextManager::getInstance()->getText(id == kHatInfoId ? "TEXT_SHOP_HAT_PROPERTY_DESCRIPTION"
                                                                                : "TEXT_ZOMBIE_STRENGTHEN_INTRO"),
                           graphics->getParent()->convertToWorldSpace(at + gx::Vec2(-44, 0)));
        }
        return;
    }
    case kExtra20Id:
    case kExtra25Id: {
        const int item = id == kExtra20Id ? 20 : 25;
        auto data = GameData::getInstance();
        // Works as a toggle: with item 20 on, pressing its button stores 0, which takes it off.
        // With another item on, 20 replaces it, as there is one ship accessory at a time.
        data->setShipAccessory(data->getMiscData()->shipAccessory == item ? 0 : item);
        refreshExtraCheckMark(id);
        return;
    }
    case kChooseZombieId:
        chooseZombie();
        return;
    case kAutoSelectId:
        autoSelectFood();
        return;
    case kStrengthenId:
        strengthen();
        return;
    default:
        return;
    }
}

// Takes the mark from the saved accessory rather than from the press, so it agrees with the save
// data. It does nothing when the button is not in the current content.
void ShopScreen::refreshExtraCheckMark(int buttonId) {
    auto record = getButtonDataWithId(buttonId);
    auto graphics = record ? std::dynamic_pointer_cast<ButtonGraphics>(record->getGraphics()) : nullptr;
    if (!graphics) return;
    const int item = buttonId == kExtra20Id ? 20 : 25;
    if (GameData::getInstance()->getMiscData()->shipAccessory == item)
        graphics->showSecondaryIcon();
    else
        graphics->hideSecondaryIcon();
}

// ---- child popups --------------------------------------------------------------------

void ShopScreen::openSettingsPopupController(const std::shared_ptr<SettingsPopup>& popup) {
    if (!popup) return;
    // The shop stays locked until the plain ANIMATED_OUT event unlocks it. The z order of 10000
    // puts the settings above other child popups, which are added at 800.
    _inputLocked = true;
    _frame->addChild(popup.get(), 10000);
    popup->setPosition(gx::Vec2(0, 0));
    popup->setupTouches();
    popup->animateIn();
    std::weak_ptr<PopupController> weak = shared_from_this();
    popup->listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("ANIMATED_OUT_SettingsPopup", [weak] {
        auto self = std::static_pointer_cast<ShopScreen>(weak.lock());
        if (!self) return;
        // Here the shop itself is being put away, so its input is locked again before it is
        // minimized.
        self->_inputLocked = true;
        QMUtils::dispatchCustomEvent(formatString("%s_%d", "EVENT_ProfilePopupBind", kPopupType), nullptr);
        self->minimizePopup();
    }));
    popup->listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("ANIMATED_OUT", [weak] {
        if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock())) self->_inputLocked = false;
    }));
}

void ShopScreen::openPopupWithPopupController(const std::shared_ptr<PopupController>& popup) {
    if (!popup) return;
    // Input stays locked until childPopupClosed runs for this popup, so its ANIMATED_OUT event
    // must carry the popup itself as user data.
    _inputLocked = true;
    std::weak_ptr<PopupController> weak = shared_from_this();
    const int type = popup->getPopupType();
    // Popup events are told apart by type: a popup of type 12 sends "ANIMATED_OUT_12". A handler
    // registered without the number would not hear it.
    auto name = [type](const char* base) { return formatString("%s_%d", base, type); };
    auto& held = popup->openerListeners();
    // The listener is stored in the popup, so a strong pointer to the popup in its own callback
    // would keep it alive for good.
    std::weak_ptr<PopupController> child = popup;
    held.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom(name("ANIMATED_OUT"), [weak, child](gx::EventCustom* event) {
            auto closed = child.lock();
            // Another popup of the same type sends the same event name; the pointer comparison
            // lets only this popup's own closing through.
            if (!closed || event->getUserData() != closed.get()) return;
            if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock())) self->childPopupClosed(closed.get());
        }));
    // Passed on under the shop's own event name, so that those who listen to the shop also hear of
    // purchases made in its child popups.
    held.push_back(QMUtils::addCustomEventListenerCallWithVoid(name("CASH_AMOUNT_UPDATED"), [weak] {
        if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock()))
            QMUtils::dispatchCustomEvent(self->eventName("CASH_AMOUNT_UPDATED"), self.get());
    }));
    held.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        name("CONFIRM_UPGRADEZOMBIE"), [weak](gx::EventCustom* event) {
            if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock()))
                self->zombieChosen(static_cast<ZombieListDialog*>(event->getUserData()));
        }));
    held.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom(name("CONFIRM_FEEDZOMBIES"), [weak](gx::EventCustom* event) {
            if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock()))
                self->foodChosen(static_cast<ZombieListDialog*>(event->getUserData()));
        }));
    held.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        name("NOT_ENOUGH_RESOURCES"), [weak](gx::EventCustom* event) {
            auto self = std::static_pointer_cast<ShopScreen>(weak.lock());
            auto* shortfall = static_cast<ResourcesShortfall*>(event->getUserData());
            if (!self || !shortfall) return;
            // The notice is opened by this same method and so gets the same handlers. Its wish to
            // buy resources arrives as OPEN_SHOP_TO_BUY_RESOURCES and only changes the view, since
            // the shop is already open.
            self->_notEnoughResourcesPopup = PopupNotEnoughResources::create(shortfall->amount, shortfall->kind, true);
            self->openPopupWithPopupController(self->_notEnoughResourcesPopup);
        }));
    held.push_back(QMUtils::addCustomEventListenerCallWithVoid(name("OPEN_SHOP_TO_BUY_RESOURCES"), [weak] {
        if (auto self = std::static_pointer_cast<ShopScreen>(weak.lock())) self->changeView(ShopViews::Plutonium);
    }));
    // A popup may still hang on another node; it must be detached before the frame takes it.
    // _childPopups then owns it until it closes.
    popup->removeFromParent();
    _childPopups.push_back(popup);
    _frame->addChild(popup.get(), 800);
    popup->setPosition(gx::Vec2(0, 0));
    popup->animateIn();
}

// child is used for its address alone and is not dereferenced here, so it does not matter if
// dropping it from _childPopups releases it.
void ShopScreen::childPopupClosed(PopupController* child) {
    // The closing popup keeps itself alive to the end of its own call.
    _childPopups.erase(std::remove_if(_childPopups.begin(), _childPopups.end(),
                                      [child](const std::shared_ptr<PopupController>& p) { return p.get() == child; }),
                       _childPopups.end());
    auto& store = QMNSUD::getInstance();
    // Ends the hold on the summon view: the back button works again, and the arrow points at it to
    // lead the player to the strengthen tile.
    if (flag("LEVEL_7_TUTORIALS_START_2") && _currentView == ShopViews::Summon) {
        QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_NO_MAIN", false);
        pointArrowAtButton(kBackButtonId, 1, 50);
    }
    // At this step food must be chosen by tapping a slot, so the two other ways are closed and the
    // slots made tappable, which touchPointEnded checks. The arrow goes to the first slot, in the
    // strip's coordinates.
    if (flag("LEVEL_7_TUTORIALS_START_4")) {
        disableButton(kChooseZombieId);
        disableButton(kAutoSelectId);
        _feedSlotsTappable = true;
        if (!_feedSlots.empty()) pointArrowAt(_tabStripContent.get(), _feedSlots.front()->getPosition(), 7, 50);
        QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_START_3", false);
    } else if (flag("LEVEL_7_TUTORIALS_START_5")) {
        disableButton(kChooseZombieId);
        _feedSlotsTappable = true;
        if (auto panel = _contentNode ? _contentNode->getChildByTag(123) : nullptr)
            pointArrowAt(panel, gx::Vec2(85, -80), 7, 50);
    }
    _inputLocked = false;
}

// ---- opening and closing -----------------------------------------------------------

bool ShopScreen::tutorialStepPending() const {
    // Any one of these flags makes animateOut refuse to close the shop. LEVEL_7_TUTORIALS_NO_MAIN
    // is not among them, because here it only holds the back button.
    for (const char* key : {"LEVEL_7_TUTORIALS_START", "LEVEL_7_TUTORIALS_START_2", "LEVEL_7_TUTORIALS_START_3",
                            "LEVEL_7_TUTORIALS_START_4", "LEVEL_7_TUTORIALS_START_5", "LEVEL_10_TUTORIALS_START_FALSE"})
        if (flag(key)) return true;
    return false;
}

// Arrows are placed now rather than in init, since they use world positions and those hold only
// once the popup has reached its place.
void ShopScreen::animatedIn() {
    PopupController::animatedIn();
    // Until item 20 is bought, the arrow leads to it: to the buy button when its tab 16 is already
    // open, or from the menu to the equipment tile.
    auto jetpack = GameData::getInstance()->getEquipmentData(20);
    if (jetpack && !jetpack->bought && _tutorialLayer) {
        if (_currentView == ShopViews::Equipment && _currentTab == 16)
            pointArrowAtButton(kBuyButtonId, 5, 80);
        else if (_currentView == ShopViews::Menu)
            pointArrowDownAtMenuTile(kEquipmentMenuId);
    }
    if (_currentSubView == ShopSubViews::Droids && pulseBuyButtonOnOpen) {
        if (auto record = getButtonDataWithId(kBuyButtonId)) record->startPulsing();
        // A request for one opening only; lowered here so that the next one does not pulse again.
        pulseBuyButtonOnOpen = false;
    }
    // Comes after the check for item 20, so that a running lesson has the last word on where the
    // arrow points.
    if (_currentView == ShopViews::Menu) {
        if (flag("LEVEL_7_TUTORIALS_START"))
            pointArrowDownAtBottomMenuTile(kSummonMenuId, kConsumablesMenuId);
        else if (flag("LEVEL_7_TUTORIALS_START_2"))
            pointArrowDownAtBottomMenuTile(kStrengthenMenuId, kAccessoriesMenuId);
    }
}

// A pending lesson step keeps the shop open, and a second call while it is closing is ignored, so
// the closed event is not sent twice.
void ShopScreen::animateOut() {
    if (tutorialStepPending()) return;
    if (_closing) return;
    QMUtils::dispatchCustomEvent("SQUEEZER_VIEW_CLOSED", this);
    hideArrow();
    PopupController::animateOut();
}

void ShopScreen::animatedOut() {
    // Handlers of the events below may drop the last outside reference to the screen; this one
    // keeps it valid until the method returns.
    auto keepAlive = shared_from_this();
    _tutorialLayer.reset();
    if (_machineBoughtId != 0) {
        // The event carries a pointer to the id. Being static, the value is still there for a
        // receiver that reads it after this method has returned.
        static int boughtMachine = 0;
        boughtMachine = _machineBoughtId;
        QMUtils::dispatchCustomEvent(eventName("MACHINE_BOUGHT"), &boughtMachine);
    }
    clearStrengthenSelection();
    _childPopups.clear();
    PopupController::animatedOut();
}

// The arrow belongs to the tutorial layer and does not move away with the popup, so it is hidden
// separately. It is remembered only if it was visible, so that maximizedPopup does not bring up an
// arrow that was already hidden.
void ShopScreen::minimizePopup() {
    PopupController::minimizePopup();
    if (!_tutorialLayer || !_tutorialLayer->isUiArrowShown()) return;
    const auto& holder = _tutorialLayer->getUiArrowHolder();
    if (!holder || !holder->isVisible()) return;
    holder->setVisible(false);
    _arrowSetAside = holder;
}

void ShopScreen::maximizedPopup() {
    PopupController::maximizedPopup();
    auto holder = _arrowSetAside.lock();
    _arrowSetAside.reset();
    // An arrow the overlay has removed or rebuilt meanwhile is not the shop's.
    if (holder && _tutorialLayer && holder == _tutorialLayer->getUiArrowHolder()) holder->setVisible(true);
}

// ---- tutorial arrows -----------------------------------------------------------------

void ShopScreen::pointArrowAtButton(int buttonId, int direction, float distance) {
    if (!_tutorialLayer) return;
    auto record = getButtonDataWithId(buttonId);
    gx::Node* graphics = record ? record->getGraphics().get() : nullptr;
    if (!graphics || !graphics->getParent()) return;
    // The graphics' position is relative to its parent, hence the conversion by the parent.
    // pointArrowAt differs: there the position is in the given node's own space.
    _tutorialLayer->showUiArrow(graphics->getParent()->convertToWorldSpace(graphics->getPosition()), direction,
                                distance);
}

// A tile of the menu's top row is pointed at from above, the tip at the
// middle of the tile's top edge. Beside a tile the arrow would lie on the
// picture of its neighbour (the equipment tile's, from the right, on the
// accessories' hat man) and below it on the tile under it; above the row
// there are only the panel's plain head and the sky. Where the room up to the
// screen's top edge is shorter than the arrow and its bob, it is drawn shorter.
void ShopScreen::pointArrowDownAtMenuTile(int buttonId) {
    if (!_tutorialLayer) return;
    auto record = getButtonDataWithId(buttonId);
    gx::Node* graphics = record ? record->getGraphics().get() : nullptr;
    if (!graphics) return;
    // The tip a little inside the edge, on the tile's frame above its
    // picture, so that a tap on the tip is a tap on the tile.
    constexpr float kInsideEdge = 10;
    const gx::Rect& tile = record->touchRect;
    // The touch rectangle is in the graphics' own coordinates. For a menu tile its top is at 108,
    // so the tip lies 98 above the tile's centre.
    const gx::Vec2 tip = graphics->convertToWorldSpace(gx::Vec2(tile.getMidX(), tile.getMaxY() - kInsideEdge));
    constexpr float kScreenMargin = 4;
    const float room = getScreenSize().height - kScreenMargin - tip.y;
    _tutorialLayer->showUiArrowWithin(tip, 7, room);
}

// A tile of the menu's bottom row is pointed at from above, as the top row's
// are, but down the left margin of the tile over it: that tile's picture and
// name stand in its middle and a mission's mark at its top right, so its
// left side shows only its frame. The panel leaves no room below the row at
// the game's own window size, and beside a tile the arrow would lie on the
// picture of its neighbour. The arrow is drawn narrower where that margin is
// narrower than the arrow, and shorter where the room up to the screen's top
// edge is shorter than the arrow and its bob.
void ShopScreen::pointArrowDownAtBottomMenuTile(int buttonId, int aboveId) {
    if (!_tutorialLayer) return;
    auto record = getButtonDataWithId(buttonId);
    auto above = getButtonDataWithId(aboveId);
    gx::Node* graphics = record ? record->getGraphics().get() : nullptr;
    // Expects the ShopSelectButton that buildMenu put into the record. For any other kind of
    // button the cast gives null and no arrow is drawn.
    auto* aboveButton = above ? dynamic_cast<ShopSelectButton*>(above->animatedNode.get()) : nullptr;
    if (!graphics || !aboveButton) return;
    // The tip a little inside the edges, on the tile's frame above its
    // picture, so that a tap on the tip is a tap on the tile.
    constexpr float kInsideEdge = 10;
    constexpr float kClearance = 6;
    constexpr float kScreenMargin = 4;
    const gx::Rect& tile = record->touchRect;
    const float left = graphics->convertToWorldSpace(gx::Vec2(tile.getMinX() + kInsideEdge, 0)).x;
    float right = graphics->convertToWorldSpace(gx::Vec2(tile.getMaxX() - kInsideEdge, 0)).x;
    // Narrows the margin to whatever stands furthest left, the icon or the title. At scale 1 the
    // margin starts at -114; if the nearer of the two begins at -60, it ends at -66, and the tip
    // goes to the middle, -90.
    for (gx::Node* art :
         {static_cast<gx::Node*>(aboveButton->getIcon()), static_cast<gx::Node*>(aboveButton->getTitleLabel())})
        if (art && art->isVisible()) right = std::min(right, shownPicturesBox(art).getMinX() - kClearance);
    const float top = graphics->convertToWorldSpace(gx::Vec2(0, tile.getMaxY() - kInsideEdge)).y;
    const gx::Vec2 tip((left + right) / 2, top);
    float room = getScreenSize().height - kScreenMargin - tip.y;
    _tutorialLayer->showUiArrowWithin(tip, 7, room);
    // The arrow is measured after it has been shown once, because its scale depends on the room
    // given above.
    const auto& arrow = _tutorialLayer->getUiArrow();
    if (!arrow) return;
    // Shorter in the same measure where the margin is narrower than the arrow.
    const float width = arrow->getContentSize().height * arrow->getScaleY();
    const float reach = arrow->getContentSize().width * arrow->getScaleX() + TutorialLayer::kArrowBob;
    if (width > right - left) {
        // A reach of 120 with a width of 60 in a margin of 40 is cut to 80, which narrows the
        // arrow in proportion. The minimum keeps this from exceeding the room up to the screen's
        // edge.
        room = std::min(room, reach * (right - left) / width);
        _tutorialLayer->showUiArrowWithin(tip, 7, room);
    }
}

void ShopScreen::pointArrowAt(gx::Node* node, const gx::Vec2& position, int direction, float distance) {
    if (!_tutorialLayer || !node) return;
    _tutorialLayer->showUiArrow(node->convertToWorldSpace(position), direction, distance);
}

void ShopScreen::hideArrow() {
    if (_tutorialLayer) _tutorialLayer->hideUiArrow();
}

// Stops the taps first and then changes the look, which works only for ButtonGraphics; other
// graphics keep their appearance although the button no longer reacts.
void ShopScreen::disableButton(int buttonId) {
    auto record = getButtonDataWithId(buttonId);
    if (!record) return;
    record->disable();
    if (auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(record->getGraphics())) graphics->setDisabledLook();
}
