#pragma once

// Asks whether level ground lies on a line: only fixtures of the level's own
// ground body count, everything else lets the ray pass. After the cast
// `fraction` is that of the nearest ground hit, 0 when there was none.

#include <box2d/box2d.h>

class RayCastCallbackForExplosions : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 0;
};
