/*
 * Checks a node that keeps a second, protected list of children beside its ordinary one. The
 * fixture holds one owner and one log; the owner writes its own draw there, and recording children
 * write their draws and life-cycle calls. Tests that care about order drive the owner by hand,
 * clear the log between phases and compare it whole, so a missing, extra or misplaced call fails.
 * The others read parents, displayed colours, masks and reference counts directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProtectedNode.h"

using namespace gx;
using gx::test::RecordingNode;

namespace {

using Log = std::vector<std::string>;

// A protected node that logs its own draw.
class RecordingProtectedNode : public ProtectedNode {
public:
    // The pool holds the creation reference, so a caller that needs the node after the pool is
    // emptied must retain it, as SetUp does. The log is set after init, so nothing may draw the
    // node before create returns.
    static RecordingProtectedNode* create(Log* log) {
        RecordingProtectedNode* node = new RecordingProtectedNode();
        node->init();
        node->autorelease();
        node->_log = log;
        return node;
    }
    // Replaces the drawing with a log entry. An override hides the base class's other draw
    // overloads, so the using line brings them back.
    void draw(Renderer*, const Mat4&, uint32_t) override { _log->push_back("draw self"); }
    using ProtectedNode::draw;

private:
    Log* _log = nullptr;
};

class ProtectedNodeTest : public gx::test::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        owner = RecordingProtectedNode::create(&log);
        owner->retain();
    }
    void TearDown() override {
        owner->release();
        DirectorTest::TearDown();
    }
    Log log;
    RecordingProtectedNode* owner = nullptr;
};

TEST_F(ProtectedNodeTest, OrdinaryAndProtectedListsAreApart) {
    Node* ordinary = Node::create();
    Node* inner = Node::create();
    owner->addChild(ordinary, 0, 1);
    owner->addProtectedChild(inner, 0, 2);
    EXPECT_EQ(owner->getChildByTag(2), nullptr);
    EXPECT_EQ(owner->getProtectedChildByTag(1), nullptr);
    EXPECT_EQ(owner->getProtectedChildByTag(2), inner);
    EXPECT_EQ(owner->getChildrenCount(), 1);
    EXPECT_EQ(inner->getParent(), owner);

    owner->removeAllChildren();
    EXPECT_EQ(owner->getProtectedChildren().size(), 1u);
    owner->removeProtectedChildByTag(2);
    EXPECT_TRUE(owner->getProtectedChildren().empty());
    // Reading inner after its removal is valid because the pool has not been emptied and still
    // holds a reference.
    EXPECT_EQ(inner->getParent(), nullptr);
}

TEST_F(ProtectedNodeTest, DrawOrderInterleavesTheTwoLists) {
    struct Entry {
        const char* id;
        int z;
        bool isProtected;
    };
    // prot-3 is added last but must be drawn before prot-1, so insertion order alone cannot pass.
    const Entry entries[] = {{"ord-5", -5, false}, {"prot-1", -1, true}, {"ord0", 0, false},
                             {"prot0", 0, true},   {"ord2", 2, false},   {"prot-3", -3, true}};
    for (const Entry& e : entries) {
        RecordingNode* n = RecordingNode::create(e.id, &log);
        if (e.isProtected)
            owner->addProtectedChild(n, e.z);
        else
            owner->addChild(n, e.z);
    }
    owner->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_EQ(log,
              (Log{"draw ord-5", "draw prot-3", "draw prot-1", "draw self", "draw prot0", "draw ord0", "draw ord2"}));

    // Reordering a protected child re-sorts the protected list.
    log.clear();
    // The first visit sorted the protected list to -3, -1, 0, which is why index 0 is prot-3 and
    // not prot-1, the first one added.
    owner->reorderProtectedChild(owner->getProtectedChildren().at(0), 5); // prot-3 goes last
    owner->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    // With z 5, prot-3 still comes before ord0 and ord2: after the owner's own draw, the rest of
    // the protected list goes ahead of the rest of the ordinary one, whatever their z values.
    EXPECT_EQ(log,
              (Log{"draw ord-5", "draw prot-1", "draw self", "draw prot0", "draw prot-3", "draw ord0", "draw ord2"}));
}

TEST_F(ProtectedNodeTest, ProtectedChildrenFollowTheLifeCycleAfterTheOwner) {
    RecordingNode* ordinary = RecordingNode::create("ord", &log);
    RecordingNode* inner = RecordingNode::create("prot", &log);
    owner->addChild(ordinary);
    owner->addProtectedChild(inner);
    bool ownerRunningWhenInnerEntered = false;
    inner->setOnEnterCallback([&]() { ownerRunningWhenInnerEntered = owner->isRunning(); });
    owner->onEnter();
    EXPECT_TRUE(ownerRunningWhenInnerEntered);
    EXPECT_TRUE(inner->isRunning());
    // Drops the entries logged while entering, so the next comparison sees the transition calls
    // alone.
    log.clear();
    owner->onEnterTransitionDidFinish();
    EXPECT_EQ(log, (Log{"enterDone ord", "enterDone prot"}));
    log.clear();
    owner->onExitTransitionDidStart();
    owner->onExit();
    owner->cleanup();
    EXPECT_EQ(log, (Log{"exitStart ord", "exitStart prot", "exit ord", "exit prot", "cleanup ord", "cleanup prot"}));
}

TEST_F(ProtectedNodeTest, AddingToARunningOwnerEntersAtOnce) {
    owner->onEnter();
    RecordingNode* inner = RecordingNode::create("late", &log);
    owner->addProtectedChild(inner, 0, 9);
    // No enterDone yet, because the owner itself has not been told that its transition finished.
    EXPECT_EQ(log, (Log{"enter late"}));
    EXPECT_TRUE(inner->isRunning());
    log.clear();
    owner->removeProtectedChild(inner, true);
    EXPECT_EQ(log, (Log{"exitStart late", "exit late", "cleanup late"}));

    // Once the owner's transition finished, a newcomer finishes at once too.
    owner->onEnterTransitionDidFinish();
    log.clear();
    owner->addProtectedChild(RecordingNode::create("later", &log));
    EXPECT_EQ(log, (Log{"enter later", "enterDone later"}));
    // The owner was entered by hand, outside any scene, so the test also has to take it out of the
    // running state.
    owner->onExit();
}

TEST_F(ProtectedNodeTest, ProtectedChildrenAlwaysTakeTheOwnersColourAndOpacity) {
    Node* ordinary = Node::create();
    Node* inner = Node::create();
    owner->addChild(ordinary);
    owner->addProtectedChild(inner);
    owner->setOpacity(100);
    owner->setColor(Color3B(0, 255, 0));
    EXPECT_EQ(inner->getDisplayedOpacity(), 100);
    EXPECT_EQ(inner->getDisplayedColor(), Color3B(0, 255, 0));
    // Cascading is still off here, so the ordinary child keeps its own values while the protected
    // one has already followed the owner.
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 255);
    EXPECT_EQ(ordinary->getDisplayedColor(), Color3B(255, 255, 255));

    owner->setCascadeOpacityEnabled(true);
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 100);
    owner->setCascadeOpacityEnabled(false);
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 255);
    // Switching the cascade off resets the protected child as well, from 100 to its own 255,
    // although the owner's opacity is still 100.
    EXPECT_EQ(inner->getDisplayedOpacity(), 255);

    // Switching colour cascading off resets every child to its own colour,
    // the protected ones included; the owner keeps its displayed colour.
    owner->setCascadeColorEnabled(true);
    owner->setCascadeColorEnabled(false);
    EXPECT_EQ(inner->getDisplayedColor(), Color3B(255, 255, 255));
    EXPECT_EQ(owner->getDisplayedColor(), Color3B(0, 255, 0));

    owner->setCameraMask(4, true);
    EXPECT_EQ(inner->getCameraMask(), 4);
    EXPECT_EQ(ordinary->getCameraMask(), 4);
}

TEST_F(ProtectedNodeTest, ProtectedChildOutlivingItsOwnerIsOrphaned) {
    ProtectedNode* shortLived = ProtectedNode::create();
    shortLived->retain();
    Node* inner = Node::create();
    inner->retain();
    shortLived->addProtectedChild(inner);
    shortLived->release();
    // The owner's count went 1, 2 and back to 1 through create, retain and release, so the pool's
    // reference is the last one and emptying it destroys the owner. The test's own retain keeps
    // inner alive, with a count of 1.
    drainPool(); // empties the pool: the owner goes
    EXPECT_EQ(inner->getParent(), nullptr);
    EXPECT_EQ(inner->getReferenceCount(), 1u);
    inner->release();
}

} // namespace
