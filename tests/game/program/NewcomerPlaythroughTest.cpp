// A newcomer's first session in one run: a fresh data folder, the local game
// server, and only what a person does (taps and drags where the game shows
// them, keys to walk, jump and fire in a level) with the game's own clock.
// The player follows the game's hints: a conversation is tapped on, an arrow
// or a finger is tapped where it points; where no hint shows, the player
// works the open mission (feeds machine 1, fetches zombies from the map's
// finds). It plays on until the homeland. At each step the test checks that
// the next scene or popup is on the screen and keeps a picture of it in the
// build folder ("playthrough/").

#include <gtest/gtest.h>

#include <memory>

#include <SDL2/SDL.h>

#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameSceneBot.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"
#include "NewcomerPlayer.h"

namespace gx::test {
namespace {

class NewcomerPlaythrough : public NewcomerPlayer {
protected:
    // One frame of a player in a level, by keys only: walk to the nearest
    // free zombie and fire fully charged shots at it; with none out, throw a
    // bait near a hole and step back.
    // A blocked walk: jump and hold the jump (the jetpack flies over what a
    // jump does not clear), with the walk key pressed anew; blocked for long,
    // walk the other way a moment and come back.
    void playLevelFrame(GameScene* scene) override {
        const auto& player = scene->getPlayer();
        const auto& level = scene->getLevel();
        const auto& controls = scene->getControls();
        ++_levelFrame;
        if (!player || !level || !controls || !controls->controlsShown) {
            _keys.releaseAll();
            _firing = false;
            return;
        }
        const Vec2 me = player->getPosition();
        const std::shared_ptr<Zombie> target = GameSceneBot::nearestFreeZombie(*level, me);
        int move = 0;
        bool fire = false, bait = false;
        if (target) {
            const float dx = target->getPositionX() - me.x;
            // Shots at one zombie that keep missing (it stands where the
            // harpoon's path passes over it, or too near for the harpoon to
            // come down on it): a run away from it, then back in.
            if (_target.lock() != target) {
                _target = target;
                _shotsAtTarget = 0;
            }
            if (_shotsAtTarget >= kShotsBeforeRepositioning && _levelFrame >= _backOffUntil) {
                _shotsAtTarget = 0;
                _backOffMove = dx > 0 ? -1 : 1;
                _backOffUntil = _levelFrame + kRepositionFrames;
            }
            // Standing on something high (a stump, a tree's roots) above a
            // zombie on the ground, the harpoon flies over its head: the
            // player walks on toward it and so comes down.
            const bool above = me.y - target->getPositionY() > kAboveTarget;
            // Too near, the harpoon leaves the gun beyond the zombie: a few
            // steps away first.
            if (std::fabs(dx) < kTooNear && !above) _stepAway = true;
            if (_stepAway && (std::fabs(dx) > kFarEnough || above)) _stepAway = false;
            if (_stepAway)
                move = dx > 0 ? -1 : 1;
            else if (std::fabs(dx) > (above ? 40 : 380))
                move = dx > 0 ? 1 : -1;
            const bool facing = (dx > 0) == player->_facingRight;
            if (!facing && move == 0) move = dx > 0 ? 1 : -1;
            // The fire key pressed once the gun can shoot again, held while
            // the harpoon charges and let go once the charge is full: the
            // shot goes then, fast and far, as a player's full-power shot.
            const bool inRange = std::fabs(dx) < 600 && facing && !_stepAway;
            if (_firing) {
                const bool charged = player->chargeTime >= player->chargeTimeMax;
                if (charged || !inRange || _levelFrame - _fireStart > 90) {
                    _firing = false;
                    ++_shotsAtTarget;
                }
            } else if (inRange && player->weapon && player->weapon->canShoot()) {
                _firing = true;
                _fireStart = _levelFrame;
            }
            fire = _firing;
        } else {
            _firing = false;
            _stepAway = false;
            float nearest = 1e9f;
            const std::shared_ptr<SpawnPoint> hole = GameSceneBot::nearestActiveHole(*level, me, nearest);
            if (hole) {
                const int toHole = hole->spawnPosition.x > me.x ? 1 : -1;
                // A bait far from the hole lures nobody out of it: the
                // player goes and throws another there. So does one that
                // lured nobody out for long (it lies where the hole does not
                // see it), while the slot has baits.
                const bool stale = _levelFrame - _lastBait > kBaitLuresFor && !controls->isBaitSlotExhausted();
                if (stale || !GameSceneBot::baitNearHole(*level, *hole)) {
                    if (nearest > 200 || (toHole > 0) != player->_facingRight)
                        move = toHole;
                    else
                        bait = _levelFrame - _lastBait > 300;
                } else if (nearest < 650) {
                    move = -toHole;
                } else if ((toHole > 0) != player->_facingRight) {
                    move = toHole;
                }
            }
        }
        // Blocked for long at one place, or missing one zombie: a few steps
        // back, then on again.
        if (_levelFrame < _backOffUntil && (move != 0 || target)) move = _backOffMove;
        // A blocked walk: jump, and press the walk key anew.
        bool jump = false, pressAgain = false;
        if (move != 0) {
            if (move != _trailMove) _trail.clear();
            _trail.push_back(me.x);
            if (_trail.size() > 12) _trail.erase(_trail.begin());
            if (_trail.size() == 12 && (_trail.back() - _trail.front()) * move < 4) {
                jump = pressAgain = true;
                _trail.clear();
                if (std::fabs(me.x - _blockedAt) > 40) {
                    _blockedAt = me.x;
                    _blockedTimes = 0;
                }
                if (++_blockedTimes >= 20 && _levelFrame >= _backOffUntil) {
                    _blockedTimes = 0;
                    _backOffMove = -move;
                    _backOffUntil = _levelFrame + 45;
                }
            }
        }
        _trailMove = move;
        if (bait) _lastBait = _levelFrame;
        _keys.hold(SDLK_LEFT, move < 0 && !pressAgain);
        _keys.hold(SDLK_RIGHT, move > 0 && !pressAgain);
        _keys.hold(SDLK_UP, jump || (_keys.isHeld(SDLK_UP) && _levelFrame - _jumpFrame < 40));
        if (jump) _jumpFrame = _levelFrame;
        _keys.hold(SDLK_f, fire);
        _keys.hold(SDLK_b, bait);
    }

