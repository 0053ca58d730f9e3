// The item list of each tab of the shop: equipment, consumables, accessories,
// squeezers, one store pack, droids and summoning.

#include "game/scenes/shop/ShopScreen.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/text/Label.h"
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/kiosk/KioskZombieGraphics.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/store/IAPInfo.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/UpgradeRows.h"
#include "game/catalogues/worldmap/DroidInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Frame for nodes that serve as holders for other nodes.
const char* const kEmptyFrame = "empty_popup.png";

std::string text(const std::string& key) {
    return TextManager::getInstance()->getText(key);
}

// The translated text is itself the format pattern, so each language's version has to take exactly
// one integer.
std::string unlockText(int level) {
    return formatString(text("TEXT_SHOP_UNLOCKS_AT_LEVEL").c_str(), level);
}

// A mission still worth pointing at: it exists, is not marked completed and has progress left. One
// at 3 of 3 is refused even before its completed flag is set.
bool openMission(const std::shared_ptr<MissionData>& m) {
    return m && !m->_completed && m->_progress < m->_goal;
}

// Wraps the raw label in a shared pointer, so that callers can treat it like the sprites and texts
// made elsewhere on the page.
std::shared_ptr<gx::Label> bitmapLabel(const char* font, const std::string& value) {
    return qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont(font, value));
}

} // namespace

// ---- shared pieces -------------------------------------------------------------------

void ShopScreen::addItemBox(const gx::Vec2& position, float width, float height) {
    // The box is moved from wherever createBox() attached it to the decoration node. Detaching
    // without cleanup keeps its state, and it has to be detached because a node cannot have two
    // parents.
    auto box = createBox(position, width, height, -1);
    if (!box) return;
    box->removeFromParentAndCleanup(false);
    _tabDecorationNode->addChild(box.get());
}

// Dark panel at 40 percent opacity behind a text. It is returned so that a caller can hide it
// later; callers that never need it again ignore the result.
std::shared_ptr<gx::Node> ShopScreen::addStatPanel(const gx::Vec2& position, float width, float height) {
    auto panel = ScalableBgSprite::create("shop_number_bg", width, height, 10, 0);
    if (!panel) return nullptr;
    panel->setPosition(position);
    panel->setColor(gx::Color3B(0, 0, 0));
    panel->setOpacityRatio(0.4f);
    _tabDecorationNode->addChild(panel.get());
    return panel;
}

void ShopScreen::addSlowGlow(const gx::Vec2& position, float scale) {
    auto glow = QMUtils::createSpriteWithScale("big_icon_glow.png", position, scale);
    if (!glow) return;
    glow->setOpacity(229);
    glow->setColor(gx::Color3B(178, 178, 178));
    _tabDecorationNode->addChild(glow.get());
    // One glow is remembered at a time, so a second call on the same page replaces the first. The
    // droid page copies the pointer aside between its two calls.
    _glowSprite = glow;
    _useSlowGlow = true;
}

// Draws the panel, a lock at its right edge and the given text slightly left of the middle. With
// the panel at x 180 the lock is at 280 and the text at 176. A null label leaves just panel and
// lock.
void ShopScreen::addLockPanel(const gx::Vec2& p, const std::shared_ptr<TextContainer>& label) {
    addStatPanel(p, 200, 48);
    if (auto lock = QMUtils::createSpriteWithScale("popup_lock_icon.png", gx::Vec2(p.x + 100, p.y + 8), 0.8f))
        _tabDecorationNode->addChild(lock.get());
    if (label) {
        label->setPosition(gx::Vec2(p.x - 4, p.y));
        _contentNode->addChild(label.get());
    }
}

// Adds a centred text to the content node. The label is returned for callers that change or hide
// it afterwards, and is null when it could not be made.
std::shared_ptr<TextContainer> ShopScreen::addContentText(const std::string& value, const gx::Vec2& position,
                                                          int fontKind, bool upper, float scale, float maxWidth) {
    auto label = TextContainer::create(value, fontKind, upper, 1, 1, scale, maxWidth);
    if (!label) return nullptr;
    label->setPosition(position);
    _contentNode->addChild(label.get());
    return label;
}

// Puts a caption above the button, measured from its touch area. The button must already be in its
// final place: at y 40 with a touch height of 80 and a gap of 18, the caption lands at 40 + 40 +
// 18 = 98.
void ShopScreen::addBuyCaption(const std::shared_ptr<BuyButton>& button, float gap, const std::string& key) {
    if (!button) return;
    const gx::Vec2 at = button->getPosition();
    addContentText(text(key), gx::Vec2(at.x, at.y + button->touchRect.size.height / 2 + gap), 3, true, 0.4f, 310);
}

// Marks the button for each open mission of the given kind that names this item, and makes it
// pulse when the balance covers the price. Both the position and the price are read from the
// button, so call this after they are set.
void ShopScreen::pointMissions(int kind, int itemId, const std::shared_ptr<BuyButton>& button, int balance,
                               float xOffset) {
    if (!button) return;
    for (const auto& m : LevelProgressionInfo::getInstance()->getMissions()) {
        if (!openMission(m) || m->_kind != kind) continue;
        // The mission field that names the item depends on the kind: accessory for 8, machine for
        // 6 and 7, equipment for the rest. Kind 9 names no item, so it is compared with itself and
        // matches whatever the caller passes.
        const int named = kind == 8                ? m->_accessoryId
                          : kind == 9              ? itemId
                          : kind >= 6 && kind <= 7 ? m->_machineId
                                                   : m->_equipmentId;
        if (named != itemId) continue;
        addMissionPointer(button->getPosition() + gx::Vec2(xOffset, 0), true);
        if (balance >= button->price) startPulsingButton(button);
    }
}

// Shows a text that rises by 50 units and removes itself. The flag behind visibleFlag is written
// about two seconds later, so it must live at least that long; null is accepted when nobody needs
// to know.
void ShopScreen::showFloatingHint(const std::string& value, const gx::Vec2& position, bool* visibleFlag) {
    auto label = TextContainer::create(value, 0, false, 1, 1, 0.5f, 600);
    if (!label) return;
    // FadeOut changes the opacity of the container only; cascading carries it to the glyphs
    // inside.
    QMUtils::setCascadeOpacityRecursiveShared(label, true);
    label->setPosition(position);
    _frame->addChild(label.get(), 1000);
    label->runAction(gx::EaseOut::create(gx::MoveBy::create(2, gx::Vec2(0, 50)), 3));
    // One second of rest and one of fading match the two seconds of the movement. The callback
    // comes before RemoveSelf, so the flag is cleared while the label still exists.
    label->runAction(gx::Sequence::create(gx::DelayTime::create(1), gx::FadeOut::create(1),
                                          gx::CallFunc::create([visibleFlag] {
                                              if (visibleFlag) *visibleFlag = false;
                                          }),
                                          gx::RemoveSelf::create(), nullptr));
}

// ---- entry -------------------------------------------------------------------------------

void ShopScreen::buildItemList(int subView) {
    // Stored before the switch because the equipment and consumable builders each serve several
    // sub-views and read this field to tell them apart.
    _currentSubView = subView;
    switch (subView) {
    case ShopSubViews::Harpoons:
    case ShopSubViews::Guns:
    case ShopSubViews::Jetpacks:
        buildEquipmentList();
        return;
    case ShopSubViews::Menu:
        buildMenu();
        return;
    case ShopSubViews::Droids:
        buildDroidList();
        return;
    // The three views share one builder, which goes on to prices only for traps and ammunition;
    // for the remaining one it stops after the picture, name and box.
    case ShopSubViews::Traps:
    case ShopSubViews::Unused:
    case ShopSubViews::Ammunition:
        buildConsumableList();
        return;
    case ShopSubViews::Accessories:
        buildAccessoryList();
        return;
    case ShopSubViews::Machines:
        buildMachineList();
        return;
    case ShopSubViews::StorePack:
        buildPackList();
        return;
    case ShopSubViews::Summon:
        buildSummonList();
        return;
    default:
        break;
    }
    // Reached only by sub-views without a builder of their own. The store message covers both the
    // dedicated view and any such view while the store is unavailable; otherwise a plain text
    // names the tab.
    if (subView == ShopSubViews::StoreNotLoaded || _storeUnavailable) {
        auto label = TextContainer::createMultiline(text("TEXT_CURRENCY_SHOP_CONTENT_NOT_LOADED"), 3, false, 1, 1,
                                                    0.75f, _popupSize.width - 120);
        if (label) _contentNode->addChild(label.get());
        return;
    }
    if (auto label = bitmapLabel("double_font.fnt", formatString("subview: %d", _currentTab))) {
        label->setScale(0.5f);
        label->setColor(gx::Color3B(0, 0, 0));
        _contentNode->addChild(label.get());
    }
}

// ---- equipment ---------------------------------------------------------------------------

