/*
 * Builds the physics body and the sprite of the hook that hangs below the ship. create() makes the
 * node, then initWithWorld() gives it one dynamic body with two fixtures, registers it with
 * ActorPhysics and adds the drawn hook as a child. The owner ties the rope to _body and moves the
 * node after the body.
 */
#include "game/world/objects/CageHook.h"

#include "engine/base/Log.h"
#include "game/core/shell/SpritePlaceholder.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

std::shared_ptr<CageHook> CageHook::create(b2World* world, const gx::Vec2& position) {
    auto hook = qm_node_allocator<CageHook>::create();
    if (!hook || !hook->initWithSpriteFrameName("empty.png")) return nullptr;
    if (!hook->initWithWorld(world, position)) return nullptr;
    hook->setAnchorPoint(gx::Vec2(0, 0));
    return hook;
}

CageHook::~CageHook() {
    ActorPhysics::removeHolder(this);
    // Gone during a step: the body leaves after it, no longer pointing here.
    ActorPhysics::destroyHeldBody(_world, _body);
}

bool CageHook::initWithWorld(b2World* world, const gx::Vec2& position) {
    if (!world || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y)) {
        gx::logAt(gx::LogLevel::Warning, "cage hook not made: no world, inside a step or a place that is not finite");
        return false;
    }
    _world = world;
    setPosition(position);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = pixelsToMeters(position);
    def.angle = 0;
    def.linearDamping = 1.5f;
    def.angularDamping = 2.0f;
    def.allowSleep = false;
    def.awake = true;
    def.fixedRotation = false;
    def.enabled = true;
    def.gravityScale = 1;
    // The cast to gx::Node comes first because the class has several bases: whoever reads the
    // pointer back has to cast it to that same type.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    _body = world->CreateBody(&def);

    b2CircleShape ball;
    ball.m_radius = 0.21875f;
    b2FixtureDef fd;
    fd.shape = &ball;
    fd.density = 15;
    fd.friction = 0.4f;
    fd.restitution = 0;
    fd.filter.categoryBits = GroundOnlyItem;
    fd.filter.maskBits = CollisionMask::kGroundOnlyItem;
    _body->CreateFixture(&fd);

    b2CircleShape weight;
    // Density 50 gives this small circle about 1.38 kg against 2.26 kg for the ball, so the centre
    // of mass lies some 0.08 m below the body's origin and gravity turns the hook upright.
    weight.m_radius = 0.09375f;
    weight.m_p.Set(0, -0.21875f);
    fd.shape = &weight;
    fd.density = 50;
    fd.friction = 0;
    fd.filter.categoryBits = 0;
    fd.filter.maskBits = 0;
    _body->CreateFixture(&fd);
    ActorPhysics::addHolder(this);

    _hookSprite = qm_node_allocator<gx::Sprite>::hold(createSpriteOrPlaceholder("ship_hook.png", false));
    if (_hookSprite) {
        _hookSprite->setAnchorPoint(gx::Vec2(0.505f, 0.67f));
        addChild(_hookSprite.get());
    }
    return true;
}

void CageHook::disableCollisions() {
    if (_body) setFixtureMaskBits(_body->GetFixtureList(), 0);
}
