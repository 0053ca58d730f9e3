// The popup base on the real engine: how each kind is dressed, the opening
// and closing animations with their dim layer, sounds and events, the close
// button, moving in from a point, minimising and maximising.

#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/DebugVariables.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"

namespace gx::test {
namespace {

// Builds popups from a TestPopup::Config and checks them at three stages: as created, while an
// animation runs and once it has ended. Looks, flags and layout are read straight after create;
// the animation tests put the popup in the scene, start a move and step the clock with run,
// probing partway and at the end. Input is locked from creation until the opening ends, and again
// while the popup closes or minimises. Sounds are measured as differences of a running total, and
// closing events carry the popup's kind in their names.
class PopupBaseTest : public PopupTest {};

int boxLayers(PopupController& popup) {
    // The cast gives null for children of other types, so the comparison adds 1 for each scalable
    // box sprite and 0 for the rest; only direct children are counted.
    int n = 0;
    for (Node* child : popup.getBackgroundNode()->getChildren()) n += dynamic_cast<ScalableBgSprite*>(child) != nullptr;
    return n;
}

TEST_F(PopupBaseTest, EachKindGetsItsLook) {
    struct Case {
        int kind;
        bool closesOutside, closeButton;
        int boxes; // fill and border
        bool header;
        Size size;
        float dim;
        Color3B boxColour;
    };
    const Color3B grey(54, 54, 54), black(0, 0, 0);
    const Size asked(300, 200);
    // The asked size is 300 x 200, so a row with another size is a kind that sets its own: 500 x
    // 400 for kinds 1 and 2, 2000 x 2000 for 3 and 1 x 1 for 15.
    const Case cases[] = {
        {0, true, true, 2, true, asked, 0.75f, grey}, // the shop and the machine: the scene recedes
        {1, true, true, 2, true, Size(500, 400), 0.2f, grey},
        {2, false, true, 2, true, Size(500, 400), 0.2f, grey},
        {3, false, false, 0, false, Size(2000, 2000), 0.2f, grey},
        {6, false, true, 2, true, asked, 0.2f, grey},
        {7, false, true, 2, false, asked, 0.1f, Color3B(58, 62, 96)},
        {8, false, false, 2, false, asked, 0.2f, black},
        {9, false, true, 1, false, asked, 0.2f, black},
        {12, true, true, 2, false, asked, 0.35f, grey},
        {13, false, false, 0, false, asked, 0.5f, grey},
        {14, true, true, 2, true, asked, 0.75f, grey}, // the zombie list: the same
        {15, false, false, 0, false, Size(1, 1), 0.2f, black},
        {18, false, false, 2, true, asked, 0.2f, black},
        {19, true, true, 2, true, asked, 0.2f, grey},
        {22, true, true, 2, false, asked, 0.2f, grey},
        {23, false, true, 2, false, asked, 0.1f, Color3B(58, 62, 96)},
        {25, true, true, 2, true, asked, 0.2f, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestPopup::Config config;
        config.type = c.kind;
        config.size = asked;
        // The subclass's flags, which most kinds overwrite.
        config.closesOutside = !c.closesOutside;
        // Both flags start as the opposite of what is expected: kind 0 expects true and true, so
        // it is given false and false. A kind that left them alone would fail.
        config.closeButton = !c.closeButton;
        auto popup = TestPopup::create(config);
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->closesOnOutsideTouch(), c.closesOutside);
        EXPECT_EQ(popup->hasCloseButton(), c.closeButton);
        EXPECT_EQ(popup->getButtonDataWithId(PopupController::kCloseButtonId) != nullptr, c.closeButton);
        EXPECT_EQ(boxLayers(*popup), c.boxes);
        EXPECT_EQ(popup->getHeader() != nullptr, c.header);
        EXPECT_EQ(popup->getPopupSize(), c.size);
        EXPECT_FLOAT_EQ(popup->getDimOpacity(), c.dim);
        EXPECT_EQ(popup->getBoxColor(), c.boxColour);
        // A popup is locked as soon as it exists; the end of the opening animation unlocks it.
        EXPECT_TRUE(popup->isInputLocked());
        EXPECT_EQ(popup->getKeptButtonIds(), (std::vector<int>{12000, 12001}));
    }
}

TEST_F(PopupBaseTest, KindsThatKeepTheSubclassFlags) {
    for (int kind : {5, 10, 16, 24, 26, 40}) {
        SCOPED_TRACE(kind);
        // The two flags differ in each pass, so a popup that swapped them or fixed either one
        // would fail.
        for (bool flag : {false, true}) {
            TestPopup::Config config;
            config.type = kind;
            config.closesOutside = flag;
            config.closeButton = !flag;
            auto popup = TestPopup::create(config);
            EXPECT_EQ(popup->closesOnOutsideTouch(), flag);
            EXPECT_EQ(popup->hasCloseButton(), !flag);
            EXPECT_EQ(boxLayers(*popup), 2);
            EXPECT_NE(popup->getHeader(), nullptr);
        }
    }
}

TEST_F(PopupBaseTest, DefaultSizeAndFrame) {
    auto popup = TestPopup::create({});
    EXPECT_EQ(popup->getPopupSize(), Size(500, 400));
    // The frame rectangle is centred on its own origin, so 500 x 400 starts at (-250, -200); the
    // frame node itself sits at the screen's centre.
    EXPECT_EQ(popup->getFrameRect().origin, Vec2(-250, -200));
    EXPECT_EQ(popup->getFrameRect().size, Size(500, 400));
    EXPECT_EQ(popup->getFrame()->getPosition(), centre);
    // Fill and border 18 points larger than the box.
    auto* fill = dynamic_cast<ScalableBgSprite*>(popup->getBackgroundNode()->getChildren().at(0));
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->width, 518);
    EXPECT_FLOAT_EQ(fill->cornerSize, 34);
    // A panel is opaque: what lies behind the popup does not show through it.
    EXPECT_EQ(fill->getPart(5)->getDisplayedOpacity(), 255);
    // Header strip on the top edge, its middle stretched over w - 50.
    ASSERT_NE(popup->getHeader(), nullptr);
    // The box ends at 200 above the centre and the fill reaches 9 points further, half of its
    // extra 18, which gives 209.
    EXPECT_EQ(popup->getHeader()->getPosition(), Vec2(-250, 209));
    auto& pieces = popup->getHeader()->getChildren();
    ASSERT_EQ(pieces.size(), 3u);
    // The middle piece is 5 points wide and must fill 500 - 50 = 450, a scale of 90. The right end
    // is mirrored by its scale of -1.
    EXPECT_FLOAT_EQ(pieces.at(1)->getScaleX(), 450.0f / 5);
    EXPECT_FLOAT_EQ(pieces.at(2)->getScaleX(), -1);
    EXPECT_FLOAT_EQ(pieces.at(2)->getPositionX(), 475);
    EXPECT_EQ(pieces.at(0)->getOpacity(), 127);
}

TEST_F(PopupBaseTest, OpeningScalesTheFrameAndFadesTheDimLayer) {
    auto dim = qm_node_allocator<Node>::hold(LayerColor::create(Color4B(0, 0, 0, 255)));
    dim->setOpacity(0);
    dim->setVisible(false);
    scene->addChild(dim.get());
    TestPopup::Config config;
    config.type = 12; // dim 0.35
    config.uiScale = 1.1f;
    auto popup = TestPopup::create(config);
    scene->addChild(popup.get());
    // The dim layer has to be handed over before animateIn, which makes it visible at once.
    popup->setDimLayer(dim);
    popup->animateIn();
    // Opening starts at a tenth of the popup's own UI scale: 1.1 gives 0.11, and the animation
    // ends at 1.1, not at 1.
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), 0.11f);
    EXPECT_TRUE(dim->isVisible());
    run(0.15f);
    EXPECT_GT(popup->getFrame()->getScale(), 0.11f);
    EXPECT_LT(popup->getFrame()->getScale(), 1.1f);
    EXPECT_TRUE(popup->isInputLocked());
    EXPECT_FALSE(popup->hasAnimatedIn());
    run(0.2f);
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), 1.1f);
    // The cast truncates: 0.35 * 255 = 89.25 becomes 89.
    EXPECT_EQ(dim->getOpacity(), static_cast<uint8_t>(0.35f * 255));
    EXPECT_TRUE(popup->hasAnimatedIn());
    EXPECT_FALSE(popup->isInputLocked());
    popup->animateOut();
    run(0.2f);
    EXPECT_EQ(dim->getOpacity(), 0);
    EXPECT_FALSE(dim->isVisible());
}

