// The underground the kiosk and the homeland are dug into: the earth tiles
// join without a seam, a room keeps its rim inside its frame, a plant's
// fittings are machinery (never a house), the kiosk's pipes are tubes that
// stretch along their length and turn where their pieces join, its buried
// stones are whole, and the scroll bar's page dots are solid discs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "ResgenTestSupport.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "support/ImageCompare.h"

namespace gx::test {
namespace {

using namespace resgen;

class UndergroundArtTest : public ::testing::Test {
protected:
    Workspace ws;

    // Generates a group from a fixture manifest into ws/out.
    void generate(const std::string& group, const std::string& frames) {
        const std::string manifest =
            ws.writeManifest(group + ".json", "{\"group\": \"" + group + "\", \"frames\": [" + frames + "]}");
        RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    // frame -> recipe, from the generator's record of a group.
    std::map<std::string, std::string> recipes(const std::string& group) {
        std::map<std::string, std::string> out;
        std::istringstream in(readFile(ws.path("out/.index/art/" + group + ".txt")));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string name, kind, recipe;
            std::getline(f, name, '\t');
            std::getline(f, kind, '\t');
            std::getline(f, recipe, '\t');
            out[name] = recipe;
        }
        return out;
    }

    RGBAImage frame(const std::string& group, const std::string& name) {
        return frameImage(sheetFrameIn(ws.path("out"), group, name));
    }
};

int alphaAt(const RGBAImage& img, int x, int y) {
    return img.at(x, y)[3];
}

// Mean colour difference between two columns (or rows) of a picture.
double columnGap(const RGBAImage& img, int a, int b) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int k = 0; k < 3; ++k) sum += std::abs(img.at(a, y)[k] - img.at(b, y)[k]);
    return sum / (3.0 * img.height);
}
double rowGap(const RGBAImage& img, int a, int b) {
    double sum = 0;
    for (int x = 0; x < img.width; ++x)
        for (int k = 0; k < 3; ++k) sum += std::abs(img.at(x, a)[k] - img.at(x, b)[k]);
    return sum / (3.0 * img.width);
}

double luminance(const RGBAImage& img, int x, int y) {
    return 0.3 * img.at(x, y)[0] + 0.59 * img.at(x, y)[1] + 0.11 * img.at(x, y)[2];
}

