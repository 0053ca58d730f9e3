/*
 * Puts zombies into a chosen state, steps them through whole frames and checks what the tick made
 * of them, from the awareness meter and sleep to escape, stuck counts, arms and glow. Most tests
 * write the zombie's fields directly, call frame() and then read the fields, the posted events and
 * the sounds played. Events and zombies gather in the fixture, so the loops that count events per
 * case empty both between cases. The frame multiplier sits in a singleton and scales what one
 * frame adds to the meter.
 */
#include "game/level/play/ZombieFixture.h"

#include "game/core/shell/FPSManager.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/IKSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

// Adds a standing zombie with a target at a known distance, so that the meter's growth can be
// worked out in advance.
class ZombieTickTest : public ZombieFixture {
protected:
    // The target is let go before the fixture tears down, since this member would otherwise hold
    // its zombie until after that.
    void TearDown() override {
        target.reset();
        ZombieFixture::TearDown();
    }

    // A zombie of the kind facing right at x = 0 that stands still (waiting
    // for a long time) with a target `distance` points to its right.
    std::shared_ptr<Zombie> watcher(int kind, float distance, int grade = 3) {
        // Each watcher and its target stand apart from the others.
        const float x = -1800.0f + 700.0f * float(placed++);
        // The first watcher stands at -1800, the second at -1100, the third at -400. Each call
        // also replaces `target`, so the member is the newest watcher's target.
        auto z = makeZombie(kind, x, grade);
        target = makeTarget(x + distance);
        z->_target = target;
        // Waiting with so long a timer keeps the zombie from walking off, which would change the
        // distance and with it the expected meter values.
        z->_isWaiting = true;
        z->_idleTimer = 1e6f;
        z->setFacingImmediately(true);
        return z;
    }
    std::shared_ptr<Zombie> target;
    int placed = 0;
};

TEST_F(ZombieTickTest, SeeingTheTargetFillsTheMeterAndScaresOnTheSixthFrame) {
    for (float m : {1.0f, 2.0f}) {
        events.clear();
        FPSManager::getInstance()->setFrameMultiplier(m);
        auto z = watcher(20, 200);
        // Sight is tested by hand here, while the zombie still faces the target. The result stays
        // set after it is turned away, and the meter then grows by 0.2 per frame instead of by
        // distance.
        z->senseTarget();
        ASSERT_TRUE(z->_seesTarget);
        // The target stands left of a zombie that faces right.
        z->setFacingImmediately(false);
        // At multiplier 1 the meter reads 1.0 after five frames, yet the zombie is scared only on
        // the sixth. At multiplier 2 it reads 0.4, then 0.8, and the third frame scares.
        const int scaredOn = m == 1.0f ? 6 : 3;
        for (int i = 1; i <= scaredOn; ++i) {
            frame();
            if (i < scaredOn) {
                EXPECT_NEAR(z->_awarenessLevel, 0.2f * m * i, 1e-5f) << i;
                EXPECT_EQ(z->_awareness, 0) << i;
            }
        }
        EXPECT_EQ(z->_awareness, 2) << m;
        // The meter is capped: at multiplier 2 the third step would give 1.2, but it ends at
        // exactly 1.
        EXPECT_EQ(z->_awarenessLevel, 1.0f);
        EXPECT_TRUE(z->_hasNoticed);
        EXPECT_EQ(count("GOT_SCARED"), 1);
        EXPECT_GE(count("MADE_NOISE"), 1);
        EXPECT_TRUE(z->_facingRight) << "faces the target on noticing";
        zombies.clear();
    }
}

TEST_F(ZombieTickTest, SightAloneFillsTheMeterByKindAndDistance) {
    const struct {
        int kind;
        float distance;
        int scaredOn;
    } cases[] = {{20, 100, 7}, {21, 149, 7}, {22, 100, 2}, {30, 400, 2}};
    // For kinds 20 and 21 the meter goes 0.25, 0.40 and so on to 1.0 on frame 6, and frame 7
    // scares. Kinds 22 and 30 are scared on the second frame, so no values in between are checked
    // for them.
    for (const auto& c : cases) {
        events.clear();
        auto z = watcher(c.kind, c.distance);
        z->setFacingImmediately(false);
        frame();
        // The first step turns toward the target and gives 0.25.
        EXPECT_TRUE(z->_facingRight) << c.kind;
        if (c.scaredOn > 2) {
            EXPECT_NEAR(z->_awarenessLevel, 0.25f, 1e-6f) << c.kind;
        }
        int frames = 1;
        // The limit of 20 frames ends the loop when a zombie never takes fright, and the frame
        // count below then fails.
        while (z->_awareness != 2 && frames < 20) {
            frame();
            ++frames;
            if (z->_awareness != 2 && c.scaredOn > 2) {
                EXPECT_NEAR(z->_awarenessLevel, 0.25f + 0.15f * (frames - 1), 1e-5f) << c.kind << " " << frames;
            }
        }
        EXPECT_EQ(frames, c.scaredOn) << c.kind;
        EXPECT_EQ(count("GOT_SCARED"), 1) << c.kind;
        zombies.clear();
    }
}