TEST_F(PopupBaseTest, ClosingSendsEachEventOnceAndRemovesThePopup) {
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        TestPopup::Config config;
        config.type = 7;
        config.silentClose = silent;
        auto popup = open(config);
        ASSERT_TRUE(popup);
        // The recorder is made anew in each pass, so its counts start at zero, and after open, so
        // it hears just the closing.
        EventRecorder events;
        events.listen("START_ANIMATING_OUT_7");
        events.listen("ANIMATED_OUT_7");
        const int soundsBefore = soundsStarted();
        popup->animateOut();
        popup->animateOut(); // ignored
        // The start event is sent inside animateOut, before any time passes, while the end event
        // waits for the animation: absent after 0.1 seconds, present after 0.2. A second
        // animateOut in between must add neither an event nor a sound.
        EXPECT_EQ(events.count("START_ANIMATING_OUT_7"), 1);
        EXPECT_EQ(soundsStarted() - soundsBefore, silent ? 0 : 1);
        ASSERT_FALSE(events.received.empty());
        EXPECT_EQ(events.received.front().userData, popup.get());
        EXPECT_TRUE(popup->isInputLocked());
        EXPECT_TRUE(popup->isClosing());
        run(0.1f);
        EXPECT_EQ(events.count("ANIMATED_OUT_7"), 0);
        EXPECT_LT(popup->getFrame()->getScale(), 1.0f);
        run(0.1f);
        EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), 0.3f);
        EXPECT_EQ(events.count("ANIMATED_OUT_7"), 1);
        // The popup has left the scene by now; the shared pointer held here keeps it alive for
        // these last checks.
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_TRUE(popup->getButtons().empty());
    }
}

