// The generated pictures of things a player meets in a level, read from the
// resource tree the build made: a zombie's awareness meter, which fills step
// by step as the zombie grows aware, and the lagoon's obstacles, boats and
// hiding places, each drawn as its own thing rather than as one grey rock or
// a box.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class PropArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

using Pick = std::function<bool(const unsigned char*)>;

// How warm a picture is: each pixel's red over its blue, by its cover. A
// fill line moving by part of a pixel changes it.
double warmth(const SheetFrame& f) {
    double sum = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            sum += std::max(0, c[0] - c[2]) * c[3] / 255.0;
        }
    return sum;
}

// How many opaque pixels (alpha above 200) `pick` holds, and their share.
int countOpaque(const SheetFrame& f, const Pick& pick) {
    int n = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (c[3] > 200 && pick(c)) ++n;
        }
    return n;
}

double opaqueShareOf(const SheetFrame& f, const Pick& pick) {
    const int all = countOpaque(f, [](const unsigned char*) { return true; });
    return all == 0 ? 0.0 : double(countOpaque(f, pick)) / all;
}

// The meter's fill: a warm yellow to red, neither the white rim nor the
// dark empty inside.
bool warm(const unsigned char* c) {
    return c[0] > 170 && c[2] < 110;
}

bool buttonBlue(const unsigned char* c) {
    return c[2] > c[0] + 40 && c[2] > c[1];
}

TEST_F(PropArt, TheAwarenessMeterFillsStepByStep) {
    // A zombie shows frames 0 to 18 as its meter goes from 0 to 1; a hidden
    // zombie's pit shows 1 to 19, so 19 is there and full too.
    double before = -1;
    for (int n = 0; n <= 19; ++n) {
        SCOPED_TRACE("zombie_aware_" + std::to_string(n));
        const SheetFrame f = sheetFrame("game_assets", "zombie_aware_" + std::to_string(n) + ".png");
        ASSERT_TRUE(f.ok);
        const double filled = warmth(f);
        if (n == 0) {
            EXPECT_EQ(countOpaque(f, warm), 0) << "an unaware zombie's meter is empty";
        } else if (n <= 18) {
            EXPECT_GT(filled, before + 50) << "each step fills more of the mark";
        } else {
            EXPECT_NEAR(filled, before, 1) << "past the last step the mark stays full";
        }
        before = filled;
        EXPECT_LT(opaqueShareOf(f, buttonBlue), 0.05) << "no blue button badge";
        EXPECT_GT(countOpaque(f, [](const unsigned char*) { return true; }), f.w * f.h / 5) << "the mark is drawn";
        // An exclamation mark stands in the middle: its corners are clear,
        // and so is the gap between its bar and its dot.
        EXPECT_EQ(f.at(0, 0)[3], 0);
        EXPECT_EQ(f.at(f.w - 1, f.h - 1)[3], 0);
        EXPECT_LT(f.at(f.w / 2, int(f.h * 0.65))[3], 60) << "the gap above the dot";
        EXPECT_GT(f.at(f.w / 2, int(f.h * 0.3))[3], 200) << "the bar";
        EXPECT_GT(f.at(f.w / 2, int(f.h * 0.85))[3], 200) << "the dot";
    }
    const SheetFrame full = sheetFrame("game_assets", "zombie_aware_18.png");
    ASSERT_TRUE(full.ok);
    EXPECT_GT(opaqueShareOf(full, warm), 0.5) << "a full meter is filled";
    const unsigned char* top = full.at(full.w / 2, int(full.h * 0.15));
    EXPECT_GT(top[0], top[1] + 80) << "and red at the top";

    // The mark over a zombie that has noticed the hunter is the full mark.
    const std::pair<const char*, const char*> notices[] = {{"zombie_items", "zombie_notice_mark.png"},
                                                           {"hud_assets", "zombie_notice_mark_hud.png"}};
    for (const auto& [group, frame] : notices) {
        SCOPED_TRACE(frame);
        const SheetFrame notice = sheetFrame(group, frame);
        ASSERT_TRUE(notice.ok);
        EXPECT_GT(opaqueShareOf(notice, warm), 0.4) << "the full mark";
        EXPECT_LT(notice.at(notice.w / 2, int(notice.h * 0.65))[3], 60) << "an exclamation mark, no cross";
    }
}

// The frame's picture reduced to a coarse grid of cover and colour, to tell
// two pictures apart.
struct Signature {
    static constexpr int kCells = 12;
    std::array<double, kCells * kCells> cover{};
    std::array<std::array<double, 3>, kCells * kCells> colour{};
};

Signature signatureOf(const SheetFrame& f) {
    Signature s;
    std::array<int, Signature::kCells * Signature::kCells> seen{};
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const int cell = (y * Signature::kCells / f.h) * Signature::kCells + x * Signature::kCells / f.w;
            const unsigned char* c = f.at(x, y);
            ++seen[cell];
            if (c[3] > 128) {
                s.cover[cell] += 1;
                for (int k = 0; k < 3; ++k) s.colour[cell][k] += c[k];
            }
        }
    for (size_t i = 0; i < s.cover.size(); ++i) {
        if (s.cover[i] > 0)
            for (int k = 0; k < 3; ++k) s.colour[i][k] /= s.cover[i];
        s.cover[i] /= std::max(1, seen[i]);
    }
    return s;
}

// 0 for the same picture; grows with the cells whose cover or colour differ.
double difference(const Signature& a, const Signature& b) {
    double d = 0;
    for (size_t i = 0; i < a.cover.size(); ++i) {
        const bool both = a.cover[i] > 0.5 && b.cover[i] > 0.5;
        if (std::abs(a.cover[i] - b.cover[i]) > 0.4)
            d += 1;
        else if (both) {
            double c = 0;
            for (int k = 0; k < 3; ++k) c = std::max(c, std::abs(a.colour[i][k] - b.colour[i][k]));
            if (c > 40) d += 1;
        }
    }
    return d / a.cover.size();
}

