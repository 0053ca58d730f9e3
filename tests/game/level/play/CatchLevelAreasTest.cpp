// What the layouts describe a catch level with (ship spans, escape, jump,
// landing and decoration areas), the exit and fall-out bands, the task list,
// the tutorial arrow and the hooks' defaults.

#include "game/level/play/CatchLevelFixture.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/ActionManager.h"
#include "game/world/actors/Player.h"
#include "game/level/hud/Controls.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/ZombieGear.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Checks how a catch level stores and acts on the areas it is given, by calling its methods
// directly and then reading the members of the level, its ship, its player and its zombies. The
// path is the same throughout: stage(), changes to info, build(), then areas and actors. Changes
// to info must come before build(), because the level is built from it. The actor helpers keep a
// reference in keep and enter each actor into the graphics holder before the level. Tests that
// build one level per table row end each pass with dropLevel().
class CatchLevelAreasTest : public CatchLevelFixture {
protected:
    // Gives the level a player with a fixed setup, so that only the position varies between tests.
    // The null check is an EXPECT because the fatal ASSERT macros can only be used in functions
    // returning void.
    std::shared_ptr<Player> addPlayer(Vec2 at) {
        auto player = Player::create(world.get(), at, 1, 9, 0);
        EXPECT_NE(player, nullptr);
        keep.push_back(player);
        player->setSpeedFactor(8);
        holder->addGraphics(player.get(), 5);
        catchLevel->addActor(player, true);
        return player;
    }
    // Used as a before and after reading: tests compare the difference, since a built level may
    // already be running actions of its own.
    size_t runningActions(const Node* node) const {
        return director->getActionManager()->getNumberOfRunningActionsInTarget(node);
    }
    // A zombie of the kind in the actors' layer, its own update off (the
    // test drives it), in the level's lists when `listed`.
    std::shared_ptr<Zombie> addZombie(Vec2 at, const std::shared_ptr<ZombieInfoForGameplay>& record,
                                      bool listed = true) {
        auto zombie = Zombie::create(world.get(), at, record);
        EXPECT_NE(zombie, nullptr);
        // A failed creation is reported above and handed back as null, so each caller has to
        // ASSERT on the result before using it.
        if (!zombie) return nullptr;
        zombie->unscheduleUpdate();
        keep.push_back(zombie);
        holder->addGraphics(zombie.get(), 5);
        if (listed) catchLevel->addZombie(zombie);
        return zombie;
    }
    // Ends one level so that a loop can stage the next. Callbacks and actions are stopped while
    // the pointer is still valid, then the level leaves its parent and is released. The actors in
    // keep go after it, and the pool is drained last so that nothing deferred from this row runs
    // into the next.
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
    // The last argument picks the destination. With true the span goes to the level's block areas
    // and to the ship's no-stop areas; with false it goes to the ship's height profile, which is
    // why the block list still holds one entry after both calls.
    catchLevel->addAreaForShipToAvoid(Vec2(100, 50), Vec2(300, 80), true);
    catchLevel->addAreaForShipToAvoid(Vec2(400, 10), Vec2(700, 20), false);
    ASSERT_EQ(catchLevel->_shipBlockAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_shipBlockAreas[0]->_end, Vec2(300, 80));
    // The ship must hold the same entry as the level. back() reads the newest one, so the check
    // does not depend on what the ship held before.
    EXPECT_EQ(ship->_noStopAreas.back(), catchLevel->_shipBlockAreas[0]);
    EXPECT_EQ(ship->_heightProfile.back()->_start, Vec2(400, 10));

    catchLevel->addEscapeJumpPlace(Vec2(900, 40), true);
    // Without the second argument the place is stored unmarked.
    catchLevel->addEscapeJumpPlace(Vec2(950, 40));
    ASSERT_EQ(catchLevel->_escapeJumpPlaces.size(), 2u);
    EXPECT_EQ(catchLevel->_escapeJumpPlaces[0]->kind, 3);
    EXPECT_TRUE(catchLevel->_escapeJumpPlaces[0]->marked);
    EXPECT_FALSE(catchLevel->_escapeJumpPlaces[1]->marked);