TEST_F(PopupBaseTest, OpeningPlaysItsSound) {
    // The popup is created by hand instead of through open, so that the sound count can be taken
    // between creation and animateIn.
    auto popup = TestPopup::create({});
    scene->addChild(popup.get());
    const int before = soundsStarted();
    popup->animateIn();
    EXPECT_EQ(soundsStarted() - before, 1);
}

TEST_F(PopupBaseTest, OpenerListenersLiveAsLongAsThePopup) {
    int heard = 0;
    auto popup = open({});
    // The popup stores the listener, so destroying the popup must unsubscribe it. The lambda
    // refers to a local variable, which a listener outliving this test would write to after it is
    // gone.
    popup->openerListeners().push_back(
        QMUtils::addCustomEventListenerCallWithVoid("ANIMATED_OUT_0", [&heard] { ++heard; }));
    std::weak_ptr<TestPopup> watch = popup;
    popup->animateOut();
    run(0.2f);
    EXPECT_EQ(heard, 1);
    // The test's own reference goes first, then those waiting in the release pool; the weak
    // pointer confirms that nothing else holds the popup. The second dispatch must then leave the
    // count at 1.
    popup.reset();
    drainPool();
    EXPECT_TRUE(watch.expired());
    QMUtils::dispatchCustomEvent("ANIMATED_OUT_0");
    EXPECT_EQ(heard, 1);
}

TEST_F(PopupBaseTest, CloseButtonSitsOnTheTopRightCorner) {
    for (bool largeSwitch : {false, true}) {
        SCOPED_TRACE(largeSwitch);
        // Small screens (the test window counts as one) always get the large button.
        const bool large = largeSwitch || getDeviceType() == 2;
        // The switch lives in a shared singleton, so it is set just for the create call and
        // cleared right after; left on, it would enlarge the close buttons of later tests.
        DebugVariables::getInstance()->largeCloseButton = largeSwitch;
        TestPopup::Config config;
        config.size = Size(300, 200);
        auto popup = TestPopup::create(config);
        DebugVariables::getInstance()->largeCloseButton = false;
        auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
        ASSERT_TRUE(close);
        EXPECT_EQ(close->subId, PopupController::kCloseSubId);
        // The button is centred on the frame's right edge, so about half of its touch area lies
        // outside: with the small one, x runs from 110 to 190 while the frame ends at 150. Without
        // this flag those touches would be at odds with the frame's bounds.
        EXPECT_TRUE(close->activeOutsideFrame);
        // For a 300 x 200 popup the right edge is at 150 and the top at 100; the button sits 20
        // below the top, or 40 when large.
        EXPECT_EQ(close->getGraphics()->getPosition(), Vec2(150, large ? 60 : 80));
        EXPECT_EQ(close->touchRect.size, large ? Size(100, 100) : Size(80, 80));
        EXPECT_EQ(close->touchRect.origin, large ? Vec2(-50, -50) : Vec2(-40, -40));
    }
}

TEST_F(PopupBaseTest, MovingInFromAPointEndsBelowTheTargetByTheOffset) {
    TestPopup::Config config;
    config.offset = Vec2(0, -40);
    auto popup = TestPopup::create(config);
    scene->addChild(popup.get());
    Vec2 target(0, 0);
    // The target is passed by reference and comes back with the configured offset added: (0, 0)
    // becomes (0, -40), which is where the popup ends up.
    popup->animateInFromPosition(Vec2(100, 50), target);
    EXPECT_EQ(target, Vec2(0, -40));
    // The frame sits at the screen's centre inside the popup, so the centre is subtracted to put
    // the frame itself on the starting point.
    EXPECT_EQ(popup->getPosition(), Vec2(100, 50) - centre);
    run(0.35f);
    EXPECT_EQ(popup->getPosition(), Vec2(0, -40));
}

