// The action manager's per-frame advance, removal rules and pausing, and the
// time arithmetic every interval action inherits.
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

// Checks how the action manager walks its targets and their actions each frame, and what may
// change during that walk. Actions are filed in one entry per target, which holds the pause flag
// and retains the target while it has actions. Recording actions keep the fraction they got at
// each update and count their stops, so a test can tell a finished action from a removed one.
// Callbacks that add or remove actions from inside an update show that the walk copes with lists
// that change under it.
class ActionManagerTest : public gx::test::ActionManagerFixture {};

TEST_F(ActionManagerTest, IntervalTimeRules) {
    struct Case {
        float duration;
        float dt;
        std::vector<float> expected; // update values, frame by frame, until done
    };
    const Case cases[] = {
        {2.0f, 0.5f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {0.0f, 0.5f, {0.0f, 1.0f}},             // zero duration needs two frames
        {1.0f, 0.4f, {0.0f, 0.4f, 0.8f, 1.0f}}, // clamped at 1
        {1.0f, 0.0f, {}},                       // never advances
    };
    for (const Case& c : cases) {
        // An empty list marks the case that does not finish, which the code below could not check,
        // as it waits for a stop after the last expected value.
        if (c.expected.empty()) {
            // Frames without time keep the action at its start, running.
            auto* still = RecordingAction::create(c.duration);
            manager->addAction(still, node, false);
            for (int frame = 0; frame < 4; ++frame) {
                manager->update(c.dt);
            }
            EXPECT_EQ(still->updates, std::vector<float>(4, 0.0f));
            EXPECT_EQ(still->stops, 0);
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
            manager->removeAllActionsFromTarget(node);
            continue;
        }
        auto* action = RecordingAction::create(c.duration);
        // The manager drops its reference when the action finishes, and the checks afterwards
        // still read the action.
        action->retain();
        manager->addAction(action, node, false);
        for (size_t frame = 0; frame < c.expected.size(); ++frame) {
            // Checked before each frame, so a stop that comes too early is caught. The stop
            // belongs to the same frame as update(1).
            EXPECT_EQ(action->stops, 0) << "stopped before frame " << frame;
            manager->update(c.dt);
        }
        ASSERT_EQ(action->updates.size(), c.expected.size()) << "duration " << c.duration;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(action->updates[i], c.expected[i], 1e-6) << "duration " << c.duration << " frame " << i;
        }
        EXPECT_EQ(action->stops, 1);
        EXPECT_EQ(action->getTarget(), nullptr);
        EXPECT_EQ(action->getOriginalTarget(), node) << "the start target survives stop";
        EXPECT_EQ(action->getReferenceCount(), 2u) << "released by the manager (ours + the pool's)";
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
        action->release();
    }
}

// A zero duration is replaced by the smallest step above 1 that a float can tell, which keeps
// elapsed time over duration finite. A negative duration is stored as given.
TEST_F(ActionManagerTest, ZeroDurationIsStoredAsEpsilon) {
    auto* delay = DelayTime::create(0);
    EXPECT_EQ(delay->getDuration(), FLT_EPSILON);
    auto* negative = DelayTime::create(-1);
    EXPECT_EQ(negative->getDuration(), -1.0f);
}

TEST_F(ActionManagerTest, DescriptionCarriesTheTag) {
    auto* action = DelayTime::create(1);
    action->setTag(7);
    EXPECT_EQ(action->description(), "<Action | Tag = 7");
    // An action that was given no tag reports -1.
    EXPECT_EQ(DelayTime::create(1)->getTag(), -1);
}

TEST_F(ActionManagerTest, TargetIsRetainedWhileItHasActions) {
    const auto before = node->getReferenceCount();
    manager->addAction(RecordingAction::create(1), node, false);
    EXPECT_EQ(node->getReferenceCount(), before + 1);
    manager->removeAllActionsFromTarget(node);
    EXPECT_EQ(node->getReferenceCount(), before);
}

TEST_F(ActionManagerTest, RemoveByTagRemovesOnlyTheFirstMatch) {
    auto* a = RecordingAction::create(1);
    auto* b = RecordingAction::create(1);
    auto* c = RecordingAction::create(1);
    a->setTag(5);
    b->setTag(5);
    c->setTag(6);
    manager->addAction(a, node, false);
    manager->addAction(b, node, false);
    manager->addAction(c, node, false);
    // Both a and b carry tag 5; the one added first goes, and b is what the next lookup finds.
    manager->removeActionByTag(5, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);
    EXPECT_EQ(manager->getActionByTag(5, node), b);
    EXPECT_EQ(a->stops, 0) << "removal does not stop";
    // A tag that matches nothing and a null target are both ignored, so the count stays at 2.
    manager->removeActionByTag(99, node); // nothing
    manager->removeActionByTag(5, nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2u);
}

// The action is removed before its first frame, so it gets neither an update nor a stop. A null
// target removes nothing.
TEST_F(ActionManagerTest, RemoveAllFromTargetKeepsOthers) {
    Node* other = Node::create();
    auto* mine = RecordingAction::create(1);
    auto* theirs = RecordingAction::create(1);
    manager->addAction(mine, node, false);
    manager->addAction(theirs, other, false);
    manager->removeAllActionsFromTarget(node);
    manager->removeAllActionsFromTarget(nullptr);
    manager->update(0.1f);
    EXPECT_TRUE(mine->updates.empty());
    EXPECT_EQ(theirs->updates.size(), 1u);
    EXPECT_EQ(mine->stops, 0);
}

