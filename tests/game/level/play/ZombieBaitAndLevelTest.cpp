#include "game/level/play/ZombieFixture.h"

#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/zombies/IKSystem.h"

#include <box2d/box2d.h>

#include <cstring>

namespace gx::test {
namespace {

class ZombieBaitAndLevelTest : public ZombieFixture {
protected:
    // A bait of the kind lying on the ground at x, known to the level.
    std::shared_ptr<Bait> bait(float x, int kind = 15) {
        auto b = Bait::create(world.get(), Vec2(x, 12), true, kind, level->_nextBaitId++, false, 0);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->_body->SetLinearVelocity(b2Vec2(0, 0));
        level->addChild(b.get());
        level->_baits.push_back(b);
        keep.push_back(b);
        return b;
    }
    // A zombie at x facing right that is eating at the bait (meter at 0).
    std::shared_ptr<Zombie> eater(float x, const std::shared_ptr<Bait>& b) {
        auto z = makeZombie(20, x);
        z->setFacingImmediately(true);
        z->setTargetBait(b);
        z->_isEatingAtBait = true;
        return z;
    }
};

// The level's tick points the zombies it holds at the baits they smell,
// lets a zombie that sees a scared one know it on every tenth frame, and
// takes a bait that goes away from the zombies again.
TEST_F(ZombieBaitAndLevelTest, TheLevelPointsZombiesAtBaitsAndRaisesTheAlarm) {
    auto z = makeZombie(20, 0);
    auto scared = makeZombie(20, 300);
    auto far = makeZombie(20, -1500);
    ASSERT_TRUE(z && scared && far);
    for (const auto& zombie : {z, scared, far}) level->addZombie(zombie);
    // One frame as the level runs it: the frame, then the level's tick.
    auto tickFrame = [this] {
        frame();
        level->levelTick(1.0f / 60.0f);
    };
    auto b = bait(200);
    for (int i = 0; i < 10; ++i) tickFrame();
    EXPECT_EQ(z->_targetBait, b);
    scared->becomeScared();
    for (int i = 0; i < 10; ++i) tickFrame();
    EXPECT_TRUE(z->_seesScaredZombie);
    EXPECT_FALSE(far->_seesScaredZombie);
    // The bait gone, the level takes it away again.
    level->removeBait(b);
    EXPECT_EQ(z->_targetBait, nullptr);
    for (const auto& zombie : {z, scared, far}) level->removeActor(zombie);
}

TEST_F(ZombieBaitAndLevelTest, EatingBitesTheBaitAndTheFifthBaitEarnsTheAchievementOnce) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    for (int n = 1; n <= 6; ++n) {
        auto b = bait(z->getPositionX() + 20);
        z->setTargetBait(b);
        z->_isEatingAtBait = true;
        z->_awarenessLevel = 0;
        frame();
        frame();
        EXPECT_GT(b->_eaten, 0) << n;
        EXPECT_EQ(z->_eatenBaitIds.size(), size_t(std::min(n, 5))) << n;
        EXPECT_EQ(z->_eatAchievementSent, n >= 5) << n;
        level->_baits.clear();
        b->removeFromParent();
    }
    // Biting the same bait again adds nothing.
    const auto ids = z->_eatenBaitIds;
    frame();
    EXPECT_EQ(z->_eatenBaitIds, ids);
}

TEST_F(ZombieBaitAndLevelTest, ATranquilizerBaitGivesOneDoseAndIsUsedUp) {
    auto b = bait(20, 16);
    auto z = eater(0, b);
    ASSERT_TRUE(z && b);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(z->_dartCount, 1);
    EXPECT_TRUE(b->isFinished());
}

TEST_F(ZombieBaitAndLevelTest, AThiefCarriesTheBaitAndDropsItWhenDown) {
    auto b = bait(100);
    auto record = ZombieInfoForGameplay::createWithTraits(22, 1, 0, 0);
    record->grade = 3;
    auto z = makeZombie(record, 90);
    ASSERT_TRUE(z && b);
    ASSERT_TRUE(z->_stealsBait);
    z->setTargetBait(b);
    z->_moveMode = 1;
    z->_moveTarget = z->getPosition();
    z->_isWaiting = false;
    z->_hasNoticed = false;
    frame();
    EXPECT_EQ(z->_eatenBait, b);
    EXPECT_TRUE(b->isTaken());
    EXPECT_TRUE(z->_isSilent) << "the thief laughed";
    frame();
    // Carried over the head.
    EXPECT_GT(b->_body->GetPosition().y * 32, z->getPositionY() + z->_bodyHeight);
    z->_immobilized = true;
    frame();
    EXPECT_EQ(z->_eatenBait, nullptr);
    EXPECT_FALSE(b->isTaken());
}

// A thief that arrives at a bait it cannot carry (another zombie holds it,
// or it is used up) leaves it lying and does not laugh.
TEST_F(ZombieBaitAndLevelTest, AThiefLeavesABaitItCannotCarry) {
    for (bool usedUp : {false, true}) {
        SCOPED_TRACE(usedUp ? "used up" : "held by another");
        auto b = bait(100);
        auto record = ZombieInfoForGameplay::createWithTraits(22, 1, 0, 0);
        record->grade = 3;
        auto z = makeZombie(record, 90);
        ASSERT_TRUE(z && b);
        if (usedUp)
            b->markUsedUp();
        else
            b->markTaken();
        z->setTargetBait(b);
        z->_moveMode = 1;
        z->_moveTarget = z->getPosition();
        z->_isWaiting = false;
        z->_hasNoticed = false;
        frame();
        EXPECT_EQ(z->_eatenBait, nullptr);
        EXPECT_FALSE(z->_isEatingBait);
        EXPECT_FALSE(z->_isSilent);
        level->_baits.clear();
    }
}

TEST_F(ZombieBaitAndLevelTest, SinkingIntoAnEscapePlaceUsesTheCarriedBaitUpAtSeventyPercent) {
    auto b = bait(100);
    auto z = makeZombie(20, -300);
    ASSERT_TRUE(z && b);
    z->takeBait(b);
    z->_holeProgress = 0.6f;
    z->updateSinking(0.05f);
    EXPECT_EQ(z->_eatenBait, b) << "0.6 + 0.045 stays below 0.7";
    z->updateSinking(0.1f);
    EXPECT_EQ(z->_eatenBait, nullptr);
    EXPECT_TRUE(b->isFinished());
}

// A zombie on a mount owns it without sending it after anyone, hands it
// the bait it goes for and takes it back, and sits where the mount carries
// its rider.
TEST_F(ZombieBaitAndLevelTest, ARiderOwnsItsMountSharesItsBaitAndSitsOnIt) {
    auto wolf = LevelHazard::createMountWolf(world.get(), Vec2(0, 40), 0, {});
    ASSERT_NE(wolf, nullptr);
    level->addChild(wolf.get());
    keep.push_back(wolf);
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    z->linkHazard(wolf);
    EXPECT_TRUE(wolf->hasOwner());
    EXPECT_TRUE(wolf->_owner.expired()) << "the mount chases nobody";
    EXPECT_GE(wolf->_reactionDelay, 300);
    EXPECT_LE(wolf->_reactionDelay, 1000);

    auto b = bait(200);
    z->setTargetBait(b);
    EXPECT_EQ(wolf->_baitTarget, b);
    EXPECT_TRUE(wolf->_goingForBait);
    // The mount holds the bait in its mouth; the rider forgets it: the mount
    // lets go of it too.
    wolf->_carriedBait = b;
    b->markTaken();
    z->clearTargetBait();
    EXPECT_EQ(wolf->_baitTarget, nullptr);
    EXPECT_EQ(wolf->_carriedBait, nullptr);
    EXPECT_FALSE(b->isTaken());
    EXPECT_FALSE(wolf->_goingForBait);
    // A used-up bait does not send the mount off.
    b->markUsedUp();
    z->setTargetBait(b);
    EXPECT_FALSE(wolf->_goingForBait);
    z->clearTargetBait();

    // Carried: the rider sits at the mount's ride position, frame after
    // frame, wherever the mount goes.
    for (float x : {0.0f, 120.0f, -80.0f}) {
        wolf->placeAt(Vec2(x, 60));
        frame();
        const Vec2 ride = wolf->getRiderPosition();
        EXPECT_NEAR(z->getPositionX(), ride.x, 0.01f) << x;
        EXPECT_NEAR(z->getPositionY(), ride.y, 0.01f) << x;
        EXPECT_FALSE(wolf->_carried) << "the carry is acknowledged";
    }
}

// Two runs of the same scenario from one seed: every zombie's state and
// every body bit for bit the same in each frame.
TEST_F(ZombieBaitAndLevelTest, AScenarioReplaysBitForBit) {
    auto run = [this](std::vector<uint32_t>& bits) {
        std::srand(7);
        GameState::getInstance()->frameCounter = 1;
        std::vector<std::shared_ptr<Zombie>> made;
        auto target = makeTarget(400);
        for (int i = 0; i < 4; ++i) {
            auto z = makeZombie(20 + 2 * i, -600 + 250.0f * float(i));
            z->_target = target;
            made.push_back(z);
        }
        auto b = bait(-100);
        auto put = [&bits](float v) {
            uint32_t u;
            std::memcpy(&u, &v, sizeof u);
            bits.push_back(u);
        };
        for (int f = 0; f < 240; ++f) {
            frame();
            hashBodies(world.get(), bits);
            for (const auto& z : made) {
                put(z->_awarenessLevel);
                put(z->_walkRamp);
                put(z->_speedFactor);
                put(z->_moveTarget.x);
                put(float(z->_awareness));
                put(float(z->_moveMode));
                put(float(z->_reaction));
                put(z->_voiceTimer);
                put(z->getScaleX());
                if (z->_armIK1) put(z->_armIK1->_target.x);
                if (z->_thighSprite1) put(z->_thighSprite1->getRotation());
            }
        }
    };
    std::vector<uint32_t> first, second;
    run(first);
    // The second run on a fresh stage: a new world, level and game data.
    ZombieBaitAndLevelTest::TearDown();
    ZombieBaitAndLevelTest::SetUp();
    run(second);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    EXPECT_GT(first.size(), 1000u);
}

} // namespace
} // namespace gx::test
