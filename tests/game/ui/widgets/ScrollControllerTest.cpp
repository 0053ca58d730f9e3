// The scroll controller on a real content node and real frames of 1/60 s:
// the dead zone, resting fingers, release speed, friction, overscroll and its
// hard limit, the return animation, page snapping and recycled loop items.

#include "game/ui/widgets/ScrollController.h"

#include "game/core/shell/UiTestSupport.h"

#include "game/core/shell/Clock.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include "engine/scene/ActionManager.h"

#include <cmath>

namespace gx::test {
namespace {

class ScrollControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        setDeviceClock([this] { return now; });
        content = qm_node_allocator<Node>::hold(Node::create());
        scene->addChild(content.get());
    }
    void TearDown() override {
        controller.reset();
        content.reset();
        setDeviceClock(nullptr);
        UiTest::TearDown();
    }
    // A horizontal list: view 300 wide, content 1000 wide (range 700).
    void makeController(bool horizontal = true, bool vertical = false, Size contentSize = Size(1000, 100)) {
        auto info = ScrollInfo::create();
        info->horizontal = horizontal;
        info->vertical = vertical;
        info->content = content;
        info->viewSize = Size(300, 200);
        info->contentSize = contentSize;
        info->touchRect = Rect(-150, -100, 300, 200);
        controller = ScrollController::create(info);
        ASSERT_TRUE(controller);
        scene->addChild(controller.get());
    }
    // A finger that starts at `from`; each step moves it and runs a frame.
    std::shared_ptr<TouchPointInfo> press(Vec2 from) {
        auto touch = TouchPointInfo::create(from);
        controller->beginDragWithTouchPoint(touch);
        return touch;
    }
    void move(TouchPointInfo& touch, Vec2 by) {
        now += 1.0 / 60;
        touch.recordCurrentPosition();
        touch.currentPosition += by;
        frame(1.0f / 60);
    }
    float x() const { return content->getPositionX(); }
    float y() const { return content->getPositionY(); }

    double now = 5000;
    std::shared_ptr<Node> content;
    std::shared_ptr<ScrollController> controller;
};

