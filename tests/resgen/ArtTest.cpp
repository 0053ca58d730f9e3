// The pictures of a group: each subject drawn by its own recipe, words only
// where they are the picture's content (a title's words, a badge's number),
// written with a font that has every letter, and hand-made pictures taking
// the place of the generated ones.

#include <gtest/gtest.h>

#include <algorithm>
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

struct Drawn {
    std::string kind, recipe, text;
};

// The generator's record of one group: frame -> kind, recipe, text.
std::map<std::string, Drawn> readRecord(const std::string& path) {
    std::map<std::string, Drawn> out;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::string cur;
        for (char c : line) {
            if (c == '\t') {
                f.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        f.push_back(cur);
        if (f.size() == 4) out[f[0]] = {f[1], f[2], f[3]};
    }
    return out;
}

class ArtTest : public ::testing::Test {
protected:
    Workspace ws;

    // Pixels of one frame of the hd sheet of `group`, written under `out`.
    RGBAImage frame(const std::string& out, const std::string& group, const std::string& name) {
        return frameImage(sheetFrameIn(out, group, name));
    }
};

TEST_F(ArtTest, EachFrameIsDrawnByTheRecipeOfItsSubjectWithWordsOnlyWhereTheyAreItsContent) {
    std::string manifest = ws.writeManifest("art_assets.json", R"({
  "group": "art_assets",
  "frames": [
    {"name": "zombie_7_head_a2.png", "kind": "head", "size": [60, 60]},
    {"name": "zombie_7_arm_normal.png", "kind": "limb", "size": [50, 16]},
    {"name": "player_alien_torso.png", "kind": "torso", "size": [30, 64]},
    {"name": "swamp_ground_1.png", "kind": "ground", "size": [100, 40]},
    {"name": "swamp_game_rock_3.png", "kind": "plain", "size": [120, 60]},
    {"name": "swamp_game_house_1.png", "kind": "plain", "size": [120, 140]},
    {"name": "ship_base.png", "kind": "plain", "size": [150, 120]},
    {"name": "animated_coin_0%d.png", "range": [0, 2], "kind": "icon", "size": [48, 48]},
    {"name": "move_button_left.png", "kind": "icon", "size": [120, 120]},
    {"name": "pause_button.png", "kind": "icon", "size": [80, 80]},
    {"name": "shoot_button_harpoon.png", "kind": "icon", "size": [130, 130], "caption": "harpoon"},
    {"name": "rank_badge_%d.png", "range": [3, 4], "kind": "icon", "size": [64, 64]},
    {"name": "catch_text_1.png", "kind": "title", "size": [420, 90], "caption": "抓住"},
    {"name": "mystery_thing.png", "kind": "plain", "size": [40, 40], "subject": "jewel"},
    {"name": "round_button_bg.png", "kind": "icon", "size": [66, 66], "tint": true}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto drawn = readRecord(ws.path("out/.index/art/art_assets.txt"));
    ASSERT_EQ(drawn.size(), 18u);

    struct Want {
        const char* frame;
        const char* recipe;
        const char* text;
    };
    const Want wants[] = {
        {"zombie_7_head_a2.png", "head", ""},
        {"zombie_7_arm_normal.png", "limb", ""},
        {"player_alien_torso.png", "huntertorso", ""},
        {"swamp_ground_1.png", "ground", ""},
        {"swamp_game_rock_3.png", "rock", ""},
        {"swamp_game_house_1.png", "swampcabin", ""},
        {"ship_base.png", "ship", ""},
        {"animated_coin_00.png", "coin", ""},
        {"animated_coin_02.png", "coin", ""},
        {"move_button_left.png", "pictogram", ""},
        {"pause_button.png", "pictogram", ""},
        {"shoot_button_harpoon.png", "harpoon", ""},
        {"rank_badge_3.png", "number", "3"},
        {"rank_badge_4.png", "number", "4"},
        {"catch_text_1.png", "title", "抓住"},
        {"mystery_thing.png", "jewel", ""},
        {"round_button_bg.png", "button", ""},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.frame);
        ASSERT_EQ(drawn.count(w.frame), 1u);
        EXPECT_EQ(drawn[w.frame].recipe, w.recipe);
        EXPECT_EQ(drawn[w.frame].text, w.text);
    }

    // Drawn pictures, not empty frames: a head covers its middle, a ground
    // tile is opaque from edge to edge, the coin's middle is gold.
    RGBAImage head = frame(ws.path("out"), "art_assets", "zombie_7_head_a2.png");
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(head.at(30, 45)[3], 255);
    RGBAImage ground = frame(ws.path("out"), "art_assets", "swamp_ground_1.png");
    ASSERT_FALSE(ground.empty());
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x) ASSERT_EQ(ground.at(x, y)[3], 255) << x << "," << y;
    RGBAImage coin = frame(ws.path("out"), "art_assets", "animated_coin_00.png");
    ASSERT_FALSE(coin.empty());
    const unsigned char* mid = coin.at(24, 30);
    EXPECT_EQ(mid[3], 255);
    EXPECT_GT(mid[0], 180);
    EXPECT_GT(mid[0], mid[2] + 60); // gold: red well above blue

    // A round button's background is a light disc the game tints: clear in
    // its corners, opaque and light in its middle.
    RGBAImage disc = frame(ws.path("out"), "art_assets", "round_button_bg.png");
    ASSERT_FALSE(disc.empty());
    const int last = disc.width - 1;
    for (const auto& corner : {std::make_pair(1, 1), std::make_pair(last - 1, 1), std::make_pair(1, last - 1),
                               std::make_pair(last - 1, last - 1)})
        EXPECT_EQ(disc.at(corner.first, corner.second)[3], 0) << corner.first << "," << corner.second;
    const unsigned char* centre = disc.at(disc.width / 2, disc.height / 2);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(centre[0], 150);
}

// "bg" names a landscape only behind a scene. The interface's backgrounds
// are drawn as the interface: a popup's panel, a header strip's end and
// middle, an even fill the game stretches over the screen, a count's disc;
// a pipe's back is a pipe. A scene's frames keep their hills.
TEST_F(ArtTest, InterfaceBackgroundsAreInterfaceArtAndSceneBackgroundsStayLandscapes) {
    const std::string ui = ws.writeManifest("ui_assets.json", R"({
  "group": "ui_assets",
  "frames": [
    {"name": "mission_background_big.png", "kind": "plain", "size": [340, 64]},
    {"name": "equipment_selection_bg.png", "kind": "plain", "size": [176, 218]},
    {"name": "popup_header_bg_end.png", "kind": "plain", "size": [25, 44], "tint": true},
    {"name": "popup_header_bg_middle.png", "kind": "plain", "size": [5, 44], "tint": true},
    {"name": "gameplay_popup_bg.png", "kind": "icon", "size": [10, 10]},
    {"name": "zombie_list_zombie_count_bg.png", "kind": "icon", "size": [40, 40]},
    {"name": "globe_bg.png", "kind": "icon", "size": [130, 130]},
    {"name": "pipe_bg.png", "kind": "plain", "size": [30, 30]}
  ]
})");
    const std::string scene = ws.writeManifest("bg_assets_swamp.json", R"({
  "group": "bg_assets_swamp",
  "frames": [{"name": "swamp_bg_detail_object_1.png", "kind": "plain", "size": [120, 90]}]
})");
    for (const std::string& manifest : {ui, scene}) {
        RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    auto drawn = readRecord(ws.path("out/.index/art/ui_assets.txt"));
    auto sceneDrawn = readRecord(ws.path("out/.index/art/bg_assets_swamp.txt"));
    const std::pair<const char*, const char*> wants[] = {
        {"mission_background_big.png", "panel"},
        {"equipment_selection_bg.png", "panel"},
        {"popup_header_bg_end.png", "strip"},
        {"popup_header_bg_middle.png", "strip"},
        {"gameplay_popup_bg.png", "backdrop"},
        {"zombie_list_zombie_count_bg.png", "disc"},
        {"globe_bg.png", "globe"},
        {"pipe_bg.png", "pipe"},
    };
    for (const auto& [name, recipe] : wants) EXPECT_EQ(drawn[name].recipe, recipe) << name;
    EXPECT_EQ(sceneDrawn["swamp_bg_detail_object_1.png"].recipe, "hills");

    // A panel: clear at its very corners, an outline darker than its inside
    // along each edge, and a calm middle, not a sky over hills: its middle
    // row is one colour across, and its top and bottom inside differ little.
    for (const char* name : {"mission_background_big.png", "equipment_selection_bg.png"}) {
        SCOPED_TRACE(name);
        RGBAImage panel = frame(ws.path("out"), "ui_assets", name);
        ASSERT_FALSE(panel.empty());
        const int w = panel.width, h = panel.height;
        for (const auto& [x, y] :
             {std::make_pair(0, 0), std::make_pair(w - 1, 0), std::make_pair(0, h - 1), std::make_pair(w - 1, h - 1)})
            EXPECT_EQ(panel.at(x, y)[3], 0) << x << "," << y;
        auto sum = [](const unsigned char* p) { return p[0] + p[1] + p[2]; };
        const unsigned char* mid = panel.at(w / 2, h / 2);
        EXPECT_EQ(mid[3], 255);
        for (const auto& [x, y] : {std::make_pair(w / 2, 1), std::make_pair(w / 2, h - 2), std::make_pair(1, h / 2),
                                   std::make_pair(w - 2, h / 2)}) {
            EXPECT_EQ(panel.at(x, y)[3], 255) << x << "," << y;
            EXPECT_LT(sum(panel.at(x, y)) + 60, sum(mid)) << "an outline at " << x << "," << y;
        }
        for (int x = w / 8; x < w - w / 8; ++x)
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(panel.at(x, h / 2)[k], mid[k], 6) << x;
        const unsigned char* top = panel.at(w / 2, h / 6);
        const unsigned char* bottom = panel.at(w / 2, h - 1 - h / 6);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(top[k], bottom[k], 30) << "channel " << k;
    }

    // The stretched backdrop is opaque and even; the header's middle is the
    // same in every column, and its end meets it row for row.
    RGBAImage backdrop = frame(ws.path("out"), "ui_assets", "gameplay_popup_bg.png");
    ASSERT_FALSE(backdrop.empty());
    for (int y = 0; y < backdrop.height; ++y)
        for (int x = 0; x < backdrop.width; ++x)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(backdrop.at(x, y)[k], backdrop.at(0, 0)[k]) << x << "," << y;
    EXPECT_EQ(backdrop.at(0, 0)[3], 255);
    RGBAImage middle = frame(ws.path("out"), "ui_assets", "popup_header_bg_middle.png");
    RGBAImage end = frame(ws.path("out"), "ui_assets", "popup_header_bg_end.png");
    ASSERT_FALSE(middle.empty());
    ASSERT_FALSE(end.empty());
    ASSERT_EQ(middle.height, end.height);
    for (int y = 0; y < middle.height; ++y)
        for (int k = 0; k < 4; ++k) {
            for (int x = 1; x < middle.width; ++x) ASSERT_EQ(middle.at(x, y)[k], middle.at(0, y)[k]) << x << "," << y;
            EXPECT_EQ(end.at(end.width - 1, y)[k], middle.at(0, y)[k]) << "row " << y;
        }
    EXPECT_EQ(end.at(0, 0)[3], 0) << "a rounded outer end";
    EXPECT_EQ(middle.at(0, middle.height / 2)[3], 255);

    // The count's disc: clear corners, an opaque red middle.
    RGBAImage disc = frame(ws.path("out"), "ui_assets", "zombie_list_zombie_count_bg.png");
    ASSERT_FALSE(disc.empty());
    EXPECT_EQ(disc.at(0, 0)[3], 0);
    const unsigned char* centre = disc.at(disc.width / 2, disc.height / 2);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(centre[0], centre[1] + 80);
}

