// Wolves in a real world: a lone wolf that has not seen the player sits,
// one that sees him growls and chases, a freed one growls once in its
// countdown, a summoned one leaps twice in the air, the owned one's pace by
// distance, the jump, a bait carried in the mouth, and the mount wolf that
// stands close to the player.

#include "game/world/objects/LevelHazardFixture.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/world/objects/Bait.h"

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

// Each test places a wolf through the factories, feeds it a target point standing for the player,
// and runs frames before reading the wolf's state and its body's velocity. Sounds pile up in a
// shared list, so tests that count growls empty it once the wolf is set up. Tests that loop over
// rows take the wolf out of the world at the end of each row, so the next row starts with a new
// one. Speeds are in Box2D units, while positions are in points, 32 to the unit.
class LevelHazardWolvesTest : public LevelHazardFixture {
protected:
    static SpriteFrame* frameNamed(const char* name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // Either of two sounds counts as a growl, so the sum holds whichever one was played.
    size_t growls() const { return countPlayed("wolf_growl_001.aifc") + countPlayed("wolf_growl_002.aifc"); }
};

TEST_F(LevelHazardWolvesTest, ALoneWolfSitsUntilItSeesThePlayerThenGrowlsAndChases) {
    const struct {
        const char* name;
        float targetDx;
        bool wall;
        bool sees;
    } rows[] = {
        {"too far", 700, false, false},
        {"behind a wall", 400, true, false},
        {"in sight", 300, false, true},
    };
    // Raised by 1000 before use, so the wolves sit at -500, 500 and 1500. The wall of the second
    // row, at 700, then stays out of the line from the third wolf to its target at 1800.
    float x = -1500;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        x += 1000;
        // Halfway between the wolf and its target 400 points away.
        if (row.wall) wall(Vec2(x + 200, 100), Vec2(10, 100));
        auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(x, 40), 2, {}, false));
        ASSERT_NE(wolf, nullptr);
        played.clear();
        for (int i = 0; i < 60; ++i) {
            wolf->setTargetPoint(Vec2(x + row.targetDx, 40));
            frame();
        }
        EXPECT_EQ(wolf->_alerted, row.sees);
        EXPECT_EQ(growls(), row.sees ? 1u : 0u) << "one growl when it notices";
        if (row.sees) {
            EXPECT_TRUE(wolf->_facingRight) << "it turned on the player";
            EXPECT_GT(velocityOf(*wolf).x, 1) << "it chases";
        } else {
            EXPECT_EQ(wolf->_bodySprite->getSpriteFrame(), frameNamed("wolf_sitting.png"));
            // Sitting also means not drifting: after 60 frames it is within a point of where it
            // was placed.
            EXPECT_NEAR(wolf->getPositionX(), x, 1);
        }
        wolf->removeFromWorld();
    }
}

TEST_F(LevelHazardWolvesTest, AFreedWolfGrowlsOnceNearTheEndOfItsCountdown) {
    auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(0, 40), 2, {}, false));
    ASSERT_NE(wolf, nullptr);
    wolf->setTargetPoint(Vec2(300, 40));
    // The owner is null here; the call itself is what puts the wolf in its owned state, which
    // freeFromOwner then ends.
    wolf->setOwner(nullptr);
    frames(5);
    // Emptied after the five owned frames, so only a growl that follows the freeing is counted.
    played.clear();
    wolf->freeFromOwner();
    // After 50 frames the wolf must still be silent and standing; the growl and the run have to
    // come within the next 30.
    frames(50);
    EXPECT_EQ(growls(), 0u);
    EXPECT_NEAR(velocityOf(*wolf).x, 0, 0.5f) << "it waits";
    frames(30);
    EXPECT_EQ(growls(), 1u);
    EXPECT_GT(velocityOf(*wolf).x, 1) << "then runs at the player";
}

TEST_F(LevelHazardWolvesTest, OnlyASummonedWolfLeapsInTheAirAndThenOnlyTwice) {
    for (const bool summoned : {true, false}) {
        SCOPED_TRACE(summoned ? "summoned" : "lone");
        // Beyond the level's ground: it falls all the time.
        auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(3000, 2000), 2, {}, summoned));
        ASSERT_NE(wolf, nullptr);
        int jumps = 0;
        bool jumping = false;
        for (int i = 0; i < 80; ++i) {
            // The target moves along with the falling wolf, always 100 points left and 120 above.
            // A fixed point would drift ever higher above it and change the strength asked of the
            // jump.
            wolf->setTargetPoint(wolf->getPosition() + Vec2(-100, 120));
            frame();
            // Only the change from not jumping to jumping counts, so a jump that lasts many frames
            // adds one. The speed is read in that same frame, before further falling eats into it;
            // the bounds are 6 and 19.5.
            if (wolf->_jumping && !jumping) {
                ++jumps;
                // As strong as the rise asks, within the jump's bounds.
                EXPECT_GE(velocityOf(*wolf).y, 0.4f * 15 - 1e-3);
                EXPECT_LE(velocityOf(*wolf).y, 1.3f * 15 + 1e-3);
            }
            jumping = wolf->_jumping;
        }
        // With a cooldown of twenty frames, 80 frames have room for more than two jumps, so it is
        // not the time that stops the summoned wolf at two.
        EXPECT_EQ(jumps, summoned ? 2 : 0);
        wolf->removeFromWorld();
    }
}

