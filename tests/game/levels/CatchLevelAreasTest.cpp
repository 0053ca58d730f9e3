// What the layouts describe a catch level with (ship spans, escape and
// decoration areas), the task list, the tutorial arrow and the hooks' defaults.

#include "game/levels/CatchLevelFixture.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/ActionManager.h"
#include "game/actors/Player.h"
#include "game/hud/Controls.h"
#include "game/levels/AreaForShipToAvoid.h"
#include "game/objects/ZombieEscapePlaceInfo.h"
#include "game/tutorial/TutorialLayer.h"
#include "game/zombies/Zombie.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Stages a level, builds it, calls the level's methods directly and compares the lists, nodes,
// timers and actions they leave behind. Each test runs stage and then build before it touches
// catchLevel, because the helpers and checks all work on that built level. Delays and animations
// are stepped by hand with tick, so a test decides how much time has passed at each check. A test
// that needs several levels in a row drops one before building the next.
class CatchLevelAreasTest : public CatchLevelFixture {
protected:
    // Needs a built level. The player goes into keep, which holds a reference until dropLevel
    // clears it, and is placed under holder before the level takes it as an actor.
    std::shared_ptr<Player> addPlayer(Vec2 at) {
        auto player = Player::create(world.get(), at, 1, 9, 0);
        EXPECT_NE(player, nullptr);
        keep.push_back(player);
        player->setSpeedFactor(8);
        holder->addGraphics(player.get(), 5);
        catchLevel->addActor(player, true);
        return player;
    }
    size_t runningActions(const Node* node) const {
        return director->getActionManager()->getNumberOfRunningActionsInTarget(node);
    }
    // Timers and actions are stopped while the level is still attached. The level's reference is
    // given up before those in keep, and the pool is drained last, once both are gone.
    void dropLevel() {
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        keep.clear();
        drainPool();
    }
};

TEST_F(CatchLevelAreasTest, ShipSpansEscapePlacesAndDecorationAreas) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    auto ship = catchLevel->_cageShip;
    catchLevel->addAreaForShipToAvoid(Vec2(100, 50), Vec2(300, 80), true);
    catchLevel->addAreaForShipToAvoid(Vec2(400, 10), Vec2(700, 20), false);
    // The flag picks the destination: true puts the span in the level's list and the same object
    // in the ship's no-stop list, while false adds it to the ship's height profile. Hence one
    // entry here after two calls.
    ASSERT_EQ(catchLevel->_shipBlockAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_shipBlockAreas[0]->_end, Vec2(300, 80));
    EXPECT_EQ(ship->_noStopAreas.back(), catchLevel->_shipBlockAreas[0]);
    EXPECT_EQ(ship->_heightProfile.back()->_start, Vec2(400, 10));

    catchLevel->addEscapeJumpPlace(Vec2(900, 40), true);
    catchLevel->addEscapeJumpPlace(Vec2(950, 40));
    ASSERT_EQ(catchLevel->_escapeJumpPlaces.size(), 2u);
    EXPECT_EQ(catchLevel->_escapeJumpPlaces[0]->kind, 3);
    EXPECT_TRUE(catchLevel->_escapeJumpPlaces[0]->exact);
    EXPECT_FALSE(catchLevel->_escapeJumpPlaces[1]->exact);

    // Decorations: not breakable always plain; with the switch always
    // breakable; otherwise the 0.3 chance.
    catchLevel->addDecorationAreaWithFlag(Vec2(10, 0), false, 50);
    EXPECT_EQ(catchLevel->_decorationAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_decorationAreas[0]->_kind, 2);
    DebugVariables::getInstance()->alwaysRandomAreaItem = true;
    catchLevel->addDecorationArea(Vec2(20, 0), 50);
    ASSERT_EQ(catchLevel->_breakableDecorationAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_breakableDecorationAreas[0]->_kind, 3);
    // The switch shows in the stored chance as well, which is 0.3 without it.
    EXPECT_FLOAT_EQ(catchLevel->_breakableDecorationChance, 1.0f);
}

TEST_F(CatchLevelAreasTest, AboutThreeDecorationAreasInTenMayHoldABreakable) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    EXPECT_FLOAT_EQ(catchLevel->_breakableDecorationChance, 0.3f);
    for (int i = 0; i < 400; ++i) catchLevel->addDecorationArea(Vec2(10.0f * i, 0), 40);
    const size_t breakable = catchLevel->_breakableDecorationAreas.size();
    // Each call lands in exactly one of the two lists, so the sizes add up to the 400 calls.
    EXPECT_EQ(breakable + catchLevel->_decorationAreas.size(), 400u);
    // At 0.3 the mean is 120 of 400 with a standard deviation of about 9, so the limits 80 and 160
    // lie more than four deviations away and a chance failure is very unlikely.
    EXPECT_GT(breakable, 80u);
    EXPECT_LT(breakable, 160u);
}

