// Frames whose picture must say what their name says, read from the resource
// tree the build made: sets of frames that name different things are drawn
// differently, a box or a button the game writes on stays bare, and the slot
// machine's cabinet and the power plant's pipe joints have the shape their
// place in the game needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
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

} // namespace
} // namespace gx::test
