#pragma once

// The free balloon that lifts a harpoon's catch: a picture above a light,
// buoyant circle body that grows from a third of its size, rises by its own
// lift below 10 m/s and keeps itself upright. Released, it stops following
// its body (the scene then destroys the body and shrinks the node away).

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class b2Body;
class b2Joint;
class b2World;

class Balloon : public QMBase<gx::Sprite>, public ActorPhysics::PhysicsHolder {
public:
    // Null without a world, inside a world step, at a place that is not
    // finite, or when the picture cannot be made.
    static std::shared_ptr<Balloon> create(b2World* world, const gx::Vec2& position);
    ~Balloon() override;

    bool init() override;
    bool initWithWorld(b2World* world, const gx::Vec2& position);
    void update(float dt) override;
    // Named apart from the engine's reference release, which it would hide.
    void releaseBalloon();

    void jointDestroyed(b2Joint*) override {}
    void bodyDestroyed(b2Body* body) override {
        if (body == _body) _body = nullptr;
    }

    // Frame units since creation (read capped at 20).
    float _growTime = 0;
    bool _physicsOn = false;
    std::shared_ptr<gx::Sprite> _balloonSprite;
    b2Body* _body = nullptr;
    b2World* _world = nullptr;

    // Upward speed (m/s) from which the lift stops.
    static constexpr float kLiftSpeedLimit = 10.0f;
};
