// The catch: a harpooned actor is tied to the harpoon's rope; a caught
// actor (knocked out, netted, trapped, shocked or harpooned) becomes a
// ragdoll, is reported to the level, gets the cage hook's rope when the hook
// comes near and, with every member of its group, is lifted into the cage
// after 8 frames under the hook.

#include "game/level/play/LevelFrameDriver.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/Humanoid.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/data/save/GameState.h"
#include "game/world/level/Level.h"
#include "game/world/objects/Balloon.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/CageHook.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/Trap.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLevelFrameDriverCatchingPointsPerMetre = 32.0f;
// Ties of a harpooned actor to its rope: the main tie and the spare ties to
// the links further along (metres).
constexpr float kMainTieLength = 2.1875f;
constexpr float kSpareTieLength = 15.625f;
// A rope of no length is tied this long: Box2D keeps a distance joint's
// length above its linear slop.
constexpr float kShortestRope = 0.005f;

b2Joint* makeRope(b2World* world, b2Body* a, const b2Vec2& anchorA, b2Body* b, const b2Vec2& anchorB, float maxLength) {
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = anchorA;
    def.localAnchorB = anchorB;
    def.collideConnected = false;
    def.minLength = 0;
    def.maxLength = std::max(maxLength, kShortestRope);
    def.length = def.maxLength;
    def.stiffness = 0;
    def.damping = 0;
    return world->CreateJoint(&def);
}

float anchorDistance(b2Body* a, const b2Vec2& anchorA, b2Body* b, const b2Vec2& anchorB) {
    return (a->GetWorldPoint(anchorA) - b->GetWorldPoint(anchorB)).Length();
}

// A humanoid is a ragdoll once its ragdoll bodies are built; another actor
// has none to build.
bool isRagdoll(const Actor& actor) {
    const auto* humanoid = dynamic_cast<const Humanoid*>(&actor);
    return !humanoid || humanoid->_ragdollBuilt;
}

float figureHeight(const Actor& actor) {
    const auto* humanoid = dynamic_cast<const Humanoid*>(&actor);
    return humanoid ? humanoid->_bodyHeight : 0.0f;
}

bool isSpecialZombie(const Actor& actor) {
    const auto* zombie = dynamic_cast<const Zombie*>(&actor);
    return zombie && zombie->getGameplayInfo() && zombie->getGameplayInfo()->isBoss;
}

// A member of a caught group that may still come up to the hook with it: not
// dead, not lifted with another catch, still in the level with its bodies,
// and still caught (a ragdoll, not back on its feet).
bool canComeUpWithItsGroup(const Actor& member) {
    return !member._dead && !member._liftStarted && !member._readyForRemoval && member._mainBody && isRagdoll(member);
}

// The trap still in the world that holds the actor (none when no trap
// does).
std::shared_ptr<Trap> holdingTrap(b2World* world, const std::shared_ptr<Actor>& actor) {
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        auto* trap = dynamic_cast<Trap*>(reinterpret_cast<gx::Node*>(body->GetUserData().pointer));
        if (!trap || trap->_body != body || trap->isRemovedFromWorld()) continue;
        const auto& caught = trap->_caughtActors;
        if (std::find(caught.begin(), caught.end(), actor) != caught.end()) return qm_node_allocator<Trap>::hold(trap);
    }
    return nullptr;
}

} // namespace

void LevelFrameDriver::reportCatch(const std::vector<std::shared_ptr<Actor>>& caught, int mode, int equipment) {
    if (caught.empty()) return;
    if (auto lv = currentLevel()) lv->zombiesCaught(caught, mode, equipment);
}

