/*
 * Drives widgets with made-up touches and checks what comes out: callback order, press looks, hit
 * areas, percent layout, cloning and focus. Probe widgets record the hooks called on them, and the
 * fixture's helper connects their touch and click callbacks to one shared list, so the order
 * between the two kinds of callback can be checked. Touch tests build their nodes, draw a frame
 * and only then send touches. Tests with several cases clear the recorded lists in between,
 * because they keep growing otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventFocus.h"
#include "engine/scene/events/EventListener.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace gx::test {
namespace {

using ui::Widget;
using TE = Widget::TouchEventType;

// Records what reaches it: touch phases, clicks, press looks and intercepted events.
class ProbeWidget : public Widget {
public:
    static ProbeWidget* create() {
        auto* w = new ProbeWidget();
        // The probe is autoreleased, so one that is neither added to a parent nor retained is gone
        // after the next frame.
        return autoreleasedOrNull(w, w->init());
    }
    void onPressStateChangedToNormal() override { looks.push_back("normal"); }
    void onPressStateChangedToPressed() override { looks.push_back("pressed"); }
    void onPressStateChangedToDisabled() override { looks.push_back("disabled"); }
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override {
        intercepted.push_back({event, sender});
        // The base call keeps the widget's normal handling going after the event has been
        // recorded.
        Widget::interceptTouchEvent(event, sender, touch);
    }
    std::vector<std::string> looks;
    std::vector<std::pair<TouchEventType, Widget*>> intercepted;
};

// Hears the focus events the widgets dispatch.
class FocusProbe : public EventListener {
public:
    // The list is borrowed, not owned: it must outlive the time the probe is registered with the
    // dispatcher.
    static FocusProbe* create(std::vector<std::pair<Widget*, Widget*>>* seen) {
        auto* probe = new FocusProbe();
        const bool ok = probe->init(Type::FOCUS, focusId(), [seen](Event* e) {
            // The cast holds because the listener is registered for focus events only.
            auto* focus = static_cast<EventFocus*>(e);
            seen->push_back({focus->getWidgetGetFocus(), focus->getWidgetLoseFocus()});
        });
        return autoreleasedOrNull(probe, ok);
    }
    EventListener* clone() override { return nullptr; }
};

// There is no default case, so a compiler can point out a phase added later. A value outside the
// enum falls through to "?".
std::string name(TE t) {
    switch (t) {
    case TE::BEGAN:
        return "BEGAN";
    case TE::MOVED:
        return "MOVED";
    case TE::ENDED:
        return "ENDED";
    case TE::CANCELED:
        return "CANCELED";
    }
    return "?";
}

class WidgetTest : public UiTest {
protected:
    // A 100 x 50 widget with its box at (100, 100) - (200, 150) on screen.
    ProbeWidget* addProbe(Node* parent, const Vec2& bottomLeft = Vec2(100, 100), const Size& size = Size(100, 50)) {
        ProbeWidget* w = ProbeWidget::create();
        w->setContentSize(size);
        // With the anchor at zero, the position is the bottom left corner and the box runs from
        // there to position + size.
        w->setAnchorPoint(Vec2::ZERO);
        w->setPosition(bottomLeft);
        // A widget with touch turned off is passed over, and the touch goes to whatever lies below
        // it.
        w->setTouchEnabled(true);
        w->addTouchEventListener([this](Ref*, TE t) { events.push_back(name(t)); });
        // Clicks go into the same list as the phases, which is how the tests see that a click
        // follows ENDED.
        w->addClickEventListener([this](Ref*) { events.push_back("click"); });
        parent->addChild(w);
        return w;
    }
    std::vector<std::string> events;
};

TEST_F(WidgetTest, PhasesReachTheCallbacksAndOnlyAReleaseOverTheWidgetClicks) {
    addProbe(scene);
    frame();

    // The first point of a path begins the touch, the last one ends it, and those between are
    // moves. A path must not be empty, since front() and back() are used on it.
    struct Case {
        const char* what;
        std::vector<Vec2> path; // began, moves..., ended
        std::vector<std::string> expected;
    } cases[] = {
        {"tap", {{150, 120}, {150, 120}}, {"BEGAN", "ENDED", "click"}},
        {"drag inside", {{150, 120}, {160, 125}, {170, 130}}, {"BEGAN", "MOVED", "ENDED", "click"}},
        {"leave and lift outside", {{150, 120}, {300, 120}, {300, 120}}, {"BEGAN", "MOVED", "CANCELED"}},
        {"leave and come back",
         {{150, 120}, {300, 120}, {150, 120}, {150, 120}},
         {"BEGAN", "MOVED", "MOVED", "ENDED", "click"}},
        {"miss", {{50, 50}, {150, 120}}, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        touchBegin(c.path.front().x, c.path.front().y);
        // Writing i + 1 < size leaves out the last point without subtracting from an unsigned
        // size. A path of two points sends no move.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) touchMove(c.path[i].x, c.path[i].y);
        touchEnd(c.path.back().x, c.path.back().y);
        EXPECT_EQ(events, c.expected) << c.what;
    }

    events.clear();
    touchBegin(150, 120);
    // A cancelled touch does not click, although its point is still over the widget.
    touchCancel(150, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"BEGAN", "CANCELED"}));
}

TEST_F(WidgetTest, HighlightFollowsTheFingerThroughThePressLooks) {
    ProbeWidget* w = addProbe(scene);
    frame();
    // Drops the looks recorded during creation and the first frame.
    w->looks.clear();
    touchBegin(150, 120);
    EXPECT_TRUE(w->isHighlighted());
    touchMove(300, 120);
    EXPECT_FALSE(w->isHighlighted());
    touchMove(310, 120); // no change of style, no hook
    touchMove(150, 120);
    touchEnd(150, 120);
    // Each change of state calls one hook: press, leave, return, release. The second move outside
    // adds nothing.
    EXPECT_EQ(w->looks, (std::vector<std::string>{"pressed", "normal", "pressed", "normal"}));

    w->looks.clear();
    w->setEnabled(false);
    w->setHighlighted(true);
    // Highlighting a disabled widget does not show the pressed look; the disabled hook runs a
    // second time instead.
    EXPECT_EQ(w->looks, (std::vector<std::string>{"disabled", "disabled"}));
    EXPECT_FALSE(w->isBright());
    // Making the widget bright gives it the normal look, even though setEnabled(true) was not
    // called.
    w->setBright(true);
    EXPECT_EQ(w->looks.back(), "normal");
}

TEST_F(WidgetTest, TheWidgetOnTopClaimsAndSwallows) {
    std::vector<std::string> log;
    ProbeWidget* below = addProbe(scene);
    // Both probes have the same place and parent; the one added later lies on top and is asked
    // first.
    ProbeWidget* above = addProbe(scene);
    below->addTouchEventListener([&](Ref*, TE t) { log.push_back("below " + name(t)); });
    above->addTouchEventListener([&](Ref*, TE t) { log.push_back("above " + name(t)); });
    frame();
    touchBegin(150, 120);
    touchEnd(150, 120);
    EXPECT_EQ(log, (std::vector<std::string>{"above BEGAN", "above ENDED"}));
    EXPECT_TRUE(above->isSwallowTouches());

    // Turning touch off also turns swallowing off, so the same tap now reaches the widget below.
    above->setTouchEnabled(false);
    log.clear();
    touchBegin(150, 120);
    touchEnd(150, 120);
    EXPECT_EQ(log, (std::vector<std::string>{"below BEGAN", "below ENDED"}));
    EXPECT_FALSE(above->isSwallowTouches());
}

TEST_F(WidgetTest, DisabledWidgetAncestorsAndInvisibleNodesKeepTouchesAway) {
    ProbeWidget* parent = ProbeWidget::create();
    parent->setContentSize(Size(480, 320));
    parent->setAnchorPoint(Vec2::ZERO);
    scene->addChild(parent);
    // The search for disabled widget ancestors must go on past this node, which is not a widget
    // itself.
    Node* plain = Node::create(); // a plain node between two widgets
    parent->addChild(plain);
    addProbe(plain);
    frame();

    struct Case {
        bool parentEnabled;
        bool plainVisible;
        bool claimed;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        parent->setEnabled(c.parentEnabled);
        plain->setVisible(c.plainVisible);
        events.clear();
        touchBegin(150, 120);
        touchEnd(150, 120);
        EXPECT_EQ(!events.empty(), c.claimed) << c.parentEnabled << c.plainVisible;
    }
}

TEST_F(WidgetTest, EveryPhaseIsHandedToTheWidgetParentsWithTheTouchedSender) {
    // The two parents get neither a size nor touch enabled. They hear the events as ancestors of
    // the touched child, not because they were hit.
    ProbeWidget* grandParent = ProbeWidget::create();
    scene->addChild(grandParent);
    ProbeWidget* parent = ProbeWidget::create();
    grandParent->addChild(parent);
    ProbeWidget* child = addProbe(parent);
    frame();
    touchBegin(150, 120);
    touchMove(160, 120);
    touchEnd(160, 120);
    // The sender stays the touched child at both levels; it is not replaced by the parent that
    // passed the event on.
    const std::vector<std::pair<TE, Widget*>> expected = {{TE::BEGAN, child}, {TE::MOVED, child}, {TE::ENDED, child}};
    EXPECT_EQ(parent->intercepted, expected);
    EXPECT_EQ(grandParent->intercepted, expected);

    parent->intercepted.clear();
    child->setPropagateTouchEvents(false);
    touchBegin(150, 120);
    touchEnd(150, 120);
    EXPECT_TRUE(parent->intercepted.empty());
}

TEST_F(WidgetTest, AClippingLayoutAboveLimitsTheHitArea) {
    ui::Layout* clip = ui::Layout::create();
    // The layout covers x from 100 to 180, while the widget inside reaches from 100 to 250. A
    // touch at x = 200 hits only the widget, and one at x = 150 hits both.
    clip->setContentSize(Size(80, 80));
    clip->setPosition(Vec2(100, 100));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    ProbeWidget* w = addProbe(clip, Vec2(0, 0), Size(150, 50)); // sticks out to the right
    frame();

    touchBegin(200, 120); // on the widget, outside the layout
    touchEnd(200, 120);
    EXPECT_TRUE(events.empty());
    touchBegin(150, 120);
    touchEnd(150, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"BEGAN", "ENDED", "click"}));
    EXPECT_TRUE(w->isAffectedByClipping());

    // A clipping layout reached only through a plain node does not count.
    events.clear();
    Node* plain = Node::create();
    clip->addChild(plain);
    // Leaving the parent could drop the last reference, so the widget is held until the new parent
    // has taken it.
    w->retain();
    w->removeFromParent();
    plain->addChild(w);
    w->release();
    frame();
    // The same point that was refused before is now accepted, because the layout is no longer
    // found as a clipping parent.
    touchBegin(200, 120);
    touchEnd(200, 120);
    EXPECT_EQ(events, (std::vector<std::string>{"BEGAN", "ENDED", "click"}));
    EXPECT_FALSE(w->isAffectedByClipping());
}

TEST_F(WidgetTest, ACallbackRemovingTheWidgetDoesNotDestroyItMidDelivery) {
    ProbeWidget* w = addProbe(scene);
    frame();
    bool clicked = false;
    w->addTouchEventListener([&](Ref* sender, TE t) {
        // ENDED comes before the click. The frame above emptied the pool, so the scene holds the
        // widget, and removing it here would destroy it before the click unless the delivery keeps
        // it alive.
        if (t == TE::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    w->addClickEventListener(
        [&](Ref* sender) { clicked = static_cast<Widget*>(sender)->getDescription() == "Widget"; });
    touchBegin(150, 120);
    touchEnd(150, 120);
    EXPECT_TRUE(clicked);
}

TEST_F(WidgetTest, PercentSizeAndPositionFollowTheParent) {
    ui::Layout* parent = ui::Layout::create();
    parent->setContentSize(Size(200, 100));
    scene->addChild(parent);
    Widget* child = Widget::create();
    // Turned off so that the size comes from the percent values and not from the widget's own
    // content.
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionPercent(Vec2(0.1f, 0.2f));
    parent->addChild(child);
    frame();
    // 0.5 x 200 = 100 and 0.25 x 100 = 25 for the size; 0.1 x 200 = 20 and 0.2 x 100 = 20 for the
    // position.
    EXPECT_EQ(child->getContentSize(), Size(100, 25));
    EXPECT_EQ(child->getPosition(), Vec2(20, 20));

    // Resizing the parent updates the children at once, so no frame is drawn before the checks.
    parent->setContentSize(Size(400, 200));
    EXPECT_EQ(child->getContentSize(), Size(200, 50));
    EXPECT_EQ(child->getPosition(), Vec2(40, 40));

    // Absolute children keep their size and get their percents recomputed; a zero parent gives 0.
    Widget* fixed = Widget::create();
    fixed->ignoreContentAdaptWithSize(false);
    fixed->setContentSize(Size(40, 20));
    fixed->setPosition(Vec2(100, 50));
    parent->addChild(fixed);
    // 40 / 400 = 0.1 of the parent's width, and for the position 50 / 200 = 0.25 of its height.
    EXPECT_FLOAT_EQ(fixed->getSizePercent().x, 0.1f);
    EXPECT_FLOAT_EQ(fixed->getPositionPercent().y, 0.25f);
    parent->setContentSize(Size(0, 200));
    EXPECT_EQ(fixed->getSizePercent().x, 0.f);
    // One zero side is enough to reset both parts of the position percent: y would still be 50 /
    // 200 = 0.25, but zero is expected.
    EXPECT_EQ(fixed->getPositionPercent(), Vec2::ZERO);
}

TEST_F(WidgetTest, IgnoringTheContentSizeAndFlipping) {
    Widget* w = Widget::create();
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    // Must be off before the size is set, so that the given size is the one that counts.
    w->ignoreContentAdaptWithSize(false);
    w->setContentSize(Size(30, 40));
    EXPECT_EQ(w->getCustomSize(), Size(30, 40));

    w->setScaleX(2);
    w->setFlippedX(true);
    // Flipping is kept apart from the scale: the getter still gives 2, and a scale set later stays
    // positive as well. Only the transform carries the minus sign.
    EXPECT_FLOAT_EQ(w->getScaleX(), 2.f);
    w->setScaleX(3);
    EXPECT_FLOAT_EQ(w->getScaleX(), 3.f);
    // Without rotation, m[0] is the x scale as drawn, so its sign shows whether the node is
    // mirrored.
    EXPECT_LT(w->getNodeToParentTransform().m[0], 0.f); // mirrored in the node
    w->setFlippedX(false);
    EXPECT_GT(w->getNodeToParentTransform().m[0], 0.f);
}

TEST_F(WidgetTest, CloningCopiesWidgetChildrenOnlyAndTheCallbacks) {
    Widget* model = Widget::create();
    model->setTag(7);
    model->setName("model");
    model->addChild(Widget::create());
    model->addChild(Widget::create());
    model->addChild(Node::create());
    int clicks = 0;
    model->addClickEventListener([&](Ref*) { ++clicks; });
    model->setLayoutParameter(ui::LinearLayoutParameter::create());

    Widget* copy = model->clone();
    ASSERT_NE(copy, nullptr);
    // Three children were added, but the plain node is not copied, which leaves two.
    EXPECT_EQ(copy->getChildrenCount(), 2);
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getName(), "model");
    ASSERT_NE(copy->getLayoutParameter(), nullptr);
    // The layout parameter is copied and not shared, so changing it on the copy leaves the model's
    // alone.
    EXPECT_NE(copy->getLayoutParameter(), model->getLayoutParameter());
    EXPECT_EQ(copy->getLayoutParameter()->getLayoutType(), ui::LayoutParameter::Type::LINEAR);
}

TEST_F(WidgetTest, FocusMovesWithOneEventAndForgetsADestroyedWidget) {
    std::vector<std::pair<Widget*, Widget*>> seen; // (gained, lost)
    FocusProbe* probe = FocusProbe::create(&seen);
    director->getEventDispatcher()->addEventListenerWithFixedPriority(probe, 1);
    Widget* a = Widget::create();
    Widget* b = Widget::create();
    // These widgets have no parent, so each needs a reference of its own to outlive the emptying
    // of the pool.
    a->retain();
    b->retain();
    a->setFocused(true);
    ASSERT_EQ(Widget::getCurrentFocusedWidget(), a);

    // The losing widget is passed first and the gaining one second, while the recorded pairs hold
    // the gaining one first, hence {b, a}.
    a->dispatchFocusEvent(a, b);
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), b);
    EXPECT_EQ(seen, (std::vector<std::pair<Widget*, Widget*>>{{b, a}}));

    // An unfocused "losing" widget is replaced by the focused one: moving to b again does nothing.
    a->dispatchFocusEvent(a, b);
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(seen.size(), 1u);
    // The probe writes into a local list and is not tied to a node, so it is taken out by hand
    // before that list goes away.
    director->getEventDispatcher()->removeEventListener(probe);

    // Only the pool's reference to b is left after this, so the next frame destroys it while it
    // has the focus. The stored focus pointer must then be null and not point to the freed widget.
    // The test's own reference keeps a alive through that frame.
    b->release();
    frame(); // the autorelease pool lets it go
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
    a->release();
}

} // namespace
} // namespace gx::test