TEST_F(CatchLevelAreasTest, TheTaskListOpensOnceAfterItsDelayAndOnlyWithAnId) {
    const struct {
        int taskList;
        bool opens;
    } rows[] = {{0, false}, {2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.taskList);
        stage(0);
        info->taskListId = row.taskList;
        ASSERT_NE(build(), nullptr);
        auto player = addPlayer(Vec2(500, 100));
        auto controls = Controls::create();
        scene->addChild(controls.get());
        player->setControls(controls);
        // Clears whatever building scheduled, so the pending check below depends on the
        // showTaskList calls alone.
        catchLevel->unscheduleAllCallbacks();
        catchLevel->showTaskList();
        catchLevel->showTaskList();
        const bool pending = director->getScheduler()->isScheduled("show_current_task_list_delayed", catchLevel.get());
        EXPECT_EQ(pending, row.opens);
        // 100 ticks are about 1.67 s, enough for the delay to run out; the timer must then be
        // gone.
        for (int i = 0; i < 100; ++i) tick(1 / 60.f);
        auto tutorial = controls->getTutorialLayer();
        EXPECT_EQ(tutorial->getTaskListId(), row.opens ? row.taskList : 0);
        EXPECT_FALSE(director->getScheduler()->isScheduled("show_current_task_list_delayed", catchLevel.get()));
        controls->removeFromParent();
        dropLevel();
    }
}

TEST_F(CatchLevelAreasTest, TheTutorialArrowBouncesAndShrinksAwayEvenWhileGrowing) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    auto arrow = catchLevel->showTutorialArrow(Vec2(300, 200));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getParent(), holder->innerLayer.get());
    EXPECT_EQ(arrow->getLocalZOrder(), 100);
    EXPECT_EQ(arrow->getAnchorPoint(), Vec2(0.5f, 0.1f));
    EXPECT_FLOAT_EQ(arrow->getScale(), 0.1f);
    // The zero tick lets the new action start without using up time, so the 0.1 s after it falls
    // within the growth.
    tick(0);
    tick(0.1f);
    EXPECT_GT(arrow->getScale(), 0.1f);
    EXPECT_LT(arrow->getScale(), 1.0f) << "still growing";
    catchLevel->removeTutorialArrow(arrow);
    // Nine ticks add up to 0.15 s, but the action's first tick only starts it, so the arrow is
    // still attached. Three more bring the total to 0.2 s, past the end.
    for (int i = 0; i < 9; ++i) tick(1 / 60.f);
    EXPECT_NE(arrow->getParent(), nullptr) << "shrinking";
    for (int i = 0; i < 3; ++i) tick(1 / 60.f);
    EXPECT_EQ(arrow->getParent(), nullptr) << "gone after 0.15 s";
    // Growing and bouncing must have ended too, not just the shrinking.
    EXPECT_EQ(runningActions(arrow.get()), 0u);
}

TEST_F(CatchLevelAreasTest, TheThemeHooksDefaultsChangeNothing) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    CatchLevel& level = *catchLevel;
    EXPECT_EQ(level.groundPointAtX(Vec2(12, 34)), Vec2(12, 34));
    EXPECT_FLOAT_EQ(level.groundKindAtX(Vec2(12, 34)), 0);
    const size_t areas = level._actionAreas.size(), pits = level._zombieSpawnPits.size();
    const int children = static_cast<int>(level.getChildrenCount());
    // The qualified calls bypass virtual dispatch, so the base bodies run even if the built level
    // overrides them.
    level.CatchLevel::addDecorations();
    level.CatchLevel::addRandomGameElements();
    level.CatchLevel::addBottomFishHoles();
    level.CatchLevel::addLayoutForLevel(3);
    level.CatchLevel::createLevelBackground();
    level.CatchLevel::addLevelBorders(Vec2(0, 0), true);
    level.CatchLevel::addGroundBlockWithId(1, Vec2(0, 0));
    level.CatchLevel::addObstacleWithSize(1, Vec2(0, 0), 20);
    level.customActionAreaLeft(nullptr, nullptr);
    level.autoPlayLevelFinished();
    EXPECT_EQ(level._actionAreas.size(), areas);
    EXPECT_EQ(level._zombieSpawnPits.size(), pits);
    EXPECT_EQ(static_cast<int>(level.getChildrenCount()), children);
    EXPECT_FALSE(level._shipMovedToBackground);
    // The two-argument pit is the three-argument one without the no-jump bit.
    auto holes = level.addZombieSpawnPit(Vec2(800, 0), 5701);
    // One pit makes two holes. The size is asserted first, since the loop would pass on an empty
    // list.
    ASSERT_EQ(holes.size(), 2u);
    for (const auto& hole : holes) EXPECT_TRUE(hole->jumpAllowed);
}

} // namespace
} // namespace gx::test