// A zombie's worn parts are what it wears: the hood behind its head and the
// pack on its back, not a landscape. The flying trap's ball turns from frame
// to frame, and the kiosk's pipe is a pipe at the front too.
TEST_F(ArtTest, WornPartsTheTrapBallAndThePipeFrontAreDrawnAsWhatTheyAre) {
    const std::string zombies = ws.writeManifest("zombie_assets_city.json", R"({
  "group": "zombie_assets_city",
  "frames": [
    {"name": "zombie_18_head_bg.png", "kind": "plain", "size": [120, 124]},
    {"name": "zombie_18_backpack.png", "kind": "plain", "size": [60, 70]},
    {"name": "zombie_9_jetpack_back.png", "kind": "plain", "size": [40, 60]}
  ]
})");
    const std::string things = ws.writeManifest("game_assets.json", R"({
  "group": "game_assets",
  "frames": [
    {"name": "ball/1.png", "kind": "plain", "size": [60, 60]},
    {"name": "ball/4.png", "kind": "plain", "size": [60, 60]},
    {"name": "pipe_front.png", "kind": "plain", "size": [40, 80]}
  ]
})");
    for (const std::string& manifest : {zombies, things}) {
        RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    auto worn = readRecord(ws.path("out/.index/art/zombie_assets_city.txt"));
    auto drawn = readRecord(ws.path("out/.index/art/game_assets.txt"));
    EXPECT_EQ(worn["zombie_18_head_bg.png"].recipe, "hood");
    EXPECT_EQ(worn["zombie_18_backpack.png"].recipe, "backpack");
    EXPECT_EQ(worn["zombie_9_jetpack_back.png"].recipe, "jetpack");
    EXPECT_EQ(drawn["ball/1.png"].recipe, "trapball");
    EXPECT_EQ(drawn["ball/4.png"].recipe, "trapball");
    EXPECT_EQ(drawn["pipe_front.png"].recipe, "pipe");

    // A hood and a pack fill their frames' middles and upper parts (a
    // landscape leaves its sky clear); the hood's corners stay clear.
    for (const char* name : {"zombie_18_head_bg.png", "zombie_18_backpack.png"}) {
        SCOPED_TRACE(name);
        RGBAImage part = frame(ws.path("out"), "zombie_assets_city", name);
        ASSERT_FALSE(part.empty());
        EXPECT_EQ(part.at(part.width / 2, part.height / 2)[3], 255);
        EXPECT_EQ(part.at(part.width / 2, part.height / 5)[3], 255);
    }
    RGBAImage hood = frame(ws.path("out"), "zombie_assets_city", "zombie_18_head_bg.png");
    EXPECT_EQ(hood.at(1, 1)[3], 0);

    // The ball: a round, opaque sphere whose picture moves between frames.
    RGBAImage first = frame(ws.path("out"), "game_assets", "ball/1.png");
    RGBAImage later = frame(ws.path("out"), "game_assets", "ball/4.png");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.width, later.width);
    ASSERT_EQ(first.height, later.height);
    EXPECT_EQ(first.at(1, 1)[3], 0);
    EXPECT_EQ(first.at(first.width / 2, first.height / 2)[3], 255);
    int differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            for (int k = 0; k < 4; ++k)
                if (std::abs(first.at(x, y)[k] - later.at(x, y)[k]) > 40) ++differing;
    EXPECT_GT(differing, 20) << "the ball does not turn between its frames";
}

