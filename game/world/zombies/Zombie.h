#pragma once

// The one class behind every character the player hunts: the ordinary
// zombies, the plutonium and super zombies, the bosses and the pieces two of
// the bosses split into. What it is comes from its gameplay record; `update`
// runs the humanoid update, then the ordinary tick or the boss tick.
//
// Mapping onto the actor's own state (Actor.h / Humanoid.h): knocked out is
// `_stunned`, helpless `_immobilized` with its reason `_disablingEquipment`,
// tranquilizer doses `_dartCount`, the pit progress `_holeProgress`, in a
// spawn pit `_inSpawnHole`, rising `_spawning`, jumping `_jumping`, jump
// allowed `_canJump`, jump strength `_jumpSpeed`, the speed cap `_speedFactor`,
// the moving flag `_moveIntent`, attacking `_meleeAttacking`, the arm
// smoothing `_armIKSpeed`, under water `_inWater`, the water line
// `_waterSurfaceY`, the target bait `_targetBait`, the escape hole
// `_escapePlace`.

#include "engine/math/Vec2.h"
#include "game/world/actors/Humanoid.h"
#include "game/world/zombies/ZombieFigure.h"

#include <memory>
#include <string>
#include <vector>

class Bait;
class CatchIndicator;
class ChallengeIndicator;
class DataNode;
class HealthBar;
class LevelActionArea;
class LevelHazard;
class LevelInfo;
class Surfboard;
class ZombieBalloon;
class ZombieEscapePlaceInfo;
class ZombieHead;
struct GameDataForMiscData;
struct ZombieInfoForGameplay;
namespace qm {
class SoundSource;
}

// What "THROW_WEAPON" + id carries: the picture to throw (none for the
// bosses' own projectiles and the air bubble), the start point (level
// layer) and weapon kind, and the thrower.
struct ZombieThrowRecord {
    std::shared_ptr<gx::Sprite> image;
    std::shared_ptr<DataNode> data;
    std::shared_ptr<class Zombie> thrower;
};

// A landing area as a flight or a swim route sees it: its origin (points),
// width, and whether it refills (a flight never ends there).
struct ZombieLandingSpan {
    gx::Vec2 origin;
    float width = 0;
    bool refill = false;
};

class Zombie : public Humanoid {
public:
    // A zombie of the record's gameplay kind at the position (points). An
    // empty pointer, with one log line, when there is no world or record,
    // when the kind is outside 0..72 or when the body cannot be built: a
    // half-built zombie never reaches the level.
    static std::shared_ptr<Zombie> create(b2World* world, const gx::Vec2& position,
                                          const std::shared_ptr<ZombieInfoForGameplay>& record);
    ~Zombie() override;

    // The creation steps after allocation; false when the body failed.
    bool initWithWorld(b2World* world, const gx::Vec2& position, const std::shared_ptr<ZombieInfoForGameplay>& info);
    // Sets the zombie's defaults and builds its body (called by the
    // humanoid's initialisation).
    bool init() override;
    void update(float dt) override;

    const std::shared_ptr<ZombieInfoForGameplay>& getGameplayInfo() const { return _info; }
    // The ZombieIds value of the record (0 without one).
    int zombieId() const;
    bool isBoss() const;
    // A boss is not caught while it has hit points left: knocked down, it is
    // only stunned. Its toughness (the hits it still takes before a catch)
    // follows its hit points.
    void keepToughness();
    // Frames since creation.
    int ticks() const { return _ticks; }

    // ---- life cycle ----
    void actorDied() override;
    void updateTweenAction(float value, const std::string& key) override;
    // Moves the two debug parts to the debug positions (debug settings).
    // not called in play: a developer path of the debug screen's part positions
    void applyDebugPartPositions();
    // Four passes; in each every index swaps with a random one (the game's
    // one generator).
    template <class T>
    static void shuffleList(std::vector<T>& list);

