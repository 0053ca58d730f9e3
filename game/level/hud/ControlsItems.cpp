// The HUD's weapons and items: the buttons that show them, the weapon cycle
// and switching, the two item slots with their use limits and cooldowns,
// throwing from a slot, and the pick-up sign over the second slot.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/level/hud/Controls.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/level/hud/PlayerInventoryItem.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/hud/InventoryItem.h"

#include <algorithm>
#include <string>

namespace {
// Builds the HUD's weapon and item buttons and keeps their pictures, badges and touch areas in
// step with what the player carries. Weapons live in a cycle with a current index, while counts
// and used-up limits live in the shared item list that findItem searches. Counts arriving from
// outside change an item and then trigger a redraw, and a touch ending on a slot becomes a throw
// request left in fields for another part of the game to collect. Buttons have to exist before the
// badges, which take their resting places from them. updateItemCooldowns counts the throw pauses
// down and has to be called regularly, or a slot that has just thrown stays blocked.
constexpr int kBadgeBumpTag = 785;

// The result can be null, so callers test it before adding it to a node or changing it.
std::shared_ptr<gx::Sprite> picture(const char* frame) {
    return QMUtils::createSpriteFromFrame(frame);
}

// The parent is used without a test, so it must exist whenever the frame can be loaded. The sprite
// is attached but invisible, which lets later refreshes just toggle visibility.
std::shared_ptr<gx::Sprite> hiddenPicture(gx::Node* parent, const char* frame) {
    auto sprite = picture(frame);
    if (sprite) {
        sprite->setVisible(false);
        parent->addChild(sprite.get());
    }
    return sprite;
}

// Ids without a picture of their own fall through to the plain trap, so the slot always gets a
// frame name.
const char* secondSlotPicture(int id) {
    switch (id) {
    case 16:
        return "inventory_bait_tranquilizer_normal.png";
    case 17:
        return "inventory_bait_super_normal.png";
    case 19:
        return "inventory_trap_flying.png";
    case 22:
        return "inventory_iron_drug.png";
    default:
        return "inventory_trap_normal.png";
    }
}

std::shared_ptr<gx::Label> countLabel() {
    auto label = qm_node_allocator<gx::Label>::hold(
        gx::Label::createWithBMFont("number_font.fnt", "", gx::TextHAlignment::CENTER, 0, gx::Vec2::ZERO));
    if (label) {
        label->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        // The shoot badge's label is made here too, and createCountBadges records the same 0.7 in
        // _shootBadgeLabelScale. Change both together, or the first bump makes the label jump to
        // another size.
        label->setScale(0.7f);
    }
    return label;
}

// Choosing a harpoon makes its catalogue values, at the player's upgrade
// levels, the live shot values that the player, the rope and the level read.
void storeHarpoonValues(int harpoon) {
    const auto data = GameData::getInstance();
    // A harpoon without a saved record counts as upgrade level 0 for both upgrades, so its plain
    // catalogue values still apply.
    const auto record = data ? data->getEquipmentData(harpoon) : nullptr;
    const auto info = ItemsInfo::harpoonInfoWithLevels(harpoon, record ? record->upgradeLevel1 : 0,
                                                       record ? record->upgradeLevel2 : 0);
    // Leaving early keeps the previous harpoon's live values in place, instead of writing a
    // half-filled set.
    if (!info) {
        gx::logAt(gx::LogLevel::Warning, "controls: no catalogue record for harpoon %d", harpoon);
        return;
    }
    const auto debug = DebugVariables::getInstance();
    debug->harpoonRopeSegments = info->ropeSegments + info->ropeSegmentsBonus;
    debug->harpoonBaseSpeed = info->launchSpeed + info->launchSpeedBonus;
    debug->harpoonChargeSpeed = info->chargeSpeed + info->chargeSpeedBonus;
    debug->harpoonPullStrength = info->reelStrength + info->reelStrengthBonus;
    debug->harpoonReloadTime = info->reloadTime;
    debug->harpoonTier = static_cast<float>(info->tier);
    debug->harpoonLevel = static_cast<float>(info->strength);
}
} // namespace

// A square of 136 scaled units centred on the slot, stretched 100 unscaled units downwards so that
// touches below the button count too. At scale 1 a slot at (500, 200) gives x 432 to 568 and y 32
// to 268.
gx::Rect Controls::slotArea(const gx::Vec2& p) const {
    const float s = _hudScale;
    return gx::Rect(p.x - 68 * s, p.y - 68 * s - 100, 136 * s, 136 * s + 100);
}

// In crosshair mode this is a fixed rectangle at the origin. Otherwise it sits directly on top of
// the jump area with the same width, so the jump area has to be set before this is called.
gx::Rect Controls::weaponChangeArea() const {
    if (_crosshairAimMode) return gx::Rect(0, 0, 290 * _hudScale, 140 * _hudScale);
    const gx::Rect& jump = _touchAreas[kAreaJump];
    return gx::Rect(jump.origin.x, jump.origin.y + jump.size.height, jump.size.width, 170 * _hudScale);
}