    // The level player's shots: the press under way and when it began, and
    // the shots at the zombie aimed at now; it steps away from one standing
    // nearer than kTooNear until it is kFarEnough away, and after
    // kShotsBeforeRepositioning shots at one zombie runs away from it for
    // kRepositionFrames and comes back.
    static constexpr float kTooNear = 110;
    static constexpr float kFarEnough = 240;
    static constexpr int kShotsBeforeRepositioning = 12;
    static constexpr int kRepositionFrames = 75;
    // How much higher than a zombie the player stands before it walks on
    // to come down, and how long a bait is waited on.
    static constexpr float kAboveTarget = 60;
    static constexpr int kBaitLuresFor = 60 * 20;
    bool _firing = false;
    int _fireStart = 0;
    int _shotsAtTarget = 0;
    bool _stepAway = false;
    // The zombie shot at (held weakly: a new zombie may take a caught one's
    // memory, and must count as a new target).
    std::weak_ptr<Zombie> _target;
    int _levelFrame = 0;
    int _lastBait = -1000;
    int _jumpFrame = -1000;
    int _trailMove = 0;
    std::vector<float> _trail;
    float _blockedAt = 0;
    int _blockedTimes = 0;
    int _backOffMove = 0;
    int _backOffUntil = 0;
};

TEST_F(NewcomerPlaythrough, FromAFreshInstallToTheHomeland) {
    // One seed, so every run meets the same levels (the droid's find among
    // them): a seed from the clock gave the scripted player a different
    // level each run, some of which it could not always finish.
    const ScopedLaunchSeed seed("20261217");
    ASSERT_TRUE(launch());
    const auto data = GameData::getInstance();

    // The splash over the title screen.
    ASSERT_NE(mainMenu(), nullptr);
    ASSERT_NE(mainMenu()->getSplashContainer(), nullptr);
    EXPECT_TRUE(mainMenu()->getSplashContainer()->isVisible());
    picture("splash");

    // A new player is taken to the kiosk, whose intro plays.
    ASSERT_TRUE(playUntil([this] { return kiosk() != nullptr; }, 30)) << where();
    picture("kiosk-intro");

    // The intro's conversation, tapped through, leads into the first level.
    ASSERT_TRUE(playUntil([this] { return gameScene() != nullptr; }, 90)) << where();
    EXPECT_EQ(GameState::getInstance()->currentLevel, 197);
    ASSERT_TRUE(playUntil([this] { return gameScene()->getControls()->controlsShown; }, 60)) << where();
    picture("level-197");

    // The level played to its end: the next level starts.
    ASSERT_TRUE(playUntil([data] { return data->hasDoneFlag("jjdibdsf0"); }, 300)) << where();
    picture("level-197-done");
    ASSERT_TRUE(
        playUntil([this] { return gameScene() != nullptr && GameState::getInstance()->currentLevel == 198; }, 120))
        << where();
    picture("level-198");

    // The second level played to its end screen.
    ASSERT_TRUE(playUntil([this] { return endScreenShown(); }, 400)) << where();
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf1"));
    runSeconds(0.5); // its buttons slide in from below
    picture("level-198-end-screen");

    // The end screen leads back to the kiosk, whose next lesson feeds the
    // caught zombies to a machine.
    ASSERT_TRUE(playUntil([this] { return kiosk() != nullptr; }, 60)) << where();
    picture("kiosk-zombie-lesson");
    ASSERT_TRUE(playUntil([data] { return data->hasDoneFlag("jjdibdsf3"); }, 300)) << where();
    picture("kiosk-fed");

    // The first product is sold: a customer drives up and pays.
    const int cashBeforeSale = data->getCash();
    ASSERT_TRUE(playUntil([data, cashBeforeSale] { return data->getCash() > cashBeforeSale; }, 120)) << where();
    // Its coins pop up over the counter (0.15 s) before they fly to the
    // cash counter: taken at the sale itself, the picture showed the amount
    // a few pixels tall.
    runSeconds(0.15);
    picture("kiosk-sold");

    // The first missions done, the stand's level-up button opens the
    // level-up popup; closed, the jetpack lesson starts.
    ASSERT_TRUE(playUntil([this] { return kiosk() && kiosk()->getLesson() == KioskScene::Lesson::Jetpack; }, 60))
        << where();
    // Its talk begins: the picture shows the speaker's first bubble.
    EXPECT_TRUE(runGameUntil(
        [this] {
            TutorialLayer* layer = activeTutorial();
            return layer && layer->isConversationRunning() && layer->isWaitingForTap();
        },
        5))
        << where();
    picture("kiosk-jetpack-lesson");

    // The shop, where the jetpack is bought.
    ASSERT_TRUE(playUntil([data] { return data->hasDoneFlag("jjdibdsf4"); }, 90)) << where();
    picture("shop-jetpack-bought");

    // The free catching lesson: its arrow leads to the world map.
    ASSERT_TRUE(playUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 240)) << where();
    picture("world-map");

