// The generated pictures of small signs a newcomer reads without being told,
// read from the resource tree the build made: the life over the hunter's
// head is a row of hearts, the player's rank is a shield (never a star like
// the level star beside it), and the end screen's arrow leads from the row
// of zombie slots into the player's gem.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

SheetFrame frame(const std::string& group, const std::string& name) {
    SheetFrame f = sheetFrame(group, name);
    EXPECT_TRUE(f.ok) << group << "/" << name;
    return f;
}

bool solid(const unsigned char* c) {
    return c[3] > 160;
}

// The width, as a share of the frame's, from the first to the last solid
// pixel of the row at `share` of the frame's height.
double spanAt(const SheetFrame& f, double share) {
    const int y = static_cast<int>(share * (f.h - 1));
    int first = -1, last = -1;
    for (int x = 0; x < f.w; ++x)
        if (solid(f.at(x, y))) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? 0 : double(last - first + 1) / f.w;
}

class MenuSignArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// A heart: two lobes with a notch between them at the top, and a point at
// the foot. A disc (the dot it was) fills the notch and is round at its foot.
TEST_F(MenuSignArt, TheLifeOverAnActorIsAHeart) {
    const SheetFrame f = frame("hud_assets", "health_bar_dot.png");
    ASSERT_TRUE(f.ok);
    const int notchRow = f.h * 12 / 100;
    EXPECT_FALSE(solid(f.at(f.w / 2, notchRow))) << "the notch between the lobes is open";
    EXPECT_TRUE(solid(f.at(f.w * 28 / 100, notchRow))) << "the left lobe";
    EXPECT_TRUE(solid(f.at(f.w * 72 / 100, notchRow))) << "the right lobe";
    EXPECT_GT(spanAt(f, 0.4), 0.8) << "broad across the lobes";
    EXPECT_LT(spanAt(f, 0.88), 0.3) << "narrowing to a point at the foot";
    // The game tints it; a dark rim must stay round the light body.
    const unsigned char* middle = f.at(f.w / 2, f.h / 2);
    EXPECT_GT(middle[0], 170) << "a light body for the game's tint";
}

// Each of the rank's shields (one a material) has a flat top, straight sides
// and a point at its foot, unlike the round coin with a star it was, which
// stood beside the level star as a second gold star with a number.
TEST_F(MenuSignArt, TheRankIsAShieldInEachMaterial) {
    struct Case {
        const char* name;
        bool (*material)(const unsigned char*);
    };
    const Case cases[] = {
        {"rank_badge_wood.png", [](const unsigned char* c) { return c[0] > c[2] + 40 && c[1] < 190; }},
        {"rank_badge_metal.png",
         [](const unsigned char* c) { return std::abs(c[0] - c[2]) < 40 && c[1] > 150 && c[0] < 235; }},
        {"rank_badge_gold.png", [](const unsigned char* c) { return c[0] > 200 && c[1] > 150 && c[2] < 150; }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const SheetFrame f = frame("general_hud_assets", each.name);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(spanAt(f, 0.12), 0.7) << "a broad flat top";
        EXPECT_NEAR(spanAt(f, 0.3), spanAt(f, 0.5), 0.03) << "straight sides";
        EXPECT_LT(spanAt(f, 0.92), 0.3) << "a point at the foot";
        int inMaterial = 0;
        for (int y = f.h / 4; y < f.h * 3 / 4; ++y)
            for (int x = f.w / 4; x < f.w * 3 / 4; ++x) inMaterial += each.material(f.at(x, y)) ? 1 : 0;
        EXPECT_GT(inMaterial, f.w * f.h / 8) << "the shield's face is of its material";
    }
}

// The rank's own layer lies over its material's shield: the number and a
// thin rim, leaving the shield's face to show, not a gold coin over it.
TEST_F(MenuSignArt, TheRanksNumberLeavesItsShieldToShow) {
    for (const char* name : {"rank_badge_1.png", "rank_badge_9.png", "rank_badge_17.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = frame("general_hud_assets", name);
        ASSERT_TRUE(f.ok);
        int covered = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) covered += solid(f.at(x, y)) ? 1 : 0;
        EXPECT_LT(covered, f.w * f.h * 3 / 10) << "the layer covers the shield under it";
        EXPECT_GT(covered, f.w * f.h / 50) << "the number is drawn";
    }
}

// The end screen's arrow from the zombie slots to the gem: light, pointing
// right, its head tall where it leaves the shaft and narrowing to its tip.
TEST_F(MenuSignArt, TheEndScreensArrowPointsRightIntoTheGem) {
    const SheetFrame f = frame("general_hud_assets", "gameplay_end_reward_arrow.png");
    ASSERT_TRUE(f.ok);
    const auto lightRows = [&](int share) {
        const int x = f.w * share / 100;
        int n = 0;
        for (int y = 0; y < f.h; ++y) {
            const unsigned char* c = f.at(x, y);
            n += c[3] > 160 && c[0] > 220 && c[1] > 220 && c[2] > 220 ? 1 : 0;
        }
        return n;
    };
    const int shaft = lightRows(20), headBase = lightRows(50), nearTip = lightRows(88);
    EXPECT_GT(shaft, f.h / 6) << "a shaft";
    EXPECT_GT(headBase, shaft + f.h / 4) << "the head is taller than the shaft";
    EXPECT_GT(headBase, nearTip + f.h / 3) << "the head narrows to its tip on the right";
}

} // namespace
} // namespace gx::test
