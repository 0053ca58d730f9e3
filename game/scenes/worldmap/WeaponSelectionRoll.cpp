/*
 * Runs a vertical picker of equipment or accessories, with the stock badge, refill button and
 * shortcut that belong to the entry in the middle. A scroll controller moves the item container;
 * update reads the container's position each frame, derives the centred entry from it, and
 * selectItem loads that entry's records and posts an event. The controls follow from those records
 * and from how far the entry is from the middle. Entry i stands i spacings up, so page -i centres
 * it, and the methods that move the roll rely on this. The chosen item must be read before
 * deactivate, which forgets the centred entry.
 */
#include "game/scenes/worldmap/WeaponSelectionRoll.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/text/Label.h"
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScrollController.h"

#include <algorithm>
#include <cmath>

namespace {

const float kRollWidth = 176;
const float kRollHeight = 218;

std::string rollText(const char* key) {
    return TextManager::getInstance()->getText(key);
}

bool isBought(const std::shared_ptr<GameDataForEquipment>& record) {
    return record && record->bought;
}

// The creation steps of the game's sprites on the empty frame.
template <class T>
std::shared_ptr<T> createOnEmptyFrame() {
    // Returns null when the allocation or the frame fails, so callers must check before they use
    // the node. The anchor is set after the init.
    auto* object = new (std::nothrow) qm_node_allocator<T>();
    if (!object) return nullptr;
    std::shared_ptr<T> node = qm_node_allocator<T>::wrap(object);
    object->retain();
    object->autorelease();
    if (!node->initWithSpriteFrameName("empty_popup.png")) return nullptr;
    node->setAnchorPoint(gx::Vec2(0, 0));
    return node;
}

} // namespace

// --- entries -----------------------------------------------------------------------

std::shared_ptr<WeaponSelectionItem> WeaponSelectionItem::createForEquipment(int equipmentId) {
    auto item = createOnEmptyFrame<WeaponSelectionItem>();
    if (!item) return nullptr;
    item->initText();
    item->setEquipment(equipmentId);
    return item;
}

std::shared_ptr<WeaponSelectionItem> WeaponSelectionItem::createForAccessory(int accessoryId) {
    auto item = createOnEmptyFrame<WeaponSelectionItem>();
    if (!item) return nullptr;
    item->initText();
    item->setAccessory(accessoryId);
    return item;
}

void WeaponSelectionItem::initText() {
    setAnchorPoint(gx::Vec2(0, 0));
    _nameText = TextContainer::create("", 0, true, 1, 1, _textScale, _textWidth);
    if (_nameText) {
        _nameText->setPosition(gx::Vec2(0, -36));
        // The opacity set in updateLook has to reach the text's own children, hence the cascade.
        QMUtils::setCascadeOpacityRecursiveShared(_nameText, true);
        addChild(_nameText.get(), 1);
    }
    _textAlpha = 1;
}

// Needs initText to have run, since the name goes into the text made there. The id -3 stands for
// the choice of no item: it has no icon, so its text moves to the middle, and it is usable without
// any record.
void WeaponSelectionItem::setEquipment(int equipmentId) {
    _isEquipment = true;
    _iconScale = 0.6f;
    _equipmentId = equipmentId;
    _accessoryId = 0;
    if (equipmentId == -3) {
        if (_nameText) {
            _nameText->setText(rollText("TEXT_UI_EQUIPMENT_SELECTION_NONE"));
            _nameText->setPosition(gx::Vec2(0, 0));
        }
        _usable = true;
        return;
    }
    auto data = GameData::getInstance();
    const auto info = ItemsInfo::itemsInfoWithId(equipmentId);
    const auto record = data->getEquipmentData(equipmentId);
    if (_nameText && info) _nameText->setText(info->selectName);
    if (info) {
        _icon = QMUtils::createSpriteWithScale(info->equipmentIcon, gx::Vec2(0, 10), _iconScale);
        if (_icon) addChild(_icon.get());
    }
    // Stock display is assumed and taken back for an item that isn't bought. Such an item is
    // locked below its unlock level: a player at level 4 sees an item for level 7 dimmed, with 7
    // in its text. From that level on it is either a consumable, which can be chosen at once, or
    // shown as not bought.
    _usesStock = true;
    if (!isBought(record)) {
        _usesStock = false;
        _usable = false;
        const int unlock = info ? info->unlockLevel : 0;
        if (data->getPlayerLevel() < unlock) {
            showLockedUntilLevel(unlock);
        } else if (info && info->kind == ItemKinds::SpecialConsumable) {
            // A consumable needs no purchase of the item itself.
            _usable = true;
            _usesStock = true;
            setDimmed(false);
        } else {
            showNotBought();
        }
    } else {
        // An empty stock only dims the icon. The entry stays usable, so the roll can rest on it
        // and offer the refill.
        _usable = true;
        if (!(info && info->unlimited)) setDimmed(record->stock == 0);
    }
    if (data->isWeaponChallengeRunning() && data->getWeaponChallengeEquipment() == equipmentId) {
        if (auto indicator = ChallengeIndicator::create(false)) {
            indicator->setPosition(gx::Vec2(-40, 40));
            addChild(indicator.get());
            indicator->activate(true);
            _challengeIndicator = indicator;
        }
    }
}

