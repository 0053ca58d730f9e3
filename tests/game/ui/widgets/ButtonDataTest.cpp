// The button record: creation defaults, set-up, hit tests in the drawing
// node's space and the press, release and pulse animations on real actions.

#include "game/ui/widgets/ButtonData.h"

#include "game/core/shell/UiTestSupport.h"

#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"

#include <algorithm>

namespace gx::test {
namespace {

// Counts the actions the manager still holds for the node, so zero means nothing is left to drive
// it.
size_t runningActions(Node* node) {
    return node->getActionManager()->getNumberOfRunningActionsInTarget(node);
}
// Gives null when the node has no action with this tag, which is how the pulse test tells a pulse
// from a press.
Action* actionByTag(Node* node, int tag) {
    return node->getActionManager()->getActionByTag(tag, node);
}

// Builds a fresh record and a small tree for each test: the scene holds graphics, which holds
// animated. Hit tests follow the transform of graphics, while the press and pulse change the scale
// of animated.
class ButtonDataTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        graphics = qm_node_allocator<Node>::hold(Node::create());
        animated = qm_node_allocator<Node>::hold(Node::create());
        graphics->addChild(animated.get());
        scene->addChild(graphics.get());
        graphics->setPosition(100, 100);
        data = ButtonData::create();
        // A fatal failure here keeps the test body from running, so the tests can use data without
        // checking it for null.
        ASSERT_TRUE(data);
    }
    void TearDown() override {
        // The record and the nodes are let go before the base fixture tears down what they were
        // set up in.
        data.reset();
        animated.reset();
        graphics.reset();
        UiTest::TearDown();
    }
    std::shared_ptr<Node> graphics, animated;
    std::shared_ptr<ButtonData> data;
};

TEST_F(ButtonDataTest, CreationDefaults) {
    EXPECT_FALSE(data->isVisible());
    EXPECT_EQ(data->touchRect.origin, Vec2(-50, -50));
    EXPECT_EQ(data->touchRect.size, Size(100, 100));
    EXPECT_EQ(data->extraFlag1, 1);
    EXPECT_EQ(data->extraFlag2, 1);
    EXPECT_EQ(data->extraValue1, -1);
    EXPECT_EQ(data->extraValue2, -1);
    EXPECT_TRUE(data->takesTouches);
    EXPECT_FALSE(data->disabled || data->pulsing || data->pressed || data->held || data->activeOutsideFrame);
    EXPECT_EQ(data->getParent(), nullptr);
}

TEST_F(ButtonDataTest, SetupTakesTheAnimatedNodesScale) {
    // Must come before setup, which reads the node's current scale as baseScale. A press then goes
    // to 0.9 of that: 0.8 * 0.9 = 0.72.
    animated->setScale(0.8f);
    data->setup(Rect(-20, -10, 40, 20), graphics, animated, 7, 2001);
    EXPECT_FLOAT_EQ(data->baseScale, 0.8f);
    EXPECT_EQ(data->buttonId, 7);
    EXPECT_EQ(data->subId, 2001);
    EXPECT_EQ(data->getGraphics(), graphics);
    data->animatePress();
    run(0.1f);
    EXPECT_NEAR(animated->getScale(), 0.72f, 1e-5);

    auto bare = ButtonData::create();
    // With no animated node there is no scale to read, so baseScale is 1; the omitted last
    // argument leaves subId at 0.
    bare->setupWithRect(Rect(0, 0, 1, 1), graphics, nullptr, 3);
    EXPECT_FLOAT_EQ(bare->baseScale, 1);
    EXPECT_EQ(bare->subId, 0);
    bare->animatePress(); // nothing to animate, but the state changes
    EXPECT_TRUE(bare->pressed);
}

TEST_F(ButtonDataTest, HitTestIsInTheDrawingNodesSpace) {
    data->setup(Rect(-20, -10, 40, 20), graphics, animated, 1, 0);
    graphics->setScale(2);
    // The rectangle covers 60..140 x 80..120 in world space at scale 2.
    EXPECT_TRUE(data->containsWorldPoint(Vec2(100, 100)));
    // In local units this is ((62 - 100) / 2, (82 - 100) / 2) = (-19, -9), just inside the corner
    // at (-20, -10).
    EXPECT_TRUE(data->containsWorldPoint(Vec2(62, 82)));
    // Local x is (58 - 100) / 2 = -21, one unit past the left edge. Ignoring the scale would give
    // -42.
    EXPECT_FALSE(data->containsWorldPoint(Vec2(58, 100)));
    EXPECT_FALSE(data->containsWorldPoint(Vec2(100, 125)));
}

