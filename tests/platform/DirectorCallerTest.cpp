/*
 * Steps the frame pacer under a hand-moved clock, so that frame times can be checked to the
 * microsecond without real waiting. The fixture installs the clock, then creates a new shared
 * caller whose frame function appends the clock reading to frameTimes. Tests that run frames start
 * the loop with startMainLoop() or setAnimationInterval(), step it with runNextFrame() and compare
 * the recorded times. The last test uses no pacer and checks the manual and steady clocks
 * themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/system/FrameClock.h"
#include "engine/platform/linux/DirectorCaller.h"

using gx::DirectorCaller;
using gx::FrameClock;
using gx::ManualFrameClock;

namespace {

// Installs a manual clock and a fresh shared caller whose frames record the clock reading.
class DirectorCallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::setInstance(&clock);
        DirectorCaller::destroy();
        caller = DirectorCaller::getInstance();
        caller->setFrameFunction([this] { frameTimes.push_back(clock.get()); });
    }
    void TearDown() override {
        DirectorCaller::destroy();
        // The clock is a member of the fixture, so the global pointer must let go of it here; null
        // brings the steady clock back.
        FrameClock::setInstance(nullptr);
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so callers check
    // frameTimes.size() before they index.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(caller->runNextFrame());
    }

    ManualFrameClock clock{5000000};
    DirectorCaller* caller = nullptr;
    std::vector<int64_t> frameTimes;
};

// interval counts refreshes of 1/60 s: 0.25 s gives 0.25 * 60 = 15 refreshes, hence 60 / 15 = 4
// frames per second.
struct PacingCase {
    double seconds;
    int interval;
    int framesPerSecond;
};

class DirectorCallerPacing : public DirectorCallerTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(DirectorCallerPacing, FramesFallOnTheRefreshGridWithoutDrift) {
    const PacingCase& c = GetParam();
    caller->setAnimationInterval(c.seconds);
    EXPECT_EQ(caller->getInterval(), c.interval);
    runFrames(c.framesPerSecond * 3);
    ASSERT_EQ(frameTimes.size(), static_cast<size_t>(c.framesPerSecond * 3));
    // Integer division drops the fraction: 1000000 / 60 gives 16666, so a gap of 16666 or 16667 is
    // on the grid.
    const int64_t nominal = 1000000LL * c.interval / 60;
    int64_t previous = 5000000;
    for (int64_t t : frameTimes) {
        int64_t gap = t - previous;
        EXPECT_GE(gap, nominal);
        EXPECT_LE(gap, nominal + 1);
        previous = t;
    }
    // Whole seconds land exactly: no accumulated rounding.
    EXPECT_EQ(frameTimes[c.framesPerSecond - 1], 6000000);
    EXPECT_EQ(frameTimes.back(), 8000000);
}

INSTANTIATE_TEST_SUITE_P(Intervals, DirectorCallerPacing,
                         ::testing::Values(PacingCase{1.0 / 60, 1, 60}, PacingCase{1.0f / 60, 1, 60},
                                           PacingCase{1.0 / 30, 2, 30}, PacingCase{1.0f / 30, 2, 30},
                                           PacingCase{0.25, 15, 4}));

TEST_F(DirectorCallerTest, NotRunningUntilStartedAndAfterStop) {
    EXPECT_FALSE(caller->isRunning());
    EXPECT_FALSE(caller->runNextFrame());
    EXPECT_EQ(clock.get(), 5000000); // no waiting when nothing runs
    caller->startMainLoop();
    EXPECT_TRUE(caller->runNextFrame());
    caller->stopMainLoop();
    EXPECT_FALSE(caller->runNextFrame());
    EXPECT_EQ(frameTimes.size(), 1u);
}

TEST_F(DirectorCallerTest, IntervalChangeRestartsFromNow) {
    caller->startMainLoop();
    runFrames(2);        // 5.016666, 5.033333
    clock.advance(1000); // some time passes inside the frame
    caller->setAnimationInterval(0.25);
    runFrames(1);
    ASSERT_EQ(frameTimes.size(), 3u);
    // The quarter second counts from the change at 5034333, which gives 5284333; counted from the
    // last frame it would be 1000 less.
    EXPECT_EQ(frameTimes[2], 5033333 + 1000 + 250000);
}

TEST_F(DirectorCallerTest, TooShortOrBrokenIntervalsRunEveryRefresh) {
    // 0.001 s is 0.06 of a refresh, and 1e300 * 60 does not fit an int, so neither can be
    // converted as it stands.
    for (double seconds : {0.0, 0.001, -1.0, 1e300}) {
        caller->setAnimationInterval(seconds);
        EXPECT_EQ(caller->getInterval(), 1) << seconds;
    }
}

TEST_F(DirectorCallerTest, StallSkipsMissedRefreshes) {
    caller->setAnimationInterval(1.0 / 60);
    caller->setFrameFunction([this] {
        frameTimes.push_back(clock.get());
        if (frameTimes.size() == 1) clock.advance(100000); // the first frame takes 100 ms
    });
    runFrames(4);
    ASSERT_EQ(frameTimes.size(), 4u);
    // The late frame runs at once; after it the loop is back on the refresh grid instead of
    // firing a burst of frames to catch up on the refreshes it missed.
    int64_t afterStall = frameTimes[0] + 100000;
    // Frame 1 runs at 5016666 and ends at 5116666, where frame 2 starts without waiting; frame 3
    // then comes by 5133333.
    EXPECT_EQ(frameTimes[1], afterStall);
    EXPECT_GT(frameTimes[2], afterStall);
    EXPECT_LE(frameTimes[2] - afterStall, 16667);
    EXPECT_GE(frameTimes[3] - frameTimes[2], 16666);
    EXPECT_LE(frameTimes[3] - frameTimes[2], 16667);
}

TEST_F(DirectorCallerTest, DestroyInsideAFrameEndsTheLoopSafely) {
    caller->startMainLoop();
    caller->setFrameFunction([this] {
        frameTimes.push_back(clock.get());
        DirectorCaller::destroy();
    });
    EXPECT_FALSE(caller->runNextFrame());
    // caller is dangling now, so the test asks the static peekInstance(), which, unlike
    // getInstance(), creates nothing.
    EXPECT_EQ(DirectorCaller::peekInstance(), nullptr);
    EXPECT_EQ(frameTimes.size(), 1u);
}

TEST(FrameClocks, SteadyClockWaitsUntilTheTimeAndManualClockJumpsForwardOnly) {
    gx::SteadyFrameClock steady;
    int64_t start = 0, after = 0;
    ASSERT_TRUE(steady.now(start));
    steady.waitUntil(start + 20000);
    ASSERT_TRUE(steady.now(after));
    EXPECT_GE(after - start, 20000);
    EXPECT_LT(after - start, 2000000);

    ManualFrameClock manual(100);
    manual.waitUntil(50); // never backwards
    EXPECT_EQ(manual.get(), 100);
    manual.waitUntil(400);
    EXPECT_EQ(manual.get(), 400);
    manual.advance(-300); // a clock stepping back is representable for delta-time tests
    int64_t read = 0;
    ASSERT_TRUE(manual.now(read));
    EXPECT_EQ(read, 100);
    manual.setFailing(true);
    // A marker value: a failed reading must leave the output untouched.
    read = -1;
    EXPECT_FALSE(manual.now(read));
    EXPECT_EQ(read, -1);

    // The engine's clock is the installed one, else the steady one.
    EXPECT_NE(FrameClock::getInstance(), &manual);
    FrameClock::setInstance(&manual);
    EXPECT_EQ(FrameClock::getInstance(), &manual);
    FrameClock::setInstance(nullptr);
    EXPECT_NE(FrameClock::getInstance(), &manual);
}

} // namespace
