// What the layouts describe a catch level with (ship spans, escape, jump,
// landing and decoration areas, the boundary pieces), the exit band and the
// fall-out band, the task list, the tutorial arrow and the hooks' defaults.

#include "game/levels/CatchLevelFixture.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/ActionManager.h"
#include "game/actors/Player.h"
#include "game/hud/Controls.h"
#include "game/levels/AreaForShipToAvoid.h"
#include "game/objects/LevelActionArea.h"
#include "game/objects/ZombieEscapePlaceInfo.h"
#include "game/tutorial/TutorialLayer.h"
#include "game/zombies/Zombie.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

class CatchLevelAreasTest : public CatchLevelFixture {
protected:
    // The four corners (points) of every polygon of the level's ground body.
    std::vector<std::vector<Vec2>> groundPolygons() const {
        std::vector<std::vector<Vec2>> polygons;
        b2Body* body = catchLevel->_groundBody;
        if (!body) return polygons;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() != b2Shape::e_polygon) continue;
            const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
            std::vector<Vec2> corners;
            for (int i = 0; i < shape->m_count; ++i)
                corners.emplace_back(shape->m_vertices[i].x * 32, shape->m_vertices[i].y * 32);
            polygons.push_back(corners);
        }
        return polygons;
    }
    static bool hasCorners(const std::vector<Vec2>& polygon, std::initializer_list<Vec2> corners) {
        for (const Vec2& c : corners) {
            bool found = false;
            for (const Vec2& p : polygon) found = found || (std::fabs(p.x - c.x) < 0.01f && std::fabs(p.y - c.y) < 0.01f);
            if (!found) return false;
        }
        return true;
    }
    int polygonsWith(std::initializer_list<Vec2> corners) const {
        int n = 0;
        for (const auto& p : groundPolygons()) n += hasCorners(p, corners) ? 1 : 0;
        return n;
    }
    std::shared_ptr<LevelActionArea> plainArea(int id) {
        auto area = LevelActionArea::create();
        area->id = id;
        return area;
    }
    std::shared_ptr<Player> addPlayer(Vec2 at) {
        auto player = Player::create(world.get(), at, 1, 9, 0);
        EXPECT_NE(player, nullptr);
        keep.push_back(player);
        holder->addGraphics(player.get(), 5);
        catchLevel->addActor(player, true);
        return player;
    }
    size_t runningActions(const Node* node) const {
        return director->getActionManager()->getNumberOfRunningActionsInTarget(node);
    }
    void dropLevel() {
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        keep.clear();
        drainPool();
    }
};

TEST_F(CatchLevelAreasTest, TheBoundaryPiecesFollowTheEdgesAndTheBottomlessFlag) {
    const struct {
        bool bottomless;
        float left;
        float right;
    } rows[] = {{false, 0, 0}, {false, 60, -40}, {true, 60, -40}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.bottomless) + " " + std::to_string(row.left));
        stage(0);
        info->lowFloor = row.bottomless;
        info->leftEdgeHeight = row.left;
        info->rightEdgeHeight = row.right;
        ASSERT_NE(build(), nullptr);
        const float f = row.bottomless ? -450 : 0;
        EXPECT_EQ(polygonsWith({Vec2(3500, f), Vec2(-500, f), Vec2(-500, f - 300), Vec2(3500, f - 300)}), 1);
        const bool blocks = !row.bottomless && row.left != 0;
        EXPECT_EQ(polygonsWith({Vec2(0, 60), Vec2(-200, 60), Vec2(-200, -240), Vec2(0, -240)}), blocks ? 1 : 0);
        EXPECT_EQ(polygonsWith({Vec2(3200, -40), Vec2(3000, -40), Vec2(3000, -340), Vec2(3200, -340)}),
                  blocks ? 1 : 0);
        int fallOut = 0;
        for (const auto& area : catchLevel->_actionAreas)
            if (area->id == CatchLevel::kFallOutBandId) {
                ++fallOut;
                EXPECT_EQ(area->rect, Rect(-10000, -450, 20000, 50));
                EXPECT_TRUE(area->forOthers);
                EXPECT_FALSE(area->once);
            }
        EXPECT_EQ(fallOut, row.bottomless ? 1 : 0);
        dropLevel();
    }
}

