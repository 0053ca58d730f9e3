// Sequences, spawns, repeat-forever, delays and instant actions.
#include <gtest/gtest.h>

#include <cfloat>

#include "ActionTestSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

using namespace gx;
using gx::test::RecordingAction;

namespace {

// Checks how composite actions share out time among their members, and how instant actions run
// within them. Some tests add an action to the manager and advance it frame by frame, so the first
// tick counts as time zero; others call startWithTarget and then update with a fraction of the
// whole duration, which skips the clock. Recording members write their starts, updates and stops
// to the shared log, so its order shows which member ran when. Several tests clear the log after
// the start, to compare just the entries that follow.
class ActionCompositeTest : public gx::test::ActionManagerFixture {
protected:
    std::vector<std::string> log;
};

// A sequence holds exactly two members. A lone action is paired with an ExtraAction, which adds no
// time, and longer lists nest to the left, so 1, 2 and 3 s become ((1 + 2) + 3) = 6 s.
TEST_F(ActionCompositeTest, SequenceFactories) {
    auto* a = RecordingAction::create(1);
    auto* single = Sequence::create(a, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 1.0f);
    EXPECT_EQ(single->getFirst(), a);
    EXPECT_NE(dynamic_cast<ExtraAction*>(single->getSecond()), nullptr);

    // A list that begins with its terminator and an empty vector both give null, not an empty
    // sequence.
    EXPECT_EQ(Sequence::create(static_cast<FiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);

    auto* b = RecordingAction::create(2);
    auto* c = RecordingAction::create(3);
    auto* folded = Sequence::create(std::vector<FiniteTimeAction*>{a, b, c});
    ASSERT_NE(folded, nullptr);
    EXPECT_FLOAT_EQ(folded->getDuration(), 6.0f);
    EXPECT_EQ(folded->getSecond(), c) << "left fold: ((a, b), c)";
    auto* inner = dynamic_cast<Sequence*>(folded->getFirst());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getFirst(), a);
    EXPECT_EQ(inner->getSecond(), b);

    auto* listed = Sequence::create(a, b, c, nullptr);
    ASSERT_NE(listed, nullptr);
    EXPECT_FLOAT_EQ(listed->getDuration(), 6.0f);
}

TEST_F(ActionCompositeTest, DelayThenCallRunsOnceWhenTheDelayEnds) {
    int calls = 0;
    std::vector<int> callFrame;
    int frame = 0;
    manager->addAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] {
                                            ++calls;
                                            callFrame.push_back(frame);
                                        }),
                                        nullptr),
                       node, false);
    // The first update counts as time zero whatever its step, so frames 2 to 5 bring the elapsed
    // time to 0.25, 0.5, 0.75 and 1 s. The three frames after that would expose a second call.
    for (frame = 1; frame <= 8; ++frame) {
        manager->update(0.25f);
    }
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(callFrame.size(), 1u);
    EXPECT_EQ(callFrame[0], 5) << "elapsed reaches 1 s on the fifth frame";
}

// Neither call takes time, so both run in the update at time zero. The sequence is still an
// interval action, which needs a second frame to reach its end, and that frame must not repeat the
// calls.
TEST_F(ActionCompositeTest, TwoCallsRunOnTheFirstFrameAndFinishOnTheSecond) {
    int a = 0, b = 0;
    auto* sequence = Sequence::create(CallFunc::create([&] { ++a; }), CallFunc::create([&] { ++b; }), nullptr);
    sequence->retain();
    manager->addAction(sequence, node, false);
    manager->update(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    manager->update(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    sequence->release();
}

// The split lies at 1 / (1 + 3) = 0.25 of the whole. Fraction 0.125 is 0.125 / 0.25 = 0.5 of the
// first member, and 0.5 is (0.5 - 0.25) / 0.75 = 0.333 of the second. Crossing the split first
// brings the first member to 1 and stops it.
TEST_F(ActionCompositeTest, SequenceSplitsTimeByDuration) {
    auto* first = RecordingAction::create(1, &log, "a");
    auto* second = RecordingAction::create(3, &log, "b");
    auto* sequence = Sequence::createWithTwoActions(first, second);
    sequence->startWithTarget(node);
    sequence->update(0.125f); // 0.5 s: inside the first
    sequence->update(0.5f);   // 2 s: one third into the second
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update(0.5)", "a.update(1)", "a.stop", "b.start",
                                             "b.update(0.333)"}));
    EXPECT_EQ(first->stops, 1);
}

