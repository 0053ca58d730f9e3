// The background step's notifications as written to notifications.json.

#include "game/core/shell/AppTestSupport.h"

#include "game/core/shell/GameSettings.h"
#include "game/core/shell/LocalNotifications.h"
#include "game/core/shell/TextManager.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace gx::test {
namespace {

// Schedules notifications and reads them back from the JSON file on disk, so the checks see what
// was written and not what the code holds in memory. Each test starts without that file and with a
// new GameSettings that has notifications switched on. The inputs are passed directly or come from
// an installed source function, which the teardown removes again. The delays helper reduces the
// file to its delays in written order, and the tests compare that order too.
class NotificationsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        path = getNotificationsFilePath();
        // A fatal failure here keeps the test body from running, so no test works with an empty
        // path.
        ASSERT_FALSE(path.empty());
        std::remove(path.c_str());
        GameSettings::destroyInstance();
        GameSettings::getInstance()->notificationsEnabled = true;
    }
    void TearDown() override {
        std::remove(path.c_str());
        setNotificationInputsSource(nullptr);
        GameSettings::destroyInstance();
        ShellFixture::TearDown();
    }
    nlohmann::json scheduled() const {
        std::ifstream in(path);
        // No file gives a JSON null. Looping over null yields nothing, so delays() is then an
        // empty list, and empty() is true for it as well.
        if (!in) return nullptr;
        return nlohmann::json::parse(in);
    }
    std::vector<int> delays() const {
        std::vector<int> out;
        for (const auto& n : scheduled()) out.push_back(n["delay"].get<int>());
        return out;
    }
    std::string path;
};

TEST_F(NotificationsTest, NotificationsOffTouchNothing) {
    // One entry is put in first, since an empty file could not show whether the refused call had
    // cancelled anything.
    scheduleLocalNotification(5, "kept", "", "", 0);
    GameSettings::getInstance()->setNotificationsEnabled(false);
    scheduleLocalNotifications(NotificationInputs{true, true, 100, true, 5000});
    EXPECT_EQ(delays(), std::vector<int>{5}) << "nothing scheduled and nothing cancelled";
}

TEST_F(NotificationsTest, WhatIsScheduledAndWhen) {
    struct Case {
        NotificationInputs in;
        std::vector<int> delays;
    } cases[] = {
        {{false, false, 0, false, 0}, {86400}},
        {{false, false, 0, true, 700}, {86400, 120}},
        {{true, false, 0, false, 0}, {900, 86400}},
        {{true, false, 1000, false, 0}, {1060, 86400}},
        {{false, true, 1000, false, 0}, {15, 86400}},
        {{true, false, 0, true, 600}, {900, 86400}},
        {{true, false, 0, true, 3600}, {900, 86400, 2700}},
    };
    // The delays are seconds, and 86400, one day, is in each row. In the fourth row 1000 becomes
    // 1000 + 60 = 1060 in place of 900. In the last row 3600 becomes 3600 - 900 = 2700, while 600
    // in the row before adds no entry.
    for (const Case& c : cases) {
        scheduleLocalNotifications(c.in);
        // The rows share one file, so entries left from the row before would make this list
        // longer.
        EXPECT_EQ(delays(), c.delays) << "the earlier ones were cancelled first";
    }
}

TEST_F(NotificationsTest, FieldsOfEachNotificationAndCancelAll) {
    setNotificationInputsSource([] { return NotificationInputs{true, false, 0, true, 3600}; });
    // The call without arguments takes its inputs from the source installed above.
    scheduleLocalNotifications();
    const nlohmann::json list = scheduled();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["body"], "TEXT_NOTIFICATION_ZOMBIES_FOUND");
    EXPECT_EQ(list[0]["action"], "catch");
    EXPECT_EQ(list[0]["repeat"], "none");
    EXPECT_FALSE(list[0].contains("sound")) << "no sound on an iPhone";
    EXPECT_EQ(list[1]["body"], "TEXT_NOTIFICATION_REMINDER");
    EXPECT_EQ(list[1]["repeat"], "weekly");
    EXPECT_FALSE(list[1].contains("action"));
    EXPECT_EQ(list[2]["body"], "每日任务就要结束啦！快来挑战吧，让僵尸们知道你的厉害！");
    for (const auto& n : list) {
        EXPECT_EQ(n["badge"], 1);
        // The fire time less the delay is the moment of scheduling; five seconds allow for the
        // time that passes before the clock is read here.
        EXPECT_NEAR(n["fireTime"].get<double>() - n["delay"].get<double>(), double(std::time(nullptr)), 5.0);
    }
    cancelAllLocalNotifications();
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(NotificationsTest, ATabletCarriesTheSoundAndADamagedFileIsReplaced) {
    // The size of the view decides between phone and tablet, so it has to be set before
    // scheduling.
    useView(1024, 768);
    {
        // The inner block closes the stream, so the broken text is on disk before the scheduling
        // reads it.
        std::ofstream out(path);
        out << "{ not json";
    }
    scheduleLocalNotifications(NotificationInputs{true, false, 0, false, 0});
    const nlohmann::json list = scheduled();
    ASSERT_EQ(list.size(), 2u);
    // A missing key reads as an empty string and fails the comparison, instead of raising a JSON
    // error.
    for (const auto& n : list) EXPECT_EQ(n.value("sound", ""), "zombies_found_01_notification.wav");
}

} // namespace
} // namespace gx::test
