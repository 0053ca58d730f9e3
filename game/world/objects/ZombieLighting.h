#pragma once

// The lightning a zombie's thrown thunder brings down: first a sign on the
// ground marks each strike point, then a bolt stands from y 1200 down to the
// ground there for one second, flickering, with a glow cycling on the ground.
// The bolt is a graphic item on a static body (the contact rules decide what
// touching it does). Both find the ground below an x with a vertical ray that
// only the level's ground, breakable hiding places and custom obstacles stop.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/world/objects/GraphicItem.h"

#include <box2d/box2d.h>

#include <memory>

// Keeps the nearest fixture of the ground, a breakable or a custom obstacle;
// every other fixture lets the ray go on.
class RayCastCallbackForLighting : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    b2Fixture* _fixture = nullptr;
    b2Vec2 _point{0, 0};
    b2Vec2 _normal{0, 0};
    float _fraction = 0;
};

// The first ground, breakable or obstacle straight below (x, top), searched
// down to y -500 (points). False when there is none (or no world).
bool findStrikeGround(b2World* world, float x, float top, gx::Vec2& groundPoint);

class ZombieLighting : public GraphicItem {
public:
    // A strike at the x of the position down to the ground below it. With no
    // ground there it stays inactive: no body, no pictures, and it leaves its
    // parent after its second. Empty (with a log line) without a world or
    // inside its step.
    static std::shared_ptr<ZombieLighting> create(b2World* world, const gx::Vec2& position);
    ZombieLighting();
    bool initWithWorld(b2World* world, const gx::Vec2& position);
    // Replaces the item's update: glow, lifetime, flicker.
    void update(float dt) override;

    bool _active = false;
    int _groundFrameCount = 11;
    float _groundFrameInterval = 0.01f;
    int _groundFrame = 1;
    float _groundFrameTimer = 0;
    float _flickerTimer = 0;
    // Seconds left (the item's own `_lifetime` counts its age in frames).
    float _strikeLifetime = 1.0f;
    gx::Vec2 _groundPoint;
    // Points from the ground to y 1200.
    float _height = 0;
    float _widthScale = 1.0f;
    float _heightScale = 1.0f;
    std::shared_ptr<gx::Sprite> _groundSprite;

    // The top of the bolt and of the ray that finds its ground (points).
    static constexpr float kTop = 1200.0f;
    static constexpr float kSignTop = 800.0f;
    static constexpr float kFlickerInterval = 0.05f;
};

// The mark on the ground where a strike will come down.
class ZombieLightingGroundSign : public QMBase<gx::Sprite> {
public:
    // A sign on the ground, a breakable or an obstacle below the position
    // (searched from y 800 down); with nothing there it stays empty where it
    // was made. Empty only when the sprite cannot be made.
    static std::shared_ptr<ZombieLightingGroundSign> create(b2World* world, const gx::Vec2& position);

    std::shared_ptr<gx::Sprite> _indicator;
    gx::Vec2 _groundPoint;
};
