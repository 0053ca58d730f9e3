// The debug record: the shipped values of its tuning fields and the timed
// recording period, which runs once per program run for at most 120 seconds.

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "game/core/shell/DebugVariables.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <string>

namespace gx::test {
namespace {

// The record is shared by the whole program, so it is overwritten with a fresh one before and
// after a test. Assigning into the object keeps its address, which is the target under which the
// scheduler knows the timer.
class DebugVariablesTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        *DebugVariables::getInstance() = DebugVariables();
    }
    void TearDown() override {
        // The record outlives the test; leave no period and no timer behind.
        DebugVariables::getInstance()->stopRecording();
        *DebugVariables::getInstance() = DebugVariables();
        // Comes last, because stopRecording() takes its timer off the scheduler of the director
        // that the base fixture looks after.
        DirectorTest::TearDown();
    }
    // Asks the scheduler itself, by key and target, so a timer left behind shows even when the
    // flags look right.
    static bool timerRuns() {
        auto debug = DebugVariables::getInstance();
        return Director::getInstance()->getScheduler()->isScheduled("debug_recording_period", debug.get());
    }
    // All four flags are compared at once, so a step that also changes a flag it should leave
    // alone is caught. The arguments go armed, running, finished, stopped.
    static void expectFlags(bool armed, bool running, bool finished, bool stopped) {
        auto debug = DebugVariables::getInstance();
        EXPECT_EQ(debug->recordingArmed, armed);
        EXPECT_EQ(debug->recordingRunning, running);
        EXPECT_EQ(debug->recordingFinished, finished);
        EXPECT_EQ(debug->recordingStopped, stopped);
    }
    // Moves time in ticks of one second; a fraction in s is cut off, so seconds(60) is 60 ticks.
    void seconds(float s) {
        for (int i = 0; i < int(s); ++i) tick(1.0f);
    }
};

TEST_F(DebugVariablesTest, ShippedValuesOfTheTuningFields) {
    // A record built here and not the shared one, so the values come from the member initialisers
    // or constructor alone.
    const DebugVariables d;
    struct Case {
        const char* name;
        // Decimals, whole numbers and switches all become double, so that one table can hold them.
        double value, expected;
    };
    const Case cases[] = {
        {"spawnIntervalBase", d.spawnIntervalBase, 0.75},
        {"maxZombies", double(d.maxZombies), 20},
        {"zombieMotionScale", d.zombieMotionScale, 1.0},
        {"zombieAwarenessGain", d.zombieAwarenessGain, 1.0},
        {"aimLeadThreshold", d.aimLeadThreshold, 0.2},
        {"aimLeadScale", d.aimLeadScale, 260},
        {"kioskLayoutMode", double(d.kioskLayoutMode), 1},
        {"humanoidAttackMode", double(d.humanoidAttackMode), 1},
        {"harpoonRopeSegments", double(d.harpoonRopeSegments), 10},
        {"ropeSegmentLength", d.ropeSegmentLength, 0.5},
        {"debugSpawnedZombieType", double(d.debugSpawnedZombieType), -1},
        {"forcedLevelNumber", double(d.forcedLevelNumber), -1},
        {"ropeAlternateFilter", double(d.ropeAlternateFilter), 1},
        {"projectileValueReset", double(d.projectileValueReset), 1},
        {"zombiesSeekEscape", double(d.zombiesSeekEscape), 1},
        {"breakableDamageStages", double(d.breakableDamageStages), 1},
        {"playerFollowUpStep", double(d.playerFollowUpStep), 1},
        {"keepAimAngle", double(d.keepAimAngle), 1},
        {"spawnPointRangeCheck", double(d.spawnPointRangeCheck), 1},
        {"spawnPointHatch", double(d.spawnPointHatch), 1},
        {"zombieChanceKept", double(d.zombieChanceKept), 1},
        {"gameCenterDisabled", double(d.gameCenterDisabled), 1},
        {"releaseBuild", double(d.releaseBuild), 1},
        {"debugScreenBlocked", double(d.debugScreenBlocked), 1},
        {"zombiesWanderRandomly", double(d.zombiesWanderRandomly), 0},
        {"zombieUnlimitedSearch", double(d.zombieUnlimitedSearch), 0},
        {"showRayDebug", double(d.showRayDebug), 0},
        {"zombieMarkerHidden", double(d.zombieMarkerHidden), 0},
        {"forceZombieLevel4", double(d.forceZombieLevel4), 0},
        {"keptAngleFires", double(d.keptAngleFires), 0},
        {"playerPollsShoot", double(d.playerPollsShoot), 0},
        {"droidPopupExtraStep", double(d.droidPopupExtraStep), 0},
        {"competitionWideBars", double(d.competitionWideBars), 0},
        {"analyticsServiceDisabled", double(d.analyticsServiceDisabled), 0},
        {"setupSwitchB", double(d.setupSwitchB), 0},
        {"recordingArmed", double(d.recordingArmed), 0},
    };
    // The tolerance takes up the rounding of values held as float: 0.2f is about 0.200000003 as a
    // double.
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-6) << c.name;
}

TEST_F(DebugVariablesTest, AnArmedPeriodStartsOnceAndItsTimerEndsItAfter120Seconds) {
    auto debug = DebugVariables::getInstance();
    debug->startRecording();
    expectFlags(false, false, false, false);
    EXPECT_FALSE(timerRuns()) << "nothing starts unless armed";

    debug->recordingArmed = true;
    debug->startRecording();
    // Starting uses up the armed flag.
    expectFlags(false, true, false, false);
    EXPECT_TRUE(timerRuns());
    // A second start (the next scene) changes nothing, the timer included.
    debug->recordingArmed = true;
    seconds(60);
    debug->startRecording();
    // A start during a running period leaves the armed flag set, so it reads true here and below.
    expectFlags(true, true, false, false);
    seconds(59);
    EXPECT_TRUE(debug->recordingRunning) << "119 s in";
    // This brings the total to 60 + 59 + 2 = 121 s. Had the second start at 60 s restarted the
    // timer, the period would run until 180 s and still be on here.
    seconds(2);
    expectFlags(true, false, true, true);
    EXPECT_FALSE(timerRuns());

    // Armed again from the menu: no second period in the same run.
    debug->startRecording();
    // The armed flag is still set, so it is the finished period that blocks a new one.
    expectFlags(true, false, true, true);
    EXPECT_FALSE(timerRuns());
}

TEST_F(DebugVariablesTest, LeavingAScreenEndsThePeriodAndItsTimer) {
    auto debug = DebugVariables::getInstance();
    // Stopping while nothing runs sets neither finished nor stopped. Leaving a screen early
    // therefore does not use up the single period, and the start below still works.
    debug->stopRecording();
    expectFlags(false, false, false, false);

    debug->recordingArmed = true;
    debug->startRecording();
    seconds(10);
    debug->stopRecording();
    // Stopping by hand leaves the same two flags set as the timer does at its end.
    expectFlags(false, false, true, true);
    EXPECT_FALSE(timerRuns());
    // Goes well past the 110 s that were left of the period, to show that nothing changes the
    // flags later.
    seconds(200);
    expectFlags(false, false, true, true);
}

} // namespace
} // namespace gx::test
