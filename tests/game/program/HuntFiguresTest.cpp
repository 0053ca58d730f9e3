// The figures a hunter meets, measured in play at 1136 x 640 and printed as a
// table, each beside the figure the game's rules give for it: the hunter's
// walk (with and without the harpoon charging) and jump; how long a charge
// takes and where a thrown bait comes down; a tapped and a full
// harpoon shot on flat ground and uphill, the angle it leaves at and what
// stops it (its rope or its arc); whether the shot turns toward a zombie in
// front; how long a zombie of each grade met in the first hunts takes to
// notice a hunter standing or walking 150, 300, 450, 600 and 650 points away; how
// fast a scared zombie runs and where it leaves; how far a hole sees, and how
// soon the head peeking out of it ducks when the hunter comes onto it.
//
// The hunter acts by keys and frames. Only his place is set by hand before a
// figure is taken (he is put down at a measured distance, as the ship puts
// him down at the start), since walking there would be seen on the way. The
// zombies are the level's own, out of their holes by themselves; the one a
// figure is taken of is chosen as a person chooses it, by what is drawn: a
// zombie seen in the view, out of its hole, with no mark over its head. The
// holes he baits, watches and keeps away from are those the view showed him
// on a crossing of the level, a hole a head was seen peeking from first.
// Flags are read only afterwards, to check and take the figure.
//
// The rules' figures are typed from the rules: the hunter runs up to his
// speed limit of 17 metres a second, under a gravity of 25 x 1.3, and jumps
// at 12; a full charge takes the first harpoon's reload time of 1 s; a bait
// leaves 10 points ahead and 30 up at 3 m/s forward and 7 up, damped by 1;
// the first harpoon leaves 5 degrees over the level at 26 metres a second
// plus 16 for a full charge, under a gravity of 25, on a rope of 9 links
// (each hinged 0.9 m from the next, the last 0.25 m from the hunter's body,
// the first 0.5 + 1.5625 m behind the harpoon's tip); its shot is not turned
// by the aim (only the net gun's is). A zombie's meter, while it sees the
// hunter within 600 points, first gains 0.25 and then 0.15 f a frame, f = 1
// within 150 points and otherwise max(0.15, 1 - (d - 150) / 450) times its
// grade's factor (grade 1 0.3, 2 0.5, 3 0.65, 4 1.5), or 0.025 a frame while
// a scared zombie alarms it; when it passes 1 the zombie is scared. A scared
// zombie runs at its own 8 m/s times its grade's base (1 0.6, 2 0.8, 3 0.85,
// 4 1.0), boosted near the hunter, to the nearest hiding spot away from him
// or a free hole at least 400 points off, and leaves the level there. A hole
// sees the hunter within 300 points in the swamp.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/core/shell/FPSManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/Weapon.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"
#include "ProgramTestSupport.h"
#include "support/game/ProgramSight.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <typeinfo>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace gx::test {
namespace {

constexpr float kPointsPerMeter = 32;
constexpr float kPi = 3.14159265f;
// The hunter's run and jump, the gravity on him.
constexpr float kRunSpeed = 17.0f * kPointsPerMeter;
// A zombie's own run (7.9 to 8.1 m/s) before its grade's base.
constexpr float kZombieRun = 8.0f * kPointsPerMeter;
constexpr float kJumpSpeed = 12.0f;
constexpr float kHunterGravity = 25.0f * 1.3f;
// The first harpoon.
constexpr float kTapSpeed = 26.0f;
constexpr float kFullSpeed = 26.0f + 16.0f;
constexpr float kShotAngle = 5.0f;
// The first harpoon's reload time, which the HUD hands the player as the
// time of a full charge.
constexpr float kChargeSeconds = 1.0f;
constexpr float kHarpoonGravity = 25.0f;
constexpr int kRopeLinks = 9;
constexpr float kRopeSpan = (0.25f + (kRopeLinks - 1) * 0.9f + 0.5f + 1.5625f) * kPointsPerMeter;
constexpr float kAimRange = kRopeLinks * 0.5f * 64 + 200;
// The aim looks from 12 points over the hunter's middle, which stands some
// 38 points over the ground.
constexpr float kGunHeight = 38 + 12;
// Sight.
constexpr float kZombieSight = 600;
constexpr float kHoleSight = 300;
// A head up in its hole that sees the hunter nearer than 200 points: the
// hole learns of him on its next look (every 5th frame), its look of 10 to
// 20 frames runs down five times as fast, and the head dives at 0.1 a frame
// (10 frames, and one more to pass below the mud).
constexpr int kDuckFrames = 5 + 4 + 11;
// Where the hunter watches a baited hole from: this far beyond where the
// bait lands (it is thrown from 250 points and lands some 56 ahead), out
// of a zombie's sight of it there; the view reaches some 750 points ahead
// of him, unless a level's end stops it.
constexpr float kBaitLandsFromHole = 250 - 56;
constexpr float kWatchBeyondBait = 640;
constexpr float kViewReach = 800;

float gradeFactor(int grade) {
    switch (grade) {
    case 2:
        return 0.5f;
    case 3:
        return 0.65f;
    case 4:
        return 1.5f;
    case 5:
    case 6:
        return 2.0f;
    default:
        return 0.3f;
    }
}
float gradeRunBase(int grade) {
    switch (grade) {
    case 2:
        return 0.8f;
    case 3:
        return 0.85f;
    case 4:
    case 5:
    case 6:
        return 1.0f;
    default:
        return 0.6f;
    }
}
// Near distance and near boost of a grade's run.
void gradeRunBoost(int grade, float& near, float& boost) {
    near = 200, boost = 0.6f;
    if (grade == 2) near = 250, boost = 0.6f;
    if (grade == 3) near = 250, boost = 0.7f;
    if (grade == 4) near = 300, boost = 0.5f;
}

struct Row {
    std::string what;
    float measured;
    float rule;
    std::string unit;
    std::string note;
};

class HuntFigures : public PlayerTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }
    Level* level() const { return scene() && scene()->getLevel() ? scene()->getLevel().get() : nullptr; }
    Player* hunter() const { return scene() && scene()->getPlayer() ? scene()->getPlayer().get() : nullptr; }

    void row(const std::string& what, float measured, float rule, const std::string& unit,
             const std::string& note = "") {
        _rows.push_back({what, measured, rule, unit, note});
    }
    void printTable(const char* title) {
        std::printf("\nhunt figures: %s (1136 x 640)\n", title);
        std::printf("hunt figures: %-46s %10s %10s  %s\n", "figure", "measured", "rules", "unit / note");
        for (const Row& r : _rows)
            std::printf("hunt figures: %-46s %10.2f %10.2f  %s %s\n", r.what.c_str(), r.measured, r.rule,
                        r.unit.c_str(), r.note.c_str());
        std::fflush(stdout);
    }

    // The game started as main starts it, then a swamp hunt opened with
    // `zombies` plain zombies of the grade, the first harpoon in hand and a
    // bag of baits; the controls up and the hunter on his feet.
    void openHunt(int grade, int zombies, int levelNumber) {
        setLaunchSize(1136, 640);
        // The game's draws seeded: every run prints the same figures, the
        // ones the README gives.
        const ScopedLaunchSeed seed("11");
        launchWithSession();
        if (HasFatalFailure()) return;
        waitForMenu();
        if (HasFatalFailure()) return;
        const std::shared_ptr<GameData> data = GameData::getInstance();
        const auto baits = data->getEquipmentData(15);
        ASSERT_TRUE(baits && data->getMiscData());
        baits->bought = true;
        baits->stock = 20;
        data->getMiscData()->secondaryItem1 = 15;
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies.clear();
        for (int i = 0; i < zombies; ++i)
            state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraitsAndGrade(12, 0, 0, 0, grade));
        state->levelZombieCap = zombies;
        state->caughtZombies.clear();
        state->setCurrentLevel(levelNumber);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        std::srand(11);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        ASSERT_TRUE(runUntil([this] { return scene() && hunter() && level(); }, 60))
            << "the hunt never opened: " << (runningScene() ? typeid(*runningScene()).name() : "none") << " "
            << (scene() != nullptr) << (scene() && hunter()) << (scene() && level());
        ASSERT_TRUE(tapThroughToControls(scene())) << "the controls never showed";
        runSeconds(1.5);
    }

    // The top of the ground under x, below `from`.
    float groundTop(float x, float from = -1e9f) const {
        if (from < -1e8f) from = level()->getLevelMax().y;
        RayCastCallbackForGroundOnly ray;
        const float to = level()->getLevelMin().y - 500;
        level()->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(x, from)), pixelsToMeters(Vec2(x, to)));
        return ray.fixture ? metersToPixels(ray.point.x, ray.point.y).y : to;
    }
    bool clearSight(const Vec2& from, const Vec2& to) const {
        RayCastCallbackForZombieVision ray;
        rayCastForZombieVision(level()->getWorld(), ray, pixelsToMeters(from), pixelsToMeters(to));
        return !ray.isBlocked();
    }

    // The hunter set down standing at x, turned to face `right` by a tap of
    // the walk key, and settled for `settle` frames.
    void putHunter(float x, bool right, int settle = 40) {
        Player* p = hunter();
        ASSERT_NE(p, nullptr);
        p->setPositionWithBodies(Vec2(x, groundTop(x) + 45));
        p->setVelocity(0, 0);
        runFrames(20);
        const int key = right ? SDLK_RIGHT : SDLK_LEFT;
        keyDown(key);
        runFrames(1);
        keyUp(key);
        runFrames(settle);
    }

    // Walks by the key for `seconds`; the speed over the last half, points a
    // second.
    float walk(int key, double seconds, bool charging) {
        if (charging) keyDown(SDLK_f);
        keyDown(key);
        runSeconds(seconds / 2);
        const float x0 = hunter()->getPositionX();
        runSeconds(seconds / 2);
        const float x1 = hunter()->getPositionX();
        keyUp(key);
        if (charging) keyUp(SDLK_f);
        runSeconds(1.0);
        waitForHarpoon();
        return std::fabs(x1 - x0) / float(seconds / 2);
    }

    Bullet* flyingHarpoon() const {
        Node* found = findNode([](Node* node) {
            auto* b = dynamic_cast<Bullet*>(node);
            return b && !b->_removed && b->_kind >= 0 && b->_kind <= 2;
        });
        return dynamic_cast<Bullet*>(found);
    }
    void waitForHarpoon() {
        runGameUntil([this] { return !flyingHarpoon() && hunter()->weapon && hunter()->weapon->canShoot(); }, 8);
        runFrames(10);
    }

    struct Shot {
        float speed = 0, angle = 0, reach = 0, tipDistance = 0, startAhead = 0;
        bool grounded = false;
        float startHeight = 0;
    };
    // A shot by F held `holdFrames` frames: its launch speed (m/s) and angle
    // (degrees over the level), how far ahead of the hunter its tip got and
    // its greatest distance from his body, and whether it met the ground.
    Shot shoot(int holdFrames) {
        Shot shot;
        Player* p = hunter();
        const Vec2 body = p->getPosition();
        const float dir = p->_facingRight ? 1.0f : -1.0f;
        keyDown(SDLK_f);
        runFrames(holdFrames);
        keyUp(SDLK_f);
        Bullet* b = nullptr;
        for (int i = 0; i < 10 && !(b = flyingHarpoon()); ++i) runFrames(1);
        if (!b || !b->_body) return shot;
        // The launch as the gun gave it (a frame's fall already bends the
        // body's own velocity).
        shot.speed = b->_speed;
        shot.angle = std::atan2(std::sin(b->_angle), std::cos(b->_angle) * dir) * 180 / kPi;
        shot.startHeight = b->getPositionY() - groundTop(b->getPositionX(), b->getPositionY());
        shot.startAhead = (b->getPositionX() - body.x) * dir;
        for (int i = 0; i < 90 && flyingHarpoon() == b && !b->_retracting; ++i) {
            const Vec2 tip = b->getPosition();
            shot.reach = std::max(shot.reach, (tip.x - body.x) * dir);
            shot.tipDistance = std::max(shot.tipDistance, tip.distance(p->getPosition()));
            shot.grounded = shot.grounded || b->_touchedGround || b->_stuckInGround;
            if (b->_deactivated) break;
            runFrames(1);
        }
        waitForHarpoon();
        return shot;
    }

    // Where a harpoon launched from `start` (points) at speed v (m/s), the
    // rules' angle, first meets the ground ahead (`dir`), stepped by 1/240 s;
    // its reach ahead, or the rope's span when the rope stops it first.
    float ruleReach(const Vec2& start, float v, float dir, float* arcOut, bool* ropeLimits) const {
        const float a = kShotAngle * kPi / 180;
        float x = 0, y = 0, vx = v * std::cos(a) * kPointsPerMeter, vy = v * std::sin(a) * kPointsPerMeter;
        const float dt = 1.0f / 240;
        float arc = 0;
        for (int i = 0; i < 2000; ++i) {
            x += vx * dt;
            vy -= kHarpoonGravity * kPointsPerMeter * dt;
            y += vy * dt;
            if (start.y + y <= groundTop(start.x + dir * x, start.y + y + 200)) break;
            arc = x;
        }
        *arcOut = arc;
        *ropeLimits = arc > kRopeSpan;
        return std::min(arc, kRopeSpan);
    }

    // A tapped and a full shot, each by F from the hunter set down at x
    // facing right: its reach ahead beside the rule's (the arc from where it
    // left the gun, or the rope's span), and with `launch` its speed and
    // angle and how far the rope let its tip go.
    void measureShots(float x, const std::string& ground, bool launch) {
        struct ShotCase {
            const char* name;
            int hold;
            float speed;
        };
        for (const ShotCase& c : {ShotCase{"tapped shot", 1, kTapSpeed}, ShotCase{"full shot", 60, kFullSpeed}}) {
            putHunter(x, true);
            const Vec2 from = hunter()->getPosition();
            const Shot s = shoot(c.hold);
            float arc = 0;
            bool rope = false;
            const float rule = std::min(
                s.startAhead + ruleReach(Vec2(from.x + s.startAhead, groundTop(from.x + s.startAhead) + s.startHeight),
                                         c.speed, 1, &arc, &rope),
                kRopeSpan);
            rope = rope || s.startAhead + arc > kRopeSpan;
            const std::string name = c.name;
            if (!launch) {
                row(name + ": reach ahead, " + ground, s.reach, rule, "points",
                    rope ? "limited by the rope" : "limited by the arc");
                EXPECT_NEAR(s.reach, rule, rule * 0.15f) << c.name << " " << ground;
                continue;
            }
            row(name + ": launch speed", s.speed, c.speed, "m/s");
            row(name + ": angle over the level", s.angle, kShotAngle, "degrees");
            row(name + ": reach ahead, " + ground, s.reach, rule, "points",
                std::string("limited by ") + (rope ? "the rope (span " : "the arc (rope span ") +
                    std::to_string(int(kRopeSpan)) + ", arc " + std::to_string(int(arc)) + ")" +
                    (s.grounded ? "; met the ground" : "; pulled back in the air") + "; tip at most " +
                    std::to_string(int(s.tipDistance)) + " from his body");
            EXPECT_NEAR(s.speed, c.speed, 1.0f) << c.name;
            EXPECT_NEAR(s.angle, kShotAngle, 1.0f) << c.name;
            // The rope's hinges give a little under a full shot's pull.
            EXPECT_NEAR(s.reach, rule, rule * (rope ? 0.25f : 0.12f)) << c.name;
            EXPECT_LE(s.tipDistance, kRopeSpan + 40) << c.name << ": the rope holds the harpoon";
        }
    }

    // A zombie seen now out of its hole with no mark over its head (neither
    // the "!" of one that noticed the hunter nor the meter of one noticing
    // him): the level's zombie whose feet stand where it is seen, so that
    // its figures can be read afterwards. A zombie standing on a hole seen
    // in the view may still be rising from it: it is not taken.
    std::shared_ptr<Zombie> unawareZombieSeen() const {
        const std::vector<SeenThing> seen = seenOnScreen(scene());
        for (const SeenThing& thing : seen) {
            if (thing.kind != SeenThing::Kind::Zombie || markOver(thing, seen, true)) continue;
            bool onAHole = false;
            for (const SeenThing& hole : seen)
                onAHole = onAHole || (hole.kind == SeenThing::Kind::Hole &&
                                      std::fabs(hole.place.x - thing.place.x) < hole.box.size.width / 2 + 20);
            if (onAHole) continue;
            // The level's zombie drawn there.
            std::shared_ptr<Zombie> standing;
            for (const auto& z : level()->_zombies)
                if (z && z.get() == thing.node) standing = z;
            if (standing) return standing;
        }
        return nullptr;
    }

    // Holes watched, and baited when nothing is seen, until a zombie is seen
    // unaware in every look for a sixth of a second (a meter only fading in
    // is not missed by one look); the zombie, its flags checked against what
    // was seen.
    std::shared_ptr<Zombie> watchForUnawareZombie() {
        constexpr int kSteadyFrames = 10;
        std::shared_ptr<Zombie> candidate;
        int steady = 0;
        const auto seenSteadily = [&] {
            const std::shared_ptr<Zombie> now = unawareZombieSeen();
            steady = now && now == candidate ? steady + 1 : 0;
            candidate = now;
            return steady >= kSteadyFrames;
        };
        for (int tries = 0; tries < 8; ++tries) {
            // With every hole empty (its zombies out), the last one watched.
            std::shared_ptr<SpawnPoint> hole = holeToBait();
            if (!hole) hole = _watched.lock();
            if (!hole) break;
            _watched = hole;
            // A zombie out already is looked for first: a bait thrown from
            // close by would scare it.
            watch(*hole);
            bool seen = runGameUntil(seenSteadily, 1.0);
            lookForHoles();
            if (!seen) {
                throwBait(*hole);
                watch(*hole);
                seen = runGameUntil(seenSteadily, 15);
                lookForHoles();
                if (!seen)
                    for (SeenHole& known : _seenHoles)
                        if (known.hole.lock() == hole) ++known.baited;
            }
            if (!seen) continue;
            EXPECT_FALSE(candidate->_inSpawnHole || candidate->_spawning) << "a zombie seen out is in its hole";
            EXPECT_EQ(candidate->_awareness, 0) << "a zombie seen with no mark has noticed the hunter";
            EXPECT_EQ(candidate->_awarenessLevel, 0) << "a zombie seen with no meter is noticing the hunter";
            return candidate;
        }
        return nullptr;
    }

    void TearDown() override {
        if (!_rows.empty()) printTable(::testing::UnitTest::GetInstance()->current_test_info()->name());
        _rows.clear();
        PlayerTest::TearDown();
    }

    // A hole in use the hunter has seen drawn in the view, where he saw it, and
    // whether he saw a head peek from it (a zombie waits in that one).
    struct SeenHole {
        std::weak_ptr<SpawnPoint> hole;
        float x = 0;
        bool head = false;
        // Whether a waiting zombie's face was seen drawn down in it.
        bool face = false;
        // Baits thrown to it that brought nobody out.
        int baited = 0;
    };

    // What the view shows of holes now is added to what he knows of them.
    // The level's hole drawn there is looked up only to set the hunter down
    // by it and to read its figures afterwards.
    void lookForHoles() {
        const std::vector<SeenThing> seen = seenOnScreen(scene());
        for (const SeenThing& thing : seen) {
            if (thing.kind != SeenThing::Kind::Hole) continue;
            bool known = false;
            for (SeenHole& hole : _seenHoles)
                if (std::fabs(hole.x - thing.place.x) < 80) {
                    known = true;
                    hole.face = hole.face || thing.text == "face";
                }
            if (known) continue;
            // A hole in use shows its ring round it; a bare one is none to
            // bait nor to keep away from.
            const auto* drawnHole = dynamic_cast<const SpawnPoint*>(thing.node);
            if (!drawnHole || !drawnHole->areaIndicator || !drawnHole->areaIndicator->isVisible() ||
                drawnHole->areaIndicator->getDisplayedOpacity() == 0)
                continue;
            for (const auto& s : level()->_spawnPoints)
                if (s && s.get() == thing.node) _seenHoles.push_back({s, thing.place.x, false, thing.text == "face"});
        }
        for (const SeenThing& thing : seen) {
            if (thing.kind != SeenThing::Kind::HeadInHole) continue;
            for (SeenHole& hole : _seenHoles)
                if (std::fabs(hole.x - thing.place.x) < 80) hole.head = true;
        }
    }
    std::string seenHolesText() const {
        std::string text;
        for (const SeenHole& hole : _seenHoles)
            text += " " + std::to_string(int(hole.x)) + (hole.head ? " head" : "") + " baited " +
                    std::to_string(hole.baited) + (hole.hole.expired() ? " gone" : "") + ";";
        return text;
    }
    // The level as a player first gets to know it: he crosses it (set down
    // about a view's width apart, as he is set down for every figure) and
    // notes the holes the view shows.
    void surveyHoles() {
        for (float x = level()->getLevelMin().x + 300; x < level()->getLevelMax().x - 300; x += 500) {
            putHunter(x, true);
            lookForHoles();
            runFrames(20);
            lookForHoles();
        }
    }

    // The hole to bait, of those seen and baited least in vain: the nearest
    // to the hunter of those a head was seen peeking from whose watching
    // place lets the view reach past the bait (away from the level's ends,
    // where the view stops following him); failing that, of those a head
    // peeked from, then of all.
    std::shared_ptr<SpawnPoint> holeToBait() {
        if (_seenHoles.empty()) surveyHoles();
        int least = 1 << 30;
        for (const SeenHole& seen : _seenHoles)
            if (!seen.hole.expired()) least = std::min(least, seen.baited);
        std::shared_ptr<SpawnPoint> hole;
        float best = 1e9f;
        const float hx = hunter()->getPositionX();
        for (int pass = 0; pass < 3 && !hole; ++pass)
            for (const SeenHole& seen : _seenHoles) {
                const std::shared_ptr<SpawnPoint> s = seen.hole.lock();
                if (!s || seen.baited > least || (pass < 2 && !seen.head)) continue;
                const float at = watchPlace(*s);
                const bool open =
                    at - kViewReach > level()->getLevelMin().x && at + kViewReach < level()->getLevelMax().x;
                if ((open || pass > 0) && std::fabs(seen.x - hx) < best) best = std::fabs(seen.x - hx), hole = s;
            }
        return hole;
    }
    // The side of a hole it looks to, where a bait is thrown from.
    static float baitSide(const SpawnPoint& hole) { return hole.facingRight ? 1.0f : -1.0f; }
    // Where the hunter watches a baited hole from: beyond a zombie's sight of
    // the bait, within the level.
    float watchPlace(const SpawnPoint& hole) const {
        const float at = hole.spawnPosition.x + baitSide(hole) * (kBaitLandsFromHole + kWatchBeyondBait);
        return std::clamp(at, level()->getLevelMin().x + 100, level()->getLevelMax().x - 100);
    }
    void watch(const SpawnPoint& hole) { putHunter(watchPlace(hole), baitSide(hole) < 0); }
    // A bait thrown toward the hole from 250 points on the side it looks to
    // (a tap of B; it lands some 50 points ahead).
    void throwBait(const SpawnPoint& hole) {
        putHunter(hole.spawnPosition.x + baitSide(hole) * 250, baitSide(hole) < 0);
        keyDown(SDLK_b);
        runFrames(2);
        keyUp(SDLK_b);
        runFrames(30);
    }

    // A place on the ground as far as the level allows from every hole seen.
    float farFromHoles() {
        if (_seenHoles.empty()) surveyHoles();
        float bestX = level()->getPlayerStartPosition().x, best = -1;
        for (float x = level()->getLevelMin().x + 100; x < level()->getLevelMax().x - 100; x += 50) {
            if (groundTop(x) < level()->getLevelMin().y) continue;
            float nearest = 1e9f;
            for (const SeenHole& hole : _seenHoles) nearest = std::min(nearest, std::fabs(hole.x - x));
            if (nearest > best) best = nearest, bestX = x;
        }
        return bestX;
    }

    std::vector<Row> _rows;
    std::weak_ptr<SpawnPoint> _watched;
    std::vector<SeenHole> _seenHoles;
};

