// Registration, ordering and delivery of named custom events through a
// dispatcher of its own (fixed priorities only: no scene needed).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"

using namespace gx;

namespace {

// Exercises a private dispatcher with fixed-priority listeners, mostly by dispatching a named
// event and comparing the order of labels the callbacks logged. Many tests change the listener set
// from inside a callback: additions wait until the outermost delivery ends, while removals silence
// a listener at once but may hold its reference until then. Reference counts make that ownership
// visible, so several tests clear the pool or retain a listener to know who holds it. The last
// test needs no delivery and only asks whether a node has an active touch listener.
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher = new EventDispatcher();
        // Deliveries depend on this flag, so it is set outright instead of relying on a new
        // dispatcher's initial state.
        dispatcher->setEnabled(true);
    }
    void TearDown() override {
        // Matches the reference from new. The dispatcher lets go of its listeners first, then the
        // pool drops the references it still has.
        dispatcher->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // A listener that logs its label; registered at the given fixed priority.
    EventListenerCustom* add(const std::string& name, int priority, const std::string& label) {
        // The label is captured by value because the callback runs long after this call's
        // arguments are gone.
        auto* listener = EventListenerCustom::create(name, [this, label](EventCustom*) { calls.push_back(label); });
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // Owned by the fixture through the reference from new; a test that replaces it must leave a
    // live one for TearDown.
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> calls;
};

// A label holds the priority and the registration index, so the expected list shows both sorting
// and stability. In the first case the two listeners of priority 1 were registered third and fifth
// and must answer as p1#2, then p1#4.
TEST_F(EventDispatcherTest, FixedPrioritiesLowestFirstStableForEqualOnes) {
    struct Case {
        std::vector<int> priorities; // in registration order
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{2, -1, 1, -5, 1}, {"p-5#3", "p-1#1", "p1#2", "p1#4", "p2#0"}},
        {{1, 1, 1}, {"p1#0", "p1#1", "p1#2"}},
        {{-3, -3, 7}, {"p-3#0", "p-3#1", "p7#2"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        // Without this, the listeners of the previous case would answer to the same name too.
        dispatcher->removeAllEventListeners();
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            add("ev", c.priorities[i], "p" + std::to_string(c.priorities[i]) + "#" + std::to_string(i));
        }
        dispatcher->dispatchCustomEvent("ev");
        EXPECT_EQ(calls, c.expected);
    }
}

// The user data arrives as the same pointer that was passed in, and a name differing only in case
// must not match.
TEST_F(EventDispatcherTest, UserDataAndNameMatching) {
    int payload = 42;
    void* seen = nullptr;
    int otherCalls = 0;
    dispatcher->addCustomEventListener("Name", [&](EventCustom* e) { seen = e->getUserData(); });
    dispatcher->addCustomEventListener("name", [&](EventCustom*) { ++otherCalls; });
    dispatcher->dispatchCustomEvent("Name", &payload);
    EXPECT_EQ(seen, &payload);
    EXPECT_EQ(otherCalls, 0) << "names are compared case-sensitively";
    dispatcher->dispatchCustomEvent("nobody listens"); // not an error
}

TEST_F(EventDispatcherTest, EmptyNameIsAValidName) {
    // This local counter hides the fixture's calls vector inside the test.
    int calls = 0;
    dispatcher->addCustomEventListener("", [&](EventCustom*) { ++calls; });
    dispatcher->dispatchCustomEvent("");
    EXPECT_EQ(calls, 1);
}

// Listeners added by name alone get priority 1, so "custom" runs between -1 and 2 although it was
// registered last. The first listener has an empty callback and leaves nothing in the log.
TEST_F(EventDispatcherTest, CustomListenersShareFixedPriorityOne) {
    auto* listener = dispatcher->addCustomEventListener("ev", [](EventCustom*) {});
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->getFixedPriority(), 1);
    EXPECT_TRUE(listener->isRegistered());
    // A fixed-priority listener is active at once, unlike one tied to a node, which starts out
    // paused.
    EXPECT_FALSE(listener->isPaused());
    add("ev", 2, "two");
    add("ev", -1, "minus");
    dispatcher->addCustomEventListener("ev", [this](EventCustom*) { calls.push_back("custom"); });
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"minus", "custom", "two"}));
}

