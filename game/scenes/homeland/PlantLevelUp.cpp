/*
 * Runs the plant upgrade popup: a scrolling strip of five plant tabs above a page with the chosen
 * plant's costs, level and gains. init builds the frame, strip and tabs; selectFactory then
 * rebuilds the page from the home record and the level rows, and must run before the upgrade
 * button can act. A resource event refreshes the bars in between. buttonClicked checks everything
 * again against the current data, pays, raises the level, saves, and closes the popup. The
 * selected plant, its two resource kinds and its bars are state shared by these methods.
 */
#include "game/scenes/homeland/PlantLevelUp.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/ui/widgets/UpgradeRows.h"

#include <algorithm>

// Indexed by plant, giving the kinds of its first and second upgrade resource, which are also
// indices into homeres. -1 means there is no second one: plant 4 uses kind 1 alone, while plant 2
// uses kinds 2 and 3.
const std::array<std::array<int, 2>, 5> PlantUpgradeResources = {{{0, 2}, {1, 0}, {2, 3}, {3, 1}, {1, -1}}};
// Indexed by the level being reached. The levels holding -3 (0, 1, 6 and 8) are those whose bit is
// clear in kArsenalUnlockMask, so table and mask must be changed together.
const std::array<int, 10> ArsenalUnlockItems = {-3, -3, 10, 16, 18, 17, -3, 12, -3, 19};

namespace {

// The plant's miniature on the page.
constexpr int kMiniatureZ = 20;

const char* const kEmptyFrame = "empty_popup.png";
const char* const kResourceIcons[5] = {"resPowerIcon.png", "resSmeltingIcon.png", "reslaboratoryIcon.png",
                                       "resWaterIcon.png", "resweapons.png"};
const char* const kTitles[5] = {"homeland_title_power_factory.png", "homeland_title_smelting_factory.png",
                                "homeland_title_laboratory_factory.png", "homeland_title_water_factory.png",
                                "homeland_title_weapons_factory.png"};
// The next arsenal levels that unlock an item: bits 2, 3, 4, 5, 7 and 9.
constexpr int kArsenalUnlockMask = 700;
constexpr int kTopLevel = 9;
constexpr float kPopupHeight = 636;

// A plant's level from the home record, held to 1..9 (a damaged record
// reads as the nearest level, with a log line).
int plantLevel(int factory) {
    auto home = GameData::getInstance()->getHomeData();
    // A missing home record, an index out of range or an empty slot all read as level 1, so
    // callers need no test of their own before they look up a level row.
    if (!home || factory < 0 || factory >= static_cast<int>(home->factories.size()) || !home->factories[factory])
        return 1;
    const int level = home->factories[factory]->level;
    if (level < 1 || level > kTopLevel)
        gx::logAt(gx::LogLevel::Warning, "home: plant %d has level %d; shown as %d", factory, level,
                  std::clamp(level, 1, kTopLevel));
    return std::clamp(level, 1, kTopLevel);
}

int homeResource(int kind) {
    auto home = GameData::getInstance()->getHomeData();
    // Kinds outside 0..3 give 0, which lets callers pass the -1 of a plant without a second
    // resource.
    return home && kind >= 0 && kind < 4 ? home->homeres[kind] : 0;
}

} // namespace

// ---- the tab -----------------------------------------------------------------

std::shared_ptr<FactoryTabButton> FactoryTabButton::create(int factoryType) {
    auto* object = new (std::nothrow) qm_node_allocator<FactoryTabButton>();
    if (!object) return nullptr;
    std::shared_ptr<FactoryTabButton> held = qm_node_allocator<FactoryTabButton>::wrap(object);
    // The retain is balanced by the autorelease on the next line, which gives that reference back
    // later, so the pair leaves no lasting extra reference.
    object->retain();
    object->autorelease();
    if (!held->initWithFactoryType(factoryType)) return nullptr;
    return held;
}

bool FactoryTabButton::initWithFactoryType(int factoryType) {
    // Stored before init, which reads it to choose the icon, the stars and the pointer.
    _factoryType = factoryType;
    return init();
}