// The hunter: walk, charging walk, jump; the shots on flat ground and uphill;
// the aim at a zombie in front; a hole's sight.
TEST_F(HuntFigures, TheHuntersWalkJumpShotsAimAndAHolesSight) {
    openHunt(3, 3, 2);
    if (HasFatalFailure()) return;

    ASSERT_EQ(scene()->getControls()->getCurrentWeaponId(), 0) << "the first harpoon is in hand";

    // Flat ground: the widest stretch near the start whose ground stays
    // within 8 points over 500.
    const float minX = level()->getLevelMin().x + 150, maxX = level()->getLevelMax().x - 650;
    float flatX = -1;
    for (float x = minX; x < maxX && flatX < 0; x += 25) {
        const float g = groundTop(x);
        bool flat = true;
        for (float dx = 25; dx <= 500 && flat; dx += 25) flat = std::fabs(groundTop(x + dx) - g) < 8;
        if (flat) flatX = x;
    }
    ASSERT_GE(flatX, 0) << "no flat ground in the level";

    putHunter(flatX, true);
    const float walkSpeed = walk(SDLK_RIGHT, 1.6, false);
    row("walk", walkSpeed, kRunSpeed, "points/s");
    EXPECT_NEAR(walkSpeed, kRunSpeed, kRunSpeed * 0.1f);
    putHunter(flatX, true);
    const float chargeSpeed = walk(SDLK_RIGHT, 1.6, true);
    row("walk while charging", chargeSpeed, kRunSpeed, "points/s", "no rule slows a charging hunter");
    EXPECT_NEAR(chargeSpeed, kRunSpeed, kRunSpeed * 0.1f);

    putHunter(flatX, true);
    const float ground = hunter()->getPositionY();
    keyDown(SDLK_UP);
    float top = ground;
    for (int i = 0; i < 60; ++i) {
        runFrames(1);
        top = std::max(top, hunter()->getPositionY());
    }
    keyUp(SDLK_UP);
    runSeconds(1);
    const float jumpRule = kJumpSpeed * kJumpSpeed / (2 * kHunterGravity) * kPointsPerMeter;
    row("jump height", top - ground, jumpRule, "points");
    EXPECT_NEAR(top - ground, jumpRule, jumpRule * 0.15f);

    // The charge: F held until it is full.
    putHunter(flatX, true);
    keyDown(SDLK_f);
    int chargeFrames = 0;
    for (; chargeFrames < 120 && hunter()->chargeTime < hunter()->chargeTimeMax; ++chargeFrames) runFrames(1);
    keyUp(SDLK_f);
    runSeconds(0.5);
    waitForHarpoon();
    row("charge full after", chargeFrames / 60.0f, kChargeSeconds, "seconds");
    EXPECT_NEAR(chargeFrames / 60.0f, kChargeSeconds, 2.0f / 60);

    // A bait by a tap of B: where it first comes down ahead of the hunter,
    // beside where its throw (from 10 points ahead and 30 up, at 3 m/s
    // forward and 7 up under a gravity of 25, its body damped by 1) comes
    // down.
    putHunter(flatX, true);
    {
        const Vec2 at = hunter()->getPosition();
        const size_t before = level()->_baits.size();
        keyDown(SDLK_b);
        runFrames(2);
        keyUp(SDLK_b);
        std::shared_ptr<Bait> bait;
        for (int i = 0; i < 10 && level()->_baits.size() <= before; ++i) runFrames(1);
        if (level()->_baits.size() > before) bait = level()->_baits.back();
        ASSERT_NE(bait, nullptr) << "B threw no bait";
        float landed = -1, landedY = 0, lastVy = 0;
        for (int i = 0; i < 120 && landed < 0; ++i) {
            runFrames(1);
            const b2Body* body = bait->_body;
            if (!body) break;
            const float vy = body->GetLinearVelocity().y;
            if (lastVy < -1 && vy > lastVy + 1) {
                landed = bait->getPositionX() - at.x;
                landedY = bait->getPositionY();
            }
            lastVy = vy;
        }
        // Stepped as the world steps it, with the bait's linear damping of
        // 1, down to the height at which it came down.
        float x = 10, y = at.y + 30, vx = 3, vy = 7;
        for (int i = 0; i < 600 && (vy > 0 || y > landedY); ++i) {
            vy -= 25.0f / 60;
            vx /= 1 + 1.0f / 60;
            vy /= 1 + 1.0f / 60;
            x += vx * kPointsPerMeter / 60;
            y += vy * kPointsPerMeter / 60;
        }
        const float rule = x;
        row("a bait first lands ahead", landed, rule, "points");
        EXPECT_NEAR(landed, rule, 20);
        runSeconds(1);
    }

    // Both shots from the flat stretch, with their launch figures.
    measureShots(flatX, "flat", true);

    // Uphill: the foot of the steepest rise of at least 60 points over 300.
    float hillX = -1, bestRise = 60;
    for (float x = minX; x < maxX; x += 25) {
        const float rise = groundTop(x + 300) - groundTop(x);
        bool steady = true;
        for (float dx = 50; dx <= 300 && steady; dx += 50) steady = groundTop(x + dx) >= groundTop(x + dx - 50) - 4;
        if (steady && rise > bestRise) bestRise = rise, hillX = x;
    }
    if (hillX < 0)
        row("uphill", 0, 0, "", "no rise of 60 points over 300 in the level");
    else
        measureShots(hillX, "uphill " + std::to_string(int(bestRise)) + "/300", false);

    // A hole's sight: the farthest distance, of 10-point steps, at which a
    // hole with a free line to the hunter notices him.
    // The first hole seen on the way over the level.
    surveyHoles();
    std::shared_ptr<SpawnPoint> hole;
    for (const SeenHole& seen : _seenHoles)
        if ((hole = seen.hole.lock())) break;
    ASSERT_NE(hole, nullptr) << "no hole was seen in the level";
    float seenUpTo = 0;
    bool blocked = false;
    for (float d = 200; d <= 400; d += 10) {
        const float x = hole->spawnPosition.x + d;
        if (x > level()->getLevelMax().x - 100) break;
        putHunter(x, false);
        runFrames(12);
        const Vec2 eye = hunter()->getPosition() + Vec2(0, hunter()->eyeHeight());
        if (!clearSight(hole->spawnPosition + Vec2(0, 20), eye)) {
            blocked = true;
            continue;
        }
        if (hole->playerNear) seenUpTo = (hole->spawnPosition + Vec2(0, 20)).distance(eye);
    }
    row("a hole sees the hunter up to", seenUpTo, kHoleSight, "points",
        std::string(blocked ? "(some steps behind ground) " : "") + "hole at x " +
            std::to_string(int(hole->spawnPosition.x)));
    EXPECT_NEAR(seenUpTo, kHoleSight, 15);

    // The aim at a zombie in front: once a zombie is out, the hunter is set
    // about 250 points from it, facing it, where his gun has a free line to
    // it (the aim takes only a zombie it can see), and shoots a full shot.
    const auto zombie = watchForUnawareZombie();
    ASSERT_TRUE(zombie != nullptr) << "no zombie was seen out unaware; holes seen:" << seenHolesText();
    const Vec2 zAt = zombie->getPosition();
    float standAt = 0, standOff = 0;
    for (float d : {250.0f, 230.0f, 270.0f, 210.0f, 290.0f}) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = zAt.x + side * d;
            if (standOff != 0 || x < level()->getLevelMin().x + 100 || x > level()->getLevelMax().x - 100) continue;
            const Vec2 gun(x, groundTop(x) + kGunHeight);
            if (clearSight(gun, zAt) || clearSight(gun, zAt + Vec2(0, 25))) standAt = x, standOff = d;
        }
    }
    ASSERT_NE(standOff, 0) << "no place with a free line to the zombie";
    const bool fromLeft = standAt < zAt.x;
    // Read as soon as he stands facing it: a zombie that notices him there
    // (in a fifth of a second) runs out of the aim's reach within one.
    putHunter(standAt, fromLeft, 0);
    runFrames(2);
    const float chosen = hunter()->_aimTargetPosition.x;
    const float aimAngle = hunter()->assistedAimAngle;
    const Shot s = shoot(60);
    row("zombie in front: aim target chosen", chosen > -10000 ? 1.0f : 0.0f, 1, "yes/no",
        "nearest in front within " + std::to_string(int(kAimRange)) + "; set " + std::to_string(int(standOff)) +
            " points from it");
    row("zombie in front: the aim's angle toward it", aimAngle, -1, "degrees",
        "printed only: the harpoon's shot ignores it");
    row("zombie in front: shot leaves at", s.angle, kShotAngle, "degrees", "only the net gun is turned");
    EXPECT_GT(chosen, -10000) << "a zombie some 250 points in front, in the gun's sight, is the aim's target";
    EXPECT_NEAR(s.angle, kShotAngle, 1.0f) << "the harpoon leaves at its own angle";
}

