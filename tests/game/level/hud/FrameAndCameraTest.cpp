// The frame factor measured from the director's frames, and the level camera
// that eases toward its look point inside the level's bounds.

#include "engine/actions/ActionTween.h"
#include "engine/scene/Director.h"
#include "game/level/hud/CameraHelper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gx::test {
namespace {

class FrameFactorTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        FPSManager::getInstance()->releaseFrameMultiplier();
    }
    void TearDown() override {
        auto debug = DebugVariables::getInstance();
        debug->useMedianFrameTime = false;
        debug->useLastFrameTime = false;
        // Steady frames again, so later tests start from 60 per second.
        for (int i = 0; i < 200; ++i) tick(1.0f / 60);
        DirectorTest::TearDown();
    }
    float factor() const { return FPSManager::getInstance()->getFrameMultiplier(); }
};

TEST_F(FrameFactorTest, SteadyFramesSettleAndASlowFramePeaksThenDecays) {
    for (int i = 0; i < 200; ++i) tick(1.0f / 60);
    EXPECT_NEAR(factor(), 1.00002f, 2e-6) << "60 x 0.016667";

    // One frame of 0.1 s lifts the smoothed time by 0.1 x (0.1 - 1/60).
    tick(0.1f);
    EXPECT_NEAR(factor(), 1.5f, 0.002f);
    tick(1.0f / 60);
    EXPECT_NEAR(factor(), 1.45f, 0.002f) << "the excess decays by 0.9 per frame";

    for (int i = 0; i < 200; ++i) tick(0.05f);
    EXPECT_NEAR(factor(), 1.99998f, 2e-6) << "held at 0.033333";
}

TEST_F(FrameFactorTest, LastFrameOptionSkipsTheAverageAndStaysClamped) {
    auto debug = DebugVariables::getInstance();
    debug->useLastFrameTime = true;
    tick(0.025f);
    EXPECT_NEAR(factor(), 1.5f, 1e-5);
    tick(0.2f);
    EXPECT_NEAR(factor(), 1.99998f, 2e-6);
    tick(0.001f);
    EXPECT_NEAR(factor(), 1.00002f, 2e-6);
    // The median option with the last-frame option: x is the slot the
    // decision list picks. One slow frame among equal ones lands in each of
    // the three slots in turn (four frames a round): only in the third slot
    // (S1 = S2) is it chosen.
    debug->useMedianFrameTime = true;
    std::vector<float> picked;
    for (int round = 0; round < 3; ++round) {
        for (float dt : {0.02f, 0.02f, 0.02f}) tick(dt);
        EXPECT_NEAR(factor(), 1.2f, 1e-5);
        tick(0.03f);
        picked.push_back(factor());
    }
    std::sort(picked.begin(), picked.end());
    EXPECT_NEAR(picked[0], 1.2f, 1e-5);
    EXPECT_NEAR(picked[1], 1.2f, 1e-5);
    EXPECT_NEAR(picked[2], 1.8f, 1e-5);
}

TEST_F(FrameFactorTest, ATestPinnedFactorHoldsUntilReleased) {
    auto fps = FPSManager::getInstance();
    fps->setFrameMultiplier(7.0f);
    tick(1.0f / 60);
    EXPECT_EQ(factor(), 2.0f);
    fps->setFrameMultiplier(std::nanf(""));
    EXPECT_EQ(factor(), 1.0f);
    fps->releaseFrameMultiplier();
    tick(1.0f / 60);
    EXPECT_NEAR(factor(), fps->frameMultiplier, 0);
}

class CameraTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
    }
    void TearDown() override {
        FPSManager::getInstance()->releaseFrameMultiplier();
        DirectorTest::TearDown();
    }
};

