// Picking up: the periodic scan that collects what lies within reach of a
// shooter and offers the nearest trap on the HUD's pick-up sign, the pick-up
// itself (the item's gift to the player, then its flight into him), and the
// removal of a bait from the level.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/PlayerControls.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelObjects.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/Trap.h"
#include "game/world/zombies/Zombie.h"

#include <algorithm>

namespace {

constexpr int kFlyingTrap = 19;
constexpr int kIceFlyingTrap = 26;

template <class List, class Item>
bool eraseItem(List& list, const Item* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

} // namespace

float Level::pickUpRadius(const GraphicItem& item) const {
    const auto& info = item._itemInfo;
    if (!info) return 100;
    const float age = item._lifetime;
    switch (info->kind) {
    case PickableItemsInfo::kCoin:
        if (_collectAllItems) return 10000;
        return age < 25 ? 0.0f : 150.0f;
    case PickableItemsInfo::kMachinePart:
        if (_collectAllItems) return 10000;
        return age < 40 ? 0.0f : 150.0f;
    case kPlutoniumItem:
        return age < 25 ? 0.0f : 80.0f;
    default:
        return 100;
    }
}

void Level::pickUpScan(const std::shared_ptr<HumanoidWithGuns>& shooter) {
    if (!shooter) return;
    const gx::Vec2 at = shooter->getPosition();
    float bestTrap = 1000;
    std::shared_ptr<Trap> candidate;
    int candidateKind = -3;
    for (size_t i = 0; i < _pickableItems.size();) {
        const std::shared_ptr<gx::Node> item = _pickableItems[i];
        if (!item || dynamic_cast<Bait*>(item.get())) {
            ++i;
            continue;
        }
        const float d = at.distance(item->getPosition());
        if (auto trap = std::dynamic_pointer_cast<Trap>(item)) {
            const int kind = trap->getKind();
            const float limit = kind == kFlyingTrap ? 180.0f : 120.0f;
            if (d <= limit && trap->_armTimer >= 60 && !trap->isHolding() && d < bestTrap && kind != kIceFlyingTrap) {
                const bool faces = shooter->_facingRight ? trap->getPositionX() > at.x : trap->getPositionX() < at.x;
                if (kind == kFlyingTrap || faces) {
                    candidate = trap;
                    candidateKind = kind;
                    bestTrap = d;
                }
            }
            ++i;
            continue;
        }
        auto* graphic = dynamic_cast<GraphicItem*>(item.get());
        const size_t before = _pickableItems.size();
        // A radius of 0 (an item too young to take) takes nothing, even
        // underfoot.
        const float radius = graphic ? pickUpRadius(*graphic) : 0.0f;
        if (radius > 0 && d <= radius) pickUpItem(item);
        // A picked item left the list: the next one moved into this index.
        if (_pickableItems.size() == before) ++i;
    }
    auto player = getPlayer();
    auto controls = player ? player->getControls() : nullptr;
    if (!controls) return;
    if (candidate) {
        if (controls->_pickUpRequested)
            pickUpItem(candidate);
        else
            controls->showPickUpSign(candidateKind);
    } else {
        controls->hidePickUpSign();
    }
}

void Level::pickUpItem(const std::shared_ptr<gx::Node>& item) {
    if (!item) return;
    auto player = getPlayer();
    if (auto bait = std::dynamic_pointer_cast<Bait>(item)) {
        if (player) player->baitPickedUp(bait->getKind());
        removeBait(bait);
        bait->pickUp();
        eraseItem(_pickableItems, item.get());
    } else if (auto trap = std::dynamic_pointer_cast<Trap>(item)) {
        trap->removeFromWorld();
        if (player) player->trapPickedUp(trap->getKind());
        eraseItem(_traps, trap.get());
        eraseItem(_pickableItems, item.get());
    } else if (auto graphic = std::dynamic_pointer_cast<GraphicItem>(item)) {
        graphic->pickUp();
        // The flight below takes the item away: the body pass must not
        // shrink it away before it arrives.
        graphic->_shrinkOnRemoval = false;
        const auto info = graphic->_itemInfo;
        if (auto effects = FrontGraphicsHolder::currentIfAny()) {
            if (info && info->kind == PickableItemsInfo::kCoin)
                effects->coinPickedUpAtPosition(item->getPosition(), info->amount);
            else
                effects->itemPickedUpAtPosition(item->getPosition());
        }
        if (info && player) {
            switch (info->kind) {
            case 1:
                player->addAmmo(info->equipmentId, info->amount);
                break;
            case 2:
                if (player->hasWeapon(info->equipmentId))
                    player->addAmmo(info->equipmentId, info->amount);
                else
                    player->addSpareAmmo(info->equipmentId, info->amount);
                break;
            case 6:
                if (info->category == 1) player->jetpackPickedUp();
                if (info->category == 2) player->aimAssistPickedUp();
                break;
            case PickableItemsInfo::kNet:
                player->netAmmoPickedUp();
                break;
            case PickableItemsInfo::kCoin:
                player->coinPickedUp(info);
                break;
            case PickableItemsInfo::kTranquilizerArrow:
                player->tranquilizerAmmoPickedUp();
                break;
            case PickableItemsInfo::kTeslaAmmo:
                player->teslaAmmoPickedUp();
                break;
            case PickableItemsInfo::kMachinePart:
                graphic->stopAllActions();
                player->machinePartPickedUp(info, item);
                break;
            case PickableItemsInfo::kFreezerAmmo:
                player->freezerAmmoPickedUp();
                break;
            case kPlutoniumItem:
                // The HUD takes the plutonium over and animates it itself.
                graphic->stopAllActions();
                if (auto controls = player->getControls()) {
                    controls->addPlutoniumToIndicator(1);
                    controls->plutoniumCollected(item);
                }
                eraseItem(_pickableItems, item.get());
                return;
            default:
                break;
            }
        }
        eraseItem(_pickableItems, item.get());
    } else {
        // Not an item: nothing to apply and nothing to fly in (an action on
        // a node outside the level would never run nor be released).
        eraseItem(_pickableItems, item.get());
        return;
    }
    // The item flies into the player and is gone.
    const float seconds = _collectAllItems ? 0.25f : 0.08f;
    item->stopAllActions();
    // An item outside the running scene (dropped after the level's effects
    // layer went) would never fly: its action would hold it for good.
    if (!player || !item->isRunning()) {
        item->removeFromParent();
        item->cleanup();
        return;
    }
    gx::Node* raw = item.get();
    item->runAction(gx::Sequence::create(
        gx::Spawn::create(gx::EaseIn::create(gx::ScaleTo::create(seconds, 0.4f), 2),
                          gx::EaseIn::create(gx::MoveTo::create(seconds, player->getPosition()), 2), nullptr),
        gx::CallFunc::create([raw] { raw->removeFromParent(); }), nullptr));
}

void Level::removeBait(const std::shared_ptr<Bait>& bait) {
    if (!bait) return;
    eraseItem(_baits, bait.get());
    for (const auto& zombie : _zombies)
        if (zombie && zombie->_targetBait == bait)
            zombie->setTargetBait(findBaitForZombie(zombie->getPosition(), true, zombie->_facingRight));
    bait->_readyForRemoval = true;
    if (_baits.empty())
        for (const auto& point : _spawnPoints)
            if (point) point->baitVisible = false;
}
