#pragma once

// The boss's sound-wave projectile.

#include "game/app/Allocators.h"

class b2Body;

class ZombieSoundWave : public QMBase<gx::Node> {
public:
    float lifetime = 0;
    b2Body* body = nullptr;
    // Resets the lifetime and makes the wave touch nothing more (category
    // 8192, mask 0). Changes filters only: safe inside a world step.
    void disableCollisions();
};