// A listener without a callback can't be delivered to. The caller still gets the object, but the
// only reference is the pool's, so it must be retained to outlive the next clear.
TEST_F(EventDispatcherTest, UnavailableListenerIsNotRegistered) {
    auto* listener = dispatcher->addCustomEventListener("ev", nullptr);
    ASSERT_NE(listener, nullptr) << "still answered";
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_FALSE(dispatcher->hasEventListener("ev"));
    EXPECT_EQ(listener->getReferenceCount(), 1u) << "not retained by the dispatcher";
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDelivery) {
    add("ev", -1, "first");
    auto* stopper = EventListenerCustom::create("ev", [this](EventCustom* e) {
        calls.push_back("stopper");
        e->stopPropagation();
    });
    dispatcher->addEventListenerWithFixedPriority(stopper, 1);
    add("ev", 2, "never");
    // The test dispatches an event of its own, because dispatchCustomEvent gives no event back on
    // which isStopped could be asked.
    EventCustom event("ev");
    dispatcher->dispatchEvent(&event);
    EXPECT_TRUE(event.isStopped());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "stopper"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDeliversNothing) {
    add("ev", 1, "x");
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_TRUE(calls.empty());
    dispatcher->setEnabled(true);
    dispatcher->dispatchCustomEvent("ev");
    // One call, not two: the event sent while disabled is lost, not kept for later.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventDispatcherTest, DisabledListenerIsSkipped) {
    auto* listener = add("ev", 1, "x");
    // Disabling leaves the registration in place, so enabling is enough to receive events again.
    listener->setEnabled(false);
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_TRUE(calls.empty());
    listener->setEnabled(true);
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls.size(), 1u);
}

// Priority -10 would sort the new listener ahead of the running one, yet it must stay out of the
// current delivery. It joins afterwards and then runs first, hence late before outer.
TEST_F(EventDispatcherTest, ListenerAddedDuringDeliveryWaitsForTheNextOne) {
    bool added = false;
    dispatcher->addCustomEventListener("ev", [&](EventCustom*) {
        calls.push_back("outer");
        // The flag keeps the second dispatch from adding another listener.
        if (!added) {
            added = true;
            add("ev", -10, "late");
            // Depth counts the deliveries in progress: 1 in this callback, 0 when none is running.
            EXPECT_EQ(dispatcher->getDispatchDepth(), 1);
        }
    });
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
    calls.clear();
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "outer"}));
}

// Three additions wait together during one delivery. With equal priority only their arrival order
// can rank them, so merging them in must not turn it round.
TEST_F(EventDispatcherTest, ListenersAddedDuringDeliveryJoinInTheOrderTheyWereAdded) {
    bool added = false;
    dispatcher->addCustomEventListener("ev", [&](EventCustom*) {
        if (!added) {
            added = true;
            add("ev", 3, "first");
            add("ev", 3, "second");
            add("ev", 3, "third");
        }
    });
    dispatcher->dispatchCustomEvent("ev");
    calls.clear();
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"})) << "equal priorities keep arrival order";
}

// A listener of any kind, filed under the id it is given.
class ProbeListener : public EventListener {
public:
    // The callback keeps the vector by pointer, so the vector must outlive the listener's
    // registration; the id is copied.
    static ProbeListener* create(const std::string& id, std::vector<std::string>* calls) {
        auto* listener = new ProbeListener();
        // The arguments are evaluated before the helper is entered, so init has already run and
        // its result is passed along with the listener.
        return autoreleasedOrNull(listener,
                                  listener->init(Type::UNKNOWN, id, [calls, id](Event*) { calls->push_back(id); }));
    }
    // Nothing in these tests clones a probe, so there is no copy to give.
    ProbeListener* clone() override { return nullptr; }
};

