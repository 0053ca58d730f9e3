#pragma once

// A scripted player for a level: it sets the HUD's per-frame input (walking,
// aiming, firing the harpoon, throwing a bait) from what it sees in the
// level, and logs every frame's input so that a run can be repeated exactly.
// The benchmark's level mode and the program-level tests drive levels with
// it; the scene's frame calls `step` before the players' input steps
// (LevelFrameDriver::controlStep).

#include "engine/math/Vec2.h"

#include <memory>
#include <vector>

class BreakableSpawnObject;
class GameScene;
class Level;
class SpawnPoint;
class Zombie;

class GameSceneBot {
public:
    // One frame's input.
    struct Input {
        // -1 left, 0 none, 1 right.
        int move = 0;
        bool fire = false;
        // Degrees above the facing direction, -1 none.
        float aim = -1;
        // The item thrown from the bait slot this frame, -3 none.
        int throwItem = -3;
        // The jump button held down this frame.
        bool jump = false;
        bool operator==(const Input& other) const {
            return move == other.move && fire == other.fire && aim == other.aim && throwItem == other.throwItem &&
                   jump == other.jump;
        }
    };

    // The bot plays the scene; with a log it repeats that log instead (and
    // stands still once the log is used up).
    explicit GameSceneBot(GameScene* scene);
    GameSceneBot(GameScene* scene, std::vector<Input> replay);

    // Wires the bot into the scene's frame; a bot lives as long as the
    // scene's frame may call it (`detach` or the scene's end).
    void attach();
    void detach();
    void step();

    const std::vector<Input>& log() const { return _log; }
    // not called in play: read access for developers running the bot
    int framesPlayed() const { return _frame; }

    // The bot's choices (frames of 1/60 s).
    static constexpr int kLandingFrames = 60;
    static constexpr int kFireEvery = 45;
    static constexpr int kBaitEvery = 600;
    static constexpr float kWalkBeyond = 420;
    static constexpr float kStopWithin = 220;
    // How near a hole the bot comes before it throws a bait toward it.
    static constexpr float kHoleApproach = 200;
    // How near a breakable hiding place the bot walks before it shoots it
    // open.
    static constexpr float kPlaceApproach = 250;
    // How far it backs off from the holes once the bait lies there.
    static constexpr float kHoleRetreat = 650;
    // A walk that gains less than kStuckDistance points over kStuckFrames
    // frames is blocked (a step up, a stump): the bot holds the jump button
    // for kJumpHold frames, then lets it go for at least as long.
    static constexpr int kStuckFrames = 12;
    static constexpr float kStuckDistance = 4;
    static constexpr int kJumpHold = 8;

    // What a player of the level looks for: the nearest zombie still free
    // (not dead, lifted or harpooned), and the nearest hole zombies can still
    // climb out of, measured along x (its distance in `distance`); null when
    // there is none.
    static std::shared_ptr<Zombie> nearestFreeZombie(const Level& level, const gx::Vec2& from);
    static std::shared_ptr<SpawnPoint> nearestActiveHole(const Level& level, const gx::Vec2& from, float& distance);

private:
    Input decide();
    // Walks toward `at` until within `walkBeyond` points, faces it, aims a
    // little above it and fires every kFireEvery frames.
    void shootAt(Input& input, const gx::Vec2& me, const gx::Vec2& at, float walkBeyond);
    // The unbroken hiding place with zombies in it nearest to x, if any.
    std::shared_ptr<BreakableSpawnObject> nearestHidingPlace(float x) const;
    // Holds the jump button while a walk of `input` is blocked.
    void jumpWhenBlocked(Input& input);
    void apply(const Input& input);

    GameScene* _scene;
    bool _replaying = false;
    std::vector<Input> _replay;
    std::vector<Input> _log;
    int _frame = 0;
    int _lastShot = -1000;
    int _lastBait = -1000;
    // The player's x at the frames it was asked to walk (newest last), and
    // the frame the jump button was last pressed.
    std::vector<float> _walkTrail;
    int _trailMove = 0;
    int _jumpStart = -1000;
};
