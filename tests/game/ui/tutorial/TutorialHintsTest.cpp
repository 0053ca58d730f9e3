// Pointing hints and effects of the tutorial overlay: the arrow's directions
// and bobbing, tap and drag hints that reuse their holders, the dim's
// opacity, the cinematic bars and the star burst.

#include "game/ui/tutorial/TutorialFixture.h"

#include "engine/scene/ActionManager.h"
#include "game/core/shell/Device.h"

#include <cmath>

namespace gx::test {
namespace {

using TutorialHintsTest = TutorialLayerTest;

TEST_F(TutorialHintsTest, ArrowDirectionsTurnTheHolder) {
    const std::pair<int, float> cases[] = {{1, 180}, {2, 225}, {3, -90}, {4, -45}, {5, 0},   {6, 45},
                                           {7, 90},  {8, 220}, {0, 135}, {9, 135}, {-1, 135}};
    for (const auto& [direction, rotation] : cases) {
        SCOPED_TRACE(direction);
        layer->showUiArrow(Vec2(200, 150), direction, 40);
        ASSERT_NE(layer->getUiArrowHolder(), nullptr);
        EXPECT_FLOAT_EQ(layer->getUiArrowHolder()->getRotation(), rotation);
        EXPECT_EQ(layer->getUiArrowHolder()->getPosition(), Vec2(200, 150));
    }
    EXPECT_EQ(layer->getContainer()->getChildrenCount(), 4u) << "bars, dim and one arrow holder: never stacked";
    layer->setUiArrowDirection(7);
    EXPECT_FLOAT_EQ(layer->getUiArrowHolder()->getRotation(), 90);
    layer->setUiArrowPosition(Vec2(20, 30));
    EXPECT_EQ(layer->getUiArrowHolder()->getPosition(), Vec2(20, 30));
    // The arrow hangs off the point by the distance, its anchor at its tip.
    EXPECT_EQ(layer->getUiArrow()->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(layer->getUiArrowHolder()->getTag(), TutorialLayer::kArrowTag);
}

TEST_F(TutorialHintsTest, ArrowBobsFiftyPointsAndRestartsOnlyForANewDistance) {
    layer->showUiArrow(Vec2(100, 100), 5, 40);
    auto arrow = layer->getUiArrow();
    EXPECT_EQ(arrow->getPosition(), Vec2(-40, 0));
    EXPECT_NE(arrow->getActionManager()->getActionByTag(TutorialLayer::kArrowBobTag, arrow.get()), nullptr);
    // One cycle: out by 50 in 0.5 s, back in 0.5 s.
    auto extremes = [this, &arrow](float seconds) {
        std::pair<float, float> range{1e9f, -1e9f};
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frame(1.0f / 60);
            range.first = std::min(range.first, arrow->getPositionX());
            range.second = std::max(range.second, arrow->getPositionX());
        }
        return range;
    };
    const auto cycle = extremes(1.1f);
    EXPECT_NEAR(cycle.first, -90, 1);
    EXPECT_NEAR(cycle.second, -40, 1);
    run(0.15f);
    const float midway = arrow->getPositionX();
    EXPECT_LT(midway, -45);

    // Same distance, new place and direction: the bobbing carries on.
    layer->showUiArrow(Vec2(300, 50), 3, 40);
    EXPECT_EQ(layer->getUiArrow(), arrow);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), midway);
    EXPECT_EQ(layer->getUiArrowHolder()->getPosition(), Vec2(300, 50));
    EXPECT_FLOAT_EQ(layer->getUiArrowHolder()->getRotation(), -90);

    // A new distance restarts it from the new offset.
    layer->showUiArrow(Vec2(300, 50), 3, 70);
    EXPECT_EQ(arrow->getPosition(), Vec2(-70, 0));
    const auto restarted = extremes(1.1f);
    EXPECT_NEAR(restarted.first, -120, 1);
    EXPECT_NEAR(restarted.second, -70, 1);

    layer->hideUiArrow();
    EXPECT_EQ(layer->getUiArrowHolder(), nullptr);
    EXPECT_EQ(arrow->getParent(), nullptr) << "gone at once";
    EXPECT_FALSE(layer->isVisible());
    layer->hideUiArrow(); // nothing left to hide
}

