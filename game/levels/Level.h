#pragma once

// The level node and the small records its bodies carry. A body whose user
// data is the Level is level ground; each ground fixture carries a
// LevelFixtureData with its material.

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"
#include "game/levels/AreaForShipToAvoid.h"
#include "game/levels/LevelInfo.h"

#include <map>
#include <memory>
#include <vector>

class Bait;
class Player;
class Trap;
class b2Body;
class b2Joint;
class b2World;
struct b2Vec2;
class CageShip;
class LevelHazard;
class MaskedActorContainer;
class MiddleGraphicsHolder;

// User data of a ground fixture: 1 ground, 2 wood, 3 and 4 stone.
struct LevelFixtureData {
    int groundMaterial = 1;
};

class Level : public QMBase<gx::Node> {
public:
    static std::shared_ptr<Level> create(b2World* world);
    ~Level() override;

    static constexpr int kGroundCategory = 0x0200;

    // A static box of level ground (centre and half size in points) whose
    // fixture carries the material.
    b2Body* addBoxGround(const gx::Vec2& centre, const gx::Vec2& halfSize, int material);

    std::vector<std::shared_ptr<LevelHazard>> hazards;
    std::vector<std::shared_ptr<MaskedActorContainer>> maskedActorContainers;

    // A container at the pit line, added at local z 5 and to the list.
    std::shared_ptr<MaskedActorContainer> addMaskedActorContainer(float pitLine);
    void updateMaskedActorContainers(float cameraY, float cameraScale);

    b2World* getWorld() const { return _world; }

    // Everything the player can collect (coins, parts, ammunition, thrown
    // baits and traps), in the order they came.
    std::vector<std::shared_ptr<gx::Node>> _pickableItems;
    // The ship that lifts the caught zombies.
    std::shared_ptr<CageShip> _cageShip;
    // Coins and machine parts come from any distance.
    bool _collectAllItems = false;
    // The city's drops vanish once they fall 40 points below where they
    // appeared.
    bool _dropsStayNearStart = false;
    // Left x and bottom y of the playable area (points).
    gx::Vec2 _levelMin;

    // A body crossed the water surface (kind 1 a bait, 2 another item) at the
    // position (points) with the velocity (m/s): recorded for the splash.
    struct WaterCrossing {
        int kind = 0;
        gx::Vec2 position;
        gx::Vec2 velocity;
    };
    void bodyHitWater(int kind, const gx::Vec2& position, const b2Vec2& velocity);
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

    // Baits lying in the level, in the order they were thrown, and the serial
    // the next one gets.
    std::vector<std::shared_ptr<Bait>> _baits;
    int _nextBaitId = 0;

    // The player (told when a thrown item leaves the level) and the traps
    // lying in the level (also among the pickable items).
    std::weak_ptr<Player> _player;
    // The layer of the actors; released projectiles are added to it.
    std::weak_ptr<MiddleGraphicsHolder> _middleGraphicsHolder;
    std::vector<std::shared_ptr<Trap>> _traps;
    // A trap that fired: triggered; one that caught leaves the lists (the
    // player hears of it unless it was the ice trap); one that fired empty
    // stays and sets itself again. Nothing unless the trap is armed.
    void handleFiredTrap(const std::shared_ptr<Trap>& trap);
    // A trap that fell out of the level goes back to the player unless it
    // holds a catch; true when it was in the trap list.
    bool removeFallenTrap(const std::shared_ptr<Trap>& trap);

    // ==== Throwing, explosions, action areas, ground shapes, aim, pick-ups,
    // ==== sight and the zombies' shots (kept together; see LevelThrowing.cpp,
    // ==== LevelExplosions.cpp, LevelActionAreas.cpp, LevelGround.cpp,
    // ==== LevelAim.cpp, LevelPickUp.cpp, LevelSight.cpp, LevelZombieShots.cpp).
    // ==== end of that block.

private:
    b2World* _world = nullptr;
    std::vector<std::unique_ptr<LevelFixtureData>> _fixtureData;
    std::vector<b2Body*> _bodies;
    std::vector<WaterCrossing> _waterCrossings;

    // ==== State of throwing, explosions, action areas, ground, aim, pick-ups.
    // ==== end of that block.
};

// The flying city obstacle; its fixtures carry LevelFixtureData like ground.
class CustomObstacle : public QMBase<gx::Node> {
public:
    LevelFixtureData fixtureData;
};

// Holds one joint of a harpoon rope; the joint is cleared when it is
// destroyed.
class HarpoonRopeJointData : public QMBase<gx::Node> {
public:
    static std::shared_ptr<HarpoonRopeJointData> create(b2Joint* joint);
    b2Joint* joint = nullptr;
};