    // Decorations: not breakable always plain; with the switch always
    // breakable; otherwise the 0.3 chance.
    catchLevel->addDecorationAreaWithFlag(Vec2(10, 0), false, 50);
    EXPECT_EQ(catchLevel->_decorationAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_decorationAreas[0]->_kind, 2);
    // The switch is turned on after build() and still takes effect, so it is read when an area is
    // added. The chance then reads 1.0, which makes the next call certain to give a breakable
    // area.
    DebugVariables::getInstance()->alwaysRandomAreaItem = true;
    catchLevel->addDecorationArea(Vec2(20, 0), 50);
    ASSERT_EQ(catchLevel->_breakableDecorationAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_breakableDecorationAreas[0]->_kind, 3);
    EXPECT_FLOAT_EQ(catchLevel->_breakableDecorationChance, 1.0f);
}

TEST_F(CatchLevelAreasTest, AboutThreeDecorationAreasInTenMayHoldABreakable) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    EXPECT_FLOAT_EQ(catchLevel->_breakableDecorationChance, 0.3f);
    // At 0.3 the expected number of breakable areas is 120 of 400, with a standard deviation of
    // about 9. The bounds of 80 and 160 lie more than four deviations away, so a random run
    // practically never fails while a clearly different chance does.
    for (int i = 0; i < 400; ++i) catchLevel->addDecorationArea(Vec2(10.0f * i, 0), 40);
    const size_t breakable = catchLevel->_breakableDecorationAreas.size();
    // Each call must land in exactly one of the two lists; an area lost or entered twice would
    // change the sum.
    EXPECT_EQ(breakable + catchLevel->_decorationAreas.size(), 400u);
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
        // An id of 0 means the level has no task list, so nothing may be scheduled for it.
        info->taskListId = row.taskList;
        ASSERT_NE(build(), nullptr);
        auto player = addPlayer(Vec2(500, 100));
        auto controls = Controls::create();
        scene->addChild(controls.get());
        player->setControls(controls);
        // Clears whatever build() scheduled, so that a pending callback found below can only come
        // from the two calls that follow.
        catchLevel->unscheduleAllCallbacks();
        catchLevel->showTaskList();
        // The repeated call must leave a state that a single run of the delay finishes: after the
        // ticks the key is no longer scheduled.
        catchLevel->showTaskList();
        const bool pending = director->getScheduler()->isScheduled("show_current_task_list_delayed", catchLevel.get());
        EXPECT_EQ(pending, row.opens);
        // 100 ticks of 1/60 s are about 1.67 s, enough for the delay to run out.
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
    // A tick without time comes first, so that the growing is under way before the 0.1 s tick,
    // after which the scale must lie between 0.1 and 1.
    tick(0);
    tick(0.1f);
    EXPECT_GT(arrow->getScale(), 0.1f);
    EXPECT_LT(arrow->getScale(), 1.0f) << "still growing";
    // Called in the middle of the growing, so the removal has to win over an action that is still
    // enlarging the arrow.
    catchLevel->removeTutorialArrow(arrow);
    // Nine ticks add up to the nominal 0.15 s, yet the arrow is still attached; three more make
    // 0.2 s, by which time it must be gone.
    for (int i = 0; i < 9; ++i) tick(1 / 60.f);
    EXPECT_NE(arrow->getParent(), nullptr) << "shrinking";
    for (int i = 0; i < 3; ++i) tick(1 / 60.f);
    EXPECT_EQ(arrow->getParent(), nullptr) << "gone after 0.15 s";
    // The bounce must have ended too, not just the shrinking, or an action would still be running
    // on an arrow without a parent.
    EXPECT_EQ(runningActions(arrow.get()), 0u);
}

