// The catch level's set-up: the theme factory, the ground every theme lays,
// the cage ship's start and entrance with the player aboard, the player's
// release, the ship following the player, and the level's zombie total.

#include "game/level/play/CatchLevelFixture.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/ActionManager.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/objects/CageHook.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/Catch_snow.h"
#include "game/level/themes/Catch_swamp.h"
#include "game/level/themes/ThemeParts.h"
#include "support/LogCapture.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

class CatchLevelSetUpTest : public CatchLevelFixture {
protected:
    // The y of the first level ground met by a ray straight down at x from
    // y 1000 (points), or -1000 when none.
    float groundTopAt(float x) {
        struct Ray : b2RayCastCallback {
            const Level* level = nullptr;
            float y = -1000;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2&, float fraction) override {
                if (reinterpret_cast<gx::Node*>(f->GetBody()->GetUserData().pointer) != level) return -1;
                y = point.y * 32;
                return fraction;
            }
        } ray;
        ray.level = catchLevel.get();
        world->RayCast(&ray, b2Vec2(x / 32, 1000.0f / 32), b2Vec2(x / 32, -600.0f / 32));
        return ray.y;
    }
    // How many of the level's ground fixtures a vertical line at x crosses.
    int groundFixturesAt(float x) {
        struct Ray : b2RayCastCallback {
            const Level* level = nullptr;
            int count = 0;
            float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
                if (reinterpret_cast<gx::Node*>(f->GetBody()->GetUserData().pointer) == level) ++count;
                return 1;
            }
        } ray;
        ray.level = catchLevel.get();
        world->RayCast(&ray, b2Vec2(x / 32, 1000.0f / 32), b2Vec2(x / 32, -600.0f / 32));
        return ray.count;
    }

    bool scheduled(const std::string& key) const {
        return director->getScheduler()->isScheduled(key, catchLevel.get());
    }

    std::shared_ptr<Player> addPlayer(Vec2 at) {
        auto player = Player::create(world.get(), at, 1, 9, 0);
        EXPECT_NE(player, nullptr);
        if (!player) return nullptr;
        keep.push_back(player);
        player->setSpeedFactor(8);
        holder->addGraphics(player.get(), 5);
        catchLevel->addActor(player, true);
        return player;
    }
};

TEST_F(CatchLevelSetUpTest, EveryThemeNumberBuildsItsLevelAndAnUnknownOneTheSwamp) {
    const struct {
        int theme;
        bool (*is)(CatchLevel*);
    } rows[] = {{0, [](CatchLevel* l) { return dynamic_cast<Catch_swamp*>(l) != nullptr; }},
                {1, [](CatchLevel* l) { return dynamic_cast<Catch_beach*>(l) != nullptr; }},
                {2, [](CatchLevel* l) { return dynamic_cast<Catch_snow*>(l) != nullptr; }},
                {3, [](CatchLevel* l) { return dynamic_cast<Catch_city*>(l) != nullptr; }},
                {4, [](CatchLevel* l) { return dynamic_cast<Catch_lagoon*>(l) != nullptr; }},
                {7, [](CatchLevel* l) { return dynamic_cast<Catch_swamp*>(l) != nullptr; }},
                {-1, [](CatchLevel* l) { return dynamic_cast<Catch_swamp*>(l) != nullptr; }}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.theme);
        stage(row.theme);
        LogCapture log;
        auto level = createThemeLevel(row.theme, world.get(), holder);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(row.is(level.get()));
        EXPECT_EQ(log.count("unknown theme") > 0, row.theme < 0 || row.theme > 4);
        EXPECT_EQ(level->_levelInfo->levelNumber, kStagedLevel);
        EXPECT_NE(level->_cageShip, nullptr);
        level->unscheduleAllCallbacks();
        level->stopAllActions();
    }
}

