#pragma once

// The cage ship that hangs over every catch level: a kinematic body carrying
// the cage's fixtures, a hull drawn in the level's layer, and a hook on a
// rope. It enters along a curve, flies toward its target at a height that
// clears the terrain, serves the caught groups one after another (flies over
// the first zombie, lowers the hook, reels the load up to the cage, hands it
// over) and then retires into the scenery layer until the next catch.

#include "engine/actions/ActionTween.h"
#include "engine/base/Types.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

class Actor;
class AreaForShipToAvoid;
class CageHook;
class CatchDataNode;
class b2Body;
class b2DistanceJoint;
class b2Fixture;
class b2Joint;
class b2World;

class CageShip : public QMBase<gx::Sprite>,
                 public gx::ActionTweenDelegate,
                 public std::enable_shared_from_this<CageShip>,
                 public ActorPhysics::PhysicsHolder {
public:
    // The hull's z order in the level's middle layer. In the foreground it
    // draws over whoever rides in the cage, as its bars are in front of them:
    // the player brought in at a level's start (z 10 in that layer), zombies
    // lifted in by the hook (11) and the nets round them (12). Behind the
    // level it goes under the actors and the level's front.
    static constexpr int kHullFrontZ = 20;
    static constexpr int kHullBackZ = 5;

    // The ship at `position` (points) with its hull in `layer` at `zOrder`,
    // flying between the two bounds (x and a height each). Null when the
    // ship cannot be made (no world, inside a world step, a place that is not
    // finite).
    static std::shared_ptr<CageShip> create(b2World* world, const gx::Vec2& position,
                                            const std::shared_ptr<gx::Node>& layer, int zOrder,
                                            const gx::Vec2& leftBound, const gx::Vec2& rightBound);
    ~CageShip() override;

    bool init() override;
    bool initWithWorld(b2World* world, const gx::Vec2& position, const std::shared_ptr<gx::Node>& layer, int zOrder,
                       const gx::Vec2& leftBound, const gx::Vec2& rightBound);
    void update(float dt) override;
    void updateTweenAction(float value, const std::string& key) override;

    void createHook();
    // The entry curve from the current position to `target` through
    // `control`.
    void moveTo(const gx::Vec2& target, const gx::Vec2& control);
    void addArea(const std::shared_ptr<AreaForShipToAvoid>& area, bool noStop);
    std::shared_ptr<AreaForShipToAvoid> addProfileSegment(const gx::Vec2& from, const gx::Vec2& to);
    // Joins the theme's profile segments into one line across the level and
    // 200 points beyond each bound.
    void createAreasToAvoid(bool drawAreas);
    std::shared_ptr<AreaForShipToAvoid> findNearestArea(bool toTheRight, float x) const;
    std::shared_ptr<AreaForShipToAvoid> findAreaAt(float x) const;
    // The height the ship at x climbs to over the profile under its
    // look-ahead (the highest segment there and the hover height over it);
    // false where no segment lies under it.
    bool hoverHeightOverProfile(float x, float* height) const;
    // Whether x lies inside none of the spans the ship may not stop over.
    bool mayStopOver(float x) const;
    // The free-flight target, held inside the flight range (150 in from the
    // left bound, 100 from the right, at least 200 high) and out of the
    // no-stop ranges (to the nearer end; a tie to the end).
    void setTarget(const gx::Vec2& point);
    void moveToBackground();
    void moveToForeground();
    void disableCageCollisions();
    void applyForegroundFilters();
    void addChildKeepingWorldPosition(const std::shared_ptr<gx::Node>& node);
    void pauseAll();
    void resumeAll();

    // The catch cycle.
    void addCatch(const std::shared_ptr<CatchDataNode>& catchData);
    bool isIdle() const;
    void lowerHook();
    void reelInHook();
    void startReelingIn();
    // The given zombies reached the cage: their catch leaves the queue. An
    // empty list changes nothing.
    void zombiesLiftedToCageWithArray(const std::vector<std::weak_ptr<Actor>>& zombies);
    bool isNodeInCage(const gx::Node* node) const;
    bool isActorAtCage(const Actor* actor) const;

    // The hook's position relative to the ship (points).
    gx::Vec2 hookOffset() const;
    // The box (points, relative to the ship) round the cage parts that stop
    // bodies now; empty with none.
    gx::Rect solidBounds() const;

    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;

    b2DistanceJoint* _ropeJoint = nullptr;
    float _targetRopeLength = 0;
    std::shared_ptr<gx::Sprite> _ropeSprite;
    std::shared_ptr<gx::Sprite> _winchRopeSprite;
    std::shared_ptr<gx::Sprite> _motorSprite;
    std::shared_ptr<gx::Sprite> _motorFlameSprite;
    std::shared_ptr<gx::Sprite> _ropeMotorSprite;
    std::shared_ptr<gx::Sprite> _ropeMaskSprite;
    std::shared_ptr<gx::Sprite> _doorSprite;
    std::shared_ptr<gx::Sprite> _cageBackSprite;
    std::shared_ptr<gx::Sprite> _driverSprite;
    float _baseY = 0;
    float _reelTimer = 0;
    float _velocityX = 0;
    float _velocityY = 0;
    float _swayPhase = 0;
    gx::Vec2 _lastFixedPosition;
    gx::Vec2 _previousPosition;
    bool _drawAreas = false;
    b2Fixture* _cageLipFixture = nullptr;
    b2Fixture* _cageFloorFixture = nullptr;
    // The first of the chain's seven edges; all of them in the list.
    b2Fixture* _cageChainFixture = nullptr;
    std::vector<b2Fixture*> _cageChainFixtures;
    b2Fixture* _cageLeftFixture = nullptr;
    b2Fixture* _cageRightFixture = nullptr;
    gx::Vec2 _cageOrigin{68, -108};
    bool _firstMoveOut = true;
    gx::Vec2 _baseOffset{85, 235};
    gx::Vec2 _entryTarget;
    gx::Vec2 _entryStart;
    gx::Vec2 _entryControl;
    float _entryProgress = 0;
    float _ropeLength = 0;
    float _positionOffsetYFromDepth = 0;
    float _doorOpenX = 164;
    gx::Vec2 _leftBound;
    gx::Vec2 _rightBound;
    std::shared_ptr<CatchDataNode> _currentCatch;
    std::vector<std::shared_ptr<AreaForShipToAvoid>> _noStopAreas;
    std::vector<std::shared_ptr<AreaForShipToAvoid>> _heightProfile;
    float _stuckTimer = 0;
    float _pullTimer = 0;
    // Frames a load has hung low after the reel ran its time; at
    // `kHeldLoadFrames` it is pulled into the cage.
    float _heldLoadTimer = 0;
    gx::Vec2 _lastHookPosition;
    gx::Vec2 _target;
    float _cageDepth = -170;
    float _minimumHeight = 0;
    float _entryDuration = 5.0f;
    float _entryDelay = 0;
    bool _isEntering = false;
    bool _inForeground = true;
    bool _isUnloading = false;
    bool _hasCatches = false;
    bool _hasLoad = false;
    bool _hookStuck = false;
    bool _pullLoadToCage = false;
    bool _isChangingLayer = false;
    bool _isHookUp = true;
    bool _isReelingIn = false;
    bool _isLoweringHook = false;
    gx::Color3B _backgroundColor{0, 0, 0};
    std::shared_ptr<gx::Sprite> _base;
    std::vector<std::shared_ptr<CatchDataNode>> _pendingCatches;
    std::shared_ptr<gx::Node> _playerNode;
    std::shared_ptr<CageHook> _hook;
    b2Body* _shipBody = nullptr;
    b2World* _world = nullptr;

    // Action tags of the layer changes.
    static constexpr int kLayerChangeTag = 41;
    // Frames a load may hang low once the reel has run its time before the
    // ship pulls it into the cage: as long as a stuck hook waits before it
    // puts its load there.
    static constexpr float kHeldLoadFrames = 180;

private:
    void createCageFixtures();
    void buildHull(const std::shared_ptr<gx::Node>& layer, int zOrder);
    void freeFlight();
    void hookAndLoadSteps(float k);
    void drawRope();
    std::shared_ptr<Actor> firstZombie() const;
};
