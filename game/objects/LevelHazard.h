#pragma once

// A level animal or machine: the harpoons and shots meet it, and a zombie may
// ride it, hold it or wear it (a ring in water, kind 6). The rider tells it
// where to go, whom to follow, what bait to take and what became of its
// owner; the hazard keeps those requests for its own behaviour.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>
#include <vector>

class Actor;
class Bait;
class LevelActionArea;
class b2Body;
class b2World;

class LevelHazard : public QMBase<gx::Node> {
public:
    // The ring a zombie wears in water.
    static constexpr int kRing = 6;

    // The animals a level places. Each creator returns a hazard of its kind
    // and behaviour standing at its place, with what it was given kept
    // (theme, cliff areas, water level, flight points); null when the node
    // cannot be made. Kinds: 0 bat, 1 snake, 2 pelican, 3 crab, 4 wolf,
    // 5 owl, 6 pigeon, 7 jellyfish, 8 shark. Behaviours: 0 patrolling flyer,
    // 1 passing flyer, 2 ground crawler, 3 lone wolf, 4 mount wolf,
    // 5 jellyfish, 6 shark.
    static std::shared_ptr<LevelHazard> createGroundHazard(b2World* world, const gx::Vec2& position, int theme,
                                                           const std::vector<std::shared_ptr<LevelActionArea>>& cliffs);
    static std::shared_ptr<LevelHazard> createJellyFish(b2World* world, const gx::Vec2& position, float waterLevel);
    static std::shared_ptr<LevelHazard> createShark(b2World* world, const gx::Vec2& position, float waterLevel);
    static std::shared_ptr<LevelHazard> createWolf(b2World* world, const gx::Vec2& position, int theme,
                                                   const std::vector<std::shared_ptr<LevelActionArea>>& cliffs,
                                                   bool summoned);
    static std::shared_ptr<LevelHazard> createMountWolf(b2World* world, const gx::Vec2& position, int theme,
                                                        const std::vector<std::shared_ptr<LevelActionArea>>& cliffs);
    static std::shared_ptr<LevelHazard> createPatrollingFlyer(b2World* world, const gx::Rect& rect, int theme);
    static std::shared_ptr<LevelHazard> createEnteringFlyer(b2World* world, const gx::Vec2& position, int theme,
                                                            const std::vector<std::shared_ptr<LevelActionArea>>& cliffs,
                                                            bool summoned);
    static std::shared_ptr<LevelHazard> createPassingFlyer(b2World* world, const gx::Vec2& start, const gx::Vec2& end,
                                                           int theme, bool followsFlock);
    // The flyer of a theme: 0 bat, 1 pelican, 2 owl, any other a pigeon.
    static int flyerKindForTheme(int theme);

    b2World* world = nullptr;
    int theme = 0;
    std::vector<std::shared_ptr<LevelActionArea>> cliffAreas;
    float waterLevel = 0;
    bool summoned = false;
    bool followsFlock = false;
    gx::Vec2 patrolStart;
    gx::Vec2 patrolEnd;
    gx::Vec2 flightTarget;

    int species = 0;
    int behaviour = 0;
    bool shielded = false;
    bool hit = false;
    bool electrocutedHazard = false;
    std::weak_ptr<Actor> carriedActor;
    int hitSounds = 0;
    void playHitSound();

    // Thrown by a zombie: flies off with the velocity (m/s), growing from
    // 0.6 to full size in 0.2 s.
    void launch(float velocityX, float velocityY);
    bool thrown = false;

    // ---- the rider's side ----
    int kind = 0;
    // A hopping zombie dropped into it.
    bool dropFlag = false;
    // It throws its rider off when it lets go.
    bool launchesRider = false;
    bool facingRight = false;
    // Held still while its boss owner is stunned; stopped when its rider is
    // captured.
    bool holdFlag = false;
    bool stopFlag = false;
    // The rider moved it this frame (cleared when the rider is carried).
    bool carried = false;
    bool ownerWasCaught = false;
    bool orphaned = false;
    // 0 calm, 2 scared, 3 war-like: the owner's last reported mood.
    int ownerAwareness = 0;
    // The body's origin lies this far above the node's position (points).
    float baseHeight = 0;
    // Where a rider stands, from the node's position (points).
    gx::Vec2 rideOffset;
    gx::Vec2 moveTarget;
    b2Body* body = nullptr;
    std::weak_ptr<Actor> targetActor;
    std::shared_ptr<Bait> bait;

    // Stops the body and moves it and the node to the point (the body
    // `baseHeight` higher). Inside a world step the body follows after it.
    void setBodyPosition(const gx::Vec2& point);
    void setFacing(bool right) { facingRight = right; }
    gx::Vec2 getRidePosition() const { return getPosition() + rideOffset; }
    void clearCarried() { carried = false; }
    // Moves node and body to the point without stopping the body.
    void moveTo(const gx::Vec2& point);
    void setTargetActor(const std::shared_ptr<Actor>& actor) { targetActor = actor; }
    void setBait(const std::shared_ptr<Bait>& newBait) { bait = newBait; }
    void clearBait() { bait.reset(); }
    void ownerCaught();
    // The end of a tesla chain that reached the hazard kills it (the level's
    // hazard upkeep counts it and takes it out).
    void killByTesla() { killed = true; }
    void markOrphaned() { orphaned = true; }
    void ownerScared() { ownerAwareness = 2; }
    void ownerWarLike() { ownerAwareness = 3; }

    // ---- the level's side (age, bounds, kills, the attack on the player) ----
    bool init() override;
    // Counts the hazard's age in frame units.
    void update(float dt) override;
    // Where the player is, and how fast (points per second) for the kinds
    // that lead their target: the hazard's behaviour chases them.
    void setTargetPosition(const gx::Vec2& position) { targetPosition = position; }
    void setTargetVelocity(const gx::Vec2& velocity) { targetVelocity = velocity; }
    // The hazard strikes at the player; true (a shark snaps its jaws).
    bool playAttackAnimation();
    // The body leaves the world (after the step when the world is stepping)
    // and the node its parent; the hazard counts as removed.
    void removeFromWorld();

    // Gone from play: the level skips it.
    bool removed = false;
    // Out of play once it leaves the level's bounds.
    bool watchesBounds = false;
    bool outOfPlay = false;
    bool killed = false;
    // A fierce hazard knocks the player out harder and gives no coin.
    bool fierce = false;
    // Frame units since it was made.
    float age = 0;
    // Its hit box, from its position (points).
    gx::Vec2 hitBoxOffset;
    gx::Vec2 hitBoxSize{40.0f, 40.0f};
    gx::Vec2 targetPosition;
    gx::Vec2 targetVelocity;
    int attacks = 0;

private:
    void placeBody(const gx::Vec2& point, bool stop);
};
