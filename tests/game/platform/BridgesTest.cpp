// The sharing and rating-prompt bridges: what they log, answer and pause.

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/core/shell/PauseManager.h"
#include "platform/bridges/RatingPrompt.h"
#include "platform/bridges/SharingBridge.h"

#include <gtest/gtest.h>

#include <mutex>

namespace gx::test {
namespace {

// The sink set in SetUp gathers the bridges' log lines, and logged searches those gathered since
// the last clear. The sharing delegate, the pause manager and the log settings are shared by the
// whole program, so TearDown resets each of them.
class BridgesTest : public ::testing::Test {
protected:
    // What the bridges write is a maintainer's trace: the verbose level shows
    // it, the player's usual level does not.
    void SetUp() override {
        previousLevel = getLogLevel();
        setLogLevel(LogLevel::Debug);
        previous = setLogSink([this](const std::string& line) {
            // The lock lets a line arrive from another thread while a test reads the list.
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
        WeChatDelegate::getInstance()->initSDK();
    }
    void TearDown() override {
        // The sink writes into this fixture, so the earlier one is put back before the fixture
        // goes.
        setLogSink(previous);
        setLogLevel(previousLevel);
        qm::WeChatWrapper::setShareCallback(nullptr);
        PauseManager::getInstance()->resumeFromExternalView();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    LogSink previous;
    LogLevel previousLevel = LogLevel::Info;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(BridgesTest, SharingLogsWhatWouldBeSentAndAnswersNotSent) {
    const auto& images = WeChatDelegate::getInstance()->getSharedImages();
    ASSERT_EQ(images.size(), 6u);
    const size_t counts[] = {6, 5, 4, 2, 2, 1};
    for (size_t t = 0; t < 6; ++t) EXPECT_EQ(images[t].size(), counts[t]) << t;

    qm::WeChatWrapper::shareImage("Title", "Desc", qm::WeChatWrapper::ZOMBIE_LEVEL, 1);
    EXPECT_TRUE(logged("\"share_zlevel_10.jpg\" with title \"Title\" and description \"Desc\""));
    // Even a valid picture ends as a failure, since it is only logged and not sent.
    EXPECT_TRUE(logged("--Failed shareImage--"));
    EXPECT_FALSE(WeChatDelegate::getInstance()->handleOpenURL("wx://x"));

    // Clears the valid share's lines, so the check that nothing would be posted sees only what
    // follows.
    lines.clear();
    // Kind 3 has two pictures, so index 2 is one past its last. Kind 9 below lies past the six
    // kinds altogether.
    qm::WeChatWrapper::shareImage("T", "D", 3, 2);
    EXPECT_TRUE(logged("--Invalid Sharing shareImage [3 2]--"));
    EXPECT_FALSE(logged("would post"));
    qm::WeChatWrapper::shareImage("T", "D", 9, 0);
    EXPECT_TRUE(logged("[9 0]"));
}

TEST_F(BridgesTest, AtTheUsualLevelTheBridgesWriteNothing) {
    setLogLevel(LogLevel::Info);
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear(); // the fixture's start, at the verbose level
    }
    WeChatDelegate::getInstance()->initSDK();
    qm::WeChatWrapper::shareImage("Title", "Desc", qm::WeChatWrapper::ZOMBIE_LEVEL, 1);
    qm::WeChatWrapper::shareImage("T", "D", 3, 2);
    EXPECT_FALSE(WeChatDelegate::getInstance()->handleOpenURL("wx://x"));
    showRatingPrompt();
    // Taken after the last bridge call: the sink locks the same mutex, which is not recursive, so
    // logging while it is held here would block for good.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(lines.empty()) << lines.size() << " lines, the first: " << (lines.empty() ? "" : lines.front());
}

TEST_F(BridgesTest, ShareAnswersReachTheCallbackOnce) {
    std::vector<bool> answers;
    // An answer without a callback must be dropped, not kept for later: the callback set next sees
    // two answers, not three.
    WeChatDelegate::getInstance()->onResp(0, "");
    qm::WeChatWrapper::setShareCallback([&](bool ok) { answers.push_back(ok); });
    WeChatDelegate::getInstance()->onResp(0, "");
    // Code 0 arrives as true and this -2 as false.
    WeChatDelegate::getInstance()->onResp(-2, "cancelled");
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(BridgesTest, RatingPromptPausesOnlyWhileShown) {
    auto pm = PauseManager::getInstance();
    showRatingPrompt();
    EXPECT_TRUE(logged("would ask the player to rate"));
    EXPECT_FALSE(pm->isPaused()) << "nothing is shown, nothing pauses";
    auto* prompt = RatingPromptDelegate::getInstance();
    using Answer = void (RatingPromptDelegate::*)();
    // Whichever way the player answers, the pause begun by didDisplayAlert must end. Member
    // pointers let one loop try the three answers.
    for (Answer answer : {&RatingPromptDelegate::didDeclineToRate, &RatingPromptDelegate::didOptToRate,
                          &RatingPromptDelegate::didOptToRemindLater}) {
        prompt->didDisplayAlert();
        EXPECT_TRUE(pm->isPaused());
        EXPECT_TRUE(Director::getInstance()->isPaused());
        (prompt->*answer)();
        EXPECT_FALSE(pm->isPaused());
        EXPECT_FALSE(Director::getInstance()->isPaused());
    }
}

} // namespace
} // namespace gx::test
