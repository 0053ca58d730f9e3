// A newcomer from the first launch: the lessons played as the game's hints
// lead, then the first five hunts the world map gives, each played with the
// keys by the README's "How to play" and by what is drawn on the screen
// alone. The hunter decides from what a person sees inside the view (the
// hunter, zombies, heads peeking from holes, holes, baits, the cage ship and
// the cheer over a catch, where they stand against the scrolling ground),
// a quarter of a second after it shows, and does not make out what lies
// mostly under the thumbs' buttons; what the level keeps in its lists, off
// the screen or in its flags is read only afterwards, for the record. The only change made to the save is the
// droid's wait: a finished search is dated back a day, so that the map's
// next find is there without ten minutes of waiting.
//
// The launch's seed is GX_SEED when it is set (scripts/newcomer-hunts.sh
// runs ten of them), else one fixed seed. The hunts hold when together they
// catch 3 zombies or more.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "game/core/shell/Clock.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/scenes/homeland/HomeLand.h"
#include "support/game/ProgramSight.h"
#include "NewcomerPlayer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The README's advice, in the level's points (the screen is 1136 wide) and
// frames (60 a second). A bait is thrown facing a hole from a little inside
// the 290 points at which the hole sees the hunter; then the hunter goes back
// out of every zombie's sight (farther than 600 points) and waits facing it.
constexpr float kBaitFrom = 250;
// Where the game tells that no bait flies from where he stands (the bait
// lesson lets one fly only from the ground by its holes), he goes on toward
// the hole, as its arrow points, and throws from this near.
constexpr float kBaitFromNearer = 90;
constexpr const char* kBaitNotHereTip = "这里扔不了诱饵：站到箭头指的地面上再扔。";
constexpr float kWaitAt = 650;
// A zombie out: the charge starts while still out of sight; the shot goes as
// soon as the hunter faces it within about 300 points, the charge full (1 s).
// One that runs is run after, charged, and shot the same way.
constexpr float kChargeFrom = 900;
constexpr float kShootFrom = 300;
constexpr int kChargeFull = 63;
// A zombie nearer than this is stepped away from, to this far (the harpoon
// leaves the gun beyond one standing at its muzzle).
constexpr float kTooNear = 110;
constexpr float kFarEnough = 240;
// After a shot the harpoon flies and comes back before the next charge.
constexpr int kReload = 60;
// Exploring with nothing in sight turns back after this many frames that
// bring the hunter no more than kExploreGain points further.
constexpr int kExploreStall = 5 * 60;
constexpr float kExploreGain = 60;
// A bait that brought nobody out for this long is followed by another;
// after two such baits the hunter tries another hole.
constexpr int kBaitWait = 15 * 60;
// A zombie a cheer showed over is caught: it is left alone this long.
constexpr int kCaughtFor = 8 * 60;
// A hunt is played this long at most (game time), then left by the pause
// menu; the lessons are given this long to bring the map.
constexpr double kHuntSeconds = 240;
constexpr double kLessonSeconds = 1200;
// How long a level without its controls is given to show its end screen.
constexpr double kEndSeconds = 30;
constexpr int kHunts = 5;
constexpr int kCatchesNeeded = 3;
// The hunter looks every kLookEvery frames and acts on a look kReaction
// frames old (a quarter of a second: a person's reaction to what shows).
constexpr int kLookEvery = 6;
constexpr int kReaction = 15;
// A thing more than half under the thumbs' buttons is not made out there.
constexpr float kHiddenUnderButtons = 0.5f;
// The homeland's droid button, which leads to the map.
constexpr int kHomeDroidButton = 1;

class NewcomerHunts : public NewcomerPlayer {
protected:
    NewcomerHunts() { _pictureFolder = "newcomer-hunts"; }

    struct Hole {
        float x = 0, y = 0;
        int baits = 0;
        bool tried = false;
        // The game said no bait flies from where he threw at this hole.
        bool nearer = false;
        // Last seen with no face drawn down in it and no head out: nobody
        // waits there (yet, or any more).
        bool empty = false;
    };
    enum class Phase { Approach, Retreat, Wait };

    // A lesson's task strip is up.
    bool lessonShown() const {
        return findNode([](Node* node) {
                   auto* layer = dynamic_cast<TutorialLayer*>(node);
                   return layer && layer->isVisible() && layer->isTaskListShown();
               }) != nullptr;
    }