TEST_F(CatchLevelSetUpTest, ASwampLevelStandsOnItsOwnFloorAndRaisesNothingUnderHighSpawnPositions) {
    stage(0);
    info->spawnPositions.push_back(SpawnPositionInfo::create(5706, Vec2(1200, 140)));
    info->spawnPositions.push_back(SpawnPositionInfo::create(5706, Vec2(2200, -40)));
    ASSERT_NE(build(), nullptr);
    // One floor with its top at 0: nothing under the high position and no
    // second floor beneath the first. Under every point of the level lie
    // just the floor strip and the bottom edge of the level's outer box.
    for (float x : {100.0f, 1000.0f, 1200.0f, 1500.0f, 2200.0f, 2900.0f}) {
        SCOPED_TRACE(x);
        EXPECT_FLOAT_EQ(groundTopAt(x), 0);
        EXPECT_EQ(groundFixturesAt(x), 2);
    }
}

// Positions a level's definition lists without a point of their own stand
// on the built ground: on the nearest stretch of level ground wide enough for
// the pit or hiding place, never with an element over part of it; a pit is
// dug into the ground itself, never laid on a flat wooden deck; a position
// with its own point keeps it.
TEST_F(CatchLevelSetUpTest, PositionsListedWithoutAPointStandOnOpenLevelGround) {
    stage(0);
    DebugVariables::getInstance()->flatGroundOnly = true;
    ASSERT_NE(build(), nullptr);
    // A rock 100 wide and 100 high on the floor at x 1000..1100.
    ASSERT_NE(theme::addPointsShape(*catchLevel, {Vec2(50, -50), Vec2(50, 50), Vec2(-50, 50), Vec2(-50, -50)}, 3,
                                    Vec2(1050, 0), Vec2(0, 50), false, true),
              nullptr);
    // A wooden deck on posts, 400 wide and flat 60 over the floor at x
    // 1600..2000 (material 2, wood): level, but no ground a pit is dug in.
    ASSERT_NE(theme::addPointsShape(*catchLevel, {Vec2(200, -30), Vec2(200, 30), Vec2(-200, 30), Vec2(-200, -30)}, 2,
                                    Vec2(1800, 0), Vec2(0, 30), false, true),
              nullptr);
    ASSERT_FLOAT_EQ(groundTopAt(600), 0);
    ASSERT_NEAR(groundTopAt(1050), 100, 0.01f);
    ASSERT_NEAR(groundTopAt(1800), 60, 0.01f);
    const struct {
        int id;
        Vec2 listed;
        bool onGround;
        Vec2 expected;
    } rows[] = {
        {5700, Vec2(400, 55), true, Vec2(400, 0)},     // open ground: only the y changes
        {5701, Vec2(900, 0), true, Vec2(800, 0)},      // its 150 of mask would reach under the rock
        {5706, Vec2(1020, 0), true, Vec2(1120, 0)},    // a hiding place on the rock steps past it
        {5701, Vec2(1700, 0), true, Vec2(1400, 0)},    // not dug into the deck: the floor beside it
        {5706, Vec2(1700, 0), true, Vec2(1700, 60)},   // a hiding place may stand on the deck
        {5702, Vec2(2500, 50), false, Vec2(2500, 50)}, // a point of its own is kept
    };
    info->spawnPositions.clear();
    for (const auto& row : rows) {
        auto position = SpawnPositionInfo::create(row.id, row.listed);
        ASSERT_NE(position, nullptr);
        position->onGround = row.onGround;
        info->spawnPositions.push_back(position);
    }
    catchLevel->standSpawnPositionsOnGround();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_NEAR(info->spawnPositions[i]->position.x, rows[i].expected.x, 0.01f);
        EXPECT_NEAR(info->spawnPositions[i]->position.y, rows[i].expected.y, 0.01f);
        EXPECT_FALSE(info->spawnPositions[i]->onGround);
    }
}

