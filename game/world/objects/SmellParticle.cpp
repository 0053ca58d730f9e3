/*
 * Moves one puff through the air: it grows in, drifts, is lifted near the ground, bounces off
 * level geometry and is stirred by passing characters. Velocity is in points per update, while
 * lifetime and lift time count down by the time step. Too great a distance from the source or too
 * high a speed sets the lifetime negative, and from then on each update takes one fading step
 * until the puff removes itself.
 */
#include "game/world/objects/SmellParticle.h"

#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/objects/RayCastCallbackForParticles.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr float kPointsPerMetre = 32;

b2Vec2 toMetres(const gx::Vec2& p) {
    return b2Vec2(p.x / kPointsPerMetre, p.y / kPointsPerMetre);
}

} // namespace

std::shared_ptr<SmellParticle> SmellParticle::create(b2World* world, const gx::Vec2& position,
                                                     const gx::Vec2& baseVelocity, const gx::Vec2&, int owner,
                                                     bool fromBait, float strength) {
    auto* object = new (std::nothrow) qm_node_allocator<SmellParticle>();
    if (!object) return nullptr;
    std::shared_ptr<SmellParticle> held = qm_node_allocator<SmellParticle>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithWorld(world, position, baseVelocity, owner, fromBait, strength)) return nullptr;
    return held;
}

bool SmellParticle::initWithWorld(b2World* world, const gx::Vec2& position, const gx::Vec2& baseVelocity, int owner,
                                  bool fromBait, float strength) {
    if (!initWithSpriteFrameName(fromBait ? "bait_smell_particle_2.png" : "edible_item_smell_particle.png"))
        return false;
    scheduleUpdate();
    _size = strength;
    // At strength 1 this lies between 0.7 and 1; the puff starts at scale 0 and grows to it in
    // about ten updates.
    _targetScale = 0.4f + 0.3f * randomUnit() + 0.3f * strength;
    setScale(0);
    _sourceId = owner;
    _bounceFactor = 0.1f;
    _visibility = 0;
    _fadeStep = 0.02f;
    _lifetime = strength * 0.3f + 0.4f;
    _growing = true;
    _drift = 0;
    _gravity = -0.02f;
    _damping = 0.99f;
    _liftTime = 0;
    _world = world;
    const float u = randomUnit();
    const float v = randomUnit();
    _velocity = baseVelocity + gx::Vec2((2 * u - 1) * 1.5f, 0.2f + 1.3f * v);
    setPosition(position);
    _sourcePosition = position;
    return true;
}

// The id test keeps a moving source from shifting puffs that came from another one.
void SmellParticle::updateSourcePosition(const gx::Vec2& position, int sourceId) {
    if (sourceId == _sourceId) _sourcePosition = position;
}

void SmellParticle::fadeStep() {
    _fading = true;
    _growing = false;
    if (_visibility >= _fadeStep) {
        _visibility -= _fadeStep;
        if (_visibility > 0) {
            setOpacity(static_cast<uint8_t>(_visibility * 255));
            return;
        }
    }
    // From full visibility, about fifty steps of 0.02 lead here. Removal comes last because it may
    // release the puff; update touches no member after a fade step.
    _visibility = 0;
    unscheduleUpdate();
    removeFromParent();
}

void SmellParticle::update(float dt) {
    if (_growing) {
        _visibility += 0.1f;
        if (_visibility > 1) {
            _visibility = 1;
            _growing = false;
        }
        setScale(_visibility * _targetScale);
    }
    if (_velocity.x == 0 && _velocity.y == 0) {
        fadeStep();
        return;
    }
    const gx::Vec2 position = getPosition();
    // A negative lifetime starts the fade at the end of this same update.
    if (position.distance(_sourcePosition) > 300) _lifetime = -1;
    // Near the ground or an obstacle below, the puff is lifted a while.
    if (_world && GameState::getInstance()->isFrameInterval(2)) {
        RayCastCallbackForParticles probe;
        probe._ignoreActors = true;
        const b2Vec2 from = toMetres(position + gx::Vec2(0, 2));
        const b2Vec2 to = toMetres(position + gx::Vec2(0, -20 - 20 * randomUnit()));
        if ((from - to).LengthSquared() > 0) _world->RayCast(&probe, from, to);
        if (probe._hitFixture) _liftTime = 0.5f + 0.4f * randomUnit();
    }
    if (_liftTime > 0) {
        _liftTime -= dt;
        // Outweighs the gravity of -0.02 below, for a net rise of 0.03 an update until the speed
        // reaches 0.4.
        if (_velocity.y < 0.4f) _velocity.y += 0.05f;
    }
    const gx::Vec2 target = position + _velocity;
    RayCastCallbackForParticles ray;
    ray._ignoreActors = true;
    // Box2D requires a ray of some length, so a step of zero length is not cast.
    if (_world && (toMetres(position) - toMetres(target)).LengthSquared() > 0)
        _world->RayCast(&ray, toMetres(position), toMetres(target));
    if (!ray._hitFixture) {
        // The puff moves by the velocity its path was tested with; a stir takes effect from the
        // next update.
        const gx::Vec2 before = _velocity;
        if (_world) {
            // A character walking through the puff stirs it.
            QueryCallbackForParticle query;
            b2AABB box;
            const b2Vec2 at = toMetres(target);
            box.lowerBound = at - b2Vec2(0.01f, 0.01f);
            box.upperBound = at + b2Vec2(0.01f, 0.01f);
            _world->QueryAABB(&query, box);
            if (query._hitFixture) {
                const b2Vec2 v = query._hitFixture->GetBody()->GetLinearVelocity();
                _velocity.x += v.x * 0.1f * randomUnit();
                _velocity.y += v.y * (0.1f * (2 * randomUnit() - 1) + 0.05f);
            }
        }
        setPosition(position + before);
    } else {
        // Off a surface it keeps a tenth of its speed, mirrored.
        const float normalAngle = std::atan2(ray._hitNormal.y, ray._hitNormal.x);
        // Mirrors the direction about the normal: falling at -90 degrees onto a floor with its
        // normal at 90 gives 180 + 90 - 180 = 90, straight up.
        const float angle = 2 * normalAngle - std::atan2(_velocity.y, _velocity.x) - 3.14159265358979f;
        const float speed = _velocity.length() * _bounceFactor;
        _velocity = gx::Vec2(std::cos(angle), std::sin(angle)) * speed;
        // The small step along the new velocity sets the puff a little off the surface, so the
        // next ray does not start right on it.
        setPosition(gx::Vec2(ray._hitPoint.x, ray._hitPoint.y) * kPointsPerMetre + _velocity * 0.1f);
    }
    _velocity.y += _gravity;
    _velocity.x = (_drift + _velocity.x) * _damping;
    if (_velocity.length() > 3) {
        _velocity = _velocity.getNormalized() * 3;
        _lifetime = -1;
    }
    _lifetime -= dt;
    if (_lifetime < 0) fadeStep();
}
