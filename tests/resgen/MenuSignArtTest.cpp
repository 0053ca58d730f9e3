// The generated pictures of small signs a newcomer reads without being told,
// read from the resource tree the build made: the life over the hunter's
// head is a row of hearts, the player's rank is a shield (never a star like
// the level star beside it), and the end screen's reward is the player's
// gem with an arrow leading into it from the row of zombie slots.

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

// The end screen's reward: a light arrow on the left pointing right into the
// player's blue gem, which stands in the frame's middle where the row's end
// has always shown it.
TEST_F(MenuSignArt, TheEndScreensRewardIsAnArrowIntoTheGem) {
    const SheetFrame f = frame("general_hud_assets", "gameplay_end_plutonium.png");
    ASSERT_TRUE(f.ok);
    const auto gem = [](const unsigned char* c) { return c[3] > 160 && c[2] > 170 && c[2] > c[0] + 60; };
    const auto light = [](const unsigned char* c) { return c[3] > 160 && c[0] > 220 && c[1] > 220 && c[2] > 220; };
    int gemCount = 0, lightLeft = 0, gemLeft = 0;
    double gemX = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (gem(c)) {
                ++gemCount;
                gemX += x;
                gemLeft += x < f.w / 5 ? 1 : 0;
            }
            lightLeft += x < f.w / 5 && light(c) ? 1 : 0;
        }
    ASSERT_GT(gemCount, f.h * f.h / 6) << "a blue gem";
    EXPECT_NEAR(gemX / gemCount / f.w, 0.5, 0.05) << "the gem in the middle";
    EXPECT_EQ(gemLeft, 0) << "the left fifth holds the arrow, not the gem";
    EXPECT_GT(lightLeft, f.h * f.h / 40) << "a light arrow on the left";
    // The arrow points right, into the gem: its head is tall where it leaves
    // the shaft and narrows to its tip by the gem.
    const auto lightRows = [&](int x) {
        int n = 0;
        for (int y = 0; y < f.h; ++y) n += light(f.at(x, y)) ? 1 : 0;
        return n;
    };
    const int shaft = lightRows(f.w * 6 / 100), headBase = lightRows(f.w * 13 / 100),
              nearTip = lightRows(f.w * 20 / 100);
    EXPECT_GT(headBase, shaft + f.h / 6) << "the head is taller than the shaft";
    EXPECT_GT(headBase, nearTip + f.h / 4) << "the head narrows towards the gem";
}

} // namespace
} // namespace gx::test