// A pit searched for level ground does not stand on a stretch another pit
// holds: its holes keep a hollow's width (72) clear of the other's, past
// both pits' jitter, so no two dens share a pocket with one zombie drawn
// over the other. A pit that found the nearest level stretch over the other
// pit's holes drew two zombies in each shared den.
TEST_F(CatchLevelSetUpTest, APitSearchedForGroundKeepsClearOfTheOtherPits) {
    stage(0);
    DebugVariables::getInstance()->flatGroundOnly = true;
    ASSERT_NE(build(), nullptr);
    // A rock 100 wide and 100 high on the floor at x 1000..1100: the four
    // holes' pit listed at 650 reaches it, and the nearest level stretch
    // lies over the two holes' pit at 700.
    ASSERT_NE(theme::addPointsShape(*catchLevel, {Vec2(50, -50), Vec2(50, 50), Vec2(-50, 50), Vec2(-50, -50)}, 3,
                                    Vec2(1050, 0), Vec2(0, 50), false, true),
              nullptr);
    struct Row {
        const char* name;
        bool firstOnGround; // the two holes' pit is searched for too
    };
    for (const Row& row : {Row{"the other pit has its own point", false}, Row{"both are searched", true}}) {
        SCOPED_TRACE(row.name);
        info->spawnPositions.clear();
        auto two = SpawnPositionInfo::create(5701, Vec2(700, 0));
        auto four = SpawnPositionInfo::create(5703, Vec2(650, 0));
        ASSERT_NE(two, nullptr);
        ASSERT_NE(four, nullptr);
        two->onGround = row.firstOnGround;
        four->onGround = true;
        info->spawnPositions = {two, four};
        catchLevel->standSpawnPositionsOnGround();
        // Holes at 60 and 140 past the first pit and at 80, 150, 250 and
        // 320 past the second, each up to 10 to either side.
        float nearest = 1e9f;
        for (const float a : {60.0f, 140.0f})
            for (const float b : {80.0f, 150.0f, 250.0f, 320.0f})
                nearest = std::min(nearest, std::fabs((two->position.x + a) - (four->position.x + b)) - 20);
        EXPECT_GE(nearest, 72.0f) << "pits at " << two->position.x << " and " << four->position.x;
        EXPECT_NEAR(four->position.y, 0, 0.01f) << "on the floor";
        EXPECT_TRUE(four->position.x + 25 + 350 <= 1000 || four->position.x + 25 >= 1100) << "clear of the rock";
    }
}

// The level takes its water from its definition: a hole below the water
// line of a level with water is under water, the same hole in a dry level
// is not.
TEST_F(CatchLevelSetUpTest, TheLevelTakesItsWaterFromItsDefinition) {
    const struct {
        const char* name;
        bool water;
        float waterLevel;
    } rows[] = {{"dry", false, 0}, {"water at -120", true, -120}, {"water at 60", true, 60}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        info->hasWater = row.water;
        info->waterLevel = row.waterLevel;
        ASSERT_NE(build(), nullptr);
        EXPECT_EQ(catchLevel->_hasWater, row.water);
        EXPECT_FLOAT_EQ(catchLevel->_waterLevelY, row.waterLevel);
        const auto hole = catchLevel->addSpawnPoint(Vec2(500, -150), true, true, nullptr, 0);
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->underWater, row.water) << "a hole at -150";
    }
}