int saturation(const unsigned char* c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// The lagoon's rocks are grey-brown stone; other obstacles are not.
bool stoneGrey(const unsigned char* c) {
    return saturation(c) < 30 && c[0] > 90 && c[0] < 190;
}

TEST_F(PropArt, EachLagoonObstacleIsDrawnAsItsThing) {
    const struct {
        const char* frame;
        const char* what;
        Pick mark; // what its picture must hold plenty of
        double atLeast;
    } things[] = {
        {"lagoon_obstacle_chair.png", "a lounger's blue-striped cloth",
         [](const unsigned char* c) { return c[2] > c[0] + 80; }, 0.15},
        {"lagoon_obstacle_trashcan.png", "a bin's grey metal",
         [](const unsigned char* c) { return saturation(c) < 40 && c[2] > 80; }, 0.5},
        {"lagoon_obstacle_umbrella.png", "a parasol's red stripes",
         [](const unsigned char* c) { return c[0] > 200 && c[1] < 120; }, 0.15},
        {"lagoon_obstacle_car.png", "a car's painted body", [](const unsigned char* c) { return saturation(c) > 60; },
         0.4},
        {"lagoon_obstacle_coral_1.png", "bright coral", [](const unsigned char* c) { return saturation(c) > 50; }, 0.5},
        {"lagoon_obstacle_coral_2.png", "bright coral", [](const unsigned char* c) { return saturation(c) > 50; }, 0.5},
        {"lagoon_obstacle_coral_3.png", "bright coral", [](const unsigned char* c) { return saturation(c) > 50; }, 0.5},
        {"lagoon_obstacle_coral_4.png", "bright coral", [](const unsigned char* c) { return saturation(c) > 50; }, 0.5},
        {"lagoon_obstacle_coral_5.png", "bright coral", [](const unsigned char* c) { return saturation(c) > 50; }, 0.5},
        {"lagoon_obstacle_clam.png", "a clam's pale lilac shell",
         [](const unsigned char* c) { return c[2] > c[1] + 10 && c[0] > 150; }, 0.4},
        {"lagoon_obstacle_submarine.png", "a submarine's yellow hull",
         [](const unsigned char* c) { return c[0] > 150 && c[1] > 120 && c[2] < 100; }, 0.5},
        {"lagoon_obstacle_boat.png", "a boat's brown planks",
         [](const unsigned char* c) { return c[0] > c[2] + 40 && c[1] > c[2]; }, 0.6},
        {"lagoon_obstacle_geiser.png", "a vent's dark rock",
         [](const unsigned char* c) {
             return std::max({c[0], c[1], c[2]}) < 110;
         },
         0.6},
        {"lagoon_obstacle_rock_1.png", "stone", stoneGrey, 0.6},
        {"lagoon_obstacle_rock_2.png", "stone", stoneGrey, 0.6},
        {"lagoon_obstacle_rock_3.png", "stone", stoneGrey, 0.6},
    };
    std::vector<Signature> signatures;
    for (const auto& t : things) {
        SCOPED_TRACE(t.frame);
        const SheetFrame f = sheetFrame("level_assets_lagoon", t.frame);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(opaqueShareOf(f, t.mark), t.atLeast) << t.what;
        const std::string name = t.frame;
        if (name.find("rock") == std::string::npos && name.find("trashcan") == std::string::npos) {
            EXPECT_LT(opaqueShareOf(f, stoneGrey), 0.35) << "not a grey rock";
        }
        // The game sets the frame's foot on the ground: the thing stands on
        // its bottom edge and keeps inside its other edges.
        int foot = 0, top = 0;
        for (int x = 0; x < f.w; ++x) {
            for (int y = f.h - 4; y < f.h; ++y) foot += f.at(x, y)[3] > 200;
            top += f.at(x, 0)[3] > 200;
        }
        EXPECT_GT(foot, 2) << "it stands on the frame's foot";
        EXPECT_LT(top, f.w / 4) << "nothing is cut along the top edge";
        signatures.push_back(signatureOf(f));
    }
    // Different things look different, and the corals differ from each
    // other too; only the numbered rocks are alike, as rocks are.
    for (size_t i = 0; i < signatures.size(); ++i)
        for (size_t j = i + 1; j < signatures.size(); ++j) {
            const std::string a = things[i].frame, b = things[j].frame;
            if (a.find("rock") != std::string::npos && b.find("rock") != std::string::npos) continue;
            SCOPED_TRACE(a + " and " + b);
            EXPECT_GT(difference(signatures[i], signatures[j]), 0.1);
        }
}

// The vent's bubbles rise from its mouth, which the game places 192 points
// from the frame's left and 132 up from its foot (of 364 × 140): the glowing
// mouth is there.
TEST_F(PropArt, TheLagoonVentOpensWhereItsBubblesRise) {
    const SheetFrame f = sheetFrame("level_assets_lagoon", "lagoon_obstacle_geiser.png");
    ASSERT_TRUE(f.ok);
    const unsigned char* mouth = f.at(f.w * 192 / 364, f.h - f.h * 132 / 140);
    EXPECT_GT(mouth[3], 200);
    EXPECT_GT(mouth[0], 180) << "a glowing mouth";
    EXPECT_GT(mouth[0], mouth[2] + 80);
}

// The floating boats are boats: a hull along the bottom, clear sky in the
// corners above it, and their front frames the hull's near side alone (it
// lies over the actors on the deck, so nothing of it stands above the
// hull). The airboat's fan is a fan, and the hiding place a heap of crates
// narrower at its top; broken, it lies in planks; under water it is no
// patch of water.
TEST_F(PropArt, TheLagoonsBoatsAndHidingPlacesAreBoatsAndCrates) {
    for (const char* boat : {"lagoon_game_boat_1.png", "lagoon_game_boat_2.png", "lagoon_game_boat_3.png",
                             "lagoon_game_boat_1_front.png", "lagoon_game_boat_3_front.png"}) {
        SCOPED_TRACE(boat);
        const SheetFrame f = sheetFrame("level_assets_lagoon", boat);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(f.at(f.w / 2, f.h * 9 / 10)[3], 200) << "the keel";
        EXPECT_EQ(f.at(1, 1)[3], 0);
        EXPECT_EQ(f.at(1, f.h - 2)[3], 0) << "the bow curves up";
        EXPECT_EQ(f.at(f.w / 8, 1)[3], 0);
        if (std::string(boat).find("front") != std::string::npos) {
            int above = 0;
            for (int y = 0; y < f.h / 3; ++y)
                for (int x = 0; x < f.w; ++x) above += f.at(x, y)[3] > 0;
            EXPECT_EQ(above, 0) << "the front is the hull alone";
        }
    }
    for (const char* withDeckWork : {"lagoon_game_boat_1.png", "lagoon_game_boat_3.png"}) {
        SCOPED_TRACE(withDeckWork);
        const SheetFrame f = sheetFrame("level_assets_lagoon", withDeckWork);
        ASSERT_TRUE(f.ok);
        int above = 0;
        for (int y = 0; y < f.h / 3; ++y)
            for (int x = 0; x < f.w; ++x) above += f.at(x, y)[3] > 200;
        EXPECT_GT(above, 100) << "a fan or a wheelhouse stands on the deck";
    }

    const SheetFrame fan = sheetFrame("level_assets_lagoon", "lagoon_game_boat_1_propeller.png");
    ASSERT_TRUE(fan.ok);
    EXPECT_GT(fan.at(fan.w / 2, fan.h / 2)[3], 200) << "the hub";
    EXPECT_EQ(fan.at(1, 1)[3], 0) << "blades round a hub, no box";
    EXPECT_EQ(fan.at(fan.w - 2, fan.h - 2)[3], 0);

    auto brown = [](const unsigned char* c) { return c[0] > c[2] + 15 && c[1] >= c[2]; };
    for (const char* heap : {"lagoon_breakable_spawn_item_box.png", "lagoon_breakable_spawn_item_underwater_box.png"}) {
        SCOPED_TRACE(heap);
        const SheetFrame f = sheetFrame("level_assets_lagoon", heap);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(f.at(f.w / 8, f.h - 4)[3], 200) << "wide at its foot";
        EXPECT_GT(f.at(f.w * 7 / 8, f.h - 4)[3], 200);
        EXPECT_EQ(f.at(2, 2)[3], 0) << "narrow at its top";
        EXPECT_EQ(f.at(f.w - 3, 2)[3], 0);
        EXPECT_GT(opaqueShareOf(f, brown), 0.5) << "wooden";
        EXPECT_LT(opaqueShareOf(f, buttonBlue), 0.1) << "no water";
    }
    for (const char* broken :
         {"lagoon_breakable_spawn_item_box_broken.png", "lagoon_breakable_spawn_item_underwater_box_broken.png"}) {
        SCOPED_TRACE(broken);
        const SheetFrame f = sheetFrame("level_assets_lagoon", broken);
        ASSERT_TRUE(f.ok);
        int above = 0;
        for (int y = 0; y < f.h / 2; ++y)
            for (int x = 0; x < f.w; ++x) above += f.at(x, y)[3] > 0;
        EXPECT_EQ(above, 0) << "the planks lie on the ground";
        EXPECT_GT(opaqueShareOf(f, brown), 0.5);
    }
    for (const char* splinter :
         {"lagoon_breakable_spawn_item_particle_1.png", "lagoon_breakable_spawn_item_underwater_particle_2.png"}) {
        SCOPED_TRACE(splinter);
        const SheetFrame f = sheetFrame("level_assets_lagoon", splinter);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(opaqueShareOf(f, brown), 0.5) << "a wooden splinter, no cog";
    }
}

// The ship that may sail past the beach is a sailing ship on the sea, not a
// copy of the hunter's cage airship: pale sails above a wooden hull, whose
// belly reaches just under the water line the game anchors it by (26 % up
// from the frame's foot), and its wake is foam along that same line.
TEST_F(PropArt, TheCastawayShipSailsOnTheSeaWithItsWakeAtTheWaterLine) {
    const SheetFrame ship = sheetFrame("bg_assets_beach", "castaway_ship.png");
    ASSERT_TRUE(ship.ok);
    auto cloth = [](const unsigned char* c) { return c[0] > 200 && c[1] > 190 && c[2] > 160 && c[2] < c[0]; };
    auto wood = [](const unsigned char* c) { return c[0] > c[2] + 40 && c[0] < 170; };
    auto steelOrGlass = [](const unsigned char* c) { return c[2] > c[0] + 20; };
    EXPECT_GT(opaqueShareOf(ship, cloth), 0.25) << "sails";
    EXPECT_GT(opaqueShareOf(ship, wood), 0.2) << "a wooden hull";
    EXPECT_LT(opaqueShareOf(ship, steelOrGlass), 0.05) << "no cage bars, portholes of glass or propeller";
    const int waterLine = static_cast<int>(ship.h * (1 - 0.2642857));
    int lowest = 0;
    for (int y = 0; y < ship.h; ++y)
        for (int x = 0; x < ship.w; ++x)
            if (ship.at(x, y)[3] > 200) lowest = y;
    EXPECT_GT(lowest, waterLine) << "the hull goes into the water";
    EXPECT_LT(lowest, waterLine + ship.h / 8) << "and floats: the hull's belly is just under the line";

    const SheetFrame wake = sheetFrame("bg_assets_beach", "castaway_ship_water.png");
    ASSERT_TRUE(wake.ok);
    const int line = static_cast<int>(wake.h * (1 - 0.2642857));
    int nearLine = 0, far = 0;
    for (int y = 0; y < wake.h; ++y)
        for (int x = 0; x < wake.w; ++x)
            if (wake.at(x, y)[3] > 60) (std::abs(y - line) <= wake.h / 8 ? nearLine : far) += 1;
    EXPECT_GT(nearLine, wake.w) << "foam along the water line";
    EXPECT_EQ(far, 0) << "no splash rising above the sea";
}

// The art index the generator writes beside the sheets: the recipe each
// frame of a group was drawn by.
std::string recipeOf(const std::string& group, const std::string& frame) {
    return artRecipeIn(builtResourceRoot(), group, frame);
}

// Icons a player meets in a level were drawn as the generic badge (a star on
// a blue button): the hunter's alarm at a boss's threat, the dots of a
// throw's aim, the perfect hunt's icon, the missions' hat icons, the
// challenges' icons and a zombie's electric skill.
TEST_F(PropArt, LevelIconsAreTheirThingsNotTheGenericBadge) {
    const struct {
        const char* group;
        const char* frame;
        const char* recipe;
    } icons[] = {
        {"game_assets", "zombie_threat_icon.png", "awareness"},
        {"game_assets", "item_throw_indicator.png", "dot"},
        {"general_hud_assets", "perfect_hunt_icon.png", "star"},
        {"general_hud_assets", "mission_icon_wintercap.png", "hat"},
        {"general_hud_assets", "mission_icon_cowboyhat.png", "hat"},
        {"competition_assets", "challenge_icon_scare_zombies.png", "awareness"},
        {"competition_assets", "challenge_icon_perfect_hunt.png", "star"},
        {"competition_assets", "challenge_icon_headshots.png", "reticle"},
        {"competition_assets", "challenge_icon_nail_zombies.png", "harpoon"},
        {"popup_assets", "zombie_skill_electric.png", "bolt"},
    };
    for (const auto& i : icons) {
        SCOPED_TRACE(i.frame);
        EXPECT_EQ(recipeOf(i.group, i.frame), i.recipe);
    }
    const SheetFrame threat = sheetFrame("game_assets", "zombie_threat_icon.png");
    ASSERT_TRUE(threat.ok);
    EXPECT_GT(opaqueShareOf(threat, warm), 0.4) << "a red exclamation mark";
    EXPECT_LT(opaqueShareOf(threat, buttonBlue), 0.05) << "no blue button";
    EXPECT_EQ(threat.at(1, threat.h / 2)[3], 0) << "a tall mark, clear at its sides";

    const SheetFrame dot = sheetFrame("game_assets", "item_throw_indicator.png");
    ASSERT_TRUE(dot.ok);
    const unsigned char* middle = dot.at(dot.w / 2, dot.h / 2);
    EXPECT_GT(std::min({middle[0], middle[1], middle[2]}), 190) << "a light dot";
    EXPECT_EQ(dot.at(0, 0)[3], 0) << "round";

    const SheetFrame star = sheetFrame("general_hud_assets", "perfect_hunt_icon.png");
    ASSERT_TRUE(star.ok);
    EXPECT_GT(opaqueShareOf(star, [](const unsigned char* c) { return c[0] > 200 && c[1] > 140 && c[2] < 110; }), 0.4)
        << "a golden star";
    EXPECT_LT(opaqueShareOf(star, buttonBlue), 0.05) << "no blue button";
}

// The other areas' hiding places, flying billboards, boats, beach, snow and
// swamp obstacles were drawn as the generic grey rock or a stack of box
// planks, and the bits of a broken hiding place as cogs.
TEST_F(PropArt, OtherAreasObstaclesAndHidingPlacesAreTheirThings) {
    auto white = [](const unsigned char* c) { return std::min({c[0], c[1], c[2]}) > 200; };
    auto cardboard = [](const unsigned char* c) { return c[0] > c[2] + 40 && c[1] > c[2] + 20; };
    const struct {
        const char* group;
        const char* frame;
        const char* recipe;
        Pick mark;
        double atLeast;
    } things[] = {
        {"level_assets_snow", "snow_game_snowman.png", "snowman", white, 0.5},
        {"level_assets_snow", "snow_game_snowman_broken.png", "snowman", white, 0.4},
        {"level_assets_snow", "snow_frozen_man.png", "frozenman",
         [](const unsigned char* c) { return c[2] > c[0] + 30; }, 0.5},
        {"level_assets_city", "city_breakable_spawn_item_box.png", "cardboard", cardboard, 0.5},
        {"level_assets_city", "city_breakable_spawn_item_box_broken.png", "cardboard", cardboard, 0.5},
        {"level_assets_city", "city_flying_obstacle_bilboard_ad_2.png", "billboard",
         [](const unsigned char* c) { return saturation(c) > 80; }, 0.3},
        {"level_assets_beach", "beach_game_anchor.png", "anchor",
         [](const unsigned char* c) {
             return std::max({c[0], c[1], c[2]}) < 100;
         },
         0.8},
        {"level_assets_beach", "beach_game_wilson.png", "volleyball", white, 0.4},
        {"level_assets_beach", "beach_game_statue_1.png", "stonehead", stoneGrey, 0.4},
        {"level_assets_beach", "beach_game_boat_1.png", "lagoonboat",
         [](const unsigned char* c) { return c[0] > c[2] + 40; }, 0.6},
        {"level_assets_beach", "beach_game_boat_2.png", "lagoonboat", white, 0.3},
        {"level_assets_beach", "beach_sand_castle_particle_1.png", "lump",
         [](const unsigned char* c) { return c[0] > c[2] + 60 && c[1] > c[2] + 40; }, 0.5},
        {"game_assets", "snow_castle_particle_2.png", "lump", white, 0.3},
        {"level_assets_city", "city_box_particle_3.png", "splinter", cardboard, 0.5},
        // A pier's planks and posts, a snowy table's top, a grill's black
        // kettle: none of them the crate's planks.
        {"level_assets_beach", "beach_game_dock.png", "dock",
         [](const unsigned char* c) { return c[0] > c[2] + 50 && c[1] > c[2] + 15; }, 0.6},
        {"level_assets_snow", "snow_table_1.png", "table", white, 0.2},
        {"level_assets_snow", "snow_table_2.png", "table", white, 0.2},
        {"level_assets_swamp", "swamp_game_grill.png", "grill",
         [](const unsigned char* c) {
             return std::max({c[0], c[1], c[2]}) < 110;
         },
         0.5},
    };
    for (const auto& t : things) {
        SCOPED_TRACE(t.frame);
        EXPECT_EQ(recipeOf(t.group, t.frame), t.recipe);
        const SheetFrame f = sheetFrame(t.group, t.frame);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(opaqueShareOf(f, t.mark), t.atLeast);
        int top = 0;
        for (int x = 0; x < f.w; ++x) top += f.at(x, 0)[3] > 0;
        EXPECT_EQ(top, 0) << "nothing is cut along the top edge";
        const std::string name = t.frame;
        // (A stone head is stone, and snow is outlined in grey.)
        if (name.find("statue") == std::string::npos && name.find("snow") == std::string::npos) {
            EXPECT_LT(opaqueShareOf(f, stoneGrey), 0.3) << "not the grey rock";
        }
        if (name.find("broken") != std::string::npos) {
            int above = 0;
            for (int y = 0; y < f.h / 2; ++y)
                for (int x = 0; x < f.w; ++x) above += f.at(x, y)[3] > 0;
            EXPECT_EQ(above, 0) << "a broken hiding place lies on the ground";
        }
    }
    // A billboard's front frame holds its rocket pods alone, laid over the
    // actors: none of the board.
    const SheetFrame front = sheetFrame("level_assets_city", "city_flying_obstacle_bilboard_ad_2_front.png");
    ASSERT_TRUE(front.ok);
    EXPECT_EQ(front.at(front.w / 2, front.h / 8)[3], 0) << "no board in the front frame";
    const SheetFrame board = sheetFrame("level_assets_city", "city_flying_obstacle_bilboard_ad_2.png");
    ASSERT_TRUE(board.ok);
    EXPECT_GT(board.at(board.w / 2, board.h / 8)[3], 200) << "the board";
}

// Icons a player meets on challenges, skills, popups, the end screen and
// the homeland fell to the generic star badge, and the beach's clamp to the
// grey rock: each is its own thing now.
TEST_F(PropArt, ChallengeSkillAndPopupIconsAreTheirThings) {
    const struct {
        const char* group;
        const char* frame;
        const char* recipe;
    } icons[] = {
        {"competition_assets", "challenge_icon_get_stunned.png", "spark"},
        {"competition_assets", "challenge_icon_hazards.png", "creature"},
        {"competition_assets", "challenge_icon_multicatch_2.png", "multicatch"},
        {"competition_assets", "challenge_icon_multicatch_3.png", "multicatch"},
        {"popup_assets", "zombie_skill_super_metal.png", "shield"},
        {"popup_assets", "zombie_skill_time_reduce.png", "stopwatch"},
        {"general_hud_assets", "zyiyuan.png", "gift"},
        {"general_hud_assets", "small_loader_icon.png", "spinner"},
        {"popup_assets_3", "armbmoneyicon.png", "coin"},
        {"popup_assets_3", "zclose.png", "closemark"},
        {"general_hud_assets", "getnewzime_glow.png", "glowball"},
        {"general_hud_assets", "gameplay_end_no_zombies_icon.png", "net"},
        {"homeland_powerplant", "zombie_list_icon.png", "head"},
        {"general_hud_assets", "resPowerIcon.png", "powericon"},
        {"popup_assets_3", "resPowerIcons.png", "powericon"},
        {"level_assets_beach", "beach_game_clamp.png", "clam"},
    };
    for (const auto& i : icons) {
        SCOPED_TRACE(i.frame);
        EXPECT_EQ(recipeOf(i.group, i.frame), i.recipe);
        const SheetFrame f = sheetFrame(i.group, i.frame);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(countOpaque(f, [](const unsigned char*) { return true; }) +
                      (std::string(i.recipe) == "glowball" ? f.w * f.h : 0),
                  f.w * f.h / 10)
            << "something is drawn";
    }

    // The close button is a red disc with a white cross through its middle
    // and along its diagonals, clear at its corners.
    const SheetFrame close = sheetFrame("popup_assets_3", "zclose.png");
    ASSERT_TRUE(close.ok);
    EXPECT_GT(opaqueShareOf(close, [](const unsigned char* c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; }), 0.3)
        << "a red button";
    for (const double d : {0.0, 0.1, -0.1}) {
        const unsigned char* c = close.at(int(close.w * (0.5 + d)), int(close.h * (0.5 + d)));
        EXPECT_GT(std::min({c[0], c[1], c[2]}), 200) << "the cross at " << d;
    }
    EXPECT_EQ(close.at(0, 0)[3], 0) << "round";

    // A grade mark's glow is soft: brightest and most opaque in the middle,
    // fading to nothing at its edge, never a hard disc.
    const SheetFrame glow = sheetFrame("general_hud_assets", "getnewzime_glow.png");
    ASSERT_TRUE(glow.ok);
    const int centre = glow.at(glow.w / 2, glow.h / 2)[3];
    EXPECT_GT(centre, 150);
    EXPECT_LT(glow.at(1, glow.h / 2)[3], centre / 3) << "faded at its side";
    EXPECT_EQ(glow.at(0, 0)[3], 0);

    // The stopwatch has its white dial; the spinner is a ring, clear in its
    // middle.
    const SheetFrame watch = sheetFrame("popup_assets", "zombie_skill_time_reduce.png");
    ASSERT_TRUE(watch.ok);
    EXPECT_GT(countOpaque(watch,
                          [](const unsigned char* c) {
                              return std::min({c[0], c[1], c[2]}) > 230;
                          }),
              10)
        << "a white dial";
    const SheetFrame spinner = sheetFrame("general_hud_assets", "small_loader_icon.png");
    ASSERT_TRUE(spinner.ok);
    EXPECT_EQ(spinner.at(spinner.w / 2, spinner.h / 2)[3], 0) << "a ring of dots round an empty middle";
}

// The arsenal's robot arms were drawn as pairs of grey discs that lay over
// its machine like clusters of grey puffs. Each piece is what it is: beams
// and struts of yellow steel, clamps with their yellow stripe, the nozzle's
// soft glow, nuts and a cable.
TEST_F(PropArt, TheArsenalsArmsAreYellowBeamsNotGreyPuffs) {
    auto yellow = [](const unsigned char* c) { return c[0] > 150 && c[1] > 90 && c[2] < 90 && c[0] > c[2] + 100; };
    const struct {
        const char* group;
        const char* frame;
        double yellowAtLeast;
    } pieces[] = {
        {"home_land_misc_assets", "Weapons_arm_limb_back.png", 0.3},
        {"home_land_misc_assets", "Weapons_arm_limb_front.png", 0.15},
        {"home_land_misc_assets", "Weapons_arm_limb_midd.png", 0.15},
        {"home_land_misc_assets", "Weapons_arm_below_h.png", 0.2},
        {"home_land_misc_assets", "Weapons_arm_below_b.png", 0.2},
        {"home_land_misc_assets", "Weapons_arm_limb_back_bb.png", 0.1},
        {"home_land_misc_assets", "Weapons_arm_limb_back_z.png", 0.1},
        {"home_land_misc_assets", "Weapons_arm_limb_front_lm.png", 0.1},
        {"home_land_misc_assets", "Weapons_hand_top.png", 0.4},
        {"home_land_misc_assets", "Weapons_hand_top_c1.png", 0.1},
        {"homeland_powerplant", "Weapons_arrow_top.png", 0.4},
    };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.frame);
        const SheetFrame f = sheetFrame(piece.group, piece.frame);
        ASSERT_TRUE(f.ok);
        EXPECT_GT(opaqueShareOf(f, yellow), piece.yellowAtLeast) << "yellow steel";
        EXPECT_LT(opaqueShareOf(f, stoneGrey), 0.6) << "not a cluster of grey discs";
    }
    // The ram and its guides are machine parts, not arrow pictograms.
    for (const char* frame : {"Weapons_arrow_bottom.png", "Weapons_arrow_mid.png", "Weapons_arrow_top.png"}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(recipeOf("homeland_powerplant", frame), "plantpart");
    }
    // The glow round the arm's tip is soft light, clear at its rim.
    const SheetFrame glow = sheetFrame("home_land_misc_assets", "Weapons_arm_limb_back_glow.png");
    ASSERT_TRUE(glow.ok);
    const unsigned char* in = glow.at(glow.w / 2, glow.h / 2);
    EXPECT_GT(in[3], 100);
    EXPECT_LT(in[3], 230) << "see-through even in its middle";
    EXPECT_GT(in[0], in[2] + 40) << "a warm light";
    EXPECT_EQ(glow.at(1, 1)[3], 0);
    EXPECT_LT(glow.at(1, glow.h / 2)[3], 30) << "fading to its rim";
    EXPECT_EQ(countOpaque(glow, [](const unsigned char*) { return true; }), 0) << "no hard disc";
    // The nozzle's mouth is a ring round a dark hole.
    const SheetFrame mouth = sheetFrame("home_land_misc_assets", "Weapons_arm_limb_front_zt_ruand.png");
    ASSERT_TRUE(mouth.ok);
    const unsigned char* hole = mouth.at(mouth.w / 2, mouth.h / 2);
    EXPECT_LT(std::max({hole[0], hole[1], hole[2]}), 50) << "a dark hole";
}