void WeaponSelectionItem::setAccessory(int accessoryId) {
    _isEquipment = false;
    _iconScale = 1;
    _accessoryId = accessoryId;
    // Accessory entries carry the equipment id -3 as well, which makes selectItem clear the
    // equipment records for them. Code that looks for the empty choice must therefore test
    // isEquipment() before it compares with -3.
    _equipmentId = -3;
    _usesStock = false;
    if (accessoryId == 0) {
        if (_nameText) {
            _nameText->setText(rollText("TEXT_UI_EQUIPMENT_SELECTION_NONE"));
            _nameText->setPosition(gx::Vec2(0, 0));
        }
        _usable = true;
        return;
    }
    const auto info = ItemsInfo::accessoryInfoWithId(accessoryId);
    if (info) {
        if (_nameText) _nameText->setText(info->name);
        _icon = QMUtils::createSpriteWithScale(info->tabIcon, gx::Vec2(0, 10), _iconScale);
        if (_icon) addChild(_icon.get());
    }
    const auto record = GameData::getInstance()->getAccessoryData(accessoryId);
    // A missing record counts as not owned.
    _usable = record && record->owned;
    if (!_usable) showNotBought();
}

// The first value fades the name, the second flattens the entry. At 30 units from the middle
// update passes 0.5 for the first, so a full text gets opacity 127, and from 60 units on it is
// invisible. At 200 units the second value reaches 1 and the height is 0.8. An unavailable entry
// has a text alpha of 0.4, which gives 102 in the middle, the same as its dimmed icon.
void WeaponSelectionItem::updateLook(float a, float b) {
    if (_nameText) {
        const float shown = 1 - std::clamp(a, 0.0f, 1.0f);
        _nameText->setOpacity(static_cast<uint8_t>(static_cast<int>(255 * _textAlpha * shown)));
    }
    setScaleY(b >= 0 ? 1 - 0.2f * std::min(b, 1.0f) : 1);
}

void WeaponSelectionItem::showLockedUntilLevel(int level) {
    _textAlpha = 0.4f;
    setDimmed(true);
    if (_nameText)
        _nameText->setText(formatString(rollText("TEXT_UI_EQUIPMENT_SELECTION_UNLOCKS_AT_LEVEL").c_str(), level));
}

void WeaponSelectionItem::showNotBought() {
    _textAlpha = 0.4f;
    setDimmed(true);
    if (_nameText) _nameText->setText(rollText("TEXT_SELECT_EQUIPMENT_NOT_BOUGHT"));
}

void WeaponSelectionItem::setDimmed(bool dimmed) {
    _dimmed = dimmed;
    applyIconOpacity();
}

// Takes the entry's position in the roll and the clip edges in the same coordinates. The smaller
// gap between icon and edge decides: a full band or more leaves the icon as it is, half a band
// gives a fade of 0.5, and an icon that touches or crosses an edge is hidden. It uses the entry's
// current vertical scale, so updateLook should have run first.
void WeaponSelectionItem::fadeIconAtClip(float y, float clipBottom, float clipTop) {
    if (!_icon) return;
    // The icon's box in the entry, flattened with the entry, then lifted to
    // where the entry stands in the roll.
    const gx::Rect box = _icon->getBoundingBox();
    const float scaleY = getScaleY();
    const float bottom = y + scaleY * std::min(box.getMinY(), box.getMaxY());
    const float top = y + scaleY * std::max(box.getMinY(), box.getMaxY());
    const float room = std::min(clipTop - top, bottom - clipBottom);
    _iconFade = std::clamp(room / kIconFadeBand, 0.0f, 1.0f);
    applyIconOpacity();
}

