#pragma once

// The catch level: the level every area theme derives from. It reads the
// current level's definition, decides which zombies the level holds, brings
// the player in on the cage ship, builds the spawn pits, hiding places,
// hazards and boundaries through the theme's hooks, records every catch, and
// on every frame keeps the ship near the player, lets balloon-carried zombies
// float and asks the hiding places whether to burst.
//
// A theme is made with `CatchLevel::createLevel<Theme>(world, holder)`: the
// object is allocated and set up through `initWithWorld`, which runs `init`
// once through the virtual table.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/world/level/Level.h"

#include <array>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

class AreaForShipToAvoid;
class BottomFish;
class BreakableSpawnObject;
class CameraHelper;
class LevelActionArea;
class LevelHazard;
class RandomAreaInfo;
class SpawnPositionInfo;
class SpawnPoint;
namespace gx {
class Sprite;
}

class CatchLevel : public Level {
public:
    // The level of the first tutorial, whose ship enters nearer the left
    // bound.
    static constexpr int kFirstTutorialLevel = 197;
    // Ids of the two special action areas: the exit band that sends the ship
    // to the background once the player is down, and the fall-out band under
    // a bottomless level.
    static constexpr int kExitBandId = 1500;
    static constexpr int kFallOutBandId = 1501;
    // The one-time flag of the first snow wolf.
    static constexpr const char* kFirstWolfFlag = "uyhrqude97";

    // Allocates a theme (or the bare catch level) and sets it up in the
    // world; null when the set-up fails.
    template <class T>
    static std::shared_ptr<T> createLevel(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
        auto* object = new (std::nothrow) qm_node_allocator<T>();
        if (!object) return nullptr;
        std::shared_ptr<T> held = qm_node_allocator<T>::wrap(object);
        object->retain();
        object->autorelease();
        if (!held->initWithWorld(world, holder)) return nullptr;
        return held;
    }

    ~CatchLevel() override;

    // ---- set-up, ship intro and tick ----
    bool init() override;
    bool initWithWorld(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) override;
    void addLevelObjectsAndShipToLevel() override;
    gx::Vec2 getPlayerStartPosition() override;
    void update(float dt) override;
    void levelTick(float dt) override;
    // An idle ship follows the player: 200 points beside the player on the
    // ship's side, at the cruising height; nearer than 400 it stays put.
    void moveShipTowardsPlayer();

    // ---- catching ----
    void zombiesCaught(const std::vector<std::shared_ptr<Actor>>& zombies, int catchMode, int equipment) override;

    // ---- placing the level's zombies ----
    // Appends the run's zombie kinds to the definition's list (in `init`).
    void completeZombieList();
    // Hides the zombies in holes and hiding places and picks the standing
    // ones (after the layout and the pits are built).
    void placeLevelZombies();
    void addInitialZombies() override;
    void addBreakableSpawnObject(const std::shared_ptr<SpawnPositionInfo>& position);
    std::shared_ptr<BreakableSpawnObject> createBreakableSpawnObject(int id, const gx::Vec2& position, bool flipped,
                                                                     float rotation);
    // Four passes; in each every entry is swapped with a random one.
    template <class T>
    static void shuffleRandomly(std::vector<T>& list);
    // floor((size - 1) r): the last entry only when it is the only one.
    template <class T>
    static T pickRandomEntry(const std::vector<T>& list);

