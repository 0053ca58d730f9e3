#pragma once

// The projectile of every gun of the player (the three harpoons, the net,
// tranquilizer and freezer darts, the bomb shell, the tesla ball) and the bolt
// of a flying tesla trap. A sprite node that owns one dynamic body (user data
// = the bullet), its flying picture and, by kind, the freezer light, the
// tesla bolts, the net frames and the harpoon's rope drawing.
//
// The node's own update ages the shot, tints it under water, animates the
// tesla ball and chain, applies the stop rules, steers a fresh harpoon along
// its flight and redraws the rope. The contact rules and the hit characters
// call the reactions (`impact`, `touchGround`, `holdInActor`, `attachActor`,
// `deactivate`); none of them creates or destroys a body or a joint inside a
// world step (they change flags, filters, velocities and gravity scales; a
// mass change waits for the end of the step).

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <memory>
#include <vector>

class Actor;
class Balloon;
class RopeDrawData;
class b2Body;
class b2Fixture;
class b2Joint;
class b2World;

class Bullet : public QMBase<gx::Sprite>, public ActorPhysics::PhysicsHolder {
public:
    // A ready projectile of `kind` (an equipment id) at `position` (points),
    // its body turned to `angle` (radians) and flying along it at the kind's
    // speed (a dart started under the water of a water level at 0.75 of it;
    // a harpoon's shooter then sets its own speed). Kind 19 becomes a tesla
    // ball flying at 20 m/s marked `_fromTeslaTrap`. `power` is the shot's
    // charge 0..1. Null without a world, inside a world step, or with a
    // position or angle that is not finite.
    static std::shared_ptr<Bullet> create(b2World* world, int kind, const gx::Vec2& position,
                                          const std::shared_ptr<Actor>& owner, bool inWaterLevel, float power,
                                          float angle, float waterLevel);
    ~Bullet() override;

    bool init() override;
    void update(float dt) override;

    // Speed (m/s) and angle (radians) of the flight; the body takes the
    // velocity at once.
    void setSpeedAndAngle(float speed, float angle);
    // The tesla ball's charge: below 0.2 it keeps 0.56 of its speed and its
    // horizontal speed falls by 0.93 a frame, below 0.9 by 0.8 and 0.94, else
    // all of it and 0.95.
    void setTeslaPower(float power);
    // Harpoons only: the weight (0..1) of the flight guidance that holds the
    // launch speed and turns the nose along the flight. A deactivated
    // harpoon settles once instead (lighter, damped).
    void steer(float weight);
    // A harpoon hit something: guidance off; slower than 100 points/s it
    // stops, and 2.9 frames later its shaft no longer meets characters.
    void impact();
    // The first touch of the ground turns the guidance off.
    void touchGround();
    // A humanoid caught the projectile: it rests, deactivated, and is held
    // for 15..50 frames (the frame loop ties it to the humanoid).
    void holdInActor();
    // A zombie lets go: the hold joint, if any, goes.
    // not called in play: no zombie lets go of a harpoon it holds; it leaves play with it
    void releaseHold();
    // Tesla: the first actor reached turns the ball into a chain (the ball
    // stops, shrinks and no longer collides); every actor joins the chain.
    void attachActor(const std::shared_ptr<gx::Node>& actor);
    gx::Vec2 getChainEndPosition() const;
    void clearChain();
    void deactivate();
    void showStuckSprite();
    void showFlyingSpriteSoon() { _flyingSpriteDelay = 1.9f; }
    void stretchWithSpeed();
    void updateNetFrames();
    void blinkLight(bool on);
    void clearTarget() { _target.reset(); }

    // The rope drawing of a harpoon: a hidden container under `parent`, then
    // n + 1 link drawings (the last never shown) of `_ropeSegments` pieces.
    void attachRopeNode(const std::shared_ptr<gx::Node>& parent);
    void buildRope(int linkCount, float pieceLength);
    // The rope's ends for this frame (points): drawn in the next update.
    void setRopeEnds(const gx::Vec2& start, const gx::Vec2& end);
    void removeRopeWithScaleToPosition(const gx::Vec2& position);
    void removeRope();

    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;

    // Identity and physics.
    int _kind = -3;
    b2World* _world = nullptr;
    b2Body* _body = nullptr;
    b2Fixture* _mainFixture = nullptr;
    b2Fixture* _tipFixture = nullptr;
    std::array<b2Fixture*, 3> _netFixtures{{nullptr, nullptr, nullptr}};
    std::weak_ptr<Actor> _owner;

    // Launch.
    float _angle = 0;
    float _speed = 0;
    // The damage a hit or a chain jump deals, and what the hit characters
    // have left of it.
    int _power = 1;
    int _powerLeft = 1;
    bool _stretchWithSpeed = true;
    bool _catchesInArea = false;
    int _catchesLeft = 0;
    int _catchesMax = 0;
    bool _isHarpoon = false;
    bool _isNet = false;
    bool _fromTeslaTrap = false;
    bool _harpoonInfoFlag = false;
    float teslaPower = 0;

