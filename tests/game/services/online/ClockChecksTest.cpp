// The guards on the running scene: the device clock turned back offline, the
// server clock compared online, the blocked account, and the daily profile
// check.

#include "support/game/services/OnlineTestSupport.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/services/online/WarningTags.h"
#include "support/DirectorTest.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace gx::test {
namespace {

using json = nlohmann::json;

// Runs the clock, blocked-account and daily profile checks against a live scene with a settable
// clock and replaced network, popup and dialog hooks. A failing check hangs a tagged node on the
// running scene and pauses the game; a passing one takes the node away and resumes. The tests
// therefore count children by tag, 1001 for both clock warnings and 1002 for the blocked account,
// and read PauseManager. The hooks record each popup built and each dialog asked for, which shows
// whether a popup was reused or made anew.
class ClockChecksTest : public DirectorTest, public OnlineEnvironment {
protected:
    void SetUp() override {
        // The director must exist before the online hooks and the scene, as the checks look for a
        // running scene to attach to.
        DirectorTest::SetUp();
        setUpOnline();
        scene = gx::Scene::create();
        showScene(scene, 1.0f / 60);
        // The answer is read from the member at each call, so a test can go online later by
        // setting network.
        online::setNetworkTest([this] { return network; });
        online::setWarningPopupFactory([this](online::WarningKind kind, const std::string& text) {
            warnings.emplace_back(kind, text);
            // A bare node without a tag is enough: the tag that count looks for is put on by the
            // code that shows the warning.
            return qm_node_allocator<gx::Node>::hold(gx::Node::create());
        });
        setNativeDialogHandler([this](const std::string& title, const std::string& message, const std::string& first,
                                      const std::string&, NativeDialogCallback) {
            dialogs.push_back(title + "|" + first);
            (void)message;
        });
    }

    void TearDown() override {
        // Warnings go while their scene is still running, then the scene, the online state and the
        // director, the reverse of the set-up.
        online::removeWarning(1001);
        online::removeWarning(1002);
        replaceWithEmptyScene();
        tearDownOnline();
        DirectorTest::TearDown();
    }

    int count(int tag) const {
        int n = 0;
        for (auto* child : scene->getChildren())
            if (child->getTag() == tag) ++n;
        return n;
    }

    bool paused() const { return PauseManager::getInstance()->isPaused(); }

    // The server's "sysTime" text for a server clock offset seconds behind
    // the device.
    std::string serverTimeText(long long offset) const {
        // The server writes its wall-clock time at UTC+8. Adding eight hours before gmtime_r gives
        // that time whatever the device's zone is: 1700000000 with offset 0 becomes
        // 20231115061320. A positive offset means the server is behind, a negative one ahead.
        const time_t server = static_cast<time_t>(now()) - offset + 8 * 3600;
        tm utc{};
        gmtime_r(&server, &utc);
        char text[32];
        strftime(text, sizeof(text), "%Y%m%d%H%M%S", &utc);
        return text;
    }

    gx::Scene* scene = nullptr;
    bool network = false;
    // Holds popups built, not popups on screen, so its size can stay at 1 while the warning is
    // shown over several checks.
    std::vector<std::pair<online::WarningKind, std::string>> warnings;
    std::vector<std::string> dialogs;
};

TEST_F(ClockChecksTest, OfflineClockTurnedBackMoreThanADayHoldsTheGame) {
    auto cloud = QMStorageCloud::getInstance();
    // First start: nothing seen yet, no popup, and no word of the network:
    // playing offline is allowed.
    EXPECT_FALSE(cloud->checkTimeForGame());
    // The first call has recorded the current time; a second one at the same moment must still
    // find nothing wrong.
    EXPECT_FALSE(cloud->checkTimeForGame());
    EXPECT_EQ(count(1001), 0);
    EXPECT_TRUE(dialogs.empty());
    const double seen = now();
    struct Step {
        double back;
        int popups;
        bool paused;
    };
    // One day is the limit, and it is inclusive: 86401 seconds back holds the game, exactly 86400
    // lets it go. Repeating a held step must not add a second popup. The turned-back clock does
    // not replace the latest time seen, so each step is measured from the same moment.
    const Step steps[] = {{86401, 1, true}, {86401, 1, true}, {90000, 1, true}, {86400, 0, false}, {0, 0, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.back);
        setNow(seen - s.back);
        (void)cloud->checkTimeOnResume();
        EXPECT_EQ(count(1001), s.popups);
        EXPECT_EQ(paused(), s.paused);
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, online::WarningKind::LocalTime);
    // Names the latest time seen, the 14th at 22:13. The turned-back clock would read the 13th.
    EXPECT_EQ(warnings[0].second, "2023年11月14日22时13分");
    EXPECT_TRUE(dialogs.empty()) << "the clock checks never speak of the network";
}

TEST_F(ClockChecksTest, ServerClockOffsetInEveryZone) {
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        setTimeZone(zone);
        // New York and Berlin change their UTC offset between the two dates, so a conversion
        // through local time would be an hour off on one of them.
        for (double t : {1700000000.0, 1689000000.0}) { // winter and summer
            setNow(t);
            for (long long offset : {0LL, 3600LL, -3601LL, 90000LL}) {
                long long measured = 0;
                ASSERT_TRUE(NetDataMgr::serverClockOffset(serverTimeText(offset), now(), measured));
                EXPECT_EQ(measured, offset);
            }
        }
    }
    long long unused = 0;
    // Text of another form returns false, so a caller must check the result before using the
    // offset.
    EXPECT_FALSE(NetDataMgr::serverClockOffset("2023-11-14", now(), unused));
}

