#pragma once

// A pool of poison mud thrown into the level.

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>

class b2Body;
class b2World;

class Poisons : public QMBase<gx::Node> {
public:
    // A pool of poison mud falling from the position: a flat purple puddle
    // on a small box body that meets the ground and the characters. Empty
    // when it cannot be made (no world, a world inside its step, a position
    // that is not finite).
    static std::shared_ptr<Poisons> create(b2World* world, const gx::Vec2& position, float angle);
    ~Poisons() override;
    // The node follows its body; an active pool dries up after its time.
    void update(float dt) override;

    bool active = false;
    bool settleScheduled = false;
    // 2.2 s later the pool's body stops and the pool turns active.
    void scheduleSettle();
    b2Body* body = nullptr;
    b2World* world = nullptr;
    // Seconds an active pool stays harmful.
    float activeTime = 10;
};