void LevelFrameDriver::catchStep(const std::shared_ptr<Actor>& actor, float k) {
    const auto harpoon = actor->_harpoon;
    if (actor->_harpooned) hookedActor(actor, harpoon);
    if (!isRagdoll(*actor)) {
        becameUnconscious(actor);
        return;
    }
    if (!actor->_readyForHook || actor->_toughness >= 1) return;
    const auto player = players.empty() ? nullptr : players.front();
    auto net = std::dynamic_pointer_cast<CapturingNet>(actor->_carrier);

    // A net reports its whole catch once, through the actor that holds it.
    if (net && !actor->_groupCaught) {
        if (net->hasCaught)
            if (auto effects = FrontGraphicsHolder::getInstance()) effects->showCaughtMarks(net->caughtActors);
        actor->_groupCaught = true;
        const auto caught = liveActors(net->caughtActors);
        reportCatch(caught, 2, actor->_disablingEquipment);
        if (&net->caughtActors != &actor->_group) actor->_group = net->caughtActors;
        if (player) player->makeFace(FACE_WAR_LIKE);
        return;
    }
    // A group caught together (one bomb) is tied together and reported
    // once.
    const auto group = liveActors(actor->_group);
    if (!net && group.size() >= 2 && !actor->_groupCaught) {
        const bool allRagdolls =
            std::all_of(group.begin() + 1, group.end(), [](const auto& m) { return isRagdoll(*m); });
        if (allRagdolls && actor->_mainBody)
            for (auto it = group.begin() + 1; it != group.end(); ++it)
                if (*it != actor && (*it)->_mainBody)
                    makeRope(_world, actor->_mainBody, b2Vec2(0, 0.46875f), (*it)->_mainBody, b2Vec2(0, 0.46875f), 0);
        reportCatch(group, 2, actor->_disablingEquipment);
        if (player) player->makeFace(FACE_WAR_LIKE);
        actor->_groupCaught = true;
        return;
    }
    if (!actor->_liftStarted) hookStep(actor, k);
}

// A harpooned actor: pulled up while it hangs (sideways toward a rising
// balloon); the first frame it is hooked it drops its rewards, becomes a
// ragdoll and leaves play; it is tied to the rope, and a harpoon that went
// into it (or that it holds) is jointed to it.
void LevelFrameDriver::hookedActor(const std::shared_ptr<Actor>& actor, const std::shared_ptr<Bullet>& harpoon) {
    const auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
    const auto lv = currentLevel();
    if (isRagdoll(*actor) && !actor->_newlyHooked) {
        b2Body* main = actor->_mainBody;
        if (main && main->GetType() == b2_dynamicBody) {
            b2Vec2 force(0, 40);
            if (harpoon && (harpoon->_kind == 1 || harpoon->_kind == 2) && harpoon->_balloon &&
                !harpoon->_balloonPulling)
                force.Set(harpoon->_balloon->getPositionX() < actor->getPositionX() ? -80.0f : 80.0f, 20);
            main->ApplyForceToCenter(force, true);
        }
    } else if (actor->_newlyHooked) {
        actor->_newlyHooked = false;
        if (zombie && scene) scene->dropCatchRewards(zombie);
        actor->clearTargetBait();
        if (harpoon) {
            if (harpoon->_hitActors.empty() && isSpecialZombie(*actor)) _bossOnHook = true;
            const bool listed = std::any_of(harpoon->_hitActors.begin(), harpoon->_hitActors.end(),
                                            [&](const auto& weak) { return weak.lock() == actor; });
            if (!listed) harpoon->_hitActors.push_back(actor);
        }
        actor->_readyForHook = true;
        actor->becomeRagdoll();
        if (lv) lv->actorLeftPlay(actor);
        if (actor->_inMaskedContainer && zombie && scene) scene->switchZombieContainer(zombie);
        // A hole it held as its own is free again.
        actor->releaseEscapePlace();
        actor->_carrier.reset();
        actor->_carrierBody = nullptr;
        actor->_activeRope = nullptr;
        if (zombie) zombie->playHookedReaction();
    }

    // The tie: a short rope to the link the catch hangs on, and spare ropes
    // to the next links, which are then never reeled in.
    if (actor->_harpoonRoped && harpoon && actor->_mainBody) {
        const int c = harpoon->_holdCapacity;
        const std::size_t tieLink = c > 2 ? 1 : 0;
        const int j = c > 2 ? c - 3 : c - 1;
        const float h = figureHeight(*actor);
        const auto& links = harpoon->_ropeLinks;
        b2Body* tieBody = tieLink < links.size() && links[tieLink] ? links[tieLink]->segmentBody : nullptr;
        if (tieBody) {
            actor->_harpoonRoped = false;
            b2Joint* tie = makeRope(_world, actor->_mainBody, b2Vec2(0, h / 64), tieBody, b2Vec2(0.5f - 0.5f * j, 0),
                                    kMainTieLength);
            actor->_ropes.clear();
            actor->addRope(HarpoonRopeJointData::create(tie));
            for (std::size_t i = 1; i <= 6 && i < links.size(); ++i) {
                if (!links[i] || !links[i]->segmentBody) continue;
                links[i]->attachedRopes += 1;
                b2Joint* spare = makeRope(_world, actor->_mainBody, b2Vec2(0, h / 64), links[i]->segmentBody,
                                          b2Vec2(0, 0), kSpareTieLength);
                actor->_ropes.push_back(HarpoonRopeJointData::create(spare));
            }
        }
    }
}