TEST_F(CatchLevelAreasTest, TheThemeHooksDefaultsChangeNothing) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    CatchLevel& level = *catchLevel;
    EXPECT_EQ(level.groundPointAtX(Vec2(12, 34)), Vec2(12, 34));
    EXPECT_FLOAT_EQ(level.groundKindAtX(Vec2(12, 34)), 0);
    // Sizes are taken after build(), because the level may already have areas, pits and children;
    // the hooks must leave these numbers as they are.
    const size_t areas = level._actionAreas.size(), pits = level._zombieSpawnPits.size();
    const int children = static_cast<int>(level.getChildrenCount());
    // The qualified name switches off virtual dispatch, so the body in CatchLevel itself runs even
    // if the object's class overrides the hook.
    level.CatchLevel::addDecorations();
    level.CatchLevel::addRandomGameElements();
    level.CatchLevel::addBottomFishHoles();
    level.CatchLevel::addLayoutForLevel(3);
    level.CatchLevel::createLevelBackground();
    level.CatchLevel::addLevelBorders(Vec2(0, 0), true);
    level.CatchLevel::addGroundBlockWithId(1, Vec2(0, 0));
    level.CatchLevel::addObstacleWithSize(1, Vec2(0, 0), 20);
    // The default has to accept null for both the area and the actor.
    level.customActionAreaLeft(nullptr, nullptr);
    level.autoPlayLevelFinished();
    EXPECT_EQ(level._actionAreas.size(), areas);
    EXPECT_EQ(level._zombieSpawnPits.size(), pits);
    EXPECT_EQ(static_cast<int>(level.getChildrenCount()), children);
    EXPECT_FALSE(level._shipMovedToBackground);
    // The two-argument pit is the three-argument one without the no-jump bit.
    auto holes = level.addZombieSpawnPit(Vec2(800, 0), 5701);
    ASSERT_EQ(holes.size(), 2u);
    for (const auto& hole : holes) EXPECT_TRUE(hole->jumpAllowed);
}

TEST_F(CatchLevelAreasTest, JumpAndLandingAreasAreRoofAreasOfTheirWidthAndOnlyLandingOnesAreHandedOn) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    // The build may have added areas already, so the five new ones are addressed relative to this
    // count.
    const size_t before = catchLevel->_actionAreas.size();
    catchLevel->addJumpArea(Vec2(100, 50), true, false, 300);
    // This overload leaves out the roof flag, which then is false; in the call above, the same
    // flag is passed explicitly.
    catchLevel->addJumpArea(Vec2(600, 80), false, 200);
    catchLevel->addJumpArea(Vec2(900, 120), true, true, 250);
    // The flag here ends up in the area's jump member; rightwards stays false even though true is
    // passed.
    catchLevel->addJumpOrLandingArea(Vec2(1300, 40), true, 150);
    catchLevel->addLandingArea(Vec2(1700, 60), 120);
    // Expected values in the order of the calls. Each rect starts at the given position, is as
    // wide as the width argument and is 100 high: (100, 50) with 300 gives Rect(100, 50, 300,
    // 100).
    const struct {
        Rect rect;
        bool rightwards, toRoof, landing, jump;
    } rows[] = {
        {Rect(100, 50, 300, 100), true, false, false, false},  {Rect(600, 80, 200, 100), false, false, false, false},
        {Rect(900, 120, 250, 100), true, true, false, false},  {Rect(1300, 40, 150, 100), false, false, true, true},
        {Rect(1700, 60, 120, 100), false, false, true, false},
    };
    ASSERT_EQ(catchLevel->_actionAreas.size(), before + 5);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The list holds the general area type, so the cast also proves that a roof area was
        // created.
        auto roof = std::dynamic_pointer_cast<ActionAreaRoofArea>(catchLevel->_actionAreas[before + i]);
        ASSERT_NE(roof, nullptr);
        EXPECT_EQ(roof->type, LevelActionArea::kRoof);
        EXPECT_EQ(roof->id, -1);
        EXPECT_FALSE(roof->once);
        EXPECT_TRUE(roof->forPlayer);
        EXPECT_TRUE(roof->forOthers);
        EXPECT_EQ(roof->rect, rows[i].rect);
        EXPECT_FLOAT_EQ(roof->jumpWidth, rows[i].rect.size.width);
        EXPECT_EQ(roof->rightwards, rows[i].rightwards);
        EXPECT_EQ(roof->toRoof, rows[i].toRoof);
        EXPECT_EQ(roof->landing, rows[i].landing);
        EXPECT_EQ(roof->jump, rows[i].jump);
    }
    // Only the fourth and fifth calls made landing areas, and the landing list shares those very
    // objects with the action areas instead of holding copies.
    ASSERT_EQ(catchLevel->_landingAreas.size(), 2u);
    EXPECT_EQ(catchLevel->_landingAreas[0], catchLevel->_actionAreas[before + 3]);
    EXPECT_EQ(catchLevel->_landingAreas[1], catchLevel->_actionAreas[before + 4]);

    // Through the level's dispatch: a rightward jump area aims the jump at
    // its far end; a landing area marks the actor.
    auto player = addPlayer(Vec2(200, 60));
    catchLevel->actionAreaHit(catchLevel->_actionAreas[before], player);
    EXPECT_TRUE(player->_inJumpArea);
    // The far end is 100 + 300 = 400, at the height of the area's origin, 50.
    EXPECT_EQ(player->_jumpTarget, Vec2(400, 50));
    // The player still stands near x = 200, far from this area at 1700: the dispatch acts on the
    // area it is handed and does not test the position.
    catchLevel->actionAreaHit(catchLevel->_actionAreas[before + 4], player);
    EXPECT_TRUE(player->_inLandingArea);
}