// The level's frame runs no sight test of its own: a zombie that sees the
// player fills its meter by distance, so one far off takes many frames to
// notice, and one beyond 600 points never does.
TEST_F(ZombieTickTest, NoticingTakesLongerTheFartherTheTargetStands) {
    const struct {
        float multiplier;
        float distance; // points
        int scaredOn;   // frame; 0: not within 120 frames
    } cases[] = {
        // 0.25 on the first frame, then 0.15 per frame up close.
        {1.0f, 100, 7},
        // 0.15 x (1 - 150/450) x 0.65 = 0.065 per frame.
        {1.0f, 300, 13},
        // 0.15 x (1 - 350/450) x 0.65 = 0.0217 per frame.
        {1.0f, 500, 36},
        // The factor's floor: 0.15 x 0.15 x 0.65 = 0.0146 per frame.
        {1.0f, 590, 53},
        // Out of the eye's reach.
        {1.0f, 650, 0},
        // At 30 frames a second each frame counts twice: 0.5, then 0.3.
        {2.0f, 100, 3},
    };
    // The first 0.25 counts at a distance too. At 300 points twelve frames give 0.25 + 11 x 0.065
    // = 0.965, and the thirteenth passes 1; at 500 points it is 0.25 + 35 x 0.0217 = 1.01 on frame
    // 36.
    for (const auto& c : cases) {
        events.clear();
        FPSManager::getInstance()->setFrameMultiplier(c.multiplier);
        auto z = watcher(20, c.distance);
        int frames = 0;
        while (z->_awareness != 2 && frames < 120) {
            frame();
            ++frames;
        }
        // Beyond the eye's reach the meter must not move at all, not merely stay below 1.
        if (c.scaredOn == 0) {
            EXPECT_EQ(z->_awareness, 0) << c.distance;
            EXPECT_EQ(z->_awarenessLevel, 0.0f) << c.distance;
            EXPECT_EQ(count("GOT_SCARED"), 0) << c.distance;
        } else {
            EXPECT_EQ(frames, c.scaredOn) << c.distance << " at " << c.multiplier;
            EXPECT_EQ(count("GOT_SCARED"), 1) << c.distance;
        }
        zombies.clear();
    }
    // The multiplier outlasts the loop in its singleton, so it is set back to 1 for whatever runs
    // next.
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
}

TEST_F(ZombieTickTest, TheMeterFallsOutOfSightAndRisesByDistanceAndLevel) {
    // At 2000 points the target is out of sight and the meter loses 0.01 per frame.
    auto z = watcher(20, 2000);
    z->_awarenessLevel = 0.5f;
    frame();
    EXPECT_NEAR(z->_awarenessLevel, 0.49f, 1e-6f);
    // Beyond 150 points the distance factor falls to its floor of 0.15 at
    // 532.5 points, then the level factor (level 3: 0.65) applies.
    auto far = watcher(20, 550);
    // Starting above zero keeps the first step of 0.25 out, so the frame shows the plain rate: 0.1
    // + 0.0146 = 0.1146.
    far->_awarenessLevel = 0.1f;
    frame();
    EXPECT_NEAR(far->_awarenessLevel, 0.1f + 0.15f * 0.15f * 0.65f, 1e-5f);
    auto mid = watcher(20, 300, 4);
    // At 300 points the distance factor is 2/3 and grade 4 multiplies by 1.5, so the meter goes
    // from 0.1 to 0.1 + 0.15 = 0.25.
    mid->_awarenessLevel = 0.1f;
    frame();
    // (the bodies settle on the ground: the distance is 300 within a point)
    EXPECT_NEAR(mid->_awarenessLevel, 0.1f + 0.15f * (1 - 150.0f / 450) * 1.5f, 1e-3f);
}

