// The level's spawn check: which holes it may open, when the new zombie is
// announced and with what, its countdown, and the run-away switch.

#include "game/level/play/LevelWorldFixture.h"

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/base/Scheduler.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/SpawnPoint.h"

#include <gtest/gtest.h>

#include <set>

namespace gx::test {
namespace {

// Calls the level's spawn check directly, or lets frames run, and follows a zombie from the opened
// hole to the event that announces it. Opening a hole marks it as spawning and raises the pending
// and total counts; about 0.2 s later the event goes out and the pending count falls again.
// Running frames also changes the holes' flags and the countdown, so tests set these just before
// calling the check.
class LevelSpawningTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        _listener =
            QMUtils::addCustomEventListenerCallWithEventCustom(Level::kZombieSpawnedEvent, [this](EventCustom* e) {
                auto* info = static_cast<ZombieSpawnedInfo*>(e->getUserData());
                ASSERT_EQ(info, &Level::zombieSpawnedInfo());
                // The level sends the same ZombieSpawnedInfo object with each event, so its
                // contents are copied at once. Stored pointers would all show the latest event.
                events.push_back(*info);
                eventTimes.push_back(elapsed);
            });
    }
    void TearDown() override {
        // The callback writes to this object's members and the copied events hold shared pointers
        // to holes, so both go before the fixture takes its world down.
        _listener.reset();
        events.clear();
        LevelWorldFixture::TearDown();
    }
    // A hole at x on the ground line, its flags as given.
    std::shared_ptr<SpawnPoint> hole(float x, bool ready = true, bool baitVisible = true, int kind = 0) {
        auto made = level->addSpawnPoint(Vec2(x, 0), false, true, nullptr, kind);
        EXPECT_NE(made, nullptr);
        made->readyToSpawn = ready;
        made->baitVisible = baitVisible;
        return made;
    }
    void throwBait(Vec2 at = Vec2(-400, 40)) {
        auto bait = Bait::create(world.get(), at, true, 15, level->_nextBaitId++, false, 0);
        ASSERT_NE(bait, nullptr);
        holder->addChild(bait.get(), 5);
        level->_baits.push_back(bait);
    }
    void advance(int n) {
        for (int i = 0; i < n; ++i) {
            elapsed += 1 / 60.f;
            frame();
        }
    }

    std::vector<ZombieSpawnedInfo> events;
    std::vector<float> eventTimes;
    float elapsed = 0;

private:
    std::shared_ptr<EventListenerCustom> _listener;
};

