#include "game/levels/LevelFrameDriver.h"
#include "game/levels/LevelZombieSenses.h"

#include "engine/base/Scheduler.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorPhysics.h"
#include "game/actors/Humanoid.h"
#include "game/actors/MiddleGraphicsHolder.h"
#include "game/actors/Player.h"
#include "game/app/GameState.h"
#include "game/objects/CageHook.h"
#include "game/objects/CageShip.h"
#include "game/objects/PickableItemsInfo.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/hud/Controls.h"
#include "game/hud/FPSManager.h"
#include "game/levels/Level.h"
#include "game/objects/LevelObjects.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

LevelFrameDriver::~LevelFrameDriver() {
    stop();
}

void LevelFrameDriver::start(gx::Scheduler* scheduler) {
    stop();
    if (!scheduler) return;
    _scheduler = scheduler;
    _scheduler->schedulePerFrame([this](float) { frame(); }, this, -1, false);
}

void LevelFrameDriver::stop() {
    if (_scheduler) _scheduler->unscheduleUpdate(this);
    _scheduler = nullptr;
}

void LevelFrameDriver::frame() {
    if (!_world) return;
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    GameState::getInstance()->advanceFrameCounter();
    if (controlStep) controlStep();
    for (const auto& player : players)
        if (player) player->controlStep();

    // The list as it stands before the step: actors that join during the
    // frame take part from the next one.
    const std::vector<std::shared_ptr<Actor>> list = actors;
    for (const auto& actor : list)
        if (auto* humanoid = dynamic_cast<Humanoid*>(actor.get()))
            if (!humanoid->_dead) humanoid->updateUpperBodyPose();

    _world->Step(k * 0.016666f, int(std::lround(12 * k)), int(std::lround(6 * k)));
    ActorPhysics::flushAfterStep(_world);
    // The loose items follow their bodies; water crossings go to the level
    // and items ready for removal lose their bodies.
    const auto levelNode = level.lock();
    GraphicItem::runScenePass(_world, levelNode.get());
    trapPass(levelNode.get());

    movementPass(list);

    for (const auto& actor : list) {
        groundBookkeeping(*actor, k);
        // Placement.
        if (actor->_mainBody) {
            const b2Vec2 p = actor->_mainBody->GetPosition();
            actor->setPosition(p.x * 32, p.y * 32);
        }
    }
    // What the zombies notice (sight, scared neighbours, baits), where they
    // now stand.
    if (zombieSenses) senseLevelZombies(level.lock().get(), list, players);
    // The cage ship's hook.
    if (auto lv = level.lock(); lv && lv->_cageShip)
        for (const auto& actor : list) hookStep(*actor, k);
    // Nets and harpoons: how many actors each still holds.
    bullets.erase(std::remove_if(bullets.begin(), bullets.end(), [](const auto& w) { return w.expired(); }),
                  bullets.end());
    const auto waterLevel = level.lock();
    for (const auto& weak : bullets) {
        auto bullet = weak.lock();
        if (bullet->_removed) continue;
        // A crossing of the water surface splashes (4 a harpoon, 5 another
        // shot); the net opens.
        if (bullet->_splashPending) {
            if (waterLevel)
                waterLevel->bodyHitWater(bullet->_isHarpoon ? 4 : 5, bullet->getPosition(),
                                         b2Vec2(bullet->_splashVelocity.x, bullet->_splashVelocity.y));
            bullet->_splashPending = false;
        }
        if (bullet->_kind == 4) bullet->updateNetFrames();
        int held = 0;
        for (const auto& a : bullet->_hitActors)
            if (!a.expired()) ++held;
        bullet->_holdCapacity =
            std::max(held, bullet->_holdCapacity > 0 && bullet->_hitActors.empty() ? bullet->_holdCapacity : held);
        if (bullet->_holdCapacity > 0 && bullet->_stopped) bullet->reeling = true;
        // A flying tesla ball slows by its damping; nearly at rest it is done.
        if (bullet->_kind == 7 && !bullet->_deactivated && bullet->_body && bullet->_speedDamping < 1.0f) {
            const b2Vec2 v = bullet->_body->GetLinearVelocity();
            const float vx = v.x * std::pow(bullet->_speedDamping, k);
            bullet->_body->SetLinearVelocity(b2Vec2(vx, v.y));
            if (std::fabs(vx) < 1.0f) bullet->_deactivated = true;
        }
        // The node follows its body.
        if (bullet->_body) {
            const b2Vec2 p = bullet->_body->GetPosition();
            bullet->setPosition(p.x * 32, p.y * 32);
            bullet->setRotation(bullet->_body->GetAngle() * -57.29578f);
            bullet->stretchWithSpeed();
        }
    }
    ++_frames;
}