// With the split at 0.5, a first update of 0.75 jumps over the whole first member. It is still
// started, taken to its end and stopped, so that whatever it does at its end is not lost; the
// second member then gets (0.75 - 0.5) / 0.5 = 0.5.
TEST_F(ActionCompositeTest, SequenceWhoseFirstUpdateIsPastTheSplitPlaysTheFirstWhole) {
    auto* first = RecordingAction::create(1, &log, "a");
    auto* second = RecordingAction::create(1, &log, "b");
    auto* sequence = Sequence::createWithTwoActions(first, second);
    sequence->startWithTarget(node);
    sequence->update(0.75f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update(1)", "a.stop", "b.start", "b.update(0.5)"}));
}

TEST_F(ActionCompositeTest, SequenceGoingBackAcrossTheSplitRewindsTheSecond) {
    auto* first = RecordingAction::create(1, &log, "a");
    auto* second = RecordingAction::create(1, &log, "b");
    auto* sequence = Sequence::createWithTwoActions(first, second);
    sequence->startWithTarget(node);
    sequence->update(0.25f);
    sequence->update(0.75f);
    log.clear();
    sequence->update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update(0)", "b.stop", "a.start", "a.update(0.5)"}));
}

TEST_F(ActionCompositeTest, StoppingASequenceStopsTheRunningMember) {
    auto* first = RecordingAction::create(1, &log, "a");
    auto* second = RecordingAction::create(1, &log, "b");
    auto* sequence = Sequence::createWithTwoActions(first, second);
    sequence->startWithTarget(node);
    // Members start during update and not in startWithTarget, so a stop at this point has no
    // running member to pass on to.
    sequence->stop(); // nothing ran yet: no member to stop
    EXPECT_EQ(first->stops, 0);
    sequence->startWithTarget(node);
    // Fraction 0.75 lies past the split at 0.5, so the second member is the one running when the
    // stop comes.
    sequence->update(0.75f);
    sequence->stop();
    EXPECT_EQ(second->stops, 1);
}

TEST_F(ActionCompositeTest, SpawnLengthensTheShorterMember) {
    struct Case {
        float durationA, durationB;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, 2, {"a.start", "a.update(0.5)", "b.update(0.25)", "a.update(1)", "a.stop", "b.update(0.75)"}},
        {2, 1, {"a.update(0.25)", "b.start", "b.update(0.5)", "a.update(0.75)", "b.update(1)", "b.stop"}},
    };
    for (const Case& c : cases) {
        auto* a = RecordingAction::create(c.durationA, &log, "a");
        auto* b = RecordingAction::create(c.durationB, &log, "b");
        auto* spawn = Spawn::createWithTwoActions(a, b);
        EXPECT_FLOAT_EQ(spawn->getDuration(), 2.0f);
        spawn->startWithTarget(node);
        // This drops the long member's start alone. The short member sits inside a sequence, which
        // starts it at the first update, so its start still shows up in the expected entries.
        log.clear();
        spawn->update(0.25f);
        spawn->update(0.75f);
        EXPECT_EQ(log, c.expected) << "a " << c.durationA << " s, b " << c.durationB << " s";
    }
}

// Reversing turns the filled-up member round as well, so its delay now comes first. At 0.25, or
// 0.5 s, only b' moves; at 0.75, or 1.5 s, a' is (1.5 - 1) / 1 = 0.5 through.
TEST_F(ActionCompositeTest, SpawnReversePlaysTheShortMemberLast) {
    auto* a = RecordingAction::create(1, &log, "a");
    auto* b = RecordingAction::create(2, &log, "b");
    auto* reversed = Spawn::createWithTwoActions(a, b)->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2.0f);
    reversed->startWithTarget(node);
    log.clear();
    reversed->update(0.25f); // a's reverse waits behind a 1 s delay
    reversed->update(0.75f);
    EXPECT_EQ(log, (std::vector<std::string>{"b'.update(0.25)", "a'.start", "a'.update(0.5)", "b'.update(0.75)"}));
}

TEST_F(ActionCompositeTest, SpawnFactories) {
    auto* a = RecordingAction::create(1);
    auto* single = Spawn::create(a, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 1.0f);
    EXPECT_EQ(Spawn::create(static_cast<FiniteTimeAction*>(nullptr), nullptr), nullptr);
    auto* three =
        Spawn::create(std::vector<FiniteTimeAction*>{a, RecordingAction::create(3), RecordingAction::create(2)});
    ASSERT_NE(three, nullptr);
    // The members run side by side, so the longest of 1, 3 and 2 s sets the duration.
    EXPECT_FLOAT_EQ(three->getDuration(), 3.0f);
}