TEST_F(ScrollControllerTest, RangesComeFromContentAndView) {
    makeController(true, true, Size(1000, 150));
    EXPECT_EQ(controller->getScrollRange(), Vec2(700, 0));
    EXPECT_EQ(controller->getLimit(), Vec2(0, 0));
    controller->setContentSize(Size(200, 500));
    EXPECT_EQ(controller->getScrollRange(), Vec2(0, 300));
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(ScrollControllerTest, CentredSmallContentRestsInTheMiddle) {
    auto info = ScrollInfo::create();
    info->content = content;
    info->vertical = true;
    info->centerSmallContent = true;
    info->origin = Vec2(10, 20);
    info->viewSize = Size(300, 200);
    info->contentSize = Size(101, 51);
    controller = ScrollController::create(info);
    ASSERT_TRUE(controller);
    // (300 - 101) / 2 = 99.5 rounds away from zero; y goes down by 74.5 -> 75.
    EXPECT_EQ(controller->getLimit(), Vec2(10 + 100, 20 - 75));
}

TEST_F(ScrollControllerTest, FingerMustTravelTwentyPointsFirst) {
    makeController();
    auto touch = press(Vec2(200, 100));
    for (int i = 0; i < 3; ++i) move(*touch, Vec2(-5, 0)); // 15 points
    EXPECT_FLOAT_EQ(x(), 0);
    for (int i = 0; i < 2; ++i) move(*touch, Vec2(-5, 0)); // 25 points: the last 5 count
    EXPECT_FLOAT_EQ(x(), -5);
    EXPECT_TRUE(controller->wasDragged());
    EXPECT_TRUE(controller->isDragging());
}

TEST_F(ScrollControllerTest, RestingFingerStopsPushing) {
    makeController();
    auto touch = press(Vec2(200, 100));
    for (int i = 0; i < 6; ++i) move(*touch, Vec2(-10, 0));
    const float before = x();
    EXPECT_LT(before, 0);
    // The last movement is still there, but it is older than 0.03 s.
    now += 0.05;
    frame(1.0f / 60);
    EXPECT_FLOAT_EQ(x(), before);
}

TEST_F(ScrollControllerTest, ReleaseSpeedIsHalvedClampedAndDecays) {
    struct Case {
        float step;     // finger movement per frame
        float expected; // speed right after release
    };
    for (const Case& c : {Case{-8, -8}, Case{-30, -30}, Case{-70, -50}}) {
        SCOPED_TRACE(c.step);
        content->setPosition(-300, 0);
        makeController();
        auto touch = press(Vec2(400, 100));
        touch->currentPosition.x += c.step;
        touch->recordCurrentPosition();
        touch->currentPosition.x += c.step;
        // Two recorded moves of `step`: movement over three entries is 2 x step.
        controller->endDrag();
        EXPECT_FLOAT_EQ(controller->getSpeed().x, c.expected);
        EXPECT_FALSE(controller->isDragging());
        const float start = x();
        frame(1.0f / 60);
        EXPECT_FLOAT_EQ(x(), start + c.expected);
        EXPECT_FLOAT_EQ(controller->getSpeed().x, c.expected * 0.95f);
        scene->removeChild(controller.get());
    }
}

TEST_F(ScrollControllerTest, OverscrollNeverPassesOneHundredPoints) {
    makeController();
    auto touch = press(Vec2(100, 100));
    // Drag right past the near end: at a tenth of the finger beyond it.
    for (int i = 0; i < 40; ++i) move(*touch, Vec2(60, 0));
    EXPECT_LE(x(), 100.0f);
    EXPECT_GT(x(), 0.0f);
    content->setPositionX(500);
    frame(1.0f / 60);
    EXPECT_FLOAT_EQ(x(), 100);
    controller->endDrag();
    controller->setContentPositionClamped(Vec2(-2000, 0));
    EXPECT_FLOAT_EQ(x(), -700);
}

TEST_F(ScrollControllerTest, ContentPastTheNearEndReturnsInAQuarterSecond) {
    makeController();
    content->setPositionX(60);
    frame(1.0f / 60); // coasting: speed 0 < 1 starts the return
    EXPECT_TRUE(controller->isTweening());
    run(0.1f);
    EXPECT_GT(x(), 0);
    EXPECT_LT(x(), 60);
    run(0.2f);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_FALSE(controller->isTweening());
}

TEST_F(ScrollControllerTest, DestroyedControllerLeavesNoAnimationBehind) {
    makeController();
    content->setPositionX(60);
    frame(1.0f / 60); // the return animation starts on the content
    ASSERT_NE(content->getActionManager()->getActionByTag(ScrollController::kTweenTag, content.get()), nullptr);
    scene->removeChild(controller.get());
    controller.reset();
    drainPool();
    EXPECT_EQ(content->getActionManager()->getActionByTag(ScrollController::kTweenTag, content.get()), nullptr);
    const float stoppedAt = x();
    run(0.3f); // nothing moves the content or calls back into the controller that is gone
    EXPECT_FLOAT_EQ(x(), stoppedAt);
}

TEST_F(ScrollControllerTest, TweenIgnoredWhileDraggingAndStoppedByANewTouch) {
    makeController();
    auto touch = press(Vec2(100, 100));
    controller->tweenToPosition(Vec2(-300, 0));
    EXPECT_FALSE(controller->isTweening());
    controller->endDrag();
    controller->tweenToPosition(Vec2(-300, 0));
    run(0.1f);
    const float midway = x();
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -300);
    press(Vec2(100, 100));
    run(0.3f);
    EXPECT_FLOAT_EQ(x(), midway);
}

TEST_F(ScrollControllerTest, VerticalPagesSnapToTheNearestMultiple) {
    struct Case {
        float y, page;
    };
    for (const Case& c : {Case{149, 100}, Case{150, 200}, Case{-150, -200}, Case{49, 0}}) {
        SCOPED_TRACE(c.y);
        auto info = ScrollInfo::create();
        info->horizontal = false;
        info->vertical = true;
        info->snapToPages = true;
        info->pageSize = 100;
        info->origin = Vec2(0, -1000); // every case lies inside the range
        info->content = content;
        info->viewSize = Size(300, 200);
        info->contentSize = Size(300, 5000);
        controller = ScrollController::create(info);
        scene->addChild(controller.get());
        content->setPosition(0, c.y);
        controller->snapToPage();
        run(0.3f);
        EXPECT_FLOAT_EQ(y(), c.page);
        scene->removeChild(controller.get());
    }
}

