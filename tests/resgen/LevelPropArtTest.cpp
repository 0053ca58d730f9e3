// The props the levels stand about in the view, read from the resource tree
// the build made, as rules every level that places them shares: the city's
// hanging container hangs on one unbroken line from its chain through the
// hook ball and the slings to the box; the props are lit and drawn with
// detail, not one flat fill or one smooth shaded shape; and the snow's ski
// pole ends in its heap, which lies low on the snow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class LevelPropArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

bool opaqueAt(const SheetFrame& f, int x, int y) {
    return f.at(x, y)[3] >= 128;
}

// Whether a row holds an opaque pixel between columns x0 and x1.
bool rowHolds(const SheetFrame& f, int y, int x0, int x1) {
    for (int x = std::max(0, x0); x <= std::min(f.w - 1, x1); ++x)
        if (opaqueAt(f, x, y)) return true;
    return false;
}

// The first row from y0 to y1 with no opaque pixel between columns x0 and
// x1, or -1 when every row holds one: a gap in something that should run
// unbroken down those columns.
int firstGap(const SheetFrame& f, int y0, int y1, int x0, int x1) {
    for (int y = std::max(0, y0); y <= std::min(f.h - 1, y1); ++y)
        if (!rowHolds(f, y, x0, x1)) return y;
    return -1;
}

// Edges met along a line across the frame inside its outline, from `from`
// on: steps of lightness of 28 or more between neighbouring opaque pixels, a
// run of steps counted once, the pixels at each end of the opaque span left
// out (they are the outline's ink). A plain shaded shape shows none.
int innerEdges(const SheetFrame& f, bool alongRow, int at, int from) {
    const int n = alongRow ? f.w : f.h;
    const auto px = [&](int i) { return alongRow ? f.at(i, at) : f.at(at, i); };
    int first = -1, last = -1;
    for (int i = from; i < n; ++i)
        if (px(i)[3] >= 200) {
            if (first < 0) first = i;
            last = i;
        }
    int edges = 0;
    bool inStep = false;
    for (int i = first + 3; first >= 0 && i < last - 2; ++i) {
        const unsigned char* a = px(i - 1);
        const unsigned char* b = px(i);
        const bool step = a[3] >= 200 && b[3] >= 200 && std::abs(lightness(a) - lightness(b)) >= 28;
        if (step && !inStep) ++edges;
        inStep = step;
    }
    return edges;
}

// The container's frame is 190 x 274 points: the spreader's beam across its
// top 16 points, the slings down from its ends 6 points in from each side to
// the box, whose top is 137 points down.
TEST_F(LevelPropArt, TheHangingContainerHangsOnOneUnbrokenLineFromChainToBox) {
    const SheetFrame chain = sheetFrame("level_assets_city", "city_game_container_chain.png");
    const SheetFrame ball = sheetFrame("level_assets_city", "city_game_container_chain_ball.png");
    const SheetFrame box = sheetFrame("level_assets_city", "city_game_container_box.png");
    const SheetFrame front = sheetFrame("level_assets_city", "city_game_container_box_front.png");
    ASSERT_TRUE(chain.ok && ball.ok && box.ok && front.ok);

    // The chain's links run end to end down its middle, so the pieces stood
    // on one line read as one chain.
    EXPECT_EQ(firstGap(chain, 0, chain.h - 1, chain.w / 4, chain.w * 3 / 4), -1) << "a gap in the chain";
    // The ball is held at its top's middle and holds the spreader at its foot's.
    for (int y : {0, ball.h - 1})
        EXPECT_TRUE(rowHolds(ball, y, ball.w * 3 / 8, ball.w * 5 / 8))
            << "the hook ball's " << (y == 0 ? "top" : "foot") << " is clear at its middle";

    const double s = box.w / 190.0;
    const int beamFoot = static_cast<int>(16 * s), boxTop = static_cast<int>(137 * s);
    EXPECT_TRUE(rowHolds(box, 0, box.w * 2 / 5, box.w * 3 / 5)) << "nothing under the ball at the frame's top";
    for (const SheetFrame* f : {&box, &front}) {
        SCOPED_TRACE(f == &box ? "container" : "container's front");
        for (double x : {6.0, 184.0}) {
            const int cx = static_cast<int>(x * s), r = static_cast<int>(3 * s);
            EXPECT_EQ(firstGap(*f, beamFoot - 2, boxTop + 2, cx - r, cx + r), -1)
                << "the sling at " << x << " points is broken between the beam and the box";
        }
    }
    // The box is solid from its top down; the front frame is the slings
    // alone, so a zombie on the roof shows between them.
    EXPECT_EQ(firstGap(box, boxTop + 2, box.h - 3, box.w / 2, box.w / 2), -1);
    for (int y = 0; y < front.h; y += 4)
        EXPECT_FALSE(rowHolds(front, y, static_cast<int>(20 * s), static_cast<int>(170 * s)))
            << "the front covers the middle at row " << y;
}

