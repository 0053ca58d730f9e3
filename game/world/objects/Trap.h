#pragma once

// The traps the player throws (the ground trap, kind 18, and the flying tesla
// trap, kind 19) and the flying ice trap (kind 26) that hunts the player. A
// trap flies when thrown, sets itself after a delay or once it lies still,
// springs or catches when the contact rules say so, holds its catch until the
// level hands it over, and reports its crossings of the water surface.
//
// Inside a world step only flags, filters and velocities change (the contact
// rules call markFired, catchActors and pushAwayFromPoint); bodies and joints
// are made in create and destroyed by removeFromWorld, which defers to the
// end of a step that is running. Joints and bodies the world destroys behind
// a trap's back are forgotten through the physics holders.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"
#include "game/world/objects/CatchDataNode.h"

#include <box2d/box2d.h>

#include <array>
#include <memory>
#include <vector>

class Actor;

class Trap : public QMBase<gx::Sprite>, public ActorPhysics::PhysicsHolder {
public:
    ~Trap() override;

    bool init() override;
    void update(float dt) override;

    // The trigger fixture's contacts spring the trap.
    virtual bool ownsFixture(b2Fixture* fixture) const;
    virtual void createBody() {}
    // Lets the catch go and takes the bodies out of the world (after the
    // step when one runs); the update stops. A second call does nothing.
    virtual void removeFromWorld();
    virtual void catchActors(const std::vector<std::shared_ptr<Actor>>& actors);
    virtual void triggerTrap();
    virtual void setTrap();
    // m/s; a static body keeps still.
    virtual void setLinearVelocity(float vx, float vy);
    virtual void pushAwayFromPoint(const gx::Vec2& point, float strength);

    // The second phase of every trap's create: the bodies at the position,
    // thrown up and forward at 2 m/s. False (and one log line) without a
    // world, inside a step or at a position that is not finite.
    bool initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, bool levelHasWater,
                       float waterLevel);
    // More than 6 frame units since the trap was set.
    bool hasBeenSetLongEnough() const { return _timeSinceSet > 6; }
    void markFired() { _fired = true; }
    // The trap follows its zombie up through the ground: its main fixtures
    // meet nothing more.
    void disableFixtures();

    int getKind() const { return _kind; }
    bool isHolding() const { return _holding; }
    bool isRemovedFromWorld() const { return _removedFromWorld; }

    float _timeSinceSet = 0;
    float _timeSinceTrigger = 0;
    float _armDelay = 120;
    bool _wasSetOnce = false;
    bool _autoArmDone = false;
    float _restTime = 0;
    bool _levelHasWater = false;
    float _waterLevel = 0;
    bool _waterChecked = false;
    bool _underWater = false;
    b2Fixture* _triggerFixture = nullptr;
    b2Fixture* _secondFixture = nullptr;
    int _kind = -3;
    bool _splashPending = false;
    b2Vec2 _splashVelocity{0, 0};
    float _armTimer = 0;
    bool _playsSounds = false;
    bool _fired = false;
    bool _armed = false;
    bool _triggeredEarly = false;
    bool _holding = false;
    b2Body* _body = nullptr;
    b2World* _world = nullptr;
    std::vector<std::shared_ptr<Actor>> _caughtActors;

    // The mask the trigger listens with while the trap is set.
    static constexpr uint16_t kTriggerSetMask = 0x7AFF;

protected:
    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;
    // Destroys a body of the trap now or after the running step.
    void destroyOwnBody(b2Body*& body);

    bool _removedFromWorld = false;

private:
    bool _registered = false;
};

// The node standing as user data for the ground trap's jaws.
class TrapPart : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<TrapPart> create();
    bool init() override;
};

// The ground trap: a flat base with a trigger plate and two hinged jaws that
// open when it is set and snap shut on a zombie.
class TrapNormal : public Trap {
public:
    static std::shared_ptr<TrapNormal> create(b2World* world, const gx::Vec2& position, bool facingRight,
                                              bool levelHasWater, float waterLevel);

    bool init() override;
    void update(float dt) override;
    bool ownsFixture(b2Fixture* fixture) const override;
    void createBody() override;
    void removeFromWorld() override;
    void catchActors(const std::vector<std::shared_ptr<Actor>>& actors) override;
    void triggerTrap() override;
    void setTrap() override;
    void setLinearVelocity(float vx, float vy) override;
    void pushAwayFromPoint(const gx::Vec2& point, float strength) override;