void WeaponSelectionItem::applyIconOpacity() {
    // Dimming and edge fade are multiplied here so that neither overwrites the other. Halfway
    // through the fade a normal icon has opacity 128 and a dimmed one 51.
    if (_icon) _icon->setOpacity(static_cast<uint8_t>(std::lround((_dimmed ? 102 : 255) * _iconFade)));
}

// --- refill indicator --------------------------------------------------------------

std::shared_ptr<RefillIndicator> RefillIndicator::create() {
    auto indicator = createOnEmptyFrame<RefillIndicator>();
    if (!indicator) return nullptr;
    indicator->_showing = false;
    indicator->_equipmentId = -3;
    indicator->scheduleUpdate();
    return indicator;
}

// A repeat for the item already on show raises its count; another item sends the old display away
// and starts again at +1. The old one must be sent off before the new state is set, because
// animateOut clears the showing flag and the holder.
void RefillIndicator::showForEquipment(int equipmentId) {
    if (_showing && equipmentId == _equipmentId) {
        addOne();
        return;
    }
    if (_holder) animateOut();
    _holder = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1);
    if (!_holder) return;
    QMUtils::setCascadeOpacityRecursiveShared(_holder, true);
    addChild(_holder.get());
    _equipmentId = equipmentId;
    _showing = true;
    _count = 1;
    // Ids without a case of their own keep this net icon.
    const char* iconName = "ammo_refill_icon_net.png";
    switch (equipmentId) {
    case 5:
        iconName = "ammo_refill_icon_tranquilizer.png";
        break;
    case 7:
        iconName = "ammo_refill_icon_tesla.png";
        break;
    case 8:
        iconName = "ammo_refill_icon_freezer.png";
        break;
    case 16:
        iconName = "ammo_refill_icon_bait_tranquilizer.png";
        break;
    case 17:
        iconName = "ammo_refill_icon_bait_super.png";
        break;
    case 18:
        iconName = "ammo_refill_icon_trap.png";
        break;
    case 19:
        iconName = "ammo_refill_icon_trap_flying.png";
        break;
    case 22:
        iconName = "ammo_refill_icon_iron_drug.png";
        break;
    default:
        break;
    }
    if (auto icon = QMUtils::createSpriteWithScale(iconName, gx::Vec2(-38, 0), 0.5f)) {
        icon->setOpacity(0);
        _holder->addChild(icon.get());
        icon->runAction(
            gx::Spawn::create(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.2f)),
                                                   gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)), nullptr),
                              gx::FadeTo::create(0.1f, 255), nullptr));
    }
    // The label starts 100 units low and transparent, then rises, grows and fades in together with
    // the icon. The scale of 0.5 on the number inside it is the resting size to which addOne's
    // pulse returns.
    if (auto labelHolder = QMUtils::createSpriteWithScale("empty_popup.png", gx::Vec2(-10, -100), 0.5f)) {
        QMUtils::setCascadeOpacityRecursiveShared(labelHolder, true);
        labelHolder->setOpacity(0);
        _holder->addChild(labelHolder.get());
        _countLabel = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", "+1"));
        if (_countLabel) {
            _countLabel->setAnchorPoint(gx::Vec2(0, 0.4f));
            _countLabel->setScale(0.5f);
            labelHolder->addChild(_countLabel.get());
        }
        labelHolder->runAction(gx::Spawn::create(
            gx::EaseSineOut::create(gx::MoveTo::create(0.2f, gx::Vec2(labelHolder->getPositionX(), 0))),
            gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.2f)),
                                 gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)), nullptr),
            gx::FadeTo::create(0.2f, 255), nullptr));
    }
    _timeLeft = 0.6f;
}

