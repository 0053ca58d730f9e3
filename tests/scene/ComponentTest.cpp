/*
 * Checks how nodes own and drive their components: naming, reference counts, removal, forwarding
 * of enter, exit and update, and changes made from inside an update. A probe component writes each
 * hook it receives to a log shared with the fixture, and the tests compare that log with the order
 * or number of calls they expect. Some tests call the node's hooks directly, while others go
 * through the scheduler with tick(). Several clear the log after attaching, so that the add
 * entries do not count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/scene/Component.h"
#include "engine/scene/Director.h"
#include "engine/scene/ComponentContainer.h"
#include "engine/base/Scheduler.h"

using namespace gx;

namespace {

using Log = std::vector<std::string>;

// Records its hooks; optionally runs something from its update.
class ProbeComponent : public Component {
public:
    // The log is borrowed and must outlive the component, since every hook writes through the
    // pointer. The component is autoreleased, so a test that attaches it has nothing to release.
    static ProbeComponent* create(const std::string& name, Log* log) {
        ProbeComponent* c = new ProbeComponent();
        c->init();
        c->setName(name);
        c->_log = log;
        c->autorelease();
        return c;
    }
    void onEnter() override { _log->push_back("enter " + getName()); }
    void onExit() override { _log->push_back("exit " + getName()); }
    void onAdd() override { _log->push_back("add " + getName()); }
    void onRemove() override { _log->push_back("remove " + getName()); }
    void update(float) override {
        // The entry is written before the callback runs, so an update is on record even if the
        // callback detaches this component or its owner.
        _log->push_back("update " + getName());
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    Log* _log = nullptr;
};

class ComponentTest : public gx::test::DirectorTest {
protected:
    // GoogleTest builds a new fixture object for each test, so the log starts empty every time.
    Log log;
};

TEST_F(ComponentTest, ANewComponentIsEnabledUnownedAndUnnamed) {
    Component* c = Component::create();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(c->getOwner(), nullptr);
    EXPECT_EQ(c->getName(), "");
    EXPECT_EQ(c->getScriptType(), 0);
    c->setEnabled(false);
    EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(c->serialize(nullptr));
}

TEST_F(ComponentTest, NamesAreUniquePerNode) {
    Node* node = Node::create();
    ProbeComponent* first = ProbeComponent::create("brain", &log);
    ProbeComponent* second = ProbeComponent::create("brain", &log);
    EXPECT_TRUE(node->addComponent(first));
    // The first holder of a name keeps it. The refused component stays without an owner and gets
    // no onAdd, which is why the log below has a single entry.
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent("brain"), first);
    EXPECT_EQ(log, (Log{"add brain"}));

    // The empty name is a name like any other.
    EXPECT_TRUE(node->addComponent(ProbeComponent::create("", &log)));
    EXPECT_FALSE(node->addComponent(ProbeComponent::create("", &log)));
}

TEST_F(ComponentTest, ContainerHoldsOneReference) {
    Node* node = Node::create();
    ProbeComponent* c = ProbeComponent::create("c", &log);
    const uint32_t before = c->getReferenceCount();
    node->addComponent(c);
    // The count is compared with the one read before attaching, so the test does not rely on what
    // create() leaves.
    EXPECT_EQ(c->getReferenceCount(), before + 1);
    EXPECT_TRUE(node->removeComponent("c"));
    EXPECT_EQ(c->getReferenceCount(), before);
    EXPECT_EQ(c->getOwner(), nullptr);
    EXPECT_FALSE(node->removeComponent("c"));
}

TEST_F(ComponentTest, RemovalByPointerAnswersTrueEvenWhenAbsent) {
    Node* node = Node::create();
    ProbeComponent* attached = ProbeComponent::create("a", &log);
    ProbeComponent* stranger = ProbeComponent::create("s", &log);
    EXPECT_FALSE(node->removeComponent(stranger)); // no container yet
    node->addComponent(attached);
    // Once the node has a container, removal by pointer reports true even for a component it never
    // held. Nothing is detached by it: "a" is still found, and no "remove s" reaches the log.
    EXPECT_TRUE(node->removeComponent(stranger));
    EXPECT_EQ(node->getComponent("a"), attached);
    EXPECT_TRUE(node->removeComponent(attached));
    EXPECT_EQ(node->getComponent("a"), nullptr);
    EXPECT_EQ(log, (Log{"add a", "remove a"}));
}

TEST_F(ComponentTest, NodeWithoutComponentsAnswersFalseAndNull) {
    Node* node = Node::create();
    EXPECT_FALSE(node->removeComponent("x"));
    EXPECT_EQ(node->getComponent("x"), nullptr);
    node->removeAllComponents();
    // Reaching this point is the whole check: removing everything from a node that never had a
    // component must do no harm.
    SUCCEED();
}

TEST_F(ComponentTest, NodeForwardsEnterExitAndUpdate) {
    Node* node = Node::create();
    node->addComponent(ProbeComponent::create("c", &log));
    log.clear();
    node->onEnter();
    node->scheduleUpdate();
    tick(0.1f);
    node->onExit();
    tick(0.1f); // paused with the node
    EXPECT_EQ(log, (Log{"enter c", "update c", "exit c"}));
}

TEST_F(ComponentTest, RemoveAllStopsTheOwnersUpdate) {
    Node* node = Node::create();
    node->onEnter();
    node->addComponent(ProbeComponent::create("a", &log));
    node->addComponent(ProbeComponent::create("b", &log));
    node->scheduleUpdate();
    ASSERT_TRUE(director->getScheduler()->isScheduledPerFrame(node));
    node->removeAllComponents();
    EXPECT_FALSE(director->getScheduler()->isScheduledPerFrame(node));
    // Both detached (in the map's own order).
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "remove a"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "remove b"), 1);
    EXPECT_EQ(node->getComponent("a"), nullptr);
    // The container is kept and takes new components.
    EXPECT_TRUE(node->addComponent(ProbeComponent::create("a", &log)));
    node->onExit();
}

TEST_F(ComponentTest, OwnerSurvivesBeingRemovedByItsComponent) {
    Node* parent = Node::create();
    parent->retain();
    Node* owner = Node::create();
    parent->addChild(owner);
    ProbeComponent* c = ProbeComponent::create("c", &log);
    bool ownerAliveAfter = false;
    c->onUpdate = [&]() {
        owner->removeFromParent(); // drops the last outside reference
        ownerAliveAfter = owner->getReferenceCount() > 0 && owner->getComponent("c") == c;
    };
    owner->addComponent(c);
    drainPool(); // empties the pool: only the parent holds the owner now
    // The callback drops the parent's reference, the last one, so update() itself has to keep the
    // owner alive until its components have run. The owner may be gone once this returns, and the
    // test does not touch it again.
    owner->update(0.1f);
    EXPECT_TRUE(ownerAliveAfter);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    parent->release();
}

TEST_F(ComponentTest, AComponentRemovingAnotherDuringUpdateIsSafe) {
    Node* node = Node::create();
    ProbeComponent* a = ProbeComponent::create("a", &log);
    ProbeComponent* b = ProbeComponent::create("b", &log);
    auto removeOther = [node](const char* other) { node->removeComponent(other); };
    // The lambdas copy what they capture and name the other component by string, so neither holds
    // a pointer to a component that may already have been removed.
    a->onUpdate = [=]() { removeOther("b"); };
    b->onUpdate = [=]() { removeOther("a"); };
    node->addComponent(a);
    node->addComponent(b);
    log.clear();
    node->update(0.1f);
    // Whichever ran first removed the other, which then did not run.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("update", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("remove", 0) == 0; }), 1);
}

} // namespace