    bool initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, bool levelHasWater,
                       float waterLevel);

    static constexpr int kFrameCount = 5;

    std::array<std::shared_ptr<gx::Sprite>, kFrameCount> _jawFrames;
    std::shared_ptr<gx::Sprite> _graphics;
    float _jawOpenAngle = -1.8064158f;
    float _jawClosedAngle = 0;
    float _jawSpeed = 40;
    int _frameIndex = 4;
    int _targetFrame = 4;
    float _frameTimer = 0;
    b2Body* _leftJawBody = nullptr;
    b2Body* _rightJawBody = nullptr;
    b2Fixture* _leftJawFixture = nullptr;
    b2Fixture* _rightJawFixture = nullptr;
    b2RevoluteJoint* _leftJawJoint = nullptr;
    b2RevoluteJoint* _rightJawJoint = nullptr;
    float _leftJawMotorSpeed = 0;
    float _rightJawMotorSpeed = 0;
    std::shared_ptr<TrapPart> _jawPart;

protected:
    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;

private:
    void controlJaws();
    void animateFrames(float k);
};

// The flying traps: no gravity, fixed rotation; they rise to a hover point,
// drift inside their bounds, blink and beep, and chase their target (set by
// the level every frame) once set. The tesla trap catches zombies; the ice
// trap hunts the player and lives at most 7 seconds.
class TrapFlying : public Trap {
public:
    bool ownsFixture(b2Fixture* fixture) const override;
    void createBody() override;
    void setTrap() override;

    // The point the trap chases; y -10000: none.
    gx::Vec2 _target{0, -10000};
    std::shared_ptr<gx::Sprite> _lightSprite;
    std::shared_ptr<gx::Sprite> _bodySprite;
    std::shared_ptr<gx::Sprite> _graphics;
    gx::Vec2 _hoverPoint;
    bool _hovering = false;
    float _blinkTimer = 120;
    float _lightTimer = 0;
    // min x, max x, min y, max y (points).
    float _boundsMinX = 0, _boundsMaxX = 0, _boundsMinY = 0, _boundsMaxY = 0;
    bool _chaseSoundPlayed = false;
    int _lightFrames = 8;

    struct Tuning {
        float chaseRange;     // d below it: chase
        float chaseSpeed;     // the speed limit of a chase
        float hoverNear;      // d while outside the bounds or above ground
        bool slowedByWater;   // acceleration x 0.75 under water
        bool wholeFrameBlink; // blink timers count whole frames
        const char* lightOn;
        const char* lightOff;
    };

protected:
    virtual const Tuning& tuning() const = 0;
    // The common second phase of both flying traps.
    bool initFlying(b2World* world, const gx::Vec2& position, bool facingRight, const gx::Rect& bounds,
                    bool levelHasWater, float waterLevel);
    // Blinking, hovering and chasing of one frame.
    void fly(float k);
};

class TrapFlyingNormal : public TrapFlying {
public:
    static std::shared_ptr<TrapFlyingNormal> create(b2World* world, const gx::Vec2& position, bool facingRight,
                                                    const gx::Rect& bounds, bool levelHasWater, float waterLevel);
    bool init() override;
    void update(float dt) override;
    void triggerTrap() override;
    void pushAwayFromPoint(const gx::Vec2& point, float strength) override;

protected:
    const Tuning& tuning() const override;
};

class TrapFlyingIce : public TrapFlying {
public:
    static std::shared_ptr<TrapFlyingIce> create(b2World* world, const gx::Vec2& position, bool facingRight,
                                                 const gx::Rect& bounds, bool levelHasWater, float waterLevel);
    bool init() override;
    void update(float dt) override;
    // Only marks the catch: the ice trap keeps no actors and uses no stock.
    void catchActors(const std::vector<std::shared_ptr<Actor>>& actors) override;
    void triggerTrap() override;
    void pushAwayFromPoint(const gx::Vec2&, float) override {}

    // Seconds left.
    float _lifetime = 7.0f;

protected:
    const Tuning& tuning() const override;
};
