// Two-bone limbs solved by IKSystem in a running scene: the angles and the
// lower bone's place for reachable, too far and too near targets, both bend
// sides, smoothing, freezing, deactivation, tweens of the smoothing ratio and
// the limbs that cannot be solved (a bone gone, no finite angle).

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/zombies/IKSystem.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace gx::test {
namespace {

// Rotations compared on the circle (360 and 0 are one pose).
float circleGap(float a, float b) {
    // fmod drops whole turns first, so an answer of -60 where 300 is expected gives a difference
    // of 360, which leaves 0.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    // The short way round counts: 350 against 10 leaves 340, and 360 - 340 gives a gap of 20.
    return std::min(d, 360.0f - d);
}

// Holds one limb at a time under a holder in a shown scene: build() hangs two bones and their
// IKSystem there, frames() lets the scene run, and the tests read the pose back from the bones.
// Each build() replaces the members but not the holder's children, so a test that builds in a loop
// has to empty the holder between cases.
class IKSystemTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        // A fatal failure here makes gtest skip the test body and still run TearDown. A null must
        // not get further, since the next statement makes a std::string of it.
        ASSERT_NE(resources, nullptr);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                 "/resources-hd/batchnodes/game_assets.plist");
        // The holder, the bones and IKSystem::create all need this frame, so a sheet without it
        // stops the test here and not at a later null pointer.
        ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("empty.png"), nullptr);
        scene = Scene::create();
        showScene(scene);
        holder = QMUtils::createSpriteFromFrame("empty.png");
        scene->addChild(holder.get());
    }
    void TearDown() override {
        // The fixture's own references go first, so they no longer keep the limb or its bones
        // alive when the scene is replaced and the frames are dropped.
        limb.reset();
        upper.reset();
        lower.reset();
        holder.reset();
        replaceWithEmptyScene();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        DirectorTest::TearDown();
    }

    // Two bones on one parent, the upper at `base`, straight along +x, and the
    // system over them.
    void build(float l1, float l2, bool bendCounterClockwise, Vec2 base = Vec2::ZERO, bool lowerFlag = false) {
        upper = QMUtils::createSpriteFromFrame("empty.png");
        lower = QMUtils::createSpriteFromFrame("empty.png");
        upper->setPosition(base);
        // The lower bone starts where a straight upper bone ends, so the unsolved pose already
        // fits rotation 0 for both bones, with the limb's end at base + (l1 + l2, 0).
        lower->setPosition(base + Vec2(l1, 0));
        holder->addChild(upper.get());
        holder->addChild(lower.get());
        limb = IKSystem::create();
        // A failed ASSERT leaves only build(); the calling test would carry on with a null limb.
        ASSERT_NE(limb, nullptr);
        // The order of the joints counts: the first becomes the upper one and its flag picks the
        // bend side, the second completes the limb and activates it.
        limb->addJoint(upper, bendCounterClockwise, l1);
        limb->addJoint(lower, lowerFlag, l2);
        holder->addChild(limb.get());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(1 / 60.f);
    }

    Scene* scene = nullptr;
    std::shared_ptr<Sprite> holder, upper, lower;
    std::shared_ptr<IKSystem> limb;
};