// How ragged a shape's outline is: the pixels on its edge (opaque, beside a
// clear one or the frame's side) over the root of its area. A disc scores
// about 3.5 (2 pi r over the root of pi r squared); leaves with tips score
// more (the bushes these crowns were drawn as scored 3.5 and 3.7).
double raggedness(const SheetFrame& f) {
    long area = 0, edge = 0;
    const auto solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < f.w && y < f.h && f.at(x, y)[3] >= 128; };
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            if (!solid(x, y)) continue;
            ++area;
            edge += !solid(x + 1, y) || !solid(x - 1, y) || !solid(x, y + 1) || !solid(x, y - 1);
        }
    return area == 0 ? 0.0 : edge / std::sqrt(double(area));
}

bool leafGreen(const unsigned char* c) {
    return c[1] > c[0] + 20 && c[1] > c[2] + 10;
}

// A city roof's potted plant is two pictures: the pot (44 x 64 points), its
// foot on the roof, and the plant's crown laid in front of it with its
// middle 13 points under the pot picture's middle (anchored 35 % up from
// its foot). The pot fills the pot picture's lowest 22 points and is no
// plant's green, with the stems rising from it and nothing beside them
// higher up; the crown leaves clear the rows that lie over the pot (its
// lowest 36 points, 40 for the taller fronds), so the pot shows under it;
// and the crown is leaves, a ragged outline of tips, not one round blob (the
// two drawn as bushes read as a green ball on a stalk).
TEST_F(PropArt, TheCitysPottedPlantsAreAPotUnderACrownOfLeaves) {
    const struct {
        const char* pot;
        const char* crown;
        double crownWidth;
        int crownClearBelow;
    } plants[] = {
        {"city_game_plant_1_base.png", "city_game_plant_1_bush.png", 80, 36},
        {"city_game_plant_2_base.png", "city_game_plant_2_bush.png", 70, 40},
    };
    for (const auto& plant : plants) {
        SCOPED_TRACE(plant.pot);
        const SheetFrame pot = sheetFrame("level_assets_city", plant.pot);
        const SheetFrame crown = sheetFrame("level_assets_city", plant.crown);
        ASSERT_TRUE(pot.ok);
        ASSERT_TRUE(crown.ok);
        const double u = pot.w / 44.0;
        int potPixels = 0, potSolid = 0, potGreen = 0;
        for (int y = pot.h - static_cast<int>(20 * u); y < pot.h - static_cast<int>(2 * u); ++y)
            for (int x = pot.w / 2 - static_cast<int>(10 * u); x <= pot.w / 2 + static_cast<int>(10 * u); ++x) {
                const unsigned char* c = pot.at(x, y);
                ++potPixels;
                potSolid += c[3] > 200;
                potGreen += leafGreen(c);
            }
        EXPECT_EQ(potSolid, potPixels) << "a solid pot in the lowest 20 points";
        EXPECT_LT(potGreen * 10, potPixels) << "the pot is a pot, not leaves";
        int besideStems = 0;
        for (int y = 0; y < pot.h - static_cast<int>(26 * u); ++y)
            for (int x : {0, static_cast<int>(3 * u), pot.w - 1 - static_cast<int>(3 * u), pot.w - 1})
                besideStems += pot.at(x, y)[3] >= 16;
        EXPECT_EQ(besideStems, 0) << "something beside the stems over the pot";
        const double cu = crown.w / plant.crownWidth;
        int overPot = 0;
        for (int y = crown.h - static_cast<int>(plant.crownClearBelow * cu); y < crown.h; ++y)
            for (int x = 0; x < crown.w; ++x) overPot += crown.at(x, y)[3] >= 16;
        EXPECT_EQ(overPot, 0) << "the crown hides the pot";
        EXPECT_GT(opaqueShareOf(crown, leafGreen), 0.5) << "green leaves";
        EXPECT_GT(raggedness(crown), 4.3) << "one round blob";
    }
}

