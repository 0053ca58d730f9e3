// The small utilities: random draws, curve, colours, label fitting, angles
// and digit grouping.

#include "game/core/shell/AppTestSupport.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameUtils.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace gx::test {
namespace {

// Calls the free helpers for random draws, curves, colours, rectangles, digit grouping, label
// fitting and angles with values whose results can be worked out by hand. Random draws are built
// on a unit draw in the range from 0 up to, but not including, 1. The node cases hold what
// Node::create returns through a shared pointer and clear the autorelease pool at their end,
// because the creator's reference waits there. The last case needs cached sprite frames, so it
// runs on ShellFixture.
TEST(GameUtilsRandom, UnitDrawStaysBelowOne) {
    EXPECT_EQ(unitFromRand(0), 0.0f);
    EXPECT_LT(unitFromRand(2147483647), 1.0f) << "the largest rand() must not reach 1";
    // Floats near 2^31 lie 64 or 128 apart, so 2147483600 also rounds up to 2147483648 when
    // converted; holding back only the largest rand() would not be enough.
    EXPECT_LT(unitFromRand(2147483600), 1.0f);
    EXPECT_FLOAT_EQ(unitFromRand(1073741824), 0.5f);
    // With r just below 1 the top whole number is still reachable and never exceeded.
    EXPECT_EQ(0 + std::floor((1 - 0 + 0.99999f) * unitFromRand(2147483647)), 1.0f);
}

TEST(GameUtilsRandom, WholeNumbersCoverTheirRange) {
    std::srand(7);
    std::set<float> seen;
    for (int i = 0; i < 2000; ++i) {
        // Equal bounds must give back the bound itself, with no fraction added by the draw.
        EXPECT_EQ(randomIntBetween(3, 3), 3.0f);
        EXPECT_EQ(randomFloatBetween(2, 2), 2.0f);
        const float v = randomIntBetween(0, 1);
        seen.insert(v);
        const float f = randomFloatBetween(-1, 1);
        EXPECT_GE(f, -1.0f);
        EXPECT_LT(f, 1.0f);
    }
    // Comparing the whole set shows that both ends are reached and that nothing between or beyond
    // them is drawn.
    EXPECT_EQ(seen, (std::set<float>{0.0f, 1.0f}));
}

TEST(GameUtilsValues, CurveColoursRectsAndDigits) {
    EXPECT_FLOAT_EQ(cubicBezierValue(1, 5, 7, 9, 0), 1);
    EXPECT_FLOAT_EQ(cubicBezierValue(1, 5, 7, 9, 1), 9);
    // Halfway, the last two terms remain: 3 * 0.5 * 0.25 * 1 + 0.125 * 1 = 0.5.
    EXPECT_FLOAT_EQ(cubicBezierValue(0, 0, 1, 1, 0.5f), 0.5f);
    EXPECT_EQ(centeredRectForSize(Size(10, 4)), Rect(-5, -2, 10, 4));

    const Color3B target(12, 200, 99);
    EXPECT_EQ(tintColorFromBase(Color3B(255, 255, 255), target), target);
    // The tint is the factor that turns the base into the target: 64 / 128 * 255 = 127.5, cut to
    // 127. A white base therefore needs the target itself.
    EXPECT_EQ(tintColorFromBase(Color3B(128, 128, 128), Color3B(64, 64, 64)), Color3B(127, 127, 127));
    EXPECT_EQ(greyColor(9), Color3B(9, 9, 9));
    EXPECT_EQ(convertColor(target), target);

    const std::pair<int, std::string> numbers[] = {
        {1234567, "1 234 567"}, {123456, "123 456"}, {999, "999"}, {1000, "1 000"},
        {-1234, "-1 234"},      {-123, "- 123"},     {0, "0"}};
    for (const auto& [n, text] : numbers) EXPECT_EQ(formatNumberWithSpaces(n), text) << n;
}

TEST(GameUtilsNodes, LabelFittingStepsDownByTwoHundredths) {
    auto label = qm_node_allocator<Node>::hold(Node::create());
    label->setContentSize(Size(500, 20));
    // A width of 500 fits into 400 at 0.8 or less, and eleven steps of 0.02 down from 1.0 end at
    // 0.78.
    const float scale = scaleLabelToFitWidth(label, 400, 1.0f);
    EXPECT_NEAR(scale, 0.78f, 1e-4f) << "ten steps leave a little above 0.8, still too wide";
    EXPECT_LE(500 * scale, 400.0f);

    EXPECT_FLOAT_EQ(scaleLabelToFitWidth(label, 1000, 0.01f), 0.05f) << "start scale at least 0.05";
    // To fit a width of 1 the scale has to come down to 0.002 or less, as 500 * 0.002 = 1.
    EXPECT_LE(scaleLabelToFitWidth(label, 0, 1.0f) * 500, 1.0f) << "a width below 1 counts as 1";

    auto other = qm_node_allocator<Node>::hold(Node::create());
    other->setContentSize(Size(300, 20));
    const float both = scaleLabelsToFitWidth(label, other, 400, 1.0f);
    EXPECT_LE(500 * label->getScale() + 300 * other->getScale(), 400.0f);
    // One step larger must not fit, which shows that the stepping stops at the first scale that
    // does.
    EXPECT_GT(500 * (both + 0.02f) + 300 * (other->getScale() + 0.02f), 400.0f);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(GameUtilsNodes, AnglesRoundTripThroughARotatedNode) {
    auto node = qm_node_allocator<Node>::hold(Node::create());
    for (float angle : {0.0f, 30.0f, -75.0f, 170.0f}) EXPECT_NEAR(nodeAngleToWorld(node.get(), angle), angle, 1e-3f);
    node->setRotation(30);
    EXPECT_NEAR(nodeAngleToWorld(node.get(), 10), 40, 1e-3f);
    EXPECT_NEAR(worldAngleToNode(node.get(), 40), 10, 1e-3f);
    // Mirroring turns the sense of rotation round, so the angles no longer simply add up; only the
    // way there and back is compared.
    node->setScaleX(-1);
    EXPECT_NEAR(worldAngleToNode(node.get(), nodeAngleToWorld(node.get(), 25)), 25, 1e-3f);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

class GameUtilsFrames : public ShellFixture {};

TEST_F(GameUtilsFrames, SpriteFrameByNameChangesOnlyWhenCached) {
    addFrame("a.png", 4, 4);
    addFrame("b.png", 8, 2);
    auto sprite = qm_node_allocator<Sprite>::hold(Sprite::createWithSpriteFrameName("a.png"));
    ASSERT_TRUE(sprite);
    setSpriteFrameByName(sprite, "b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 2));
    // A name that is not in the cache leaves the frame shown before, so the size stays that of
    // b.png.
    setSpriteFrameByName(sprite, "missing.png");
    EXPECT_EQ(sprite->getContentSize(), Size(8, 2));
}

} // namespace
} // namespace gx::test