struct PropFrame {
    const char* group;
    const char* name;
    // The share of the frame's height, from its top, over the prop's body
    // (the container's slings hang over its box), and whether lines across
    // the body are asked to cross detail (a ball's face is its shading).
    double bodyFrom;
    bool detailed;
};

const std::vector<PropFrame> kLitProps = {
    {"level_assets_city", "city_game_container_box.png", 0.5, true},
    {"level_assets_city", "city_game_container_chain_ball.png", 0, false},
    {"level_assets_snow", "snow_wagon.png", 0, true},
    {"level_assets_beach", "beach_game_jet_engine.png", 0, true},
};

// A prop filled flat is mostly one colour; one drawn as a single smooth
// shape (a plain cylinder, a plain box) shows no edge inside its outline.
// Each is lit, and the lines across its body at a third and two thirds of
// its width and height each cross detail: seams, boards, ribs, bands.
TEST_F(LevelPropArt, PropsAreLitAndDrawnWithDetailAcrossThem) {
    for (const PropFrame& g : kLitProps) {
        SCOPED_TRACE(std::string(g.group) + ": " + g.name);
        const SheetFrame f = sheetFrame(g.group, g.name);
        ASSERT_TRUE(f.ok);
        const ColourSpread spread = colourSpread(f, 128, 50);
        ASSERT_GT(spread.solid, 0);
        EXPECT_LT(spread.commonest * 3, spread.solid)
            << "one flat colour covers " << spread.commonest << " of " << spread.solid << " solid pixels";
        if (!g.detailed) continue;
        const int top = static_cast<int>(f.h * g.bodyFrom), tall = f.h - top;
        for (bool alongRow : {true, false})
            for (int third : {1, 2}) {
                const int at = alongRow ? top + tall * third / 3 : f.w * third / 3;
                EXPECT_GE(innerEdges(f, alongRow, at, alongRow ? 0 : top), 3)
                    << (alongRow ? "the row " : "the column ") << at << " crosses no detail";
            }
    }
}

// The pole turns on its spring about the point a fifth up its frame, inside
// its heap: nothing is drawn under that point, or a stalk of it would show
// under the heap over the ground. The heap is a drift lying low on the
// snow, at least three times as wide as it is high, not a cup.
TEST_F(LevelPropArt, TheSkiPoleEndsInsideItsHeapAndTheHeapLiesLow) {
    const SheetFrame pole = sheetFrame("level_assets_snow", "snow_branch_stick_1.png");
    const SheetFrame heap = sheetFrame("level_assets_snow", "snow_branch_stick_base.png");
    ASSERT_TRUE(pole.ok && heap.ok);
    const double s = pole.h / 60.0;
    const int below = static_cast<int>(pole.h * 0.8 + 2 * s);
    EXPECT_TRUE(rowHolds(pole, below - static_cast<int>(4 * s), 0, pole.w - 1)) << "the pole stops short of its heap";
    for (int y = below; y < pole.h; ++y) EXPECT_FALSE(rowHolds(pole, y, 0, pole.w - 1)) << "drawn at row " << y;

    int x0 = heap.w, x1 = -1, y0 = heap.h, y1 = -1;
    for (int y = 0; y < heap.h; ++y)
        for (int x = 0; x < heap.w; ++x)
            if (opaqueAt(heap, x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, x0);
    EXPECT_GE(x1 - x0 + 1, 3 * (y1 - y0 + 1))
        << "the heap is " << x1 - x0 + 1 << " wide and " << y1 - y0 + 1 << " high";
    const ColourSpread spread = colourSpread(heap, 128, 50);
    EXPECT_LT(spread.commonest * 3, spread.solid) << "the heap is one flat white";
}

} // namespace
} // namespace gx::test
