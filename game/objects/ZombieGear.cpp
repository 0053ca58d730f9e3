/*
 * Makes the balloon and the windmill along one path: create allocates the node, and initWithWorld
 * stores a gravity scale and asks for a weightless round body. The stored scale takes effect only
 * in releaseFromZombie, and its sign decides whether the item rises or falls.
 */
#include "game/objects/ZombieGear.h"

#include "engine/scene/Sprite.h"
#include "game/app/QMUtils.h"

#include <box2d/box2d.h>

namespace {

// Returns null when there is no world or it is stepping; the item then exists without a body,
// which is why releaseFromZombie tests for one.
b2Body* makeFloatingBody(b2World* world, const gx::Vec2& position, gx::Node* owner, const b2Shape& shape) {
    if (!world || world->IsLocked()) return nullptr;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(position.x / 32.0f, position.y / 32.0f);
    def.gravityScale = 0;
    def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    b2Body* body = world->CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.friction = 0.4f;
    // Gear touches the level ground only.
    fixture.filter.categoryBits = 0x0800;
    fixture.filter.maskBits = 0x0200;
    body->CreateFixture(&fixture);
    return body;
}

} // namespace

std::shared_ptr<ZombieBalloon> ZombieBalloon::create(b2World* world, const gx::Vec2& position) {
    auto balloon = qm_node_allocator<ZombieBalloon>::create();
    // A negative scale turns gravity round: under a pull of 10 downwards the released balloon
    // accelerates upwards at 3.
    if (balloon) balloon->initWithWorld(world, position, -0.3f);
    return balloon;
}

bool ZombieBalloon::initWithWorld(b2World* world, const gx::Vec2& position, float riseScale) {
    setPosition(position);
    _releasedGravityScale = riseScale;
    b2CircleShape circle;
    circle.m_radius = 20.0f / 32.0f;
    body = makeFloatingBody(world, position, this, circle);
    return true;
}

void ZombieBalloon::releaseFromZombie() {
    if (released) return;
    released = true;
    if (body) {
        body->SetGravityScale(_releasedGravityScale);
        body->SetAwake(true);
    }
}

std::shared_ptr<ZombieWindmill> ZombieWindmill::create(b2World* world, const gx::Vec2& position) {
    auto windmill = qm_node_allocator<ZombieWindmill>::create();
    // Full gravity once released; the rest is the balloon's code.
    if (windmill) windmill->initWithWorld(world, position, 1.0f);
    return windmill;
}