    // ---- awareness, senses and voices ----
    void becomeScared();
    void becomeWarLike();
    void becomeNormal();
    // not called in play: the sight test that latches `_seesTarget`; no scene
    // runs it each frame (that made every zombie notice at once at any range),
    // so the awareness tick's graded rise by distance decides instead
    void senseTarget() override;
    bool canSeeTarget();
    bool isInLineOfSight(const gx::Vec2& point);
    void updateVoice();
    void playScaredVoice();
    // Taken by a harpoon: a scared face and a yelp, unless it sleeps through
    // it (a tranquilized zombie keeps its sleeping face and stays quiet).
    virtual void playHookedReaction();
    void playAgitatedVoice();
    void playIdleVoice();
    void playLaugh();
    void removeMarks();
    void electrocuted() override;
    void electrocutionEnded() override;
    void setTargetBait(const std::shared_ptr<Bait>& bait) override;
    void clearTargetBait() override;

    // ---- ordinary tick ----
    void zombieTick(float dt);
    void bossTick(float dt);

    // ---- boss tick and skills ----
    // A boss whose record lets it fight back: it chases instead of fleeing
    // and uses its skill.
    bool isSkillCapable() const;
    // Starts the boss's skill unless one runs.
    void useBossSkill();
    // The target stands within a swing in front (a boss's reach grows with
    // its size).
    bool targetInMeleeReach() const;
    // Chase the player: move mode 6 toward the target.
    void chaseTarget();
    // Wakes a stunned or sleeping boss: war-like, free, dynamic.
    void wakeUpBoss();
    // Boss 4 asks the level for a bait when it has none and takes it.
    void fetchBaitForBoss();
    // The skill's life cycle as the boss tick runs it: the recharge of every
    // frame; the end of a skill (its pause and end event); a run-out skill
    // reaction (end, or rest until a new reaction); the skill while fleeing
    // scared; the skill while riding a hazard.
    void rechargeBossSkill();
    void endBossSkill();
    void skillReactionRanOut();
    void skillWhileFleeing();
    void hazardSkill();
    void laughAtTarget(float volume);
    void linkHazard(const std::shared_ptr<LevelHazard>& hazard);
    void updateLinkedHazard();
    void linkedHazardReleased(const std::shared_ptr<LevelHazard>& hazard);
    void hidePartsInHazard();
    void showPartsAfterHazard();
    void setFacingDirection(bool right) override;
    // Asks the scene to move the zombie out of its masked container (the
    // base's request), then `containerChanged`.
    void switchContainer() override;
    // After the scene moved the zombie between the level and a masked
    // container: the standing collision filters and a new idle choice. The
    // scene calls this one, not `switchContainer`, whose request would move
    // a zombie that just went into its container straight out again.
    void containerChanged();
    void riseFromSpawnPoint(const std::shared_ptr<SpawnPoint>& pit) override;
    // The level scoops the zombie into a container: it hops to the point.
    void jumpIntoContainer(const gx::Vec2& point, const std::shared_ptr<gx::Node>& container);
    // Sinking into an escape place runs at 0.9 of the rate, rising out of a
    // pit at 1.2.
    void updateSinking(float rate) override;
    void updateRising(float rate) override;
    // Hiding in a spawn hole: the hole takes the zombie's record and wakes.
    void enteredEscapePlace(const std::shared_ptr<SpawnPoint>& hole) override;
    // The zombie got away: it drops bait, board and balloon and leaves.
    void escapeFromLevel();
    // A zombie that walks into an escape area gets away through it.
    void enteredEscapeArea() override {
        Humanoid::enteredEscapeArea();
        escapeFromLevel();
    }
    // Fell out of a bottomless level: it leaves the way an escaping zombie
    // does.
    void fallOutOfLevel();
    // Thrown back up from below a bottomless level: its behaviour brings it
    // back into play.
    void markFallRecovery() { _fallRecovery = true; }
    bool _fallRecovery = false;
    // A boss's companions (the actors linked to it) drop to 0 hit points
    // with the harpoon-hit reaction.
    void defeatCompanions();
    // Leaves the level for any reason, releasing its links, bar, marks and
    // sounds.
    void removeFromLevel() override;
    // The scene ends: the level lists, callbacks, marks and sounds go.
    void cleanUp();
    // Stops and forgets the flight gear's engine and propeller loops.
    void stopFlightLoops();
    void cleanUpBeforeExit() override { cleanUp(); }
    bool isAsleep() const { return _isAsleep; }

    // ---- melee and throws ----
    // A swing in front of the zombie that hits 0.25 s in for the damage.
    void performMeleeAttack(int damage) override;
    void meleeAttackInterrupted() override;
    // A throw pose whose release comes 0.25 s in; a second request before
    // the release is dropped.
    void throwWeaponToPlayer();
    // The projectile, the boss's own effect, or nothing without a weapon.
    void releaseThrow();