void ShopScreen::buildEquipmentList() {
    // The item comes from the current tab, and without that tab the page stays empty. Items not
    // yet bought get a purchase box and the method returns early; bought ones get two upgrade
    // blocks.
    auto tab = findTabByTabId(_currentTab);
    if (!tab) return;
    const int id = tab->getEquipmentId();
    auto item = ItemsInfo::itemsInfoWithId(id);
    auto data = GameData::getInstance();
    auto record = data->getEquipmentData(id);
    const int level = data->getPlayerLevel();
    const bool bought = record && record->bought;

    // Two shadow shapes: ids 0 to 8 except 3 and 6 get a wide flat one at y 30 - 80 = -50, the
    // others a taller one at 30 - 60 = -30.
    const bool nearShadow = id >= 0 && id <= 8 && id != 3 && id != 6;
    if (auto shadow = QMUtils::createSpriteAtPosition("shop_item_shadow.png",
                                                      gx::Vec2(-240, 30 + (nearShadow ? -80.0f : -60.0f)))) {
        shadow->setScaleX(nearShadow ? 1.0f : 0.85f);
        shadow->setScaleY(nearShadow ? 0.25f : 0.95f);
        _tabDecorationNode->addChild(shadow.get());
    }
    if (auto glow = QMUtils::createSpriteAtPosition("big_icon_glow.png", gx::Vec2(-240, 30))) {
        glow->setOpacity(127);
        _tabDecorationNode->addChild(glow.get());
        _glowSprite = glow;
        // The glow on this page is not the slow kind that addSlowGlow() registers, so the flag is
        // reset in case another page left it set.
        _useSlowGlow = false;
    }
    if (auto icon = QMUtils::createSpriteWithScale(item->equipmentIcon, gx::Vec2(-240, 30), 1.1f))
        _tabDecorationNode->addChild(icon.get());
    addContentText(text(item->name), gx::Vec2(-240, 164), 3, true, 0.5f, 350);
    if (auto info = addButton(36, kEquipmentInfoId)) info->setPosition(gx::Vec2(-140, 164));

    if (!bought) {
        addItemBox(gx::Vec2(180, 50), 350, 268);
        // Made on demand, because only two of the three branches below show the unlock text.
        auto lockLabel = [&item] {
            return TextContainer::create(unlockText(item->unlockLevel), 3, true, 1, 1, 0.6f, 0);
        };
        // Three outcomes for an item not yet bought. Once the unlock level is reached it is sold
        // for coins; before that, a player of level 6 or more may buy it early if it has a premium
        // price; anybody else sees just the lock. With an unlock level of 12, level 12 gets coins,
        // level 8 the premium offer and level 4 the lock.
        if (level >= item->unlockLevel) {
            auto button = addBuyButton(53, kBuyButtonId, item->coinPrice);
            if (button) {
                button->setPosition(gx::Vec2(180, 40));
                // The product id goes into the button's data record, which is looked up by id and
                // so exists only after addBuyButton().
                if (auto buttonRecord = getButtonDataWithId(kBuyButtonId)) buttonRecord->productId = item->productId;
                addBuyCaption(button, 18, "TEXT_SHOP_BUY_ITEM");
                // While the equipment menu button is being pointed out, buying is blocked here,
                // with item 20 as the exception.
                if (_pulseEquipmentMenuButton && id != 20) disableButton(kBuyButtonId);
                pointMissions(4, id, button, data->getCash(), 140);
            }
        } else if (item->premiumPrice >= 1 && level >= 6) {
            auto button = addBuyButton(54, kBuyButtonId, item->premiumPrice);
            if (button) {
                button->setPosition(gx::Vec2(180, -20));
                if (auto buttonRecord = getButtonDataWithId(kBuyButtonId)) buttonRecord->productId = item->productId;
                addBuyCaption(button, 18, "TEXT_EQUIPMENT_SHOP_BUY_WITH_PREMIUM_CURRENCY");
                if (_pulseEquipmentMenuButton) disableButton(kBuyButtonId);
            }
            // The lock sits above the button, since the item is still locked for coins although it
            // can be bought.
            addLockPanel(gx::Vec2(180, 116), lockLabel());
        } else {
            addLockPanel(gx::Vec2(180, 50), lockLabel());
        }
        return;
    }

    if (_currentSubView == ShopSubViews::Guns) {
        auto& store = QMNSUD::getInstance();
        // Runs the first time a bought gun is shown. The last call stores the flag, so later
        // visits skip the block. The method carries on afterwards and still builds the page.
        if (!QMNSUD::getBoolWithDefault(store, "kShopSubViewSecondaryWeapon", false)) {
            QMNSUD::setBool(store, "allHide", true);
            QMNSUD::setBool(store, "LEVEL_6_NO_FINISH", true);
            animateOut();
            if (_tutorialLayer) _tutorialLayer->startConversation(74);
            QMNSUD::setBool(store, "kShopSubViewSecondaryWeapon", true);
        }
    }

    // What one upgrade block displays: current value, gain of the next level, price and product.
    // The gain fields stay blank on a finished track.
    struct Track {
        std::string icon, title, value, unit, gain, gainUnit;
        int price = 0;
        bool premium = false;
        std::string productId;
    };
    Track t1, t2;
    const int l1 = record->upgradeLevel1, l2 = record->upgradeLevel2;
    // Whether a further level exists, kept per track, since one can be finished before the other.
    const bool below1 = l1 < item->maxUpgradeLevel1, below2 = l2 < item->maxUpgradeLevel2;
    const std::string feet = text("TEXT_SHOP_EQUIPMENT_PROPERTY_FEET");
    // Carried ammunition at the first track's level: with a base of 10 and steps of 5, level 2
    // shows 20.
    const int ammo = l1 * item->stockPerStep + item->baseStock;
    // Fills the display part of a track. Price and product are set further down, because they come
    // from the sub-view and not from the kind of weapon.
    auto set = [](Track& t, const char* icon, const char* title, int value, const std::string& unit, int gain,
                  const std::string& gainUnit, bool below) {
        t.icon = icon;
        t.title = text(title);
        t.value = formatString("%d", value);
        t.unit = unit;
        if (below) {
            t.gain = formatString("+%d", gain);
            t.gainUnit = gainUnit;
        }
    };
    switch (id) {
    case 0:
    case 1:
    case 2: {
        auto now = ItemsInfo::harpoonInfoWithLevels(id, l1, l2);
        // Both levels are raised together, so one lookup serves the two tracks, and each gain is
        // the difference of its own pair of values. If tier plus strength goes from 2 to 3, the
        // first track reads 100% with +50%.
        auto next = ItemsInfo::harpoonInfoWithLevels(id, l1 + 1, l2 + 1);
        const int v1 = 50 * (now->tier + now->strength), n1 = 50 * (next->tier + next->strength);
        const int v2 = 2 * (now->ropeSegments + now->ropeSegmentsBonus);
        const int n2 = 2 * (next->ropeSegments + next->ropeSegmentsBonus);
        set(t1, "upgrade_icon_harpoon_1.png", "TEXT_EQUIPMENT_SHOP_HARPOON_UPGRADE_1", v1, "%", n1 - v1, "%", below1);
        set(t2, "upgrade_icon_harpoon_2.png", "TEXT_EQUIPMENT_SHOP_HARPOON_UPGRADE_2", v2, feet, n2 - v2, feet, below2);
        break;
    }
    case 20:
    case 21: {
        auto now = id == 20 ? ItemsInfo::basicJetpackInfoWithLevels(l1, l2) : ItemsInfo::jetpackInfoWithLevels(l1, l2);
        auto next = id == 20 ? ItemsInfo::basicJetpackInfoWithLevels(l1 + 1, l2 + 1)
                             : ItemsInfo::jetpackInfoWithLevels(l1 + 1, l2 + 1);
        // Each value is rounded on its own and the gain is taken between rounded numbers, so the
        // displayed value plus the displayed gain equals what the next level will show. A power of
        // 1.2 against a reference of 0.8 gives 150.
        auto percent = [](float a, float b) { return static_cast<int>(std::lround(100 * a / b)); };
        const int v1 = percent(now->power, now->referencePower), n1 = percent(next->power, next->referencePower);
        const int v2 = percent(now->flightTime, now->referenceFlightTime);
        const int n2 = percent(next->flightTime, next->referenceFlightTime);
        set(t1, "upgrade_icon_jetpack_power.png", "TEXT_EQUIPMENT_SHOP_JETPACK_UPGRADE_1", v1, "%", n1 - v1, "%",
            below1);
        set(t2, "upgrade_icon_jetpack_flytime.png", "TEXT_EQUIPMENT_SHOP_JETPACK_UPGRADE_2", v2, "%", n2 - v2, "%",
            below2);
        break;
    }
    // The first track is the ammunition stock; the second counts from 1 at level 0 and rises by
    // one per level.
    case 4:
        set(t1, "upgrade_icon_more_ammo_netgun.png", "TEXT_EQUIPMENT_SHOP_BOOSTER_UPGRADE_1_AMMO", ammo, "",
            item->stockPerStep, "", below1);
        set(t2, "upgrade_icon_catch_netgun.png", "TEXT_EQUIPMENT_NET_GUN_UPGRADE_2", l2 + 1, "", 1, "", below2);
        break;
    // Both tracks are percentages that start at 100 and rise by 50 per level, so level 2 reads
    // 200%.
    case 5:
        set(t1, "upgrade_icon_damage_tranquilizer.png", "TEXT_EQUIPMENT_TRANQUILIZER_UPGRADE_1", 100 + 50 * l1, "%", 50,
            "%", below1);
        set(t2, "upgrade_icon_speed_tranquilizer.png", "TEXT_EQUIPMENT_TRANQUILIZER_UPGRADE_2", 100 + 50 * l2, "%", 50,
            "%", below2);
        break;
    // As for item 4, except that the second track counts from 2 at level 0.
    case 7:
        set(t1, "upgrade_icon_more_ammo_tesla.png", "TEXT_EQUIPMENT_SHOP_BOOSTER_UPGRADE_1_AMMO", ammo, "",
            item->stockPerStep, "", below1);
        set(t2, "upgrade_icon_chain_tesla.png", "TEXT_EQUIPMENT_TESLA_GUN_UPGRADE_2", l2 + 2, "", 1, "", below2);
        break;
    // Ammunition on the first track and a percentage from 100 in steps of 50 on the second.
    case 8:
        set(t1, "upgrade_icon_more_ammo_freezer.png", "TEXT_EQUIPMENT_SHOP_BOOSTER_UPGRADE_1_AMMO", ammo, "",
            item->stockPerStep, "", below1);
        set(t2, "upgrade_icon_harpoon_2.png", "TEXT_EQUIPMENT_TRANQUILIZER_UPGRADE_1", 100 + 50 * l2, "%", 50, "%",
            below2);
        break;
    default:
        break;
    }
    // Gun upgrades may cost either currency depending on the level, so the premium flag is asked
    // for each track. Other equipment uses the coin price and leaves the flag false.
    if (_currentSubView == ShopSubViews::Guns) {
        t1.price = ItemsInfo::firstUpgradePrice(id, l1);
        t1.premium = ItemsInfo::isFirstUpgradePremium(id, l1);
        t2.price = ItemsInfo::secondUpgradePrice(id, l2);
        t2.premium = ItemsInfo::isSecondUpgradePremium(id, l2);
    } else {
        t1.price = ItemsInfo::firstUpgradeCoinPrice(id, l1);
        t2.price = ItemsInfo::secondUpgradeCoinPrice(id, l2);
    }
    t1.productId = ItemsInfo::firstUpgradeProductId(id, l1);
    t2.productId = ItemsInfo::secondUpgradeProductId(id, l2);
    // Spanish sets a space before the unit, so 50% becomes 50 %. Blank units are skipped, since a
    // lone space would widen the text for nothing.
    if (GameSettings::getInstance()->getLanguage() == "es") {
        for (Track* t : {&t1, &t2}) {
            if (!t->unit.empty()) t->unit = formatString(" %s", t->unit.c_str());
            if (!t->gainUnit.empty()) t->gainUnit = formatString(" %s", t->gainUnit.c_str());
        }
    }

    // The arrays below are parallel: index 0 is the first track with its upper block, index 1 the
    // second with the lower one.
    std::shared_ptr<UpgradeBlock> blocks[2];
    const Track* tracks[2] = {&t1, &t2};
    const int ids[2] = {kUpgrade1Id, kUpgrade2Id};
    const int levels[2] = {l1, l2};
    const int maxima[2] = {item->maxUpgradeLevel1, item->maxUpgradeLevel2};
    const float ys[2] = {130, -30};
    for (int i = 0; i < 2; ++i) {
        const Track& t = *tracks[i];
        auto holder = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
        if (holder && !t.icon.empty())
            if (auto icon = QMUtils::createSpriteFromFrame(t.icon)) holder->addChild(icon.get());
        blocks[i] = addUpgradeBlock(gx::Vec2(180, ys[i]), ids[i], holder, t.title, levels[i], maxima[i], t.premium);
        if (!blocks[i]) continue;
        auto& block = blocks[i];
        if (block->buyButton) block->buyButton->setPrice(t.price);
        // Each block has its own button id, so the two product ids are kept in separate records.
        if (auto buttonRecord = getButtonDataWithId(ids[i])) buttonRecord->productId = t.productId;
        block->setStatTexts(t.value, t.unit);
        // A finished track shows its value without a gain, and its button switches to the maximum
        // state.
        if (levels[i] < maxima[i])
            block->setUpgradeTexts(t.gain, t.gainUnit);
        else if (block->buyButton)
            block->buyButton->showMaxUpgrade();
        // The check on the maximum comes last for a reason: a finished track keeps its maximum
        // look even when the player's level is below the selection level.
        if (block->buyButton && level < item->selectionLevel && levels[i] < maxima[i])
            block->buyButton->setLockedUntilLevel(item->selectionLevel);
        if (_pulseEquipmentMenuButton) disableButton(ids[i]);
        // Every block starts without pointer and pulse; the mission loop below turns them on again
        // where they are due.
        block->hideMissionPointer();
        if (block->buyButton) stopPulsingButton(block->buyButton);
    }
    for (const auto& m : LevelProgressionInfo::getInstance()->getMissions()) {
        // Kind 5 asks for an upgrade of a given item, and any track value other than 0 means the
        // second block. The button pulses only when the player's cash covers the price.
        if (!openMission(m) || m->_kind != 5 || m->_equipmentId != id) continue;
        auto& block = blocks[m->_upgradeTrack != 0 ? 1 : 0];
        if (!block) continue;
        block->showMissionPointer();
        if (block->buyButton && data->getCash() >= block->buyButton->price) startPulsingButton(block->buyButton);
    }
}

