// The catch: a caught actor that is ready for the hook (its toughness spent)
// gets the cage hook's rope when the hook comes near, hangs under it and,
// with every member of its group, is lifted into the cage after 8 frames
// there.

#include "game/levels/LevelFrameDriver.h"

#include "game/actors/Actor.h"
#include "game/app/GameState.h"
#include "game/levels/Level.h"
#include "game/objects/CageHook.h"
#include "game/objects/CageShip.h"

#include <box2d/box2d.h>

#include <algorithm>

void LevelFrameDriver::catchStep(const std::shared_ptr<Actor>& actor, float k) {
    hookStep(actor, k);
}

// Every fifth frame, when the hook is free and within reach, a rope from the
// hook to the actor and the ship reels in; once the actor (and every member
// of its group) has hung 8 frames under the hook, the group is lifted once.
void LevelFrameDriver::hookStep(const std::shared_ptr<Actor>& self, float k) {
    Actor& actor = *self;
    if (!actor._readyForHook || actor._toughness >= 1 || actor._liftStarted || actor._dead) return;
    const auto ship = cageShip();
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
