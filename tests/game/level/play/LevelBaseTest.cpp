// The level base: what init sets and schedules, the boundary box, the player
// and second shooter, the camera focus, actors leaving play, the spawn arrow
// and what the level releases when it goes.

#include "game/level/play/LevelWorldFixture.h"

#include "engine/base/Scheduler.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SoundEmitter.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"

#include <gtest/gtest.h>

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace level_base_test {

// Covers the base level's life from init to release: the values and schedules it starts with, its
// boundary body, its lists of shooters, actors and zombies, camera focus, progress count, spawn
// arrow and escape places. Tests build a level through the fixture, change its state by public
// calls or directly by field, and compare the result. A level counts as gone only after it has
// left its parent, both the fixture's and the test's pointers are reset and the pool is drained. A
// small subclass records the hooks to show their order and the tick's pace.
class LevelBaseTest : public LevelWorldFixture {};

// A theme in miniature: records the hooks the level calls on it.
class RecordingLevel : public Level {
public:
    // Records the call without running the base version, so a level of this type gets nothing from
    // that hook.
    void addLevelBoundaries() override { calls.push_back("boundaries"); }
    void addLevelObjectsAndShipToLevel() override { calls.push_back("objects"); }
    // Counts the tick, then passes it on, so the base level still does its per-frame work.
    void levelTick(float dt) override {
        ++ticks;
        Level::levelTick(dt);
    }
    std::vector<std::string> calls;
    int ticks = 0;
};

// The four edges of the level's boundary body, in points, as (x0, y0, x1, y1).
std::vector<std::array<float, 4>> boundaryEdges(b2Body* body) {
    // Box2D keeps vertices in metres, and 32 points make a metre: an edge at x = -34.375 m comes
    // out as -1100. Fixtures of other shapes are skipped, and the order is that of the body's
    // list.
    std::vector<std::array<float, 4>> edges;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_edge) continue;
        auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
        edges.push_back(
            {edge->m_vertex1.x * 32, edge->m_vertex1.y * 32, edge->m_vertex2.x * 32, edge->m_vertex2.y * 32});
    }
    return edges;
}

TEST_F(LevelBaseTest, InitSetsTheStartingValuesAndSchedulesTheSpawnCheckAndTheFaunaSound) {
    // One caught zombie is left over on purpose, so the empty list below proves that making a
    // level clears it.
    GameState::getInstance()->caughtZombies.push_back(ZombieInfoForGameplay::create(5));
    auto made = makeLevel();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(GameState::getInstance()->caughtZombies.empty());
    EXPECT_EQ(made->_nextBaitId, 0);
    EXPECT_TRUE(made->_followPlayer);
    EXPECT_TRUE(made->_spawningEnabled);
    EXPECT_FLOAT_EQ(made->_autoAimRange, 600);
    EXPECT_FLOAT_EQ(made->_leftEdgeAreaWidth, 200);
    EXPECT_FLOAT_EQ(made->_rightEdgeAreaWidth, 200);
    EXPECT_EQ(made->_frontGraphicsSetting, 1);
    EXPECT_FLOAT_EQ(made->_throwSpeedPerPower, 500);
    EXPECT_FLOAT_EQ(made->_throwSpeedBase, 300);
    EXPECT_EQ(made->_spawnCountdown, 0);
    EXPECT_EQ(made->_progressTotal, 0);
    EXPECT_FLOAT_EQ(made->_harpoonAimPoint.x, -10000);
    ASSERT_NE(made->_actionAreaDebugLayer, nullptr);
    EXPECT_EQ(made->_actionAreaDebugLayer->getParent(), made.get());
    EXPECT_EQ(made->_actionAreaDebugLayer->getLocalZOrder(), 10);
    EXPECT_FALSE(made->_actionAreaDebugLayer->isVisible());
    ASSERT_NE(made->_cameraAnchor, nullptr);
    EXPECT_EQ(made->_cameraAnchor->getParent(), made.get());
    EXPECT_FALSE(made->_cameraAnchor->isVisible());
    Scheduler* scheduler = made->getScheduler();
    EXPECT_TRUE(scheduler->isScheduled("enemy_spawn_scheduler", made.get()));
    EXPECT_TRUE(scheduler->isScheduled("random_fauna_sound", made.get()));
    EXPECT_TRUE(scheduler->isScheduledPerFrame(made.get()));
    // A second init replaces the helper nodes instead of stacking them.
    ASSERT_TRUE(made->init());
    int hidden = 0;
    for (Node* child : made->getChildren())
        if (!child->isVisible()) ++hidden;
    // The two are the debug layer and the camera anchor, both hidden children of the level.
    // Stacking on the second init would give four.
    EXPECT_EQ(hidden, 2);
}