TEST_F(IKSystemTest, SolvesReachableFarAndNearTargetsOnBothSides) {
    // Rotations are in degrees, clockwise positive, while y points up. For bones of 10 and a
    // target 10 away the triangle is equilateral, so a knee above the x axis means -60 for the
    // upper bone and 60 for the lower one.
    struct Case {
        const char* what;
        float l1, l2;
        bool counterClockwise;
        Vec2 base, target;
        float upperRotation, lowerRotation;
        Vec2 lowerAt, end;
    };
    // In the near case bones of 10 and 20 cannot fold closer than 10, and the solve uses 11
    // instead of the 5 asked for. The cosine at the base is (100 + 121 - 400) / 220 = -0.8136,
    // which gives 144.45 degrees and puts the end at (11, 0).
    const Case cases[] = {
        {"knee to +x", 10, 10, true, Vec2(0, 0), Vec2(10, 0), -60, 60, Vec2(5, 8.660254f), Vec2(10, 0)},
        {"elbow below", 10, 10, false, Vec2(0, 0), Vec2(10, 0), 60, 300, Vec2(5, -8.660254f), Vec2(10, 0)},
        {"out of reach: straight", 10, 10, true, Vec2(0, 0), Vec2(30, 0), 0, 0, Vec2(10, 0), Vec2(20, 0)},
        {"out of reach, clear", 10, 10, false, Vec2(0, 0), Vec2(30, 0), 0, 0, Vec2(10, 0), Vec2(20, 0)},
        {"too near: reach 11", 10, 20, false, Vec2(0, 0), Vec2(5, 0), 144.4547f, 343.0994f, Vec2(-8.13636f, -5.81375f),
         Vec2(11, 0)},
        {"base off the origin", 10, 10, true, Vec2(3, 4), Vec2(13, 4), -60, 60, Vec2(8, 12.660254f), Vec2(13, 4)},
        {"foot straight down", 10, 10, true, Vec2(0, 0), Vec2(0, -10), 30, 150, Vec2(8.660254f, -5), Vec2(0, -10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.l1, c.l2, c.counterClockwise, c.base);
        limb->_target = c.target;
        // One frame is enough because the smoothing ratio is 1 by default, so the limb reaches its
        // target in a single step.
        frames(1);
        EXPECT_LT(circleGap(upper->getRotation(), c.upperRotation), 0.01f) << upper->getRotation();
        EXPECT_LT(circleGap(lower->getRotation(), c.lowerRotation), 0.01f) << lower->getRotation();
        EXPECT_NEAR(lower->getPositionX(), c.lowerAt.x, 1e-3f);
        EXPECT_NEAR(lower->getPositionY(), c.lowerAt.y, 1e-3f);
        EXPECT_NEAR(limb->getEndPosition().x, c.end.x, 1e-3f);
        EXPECT_NEAR(limb->getEndPosition().y, c.end.y, 1e-3f);
        // The limits hold for the solve only: the owner's target stays.
        EXPECT_EQ(limb->_target, c.target);
        // Takes the solved limb and its bones out of the scene; otherwise they would keep running
        // beside those of the next case.
        holder->removeAllChildren();
    }
}

TEST_F(IKSystemTest, ALowerBoneHungOnTheUpperTakesTheRelativeRotation) {
    upper = QMUtils::createSpriteFromFrame("empty.png");
    lower = QMUtils::createSpriteFromFrame("empty.png");
    holder->addChild(upper.get());
    upper->addChild(lower.get());
    limb = IKSystem::create();
    limb->addJoint(upper, true, 10);
    limb->addJoint(lower, true, 10);
    holder->addChild(limb.get());
    limb->_target = Vec2(10, 0);
    frames(1);
    EXPECT_NEAR(upper->getRotation(), -60, 1e-3f);
    // The lower bone points at 60 in the holder's space, but it inherits -60 from its parent, so
    // its own rotation has to be 60 - (-60) = 120.
    EXPECT_NEAR(lower->getRotation(), 120, 1e-3f);
    // A child's position counts from its parent's lower left corner, so the joint lies one upper
    // length along x from the upper bone's anchor point.
    EXPECT_EQ(lower->getPosition(), upper->getAnchorPointInPoints() + Vec2(10, 0));
    EXPECT_NEAR(limb->getEndPosition().x, 10, 1e-3f);
    EXPECT_NEAR(limb->getEndPosition().y, 0, 1e-3f);
}

TEST_F(IKSystemTest, SmoothingCoversItsShareOfTheGapEachFrame) {
    struct Case {
        float ratio;
        float gapFactor; // remaining gap after a frame, as a share of the gap before
    };
    // A ratio of 1.5 has to behave like 1: unlimited, it would overshoot the target by half the
    // gap.
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.25f, 0.75f}, Case{1.0f, 0.0f}, Case{1.5f, 0.0f}}) {
        SCOPED_TRACE(c.ratio);
        build(10, 10, true);
        limb->smoothingRatio = c.ratio;
        limb->_target = Vec2(0, -15);
        float gap = limb->getEndPosition().distance(limb->_target);
        // The straight limb ends at (20, 0), and from there to (0, -15) is the root of 400 + 225,
        // so 25. The line between them stays 12 to 20 away from the base, so the far limit never
        // shortens a step.
        ASSERT_NEAR(gap, 25, 1e-3f);
        for (int i = 0; i < 4; ++i) {
            frames(1);
            const float now = limb->getEndPosition().distance(limb->_target);
            // Each frame is measured against the one before it: at ratio 0.5 the gap runs 25,
            // 12.5, 6.25, 3.125, 1.5625.
            EXPECT_NEAR(now, gap * c.gapFactor, 1e-3f) << "frame " << i;
            gap = now;
        }
        holder->removeAllChildren();
    }
}