    // ---- spawn pits ----
    virtual std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags);
    virtual std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId);
    // Disables the pits the zombie count leaves spare (snow and city) and
    // builds the others; the other spawn positions are kept for hiding
    // places.
    // Spawn positions the level's definition lists without a point of their
    // own stand on the layout's ground at their x (once the layout is built,
    // before the pits and hiding places are made); a position with no ground
    // below keeps its y.
    void standSpawnPositionsOnGround();
    // Whether the level ground the search found at height y over [left,
    // right] (the stretch the position's holes can take, or its hiding
    // place) also holds what the theme draws round the position there. Every
    // level stretch does, unless the theme says otherwise.
    virtual bool holdsSpawnPosition(int positionId, float left, float right, float y);
    void disableSurplusPits();
    void buildPitFromInfo(const std::shared_ptr<SpawnPositionInfo>& position);

    // ---- hazards ----
    void addHazardArea(const gx::Vec2& position, float width);
    void addFlyHazardArea(const gx::Vec2& position, float width);
    void addJellyFishArea(const gx::Vec2& position, float width);
    void addSharkArea(const gx::Vec2& position, float width);
    void addBottomFishArea(const gx::Vec2& position, float width);
    std::shared_ptr<LevelHazard> addGroundHazard(const gx::Vec2& position);
    std::shared_ptr<LevelHazard> addLurkingFlyer(const gx::Rect& rect);
    std::shared_ptr<LevelHazard> addJellyFish(const gx::Vec2& position);
    std::shared_ptr<LevelHazard> addLevelHazard(const gx::Vec2& position) override;
    std::shared_ptr<LevelHazard> addShark(const gx::Vec2& position);
    std::shared_ptr<LevelHazard> addWolf(const gx::Vec2& position, bool secondVariant);
    std::shared_ptr<LevelHazard> addSceneWolf(const gx::Vec2& position);
    // A wolf (variant 1 the mount wolf) that knows the cliff areas the level
    // has so far.
    std::shared_ptr<LevelHazard> addWolfHazard(const gx::Vec2& position, int variant);
    std::shared_ptr<LevelHazard> addSceneFlyer(const gx::Vec2& position);
    void addLevelHazards();
    void passingByHazardScheduler();
    void spawnPassingHazard();

    // ---- areas, escape places and boundaries ----
    void addAreaForShipToAvoid(const gx::Vec2& start, const gx::Vec2& end, bool block);
    void addZombieEscapePlace(int kind, const gx::Vec2& position, bool leftSide) override;
    void addEscapeJumpPlace(const gx::Vec2& position, bool flag = false);
    // A roof area zombies jump from (x, y, width, 100): toward the right when
    // `rightwards`, onto a roof (only zombies able to) when `toRoof`,
    // reaching `width` points.
    void addJumpArea(const gx::Vec2& position, bool rightwards, bool toRoof, float width);
    void addJumpArea(const gx::Vec2& position, bool rightwards, float width) {
        addJumpArea(position, rightwards, false, width);
    }
    // A roof area zombies land on (x, y, width, 100), also one to jump from
    // when `jump`; handed to every zombie as a landing place, to those
    // already in the level too.
    void addJumpOrLandingArea(const gx::Vec2& position, bool jump, float width);
    void addLandingArea(const gx::Vec2& position, float width) { addJumpOrLandingArea(position, false, width); }
    // The same, measured without the usual margin when `noMargin`.
    void addLandingArea(const gx::Vec2& position, bool noMargin, float width);
    void addDecorationArea(const gx::Vec2& position, float width);
    void addDecorationAreaWithFlag(const gx::Vec2& position, bool allowBreakable, float width);
    // The floor strip under the level, the blocks beyond raised ends, and
    // under a bottomless level the fall-out band.
    void addLevelBoundaries() override;
    // The exit band sends the ship to the background (once); the fall-out
    // band throws actors back up or lets a zombie fall out.
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override;
    void customActionAreaLeft(const std::shared_ptr<LevelActionArea>& area,
                              const std::shared_ptr<Actor>& actor) override;

    // ---- task list, tutorial arrow ----
    void showTaskList() override;
    void showCurrentTaskListWithDelay(float delay);
    std::shared_ptr<gx::Sprite> showTutorialArrow(const gx::Vec2& position);
    void removeTutorialArrow(const std::shared_ptr<gx::Sprite>& arrow);
    void autoPlayLevelFinished() override;

    // ---- the theme hooks (the base does nothing unless said) ----
    virtual void addDecorations();
    virtual void addRandomGameElements();
    virtual void addBottomFishHoles();
    virtual void addLayoutForLevel(int levelNumber);
    virtual void createLevelBackground();
    virtual void addLevelBorders(const gx::Vec2& groundPoint, bool leftSide);
    // A mirrored block is drawn and shaped as its mirror image.
    virtual void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored = false);
    virtual void addObstacleWithSize(int sizeClass, const gx::Vec2& position, float extraWidth);
    // The point itself.
    virtual gx::Vec2 groundPointAtX(const gx::Vec2& point);
    // 0: flat ground.
    virtual float groundKindAtX(const gx::Vec2& point);
    // Whether the ship waiting at the level's start moves aside from a tall
    // piece under it (see moveWaitingShipBesideTallPieces); the base: no.
    virtual bool shipWaitsBesideTallPieces() const { return false; }
    // The scene's camera, given once after the level is built; the base
    // keeps it (a theme that draws only what the camera shows reads it).
    virtual void setCameraHelper(const std::shared_ptr<CameraHelper>& helper);

    // The definition's theme (0 swamp, 1 beach, 2 snow, 3 city, 4 lagoon).
    int getTheme() const;
    // The definition's ground heights at the two ends.
    float leftGroundHeight() const;
    float rightGroundHeight() const;

    // ---- state ----
    std::array<std::shared_ptr<gx::Node>, 8> _backgroundLayers{};
    bool _firstTickDone = false;
    bool _shipMovedToBackground = false;
    bool _waitingToReleasePlayer = false;
    // A boss level's 180-second countdown has been started on the HUD.
    bool _bossTimerStarted = false;
    // Frame units since the ship let the player go.
    float _releaseCounter = 0.0f;
    // Frame units the ship's cage has held the player without a break.
    float _heldByShipCounter = 0.0f;
    // Frame units until the next look at the hiding places.
    float _breakableCheckCountdown = 0.0f;
    int _hazardCount = 0;
    int _hazardLimit = 0;
    int _passingHazardCount = 0;
    std::vector<std::shared_ptr<BottomFish>> _bottomFishes;
    std::vector<std::shared_ptr<AreaForShipToAvoid>> _shipBlockAreas;
    std::vector<std::shared_ptr<SpawnPositionInfo>> _otherSpawnPositions;
    std::shared_ptr<gx::Node> _levelObjectsNode;
    float _breakableDecorationChance = 0.0f;
    std::vector<std::shared_ptr<RandomAreaInfo>> _breakableDecorationAreas;
    std::vector<std::shared_ptr<RandomAreaInfo>> _decorationAreas;
    std::vector<std::shared_ptr<RandomAreaInfo>> _hazardAreas;
    std::vector<std::shared_ptr<RandomAreaInfo>> _bottomFishAreas;
    std::shared_ptr<CameraHelper> _cameraHelper;

    // The kinds of the hazard areas.
    static constexpr int kGroundHazardArea = 5;
    static constexpr int kFlyHazardArea = 6;
    static constexpr int kJellyFishArea = 8;
    static constexpr int kSharkArea = 9;
    static constexpr int kBottomFishArea = 10;
    static constexpr int kDecorationArea = 2;
    static constexpr int kBreakableDecorationArea = 3;

