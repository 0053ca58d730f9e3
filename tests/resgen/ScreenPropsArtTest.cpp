// The pictures of the screens around the hunt, read from the resource tree
// the build made: the title scene's wood is of mixed kinds of tree lit by the
// moon (and by the title's glow near it), the juice
// stand stands on its road with a sign over it that reads as a fruit sign,
// and a zombie's hands come out of its sleeves no bigger than the arm.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/renderer/Image.h"

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class ScreenPropsArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

bool solid(const unsigned char* c) {
    return c[3] > 128;
}

// The outline every drawn thing carries: a near-black, not the night sky's
// deep blue.
bool ink(const unsigned char* p) {
    return std::max({p[0], p[1], p[2]}) < 75 && std::abs(p[2] - p[0]) < 28;
}

// The title scene's trees: each top of the wood's outline (a column higher
// than its neighbours a twentieth of the picture either way) and how wide
// the wood is a thirtieth of the picture under that top. A round crown is
// broad there; a pine's or a poplar's point is narrow. The trees all of one
// rounded stamp had tops all of one breadth.
TEST_F(ScreenPropsArt, TheTitleWoodHasPointedAndRoundCrowns) {
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(builtResourceRoot() + "/resources-hd/titlescreen/mainmenubg.jpg"));
    const int w = image->getWidth(), h = image->getHeight();
    const int bpp = image->getRenderFormat() == Texture2D::PixelFormat::RGB888 ? 3 : 4;
    const std::vector<unsigned char> rgb(image->getData(), image->getData() + image->getDataLen());
    image->release();
    ASSERT_EQ(rgb.size(), static_cast<size_t>(w) * h * bpp);
    // the wood's outline: the first inked row from above, over the hills
    std::vector<int> top(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = h * 35 / 100; y < h * 78 / 100; ++y)
            if (ink(&rgb[(static_cast<size_t>(y) * w + x) * bpp])) {
                top[x] = y;
                break;
            }
    const int around = w / 20, depth = h / 30;
    std::vector<double> breadths;
    for (int x = around; x < w - around; ++x) {
        bool highest = top[x] < h;
        for (int d = -around; d <= around && highest; ++d) highest = top[x + d] >= top[x];
        if (!highest) continue;
        int left = x, right = x;
        while (left > 0 && top[left - 1] <= top[x] + depth) --left;
        while (right < w - 1 && top[right + 1] <= top[x] + depth) ++right;
        breadths.push_back(double(right - left + 1) / w);
        x += around;
    }
    ASSERT_GE(breadths.size(), 5u) << "the title scene shows a row of trees";
    const auto [narrow, broad] = std::minmax_element(breadths.begin(), breadths.end());
    EXPECT_LT(*narrow, *broad * 0.5) << "every crown's top is as broad as the others: one kind of tree repeated";
}

// The title scene's land by night, as a strip of rows across the wood and
// the hills under it, read from the built picture.
struct TitleScene {
    int w = 0, h = 0, bpp = 3;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * bpp]; }
    double luma(int x, int y) const {
        const unsigned char* p = at(x, y);
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
};

TitleScene titleScene() {
    TitleScene s;
    auto* image = new Image();
    if (!image->initWithImageFile(builtResourceRoot() + "/resources-hd/titlescreen/mainmenubg.jpg")) {
        image->release();
        return s;
    }
    s.w = image->getWidth();
    s.h = image->getHeight();
    s.bpp = image->getRenderFormat() == Texture2D::PixelFormat::RGB888 ? 3 : 4;
    s.rgb.assign(image->getData(), image->getData() + image->getDataLen());
    image->release();
    return s;
}

// The land under the night sky is lit by the moon: the wood and the hills
// (the band from the far hills' foot down to the trees' feet, outlines
// left out) are darker than the sky's glow just over the hills, and their
// green is cold, with nearly as much blue in it as green. Day-lit leaves
// (green twice their blue) under a starry sky read as noon at night.
TEST_F(ScreenPropsArt, TheTitleLandIsMoonlit) {
    const TitleScene s = titleScene();
    ASSERT_GT(s.w, 0);
    // the sky's glow: the sky just over the far hills, where it is at its
    // lightest (the ridge is the first sharp step in a column under the moon)
    double glow = 0;
    int columns = 0;
    for (int x = 0; x < s.w; x += 8)
        for (int y = s.h * 30 / 100; y < s.h * 60 / 100; ++y)
            if (std::abs(s.luma(x, y) - s.luma(x, y - 1)) > 10 && std::abs(s.luma(x, y + 4) - s.luma(x, y - 1)) > 10) {
                glow += s.luma(x, y - 4);
                ++columns;
                break;
            }
    ASSERT_GT(columns, s.w / 16) << "no hills under the sky";
    glow /= columns;
    // the land's typical lightness (the median: the moonlit rims are few)
    std::vector<int> lightness(256, 0);
    double green = 0, blue = 0;
    int n = 0;
    for (int y = s.h * 55 / 100; y < s.h * 75 / 100; ++y)
        for (int x = 0; x < s.w; ++x) {
            const unsigned char* p = s.at(x, y);
            if (ink(p)) continue;
            ++lightness[std::clamp(static_cast<int>(s.luma(x, y)), 0, 255)];
            green += p[1];
            blue += p[2];
            ++n;
        }
    ASSERT_GT(n, s.w * s.h / 20);
    int median = 0;
    for (int seen = 0; seen + lightness[median] < n / 2; ++median) seen += lightness[median];
    EXPECT_LT(median, glow - 5) << "the land is lighter than the night sky's glow over it";
    EXPECT_GT(blue / green, 0.75) << "the leaves and hills are day-lit green (blue " << blue / n << ", green "
                                  << green / n << ")";
}

