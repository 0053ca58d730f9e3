// The popups' panels and the kiosk's page sockets as made things, read from
// the resource tree the build made: the popup's plate has a lit bevel, the
// shadow of its lip and rivets in its corners; its cells are cards sunk in
// it; the rims over both are rounded beads; and a page of the kiosk's page
// bar is a socket, a lit rim round a dark hollow.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class PanelArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

double luma(const unsigned char* p) {
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// The lightest and the darkest of a piece's middle column between two
// depths, given as shares of the piece's size (from its top, or from its
// bottom when `fromBottom`).
struct Band {
    double light = 0, dark = 255;
};
Band band(const SheetFrame& f, double from, double to, bool fromBottom) {
    Band b;
    for (int y = static_cast<int>(from * f.h); y < static_cast<int>(to * f.h); ++y) {
        const int row = fromBottom ? f.h - 1 - y : y;
        const double l = luma(f.at(f.w / 2, row));
        b.light = std::max(b.light, l);
        b.dark = std::min(b.dark, l);
    }
    return b;
}

// The popup's plate (white, the code tints it): the rim covers the outer
// fifth of an edge piece. Just inside it the top edge's bevel is lit well
// above the face, a little further in lies the shadow the bevel's lip casts,
// and the bottom edge's bevel is in shade; the face itself stays light, so
// the tint it is given (and the texts on it) keep their colour. A corner
// of the rim over it holds a rivet: a disc with a dark lip and a lit dome.
// A flat white slab in a flat ring has none of these.
TEST_F(PanelArt, ThePopupsPlateIsBevelledAndRiveted) {
    const SheetFrame top = sheetFrame("general_hud_assets", "popup_bg_color_2.png");
    const SheetFrame bottom = sheetFrame("general_hud_assets", "popup_bg_color_8.png");
    const SheetFrame corner = sheetFrame("general_hud_assets", "popup_bg_border_7.png");
    ASSERT_TRUE(top.ok && bottom.ok && corner.ok);
    const double face = luma(top.at(top.w / 2, top.h * 9 / 10));
    EXPECT_GT(face, 0.65 * 255) << "the plate's face is too dark for its tint";
    EXPECT_GT(band(top, 0.25, 0.4, false).light, face + 20) << "no lit bevel along the top";
    EXPECT_LT(band(top, 0.4, 0.65, false).dark, face - 12) << "no shadow inside the top bevel";
    EXPECT_LT(band(bottom, 0.25, 0.4, true).dark, face - 20) << "no shaded bevel along the bottom";
    // The rivet is laid over the plate by the rim over it, in the corner's
    // inner part, clear of the ring: a solid disc, dark at its lip and lit on
    // its dome, among the rim's see-through light and shade.
    double lightest = 0, darkest = 255;
    for (int y = 0; y < corner.h * 55 / 100; ++y)
        for (int x = corner.w * 45 / 100; x < corner.w; ++x) {
            if (corner.at(x, y)[3] < 200) continue;
            const double l = luma(corner.at(x, y));
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    EXPECT_GT(lightest, 180) << "no lit rivet in the rim's corner";
    EXPECT_LT(darkest, 70) << "no rivet's dark lip in the rim's corner";
}

// The cells are cards sunk into the plate: inside their rim the top wall is
// in shade, the bottom wall lit against it, and the face light for the dark
// texts written on it. The small boxes and the list's well are sunk alike.
TEST_F(PanelArt, TheCellsAreInsetCards) {
    for (const char* base : {"tab_button_color", "popup_box_color", "popup_mask_color"}) {
        SCOPED_TRACE(base);
        const SheetFrame top = sheetFrame("general_hud_assets", std::string(base) + "_2.png");
        const SheetFrame bottom = sheetFrame("general_hud_assets", std::string(base) + "_8.png");
        const SheetFrame middle = sheetFrame("general_hud_assets", std::string(base) + "_5.png");
        ASSERT_TRUE(top.ok && bottom.ok && middle.ok);
        const double face = luma(middle.at(middle.w / 2, middle.h / 2));
        EXPECT_GT(face, 0.85 * 255) << "the card's face is not light";
        const double topWall = band(top, 0.25, 0.4, false).dark;
        EXPECT_LT(topWall, face - 25) << "the card's top wall is not in shade";
        EXPECT_GT(band(bottom, 0.25, 0.4, true).light, topWall + 30) << "the card's bottom wall is not lit";
    }
}

// A rim over a plate or a card is a rounded bead, not a flat band: across
// it, at a third and at two thirds of its width (a fifth of the piece), the
// top edge is lighter on its outer side and the bottom edge on its inner
// side, and at its lightest it is a painted steel, not a near-black.
TEST_F(PanelArt, TheRimsAreRoundedBeads) {
    for (const char* base : {"popup_bg_border", "tab_button_border", "popup_box_border"}) {
        SCOPED_TRACE(base);
        const SheetFrame top = sheetFrame("general_hud_assets", std::string(base) + "_2.png");
        const SheetFrame bottom = sheetFrame("general_hud_assets", std::string(base) + "_8.png");
        ASSERT_TRUE(top.ok && bottom.ok);
        const double ring = 0.22 * top.h;
        auto at = [&](const SheetFrame& f, double share, bool fromBottom) {
            const int y = static_cast<int>(share * ring);
            const unsigned char* p = f.at(f.w / 2, fromBottom ? f.h - 1 - y : y);
            EXPECT_GT(p[3], 200) << "the rim is not solid " << share << " across it";
            return luma(p);
        };
        const double topOuter = at(top, 0.33, false), topInner = at(top, 0.67, false);
        const double bottomOuter = at(bottom, 0.33, true), bottomInner = at(bottom, 0.67, true);
        EXPECT_GT(topOuter, topInner + 25) << "the rim's top is not lit on its outer side";
        EXPECT_GT(bottomInner, bottomOuter + 25) << "the rim's bottom is not lit on its inner side";
        EXPECT_GT(std::max(topOuter, bottomInner), 100) << "the rim is a dark band";
        EXPECT_EQ(top.at(top.w / 2, top.h - 1)[3], 0) << "the rim is not hollow";
    }
}

// A page of the kiosk's page bar is a socket: opaque across (the bar shows
// it faint over its dark rail), with a dark hollow at its middle ringed by a
// rim far lighter than the hollow, lit at its upper left and shaded at its
// lower right; clear at the frame's corners.
TEST_F(PanelArt, APageDotIsASocket) {
    const SheetFrame dot = sheetFrame("general_hud_assets", "scroll_bar_dot.png");
    ASSERT_TRUE(dot.ok);
    const int cx = dot.w / 2, cy = dot.h / 2, reach = dot.w * 3 / 10;
    for (const auto& [x, y] : {std::pair{cx, cy}, std::pair{cx - reach, cy}, std::pair{cx + reach, cy},
                               std::pair{cx, cy - reach}, std::pair{cx, cy + reach}})
        EXPECT_EQ(dot.at(x, y)[3], 255) << x << "," << y;
    const double hollow = luma(dot.at(cx, cy));
    // on the rim: a quarter of the frame in from its corners, on the diagonal
    const double upperLeft = luma(dot.at(dot.w / 4, dot.h / 4));
    const double lowerRight = luma(dot.at(dot.w - 1 - dot.w / 4, dot.h - 1 - dot.h / 4));
    EXPECT_LT(hollow, 60) << "the socket's middle is not a hollow";
    EXPECT_GT(std::min(upperLeft, lowerRight), hollow + 80) << "the socket has no rim round its hollow";
    EXPECT_GT(upperLeft, lowerRight + 30) << "the socket's rim is not lit from the upper left";
    EXPECT_EQ(dot.at(0, 0)[3], 0);
}

} // namespace
} // namespace gx::test