// ---- consumables -----------------------------------------------------------------------

void ShopScreen::buildConsumableList() {
    auto tab = findTabByTabId(_currentTab);
    // Item 9 is the fallback when the tab cannot be found.
    const int id = tab ? tab->getEquipmentId() : 9;
    auto item = ItemsInfo::itemsInfoWithId(id);
    auto data = GameData::getInstance();
    auto record = data->getEquipmentData(id);

    if (auto shadow = QMUtils::createSpriteAtPosition("shop_item_shadow.png", gx::Vec2(-240, -30))) {
        shadow->setScaleX(0.85f);
        shadow->setScaleY(0.95f);
        _tabDecorationNode->addChild(shadow.get());
    }
    addSlowGlow(gx::Vec2(-240, 30), 1.5f);
    // An empty holder at the place of the character; on this page nothing is added to it.
    _characterSprite = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(-240, -170), gx::Vec2(0, 0), 0.85f);
    if (_characterSprite) _contentNode->addChild(_characterSprite.get());
    addItemBox(gx::Vec2(190, 50), 350, 270);
    addContentText(text(item->name), gx::Vec2(-240, 174), 3, true, 0.5f, 310);
    if (auto icon = QMUtils::createSpriteWithScale(item->equipmentIcon, gx::Vec2(-240, 30), 1.1f))
        _tabDecorationNode->addChild(icon.get());

    // Wrapping width of the effect text, chosen by the same branches that decide whether the item
    // can be sold at all. A locked item returns from inside its branch, after the picture, name
    // and box have been drawn.
    float lineWidth = 0;
    if (_currentSubView == ShopSubViews::Traps) {
        // Traps depend on the player's level, ammunition on owning the weapon it belongs to, which
        // is why the two checks look at different data.
        if (data->getPlayerLevel() < item->unlockLevel) {
            addLockPanel(gx::Vec2(190, 50),
                         TextContainer::createMultiline(unlockText(item->unlockLevel), 3, true, 1, 1, 0.6f, 180));
            return;
        }
        lineWidth = 270;
    } else if (_currentSubView == ShopSubViews::Ammunition) {
        if (!(record && record->bought)) {
            addLockPanel(gx::Vec2(190, 50), TextContainer::createMultiline(text("TEXT_SELECT_EQUIPMENT_NOT_BOUGHT"), 3,
                                                                           true, 1, 1, 0.6f, 180));
            // The explanation under the lock depends on the item, one text for each of the ids 9,
            // 10, 12 and 13.
            const char* key = id == 9    ? "TEXT_CONSUMABLE_NET_UNLOCK"
                              : id == 10 ? "TEXT_CONSUMABLE_TRANQUILIZER_BULLET_UNLOCK"
                              : id == 12 ? "TEXT_CONSUMABLE_TESLA_BALL_UNLOCK"
                              : id == 13 ? "TEXT_CONSUMABLE_FREEZER_BULLET_UNLOCK"
                                         : "";
            addContentText(key[0] ? text(key) : std::string(), gx::Vec2(186, -30), 3, true, 0.4f, 300);
            return;
        }
        lineWidth = 180;
    } else {
        return;
    }

    const gx::Vec2 panel(190, 104);
    addStatPanel(panel, 272, 80);
    addContentText(text("TEXT_CONSUMABLE_EFFECT_TITLE"), gx::Vec2(panel.x, panel.y + 58), 3, false, 0.32f, 310);
    if (auto description = TextContainer::createMultiline(text(item->effectTextKey), 3, true, 1, 1, 0.38f, lineWidth)) {
        description->setPosition(gx::Vec2(panel.x - 4, panel.y));
        _contentNode->addChild(description.get());
    }
    auto button = addBuyButton(54, kBuyButtonId, item->premiumPrice);
    if (!button) return;
    button->setPosition(gx::Vec2(190, -22));
    if (auto buttonRecord = getButtonDataWithId(kBuyButtonId)) {
        buttonRecord->productId = item->productId;
        // At full stock the record is disabled and the button greyed, so that behaviour and look
        // agree. An item without a record counts as not full.
        if (record && record->stock >= data->getMaxEquipmentStock(id)) {
            buttonRecord->disable();
            button->setButtonColor(gx::Color3B(93, 93, 87));
        }
    }
    addBuyCaption(button, 16, "TEXT_SHOP_BUY_ITEM");
    pointMissions(4, id, button, data->getCash(), 140);
}

// ---- accessories ------------------------------------------------------------------------