// One probe is registered under each id, then events of each listed type are sent. Comparing the
// whole log shows that the right probe answered and that the others, the touch ones included,
// stayed silent.
TEST_F(EventDispatcherTest, EachEventKindReachesTheListenersOfItsId) {
    const std::string ids[] = {"__gx_keyboard",         "__gx_acceleration",     "__gx_mouse",
                               "__gx_focus_event",      "__gx_controller",       "named",
                               "__gx_touch_one_by_one", "__gx_touch_all_at_once"};
    for (const std::string& id : ids) {
        dispatcher->addEventListenerWithFixedPriority(ProbeListener::create(id, &calls), 1);
    }
    struct Case {
        Event::Type type;
        const char* expectedId;
    };
    const Case cases[] = {
        {Event::Type::KEYBOARD, "__gx_keyboard"},
        {Event::Type::ACCELERATION, "__gx_acceleration"},
        {Event::Type::MOUSE, "__gx_mouse"},
        {Event::Type::FOCUS, "__gx_focus_event"},
        {Event::Type::GAME_CONTROLLER, "__gx_controller"},
    };
    for (const Case& c : cases) {
        calls.clear();
        // A bare Event carrying only a type is enough, because the type selects the listener id.
        Event event(c.type);
        dispatcher->dispatchEvent(&event);
        EXPECT_EQ(calls, std::vector<std::string>{c.expectedId}) << static_cast<int>(c.type);
    }
    calls.clear();
    EventCustom named("named");
    dispatcher->dispatchEvent(&named);
    EXPECT_EQ(calls, std::vector<std::string>{"named"}) << "a custom event goes by its name";
}

// The remover has priority 1 and the victim 5, so the victim is removed while its turn is still to
// come. It must not be called, but the dispatcher's reference stays until the delivery is over:
// the count is 2 inside the callback and 1 after the dispatch.
TEST_F(EventDispatcherTest, ListenerRemovedDuringDeliveryIsSkippedAndReleasedAtTheEnd) {
    EventListenerCustom* victim = nullptr;
    dispatcher->addCustomEventListener("ev", [&](EventCustom*) {
        calls.push_back("remover");
        dispatcher->removeEventListener(victim);
        EXPECT_FALSE(victim->isRegistered());
        EXPECT_EQ(victim->getReferenceCount(), 2u) << "still held until the delivery ends";
    });
    // The remover captured this variable by reference, so assigning it now, before the dispatch,
    // is in time.
    victim = add("ev", 5, "victim");
    victim->retain();
    // Without the pool's reference the counts are exact. The remover survives the clear because
    // the dispatcher holds it.
    PoolManager::getInstance()->getCurrentPool()->clear(); // counts: ours and the dispatcher's
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(victim->getReferenceCount(), 1u);
    victim->release();
}

// A listener added during a delivery is not yet part of the running list, so removing it again can
// drop the dispatcher's reference immediately: 3 becomes 2 inside the callback.
TEST_F(EventDispatcherTest, PendingListenerRemovedIsReleasedAtOnce) {
    EventListenerCustom* late = nullptr;
    dispatcher->addCustomEventListener("ev", [&](EventCustom*) {
        // On the second dispatch late is already set, so nothing is added; that dispatch only
        // proves that the removed listener never joined.
        if (late) {
            return;
        }
        late = EventListenerCustom::create("ev", [this](EventCustom*) { calls.push_back("late"); });
        late->retain();
        dispatcher->addEventListenerWithFixedPriority(late, 3);
        EXPECT_EQ(late->getReferenceCount(), 3u); // ours, the pool's, the dispatcher's
        dispatcher->removeEventListener(late);
        EXPECT_EQ(late->getReferenceCount(), 2u);
        EXPECT_FALSE(late->isRegistered());
    });
    dispatcher->dispatchCustomEvent("ev");
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_TRUE(calls.empty());
    late->release();
}

TEST_F(EventDispatcherTest, OtherIdRemovedDuringDeliveryIsReleasedWhenTheDeliveryEnds) {
    // A listener of an id that may never be delivered again (a label's
    // font-atlas listeners, removed when a touch handler destroys the label)
    // must not wait for that id's next delivery to be let go.
    auto* other = add("other", 1, "other");
    // Our own reference keeps the object readable after the dispatcher lets go, so the final count
    // of 1 can be checked.
    other->retain();
    PoolManager::getInstance()->getCurrentPool()->clear(); // counts: ours and the dispatcher's
    dispatcher->addCustomEventListener("ev", [&](EventCustom*) {
        dispatcher->removeEventListener(other);
        EXPECT_EQ(other->getReferenceCount(), 2u) << "still held while the delivery runs";
    });
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(other->getReferenceCount(), 1u) << "released as the outermost delivery ended";
    EXPECT_FALSE(dispatcher->hasEventListener("other"));
    // Nobody answers to this name any more; the dispatch must pass quietly and leave the log
    // empty.
    dispatcher->dispatchCustomEvent("other");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(dispatcher->hasEventListener("ev"));
    other->release();
}

