#pragma once

// The ray cast with which effect particles find the level geometry (and, when
// asked, the characters' body parts) along their step. The ray is clipped to
// the nearest accepted fixture; bodies without a node are not seen.

#include <box2d/box2d.h>

class RayCastCallbackForParticles : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    bool _hitActor = false;
    bool _ignoreActors = false;
    b2Fixture* _hitFixture = nullptr;
    b2Vec2 _hitPoint{0, 0};
    b2Vec2 _hitNormal{0, 0};
    float _hitFraction = 1;
};

// The area query with which a drifting particle finds a character's body
// part under it: the first one found ends the query.
class QueryCallbackForParticle : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override;

    b2Fixture* _hitFixture = nullptr;
};
