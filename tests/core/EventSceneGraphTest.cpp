// Scene-graph priority: listeners ordered by their nodes' drawing order
// (front-most first), between negative and positive fixed priorities, paused
// and removed with their nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EventTestSupport.h"

using namespace gx;

namespace {

// Tests build a small tree with child(), attach labelled listeners with listen() and compare the
// log returned by deliver() with the expected order. Labels mostly match node names, so a list
// such as D, B, S reads as nodes from front to back.
class EventSceneGraphTest : public ::testing::Test {
protected:
    // The callbacks capture this fixture, so they must be unregistered before it is destroyed.
    // Going by id also catches fixed-priority listeners, which have no node to be removed with.
    // Other ids are left to the test that uses them.
    void TearDown() override { scope.dispatcher()->removeEventListenersForListenerId("ev"); }

    EventListenerCustom* listen(Node* node, const std::string& label, const std::string& id = "ev") {
        // The label is captured by value because the callback outlives this call.
        auto* listener = EventListenerCustom::create(id, [this, label](EventCustom*) { calls.push_back(label); });
        scope.dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    Node* child(Node* parent, int localZ, const std::string& name) {
        Node* node = Node::create();
        node->setName(name);
        // The parent keeps the node alive after this; the returned pointer is borrowed, so a test
        // that detaches the node and goes on using it must retain it.
        parent->addChild(node, localZ);
        return node;
    }
    std::vector<std::string> deliver(const std::string& id = "ev") {
        // Clearing first makes the returned list the record of one delivery, so an empty list
        // means that nobody was called.
        calls.clear();
        scope.dispatcher()->dispatchCustomEvent(id);
        return calls;
    }

    // Declared before the log and so destroyed after it; TearDown has dropped the "ev" listeners
    // by then.
    test::RunningSceneScope scope;
    std::vector<std::string> calls;
};

using Order = std::vector<std::string>;

// Drawing goes A, S, B1, B, D, because children with a negative local z are drawn before their
// parent. Listeners are asked in the reverse of that.
TEST_F(EventSceneGraphTest, FrontMostNodeIsAskedFirst) {
    Scene* s = scope.scene;
    Node* a = child(s, -1, "A");
    Node* b = child(s, 0, "B");
    Node* d = child(s, 1, "D");
    Node* b1 = child(b, -1, "B1");
    listen(s, "S");
    listen(a, "A");
    listen(b, "B");
    listen(d, "D");
    listen(b1, "B1");
    EXPECT_EQ(deliver(), (Order{"D", "B", "B1", "S", "A"}));

    // Global z outranks the tree: at -1, D is drawn before the nodes left at 0 and so drops to the
    // end, despite its local z of 1.
    d->setGlobalZOrder(-1);
    EXPECT_EQ(deliver(), (Order{"B", "B1", "S", "A", "D"})) << "a lower global z is drawn first";
}

// With equal local z the sibling added later is drawn later. Drawing goes under, first, over,
// second, and delivery is the reverse.
TEST_F(EventSceneGraphTest, LaterSiblingAndNonNegativeChildrenComeFirst) {
    Node* first = child(scope.scene, 0, "first");
    Node* second = child(scope.scene, 0, "second");
    Node* under = child(first, -5, "under");
    Node* over = child(first, 0, "over");
    listen(first, "first");
    listen(second, "second");
    listen(under, "under");
    listen(over, "over");
    EXPECT_EQ(deliver(), (Order{"second", "over", "first", "under"}));

    // The subtree moves with its root: at z 10 "first" passes "second" and takes "over" and
    // "under" along.
    first->setLocalZOrder(10); // re-sorted at the next delivery
    EXPECT_EQ(deliver(), (Order{"over", "first", "under", "second"}));
}

TEST_F(EventSceneGraphTest, FixedPrioritiesSurroundSceneGraphListeners) {
    Node* back = child(scope.scene, 0, "back");
    Node* front = child(scope.scene, 1, "front");
    auto addFixed = [this](int priority) {
        auto* listener = EventListenerCustom::create(
            "ev", [this, priority](EventCustom*) { calls.push_back("p" + std::to_string(priority)); });
        scope.dispatcher()->addEventListenerWithFixedPriority(listener, priority);
    };
    // Registration is mixed on purpose, so the expected order can come only from sorting: negative
    // priorities, then the scene graph, then positive ones in rising order.
    addFixed(2);
    listen(back, "back");
    addFixed(-1);
    listen(front, "front");
    addFixed(1);
    EXPECT_EQ(deliver(), (Order{"p-1", "front", "back", "p1", "p2"}));
}

TEST_F(EventSceneGraphTest, ListenerStaysSilentUntilItsNodeRuns) {
    Node* loose = Node::create();
    // Our own reference keeps the node valid after the scene lets go of it, until the release at
    // the end.
    loose->retain();
    auto* listener = listen(loose, "loose");
    EXPECT_TRUE(listener->isPaused());
    EXPECT_TRUE(deliver().empty());
    scope.scene->addChild(loose);
    EXPECT_FALSE(listener->isPaused()) << "entering the running scene resumes it";
    EXPECT_EQ(deliver(), (Order{"loose"}));
    loose->removeFromParentAndCleanup(false);
    EXPECT_TRUE(deliver().empty()) << "paused again on exit";
    loose->release();
}

TEST_F(EventSceneGraphTest, NodeEnteringAgainElsewhereIsSortedAgain) {
    Node* stay = child(scope.scene, 0, "stay");
    Node* mover = child(scope.scene, 0, "mover");
    // Between removal and re-adding, the scene holds no reference to the node, so the test keeps
    // one.
    mover->retain();
    listen(stay, "stay");
    listen(mover, "mover");
    EXPECT_EQ(deliver(), (Order{"mover", "stay"}));

    // Adding a child tells the dispatcher nothing; entering the running scene
    // resumes the node's listeners, and that must bring a re-sort.
    mover->removeFromParentAndCleanup(false);
    // Both nodes had z 0, where the later sibling came first; at -1 the mover falls behind. Its
    // listener was not registered anew: removal without cleanup kept it.
    scope.scene->addChild(mover, -1);
    EXPECT_EQ(deliver(), (Order{"stay", "mover"}));
    mover->release();
}

// A scene-graph listener of any id, noting the camera it was offered under.
class CameraProbe : public EventListener {
public:
    // The probe keeps a raw pointer to the caller's vector, so it must be unregistered before that
    // vector goes away.
    static CameraProbe* create(const std::string& id, std::vector<const Camera*>* seen) {
        auto* listener = new CameraProbe();
        return autoreleasedOrNull(listener, listener->init(Type::UNKNOWN, id, [seen](Event*) {
            seen->push_back(Camera::getVisitingCamera());
        }));
    }
    // Fills in the base interface only; a caller gets no copy of a probe.
    CameraProbe* clone() override { return nullptr; }
};

TEST_F(EventSceneGraphTest, MouseEventsAreOfferedOncePerVisibleCameraOthersOnce) {
    Camera* extra = Camera::create();
    extra->setDepth(1);
    scope.scene->addChild(extra);
    // The scene already has a default camera. Depth 1 sorts the extra one after it, which is why
    // index 0 below is the default.
    ASSERT_EQ(scope.scene->getCameras().size(), 2u);
    Camera* defaultCamera = scope.scene->getCameras()[0];
    Node* node = child(scope.scene, 0, "n");

    std::vector<const Camera*> mouseSeen;
    std::vector<const Camera*> customSeen;
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(CameraProbe::create("__gx_mouse", &mouseSeen), node);
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(CameraProbe::create("ev", &customSeen), node);

    Event mouse(Event::Type::MOUSE);
    scope.dispatcher()->dispatchEvent(&mouse);
    EXPECT_EQ(mouseSeen, (std::vector<const Camera*>{extra, defaultCamera})) << "like touches: last camera first";
    // The visiting camera must be reset after the offer, or the custom event below would be
    // delivered under a leftover camera.
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    deliver();
    EXPECT_EQ(customSeen, (std::vector<const Camera*>{nullptr})) << "other events ignore cameras";
    // The probes point at vectors local to this test, and TearDown does not remove the mouse id,
    // so they are taken out here.
    scope.dispatcher()->removeEventListenersForTarget(node, false);
}

// The director keeps its running scene to itself; this reaches the slot.
struct RunningSlot : Director {
    // A protected member may be named through the derived class. The result is still a pointer to
    // a Director member, so it can be applied to the real director, which is not a RunningSlot.
    static RefPtr<Scene> Director::*get() { return &RunningSlot::_runningScene; }
};

TEST_F(EventSceneGraphTest, WithoutARunningSceneTheOrderIsKeptAndSortedLater) {
    Node* first = child(scope.scene, 0, "first");
    Node* second = child(scope.scene, 0, "second");
    listen(first, "first");
    listen(second, "second");
    EXPECT_EQ(deliver(), (Order{"second", "first"}));

    Director* director = Director::getInstance();
    Scene* running = director->*RunningSlot::get();
    // The scene pointer was saved above so that the slot can be filled again below.
    director->*RunningSlot::get() = nullptr;
    // The z change asks for a re-sort that cannot be done yet. The request has to survive the
    // delivery without a scene, because nothing but the slot changes before the last one.
    first->setLocalZOrder(5);
    EXPECT_EQ(deliver(), (Order{"second", "first"})) << "no scene to walk: the last order stands";
    director->*RunningSlot::get() = running;
    EXPECT_EQ(deliver(), (Order{"first", "second"})) << "sorted at the first delivery with a scene";
}

// The counterpart of registering on a loose node: here the listener is resumed by the registration
// itself.
TEST_F(EventSceneGraphTest, ListenerOnRunningNodeIsLiveAtOnce) {
    Node* node = child(scope.scene, 0, "n");
    auto* listener = listen(node, "n");
    EXPECT_FALSE(listener->isPaused());
    EXPECT_EQ(deliver(), (Order{"n"}));
}

TEST_F(EventSceneGraphTest, PauseAndResumeFollowTheNode) {
    Node* parent = child(scope.scene, 0, "parent");
    Node* kid = child(parent, 0, "kid");
    listen(parent, "parent");
    listen(kid, "kid");
    parent->pause();
    EXPECT_EQ(deliver(), (Order{"kid"})) << "a node pauses only its own listeners";
    parent->resume();
    EXPECT_EQ(deliver(), (Order{"kid", "parent"}));

    // The second argument extends the pause to the children, so "kid" falls silent too, unlike
    // with parent->pause().
    scope.dispatcher()->pauseEventListenersForTarget(parent, true);
    EXPECT_TRUE(deliver().empty());
    scope.dispatcher()->resumeEventListenersForTarget(parent, true);
    EXPECT_EQ(deliver(), (Order{"kid", "parent"}));
}

// Registration on a running node resumes the listeners of that node as a whole. A caller who
// paused them must pause again afterwards. Listeners on one node are called in the order they were
// added.
TEST_F(EventSceneGraphTest, RegisteringOnARunningNodeUnpausesItsOtherListeners) {
    Node* node = child(scope.scene, 0, "n");
    listen(node, "old");
    scope.dispatcher()->pauseEventListenersForTarget(node, false);
    EXPECT_TRUE(deliver().empty());
    listen(node, "new");
    EXPECT_EQ(deliver(), (Order{"old", "new"}));
}

TEST_F(EventSceneGraphTest, RemovingForATargetAndOnDestruction) {
    Node* parent = child(scope.scene, 0, "parent");
    Node* kid = child(parent, 0, "kid");
    Node* other = child(scope.scene, 0, "other");
    auto* parentListener = listen(parent, "parent");
    // Keeps the listener readable after the dispatcher has dropped it; balanced by the release at
    // the end.
    parentListener->retain();
    listen(kid, "kid");
    listen(other, "other");

    // Without the recursive flag, the child's listener stays registered and is still delivered to.
    scope.dispatcher()->removeEventListenersForTarget(parent, false);
    EXPECT_FALSE(parentListener->isRegistered());
    EXPECT_EQ(parentListener->getAssociatedNode(), nullptr);
    EXPECT_EQ(deliver(), (Order{"other", "kid"}));

    listen(parent, "parent2");
    scope.dispatcher()->removeEventListenersForTarget(parent, true);
    EXPECT_EQ(deliver(), (Order{"other"}));

    other->removeFromParentAndCleanup(true); // the last owner lets go: the node dies with its listeners
    // create() left a reference in the pool, so the node is destroyed only when the pool is
    // cleared, and its listener goes with it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(deliver().empty());
    EXPECT_FALSE(scope.dispatcher()->hasEventListener("ev"));
    parentListener->release();
}

// The listener behind is removed when the order for this delivery is already fixed, so it has to
// be skipped on the spot. The second delivery shows that it is gone for good.
TEST_F(EventSceneGraphTest, NodeRemovedDuringDeliveryIsSkipped) {
    Node* front = child(scope.scene, 1, "front");
    Node* back = child(scope.scene, 0, "back");
    auto* frontListener = EventListenerCustom::create("ev", [&](EventCustom*) {
        calls.push_back("front");
        scope.dispatcher()->removeEventListenersForTarget(back, false);
    });
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(frontListener, front);
    listen(back, "back");
    EXPECT_EQ(deliver(), (Order{"front"}));
    EXPECT_EQ(deliver(), (Order{"front"}));
}

TEST_F(EventSceneGraphTest, CurrentTargetIsTheListenersNode) {
    Node* node = child(scope.scene, 0, "n");
    Node* seen = nullptr;
    auto* listener = EventListenerCustom::create("ev", [&](EventCustom* e) { seen = e->getCurrentTarget(); });
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // Starts as a non-null pointer, so ending at null proves that the callback ran and found no
    // target.
    Node* fixedSeen = node;
    auto* fixed = EventListenerCustom::create("ev", [&](EventCustom* e) { fixedSeen = e->getCurrentTarget(); });
    scope.dispatcher()->addEventListenerWithFixedPriority(fixed, 1);
    deliver();
    EXPECT_EQ(seen, node);
    EXPECT_EQ(fixedSeen, nullptr);
}

TEST_F(EventSceneGraphTest, ReRegisteredListenerKeepsItsPausedFlag) {
    Node* loose = Node::create();
    loose->retain();
    Node* running = child(scope.scene, 0, "running");
    auto* listener = listen(running, "l");
    // Holds the listener across the gap between its removal and the next registration.
    listener->retain();
    EXPECT_FALSE(listener->isPaused());
    scope.dispatcher()->removeEventListener(listener);
    // Registered again on a node that is not running: it was live, so it stays live.
    scope.dispatcher()->addEventListenerWithSceneGraphPriority(listener, loose);
    // A new listener on such a node would be paused. Registering on a node that is not running
    // leaves the flag as it is, here false from the earlier registration.
    EXPECT_FALSE(listener->isPaused());
    scope.dispatcher()->removeEventListener(listener);
    listener->release();
    loose->release();
}

} // namespace