TEST_F(CatchLevelSetUpTest, TheShipStartsByTheIntroAndSitsInFrontWhenAnExitBandWillSendItBack) {
    const struct {
        const char* name;
        int levelNumber;
        bool intro;
        bool skipIntro;
        bool startAtShip;
        float entryX;
        Vec2 shipAt; // after the set-up
        int exitBands;
        bool waiting;
    } rows[] = {
        // No intro: 400 right of the left bound, both bands.
        {"plain", 150, false, false, true, 0, Vec2(400, 600), 2, false},
        // The intro flies in from 400 right of the bound (200 on level 197).
        {"intro", 150, true, false, true, 0, Vec2(400, 600), 1, true},
        {"first level", 197, true, false, true, 0, Vec2(200, 600), 1, true},
        // Skipping the intro starts as without it but keeps one band.
        {"skipped", 150, true, true, true, 0, Vec2(400, 600), 1, false},
        {"own x", 150, false, false, true, 900, Vec2(900, 600), 2, false},
        {"no band", 150, false, false, false, 0, Vec2(400, 600), 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto debug = DebugVariables::getInstance();
        debug->specialLevelOverride = row.skipIntro;
        debug->shipPlacementMode = row.startAtShip;
        stage(0);
        info->levelNumber = row.levelNumber;
        info->isTutorialLevel = row.intro;
        info->shipEntryX = row.entryX;
        ASSERT_NE(build(), nullptr);
        auto ship = catchLevel->_cageShip;
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->getPosition(), row.shipAt);
        // The body is where the node is (the frame places the node from it),
        // and the hook still hangs under the ship.
        ASSERT_NE(ship->_shipBody, nullptr);
        EXPECT_NEAR(ship->_shipBody->GetPosition().x * 32, row.shipAt.x, 0.01f);
        EXPECT_NEAR(ship->_shipBody->GetPosition().y * 32, row.shipAt.y, 0.01f);
        ASSERT_NE(ship->_hook, nullptr);
        EXPECT_NEAR(ship->_hook->_body->GetPosition().x * 32, row.shipAt.x, 0.01f);
        EXPECT_EQ(ship->_minimumHeight, 250);
        EXPECT_EQ(catchLevel->_waitingToReleasePlayer, row.waiting);
        EXPECT_EQ(catchLevel->_followPlayer, !(row.intro && !row.skipIntro));
        const bool entering = row.intro && !row.skipIntro;
        EXPECT_EQ(ship->_isEntering, entering);
        if (entering) {
            EXPECT_EQ(ship->_entryTarget, Vec2(0, 750));
            EXPECT_FLOAT_EQ(ship->_entryDelay, 1.0f);
            EXPECT_FLOAT_EQ(ship->_entryDuration, 2.5f);
            EXPECT_EQ(catchLevel->_cameraAnchor->getPosition(), Vec2(0, -50));
        }
        // The hull starts in front of the actors (z 20 over the player's
        // 10), so whoever rides in the cage is behind its bars.
        EXPECT_EQ(ship->_base->getLocalZOrder(), 20);
        // The bands: 350 below the ship's start across the whole level; the
        // second from 200 right of the ship's start on. Only the player
        // sets one off, once.
        const auto bands = areasWithId(CatchLevel::kExitBandId);
        ASSERT_EQ(static_cast<int>(bands.size()), row.exitBands);
        for (const auto& band : bands) {
            EXPECT_EQ(band->type, LevelActionArea::kPlain);
            EXPECT_TRUE(band->forPlayer);
            EXPECT_FALSE(band->forOthers);
            EXPECT_TRUE(band->once);
        }
        if (row.exitBands > 0) {
            EXPECT_EQ(bands[0]->rect, Rect(-10000, 250, 20000, 100));
        }
        if (row.exitBands > 1) {
            EXPECT_EQ(bands[1]->rect, Rect(row.shipAt.x + 200, -1000, 20000, 10000));
        }
        // The player drops from just below the ship.
        const Vec2 start = catchLevel->getPlayerStartPosition();
        if (row.startAtShip)
            EXPECT_EQ(start, Vec2(row.shipAt.x + 100, row.shipAt.y - 200));
        else
            EXPECT_EQ(start, Vec2(500, 150));
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        drainPool();
    }
}

