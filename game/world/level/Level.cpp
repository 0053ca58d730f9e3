/*
 * Keeps the state that levels share: actors, bullets, spawn points, escape areas and the static
 * ground, with hooks that do little or nothing until a level overrides them. `initWithWorld`
 * resets that state and starts the timers; `setUpWorld` then builds the boundary from the level
 * bounds and calls the hooks that fill the level. Since `init` zeroes the bounds, they must be set
 * between those two calls. The player and the second actor are held weakly, so code here locks
 * them and copes with their absence. Zombies leaving play feed a counter that is pushed to the
 * player's controls.
 */
#include "game/world/level/Level.h"

#include "game/world/objects/LevelActionArea.h"

#include "engine/scene/ClippingNode.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/actors/PlayerControls.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/SoundEmitter.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The boundary box reaches this far beyond the level's x bounds (points) and
// spans these heights (metres).
constexpr float kBoundaryMargin = 100.0f;
constexpr float kBoundaryBottom = -16.0f;
constexpr float kBoundaryTop = 64.0f;

} // namespace

// Runs the base node's `init` and not `Level::init`, so a level made here has no timers or helper
// nodes until `initWithWorld` is called.
std::shared_ptr<Level> Level::create(b2World* world) {
    auto* object = new (std::nothrow) qm_node_allocator<Level>();
    if (!object) return nullptr;
    std::shared_ptr<Level> level = qm_node_allocator<Level>::wrap(object);
    object->retain();
    object->autorelease();
    if (!level->QMBase<gx::Node>::init()) return nullptr;
    level->_world = world;
    return level;
}

bool Level::init() {
    if (!QMBase<gx::Node>::init()) return false;
    _zombies.clear();
    _actors.clear();
    _bullets.clear();
    _baits.clear();
    _shooters.clear();
    _nextBaitId = 0;
    _followPlayer = true;
    _spawningEnabled = true;
    _autoAimRange = 600.0f;
    // Zero bounds are only a starting value: `setUpWorld` reads them once, and later changes do
    // not move the boundary.
    _levelMin = gx::Vec2::ZERO;
    _levelMax = gx::Vec2::ZERO;
    _leftEdgeAreaWidth = 200.0f;
    _rightEdgeAreaWidth = 200.0f;
    _frontGraphicsSetting = 1;
    // These lists live in the shared game state and not in the level, so a run's leftovers would
    // otherwise reach the next level.
    GameState::getInstance()->clearRunLists();
    _levelHazards.clear();
    _zombieEscapePlaces.clear();
    _escapeJumpPlaces.clear();
    _landingAreas.clear();
    _pushAreas.clear();
    _zombieSpawnPits.clear();
    _soundEmitters.clear();
    _actionAreas.clear();
    _handledActionAreas.clear();
    _pendingExplosions.clear();
    _spawnPoints.clear();
    _pickableItems.clear();
    _maskedActorContainers.clear();
    _traps.clear();

    // A second init (a level made through create() and then initWithWorld)
    // replaces the two helper nodes instead of stacking them.
    if (_actionAreaDebugLayer) _actionAreaDebugLayer->removeFromParent();
    if (_cameraAnchor) _cameraAnchor->removeFromParent();
    _actionAreaDebugLayer = qm_node_allocator<gx::Node>::create();
    _cameraAnchor = qm_node_allocator<gx::Node>::create();
    // Stops before anything is scheduled, so a failed `init` starts no timer.
    if (!_actionAreaDebugLayer || !_cameraAnchor) return false;
    _actionAreaDebugLayer->setVisible(false);
    addChild(_actionAreaDebugLayer.get(), 10);
    _cameraAnchor->setVisible(false);
    addChild(_cameraAnchor.get());

    _progressTotal = 0;
    _levelObjectList.clear();
    _spawnCountdown = 0;
    _throwSpeedPerPower = 500.0f;
    _throwSpeedBase = 300.0f;

    // A draw of 0.5 gives a wait of 3.5 seconds.
    const float firstFaunaDelay = 2.0f + 3.0f * randomUnit();
    scheduleOnce([this](float) { randomFaunaSound(); }, firstFaunaDelay, "random_fauna_sound");
    // Spawning is considered every 0.3 seconds, apart from the per-frame work that `update` passes
    // to `levelTick`.
    schedule([this](float) { enemySpawnScheduler(); }, 0.3f, "enemy_spawn_scheduler");
    scheduleUpdate();
    return true;
}

