// The nine-part box: building, even-sized layout, overlay boxes, colour and
// opacity, and the fill mode of progress bars, on the generated frames.

#include "game/ui/widgets/ScalableBgSprite.h"

#include "game/core/shell/UiTestSupport.h"

namespace gx::test {
namespace {

// Checks a box assembled from up to nine frames, numbered row by row from 1 at the top left to 9
// at the bottom right. The tests build fresh boxes through the plain or the overlay factory, drive
// them with the size, colour, opacity and fill setters, and read the results back from the parts.
// Coordinates are relative to the centre of the box, so a box 100 wide runs from -50 to 50. The
// fill cases rely on the creation size, which a later resize leaves alone.
class ScalableBgSpriteTest : public UiTest {};

TEST_F(ScalableBgSpriteTest, LayoutRoundsToEvenSizesAndPlacesEveryPart) {
    struct Case {
        float w, h;
        // The size after rounding to the nearest whole number and then up to an even one: 80.6
        // becomes 81 and then 82, while 100.4 becomes plain 100. With even sizes the half sizes
        // used as coordinates stay whole.
        float laidW, laidH;
    };
    for (const Case& c :
         {Case{101, 57, 102, 58}, Case{100.4f, 60, 100, 60}, Case{100, 100, 100, 100}, Case{99.5f, 80.6f, 100, 82}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        auto box = ScalableBgSprite::create("generic_button_bg", 100, 100, 24, 0);
        ASSERT_TRUE(box);
        box->setSize(c.w, c.h);
        const float c24 = 24;
        // Distance from the centre to the inner edge of the corners. For 102 x 58 this gives 51 -
        // 24 = 27 and 29 - 24 = 5, so part 1 belongs at (-27, 5).
        const float inner = c.laidW / 2 - c24, innerY = c.laidH / 2 - c24;
        // Fatal on a null part, because the lines below dereference the parts without asking
        // again.
        for (int n = 1; n <= 9; ++n) ASSERT_NE(box->getPart(n), nullptr) << n;
        EXPECT_EQ(box->getPart(1)->getPosition(), Vec2(-inner, innerY));
        EXPECT_EQ(box->getPart(9)->getPosition(), Vec2(inner, -innerY));
        EXPECT_EQ(box->getPart(2)->getPosition(), Vec2(0, innerY));
        EXPECT_EQ(box->getPart(6)->getPosition(), Vec2(inner, 0));
        // The stretched parts cover what two corners leave free: at width 102 that is (102 - 48) /
        // 24 = 2.25. Corners keep scale 1, so their artwork is not distorted.
        EXPECT_FLOAT_EQ(box->getPart(2)->getScaleX(), (c.laidW - 2 * c24) / c24);
        EXPECT_FLOAT_EQ(box->getPart(5)->getScaleY(), (c.laidH - 2 * c24) / c24);
        EXPECT_FLOAT_EQ(box->getPart(1)->getScaleX(), 1);
        // The stored positions count from zero, so index 8 belongs to part 9.
        EXPECT_EQ(box->partPositions[8], box->getPart(9)->getPosition());
        // The creation size stays what it was: the fill reads it.
        EXPECT_FLOAT_EQ(box->width, 100);
    }
}

TEST_F(ScalableBgSpriteTest, CornerTwentyFourOnAHundredSquare) {
    auto box = ScalableBgSprite::create("generic_button_bg", 100, 100, 24, 0);
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->getPart(2)->getScaleX(), 52.0f / 24.0f);
    EXPECT_EQ(box->getPart(2)->getPosition(), Vec2(0, 26));
    // Corners hang on their inner corner and extend outwards: part 1 starts at 26 above the centre
    // and reaches 26 + 24 = 50, the edge of the box.
    EXPECT_EQ(box->getPart(1)->getAnchorPoint(), Vec2(1, 0));
    EXPECT_EQ(box->getPart(9)->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0, 0));
    EXPECT_NE(box->fillMarker, nullptr);
    EXPECT_FALSE(box->fillMarker->isVisible());
}

TEST_F(ScalableBgSpriteTest, OverlayBoxKeepsOnlyItsTopRow) {
    // popup_box_color has all nine parts; with an overlay only 1..3 are built.
    auto box = ScalableBgSprite::createWithOverlay("popup_box_color", "popup_box_gradient.png", 110, 110, 16, 5);
    ASSERT_TRUE(box);
    for (int n = 1; n <= 3; ++n) EXPECT_NE(box->getPart(n), nullptr) << n;
    for (int n = 4; n <= 9; ++n) EXPECT_EQ(box->getPart(n), nullptr) << n;
    ASSERT_TRUE(box->overlay);
    EXPECT_TRUE(box->hasOverlay);
    EXPECT_EQ(box->overlay->getAnchorPoint(), Vec2(0, 1));
    // The overlay hangs from its top left corner, 5 in from the left edge and directly below the
    // 16 high top row: (-50, 39).
    EXPECT_EQ(box->overlayPosition, Vec2(-55 + 5, 55 - 16));
    // Scale times the frame's own size is the size on screen: 110 less the inset of 5 on both
    // sides is 100, and 110 less two corners of 16 is 78.
    EXPECT_FLOAT_EQ(box->overlay->getScaleX() * box->overlayWidth, 110 - 10);
    EXPECT_FLOAT_EQ(box->overlay->getScaleY() * box->overlayHeight, 110 - 32);
}

TEST_F(ScalableBgSpriteTest, MissingPartsAreLeftOutAndReported) {
    ResourceReport::reset();
    auto box = ScalableBgSprite::create("no_such_box", 50, 50, 10, 0);
    ASSERT_TRUE(box);
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(box->getPart(n), nullptr);
    // With every part null, each setter has to skip the gaps instead of dereferencing them.
    box->setSize(80, 80);
    box->setOpacityRatio(0.5f);
    box->setColor(Color3B(1, 2, 3));
    box->setFillRatio(0.5f);
    // One line for each missing part; the four setters above must not report anything further.
    EXPECT_EQ(capture->lines().size(), 9u);
    // Expected misses: start the fixture's check afresh.
    capture.reset();
    ResourceReport::reset();
    // The old capture was released first: the right side of an assignment is evaluated before the
    // old object goes, so otherwise two captures would exist at once.
    capture = std::make_unique<ResourceReportCapture>();
}

TEST_F(ScalableBgSpriteTest, OpacityAndColourReachEveryPartAndTheOverlay) {
    auto box = ScalableBgSprite::createWithOverlay("popup_box_color", "popup_box_gradient.png", 60, 60, 16, 5);
    ASSERT_TRUE(box);
    box->setOpacityRatio(0.5f);
    box->setColor(Color3B(10, 20, 30));
    for (int n = 1; n <= 3; ++n) {
        // Half of 255 is 127.5, and the fraction is dropped.
        EXPECT_EQ(box->getPart(n)->getOpacity(), 127);
        EXPECT_EQ(box->getPart(n)->getColor(), Color3B(10, 20, 30));
    }
    EXPECT_EQ(box->overlay->getOpacity(), 127);
    EXPECT_EQ(box->overlay->getColor(), Color3B(10, 20, 30));
}

TEST_F(ScalableBgSpriteTest, FillRatioShowsTheLeftPartOfTheBox) {
    // Width 100, corner 10, inset 0: the columns open one after the other.
    struct Case {
        float ratio;
        // Expected scales for a filled width F. The left column opens with F / 10 and its height
        // grows from 0.7 to 1 alongside, so F = 4 gives 0.4 and 0.7 + 0.3 x 0.4 = 0.82. The middle
        // takes (F - 10) / 10, at most 8, and the right column takes what lies beyond 90: F = 96
        // gives 0.6.
        float left, heightFactor, middle, right;
    };
    const Case cases[] = {
        {0, 0, 0.7f, 0, 0},     {0.04f, 0.4f, 0.82f, 0, 0}, // F = 4
        {0.1f, 1, 1, 0, 0},                                 // F = 10 = c
        {0.5f, 1, 1, 4, 0},                                 // F = 50
        {0.95f, 1, 1, 8, 0.6f},                             // F = 96 (95 made even)
        {1, 1, 1, 8, 1},                                    // F = 100
        {1.5f, 1, 1, 8, 1},                                 // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        auto box = ScalableBgSprite::create("shop_number_bg", 100, 36, 10, 0);
        ASSERT_TRUE(box);
        box->setFillRatio(c.ratio);
        EXPECT_NEAR(box->getPart(1)->getScaleX(), c.left, 1e-5);
        EXPECT_NEAR(box->getPart(7)->getScaleY(), c.heightFactor, 1e-5);
        EXPECT_NEAR(box->getPart(4)->getScaleX(), c.left, 1e-5);
        EXPECT_NEAR(box->getPart(5)->getScaleX(), c.middle, 1e-5);
        EXPECT_NEAR(box->getPart(9)->getScaleX(), c.right, 1e-5);
        // Middle column grows from the left edge of the inner area.
        EXPECT_EQ(box->getPart(2)->getAnchorPoint().x, 0);
        EXPECT_FLOAT_EQ(box->getPart(2)->getPositionX(), 10 - 50);
        // A partly open left column is shifted by the width it lacks: at scale 0.4 it moves 6
        // points, from -40 to -46.
        EXPECT_FLOAT_EQ(box->getPart(1)->getPositionX(), -40 - (1 - c.left) * 10);
    }
}

TEST_F(ScalableBgSpriteTest, FillMarkerFollowsTheVisibleEnd) {
    auto box = ScalableBgSprite::create("shop_number_bg", 100, 36, 10, 0);
    ASSERT_TRUE(box);
    box->setFillRatio(0.5f);
    // Middle scale 4 from x = -40: the visible end is at -40 + 10 x 4 = 0.
    EXPECT_NEAR(box->fillEndX, 0, 1e-4);
    box->setFillRatio(1);
    // A full box ends where the right column does, at 40 + 10 = 50.
    EXPECT_NEAR(box->fillEndX, 50, 1e-4);
    box->setFillRatio(0.04f);
    EXPECT_NEAR(box->fillEndX, box->getPart(1)->getPositionX() - 0.4f * 10, 1e-4);
}

} // namespace
} // namespace gx::test
