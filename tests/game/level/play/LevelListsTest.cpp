// The level's lists in play: zombies joining and leaving, the player leaving,
// escaped zombies, the boss counter on the HUD, pause and resume, and the
// pick-ups spent shots leave behind.

#include "game/level/play/LevelWorldFixture.h"

#include "engine/base/Scheduler.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMNSUD.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/world/objects/Bullet.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Pickables.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Sets up a level with actors, homing bullets, a boss, a hole or dropped items, then reads the
// level's lists and counters back. Actors join through makePlayer or addZombie and leave through
// removeActor, which also clears the aim of those that pointed at them, so the tests set such
// targets by hand first. The boss tests call showBossHealth and read the outcome from the controls
// and their progress bar.
class LevelListsTest : public LevelWorldFixture {
protected:
    // The target is written straight into the bullet, and registerHomingBullet puts it on the
    // level's _bullets list. A shared pointer also goes into keep, so the bullet outlives its
    // removal from that list.
    std::shared_ptr<Bullet> homingAt(const std::shared_ptr<Actor>& target) {
        auto bullet = Bullet::create(world.get(), 0, Vec2(0, 400), nullptr, false, 0, 0, 0);
        EXPECT_NE(bullet, nullptr);
        keep.push_back(bullet);
        bullet->_target = target;
        level->registerHomingBullet(bullet);
        return bullet;
    }
};

TEST_F(LevelListsTest, AZombieJoinsWithCopiesOfTheLevelsPlacesAndLeavesWithNothingAimedAtIt) {
    makeLevel();
    makePlayer();
    level->_zombieEscapePlaces.push_back(ZombieEscapePlaceInfo::create(1, Vec2(-900, 0)));
    level->_escapeJumpPlaces.push_back(ZombieEscapePlaceInfo::create(3, Vec2(900, 0)));
    auto leaving = makeZombie(Vec2(300, 60));
    auto staying = makeZombie(Vec2(-300, 60));
    level->addZombie(leaving);
    level->addZombie(staying);
    // Vectors of shared pointers are equal when they hold the same pointers, so the lists are
    // separate but the place objects in them are shared.
    ASSERT_EQ(leaving->_hidingSpots, level->_zombieEscapePlaces);
    ASSERT_EQ(leaving->_flyAwayPlaces, level->_escapeJumpPlaces);
    // Copies: a place the level adds later is not the zombie's.
    level->_zombieEscapePlaces.push_back(ZombieEscapePlaceInfo::create(1, Vec2(-800, 0)));
    EXPECT_EQ(leaving->_hidingSpots.size(), 1u);

    auto first = homingAt(leaving), second = homingAt(leaving), other = homingAt(staying);
    level->removeActor(leaving);
    EXPECT_EQ(first->_target, nullptr);
    EXPECT_EQ(second->_target, nullptr);
    EXPECT_EQ(other->_target, staying);
    EXPECT_EQ(level->_zombies, (std::vector<std::shared_ptr<Zombie>>{staying}));
    EXPECT_EQ(std::count(level->_actors.begin(), level->_actors.end(), leaving), 0);
    EXPECT_EQ(level->_actors.size(), 2u);
    EXPECT_TRUE(leaving->_hidingSpots.empty());
    EXPECT_TRUE(leaving->_flyAwayPlaces.empty());
    EXPECT_EQ(staying->_hidingSpots.size(), 1u);

    level->removeHomingBullet(other);
    // Three bullets were registered and one is taken off, so two remain: losing a target did not
    // take a bullet off the list.
    EXPECT_EQ(level->_bullets.size(), 2u);
    EXPECT_EQ(std::count(level->_bullets.begin(), level->_bullets.end(), other), 0);
}

