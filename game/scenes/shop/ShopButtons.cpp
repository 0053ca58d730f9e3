/*
 * Builds the tabs of the shop's strip and the large tiles of its menu as sprites put together from
 * stretchable boxes, icons and labels. A tab turns its id into item ids and a sub view, creates
 * the widgets that sub view needs, and then relies on setCurrentTab to choose which of them are
 * visible. That call reads the saved data again each time, so it has to follow creation and be
 * repeated whenever the selection, the player level or a purchase changes. A menu tile takes its
 * whole look from its kind at creation and afterwards can only be dimmed.
 */
#include "game/scenes/shop/ShopButtons.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/text/Label.h"
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/services/store/IAPInfo.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/ui/widgets/CurrencyPictures.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/UpgradeRows.h"

namespace {

// Serves as the root picture of both widgets, as a holder node for the icon and the timer, and as
// a placeholder until a machine's product picture is known.
const char* const kShopButtonsEmptyFrame = "empty_popup.png";

// Returns null when the label cannot be made, so callers test the result before placing it. The
// anchor decides which way a number grows as it gets longer: x 1 pins its right edge, x 0.5 keeps
// it centred.
std::shared_ptr<gx::Label> bitmapLabel(const std::string& text, float scale, const gx::Vec2& anchor) {
    auto label = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", text));
    if (!label) return nullptr;
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    return label;
}

std::shared_ptr<ScalableBgSprite> shopButtonBox(const char* name, float w, float h, float inset) {
    return ScalableBgSprite::create(name, w, h, inset, 0);
}

// The translated text is itself the format string, so each translation has to keep one integer
// placeholder for the level.
std::string unlockText(int level) {
    return formatString(TextManager::getInstance()->getText("TEXT_SHOP_UNLOCKS_AT_LEVEL").c_str(), level);
}

// Accepts null because each sub view builds only some of the widgets. The status methods can
// therefore name all of them without asking which kind of tab this is.
void show(const std::shared_ptr<gx::Node>& node, bool visible) {
    if (node) node->setVisible(visible);
}

} // namespace

// ---- tab ---------------------------------------------------------------------------

std::shared_ptr<ShopTabButton> ShopTabButton::create(int tabId) {
    // Allocation and initialisation are separate steps: a failed allocation or a failed init both
    // give null, and the shared pointer in held releases its share of a half-built tab on the way
    // out.
    auto* object = new (std::nothrow) qm_node_allocator<ShopTabButton>();
    if (!object) return nullptr;
    std::shared_ptr<ShopTabButton> held = qm_node_allocator<ShopTabButton>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithTabId(tabId)) return nullptr;
    return held;
}

// The ids must be stored before init() runs, since init() picks the widgets, prices and upgrade
// limits from them.
bool ShopTabButton::initWithTabId(int tabId) {
    _tabId = tabId;
    const ShopTabInfo info = shopTabInfo(tabId);
    _subView = info.subView;
    _equipmentId = info.equipmentId;
    _accessoryId = info.accessoryId;
    _machineId = info.machineId;
    _packItemId = info.packItemId;
    return init();
}

