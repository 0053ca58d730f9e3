#pragma once

// The base of every moving character of a level: the player, the zombies and
// the bosses. A sprite node with no picture of its own (everything visible
// hangs below it) that owns the character's Box2D bodies and keeps the state
// the gameplay scene, the contact rules, the projectiles and the subclasses
// read and change. Most virtual operations are hooks with empty bodies that
// Humanoid, the zombie and the player fill.

#include "engine/actions/ActionTween.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec4.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"
#include "game/catalogues/zombies/FaceTypes.h"

#include <memory>
#include <string>
#include <vector>

class ActorBodyPart;
class Bait;
class Bullet;
class CatchIndicator;
class HarpoonRopeJointData;
class LevelActionArea;
class SpawnPoint;
class b2Body;
class b2DistanceJoint;
class b2Fixture;
class b2Joint;
class b2World;
namespace gx {
class EventListenerCustom;
class GLProgramState;
} // namespace gx

// One net capture: where the net hit, how hard, when, from where.
struct BulletHitData {
    gx::Vec2 hitOffset;
    float strength = 0;
    double captureTime = 0;
    gx::Vec2 direction;
};

// Payloads of the per-actor events (valid during the synchronous dispatch).
struct ActorNoiseEvent {
    std::shared_ptr<class Actor> actor;
    float strength = 0;
};
struct ActorContainerSwitchEvent {
    std::shared_ptr<class Actor> actor;
    int container = 0;
};