TEST_F(LevelListsTest, ThePlayerLeavingIsForgottenAndNobodyKeepsAimingAtHim) {
    makeLevel();
    auto p = makePlayer();
    auto zombie = makeZombie(Vec2(300, 60));
    level->addZombie(zombie);
    zombie->_target = p;
    auto bullet = homingAt(p);
    level->removeActor(p);
    EXPECT_EQ(level->getPlayer(), nullptr);
    EXPECT_EQ(zombie->getTargetActor(), nullptr);
    EXPECT_EQ(bullet->_target, nullptr);
    EXPECT_EQ(level->_actors, (std::vector<std::shared_ptr<Actor>>{zombie}));
    // Nothing left to aim at: the level's own steps go on without a player.
    level->updateLevelProgress();
    level->updateSpawnPointIndicator();
    level->removeShooter(true);
}

TEST_F(LevelListsTest, EscapedZombiesComeOffTheTotalAndTheRemainingCount) {
    makeLevel();
    makePlayer();
    level->_progressTotal = 4;
    level->_remainingCount = 4;
    level->countEscapedZombie();
    level->countEscapedZombie();
    EXPECT_EQ(level->_progressOffset, 2);
    EXPECT_EQ(level->_remainingCount, 2);
    level->_progressCount = 1;
    // One done out of a total of 4 gives 1 / 4 = 0.25, and the second value is that total. The
    // offset of 2 enters neither number, as 1 / (4 - 2) would be 0.5.
    EXPECT_EQ(level->getProgressRatio(), std::make_pair(0.25f, 4.0f));
}

// Beaten means counted and at 0 hit points or below. The controls then hold the boss's id and a
// health of -1; otherwise the id stays -1 and the health is the number given, even 0.
TEST_F(LevelListsTest, TheBossCounterFollowsTheBossAndABeatenCountedBossIsMarked) {
    struct Case {
        bool counted;
        int hitPoints;
        bool beaten;
    };
    for (const Case c : {Case{true, 30, false}, Case{true, 0, true}, Case{true, -4, true}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.counted << " " << c.hitPoints);
        makeLevel();
        makePlayer();
        auto boss = makeZombie(Vec2(300, 60));
        boss->getGameplayInfo()->countsAsCatch = c.counted;
        boss->getGameplayInfo()->zombieId = 123;
        boss->_hitPoints = c.hitPoints;
        boss->_maxHitPoints = 80;
        // The loop drops the level and the player after a round but not the controls, so their
        // values are reset here. An id of 123 left from a beaten round would spoil the uncounted
        // case.
        controls->clearBossHealth();
        controls->markBossBeaten(-1);
        level->showBossHealth(boss);
        EXPECT_EQ(level->_hudCounterValue, c.hitPoints);
        EXPECT_EQ(level->_hudCounterMax, 80);
        EXPECT_EQ(controls->getBeatenBossId(), c.beaten ? 123 : -1);
        EXPECT_EQ(controls->getBossHealth(), c.beaten ? -1 : c.hitPoints);
        level->removeFromParent();
        level.reset();
        player->removeFromParent();
        player.reset();
        drainPool();
    }
}

// In a boss level the beaten boss stops the HUD's countdown where it stands
// and its fight time is kept once: hits on the beaten boss later change
// neither the countdown nor the record.
TEST_F(LevelListsTest, ABeatenBossStopsTheCountdownAndKeepsItsFightTimeOnce) {
    // The flag goes on before the controls are created, so that the bar they bring is the boss
    // timer asserted below.
    GameState::getInstance()->bossRun = true;
    auto bossControls = Controls::create();
    ASSERT_NE(bossControls, nullptr);
    scene->addChild(bossControls.get());
    makeLevel();
    makePlayer()->setControls(bossControls);
    GameplayProgressBar* bar = bossControls->getObjectivesBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isBossTimerBar());
    bossControls->startBossTimer();
    // The 160 expected later implies a start of 180 seconds, less these 20. The same 20 is the
    // fight time that gets recorded.
    bar->update(20.0f);
    auto boss = makeZombie(Vec2(300, 60));
    boss->getGameplayInfo()->countsAsCatch = true;
    boss->getGameplayInfo()->zombieId = 501;
    boss->_maxHitPoints = 80;
    boss->_hitPoints = 12;
    level->showBossHealth(boss);
    EXPECT_TRUE(bar->isBossTimerRunning()) << "still fighting";
    boss->_hitPoints = 0;
    level->showBossHealth(boss);
    EXPECT_FALSE(bar->isBossTimerRunning());
    EXPECT_FLOAT_EQ(bar->getBossTimeLeft(), 160.0f);
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), "BOSS_1", -1), 20);
    EXPECT_EQ(bossControls->getBeatenBossId(), 501);
    // Hit again later: the record stays as kept.
    bar->update(5.0f);
    // A timer still running would have dropped to 155 by now, and a second record would read 25
    // instead of 20.
    boss->_hitPoints = -3;
    level->showBossHealth(boss);
    EXPECT_FALSE(bar->isBossTimerRunning());
    EXPECT_FLOAT_EQ(bar->getBossTimeLeft(), 160.0f);
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), "BOSS_1", -1), 20);
    // GameState is a shared instance that outlives the test, so the flag is switched off for the
    // tests that follow.
    GameState::getInstance()->bossRun = false;
    bossControls->removeFromParent();
}

