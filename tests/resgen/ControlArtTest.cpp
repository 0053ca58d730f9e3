// The level's on-screen controls as the build generated them (the walk and
// jump buttons, the shoot buttons, the item slot): a thin ring of the
// control's colour round a glass that lets nearly all of what lies behind it
// through, the arrow an outline whose middle is nearly clear too, and a
// pressed look whose glass fills with a wash of light, so a press shows over
// the level too.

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

TEST_F(ControlArt, AControlIsAThinOpaqueRingRoundAnAllButClearGlass) {
    for (const char* name : {"move_button_left.png", "move_button_right.png", "move_button_jump.png", "hud_item_bg.png",
                             "shoot_button_harpoon.png", "shoot_button_net.png", "shoot_button_tranquilizer.png",
                             "shoot_button_freezer.png", "shoot_button_tesla.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = frame(name);
        if (!f.ok) continue;
        // between the icon (within 0.68 of the radius) and the ring, and
        // just inside the ring: a thick ring would reach in there
        for (const double share : {0.78, 0.86})
            for (int a : alphasAt(f, share)) EXPECT_LE(a, 50) << "the glass hides what lies behind it at " << share;
        // the ring itself, near the disc's edge
        for (int a : alphasAt(f, 0.95)) EXPECT_GE(a, 200) << "the ring does not read";
    }
}

TEST_F(ControlArt, TheArrowsAreOutlinesAndAPressShowsOnTheGlass) {
    const struct {
        const char* button;
        int dx, dy; // the way the arrow points
    } arrows[] = {{"move_button_left", -1, 0}, {"move_button_right", 1, 0}, {"move_button_jump", 0, -1}};
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.button);
        const SheetFrame normal = frame(std::string(arrow.button) + ".png");
        const SheetFrame pressed = frame(std::string(arrow.button) + "_pressed.png");
        if (!normal.ok || !pressed.ok) continue;
        for (const SheetFrame* f : {&normal, &pressed}) {
            SCOPED_TRACE(f == &normal ? "resting" : "pressed");
            // the arrow's middle lets the level through
            EXPECT_LE(f->at(f->w / 2, f->h / 2)[3], f == &normal ? 90 : 170) << "the arrow is filled in";
            // from the middle to the tip and to the tail, the way crosses
            // the arrow's outline: a white line, opaque, within 0.6 of the
            // radius
            const int r = std::min(f->w, f->h) / 2;
            for (const int way : {1, -1}) {
                bool outline = false;
                for (int d = 0; d <= r * 6 / 10 && !outline; ++d) {
                    const unsigned char* px = f->at(f->w / 2 + way * arrow.dx * d, f->h / 2 + way * arrow.dy * d);
                    outline = px[3] >= 230 && std::min({px[0], px[1], px[2]}) > 200;
                }
                EXPECT_TRUE(outline) << (way > 0 ? "no outline at the tip" : "no outline at the tail");
            }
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
