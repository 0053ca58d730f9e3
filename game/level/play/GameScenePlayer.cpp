// The player of a level: made at the level's start position, given the HUD,
// registered with the level, armed with what the player owns, and wired to
// the events it posts (noise, thrown baits, the last harpoon shot).

#include "game/level/play/GameScene.h"
#include "game/level/hud/PlayerInventoryItem.h"

#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/level/play/CatchLevel.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/Bait.h"
#include "game/world/zombies/Zombie.h"

#include <utility>
#include <vector>

// Puts a player into the level and answers the events it posts. addPlayerWithCoords builds and
// places the actor, hooks up its listeners and then gathers one inventory list from the saved
// choices, which feeds both the HUD and the player's ammunition. Thrown baits come back to
// onPlayerThrowBait and noises to onNoiseMade, which zombies reach as well. nearestBait gives a
// newly placed actor its first target; it returns null without a level or when no bait is closer
// than 50000, and of two equally near baits the earlier one wins.
std::shared_ptr<Bait> GameScene::nearestBait(const gx::Vec2& point) const {
    std::shared_ptr<Bait> best;
    if (!_level) return best;
    float bestDistance = 50000.0f;
    for (const auto& bait : _level->_baits) {
        if (!bait) continue;
        const float d = bait->getPosition().distance(point);
        if (d < bestDistance) {
            bestDistance = d;
            best = bait;
        }
    }
    return best;
}