Level::~Level() {
    _keptObject.reset();
    _shooters.clear();
    _actors.clear();
    _zombies.clear();
    _player.reset();
    _secondActor.reset();
    // A bullet may still be held elsewhere after the level lets go of it, so its target is cleared
    // first.
    for (const auto& bullet : _bullets)
        if (bullet) bullet->clearTarget();
    _bullets.clear();
    for (const auto& emitter : _soundEmitters)
        if (emitter) emitter->stopSound();
    _soundEmitters.clear();
    _traps.clear();
    _maskedActorContainers.clear();
    _levelHazards.clear();
    _levelObjectList.clear();
    _zombieSpawnPits.clear();
    // The record is static and outlives the level; resetting it lets the next level start from
    // defaults.
    zombieSpawnedInfo() = ZombieSpawnedInfo{};
    releaseViewlayer();
    // The ground fixtures point at records this level owns, and the bodies'
    // user data at the level: they go with it. The scene destroys its world
    // after the level.
    if (_world && !_world->IsLocked()) {
        // `_bodies` holds what `addBoxGround` made. `_groundBody` is not in that list and needs
        // its own call.
        for (b2Body* body : _bodies) _world->DestroyBody(body);
        if (_groundBody) _world->DestroyBody(_groundBody);
    }
}

void Level::update(float dt) {
    levelTick(dt);
}

// ---- hooks: the base behaviour ----

void Level::throwItem(const std::shared_ptr<Actor>& actor, int item) {
    throwItem(actor, item, -1.0f, -1.0f);
}

bool Level::initWithWorld(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    // Only stores the world; no body exists until `setUpWorld` runs.
    if (!init()) return false;
    _world = world;
    _middleGraphicsHolder = holder;
    return true;
}

void Level::bodyHitWater(int kind, const gx::Vec2& position, const b2Vec2& velocity) {
    // Only queues the crossing. The velocity is copied component by component with no conversion,
    // so it stays in Box2D's units.
    _waterCrossings.push_back(WaterCrossing{kind, position, gx::Vec2(velocity.x, velocity.y)});
}

void Level::customActionAreaHit(const std::shared_ptr<LevelActionArea>&, const std::shared_ptr<Actor>&) {}
void Level::customActionAreaLeft(const std::shared_ptr<LevelActionArea>&, const std::shared_ptr<Actor>&) {}
std::shared_ptr<LevelHazard> Level::addLevelHazard(const gx::Vec2&) {
    return nullptr;
}
void Level::addLevelObjectsAndShipToLevel() {}
void Level::addLevelBoundaries() {}
void Level::addInitialZombies() {
    // The base level adds no zombies but still pushes the current count, so the controls do not
    // start with a stale one.
    updateLevelProgress();
}
void Level::showTaskList() {}
gx::Vec2 Level::getPlayerStartPosition() {
    return gx::Vec2::ZERO;
}
void Level::setDebugBackgroundOffset() {}
void Level::zombiesCaught(const std::vector<std::shared_ptr<Actor>>&, int, int) {}
void Level::autoPlayLevelFinished() {}
void Level::updateBackgroundParallax(const gx::Vec2&, const gx::Vec2&) {}
void Level::keepObject(const std::shared_ptr<gx::Ref>& object) {
    // There is one slot: keeping a new object lets go of the previous one.
    _keptObject = object;
}

// ---- set-up ----

void Level::setUpWorld(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    const float left = _levelMin.x;
    const float right = _levelMax.x;
    _world = world;
    _middleGraphicsHolder = holder;
    // Without a world, or while it steps, no ground is built and the two hooks at the end are not
    // called, although the world and the holder have already been stored.
    if (!_world || _world->IsLocked()) return;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0, 0);
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    _groundBody = _world->CreateBody(&def);
    // Bounds of 0 and 3000 points give walls at -100 and 3100, converted to metres.
    const float x0 = units::toMetres(left - kBoundaryMargin);
    const float x1 = units::toMetres(right + kBoundaryMargin);
    const b2Vec2 corners[4] = {{x0, kBoundaryBottom}, {x1, kBoundaryBottom}, {x1, kBoundaryTop}, {x0, kBoundaryTop}};
    // Bottom, right, top, left.
    for (int i = 0; i < 4; ++i) {
        b2EdgeShape edge;
        // Taking the index modulo 4 joins the last corner to the first and closes the box. Edges
        // have no inside, so they hold bodies within the box where a solid polygon would fill it;
        // two-sided edges collide from either side.
        edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
        edge.m_radius = 0.01f;
        b2FixtureDef fd;
        fd.shape = &edge;
        fd.density = 0;
        fd.filter.categoryBits = kGroundCategory;
        fd.filter.maskBits = 0xFFFF;
        fd.filter.groupIndex = 0;
        _groundBody->CreateFixture(&fd);
    }
    // The hooks run last so that they can rely on the world, the holder and the ground body.
    addLevelBoundaries();
    addLevelObjectsAndShipToLevel();
}