// Restarts the countdown, so purchases less than 0.6 seconds apart add up in one display: +1, +2,
// +3. The count rises even when there is no label to show it.
void RefillIndicator::addOne() {
    ++_count;
    _timeLeft = 0.6f;
    if (!_countLabel) return;
    _countLabel->setString(formatString("+%d", _count));
    // A pulse still running is stopped by its tag first; otherwise two scale actions would work on
    // the label at once.
    _countLabel->stopActionByTag(kCountActionTag);
    auto pulse = gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 0.6f)),
                                      gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0.5f)), nullptr);
    pulse->setTag(kCountActionTag);
    _countLabel->runAction(pulse);
}

void RefillIndicator::animateOut() {
    _timeLeft = 0.6f;
    _showing = false;
    if (!_holder) return;
    // The member is released right away so that a new display can be built while this one fades.
    // The old holder lives on as a child of the indicator until the last step of its action
    // removes it, which is why the action holds a plain pointer.
    gx::Sprite* holder = _holder.get();
    holder->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::FadeTo::create(0.2f, 0)),
                                           gx::CallFunc::create([holder] { holder->removeFromParent(); }), nullptr));
    _holder.reset();
    _countLabel.reset();
}

void RefillIndicator::update(float dt) {
    // Once animateOut has cleared the showing flag, the leftover time no longer counts down, so
    // one display is sent off once.
    if (!_showing || _timeLeft <= 0) return;
    _timeLeft -= dt;
    if (_timeLeft <= 0) animateOut();
}

// --- the roll ----------------------------------------------------------------------

std::shared_ptr<WeaponSelectionRoll> WeaponSelectionRoll::create(
    int kind, const std::shared_ptr<MaskedContainer>& masked, const std::shared_ptr<BuyButton>& buyButton,
    const std::shared_ptr<TextContainer>& stockText, const std::shared_ptr<RefillIndicator>& refillIndicator,
    const std::shared_ptr<MachineBuildButton>& shortcutButton) {
    auto roll = createOnEmptyFrame<WeaponSelectionRoll>();
    if (!roll) return nullptr;
    // The parts are handed over before the init, which puts the entries into the masked container
    // and hides the buttons.
    roll->_maskedContainer = masked;
    roll->_buyButton = buyButton;
    roll->_stockText = stockText;
    roll->_refillIndicator = refillIndicator;
    roll->_shortcutButton = shortcutButton;
    if (!roll->initWithKind(kind)) return nullptr;
    return roll;
}

void WeaponSelectionRoll::addEntry(const std::shared_ptr<WeaponSelectionItem>& item) {
    if (!item) return;
    // The position comes from the number of entries so far, so it must be set before the push. A
    // null item is skipped without leaving a gap, which keeps index and position in step.
    item->setPosition(gx::Vec2(0, _itemSpacing * static_cast<float>(_items.size())));
    _itemContainer->addChild(item.get());
    _items.push_back(item);
}