    std::vector<SeenThing> look(GameScene* scene) const {
        return seenInView(scene, director->getOpenGLView()->getVisibleRect());
    }

    void newLevel(GameScene* scene) {
        _sceneId = scene->getObjectId();
        _frame = 0;
        _looks.clear();
        _seen.clear();
        _holes.clear();
        _cheers.clear();
        _phase = Phase::Approach;
        _hole = -1;
        _charging = false;
        _stepAway = false;
        _lastShot = -1000;
        _baitAt = -100000;
        _trail.clear();
        _blockedTimes = 0;
        _explore = 1;
        _exploreSince = -1;
        _keys.releaseAll();
    }

    // The hole to bait: the nearest not yet given up on.
    int holeToBait(float x) {
        int best = -1;
        for (int pass = 0; pass < 2 && best < 0; ++pass) {
            for (size_t i = 0; i < _holes.size(); ++i)
                if (!_holes[i].tried && !_holes[i].empty &&
                    (best < 0 || std::fabs(_holes[i].x - x) < std::fabs(_holes[best].x - x)))
                    best = static_cast<int>(i);
            if (best < 0)
                for (Hole& hole : _holes) hole = Hole{hole.x, hole.y, 0, false, hole.nearer, hole.empty};
        }
        return best;
    }

    // The tip that no bait flies from here, seen since the last bait.
    bool baitRefusalShown() const {
        for (const SeenThing& thing : _seen)
            if (thing.kind == SeenThing::Kind::Tip && thing.text == kBaitNotHereTip) return true;
        return false;
    }
    // (A tip still up from an earlier throw tells nothing of this one.)
    bool baitRefused() const {
        return !_refusalShownAtBait && _frame - _baitAt <= kReaction + 2 * kLookEvery + 30 && baitRefusalShown();
    }

