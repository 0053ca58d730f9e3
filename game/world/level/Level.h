#pragma once

// The level node: everything of one catch level that is not the scene
// itself. It holds the lists of actors, zombies, traps, baits, hazards,
// bullets, pickable items, spawn points and action areas, the scene's physics
// world (borrowed), the level's bounds, the spawn check and the ambient
// sounds, and runs the level's own per-frame logic (`levelTick`). The catch
// level derives from it and every area theme from the catch level.
//
// A body whose user data is the Level is level ground; each ground fixture
// carries a LevelFixtureData with its material.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/world/actors/HarpoonRopeJointData.h"
#include "game/core/shell/Allocators.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/level/CustomObstacle.h"
#include "game/world/level/LevelFixtureData.h"
#include "game/world/level/LevelGround.h"
#include "game/catalogues/levels/LevelInfo.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Actor;
class b2Fixture;
class LevelItemBush;
class GraphicItem;
class ActionAreaWallBush;
class ActionAreaBush;
class Bait;
class BreakableSpawnObject;
class Bullet;
class CageShip;
class HumanoidWithGuns;
class LevelActionArea;
class LevelHazard;
class MaskedActorContainer;
class MiddleGraphicsHolder;
class PickableItemsInfo;
class Player;
class SoundEmitter;
class SpawnPoint;
class ThrownZombieWeapon;
class Trap;
class Zombie;
class ZombieEscapePlaceInfo;
struct ZombieInfoForGameplay;
class b2Body;
class b2Joint;
class b2World;
struct b2Vec2;
namespace gx {
class ClippingNode;
class Sprite;
class LayerColor;
} // namespace gx

// The payload of "EVENT_ZOMBIE_SPAWNED": where and how a new zombie enters.
// The level keeps one for its own events (`Level::zombieSpawnedInfo`),
// rewritten just before each dispatch; listeners read it during the dispatch.
struct ZombieSpawnedInfo {
    gx::Vec2 position;
    // The hole it climbs out of; its hidden zombie's description is used.
    std::shared_ptr<SpawnPoint> spawnPoint;
    // The description when there is no hole.
    std::shared_ptr<ZombieInfoForGameplay> zombieInfo;
    // 0 or 1 rises out of a hole through its masked container, 3 walks in
    // from the background, -1 none.
    int kind = -1;
    gx::Vec2 initialVelocity;
    int hasInitialVelocity = 0;
};

class Level : public QMBase<gx::Node>, public LevelGround {
public:
    // The event a new zombie is announced with.
    static constexpr const char* kZombieSpawnedEvent = "EVENT_ZOMBIE_SPAWNED";
    static constexpr int kGroundCategory = 0x0200;

    // A level on `world` whose lists are set up but whose per-frame work is
    // not scheduled (`init` not run): ground and lists for the object and
    // character tests, which step their world themselves.
    static std::shared_ptr<Level> create(b2World* world);
    // A level of class T (Level, the catch level or a theme) made the way the
    // scene makes it: allocated, then `initWithWorld`. Empty when that fails.
    template <class T>
    // not called in play: a developer path (tests) that makes a level the way the scene does
    static std::shared_ptr<T> createWithWorld(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
        auto* object = new (std::nothrow) qm_node_allocator<T>();
        if (!object) return nullptr;
        std::shared_ptr<T> level = qm_node_allocator<T>::wrap(object);
        object->retain();
        object->autorelease();
        if (!level->initWithWorld(world, holder)) return nullptr;
        return level;
    }
    ~Level() override;

    // The node's init: the lists emptied, the starting values set, the fauna
    // sound, the spawn check (every 0.3 s) and the per-frame update scheduled.
    bool init() override;
    // Calls `levelTick` through the virtual table.
    void update(float dt) override;