// A head that peeks out of its hole ducks when the hunter comes onto the
// hole.
TEST_F(HuntFigures, APeekingHeadDucksWhenTheHunterComesOntoItsHole) {
    openHunt(3, 3, 2);
    if (HasFatalFailure()) return;
    // A head peeks only at a bait: a bait by the hole, the hunter out of its
    // sight until the head is half out (not yet up to let its zombie climb
    // out), then set down on the hole; the frames until the head is back in
    // the mud are counted.
    // The hole is one the view showed with a waiting zombie's face drawn
    // down in it, as the hunter crossed the level.
    surveyHoles();
    std::shared_ptr<SpawnPoint> hole;
    for (const SeenHole& seen : _seenHoles)
        if (!hole && seen.face) hole = seen.hole.lock();
    ASSERT_NE(hole, nullptr) << "no hole was seen with a zombie's face in it:" << seenHolesText();
    throwBait(*hole);
    const float away =
        std::clamp(hole->spawnPosition.x + (hole->spawnPosition.x - level()->getLevelMin().x > 800 ? -700 : 700),
                   level()->getLevelMin().x + 100, level()->getLevelMax().x - 100);
    putHunter(away, true, 0);
    const bool up = runGameUntil(
        [&] { return hole->peeking && !hole->hiding && hole->peekProgress >= 0.5f && !hole->spawning; }, 10);
    ASSERT_TRUE(up) << "the head of the baited hole at x " << hole->spawnPosition.x << " never peeked out";
    const float onHole = hole->spawnPosition.x + 40;
    hunter()->setPositionWithBodies(Vec2(onHole, groundTop(onHole) + 45));
    hunter()->setVelocity(0, 0);
    int frames = 0;
    for (; frames < 120 && (hole->peeking || hole->peekProgress > 0) && !hole->spawning; ++frames) runFrames(1);
    row("a peeking head ducks, hunter on the hole", frames / 60.0f, kDuckFrames / 60.0f, "seconds",
        "rule: at most; the hole looks every 5th frame");
    EXPECT_FALSE(hole->spawning) << "the zombie climbed out beside the hunter instead";
    EXPECT_LE(frames, kDuckFrames) << "the head stayed up with the hunter on its hole";
}

