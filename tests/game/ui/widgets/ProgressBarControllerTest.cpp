// The three-piece bar: scales and positions at chosen widths, the ratio
// setter, and the eased tween with its delay.

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Fixture with one controller in the running scene and plain nodes for its three sprites, so the
// tests need no images. The controller is created from the same info the fixture keeps, so the
// scales and positions it sets can be read straight from those nodes.
class ProgressBarControllerTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        info = std::make_shared<ProgressBarInfo>();
        // The expected numbers rest on these widths: the left edge is at -158 / 2 = -79, the slice
        // starts at -79 + 7 = -72, and the right end opens from 158 - 7 = 151, which leaves the
        // slice 151 - 7 = 144 points at most.
        info->endWidth = 7;
        info->sliceWidth = 5;
        info->barWidth = 158;
        info->sliceSprite = qm_node_allocator<Node>::hold(Node::create());
        info->leftEndSprite = qm_node_allocator<Node>::hold(Node::create());
        info->rightEndSprite = qm_node_allocator<Node>::hold(Node::create());
        // A y other than 0 lets a test notice a layout that resets y while it sets x.
        for (auto* n : {info->sliceSprite.get(), info->leftEndSprite.get(), info->rightEndSprite.get()})
            n->setPositionY(3);
        controller = ProgressBarController::create(info);
        ASSERT_NE(controller, nullptr);
        // Actions and updates run on nodes of the running scene.
        auto* scene = Scene::create();
        showScene(scene, 1.0f / 60);
        scene->addChild(controller.get());
    }
    void TearDown() override {
        // Takes things down from the outside in: the scene holding the controller is replaced
        // first, then the test drops its own holds, and the pool is drained before the base
        // fixture shuts down.
        replaceWithEmptyScene();
        controller.reset();
        info.reset();
        drainPool();
        DirectorTest::TearDown();
    }
    std::shared_ptr<ProgressBarInfo> info;
    std::shared_ptr<ProgressBarController> controller;
};

TEST_F(ProgressBarControllerTest, PiecesAtWidths) {
    struct Case {
        float width;
        float slice, right, leftX, leftY, rightPos;
    };
    // Width 80 traced: the left end takes 7, the slice covers 80 - 7 = 73 points at 5 each, so its
    // scale is 73 / 5, and the right end sits at 80 - 79 = 1. At 155 the right end is 155 - 151 =
    // 4 of its 7 points open, a scale of -4 / 7; the minus sign mirrors the piece.
    const Case cases[] = {
        {0, 0, 0, 0, 0.8f, -79},
        {3.4f, 0, 0, 3.0f / 7, 0.8f + 0.2f * 3 / 7, -76}, // rounded to 3, inside the left end
        {7, 0, 0, 1, 1, -72},                             // exactly the end piece
        {80, 73.0f / 5, 0, 1, 1, 1},                      //
        {151, 144.0f / 5, -0.0f, 1, 1, 72},               // the right end starts
        {154.5f, 144.0f / 5, -(1 - 3.0f / 7), 1, 1, 76},  // 155, halves away from zero
        {158, 144.0f / 5, -1, 1, 1, 79},                  //
        {500, 144.0f / 5, -1, 1, 1, 79},                  // held to the bar width
        {-20, 0, 0, 0, 0.8f, -79},                        //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        controller->setBarWidth(c.width);
        EXPECT_NEAR(info->sliceSprite->getScaleX(), c.slice, 1e-5);
        EXPECT_NEAR(info->rightEndSprite->getScaleX(), c.right, 1e-5);
        EXPECT_NEAR(info->leftEndSprite->getScaleX(), c.leftX, 1e-5);
        EXPECT_NEAR(info->leftEndSprite->getScaleY(), c.leftY, 1e-5);
        EXPECT_FLOAT_EQ(info->rightEndSprite->getPositionX(), c.rightPos);
        EXPECT_FLOAT_EQ(info->leftEndSprite->getPositionX(), -79);
        EXPECT_FLOAT_EQ(info->sliceSprite->getPositionX(), -72);
        EXPECT_FLOAT_EQ(info->sliceSprite->getPositionY(), 3) << "y is kept";
    }
    // The last case clamps to width 0, and an empty bar hides the whole controller. A case added
    // at the end with a positive width would break this check.
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(ProgressBarControllerTest, RatioSetterClampsAndStopsATween) {
    controller->setBarWidthRatio(1.5f);
    EXPECT_FLOAT_EQ(controller->getCurrentWidthRatio(), 1);
    controller->tweenBarToWidthWithRatio(0.25f, 1.0f);
    tick(0.1f);
    controller->setBarWidthRatio(0.5f);
    EXPECT_FALSE(controller->isTweening());
    EXPECT_FLOAT_EQ(controller->getCurrentWidthRatio(), 0.5f);
    // 80 frames are about 1.33 s, longer than the 0.9 s the tween had left, so a tween still
    // running underneath would have moved the ratio to 0.25 by now.
    for (int i = 0; i < 80; ++i) tick(1.0f / 60);
    EXPECT_FLOAT_EQ(controller->getCurrentWidthRatio(), 0.5f) << "the stopped tween does not come back";
    // Half of 158 is 79 points, which puts the right end at 79 - 79 = 0.
    EXPECT_FLOAT_EQ(info->rightEndSprite->getPositionX(), 0);
}

TEST_F(ProgressBarControllerTest, TweenWaitsItsDelayThenEasesToTheTarget) {
    controller->setBarWidthRatio(0);
    controller->tweenBarToWidthWithRatio(1.2f, 0.5f, 0.25f);
    // 12 frames are 0.2 s, still inside the 0.25 s delay. The tween already counts as running
    // while it waits.
    for (int i = 0; i < 12; ++i) tick(1.0f / 60);
    EXPECT_TRUE(controller->isTweening());
    EXPECT_FLOAT_EQ(controller->getCurrentWidthRatio(), 0) << "the start ratio during the delay";
    // 18 more frames reach 0.5 s, which is 0.25 s into the 0.5 s tween. The bounds are wide so
    // that the test does not depend on the exact easing curve.
    for (int i = 0; i < 18; ++i) tick(1.0f / 60);
    const float halfway = controller->getCurrentWidthRatio();
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 1.0f);
    // The clock ends at 1 s, past the 0.75 s that delay and tween take together.
    for (int i = 0; i < 30; ++i) tick(1.0f / 60);
    EXPECT_FALSE(controller->isTweening());
    EXPECT_FLOAT_EQ(controller->getCurrentWidthRatio(), 1) << "the target held to 1";
    EXPECT_FLOAT_EQ(info->rightEndSprite->getPositionX(), 79);
}