TEST_F(CatchLevelAreasTest, AFlyingZombieOfTheLevelFliesToItsLandingAreasAndAJumpPlaceGivesAFlightBack) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    catchLevel->addLandingArea(Vec2(1400, 200), 80);
    // A balloon zombie at 1000 about to jump at an obstacle 60 to its right.
    auto jumper = [this](int flights) {
        auto zombie = addZombie(Vec2(1000, 40), ZombieInfoForGameplay::create(34));
        if (!zombie) return zombie;
        zombie->ensureBalloon();
        zombie->_moveTarget = Vec2(2500, 40);
        zombie->_jumpTarget.x = 1060;
        zombie->_flightsLeft = flights;
        return zombie;
    };
    auto flyer = jumper(1);
    ASSERT_NE(flyer, nullptr);
    // The area was added before this zombie, so it must have received the span on entering the
    // level.
    ASSERT_EQ(flyer->_landingSpans.size(), 1u);
    EXPECT_EQ(flyer->_landingSpans[0].origin, Vec2(1400, 200));
    EXPECT_FLOAT_EQ(flyer->_landingSpans[0].width, 80);
    EXPECT_FALSE(flyer->_landingSpans[0].refill);
    flyer->tryFlyOverObstacle();
    ASSERT_TRUE(flyer->_isFlying);
    // The landing x may be anywhere on the area, from 1400 to 1400 + 80 = 1480, so only the range
    // is checked; the height is exactly the area's.
    EXPECT_GE(flyer->_flightTarget.x, 1400);
    EXPECT_LE(flyer->_flightTarget.x, 1480);
    EXPECT_EQ(flyer->_flightTarget.y, 200);

    // A place one may also jump from, nearer: no flight, one flight back. A
    // zombie already in the level learns of it too.
    catchLevel->addJumpOrLandingArea(Vec2(1150, 200), true, 80);
    ASSERT_EQ(flyer->_landingSpans.size(), 2u);
    EXPECT_TRUE(flyer->_landingSpans[1].refill);
    auto tired = jumper(0);
    ASSERT_NE(tired, nullptr);
    ASSERT_EQ(tired->_landingSpans.size(), 2u);
    // Seen from the obstacle at 1060, the place at 1150 is nearer than the one at 1400. It is a
    // refill place, so the count goes from 0 to 1 and no flight starts.
    tired->tryFlyOverObstacle();
    EXPECT_FALSE(tired->_isFlying);
    EXPECT_EQ(tired->_flightsLeft, 1);

    // A zombie out of the level keeps nothing of them.
    catchLevel->removeActor(tired);
    // Both lists must be emptied on removal: the spans used for choosing a target and the areas
    // they come from.
    EXPECT_TRUE(tired->_landingSpans.empty());
    EXPECT_TRUE(tired->_landingAreas.empty());
}

