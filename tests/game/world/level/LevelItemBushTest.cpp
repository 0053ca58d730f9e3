// The swaying bush: the push fades by 5 a frame, the plants follow it with a
// damped spring (the second with three quarters of it) and settle upright.

#include "game/world/level/LevelItemBush.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gx::test {
namespace {

class LevelItemBushTest : public DirectorTest {
protected:
    std::shared_ptr<Node> plant() { return qm_node_allocator<Node>::hold(Node::create()); }
};

TEST_F(LevelItemBushTest, ThePushFadesByFiveEachFrame) {
    const struct {
        int push;
        std::vector<float> after;
    } rows[] = {
        {10, {5, 0, 0}}, {-10, {-5, 0, 0}}, {3, {0, 0, 0}}, {7, {2, 0, 0}}, {-6, {-1, 0, 0}}, {0, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.push);
        auto bush = LevelItemBush::create(plant(), nullptr);
        ASSERT_NE(bush, nullptr);
        bush->push(row.push);
        EXPECT_FLOAT_EQ(bush->_pushStrength, float(row.push));
        for (float expected : row.after) {
            bush->update(1 / 60.0f);
            EXPECT_FLOAT_EQ(bush->_pushStrength, expected);
        }
    }
}

// A push of 10 from rest: the first plant moves 1.0, then 1.3 (the spring
// pulls toward 5 now, the speed keeps 0.9 of itself); the second plant pulls
// toward three quarters of the push. Once the push is gone both swing back
// and settle upright.
TEST_F(LevelItemBushTest, PlantsFollowThePushAndSettleUpright) {
    auto first = plant(), second = plant();
    auto bush = LevelItemBush::create(first, second);
    ASSERT_NE(bush, nullptr);
    bush->push(10);
    bush->update(1 / 60.0f);
    EXPECT_NEAR(first->getSkewX(), 1.0f, 1e-5f);
    EXPECT_NEAR(second->getSkewX(), 0.75f, 1e-5f);
    bush->update(1 / 60.0f);
    EXPECT_NEAR(bush->_swaySpeed, 1.3f, 1e-5f);
    EXPECT_NEAR(first->getSkewX(), 2.3f, 1e-5f);
    EXPECT_NEAR(second->getSkewX(), 1.725f, 1e-5f);
    float widest = 0, lowest = 0;
    for (int i = 0; i < 400; ++i) {
        bush->update(1 / 60.0f);
        widest = std::max(widest, first->getSkewX());
        lowest = std::min(lowest, first->getSkewX());
    }
    EXPECT_GT(widest, 2.3f) << "the swing goes on past the push";
    EXPECT_LT(lowest, 0.0f) << "and back over upright";
    EXPECT_NEAR(first->getSkewX(), 0, 1e-3f);
    EXPECT_NEAR(second->getSkewX(), 0, 1e-3f);
}

TEST_F(LevelItemBushTest, WithoutAPushTheBushStaysUpright) {
    auto first = plant(), second = plant();
    auto bush = LevelItemBush::create(first, second);
    ASSERT_NE(bush, nullptr);
    for (int i = 0; i < 30; ++i) bush->update(1 / 60.0f);
    EXPECT_EQ(first->getSkewX(), 0);
    EXPECT_EQ(second->getSkewX(), 0);
}

// Without a second plant only the first sways; a slower response (0.7)
// reaches less far than the full one.
TEST_F(LevelItemBushTest, ASlowerResponseSwingsLess) {
    auto peak = [this](float response) {
        auto first = plant();
        auto bush = LevelItemBush::create(first, nullptr);
        bush->_responseFactor = response;
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            if (i < 10) bush->push(10);
            bush->update(1 / 60.0f);
            widest = std::max(widest, first->getSkewX());
        }
        EXPECT_EQ(bush->_secondPlant, nullptr);
        return widest;
    };
    const float full = peak(1.0f), slow = peak(0.7f);
    EXPECT_GT(full, 0);
    EXPECT_GT(slow, 0);
    EXPECT_LT(slow, full * 0.8f);
}

// In the running scene the engine runs the bush's update once per frame.
TEST_F(LevelItemBushTest, TheBushUpdatesEveryFrameInTheScene) {
    auto first = plant();
    auto bush = LevelItemBush::create(first, nullptr);
    ASSERT_NE(bush, nullptr);
    EXPECT_FLOAT_EQ(bush->_responseFactor, 1.0f);
    auto* scene = Scene::create();
    scene->addChild(bush.get());
    showScene(scene);
    bush->push(10);
    frame(1 / 60.0f);
    EXPECT_NEAR(first->getSkewX(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bush->_pushStrength, 5);
    bush->removeFromParent();
}

} // namespace
} // namespace gx::test
