// Events, touches and listener kinds: construction defaults, availability,
// clones and the generic forwarders.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/events/EventAcceleration.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventKeyboard.h"
#include "engine/scene/events/EventListenerAcceleration.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"

using namespace gx;

namespace {

// Shared by the tests on events and listeners in isolation. The listeners come from create() and
// are not released by the tests, so they rest on the current autorelease pool; clearing it after
// each test lets them go before the next one starts.
class EventListenerTest : public ::testing::Test {
protected:
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// The first call seeds current, previous and start with one point; later calls move current into
// previous and leave start alone. Traced: (10,20), then (15,25) with previous (10,20), then
// (30,40) with previous (15,25), start being (10,20) throughout.
TEST_F(EventListenerTest, TouchInfoCapturesStartOnlyOnce) {
    Touch touch;
    EXPECT_EQ(touch.getID(), 0);
    touch.setTouchInfo(3, 10, 20);
    EXPECT_EQ(touch.getID(), 3);
    EXPECT_EQ(touch.getLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));

    touch.setTouchInfo(3, 15, 25);
    EXPECT_EQ(touch.getLocationInView(), Vec2(15, 25));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));

    // A third update is needed to tell previous from start: after two updates both still read
    // (10,20).
    touch.setTouchInfo(3, 30, 40);
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(15, 25));
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
}

TEST_F(EventListenerTest, EventDefaults) {
    EventCustom custom("name");
    EXPECT_EQ(custom.getType(), Event::Type::CUSTOM);
    EXPECT_EQ(custom.getUserData(), nullptr);
    EXPECT_EQ(custom.getEventName(), "name");
    EXPECT_FALSE(custom.isStopped());
    EXPECT_EQ(custom.getCurrentTarget(), nullptr);
    int value = 0;
    // User data is checked by address: the event hands back the pointer it was given.
    custom.setUserData(&value);
    EXPECT_EQ(custom.getUserData(), &value);
    custom.stopPropagation();
    EXPECT_TRUE(custom.isStopped());

    EventTouch touch;
    EXPECT_EQ(touch.getType(), Event::Type::TOUCH);
    EXPECT_TRUE(touch.getTouches().empty());
    // An empty touch list already has room for 15 entries, so filling it up to that number needs
    // no reallocation.
    EXPECT_GE(touch.getTouches().capacity(), 15u);

    Acceleration acc;
    EXPECT_EQ(acc.x, 0);
    EXPECT_EQ(acc.timestamp, 0);
    // The values used, 0.5 and -1, are exact in binary floating point, so plain equality is enough
    // below.
    acc.x = 0.5;
    acc.z = -1;
    acc.timestamp = 7;
    EventAcceleration accEvent(acc);
    acc.x = 9; // the event holds its own copy
    EXPECT_EQ(accEvent.getAcceleration()->x, 0.5);
    EXPECT_EQ(accEvent.getAcceleration()->z, -1);
    EXPECT_EQ(accEvent.getAcceleration()->timestamp, 7);
}

TEST_F(EventListenerTest, KindsIdsAndAvailability) {
    auto* oneByOne = EventListenerTouchOneByOne::create();
    EXPECT_EQ(oneByOne->getType(), EventListener::Type::TOUCH_ONE_BY_ONE);
    EXPECT_EQ(oneByOne->getListenerID(), "__gx_touch_one_by_one");
    EXPECT_FALSE(oneByOne->checkAvailable());
    // The return value of onTouchBegan decides whether a touch is claimed, and later phases go to
    // claimers, so an ended callback alone could not be reached.
    oneByOne->onTouchEnded = [](Touch*, Event*) {};
    EXPECT_FALSE(oneByOne->checkAvailable()) << "only onTouchBegan makes it available";
    oneByOne->onTouchBegan = [](Touch*, Event*) { return true; };
    EXPECT_TRUE(oneByOne->checkAvailable());
    // Paused and enabled are separate flags with different starting values: a new listener is
    // enabled but waits, paused, until registration or its node resumes it.
    EXPECT_TRUE(oneByOne->isPaused());
    EXPECT_TRUE(oneByOne->isEnabled());
    EXPECT_FALSE(oneByOne->isRegistered());
    EXPECT_FALSE(oneByOne->isSwallowTouches());

    auto* allAtOnce = EventListenerTouchAllAtOnce::create();
    EXPECT_EQ(allAtOnce->getListenerID(), "__gx_touch_all_at_once");
    EXPECT_FALSE(allAtOnce->checkAvailable());
    // Unlike the one-by-one kind, this one has no claiming step, so a callback for a late phase is
    // enough.
    allAtOnce->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
    EXPECT_TRUE(allAtOnce->checkAvailable());

    auto* keyboard = EventListenerKeyboard::create();
    EXPECT_EQ(keyboard->getListenerID(), "__gx_keyboard");
    EXPECT_FALSE(keyboard->checkAvailable());
    keyboard->onKeyReleased = [](EventKeyboard::KeyCode, Event*) {};
    EXPECT_TRUE(keyboard->checkAvailable());

    // This kind reports itself available even with a null callback, so a true answer here does not
    // prove that a callback is set.
    auto* acceleration = EventListenerAcceleration::create(nullptr);
    EXPECT_EQ(acceleration->getListenerID(), "__gx_acceleration");
    EXPECT_TRUE(acceleration->checkAvailable());

    auto* custom = EventListenerCustom::create("", nullptr);
    EXPECT_EQ(custom->getListenerID(), "");
    EXPECT_EQ(custom->getType(), EventListener::Type::CUSTOM);
    EXPECT_FALSE(custom->checkAvailable()) << "a custom listener without a callback";
    // Availability is worked out from the callback held at the moment of asking, so assigning one
    // after creation changes the answer.
    custom->onCustomEvent = [](EventCustom*) {};
    EXPECT_TRUE(custom->checkAvailable());
}

