#pragma once

// What a zombie carries and lets go of: the surfboard or skis it rides, the
// balloon it hangs from and boss 18's windmill. Each may have a body of its
// own, which goes with the level's world; the level removes an item whose
// removal was asked for.

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include "game/objects/Surfboard.h"

#include <memory>

class b2Body;
class b2World;
namespace gx {
class Sprite;
}

class ZombieBalloon : public QMBase<gx::Node> {
public:
    // A balloon at the position (points) with a small round body that
    // floats; null when the node cannot be made.
    static std::shared_ptr<ZombieBalloon> create(b2World* world, const gx::Vec2& position);

    bool shot = false;
    void markShot() { shot = true; }
    bool hasBurst() const { return shot; }
    // Lets the balloon fly off: its body rises from now on.
    void releaseFromZombie();
    // The lower end of the string (in the balloon's parent's space).
    void setStringEnd(const gx::Vec2& point) { stringEnd = point; }

    bool released = false;
    bool removeRequested = false;
    gx::Vec2 stringEnd;
    b2Body* body = nullptr;

protected:
    bool initWithWorld(b2World* world, const gx::Vec2& position, float riseScale);
    // Gravity scale of the body once released (negative: it rises).
    float _releasedGravityScale = -0.3f;
};

// Boss 18's windmill: held like a balloon; let go, it falls.
class ZombieWindmill : public ZombieBalloon {
public:
    static std::shared_ptr<ZombieWindmill> create(b2World* world, const gx::Vec2& position);
};