    // ---- idle and escape choices ----
    void chooseIdleAction();
    bool chooseEscapeTarget(bool force);
    void chooseSleepDuration();
    void drawJumpTriggerDistance();
    void markMustRunAway();

    // ---- hits, damage and capture ----
    void armourPointsChanged(int removed) override;
    void damageDone(int damage) override;
    // The scene's hook step gives a harpooned zombie its scared face and its lift, and a hit that
    // leaves it standing gets the harpoon's own hit reaction; this kick and hurt face would overwrite
    // the one and throw the limp body off the other's rope.
    // not called in play: the harpoon's own reactions stand in for it
    void knockedBackByHit();
    void becomeRagdoll() override;
    void harpoonHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet, int mode) override;
    void captured();
    void dropGearWhenDown();
    void foldWings();
    void unlinkHazard();
    void reportCatchToChallenges();
    void showHeadForFace(FaceTypes face) override;
    void makeFace(FaceTypes face) override;
    void wasCaught();
    void nailedToGround() override;
    void headshotReceived() override;
    std::shared_ptr<gx::Node> takeChallengeIndicator() override;
    void linkedEquipmentWasMadeIneffective(int equipment) override;
    void removeChallengeIndicator() override;
    void activateChallengeIndicator(bool instant);
    void deactivateChallengeIndicator(bool instant);
    void refreshChallengeIndicator();
    void handChallengeIndicatorToFront();
    void armorKnockedOff();
    void hitAboveHelmet();
    void bodyHitCounted();
    // The harpoon rule's hooks: a shot a shield turned counts as a body hit,
    // a hit above the helmet line of a bare head as that hit.
    void headBlockCounted() override { bodyHitCounted(); }
    void harpoonBlockedByHead() override { hitAboveHelmet(); }
    void addSplitPiece(const std::shared_ptr<Zombie>& piece);
    void removeSplitPiece(const Zombie* piece);
    void knockOutSplitPieces();
    void requestPoisonThrow();
    // Takes the bait to carry it away; uses up and drops the carried bait.
    void takeBait(const std::shared_ptr<Bait>& bait);
    void finishEatenBait();

    // ---- companions, health bar and overlays ----
    // Each makes its companion once, as soon as the zombie has a parent.
    void ensureBoard();
    void ensureBalloon();
    // After the level moved the zombie to another parent node: the board,
    // balloon and linked hazard follow it there.
    void reattachCompanions();
    // The bar shows the armour points of the record's armour type (hidden
    // without armour).
    void setHealthBar(const std::shared_ptr<HealthBar>& bar);
    void attachSign(const std::shared_ptr<CatchIndicator>& sign) override;
    // One of the four silver item pictures of the kind, drawn evenly.
    std::string silverFrameName() const;
    // Zombie 25 steps out of its diving suit; every zombie's head pops in.
    void armourDestroyed() override;

    // ---- arm poses (eating bites, raised arms) ----
    void setArmPose(int pose);

    // ---- flight and carried gear ----
    // Starts the kind's gear once (a swimmer gets its swimming pose and the
    // suit's torpedo sound instead).
    void startFlightGear();
    // Stops the gear once; `quiet` skips the umbrella's and wings' closing,
    // `rebuildPaths` first gives the feet their walking paths back.
    void stopFlightGear(bool quiet, bool rebuildPaths);
    void foldFlightGear();
    void updateUmbrella();
    // not called in play: the wing animation plays its flap through playWingFlapSound
    void playWingFlap();
    // A jump at an obstacle becomes a flight to a landing area beyond it or
    // away to a fly-away place, when the zombie can fly.
    void tryFlyOverObstacle();
    void followFlightPath(float dt);
    void glide();
    void startJetpackBoost();
    void updateJetpack();
    void updateBalloon();
    void landed(float impact) override;
    // An explosion reached the zombie: a flight ends.
    // not called in play: the level's blasts reach only the player
    virtual void hitByBlast(float strength);
    // A balloon kind that lost its balloon stays on the ground.
    bool canFly() const;

    // ---- board or skis ----
    // The next board state (carried 1, raised 2, lowered 3) and its frames.
    void advanceBoardState();
    // Places the board and the hands that hold it.
    void updateBoard();

    // ---- swimming away ----
    // Plans a route (at most 32 segments) when the zombie is deep enough and
    // starts its first segment.
    void startSwimAway();
    // The follower reached a segment's end: the next one, or the swim ends.
    void advanceSwimRoute();
    // One planning step from `from`: the next route point and whether the
    // route goes on after it.
    std::shared_ptr<DataNode> planSwimStep(const gx::Vec2& from, bool towardRight, float length);
    const ZombieLandingSpan* findLandingAreaAhead(bool towardRight) const;
    // The point 10 short of where a ray from `from` to `to` ends: at the hit
    // (`blocked`, not reached) or at `to` with its height capped below the
    // water line (or just above it when `maySurface`); reached when not
    // capped.
    std::shared_ptr<DataNode> routePointBeforeHit(const gx::Vec2& from, const gx::Vec2& to, bool blocked,
                                                  const gx::Vec2& hitPoint, bool maySurface) const;
    void buildSwimmingFootPaths(bool force);

    // ---- event names ----
    std::string eventName(const char* word) const { return word + std::to_string(_actorId); }

    // ---- figure: body assembly, kinds' bodies, armour, markers, jetpack ----
    // Builds the kind's body and gear, stacks every sprite in its drawing
    // order, lays the walk paths and rigs the four limbs. Runs once, while the
    // zombie is initialised (after its defaults and head, before its hit
    // points are given).
    void buildFigure();
    // Gives both foot paths the walking keys (scaled by _scaleX, _scaleY)
    // when they are marked dirty or `force` is set.
    void rebuildFootPaths(bool force);
    // The wing-flap sound: while the right wing shows, the two flap sounds in
    // turn at the zombie.
    void playWingFlapSound();
    // The endless flaps of the open wings (hidden until the flight opens them).
    void startWingFlaps();
    // Steps of the figure (ZombieBody.cpp, ZombieArmour.cpp, ZombieMarkers.cpp).
    void buildOrdinaryBody(int kind);
    void buildBossBody(int kind);
    void buildPlutoniumBody(int kind);
    void buildSplitPieceBody(int kind);
    void buildPlutoniumShine();
    // The nine parts from "<stem>_torso.png" and the other part names.
    void createSkeletonSprites(const std::string& stem);
    // The head at its neck position times the recipe's factor.
    void placeHead();
    void placeLimbs(const ZombieLimbLayout& layout);
    void buildArmour();
    void buildMarkers();
    void buildJetpack();
    void addJetpackFront();
    void assembleFigure();
    void rigFigure();

    ZombieBodyRecipe _bodyRecipe;
    std::shared_ptr<ZombieHead> _head;
    std::shared_ptr<gx::Sprite> _weapon;
    // The near forearm's open-hand frame, for giving back the hand after a
    // throw (empty when the forearm is never swapped).
    std::string _normalArmFrameName;
    std::shared_ptr<gx::Sprite> _tailParts[3];
    std::shared_ptr<gx::Sprite> _airBubble;
    std::shared_ptr<gx::Sprite> _umbrella;
    std::shared_ptr<gx::Sprite> _wingLeft;
    std::shared_ptr<gx::Sprite> _wingRight;
    std::shared_ptr<gx::Sprite> _wingsClosed;
    std::shared_ptr<gx::Sprite> _plutoniumProp;
    std::shared_ptr<gx::Sprite> _tentacles[8];
    std::shared_ptr<gx::Node> _plutoniumShineHolder;
    std::shared_ptr<gx::Node> _jetpackFlame;
    std::shared_ptr<gx::Sprite> _vehicleMotors[2];
    std::shared_ptr<gx::Sprite> _vehicleFlames[2];
    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    std::shared_ptr<gx::Sprite> _noticeMark;
    std::shared_ptr<gx::Node> _awarenessMeterHolder;
    std::shared_ptr<gx::Sprite> _awarenessMeter;
    std::shared_ptr<gx::Sprite> _hintCrosshair;
    std::shared_ptr<gx::Sprite> _bossHintCrosshair;
    std::shared_ptr<qm::SoundSource> _loopSound;
    std::shared_ptr<GameDataForMiscData> _miscData;
    float _jetpackFlameMaxScale = 0;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _tranquilizerFactor = 0;
    int _hitPointsAtStart = 0;
    int _throwWeaponKind = 0;
    int _strongThrow = 0;
    int _flightsLeft = 0;
    int _challengeEquipment = -3;
    bool _hasChallengeIndicator = false;
    bool _holdsFire = false;
    bool _throwsAfterRetreat = false;
    bool _hasThrowable = false;
    bool _isFlyer = false;
    bool _stealsBait = false;
    bool _ridesBoard = false;
    bool _wingsOpen = false;
    bool _wingFlapAlternate = false;
    bool _hasBalloon = false;
    bool _jetpackFlying = false;
    bool _hintCrosshairEnabled = false;
    bool _isDummy = false;
    bool _isPlutonium = false;
    bool _footPathsDirty = false;
    // The lifted pose holds the arms 50 points up instead of 10.
    bool _liftedArmsHigh = false;
    // Action areas the level marks as restricted act on the zombie.
    bool _usesRestrictedActionAreas = false;
    // The zombie keeps to its way while set: set at creation for the catch
    // level's standing zombies (kind 11) and for a quarter of the ordinary
    // kinds; cleared once the zombie is 350 points or more from its target
    // point, or when it enters a level's action area 7666 (beach, snow, city
    // and lagoon levels).
    bool _area7666Flag = false;
    static constexpr int kStandingZombieKind = 11;
    // The ordinary zombies' gameplay kinds (12, 15, 18, 20, 21, 22 to 41).
    static bool isOrdinaryKind(int kind) {
        return kind == 12 || kind == 15 || kind == 18 || (kind >= 20 && kind <= 41);
    }
    // Off: the stop routine uses the alternative pose values.
    bool _usesStandardPose = true;

    // ---- the zombie's own members ----
    std::shared_ptr<qm::SoundSource> _propellerSound;
    gx::Vec2 _tentacleOffset;
    gx::Vec2 _tentacleVelocity;
    int _glowCountdown = 0;
    std::vector<std::shared_ptr<DataNode>> _swimRoute;
    gx::Vec2 _swimStallPosition;
    float _swimStallTime = 0;
    bool _partsHidden = false;
    bool _isHopping = false;
    float _hopProgress = 0;
    gx::Vec2 _hopStart;
    gx::Vec2 _hopTarget;
    float _holdFactor = 0;
    float _airBubbleTimer = 0;
    float _arm1AttackTargetX = 0;
    float _arm1AttackTargetY = 0;
    float _arm2AttackTargetX = 0;
    float _arm2AttackTargetY = 0;
    float _sleepClock = 0;
    float _snoresPlayed = 0;
    float _lifeTime = 0;
    float _noticeMarkOffset = 0;
    float _walkSpeed = 0;
    bool _seesTarget = false;
    bool _awarenessMeterShown = false;
    bool _sightResult = false;
    int _lastSightFrame = 0;
    float _flightSpeedBoost = 0;
    bool _heldItemGrown = false;
    float _airborneFrames = 0;
    float _boardStateTimer = 0;
    bool _skillReady = false;
    bool _skillActive = false;
    float _skillRecharge = 0;
    float _skillPause = 0;
    int _boardState = 1;
    gx::Vec2 _boardGripFar;
    gx::Vec2 _boardGripNear;
    float _glideFrames = 0;
    float _jetpackThrust = 0;
    bool _umbrellaLost = false;
    std::shared_ptr<gx::Node> _debugPart1;
    std::shared_ptr<gx::Node> _debugPart2;
    int _debugKind = 0;
    bool _waitEnded = false;
    bool _skipNextEatVoice = false;
    bool _mayJumpFirst = false;
    bool _isEatingBait = false;
    std::shared_ptr<Bait> _eatenBait;
    float _jetpackThrustFrames = 0;
    bool _flightGearFolded = false;
    bool _isFlying = false;
    bool _isGliding = false;
    gx::Vec2 _flightTarget;
    gx::Vec2 _pathStart;
    gx::Vec2 _pathEnd;
    gx::Vec2 _pathControl1;
    gx::Vec2 _pathControl2;
    float _jumpTriggerDistance = 0;
    bool _jetpackBoosting = false;
    float _jetpackBoostTargetY = 0;
    float _jetpackBoostFrames = 0;
    int _jetpackBoostDuration = 0;
    float _reactionTimer = 0;
    int _stunFrames = 0;
    // The scene has run `captured` for the hold the zombie is in; a boss
    // that wakes may be caught again.
    bool _captureHandled = false;
    float _flightLimit = 0;
    float _randomPhase = 0;
    float _calmPeriodAfterRising = 0;
    float _calmPeriod = 0;
    bool _flightGearActive = false;
    float _walkRamp = 0;
    float _randomPhase2 = 0;
    float _awarenessLevel = 0;
    int _risesFast = 0;
    int _frameCounter = 0;
    float _armPoseTimer = 0;
    float _signOffsetY = 0;
    float _healthBarOffsetY = 0;
    bool _halveSleep = false;
    float _voiceTimer = 0;
    float _reactionFrames = 0;
    float _stuckFrames = 0;
    float _facingChangeX = 0;
    int _fleeStuckFrames = 0;
    float _fleeProgressX = 0;
    std::shared_ptr<CatchIndicator> _sign;
    gx::Vec2 _signPosition;
    gx::Vec2 _healthBarPosition;
    std::shared_ptr<Surfboard> _surfboard;
    std::shared_ptr<ZombieBalloon> _balloon;
    gx::Vec2 _spawnPosition;
    bool _evadeToLeft = false;
    std::vector<int> _eatenBaitIds;
    bool _eatAchievementSent = false;
    float _sleepDuration = 0;
    float _eatingVoiceTimer = 0;
    float _boardRaise = 0;
    float _avoidsGaps = 0;
    bool _isThrowing = false;
    bool _fleesPastTarget = false;
    bool _jumpRequested = false;
    bool _boardCreated = false;
    bool _balloonCreated = false;
    std::shared_ptr<LevelHazard> _linkedHazard;
    bool _isSilent = false;
    bool _isOrdinaryZombie = false;
    bool _isBossZombie = false;
    float _umbrellaScale = 0;
    bool _restartWobble = false;
    float _maxClimbSpeed = 0;
    float _swimDepth = 40.0f;
    float _wobbleUpTime = 0, _wobbleDownTime = 0, _wobbleUpHeight = 0, _wobbleDownHeight = 0;
    bool _wobblePhase = false;
    float _wobbleTo = 0, _wobbleOffset = 0, _wobbleDuration = 0, _wobbleTime = 0, _wobbleFrom = 0, _wobbleSpan = 0,
          _climbSpeedLimit = 0;
    float _escapeDelay = 0;
    float _challengeIndicatorOffsetY = 0;
    bool _indicatorRemovalScheduled = false;
    std::vector<std::shared_ptr<Zombie>> _splitPieces;
    std::shared_ptr<LevelInfo> _levelInfo;
    // The boss this piece split from; weak so that a boss that goes first
    // leaves no dangling pointer.
    std::weak_ptr<Zombie> _parentBoss;
    bool _waitsForTarget = false;
    bool _waitsForTargetSpawned = false;
    bool _seesScaredZombie = false;
    bool _hasEscaped = false;
    bool _isSitting = false;
    int _restPose = 0;
    int _awareness = 0;
    int _armorScore = 0;
    std::shared_ptr<ZombieInfoForGameplay> _info;
    std::vector<std::shared_ptr<LevelActionArea>> _actionAreas;
    std::vector<std::shared_ptr<ZombieEscapePlaceInfo>> _hidingSpots;
    std::vector<std::shared_ptr<ZombieEscapePlaceInfo>> _flyAwayPlaces;
    std::vector<std::shared_ptr<LevelActionArea>> _landingAreas;
    // The landing areas the flights and swim routes choose from (the level
    // gives them with its landing areas).
    std::vector<ZombieLandingSpan> _landingSpans;
    bool _mustRunAway = false;
    bool _isFleeing = false;
    bool _hasNoticed = false;
    bool _isLeaving = false;
    bool _reactionPending = false;
    int _reaction = 0;
    bool _isEatingAtBait = false;
    bool _isWaiting = false;
    float _idleTimer = 0;
    gx::Vec2 _moveTarget;
    int _moveMode = 0;
    gx::Vec2 _fleeTarget;
    int _splitCount = 0;
    int _ticks = 0;
    bool _isEatingCarriedBait = false;
    float _healTimer = 0;
    // The upper body's tilt from hits and from eating (tween keys
    // "upperBodyRotationFromHit", "upperBodyRotationFromEating"; they add to
    // the humanoid's upper-body rotation).
    float _upperBodyRotationFromHit = 0;
    float _upperBodyRotationFromEating = 0;

    // State of the zombie's side of the actor that the actor keeps under no
    // name of its own. The target's position is refreshed from the target
    // actor every frame and kept when the target goes.
    gx::Vec2 _targetPosition;
    // The container the level moves the zombie into on the switch event.
    std::shared_ptr<gx::Node> _pendingContainer;
    bool _isAsleep = false;
    float _wakefulness = 1.0f;
    bool _isDown = false;
    float _helplessFrames = 0;
    bool _landed = true;
    bool _isRunning = false;
    bool _plutoniumStunned = false;
    bool _isSwimmingAway = false;
    bool _isFinished = false;
    bool _isInBackContainer = false;
    bool _harpoonCaught = false;
    bool _wingsBroken = false;
    // 0 a harpoon that passed through the body, 1 one that stuck in it,
    // other values any other hit.
    int _lastHitKind = -1;
    float _wetness = 0;
    float _speedBonus = 0;
    std::shared_ptr<HealthBar> _healthBar;
    std::shared_ptr<qm::SoundSource> _engineSound;

    // Tesla bolts do not jump to it.
    bool _shockShielded = false;
    // Traps: a zombie of this kind tears itself out of a ground trap (set
    // when the zombie is made).
    bool _breaksOutOfTraps = false;