TEST_F(LevelBaseTest, TheBoundaryBoxClosesAHundredPointsBeyondTheBounds) {
    struct Case {
        float left, right;
    };
    // The middle case has no width at all, yet its box still runs from -100 to 100.
    for (const Case c : {Case{-1000, 1000}, Case{0, 0}, Case{250, 4000}}) {
        SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
        auto made = makeLevel(c.left, c.right);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->_groundBody, nullptr);
        EXPECT_EQ(made->_groundBody->GetType(), b2_staticBody);
        // The pointer is turned into a Node pointer before it becomes a number. Code that reads it
        // back must cast to Node too, since a base class may sit at another address within the
        // object.
        EXPECT_EQ(made->_groundBody->GetUserData().pointer,
                  reinterpret_cast<uintptr_t>(static_cast<Node*>(made.get())));
        const auto edges = boundaryEdges(made->_groundBody);
        ASSERT_EQ(edges.size(), 4u);
        // Only the sides follow the bounds: -1000 to 1000 gives -1100 to 1100, while bottom and
        // top stay at -512 and 2048.
        const float x0 = c.left - 100, x1 = c.right + 100, y0 = -512, y1 = 2048;
        const std::array<float, 4> expected[4] = {
            {x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
        // Box2D keeps fixtures newest first: bottom was added first.
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(edges[3 - i][k], expected[i][k], 0.01f) << i << "," << k;
        for (b2Fixture* f = made->_groundBody->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
            EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.01f);
        }
        // The fixture and the test each hold the level, so both pointers must go before the drain;
        // otherwise it would live on in the shared world while the next case builds its own.
        made->removeFromParent();
        level.reset();
        made.reset();
        drainPool();
    }
}

TEST_F(LevelBaseTest, PlayerAndSecondShooterJoinAndLeaveTheShooterList) {
    auto made = makeLevel();
    // Nothing to forget: nothing happens.
    made->removeShooter(true);
    made->removeShooter(false);
    EXPECT_TRUE(made->_shooters.empty());

    auto p = makePlayer(Vec2(120, 65));
    ASSERT_NE(p, nullptr);
    auto second = Player::create(world.get(), Vec2(-300, 65), 1, 9, 0);
    ASSERT_NE(second, nullptr);
    // The second shooter is made by hand, so the test also puts it in the holder and takes it out
    // again at the end.
    holder->addChild(second.get(), 10);
    made->addActor(second, false);
    ASSERT_EQ(made->_shooters.size(), 2u);
    EXPECT_EQ(made->_shooters[0].get(), p.get());
    EXPECT_EQ(made->_actors.size(), 2u);
    EXPECT_EQ(made->getPlayer(), p);
    EXPECT_EQ(made->getSecondActor(), second);

    // The second shooter is the second entry.
    made->removeShooter(false);
    ASSERT_EQ(made->_shooters.size(), 1u);
    EXPECT_EQ(made->_shooters[0].get(), p.get());
    EXPECT_EQ(made->getSecondActor(), nullptr);
    // With a single shooter left, removing the second erases that one.
    made->removeShooter(false);
    EXPECT_TRUE(made->_shooters.empty());

    // The list was just emptied, so the player is added again to give the removal something to
    // take out.
    made->addActor(p, true);
    made->removeShooter(true);
    EXPECT_EQ(made->getPlayer(), nullptr);
    EXPECT_TRUE(made->_shooters.empty());
    holder->removeChild(second.get());
}

TEST_F(LevelBaseTest, TheCameraFollowsThePlayerKeepsItsLastPlaceAndOtherwiseTheAnchor) {
    auto made = makeLevel();
    auto p = makePlayer(Vec2(120, 65));
    EXPECT_EQ(made->getCameraFocusPosition(), p->getPosition());
    p->setPosition(Vec2(400, 80));
    EXPECT_EQ(made->getCameraFocusPosition(), Vec2(400, 80));
    made->removeShooter(true);
    // The player object still exists and moves, but the level has let go of it, so the focus must
    // not follow to 900.
    p->setPosition(Vec2(900, 80));
    EXPECT_EQ(made->getCameraFocusPosition(), Vec2(400, 80));
    made->_followPlayer = false;
    made->_cameraAnchor->setPosition(Vec2(-50, 300));
    EXPECT_EQ(made->getCameraFocusPosition(), Vec2(-50, 300));
    made->_followPlayer = true;
    // Following is on again but there is no player, so the focus rests where it last was: now the
    // anchor's place, no longer the player's 400, 80.
    EXPECT_EQ(made->getCameraFocusPosition(), Vec2(-50, 300));
}

