/*
 * Checks the text that buttons and edit boxes show, both by asking their label nodes and by
 * reading back rendered pixels. The title tests give a button text and a font, then look at its
 * size, its scale or the brightness of the drawn area. The field test focuses an edit box with a
 * tap and feeds hand-made SDL events to the platform input, so typed characters take the input
 * route and not a setter. The pixel checks need a frame drawn after the last change, since they
 * read what was rendered last.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "UiTestSupport.h"
#include "engine/platform/linux/InputLinux.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxImplLinux.h"

namespace gx::test {
namespace {

using ui::Button;
using ui::EditBox;
using ui::EditBoxImplLinux;

class TextTest : public UiTest {
protected:
    // Whether any pixel of the rectangle is light on every channel (white text on a dark ground).
    bool brightIn(int x0, int y0, int x1, int y1) const {
        // The rectangle is half-open: x1 and y1 are left out, and y counts from the bottom.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Pixel p = pixel(x, y);
                // All three channels must pass, so a strong single colour such as {0, 0, 120}
                // never counts as text.
                if (p[0] > 150 && p[1] > 150 && p[2] > 150) return true;
            }
        }
        return false;
    }
};

using TitleTest = TextTest;

TEST_F(TitleTest, ATitleGivesAnImagelessButtonItsSizeAndIsDrawn) {
    Button* b = Button::create("", "", "");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(0, 0));
    EXPECT_EQ(b->getTitleText(), "");
    EXPECT_EQ(b->getTitleColor(), Color3B::WHITE);
    EXPECT_EQ(b->getTitleFontName(), "");

    // The fraction is cut off and not rounded: 24.9 must give 24, not 25.
    b->setTitleFontSize(24.9f);
    EXPECT_FLOAT_EQ(b->getTitleFontSize(), 24.f);
    b->setTitleText("Accept");
    ASSERT_NE(b->getTitleRenderer(), nullptr);
    const Size titleSize = b->getTitleRenderer()->getContentSize();
    EXPECT_GT(titleSize.width, 0.f);
    EXPECT_GT(titleSize.height, 0.f);
    // Without an image the button takes the size of its title.
    EXPECT_EQ(b->getContentSize(), titleSize);

    b->setPosition(Vec2(240, 160));
    scene->addChild(b);
    frame();
    EXPECT_TRUE(brightIn(200, 140, 280, 180));
    b->setTitleColor(Color3B(0, 0, 0));
    EXPECT_EQ(b->getTitleColor(), Color3B(0, 0, 0));
    // Black text on the black ground leaves nothing bright, but only once a new frame has replaced
    // the old pixels.
    frame();
    EXPECT_FALSE(brightIn(200, 140, 280, 180));
}

TEST_F(TitleTest, TheTitleZoomsWithThePress) {
    Button* b = Button::create(makeImage("n.png", 120, 40, {0, 0, 120, 255}), "", "");
    b->setTitleText("Go");
    EXPECT_EQ(b->getContentSize(), Size(120, 40)); // the image decides while there is one
    b->setPosition(Vec2(240, 160));
    scene->addChild(b);
    frame();
    // With no pressed image the title jumps to 1.1 at once, so no frame is drawn between touch and
    // check.
    touchBegin(240, 160);
    EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScaleX(), 1.1f);
    touchEnd(240, 160);
    EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScaleX(), 1.f);

    Button* animated = Button::create(makeImage("n2.png", 120, 40, {0, 0, 120, 255}),
                                      makeImage("p2.png", 120, 40, {0, 120, 0, 255}), "");
    animated->setTitleText("Go");
    animated->setPressedActionEnabled(true);
    animated->setPosition(Vec2(240, 60));
    scene->addChild(animated);
    frame();
    touchBegin(240, 60);
    // With a pressed image and the pressed action on, the zoom runs over time. Two frames, 0.066 s
    // together, must bring it to 1.1, while the release is expected to reset it without a frame.
    frame(0.016f);
    frame(0.05f);
    EXPECT_FLOAT_EQ(animated->getTitleRenderer()->getScaleX(), 1.1f);
    touchEnd(240, 60);
    EXPECT_FLOAT_EQ(animated->getTitleRenderer()->getScaleX(), 1.f);
}

TEST_F(TitleTest, FontNamesThatAreNotFilesAreSystemFonts) {
    Button* b = Button::create();
    b->setTitleText("x");
    b->setTitleFontName("Sans");
    EXPECT_EQ(b->getTitleFontType(), Button::FontType::SYSTEM);
    EXPECT_EQ(b->getTitleFontName(), "Sans");
    const Size before = b->getContentSize();
    b->setTitleText("x"); // the same text: nothing to do
    EXPECT_EQ(b->getContentSize(), before);

    Button* copy = dynamic_cast<Button*>(b->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleText(), "x");
    EXPECT_EQ(copy->getTitleFontName(), "Sans");
}

class FieldTextTest : public TextTest {
protected:
    void TearDown() override {
        // The input object is shared by the whole process, so text input left open by a test would
        // reach into the next one. It is closed while the view and director are still set up.
        InputLinux::getInstance()->setKeyboardVisible(false);
        TextTest::TearDown();
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed, so copying at most size - 1 bytes keeps a terminator even when
        // a longer text is cut.
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        InputLinux::getInstance()->handleEvent(e, director->getOpenGLView());
    }
    void pressReturn() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_RETURN;
        InputLinux::getInstance()->handleEvent(e, director->getOpenGLView());
    }
};

TEST_F(FieldTextTest, LabelsShowPlaceholderTypedTextAndDots) {
    EditBox* box = EditBox::create(Size(240, 40), makeImage("f.png", 20, 20, {0, 0, 0, 255}));
    box->setPosition(Vec2(240, 160)); // 120..360 x 140..180
    box->setPlaceHolder("name");
    scene->addChild(box);
    frame();
    auto* impl = static_cast<EditBoxImplLinux*>(box->getImpl());
    ASSERT_NE(impl->getTextLabel(), nullptr);
    EXPECT_TRUE(impl->getPlaceholderLabel()->isVisible());
    EXPECT_EQ(impl->getPlaceholderLabel()->getString(), "name");
    EXPECT_FALSE(impl->getTextLabel()->isVisible());

    // The tap starts the editing, so it has to come before the typed text.
    touchBegin(240, 160);
    touchEnd(240, 160);
    type("hello");
    EXPECT_TRUE(impl->getTextLabel()->isVisible());
    EXPECT_EQ(impl->getTextLabel()->getString(), "hello");
    ASSERT_NE(impl->getCaret(), nullptr);
    EXPECT_TRUE(impl->getCaret()->isVisible());
    frame();
    // The area is the box of 120..360 x 140..180 shrunk by 2 pixels on each side.
    EXPECT_TRUE(brightIn(122, 142, 358, 178)); // white text on black
    pressReturn();
    EXPECT_FALSE(impl->getCaret()->isVisible());
    EXPECT_EQ(impl->getTextLabel()->getString(), "hello");
    EXPECT_FALSE(impl->getPlaceholderLabel()->isVisible());

    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    // This text is 7 bytes long but only three characters, and the label must show three dots:
    // masking goes by character, not by byte.
    box->setText("\xE4\xB8\xAD\xE6\x96\x87!");
    EXPECT_EQ(impl->getTextLabel()->getString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
}

} // namespace
} // namespace gx::test
