/*
 * Converts between scene points and Box2D metres and applies settings to bodies one fixture at a
 * time, since Box2D keeps filters, friction, restitution and density on the fixture and not on the
 * body. A body is usually built by createDynamicBody, given shapes through addSolidFixture, and
 * only then weighed with setBodyMass, which needs fixtures with density to scale. The zombie
 * vision cast relies on the node pointer stored in a body's user data to tell level geometry from
 * everything else.
 */
#include "game/world/level/PhysicsUtils.h"

#include "game/world/level/Level.h"
#include "game/world/objects/LevelObjects.h"

#include <cmath>

// The scale is a power of two, so 64 points become exactly 2 metres and convert back without
// rounding.
b2Vec2 pixelsToMeters(const gx::Vec2& points) {
    return b2Vec2(points.x * kMetersPerPoint, points.y * kMetersPerPoint);
}

gx::Vec2 metersToPixels(float x, float y) {
    return gx::Vec2(x * kPointsPerMeter, y * kPointsPerMeter);
}

namespace {

// Hands `change` a copy of each fixture's present filter, so fields it leaves alone survive the
// write back.
template <typename Change>
void changeFilters(b2Body* body, Change change) {
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        change(filter);
        fixture->SetFilterData(filter);
    }
}

} // namespace

void setFixtureMaskBits(b2Fixture* fixture, uint16_t mask) {
    if (!fixture) return;
    b2Filter filter = fixture->GetFilterData();
    filter.maskBits = mask;
    fixture->SetFilterData(filter);
}

void setBodyFixturesCategoryBits(b2Body* body, uint16_t category) {
    changeFilters(body, [category](b2Filter& filter) { filter.categoryBits = category; });
}

void setBodyFixturesMaskBits(b2Body* body, uint16_t mask) {
    changeFilters(body, [mask](b2Filter& filter) { filter.maskBits = mask; });
}

void setBodyFixturesFilterBits(b2Body* body, uint16_t category, uint16_t mask) {
    changeFilters(body, [category, mask](b2Filter& filter) {
        filter.categoryBits = category;
        filter.maskBits = mask;
    });
}

void setBodyFixturesFriction(b2Body* body, float friction) {
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        fixture->SetFriction(friction);
}

void setBodyFixturesRestitution(b2Body* body, float restitution) {
    if (!body) return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        fixture->SetRestitution(restitution);
}

// Box2D clones the shape, so the caller may pass a local one. The owner is stored as a bare
// address and is not kept alive by the fixture.
b2Fixture* addSolidFixture(b2Body* body, const b2Shape& shape, const FixtureMaterial& material, uint16_t category,
                           uint16_t mask, gx::Node* owner) {
    if (!body) return nullptr;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.friction = material.friction;
    fd.restitution = material.restitution;
    fd.density = material.density;
    fd.isSensor = false;
    fd.filter.categoryBits = category;
    fd.filter.maskBits = mask;
    fd.filter.groupIndex = 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    return body->CreateFixture(&fd);
}

b2Body* createDynamicBody(b2World* world, const gx::Vec2& position, gx::Node* owner) {
    if (!world || world->IsLocked()) return nullptr;
    // Box2D's own defaults give the rest: unturned, at rest, awake, free to
    // turn and to sleep, no damping, full gravity.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = pixelsToMeters(position);
    def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    return world->CreateBody(&def);
}

// Mass is proportional to density, so one factor for all fixtures reaches the target: from 2 kg to
// 0.3 kg every density is multiplied by 0.15.
void setBodyMass(b2Body* body, float mass) {
    if (!body) return;
    if (!body->GetFixtureList()) {
        body->ResetMassData();
        return;
    }
    const float current = body->GetMass();
    // A dynamic body without density weighs 1 kg in Box2D's eyes but has
    // nothing to scale; static and kinematic bodies weigh nothing.
    bool hasDensity = false;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        hasDensity = hasDensity || fixture->GetDensity() > 0;
    // The negated comparisons also turn away NaN, which would otherwise spread into every density.
    if (body->GetType() != b2_dynamicBody || !hasDensity || !(current > 0) || !std::isfinite(mass) || !(mass > 0))
        return;
    const float factor = mass / current;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        fixture->SetDensity(fixture->GetDensity() * factor);
    // SetDensity alone leaves the body's mass as it was; this call makes the new densities count.
    body->ResetMassData();
}

// The returned value sets how far the ray still reaches. With a wall stored at 0.6, an ignored
// fixture at 0.3 returns 1, a second wall at 0.8 may then be reported, and returning 0.6 shortens
// the ray again. The hit fields are not cleared here, so each cast needs a fresh callback.
float RayCastCallbackForZombieVision::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                                    float fraction) {
    auto* node = reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
    if (!node) return 1;
    if (!dynamic_cast<Level*>(node) && !dynamic_cast<BreakableSpawnObject*>(node) &&
        !dynamic_cast<CustomObstacle*>(node))
        return 1;
    // Letting a fixture pass (1) opens the ray to its full length again, so a
    // farther piece of geometry may come after a nearer one: keep the nearest.
    if (_hitFixture && fraction >= _hitFraction) return _hitFraction;
    _hitFixture = fixture;
    _hitPoint = point;
    _hitNormal = normal;
    _hitFraction = fraction;
    return fraction;
}

bool rayCastForZombieVision(b2World* world, RayCastCallbackForZombieVision& callback, const b2Vec2& from,
                            const b2Vec2& to) {
    // Testing the squared length also rejects ends so close that the square underflows to zero.
    if (!world || !from.IsValid() || !to.IsValid() || (to - from).LengthSquared() <= 0) return false;
    world->RayCast(&callback, from, to);
    return true;
}
