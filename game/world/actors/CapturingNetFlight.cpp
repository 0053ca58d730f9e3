// What a capturing net does once launched: its per-frame update (life timer,
// water, heading, slowing, mesh layout, rest check), loosening, catching,
// being pushed, and letting go of its bodies.

#include "game/world/actors/Actor.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/world/actors/CapturingNet.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr float kCapturingNetFlightPointsPerMetre = 32.0f;
constexpr float kStrandImageLength = 42.0f;
constexpr uint16_t kCapturingNetFlightGroundCategory = 0x0200;

void setBodyFixturesFriction(b2Body* body, float friction) {
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(friction);
}

void setBodyFixturesMaskBits(b2Body* body, uint16_t mask) {
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

// Folds a heading error into [-pi/2, pi/2] by half turns, as a step by step
// loop would (double sums, kept as a float after each), without looping for
// ever on a huge angle: whole runs of half turns are taken off at once and
// only the last few one by one. A value that is not finite gives 0.
float foldHeading(double e) {
    constexpr double kHalfTurn = 3.141592;
    constexpr double kLimit = 1.570796;
    if (!std::isfinite(e)) return 0.0f;
    double start = e;
    if (std::fabs(e) > 8 * kHalfTurn) {
        const double turns = std::floor(std::fabs(e) / kHalfTurn) - 2;
        start = e > 0 ? e - turns * kHalfTurn : e + turns * kHalfTurn;
    }
    float folded = float(start);
    while (folded < -kLimit) folded = float(double(folded) + kHalfTurn);
    while (folded > kLimit) folded = float(double(folded) - kHalfTurn);
    return folded;
}

gx::Vec2 offsetOf(b2Body* body, const b2Vec2& origin) {
    if (!body) return gx::Vec2(0, 0);
    const b2Vec2 d = body->GetPosition() - origin;
    return gx::Vec2(d.x * kCapturingNetFlightPointsPerMetre, d.y * kCapturingNetFlightPointsPerMetre);
}

gx::Vec2 along(float angle, float length) {
    return gx::Vec2(length * std::cos(angle), length * std::sin(angle));
}

} // namespace

void CapturingNet::update(float) {
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    if (lifeTimer < 1000) lifeTimer += k;
    if (lifeTimer >= 60 && !timedLoosenDone) {
        timedLoosenDone = true;
        loosen();
    }
    if (!barBody) return;

    const auto bodies = allBodies();
    if (levelHasWater) {
        for (b2Body* body : bodies) {
            if (!body) continue;
            if (body->GetPosition().y * kCapturingNetFlightPointsPerMetre < waterSurfaceY) {
                body->SetLinearDamping(1);
                body->SetAngularDamping(4);
                body->SetGravityScale(0.7f);
                const b2Vec2 v = body->GetLinearVelocity();
                if (body->GetType() != b2_staticBody && v.y < -12) {
                    body->SetLinearVelocity(b2Vec2(v.x, -12));
                    body->SetAwake(true);
                }
            } else {
                body->SetLinearDamping(0);
                body->SetAngularDamping(0);
                body->SetGravityScale(1);
            }
        }
    }

    const b2Vec2 v = barBody->GetLinearVelocity();
    if (v.Length() > 4) {
        const float e = foldHeading(double(std::atan2(v.y, v.x)) - double(barBody->GetAngle()));
        if (!loosened)
            for (b2Body* body : {barBody, innerArmRight, innerArmLeft})
                if (body) body->ApplyTorque(20 * e, true);
    } else if (!slowed) {
        // Slow enough: no catch any more, and only the ground stops it.
        slowed = true;
        for (b2Body* body : bodies) {
            setBodyFixturesFriction(body, 0.05f);
            setBodyFixturesMaskBits(body, kCapturingNetFlightGroundCategory);
        }
        loosen();
    }

    const b2Vec2 bar = barBody->GetPosition();
    setPosition(gx::Vec2(bar.x * kCapturingNetFlightPointsPerMetre, bar.y * kCapturingNetFlightPointsPerMetre));
    layoutMesh();

    if (!hasCaught && slowed && !settled) {
        const float d = lastPosition.distance(getPosition());
        if (d < 10) {
            restTimer += k;
            if (restTimer > 20) settled = true;
        } else {
            restTimer = 0;
        }
        lastPosition = getPosition();
    }
}