TEST_F(LevelListsTest, PauseStopsTheActorsTheLevelAndItsHolesAndResumeStartsThemAgain) {
    makeLevel();
    auto p = makePlayer();
    // The spawn check leaves its countdown alone in a level without holes, so this hole is also
    // what lets the countdown move after the resume.
    auto hole = level->addSpawnPoint(Vec2(400, 0), true, true, nullptr, 0);
    Scheduler* scheduler = level->getScheduler();
    level->pauseLevel();
    EXPECT_TRUE(scheduler->isTargetPaused(level.get()));
    EXPECT_TRUE(scheduler->isTargetPaused(p.get()));
    EXPECT_TRUE(scheduler->isTargetPaused(hole.get()));
    // The spawn check does not run while paused.
    level->_spawnCountdown = 1;
    // The same 30 frames run again after the resume and do change the value, which shows that the
    // pause held the check back and not a lack of time.
    frames(30);
    EXPECT_EQ(level->_spawnCountdown, 1);
    level->resumeLevel();
    EXPECT_FALSE(scheduler->isTargetPaused(level.get()));
    EXPECT_FALSE(scheduler->isTargetPaused(p.get()));
    EXPECT_FALSE(scheduler->isTargetPaused(hole.get()));
    frames(30);
    EXPECT_NE(level->_spawnCountdown, 1);
}

TEST_F(LevelListsTest, SpentShotsLeavePickUpsThePlayerCanTake) {
    makeLevel();
    // Each drop appends to _pickableItems, so the order of these four calls fixes which index is
    // cast to which class below.
    level->dropNetPickup(PickableItemsInfo::createNet(), Vec2(0, 200), Vec2(1, 2));
    level->dropArrowPickup(PickableItemsInfo::createTranquilizerArrow(), Vec2(50, 10), true, Vec2(0, 0), 30);
    level->dropFreezerAmmoPickup(PickableItemsInfo::createFreezerAmmo(), Vec2(80, 200), false, Vec2(0, -1), 0);
    level->dropTeslaAmmoPickup(PickableItemsInfo::createTeslaAmmo(), Vec2(120, 200), Vec2(0, 3));
    ASSERT_EQ(level->_pickableItems.size(), 4u);
    EXPECT_NE(std::dynamic_pointer_cast<PickableNet>(level->_pickableItems[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PickableTranquilizerArrow>(level->_pickableItems[1]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PickableFreezerGunAmmo>(level->_pickableItems[2]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PickableTeslaAmmo>(level->_pickableItems[3]), nullptr);
    for (const auto& item : level->_pickableItems) EXPECT_NE(item->getParent(), nullptr);
    // The stuck dart is welded to the level's ground.
    auto* dart = static_cast<GraphicItem*>(level->_pickableItems[1].get());
    ASSERT_NE(dart->_body, nullptr);
    bool welded = false;
    // A Box2D body keeps its joints as a linked list of edges, where other is the body at the far
    // end. The dart may have further joints, so the whole list is searched.
    for (b2JointEdge* e = dart->_body->GetJointList(); e; e = e->next)
        if (e->other == level->_groundBody) welded = true;
    EXPECT_TRUE(welded);
}

} // namespace
} // namespace gx::test
