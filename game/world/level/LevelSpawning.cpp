// The level's side of zombies climbing out of spawn holes: the periodic spawn
// check, the holes it picks from, the announcement of each new zombie and the
// switch that makes every zombie run away. The level never makes a zombie
// itself: the scene listens for the announcement.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/level/Level.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"

#include <cmath>
#include <vector>

namespace {

// A hole must lie farther than this from the player (points).
constexpr float kMinSpawnDistance = 70.0f;

} // namespace

void Level::enemySpawnScheduler() {
    if (_spawnPoints.empty()) return;
    if (--_spawnCountdown > 0) return;
    const auto debug = DebugVariables::getInstance();
    // The countdown is taken before the conditions, so a check that finds
    // nothing to do still uses up its interval.
    _spawnCountdown = int(std::lround(debug->spawnIntervalBase * (1.0f + 2.0f * randomUnit())));
    if (!_spawningEnabled) return;
    if (_baits.empty() && !_allZombiesRunAway) return;
    if (int(_zombies.size()) + _pendingSpawns >= debug->maxZombies) return;
    // The distance rule needs the player; while it is gone (a restart is on
    // its way) only the run-away rule can pick a hole.
    const auto player = getPlayer();
    if (!player && !_allZombiesRunAway) return;
    std::vector<std::shared_ptr<SpawnPoint>> candidates;
    for (const auto& hole : _spawnPoints) {
        if (!hole || !hole->readyToSpawn) continue;
        const bool seen =
            player && player->getPosition().distance(hole->spawnPosition) > kMinSpawnDistance && hole->baitVisible;
        if (seen || _allZombiesRunAway) candidates.push_back(hole);
    }
    if (candidates.empty()) return;
    ++_pendingSpawns;
    const float n = float(candidates.size());
    auto chosen = candidates[size_t(std::floor(randomUnit() * (n - 0.0001f)))];
    chosen->startSpawningZombie();
    auto* announce = gx::CallFunc::create([this, chosen]() { spawnFromHole(chosen); });
    runAction(gx::Sequence::create(gx::DelayTime::create(chosen->getEmergenceDelay()), announce, nullptr));
    ++_spawnedCount;
}

void Level::spawnFromHole(const std::shared_ptr<SpawnPoint>& hole) {
    ZombieSpawnedInfo& info = zombieSpawnedInfo();
    info.position = hole->spawnPosition;
    info.spawnPoint = hole;
    info.kind = hole->kind;
    QMUtils::dispatchCustomEvent(kZombieSpawnedEvent, &info);
    --_pendingSpawns;
}

std::shared_ptr<SpawnPoint> Level::addSpawnPoint(const gx::Vec2& position, bool active, bool jumpAllowed,
                                                 const std::shared_ptr<gx::Node>& container, int kind) {
    const bool underWater = _hasWater && position.y < _waterLevelY;
    auto hole = SpawnPoint::create(position, kind, underWater);
    if (!hole) return nullptr;
    if (auto holder = getMiddleGraphicsHolder()) holder->addGraphics(hole.get(), 6);
    hole->setPosition(position);
    hole->jumpAllowed = jumpAllowed;
    hole->container = container;
    hole->active = active;
    if (active)
        hole->activate();
    else
        hole->deactivate();
    _spawnPoints.push_back(hole);
    return hole;
}

void Level::makeAllZombieRunAwayAfterDelay(float delay) {
    if (_runAwayScheduled) return;
    _runAwayScheduled = true;
    schedule([this](float) { makeAllZombieRunAway(); }, delay, "intervalled_zombie_run_away");
}

void Level::makeAllZombieRunAway() {
    if (_allZombiesRunAway) return;
    unschedule("intervalled_zombie_run_away");
    _allZombiesRunAway = true;
    for (const auto& zombie : _zombies)
        if (zombie) zombie->markMustRunAway();
}