TEST_F(ScrollControllerTest, VerticalListsKeepToTheirOwnRangeInBothDirections) {
    // View 200 tall, content 500 tall: a range of 300 points that lies above
    // the near end, or below it when the list is reversed.
    struct Case {
        bool reverse;
        float start;
        float afterOneFrame; // where the hard limit leaves it
        float rest;          // where coasting and the return leave it
    };
    const Case cases[] = {
        {false, 200, 200, 200},  {false, 350, 350, 300},   {false, 1000, 400, 300},  {false, -50, -50, 0},
        {false, -1000, -100, 0}, {true, -200, -200, -200}, {true, -350, -350, -300}, {true, -1000, -400, -300},
        {true, 50, 50, 0},       {true, 1000, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.reverse ? "reversed " : "normal ") << c.start);
        auto info = ScrollInfo::create();
        info->horizontal = false;
        info->vertical = true;
        info->reverseVertical = c.reverse;
        info->content = content;
        info->viewSize = Size(300, 200);
        info->contentSize = Size(300, 500);
        controller = ScrollController::create(info);
        ASSERT_TRUE(controller);
        scene->addChild(controller.get());
        content->setPosition(0, c.start);
        frame(1.0f / 60);
        EXPECT_FLOAT_EQ(y(), c.afterOneFrame);
        run(0.5f);
        EXPECT_FLOAT_EQ(y(), c.rest);
        EXPECT_FALSE(controller->isTweening());
        scene->removeChild(controller.get());
    }

    // A finger dragging a reversed list downwards reaches its far end and at
    // most 100 points past it.
    auto info = ScrollInfo::create();
    info->horizontal = false;
    info->vertical = true;
    info->reverseVertical = true;
    info->content = content;
    info->viewSize = Size(300, 200);
    info->contentSize = Size(300, 500);
    controller = ScrollController::create(info);
    scene->addChild(controller.get());
    content->setPosition(0, 0);
    auto touch = press(Vec2(0, 100));
    float lowest = 0;
    for (int i = 0; i < 40; ++i) {
        move(*touch, Vec2(0, -30));
        lowest = std::min(lowest, y());
    }
    EXPECT_LT(lowest, -300) << "the list never reached its far end";
    EXPECT_GE(lowest, -400);
    controller->endDrag();
    run(1.0f);
    EXPECT_FLOAT_EQ(y(), -300);
}

TEST_F(ScrollControllerTest, PageSizeZeroNeverDivides) {
    auto info = ScrollInfo::create();
    info->horizontal = false;
    info->vertical = true;
    info->snapToPages = true;
    info->content = content;
    info->viewSize = Size(300, 200);
    info->contentSize = Size(300, 5000);
    controller = ScrollController::create(info);
    scene->addChild(controller.get());
    content->setPosition(0, 120);
    controller->snapToPage();
    run(0.3f);
    EXPECT_FALSE(std::isnan(y()));
    EXPECT_FLOAT_EQ(y(), 120);
}

TEST_F(ScrollControllerTest, LoopingRecyclesTwoItemsPerFrame) {
    auto info = ScrollInfo::create();
    info->content = content;
    info->viewSize = Size(300, 200);
    info->contentSize = Size(100000, 200);
    info->loopItemSpacing = 50;
    controller = ScrollController::create(info);
    scene->addChild(controller.get());
    std::vector<std::shared_ptr<Node>> items;
    std::vector<int> calls;
    for (int i = 0; i < 16; ++i) {
        items.push_back(qm_node_allocator<Node>::hold(Node::create()));
        content->addChild(items.back().get());
        controller->addLoopItem(items.back().get());
    }
    controller->loopItemCallback = [&calls](Node* item) { calls.push_back(item->getTag()); };
    controller->startLooping();
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls.front(), -4);
    EXPECT_EQ(calls.back(), 11);
    calls.clear();

    content->setPositionX(-125); // 2.5 spacings in one frame
    frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<int>{12, 13}));
    frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<int>{12, 13, 14, 15}));
    EXPECT_FLOAT_EQ(controller->getLoopAccumulated(), -25);
    frame(1.0f / 60);
    EXPECT_EQ(calls.size(), 4u);
    // Back to the right: the last two items return to the front.
    calls.clear();
    content->setPositionX(-125 + 75);
    frame(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<int>{-1, -2}));
    EXPECT_FLOAT_EQ(controller->getLoopAccumulated(), 0);
    for (auto& item : items) item->removeFromParent();
}

TEST_F(ScrollControllerTest, NoLoopingWithoutACallback) {
    makeController();
    auto item = qm_node_allocator<Node>::hold(Node::create());
    controller->addLoopItem(item.get());
    controller->startLooping();
    EXPECT_FALSE(controller->isLooping());
    content->setPositionX(-400);
    frame(1.0f / 60); // would call an empty callback if looping had started
    EXPECT_EQ(item->getTag(), Node::INVALID_TAG);
}

} // namespace
} // namespace gx::test