// The city's landing places at the ends of raised roof parts are measured
// without the margin: one just beyond the obstacle is the nearest place, and
// as a place to jump from it starts no flight but gives one back.
TEST_F(CatchLevelAreasTest, ANoMarginLandingAreaCountsWithoutTheMarginAndGivesAFlightBack) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    // The extra true marks the area as measured without the margin. It begins at 1100, only 40
    // beyond the obstacle at 1060, while the plain area below is 340 beyond it.
    catchLevel->addLandingArea(Vec2(1100, 200), true, 41);
    catchLevel->addLandingArea(Vec2(1400, 200), 80);
    auto zombie = addZombie(Vec2(1000, 40), ZombieInfoForGameplay::create(34));
    ASSERT_NE(zombie, nullptr);
    zombie->ensureBalloon();
    zombie->_moveTarget = Vec2(2500, 40);
    zombie->_jumpTarget.x = 1060;
    zombie->_flightsLeft = 0;
    zombie->tryFlyOverObstacle();
    EXPECT_FALSE(zombie->_isFlying);
    // The flight gained shows which area was picked: a plain landing area, like the one at 1400,
    // is not a refill place.
    EXPECT_EQ(zombie->_flightsLeft, 1);
}

TEST_F(CatchLevelAreasTest, ASwimmingZombieOfAWaterLevelEndsItsRouteOnALandingAreaAhead) {
    stage(0);
    // The water has to be in info before build(), as the zombie is told on joining the level
    // whether there is any.
    info->hasWater = true;
    info->waterLevel = 600;
    ASSERT_NE(build(), nullptr);
    catchLevel->addLandingArea(Vec2(650, 60), 100);
    auto swimmer = addZombie(Vec2(500, 40), ZombieInfoForGameplay::create(20));
    ASSERT_NE(swimmer, nullptr);
    ASSERT_TRUE(swimmer->_levelHasWater);
    // Turns the zombie towards larger x, so that the area at 650 lies ahead of its position at
    // 500.
    swimmer->setFacingImmediately(true);
    swimmer->_jumpTarget.x = 0;
    swimmer->startSwimAway();
    ASSERT_TRUE(swimmer->_isSwimmingAway);
    EXPECT_TRUE(swimmer->_swimRoute.empty()) << "one step, to the area";
    // The path ends at the area's origin, not at its middle.
    EXPECT_EQ(swimmer->_pathEnd, Vec2(650, 60));
}

