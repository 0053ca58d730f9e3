#pragma once

// The dotted path of a throw while the player aims a thrown weapon: stepped
// like the thrown item's flight (each step damped and pulled down), crawling
// forward with a phase, fading in at the start and out at the end, and cut at
// the first obstacle that a ray cast along a step meets. Only level ground,
// breakable spawn objects and custom obstacles stop it; actors, pick-ups and
// bullets do not.

#include "engine/math/Vec2.h"

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

class FrontGraphicsHolder;
class b2World;

// The weapon's trajectory values.
struct ThrowTrajectoryParameters {
    float launchSpeed = 0;
    float stepScale = 0;
    float horizontalFactor = 0;
    float verticalFactor = 0;
    float gravity = 0;
    float verticalOffset = 0;
    bool smallRedDots = false;
};

class RayCastCallbackForThrowing : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 0;
};

namespace PlayerThrowPreview {

// The first obstacle on the segment (points), or (0, 0) when there is none.
gx::Vec2 findThrowObstacle(b2World* world, const gx::Vec2& from, const gx::Vec2& to);

// Shows and places the holder's dots for a launch velocity and a start point
// (points), with the phase 0..1 of the crawl.
void showThrowTrajectory(FrontGraphicsHolder& holder, b2World* world, const ThrowTrajectoryParameters& parameters,
                         float phase, const gx::Vec2& velocity, const gx::Vec2& start);
void hideThrowTrajectory(FrontGraphicsHolder& holder);

} // namespace PlayerThrowPreview