// The end screen's row of heads sits in a tube: its rounded ends (the left
// one mirrored for the right) and its stretched middle are a bar's dark
// trough, not heads squeezed into their narrow frames; the slots in it stay
// heads.
TEST_F(ArtTest, TheEndScreensTubeIsABarsTroughAndItsSlotsAreHeads) {
    const std::string manifest = ws.writeManifest("hud_assets.json", R"({
  "group": "hud_assets",
  "frames": [
    {"name": "gameplay_end_zombie_bg_border.png", "kind": "icon", "size": [17, 60]},
    {"name": "gameplay_end_zombie_bg_slice.png", "kind": "icon", "size": [10, 60]},
    {"name": "gameplay_end_zombie_icon.png", "kind": "icon", "size": [60, 60]},
    {"name": "gameplay_end_zombie_icon_empty.png", "kind": "icon", "size": [60, 60], "caption": "?"}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto drawn = readRecord(ws.path("out/.index/art/hud_assets.txt"));
    EXPECT_EQ(drawn["gameplay_end_zombie_bg_border.png"].recipe, "bar");
    EXPECT_EQ(drawn["gameplay_end_zombie_bg_slice.png"].recipe, "bar");
    EXPECT_EQ(drawn["gameplay_end_zombie_icon.png"].recipe, "head");
    EXPECT_EQ(drawn["gameplay_end_zombie_icon_empty.png"].recipe, "head");

    auto sum = [](const unsigned char* p) { return p[0] + p[1] + p[2]; };
    // The middle: the same in every column (it stretches without a seam), a
    // dark trough inside a lighter rim at its top and bottom.
    RGBAImage middle = frame(ws.path("out"), "hud_assets", "gameplay_end_zombie_bg_slice.png");
    ASSERT_FALSE(middle.empty());
    for (int y = 0; y < middle.height; ++y)
        for (int x = 1; x < middle.width; ++x)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(middle.at(x, y)[k], middle.at(0, y)[k]) << x << "," << y;
    const unsigned char* inside = middle.at(0, middle.height / 2);
    EXPECT_EQ(inside[3], 255);
    EXPECT_LT(sum(inside), 200) << "the trough is dark";
    EXPECT_GT(sum(middle.at(0, 1)), sum(inside) + 100) << "a lighter rim along the top";

    // The end: clear at its outer corners (rounded), and where it meets the
    // middle it is the middle's row for row (the rim's outermost rows keep
    // the last of the corner's rounding).
    RGBAImage end = frame(ws.path("out"), "hud_assets", "gameplay_end_zombie_bg_border.png");
    ASSERT_FALSE(end.empty());
    ASSERT_EQ(end.height, middle.height);
    EXPECT_EQ(end.at(0, 0)[3], 0);
    EXPECT_EQ(end.at(0, end.height - 1)[3], 0);
    for (int y = 1; y + 1 < end.height; ++y)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(end.at(end.width - 1, y)[k], middle.at(0, y)[k], 4) << "row " << y;

    // A slot still to fill is the skull's dark hollow, the trough showing
    // through it; a filled one an opaque, light green head.
    RGBAImage filled = frame(ws.path("out"), "hud_assets", "gameplay_end_zombie_icon.png");
    RGBAImage empty = frame(ws.path("out"), "hud_assets", "gameplay_end_zombie_icon_empty.png");
    ASSERT_FALSE(filled.empty());
    ASSERT_FALSE(empty.empty());
    const unsigned char* head = filled.at(filled.width / 2, filled.height * 7 / 8);
    const unsigned char* hollow = empty.at(empty.width / 2, empty.height * 7 / 8);
    EXPECT_EQ(head[3], 255);
    EXPECT_GT(sum(head), 300);
    EXPECT_LT(hollow[3], 200) << "the trough shows through an empty slot";
    EXPECT_LT(sum(hollow), 120);
}

// The ground each caught zombie stands on at the end screen is a clod of
// grassy earth, lit so it shows against the darkened level: green grass on
// its top, brown earth at its front, clear at its corners, with nothing of a
// head in it (no white eyes): the word "zombie" in its name once drew a head
// squeezed into the flat frame, which showed between every zombie's legs.
TEST_F(ArtTest, TheEndScreensZombieFootingIsAClodOfGroundNotAHead) {
    const std::string manifest = ws.writeManifest("hud_assets.json", R"({
  "group": "hud_assets",
  "frames": [
    {"name": "gameplay_end_zombie_shadow.png", "kind": "icon", "size": [100, 26]}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto drawn = readRecord(ws.path("out/.index/art/hud_assets.txt"));
    EXPECT_EQ(drawn["gameplay_end_zombie_shadow.png"].recipe, "footing");
    RGBAImage ground = frame(ws.path("out"), "hud_assets", "gameplay_end_zombie_shadow.png");
    ASSERT_FALSE(ground.empty());
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x) {
            const unsigned char* p = ground.at(x, y);
            if (p[3] < 128) continue;
            ASSERT_LT(std::min({p[0], p[1], p[2]}), 200) << "a white (eye) pixel at " << x << "," << y;
        }
    for (int x : {0, ground.width - 1})
        for (int y : {0, ground.height - 1}) EXPECT_EQ(ground.at(x, y)[3], 0) << "a corner drawn";
    // Grass toward the back of its top (a quarter in from its left), earth
    // at its front under the middle.
    const unsigned char* grass = ground.at(ground.width / 4, ground.height * 3 / 10);
    EXPECT_EQ(grass[3], 255);
    EXPECT_GT(grass[1], grass[0] + 20) << "no grass on the top";
    EXPECT_GT(grass[1], 100) << "the top is not lit";
    const unsigned char* earth = ground.at(ground.width / 2, ground.height * 17 / 20);
    EXPECT_EQ(earth[3], 255);
    EXPECT_GT(earth[0], earth[2] + 30) << "no brown earth at the front";
    EXPECT_GT(earth[0], 90) << "the earth is not lit";
}

// The map droid is put together from its parts (engine, body, the radar
// arm's socket and rods, the dish): each part is drawn as itself, not as a
// whole droid, or the map shows one droid per part stacked on each other.
TEST_F(ArtTest, TheMapDroidsPartsAreDrawnAsPartsNotAsWholeDroids) {
    const std::string manifest = ws.writeManifest("game_assets.json", R"({
  "group": "game_assets",
  "frames": [
    {"name": "droid_1_motor.png", "kind": "plain", "size": [50, 40]},
    {"name": "droid_1_base.png", "kind": "plain", "size": [50, 40]},
    {"name": "droid_1_base_landed.png", "kind": "plain", "size": [50, 40]},
    {"name": "droid_1_pole_1_v_1.png", "kind": "plain", "size": [64, 36]},
    {"name": "droid_icon_swamp.png", "kind": "icon", "size": [60, 60]}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string out = ws.path("out");
    RGBAImage motor = frame(out, "game_assets", "droid_1_motor.png");
    RGBAImage body = frame(out, "game_assets", "droid_1_base.png");
    RGBAImage landed = frame(out, "game_assets", "droid_1_base_landed.png");
    RGBAImage pole = frame(out, "game_assets", "droid_1_pole_1_v_1.png");
    RGBAImage icon = frame(out, "game_assets", "droid_icon_swamp.png");
    for (const RGBAImage* part : {&motor, &body, &landed, &pole, &icon}) ASSERT_FALSE(part->empty());
    ASSERT_EQ(motor.width, body.width);
    ASSERT_EQ(motor.height, body.height);
    auto differing = [](const RGBAImage& a, const RGBAImage& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                for (int k = 0; k < 4; ++k)
                    if (std::abs(a.at(x, y)[k] - b.at(x, y)[k]) > 40) ++n;
        return n;
    };
    EXPECT_GT(differing(motor, body), motor.width * motor.height / 4) << "the engine is drawn as the body";
    EXPECT_GT(differing(body, landed), 10) << "landed, the body shows its lights";
    // The engine hangs under the body: its top is clear, its middle filled.
    for (int x = 0; x < motor.width; ++x) EXPECT_EQ(motor.at(x, motor.height / 10)[3], 0) << "engine top, x " << x;
    EXPECT_EQ(motor.at(motor.width / 2, motor.height / 2)[3], 255);
    // The body is round, filled in its middle, clear in its corners.
    EXPECT_EQ(body.at(body.width / 2, body.height / 2)[3], 255);
    EXPECT_EQ(body.at(1, 1)[3], 0);
    // The lower rod of the arm: filled along its length, from where it
    // turns (0.1, 0.45 of its frame) to where the upper rod hangs (56, 16;
    // y up), and clear above and below.
    for (int x = 8; x <= 54; ++x) EXPECT_EQ(pole.at(x, 20)[3], 255) << "rod, x " << x;
    EXPECT_EQ(pole.at(30, 2)[3], 0);
    EXPECT_EQ(pole.at(30, 33)[3], 0);
    // The droid's own icon stays a whole droid: its body in the middle.
    EXPECT_EQ(icon.at(icon.width / 2, icon.height / 2)[3], 255);
}

// A zombie's surfboard and skis are boards, not stacks of planks: drawn
// along the frame's length (upright in these frames), rounded at their ends,
// one colour down their whole length.
TEST_F(ArtTest, SurfboardsAndSkisAreDrawnAsBoards) {
    const std::string manifest = ws.writeManifest("game_assets.json", R"({
  "group": "game_assets",
  "frames": [
    {"name": "zombie_surfboard_1.png", "kind": "plain", "size": [16, 120]},
    {"name": "boss_7_surfboard.png", "kind": "plain", "size": [24, 200]},
    {"name": "zombie_skis_1.png", "kind": "plain", "size": [10, 140]},
    {"name": "boss_12_skis.png", "kind": "plain", "size": [14, 220]}
  ]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto drawn = readRecord(ws.path("out/.index/art/game_assets.txt"));
    for (const char* name :
         {"zombie_surfboard_1.png", "boss_7_surfboard.png", "zombie_skis_1.png", "boss_12_skis.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(drawn[name].recipe, "board");
        RGBAImage board = frame(ws.path("out"), "game_assets", name);
        ASSERT_FALSE(board.empty());
        // Rounded ends: the corners are clear, the ends' middles filled.
        EXPECT_EQ(board.at(0, 0)[3], 0);
        EXPECT_EQ(board.at(board.width - 1, board.height - 1)[3], 0);
        EXPECT_EQ(board.at(board.width / 2, 2)[3], 255);
        EXPECT_EQ(board.at(board.width / 2, board.height - 3)[3], 255);
        // Along its length beside the middle, no dark seams across it (a
        // stack of planks has one between each two).
        const int x = board.width / 4 + 1;
        int seams = 0;
        for (int y = board.height / 6; y < board.height * 5 / 6; ++y) {
            const auto* px = board.at(x, y);
            if (px[3] == 255 && px[0] + px[1] + px[2] < 150) ++seams;
        }
        EXPECT_EQ(seams, 0) << "dark rows across the board";
    }
}

TEST_F(ArtTest, RefusesAWordWithALetterTheFontLacks) {
    // The game's font has the Chinese letters of the titles but no snowman.
    std::string manifest = ws.writeManifest("words_assets.json", R"({
  "group": "words_assets",
  "frames": [{"name": "title_snowman.png", "kind": "title", "subject": "title", "size": [300, 60], "caption": "雪人☃"}]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("U+2603"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("title_snowman.png"), std::string::npos) << r.output;
}

TEST_F(ArtTest, AHandMadePictureTakesThePlaceOfTheRecipeScaledToTheFrame) {
    // A 4x2 picture, red on its left half and blue on its right.
    RGBAImage art(4, 2);
    art.fill(0, 0, 2, 2, 255, 0, 0, 255);
    art.fill(2, 0, 2, 2, 0, 0, 255, 255);
    ws.write("art/README", "hand-made pictures");
    ASSERT_TRUE(writePng(ws.path("art/ship_base.png"), art));
    std::string manifest = ws.writeManifest("hand_assets.json", R"({
  "group": "hand_assets",
  "frames": [{"name": "ship_base.png", "kind": "plain", "size": [80, 40]},
             {"name": "ship_base_2.png", "kind": "plain", "size": [80, 40]}]
})");
    RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd,ipadhd", "--art", ws.path("art")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto drawn = readRecord(ws.path("out/.index/art/hand_assets.txt"));
    EXPECT_EQ(drawn["ship_base.png"].recipe, "file");
    EXPECT_EQ(drawn["ship_base_2.png"].recipe, "ship");
    RGBAImage hand = frame(ws.path("out"), "hand_assets", "ship_base.png");
    ASSERT_EQ(hand.width, 80);
    ASSERT_EQ(hand.height, 40);
    EXPECT_EQ(hand.at(5, 20)[0], 255);
    EXPECT_EQ(hand.at(5, 20)[2], 0);
    EXPECT_EQ(hand.at(75, 20)[0], 0);
    EXPECT_EQ(hand.at(75, 20)[2], 255);
}

} // namespace
} // namespace gx::test