void ShopScreen::buildAccessoryList() {
    auto tab = findTabByTabId(_currentTab);
    // Accessory 2 is the fallback when the tab cannot be found.
    const int id = tab ? tab->getAccessoryId() : 2;
    auto info = ItemsInfo::accessoryInfoWithId(id);
    auto data = GameData::getInstance();
    auto record = data->getAccessoryData(id);
    const bool owned = record && record->owned;
    // Earned accessories are not for sale: the page shows the rank that gives them in place of a
    // price. Item 20 is treated the same way and also gets its own check box.
    const bool earned = id == 20 || info->rewardAccessory;

    if (auto shadow = QMUtils::createSpriteAtPosition("shop_item_shadow.png", gx::Vec2(-185, -94))) {
        shadow->setScaleX(0.7f);
        shadow->setScaleY(0.4f);
        _tabDecorationNode->addChild(shadow.get());
    }
    addSlowGlow(gx::Vec2(-200, 50), 1.5f);
    _characterSprite = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(-200, -150), gx::Vec2(0, 0), 0.85f);
    if (_characterSprite) {
        _contentNode->addChild(_characterSprite.get());
        // Positions inside a scaled node shrink with it: 200 units up at scale 0.85 from y -150
        // puts the picture's origin at y 20 on the page.
        auto inner = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(0, 200), gx::Vec2(0, 0), 1.0f);
        if (inner) {
            _characterSprite->addChild(inner.get());
            _characterMask = createMaskedContainer(gx::Rect());
            if (_characterMask) {
                inner->addChild(_characterMask.get());
                if (auto character = QMUtils::createSpriteFromFrame("accessories_tam.png"))
                    _characterMask->addChild(character.get());
                // Without a preview mask the rectangle is 1600 by 1600 around the origin, large
                // enough to leave the character uncut.
                _characterMask->setMaskRect(info->previewMasks.empty() ? gx::Rect(-800, -800, 1600, 1600)
                                                                       : info->previewMasks.front());
                // The accessory's own images are added beside the mask, not inside it. They are
                // therefore neither clipped nor hidden with the character, and are drawn on top of
                // it.
                _characterMask->setVisible(info->showsCharacter);
            }
            for (const auto& frame : info->images)
                if (auto picture = QMUtils::createSpriteFromFrame(frame)) inner->addChild(picture.get());
        }
    }
    addItemBox(gx::Vec2(190, 50), 350, 270);
    addContentText(text(info->name), gx::Vec2(-200, 174), 3, true, 0.5f, 310);

    gx::Vec2 p(190, 128);
    float panelWidth = 272;
    if (earned) {
        panelWidth = 260;
        p = gx::Vec2(190, 40);
    }
    // Must follow the block above, because item 20 also counts as earned and needs a place of its
    // own, with room for the check box below.
    if (id == 20) p = gx::Vec2(190, 70);
    addStatPanel(p, panelWidth, 40);
    // Made in every case and hidden again further down for earned accessories.
    auto wornPanel = addStatPanel(gx::Vec2(190, 53), 272, 40);

    // The first bonus the accessory gives.
    std::string bonus;
    // Turns a fraction into a whole percentage, dropping any remainder: 0.25 becomes 25.
    auto pct = [](float f) { return static_cast<int>(f * 100); };
    const std::string& language = GameSettings::getInstance()->getLanguage();
    // Only the first matching bonus is named, so the order of these tests decides what an
    // accessory with several bonuses shows. If none matches, the text stays blank.
    if (info->levelDropBonus > 0)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_MORE_COINS").c_str(), pct(info->levelDropBonus));
    else if (info->machineBonus >= 1)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_MORE_PRODUCTS_SWAMP").c_str(), info->machineBonus);
    else if (info->machineGroupBonus1 >= 1)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_MORE_PRODUCTS_BEACH").c_str(), info->machineGroupBonus1);
    else if (info->machineGroupBonus2 >= 1)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_MORE_PRODUCTS_SNOW").c_str(), info->machineGroupBonus2);
    else if (info->machineGroupBonus3 >= 1)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_MORE_PRODUCTS_CITY").c_str(), info->machineGroupBonus3);
    else if (info->machineGroupBonus4 >= 1)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_MORE_PRODUCTS_LAGOON").c_str(), info->machineGroupBonus4);
    else if (info->zombieBonus >= 1)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_MORE_ZOMBIES").c_str(), info->zombieBonus * 100);
    else if (info->droidSearchBonus > 0)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_BOSS_DROID_COOL_DOWN").c_str(), pct(info->droidSearchBonus));
    else if (info->countdownBonus > 0)
        bonus = formatString(text("TEXT_SHOP_HAT_PROPERTY_STUN_TIME_HALF").c_str(), pct(info->countdownBonus));
    else if (info->zombieQualityBonus > 0)
        bonus = text("TEXT_SHOP_HAT_PROPERTY_BOSS_MORE_VIOLET_ZOMBIE");
    const std::string worn =
        formatString(text("TEXT_SHOP_HAT_EQUIP_PROPERTY_DESCRIPTION").c_str(), GameData::getAccessoryHealthBonus(id));

    // Earned accessories show the rank's badge, number and title in the panel; bought ones get
    // captions over the two bonus panels instead.
    if (earned) {
        if (wornPanel) wornPanel->setVisible(false);
        auto rank = makeRankInfoForRank(rankForRewardAccessory(id));
        if (auto badge = QMUtils::createSpriteAtPosition(rank->badgeBackground, gx::Vec2(p.x - 130 + 20, p.y))) {
            if (auto number = QMUtils::createSpriteFromFrame(rank->badge)) {
                // A child's position counts from its parent's lower left corner, so half the
                // content size centres the number on the badge.
                number->setPosition(gx::Vec2(badge->getContentSize().width / 2, badge->getContentSize().height / 2));
                badge->addChild(number.get());
            }
            _contentNode->addChild(badge.get());
        }
        if (auto description =
                TextContainer::createMultiline(text("TEXT_REWARD_RANK_DESCRIPTION"), 3, false, 1, 2, 0.32f, 310)) {
            description->setPosition(gx::Vec2(p.x, p.y + 60));
            _contentNode->addChild(description.get());
        }
        if (auto title = TextContainer::createMultiline(rank->title, 0, false, 1, 1, 0.35f, 200)) {
            title->setPosition(gx::Vec2(p.x + 30, p.y + 1));
            _contentNode->addChild(title.get());
        }
    } else {
        // Two captions at x 190 - 136 = 54, each 35 above the middle of its panel: y 163 for the
        // bonus and 88 for the bonus while worn.
        for (auto pair : {std::make_pair("TEXT_SHOP_HAT_PROPERTY_TITLE", p.y),
                          std::make_pair("TEXT_SHOP_HAT_EQUIP_PROPERTY_TITLE", 53.0f)})
            if (auto title = TextContainer::createMultiline(text(pair.first), 3, false, 0, 1, 0.32f, 310)) {
                title->setPosition(gx::Vec2(p.x - 136, pair.second + 35));
                _contentNode->addChild(title.get());
            }
    }
    // Decides with the language how the bonus text is laid out: French and German centre it for
    // these product bonuses, Korean for any bonus.
    const bool extrasBonus =
        info->machineBonus || info->machineGroupBonus1 || info->machineGroupBonus2 || info->machineGroupBonus3;
    if (language == "ko" || ((language == "fr" || language == "de") && extrasBonus)) {
        addContentText(bonus, p, 0, true, TextManager::getInstance()->isChinese() ? 0.35f : 0.32f, 330);
    } else {
        const float scale = language == "ja" ? 0.28f : TextManager::getInstance()->isChinese() ? 0.35f : 0.32f;
        // Hung from their top edge half their height above the panel's
        // middle: each text fills its panel, under its caption.
        auto bonusText = TextContainer::createMultiline(bonus, 0, false, 0, 0, scale, panelWidth - 20);
        if (bonusText) {
            // Texts of 28 or more are raised a further 3. A height of 20 puts the top edge at 128
            // + 10 = 138, a height of 30 at 128 + 15 + 3 = 146. Rounding keeps the text on whole
            // units.
            const float lift = bonusText->getTextHeight() >= 28 ? 3.0f : 0.0f;
            bonusText->setPosition(gx::Vec2(std::round(p.x - panelWidth / 2 + 10),
                                            std::round(p.y + bonusText->getTextHeight() / 2 + lift)));
            _contentNode->addChild(bonusText.get());
        }
        auto wornText = TextContainer::createMultiline(worn, 0, false, 0, 0, scale, 252);
        if (wornText) {
            wornText->setPosition(
                gx::Vec2(std::round(190 - 272 / 2.0f + 10), std::round(53 + wornText->getTextHeight() / 2)));
            wornText->setVisible(!earned);
            _contentNode->addChild(wornText.get());
        }
    }

    // The button is made even for owned and earned items and hidden below, so the code in between
    // can treat all accessories alike. Type 54 goes with premium prices, 53 with coins.
    auto button = addBuyButton(info->premium ? 54 : 53, kBuyButtonId, info->price);
    if (button) {
        button->setPosition(gx::Vec2(190, -28));
        if (auto buttonRecord = getButtonDataWithId(kBuyButtonId)) buttonRecord->productId = info->productId;
    }
    if (id == 20) {
        // Check box for wearing item 20. The mark is refreshed after the button exists, because it
        // displays the current state on it.
        if (auto wear = addButton(71, kExtra20Id)) {
            wear->setPosition(gx::Vec2(p.x, p.y - 80));
            wear->setText(text("TEXT_EXTRAS_ITEM_SELECTED_CHECK_MARK"));
            refreshExtraCheckMark(kExtra20Id);
        }
    }
    auto check = QMUtils::createSpriteWithScale("popup_check_icon.png", gx::Vec2(190, -28), 1.1f);
    if (check) {
        check->setVisible(false);
        _tabDecorationNode->addChild(check.get());
    }
    // Hiding the button changes only its look, while the record is what carries the product id, so
    // both are switched off. The check mark takes the button's place.
    if (owned) {
        if (button) button->setVisible(false);
        if (auto buttonRecord = getButtonDataWithId(kBuyButtonId)) buttonRecord->disable();
        if (check) check->setVisible(true);
    }
    auto infoButton = addButton(36, kHatInfoId);
    if (infoButton) infoButton->setPosition(gx::Vec2(p.x - 175, p.y));
    // Has to come after the test for ownership, since it also hides the check mark that an owned
    // accessory has just been given.
    if (earned) {
        if (button) button->setVisible(false);
        if (auto buttonRecord = getButtonDataWithId(kBuyButtonId)) buttonRecord->disable();
        if (check) check->setVisible(false);
        if (infoButton) infoButton->setVisible(false);
        if (auto infoRecord = getButtonDataWithId(kHatInfoId)) infoRecord->disable();
    }
    if (!owned && !earned) pointMissions(8, id, button, data->getCash(), 140);
}

