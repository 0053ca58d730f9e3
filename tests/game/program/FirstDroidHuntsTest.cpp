// A newcomer's first three hunts from the world map, played only with the
// keys as the README's "How to play" tells it: walk up to a hole, throw a
// bait toward it, back off out of sight and wait facing the hole; once a
// zombie is out at the bait, start charging the harpoon while still far off,
// walk in and let the fully charged shot go once within the rope's reach.
// Nothing is placed, moved, slowed or set in the level: the hunter's keys
// and the map's taps are all the test does there. Each hunt must end with at
// least one zombie caught; the tries each took and what the hunter did are
// printed for the record.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "game/data/save/GameState.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/Weapon.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"

#include "HeldKeys.h"
#include "WorldMapPlayer.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace gx::test {
namespace {

// The README's advice in points (32 to the metre) and frames (60 a second).
// A bait is thrown from this near a hole, facing it.
constexpr float kBaitFrom = 200;
// Then the hunter waits this far from the hole: beyond the 300 points at
// which a hole sees him and the 600 at which a zombie does.
constexpr float kWaitAt = 650;
// The charge starts this far from a zombie that is out, the shot goes from
// this near once the charge is full: within the 300 points or so that the
// first harpoon's rope lets it fly (from 420 most shots fell short: 8
// catches of 53 shots in the three hunts, against 9 of 16 from 280).
constexpr float kChargeFrom = 900;
constexpr float kShootFrom = 280;
// A bait that lured nobody out for this long is followed by another; one
// just thrown is given this long to land.
constexpr int kBaitLuresFor = 900;
constexpr int kBaitLands = 120;
// The longest one try may take; a hunt is tried at most this often. A try
// is now and then lost to the quicker zombies of levels 4 to 6 or to the
// level's clock (about one in five), and the levels come from the launch's
// seed: with three tries one run in a few dozen failed on three such tries
// in a row, with four one in a few hundred.
constexpr double kTrySeconds = 150;
constexpr int kMostTries = 4;

class FirstDroidHunts : public WorldMapPlayer {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A zombie standing in the level (out of its hole, not yet harpooned).
    static std::shared_ptr<Zombie> zombieOut(const Level& level, const Vec2& me) {
        std::shared_ptr<Zombie> best;
        for (const auto& zombie : level._zombies) {
            if (!zombie || zombie->_dead || zombie->_liftedToCage || zombie->_harpooned || zombie->_inSpawnHole ||
                zombie->_spawning)
                continue;
            if (!best || zombie->getPosition().distance(me) < best->getPosition().distance(me)) best = zombie;
        }
        return best;
    }

    // One frame of the hunter, by keys only.
    void huntFrame(GameScene* scene) {
        const auto& player = scene->getPlayer();
        const auto& level = scene->getLevel();
        const auto& controls = scene->getControls();
        ++_frame;
        if (!player || !level || !controls || !controls->controlsShown) {
            _keys.releaseAll();
            _charging = false;
            return;
        }
        const Vec2 me = player->getPosition();
        int move = 0;
        bool fire = false, bait = false;
        if (const auto zombie = zombieOut(*level, me)) {
            const float dx = zombie->getPositionX() - me.x;
            const bool facing = (dx > 0) == player->_facingRight;
            // Charged from afar, the shot goes once near enough and facing.
            if (std::fabs(dx) < kChargeFrom && player->weapon && player->weapon->canShoot()) _charging = true;
            if (std::fabs(dx) > kShootFrom || !facing) move = dx > 0 ? 1 : -1;
            const bool full = player->chargeTime >= player->chargeTimeMax;
            if (_charging && full && std::fabs(dx) <= kShootFrom && facing) {
                _charging = false;
                ++_shots;
                _did["shots"]++;
            }
            fire = _charging;
        } else {
            _charging = false;
            float distance = 0;
            const auto hole = GameSceneBot::nearestActiveHole(*level, me, distance);
            if (hole) {
                const int toHole = hole->spawnPosition.x > me.x ? 1 : -1;
                const bool baited = GameSceneBot::baitNearHole(*level, *hole) && _frame - _lastBait < kBaitLuresFor;
                if (!baited) {
                    if (distance > kBaitFrom || (toHole > 0) != player->_facingRight) {
                        move = toHole;
                    } else if (!controls->isBaitSlotExhausted() && _frame - _lastBait > kBaitLands) {
                        // A tap of B: the bait flies when the key is let go.
                        _lastBait = _frame;
                        _did["baits"]++;
                    }
                } else if (distance < kWaitAt) {
                    move = -toHole;
                } else if ((toHole > 0) != player->_facingRight) {
                    move = toHole;
                }
            }
        }
        // A blocked walk: jump, the walk key pressed anew.
        bool jump = false;
        if (move != 0) {
            if (move != _trailMove) _trail.clear();
            _trail.push_back(me.x);
            if (_trail.size() > 12) _trail.erase(_trail.begin());
            if (_trail.size() == 12 && (_trail.back() - _trail.front()) * move < 4) {
                jump = true;
                _trail.clear();
                _did["jumps"]++;
            }
        }
        _trailMove = move;
        if (_frame - _lastBait < 3) {
            bait = _frame - _lastBait < 2;
            move = 0;
        }
        _keys.hold(SDLK_LEFT, move < 0 && !jump);
        _keys.hold(SDLK_RIGHT, move > 0 && !jump);
        _keys.hold(SDLK_UP, jump || (_keys.isHeld(SDLK_UP) && _frame - _jumpFrame < 20));
        if (jump) _jumpFrame = _frame;
        _keys.hold(SDLK_f, fire);
        _keys.hold(SDLK_b, bait);
    }