// Returns a holder on the controls bar and, as a side effect, fills the member pictures and touch
// areas that belong to the kind. The refresh methods later work on those members, not on the
// holder's children. An unknown kind yields an empty holder.
std::shared_ptr<gx::Node> Controls::createHudButton(const gx::Vec2& position, int kind) {
    auto holder = createHolder(_controlsBar.get(), position);
    gx::Node* h = holder.get();
    switch (kind) {
    case 10: { // bait slot
        _touchAreas[kAreaBaitSlot] = slotArea(position);
        _baitSlotBackground = picture("hud_item_bg.png");
        if (_baitSlotBackground) h->addChild(_baitSlotBackground.get());
        auto inner = createHolder(h, gx::Vec2(0, -200));
        inner->setAnchorPoint(gx::Vec2(0.5f, 0.6f));
        inner->setVisible(false);
        // Starts hidden, because selectItem shows it once a bait has been chosen.
        _baitPicture = hiddenPicture(h, "inventory_bait_normal.png");
        for (int i = 0; i < 3; ++i) createHolder(h, gx::Vec2::ZERO)->setVisible(false);
        break;
    }
    case 11: { // second slot with its challenge marker and pick-up sign
        _touchAreas[kAreaSecondSlot] = slotArea(position);
        _secondSlotBackground = picture("hud_item_bg.png");
        if (_secondSlotBackground) h->addChild(_secondSlotBackground.get());
        _secondSlotMarker = ChallengeIndicator::create(true);
        if (_secondSlotMarker) {
            _secondSlotMarker->setPosition(40, 40);
            _secondSlotMarker->activate(true);
            _secondSlotMarker->setVisible(false);
            h->addChild(_secondSlotMarker.get());
        }
        const float s = _hudScale;
        _touchAreas[kAreaPickUp] = gx::Rect(position.x - 68 * s, position.y - 55 * s, 136 * s, 94 * s);
        _pickUpSign = picture("pick_up_sign.png");
        if (_pickUpSign) {
            _pickUpSign->setAnchorPoint(gx::Vec2(0.5f, 0));
            _pickUpSign->setScale(0.7f);
            // This lowered position and the 0.7 scale are the sign's hidden pose. hidePickUpSign
            // animates back to exactly these values, so a change here belongs there too.
            _pickUpSign->setPosition(0, -250);
            // Drawn at order 1, so the sign lies above the slot's other children, including icons
            // that setSecondSlotIcon adds later at the default order.
            h->addChild(_pickUpSign.get(), 1);
            _pickUpSignItemIcon = picture("inventory_trap_normal.png");
            if (_pickUpSignItemIcon) {
                _pickUpSignItemIcon->setPosition(58, 12);
                _pickUpSignItemIcon->setScale(1.1f);
                _pickUpSign->addChild(_pickUpSignItemIcon.get());
            }
        }
        break;
    }
    case 12:
    case 13: { // weapon buttons with one placeholder per weapon kind
        // Index 0 is the picture for a weapon that is not in hand and index 1 the one for the
        // current weapon; refreshWeaponButtons swaps them in crosshair mode.
        auto& pictures = kind == 12 ? _primaryPictures : _secondaryPictures;
        pictures[0] = picture("weapon_changing_button.png");
        if (pictures[0]) h->addChild(pictures[0].get());
        pictures[1] = hiddenPicture(h, "weapon_changing_button.png");
        // The placeholder order has to match the tables in refreshWeaponButtons: three primary
        // places and five secondary ones.
        const int count = kind == 12 ? 3 : 5;
        for (int i = 0; i < count; ++i) {
            auto placeholder = hiddenPicture(h, "empty_hud.png");
            (kind == 12 ? _primaryPlaceholders : _secondaryPlaceholders)[i] = placeholder;
        }
        if (auto shine = picture("weapon_changing_button_shine.png")) h->addChild(shine.get());
        break;
    }
    case 14: { // weapon change
        _weaponChangeInner = createHolder(h, gx::Vec2::ZERO);
        if (auto button = picture("weapon_changing_button.png")) _weaponChangeInner->addChild(button.get());
        if (auto caption = TextContainer::createMultiline(
                TextManager::getInstance()->getText("TEXT_GAMEPLAY_CHANGE_WEAPON"), 0, true, 1, 1, 0.3f, 100)) {
            caption->setOpacityRatio(0.5f);
            _weaponChangeInner->addChild(caption.get());
        }
        if (auto shine = picture("weapon_changing_button_shine.png")) _weaponChangeInner->addChild(shine.get());
        _weaponChallengeMarker = ChallengeIndicator::create(true);
        if (_weaponChallengeMarker) {
            _weaponChallengeMarker->setPosition(-60, 40);
            _weaponChallengeMarker->activate(true);
            _weaponChallengeMarker->setVisible(false);
            h->addChild(_weaponChallengeMarker.get());
        }
        // The tutorial flag is read while the button is being built, so setting it later adds
        // neither the pulse nor the arrow.
        if (_weaponChangeTutorial) {
            _weaponChangeInner->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 1)),
                                     gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 0.9f)), nullptr)));
            _weaponChangeHint = createHolder(_controlsBar.get(), gx::Vec2(position.x, position.y + 50));
            _weaponChangeHint->setVisible(false);
            if (auto arrow = picture("hud_tutorial_arrow.png")) {
                arrow->setAnchorPoint(gx::Vec2(1, 0.5f));
                arrow->setScale(0.65f);
                arrow->setRotation(90);
                _weaponChangeHint->addChild(arrow.get());
                arrow->runAction(gx::RepeatForever::create(
                    gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(1, gx::Vec2(0, 10))),
                                         gx::EaseSineInOut::create(gx::MoveTo::create(1, gx::Vec2::ZERO)), nullptr)));
            }
        }
        break;
    }
    case 15: { // shoot
        // The index is the contract with showWeaponOnShootButton, which maps weapon ids to these
        // positions. Reordering the frames without changing its switch would show the wrong
        // weapon.
        const char* frames[6] = {"shoot_button_harpoon.png", "shoot_button_net.png",   "shoot_button_tranquilizer.png",
                                 "shoot_button_freezer.png", "shoot_button_tesla.png", "shoot_button_harpoon.png"};
        for (int i = 0; i < 6; ++i) _shootPictures[i] = hiddenPicture(h, frames[i]);
        break;
    }
    default:
        break;
    }
    return holder;
}

