// The water plant's machines stand on the floor: the three mixing columns,
// the tank and the purifier end well over the floor's edge (170 points
// under the room's middle), so each stands on a plinth the room lays under
// it. Where the room lays them, each plinth meets its machine's foot and
// runs, solid down its middle, to the floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class WaterPlantArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// A frame placed in the room by its centre and its size in points (the
// room's points run up, the frame's rows down).
struct Laid {
    SheetFrame f;
    double x, y, w, h;
    int alphaAt(double px, double py) const {
        const double scale = f.w / w;
        const int fx = static_cast<int>((px - (x - w / 2)) * scale), fy = static_cast<int>((y + h / 2 - py) * scale);
        if (fx < 0 || fy < 0 || fx >= f.w || fy >= f.h) return 0;
        return f.at(fx, fy)[3];
    }
};

TEST_F(WaterPlantArt, EachMachineStandsOnAPlinthDownToTheFloor) {
    constexpr double kFloor = -170;
    const struct {
        const char* machine;
        double x, y, w, h;
        const char* plinth;
        double px, py, pw, ph;
    } machines[] = {
        // The columns' bodies hang from their left edge's middle.
        {"waterplant_pot_body.png", -281, -20, 92, 190, "waterplant_pot_plinth.png", -279, -139, 80, 70},
        {"waterplant_pot_body.png", -181, -20, 92, 190, "waterplant_pot_plinth.png", -179, -139, 80, 70},
        {"waterplant_pot_body.png", -81, -20, 92, 190, "waterplant_pot_plinth.png", -79, -139, 80, 70},
        {"waterplant_tank.png", 28, -78, 150, 110, "waterplant_tank_plinth.png", 28, -152, 130, 44},
        {"waterplant_purifier.png", 253, -45, 120, 200, "waterplant_purifier_plinth.png", 253, -158, 110, 32},
    };
    for (const auto& m : machines) {
        SCOPED_TRACE(std::string(m.machine) + " at x " + std::to_string(m.x));
        const Laid machine{sheetFrame("homeland_powerplant", m.machine), m.x, m.y, m.w, m.h};
        const Laid plinth{sheetFrame("homeland_powerplant", m.plinth), m.px, m.py, m.pw, m.ph};
        ASSERT_TRUE(machine.f.ok);
        ASSERT_TRUE(plinth.f.ok) << "nothing under the machine";
        // The machine's lowest solid point down its middle, then solid on
        // down to the floor.
        double y = m.y - m.h / 2;
        while (y < m.y + m.h / 2 && machine.alphaAt(m.x, y) <= 200) y += 0.5;
        ASSERT_LT(y, m.y + m.h / 2) << "the machine has no middle";
        for (; y >= kFloor; y -= 0.5)
            ASSERT_TRUE(machine.alphaAt(m.x, y) > 200 || plinth.alphaAt(m.x, y) > 200)
                << "the machine floats: nothing at y " << y;
    }
}

// A frame laid over a box of the room (its lower-left corner and size in
// points, stretched to fill it); a turned one runs its own x up the room.
struct Spread {
    SheetFrame f;
    double x0, y0, w, h;
    bool turned = false;
    bool solidAt(double px, double py) const {
        const double u = (px - x0) / w, v = (py - y0) / h;
        if (u < 0 || v < 0 || u >= 1 || v >= 1) return false;
        const int fx = static_cast<int>((turned ? v : u) * f.w), fy = static_cast<int>((turned ? u : 1 - v) * f.h);
        return f.at(std::min(fx, f.w - 1), std::min(fy, f.h - 1))[3] > 200;
    }
};

// Water runs from the wall into the main over the columns, down each feed
// into its column, and along the line into the purifier: walked along each
// run's middle, every point of it is pipe, a fitting or the machine fed, with
// no wall showing between a pipe's end and what it meets. A column's top
// piece comes only at a later level, so each feed must reach the column's
// body without it.
TEST_F(WaterPlantArt, EveryPipeRunsIntoWhatItFeeds) {
    const auto frame = [](const char* name) {
        SheetFrame f = sheetFrame("homeland_powerplant", name);
        EXPECT_TRUE(f.ok) << name;
        return f;
    };
    const SheetFrame pipe = frame("waterplant_pipe_1.png"), collar = frame("waterplant_pipe_double_connection.png");
    const SheetFrame feed = frame("waterplant_pot_body_connection.png"), body = frame("waterplant_pot_body.png");
    const SheetFrame glass = frame("waterplant_pipe_2_middle_fluid_1.png");
    const SheetFrame tee = frame("waterplant_pipe_triple_connection.png");
    ASSERT_FALSE(HasFailure());
    // Each stretched piece is as long as 8.5 (the mains, the riser) or 2.5
    // times its frame's width; the pipes are 20 points thick. The sheet's
    // pixels a point, from the column's body (92 points wide).
    const double scale = body.w / 92.0;
    const double pipeLength = 8.5 * pipe.w / scale, glassLength = 2.5 * glass.w / scale;
    const double feedW = feed.w / scale, feedH = feed.h / scale;
    const std::vector<Spread> mains = {
        {pipe, -400, 140, pipeLength, 20}, {pipe, -230, 140, pipeLength, 20}, {pipe, -60, 140, pipeLength, 20}};
    const struct {
        const char* run;
        double x0, y0, x1, y1; // walked from the first point to the second (a feed's into its column's lid)
        std::vector<Spread> parts;
    } runs[] = {
        {"the riser from its wall plate into the main",
         -400,
         -66,
         -400,
         150,
         {{frame("waterplant_pipe_wall_connection.png"), -420, -96, 40, 60},
          {pipe, -410, -50, 20, pipeLength, true},
          {collar, -415, 135, 30, 30}}},
        {"the first column's feed",
         -286,
         150,
         -286,
         50,
         {{feed, -286 - feedW / 2, 119 - feedH / 2, feedW, feedH}, {body, -327, -115, 92, 190}}},
        {"the second column's feed",
         -186,
         150,
         -186,
         50,
         {{feed, -186 - feedW / 2, 119 - feedH / 2, feedW, feedH}, {body, -227, -115, 92, 190}}},
        {"the third column's feed",
         -86,
         150,
         -86,
         50,
         {{feed, -86 - feedW / 2, 119 - feedH / 2, feedW, feedH}, {body, -127, -115, 92, 190}}},
        {"the line from the last collar into the purifier's tee",
         110,
         150,
         253,
         150,
         {{collar, 95, 135, 30, 30},
          {glass, 110, 140, glassLength, 20},
          {glass, 160, 140, glassLength, 20},
          {glass, 210, 140, 2.15 / 2.5 * glassLength, 20},
          {tee, 233, 130, 40, 40}}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.run);
        const double length = std::hypot(r.x1 - r.x0, r.y1 - r.y0);
        for (double d = 0; d <= length; d += 0.5) {
            const double x = r.x0 + (r.x1 - r.x0) * d / length, y = r.y0 + (r.y1 - r.y0) * d / length;
            bool solid = false;
            for (const Spread& s : r.parts) solid = solid || s.solidAt(x, y);
            for (const Spread& s : mains) solid = solid || s.solidAt(x, y);
            if (!solid) {
                ADD_FAILURE() << "the wall shows through at (" << x << ", " << y << ")";
                break;
            }
        }
    }
}

} // namespace
} // namespace gx::test
