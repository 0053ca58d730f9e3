// Touch delivery: claiming at began, swallowing, the hand-over to multi-touch
// listeners, stopping, removal inside callbacks and per-camera offering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EventTestSupport.h"

using namespace gx;
using Code = EventTouch::EventCode;
using Order = std::vector<std::string>;

namespace {

// Drives the dispatcher with up to three fingers. single() and multi() register logging listeners,
// send() dispatches one event and returns its log. Claims live on the listeners, not in the event,
// so a began in one send() decides who hears moved and ended in the next.
class EventTouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            // Each touch starts with one reference owned by the fixture. Its id equals its index,
            // so touches[2] appears as 2 in the log.
            touches[i] = new Touch();
            touches[i]->setTouchInfo(i, 10.0f * i, 10.0f * i);
        }
    }
    void TearDown() override {
        // Listeners go first: their claimed lists may still point at the touches released below,
        // and their callbacks capture this fixture. The two ids cover both kinds of touch listener
        // used here.
        scope.dispatcher()->removeEventListenersForListenerId(EventListener::touchOneByOneId());
        scope.dispatcher()->removeEventListenersForListenerId(EventListener::touchAllAtOnceId());
        for (Touch* t : touches) {
            t->release();
        }
    }

    Node* node(int localZ) {
        Node* n = Node::create();
        scope.scene->addChild(n, localZ);
        return n;
    }

    // A single-touch listener logging "<label>.<phase><touch id>"; claims when `claim`.
    EventListenerTouchOneByOne* single(Node* target, const std::string& label, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        // The flag matters only for touches the listener claims; with `claim` false the touch
        // travels on whatever is set here.
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, label, claim](Touch* t, Event*) {
            calls.push_back(label + ".began" + std::to_string(t->getID()));
            // This answer decides the rest of the touch: with false, the three callbacks below are
            // not called for it.
            return claim;
        };
        listener->onTouchMoved = [this, label](Touch* t, Event*) {
            calls.push_back(label + ".moved" + std::to_string(t->getID()));
        };
        listener->onTouchEnded = [this, label](Touch* t, Event*) {
            calls.push_back(label + ".ended" + std::to_string(t->getID()));
        };
        listener->onTouchCancelled = [this, label](Touch* t, Event*) {
            calls.push_back(label + ".cancelled" + std::to_string(t->getID()));
        };
        // A null target means no node: fixed priority 1 then places the listener behind those
        // ordered by the scene graph.
        if (target) {
            scope.dispatcher()->addEventListenerWithSceneGraphPriority(listener, target);
        } else {
            scope.dispatcher()->addEventListenerWithFixedPriority(listener, 1);
        }
        return listener;
    }

    // A multi-touch listener logging "<label>.<phase>[ids]".
    EventListenerTouchAllAtOnce* multi(const std::string& label, int priority = 5) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Returns a callback bound to one phase, so that the four handlers share one body. Keeping
        // the bare pointer is fine because the phases are string literals, which live as long as
        // the program.
        auto log = [this, label](const char* phase) {
            return [this, label, phase](const std::vector<Touch*>& ts, Event*) {
                std::string ids;
                for (Touch* t : ts) {
                    // Ids are joined without a separator, so fingers 0 and 1 would read [01]. That
                    // stays unambiguous because the ids here have one digit.
                    ids += std::to_string(t->getID());
                }
                calls.push_back(label + "." + phase + "[" + ids + "]");
            };
        };
        listener->onTouchesBegan = log("began");
        listener->onTouchesMoved = log("moved");
        listener->onTouchesEnded = log("ended");
        listener->onTouchesCancelled = log("cancelled");
        scope.dispatcher()->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    Order send(Code code, std::vector<Touch*> list) {
        // The log starts empty for each event, so the result holds one phase and nothing from the
        // phases before it.
        calls.clear();
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(list);
        scope.dispatcher()->dispatchEvent(&event);
        return calls;
    }

    test::RunningSceneScope scope;
    // The null entries are replaced in SetUp before a test body runs.
    Touch* touches[3] = {};
    Order calls;
};