// Fails only when the root frame, the container or the icon holder is missing; other widgets may
// be null and are checked where they are used. On success the price, lock and check mark that were
// built are all still visible together, until setCurrentTab sorts them out.
bool ShopTabButton::init() {
    if (!initWithSpriteFrameName(kShopButtonsEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    auto data = GameData::getInstance();
    const int playerLevel = data->getPlayerLevel();

    // Holds the boxes and the status widgets. The icon holder and the shine are added to the tab
    // after it, so they are drawn above the boxes.
    _container = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_container) return false;
    addChild(_container);

    _colorBox = shopButtonBox("tab_button_color", 178, 164, 50);
    _borderBox = shopButtonBox("tab_button_border", 178, 164, 50);
    _pressedBorderBox = shopButtonBox("tab_button_pressed_border", 178, 164, 50);
    if (_colorBox) {
        _colorBox->setColor(gx::Color3B(65, 65, 63));
        _container->addChild(_colorBox.get());
    }
    if (_borderBox) _container->addChild(_borderBox.get());
    // Both borders exist from the start and swap visibility on selection, so nothing has to be
    // rebuilt when the current tab changes.
    if (_pressedBorderBox) {
        _pressedBorderBox->setVisible(false);
        _container->addChild(_pressedBorderBox.get());
    }

    _iconHolder = QMUtils::createSpriteWithAnchor(kShopButtonsEmptyFrame, gx::Vec2(0, 20), gx::Vec2(0, 0), 1.0f);
    if (!_iconHolder) return false;
    addChild(_iconHolder);
    // The resting place is remembered because setCurrentTab computes the pressed position from it.
    // Shifting the current position instead would let the icon sink further with every call.
    _iconBasePosition = _iconHolder->getPosition();

    _shineBox = shopButtonBox("tab_button_shine", 142, 128, 24);
    if (_shineBox) {
        auto shineHolder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
        addChild(shineHolder);
        shineHolder->addChild(_shineBox.get());
        _shineBox->setSize(154, 74);
        _shineBox->setPosition(gx::Vec2(0, 33));
        // Kept for the same reason as the icon's base position, and read only after the final
        // placement at y 33. The opacity set below lasts until the first setCurrentTab, which
        // replaces it with 0.15 or 0.
        _shineBasePosition = _shineBox->getPosition();
        _shineBox->setOpacityRatio(0.25f);
    }

    _numberBackground = shopButtonBox("shop_number_bg", 122, 28, 10);
    if (_numberBackground) {
        _numberBackground->setPosition(gx::Vec2(0, -38));
        _container->addChild(_numberBackground.get());
    }
    // Centre line of the status strip, matching the number background. The helpers below place the
    // lock, check mark, price and unlock text relative to it.
    float y = -38;

    int upgradeLevel = 0;
    int upgradeMax = 1;
    // An equipment id of -3 means the tab has no equipment. For equipment, both upgrade tracks are
    // added into one bar: levels 2 and 3 with limits 5 and 5 show as 5 of 10. A missing record
    // counts as level 0.
    if (_equipmentId != -3) {
        auto item = ItemsInfo::itemsInfoWithId(_equipmentId);
        auto record = data->getEquipmentData(_equipmentId);
        upgradeLevel = record ? record->upgradeLevel1 + record->upgradeLevel2 : 0;
        upgradeMax = item->maxUpgradeLevel1 + item->maxUpgradeLevel2;
    } else if (_machineId != 0) {
        upgradeMax = MachineInfo::infoForMachine(_machineId)->maxLevel;
    }
    // The limit is fixed here and only the level is updated later. Tabs with neither equipment nor
    // a machine get a bar with limit 1 that stays hidden.
    _upgradeBar = UpgradeProgressBar::create(upgradeLevel, upgradeMax);
    if (_upgradeBar) {
        _upgradeBar->setPosition(gx::Vec2(0, y));
        _upgradeBar->setScale(0.8f);
        _upgradeBar->setVisible(false);
        _container->addChild(_upgradeBar.get());
    }

    // The shadow is the same picture in black at opacity 51 of 255, a fifth, moved 3 right and 4
    // down. It is added before the icon so that it lies behind it.
    auto addShadowedIcon = [this](const std::string& frame, float scale) {
        _iconShadow = QMUtils::createSpriteWithScale(frame, gx::Vec2(3, -4), scale);
        if (_iconShadow) {
            _iconShadow->setColor(gx::Color3B(0, 0, 0));
            _iconShadow->setOpacity(51);
            _iconHolder->addChild(_iconShadow.get());
        }
        _icon = QMUtils::createSpriteWithScale(frame, gx::Vec2(0, 0), scale);
        if (_icon) _iconHolder->addChild(_icon.get());
    };
    // Shares x 51 with the currency icon made by addPrice, so only one of the two may be visible
    // at a time; showItemStatus takes care of that.
    auto addLock = [this, y] {
        _lockIcon = QMUtils::createSpriteWithScale("popup_lock_icon.png", gx::Vec2(51, y + 4), 0.5f);
        if (_lockIcon) _container->addChild(_lockIcon.get());
    };
    auto addCheck = [this, y] {
        _checkIcon = QMUtils::createSpriteWithScale("popup_check_icon.png", gx::Vec2(0, y - 2), 0.8f);
        if (_checkIcon) _container->addChild(_checkIcon.get());
    };
    // The number is anchored at its right edge at x 29, so longer prices grow to the left and keep
    // clear of the currency icon at x 51.
    auto addPrice = [this, y](const std::string& currencyFrame, int price) {
        _currencyIcon = QMUtils::createSpriteWithScale(currencyFrame, gx::Vec2(51, y + 1), 0.6f);
        if (_currencyIcon) _container->addChild(_currencyIcon.get());
        _priceLabel = bitmapLabel(formatString("%d", price), 0.3f, gx::Vec2(1, 0.4f));
        if (_priceLabel) {
            _priceLabel->setPosition(gx::Vec2(29, y));
            _container->addChild(_priceLabel.get());
        }
    };
    auto addUnlock = [this](const std::string& text, float x, float y) {
        _unlockLabel = TextContainer::create(text, 3, true, 2, 1, 0.3f, 82);
        if (_unlockLabel) {
            _unlockLabel->setPosition(gx::Vec2(x, y));
            _container->addChild(_unlockLabel.get());
        }
    };

    // Creates the widgets of one sub view. A widget not created here stays null, which show() and
    // the checks in setCurrentTab tolerate.
    switch (_subView) {
    case ShopSubViews::Traps:
    case ShopSubViews::Ammunition: {
        auto item = ItemsInfo::itemsInfoWithId(_equipmentId);
        addShadowedIcon(item->equipmentIcon, 0.5f);
        addCheck();
        addLock();
        // The timer pictures and the stock number hang on one node, so hiding that node hides the
        // whole counter. Its z order of 1000 ranks it only among the container's own children.
        _timerNode = QMUtils::createSpriteAtPosition(kShopButtonsEmptyFrame, gx::Vec2(74, 67));
        if (_timerNode) {
            _container->addChild(_timerNode.get(), 1000);
            _timerBackground = QMUtils::createSpriteWithScale("equipment_timer_bg.png", gx::Vec2(0, 0), 0.6f);
            _timerBar = QMUtils::createSpriteWithScale("equipment_timer_progress_bar.png", gx::Vec2(0, 0), 0.6f);
            if (_timerBackground) _timerNode->addChild(_timerBackground.get());
            if (_timerBar) _timerNode->addChild(_timerBar.get());
            auto record = data->getEquipmentData(_equipmentId);
            _stockLabel = bitmapLabel(formatString("%d", record ? record->stock : 0), 0.5f, gx::Vec2(0.5f, 0.4f));
            if (_stockLabel) _timerNode->addChild(_stockLabel.get());
        }
        // One flag selects both the currency picture and the amount, so the two cannot disagree.
        addPrice(item->premiumPriced ? "premium_amount_icon_currency.png" : "cash_amount_icon_currency.png",
                 item->premiumPriced ? item->premiumPrice : item->coinPrice);
        addUnlock(unlockText(item->unlockLevel), 29, y);
        break;
    }
    case ShopSubViews::Accessories: {
        auto info = ItemsInfo::accessoryInfoWithId(_accessoryId);
        addShadowedIcon(info->tabIcon, 1.0f);
        addCheck();
        addLock();
        // A social reward is not sold, so it gets a text and an icon instead of a price. Its price
        // label and currency icon stay null, and later attempts to show them do nothing.
        if (info->socialReward) {
            addUnlock(TextManager::getInstance()->getText("TEXT_UI_LIKE_US_ON_FACEBOOK"), 22, y);
            _facebookIcon = QMUtils::createSpriteWithScale("popup_facebook_icon.png", gx::Vec2(45, y + 1), 0.7f);
            if (_facebookIcon) _container->addChild(_facebookIcon.get());
        } else {
            addPrice(info->premium ? "premium_amount_icon_currency.png" : "cash_amount_icon_currency.png", info->price);
            addUnlock("", 29, y);
        }
        break;
    }
    case ShopSubViews::Machines: {
        auto machine = MachineInfo::infoForMachine(_machineId);
        // The picture depends on the machine's level, which can change while the tab exists. Only
        // empty sprites are made here, and setCurrentTab gives them the product's frame, anchor
        // and position.
        _iconShadow = QMUtils::createSpriteWithScale(kShopButtonsEmptyFrame, gx::Vec2(0, 0), 0.6f);
        _icon = QMUtils::createSpriteWithScale(kShopButtonsEmptyFrame, gx::Vec2(0, 0), 0.6f);
        // Stored because setCurrentTab places the shadow anew from the product's offset each time
        // and adds this to it.
        _iconShadowOffset = gx::Vec2(3, -4);
        if (_iconShadow) _iconHolder->addChild(_iconShadow.get());
        if (_icon) _iconHolder->addChild(_icon.get());
        _iconHolder->setPosition(gx::Vec2(0, -10));
        // The holder has just moved to y -10, so the base has to be read again; otherwise the
        // first setCurrentTab would put the icon back at the earlier height.
        _iconBasePosition = _iconHolder->getPosition();
        addLock();
        addPrice("cash_amount_icon_currency.png", MachineInfo::buyPriceForMachine(_machineId));
        addUnlock(unlockText(machine->buildPlayerLevel), 29, y);
        break;
    }
    case ShopSubViews::StorePack: {
        auto pack = IAPInfo::getInstance()->packForItemId(_packItemId);
        // A pack that is not found leaves a tab with boxes but no picture or price; creation still
        // succeeds.
        if (!pack) break;
        _icon = QMUtils::createSpriteWithScale(pack->icon, gx::Vec2(0, -16), 0.25f);
        if (_icon) _iconHolder->addChild(_icon.get());
        if (_numberBackground) _numberBackground->setPosition(gx::Vec2(0, -46));
        // The price is drawn twice: a black copy at opacity 178, placed 1 right and 1 down, is
        // added first and forms the shadow of the label that follows. Both need the same text and
        // size.
        _packPriceShadowLabel = qm_node_allocator<gx::Label>::hold(
            gx::Label::createWithSystemFont(pack->displayPrice, "Helvetica-Bold", 18));
        if (_packPriceShadowLabel) {
            _packPriceShadowLabel->setPosition(gx::Vec2(1, 51));
            _packPriceShadowLabel->setColor(gx::Color3B(0, 0, 0));
            _packPriceShadowLabel->setOpacity(178);
            _container->addChild(_packPriceShadowLabel.get());
        }
        _priceLabel = qm_node_allocator<gx::Label>::hold(
            gx::Label::createWithSystemFont(pack->displayPrice, "Helvetica-Bold", 18));
        if (_priceLabel) {
            _priceLabel->setPosition(gx::Vec2(0, 52));
            _container->addChild(_priceLabel.get());
        }
        _packAmountLabel = bitmapLabel(formatString("%d", pack->amount), 0.35f, gx::Vec2(0.5f, 0.4f));
        float amountWidth = 0;
        if (_packAmountLabel) {
            _packAmountLabel->setPosition(gx::Vec2(-10, -46));
            _container->addChild(_packAmountLabel.get());
            // The content size does not include the label's scale, so it is multiplied in to get
            // the width on screen.
            amountWidth = _packAmountLabel->getContentSize().width * _packAmountLabel->getScale();
        }
        // The amount is centred at x -10, so its right edge lies at half its width minus 10, and
        // the icon's centre always falls 14 points beyond that. With a width of 60 the number
        // spans -40 to 20 and the icon sits at 34.
        _packCurrencyIcon = QMUtils::createSpriteWithScale(pack->kind != 0 ? "premium_amount_icon_currency.png"
                                                                           : "cash_amount_icon_currency.png",
                                                           gx::Vec2(amountWidth * 0.5f + 4, -46), 0.4f);
        if (_packCurrencyIcon) _container->addChild(_packCurrencyIcon.get());
        // A pack marked as both best value and most popular shows only the best value sticker.
        const char* sticker = pack->bestValue     ? "best_value_sticker.png"
                              : pack->mostPopular ? "most_popular_sticker.png"
                                                  : nullptr;
        if (sticker) {
            _sticker = QMUtils::createSpriteWithScale(sticker, gx::Vec2(52, 6), 0.5f);
            if (_sticker) _container->addChild(_sticker.get());
        }
        break;
    }
    default: {
        // Covers the remaining sub views, which hold upgradable equipment; a tab without an
        // equipment id keeps just its boxes.
        if (_equipmentId == -3) break;
        auto item = ItemsInfo::itemsInfoWithId(_equipmentId);
        addShadowedIcon(item->equipmentIcon, 0.5f);
        addLock();
        addPrice("popup_coin_icon.png", item->coinPrice);
        addUnlock(unlockText(item->unlockLevel), 29, y);
        break;
    }
    }
    (void)playerLevel;
    return true;
}

// Clears the status strip so that each branch of setCurrentTab only has to show what applies now.
// Without it, the price would remain beside the upgrade bar after a purchase. The Facebook icon is
// not included and is handled by the accessory branch.
void ShopTabButton::hideStatus() {
    show(_upgradeBar, false);
    show(_priceLabel, false);
    show(_numberBackground, false);
    show(_unlockLabel, false);
    show(_lockIcon, false);
    show(_currencyIcon, false);
    show(_checkIcon, false);
    show(_timerNode, false);
}

// Switches between two exclusive looks: lock with unlock text, or currency icon with price. It
// leaves the upgrade bar, check mark and timer alone, so hideStatus has to run first.
void ShopTabButton::showItemStatus(bool locked) {
    show(_numberBackground, true);
    show(_unlockLabel, locked);
    show(_lockIcon, locked);
    show(_priceLabel, !locked);
    show(_currencyIcon, !locked);
}

// Can be called any number of times, as everything is set from stored base positions and fresh
// saved data rather than from the previous look. Pass the id of the selected tab to every tab,
// including the one losing the selection, or two tabs will look pressed.
void ShopTabButton::setCurrentTab(int currentTab) {
    _currentTab = currentTab;
    const bool selected = currentTab == _tabId;
    // A selected tab looks pushed in: icon and shine drop 3 points, the shine fades out entirely
    // and the border changes to its pressed form.
    const gx::Vec2 down(0, selected ? -3.0f : 0.0f);
    if (_shineBox) {
        _shineBox->setPosition(_shineBasePosition + down);
        _shineBox->setOpacityRatio(selected ? 0.0f : 0.15f);
    }
    if (_iconHolder) _iconHolder->setPosition(_iconBasePosition + down);
    show(_borderBox, !selected);
    show(_pressedBorderBox, selected);
    if (_colorBox) _colorBox->setColor(selected ? gx::Color3B(70, 70, 66) : gx::Color3B(76, 76, 71));
    if (_numberBackground) _numberBackground->setColor(gx::Color3B(46, 46, 43));

    auto data = GameData::getInstance();
    const int playerLevel = data->getPlayerLevel();
    // The count is read again on each call so that bought or used stock shows up; an item without
    // a record shows 0.
    auto setStock = [this, &data] {
        auto record = data->getEquipmentData(_equipmentId);
        if (_stockLabel) _stockLabel->setString(formatString("%d", record ? record->stock : 0));
    };
    switch (_subView) {
    case ShopSubViews::Traps: {
        hideStatus();
        // Traps unlock by player level alone: with an unlock level of 5, a player at 4 sees the
        // lock and a player at 5 sees the price and the stock.
        const bool locked = playerLevel < ItemsInfo::itemsInfoWithId(_equipmentId)->unlockLevel;
        showItemStatus(locked);
        if (!locked) {
            show(_timerNode, true);
            setStock();
        }
        break;
    }
    case ShopSubViews::Ammunition: {
        hideStatus();
        auto record = data->getEquipmentData(_equipmentId);
        // Unlike traps, ammunition opens through its saved bought flag and the player level plays
        // no part here. A missing record counts as not bought.
        const bool available = record && record->bought;
        showItemStatus(!available);
        if (available) {
            show(_timerNode, true);
            setStock();
        }
        break;
    }
    case ShopSubViews::Accessories: {
        hideStatus();
        auto record = data->getAccessoryData(_accessoryId);
        // An owned accessory swaps its price for the check mark. The level is not consulted, and
        // the lock hidden by hideStatus stays hidden in both cases.
        if (record && record->owned) {
            show(_checkIcon, true);
            show(_facebookIcon, false);
        } else {
            show(_priceLabel, true);
            show(_numberBackground, true);
            show(_currencyIcon, true);
        }
        break;
    }
    case ShopSubViews::Machines: {
        auto machine = MachineInfo::infoForMachine(_machineId);
        auto record = data->getMachineData(_machineId);
        // A machine with no record is shown with the product of level 0.
        const int level = record ? record->level : 0;
        auto product = ProductsInfo::createWithProductId(MachineInfo::productIdForMachine(_machineId, level));
        const bool locked = playerLevel < machine->buildPlayerLevel;
        // When no product is found, the sprites keep the picture they had. The anchor has to
        // follow the frame, because each product brings its own anchor and offset.
        for (const auto& sprite : {_icon, _iconShadow}) {
            if (!sprite || !product) continue;
            setSpriteFrameByName(sprite, product->icon);
            sprite->setAnchorPoint(gx::Vec2(product->counterAnchorX, product->counterAnchorY));
        }
        if (_icon && product) {
            _icon->setPosition(gx::Vec2(product->standOffsetX, product->standOffsetY));
            // A locked machine appears as a black silhouette at opacity 178, with its shadow
            // halved from 51 to 25. The unlocked branch has to set white and 255 again, since the
            // same sprite is reused after the player levels up.
            _icon->setColor(locked ? gx::Color3B(0, 0, 0) : gx::Color3B(255, 255, 255));
            _icon->setOpacity(locked ? 178 : 255);
        }
        if (_iconShadow && product) {
            _iconShadow->setPosition(gx::Vec2(product->standOffsetX, product->standOffsetY) + _iconShadowOffset);
            _iconShadow->setColor(gx::Color3B(0, 0, 0));
            _iconShadow->setOpacity(locked ? 25 : 51);
        }
        hideStatus();
        // Owning the machine takes precedence over the level check, so a bought machine shows its
        // upgrade bar and neither price nor lock.
        if (record && record->bought) {
            show(_upgradeBar, true);
            if (_upgradeBar) _upgradeBar->setLevel(record->level);
        } else {
            showItemStatus(locked);
        }
        break;
    }
    // A pack has no saved state to reflect, so its price, amount and sticker stay as init() made
    // them; only the selection look above changes.
    case ShopSubViews::StorePack:
        break;
    default: {
        hideStatus();
        if (_equipmentId == -3) break;
        auto record = data->getEquipmentData(_equipmentId);
        if (record && record->bought) {
            show(_upgradeBar, true);
            // Adds the two tracks just as init() does for the limit, so level and limit stay on
            // the same scale.
            if (_upgradeBar) _upgradeBar->setLevel(record->upgradeLevel1 + record->upgradeLevel2);
        } else {
            showItemStatus(playerLevel < ItemsInfo::itemsInfoWithId(_equipmentId)->unlockLevel);
        }
        break;
    }
    }
}

// Does nothing for a null tab or one that already has a pointer, so repeated calls neither stack
// sprites nor restart the motion.
void ShopTabButton::showMissionPointer(const std::shared_ptr<ShopTabButton>& tab) {
    if (!tab || tab->_missionPointer) return;
    tab->_missionPointer = QMUtils::createSpriteAtPosition("mission_pointer_icon_popup.png", gx::Vec2(56, 48));
    if (!tab->_missionPointer) return;
    tab->addChild(tab->_missionPointer);
    // The angles are absolute, so the pointer swings between -6 and 6 degrees and one full cycle
    // takes 1.2 seconds. The closing nullptr ends the argument list of the sequence and must
    // remain last.
    tab->_missionPointer->runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -6)), gx::DelayTime::create(0),
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, 6)), gx::DelayTime::create(0), nullptr)));
    tab->_missionPointerShown = true;
}

