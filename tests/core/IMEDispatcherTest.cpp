// Text input routing: attach and detach rules, typed text to the attached
// delegate only, keyboard notifications to every delegate, newest first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/events/IMEDelegate.h"
#include "engine/scene/events/IMEDispatcher.h"

using namespace gx;

namespace {

// Shared by all delegates of a test, so that the order of callbacks across different objects can
// be compared as one list. Entries have the form name.event.
std::vector<std::string> g_log;

// A delegate whose consent to attaching and detaching is fixed at construction. Attach, detach and
// keyboard callbacks go to the shared log, while text changes only the delegate's own content and
// counter.
class Delegate : public IMEDelegate {
public:
    Delegate(std::string name, bool canAttach, bool canDetach)
        : _name(std::move(name)), _canAttach(canAttach), _canDetach(canDetach) {}

    bool canAttachToKeyboard() override { return _canAttach; }
    bool canDetachFromKeyboard() override { return _canDetach; }
    void didAttachToKeyboard() override { g_log.push_back(_name + ".didAttach"); }
    void didDetachFromKeyboard() override { g_log.push_back(_name + ".didDetach"); }
    // Takes exactly len bytes, so it does not rely on a terminating zero.
    void insertText(const char* text, size_t len) override {
        ++inserts;
        content.append(text, len);
    }
    // Calling pop_back() on an empty string is undefined, hence the check. It removes one byte,
    // which equals one character only for the ASCII text used here.
    void deleteBackward() override {
        if (!content.empty()) {
            content.pop_back();
        }
    }
    void keyboardWillShow(IMEKeyboardNotificationInfo&) override { g_log.push_back(_name + ".willShow"); }
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override { g_log.push_back(_name + ".didShow"); }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { g_log.push_back(_name + ".willHide"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { g_log.push_back(_name + ".didHide"); }

    std::string content;
    int inserts = 0;

private:
    std::string _name;
    bool _canAttach;
    bool _canDetach;
};

// Overrides nothing, so it shows the defaults of the base class.
class PlainDelegate : public IMEDelegate {};

class IMEDispatcherTest : public ::testing::Test {
protected:
    // Only the log is reset here. The dispatcher is a single instance shared by the tests, so an
    // attachment is not undone at this point.
    void SetUp() override { g_log.clear(); }
    IMEDispatcher* ime = IMEDispatcher::getInstance();
};

TEST_F(IMEDispatcherTest, TextGoesOnlyToTheAttachedDelegate) {
    Delegate a("a", true, true);
    Delegate b("b", true, true);
    ime->dispatchInsertText("lost", 4); // nobody attached: dropped
    EXPECT_TRUE(a.content.empty());
    ASSERT_TRUE(a.attachToKeyboard());
    // The content goes from "hi!" to "hi" after the deletion and to "hi\n" after the newline, with
    // two inserts counted.
    ime->dispatchInsertText("hi!", 3);
    ime->dispatchDeleteBackward();
    ime->dispatchInsertText("", 0);      // empty: not forwarded
    ime->dispatchInsertText(nullptr, 3); // null: not forwarded
    ime->dispatchInsertText("\n", 1);
    EXPECT_EQ(a.content, "hi\n");
    EXPECT_EQ(a.inserts, 2) << "empty and null texts never reach the delegate";
    EXPECT_TRUE(b.content.empty());
    // The test delegate does not override getContentText(), so the base answers with an empty
    // string although text has been collected.
    EXPECT_EQ(a.getContentText(), "");
}

TEST_F(IMEDispatcherTest, AttachRules) {
    Delegate sticky("sticky", true, false);
    Delegate free("free", true, true);
    Delegate shy("shy", false, true);
    PlainDelegate plain;

    EXPECT_FALSE(plain.attachToKeyboard()) << "the base refuses to attach";
    EXPECT_FALSE(shy.attachToKeyboard());
    EXPECT_FALSE(ime->attachDelegateToKeyboard(nullptr));

    ASSERT_TRUE(sticky.attachToKeyboard());
    // Attaching needs the consent of both sides: the newcomer is willing, but the attached
    // delegate refuses to detach, so it keeps its place.
    EXPECT_FALSE(free.attachToKeyboard()) << "the current one will not let go";
    EXPECT_EQ(ime->getAttachedDelegate(), &sticky);
    EXPECT_FALSE(sticky.detachFromKeyboard());
    // A single entry shows that the refused attempts triggered no attach or detach callback.
    EXPECT_EQ(g_log, (std::vector<std::string>{"sticky.didAttach"}));
}

// On a switch the old delegate hears of its detachment before the new one hears of its attachment.
// Attaching the current delegate again goes through the same two steps.
TEST_F(IMEDispatcherTest, SwitchingAndReattaching) {
    Delegate a("a", true, true);
    Delegate b("b", true, true);
    ASSERT_TRUE(a.attachToKeyboard());
    ASSERT_TRUE(b.attachToKeyboard());
    ASSERT_TRUE(b.attachToKeyboard()); // itself: detached and attached again
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a.didAttach", "a.didDetach", "b.didAttach", "b.didDetach", "b.didAttach"}));
    g_log.clear();
    EXPECT_FALSE(a.detachFromKeyboard()) << "not the attached one";
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(b.detachFromKeyboard());
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.didDetach"}));
    EXPECT_FALSE(ime->isAnyDelegateAttached());
}

TEST_F(IMEDispatcherTest, DestroyingTheAttachedDelegateLeavesNoneAttached) {
    auto a = std::make_unique<Delegate>("a", true, true);
    ASSERT_TRUE(a->attachToKeyboard());
    // Drops the entry from attaching, so the empty log below speaks for the destruction alone.
    g_log.clear();
    a.reset();
    EXPECT_TRUE(g_log.empty()) << "no callback on destruction";
    EXPECT_FALSE(ime->isAnyDelegateAttached());
    // With a stale pointer left in the dispatcher, these two calls would run on freed memory.
    ime->dispatchInsertText("x", 1); // must not reach the destroyed delegate
    ime->dispatchDeleteBackward();
}

// The newer delegate never attaches and would refuse to, yet it is notified first: being
// constructed is enough to be registered. One event reaches both delegates before the next event
// starts.
TEST_F(IMEDispatcherTest, NotificationsReachEveryDelegateNewestFirst) {
    Delegate older("older", true, true);
    Delegate newer("newer", false, false);
    ASSERT_TRUE(older.attachToKeyboard());
    g_log.clear();
    IMEKeyboardNotificationInfo info;
    ime->dispatchKeyboardWillShow(info);
    ime->dispatchKeyboardDidShow(info);
    ime->dispatchKeyboardWillHide(info);
    ime->dispatchKeyboardDidHide(info);
    EXPECT_EQ(g_log, (std::vector<std::string>{"newer.willShow", "older.willShow", "newer.didShow", "older.didShow",
                                               "newer.willHide", "older.willHide", "newer.didHide", "older.didHide"}));
}

} // namespace