    void playLevelFrame(GameScene* scene) override {
        if (scene->getObjectId() != _sceneId) newLevel(scene);
        ++_frame;
        // A look ten times a second; the hunter acts on what he saw a
        // person's reaction time ago.
        if (_frame % kLookEvery == 1) {
            _looks.emplace_back(_frame, look(scene));
            // What lies mostly under the thumbs' buttons is not made out.
            auto& seen = _looks.back().second;
            seen.erase(std::remove_if(seen.begin(), seen.end(),
                                      [](const SeenThing& thing) {
                                          return thing.kind != SeenThing::Kind::Button &&
                                                 thing.underButtons > kHiddenUnderButtons;
                                      }),
                       seen.end());
        }
        bool newLook = false;
        while (!_looks.empty() && _looks.front().first <= _frame - kReaction) {
            _seen = std::move(_looks.front().second);
            _looks.pop_front();
            newLook = true;
        }
        const SeenThing* me = nullptr;
        const SeenThing* ship = nullptr;
        for (const SeenThing& thing : _seen) {
            if (thing.kind == SeenThing::Kind::Hunter) me = &thing;
            if (thing.kind == SeenThing::Kind::CageShip) ship = &thing;
            if (thing.kind == SeenThing::Kind::CounterText) _counter = thing.text;
        }
        // No hunter to steer (a talk over the screen, the level's start).
        if (!me) {
            _keys.releaseAll();
            _charging = false;
            return;
        }
        // Nothing to steer with before the walk buttons have come in (a
        // level's start, a lesson's scene): a person waits for them.
        bool walkShown = false;
        for (const SeenThing& thing : _seen)
            walkShown =
                walkShown || (thing.kind == SeenThing::Kind::Button && (thing.text == "left" || thing.text == "right"));
        if (!walkShown) {
            _keys.releaseAll();
            _charging = false;
            return;
        }
        const Vec2 at = me->place;
        // The holes seen, each with whether a zombie waits in it: its face
        // drawn down in it or its head out.
        std::vector<std::pair<size_t, bool>> holesSeen;
        for (const SeenThing& thing : _seen) {
            if (thing.kind == SeenThing::Kind::Hole || thing.kind == SeenThing::Kind::HeadInHole) {
                const bool waiting = thing.kind == SeenThing::Kind::HeadInHole || thing.text == "face";
                size_t known = _holes.size();
                for (size_t i = 0; i < _holes.size(); ++i)
                    if (std::fabs(_holes[i].x - thing.place.x) < 80) known = i;
                if (known == _holes.size()) _holes.push_back(Hole{thing.place.x, thing.place.y});
                holesSeen.emplace_back(known, waiting);
            }
            if (thing.kind == SeenThing::Kind::CatchCheer && newLook) _cheers.emplace_back(thing.place.x, _frame);
        }
        // (The lessons' holes are the lessons' own: their hints lead there.)
        if (!lessonShown()) {
            for (const auto& [i, waiting] : holesSeen) _holes[i].empty = true;
            for (const auto& [i, waiting] : holesSeen)
                if (waiting) _holes[i].empty = false;
        }
        // A zombie out, on the hunter's ground, not hanging from the ship
        // nor cheered over as caught: the nearest.
        const SeenThing* target = nullptr;
        for (const SeenThing& thing : _seen) {
            if (thing.kind != SeenThing::Kind::Zombie) continue;
            if (ship && thing.box.intersectsRect(ship->box)) continue;
            if (thing.place.y - at.y > 150) continue;
            bool caught = false;
            for (const auto& [x, frame] : _cheers)
                caught = caught || (_frame - frame < kCaughtFor && std::fabs(x - thing.place.x) < 150);
            if (caught) continue;
            if (!target || std::fabs(thing.place.x - at.x) < std::fabs(target->place.x - at.x)) target = &thing;
        }
        int move = 0;
        bool bait = false;
        if (target) {
            const float dx = target->place.x - at.x;
            const int toward = dx > 0 ? 1 : -1;
            if (std::fabs(dx) < kTooNear) _stepAway = true;
            if (_stepAway && std::fabs(dx) > kFarEnough) _stepAway = false;
            if (_stepAway)
                move = -toward;
            else if (std::fabs(dx) > kShootFrom || _facing != toward)
                move = toward;
            if (!_charging && std::fabs(dx) < kChargeFrom && _frame - _lastShot > kReload) {
                _charging = true;
                _chargeStart = _frame;
            }
            const bool facing = (move == 0 ? _facing : move) == toward;
            if (_charging && _frame - _chargeStart >= kChargeFull && std::fabs(dx) <= kShootFrom && facing &&
                !_stepAway) {
                _charging = false;
                _lastShot = _frame;
                ++_shots;
            }
            _phase = Phase::Approach;
        } else {
            _charging = false;
            _stepAway = false;
            if (_hole < 0 || _hole >= static_cast<int>(_holes.size()) || _holes[_hole].tried || _holes[_hole].empty) {
                _hole = holeToBait(at.x);
                _phase = Phase::Approach;
            }
            if (_hole >= 0) {
                Hole& hole = _holes[_hole];
                const float dx = hole.x - at.x;
                const int toward = dx > 0 ? 1 : -1;
                switch (_phase) {
                case Phase::Approach:
                    if (std::fabs(dx) > (hole.nearer ? kBaitFromNearer : kBaitFrom) || _facing != toward) {
                        move = toward;
                    } else {
                        // A tap of B: the bait flies when the key is let go.
                        bait = true;
                        _baitAt = _frame;
                        _refusalShownAtBait = baitRefusalShown();
                        ++_baits;
                        ++hole.baits;
                        _phase = Phase::Retreat;
                        _retreat = -toward;
                        _retreatTurns = 0;
                        _blockedTimes = 0;
                    }
                    break;
                case Phase::Retreat:
                    if (_frame - _baitAt < 3) break;
                    if (baitRefused()) {
                        // No bait flew: on toward the hole instead.
                        --_baits;
                        --hole.baits;
                        hole.nearer = true;
                        _phase = Phase::Approach;
                        break;
                    }
                    // Out of sight the way he came; where that way is
                    // blocked for good, on past the hole the other way.
                    if (_blockedTimes >= 6 && _retreatTurns < 2) {
                        _retreat = -_retreat;
                        ++_retreatTurns;
                        _blockedTimes = 0;
                    }
                    if (std::fabs(dx) < kWaitAt && _blockedTimes < 6)
                        move = _retreat;
                    else if (_facing != toward)
                        move = toward;
                    else
                        _phase = Phase::Wait;
                    break;
                case Phase::Wait:
                    if (_frame - _baitAt > kBaitWait) {
                        if (hole.baits >= 2) hole.tried = true;
                        _phase = Phase::Approach;
                    }
                    break;
                }
            } else {
                // Nothing seen to go for: on along the level, and back the
                // other way once a few seconds bring him no further (its
                // edge, or a wall he cannot jump).
                if (_exploreSince < 0 || (at.x - _exploreFurthest) * _explore > kExploreGain) {
                    _exploreFurthest = at.x;
                    _exploreSince = _frame;
                } else if (_frame - _exploreSince > kExploreStall) {
                    _explore = -_explore;
                    _exploreFurthest = at.x;
                    _exploreSince = _frame;
                }
                move = _explore;
            }
        }
        if (target || _hole >= 0) _exploreSince = -1;
        // A blocked walk: jump, the walk key pressed anew; blocked often at
        // one place, the other way.
        bool jump = false;
        if (move != 0) {
            if (move != _trailMove) _trail.clear();
            _trail.push_back(at.x);
            if (_trail.size() > 12) _trail.erase(_trail.begin());
            if (_trail.size() == 12 && (_trail.back() - _trail.front()) * move < 4) {
                jump = true;
                _trail.clear();
                if (std::fabs(at.x - _blockedAt) > 40) {
                    _blockedAt = at.x;
                    _blockedTimes = 0;
                }
                if (++_blockedTimes >= 8 && !target && _hole < 0) {
                    _explore = -_explore;
                    _blockedTimes = 0;
                }
                ++_jumps;
            }
        } else {
            _trail.clear();
        }
        _trailMove = move;
        if (move != 0) _facing = move;
        _keys.hold(SDLK_LEFT, move < 0 && !jump);
        _keys.hold(SDLK_RIGHT, move > 0 && !jump);
        _keys.hold(SDLK_UP, jump || (_keys.isHeld(SDLK_UP) && _frame - _jumpFrame < 20));
        if (jump) _jumpFrame = _frame;
        _keys.hold(SDLK_f, _charging);
        _keys.hold(SDLK_b, bait);
    }

