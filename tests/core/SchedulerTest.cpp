#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace gx;

namespace {

// A tick log: what fired, with which dt.
struct Fired {
    std::string what;
    float dt;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler = new Scheduler(); }
    void TearDown() override { scheduler->release(); }

    // Distinct addresses to use as targets.
    int targets[8] = {};
    void* target(int i) { return &targets[i]; }

    Scheduler* scheduler = nullptr;
    std::vector<Fired> fired;

    gxSchedulerFunc recorder(const std::string& name) {
        return [this, name](float dt) { fired.push_back({name, dt}); };
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& f : fired) out.push_back(f.what);
        return out;
    }
};

TEST_F(SchedulerTest, PerFrameOrderIsSystemThenNegativeThenZeroInScheduleOrderThenPositive) {
    // Scheduled deliberately out of order.
    scheduler->schedulePerFrame(recorder("p5"), target(0), 5, false);
    scheduler->schedulePerFrame(recorder("zeroA"), target(1), 0, false);
    scheduler->schedulePerFrame(recorder("m1"), target(2), -1, false);
    scheduler->schedulePerFrame(recorder("zeroB"), target(3), 0, false);
    scheduler->schedulePerFrame(recorder("m10"), target(4), -10, false);
    scheduler->schedulePerFrame(recorder("system"), target(5), Scheduler::PRIORITY_SYSTEM, false);
    scheduler->schedulePerFrame(recorder("zeroC"), target(6), 0, false);
    scheduler->schedulePerFrame(recorder("m1b"), target(7), -1, false);

    scheduler->update(0.016f);
    std::vector<std::string> expected = {"system", "m10", "m1", "m1b", "zeroA", "zeroB", "zeroC", "p5"};
    EXPECT_EQ(names(), expected);
    for (const auto& f : fired) EXPECT_FLOAT_EQ(f.dt, 0.016f);
}

TEST_F(SchedulerTest, PerFrameRunsBeforeTimersAndHandOverRunsLast) {
    scheduler->schedule(recorder("timer"), target(0), 0.0f, false, "k");
    scheduler->schedulePerFrame(recorder("frame"), target(1), 0, false);
    scheduler->update(0.1f); // timer's clock starts
    fired.clear();
    scheduler->performFunctionInEngineThread([this] { fired.push_back({"handed", 0}); });
    scheduler->update(0.1f);
    std::vector<std::string> expected = {"frame", "timer", "handed"};
    EXPECT_EQ(names(), expected);
}

TEST_F(SchedulerTest, TimersRunInTheOrderTheirRecordsWereAdded) {
    // Addresses chosen so that hash order is unlikely to match record order.
    int order[] = {5, 1, 7, 0, 3};
    for (int i : order) scheduler->schedule(recorder("t" + std::to_string(i)), target(i), 0.0f, false, "k");
    // A second key on an early target stays inside that target's record.
    scheduler->schedule(recorder("t5b"), target(5), 0.0f, false, "k2");

    scheduler->update(0.1f);
    EXPECT_TRUE(fired.empty()) << "the first tick only starts the clocks";
    scheduler->update(0.1f);
    std::vector<std::string> expected = {"t5", "t5b", "t1", "t7", "t0", "t3"};
    EXPECT_EQ(names(), expected);
}

struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    std::vector<float> ticks;                 // dt of each tick, the set-up tick first
    std::vector<std::vector<float>> expected; // per tick, the dts the callback received
    bool removedAtEnd;
};

class TimerRulesTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerRulesTest, FiresAsExpected) {
    const TimerCase& c = GetParam();
    std::vector<float> current;
    scheduler->schedule([&](float dt) { current.push_back(dt); }, target(0), c.interval, c.repeat, c.delay, false,
                        "timer");
    ASSERT_EQ(c.ticks.size(), c.expected.size());
    for (size_t i = 0; i < c.ticks.size(); ++i) {
        current.clear();
        scheduler->update(c.ticks[i]);
        ASSERT_EQ(current.size(), c.expected[i].size()) << c.name << " tick " << i;
        for (size_t k = 0; k < current.size(); ++k)
            EXPECT_NEAR(current[k], c.expected[i][k], 1e-5) << c.name << " tick " << i << " firing " << k;
    }
    EXPECT_EQ(!scheduler->isScheduled("timer", target(0)), c.removedAtEnd) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, TimerRulesTest,
    ::testing::Values(
        // First tick starts the clock; then fires at elapsed 1.0, every second tick.
        TimerCase{"interval1",
                  1.0f,
                  GX_REPEAT_FOREVER,
                  0.0f,
                  {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                  {{}, {}, {1.0f}, {}, {1.0f}, {}},
                  false},
        // A long frame fires an interval timer several times, each with the interval.
        TimerCase{
            "catchUp", 0.1f, GX_REPEAT_FOREVER, 0.0f, {9.0f, 0.35f, 0.06f}, {{}, {0.1f, 0.1f, 0.1f}, {0.1f}}, false},
        // Delay only: fires once with the delay, then removes itself.
        TimerCase{"delayOnce", 0.0f, 0, 2.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {{}, {}, {}, {}, {2.0f}, {}}, true},
        // Interval 0 with delay and repeat 1: twice in the tick the delay expires.
        TimerCase{"delayThenZero", 0.0f, 1, 1.0f, {0.1f, 0.6f, 0.6f, 0.6f}, {{}, {}, {1.0f, 0.2f}, {}}, true},
        // Interval 0 repeat forever: once per tick with the frame's dt.
        TimerCase{"everyFrame", 0.0f, GX_REPEAT_FOREVER, 0.0f, {0.3f, 0.25f, 0.5f}, {{}, {0.25f}, {0.5f}}, false},
        // repeat r fires r + 1 times in all.
        TimerCase{"repeat2", 0.5f, 2, 0.0f, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, {{}, {0.5f}, {0.5f}, {0.5f}, {}}, true},
        // Delay then interval: the delay firing counts as one.
        TimerCase{
            "delayThenInterval", 1.0f, 1, 0.5f, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, {{}, {0.5f}, {}, {1.0f}, {}}, true}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ReschedulingAKeyChangesOnlyTheInterval) {
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, target(0), 1.0f, false, "k");
    scheduler->update(0.0f); // clock starts
    scheduler->update(0.6f); // elapsed 0.6
    // Re-scheduling with another callback and interval: the original callback
    // stays, the elapsed time is kept, only the interval changes.
    int otherCalls = 0;
    scheduler->schedule([&](float) { ++otherCalls; }, target(0), 0.5f, false, "k");
    scheduler->update(0.0f); // elapsed 0.6 >= 0.5: fires now, no restart
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 0);
    scheduler->update(0.4f); // elapsed 0.1 + 0.4 = 0.5
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, ExistingRecordKeepsItsPausedFlag) {
    int a = 0, b = 0;
    scheduler->schedule([&](float) { ++a; }, target(0), 0.0f, true, "a");  // record paused
    scheduler->schedule([&](float) { ++b; }, target(0), 0.0f, false, "b"); // ignored paused arg
    for (int i = 0; i < 3; ++i) scheduler->update(0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    scheduler->resumeTarget(target(0));
    scheduler->update(0.1f); // clocks start
    scheduler->update(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(SchedulerTest, PausedTargetStandsStillUntilResumed) {
    std::vector<float> got;
    scheduler->schedule([&](float dt) { got.push_back(dt); }, target(0), 1.0f, false, "k");
    int frames = 0;
    scheduler->schedulePerFrame([&](float) { ++frames; }, target(0), 0, false);
    scheduler->update(0.0f);
    scheduler->update(0.75f);
    scheduler->pauseTarget(target(0));
    EXPECT_TRUE(scheduler->isTargetPaused(target(0)));
    scheduler->update(5.0f);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(frames, 2);
    scheduler->resumeTarget(target(0));
    scheduler->update(0.25f); // 0.75 + 0.25
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0], 1.0f);
    EXPECT_EQ(frames, 3);
}

TEST_F(SchedulerTest, TimerUnschedulingItselfSurvivesItsCallbackAndNextTimerStillRuns) {
    std::vector<std::string> order;
    scheduler->schedule(
        [&](float) {
            order.push_back("self");
            scheduler->unschedule("self", target(0));
            // Still safe to touch scheduler state after our own timer is gone.
            order.push_back(scheduler->isScheduled("self", target(0)) ? "still" : "gone");
        },
        target(0), 0.0f, false, "self");
    scheduler->schedule([&](float) { order.push_back("next"); }, target(0), 0.0f, false, "next");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    std::vector<std::string> expected = {"self", "gone", "next", "next"};
    EXPECT_EQ(order, expected);
}

TEST_F(SchedulerTest, TimerUnscheduledDuringACatchUpTickFiresNoMore) {
    // A long frame owes an interval timer several firings; once the timer is
    // unscheduled (by itself, by its target's teardown or from the delay
    // firing) the rest of them are not made.
    struct Case {
        const char* name;
        float delay;
        bool all; // unscheduleAllForTarget instead of unschedule
    };
    const Case cases[] = {{"self", 0.0f, false}, {"allForTarget", 0.0f, true}, {"afterDelay", 0.2f, false}};
    for (const Case& c : cases) {
        int calls = 0;
        scheduler->schedule(
            [&](float) {
                ++calls;
                if (c.all)
                    scheduler->unscheduleAllForTarget(target(0));
                else
                    scheduler->unschedule("k", target(0));
            },
            target(0), 0.1f, GX_REPEAT_FOREVER, c.delay, false, "k");
        scheduler->update(0.0f);  // clock starts
        scheduler->update(0.55f); // owes five or more firings
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(scheduler->isScheduled("k", target(0))) << c.name;
        scheduler->update(0.5f);
        EXPECT_EQ(calls, 1) << c.name;
    }
}

TEST_F(SchedulerTest, UnschedulingAnEarlierTimerDoesNotSkipTheOneAfter) {
    std::vector<std::string> order;
    scheduler->schedule([&](float) { order.push_back("a"); }, target(0), 0.0f, false, "a");
    scheduler->schedule(
        [&](float) {
            order.push_back("b");
            scheduler->unschedule("a", target(0));
        },
        target(0), 0.0f, false, "b");
    scheduler->schedule([&](float) { order.push_back("c"); }, target(0), 0.0f, false, "c");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    std::vector<std::string> expected = {"a", "b", "c", "b", "c"};
    EXPECT_EQ(order, expected);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetFromItsOwnTimerRemovesTheRecordAfterTheTick) {
    int calls = 0;
    int later = 0;
    scheduler->schedule(
        [&](float) {
            ++calls;
            scheduler->unscheduleAllForTarget(target(0));
        },
        target(0), 0.0f, false, "a");
    scheduler->schedule([&](float) { ++later; }, target(0), 0.0f, false, "b");
    scheduler->schedule([&](float) { ++later; }, target(1), 0.0f, false, "other");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(later, 2) << "only target 1's timer keeps running";
    EXPECT_FALSE(scheduler->isScheduled("b", target(0)));
    // The target can be scheduled again afterwards.
    scheduler->schedule([&](float) { ++calls; }, target(0), 0.0f, false, "a");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(calls, 2);
}

// A target that lets go of its timers inside one of them and is scheduled
// again there is most often a new object in the memory of the freed one: its
// timers join at the end of the order, as any target new to the tick, with
// their own paused flag, instead of taking the old object's place, which
// would make the order follow the allocator's choice of address.
TEST_F(SchedulerTest, TimerTargetFreedAndScheduledAgainInItsOwnRunJoinsAtTheEnd) {
    struct Case {
        const char* name;
        bool newPaused;
        std::vector<std::string> firstTick;
        std::vector<std::string> secondTick;
    };
    const Case cases[] = {
        {"callback timers", false, {"swap", "other"}, {"other", "new"}},
        {"the new object asks to start paused", true, {"swap", "other"}, {"other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler* local = new Scheduler();
        std::vector<std::string> order;
        local->schedule(
            [&, local](float) {
                order.push_back("swap");
                local->unscheduleAllForTarget(target(0));
                local->schedule([&order](float) { order.push_back("new"); }, target(0), 0.0f, c.newPaused, "new");
            },
            target(0), 0.0f, false, "old");
        local->schedule([&order](float) { order.push_back("other"); }, target(1), 0.0f, false, "other");
        // A timer's first tick only starts its clock.
        local->update(0.1f);
        ASSERT_TRUE(order.empty());
        local->update(0.1f);
        EXPECT_EQ(order, c.firstTick);
        EXPECT_TRUE(local->isScheduled("new", target(0)));
        EXPECT_FALSE(local->isScheduled("old", target(0)));
        EXPECT_EQ(local->isTargetPaused(target(0)), c.newPaused);
        order.clear();
        local->update(0.1f);
        EXPECT_EQ(order, c.secondTick);
        // Let go outside a tick: nothing of either record is left.
        local->unscheduleAllForTarget(target(0));
        order.clear();
        local->update(0.1f);
        EXPECT_EQ(order, (std::vector<std::string>{"other"}));
        local->release();
    }
}

TEST_F(SchedulerTest, PerFrameRemovalDuringTickTakesEffectAtOnce) {
    std::vector<std::string> order;
    scheduler->schedulePerFrame(
        [&](float) {
            order.push_back("first");
            scheduler->unscheduleUpdate(target(1));
            scheduler->unscheduleUpdate(target(0));
        },
        target(0), 0, false);
    scheduler->schedulePerFrame([&](float) { order.push_back("second"); }, target(1), 0, false);
    scheduler->schedulePerFrame([&](float) { order.push_back("third"); }, target(2), 0, false);
    scheduler->update(0.1f);
    EXPECT_FALSE(scheduler->isScheduledPerFrame(target(1)));
    scheduler->update(0.1f);
    std::vector<std::string> expected = {"first", "third", "third"};
    EXPECT_EQ(order, expected);
}

// A target let go and scheduled again in the same tick is most often a new
// object in the memory of one freed a moment before: it gets a new entry (its
// own callback, at the end of its list, as any target joining during a tick),
// not the old object's callback at the old object's place, which would make
// the order of the updates follow the allocator's choice of address.
TEST_F(SchedulerTest, PerFrameRescheduledDuringTickAfterRemovalTakesTheNewCallbackAtTheEnd) {
    struct Case {
        const char* name;
        int oldPriority;
        int newPriority;
        std::vector<std::string> firstTick;
        std::vector<std::string> secondTick;
    };
    const Case cases[] = {
        {"same priority", 0, 0, {"swap", "other", "new"}, {"swap", "other", "new"}},
        {"from the zero list to the positive one", 0, 2, {"swap", "other", "new"}, {"swap", "other", "new"}},
        {"from the positive list to the zero one", 2, 0, {"swap", "other", "new"}, {"swap", "other", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler* local = new Scheduler();
        std::vector<std::string> order;
        auto log = [&order](const char* name) { return [&order, name](float) { order.push_back(name); }; };
        bool swapped = false;
        local->schedulePerFrame(
            [&, local](float) {
                order.push_back("swap");
                if (swapped) return;
                swapped = true;
                local->unscheduleUpdate(target(1));
                local->schedulePerFrame(log("new"), target(1), c.newPriority, false);
            },
            target(0), -1, false);
        local->schedulePerFrame(log("old"), target(1), c.oldPriority, false);
        local->schedulePerFrame(log("other"), target(2), 0, false);
        local->update(0.1f);
        EXPECT_EQ(order, c.firstTick);
        EXPECT_TRUE(local->isScheduledPerFrame(target(1)));
        order.clear();
        local->update(0.1f);
        EXPECT_EQ(order, c.secondTick);
        // Let go once more, outside a tick: nothing of either entry is left.
        local->unscheduleUpdate(target(1));
        order.clear();
        local->update(0.1f);
        EXPECT_EQ(order, (std::vector<std::string>{"swap", "other"}));
        local->release();
    }
}

TEST_F(SchedulerTest, ChangingPriorityOutsideATickMovesTheEntry) {
    scheduler->schedulePerFrame(recorder("a"), target(0), 0, false);
    scheduler->schedulePerFrame(recorder("b"), target(1), 0, false);
    scheduler->schedulePerFrame(recorder("a"), target(0), 3, false);
    scheduler->update(0.1f);
    std::vector<std::string> expected = {"b", "a"};
    EXPECT_EQ(names(), expected);

    // The entry's own priority decides whether it stays: asking for the
    // priority of the list's first entry still moves an entry that has another.
    fired.clear();
    scheduler->schedulePerFrame(recorder("A"), target(2), -5, false);
    scheduler->schedulePerFrame(recorder("B"), target(3), -3, false);
    scheduler->schedulePerFrame(recorder("C"), target(4), -1, false);
    scheduler->schedulePerFrame(recorder("C"), target(4), -5, false);
    scheduler->update(0.1f);
    expected = {"A", "C", "B", "b", "a"};
    EXPECT_EQ(names(), expected);
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriority) {
    int timers = 0;
    scheduler->schedulePerFrame(recorder("system"), target(0), Scheduler::PRIORITY_SYSTEM, false);
    scheduler->schedulePerFrame(recorder("m1"), target(1), -1, false);
    scheduler->schedulePerFrame(recorder("zero"), target(2), 0, false);
    scheduler->schedulePerFrame(recorder("p1"), target(3), 1, false);
    // A target with timers loses everything, its negative per-frame entry included;
    // negative entries of targets without timers stay.
    scheduler->schedulePerFrame(recorder("m2"), target(5), -2, false);
    scheduler->schedule([&](float) { ++timers; }, target(5), 0.0f, false, "k");
    scheduler->schedule([&](float) { ++timers; }, target(4), 0.0f, false, "k");

    scheduler->unscheduleAllWithMinPriority(0);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    std::vector<std::string> expected = {"system", "m1", "system", "m1"};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(timers, 0);

    fired.clear();
    scheduler->schedulePerFrame(recorder("p7"), target(3), 7, false);
    scheduler->unscheduleAllWithMinPriority(-1);
    scheduler->update(0.1f);
    expected = {"system"};
    EXPECT_EQ(names(), expected);

    fired.clear();
    scheduler->unscheduleAll();
    scheduler->update(0.1f);
    EXPECT_TRUE(fired.empty());
}

class Counter : public Ref {
public:
    void tick(float dt) {
        ++ticks;
        last = dt;
    }
    void other(float) { ++others; }
    void update(float) { ++updates; }
    int ticks = 0;
    int others = 0;
    int updates = 0;
    float last = 0;
};

TEST_F(SchedulerTest, SelectorTimersAndScheduleUpdate) {
    auto* counter = new Counter();
    scheduler->schedule(GX_SCHEDULE_SELECTOR(Counter::tick), counter, 0.25f, false);
    scheduler->schedule(GX_SCHEDULE_SELECTOR(Counter::other), counter, 0.0f, 0, 0.0f, false);
    scheduler->scheduleUpdate(counter, 0, false);
    EXPECT_EQ(counter->getReferenceCount(), 1u) << "targets are not retained";

    scheduler->update(0.0f);
    scheduler->update(0.5f);
    EXPECT_EQ(counter->ticks, 2);
    EXPECT_FLOAT_EQ(counter->last, 0.25f);
    EXPECT_EQ(counter->others, 1);
    EXPECT_FALSE(scheduler->isScheduled(GX_SCHEDULE_SELECTOR(Counter::other), counter));
    EXPECT_TRUE(scheduler->isScheduled(GX_SCHEDULE_SELECTOR(Counter::tick), counter));
    EXPECT_EQ(counter->updates, 2);

    scheduler->unschedule(GX_SCHEDULE_SELECTOR(Counter::tick), counter);
    scheduler->unscheduleUpdate(counter);
    scheduler->update(1.0f);
    EXPECT_EQ(counter->ticks, 2);
    EXPECT_EQ(counter->updates, 2);
    counter->release();
}

TEST_F(SchedulerTest, NullTargetsAndEmptyKeysAreIgnored) {
    scheduler->unschedule("", target(0));
    scheduler->unschedule("k", nullptr);
    scheduler->unscheduleUpdate(nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->unschedule(GX_SCHEDULE_SELECTOR(Counter::tick), nullptr);
    scheduler->pauseTarget(target(3));
    scheduler->update(0.1f);
    EXPECT_FALSE(scheduler->isTargetPaused(target(3)));
}

TEST_F(SchedulerTest, TimeScaleMultipliesTheDelta) {
    std::vector<float> got;
    scheduler->schedulePerFrame([&](float dt) { got.push_back(dt); }, target(0), 0, false);
    scheduler->setTimeScale(0.5f);
    scheduler->update(0.2f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0], 0.1f);
}

TEST_F(SchedulerTest, HandedOverFunctionsRunOnTheNextTickInOrderAndMayHandOverMore) {
    std::vector<int> order;
    scheduler->performFunctionInEngineThread([&] {
        order.push_back(1);
        scheduler->performFunctionInEngineThread([&] { order.push_back(3); });
    });
    scheduler->performFunctionInEngineThread([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    scheduler->update(0.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(scheduler->pendingFunctionCount(), 1u);
    scheduler->update(0.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scheduler->pendingFunctionCount(), 0u);
}

TEST_F(SchedulerTest, HandOverFromManyThreadsLosesNothingAndRunsOnTheTickingThread) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    const std::thread::id mainThread = std::this_thread::get_id();
    int ran = 0; // touched by the ticking thread only
    std::atomic<int> wrongThread{0};
    std::atomic<int> finished{0};
    std::vector<std::vector<int>> seenPerThread(kThreads); // ticking thread only

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                scheduler->performFunctionInEngineThread([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++wrongThread;
                    ++ran;
                    seenPerThread[t].push_back(i);
                });
            }
            ++finished;
        });
    }
    // Tick while the producers are running.
    while (finished.load() < kThreads) scheduler->update(0.001f);
    for (auto& th : threads) th.join();
    scheduler->update(0.001f);

    EXPECT_EQ(ran, kThreads * kPerThread);
    EXPECT_EQ(wrongThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seenPerThread[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seenPerThread[t][i], i) << "functions of one thread run in the order handed over";
    }
    EXPECT_EQ(scheduler->pendingFunctionCount(), 0u);
}

TEST_F(SchedulerTest, DestroyingTheSchedulerReleasesItsTimersAndEntries) {
    auto token = std::make_shared<int>(0);
    scheduler->schedule([token](float) {}, target(0), 1.0f, false, "k");
    scheduler->schedulePerFrame([token](float) {}, target(1), 0, false);
    scheduler->performFunctionInEngineThread([token] {});
    EXPECT_EQ(token.use_count(), 4);
    scheduler->release();
    scheduler = new Scheduler();
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
