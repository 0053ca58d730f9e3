// The catch level's per-zombie work in its tick: balloon-carried zombies
// float at their height (or are pushed out of the spans the ship must keep
// clear), and the hiding places burst when the player is seen from them or
// a bait lies near.

#include "game/level/play/CatchLevelFixture.h"

#include "game/world/actors/Player.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/ZombieGear.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

class CatchLevelTickTest : public CatchLevelFixture {
protected:
    std::shared_ptr<Zombie> addZombie(Vec2 at, int kind) {
        auto zombie = Zombie::create(world.get(), at, ZombieInfoForGameplay::create(kind));
        EXPECT_NE(zombie, nullptr);
        if (!zombie) return nullptr;
        // The test drives the level's tick alone.
        zombie->unscheduleUpdate();
        keep.push_back(zombie);
        holder->addGraphics(zombie.get(), 5);
        catchLevel->addZombie(zombie);
        return zombie;
    }

    std::shared_ptr<Player> addPlayer(Vec2 at) {
        auto player = Player::create(world.get(), at, 1, 9, 0);
        EXPECT_NE(player, nullptr);
        if (!player) return nullptr;
        keep.push_back(player);
        holder->addGraphics(player.get(), 5);
        // The node stands where the scene's pass would put it.
        player->setPosition(at);
        catchLevel->addActor(player, true);
        return player;
    }

    std::shared_ptr<BreakableSpawnObject> addHidingPlace(Vec2 at, bool withZombie) {
        auto place = BreakableSpawnObject::create(world.get(), 5707, at, false, 0);
        EXPECT_NE(place, nullptr);
        if (!place) return nullptr;
        if (withZombie) place->addHiddenZombie(ZombieInfoForGameplay::create(12));
        catchLevel->_levelObjectList.push_back(place);
        return place;
    }