protected:
    CatchLevel() = default;
    friend class qm_node_allocator<CatchLevel>;

private:
    // The ship's start (x, y) as the definition and the intro decide.
    gx::Vec2 shipStartPosition() const;
    // The start, raised onto ground that reaches above it below `lookFromY`
    // (or, when ground holds that height, above that ground).
    gx::Vec2 startOnTopOfGround(const gx::Vec2& start, float lookFromY) const;
    // The first height from `y` up (in steps, at most a screen's height
    // higher) that no piece of level ground holds at `x`.
    float heightClearOfGround(float x, float y) const;
    void releasePlayerFromShip();
    // In a boss level, the fight (and the HUD's countdown) begins once the
    // player is free in the level: at the first tick, or when the ship lets
    // the player go after its intro.
    void startBossFightWhenPlayerIsFree();
    void freePlayerHeldByShip(float frameUnits);
    // Moves the waiting ship right, off a tall piece at the level's start.
    void moveWaitingShipBesideTallPieces();
    // Raises the waiting ship until its hull clears the ground under it.
    void liftWaitingShipClearOfGround();
    // Sets a player made inside the cage's lip just under it.
    void dropPlayerOutOfCage();
    // Moves the ship with its body and hook (outside a world step).
    void placeShip(const gx::Vec2& position);
    // The tick's work for one zombie: a balloon-carried one floats (or is
    // pushed out of a span the ship must keep clear), and the hiding places
    // are looked at when their countdown has run out.
    void liftBalloonZombie(const std::shared_ptr<Zombie>& zombie);
    void checkBreakableHidingPlaces();
    static bool isCarriedByBalloon(const std::shared_ptr<Zombie>& zombie);
    bool isHeldByTrap(const std::shared_ptr<Zombie>& zombie) const;
    std::shared_ptr<LevelHazard> registerHazard(const std::shared_ptr<LevelHazard>& hazard);
    // Hands a catch to the ship, or, when the ship already queues a catch
    // of the same first zombie (a harpoon's catch reported again as its
    // balloon starts lifting), gives that one the new method and zombies.
    void queueCatchForShip(const std::vector<std::weak_ptr<Actor>>& zombies, int catchMode);

    // The zombies whose catch was recorded: a harpoon reports its catch when
    // it anchors and again when its balloon starts lifting, and each zombie
    // counts once.
    std::vector<std::weak_ptr<Actor>> _recordedCatches;
    // What the build puts on a position of the definition, kept by the
    // level while it builds (the definition's positions keep nothing).
    struct BuiltPosition {
        std::shared_ptr<BreakableSpawnObject> hidingPlace;
        std::vector<std::shared_ptr<SpawnPoint>> spawnPoints;
    };
    std::map<const SpawnPositionInfo*, BuiltPosition> _builtPositions;
    BuiltPosition& builtOn(const std::shared_ptr<SpawnPositionInfo>& position) {
        return _builtPositions[position.get()];
    }
};

#include "game/core/shell/GameUtils.h"
#include "game/data/save/SlotPrizeInfo.h"

#include <algorithm>

template <class T>
void CatchLevel::shuffleRandomly(std::vector<T>& list) {
    const size_t n = list.size();
    if (n == 0) return;
    for (int pass = 0; pass < 4; ++pass)
        for (size_t i = 0; i < n; ++i) std::swap(list[i], list[nextShuffleNumber() % n]);
}

template <class T>
T CatchLevel::pickRandomEntry(const std::vector<T>& list) {
    if (list.empty()) return T();
    const auto index = static_cast<size_t>(static_cast<float>(list.size() - 1) * randomUnit());
    return list[std::min(index, list.size() - 1)];
}