TEST_F(LevelHazardWolvesTest, AJumpLiftsByStrengthTimesFifteenAndCoolsDownForTwentyFrames) {
    auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(0, 40), 2, {}, false));
    ASSERT_NE(wolf, nullptr);
    wolf->_alerted = true;
    // The lift is 0.8 * 15 = 12, and the sideways speed of 2 is kept.
    wolf->_jumpStrength = 0.8f;
    wolf->_body->SetLinearVelocity(b2Vec2(2, 0));
    wolf->startJump();
    EXPECT_EQ(velocityOf(*wolf), Vec2(2, 12));
    EXPECT_TRUE(wolf->_jumping);
    EXPECT_FLOAT_EQ(wolf->_jumpCooldown, 20);
    // The strength is used up by the jump and goes back to 1.
    EXPECT_FLOAT_EQ(wolf->_jumpStrength, 1);
    EXPECT_TRUE(wolf->_jumpFrames);
    EXPECT_FALSE(wolf->_runFrames);
    // A rise of 3 is set by hand so that a second jump would show: at strength 1 it would make it
    // 15.
    wolf->_body->SetLinearVelocity(b2Vec2(2, 3));
    wolf->startJump();
    EXPECT_EQ(velocityOf(*wolf), Vec2(2, 3)) << "no second jump while jumping";
    frames(19);
    EXPECT_TRUE(wolf->_jumping);
    frame();
    EXPECT_FALSE(wolf->_jumping);
}

TEST_F(LevelHazardWolvesTest, AnOwnedWolfRunsAtAPaceSetByItsVariantAndTheDistance) {
    const struct {
        int variant;
        float distance;
        bool hurried;
        // Top sideways speed. Variant 6 at 100 points gives 9.5 * (2.4 - 0.35) = 19.475, variant 4
        // at 700 gives 9.5 * 0.6 = 5.7, and without hurry the limit is 5.
        float limit;
    } rows[] = {
        {6, 100, true, 9.5f * (1 + 1.4f - 1.4f * 100 / 400)},
        {5, 675, true, 6.65f},
        {4, 300, true, 9.5f},
        {4, 700, true, 9.5f * (1 - 0.4f)},
        {6, 100, false, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "variant " << row.variant << " at " << row.distance);
        auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(-1500, 40), 2, {}, false));
        ASSERT_NE(wolf, nullptr);
        // Set after creation, so every row goes through the same factory call and differs only in
        // its variant.
        wolf->_wolfVariant = static_cast<unsigned char>(row.variant);
        wolf->setOwner(nullptr);
        wolf->setTargetPoint(Vec2(-1500 - row.distance, 40));
        if (row.hurried)
            wolf->scare();
        else
            wolf->alert();
        float fastest = 0;
        for (int i = 0; i < 90; ++i) {
            // Measured from where the body is when the wolf looks.
            const b2Vec2 body = wolf->_body->GetPosition();
            // Keeps the distance constant while the wolf runs; otherwise the pace, which depends
            // on it, would change from frame to frame.
            wolf->setTargetPoint(Vec2(body.x * 32 - row.distance, body.y * 32));
            GameState::getInstance()->advanceFrameCounter();
            tick(1 / 60.f);
            // Read between the tick and the physics step, because contacts and friction in the
            // step can alter the speed the wolf has just set.
            fastest = std::max(fastest, std::fabs(velocityOf(*wolf).x));
            step();
        }
        // The peak must reach the limit as well as not exceed it.
        EXPECT_NEAR(fastest, row.limit, 1e-3);
        EXPECT_GT(wolf->getPositionX(), -1500) << "it runs away from the player";
        wolf->removeFromWorld();
    }
}