TEST_F(UndergroundArtTest, TheEarthTilesWithoutASeamAndEachRoomEndsInEarthOrItsLining) {
    generate("home_land_misc_assets", R"(
        {"name": "underground_pattern_homeland.png", "kind": "plain", "size": [200, 200]},
        {"name": "underground_laboratory_homeland.png", "kind": "plain", "size": [512, 288]})");
    generate("kiosk_assets", R"(
        {"name": "underground_pattern.png", "kind": "plain", "size": [200, 200]},
        {"name": "underground_gradient.png", "kind": "plain", "size": [50, 200]},
        {"name": "underground_laboratory.png", "kind": "plain", "size": [450, 280]})");
    auto home = recipes("home_land_misc_assets");
    auto kiosk = recipes("kiosk_assets");
    EXPECT_EQ(home["underground_pattern_homeland.png"], "earth");
    EXPECT_EQ(home["underground_laboratory_homeland.png"], "room");
    EXPECT_EQ(kiosk["underground_pattern.png"], "earth");
    EXPECT_EQ(kiosk["underground_gradient.png"], "earth");
    EXPECT_EQ(kiosk["underground_laboratory.png"], "room");

    for (auto [group, name] :
         {std::pair<const char*, const char*>{"home_land_misc_assets", "underground_pattern_homeland.png"},
          {"kiosk_assets", "underground_pattern.png"}}) {
        SCOPED_TRACE(name);
        RGBAImage tile = frame(group, name);
        ASSERT_FALSE(tile.empty());
        // Opaque (it is drawn without blending) and not one flat fill.
        for (int y = 0; y < tile.height; ++y)
            for (int x = 0; x < tile.width; ++x) ASSERT_EQ(alphaAt(tile, x, y), 255) << x << "," << y;
        double darkest = 255, lightest = 0;
        for (int y = 0; y < tile.height; ++y)
            for (int x = 0; x < tile.width; ++x) {
                darkest = std::min(darkest, luminance(tile, x, y));
                lightest = std::max(lightest, luminance(tile, x, y));
            }
        EXPECT_GT(lightest - darkest, 20);
        // Where two tiles meet (the last column beside the first, the last
        // row over the first) they differ no more than neighbours inside do.
        double inside = 0;
        for (int x = 1; x < tile.width; ++x) inside = std::max(inside, columnGap(tile, x - 1, x));
        EXPECT_LE(columnGap(tile, tile.width - 1, 0), inside + 1);
        double insideRows = 0;
        for (int y = 1; y < tile.height; ++y) insideRows = std::max(insideRows, rowGap(tile, y - 1, y));
        EXPECT_LE(rowGap(tile, tile.height - 1, 0), insideRows + 1);
    }

    // The fading earth under the surface: even across, dark at its top and
    // clear at its bottom.
    RGBAImage fade = frame("kiosk_assets", "underground_gradient.png");
    ASSERT_FALSE(fade.empty());
    EXPECT_GT(alphaAt(fade, fade.width / 2, 1), 200);
    EXPECT_LT(alphaAt(fade, fade.width / 2, fade.height - 1), 20);
    EXPECT_EQ(columnGap(fade, 0, fade.width - 1), 0);

    for (auto [group, name] :
         {std::pair<const char*, const char*>{"home_land_misc_assets", "underground_laboratory_homeland.png"},
          {"kiosk_assets", "underground_laboratory.png"}}) {
        SCOPED_TRACE(name);
        RGBAImage room = frame(group, name);
        ASSERT_FALSE(room.empty());
        const bool homeland = std::string(name).find("homeland") != std::string::npos;
        const RGBAImage soil = frame(group, homeland ? "underground_pattern_homeland.png" : "underground_pattern.png");
        ASSERT_FALSE(soil.empty());
        auto isEarth = [&](int x, int y) {
            const auto* px = room.at(x, y);
            const auto* base = soil.at(0, 0);
            return px[3] == 255 &&
                   std::abs(px[0] - base[0]) + std::abs(px[1] - base[1]) + std::abs(px[2] - base[2]) < 40;
        };
        // The ring of pixels `inset` in from the frame's edges.
        auto ring = [&](int inset, auto&& check) {
            for (int x = inset; x < room.width - inset; ++x) {
                check(x, inset);
                check(x, room.height - 1 - inset);
            }
            for (int y = inset; y < room.height - inset; ++y) {
                check(inset, y);
                check(room.width - 1 - inset, y);
            }
        };
        if (homeland) {
            // The homeland lays its earth tiles round its rooms and between
            // them: the room is lined to its frame's edges, square at the
            // corners, so each side of it is the lining's edge against the
            // tiles rather than an even strip of earth beside them. Its outer
            // edge is darker than the soil all round, and the lining goes on
            // a few pixels in, the same all along each side.
            const double soilLuminance = luminance(soil, 0, 0);
            ring(0, [&](int x, int y) {
                EXPECT_EQ(alphaAt(room, x, y), 255) << x << "," << y;
                EXPECT_LT(luminance(room, x, y), soilLuminance - 30) << x << "," << y;
            });
            for (int inset = 0; inset < room.height / 100; ++inset) {
                SCOPED_TRACE(inset);
                const auto* lining = room.at(room.width / 2, inset);
                ring(inset, [&](int x, int y) {
                    // away from the corners, where its groove turns
                    if ((x < room.width / 10 || x > room.width * 9 / 10) &&
                        (y < room.height / 10 || y > room.height * 9 / 10))
                        return;
                    const auto* px = room.at(x, y);
                    EXPECT_LT(std::abs(px[0] - lining[0]) + std::abs(px[1] - lining[1]) + std::abs(px[2] - lining[2]),
                              12)
                        << x << "," << y;
                });
            }
        } else {
            // Earth along every edge of the frame, the colour of the earth
            // tiles' soil: rooms stacked one on another show the earth
            // between them, and no wall ends in a straight cut. Opaque
            // throughout (it hides the tiles under it).
            ring(0, [&](int x, int y) { EXPECT_TRUE(isEarth(x, y)) << x << "," << y; });
        }
        EXPECT_FALSE(isEarth(room.width / 2, room.height / 2));
        // Inside: opaque wall, and a floor (darker than the wall above it)
        // from four fifths of the way down.
        const int cx = room.width / 2;
        EXPECT_EQ(alphaAt(room, cx, room.height / 2), 255);
        EXPECT_EQ(alphaAt(room, cx, room.height * 9 / 10), 255);
        EXPECT_LT(luminance(room, cx + 3, room.height * 9 / 10), luminance(room, cx + 3, room.height * 3 / 4) - 10);
    }
}