// Both listeners claim, so swallowing is the one difference between the cases. Once the touch is
// swallowed at began, the back listener has no claim and stays out of moved and ended as well.
TEST_F(EventTouchDispatchTest, SwallowingFrontListenerHidesTheTouchFromTheBack) {
    struct Case {
        bool swallow;
        Order began;
        Order moved;
        Order ended;
    };
    const Case cases[] = {
        {true, {"front.began0"}, {"front.moved0"}, {"front.ended0"}},
        {false, {"front.began0", "back.began0"}, {"front.moved0", "back.moved0"}, {"front.ended0", "back.ended0"}},
    };
    for (const Case& c : cases) {
        Node* back = node(0);
        Node* front = node(1);
        // The back listener is registered first, so hearing the front one first comes from the z
        // order, not from the order of registration.
        single(back, "back", true, c.swallow);
        single(front, "front", true, c.swallow);
        EXPECT_EQ(send(Code::BEGAN, {touches[0]}), c.began) << "swallow " << c.swallow;
        EXPECT_EQ(send(Code::MOVED, {touches[0]}), c.moved) << "swallow " << c.swallow;
        EXPECT_EQ(send(Code::ENDED, {touches[0]}), c.ended) << "swallow " << c.swallow;
        // The nodes stay in the scene for the next round, so their listeners must go, or the first
        // pair would answer there too.
        scope.dispatcher()->removeEventListenersForTarget(back);
        scope.dispatcher()->removeEventListenersForTarget(front);
    }
}

TEST_F(EventTouchDispatchTest, OnlyTheClaimerHearsLaterPhases) {
    Node* back = node(0);
    Node* front = node(1);
    // Swallowing is switched on but has no effect without a claim, so the back listener is still
    // asked.
    single(front, "front", false, true); // looks, does not claim
    single(back, "back", true, false);
    multi("all");
    EXPECT_EQ(send(Code::BEGAN, {touches[0]}), (Order{"front.began0", "back.began0", "all.began[0]"}));
    EXPECT_EQ(send(Code::MOVED, {touches[0]}), (Order{"back.moved0", "all.moved[0]"}));
    // Cancelled closes the claim just as ended does. The next move therefore reaches only the
    // multi-touch listener, which needs no claim.
    EXPECT_EQ(send(Code::CANCELLED, {touches[0]}), (Order{"back.cancelled0", "all.cancelled[0]"}));
    EXPECT_EQ(send(Code::MOVED, {touches[0]}), (Order{"all.moved[0]"})) << "no longer claimed";
}

TEST_F(EventTouchDispatchTest, SwallowedTouchIsWithheldFromMultiTouchListeners) {
    Node* n = node(0);
    auto* picky = EventListenerTouchOneByOne::create();
    picky->setSwallowTouches(true);
    // Claims finger 0 and lets finger 1 pass, so one batch holds both a swallowed and a free
    // touch.
    picky->onTouchBegan = [](Touch* t, Event*) { return t->getID() == 0; };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(picky, n);
    multi("all");
    EXPECT_EQ(send(Code::BEGAN, {touches[0], touches[1]}), (Order{"all.began[1]"}));
    // Finger 0 is withheld in this phase too, although the claimer has no moved callback: the
    // claim is what counts.
    EXPECT_EQ(send(Code::MOVED, {touches[0], touches[1]}), (Order{"all.moved[1]"}));
    // The batch is reversed, so the filter has to go by touch and not by its place in the list.
    EXPECT_EQ(send(Code::ENDED, {touches[1], touches[0]}), (Order{"all.ended[1]"}));
}

TEST_F(EventTouchDispatchTest, SwallowingAroundAKeptTouchTakesOutTheRightOnes) {
    // Fingers 0 and 2 are swallowed, finger 1 is not: the list handed on must
    // lose exactly the swallowed entries, wherever they sit in the batch.
    Node* n = node(0);
    auto* picky = EventListenerTouchOneByOne::create();
    picky->setSwallowTouches(true);
    picky->onTouchBegan = [](Touch* t, Event*) { return t->getID() != 1; };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(picky, n);
    multi("all");
    EXPECT_EQ(send(Code::BEGAN, {touches[0], touches[1], touches[2]}), (Order{"all.began[1]"}));
    // The same fingers in reverse order: the kept one is again in the middle, with swallowed
    // entries on both sides.
    EXPECT_EQ(send(Code::ENDED, {touches[2], touches[1], touches[0]}), (Order{"all.ended[1]"}));
}

