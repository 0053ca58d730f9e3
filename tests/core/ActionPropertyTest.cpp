// Property actions on a real node: start values read from the node, the
// stacking of moves, shortest-way rotations, Bezier paths, fades and tints.
#include <gtest/gtest.h>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Types.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Node.h"

using namespace gx;

namespace {

// The tests drive actions by hand on one node: at() starts the action, which reads the node's
// current values, and later steps of the same run call update() themselves. Only the tests that
// need frames or a Sequence make an ActionManager.
class ActionPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = Node::create();
        // The node has to outlive the autorelease pool: FadeReverseOutlivesItsPartner empties the
        // pool halfway and goes on using the node.
        node->retain();
    }
    void TearDown() override {
        node->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Starts the action on the node and applies one normalised time.
    void at(ActionInterval* action, float t, bool start = true) {
        if (start) {
            action->startWithTarget(node);
        }
        action->update(t);
    }

    Node* node = nullptr;
};

TEST_F(ActionPropertyTest, RotateToTakesTheShortestWay) {
    struct Case {
        float from;
        float to;
        float expectedHalfway; // rotation after update(0.5)
        float expectedEnd;
    };
    // A difference beyond half a turn is changed by 360, and the end is not brought back into
    // 0..360. From 350 to 10 the difference is -340, so +20 is used and the run ends at 370; from
    // 10 to 350 it is +340, so -20 is used and the run ends at -10.
    const Case cases[] = {
        {350, 10, 360, 370},  // +20, not -340
        {-730, 0, -5, 0},     // start reduced to -10, +10
        {0, 180, 90, 180},    // exactly 180 is not corrected
        {10, 350, 0, -10},    // -20
        {0, -180, -90, -180}, // exactly -180 is not corrected
    };
    for (const Case& c : cases) {
        node->setRotation(c.from);
        auto* rotate = RotateTo::create(1, c.to);
        at(rotate, 0.5f);
        EXPECT_NEAR(node->getRotationSkewX(), c.expectedHalfway, 1e-3) << c.from << " -> " << c.to;
        rotate->update(1);
        EXPECT_NEAR(node->getRotationSkewX(), c.expectedEnd, 1e-3) << c.from << " -> " << c.to;
        EXPECT_NEAR(node->getRotationSkewY(), c.expectedEnd, 1e-3);
    }
}

TEST_F(ActionPropertyTest, RotateByOnASkewedNodeChangesBothAxes) {
    node->setRotationSkewX(10);
    node->setRotationSkewY(30);
    // The angle is added to each axis on its own, so the gap of 20 between them stays: 10 + 90 =
    // 100 and 30 + 90 = 120.
    at(RotateBy::create(1, 90), 1);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 100);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 120);
    auto* reversed = RotateBy::create(1, 90)->reverse();
    at(reversed, 1);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 10);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30);
}

TEST_F(ActionPropertyTest, ScaleToWithTwoFactorsDrivesZToOne) {
    node->setScaleZ(5);
    node->setScaleX(1);
    node->setScaleY(1);
    // Two factors set x and y, and z then heads for 1 instead of keeping its 5. Halfway z is 5 +
    // (1 - 5) * 0.5 = 3.
    auto* scale = ScaleTo::create(1, 2, 3);
    at(scale, 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 3.0f);
    scale->update(1);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.0f);
    EXPECT_EQ(scale->reverse(), nullptr);
}

TEST_F(ActionPropertyTest, MovesStackWhenRunTogether) {
    auto* manager = new ActionManager();
    node->setPosition(Vec2(10, 10));
    // Both moves write the same node in each frame, so each has to keep what the other added: 10 +
    // 100 = 110 in x and 10 + 50 = 60 in y. A move that wrote only its own start plus its own
    // share would wipe out the other.
    manager->addAction(MoveBy::create(1, Vec2(100, 0)), node, false);
    manager->addAction(MoveBy::create(1, Vec2(0, 50)), node, false);
    // The first frame only starts the actions at time 0; the four after it add 4 * 0.25 = 1
    // second, the whole duration.
    for (int i = 0; i < 5; ++i) {
        manager->update(0.25f);
    }
    EXPECT_NEAR(node->getPosition().x, 110, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 60, 1e-3);
    manager->release();
}

