/*
 * Checks a point that moves along a keyed path as its phase runs between 0 and 1. Each test
 * creates a point with an origin, a ping-pong choice and a starting phase, gives it positions and
 * key times, and then calls advance, which moves the phase and places the point from it. The tests
 * cover phase folding, lines and curves between keys, and key sets that cannot be used.
 */
#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/AnimationPoint.h"

#include <limits>

namespace gx::test {
namespace {

class AnimationPointTest : public ActorWorldFixture {};

TEST_F(AnimationPointTest, PhaseStepsWrapAndBounce) {
    struct Case {
        bool pingPong, reverse;
        float start, delta;
        float phase;
        bool reverseAfter;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Without ping-pong the phase wraps: 0.9 + 0.3 = 1.2 becomes 0.2, and 0.1 - 1.3 = -1.2 becomes
    // 0.8. Landing exactly on 1 stays at 1. With ping-pong it is mirrored and the direction flips:
    // 1.2 becomes 0.8 going back, and 0.1 - 0.3 = -0.2 becomes 0.2 going forward.
    const Case cases[] = {
        {false, false, 0.9f, 0.3f, 0.2f, false},
        {false, false, 0.1f, -1.3f, 0.8f, false},
        {false, false, 0.5f, 0.5f, 1.0f, false},
        {true, false, 0.9f, 0.3f, 0.8f, true},
        {true, true, 0.8f, 0.3f, 0.5f, true},
        {true, true, 0.1f, 0.3f, 0.2f, false},
        // Huge steps fold in one go instead of looping for ever (float
        // precision leaves any phase in [0, 1]: -1 below).
        {false, false, 0.25f, 1e9f, -1, false},
        {false, false, 0.25f, -1e9f, -1, false},
        {true, false, 0.5f, 3e8f, -1, true},
        {false, false, 0.25f, 3e38f, -1, false},
        // A non-finite step is ignored.
        {false, false, 0.3f, inf, 0.3f, false},
        {true, true, 0.3f, std::nanf(""), 0.3f, true},
    };
    for (const Case& c : cases) {
        auto point = AnimationPoint::create(Vec2(), c.pingPong, c.start);
        point->reverse = c.reverse;
        point->setPositions({Vec2(0, 0), Vec2(10, 0)});
        point->setKeyTimes({0, 1});
        point->advance(c.delta);
        // A negative expected phase marks a case where only the range is checked; the direction
        // afterwards is still compared exactly.
        if (c.phase < 0) {
            EXPECT_GE(point->phase, 0.0f) << c.delta;
            EXPECT_LE(point->phase, 1.0f) << c.delta;
        } else {
            EXPECT_NEAR(point->phase, c.phase, 1e-4f) << c.start << " + " << c.delta;
        }
        EXPECT_EQ(point->reverse, c.reverseAfter) << c.start << " + " << c.delta;
    }
}

TEST_F(AnimationPointTest, PathPointsLinesCurvesScaleAndOffset) {
    auto point = AnimationPoint::create(Vec2(10, 0), false, 0.7f);
    point->setPositions({Vec2(0, 0), Vec2(4, 0), Vec2(8, 8), Vec2(0, 0)});
    point->setKeyTimes({0, 0.75f, 0.85f, 1});
    point->advance(0.1f); // 0.8: halfway between the second and third keys
    // Halfway from (4, 0) to (8, 8) is (6, 4), and the origin adds 10 to x.
    EXPECT_NEAR(point->getPositionX(), 10 + 6, 1e-4f);
    EXPECT_NEAR(point->getPositionY(), 4, 1e-4f);

    auto curve = AnimationPoint::create(Vec2(), false, 0.4f);
    curve->setPositions({Vec2(0, 0), Vec2(4, 8), Vec2(8, 0)});
    curve->setKeyTimes({0, 0.5f, 1});
    // The flagged middle key is a control point that bends the path without lying on it. At phase
    // 0.5 the quadratic weights 0.25, 0.5 and 0.25 give (4, 4), where straight lines would pass
    // through (4, 8).
    curve->setKeyFlags({false, true, false});
    curve->advance(0.1f);
    EXPECT_NEAR(curve->getPositionX(), 0.25f * 0 + 0.5f * 4 + 0.25f * 8, 1e-4f);
    EXPECT_NEAR(curve->getPositionY(), 0.5f * 8, 1e-4f);

    auto scaled = AnimationPoint::create(Vec2(10, 0), false, 0);
    scaled->pathScale = 2;
    // Both keys are the same, so the phase has no effect: (1, 1) doubled plus the origin (10, 0)
    // is (12, 2). The scale applies to the path and not to the origin.
    scaled->setPositions({Vec2(1, 1), Vec2(1, 1)});
    scaled->setKeyTimes({0, 1});
    scaled->advance(0.5f);
    EXPECT_EQ(scaled->getPosition(), Vec2(12, 2));

    // A tween under another key must leave the phase alone.
    scaled->updateTweenAction(0.9f, "other");
    EXPECT_FLOAT_EQ(scaled->phase, 0.5f);
    scaled->updateTweenAction(0.9f, "phase");
    EXPECT_FLOAT_EQ(scaled->phase, 0.9f);
}

TEST_F(AnimationPointTest, BadKeysAreIgnored) {
    struct Case {
        const char* name;
        std::vector<Vec2> positions;
        std::vector<float> times;
        std::vector<bool> flags;
    };
    // A flagged key needs a neighbour on both sides to bend between, which the first and last keys
    // lack.
    const Case cases[] = {
        {"one key", {Vec2(1, 1)}, {1}, {}},
        {"flagged first key", {Vec2(1, 1), Vec2(2, 2)}, {0, 1}, {true, false}},
        {"flagged last key", {Vec2(1, 1), Vec2(2, 2)}, {0, 1}, {false, true}},
        {"fewer positions than times", {Vec2(1, 1)}, {0, 0.5f, 1}, {}},
    };
    for (const Case& c : cases) {
        auto point = AnimationPoint::create(Vec2(), false, 0.2f);
        // Set after creation to a place that is neither the origin nor a key, so any placement by
        // the path would show. The phase still moves on, from 0.2 to 0.3.
        point->setPosition(Vec2(7, 7));
        point->setPositions(c.positions);
        point->setKeyTimes(c.times);
        point->setKeyFlags(c.flags);
        point->advance(0.1f);
        EXPECT_EQ(point->getPosition(), Vec2(7, 7)) << c.name;
        EXPECT_NEAR(point->phase, 0.3f, 1e-5f) << c.name;
    }
}

} // namespace
} // namespace gx::test
