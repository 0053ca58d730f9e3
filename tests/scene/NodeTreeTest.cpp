/*
 * Checks what nodes do as a tree: entering and leaving, draw order, lookups by name, tag or
 * pattern, and the timers, actions and listeners tied to a node. The main fixture builds a small
 * tree that is not running; a test starts it with onEnter, or by putting it in a scene, and
 * compares the lines its RecordingNodes log. Time passes when a test calls tick or frame, so timer
 * counts can be predicted. Nodes are reference counted, and tests retain a node before detaching
 * it if they still need it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"

using namespace gx;
using gx::test::RecordingNode;

namespace {

using Log = std::vector<std::string>;

class NodeTreeTest : public gx::test::DirectorTest {
protected:
    // root ─┬─ a ── a1
    //       └─ b
    void SetUp() override {
        // The base comes first, as it sets up the director that the nodes and tests work with.
        DirectorTest::SetUp();
        root = RecordingNode::create("root", &log);
        a = RecordingNode::create("a", &log);
        a1 = RecordingNode::create("a1", &log);
        b = RecordingNode::create("b", &log);
        // Holds the tree once the pool is drained. The other three nodes are kept alive by their
        // parents, so a test that detaches one and goes on using it must retain it first.
        root->retain();
        // The tree is built without being entered, so the log is still empty when a test begins.
        // Adding a before b fixes the order that the expected logs rely on.
        a->addChild(a1);
        root->addChild(a);
        root->addChild(b);
    }
    void TearDown() override {
        // Timers and actions of the tree hold callbacks into this test.
        if (root->isRunning()) root->onExit();
        // Runs for a tree that was never entered too: timers scheduled on a stopped node are
        // registered, merely paused. It has to come before the release, and before the base takes
        // the director down.
        root->cleanup();
        root->release();
        DirectorTest::TearDown();
    }

    Log log;
    RecordingNode* root = nullptr;
    RecordingNode* a = nullptr;
    RecordingNode* a1 = nullptr;
    RecordingNode* b = nullptr;
};

// ---------------------------------------------------------------------------
// Life cycle over a tree

struct LifecycleCase {
    const char* name;
    // The word a RecordingNode writes before its name for this operation, as in "exit a1".
    const char* prefix;
    bool enterFirst; // run on a tree that is already running
    std::function<void(Node*)> run;
};

class NodeLifecycleOrder : public NodeTreeTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(NodeLifecycleOrder, VisitsTheTreeParentFirstInListOrder) {
    const LifecycleCase& c = GetParam();
    if (c.enterFirst) root->onEnter();
    // Drops the "enter" lines of the preparation, leaving just what the operation itself writes.
    log.clear();
    c.run(root);
    const std::string p = c.prefix;
    // Depth first: a1 comes before b because a's subtree is finished before its sibling starts.
    // Comparing the whole log also shows that one operation does not set off another, for instance
    // that onExit logs no cleanup.
    EXPECT_EQ(log, (Log{p + " root", p + " a", p + " a1", p + " b"}));
}

INSTANTIATE_TEST_SUITE_P(
    AllOperations, NodeLifecycleOrder,
    ::testing::Values(LifecycleCase{"enter", "enter", false, [](Node* n) { n->onEnter(); }},
                      LifecycleCase{"enterDone", "enterDone", true, [](Node* n) { n->onEnterTransitionDidFinish(); }},
                      LifecycleCase{"exitStart", "exitStart", true, [](Node* n) { n->onExitTransitionDidStart(); }},
                      LifecycleCase{"exit", "exit", true, [](Node* n) { n->onExit(); }},
                      LifecycleCase{"cleanup", "cleanup", true, [](Node* n) { n->cleanup(); }}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

TEST_F(NodeTreeTest, EnterRunsChildrenBeforeTheParentIsRunning) {
    // A vector rather than a bool, so that the comparison with {false} also proves that the
    // callback ran, and ran once.
    std::vector<bool> parentRunningWhenChildEntered;
    a1->setOnEnterCallback([&]() { parentRunningWhenChildEntered.push_back(a->isRunning()); });
    bool childRunningWhenParentDone = false;
    // The log order says parent first, but that is the start of entering. The parent's running
    // flag goes up after its children have entered.
    root->onEnter();
    childRunningWhenParentDone = a1->isRunning();
    EXPECT_EQ(parentRunningWhenChildEntered, std::vector<bool>{false});
    EXPECT_TRUE(childRunningWhenParentDone);
    EXPECT_TRUE(root->isRunning());
}

TEST_F(NodeTreeTest, ExitStopsTheParentBeforeItsChildren) {
    root->onEnter();
    // Both start at the opposite of what is expected, so a callback that never runs fails the
    // test.
    bool parentRunningAtChildExit = true;
    bool childRunningAtChildExit = false;
    a1->setOnExitCallback([&]() {
        parentRunningAtChildExit = a->isRunning();
        childRunningAtChildExit = a1->isRunning();
    });
    // Must happen inside the test body, since the callback writes to locals. As the tree is
    // stopped afterwards, TearDown skips its own onExit and the callback does not run again.
    root->onExit();
    EXPECT_FALSE(parentRunningAtChildExit);
    EXPECT_TRUE(childRunningAtChildExit);
    EXPECT_FALSE(a1->isRunning());
}

TEST_F(NodeTreeTest, AddingBelowARunningNodeEntersAtOnce) {
    root->onEnter();
    log.clear();
    RecordingNode* late = RecordingNode::create("late", &log);
    a->addChild(late);
    // No "enterDone" yet, because the parent has not been told that its transition finished.
    EXPECT_EQ(log, (Log{"enter late"}));
    EXPECT_TRUE(late->isRunning());

    // Once the parent's transition finished, a newcomer finishes at once too.
    root->onEnterTransitionDidFinish();
    log.clear();
    RecordingNode* later = RecordingNode::create("later", &log);
    a->addChild(later);
    EXPECT_EQ(log, (Log{"enter later", "enterDone later"}));
}

TEST_F(NodeTreeTest, RemovingARunningChildExitsThenCleansUp) {
    root->onEnter();
    log.clear();
    // Removal drops the tree's reference, and a is still read below.
    a->retain();
    root->removeChild(a, true);
    // Each stage goes through the whole subtree before the next one begins. Cleanup comes last,
    // when both nodes have already stopped.
    EXPECT_EQ(log, (Log{"exitStart a", "exitStart a1", "exit a", "exit a1", "cleanup a", "cleanup a1"}));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1);
    a->release();
}

TEST_F(NodeTreeTest, RemoveAllChildrenExitsCleansAndOrphansEach) {
    root->onEnter();
    log.clear();
    a->retain();
    b->retain();
    // Read after the test's own retain, so the drop by one checked below is the reference the
    // parent held.
    const uint32_t countBefore = a->getReferenceCount();
    root->removeAllChildrenWithCleanup(false);
    // Here the children are dealt with one after the other: a and its subtree pass through both
    // stages before b begins. Passing false leaves out the cleanup lines.
    EXPECT_EQ(log, (Log{"exitStart a", "exitStart a1", "exit a", "exit a1", "exitStart b", "exit b"}));
    EXPECT_EQ(root->getChildrenCount(), 0);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), countBefore - 1);
    a->release();
    b->release();
}

TEST_F(NodeTreeTest, RemovingWhatIsNotAChildChangesNothing) {
    RecordingNode* stranger = RecordingNode::create("stranger", &log);
    // The four calls cover the ways to miss: a node with another parent or none, an unknown tag,
    // an unknown name, and removal without a parent. The log must stay empty, so the stranger may
    // not be exited or cleaned up either.
    root->removeChild(stranger, true);
    root->removeChildByTag(12345, true);
    root->removeChildByName("nobody", true);
    stranger->removeFromParent();
    EXPECT_EQ(root->getChildrenCount(), 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeTreeTest, DestroyingANodeOrphansChildrenWithoutExitOrCleanup) {
    Node* parent = Node::create();
    parent->retain();
    RecordingNode* child = RecordingNode::create("child", &log);
    child->retain();
    parent->addChild(child);
    parent->onEnter();
    log.clear();
    // Gives back the test's reference; the pool still holds one, so the parent is destroyed when
    // the pool is drained. The child was entered and is still running then, yet nothing may be
    // logged.
    parent->release();
    drainPool(); // the last reference goes
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(log.empty());
    // The pool's and the parent's references are gone. What is left is the test's own, returned on
    // the next line.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->release();
}

// ---------------------------------------------------------------------------
// Children order

TEST_F(NodeTreeTest, ChildrenSortByZThenArrivalNegativeBeforeParent) {
    RecordingNode* parent = RecordingNode::create("P", &log);
    struct Entry {
        const char* id;
        int z;
    };
    // Two pairs share a z, -1 and 0, so that arrival has to break the tie. Sorted, they give c2,
    // c5, c1, c3, c4, with the parent's own draw between the negative ones and the rest.
    const Entry entries[] = {{"c1", 0}, {"c2", -1}, {"c3", 0}, {"c4", 1}, {"c5", -1}};
    std::vector<RecordingNode*> kids;
    for (const Entry& e : entries) {
        RecordingNode* child = RecordingNode::create(e.id, &log);
        parent->addChild(child, e.z);
        kids.push_back(child);
    }
    parent->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_EQ(log, (Log{"draw c2", "draw c5", "draw P", "draw c1", "draw c3", "draw c4"}));

    // Reordering to the same z moves the child behind its equals.
    log.clear();
    // kids follows the order of entries, so index 0 is c1 and index 3, used below, is c4. Unlike
    // setLocalZOrder with an unchanged value, reorderChild hands out a new arrival number even
    // when z is the same.
    parent->reorderChild(kids[0], 0);
    parent->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_EQ(log, (Log{"draw c2", "draw c5", "draw P", "draw c3", "draw c1", "draw c4"}));

    // A new z through the child reorders it in its parent.
    log.clear();
    kids[3]->setLocalZOrder(-5);
    parent->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_EQ(log, (Log{"draw c4", "draw c2", "draw c5", "draw P", "draw c3", "draw c1"}));
}

TEST_F(NodeTreeTest, OrderOfArrivalComesFromOneCounter) {
    Node* fresh = Node::create();
    EXPECT_EQ(fresh->getOrderOfArrival(), 0);
    // SetUp has already used up numbers, so the test measures from here. The getter returns the
    // number that the next child will get. As it is at least 1, the 0 of a fresh node means it was
    // never added.
    const unsigned int before = Node::getGlobalOrderOfArrival();
    EXPECT_GE(before, 1u);
    root->addChild(fresh);
    EXPECT_EQ(fresh->getOrderOfArrival(), static_cast<int>(before));
    EXPECT_EQ(Node::getGlobalOrderOfArrival(), before + 1);

    // The same z-order again: no reordering, no new number.
    fresh->setLocalZOrder(fresh->getLocalZOrder());
    EXPECT_EQ(fresh->getOrderOfArrival(), static_cast<int>(before));
    // A changed z takes the next number from the same counter, which places the node behind others
    // that already have that z.
    fresh->setLocalZOrder(3);
    EXPECT_EQ(fresh->getOrderOfArrival(), static_cast<int>(before + 1));
    EXPECT_EQ(fresh->getLocalZOrder(), 3);
}

// ---------------------------------------------------------------------------
// Identity and lookups

TEST_F(NodeTreeTest, ChildByNameFindsEveryWayOfNaming) {
    // Names are given before adding, in addChild itself, and after adding. A lookup that noted
    // names at the time of adding would miss "fourth".
    Node* parent = Node::create();
    Node* named = Node::create();
    named->setName("first");
    parent->addChild(named);
    Node* withZ = Node::create();
    withZ->setName("second");
    parent->addChild(withZ, 4);
    Node* withName = Node::create();
    parent->addChild(withName, 0, "third");
    Node* renamed = Node::create();
    // The type of the third argument picks the overload: a string sets the name, a number sets the
    // tag.
    parent->addChild(renamed, 0, 77);
    renamed->setName("fourth");
    Node* tagOnly = Node::create();
    parent->addChild(tagOnly, 0, 88);

    EXPECT_EQ(parent->getChildByName("first"), named);
    EXPECT_EQ(parent->getChildByName("second"), withZ);
    EXPECT_EQ(parent->getChildByName("third"), withName);
    EXPECT_EQ(parent->getChildByName("fourth"), renamed);
    EXPECT_EQ(parent->getChildByName("fifth"), nullptr);
    EXPECT_EQ(parent->getChildByTag(88), tagOnly);
    EXPECT_EQ(parent->getChildByTag(77), renamed);
    EXPECT_EQ(withZ->getLocalZOrder(), 4);
    // Naming a child through addChild must not give it a tag as a side effect.
    EXPECT_EQ(withName->getTag(), Node::INVALID_TAG);
    // A child never named keeps the zero hash, which no real name hashes to.
    EXPECT_EQ(parent->getChildByName(""), nullptr);
    EXPECT_EQ(Node::create()->getChildByName("first"), nullptr);
}

struct EnumerateCase {
    const char* label;
    const char* pattern;
    // What the callback returns for each node found; true ends the search.
    bool stopAtFirst;
    std::vector<std::string> found; // ids, in callback order
};

// Derives from DirectorTest directly, since it builds its own tree with several nodes of the same
// name.
class NodeEnumerate : public gx::test::DirectorTest, public ::testing::WithParamInterface<EnumerateCase> {};

TEST_P(NodeEnumerate, FindsNodesByPattern) {
    // root ─┬─ a ─┬─ x (a.x)
    //       │     └─ y (a.y)
    //       ├─ b ──── x (b.x)
    //       ├─ x (root.x)
    //       └─ (no name) (anon)
    Log log;
    auto make = [&](const char* name, const char* id) {
        Node* n = Node::create();
        n->setName(name);
        // Three nodes are called "x", so the id is what tells them apart. User data is a plain
        // void pointer, hence the const_cast here and the cast back in the callback; the ids are
        // string literals and outlive the nodes.
        n->setUserData(const_cast<char*>(id));
        return n;
    };
    Node* root = Node::create();
    Node* a = make("a", "a");
    Node* b = make("b", "b");
    a->addChild(make("x", "a.x"));
    a->addChild(make("y", "a.y"));
    b->addChild(make("x", "b.x"));
    root->addChild(a);
    root->addChild(b);
    root->addChild(make("x", "root.x"));
    root->addChild(make("", "anon"));

    const EnumerateCase& c = GetParam();
    std::vector<std::string> found;
    root->enumerateChildren(c.pattern, [&](Node* n) {
        found.push_back(static_cast<const char*>(n->getUserData()));
        return c.stopAtFirst;
    });
    // The order counts as well: a recursive search reports root's direct match before the deeper
    // ones.
    EXPECT_EQ(found, c.found);
}

// A bare name looks at direct children alone, a leading "//" searches below them too, and a slash
// separates levels. Each level is a regular expression, so "[ab]/x" goes through a and b, and
// "a/.*" takes both children of a. With "x/.." the matches a.x and b.x are reported but not
// root.x. A pattern that is not a valid expression, like "[", finds nothing instead of failing.
INSTANTIATE_TEST_SUITE_P(Patterns, NodeEnumerate,
                         ::testing::Values(EnumerateCase{"DirectChildren", "x", false, {"root.x"}},
                                           EnumerateCase{"Recursive", "//x", false, {"root.x", "a.x", "b.x"}},
                                           EnumerateCase{"RecursiveStopsAtFirst", "//x", true, {"root.x"}},
                                           EnumerateCase{"Path", "a/x", false, {"a.x"}},
                                           EnumerateCase{"PathWithClass", "[ab]/x", false, {"a.x", "b.x"}},
                                           EnumerateCase{"PathWithWildcard", "a/.*", false, {"a.x", "a.y"}},
                                           EnumerateCase{"ParentSuffix", "x/..", false, {"a.x", "b.x"}},
                                           EnumerateCase{"TwoSlashesAreNotRecursive", "//", false, {}},
                                           EnumerateCase{"MalformedPattern", "[", false, {}},
                                           EnumerateCase{"NoMatch", "z", false, {}}),
                         [](const ::testing::TestParamInfo<EnumerateCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(NodeTreeTest, EnumerateWithoutCallbackDoesNothing) {
    // The pattern does match node a, so an empty function would be called if it were not checked
    // for. Calling an empty std::function throws.
    root->enumerateChildren("//a", std::function<bool(Node*)>());
    SUCCEED();
}

TEST_F(NodeTreeTest, SceneIsTheRootOnlyWhenTheRootIsAScene) {
    Scene* scene = Scene::create();
    // A scene with no parent does not report itself; the answer is for nodes below it.
    EXPECT_EQ(scene->getScene(), nullptr);
    scene->addChild(root);
    EXPECT_EQ(a1->getScene(), scene);
    EXPECT_EQ(root->getScene(), scene);
    // Detached, root is the top of its tree again and is no Scene, so the answer is null for the
    // nodes under it as well.
    root->removeFromParentAndCleanup(false);
    EXPECT_EQ(a1->getScene(), nullptr);
    EXPECT_EQ(root->getScene(), nullptr);
}

TEST_F(NodeTreeTest, UserObjectIsRetainedAndReleased) {
    Node* object = Node::create();
    const uint32_t count = object->getReferenceCount();
    root->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), count + 1);
    root->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), count);
}

TEST_F(NodeTreeTest, ANewNodeStartsFromTheDocumentedDefaults) {
    Node* n = Node::create();
    const Quaternion q = n->getRotationQuat();
    EXPECT_EQ(n->getRotation3D(), Vec3(0.f, 0.f, 0.f));
    EXPECT_EQ(n->getRotationSkewX(), 0.f);
    EXPECT_EQ(n->getRotationSkewY(), 0.f);
    // The identity rotation has w = 1. A quaternion of four zeros would not be a rotation.
    EXPECT_TRUE(q.x == 0.f && q.y == 0.f && q.z == 0.f && q.w == 1.f);
    EXPECT_EQ(n->getScaleX(), 1.f);
    EXPECT_EQ(n->getScaleY(), 1.f);
    EXPECT_EQ(n->getScaleZ(), 1.f);
    EXPECT_EQ(n->getPosition3D(), Vec3(0.f, 0.f, 0.f));
    EXPECT_EQ(n->getNormalizedPosition(), Vec2(0.f, 0.f));
    EXPECT_EQ(n->getSkewX(), 0.f);
    EXPECT_EQ(n->getSkewY(), 0.f);
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0.f, 0.f));
    EXPECT_EQ(n->getAnchorPointInPoints(), Vec2(0.f, 0.f));
    EXPECT_EQ(n->getContentSize(), Size(0.f, 0.f));
    EXPECT_EQ(n->getLocalZOrder(), 0);
    EXPECT_EQ(n->getGlobalZOrder(), 0.f);
    EXPECT_EQ(n->getChildrenCount(), 0);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(n->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(n->getName(), "");
    EXPECT_EQ(n->getUserData(), nullptr);
    EXPECT_EQ(n->getUserObject(), nullptr);
    EXPECT_EQ(n->getGLProgramState(), nullptr);
    EXPECT_EQ(n->getOrderOfArrival(), 0);
    EXPECT_FALSE(n->isRunning());
    EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(n->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(n->getScriptHandler(), 0);
    EXPECT_EQ(n->getUpdateScriptHandler(), 0);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getDisplayedOpacity(), 255);
    EXPECT_EQ(n->getColor(), Color3B::WHITE);
    EXPECT_EQ(n->getDisplayedColor(), Color3B::WHITE);
    EXPECT_FALSE(n->isCascadeColorEnabled());
    EXPECT_FALSE(n->isCascadeOpacityEnabled());
    EXPECT_FALSE(n->isOpacityModifyRGB());
    EXPECT_EQ(n->getCameraMask(), 1);
    EXPECT_FALSE(n->getOnEnterCallback());
    EXPECT_FALSE(n->getOnExitCallback());
    EXPECT_EQ(n->getScheduler(), director->getScheduler());
    EXPECT_EQ(n->getActionManager(), director->getActionManager());
    EXPECT_EQ(n->getEventDispatcher(), director->getEventDispatcher());
    EXPECT_EQ(n->getDirector(), director);
    const Mat4& m = n->getNodeToParentTransform();
    // A bitwise comparison, stricter than ==: it tells -0.0 from 0.0, so the first matrix must be
    // the exact identity and not merely equal to it.
    EXPECT_EQ(0, std::memcmp(m.m, Mat4::IDENTITY.m, sizeof(m.m)));
}

TEST_F(NodeTreeTest, DescriptionsNameTheTag) {
    root->setTag(7);
    EXPECT_EQ(root->getDescription(), "<Node | Tag = 7");
}

// ---------------------------------------------------------------------------
// Scheduling, actions and pausing through the node

TEST_F(NodeTreeTest, WorkRegisteredWhileNotRunningStartsPaused) {
    // Interval 0 means firing on each tick. The two ticks before onEnter must leave no trace,
    // neither a count nor a started clock nor a moved node.
    int fired = 0;
    a->schedule([&](float) { ++fired; }, 0.f, "timer");
    a->scheduleUpdate();
    a->runAction(MoveBy::create(1.f, Vec2(100.f, 0.f)));

    tick(0.25f);
    tick(0.25f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(a->updates(), 0);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0.f);

    root->onEnter();
    tick(0.25f); // a timer's first tick only starts its clock
    tick(0.25f);
    EXPECT_EQ(fired, 1);
    // The per-frame update has no clock to start, so it sees both ticks while the timer fires on
    // the second alone.
    EXPECT_EQ(a->updates(), 2);
    EXPECT_GT(a->getPositionX(), 0.f);
}

TEST_F(NodeTreeTest, EveryOtherWayOfSchedulingAlsoStartsPaused) {
    int once = 0;
    a->scheduleOnce([&](float) { ++once; }, 0.f, "once");
    // The cast turns a RecordingNode method into the base class's selector type. Using update as
    // the target lets updates() count the calls.
    b->schedule(static_cast<gxScheduleSelector>(&RecordingNode::update), 0.f);
    a1->scheduleOnce(static_cast<gxScheduleSelector>(&RecordingNode::update), 0.f);
    for (int i = 0; i < 3; ++i) tick(0.25f);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(b->updates(), 0);
    EXPECT_EQ(a1->updates(), 0);

    root->onEnter();
    for (int i = 0; i < 3; ++i) tick(0.25f);
    EXPECT_EQ(once, 1);
    // A lower bound, because this timer repeats. The one-shot timers beside it must give exactly
    // 1.
    EXPECT_GE(b->updates(), 1);
    EXPECT_EQ(a1->updates(), 1);
}

TEST_F(NodeTreeTest, ScheduleOnceFiresOnceAfterTheDelay) {
    root->onEnter();
    int fired = 0;
    a->scheduleOnce([&](float) { ++fired; }, 0.25f, "once");
    tick(0.f); // starts the timer's clock
    tick(0.2f);
    EXPECT_EQ(fired, 0);
    // Brings the elapsed time from 0.2 to 0.3, past the delay of 0.25. The two long ticks that
    // follow would fire it again if it were still registered.
    tick(0.1f);
    EXPECT_EQ(fired, 1);
    tick(0.5f);
    tick(0.5f);
    EXPECT_EQ(fired, 1);
}

TEST_F(NodeTreeTest, PauseAndResumeTouchOnlyTheNodeItself) {
    root->onEnter();
    int parentFired = 0, childFired = 0;
    a->schedule([&](float) { ++parentFired; }, 0.f, "p");
    a1->schedule([&](float) { ++childFired; }, 0.f, "c");
    tick(0.f); // starts both clocks
    // Pausing a stops its own timer, while a1's goes on firing one level below.
    a->pause();
    tick(0.1f);
    EXPECT_EQ(parentFired, 0);
    EXPECT_EQ(childFired, 1);
    a->resume();
    tick(0.1f);
    // One and not two: the tick missed during the pause is not made up for.
    EXPECT_EQ(parentFired, 1);
    EXPECT_EQ(childFired, 2);
}

TEST_F(NodeTreeTest, PauseAndResumeSwitchTheNodesListenersOnly) {
    Scene* scene = Scene::create();
    scene->addChild(root);
    director->replaceScene(scene);
    // The replacement takes effect with a frame, which enters the tree; the listeners below need
    // running nodes. A time step of 0 moves nothing else forward.
    frame(0.f);
    int parentHeard = 0, childHeard = 0;
    auto listen = [this](Node* node, int* counter) {
        EventListenerCustom* listener =
            EventListenerCustom::create("scene_test_ping", [counter](EventCustom*) { ++*counter; });
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    };
    listen(a, &parentHeard);
    listen(a1, &childHeard);
    director->getEventDispatcher()->dispatchCustomEvent("scene_test_ping");
    EXPECT_EQ(parentHeard, 1);
    EXPECT_EQ(childHeard, 1);

    // The child's listener hears the second ping although its parent is paused.
    a->pause();
    director->getEventDispatcher()->dispatchCustomEvent("scene_test_ping");
    EXPECT_EQ(parentHeard, 1);
    EXPECT_EQ(childHeard, 2);
    a->resume();
    director->getEventDispatcher()->dispatchCustomEvent("scene_test_ping");
    EXPECT_EQ(parentHeard, 2);
    EXPECT_EQ(childHeard, 3);

    // Resuming the parent leaves a child that paused itself paused.
    a1->pause();
    a->pause();
    a->resume();
    director->getEventDispatcher()->dispatchCustomEvent("scene_test_ping");
    EXPECT_EQ(parentHeard, 3);
    EXPECT_EQ(childHeard, 3);
    a1->resume();

    // The listeners write to counters that are local to this test, so they have to go before it
    // returns.
    director->getEventDispatcher()->removeEventListenersForTarget(a, true);
    // Takes root out of the scene before the scene is replaced, which leaves TearDown a tree that
    // has already exited.
    root->removeFromParentAndCleanup(false);
    replaceWithEmptyScene();
}

TEST_F(NodeTreeTest, RemovalWithoutCleanupKeepsTimersPaused) {
    root->onEnter();
    int fired = 0;
    a->schedule([&](float) { ++fired; }, 0.f, "t");
    // Starts the timer's clock now, so that a single tick after coming back is enough to fire it.
    tick(0.f);
    a->retain();
    // Without cleanup the timer stays registered but paused. Adding the node to the running root
    // again resumes it, with no new call to schedule.
    root->removeChild(a, false);
    tick(0.1f);
    EXPECT_EQ(fired, 0);
    root->addChild(a);
    // Root holds its own reference again, so the test can give up the one that bridged the gap.
    a->release();
    tick(0.1f);
    EXPECT_EQ(fired, 1);
}

TEST_F(NodeTreeTest, CleanupRemovesTimersAndActionsOfTheWholeSubtree) {
    root->onEnter();
    Scheduler* scheduler = director->getScheduler();
    a1->schedule([](float) {}, 0.f, "t");
    // The per-frame update is registered apart from keyed timers, so both are queried after the
    // cleanup.
    a1->scheduleUpdate();
    EXPECT_TRUE(scheduler->isScheduled("t", a1));
    // Called on root while the timers belong to its grandchild, which shows that cleanup goes all
    // the way down.
    root->cleanup();
    EXPECT_FALSE(scheduler->isScheduled("t", a1));
    EXPECT_FALSE(scheduler->isScheduledPerFrame(a1));
    // Cleanup does not stop the node from running.
    EXPECT_TRUE(a1->isRunning());
}

TEST_F(NodeTreeTest, UnschedulingWhatWasNeverScheduledIsHarmless) {
    a->unscheduleUpdate();
    a->unschedule("nothing");
    // The cast picks the selector overload, as a bare nullptr would also fit the one taking a
    // string.
    a->unschedule(static_cast<gxScheduleSelector>(nullptr));
    a->stopActionByTag(42);
    a->stopAllActions();
    SUCCEED();
}

TEST_F(NodeTreeTest, ReplacingTheSchedulerDropsTimersFromTheOldOne) {
    root->onEnter();
    Scheduler* scheduler = director->getScheduler();
    a->schedule([](float) {}, 0.f, "t");
    // Setting the scheduler the node already has must not drop its timers.
    a->setScheduler(scheduler);
    EXPECT_TRUE(scheduler->isScheduled("t", a));

    Scheduler* other = new Scheduler();
    // Timers are not carried over: the old scheduler forgets them, and a caller who wants them
    // must schedule again.
    a->setScheduler(other);
    EXPECT_FALSE(scheduler->isScheduled("t", a));
    EXPECT_EQ(a->getScheduler(), other);
    other->release(); // the node keeps its own reference
    // Drops the last reference to other, and lets the cleanup in TearDown work on the director's
    // scheduler again.
    a->setScheduler(scheduler);
}

} // namespace