TEST_F(LevelHazardWolvesTest, AFetchedBaitRidesInTheWolfsMouth) {
    auto wolf = place(LevelHazard::createWolf(world.get(), Vec2(0, 40), 2, {}, false));
    // About 36 points from the wolf (30 across, 20 down), so it is in reach in the first frame.
    auto bait = Bait::create(world.get(), Vec2(30, 20), true, 15, 1, false, 0);
    ASSERT_TRUE(wolf && bait);
    // Added at order 3, so the 10 checked below comes from the taking.
    level->addChild(bait.get(), 3);
    keep.push_back(bait);
    wolf->setTargetPoint(Vec2(-600, 40));
    wolf->setOwner(nullptr);
    wolf->setBaitTarget(bait);
    frame();
    ASSERT_EQ(wolf->_carriedBait, bait) << "within 50 points it takes the bait";
    EXPECT_TRUE(bait->isTaken());
    EXPECT_TRUE(wolf->_alerted);
    EXPECT_EQ(bait->getLocalZOrder(), 10);
    for (int i = 0; i < 30; ++i) {
        wolf->setTargetPoint(Vec2(wolf->getPositionX() - 600, 40));
        GameState::getInstance()->advanceFrameCounter();
        tick(1 / 60.f);
        const float lift = wolf->_headBob + 10;
        // The mouth is 64 points ahead and 10 plus the head bob above the wolf, turned with the
        // body sprite. The sprite's degrees run clockwise, hence the minus. With no bob and no
        // rotation this comes out as 64 ahead and 10 up.
        const float a = std::atan2(lift, 64.0f) - wolf->_bodySprite->getRotation() * float(M_PI) / 180;
        const float r = std::sqrt(lift * lift + 64 * 64);
        // A negative scale mirrors the wolf, which flips only the sideways part of the offset.
        const float side = wolf->getScaleX() > 0 ? 1.0f : -1.0f;
        const b2Vec2 mouth = bait->_body->GetPosition();
        EXPECT_NEAR(mouth.x * 32, wolf->getPositionX() + side * r * std::cos(a), 1e-2);
        EXPECT_NEAR(mouth.y * 32, wolf->getPositionY() + r * std::sin(a), 1e-2);
        // With equal velocities the bait keeps up with the wolf during the step that follows.
        EXPECT_EQ(bait->_body->GetLinearVelocity(), wolf->_body->GetLinearVelocity());
        step();
    }
    wolf->freeFromOwner();
    EXPECT_FALSE(bait->isTaken()) << "freed, it lets the bait go";
}

TEST_F(LevelHazardWolvesTest, AMountWolfStandsCloseToThePlayerAndRunsAtHimFromAfar) {
    const struct {
        const char* name;
        Vec2 target; // from the wolf
        bool runs;
    } rows[] = {
        {"close and high above", Vec2(-150, 400), false},
        {"close on the ground", Vec2(120, 0), false},
        {"far left", Vec2(-700, 0), true},
        {"far right", Vec2(900, 0), true},
    };
    float x = -1700;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        x += 700;
        auto mount = place(LevelHazard::createMountWolf(world.get(), Vec2(x, 61), 2, {}));
        ASSERT_NE(mount, nullptr);
        bool jumped = false;
        for (int i = 0; i < 60; ++i) {
            // Measured from the starting place, not from the mount, so a running mount really
            // closes in.
            mount->setTargetPoint(Vec2(x, 60) + row.target);
            frame();
            // Remembers a jump from any frame, since it may be over by the last one.
            jumped = jumped || mount->_jumping;
        }
        // The mount turns to the target's side even in the rows where it stands still.
        EXPECT_EQ(mount->_facingRight, row.target.x > 0);
        EXPECT_EQ(mount->_facingForOwner, row.target.x > 0);
        if (row.runs) {
            // The sign folds both directions into one check: positive means towards the target.
            EXPECT_GT(velocityOf(*mount).x * (row.target.x > 0 ? 1 : -1), 2);
        } else {
            EXPECT_NEAR(velocityOf(*mount).x, 0, 1e-3);
            EXPECT_FALSE(jumped) << "it does not leap at a player above it";
        }
        // Its rider holds it.
        mount->_halted = true;
        // A speed of 5 is forced on it to show that a halted mount loses it within a single frame.
        mount->_body->SetLinearVelocity(b2Vec2(5, 0));
        frame();
        EXPECT_NEAR(velocityOf(*mount).x, 0, 1e-3);
        mount->removeFromWorld();
    }
}

// A mount wolf pressed against a wall stands still; the jump it starts
// there (the wall ahead, or stuck for eight frames) lifts it from its
// standstill.
TEST_F(LevelHazardWolvesTest, AMountWolfStuckAtAWallJumpsFromItsStandstill) {
    wall(Vec2(80, 50), Vec2(20, 50));
    auto mount = place(LevelHazard::createMountWolf(world.get(), Vec2(0, 61), 2, {}));
    ASSERT_NE(mount, nullptr);
    int jumps = 0;
    for (int i = 0; i < 60; ++i) {
        mount->setTargetPoint(Vec2(900, 60));
        // Taken before the frame, so the checks below run only in the frame where a jump begins.
        const bool was = mount->_jumping;
        frame();
        if (was || !mount->_jumping) continue;
        ++jumps;
        SCOPED_TRACE(testing::Message() << "jump " << jumps << " in frame " << i);
        EXPECT_NEAR(mount->getPositionX(), 0, 1) << "it stood at the wall";
        EXPECT_GT(velocityOf(*mount).y, 10) << "the jump lifts it";
    }
    EXPECT_TRUE(mount->_facingRight);
    // How often it jumps in 60 frames is left open; one jump is enough.
    EXPECT_GE(jumps, 1);
}

} // namespace
} // namespace gx::test
