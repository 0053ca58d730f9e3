// A level's end says why it ended: the swamp's first level with its one
// zombie, caught by the game's scripted player, ends on a screen that says
// every zombie was caught, under the row of the catches.

#include <gtest/gtest.h>

#include "game/core/shell/FPSManager.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameState.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "OneZombieHunt.h"
#include "ProgramTestSupport.h"

#include <string>

namespace gx::test {
namespace {

class HuntEndTold : public PlayerTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }
    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        PlayerTest::TearDown();
    }
};

TEST_F(HuntEndTold, AHuntWithEveryZombieCaughtEndsSayingSo) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(startSwampHunt()) << "no bait or misc record";
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "the level never ran";
    GameScene* level = scene();
    GameSceneBot bot(level);
    bot.attach();
    for (int frames = 0; frames < 60 * 120 && scene() == level && !level->getEndingPopup(); ++frames) runFrames(1);
    bot.detach();
    ASSERT_NE(level->getEndingPopup(), nullptr) << "no end screen";
    ASSERT_EQ(GameState::getInstance()->caughtZombies.size(), 1u);
    runSeconds(6);
    TextContainer* why = level->getEndingPopup()->getEndReason();
    ASSERT_NE(why, nullptr) << "the end screen does not say why the hunt ended";
    EXPECT_EQ(why->getText(), "所有僵尸都抓到了！");
    EXPECT_EQ(whyNotSeen(why), "");
}

} // namespace
} // namespace gx::test
