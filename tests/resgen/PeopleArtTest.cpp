// The people who talk to the player (the hosts of the first talks, the
// salesman) stand whole in their frames. Drawn with form, each has hands at
// the ends of his arms, skin where the sleeve ends, and a shirt lit on one
// side and shaded on the other: two clear tones of its colour, not one flat
// fill with strips for arms.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class PeopleArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

using Hue = std::function<bool(int r, int g, int b)>;

// The people's warm skin: red over green over blue in steady steps.
bool skin(int r, int g, int b) {
    return r > 190 && g >= 140 && g <= 215 && b >= 90 && b <= 175 && r - g >= 30 && r - g <= 70 && g - b >= 30 &&
           g - b <= 80;
}

int luminance(const unsigned char* px) {
    return (299 * px[0] + 587 * px[1] + 114 * px[2]) / 1000;
}

TEST_F(PeopleArt, TalkingPeopleHaveHandsAndShadedShirts) {
    const Hue green = [](int r, int g, int b) { return g > r + 25 && g > b + 25; };
    const Hue yellow = [](int r, int g, int b) { return r > 120 && r >= g && g > 80 && b * 100 < g * 45; };
    const Hue red = [](int r, int g, int b) { return r > 90 && r > 2 * g && r > 2 * b; };
    const struct {
        const char* group;
        const char* frame;
        const char* shirt;
        Hue hue;
    } people[] = {
        {"general_hud_assets", "tutorial_character_1.png", "yellow", yellow},
        {"general_hud_assets", "tutorial_character_2.png", "green", green},
        {"general_hud_assets", "tutorial_character_3.png", "red", red},
        {"popup_assets_3", "salesman.png", "green", green},
    };
    for (const auto& who : people) {
        SCOPED_TRACE(who.frame);
        const SheetFrame f = sheetFrame(who.group, who.frame);
        ASSERT_TRUE(f.ok);
        const auto solid = [&](int x, int y) { return f.at(x, y)[3] > 200; };
        const auto is = [&](int x, int y, const Hue& hue) {
            const unsigned char* px = f.at(x, y);
            return solid(x, y) && hue(px[0], px[1], px[2]);
        };
        // The shirt's tones: the darkest and lightest tenth of its pixels
        // stand well apart, as a lit side and a shadow side do.
        std::vector<int> tones;
        int body = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                body += solid(x, y);
                if (is(x, y, who.hue)) tones.push_back(luminance(f.at(x, y)));
            }
        ASSERT_GT(tones.size(), static_cast<size_t>(body / 10)) << "no " << who.shirt << " shirt";
        std::sort(tones.begin(), tones.end());
        const int shadow = tones[tones.size() / 10], lit = tones[tones.size() * 9 / 10];
        EXPECT_GE(lit - shadow, 40) << "the " << who.shirt << " shirt is one flat tone (" << shadow << " to " << lit
                                    << ")";
        // Hands: below the head and the open neck, on each side of the
        // figure a patch of skin that meets a sleeve of the shirt.
        for (int side : {-1, 1}) {
            SCOPED_TRACE(side < 0 ? "the left of the frame" : "the right of the frame");
            int hand = 0, atSleeve = 0;
            const int x0 = side < 0 ? 0 : f.w / 2, x1 = side < 0 ? f.w / 2 : f.w;
            for (int y = f.h * 45 / 100; y < f.h; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* px = f.at(x, y);
                    if (!solid(x, y) || !skin(px[0], px[1], px[2])) continue;
                    ++hand;
                    bool sleeve = false;
                    const int reach = std::max(2, f.w / 60);
                    for (int dy = -reach; dy <= reach && !sleeve; ++dy)
                        for (int dx = -reach; dx <= reach && !sleeve; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            sleeve = nx >= 0 && ny >= 0 && nx < f.w && ny < f.h && is(nx, ny, who.hue);
                        }
                    atSleeve += sleeve;
                }
            EXPECT_GE(hand, body / 300) << "no hand";
            EXPECT_GT(atSleeve, 0) << "the skin there is not at the end of a sleeve";
        }
    }
}

} // namespace
} // namespace gx::test
