// The level's on-screen controls as the build generated them (the walk and
// jump buttons, the shoot buttons, the item slot): a ring of the control's
// colour round a glass that lets most of what lies behind it through, the
// icon whole and opaque in the middle, and a pressed look whose glass fills
// with a wash of light, so a press shows over the level too.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class ControlArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }

    static SheetFrame frame(const std::string& name) {
        SheetFrame f = sheetFrame("hud_assets", name);
        EXPECT_TRUE(f.ok) << name;
        return f;
    }

    // The opacities at four points of the frame's disc, right, left, below
    // and above the middle, at `share` of the disc's radius out.
    static std::vector<int> alphasAt(const SheetFrame& f, double share) {
        const double r = std::min(f.w, f.h) / 2.0, cx = f.w / 2.0, cy = f.h / 2.0;
        std::vector<int> out;
        const double dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : dirs) {
            const int x = std::clamp(static_cast<int>(cx + d[0] * share * r), 0, f.w - 1);
            const int y = std::clamp(static_cast<int>(cy + d[1] * share * r), 0, f.h - 1);
            out.push_back(f.at(x, y)[3]);
        }
        return out;
    }
};

TEST_F(ControlArt, AControlIsAnOpaqueRingRoundAGlassMostlyClear) {
    for (const char* name : {"move_button_left.png", "move_button_right.png", "move_button_jump.png", "hud_item_bg.png",
                             "shoot_button_harpoon.png", "shoot_button_net.png", "shoot_button_tranquilizer.png",
                             "shoot_button_freezer.png", "shoot_button_tesla.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = frame(name);
        if (!f.ok) continue;
        // between the icon (within 0.68 of the radius) and the ring
        for (int a : alphasAt(f, 0.78)) EXPECT_LE(a, 100) << "the glass hides what lies behind it";
        // the ring itself, near the disc's edge
        for (int a : alphasAt(f, 0.93)) EXPECT_GE(a, 200) << "the ring does not read";
    }
}

TEST_F(ControlArt, TheArrowsStayWholeAndAPressShowsOnTheGlass) {
    for (const char* button : {"move_button_left", "move_button_right", "move_button_jump"}) {
        SCOPED_TRACE(button);
        const SheetFrame normal = frame(std::string(button) + ".png");
        const SheetFrame pressed = frame(std::string(button) + "_pressed.png");
        if (!normal.ok || !pressed.ok) continue;
        // the arrow: white and opaque in the middle of both looks
        for (const SheetFrame* f : {&normal, &pressed}) {
            const unsigned char* mid = f->at(f->w / 2, f->h / 2);
            EXPECT_EQ(mid[3], 255);
            EXPECT_GT(std::min({mid[0], mid[1], mid[2]}), 220) << "the arrow is not white";
        }
        // pressed, the glass is filled more: still see-through, but clearly
        // denser than the resting glass
        const std::vector<int> rest = alphasAt(normal, 0.78), press = alphasAt(pressed, 0.78);
        for (size_t i = 0; i < rest.size(); ++i) {
            EXPECT_GE(press[i], rest[i] + 50) << "the press does not show on the glass";
            EXPECT_LE(press[i], 180) << "the pressed glass hides the level";
        }
    }
}

} // namespace
} // namespace gx::test
