// Shop, map and level art drawn as what it is: an accessory worn by the
// hunter as the shop's preview lays it over his figure, each piece of the
// map's droid as that piece, a barrel as a barrel (not a progress bar because
// its name begins with "bar").

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "ResgenTestSupport.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"

namespace gx::test {
namespace {

using namespace resgen;

class ShopArtTest : public ::testing::Test {
protected:
    Workspace ws;

    // The recipe the generator's record gives a frame.
    std::string recipeOf(const std::string& group, const std::string& frame) {
        return artRecipeIn(ws.path("out"), group, frame);
    }

    // One pixel (RGBA) of a frame of the hd sheet, at (x, y) points from its
    // top-left corner.
    std::vector<int> pixel(const std::string& group, const std::string& name, int x, int y) {
        const SheetFrame f = sheetFrameIn(ws.path("out"), group, name);
        if (!f.ok || x < 0 || y < 0 || x >= f.w || y >= f.h) return {-1, -1, -1, -1};
        const unsigned char* at = f.at(x, y);
        return {at[0], at[1], at[2], at[3]};
    }
};

TEST_F(ShopArtTest, AnAccessoryIsTheHuntersHeadWearingItWhereTheFigureHasItsHead) {
    // The figure is 200 x 300 points; the worn frame (150 x 360) is centred on
    // the same point, so the figure's top lies 30 points below the frame's.
    std::string manifest = ws.writeManifest("shop_art.json", R"({
  "group": "shop_art",
  "frames": [
    {"name": "accessories_tam.png", "kind": "picture", "size": [200, 300]},
    {"name": "accessories_cowboyhat.png", "kind": "picture", "size": [150, 360], "subject": "worn"},
    {"name": "accessories_scarf.png", "kind": "picture", "size": [150, 360], "subject": "worn"},
    {"name": "accessories_cook_moustaches.png", "kind": "picture", "size": [150, 360], "subject": "worn"}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(recipeOf("shop_art", "accessories_tam.png"), "figure");
    auto skin = [](const std::vector<int>& px) {
        return px[3] == 255 && px[0] > 190 && px[1] > 140 && px[2] < 170 && px[0] > px[2] + 60;
    };
    for (const char* hat : {"accessories_cowboyhat.png", "accessories_scarf.png"}) {
        SCOPED_TRACE(hat);
        EXPECT_EQ(recipeOf("shop_art", hat), "worn");
        // The face: the figure's head is some 100 points across at its top;
        // its cheeks lie 74 to 86 points below the figure's top, here 104 to
        // 116 below the frame's, either side of the mouth.
        int cheeks = 0;
        for (int x : {75 - 28, 75 + 28})
            for (int y : {104, 110, 116}) cheeks += skin(pixel("shop_art", hat, x, y)) ? 1 : 0;
        EXPECT_GE(cheeks, 5) << "the hunter's face";
        // And the same face on the figure itself, where the two frames meet.
        int figure = 0;
        for (int x : {100 - 28, 100 + 28})
            for (int y : {74, 80, 86}) figure += skin(pixel("shop_art", "accessories_tam.png", x, y)) ? 1 : 0;
        EXPECT_GE(figure, 5) << "the figure's face lies where the frame draws it";
        // Below the chest the frame is clear: the figure shows there itself.
        EXPECT_EQ(pixel("shop_art", hat, 75, 300)[3], 0);
    }
    // A hat rises over the head: the frame is drawn above the figure's top.
    int above = 0;
    for (int y = 10; y < 30; ++y) above += pixel("shop_art", "accessories_cowboyhat.png", 75, y)[3] > 0 ? 1 : 0;
    EXPECT_GT(above, 5) << "the cowboy hat's crown above the figure's head";
    // A second picture holds only its part: the moustache, no second head.
    EXPECT_EQ(pixel("shop_art", "accessories_cook_moustaches.png", 75, 60)[3], 0);
    EXPECT_EQ(pixel("shop_art", "accessories_cook_moustaches.png", 75 - 28, 116)[3], 0);
}

TEST_F(ShopArtTest, ABarIsTheWordItselfNotAWordBeginningWithIt) {
    std::string manifest = ws.writeManifest("bar_art.json", R"({
  "group": "bar_art",
  "frames": [
    {"name": "snow_barrel.png", "kind": "plain", "size": [220, 160]},
    {"name": "tutorial_black_bars.png", "kind": "plain", "subject": "bar", "size": [40, 20]},
    {"name": "level_progress_bar.png", "kind": "plain", "subject": "bar", "size": [100, 20]}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(recipeOf("bar_art", "snow_barrel.png"), "crate");
    EXPECT_EQ(recipeOf("bar_art", "tutorial_black_bars.png"), "bar");
    EXPECT_EQ(recipeOf("bar_art", "level_progress_bar.png"), "bar");
    // A barrel on its side: wood in its middle, clear at its rounded corners.
    const std::vector<int> middle = pixel("bar_art", "snow_barrel.png", 110, 50);
    EXPECT_EQ(middle[3], 255);
    EXPECT_GT(middle[0], middle[2] + 40) << "brown wood";
    EXPECT_EQ(pixel("bar_art", "snow_barrel.png", 1, 1)[3], 0) << "the barrel's corner is round";
}

TEST_F(ShopArtTest, TheMapDroidsPiecesAreEachOnePieceAndItsIconIsTheWholeDroid) {
    std::string manifest = ws.writeManifest("droid_art.json", R"({
  "group": "droid_art",
  "frames": [
    {"name": "droid_1_base.png", "kind": "plain", "size": [50, 40]},
    {"name": "droid_1_motor.png", "kind": "plain", "size": [50, 40]},
    {"name": "droid_1_pole_1_v_1.png", "kind": "plain", "size": [64, 36]},
    {"name": "droid_icon_swamp.png", "kind": "icon", "size": [60, 60]}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The game stands the shell on the thruster, the thruster's top 14
    // points under the shell's foot: the thruster's frame has nothing above
    // that (a whole droid would show its shell and antenna there), the
    // shell's frame nothing in its lowest quarter but its band's shadow.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(pixel("droid_art", "droid_1_motor.png", 25, y)[3], 0) << y;
    EXPECT_EQ(pixel("droid_art", "droid_1_motor.png", 25, 24)[3], 255) << "the thruster's bowl";
    EXPECT_EQ(pixel("droid_art", "droid_1_base.png", 25, 36)[3], 0) << "the shell ends at its band";
    EXPECT_EQ(pixel("droid_art", "droid_1_base.png", 25, 20)[3], 255) << "the shell";
    // A rod runs from where it turns to where the next piece hangs.
    for (int x : {8, 30, 54}) EXPECT_EQ(pixel("droid_art", "droid_1_pole_1_v_1.png", x, 20)[3], 255) << x;
    // The droid's icon is the whole droid: its round body in the middle.
    EXPECT_EQ(pixel("droid_art", "droid_icon_swamp.png", 30, 30)[3], 255);
}

TEST_F(ShopArtTest, TheNightCitysBackgroundTowersAreDarkWithAFewLitWindows) {
    std::string manifest = ws.writeManifest("bg_assets_city.json", R"({
  "group": "bg_assets_city",
  "frames": [
    {"name": "city_bg_object_1.png", "kind": "plain", "size": [200, 370]}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    long sum = 0, opaque = 0, lit = 0;
    for (int y = 0; y < 370; y += 2)
        for (int x = 0; x < 200; x += 2) {
            const std::vector<int> px = pixel("bg_assets_city", "city_bg_object_1.png", x, y);
            if (px[3] < 255) continue;
            ++opaque;
            sum += px[0] + px[1] + px[2];
            if (px[0] > 200 && px[1] > 150 && px[2] < 140) ++lit;
        }
    ASSERT_GT(opaque, 1000) << "towers stand in the frame";
    EXPECT_LT(sum / opaque, 3 * 90) << "walls in the dark, not in daylight";
    EXPECT_GT(lit, 0) << "some windows are lit";
    EXPECT_LT(lit * 5, opaque) << "a few windows, not every one";
}

} // namespace
} // namespace gx::test
