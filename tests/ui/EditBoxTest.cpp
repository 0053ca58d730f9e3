/*
 * Drives edit boxes the way a user would: touches open a box, made-up SDL events go through
 * InputLinux as typing, and the box's text, state and delegate calls are compared with what is
 * expected. The input singleton and the IME dispatcher are shared by all boxes, so at most one box
 * is being edited, and a test ends its editing with Return, by removing the box or in TearDown.
 * The recording delegate keeps the calls in one list, which lets the tests check their order
 * across boxes as well as their content.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/platform/linux/InputLinux.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/IMEDispatcher.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxImplLinux.h"

namespace gx::test {
namespace {

using ui::EditBox;
using ui::EditBoxImplCommon;
using ui::EditBoxImplLinux;

// Writes every delegate call into one log.
class RecordingDelegate : public ui::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox* box) override { log.push_back("begin " + box->getName()); }
    // The text is part of the entry, so an empty field is logged as "end a " with a trailing
    // space.
    void editBoxEditingDidEnd(EditBox* box) override { log.push_back("end " + box->getName() + " " + box->getText()); }
    void editBoxTextChanged(EditBox* box, const std::string& text) override {
        log.push_back("changed " + box->getName() + " " + text);
    }
    void editBoxReturn(EditBox* box) override { log.push_back("return " + box->getName()); }
    std::vector<std::string> log;
};

class EditBoxTest : public UiTest {
protected:
    // Text input belongs to a singleton and would stay open for the next test. It is closed while
    // the scene and its boxes still exist.
    void TearDown() override {
        InputLinux::getInstance()->setKeyboardVisible(false);
        UiTest::TearDown();
    }
    EditBox* make(const std::string& name, const Vec2& position) {
        EditBox* box = EditBox::create(Size(200, 40), makeImage("field.png", 20, 20, {0, 90, 0, 255}));
        box->setName(name);
        box->setPosition(position);
        box->setDelegate(&delegate);
        scene->addChild(box);
        frame();
        return box;
    }
    // The cast is unchecked and relies on boxes having the Linux implementation in this build.
    static EditBoxImplLinux* impl(EditBox* box) { return static_cast<EditBoxImplLinux*>(box->getImpl()); }
    // What SDL delivers for typed (or pasted) text and for the two editing keys.
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event is zeroed and its last byte is left alone, so the text is terminated even when
        // it is cut. Text longer than the event's buffer loses its tail, so keep the strings
        // short.
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        InputLinux::getInstance()->handleEvent(e, director->getOpenGLView());
    }
    // Sends the key press alone, with no matching release.
    void key(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        InputLinux::getInstance()->handleEvent(e, director->getOpenGLView());
    }
    // No frame is drawn between the two touches or after them, so whatever a tap changes must be
    // visible at once.
    void tap(float x, float y) {
        touchBegin(x, y);
        touchEnd(x, y);
    }
    // The boxes hold this object's address. As a member of the fixture it outlives TearDown, where
    // closing the keyboard may still report the end of an edit.
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, TypedTextReachesTheFieldAndTheDelegateInOrder) {
    EditBox* box = make("a", Vec2(240, 200)); // centred: 140..340 x 180..220
    box->setPlaceHolder("name");
    EXPECT_STREQ(box->getText(), "");
    EXPECT_TRUE(impl(box)->isPlaceholderVisible());
    EXPECT_FALSE(imeOpen());

    tap(240, 200);
    EXPECT_TRUE(impl(box)->isEditing());
    EXPECT_TRUE(imeOpen());
    EXPECT_EQ(IMEDispatcher::getInstance()->getAttachedDelegate(), impl(box));
    EXPECT_TRUE(impl(box)->isPlaceholderVisible()); // an empty field being edited shows its placeholder
    // The input method is pointed at the field (screen pixels, origin top left).
    EXPECT_EQ(imeRect(), Rect(140, 100, 200, 40));

    type("Hi");
    EXPECT_FALSE(impl(box)->isPlaceholderVisible());
    type(" you");
    // Deleting counts as a change too and adds its own "changed" entry to the log.
    key(SDLK_BACKSPACE);
    EXPECT_STREQ(box->getText(), "Hi yo");
    key(SDLK_RETURN);
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_FALSE(imeOpen());
    // Return ends the editing first, so "end" comes before "return".
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin a", "changed a Hi", "changed a Hi you", "changed a Hi yo",
                                                      "end a Hi yo", "return a"}));
    // Once editing is over, the typed text is shown by the box's own inactive label.
    EXPECT_TRUE(impl(box)->isInactiveTextVisible());
    EXPECT_EQ(impl(box)->getInactiveText(), "Hi yo");

    // Text typed while nobody edits goes nowhere.
    type("lost");
    EXPECT_STREQ(box->getText(), "Hi yo");
}

TEST_F(EditBoxTest, ATouchLiftedOutsideDoesNotOpenAndAnEmptyEndShowsThePlaceholder) {
    EditBox* box = make("a", Vec2(240, 200));
    box->setPlaceHolder("name");
    touchBegin(240, 200);
    touchMove(240, 300);
    // The touch began inside but lifts at y = 300, above the field's 180..220, so it isn't a tap.
    touchEnd(240, 300);
    EXPECT_FALSE(impl(box)->isEditing());
    EXPECT_TRUE(delegate.log.empty());

    tap(240, 200);
    key(SDLK_RETURN);
    EXPECT_TRUE(impl(box)->isPlaceholderVisible());
    EXPECT_FALSE(impl(box)->isInactiveTextVisible());
    // Nothing was typed, so no "changed" entry appears between begin and end.
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin a", "end a ", "return a"}));
}

TEST_F(EditBoxTest, MaximumLengthCountsUtf16Units) {
    EditBox* box = make("a", Vec2(240, 200));
    box->setMaxLength(12);
    tap(240, 200);
    type("abcdefghijklmnopqrst"); // a paste of 20: refused whole
    EXPECT_STREQ(box->getText(), "");
    type("abcdefghij");
    // Eleven units are in the field now, leaving room for exactly one more.
    type("k");
    type("\xF0\x9F\x98\x80"); // one emoji is two UTF-16 units: 13 > 12
    EXPECT_STREQ(box->getText(), "abcdefghijk");
    // The refused emoji took up no room, so this twelfth unit still fits.
    type("l");
    type("m"); // the 13th
    EXPECT_STREQ(box->getText(), "abcdefghijkl");
    key(SDLK_RETURN);

    // A text set past the limit: deleting one character is refused, deleting all accepted.
    box->setText("abcdefghijklmnopqrst");
    tap(240, 200);
    // Deleting one would leave 19, still above 12, so the edit is refused even though it shortens
    // the text.
    key(SDLK_BACKSPACE);
    EXPECT_STREQ(box->getText(), "abcdefghijklmnopqrst");
    // Replacing all 20 with nothing leaves 0, which is within the limit.
    EXPECT_TRUE(impl(box)->replaceRange(0, 20, ""));
    EXPECT_STREQ(box->getText(), "");
    EXPECT_FALSE(impl(box)->replaceRange(3, 1, "x")); // past the end
    key(SDLK_RETURN);

    // The length after the edit, current - length + replacement, must not exceed max. {12, 20, 19,
    // 1, 0} gives 19 and is refused; {12, 20, 0, 20, 0} gives 0 and passes. A max of -1 means no
    // limit, while 0 allows no text at all. In the last case location 6 lies past the 5 units
    // present, so it is refused although the length would fit.
    struct Case {
        int max;
        size_t current, location, length, replacement;
        bool allowed;
    } cases[] = {
        {-1, 100, 100, 0, 50, true}, {0, 0, 0, 0, 1, false},   {12, 11, 11, 0, 1, true}, {12, 12, 12, 0, 1, false},
        {12, 20, 19, 1, 0, false},   {12, 20, 0, 20, 0, true}, {12, 5, 6, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditBoxImplLinux::shouldChangeCharacters(c.max, c.current, c.location, c.length, c.replacement),
                  c.allowed)
            << c.max << " " << c.current << " " << c.location << " " << c.length << " " << c.replacement;
}

TEST_F(EditBoxTest, PasswordFieldsShowOneDotPerCharacter) {
    // Dots follow characters, not bytes or UTF-16 units: the second text has three bytes and the
    // emoji two units, yet each gets one dot.
    struct Case {
        const char* text;
        size_t dots;
    } cases[] = {{"abc", 3}, {"\xE4\xB8\xAD", 1}, {"\xC3\xA9t\xC3\xA9", 3}, {"\xF0\x9F\x98\x80", 1}, {"", 0}};
    const std::string dot = "\xE2\x97\x8F";
    for (const Case& c : cases) {
        std::string expected;
        for (size_t i = 0; i < c.dots; ++i) expected += dot;
        EXPECT_EQ(EditBoxImplCommon::passwordMask(c.text), expected) << c.text;
    }

    EditBox* box = make("p", Vec2(240, 200));
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->setText("\xE4\xB8\xAD\xE6\x96\x87"); // two Chinese characters
    // Six bytes of text become two dots once the password flag is set.
    EXPECT_EQ(impl(box)->getInactiveText(), dot + dot);
    EXPECT_TRUE(impl(box)->isSecureTextEntry());
    box->setInputFlag(EditBox::InputFlag::SENSITIVE); // leaving the password flag keeps secure entry
    EXPECT_TRUE(impl(box)->isSecureTextEntry());
}

TEST_F(EditBoxTest, InputModesFlagsAndReturnTypesFollowTheirTables) {
    EditBox* box = make("a", Vec2(240, 200));
    using Kind = EditBoxImplLinux::KeyboardKind;
    // Modes 2 and 5 share the decimal keyboard, and a number outside the table, such as 42, falls
    // back to the default one.
    const std::pair<int, Kind> modes[] = {{0, Kind::DEFAULT}, {1, Kind::EMAIL},   {2, Kind::DECIMAL},
                                          {3, Kind::PHONE},   {4, Kind::URL},     {5, Kind::DECIMAL},
                                          {6, Kind::DEFAULT}, {42, Kind::DEFAULT}};
    for (const auto& m : modes) {
        box->setInputMode(m.first);
        EXPECT_EQ(impl(box)->getKeyboardKind(), m.second) << m.first;
    }
    using Key = EditBoxImplLinux::ReturnKey;
    const std::pair<int, Key> returns[] = {{0, Key::DEFAULT}, {1, Key::DONE}, {2, Key::SEND},
                                           {3, Key::SEARCH},  {4, Key::GO},   {9, Key::DEFAULT}};
    // Unlisted return types behave like unlisted modes: 9 gives the default key.
    for (const auto& r : returns) {
        box->setReturnType(r.first);
        EXPECT_EQ(impl(box)->getReturnKey(), r.second) << r.first;
    }
    box->setInputFlag(1);
    EXPECT_TRUE(impl(box)->isAutocorrectionOff());
    box->setInputFlag(7); // unlisted: nothing changes
    EXPECT_EQ(impl(box)->getCapitalization(), EditBoxImplLinux::Capitalization::NONE);

    // The pieces arrive as separate events, so the capital depends on text already in the field.
    // Flag 4 raises every letter and flag 2 the first of each word. Flag 3 raises the first letter
    // of the text and the one after a full stop, which is why "cd" becomes "Cd" while the later
    // "e" stays small.
    struct Caps {
        int flag;
        const char* typed[3];
        const char* result;
    } caps[] = {
        {4, {"ab", "c", " d"}, "ABC D"},
        {2, {"ab", " cd", " e"}, "Ab Cd E"},
        {3, {"ab", ". cd", " e"}, "Ab. Cd e"},
    };
    for (const Caps& c : caps) {
        box->setText("");
        box->setInputFlag(c.flag);
        tap(240, 200);
        for (const char* t : c.typed) type(t);
        EXPECT_STREQ(box->getText(), c.result) << c.flag;
        // Ends the editing so that the next round starts with a new tap under its own flag.
        key(SDLK_RETURN);
    }
}

TEST_F(EditBoxTest, ASecondBoxTakesTheKeyboardFromTheFirst) {
    EditBox* upper = make("up", Vec2(240, 250));
    EditBox* lower = make("down", Vec2(240, 100));
    tap(240, 250);
    type("x");
    // The second tap closes the first box before it opens the second, so "end up" and "return up"
    // are logged ahead of "begin down".
    tap(240, 100);
    EXPECT_FALSE(impl(upper)->isEditing());
    EXPECT_TRUE(impl(lower)->isEditing());
    EXPECT_TRUE(imeOpen());
    type("y");
    EXPECT_STREQ(upper->getText(), "x");
    EXPECT_STREQ(lower->getText(), "y");
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin up", "changed up x", "end up x", "return up", "begin down",
                                                      "changed down y"}));

    // Leaving the scene ends the editing and closes text input.
    lower->retain();
    lower->removeFromParent();
    EXPECT_FALSE(impl(lower)->isEditing());
    EXPECT_FALSE(imeOpen());
    EXPECT_EQ(IMEDispatcher::getInstance()->getAttachedDelegate(), nullptr);
    lower->release();
}

TEST_F(EditBoxTest, OnlyTheEditedBoxAsksToMoveTheViewForAReportedKeyboard) {
    EditBox* upper = make("up", Vec2(240, 250));
    EditBox* lower = make("down", Vec2(240, 100)); // 80..120
    tap(240, 100);
    EXPECT_EQ(impl(lower)->getViewAdjustment(), 0.f); // a desktop keyboard has no frame

    IMEKeyboardNotificationInfo info;
    // The reported keyboard covers the bottom 150 points, and the lower box lies within them.
    info.end = Rect(0, 0, 480, 150);
    info.duration = 0.25f;
    IMEDispatcher::getInstance()->dispatchKeyboardWillShow(info);
    // The box counts from 4 points below its lower edge, 80 - 4 = 76, so the view has to rise by
    // 150 - 76 = 74 to clear the keyboard.
    EXPECT_FLOAT_EQ(lower->getKeyboardAdjustment(), 150.f - 76.f);
    EXPECT_FLOAT_EQ(impl(lower)->getViewAdjustment(), 74.f);
    EXPECT_FLOAT_EQ(upper->getKeyboardAdjustment(), 0.f); // 226..270 does not meet 0..150
    EXPECT_FLOAT_EQ(impl(upper)->getViewAdjustment(), 0.f);
    IMEDispatcher::getInstance()->dispatchKeyboardWillHide(info);
    EXPECT_FLOAT_EQ(impl(lower)->getViewAdjustment(), 0.f);
    key(SDLK_RETURN);
}

TEST_F(EditBoxTest, CreationNeedsABackground) {
    // A sprite frame name that can't be found makes creation fail with null, unlike the missing
    // image file below.
    EXPECT_EQ(EditBox::create(Size(100, 30), "no-such-frame", ui::Widget::TextureResType::SPRITE_FRAME), nullptr);
    EditBox* fromMissingFile = EditBox::create(Size(100, 30), folder + "missing.png");
    ASSERT_NE(fromMissingFile, nullptr); // an image file that fails to load draws an empty background
    EXPECT_EQ(fromMissingFile->getContentSize(), Size(100, 30));
}

} // namespace
} // namespace gx::test