// Needs the second slot button and, in crosshair mode, the secondary weapon button to exist
// already, since their positions are read without a test. The badges are children of the HUD
// itself and not of the buttons, so moving or hiding a button does not carry its badge along.
void Controls::createCountBadges() {
    const float s = _hudScale;
    const auto debug = DebugVariables::getInstance();
    const auto make = [this, s](const gx::Vec2& at, std::shared_ptr<gx::Node>& badge, std::shared_ptr<gx::Node>& bg,
                                std::shared_ptr<gx::Node>& noAmmo, std::shared_ptr<gx::Label>& label) {
        // The holder is made without a parent and then added to this layer, so it has to be scaled
        // here by itself.
        badge = createHolder(nullptr, at);
        badge->setScale(s);
        addChild(badge.get());
        bg = picture("ammo_count_bg.png");
        if (bg) badge->addChild(bg.get());
        noAmmo = hiddenPicture(badge.get(), "ammo_count_bg_no_ammo.png");
        label = countLabel();
        if (label) badge->addChild(label.get());
    };
    _secondSlotBadgeRest = _secondSlotButton->getPosition() + gx::Vec2(56 * s, 44 * s);
    make(_secondSlotBadgeRest, _secondSlotBadge, _secondSlotBadgeBg, _secondSlotBadgeNoAmmo, _secondSlotBadgeLabel);
    if (_secondSlotBadgeNoAmmo) _secondSlotBadgeNoAmmo->setOpacity(102);
    // In crosshair mode the badge sits at the upper right of the secondary weapon button.
    // Otherwise it is measured from the right screen edge: with a visible width of 1280 and scale
    // 1 it rests at (981, 144).
    _shootBadgeRest = _crosshairAimMode ? _weaponButtonSecondary->getPosition() + gx::Vec2(56 * s, 44 * s)
                                        : gx::Vec2(_visibleSize.width - 243 * s - 56 * s, 144 * s);
    make(_shootBadgeRest, _shootBadge, _shootBadgeBg, _shootBadgeNoAmmo, _shootBadgeLabel);
    _shootBadgeLabelScale = 0.7f;
    if (debug->hideUserInterface) {
        _secondSlotBadge->setVisible(false);
        _shootBadge->setVisible(false);
    }
}

// ---- weapons

int Controls::getCurrentWeaponId() const {
    if (_weaponIndex < 0 || _weaponIndex >= static_cast<int>(_weaponCycle.size())) return -3;
    return _weaponCycle[static_cast<size_t>(_weaponIndex)];
}

bool Controls::hasWeapon(int weapon) const {
    return std::find(_weaponCycle.begin(), _weaponCycle.end(), weapon) != _weaponCycle.end();
}

// Ids 0 to 2 become the primary weapon and load their harpoon values, while larger ids become the
// secondary one. The entry -2 joins the cycle without touching either. The index is not moved, yet
// weaponChanged still has to run: if the index is 0 and the cycle was empty, the current id goes
// from -3 to the new weapon.
void Controls::addWeapon(int weapon) {
    if (weapon != -2) {
        if (weapon >= 0 && weapon <= 2) {
            _primaryWeapon = weapon;
            storeHarpoonValues(weapon);
        } else if (weapon > 2) {
            _secondaryWeapon = weapon;
        }
    }
    _weaponCycle.push_back(weapon);
    refreshWeaponButtons();
    weaponChanged();
}

// An id outside the cycle leaves the current weapon alone and just redraws the buttons. If an id
// is in the cycle twice, its first place is chosen.
void Controls::selectWeapon(int weapon) {
    const auto it = std::find(_weaponCycle.begin(), _weaponCycle.end(), weapon);
    if (it == _weaponCycle.end()) {
        refreshWeaponButtons();
        return;
    }
    // Has to be read before the index moves, because showWeaponOnShootButton uses it to give the
    // weapon just left its normal look again.
    _previousWeapon = getCurrentWeaponId();
    _weaponIndex = static_cast<int>(it - _weaponCycle.begin());
    weaponChanged();
}

// not called in play: the design gives it no caller; the weapons come in through addWeapon
void Controls::setPrimaryWeapon(int weapon) {
    _primaryWeapon = weapon;
    selectWeapon(weapon);
}

// Toggles between primary and secondary, and changes over only if the other weapon has ammunition.
// A refused change to an empty secondary can pop the badge as a signal; a refused change back to
// the primary does nothing visible. When the current weapon is neither of the two, for example -2,
// no switch happens.
void Controls::switchWeapon(bool animated) {
    const int current = getCurrentWeaponId();
    _previousWeapon = current;
    const auto loaded = [this](int id) {
        const auto item = findItem(id);
        return item && item->getCount() > 0;
    };
    if (current == _primaryWeapon) {
        if (_secondaryWeapon < 0) return;
        if (loaded(_secondaryWeapon))
            selectWeapon(_secondaryWeapon);
        else if (animated)
            popShootBadge();
    } else if (current == _secondaryWeapon && _primaryWeapon >= 0) {
        if (loaded(_primaryWeapon)) selectWeapon(_primaryWeapon);
    }
}