// The moon lights each crown from its side: along the rows of the wood, the
// pixels next to a crown's outline on its side towards the moon are lighter
// than those next to its outline on the far side, on average over every run
// between two outlines (the hills between the trees, lit evenly, count as
// nothing either way). The moon is found in the picture as the sky's
// lightest spot. Crowns lit from the upper left whatever the moon's place
// fail.
TEST_F(ScreenPropsArt, TheTitleCrownsAreRimmedOnTheMoonsSide) {
    const TitleScene s = titleScene();
    ASSERT_GT(s.w, 0);
    int moonX = -1;
    double brightest = 0;
    for (int y = 0; y < s.h * 35 / 100; y += 2)
        for (int x = 0; x < s.w; x += 2)
            if (s.luma(x, y) > brightest) {
                brightest = s.luma(x, y);
                moonX = x;
            }
    ASSERT_GT(brightest, 200) << "no moon in the sky";
    // every run of one crown's (or hill's) colour along a row of the wood,
    // between two outlines, away from under the moon (where its light falls
    // from above, on neither side)
    const int step = std::max(2, s.w / 400);
    double lead = 0;
    int runs = 0;
    for (int y = s.h * 45 / 100; y < s.h * 72 / 100; y += 4) {
        int left = -1;
        for (int x = 0; x < s.w; ++x) {
            if (!ink(s.at(x, y))) {
                if (left < 0 && x > 0) left = x;
                continue;
            }
            const int right = x - 1;
            if (left >= 0 && right - left > 8 * step && std::abs((left + right) / 2 - moonX) > s.w / 10) {
                auto edgeLight = [&](int from, int dir) {
                    double sum = 0;
                    for (int i = 1; i <= 3; ++i) sum += s.luma(from + dir * i * step, y);
                    return sum / 3;
                };
                const bool moonRight = moonX > (left + right) / 2;
                lead +=
                    moonRight ? edgeLight(right, -1) - edgeLight(left, 1) : edgeLight(left, 1) - edgeLight(right, -1);
                ++runs;
            }
            left = -1;
        }
    }
    ASSERT_GT(runs, 50) << "no wood under the sky";
    EXPECT_GT(lead / runs, 10) << "the crowns' sides towards the moon are no lighter than their far sides ("
                               << lead / runs << " on average)";
}

// The title's glow warms only the land round it: under the title the land
// is redder against its blue than at the picture's two ends.
TEST_F(ScreenPropsArt, TheTitlesGlowWarmsOnlyTheLandNearIt) {
    const TitleScene s = titleScene();
    ASSERT_GT(s.w, 0);
    auto warmth = [&](int x0, int x1) {
        double sum = 0;
        int n = 0;
        for (int y = s.h * 50 / 100; y < s.h * 70 / 100; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = s.at(x, y);
                if (ink(p)) continue;
                sum += p[0] - p[2];
                ++n;
            }
        return n ? sum / n : 0;
    };
    const double middle = warmth(s.w * 42 / 100, s.w * 58 / 100);
    const double ends = (warmth(0, s.w * 12 / 100) + warmth(s.w * 88 / 100, s.w)) / 2;
    EXPECT_GT(middle, ends + 12) << "the land under the title is no warmer than at the ends";
}

