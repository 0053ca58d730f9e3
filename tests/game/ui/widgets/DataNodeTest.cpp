// The value node: its factories, its integer tween and its list form.

#include "engine/actions/ActionTween.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/ui/widgets/DataNode.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Adds nothing of its own; the director is needed only for the test that runs the tween in a
// scene.
class DataNodeTest : public DirectorTest {};

TEST_F(DataNodeTest, FactoriesSetTheirOneField) {
    auto plain = DataNode::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->integer, 0);
    EXPECT_EQ(plain->floatValue, 0.0f);
    EXPECT_EQ(plain->point, Vec2::ZERO);
    EXPECT_EQ(plain->object, nullptr);
    EXPECT_FALSE(plain->flag);
    EXPECT_EQ(DataNode::createWithInteger(-7)->integer, -7);
    EXPECT_EQ(DataNode::createWithFloat(2.5f)->floatValue, 2.5f);
    EXPECT_EQ(DataNode::createWithPoint(Vec2(3, 4))->point, Vec2(3, 4));
    // Each factory leaves the other fields at their defaults.
    EXPECT_EQ(DataNode::createWithPoint(Vec2(3, 4))->integer, 0);
}

// Drives the tween by hand: update() takes the share of the way from 0 to 1, and the value is from
// + (to - from) * t. From 10 to 0 at 0.01 that is 9.9, which is cut to 9 and not rounded to 10.
TEST_F(DataNodeTest, IntegerTweenTruncatesTowardZeroAndEndsExactly) {
    struct Case {
        float from, to, t;
        int expected;
    };
    const Case cases[] = {
        {10, 0, 0.01f, 9},  // 9.9 shows 9
        {10, 0, 1.0f, 0},   // exactly the end
        {0, 10, 0.5f, 5},   //
        {0, 10, 0.99f, 9},  // 9.9 is not yet 10
        {-1, 0, 0.5f, 0},   // -0.5 truncates to 0
        {0, -10, 0.55f, -5} // -5.5 truncates to -5
    };
    for (const Case& c : cases) {
        auto node = DataNode::create();
        auto* tween = ActionTween::create(1.0f, "integer", c.from, c.to);
        tween->startWithTarget(node.get());
        tween->update(c.t);
        EXPECT_EQ(node->integer, c.expected) << c.from << "->" << c.to << " at " << c.t;
    }
    auto node = DataNode::createWithInteger(42);
    // The node answers only to the key "integer".
    node->updateTweenAction(3.0f, "scale");
    EXPECT_EQ(node->integer, 42) << "other keys leave the integer alone";
}

TEST_F(DataNodeTest, IntegerTweenRunsAsAnAction) {
    auto* scene = Scene::create();
    showScene(scene, 1.0f / 60);
    auto node = DataNode::create();
    scene->addChild(node.get());
    node->runAction(ActionTween::create(0.5f, "integer", 0, 100));
    // 40 frames of 1/60 s make about 0.67 s, enough to pass the 0.5 s end.
    for (int i = 0; i < 40; ++i) tick(1.0f / 60);
    EXPECT_EQ(node->integer, 100);
    replaceWithEmptyScene();
}

TEST_F(DataNodeTest, NodesFromValues) {
    EXPECT_TRUE(DataNode::nodesFromValueVector({}).empty());
    // A number gives its value, a text the digits after its LONG mark, and a text without that
    // mark 0. The boolean is only counted, since its node's content is not checked.
    const ValueVector values{Value(5), Value("LONG12"), Value(true), Value("x")};
    const auto nodes = DataNode::nodesFromValueVector(values);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->integer, 5);
    EXPECT_EQ(nodes[1]->integer, 12);
    EXPECT_EQ(nodes[3]->integer, 0);
}

} // namespace
} // namespace gx::test