// The lagoon's sea floor lies under the water's veil, a layer of deep teal
// over everything under the water line. Its soil is sand (a light, warm
// colour: the brown earth it was turned a flat grey under the veil), and the
// clumps the level stands along it, their middle on the ground's line, are
// weed rising from it, some with stones half sunk at the line: above the
// line fronds of weed, under it little more than the stones (not a bush
// sunk to its middle in the ground).
TEST_F(PropArt, TheLagoonsSeaFloorIsSandWithWeedAndStones) {
    const SheetFrame soil = sheetFrame("level_assets_lagoon", "lagoon_ground_color.png");
    ASSERT_TRUE(soil.ok);
    const unsigned char* c = soil.at(soil.w / 2, soil.h / 2);
    EXPECT_GT((c[0] + c[1] + c[2]) / 3, 140) << "a light sand";
    EXPECT_GT(c[0], c[2] + 50) << "a warm sand";
    const struct {
        const char* frame;
        bool stones;
    } clumps[] = {
        {"lagoon_decoration_1.png", true},
        {"lagoon_decoration_2.png", true},
        {"lagoon_decoration_3.png", false},
    };
    const auto stoneGrey = [](const unsigned char* px) {
        const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
        return hi - lo < 40 && hi > 90 && hi < 200;
    };
    for (const auto& clump : clumps) {
        SCOPED_TRACE(clump.frame);
        const SheetFrame f = sheetFrame("level_assets_lagoon", clump.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / (clump.stones ? 50.0 : 40.0);
        int weed = 0, stone = 0, under = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* px = f.at(x, y);
                if (px[3] <= 200) continue;
                if (y < f.h / 2 - static_cast<int>(4 * u)) weed += leafGreen(px);
                if (std::abs(y - f.h / 2) < static_cast<int>(8 * u)) stone += stoneGrey(px);
                if (y > f.h / 2 + static_cast<int>(8 * u)) ++under;
            }
        EXPECT_GT(weed, f.w * f.h / 20) << "weed over the line";
        if (clump.stones) {
            EXPECT_GT(stone, static_cast<int>(60 * u * u)) << "stones at the line";
        }
        EXPECT_EQ(under, 0) << "something sunk deep under the ground's line";
    }
}