void CapturingNet::layoutMesh() {
    if (!barBody) return;
    const b2Vec2 origin = barBody->GetPosition();
    // K[s][r], spokes and rings from 1.
    gx::Vec2 K[6][5];
    const gx::Vec2 tip = offsetOf(tipBody, origin);
    for (int r = 1; r <= 3; ++r) K[3][r] = tip * (0.15f + 0.3f * float(r - 1));

    const float innerRight = innerArmRight ? innerArmRight->GetAngle() : launchAngle;
    const float outerRight = outerArmRight ? outerArmRight->GetAngle() : launchAngle;
    K[1][1] = along(innerRight - 0.2f, innerArmLength / 2);
    K[1][2] = offsetOf(outerArmRight, origin);
    K[1][3] = K[1][2] + along(outerRight - 0.1f, outerArmLength / 2);
    const float rest = closingRestDistance != 0 ? closingRestDistance : 1.0f;
    const float sR = offsetOf(closingRight, origin).length() / rest;
    for (int r = 1; r <= 3; ++r) K[2][r] = (K[1][r] * 0.6f + K[3][r] * 0.4f) * sR;

    const float innerLeft = innerArmLeft ? innerArmLeft->GetAngle() : launchAngle;
    const float outerLeft = outerArmLeft ? outerArmLeft->GetAngle() : launchAngle;
    K[5][1] = along(innerLeft + 0.2f, innerArmLength / 2);
    K[5][2] = offsetOf(outerArmLeft, origin);
    K[5][3] = K[5][2] + along(outerLeft + 0.1f, outerArmLength / 2);
    const float sL = offsetOf(closingLeft, origin).length() / rest;
    for (int r = 1; r <= 3; ++r) K[4][r] = (K[5][r] * 0.6f + K[3][r] * 0.4f) * sL;

    K[1][4] = offsetOf(ribRight, origin);
    K[2][4] = offsetOf(closingRight, origin);
    K[3][4] = tip;
    K[5][4] = offsetOf(ribLeft, origin);
    K[4][4] = offsetOf(closingLeft, origin);

    for (int s = 1; s <= 5; ++s)
        for (int r = 1; r <= 4; ++r)
            if (gx::Sprite* sprite = knot(s, r)) sprite->setPosition(K[s][r]);

    const gx::Vec2 o(0, 0);
    auto strand = [this](int number) { return strands[number - 1].get(); };
    for (int s = 1; s <= 5; ++s) {
        const int first = 4 * (s - 1) + 1;
        placeStrand(strand(first), o, K[s][1]);
        for (int r = 1; r <= 3; ++r) placeStrand(strand(first + r), K[s][r], K[s][r + 1]);
    }
    for (int r = 1; r <= 4; ++r) {
        placeStrand(strand(20 + r), K[2][r], K[1][r]);
        placeStrand(strand(24 + r), K[3][r], K[2][r]);
        placeStrand(strand(28 + r), K[3][r], K[4][r]);
        placeStrand(strand(32 + r), K[4][r], K[5][r]);
    }
}

void CapturingNet::placeStrand(gx::Sprite* strand, const gx::Vec2& from, const gx::Vec2& to) {
    if (!strand) return;
    const gx::Vec2 d = to - from;
    strand->setScaleX(d.length() / kStrandImageLength);
    strand->setRotation(-std::atan2(d.y, d.x) * 57.29578f);
    strand->setPosition(from);
}

void CapturingNet::loosen() {
    if (loosened || !barBody) return;
    loosened = true;
    for (b2RevoluteJoint* hinge : {innerHingeRight, outerHingeRight}) {
        if (!hinge) continue;
        hinge->EnableMotor(false);
        hinge->SetLimits(hinge->GetLowerLimit(), 2 * hinge->GetUpperLimit());
    }
    for (b2RevoluteJoint* hinge : {innerHingeLeft, outerHingeLeft}) {
        if (!hinge) continue;
        hinge->EnableMotor(false);
        hinge->SetLimits(2 * hinge->GetLowerLimit(), hinge->GetUpperLimit());
    }
}

