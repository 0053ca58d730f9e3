// What the game leaves scheduled when the player puts it in the background:
// the notice that the droids have found zombies comes when the searches under
// way have ended (a minute later), not at a fixed delay; a challenge of the
// day still running is recalled a quarter of an hour before it ends.

#include <gtest/gtest.h>

#include "ProgramTestSupport.h"

#include "game/core/shell/Clock.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/LocalNotifications.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"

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
    ASSERT_TRUE(markLessonsDone(6));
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

// The challenge of the day running with an hour left when the player leaves
// the game: the notice that it is about to end fires a quarter of an hour
// before its end. Once it has ended, leaving again schedules no such notice.
TEST_F(BackgroundNotices, ARunningChallengeIsRecalledAQuarterOfAnHourBeforeItEnds) {
    const std::string ending = "每日任务就要结束啦！快来挑战吧，让僵尸们知道你的厉害！";
    launchWithSession();
    const auto data = GameData::getInstance();
    // A challenge started on the map and still running (this edition is the
    // one whose notices recall it).
    ASSERT_TRUE(TextManager::getInstance()->isChinese());
    std::shared_ptr<GameDataForChallengeItem> challenge = data->getCurrentChallenge();
    if (!challenge) {
        challenge = std::make_shared<GameDataForChallengeItem>();
        data->getCompetitionInfo()->currentChallenge = challenge;
    }
    challenge->type = 1;
    challenge->subType = 0;
    challenge->target = 10;
    challenge->progress = 0;
    challenge->duration = 3600;
    data->startChallenge(challenge);
    ASSERT_TRUE(data->isChallengeRunning());
    waitForMenu();
    GameSettings::getInstance()->notificationsEnabled = true;

    const auto scheduled = [] {
        std::ifstream in(getNotificationsFilePath());
        return nlohmann::json::parse(in, nullptr, false);
    };
    const auto find = [&](const nlohmann::json& list) {
        return std::find_if(list.begin(), list.end(),
                            [&](const nlohmann::json& n) { return n.value("body", std::string()) == ending; });
    };
    minimise();
    nlohmann::json list = scheduled();
    ASSERT_TRUE(list.is_array()) << getNotificationsFilePath();
    const auto notice = find(list);
    ASSERT_NE(notice, list.end()) << "no notice for the running challenge: " << list.dump();
    // 3,600 s left (less the seconds since the start) less the quarter of an
    // hour.
    const int delay = (*notice)["delay"].get<int>();
    EXPECT_LE(delay, 2700) << list.dump();
    EXPECT_GE(delay, 2700 - 30) << list.dump();
    restore();
    runSeconds(1);

    // The challenge done: nothing more to recall.
    data->addChallengeProgress(10, 1, 0);
    ASSERT_FALSE(data->isChallengeRunning());
    minimise();
    list = scheduled();
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(find(list), list.end()) << list.dump();
    restore();
}

} // namespace
} // namespace gx::test