// The lagoon's breakable weed stands upright on the sea floor and sways from
// a pivot 19 points (31 for the taller one) over its picture's foot, over a
// foot that does not bend, anchored the same number of points up its own
// picture. The frond is green blades along a stalk reaching from the pivot
// to its top; the foot is roots gripping a stone round the pivot, solid,
// and clear above it. A soft pale glow there read as a ball on a stalk.
TEST_F(PropArt, TheLagoonsBreakableWeedIsAFrondOnItsHoldfast) {
    const struct {
        const char* frond;
        const char* holdfast;
        double frondHeight, holdfastHeight, frondPivot, holdfastPivot;
    } weeds[] = {
        {"lagoon_decoration_branch_1.png", "lagoon_decoration_branch_1_bg.png", 68, 40, 19, 10},
        {"lagoon_decoration_branch_2.png", "lagoon_decoration_branch_2_bg.png", 70, 70, 31, 31},
    };
    for (const auto& weed : weeds) {
        SCOPED_TRACE(weed.frond);
        const SheetFrame frond = sheetFrame("level_assets_lagoon", weed.frond);
        const SheetFrame foot = sheetFrame("level_assets_lagoon", weed.holdfast);
        ASSERT_TRUE(frond.ok);
        ASSERT_TRUE(foot.ok);
        const double u = frond.h / weed.frondHeight, fu = foot.h / weed.holdfastHeight;
        EXPECT_GT(opaqueShareOf(frond, leafGreen), 0.3) << "green blades";
        const int pivot = frond.h - static_cast<int>(weed.frondPivot * u);
        int rowsWithBlade = 0, rows = 0;
        for (int y = static_cast<int>(4 * u); y < pivot - static_cast<int>(4 * u); ++y, ++rows) {
            bool blade = false;
            for (int x = 0; x < frond.w && !blade; ++x) blade = frond.at(x, y)[3] > 200 && leafGreen(frond.at(x, y));
            rowsWithBlade += blade;
        }
        EXPECT_GT(rowsWithBlade * 10, rows * 9) << "blades from the pivot up to the top";
        const int footPivot = foot.h - static_cast<int>(weed.holdfastPivot * fu);
        int soft = 0, solid = 0, above = 0;
        for (int y = 0; y < foot.h; ++y)
            for (int x = 0; x < foot.w; ++x) {
                const int a = foot.at(x, y)[3];
                solid += a > 200;
                soft += a > 30 && a <= 200;
                if (y < footPivot - static_cast<int>(6 * fu)) above += a > 30;
            }
        EXPECT_GT(solid, static_cast<int>(40 * fu * fu)) << "a solid foot round the pivot";
        EXPECT_LT(soft * 3, solid) << "a see-through glow";
        EXPECT_EQ(above, 0) << "the foot reaches up the frond";
    }
}

// The monster in the sea floor's hole rests lying in its hollow, its back
// over the hole's line. It carries a fish's spiny back fin standing up along
// its back, orange against the water (the topmost thing in the middle
// third), its spines apart at their tips (a row 2 points under the fin's
// top in the middle half crosses four spines or more), shut or open.
TEST_F(PropArt, TheLagoonsBottomFishShowsASpinyBackFinOverItsHole) {
    for (int k = 5; k >= 1; --k) {
        SCOPED_TRACE(k);
        const SheetFrame crown = sheetFrame("level_assets_lagoon", "bottom_fish_mouth_" + std::to_string(k) + ".png");
        ASSERT_TRUE(crown.ok);
        const double u = crown.w / 100.0;
        // over the middle of the back: the fin's orange
        int orange = 0, green = 0;
        for (int y = 0; y < static_cast<int>(10 * u); ++y)
            for (int x = crown.w / 2 - static_cast<int>(8 * u); x <= crown.w / 2 + static_cast<int>(8 * u); ++x) {
                const unsigned char* c = crown.at(x, y);
                if (c[3] <= 200) continue;
                orange += c[0] > c[1] + 30 && c[0] > c[2] + 60;
                green += c[1] > c[0] + 20;
            }
        EXPECT_GT(orange, static_cast<int>(30 * u * u)) << "an orange fin on top";
        EXPECT_GT(orange, green) << "a green dome on top, not a fin";
        int finTop = 0;
        const auto inMiddle = [&](int y) {
            for (int x = crown.w / 4; x < crown.w * 3 / 4; ++x)
                if (crown.at(x, y)[3] > 200) return true;
            return false;
        };
        while (finTop < crown.h && !inMiddle(finTop)) ++finTop;
        const int row = finTop + static_cast<int>(2 * u);
        ASSERT_LT(row, crown.h);
        int spines = 0;
        bool inSpine = false;
        for (int x = crown.w / 4; x < crown.w * 3 / 4; ++x) {
            const bool solid = crown.at(x, row)[3] > 200;
            spines += solid && !inSpine;
            inSpine = solid;
        }
        EXPECT_GE(spines, 4) << "the fin's spines 2 points under its top";
    }
}

// The monster's head must read as a fish's. Drawn from the front, an eye at
// each side of a flat spiny head, it read as a caterpillar; lying on its
// side its head fills the right end of the fish's piece: the eye high on it
// (white, with the pupil's black inside), the orange breast fin spread back
// from behind the gill (between 48 and 66 points from the left, 30 to 46
// under the top), and, shut, the mouth's line
// running out to the snout (dark pixels between 90 and 97 points from the
// left, 28 to 34 under the top).
TEST_F(PropArt, TheLagoonsBottomFishPeeksOutWithAFishsHead) {
    for (int k = 5; k >= 1; --k) {
        SCOPED_TRACE(k);
        const SheetFrame fish =
            sheetFrame("level_assets_lagoon", "bottom_fish_mouth_front_" + std::to_string(k) + ".png");
        ASSERT_TRUE(fish.ok);
        const double u = fish.w / 100.0;
        const auto px = [&](double x, double y) { return fish.at(static_cast<int>(x * u), static_cast<int>(y * u)); };
        const auto dark = [](const unsigned char* c) { return c[3] > 200 && c[0] + c[1] + c[2] < 200; };
        long white = 0, whiteX = 0;
        int pupil = 0;
        for (double y = 0; y < 40; y += 0.5)
            for (double x = 50; x < 100; x += 0.5) {
                const unsigned char* c = px(x, y);
                if (c[3] > 200 && c[0] > 235 && c[1] > 235 && c[2] > 235) ++white, whiteX += static_cast<long>(x);
            }
        ASSERT_GT(white, 40) << "no eye's white on the head";
        const double eyeX = double(whiteX) / white;
        EXPECT_GT(eyeX, 72) << "the eye is not on the head at the fish's end";
        for (double y = 10; y < 30; y += 0.5)
            for (double x = eyeX - 5; x < eyeX + 6; x += 0.5) pupil += dark(px(x, y));
        EXPECT_GT(pupil, 30) << "no pupil in the eye";
        int fin = 0;
        for (double y = 30; y < 46; y += 0.5)
            for (double x = 48; x < 66; x += 0.5) {
                const unsigned char* c = px(x, y);
                fin += c[3] > 200 && c[0] > c[1] + 60 && c[0] > 200;
            }
        EXPECT_GT(fin, 120) << "no orange breast fin behind the gill";
        if (k == 5) {
            int line = 0;
            for (double y = 28; y < 34; y += 0.5)
                for (double x = 90; x < 97; x += 0.5) line += dark(px(x, y));
            EXPECT_GT(line, 6) << "the shut mouth's line does not reach the snout";
        }
    }
}

