#pragma once

// The hook that hangs from the cage ship on a rope: a small ball that meets
// the ground only and, below it, a heavy weight that meets nothing and keeps
// the hook upright while it swings.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class b2Body;
class b2Joint;
class b2World;

class CageHook : public QMBase<gx::Sprite>, public ActorPhysics::PhysicsHolder {
public:
    // Null without a world, inside a world step or at a place that is not
    // finite.
    static std::shared_ptr<CageHook> create(b2World* world, const gx::Vec2& position);
    ~CageHook() override;

    bool initWithWorld(b2World* world, const gx::Vec2& position);
    // Clears the mask of the fixture that heads the body's list. Box2D lists
    // the newest fixture first: that is the weight, which already meets
    // nothing, so the ball keeps meeting the ground.
    void disableCollisions();

    void jointDestroyed(b2Joint*) override {}
    void bodyDestroyed(b2Body* body) override {
        if (body == _body) _body = nullptr;
    }

    b2World* _world = nullptr;
    b2Body* _body = nullptr;
    std::shared_ptr<gx::Sprite> _hookSprite;
};