TEST_F(EventListenerTest, ClonesCopyCallbacksButNotRegistration) {
    int calls = 0;
    auto* custom = EventListenerCustom::create("ping", [&](EventCustom*) { ++calls; });
    // The three flags are moved away from their starting values first. The clone reading paused,
    // enabled and unregistered therefore shows fresh state, not copied state.
    custom->setPaused(false);
    custom->setEnabled(false);
    custom->setRegistered(true);
    auto* copy = custom->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, custom);
    EXPECT_EQ(copy->getListenerID(), "ping");
    EXPECT_TRUE(copy->isPaused());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(copy->isRegistered());
    EventCustom event("ping");
    // Calling the forwarder directly bypasses the dispatcher, so the callback runs although the
    // copy is paused. It shares the captured counter with the original.
    copy->getOnEvent()(&event);
    EXPECT_EQ(calls, 1);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    touch->setSwallowTouches(true);
    // Let a dispatcher record a claim.
    auto* dispatcher = new EventDispatcher();
    dispatcher->setEnabled(true);
    // A fixed priority needs no node, so the claim can be made without a running scene.
    dispatcher->addEventListenerWithFixedPriority(touch, 1);
    Touch t1;
    EventTouch began;
    began.setEventCode(EventTouch::EventCode::BEGAN);
    began.setTouches({&t1});
    dispatcher->dispatchEvent(&began);
    // Cloned while the claim is open, since no ended event was sent. The claimed list goes over
    // along with the swallow flag and the callback.
    auto* touchCopy = touch->clone();
    dispatcher->release();
    ASSERT_NE(touchCopy, nullptr);
    EXPECT_TRUE(touchCopy->isSwallowTouches());
    EXPECT_TRUE(touchCopy->checkAvailable());
    ASSERT_EQ(touchCopy->getClaimedTouches().size(), 1u);
    // Touches are copied as pointers: the clone refers to the same t1.
    EXPECT_EQ(touchCopy->getClaimedTouches()[0], &t1);
}

TEST_F(EventListenerTest, ForwardersCallTheMatchingCallback) {
    std::vector<std::string> calls;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
        calls.push_back("pressed " + std::to_string(static_cast<int>(code)));
    };
    keyboard->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        calls.push_back("released " + std::to_string(static_cast<int>(code)));
    };
    // The second argument picks the callback: true leads to onKeyPressed, false to onKeyReleased.
    // Different key codes show that the forwarder also passes on the right key.
    EventKeyboard down(EventKeyboard::KeyCode::KEY_A, true);
    EventKeyboard up(EventKeyboard::KeyCode::KEY_B, false);
    keyboard->getOnEvent()(&down);
    keyboard->getOnEvent()(&up);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "pressed " + std::to_string(static_cast<int>(EventKeyboard::KeyCode::KEY_A)));
    EXPECT_EQ(calls[1], "released " + std::to_string(static_cast<int>(EventKeyboard::KeyCode::KEY_B)));

    Acceleration acc;
    acc.y = 0.25;
    EventAcceleration accEvent(acc);
    double seen = 0;
    Event* seenEvent = nullptr;
    // The forwarder takes the acceleration out of the event and passes both on, so the callback
    // sees 0.25 and the very event that was sent.
    auto* accListener = EventListenerAcceleration::create([&](Acceleration* a, Event* e) {
        seen = a->y;
        seenEvent = e;
    });
    accListener->getOnEvent()(&accEvent);
    EXPECT_EQ(seen, 0.25);
    EXPECT_EQ(seenEvent, &accEvent);
}

} // namespace
