// The generated pictures of the map droid's folding radar arm, read from the
// resource tree the build made. The game hangs the pieces on each other: the
// lower rod turns about its anchor (0.1, 0.45) in the socket's middle and
// carries the upper rod at (56, 16); the upper rod turns about (0.2777, 0.4)
// and carries the dish at (66, 30); the dish turns about (0.2727, 0.5). A
// piece whose picture does not reach those points floats apart from the
// others as a loose stroke beside the droid.

#include <gtest/gtest.h>

#include <string>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class MapDroidArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// Whether some opaque pixel lies within 2 pixels of a point given in the
// frame's points (y up, hd pixels are points).
bool inkNear(const SheetFrame& f, double x, double yUp) {
    const int cx = static_cast<int>(x), cy = static_cast<int>(f.h - yUp);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = cx + dx, py = cy + dy;
            if (px < 0 || py < 0 || px >= f.w || py >= f.h) continue;
            if (f.at(px, py)[3] > 200) return true;
        }
    return false;
}

// Whether the straight line between two points (y up) is opaque all along.
bool inkAlong(const SheetFrame& f, double x0, double y0, double x1, double y1) {
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        if (!inkNear(f, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)) return false;
    }
    return true;
}

TEST_F(MapDroidArt, TheArmsPiecesReachTheirJoints) {
    const std::string group = "world_map_assets";
    const struct {
        const char* name;
        double anchorX, anchorY; // where the piece turns, a share of its size
        double jointX, jointY;   // where the next piece hangs, in points; < 0 for none
    } pieces[] = {
        {"droid_1_pole_hole.png", 0.5, 0.5, -1, -1},
        {"droid_1_pole_1_v_1.png", 0.1, 0.45, 56, 16},
        {"droid_1_pole_2_v_1.png", 0.2777, 0.4, 66, 30},
        {"droid_1_radar_v_1.png", 0.2727, 0.5, -1, -1},
    };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.name);
        const SheetFrame f = sheetFrame(group, piece.name);
        ASSERT_TRUE(f.ok);
        const double ax = piece.anchorX * f.w, ay = piece.anchorY * f.h;
        // The piece is drawn where it turns: the socket's middle holds the
        // lower rod's end, and each rod starts at its own turning point.
        EXPECT_TRUE(inkNear(f, ax, ay)) << "nothing drawn at the turning point " << ax << "," << ay;
        if (piece.jointX < 0) continue;
        // The joint lies inside the picture, and the rod runs to it without
        // a gap.
        EXPECT_LT(piece.jointX, f.w);
        EXPECT_LT(piece.jointY, f.h);
        EXPECT_TRUE(inkAlong(f, ax, ay, piece.jointX, piece.jointY))
            << "the rod does not run from " << ax << "," << ay << " to " << piece.jointX << "," << piece.jointY;
    }
    // The lower rod's turning point sits in the socket it turns in: the
    // socket's picture covers its own middle, where the game hangs the rod
    // at (14, 14).
    const SheetFrame socket = sheetFrame(group, "droid_1_pole_hole.png");
    ASSERT_TRUE(socket.ok);
    EXPECT_TRUE(inkNear(socket, 14, 14));
}

} // namespace
} // namespace gx::test