TEST_F(UndergroundArtTest, APlantsFittingsAreMachineryAndItsMoltenMetalGlows) {
    generate("homeland_powerplant", R"(
        {"name": "smelting_pot_1.png", "kind": "plain", "size": [75, 85]},
        {"name": "smelting_pot_railing_1.png", "kind": "plain", "size": [75, 15]},
        {"name": "smelting_pot_magma_1.png", "kind": "plain", "size": [55, 10]},
        {"name": "smelting_pot_magma_2.png", "kind": "plain", "size": [12, 30]},
        {"name": "smelting_magma_bubble_1.png", "kind": "plain", "size": [20, 20]},
        {"name": "smelting_belt.png", "kind": "plain", "size": [340, 15]},
        {"name": "smelting_belt_magma.png", "kind": "plain", "size": [50, 8]},
        {"name": "smelting_shelf.png", "kind": "plain", "size": [55, 35]},
        {"name": "smelting_ceiling.png", "kind": "plain", "size": [75, 60]},
        {"name": "smelting_warning.png", "kind": "plain", "size": [30, 25]},
        {"name": "smelting_care_fire.png", "kind": "plain", "size": [40, 30]},
        {"name": "powerplant_base.png", "kind": "plain", "size": [80, 40]},
        {"name": "Laboratorycap_pipe_u.png", "kind": "plain", "size": [40, 40]},
        {"name": "waterplant_tank.png", "kind": "plain", "size": [60, 90]},
        {"name": "Weapons_arm_limb_front.png", "kind": "plain", "size": [120, 30]},
        {"name": "powerplant_smallpot_body_battery_0.png", "kind": "plain", "size": [30, 40]},
        {"name": "powerplant_base_shadow.png", "kind": "plain", "size": [80, 20]})");
    generate("home_land_misc_assets", R"(
        {"name": "powerplant_socket.png", "kind": "plain", "size": [40, 40]})");
    // The power plant's own machines have a drawing of their own.
    EXPECT_EQ(recipes("home_land_misc_assets")["powerplant_socket.png"], "powerpart");
    auto drawn = recipes("homeland_powerplant");
    for (const char* name :
         {"smelting_pot_1.png", "smelting_pot_magma_1.png", "smelting_pot_magma_2.png", "smelting_magma_bubble_1.png",
          "smelting_belt.png", "smelting_belt_magma.png", "smelting_shelf.png", "smelting_ceiling.png",
          "smelting_warning.png", "smelting_care_fire.png", "Laboratorycap_pipe_u.png", "waterplant_tank.png",
          "Weapons_arm_limb_front.png"})
        EXPECT_EQ(drawn[name], "plantpart") << name;
    // The deck a pot stands on is drawn by the pots' stands.
    EXPECT_EQ(drawn["smelting_pot_railing_1.png"], "potstand");
    for (const char* name : {"powerplant_base.png", "powerplant_smallpot_body_battery_0.png"})
        EXPECT_EQ(drawn[name], "powerpart") << name;
    EXPECT_EQ(drawn["powerplant_base_shadow.png"], "shadow");
    for (const auto& [name, recipe] : drawn) {
        EXPECT_NE(recipe, "building") << name;
        EXPECT_NE(recipe, "creature") << name;
    }

    // A drop of molten metal: hot (red over green over blue) in its middle,
    // round (its corners clear).
    RGBAImage drop = frame("homeland_powerplant", "smelting_magma_bubble_1.png");
    ASSERT_FALSE(drop.empty());
    const auto* mid = drop.at(drop.width / 2, drop.height / 2);
    EXPECT_EQ(mid[3], 255);
    EXPECT_GT(mid[0], 200);
    EXPECT_GT(mid[0], mid[2] + 80);
    EXPECT_EQ(alphaAt(drop, 0, 0), 0);
    // The stream hangs from the pot's mouth over the pot's front, stretched
    // downward: clear over the pot's body (its upper three quarters), then
    // the tap under the pot and the hot metal falling from it, every row of
    // the fall the same. Every column of the belt's metal is the same.
    RGBAImage stream = frame("homeland_powerplant", "smelting_pot_magma_2.png");
    ASSERT_FALSE(stream.empty());
    for (int y = 0; y < stream.height * 3 / 4; ++y)
        for (int x = 0; x < stream.width; ++x) ASSERT_EQ(alphaAt(stream, x, y), 0) << x << "," << y;
    const int fallTop = stream.height * 9 / 10;
    EXPECT_EQ(rowGap(stream, fallTop, stream.height - 1), 0);
    const auto* fall = stream.at(stream.width / 2, stream.height - 1);
    EXPECT_EQ(fall[3], 255);
    EXPECT_GT(fall[0], fall[2] + 80);
    RGBAImage spread = frame("homeland_powerplant", "smelting_belt_magma.png");
    ASSERT_FALSE(spread.empty());
    EXPECT_EQ(columnGap(spread, 0, spread.width - 1), 0);
    // The shadow is soft: dark and half clear in its middle, clear at its ends.
    RGBAImage shadow = frame("homeland_powerplant", "powerplant_base_shadow.png");
    ASSERT_FALSE(shadow.empty());
    EXPECT_GT(alphaAt(shadow, shadow.width / 2, shadow.height / 2), 60);
    EXPECT_LT(luminance(shadow, shadow.width / 2, shadow.height / 2), 40);
    EXPECT_LT(alphaAt(shadow, 0, shadow.height / 2), 10);
}