    // The first droid search ends; the droid found zombies and its level
    // starts.
    ASSERT_TRUE(playUntil([this] { return gameScene() != nullptr; }, 180)) << where();
    const int droidLevel = GameState::getInstance()->currentLevel;
    playUntil([] { return false; }, 8);
    picture("droid-level-start");

    // The droid's level played to its end screen.
    ASSERT_TRUE(playUntil([this] { return endScreenShown(); }, 400)) << where();
    EXPECT_EQ(GameState::getInstance()->currentLevel, droidLevel);
    runSeconds(0.5); // its buttons slide in from below
    picture("droid-level-end-screen");

    // Its kiosk button leads back to the kiosk.
    const auto endScreen = gameScene()->getEndingPopup();
    const auto kioskButton = endScreen->findButton(GameplayPopup::kKioskButton);
    ASSERT_TRUE(kioskButton && kioskButton->getGraphics());
    const auto kioskButtonReason = [&] {
        return whyUntouchable(kioskButton->getGraphics().get(), buttonPoint(kioskButton.get()));
    };
    for (int frame = 0; frame < 300 && !kioskButtonReason().empty(); ++frame) step(1.0 / 60);
    EXPECT_EQ(kioskButtonReason(), "") << "the end screen's kiosk button never came onto the screen";
    ASSERT_TRUE(playUntil([this] { return kiosk() != nullptr; }, 60)) << where();
    picture("kiosk-after-droid-level");
    // With caught zombies of the first kind stored, the kiosk talks about
    // the first free catching first (the player taps through it); either
    // way it then takes touches.
    ASSERT_TRUE(playUntil(
        [this] {
            TutorialLayer* layer = activeTutorial();
            return kiosk() && kiosk()->areButtonsEnabled() && (!layer || !layer->isConversationRunning());
        },
        60))
        << where();
    if (data->countZombiesOfKind(101) > 0) {
        EXPECT_TRUE(data->hasDoneFlag("jjdibdsf7")) << where();
    }
    picture("kiosk-first-mission");