    // One try of the level just started: played until its end screen or the
    // time of a try is up. The zombies caught in it.
    int playTry(GameScene* scene) {
        _frame = 0;
        _lastBait = -100000;
        _charging = false;
        _trail.clear();
        _did.clear();
        _shots = 0;
        const int frames = static_cast<int>(kTrySeconds * 60);
        for (int i = 0; i < frames && gameScene() == scene && !scene->getEndingPopup() && !scene->getGameplayPopup();
             ++i) {
            huntFrame(scene);
            runFrames(1);
        }
        _keys.releaseAll();
        return static_cast<int>(GameState::getInstance()->caughtZombies.size());
    }

    // From the end screen back to the map: its map button; a try that ran
    // out of time first leaves through the pause popup.
    bool backToTheMap(GameScene* scene) {
        if (!scene->getEndingPopup()) {
            keyDown(SDLK_p);
            runFrames(2);
            keyUp(SDLK_p);
            runSeconds(1.0);
            const auto& pause = scene->getGameplayPopup();
            if (!pause || !tapButton(pause->findButton(GameplayPopup::kExitButton).get())) return false;
        } else {
            if (!runGameUntil([scene] { return scene->getEndingPopup()->areButtonsShown(); }, 20)) return false;
            runSeconds(3);
            const auto button = scene->getEndingPopup()->findButton(GameplayPopup::kMapButton);
            if (!button || !tapButton(button.get())) return false;
        }
        return runUntil([this] { return map() != nullptr; }, 60);
    }

    HeldKeys _keys{[this](int key, bool down) { down ? keyDown(key) : keyUp(key); }};
    std::map<std::string, int> _did;
    std::vector<float> _trail;
    int _trailMove = 0;
    int _frame = 0;
    int _jumpFrame = 0;
    int _lastBait = 0;
    int _shots = 0;
    bool _charging = false;
};

TEST_F(FirstDroidHunts, ANewcomerCatchesAZombieInEachOfHisFirstThreeHuntsByTheReadmesAdvice) {
    // A player whose map and kiosk lessons lie behind (level 4, the first
    // level at which the map no longer holds its first-visit lesson; the
    // kiosk's done, so the end screen offers the map as well): his droid
    // finds wait on the map.
    GameScene* scene = huntFromTheMap(4, [] {
        GameData::getInstance()->addDoneFlag("jjdibdsf7");
        ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
    });
    ASSERT_NE(scene, nullptr);
    for (int hunt = 1; hunt <= 3; ++hunt) {
        int caught = 0, tries = 0;
        std::string record;
        while (caught == 0 && tries < kMostTries) {
            if (tries > 0 || hunt > 1) {
                scene = huntAgainADayLater();
                ASSERT_NE(scene, nullptr) << "hunt " << hunt << " try " << tries + 1;
            }
            ++tries;
            const int level = GameState::getInstance()->currentLevel;
            caught = playTry(scene);
            record += " try " + std::to_string(tries) + ": level " + std::to_string(level) + ", " +
                      std::to_string(caught) + " caught, " + std::to_string(_did["baits"]) + " baits, " +
                      std::to_string(_did["shots"]) + " shots, " + std::to_string(_did["jumps"]) + " jumps" +
                      (GameState::getInstance()->hunterKnockedOut ? ", knocked out" : "") +
                      (scene->getEndingPopup() ? "" : ", out of time") + ";";
            ASSERT_TRUE(backToTheMap(scene)) << "hunt " << hunt << record;
        }
        std::printf("first droid hunts: hunt %d:%s\n", hunt, record.c_str());
        EXPECT_GT(caught, 0) << "hunt " << hunt << record;
    }
}

} // namespace
} // namespace gx::test
