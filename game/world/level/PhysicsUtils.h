#pragma once

// The scale between the scene (points) and the physics world (metres), the
// collision category bits every fixture of a level carries, the helpers that
// change the filters, friction, restitution and mass of whole bodies, and the
// ray-cast callback that asks whether level geometry blocks a line.
//
// The contact rules decide what a contact means by the nodes the bodies carry;
// the bits decide only which pairs of fixtures meet at all.

#include "engine/math/Vec2.h"

#include <box2d/box2d.h>

#include <cstdint>

namespace gx {
class Node;
}

// 32 points make one metre everywhere in the gameplay world.
constexpr float kPointsPerMeter = 32.0f;
constexpr float kMetersPerPoint = 0.03125f;
// A body's angle (radians) to a node's rotation (degrees, clockwise).
constexpr float kBodyAngleToRotation = -57.29578f;

// Category bits; 0x0800 and 0x8000 belong to no body.
enum CollisionCategory : uint16_t {
    PlayerUpperBody = 0x0001,
    PlayerLowerBody = 0x0002,
    ZombieUpperBody = 0x0004,
    ZombieLowerBody = 0x0008,
    ZombieReduced = 0x0010,
    Ragdoll = 0x0020,
    Projectile = 0x0040,
    RopeAndBalloon = 0x0080,
    GroundOnlyItem = 0x0100,
    Ground = 0x0200,
    Scenery = 0x0400,
    Hazard = 0x1000,
    Trigger = 0x2000,
    ThrownItem = 0x4000,
};

// The masks the bodies of each category carry.
namespace CollisionMask {
constexpr uint16_t kPlayerUpperBody = 0x6EAD;
constexpr uint16_t kPlayerLowerBody = 0x6AA4;
constexpr uint16_t kZombieUpperBody = 0x6E47;
constexpr uint16_t kZombieLowerBody = 0x2A45;
constexpr uint16_t kZombieReduced = 0x6040;
constexpr uint16_t kRagdoll = 0x2600;
// A projectile in flight; some of its fixtures meet less; one lying on the
// ground meets no actor.
constexpr uint16_t kProjectile = 0x7E1C;
constexpr uint16_t kProjectileNarrow = 0x121C;
constexpr uint16_t kProjectileAtRest = 0x6E00;
constexpr uint16_t kRopeAndBalloon = 0x2600;
constexpr uint16_t kGroundOnlyItem = 0x0200;
constexpr uint16_t kGround = 0xFFFF;
constexpr uint16_t kCustomObstacle = 0xFDFF;
constexpr uint16_t kZombieCarrier = 0x0040;
constexpr uint16_t kBubble = 0x6243;
constexpr uint16_t kScenery = 0x62E5;
constexpr uint16_t kHazard = 0x2240;
constexpr uint16_t kTriggerSet = 0x7AFF;
constexpr uint16_t kPlayerOnly = 0x0003;
constexpr uint16_t kLightning = 0x2603;
constexpr uint16_t kThrownItem = 0x2E3C;
constexpr uint16_t kPoisons = 0x2E3F;
} // namespace CollisionMask

// The surface and weight of a solid fixture.
struct FixtureMaterial {
    float friction;
    float restitution;
    float density;
};

// A solid (not sensor) fixture of the shape on the body, of the material,
// with the category and mask bits (group 0) and user data naming `owner`
// (nothing when null). Null body: nothing, null returned.
b2Fixture* addSolidFixture(b2Body* body, const b2Shape& shape, const FixtureMaterial& material, uint16_t category,
                           uint16_t mask, gx::Node* owner = nullptr);

// A dynamic body at `position` (points), unturned, awake, free to turn and to
// sleep when still, under full gravity, with user data naming `owner`
// (nothing when null). No world, or a world inside its step: nothing, null
// returned.
b2Body* createDynamicBody(b2World* world, const gx::Vec2& position, gx::Node* owner);

b2Vec2 pixelsToMeters(const gx::Vec2& points);
gx::Vec2 metersToPixels(float x, float y);

// Each writes the whole filter back through Box2D, so that contacts the new
// filter forbids end in the next step and newly allowed pairs are found
// again. Null does nothing; the group index is kept.
void setFixtureMaskBits(b2Fixture* fixture, uint16_t mask);
void setBodyFixturesCategoryBits(b2Body* body, uint16_t category);
void setBodyFixturesMaskBits(b2Body* body, uint16_t mask);
void setBodyFixturesFilterBits(b2Body* body, uint16_t category, uint16_t mask);
void setBodyFixturesFriction(b2Body* body, float friction);
void setBodyFixturesRestitution(b2Body* body, float restitution);
// Scales the densities so that the body weighs `mass` kg, keeping its centre
// of mass. A body without mass (static, kinematic, or of zero density) or a
// requested mass that is not a positive finite number changes nothing.
void setBodyMass(b2Body* body, float mass);

// Keeps the closest fixture of level geometry (the Level, a breakable spawn
// object, a custom obstacle) a ray meets; everything else lets the ray pass.
// After the cast a `_hitFraction` above kBlockedFraction means the line is
// blocked.
class RayCastCallbackForZombieVision : public b2RayCastCallback {
public:
    static constexpr float kBlockedFraction = 0.0001f;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;
    bool isBlocked() const { return _hitFraction > kBlockedFraction; }

    b2Fixture* _hitFixture = nullptr;
    b2Vec2 _hitPoint{0, 0};
    b2Vec2 _hitNormal{0, 0};
    float _hitFraction = 0;
};

// Casts the vision ray between two points in metres. Box2D cannot cast a ray
// of zero length or with ends that are not finite: such a ray casts nothing
// and leaves the callback clear. Returns whether a cast was made.
bool rayCastForZombieVision(b2World* world, RayCastCallbackForZombieVision& callback, const b2Vec2& from,
                            const b2Vec2& to);