// The player is made just below the ship. Raised ground under the ship that
// reaches above that point (a hill house on a plateau) would hold a player
// made inside it for good: the start then goes up onto that ground, seen
// from the ship. Lower ground leaves the start where it was.
TEST_F(CatchLevelSetUpTest, APlayerDroppedIntoRaisedGroundStartsOnTopOfIt) {
    const struct {
        const char* name;
        int element; // a swamp game element at x 300 on the floor, 0 for none
        bool raised;
        float shipHeight;
    } rows[] = {
        {"nothing under the ship", 0, false, 350},
        {"a rock below the drop point", 2, false, 350},
        {"a hill house around the drop point", 29, true, 350},
        {"a trailer house around the drop point", 30, true, 350},
        // Lower ships: the house's top lies above the ship itself, so the
        // look down from the ship starts inside the house.
        {"a hill house reaching above the ship", 29, true, 160},
        {"a trailer house reaching above the ship", 30, true, 160},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        // The ship at (400, 350): the drop point is (500, 150), its feet at
        // 130, 20 below it (190 lower for the lower ship). A ship whose hull
        // comes that near the ground waits higher, and the player is made
        // under it there.
        info->shipEntryHeight = row.shipHeight;
        ASSERT_NE(build(), nullptr);
        auto* swamp = dynamic_cast<Catch_swamp*>(catchLevel.get());
        ASSERT_NE(swamp, nullptr);
        if (row.element != 0) swamp->addGameElementWithId(row.element, Vec2(300, 0), false);
        const float top = std::max({groundTopAt(489), groundTopAt(500), groundTopAt(511)});
        const float feet = row.shipHeight - 220;
        EXPECT_EQ(top > feet, row.raised) << "the ground's top under the drop point: " << top;
        if (row.shipHeight < 350) {
            EXPECT_GT(top, row.shipHeight) << "the ground reaches above the ship";
        }
        const Vec2 start = catchLevel->getPlayerStartPosition();
        EXPECT_EQ(start.x, 500);
        if (!row.raised) {
            ASSERT_NE(catchLevel->_cageShip, nullptr);
            const Vec2 ship = catchLevel->_cageShip->getPosition();
            EXPECT_GE(ship.y, row.shipHeight) << "the ship waits under its entry height";
            EXPECT_EQ(start, Vec2(ship.x + 100, ship.y - 200));
        } else {
            // Its feet on the top, not above it.
            EXPECT_NEAR(start.y - 20, top, 2.0f);
        }
        // The player's bodies there (22 wide, from its feet to 36 above its
        // position) overlap no ground.
        b2PolygonShape box;
        box.SetAsBox(11.0f / 32, 28.0f / 32, b2Vec2(start.x / 32, (start.y + 8) / 32), 0);
        b2Transform identity;
        identity.SetIdentity();
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            if (reinterpret_cast<gx::Node*>(body->GetUserData().pointer) != catchLevel.get()) continue;
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
                EXPECT_FALSE(b2TestOverlap(fixture->GetShape(), 0, &box, 0, body->GetTransform(), identity))
                    << "the player would be made inside the ground";
        }
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        drainPool();
    }
}

TEST_F(CatchLevelSetUpTest, TheCameraFollowsThePlayerOnceTheAnchorHasRisen) {
    stage(0);
    info->isTutorialLevel = true;
    ASSERT_NE(build(), nullptr);
    EXPECT_FALSE(catchLevel->_followPlayer);
    for (int i = 0; i < 60; ++i) tick(1 / 60.f);
    EXPECT_FALSE(catchLevel->_followPlayer) << "still rising after 1.0 s";
    for (int i = 0; i < 40; ++i) tick(1 / 60.f);
    EXPECT_TRUE(catchLevel->_followPlayer);
    EXPECT_NEAR(catchLevel->_cameraAnchor->getPositionY(), 150, 0.01f);
    EXPECT_TRUE(playedSound("ship_enter_level.aifc"));
}