TEST_F(ActionCompositeTest, RepeatForeverCarriesOvershoot) {
    auto* inner = RecordingAction::create(1);
    auto* repeat = RepeatForever::create(inner);
    manager->addAction(repeat, node, false);
    frames(4, 0.4f); // 0, .4, .8, then 1.2 s: end, restart at 0, carry 0.2
    // Four frames give six updates, because the last frame ends one round, restarts the inner
    // action at 0 and then hands it the remaining 0.2 s. Without the carry each round would lose
    // the part of the frame beyond its end.
    const std::vector<float> expected = {0.0f, 0.4f, 0.8f, 1.0f, 0.0f, 0.2f};
    ASSERT_EQ(inner->updates.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(inner->updates[i], expected[i], 1e-5) << i;
    }
    // A repeat does not finish by itself, so the manager keeps it until it is removed.
    EXPECT_FALSE(repeat->isDone());
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
}

TEST_F(ActionCompositeTest, RepeatForeverReducesLongOvershootModuloTheDuration) {
    auto* inner = RecordingAction::create(1);
    auto* repeat = RepeatForever::create(inner);
    repeat->startWithTarget(node);
    // The first step counts as time zero whatever it is given, so it is spent here to let the next
    // one count in full.
    repeat->step(0); // first tick
    inner->updates.clear();
    // After the first round 2.5 s remain, and 2.5 modulo 1 leaves 0.5. The two whole rounds in
    // between are dropped, so one long frame costs three updates however far it overshoots.
    repeat->step(3.5f); // overshoot 2.5 durations
    ASSERT_EQ(inner->updates.size(), 3u);
    EXPECT_FLOAT_EQ(inner->updates[0], 1.0f);
    EXPECT_FLOAT_EQ(inner->updates[1], 0.0f);
    EXPECT_NEAR(inner->updates[2], 0.5f, 1e-6);
}

// A sequence drives its members through update, while a repeat advances its inner action in step,
// so the inner action gets no time here. The repeat also reports a duration of 0, which leaves the
// sequence at 1 s.
TEST_F(ActionCompositeTest, RepeatForeverInsideASequenceDoesNothing) {
    auto* inner = RecordingAction::create(1);
    auto* repeat = RepeatForever::create(inner);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.0f);
    auto* sequence = Sequence::create(RecordingAction::create(1), repeat, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 1.0f);
    manager->addAction(sequence, node, false);
    frames(4, 0.5f);
    EXPECT_TRUE(inner->updates.empty());
}

// The original is already started, yet its copy has no target. The members are cloned too, since
// two sequences sharing one member would overwrite its progress.
TEST_F(ActionCompositeTest, ClonesAreFreshAndUnstarted) {
    auto* sequence = Sequence::create(RecordingAction::create(1), DelayTime::create(2), nullptr);
    sequence->startWithTarget(node);
    auto* copy = sequence->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sequence);
    EXPECT_FLOAT_EQ(copy->getDuration(), 3.0f);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_NE(copy->getFirst(), sequence->getFirst());

    auto* repeat = RepeatForever::create(RecordingAction::create(1));
    auto* repeatCopy = repeat->clone();
    ASSERT_NE(repeatCopy, nullptr);
    EXPECT_NE(repeatCopy->getInnerAction(), repeat->getInnerAction()) << "a clone repeats a clone";
}

TEST_F(ActionCompositeTest, ReversesOfTheTimingActions) {
    auto* extra = ExtraAction::create();
    EXPECT_TRUE(extra->isDone());
    EXPECT_EQ(extra->getDuration(), 0.f);
    EXPECT_NE(dynamic_cast<ExtraAction*>(extra->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ExtraAction*>(extra->clone()), nullptr);

    // Waiting is the same in both directions, so the reverse of a delay is a delay of the same
    // length.
    auto* delay = DelayTime::create(1.5f)->reverse();
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->getDuration(), 1.5f);

    auto* repeat = RepeatForever::create(RecordingAction::create(1, &log, "inner"));
    auto* backwards = repeat->reverse();
    ASSERT_NE(backwards, nullptr);
    EXPECT_FALSE(backwards->isDone());
    backwards->startWithTarget(node);
    log.clear();
    backwards->step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"inner'.update(0)"})) << "a repeat of the inner action's reverse";

    auto* sequence =
        Sequence::createWithTwoActions(RecordingAction::create(1, &log, "a"), RecordingAction::create(3, &log, "b"))
            ->reverse();
    ASSERT_NE(sequence, nullptr);
    sequence->startWithTarget(node);
    log.clear();
    // The reverse swaps the members and reverses each of them. The split moves to 3 / 4 = 0.75, so
    // 0.5 gives b' 0.5 / 0.75 = 0.667, and a' has not started yet.
    sequence->update(0.5f); // b' takes the first 3 of 4 seconds
    EXPECT_EQ(log, (std::vector<std::string>{"b'.start", "b'.update(0.667)"}));
}

