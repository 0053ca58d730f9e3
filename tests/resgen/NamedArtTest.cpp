// Frames whose picture must say what their name says, read from the resource
// tree the build made: sets of frames that name different things are drawn
// differently, a box or a button the game writes on stays bare, and the slot
// machine's cabinet, the power plant's pipe joints and the end screen's
// two-piece title have the shape their place in the game needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class NamedArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// The share of pixels of two frames of one size that differ clearly.
double differingShare(const SheetFrame& a, const SheetFrame& b) {
    if (a.w != b.w || a.h != b.h) return 1.0;
    int differ = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            int most = 0;
            for (int k = 0; k < 4; ++k) most = std::max(most, std::abs(p[k] - q[k]));
            if (most > 40) ++differ;
        }
    return static_cast<double>(differ) / (a.w * a.h);
}

// Near-white, opaque pixels in the frame's middle box (a half of its width
// and of its height): the white of a pictogram on a button's coloured face.
int whiteInTheMiddle(const SheetFrame& f) {
    int n = 0;
    for (int y = f.h / 4; y < f.h * 3 / 4; ++y)
        for (int x = f.w / 4; x < f.w * 3 / 4; ++x) {
            const unsigned char* c = f.at(x, y);
            if (c[3] > 200 && std::min({c[0], c[1], c[2]}) > 225) ++n;
        }
    return n;
}

// Each set names different things (what an upgrade improves, the multiplier
// of a catch, the letters of the catch's cry, big or small zombies, one or
// ten summoned): no two of its frames may be one picture.
TEST_F(NamedArt, FramesThatNameDifferentThingsAreDrawnDifferently) {
    const struct {
        const char* group;
        std::vector<std::string> frames;
    } sets[] = {
        {"popup_assets_3",
         {"upgrade_icon_catch_netgun.png", "upgrade_icon_chain_tesla.png", "upgrade_icon_damage_tranquilizer.png",
          "upgrade_icon_harpoon_1.png", "upgrade_icon_harpoon_2.png", "upgrade_icon_jetpack_flytime.png",
          "upgrade_icon_jetpack_power.png", "upgrade_icon_more_ammo_freezer.png", "upgrade_icon_more_ammo_netgun.png",
          "upgrade_icon_more_ammo_tesla.png", "upgrade_icon_speed_tranquilizer.png"}},
        {"hud_assets", {"catch_2x.png", "catch_3x.png", "catch_4x.png", "catch_5x.png"}},
        {"hud_assets",
         {"catch_letter_1.png", "catch_letter_2.png", "catch_letter_3.png", "catch_letter_4.png", "catch_letter_5.png",
          "catch_letter_6.png"}},
        {"competition_assets", {"challenge_icon_catch_big_zombies.png", "challenge_icon_catch_small_zombies.png"}},
        {"popup_assets_3", {"zombie_conjure_icon_once.png", "zombie_conjure_icon_ten_times.png"}},
    };
    for (const auto& set : sets)
        for (size_t i = 0; i < set.frames.size(); ++i)
            for (size_t j = i + 1; j < set.frames.size(); ++j) {
                SCOPED_TRACE(set.frames[i] + " and " + set.frames[j]);
                const SheetFrame a = sheetFrame(set.group, set.frames[i]);
                const SheetFrame b = sheetFrame(set.group, set.frames[j]);
                ASSERT_TRUE(a.ok && b.ok);
                EXPECT_GT(differingShare(a, b), 0.01);
            }
}

// An unchecked box carries no tick (the checked one does), and the
// squeezer's button, which the game writes "buy" on, carries no pictogram
// under the words: their middles are the button's colour, no white mark.
TEST_F(NamedArt, BareBoxesAndTheWrittenOnButtonCarryNoMark) {
    for (const char* bare :
         {"check_box_unchecked.png", "tutorial_check_box_unchecked.png", "button_upgrade_squeezer.png"}) {
        SCOPED_TRACE(bare);
        const SheetFrame f = sheetFrame("general_hud_assets", bare);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(whiteInTheMiddle(f), 0);
    }
    const SheetFrame ticked = sheetFrame("general_hud_assets", "check_box_checked.png");
    ASSERT_TRUE(ticked.ok);
    EXPECT_GT(whiteInTheMiddle(ticked), ticked.w * ticked.h / 50) << "the checked box shows its tick";
}

// The slot machine's cabinet half lies with its right edge on the machine's
// middle: its outer corner is the cabinet (its top left, inside the rounded
// corner), while over the reels' window (580 x 240 points about a middle 20
// points under the machine's) it is clear, so the reels show through.
TEST_F(NamedArt, TheSlotMachinesCabinetHalfFramesTheReelsWindow) {
    const SheetFrame f = sheetFrame("world_map_assets", "slot_bg.png");
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.w, 400);
    ASSERT_EQ(f.h, 300);
    EXPECT_GT(f.at(80, 30)[3], 200) << "the cabinet's top left";
    EXPECT_GT(f.at(70, 280)[3], 200) << "the cabinet's foot on its side";
    for (const int x : {150, 250, 390})
        for (const int y : {80, 170, 260}) EXPECT_LT(f.at(x, y)[3], 10) << "the window at " << x << ", " << y;
}