// The first listener dispatches the same name again from its callback. The inner delivery runs to
// its end, a1 then b1, before the outer one goes on with b0.
TEST_F(EventDispatcherTest, NestedDeliveryOfTheSameNameRunsInFull) {
    int depth = 0;
    dispatcher->addCustomEventListener("ev", [&](EventCustom*) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            // Raised before the nested dispatch, so the inner call of this listener sees 1 and
            // does not nest again.
            ++depth;
            dispatcher->dispatchCustomEvent("ev");
            --depth;
        }
    });
    dispatcher->addCustomEventListener("ev", [&](EventCustom*) { calls.push_back("b" + std::to_string(depth)); });
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
    EXPECT_EQ(dispatcher->getDispatchDepth(), 0);
}

// The end of the inner delivery is not enough, since the outer one is still walking the list the
// new listener belongs to. Added at that point, it would run with priority 9 in the same pass and
// show up in the first log.
TEST_F(EventDispatcherTest, ListenerAddedInsideNestedDeliveryWaitsForTheOutermostEnd) {
    bool done = false;
    dispatcher->addCustomEventListener("inner", [&](EventCustom*) {
        if (!done) {
            done = true;
            add("outer", 9, "added");
        }
    });
    dispatcher->addCustomEventListener("outer", [&](EventCustom*) {
        calls.push_back("outer");
        dispatcher->dispatchCustomEvent("inner");
    });
    dispatcher->dispatchCustomEvent("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
    calls.clear();
    dispatcher->dispatchCustomEvent("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "added"}));
}

// An exception leaves the dispatcher in the middle of a delivery. If the depth stayed at 1, the
// next listener would be held back as if a delivery were still running, and "after" would not
// appear.
TEST_F(EventDispatcherTest, ExceptionFromACallbackRestoresTheDepth) {
    dispatcher->addCustomEventListener("boom", [](EventCustom*) { throw std::runtime_error("boom"); });
    EXPECT_THROW(dispatcher->dispatchCustomEvent("boom"), std::runtime_error);
    EXPECT_EQ(dispatcher->getDispatchDepth(), 0);
    add("ev", 1, "after");
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"after"})) << "registration is immediate again";
}

// The two event_ names survive a general removal, while an ordinary name does not. The log follows
// the order of the dispatches, as each name has one listener.
TEST_F(EventDispatcherTest, RemoveAllKeepsReservedIds) {
    add("event_come_to_foreground", 1, "fg");
    add("event_renderer_recreated", 1, "gl");
    add("game_event", 1, "game");
    dispatcher->removeAllEventListeners();
    dispatcher->dispatchCustomEvent("event_come_to_foreground");
    dispatcher->dispatchCustomEvent("event_renderer_recreated");
    dispatcher->dispatchCustomEvent("game_event");
    EXPECT_EQ(calls, (std::vector<std::string>{"fg", "gl"}));
    EXPECT_FALSE(dispatcher->hasEventListener("game_event"));
}

TEST_F(EventDispatcherTest, RemovedListenerCanRegisterAgain) {
    auto* listener = add("ev", 1, "x");
    // Keeps the listener alive on our account while the dispatcher has let it go.
    listener->retain();
    dispatcher->removeEventListener(listener);
    dispatcher->removeEventListener(listener); // not registered: nothing
    dispatcher->removeEventListener(nullptr);
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_TRUE(calls.empty());
    // Registering the same object again must work, and one call afterwards shows that it was not
    // left in twice.
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    dispatcher->dispatchCustomEvent("ev");
    EXPECT_EQ(calls.size(), 1u);
    listener->release();
}

TEST_F(EventDispatcherTest, DestructionReleasesEveryListener) {
    auto* listener = add("ev", 1, "x");
    listener->retain();
    // Three holders: the pool, this test and the dispatcher.
    EXPECT_EQ(listener->getReferenceCount(), 3u);
    dispatcher->release();
    // TearDown releases whatever this member points to, so a live dispatcher has to take the place
    // of the destroyed one.
    dispatcher = new EventDispatcher();
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    listener->release();
}

