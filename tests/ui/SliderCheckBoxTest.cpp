/*
 * Exercises the slider and the check box by touch and by direct calls, checking their values,
 * their looks and the events they send. Both fixtures turn callbacks into short strings in one
 * list, so a test can compare what was sent and in which order. Widgets are added to the scene and
 * given a frame before they are touched, and pixels are sampled only after a further frame has
 * drawn the change. Tests clear the list between steps, since it otherwise keeps growing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"

namespace gx::test {
namespace {

using ui::CheckBox;
using ui::Slider;
using ui::Widget;

const Pixel kBlack{0, 0, 0, 255};

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        slider = Slider::create(makeImage("bar.png", 200, 20, {0, 0, 255, 255}),
                                makeImage("ball.png", 20, 20, {255, 255, 0, 255}));
        // A fatal failure in the set-up makes the test framework skip the test body, so the tests
        // can use the slider without checking it again.
        ASSERT_NE(slider, nullptr);
        slider->setAnchorPoint(Vec2::ZERO);
        slider->setPosition(Vec2(100, 100)); // the bar spans 100..300 x 100..120
        slider->addEventListener([this](Ref*, Slider::EventType e) {
            // The question mark would remain for a value outside the four cases and so show up in
            // the recorded text.
            const char* name = "?";
            switch (e) {
            case Slider::EventType::PERCENT_CHANGED:
                name = "changed";
                break;
            case Slider::EventType::BALL_PRESSED:
                name = "pressed";
                break;
            case Slider::EventType::BALL_RELEASED:
                name = "released";
                break;
            case Slider::EventType::BALL_CANCELED:
                name = "canceled";
                break;
            }
            // The percent is read while the event is being sent, so each entry shows the value the
            // slider held at that moment.
            events.push_back(std::string(name) + " " + std::to_string(slider->getPercent()));
        });
        // Registered beside the typed listener: both are called for an event, and this one gets a
        // plain number.
        slider->addGenericEventListener([this](Ref*, int e) { generic.push_back(e); });
        scene->addChild(slider);
        frame();
    }
    Slider* slider = nullptr;
    std::vector<std::string> events;
    std::vector<int> generic;
};

TEST_F(SliderTest, PercentIsClampedAndMovesTheBall) {
    EXPECT_EQ(slider->getContentSize(), Size(200, 20));
    struct Case {
        int set, stored;
    } cases[] = {{150, 100}, {-5, 0}, {50, 50}, {100, 100}};
    for (const Case& c : cases) {
        slider->setPercent(c.set);
        EXPECT_EQ(slider->getPercent(), c.stored) << c.set;
        // The bar is 200 long, so one percent is 2 points: 150 is stored as 100 and puts the ball
        // at 200, and -5 is stored as 0 and puts it at 0.
        EXPECT_FLOAT_EQ(slider->getBallRenderer()->getPosition().x, 2.f * c.stored) << c.set;
    }
    // The ball's centre moves to 100 + 100 = 200 on screen, so the ball covers 190..210. The
    // sample at 150 then meets the bare bar, and the one at y 125 lies above its top edge at 120.
    slider->setPercent(50);
    frame();
    EXPECT_TRUE(near(pixel(200, 110), {255, 255, 0, 255})); // the ball at the middle
    EXPECT_TRUE(near(pixel(150, 110), {0, 0, 255, 255}));   // the bar
    EXPECT_TRUE(near(pixel(150, 125), kBlack));
}

TEST_F(SliderTest, OnlyTheBallStartsADragAndTheValueFollowsTheFinger) {
    // At 0 percent the ball covers x 90..110, far from this touch, so neither a press nor a jump
    // of the value follows.
    touchBegin(250, 110); // on the bar, away from the ball
    touchEnd(250, 110);
    EXPECT_TRUE(events.empty());

    slider->setPercent(30);
    frame();
    // 30 percent of 200 is 60, which puts the ball's centre at x 160.
    touchBegin(160.f, 110); // on the ball: 30 % along
    // Turning the touch point back into a percent can land just under 30 and be cut to 29, so both
    // are accepted, here and in the recorded event.
    EXPECT_TRUE(slider->getPercent() == 30 || slider->getPercent() == 29);
    EXPECT_FLOAT_EQ(slider->getBallNormalRenderer()->getScaleX(), 1.1f); // no pressed image: zoom
    // Once the ball is held, the finger may leave the slider: the value goes on following it and
    // is held within 0..100.
    touchMove(400, 300);                                                 // past the right end, off the line
    EXPECT_EQ(slider->getPercent(), 100);
    touchMove(10, 110); // past the left end
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_FLOAT_EQ(slider->getBallNormalRenderer()->getScaleX(), 1.1f); // dragging never changes the look
    touchEnd(10, 110);
    // One press, two changes and one release; lifting the finger where it last moved adds no
    // further change event.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(events[0] == "pressed 30" || events[0] == "pressed 29") << events[0];
    EXPECT_EQ(events[1], "changed 100");
    EXPECT_EQ(events[2], "changed 0");
    EXPECT_EQ(events[3], "released 0");
    // The generic listener is told 0 each time, whichever of the typed events was sent.
    EXPECT_EQ(generic, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(slider->getBallNormalRenderer()->getScaleX(), 1.f);

    events.clear();
    // The ball was left at 0, so its centre is at x 100 again. A cancelled touch reports its own
    // event in place of the release.
    touchBegin(100, 110);
    touchCancel(100, 110);
    EXPECT_EQ(events, (std::vector<std::string>{"pressed 0", "canceled 0"}));
}

TEST_F(SliderTest, GameCodeReachesItThroughItsPublicNames) {
    // The event numbers game code stores and compares.
    EXPECT_EQ(static_cast<int>(Slider::EventType::PERCENT_CHANGED), 0);
    EXPECT_EQ(static_cast<int>(Slider::EventType::BALL_PRESSED), 1);
    EXPECT_EQ(static_cast<int>(Slider::EventType::BALL_RELEASED), 2);
    EXPECT_EQ(static_cast<int>(Slider::EventType::BALL_CANCELED), 3);

    // A new ball image replaces the normal ball and leaves the slider's size alone.
    slider->loadBallTextureNormal(makeImage("red-ball.png", 10, 10, {255, 0, 0, 255}));
    slider->setPercent(50);
    frame();
    // The ball now covers only 195..205 around the middle of the bar, and the slider's size still
    // comes from the bar image.
    EXPECT_EQ(slider->getBallNormalRenderer()->getContentSize(), Size(10, 10));
    EXPECT_EQ(slider->getContentSize(), Size(200, 20));
    EXPECT_TRUE(near(pixel(200, 110), {255, 0, 0, 255}));
    slider->loadBallTextureNormal(""); // an empty name changes nothing
    EXPECT_EQ(slider->getBallNormalRenderer()->getContentSize(), Size(10, 10));

    // The value at a point along the bar, as the touch handling uses it: the point the touch
    // landed on decides, 25 % along the bar gives 25 (with or without rounding down).
    touchBegin(200, 110);
    // The point asked about differs from the touched one: (150 - 100) / 200 is 25 percent,
    // although the ball is held at 50.
    EXPECT_NEAR(slider->getPercentAtPoint(Vec2(150, 110)), 25.f, 0.5f);
    EXPECT_NEAR(slider->getPercentAtPoint(Vec2(300, 110)), 100.f, 0.5f);
    touchEnd(200, 110);
}

TEST_F(SliderTest, ADisabledSliderGreysItsBall) {
    slider->setEnabled(false);
    // The state is shared per program name, so comparing the pointers is enough to tell which
    // shader the ball uses.
    EXPECT_EQ(slider->getBallNormalRenderer()->getGLProgramState(),
              GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale"));
    // This point is on the ball at 0 percent, so an enabled slider would have sent a press here.
    touchBegin(100, 110);
    touchEnd(100, 110);
    EXPECT_TRUE(events.empty());
}

class CheckBoxTest : public UiTest {
protected:
    // Builds a check box, hooks up its three kinds of listener and draws one frame, so the caller
    // can touch it at once. Without variants it has just a box and a cross and must fall back on
    // zooming or greying; with them it has images of its own for the pressed and disabled looks.
    // Each call places its box at the same spot and writes to the same event list.
    CheckBox* make(bool withVariants) {
        const std::string box = makeImage("box.png", 40, 40, {0, 0, 255, 255});
        const std::string cross = makeImage("cross.png", 20, 20, {255, 0, 0, 255});
        CheckBox* c = withVariants ? CheckBox::create(box, makeImage("pressed.png", 40, 40, {0, 255, 0, 255}), cross,
                                                      makeImage("disabled.png", 40, 40, {60, 60, 60, 255}),
                                                      makeImage("crossoff.png", 20, 20, {90, 90, 90, 255}))
                                   : CheckBox::create(box, cross);
        c->setPosition(Vec2(200, 200)); // 180..220 x 180..220
        c->addEventListener([this](Ref*, CheckBox::EventType e) {
            events.push_back(e == CheckBox::EventType::SELECTED ? "selected" : "unselected");
        });
        c->addTouchEventListener([this](Ref*, Widget::TouchEventType t) {
            // Only the end of a touch is recorded; its beginning and its moves would merely pad
            // the lists being compared.
            if (t == Widget::TouchEventType::ENDED) events.push_back("ended");
            if (t == Widget::TouchEventType::CANCELED) events.push_back("canceled");
        });
        c->addClickEventListener([this](Ref*) { events.push_back("click"); });
        scene->addChild(c);
        frame();
        return c;
    }
    std::vector<std::string> events;
};

TEST_F(CheckBoxTest, StartsUnselectedAndEveryEndedTouchToggles) {
    CheckBox* c = make(false);
    EXPECT_FALSE(c->isSelected());
    EXPECT_FALSE(c->getRendererFrontCross()->isVisible());
    EXPECT_TRUE(near(pixel(200, 200), {0, 0, 255, 255}));

    touchBegin(200, 200);
    touchEnd(200, 200);
    EXPECT_TRUE(c->isSelected());
    // The order is part of the check: the touch event comes first, then the click, and the change
    // of selection last.
    EXPECT_EQ(events, (std::vector<std::string>{"ended", "click", "selected"}));
    frame();
    EXPECT_TRUE(near(pixel(200, 200), {255, 0, 0, 255})); // the cross shows

    events.clear();
    touchBegin(200, 200);
    touchMove(300, 300);
    touchEnd(300, 300); // lifted outside: still toggles, but no click
    EXPECT_FALSE(c->isSelected());
    // A finger lifted outside the box reaches the touch listener as a cancel, even though the
    // touch itself ended normally.
    EXPECT_EQ(events, (std::vector<std::string>{"canceled", "unselected"}));

    events.clear();
    // Selecting from code updates the cross but sends no event; only the touches above did.
    c->setSelected(true);
    EXPECT_TRUE(c->getRendererFrontCross()->isVisible());
    EXPECT_TRUE(events.empty());
}

TEST_F(CheckBoxTest, PressedLookGrowsOrSwapsTheBox) {
    CheckBox* plain = make(false);
    touchBegin(200, 200);
    // With no pressed image, box and cross are both enlarged by a tenth until the touch ends.
    EXPECT_FLOAT_EQ(plain->getRendererBackground()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(plain->getRendererFrontCross()->getScaleY(), 1.1f);
    touchEnd(200, 200);
    EXPECT_FLOAT_EQ(plain->getRendererBackground()->getScaleX(), 1.f);
    // The second box takes the same place, so the first has to go before that spot is touched
    // again.
    plain->removeFromParent();

    CheckBox* varied = make(true);
    touchBegin(200, 200);
    EXPECT_FALSE(varied->getRendererBackground()->isVisible());
    EXPECT_TRUE(varied->getRendererBackgroundSelected()->isVisible());
    frame();
    // This point is inside the 40 x 40 box but outside the 20 x 20 cross, which covers 190..210,
    // so it shows the box's own colour.
    EXPECT_TRUE(near(pixel(185, 185), {0, 255, 0, 255}));
    touchEnd(200, 200);
}

TEST_F(CheckBoxTest, DisabledLooks) {
    CheckBox* plain = make(false);
    plain->setSelected(true);
    plain->setEnabled(false);
    // Without a disabled cross image the cross is hidden, although the box is still selected.
    EXPECT_FALSE(plain->getRendererFrontCross()->isVisible());
    EXPECT_EQ(plain->getRendererBackground()->getGLProgramState(),
              GLProgramState::getOrCreateWithGLProgramName("ShaderUIGrayScale"));
    frame();
    const Pixel grey = pixel(185, 185);
    // The box is pure blue, so red and blue can only match once the grey shader has drawn it.
    EXPECT_EQ(grey[0], grey[2]);
    plain->removeFromParent();

    CheckBox* varied = make(true);
    varied->setSelected(true);
    varied->setEnabled(false);
    EXPECT_TRUE(varied->getRendererBackgroundDisabled()->isVisible());
    EXPECT_TRUE(varied->getRendererFrontCrossDisabled()->isVisible());
    frame();
    // The corner shows the disabled box and the centre the disabled cross lying over it.
    EXPECT_TRUE(near(pixel(185, 185), {60, 60, 60, 255}));
    EXPECT_TRUE(near(pixel(200, 200), {90, 90, 90, 255}));
    // A touch on a disabled box must not toggle it.
    touchBegin(200, 200);
    touchEnd(200, 200);
    EXPECT_TRUE(varied->isSelected());
}

TEST_F(CheckBoxTest, TheBackgroundLoadersGameCodeCalls) {
    CheckBox* c = make(false);
    // The box decides the natural size; the pressed and disabled boxes replace it in their looks.
    c->loadTextureBackground(makeImage("wide.png", 60, 40, {0, 255, 255, 255}));
    // The box now covers 170..230 x 180..220. The samples at x 175 below are on the new width
    // only, since the old box began at 180.
    EXPECT_EQ(c->getContentSize(), Size(60, 40));
    c->loadTextureBackgroundSelected(makeImage("pressed2.png", 60, 40, {0, 255, 0, 255}));
    c->loadTextureBackgroundDisabled(makeImage("disabled2.png", 60, 40, {60, 60, 60, 255}));
    c->loadTextureFrontCrossDisabled(makeImage("crossoff2.png", 20, 20, {90, 90, 90, 255}));
    frame();
    EXPECT_TRUE(near(pixel(175, 185), {0, 255, 255, 255}));
    touchBegin(200, 200);
    // The pressed look swaps to the image loaded above, in place of the zoom used when there is
    // none.
    EXPECT_TRUE(c->getRendererBackgroundSelected()->isVisible());
    EXPECT_FALSE(c->getRendererBackground()->isVisible());
    touchEnd(200, 200);
    c->setEnabled(false);
    EXPECT_TRUE(c->getRendererBackgroundDisabled()->isVisible());
    frame();
    EXPECT_TRUE(near(pixel(175, 185), {60, 60, 60, 255}));
}

TEST_F(CheckBoxTest, ACloneKeepsStateAndCallbacks) {
    CheckBox* c = make(false);
    c->setSelected(true);
    // The clone comes back as a more general type, so the cast also checks that it really is a
    // check box.
    auto* copy = dynamic_cast<CheckBox*>(c->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSelected());
    EXPECT_EQ(copy->getContentSize(), Size(40, 40));
    events.clear();
    // Sent on the copy, which received no listeners of its own. The entry still reaches this
    // fixture's list, because the copied callback holds the same fixture pointer.
    copy->dispatchSelectChangedEvent(false);
    EXPECT_EQ(events, (std::vector<std::string>{"unselected"}));
}

} // namespace
} // namespace gx::test