// The power plant's joints, unturned: a double one is an elbow whose arms
// reach the frame's left edge and its foot, a triple one a tee that reaches
// up as well; neither reaches the right edge.
TEST_F(NamedArt, ThePowerPlantsPipeJointsReachTheirPipes) {
    const struct {
        const char* frame;
        bool up;
    } joints[] = {{"powerplant_pipe_double_connection.png", false}, {"powerplant_pipe_triple_connection.png", true}};
    for (const auto& j : joints) {
        SCOPED_TRACE(j.frame);
        const SheetFrame f = sheetFrame("home_land_misc_assets", j.frame);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(f.at(0, f.h / 2)[3], 200) << "the arm to the left";
        EXPECT_GT(f.at(f.w / 2, f.h - 1)[3], 200) << "the arm down";
        EXPECT_LT(f.at(f.w - 1, f.h / 2)[3], 10) << "nothing to the right";
        if (j.up)
            EXPECT_GT(f.at(f.w / 2, 0)[3], 200) << "the arm up";
        else
            EXPECT_LT(f.at(f.w / 2, 0)[3], 10) << "nothing up";
    }
}

// The end screen's title is one banner in two pictures: the game puts the
// second 68 points right of and 98 points below the first, both turned 10
// degrees anticlockwise. Laid out so, the first with the second over it, the
// tails hanging from under the banner's body run on down into the second
// picture: straight down each tail's middle, from under the body to above
// its notch, there is ribbon all the way (no gap between two strips) and its
// colour runs on without a step where one picture gives way to the other (no
// seam).
TEST_F(NamedArt, TheEndScreensTitlePiecesJoinIntoOneBanner) {
    const SheetFrame upper = sheetFrame("general_hud_assets", "gameplay_ending_title_1.png");
    const SheetFrame lower = sheetFrame("general_hud_assets", "gameplay_ending_title_2.png");
    ASSERT_TRUE(upper.ok && lower.ok);
    // The lower piece's middle in the upper one's frame (x right, y down).
    const double turn = 10 * M_PI / 180, right = 68, up = -98;
    const double lowerX = right * std::cos(turn) + up * std::sin(turn);
    const double lowerY = -(-right * std::sin(turn) + up * std::cos(turn));
    // The colour the two show at a point of the upper one's frame (measured
    // from its middle), the lower one laid over the upper.
    const auto seen = [&](double x, double y) {
        std::array<double, 4> out{0, 0, 0, 0};
        for (const auto& [f, dx, dy] : {std::make_tuple(&upper, 0.0, 0.0), std::make_tuple(&lower, lowerX, lowerY)}) {
            const int px = static_cast<int>(std::floor(x - dx + f->w / 2.0));
            const int py = static_cast<int>(std::floor(y - dy + f->h / 2.0));
            if (px < 0 || py < 0 || px >= f->w || py >= f->h) continue;
            const unsigned char* c = f->at(px, py);
            const double a = c[3] / 255.0;
            for (int k = 0; k < 3; ++k) out[k] = c[k] * a + out[k] * (1 - a);
            out[3] = a + out[3] * (1 - a);
        }
        return out;
    };
    // The pieces overlap from some 73 to 80 points under the upper one's
    // middle; each tail is followed down its middle from 50 points under
    // that middle (below the body) to 105 (above the notch cut into its
    // end), through that band, on a line from (x0, 50) to (x1, 120).
    const struct { double x0, x1; } tails[] = {{26, 32}, {70, 81}};
    for (const auto& t : tails) {
        SCOPED_TRACE("the tail at " + std::to_string(t.x0));
        std::array<double, 4> last = seen(t.x0, 50);
        for (double y = 50.5; y <= 105; y += 0.5) {
            const double x = t.x0 + (t.x1 - t.x0) * (y - 50) / 70;
            const auto here = seen(x, y);
            ASSERT_GT(here[3], 0.98) << "a gap in the tail at " << y << " down";
            double step = 0;
            for (int k = 0; k < 3; ++k) step = std::max(step, std::abs(here[k] - last[k]));
            ASSERT_LT(step, 12) << "a seam across the tail at " << y << " down";
            last = here;
        }
    }
}

// The end screen's title reads as one title: all its letters (white) stand
// on the upper picture, in one line no taller than a letter and a half of
// its 44-point writing, and the lower picture, far under it, carries none (a
// second line there read as a title broken in two with a gap between).
TEST_F(NamedArt, TheEndScreensTitleIsOneLineOnItsUpperPiece) {
    const auto letterRows = [](const SheetFrame& f, int& top, int& bottom) {
        int count = 0;
        top = f.h, bottom = -1;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* c = f.at(x, y);
                if (c[3] < 200 || c[0] < 225 || c[1] < 225 || c[2] < 225) continue;
                ++count;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        return count;
    };
    const SheetFrame upper = sheetFrame("general_hud_assets", "gameplay_ending_title_1.png");
    const SheetFrame lower = sheetFrame("general_hud_assets", "gameplay_ending_title_2.png");
    ASSERT_TRUE(upper.ok && lower.ok);
    int top = 0, bottom = 0;
    ASSERT_GT(letterRows(upper, top, bottom), 200) << "the upper piece carries no title";
    EXPECT_LE(bottom - top + 1, 66) << "the title's letters run from row " << top << " to " << bottom;
    EXPECT_EQ(letterRows(lower, top, bottom), 0) << "letters on the lower piece, rows " << top << " to " << bottom;
}

} // namespace
} // namespace gx::test