// Over a hole whose hidden zombie waits for bait the game floats the bait
// indicator some 50 points over the rim. A brain alone there read as a
// brain hanging in the air; it is the zombie's wish: the brain sits in a
// light thought bubble, bubble all round it, and under the bubble a trail
// of smaller and smaller bubbles runs down to the frame's bottom edge, to
// the hole under it.
TEST_F(PropArt, TheBaitOverAHoleIsTheHiddenZombiesThought) {
    const SheetFrame f = sheetFrame("game_assets", "zombie_swamp_bait_indicator_2.png");
    ASSERT_TRUE(f.ok);
    // the brain's pink
    auto pink = [](const unsigned char* c) {
        return c[3] > 200 && c[0] > 200 && c[0] > c[1] + 30 && c[1] > 110 && c[2] > 120 && c[2] < 215;
    };
    int x0 = f.w, y0 = f.h, x1 = -1, y1 = -1;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (pink(f.at(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    ASSERT_GE(x1 - x0, f.w / 4) << "no brain in the picture";
    // A ring a few pixels out from the brain's box: the bubble, opaque and
    // light, all round.
    const int d = std::max(3, f.w / 16);
    ASSERT_TRUE(x0 - d >= 0 && y0 - d >= 0 && x1 + d < f.w && y1 + d < f.h) << "the brain fills the frame";
    int ring = 0, bubble = 0;
    auto look = [&](int x, int y) {
        const unsigned char* c = f.at(x, y);
        ++ring;
        if (c[3] > 200 && c[0] > 220 && c[1] > 220 && c[2] > 220) ++bubble;
        EXPECT_GT(c[3], 200) << "clear beside the brain at " << x << "," << y;
    };
    for (int x = x0 - d; x <= x1 + d; ++x) {
        look(x, y0 - d);
        look(x, y1 + d);
    }
    for (int y = y0 - d + 1; y < y1 + d; ++y) {
        look(x0 - d, y);
        look(x1 + d, y);
    }
    EXPECT_GE(bubble * 10, ring * 8) << bubble << " of " << ring << " pixels round the brain are the bubble";
    // Runs of rows with something drawn, parted by clear rows: the bubble
    // first, then the trail, each run lower and narrower than the one
    // before, the last reaching the bottom edge.
    struct Run {
        int top, bottom, width;
    };
    std::vector<Run> runs;
    bool inRun = false;
    for (int y = 0; y < f.h; ++y) {
        int left = f.w, right = -1;
        for (int x = 0; x < f.w; ++x)
            if (f.at(x, y)[3] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (right < 0) {
            inRun = false;
            continue;
        }
        if (!inRun) runs.push_back({y, y, 0});
        inRun = true;
        runs.back().bottom = y;
        runs.back().width = std::max(runs.back().width, right - left + 1);
    }
    ASSERT_GE(runs.size(), 3u) << "no trail of bubbles under the brain's bubble";
    EXPECT_LE(runs[0].top, y0) << "the bubble holds the brain";
    EXPECT_GE(runs[0].bottom, y1);
    for (size_t i = 1; i < runs.size(); ++i) {
        SCOPED_TRACE("trail bubble " + std::to_string(i));
        EXPECT_LT(runs[i].width, runs[i - 1].width) << "each bubble of the trail smaller than the one above";
        EXPECT_LT(runs[i].width * 3, runs[0].width) << "a trail bubble, not a second cloud";
    }
    EXPECT_GE(runs.back().bottom, f.h - 3) << "the trail stops short of the hole";
}

// The world map's corner plants stand at the bottom edge of the screen, in
// front of the map's sea and nearer than the map: each is the top of a bush
// whose body lies under the screen's edge (the frame's lowest tenth lies
// under it). Nothing of a frame is ground: a mound of sand under the leaves
// stood out at sea as a sandbank off the island's beach, so the frame holds
// hardly a trace of sand. And over the edge the frame is covered by the
// plant itself across its middle seven tenths, up the tenth of its height
// just over the edge, so that the edge cuts through a bush's dense heart
// and never through stems standing apart on the water.
TEST_F(PropArt, TheMapsCornerPlantsRiseFromUnderTheEdgeOnNoGround) {
    auto sand = [](const unsigned char* c) {
        return c[3] > 200 && c[0] > 190 && c[1] > 160 && c[2] > 100 && c[0] > c[2] + 35;
    };
    for (const char* area : {"swamp", "beach", "snow", "lagoon"})
        for (int side = 1; side <= 2; ++side) {
            const std::string name = std::string("world_map_") + area + "_front_item_" + std::to_string(side) + ".png";
            SCOPED_TRACE(name);
            const SheetFrame f = sheetFrame("world_map_assets", name);
            ASSERT_TRUE(f.ok);
            int sandy = 0, covered = 0;
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x) sandy += sand(f.at(x, y));
            EXPECT_LT(sandy * 200, f.w * f.h) << sandy << " pixels of sand: the plant stands on ground";
            int looked = 0;
            for (int y = f.h * 8 / 10; y < f.h * 9 / 10; ++y)
                for (int x = f.w * 15 / 100; x < f.w * 85 / 100; ++x) {
                    ++looked;
                    covered += f.at(x, y)[3] > 200 && !sand(f.at(x, y));
                }
            EXPECT_EQ(covered, looked) << "just over the edge the plant covers " << covered << " of the " << looked
                                       << " pixels across its middle: the edge cuts through stems apart";
        }
}

// The two corner plants of an area stand side by side at the screen's
// bottom edge: were one the other's mirror image, they would read as one
// picture stamped twice. What grows in each frame (its pixels that are
// neither sand nor snow) is another shape from the other's,
// both as drawn and with one of them turned round: the two plants' shapes
// share less than two thirds of what either covers.
TEST_F(PropArt, TheMapsTwoCornerPlantsAreNotOnePictureMirrored) {
    const auto grows = [](const unsigned char* c) {
        const bool sand = c[0] > 190 && c[1] > 160 && c[2] > 100 && c[0] > c[2] + 35;
        const bool snow = c[0] > 200 && c[1] > 200 && c[2] > 200;
        return c[3] > 200 && !sand && !snow;
    };
    for (const char* area : {"swamp", "beach", "snow", "lagoon"}) {
        SCOPED_TRACE(area);
        const std::string stem = std::string("world_map_") + area + "_front_item_";
        const SheetFrame left = sheetFrame("world_map_assets", stem + "1.png");
        const SheetFrame right = sheetFrame("world_map_assets", stem + "2.png");
        ASSERT_TRUE(left.ok && right.ok);
        ASSERT_EQ(left.w, right.w);
        ASSERT_EQ(left.h, right.h);
        for (const bool turned : {true, false}) {
            int both = 0, either = 0;
            for (int y = 0; y < left.h; ++y)
                for (int x = 0; x < left.w; ++x) {
                    const bool a = grows(left.at(turned ? left.w - 1 - x : x, y)), b = grows(right.at(x, y));
                    both += a && b;
                    either += a || b;
                }
            ASSERT_GT(either, left.w * left.h / 10) << "no plant drawn";
            EXPECT_LT(both * 3, either * 2) << (turned ? "the right plant is the left one's mirror: "
                                                       : "the right plant is the left one's picture: ")
                                            << both << " of the " << either << " pixels either covers";
        }
    }
}

// The city's night sky holds stars far off behind the skyline: each a small
// bright point with thin rays, not a big star that reads as a thing hung in
// front of the towers, the counters or the cage ship.
TEST_F(PropArt, TheCitysStarsAreSmallFarPointsOfLight) {
    for (const char* name : {"city_star_1.png", "city_star_2.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_city", name);
        ASSERT_TRUE(f.ok);
        int strong = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y)[3] > 128) ++strong;
        EXPECT_LT(strong, f.w * f.h / 12) << strong << " of " << f.w * f.h << " pixels strongly drawn";
        const unsigned char* middle = f.at(f.w / 2, f.h / 2);
        EXPECT_GT(middle[3], 200) << "a bright point in the middle";
        EXPECT_GT(std::min({middle[0], middle[1], middle[2]}), 200) << "a pale light, not a coloured badge";
        // Between two rays, a third of the way out, the sky shows.
        EXPECT_LT(f.at(f.w / 2 + f.w / 6, f.h / 2 + f.h / 6)[3], 100) << "rays, not a filled star";
    }
}

// The beach stands its front plants in front of everything from under the
// screen's bottom edge: what shows over the edge is a low fringe of leaf
// tips round the controls, not a wall of leaves over the ground the hunter
// looks at, so the frame's top quarter is clear.
TEST_F(PropArt, TheBeachsFrontPlantsAreALowFanOfLeaves) {
    for (const char* name : {"beach_front_item_1.png", "beach_front_item_2.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_beach", name);
        ASSERT_TRUE(f.ok);
        int highest = f.h;
        for (int y = 0; y < f.h && highest == f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y)[3] > 60) {
                    highest = y;
                    break;
                }
        EXPECT_GE(highest, f.h / 4) << "leaves reach row " << highest << " of " << f.h;
        EXPECT_LT(highest, f.h / 2) << "still a plant of pointed leaves standing up, not a tuft";
    }
}

