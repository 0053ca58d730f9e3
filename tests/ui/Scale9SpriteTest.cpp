/*
 * Checks how an image is cut into a grid of nine slices, stretched and drawn. Images are generated
 * for each test, and the results are read from the slices themselves, from the sprite's reported
 * sizes and insets, or from pixels of a rendered frame. The pixel tests must add the sprite to the
 * scene and run a frame before they sample. Slices are addressed by row and column, with row 0 at
 * the top of the image, while positions on screen count upwards from the bottom.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Scale9Sprite.h"

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace scale9_sprite_test {

using ui::Scale9Sprite;

// Nine different opaque colours, one for each cell of the grid image, so that a slice landing in
// the wrong cell shows up.
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255}, kGrey{128, 128, 128, 255},
    kOrange{255, 128, 0, 255};

class Scale9SpriteTest : public UiTest {};

TEST_F(Scale9SpriteTest, ZeroInsetsCutTheFrameInThirds) {
    Scale9Sprite* s = Scale9Sprite::create(makeImage("plain.png", 90, 60, kRed));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getSprite(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(90, 60));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Sprite* part = s->getSlice(row, col);
            ASSERT_NE(part, nullptr) << row << col;
            EXPECT_EQ(part->getTextureRect().size, Size(30, 20)) << row << col;
            // Texture rectangles count from the top left of the image, so row 2, column 1 starts
            // at (30, 40).
            EXPECT_EQ(part->getTextureRect().origin, Vec2(30.f * col, 20.f * row)) << row << col;
        }
    }
}

TEST_F(Scale9SpriteTest, StretchedToAPreferredSizeTheSlicesLandOnTheRightPixels) {
    // A 40 x 40 image cut at 10 and 30 both ways, a colour per cell.
    const int cut[4] = {10, 30, 10, 30};
    const Pixel colours[9] = {kRed, kGreen, kBlue, kWhite, kYellow, kCyan, kMagenta, kGrey, kOrange};
    // The insets name the centre cell: 20 x 20 starting at (10, 10), which matches the cuts at 10
    // and 30.
    Scale9Sprite* s =
        Scale9Sprite::create(makeGridImage("grid.png", 40, 40, cut, colours), Rect::ZERO, Rect(10, 10, 20, 20));
    ASSERT_NE(s, nullptr);
    s->setPreferredSize(Size(80, 60));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(Vec2(100, 100));
    scene->addChild(s);
    frame();

    // The corners keep their 10 points, so the centre fills 80 - 20 = 60 by 60 - 20 = 40. Over its
    // own 20 x 20 that makes scales of 3 and 2.
    EXPECT_FLOAT_EQ(s->getSlice(1, 1)->getScaleX(), 3.f);
    EXPECT_FLOAT_EQ(s->getSlice(1, 1)->getScaleY(), 2.f);
    EXPECT_EQ(s->getSlice(0, 2)->getContentSize(), Size(10, 10));
    // The top right corner, placed by its lower left: 80 - 10 = 70 across and 60 - 10 = 50 up.
    EXPECT_EQ(s->getSlice(0, 2)->getPosition(), Vec2(70, 50));
    EXPECT_EQ(s->getSlice(0, 2)->getAnchorPoint(), Vec2(0, 0));

    // Screen: x 100..180, y 100..160; corners 10 wide, the centre 60 x 40. Image rows are top first.
    struct Probe {
        int x, y;
        Pixel expected;
    } probes[] = {
        {105, 155, kRed},          {140, 155, kGreen},         {175, 155, kBlue},   // top row
        {105, 130, kWhite},        {140, 130, kYellow},        {175, 130, kCyan},   // middle row, stretched
        {105, 105, kMagenta},      {140, 105, kGrey},          {175, 105, kOrange}, // bottom row
        {95, 130, {0, 0, 0, 255}}, {185, 130, {0, 0, 0, 255}},                      // outside
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(pixel(p.x, p.y), p.expected)) << p.x << "," << p.y;
}

TEST_F(Scale9SpriteTest, GreyStateDrawsGreyEvenWhenSetBeforeThePartsExist) {
    Scale9Sprite* s = Scale9Sprite::create();
    // No slices exist yet, so the state has to be remembered and applied when the next line builds
    // them.
    s->setState(Scale9Sprite::State::GRAY);
    ASSERT_TRUE(s->initWithFile(makeImage("red.png", 30, 30, kRed)));
    s->setPosition(Vec2(240, 160));
    scene->addChild(s);
    frame();
    const Pixel grey = pixel(240, 160);
    // Equal channels alone would also hold for black or white; the brightness check below, 255 x
    // 0.2126 = 54, rules those out.
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_NEAR(grey[0], 54, 3); // the grey shader weighs red by 0.2126

    s->setState(Scale9Sprite::State::NORMAL);
    frame();
    EXPECT_TRUE(near(pixel(240, 160), kRed));
}

TEST_F(Scale9SpriteTest, WithSlicingOffTheWholeImageDrawsOnceAtItsOwnSize) {
    Scale9Sprite* s = Scale9Sprite::create(makeImage("green.png", 20, 10, kGreen));
    s->setScale9Enabled(false);
    s->setContentSize(Size(100, 100)); // ignored while slicing is off
    s->setPosition(Vec2(240, 160));
    scene->addChild(s);
    frame();
    // With slicing off no slices are held; the image is drawn by a single sprite.
    EXPECT_TRUE(s->getSliceSprites().empty());
    // Centred for the default anchor, at its own 20 x 10: x 230..250, y 155..165.
    EXPECT_TRUE(near(pixel(240, 160), kGreen));
    EXPECT_TRUE(near(pixel(248, 163), kGreen));
    // At the 100 x 100 asked for above, this point and the next would be green; black shows that
    // the size was not used.
    EXPECT_TRUE(near(pixel(255, 160), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(240, 170), {0, 0, 0, 255}));
}

TEST_F(Scale9SpriteTest, FactoriesAnswerAsTheirSourcesAllow) {
    // The two kinds of source differ: a missing file still gives a sprite, only without an inner
    // image, while an unknown frame name gives null.
    Scale9Sprite* missingFile = Scale9Sprite::create(folder + "nothing.png");
    ASSERT_NE(missingFile, nullptr); // an empty nine-slice sprite, not a failure
    EXPECT_EQ(missingFile->getSprite(), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_NE(Scale9Sprite::create(), nullptr);
}

TEST_F(Scale9SpriteTest, ATrimmedFrameSlicesOnlyItsActualPixels) {
    // A 12 x 12 picture trimmed out of a 40 x 40 frame, centred: only the centre cell holds pixels.
    Texture2D* texture = director->getTextureCache()->addImage(makeImage("trim.png", 40, 40, kRed));
    ASSERT_NE(texture, nullptr);
    // The picture covers 14..26 of the 40-point frame both ways. Cut in thirds at about 13.3 and
    // 26.7, the frame has it wholly inside the centre cell.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(14, 14, 12, 12), false, Vec2::ZERO, Size(40, 40));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 40));
    // Cells without pixels get no slice at all, so code that asks for a slice must be ready for
    // null.
    ASSERT_EQ(s->getSliceSprites().size(), 1);
    ASSERT_NE(s->getSlice(1, 1), nullptr);
    EXPECT_EQ(s->getSlice(1, 1)->getTextureRect(), Rect(14, 14, 12, 12));
    EXPECT_EQ(s->getSlice(0, 0), nullptr);
}

TEST_F(Scale9SpriteTest, FlippingKeepsTheReportedScale) {
    Scale9Sprite* s = Scale9Sprite::create();
    s->setScaleX(1.5f);
    s->setFlippedX(true);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.5f);
    // Elements 0 and 5 of the matrix carry the x and y scale. The flip shows as a negative sign
    // there, while the getter keeps returning the positive value that was set.
    EXPECT_LT(s->getNodeToParentTransform().m[0], 0.f);
    s->setFlippedY(true);
    // Setting a new scale after the flip must not undo it.
    s->setScale(2.f);
    EXPECT_FLOAT_EQ(s->getScaleY(), 2.f);
    EXPECT_LT(s->getNodeToParentTransform().m[5], 0.f);
}

TEST_F(Scale9SpriteTest, CapInsetsChangeRebuildsThePartsKeepingTheSize) {
    Scale9Sprite* s = Scale9Sprite::create(makeImage("white.png", 40, 40, kWhite));
    s->setPreferredSize(Size(100, 80));
    // The preferred size is set first, so the rebuild has a size other than the image's own to
    // preserve.
    s->setCapInsets(Rect(5, 6, 20, 10));
    EXPECT_EQ(s->getContentSize(), Size(100, 80));
    EXPECT_EQ(s->getSlice(0, 0)->getTextureRect().size, Size(5, 6));
    // What the insets leave of the 40 x 40 image: 40 - 5 - 20 = 15 on the right and 40 - 6 - 10 =
    // 24 at the bottom.
    EXPECT_FLOAT_EQ(s->getInsetRight(), 15.f);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 24.f);
}

} // namespace scale9_sprite_test
} // namespace gx::test