bool FactoryTabButton::init() {
    if (!initWithSpriteFrameName(kEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _content = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_content) return false;
    _content->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_content);
    _colorBox = ScalableBgSprite::create("tab_button_color", 178, 164, 50, 0);
    _border = ScalableBgSprite::create("tab_button_border", 178, 164, 50, 0);
    _pressedBorder = ScalableBgSprite::create("tab_button_pressed_border", 178, 164, 50, 0);
    if (!_colorBox || !_border || !_pressedBorder) return false;
    _colorBox->setOpacityRatio(1);
    _colorBox->setColor(gx::Color3B(65, 65, 63));
    for (const auto& box : {_colorBox, _border, _pressedBorder}) _content->addChild(box.get());

    // Nodes start visible and nothing here hides this holder, so the first toggleShine on a tab
    // turns the shine off. The selected tab is therefore the one without it.
    _shineHolder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _shine = ScalableBgSprite::create("tab_button_shine", 142, 128, 24, 0);
    if (!_shineHolder || !_shine) return false;
    _shine->setSize(154, 74);
    _shine->setPosition(gx::Vec2(0, 33));
    _shine->setOpacityRatio(0.25f);
    _shineHolder->addChild(_shine.get());
    addChild(_shineHolder);

    // The clamp keeps the icon lookup inside its five entries. _factoryType itself stays as given,
    // and that is what the popup compares.
    const int index = std::clamp(_factoryType, 0, 4);
    // The shadow is the same icon in black at 51 of 255, a fifth of full opacity, set 3 right and
    // 4 down. It is added first so that the icon covers it.
    _iconShadow = QMUtils::createSpriteWithScale(kResourceIcons[index], gx::Vec2(3, 12), 0.55f);
    _icon = QMUtils::createSpriteWithScale(kResourceIcons[index], gx::Vec2(0, 16), 0.55f);
    if (!_iconShadow || !_icon) return false;
    _iconShadow->setOpacity(51);
    _iconShadow->setColor(gx::Color3B(0, 0, 0));
    addChild(_iconShadow);
    addChild(_icon);

    // The stars are optional, as is the pointer further down: if they cannot be made the tab still
    // works, whereas a missing icon or box makes init fail.
    if (auto stars = UpgradeProgressBar::create(plantLevel(index), kTopLevel)) {
        stars->setPosition(gx::Vec2(0, -38));
        stars->setScale(0.8f);
        addChild(stars);
    }
    auto home = GameData::getInstance()->getHomeData();
    const bool canUpgrade = home && index < static_cast<int>(home->factories.size()) && home->factories[index] &&
                            home->factories[index]->canUpgrade;
    if (canUpgrade) {
        _pointer = QMUtils::createSpriteAtPosition("mission_pointer_icon_hud.png", gx::Vec2(50, 50));
        if (_pointer) {
            addChild(_pointer);
            // RotateTo takes absolute angles, so the pointer swings between -6 and 6 degrees
            // without drifting, 1.2 seconds for a full cycle.
            _pointer->runAction(gx::RepeatForever::create(gx::Sequence::create(
                gx::EaseInOut::create(gx::RotateTo::create(0.6f, -6), 2), gx::DelayTime::create(0),
                gx::EaseInOut::create(gx::RotateTo::create(0.6f, 6), 2), gx::DelayTime::create(0), nullptr)));
        }
    }
    return true;
}

void FactoryTabButton::toggleShine() {
    // This flips the state and does not set it, so selectFactory has to call it once for the tab
    // being left and once for the tab being entered.
    if (_shineHolder) _shineHolder->setVisible(!_shineHolder->isVisible());
}

bool FactoryTabButton::isShineVisible() const {
    return _shineHolder && _shineHolder->isVisible();
}

// ---- the popup ---------------------------------------------------------------

std::shared_ptr<PopupHomeLvUp> PopupHomeLvUp::create() {
    return qm_node_allocator<PopupHomeLvUp>::create();
}

