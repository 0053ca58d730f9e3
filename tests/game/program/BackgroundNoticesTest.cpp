// What the game leaves scheduled when the player puts it in the background:
// the notice that the droids have found zombies comes when the searches under
// way have ended (a minute later), not at a fixed delay.

#include <gtest/gtest.h>

#include "ProgramTestSupport.h"

#include "game/app/Clock.h"
#include "game/app/GameSettings.h"
#include "game/app/LocalNotifications.h"
#include "game/app/TextManager.h"
#include "game/data/GameData.h"
#include "game/data/GameDataRecords.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>

namespace gx::test {
namespace {

using BackgroundNotices = PlayerTest;

TEST_F(BackgroundNotices, TheZombiesFoundNoticeComesWhenTheLastSearchEnds) {
    // Level 10: a swamp search takes 600 s, a search elsewhere 900 s.
    // The player has been on the map (the droids have found zombies before)
    // and its droids are out searching.
    launchWithSession();
    const auto data = GameData::getInstance();
    data->setPlayerLevel(10);
    for (int i = 0; i <= 6; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    ASSERT_TRUE(data->saveDoneFlags());
    if (data->getDroids(0).empty()) data->addDroid(100, false);
    const auto info = data->getGeneralInfo();
    for (int area = 0; area < 5; ++area) {
        info->searchStart[area] = getCurrentTime();
        info->searchCredit[area] = 0;
    }
    int searching[5] = {};
    for (const auto& droid : data->getDroids(0)) {
        droid->landed = false;
        if (droid->radarLevel >= 0 && droid->radarLevel < 5) ++searching[droid->radarLevel];
    }
    ASSERT_TRUE(data->saveDroids());
    ASSERT_TRUE(data->saveGeneralInfo());
    waitForMenu();
    // Notices turned on in the settings.
    GameSettings::getInstance()->notificationsEnabled = true;
    // Each droid of an area searches after the one before it.
    int longest = 0;
    for (int area = 0; area < 5; ++area) longest = std::max(longest, searching[area] * (area == 0 ? 600 : 900));
    ASSERT_GT(longest, 0) << "no droid searches";

    minimise();
    std::ifstream in(getNotificationsFilePath());
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(list.is_array()) << getNotificationsFilePath();
    const std::string found = TextManager::getInstance()->getText("TEXT_NOTIFICATION_ZOMBIES_FOUND");
    const auto notice = std::find_if(list.begin(), list.end(),
                                     [&](const nlohmann::json& n) { return n.value("body", std::string()) == found; });
    ASSERT_NE(notice, list.end()) << list.dump();
    const int delay = (*notice)["delay"].get<int>();
    // The seconds passed since the searches started are taken off.
    EXPECT_LE(delay, longest + 60) << list.dump();
    EXPECT_GE(delay, longest + 60 - 30) << list.dump();
    restore();
}

} // namespace
} // namespace gx::test