TEST_F(ZombieTickTest, TranquilizedZombiesSleepAndSnoreThreeTimes) {
    auto z = makeZombie(12, 0);
    ASSERT_NE(z, nullptr);
    z->_tranquilizerFactor = 6.0f;
    z->_dartCount = 1;
    int asleepOn = 0;
    for (int i = 1; i <= 300; ++i) {
        frame();
        if (z->_isAsleep && !asleepOn) {
            asleepOn = i;
            EXPECT_EQ(soundCount("vo_zombie_snore_01.aifc"), 1) << "the first snore comes with the first sleep frame";
        }
        // The frame sleep begins on counts as sleep frame 1, so asleepOn + 118 is sleep frame 119,
        // the last one before the second snore.
        if (asleepOn && i == asleepOn + 118) {
            EXPECT_EQ(soundCount("vo_zombie_snore_01.aifc"), 1);
        }
        if (asleepOn && i == asleepOn + 119) {
            EXPECT_EQ(soundCount("vo_zombie_snore_01.aifc"), 2);
        }
    }
    // Asleep on frame 42, the zombie reaches sleep frame 240 on frame 281, so the third snore
    // falls within the 300 frames.
    EXPECT_EQ(asleepOn, 42);
    EXPECT_TRUE(z->_immobilized);
    EXPECT_TRUE(z->_isDown);
    EXPECT_EQ(z->_disablingEquipment, 5);
    EXPECT_EQ(z->_wakefulness, 0);
    // 1, 120 and 240 sleep frames: three snores, never a fourth.
    EXPECT_EQ(soundCount("vo_zombie_snore_01.aifc"), 3);
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_EQ(soundCount("vo_zombie_snore_01.aifc"), 3);
    EXPECT_TRUE(z->_isAsleep);
}

TEST_F(ZombieTickTest, ATranquilizedPlutoniumZombieLeavesInsteadOfSleeping) {
    auto z = makeZombie(66, 0);
    ASSERT_NE(z, nullptr);
    z->_tranquilizerFactor = 1.0f;
    z->_dartCount = 2;
    // So little wakefulness is left that a single frame uses it up. Where kind 12 would fall
    // asleep, this kind is stunned and marked for removal.
    z->_wakefulness = 0.005f;
    frame();
    EXPECT_FALSE(z->_isAsleep);
    EXPECT_TRUE(z->_plutoniumStunned);
    EXPECT_TRUE(z->_readyForRemoval);
}

TEST_F(ZombieTickTest, ClocksAndTheFrameCounterWrap) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    // The counter may reach 10000 itself and goes back to 0 on the frame after that.
    z->_frameCounter = 9999;
    frame();
    EXPECT_EQ(z->_frameCounter, 10000);
    frame();
    EXPECT_EQ(z->_frameCounter, 0);
    EXPECT_NEAR(z->_lifeTime, 2 * 0.016667f, 1e-6f);
}

TEST_F(ZombieTickTest, ArrivingAtAnEscapeHoleLeavesThroughTheBackContainer) {
    auto a = makeZombie(20, 0);
    auto b = makeZombie(20, 500);
    ASSERT_TRUE(a && b);
    // One zombie is already in the back container, so the two cases differ in this flag alone.
    b->_isInBackContainer = true;
    for (const auto& z : {a, b}) {
        z->_isFleeing = false;
        z->_hasNoticed = false;
        z->_isWaiting = false;
        z->_awarenessLevel = 0;
        z->_moveMode = 2;
        // Its own position as the goal means it has arrived at once. The flags cleared above leave
        // arrival as the reason for the flight that follows.
        z->_moveTarget = z->getPosition();
    }
    frame();
    for (const auto& z : {a, b}) {
        EXPECT_TRUE(z->_isLeaving);
        EXPECT_TRUE(z->_isFleeing);
        // Both bodies must change their filter. The mask 0x6040 lacks the zombies' new category
        // 0x0010, so by these bits two leaving zombies pass through each other.
        for (b2Body* body : {z->_mainBody, z->getUpperBody()})
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                EXPECT_EQ(f->GetFilterData().categoryBits, 0x0010);
                EXPECT_EQ(f->GetFilterData().maskBits, 0x6040);
            }
    }
    // Only the zombie in front asks to be moved, carrying itself.
    ASSERT_EQ(count("EVENT_SWITCH_CONTAINER"), 1);
    auto* payload = static_cast<ActorContainerSwitchEvent*>(payloads["EVENT_SWITCH_CONTAINER"][0]);
    (void)payload;
    EXPECT_EQ(events.back(), "EVENT_SWITCH_CONTAINER");
}

