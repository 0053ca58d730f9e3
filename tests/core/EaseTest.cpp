// Tween functions and the easing wrappers around an inner action.
#include <gtest/gtest.h>

#include <cmath>

#include "ActionTestSupport.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/math/TweenFunction.h"
#include "engine/scene/Node.h"

using namespace gx;
using gx::test::RecordingAction;

namespace {

// Checks the easing curves in two layers: first the plain tween functions against hand-computed
// values, then the action wrappers that feed an eased time to an inner action. A RecordingAction
// usually stands in as the inner action, so a test can read back the time that came through, and
// how often start and stop did. Other tests cover cloning and reversing, where direction and rate
// must change together. Actions and nodes come from create() and are left to the autorelease pool.
class EaseTest : public ::testing::Test {
protected:
    // The tests release nothing themselves, so the pool is emptied here to keep one test's objects
    // from living on into the next.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

// Calls the functions without any action, so a wrong curve shows up here apart from a fault in the
// wrappers.
TEST_F(EaseTest, TweenValues) {
    struct Case {
        const char* name;
        float value;
        float expected;
        // Zero demands an exact result, used where a curve must land precisely on 0 or 1. The
        // looser 0.01 goes with points near an overshoot whose expected value is rounded.
        float tolerance;
    };
    using namespace tweenfunc;
    // The power curves can be checked by hand: easeIn is 0.5^2 = 0.25, easeOut is 0.25^(1/2) =
    // 0.5, and easeInOut at 0.75 is 1 - 0.5 * 0.5^2 = 0.875. Elastic and back curves leave the
    // 0..1 range on purpose, hence 1.25 and -0.1.
    const Case cases[] = {
        {"easeIn(.5, 2)", easeIn(0.5f, 2), 0.25f, 1e-6f},
        {"easeOut(.25, 2)", easeOut(0.25f, 2), 0.5f, 1e-6f},
        {"easeInOut(.25, 2)", easeInOut(0.25f, 2), 0.125f, 1e-6f},
        {"easeInOut(.75, 2)", easeInOut(0.75f, 2), 0.875f, 1e-6f},
        {"sineEaseIn(0)", sineEaseIn(0), 0, 1e-6f},
        {"sineEaseIn(1)", sineEaseIn(1), 1, 1e-6f},
        {"sineEaseOut(1)", sineEaseOut(1), 1, 1e-6f},
        {"sineEaseOut(.5)", sineEaseOut(0.5f), std::sqrt(0.5f), 1e-6f},
        {"sineEaseInOut(.5)", sineEaseInOut(0.5f), 0.5f, 1e-6f},
        {"sineEaseInOut(0)", sineEaseInOut(0), 0, 1e-6f},
        {"sineEaseInOut(1)", sineEaseInOut(1), 1, 1e-6f},
        {"elasticEaseOut(0)", elasticEaseOut(0, 0.3f), 0, 0},
        {"elasticEaseOut(1)", elasticEaseOut(1, 0.3f), 1, 0},
        {"elasticEaseIn(0)", elasticEaseIn(0, 0.3f), 0, 0},
        {"elasticEaseIn(1)", elasticEaseIn(1, 0.3f), 1, 0},
        {"elasticEaseOut(.1)", elasticEaseOut(0.1f, 0.3f), 1.25f, 0.01f},
        {"elasticEaseIn(.9)", elasticEaseIn(0.9f, 0.3f), -0.25f, 0.01f},
        {"backEaseOut(1)", backEaseOut(1), 1, 0},
        {"backEaseIn(0)", backEaseIn(0), 0, 0},
        {"backEaseIn(1)", backEaseIn(1), 1, 1e-5f},
        {"backEaseIn min", backEaseIn(0.42f), -0.1f, 0.01f},
        {"backEaseOut max", backEaseOut(0.58f), 1.1f, 0.01f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.name;
    }
}

// Sends one time through each wrapper and reads what the inner action received, which shows that
// the wrapper uses its own curve and hands over rate or period.
TEST_F(EaseTest, WrappersPassTheTweenedTime) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each has its
        // rate or period written into it.
        ActionEase* (*make)(ActionInterval*);
        float t;
        float expected;
    };
    // End points alone can't tell an ease-in from an ease-out, since both give 0 at 0 and 1 at 1.
    // At 0.5 they part: sine in gives 1 - cos(45 degrees) = 0.2929 and sine out gives sin(45
    // degrees) = 0.7071.
    const Case cases[] = {
        {"EaseIn", [](ActionInterval* a) -> ActionEase* { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"EaseOut", [](ActionInterval* a) -> ActionEase* { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"EaseInOut", [](ActionInterval* a) -> ActionEase* { return EaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"EaseSineIn", [](ActionInterval* a) -> ActionEase* { return EaseSineIn::create(a); }, 1, 1},
        {"EaseSineOut", [](ActionInterval* a) -> ActionEase* { return EaseSineOut::create(a); }, 0, 0},
        {"EaseSineInOut", [](ActionInterval* a) -> ActionEase* { return EaseSineInOut::create(a); }, 0.5f, 0.5f},
        {"EaseBackIn", [](ActionInterval* a) -> ActionEase* { return EaseBackIn::create(a); }, 0, 0},
        {"EaseBackOut", [](ActionInterval* a) -> ActionEase* { return EaseBackOut::create(a); }, 1, 1},
        {"EaseElasticIn", [](ActionInterval* a) -> ActionEase* { return EaseElasticIn::create(a, 0.3f); }, 1, 1},
        {"EaseElasticOut", [](ActionInterval* a) -> ActionEase* { return EaseElasticOut::create(a); }, 0, 0},
        // Inside the range, where each function differs from its mirror image.
        {"EaseInOut rate 3 in", [](ActionInterval* a) -> ActionEase* { return EaseInOut::create(a, 3); }, 0.25f,
         0.0625f},
        {"EaseInOut rate 3 out", [](ActionInterval* a) -> ActionEase* { return EaseInOut::create(a, 3); }, 0.75f,
         0.9375f},
        {"EaseSineIn mid", [](ActionInterval* a) -> ActionEase* { return EaseSineIn::create(a); }, 0.5f, 0.29289322f},
        {"EaseSineOut mid", [](ActionInterval* a) -> ActionEase* { return EaseSineOut::create(a); }, 0.5f, 0.70710678f},
        {"EaseBackIn mid", [](ActionInterval* a) -> ActionEase* { return EaseBackIn::create(a); }, 0.5f, -0.0876975f},
        {"EaseBackOut mid", [](ActionInterval* a) -> ActionEase* { return EaseBackOut::create(a); }, 0.5f, 1.0876975f},
        {"EaseElasticIn mid", [](ActionInterval* a) -> ActionEase* { return EaseElasticIn::create(a, 0.3f); }, 0.5f,
         -0.015625f},
        {"EaseElasticOut mid", [](ActionInterval* a) -> ActionEase* { return EaseElasticOut::create(a); }, 0.5f,
         1.015625f},
    };
    for (const Case& c : cases) {
        auto* inner = RecordingAction::create(2);
        ActionEase* ease = c.make(inner);
        // A failed ASSERT leaves the whole test, so the pointer is not used below when it is null;
        // a failed EXPECT lets the remaining cases run.
        ASSERT_NE(ease, nullptr) << c.name;
        // The easing changes the pace, not the length, so it reports the 2 seconds of its inner
        // action.
        EXPECT_FLOAT_EQ(ease->getDuration(), 2) << c.name;
        EXPECT_EQ(ease->getInnerAction(), inner);
        // Calling update directly bypasses step, so the time goes in exactly as listed and no
        // elapsed time is involved.
        ease->update(c.t);
        // One update in must give exactly one update out; the check also guards the index on the
        // next line.
        ASSERT_EQ(inner->updates.size(), 1u) << c.name;
        EXPECT_NEAR(inner->updates[0], c.expected, 1e-6) << c.name;
        auto* copy = ease->clone();
        ASSERT_NE(copy, nullptr) << c.name;
        // If the copy shared the inner action, running both would mix their target and progress in
        // one object.
        EXPECT_NE(copy->getInnerAction(), inner) << c.name << ": a clone wraps a clone";
    }
}

TEST_F(EaseTest, ElasticOutDefaultsToPeriodPointThree) {
    auto* ease = EaseElasticOut::create(RecordingAction::create(1));
    EXPECT_FLOAT_EQ(ease->getPeriod(), 0.3f);
}

// Playing an eased action backwards needs the inner action reversed and the curve mirrored. Power
// curves do this by inverting the rate, the sine, back and elastic ones by swapping the In and Out
// types.
TEST_F(EaseTest, ReversesSwapDirectionAndInvertRates) {
    auto* inner = RecordingAction::create(1);
    auto* easeIn = EaseIn::create(inner, 3);
    auto* reversed = easeIn->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getRate(), 1.0f / 3);
    // The reverse must wrap a new action, as the original inner one still belongs to the forward
    // easing.
    EXPECT_NE(reversed->getInnerAction(), inner);
    EXPECT_FLOAT_EQ(EaseOut::create(inner, 4)->reverse()->getRate(), 0.25f);
    // The in-out curve is its own mirror image, so the rate stays: at rate 3 it gives 0.0625 at
    // 0.25 and 0.9375 at 0.75, which add up to 1.
    EXPECT_FLOAT_EQ(EaseInOut::create(inner, 4)->reverse()->getRate(), 4);

    // The cast gives null for any other type, so these checks fail if reverse() keeps the
    // direction.
    EXPECT_NE(dynamic_cast<EaseSineOut*>(EaseSineIn::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseSineIn*>(EaseSineOut::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBackIn*>(EaseBackOut::create(inner)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBackOut*>(EaseBackIn::create(inner)->reverse()), nullptr);
    // 0.4 differs from the default period of 0.3, so a reverse that forgot to pass the period on
    // would be noticed.
    auto* elastic = dynamic_cast<EaseElasticIn*>(EaseElasticOut::create(inner, 0.4f)->reverse());
    ASSERT_NE(elastic, nullptr);
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.4f);

    // An inner action without a reverse leaves the easing without one.
    EXPECT_EQ(EaseIn::create(MoveTo::create(1, Vec2(1, 1)), 2)->reverse(), nullptr);
}

// Follows a reversed easing through to a node: the inner move becomes -100 and the rate 1/3, so
// the eased time 0.5 puts x at -50.
TEST_F(EaseTest, EaseReverseAroundAMoveMovesBack) {
    Node* node = Node::create();
    node->setPosition(Vec2(0, 0));
    auto* reversed = EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 3)->reverse();
    // The target must be set before update, because the move needs a node to act on and a position
    // to start from.
    reversed->startWithTarget(node);
    reversed->update(0.125f); // 0.125^(1/3) = 0.5
    EXPECT_NEAR(node->getPosition().x, -50, 1e-3);
}

TEST_F(EaseTest, StartAndStopReachTheInnerAction) {
    Node* node = Node::create();
    auto* inner = RecordingAction::create(1);
    auto* ease = EaseSineInOut::create(inner);
    ease->startWithTarget(node);
    EXPECT_EQ(inner->starts, 1);
    EXPECT_EQ(inner->getTarget(), node);
    // Two steps must yield two updates of the inner action, although nobody steps that action
    // itself.
    ease->step(0);
    ease->step(0.5f);
    EXPECT_EQ(inner->updates.size(), 2u) << "driven by the easing's own step";
    ease->stop();
    EXPECT_EQ(inner->stops, 1);
    // After stop the easing must no longer point at the node.
    EXPECT_EQ(ease->getTarget(), nullptr);
}

} // namespace