// A spawn starts both members together, so both have to be stopped. With equal durations neither
// is wrapped in a sequence with a delay.
TEST_F(ActionCompositeTest, StoppingASpawnStopsBothMembers) {
    auto* a = RecordingAction::create(1);
    auto* b = RecordingAction::create(1);
    auto* spawn = Spawn::createWithTwoActions(a, b);
    spawn->startWithTarget(node);
    spawn->update(0.5f);
    spawn->stop();
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_EQ(spawn->getTarget(), nullptr);
}

// An instant action is done on its first step, unlike an interval action of zero duration, which
// takes two frames.
TEST_F(ActionCompositeTest, InstantActions) {
    manager->addAction(Hide::create(), node, false);
    manager->update(0.1f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u) << "done on its first step";
    manager->addAction(Show::create(), node, false);
    manager->update(0.1f);
    EXPECT_TRUE(node->isVisible());

    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);

    int calls = 0;
    auto* call = CallFunc::create([&] { ++calls; });
    auto* reversed = call->reverse();
    ASSERT_NE(reversed, nullptr);
    reversed->execute();
    EXPECT_EQ(calls, 1) << "the reverse calls the same function";

    // Calling an empty std::function throws, so execute has to check for one before it calls.
    auto* empty = CallFunc::create(std::function<void()>());
    empty->execute(); // does nothing

    Node* seen = nullptr;
    manager->addAction(CallFuncN::create([&](Node* n) { seen = n; }), node, false);
    manager->update(0.1f);
    EXPECT_EQ(seen, node);
}

TEST_F(ActionCompositeTest, CallThenRemoveSelfInOneFrame) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    bool called = false;
    // Both members take no time and run in the first update, in list order, so the callback still
    // sees the child attached to its parent.
    manager->addAction(Sequence::create(CallFunc::create([&] {
                                            called = true;
                                            EXPECT_EQ(child->getParent(), parent);
                                        }),
                                        RemoveSelf::create(true), nullptr),
                       child, false);
    manager->update(0.1f);
    EXPECT_TRUE(called);
    EXPECT_EQ(parent->getChildrenCount(), 0);
}

// Two managers are at work: the child's own holds the long delay, and the fixture's drives the
// removal. The count read from the child's own manager therefore shows the effect of the cleanup
// flag alone, without the removing action.
TEST_F(ActionCompositeTest, RemoveSelfCleansUpOnlyWhenAsked) {
    for (bool cleanup : {true, false}) {
        Node* parent = Node::create();
        Node* child = Node::create();
        // The child is inspected after it has left its parent, so the test holds a reference of
        // its own.
        child->retain();
        parent->addChild(child);
        child->runAction(DelayTime::create(10)); // filed with the child's own manager
        ActionManager* own = child->getActionManager();
        ASSERT_EQ(own->getNumberOfRunningActionsInTarget(child), 1u);

        manager->addAction(RemoveSelf::create(cleanup), child, false);
        manager->update(0.1f);
        EXPECT_EQ(child->getParent(), nullptr) << "cleanup " << cleanup;
        EXPECT_EQ(own->getNumberOfRunningActionsInTarget(child), cleanup ? 0u : 1u) << "cleanup " << cleanup;
        // Without cleanup the delay is still filed, and a manager retains its target while it has
        // actions, so the delay must go before the last reference is given back.
        child->stopAllActions();
        child->release();
    }
}

// Derives from Ref because the call actions take pointers to members of Ref. The received object
// is stored as a plain pointer without a retain, so the counts in the test show just the
// references held by the actions.
class Receiver : public Ref {
public:
    void ping() { ++pings; }
    void take(Ref* object) { received = object; }
    int pings = 0;
    Ref* received = nullptr;
};

// Each action retains its receiver: the test's own reference makes 1, the call 2 and its clone 3.
// The object argument is retained in the same way.
TEST_F(ActionCompositeTest, MemberCallsRetainTheirTargets) {
    auto* receiver = new Receiver();
    auto* call = CallFunc::create(receiver, static_cast<CallFunc::SelectorType>(&Receiver::ping));
    EXPECT_EQ(receiver->getReferenceCount(), 2u);
    call->execute();
    auto* copy = call->clone();
    EXPECT_EQ(receiver->getReferenceCount(), 3u);
    copy->execute();
    EXPECT_EQ(receiver->pings, 2);

    auto* object = new Receiver();
    auto* withObject =
        __GXCallFuncO::create(receiver, static_cast<__GXCallFuncO::SelectorTypeO>(&Receiver::take), object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    withObject->execute();
    EXPECT_EQ(receiver->received, object);
    // The three call actions belong to the autorelease pool, so clearing it destroys them and they
    // must not be used afterwards. Their destructors give back what they retained, which leaves
    // the test's own reference on each receiver.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    receiver->release();
    object->release();
}

} // namespace
