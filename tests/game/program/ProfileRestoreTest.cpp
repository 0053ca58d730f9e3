// A downloaded profile restored through the running program: the player
// confirms, the records and the Game Center progress come back, and every
// scene is rebuilt from the main menu.

#include <gtest/gtest.h>

#include "game/core/shell/Device.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/GameCenterHelper.h"
#include "support/game/ProgramFixture.h"

#include <string>

namespace gx::test {
namespace {

using RestoringPlayer = ProgramTest;

TEST_F(RestoringPlayer, AConfirmedRestoreBringsBackProgressAndReturnsToTheMenu) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return mainMenu() != nullptr; }));
    auto data = GameData::getInstance();
    auto gameCenter = GameCenterHelper::getInstance();
    const uint32_t number = 1;
    const std::string saveKey = GameCenterHelper::saveKeyForAchievement(number);
    ASSERT_FALSE(saveKey.empty());
    ASSERT_NE(gameCenter->findAchievement(number), nullptr);

    // The profile as another device exported it: a higher level and some
    // Game Center progress (the export carries the local progress section).
    gx::ValueMap profile = data->exportProfile();
    ASSERT_EQ(profile.at("jfjdhn3gmpxc").asValueMap().count("jfjdhn3gmpxo"), 1u) << "the export asks Game Center";
    profile["dkkkvdnhgjtd"].asValueMap()["gndjeud5"] = gx::Value(30);
    profile["jfjdhn3gmpxc"].asValueMap()["jfjdhn3gmpxo"].asValueMap()[saveKey] = gx::Value(7);
    std::string packed;
    ASSERT_TRUE(qm::SaveLoadWrapper::packProfile(profile, packed));

    const int dialogsBefore = getOpenNativeDialogCount();
    EXPECT_FALSE(qm::SaveLoadWrapper::getDownloadFilesTOGame(packed));
    ASSERT_EQ(getOpenNativeDialogCount(), dialogsBefore + 1) << "the player is asked first";
    queueNativeDialogAnswer(0); // "覆盖"
    ASSERT_TRUE(runUntil([&] { return data->getPlayerLevel() == 30; }));
    EXPECT_EQ(gameCenter->findAchievement(number)->progress, 7);
    // The main menu is left for the loading scene and built anew.
    ASSERT_TRUE(runUntil([&] { return mainMenu() == nullptr; })) << "no scene change after the restore";
    ASSERT_TRUE(runUntil([&] { return mainMenu() != nullptr; }, 30));
}

} // namespace
} // namespace gx::test
