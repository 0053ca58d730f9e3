// A new player's first two levels, reached as the program reaches them: the
// menu's play button sends a level-1 player who has seen the kiosk into
// level 197, then (its flag done) into 198. The cage ship brings the player
// in, the opening conversation is tapped through, and the level's task list
// opens after it.

#include <gtest/gtest.h>

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "game/actors/Player.h"
#include "game/app/GameState.h"
#include "game/app/QMUtils.h"
#include "game/hud/Controls.h"
#include "game/levels/CatchLevel.h"
#include "game/levels/GameScene.h"
#include "game/objects/CageShip.h"
#include "game/tutorial/TutorialLayer.h"

#include <cmath>
#include <string>

#include "ProgramTestSupport.h"

namespace gx::test {
namespace {

class TutorialLevels : public PlayerTest {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }
};

struct FirstLevelCase {
    const char* doneBefore; // flag done before the press, or ""
    int level;
    int conversation;
    int taskList;
};

class TutorialLevelsByFlag : public TutorialLevels, public ::testing::WithParamInterface<FirstLevelCase> {};

TEST_P(TutorialLevelsByFlag, PlayLeadsIntoTheLevelWhoseShipIntroEndsInItsConversationThenItsTaskList) {
    const FirstLevelCase& c = GetParam();
    launchWithSession();
    if (*c.doneBefore) GameData::getInstance()->addDoneFlag(c.doneBefore);
    ASSERT_EQ(GameData::getInstance()->getPlayerLevel(), 1);
    waitForMenu();

    int bubblesHidden = 0;
    auto listener =
        QMUtils::addCustomEventListenerCallWithVoid("CHARACTER_BUBBLE_HIDDEN", [&bubblesHidden] { ++bubblesHidden; });

    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "the play button did not open a level";
    GameScene* scene = gameScene();
    EXPECT_EQ(GameState::getInstance()->currentLevel, c.level);
    ASSERT_NE(scene->getLevel(), nullptr);
    ASSERT_NE(scene->getControls(), nullptr);
    const std::shared_ptr<CageShip> ship = scene->getLevel()->_cageShip;
    ASSERT_NE(ship, nullptr);

    // The ship flies in with the player aboard; nothing is said before the
    // player is out.
    runFrames(30);
    EXPECT_TRUE(ship->_isEntering);
    const std::shared_ptr<TutorialLayer> layer = scene->getControls()->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isConversationRunning());
    const Vec2 aboard = scene->getPlayer()->getPosition();
    EXPECT_NEAR(aboard.x - ship->getPositionX(), 100.0f, 1.0f);

    // Once the ship is in, the player is thrown out and the opening
    // conversation starts.
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 15)) << "no conversation after the intro";
    EXPECT_FALSE(ship->_isEntering);
    EXPECT_EQ(layer->getConversationId(), c.conversation);
    EXPECT_GT(std::fabs(scene->getPlayer()->getPositionX() - ship->getPositionX() - 100.0f), 5.0f)
        << "the player is still where the ship carried it";

    // Tapped through, bubble by bubble.
    ASSERT_TRUE(tapThroughConversation(layer.get()));
    ASSERT_TRUE(runUntil([&] { return bubblesHidden > 0; }, 5)) << "the conversation never ended";
    EXPECT_FALSE(layer->isTaskListShown());

    // The level's task list opens after it.
    ASSERT_TRUE(runUntil([&] { return layer->isTaskListShown(); }, 5)) << "no task list after the conversation";
    EXPECT_EQ(layer->getTaskListId(), c.taskList);
    EXPECT_EQ(logCount("missing resource:"), 0);
    gx::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, TutorialLevelsByFlag,
                         ::testing::Values(FirstLevelCase{"", 197, 2, 1}, FirstLevelCase{"jjdibdsf0", 198, 4, 2}),
                         [](const ::testing::TestParamInfo<FirstLevelCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

} // namespace
} // namespace gx::test