    // On the map with no find landed: the search is dated back a day and
    // the game comes back from the background, as after a day away.
    void droidWaitPassed() {
        const auto data = GameData::getInstance();
        for (int area = 0; area < 5; ++area) {
            if (data->getGeneralInfo()->searchStart[area] <= 0) continue;
            data->getGeneralInfo()->searchStart[area] = getCurrentTime() - 86400;
            data->getGeneralInfo()->searchCredit[area] = 0;
        }
        ASSERT_TRUE(data->saveGeneralInfo());
        minimise();
        runSeconds(0.5);
        restore();
        runSeconds(1);
    }

    // The hunt that starts next from the map, played to its end; the
    // zombies it caught, with a line for the record.
    int playHunt(int number, std::string& record) {
        // To the map and its find, the lessons' and the stand's steps as
        // the hints and the mission lead.
        double mapSince = -1;
        bool fromMap = false;
        const double until = _gameSeconds + kLessonSeconds;
        while (_gameSeconds < until && !HasFatalFailure()) {
            auto* map = dynamic_cast<WorldMap*>(runningScene());
            if (map) {
                fromMap = true;
                bool landed = false;
                for (const auto& droid : map->getDroids()) landed = landed || droid->isLanded();
                if (landed || activeTutorial() || map->getDroidPopup())
                    mapSince = -1;
                else if (mapSince < 0)
                    mapSince = _gameSeconds;
                else if (_gameSeconds - mapSince > 20) {
                    droidWaitPassed();
                    mapSince = -1;
                }
            } else if (gameScene() && fromMap) {
                break;
            } else if (auto* home = dynamic_cast<HomeLand*>(runningScene()); home && !activeTutorial()) {
                // The homeland's droid button leads to the map, once its
                // lesson lets go.
                const auto droid = home->getButtonWithId(kHomeDroidButton);
                if (droid && droid->getGraphics() &&
                    whyUntouchable(droid->getGraphics().get(), buttonPoint(droid.get())).empty()) {
                    tapButton(droid.get());
                    runSeconds(1);
                    _gameSeconds += 1;
                    continue;
                }
            } else if (KioskScene* stand = kiosk(); stand && !activeTutorial() && !stand->getOpenPopup() &&
                                                    stand->areButtonsEnabled() &&
                                                    GameData::getInstance()->getPlayerLevel() != 3) {
                // Past the first mission's level, the stand's catch button
                // leads to the map (from a floor below, a flick down first).
                if (tapIfTouchable(stand->buttonWithId(KioskScene::kCatchButtonId))) continue;
                if (stand->getCurrentPage() != 0) {
                    drag(Vec2(800, 300), Vec2(800, 150), 6);
                    step(1.0);
                    continue;
                }
            }
            actOnce();
        }
        GameScene* scene = gameScene();
        if (!scene || !fromMap) {
            ADD_FAILURE() << "hunt " << number << " never started: " << where();
            return 0;
        }
        const int level = GameState::getInstance()->currentLevel;
        _shots = _baits = _jumps = 0;
        _counter.clear();
        const double start = _gameSeconds;
        while (_gameSeconds - start < kHuntSeconds && gameScene() == scene && !endScreenShown() && !HasFatalFailure())
            actOnce();
        _keys.releaseAll();
        // Out of the test's time while the level shows no controls (its last
        // catch being lifted) or its end screen is already coming in (a
        // knock-out in the last moment, the controls still sliding away):
        // its end screen is awaited.
        bool controls = false;
        for (const SeenThing& thing : look(scene))
            controls = controls || (thing.kind == SeenThing::Kind::Button && thing.text == "fire");
        const bool ending = scene->getEndingPopup() && isShown(scene->getEndingPopup().get());
        for (const double late = _gameSeconds; (!controls || ending) && _gameSeconds - late < kEndSeconds &&
                                               gameScene() == scene && !endScreenShown() && !HasFatalFailure();)
            actOnce();
        const bool ended = endScreenShown();
        if (ended) expectEndIconClearOfTitle(scene, number);
        const int caught = static_cast<int>(GameState::getInstance()->caughtZombies.size());
        const std::string counter = _counter;
        char line[240];
        std::snprintf(line, sizeof line,
                      "hunt %d: level %d, %d caught, counter %s, %d baits, %d shots, %d jumps, %.0f s%s%s", number,
                      level, caught, counter.c_str(), _baits, _shots, _jumps, _gameSeconds - start,
                      GameState::getInstance()->hunterKnockedOut ? ", knocked out" : "", ended ? "" : ", out of time");
        record = line;
        if (!ended) record += leftInLevel(scene);
        picture("hunt-" + std::to_string(number) + "-end");
        if (!ended) leaveByPause(scene);
        return caught;
    }

