// Arm poses, eating bites and the walking foot paths.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/world/actors/AnimationPoint.h"
#include "game/world/zombies/IKSystem.h"

#include <algorithm>

namespace gx::test {
namespace {

class ZombieArmPoseTest : public ZombieFigureFixture {
protected:
    int eatingVoices() const {
        // rfind with position 0 can match only at the start of the string, so this counts names
        // with that prefix.
        return int(std::count_if(played.begin(), played.end(),
                                 [](const std::string& f) { return f.rfind("vo_zombie_eat_", 0) == 0; }));
    }
};

TEST_F(ZombieArmPoseTest, LiftedArmsByStanceAndWakefulness) {
    auto z = make(20);
    // The pose is drawn at random within ranges, so one call would prove little; each pass tries
    // all three stances on the same zombie.
    for (int i = 0; i < 50; ++i) {
        z->_isRunning = false;
        z->_wakefulness = 1.0f;
        z->setArmPose(1);
        EXPECT_GE(z->_armPoseTimer, 60);
        EXPECT_LE(z->_armPoseTimer, 79);
        // Standing: forward at shoulder height.
        EXPECT_GE(z->_armIK1->_target.x, 65);
        EXPECT_LE(z->_armIK1->_target.x, 75);
        EXPECT_GE(z->_armIK1->smoothingRatio, 0.1f);
        EXPECT_LE(z->_armIK1->smoothingRatio, 0.2f);
        // Running: the hands hang back.
        z->_isRunning = true;
        z->setArmPose(1);
        EXPECT_GE(z->_armIK2->_target.x, -35);
        EXPECT_LE(z->_armIK2->_target.x, -15);
        // Drowsy: slower arms.
        z->_wakefulness = 0.5f;
        z->setArmPose(1);
        // Half the wakefulness halves the range: 0.1 to 0.2 becomes 0.05 to 0.1. The zombie is
        // still running here, which leaves the ratio alone.
        EXPECT_GE(z->_armIK1->smoothingRatio, 0.05f);
        EXPECT_LE(z->_armIK1->smoothingRatio, 0.1f);
    }
    // A boss reaches twice as far.
    auto boss = make(42);
    boss->_isRunning = false;
    boss->setArmPose(1);
    // Twice the standing range of 65 to 75.
    EXPECT_GE(boss->_armIK1->_target.x, 130);
    EXPECT_LE(boss->_armIK1->_target.x, 150);
}

TEST_F(ZombieArmPoseTest, HoldingAStolenBaitOnlyResetsTheTimer) {
    auto z = make(20);
    z->_isEatingBait = true;
    const Vec2 before = z->_armIK1->_target;
    // Zero lies outside the range of a fresh timer, so reaching 60 shows that the call did set it.
    z->_armPoseTimer = 0;
    z->setArmPose(1);
    EXPECT_GE(z->_armPoseTimer, 60);
    EXPECT_EQ(z->_armIK1->_target, before);
}

TEST_F(ZombieArmPoseTest, EveryOtherBiteIsHeard) {
    auto z = make(20);
    for (int bite = 1; bite <= 5; ++bite) {
        z->setArmPose(2);
        // The integer division gives 1, 1, 2, 2, 3 for bites 1 to 5: the odd bites are heard,
        // starting with the first.
        EXPECT_EQ(eatingVoices(), (bite + 1) / 2) << bite;
        EXPECT_FLOAT_EQ(z->_armIK1->smoothingRatio, 0.1f);
        EXPECT_FLOAT_EQ(z->_armIK2->smoothingRatio, 0.1f);
    }
}

TEST_F(ZombieArmPoseTest, SwimmingArmsFollowTheHandPaths) {
    auto z = make(20);
    z->_isSwimmingAway = true;
    z->setArmPose(1);
    EXPECT_EQ(z->_armPoseTimer, 0) << "a new pose next tick";
    // Swimming uses a fixed ratio, not a drawn one, and each arm aims at the present position of
    // its own hand point.
    EXPECT_FLOAT_EQ(z->_armIK1->smoothingRatio, 0.5f);
    EXPECT_EQ(z->_armIK1->_target, z->_handPoint1->getPosition());
    EXPECT_EQ(z->_armIK2->_target, z->_handPoint2->getPosition());
}

TEST_F(ZombieArmPoseTest, WalkingFootPathsRebuildOnlyWhenAskedOrMarked) {
    auto z = make(20);
    // Changing the scale alone does not mark the paths, so the call with false has to leave the
    // old keys in place.
    z->_scaleX = 2;
    z->rebuildFootPaths(false);
    EXPECT_EQ(z->_footPoint1->keyPositions[1], Vec2(-18, 8)) << "not marked: unchanged";
    z->rebuildFootPaths(true);
    ASSERT_EQ(z->_footPoint1->keyPositions.size(), 7u);
    float farthestBack = 0;
    for (const Vec2& p : z->_footPoint1->keyPositions) farthestBack = std::min(farthestBack, p.x);
    // The keys stretch with the scale: the -18 seen above, times 2, is -36.
    EXPECT_EQ(farthestBack, -36);
    EXPECT_EQ(z->_footPoint2->keyPositions, z->_footPoint1->keyPositions);
    // One time for each of the seven positions, rising from 0 to 1 over the cycle.
    EXPECT_EQ(z->_footPoint1->keyTimes, (std::vector<float>{0, 0.2f, 0.4f, 0.5f, 0.7f, 0.8f, 1.0f}));
    // Zombie 21 walks on five points.
    auto tail = make(37);
    EXPECT_EQ(tail->_footPoint1->keyPositions.size(), 5u);
}

} // namespace
} // namespace gx::test
