// Rewarded videos: placement permissions under the daily limits and
// intervals, the downloaded limits file (from a local server and from the
// in-process game server), the cache with its day and its clock guard, and a
// whole load-and-play round on this platform, whose services fail to load and
// end plays unwatched.

#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/ConnectionHandler.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/VideoAdBridge.h"
#include "support/DirectorTest.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace gx::test {
namespace {

// 2026-03-10 12:00 UTC: the 10th of the month.
constexpr double kNow = 1773144000.0;

// Runs the video helper on a clock the test sets and a folder of its own. Frames and scheduler
// ticks are driven by hand, so a play or a download ends when the test lets it.
class RewardedVideoTest : public DirectorTest {
protected:
    // The helper is destroyed last, so that the first getInstance() of a test finds the empty
    // folder and the fixed clock already in place.
    void SetUp() override {
        DirectorTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        folder = makeTempDir("videos");
        ASSERT_FALSE(folder.empty());
        FileUtils::getInstance()->setWritablePath(folder);
        setNow(kNow);
        setClockOffset(0.0);
        showScene(Scene::create(), 1.f / 60);
        FyberHelper::destroyInstance();
    }
    // Waits for open requests first, since a helper may still have its limits download running.
    // The pause, the debug switch and the online settings are shared by the process and are put
    // back for the next test.
    void TearDown() override {
        pumpUntil([] { return ConnectionHandler::getInstance()->pendingCount() == 0; });
        frame(1.f / 60);
        PauseManager::getInstance()->videoAdFinished();
        DebugVariables::getInstance()->rewardedVideoDisabled = false;
        FyberHelper::destroyInstance();
        OnlineSettings::set(OnlineSettings());
        setDeviceClock(nullptr);
        QMNSUD::unload();
        UserDefault::destroyInstance();
        removeTree(folder);
        DirectorTest::TearDown();
    }
    void setNow(double t) {
        now = t;
        // The clock reads the member at each call; it captures `this` and must be removed before
        // the fixture dies.
        setDeviceClock([this] { return now; });
    }
    template <class Pred>
    bool pumpUntil(Pred done) {
        // Measured on the real steady clock, because the device clock stands still between calls
        // to setNow.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Replies reach the main thread through the scheduler; the short sleep below gives the
            // network time to produce them.
            Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // A started helper with a loaded video (the service's answer, as a real
    // service would give it).
    std::shared_ptr<FyberHelper> readyHelper() {
        auto helper = FyberHelper::getInstance();
        helper->initSDK();
        ChanceVAdDelegate::getInstance()->onRequestSucceeded();
        return helper;
    }
    // Shows a video and lets the service end it (unwatched on this platform).
    std::vector<bool> showAndFinish(int placement) {
        // Stays empty when the video is refused and holds one false when it was played. The
        // callback refers to this local, so the frame that ends the play has to run before the
        // return.
        std::vector<bool> answers;
        FyberHelper::getInstance()->showVideo(placement, [&](bool watched) { answers.push_back(watched); });
        frame(1.f / 60);
        // A finished play leaves no video ready, so one is reported loaded again for the next
        // step.
        ChanceVAdDelegate::getInstance()->onRequestSucceeded(); // loaded again
        return answers;
    }
    // The saved counters by key, as the tests use them: cfdng1 the day of the month, cfdng2 the
    // last map time, cfdng3 the map count, cfdng4 the daily map limit, cfdng7 the squeezer count.
    ValueMap cache() { return qm::SaveLoadWrapper::loadDictionary("gjdjbdjjds"); }

    std::string folder;
    double now = kNow;
};

// Walks one helper through a day with the default limits of 6 map and 3 squeezer videos. Exactly
// 3600 s after the last map video is enough: placement 5 counts at +3599, so placement 1 is
// allowed again at +7199.
TEST_F(RewardedVideoTest, PlacementsFollowLimitsAndIntervals) {
    auto helper = readyHelper();
    // Steps build on the counts and times left by the ones before, so their order matters. The
    // placement 3 step lies on the next day and the one after it goes back; the expected counts
    // show that this resets nothing.
    struct Step {
        const char* name;
        double at;
        int placement;
        bool allowed;
    } steps[] = {
        {"first map video", kNow, 1, true},
        {"map within the hour", kNow + 3599, 1, false},
        {"squeezer has its own interval", kNow + 3599, 2, true},
        {"other placements always", kNow + 3599, 5, true},
        {"placement 3 never", kNow + 99999, 3, false},
        {"map after an hour (placement 5 counted as map)", kNow + 3599 + 3600, 1, true},
        {"map 4", kNow + 4 * 3600, 1, true},
        {"map 5", kNow + 5 * 3600, 1, true},
        {"map 6", kNow + 6 * 3600, 1, true},
        {"a seventh map video is refused", kNow + 7 * 3600, 1, false},
        {"squeezer 2", kNow + 7 * 3600, 2, true},
        {"squeezer 3", kNow + 8 * 3600, 2, true},
        {"a fourth squeezer video is refused", kNow + 9 * 3600, 2, false},
    };
    for (const auto& s : steps) {
        setNow(s.at);
        EXPECT_EQ(helper->canShowVideo(s.placement), s.allowed) << s.name;
        const auto answers = showAndFinish(s.placement);
        // showVideo is called even when refused: it has to hold to the limits by itself, without
        // the caller asking canShowVideo first.
        EXPECT_EQ(answers, s.allowed ? std::vector<bool>{false} : std::vector<bool>{}) << s.name;
    }
    // Five plays of placement 1 and one of placement 5 make six.
    EXPECT_EQ(helper->mapVideosToday(), 6);
    EXPECT_EQ(helper->squeezerVideosToday(), 3);
    EXPECT_EQ(cache()["cfdng3"].asInt(), 6);
    EXPECT_EQ(cache()["cfdng7"].asInt(), 3);
    EXPECT_EQ(cache()["cfdng1"].asInt(), 10);
}

// Goes through the ready state: a failed load, a flag kept over a restart, a play that ends
// unwatched, and the debug switch.
TEST_F(RewardedVideoTest, ThisPlatformsServicesFailLoadsAndEndPlaysUnwatched) {
    auto helper = FyberHelper::getInstance();
    // Before the service was started a load asks nothing.
    helper->loadVideo();
    EXPECT_FALSE(helper->isVideoLoading());
    frame(1.f / 60);
    helper->initSDK();
    helper->loadVideo();
    // The load is open until the next frame, in which the service reports failure.
    EXPECT_TRUE(helper->isVideoLoading());
    frame(1.f / 60);
    EXPECT_FALSE(helper->isVideoLoading());
    EXPECT_FALSE(helper->isVideoReady());
    // Placement 5 was allowed inside the map interval in the test above, so what refuses it here
    // is the lack of a loaded video.
    EXPECT_FALSE(helper->canShowVideo(5));

    // A ready flag saved by an earlier run is believed; the play then ends unwatched.
    ChanceVAdDelegate::getInstance()->onRequestSucceeded();
    EXPECT_EQ(qm::SaveLoadWrapper::loadDictionary("hkekcekket")["dgeoh1"], Value(true));
    // Dropping the helper and fetching it again stands for a new run of the game; the ready flag
    // now has to come from the saved dictionary.
    FyberHelper::destroyInstance();
    helper = FyberHelper::getInstance();
    helper->initSDK();
    ASSERT_TRUE(helper->isVideoReady());
    // Cleared so that the check after showVideo proves the call set it.
    GameState::getInstance()->foregroundRebuildSkipOnce = false;
    std::vector<bool> answers;
    helper->showVideo(1, [&](bool watched) { answers.push_back(watched); });
    EXPECT_TRUE(GameState::getInstance()->foregroundRebuildSkipOnce);
    EXPECT_TRUE(PauseManager::getInstance()->isPaused()) << "paused while the video plays";
    EXPECT_TRUE(answers.empty());
    // One frame ends the play: the callback gets false, the pause is lifted and the video is used
    // up.
    frame(1.f / 60);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());
    EXPECT_FALSE(helper->isVideoReady());
    GameState::getInstance()->foregroundRebuildSkipOnce = false;