bool PopupHomeLvUp::init() {
    _popupType = kPopupType;
    _popupSize = gx::Size(880, kPopupHeight);
    // The scale is relative to a height of 768, so a screen 1536 high gives 2. Recording mode is
    // tested first and overrides the device's own values.
    _uiScale = getScreenSize().height / 768.0f;
    _offset = gx::Vec2(0, -20);
    if (DebugVariables::getInstance()->recordingRunning) {
        _uiScale = 0.85f;
        _offset = gx::Vec2(0, 0);
    } else if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    // _frame is used only from here on, after the base class has been initialised.
    if (!PopupController::init()) return false;
    setTitleWithPopupType(20);
    _tabs.clear();

    // The visible area hangs below the mask's origin, from -_stripHeight up to 0. The tabs' y of
    // -_stripHeight / 2 and the touch rectangle below follow the same layout, so the three have to
    // change together.
    _tabMask = createMaskedContainer(gx::Rect(1, -_stripHeight, _stripWidth - 1, _stripHeight));
    _tabStrip = QMUtils::createSpriteAtPosition(kEmptyFrame, gx::Vec2::ZERO);
    if (!_tabMask || !_tabStrip) return false;
    _frame->addChild(_tabMask.get(), 1);
    _tabMask->setPosition(gx::Vec2(-_stripWidth / 2, -130));
    _tabStrip->setAnchorPoint(gx::Vec2(0, 0));
    _tabMask->addChild(_tabStrip.get(), 1);
    _stripStart = _tabStrip->getPosition();

    auto info = ScrollInfo::create();
    info->horizontal = true;
    info->vertical = false;
    info->centerSmallContent = false;
    info->reverseVertical = false;
    info->container = _tabMask;
    info->content = _tabStrip;
    info->origin = _stripStart;
    info->viewSize = gx::Size(_stripWidth, 0);
    const gx::Vec2 mask = _tabMask->getPosition();
    info->touchRect = gx::Rect(mask.x, mask.y - _stripHeight, _stripWidth, _stripHeight);
    // Created before the tabs, because addFactoryTab widens the scroller's content with each one
    // it adds.
    _tabScroller = createScrollController(info, gx::Size(_stripWidth, 0));
    if (!_tabScroller) return false;

    _page = QMUtils::createSpriteAtPosition(kEmptyFrame, gx::Vec2::ZERO);
    // _page and _details hold what belongs to one plant, and selectFactory empties both. What
    // should outlast a change of tab must hang elsewhere.
    _details = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_page || !_details) return false;
    _page->setAnchorPoint(gx::Vec2(0, 0));
    _frame->addChild(_page.get());
    _frame->addChild(_details.get());

    for (int factory = 0; factory < 5; ++factory) addFactoryTab(factory);

    // The listener holds a weak pointer, so it neither keeps the popup alive nor calls into one
    // that is gone. The event name must match the sender's letter for letter, odd spelling
    // included.
    std::weak_ptr<PopupController> self = weak_from_this();
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("UPDETE_NEW_LUCK_RES_updeteParts", [self](gx::EventCustom*) {
            if (auto popup = std::static_pointer_cast<PopupHomeLvUp>(self.lock())) popup->refreshResourceBars();
        }));
    return true;
}

void PopupHomeLvUp::addFactoryTab(int factory) {
    // The place comes from the number of tabs made so far, not from the plant, so a tab that could
    // not be created leaves no hole in the strip.
    const int n = static_cast<int>(_tabs.size());
    std::shared_ptr<FactoryTabButton> tab = FactoryTabButton::create(factory);
    if (!tab) return;
    tab->setPosition(gx::Vec2(_tabGap + _tabWidth / 2 + (_tabWidth + _tabGap) * n, -_stripHeight / 2));
    _tabStrip->addChild(tab.get());
    _tabs.push_back(tab);
    if (_tabScroller) {
        // The width covers the tabs plus a gap before each and one after the last: for the fifth
        // tab n is 4, which gives 5 tab widths and 6 gaps.
        _tabScroller->setContentSize(gx::Size(_tabWidth + (_tabWidth + _tabGap) * n + 2 * _tabGap, 0));
        _tabScroller->enableScrolling();
    }
}

std::shared_ptr<FactoryTabButton> PopupHomeLvUp::getTabForFactory(int factory) const {
    // Searched by type because the index in _tabs differs from the plant number once a tab has
    // failed to be made.
    for (const auto& tab : _tabs)
        if (tab->getFactoryType() == factory) return tab;
    return nullptr;
}

std::shared_ptr<FactoryTabButton> PopupHomeLvUp::getTabAtPosition(const gx::Vec2& position) const {
    if (!_tabStrip) return nullptr;
    // Converting into the strip's own space takes the current scroll offset into account, so the
    // tabs' stored positions can be compared directly.
    const gx::Vec2 local = _tabStrip->convertToNodeSpace(position);
    for (const auto& tab : _tabs) {
        const gx::Vec2 p = tab->getPosition();
        if (gx::Rect(p.x - 77, p.y - 70, 154, 140).containsPoint(local)) return tab;
    }
    return nullptr;
}