    // ---- the level's hooks; themes and the catch level override them ----
    // Throws a bait, trap or other item from the actor; an angle or power of
    // -1 takes the item's defaults.
    virtual void throwItem(const std::shared_ptr<Actor>& actor, int item, float angle, float power);
    // `init`, then the world and a weak reference to the holder; false when
    // init fails.
    virtual bool initWithWorld(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);
    // A body crossed the water surface (kind 1 a bait, 2 another item, 3 a
    // trap, 4 a harpoon, 5 another projectile) at the position (points) with
    // the velocity (m/s): recorded for the splash.
    virtual void bodyHitWater(int kind, const gx::Vec2& position, const b2Vec2& velocity);
    virtual void addZombieEscapePlace(int kind, const gx::Vec2& position, bool leftSide);
    virtual void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area, const std::shared_ptr<Actor>& actor);
    virtual void customActionAreaLeft(const std::shared_ptr<LevelActionArea>& area,
                                      const std::shared_ptr<Actor>& actor);
    virtual void actionAreaHit(const std::shared_ptr<LevelActionArea>& area, const std::shared_ptr<Actor>& actor);
    virtual void actionAreaLeft(const std::shared_ptr<LevelActionArea>& area, const std::shared_ptr<Actor>& actor);
    virtual std::shared_ptr<LevelHazard> addLevelHazard(const gx::Vec2& position);
    virtual void addLevelObjectsAndShipToLevel();
    virtual void addLevelBoundaries();
    virtual void addInitialZombies();
    virtual void showTaskList();
    virtual void pauseLevel();
    virtual void resumeLevel();
    virtual gx::Vec2 getPlayerStartPosition();
    // The item's default angle and power (-1, -1). An override of either
    // throwItem brings the other in with `using Level::throwItem;`.
    virtual void throwItem(const std::shared_ptr<Actor>& actor, int item);
    virtual void setDebugBackgroundOffset();
    virtual void addActionAreaCliff(const gx::Vec2& position, bool edgeFacesRight);
    virtual void zombiesCaught(const std::vector<std::shared_ptr<Actor>>& zombies, int catchMode, int equipment);
    virtual void autoPlayLevelFinished();
    // Every frame, after the game layer moved: the camera's parallax factor
    // (x 2 (0.5 - layer x / screen width), y the share of the vertical
    // travel) and the game layer's position.
    virtual void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition);
    virtual void actorLeftPlay(const std::shared_ptr<Actor>& actor);
    virtual void levelTick(float dt);
    virtual void keepObject(const std::shared_ptr<gx::Ref>& object);

    // ---- set-up, actors and the camera ----
    // The world, the boundary box (two-sided edges a hundred points beyond
    // the bounds, from -16 m to 64 m high), then `addLevelBoundaries` and
    // `addLevelObjectsAndShipToLevel`.
    void setUpWorld(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);
    // A static box of level ground (centre and half size in points) whose
    // fixture carries the material; the game's ground is the themes' own.
    // Not called in play: tests stand walls and ledges in a level with it.
    b2Body* addBoxGround(const gx::Vec2& centre, const gx::Vec2& halfSize, int material);
    b2World* getWorld() const { return _world; }

    std::shared_ptr<Player> getPlayer() const;
    std::shared_ptr<Actor> getSecondActor() const;
    std::shared_ptr<MiddleGraphicsHolder> getMiddleGraphicsHolder() const;
    const gx::Vec2& getLevelMin() const { return _levelMin; }
    const gx::Vec2& getLevelMax() const { return _levelMax; }
    gx::Vec2 getCameraFocusPosition();
    // The player (isPlayer) or a second shooter: registered, appended to the
    // shooters and the actors, handed to the cage ship.
    void addActor(const std::shared_ptr<Actor>& actor, bool isPlayer);
    // Forgets the player (the first shooter) or the second shooter (the
    // second entry, or the only one); nothing when there is none.
    void removeShooter(bool isPlayer);
    // Pushes the catch counts to the HUD's progress bar.
    void updateLevelProgress();
    // A container at the pit line, added at local z 5 and to the list.
    std::shared_ptr<MaskedActorContainer> addMaskedActorContainer(float pitLine);
    void updateMaskedActorContainers(float cameraY, float cameraScale);
    // An actor linked to a masked container goes back into it.
    void returnActorToLinkedContainer(const std::shared_ptr<Actor>& actor);
    // The HUD arrow: hidden while a free zombie is in play, else pointing at
    // the active spawn point nearest the player (hidden when none is).
    void updateSpawnPointIndicator();
    void pointIndicatorToNearestSpawnPoint();

    // ---- lists ----
    // A zombie joins: actors, zombies, its own copies of the traps and the
    // escape, jump and landing places; the spawn arrow is refreshed.
    void addZombie(const std::shared_ptr<Zombie>& zombie);
    // The zombie's copy of the landing areas, and the spans its flights and
    // swim routes choose from (origin, width, and whether one may also jump
    // from there).
    void giveLandingAreas(const std::shared_ptr<Zombie>& zombie) const;
    // An actor leaves play: out of the lists, no bullet or actor aims at it.
    void removeActor(const std::shared_ptr<Actor>& actor);
    void registerHomingBullet(const std::shared_ptr<Bullet>& bullet);
    void removeHomingBullet(const std::shared_ptr<Bullet>& bullet);
    // A trap that fired: triggered; one that caught leaves the lists (the
    // player hears of it unless it was the ice trap); one that fired empty
    // stays and sets itself again. Nothing unless the trap is armed.
    void handleFiredTrap(const std::shared_ptr<Trap>& trap);
    // A trap that fell out of the level goes back to the player unless it
    // holds a catch; true when it was in the trap list.
    bool removeFallenTrap(const std::shared_ptr<Trap>& trap);

    // ---- progress and the HUD counter ----
    void countEscapedZombie();
    // Caught share (0 when nothing counts yet) and the total.
    std::pair<float, float> getProgressRatio() const;
    void showBossHealth(const std::shared_ptr<Zombie>& zombie);
    void refreshHudCounter();
    void enableCollectAllItems() { _collectAllItems = true; }

    // ---- pick-up drops ----
    void dropNetPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                       const gx::Vec2& velocity);
    void dropArrowPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, bool stuck,
                         const gx::Vec2& velocity, float angle);
    void dropFreezerAmmoPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, bool stuck,
                               const gx::Vec2& velocity, float angle);
    void dropTeslaAmmoPickup(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position,
                             const gx::Vec2& velocity);

    // ---- spawning ----
    // The spawn check, every 0.3 s.
    void enemySpawnScheduler();
    std::shared_ptr<SpawnPoint> addSpawnPoint(const gx::Vec2& position, bool active, bool jumpAllowed,
                                              const std::shared_ptr<gx::Node>& container, int kind);
    void makeAllZombieRunAwayAfterDelay(float delay);
    void makeAllZombieRunAway();
    // The payload of the level's spawn events.
    static ZombieSpawnedInfo& zombieSpawnedInfo();

    // ---- hazards and drops ----
    // Hazards that left the bounds go; killed ones count, pay a coin unless
    // fierce, and go.
    void updateLevelHazards();
    // Every zombie riding the hazard gets off.
    void notifyZombiesOfHazard(const std::shared_ptr<LevelHazard>& hazard);
    // The coin of a killed hazard: 10 in the swamp, 20 on the beach, 30
    // elsewhere, before the accessories' bonus.
    void dropHazardReward(const std::shared_ptr<LevelHazard>& hazard);
    // A coin (machine part) springing up within 15 degrees of straight up.
    void dropCoin(const gx::Vec2& position, int baseAmount);
    void addPickableCoin(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, float vx, float vy);
    void dropMachinePart(const gx::Vec2& position, int partType, int number);
    void addPickableMachinePart(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, float vx,
                                float vy);

    // ---- ambience and the view layer ----
    void randomFaunaSound();
    std::shared_ptr<SoundEmitter> addSoundEmitter(const gx::Vec2& position, const std::string& file,
                                                  bool updatedByLevel, float volume, float radius, float fadeWidth);
    // Builds (once) or re-shows the view layer for 420 frames; the tick
    // moves it with the player and hides it when they are over.
    void showViewlayer();
    void hideViewlayer();

    // Water crossings recorded by `bodyHitWater`.
    struct WaterCrossing {
        int kind = 0;
        gx::Vec2 position;
        gx::Vec2 velocity;
    };
    // test-only: the crossings made so far, read by tests
    const std::vector<WaterCrossing>& waterCrossings() const { return _waterCrossings; }

    // Sight and smell (positions in points). A line of sight is free when no
    // level geometry blocks it. `canSeePoint` reaches 600 points (800 long
    // range) ahead; behind, 50 (400 long range); any direction: the reach
    // ahead.
    bool canSeePoint(const gx::Vec2& from, const gx::Vec2& to, bool longRange, bool facingRight,
                     bool anyDirection) const;
    // The first super bait anywhere, else the nearest bait in sight.
    std::shared_ptr<Bait> findBaitForZombie(const gx::Vec2& position, bool longRange, bool facingRight) const;
    // As findBaitForZombie, seeing 600 points in every direction.
    std::shared_ptr<Bait> findBaitForSpawnPoint(const gx::Vec2& position) const;
    // No ground between the node and the point; ground touched only at an end
    // of the line does not count.
    bool isClearOfGround(const gx::Node* node, const gx::Vec2& point) const;

    // ==== Throwing, explosions, action areas, ground shapes, aim, pick-ups,
    // ==== sight and the zombies' shots (kept together; see LevelThrowing.cpp,
    // ==== LevelExplosions.cpp, LevelActionAreas.cpp, LevelGround.cpp,
    // ==== LevelAim.cpp, LevelPickUp.cpp, LevelSight.cpp, LevelZombieShots.cpp).
    // ---- throwing (LevelThrowing.cpp) ----
    // The item (EquipmentIds) at the position: made, listed, sounded, taken
    // from the stock where it is a consumable; an angle other than -1 sets
    // the facing (up to straight up is to the right) and, with the power,
    // the start velocity.
    void addThrownItem(int item, const gx::Vec2& position, bool facingRight, float angle, float power);
    // The level's bounds less 50 points left and right, 160 below and 100
    // above: where the flying traps may go.
    gx::Rect getThrowArea() const;
    // Every zombie without a bait goes for the bait it now smells.
    void pointZombiesAtBaits();
    // The homing target of a freezer dart: the nearest zombie within 800
    // points with no ground in between that is neither down nor harpooned;
    // without one the dart keeps its target.
    void findFreezerTarget(const std::shared_ptr<Bullet>& dart);

    // ---- explosions (LevelExplosions.cpp) ----
    // A grenade (or plutonium) goes off: its sound at once, a grenade's blast
    // on a player within 200 points that it reaches past the ground; the
    // drawing waits for createPossibleExplosionsAfterSolve.
    void explodeAt(const gx::Vec2& position, bool grenade);
    // Draws the explosions requested since the last call, the latest first.
    void createPossibleExplosionsAfterSolve();
    // No level ground between the two points (points); ground touched right
    // at the start does not count.
    bool isPathFreeOfGround(const gx::Vec2& from, const gx::Vec2& to) const;
    // One spike of a grenade's star: cut short where it meets ground (the
    // fraction of its length it keeps, 1 when free) and not drawn at all
    // when that is within the first 30 %.
    struct SpikeRay {
        gx::Vec2 end;
        float fraction = 1;
        bool drawn = true;
    };
    SpikeRay castSpike(const gx::Vec2& origin, float angle, float length) const;

    // ---- action areas (LevelActionAreas.cpp) ----
    // A plain area (type 0) with the id; the fourth argument is not used.
    std::shared_ptr<LevelActionArea> addActionAreaWithRect(int id, const gx::Rect& rect, bool forOthers, bool flag,
                                                           bool once);
    // A bush the actors walk through; the bush becomes a child of the level.
    std::shared_ptr<ActionAreaBush> addActionAreaBush(const gx::Rect& rect, const std::shared_ptr<LevelItemBush>& bush);
    // The push area at one end of the level, reaching into it from the
    // ground point; also in `_pushAreas`.
    std::shared_ptr<ActionAreaWallBush> addEdgePushArea(const gx::Vec2& groundPoint, bool leftEdge);
    // The outlines of the areas (built the first time there are areas).
    void setActionAreasDebugVisible(bool visible);
    // Tells the actor's areas it has left since the last frame and starts
    // its next frame's list.
    void updateActorContacts(const std::shared_ptr<Actor>& actor);
    // One-time areas that fired leave the level.
    void purgeHandledActionAreas();

    // ---- ground shapes (LevelGround.cpp) ----
    // A polygon of ground on the level's static body: `count` corners in
    // metres relative to position + offset (points), x flipped when mirrored,
    // then turned clockwise by `angle` degrees; the array is rewritten with
    // the placed corners. Null (and a log line) for a polygon Box2D cannot
    // take: fewer than 3 distinct or more than 8 corners.
    b2Fixture* addPolygonFixture(b2Vec2* vertices, int count, int material, const gx::Vec2& position,
                                 const gx::Vec2& offset, bool mirror, float angle);
    b2Fixture* addElementShape(b2Vec2* vertices, int count, int material, const gx::Vec2& position,
                               const gx::Vec2& offset, bool mirror);
    b2Fixture* addGroundShape(b2Vec2* vertices, int count, int material, const gx::Vec2& position,
                              const gx::Vec2& offset, bool mirror);
    // Corners already in level metres.
    b2Fixture* addRawGroundShape(b2Vec2* vertices, int count, int material);

    // ---- auto aim (LevelAim.cpp) ----
    // The aim range from the debug tuning: 520 points by default, within
    // 400 to 700.
    static float autoAimRangeFromTuning();
    // The zombie the player's gun points at: the nearest in front within
    // the range that the player sees; the player's aim point follows it.
    void updateAutoAimTarget();
    // One shooter's aim angle for this frame (-1 without a target).
    void runAutoAim(const std::shared_ptr<HumanoidWithGuns>& shooter);

    // ---- picking up (LevelPickUp.cpp) ----
    // Collects what lies within reach of the shooter and offers the nearest
    // trap it may take back on the HUD's pick-up sign.
    void pickUpScan(const std::shared_ptr<HumanoidWithGuns>& shooter);
    // Gives the item to the player and flies it into him.
    void pickUpItem(const std::shared_ptr<gx::Node>& item);
    // Forgets a bait; the zombies that went for it look for another.
    void removeBait(const std::shared_ptr<Bait>& bait);
    // How near a loose item must be to be collected, by its kind and age.
    float pickUpRadius(const GraphicItem& item) const;
    // The pickable kind of plutonium.
    static constexpr int kPlutoniumItem = 15;

    // ---- sight (LevelSight.cpp) ----
    bool canZombieSeePoint(const gx::Vec2& point, const std::shared_ptr<Zombie>& zombie) const;
    // A spawn hole at the point sees the player (300 points, 450 in the snow
    // and the city); a hidden player or one in a bush only close by or
    // running.
    bool canPointSeePlayer(const gx::Vec2& point) const;
    bool hasLineOfSightToZombie(const std::shared_ptr<Zombie>& zombie) const;
    // The nearest zombie or hazard within 250 points a tesla bolt can jump
    // to; zombies win ties. Those in `chain` (the bolt's links so far) are
    // passed over.
    std::shared_ptr<gx::Node> findNearestShockTarget(const gx::Vec2& point,
                                                     const std::vector<std::weak_ptr<gx::Node>>* chain = nullptr) const;

    // ---- the zombies' throws (LevelZombieShots.cpp) ----
    // S the thrower's weapon, T the target (points); `fast` throwers throw
    // harder and lead less.
    void throwZombieWeaponKind0(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                bool fast);
    void throwZombieWeaponKind2(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                bool fast);
    void throwZombieWeaponKind4(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                bool fast);
    void throwZombieWeaponKind5(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                bool fast);
    // The bomb; modes 0 to 4 (above 4 as 3).
    void throwZombieWeaponKind1(const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from, const gx::Vec2& to,
                                int mode);
    void throwZombieHazard(const gx::Vec2& from, const gx::Vec2& to);
    void throwZombieBubble(const gx::Vec2& from, const gx::Vec2& to);
    void throwZombieSoundWave(const gx::Vec2& from, bool toRight);
    // Four lightning strikes around the player, a second after their signs.
    void addThrownThunder();
    // ==== end of that block.

    // ---- state, in the order the level's design lists it ----
    // (Fields are open to the scene, the catch level and the themes.)
    std::weak_ptr<Player> _player;
    std::weak_ptr<Actor> _secondActor;
    std::vector<std::shared_ptr<Trap>> _traps;
    std::vector<std::shared_ptr<SoundEmitter>> _soundEmitters;
    std::vector<std::shared_ptr<MaskedActorContainer>> _maskedActorContainers;
    bool _runAwayScheduled = false;
    // Spawn checks left until the next spawn attempt.
    int _spawnCountdown = 0;
    // Smoothed and raw aim points; x = -10000: no point yet.
    gx::Vec2 _harpoonAimPoint{-10000.0f, -10000.0f};
    gx::Vec2 _harpoonAimPrediction{-10000.0f, -10000.0f};
    float _throwSpeedPerPower = 500.0f;
    float _throwSpeedBase = 300.0f;
    std::shared_ptr<Zombie> _autoAimTarget;
    // Spawns started and not yet announced.
    int _pendingSpawns = 0;
    float _autoAimRange = 600.0f;
    // Coins and machine parts come from any distance.
    bool _collectAllItems = false;
    std::shared_ptr<gx::Ref> _keptObject;
    std::shared_ptr<gx::Node> _actionAreaDebugLayer;
    int _nextBaitId = 0;
    gx::Vec2 _cameraFocusPosition;
    std::vector<std::shared_ptr<HumanoidWithGuns>> _shooters;
    std::vector<std::shared_ptr<LevelHazard>> _levelHazards;
    std::vector<std::shared_ptr<BreakableSpawnObject>> _levelObjectList;
    std::vector<std::shared_ptr<gx::Node>> _zombieSpawnPits;
    b2Body* _groundBody = nullptr;
    // The scene's world (borrowed).
    b2World* _world = nullptr;
    // The layer of the actors; released projectiles are added to it.
    std::weak_ptr<MiddleGraphicsHolder> _middleGraphicsHolder;
    std::shared_ptr<gx::Node> _cameraAnchor;
    // Baits lying in the level, in the order they were thrown.
    std::vector<std::shared_ptr<Bait>> _baits;
    std::vector<std::shared_ptr<Actor>> _actors;
    // Bullets in flight that may home on an actor.
    std::vector<std::shared_ptr<Bullet>> _bullets;
    std::vector<std::shared_ptr<Zombie>> _zombies;
    // Everything the player can collect (coins, parts, ammunition, thrown
    // baits and traps), in the order they came.
    std::vector<std::shared_ptr<gx::Node>> _pickableItems;
    struct PendingExplosion {
        gx::Vec2 position;
        bool flag = false;
    };
    std::vector<PendingExplosion> _pendingExplosions;
    std::vector<std::shared_ptr<ZombieEscapePlaceInfo>> _zombieEscapePlaces;
    std::vector<std::shared_ptr<ZombieEscapePlaceInfo>> _escapeJumpPlaces;
    std::vector<std::shared_ptr<LevelActionArea>> _landingAreas;
    std::vector<std::shared_ptr<LevelActionArea>> _pushAreas;
    std::vector<std::shared_ptr<SpawnPoint>> _spawnPoints;
    std::vector<std::shared_ptr<LevelActionArea>> _actionAreas;
    std::vector<std::shared_ptr<LevelActionArea>> _handledActionAreas;
    bool _spawningEnabled = true;
    // Spawns started since init.
    int _spawnedCount = 0;
    // The HUD bar shows _progressCount of _progressTotal - _progressOffset.
    int _progressTotal = 0;
    int _progressCount = 0;
    int _progressOffset = 0;
    // A boss zombie's hit points on the HUD counter.
    int _hudCounterValue = 0;
    int _hudCounterMax = 0;
    // The beaten boss's fight time went to the HUD's record.
    bool _bossTimeRecorded = false;
    float _waterLevelY = 0.0f;
    bool _hasWater = false;
    std::shared_ptr<SpawnPoint> _nearestBaitSpawnPoint;
    float _leftEdgeAreaWidth = 200.0f;
    float _rightEdgeAreaWidth = 200.0f;
    float _pickupScanCountdown = 0.0f;
    // Zombies still to be dealt with; the scene's level-end test reads it.
    int _remainingCount = 0;
    bool _allZombiesRunAway = false;
    std::shared_ptr<LevelInfo> _levelInfo;
    // The ship that lifts the caught zombies.
    std::shared_ptr<CageShip> _cageShip;
    // The city's drops vanish once they fall 40 points below where they
    // appeared.
    bool _dropsStayNearStart = false;
    bool _followPlayer = true;
    int _frontGraphicsSetting = 1;
    // Left x and bottom y, right x and top y of the playable area (points).
    gx::Vec2 _levelMin;
    gx::Vec2 _levelMax;
    gx::ClippingNode* _viewLayerClip = nullptr;
    gx::LayerColor* _viewLayerDim = nullptr;
    int _viewLayerFrames = 0;

protected:
    Level() = default;

private:
    // Tick step 7: the edge push areas push items and actors back in.
    void pushOutOfEdgeAreas();
    void countZombieLeavingPlay(const std::shared_ptr<Actor>& actor);
    void spawnFromHole(const std::shared_ptr<SpawnPoint>& hole);
    void releaseViewlayer();
    void addDroppedPickup(const std::shared_ptr<gx::Node>& item);

    std::vector<std::shared_ptr<LevelFixtureData>> _fixtureData;
    std::vector<b2Body*> _bodies;
    std::vector<WaterCrossing> _waterCrossings;

    // ==== State of throwing, explosions, action areas, ground, aim, pick-ups.
    void hitPlayerWithBlast(const std::shared_ptr<Player>& player, const gx::Vec2& position);
    void drawSpike(const gx::Vec2& origin, int index);
    void throwZombieWeapon(int kind, const std::shared_ptr<gx::Sprite>& weapon, const gx::Vec2& from,
                           const gx::Vec2& to, bool fast);
    std::shared_ptr<char> _lifeToken = std::make_shared<char>(0);
    // ==== end of that block.
};