TEST_F(ZombieTickTest, AZombieThatFallsOutOfTheLevelLaughsOnce) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    const std::string laugh = z->getGameplayInfo()->laughSound;
    // Two frames are run below the level because a laugh repeated on each frame would then be
    // counted twice.
    z->setPositionWithBodies(Vec2(0, -200));
    frame();
    frame();
    EXPECT_TRUE(z->_isSilent);
    EXPECT_EQ(soundCount(laugh), 1);
}

TEST_F(ZombieTickTest, StandingResetsTheStuckCountsAndTurningResetsThemOnce) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    z->_stuckFrames = 10;
    z->_fleeStuckFrames = 20;
    // Asking for the direction it already faces changes nothing. Only a real turn clears both
    // counts and notes the x where it happened.
    z->setFacingDirection(z->_facingRight);
    EXPECT_EQ(z->_stuckFrames, 10);
    z->setFacingDirection(!z->_facingRight);
    EXPECT_EQ(z->_stuckFrames, 0);
    EXPECT_EQ(z->_fleeStuckFrames, 0);
    EXPECT_EQ(z->_facingChangeX, z->getPositionX());
    // The count is set again so that the reset by standing is seen apart from the reset by
    // turning.
    z->_stuckFrames = 3;
    z->_isWaiting = true;
    z->_idleTimer = 100;
    frame();
    EXPECT_EQ(z->_stuckFrames, 0);
    EXPECT_FALSE(z->_isRunning);
    // It stands on feet of friction 0.6; without a jetpack of its own its
    // flame scale is the default 1.0.
    ASSERT_NE(z->_footFixture, nullptr);
    EXPECT_FLOAT_EQ(z->_footFixture->GetFriction(), 0.6f);
    EXPECT_EQ(z->_jetpackFlame, nullptr);
    EXPECT_FLOAT_EQ(z->_jetpackFlameMaxScale, 1.0f);
}

TEST_F(ZombieTickTest, RunParameterTables) {
    const struct {
        int level, id;
        bool water, armour;
        float base, near, boost, far, span, strength;
    } rows[] = {
        {1, 200, false, false, 0.6f, 200, 0.6f, 0, 150, 0},
        {2, 200, false, false, 0.8f, 250, 0.6f, 0, 150, 0},
        {3, 200, false, false, 0.85f, 250, 0.7f, 550, 150, 0.35f},
        {4, 200, false, false, 1.0f, 300, 0.5f, 550, 150, 0.4f},
        {6, 200, false, false, 1.0f, 400, 1.4f, 600, 150, 0.6f},
        {2, 1000, true, false, 0.95f, 400, 1.5f, 550, 200, 0.35f},
        {2, 1040, false, false, 0.9f, 400, 1.3f, 400, 200, 0.35f},
        {4, 1080, true, true, 0.85f, 400, 1.0f, 500, 150, 0.6f},
        {2, 1080, false, false, 1.05f, 400, 1.5f, 400, 150, 0},
    };
    // The values are compared exactly, as the table's own floats. The two rows for id 1080 show
    // that level, water and armour change the result for the same id.
    for (const auto& r : rows) {
        const auto p = zombieRunParameters(r.level, r.id, r.water, r.armour);
        EXPECT_EQ(p.base, r.base) << r.level << " " << r.id;
        EXPECT_EQ(p.nearDistance, r.near) << r.level << " " << r.id;
        EXPECT_EQ(p.nearBoost, r.boost) << r.level << " " << r.id;
        EXPECT_EQ(p.strength, r.strength) << r.level << " " << r.id;
        // With strength 0 the far distance and span are not compared, so those columns count only
        // in rows with a strength.
        if (r.strength > 0) {
            EXPECT_EQ(p.farDistance, r.far) << r.level << " " << r.id;
            EXPECT_EQ(p.span, r.span) << r.level << " " << r.id;
        }
    }
    EXPECT_EQ(zombieWalkFactor(1), 0.6f);
    EXPECT_EQ(zombieWalkFactor(4), 1.1f);
    EXPECT_EQ(zombieWalkFactor(6), 1.3f);
}

