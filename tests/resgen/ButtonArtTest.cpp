// The interface art a player presses and the lights round it: the box
// button's layers drawn as a finished button (a face lit from above, a rim
// with a bevel, a shadow under it, a gloss inside the rim, a solid glass
// under the tinted face), the burst of
// light turned behind a button that fades out before the buttons beside it,
// and the shop's juicer drawn as a juicer.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class ButtonArtTest : public ::testing::Test {
protected:
    Workspace ws;

    void SetUp() override {
        const std::string manifest = ws.writeManifest("button_art.json", R"({
  "group": "button_art",
  "frames": [
    {"ninepart": "generic_button_glass", "cell": 24},
    {"ninepart": "generic_button_bg", "cell": 24, "tint": true},
    {"ninepart": "generic_button_s_border", "cell": 24, "hollow": true},
    {"ninepart": "generic_button_border", "cell": 24, "hollow": true},
    {"ninepart": "generic_button_shine", "cell": 24, "tint": true},
    {"name": "round_button_glass.png", "kind": "icon", "size": [66, 66], "subject": "button"},
    {"name": "round_button_bg.png", "kind": "icon", "size": [66, 66], "tint": true},
    {"name": "gameplay_end_plutonium_shine.png", "kind": "effect", "size": [160, 160]},
    {"name": "select_button_icon_squeezer.png", "kind": "picture", "size": [160, 140], "caption": "n_squeezer"}
  ]
})");
        const RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    std::string recipeOf(const std::string& frame) { return artRecipeIn(ws.path("out"), "button_art", frame); }

    // One pixel (RGBA) of a frame, at (x, y) points from its top-left corner.
    std::vector<int> pixel(const std::string& name, int x, int y) {
        const SheetFrame f = sheetFrameIn(ws.path("out"), "button_art", name);
        if (!f.ok || x < 0 || y < 0 || x >= f.w || y >= f.h) return {-1, -1, -1, -1};
        const unsigned char* at = f.at(x, y);
        return {at[0], at[1], at[2], at[3]};
    }
    // A pixel of the 72-point button the nine 24-point parts of a layer make.
    std::vector<int> button(const std::string& layer, int x, int y) {
        const int part = (y / 24) * 3 + x / 24 + 1;
        return pixel(layer + "_" + std::to_string(part) + ".png", x % 24, y % 24);
    }
};

TEST_F(ButtonArtTest, TheBoxButtonIsAFaceLitFromAboveInARimWithABevelAndAShadow) {
    // The face (tinted by the game): darker at its foot than at its top, both
    // opaque; the corners of the frame are clear.
    const std::vector<int> top = button("generic_button_bg", 36, 9), foot = button("generic_button_bg", 36, 62);
    ASSERT_EQ(top[3], 255);
    ASSERT_EQ(foot[3], 255);
    EXPECT_GT(top[0] - foot[0], 25) << "the face is shaded from its top to its foot";
    // Its middle row is even: the game stretches it into popup panels too,
    // which stay one colour however tall.
    EXPECT_EQ(button("generic_button_bg", 36, 26), button("generic_button_bg", 36, 46));
    EXPECT_EQ(button("generic_button_bg", 36, 26), button("generic_button_bg", 30, 36));
    EXPECT_EQ(button("generic_button_bg", 0, 0)[3], 0);

    // The thin rim ends 5 points in from the frame's top and 4.5 points up
    // from the button's foot at 67.5; the thick one 1.5 points further in.
    struct Rim {
        const char* name;
        int bevelY, shadeY;
    };
    for (const Rim& r : {Rim{"generic_button_s_border", 6, 62}, Rim{"generic_button_border", 7, 60}}) {
        const std::string rim = r.name;
        SCOPED_TRACE(rim);
        // A dark, opaque rim along the top, 3 points in.
        const std::vector<int> edge = button(rim, 36, 3);
        EXPECT_EQ(edge[3], 255);
        EXPECT_LT(edge[0] + edge[1] + edge[2], 200);
        // Inside the rim: a light bevel under its top, a shade over its foot,
        // and nothing over the middle of the face.
        const std::vector<int> bevel = button(rim, 36, r.bevelY), shade = button(rim, 36, r.shadeY),
                               middle = button(rim, 36, 36);
        EXPECT_GT(bevel[3], 50) << "a bevel under the top of the rim";
        EXPECT_GT(bevel[0], 200);
        EXPECT_GT(shade[3], 30) << "a shade along the inside of the foot";
        EXPECT_LT(shade[0], 60);
        EXPECT_EQ(middle[3], 0);
        // Under the button a soft shadow: dark, part-clear, fading to the
        // frame's bottom edge; nothing of it above the button.
        const std::vector<int> shadow = button(rim, 36, 69), below = button(rim, 36, 71);
        EXPECT_GT(shadow[3], 30) << "a shadow under the button";
        EXPECT_LT(shadow[3], 200) << "a soft shadow, not more rim";
        EXPECT_LT(shadow[0], 40);
        EXPECT_LE(below[3], shadow[3]);
        EXPECT_LT(button(rim, 36, 0)[3], 40) << "no shadow over the button's top";
    }

    // The gloss lies inside the rim: clear over the rim, bright under it,
    // fading down the face.
    EXPECT_LT(button("generic_button_shine", 36, 2)[3], 30) << "the gloss keeps off the rim";
    const std::vector<int> gloss = button("generic_button_shine", 36, 8);
    EXPECT_GT(gloss[3], 150);
    EXPECT_GT(gloss[3], button("generic_button_shine", 36, 40)[3] + 60);
}

