#pragma once

// The game's rules for touches in the gameplay world: projectile impacts,
// traps, poison pools, lightning, sound waves, nets, thrown weapons, air
// bubbles, feet on the ground and loose items. It runs inside the world step:
// it changes velocities, filters, flags, sprites and sounds, and leaves every
// body and joint change to the post-step queue.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

class ActorBodyPart;
class Bullet;
class Level;
namespace gx {
class Node;
}

class ContactListener : public b2ContactListener {
public:
    explicit ContactListener(std::shared_ptr<Level> level) : level(std::move(level)) {}
    ~ContactListener() override = default;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    std::shared_ptr<Level> level;

private:
    void projectileContact(b2Contact* contact, const std::shared_ptr<Bullet>& bullet, gx::Node* other,
                           b2Fixture* otherFixture);
    void trapContact(gx::Node* trapNode, b2Fixture* trapFixture, gx::Node* other);
};

// Collects the body parts in a net shot's search box.
class QueryCallbackForNet : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override;
    std::vector<std::shared_ptr<ActorBodyPart>> bodyParts;
};