// A bar of end 10, slice 4, width 100, and bars whose end or slice width is
// 0: those pieces scale to 0, never to an infinite or undefined scale.
TEST_F(ProgressBarControllerTest, SmallBarAndZeroPieceWidths) {
    struct Case {
        float end, slice, width;
        float sliceScale, right, leftX, leftY;
    };
    // Width 95 traced: the right end opens from 100 - 10 = 90, so it shows 5 of 10 points, a scale
    // of -0.5, and the slice fills (90 - 10) / 4 = 20. In the fourth row, with no ends, the slice
    // alone covers 50 / 4 = 12.5.
    const Case cases[] = {
        {10, 4, 0, 0, 0, 0, 0.8f},      // only a squashed left end
        {10, 4, 10.5f, 0.25f, 0, 1, 1}, // 11 points: the slice starts
        {10, 4, 5, 0, 0, 0.5f, 0.9f},   // inside the left end
        {10, 4, 95, 20, -0.5f, 1, 1},   // the right end half open
        {0, 4, 50, 12.5f, 0, 0, 0},     // no end width: no ends
        {10, 0, 50, 0, 0, 1, 1},        // no slice width: no slice
        {0, 0, 100, 0, 0, 0, 0},        //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "end " << c.end << " slice " << c.slice << " width " << c.width);
        // The copy gets its own widths but still refers to the same sprite nodes, so the results
        // are read through info. Each case must therefore set all the scales again, or values of
        // the case before would show.
        auto bar = std::make_shared<ProgressBarInfo>(*info);
        bar->endWidth = c.end;
        bar->sliceWidth = c.slice;
        bar->barWidth = 100;
        auto small = ProgressBarController::create(bar);
        ASSERT_NE(small, nullptr);
        small->setBarWidth(c.width);
        EXPECT_NEAR(info->sliceSprite->getScaleX(), c.sliceScale, 1e-5);
        EXPECT_NEAR(info->rightEndSprite->getScaleX(), c.right, 1e-5);
        EXPECT_NEAR(info->leftEndSprite->getScaleX(), c.leftX, 1e-5);
        EXPECT_NEAR(info->leftEndSprite->getScaleY(), c.leftY, 1e-5);
        EXPECT_FLOAT_EQ(info->leftEndSprite->getPositionX(), -50);
    }
    // 10.5 points show as 11: the right end stands 11 points from the left.
    auto bar = std::make_shared<ProgressBarInfo>(*info);
    bar->endWidth = 10;
    bar->sliceWidth = 4;
    bar->barWidth = 100;
    auto small = ProgressBarController::create(bar);
    ASSERT_NE(small, nullptr);
    small->setBarWidth(10.5f);
    EXPECT_FLOAT_EQ(info->rightEndSprite->getPositionX(), 11 - 50);
}

TEST_F(ProgressBarControllerTest, ANewTweenStartsFromTheLastShownRatio) {
    controller->setBarWidthRatio(0);
    controller->tweenBarToWidthWithRatio(1, 1.0f);
    for (int i = 0; i < 30; ++i) tick(1.0f / 60);
    const float shown = controller->getCurrentWidthRatio();
    ASSERT_GT(shown, 0.3f);
    ASSERT_LT(shown, 0.7f);
    controller->tweenBarToWidthWithRatio(0, 1.0f);
    tick(1.0f / 60);
    // One frame into an eased 1 s tween barely moves the ratio. A restart from the old target
    // would show close to 1 here.
    EXPECT_NEAR(controller->getCurrentWidthRatio(), shown, 0.01f) << "not from the old target 1";
    EXPECT_LE(controller->getCurrentWidthRatio(), shown);
    for (int i = 0; i < 70; ++i) tick(1.0f / 60);
    EXPECT_FLOAT_EQ(controller->getCurrentWidthRatio(), 0);
}

TEST_F(ProgressBarControllerTest, StopTweenEndsAtTheClampedTarget) {
    controller->tweenBarToWidthWithRatio(-0.5f, 2.0f);
    tick(0.1f);
    // Stopping jumps to the end of the tween instead of freezing the ratio where it is: the target
    // -0.5 is held to 0.
    controller->stopTween();
    EXPECT_FALSE(controller->isTweening());
    EXPECT_FLOAT_EQ(controller->getCurrentWidthRatio(), 0);
}

} // namespace
} // namespace gx::test
