#include "game/level/play/LevelFrameDriver.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Scheduler.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/Humanoid.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/Level.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelObjects.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

LevelFrameDriver::LevelFrameDriver(b2World* world) : _world(world) {
    ActorPhysics::addHolder(this);
}

LevelFrameDriver::~LevelFrameDriver() {
    stop();
    ActorPhysics::removeHolder(this);
}

void LevelFrameDriver::start(gx::Scheduler* scheduler) {
    stop();
    if (!scheduler) return;
    _scheduler = scheduler;
    _scheduler->schedulePerFrame([this](float dt) { frame(dt); }, this, -1, false);
}

void LevelFrameDriver::stop() {
    if (_scheduler) _scheduler->unscheduleUpdate(this);
    _scheduler = nullptr;
}

void LevelFrameDriver::jointDestroyed(b2Joint*) {}

void LevelFrameDriver::bodyDestroyed(b2Body* body) {
    if (_inBodyPass) _destroyedInPass.insert(body);
}

std::shared_ptr<CageShip> LevelFrameDriver::cageShip() const {
    auto lv = currentLevel();
    return lv ? lv->_cageShip : nullptr;
}

// The frame factor scales the time and the solver's iterations, each taken
// to the nearest whole number, halves away from zero.
LevelFrameDriver::PhysicsStep LevelFrameDriver::physicsStepFor(float k) {
    PhysicsStep step;
    step.seconds = k * 0.016666f;
    step.velocityIterations = int(std::lround(12.0f * k));
    step.positionIterations = int(std::lround(6.0f * k));
    return step;
}

void LevelFrameDriver::frame(float dt) {
    if (!_world) return;
    _endNow = false;
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    const PhysicsStep step = physicsStepFor(k);

    // Input: the player handled last is the frame's reference player.
    if (controlStep) controlStep();
    _referencePlayer.reset();
    for (const auto& player : players) {
        if (!player) continue;
        player->controlStep();
        _referencePlayer = player;
    }

    // The count before the step: actors that join during the frame take
    // part from the next one.
    const std::size_t n = actors.size();
    preStepPass(n);

    _world->Step(step.seconds, step.velocityIterations, step.positionIterations);
    ActorPhysics::flushAfterStep(_world);

    // Explosions asked for since the last frame are drawn now that the
    // world has moved (their spikes are cut by the ground as it now lies).
    const auto lv = currentLevel();
    if (lv && !lv->_pendingExplosions.empty()) lv->createPossibleExplosionsAfterSolve();

    movementPass(n);
    bodyPass(k, dt);

    // One-time action areas that fired this frame leave the level.
    if (const auto after = currentLevel()) after->purgeHandledActionAreas();

    // No sight test here: each zombie looks for the player in its own tick,
    // where the awareness meter rises by distance (a zombie far off takes
    // longer to notice); scared neighbours and baits are the level tick's.
    GameState::getInstance()->advanceFrameCounter();
    ++_frames;
}

// The upper-body lean of every living humanoid, and the vertical speed of
// every main body before the step (the landing rules compare it).
void LevelFrameDriver::preStepPass(std::size_t n) {
    for (std::size_t i = 0; i < n && i < actors.size(); ++i) {
        const auto actor = actors[i];
        if (!actor) continue;
        if (auto* humanoid = dynamic_cast<Humanoid*>(actor.get()))
            if (!humanoid->_dead) humanoid->updateUpperBodyPose();
        if (actor->_mainBody) actor->_previousVerticalVelocity = actor->_mainBody->GetLinearVelocity().y;
    }
}

// The run cycle: a character on its feet runs with its body's speed, the
// player with the full speed of its input (none while it falls with no
// input). A falling character stops running, and a jumping one stops and
// stands in the idle pose, unless it is in a forced run: that one runs on,
// at its own speed the way it faces when the run is fixed. A zombie on its
// feet with a fixed run runs so too.
void LevelFrameDriver::movementPass(std::size_t n) {
    const auto player = players.empty() ? nullptr : players.front();
    for (std::size_t i = 0; i < n && i < actors.size(); ++i) {
        const auto actor = actors[i];
        if (!actor || actor->_dead || actor->_stunned || !actor->_mainBody) continue;
        // Every other character knows where the player is.
        auto* zombie = dynamic_cast<Zombie*>(actor.get());
        if (player && actor != player) {
            actor->_target = player;
            if (zombie) zombie->_targetPosition = player->getPosition();
        }
        if (actor->_jumping && !actor->_forcedRun) {
            // Stopping winds the run cycle down to the idle pose.
            actor->stopRunning();
            continue;
        }
        float v = actor->_mainBody->GetLinearVelocity().x;
        if (auto* asPlayer = dynamic_cast<Player*>(actor.get())) {
            const auto controls = asPlayer->getControls();
            const float h = controls ? controls->getHorizontalMovement() : 0.0f;
            if (h > 0)
                v = 8.0f;
            else if (h < 0)
                v = -8.0f;
            else if (actor->isFalling)
                v = 0;
        }
        const float ownSpeed = actor->_facingRight ? actor->_runSpeed : -actor->_runSpeed;
        if (actor->_forcedRun)
            actor->runWithVelocity(actor->_fixedRun ? ownSpeed : v);
        else if (actor->isFalling)
            actor->stopRunning();
        else if (zombie && actor->_fixedRun)
            actor->runWithVelocity(ownSpeed);
        else
            actor->runWithVelocity(v);
    }
}

// Every body of the world, taken as the list stands at the start of the
// pass: bodies made during the pass wait for the next frame, bodies destroyed
// during it (an actor's other parts, a lifted group) are skipped.
void LevelFrameDriver::bodyPass(float k, float dt) {
    std::vector<b2Body*> bodies;
    bodies.reserve(std::size_t(_world->GetBodyCount()));
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) bodies.push_back(body);
    _destroyedInPass.clear();
    _inBodyPass = true;
    for (b2Body* body : bodies) {
        if (_destroyedInPass.count(body)) continue;
        auto* node = reinterpret_cast<gx::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        // The node stays alive while its rules run, whatever they remove.
        const gx::RefPtr<gx::Node> keep(node);
        if (handleLevelObjectBody(body, node)) continue;
        if (auto* bullet = dynamic_cast<Bullet*>(node)) {
            if (bullet->_body == body) handleBullet(*bullet, k, dt);
            continue;
        }
        if (auto* part = dynamic_cast<ActorBodyPart*>(node)) handleBodyPart(*part, body, k);
    }
    _inBodyPass = false;
    _destroyedInPass.clear();
}

std::vector<std::shared_ptr<Actor>> LevelFrameDriver::liveActors(const std::vector<std::weak_ptr<Actor>>& list) {
    std::vector<std::shared_ptr<Actor>> actors;
    for (const auto& weak : list)
        if (auto actor = weak.lock()) actors.push_back(actor);
    return actors;
}
