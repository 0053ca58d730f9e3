#pragma once

// Asks whether level ground or a solid level object (a breakable hiding
// place, a flying obstacle, scenery) lies on a line. Fixtures with mask 0
// (objects made passive) and everything else let the ray pass. After the cast
// `fraction` is that of the nearest counting hit, 0 when there was none.

#include <box2d/box2d.h>

class RayCastCallbackForGroundOnly : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 0;
};
