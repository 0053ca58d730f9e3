// The pause reasons against a real director: the derived state pauses and
// resumes once per change of the whole set.

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/PauseManager.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Sets and clears pause reasons on the PauseManager singleton and watches their effect on the
// shared Director. The manager counts as paused while at least one reason is set, and the director
// follows only when that derived state changes. Both objects outlive a test, so the setup fixes
// the frame interval and the teardown clears the reasons.
class PauseManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        director->setAnimationInterval(1.0 / 60);
    }
    void TearDown() override {
        // Every reason cleared: the next test starts running.
        auto pm = PauseManager::getInstance();
        // Clearing a reason that is not set changes nothing, so these calls can run whatever the
        // test left behind.
        pm->resumeFromInterstitial();
        pm->resumeFromExternalView();
        pm->resumeFromInactiveApp();
        pm->videoAdFinished();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    Director* director = nullptr;
};

TEST_F(PauseManagerTest, TwoReasonsPauseOnceAndResumeWhenBothClear) {
    auto pm = PauseManager::getInstance();
    pm->pauseForInactiveApp();
    EXPECT_TRUE(pm->isPaused());
    EXPECT_TRUE(director->isPaused());
    // While paused the director ticks every quarter of a second, and the interval from SetUp has
    // to come back on resuming.
    EXPECT_NEAR(director->getAnimationInterval(), 0.25, 1e-9);
    pm->pauseForExternalView();
    // The first reason goes while the second is still set, so this call must not resume.
    pm->resumeFromInactiveApp();
    EXPECT_TRUE(pm->isPaused());
    EXPECT_TRUE(director->isPaused());
    pm->resumeFromExternalView();
    EXPECT_FALSE(pm->isPaused());
    EXPECT_FALSE(director->isPaused());
    EXPECT_NEAR(director->getAnimationInterval(), 1.0 / 60, 1e-9);
}

TEST_F(PauseManagerTest, ClearingAnUnsetReasonChangesNothing) {
    auto pm = PauseManager::getInstance();
    director->pause(); // paused by someone else: no resume may come from here
    pm->resumeFromInterstitial();
    EXPECT_TRUE(director->isPaused());
    // The manager holds no reason here and would not undo this pause in the teardown, so the test
    // does it itself.
    director->resume();
    EXPECT_FALSE(pm->isPaused());
}

TEST_F(PauseManagerTest, VideoAdRequestIsReplacedByPlayingAndFinishedResumes) {
    auto pm = PauseManager::getInstance();
    pm->pauseForVideoAd();
    EXPECT_TRUE(pm->isPaused());
    // The change from requested to playing must not pass through a running state, and the one
    // finishing call below has to leave no video reason behind.
    pm->videoAdStarted();
    EXPECT_TRUE(pm->isPaused());
    pm->videoAdFinished();
    EXPECT_FALSE(pm->isPaused());
    EXPECT_FALSE(director->isPaused());
}

TEST_F(PauseManagerTest, EffectsAreRefusedWhilePaused) {
    auto pm = PauseManager::getInstance();
    pm->pauseForInterstitial();
    EXPECT_FALSE(SoundPlayer::getInstance()->playEffect("menu_select.aifc", 1.0f));
    pm->resumeFromInterstitial();
}

} // namespace
} // namespace gx::test
