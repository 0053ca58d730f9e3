#pragma once

// What the level's static physics shares: the material record every static
// level fixture carries as its user data (ground shapes, level elements,
// custom obstacles), so that footsteps and impacts sound right, and the ray
// cast with which a zombie's balloon looks for solid ground below it.

#include "game/core/shell/Allocators.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>

class LevelFixtureData : public QMBase<gx::Node> {
public:
    // Materials as the footsteps read them: the theme's own ground (gravel,
    // snow, mud or grass), wood, rock or ceramic, metal.
    static constexpr int kGround = 1;
    static constexpr int kWood = 2;
    static constexpr int kRock = 3;
    static constexpr int kMetal = 4;

    // Material 1.
    static std::shared_ptr<LevelFixtureData> create();
    static std::shared_ptr<LevelFixtureData> createWithType(int type);

    // The record a fixture carries, or null when it carries none.
    static LevelFixtureData* ofFixture(const b2Fixture* fixture);

    int _type = kGround;
};

// Keeps the closest fixture whose body is level ground, a breakable hiding
// place or a custom obstacle; everything else lets the ray pass. After the
// cast `_fraction` is 0 when nothing was met.
class RayCastCallbackForBalloon : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    b2Fixture* _fixture = nullptr;
    b2Vec2 _point{0, 0};
    b2Vec2 _normal{0, 0};
    float _fraction = 0;
};

// Sets the polygon from the points the way Box2D would, but refuses what
// Box2D cannot take (it would assert, overflow or quietly make a 2 m box):
// fewer than 3 or more than 8 points, points that are not finite, or points
// that weld into fewer than 3 corners of a hull. On refusal the shape is left
// alone and `why` (when given) says what was wrong.
bool setLevelPolygon(b2PolygonShape& shape, const b2Vec2* points, int count, std::string* why = nullptr);
