#pragma once

// What a flying zombie hangs from: a balloon on a rope, or, for boss 18, a
// spinning windmill. A graphic item on a light round body that only
// projectiles touch; a projectile passes through and marks it shot. While it
// holds its zombie the zombie places it and points the rope at its hand;
// released, it rises, its rope hanging straight down, and leaves after 300
// frames, unless the body pass pops it first because it was shot.

#include "engine/math/Vec2.h"
#include "game/world/objects/GraphicItem.h"

#include <memory>
#include <string>

class ZombieBalloon : public GraphicItem {
public:
    // Empty (with a log line) without a world, inside its step or at a place
    // that is not finite.
    static std::shared_ptr<ZombieBalloon> create(b2World* world, const gx::Vec2& position);
    ZombieBalloon();

    virtual bool initWithWorld(b2World* world, const gx::Vec2& position);
    // Points the rope from its knot on the balloon at `target` (in the
    // carrier's parent's space) and, while attached, keeps the distance as
    // the rope's length (at least the family's minimum). Nothing without a
    // parent.
    void updateRope(const gx::Vec2& target);
    // Lets go of the zombie: it rises and leaves 300 frames later. (Not
    // `release`: that is the engine's reference count.)
    void releaseFromZombie();
    // Asks the body pass to take it out now.
    void removeNow() { _readyForRemoval = true; }
    // A projectile went through it.
    void markShot() { _shotDown = true; }
    // Never expires by age or contact.
    void expire() override {}
    void update(float dt) override;

    // Holds its zombie (from creation until released).
    bool _attached = false;
    bool _shotDown = false;
    // Points.
    float _ropeLength = 100;
    // Frames left once released.
    float _releaseTimer = 0;
    std::shared_ptr<gx::Sprite> _rope;
    // The balloon or windmill picture in the item's container.
    std::shared_ptr<gx::Sprite> _graphic;

    // Upward speed (m/s) from which a released carrier gets no more lift, and
    // the lift (N).
    static constexpr float kLiftSpeedLimit = 15.0f;
    static constexpr float kLift = 100.0f;
    static constexpr float kReleaseFrames = 300.0f;
    static constexpr float kRadius = 0.78125f;

protected:
    // What sets the windmill apart.
    struct Family {
        const char* graphic;
        const char* rope;
        float ropeOffsetY;
        float density;
        float ropeLength;
        float minimumRopeLength;
        float ropeWidth;
        bool spins;
    };
    virtual const Family& family() const;
};

// Boss 18's windmill: heavier, a longer rope, and it turns.
class ZombieWindmill : public ZombieBalloon {
public:
    static std::shared_ptr<ZombieWindmill> create(b2World* world, const gx::Vec2& position);

protected:
    const Family& family() const override;
};
