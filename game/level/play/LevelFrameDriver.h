#pragma once

// The physics half of a gameplay frame, in this order: the players' input,
// the pre-step pass (upper-body lean, the vertical speed before the step), the
// world step (1/60 s times the frame factor, 12 and 6 iterations times the
// factor), the drawing of the explosions asked for since the last step, the
// movement pass (the run cycle of every character), the body pass, the purge
// of the one-time action areas that fired. The body pass walks every body of the world and
// applies the rules of the node it carries: level objects, scenery, the cage ship, traps, loose items, nets and
// breakable hiding places (LevelFrameDriverObjects.cpp), projectiles (LevelFrameDriverProjectiles.cpp) and the
// characters' bodies (LevelFrameDriverActors.cpp, the catch in LevelFrameDriverCatching.cpp). The frame ends by
// advancing the game's frame counter.
//
// The gameplay scene calls `frame` from its own update (priority -1, before
// the nodes' own updates at priority 0) and then reads what the frame found:
// `endNow`, `restartRequested`, `bossOnHook`, `referencePlayer`.
//
// The characters' own updates are not called here: each actor schedules its
// node update, which the engine runs once per frame after this frame.

#include "engine/math/Vec2.h"
#include "game/world/actors/ActorPhysics.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class Actor;
class ActorBodyPart;
class BreakableSpawnObject;
class Bullet;
class CageShip;
class CapturingNet;
class GraphicItem;
class Level;
class Player;
class SceneryItem;
class Trap;
class Zombie;
struct ZombieInfoForGameplay;
class b2Body;
class b2Joint;
class b2World;
namespace gx {
class Node;
class Scheduler;
} // namespace gx

class LevelFrameDriver : public ActorPhysics::PhysicsHolder {
public:
    explicit LevelFrameDriver(b2World* world);
    ~LevelFrameDriver();
    LevelFrameDriver(const LevelFrameDriver&) = delete;
    LevelFrameDriver& operator=(const LevelFrameDriver&) = delete;

    // The characters the pre-step and movement passes walk (the player and
    // every zombie, in the level's order).
    std::vector<std::shared_ptr<Actor>> actors;
    // The players whose input step runs first each frame (also in `actors`).
    // A player taken out of play leaves this list.
    std::vector<std::shared_ptr<Player>> players;
    // The level: its hooks hear splashes, fired traps, catches and actors
    // leaving play; its lists give the cage ship and the hiding places.
    std::weak_ptr<Level> level;
    // Called at the start of each frame, before the players' input steps (a
    // scripted scene's own input).
    std::function<void()> controlStep;

    class SceneServices;
    // The gameplay scene that runs the frame. Without one (a level world run
    // by itself) a projectile leaves play by its body and node alone, no
    // rewards drop and released zombies are not made.
    SceneServices* scene = nullptr;

    // An actor in the air longer than this (seconds) is falling.
    static constexpr float kFallingAfter = 0.7f;
    // Maximum counted time on the ground (seconds).
    static constexpr float kMaxGroundTime = 10.0f;
    // The cage hook reaches for a ready catch within this distance (points;
    // 40 from the player for a harpoon it holds), tested every fifth frame;
    // the catch is lifted after this many frames under the hook.
    static constexpr float kHookReach = 60.0f;
    static constexpr float kHookReachFromPlayer = 40.0f;
    static constexpr float kFramesUnderHook = 8.0f;

    // The world step of a frame factor: seconds and the two iteration
    // counts (halves away from zero).
    struct PhysicsStep {
        float seconds = 0;
        int velocityIterations = 0;
        int positionIterations = 0;
    };
    static PhysicsStep physicsStepFor(float frameFactor);

    // One frame; `dt` is the engine's frame time in seconds (used only by
    // the freezer dart's homing delay and the nail tearing).
    void frame(float dt = 1.0f / 60.0f);

    // What the last frame found, for the scene.
    // An escaping zombie ended the level during the body pass.
    bool endNow() const { return _endNow; }
    // The player was taken out of play: the scene reloads the level.
    bool restartRequested() const { return _restartRequested; }
    // A special zombie is the first catch of a harpoon whose balloon has not
    // risen yet: the level-clear sequence waits.
    bool bossOnHook() const { return _bossOnHook; }
    // The player whose input step ran last (spawned zombies turn to it).
    std::shared_ptr<Player> referencePlayer() const { return _referencePlayer.lock(); }
    int frameCount() const { return _frames; }

