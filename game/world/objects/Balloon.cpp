/*
 * Builds a balloon around a single off-centre circle body and each frame copies that body's place
 * and angle to the node before pushing it upwards and upright. Growth affects only the node's
 * scale; the physics circle keeps its size. releaseBalloon ends the following but leaves the body
 * in place.
 */
#include "game/world/objects/Balloon.h"

#include "engine/base/Log.h"
#include "game/core/shell/SpritePlaceholder.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

std::shared_ptr<Balloon> Balloon::create(b2World* world, const gx::Vec2& position) {
    auto balloon = qm_node_allocator<Balloon>::create();
    if (!balloon || !balloon->initWithWorld(world, position)) return nullptr;
    return balloon;
}

Balloon::~Balloon() {
    ActorPhysics::removeHolder(this);
    // A body left behind would point at a node that is gone.
    ActorPhysics::destroyHeldBody(_world, _body);
}

bool Balloon::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    _growTime = 0;
    // Matches the scale update computes for a grow time of 0, so the first frame shows no jump.
    setScale(0.3f);
    return true;
}

bool Balloon::initWithWorld(b2World* world, const gx::Vec2& position) {
    if (!world || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y)) {
        gx::logAt(gx::LogLevel::Warning, "balloon not made: no world, inside a step or a place that is not finite");
        return false;
    }
    setPosition(position);
    _balloonSprite = qm_node_allocator<gx::Sprite>::hold(createSpriteOrPlaceholder("balloon.png", false));
    if (!_balloonSprite) return false;
    _balloonSprite->setAnchorPoint(gx::Vec2(0.5f, 0.1f));
    addChild(_balloonSprite.get());

    _world = world;
    _body = createDynamicBody(world, position, this);
    if (!_body) return false;
    b2CircleShape circle;
    circle.m_radius = 0.625f;
    // Lies 24 points above the body's origin, with a radius of 20 points.
    circle.m_p.Set(0, 0.75f);
    addSolidFixture(_body, circle, {0.4f, 0.8f, 1.0f}, RopeAndBalloon, CollisionMask::kRopeAndBalloon);
    // Has to follow the fixture, whose density gives about 1.23 kg to scale down from.
    setBodyMass(_body, 0.3f);
    ActorPhysics::addHolder(this);
    _physicsOn = true;
    scheduleUpdate();
    return true;
}

void Balloon::update(float) {
    if (!_physicsOn || !_body) return;
    const b2Vec2 p = _body->GetPosition();
    setPosition(p.x * kPointsPerMeter, p.y * kPointsPerMeter);
    setRotation(_body->GetAngle() * kBodyAngleToRotation);
    // Capped before use, so the scale stops at 1; a grow time of 10 gives 0.65.
    _growTime = std::min(_growTime, 20.0f);
    setScale(_growTime / 20 * 0.7f + 0.3f);
    _growTime += FPSManager::getInstance()->getFrameMultiplier();
    if (_body->GetType() != b2_dynamicBody) return;
    if (_body->GetLinearVelocity().y < kLiftSpeedLimit) {
        _body->SetAwake(true);
        // Acts at the circle's centre; 30 N on 0.3 kg far outweighs ordinary gravity.
        _body->ApplyForce(b2Vec2(0, 30), _body->GetWorldPoint(b2Vec2(0, 0.75f)), true);
    }
    _body->SetAwake(true);
    // Works like a spring against the tilt: at 0.5 radians the torque is -0.6.
    _body->ApplyTorque(-1.2f * _body->GetAngle(), true);
}

void Balloon::releaseBalloon() {
    _physicsOn = false;
    unscheduleUpdate();
}
