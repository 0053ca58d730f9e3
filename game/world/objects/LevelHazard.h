#pragma once

// A level animal: bats, pelicans, owls and pigeons that patrol or fly across,
// snakes and crabs that crawl to and fro, wolves that sit, growl and chase, a
// wolf that a zombie rides, jellyfish that drift and sharks that hunt in the
// lagoon water. Each is one node with its own Box2D body; the level creates
// it, tells it every tick where the player is, hurts the player when the hit
// rectangle meets him and removes it when it is finished, out of bounds or
// hit by the player. A zombie that owns a wolf or a shark steers it through
// the owner's operations.
//
// The frame (LevelHazardPlay.cpp) runs the common steps and hands over to the
// behaviour of the kind: flyers (LevelHazardFlyers.cpp), crawlers
// (LevelHazardCrawlers.cpp), wolves (LevelHazardWolves.cpp), jellyfish and
// sharks (LevelHazardSwimmers.cpp).

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <box2d/box2d.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class Actor;
class Bait;
class ChallengeIndicator;
class DataNode;
class LevelActionArea;
class LevelInfo;

// The animals (a plain integer kept in the hazard).
enum LevelHazardKind : int {
    BatHazard = 0,
    SnakeHazard = 1,
    PelicanHazard = 2,
    CrabHazard = 3,
    WolfHazard = 4,
    OwlHazard = 5,
    PigeonHazard = 6,
    JellyFishHazard = 7,
    SharkHazard = 8,
};

// What the animal does each frame.
enum LevelHazardBehaviour : int {
    PatrollingFlyer = 0,
    PassingFlyer = 1,
    GroundCrawler = 2,
    LoneWolf = 3,
    MountWolf = 4,
    JellyFishSwimmer = 5,
    SharkSwimmer = 6,
};

// Keeps the nearest fixture of level geometry (the Level, a breakable spawn
// object, a custom obstacle) that a ray meets; everything else lets it pass.
class RayCastCallbackForFlyingHazard : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 0;
    bool hit = false;
};

class LevelHazard : public QMBase<gx::Sprite> {
public:
    using Cliffs = std::vector<std::shared_ptr<LevelActionArea>>;

    // ---- creators: each returns the hazard standing at its place with its
    // body, or null when it cannot be made (no world, the world stepping, a
    // point that is not finite: logged once).
    static std::shared_ptr<LevelHazard> createGroundHazard(b2World* world, const gx::Vec2& position, int theme,
                                                           const Cliffs& cliffs);
    static std::shared_ptr<LevelHazard> createJellyFish(b2World* world, const gx::Vec2& position, float waterLevel);
    static std::shared_ptr<LevelHazard> createShark(b2World* world, const gx::Vec2& position, float waterLevel);
    static std::shared_ptr<LevelHazard> createWolf(b2World* world, const gx::Vec2& position, int theme,
                                                   const Cliffs& cliffs, bool summoned);
    static std::shared_ptr<LevelHazard> createMountWolf(b2World* world, const gx::Vec2& position, int theme,
                                                        const Cliffs& cliffs);
    static std::shared_ptr<LevelHazard> createPatrollingFlyer(b2World* world, const gx::Rect& rect, int theme);
    static std::shared_ptr<LevelHazard> createEnteringFlyer(b2World* world, const gx::Vec2& position, int theme,
                                                            const Cliffs& cliffs, bool summoned);
    static std::shared_ptr<LevelHazard> createPassingFlyer(b2World* world, const gx::Vec2& start, const gx::Vec2& end,
                                                           int theme, bool followsFlock);
    // The flyer of a theme: 0 bat, 1 pelican, 2 owl, any other a pigeon.
    static int flyerKindForTheme(int theme);

    LevelHazard();
    ~LevelHazard() override;
    // The empty picture, the shock overlay and the challenge pointer; the
    // frame update is scheduled (priority -1).
    bool init() override;
    void update(float dt) override;