void Controls::popShootBadge() {
    if (!_shootBadge) return;
    _shootBadge->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.2f)),
                                                gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 1)), nullptr));
}

// Publishes the current id, possibly -3, to the shared game state, then redecides the challenge
// marker. The marker shows while the challenge asks for the secondary weapon and another one is in
// hand, so it points at the weapon change.
void Controls::weaponChanged() {
    GameState::getInstance()->currentWeaponId = getCurrentWeaponId();
    if (!_weaponChallengeMarker) return;
    _weaponChallengeMarker->setVisible(false);
    const auto data = GameData::getInstance();
    if (data && data->isWeaponChallengeRunning() && data->getWeaponChallengeEquipment() == _secondaryWeapon &&
        getCurrentWeaponId() != _secondaryWeapon)
        _weaponChallengeMarker->setVisible(true);
}

// Redraws weapon placeholders, badge, buttons and touch area from the cycle and the item counts.
// The steps run in order because later ones overrule earlier ones: step 4 shows nodes that step 5
// may hide for the control mode, and step 6 has the last word.
void Controls::refreshWeaponButtons() {
    const auto debug = DebugVariables::getInstance();
    // 1. Exactly the placeholders of the two weapons.
    const int primarySlot = _primaryWeapon == 0                            ? 0
                            : (_primaryWeapon == 1 || _primaryWeapon == 3) ? 1
                            : _primaryWeapon == 2                          ? 2
                                                                           : -1;
    for (int i = 0; i < 3; ++i)
        if (_primaryPlaceholders[i]) _primaryPlaceholders[i]->setVisible(i == primarySlot);
    // Position in this table is the placeholder's index, so weapon 8 lights the third one.
    // addWeapon stores secondary ids above 2, so the entry -100 matches none of them and its
    // placeholder stays hidden.
    const int secondaryIds[5] = {4, 5, 8, 7, -100};
    for (int i = 0; i < 5; ++i)
        if (_secondaryPlaceholders[i]) _secondaryPlaceholders[i]->setVisible(secondaryIds[i] == _secondaryWeapon);
    // 2. The shoot badge counts the secondary weapon's ammunition.
    if (_secondaryWeapon >= 0) {
        const auto item = findItem(_secondaryWeapon);
        const int count = item ? item->getCount() : 0;
        if (_shootBadgeLabel) _shootBadgeLabel->setString(std::to_string(count));
        if (_shootBadgeBg) _shootBadgeBg->setVisible(count >= 1);
        if (_shootBadgeNoAmmo) _shootBadgeNoAmmo->setVisible(count < 1);
    }
    // 3.
    const int current = getCurrentWeaponId();
    // While the cycle is empty there is no weapon to compare, so the previous answer is kept.
    if (!_weaponCycle.empty()) {
        _primaryIsCurrent = current == _primaryWeapon;
        if (!_primaryIsCurrent) hidePossiblePowerTip();
    }
    // 4. Two loaded weapons make the weapon change possible.
    int loaded = 0;
    for (const auto& item : _items)
        if (item->isWeapon() && item->getCount() > 0) ++loaded;
    const bool twoLoaded = loaded >= 2;
    // Without a second loaded weapon the area becomes an empty rectangle far off screen, so
    // touches cannot land on a button that is not shown.
    _touchAreas[kAreaWeaponChange] = twoLoaded ? weaponChangeArea() : gx::Rect(-10000, -10000, 0, 0);
    for (auto* node : {_weaponButtonPrimary.get(), _weaponButtonSecondary.get(), _shootBadge.get()})
        if (node) node->setVisible(twoLoaded);
    if (twoLoaded && _weaponChangeHint && _weaponChangeTutorial) _weaponChangeHint->setVisible(true);
    // 5.
    if (_crosshairAimMode) {
        const bool p = _primaryIsCurrent;
        if (_primaryPictures[0]) _primaryPictures[0]->setVisible(!p);
        if (_primaryPictures[1]) _primaryPictures[1]->setVisible(p);
        if (_secondaryPictures[0]) _secondaryPictures[0]->setVisible(p);
        if (_secondaryPictures[1]) _secondaryPictures[1]->setVisible(!p);
        if (_weaponChangeButton) _weaponChangeButton->setVisible(false);
    } else {
        if (_weaponButtonPrimary) _weaponButtonPrimary->setVisible(false);
        if (_weaponButtonSecondary) _weaponButtonSecondary->setVisible(false);
        if (_weaponChangeButton) _weaponChangeButton->setVisible(twoLoaded);
        if (_shootBadge) _shootBadge->setVisible(twoLoaded && current == _secondaryWeapon);
    }
    // 6.
    if (debug->hideUserInterface && _shootBadge) _shootBadge->setVisible(false);
}