class Actor : public QMBase<gx::Sprite>,
              public gx::ActionTweenDelegate,
              public std::enable_shared_from_this<Actor>,
              public ActorPhysics::PhysicsHolder {
public:
    ~Actor() override;

    // Creates an actor subclass the game's way: construct, hold, then the
    // caller's two-phase init (e.g. Humanoid::initWithWorld).
    template <class T>
    static std::shared_ptr<T> allocate() {
        auto* object = new (std::nothrow) qm_node_allocator<T>();
        if (!object) return nullptr;
        std::shared_ptr<T> held = qm_node_allocator<T>::wrap(object);
        object->retain();
        object->autorelease();
        return held;
    }

    bool init() override;
    void update(float dt) override;

    // ---- virtual operations ----
    virtual void setReadyForRemoval();
    virtual void updateRisingPose(float progress, float top);
    virtual void disableLimbIK();
    virtual void enableLimbIK();
    virtual void setBodyMass(float mass);
    virtual void updateFootFriction(float moving);
    virtual void immortalActorHitpointsHitZero();
    virtual void actorDied();
    virtual void showTranquilizerDart(gx::Vec2 point, float angle);
    virtual void jetpackRemoved();
    virtual void aimAssistEnded();
    // not called in play: a hook with no override; the guns aim from their own angle
    virtual float weaponAngleRatio(float angle);
    virtual void machinePartPickedUp(const std::shared_ptr<void>& info, const std::shared_ptr<gx::Node>& node);
    virtual void nailedToGround();
    virtual void removeChallengeIndicator();
    virtual void linkedEquipmentWasMadeIneffective(int equipment);
    virtual void liftedToCage();
    virtual void setFacingDirection(bool right);
    // An actor without guns fires nothing; HumanoidWithGuns shows the
    // muzzle's sparks or bubbles and plays the shot.
    virtual void fireWeapon(int kind, gx::Vec2 point, float angle);
    // The letters of a catch shown above the actor until they have played
    // (a zombie keeps them above itself; other actors do not).
    virtual void attachSign(const std::shared_ptr<CatchIndicator>& sign);
    virtual void meleeHitReceived(bool pushRight, int strength);
    virtual void runWithVelocity(float velocityX);
    // The run cycle winds down to the standing (idle) pose.
    void stopRunning() { runWithVelocity(0); }
    virtual void setSpeedFactor(float factor);
    virtual void becomeRagdoll();
    virtual void updateLegIK();
    virtual void lowerArms();
    virtual void electrocutionEnded();
    virtual bool isOverGap();
    virtual bool isObstacleAhead();
    virtual bool isTouchingGround();
    virtual void hitArmour(const std::shared_ptr<Bullet>& bullet);
    virtual void armourPointsChanged(int amount);
    virtual void damageDone(int amount);
    virtual void destroyBodyPartBodies();
    virtual void rotateTowardTarget();
    virtual void resetUpperBodyOffsets();
    virtual void updateRising(float speed);
    virtual void updateSinking(float speed);
    virtual void electrocuted();
    virtual void knockOut(int cause = 0);
    virtual void startSlowdown(float frames);
    virtual void touchedGround();
    // The main body fell asleep: the actor stands, as on a fresh ground
    // contact (without the landing of one).
    virtual void bodySettled();
    // In the air for longer than `after` seconds: the actor falls.
    virtual void startFalling(float airTime, float after);
    virtual void switchContainer();
    virtual void landed(float impact);
    virtual bool countsAsBodyNode(gx::Node* node);
    virtual void harpoonHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet, int mode);
    virtual void trapPickedUp(int kind);
    virtual void pauseAll();
    virtual void resumeAll();
    virtual void haltAll();
    // Breaking out: the actor's actions and timers stop, every hold (trap,
    // harpoon, carrier) lets go, its caught state is reset and it asks for
    // its removal. Changes no body: safe inside a world step.
    virtual void releaseFromHolds();
    // not called in play: an empty hook no character fills
    virtual void restoreAttachedSprites();
    virtual std::vector<gx::Vec2> probePoints();
    virtual void riseFromSpawnPoint(const std::shared_ptr<SpawnPoint>& point);
    // not called in play: see Zombie::senseTarget
    virtual void senseTarget();
    virtual void performMeleeAttack(int strength);
    virtual void meleeAttackInterrupted();
    // not called in play: an empty hook no character fills
    virtual void dropAttachments();
    virtual void setTargetBait(const std::shared_ptr<Bait>& bait);
    virtual void clearTargetBait();
    virtual void harpooned();
    virtual void showHeadForFace(FaceTypes face);
    virtual void makeFace(FaceTypes face);
    // not called in play: an empty hook no character fills
    virtual void resetHead();
    virtual void harpoonHitReaction(int side, bool fromRight, float strength);
    virtual void removeFromLevel();
    virtual void collapse();
    virtual void stunEnded();
    virtual void dizzyEnded();
    virtual void updateSinkingPose(float progress, float full);
    virtual void placeInSpawnHole(bool immediately, float progress);
    virtual float riseProgressForDepth(float depth);
    virtual void enteredEscapePlace(const std::shared_ptr<SpawnPoint>& place);
    // not called in play: an empty hook; the gun holder forwards nothing through it
    virtual void weaponHook();
    virtual void jetpackPickedUp();
    virtual void aimAssistPickedUp();
    virtual void armourDestroyed();
    virtual void netAmmoPickedUp();
    virtual void tranquilizerAmmoPickedUp();
    virtual void freezerAmmoPickedUp();
    virtual void teslaAmmoPickedUp();
    virtual void baitPickedUp(int kind);
    virtual void resetFeetPosition();
    virtual void projectileHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet);
    virtual void jump();
    void updateTweenAction(float value, const std::string& key) override;
    virtual void headshotReceived();
    virtual std::shared_ptr<gx::Node> takeChallengeIndicator();
    // The headshot hook the front effects layer calls with a headshot's
    // flash: the actor's own headshot handling (a zombie counts it for its
    // challenges; other actors do nothing).
    void onHeadshot() { headshotReceived(); }

    // ---- plain operations ----
    void setHitPoints(int points);
    void setPositionWithBodies(gx::Vec2 position);
    void moveBodiesToPosition(gx::Vec2 position);
    void setVelocity(float vx, float vy);
    void addVelocity(float dx, float dy);
    void applyForce(float fx, float fy);
    float limitSpeed();
    void stopHorizontalMotion();
    void setPartsGravityScale(float scale);
    void setPartsLinearDamping(float damping);
    // not called in play: a developer path for placing a figure (tests); play turns through setFacingDirection
    void setFacingImmediately(bool right);
    float getFacingOffsetX() const;
    float getBodySpriteOffsetY() const;
    // not called in play: a geometry helper kept for developers; the game converts with the node's own space
    gx::Vec2 toLocalPoint(gx::Vec2 p) const;
    // not called in play: the companion of toLocalPoint, kept for developers
    gx::Vec2 toLevelPoint(gx::Vec2 p) const;
    // It goes through world (screen) space, which rounds differently wherever
    // the view stands; play converts node to node (QMUtils::convertBetween) so
    // a hunt plays out the same under any view. Not called in play: kept for developers.
    gx::Vec2 convertToLevelSpace(gx::Vec2 p) const;
    bool isEnemyOf(const std::shared_ptr<Actor>& other) const;
    int targetKindForFixture(b2Fixture* fixture);
    std::shared_ptr<Actor> getTargetActor() const { return _target.lock(); }
    void makeNoise(float strength);
    void spawnFromBackground();
    void clearReferences();
    void freezeHit();
    void jumpImpulse(bool force);
    void restoreOpacity();
    void stopDescendantActions();
    void applyFreezeTint();
    void setFigureColor(const gx::Color3B& colour);
    // Releases the held escape place, clearing its occupied flag first.
    void releaseEscapePlace();
    void setEscapePlace(const std::shared_ptr<SpawnPoint>& place);
    // Adds a rope joint to the actor's list and makes it the active rope.
    void addRope(const std::shared_ptr<HarpoonRopeJointData>& rope);

    // The actor-side half of a destroyed joint or body: stored pointers go.
    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;

    // Event names of this actor.
    std::string noiseEventName() const;
    std::string switchContainerEventName() const;

    // ---- the gameplay scene's calls (ActorLevelExit.cpp) ----
    // The scene is left: delayed callbacks stop and the actor's own event
    // listeners go.
    virtual void cleanUpBeforeExit();
    // A noise made at the position reached the actor: nothing for actors in
    // general (zombies react in their own version).
    virtual void hearNoise(const gx::Vec2& position);
    // The developer's settings changed: the actor re-applies what concerns
    // its graphics (nothing in general).
    virtual void applyDebugSettings();
    // Listeners the scene registered for this actor's events; they go with
    // the actor (each unregisters when released).
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _eventListeners;

    // ---- state (the gameplay scene, the rules and the subclasses use it) ----
    int _actorId = 0;
    float _flipProgress = 1.0f;
    bool _flipping = false;
    std::shared_ptr<gx::Sprite> _stunStar1, _stunStar2, _stunStar3;
    // Retained: the program-state cache drops the states only it holds.
    gx::GLProgramState* _freezeTintState = nullptr;
    gx::Vec4 _freezeTintColor{0.1f, 0.1f, 0.7f, 0.0f};
    const char* _freezeTintShader = nullptr;
    std::vector<std::shared_ptr<gx::Node>> _sceneList;
    std::shared_ptr<gx::Node> _sceneLink;
    std::weak_ptr<Actor> _target;
    std::vector<std::shared_ptr<ActorBodyPart>> _bodyParts;
    float _wantedVelocityX = 0;
    float _lastVelocityInput = 0;
    float _sameDirectionTime = 0;
    b2World* _world = nullptr;
    int _groundMaterial = 0;
    bool _removedByFreezer = false;
    bool _freezerRemoved = false;
    bool _fullSpeedInWater = false;
    bool _inWater = false;
    bool _waterSurfaceCrossed = false;
    gx::Vec2 _velocityAtWaterCrossing;
    bool _firstUpdateDone = false;
    int _creationIndex = 0;
    bool _liftedToCage = false;
    std::vector<std::weak_ptr<Actor>> _weakList;
    std::shared_ptr<gx::Sprite> _attachedNode;
    std::shared_ptr<gx::Sprite> _stunHolder;
    b2DistanceJoint* _sceneRopeJoint = nullptr;
    b2Body* _carrierBody = nullptr;
    std::shared_ptr<gx::Node> _carrier;
    // The first actor a net holds: the scene registers the net's catch through it.
    bool isCatchLeader = false;
    bool _inMaskedContainer = false;
    bool _levelHasWater = false;
    float _waterSurfaceY = 0;
    bool _alwaysHooked = false;
    bool _altGait = false;
    float _baseScale = 1.0f;
    std::shared_ptr<Bait> _targetBait;
    float _speedFactorA = 1.0f;
    float _swimSkill = 0;
    float _speedFactorB = 1.0f;
    int _dartCount = 0;
    float _sceneValue = 0;
    float _bodyMass = 0;
    float _speedFactorC = 1.0f;
    float _facingOffsetX = 0;
    float _rotationAngle = 0;
    float _rotateToTarget = 0;
    gx::Vec2 _rotationTargetPoint;
    int _sceneState = 0;
    float _speedFactor = 0;
    int _actorKind = 0;
    int _bodyType = 0;
    int _bodyVariant = 0;
    bool _hasJetpack = false;
    bool _aimAssistOn = false;
    float _lowerBodyOffsetY = 0;
    float _feetY = 0;
    float _headshotLineY = 0;
    float _groundGraceFrames = 6.0f;
    float _groundGraceCountdown = 0;
    bool _facingRight = true;
    bool _sceneFlag = false;
    bool _jumping = false;
    bool _moveIntent = false;
    bool _canJump = false;
    bool _spawning = false;
    bool _inSpawnHole = false;
    bool _inJump = false;
    float _jumpTime = 0;
    bool _groundedRecently = false;
    float _airTime = 0;
    bool _emerging = false;
    bool _dead = false;
    bool _readyForRemoval = false;
    bool _finalPositionReached = false;
    bool _meleeInterruptible = true;
    bool _disabled = false;
    bool _collapsed = false;
    bool _sceneFlag2 = false;
    float _bodyBaseY = 0;
    bool _slowed = false;
    float _slowTimer = 0;
    std::shared_ptr<gx::Node> _defaultHead;
    int _faceState1 = -1;
    int _faceState2 = -1;
    float _faceTimer = -1.0f;
    float _stunCooldown = 0;
    float _stunTimer = 0;
    int _dizzyTimer = 0;
    bool _stunned = false;
    bool _dizzy = false;
    float _subclassValue = 0;
    float _gravityScale = 1.0f;
    float _baseJumpSpeed = 12.0f;
    float _jumpSpeed = 12.0f;
    float _deathRemovalDelay = 4.0f;
    float _footFriction = 1.0f;
    bool _hitOnRightSide = false;
    float _hitStrength = 0;
    float _targetHeightRatio = 1.0f;
    float _currentHeightRatio = 1.0f;
    float _holeProgress = 0;
    float _spriteOffsetYFromJumpingAndLanding = 0;
    float _heightOffsetY = 0;
    float _spriteOffsetYFromRunning = 0;
    float _bodyHalfWidth = 0;
    gx::Vec2 _harpoonAttachPoint;
    std::shared_ptr<SpawnPoint> _escapePlace;
    std::vector<std::shared_ptr<SpawnPoint>> _escapePlaces;
    std::vector<std::shared_ptr<BulletHitData>> _listB;
    int _maxHitPoints = 20;
    int _hitPoints = 20;
    int _jumpState = 0;
    bool _immobilized = false;
    bool _electrocuted = false;
    bool _electrocutedAfter = false;
    bool _frozen = false;
    int _disablingEquipment = -1;
    int _harpoonSide = 0;
    bool _harpooned = false;
    bool _harpoonHeld = false;
    bool _harpoonRoped = false;
    bool _harpoonPassed = false;
    bool _harpoonPinned = false;
    bool _fastReel = false;
    std::shared_ptr<Bullet> _harpoon;
    b2DistanceJoint* _activeRope = nullptr;
    std::vector<std::shared_ptr<HarpoonRopeJointData>> _ropes;
    bool _armourLost = false;
    bool _armoured = false;
    bool _headArmoured = false;
    bool _bodyArmoured = false;
    int _armourType = 0;
    int _maxArmour = 0;
    int _armour = 0;
    float _armIKSpeed = 1.0f;
    bool _meleeAttacking = false;
    float _senseValues[2] = {0, 0};
    gx::Vec2 _holePosition;
    gx::Rect _bodyBounds;
    b2Body* _mainBody = nullptr;
    bool _handsAnimated = false;
    std::vector<std::shared_ptr<gx::Node>> _listC, _listD, _listE;

    // Kept by the gameplay scene's ground bookkeeping (falling) and by the
    // steering of the character (moving).
    bool isFalling = false;
    bool isMoving = false;
    // A run the character keeps up whatever else it does, jumps and falls
    // included (`_forcedRun`), and a run at its own speed `_runSpeed` (m/s)
    // the way it faces (`_fixedRun`; a zombie runs so on the ground without
    // the forced run too). The frame's movement pass reads them; no
    // character of the game sets them yet, so in play both stay clear.
    bool _forcedRun = false;
    bool _fixedRun = false;
    float _runSpeed = 0;
    // The main body's vertical speed before the frame's world step (m/s),
    // stored by the frame loop for the landing rules.
    float _previousVerticalVelocity = 0;
    // Taken out of play with its immortal points at 0.
    bool isDefeated = false;
    // Degrees toward the aim target while the level's aim assistant aims,
    // else -1.
    float assistedAimAngle = -1;
    // Added by attackers to the height they aim at.
    float targetHeightOffset = 0;
    // In cover: the zombies see the character only close by or while it
    // moves fast.
    bool isHidden = false;
    // The iron drug keeps the character on its feet through a knock-out.
    bool hasIronDrug = false;
    // The points a hit lowers (an immortal character's own count; at 0 it
    // calls immortalActorHitpointsHitZero).
    int immortalHitPoints = 0, maxImmortalHitPoints = 0;
    void setImmortalActorHitpoints(int points) { maxImmortalHitPoints = immortalHitPoints = points; }

    // The cage ship's hook: a caught actor ready for the hook (its toughness
    // spent) gets the hook's rope when the hook comes near, hangs under it
    // and is lifted once (with its group) after 8 frames there.
    bool _readyForHook = false;
    bool _approachingHook = false;
    bool _liftStarted = false;
    int _toughness = 0;
    float _underHookTime = 0;
    b2Joint* _hookJoint = nullptr;
    std::vector<std::weak_ptr<Actor>> _group;
    // Hooked by a harpoon in this frame's step: the frame loop handles it
    // once.
    bool _newlyHooked = false;
    // The catch of the actor's group (or net) was reported.
    bool _groupCaught = false;
    // Set off at the end of a tesla chain: it leaves play with a blast.
    bool _detonated = false;

    // The level's action areas (bushes, cliff edges, roof jumps and landings,
    // escape areas) write this state; the movement logic reads it. The
    // areas the actor overlaps this frame and those of the previous frame.
    std::vector<std::shared_ptr<LevelActionArea>> _currentActionAreas;
    std::vector<std::shared_ptr<LevelActionArea>> _previousActionAreas;
    // In a bush: slowed by the bush factor (one of the walking speed's
    // factors) and harder to see.
    bool _inBush = false;
    float _bushSpeedFactor = 1.0f;
    // At a cliff edge; the side is set when the edge faces right. A zombie
    // reads it as a gap ahead on that side.
    bool _atCliff = false;
    bool _cliffSide = false;
    bool _inLandingArea = false;
    // In a roof jump area: the side (set: rightwards) and the point to jump
    // to. A zombie reads it as an obstacle ahead on that side whose edge is
    // the point's x: it jumps there, or flies over to a landing area.
    bool _inJumpArea = false;
    bool _jumpSide = false;
    gx::Vec2 _jumpTarget;
    // A zombie that entered a zombie escape area (type 11) has been told so.
    virtual void enteredEscapeArea() { _inEscapeArea = true; }
    bool _inEscapeArea = false;
    // Set together after a blast or a hazard hit: a jump is pending, none has
    // started, and the reaction lasts this many frames.
    bool _jumpPending = false;
    bool _jumpStarted = false;
    int _postHitFrames = 0;

protected:
    Actor();

    // Calls `apply` on the bodies of the body parts (skipping cleared ones).
    template <class F>
    void forEachPartBody(const F& apply) const;
    float frameFactor() const;
    void shortenRopes();
    void destroyRope(b2Joint* joint);
    // not called in play: a developer query; the reel reads its joints itself
    float ropeMaxLength(b2Joint* joint) const;
    void setRopeMaxLength(b2Joint* joint, float length);
    float ropeAnchorDistance(b2Joint* joint) const;
    void placePartBodies(const gx::Vec2& position, bool byVelocity);

private:
    static int s_nextActorId;
    static int s_nextCreationIndex;
};