TEST_F(CatchLevelSetUpTest, ThePlayerRidesTheShipAndIsReleasedTenFrameUnitsAfterTheDrop) {
    const struct {
        float factor;
        int ticksToRelease;
        bool conversation;
    } rows[] = {{1.0f, 10, false}, {2.0f, 5, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.factor);
        FPSManager::getInstance()->setFrameMultiplier(row.factor);
        stage(0);
        info->isTutorialLevel = true;
        info->startConversationId = row.conversation ? 12 : 0;
        ASSERT_NE(build(), nullptr);
        auto player = addPlayer(Vec2(100, 300));
        ASSERT_NE(player, nullptr);
        auto ship = catchLevel->_cageShip;
        ship->setPosition(Vec2(700, 650));
        catchLevel->levelTick(0);
        EXPECT_NEAR(player->getPositionX(), 800, 0.5f) << "aboard: 100 right of the ship";
        EXPECT_NEAR(player->getPositionY(), 480, 0.5f) << "170 below it";
        EXPECT_TRUE(catchLevel->_firstTickDone);

        ship->_isEntering = false;
        const size_t actionsBefore = director->getActionManager()->getNumberOfRunningActionsInTarget(player.get());
        int ticks = 0;
        while (catchLevel->_waitingToReleasePlayer && ticks < 20) {
            catchLevel->levelTick(0);
            ++ticks;
        }
        EXPECT_EQ(ticks, row.ticksToRelease);
        const b2Vec2 v = player->_mainBody->GetLinearVelocity();
        EXPECT_FLOAT_EQ(v.x, 5);
        EXPECT_FLOAT_EQ(v.y, 8);
        // Airborne, flinching as it drops.
        EXPECT_TRUE(player->_inJump);
        EXPECT_FALSE(player->_jumping);
        EXPECT_EQ(player->_jumpState, 10);
        EXPECT_GT(director->getActionManager()->getNumberOfRunningActionsInTarget(player.get()), actionsBefore);
        EXPECT_EQ(scheduled("show_tutorial_char"), row.conversation);
        EXPECT_EQ(scheduled("show_controls"), !row.conversation);
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        keep.clear();
        drainPool();
    }
}

