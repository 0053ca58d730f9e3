// What ends or shrinks a hunt is told on the screen: the swamp's first
// level with its one zombie, caught by the game's scripted player, ends on a
// screen that says every zombie was caught; a zombie that runs out of the
// level is told, with what is left to catch, as the counter drops, and the
// end screen says how many got away.

#include <gtest/gtest.h>

#include "game/core/shell/FPSManager.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameState.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/CatchLevel.h"
#include "support/game/ProgramSight.h"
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
    scriptedPlayerPlays(level, [level] { return level->getEndingPopup() != nullptr; });
    ASSERT_NE(level->getEndingPopup(), nullptr) << "no end screen";
    ASSERT_EQ(GameState::getInstance()->caughtZombies.size(), 1u);
    runSeconds(6);
    TextContainer* why = level->getEndingPopup()->getEndReason();
    ASSERT_NE(why, nullptr) << "the end screen does not say why the hunt ended";
    EXPECT_EQ(why->getText(), "所有僵尸都抓到了！");
    EXPECT_EQ(whyNotSeen(why), "");
}

// The scripted player hunts until a zombie in the view shows the "!" of one
// that noticed the hunter, then stands still while it runs out of the level.
TEST_F(HuntEndTold, AZombieThatEscapesIsToldWithWhatIsLeftToCatch) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(startSwampHunt()) << "no bait or misc record";
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "the level never ran";
    GameScene* level = scene();
    ASSERT_TRUE(scriptedPlayerPlays(level, [level] { return zombieSeenNoticing(seenOnScreen(level)); }))
        << "no zombie was seen noticing the hunter";
    const std::string told = "一只僵尸逃出了关卡！还能抓的僵尸：0只。";
    const auto tipShown = [this, &told] {
        return findNode([this, &told](Node* node) {
                   auto* tip = dynamic_cast<TextContainer*>(node);
                   return tip && tip->getText() == told && isShown(tip);
               }) != nullptr;
    };
    bool escaped = false, shown = false;
    for (int frames = 0; frames < 60 * 120 && scene() == level && !level->getEndingPopup() && !shown; ++frames) {
        runFrames(1);
        escaped = escaped || level->getLevel()->_progressOffset > 0;
        shown = tipShown();
    }
    ASSERT_TRUE(escaped) << "the zombie never escaped";
    EXPECT_TRUE(shown) << "nothing told of the escape";

    // With its one zombie gone the hunt ends with nothing caught, and its end
    // screen says that the zombie got away.
    ASSERT_TRUE(runUntil([level] { return level->getEndingPopup() != nullptr; }, 60)) << "no end screen";
    ASSERT_TRUE(GameState::getInstance()->caughtZombies.empty());
    runSeconds(6);
    TextContainer* why = level->getEndingPopup()->getEndReason();
    ASSERT_NE(why, nullptr) << "the end screen does not say why nothing was caught";
    EXPECT_EQ(why->getText(), "1只僵尸都逃出了关卡。");
    EXPECT_EQ(whyNotSeen(why), "");
}

// Two zombies: the scripted player hunts until one in the view shows that
// it noticed him, then stands still while it runs out of the level (the tip
// says so, one still to catch), and catches the other. The end screen, with
// its one catch, says that one got away and the rest were caught.
TEST_F(HuntEndTold, AHuntWithACatchAndAnEscapeEndsSayingHowManyGotAway) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(startSwampHunt(2)) << "no bait or misc record";
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "the level never ran";
    GameScene* level = scene();
    const auto caught = [] { return GameState::getInstance()->caughtZombies.size(); };
    ASSERT_TRUE(scriptedPlayerPlays(level, [level] { return zombieSeenNoticing(seenOnScreen(level)); }))
        << "no zombie was seen noticing the hunter";
    ASSERT_EQ(caught(), 0u) << "a zombie was caught before any noticed the hunter";
    const std::string told = "一只僵尸逃出了关卡！还能抓的僵尸：1只。";
    const auto tipShown = [this, &told] {
        return findNode([this, &told](Node* node) {
                   auto* tip = dynamic_cast<TextContainer*>(node);
                   return tip && tip->getText() == told && isShown(tip);
               }) != nullptr;
    };
    ASSERT_TRUE(runGameUntil(tipShown, 120)) << "no escape was told";
    scriptedPlayerPlays(level, [level] { return level->getEndingPopup() != nullptr; });
    ASSERT_NE(level->getEndingPopup(), nullptr) << "no end screen";
    ASSERT_EQ(caught(), 1u);
    runSeconds(6);
    TextContainer* why = level->getEndingPopup()->getEndReason();
    ASSERT_NE(why, nullptr) << "the end screen does not say why the hunt ended";
    EXPECT_EQ(why->getText(), "1只僵尸逃走了，其余的都抓到了。");
    EXPECT_EQ(whyNotSeen(why), "");
}

} // namespace
} // namespace gx::test
