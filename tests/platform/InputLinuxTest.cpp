// SDL input into the engine: mouse and fingers as touches, focus loss,
// typed text and the keyboard's show/hide notices, controller hot-plugging.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/events/Controller.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/IMEDelegate.h"
#include "engine/scene/events/IMEDispatcher.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/GLView.h"
#include "engine/scene/GLViewTouches.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/InputLinux.h"
#include "support/BareGLView.h"

using namespace gx;
using gx::test::BareGLView;

namespace {

// Feeds hand-made SDL events to the input singleton and records every touch callback as text, such
// as "began0(20,40)": phase, touch id and position in the view. Input, touch slots and dispatcher
// outlive a single test, so SetUp and TearDown both bring them back to a known state.
class InputLinuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = new BareGLView();
        view->setFrameSize(800, 600); // drawable pixels; design = frame
        input->reset();
        // The window is 400 x 300 points on 800 x 600 pixels, so mouse positions double: (10,20)
        // arrives as (20,40).
        input->setWindowMetrics(400, 300, 800, 600); // a 2x display
        dispatcher = Director::getInstance()->getEventDispatcher();
        // The dispatcher belongs to the shared director, so its switch is remembered and put back
        // in TearDown.
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        listener = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase. Both lambdas hold the fixture's pointer, so the listener
        // must be removed before the fixture goes; phase points to a string literal and stays
        // valid.
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                for (Touch* t : touches) {
                    char buffer[64];
                    // %g drops trailing zeros, which keeps whole positions short in the expected
                    // strings.
                    snprintf(buffer, sizeof(buffer), "%s%d(%g,%g)", phase, t->getID(), t->getLocationInView().x,
                             t->getLocationInView().y);
                    calls.push_back(buffer);
                }
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        // Comes first, while view, listener and calls still exist: cancelling sends callbacks, and
        // a slot left in use would shift the ids of the next test.
        touches::cancelAll(view);
        input->reset();
        // Covers a test that stopped early with the keyboard still shown.
        input->setKeyboardVisible(false);
        dispatcher->removeEventListener(listener);
        dispatcher->setEnabled(wasEnabled);
        view->release();
        // Lets go of autoreleased objects now, so that none are carried into the next test.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The result tells whether the input made use of the event.
    bool feed(const SDL_Event& event) { return input->handleEvent(event, view); }

    // An all-zero event of `type`; the builders below fill in the rest.
    static SDL_Event blank(Uint32 type) {
        SDL_Event e;
        // SDL_Event is a union, so all of it is cleared; fields a builder leaves alone are then
        // zero and not stack leftovers.
        std::memset(&e, 0, sizeof(e));
        e.type = type;
        return e;
    }

    // Positions are window points. The default which of 0 stands for an ordinary mouse, as opposed
    // to SDL_TOUCH_MOUSEID.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e = blank(type);
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // The button mask stays 0, so a drag has to be recognised from the press before it, not from
    // this event.
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e = blank(SDL_MOUSEMOTION);
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1: (0.5,0.5) lands on (400,300) in
    // the fixture's 800 x 600 frame.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e = blank(type);
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Here which is the kind of window event, not a window or device id.
    static SDL_Event windowEvent(Uint8 which) {
        SDL_Event e = blank(SDL_WINDOWEVENT);
        e.window.event = which;
        return e;
    }
    static SDL_Event key(SDL_Keycode sym) {
        SDL_Event e = blank(SDL_KEYDOWN);
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event text(const char* utf8) {
        SDL_Event e = blank(SDL_TEXTINPUT);
        // Copies at most one byte less than the buffer holds; the cleared last byte then ends the
        // string, and longer text is cut.
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        return e;
    }

    InputLinux* input = InputLinux::getInstance();
    // Owned by the fixture, from new in SetUp to release() in TearDown.
    BareGLView* view = nullptr;
    EventDispatcher* dispatcher = nullptr;
    EventListenerTouchAllAtOnce* listener = nullptr;
    bool wasEnabled = false;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(InputLinuxTest, LeftMouseButtonIsOneFinger) {
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)));
    EXPECT_TRUE(feed(mouseMotion(15, 25)));
    EXPECT_TRUE(feed(mouseButton(SDL_MOUSEBUTTONUP, 20, 30)));
    EXPECT_FALSE(feed(mouseMotion(30, 30))) << "hovering is not a touch";
    EXPECT_EQ(calls, (Calls{"began0(20,40)", "moved0(30,50)", "ended0(40,60)"})) << "window points become pixels";
}

