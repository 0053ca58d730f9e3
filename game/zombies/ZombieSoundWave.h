#pragma once

// The boss's sound-wave projectile.

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>

class b2Body;
class b2World;

class ZombieSoundWave : public QMBase<gx::Node> {
public:
    // A wave from the start (points) flying level at 15 m/s toward
    // increasing x when `rightwards`; it lives 5 seconds. Empty without a
    // world, inside its step or at a position that is not finite.
    static std::shared_ptr<ZombieSoundWave> create(b2World* world, const gx::Vec2& start, bool rightwards);
    ~ZombieSoundWave() override;
    // Keeps the speed, ages the wave and takes it away at the end.
    void update(float dt) override;

    // Seconds lived; at 5 the wave is taken away.
    float lifetime = 0;
    // m/s, negative for a wave flying left.
    float speed = 15.0f;
    b2World* world = nullptr;
    b2Body* body = nullptr;
    // Resets the lifetime and makes the wave touch nothing more (category
    // 8192, mask 0). Changes filters only: safe inside a world step.
    void disableCollisions();
};
