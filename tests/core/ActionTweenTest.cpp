// Property tweens: the delegate receives every intermediate value with the
// tween's key, ending exactly on the target value; reverse and clone.

#include <gtest/gtest.h>

#include <cfloat>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Node.h"

namespace gx::test {
namespace {

// A node that records what its tweens hand it.
class TweenedNode : public Node, public ActionTweenDelegate {
public:
    static TweenedNode* create() {
        auto* node = new (std::nothrow) TweenedNode();
        return autoreleasedOrNull(node, node && node->init());
    }
    void updateTweenAction(float value, const std::string& key) override { received.emplace_back(value, key); }

    std::vector<std::pair<float, std::string>> received;
};

class ActionTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = new ActionManager();
        node = TweenedNode::create();
        node->retain();
    }
    void TearDown() override {
        manager->release();
        node->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Runs the action to its end in frames of dt seconds; the values received.
    std::vector<float> run(Action* action, float dt, int maxFrames = 100) {
        node->received.clear();
        manager->addAction(action, node, false);
        for (int i = 0; i < maxFrames && manager->getNumberOfRunningActionsInTarget(node) > 0; ++i) manager->update(dt);
        std::vector<float> values;
        for (const auto& entry : node->received) values.push_back(entry.first);
        return values;
    }

    ActionManager* manager = nullptr;
    TweenedNode* node = nullptr;
};

TEST_F(ActionTweenTest, HandsEveryStepToTheDelegateWithItsKey) {
    ActionTween* tween = ActionTween::create(1, "integer", 1, 2);
    EXPECT_EQ(run(tween, 0.5f), (std::vector<float>{1, 1.5f, 2}));
    for (const auto& entry : node->received) EXPECT_EQ(entry.second, "integer");

    EXPECT_EQ(run(ActionTween::create(1, "integer", 1, 2)->reverse(), 0.5f), (std::vector<float>{2, 1.5f, 1}));
    ActionTween* copy = ActionTween::create(2, "zoom", -3, 5)->clone();
    EXPECT_EQ(copy->getKey(), "zoom");
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    EXPECT_EQ(run(copy, 1), (std::vector<float>{-3, 1, 5}));
}

TEST_F(ActionTweenTest, EdgeCases) {
    // The end value arrives exactly, whatever the rounding on the way.
    const std::vector<float> values = run(ActionTween::create(0.3f, "odd", 0.1f, 0.7f), 0.07f);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 0.7f);

    // Equal ends: the same value every frame until the duration has passed.
    EXPECT_EQ(run(ActionTween::create(1, "same", 4, 4), 0.25f), (std::vector<float>(5, 4.0f)));

    // A zero duration is one tiny step that lands on the end value.
    ActionTween* instant = ActionTween::create(0, "now", 0, 10);
    EXPECT_FLOAT_EQ(instant->getDuration(), FLT_EPSILON);
    EXPECT_EQ(run(instant, 0.1f).back(), 10.0f);

    // Eased time beyond 0..1 goes beyond the ends.
    ActionTween* overshoot = ActionTween::create(1, "k", 0, 10);
    overshoot->startWithTarget(node);
    node->received.clear();
    overshoot->update(1.5f);
    overshoot->update(-0.5f);
    ASSERT_EQ(node->received.size(), 2u);
    EXPECT_FLOAT_EQ(node->received[0].first, 15);
    EXPECT_FLOAT_EQ(node->received[1].first, -5);
}

} // namespace
} // namespace gx::test