TEST_F(LevelBaseTest, AnActorLeavingPlayCountsOnlyCountedZombiesAndFreesBulletTargets) {
    auto made = makeLevel();
    auto p = makePlayer();
    auto counted = makeZombie(Vec2(300, 60));
    auto uncounted = makeZombie(Vec2(-300, 60));
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(uncounted, nullptr);
    counted->getGameplayInfo()->countsAsCatch = true;
    uncounted->getGameplayInfo()->countsAsCatch = false;
    made->addZombie(counted);
    made->addZombie(uncounted);
    // With a total of 5, a single counted zombie makes a ratio of 1 / 5 = 0.2.
    made->_progressTotal = 5;
    // Makes a bullet homing on the given actor and registers it with the level, which is how the
    // level finds it when that actor leaves. The keep list holds the bullet for the length of the
    // test, so a cleared target can still be read.
    auto aimed = [&](const std::shared_ptr<Actor>& target) {
        auto bullet = Bullet::create(world.get(), 0, Vec2(0, 300), nullptr, false, 0, 0, 0);
        keep.push_back(bullet);
        bullet->_target = target;
        made->registerHomingBullet(bullet);
        return bullet;
    };
    auto atCounted = aimed(counted), atUncounted = aimed(uncounted), atPlayer = aimed(p);

    // The player leaves first: the count stays at 0 and only the bullet aimed at the player loses
    // its target. The same is then checked for each zombie, with the counted one last.
    made->actorLeftPlay(p);
    EXPECT_EQ(made->_progressCount, 0);
    EXPECT_EQ(atPlayer->_target, nullptr);
    EXPECT_NE(atCounted->_target, nullptr);

    made->actorLeftPlay(uncounted);
    EXPECT_EQ(made->_progressCount, 0);
    EXPECT_EQ(atUncounted->_target, nullptr);
    EXPECT_NE(atCounted->_target, nullptr);

    made->actorLeftPlay(counted);
    EXPECT_EQ(made->_progressCount, 1);
    EXPECT_EQ(atCounted->_target, nullptr);
    // The pair is the ratio first, then the total it was divided by.
    EXPECT_EQ(made->getProgressRatio(), std::make_pair(0.2f, 5.0f));
}

TEST_F(LevelBaseTest, TheSpawnArrowShowsOnlyWithoutFreeZombiesAndWithAnActiveHole) {
    auto made = makeLevel();
    auto p = makePlayer(Vec2(0, 65));
    // Shown by hand first, so that finding it hidden afterwards is the update's doing.
    controls->showSpawnPointMarker();
    made->updateSpawnPointIndicator();
    EXPECT_TRUE(controls->isSpawnPointMarkerHidden()) << "no zombie, no active hole";

    auto hole = made->addSpawnPoint(Vec2(500, 0), true, true, nullptr, 0);
    ASSERT_NE(hole, nullptr);
    made->updateSpawnPointIndicator();
    EXPECT_FALSE(controls->isSpawnPointMarkerHidden());

    auto zombie = makeZombie(Vec2(200, 60));
    made->addZombie(zombie);
    // No update is called here: adding the zombie refreshes the arrow by itself. Setting the
    // harpooned flag directly does not, hence the explicit call after it.
    EXPECT_TRUE(controls->isSpawnPointMarkerHidden()) << "a free zombie is in play";
    zombie->_harpooned = true;
    made->updateSpawnPointIndicator();
    EXPECT_FALSE(controls->isSpawnPointMarkerHidden()) << "a harpooned zombie is not free";
}