TEST_F(EventTouchDispatchTest, ListenerRemovingItselfInBeganClaimsNothing) {
    Node* n = node(0);
    auto* quitter = EventListenerTouchOneByOne::create();
    // The listener removes itself while its own callback is running and is inspected afterwards,
    // so the test holds a reference.
    quitter->retain();
    quitter->setSwallowTouches(true);
    quitter->onTouchBegan = [&](Touch*, Event*) {
        scope.dispatcher()->removeEventListener(quitter);
        // True would normally claim and swallow the touch. It counts for nothing here because the
        // listener is no longer registered when the call returns, so the touch goes on to "all".
        return true;
    };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(quitter, n);
    multi("all");
    EXPECT_EQ(send(Code::BEGAN, {touches[0]}), (Order{"all.began[0]"})) << "gone before it could swallow";
    EXPECT_TRUE(quitter->getClaimedTouches().empty());
    quitter->release();
}

TEST_F(EventTouchDispatchTest, MultiTouchListenerRemovedByAnEarlierOneIsNotCalled) {
    // Scene-graph listeners are taken in a snapshot before the offer: the
    // removed one is still in it and must be skipped there.
    Node* back = node(0);
    Node* front = node(1);
    auto* later = EventListenerTouchAllAtOnce::create();
    later->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { calls.push_back("later"); };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(later, back);
    auto* remover = EventListenerTouchAllAtOnce::create();
    remover->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        calls.push_back("remover");
        scope.dispatcher()->removeEventListener(later);
    };
    // At z 1 the remover is asked before the listener at z 0, so the removal takes effect before
    // the other's turn comes.
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(remover, front);
    EXPECT_EQ(send(Code::BEGAN, {touches[0]}), (Order{"remover"}));
}

// With no multi-touch listener there is nobody to hand touches on to, yet swallowing still has to
// end the offer. The log also shows that finger 0 is finished before finger 1 is offered.
TEST_F(EventTouchDispatchTest, SwallowStillStopsLowerSingleListenersWithoutMultiListeners) {
    Node* back = node(0);
    Node* front = node(1);
    single(back, "back", true, false);
    single(front, "front", true, true);
    EXPECT_EQ(send(Code::BEGAN, {touches[0], touches[1]}), (Order{"front.began0", "front.began1"}));
}

TEST_F(EventTouchDispatchTest, StopPropagationInBeganStopsEverything) {
    Node* back = node(0);
    Node* front = node(1);
    auto* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [this](Touch* t, Event* e) {
        calls.push_back("stopper" + std::to_string(t->getID()));
        // The stop is the only thing that can silence the others: the listener returns false and
        // so neither claims nor swallows.
        e->stopPropagation();
        return false;
    };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(stopper, front);
    single(back, "back", true, false);
    multi("all");
    // One call in all: the back listener, the second finger and the multi-touch listener are each
    // left out.
    EXPECT_EQ(send(Code::BEGAN, {touches[0], touches[1]}), (Order{"stopper0"}));
}

TEST_F(EventTouchDispatchTest, ListenerRemovedInItsOwnEndKeepsItsClaimUntilErased) {
    Node* n = node(0);
    auto* listener = EventListenerTouchOneByOne::create();
    // Count so far: one reference from create(), which the pool will give up, and this one.
    // Registration adds the dispatcher's; clearing the pool leaves two.
    listener->retain();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [&](Touch*, Event*) {
        calls.push_back("ended");
        scope.dispatcher()->removeEventListener(listener);
    };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
    PoolManager::getInstance()->getCurrentPool()->clear(); // counts: ours and the dispatcher's
    send(Code::BEGAN, {touches[0]});
    // The callback unregisters the listener in the middle of the delivery. The dispatcher gives up
    // its reference once the delivery is over, which takes the count from two to one.
    EXPECT_EQ(send(Code::ENDED, {touches[0]}), (Order{"ended"}));
    ASSERT_EQ(listener->getClaimedTouches().size(), 1u) << "unregistered: the claim is not cleared";
    EXPECT_EQ(listener->getReferenceCount(), 1u) << "erased and released when the delivery ended";
    listener->release();
}