// Fills the roll from the saved lists, then adds the badge and the caption. It fails only when the
// item container can't be made; missing decoration is left out. Calling it needs the parts from
// create in place.
bool WeaponSelectionRoll::initWithKind(int kind) {
    _kind = kind;
    _background = QMUtils::createSpriteFromFrame("equipment_selection_bg.png");
    if (_background) addChild(_background.get());
    _rollSize = gx::Size(kRollWidth, kRollHeight);
    _itemSpacing = kItemSpacing;

    _itemContainer = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1);
    if (!_itemContainer) return false;
    if (_maskedContainer) {
        addChild(_maskedContainer.get());
        _maskedContainer->addChild(_itemContainer.get());
        _maskedContainer->setMaskRect(gx::Rect(kClipLeft, kClipBottom, kRollWidth, kRollHeight));
    } else {
        addChild(_itemContainer.get());
    }

    auto data = GameData::getInstance();
    if (kind == kAccessory) {
        _noStockItems = true;
        _hideStockBadge = true;
        const auto list = data->getAccessoryList();
        // The list is walked backwards, so its last record becomes entry 0 at the bottom and its
        // first stands highest. Ship accessories are left out, and reward accessories appear only
        // once they are owned.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const auto& record = *it;
            if (!record) continue;
            const auto info = ItemsInfo::accessoryInfoWithId(record->accessoryId);
            if (!info || info->shipAccessory || (info->rewardAccessory && !record->owned)) continue;
            addEntry(WeaponSelectionItem::createForAccessory(record->accessoryId));
        }
    } else {
        const auto list = data->getEquipmentList();
        // One item with a limited stock, or without catalogue info, is enough to turn the stock
        // controls on. A roll without a single matching record keeps the true and shows none.
        bool allUnlimited = true;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const auto& record = *it;
            if (!record || record->kind != kind) continue;
            const auto info = ItemsInfo::itemsInfoWithId(record->equipmentId);
            if (!(info && info->unlimited)) allUnlimited = false;
            addEntry(WeaponSelectionItem::createForEquipment(record->equipmentId));
        }
        _noStockItems = allUnlimited;
    }
    // The empty choice goes in last and so has the highest index, on which showEquipment and
    // snapToUsableItem depend. Primary and secondary rolls get no such entry. The accessory roll's
    // one is an equipment entry too, not an accessory with id 0.
    if (kind == kSpecial || kind == kAccessory) addEntry(WeaponSelectionItem::createForEquipment(-3));

    _stockBadge = QMUtils::createSpriteWithAnchor(
        "empty_popup.png", gx::Vec2(kRollWidth / 2 - 26, kRollHeight / 2 + 10), gx::Vec2(0.5f, 0.5f), 1);
    if (_stockBadge) {
        for (const char* frame : {"equipment_timer_bg.png", "equipment_timer_progress_bar.png"})
            if (auto part = QMUtils::createSpriteFromFrame(frame)) _stockBadge->addChild(part.get());
        _infinityIcon = QMUtils::createSpriteFromFrame("equipment_timer_inifnity.png");
        if (_infinityIcon) {
            _infinityIcon->setVisible(false);
            _stockBadge->addChild(_infinityIcon.get());
        }
        _stockCount = TextContainer::create("", 1, true, 1, 1, 0.5f, 50);
        if (_stockCount) _stockBadge->addChild(_stockCount.get());
        addChild(_stockBadge.get(), 2);
        if (_hideStockBadge || _noStockItems) _stockBadge->setVisible(false);
    }

    const char* captionKey = kind == kPrimary     ? "TEXT_UI_EQUIPMENT_SELECTION_PRIMARY"
                             : kind == kSecondary ? "TEXT_UI_EQUIPMENT_SELECTION_SECONDARY"
                             : kind == kSpecial   ? "TEXT_UI_EQUIPMENT_SELECTION_SPECIAL"
                                                  : "TEXT_UI_EQUIPMENT_SELECTION_ACCESSORY";
    _caption = TextContainer::createWithScale(rollText(captionKey), 3, true, 0.4f);
    if (_caption) {
        _caption->setPosition(gx::Vec2(0, -132));
        _caption->setVisible(false);
        addChild(_caption.get());
    }
    if (kind == kSpecial && _shortcutButton) _shortcutButton->setVisible(false);
    if (_noStockItems) {
        if (_stockCount) _stockCount->setVisible(false);
        if (_infinityIcon) _infinityIcon->setVisible(true);
    }
    // Both start hidden; update shows the buy button once an entry with room for more stock rests
    // in the middle.
    if (_buyButton) _buyButton->setVisible(false);
    if (_stockText) _stockText->setVisible(false);
    _active = true;
    scheduleUpdate();
    return true;
}

void WeaponSelectionRoll::setScrollController(const std::shared_ptr<ScrollController>& controller) {
    _scrollController = controller;
}

// Does nothing until a scroll controller is set. An id that isn't in the roll leads to the last
// entry, page -4 with five entries, which in a special roll is the empty choice.
void WeaponSelectionRoll::showEquipment(int equipmentId) {
    if (!_scrollController || _items.empty()) return;
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i]->isEquipment() && _items[i]->getEquipmentId() == equipmentId) {
            _scrollController->setPage(-static_cast<int>(i));
            return;
        }
    _scrollController->setPage(1 - static_cast<int>(_items.size()));
}

void WeaponSelectionRoll::showAccessory(int accessoryId) {
    if (!_scrollController) return;
    for (size_t i = 0; i < _items.size(); ++i) {
        const auto& item = _items[i];
        // Id 0 has to match the empty choice, which is stored as equipment -3. Unlike in
        // showEquipment, an unknown id leaves the roll where it is.
        const bool match = item->isEquipment() ? accessoryId == 0 && item->getEquipmentId() == -3
                                               : item->getAccessoryId() == accessoryId;
        if (match) {
            _scrollController->setPage(-static_cast<int>(i));
            return;
        }
    }
}