    // For the record of a hunt the test's time ran out on, read from the
    // level's lists once it is over: where the hunter stood, the zombies
    // still in play (where, moving how, how aware) and the holes (where,
    // with a zombie in them, baited).
    static std::string leftInLevel(GameScene* scene) {
        const std::shared_ptr<Level> level = scene ? scene->getLevel() : nullptr;
        if (!level) return "";
        char part[160];
        std::string text = "; left:";
        if (const auto player = level->getPlayer()) {
            std::snprintf(part, sizeof part, " hunter at (%.0f, %.0f);", player->getPositionX(),
                          player->getPositionY());
            text += part;
        }
        for (const auto& zombie : level->_zombies) {
            if (!zombie || zombie->_isDummy) continue;
            std::snprintf(part, sizeof part, " zombie at (%.0f, %.0f) mode %d aware %d%s;", zombie->getPositionX(),
                          zombie->getPositionY(), zombie->_moveMode, zombie->_awareness,
                          zombie->_inSpawnHole ? " in a hole" : "");
            text += part;
        }
        for (const auto& hole : level->_spawnPoints) {
            if (!hole) continue;
            std::snprintf(part, sizeof part, " hole at (%.0f, %.0f)%s%s%s;", hole->spawnPosition.x,
                          hole->spawnPosition.y, hole->active ? " with a zombie" : "",
                          hole->baitTarget ? " baited" : "", hole->playerNear ? " seeing the hunter" : "");
            text += part;
        }
        return text;
    }