TEST_F(InputLinuxTest, OtherButtonsAndSynthesisedMouseEventsAreIgnored) {
    EXPECT_FALSE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)));
    // SDL can also report a finger as a mouse under this id. Taking both would turn one contact
    // into two touches.
    EXPECT_FALSE(feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(feed(mouseButton(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT)));
    EXPECT_TRUE(calls.empty());
}

// SDL's finger ids are mapped to small slot numbers. 501 takes slot 0 and 502 slot 1; when 501
// lifts, 503 gets the free slot 0 while 502 stays in 1.
TEST_F(InputLinuxTest, FingersKeepTheirSlotsForTheirLife) {
    feed(finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 502, 0.25f, 0.25f));
    feed(finger(SDL_FINGERMOTION, 502, 0.5f, 0.25f));
    feed(finger(SDL_FINGERUP, 501, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 503, 0, 0));
    feed(finger(SDL_FINGERMOTION, 502, 1, 1));
    EXPECT_EQ(calls, (Calls{"began0(400,300)", "began1(200,150)", "moved1(400,150)", "ended0(400,300)", "began0(0,0)",
                            "moved1(800,600)"}));
}

TEST_F(InputLinuxTest, SixteenthFingerIsDropped) {
    // There are 15 slots, so ids 100 to 114 fill them and 115 finds none.
    for (int i = 0; i < 16; ++i) {
        feed(finger(SDL_FINGERDOWN, 100 + i, 0.1f, 0.1f));
    }
    EXPECT_EQ(calls.size(), 15u);
    EXPECT_EQ(touches::activeCount(), 15);
    calls.clear();
    feed(finger(SDL_FINGERUP, 115, 0.1f, 0.1f));
    EXPECT_TRUE(calls.empty()) << "the dropped finger's lift is ignored";
    // Id 100 still owns slot 0, and 0.1 of 800 x 600 is (80,60), so the dropped finger disturbed
    // nothing.
    feed(finger(SDL_FINGERUP, 100, 0.1f, 0.1f));
    EXPECT_EQ(calls, (Calls{"ended0(80,60)"}));
}