TEST_F(CatchLevelSetUpTest, AnIdleShipKeepsBesideAFarPlayerAndStaysForANearOne) {
    const struct {
        const char* name;
        Vec2 ship;
        Vec2 player;
        bool water;
        Vec2 target;
    } rows[] = {
        {"far right", Vec2(500, 600), Vec2(1500, 100), false, Vec2(1300, 350)},
        {"far left", Vec2(2500, 600), Vec2(1500, 100), false, Vec2(1700, 350)},
        // With water the cruising height counts from 0.
        {"water", Vec2(500, 600), Vec2(1500, 100), true, Vec2(1300, 250)},
        // Nearer than 400 it keeps its x (and its target height).
        {"near", Vec2(1300, 400), Vec2(1500, 300), false, Vec2(1300, 777)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        ASSERT_NE(build(), nullptr);
        auto player = addPlayer(row.player);
        ASSERT_NE(player, nullptr);
        player->setPosition(row.player);
        catchLevel->_hasWater = row.water;
        auto ship = catchLevel->_cageShip;
        ship->setPosition(row.ship);
        ship->_target = Vec2(0, 777);
        ASSERT_TRUE(ship->isIdle());
        catchLevel->moveShipTowardsPlayer();
        EXPECT_EQ(ship->_target, row.target);
        // A busy ship is left alone.
        ship->_target = Vec2(1, 1);
        ship->_isEntering = true;
        catchLevel->moveShipTowardsPlayer();
        EXPECT_EQ(ship->_target, Vec2(1, 1));
        catchLevel->unscheduleAllCallbacks();
        catchLevel->removeFromParent();
        catchLevel.reset();
        keep.clear();
        drainPool();
    }
}

TEST_F(CatchLevelSetUpTest, TheZombieTotalCountsHiddenStandingAndExtraZombies) {
    DebugVariables::getInstance()->extraZombieCount = 2;
    stage(0);
    addRoster(3);
    info->spawnPositions.push_back(SpawnPositionInfo::create(5703, Vec2(1000, 0)));
    info->initialZombies.push_back(InitialZombieInfo::create(ZombieInfoForGameplay::create(12), Vec2(1500, 0)));
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(catchLevel->_progressTotal, 3) << "three hidden in the pit's holes";
    EXPECT_EQ(catchLevel->_remainingCount, 3 + 1 + 2);
    EXPECT_EQ(GameData::getInstance()->getLevelZombieTotal(), 6);
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

TEST_F(CatchLevelSetUpTest, PushAreasStandAtBothEndsExceptOnTheFirstLevelAndInTheCity) {
    const struct {
        const char* name;
        int levelNumber;
        int theme;
        float leftHeight, rightHeight;
        bool pushAreas;
        // How far into the level each end's area reaches (the beach's
        // borders are narrower).
        float reach;
    } rows[] = {
        {"swamp", 150, 0, 0, 0, true, 200},
        {"raised ends on the beach", 150, 1, 120, -40, true, 160},
        {"first level", 197, 0, 0, 0, false, 0},
        {"city", 150, 3, 0, 0, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(row.theme);
        info->levelNumber = row.levelNumber;
        info->leftEdgeHeight = row.leftHeight;
        info->rightEdgeHeight = row.rightHeight;
        ASSERT_NE(build(), nullptr);
        const auto areas = areasOfType(LevelActionArea::kEdgePush);
        EXPECT_EQ(catchLevel->_pushAreas, areas);
        if (row.pushAreas) {
            ASSERT_EQ(areas.size(), 2u);
            // From 100 outside the bound to the reach into the level, 10
            // below the end's ground, 100 high; the left one pushes right.
            EXPECT_EQ(areas[0]->rect, Rect(-100, row.leftHeight - 10, row.reach + 100, 100));
            EXPECT_EQ(areas[1]->rect, Rect(3000 - row.reach, row.rightHeight - 10, row.reach + 100, 100));
            EXPECT_TRUE(std::static_pointer_cast<ActionAreaWallBush>(areas[0])->side);
            EXPECT_FALSE(std::static_pointer_cast<ActionAreaWallBush>(areas[1])->side);
            for (const auto& area : areas) {
                EXPECT_TRUE(area->forOthers);
                EXPECT_FALSE(area->once);
            }
        } else {
            EXPECT_TRUE(areas.empty());
        }
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        drainPool();
    }
}

TEST_F(CatchLevelSetUpTest, TheBoundariesLayAFloorStripRaisedEndBlocksOrUnderABottomlessLevelTheFallOutBand) {
    const struct {
        const char* name;
        bool bottomless;
        float leftHeight, rightHeight;
        // Ground tops beside the bounds: over the end blocks and beyond them.
        float leftBlock, leftBeyond, rightBlock, rightBeyond;
    } rows[] = {
        {"flat ends", false, 0, 0, 0, 0, 0, 0},
        {"raised left, sunk right", false, 120, -60, 120, 0, 0, 0},
        {"raised right", false, 0, 80, 0, 0, 80, 0},
        // Bottomless: the strip 450 below, no end blocks.
        {"bottomless", true, 120, 80, -450, -450, -450, -450},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        info->lowFloor = row.bottomless;
        info->leftEdgeHeight = row.leftHeight;
        info->rightEdgeHeight = row.rightHeight;
        ASSERT_NE(build(), nullptr);
        // A sunk end block lies under the floor strip, which tops it.
        EXPECT_NEAR(groundTopAt(-150), row.leftBlock, 0.01f);
        EXPECT_NEAR(groundTopAt(-350), row.leftBeyond, 0.01f);
        EXPECT_NEAR(groundTopAt(3150), row.rightBlock, 0.01f);
        EXPECT_NEAR(groundTopAt(3350), row.rightBeyond, 0.01f);
        EXPECT_FLOAT_EQ(groundTopAt(-600), -1000) << "the strip ends 500 beyond the bound";
        const auto bands = areasWithId(CatchLevel::kFallOutBandId);
        if (row.bottomless) {
            ASSERT_EQ(bands.size(), 1u);
            EXPECT_EQ(bands[0]->rect, Rect(-10000, -450, 20000, 50));
            EXPECT_TRUE(bands[0]->forOthers);
            EXPECT_FALSE(bands[0]->once);
        } else {
            EXPECT_TRUE(bands.empty());
        }
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        drainPool();
    }
}

} // namespace
} // namespace gx::test