TEST_F(CatchLevelAreasTest, TheFallOutBandThrowsThePlayerBackUp) {
    stage(0);
    info->lowFloor = true;
    ASSERT_NE(build(), nullptr);
    auto player = addPlayer(Vec2(500, -480));
    catchLevel->customActionAreaHit(plainArea(CatchLevel::kFallOutBandId), player);
    EXPECT_FLOAT_EQ(player->_mainBody->GetLinearVelocity().y, 34);
    EXPECT_FLOAT_EQ(player->_mainBody->GetLinearVelocity().x, 0);
    EXPECT_TRUE(player->_recoveringFromFall);
}

TEST_F(CatchLevelAreasTest, TheFallOutBandReturnsARecoveringZombieAndLetsTheOthersGo) {
    stage(0);
    info->lowFloor = true;
    ASSERT_NE(build(), nullptr);
    auto record = ZombieInfoForGameplay::create(12);
    record->grade = 3;
    record->recoversFromFall = true;
    auto climber = Zombie::create(world.get(), Vec2(400, -470), record);
    auto faller = Zombie::create(world.get(), Vec2(600, -470), ZombieInfoForGameplay::create(12));
    ASSERT_NE(climber, nullptr);
    ASSERT_NE(faller, nullptr);
    keep.push_back(climber);
    keep.push_back(faller);
    catchLevel->customActionAreaHit(plainArea(CatchLevel::kFallOutBandId), climber);
    EXPECT_FLOAT_EQ(climber->_mainBody->GetLinearVelocity().y, 42);
    EXPECT_TRUE(climber->_fallRecovery);
    catchLevel->customActionAreaHit(plainArea(CatchLevel::kFallOutBandId), faller);
    EXPECT_FALSE(faller->_fallRecovery);
    EXPECT_TRUE(faller->_hasEscaped) << "it leaves the level";
}

TEST_F(CatchLevelAreasTest, TheExitBandSendsTheShipBackOnceAndStartsTheLevelsOpening) {
    DebugVariables::getInstance()->manyWildAnimals = true;
    stage(0);
    ASSERT_NE(build(), nullptr);
    auto player = addPlayer(Vec2(500, 200));
    auto controls = Controls::create();
    ASSERT_NE(controls, nullptr);
    scene->addChild(controls.get());
    player->setControls(controls);
    catchLevel->_hazardLimit = 2;
    catchLevel->_hazardCount = 0;
    auto ship = catchLevel->_cageShip;

    catchLevel->customActionAreaHit(plainArea(CatchLevel::kExitBandId), player);
    EXPECT_TRUE(catchLevel->_shipMovedToBackground);
    EXPECT_EQ(ship->_base->getLocalZOrder(), 20);
    EXPECT_TRUE(controls->progressBarShown);
    EXPECT_EQ(runningActions(catchLevel.get()), 1u) << "the passing birds' timer";
    EXPECT_TRUE(ship->_inForeground);
    for (int i = 0; i < 15; ++i) tick(1 / 60.f);
    EXPECT_FALSE(ship->_inForeground) << "0.2 s later the ship goes back";

    // The second band does nothing more.
    ship->_base->setLocalZOrder(3);
    catchLevel->customActionAreaHit(plainArea(CatchLevel::kExitBandId), player);
    EXPECT_EQ(ship->_base->getLocalZOrder(), 3);
    EXPECT_EQ(runningActions(catchLevel.get()), 1u);
    // Other ids are the themes' own.
    catchLevel->customActionAreaHit(plainArea(77), player);
    controls->removeFromParent();
}

