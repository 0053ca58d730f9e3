#pragma once

// The short-lived sprite behind most small gameplay effects (blood, sparks,
// splinters, crumbs, smoke, rings, bubbles, sparkles, snow, drops). It moves
// itself each frame by its own velocity and gravity and, with a world, finds
// the level along its step by one ray cast: it bounces, lands or pops. It has
// no body of its own. After its lifetime it fades, shrinks or pops in one of
// five ways and removes itself. The type (0..31) fixes look and behaviour.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class b2World;

class Box2dParticle : public QMBase<gx::Sprite>, public std::enable_shared_from_this<Box2dParticle> {
public:
    static constexpr int kTypeCount = 32;

    // Not added to any parent. Empty when the type's frame is missing.
    static std::shared_ptr<Box2dParticle> create(b2World* world, int type, const gx::Vec2& position,
                                                 const gx::Vec2& velocity, const gx::Vec2& gravity, bool hasWater,
                                                 float lifetime, float damping, float bounce, float waterSurfaceY);

    bool init() override;
    bool initWithType(b2World* world, int type, const gx::Vec2& position, const gx::Vec2& velocity,
                      const gx::Vec2& gravity, bool hasWater, float lifetime, float damping, float bounce,
                      float waterSurfaceY);
    void update(float dt) override;
    // One frame of ending; nothing once dead.
    void updateEnding();

    // Where a particle without world lands.
    // not called in play: the kiosk has no snowfall; particles of a level land on its world
    void setGroundLevel(float y) { _groundLevel = y; }
    // Unless a gust runs.
    void startGust(bool toRight, float strength);

    int getType() const { return _type; }
    const gx::Vec2& getVelocity() const { return _velocity; }
    const gx::Vec2& getGravity() const { return _gravity; }
    bool isResting() const { return _resting; }
    bool isDead() const { return _dead; }
    bool isRemovedByOwner() const { return _removedByOwner; }
    bool hasWorld() const { return !_noWorld; }
    float getLifetime() const { return _lifetime; }
    int getFadeMode() const { return _fadeMode; }
    // The frame the type chose (for diagnostics and tests).
    const std::string& getFrameName() const { return _frameName; }

    // Set by the owner of a particle that it removes itself (snowflakes of the
    // snow theme) once the particle is dead.
    bool _removeRequested = false;

private:
    void land();
    void finish();

    bool _colorIsWhite = true;
    int _fadeMode = 0;
    b2World* _world = nullptr;
    bool _resting = false;
    float _lifetime = 0;
    gx::Vec2 _velocity;
    gx::Vec2 _gravity;
    int _type = 0;
    float _opacity = 0;
    float _opacityStep = 0;
    float _baseScale = 0;
    float _age = 0;
    float _shrink = 0;
    float _shrinkStep = 0;
    float _growth = 0;
    float _tintDuration = 0;
    float _waterSurfaceY = 0;
    float _bounce = 0;
    float _dampingX = 0;
    float _dampingY = 0;
    float _spin = 0;
    float _spinVelocity = 0;
    bool _rotatesWithVelocity = false;
    float _spinDamping = 0;
    float _dyingTime = 0;
    float _fadeInTime = 0;
    float _fadeInDuration = 0;
    bool _removedByOwner = false;
    bool _hitsBodyParts = false;
    bool _sways = false;
    bool _isAirBubble = false;
    bool _isWaterDrop = false;
    bool _fadesIn = false;
    bool _popped = false;
    bool _hasWater = false;
    float _swayPhase = 0;
    float _swayRandom = 0;
    float _gustToRight = 0;
    float _gustStrength = 0;
    float _gustProgress = 0;
    bool _gustActive = false;
    bool _noWorld = false;
    float _groundLevel = 0;
    bool _dead = false;
    std::string _frameName;
};