std::shared_ptr<Player> GameScene::addPlayerWithCoords(const gx::Vec2& position, bool isMainPlayer,
                                                       const std::shared_ptr<Controls>& controls) {
    const std::shared_ptr<GameData> data = GameData::getInstance();
    const std::shared_ptr<GameDataForMiscData> misc = data->getMiscData();
    // Accessory 21 gives body type 10 to whoever is being added. Otherwise the main player gets 9
    // and another player 10.
    const int bodyType = (misc && misc->accessory == 21) ? 10 : (isMainPlayer ? 9 : 10);
    // The player is created 45 above the wanted place and brought down by setPositionWithBodies
    // below: for (100, 200) it starts at (100, 245) and ends at (100, 200).
    std::shared_ptr<Player> player = Player::create(_world, position + gx::Vec2(0, 45), 1, bodyType, 0);
    if (!player) {
        gx::logAt(gx::LogLevel::Error, "the player could not be made at (%.0f, %.0f)", position.x, position.y);
        return nullptr;
    }
    if (_middleGraphicsHolder) _middleGraphicsHolder->addGraphics(player.get(), 10);
    player->setControls(controls);
    player->setPositionWithBodies(position);
    player->_startPosition = position;
    player->setFacingDirection(true);
    if (_level) _level->addActor(player, isMainPlayer);

    // The player's own listeners live and die with it.
    std::weak_ptr<Player> weak = player;
    player->_eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom(player->noiseEventName(), [this](gx::EventCustom* event) {
            const auto* noise = event ? static_cast<const ActorNoiseEvent*>(event->getUserData()) : nullptr;
            if (noise) onNoiseMade(*noise);
        }));
    player->_eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_THROW_BAIT", [this](gx::EventCustom* event) {
            const auto* item = event ? static_cast<const int*>(event->getUserData()) : nullptr;
            if (item) onPlayerThrowBait(*item);
        }));
    player->_eventListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("EVENT_PLAYER_SHOT_LAST_HARPOOON", [this] {
            const auto info = levelInfo();
            // Levels of kind 2 are exempt: there the zombies stay after the last shot. A level
            // without info counts as not exempt.
            if (_level && !(info && info->levelKind == 2)) _level->makeAllZombieRunAwayAfterDelay(2.0f);
        }));

    // What the player brings into the level.
    std::vector<std::shared_ptr<PlayerInventoryItem>> inventory;
    // -3 stands for an empty slot, here and for the two secondary items below.
    const int weapon = misc ? misc->primaryWeapon : -3;
    // Weapons 1 and 2 are taken as chosen and everything else, the empty slot included, becomes 0,
    // so the list starts with a weapon and 1000 for it.
    inventory.push_back(PlayerInventoryItem::create(weapon == 2 ? 2 : weapon == 1 ? 1 : 0, 1000));
    const auto jetpack = data->getEquipmentData(20);
    // Item 20 is the gate: owning item 21 without it gives no jetpack. The city jetpack must be
    // both bought and selected, and its info is set before the pick-up.
    if (jetpack && jetpack->bought) {
        const auto cityJetpack = data->getEquipmentData(21);
        if (cityJetpack && cityJetpack->bought && GameState::getInstance()->cityJetpackSelected)
            if (const auto jetpackInfo =
                    ItemsInfo::jetpackInfoWithLevels(cityJetpack->upgradeLevel1, cityJetpack->upgradeLevel2))
                player->setJetpackInfo(*jetpackInfo);
        player->jetpackPickedUp();
    }
    const auto info = levelInfo();
    if (info && info->givesUnlimitedBait) inventory.push_back(PlayerInventoryItem::create(15, 10000));
    const int first = misc ? misc->secondaryItem1 : -3;
    if (first != -3) {
        const auto record = data->getEquipmentData(first);
        // A chosen item whose stock has run out is left out of the list altogether.
        if (record && record->stock >= 1 && record->bought)
            inventory.push_back(PlayerInventoryItem::create(first, record->stock));
    }
    const int second = misc ? misc->secondaryItem2 : -3;
    if (second != -3) {
        const auto record = data->getEquipmentData(second);
        if (record && record->stock >= 1) inventory.push_back(PlayerInventoryItem::create(second, record->stock));
    }
    // The HUD receives the whole list, baits included; the player's ammunition is narrowed down
    // separately below.
    if (controls) controls->addInventoryItems(inventory);
    std::vector<std::pair<int, int>> weapons;
    // Only ids 0 to 13 count as weapons with ammunition. With weapon 0 and unlimited bait, the
    // pair (0, 1000) is kept and item 15 is passed over.
    for (const auto& entry : inventory)
        if (entry->itemId >= 0 && entry->itemId < 14) weapons.emplace_back(entry->itemId, entry->amount);
    // Raises the copied pairs only, so the inventory entries keep the amounts taken from the save
    // data.
    if (DebugVariables::getInstance()->playerItemsPass)
        for (auto& entry : weapons)
            if (entry.first != -2) entry.second = 10000;
    for (const auto& [id, amount] : weapons)
        if (id != -2) player->setAmmo(id, amount);
    // Weapon -2 has no inventory entry and gets no ammunition, so it is handed to the HUD on its
    // own.
    if (controls) controls->addWeapon(-2);

    // Measured from the player's final place, which is why it comes after setPositionWithBodies.
    if (const auto bait = nearestBait(player->getPosition())) player->setTargetBait(bait);
    const int levelNumber = GameState::getInstance()->currentLevel;
    // Levels 197 and 198 run without a pause button, and 198 also forbids throwing items.
    if (controls && (levelNumber == 197 || levelNumber == 198)) {
        controls->hidePauseButton();
        if (levelNumber == 198) controls->disableItemThrowing();
    }
    if (_frontGraphicsHolder)
        if (const auto bar = _frontGraphicsHolder->addHealthBar()) player->setHealthBar(bar);
    return player;
}

void GameScene::onPlayerThrowBait(int item) {
    if (!_level) return;
    // Item 25 ends here even when there is no zombie to throw for it, so it is not passed on as
    // the player's own throw.
    if (item == 25) {
        // The decoy: the level's first zombie throws an ordinary bait.
        if (!_level->_zombies.empty() && _level->_zombies.front()) _level->throwItem(_level->_zombies.front(), 15);
        return;
    }
    if (_player) _level->throwItem(_player, item);
}

void GameScene::onNoiseMade(const ActorNoiseEvent& noise) {
    if (!_level || !noise.actor) return;
    const gx::Vec2 at = noise.actor->getPosition();
    // A copy: a zombie's reaction may change the list.
    const std::vector<std::shared_ptr<Actor>> actors = _level->_actors;
    for (const auto& actor : actors) {
        if (!actor || actor == noise.actor) continue;
        // The strength works as a radius: a noise of 300 is heard at a distance of exactly 300 but
        // not at 301. The actor that made it was skipped above.
        if (noise.strength >= actor->getPosition().distance(at)) actor->hearNoise(at);
    }
}