TEST_F(ClockChecksTest, ServerTimeWarningComesAndGoesWithTheOffset) {
    struct Step {
        long long offset;
        int popups;
    };
    // An hour either way is tolerated, one second more is not. The step of -7200 finds the popup
    // already there and keeps it at one; the last step clears it, so the next zone starts without
    // a warning.
    const Step steps[] = {{3600, 0}, {-3600, 0}, {3601, 1}, {-7200, 1}, {10, 0}};
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
        setTimeZone(zone);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(s.offset));
            NetDataMgr::getInstance()->onSysTime({{"sysTime", serverTimeText(s.offset)}});
            EXPECT_EQ(count(1001), s.popups);
            EXPECT_EQ(paused(), s.popups == 1);
        }
    }
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].first, online::WarningKind::OnlineTime);
}

TEST_F(ClockChecksTest, OnlineCheckAsksTheServerForItsTime) {
    LocalHttpServer server(std::chrono::seconds(30));
    server.setHandler([this](const RecordedRequest&) {
        // 5000 seconds is beyond the tolerated 3600, so a handled reply must end in a warning.
        return HttpReply::text(200, "OK", json{{"sysTime", serverTimeText(5000)}}.dump());
    });
    ASSERT_TRUE(server.start());
    OnlineSettings settings;
    settings.gameServer = server.url("/");
    // Set before the first check so that requests go to the local server.
    OnlineSettings::set(settings);
    network = true;
    auto cloud = QMStorageCloud::getInstance();
    // Being online is enough for a true result, but the request needs a signed-in account. The
    // zero count shows that the call was not sent.
    EXPECT_TRUE(cloud->checkTimeForGame()); // no session yet: nothing sent
    EXPECT_EQ(server.requestCount(), 0u);
    cloud->userCloudStatus = 1;
    cloud->sessionToken = "tok";
    EXPECT_TRUE(cloud->checkTimeForGame());
    gx::Scheduler* scheduler = director->getScheduler();
    // The reply reaches the game through scheduler updates, so frames are driven by hand until
    // nothing is in flight. The ten-second limit turns a lost reply into a failed check and not a
    // hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (NetDataMgr::getInstance()->getInFlight() && std::chrono::steady_clock::now() < end) {
        scheduler->update(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(count(1001), 1);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ClockChecksTest, BlockedAccountShowsOnlyItsOwnWarning) {
    auto store = GameDataNew::getInstance();
    auto cloud = QMStorageCloud::getInstance();
    cloud->mineuserid = "u77";
    store->applyAccountInfo(json::parse(R"({"invalid_flg":"10","invalid_res":"cheating"})"));
    // The same mark again, now without a reason, must neither add a second popup nor build a new
    // one.
    store->applyAccountInfo(json::parse(R"({"invalid_flg":"10"})"));
    EXPECT_EQ(count(1002), 1);
    EXPECT_TRUE(paused());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, online::WarningKind::CannotLogin);
    EXPECT_EQ(warnings[0].second, "u77");
    // Blocked: neither the clock warning nor the network dialog.
    cloud->locaTimegame = QMStorageCloud::formatLocalGameTime(static_cast<time_t>(now()) + 200000);
    EXPECT_TRUE(cloud->checkTimeForGame());
    EXPECT_EQ(count(1001), 0);
    EXPECT_TRUE(dialogs.empty());
    // A reply without the mark keeps it; one that clears it frees the game.
    store->applyAccountInfo(json::parse(R"({"jewel_nums":3})"));
    EXPECT_EQ(count(1002), 1);
    store->applyAccountInfo(json::parse(R"({"invalid_flg":"0"})"));
    EXPECT_EQ(count(1002), 0);
    EXPECT_FALSE(paused());
}

TEST_F(ClockChecksTest, ProfileCheckRunsOnceADayForABoundAccount) {
    auto cloud = QMStorageCloud::getInstance();
    // userCloudStatus 2 is the bound state; below it the check does nothing and returns false.
    EXPECT_FALSE(cloud->checkProfileDaily()); // not bound
    cloud->userCloudStatus = 2;
    EXPECT_TRUE(cloud->checkProfileDaily());
    EXPECT_EQ(cloud->profileLastTSTime, "20231114");
    // Refused twice over here: the check has run in this process and the stored day is today's.
    EXPECT_FALSE(cloud->checkProfileDaily()); // once per run
    restartGame();
    cloud = QMStorageCloud::getInstance();
    // Makes sure the account came back as bound, so that the false below is due to the stored day
    // and not to a missing account.
    ASSERT_EQ(cloud->userCloudStatus, 2);
    EXPECT_FALSE(cloud->checkProfileDaily()); // same day
    restartGame();
    // A full day later the stored 20231114 no longer matches, and the new process has not checked
    // yet.
    setNow(now() + 86400);
    EXPECT_TRUE(QMStorageCloud::getInstance()->checkProfileDaily());
    EXPECT_EQ(QMStorageCloud::getInstance()->profileLastTSTime, "20231115");
}

} // namespace
} // namespace gx::test
