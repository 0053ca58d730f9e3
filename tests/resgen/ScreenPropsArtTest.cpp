// The pictures of the screens around the hunt, read from the resource tree
// the build made: the title scene's wood is of mixed kinds of tree, the juice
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