// ---- squeezers --------------------------------------------------------------------------

void ShopScreen::buildMachineList() {
    auto tab = findTabByTabId(_currentTab);
    const int id = tab ? tab->getMachineId() : 1;
    auto data = GameData::getInstance();
    auto record = data->getMachineData(id);
    // Without a record the machine counts as level 0 and not built, which shows the values a new
    // one would have.
    const int level = record ? record->level : 0;
    const int second = record ? record->productUpgradeLevel : 0;
    const bool built = record && record->bought;
    const int playerLevel = data->getPlayerLevel();
    auto current = MachineInfo::infoForMachineWithLevel(id, level, second);
    // Four states are compared: the machine now, one level up, fully upgraded and one level back.
    // The step up is requested even at the top level, so its values are used only behind a check
    // for that; the step back stops at 0.
    auto next = MachineInfo::infoForMachineWithLevel(id, level + 1, second);
    auto top = MachineInfo::infoForMachineWithLevel(id, current->maxLevel, current->maxSecondLevel);
    auto previous = MachineInfo::infoForMachineWithLevel(id, std::max(0, level - 1), second);
    // The product depends on the level as well, so each of the four states needs its own.
    auto product = [id](int lv) { return ProductsInfo::createWithProductId(MachineInfo::productIdForMachine(id, lv)); };
    auto productNow = product(level), productNext = product(level + 1), productTop = product(current->maxLevel),
         productPrevious = product(std::max(0, level - 1));

    addItemBox(gx::Vec2(219, -6), 384, 200);
    auto profitTitle = addContentText(text("TEXT_SHOP_BATCH_PROFIT_TITLE"), gx::Vec2(219, 184), 3, true, 0.5f, 384);

    auto parts = MachineInfo::partsNeededForMachine(id, level, built);
    // Four parallel arrays share one order: power, laboratory, water, smelting, which is kinds 0,
    // 2, 3, 1. updatePartsProgress() relies on the same order, so a change here must be made there
    // too.
    const int need[4] = {parts->kind0, parts->kind2, parts->kind3, parts->kind1};
    const int have[4] = {data->getPowerAmount(), data->getLaboratoryAmount(), data->getWaterAmount(),
                         data->getSmeltingAmount()};
    _partsTarget = need[0];
    _partsNeed.assign(need, need + 4);
    // Holds the shortfall per resource, never below zero: a need of 100 with 30 in stock gives 70,
    // with 150 in stock 0.
    _machinePartsInfo = std::make_shared<MachinePartsInfo>();
    _machinePartsInfo->kind0 = std::max(0, need[0] - have[0]);
    _machinePartsInfo->kind2 = std::max(0, need[1] - have[1]);
    _machinePartsInfo->kind3 = std::max(0, need[2] - have[2]);
    _machinePartsInfo->kind1 = std::max(0, need[3] - have[3]);
    const int kinds[4] = {0, 2, 3, 1};
    const float ys[4] = {42, 2, -38, -78};
    bool noParts = true;
    // Counters are appended to _partsProgress, and updatePartsProgress() works only with exactly
    // four, so the list must be empty when the page is built. Resources that are not needed still
    // get a counter, but a hidden one, to keep the indexes aligned.
    for (int i = 0; i < 4; ++i) {
        if (need[i] >= 1) noParts = false;
        auto counter = MachinePartsProgress::create(kinds[i]);
        if (!counter) continue;
        counter->setPosition(gx::Vec2(125, ys[i]));
        // Stock is capped at the need, so a surplus reads 100/100 rather than 150/100.
        counter->setProgress(std::min(have[i], need[i]), need[i]);
        counter->setVisible(need[i] >= 1);
        _contentNode->addChild(counter.get());
        _partsProgress.push_back(counter);
    }
    if (!_partsProgress.empty())
        _partsCounterWorldPos = _partsProgress.front()->convertToWorldSpace(_partsProgress.front()->getIconPosition());

    // The button moves right to 299 when the counters stand to its left. With no parts needed, or
    // at the top level where the counters are hidden, it is centred in the box at 219.
    const float x = noParts ? 219.0f : (level < current->maxLevel ? 299.0f : 219.0f);
    auto button = addBuyButton(53, kBuyButtonId, 0);
    if (!button) return;
    button->setPosition(gx::Vec2(x, -6));
    const float halfHeight = button->touchRect.size.height / 2;
    auto levelBar = UpgradeProgressBar::create(level, current->maxLevel);
    if (levelBar) {
        levelBar->setPosition(gx::Vec2(x, -6 - halfHeight - 20));
        _tabDecorationNode->addChild(levelBar.get());
    }
    auto caption = addContentText("", gx::Vec2(x, -6 + halfHeight + 16), 3, true, 0.4f, 344);
    // Given to the button whatever state is chosen below; the fields are named, so here the order
    // of need[] is translated back into resources.
    auto cost = std::make_shared<ResourceCost>();
    cost->power = need[0];
    cost->laboratory = need[1];
    cost->water = need[2];
    cost->smelting = need[3];
    button->setResourceCost(cost);

    // True only when the player may not build the machine yet. It blanks the statistics at the
    // end, whereas a missing level for the next upgrade locks just the button.
    bool locked = false;
    // The order of the tests matters: build level first, then the upgrade level for a machine that
    // stands, then buying, upgrading and the finished state. The level bar is hidden as long as
    // there is nothing built to measure.
    if (playerLevel < current->buildPlayerLevel) {
        if (levelBar) levelBar->setVisible(false);
        if (caption) caption->setText(text("TEXT_SHOP_BUY_ITEM"));
        button->setLockedUntilLevel(current->buildPlayerLevel);
        locked = true;
    } else if (built && playerLevel < current->upgradePlayerLevel) {
        if (caption) caption->setText(text("TEXT_SHOP_UPGRADE_ITEM"));
        button->setLockedUntilLevel(current->upgradePlayerLevel);
    } else if (!built) {
        if (levelBar) levelBar->setVisible(false);
        if (caption) caption->setText(text("TEXT_SHOP_BUY_ITEM"));
        button->setPrice(MachineInfo::buyPriceForMachine(id));
    } else if (level < current->maxLevel) {
        if (caption) caption->setText(text("TEXT_SHOP_UPGRADE_ITEM"));
        button->setPrice(MachineInfo::upgradePriceForMachine(id, level));
    } else {
        // Nothing is left to pay at the top level, so the counters go away together with the
        // price.
        button->showMaxUpgrade();
        for (auto& counter : _partsProgress) counter->setVisible(false);
    }
    // Without a price to pay there is nothing to press, so the record is switched off along with
    // the look of the button.
    if (locked || button->noPriceMode)
        if (auto buttonRecord = getButtonDataWithId(kBuyButtonId)) buttonRecord->disable();
    for (const auto& m : LevelProgressionInfo::getInstance()->getMissions()) {
        // Kinds 6 and 7 are the machine missions. The pointer stands 26 units outside the right
        // edge of the button's touch area.
        if (!openMission(m) || (m->_kind != 6 && m->_kind != 7) || m->_machineId != id) continue;
        addMissionPointer(button->getPosition() + gx::Vec2(button->touchRect.size.width / 2 + 26, 0), true);
        if (data->getCash() >= button->price) startPulsingButton(button);
    }

    // Profit of one batch, and what the next level adds.
    const gx::Vec2 panel(219, 184 - 50);
    auto profitPanel = addStatPanel(panel, 180, 34);
    auto coin = QMUtils::createSpriteWithScale("popup_coin_icon.png", gx::Vec2(panel.x + 90, panel.y + 1), 0.8f);
    if (coin) _tabDecorationNode->addChild(coin.get());
    // Profit of a batch is its size times the sale price: 10 at 5 gives 50, and with 12 at 6 on
    // the next level the gain is 72 - 50 = 22. A missing product counts as price 0.
    const int profit = current->productsPerRun * (productNow ? productNow->salePrice : 0);
    const int gain = next->productsPerRun * (productNext ? productNext->salePrice : 0) - profit;
    auto profitLabel = bitmapLabel("double_font.fnt", formatString("%d", profit));
    auto gainLabel = bitmapLabel("double_font.fnt", "");
    // The gain is shown only if it is positive and within reach: not at the top level, and not
    // while a built machine waits for the player's level.
    const bool showGain =
        gain >= 1 && level < current->maxLevel && (!built || playerLevel >= current->upgradePlayerLevel);
    if (profitLabel && gainLabel) {
        profitLabel->setScale(0.4f);
        gainLabel->setScale(0.4f);
        gainLabel->setColor(gx::Color3B(90, 235, 90));
        if (showGain) {
            gainLabel->setString(formatString("+%d", gain));
            profitLabel->setAnchorPoint(gx::Vec2(1, 0.4f));
            gainLabel->setAnchorPoint(gx::Vec2(0, 0.4f));
            const float pw = profitLabel->getContentSize().width * 0.4f;
            const float gw = gainLabel->getContentSize().width * 0.4f;
            // Centres the pair as a whole although the two texts differ in width. With widths 60
            // and 40 the shift is 10: the profit covers -55 to 5 around the panel's middle and the
            // gain 15 to 55. Anchors at the facing ends keep 10 units between them.
            const float shift = std::round((pw - gw) / 2);
            profitLabel->setPosition(gx::Vec2(panel.x - 5 + shift, panel.y));
            gainLabel->setPosition(gx::Vec2(panel.x + 5 + shift, panel.y));
        } else {
            profitLabel->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
            profitLabel->setPosition(panel);
        }
        _contentNode->addChild(profitLabel.get(), 1);
        _contentNode->addChild(gainLabel.get(), 1);
    }
    if (auto title = QMUtils::createSpriteWithAnchor(current->titleImage, gx::Vec2(-180, _popupSize.height / 2 - 80),
                                                     gx::Vec2(0.5f, 1), 1.0f))
        _tabDecorationNode->addChild(title.get());

    // The three stat rows.
    struct Row {
        float y;
        const char* title;
        std::string icon;
        float iconScale;
        std::string value;
        // Fractions of the fully upgraded value for the current, next and previous level.
        float now, next, previous;
    };
    const float topValue = productTop ? static_cast<float>(productTop->salePrice) : 1.0f;
    // The guard returns 0 for a top value of 0, which would otherwise divide by zero. A price of
    // 30 against a top of 120 gives 0.25.
    auto ratio = [](float a, float b) { return b > 0 ? a / b : 0.0f; };
    const Row rows[3] = {
        {50, "TEXT_MACHINE_UPGRADE_SINGLE_PRODUCT_VALUE", "popup_coin_icon.png", 0.5f,
         formatString("%d", productNow ? productNow->salePrice : 0),
         ratio(productNow ? productNow->salePrice : 0, topValue),
         ratio(productNext ? productNext->salePrice : 0, topValue),
         ratio(productPrevious ? productPrevious->salePrice : 0, topValue)},
        {-20, "TEXT_MACHINE_UPGRADE_BATCH_SIZE", productNow ? productNow->icon : std::string(kEmptyFrame), 0.35f,
         formatString("%d", current->productsPerRun), ratio(current->productsPerRun, top->productsPerRun),
         ratio(next->productsPerRun, top->productsPerRun), ratio(previous->productsPerRun, top->productsPerRun)},
        {-90, "TEXT_MACHINE_UPGRADE_BATCH_PRODUCTION_TIME", "shop_squeezer_time_icon.png", 1.0f,
         formatTime(current->runSeconds), ratio(current->runSeconds, top->runSeconds),
         ratio(next->runSeconds, top->runSeconds), ratio(previous->runSeconds, top->runSeconds)},
    };
    // The widest an icon of the stat rows is drawn: 16 points of air to the
    // texts and bars at x -190.
    constexpr float kStatIconSide = 32;
    // Collects what has to disappear while the machine is locked. The batch icon is kept apart,
    // because it is darkened instead of hidden.
    std::vector<std::shared_ptr<gx::Node>> statNodes;
    std::shared_ptr<gx::Sprite> batchIcon;
    const bool atTop = level >= current->maxLevel;
    for (const Row& row : rows) {
        if (auto title = TextContainer::create(text(row.title), 3, true, 0, 1, 0.25f, 210)) {
            title->setPosition(gx::Vec2(-190, row.y + 28));
            _contentNode->addChild(title.get(), 1);
            statNodes.push_back(title);
        }
        if (auto icon = QMUtils::createSpriteWithScale(row.icon, gx::Vec2(-222, row.y), row.iconScale)) {
            // The icons share one column left of the rows' texts and bars:
            // one drawn larger than the column keeps its row's scale no more
            // than fits it, so that it never reaches over its bar or value.
            const gx::Size size = icon->getContentSize();
            const float side = std::max(size.width, size.height);
            // A 128 unit icon at 0.35 would be drawn 44.8 wide, so it gets 32 / 128 = 0.25
            // instead; smaller ones keep the row's scale.
            if (side * row.iconScale > kStatIconSide) icon->setScale(kStatIconSide / side);
            (row.y == 50 ? _tabDecorationNode.get() : _contentNode.get())->addChild(icon.get(), 1);
            // The row's y serves as its key here and in the choice of parent above, so moving a
            // row in the table means changing these comparisons as well.
            if (row.y == -20)
                batchIcon = icon;
            else
                statNodes.push_back(icon);
        }
        if (auto value = TextContainer::create(row.value, 0, false, 0, 1, 0.3f, 164)) {
            value->setPosition(gx::Vec2(-190, row.y));
            _contentNode->addChild(value.get(), 1);
            statNodes.push_back(value);
        }
        // There is no next level at the top, so no gain is drawn.
        const float nextRatio = atTop ? 0.0f : row.next;
        // Right after an upgrade the last two arguments hold the ratios from before it; otherwise
        // they repeat the first two, so there is no difference between old and new to show.
        auto bar = _machineUpgradedFlag ? StatsProgressBar::create(row.now, nextRatio, row.previous, row.now)
                                        : StatsProgressBar::create(row.now, nextRatio, row.now, nextRatio);
        if (bar) {
            // The bar is placed by its middle, so half its width is added to line its left edge up
            // with the texts at x -190.
            bar->setPosition(gx::Vec2(-190 + bar->barWidth / 2, row.y - 14));
            _contentNode->addChild(bar.get(), 1);
            statNodes.push_back(bar);
        }
    }
    auto preview = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(-320, -10), gx::Vec2(0, 0), 0.65f);
    if (preview) {
        _contentNode->addChild(preview.get());
        buildMachinePreview(preview, id);
    }
    // A machine that cannot be built yet keeps its secret: statistics, profit and preview are
    // hidden, and the product appears as a dark shape with a question mark.
    if (locked) {
        for (auto& node : statNodes) node->setVisible(false);
        // The casts give the differently typed pointers one type, which the braced list needs.
        // Each may be null and is tested.
        for (auto node :
             {std::static_pointer_cast<gx::Node>(profitPanel), std::static_pointer_cast<gx::Node>(coin),
              std::static_pointer_cast<gx::Node>(profitLabel), std::static_pointer_cast<gx::Node>(gainLabel),
              std::static_pointer_cast<gx::Node>(preview), std::static_pointer_cast<gx::Node>(profitTitle)})
            if (node) node->setVisible(false);
        if (batchIcon) batchIcon->setColor(gx::Color3B(60, 60, 60));
        if (productNow)
            if (auto mystery = QMUtils::createSpriteWithScale(productNow->icon, gx::Vec2(-170, 50), 2.4f)) {
                mystery->setColor(gx::Color3B(60, 60, 60));
                _contentNode->addChild(mystery.get());
                if (auto question = bitmapLabel("double_font.fnt", "?")) {
                    question->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
                    question->setScale(1.2f);
                    question->setColor(gx::Color3B(210, 210, 210));
                    question->setPosition(gx::Vec2(-170, 50));
                    _contentNode->addChild(question.get());
                }
            }
    }
    auto& store = QMNSUD::getInstance();
    // The flag is cleared as soon as the conversation has started, so it plays once each time the
    // flag is set.
    if (QMNSUD::getBoolWithDefault(store, "LEVEL_4_UPGRADE_MACHINE", false)) {
        if (_tutorialLayer) _tutorialLayer->startConversation(23);
        QMNSUD::setBool(store, "LEVEL_4_UPGRADE_MACHINE", false);
    }
    // Cleared last, after the bars have used it, so that the next build of the page shows them
    // without the comparison.
    _machineUpgradedFlag = false;
}