std::shared_ptr<TextContainer> PopupHomeLvUp::addText(gx::Node* parent, const std::string& text, int fontKind,
                                                      bool upperCase, int hAlign, float scale, float maxWidth,
                                                      const gx::Vec2& position, int z) {
    std::shared_ptr<TextContainer> label = TextContainer::create(text, fontKind, upperCase, hAlign, 1, scale, maxWidth);
    // The result may be null, and without a parent the label comes back neither placed nor
    // attached. Callers that change the text later test it first.
    if (!label || !parent) return label;
    label->setPosition(position);
    parent->addChild(label.get(), z);
    return label;
}

void PopupHomeLvUp::selectFactory(int factory) {
    factory = std::clamp(factory, 0, 4);
    _details->removeAllChildren();
    _page->removeAllChildren();
    // The old bars were children of _details and have just been removed. Dropping the pointers
    // also matters to buttonClicked, which charges a resource only if its bar exists.
    _resourceBarA.reset();
    _resourceBarB.reset();
    const auto texts = TextManager::getInstance();
    const auto data = GameData::getInstance();

    const float maskY = _tabMask->getPositionY();
    for (int kind : {4, 5}) {
        if (auto box = createBoxLayer(kind, gx::Vec2(0, maskY - _stripHeight / 2), _stripWidth, _stripHeight, 1)) {
            // The box is moved from the parent it was given to _details, so that the next page
            // change clears it. The local pointer keeps it alive between the two calls.
            box->removeFromParent();
            _details->addChild(box.get());
        }
    }

    // Choosing the plant that is already selected flips the same tab twice, which leaves its shine
    // as it was.
    if (_selectedFactory >= 0)
        if (auto previous = getTabForFactory(_selectedFactory)) previous->toggleShine();
    if (auto tab = getTabForFactory(factory)) tab->toggleShine();
    _selectedFactory = factory;

    const int level = plantLevel(factory);
    const int next = std::min(level + 1, kTopLevel);
    // Rows count from 0 while levels count from 1: a plant at level 3 has its present values in
    // row 2, and row 3 holds the price and values of level 4.
    const GameData::PlantLevelRow& current = GameData::plantLevelRow(level - 1);
    const GameData::PlantLevelRow& upgrade = GameData::plantLevelRow(level);

    if (auto box = createBox(gx::Vec2(219, -6), 384, 200, 1)) {
        box->removeFromParent();
        _details->addChild(box.get());
    }
    const gx::Vec2 headerPosition(219, 184);
    std::shared_ptr<TextContainer> header =
        addText(_page.get(), texts->getText("TEXT_PLANT_UPGRADE_LEVEL"), 3, true, 1, 0.5f, 384, headerPosition);

    // Costs.
    _resourceKindA = PlantUpgradeResources[factory][0];
    _resourceKindB = PlantUpgradeResources[factory][1];
    _resourceNeedA = upgrade.resourceA;
    // With no second resource the need is forced to 0, so the test below makes no bar for it.
    _resourceNeedB = _resourceKindB >= 0 ? upgrade.resourceB : 0;
    const int haveA = homeResource(_resourceKindA);
    const int haveB = homeResource(_resourceKindB);
    bool enough = haveA >= _resourceNeedA;
    if (_resourceKindB >= 0) enough = enough && haveB >= _resourceNeedB;
    // At level 1 no first bar is made, and buttonClicked therefore takes none of that resource for
    // the step to level 2.
    if (level >= 2) {
        _resourceBarA = MachinePartsProgress::create(_resourceKindA);
        if (_resourceBarA) {
            // What is owned is held between 0 and the need: 12 owned with 8 needed shows as 8 of
            // 8, and a negative stock shows as 0.
            _resourceBarA->setProgress(std::max(0, std::min(haveA, _resourceNeedA)), _resourceNeedA);
            _details->addChild(_resourceBarA.get());
        }
    }
    if (_resourceNeedB > 0) {
        _resourceBarB = MachinePartsProgress::create(_resourceKindB);
        if (_resourceBarB) {
            _resourceBarB->setProgress(std::max(0, std::min(haveB, _resourceNeedB)), _resourceNeedB);
            _details->addChild(_resourceBarB.get());
        }
    }
    if (_resourceBarA && _resourceBarB) {
        _resourceBarA->setPosition(gx::Vec2(125, 17));
        _resourceBarB->setPosition(gx::Vec2(125, -33));
    } else if (_resourceBarA) {
        _resourceBarA->setPosition(gx::Vec2(125, -6));
    } else if (_resourceBarB) {
        _resourceBarB->setPosition(gx::Vec2(125, -6));
    }

    // The upgrade button, made once and kept across pages.
    _buttonPosition = gx::Vec2(299, -6);
    if (!_upgradeButton) _upgradeButton = addBuyButton(155, kUpgradeButtonId, upgrade.cash);
    float buttonHeight = 0;
    if (_upgradeButton) {
        // The button still carries the state of the previous page, which may have hidden, moved,
        // locked or pulsed it, so position, visibility, price and pulse are set anew each time.
        _upgradeButton->setPosition(_buttonPosition);
        _upgradeButton->setVisible(true);
        _upgradeButton->setPrice(upgrade.cash);
        buttonHeight = _upgradeButton->touchRect.size.height;
        stopPulsingButton(_upgradeButton);
    }
    // Caption and level bar are placed from the button's height: at a height of 60 they sit at y
    // 40 and -56. Without a button the height is 0 and they close up to 10 and -26.
    std::shared_ptr<TextContainer> caption = addText(_details.get(), texts->getText("TEXT_BUTTON_PLANT_UPGRADE"), 3,
                                                     true, 1, 0.4f, 344, gx::Vec2(299, -6 + buttonHeight / 2 + 16));
    std::shared_ptr<UpgradeProgressBar> levelBar = UpgradeProgressBar::create(level, kTopLevel);
    if (levelBar) {
        levelBar->setPosition(gx::Vec2(299, -6 - buttonHeight / 2 - 20));
        _details->addChild(levelBar.get());
    }
    auto moveToX = [](gx::Node* node, float x) {
        if (node) node->setPositionX(x);
    };
    std::shared_ptr<ButtonData> buttonData = getButtonDataWithId(kUpgradeButtonId);
    // The top level is tested first, so a finished plant never shows a player level lock. In this
    // case and the locked one the bars are hidden but still exist, and refreshResourceBars goes on
    // updating them.
    if (level >= kTopLevel) {
        if (_upgradeButton) _upgradeButton->setVisible(false);
        if (_resourceBarA) _resourceBarA->setVisible(false);
        if (_resourceBarB) _resourceBarB->setVisible(false);
        if (caption) {
            caption->setText(texts->getText("TEXT_PLANT_UPGRADE_MAX"));
            caption->setPosition(gx::Vec2(219, -6));
        }
        moveToX(levelBar.get(), 219);
        if (header) header->setText(texts->getText("TEXT_PLANT_UPGRADE_LEVEL_MAX"));
    } else if (data->getPlayerLevel() < upgrade.playerLevel) {
        if (_resourceBarA) _resourceBarA->setVisible(false);
        if (_resourceBarB) _resourceBarB->setVisible(false);
        if (_upgradeButton) _upgradeButton->setLockedUntilLevel(upgrade.playerLevel);
        moveToX(_upgradeButton.get(), 219);
        moveToX(levelBar.get(), 219);
        moveToX(caption.get(), 219);
        if (caption) caption->setText(texts->getText("TEXT_PLANT_UPGRADE_LEVELDEF"));
    } else {
        // The button is enabled even when cash or resources are short; a press then brings up the
        // notice in buttonClicked. Only the pulse depends on having enough.
        if (buttonData) buttonData->enable();
        if (_upgradeButton) {
            _upgradeButton->setEnabledLook();
            if (enough && data->getCash() >= upgrade.cash) startPulsingButton(_upgradeButton);
        }
    }

    // The level badge.
    const gx::Vec2 badgePosition(219, headerPosition.y - 50);
    if (auto badge = ScalableBgSprite::create("shop_number_bg", 180, 34, 10, 0)) {
        badge->setPosition(badgePosition);
        badge->setColor(gx::Color3B(0, 0, 0));
        badge->setOpacityRatio(0.4f);
        _details->addChild(badge.get());
    }
    auto badgeLabel = [this](const std::string& text, const gx::Vec2& anchor, const gx::Vec2& position, bool green) {
        gx::Label* label = gx::Label::createWithBMFont("double_font.fnt", text);
        if (!label) return;
        label->setScale(0.4f);
        label->setAnchorPoint(anchor);
        label->setPosition(position);
        if (green) label->setColor(gx::Color3B(90, 235, 90));
        _details->addChild(label, 1);
    };
    if (level > 8) {
        badgeLabel(formatString("Lv.%d ", kTopLevel), gx::Vec2(0.5f, 0.4f), badgePosition, true);
    } else {
        // Both texts meet at this point: the first is anchored at its right edge, the second at
        // its left. At level 3 they read as Lv.3 -> Lv.4, with only the second part in green.
        const gx::Vec2 arrow(badgePosition.x - 10, badgePosition.y);
        badgeLabel(formatString("Lv.%d  ", level), gx::Vec2(1, 0.4f), arrow, false);
        badgeLabel(formatString("-> Lv.%d ", next), gx::Vec2(0, 0.4f), arrow, true);
    }

    if (auto title = QMUtils::createSpriteWithAnchor(kTitles[factory], gx::Vec2(-220, kPopupHeight / 2 - 85),
                                                     gx::Vec2(0.5f, 1), 0.7f))
        _details->addChild(title.get());

    if (factory < 4) {
        if (auto bar = StatsProgressBar::create(current.productionBase / 90.0f, upgrade.productionBase / 90.0f,
                                                current.productionBase / 90.0f, upgrade.productionBase / 90.0f)) {
            // Half the bar's width is added so that its left end stays at x -190, in line with the
            // number, however wide the bar is.
            bar->setPosition(gx::Vec2(bar->barWidth / 2 - 190, 30));
            _page->addChild(bar.get());
        }
        if (auto number = addText(_page.get(), "0", 0, false, 0, 0.3f, 164, gx::Vec2(-190, 30), 1))
            number->setText(formatString("%d", current.productionBase));
        addText(_page.get(), texts->getText("TEXT_PLANT_PRODUCTION_BASE"), 3, true, 0, 0.3f, 210, gx::Vec2(-190, 58),
                1);
        if (auto icon = QMUtils::createSpriteWithScale(kResourceIcons[factory], gx::Vec2(-222, 30), 0.4f))
            _details->addChild(icon.get(), 1);
    } else {
        std::string text;
        if (level >= kTopLevel) {
            // For the arsenal, a text takes the place of the production bar. At level 3 next is 4,
            // and 700 & 16 is not 0, so item 18 is announced; at level 5 next is 6, and 700 & 64
            // is 0, so the general text is used. An item without info still gets its text, but no
            // icon.
            text = "道具生产全部解锁";
        } else if (kArsenalUnlockMask & (1 << next)) {
            text = formatString("Lv.%d 解锁", next);
            const int item = ArsenalUnlockItems[next];
            if (auto info = ItemsInfo::itemsInfoWithId(item))
                if (auto icon = QMUtils::createSpriteWithScale(info->equipmentIcon, gx::Vec2(-92, 30), 0.35f))
                    _details->addChild(icon.get(), 1);
        } else {
            text = "道具产量提升";
        }
        addText(_page.get(), text, 3, true, 0, 0.3f, 210, gx::Vec2(-190, 30), 1);
    }

    // Workers are drawn as a share of 10, so 7 workers fill 0.7 of the bar.
    if (auto bar = StatsProgressBar::create(current.maxWorkers / 10.0f, upgrade.maxWorkers / 10.0f,
                                            current.maxWorkers / 10.0f, upgrade.maxWorkers / 10.0f)) {
        bar->setPosition(gx::Vec2(bar->barWidth / 2 - 190, -50));
        _page->addChild(bar.get());
    }
    if (auto number = addText(_page.get(), "0", 0, false, 0, 0.3f, 164, gx::Vec2(-190, -50), 1))
        number->setText(formatString("%d", current.maxWorkers));
    addText(_page.get(), texts->getText("TEXT_PLANT_MAX_ZOMBIE_NUMBER"), 3, true, 0, 0.3f, 210, gx::Vec2(-190, -22), 1);
    // Over the plant's miniature (z 20), whose right edge reaches this row:
    // beneath it the icon showed only half.
    if (auto icon = QMUtils::createSpriteWithScale("zombie_list_icon.png", gx::Vec2(-222, -50), 0.5f))
        _page->addChild(icon.get(), kMiniatureZ + 1);

    _glow = QMUtils::createSpriteAtPosition("big_icon_glow.png", gx::Vec2(-335, -30));
    if (_glow) {
        _glow->setOpacity(89);
        _page->addChild(_glow.get());
        // A quarter turn every 3 seconds, so the glow goes round once in 12. It lies at the
        // default z, beneath the miniature.
        _glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(3, 90)));
    }
    if (auto preview = createFactoryPreview(factory)) _page->addChild(preview.get(), kMiniatureZ);
}