// A harpoon that went into the humanoid (`_harpoonPinned`) or that it
// caught and holds (`_harpoonPassed`) is jointed to its body at the
// harpoon's centre, turning at most 15° either way.
void LevelFrameDriver::jointHarpoon(const std::shared_ptr<Actor>& actor, const std::shared_ptr<Bullet>& harpoon) {
    if (!(actor->_harpoonHeld || actor->_harpoonPinned) || !harpoon || !harpoon->_body || !actor->_mainBody) return;
    const bool holds = actor->_harpoonPassed;
    const bool nailed = actor->_harpoonPinned;
    actor->_harpoonHeld = false;
    actor->_harpoonPinned = false;
    b2Body* lower = actor->_mainBody;
    b2Body* body = harpoon->_body;
    const float a = body->GetAngle();
    const b2Vec2 ahead = 0.3125f * b2Vec2(std::cos(a), std::sin(a));
    const b2Vec2 at = holds ? body->GetPosition() + ahead
                            : lower->GetPosition() +
                                  b2Vec2(actor->_harpoonAttachPoint.x / kLevelFrameDriverCatchingPointsPerMetre,
                                         actor->_harpoonAttachPoint.y / kLevelFrameDriverCatchingPointsPerMetre) +
                                  ahead;
    body->SetTransform(at, a);
    b2RevoluteJointDef def;
    def.Initialize(lower, body, body->GetWorldCenter());
    def.enableLimit = true;
    def.lowerAngle = -0.2617994f;
    def.upperAngle = 0.2617994f;
    def.collideConnected = false;
    b2Joint* joint = _world->CreateJoint(&def);
    if (holds) {
        harpoon->_holdJoint = joint;
        harpoon->_holding = true;
    }
    if (nailed) {
        harpoon->_nailJoint = joint;
        harpoon->_nailed = true;
        // The humanoid it is nailed into: in a boss fight one with toughness
        // left tears the nail out.
        harpoon->_stuckIn = actor;
    }
}

// Caught but not yet a ragdoll: the actor falls unconscious (a zombie with
// toughness left recovers instead), drops its rewards, leaves play and, when
// it was caught alone, is reported.
void LevelFrameDriver::becameUnconscious(const std::shared_ptr<Actor>& actor) {
    if (actor->_toughness > 0) return;
    actor->becomeRagdoll();
    const auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
    if (zombie && scene) scene->dropCatchRewards(zombie);
    if (!(zombie && zombie->_isPlutonium))
        if (auto lv = currentLevel()) lv->actorLeftPlay(actor);
    // Who is lifted: the bomb marks its first actor and the others go with
    // it; the net's catch goes with the actor it caught first; any other
    // catch goes by itself.
    auto net = std::dynamic_pointer_cast<CapturingNet>(actor->_carrier);
    if (actor->_disablingEquipment != 6 && (!net || actor->isCatchLeader)) actor->_readyForHook = true;
    if (!net && !actor->_electrocuted && actor->_readyForHook && actor->_group.empty()) {
        reportCatch({actor}, 2, actor->_disablingEquipment);
        if (!players.empty() && players.front()) players.front()->makeFace(FACE_WAR_LIKE);
    }
}