void LevelFrameDriver::trapPass(Level* levelNode) {
    trapBolts.erase(std::remove_if(trapBolts.begin(), trapBolts.end(),
                                   [](const auto& bolt) { return !bolt->getParent() || !bolt->_body; }),
                    trapBolts.end());
    // Collected first: a fired trap may leave the world.
    std::vector<std::shared_ptr<Trap>> traps;
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
        auto* trap = dynamic_cast<Trap*>(reinterpret_cast<gx::Node*>(body->GetUserData().pointer));
        if (trap && trap->_body == body) traps.push_back(qm_node_allocator<Trap>::hold(trap));
    }
    for (const auto& trap : traps) {
        if (trap->_splashPending) {
            if (levelNode) levelNode->bodyHitWater(3, trap->getPosition(), trap->_splashVelocity);
            trap->_splashPending = false;
        }
        if (!trap->_fired) continue;
        if (levelNode) levelNode->handleFiredTrap(trap);
        const int kind = trap->getKind();
        if (kind == 19 && !trap->_caughtActors.empty() && trap->_caughtActors.front()) {
            std::shared_ptr<Actor> owner = levelNode ? std::shared_ptr<Actor>(levelNode->_player.lock()) : nullptr;
            const gx::Vec2 at = trap->_caughtActors.front()->getPosition();
            auto holder = levelNode ? levelNode->_middleGraphicsHolder.lock() : nullptr;
            std::shared_ptr<Bullet> bolt;
            if (holder)
                bolt = holder->addBullet(_world, 19, at, owner, false, 0, 0, 0);
            else if ((bolt = Bullet::create(_world, 19, at, owner, false, 0, 0, 0)) && levelNode)
                levelNode->addChild(bolt.get(), 6);
            if (bolt) {
                bullets.push_back(bolt);
                trapBolts.push_back(bolt);
            }
        }
        if (kind == 19 || kind == 26) trap->removeFromWorld();
    }
}

// The run cycle: a character that neither jumps nor falls runs with its
// body's speed; the player with the full speed of its input (none while it
// falls without input). A jumping character keeps the pose of its jump.
void LevelFrameDriver::movementPass(const std::vector<std::shared_ptr<Actor>>& list) {
    for (const auto& actor : list) {
        if (actor->_dead || actor->_stunned || !actor->_mainBody) continue;
        if (actor->_jumping || actor->isFalling) continue;
        float v = actor->_mainBody->GetLinearVelocity().x;
        if (auto* player = dynamic_cast<Player*>(actor.get())) {
            const auto controls = player->getControls();
            const float h = controls ? controls->getHorizontalMovement() : 0.0f;
            if (h > 0)
                v = 8.0f;
            else if (h < 0)
                v = -8.0f;
        }
        actor->runWithVelocity(v);
    }
}

// Ground, jump and fall state after the step. While grounded (a touch within
// the grace frames) a landing ends the jump, the air time and the fall are
// cleared and the time on the ground counts up; in the air the air time
// counts and, past a threshold, the character falls.
void LevelFrameDriver::groundBookkeeping(Actor& actor, float k) {
    b2Body* body = actor._mainBody;
    // The jump's first frames: the rise is kept up to the jump speed less 2.
    if (actor._jumping && actor._jumpState <= 2) {
        ++actor._jumpState;
        if (body && body->GetType() != b2_staticBody && body->GetLinearVelocity().y < actor._jumpSpeed - 2)
            body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, actor._jumpSpeed - 2));
    }
    const bool grounded = actor._groundedRecently;
    actor._canJump = grounded || actor._groundGraceCountdown > 0;
    if (grounded) {
        const float vy = body ? body->GetLinearVelocity().y : 0.0f;
        // Landed: not while the jump still rises off the ground.
        if ((actor._jumping || actor._inJump || actor.isFalling) && (vy <= 2 || actor._airTime > 0.1f)) {
            actor._jumping = false;
            actor._inJump = false;
        }
        actor._airTime = 0;
        actor.isFalling = false;
        actor._jumpTime = std::min(actor._jumpTime + k / 60.0f, kMaxGroundTime);
    } else {
        actor._airTime += k / 60.0f;
        if (actor._airTime > kFallingAfter) actor.isFalling = true;
    }
    if (actor._groundGraceCountdown > 0) {
        actor._groundGraceCountdown -= k;
        if (actor._groundGraceCountdown <= 0) {
            actor._groundGraceCountdown = 0;
            actor._groundedRecently = false;
        }
    }
}

