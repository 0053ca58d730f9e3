// A new player's first two levels from the menu's play button, through the
// program's own start-up: the cage ship flies in with the player aboard, lets
// him go, the opening conversation is tapped through and the controls show.

#include <gtest/gtest.h>

#include "engine/platform/Screenshot.h"

#include "game/world/actors/Player.h"
#include "game/core/shell/FPSManager.h"
#include "game/data/save/GameState.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/world/objects/CageShip.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "ProgramTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ShipIntro : public PlayerTest {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The play button of a player at level 1 who has done the tutorials
    // given as done flags; the level it leads to plays its intro.
    void playIntro(int levelNumber, int conversation, const std::vector<std::string>& doneFlags) {
        launchWithSession();
        for (const std::string& flag : doneFlags) GameData::getInstance()->addDoneFlag(flag);
        ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
        waitForMenu();
        tapMenuButton(MainMenu::kPlayButton);
        ASSERT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "scene 2 never ran";
        GameScene* scene = gameScene();
        EXPECT_EQ(GameState::getInstance()->currentLevel, levelNumber);
        const std::shared_ptr<CatchLevel> level = scene->getLevel();
        ASSERT_NE(level, nullptr);
        const std::shared_ptr<CageShip> ship = level->_cageShip;
        const std::shared_ptr<Player> player = scene->getPlayer();
        const std::shared_ptr<Controls> controls = scene->getControls();
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(controls, nullptr);

        // The ship enters with the player aboard; the camera waits, the
        // controls are away.
        EXPECT_TRUE(ship->_isEntering);
        EXPECT_TRUE(level->_waitingToReleasePlayer);
        EXPECT_FALSE(level->_followPlayer);
        EXPECT_FALSE(controls->controlsShown);
        // From the level's first tick on the player hangs under the ship,
        // in its cage: seen through the bars of its hull.
        runFrames(1);
        int aboardFrames = 0, framesBeforeTheBars = 0;
        ASSERT_TRUE(runUntil(
            [&] {
                if (ship->_isEntering) {
                    // Hanging 100 right of the ship and 170 below it (the
                    // ship may have moved on within the frame).
                    const Vec2 offset = player->getPosition() - ship->getPosition();
                    EXPECT_NEAR(offset.x, 100, 15);
                    EXPECT_NEAR(offset.y, -170, 15);
                    ++aboardFrames;
                    if (!isDrawnOver(ship->_base.get(), player.get())) ++framesBeforeTheBars;
                    if (aboardFrames == 100) {
                        int width = 0, height = 0;
                        const std::vector<unsigned char> rgba = readFrame(&width, &height);
                        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("cage") + "player-aboard-" +
                                                           std::to_string(levelNumber) + ".png",
                                                       width, height, rgba));
                    }
                }
                return !level->_waitingToReleasePlayer;
            },
            30))
            << "the player was never let go";
        EXPECT_GT(aboardFrames, 60) << "the entrance takes seconds";
        EXPECT_EQ(framesBeforeTheBars, 0) << "frames the player aboard was drawn over the cage's bars";
        EXPECT_FALSE(ship->_isEntering);
        EXPECT_TRUE(level->_followPlayer) << "the camera follows once the anchor has risen";

        // Dropping through the exit band under the ship sends the ship back.
        EXPECT_TRUE(runUntil([&] { return level->_shipMovedToBackground; }, 5)) << "the exit band never fired";
        EXPECT_TRUE(runUntil([&] { return !ship->_inForeground; }, 5));

        // The opening conversation, tapped through, brings the controls.
        ASSERT_TRUE(runUntil([&] { return controls->getTutorialLayer()->isConversationRunning(); }, 10));
        EXPECT_EQ(controls->getTutorialLayer()->getConversationId(), conversation);
        EXPECT_FALSE(controls->controlsShown);
        for (int taps = 0; taps < 30 && !controls->controlsShown; ++taps) {
            tap(Vec2(568, 320));
            runSeconds(0.6);
        }
        EXPECT_TRUE(controls->controlsShown) << "the controls never showed";
        EXPECT_FALSE(controls->getTutorialLayer()->isConversationRunning());

        // Down on the level's ground.
        runSeconds(2);
        EXPECT_GT(player->getPositionY(), -50) << "the player fell through the level";
        EXPECT_LT(player->getPositionY(), 100) << "the player never came down";
        EXPECT_EQ(gameScene(), scene);
        EXPECT_EQ(logCount("missing resource:"), 0);
    }
};

TEST_F(ShipIntro, TheFirstLevelFromThePlayButton) {
    playIntro(197, 2, {});
}

TEST_F(ShipIntro, TheSecondLevelOnceTheFirstIsDone) {
    playIntro(198, 4, {"jjdibdsf0"});
}

// Without an intro the player is made just below the waiting ship, across
// its cage's lip, and drops to the level once he slides off its end. At 30
// frames a second the lip pinned him there for good, inside the hull with
// only his hit points showing. The level is opened straight, as --level
// opens it, with the draws of a launch that showed it.
TEST_F(ShipIntro, WithoutAnIntroThePlayerDropsClearOfTheShipAtThirtyFramesASecond) {
    ScopedLaunchSeed seed("1797489897");
    setLaunchLevel(125);
    ASSERT_TRUE(launch());
    FPSManager::getInstance()->setFrameMultiplier(2.0f);
    ASSERT_TRUE(runUntil([this] { return gameScene() != nullptr && gameScene()->getLevel() != nullptr; }, 60))
        << "the level never ran";
    GameScene* scene = gameScene();
    const std::shared_ptr<CageShip> ship = scene->getLevel()->_cageShip;
    const std::shared_ptr<Player> player = scene->getPlayer();
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ship->_shipBody, nullptr);
    auto held = [&] {
        for (b2ContactEdge* edge = ship->_shipBody->GetContactList(); edge; edge = edge->next)
            if (edge->contact->IsTouching() &&
                (edge->other == player->_mainBody || edge->other == player->getUpperBody()))
                return true;
        return false;
    };
    int heldFrames = 0;
    for (int frame = 0; frame < 90; ++frame) {
        runFrames(1, 1.0 / 30);
        if (held()) ++heldFrames;
    }
    FPSManager::getInstance()->releaseFrameMultiplier();
    EXPECT_LE(heldFrames, 31) << "the ship held the player for longer than a second";
    EXPECT_FALSE(held()) << "the ship still holds the player";
    // Out from under the hull, which reaches 235 below the ship.
    const Vec2 below = ship->getPosition() - player->getPosition();
    EXPECT_TRUE(std::abs(below.x) > 150 || below.y > 235)
        << "the player is still under the ship's hull, " << below.y << " below it";
}

} // namespace
} // namespace gx::test