TEST_F(InputLinuxTest, LosingFocusCancelsEveryActiveTouch) {
    // Mouse and finger each take a slot, so two cancellations are due.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    calls.clear();
    EXPECT_TRUE(feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    ASSERT_EQ(calls.size(), 2u);
    // Compares only the start of the string, which leaves open the order in which the two are
    // cancelled.
    EXPECT_EQ(calls[0].rfind("cancelled", 0), 0u);
    EXPECT_EQ(calls[1].rfind("cancelled", 0), 0u);
    EXPECT_EQ(touches::activeCount(), 0);
    calls.clear();
    feed(mouseButton(SDL_MOUSEBUTTONUP, 10, 10));
    feed(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    feed(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    EXPECT_TRUE(calls.empty()) << "nothing of the cancelled contacts comes after";
}

// Agrees to every attach and detach, gathers the text it is sent and notes the keyboard notices in
// order.
class TextDelegate : public IMEDelegate {
public:
    bool canAttachToKeyboard() override { return true; }
    bool canDetachFromKeyboard() override { return true; }
    void insertText(const char* text, size_t len) override { content.append(text, len); }
    void deleteBackward() override {
        // pop_back() on an empty string is undefined, and a backspace may well arrive with nothing
        // typed.
        if (!content.empty()) {
            content.pop_back();
        }
    }
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override { notices.push_back("willShow", info); }
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override { notices.push_back("didShow", info); }
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override { notices.push_back("willHide", info); }
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override { notices.push_back("didHide", info); }

    struct Notices {
        void push_back(const char* name, const IMEKeyboardNotificationInfo& info) {
            names.push_back(name);
            // Once a notice carries a width or a duration this stays false, so one check at the
            // end covers all the notices.
            allEmpty = allEmpty && info.begin.size.width == 0 && info.end.size.width == 0 && info.duration == 0;
        }
        std::vector<std::string> names;
        bool allEmpty = true;
    } notices;
    std::string content;
};

TEST_F(InputLinuxTest, TypedTextReachesTheAttachedDelegate) {
    TextDelegate delegate;
    ASSERT_TRUE(delegate.attachToKeyboard());
    // SDL starts with text input on; switch it off so that showing the
    // keyboard has to switch it on.
    SDL_StopTextInput();
    ASSERT_FALSE(SDL_IsTextInputActive());
    input->setKeyboardVisible(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The text is an h and a two-byte UTF-8 letter. The backspace takes only the second byte,
    // 0xa9, so 0xc3 is left in front of the y.
    EXPECT_TRUE(feed(text("h\xc3\xa9")));
    EXPECT_TRUE(feed(key(SDLK_BACKSPACE)));
    EXPECT_TRUE(feed(text("y")));
    // Return arrives as a key, not as text, and reaches the delegate as a newline.
    EXPECT_TRUE(feed(key(SDLK_RETURN)));
    EXPECT_FALSE(feed(key(SDLK_a))) << "ordinary keys arrive as text";
    EXPECT_EQ(delegate.content, "h\xc3y\n") << "backspace removes one byte at a time";
    input->setKeyboardVisible(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(feed(key(SDLK_BACKSPACE))) << "no editing keys while the keyboard is hidden";
    EXPECT_EQ(delegate.notices.names, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));
    EXPECT_TRUE(delegate.notices.allEmpty);
}

TEST_F(InputLinuxTest, ControllerHotPlugReachesTheHandler) {
    std::vector<std::string> seen;
    ControllerConnectionHandler::getInstance()->observe(
        [&](int id) { seen.push_back("connected" + std::to_string(id)); },
        [&](int id) { seen.push_back("disconnected" + std::to_string(id)); });
    SDL_Event e = blank(SDL_CONTROLLERDEVICEADDED);
    // In SDL this is a device index when a controller is added and an instance id when it is
    // removed. The test uses 3 for both and expects it to reach the handlers unchanged.
    e.cdevice.which = 3;
    EXPECT_TRUE(feed(e));
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    EXPECT_TRUE(feed(e));
    EXPECT_EQ(seen, (std::vector<std::string>{"connected3", "disconnected3"}));
    // The handlers refer to the local seen, so they must be gone before the test returns.
    ControllerConnectionHandler::destroyInstance();
}

TEST_F(InputLinuxTest, AttachedViewRoutesItsEventsAndTextInputHere) {
    GLViewImpl* real = GLViewImpl::createWithBackend("input", 320, 240, GLViewImpl::Backend::HEADLESS);
    ASSERT_NE(real, nullptr);
    real->retain();
    // From here events enter through the view's own handleEvent. Positions are no longer doubled,
    // so the fixture's 2x metrics have given way to those of this view.
    input->attach(real);
    TextDelegate delegate;
    ASSERT_TRUE(delegate.attachToKeyboard());

    real->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 30, 40));
    real->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 30, 40));
    EXPECT_EQ(calls, (Calls{"began0(30,40)", "ended0(30,40)"})) << "headless: points are pixels";

    // Goes through the view, yet must give the same four notices as calling the input directly.
    real->setIMEKeyboardState(true);
    real->handleEvent(text("ok"));
    real->handleEvent(key(SDLK_RETURN));
    real->setIMEKeyboardState(false);
    EXPECT_EQ(delegate.content, "ok\n");
    EXPECT_EQ(delegate.notices.names, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));

    // 0.5 of 320 and 0.25 of 240 give (160,60). The id is 0 again because the mouse has given up
    // its slot.
    real->handleEvent(finger(SDL_FINGERDOWN, 9, 0.5f, 0.25f));
    real->handleEvent(finger(SDL_FINGERUP, 9, 0.5f, 0.25f));
    EXPECT_EQ(calls.back(), "ended0(160,60)") << "fingers are placed on the frame";

    // Left pressed on purpose, so that detach has a touch to cancel; calls is then cleared to
    // leave only that cancellation.
    real->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1));
    calls.clear();
    input->detach(real);
    EXPECT_EQ(calls, (Calls{"cancelled0(1,1)"})) << "detaching cancels what is down";
    // The count stays at the one cancellation, so this press reached nobody.
    real->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1));
    EXPECT_EQ(calls.size(), 1u) << "no longer routed";
    real->end();
}

} // namespace
