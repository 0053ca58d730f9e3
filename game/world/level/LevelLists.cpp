// The level's lists kept in step with play: zombies join and leave, homing
// bullets register, fired and fallen traps go, spent shots leave pick-ups;
// the progress counts, the boss's HUD counter, pause and resume.

#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/world/actors/PlayerControls.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/Pickables.h"
#include "game/world/objects/SoundEmitter.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/Trap.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace {

template <class List, class Item>
bool eraseFrom(List& list, const Item* item) {
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; }),
               list.end());
    return list.size() != before;
}

template <class List, class Item>
void eraseFirst(List& list, const Item* item) {
    auto it = std::find_if(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; });
    if (it != list.end()) list.erase(it);
}

} // namespace

void Level::addZombie(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) return;
    _actors.push_back(zombie);
    _zombies.push_back(zombie);
    zombie->_hidingSpots = _zombieEscapePlaces;
    zombie->_flyAwayPlaces = _escapeJumpPlaces;
    giveLandingAreas(zombie);
    updateSpawnPointIndicator();
}

void Level::giveLandingAreas(const std::shared_ptr<Zombie>& zombie) const {
    if (!zombie) return;
    zombie->_landingAreas = _landingAreas;
    zombie->_landingSpans.clear();
    for (const auto& area : _landingAreas) {
        if (!area) continue;
        ZombieLandingSpan span;
        span.origin = area->getAreaOrigin();
        span.width = area->rect.size.width;
        // A landing place one may also jump from gives a flight back.
        const auto* roof = dynamic_cast<const ActionAreaRoofArea*>(area.get());
        span.refill = roof && roof->jump;
        zombie->_landingSpans.push_back(span);
    }
}

void Level::removeActor(const std::shared_ptr<Actor>& actor) {
    if (!actor) return;
    // Its hit flashes stay where they are and end on their own.
    if (auto effects = FrontGraphicsHolder::currentIfAny()) effects->detachHitAnimationsFromActor(actor);
    eraseFirst(_actors, actor.get());
    for (const auto& bullet : _bullets)
        if (bullet && bullet->_target == actor) bullet->clearTarget();
    if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) {
        // Whatever way it left (escaped, back into its hole, set off), its
        // edge marker goes with it.
        if (auto player = getPlayer())
            if (auto controls = player->getControls())
                controls->removeZombieMarker(std::static_pointer_cast<Zombie>(actor));
        eraseFirst(_zombies, zombie);
        zombie->_hidingSpots.clear();
        zombie->_flyAwayPlaces.clear();
        zombie->_landingAreas.clear();
        zombie->_landingSpans.clear();
        zombie->_actionAreas.clear();
        return;
    }
    if (dynamic_cast<Player*>(actor.get())) {
        if (_player.lock() == actor) _player.reset();
        if (_secondActor.lock() == actor) _secondActor.reset();
        for (const auto& other : _actors)
            if (other && other->getTargetActor() == actor) other->_target.reset();
    }
}

void Level::registerHomingBullet(const std::shared_ptr<Bullet>& bullet) {
    if (bullet) _bullets.push_back(bullet);
}

void Level::removeHomingBullet(const std::shared_ptr<Bullet>& bullet) {
    eraseFirst(_bullets, bullet.get());
}

void Level::handleFiredTrap(const std::shared_ptr<Trap>& trap) {
    if (!trap || !trap->_armed) return;
    trap->triggerTrap();
    const int kind = trap->getKind();
    if ((kind == 18 || kind == 19 || kind == 26) && !trap->isHolding()) return;
    eraseFrom(_pickableItems, static_cast<gx::Node*>(trap.get()));
    eraseFrom(_traps, trap.get());
    if (kind != 26)
        if (auto player = _player.lock()) player->thrownItemEnded(kind);
}