void Controls::showWeaponOnShootButton(int weapon) {
    // The previous weapon is restored before the new one is marked. If both are the same item, the
    // marked look therefore wins.
    if (_previousWeapon != -2)
        if (auto previous = findItem(_previousWeapon)) previous->setEnabledLook();
    if (auto item = findItem(weapon)) item->setDisabledLook();
    _shownWeapon = weapon;
    // -2 dims the shoot pictures without changing which one is visible, hides the count and
    // records that shooting is off. The early return skips the picture choice below, so the last
    // weapon's picture stays up, faded.
    if (weapon == -2) {
        for (auto& p : _shootPictures)
            if (p) p->setOpacity(102);
        if (_shootBadgeLabel) _shootBadgeLabel->setOpacity(0);
        _shootingDisabled = true;
        return;
    }
    if (_shootBadgeLabel) _shootBadgeLabel->setOpacity(255);
    for (auto& p : _shootPictures) {
        if (!p) continue;
        p->setVisible(false);
        // The dimming follows _shootingDisabled, so a weapon shown while shooting is still off
        // appears at opacity 102.
        p->setOpacity(_shootingDisabled ? 102 : 255);
    }
    // Maps the id to an index of _shootPictures: weapon 8, for example, gives 3, the freezer
    // picture. An id without a case keeps -1, and all pictures stay hidden.
    int shown = -1;
    switch (weapon) {
    case 4:
        shown = 1;
        break;
    case 5:
        shown = 2;
        break;
    case 6:
        shown = 5;
        break;
    case 7:
        shown = 4;
        break;
    case 8:
        shown = 3;
        break;
    case 0:
    case 1:
    case 2:
    case 3:
        shown = 0;
        break;
    default:
        break;
    }
    if (shown >= 0 && _shootPictures[shown]) _shootPictures[shown]->setVisible(true);
}

// Takes an absolute count, where addItemCount takes a difference. An item that is neither carried
// nor a weapon of the cycle is logged and ignored.
void Controls::setItemCount(int count, int id) {
    auto item = findItem(id);
    if (!item && hasWeapon(id) && id >= 0) {
        // A weapon of the cycle that no inventory record brought: its record
        // starts with the first count the player reports.
        item = InventoryItem::create(id, 0);
        if (item) _items.push_back(item);
    }
    if (!item) {
        gx::logAt(gx::LogLevel::Warning, "controls: count %d for item %d, which the player does not carry", count, id);
        return;
    }
    item->setCount(count);
    // Runs after the new count is stored, because switchWeapon looks at counts to decide whether a
    // weapon is loaded. It gets the HUD away from the empty-handed -2 display as soon as
    // ammunition arrives, without popping the badge.
    if (_shownWeapon == -2) switchWeapon(false);
    refreshWeaponButtons();
}

void Controls::addItemCount(int amount, int id) {
    auto item = findItem(id);
    if (!item && hasWeapon(id) && id >= 0) {
        item = InventoryItem::create(id, 0);
        if (item) _items.push_back(item);
    }
    if (!item) {
        gx::logAt(gx::LogLevel::Warning, "controls: %d more of item %d, which the player does not carry", amount, id);
        return;
    }
    item->setCount(item->getCount() + amount);
    // Only the secondary weapon's count stands on the shoot badge, so gains of other items do not
    // bump it.
    if (id == _secondaryWeapon) bumpShootBadgeLabel();
    if (_shownWeapon == -2) switchWeapon(false);
    refreshWeaponButtons();
}

void Controls::bumpShootBadgeLabel() {
    if (!_shootBadgeLabel) return;
    // A bump still running is stopped by its tag and the size reset first, so quick pick-ups in a
    // row do not fight over the scale. Other actions on the label carry on. With a resting scale
    // of 0.7 the label grows to 0.91 and returns within 0.16 seconds.
    _shootBadgeLabel->stopActionByTag(kBadgeBumpTag);
    _shootBadgeLabel->setScale(_shootBadgeLabelScale);
    auto* bump =
        gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.08f, 1.3f * _shootBadgeLabelScale)),
                             gx::EaseSineIn::create(gx::ScaleTo::create(0.08f, _shootBadgeLabelScale)), nullptr);
    bump->setTag(kBadgeBumpTag);
    _shootBadgeLabel->runAction(bump);
}

// Returns 0 both for an empty weapon and for one that is not carried.
int Controls::getAmmoCount(int weapon) const {
    const auto item = findItem(weapon);
    return item ? item->getCount() : 0;
}

// ---- items

void Controls::addInventoryItems(const std::vector<std::shared_ptr<PlayerInventoryItem>>& records) {
    for (const auto& record : records)
        if (record) addInventoryItem(record->itemId, record->amount);
    // Runs even if no record was added, so that a player without slot items gets both slots
    // hidden.
    layoutItemSlots();
}

void Controls::addInventoryItem(int id, int count) {
    if (auto existing = findItem(id); existing && existing->isWeapon()) {
        // A weapon whose record the ammunition reports made already.
        existing->setCount(count);
        refreshWeaponButtons();
        return;
    }
    auto item = InventoryItem::create(id, count);
    if (!item) return;
    // The item has to be in the list before selectItem runs, because the slot refreshes and
    // remainingUses look it up again by id.
    _items.push_back(item);
    if (item->isBait()) {
        _baitItems.push_back(item);
        // The first bait becomes the selected one; later baits join the list without replacing the
        // selection.
        if (_baitItems.size() == 1) selectItem(item);
        layoutItemSlots();
    } else if (item->isSecondSlotItem()) {
        _secondSlotItems.push_back(item);
        // The icon is made before the item is selected, so that the refresh triggered by
        // selectItem can set the new icon's opacity.
        setSecondSlotIcon(id, count);
        if (_secondSlotItems.size() == 1) selectItem(item);
        layoutItemSlots();
    } else if (item->isWeapon()) {
        refreshWeaponButtons();
    }
}