    // An end screen that tells of no catch shows a big icon beside its
    // title: once both have come in, the icon stands clear of the title's
    // letters and on the screen.
    void expectEndIconClearOfTitle(GameScene* scene, int number) {
        GameplayPopup* end = scene->getEndingPopup().get();
        Node* icon = end ? end->getIconNode() : nullptr;
        Node* title = end ? end->getTitleNode() : nullptr;
        if (!icon || !title || !isShown(icon)) return;
        // Both grow in (the icon past its size and back) while the title
        // slides in; a moment more and they rest.
        runGameUntil(
            [icon, title] {
                return std::fabs(icon->getScale() - 1) < 1e-3f && std::fabs(title->getScale() - 1) < 1e-3f;
            },
            3);
        runSeconds(0.3);
        int width = 0, height = 0;
        readFrame(&width, &height);
        const Rect letters = inkBox(title);
        const Rect box = viewRect(drawnBox(icon));
        EXPECT_GT(letters.size.width, 0) << "hunt " << number << ": the end screen's title shows no letters";
        EXPECT_FALSE(letters.intersectsRect(box))
            << "hunt " << number << ": the icon (" << box.origin.x << ", " << box.origin.y << ", " << box.size.width
            << " x " << box.size.height << ") on the title's letters (" << letters.origin.x << ", " << letters.origin.y
            << ", " << letters.size.width << " x " << letters.size.height << "), frame pixels";
        EXPECT_TRUE(box.getMinX() >= 0 && box.getMaxX() <= width && box.getMinY() >= 0)
            << "hunt " << number << ": the icon leaves the screen";
    }

    // A hunt that ran out of the test's time is left through the pause menu.
    void leaveByPause(GameScene* scene) {
        keyDown(SDLK_p);
        runFrames(2);
        keyUp(SDLK_p);
        runSeconds(1.0);
        const auto& pause = scene->getGameplayPopup();
        ASSERT_TRUE(pause && tapButton(pause->findButton(GameplayPopup::kExitButton).get())) << where();
        runSeconds(1.0);
    }

    // The level being played, by its scene's object id: the next lesson's
    // scene may be made where the last one's memory was, so its address
    // alone would carry the last level's holes and phase into the next.
    std::uint32_t _sceneId = 0;
    std::vector<SeenThing> _seen;
    std::deque<std::pair<int, std::vector<SeenThing>>> _looks;
    std::vector<Hole> _holes;
    std::vector<std::pair<float, int>> _cheers;
    Phase _phase = Phase::Approach;
    int _hole = -1;
    int _frame = 0;
    int _facing = 1;
    bool _charging = false;
    bool _stepAway = false;
    int _chargeStart = 0;
    int _lastShot = -1000;
    int _baitAt = -100000;
    bool _refusalShownAtBait = false;
    int _explore = 1;
    // Exploring: the furthest he came the way he explores, and since when.
    float _exploreFurthest = 0;
    int _exploreSince = -1;
    std::vector<float> _trail;
    int _trailMove = 0;
    int _jumpFrame = -1000;
    float _blockedAt = 0;
    int _blockedTimes = 0;
    // The way the hunter goes out of sight after a bait, and how often he
    // turned back from a blocked way.
    int _retreat = -1;
    int _retreatTurns = 0;
    int _shots = 0, _baits = 0, _jumps = 0;
    // The zombie counter's text as last seen.
    std::string _counter;
};

TEST_F(NewcomerHunts, FromTheFirstLaunchFiveHuntsByTheReadmeCatchThreeZombiesOrMore) {
    const char* given = std::getenv("GX_SEED");
    const std::string seed = given && *given ? given : "3";
    const ScopedLaunchSeed launchSeed(seed.c_str());
    ASSERT_TRUE(launch());
    int total = 0;
    std::string table;
    for (int hunt = 1; hunt <= kHunts && !HasFailure(); ++hunt) {
        std::string record;
        const int caught = playHunt(hunt, record);
        total += caught;
        table += "newcomer hunts: seed " + seed + " " + record + "\n";
        std::printf("newcomer hunts: seed %s %s\n", seed.c_str(), record.c_str());
        std::fflush(stdout);
    }
    std::printf("newcomer hunts: seed %s: %d caught in %d hunts\n", seed.c_str(), total, kHunts);
    EXPECT_GE(total, kCatchesNeeded) << table;
}

} // namespace
} // namespace gx::test