// The pause flag belongs to the target's entry, and the argument of addAction counts just when it
// creates that entry. Paused frames use up no time, not even the first tick: after resuming, the
// first action gets 0 and then 0.1.
TEST_F(ActionManagerTest, PausedEntryKeepsItsFlagWhenMoreActionsArrive) {
    auto* first = RecordingAction::create(1);
    manager->addAction(first, node, true);
    auto* second = RecordingAction::create(1);
    manager->addAction(second, node, false); // ignored: the entry exists and is paused
    EXPECT_TRUE(manager->isTargetPaused(node));
    manager->update(0.1f);
    EXPECT_TRUE(first->updates.empty());
    EXPECT_TRUE(second->updates.empty());
    manager->resumeTarget(node);
    manager->update(0.1f);
    manager->update(0.1f);
    ASSERT_EQ(first->updates.size(), 2u);
    EXPECT_NEAR(first->updates[1], 0.1f, 1e-6) << "resumes where it was";
    manager->pauseTarget(node);
    manager->update(0.1f);
    EXPECT_EQ(first->updates.size(), 2u);
}

// The callback empties the list that the manager is walking while the sequence is still inside its
// own step. The manager has to keep that action alive until the step returns and delete the entry
// after that, or it would go on working with freed memory.
TEST_F(ActionManagerTest, ActionStoppingAllDuringItsStepSurvivesTheStep) {
    auto* recorder = RecordingAction::create(5);
    auto* call = CallFunc::create([this] { manager->removeAllActionsFromTarget(node); });
    auto* sequence = Sequence::createWithTwoActions(DelayTime::create(0), call);
    sequence->retain();
    manager->addAction(sequence, node, false);
    manager->addAction(recorder, node, false);
    // Read after both additions, so it includes the entry's reference. That is one reference for
    // two actions, which is why the count later falls by exactly 1.
    const auto nodeRefs = node->getReferenceCount();
    manager->update(0.1f); // first frame: update(0) of the sequence, delay part
    manager->update(0.1f); // the call runs and removes everything
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(sequence->getReferenceCount(), 2u) << "released after its step returned";
    EXPECT_EQ(node->getReferenceCount(), nodeRefs - 1) << "the entry is gone at the end of its turn";
    EXPECT_EQ(recorder->updates.size(), 1u) << "removed before its turn in the second frame";
    manager->update(0.1f);
    sequence->release();
}

// Removing the first action while the second runs moves the third from index 2 to index 1. The
// walk must step its index back, or the third would miss its turn. The callback is then removed as
// well, which shifts the list once more.
TEST_F(ActionManagerTest, RemovingAnEarlierActionDoesNotSkipTheNextOne) {
    auto* first = RecordingAction::create(5);
    auto* third = RecordingAction::create(5);
    first->retain();
    auto* remover = CallFunc::create([&] { manager->removeAction(first); });
    // CallFunc alone is done at once: it runs on the first frame and is removed.
    manager->addAction(first, node, false);
    manager->addAction(remover, node, false);
    manager->addAction(third, node, false);
    manager->update(0.1f);
    EXPECT_EQ(first->updates.size(), 1u);
    EXPECT_EQ(third->updates.size(), 1u) << "the action after the current one still runs";
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
    first->release();
}

// One action joins the entry being walked and the other creates a new entry behind it. The walk
// has to look at the current lengths, not at those from the start of the update, for both to get
// their first tick now.
TEST_F(ActionManagerTest, ActionsAddedDuringTheUpdateRunInTheSameUpdate) {
    Node* other = Node::create();
    auto* late = RecordingAction::create(1);
    auto* sameTarget = RecordingAction::create(1);
    manager->addAction(CallFunc::create([&] {
                           manager->addAction(sameTarget, node, false);
                           manager->addAction(late, other, false);
                       }),
                       node, false);
    manager->update(0.1f);
    EXPECT_EQ(sameTarget->updates.size(), 1u);
    EXPECT_EQ(late->updates.size(), 1u);
}

// The second target's entry loses its last action during the first target's turn. The walk must
// still go on to the third target, and not stop at the emptied entry or follow one that is gone.
TEST_F(ActionManagerTest, EntryEmptiedDuringAnotherTurnIsDeletedAndTheWalkGoesOn) {
    Node* second = Node::create();
    Node* third = Node::create();
    auto* secondAction = RecordingAction::create(1);
    auto* thirdAction = RecordingAction::create(1);
    manager->addAction(CallFunc::create([&] { manager->removeAllActionsFromTarget(second); }), node, false);
    manager->addAction(secondAction, second, false);
    manager->addAction(thirdAction, third, false);
    manager->update(0.1f);
    EXPECT_TRUE(secondAction->updates.empty());
    EXPECT_EQ(thirdAction->updates.size(), 1u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(second), 0u);
}

TEST_F(ActionManagerTest, DestructionReleasesActionsWithoutStoppingThem) {
    auto* action = RecordingAction::create(1);
    action->retain();
    manager->addAction(action, node, false);
    manager->release();
    // A new manager takes the place of the destroyed one, so that the fixture's pointer stays
    // valid.
    manager = new ActionManager();
    EXPECT_EQ(action->stops, 0);
    // The two references left are the test's own and the pool's, so the manager gave its own back.
    EXPECT_EQ(action->getReferenceCount(), 2u);
    action->release();
}

} // namespace