void Controls::setSecondSlotIcon(int id, int count) {
    const char* frame = secondSlotPicture(id);
    // The sign keeps its sprite and just changes frame. This happens before the button test, so
    // the sign is updated even if the slot button does not exist.
    if (auto sign = std::dynamic_pointer_cast<gx::Sprite>(_pickUpSignItemIcon)) setSpriteFrameByName(sign, frame);
    if (!_secondSlotButton) return;
    _secondSlotIconFaded = picture(frame);
    if (_secondSlotIconFaded) {
        _secondSlotIconFaded->setPosition(-30, 24);
        _secondSlotIconFaded->setOpacity(127);
        _secondSlotIconFaded->setVisible(false);
        _secondSlotButton->addChild(_secondSlotIconFaded.get());
    }
    _secondSlotIcon = picture(frame);
    if (_secondSlotIcon) {
        _secondSlotIcon->setVisible(count > 0);
        _secondSlotButton->addChild(_secondSlotIcon.get());
    }
}

std::shared_ptr<InventoryItem> Controls::findItem(int id) const {
    for (const auto& item : _items)
        if (item->getItemId() == id) return item;
    return nullptr;
}

// Gives the uses left under the item's limit, which is separate from how many are carried. A limit
// of -1 means unlimited and is returned as -1; an item not carried gives 0.
int Controls::remainingUses(int id) const {
    const auto item = findItem(id);
    if (!item) return 0;
    if (item->_limit == -1) return -1;
    if (item->_group == -1) return item->_limit - item->_used;
    // Items of one group draw on a common allowance. With a limit of 3, one use of this item and
    // one of another in the group, 1 is left for both.
    int used = 0;
    for (const auto& other : _items)
        if (other->_group == item->_group) used += other->_used;
    return item->_limit - used;
}

// Sends the item to its weapon, bait or second-slot selection. Choosing what is already selected
// does nothing, so looks and animations are not restarted.
void Controls::selectItem(const std::shared_ptr<InventoryItem>& item) {
    if (!item) return;
    const int id = item->getItemId();
    if (item->isWeapon()) {
        if (id != getCurrentWeaponId()) selectWeapon(id);
    } else if (item->isBait() && id != _selectedBait) {
        if (auto previous = findItem(_selectedBait)) previous->setEnabledLook();
        item->setDisabledLook();
        // Set before the refresh, because refreshBaitSlot finds its bait through this id.
        _selectedBait = id;
        if (_baitPicture) _baitPicture->setVisible(false);
        if (remainingUses(id) > 0) refreshBaitSlot();
        if ((id == 15 || id == 16 || id == 17) && _baitPicture) _baitPicture->setVisible(true);
    } else if (item->isSecondSlotItem() && id != _selectedSecondItem) {
        if (auto previous = findItem(_selectedSecondItem)) previous->setEnabledLook();
        item->setDisabledLook();
        _selectedSecondItem = id;
        refreshSecondSlot();
    }
}

// Places the slots by which kinds of item are carried: positions 0 and 1 when there are both,
// position 2 for one alone. Touch areas and the badge are then derived from the buttons' new
// positions, so that code has to stay below the placing.
void Controls::layoutItemSlots() {
    const float s = _hudScale;
    const bool b = !_baitItems.empty();
    const bool t = !_secondSlotItems.empty();
    // An unused slot is moved far away as well as hidden, because its touch area is computed from
    // the button's position and would otherwise still catch touches.
    const gx::Vec2 away(-10000, -10000);
    const auto place = [](gx::Node* node, const gx::Vec2& at, bool visible) {
        if (!node) return;
        node->setPosition(at);
        node->setVisible(visible);
    };
    bool badge = false;
    if (b && t) {
        place(_baitSlotButton.get(), _inventorySlotPositions[0], true);
        place(_secondSlotButton.get(), _inventorySlotPositions[1], true);
        badge = true;
    } else if (b) {
        place(_baitSlotButton.get(), _inventorySlotPositions[2], true);
        place(_secondSlotButton.get(), away, false);
    } else if (t) {
        place(_secondSlotButton.get(), _inventorySlotPositions[2], true);
        place(_baitSlotButton.get(), away, false);
        badge = true;
    } else {
        if (_baitSlotButton) _baitSlotButton->setVisible(false);
        if (_secondSlotButton) _secondSlotButton->setVisible(false);
    }
    if (DebugVariables::getInstance()->hideUserInterface) badge = false;
    if (_secondSlotBadge) _secondSlotBadge->setVisible(badge);
    if (_baitSlotButton) _touchAreas[kAreaBaitSlot] = slotArea(_baitSlotButton->getPosition());
    if (_secondSlotButton) {
        _touchAreas[kAreaSecondSlot] = slotArea(_secondSlotButton->getPosition());
        // The badge is not a child of the button and has to be moved by hand. For a button at
        // (1000, 100) and scale 1 it goes to (1056, 144) in crosshair mode and to (944, 144)
        // otherwise.
        _secondSlotBadgeRest =
            _secondSlotButton->getPosition() + gx::Vec2(_crosshairAimMode ? 56 * s : -56 * s, 44 * s);
        if (_secondSlotBadge) _secondSlotBadge->setPosition(_secondSlotBadgeRest);
    }
}