void WeaponSelectionRoll::setLocked(bool locked) {
    _locked = locked;
    // Hidden at once in both cases; when the roll is unlocked, update brings the shortcut back as
    // soon as an entry rests in the middle.
    if (_shortcutButton) _shortcutButton->setVisible(false);
}

// Stars are what can be reached and the level is what has been reached. For equipment both upgrade
// lines are added up: maxima of 3 and 2 with levels 1 and 2 show 3 of 5. The accessory counts
// don't depend on the centred entry, and selectItem doesn't refresh them.
void WeaponSelectionRoll::refreshShortcut() {
    if (!_shortcutButton) return;
    auto data = GameData::getInstance();
    if (_kind == kSpecial) {
        _shortcutButton->setVisible(false);
        return;
    }
    if (_kind == kAccessory) {
        _shortcutButton->setStars(data->countOfferedAccessories());
        _shortcutButton->setLevel(data->countOwnedAccessories());
        return;
    }
    if (!_itemsInfo || !_equipmentData) return;
    _shortcutButton->setStars(_itemsInfo->maxUpgradeLevel1 + _itemsInfo->maxUpgradeLevel2);
    _shortcutButton->setLevel(_equipmentData->upgradeLevel1 + _equipmentData->upgradeLevel2);
}

// Gives feedback for a purchase without changing the stock record. The entry is brightened here at
// once instead of waiting for the next periodic refresh.
void WeaponSelectionRoll::stockBought() {
    if (_equipmentData && _refillIndicator) _refillIndicator->showForEquipment(_equipmentData->equipmentId);
    if (_buyButton) _buyButton->setVisible(false);
    if (_stockText) _stockText->setVisible(false);
    if (_centredItem) {
        _centredItem->setTextAlpha(1);
        _centredItem->setDimmed(false);
    }
}

// The centred entry wins if it is bought or a consumable, even with an empty stock, and the empty
// choice gives null. Otherwise the search runs from the highest index down: with entries 1 and 2
// bought and an unbought entry 3 in the middle, the result is 2. Before the first update, or after
// deactivate, nothing is centred and the search decides alone.
std::shared_ptr<GameDataForEquipment> WeaponSelectionRoll::chosenEquipment() const {
    auto data = GameData::getInstance();
    if (_centredItem && _centredItem->isEquipment()) {
        if (_centredItem->getEquipmentId() == -3) return nullptr;
        const auto record = data->getEquipmentData(_centredItem->getEquipmentId());
        const auto info = ItemsInfo::itemsInfoWithId(_centredItem->getEquipmentId());
        if (record && (record->bought || (info && info->kind == ItemKinds::SpecialConsumable))) return record;
    }
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (!(*it)->isEquipment() || (*it)->getEquipmentId() == -3) continue;
        const auto record = data->getEquipmentData((*it)->getEquipmentId());
        if (isBought(record)) return record;
    }
    return nullptr;
}

std::shared_ptr<GameDataForAccessory> WeaponSelectionRoll::chosenAccessory() const {
    auto data = GameData::getInstance();
    if (_centredItem && !_centredItem->isEquipment()) {
        const auto record = data->getAccessoryData(_centredItem->getAccessoryId());
        if (record && record->owned) return record;
    }
    // This test must come before the search, or choosing no accessory would yield an owned one.
    if (_centredItem && _centredItem->isEquipment() && _centredItem->getEquipmentId() == -3) return nullptr;
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if ((*it)->isEquipment()) continue;
        const auto record = data->getAccessoryData((*it)->getAccessoryId());
        if (record && record->owned) return record;
    }
    return nullptr;
}

// Stops the updates and drops the selection, while the entries and the scroll controller stay
// until removeItems.
void WeaponSelectionRoll::deactivate() {
    _centredItem.reset();
    _equipmentData.reset();
    _itemsInfo.reset();
    _active = false;
    unscheduleUpdate();
}

void WeaponSelectionRoll::removeItems() {
    // Entries are taken off the container before the list lets go of them. With an empty list and
    // no controller, update and the methods that move the roll return early.
    for (const auto& item : _items) item->removeFromParent();
    _items.clear();
    _scrollController.reset();
}