protected:
    Zombie() = default;

private:
    void runTick(float dt);
    void openWingsForSkill();
    void foldWingsAfterSkill();
    bool chargesDuringSkill() const;
    bool runBossReaction();
    void bossRunSpeed();
    void startEatingCarriedBait();
    void holdCarriedBaitInHand();
    void stopEatingCarriedBait();
    void eatCarriedBait(float dt);
    void copyArmTargetsToAttackValues();
    gx::Vec2 torsoThrowPoint() const;
    void postThrow(const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& start, int kind);
    void playUmbrellaFrames(bool opening);
    void jetpackExhaust(const gx::Vec2& flamePoint, bool scaleByMultiplier);
    bool castSwimRay(const gx::Vec2& from, gx::Vec2 to, gx::Vec2& hit) const;
    std::shared_ptr<DataNode> castRoute(const gx::Vec2& from, const gx::Vec2& to, bool maySurface) const;
    void takeSwimSegment();
    void changeAwareness(int awareness, const char* event, FaceTypes face);
    void playVoice(const char* const* files, const float* limits, int count);
    void setVoiceTimer();
    bool headIsBusy() const;
    // Bait handling of the tick.
    void dropCarriedBait();
    void carryStolenBait();
    void eatAtBait();
    bool arriveAtBait();
    void flailArms();
    void updateAwarenessMeter();
    bool behaviourDecision(bool& posed);
    bool runReactions();
    void chooseReaction();
    bool startReaction();
    bool endReaction();
    bool moveTowardTarget(bool& posed, float& direction);
    void walk(bool& posed, float& direction);
    void runClock();
    void runSpeed(int level);
    void arrive(float& direction);
    void updateSleep();
    void snore();
    void tickDecorations(float dt);
    void updateOverheadWidgets();
};

// Run-speed parameters of the ordinary tick for a zombie level and ZombieIds
// value.
struct ZombieRunParameters {
    float base = 0.6f;
    float nearDistance = 200;
    float nearBoost = 0.6f;
    // Far slow-down; `strength` 0 means none.
    float farDistance = 0;
    float span = 150;
    float strength = 0;
};
ZombieRunParameters zombieRunParameters(int level, int zombieId, bool underWater, bool armoured);
// The walk-speed factor of a zombie level.
float zombieWalkFactor(int level);

#include "game/core/shell/GameUtils.h"

template <class T>
void Zombie::shuffleList(std::vector<T>& list) {
    for (int pass = 0; pass < 4; ++pass) {
        const size_t n = list.size();
        if (n == 0) return;
        for (size_t j = 0; j < n; ++j) {
            const size_t k = static_cast<size_t>(randomUnit() * float(n)) % n;
            std::swap(list[j], list[k]);
        }
    }
}