TEST_F(IKSystemTest, FrozenOrDeactivatedLimbsKeepTheirPose) {
    build(10, 10, true);
    limb->_target = Vec2(10, 0);
    frames(1);
    ASSERT_NEAR(upper->getRotation(), -60, 1e-3f);

    limb->_frozen = true;
    // The new target is within reach, so only the freeze can hold the pose during these frames.
    limb->_target = Vec2(0, -15);
    frames(3);
    EXPECT_NEAR(upper->getRotation(), -60, 1e-3f);
    EXPECT_NEAR(lower->getRotation(), 60, 1e-3f);
    // Other code may pose a frozen limb.
    upper->setRotation(12);
    frames(1);
    EXPECT_FLOAT_EQ(upper->getRotation(), 12);

    limb->_frozen = false;
    frames(1);
    // The target set during the freeze was kept, and the first frame after it closes the whole
    // gap.
    EXPECT_NEAR(limb->getEndPosition().distance(Vec2(0, -15)), 0, 1e-3f);

    limb->deactivate();
    limb->_target = Vec2(10, 0);
    const float before = upper->getRotation();
    frames(3);
    EXPECT_FALSE(limb->_active);
    EXPECT_FLOAT_EQ(upper->getRotation(), before);
    // The end position also stays at the last solve and does not follow the new target.
    EXPECT_NEAR(limb->getEndPosition().distance(Vec2(0, -15)), 0, 1e-3f);
}

TEST_F(IKSystemTest, JointsActivateOnTheSecondAndIgnoreTheThirdAndTheLowerFlag) {
    upper = QMUtils::createSpriteFromFrame("empty.png");
    lower = QMUtils::createSpriteFromFrame("empty.png");
    holder->addChild(upper.get());
    holder->addChild(lower.get());
    limb = IKSystem::create();
    ASSERT_NE(limb, nullptr);
    EXPECT_FALSE(limb->_active);
    EXPECT_FLOAT_EQ(limb->smoothingRatio, 1.0f);
    EXPECT_FALSE(limb->_frozen);
    EXPECT_EQ(limb->_target, Vec2::ZERO);
    EXPECT_FALSE(limb->isVisible());
    holder->addChild(limb.get());
    limb->addJoint(upper, true, 10);
    EXPECT_FALSE(limb->_active);
    limb->_target = Vec2(10, 0);
    frames(1);
    EXPECT_FLOAT_EQ(upper->getRotation(), 0) << "one joint: nothing solved";

    // The lower joint's own flag says the other side: it is not read.
    limb->addJoint(lower, false, 10);
    EXPECT_TRUE(limb->_active);
    EXPECT_FLOAT_EQ(limb->_totalLength, 20);
    auto third = QMUtils::createSpriteFromFrame("empty.png");
    limb->addJoint(third, false, 50);
    // A third joint that counted would make this 70.
    EXPECT_FLOAT_EQ(limb->_totalLength, 20);
    EXPECT_EQ(limb->_lowerJoint->getBone(), lower);
    frames(1);
    // The upper joint's flag decides the side; with the lower joint's flag the result would be 60
    // here.
    EXPECT_NEAR(upper->getRotation(), -60, 1e-3f);
    EXPECT_NEAR(lower->getRotation(), 60, 1e-3f);
}