void ShopScreen::updatePartsProgress() {
    // Does nothing unless the machine page has filled both lists completely.
    if (_partsProgress.size() != 4 || _partsNeed.size() != 4) return;
    auto data = GameData::getInstance();
    // Must keep the order used in buildMachineList(). Only the counters are refreshed here; the
    // shortfalls in _machinePartsInfo remain those from when the page was built.
    const int have[4] = {data->getPowerAmount(), data->getLaboratoryAmount(), data->getWaterAmount(),
                         data->getSmeltingAmount()};
    for (int i = 0; i < 4; ++i) _partsProgress[i]->setProgress(std::min(have[i], _partsNeed[i]), _partsNeed[i]);
}

// Assembles a machine under the given parent: glass sized by the number of zombies it takes, the
// zombies inside and its product in front. Below the build level the glass has its smallest size
// and stays without zombies.
void ShopScreen::buildMachinePreview(const std::shared_ptr<gx::Node>& parent, int machineId) {
    auto info = MachineInfo::infoForMachine(machineId);
    auto data = GameData::getInstance();
    auto record = data->getMachineData(machineId);
    const bool unlocked = data->getPlayerLevel() >= info->buildPlayerLevel;
    if (auto glow = QMUtils::createSpriteWithScale("big_icon_glow.png", gx::Vec2(0, 134), 1.5f)) {
        glow->setOpacity(89);
        parent->addChild(glow.get());
    }
    float t = 0;
    // Only the first two zombie counts affect the size. With 3 and 2 needed t is 0.4, which gives
    // a width of 0.7 and a height of 0.91.
    if (unlocked) t = std::max(0.0f, (info->zombiesNeeded[0] + info->zombiesNeeded[1] - 1) / 10.0f);
    const float sx = 0.5f + 0.5f * t, sy = 0.85f + 0.15f * t;
    // Artwork exists for looks 1 to 5 as far as this code asks for it, so the tier is clamped
    // before it goes into the frame names.
    const int look = std::max(1, std::min(5, info->tier));
    auto bottom = QMUtils::createSpriteAtPosition(formatString("machine_bottom_%d.png", look), gx::Vec2(0, 0));
    auto glass = QMUtils::createSpriteAtPosition("machine_glass_1.png", gx::Vec2(0, 134));
    auto top = QMUtils::createSpriteAtPosition(formatString("machine_top_%d.png", look), gx::Vec2(0, 0));
    auto presser = QMUtils::createSpriteAtPosition("machine_pump_presser_1.png", gx::Vec2(0, 0));
    auto bar = QMUtils::createSpriteAtPosition("machine_pump_bar_1.png", gx::Vec2(0, 0));
    auto stand = QMUtils::createSpriteAtPosition("machine_product_stand.png", gx::Vec2(2, 60));
    // The order is the drawing order, as all the parts have z 0. The glass covers the pump, and
    // top and stand cover the glass.
    for (auto& sprite : {bottom, presser, bar, glass, top, stand})
        if (sprite) parent->addChild(sprite.get());
    if (glass) {
        glass->setScaleX(sx);
        glass->setScaleY(sy);
        // The scaled height of the glass fixes the parts above and below it. At 182 the top goes
        // to 134 + 91 + 11 = 236, the pump to 134 - 91 - 6 = 37 and the bottom to 13.
        const float h = glass->getContentSize().height * sy;
        if (top) top->setPosition(gx::Vec2(0, 134 + h / 2 + 11));
        for (auto& pump : {presser, bar})
            if (pump) {
                pump->setPosition(gx::Vec2(0, 134 - h / 2 - 6));
                pump->setScaleX(sx);
            }
        if (bottom) bottom->setPosition(gx::Vec2(0, 134 - h / 2 - 30));
    }
    if (unlocked) {
        int counts[3] = {info->zombiesNeeded[0], info->zombiesNeeded[1], info->zombiesNeeded[2]};
        const int n = counts[0] + counts[1] + counts[2];
        // Runs on across all three kinds, so the figures form one row. It advances even past a
        // figure that could not be made, which leaves a gap.
        int i = 0;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < counts[k]; ++c, ++i) {
                auto figure = KioskZombieGraphics::create(info->ingredientZombieIds[k]);
                if (!figure) continue;
                float x = 0;
                bool front = true;
                if (n == 2) {
                    x = i == 0 ? -23.0f : 23.0f;
                } else if (n > 2) {
                    // Spacing shrinks as the number grows: five figures stand 18 apart from -36 to
                    // 36, each shifted by a small random amount, so the picture varies between
                    // builds. Odd ones form the front row.
                    const float s = 23.0f - n;
                    x = s * i - std::trunc(s * (n - 1) / 2) + std::trunc((2 * randomUnit() - 1) * 3);
                    front = i % 2 == 1;
                }
                figure->setPosition(gx::Vec2(x, 134 + (n > 2 ? (front ? -5.0f : 5.0f) : 0.0f)));
                // The back row is darker, 10 units higher and drawn behind the front row.
                if (!front) figure->setColor(gx::Color3B(150, 150, 150));
                parent->addChild(figure.get(), front ? 2 : 1);
            }
    }
    // A machine without a record shows its level 0 product. At z 3 the icon stays in front of both
    // rows of zombies.
    const int level = record ? record->level : 0;
    if (auto product = ProductsInfo::createWithProductId(MachineInfo::productIdForMachine(machineId, level)))
        if (auto icon = QMUtils::createSpriteAtPosition(product->icon, gx::Vec2(2, 88))) {
            icon->setRotation(18);
            parent->addChild(icon.get(), 3);
        }
}

