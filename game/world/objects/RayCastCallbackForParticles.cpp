/*
 * Lets the node class behind each fixture decide whether it stops a particle's ray or ends its
 * area query.
 */
#include "game/world/objects/RayCastCallbackForParticles.h"

#include "game/world/level/Level.h"
#include "game/world/actors/ActorBodyPart.h"

float RayCastCallbackForParticles::ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2& n, float f) {
    auto* node = reinterpret_cast<gx::Node*>(hit->GetBody()->GetUserData().pointer);
    // Fixtures that are not seen return -1 (filtered): returning 1 would widen
    // the ray again past a nearer hit already accepted.
    if (!node) return -1;
    bool bodyPart = false;
    if (dynamic_cast<ActorBodyPart*>(node)) {
        if (_ignoreActors) return -1;
        bodyPart = true;
    } else if (!dynamic_cast<Level*>(node) && !dynamic_cast<CustomObstacle*>(node)) {
        return -1;
    }
    _hitActor = bodyPart;
    _hitFixture = hit;
    _hitPoint = at;
    _hitNormal = n;
    _hitFraction = f;
    // Returning the fraction clips the ray here, so a later report can only be nearer and the hit
    // stored last is the nearest one.
    return f;
}

bool QueryCallbackForParticle::ReportFixture(b2Fixture* hit) {
    auto* node = reinterpret_cast<gx::Node*>(hit->GetBody()->GetUserData().pointer);
    if (!node || !dynamic_cast<ActorBodyPart*>(node)) return true;
    _hitFixture = hit;
    // False ends the query at this fixture; true above moves on.
    return false;
}