// Harmless when no pointer exists. The endless action is stopped before the sprite leaves the tab,
// and clearing the member is what allows showMissionPointer to create a new one.
void ShopTabButton::hideMissionPointer() {
    if (_missionPointer) {
        _missionPointer->stopAllActions();
        _missionPointer->removeFromParent();
        _missionPointer.reset();
    }
    _missionPointerShown = false;
}

// ---- menu button --------------------------------------------------------------------

namespace {

// The hunter wearing the extras tile's hat: the depth of his soles under the
// middle of his 300-point figure (points), the tile's scale and the height of
// his middle over the tile's.
constexpr float kWornHunterFeet = 138;
constexpr float kWornHunterScale = 0.44f;
constexpr float kWornHunterY = 22;

// A menu tile's box, and how far inside it the tile's frame is drawn.
constexpr float kTileWidth = 276, kTileHeight = 244;
constexpr float kTileFrameInset = 8;

} // namespace

std::shared_ptr<ShopSelectButton> ShopSelectButton::create(int kind) {
    auto* object = new (std::nothrow) qm_node_allocator<ShopSelectButton>();
    if (!object) return nullptr;
    std::shared_ptr<ShopSelectButton> held = qm_node_allocator<ShopSelectButton>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithKind(kind)) return nullptr;
    return held;
}