void Controls::refreshBaitSlot() {
    const auto bait = findItem(_selectedBait);
    const int remaining = bait ? remainingUses(_selectedBait) : 0;
    // The slot is ready when a bait is selected, throwing is allowed, and there are uses left, no
    // limit, or the one extra bait granted by updateItemCooldowns. The carried count plays no part
    // here; throwFromSlots tests it separately.
    if (bait && _throwingEnabled && (remaining > 0 || remaining == -1 || _baitGrace)) {
        _baitSlotExhausted = false;
        if (_baitPicture) _baitPicture->setOpacity(255);
        if (_baitSlotBackground) _baitSlotBackground->setOpacity(255);
        if (_baitTutorialLevel && _baitPicture) {
            // The old pulse is stopped first, since this runs repeatedly and would otherwise stack
            // one endless animation on another.
            _baitPicture->stopAllActions();
            _baitPicture->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 1.15f)),
                                     gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 0.95f)), nullptr)));
        }
    } else {
        _baitSlotExhausted = true;
        if (_baitPicture) _baitPicture->setOpacity(127);
        if (_baitSlotBackground) _baitSlotBackground->setOpacity(0);
        if (_baitTutorialLevel && _baitPicture) {
            _baitPicture->stopAllActions();
            // Stopping the pulse can leave the picture at any size between 0.95 and 1.15, so it is
            // eased back to 1.
            _baitPicture->runAction(gx::ScaleTo::create(0.1f, 1));
        }
    }
}

// Two separate conditions are drawn here: exhausted comes from the use limit and hides the
// background, while empty comes from the carried count and changes the badge. Either one fades the
// icon.
void Controls::refreshSecondSlot() {
    const auto item = findItem(_selectedSecondItem);
    if (!item) return;
    const bool exhausted = remainingUses(_selectedSecondItem) < 1;
    _secondSlotExhausted = exhausted;
    if (_secondSlotBackground) _secondSlotBackground->setOpacity(exhausted ? 0 : 255);
    const bool empty = item->getCount() < 1;
    if (_secondSlotBadgeBg) _secondSlotBadgeBg->setVisible(!empty);
    if (_secondSlotBadgeNoAmmo) _secondSlotBadgeNoAmmo->setVisible(empty);
    if (_secondSlotBadgeLabel) _secondSlotBadgeLabel->setOpacity(empty ? 102 : 255);
    if (_secondSlotIcon) _secondSlotIcon->setOpacity(empty || exhausted ? 127 : 255);
    if (_secondSlotBadgeLabel) _secondSlotBadgeLabel->setString(std::to_string(item->getCount()));
    refreshSecondSlotMarker();
}

// The challenge marker shows while the running challenge asks for the selected item and at least
// one is left to throw.
void Controls::refreshSecondSlotMarker() {
    if (!_secondSlotMarker) return;
    _secondSlotMarker->setVisible(false);
    const auto data = GameData::getInstance();
    const auto item = findItem(_selectedSecondItem);
    if (data && item && data->isWeaponChallengeRunning() &&
        data->getWeaponChallengeEquipment() == _selectedSecondItem && item->getCount() > 0)
        _secondSlotMarker->setVisible(true);
}

// This switch governs the bait slot; throwFromSlots does not ask it for the second slot. The early
// return keeps repeated calls from restarting the bait picture's tutorial animation.
void Controls::disableItemThrowing() {
    if (!_throwingEnabled) return;
    _throwingEnabled = false;
    refreshBaitSlot();
}

void Controls::enableItemThrowing() {
    if (_throwingEnabled) return;
    _throwingEnabled = true;
    refreshBaitSlot();
}

// Gives back one use against the limit but leaves the carried count alone. With a limit of 2 and
// one use made, the remaining uses go from 1 back to 2.
void Controls::returnItemUse(int id) {
    const auto item = findItem(id);
    if (!item) {
        gx::logAt(gx::LogLevel::Warning, "controls: a use returned for item %d, which the player does not carry", id);
        return;
    }
    item->_used -= 1;
    if (id == _selectedBait) refreshBaitSlot();
    if (id == _selectedSecondItem) refreshSecondSlot();
}

// Gives back one use, whatever the count, and adds count pieces to what is carried.
void Controls::returnItem(int id, int count) {
    const auto item = findItem(id);
    if (!item) {
        gx::logAt(gx::LogLevel::Warning, "controls: %d of item %d returned, which the player does not carry", count,
                  id);
        return;
    }
    returnItemUse(id);
    item->setCount(item->getCount() + count);
    // returnItemUse has already redrawn the slot, but with the old count, so the badge needs this
    // second refresh.
    if (id == _selectedSecondItem) refreshSecondSlot();
}

void Controls::showPickUpSign(int id) {
    const auto item = findItem(id);
    if (!item || !item->isSecondSlotItem()) return;
    // A sign already up for the same item is left alone, so calling this repeatedly does not
    // restart its slide. A different id does run it again.
    if (_pickUpSignShown && _pickUpSignItemId == id) return;
    _pickUpSignItemId = id;
    if (_pickUpSign) {
        _pickUpSign->stopAllActions();
        _pickUpSign->runAction(gx::Spawn::create(gx::EaseSineOut::create(gx::MoveTo::create(0.3f, gx::Vec2(0, -106))),
                                                 gx::EaseSineOut::create(gx::ScaleTo::create(0.3f, 1)), nullptr));
    }
    // These flags change even if the sign's sprite could not be made, so picking up does not
    // depend on the picture.
    _pickUpDisabled = false;
    _pickUpSignShown = true;
}

void Controls::hidePickUpSign() {
    if (!_pickUpSignShown) return;
    if (_pickUpSign) {
        _pickUpSign->stopAllActions();
        _pickUpSign->runAction(gx::Spawn::create(gx::EaseSineOut::create(gx::MoveTo::create(0.2f, gx::Vec2(0, -250))),
                                                 gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 0.7f)), nullptr));
    }
    // A pick-up request still pending is dropped with the sign, and the id returns to -3 for no
    // item, so neither carries over to the next sign.
    _pickUpRequested = false;
    _pickUpSignItemId = -3;
    _pickUpDisabled = true;
    _pickUpSignShown = false;
}