// The hook takes a caught actor that is ready for it (its toughness spent):
// every fifth frame, when the hook is free and within reach, a rope from the
// hook to the actor and the ship reels in; once the actor (and every member
// of its group) has hung 8 frames at the cage, the group is lifted once.
void LevelFrameDriver::hookStep(Actor& actor, float k) {
    if (!actor._readyForHook || actor._toughness >= 1 || actor._liftStarted || actor._dead) return;
    auto lv = level.lock();
    const auto ship = lv ? lv->_cageShip : nullptr;
    if (!ship || !ship->_hook || !ship->_hook->_body || !actor._mainBody) return;
    b2Body* hookBody = ship->_hook->_body;
    const bool under = ship->isActorAtCage(&actor);
    if (under || actor._approachingHook) {
        if (auto* rope = dynamic_cast<b2DistanceJoint*>(actor._hookJoint)) {
            const float current = (rope->GetAnchorA() - rope->GetAnchorB()).Length();
            if (current < rope->GetMaxLength()) rope->SetMaxLength(current);
        }
        if (under) actor._underHookTime += k;
    }
    if (actor._underHookTime >= kFramesUnderHook) {
        std::vector<std::shared_ptr<Actor>> group;
        for (const auto& weak : actor._group)
            if (auto member = weak.lock()) group.push_back(member);
        auto self = std::static_pointer_cast<Actor>(actor.shared_from_this());
        if (std::find(group.begin(), group.end(), self) == group.end()) group.insert(group.begin(), self);
        // The whole group goes together, or waits.
        for (const auto& member : group) {
            if (member == self) continue;
            if (ship->isActorAtCage(member.get())) member->_underHookTime += k;
            if (!ship->isActorAtCage(member.get()) || member->_underHookTime < kFramesUnderHook) return;
        }
        if (actor._hookJoint) {
            b2Joint* rope = actor._hookJoint;
            actor._hookJoint = nullptr;
            ActorPhysics::destroyJoint(_world, rope);
        }
        std::vector<std::weak_ptr<Actor>> lifted(group.begin(), group.end());
        ship->zombiesLiftedToCageWithArray(lifted);
        const gx::Vec2 hookAt = ship->getPosition() + ship->_hook->getPosition();
        for (const auto& member : group) {
            member->_liftStarted = true;
            member->liftedToCage();
            if (!ship->isNodeInCage(member.get()))
                member->setPositionWithBodies(gx::Vec2(hookAt.x, hookAt.y + ship->_ropeLength * 32 / 2));
        }
        return;
    }
    if (under || actor._approachingHook) return;
    if (!GameState::getInstance()->isFrameInterval(5) || ship->_hasLoad) return;
    const gx::Vec2 hookAt = ship->getPosition() + ship->_hook->getPosition();
    if (actor.getPosition().distance(hookAt) >= kHookReach) return;
    actor._approachingHook = true;
    b2DistanceJointDef rope;
    rope.bodyA = hookBody;
    rope.bodyB = actor._mainBody;
    rope.localAnchorA.SetZero();
    rope.localAnchorB.Set(0, 0.3125f);
    rope.collideConnected = false;
    const float length =
        (hookBody->GetWorldPoint(rope.localAnchorA) - actor._mainBody->GetWorldPoint(rope.localAnchorB)).Length();
    rope.length = length;
    rope.minLength = 0;
    rope.maxLength = length;
    rope.stiffness = 0;
    rope.damping = 0;
    actor._hookJoint = _world->CreateJoint(&rope);
    ship->_hasLoad = true;
    ship->reelInHook();
}

void LevelFrameDriver::pickUpItem(const std::shared_ptr<gx::Node>& item) {
    if (!item) return;
    auto lv = level.lock();
    auto player = players.empty() ? nullptr : players.front();
    auto* graphic = dynamic_cast<GraphicItem*>(item.get());
    if (!graphic) return;
    graphic->pickUp();
    const auto info = graphic->_itemInfo;
    if (player && info) {
        switch (info->kind) {
        case 1:
            player->addAmmo(info->equipmentId, info->amount);
            break;
        case 7:
            player->addAmmo(4, 1);
            break;
        case 9:
            player->coinPickedUp(info);
            break;
        case 11:
            player->addAmmo(5, 1);
            break;
        case 12:
            player->addAmmo(7, 1);
            break;
        case 13:
            item->stopAllActions();
            player->machinePartPickedUp(info, item);
            break;
        case 14:
            player->addAmmo(8, 1);
            break;
        default:
            break;
        }
    }
    if (lv) {
        auto& list = lv->_pickableItems;
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
    // The item flies into the player.
    const float time = lv && lv->_collectAllItems ? 0.25f : 0.08f;
    const gx::Vec2 target = player ? player->getPosition() : item->getPosition();
    item->stopAllActions();
    gx::Node* node = item.get();
    item->runAction(
        gx::Sequence::create(gx::Spawn::create(gx::EaseIn::create(gx::ScaleTo::create(time, 0.4f), 2),
                                               gx::EaseIn::create(gx::MoveTo::create(time, target), 2), nullptr),
                             gx::CallFunc::create([node] { node->removeFromParent(); }), nullptr));
}