// An arrow shown within a room: its far end (the 120-point arrow out at its
// 50-point bob) reaches the room's end and no further when the room is
// short, the whole arrow when the room suffices; an arrow shown after it is
// whole again.
TEST_F(TutorialHintsTest, AnArrowWithinARoomReachesNoFurtherThanTheRoom) {
    layer->showUiArrowWithin(Vec2(200, 150), 1, 85);
    auto holder = layer->getUiArrowHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_FLOAT_EQ(layer->getUiArrow()->getContentSize().width, 120);
    EXPECT_EQ(holder->getPosition(), Vec2(200, 150)) << "the tip on the point";
    EXPECT_FLOAT_EQ(layer->getUiArrowDistance(), 0);
    EXPECT_FLOAT_EQ(holder->getScale(), 0.5f) << "85 of the 170 points the arrow reaches";
    layer->showUiArrowWithin(Vec2(200, 150), 1, 400);
    EXPECT_FLOAT_EQ(layer->getUiArrowHolder()->getScale(), 1) << "room enough for the whole arrow";
    layer->showUiArrowWithin(Vec2(200, 150), 1, 34);
    EXPECT_FLOAT_EQ(layer->getUiArrowHolder()->getScale(), 0.2f);
    layer->showUiArrow(Vec2(300, 50), 7, 50);
    EXPECT_EQ(layer->getUiArrowHolder(), holder) << "one arrow, reused";
    EXPECT_FLOAT_EQ(holder->getScale(), 1) << "a plain arrow is whole";
}

TEST_F(TutorialHintsTest, TapHintStaysWhereItIsAndFadesOnce) {
    layer->showUiFinger(Vec2(120, 80));
    auto holder = layer->getUiFingerHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getTag(), TutorialLayer::kTapHintTag);
    EXPECT_EQ(holder->getChildrenCount(), 2u) << "ring and finger";
    EXPECT_EQ(layer->getUiFinger()->getOpacity(), 0);
    run(0.3f);
    EXPECT_EQ(layer->getUiFinger()->getOpacity(), 255);

    layer->showUiFinger(Vec2(400, 300));
    EXPECT_EQ(layer->getUiFingerHolder(), holder) << "reused";
    EXPECT_EQ(holder->getPosition(), Vec2(120, 80)) << "showing again does not move it";
    layer->setUiFingerPosition(Vec2(400, 300));
    EXPECT_EQ(holder->getPosition(), Vec2(400, 300));

    layer->hideUiFinger();
    layer->hideUiFinger();
    EXPECT_FALSE(layer->isUiFingerShown());
    EXPECT_EQ(holder->getParent(), layer->getContainer().get()) << "fading out";
    EXPECT_TRUE(layer->isVisible());
    run(0.2f);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(layer->getUiFingerHolder(), nullptr);
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(TutorialHintsTest, DragHintLoopsFromOnePointToTheOtherAndStopsWhenShownAgain) {
    const Vec2 from(100, 100);
    const Vec2 to(300, 100);
    layer->showDragFinger(from, to);
    auto holder = layer->getDragFingerHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getTag(), -1) << "no tag";
    run(0.3f);
    EXPECT_NEAR(holder->getPositionX(), 100, 1);
    run(0.5f);
    EXPECT_NEAR(holder->getPositionX(), 300, 1) << "dragged in 0.5 s after a 0.3 s press";
    run(0.5f + 0.1f);
    EXPECT_NEAR(holder->getPositionX(), 100, 1) << "the 1.3 s cycle starts again at from";
    run(0.5f);
    const float x = holder->getPositionX();
    EXPECT_GT(x, 100);
    EXPECT_LT(x, 300);

    layer->showDragFinger(Vec2(0, 0), Vec2(10, 10));
    EXPECT_EQ(layer->getDragFingerHolder(), holder);
    run(0.5f);
    EXPECT_FLOAT_EQ(holder->getPositionX(), x) << "stands still where it was";
    layer->hideDragFinger();
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(TutorialHintsTest, DimFadesToItsOpacityAndBackOnlyOnce) {
    layer->showUiArrow(Vec2(10, 10), 5, 10); // keeps the overlay on screen
    // The script's opacities: ordinary, machine and reward steps.
    for (const auto& [conversation, opacity] : {std::pair{25, 76}, {31, 102}, {90, 153}}) {
        SCOPED_TRACE(conversation);
        layer->clearHighlightContainer();
        layer->startConversation(conversation);
        run(1.05f); // a bubble step's dim comes with its bubble at 0.8 s
        EXPECT_EQ(layer->getDim()->getOpacity(), opacity);
        EXPECT_TRUE(layer->getDim()->isVisible());
        layer->hideDim();
        run(0.25f);
        EXPECT_EQ(layer->getDim()->getOpacity(), 0);
        EXPECT_FALSE(layer->getDim()->isVisible());
        EXPECT_TRUE(layer->isDimHidden());
    }

    // Shown again while shown: the first opacity stays.
    layer->startConversation(25);
    run(1.05f);
    layer->startConversation(31); // asks for 0.4 while the dim is up
    run(0.25f);
    EXPECT_EQ(layer->getDim()->getOpacity(), 76);

    // Shown during its fade-out: the fade and its end are cancelled.
    layer->hideDim();
    run(0.1f);
    layer->showDim();
    run(0.3f);
    EXPECT_TRUE(layer->getDim()->isVisible());
    EXPECT_FALSE(layer->isDimHidden());
    EXPECT_GT(layer->getDim()->getOpacity(), 0);
}