// The stand's back piece ends at the stone step it stands on. The stand
// centres that 200-point frame 50 points over the road slice's middle, and
// the road slice is 60 points tall with its sand from its first solid row
// down: the step's foot lies on that sand (no lower than the slice's foot),
// not below it in the earth.
TEST_F(ScreenPropsArt, TheJuiceStandsStepRestsOnTheRoad) {
    const SheetFrame back = sheetFrame("kiosk_assets", "kiosk_back.png");
    const SheetFrame road = sheetFrame("kiosk_assets", "road_slice.png");
    ASSERT_TRUE(back.ok && road.ok);
    // points up from the road slice's middle
    const auto backY = [&](int row) { return 50 + 100 - (row + 1) * 200.0 / back.h; };
    const auto roadY = [&](int row) { return 30 - row * 60.0 / road.h; };
    int sandRow = -1;
    for (int y = 0; y < road.h && sandRow < 0; ++y)
        if (solid(road.at(road.w / 2, y))) sandRow = y;
    ASSERT_GE(sandRow, 0) << "the road slice is empty";
    for (const double across : {0.1, 0.5, 0.9}) {
        const int x = static_cast<int>(across * (back.w - 1));
        int foot = -1;
        for (int y = 0; y < back.h; ++y)
            if (back.at(x, y)[3] > 200) foot = y;
        ASSERT_GE(foot, 0) << across;
        EXPECT_GE(backY(foot), -30.0 + 2) << "the step's foot, " << across << " across, is under the road";
        EXPECT_LE(backY(foot), roadY(sandRow)) << "the step's foot, " << across << " across, floats over the road";
    }
}

// The orange the stand's roof shows is painted on a board: across the
// frame's middle height a wide solid board, not a thin pole under a ball.
TEST_F(ScreenPropsArt, TheStandsRoofOrnamentIsAFruitSignBoard) {
    for (const char* name : {"kiosk_top_left_1.png", "kiosk_top_right_1.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("kiosk_assets", name);
        ASSERT_TRUE(f.ok);
        for (const double down : {0.3, 0.55}) {
            int first = -1, last = -1;
            const int y = static_cast<int>(down * (f.h - 1));
            for (int x = 0; x < f.w; ++x)
                if (solid(f.at(x, y))) {
                    if (first < 0) first = x;
                    last = x;
                }
            EXPECT_GT(last - first + 1, f.w * 8 / 10) << "a board across the frame " << down << " down";
        }
        // the pole under the board is the only thing in the lowest quarter
        int low = 0;
        for (int x = 0; x < f.w; ++x) low += solid(f.at(x, f.h * 9 / 10));
        EXPECT_LT(low, f.w / 5) << "the foot is the post alone";
    }
}

// The first levels' counter is plain planks: nothing green lies on its
// lower boards (a single fruit there read as a stray green dot under the
// counter); fruit comes with the painted stripe of later levels.
TEST_F(ScreenPropsArt, ThePlainCounterHasNoStrayFruit) {
    const SheetFrame f = sheetFrame("kiosk_assets", "kiosk_front_1.png");
    ASSERT_TRUE(f.ok);
    int green = 0;
    for (int y = f.h * 82 / 100; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* px = f.at(x, y);
            green += solid(px) && px[1] > px[0] + 30 && px[1] > px[2] + 30;
        }
    EXPECT_EQ(green, 0) << "green pixels on the plain counter's planks";
}

// A zombie's forearm ends in its hand. The hand is no taller than the
// sleeve it comes out of (a ball wider than the arm reads as a mitten stuck
// on), and between sleeve and palm runs the bare wrist, narrower than both.
TEST_F(ScreenPropsArt, AZombiesHandIsNoWiderThanItsArm) {
    const struct {
        const char* group;
        const char* frame;
    } arms[] = {
        {"zombie_assets_beach", "zombie_6_arm_normal.png"},
        {"zombie_assets_beach", "zombie_9_arm_normal.png"},
        {"zombie_assets_city", "zombie_16_arm_normal.png"},
        {"homeland_powerplant", "5szombie_20_arm_normal.png"},
    };
    for (const auto& arm : arms) {
        SCOPED_TRACE(arm.frame);
        const SheetFrame f = sheetFrame(arm.group, arm.frame);
        ASSERT_TRUE(f.ok);
        const auto tall = [&](int x) {
            int first = -1, last = -1;
            for (int y = 0; y < f.h; ++y)
                if (solid(f.at(x, y))) {
                    if (first < 0) first = y;
                    last = y;
                }
            return first < 0 ? 0 : last - first + 1;
        };
        const int sleeve = tall(f.w / 5);
        int hand = 0, handAt = 0;
        for (int x = f.w * 6 / 10; x < f.w; ++x)
            if (tall(x) > hand) {
                hand = tall(x);
                handAt = x;
            }
        ASSERT_GT(sleeve, 0);
        EXPECT_LE(hand, sleeve) << "the hand stands out over and under the sleeve";
        int wrist = f.h;
        for (int x = f.w / 5; x < handAt; ++x) wrist = std::min(wrist, tall(x));
        EXPECT_LT(wrist, hand) << "no wrist between the sleeve and the hand";
    }
}

} // namespace
} // namespace gx::test