// The kind has to be stored first, because init() chooses the tile's look by it.
bool ShopSelectButton::initWithKind(int kind) {
    _kind = kind;
    return init();
}

bool ShopSelectButton::init() {
    if (!initWithSpriteFrameName(kShopButtonsEmptyFrame)) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    struct Look {
        const char* icon;
        gx::Vec2 position;
        float scale;
        gx::Vec2 anchor;
        float rotation;
        const char* secondary;
        gx::Vec2 secondaryPosition;
        gx::Vec2 secondaryScale;
        const char* title;
    };
    const gx::Vec2 centre(0.5f, 0.5f);
    Look look;
    switch (_kind) {
    // The shadow's height follows from the figure: soles 138 points below the middle, scaled by
    // 0.44, are 60.72 points down, and 22 - 60.72 puts the shadow at y -38.72. Changing the scale
    // or the height moves the shadow along with the feet.
    case 1:
        // The hat's picture is the hunter from the chest up wearing it, made
        // to lie over his whole figure (as the accessory page shows him); on
        // its own it fades out at the chest. The tile stands him whole under
        // it, small enough to stand on his shadow above the caption.
        look = {"accessories_cowboyhat.png",
                {0, kWornHunterY},
                kWornHunterScale,
                centre,
                0,
                "shop_item_shadow.png",
                {0, kWornHunterY - kWornHunterFeet * kWornHunterScale},
                {0.5f, 0.3f},
                "TEXT_ACCESSORIES_CATEGORY_RENAMED_TO_EXTRAS"};
        break;
    case 2:
        look = {"equipment_icon_trap.png",          {0, 28}, 0.65f, centre, 0, nullptr, {}, {},
                "TEXT_SHOP_BUTTON_TITLE_CONSUMABLE"};
        break;
    // The second picture is used here as a partner instead of a shadow: plutonium 40 points to the
    // left and tilted, coins 40 points to the right.
    case 4:
        look = {"currency_shop_plutonium_1.png",
                {-40, 0},
                0.8f,
                centre,
                -10,
                "currency_shop_coins_1.png",
                {40, 0},
                {0.8f, 0.8f},
                "TEXT_SHOP_BUTTON_TITLE_CURRENCY"};
        break;
    case 6:
        // The jewels' diamond, as wide as the other tiles' 96-point icons.
        look = {CurrencyPictures::kPremiumBigIcon,
                {0, 14},
                96 / CurrencyPictures::kPremiumBigIconWidth,
                centre,
                0,
                nullptr,
                {},
                {},
                "TEXT_SHOP_BUTTON_TITLE_PLUTONIUM"};
        break;
    case 7:
        look = {"select_button_icon_squeezer.png", {0, 20}, 1, centre, 0, nullptr, {}, {},
                "TEXT_SHOP_BUTTON_TITLE_SQUEEZERS"};
        break;
    // The zombie pictures fill their frames to the bottom: lifted (the
    // summoned one, standing, also made smaller) so that they stand above the
    // caption instead of under it.
    case 10:
        look = {"select_button_icon_zombie_strength.png",  {0, 20}, 1, centre, 0, nullptr, {}, {},
                "TEXT_SHOP_BUTTON_TITLE_ZOMBIE_STRENGTHEN"};
        break;
    case 11:
        look = {"select_button_icon_zombie_conjure.png", {0, 24}, 0.8f, centre, 0, nullptr, {}, {},
                "TEXT_SHOP_BUTTON_TITLE_SUMMON_ZOMBIE"};
        break;
    // Any kind without a case of its own also ends up with the equipment look, so a new category
    // needs a case here or it will show the harpoon and its title.
    default:
        look = {
            "equipment_icon_harpoon2.png",     {0, 20}, 0.7f, centre, 0, "shop_item_shadow.png", {0, -36}, {0.6f, 0.3f},
            "TEXT_SHOP_BUTTON_TITLE_EQUIPMENT"};
        break;
    }

    // The menu sets its tiles 270 points apart across and 238 down, closer
    // than a tile's 276 x 244: the tile's frame is drawn inside that box by
    // kTileFrameInset on every side, so that neighbours stand an even 10
    // points apart instead of overlapping.
    const float frameWidth = kTileWidth - 2 * kTileFrameInset, frameHeight = kTileHeight - 2 * kTileFrameInset;
    // With 8 points taken off each side, the frame measures 260 x 228 inside the 276 x 244 box.
    _colorBox = shopButtonBox("tab_button_color", frameWidth, frameHeight, 50);
    if (_colorBox) {
        _colorBox->setColor(gx::Color3B(86, 86, 81));
        addChild(_colorBox);
    }
    _borderBox = shopButtonBox("tab_button_border", frameWidth, frameHeight, 50);
    if (_borderBox) addChild(_borderBox);
    if (auto glow = QMUtils::createSpriteAtPosition("big_icon_glow.png", gx::Vec2(0, 10))) {
        glow->setOpacity(76);
        addChild(glow);
    }
    _icon = QMUtils::createSpriteWithAnchor(look.icon, look.position, look.anchor, look.scale);
    if (_icon) {
        _icon->setRotation(look.rotation);
        // The icons stand above the tile's shine, which lies across the
        // tile's top: drawn over them it greyed out their upper half.
        addChild(_icon, 1);
        if (_kind == 1) {
            // the hunter's whole figure, centred on the same point as the
            // hat's picture, behind it
            if (auto hunter = QMUtils::createSpriteFromFrame("accessories_tam.png")) {
                // A child is placed in its parent's unscaled coordinates, so half the content size
                // is the middle of the hat picture. The figure inherits the icon's position and
                // scale, and z order -1 puts it behind the hat.
                const gx::Size size = _icon->getContentSize();
                hunter->setPosition(gx::Vec2(size.width / 2, size.height / 2));
                _icon->addChild(hunter.get(), -1);
            }
        }
    }
    // Width and height are scaled separately so that a shadow can be flattened, for example to 0.5
    // by 0.3. Looks without a second picture leave the member null.
    if (look.secondary) {
        _secondaryIcon = QMUtils::createSpriteAtPosition(look.secondary, look.secondaryPosition);
        if (_secondaryIcon) {
            _secondaryIcon->setScaleX(look.secondaryScale.x);
            _secondaryIcon->setScaleY(look.secondaryScale.y);
            addChild(_secondaryIcon, 1);
        }
    }
    _shineBox = shopButtonBox("tab_button_shine", 240, 208, 24);
    if (_shineBox) {
        // across the frame's top, 12 points inside its edges
        _shineBox->setSize(frameWidth - 24, 80);
        // The 40 is half the shine's height of 80: 114 - 12 - 40 gives y 62, so the shine reaches
        // from 22 to 102 and ends 12 points below the frame's top edge.
        _shineBox->setPosition(gx::Vec2(0, frameHeight / 2 - 12 - 40));
        _shineBox->setOpacityRatio(0.15f);
        addChild(_shineBox);
    }
    _titleLabel = TextContainer::create(TextManager::getInstance()->getText(look.title), 3, true, 1, 1, 0.45f, 200);
    if (_titleLabel) {
        _titleLabel->setPosition(gx::Vec2(0, -70));
        // Z order 2 keeps the caption above the icons, which are at 1, and above the shine at 0.
        addChild(_titleLabel, 2);
    }
    return true;
}

// Call it once per tile, as there is no way back and the icon opacities are multiplied, not set:
// 255 becomes 153, and a second call would make it 91. The title and the box get fixed values
// instead.
void ShopSelectButton::setDimmed() {
    _dimmed = true;
    if (_titleLabel) _titleLabel->setOpacityRatio(0.3f);
    if (_colorBox) _colorBox->setColor(gx::Color3B(40, 40, 40));
    if (_icon) _icon->setOpacity(static_cast<uint8_t>(_icon->getOpacity() * 0.6f));
    if (_secondaryIcon) _secondaryIcon->setOpacity(static_cast<uint8_t>(_secondaryIcon->getOpacity() * 0.6f));
}