TEST_F(TutorialHintsTest, BlackBarsSlideInAndOut) {
    const float h = kWinHeight;
    auto top = layer->getBlackBarTop();
    auto bottom = layer->getBlackBarBottom();
    // The test view is a phone-sized screen.
    const float bar = getDeviceType() == 2 ? 60 : 100;
    EXPECT_FLOAT_EQ(layer->getBlackBarHeight(), bar);
    EXPECT_FLOAT_EQ(top->getScaleY() * 5, bar) << "5-point picture stretched to the bar height";
    EXPECT_FLOAT_EQ(top->getScaleX() * 5, kWinWidth);
    EXPECT_FALSE(top->isVisible());

    layer->setVisible(false);
    layer->showBlackBars(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_NEAR(top->getPositionY(), h + bar, 0.05f);
    EXPECT_NEAR(bottom->getPositionY(), -bar, 0.05f);
    run(0.6f);
    EXPECT_GT(top->getPositionY(), h);
    run(0.6f);
    EXPECT_NEAR(top->getPositionY(), h, 0.05f);
    EXPECT_NEAR(bottom->getPositionY(), 0, 0.05f);
    layer->showBlackBars(false); // already shown: nothing
    EXPECT_NEAR(top->getPositionY(), h, 0.05f);

    // Hidden and shown again within 0.3 s: they slide back in, the end of the
    // slide-out never comes.
    layer->hideBlackBars();
    run(0.15f);
    EXPECT_GT(top->getPositionY(), h);
    layer->showBlackBars(false);
    run(0.3f);
    EXPECT_FALSE(layer->areBlackBarsHidden());
    EXPECT_TRUE(layer->isVisible());
    run(1.0f);
    EXPECT_NEAR(top->getPositionY(), h, 0.05f);

    layer->hideBlackBars();
    run(0.35f);
    EXPECT_NEAR(top->getPositionY(), h + bar, 0.05f);
    EXPECT_NEAR(bottom->getPositionY(), -bar, 0.05f);
    EXPECT_TRUE(layer->areBlackBarsHidden());
    EXPECT_FALSE(layer->isVisible());

    layer->showBlackBars(true);
    EXPECT_EQ(top->getPosition(), Vec2(0, h)) << "at once";
    EXPECT_NEAR(bottom->getPositionY(), 0, 0.05f);
}

TEST_F(TutorialHintsTest, StarBurstAddsTwelveStarsThatRemoveThemselves) {
    auto holder = layer->getHighlightContainer();
    std::srand(11);
    layer->addParticleExplosionToContainer(holder, Vec2(240, 160));
    ASSERT_EQ(holder->getChildrenCount(), 12u);
    for (Node* star : holder->getChildren()) {
        EXPECT_FLOAT_EQ(star->getScale(), 0);
        EXPECT_LE(std::abs(star->getPositionX() - 240), 6);
        EXPECT_LE(std::abs(star->getRotation()), 20);
    }
    run(0.5f);
    float farthest = 0;
    for (Node* star : holder->getChildren())
        farthest = std::max(farthest, star->getPosition().distance(Vec2(240, 160)));
    EXPECT_GT(farthest, 50) << "the stars fly out";
    run(0.75f);
    EXPECT_EQ(holder->getChildrenCount(), 0u) << "all gone within 1.2 s";

    // The same seed gives the same burst: the draws come from the game's
    // one generator.
    std::vector<Vec2> first;
    std::vector<Vec2> second;
    for (auto* positions : {&first, &second}) {
        std::srand(5);
        layer->addParticleExplosionToContainer(holder, Vec2(0, 0));
        run(0.3f);
        for (Node* star : holder->getChildren()) positions->push_back(star->getPosition());
        run(1.0f);
    }
    EXPECT_EQ(first, second);
}

TEST_F(TutorialHintsTest, NoStarOfABurstLeavesBeforeItsShortestFlight) {
    // A star waits 0 to 0.1 s (a negative draw waits nothing), flies at least
    // 0.8 s and leaves 0.1 s before its flight ends: none goes before 0.7 s.
    auto holder = layer->getHighlightContainer();
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        layer->addParticleExplosionToContainer(holder, Vec2(240, 160));
        ASSERT_EQ(holder->getChildrenCount(), 12u);
        run(0.68f);
        EXPECT_EQ(holder->getChildrenCount(), 12u);
        run(0.6f);
        EXPECT_EQ(holder->getChildrenCount(), 0u);
    }
}

} // namespace
} // namespace gx::test