// The beach umbrella stands on the sand by its pole: its dome is whole
// under the frame's top edge (no opaque pixel in the top row), a stout
// dark pole (4 points wide or more of dark ink in each row) runs from the
// rim down toward the foot, and it is stuck in a heap of sand there (the
// bottom rows show sand-coloured pixels 20 points wide or more). A dome cut
// flat by the frame's top and a hairline pole ending in the air read as a
// red shape hanging over the beach.
TEST_F(PropArt, TheBeachUmbrellaIsAWholeDomeOnAPoleStuckInASandHeap) {
    const SheetFrame f = sheetFrame("level_assets_beach", "beach_game_umbrella_1.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 148.0;
    int topRow = 0;
    for (int x = 0; x < f.w; ++x) topRow += f.at(x, 0)[3] > 60 ? 1 : 0;
    EXPECT_EQ(topRow, 0) << "the dome is cut by the frame's top edge";
    const auto dark = [](const unsigned char* c) {
        return c[3] > 200 && 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] < 90;
    };
    for (int y = static_cast<int>(f.h * 0.62); y < f.h - static_cast<int>(12 * u); ++y) {
        int run = 0;
        for (int x = f.w / 2 - static_cast<int>(8 * u); x <= f.w / 2 + static_cast<int>(8 * u); ++x)
            run += dark(f.at(x, y)) ? 1 : 0;
        EXPECT_GE(run, 4 * u) << "the pole at row " << y;
    }
    int heap = 0;
    const int row = f.h - 1 - static_cast<int>(2 * u);
    for (int x = 0; x < f.w; ++x) {
        const unsigned char* c = f.at(x, row);
        heap += c[3] > 200 && c[0] > 200 && c[1] > 170 && c[2] < 170 ? 1 : 0;
    }
    EXPECT_GE(heap, 20 * u) << "a heap of sand at the pole's foot";
}

// The swamp's small bush beside the hunter's path is a shrub rooted in the
// bank: the game lays the frame's middle on the walking line, so nothing is
// drawn in the frame's lower quarter, and its leaves hang on brown woody
// stems that show between them (50 points or more of them). Round green
// lobes filling the frame down to its foot read as a ball lying on the
// grass.
TEST_F(PropArt, TheSwampsSmallBushIsAShrubOnStemsRootedInTheBank) {
    const SheetFrame f = sheetFrame("level_assets_swamp", "swamp_ground_decorations_4.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 100.0;
    int below = 0, wood = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (y >= f.h * 3 / 4) below += c[3] > 60 ? 1 : 0;
            wood += c[3] > 200 && c[0] > c[1] + 10 && c[0] > c[2] + 20 && c[0] < 150 ? 1 : 0;
        }
    EXPECT_EQ(below, 0) << "drawn under the walking line, in the frame's lower quarter";
    EXPECT_GE(wood, 50 * u * u) << "woody stems between the leaves";
}

// The beach's dock stands on the dry sand, so it is a boardwalk one climbs
// from the sand: its drawn top (the first half-opaque row of each column)
// lies at the sand, in the picture's lowest fifth, at its left end, and
// rises from there in five or more treads (runs of one top row 3 points wide
// or more, each higher than the last, never falling back) to the deck,
// which runs level in the picture's top fifth over its right half; a red and
// white life ring hangs on it. A flat deck from end to end, on posts, read
// as a pier standing far from the water.
TEST_F(PropArt, TheBeachsDockIsABoardwalkWithStepsDownToTheSand) {
    const SheetFrame f = sheetFrame("level_assets_beach", "beach_game_dock.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 300.0;
    std::vector<int> top(static_cast<size_t>(f.w), f.h);
    for (int x = 0; x < f.w; ++x)
        for (int y = 0; y < f.h; ++y)
            if (f.at(x, y)[3] >= 128) {
                top[static_cast<size_t>(x)] = y;
                break;
            }
    const int foot = static_cast<int>(3 * u);
    EXPECT_GE(top[static_cast<size_t>(foot)], f.h * 4 / 5) << "the left end stands on the sand";
    for (int x = f.w / 2; x < f.w - foot; ++x) EXPECT_LE(top[static_cast<size_t>(x)], f.h / 5) << "deck at " << x;
    int treads = 0, run = 0, level = top[static_cast<size_t>(foot)];
    bool fellBack = false;
    for (int x = foot; x < f.w / 2; ++x) {
        const int y = top[static_cast<size_t>(x)];
        if (y > level + 1) fellBack = true;
        if (std::abs(y - level) <= 1) {
            if (++run == static_cast<int>(3 * u)) ++treads;
        } else {
            level = y;
            run = 1;
        }
    }
    EXPECT_FALSE(fellBack) << "the steps never drop back toward the sand";
    EXPECT_GE(treads, 5) << "steps up from the sand";
    int red = 0, white = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (c[3] < 255) continue;
            red += c[0] > 180 && c[1] < 110 && c[2] < 110;
            white += std::min({c[0], c[1], c[2]}) > 225;
        }
    EXPECT_GE(red, static_cast<int>(40 * u * u)) << "the life ring's red";
    EXPECT_GE(white, static_cast<int>(40 * u * u)) << "the life ring's white";
}

