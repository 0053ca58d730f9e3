// The animals, hazards and creatures the levels place, read from the resource
// tree the build made: each is drawn as the scenery is (lit and shaded, not
// filled flat; inked round its outline), and each that stands on the ground
// stands on its frame's foot, where the game puts the ground.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

struct Creature {
    const char* group;
    const char* frame;
    bool stands; // on the ground (a flyer or a swimmer does not)
};

// Every creature a level's theme or hazard puts in play.
const Creature kCreatures[] = {
    {"level_assets_snow", "snow_game_mammoth.png", true},
    {"level_assets_snow", "snow_frozen_fish.png", true},
    {"level_assets_beach", "beach_game_duck.png", true},
    {"level_assets_beach", "beach_game_tortoise_shell.png", true},
    {"game_assets", "wolf_standing.png", true},
    {"game_assets", "wolf_sitting.png", true},
    {"game_assets", "wolf_running_body_1.png", true},
    {"game_assets", "wolf_running_body_7.png", true},
    {"game_assets", "worlf/wolf_standing.png", true},
    {"game_assets", "worlf/wolf_running_body_4.png", true},
    {"game_assets", "level_hazard_swamp_snake.png", true},
    {"game_assets", "level_hazard_beach_crab.png", true},
    {"game_assets", "level_hazard_swamp_bat_03.png", false},
    {"game_assets", "level_hazard_beach_pelican_03.png", false},
    {"game_assets", "level_hazard_snow_owl_03.png", false},
    {"game_assets", "level_hazard_city_pigeon_03.png", false},
    {"game_assets", "level_hazard_lagoon_jellyfish_body.png", false},
    {"game_assets", "lagoon_shark_05.png", false},
    {"game_assets", "lagoon_shark_head_normal.png", false},
    {"level_assets_lagoon", "bottom_fish_mouth_front_1.png", false},
};

// A figure made of flat fills is mostly one colour or a few: a lit, shaded
// and textured hide changes colour from pixel to pixel. No one exact colour
// may cover a quarter of the figure's solid pixels (its dark ink, the outline
// the next rule asks for, aside; a jellyfish's bell lets a little light
// through, and counts as solid).
TEST(AnimalArt, EachCreatureIsShadedNotFilledFlat) {
    for (const Creature& c : kCreatures) {
        SCOPED_TRACE(std::string(c.group) + ": " + c.frame);
        const SheetFrame f = sheetFrame(c.group, c.frame);
        ASSERT_TRUE(f.ok);
        const ColourSpread spread = colourSpread(f, 200, 60);
        const int solid = spread.solid;
        ASSERT_GT(solid, 0) << "the frame is clear or all ink";
        const int commonest = spread.commonest;
        EXPECT_LT(commonest * 4, solid) << "one flat colour covers " << commonest << " of " << solid << " solid pixels";
    }
}

// The same over every frame the game draws a creature with, wherever it is
// used (the hunter's animal hats and pets, the hazards' frames of flight, the
// challenge icons), not only over the ones a level places; the jellyfish's
// membrane and tentacles are let through by the light and are left out.
TEST(AnimalArt, EveryCreatureFrameOfTheGameIsShadedNotFilledFlat) {
    int frames = 0;
    for (const GameFrame& g : gameFrames()) {
        if (g.subject != "creature" || g.name.find("jellyfish_") != std::string::npos) continue;
        SCOPED_TRACE(g.group + ": " + g.name);
        const SheetFrame f = sheetFrame(g.group, g.name);
        ASSERT_TRUE(f.ok);
        const ColourSpread spread = colourSpread(f, 200, 50);
        const int solid = spread.solid;
        if (solid < 150) continue; // too small to shade
        ++frames;
        const int commonest = spread.commonest;
        EXPECT_LT(commonest * 4, solid) << "one flat colour covers " << commonest << " of " << solid << " solid pixels";
    }
    EXPECT_GT(frames, 100);
}

// Drawn as the rest of the game is, a creature is inked round: where its
// solid pixels meet clear ones, most of them are dark.
TEST(AnimalArt, EachCreatureIsInkedRound) {
    for (const Creature& c : kCreatures) {
        SCOPED_TRACE(std::string(c.group) + ": " + c.frame);
        const SheetFrame f = sheetFrame(c.group, c.frame);
        ASSERT_TRUE(f.ok);
        int edge = 0, dark = 0;
        for (int y = 1; y + 1 < f.h; ++y)
            for (int x = 1; x + 1 < f.w; ++x) {
                const unsigned char* px = f.at(x, y);
                if (px[3] < 200) continue;
                const bool byClear = f.at(x - 1, y)[3] < 40 || f.at(x + 1, y)[3] < 40 || f.at(x, y - 1)[3] < 40 ||
                                     f.at(x, y + 1)[3] < 40;
                if (!byClear) continue;
                ++edge;
                dark += lightness(px) < 90;
            }
        ASSERT_GT(edge, 0);
        EXPECT_GE(dark * 2, edge) << dark << " of " << edge << " outline pixels are dark";
    }
}

// The game stands a creature's frame on the ground by the frame's foot: a
// creature that walks or lies on the ground reaches it there (its feet, its
// belly or its block's base in the frame's last rows), or it floats over the
// ground in play.
TEST(AnimalArt, EachCreatureOnTheGroundReachesItsFramesFoot) {
    for (const Creature& c : kCreatures) {
        if (!c.stands) continue;
        SCOPED_TRACE(std::string(c.group) + ": " + c.frame);
        const SheetFrame f = sheetFrame(c.group, c.frame);
        ASSERT_TRUE(f.ok);
        int lowest = -1;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y)[3] > 128) lowest = y;
        ASSERT_GE(lowest, 0) << "the frame is clear";
        EXPECT_GE(lowest, f.h - 1 - std::max(2, f.h / 30))
            << "the lowest solid row is " << lowest << " of a frame " << f.h << " high";
    }
}

} // namespace
} // namespace gx::test