// Noticing, for the grades met in the first hunts: the hunter set down at a
// distance with a free line to a zombie that is out and unaware, standing
// there or walking toward it by the key; the frames until it is scared,
// beside the frames the meter's rule gives for the distances it had. Then
// the scared zombie's run and where it leaves.
class ZombieNoticing : public HuntFigures, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ZombieNoticing, HowSoonAZombieNoticesTheHunterAndWhereItRuns) {
    {
        const int grade = std::get<0>(GetParam());
        openHunt(grade, 4, 2);
        if (HasFatalFailure()) return;

        bool fleeMeasured = false;
        int measured = 0;
        for (float d : {float(std::get<1>(GetParam()))}) {
            for (bool walking : {false, true}) {
                const std::string what = "grade " + std::to_string(grade) + ", " + (walking ? "walking" : "standing") +
                                         " at " + std::to_string(int(d));
                // Out of its sight meanwhile: the hunter watches a baited
                // hole until a zombie is seen out, unaware.
                std::shared_ptr<Zombie> z = watchForUnawareZombie();
                if (!z) {
                    row(what, -1, -1, "", "no unaware zombie was seen out");
                    continue;
                }
                const float zx = z->getPositionX();
                const Vec2 zEye = z->getPosition() + Vec2(0, 42);
                float x = 0;
                bool placed = false;
                for (float side : {-1.0f, 1.0f}) {
                    const float cx = zx + side * d;
                    if (cx < level()->getLevelMin().x + 80 || cx > level()->getLevelMax().x - 80) continue;
                    if (clearSight(zEye, Vec2(cx, groundTop(cx) + 60))) {
                        x = cx;
                        placed = true;
                        break;
                    }
                }
                if (!placed) {
                    row(what, -1, -1, "", "no place with a free line");
                    continue;
                }
                const bool right = zx > x;
                // Set down there facing it (the walk key's first frame turns
                // him); the clock runs from this frame on.
                hunter()->setPositionWithBodies(Vec2(x, groundTop(x) + 45));
                hunter()->setVelocity(0, 0);
                const int key = right ? SDLK_RIGHT : SDLK_LEFT;
                keyDown(key);
                // The rule's meter, fed with the distances and lines of each
                // frame.
                float meter = 0;
                int frames = 0, ruleFrames = -1;
                float noticedAt = 0;
                bool alarmed = false;
                for (; frames < 300 && z->_awareness != 2; ++frames) {
                    runFrames(1);
                    if (frames == 0 && !walking) keyUp(key);
                    const Vec2 eye = hunter()->getPosition() + Vec2(0, hunter()->eyeHeight());
                    const float dz = z->getPosition().distance(hunter()->getPosition());
                    const bool sees = dz < kZombieSight &&
                                      (z->getPosition() + Vec2(0, 42)).distance(eye) <= kZombieSight &&
                                      clearSight(z->getPosition() + Vec2(0, 42), eye);
                    if (ruleFrames < 0) {
                        if (z->_seesScaredZombie) {
                            // Alarmed by a scared zombie in sight of it.
                            meter += 0.025f;
                            alarmed = true;
                        } else if (!sees) {
                            meter = std::max(0.0f, meter - 0.01f);
                        } else if (meter == 0) {
                            meter = 0.25f;
                        } else {
                            const float f =
                                dz < 150 ? 1.0f : std::max(0.15f, 1 - (dz - 150) / 450) * gradeFactor(grade);
                            meter += 0.15f * f;
                        }
                        if (meter > 1) ruleFrames = frames + 1;
                    }
                    noticedAt = dz;
                }
                if (walking) keyUp(key);
                const bool noticed = z->_awareness == 2;
                ++measured;
                row(what, noticed ? frames / 60.0f : -1, ruleFrames >= 0 ? ruleFrames / 60.0f : -1, "seconds",
                    (noticed ? "noticed at " + std::to_string(int(noticedAt)) + " points" : "not noticed in 5 s") +
                        (alarmed ? ", alarmed by a scared zombie" : ""));
                if (ruleFrames >= 0)
                    EXPECT_NEAR(frames, ruleFrames, 3 + ruleFrames * 0.2f) << what;
                else
                    EXPECT_FALSE(noticed) << what << ": the rule never fills the meter";
                if (noticed && !fleeMeasured && d == 300) {
                    // The run: the hunter stands still; the zombie's best
                    // half second in its first three (a startled zombie hops
                    // first), beside the rule's speed for the distances it
                    // had then.
                    fleeMeasured = true;
                    float near = 0, boost = 0;
                    gradeRunBoost(grade, near, boost);
                    std::vector<float> xs, rules;
                    for (int i = 0; i < 180 && z->_mainBody; ++i) {
                        const float dz = z->getPosition().distance(hunter()->getPosition());
                        float v = gradeRunBase(grade) * kZombieRun;
                        if (dz < near) v *= (boost + 1) - boost * dz / near;
                        xs.push_back(z->getPositionX());
                        rules.push_back(v);
                        runFrames(1);
                    }
                    float speed = 0, ruleSpeed = 0;
                    for (size_t i = 30; i < xs.size(); ++i) {
                        const float v = std::fabs(xs[i] - xs[i - 30]) * 2;
                        if (v > speed) {
                            speed = v;
                            ruleSpeed = 0;
                            for (size_t j = i - 30; j < i; ++j) ruleSpeed += rules[j] / 30;
                        }
                    }
                    const float ruleSum = ruleSpeed * 30;
                    row("grade " + std::to_string(grade) + ": scared zombie runs", speed, ruleSum / 30, "points/s",
                        "mode " + std::to_string(z->_moveMode) + ", toward x " + std::to_string(int(z->_fleeTarget.x)) +
                            " from " + std::to_string(int(zx)));
                    EXPECT_NEAR(speed, ruleSum / 30, ruleSum / 30 * 0.2f) << "grade " << grade << " run";
                    // Where it goes: a free hole at least 400 points off, or a
                    // hiding spot; then it sinks in and leaves the level.
                    const bool toHole = z->_moveMode == 2 || z->_moveMode == 4;
                    EXPECT_TRUE(toHole) << "grade " << grade << ": a scared zombie heads for an escape";
                    if (z->_moveMode == 2) EXPECT_GE(std::fabs(z->_fleeTarget.x - zx), 400.0f);
                    const std::weak_ptr<Zombie> gone = z;
                    const bool left = runGameUntil(
                        [&] {
                            auto alive = gone.lock();
                            return !alive || std::find(level()->_zombies.begin(), level()->_zombies.end(), alive) ==
                                                 level()->_zombies.end();
                        },
                        30);
                    row("grade " + std::to_string(grade) + ": it leaves the level", left ? 1.0f : 0.0f, 1, "yes/no",
                        "where it ran to");
                }
                z.reset();
                // Back out of sight at the start for the next zombie.
                putHunter(farFromHoles(), true);
            }
        }
        EXPECT_GT(measured, 0) << "no zombie came out to be measured";
    }
}

// The grades of the zombies met in the first hunts.
INSTANTIATE_TEST_SUITE_P(Grades, ZombieNoticing,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4), ::testing::Values(150, 300, 450, 600, 650)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "grade" + std::to_string(std::get<0>(info.param)) + "at" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace gx::test