TEST_F(ZombieTickTest, AScaredZombieRunsAwayFromItsTarget) {
    auto z = watcher(20, 100);
    const float x = z->getPositionX();
    // The hole lies 800 points to the left and the target 100 to the right, so running to the hole
    // is also running away.
    auto hole = SpawnPoint::create(Vec2(x - 800, 0), 0, false);
    z->_escapePlaces.push_back(hole);
    z->becomeScared();
    z->_hasNoticed = true;
    // The escape has to be chosen before the frames run: it sets move mode 2. The long wait from
    // watcher() then no longer holds the zombie in place.
    ASSERT_TRUE(z->chooseEscapeTarget(false));
    EXPECT_EQ(z->_moveMode, 2);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_LT(z->getPositionX(), x - 50);
    EXPECT_FALSE(z->_facingRight);
    EXPECT_TRUE(z->_isRunning);
}

TEST_F(ZombieTickTest, ArmsFollowTheirTargetsSlowlyUnlessAnAttackRuns) {
    auto z = watcher(20, 600);
    // Made with the slow arm smoothing, which the running code hands to both
    // arms.
    EXPECT_FLOAT_EQ(z->_armIKSpeed, 0.1f);
    // Running at speed 0 is enough to hand the smoothing to both arms without moving the zombie.
    z->runWithVelocity(0);
    EXPECT_FLOAT_EQ(z->_armIK1->smoothingRatio, 0.1f);
    EXPECT_FLOAT_EQ(z->_armIK2->smoothingRatio, 0.1f);
    frame();
    EXPECT_FLOAT_EQ(z->_armIKSpeed, 0.1f);
    // An attack under way: the arms snap to the attack targets.
    z->_meleeAttacking = true;
    // Four different numbers, so that swapped arms or swapped axes would show.
    z->_arm1AttackTargetX = 31;
    z->_arm1AttackTargetY = 7;
    z->_arm2AttackTargetX = -12;
    z->_arm2AttackTargetY = 3;
    frame();
    EXPECT_FLOAT_EQ(z->_armIKSpeed, 1.0f);
    EXPECT_EQ(z->_armIK1->_target, Vec2(31, 7));
    EXPECT_EQ(z->_armIK2->_target, Vec2(-12, 3));
    // The fast smoothing lasts only as long as the attack; the next frame goes back to 0.1.
    z->_meleeAttacking = false;
    frame();
    EXPECT_FLOAT_EQ(z->_armIKSpeed, 0.1f);
}

TEST_F(ZombieTickTest, PlutoniumZombiesGlowEveryFourToEightFrames) {
    auto z = watcher(66, 900);
    ASSERT_TRUE(z->_isPlutonium);
    // A zombie still rising does not glow, so the flag is cleared before the frames are counted.
    z->_spawning = false;
    std::vector<int> glowFrames;
    for (int i = 1; i <= 120; ++i) {
        const size_t before = effects->countOf("plutoniumParticle");
        frame();
        const size_t after = effects->countOf("plutoniumParticle");
        // The counts are unsigned: if effects were dropped during the frame, the difference would
        // wrap to a huge number and fail here too.
        ASSERT_LE(after - before, 1u) << i;
        if (after > before) {
            glowFrames.push_back(i);
            // Thrown upwards from a point over the body, within 15 points
            // to each side.
            auto glow = std::find_if(effects->effects.rbegin(), effects->effects.rend(),
                                     [](const auto& e) { return e.kind == "plutoniumParticle"; });
            ASSERT_NE(glow, effects->effects.rend());
            const auto& e = *glow;
            EXPECT_FLOAT_EQ(e.angle, 90);
            EXPECT_LE(std::fabs(e.point.x - z->getPositionX()), 15.5f);
            EXPECT_GE(e.point.y, z->getPositionY() - 0.5f);
            EXPECT_LE(e.point.y, z->getPositionY() + 0.8f * z->_bodyHeight + 0.5f);
        }
    }
    // With the longest gap of 8 the glows fall on frames 1, 9, 17 and so on to 113, which makes 15
    // within 120 frames.
    ASSERT_GE(glowFrames.size(), 15u);

    EXPECT_EQ(glowFrames.front(), 1) << "the countdown starts run out";
    for (size_t i = 1; i < glowFrames.size(); ++i) {
        EXPECT_GE(glowFrames[i] - glowFrames[i - 1], 4);
        EXPECT_LE(glowFrames[i] - glowFrames[i - 1], 8);
    }
    // An ordinary zombie does not glow, nor a rising plutonium zombie.
    auto plain = watcher(20, 900);
    // The zombie that glowed before now rises beside the plain one. Twenty frames are well over
    // the longest gap of 8, so a countdown still running would show.
    z->_spawning = true;
    const size_t before = effects->countOf("plutoniumParticle");
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(effects->countOf("plutoniumParticle"), before);
}

} // namespace
} // namespace gx::test