// The container moves down to bring higher entries to the middle, so its position is negative in
// range: -2.4 spacings give index 2 and -2.6 give 3. The result can lie past the last entry, which
// lets update notice an overscroll.
int WeaponSelectionRoll::centredIndexUnclamped() const {
    const float y = _itemContainer ? _itemContainer->getPositionY() : 0;
    return static_cast<int>(std::round(std::fabs(y / _itemSpacing)));
}

// Brings price, refill offer and look in line with the saved record. Callers must make sure that
// _equipmentData is set. The refill offer is withdrawn first and comes back only for a bought item
// or an unlocked one in the special roll.
void WeaponSelectionRoll::refreshCentredRecord() {
    auto data = GameData::getInstance();
    _canBuyStock = false;
    const int id = _equipmentData->equipmentId;
    const auto info = _itemsInfo;
    auto priceAndStock = [&] {
        // A refill is offered below the maximum stock only. Secondary items take their price from
        // the entry named by alternateId, the others from their own; without catalogue info the
        // price is 0.
        _canBuyStock = _equipmentData->stock < data->getMaxEquipmentStock(id);
        std::shared_ptr<ItemsInfo> priced = info;
        if (_kind == kSecondary) priced = ItemsInfo::itemsInfoWithId(_equipmentData->alternateId);
        _refillPrice = priced ? priced->premiumPrice : 0;
    };
    if (_equipmentData->bought) {
        priceAndStock();
        if (_centredItem && !(info && info->unlimited)) _centredItem->setDimmed(_equipmentData->stock == 0);
        return;
    }
    if (!_centredItem) return;
    const int unlock = info ? info->unlockLevel : 0;
    if (data->getPlayerLevel() < unlock) {
        _centredItem->showLockedUntilLevel(unlock);
    } else if (_kind == kSpecial) {
        _centredItem->setDimmed(false);
        priceAndStock();
    } else {
        _centredItem->showNotBought();
    }
}

void WeaponSelectionRoll::fadeIconsAtClip() {
    if (!_itemContainer) return;
    const float containerY = _itemContainer->getPositionY();
    for (const auto& item : _items)
        item->fadeIconAtClip(item->getPositionY() + containerY, kClipBottom, kClipBottom + kRollHeight);
}

void WeaponSelectionRoll::visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) {
    // The container may have moved since update ran, so the fade is computed again for the
    // position that is about to be drawn.
    fadeIconsAtClip();
    gx::Sprite::visit(renderer, parentTransform, parentFlags);
}