TEST_F(CatchLevelAreasTest, AnExitBandSendsTheShipBackOnceAndStartsTheLevelsOpening) {
    const struct {
        const char* name;
        const char* catchTextName;
        int hazardLimit;
        bool opening;
        bool passingHazards;
    } rows[] = {
        {"plain level", "", 2, true, true},
        {"own catch text, no hazards", "someFlag", 0, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        played.clear();
        stage(0);
        info->oneTimeFlagKey = row.catchTextName;
        ASSERT_NE(build(), nullptr);
        // Set after build() so that the row alone decides whether hazards are due: a count of 0 is
        // below a limit of 2, but not below a limit of 0.
        catchLevel->_hazardCount = 0;
        catchLevel->_hazardLimit = row.hazardLimit;
        auto player = addPlayer(Vec2(500, 100));
        auto controls = Controls::create();
        scene->addChild(controls.get());
        player->setControls(controls);
        auto ship = catchLevel->_cageShip;
        ASSERT_NE(ship, nullptr);
        const auto bands = areasWithId(CatchLevel::kExitBandId);
        ASSERT_EQ(bands.size(), 2u);
        // Taken right before the hit, so that the single action added for passing hazards can be
        // told from those already running.
        const size_t levelActions = runningActions(catchLevel.get());

        // The player walks into the second band.
        catchLevel->actionAreaHit(bands[1], player);
        EXPECT_TRUE(catchLevel->_shipMovedToBackground);
        // The base changes its z order at once, while the move itself waits for the scheduled
        // callback.
        EXPECT_EQ(ship->_base->getLocalZOrder(), 20);
        EXPECT_TRUE(director->getScheduler()->isScheduled("ship_move_to_background", ship.get()));
        EXPECT_EQ(controls->progressBarShown, row.opening);
        EXPECT_EQ(playedSound("catch_zombies_start.aifc"), row.opening);
        EXPECT_EQ(runningActions(catchLevel.get()), levelActions + (row.passingHazards ? 1 : 0));
        EXPECT_TRUE(player->_currentActionAreas.empty()) << "a one-time area is not remembered";
        // A handled one-time area leaves the level's list only here. The bands vector keeps its
        // own pointers, so bands[0] stays usable afterwards.
        catchLevel->purgeHandledActionAreas();
        ASSERT_EQ(areasWithId(CatchLevel::kExitBandId).size(), 1u);

        // 0.2 s later the ship goes back.
        for (int i = 0; i < 15; ++i) tick(1 / 60.f);
        EXPECT_FALSE(ship->_inForeground);
        EXPECT_FALSE(director->getScheduler()->isScheduled("ship_move_to_background", ship.get()));
        const int baseZ = ship->_base->getLocalZOrder();

        // The other band then does nothing.
        const size_t actionsNow = runningActions(catchLevel.get());
        // The ship has already been sent back, so this hit must neither schedule the move again
        // nor start another action. The band is still used up, and the next purge leaves none.
        catchLevel->actionAreaHit(bands[0], player);
        EXPECT_FALSE(director->getScheduler()->isScheduled("ship_move_to_background", ship.get()));
        EXPECT_EQ(ship->_base->getLocalZOrder(), baseZ);
        EXPECT_EQ(runningActions(catchLevel.get()), actionsNow);
        catchLevel->purgeHandledActionAreas();
        EXPECT_TRUE(areasWithId(CatchLevel::kExitBandId).empty());

        controls->removeFromParent();
        dropLevel();
    }
}

TEST_F(CatchLevelAreasTest, TheFallOutBandThrowsBackWhatCanRecoverAndLetsOtherZombiesFallOut) {
    enum Who { kPlayer, kRecovering, kPlain, kOnBalloon };
    const struct {
        const char* name;
        Who who;
        float upSpeed; // 0: not thrown
        bool recovering;
        bool escaped;
    } rows[] = {
        {"player", kPlayer, 34, true, false},
        {"zombie that recovers", kRecovering, 42, true, false},
        {"zombie", kPlain, 0, false, true},
        {"zombie on a balloon", kOnBalloon, 0, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        // Set between stage() and build(), so that the level is built with its low floor and the
        // one fall-out band checked below.
        info->lowFloor = true;
        ASSERT_NE(build(), nullptr);
        const auto bands = areasWithId(CatchLevel::kFallOutBandId);
        ASSERT_EQ(bands.size(), 1u);
        std::shared_ptr<Actor> actor;
        std::shared_ptr<Zombie> zombie;
        if (row.who == kPlayer) {
            actor = addPlayer(Vec2(1500, -420));
        } else {
            auto record = ZombieInfoForGameplay::create(row.who == kOnBalloon ? 34 : 12);
            record->recoversFromFall = row.who == kRecovering;
            zombie = addZombie(Vec2(1500, -420), record);
            ASSERT_NE(zombie, nullptr);
            if (row.who == kOnBalloon) zombie->ensureBalloon();
            actor = zombie;
        }
        ASSERT_NE(actor, nullptr);
        // A fall with some sideways speed, so that both effects of a throw show: for the player
        // (2, -20) becomes (0, 34), while an actor that is not thrown keeps its -20.
        actor->_mainBody->SetLinearVelocity(b2Vec2(2, -20));
        catchLevel->actionAreaHit(bands[0], actor);
        const b2Vec2 v = actor->_mainBody->GetLinearVelocity();
        if (row.upSpeed > 0) {
            EXPECT_FLOAT_EQ(v.x, 0);
            EXPECT_FLOAT_EQ(v.y, row.upSpeed);
            // A sleeping body would not be moved by the physics world, whatever its velocity.
            EXPECT_TRUE(actor->_mainBody->IsAwake());
        } else {
            EXPECT_FLOAT_EQ(v.y, -20);
        }
        if (row.who == kPlayer) {
            EXPECT_TRUE(std::static_pointer_cast<Player>(actor)->_recoveringFromFall);
        }
        if (zombie) {
            // The balloon row expects false for both: such a zombie is neither thrown back nor
            // counted as escaped.
            EXPECT_EQ(zombie->_fallRecovery, row.recovering);
            EXPECT_EQ(zombie->_hasEscaped, row.escaped);
        }
        // The band stays for the next fall.
        catchLevel->updateActorContacts(actor);
        catchLevel->purgeHandledActionAreas();
        EXPECT_EQ(areasWithId(CatchLevel::kFallOutBandId).size(), 1u);
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