// Standing on dry sand with nothing of a beach on it, the boardwalk read as
// a pier with the water gone; it is a beach bar's deck. Under the deck's
// front, between its two far posts, hangs the bar's sign: a light board at
// least 40 points wide and 10 high with bright paint on it, lying wholly
// under the deck's top (the planks run on over it). A surfboard leans on the
// posts: a long yellow shape, more than 50 points tall and half as tall
// again as it is wide, standing on the sand and reaching no higher than the
// deck's underside, its nose narrowing to a rounded point.
TEST_F(PropArt, TheBeachsDockIsABeachBarsDeckWithItsSignAndASurfboard) {
    const SheetFrame f = sheetFrame("level_assets_beach", "beach_game_dock.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 300.0;
    const int underDeck = static_cast<int>(24 * u);
    // the sign: the light pixels under the deck's right half, down to the
    // posts' middle
    int left = f.w, right = -1, top = f.h, bottom = -1;
    const auto pale = [](const unsigned char* c) { return c[3] == 255 && std::min({c[0], c[1], c[2]}) > 205; };
    for (int y = underDeck; y < static_cast<int>(60 * u); ++y)
        for (int x = f.w / 2; x < f.w; ++x)
            if (pale(f.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no light board under the deck";
    EXPECT_GE(right - left + 1, static_cast<int>(40 * u)) << "the board's width";
    EXPECT_GE(bottom - top + 1, static_cast<int>(10 * u)) << "the board's height";
    int board = 0, painted = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const unsigned char* c = f.at(x, y);
            board += pale(c);
            painted += c[3] == 255 && c[0] > 200 && c[2] < 100;
        }
    EXPECT_GT(board, (right - left + 1) * (bottom - top + 1) / 2) << "one board, not scattered light bits";
    EXPECT_GE(painted, static_cast<int>(20 * u * u)) << "what the bar sells painted on it";
    const auto firstDrawn = [&](int x) {
        int y = 0;
        while (y < f.h && f.at(x, y)[3] < 128) ++y;
        return y;
    };
    const int deckTop = firstDrawn(static_cast<int>(f.w * 0.6));
    EXPECT_LT(deckTop, underDeck) << "the deck over the middle post";
    for (int x = left; x <= right; ++x)
        EXPECT_LE(std::abs(firstDrawn(x) - deckTop), 2) << "the deck runs on over the sign at " << x;
    // the surfboard, leaning between the steps and the sign
    const auto yellow = [](const unsigned char* c) { return c[3] == 255 && c[0] > 220 && c[1] > 150 && c[2] < 100; };
    // (left of the sign: the sign's paint and the things on the sand under
    // it are bright too)
    const int signLeft = left;
    left = f.w, right = -1, top = f.h, bottom = -1;
    int board2 = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < signLeft; ++x)
            if (yellow(f.at(x, y))) {
                ++board2;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no surfboard";
    const int tall = bottom - top + 1, wide = right - left + 1;
    EXPECT_GE(tall, static_cast<int>(50 * u)) << "a long board";
    EXPECT_GE(tall * 2, wide * 3) << "standing up on its tail";
    EXPECT_GE(board2, static_cast<int>(300 * u * u)) << "a board, not a yellow line";
    EXPECT_GE(top, underDeck) << "leaning under the deck, not over it";
    EXPECT_GE(bottom, f.h - static_cast<int>(10 * u)) << "standing on the sand";
    const auto span = [&](int y) {
        int n = 0;
        for (int x = left; x <= right; ++x) n += yellow(f.at(x, y));
        return n;
    };
    EXPECT_LT(span(top + tall / 20), span(top + tall / 2) / 2) << "its nose narrows";
}

// The snow's barrel element is as big as a house (220 x 160 points): drawn
// as one barrel lying on its side it read as a giant barrel with no reason
// to be there. It is a heap of barrels lying on their sides, three, two and
// one: narrowing from its foot to its peak, with the iron hoops of several
// barrels along its lowest row, and wooden.
TEST_F(PropArt, TheSnowsBarrelElementIsAStackOfBarrels) {
    const SheetFrame f = sheetFrame("level_assets_snow", "snow_barrel.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 220.0;
    ASSERT_NEAR(f.h / u, 160, 1);
    // the share of the width a row's drawn part spans
    auto span = [&](double share) {
        const int y = static_cast<int>(f.h * share);
        int left = f.w, right = -1;
        for (int x = 0; x < f.w; ++x)
            if (f.at(x, y)[3] > 200) {
                left = std::min(left, x);
                right = x;
            }
        return right < left ? 0.0 : double(right - left + 1) / f.w;
    };
    EXPECT_LT(span(0.2), 0.45) << "one barrel at the peak";
    EXPECT_GT(span(0.5), 0.5) << "two in the middle row";
    EXPECT_LT(span(0.5), 0.8);
    EXPECT_GT(span(0.85), 0.9) << "three along the foot";
    // Along the middle of the lowest row the hoops cross it as dark grey
    // bands: two or three to a barrel, a dozen or more for three barrels.
    const int y = static_cast<int>(f.h * 0.8);
    int hoops = 0;
    bool inHoop = false;
    for (int x = 0; x < f.w; ++x) {
        const unsigned char* c = f.at(x, y);
        const bool iron = c[3] > 200 && saturation(c) < 30 && std::max({c[0], c[1], c[2]}) < 150;
        hoops += iron && !inHoop;
        inHoop = iron;
    }
    EXPECT_GE(hoops, 12) << "the hoops of several barrels";
    EXPECT_GT(opaqueShareOf(f, [](const unsigned char* c) { return c[0] > c[2] + 60 && c[1] > c[2] + 20; }), 0.4)
        << "wooden barrels";
}

// The frozen man is an obstacle: a chunk of lake ice with a man deep in it.
// Drawn as a neat clear box with a flat top he read as a man in a glass
// case (a pickup, a hostage). The chunk's top is broken, its highest point
// varying by some points across it, and snow lies along it: down each
// column over most of its left part the first thing drawn is white snow.
TEST_F(PropArt, TheFrozenManLiesInARoughChunkOfIce) {
    const SheetFrame f = sheetFrame("level_assets_snow", "snow_frozen_man.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 114.0;
    int highest = f.h, lowest = 0, snowy = 0, columns = 0;
    for (int x = static_cast<int>(f.w * 0.1); x < static_cast<int>(f.w * 0.9); ++x) {
        int top = 0;
        while (top < f.h - 1 && f.at(x, top)[3] <= 200) ++top;
        highest = std::min(highest, top);
        lowest = std::max(lowest, top);
        if (x < f.w * 0.6) {
            ++columns;
            const unsigned char* c = f.at(x, std::min(f.h - 1, top + 1));
            snowy += std::min({c[0], c[1], c[2]}) > 225;
        }
    }
    EXPECT_GE(lowest - highest, 3 * u) << "a broken top, not a flat lid";
    EXPECT_GT(snowy, columns * 8 / 10) << "snow lying on it";
}

// The title screen's light sits behind the sign and is blown up to twice its
// size over the scenery: it must be a faint, warm haze above the sign's middle
// that is gone a little below it, where the trees under the sign stand, not a
// bright ball that washes them out.
TEST_F(PropArt, TheTitleLightRisesBehindTheSignAndClearsTheTreesBelowIt) {
    const SheetFrame glow = sheetFrame("mainmenu_assets", "logo_glow.png");
    ASSERT_TRUE(glow.ok);
    ASSERT_EQ(glow.w, 256);
    ASSERT_EQ(glow.h, 256);
    int most = 0;
    for (int y = 0; y < glow.h; ++y)
        for (int x = 0; x < glow.w; ++x) most = std::max<int>(most, glow.at(x, y)[3]);
    EXPECT_GT(most, 60) << "the light shows";
    EXPECT_LE(most, 140) << "the sky and the sign's edge show through it";
    // lit above the sign's middle, and warm there
    const unsigned char* above = glow.at(glow.w / 2, glow.h * 3 / 8);
    EXPECT_GT(above[3], 60);
    EXPECT_GT(int(above[0]) - int(above[2]), 60) << "a warm light, not a white one";
    // from an eighth of the frame below the middle down, nothing lies over the trees
    int below = 0;
    for (int y = glow.h * 5 / 8; y < glow.h; ++y)
        for (int x = 0; x < glow.w; ++x) below = std::max<int>(below, glow.at(x, y)[3]);
    EXPECT_LT(below, 4) << "the trees under the sign are left as they are";
    // softly: no hard edge across the middle
    for (int y = glow.h / 4; y < glow.h * 5 / 8; y += 4)
        EXPECT_LT(std::abs(int(glow.at(glow.w / 2, y)[3]) - int(glow.at(glow.w / 2, y + 4)[3])), 20) << y;
}

// The swamp's tree stumps were a brown drum with an oval lid: a player saw a
// barrel or a chimney. A dead tree's stump is broken off in a jagged crown
// of splinters and flares out into roots where it meets the ground: across
// the middle of the trunk its top edge rises and falls in three teeth or
// more, by a tenth of the frame's height or more, and just over its foot the
// stump spreads to at least half again the trunk's width at mid-height.
TEST_F(PropArt, TheSwampsStumpsAreBrokenOffAndFlareIntoRoots) {
    for (const char* frame :
         {"swamp_game_tree_stump_2.png", "swamp_game_tree_stump_3.png", "swamp_game_tree_stump_4.png",
          "swamp_game_tree_stump_5.png", "swamp_game_tree_stump_6.png", "swamp_game_tree_stump_huge_1.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", frame);
        ASSERT_TRUE(f.ok);
        const auto opaque = [&f](int x, int y) { return f.at(x, y)[3] > 128; };
        // the trunk's left side at mid-height (its right may carry a branch)
        const int mid = f.h * 6 / 10;
        int left = 0;
        while (left < f.w / 2 && !opaque(left, mid)) ++left;
        const int half = f.w / 2 - left;
        ASSERT_GT(half, f.w / 10) << "no trunk at mid-height";
        // the spread just over the foot
        const int low = f.h - 4;
        int footLeft = 0, footRight = f.w - 1;
        while (footLeft < f.w && !opaque(footLeft, low)) ++footLeft;
        while (footRight > 0 && !opaque(footRight, low)) --footRight;
        EXPECT_GE(footRight - footLeft, 3 * half)
            << "the roots flare out: " << footRight - footLeft << " against a trunk " << 2 * half << " wide";
        // the top edge across the trunk's middle, and its teeth
        std::vector<int> top;
        for (int x = f.w / 2 - half * 85 / 100; x <= f.w / 2 + half * 85 / 100; ++x) {
            int y = 0;
            while (y < f.h && !opaque(x, y)) ++y;
            top.push_back(y);
        }
        const auto [lowest, highest] = std::minmax_element(top.begin(), top.end());
        EXPECT_GE(*highest - *lowest, f.h / 10) << "a broken top is uneven";
        // a tooth: the edge climbs by a twentieth of the height, then falls as far
        const int step = std::max(2, f.h / 20);
        int teeth = 0, from = top.front();
        bool climbing = true;
        for (const int y : top) {
            if (climbing && y <= from - step) {
                from = y;
            } else if (climbing && y >= from + step) {
                ++teeth;
                climbing = false;
                from = y;
            } else if (!climbing && y >= from + step) {
                from = y;
            } else if (!climbing && y <= from - step) {
                climbing = true;
                from = y;
            } else if (climbing ? y < from : y > from) {
                from = y;
            }
        }
        EXPECT_GE(teeth, 3) << "splinters along the broken top";
    }
}

// The swamp's ground tussocks (the game lays their frame's middle on the
// walking line) were a flat green lens reaching to the frame's foot, read as
// a trench of green water: they are plants rooted at the line, so nothing
// is drawn in the frame's lowest three tenths, and across the top half a row
// crosses five separate blades or reeds or more, not one lump.
TEST_F(PropArt, TheSwampsTussocksArePlantsRootedAtTheGroundLine) {
    for (const char* frame : {"swamp_ground_decorations_5.png", "swamp_ground_decorations_6.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", frame);
        ASSERT_TRUE(f.ok);
        int under = 0;
        for (int y = f.h * 7 / 10; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) under += f.at(x, y)[3] > 40;
        EXPECT_EQ(under, 0) << "pixels under the roots";
        int most = 0;
        for (int y = 0; y < f.h / 2; ++y) {
            int runs = 0;
            for (int x = 0; x < f.w; ++x) runs += f.at(x, y)[3] > 128 && (x == 0 || f.at(x - 1, y)[3] <= 128);
            most = std::max(most, runs);
        }
        EXPECT_GE(most, 5) << "separate plants across a row";
    }
}

// The swamp's fallen log was an upright drum and its trunk on rocks a small
// round tree: the log lies along the frame's foot, across nearly all of it
// a quarter of its height over the foot, and the trunk lies over a heap of
// grey rocks that fills much of the frame's foot.
TEST_F(PropArt, TheSwampsFallenTrunksLieAlongTheGround) {
    const struct {
        const char* frame;
        double across, stone;
    } trunks[] = {{"swamp_game_log_1.png", 0.85, 0.0}, {"swamp_game_trunk_and_rocks.png", 0.6, 0.15}};
    for (const auto& c : trunks) {
        SCOPED_TRACE(c.frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", c.frame);
        ASSERT_TRUE(f.ok);
        const int y = f.h * 3 / 4;
        int left = 0, right = f.w - 1;
        while (left < f.w && f.at(left, y)[3] <= 128) ++left;
        while (right > 0 && f.at(right, y)[3] <= 128) --right;
        EXPECT_GE(right - left, c.across * f.w) << "lying along the ground";
        if (c.stone > 0) {
            EXPECT_GE(opaqueShareOf(f, stoneGrey), c.stone) << "the rocks under the trunk";
        }
    }
}

} // namespace
} // namespace gx::test