TEST_F(EventDispatcherTest, FixedTouchListenersWorkWithoutARunningScene) {
    // The test is about having no scene, and the director is shared, so it can't say anything
    // while a scene is running.
    if (Director::getInstance()->getRunningScene()) {
        GTEST_SKIP() << "another test left a scene running";
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event*) {
        calls.push_back("began" + std::to_string(t->getID()));
        // Answers true for the began touch; the test then expects the end of the same touch to
        // reach this listener too.
        return true;
    };
    listener->onTouchEnded = [this](Touch* t, Event*) { calls.push_back("ended" + std::to_string(t->getID())); };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    Touch touch;
    // The first argument is the id, which the labels began4 and ended4 show.
    touch.setTouchInfo(4, 1, 1);
    EventTouch event;
    event.setTouches({&touch});
    event.setEventCode(EventTouch::EventCode::BEGAN);
    dispatcher->dispatchEvent(&event);
    // The same event and touch are sent again with only the code changed, so the code alone
    // decides which callback runs.
    event.setEventCode(EventTouch::EventCode::ENDED);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls, (std::vector<std::string>{"began4", "ended4"}));
}

} // namespace

namespace {

// Walks one node through the states of a touch listener, for both touch kinds. The answer is true
// only while the listener is registered, enabled and resumed, so each condition is taken away in
// turn. No event is sent; the dispatcher is only asked.
TEST(EventDispatcherTouchTakers, ANodeTakesTouchesWhileItsTouchListenerIsRegisteredEnabledAndResumed) {
    EventDispatcher* dispatcher = new EventDispatcher();
    Node* node = Node::create();
    // Both nodes are retained so that they last through the test whatever happens to the pool.
    node->retain();
    Node* other = Node::create();
    other->retain();
    EXPECT_FALSE(dispatcher->hasActiveTouchListener(node)) << "no listener";

    // A custom listener is no touch listener.
    auto* custom = EventListenerCustom::create("ev", [](EventCustom*) {});
    dispatcher->addEventListenerWithFixedPriority(custom, 1);
    EXPECT_FALSE(dispatcher->hasActiveTouchListener(node));

    struct Case {
        bool allAtOnce;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.allAtOnce ? "all at once" : "one by one");
        EventListener* listener = nullptr;
        if (c.allAtOnce) {
            auto* touch = EventListenerTouchAllAtOnce::create();
            touch->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {};
            listener = touch;
        } else {
            auto* touch = EventListenerTouchOneByOne::create();
            touch->onTouchBegan = [](Touch*, Event*) { return true; };
            listener = touch;
        }
        // Tied to a node, the listener starts paused and stays inactive until the node's listeners
        // are resumed.
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        EXPECT_FALSE(dispatcher->hasActiveTouchListener(node)) << "the node is not on the stage yet";
        // As when the node enters the running scene.
        dispatcher->resumeEventListenersForTarget(node);
        EXPECT_TRUE(dispatcher->hasActiveTouchListener(node));
        EXPECT_FALSE(dispatcher->hasActiveTouchListener(other)) << "another node's listener";
        listener->setEnabled(false);
        EXPECT_FALSE(dispatcher->hasActiveTouchListener(node)) << "disabled";
        // Enabled again before pausing, so the next check fails on the pause alone.
        listener->setEnabled(true);
        dispatcher->pauseEventListenersForTarget(node);
        EXPECT_FALSE(dispatcher->hasActiveTouchListener(node)) << "paused";
        dispatcher->resumeEventListenersForTarget(node);
        EXPECT_TRUE(dispatcher->hasActiveTouchListener(node));
        // The removal also clears the way for the next pass, which expects the node to have no
        // active listener at its start.
        dispatcher->removeEventListener(listener);
        EXPECT_FALSE(dispatcher->hasActiveTouchListener(node)) << "removed";
    }
    // Removes the custom listener that is still registered, before the nodes and the dispatcher
    // are released.
    dispatcher->removeAllEventListeners();
    other->release();
    node->release();
    dispatcher->release();
    // This test has no fixture to empty the pool, so it does so itself, after its own references
    // are gone.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