// The game tints most plates only part-way (a black at a fifth): the glass
// under the tint is what keeps the scenery behind a button from showing
// through it, so it is opaque wherever the body is, and a steel blue.
TEST_F(ButtonArtTest, UnderTheTintedBodyLiesAnOpaqueSteelGlassOfItsShape) {
    int bodyPixels = 0, glassMissing = 0, glassOutside = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x) {
            const int body = button("generic_button_bg", x, y)[3], glass = button("generic_button_glass", x, y)[3];
            if (body == 255) {
                ++bodyPixels;
                glassMissing += glass == 255 ? 0 : 1;
            }
            glassOutside += body == 0 && glass != 0 ? 1 : 0;
        }
    EXPECT_GT(bodyPixels, 60 * 60);
    EXPECT_EQ(glassMissing, 0) << "points of the body without glass under them";
    EXPECT_EQ(glassOutside, 0) << "points of glass sticking out of the body";
    for (const auto& at : {std::make_pair(36, 9), std::make_pair(36, 36), std::make_pair(10, 40)}) {
        const std::vector<int> p = button("generic_button_glass", at.first, at.second);
        SCOPED_TRACE(std::to_string(at.first) + "," + std::to_string(at.second));
        EXPECT_GT(p[2], p[0] + 25) << "a steel blue, not a grey";
        EXPECT_GT(p[0] + p[1] + p[2], 200) << "light enough to read as glass under a black at a fifth";
        EXPECT_LT(p[0] + p[1] + p[2], 450) << "dark enough for white captions";
    }
    // Lit from above like the body: its foot darker than its middle.
    EXPECT_GT(button("generic_button_glass", 36, 36)[2], button("generic_button_glass", 36, 62)[2] + 15);
    // Its stretched middle row is even, as the body's.
    EXPECT_EQ(button("generic_button_glass", 36, 26), button("generic_button_glass", 36, 46));
    EXPECT_EQ(button("generic_button_glass", 36, 26), button("generic_button_glass", 30, 36));

    // The round button's glass: an opaque steel disc under the whole tinted
    // disc, clear round it.
    int discPixels = 0, discMissing = 0;
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 66; ++x) {
            if (pixel("round_button_bg.png", x, y)[3] < 255) continue;
            ++discPixels;
            discMissing += pixel("round_button_glass.png", x, y)[3] == 255 ? 0 : 1;
        }
    EXPECT_GT(discPixels, 2800);
    EXPECT_EQ(discMissing, 0) << "points of the round body without glass under them";
    EXPECT_EQ(pixel("round_button_glass.png", 2, 2)[3], 0);
    const std::vector<int> middle = pixel("round_button_glass.png", 33, 40);
    EXPECT_GT(middle[2], middle[0] + 25) << "a steel blue";
}

TEST_F(ButtonArtTest, TheShineTurnedBehindAButtonFadesOutBeforeTheButtonsBesideIt) {
    EXPECT_EQ(recipeOf("gameplay_end_plutonium_shine.png"), "rays");
    // A soft core and rays, both gone before 62 % of the way to the frame's
    // edge (enlarged 1.3 times round a 66-point button, the rays end some 64
    // points from its middle, short of the buttons 80 points away beside it).
    const int c = 80;
    EXPECT_GT(pixel("gameplay_end_plutonium_shine.png", c, c)[3], 100) << "a light at the middle";
    int brightest = 0, litFarOut = 0;
    for (int i = 0; i < 72; ++i) {
        const double a = i * M_PI / 36;
        for (double r : {0.25, 0.3}) {
            const int x = c + static_cast<int>(std::lround(std::cos(a) * r * c));
            const int y = c + static_cast<int>(std::lround(std::sin(a) * r * c));
            brightest = std::max(brightest, pixel("gameplay_end_plutonium_shine.png", x, y)[3]);
        }
        for (double r : {0.62, 0.7, 0.8, 0.9, 0.98}) {
            const int x = c + static_cast<int>(std::lround(std::cos(a) * r * c));
            const int y = c + static_cast<int>(std::lround(std::sin(a) * r * c));
            litFarOut += pixel("gameplay_end_plutonium_shine.png", x, y)[3] != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(brightest, 70) << "rays run out from the middle";
    EXPECT_EQ(litFarOut, 0) << "points lit beyond 62 % of the way out, of 360 looked at";
}

TEST_F(ButtonArtTest, TheShopsJuicerIsAJarOfJuiceOnAMotorBase) {
    EXPECT_EQ(recipeOf("select_button_icon_squeezer.png"), "juicer");
    const std::string f = "select_button_icon_squeezer.png";
    // Orange juice low in the jar, seen through its glass.
    const std::vector<int> juice = pixel(f, 75, 66);
    EXPECT_EQ(juice[3], 255);
    EXPECT_GT(juice[0], 200) << "juice";
    EXPECT_GT(juice[1], 120);
    EXPECT_LT(juice[1], 200);
    EXPECT_GT(juice[0], juice[2] + 80);
    // Above the juice the jar is glass: part-clear and pale.
    const std::vector<int> glass = pixel(f, 70, 31);
    EXPECT_GT(glass[3], 40) << "glass";
    EXPECT_LT(glass[3], 200) << "glass one sees through";
    EXPECT_GT(glass[2], 180);
    // The base under it is red, lighter at its top than at its foot.
    const std::vector<int> baseTop = pixel(f, 45, 90), baseFoot = pixel(f, 45, 124);
    EXPECT_EQ(baseTop[3], 255);
    EXPECT_GT(baseTop[0], baseTop[1] + 80) << "a red base";
    EXPECT_GT(baseTop[0], baseFoot[0]);
    // The frame's top corners are clear: a machine standing in its frame, not
    // a box filling it.
    EXPECT_EQ(pixel(f, 2, 2)[3], 0);
    EXPECT_EQ(pixel(f, 157, 2)[3], 0);
}

} // namespace
} // namespace gx::test