    // Runs `frame` on every tick of the scheduler, before the nodes' own
    // updates (scripted runs without a scene). `stop` (and the destructor)
    // take it off again.
    void start(gx::Scheduler* scheduler);
    void stop();

    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;

private:
    // The actors of a list of weak links that are still alive, in order.
    static std::vector<std::shared_ptr<Actor>> liveActors(const std::vector<std::weak_ptr<Actor>>& list);
    // Steps 5 and 8 walk the first n entries, each read again by index (the
    // list may shrink during the frame).
    void preStepPass(std::size_t n);
    void movementPass(std::size_t n);
    void bodyPass(float k, float dt);

    // Level objects (LevelFrameDriverObjects.cpp): true when the node was
    // one of those kinds.
    bool handleLevelObjectBody(b2Body* body, gx::Node* node);
    void handleTrap(Trap& trap);
    void handleGraphicItem(GraphicItem& item, b2Body* body);
    void handleNet(CapturingNet& net);
    void handleBreakable(BreakableSpawnObject& object);

    // Characters (LevelFrameDriverActors.cpp).
    void handleBodyPart(ActorBodyPart& part, b2Body* body, float k);
    // True when the actor left play (its bodies are gone).
    bool removeActorIfRequested(const std::shared_ptr<Actor>& actor);
    bool handOverLiftedActor(const std::shared_ptr<Actor>& actor);
    void plutoniumShower(Zombie& zombie);
    void zombieEffects(Zombie& zombie);
    void movementState(Actor& actor, float k);
    void actionAreas(const std::shared_ptr<Actor>& actor);

    // The catch (LevelFrameDriverCatching.cpp).
    void catchStep(const std::shared_ptr<Actor>& actor, float k);
    void hookedActor(const std::shared_ptr<Actor>& actor, const std::shared_ptr<Bullet>& harpoon);
    void jointHarpoon(const std::shared_ptr<Actor>& actor, const std::shared_ptr<Bullet>& harpoon);
    void becameUnconscious(const std::shared_ptr<Actor>& actor);
    void hookStep(const std::shared_ptr<Actor>& actor, float k);
    // The level's `zombiesCaught` hook (nothing for an empty list).
    void reportCatch(const std::vector<std::shared_ptr<Actor>>& caught, int mode, int equipment);

    // Projectiles (LevelFrameDriverProjectiles.cpp).
    void handleBullet(Bullet& bullet, float k, float dt);
    void removeBullet(Bullet& bullet, bool immediately);
    void retractHarpoon(Bullet& bullet, float k, const std::shared_ptr<Actor>& owner, bool ownerIsPlayer);
    void anchorHarpoon(Bullet& bullet, bool ownerIsPlayer);
    void launchBalloon(Bullet& bullet, const std::shared_ptr<Player>& player);
    void reelHarpoon(Bullet& bullet, float k, const std::shared_ptr<Actor>& owner, bool ownerIsPlayer);
    void finishHarpoon(Bullet& bullet);
    void burstBombShell(Bullet& bullet, const std::shared_ptr<Player>& player);
    // False when the ball's handling ends here.
    bool teslaStep(Bullet& bullet, float k, const std::shared_ptr<Player>& player);
    void freezerHoming(Bullet& bullet, float k, float dt);

    std::shared_ptr<Level> currentLevel() const { return level.lock(); }
    std::shared_ptr<CageShip> cageShip() const;

    b2World* _world;
    gx::Scheduler* _scheduler = nullptr;
    int _frames = 0;
    bool _endNow = false;
    bool _restartRequested = false;
    bool _bossOnHook = false;
    std::weak_ptr<Player> _referencePlayer;
    // Bodies destroyed while the body pass runs: the pass skips them.
    bool _inBodyPass = false;
    std::unordered_set<b2Body*> _destroyedInPass;
};

// What the frame asks of the gameplay scene: taking a projectile out of
// play, the coins and part a caught zombie drops, a zombie released from
// a hiding place, and a zombie leaving its masked container.
class LevelFrameDriver::SceneServices {
public:
    virtual void removeBullet(Bullet* bullet, bool immediately) = 0;
    virtual void dropCatchRewards(const std::shared_ptr<Zombie>& zombie) = 0;
    virtual std::shared_ptr<Zombie> addZombieWithCoords(const gx::Vec2& position,
                                                        std::shared_ptr<ZombieInfoForGameplay> info) = 0;
    virtual void switchZombieContainer(const std::shared_ptr<Zombie>& zombie) = 0;
    // Whether an empty harpoon's reel pulls with less strength below a
    // height (a level with water), and that height.
    virtual bool limitsHarpoonPull() const { return false; }
    virtual float getHarpoonPullLimitY() const { return 0; }

protected:
    ~SceneServices() = default;
};