TEST_F(CatchLevelAreasTest, ShipSpansEscapeJumpLandingAndDecorationAreas) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    auto ship = catchLevel->_cageShip;
    catchLevel->addAreaForShipToAvoid(Vec2(100, 50), Vec2(300, 80), true);
    catchLevel->addAreaForShipToAvoid(Vec2(400, 10), Vec2(700, 20), false);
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

    const size_t areasBefore = catchLevel->_actionAreas.size();
    catchLevel->addJumpArea(Vec2(1000, 30), true, true, 150);
    catchLevel->addJumpArea(Vec2(1200, 30), false, 90);
    catchLevel->addJumpOrLandingArea(Vec2(1400, 30), true, 120);
    catchLevel->addLandingArea(Vec2(1600, 30), 60);
    ASSERT_EQ(catchLevel->_actionAreas.size(), areasBefore + 4);
    ASSERT_EQ(catchLevel->_landingAreas.size(), 2u);
    auto roof = [&](size_t i) {
        return std::dynamic_pointer_cast<ActionAreaRoofArea>(catchLevel->_actionAreas[areasBefore + i]);
    };
    const struct {
        Rect rect;
        bool rightwards, toRoof, landing, jump;
        float width;
    } rows[] = {{Rect(1000, 30, 150, 100), true, true, false, false, 150},
                {Rect(1200, 30, 90, 100), false, false, false, false, 90},
                {Rect(1400, 30, 120, 100), false, false, true, true, 120},
                {Rect(1600, 30, 60, 100), false, false, true, false, 60}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto area = roof(i);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->type, LevelActionArea::kRoof);
        EXPECT_EQ(area->id, -1);
        EXPECT_FALSE(area->once);
        EXPECT_TRUE(area->forPlayer && area->forOthers);
        EXPECT_EQ(area->rect, rows[i].rect);
        EXPECT_EQ(area->rightwards, rows[i].rightwards);
        EXPECT_EQ(area->toRoof, rows[i].toRoof);
        EXPECT_EQ(area->landing, rows[i].landing);
        EXPECT_EQ(area->jump, rows[i].jump);
        EXPECT_FLOAT_EQ(area->jumpWidth, rows[i].width);
    }
    EXPECT_EQ(catchLevel->_landingAreas[0], roof(2));

    // Decorations: not breakable always plain; with the switch always
    // breakable; otherwise the 0.3 chance.
    catchLevel->addDecorationAreaWithFlag(Vec2(10, 0), false, 50);
    EXPECT_EQ(catchLevel->_decorationAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_decorationAreas[0]->kind, 2);
    DebugVariables::getInstance()->alwaysRandomAreaItem = true;
    catchLevel->addDecorationArea(Vec2(20, 0), 50);
    ASSERT_EQ(catchLevel->_breakableDecorationAreas.size(), 1u);
    EXPECT_EQ(catchLevel->_breakableDecorationAreas[0]->kind, 3);
    EXPECT_FLOAT_EQ(catchLevel->_breakableDecorationChance, 1.0f);
}

TEST_F(CatchLevelAreasTest, AboutThreeDecorationAreasInTenMayHoldABreakable) {
    stage(0);
    ASSERT_NE(build(), nullptr);
    EXPECT_FLOAT_EQ(catchLevel->_breakableDecorationChance, 0.3f);
    for (int i = 0; i < 400; ++i) catchLevel->addDecorationArea(Vec2(10.0f * i, 0), 40);
    const size_t breakable = catchLevel->_breakableDecorationAreas.size();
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
        info->taskListId = row.taskList;
        ASSERT_NE(build(), nullptr);
        auto player = addPlayer(Vec2(500, 100));
        auto controls = Controls::create();
        scene->addChild(controls.get());
        player->setControls(controls);
        catchLevel->unscheduleAllCallbacks();
        catchLevel->showTaskList();
        catchLevel->showTaskList();
        const bool pending = director->getScheduler()->isScheduled("show_current_task_list_delayed", catchLevel.get());
        EXPECT_EQ(pending, row.opens);
        for (int i = 0; i < 80; ++i) tick(1 / 60.f);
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
    tick(0.1f);
    EXPECT_GT(arrow->getScale(), 0.1f);
    EXPECT_LT(arrow->getScale(), 1.0f) << "still growing";
    catchLevel->removeTutorialArrow(arrow);
    for (int i = 0; i < 9; ++i) tick(1 / 60.f);
    EXPECT_NE(arrow->getParent(), nullptr) << "shrinking";
    for (int i = 0; i < 3; ++i) tick(1 / 60.f);
    EXPECT_EQ(arrow->getParent(), nullptr) << "gone after 0.15 s";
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
    level.CatchLevel::addDecorations();
    level.CatchLevel::addRandomGameElements();
    level.CatchLevel::addBottomFishHoles();
    level.CatchLevel::addLayoutForLevel(3);
    level.CatchLevel::createLevelBackground();
    level.CatchLevel::addLevelBorders(Vec2(0, 0), true);
    level.CatchLevel::addGroundBlockWithId(1, Vec2(0, 0));
    level.CatchLevel::addObstacleWithSize(1, Vec2(0, 0), 20);
    level.customActionAreaLeft(plainArea(CatchLevel::kExitBandId), nullptr);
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

} // namespace
} // namespace gx::test