// Sizes are halves: centre (500, 40) with half size (200, 40) covers x from 300 to 700 and y from
// 0 to 80. Writing the tests as `!(x > 0)` refuses NaN as well as zero and negative sizes.
b2Body* Level::addBoxGround(const gx::Vec2& centre, const gx::Vec2& halfSize, int material) {
    if (!_world || _world->IsLocked() || !(halfSize.x > 0) || !(halfSize.y > 0)) return nullptr;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(units::toMetres(centre.x), units::toMetres(centre.y));
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    b2Body* body = _world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(units::toMetres(halfSize.x), units::toMetres(halfSize.y));
    // The level keeps the record because the fixture stores only its raw address.
    _fixtureData.push_back(LevelFixtureData::createWithType(material));
    if (!_fixtureData.back()) return nullptr;
    b2FixtureDef fd;
    fd.shape = &box;
    fd.friction = 1.0f;
    fd.filter.categoryBits = kGroundCategory;
    fd.filter.maskBits = 0xFFFF;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(_fixtureData.back().get()));
    // Box2D copies the shape, so the local `box` may go out of scope.
    body->CreateFixture(&fd);
    // Listed so that the destructor can destroy it.
    _bodies.push_back(body);
    return body;
}

// ---- actors and the camera ----

std::shared_ptr<Player> Level::getPlayer() const {
    // Empty once the player is gone, so callers must test the result and hold it while they use
    // it.
    return _player.lock();
}

std::shared_ptr<Actor> Level::getSecondActor() const {
    return _secondActor.lock();
}

std::shared_ptr<MiddleGraphicsHolder> Level::getMiddleGraphicsHolder() const {
    return _middleGraphicsHolder.lock();
}

void Level::addActor(const std::shared_ptr<Actor>& actor, bool isPlayer) {
    if (!actor) return;
    if (isPlayer) {
        // An actor that is not a `Player` leaves `_player` empty, though the camera still starts
        // at its position.
        _player = std::dynamic_pointer_cast<Player>(actor);
        _cameraFocusPosition = actor->getPosition();
    } else {
        _secondActor = actor;
    }
    // `removeShooter` works by position in this list and takes the first entry for the player, so
    // the player has to be added before the second actor.
    if (auto shooter = std::dynamic_pointer_cast<HumanoidWithGuns>(actor)) _shooters.push_back(shooter);
    _actors.push_back(actor);
    if (_cageShip) _cageShip->_playerNode = actor;
}

void Level::removeShooter(bool isPlayer) {
    if (isPlayer) {
        _player.reset();
        if (!_shooters.empty()) _shooters.erase(_shooters.begin());
        return;
    }
    _secondActor.reset();
    // The second actor is normally at index 1. If the player has already been removed it has moved
    // up to index 0, which the other branch handles.
    if (_shooters.size() >= 2)
        _shooters.erase(_shooters.begin() + 1);
    else if (!_shooters.empty())
        _shooters.erase(_shooters.begin());
}

// When the player is gone the last known position is returned, so the view stays where it was
// instead of jumping to the origin.
gx::Vec2 Level::getCameraFocusPosition() {
    if (_followPlayer) {
        if (auto player = getPlayer()) _cameraFocusPosition = player->getPosition();
    } else if (_cameraAnchor) {
        _cameraFocusPosition = _cameraAnchor->getPosition();
    }
    return _cameraFocusPosition;
}

void Level::actorLeftPlay(const std::shared_ptr<Actor>& actor) {
    auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
    if (auto player = getPlayer())
        if (auto controls = player->getControls()) controls->removeZombieMarker(zombie);
    countZombieLeavingPlay(actor);
    // Bullets still aimed at the actor lose their target; the others are left alone.
    for (const auto& bullet : _bullets)
        if (bullet && actor && bullet->_target == actor) bullet->clearTarget();
}

// Every call adds one for a zombie whose info counts as a catch, so it must run once per zombie.
// Other actors and zombies without info change nothing.
void Level::countZombieLeavingPlay(const std::shared_ptr<Actor>& actor) {
    auto* zombie = dynamic_cast<Zombie*>(actor.get());
    if (!zombie) return;
    const auto& info = zombie->getGameplayInfo();
    if (!info || !info->countsAsCatch) return;
    ++_progressCount;
    updateLevelProgress();
}