TEST_F(LevelBaseTest, TheBaseHooksKeepToTheirDefaults) {
    auto made = makeLevel();
    EXPECT_EQ(made->getPlayerStartPosition(), Vec2::ZERO);
    EXPECT_EQ(made->addLevelHazard(Vec2(10, 10)), nullptr);
    auto kept = qm_node_allocator<Node>::create();
    made->keepObject(kept);
    EXPECT_EQ(made->_keptObject, kept);
    // Nothing counted yet: no share, not a division by zero.
    EXPECT_EQ(made->getProgressRatio(), std::make_pair(0.0f, 0.0f));
    // The flag picks the side: true puts the place 100 points left of the given x, false 100
    // points right, so 500 becomes 400 or 600.
    made->addZombieEscapePlace(2, Vec2(500, 40), true);
    made->addZombieEscapePlace(2, Vec2(500, 40), false);
    ASSERT_EQ(made->_zombieEscapePlaces.size(), 2u);
    EXPECT_EQ(made->_zombieEscapePlaces[0]->position, Vec2(400, 40));
    EXPECT_EQ(made->_zombieEscapePlaces[1]->position, Vec2(600, 40));
    EXPECT_EQ(made->_zombieEscapePlaces[1]->kind, 2);
    // Beyond each place, 2000 points out to its side, a zombie escape area
    // for every actor, kept after it fires: a zombie fleeing to the place
    // leaves the level there.
    ASSERT_EQ(made->_actionAreas.size(), 2u);
    // Both areas meet at the given x of 500 and not at the places themselves. The left one covers
    // -1500 to 500 and so contains its place at 400; the right one covers 500 to 2500 and contains
    // 600. Both span -1000 to 2000 in height.
    const Rect expected[] = {Rect(-1500, -1000, 2000, 3000), Rect(500, -1000, 2000, 3000)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& area = made->_actionAreas[i];
        EXPECT_EQ(area->type, LevelActionArea::kZombieEscape);
        EXPECT_EQ(area->id, -1);
        EXPECT_TRUE(area->rect.equals(expected[i]));
        EXPECT_TRUE(area->forPlayer);
        EXPECT_TRUE(area->forOthers);
        EXPECT_FALSE(area->once);
    }
}

TEST_F(LevelBaseTest, TheLevelReleasesItsBodiesEmittersAndTheSpawnPayloadWhenItGoes) {
    auto made = makeLevel();
    // Taken once the level stands, so its two boxes are already in the number, but before the
    // emitter and the spawn point, which must leave no body behind either.
    const int bodiesBefore = world->GetBodyCount();
    auto emitter = made->addSoundEmitter(Vec2(0, 0), "amb_cooking.mp3", true, 1.0f, 400, 100);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->_sound, nullptr) << "the loop starts paused";
    EXPECT_TRUE(emitter->_sound->isPaused());
    // The payload is reached through the class and outlives any one level. It is filled here so
    // that the reset to -1 and null shows; a spawn point left in it would carry over into the next
    // level.
    Level::zombieSpawnedInfo().kind = 0;
    Level::zombieSpawnedInfo().spawnPoint = made->addSpawnPoint(Vec2(100, 0), false, true, nullptr, 0);
    made->removeFromParent();
    level.reset();
    made.reset();
    drainPool();
    EXPECT_EQ(world->GetBodyCount(), bodiesBefore - 2) << "the boundary box and the ground box go";
    // The test still holds the emitter, so a null sound means the level stopped it on the way out
    // and did not rely on the emitter being destroyed.
    EXPECT_EQ(emitter->_sound, nullptr);
    EXPECT_EQ(Level::zombieSpawnedInfo().kind, -1);
    EXPECT_EQ(Level::zombieSpawnedInfo().spawnPoint, nullptr);
}

TEST_F(LevelBaseTest, SetUpCallsTheThemesHooksInOrderAndEveryFrameItsTick) {
    auto made = makeLevel<RecordingLevel>();
    ASSERT_NE(made, nullptr);
    // Boundaries come before objects, so a theme's objects can count on its boundaries being
    // there.
    EXPECT_EQ(made->calls, (std::vector<std::string>{"boundaries", "objects"}));
    EXPECT_EQ(made->getWorld(), world.get());
    EXPECT_EQ(made->getMiddleGraphicsHolder(), holder);
    frames(3);
    EXPECT_EQ(made->ticks, 3) << "the node's update runs the theme's tick";
    made->pauseLevel();
    // Frames go on while the level is paused, but the tick count stays at 3; after resuming, one
    // frame adds exactly one, so the paused frames are not made up for.
    frames(3);
    EXPECT_EQ(made->ticks, 3);
    made->resumeLevel();
    frames(1);
    EXPECT_EQ(made->ticks, 4);
}

} // namespace level_base_test
} // namespace gx::test