// ---------------------------------------------------------------- catching

void CapturingNet::catchActor(const std::shared_ptr<Actor>& actor) {
    if (!actor || slowed || !barBody) return;
    SoundPlayer::getInstance()->playEffect("wpn_net_hit_zombies.aifc", 1.0f);
    actor->_disablingEquipment = 4;
    std::weak_ptr<Actor> weakActor = actor;
    if (actor->_removedByFreezer) {
        // Taken out of play at once; the net stays empty. Leaving play may
        // take bodies away, which waits for the end of the step.
        // A second arm touching it before it has gone does not remove it
        // twice.
        if (actor->_freezerRemoved) return;
        actor->_freezerRemoved = true;
        ActorPhysics::runAfterStep(physicsWorld, [weakActor] {
            if (auto gone = weakActor.lock()) gone->removeFromLevel();
        });
        return;
    }
    if (!hasCaught) GameData::getInstance()->useEquipmentStock(4);
    actor->_immobilized = true;
    auto* zombie = dynamic_cast<Zombie*>(actor.get());
    const auto& record = zombie ? zombie->getGameplayInfo() : nullptr;
    if (zombie && !(record && record->isBoss)) {
        // The zombie is tied to the bar once the step is over, and only
        // while the net still has its bodies. The net is held until then:
        // in play no other pointer may hold it (its layer keeps the node).
        std::shared_ptr<CapturingNet> self = shared_from_this();
        ActorPhysics::runAfterStep(physicsWorld, [self, weakActor] {
            const std::shared_ptr<CapturingNet>& net = self;
            auto held = weakActor.lock();
            if (!net || !held || !net->barBody) return;
            held->_carrierBody = net->barBody;
            held->_carrier = net;
        });
    }
    hasCaught = true;
    if (caughtActors.empty()) actor->isCatchLeader = true;
    caughtActors.push_back(actor);
    if (gx::Node* parent = getParent()) parent->reorderChild(this, 8);
}

void CapturingNet::pushPiecesAwayFromPoint(const gx::Vec2& point, float strength) {
    auto push = [&](b2Body* body) {
        if (!body || body->GetType() == b2_staticBody) return;
        const b2Vec2 p = body->GetPosition();
        const float a = std::atan2(p.y * kCapturingNetFlightPointsPerMetre - point.y,
                                   p.x * kCapturingNetFlightPointsPerMetre - point.x);
        body->SetLinearVelocity(strength * b2Vec2(std::cos(a), std::sin(a)) + 0.4f * body->GetLinearVelocity());
    };
    push(barBody);
    for (const auto& holder : partHolders)
        if (holder) push(static_cast<b2Body*>(holder->object));
}

void CapturingNet::disableBarCollisions() {
    setBodyFixturesMaskBits(barBody, 0);
}

void CapturingNet::destroyBodies() {
    // Every held actor lets go, not only the leader: none may be roped to a
    // destroyed bar later.
    for (const auto& weak : caughtActors) {
        auto actor = weak.lock();
        if (!actor) continue;
        if (barBody && actor->_carrierBody == barBody) actor->_carrierBody = nullptr;
        if (actor->_carrier.get() == this) actor->_carrier.reset();
    }
    if (barBody) ActorPhysics::destroyBody(physicsWorld, barBody);
    barBody = nullptr;
    for (const auto& holder : partHolders) {
        if (!holder) continue;
        ActorPhysics::destroyBody(physicsWorld, static_cast<b2Body*>(holder->object));
        holder->object = nullptr;
    }
    partHolders.clear();
    // The hinges and the rope went with their bodies.
    innerArmRight = outerArmRight = innerArmLeft = outerArmLeft = nullptr;
    ribRight = closingRight = ribLeft = closingLeft = tipBody = nullptr;
    innerHingeRight = outerHingeRight = innerHingeLeft = outerHingeLeft = nullptr;
}