    // ---- what the level, the owner and the contact listener call
    void setOwner(const std::shared_ptr<Actor>& owner);
    void freeFromOwner();
    void alert();
    void scare();
    void setWarLike() { _warLike = true; }
    // Forgets the bait to fetch, letting go of one it carries.
    void dropBait();
    // The bait to fetch (a rider's target bait); one that is taken or used up
    // does not send it off.
    void setBaitTarget(const std::shared_ptr<Bait>& bait);
    // Seats the hazard under its owner: the body stops, its feet at the point.
    void setBodyPosition(const gx::Vec2& position);
    // The owner moves the hazard: the body stops at the point.
    void placeAt(const gx::Vec2& position);
    void stand() { _seated = false; }
    void setFacing(bool right);
    // not called in play: a rider turns its mount at once through setFacing
    void setRiderFacing(bool right) { _riderFacing = right; }
    // Where the rider sits: the node's point raised by the feet and the head
    // bob.
    gx::Vec2 getRiderPosition() const;

    // ---- a zombie linked to the hazard (its rider or its wearer) calls the
    // owner's operations above; a rider passes no actor to `setOwner`: the
    // hazard has an owner and chases nobody.

    // not called in play: the contact rules set the flag themselves
    void markHitByPlayer() { _hitByPlayer = true; }
    // A tesla chain takes the hazard: it counts as hit by the player.
    void killByTesla() { _hitByPlayer = true; }
    // A shocked hazard never recovers in play: a tesla chain that took it
    // kills it at its end (killByTesla), and the level removes it.
    // not called in play: nothing is left shocked to clear
    void clearShock() { _shocked = false; }
    void setTargetPoint(const gx::Vec2& point) { _targetPoint = point; }
    void setTargetVelocity(const gx::Vec2& velocity) { _targetVelocity = velocity; }
    bool hasOwner() const { return _hasOwner; }
    // Thrown: flies freely with the velocity (metres per second).
    void knockAway(float vx, float vy);
    void playHitSound();
    // The shark's bite while its jaws are open; true always.
    bool biteIfOpen();
    // Once: the bodies leave the world, the challenge is counted for a hit
    // hazard, the node goes (after a 0.1 s shrink when the player hit it).
    void removeFromWorld();
    void removeChallengeIndicator();
    void handOverChallengeIndicator();
    // The rider was caught: the hazard holds still.
    void ownerCaught() { _halted = true; }
    // The rider let go of the body this frame.
    void clearCarried() { _carried = false; }
    bool isActive() const { return _active; }

    // ---- shared by several behaviours
    bool isOnGround();
    bool obstacleAhead();
    bool hasLineOfSight();
    bool overlapsGround();
    void growl();
    void startJump();
    void resetWolfPose();
    // One step of the turn animation; k is the squeeze at mid-turn.
    void turnStep(float k);
    // Facing from the horizontal velocity, starting a turn when it changes.
    void faceVelocity(float vx);
    // A cliff area ahead of the hit rectangle in the facing direction.
    bool cliffAhead() const;

    // ---- the swimmers' routes
    std::shared_ptr<DataNode> reachablePoint(const gx::Vec2& start, const gx::Vec2& end,
                                             const RayCastCallbackForFlyingHazard& ray);
    gx::Vec2 findWaterWaypoint(const gx::Vec2& from, bool right);
    void planWaterPath(bool keepDirection);
    bool sharkCanAttack();

