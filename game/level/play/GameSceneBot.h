#pragma once

// A scripted player for a level: it decides from what it sees in the level
// which of the HUD's on-screen controls to hold this frame (a walk button,
// the jump button, the shoot button, the bait slot) and presses them as a
// player's fingers do: touches at the controls' press points through the GL
// view's touch entry, the path the touch screen and the keyboard layer use.
// So it can do only what a player can: walk, jump, fire at the weapon's own
// angle when the shoot button is let go, throw the slot's bait when the slot
// is tapped. It logs every frame's held controls so that a run can be
// repeated exactly. The benchmark's level mode and the program-level tests
// drive levels with it; the scene's frame calls `step` before the players'
// input steps (LevelFrameDriver::controlStep).

#include "engine/math/Vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

class BreakableSpawnObject;
class Controls;
class GameScene;
class Level;
class SpawnPoint;
class Zombie;

class GameSceneBot {
public:
    // One frame's input: the controls held down during it. A shot goes off
    // when the shoot button is let go, a bait flies when the bait slot is.
    struct Input {
        // The walk button held: -1 left, 0 none, 1 right.
        int move = 0;
        bool jump = false;
        bool fire = false;
        bool bait = false;
        bool operator==(const Input& other) const {
            return move == other.move && jump == other.jump && fire == other.fire && bait == other.bait;
        }
    };

    // The bot plays the scene; with a log it repeats that log instead (and
    // stands still once the log is used up).
    explicit GameSceneBot(GameScene* scene);
    GameSceneBot(GameScene* scene, std::vector<Input> replay);
    // Lifts the fingers still down.
    ~GameSceneBot();
    GameSceneBot(const GameSceneBot&) = delete;
    GameSceneBot& operator=(const GameSceneBot&) = delete;

    // Wires the bot into the scene's frame; a bot lives as long as the
    // scene's frame may call it (`detach` or the scene's end). Detaching
    // lifts its fingers.
    void attach();
    void detach();
    void step();

    const std::vector<Input>& log() const { return _log; }
    // not called in play: read access for developers running the bot
    int framesPlayed() const { return _frame; }

    // The bot's choices (frames of 1/60 s).
    static constexpr int kLandingFrames = 60;
    static constexpr int kFireEvery = 45;
    // The longest the shoot button is held (it is let go once the harpoon is
    // fully charged and the target in range), how far beyond the walking
    // distance the press begins, and how long the bait slot is held for a
    // tap.
    static constexpr int kFireHold = 240;
    static constexpr float kChargeAhead = 500;
    static constexpr int kTapHold = 2;
    static constexpr int kBaitEvery = 600;
    static constexpr float kWalkBeyond = 420;
    // How far a shot of the weapon in hand (the HUD's current weapon)
    // carries toward a zombie. A net opens in flight and drops within a few
    // hundred points, short of where the bot lets a harpoon go: with the net
    // gun the bot walks up to kNetReach less kReachMargin and lets go within
    // kNetReach. The other weapons carry farther than the bot ever shoots.
    static constexpr float kNetReach = 280;
    static constexpr float kReachMargin = 100;
    static float weaponReach(int weapon);
    // How near the bot walks up to a zombie that runs away.
    static constexpr float kFollowFleeing = 200;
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
    // A walk one way that gains less than kProgressDistance points in
    // kGiveUpFrames frames, jumps and all, turns back for kTurnBackFrames.
    static constexpr float kProgressDistance = 40;
    static constexpr int kGiveUpFrames = 150;
    static constexpr int kTurnBackFrames = 90;

    // What a player of the level looks for: the nearest zombie still free
    // (not dead, lifted or harpooned), and the nearest hole zombies can still
    // climb out of, measured along x (its distance in `distance`); null when
    // there is none.
    static std::shared_ptr<Zombie> nearestFreeZombie(const Level& level, const gx::Vec2& from);
    static std::shared_ptr<SpawnPoint> nearestActiveHole(const Level& level, const gx::Vec2& from, float& distance);
    // Whether a bait lies close enough to the hole to lure its zombies out:
    // one thrown at another hole, or left behind, lures nobody from it.
    static bool baitNearHole(const Level& level, const SpawnPoint& hole);

private:
    Input decide();
    // Walks toward `at` until within `walkBeyond` points, faces it and fires
    // every kFireEvery frames.
    void shootAt(Input& input, const gx::Vec2& me, const gx::Vec2& at, float walkBeyond);
    // The unbroken hiding place with zombies in it nearest to x, if any.
    std::shared_ptr<BreakableSpawnObject> nearestHidingPlace(float x) const;
    // Holds the jump button while a walk of `input` is blocked, and keeps a
    // jetpack flight going (unless the target lies just below).
    void jumpWhenBlocked(Input& input);
    // Walks the other way a while when a walk makes no headway at all.
    void turnBackWhenStuck(Input& input);
    // Holds or lifts the finger on each control as `input` says.
    void apply(const Input& input);
    // Puts a finger down on a control (at its press point) or lifts it.
    void touch(int area, bool down);
    void liftAll();
    std::shared_ptr<Controls> controls() const;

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
    // This frame's target lies below within the walking distance: a
    // jetpack flight ends here.
    bool _comeDown = false;
    // The walk being watched for headway: its direction, and where and when
    // it last gained ground; the walk back while it lasts.
    int _progressMove = 0;
    float _progressX = 0;
    int _progressFrame = 0;
    int _turnBackMove = 0;
    int _turnBackUntil = -1;
    // The frame the shoot button's press began (-1 while it is up) and the
    // bait slot's.
    int _fireStart = -1;
    int _baitStart = -1000;
    // The fingers down, by control: where each went down.
    struct Finger {
        bool down = false;
        gx::Vec2 point;
    };
    std::vector<Finger> _fingers;
};
