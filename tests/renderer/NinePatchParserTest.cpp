/*
 * Draws small images with marked pixels along the edges of a frame, encodes them as PNG, decodes
 * them again and checks the cap insets that NinePatchImageParser finds. A Canvas lists the marks,
 * makeImage turns it into an Image in one pixel layout, and the parser scans a frame of that
 * image. An unrotated result holds the start of the top and left runs as its origin and their
 * lengths as its size. Each image belongs to the test that made it and is released after its last
 * parse.
 */
#include "ImageTestSupport.h"

#include "engine/scene/Director.h"
#include "engine/renderer/NinePatchImageParser.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <limits>

using gx::Image;
using gx::NinePatchImageParser;
using gx::Rect;
using gx::test::Bytes;

namespace {

enum class Layout { RGBA, RGB, Grey, GreyAlpha };

// A width × height image whose marked pixels are listed; every other pixel
// is unmarked (transparent, or white where there is no alpha).
struct Canvas {
    int width, height;
    std::vector<std::pair<int, int>> marked;
    // Searches the whole list for each pixel, which is cheap enough because no canvas here is
    // larger than 20 by 20.
    bool isMarked(int x, int y) const {
        for (auto& m : marked)
            if (m.first == x && m.second == y) return true;
        return false;
    }
};

// Both ranges are half-open and equal bounds mark nothing: border(10, 10, 3, 7, 2, 6) marks x =
// 3..6 in row 0 and y = 2..5 in the column. The column can be moved because a rotated frame has
// its second line of marks on the right.
Canvas border(int width, int height, int topFrom, int topTo, int leftFrom, int leftTo, int column = 0) {
    Canvas c{width, height, {}};
    for (int x = topFrom; x < topTo; ++x) c.marked.push_back({x, 0});
    for (int y = leftFrom; y < leftTo; ++y) c.marked.push_back({column, y});
    return c;
}

// The caller owns the returned image and must release it.
Image* makeImage(const Canvas& canvas, Layout layout) {
    Bytes samples;
    gx::test::PngOptions options;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const bool m = canvas.isMarked(x, y);
            switch (layout) {
            case Layout::RGBA:
                // The colour is black whether marked or not, so alpha alone carries the mark. The
                // cast is needed because a brace list does not accept a narrowing int.
                samples.insert(samples.end(), {0, 0, 0, uint8_t(m ? 255 : 0)});
                break;
            case Layout::RGB:
                samples.insert(samples.end(), 3, uint8_t(m ? 0 : 255));
                break;
            case Layout::Grey:
                samples.push_back(m ? 0 : 255);
                break;
            case Layout::GreyAlpha:
                samples.insert(samples.end(), {0, uint8_t(m ? 255 : 0)});
                break;
            }
        }
    // Has to agree with the samples pushed per pixel above: 4 for RGBA, 3 for RGB, 1 for grey and
    // 2 for grey with alpha.
    options.colorType = layout == Layout::RGBA   ? PNG_COLOR_TYPE_RGBA
                        : layout == Layout::RGB  ? PNG_COLOR_TYPE_RGB
                        : layout == Layout::Grey ? PNG_COLOR_TYPE_GRAY
                                                 : PNG_COLOR_TYPE_GRAY_ALPHA;
    const Bytes png = gx::test::encodePng(canvas.width, canvas.height, samples, options);
    auto* image = new Image();
    // EXPECT, since ASSERT cannot be used in a function that returns a value; a failed decode is
    // recorded and the image is still returned.
    EXPECT_TRUE(image->initWithImageData(png.data(), ssize_t(png.size()))) << image->getLastError();
    return image;
}

const char* layoutName(Layout l) {
    switch (l) {
    case Layout::RGBA:
        return "RGBA";
    case Layout::RGB:
        return "RGB";
    case Layout::Grey:
        return "grey";
    default:
        return "grey+alpha";
    }
}

::testing::AssertionResult sameRect(const Rect& a, const Rect& b) {
    // Exact comparison works because the insets are small whole numbers or come from the same
    // float arithmetic as the expected value. A NaN equals nothing, so a NaN inset would fail.
    if (a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
        a.size.height == b.size.height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width << ", "
                                         << a.size.height << ") vs (" << b.origin.x << ", " << b.origin.y << ", "
                                         << b.size.width << ", " << b.size.height << ")";
}

} // namespace

TEST(NinePatchName, OnlyNamesEndingInDot9DotPngWithAStem) {
    const struct {
        const char* name;
        bool expected;
    } cases[] = {{"button.9.png", true}, {"a.9.png", true},       {".9.png", false},
                 {"button.png", false},  {"button.9.jpg", false}, {"ui/panel.9.png", true}};
    for (const auto& c : cases) EXPECT_EQ(NinePatchImageParser::isNinePatchImage(c.name), c.expected) << c.name;
}

TEST(NinePatchParser, BordersAreReadInEveryPixelLayout) {
    // Top row marked at 3..6, left column at rows 2..5: insets (3, 2, 4, 4).
    const Canvas canvas = border(10, 10, 3, 7, 2, 6);
    for (Layout layout : {Layout::RGBA, Layout::RGB, Layout::Grey, Layout::GreyAlpha}) {
        Image* image = makeImage(canvas, layout);
        NinePatchImageParser parser(image, Rect(0, 0, 10, 10), false);
        EXPECT_TRUE(sameRect(parser.parseCapInset(), Rect(3, 2, 4, 4))) << layoutName(layout);
        image->release();
    }
}