    // Graphics.
    std::shared_ptr<gx::Sprite> _sprite;
    std::shared_ptr<gx::Sprite> _stuckSprite;
    std::shared_ptr<gx::Sprite> _light;
    std::shared_ptr<gx::Sprite> _shortBoltNode;
    std::shared_ptr<gx::Sprite> _chainBoltNode;
    float _scaleFrom = 1;
    float _scaleTo = 1;
    bool _spriteShrunk = false;

    // Life and state ("frames" grow by the frame factor).
    float _age = 0;
    bool _deactivated = false;
    bool _removed = false;
    float _slowFrames = 0;
    bool _stopped = false;
    float _stopTimer = 0;
    bool _touchedGround = false;
    bool _settled = false;
    float _steering = 0;
    float _gravityFactor = 1;
    float _gravityBlend = 0;
    float _flyingSpriteDelay = 0;

    // Water.
    bool _levelHasWater = false;
    float _waterLevel = 0;
    bool _waterChecked = false;
    bool _underWater = false;
    bool _splashPending = false;
    gx::Vec2 _splashVelocity;

    // Holding.
    bool _holding = false;
    float _holdTime = 0;
    b2Joint* _holdJoint = nullptr;
    std::weak_ptr<Actor> _stuckIn;
    std::vector<std::weak_ptr<Actor>> _hitActors;

    // Tesla: the actors (or hazards) reached, in order.
    std::vector<std::weak_ptr<gx::Node>> _chain;
    bool _chainActive = false;
    float _chainTimer = 0;
    float _shortBoltTimer = 0;
    float _chainBoltTimer = 0;
    float _speedDamping = 1;

    // Freezer.
    int _lightBlinkCounter = 0;
    float _homingDelay = 0.25f;
    std::shared_ptr<Actor> _target;

    // Net.
    float _netTime = 0;
    int _netFrameStage = 0;

    // Rope.
    std::shared_ptr<gx::Sprite> _ropeNode;
    std::vector<std::shared_ptr<RopeDrawData>> _ropeLinks;
    int _ropeSegments = 4;
    float _ropePieceLength = 0;
    int _ropeLinkTotal = 0;
    bool _ropeDirty = false;
    gx::Vec2 _ropeStart;
    gx::Vec2 _ropeEnd;

    // Reeling.
    float _reelDelay = 0;
    bool _reelEnabled = false;

    // Driven by the contact rules and the frame loop.
    // Actors a harpoon is waiting to hold, and how many it may hold at most.
    int _holdCapacity = 0;
    int maxHeldActors = 5;
    int teslaHits = 0;
    int hitMaterial = 0;
    bool reeling = false;
    bool netHasCatch = false;
    bool hitBait = false;
    // A dart leaves a pick-up where it stopped; it may stay stuck where it
    // hit, at `_hitAngle` (radians).
    bool _dropPickup = false;
    bool _canStick = false;
    float _hitAngle = 0;
    // Where a shot hit the ground (points), and whether a harpoon stuck in it.
    gx::Vec2 _groundPoint;
    bool _stuckInGround = false;

    // Driven by the frame's projectile pass ("frames" grow by the frame
    // factor).
    // Frames spent waiting for the hold capacity to fill.
    float _holdWaitTime = 0;
    // The harpoon anchored (once); it anchored holding nothing.
    bool _anchorDone = false;
    bool _emptyReturn = false;
    // Weld to the level's ground where the harpoon stuck; cleared when the
    // world destroys it.
    b2Joint* _groundJoint = nullptr;
    // Frames under load since anchoring, and of the tear-out count.
    float _stuckTime = 0;
    float _tearTime = 0;
    // Nailed into a humanoid (`_stuckIn`) by this joint.
    bool _nailed = false;
    b2Joint* _nailJoint = nullptr;
    // Rope links reeled in so far, and the pull of the reel's last frame on
    // the working link (0 before the first).
    int _reeledLinks = 0;
    float _reelPull = 0;
    // The rope hangs on the cage ship's hook.
    bool _hookedOnShip = false;
    // The balloon that lifts the catch; it pulls while the rope is short.
    std::shared_ptr<Balloon> _balloon;
    bool _balloonPulling = false;
    bool _balloonTimerOn = false;
    bool _balloonDone = false;
    float _balloonTimer = 0;
    // Frames close to the owner while returning empty.
    float _returnTime = 0;
    bool _timedLife = false;
    float _lifeTime = 0;
    // The return to the gun: progress 0..1 from `_pullStart` (metres).
    float _retraction = 0;
    bool _retracting = false;
    gx::Vec2 _pullStart;
    // Removed without a pick-up once stopped.
    bool _removeWhenStopped = false;
    // No catch report at anchoring.
    bool _noCatchReport = false;
    // Tesla: the shock sound played; the caught marks shown.
    bool _chainShocked = false;
    bool _chainFinished = false;
    // Freezer: registered with the level as a homing shot.
    bool _reportedToLevel = false;
    // Bomb: caught at least one actor.
    bool _bombHit = false;

    // Below this speed (m/s) a tier-3 harpoon counts slow frames; other kinds
    // below the second.
    static constexpr float kSlowSpeedHeavy = 2.0f;
    static constexpr float kSlowSpeed = 1.5f;

private:
    void makeBody(const gx::Vec2& position, float angle, float speed);
    void drawRope();
    void drawChainBolts();
    void addShortBolts(float k);
    void settleBody();
};
