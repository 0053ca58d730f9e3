// The water plant's machines stand on the floor: the three mixing columns,
// the tank and the purifier end well over the floor's edge (170 points
// under the room's middle), so each stands on a plinth the room lays under
// it. Where the room lays them, each plinth meets its machine's foot and
// runs, solid down its middle, to the floor.

#include <gtest/gtest.h>

#include <string>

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

} // namespace
} // namespace gx::test