// The order matters: looks are set for the current position, then the centred entry is chosen, and
// only then are the controls set from its records.
void WeaponSelectionRoll::update(float dt) {
    gx::Sprite::update(dt);
    if (!_active || _items.empty() || !_itemContainer) return;
    // Picks up changes of stock, purchase or player level made elsewhere while the same entry
    // stays in the middle.
    if (GameState::getInstance()->isFrameInterval(20) && _equipmentData) refreshCentredRecord();

    const float containerY = _itemContainer->getPositionY();
    for (const auto& item : _items) {
        const float d = item->getPositionY() + containerY;
        item->updateLook(std::fabs(d / 60), 1 - std::cos(std::fabs(d / 200) * 3.14159265f / 2));
    }
    fadeIconsAtClip();

    const int n = static_cast<int>(_items.size());
    const int unclamped = centredIndexUnclamped();
    // Past either end the nearest valid entry stays selected.
    const int index = std::clamp(unclamped, 0, n - 1);
    const bool outOfRange = index != unclamped;
    const auto& centred = _items[static_cast<size_t>(index)];
    if (centred != _centredItem) selectItem(centred);

    // Measures how far the entry is from rest: 0 in the middle, 0.5 at 15 units, 1 from 30 units
    // on. Beyond the ends it is forced to 0, so the controls don't flicker away while the roll is
    // pulled too far.
    float c = std::min(std::fabs((centred->getPositionY() + containerY) / 30), 1.0f);
    if (outOfRange || containerY > 0 || containerY < -_itemSpacing * (n - 1)) c = 0;

    // An unusable entry may pass through the middle or rest there briefly. Only after
    // kRestFramesBeforeSnap resting frames in a row does the next one move the roll on; movement
    // or a usable entry starts the count again.
    if (c < 0.01f && _centredItem && !_centredItem->isUsable()) {
        if (_restFrames >= kRestFramesBeforeSnap) {
            _restFrames = 0;
            snapToUsableItem();
        } else {
            ++_restFrames;
        }
    } else {
        _restFrames = 0;
    }

    const bool usesStock = _centredItem && _centredItem->usesStock();
    // Without stock there is only the shortcut to handle. It hides while the roll moves, except in
    // the accessory roll, where it leads to the same place whatever is centred.
    if (_noStockItems) {
        if (_shortcutButton) {
            if (c <= 0.01f)
                _shortcutButton->setVisible(!_locked && _kind != kSpecial);
            else if (_kind != kAccessory)
                _shortcutButton->setVisible(false);
        }
        return;
    }
    // The badge shrinks as the entry leaves the middle, to half size at 15 units, so the number
    // can change to the next entry's unnoticed.
    if (_stockBadge) _stockBadge->setScale(usesStock ? 1 - c : 0);
    if (usesStock && _stockCount && _equipmentData) _stockCount->setText(formatString("%d", _equipmentData->stock));
    if (c > 0.01f || !usesStock) {
        if (_stockText) _stockText->setVisible(false);
        if (_buyButton) _buyButton->setVisible(false);
        if (_shortcutButton && _kind != kAccessory) _shortcutButton->setVisible(false);
        return;
    }
    if (_buyButton) {
        // Reached only at rest with an entry that uses stock; a full stock hides the button.
        _buyButton->setVisible(_canBuyStock);
        if (_canBuyStock) _buyButton->setPrice(_refillPrice);
    }
    if (_stockText) _stockText->setVisible(false);
    if (_shortcutButton) _shortcutButton->setVisible(!_locked && _kind != kSpecial);
}

// The records are replaced before the event goes out, so a listener that gets the roll as user
// data finds the new selection in place. Accessories and the empty choice take the first branch
// and leave no equipment records behind.
void WeaponSelectionRoll::selectItem(const std::shared_ptr<WeaponSelectionItem>& item) {
    _centredItem = item;
    if (!item || item->getEquipmentId() == -3) {
        _itemsInfo.reset();
        _equipmentData.reset();
    } else if (_kind != kAccessory) {
        auto data = GameData::getInstance();
        _itemsInfo = ItemsInfo::itemsInfoWithId(item->getEquipmentId());
        _equipmentData = data->getEquipmentData(item->getEquipmentId());
        refreshShortcut();
        if (_equipmentData) refreshCentredRecord();
    }
    QMUtils::dispatchCustomEvent("WEAPON_ROLL_ITEM_UPDATED", this);
}

// Looks upwards from the resting entry for the nearest bought or owned one and otherwise takes the
// empty choice. With entry 1 in the middle, entry 2 unbought and entry 3 bought, it scrolls to
// page -3; if nothing above were bought and entry 4 were the empty choice, it would be page -4.
void WeaponSelectionRoll::snapToUsableItem() {
    if (!_scrollController || _items.empty()) return;
    auto data = GameData::getInstance();
    const int j = centredIndexUnclamped();
    int target = -1;
    for (int i = 0; i < static_cast<int>(_items.size()); ++i) {
        const auto& item = _items[static_cast<size_t>(i)];
        if (item == _centredItem) {
            if (target >= 0) break;
            continue;
        }
        if (item->isEquipment() && item->getEquipmentId() == -3) {
            // Kept as a fallback while the search goes on, since a bought entry above the middle
            // still replaces it.
            if (target < 0) target = i;
            continue;
        }
        if (!item->isEquipment() && item->getAccessoryId() == 0) {
            if (target < 0) target = i;
            continue;
        }
        bool usable = false;
        if (item->isEquipment()) {
            usable = isBought(data->getEquipmentData(item->getEquipmentId()));
        } else {
            const auto record = data->getAccessoryData(item->getAccessoryId());
            usable = record && record->owned;
        }
        if (usable && i > j) {
            target = i;
            break;
        }
    }
    // Without a target the roll stays where it is.
    if (target >= 0) _scrollController->tweenToPage(-target);
}