    // Switched off: nothing is offered or shown.
    DebugVariables::getInstance()->rewardedVideoDisabled = true;
    // With a video ready, the switch is the one thing left that can refuse it.
    ChanceVAdDelegate::getInstance()->onRequestSucceeded();
    EXPECT_FALSE(helper->canShowVideo(5));
    answers.clear();
    helper->showVideo(5, [&](bool watched) { answers.push_back(watched); });
    frame(1.f / 60);
    // A refused video does not call back at all, unlike an unwatched one, which answers false.
    EXPECT_TRUE(answers.empty());
}

// A helper reading its cache on another day drops the count but keeps the last time. A last time
// 500 s ahead of the clock becomes 0, while the count of 2 from the same day stays.
TEST_F(RewardedVideoTest, CacheTakesTheDayAndRefusesFutureTimes) {
    struct Case {
        const char* name;
        ValueMap cached;
        int mapToday;
        double lastMap;
        int limit;
        bool oneYuan;
    } cases[] = {
        {"same day keeps counts",
         ValueMap{{"cfdng1", Value(10)},
                  {"cfdng3", Value(4)},
                  {"cfdng2", Value(kNow - 10)},
                  {"cfdng4", Value(9)},
                  {"cfdngyop1", Value(true)}},
         4, kNow - 10, 9, true},
        {"another day resets counts",
         ValueMap{{"cfdng1", Value(9)}, {"cfdng3", Value(4)}, {"cfdng2", Value(kNow - 10)}}, 0, kNow - 10, 6, false},
        {"a time in the future is taken as 0",
         ValueMap{{"cfdng1", Value(10)}, {"cfdng3", Value(2)}, {"cfdng2", Value(kNow + 500)}}, 2, 0.0, 6, false},
    };
    for (const auto& c : cases) {
        // Destroyed before the cache is written, so that the next getInstance() reads the row's
        // file. Keys a row leaves out fall back to defaults, such as the map limit of 6.
        FyberHelper::destroyInstance();
        ASSERT_TRUE(qm::SaveLoadWrapper::saveDictionary(c.cached, "gjdjbdjjds"));
        auto helper = FyberHelper::getInstance();
        EXPECT_EQ(helper->mapVideosToday(), c.mapToday) << c.name;
        EXPECT_DOUBLE_EQ(helper->lastMapVideoTime(), c.lastMap) << c.name;
        EXPECT_EQ(helper->limitPerDayMap(), c.limit) << c.name;
        EXPECT_EQ(helper->needShowOneYuanPackage(), c.oneYuan) << c.name;
        EXPECT_EQ(cache()["cfdng1"].asInt(), 10) << c.name << ": written back with today";
    }
    // The future time lets the next map video through at once.
    FyberHelper::getInstance()->initSDK();
    ChanceVAdDelegate::getInstance()->onRequestSucceeded();
    EXPECT_TRUE(FyberHelper::getInstance()->canShowVideo(1));
}

// Each row serves one limits file to a fresh helper. Whole numbers are taken, and so is the text
// "LONG12" as 12; 1.5, true, null and a file that is not JSON leave the defaults. A chanceADchance
// of 0 selects network 2, while 10 or none gives 1.
TEST_F(RewardedVideoTest, LimitsFileReplacesWhatItHoldsAsWholeNumbers) {
    LocalHttpServer files{std::chrono::seconds(60)};
    std::string body;
    files.setHandler([&](const RecordedRequest& req) {
        // Another path gets a 404, so a request to the wrong place would leave the defaults and
        // fail the first row.
        if (req.target != FyberHelper::kLimitsPath) return HttpReply::text(404, "Not Found", "");
        return HttpReply::text(200, "OK", body);
    });
    ASSERT_TRUE(files.start());
    struct Case {
        const char* body;
        int limitMap;
        double frequencyMap;
        int limitSqueezer;
        unsigned network;
        bool oneYuan;
    } cases[] = {
        {R"({"limitPerDayMap": 10, "frequencyMap": 1.5})", 10, 3600, 3, 1, false},
        {R"({"chanceADchance": 0, "needShowOneYuanPackage": 1})", 6, 3600, 3, 2, true},
        {R"({"chanceADchance": 10, "frequencyMap": 60, "limitPerDaySqueezer": "LONG12"})", 6, 60, 12, 1, false},
        {R"({"limitPerDayMap": true, "frequencySqueezer": null})", 6, 3600, 3, 1, false},
        {R"({})", 6, 3600, 3, 1, false},
        {"not json", 6, 3600, 3, 1, false},
    };
    OnlineSettings::get().downloadServer = files.url("");
    for (const auto& c : cases) {
        // Set before the helper exists, because creating the helper sends the request.
        body = c.body;
        FyberHelper::destroyInstance();
        // The limits are cached: without an empty cache the map limit of 10 from the first row
        // would turn up in the second, which expects 6.
        qm::SaveLoadWrapper::saveDictionary(ValueMap{}, "gjdjbdjjds");
        auto helper = FyberHelper::getInstance();
        // If no request had been started, the wait below would end at once and the rows that
        // expect defaults would pass without a download.
        ASSERT_TRUE(helper->isLimitsRequestInFlight()) << c.body;
        ASSERT_TRUE(pumpUntil([&] { return !helper->isLimitsRequestInFlight(); })) << c.body;
        EXPECT_EQ(helper->limitPerDayMap(), c.limitMap) << c.body;
        EXPECT_DOUBLE_EQ(helper->frequencyMap(), c.frequencyMap) << c.body;
        EXPECT_EQ(helper->limitPerDaySqueezer(), c.limitSqueezer) << c.body;
        EXPECT_EQ(helper->videoNetwork(), c.network) << c.body;
        EXPECT_EQ(helper->needShowOneYuanPackage(), c.oneYuan) << c.body;
        EXPECT_EQ(cache()["cfdng4"].asInt(), c.limitMap) << c.body;
    }
    // `body` is destroyed before `files`, as it is declared later, and the handler refers to it;
    // the server therefore stops while both still exist.
    files.stop();
}

// The same download from the real game server, which takes its limits from a rules file. The
// values differ from the defaults, so they must have come through the server.
TEST_F(RewardedVideoTest, GameServerHandsOutTheEightLimits) {
    const std::string rules = folder + "rules.json";
    ASSERT_TRUE(writeFile(rules, [] {
        const std::string text =
            R"({"adLimits": {"limitPerDayMap": 8, "frequencyMap": 1800, "limitPerDaySqueezer": 2,
                "frequencySqueezer": 900, "needShowOneYuanPackage": 1, "chanceADchance": 0}})";
        return std::vector<unsigned char>(text.begin(), text.end());
    }()));
    gameserver::ServerOptions options;
    options.rulesFile = rules;
    gameserver::GameServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    // Has to be set before the first getInstance(), which starts the download.
    OnlineSettings::get().downloadServer = server.baseUrl();
    auto helper = FyberHelper::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return !helper->isLimitsRequestInFlight(); }));
    EXPECT_EQ(helper->limitPerDayMap(), 8);
    EXPECT_DOUBLE_EQ(helper->frequencyMap(), 1800);
    EXPECT_EQ(helper->limitPerDaySqueezer(), 2);
    EXPECT_DOUBLE_EQ(helper->frequencySqueezer(), 900);
    EXPECT_TRUE(helper->needShowOneYuanPackage());
    EXPECT_EQ(helper->chanceADchance(), 0);
    EXPECT_EQ(helper->videoNetwork(), 2u);
    EXPECT_EQ(cache()["cfdngusdkid1"].asInt(), 0);
    server.stop();
}

} // namespace
} // namespace gx::test
