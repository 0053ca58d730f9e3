// Touches through the GL view on an open popup: presses, slides, clicks only
// on release over the same button, cancels, outside taps, the close button
// while a list drags, and the per-frame press look.

#include "game/ui/widgets/PopupTestSupport.h"

#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScrollController.h"

namespace gx::test {
namespace {

// Each test starts with a fully opened popup and two plain buttons, left with id 1 and right with
// id 2. Touches go through the GL view, so claiming and hit testing run as they do in play.
class PopupTouchesTest : public PopupTest {
protected:
    // A 300 x 200 popup that closes on outside taps, with two buttons side by
    // side at (-60, 0) and (60, 0) in the frame (each 88 x 88).
    void SetUp() override {
        PopupTest::SetUp();
        TestPopup::Config config;
        // The type decides about outside taps here: closesOutside stays false, yet this popup
        // closes on them, while type 6 with the same settings stays open.
        config.type = 0;
        config.size = Size(300, 200);
        // Returns after 0.35 s of frames, when the opening is over. Before that the popup claims
        // no touches.
        popup = open(config);
        ASSERT_TRUE(popup);
        left = popup->addButton(4, 1);
        right = popup->addButton(5, 2);
        left->setPosition(-60, 0);
        right->setPosition(60, 0);
    }
    void TearDown() override {
        // The test's own references go first, so the popup is not kept alive by them while the
        // base class takes the scene down.
        left.reset();
        right.reset();
        popup.reset();
        PopupTest::TearDown();
    }
    // Turns a point relative to the popup's middle into a screen point, as the frame sits at the
    // screen centre.
    Vec2 at(Vec2 framePoint) const { return centre + framePoint; }