TEST_F(CameraTest, EasesTenthAcrossAndTwentiethUpAtSixtyAndMoreAtThirty) {
    const Size screen = Director::getInstance()->getWinSize();
    struct Case {
        float multiplier, across, up;
    };
    // m = 2: 0.5 x 0.1^(1/2) + 0.05 = 0.208, half of that upward.
    const Case cases[] = {{1.0f, 0.1f, 0.05f}, {2.0f, 0.208114f, 0.104057f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m " << c.multiplier);
        FPSManager::getInstance()->setFrameMultiplier(c.multiplier);
        auto camera = CameraHelper::create();
        ASSERT_NE(camera, nullptr);
        // A level far larger than the screen: no limit is reached.
        camera->setLimits(Vec2(-5000, -5000), Vec2(5000, 5000));
        camera->setLookPoint(Vec2(-1000, -400));
        camera->update(1.0f / 60);
        EXPECT_NEAR(camera->getPositionX(), -1000 * c.across, 0.01f);
        EXPECT_NEAR(camera->getPositionY(), -400 * c.up, 0.01f);
        const Rect visible = camera->visibleWorldRect();
        EXPECT_NEAR(visible.origin.x, 1000 * c.across, 0.01f);
        EXPECT_FLOAT_EQ(visible.size.width, screen.width);
    }
}

TEST_F(CameraTest, StaysInsideTheLevelAndANarrowLevelPinsToItsLowerLimit) {
    const Size screen = Director::getInstance()->getWinSize();
    auto camera = CameraHelper::create();
    ASSERT_NE(camera, nullptr);
    // Level from (0, 0) to (2000, 1000): the corners negated.
    camera->setLimits(Vec2(-2000, -1000), Vec2(0, 0));
    camera->setLookPoint(Vec2(500, 300)); // beyond the lower-left corner
    for (int i = 0; i < 5; ++i) camera->update(1.0f / 60);
    EXPECT_EQ(camera->getPositionX(), 0) << "held at the left edge";
    EXPECT_EQ(camera->getPositionY(), 0);
    camera->setLookPoint(Vec2(-9000, -9000));
    for (int i = 0; i < 400; ++i) camera->update(1.0f / 60);
    EXPECT_FLOAT_EQ(camera->getPositionX(), -2000 + screen.width);
    EXPECT_NEAR(camera->getPositionY(), -1000 + screen.height, 0.01f) << "eased up to the top edge";

    // A level narrower than the screen: x stays at its lower limit.
    auto narrow = CameraHelper::create();
    ASSERT_NE(narrow, nullptr);
    narrow->setLimits(Vec2(-100, -1000), Vec2(0, 0));
    narrow->update(1.0f / 60);
    EXPECT_FLOAT_EQ(narrow->getPositionX(), -100 + screen.width);
}

TEST_F(CameraTest, AScaleTweenMovesTheLimitsOnTheNextUpdate) {
    const Size screen = Director::getInstance()->getWinSize();
    auto camera = CameraHelper::create();
    ASSERT_NE(camera, nullptr);
    camera->setLimits(Vec2(-2000, -1000), Vec2(0, 0));
    camera->setLookPoint(Vec2(-9000, 0));
    for (int i = 0; i < 400; ++i) camera->update(1.0f / 60);
    EXPECT_FLOAT_EQ(camera->getPositionX(), -2000 + screen.width);

    camera->updateTweenAction(0.5f, "rotation");
    EXPECT_EQ(camera->getScale(), 1.0f) << "another key leaves the scale alone";
    camera->updateTweenAction(0.5f, "scale");
    EXPECT_EQ(camera->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(camera->getPositionX(), -2000 + screen.width) << "not in the same frame";
    for (int i = 0; i < 400; ++i) camera->update(1.0f / 60);
    EXPECT_FLOAT_EQ(camera->getPositionX(), -1000 + screen.width) << "the limit at half zoom";
    // The visible part of the world at half zoom is twice as wide.
    EXPECT_FLOAT_EQ(camera->visibleWorldRect().size.width, 2 * screen.width);
}

} // namespace
} // namespace gx::test