TEST_F(LevelSpawningTest, TheCheckOpensOnlyAReadyHoleFarFromThePlayerWithABaitInView) {
    // The defaults describe a situation in which the hole opens. Each case changes just the fields
    // its name is about.
    struct Case {
        const char* name;
        int zombies = 0;
        int pending = 0;
        bool bait = true;
        bool runAway = false;
        bool withPlayer = true;
        bool enabled = true;
        float distance = 300;
        bool ready = true;
        bool baitVisible = true;
        bool opens = true;
    };
    auto c = [](const char* name) {
        Case made;
        made.name = name;
        return made;
    };
    std::vector<Case> cases;
    cases.push_back(c("a ready hole with a bait in view"));
    // Zombies in play and pending ones are added together: 19 + 1 = 20 blocks the check, 18 + 1 =
    // 19 does not.
    cases.push_back(c("19 in play and one climbing out reach the limit of 20"));
    cases.back().zombies = 19, cases.back().pending = 1, cases.back().opens = false;
    cases.push_back(c("18 in play and one climbing out stay below it"));
    cases.back().zombies = 18, cases.back().pending = 1;
    // The player is placed at x = 0, so distance is simply the hole's x. The hole must be farther
    // away than 70, not just as far.
    cases.push_back(c("exactly 70.0 from the player is too near"));
    cases.back().distance = 70.0f, cases.back().opens = false;
    cases.push_back(c("70.5 is far enough"));
    cases.back().distance = 70.5f;
    cases.push_back(c("a hole whose zombie is not fully out"));
    cases.back().ready = false, cases.back().opens = false;
    cases.push_back(c("no bait in view of the hole"));
    cases.back().baitVisible = false, cases.back().opens = false;
    cases.push_back(c("no bait in the level"));
    cases.back().bait = false, cases.back().opens = false;
    cases.push_back(c("spawning switched off"));
    cases.back().enabled = false, cases.back().opens = false;
    // Running away lifts the distance rule and both bait rules at once, so a hole at 10 opens. The
    // next case shows that readiness is still required.
    cases.push_back(c("run-away: near, no bait at all, none in view"));
    cases.back().runAway = true, cases.back().bait = false, cases.back().distance = 10,
    cases.back().baitVisible = false;
    cases.push_back(c("run-away still needs a ready hole"));
    cases.back().runAway = true, cases.back().ready = false, cases.back().opens = false;
    cases.push_back(c("no player (a restart is on its way)"));
    cases.back().withPlayer = false, cases.back().opens = false;
    cases.push_back(c("no player, but every zombie runs away"));
    cases.back().withPlayer = false, cases.back().runAway = true;

    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeLevel();
        if (k.withPlayer) makePlayer(Vec2(0, 0));
        level->_spawningEnabled = k.enabled;
        level->_allZombiesRunAway = k.runAway;
        level->_pendingSpawns = k.pending;
        // The check needs just the length of _zombies, so null entries will do. They are cleared
        // before the level is taken down, so that nothing there walks over them.
        for (int i = 0; i < k.zombies; ++i) level->_zombies.push_back(nullptr);
        if (k.bait) throwBait();
        // A single hole leaves the check no choice, and calling it without running frames keeps
        // the flags as they are set here.
        auto open = hole(k.distance, k.ready, k.baitVisible);
        level->enemySpawnScheduler();
        EXPECT_EQ(open->spawning, k.opens);
        // An opened hole counts as pending at once, so a zombie still climbing out already uses up
        // a place under the limit.
        EXPECT_EQ(level->_pendingSpawns, k.pending + (k.opens ? 1 : 0));
        EXPECT_EQ(level->_spawnedCount, k.opens ? 1 : 0);
        EXPECT_GE(level->_spawnCountdown, 1) << "the countdown is taken whatever the check finds";
        level->_zombies.clear();
        level->removeFromParent();
        level.reset();
        if (player) {
            player->removeFromParent();
            player.reset();
        }
        drainPool();
    }
}

TEST_F(LevelSpawningTest, EachOpenedHoleIsAnnouncedAFifthOfASecondLaterWithItself) {
    makeLevel();
    makePlayer(Vec2(0, 0));
    throwBait();
    auto first = hole(300, true, true, 0);
    auto second = hole(-500, true, true, 1);
    // The first check opens one of the two; the next check that runs opens
    // the other (the first no longer counts as ready once it opened).
    level->enemySpawnScheduler();
    const auto opened = first->spawning ? first : second;
    const auto other = first->spawning ? second : first;
    ASSERT_TRUE(opened->spawning);
    ASSERT_FALSE(other->spawning);
    // Frames run from here on, and the flag is cleared by hand so that a check falling within them
    // cannot open the same hole again.
    opened->readyToSpawn = false;
    // At 60 frames a second 0.2 s is 12 frames. Eleven make 0.183 s and two more make 0.217 s, so
    // rounding in the summed frame times cannot tip the result.
    advance(11);
    EXPECT_TRUE(events.empty()) << "not before 0.2 s";
    advance(2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].spawnPoint, opened);
    EXPECT_EQ(events[0].position, opened->spawnPosition);
    EXPECT_EQ(events[0].kind, opened->kind);
    EXPECT_EQ(events[0].zombieInfo, nullptr);
    EXPECT_EQ(events[0].hasInitialVelocity, 0);
    EXPECT_EQ(level->_pendingSpawns, 0);

    // The frames' level tick refreshed what the holes see: set it again.
    level->_spawnCountdown = 0;
    other->readyToSpawn = true;
    other->baitVisible = true;
    level->enemySpawnScheduler();
    advance(13);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].spawnPoint, other);
    EXPECT_EQ(events[1].kind, other->kind);
    EXPECT_EQ(level->_spawnedCount, 2);
    EXPECT_EQ(level->_pendingSpawns, 0);
}

