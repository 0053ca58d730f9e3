/*
 * Checks how a button looks and reacts by sending touches at fixed screen points and then reading
 * pixels, renderer scales and sizes. The three state images have different plain colours, so one
 * pixel at the centre tells which state is drawn. A state change needs a frame before its pixel
 * can be read, while click counts and scales are checked directly after the touch. make() places
 * its buttons at one fixed spot and has them share a click counter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scale9Sprite.h"

namespace gx::test {
namespace {

using ui::Button;
using ui::Widget;

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

class ButtonTest : public UiTest {
protected:
    // A state without an image gets an empty file name, which is how the tests reach the button's
    // fallbacks. The button is in the scene and drawn once when it is returned.
    Button* make(bool pressed, bool disabled) {
        Button* b = Button::create(makeImage("normal.png", 60, 30, kRed),
                                   pressed ? makeImage("pressed.png", 60, 30, kGreen) : "",
                                   disabled ? makeImage("disabled.png", 60, 30, kBlue) : "");
        b->setPosition(Vec2(200, 200)); // 170..230 x 185..215
        b->addClickEventListener([this](Ref*) { ++clicks; });
        scene->addChild(b);
        frame();
        return b;
    }
    int clicks = 0;
};

TEST_F(ButtonTest, NormalPressedAndDisabledImagesOnScreen) {
    Button* b = make(true, true);
    EXPECT_EQ(b->getContentSize(), Size(60, 30));
    EXPECT_TRUE(near(pixel(200, 200), kRed));
    touchBegin(200, 200);
    frame();
    EXPECT_TRUE(near(pixel(200, 200), kGreen));
    touchEnd(200, 200);
    frame();
    EXPECT_TRUE(near(pixel(200, 200), kRed));
    EXPECT_EQ(clicks, 1);
    b->setEnabled(false);
    frame();
    EXPECT_TRUE(near(pixel(200, 200), kBlue));
    // The disabled button ignores a full touch, so the count stays at the one click from before.
    touchBegin(200, 200);
    touchEnd(200, 200);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, WithoutADisabledImageTheNormalOneTurnsGrey) {
    Button* b = make(false, false);
    b->setBright(false);
    frame();
    const Pixel p = pixel(200, 200);
    // The image is pure red, so equal channels can only come from the grey rendering.
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_EQ(b->getRendererNormal()->getState(), ui::Scale9Sprite::State::GRAY);
}

TEST_F(ButtonTest, PressZoomsByATenthOverFiftyMillisecondsAndBack) {
    Button* b = make(true, false);
    b->setPressedActionEnabled(true);
    touchBegin(200, 200);
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1.f);
    frame(0.016f); // the action's first step starts its clock
    frame(0.025f);
    // 25 of the 50 milliseconds have passed: 1 + 0.1 * 25 / 50 = 1.05.
    EXPECT_NEAR(b->getRendererClicked()->getScaleX(), 1.05f, 0.01f);
    frame(0.025f);
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleY(), 1.1f);
    touchEnd(200, 200);
    // No frame lies between the release and this check: the scale goes back at once, without an
    // animation.
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.f);

    // Without a pressed image the normal one grows at once, whatever the action switch says.
    Button* plain = make(false, false);
    // The plain button covers the first one at the same spot and was added later, so it receives
    // this touch.
    touchBegin(200, 200);
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScaleX(), 1.1f);
    touchEnd(200, 200);
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScaleX(), 1.f);
}

TEST_F(ButtonTest, ATouchThatLeavesAndEndsOutsideDoesNotClick) {
    make(true, false);
    touchBegin(200, 200);
    // x = 300 is well outside the button's 170..230.
    touchMove(300, 200);
    frame();
    EXPECT_TRUE(near(pixel(200, 200), kRed)); // no longer pressed
    touchEnd(300, 200);
    EXPECT_EQ(clicks, 0);
    // Moving within the button keeps the press alive, so this one clicks.
    drag(200, 200, 210, 205);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, SizesFromImagesAndNineSlicing) {
    Button* empty = Button::create("", "", "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));

    Button* b = make(false, false);
    b->setContentSize(Size(120, 60)); // ignored: the button follows its image
    EXPECT_EQ(b->getContentSize(), Size(60, 30));
    // With nine-slicing on, the button takes the size it is given instead of its image's.
    b->setScale9Enabled(true);
    b->setContentSize(Size(120, 60));
    EXPECT_EQ(b->getContentSize(), Size(120, 60));
    frame();
    EXPECT_EQ(b->getRendererNormal()->getContentSize(), Size(120, 60));
    // This point lies outside the unstretched 170..230 x 185..215, so red here shows that the
    // image really grew.
    EXPECT_TRUE(near(pixel(145, 175), kRed)); // 140..260 x 170..230
    b->setScale9Enabled(false);
    EXPECT_TRUE(b->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(b->getContentSize(), Size(60, 30));

    // Cap insets wider than the image are dropped on that axis.
    b->setCapInsetsNormalRenderer(Rect(2, 2, 100, 10));
    // Across, 100 exceeds the 60 pixels of the image, so x and width become 0; down, 10 fits into
    // 30 and stays.
    EXPECT_EQ(b->getCapInsetsNormalRenderer(), Rect(0, 2, 0, 10));
}

} // namespace
} // namespace gx::test