    std::shared_ptr<TestPopup> popup;
    std::shared_ptr<ButtonGraphics> left, right;
};

TEST_F(PopupTouchesTest, PressLookFollowsTheFinger) {
    touch("began", 1, at({-60, 0}));
    run(0.1f);
    EXPECT_NEAR(left->root->getScale(), 0.9f, 1e-5);
    EXPECT_TRUE(popup->getButtonDataWithId(1)->held);
    // Sliding off releases the look; sliding back presses again.
    touch("moved", 1, at({-60, 90}));
    run(0.1f);
    EXPECT_NEAR(left->root->getScale(), 1.0f, 1e-5);
    EXPECT_FALSE(popup->getButtonDataWithId(1)->held);
    touch("moved", 1, at({-50, 5}));
    run(0.1f);
    EXPECT_NEAR(left->root->getScale(), 0.9f, 1e-5);
    // The caption holder follows the root (not a child of it).
    EXPECT_FLOAT_EQ(left->captionHolder->getScale(), left->root->getScale());
    touch("ended", 1, at({-50, 5}));
    run(0.1f);
    EXPECT_NEAR(left->root->getScale(), 1.0f, 1e-5);
    EXPECT_EQ(popup->clicks, (std::vector<int>{1}));
    EXPECT_TRUE(popup->getTouchPoints().empty());
}

TEST_F(PopupTouchesTest, ClickOnlyOnReleaseOverTheSameButton) {
    struct Case {
        const char* what;
        Vec2 from, to;
        std::vector<int> clicks;
    };
    // The left button covers x from -104 to -16 and the right one from 16 to 104. So (-40, 20) is
    // still on the left button, (0, 0) falls in the gap and (0, 80) is inside the box but above
    // both.
    const Case cases[] = {
        {"same button", {-60, 0}, {-40, 20}, {1}},
        {"other button", {-60, 0}, {60, 0}, {}},
        {"off the button, inside", {-60, 0}, {0, 80}, {}},
        {"began between buttons", {0, 0}, {-60, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popup->clicks.clear();
        touch("began", 1, at(c.from));
        frame(1.0f / 60);
        touch("moved", 1, at(c.to));
        frame(1.0f / 60);
        touch("ended", 1, at(c.to));
        frame(1.0f / 60);
        EXPECT_EQ(popup->clicks, c.clicks);
        EXPECT_FALSE(popup->isClosing());
    }
}

TEST_F(PopupTouchesTest, CancelledTouchNeverClicksOrCloses) {
    touch("began", 1, at({-60, 0}));
    frame(1.0f / 60);
    touch("cancelled", 1, at({-60, 0}));
    frame(1.0f / 60);
    // This point is outside the box, which ends at 150 and 100 from the middle. A release there
    // would close the popup, so the cancel must not count as one.
    touch("began", 2, at({200, 140}));
    frame(1.0f / 60);
    touch("cancelled", 2, at({200, 140}));
    frame(1.0f / 60);
    EXPECT_TRUE(popup->clicks.empty());
    EXPECT_FALSE(popup->isClosing());
    EXPECT_TRUE(popup->getTouchPoints().empty());
}

TEST_F(PopupTouchesTest, OutsideTaps) {
    // Began outside, ended inside: stays open.
    touch("began", 1, at({0, 150}));
    frame(1.0f / 60);
    touch("ended", 1, at({0, 0}));
    frame(1.0f / 60);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_EQ(popup->endedElsewhere, 0);
    // A tap inside on nothing goes to the subclass.
    tap(1, at({0, 60}));
    EXPECT_EQ(popup->endedElsewhere, 1);
    EXPECT_FALSE(popup->isClosing());
    // Began and ended outside: closes.
    EventRecorder events;
    // The recorder starts only now, so the count of 1 belongs to the tap below alone.
    events.listen("START_ANIMATING_OUT_0");
    tap(1, at({0, 150}));
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(events.count("START_ANIMATING_OUT_0"), 1);
}

TEST_F(PopupTouchesTest, PopupThatKeepsOutsideTapsStaysOpen) {
    TestPopup::Config config;
    config.type = 6;
    config.size = Size(300, 200);
    auto kept = open(config);
    tap(3, at({0, 150}));
    EXPECT_FALSE(kept->isClosing());
    kept->animateOut();
    run(0.2f);
}

TEST_F(PopupTouchesTest, CloseButtonWorksOutsideTheBoxButNotWhileAListDrags) {
    auto content = qm_node_allocator<Node>::hold(Node::create());
    popup->getFrame()->addChild(content.get());
    auto info = ScrollInfo::create();
    info->content = content;
    info->viewSize = Size(200, 60);
    // The rectangle spans y from -100 to -40, so the finger at (0, -70) lands in its middle. The
    // content is 800 wide in a view of 200, which leaves room to scroll sideways.
    info->touchRect = Rect(-100, -100, 200, 60);
    auto list = popup->createScrollController(info, Size(800, 60));
    ASSERT_EQ(list->getParent(), popup.get());
    const Vec2 close =
        popup->getButtonDataWithId(PopupController::kCloseButtonId)->getGraphics()->convertToWorldSpace(Vec2(0, 0));
    // A finger drags the list; a tap on the close button is ignored.
    touch("began", 1, at({0, -70}));
    frame(1.0f / 60);
    EXPECT_TRUE(list->isDragging());
    // Uses touch id 2, so finger 1 stays down and the list is still dragging when the tap arrives.
    tap(2, close);
    EXPECT_FALSE(popup->isClosing());
    // The drag moves the list.
    for (int i = 1; i <= 5; ++i) {
        touch("moved", 1, at({-10.0f * i, -70}));
        frame(1.0f / 60);
    }
    EXPECT_LT(content->getPositionX(), 0);
    touch("ended", 1, at({-50, -70}));
    frame(1.0f / 60);
    EXPECT_FALSE(list->isDragging());
    // Without a drag the close button closes, even from outside the box.
    tap(2, close);
    EXPECT_TRUE(popup->isClosing());
}

// A touch is claimed when it begins or not at all. Unlocking the popup before the finger lifts
// does not turn the release into a click.
TEST_F(PopupTouchesTest, LockedPopupClaimsNoTouch) {
    popup->disableTouches();
    touch("began", 1, at({-60, 0}));
    frame(1.0f / 60);
    EXPECT_TRUE(popup->getTouchPoints().empty());
    popup->enableTouches();
    touch("ended", 1, at({-60, 0}));
    frame(1.0f / 60);
    EXPECT_TRUE(popup->clicks.empty());
}

TEST_F(PopupTouchesTest, TouchesBeforeTheOpeningEndsAreNotClaimed) {
    auto late = TestPopup::create({});
    scene->addChild(late.get());
    late->animateIn();
    // Only 0.1 s into the opening, so the touch comes too early. The 0.3 s run further down
    // carries the popup past the end of its opening, and the lock is then off.
    run(0.1f);
    touch("began", 4, centre);
    frame(1.0f / 60);
    EXPECT_TRUE(late->getTouchPoints().empty());
    touch("ended", 4, centre);
    run(0.3f);
    EXPECT_FALSE(late->isInputLocked());
    late->animateOut();
    run(0.2f);
}

TEST_F(PopupTouchesTest, DisabledHiddenAndBusyButtonsAreNotHit) {
    auto data = popup->getButtonDataWithId(1);
    EXPECT_EQ(popup->getButtonAtPosition(at({-60, 0})), data);
    data->disable();
    EXPECT_EQ(popup->getButtonAtPosition(at({-60, 0})), nullptr);
    data->enable();
    left->setVisible(false);
    EXPECT_EQ(popup->getButtonAtPosition(at({-60, 0})), nullptr);
    left->setVisible(true);
    // Unlike the checks above, this one goes through a whole tap, so it covers the touch path as
    // well as the lookup.
    data->takesTouches = false;
    tap(1, at({-60, 0}));
    EXPECT_TRUE(popup->clicks.empty());
    auto buy = popup->addBuyButton(53, 9, 10);
    buy->setPosition(0, -60);
    EXPECT_EQ(popup->getButtonAtPosition(at({0, -60}))->buttonId, 9);
    // A busy buy button drops out of the hit test but can still be found by id. The lookup for buy
    // buttons gives null for id 1, which belongs to a plain button.
    buy->showLoader();
    EXPECT_EQ(popup->getButtonAtPosition(at({0, -60})), nullptr);
    EXPECT_EQ(popup->getBuyButtonWithId(9), buy);
    EXPECT_EQ(popup->getBuyButtonWithId(1), nullptr);
}

TEST_F(PopupTouchesTest, ButtonListOperations) {
    struct Case {
        int type;
        int subId;
    };
    for (const Case& c : {Case{33, 2003}, Case{155, 2003}, Case{161, 2003}, Case{165, 2003}, Case{166, 2003},
                          Case{61, 2002}, Case{53, 2001}, Case{50, 2001}}) {
        // Offsetting the id by 100 gives each type its own, such as 150 for type 50, clear of ids
        // 1 and 2 from the set-up.
        auto buy = popup->addBuyButton(c.type, 100 + c.type, 5);
        EXPECT_EQ(popup->getButtonDataWithId(100 + c.type)->subId, c.subId) << c.type;
    }
    popup->addButton(2, PopupController::kDoneButtonId);
    popup->keepButtonId(2);
    // Besides id 2, which was marked to be kept, the close and done buttons survive without being
    // marked. The rest go, and their graphics leave the scene, as the parent checks show.
    popup->removeButtonsExcept();
    std::vector<int> ids;
    for (auto& b : popup->getButtons()) ids.push_back(b->buttonId);
    EXPECT_EQ(ids, (std::vector<int>{12000, 2, 12001}));
    EXPECT_EQ(left->getParent(), nullptr);
    EXPECT_NE(right->getParent(), nullptr);
    popup->removeButtonWithId(2);
    EXPECT_EQ(right->getParent(), nullptr);
    popup->startPulsingButton(popup->getButtonDataWithId(12001)->getGraphics());
    EXPECT_TRUE(popup->getButtonDataWithId(12001)->pulsing);
    popup->stopPulsingButton(popup->getButtonDataWithId(12001)->getGraphics());
    EXPECT_FALSE(popup->getButtonDataWithId(12001)->pulsing);
    popup->removeButton(popup->getButtonDataWithId(12001)->getGraphics());
    EXPECT_EQ(popup->getButtonDataWithId(12001), nullptr);
    // A null entry is ignored, so only the close button is left in the list.
    popup->addButtonData(nullptr);
    EXPECT_EQ(popup->getButtons().size(), 1u);
}

} // namespace
} // namespace gx::test
