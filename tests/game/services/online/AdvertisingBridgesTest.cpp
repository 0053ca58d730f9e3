// The advertising and analytics bridges: the interstitial switches and the
// network test, the video services' answers through the four callbacks, and
// what the analytics calls hand to the shell's recorder.

#include "support/DirectorTest.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/analytics/AnalyticsLibraryBridge.h"
#include "game/services/online/ChartboostHelper.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/VideoAdBridge.h"

#include <gtest/gtest.h>

#include <mutex>

namespace gx::test {
namespace {

// Collects the log lines, through which the tests see what the bridge did, and puts the
// process-wide switches, session flags and pause reasons back afterwards, since they outlive a
// single test.
class InterstitialTest : public ::testing::Test {
protected:
    // The bridge's notices are traces of the verbose level.
    void SetUp() override {
        previousLevel = getLogLevel();
        setLogLevel(LogLevel::Debug);
        // The sink holds a pointer to this fixture, so it has to be taken out again before the
        // fixture is destroyed.
        previousSink = setLogSink([this](const std::string& line) {
            // The same mutex guards the search in logged(), so a line arriving from another thread
            // cannot move the vector while it is being read.
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    void TearDown() override {
        // Taken out first, so that whatever the resets below log no longer lands in this fixture.
        setLogSink(previousSink);
        setLogLevel(previousLevel);
        auto debug = DebugVariables::getInstance();
        debug->interstitialAdsDisabled = false;
        debug->releaseBuild = true;
        // The reachability test writes straight into the shared settings, so the defaults are put
        // back whole.
        OnlineSettings::set(OnlineSettings());
        ChanceAdDelegate::resetSession();
        ChartboostHelper::getInstance()->resetSession();
        // The pause test ends with the interstitial reason still set on purpose; without this the
        // next test would start paused.
        PauseManager::getInstance()->resumeFromInterstitial();
    }
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    LogLevel previousLevel = LogLevel::Info;
    LogSink previousSink;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(InterstitialTest, NetworkIsReachableExactlyWhileAGameServerIsSet) {
    auto helper = ChartboostHelper::getInstance();
    struct Case {
        const char* server;
        int status;
    } cases[] = {{"", 0}, {"https://game.example.org/", 1}, {"http://127.0.0.1:8420/", 1}};
    // Having an address is what counts, not an answer from it: no server runs behind these rows,
    // and the local address gives 1 just like the public one.
    for (const auto& c : cases) {
        OnlineSettings::get().gameServer = c.server;
        EXPECT_EQ(networkReachabilityStatus(), c.status) << c.server;
        EXPECT_EQ(helper->hasNetwork(), c.status == 1) << c.server;
        // No interstitial service: never an ad, on Wi-Fi or not.
        EXPECT_FALSE(helper->hasAdOnWorldMap()) << c.server;
        EXPECT_FALSE(helper->hasAdOnMoreGames()) << c.server;
    }
}

TEST_F(InterstitialTest, SessionStartsOncePerRunUnlessDisabledOrTestBuild) {
    struct Case {
        bool disabled;
        bool releaseBuild;
        bool helperFlag;
        bool sessionFlag;
    } cases[] = {{false, true, true, true}, {true, true, false, false}, {false, false, true, false}};
    // There are two flags. A normal start sets both, a disabled service sets neither, and a test
    // build sets the helper's flag but leaves the session flag clear.
    for (const auto& c : cases) {
        auto debug = DebugVariables::getInstance();
        debug->interstitialAdsDisabled = c.disabled;
        debug->releaseBuild = c.releaseBuild;
        // Both flags live in singletons and are cleared separately; one left over from the row
        // before would change what the start does.
        ChanceAdDelegate::resetSession();
        auto helper = ChartboostHelper::getInstance();
        helper->resetSession();
        lines.clear();
        helper->startSession();
        EXPECT_EQ(helper->isSessionStarted(), c.helperFlag) << c.disabled << c.releaseBuild;
        EXPECT_EQ(ChanceAdDelegate::isSessionStarted(), c.sessionFlag) << c.disabled << c.releaseBuild;
        // The notice also appears for a test build, so it follows the disabled switch and not the
        // session flag.
        EXPECT_EQ(logged("interstitials: session for publisher"), !c.disabled);
        // Restarting starts again only where the session flag stayed clear.
        lines.clear();
        helper->restartSession();
        // True for the third row alone. In the first the session flag is already set, and in the
        // second the service is disabled, so neither writes a new notice.
        EXPECT_EQ(logged("interstitials: session for publisher"), c.helperFlag && !c.sessionFlag);
    }
}

TEST_F(InterstitialTest, PauseReasonFollowsTheServiceUnlessDisabled) {
    auto delegate = ChanceAdDelegate::getInstance();
    auto pm = PauseManager::getInstance();
    delegate->pauseGame();
    EXPECT_TRUE(pm->isPaused());
    delegate->didShowInterstitial();
    // Showing the interstitial keeps the pause that the request set; its dismissal is what ends
    // it.
    EXPECT_TRUE(pm->isPaused());
    delegate->didDismissInterstitial();
    EXPECT_FALSE(pm->isPaused());
    EXPECT_TRUE(logged("----------didDismissInterstitial"));

    // Showing with no service ends at once as a failed load: nothing stays paused.
    ChartboostHelper::getInstance()->showAdOnWorldMap();
    EXPECT_FALSE(pm->isPaused());
    EXPECT_TRUE(logged("----------didFailToLoadInterstitial\xEF\xBC\x88no interstitial for world map\xEF\xBC\x89"));

    DebugVariables::getInstance()->interstitialAdsDisabled = true;
    delegate->pauseGame();
    // With the service disabled, a request to pause is ignored.
    EXPECT_FALSE(pm->isPaused());
    // Sets the reason directly at the manager, because the disabled delegate no longer would. That
    // leaves something for the resume call below to wrongly clear.
    pm->pauseForInterstitial();
    delegate->resumeGame();
    EXPECT_TRUE(pm->isPaused()) << "a disabled service clears no reason";
}

// Turns each of the four video callbacks into a word in a list, so that a test can compare which
// ones came, in what order and how often.
class VideoBridgeTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // Needs the director that the base class has set up, so it comes after the base SetUp.
        showScene(Scene::create(), 1.f / 60);
        // The callbacks capture this fixture, so an answer delivered after its end would write
        // into a destroyed list. TearDown therefore runs a last frame.
        setVideoAdCallbacks([this] { events.push_back("loaded"); }, [this] { events.push_back("failed"); },
                            [this] { events.push_back("started"); },
                            [this](bool watched) { events.push_back(watched ? "finished(true)" : "finished(false)"); });
    }
    void TearDown() override {
        // Lifts a video pause that a test may have left behind.
        PauseManager::getInstance()->videoAdFinished();
        // Answers still waiting go out now, while the callbacks exist.
        frame(1.f / 60);
        ChanceVAdDelegate::getInstance()->tiniSDK();
        // The base goes last, as the frame above still needs its director.
        DirectorTest::TearDown();
    }
    std::vector<std::string> events;
};

TEST_F(VideoBridgeTest, ServicesAnswerAfterTheNextFrameEvenWhilePaused) {
    using Call = void (*)();
    // With no video service behind the bridge, loading and querying end as failed and playing ends
    // as not watched. The game thus gets an answer to every request here and is not left waiting.
    struct Case {
        const char* name;
        Call call;
        const char* answer;
    } cases[] = {{"load 1", videoAdLoadNetwork1, "failed"},
                 {"query 2", videoAdQueryNetwork2, "failed"},
                 {"play 1", videoAdPlayNetwork1, "finished(false)"},
                 {"play 2", videoAdPlayNetwork2, "finished(false)"}};
    videoAdInitNetwork1();
    EXPECT_TRUE(ChanceVAdDelegate::getInstance()->isServiceDelegate());
    for (const auto& c : cases) {
        events.clear();
        c.call();
        // The answer is queued, not given inside the call, so a caller can finish its own work
        // before a callback runs.
        EXPECT_TRUE(events.empty()) << c.name << ": never inside the request";
        EXPECT_EQ(pendingVideoServiceAnswers(), 1u) << c.name;
        // The video pause stops the scheduler; the answer still comes.
        PauseManager::getInstance()->videoAdStarted();
        frame(1.f / 60);
        EXPECT_EQ(events, std::vector<std::string>{c.answer}) << c.name;
        EXPECT_EQ(pendingVideoServiceAnswers(), 0u) << c.name;
        PauseManager::getInstance()->videoAdFinished();
        // A second frame, now with the pause lifted, would reveal an answer sent twice.
        frame(1.f / 60);
        EXPECT_EQ(events.size(), 1u) << c.name << ": answered once";
    }
}

TEST_F(VideoBridgeTest, DelegateCallsMapToTheFourCallbacks) {
    auto delegate = ChanceVAdDelegate::getInstance();
    // Query code 0 calls nothing back yet but queues a new load, hence 1 pending. The flag for
    // network 2 is reversed from what its row names suggest: false reports loaded and true reports
    // failed.
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> expected;
        size_t pending;
    } cases[] = {
        {"query code 3", [&] { delegate->onQueryResult(3); }, {"failed"}, 0},
        {"query code 0 loads again", [&] { delegate->onQueryResult(0); }, {}, 1},
        {"request succeeded", [&] { delegate->onRequestSucceeded(); }, {"loaded"}, 0},
        {"request failed", [&] { delegate->onRequestFailed("x"); }, {"failed"}, 0},
        {"show succeeded", [&] { delegate->onShowSucceeded(); }, {"started"}, 0},
        {"play finished", [&] { delegate->onPlayFinished(); }, {"finished(true)"}, 0},
        {"show failed", [&] { delegate->onShowFailed("x"); }, {"finished(false)"}, 0},
        {"play cancelled", [&] { delegate->onPlayCancelled(); }, {"finished(false)"}, 0},
        {"network 2 ready", [] { videoAdNetwork2Availability(false); }, {"loaded"}, 0},
        {"network 2 not ready", [] { videoAdNetwork2Availability(true); }, {"failed"}, 0},
        {"network 2 watched", [] { videoAdNetwork2PlayFinished(true); }, {"finished(true)"}, 0},
    };
    for (const auto& c : cases) {
        // Also drops the answer that the previous row's frame delivered, such as the one to the
        // load queued by code 0.
        events.clear();
        c.call();
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(pendingVideoServiceAnswers(), c.pending) << c.name;
        // Empties the queue, or the load left by code 0 would be counted as pending in the next
        // row.
        frame(1.f / 60);
    }
    EXPECT_TRUE(delegate->willPlay());
}

// The recorder is shared by the whole process, so its records are cleared on both sides of a test:
// before, for exact counts here, and after, for the tests that follow.
class AnalyticsLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsRecorder::getInstance().clearRecords(); }
    void TearDown() override { AnalyticsRecorder::getInstance().clearRecords(); }
    const std::vector<AnalyticsRecord>& records() { return AnalyticsRecorder::getInstance().getRecords(); }
};

TEST_F(AnalyticsLibraryTest, StartAndEventsReachTheRecorder) {
    // A null or empty app id or event name is dropped before it reaches the recorder.
    analyticsBridgeStart(nullptr, "IOS");
    analyticsBridgeStart("", "IOS");
    analyticsBridgeEvent(nullptr, nullptr);
    analyticsBridgeEvent("", nullptr);
    EXPECT_TRUE(records().empty());

    analyticsBridgeStart("0123456789ABCDEF0123456789ABCDEF", "IOS");
    analyticsBridgeStart("APP2", nullptr);
    // An empty map is not the same as none: null is recorded as "event", the empty map as
    // "eventWithData" with just the name.
    const std::map<std::string, std::string> empty;
    const std::map<std::string, std::string> data{{"BossId", "m1"}, {"Time", "12"}};
    analyticsBridgeEvent("Plain", nullptr);
    analyticsBridgeEvent("Empty", &empty);
    analyticsBridgeEvent("Boss", &data);

    // Each start writes two records, the SDK type before the session, so two starts and three
    // events make 2 * 2 + 3 = 7. A null channel leaves its field out instead of writing an empty
    // one.
    struct Expected {
        const char* operation;
        std::vector<std::pair<std::string, std::string>> fields;
    } expected[] = {
        {"setSdkType", {{"type", "1"}}},
        {"startSession", {{"appId", "0123456789ABCDEF0123456789ABCDEF"}, {"channel", "IOS"}}},
        {"setSdkType", {{"type", "1"}}},
        {"startSession", {{"appId", "APP2"}}},
        {"event", {{"name", "Plain"}}},
        {"eventWithData", {{"name", "Empty"}}},
        {"eventWithData", {{"name", "Boss"}, {"BossId", "m1"}, {"Time", "12"}}},
    };
    // Must stop on a wrong count, as the loop indexes the records by the expected length.
    ASSERT_EQ(records().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(records()[i].operation, expected[i].operation) << i;
        // Compares the order of the fields too: the name comes first, then the data in the map's
        // key order, BossId before Time.
        EXPECT_EQ(records()[i].fields, expected[i].fields) << i;
    }
    EXPECT_FALSE(analyticsBridgeDeviceId().empty());
}

} // namespace
} // namespace gx::test
