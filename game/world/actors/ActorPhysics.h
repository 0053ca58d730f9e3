#pragma once

// Keeping stored Box2D pointers honest. Box2D destroys a body's joints with
// the body and forbids creating or destroying anything during a step; these
// helpers let the game's objects forget joints and bodies that go away and
// defer world changes asked for inside a step until it ends.

#include <cstddef>
#include <functional>

class b2Body;
class b2DestructionListener;
class b2Joint;
class b2World;

namespace ActorPhysics {

// An object that stores joints or bodies of a world.
class PhysicsHolder {
public:
    virtual void jointDestroyed(b2Joint* joint) = 0;
    virtual void bodyDestroyed(b2Body* body) = 0;

protected:
    ~PhysicsHolder() = default;
};

void addHolder(PhysicsHolder* holder);
void removeHolder(PhysicsHolder* holder);

// Installs the game's destruction listener, which tells every holder about a
// joint the world destroys with its body.
void installWorldHooks(b2World* world);
b2DestructionListener* destructionListener();

// Tells the holders, then destroys. Null is ignored. Inside a step the
// destruction is queued for after the step.
void destroyJoint(b2World* world, b2Joint* joint);
// Clears the body's user-data part, tells the holders about the body and its
// joints, then destroys it. Null is ignored; queued inside a step.
void destroyBody(b2World* world, b2Body* body);
// destroyBody for the body an owner keeps in `body`: the field is left null
// first. A body that waits for the end of a step no longer names anything in
// its user data, as its owner may be gone before the step ends.
void destroyHeldBody(b2World* world, b2Body*& body);

// Runs `work` now when the world is not stepping, else right after the step
// (flushAfterStep).
void runAfterStep(b2World* world, std::function<void()> work);
// Runs the queued work of the world, in order (work queued by the work runs
// too). The frame driver calls it after every step.
void flushAfterStep(b2World* world);
// test-only: how many steps wait for the world's step
std::size_t pendingAfterStep(b2World* world);
// Drops the queue of a world that is going away, and tells the holders
// about every body and joint it still has, as its deletion frees them.
void forgetWorld(b2World* world);

} // namespace ActorPhysics