TEST(NinePatchParser, EdgeCasesOfTheScan) {
    // A run that reaches the end of the frame has no unmarked pixel to close it, and its length
    // comes out as if the end were 0: marks at 3..7 of an 8-pixel frame give 0 - 3 = -3.
    const struct {
        const char* label;
        Canvas canvas;
        Rect frame;
        bool rotated;
        // With rotation the axes swap. The row run 2..5 and column run 1..4 (ends exclusive) in a
        // frame 8 high give x = 4, the column's end, y = 8 - 5 = 3, width 4 - 1 = 3 and height 5 -
        // 2 = 3.
        Rect expected;
    } cases[] = {
        {"marked to the last pixel gives a negative width", border(8, 8, 3, 8, 1, 4), Rect(0, 0, 8, 8), false,
         Rect(3, 1, -3, 3)},
        {"nothing marked", border(6, 6, 0, 0, 0, 0), Rect(0, 0, 6, 6), false, Rect(0, 0, 0, 0)},
        {"frame inside a sheet",
         [] {
             // The marks sit at sheet positions 6 and 6, but insets count from the frame's corner
             // at (4, 4), hence 6 - 4 = 2 on both axes.
             Canvas c{12, 12, {}};
             for (int x = 6; x < 8; ++x) c.marked.push_back({x, 4});
             for (int y = 6; y < 9; ++y) c.marked.push_back({4, y});
             return c;
         }(),
         Rect(4, 4, 6, 6), false, Rect(2, 2, 2, 3)},
        // Rotated 6 x 8 frame: top row over the frame height (h = 2..5), the
        // column at x + height - 1 = 7 over the frame width (v = 1..4).
        {"rotated frame", border(8, 8, 2, 5, 1, 4, 7), Rect(0, 0, 6, 8), true, Rect(4, 3, 3, 3)},
        {"frame larger than the image reads only the image", border(4, 4, 1, 3, 1, 2), Rect(0, 0, 50, 50), false,
         Rect(1, 1, 2, 1)},
    };
    for (const auto& c : cases) {
        for (Layout layout : {Layout::RGBA, Layout::RGB}) {
            Image* image = makeImage(c.canvas, layout);
            NinePatchImageParser parser;
            parser.setSpriteFrameInfo(image, c.frame, c.rotated);
            EXPECT_TRUE(sameRect(parser.parseCapInset(), c.expected)) << c.label << " (" << layoutName(layout) << ")";
            image->release();
        }
    }
    // A parser that was never given an image answers with a zero rect.
    NinePatchImageParser empty;
    EXPECT_TRUE(sameRect(empty.parseCapInset(), Rect()));
}

// Frame values come from data files: NaN, infinities and sizes far beyond
// the image must neither hit undefined conversions nor scan outside the image
// (a frame 2e9 pixels wide on a tiny image used to take over a minute).
TEST(NinePatchParser, WildFrameValuesAreBoundedByTheImage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* label;
        Rect frame;
        bool rotated;
        // In the huge rotated case the column lies far off the image, so x and width are 0, while
        // the row run 1..3 gives a height of 2. Floats near 2e9 are 128 apart, so 2e9f - 3 rounds
        // back to 2e9f on both sides of the comparison.
        Rect expected;
    } cases[] = {
        {"huge frame reads as the image", Rect(0, 0, 2e9f, 2e9f), false, Rect(1, 1, 2, 1)},
        {"huge rotated frame", Rect(0, 0, 2e9f, 2e9f), true, Rect(0, 2e9f - 3, 0, 2)},
        {"beyond the float-to-int range", Rect(0, 0, 1e30f, 1e30f), false, Rect(1, 1, 2, 1)},
        {"far negative origin", Rect(-2e9f, -2e9f, 4e9f, 4e9f), false, Rect(0, 0, 0, 0)},
        {"origin past the image", Rect(1e20f, 1e20f, 4, 4), false, Rect(0, 0, 0, 0)},
        {"negative sizes", Rect(0, 0, -2e9f, -5), false, Rect(0, 0, 0, 0)},
        {"NaN width", Rect(0, 0, nan, 4), false, Rect()},
        {"NaN origin", Rect(nan, 0, 4, 4), true, Rect()},
        {"infinite size", Rect(0, 0, inf, inf), false, Rect()},
        {"negative infinite origin", Rect(-inf, 0, 4, 4), false, Rect()},
    };
    // A steady clock, so that a change of the system time cannot upset the limit checked at the
    // end.
    const auto started = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        Image* image = makeImage(border(4, 4, 1, 3, 1, 2), Layout::RGBA);
        NinePatchImageParser parser(image, c.frame, c.rotated);
        const Rect insets = parser.parseCapInset();
        EXPECT_TRUE(sameRect(insets, c.expected)) << c.label;
        image->release();
    }
    Image* tiny = makeImage(Canvas{1, 1, {{0, 0}}}, Layout::RGB);
    NinePatchImageParser parser(tiny, Rect(0, 0, 2e9f, 2e9f), false);
    // The one pixel is marked; the run ends where the image does.
    EXPECT_TRUE(sameRect(parser.parseCapInset(), Rect(0, 0, 1, 1)));
    tiny->release();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(NinePatchParser, InsetsAreInPoints) {
    Image* image = makeImage(border(20, 20, 4, 14, 4, 14), Layout::RGBA);
    auto* director = gx::Director::getInstance();
    // The director is shared by the whole process, so the scale is put back below. The check in
    // between is an EXPECT, which lets a failure still reach that line.
    const float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    NinePatchImageParser parser(image, Rect(0, 0, 20, 20), false);
    // The marks cover pixels 4..13, a start of 4 and a length of 10; divided by the scale of 2
    // that is 2 and 5.
    EXPECT_TRUE(sameRect(parser.parseCapInset(), Rect(2, 2, 5, 5)));
    director->setContentScaleFactor(saved);
    image->release();
}