TEST_F(ButtonDataTest, PressScalesDownAndReleaseScalesBack) {
    data->setup(Rect(-20, -10, 40, 20), graphics, animated, 1, 0);
    data->animatePress();
    run(0.03f);
    EXPECT_LT(animated->getScale(), 1.0f); // under way: 0.05 s in all
    // Brings the total to 0.08 s, past the 0.05 s press, so the scale has settled.
    run(0.05f);
    EXPECT_NEAR(animated->getScale(), 0.9f, 1e-5);
    data->animatePress(); // a second press changes nothing
    EXPECT_TRUE(data->pressed);
    data->animateRelease();
    EXPECT_FALSE(data->pressed);
    // Lets the release finish; otherwise its own action would still be counted in the check for
    // zero below.
    run(0.1f);
    EXPECT_NEAR(animated->getScale(), 1.0f, 1e-5);
    // Release on a button that is not pressed runs nothing.
    data->animateRelease();
    EXPECT_EQ(runningActions(animated.get()), 0u);
}

TEST_F(ButtonDataTest, PulsingButtonReturnsToPulsingAfterRelease) {
    data->setup(Rect(-20, -10, 40, 20), graphics, animated, 1, 0);
    data->startPulsing();
    EXPECT_TRUE(data->pulsing);
    ASSERT_NE(actionByTag(animated.get(), ButtonData::kPulseTag), nullptr);
    // Between 0.9 and 1 and back, 0.6 s a round.
    float low = 1, high = 0;
    // 80 frames at 1/60 s are about 1.33 s, a little over two rounds, so both ends of the pulse
    // are passed. A frame can miss the exact turning point, hence the wider tolerance.
    for (int i = 0; i < 80; ++i) {
        frame(1.0f / 60);
        low = std::min(low, animated->getScale());
        high = std::max(high, animated->getScale());
    }
    EXPECT_NEAR(low, 0.9f, 2e-3);
    EXPECT_NEAR(high, 1.0f, 2e-3);
    data->animatePress();
    // Pulse and press both drive the scale of the same node, so the press takes the pulse off
    // first.
    EXPECT_EQ(actionByTag(animated.get(), ButtonData::kPulseTag), nullptr);
    ASSERT_NE(actionByTag(animated.get(), ButtonData::kPressTag), nullptr);
    data->animateRelease();
    // No frame runs after the release, so the pulse action must already be attached when
    // animateRelease returns.
    EXPECT_NE(actionByTag(animated.get(), ButtonData::kPulseTag), nullptr);
    data->stopPulsing();
    EXPECT_FALSE(data->pulsing);
    run(0.1f);
    EXPECT_NEAR(animated->getScale(), 1.0f, 1e-5);
}

TEST_F(ButtonDataTest, DisabledButtonNeitherPressesNorPulses) {
    data->setup(Rect(-20, -10, 40, 20), graphics, animated, 1, 0);
    data->disable();
    EXPECT_TRUE(data->isDisabled());
    data->animatePress();
    data->startPulsing();
    EXPECT_FALSE(data->pressed);
    EXPECT_FALSE(data->pulsing);
    // One count covers both calls above: neither left an action behind.
    EXPECT_EQ(runningActions(animated.get()), 0u);
    data->enable();
    data->animatePress();
    EXPECT_TRUE(data->pressed);
}

TEST_F(ButtonDataTest, OwnerObjectGoesWithTheRecord) {
    auto owned = std::make_shared<int>(5);
    std::weak_ptr<int> watch = owned;
    data->ownerObject = owned;
    // Leaves the record as the only owner, so watch now follows the record's lifetime.
    owned.reset();
    EXPECT_FALSE(watch.expired());
    data.reset();
    drainPool(); // the creator's autoreleased reference
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace gx::test