// The removal happens while finger 0 is being offered. The back listener is skipped for that
// finger and also for finger 1 of the same event.
TEST_F(EventTouchDispatchTest, ListenerRemovedDuringBeganIsNotAskedForLaterTouches) {
    Node* back = node(0);
    Node* front = node(1);
    EventListenerTouchOneByOne* backListener = single(back, "back", true, false);
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](Touch* t, Event*) {
        calls.push_back("remover" + std::to_string(t->getID()));
        // Runs once for each finger, so the second call names a listener that is already
        // unregistered, and the delivery carries on.
        scope.dispatcher()->removeEventListener(backListener);
        return false;
    };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(remover, front);
    EXPECT_EQ(send(Code::BEGAN, {touches[0], touches[1]}), (Order{"remover0", "remover1"}));
}

TEST_F(EventTouchDispatchTest, ListenerAddedDuringATouchWaitsForTheNextEvent) {
    Node* n = node(0);
    bool added = false;
    auto* adder = EventListenerTouchOneByOne::create();
    adder->onTouchBegan = [&](Touch*, Event*) {
        // The callback is entered three times in this test, for fingers 0, 1 and 2; the guard
        // keeps it to one added listener.
        if (!added) {
            added = true;
            single(nullptr, "late", true, false);
        }
        return false;
    };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(adder, n);
    // Two fingers are sent so that the new listener could have caught the second. The empty log
    // shows that it waits for the next event, not just for the next touch.
    EXPECT_TRUE(send(Code::BEGAN, {touches[0], touches[1]}).empty());
    EXPECT_EQ(send(Code::BEGAN, {touches[2]}), (Order{"late.began2"}));
}

// The offer at began is repeated per visible camera, so a callback has to expect the same touch
// more than once.
TEST_F(EventTouchDispatchTest, EveryVisibleCameraOffersTheTouchFromTheLastToTheFirst) {
    Camera* extra = Camera::create();
    // Depth 1 sorts this camera after the default one, so it is last in the list and offered
    // first.
    extra->setDepth(1);
    scope.scene->addChild(extra);
    ASSERT_EQ(scope.scene->getCameras().size(), 2u);
    Camera* defaultCamera = scope.scene->getCameras()[0];

    Node* n = node(0);
    std::vector<const Camera*> seenCameras;
    int claims = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        seenCameras.push_back(Camera::getVisitingCamera());
        ++claims;
        // Claims in both rounds. The claimed list still ends up with one entry, so the same touch
        // is not recorded twice.
        return true;
    };
    int ends = 0;
    listener->onTouchEnded = [&](Touch*, Event*) { ++ends; };
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(listener, n);

    send(Code::BEGAN, {touches[0]});
    EXPECT_EQ(seenCameras, (std::vector<const Camera*>{extra, defaultCamera}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr) << "cleared after the offer";
    EXPECT_EQ(listener->getClaimedTouches().size(), 1u) << "claimed once, though offered twice";
    send(Code::ENDED, {touches[0]});
    // Ended goes to the claimer once, not once per camera.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(listener->getClaimedTouches().empty());

    extra->setVisible(false);
    seenCameras.clear();
    // Uses a new finger, so the camera list starts from a fresh began with one camera left to
    // offer it.
    send(Code::BEGAN, {touches[1]});
    EXPECT_EQ(seenCameras, (std::vector<const Camera*>{defaultCamera})) << "invisible cameras are skipped";
    // Closes the claim on finger 1 that the began above opened.
    send(Code::CANCELLED, {touches[1]});
}

TEST_F(EventTouchDispatchTest, NegativeFixedListenersComeBeforeTheSceneGraph) {
    Node* n = node(0);
    single(n, "node", true, false);
    auto* early = single(nullptr, "early", true, false);
    // single() can only register at priority 1, so the listener is taken out and put back at -1.
    // The reference from create() is still in the pool and keeps it alive in between.
    scope.dispatcher()->removeEventListener(early);
    scope.dispatcher()->addEventListenerWithFixedPriority(early, -1);
    single(nullptr, "late", true, false);
    // The -1 listener leads, the node follows, and priority 1 comes last. None of them swallows,
    // so all three hear the touch.
    EXPECT_EQ(send(Code::BEGAN, {touches[0]}), (Order{"early.began0", "node.began0", "late.began0"}));
}

// The base case: an event sent with nobody registered comes back with an empty log.
TEST_F(EventTouchDispatchTest, WithoutAnyTouchListenerNothingHappens) {
    EXPECT_TRUE(send(Code::BEGAN, {touches[0]}).empty());
}

} // namespace