    // Linear momentum of every dynamic body of the world (kg m/s).
    b2Vec2 momentum() const {
        b2Vec2 sum(0, 0);
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
            if (body->GetType() == b2_dynamicBody) sum += body->GetMass() * body->GetLinearVelocity();
        return sum;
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

TEST_F(CatchLevelTickTest, ABalloonZombieIsLiftedToItsHeightOrPushedOutOfASpanTheShipKeepsClear) {
    // The net force of one tick, read as the momentum it adds to the bodies
    // over one step without gravity or damping (inner forces cancel out).
    const struct {
        const char* name;
        Vec2 at;
        float water; // 0: none
        b2Vec2 velocity;
        b2Vec2 force;
    } rows[] = {
        {"low over the ground", Vec2(1000, 90), 0, b2Vec2(0, 0), b2Vec2(0, 100)},
        {"high, nothing below", Vec2(1000, 150), 0, b2Vec2(0, 0), b2Vec2(0, 0)},
        {"already rising fast", Vec2(1000, 90), 0, b2Vec2(0, 8), b2Vec2(0, 0)},
        {"just under its height over water, rising", Vec2(1000, 260), 200, b2Vec2(0, 1), b2Vec2(0, 50)},
        {"just under its height over water, sinking", Vec2(1000, 260), 200, b2Vec2(0, -1), b2Vec2(0, 100)},
        {"deep under its height over water", Vec2(1000, 240), 200, b2Vec2(0, 1), b2Vec2(0, 100)},
        {"above its height over water", Vec2(1000, 320), 200, b2Vec2(0, 0), b2Vec2(0, 0)},
        // In the span 1400..1800: pushed toward the nearer end, never lifted.
        {"span, left half", Vec2(1500, 90), 0, b2Vec2(0, 0), b2Vec2(-100, 0)},
        {"span, right half", Vec2(1700, 90), 0, b2Vec2(0, 0), b2Vec2(100, 0)},
        {"span, right half, leaving fast", Vec2(1700, 90), 0, b2Vec2(3, 0), b2Vec2(0, 0)},
        {"span, left half, leaving fast", Vec2(1500, 90), 0, b2Vec2(-3, 0), b2Vec2(0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        info->hasWater = row.water > 0;
        info->waterLevel = row.water;
        ASSERT_NE(build(), nullptr);
        catchLevel->addAreaForShipToAvoid(Vec2(1400, 300), Vec2(1800, 300), true);
        world->SetGravity(b2Vec2(0, 0));
        auto zombie = addZombie(row.at, 34);
        ASSERT_NE(zombie, nullptr);
        zombie->ensureBalloon();
        ASSERT_NE(zombie->_balloon, nullptr);
        ASSERT_NE(zombie->_balloon->_body, nullptr);
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
            body->SetLinearDamping(0);
            if (body->GetType() == b2_dynamicBody) body->SetLinearVelocity(b2Vec2(0, 0));
        }
        zombie->_mainBody->SetLinearVelocity(row.velocity);
        const b2Vec2 before = momentum();
        catchLevel->levelTick(0);
        const float dt = 1 / 60.0f;
        world->Step(dt, 8, 3);
        const b2Vec2 added = momentum() - before;
        EXPECT_NEAR(added.x, row.force.x * dt, 1e-3f);
        EXPECT_NEAR(added.y, row.force.y * dt, 1e-3f);
        dropLevel();
    }
}

TEST_F(CatchLevelTickTest, AHidingPlaceBurstsWhenItSeesTheNearPlayerOrABaitLiesNear) {
    const struct {
        const char* name;
        Vec2 player;
        bool wall; // between the player and the near places
        Vec2 bait; // x -10000: none
        int nearCause, secondNearCause, farCause, emptyCause;
    } rows[] = {
        // Seen: the first near place bursts and the look ends there.
        {"seen", Vec2(1000, 0), false, Vec2(-10000, 0), 1, 0, 0, 0},
        {"near but hidden by a wall", Vec2(1000, 0), true, Vec2(-10000, 0), 0, 0, 0, 0},
        // The player is away; a bait under 300 from the far place (its node
        // stands 50 right of where it was put) bursts it.
        {"bait near the far place", Vec2(1000, 0), true, Vec2(2500, 10), 0, 0, 2, 0},
        {"bait too far", Vec2(1000, 0), true, Vec2(2150, 10), 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        ASSERT_NE(build(), nullptr);
        auto player = addPlayer(row.player);
        ASSERT_NE(player, nullptr);
        if (row.wall) catchLevel->addBoxGround(Vec2(1100, 200), Vec2(10, 200), 1);
        // Nothing hidden: passed over, even first and in plain sight (beyond
        // the near places, out of their line to the player).
        auto empty = addHidingPlace(Vec2(1350, 0), false);
        auto nearPlace = addHidingPlace(Vec2(1200, 0), true);
        auto secondNear = addHidingPlace(Vec2(1250, 0), true);
        auto farPlace = addHidingPlace(Vec2(2700, 0), true);
        if (row.bait.x > -10000) {
            auto bait = Bait::create(world.get(), row.bait, true, 15, catchLevel->_nextBaitId++, false, 0);
            ASSERT_NE(bait, nullptr);
            keep.push_back(bait);
            catchLevel->_baits.push_back(bait);
        }
        // No zombie in the level: the places are never looked at.
        for (int i = 0; i < 12; ++i) catchLevel->levelTick(0);
        EXPECT_FALSE(nearPlace->_breakRequested || secondNear->_breakRequested || farPlace->_breakRequested);
        // With one zombie, the first look comes on the second tick.
        ASSERT_NE(addZombie(Vec2(200, 40), 12), nullptr);
        catchLevel->levelTick(0);
        EXPECT_FALSE(nearPlace->_breakRequested || farPlace->_breakRequested);
        catchLevel->levelTick(0);
        EXPECT_EQ(nearPlace->_breakRequested ? nearPlace->_breakCause : 0, row.nearCause);
        EXPECT_EQ(secondNear->_breakRequested ? secondNear->_breakCause : 0, row.secondNearCause);
        EXPECT_EQ(farPlace->_breakRequested ? farPlace->_breakCause : 0, row.farCause);
        EXPECT_EQ(empty->_breakRequested ? empty->_breakCause : 0, row.emptyCause);
        EXPECT_FLOAT_EQ(catchLevel->_breakableCheckCountdown, 5);
        dropLevel();
    }
}

TEST_F(CatchLevelTickTest, TheHidingPlacesAreLookedAtMoreOftenTheMoreZombiesThereAre) {
    const struct {
        int zombies;
        int looks; // in 21 ticks
    } rows[] = {{1, 3}, {2, 6}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zombies);
        stage(0);
        ASSERT_NE(build(), nullptr);
        auto player = addPlayer(Vec2(1000, 0));
        ASSERT_NE(player, nullptr);
        auto place = addHidingPlace(Vec2(1200, 0), true);
        for (int i = 0; i < row.zombies; ++i) ASSERT_NE(addZombie(Vec2(200.0f + 50 * i, 40), 12), nullptr);
        int looks = 0;
        for (int i = 0; i < 21; ++i) {
            catchLevel->levelTick(0);
            if (place->_breakRequested) {
                ++looks;
                place->_breakRequested = false;
            }
        }
        EXPECT_EQ(looks, row.looks);
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