// ---- one store pack ---------------------------------------------------------------------

void ShopScreen::buildPackList() {
    // A tab that leads to no pack leaves the page empty.
    auto pack = IAPInfo::getInstance()->packForItemId(storeItemForPackButton(_currentTab));
    if (!pack) return;
    const std::string price = pack->displayPrice;
    if (auto glow = QMUtils::createSpriteWithScale("big_icon_glow.png", gx::Vec2(-220, 0), 1.5f)) {
        glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(5, 360)));
        _tabDecorationNode->addChild(glow.get());
    }
    if (auto icon = QMUtils::createSpriteAtPosition(pack->icon, gx::Vec2(-220 + pack->iconOffsetX, pack->iconOffsetY)))
        _tabDecorationNode->addChild(icon.get());
    if (auto name = TextContainer::createMultiline(pack->name, 3, true, 1, 1, 0.4f, 310)) {
        name->setPosition(gx::Vec2(-220, 180));
        _contentNode->addChild(name.get());
    }
    addItemBox(gx::Vec2(180, 50), 350, 268);
    if (auto amount = addLabel(gx::Vec2(180, 120), formatString("%d", pack->amount))) {
        // addLabel() has already attached the text, so it is detached before it moves to the
        // content node.
        amount->removeFromParentAndCleanup(false);
        amount->setPosition(gx::Vec2(146, 120));
        _contentNode->addChild(amount.get());
        // The currency icon follows the number, 38 units beyond its right edge: a text 60 wide
        // puts it at 146 + 30 + 38 = 214.
        const float x = 146 + amount->getTextWidth() / 2 + 38;
        if (auto currency = QMUtils::createSpriteWithScale(
                pack->kind != 0 ? "big_premium_icon.png" : "big_coin_icon.png", gx::Vec2(x, 116), 0.65f))
            _contentNode->addChild(currency.get());
    }
    // Only tested for being set; which mark is shown is decided by bestValue, so best value wins
    // over most popular.
    const char* sticker = pack->bestValue ? "best" : pack->mostPopular ? "popular" : nullptr;
    if (sticker) {
        const bool best = pack->bestValue;
        std::shared_ptr<gx::Node> node;
        // Chinese uses the finished sticker pictures, all other languages a translated text.
        if (TextManager::getInstance()->isChinese())
            node = QMUtils::createSpriteFromFrame(best ? "best_value_sticker.png" : "most_popular_sticker.png");
        else
            node = TextContainer::createWithMaxWidth(
                text(best ? "TEXT_SHOP_BEST_VALUE_ITEM" : "TEXT_SHOP_MOST_POPULAR_ITEM"), 5, true, 0.5f, 310);
        if (node) {
            node->setPosition(gx::Vec2(-90, 20));
            _tabDecorationNode->addChild(node.get());
        }
    }
    // The price passed in is 0 because the store's own price text replaces it on the next line.
    if (auto button = addBuyButton(61, kBuyButtonId, 0)) {
        button->setText(price);
        button->setPosition(gx::Vec2(180, -10));
        button->playsPurchaseSound = false;
        // A purchase may still be pending when the page is rebuilt, so the new button has to show
        // the loader again.
        if (_waitingForStore) button->showLoader();
    }
}

// ---- droids -----------------------------------------------------------------------------