void PopupHomeLvUp::refreshResourceBars() {
    if (_selectedFactory < 0) return;
    // The level is read again here, so the needs follow the record and not the moment the page was
    // built. Price and pulse are left as selectFactory set them.
    const GameData::PlantLevelRow& row = GameData::plantLevelRow(plantLevel(_selectedFactory));
    if (_resourceBarA && _resourceKindA >= 0) {
        _resourceNeedA = row.resourceA;
        _resourceBarA->setProgress(std::max(0, std::min(homeResource(_resourceKindA), _resourceNeedA)), _resourceNeedA);
    }
    if (_resourceBarB && _resourceKindB >= 0) {
        _resourceNeedB = row.resourceB;
        _resourceBarB->setProgress(std::max(0, std::min(homeResource(_resourceKindB), _resourceNeedB)), _resourceNeedB);
    }
}

void PopupHomeLvUp::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>&,
                                  const std::shared_ptr<ButtonData>&) {
    // _upgraded allows one purchase per popup, so further presses while it is closing do nothing.
    if (buttonId != kUpgradeButtonId || _upgraded || _selectedFactory < 0) return;
    const int factory = _selectedFactory;
    auto data = GameData::getInstance();
    auto home = data->getHomeData();
    if (!home || factory >= static_cast<int>(home->factories.size()) || !home->factories[factory]) return;
    FactoryDataObject& plant = *home->factories[factory];
    const int level = plantLevel(factory);
    // The button is hidden at the top and locked below the player level; a
    // press that still arrives changes nothing.
    if (level >= kTopLevel) return;
    const GameData::PlantLevelRow& row = GameData::plantLevelRow(level);
    if (data->getPlayerLevel() < row.playerLevel) return;
    const int cost = row.cash;
    bool enough = true;
    int needA = 0, needB = 0;
    // The bar's presence decides whether the resource is charged. Without one the need stays 0,
    // and the subtraction below changes nothing.
    if (_resourceBarA && _resourceKindA >= 0) {
        needA = row.resourceA;
        enough = homeResource(_resourceKindA) >= needA;
    }
    if (_resourceBarB && _resourceKindB >= 0) {
        needB = row.resourceB;
        enough = enough && homeResource(_resourceKindB) >= needB;
    }
    // Cash is checked before the resources, so a player short of both sees only the cash notice.
    if (data->getCash() < cost) {
        showNotEnoughResources(0, cost);
        return;
    }
    if (!enough) {
        showNotEnoughResources(4, 0);
        return;
    }
    // From here on nothing returns early: all checks are done, so resources, level and cash change
    // together.
    _upgraded = true;
    if (_resourceKindA >= 0) home->homeres[_resourceKindA] -= needA;
    if (_resourceKindB >= 0) home->homeres[_resourceKindB] -= needB;
    // The new level has to be in the record before recomputeFactory, which is given only the
    // plant's index. level is the clamped value, so a damaged record of 0 counts as 1 and becomes
    // 2.
    plant.level = level + 1;
    data->recomputeFactory(factory, true);
    data->spendCash(cost, false);
    // A failed save is only logged. The upgrade stays in memory, the callback still runs and the
    // popup still closes.
    if (!data->saveHomeData()) gx::logAt(gx::LogLevel::Warning, "home: the plant upgrade could not be saved");
    if (upgradeCallback) upgradeCallback(factory);
    animateOut();
}

void PopupHomeLvUp::touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) {
    if (_inputLocked || !touch) return;
    // A finger that has moved 30 or more was scrolling the strip, not tapping a tab.
    if (touch->currentPosition.distance(touch->startPosition) >= 30) return;
    std::shared_ptr<FactoryTabButton> tab = getTabAtPosition(touch->currentPosition);
    // Tapping the open tab is ignored, which spares a rebuild of the page and keeps the sound for
    // real changes.
    if (!tab || tab->getFactoryType() == _selectedFactory) return;
    selectFactory(tab->getFactoryType());
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
}

void PopupHomeLvUp::animateOut() {
    PopupController::animateOut();
}
