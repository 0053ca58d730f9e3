#pragma once

// What a zombie's thrown thunder marks before it strikes: a sign on the
// ground below a point. The thrown weapons, the air bubble and the strike
// itself are declared with the other level objects.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/app/Allocators.h"
#include "game/objects/LevelObjects.h"

#include <memory>

class b2World;

class ZombieLightingGroundSign : public QMBase<gx::Sprite> {
public:
    // A sign on the ground, a breakable or an obstacle below the position
    // (searched from y 800 down); with nothing there it stays empty where it
    // was made. Empty only when the sprite cannot be made.
    static std::shared_ptr<ZombieLightingGroundSign> create(b2World* world, const gx::Vec2& position);

    std::shared_ptr<gx::Sprite> _indicator;
    gx::Vec2 _groundPoint;
};

// The first ground, breakable or obstacle straight below (x, top), searched
// down to y -500 (points). False when there is none.
bool findStrikeGround(b2World* world, float x, float top, gx::Vec2& groundPoint);