    // ---- fields (the level, the owner and the contact listener read and
    // set several directly)
    std::vector<std::string> _tentacleFrames;
    int _tentacleFrameCount = 0;
    float _waterLevel = 0;
    gx::Vec2 _lastPosition;
    bool _hasLastPosition = false;
    float _strandedTime = 0;
    float _bestWaypointDistance = 10000;
    float _waypointStuckTime = 0;
    bool _seated = false;
    bool _goingForBait = false;
    bool _alerted = false;
    bool _hasOwner = false;
    bool _knockedAway = false;
    bool _hurried = false;
    bool _warLike = false;
    std::shared_ptr<gx::Sprite> _jellyBody;
    std::shared_ptr<gx::Sprite> _jellyTail;
    std::array<std::shared_ptr<gx::Node>, 4> _tentacleArms;
    std::array<std::shared_ptr<gx::Sprite>, 4> _tentacles;
    std::shared_ptr<gx::Sprite> _bodySprite;
    std::shared_ptr<gx::Sprite> _headSprite;
    std::shared_ptr<gx::Sprite> _shockOverlay;
    std::shared_ptr<Bait> _baitTarget;
    std::shared_ptr<Bait> _carriedBait;
    gx::Vec2 _bodySpriteOffset;
    bool _landing = false;
    bool _runFrames = false;
    bool _jumpFrames = false;
    float _jumpFrameProgress = 0;
    float _landingProgress = 0;
    float _headBob = 0;
    float _lastMoveX = 0;
    gx::Vec2 _patrolStart;
    gx::Vec2 _patrolEnd;
    gx::Vec2 _flightTarget;
    bool _headingToEnd = false;
    float _runPhase = 0;
    float _maxSpeed = 0;
    float _acceleration = 0;
    float _animPhase = 0;
    float _wigglePhase = 0;
    float _stuckTime = 0;
    float _turnProgress = 0;
    float _reactionDelay = 0;
    bool _facingRight = false;
    int _lastFrameIndex = 0;
    int _lastFrameIndex2 = 0;
    bool _active = false;
    bool _turning = false;
    Cliffs _cliffs;
    gx::Vec2 _targetPoint;
    gx::Vec2 _targetVelocity;
    b2World* _world = nullptr;
    float _halfHeight = 0;
    bool _followsFlock = false;
    bool _jumping = false;
    float _jumpCooldown = 0;
    float _jumpStrength = 0;
    float _footOffset = 0;
    float _shockFlicker = 0;
    float _shockSparkTimer = 0;
    float _shockColourTimer = 0;
    float _shockColourToggle = 0;
    unsigned char _wolfVariant = 0;
    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    bool _growled = false;
    bool _shockApplied = false;
    gx::Vec2 _placePoint;
    gx::Vec2 _pathStart;
    gx::Vec2 _pathTarget;
    gx::Vec2 _pathNext;
    float _swayTime = 0;
    float _swayDuration = 0;
    float _swayOpenDuration = 0;
    float _swayCloseDuration = 0;
    float _swayClosing = 0;
    float _swayFrom = 0;
    float _swayTo = 0;
    float _swayDelta = 0;
    float _swayValue = 0;
    bool _hasPath = false;
    bool _pathRight = false;
    bool _riderFacing = false;
    float _biteTimer = 0;
    bool _mouthClosed = true;
    std::shared_ptr<LevelInfo> _levelInfo;
    bool _summoned = false;
    int _jumpsInRow = 0;
    b2Body* _body = nullptr;
    b2Body* _shadowBody = nullptr;
    gx::Rect _hitRect;
    bool _shocked = false;
    bool _leavesWithBounds = false;
    bool _finished = false;
    bool _hitByPlayer = false;
    bool _facingForOwner = false;
    int _kind = 0;
    int _behaviour = 0;
    float _age = 0;
    bool _halted = false;
    // Weak: the owner holds its animal, and a strong pointer back would keep
    // both alive for ever.
    std::weak_ptr<Actor> _owner;

    // ---- what the rider sets and reads besides
    // A hopping zombie dropped into it.
    bool dropFlag = false;
    // It throws its rider off when it lets go.
    bool launchesRider = false;
    // The owner moved it this frame.
    bool _carried = false;

private:
    // The steps every kind shares before its own.
    bool setUp(b2World* world, int kind, int behaviour, const gx::Vec2& position);
    void setUpGroundCrawler(const gx::Vec2& position);
    void setUpJellyFish(const gx::Vec2& position);
    void setUpShark(const gx::Vec2& position);
    void setUpWolf(const gx::Vec2& position, bool mount);
    void setUpFlyer(const gx::Vec2& position);
    b2Body* makeBody(const gx::Vec2& position, float friction, float density, float gravityScale,
                     const std::vector<std::pair<gx::Vec2, float>>& circles);
    std::shared_ptr<gx::Sprite> addPicture(const std::string& frame, const gx::Vec2& anchor, const gx::Vec2& at);

    // The behaviours, one frame each.
    void updateFlyer();
    void updateGroundCrawler();
    void updateLoneWolf();
    void updateMountWolf();
    void animateWolf(bool scaled);
    void carryBaitInMouth();
    void updateJellyFish(float dt);
    void updateShark(float dt);
    // Progress along the route; the wanted height.
    float followWaterPath(float dt, bool shark);
    void updateShock();
    void openJaws();
    void showFlyerFrame();
    void setWolfPictures(const std::string& body, const std::string& head);
    std::string wolfFrame(const std::string& name) const;
};
