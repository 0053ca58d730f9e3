// The challenge pointer's state switches at their edges: repeated switches,
// a pop replaced by the opposite one, the final removed state, and the
// rocking that never stops while the icon shrinks and grows.

#include "game/ui/widgets/HudWidgetTest.h"

#include "engine/scene/Sprite.h"
#include "game/world/stage/ChallengeIndicator.h"

namespace gx::test {
namespace {

using ChallengeIndicatorTest = HudWidgetTest;

// Drives the challenge pointer through its switches, its removal and its hiding, and checks that
// its state, its visible icon and its running actions agree. The container carries both the
// rocking, seen in its rotation, and the pops and shrinks, seen in its scale, so each can be
// tested while the other runs. Time moves only through run, which lets a test stop in the middle
// of an animation; passing true to a switch makes it without a pop.
TEST_F(ChallengeIndicatorTest, ARepeatedSwitchNeitherPopsNorRestarts) {
    auto pointer = placed(ChallengeIndicator::create(true));
    Node* container = pointer->getContainer();
    // Both cases share one pointer, so the second starts from the active state left by the first.
    const struct { bool activeFirst; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.activeFirst);
        if (c.activeFirst)
            pointer->activate(true);
        else
            pointer->deactivate(true);
        EXPECT_EQ(actionByTag(container, ChallengeIndicator::kPopTag), nullptr);
        if (c.activeFirst)
            pointer->activate(false);
        else
            pointer->deactivate(false);
        EXPECT_EQ(actionByTag(container, ChallengeIndicator::kPopTag), nullptr) << "no pop for the same state";
        EXPECT_FLOAT_EQ(container->getScale(), 1.0f);
        EXPECT_EQ(pointer->isActive(), c.activeFirst);
        EXPECT_EQ(pointer->getActiveIcon()->isVisible(), c.activeFirst);
        EXPECT_EQ(pointer->getInactiveIcon()->isVisible(), !c.activeFirst);
    }
}

TEST_F(ChallengeIndicatorTest, AnOppositeSwitchReplacesThePopAndBothSettleAtFullSize) {
    auto pointer = placed(ChallengeIndicator::create(false));
    Node* container = pointer->getContainer();
    pointer->activate(false);
    // Stops in mid-pop, while the container is still larger than its full size.
    run(0.1f);
    pointer->deactivate(false);
    // Read after the opposite switch, so it also shows that the call itself does not snap the
    // scale back to 1.
    const float reached = container->getScale();
    EXPECT_GT(reached, 1.0f);
    run(2.0f / 60);
    EXPECT_LT(container->getScale(), reached) << "the dip starts from where the pop was";
    run(0.05f);
    pointer->activate(false);
    // An old pop left running would make this three, with two actions fighting over the same
    // scale.
    EXPECT_EQ(runningActions(container), 2u) << "the rocking and one pop";
    run(0.3f);
    EXPECT_FLOAT_EQ(container->getScale(), 1.0f);
    EXPECT_TRUE(pointer->getActiveIcon()->isVisible());
    EXPECT_FALSE(pointer->getInactiveIcon()->isVisible());
}

TEST_F(ChallengeIndicatorTest, RemovalIsFinalAndRunsOnce) {
    auto pointer = placed(ChallengeIndicator::create(true));
    Node* container = pointer->getContainer();
    pointer->activate(true);
    pointer->hideAndRemoveIcon();
    EXPECT_TRUE(pointer->isRemoved());
    // Counted after the first removal has started, so a second one would show as an extra action.
    const std::size_t actions = runningActions(container);
    pointer->hideAndRemoveIcon();
    EXPECT_EQ(runningActions(container), actions) << "no second removal";
    // Once removal has begun a switch is ignored, and the pointer keeps the state it had.
    pointer->deactivate(false);
    EXPECT_TRUE(pointer->isActive());
    EXPECT_FALSE(pointer->getInactiveIcon()->isVisible());
    run(0.03f);
    EXPECT_EQ(pointer->getParent(), scene) << "leaves after its shrink";
    // 0.08 s in all is enough for the shrink to end and the pointer to leave the scene.
    run(0.05f);
    EXPECT_EQ(pointer->getParent(), nullptr);
    EXPECT_FLOAT_EQ(container->getScale(), 0.0f);
}

TEST_F(ChallengeIndicatorTest, RockingGoesOnWhileTheIconShrinksAndGrows) {
    for (bool game : {true, false}) {
        SCOPED_TRACE(game);
        const float swing = game ? 2.0f : 6.0f;
        auto pointer = placed(ChallengeIndicator::create(game));
        Node* container = pointer->getContainer();
        // The checks fall 0.6 s apart, on opposite ends of the swing: -2, 2, -2 degrees for the
        // game pointer. Rocking that paused or restarted on hiding would miss the second one.
        run(0.6f);
        EXPECT_NEAR(container->getRotation(), -swing, 0.1f);
        pointer->hideIcon();
        run(0.6f);
        EXPECT_FLOAT_EQ(container->getScale(), 0.0f);
        EXPECT_NEAR(container->getRotation(), swing, 0.1f) << "rocks while hidden";
        pointer->showIcon();
        run(0.6f);
        EXPECT_FLOAT_EQ(container->getScale(), 1.0f);
        EXPECT_NEAR(container->getRotation(), -swing, 0.1f);
        // Neither touches the state.
        EXPECT_FALSE(pointer->isActive());
        EXPECT_FALSE(pointer->isRemoved());
    }
}

TEST_F(ChallengeIndicatorTest, ASecondAnimateInDoesNothingAfterASwitch) {
    auto pointer = placed(ChallengeIndicator::create(false));
    pointer->animateIn();
    EXPECT_FLOAT_EQ(pointer->getInactiveIcon()->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(pointer->getActiveIcon()->getScale(), 0.0f);
    run(0.1f);
    // The switch comes while the icons are still growing and leaves the active one at full size.
    // Were the next animateIn obeyed, that icon would drop back to 0 and have an action running.
    pointer->activate(false);
    pointer->animateIn();
    EXPECT_FLOAT_EQ(pointer->getActiveIcon()->getScale(), 1.0f);
    EXPECT_EQ(runningActions(pointer->getActiveIcon()), 0u);
}

} // namespace
} // namespace gx::test
