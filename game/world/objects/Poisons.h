#pragma once

// A pool of poison mud a zombie throws or leaves: it falls as a loose item,
// settles 2.2 s after it has touched the ground, is harmful to the player
// for 10 s while it gurgles and bubbles, then is hidden and loses its body.
// It never expires of age.

#include "game/world/objects/LevelObjectBases.h"

#include <memory>

class b2World;

class Poisons : public GraphicItem {
public:
    // Seconds from the first touch of the ground to the pool turning active.
    static constexpr float kSettleDelay = 2.2f;
    // Seconds an active pool stays harmful.
    static constexpr float kActiveSeconds = 10.0f;

    // A flat purple puddle falling from the position. Empty when it cannot
    // be made (no world, a world inside its step, a value that is not
    // finite, the marker picture missing).
    static std::shared_ptr<Poisons> create(b2World* world, const gx::Vec2& position, float angle);
    bool initWithWorld(b2World* world, const gx::Vec2& position, float angle);

    void update(float dt) override;
    void expire() override {}

    // The pool touched the level's ground: 2.2 s later it activates, once.
    void scheduleActivation();
    bool isActivationScheduled() const;
    // The body turns static and the pool harmful for 10 s. Nothing without a
    // body.
    void activate();

    // Frames until the next gurgle.
    int _gurgleTimer = 0;
    float _activeTime = 0;
    bool _isActive = false;

private:
    void gurgle();
    bool _activationDone = false;
};
