// Programming errors stop the program in Debug and in the tests: the default
// assert handler aborts; a handler of the program's own hears them instead.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace gx::test {

namespace {

// An object whose count can be set to zero without destroying it, so that
// one release too many meets a count of zero in a live object.
class Drained : public Ref {
public:
    void dropEveryReference() { _referenceCount = 0; }
};

std::vector<std::string>& heard() {
    static std::vector<std::string> messages;
    return messages;
}

void recordingHandler(const char*, const char* message, const char*, int) {
    heard().push_back(message);
}

// Death tests fork: the threadsafe style re-runs the test body in a fresh
// process, which the GL and audio threads of other tests cannot disturb.
class AssertDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AssertDeathTest, TreeMisuseStopsTheProgram) {
    EXPECT_DEATH(
        {
            Node* parent = Node::create();
            parent->addChild(nullptr);
        },
        "a null node cannot be added as a child");
    EXPECT_DEATH(
        {
            Node* node = Node::create();
            node->addChild(node);
        },
        "a node cannot be its own child");
    EXPECT_DEATH(
        {
            Node* first = Node::create();
            Node* second = Node::create();
            Node* child = Node::create();
            first->addChild(child);
            second->addChild(child, 1, 7);
        },
        "the child already has a parent");
}

TEST_F(AssertDeathTest, ReleaseBelowZeroStopsTheProgram) {
    EXPECT_DEATH(
        {
            Drained* object = new Drained();
            object->dropEveryReference();
            object->release();
        },
        "release of an object that has no reference left");
}

TEST(AssertHandlerTest, AHandlerHearsTheMisuseAndTheTreeStaysWhole) {
    heard().clear();
    const AssertHandler previous = setAssertHandler(&recordingHandler);
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    second->addChild(child);
    first->addChild(first);
    first->addChild(nullptr, 3);
    setAssertHandler(previous);

    const std::vector<std::string> expected = {"the child already has a parent: remove it from there first",
                                               "a node cannot be its own child",
                                               "a null node cannot be added as a child"};
    EXPECT_EQ(heard(), expected);
    // Refused, not half done: the child is in one list only.
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(first->getChildrenCount(), 1);
    EXPECT_EQ(second->getChildrenCount(), 0);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

} // namespace gx::test