TEST_F(ActionPropertyTest, MoveToEndsAtZZero) {
    node->setPosition3D(Vec3(0, 0, 3));
    // A two-dimensional target has z = 0, so the node also leaves its depth of 3: 1.5 halfway and
    // 0 at the end.
    auto* move = MoveTo::create(1, Vec2(10, 20));
    at(move, 0.5f);
    EXPECT_NEAR(node->getPosition3D().z, 1.5f, 1e-5);
    move->update(1);
    const Vec3 end = node->getPosition3D();
    EXPECT_FLOAT_EQ(end.x, 10);
    EXPECT_FLOAT_EQ(end.y, 20);
    EXPECT_FLOAT_EQ(end.z, 0);
    EXPECT_EQ(move->reverse(), nullptr);
    auto* byReverse = MoveBy::create(2, Vec2(3, 4))->reverse();
    node->setPosition(Vec2(0, 0));
    at(byReverse, 1);
    EXPECT_FLOAT_EQ(node->getPosition().x, -3);
    EXPECT_FLOAT_EQ(node->getPosition().y, -4);
}

TEST_F(ActionPropertyTest, MoveFollowsDisplacementMadeByOthers) {
    node->setPosition(Vec2(0, 0));
    auto* move = MoveBy::create(1, Vec2(100, 0));
    at(move, 0.5f);
    node->setPosition(Vec2(node->getPosition().x, 30)); // somebody else moves it up
    // The move stood at (50, 0) after its last step and now finds (50, 30), so it takes the extra
    // (0, 30) into its start and ends at (100, 30) rather than back at (100, 0).
    move->update(1);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    EXPECT_FLOAT_EQ(node->getPosition().y, 30);
}

TEST_F(ActionPropertyTest, SkewToReducesYByAWholeTurn) {
    node->setSkewX(0);
    node->setSkewY(200);
    // From 200 to 0 the y difference is -200, more than half a turn, so 360 is added and y climbs
    // by 160.
    auto* skew = SkewTo::create(1, 0, 0);
    at(skew, 1);
    EXPECT_FLOAT_EQ(node->getSkewY(), 360) << "200 + 160: the shorter way up";
    node->setSkewX(200);
    node->setSkewY(0);
    // Time 0 shows the start value the action has worked out: x = 200 becomes 200 - 180 = 20.
    at(SkewTo::create(1, 0, 0), 0);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20) << "x is reduced by half a turn";
}

TEST_F(ActionPropertyTest, BezierToFollowsTheCurve) {
    node->setPosition(Vec2(100, 100));
    BezierConfig config;
    config.controlPoint_1 = Vec2(100, 200);
    config.controlPoint_2 = Vec2(200, 200);
    config.endPosition = Vec2(200, 100);
    auto* bezier = BezierTo::create(1, config);
    at(bezier, 0);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    EXPECT_FLOAT_EQ(node->getPosition().y, 100);
    // At 0.5 the weights are 0.375, 0.375 and 0.125, so swapping the two control points would not
    // show here. A second time is needed to tell them apart.
    bezier->update(0.5f);
    // Relative points (0,100), (100,100), (100,0): B(0.5) = (50, 75).
    EXPECT_NEAR(node->getPosition().x, 150, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 175, 1e-3);
    // Off the middle the two control points weigh differently:
    // B(0.25) = 0.421875 c1 + 0.140625 c2 + 0.015625 e = (15.625, 56.25).
    bezier->update(0.25f);
    // The offset is added to the start (100, 100). The step goes back from 0.5 to 0.25, which
    // works because the point comes from t and not from the step before.
    EXPECT_NEAR(node->getPosition().x, 115.625, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 156.25, 1e-3);
    bezier->update(1);
    EXPECT_NEAR(node->getPosition().x, 200, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 100, 1e-3);
    EXPECT_EQ(bezier->reverse(), nullptr);
    auto* copy = bezier->clone();
    ASSERT_NE(copy, nullptr);
    // The copy starts from another place: a clone that had kept offsets from the first start would
    // end at x = 100 here, not at 200.
    node->setPosition(Vec2(0, 0));
    at(copy, 1);
    EXPECT_NEAR(node->getPosition().x, 200, 1e-3) << "the clone keeps the absolute end point";
}