// Without a player or controls nothing is shown, but the count is kept and appears at the next
// call that finds them.
void Level::updateLevelProgress() {
    auto player = getPlayer();
    if (!player) return;
    if (auto controls = player->getControls())
        controls->setCatchProgress(_progressTotal, _progressCount, _progressOffset);
}

// A left place at x = 500 puts the record at 400 and the area from -1500 to 500; a right one puts
// them at 600 and from 500 to 2500. The area begins at the given position, so a zombie is inside
// it before it reaches the record's point.
void Level::addZombieEscapePlace(int kind, const gx::Vec2& position, bool leftSide) {
    const gx::Vec2 place(leftSide ? position.x - 100.0f : position.x + 100.0f, position.y);
    if (auto info = ZombieEscapePlaceInfo::create(kind, place)) _zombieEscapePlaces.push_back(info);
    // Everything beyond the place, out to that side, is a way out: a zombie
    // that walks into it escapes.
    const gx::Rect beyond(leftSide ? position.x - 2000.0f : position.x, -1000.0f, 2000.0f, 3000.0f);
    if (const auto area = addActionAreaWithRect(-1, beyond, true, true, false))
        area->type = LevelActionArea::kZombieEscape;
}

void Level::updateSpawnPointIndicator() {
    auto player = getPlayer();
    auto controls = player ? player->getControls() : nullptr;
    if (!controls) return;
    // One zombie that is neither immobilized nor harpooned is enough to hide the marker: it points
    // to a spawn point only when no such zombie is left.
    for (const auto& zombie : _zombies)
        if (zombie && !zombie->_immobilized && !zombie->_harpooned) {
            controls->hideSpawnPointMarker();
            return;
        }
    const bool anyActive =
        std::any_of(_spawnPoints.begin(), _spawnPoints.end(), [](const auto& point) { return point && point->active; });
    if (!anyActive) {
        controls->hideSpawnPointMarker();
        return;
    }
    pointIndicatorToNearestSpawnPoint();
    controls->showSpawnPointMarker();
}

void Level::pointIndicatorToNearestSpawnPoint() {
    auto player = getPlayer();
    auto controls = player ? player->getControls() : nullptr;
    if (!controls) return;
    std::shared_ptr<SpawnPoint> nearest;
    float best = 0;
    for (const auto& point : _spawnPoints) {
        if (!point || !point->active) continue;
        // Both positions are local to their parents, so the distance means something only while
        // points and player share a coordinate space.
        const float d = point->getPosition().distance(player->getPosition());
        // The first active point is taken whatever `best` holds; on a tie the earlier one stays.
        if (!nearest || d < best) {
            nearest = point;
            best = d;
        }
    }
    if (!nearest) return;
    gx::Node* parent = nearest->getParent();
    // The position is relative to the point's parent, so it is the parent that converts it;
    // without one it is used as it stands.
    controls->updateSpawnPointMarker(parent ? parent->convertToWorldSpace(nearest->getPosition())
                                            : nearest->getPosition());
}

// ---- masked containers ----

std::shared_ptr<MaskedActorContainer> Level::addMaskedActorContainer(float pitLine) {
    auto container = MaskedActorContainer::create(pitLine);
    if (!container) return nullptr;
    addChild(container.get(), 5);
    // Listed as well as added as a child, so that `updateMaskedActorContainers` can reach it.
    // Nulls are turned away above, which is why that loop does not test for them.
    _maskedActorContainers.push_back(container);
    return container;
}

void Level::updateMaskedActorContainers(float cameraY, float cameraScale) {
    for (const auto& container : _maskedActorContainers) container->setClipLine(cameraY, cameraScale);
}

void Level::returnActorToLinkedContainer(const std::shared_ptr<Actor>& actor) {
    auto* zombie = dynamic_cast<Zombie*>(actor.get());
    if (!zombie) return;
    auto* container = dynamic_cast<MaskedActorContainer*>(zombie->_pendingContainer.get());
    // An actor already in its container is left as it is, so repeated calls do no harm.
    if (!container || actor->getParent() == container) return;
    // Holds the actor across the move, since leaving the old parent drops that parent's reference
    // before the new one takes its own.
    actor->retain();
    actor->removeFromParent();
    container->addChild(actor.get());
    actor->release();
    actor->_inMaskedContainer = true;
}

// One record shared by all levels, made on first use and returned by reference, so callers change
// it in place.
ZombieSpawnedInfo& Level::zombieSpawnedInfo() {
    static ZombieSpawnedInfo info;
    return info;
}

// ---- records of the level's bodies ----