    // The level-3 mission played out (machine 1 fed with zombies caught on
    // the map's finds, its products sold), and the level-up taken from the
    // stand's button. Finds that yield too few zombies send the player back
    // to the map, where a search without jewels to finish it takes its ten
    // minutes of game time.
    const bool levelFour = playUntil([data] { return data->getPlayerLevel() >= 4; }, 1500);
    if (!levelFour) picture("stuck-at-level-3");
    ASSERT_TRUE(levelFour) << where();
    // The level-up popup's tiles (what the new level brings) pop in one after
    // another; the picture waits until each has popped in and takes a finger,
    // instead of catching the first still small.
    auto* levelUp = kiosk() ? dynamic_cast<PopupLevelup*>(kiosk()->getOpenPopup()) : nullptr;
    ASSERT_NE(levelUp, nullptr) << where();
    ASSERT_FALSE(levelUp->getItems().empty());
    EXPECT_TRUE(runGameUntil(
        [levelUp] {
            for (size_t i = 0; i < levelUp->getItems().size(); ++i)
                if (!levelUp->getButtonDataWithId(PopupLevelup::kFirstItemButtonId + static_cast<int>(i))) return false;
            return true;
        },
        5))
        << "the level-up popup's tiles never all popped in";
    for (const auto& tile : levelUp->getItems()) EXPECT_FLOAT_EQ(tile->getScale(), 1.0f);
    picture("kiosk-level-4");

    // From player level 4 the kiosk shows its homeland button; the lesson
    // that follows the level-up points at it, and it leads to the homeland.
    ASSERT_TRUE(playUntil(
        [this] {
            ButtonData* button = kiosk() ? kiosk()->buttonWithId(KioskScene::kHomelandButtonId) : nullptr;
            return button && button->getGraphics() && isShown(button->getGraphics().get());
        },
        60))
        << where();
    picture("kiosk-homeland-button");
    ASSERT_TRUE(playUntil([this] { return dynamic_cast<HomeLand*>(runningScene()) != nullptr; }, 120)) << where();
    playUntil([] { return false; }, 2);
    auto* home = dynamic_cast<HomeLand*>(runningScene());
    ASSERT_NE(home, nullptr) << where();
    for (int plant = 0; plant < HomeLand::kPlantCount; ++plant) EXPECT_NE(home->plantHolder(plant), nullptr) << plant;
    picture("homeland");
}

} // namespace
} // namespace gx::test