TEST_F(ActionPropertyTest, FadeAndTintTruncateAndWrap) {
    struct Case {
        uint8_t from;
        uint8_t to;
        float t;
        uint8_t expected;
    };
    // Values are from + (to - from) * t, cut to a whole number and then to 8 bits without
    // clamping: 0 + 250 * 1.1 = 275, and 275 - 256 = 19; 10 + 190 * -0.1 = -9, and 256 - 9 = 247.
    const Case cases[] = {
        {255, 0, 0.5f, 127},                                             // 127.5 truncated
        {0, 255, 0.5f, 127},   {0, 255, 1.0f, 255}, {0, 200, 1.1f, 220}, // an overshooting ease
        {0, 250, 1.1f, 19},                                              // 275 wraps to its low 8 bits
        {10, 200, -0.1f, 247},                                           // -9 wraps
    };
    for (const Case& c : cases) {
        node->setOpacity(c.from);
        at(FadeTo::create(1, c.to), c.t);
        EXPECT_EQ(node->getOpacity(), c.expected) << int(c.from) << "->" << int(c.to) << " at " << c.t;

        node->setColor(Color3B(c.from, c.from, c.from));
        // Red and blue follow the same numbers as the fade. Green has its start as its target, so
        // it must stay put even when the time overshoots.
        at(TintTo::create(1, c.to, c.from, c.to), c.t);
        EXPECT_EQ(node->getColor().r, c.expected);
        EXPECT_EQ(node->getColor().g, c.from);
        EXPECT_EQ(node->getColor().b, c.expected);
    }
}

TEST_F(ActionPropertyTest, TintToAColourValue) {
    node->setColor(Color3B(0, 100, 200));
    at(TintTo::create(1, Color3B(200, 100, 0)), 0.5f);
    EXPECT_EQ(node->getColor().r, 100);
    EXPECT_EQ(node->getColor().g, 100);
    EXPECT_EQ(node->getColor().b, 100);
}

TEST_F(ActionPropertyTest, FadeInThenItsReverseReturnsToTheStartOpacity) {
    struct Case {
        const char* name;
        FadeTo* (*make)();
        uint8_t start, middle;
    };
    const Case cases[] = {
        {"fade in, then back out", []() -> FadeTo* { return FadeIn::create(1); }, 40, 255},
        {"fade out, then back in", []() -> FadeTo* { return FadeOut::create(1); }, 200, 0},
    };
    for (const Case& c : cases) {
        auto* manager = new ActionManager();
        node->setOpacity(c.start);
        FadeTo* fade = c.make();
        // The reverse is made before the fade has started, so the start opacity is not known yet.
        // It has to be fetched from the fade when the reverse itself starts: 40 goes to 255 and
        // back to 40.
        FadeTo* back = fade->reverse();
        ASSERT_NE(back, nullptr) << c.name;
        manager->addAction(Sequence::create(fade, back, nullptr), node, false);
        // The first frame counts no time, so five frames reach 1 second, the seam between the two
        // fades of the 2-second sequence.
        for (int i = 0; i < 5; ++i) {
            manager->update(0.25f);
        }
        EXPECT_EQ(node->getOpacity(), c.middle) << c.name;
        for (int i = 0; i < 4; ++i) {
            manager->update(0.25f);
        }
        EXPECT_EQ(node->getOpacity(), c.start) << c.name;
        manager->release();
    }
}

TEST_F(ActionPropertyTest, FadeReverseOutlivesItsPartner) {
    // The reverse keeps the action it was made from alive: reading its start
    // opacity after the original is gone must not touch freed memory.
    node->setOpacity(90);
    FadeTo* fadeOut = nullptr;
    {
        auto* fadeIn = FadeIn::create(1);
        fadeIn->startWithTarget(node);
        fadeIn->update(1);
        fadeOut = fadeIn->reverse();
        fadeOut->retain();
        const auto partnerRefs = fadeIn->getReferenceCount();
        EXPECT_EQ(partnerRefs, 2u) << "the pool's and the reverse's";
    }
    PoolManager::getInstance()->getCurrentPool()->clear(); // drops every other reference to the fade-in
    // Starting the reverse reads the opacity of 90 that the fade-in noted at its own start, and
    // time 1 lands on it.
    at(fadeOut, 1);
    EXPECT_EQ(node->getOpacity(), 90);
    fadeOut->release();
}

TEST_F(ActionPropertyTest, PlainFadesAndClones) {
    node->setOpacity(10);
    at(FadeIn::create(1), 1);
    EXPECT_EQ(node->getOpacity(), 255);
    at(FadeOut::create(1), 1);
    EXPECT_EQ(node->getOpacity(), 0);
    auto* clone = FadeIn::create(2)->clone();
    EXPECT_FLOAT_EQ(clone->getDuration(), 2);
    EXPECT_EQ(FadeTo::create(1, 3)->reverse(), nullptr);
    EXPECT_EQ(TintTo::create(1, 1, 2, 3)->reverse(), nullptr);
    EXPECT_EQ(SkewTo::create(1, 1, 2)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 1)->reverse(), nullptr);
}