TEST_F(IKSystemTest, ATweenOfTheRatioRestartsFromWhereTheLastOneStands) {
    build(10, 10, true);
    limb->tweenSmoothingRatio(0.2f, 0.4f);
    ASSERT_NE(limb->_smoothingTween, nullptr);
    for (int i = 0; i < 12; ++i) tick(1 / 60.f);
    const float halfWay = limb->smoothingRatio;
    // 12 ticks are 0.2 s, half of the 0.4 s tween from 1 to 0.2, hence 0.6. The ratio moves about
    // 0.033 a tick, so the tolerance allows for one tick more or less.
    EXPECT_NEAR(halfWay, 0.6f, 0.05f);
    auto first = limb->_smoothingTween;
    limb->tweenSmoothingRatio(0.8f, 0.2f);
    EXPECT_NE(limb->_smoothingTween, first);
    EXPECT_FLOAT_EQ(limb->_smoothingTween->getFrom(), halfWay);
    EXPECT_FLOAT_EQ(limb->_smoothingTween->getTo(), 0.8f);
    for (int i = 0; i < 6; ++i) tick(1 / 60.f);
    EXPECT_NEAR(limb->smoothingRatio, (halfWay + 0.8f) / 2, 0.05f);
    // By the end of these ticks 0.5 s have passed since the first tween began, longer than its 0.4
    // s, so had it gone on running it would have finished at 0.2.
    for (int i = 0; i < 12; ++i) tick(1 / 60.f);
    // The first tween was stopped: nothing pulls the ratio back to 0.2.
    EXPECT_FLOAT_EQ(limb->smoothingRatio, 0.8f);

    // The key has to match in full: a mere beginning of the name changes nothing.
    limb->updateTweenAction(0.1f, "smoothing");
    EXPECT_FLOAT_EQ(limb->smoothingRatio, 0.8f);
    limb->updateTweenAction(0.1f, "smoothingRatio");
    EXPECT_FLOAT_EQ(limb->smoothingRatio, 0.1f);
}

TEST_F(IKSystemTest, LimbsThatCannotBeSolvedKeepTheirPose) {
    struct Case {
        const char* what;
        float l1, l2;
        Vec2 target;
        bool dropLowerBone;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"upper bone of no length", 0, 10, Vec2(5, 0), false}, {"both bones of no length", 0, 0, Vec2(5, 0), false},
        {"target not a number", 10, 10, Vec2(nan, 0), false},  {"target at infinity", 10, 10, Vec2(inf, -inf), false},
        {"lower bone gone", 10, 10, Vec2(10, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.l1, c.l2, true);
        // Neither value is the 0 that build() leaves, so a solver that wrote to the bones or reset
        // them would show.
        upper->setRotation(7);
        lower->setRotation(9);
        const Vec2 lowerAt = lower->getPosition();
        if (c.dropLowerBone) {
            // The joint does not keep its bone alive: once the parent, the fixture and the pool
            // have let go, getBone() returns null.
            lower->removeFromParent();
            lower.reset();
            drainPool();
            EXPECT_EQ(limb->_lowerJoint->getBone(), nullptr);
        }
        limb->_target = c.target;
        frames(2);
        EXPECT_FLOAT_EQ(upper->getRotation(), 7);
        // In the dropped case there is no lower bone left to ask, and only the upper one is
        // checked.
        if (lower) {
            EXPECT_FLOAT_EQ(lower->getRotation(), 9);
            EXPECT_EQ(lower->getPosition(), lowerAt);
        }
        holder->removeAllChildren();
    }
}

TEST_F(IKSystemTest, NoEmptyFrameNoSystem) {
    // SetUp has already made the holder, so only what is created from here on misses the frame.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    ResourceReportCapture misses;
    EXPECT_EQ(IKSystem::create(), nullptr);
    EXPECT_FALSE(misses.lines().empty());
    // Unlike the system, a joint needs no frame and accepts a null bone.
    auto joint = IKJoint::create(nullptr, true, 3);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getBone(), nullptr);
    EXPECT_FLOAT_EQ(joint->_length, 3);
    EXPECT_TRUE(joint->_bendCounterClockwise);
}

} // namespace
} // namespace gx::test