void Controls::itemPickedUp(int id) {
    const auto item = findItem(id);
    if (!item) {
        gx::logAt(gx::LogLevel::Warning, "controls: picked up item %d, which the player does not carry", id);
        return;
    }
    returnItem(id, 1);
    if (item->isSecondSlotItem()) {
        // The sign goes back even when it was not up for this item.
        _pickUpSignShown = true;
        hidePickUpSign();
    }
}

// ---- throwing

bool Controls::takeBaitSlotPress() {
    const bool pressed = _baitSlotPressed;
    _baitSlotPressed = false;
    return pressed;
}

void Controls::pointAtBaitSlot() {
    if (!_tutorialLayer || !_baitSlotButton) return;
    const gx::Node* parent = _baitSlotButton->getParent();
    // The button's position is relative to its parent, so it is converted to world space for the
    // arrow, which lives in another layer.
    const gx::Vec2 at =
        parent ? parent->convertToWorldSpace(_baitSlotButton->getPosition()) : _baitSlotButton->getPosition();
    // From above, its tip just over the button.
    _tutorialLayer->showUiArrow(at + gx::Vec2(0, 50 * _hudScale), 7, 0);
    _pointingAtBaitSlot = true;
}

void Controls::stopPointingAtBaitSlot() {
    // The flag records that the arrow was put up from here, so an arrow the tutorial layer shows
    // for something else is not taken down.
    if (!_pointingAtBaitSlot) return;
    _pointingAtBaitSlot = false;
    if (_tutorialLayer) _tutorialLayer->hideUiArrow();
}

// Handles the end of a touch: a slot reacts when its touch flag is set and the touch also ends
// inside its area, so sliding off cancels. The throw itself is not made here; a request flag and
// the item id are left for the code that performs it.
void Controls::throwFromSlots(const gx::Vec2& end) {
    if (_touchFlags[kFlagBaitSlot] && inArea(kAreaBaitSlot, end)) {
        _baitSlotPressed = true;
        // The slot stands dimmed where the level lets no bait fly (the bait
        // lesson lets one fly only from the ground by its holes: not from a
        // rock or a stump, nor short of the place): a press there that did
        // nothing at all reads as a broken button, so it says why.
        if (!_throwingEnabled && findItem(_selectedBait))
            displayTipsMsg(TextManager::getInstance()->getText("TEXT_GAMEPLAY_BAIT_NOT_HERE_TIP"));
    }
    if (_secondSlotCooldown <= 0 && _touchFlags[kFlagSecondSlot] && inArea(kAreaSecondSlot, end) &&
        !_secondSlotExhausted) {
        const auto item = findItem(_selectedSecondItem);
        if (item && item->getCount() > 0) {
            const int remaining = remainingUses(_selectedSecondItem);
            // Counts the use first and then asks again what remains. With a limit of 3 and two
            // uses made, this throw brings the remainder to 0 and the slot is closed at once.
            if (remaining > 0 || remaining == -1) {
                item->_used += 1;
                if (remainingUses(_selectedSecondItem) == 0) _secondSlotExhausted = true;
                _secondThrowRequested = true;
                inventoryItem2 = _selectedSecondItem;
                // The second slot's count is lowered here, unlike the bait's, which the player
                // lowers when throwing.
                item->setCount(item->getCount() - 1);
                _secondSlotCooldown = 60;
            }
        }
        // Runs even if nothing was thrown, so the badge and icon match the stored count after the
        // touch.
        refreshSecondSlot();
    }
    if (_baitCooldown <= 0 && _touchFlags[kFlagBaitSlot] && inArea(kAreaBaitSlot, end) && !_baitSlotExhausted) {
        const auto bait = findItem(_selectedBait);
        if (bait) {
            const int remaining = remainingUses(_selectedBait);
            // The spare bait after the limit is thrown only while one is in
            // hand.
            if (bait->getCount() > 0 && (remaining >= 1 || remaining == -1 || _baitGrace)) {
                bait->_used += 1;
                refreshBaitSlot();
                // Using up the limit starts a pause of 60 frames, after which updateItemCooldowns
                // grants one extra bait. With a limit of 2, the second throw leaves 0 and starts
                // this pause. Granting it also uses up a previous extra bait.
                if (remainingUses(_selectedBait) < 1) {
                    _baitCooldown = 60;
                    _baitGrace = false;
                }
                // The player lowers the count when it throws.
                _baitThrowRequested = true;
                inventoryItem1 = _selectedBait;
            }
        }
    }
}

// Lowers both pauses by the frame multiplier, so they last about the same time at different frame
// rates: at a multiplier of 2, a pause of 60 is over after 30 calls. The values run on below zero,
// which is why they are tested with <= 0.
void Controls::updateItemCooldowns() {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    _secondSlotCooldown -= factor;
    // Remembered before the subtraction so that the extra bait is granted just once, in the call
    // where the pause crosses zero, and not on every later frame.
    const bool baitWaiting = _baitCooldown > 0;
    _baitCooldown -= factor;
    if (baitWaiting && _baitCooldown <= 0 && _selectedBait != -3 && remainingUses(_selectedBait) < 1) {
        // After the limit is used up, one more bait every 60 frames.
        _baitGrace = true;
        refreshBaitSlot();
    }
}