TEST_F(PopupBaseTest, MinimiseHidesAndMaximiseRestores) {
    auto popup = open({});
    popup->minimizePopup();
    EXPECT_TRUE(popup->isInputLocked());
    run(0.25f);
    // Minimising ends at the same 0.3 scale as closing but only hides the popup, so maximizePopup
    // can bring it back.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), 0.3f);
    popup->maximizePopup();
    EXPECT_TRUE(popup->isVisible());
    run(0.1f);
    // It is visible from the start of the way back but takes no input until the animation is over,
    // between 0.1 and 0.25 seconds.
    EXPECT_TRUE(popup->isInputLocked());
    run(0.15f);
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_FLOAT_EQ(popup->getFrame()->getScale(), 1);
}

TEST_F(PopupBaseTest, BoxLayersTitlesAndLabels) {
    auto popup = TestPopup::create({});
    struct Case {
        int kind;
        float side;
        Color3B colour;
        uint8_t opacity;
        const char* part;
    };
    // The layer is larger than the 100 asked for by an amount that depends on its kind: 12 for
    // kinds 4 and 8, 10 for kinds 1 and 3.
    for (const Case& c : {Case{4, 112, Color3B(46, 46, 46), 255, "popup_mask_color"},
                          Case{3, 110, Color3B(255, 255, 255), 25, "popup_box_color"},
                          Case{1, 110, Color3B(87, 87, 81), 255, "popup_box_color"},
                          Case{8, 112, Color3B(255, 255, 255), 255, "popup_button_border"}}) {
        SCOPED_TRACE(c.kind);
        auto layer = popup->createBoxLayer(c.kind, Vec2(5, 6), 100, 100, -1);
        ASSERT_TRUE(layer);
        EXPECT_FLOAT_EQ(layer->width, c.side);
        EXPECT_EQ(layer->getPart(1)->getColor(), c.colour);
        EXPECT_EQ(layer->getPart(1)->getOpacity(), c.opacity);
        EXPECT_EQ(layer->getPosition(), Vec2(5, 6));
        EXPECT_EQ(layer->getParent(), popup->getBackgroundNode().get());
    }
    auto box = popup->createBox(Vec2(0, 0), 100, 50, 0.5f);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getChildrenCount(), 3u);
    // Fill, sheen and border in that order, all at the box's opacity.
    auto* fill = dynamic_cast<ScalableBgSprite*>(box->getChildren().at(0));
    auto* sheen = dynamic_cast<ScalableBgSprite*>(box->getChildren().at(1));
    ASSERT_TRUE(fill && sheen);
    EXPECT_EQ(fill->getPart(1)->getColor(), Color3B(87, 87, 81));
    EXPECT_TRUE(sheen->hasOverlay);
    // Half of 255 is 127.5, truncated to 127.
    EXPECT_EQ(sheen->getPart(1)->getOpacity(), 127);

    popup->setTitleWithPopupType(14);
    EXPECT_FALSE(popup->getTitleLabel()->isVisible());
    EXPECT_TRUE(popup->getTitleImageHolder()->isVisible());
    ASSERT_EQ(popup->getTitleImageHolder()->getChildrenCount(), 1u);
    // The count stays at 1 because the new image replaces that of kind 14 instead of joining it.
    popup->setTitleWithPopupType(0); // the empty image
    EXPECT_EQ(popup->getTitleImageHolder()->getChildrenCount(), 1u);
    // Text and image exclude each other: setting a text shows the label, hides the holder and
    // removes its image.
    popup->setTitleText("Hello");
    EXPECT_TRUE(popup->getTitleLabel()->isVisible());
    EXPECT_EQ(popup->getTitleLabel()->getText(), "Hello");
    EXPECT_FALSE(popup->getTitleImageHolder()->isVisible());
    EXPECT_EQ(popup->getTitleImageHolder()->getChildrenCount(), 0u);

    auto label = popup->addLabel(Vec2(3, 4), "text");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getParent(), popup->getFrame().get());
    EXPECT_FLOAT_EQ(label->getTextScale(), 0.8f);
    // The checks above need no scene; the pointer's swing depends on time passing, so the popup
    // joins the scene before the clock is run.
    scene->addChild(popup.get());
    auto pointer = popup->addMissionPointer(Vec2(1, 2));
    ASSERT_TRUE(pointer);
    run(0.6f);
    EXPECT_NEAR(pointer->getRotation(), -6, 0.5);
}

TEST_F(PopupBaseTest, EmptyTitleTextHidesBoth) {
    TestPopup::Config config;
    config.titleText = "";
    auto popup = TestPopup::create(config);
    popup->setTitleText("");
    // The label still exists and can be read, and the image holder ends as it does after any other
    // text: hidden and without children.
    EXPECT_TRUE(popup->getTitleLabel()->getText().empty());
    EXPECT_FALSE(popup->getTitleImageHolder()->isVisible());
    EXPECT_EQ(popup->getTitleImageHolder()->getChildrenCount(), 0u);
}

} // namespace
} // namespace gx::test