// Every fifth frame, when the hook is free and within reach, a rope from the
// hook to the actor and the ship reels in; once the actor (and every member
// of its group) has hung 8 frames under the hook, the group is lifted once.
void LevelFrameDriver::hookStep(const std::shared_ptr<Actor>& self, float k) {
    Actor& actor = *self;
    if (actor._liftStarted || actor._dead) return;
    const auto ship = cageShip();
    if (!ship || !ship->_hook || !ship->_hook->_body || !actor._mainBody) return;
    const auto harpoon = actor._harpooned ? actor._harpoon : nullptr;
    b2Body* hookBody = ship->_hook->_body;
    bool under = ship->isActorAtCage(&actor);
    if (harpoon && !harpoon->_balloonDone) under = false;
    if (under || actor._approachingHook) {
        if (auto* rope = dynamic_cast<b2DistanceJoint*>(actor._hookJoint)) {
            const float current = (rope->GetAnchorA() - rope->GetAnchorB()).Length();
            if (current < rope->GetMaxLength()) rope->SetMaxLength(std::max(current, kShortestRope));
        }
        if (under) actor._underHookTime += k;
    }
    if (actor._underHookTime >= kFramesUnderHook) {
        std::vector<std::shared_ptr<Actor>> group =
            harpoon ? liveActors(harpoon->_hitActors) : liveActors(actor._group);
        if (std::find(group.begin(), group.end(), self) == group.end()) group.insert(group.begin(), self);
        // A member that can no longer come up is left out: waiting for it
        // would keep the rest hanging beside the ship for ever.
        group.erase(std::remove_if(group.begin(), group.end(),
                                   [&self](const std::shared_ptr<Actor>& member) {
                                       return member != self && !canComeUpWithItsGroup(*member);
                                   }),
                    group.end());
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
        // A trap holding the catch (without a net) leaves with it.
        if (!std::dynamic_pointer_cast<CapturingNet>(actor._carrier))
            if (const auto trap = holdingTrap(_world, self)) {
                trap->removeFromWorld();
                gx::Node* node = trap.get();
                trap->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0)),
                                                     gx::CallFunc::create([node] { node->removeFromParent(); }),
                                                     nullptr));
            }
        if (auto net = std::dynamic_pointer_cast<CapturingNet>(actor._carrier)) {
            net->destroyBodies();
            gx::Node* node = net.get();
            net->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0)),
                                                gx::CallFunc::create([node] { node->removeFromParent(); }), nullptr));
            actor._carrier.reset();
            actor._carrierBody = nullptr;
        }
        ship->zombiesLiftedToCageWithArray(std::vector<std::weak_ptr<Actor>>(group.begin(), group.end()));
        if (harpoon) {
            removeBullet(*harpoon, false);
            actor._harpoon.reset();
        }
        const gx::Vec2 hookAt = ship->getPosition() + ship->_hook->getPosition();
        for (const auto& member : group) {
            member->_liftStarted = true;
            member->liftedToCage();
            if (!ship->isNodeInCage(member.get()))
                member->setPositionWithBodies(
                    gx::Vec2(hookAt.x, hookAt.y + ship->_ropeLength * kLevelFrameDriverCatchingPointsPerMetre / 2));
        }
        if (auto lv = currentLevel()) lv->_remainingCount -= int(group.size());
        return;
    }
    if (under || actor._approachingHook) return;
    if (!GameState::getInstance()->isFrameInterval(5) || actor._electrocuted) return;
    const auto player = referencePlayer();
    const auto owner = harpoon ? harpoon->_owner.lock() : nullptr;
    const bool playersHarpoon = harpoon && !harpoon->_balloon && owner && player && owner == player;
    if (playersHarpoon && harpoon->_noCatchReport) return;
    if (ship->_hasLoad) return;
    const gx::Vec2 hookAt = ship->getPosition() + ship->_hook->getPosition();
    const gx::Vec2 from = playersHarpoon ? player->getPosition() : actor.getPosition();
    const float limit = playersHarpoon ? kHookReachFromPlayer : kHookReach;
    if (from.distance(hookAt) >= limit) return;
    actor._approachingHook = true;
    if (auto net = std::dynamic_pointer_cast<CapturingNet>(actor._carrier))
        net->disableBarCollisions();
    else if (const auto trap = holdingTrap(_world, self))
        trap->disableFixtures();
    if (harpoon) {
        harpoon->_hookedOnShip = true;
        // The hook takes over the player's harpoon (without a balloon): its
        // gun is free for the next one.
        if (playersHarpoon) player->harpoonReturned(harpoon->_kind);
        // The rope of the player's harpoon now hangs from the hook.
        const int index = harpoon->_ropeLinkTotal - harpoon->_reeledLinks - 1;
        if (playersHarpoon && index >= 0 && std::size_t(index) < harpoon->_ropeLinks.size()) {
            const auto& link = harpoon->_ropeLinks[std::size_t(index)];
            if (link && link->segmentBody) {
                if (link->reelJoint) {
                    b2Joint* old = link->reelJoint;
                    link->reelJoint = nullptr;
                    ActorPhysics::destroyJoint(_world, old);
                }
                const b2Vec2 hookAnchor(0, -0.78125f);
                link->reelJoint = makeRope(_world, hookBody, hookAnchor, link->segmentBody, b2Vec2(0, 0),
                                           anchorDistance(hookBody, hookAnchor, link->segmentBody, b2Vec2(0, 0)));
            }
        }
    }
    const b2Vec2 onActor(0, 0.3125f);
    actor._hookJoint = makeRope(_world, hookBody, b2Vec2(0, 0), actor._mainBody, onActor,
                                anchorDistance(hookBody, b2Vec2(0, 0), actor._mainBody, onActor));
    ship->_hasLoad = true;
    ship->reelInHook();
}
