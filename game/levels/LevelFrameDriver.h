#pragma once

// One gameplay frame for a level's world and characters, in the scene's
// order: the players' control steps, the upper-body poses, the world step
// (1/60 s times the frame factor, 12 and 6 iterations times the factor), the
// work queued during the step, the movement pass (the run cycle of every
// character that stands or runs), the ground, jump and net bookkeeping, and
// the placement of each character on its main body.
//
// The characters' own updates are not called here: each actor schedules its
// node update, which the engine runs once per frame after this frame (the
// driver runs at priority -1, before the nodes' priority 0) while the level is
// in the running scene.

#include <functional>
#include <memory>
#include <vector>

class Actor;
class Bullet;
class Level;
class Player;
class b2World;
namespace gx {
class Node;
class Scheduler;
} // namespace gx

class LevelFrameDriver {
public:
    explicit LevelFrameDriver(b2World* world) : _world(world) {}
    ~LevelFrameDriver();
    LevelFrameDriver(const LevelFrameDriver&) = delete;
    LevelFrameDriver& operator=(const LevelFrameDriver&) = delete;

    std::vector<std::shared_ptr<Actor>> actors;
    // The players whose control step runs first each frame (also in
    // `actors`).
    std::vector<std::shared_ptr<Player>> players;
    std::vector<std::weak_ptr<Bullet>> bullets;
    // The bolts the flying tesla traps released: kept until they leave
    // their layer or lose their body.
    std::vector<std::shared_ptr<Bullet>> trapBolts;
    // The level whose water hears the items' crossings.
    std::weak_ptr<Level> level;
    // The level's pass over its zombies after the placement: sight test,
    // scared neighbours every tenth frame, baits (off: the zombies notice
    // only what their own tick sees).
    bool zombieSenses = true;
    // Called at the start of each frame, before the players' control steps
    // (a scripted scene's own input).
    std::function<void()> controlStep;

    // The ground state the bookkeeping keeps: an actor in the air longer than
    // this (seconds) is falling.
    static constexpr float kFallingAfter = 0.7f;
    // Maximum counted time on the ground (seconds).
    static constexpr float kMaxGroundTime = 10.0f;

    void frame();
    // Applies a collected item to the first player (by its kind), takes it
    // out of the level's list and flies it into the player.
    void pickUpItem(const std::shared_ptr<gx::Node>& item);

    // The cage hook reaches for a ready catch within this distance (points),
    // tested every fifth frame; the catch is lifted after this many frames
    // under the hook.
    static constexpr float kHookReach = 60.0f;
    static constexpr float kFramesUnderHook = 8.0f;
    int frameCount() const { return _frames; }

    // Runs `frame` on every tick of the scheduler, before the nodes' own
    // updates. `stop` (and the destructor) take it off again.
    void start(gx::Scheduler* scheduler);
    void stop();

private:
    void movementPass(const std::vector<std::shared_ptr<Actor>>& list);
    // The traps after the step: splashes to the level, fired traps to the
    // level's handling; a fired flying trap leaves the world, the tesla trap
    // releasing its bolt at what it caught.
    void trapPass(Level* level);
    void groundBookkeeping(Actor& actor, float k);
    void hookStep(Actor& actor, float k);

    b2World* _world;
    gx::Scheduler* _scheduler = nullptr;
    int _frames = 0;
};
