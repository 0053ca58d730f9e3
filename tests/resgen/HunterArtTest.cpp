// The hunter is a puppet of overlapping pieces: the head's frame reaches
// down over his chest, where the front arm holds the gun; the torso's
// reaches down to his feet; the antennae's stalks are stretched from inside
// the helmet to their knobs. Each piece must leave clear what the others
// show there, or the figure reads as a misassembled sprite: a face with the
// arm across it, a body with no legs, rods through the helmet.
//
// The regions below are in points from each frame's top left, worked out
// from where the standing figure's joints fall in it: the head's neck joint
// is 33 points from its left and 34 from its top; the arm that holds the gun
// runs from the shoulder, 6 points left of that joint and a point above it,
// to the hand on the grip, 16 points right and 7 above, so that from 33
// points down the head's frame lies over the chest; the torso's hips are 43
// points from its top and the feet land some 20 points below them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class HunterArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

struct Region {
    double x0, y0, x1, y1; // points
};

// The share of a region's pixels that are drawn (alpha over half).
double inkShare(const SheetFrame& f, double scale, const Region& r) {
    int drawn = 0, all = 0;
    for (int y = static_cast<int>(r.y0 * scale); y < static_cast<int>(r.y1 * scale) && y < f.h; ++y)
        for (int x = static_cast<int>(r.x0 * scale); x < static_cast<int>(r.x1 * scale) && x < f.w; ++x) {
            ++all;
            drawn += f.at(x, y)[3] > 128;
        }
    return all ? static_cast<double>(drawn) / all : 0;
}

bool isSkin(const unsigned char* px) {
    return px[3] > 200 && px[0] > 200 && px[1] > 150 && px[1] < 215 && px[2] > 90 && px[2] < 165;
}

bool isHelmetGreen(const unsigned char* px) {
    return px[3] > 200 && px[1] > px[0] + 15 && px[1] > px[2] + 25;
}

TEST_F(HunterArt, PiecesLeaveClearWhatTheOthersShow) {
    const struct {
        const char* frame;
        double width; // points
        Region clear; // nothing of the piece here
        Region drawn; // most of this is the piece
        const char* why;
    } cases[] = {
        // under the chin the head's frame lies over the chest and the gun arm
        {"player_alien_head_a1.png", 76, {24, 33, 56, 44}, {28, 12, 40, 26}, "the face reaches down to the gun arm"},
        {"player_alien_head_d1.png", 76, {24, 33, 56, 44}, {28, 12, 40, 26}, "the scared face reaches the gun arm"},
        {"player_alien_head_g1.png", 76, {24, 33, 56, 44}, {28, 12, 40, 26}, "the knocked face reaches the gun arm"},
        // the legs stand under the hips, in front of the torso's foot
        {"player_alien_torso.png", 30, {0, 57, 30, 64}, {6, 34, 24, 46}, "the body hides the legs"},
        // the stalk reaches its knob 11 points up from its foot, no further
        {"player_alien_antenna_line.png", 20, {0, 0, 20, 17}, {8.5, 23, 9.5, 27}, "the stalk sticks out past its knob"},
        // the arm that steadies the gun hangs on its joint 13 points down
        {"player_alien_arm_2.png", 26, {0, 22, 26, 36}, {3, 11, 16, 15}, "the back arm is a blob, not an arm"},
        // the thigh ends at the knee, where the shin takes over
        {"player_alien_leg.png", 36, {27, 0, 36, 20}, {10, 7, 20, 11}, "the thigh runs on past the knee"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const SheetFrame f = sheetFrame("game_assets", c.frame);
        ASSERT_TRUE(f.ok);
        const double scale = f.w / c.width;
        EXPECT_LT(inkShare(f, scale, c.clear), 0.03) << c.why;
        EXPECT_GT(inkShare(f, scale, c.drawn), 0.9) << "the piece is missing where it shows";
    }
}

// Down the middle of the head: the helmet, then the face, then nothing
// from the chin on, so that a neck and a body show under the head.
TEST_F(HunterArt, HeadIsAHelmetOverAFaceWithAChin) {
    for (const char* frame : {"player_alien_head_a1.png", "player_alien_head_b1.png", "player_alien_head_e1.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("game_assets", frame);
        ASSERT_TRUE(f.ok);
        const double scale = f.w / 76.0;
        const int x = static_cast<int>(33 * scale);
        int helmetEnd = -1, skinStart = -1, skinEnd = -1;
        for (int y = 0; y < f.h; ++y) {
            const unsigned char* px = f.at(x, y);
            if (isHelmetGreen(px) && skinStart < 0) helmetEnd = y;
            if (isSkin(px)) {
                if (skinStart < 0) skinStart = y;
                skinEnd = y;
            }
        }
        ASSERT_GE(helmetEnd, 0) << "no helmet";
        ASSERT_GE(skinStart, 0) << "no face";
        EXPECT_LT(helmetEnd, skinStart) << "the helmet is not over the face";
        // the face is a head's height (10 to 24 points) and ends at a chin
        // well above the frame's foot
        const double faceHeight = (skinEnd - skinStart + 1) / scale;
        EXPECT_GE(faceHeight, 10);
        EXPECT_LE(faceHeight, 24);
        EXPECT_LT(skinEnd / scale, 33) << "no chin: the face runs down to the frame's foot";
        // the helmet's brim is wider than the face under it
        int brim = 0, face = 0;
        for (int y = 0; y < skinStart; ++y) {
            int green = 0;
            for (int xx = 0; xx < f.w; ++xx) green += isHelmetGreen(f.at(xx, y));
            brim = std::max(brim, green);
        }
        for (int xx = 0; xx < f.w; ++xx) face += isSkin(f.at(xx, (skinStart + skinEnd) / 2));
        EXPECT_GT(brim, face) << "the helmet is narrower than the head";
    }
}

} // namespace
} // namespace gx::test
