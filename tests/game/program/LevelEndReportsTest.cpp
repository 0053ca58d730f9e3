// What a level's end screen reports on its own: a perfect hunt counts on the
// leaderboards, so it goes to the game server from the leaderboards' player
// level on and not before; without a network the player, who asked for
// nothing, hears nothing of the network on the end screen.

#include <gtest/gtest.h>

#include "game/core/shell/FPSManager.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineSettings.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "OneZombieHunt.h"
#include "ProgramTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

namespace gx::test {
namespace {

struct PerfectHunt {
    const char* name;
    bool online;
    int playerLevel;
    int reports; // "/account/perfect" calls the server gets
};

std::ostream& operator<<(std::ostream& out, const PerfectHunt& row) {
    return out << row.name;
}

class LevelEndReports : public PlayerTest, public ::testing::WithParamInterface<PerfectHunt> {
protected:
    static constexpr int kMaxFrames = 60 * 120;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A tip on the screen that tells of the network.
    bool networkTipShown() const {
        return findNode([](Node* node) {
                   auto* tip = dynamic_cast<TextContainer*>(node);
                   return tip && tip->getText() == NetDataMgr::kNoNetworkText;
               }) != nullptr;
    }

    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        PlayerTest::TearDown();
    }
};

// The swamp's first level with its one zombie, caught by the game's scripted
// player: every zombie of the level caught, the end screen comes up.
TEST_P(LevelEndReports, APerfectHuntIsReportedFromTheLeaderboardsLevelAndOfflineSaysNothing) {
    const PerfectHunt row = GetParam();
    if (!row.online) {
        std::ofstream out(dataFile(OnlineSettings::kFileName));
        out << "{\"gameServer\": \"\", \"leaderboardServer\": \"\", \"downloadServer\": \"\"}\n";
    }
    ASSERT_TRUE(launch());
    const std::shared_ptr<GameData> data = GameData::getInstance();
    data->addDoneFlag("jjdibdsf2");
    if (row.online) {
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
    }
    data->setPlayerLevel(row.playerLevel);
    ASSERT_TRUE(startSwampHunt()) << "no bait or misc record";
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "the level never ran";
    GameScene* level = scene();

    GameSceneBot bot(level);
    bot.attach();
    for (int frames = 0; frames < kMaxFrames && scene() == level && !level->getEndingPopup(); ++frames) runFrames(1);
    bot.detach();
    ASSERT_NE(level->getEndingPopup(), nullptr) << "no end screen";
    ASSERT_EQ(GameState::getInstance()->caughtZombies.size(), 1u);

    bool told = false;
    runGameUntil(
        [&] {
            told = told || networkTipShown();
            return false;
        },
        3);
    // An answer from the server arrives in real time.
    if (row.online) runUntil([&] { return serverCalls("/account/perfect") >= row.reports; }, 5);
    EXPECT_FALSE(told) << "the end screen told of the network";
    if (row.online) {
        EXPECT_EQ(serverCalls("/account/perfect"), row.reports);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, LevelEndReports,
                         ::testing::Values(PerfectHunt{"OnlineAtLevelSix", true, 6, 1},
                                           PerfectHunt{"OnlineAtLevelFive", true, 5, 0},
                                           PerfectHunt{"OfflineAtLevelSix", false, 6, 0},
                                           PerfectHunt{"OfflineAtLevelOne", false, 1, 0}),
                         [](const ::testing::TestParamInfo<PerfectHunt>& info) { return info.param.name; });

} // namespace
} // namespace gx::test