void ShopScreen::buildDroidList() {
    auto data = GameData::getInstance();
    // Everything that differs between the two columns; kind is the droid's key in the save data
    // and the price table, id that of its buy button.
    struct Column {
        float x;
        gx::Vec2 glow;
        const char* picture;
        gx::Vec2 picturePosition;
        const char* title;
        int kind;
        int id;
    };
    const Column columns[2] = {{-220,
                                {-220, 100},
                                "droid_with_zombies_icon.png",
                                {-136, 100},
                                "TEXT_SHOP_DRONE_ITEM_TITLE",
                                100,
                                kBuyButtonId},
                               {220,
                                {200, 100},
                                "droid_with_zombies_icon_b.png",
                                {284, 100},
                                "TEXT_SHOP_BOSS_DRONE_ITEM_TITLE",
                                1000,
                                kBuyBossDroidId}};
    for (const Column& c : columns) {
        addItemBox(gx::Vec2(c.x, -120), 350, 270);
        if (auto owned = TextContainer::createWithMaxWidth(text("TEXT_SHOP_DRONE_OWNED_TITLE"), 0, false, 0.5f, 310)) {
            owned->setPosition(gx::Vec2(c.x, -20));
            _contentNode->addChild(owned.get());
        }
        addStatPanel(gx::Vec2(c.x, -70), 200, 60);
        const int have = data->getDroidCount(c.kind);
        const int most = GameData::getInstance()->maxDroidCount(c.kind);
        if (auto count = bitmapLabel("number_font.fnt", formatString("%d/%d", have, most))) {
            count->setPosition(gx::Vec2(c.x, -70));
            count->setScale(1.1f);
            _contentNode->addChild(count.get());
        }
        auto check = QMUtils::createSpriteWithScale("popup_check_icon.png", gx::Vec2(c.x, -190), 1.1f);
        if (check) {
            check->setVisible(false);
            _tabDecorationNode->addChild(check.get());
        }
        addSlowGlow(c.glow, 1.2f);
        // addSlowGlow() overwrites _glowSprite, so the left column's glow is put aside before the
        // right column replaces it. Afterwards both glows can be reached, one through each field.
        if (c.kind == 100) _secondGlowSprite = _glowSprite;
        if (auto picture = QMUtils::createSpriteAtPosition(c.picture, c.picturePosition))
            _tabDecorationNode->addChild(picture.get());
        if (auto title = TextContainer::createWithMaxWidth(text(c.title), 0, false, 0.5f, 300)) {
            title->setPosition(gx::Vec2(c.x, 200));
            _contentNode->addChild(title.get());
        }
        // A full column shows a check mark where the button would be and has no button at all. The
        // comparison also covers a count above the limit.
        if (have >= most) {
            if (check) check->setVisible(true);
            continue;
        }
        // The price and the currency depend on how many droids are already owned. The flag selects
        // the button type here and the balance compared for missions below.
        const bool premium = DroidInfo::isDroidPurchasable(c.kind, have);
        const int price = DroidInfo::priceForDroid(c.kind, have);
        auto button = addBuyButton(premium ? 54 : 53, c.id, price);
        if (!button) continue;
        button->setPosition(gx::Vec2(c.x, -190));
        // A droid without a price gets no product id.
        if (price >= 1)
            if (auto buttonRecord = getButtonDataWithId(c.id))
                buttonRecord->productId = DroidInfo::productIdForDroid(c.kind, have);
        // The boss droid is on sale from player level 10 and only while the current area is 3 or
        // lower; otherwise its button is shown disabled.
        if (c.kind == 1000 && (data->getPlayerLevel() < 10 || GameState::getInstance()->currentArea > 3))
            disableButton(c.id);
        // During the lesson the ordinary droid's button is switched off, leaving the arrow on this
        // column. The table's order matters: the left column is built first, so its button is
        // already there. The arrow's point repeats the button's position and must follow it when
        // it moves.
        if (c.kind == 1000 && QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START", false)) {
            disableButton(kBuyButtonId);
            QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_FALSE", true);
            if (_tutorialLayer) _tutorialLayer->showUiArrow(_frame->convertToWorldSpace(gx::Vec2(220, -190)), 7, 60);
        }
        addBuyCaption(button, 16, "TEXT_SHOP_BUY_ITEM");
        const int balance = premium ? GameDataNew::getInstance()->getJewelCount() : data->getCash();
        // Missions of kind 9 name no item, so one open mission marks both columns as far as they
        // have a button.
        pointMissions(9, c.id, button, balance, button->touchRect.size.width / 2 + 26);
    }
    _characterSprite = QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2(-388, -346), gx::Vec2(0, 0), 1.0f);
    if (_characterSprite) {
        _tabDecorationNode->addChild(_characterSprite.get());
        if (auto salesman =
                QMUtils::createSpriteWithAnchor("salesman.png", gx::Vec2(0, -200), gx::Vec2(0.5f, 0.1f), 1.0f)) {
            // Starts flat and 200 units low, then grows and rises together, overshooting slightly
            // before it settles. The wait is longer while the screen itself has not finished
            // coming in.
            salesman->setScaleY(0);
            _characterSprite->addChild(salesman.get());
            salesman->runAction(gx::Sequence::create(
                gx::DelayTime::create(_animatedIn ? 0.1f : 0.35f),
                gx::Spawn::create(gx::EaseBackOut::create(gx::ScaleTo::create(0.4f, 1, 1)),
                                  gx::EaseSineOut::create(gx::MoveTo::create(0.4f, gx::Vec2(0, 0))), nullptr),
                nullptr));
        }
    }
}

// ---- summoning --------------------------------------------------------------------------

void ShopScreen::buildSummonList() {
    auto& store = QMNSUD::getInstance();
    // The first lesson makes the single summon free, the second blocks both buttons at the end of
    // the method.
    const bool lesson = QMNSUD::getBoolWithDefault(store, "LEVEL_7_TUTORIALS_START", false);
    const bool lesson2 = QMNSUD::getBoolWithDefault(store, "LEVEL_7_TUTORIALS_START_2", false);
    // An action object can run on only one node. The first column therefore gets these two and the
    // second one gets clones, which is what the flag first keeps track of.
    auto* spin = gx::RepeatForever::create(gx::RotateBy::create(2.8f, 360));
    auto* pulse = gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.95f)), nullptr));
    struct Column {
        gx::Vec2 b;
        const char* title;
        const char* picture;
        const char* count;
        int id;
        int price;
    };
    // During the first lesson the single summon costs 0 instead of 60. Ten at once cost 580, which
    // is 20 less than ten single ones.
    const Column columns[2] = {
        {{-190, 0}, "TEXT_SUMMON_ZOMBIE_ONE", "zombie_conjure_icon_once.png", "1", kSummonOnceId, lesson ? 0 : 60},
        {{190, 0}, "TEXT_SUMMON_ZOMBIE_TEN", "zombie_conjure_icon_ten_times.png", "10", kSummonTenId, 580}};
    bool first = true;
    for (const Column& c : columns) {
        for (int layer : {1, 2})
            if (auto box = createBoxLayer(layer, c.b, 330, 395, -1)) {
                // As in addItemBox(), the box comes attached and is moved without cleanup.
                box->removeFromParentAndCleanup(false);
                _tabDecorationNode->addChild(box.get());
            }
        if (auto bar = createBoxLayer(6, gx::Vec2(c.b.x, c.b.y + 162), 272, 36, -1)) {
            bar->removeFromParentAndCleanup(false);
            _tabDecorationNode->addChild(bar.get());
        }
        addContentText(text(c.title), gx::Vec2(c.b.x, c.b.y + 162), 3, true, 0.4f, 200);
        if (auto picture = QMUtils::createSpriteAtPosition(c.picture, gx::Vec2(c.b.x, c.b.y - 80)))
            _contentNode->addChild(picture.get());
        if (auto glow = QMUtils::createSpriteWithScale("zombie_conjure_glow.png", gx::Vec2(c.b.x, c.b.y + 60), 0.6f)) {
            _contentNode->addChild(glow.get());
            glow->runAction(first ? spin : spin->clone());
        }
        // The count stands alone on the glow: the white arrow mark that sat
        // under it ran into its white digits and read as a smudge over them.
        if (auto holder = QMUtils::createSpriteAtPosition(kEmptyFrame, gx::Vec2(c.b.x, c.b.y + 80))) {
            if (auto count = TextContainer::create(c.count, 1, true, 1, 1, 0.6f, 50)) {
                count->setPosition(gx::Vec2(0, -10));
                holder->addChild(count.get());
            }
            _contentNode->addChild(holder.get());
            holder->runAction(first ? pulse : pulse->clone());
        }
        auto button = addBuyButton(60, c.id, c.price);
        if (button) button->setPosition(gx::Vec2(c.b.x, c.b.y - 250));
        auto buttonRecord = getButtonDataWithId(c.id);
        if (c.id == kSummonOnceId) {
            // Remembered so that the position of the single summon button is known after the list
            // is built.
            if (button) _summonTabButtonPos = button->getPosition();
            // The free summon of the lesson carries no product id.
            if (!lesson && buttonRecord) buttonRecord->productId = "product0061";
        } else {
            if (buttonRecord) buttonRecord->productId = "product0062";
            if (auto hint = TextContainer::create(text("TEXT_SUMMON_ZOMBIE_TEN_HINT_1"), 3, true, 1, 1, 0.38f, 200)) {
                hint->setPosition(gx::Vec2(c.b.x - 20, c.b.y + 119));
                _contentNode->addChild(hint.get());
            }
            if (auto hint = TextContainer::create(text("TEXT_SUMMON_ZOMBIE_TEN_HINT_2"), 3, true, 1, 1, 0.38f, 150)) {
                hint->setPosition(gx::Vec2(c.b.x + 95, c.b.y + 119));
                hint->setTextColor(gx::Color3B(228, 191, 19));
                _contentNode->addChild(hint.get());
            }
            if (auto pointer =
                    QMUtils::createSpriteAtPosition("challenge_pointer_icon.png", gx::Vec2(c.b.x - 115, c.b.y + 119)))
                _contentNode->addChild(pointer.get());
            // The day's first ten-fold summon is offered at 290, half of 580, with a marker beside
            // it. Its product id has to be set after the regular one, which it replaces.
            if (GameData::getInstance()->isShopDailyDue()) {
                if (button) button->setPrice(290);
                _freeSummonMarker = QMUtils::createSpriteAtPosition("zombie_conjure_first_time_today.png",
                                                                    gx::Vec2(c.b.x + 165, c.b.y - 177.5f));
                if (_freeSummonMarker) _contentNode->addChild(_freeSummonMarker.get());
                if (buttonRecord) buttonRecord->productId = "product0063";
            }
        }
        first = false;
    }
    // The first lesson leaves only the single summon usable. It takes precedence if both flags are
    // set, and the buttons must exist by now, since their records are looked up by id.
    if (lesson) {
        if (auto ten = getButtonDataWithId(kSummonTenId)) ten->disable();
    } else if (lesson2) {
        for (int id : {kSummonOnceId, kSummonTenId})
            if (auto record = getButtonDataWithId(id)) record->disable();
    }
}