TEST_F(ActionPropertyTest, ClonesDoWhatTheirOriginalsDo) {
    BezierConfig curve;
    curve.controlPoint_1 = Vec2(10, 90);
    curve.controlPoint_2 = Vec2(60, -30);
    curve.endPosition = Vec2(100, 20);
    struct Case {
        const char* name;
        // The curve comes in as an argument because a lambda that captured it could not convert to
        // a plain function pointer.
        ActionInterval* (*make)(const BezierConfig&);
    };
    const Case cases[] = {
        {"MoveBy", [](const BezierConfig&) -> ActionInterval* { return MoveBy::create(2, Vec2(30, -40)); }},
        {"MoveTo", [](const BezierConfig&) -> ActionInterval* { return MoveTo::create(2, Vec2(30, -40)); }},
        {"RotateBy", [](const BezierConfig&) -> ActionInterval* { return RotateBy::create(2, 70); }},
        {"RotateTo", [](const BezierConfig&) -> ActionInterval* { return RotateTo::create(2, 130); }},
        {"ScaleTo one factor", [](const BezierConfig&) -> ActionInterval* { return ScaleTo::create(2, 3); }},
        {"ScaleTo two factors", [](const BezierConfig&) -> ActionInterval* { return ScaleTo::create(2, 2, 5); }},
        {"SkewTo", [](const BezierConfig&) -> ActionInterval* { return SkewTo::create(2, 10, 35); }},
        {"BezierTo", [](const BezierConfig& c) -> ActionInterval* { return BezierTo::create(2, c); }},
        {"FadeTo", [](const BezierConfig&) -> ActionInterval* { return FadeTo::create(2, 17); }},
        {"FadeIn", [](const BezierConfig&) -> ActionInterval* { return FadeIn::create(2); }},
        {"FadeOut", [](const BezierConfig&) -> ActionInterval* { return FadeOut::create(2); }},
        {"TintTo", [](const BezierConfig&) -> ActionInterval* { return TintTo::create(2, 10, 200, 70); }},
    };
    // Puts both nodes into the same state before each case, which also wipes out what the previous
    // case did to the shared node. Without it the exact comparisons below would compare different
    // starts.
    auto prepare = [](Node* n) {
        n->setPosition3D(Vec3(5, 6, 0));
        n->setSkewX(0);
        n->setSkewY(0);
        n->setRotation(20);
        n->setScale(1.5f);
        n->setOpacity(100);
        n->setColor(Color3B(250, 20, 130));
    };
    for (const Case& c : cases) {
        ActionInterval* original = c.make(curve);
        ActionInterval* copy = original->clone();
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_NE(copy, original) << c.name;
        EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration()) << c.name;
        Node* other = Node::create();
        prepare(node);
        prepare(other);
        original->startWithTarget(node);
        copy->startWithTarget(other);
        for (float t : {0.3f, 1.0f}) {
            original->update(t);
            copy->update(t);
            // Exact equality is right here: both runs do the same arithmetic on the same numbers.
            // The whole set of properties is compared for every action, so a copy that drives a
            // different property is caught too.
            EXPECT_EQ(other->getPosition3D(), node->getPosition3D()) << c.name << " at " << t;
            EXPECT_EQ(other->getRotationSkewX(), node->getRotationSkewX()) << c.name << " at " << t;
            EXPECT_EQ(other->getRotationSkewY(), node->getRotationSkewY()) << c.name << " at " << t;
            EXPECT_EQ(other->getScaleX(), node->getScaleX()) << c.name << " at " << t;
            EXPECT_EQ(other->getScaleY(), node->getScaleY()) << c.name << " at " << t;
            EXPECT_EQ(other->getScaleZ(), node->getScaleZ()) << c.name << " at " << t;
            EXPECT_EQ(other->getSkewX(), node->getSkewX()) << c.name << " at " << t;
            EXPECT_EQ(other->getSkewY(), node->getSkewY()) << c.name << " at " << t;
            EXPECT_EQ(other->getOpacity(), node->getOpacity()) << c.name << " at " << t;
            EXPECT_EQ(other->getColor(), node->getColor()) << c.name << " at " << t;
        }
    }
}

} // namespace