TEST_F(UndergroundArtTest, TheKiosksPipesAreTubesThatJoinAndItsBuriedStonesAreWhole) {
    generate("kiosk_assets", R"(
        {"name": "pipe_bg.png", "kind": "plain", "size": [30, 30]},
        {"name": "pipe_front.png", "kind": "plain", "size": [30, 30]},
        {"name": "pipe_turn.png", "kind": "plain", "size": [60, 60]},
        {"name": "pipe_t_turn.png", "kind": "plain", "size": [60, 60]},
        {"name": "dirt_object_2.png", "kind": "plain", "size": [120, 90]})");
    generate("general_hud_assets", R"(
        {"name": "scroll_bar_dot.png", "kind": "icon", "size": [16, 16]})");

    // A straight piece is stretched along its height: every row the same,
    // shaded across (its edges darker than its middle).
    RGBAImage back = frame("kiosk_assets", "pipe_bg.png");
    RGBAImage front = frame("kiosk_assets", "pipe_front.png");
    ASSERT_FALSE(back.empty());
    ASSERT_FALSE(front.empty());
    for (const RGBAImage* piece : {&back, &front}) {
        for (int y = 1; y < piece->height; ++y) ASSERT_EQ(rowGap(*piece, 0, y), 0) << y;
    }
    EXPECT_EQ(alphaAt(back, back.width / 2, 5), 255);
    EXPECT_LT(luminance(back, 0, 5), luminance(back, back.width / 3, 5) - 40);
    // The front is glass: its rims opaque, its middle clear, so the products
    // riding inside show.
    EXPECT_GT(alphaAt(front, 0, 5), 200);
    EXPECT_GT(alphaAt(front, front.width - 1, 5), 200);
    EXPECT_LT(alphaAt(front, front.width * 6 / 10, 5), 30);

    // The turn joins the bottom to the right; the T the left, the right and
    // the bottom; both as wide as a straight piece (half their frame).
    RGBAImage turn = frame("kiosk_assets", "pipe_turn.png");
    RGBAImage tee = frame("kiosk_assets", "pipe_t_turn.png");
    ASSERT_FALSE(turn.empty());
    ASSERT_FALSE(tee.empty());
    const int w = turn.width, h = turn.height;
    EXPECT_GT(alphaAt(turn, w / 2, h - 1), 200);
    EXPECT_GT(alphaAt(turn, w - 1, h / 2), 200);
    EXPECT_EQ(alphaAt(turn, w / 2, 0), 0);
    EXPECT_EQ(alphaAt(turn, 0, h / 2), 0);
    EXPECT_EQ(alphaAt(turn, w / 8, h - 1), 0);
    EXPECT_GT(alphaAt(tee, 0, h / 2), 200);
    EXPECT_GT(alphaAt(tee, w - 1, h / 2), 200);
    EXPECT_GT(alphaAt(tee, w / 2, h - 1), 200);
    EXPECT_EQ(alphaAt(tee, w / 2, 0), 0);
    EXPECT_EQ(alphaAt(tee, w / 8, h - 1), 0);

    // A stone in the earth is whole: nothing of it touches its frame's edges.
    RGBAImage stone = frame("kiosk_assets", "dirt_object_2.png");
    ASSERT_FALSE(stone.empty());
    EXPECT_EQ(alphaAt(stone, stone.width / 2, stone.height / 2), 255);
    for (int x = 0; x < stone.width; ++x) {
        EXPECT_EQ(alphaAt(stone, x, 0), 0) << x;
        EXPECT_EQ(alphaAt(stone, x, stone.height - 1), 0) << x;
    }
    for (int y = 0; y < stone.height; ++y) {
        EXPECT_EQ(alphaAt(stone, 0, y), 0) << y;
        EXPECT_EQ(alphaAt(stone, stone.width - 1, y), 0) << y;
    }

    // A page dot is a solid socket, opaque from its middle out to near its
    // rim (the bar shows it faint): a dark hollow ringed by a light rim, so
    // it reads as a place waiting for the handle, and clear at its corners.
    RGBAImage dot = frame("general_hud_assets", "scroll_bar_dot.png");
    ASSERT_FALSE(dot.empty());
    const int cx = dot.width / 2, cy = dot.height / 2, reach = dot.width * 3 / 10;
    for (const auto& [x, y] : {std::pair{cx, cy}, std::pair{cx - reach, cy}, std::pair{cx + reach, cy},
                               std::pair{cx, cy - reach}, std::pair{cx, cy + reach}})
        EXPECT_EQ(alphaAt(dot, x, y), 255) << x << "," << y;
    EXPECT_GT(luminance(dot, dot.width / 4, dot.height / 4), luminance(dot, cx, cy) + 80);
    EXPECT_EQ(alphaAt(dot, 0, 0), 0);
}

} // namespace
} // namespace gx::test