TEST_F(LevelSpawningTest, TheCountdownWaitsOneOrTwoChecksAndALevelWithoutHolesNeverMovesIt) {
    makeLevel();
    makePlayer(Vec2(0, 0));
    level->_spawnCountdown = 5;
    level->enemySpawnScheduler();
    EXPECT_EQ(level->_spawnCountdown, 5) << "no holes";

    hole(300, true, false);
    std::set<int> seen;
    // The new countdown is drawn at random, and 40 rounds make it all but certain that both values
    // turn up. Setting 0 each time makes the check draw again instead of counting down.
    for (int i = 0; i < 40; ++i) {
        level->_spawnCountdown = 0;
        level->enemySpawnScheduler();
        seen.insert(level->_spawnCountdown);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    // A countdown of 2 only counts down.
    level->_spawnCountdown = 2;
    // Run-away would let the ready hole open without a bait, so a _spawnedCount of 0 proves that
    // the search for a hole was skipped while the countdown was above 1.
    level->_allZombiesRunAway = true;
    level->enemySpawnScheduler();
    EXPECT_EQ(level->_spawnCountdown, 1);
    EXPECT_EQ(level->_spawnedCount, 0);

    DebugVariables::getInstance()->spawnIntervalBase = 2.0f;
    seen.clear();
    for (int i = 0; i < 60; ++i) {
        level->_spawnCountdown = 0;
        level->_allZombiesRunAway = false;
        level->enemySpawnScheduler();
        seen.insert(level->_spawnCountdown);
    }
    // A set is ordered, so begin is the smallest draw and rbegin the largest. The smallest must be
    // exactly the base of 2, while the largest has just an upper bound, since 60 draws need not
    // reach it.
    EXPECT_EQ(*seen.begin(), 2);
    EXPECT_LE(*seen.rbegin(), 6);
}

TEST_F(LevelSpawningTest, TheRunAwayIsScheduledOnceAndSendsEveryZombieAway) {
    makeLevel();
    makePlayer(Vec2(0, 0));
    auto zombie = makeZombie(Vec2(300, 60));
    level->addZombie(zombie);
    level->makeAllZombieRunAwayAfterDelay(2.0f);
    level->makeAllZombieRunAwayAfterDelay(0.1f);
    EXPECT_TRUE(level->getScheduler()->isScheduled("intervalled_zombie_run_away", level.get()));
    // These 60 frames make 1 s, past the ignored 0.1 s but short of 2 s. The next 62 bring the
    // total to 122, about 2.03 s.
    advance(60);
    EXPECT_FALSE(level->_allZombiesRunAway) << "the second call did not shorten the delay";
    advance(62);
    EXPECT_TRUE(level->_allZombiesRunAway);
    EXPECT_TRUE(zombie->_mustRunAway);
    EXPECT_FALSE(level->getScheduler()->isScheduled("intervalled_zombie_run_away", level.get()));
}

TEST_F(LevelSpawningTest, AHoleUnderTheWaterLineIsMadeUnderWater) {
    makeLevel();
    level->_hasWater = true;
    level->_waterLevelY = 100;
    auto container = qm_node_allocator<Node>::create();
    // A hole is under water when its y is strictly below the water line: 99 counts, 100 does not.
    // The two flags after the position become active and jumpAllowed, and they differ here so that
    // a swap would show.
    auto below = level->addSpawnPoint(Vec2(0, 99), true, false, container, 1);
    auto at = level->addSpawnPoint(Vec2(200, 100), false, true, nullptr, 0);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(below->underWater);
    EXPECT_FALSE(at->underWater);
    EXPECT_TRUE(below->active);
    EXPECT_FALSE(below->jumpAllowed);
    EXPECT_EQ(below->container, container);
    EXPECT_EQ(below->kind, 1);
    EXPECT_EQ(below->getParent(), holder->innerLayer.get());
    EXPECT_EQ(below->getLocalZOrder(), 6);
    EXPECT_EQ(level->_spawnPoints, (std::vector<std::shared_ptr<SpawnPoint>>{below, at}));
}

} // namespace
} // namespace gx::test
