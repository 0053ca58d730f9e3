#pragma once

// The world queries of the characters: ground under the feet, a wall ahead,
// a gap under the soles and the kick's victim. Each callback decides which
// fixtures count from the class of the body's user data.

#include "engine/math/Vec2.h"

#include <box2d/box2d.h>

#include <memory>

class Actor;

// Level geometry and level objects (a hazard's ground test, obstacles ahead).
class QueryCallbackForOnlyGround : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override;
    b2Fixture* fixture = nullptr;
};

// The level's own ground only (gaps).
class QueryCallbackForGroundMaterial : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override;
    b2Fixture* fixture = nullptr;
};

// The nearest fixture along a ray that a character can stand on.
class RayCastCallbackForTouchingGround : public b2RayCastCallback {
public:
    explicit RayCastCallbackForTouchingGround(const std::weak_ptr<Actor>& actor) : _actor(actor) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 0;

private:
    std::weak_ptr<Actor> _actor;
};

// The kick: the first body part of a living actor of another kind.
class QueryCallback : public b2QueryCallback {
public:
    QueryCallback(const std::shared_ptr<Actor>& actor, const gx::Vec2& position) : position(position), _actor(actor) {}
    bool ReportFixture(b2Fixture* fixture) override;
    gx::Vec2 position;
    b2Fixture* fixture = nullptr;

private:
    std::shared_ptr<Actor> _actor;
};

namespace CharacterQueries {
// The material of a ground fixture (its LevelFixtureData), or -1 when the
// fixture is not level ground or carries none.
int groundMaterialOf(b2Fixture* fixture);
} // namespace CharacterQueries