bool Level::removeFallenTrap(const std::shared_ptr<Trap>& trap) {
    if (!trap || trap->isHolding()) return false;
    if (auto player = _player.lock()) player->thrownItemEnded(trap->getKind());
    eraseFrom(_pickableItems, static_cast<gx::Node*>(trap.get()));
    const bool listed = eraseFrom(_traps, trap.get());
    trap->removeFromWorld();
    trap->removeFromParent();
    return listed;
}

// ---- progress and the HUD counter ----

void Level::countEscapedZombie() {
    ++_progressOffset;
    --_remainingCount;
    updateLevelProgress();
}

std::pair<float, float> Level::getProgressRatio() const {
    // Nothing to count yet is no progress, not a division by zero.
    const float total = float(_progressTotal);
    return {_progressTotal > 0 ? float(_progressCount) / total : 0.0f, total};
}

void Level::showBossHealth(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) return;
    _hudCounterValue = zombie->_hitPoints;
    _hudCounterMax = zombie->_maxHitPoints;
    refreshHudCounter();
    const auto& info = zombie->getGameplayInfo();
    if (!info || !info->countsAsCatch || zombie->_hitPoints > 0) return;
    auto player = getPlayer();
    if (auto controls = player ? player->getControls() : nullptr) {
        // The fight is over: the countdown stops where it stands and the
        // time the fight took is kept, once, however often the beaten boss
        // is hit again.
        if (!_bossTimeRecorded && GameState::getInstance()->bossRun) {
            _bossTimeRecorded = true;
            controls->pauseBossTimer();
            controls->recordBossTime(info->zombieId);
        }
        controls->clearBossHealth();
        controls->markBossBeaten(info->zombieId);
    }
}

void Level::refreshHudCounter() {
    auto player = getPlayer();
    if (auto controls = player ? player->getControls() : nullptr)
        controls->setBossHealth(_hudCounterValue, _hudCounterMax);
}

// ---- pick-ups left by spent shots ----

// A dropped pick-up lies in the effects layer and in the pickable list (the
// pick-up scan walks that list: an item outside it could never be taken).
void Level::addDroppedPickup(const std::shared_ptr<gx::Node>& item) {
    if (!item) return;
    if (auto effects = FrontGraphicsHolder::getInstance()) effects->addEffectChild(item);
    _pickableItems.push_back(item);
}

void Level::dropNetPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                          const gx::Vec2& velocity) {
    auto net = PickableNet::create(_world, info, position, _hasWater, velocity.x, velocity.y, _waterLevelY);
    addDroppedPickup(net);
}

void Level::dropArrowPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, bool stuck,
                            const gx::Vec2& velocity, float angle) {
    auto dart = PickableTranquilizerArrow::create(_world, info, position, stuck, _groundBody, _hasWater, velocity.x,
                                                  velocity.y, angle, _waterLevelY);
    addDroppedPickup(dart);
}

void Level::dropFreezerAmmoPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, bool stuck,
                                  const gx::Vec2& velocity, float angle) {
    auto dart = PickableFreezerGunAmmo::create(_world, info, position, stuck, _groundBody, _hasWater, velocity.x,
                                               velocity.y, angle, _waterLevelY);
    addDroppedPickup(dart);
}

void Level::dropTeslaAmmoPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                                const gx::Vec2& velocity) {
    auto ammo = PickableTeslaAmmo::create(_world, info, position, b2Vec2(velocity.x, velocity.y), 0.0f);
    addDroppedPickup(ammo);
}

// ---- pause and resume ----

void Level::pauseLevel() {
    for (const auto& actor : _actors)
        if (actor) actor->pauseAll();
    pause();
    if (_cageShip) _cageShip->pauseAll();
    for (const auto& point : _spawnPoints)
        if (point) point->pause();
}

void Level::resumeLevel() {
    for (const auto& actor : _actors)
        if (actor) actor->resumeAll();
    resume();
    if (_cageShip) _cageShip->resumeAll();
    for (const auto& point : _spawnPoints)
        if (point) point->resume();
}
