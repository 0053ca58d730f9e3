// The golden-image comparison that the picture tests rely on: the tolerance is a bound per
// channel, and a failed comparison leaves the actual picture and a difference picture behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ImageTestSupport.h"
#include "support/ImageCompare.h"

namespace gx::test {
namespace {

// A 4 x 3 picture with a darker patch on pixels (1,1) and (2,1). The patch values 10, 20, 30 and
// the alpha of 255 leave room for the changes below without wrapping around.
RGBAImage sample() {
    RGBAImage image(4, 3);
    image.fill(0, 0, 4, 3, 100, 150, 200, 255);
    image.fill(1, 1, 2, 1, 10, 20, 30, 255);
    return image;
}

TEST(GoldenImageCompare, ToleranceBoundsEveryChannel) {
    const RGBAImage expected = sample();
    struct Case {
        const char* label;
        int channel;
        int delta;
        int tolerance;
        bool ok;
    };
    // The bound is inclusive: red 10 becomes 13 and passes with tolerance 3, while 14 fails.
    // Negative changes are measured by their size, so blue going from 30 to 21 counts as 9.
    const Case cases[] = {
        {"identical", 0, 0, 0, true},      {"red at the tolerance", 0, 3, 3, true},
        {"red past it", 0, 4, 3, false},   {"alpha past it", 3, -4, 3, false},
        {"blue past it", 2, -9, 8, false}, {"green within a wide one", 1, 9, 10, true},
    };
    for (const Case& c : cases) {
        RGBAImage actual = expected;
        unsigned char* p = actual.at(2, 1);
        p[c.channel] = static_cast<unsigned char>(p[c.channel] + c.delta);
        const CompareResult result = compareImages(actual, expected, c.tolerance);
        EXPECT_EQ(result.ok(), c.ok) << c.label << ": " << result.message;
        // One pixel is altered, so at most one is counted. The largest difference is reported even
        // when it lies within the tolerance.
        EXPECT_EQ(result.pixelsOverTolerance, c.ok ? 0 : 1) << c.label;
        EXPECT_EQ(result.maxChannelDiff, std::abs(c.delta)) << c.label;
    }

    // A tolerance of 255 accepts any channel value, so the different size is the one thing that
    // can fail here.
    const CompareResult otherSize = compareImages(RGBAImage(3, 3), expected, 255);
    EXPECT_FALSE(otherSize.ok());
    EXPECT_FALSE(otherSize.sizeMatches);
}

TEST(GoldenImageCompare, FailureWritesTheActualAndADifferencePicture) {
    const std::string dir = makeTempDir("golden");
    ASSERT_FALSE(dir.empty());
    const std::string golden = dir + "picture.png";
    const RGBAImage expected = sample();
    ASSERT_TRUE(writePng(golden, expected));

    // A match leaves nothing behind.
    const std::string out = dir + "failures";
    EXPECT_TRUE(compareWithGolden(expected, golden, 2, out, "same").ok());
    // readPng gives an empty image when there is no file, which is how the test sees that nothing
    // was written.
    EXPECT_TRUE(readPng(out + "/same.actual.png").empty());

    RGBAImage actual = expected;
    // Changes the last pixel alone; its red moves by 155, far past the tolerance of 2.
    actual.fill(3, 2, 1, 1, 255, 0, 255, 255);
    const CompareResult result = compareWithGolden(actual, golden, 2, out, "changed");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message.find(out + "/changed.actual.png"), std::string::npos) << result.message;

    const RGBAImage written = readPng(out + "/changed.actual.png");
    ASSERT_EQ(written.width, 4);
    EXPECT_EQ(written.pixels, actual.pixels);
    const RGBAImage diff = readPng(out + "/changed.diff.png");
    ASSERT_EQ(diff.width, 4);
    ASSERT_EQ(diff.height, 3);
    // The differing pixel is red; the others are the expected picture, faded.
    EXPECT_EQ(diff.at(3, 2)[0], 255);
    EXPECT_EQ(diff.at(3, 2)[1], 0);
    EXPECT_EQ(diff.at(3, 2)[2], 0);
    // Matching pixels appear at a quarter of their brightness: 100 becomes 25 and 200 becomes 50.
    EXPECT_EQ(diff.at(0, 0)[0], 100 / 4);
    EXPECT_EQ(diff.at(0, 0)[2], 200 / 4);

    // A missing golden picture fails too, and the actual one is kept for a look.
    const CompareResult missing = compareWithGolden(actual, dir + "absent.png", 2, out, "absent");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(readPng(out + "/absent.actual.png").empty());
}

TEST(GoldenImageCompare, UpdateSwitchRewritesTheGoldenPicture) {
    const std::string dir = makeTempDir("golden-update");
    ASSERT_FALSE(dir.empty());
    const std::string golden = dir + "new.png";
    const RGBAImage actual = sample();
    ::setenv("GX_UPDATE_GOLDEN", "1", 1);
    // The environment variable applies to the whole process, so it is set around this one call. It
    // must be off again before the last comparison, which would otherwise rewrite the picture
    // instead of checking it.
    const CompareResult written = compareWithGolden(actual, golden, 0, dir + "out", "new");
    ::unsetenv("GX_UPDATE_GOLDEN");
    EXPECT_TRUE(written.ok()) << written.message;
    EXPECT_EQ(readPng(golden).pixels, actual.pixels);
    EXPECT_TRUE(compareWithGolden(actual, golden, 0, dir + "out", "new").ok());
}

} // namespace
} // namespace gx::test
