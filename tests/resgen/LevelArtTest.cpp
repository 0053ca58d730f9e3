// The generated pictures of a level's own things, read from the resource
// tree the build made: the aim reticle, the marker that points at a zombie
// out of sight, and the shaped ground blocks of the beach, the snow and the
// lagoon, which follow the slope their ground shape has and join the soil
// laid under them without a line.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "ResgenTestSupport.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"

namespace gx::test {
namespace {

using namespace resgen;

// The width a frame's row spans from its first to its last nearly opaque
// pixel (0 where the row is clear).
int opaqueWidthAt(const SheetFrame& f, int y) {
    int left = f.w, right = -1;
    for (int x = 0; x < f.w; ++x)
        if (f.at(x, y)[3] > 200) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    return right < left ? 0 : right - left + 1;
}

// A pixel's brightness, its channels weighted as the eye sees them.
double brightnessOf(const unsigned char* c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

int colourDistance(const unsigned char* a, const unsigned char* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

class LevelArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }
};

// The reticle marks where the gun points: a ring, clear in its middle so
// the target shows through (no close button's cross), red on most skies and
// white in the bright areas; the charge fill is a ring on the same circle.
TEST_F(LevelArt, TheAimReticleIsARingClearInItsMiddle) {
    const struct {
        const char* frame;
        bool white;
    } reticles[] = {
        {"crosshair_bg_50.png", false},
        {"crosshair_bg_50_white.png", true},
        {"crosshair_bg.png", false},
        {"crosshair_full_50.png", false},
    };
    for (const auto& r : reticles) {
        SCOPED_TRACE(r.frame);
        const SheetFrame f = sheetFrame("game_assets", r.frame);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.at(f.w / 2, f.h / 2)[3], 0) << "the middle is clear";
        EXPECT_EQ(f.at(f.w / 2 + f.w / 8, f.h / 2 + f.h / 8)[3], 0) << "nothing crosses the middle";
        // On the ring, half-way between two ticks.
        const double ring = 0.62 * (std::min(f.w, f.h) / 2.0);
        const unsigned char* on = f.at(int(std::lround(f.w / 2.0 + ring * std::sqrt(0.5))),
                                       int(std::lround(f.h / 2.0 + ring * std::sqrt(0.5))));
        EXPECT_GT(on[3], 200) << "the ring is drawn";
        if (r.white)
            EXPECT_GT(std::min({on[0], on[1], on[2]}), 200) << "a white ring";
        else
            EXPECT_GT(on[0], on[2] + 60) << "a red or golden ring";
        EXPECT_EQ(f.at(1, 1)[3], 0) << "clear in its corners";
    }
}

// The marker at the screen's edge for a zombie out of sight is its head and
// an arrow the game turns toward the zombie: a bare arrow whose tip is the
// middle of its right side, not a round button.
TEST_F(LevelArt, TheOutOfSightMarkersArrowIsAnArrow) {
    const SheetFrame f = sheetFrame("hud_assets", "zombie_arrow.png");
    ASSERT_TRUE(f.ok);
    EXPECT_GT(f.at(f.w - 3, f.h / 2)[3], 200) << "the tip at the right";
    EXPECT_EQ(f.at(f.w - 2, 1)[3], 0) << "clear beside the tip";
    EXPECT_EQ(f.at(1, 1)[3], 0);
    EXPECT_EQ(f.at(1, f.h - 2)[3], 0);
    const unsigned char* shaft = f.at(f.w / 4, f.h / 2);
    EXPECT_GT(shaft[3], 200) << "the shaft";
    EXPECT_GT(shaft[0], shaft[2] + 80) << "a yellow arrow, no blue button";
}

// A shaped block's ground rises from its lower left to its top right (the
// game mirrors it for a falling block): the sky shows above its low end,
// its top right is ground, and its soil is the even colour of the soil fill
// the game lays under it and of the flat strips beside it, fading out at
// its foot into that fill. The lagoon lays its sea floor's sand over the
// fill: there the block's soil is that sand, ripples and pebbles on the
// soil's colour, so that on average (within 6, the block's stones within 8)
// block, sand and fill are one colour while the sand is no even area.
TEST_F(LevelArt, ShapedGroundBlocksFollowTheirSlopeAndJoinTheSoil) {
    const struct {
        const char* group;
        const char* frame;
        const char* fillGroup;
        const char* fill;
        const char* strip;
        const char* sand; // laid over the fill, or none
    } blocks[] = {
        {"level_assets_beach", "beach_ground_4x1_1.png", "level_assets_beach", "beach_ground_color.png",
         "beach_ground_1x0_1.png", nullptr},
        {"level_assets_snow", "snow_ground_2x1_1.png", "bg_assets_snow", "snow_ground_color.png",
         "snow_ground_1x0_1.png", nullptr},
        {"level_assets_snow", "snow_ground_3x2_1.png", "bg_assets_snow", "snow_ground_color.png",
         "snow_ground_1x0_1.png", nullptr},
        {"level_assets_lagoon", "lagoon_ground_3x2_1.png", "level_assets_lagoon", "lagoon_ground_color.png",
         "lagoon_ground_1x0_1.png", "lagoon_seabed_sand.png"},
        {"level_assets_lagoon", "lagoon_ground_2x1_landing.png", "level_assets_lagoon", "lagoon_ground_color.png",
         "lagoon_ground_1x0_1.png", "lagoon_seabed_sand.png"},
    };
    // The mean colour of the opaque pixels of a frame's box.
    const auto meanOf = [](const SheetFrame& f, int x0, int y0, int x1, int y1) {
        double sum[3] = {0, 0, 0};
        long n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* px = f.at(x, y);
                if (px[3] != 255) continue;
                for (int c = 0; c < 3; ++c) sum[c] += px[c];
                ++n;
            }
        std::array<unsigned char, 4> mean{0, 0, 0, 0};
        for (int c = 0; c < 3 && n > 0; ++c) mean[c] = static_cast<unsigned char>(std::lround(sum[c] / n));
        mean[3] = n > 0 ? 255 : 0;
        return mean;
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.frame);
        const SheetFrame f = sheetFrame(b.group, b.frame);
        ASSERT_TRUE(f.ok);
        const SheetFrame fill = sheetFrame(b.fillGroup, b.fill);
        ASSERT_TRUE(fill.ok);
        const SheetFrame strip = sheetFrame(b.group, b.strip);
        ASSERT_TRUE(strip.ok);
        EXPECT_EQ(f.at(3, 3)[3], 0) << "sky above the slope's low end";
        EXPECT_EQ(f.at(f.w / 4, 3)[3], 0) << "sky above the slope's low end";
        EXPECT_EQ(f.at(f.w - 3, f.h / 4)[3], 255) << "ground at the top right";
        EXPECT_LT(f.at(f.w / 2, f.h - 1)[3], 40) << "the foot fades into the fill";
        const unsigned char* under = fill.at(fill.w / 2, fill.h / 2);
        EXPECT_LE(colourDistance(fill.at(1, 1), fill.at(fill.w - 2, fill.h - 2)), 3) << "the fill is even";
        int alike = 0, seen = 0;
        if (b.sand) {
            const SheetFrame sand = sheetFrame(b.group, b.sand);
            ASSERT_TRUE(sand.ok);
            // its mean is the fill's colour; a tenth of it or more differs
            // from that colour by 12 or more: ripples, patches, pebbles
            const auto sandMean = meanOf(sand, 0, 0, sand.w, sand.h);
            EXPECT_LE(colourDistance(sandMean.data(), under), 6) << "the sand keeps the soil's colour";
            for (int y = 0; y < sand.h; ++y)
                for (int x = 0; x < sand.w; ++x, ++seen) alike += colourDistance(sand.at(x, y), under) >= 12;
            EXPECT_GE(alike * 10, seen) << "the sand is an even area: " << alike << " of " << seen << " differ";
            // the block's soil, clear of its surface band and its foot, is
            // that sand on average
            const auto soilMean = meanOf(f, f.w / 2, f.h / 3, f.w - 4, f.h * 2 / 3);
            ASSERT_EQ(soilMean[3], 255);
            EXPECT_LE(colourDistance(soilMean.data(), sandMean.data()), 8) << "the block's soil is the sand";
        } else {
            // Down the block's right side, clear of the surface band and of
            // its fading foot, the soil is the fill's colour but for a few
            // pebbles.
            for (int y = f.h / 3; y < f.h * 2 / 3; ++y, ++seen) {
                const unsigned char* soil = f.at(f.w - 6, y);
                alike += soil[3] == 255 && colourDistance(soil, under) <= 3;
            }
            EXPECT_GE(alike * 10, seen * 7) << "the block's soil is the fill's: " << alike << " of " << seen;
        }
        // Along the strip's soil the colour is the fill's: in each column
        // its lowest opaque row (the beach's soil ends 16 points under the
        // line, where the sand's texture laid over the fill shows through;
        // the other areas' reaches the frame's bottom).
        alike = seen = 0;
        for (int x = 0; x < strip.w; ++x, ++seen) {
            int y = strip.h - 1;
            while (y > strip.h / 2 && strip.at(x, y)[3] < 255) --y;
            alike += colourDistance(strip.at(x, y), under) <= 3;
        }
        EXPECT_GE(alike * 10, seen * 7) << "the strip's soil is the fill's: " << alike << " of " << seen;
    }
}

// The beach's sand, laid edge to edge over its fills of one colour: on
// average it is the soil's colour (within 6), so the strips and blocks run
// into it without a line, while a tenth of it or more differs from that
// colour by 12 or more (ripples, damp patches, footprints, shells,
// driftwood), and its opposite sides match, so the tiles join without a
// seam: each pixel of the left column is within 40 of the one of the right
// column in its row on average, as of the top row and the bottom one.
TEST_F(LevelArt, TheBeachsSandIsTexturedOnTheSoilsColourAndTiles) {
    const SheetFrame sand = sheetFrame("level_assets_beach", "beach_sand.png");
    ASSERT_TRUE(sand.ok) << "no sand texture";
    const SheetFrame fill = sheetFrame("level_assets_beach", "beach_ground_color.png");
    ASSERT_TRUE(fill.ok);
    const unsigned char* soil = fill.at(fill.w / 2, fill.h / 2);
    double sum[3] = {0, 0, 0};
    int differing = 0;
    for (int y = 0; y < sand.h; ++y)
        for (int x = 0; x < sand.w; ++x) {
            const unsigned char* px = sand.at(x, y);
            ASSERT_EQ(px[3], 255) << "the sand is opaque";
            for (int c = 0; c < 3; ++c) sum[c] += px[c];
            differing += colourDistance(px, soil) >= 12;
        }
    unsigned char mean[4] = {0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<unsigned char>(std::lround(sum[c] / (sand.w * sand.h)));
    EXPECT_LE(colourDistance(mean, soil), 6) << "the sand keeps the soil's colour";
    EXPECT_GE(differing * 10, sand.w * sand.h) << "the sand is an even area: " << differing << " differ";
    double across = 0, down = 0;
    for (int y = 0; y < sand.h; ++y) across += colourDistance(sand.at(0, y), sand.at(sand.w - 1, y));
    for (int x = 0; x < sand.w; ++x) down += colourDistance(sand.at(x, 0), sand.at(x, sand.h - 1));
    EXPECT_LE(across / sand.h, 40) << "a seam between tiles side by side";
    EXPECT_LE(down / sand.w, 40) << "a seam between tiles one over the other";
}

// The wet sand under the surf's foam carries the sheen of standing water.
// Drawn as short bars of one brightness and much the same length it read as
// the dashes painted down a road. Each sliver of sheen fades out along its
// length, so less than half of it is near its brightest, and they differ in
// length: the longest is at least three times the shortest.
TEST_F(LevelArt, TheWetSandsSheenFadesAlongSliversOfManyLengths) {
    const SheetFrame f = sheetFrame("level_assets_beach", "beach_shore_surf.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 128.0;
    // the wet sand's lower edge: 14 points of dry beach over the walking
    // line, which lies 4 points over the tile's foot
    const double wetFoot = f.h - 18 * u;
    // per column, how much lighter than the sand of its row the wet sand's
    // lightest row there is
    std::vector<double> lighter(static_cast<size_t>(f.w), 0);
    for (int y = static_cast<int>(wetFoot - 6.5 * u); y < static_cast<int>(wetFoot - 1 * u); ++y) {
        std::vector<double> lum(static_cast<size_t>(f.w));
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            lum[static_cast<size_t>(x)] = (c[0] + c[1] + c[2]) / 3.0;
        }
        std::vector<double> sorted = lum;
        std::nth_element(sorted.begin(), sorted.begin() + f.w / 2, sorted.end());
        const double sand = sorted[static_cast<size_t>(f.w / 2)];
        for (int x = 0; x < f.w; ++x)
            lighter[static_cast<size_t>(x)] =
                std::max(lighter[static_cast<size_t>(x)], lum[static_cast<size_t>(x)] - sand);
    }
    // the slivers: runs of columns clearly lighter than the sand, leaving out
    // those cut by the tile's edges
    int shortest = f.w, longest = 0, slivers = 0, judged = 0;
    for (int x = 0; x < f.w;) {
        if (lighter[static_cast<size_t>(x)] <= 8) {
            ++x;
            continue;
        }
        const int from = x;
        double peak = 0;
        while (x < f.w && lighter[static_cast<size_t>(x)] > 8) peak = std::max(peak, lighter[static_cast<size_t>(x++)]);
        if (from == 0 || x == f.w) continue;
        const int length = x - from;
        int bright = 0;
        for (int i = from; i < x; ++i) bright += lighter[static_cast<size_t>(i)] >= 0.8 * peak;
        // (a sliver of a few pixels is too short to show how it fades)
        if (length >= 5) {
            SCOPED_TRACE("the sliver from column " + std::to_string(from));
            EXPECT_LT(bright * 2, length) << "a bar of one brightness, not a fading gloss";
            ++judged;
        }
        shortest = std::min(shortest, length);
        longest = std::max(longest, length);
        ++slivers;
    }
    ASSERT_GE(slivers, 3) << "the wet sand shows its sheen";
    EXPECT_GE(judged, 2) << "slivers long enough to be seen fading";
    EXPECT_GE(longest, 3 * shortest) << "slivers of many lengths";
}

// Where the beach's or the snow's high ground ends, its face falls from
// the surface to the cliff's foot, which the cliff's slice carries on
// below: ground on its inner side, sky beyond its face, never a full
// column. The snow's rock recedes downward in a curve into a narrow wall;
// the beach's sand stands as the upright side of a cleft, as wide at its
// foot as at its rim, and its slice carries that whole width on.
TEST_F(LevelArt, ACliffIsAFaceWithTheSkyBeyondIt) {
    struct Case {
        const char* area;
        bool upright; // the face keeps its width down to its foot
    };
    for (const Case& c : {Case{"beach", true}, Case{"snow", false}}) {
        SCOPED_TRACE(c.area);
        const std::string group = std::string("level_assets_") + c.area;
        const SheetFrame face = sheetFrame(group, std::string(c.area) + "_ground_cliff_1.png");
        ASSERT_TRUE(face.ok);
        const SheetFrame slice = sheetFrame(group, std::string(c.area) + "_ground_cliff_slice.png");
        ASSERT_TRUE(slice.ok);
        EXPECT_EQ(face.at(face.w / 2, 3)[3], 0) << "sky above the surface";
        EXPECT_EQ(face.at(face.w / 2, 56)[3], 255) << "ground under the surface";
        EXPECT_EQ(face.at(face.w - 3, 40)[3], 0) << "sky beyond the top of the face";
        EXPECT_EQ(face.at(3, face.h - 2)[3], 255) << "the wall at its foot";
        EXPECT_EQ(slice.at(3, slice.h / 2)[3], 255) << "the slice carries the wall on";
        EXPECT_LE(colourDistance(face.at(3, face.h - 2), slice.at(3, slice.h / 2)), 3) << "the two join";
        if (c.upright) {
            EXPECT_EQ(face.at(face.w / 2, face.h * 3 / 4)[3], 255) << "the face stands down to its foot";
            EXPECT_EQ(face.at(face.w - 3, face.h * 3 / 4)[3], 0) << "with the sky beyond it";
            EXPECT_EQ(slice.at(slice.w / 2, slice.h / 2)[3], 255) << "the slice carries the face's width on";
            EXPECT_EQ(slice.at(slice.w - 3, slice.h / 2)[3], 0) << "and no more";
        } else {
            EXPECT_EQ(face.at(face.w / 2, face.h * 3 / 4)[3], 0) << "the face recedes downward";
            EXPECT_EQ(slice.at(slice.w / 2, slice.h / 2)[3], 0) << "and only the wall";
        }
    }
}

// The beach's cliff is the near side of a cleft cut down into the sand: its
// face stands upright or leans back a little from its rim, never reaching
// further out over the gap at its top than lower down. On every row from
// just under the rim (row 60) to the frame's foot, the face's edge (the last
// opaque column) lies no more than 5 points inside its edge at the rim (row
// 56; the crumbled bites are up to 3 deep, on bends of a point or two) and
// no more than 10 points further out;
// at the foot the slice's edge lies within 3 points of the face's. The face
// once overhung the gap: 70 points out at its rim, 16 at its foot, so the
// gap widened down to its water.
TEST_F(LevelArt, ABeachCliffsFaceStandsUprightDownToItsFoot) {
    const SheetFrame face = sheetFrame("level_assets_beach", "beach_ground_cliff_1.png");
    ASSERT_TRUE(face.ok);
    const SheetFrame slice = sheetFrame("level_assets_beach", "beach_ground_cliff_slice.png");
    ASSERT_TRUE(slice.ok);
    ASSERT_GT(face.h, 280);
    const auto edgeOf = [](const SheetFrame& f, int y) {
        for (int x = f.w - 1; x >= 0; --x)
            if (f.at(x, y)[3] >= 250) return x + 1;
        return 0;
    };
    const int rim = edgeOf(face, 56);
    int inside = 0, outside = 0, worstIn = rim, worstOut = rim;
    for (int y = 60; y < face.h; ++y) {
        const int edge = edgeOf(face, y);
        inside += edge < rim - 5;
        outside += edge > rim + 10;
        worstIn = std::min(worstIn, edge);
        worstOut = std::max(worstOut, edge);
    }
    EXPECT_EQ(inside, 0) << "the face recedes under its rim (edge " << rim << " at row 56, " << worstIn
                         << " at its furthest in)";
    EXPECT_EQ(outside, 0) << "the face juts out under its rim (edge " << rim << " at row 56, " << worstOut
                          << " at its furthest out)";
    EXPECT_LE(std::abs(edgeOf(slice, slice.h / 2) - edgeOf(face, face.h - 2)), 3)
        << "the slice carries the face's foot on (" << edgeOf(slice, slice.h / 2) << " and " << edgeOf(face, face.h - 2)
        << ")";
}

// A cliff's face edge is broken, not one smooth curve cut as with a knife:
// the beach's sand crumbled in small bites, the snow's rock broken in facets
// at many angles with steps where a bed stands out over a fallen one. Down
// the face's falling part (rows 62 to 270), the edge is taken to a part of a
// pixel (the last opaque column and the cover of the one beyond it); over
// rows three apart it bends (its second difference) by a pixel or more on 8
// or more rows. A smooth curve bends by a tenth of a pixel there, and the
// snow's face was one: in the game, with the ground's layers carried into
// it, it read as ruler-straight sides down a chasm.
TEST_F(LevelArt, ACliffsFaceEdgeIsBrokenNotOneSmoothCurve) {
    for (const char* area : {"beach", "snow"}) {
        SCOPED_TRACE(area);
        const SheetFrame face =
            sheetFrame(std::string("level_assets_") + area, std::string(area) + "_ground_cliff_1.png");
        ASSERT_TRUE(face.ok);
        ASSERT_GT(face.h, 280);
        const auto edgeAt = [&](int y) {
            for (int x = face.w - 1; x >= 0; --x)
                if (face.at(x, y)[3] >= 250) return x + 1 + (x + 1 < face.w ? face.at(x + 1, y)[3] / 255.0 : 0.0);
            return 0.0;
        };
        int bends = 0;
        for (int y = 62; y <= 270; ++y) bends += std::fabs(edgeAt(y - 3) + edgeAt(y + 3) - 2 * edgeAt(y)) >= 1.0;
        EXPECT_GE(bends, 8) << "the face's edge bends by a pixel on only " << bends << " rows";
    }
}

// The game hangs a cliff's face from 49.5 points under its frame's top at
// the ground's line (the snow's 10 points under the line its strips stand
// at), so the face's surface must lie there: one drawn higher stood over the
// strip beside it as a pillar's cap, a step the ground does not have.
TEST_F(LevelArt, ACliffsSurfaceMeetsTheStripBesideIt) {
    struct Case {
        const char* area;
        int clearRow;  // just above the strip's surface
        int groundRow; // just under it
    };
    for (const Case& c : {Case{"beach", 47, 52}, Case{"snow", 37, 42}}) {
        SCOPED_TRACE(c.area);
        const SheetFrame face =
            sheetFrame(std::string("level_assets_") + c.area, std::string(c.area) + "_ground_cliff_1.png");
        ASSERT_TRUE(face.ok);
        for (const int x : {3, face.w / 3, face.w / 2}) {
            SCOPED_TRACE(x);
            EXPECT_LT(face.at(x, c.clearRow)[3], 40) << "sky just above the strip's surface";
            EXPECT_EQ(face.at(x, c.groundRow)[3], 255) << "ground just under it";
        }
    }
}

// The share of a frame's opaque pixels (alpha above 200) that `pick` holds.
template <typename Pick>
double opaqueShare(const SheetFrame& f, Pick pick) {
    int opaque = 0, picked = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (c[3] <= 200) continue;
            ++opaque;
            if (pick(c)) ++picked;
        }
    return opaque == 0 ? 0.0 : double(picked) / opaque;
}

bool zombieGreen(const unsigned char* c) {
    return c[1] > c[2] + 20 && c[1] >= c[0];
}

bool buttonBlue(const unsigned char* c) {
    return c[2] > c[0] + 40 && c[2] > c[1];
}

// Over a pit's hole the head of the zombie hiding in it swings: a green
// zombie's head, not the blue round badge of a button.
TEST_F(LevelArt, TheMarkerOverAHiddenZombieIsItsHead) {
    const SheetFrame f = sheetFrame("game_assets", "zombie_swamp_icon.png");
    ASSERT_TRUE(f.ok);
    EXPECT_GT(opaqueShare(f, zombieGreen), 0.4) << "mostly a zombie's green skin";
    EXPECT_LT(opaqueShare(f, buttonBlue), 0.1) << "no blue badge";
    EXPECT_EQ(f.at(0, 0)[3], 0) << "clear in its corners";
}

// The lagoon's backdrop below the water line is a tile the game repeats
// sideways: water over the floor, opaque everywhere, no sky's pale-yellow
// sun or white clouds, and its two sides join.
TEST_F(LevelArt, TheLagoonsUnderwaterBackdropIsWaterOverItsFloor) {
    const SheetFrame f = sheetFrame("bg_assets_lagoon", "lagoon_underwater_bg_pattern.png");
    ASSERT_TRUE(f.ok);
    int clear = 0, sunOrCloud = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (c[3] < 250) ++clear;
            if (c[0] > 200 && c[1] > 200) ++sunOrCloud;
        }
    EXPECT_EQ(clear, 0) << "opaque";
    EXPECT_EQ(sunOrCloud, 0) << "no sun and no clouds under water";
    const unsigned char* water = f.at(f.w / 2, f.h / 10);
    EXPECT_GT(water[2], water[0] + 60) << "water at the top";
    int worst = 0;
    for (int y = 0; y < f.h; ++y) worst = std::max(worst, colourDistance(f.at(0, y), f.at(f.w - 1, y)));
    EXPECT_LT(worst, 40) << "the sides join";
}

// A strip of the beach, the snow or the lagoon hangs from the middle of its
// frame at the ground's line, as a block's slope and a cliff's top hang at
// that line: above the middle the sky shows, the surface band begins at
// the middle, and soil fills its bottom (the beach's soil ends 16 points
// under the line, where the game lays the sand's texture over a block's
// body: under it the frame is clear and the same texture laid over the fill
// behind the strip shows). A strip whose surface lay at the frame's top
// stood 20 points above the blocks beside it, a step in the ground that the
// ground's shape does not have.
TEST_F(LevelArt, AStripsSurfaceLiesAtTheGroundLineInItsMiddle) {
    const struct {
        const char* group;
        const char* frame;
        double points; // the frame's width in points
        double soil;   // how far the soil reaches under the line (points; 0: to the bottom)
    } strips[] = {
        {"level_assets_beach", "beach_ground_1x0_1.png", 100, 16},
        {"level_assets_snow", "snow_ground_1x0_1.png", 100, 0},
        {"level_assets_lagoon", "lagoon_ground_1x0_1.png", 100, 0},
        {"level_assets_lagoon", "lagoon_ground_1x0_2.png", 100, 0},
    };
    for (const auto& s : strips) {
        SCOPED_TRACE(s.frame);
        const SheetFrame f = sheetFrame(s.group, s.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.w / s.points;
        for (int x : {2, f.w / 3, f.w / 2, f.w - 3}) {
            EXPECT_EQ(f.at(x, 1)[3], 0) << "sky above the line at " << x;
            EXPECT_EQ(f.at(x, f.h / 2 - 4)[3], 0) << "sky just above the line at " << x;
            EXPECT_EQ(f.at(x, f.h / 2 + 3)[3], 255) << "the surface under the line at " << x;
            if (s.soil == 0) {
                EXPECT_EQ(f.at(x, f.h - 1)[3], 255) << "soil at the bottom at " << x;
                continue;
            }
            // the beach's soil ends where the sand's texture begins
            const int foot = f.h / 2 + static_cast<int>(std::lround(s.soil * u));
            EXPECT_EQ(f.at(x, foot - 1)[3], 255) << "soil over its foot at " << x;
            EXPECT_EQ(f.at(x, std::min(f.h - 1, foot + 1))[3], 0) << "clear under the soil's foot at " << x;
        }
    }
}

// The lagoon's sea-floor blocks rise in a soft S whatever their size, the
// shore's landing too: each surface leaves the ground level at its low end
// and meets it level at its high end, so a block joins the strip or the
// block beside it without a kink in the grass edge (the straight ramps met
// the level S of the block before them at an angle). The top of the
// surface, the first opaque row, lies within 2 pixels over the first and
// over the last 4 % of the width.
TEST_F(LevelArt, TheLagoonsBlocksMeetTheGroundBesideThemLevel) {
    for (const char* frame : {"lagoon_ground_1x1_1.png", "lagoon_ground_2x1_1.png", "lagoon_ground_2x1_landing.png",
                              "lagoon_ground_3x1_3.png", "lagoon_ground_2x2_1.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_lagoon", frame);
        ASSERT_TRUE(f.ok);
        const auto surface = [&f](int x) {
            int y = 0;
            while (y < f.h && f.at(x, y)[3] < 128) ++y;
            return y;
        };
        const int reach = std::max(2, f.w * 4 / 100);
        EXPECT_LE(std::abs(surface(1) - surface(reach)), 2) << "the low end rises at once";
        EXPECT_LE(std::abs(surface(f.w - 2) - surface(f.w - 1 - reach)), 2) << "the high end still climbs";
        EXPECT_GT(surface(1) - surface(f.w - 2), f.h / 3) << "no rise";
    }
}

// A lagoon house's stilts that lie over the actors are a thin post at each
// corner of its deck and nothing between: the middle nine tenths of the
// picture are clear, where thick posts stood in front of a hunter walking
// under the house. The posts and braces that carry it are in its back
// picture, behind the actors: three thick posts or more reach its foot.
TEST_F(LevelArt, AStiltHousesFrontPostsLeaveTheWayUnderItClear) {
    for (const char* size : {"200", "300"}) {
        SCOPED_TRACE(size);
        const SheetFrame front =
            sheetFrame("level_assets_lagoon", std::string("lagoon_game_house_pillars_") + size + "_front.png");
        const SheetFrame back =
            sheetFrame("level_assets_lagoon", std::string("lagoon_game_house_pillars_") + size + "_back.png");
        ASSERT_TRUE(front.ok);
        ASSERT_TRUE(back.ok);
        int covered = 0, corners = 0;
        for (int y = 0; y < front.h; ++y)
            for (int x = 0; x < front.w; ++x) {
                if (front.at(x, y)[3] == 0) continue;
                if (x > front.w / 20 && x < front.w - front.w / 20)
                    ++covered;
                else
                    ++corners;
            }
        EXPECT_EQ(covered, 0) << "posts in front of the way under the house";
        EXPECT_GT(corners, 0) << "no corner posts";
        // thick posts: runs of 12 opaque pixels or more along the foot
        int thick = 0, run = 0;
        for (int x = 0; x <= back.w; ++x) {
            if (x < back.w && back.at(x, back.h - 1)[3] == 255) {
                ++run;
                continue;
            }
            thick += run >= 12;
            run = 0;
        }
        EXPECT_GE(thick, 3) << "the deck's posts are not behind the actors";
    }
}

// The snow's ground is a snowy hill, not one more shade of its sky: a white
// cap on its strips, and under it a body far darker than any of the sky's
// and the mountains' colours, so that ground and sky part at a glance. The
// small balls the game scatters in it are stones, not snowflakes.
TEST_F(LevelArt, TheSnowsGroundPartsFromItsSky) {
    const SheetFrame soil = sheetFrame("bg_assets_snow", "snow_ground_color.png");
    ASSERT_TRUE(soil.ok);
    const unsigned char* body = soil.at(soil.w / 2, soil.h / 2);
    for (const char* sky : {"snow_sky_color_top.png", "snow_sky_color_bottom.png", "snow_sky_gradient.png",
                            "snow_mountain_color.png", "snow_mountain_gradient.png"}) {
        SCOPED_TRACE(sky);
        const SheetFrame f = sheetFrame("bg_assets_snow", sky);
        ASSERT_TRUE(f.ok);
        for (int y : {1, f.h / 2, f.h - 2}) {
            const unsigned char* c = f.at(f.w / 2, y);
            EXPECT_GE(colourDistance(body, c), 80) << "row " << y;
            EXPECT_LT(body[0] + body[1] + body[2] + 120, c[0] + c[1] + c[2]) << "the ground is darker, row " << y;
        }
    }
    const SheetFrame strip = sheetFrame("level_assets_snow", "snow_ground_1x0_1.png");
    ASSERT_TRUE(strip.ok);
    const unsigned char* cap = strip.at(strip.w / 2, strip.h / 2 + 5);
    EXPECT_GT(std::min({cap[0], cap[1], cap[2]}), 220) << "a white snow cap";
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "snow_ground_detail_ball_" + std::to_string(n) + ".png";
        SCOPED_TRACE(name);
        const SheetFrame ball = sheetFrame("level_assets_snow", name);
        ASSERT_TRUE(ball.ok);
        const unsigned char* c = ball.at(ball.w / 2, ball.h / 2);
        EXPECT_EQ(c[3], 255) << "a solid stone";
        EXPECT_LT(std::min({c[0], c[1], c[2]}), 200) << "no white snowflake";
        EXPECT_EQ(ball.at(0, 0)[3], 0) << "a round stone, clear in its corners";
    }
}

// Under the snow the ground is frozen earth, not a bare dark plain (it
// read as asphalt) nor flat grey stripes: a rim of hoarfrost lies on the
// soil right under the snow and a band of darker, wetter earth under it, on
// strips and on blocks alike so that they join, and the soil is plain again
// deeper down. The row 18 points under the surface is rimed (far lighter
// and bluer than the soil), the row 25 under it darker than the soil (by 40
// or more over the three channels), the row 36 points under it soil again.
// (Two pale bands of hoarfrost lay under the snow, 22 points under it as
// pale as here 18 under, and read as flat grey stripes.)
TEST_F(LevelArt, TheSnowsSoilIsRimedWithFrostUnderItsSnow) {
    const SheetFrame soil = sheetFrame("bg_assets_snow", "snow_ground_color.png");
    ASSERT_TRUE(soil.ok);
    const unsigned char* earth = soil.at(soil.w / 2, soil.h / 2);
    const struct {
        const char* frame;
        bool strip; // hangs from its middle; a block's surface is its first solid row
    } pieces[] = {
        {"snow_ground_1x0_1.png", true},
        {"snow_ground_3x2_1.png", false},
        {"snow_ground_4x1_1.png", false},
    };
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.frame);
        const SheetFrame f = sheetFrame("level_assets_snow", piece.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.w / (piece.strip ? 100.0 : piece.frame[12] == '3' ? 300.0 : 400.0);
        for (int x : {f.w / 8, f.w / 2, f.w * 7 / 8}) {
            int surface = f.h / 2;
            if (!piece.strip) {
                surface = 0;
                while (surface < f.h && f.at(x, surface)[3] < 128) ++surface;
            }
            const int rimed = surface + static_cast<int>(18 * u), wet = surface + static_cast<int>(25 * u);
            const int deeper = surface + static_cast<int>(36 * u);
            if (wet >= f.h) {
                ADD_FAILURE() << "no room for the frozen soil under the snow at " << x;
                continue;
            }
            const unsigned char* c = f.at(x, rimed);
            EXPECT_GT(c[0] + c[1] + c[2], earth[0] + earth[1] + earth[2] + 150) << "frost at " << x;
            EXPECT_GT(c[2], earth[2] + 60) << "a cold rime at " << x;
            const unsigned char* d = f.at(x, wet);
            EXPECT_LT(d[0] + d[1] + d[2] + 40, earth[0] + earth[1] + earth[2]) << "darker earth at " << x;
            if (deeper < f.h) {
                EXPECT_LE(colourDistance(f.at(x, deeper), earth), 30) << "soil again at " << x;
            }
        }
    }
}

// The frozen rock tile the game lays from 70 points under the ground's line
// shows the frozen soil's layers where it begins, not a wide band of plain
// soil: from a tenth of its height it is solid, and between an eighth and
// two fifths down a pale rimed layer and a dark gravelly one cross its
// middle column, and a flat lens of ice (light and blue) lies in them (one
// at its own depth: a lens in every layer read as a ruled row of them).
TEST_F(LevelArt, TheFrozenRockBeginsWithLayersOfFrozenSoil) {
    const SheetFrame f = sheetFrame("bg_assets_snow", "snow_ground_deep_rock.png");
    const SheetFrame soil = sheetFrame("bg_assets_snow", "snow_ground_color.png");
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(soil.ok);
    const unsigned char* earth = soil.at(soil.w / 2, soil.h / 2);
    const int sum = earth[0] + earth[1] + earth[2];
    const int from = f.h / 8, to = f.h * 2 / 5;
    int ice = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            ice += std::min({c[0], c[1], c[2]}) > 180 && c[2] > c[0] + 10;
        }
    EXPECT_GT(ice, f.w * f.h / 2000) << "a lens of ice in the frozen soil";
    bool pale = false, darkLayer = false;
    int seeThrough = 0;
    for (int y = from; y < to; ++y) {
        const unsigned char* c = f.at(f.w / 2, y);
        seeThrough += c[3] < 255;
        pale |= c[0] + c[1] + c[2] > sum + 120;
        darkLayer |= c[0] + c[1] + c[2] + 45 < sum;
    }
    EXPECT_EQ(seeThrough, 0) << "rows not yet solid";
    EXPECT_TRUE(pale) << "a rimed layer";
    EXPECT_TRUE(darkLayer) << "a dark layer";
}

// The stones in a raised block's soil lie under its surface and thin out
// with depth, so that the block's body ends in the plain fill below without
// a row where the stones stop: far fewer stone pixels lie deeper than 60
// points under the surface than in the 30 points under its band.
TEST_F(LevelArt, StonesInABlocksSoilThinOutWithDepth) {
    const struct {
        const char* group;
        const char* frame;
    } blocks[] = {
        {"level_assets_beach", "beach_ground_4x1_1.png"}, {"level_assets_beach", "beach_ground_3x2_1.png"},
        {"level_assets_beach", "beach_ground_4x2_1.png"}, {"level_assets_snow", "snow_ground_4x1_1.png"},
        {"level_assets_snow", "snow_ground_4x2_2.png"},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.frame);
        const SheetFrame f = sheetFrame(b.group, b.frame);
        ASSERT_TRUE(f.ok);
        const unsigned char* soil = f.at(f.w - 6, f.h / 2);
        int nearSurface = 0, deep = 0;
        // the upper part of the slope and the level top, where the soil is deep
        for (int x = f.w / 2; x < f.w - 2; ++x) {
            int top = 0;
            while (top < f.h && f.at(x, top)[3] < 255) ++top;
            const int below = top + 20; // under the surface band
            for (int y = below; y < f.h - 45; ++y) {
                const unsigned char* c = f.at(x, y);
                if (c[3] < 255 || colourDistance(c, soil) <= 12) continue;
                if (y < below + 30)
                    ++nearSurface;
                else if (y >= top + 62)
                    ++deep;
            }
        }
        EXPECT_GT(nearSurface, 20) << "stones under the surface";
        EXPECT_LT(deep * 8, nearSurface) << "few deep down: " << deep << " against " << nearSurface;
    }
}

// A bush that stands on the ground (the game hangs it from its foot) has a
// base there, tufts and its shadow along the frame's bottom, instead of a
// round underside that floats over the surface.
TEST_F(LevelArt, AStandingBushHasABaseOnTheGround) {
    const struct {
        const char* group;
        const char* frame;
    } bushes[] = {
        {"bg_assets_beach", "beach_front_item_1.png"},     {"bg_assets_snow", "snow_front_item_2.png"},
        {"level_assets_beach", "beach_border_bush_1.png"}, {"level_assets_snow", "snow_border_bush_2.png"},
        {"level_assets_swamp", "swamp_border_bush_1.png"},
    };
    for (const auto& b : bushes) {
        SCOPED_TRACE(b.frame);
        const SheetFrame f = sheetFrame(b.group, b.frame);
        ASSERT_TRUE(f.ok);
        int based = 0;
        for (int x = 0; x < f.w; ++x) based += f.at(x, f.h - 3)[3] > 100;
        EXPECT_GT(based * 10, f.w * 5) << "the foot covers half the width: " << based << " of " << f.w;
        EXPECT_EQ(f.at(0, f.h - 1)[3], 0) << "inside the frame at its corners";
        EXPECT_EQ(f.at(f.w - 1, f.h - 1)[3], 0);
    }
}

// The beach's front plants stand in front of everything and rise from under
// the screen's bottom edge, so mostly their upper part is seen, often under
// the HUD's buttons. That part is leaf tips standing apart, which read as a
// plant: a round crown there read as a green blob. A sixth of the plant's
// height below its top, a row crosses at least three separate leaves, none
// of them wider than a quarter of the frame.
TEST_F(LevelArt, TheBeachsFrontPlantsShowLeafTipsAtTheirTop) {
    for (const char* name : {"beach_front_item_1.png", "beach_front_item_2.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_beach", name);
        ASSERT_TRUE(f.ok);
        const auto opaque = [&](int x, int y) { return f.at(x, y)[3] > 128; };
        int top = -1;
        for (int y = 0; y < f.h && top < 0; ++y)
            for (int x = 0; x < f.w; ++x)
                if (opaque(x, y)) {
                    top = y;
                    break;
                }
        ASSERT_GE(top, 0) << "an empty frame";
        const int row = top + (f.h - top) / 6;
        int runs = 0, widest = 0, run = 0;
        for (int x = 0; x <= f.w; ++x) {
            if (x < f.w && opaque(x, row)) {
                ++run;
                continue;
            }
            if (run > 0) ++runs;
            widest = std::max(widest, run);
            run = 0;
        }
        EXPECT_GE(runs, 3) << "leaves crossed in row " << row;
        EXPECT_LT(widest * 4, f.w) << "the widest leaf in row " << row;
    }
}

// Where a shore meets the lagoon's water the game stands the swell's frame
// (60 x 80) on the water line, 60 points over the landing's foot, its middle
// 97 points along the landing (200 x 150, hanging from a third of its
// height 5 points over the foot): a frame pixel (x, y) lies over the
// landing's pixel (x + 67, y - 35). The swell and its foam lie on the water:
// never over the landing's ground, never more than 4 points over the water
// line, and some white foam is there. They lap up to the shore: along the
// water line no more than 4 points of open water lie between the swell and
// the landing's grass (once the landing rose in a soft S, its grass met the
// water 20 points further in than the foam reached).
TEST_F(LevelArt, TheShoresFoamLiesOnTheWaterAndNotOnTheShore) {
    const SheetFrame f = sheetFrame("level_assets_lagoon", "lagoon_water_border.png");
    const SheetFrame land = sheetFrame("level_assets_lagoon", "lagoon_ground_2x1_landing.png");
    ASSERT_TRUE(f.ok);
    ASSERT_TRUE(land.ok);
    ASSERT_EQ(f.w, 60);
    ASSERT_EQ(f.h, 80);
    ASSERT_EQ(land.w, 200);
    ASSERT_EQ(land.h, 150);
    int onGround = 0, overWater = 0, foam = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (c[3] <= 10) continue;
            const int ly = y - 35;
            if (ly >= 0 && land.at(x + 67, ly)[3] > 10) ++onGround;
            if (y < f.h - 4) ++overWater;
            if (c[3] > 100 && c[0] > 220 && c[1] > 220 && c[2] > 220) ++foam;
        }
    EXPECT_EQ(onGround, 0) << "swell or foam over the shore's ground";
    EXPECT_EQ(overWater, 0) << "swell or foam standing over the water line";
    EXPECT_GT(foam, 10) << "no foam where the water laps";
    const int line = f.h - 1;
    int swellEnds = -1, groundStarts = f.w;
    for (int x = 0; x < f.w; ++x)
        if (f.at(x, line)[3] > 10) swellEnds = x;
    for (int x = f.w - 1; x >= 0; --x)
        if (land.at(x + 67, line - 35)[3] > 10) groundStarts = x;
    ASSERT_LT(groundStarts, f.w) << "the landing's grass does not meet the water line in the frame";
    EXPECT_LE(groundStarts - swellEnds - 1, 4)
        << "open water from " << swellEnds + 1 << " to the grass at " << groundStarts;
}

// The lagoon's docks are walked on their deck's boards, 17 points over the
// deck picture's foot (200 x 64), where the level's dock has its top: from
// the foot up, between the railing's posts, the picture is drawn all the way
// to the boards' top 16 to 19 points up and no further, so the boards are
// the top of the deck and not a wall of planks in front of which a bin
// seemed to hang. What the level stands on a deck (a bin, a
// deckchair, a parasol) stands on its frame's foot, which the level puts on
// the boards: drawn in the foot row (the bin ended 3 points over it).
TEST_F(LevelArt, ADocksDeckIsWalkedOnItsBoardsAndWhatStandsOnItReachesItsFoot) {
    const SheetFrame deck = sheetFrame("level_assets_lagoon", "lagoon_dock_piece.png");
    ASSERT_TRUE(deck.ok);
    ASSERT_EQ(deck.h, 64);
    for (const int x : {50, 150}) {
        SCOPED_TRACE(x);
        int y = deck.h - 1;
        while (y >= 0 && deck.at(x, y)[3] > 128) --y;
        const int boards = deck.h - 1 - y;
        EXPECT_GE(boards, 16) << "the deck's top under the walked line";
        EXPECT_LE(boards, 19) << "the deck's top over the walked line";
        EXPECT_GE(y, 0) << "a wall of planks up to the frame's top";
    }
    for (const char* frame :
         {"lagoon_obstacle_trashcan.png", "lagoon_obstacle_chair.png", "lagoon_obstacle_umbrella.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_lagoon", frame);
        ASSERT_TRUE(f.ok);
        int foot = 0;
        for (int x = 0; x < f.w; ++x) foot += f.at(x, f.h - 1)[3] > 128 ? 1 : 0;
        EXPECT_GT(foot, 0) << "it stands over its frame's foot";
    }
}

// The beach's ice-cream van (300 x 140, standing on its frame's foot, the
// cone the level stands on it a picture of its own whose tip the level puts
// at (207, 109) over the foot) reads as an ice-cream van, where an old car
// with a cone hanging over it and a bumper line through it stood:
// - its wheels stand on the sand: dark tyres in the frame's foot row under
//   both wheels;
// - its bumpers are at its ends: no row holds a run of their grey longer
//   than half the van (the bumper line ran from end to end through the
//   body), and nothing thin sticks out past the body: 2 and 3 points in
//   from either end what is drawn stands 10 points tall or more;
// - a serving hatch in its side: a dark opening 60 points wide and 8 high
//   or more between the roof and the sill;
// - the cone stands on a mount: from 4 points over the cone's tip down to
//   the van's body the column under it is drawn all the way, and 5 to 10
//   points under the tip that is a post no wider than 12 points with the
//   sky on both sides, not the roof.
TEST_F(LevelArt, TheBeachsIceCreamVanStandsOnItsWheelsWithAHatchAndTheConeOnAMount) {
    const SheetFrame van = sheetFrame("level_assets_beach", "beach_game_icecream_truck.png");
    ASSERT_TRUE(van.ok);
    ASSERT_EQ(van.w, 300);
    ASSERT_EQ(van.h, 140);
    const auto drawn = [&van](int x, int y) { return van.at(x, y)[3] > 128; };
    const auto dark = [&van](int x, int y) {
        const unsigned char* c = van.at(x, y);
        return c[3] > 200 && c[0] + c[1] + c[2] < 3 * 90;
    };
    for (const int wheel : {68, 232}) {
        int tyre = 0;
        for (int x = wheel - 8; x <= wheel + 8; ++x) tyre += dark(x, van.h - 1) ? 1 : 0;
        EXPECT_GE(tyre, 8) << "no tyre on the ground under the wheel at " << wheel;
    }
    int left = van.w, right = -1;
    for (int x = 0; x < van.w; ++x)
        for (int y = 0; y < van.h; ++y)
            if (drawn(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    for (int x : {left + 2, left + 3, right - 3, right - 2}) {
        int tall = 0;
        for (int y = 0; y < van.h; ++y) tall += drawn(x, y) ? 1 : 0;
        EXPECT_GE(tall, 10) << "something thin sticks out at x " << x;
    }
    const auto grey = [&van](int x, int y) {
        const unsigned char* c = van.at(x, y);
        const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
        return c[3] > 200 && hi - lo < 24 && lo > 150;
    };
    for (int y = 0; y < van.h; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < van.w; ++x) {
            run = grey(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(longest, van.w / 2) << "a grey line through the body in row " << y;
    }
    // the widest run of dark pixels in a row, and how many rows hold one
    // 60 wide or more
    int hatchRows = 0;
    for (int y = 30; y < 105; ++y) {
        int run = 0, widest = 0;
        for (int x = 0; x < van.w; ++x) {
            run = dark(x, y) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
        hatchRows += widest >= 60 ? 1 : 0;
    }
    EXPECT_GE(hatchRows, 8) << "no serving hatch in the van's side";
    const int tip = van.h - 109;
    int body = tip;
    while (body < van.h && !(drawn(180, body) && drawn(234, body))) ++body;
    ASSERT_LT(body, van.h) << "no body under the cone";
    for (int y = tip - 4; y < body; ++y) EXPECT_TRUE(drawn(207, y)) << "nothing holds the cone at row " << y;
    for (int y = tip + 5; y <= tip + 10; ++y) {
        int from = 207, to = 207;
        while (from > 0 && drawn(from - 1, y)) --from;
        while (to + 1 < van.w && drawn(to + 1, y)) ++to;
        EXPECT_LE(to - from + 1, 12) << "no post under the cone in row " << y;
    }
}

// Where a city roof ends, the level sets the building's own side wall under
// the cap, from the roof line down to the ground or the lower roof beside
// it, its side face 9.6 points (a quarter of its 40) out past the roof's
// end, and under a wide cornice stepped out to the rim (26 points out). The
// cap is the cornice, nothing more: its rim (20 points deep) stands as one
// straight end from its top course to its foot, as far out as the cap
// reaches and never further, so the wall under it meets it flush; under the
// rim the frame is clear to its foot, where the wall shows. A pier of its
// own ended at the frame's foot and hung under the roof as a stub of brick;
// brick courses corbelled out over the stepped-out wall read as loose
// bricks hanging under the roof.
TEST_F(LevelArt, ARoofsEndIsACorniceCarriedByItsWall) {
    for (const char* width : {"narrow", "wide"})
        for (const char* surface : {"brick", "metal", "garden"}) {
            const std::string name = std::string("city_ground_edge_") + width + "_" + surface + ".png";
            SCOPED_TRACE(name);
            const SheetFrame f = sheetFrame("level_assets_city", name);
            ASSERT_TRUE(f.ok);
            const double u = f.h / 200.0; // pixels per point
            const double reach = std::string(width) == "wide" ? 26 : 9.6;
            const int roof = f.h - static_cast<int>(std::lround(80 * u));
            const int rim = roof + static_cast<int>(std::lround(20 * u));
            auto leftmost = [&](int y) {
                int x = 0;
                while (x < f.w && f.at(x, y)[3] < 128) ++x;
                return x;
            };
            // the rim's end, under the end stone (7 points down) to its foot
            for (int y = roof + static_cast<int>(std::lround(7 * u)); y < rim - 1; ++y)
                EXPECT_NEAR(f.w - leftmost(y), reach * u, 1.5 * u) << "the rim's end is not straight at row " << y;
            for (int y = rim + static_cast<int>(std::ceil(u)); y < f.h; ++y)
                for (int x = 0; x < f.w; ++x)
                    ASSERT_LT(f.at(x, y)[3], 20) << "drawn under the cornice at " << x << "," << y;
            EXPECT_EQ(f.at(f.w - 2, roof - static_cast<int>(40 * u))[3], 0) << "sky over the roof";
        }
}

// A sloped roof's tiles are laid along its slope, one size at every pitch:
// along a line 5 points under the slope's top edge (inside the upper
// course), the dark joints between tiles come as often per point of the
// slope's own length on the steep pieces (one storey over one or two
// tiles' run, 45 degrees) as on the gentle one (a storey over five), within
// a tenth, on clay and on slate alike. Drawn sheared with the band, a steep
// slope's tiles ran as far across the picture as a gentle slope's, half as
// long again along the slope, their joints upright: they read as a
// staircase, not a roof (level 170's short ramp between two roofs).
TEST_F(LevelArt, ACitySlopesTilesKeepTheirSizeAtEveryPitch) {
    for (const char* surface : {"brick", "metal"}) {
        const auto jointsPerPoint = [&](const std::string& name) {
            SCOPED_TRACE(name);
            const SheetFrame f = sheetFrame("level_assets_city", name);
            EXPECT_TRUE(f.ok);
            if (!f.ok) return 0.0;
            const double u = f.h / (std::string(name).find("x2_") != std::string::npos ? 340.0 : 260.0);
            // the slope's top edge: the first solid row from the top
            const auto edgeAt = [&](int x) {
                int y = 0;
                while (y < f.h && f.at(x, y)[3] < 200) ++y;
                return y;
            };
            const int from = static_cast<int>(4 * u), to = f.w - static_cast<int>(4 * u);
            const double rise = edgeAt(from) - edgeAt(to);
            const double length = std::hypot(to - from, rise) / u;
            int joints = 0;
            bool inJoint = true;
            for (int x = from; x < to; ++x) {
                const int y = std::min(f.h - 1, edgeAt(x) + static_cast<int>(std::lround(5 * u)));
                const bool dark = f.at(x, y)[3] >= 200 && brightnessOf(f.at(x, y)) < 70;
                joints += dark && !inJoint;
                inJoint = dark;
            }
            return joints / length;
        };
        const double gentle = jointsPerPoint(std::string("city_ground_5x1_") + surface + ".png");
        ASSERT_GT(gentle, 0) << "no tiles along the gentle slope";
        for (const char* piece : {"1x1", "2x2"}) {
            const std::string name = std::string("city_ground_") + piece + "_" + surface + ".png";
            const double steep = jointsPerPoint(name);
            EXPECT_NEAR(steep / gentle, 1.0, 0.1) << name << ": " << steep * 100 << " joints per 100 points of slope, "
                                                  << gentle * 100 << " on the gentle slope";
        }
    }
}

// A roof's end is a finished corner, not the rim cut off: over the rim's
// end lies the end stone of its coping (the metal's folded end), light and
// whole, standing a little proud of the rim's top (which is 2 points over
// the roof line), and under it the rim's end face is in shade, darker than
// the rim a little further in. The narrow cap ends 9.6 points out from the
// roof's end, flush with the side wall's face; the wide one at its rim, 26
// points out.
TEST_F(LevelArt, ARoofsEndIsCappedWithAnEndStoneOverTheRimsShadedEnd) {
    for (const char* width : {"narrow", "wide"})
        for (const char* surface : {"brick", "metal", "garden"}) {
            const std::string name = std::string("city_ground_edge_") + width + "_" + surface + ".png";
            SCOPED_TRACE(name);
            const SheetFrame f = sheetFrame("level_assets_city", name);
            ASSERT_TRUE(f.ok);
            const double u = f.h / 200.0; // pixels per point
            const double out = std::string(width) == "wide" ? 26 : 9.6;
            const int roof = f.h - static_cast<int>(std::lround(80 * u));
            const int end = f.w - static_cast<int>(std::lround(out * u));
            auto brightness = [&](int x, int y) {
                const unsigned char* c = f.at(x, y);
                return (c[0] + c[1] + c[2]) / 3;
            };
            // the end stone, 2.8 points over the roof line, over the end's
            // first 7 points
            const int over = roof - static_cast<int>(std::lround(2.8 * u));
            for (int x = end + static_cast<int>(std::ceil(u)); x < end + static_cast<int>(7 * u); ++x) {
                EXPECT_GT(f.at(x, over)[3], 200) << "no stone over the rim's end at " << x;
                EXPECT_GT(brightness(x, over), 120) << "a dark stone at " << x;
            }
            // nothing stands out past it
            for (int x = 0; x < end - static_cast<int>(std::ceil(1.5 * u)); ++x)
                EXPECT_LT(f.at(x, roof + static_cast<int>(10 * u))[3], 20) << "drawn past the roof's end at " << x;
            // the end face in shade against the rim 6 points further in,
            // 16 points under the roof line (the rim's stone or brick course)
            const int face = roof + static_cast<int>(std::lround(16 * u));
            EXPECT_LT(brightness(end + static_cast<int>(std::lround(1.5 * u)), face) + 15,
                      brightness(end + static_cast<int>(std::lround(7.5 * u)), face))
                << "the rim's end is not in shade";
        }
}

// The gutter under a slope's eaves is the channel alone, seen end on: across
// its middle row (4 points down) it is solid steel over ten points or more
// of its 14, and nothing of it lies deeper than 8 points under its top. Its
// outlet hung a stub of downpipe 12 points under the eaves that ended in
// the air (level 135's left eave).
TEST_F(LevelArt, TheEavesGutterIsAChannelWithNoStubOfPipeUnderIt) {
    const SheetFrame f = sheetFrame("level_assets_city", "city_ground_gutter.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 14.0; // pixels per point
    EXPECT_GE(opaqueWidthAt(f, static_cast<int>(4 * u)), 10 * u) << "no channel across the gutter";
    int under = 0;
    for (int y = static_cast<int>(std::ceil(8 * u)); y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) under += f.at(x, y)[3] > 40;
    EXPECT_EQ(under, 0) << "pixels of pipe hang under the gutter's channel";
}

// The swamp's far trees hang so high behind the far hills that often only a
// band under their crowns shows below the screen's top, a band that moves
// with the camera. What shows there must read as a tree's leaves: each is a
// weeping tree whose curtain of fronds hangs from the crown into the haze.
// In the band between 45 % and 60 % of the frame's height (where the screen's
// top meets it in the first levels) the tree is leaves, green and spread
// wider than a trunk; below, it fades out row by row, a fade and not a cut,
// and the frame's lowest third is clear. The frame's sides stay clear as
// every tree's do.
TEST_F(LevelArt, TheSwampsFarTreesHangACurtainOfLeavesThatFadesIntoTheHaze) {
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "swamp_bg_tree_" + std::to_string(k) + "_650px.png";
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_swamp", name);
        ASSERT_TRUE(f.ok);
        // The lowest third of the frame: nothing drawn there at all.
        for (int y = f.h * 2 / 3; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) ASSERT_EQ(f.at(x, y)[3], 0) << "drawn at " << x << "," << y;
        // The band under the crown: in every row, what is drawn (at least a
        // sixth covered) spans a third of the frame or more, and at least
        // four in five of those pixels are green leaves, not bark.
        for (int y = f.h * 45 / 100; y < f.h * 60 / 100; ++y) {
            int covered = 0, green = 0;
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* px = f.at(x, y);
                if (px[3] < 43) continue;
                ++covered;
                if (px[1] > px[0] + 8 && px[1] > px[2]) ++green;
            }
            EXPECT_GE(covered * 3, f.w) << "row " << y << " is a trunk, not a curtain of leaves";
            EXPECT_GE(green * 5, covered * 4) << "row " << y << " is bark more than leaves";
        }
        // Down from the band, the most covered pixel of each row only thins,
        // through half-covered rows, to nothing: a fade, not a cut.
        int halfCovered = 0, last = 255;
        for (int y = f.h * 45 / 100; y < f.h; ++y) {
            int most = 0;
            for (int x = 0; x < f.w; ++x) most = std::max(most, static_cast<int>(f.at(x, y)[3]));
            EXPECT_LE(most, last + 2) << "the curtain thickens again at row " << y;
            last = most;
            if (most > 40 && most < 215) ++halfCovered;
        }
        EXPECT_GE(halfCovered, f.h / 20) << "the curtain ends in a cut";
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(f.at(x, y)[3], 0) << "drawn on the left side at row " << y;
                EXPECT_EQ(f.at(f.w - 1 - x, y)[3], 0) << "drawn on the right side at row " << y;
            }
    }
}

// The swamp's soil: the pattern hangs from the ground line, 200 points deep;
// the solid fill behind it hangs from 110 points over the line, 400 deep,
// and rises up to 8 points more with the camera. Where the pattern ends, the
// fill's rows 310 / 400 to 318 / 400 of its height show under it: they have
// the pattern's bottom shade, so the soil goes on without a line. (Rows are
// compared by their middle colour, so a pebble on them does not count.)
TEST_F(LevelArt, TheSwampsSoilJoinsWithoutALineAndItsStretchedFillsHaveNoStreaks) {
    const SheetFrame pattern = sheetFrame("bg_assets_swamp", "swamp_ground_pattern_1.png");
    const SheetFrame solid = sheetFrame("bg_assets_swamp", "swamp_ground_solid.png");
    const SheetFrame front = sheetFrame("bg_assets_swamp", "swamp_ground_1.png");
    ASSERT_TRUE(pattern.ok);
    ASSERT_TRUE(solid.ok);
    ASSERT_TRUE(front.ok);
    auto rowMiddle = [](const SheetFrame& f, int y) {
        std::vector<int> channels[3];
        for (int x = 0; x < f.w; ++x)
            for (int c = 0; c < 3; ++c) channels[c].push_back(f.at(x, y)[c]);
        std::vector<int> middle;
        for (auto& values : channels) {
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            middle.push_back(values[values.size() / 2]);
        }
        return middle;
    };
    // The solid fill and the front strip are stretched sideways across the
    // whole level: under their grass band each row is one colour, with no
    // pebble or tuft that the stretch would smear into a streak.
    for (const SheetFrame* f : {&solid, &front}) {
        for (int y = f->h * 3 / 10; y < f->h; ++y) {
            const std::vector<int> middle = rowMiddle(*f, y);
            for (int x = 0; x < f->w; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_LE(std::abs(f->at(x, y)[c] - middle[c]), 3)
                        << (f == &solid ? "the solid fill" : "the front strip") << " has a spot at " << x << "," << y;
        }
    }
    const std::vector<int> bottom = rowMiddle(pattern, pattern.h - 1);
    for (int lift = 0; lift <= 8; lift += 4) {
        const int y = solid.h * (310 + lift) / 400;
        const std::vector<int> under = rowMiddle(solid, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(under[c] - bottom[c]), 2)
                << "channel " << c << ": the pattern ends at " << bottom[c] << ", the fill under it (lifted " << lift
                << ") is " << under[c];
    }
}

// The swamp's far bank: the five things the level sets in its middle
// distance (a clump of reeds, a snag, a boulder, shrubs) each stand down to
// the ground at their frame's foot as a solid, drawn thing, each different,
// and dark. The fog band the level lays over them (twice its size, its foot
// 25 points under theirs) lies above their heads, in the top quarter of its
// frame: from there down to its foot, where their bodies stand, it is a
// faint haze, so they keep their own colour and read as things in clear air
// under the mist, not as see-through ghosts. A band thickest in its middle
// veiled their bodies by more than a third of a pale green.
TEST_F(LevelArt, TheSwampsFarBankIsSolidThingsInAThinFog) {
    std::vector<std::vector<bool>> shapes;
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "swamp_bg_detail_object_" + std::to_string(k) + ".png";
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_swamp", name);
        ASSERT_TRUE(f.ok);
        long covered = 0, solid = 0;
        double light = 0;
        bool standing = false;
        std::vector<bool> shape;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* px = f.at(x, y);
                shape.push_back(px[3] >= 128);
                // the thing itself, over the ground its foot sinks into
                if (px[3] == 0 || y >= f.h * 4 / 5) continue;
                ++covered;
                if (px[3] < 255) continue;
                ++solid;
                light += (px[0] + px[1] + px[2]) / 3.0;
                if (y >= f.h * 7 / 10) standing = true;
            }
        ASSERT_GT(covered, f.w * f.h / 20) << "a thing, not an empty frame";
        EXPECT_TRUE(standing) << "it reaches down to the ground at the frame's foot";
        EXPECT_GE(solid * 10, covered * 6) << "mostly see-through (thin reeds keep soft edges)";
        EXPECT_LT(light / solid, 96) << "too pale to stand in the fog";
        for (const auto& other : shapes) {
            long differ = 0;
            for (size_t i = 0; i < shape.size() && i < other.size(); ++i) differ += shape[i] != other[i];
            EXPECT_GT(differ * 20, static_cast<long>(shape.size())) << "the same thing as an earlier one";
        }
        shapes.push_back(shape);
    }
    const SheetFrame fog = sheetFrame("bg_assets_swamp", "swamp_fog_1.png");
    ASSERT_TRUE(fog.ok);
    int thickestOverHeads = 0, thickestOverBodies = 0;
    for (int y = 0; y < fog.h; ++y) {
        const int a = fog.at(fog.w / 2, y)[3];
        if (y < fog.h / 4)
            thickestOverHeads = std::max(thickestOverHeads, a);
        else if (y >= fog.h * 3 / 10)
            thickestOverBodies = std::max(thickestOverBodies, a);
    }
    EXPECT_GT(thickestOverHeads, 60) << "the fog band is there, above the far bank";
    EXPECT_LE(thickestOverHeads, 100) << "the fog is thicker than 38 %";
    EXPECT_LE(thickestOverBodies, 16) << "more than a faint haze (6 %) over the far bank's things";
}

// The level hangs the far bank's things over the flat marsh, their feet 25
// to 55 points over the floor. Each stands on ground of its own that fades
// out into the marsh: the frame's last rows are nearly clear all along (no
// straight cut under a bush), and just over them a tussock spreads wider
// than the thing's own foot.
TEST_F(LevelArt, TheSwampsFarBankThingsStandOnGroundThatFadesIntoTheMarsh) {
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "swamp_bg_detail_object_" + std::to_string(k) + ".png";
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_swamp", name);
        ASSERT_TRUE(f.ok);
        int hardest = 0;
        for (int y = f.h - 3; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) hardest = std::max(hardest, static_cast<int>(f.at(x, y)[3]));
        EXPECT_LE(hardest, 64) << "the thing or its ground ends in a cut along the frame's bottom";
        // the ground in the lowest fifth against the thing's foot just over
        // it
        int groundLeft = f.w, groundRight = -1, bodyLeft = f.w, bodyRight = -1;
        for (int y = f.h * 4 / 5; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y)[3] >= 96) {
                    groundLeft = std::min(groundLeft, x);
                    groundRight = std::max(groundRight, x);
                }
        for (int y = f.h * 7 / 10; y < f.h * 4 / 5; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y)[3] == 255) {
                    bodyLeft = std::min(bodyLeft, x);
                    bodyRight = std::max(bodyRight, x);
                }
        ASSERT_GE(groundRight, 0) << "no ground at the thing's foot";
        EXPECT_GE(groundRight - groundLeft, f.w * 3 / 5) << "the ground is a patch, not the thing's cut foot";
        EXPECT_LE(groundLeft, bodyLeft + f.w / 40) << "the ground reaches out under the thing";
        EXPECT_GE(groundRight, bodyRight - f.w / 40) << "the ground reaches out under the thing";
        // the ground fades out to its sides and the frame's sides stay clear
        for (int y = 0; y < f.h; ++y) {
            ASSERT_LT(f.at(0, y)[3], 32) << "left side, row " << y;
            ASSERT_LT(f.at(f.w - 1, y)[3], 32) << "right side, row " << y;
        }
    }
}

// Each far-bank thing's tussock rises out of the water as a small island,
// not a slab lying on it: a ripple ring runs round its foot, its near side
// bowing toward the viewer, so the lowest shine of the water in the frame's
// middle column lies 3 rows or more under the lowest in the columns near its
// sides (a twelfth in). One straight ripple ran under a flat tussock from
// end to end, which read as a plank floating on the pond.
TEST_F(LevelArt, TheSwampsFarBankThingsRiseOutOfTheWaterInARippleRing) {
    const auto lowestShine = [](const SheetFrame& f, int x) {
        int lowest = -1;
        for (int y = f.h * 3 / 4; y < f.h; ++y) {
            const unsigned char* c = f.at(x, y);
            if (c[3] >= 96 && 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] >= 110) lowest = y;
        }
        return lowest;
    };
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "swamp_bg_detail_object_" + std::to_string(k) + ".png";
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_swamp", name);
        ASSERT_TRUE(f.ok);
        const int middle = lowestShine(f, f.w / 2);
        ASSERT_GE(middle, 0) << "no shine of the water under the thing";
        for (const int x : {f.w / 12, f.w - 1 - f.w / 12}) {
            const int side = lowestShine(f, x);
            ASSERT_GE(side, 0) << "no ripple at column " << x;
            EXPECT_GE(middle, side + 3) << "the ripple at column " << x << " lies as low as under the middle";
        }
    }
}

// Each far-bank thing stands in the water as an island does, seen over the
// marsh's open water it is laid on (its colour taken from the water's frame,
// under its far shine): in the columns of the tussock's middle three fifths
// the lightest pixel of the frame's lowest quarter is the waterline, lighter
// than the water by 20 or more and under the tussock's lit brown mud with no
// more than 3 rows between them (its dark wet foot), and under the waterline
// hangs the tussock's reflection in
// the water's own colours, blue at least as strong as red (not the mud's
// brown-black), darker than the water by 20 or more at its top and paler
// again toward the frame's foot. Each tussock sat on a flat brown-black lens
// with a ripple ring round its far edge, 4 or 5 rows under the mud, and read
// as an island pasted on a dark disc.
TEST_F(LevelArt, TheSwampsFarBankThingsStandInTheWaterOverTheirReflection) {
    const SheetFrame pool = sheetFrame("bg_assets_swamp", "swamp_bg_marsh_water.png");
    ASSERT_TRUE(pool.ok);
    double water[3] = {0, 0, 0};
    int poolRows = 0;
    for (int y = pool.h * 7 / 10; y < pool.h * 95 / 100; ++y, ++poolRows)
        for (int c = 0; c < 3; ++c) water[c] += pool.at(pool.w / 2, y)[c];
    for (double& c : water) c /= poolRows;
    const double waterLight = 0.299 * water[0] + 0.587 * water[1] + 0.114 * water[2];
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "swamp_bg_detail_object_" + std::to_string(k) + ".png";
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_swamp", name);
        ASSERT_TRUE(f.ok);
        // the frame's pixel laid over the water
        const auto over = [&](int x, int y) {
            const unsigned char* px = f.at(x, y);
            const double a = px[3] / 255.0;
            return std::array<double, 3>{px[0] * a + water[0] * (1 - a), px[1] * a + water[1] * (1 - a),
                                         px[2] * a + water[2] * (1 - a)};
        };
        const auto lightOf = [](const std::array<double, 3>& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
        int columns = 0, hugging = 0, watery = 0, reflected = 0, paling = 0;
        for (int x = f.w * 3 / 10; x < f.w * 7 / 10; ++x) {
            ++columns;
            int solid = -1, line = -1;
            double lightest = -1;
            for (int y = f.h * 3 / 4; y < f.h; ++y) {
                if (f.at(x, y)[3] == 255) solid = y;
                if (lightOf(over(x, y)) > lightest) {
                    lightest = lightOf(over(x, y));
                    line = y;
                }
            }
            if (solid < 0) continue;
            // the tussock's lit mud, solid and brown, lowest over the waterline
            int mud = -1;
            for (int y = f.h / 2; y < line; ++y) {
                const unsigned char* px = f.at(x, y);
                if (px[3] == 255 && brightnessOf(px) >= 60 && px[0] >= px[2] + 15) mud = y;
            }
            hugging += mud >= 0 && line - mud - 1 <= 3 && lightest >= waterLight + 20;
            // the reflection, from just under the waterline to the foot
            const int from = std::max(line, solid) + 2;
            if (from + 4 > f.h) continue;
            bool blue = true;
            double upper = 0, lower = 0;
            const int half = (f.h - from) / 2;
            for (int y = from; y < f.h; ++y) {
                const std::array<double, 3> c = over(x, y);
                blue = blue && c[2] + 1 >= c[0];
                (y < from + half ? upper : lower) += lightOf(c);
            }
            watery += blue;
            reflected += lightOf(over(x, from)) <= waterLight - 20;
            paling += lower / (f.h - from - half) >= upper / half + 5;
        }
        ASSERT_GT(columns, 0);
        EXPECT_GE(hugging * 10, columns * 8) << "in only " << hugging << " of " << columns
                                             << " columns does a waterline lighter than the water hug the foot";
        EXPECT_GE(watery * 10, columns * 9) << "in only " << watery << " of " << columns
                                            << " columns is the water under the foot blue-green, not brown-black";
        EXPECT_GE(reflected * 10, columns * 8)
            << "in only " << reflected << " of " << columns << " columns does a dark reflection hang from the foot";
        EXPECT_GE(paling * 10, columns * 8)
            << "in only " << paling << " of " << columns << " columns does the reflection pale into the water";
    }
}

// The far marsh between the hills and the floor: the hills' frame stands on
// the solid strip the level stretches under the whole level. The hills' last
// row is one colour, the strip's first row the same, and the strip grows
// toward the floor without a line (the level shows its top 110 points, about
// a quarter of it). The hills' lower fifth is the marsh as a place: pale
// water shining in pools, dark reeds and tussocks, kept off the frame's
// sides, whose columns match where the frames meet.
TEST_F(LevelArt, TheSwampsFarMarshRunsFromTheHillsToTheFloorWithoutALine) {
    const SheetFrame hills = sheetFrame("bg_assets_swamp", "swamp_bg_hills.png");
    const SheetFrame solid = sheetFrame("bg_assets_swamp", "swamp_ground_solid.png");
    ASSERT_TRUE(hills.ok);
    ASSERT_TRUE(solid.ok);
    const unsigned char* base = hills.at(hills.w / 2, hills.h - 1);
    for (int x = 0; x < hills.w; ++x) {
        ASSERT_EQ(hills.at(x, hills.h - 1)[3], 255) << "the hills' foot is open at " << x;
        ASSERT_LE(colourDistance(hills.at(x, hills.h - 1), base), 3)
            << "the hills' last row is not one colour at " << x;
    }
    for (int x = 0; x < solid.w; ++x)
        EXPECT_LE(colourDistance(solid.at(x, 0), base), 4)
            << "the strip's top row does not take on the hills' foot at " << x;
    for (int y = 1; y < solid.h * 27 / 100; ++y)
        ASSERT_LE(colourDistance(solid.at(solid.w / 2, y), solid.at(solid.w / 2, y - 1)), 4)
            << "a line across the marsh at row " << y;
    // no full-width line in the hills' lower half: between two rows, most
    // columns change a little
    for (int y = hills.h / 2 + 1; y < hills.h; ++y) {
        int jumps = 0;
        for (int x = 0; x < hills.w; ++x) jumps += colourDistance(hills.at(x, y), hills.at(x, y - 1)) > 20;
        ASSERT_LT(jumps * 2, hills.w) << "a straight line across the hills at row " << y;
    }
    // what stands in the marsh, in the lower fifth
    int shineColumns = 0, darkColumns = 0;
    const int baseLight = (base[0] + base[1] + base[2]) / 3;
    for (int x = 0; x < hills.w; ++x) {
        bool shine = false, dark = false;
        for (int y = hills.h * 4 / 5; y < hills.h; ++y) {
            const unsigned char* c = hills.at(x, y);
            const int l = (c[0] + c[1] + c[2]) / 3;
            shine = shine || (l > baseLight + 30 && c[2] + 10 >= c[1]);
            dark = dark || l < baseLight - 30;
        }
        shineColumns += shine;
        darkColumns += dark;
    }
    EXPECT_GT(shineColumns, hills.w / 20) << "no water shines in the marsh";
    EXPECT_GT(darkColumns, hills.w / 40) << "no reeds or tussocks stand in the marsh";
    for (int y = hills.h * 3 / 5; y < hills.h; ++y)
        EXPECT_LE(colourDistance(hills.at(0, y), hills.at(hills.w - 1, y)), 6)
            << "two hills' frames side by side meet in a step at row " << y;
}

// The tussocks by the far marsh's pools stand in the water as humps: each
// low dark blob in the marsh under the hills' forest (its lowest three
// tenths: 8 pixels wide or more but short of an eighth of the frame, 3 to 8
// rows tall, where a clump of reeds is taller and a reed thinner) is
// widest in its lower third, broad at its foot on the waterline and rounded
// over its top. Each was a flat dark oval, widest across its middle, and read
// as a disc lying on the pool.
TEST_F(LevelArt, TheSwampsFarMarshTussocksAreHumpsStandingInThePools) {
    const SheetFrame hills = sheetFrame("bg_assets_swamp", "swamp_bg_hills.png");
    ASSERT_TRUE(hills.ok);
    const unsigned char* base = hills.at(hills.w / 2, hills.h - 1);
    const double baseLight = brightnessOf(base);
    const int top = hills.h * 7 / 10;
    std::vector<char> dark(static_cast<size_t>(hills.w) * hills.h, 0), seen(dark.size(), 0);
    for (int y = top; y < hills.h; ++y)
        for (int x = 0; x < hills.w; ++x) dark[y * hills.w + x] = brightnessOf(hills.at(x, y)) < baseLight - 30;
    int tussocks = 0;
    for (int y0 = top; y0 < hills.h; ++y0)
        for (int x0 = 0; x0 < hills.w; ++x0) {
            if (!dark[y0 * hills.w + x0] || seen[y0 * hills.w + x0]) continue;
            // the blob of dark pixels joined to this one, side by side or
            // one over the other
            std::vector<std::pair<int, int>> blob, todo = {{x0, y0}};
            seen[y0 * hills.w + x0] = 1;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                blob.emplace_back(x, y);
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || nx >= hills.w || ny < top || ny >= hills.h) continue;
                    const size_t i = static_cast<size_t>(ny) * hills.w + nx;
                    if (!dark[i] || seen[i]) continue;
                    seen[i] = 1;
                    todo.emplace_back(nx, ny);
                }
            }
            int left = hills.w, right = -1, high = hills.h, low = -1;
            for (const auto& [x, y] : blob) {
                left = std::min(left, x);
                right = std::max(right, x);
                high = std::min(high, y);
                low = std::max(low, y);
            }
            if (right - left + 1 < 8 || right - left + 1 >= hills.w / 8 || low - high + 1 > 8 || low - high + 1 < 3)
                continue;
            ++tussocks;
            std::vector<int> widths(low - high + 1, 0);
            for (const auto& [x, y] : blob) ++widths[y - high];
            const int widest = static_cast<int>(std::max_element(widths.begin(), widths.end()) - widths.begin());
            EXPECT_GE(widest * 3, (low - high) * 2)
                << "the tussock at " << left << " to " << right << ", rows " << high << " to " << low
                << ", is widest at row " << high + widest << ", over its foot like a disc lying on the pool";
        }
    EXPECT_GE(tussocks, 3) << "too few tussocks by the pools";
}

// The open water's shores are laid piece by piece along its edges, each
// piece one of four pictures, mirrored or not. So every picture's first and
// last columns are alike (colour and cover within 8 of 255; two clear pixels
// are alike whatever their colour), and alike in all four pictures: a piece
// meets any other, or its own mirror image, without a step. And along each
// picture the bank's edge against the water wanders by 6 points or more: the
// far bank's foot (the lowest opaque row of its column: under it lie only
// its reflection and the water's glow, both part clear) and the near bank's
// top (the top of the opaque run up from the frame's bottom of grass, mud
// and blades, not the water of an inlet, whose blue is over its red by 12
// or more).
TEST_F(LevelArt, TheSwampsShoresWanderAlongTheWaterAndMeetPieceToPiece) {
    const struct {
        const char* pattern;
        bool far;
    } shores[] = {{"swamp_bg_far_shore_%d.png", true}, {"swamp_near_shore_%d.png", false}};
    const auto alike = [](const unsigned char* a, const unsigned char* b) {
        return (a[3] < 8 && b[3] < 8) || (std::abs(a[3] - b[3]) <= 8 && colourDistance(a, b) <= 8);
    };
    for (const auto& shore : shores) {
        std::vector<SheetFrame> frames;
        for (int k = 1; k <= 4; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, shore.pattern, k);
            frames.push_back(sheetFrame("bg_assets_swamp", name));
            ASSERT_TRUE(frames.back().ok) << name;
        }
        const SheetFrame& first = frames.front();
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(shore.pattern) + " number " + std::to_string(k + 1));
            const SheetFrame& f = frames[k];
            ASSERT_EQ(f.w, first.w);
            ASSERT_EQ(f.h, first.h);
            int unlikeEnds = 0, unlikeOthers = 0;
            for (int y = 0; y < f.h; ++y) {
                unlikeEnds += !alike(f.at(0, y), f.at(f.w - 1, y));
                unlikeOthers += !alike(f.at(0, y), first.at(0, y)) || !alike(f.at(f.w - 1, y), first.at(f.w - 1, y));
            }
            EXPECT_EQ(unlikeEnds, 0) << "rows where the picture's first and last columns differ";
            EXPECT_EQ(unlikeOthers, 0) << "rows where its sides differ from the first picture's";
            const double perPoint = f.w / 256.0;
            int highest = f.h, lowest = -1;
            for (int x = 0; x < f.w; ++x) {
                int edge = -1;
                if (shore.far) {
                    for (int y = 0; y < f.h; ++y)
                        if (f.at(x, y)[3] >= 250) edge = y;
                } else {
                    for (int y = f.h - 1; y >= 0; --y) {
                        const unsigned char* c = f.at(x, y);
                        if (c[3] < 250 || c[2] >= c[0] + 12) break;
                        edge = y;
                    }
                }
                ASSERT_GE(edge, 0) << "no bank in column " << x;
                highest = std::min(highest, edge);
                lowest = std::max(lowest, edge);
            }
            EXPECT_GE(lowest - highest, 6 * perPoint)
                << "the bank's edge lies from row " << highest << " to " << lowest;
        }
    }
}

// The slope down from a raised block meets the floor at its foot: the
// floor's grass band (its top 15 points over the walking line, its grass
// hanging to 50 under it) runs into the slope's side, which leans on from
// the surface with an edge a few points wide. It never fades out over a
// wide stretch along one straight column.
TEST_F(LevelArt, TheSwampSlopesFootMeetsTheFloorsGrassAlongItsSide) {
    const SheetFrame slope = sheetFrame("level_assets_swamp", "swamp_ground_2x3_1.png");
    ASSERT_TRUE(slope.ok);
    const int floorTop = 153;
    std::vector<int> middles;
    for (int y = floorTop + 6; y <= floorTop + 60; y += 6) {
        int from = -1, to = -1;
        for (int x = 0; x < slope.w; ++x) {
            const int a = slope.at(x, y)[3];
            if (from < 0 && a >= 26) from = x;
            if (to < 0 && a >= 230) to = x;
        }
        ASSERT_GE(from, 0) << "row " << y;
        ASSERT_GE(to, 0) << "row " << y;
        EXPECT_LE(to - from, 16) << "row " << y << " fades out over " << to - from << " points";
        middles.push_back((from + to) / 2);
    }
    EXPECT_GE(middles.front() - middles.back(), 12) << "the foot's edge stands straight up, not along the slope";
}

// The swamp's earth under its grass reads as a bank of soil seen in section,
// not bare flat dirt: on the raised block (its grass 28 points under the
// frame's top, its earth fading out 218 points down) and on the floor's
// pattern (each of its points two of the level's, the grass band down to 55
// level points), read across the earth's body:
// - a pale stratum and a dark one: a row whose middle colour is lighter, and
//   one darker, than the rows 8 above and 8 below it;
// - stones and roots: spots lighter than the soil around them, of varied
//   size (a plain fill has none, its pebbles were only darker);
// - all of it darker than the grass top by a clear margin.
// The floor, which goes deepest, also darkens and turns cooler (bluer for
// its red) toward the waterlogged peat at its foot, and joins the next tile
// of itself without a step.
TEST_F(LevelArt, TheSwampsEarthIsABankInSectionNotFlatDirt) {
    const struct {
        const char* group;
        const char* frame;
        int grassRow; // a row of the grass's top
        int from, to; // the rows and columns of the earth's body
        int left, right;
        int stones; // light spots at least
        bool deep;
    } cases[] = {
        {"level_assets_swamp", "swamp_ground_2x0_1.png", 32, 76, 200, 48, 192, 6, false},
        {"bg_assets_swamp", "swamp_ground_pattern_1.png", 3, 30, 92, 0, 300, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const SheetFrame f = sheetFrame(c.group, c.frame);
        ASSERT_TRUE(f.ok);
        ASSERT_LE(c.right, f.w);
        ASSERT_LT(c.to, f.h);
        // each row's middle brightness and middle blue-for-red
        std::vector<double> middle(f.h, 0), cool(f.h, 0);
        for (int y = c.from - 8; y <= c.to; ++y) {
            std::vector<double> light, blue;
            for (int x = c.left; x < c.right; ++x) {
                light.push_back(brightnessOf(f.at(x, y)));
                blue.push_back(f.at(x, y)[2] / std::max(1.0, 1.0 * f.at(x, y)[0]));
            }
            std::nth_element(light.begin(), light.begin() + light.size() / 2, light.end());
            std::nth_element(blue.begin(), blue.begin() + blue.size() / 2, blue.end());
            middle[y] = light[light.size() / 2];
            cool[y] = blue[blue.size() / 2];
        }
        double palest = -255, darkest = 255, brightest = 0;
        for (int y = c.from; y + 8 <= c.to; ++y) {
            const double around = (middle[y - 8] + middle[y + 8]) / 2;
            palest = std::max(palest, middle[y] - around);
            darkest = std::min(darkest, middle[y] - around);
            brightest = std::max(brightest, middle[y]);
        }
        EXPECT_GE(palest, 4) << "no pale stratum: the earth shades evenly down";
        EXPECT_LE(darkest, -4) << "no dark stratum: the earth shades evenly down";
        std::vector<double> grass;
        for (int x = c.left; x < c.right; ++x) grass.push_back(brightnessOf(f.at(x, c.grassRow)));
        std::nth_element(grass.begin(), grass.begin() + grass.size() / 2, grass.end());
        EXPECT_LE(brightest, grass[grass.size() / 2] - 25) << "the earth is not clearly darker than the grass top";
        // light spots: 4-connected pixels 15 brighter than their row's middle
        std::vector<int> seen(static_cast<size_t>(f.w) * f.h, 0);
        std::vector<int> sizes;
        for (int y = c.from; y <= c.to; ++y)
            for (int x = c.left; x < c.right; ++x) {
                const auto lit = [&](int px, int py) {
                    return px >= c.left && px < c.right && py >= c.from && py <= c.to &&
                           brightnessOf(f.at(px, py)) >= middle[py] + 15;
                };
                if (!lit(x, y) || seen[static_cast<size_t>(y) * f.w + x]) continue;
                int size = 0;
                std::vector<std::pair<int, int>> todo = {{x, y}};
                seen[static_cast<size_t>(y) * f.w + x] = 1;
                while (!todo.empty()) {
                    const auto [px, py] = todo.back();
                    todo.pop_back();
                    ++size;
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const int nx = px + dx, ny = py + dy;
                        if (!lit(nx, ny) || seen[static_cast<size_t>(ny) * f.w + nx]) continue;
                        seen[static_cast<size_t>(ny) * f.w + nx] = 1;
                        todo.push_back({nx, ny});
                    }
                }
                if (size >= 3) sizes.push_back(size);
            }
        ASSERT_GE(static_cast<int>(sizes.size()), c.stones) << "too few stones or roots in the earth";
        std::sort(sizes.begin(), sizes.end());
        EXPECT_GE(sizes.back(), 4 * sizes.front()) << "the stones are all of one size";
        if (!c.deep) continue;
        double top = 0, bottom = 0, topCool = 0, bottomCool = 0;
        for (int i = 0; i < 8; ++i) {
            top += middle[c.from + i] / 8;
            bottom += middle[c.to - i] / 8;
            topCool += cool[c.from + i] / 8;
            bottomCool += cool[c.to - i] / 8;
        }
        EXPECT_GE(top - bottom, 8) << "the earth hardly darkens with depth";
        EXPECT_GE(bottomCool, topCool + 0.1) << "the deep earth is no cooler than the soil under the grass";
        int steps = 0;
        for (int y = 0; y < f.h; ++y) steps += colourDistance(f.at(0, y), f.at(f.w - 1, y)) > 12;
        EXPECT_LE(steps, f.h / 20) << "the tile's sides do not carry on into the next tile's";
    }
}

// A bait's smell (and an edible item's) is puffs that the level draws by
// taking their colour away from what is behind them (the destination keeps
// one minus the puff's colour). So a puff takes away red and blue more than
// green: behind it the level turns a stinking green, not the black of smoke.
TEST_F(LevelArt, ASmellsPuffsLeaveAGreenStinkNotBlackSmoke) {
    for (const char* name : {"bait_smell_particle_2.png", "edible_item_smell_particle.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bait_smell_assets", name);
        ASSERT_TRUE(f.ok);
        double kept[3] = {0, 0, 0};
        long count = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* px = f.at(x, y);
                if (px[3] < 96) continue;
                // what a white background keeps behind this pixel (its
                // colour weighed by its cover, as the game draws it)
                for (int c = 0; c < 3; ++c) kept[c] += 255 - px[c] * px[3] / 255.0;
                ++count;
            }
        ASSERT_GT(count, f.w * f.h / 20) << "a puff";
        for (double& k : kept) k /= count;
        EXPECT_GT(kept[1], kept[0] + 50) << "green kept " << kept[1] << ", red " << kept[0];
        EXPECT_GT(kept[1], kept[2] + 50) << "green kept " << kept[1] << ", blue " << kept[2];
        EXPECT_GT(kept[1], 140) << "the puff blacks out what is behind it";
        // An item lying on the grass gives off puff after puff, which pile
        // up over it: on the swamp's green grass, three puffs' middles over
        // each other keep most of its green (a stinking haze), where darker
        // puffs left a black smudge on the slope.
        const unsigned char* middle = f.at(f.w / 2, f.h / 2);
        const double a = middle[3] / 255.0;
        const double greenKept = std::pow(1 - middle[1] / 255.0 * a, 3);
        EXPECT_GT(greenKept, 0.7) << "three puffs keep " << greenKept << " of the grass's green";
        const double redKept = std::pow(1 - middle[0] / 255.0 * a, 3);
        EXPECT_LT(redKept, greenKept - 0.3) << "the stink turns the grass green, not grey";
    }
}

// The swamp's flat block: a 200-point body with 20 points of room at each
// side (its frame is 240 wide), hung 43 points over its walking line, and
// the slope that leads up onto it, whose high end is its frame's right
// edge. A block's side is an earth face under a grass lip, never a straight
// cut down the frame; two blocks side by side (in either drawing order) and
// a slope with the block after it join with no gap and no line.
TEST_F(LevelArt, TheSwampsRaisedGroundEndsInAnEarthFaceAndJoinsTheNextBlock) {
    const SheetFrame flat = sheetFrame("level_assets_swamp", "swamp_ground_2x0_1.png");
    ASSERT_TRUE(flat.ok);
    const SheetFrame slope = sheetFrame("level_assets_swamp", "swamp_ground_2x3_1.png");
    ASSERT_TRUE(slope.ok);
    ASSERT_EQ(flat.w, 240);
    const int walk = 43, floorRow = 168;
    // Each side's outermost ground, row by row from the walking line to the
    // floor: inside the frame, and rough, not one column.
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side ? "right side" : "left side");
        std::vector<int> ends;
        for (int y = walk; y < floorRow; ++y) {
            int x = side ? flat.w - 1 : 0;
            while ((side ? x > 0 : x < flat.w - 1) && flat.at(x, y)[3] < 128) x += side ? -1 : 1;
            EXPECT_EQ(flat.at(side ? flat.w - 1 : 0, y)[3], 0) << "the frame's edge is no side, row " << y;
            ends.push_back(x);
        }
        std::sort(ends.begin(), ends.end());
        EXPECT_GE(ends.back() - ends.front(), 4) << "a rough face, not a straight cut";
        EXPECT_LE(side ? flat.w - ends.back() : ends.front(), 20) << "the face lies near the body's end";
    }
    // A picture of the pieces laid on a clear canvas in order: each at its
    // frame's left x, on one row (all hang their top 43 points over the same
    // walking line).
    struct Piece {
        const SheetFrame* f;
        int x;
    };
    auto lay = [](const std::vector<Piece>& pieces, int width, int height) {
        std::vector<double> rgba(static_cast<size_t>(width) * height * 4, 0.0);
        for (const auto& piece : pieces)
            for (int y = 0; y < std::min(height, piece.f->h); ++y)
                for (int x = 0; x < piece.f->w; ++x) {
                    const int cx = piece.x + x;
                    if (cx < 0 || cx >= width) continue;
                    const unsigned char* c = piece.f->at(x, y);
                    const double a = c[3] / 255.0;
                    double* d = &rgba[(static_cast<size_t>(y) * width + cx) * 4];
                    for (int i = 0; i < 3; ++i) d[i] = c[i] * a + d[i] * (1 - a);
                    d[3] = a + d[3] * (1 - a);
                }
        return rgba;
    };
    const int width = 700, height = 300;
    const auto ltr = lay({{&flat, 0}, {&flat, 200}, {&flat, 400}}, width, height);
    const auto rtl = lay({{&flat, 400}, {&flat, 200}, {&flat, 0}}, width, height);
    int holes = 0, seams = 0;
    for (int y = walk; y < floorRow; ++y)
        for (int x = 190; x < 250; ++x) {
            const double* a = &ltr[(static_cast<size_t>(y) * width + x) * 4];
            const double* b = &rtl[(static_cast<size_t>(y) * width + x) * 4];
            holes += a[3] < 0.99 || b[3] < 0.99;
            const bool seam = std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])}) > 6;
            if (seam && seams < 5) ADD_FAILURE() << "a line at " << x << ", " << y;
            seams += seam;
        }
    EXPECT_EQ(holes, 0) << "ground between two blocks";
    EXPECT_EQ(seams, 0) << "the same join whichever block is drawn last";
    // The slope at 0 (its frame 50 points before its block), then the flat
    // block at 200: its picture starts 20 points before its body.
    const auto up = lay({{&slope, 0}, {&flat, 250 - 20}}, width, height);
    holes = 0;
    for (int y = walk; y < floorRow; ++y)
        for (int x = 220; x < 270; ++x) holes += up[(static_cast<size_t>(y) * width + x) * 4 + 3] < 0.99;
    EXPECT_EQ(holes, 0) << "ground where the slope meets the block";
    int slopeTop = 0, flatTop = 0;
    while (slope.at(slope.w - 2, slopeTop)[3] < 128) ++slopeTop;
    while (flat.at(120, flatTop)[3] < 128) ++flatTop;
    EXPECT_NEAR(slopeTop, flatTop, 2) << "the slope's high end at the block's height";
    EXPECT_LT(flatTop, walk) << "grass over the walking line";
    EXPECT_GT(flatTop, walk - 20) << "and no higher than the floor's";
    int low = 0;
    while (low < slope.h && slope.at(slope.w * 2 / 5, low)[3] < 128) ++low;
    EXPECT_GT(low, flatTop + 80) << "the slope falls toward its low end";
}

// The turf over the swamp's flat block ends under the earth in an uneven,
// soft edge, grass tips and roots of their own lengths, not a regular row of
// teeth: its lowest grass-green row in each column over the block's body
// (its frame's columns 50 to 190, a point each) differs from the row 50
// points further along by 2 points or more on average, and so it does 100
// points along. The teeth hung every 50 points of the block's grid, the
// same in every stretch of 50.
TEST_F(LevelArt, TheSwampsTurfEndsInAnUnevenUndersideNotTeeth) {
    const SheetFrame flat = sheetFrame("level_assets_swamp", "swamp_ground_2x0_1.png");
    ASSERT_TRUE(flat.ok);
    ASSERT_EQ(flat.w, 240);
    const auto grass = [&](int x, int y) {
        const unsigned char* p = flat.at(x, y);
        return p[3] >= 200 && p[1] > p[0] + 25 && p[1] > p[2] + 25;
    };
    // the lowest grass row of a column, read up from well inside the earth
    std::vector<int> underside(flat.w, -1);
    for (int x = 50; x <= 190; ++x) {
        int y = 110;
        while (y > 28 && !grass(x, y)) --y;
        underside[x] = y;
    }
    for (const int lag : {50, 100}) {
        SCOPED_TRACE(std::to_string(lag) + " points along");
        double sum = 0;
        int pairs = 0;
        for (int x = 50; x + lag <= 190; ++x) {
            sum += std::abs(underside[x] - underside[x + lag]);
            ++pairs;
        }
        EXPECT_GE(sum / pairs, 2.0) << "the underside differs by " << sum / pairs << " points on average";
    }
}

// The snow, the beach and the lagoon hang their border forests below the ground line
// (the snow's forest 42 points below and drawn 1/0.86 of its size from its
// foot, its front row 42 below at its own size, the beach's forest 40
// below, the lagoon's three forms 40, 70 and 50 below), over the soil the
// level draws behind them. A tree whose trunk ran
// on to the frame's foot showed ending in a straight cut inside the soil:
// the trees stand on the ground line, their feet in a drift along it, and
// the frame is clear below it.
TEST_F(LevelArt, ABorderForestStandsOnTheGroundLineAndNothingOfItHangsBelow) {
    const struct {
        const char* group;
        const char* frame;
        double sunk; // the ground line above the frame's foot, in the frame's points
    } forests[] = {
        {"level_assets_snow", "snow_border_forest.png", 42 * 0.86},
        {"level_assets_snow", "snow_border_forest_front.png", 42},
        {"level_assets_beach", "beach_border_forest.png", 40},
        {"level_assets_lagoon", "lagoon_border_forest_1_bg.png", 40},
        {"level_assets_lagoon", "lagoon_border_forest_2.png", 70},
        {"level_assets_lagoon", "lagoon_border_forest_3_bg.png", 50},
        {"level_assets_lagoon", "lagoon_border_forest_3_front.png", 50},
    };
    for (const auto& f : forests) {
        SCOPED_TRACE(f.frame);
        const SheetFrame t = sheetFrame(f.group, f.frame);
        ASSERT_TRUE(t.ok);
        const int ground = t.h - static_cast<int>(std::lround(f.sunk));
        int below = 0;
        for (int y = ground + 6; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x) below += t.at(x, y)[3] > 10;
        EXPECT_EQ(below, 0) << "drawn under the ground line";
        int foot = 0;
        for (int x = 0; x < t.w; ++x) foot += t.at(x, ground - 2)[3] > 200;
        EXPECT_GT(foot * 2, t.w) << "a drift along the ground line: " << foot << " of " << t.w;
        int trunks = 0;
        for (int x = 0; x < t.w; ++x) trunks += t.at(x, ground - 16)[3] > 200;
        EXPECT_GT(trunks * 10, t.w) << "trunks rise from the drift";
    }
    // The bushes in front of the lagoon's dry border (20 points over their
    // frames' feet) are bushes standing on that line, not small forests.
    for (const char* name : {"lagoon_border_forest_3_bush_1.png", "lagoon_border_forest_3_bush_2.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame b = sheetFrame("level_assets_lagoon", name);
        ASSERT_TRUE(b.ok);
        const int ground = b.h - 20;
        int below = 0, foot = 0;
        for (int x = 0; x < b.w; ++x) {
            for (int y = ground + 2; y < b.h; ++y) below += b.at(x, y)[3] > 10;
            foot += b.at(x, ground - 3)[3] > 100;
        }
        EXPECT_EQ(below, 0) << "drawn under the ground line";
        EXPECT_GT(foot * 2, b.w) << "its foot on the line";
        const unsigned char* leaves = b.at(b.w / 2, ground / 2);
        EXPECT_GT(leaves[3], 200);
        EXPECT_GT(leaves[1], leaves[0] + 20) << "green leaves across its middle";
    }
}

// The beach's border forest is palms spread across its frame, not a bunch:
// a row above the drift and under the lowest crown crosses at least three
// trunks apart from each other, from its outer quarter to its inner one;
// and the crowns step down from the outer side toward the level.
TEST_F(LevelArt, TheBeachsBorderPalmsStandSpreadAcrossTheirFrame) {
    const SheetFrame t = sheetFrame("level_assets_beach", "beach_border_forest.png");
    ASSERT_TRUE(t.ok);
    const int ground = t.h - 40;
    const int row = ground * 3 / 4;
    std::vector<std::pair<int, int>> trunks; // opaque runs along the row
    for (int x = 0; x < t.w; ++x) {
        if (t.at(x, row)[3] <= 200) continue;
        if (!trunks.empty() && trunks.back().second == x - 1)
            trunks.back().second = x;
        else
            trunks.emplace_back(x, x);
    }
    ASSERT_GE(trunks.size(), 3u) << "three trunks or more";
    EXPECT_LT(trunks.front().first, t.w / 4) << "one at the outer side";
    EXPECT_GT(trunks.back().second, t.w * 3 / 4) << "one at the inner side";
    for (size_t i = 1; i < trunks.size(); ++i)
        EXPECT_GT(trunks[i].first - trunks[i - 1].second, t.w / 8) << "trunks stand apart";
    // The top of the drawing over each third of the frame, from the outer
    // side in: each lower than the one before.
    int previous = -1;
    for (int third = 0; third < 3; ++third) {
        SCOPED_TRACE(third);
        int top = t.h;
        for (int x = third * t.w / 3; x < (third + 1) * t.w / 3; ++x)
            for (int y = 0; y < top; ++y)
                if (t.at(x, y)[3] > 200) {
                    top = y;
                    break;
                }
        EXPECT_GT(top, previous);
        previous = top;
    }
}

// A frozen man stands with his frame's foot on the snow: the block of ice
// reaches that foot, snow drifted against it from side to side, so it does
// not hover over the ground; the man inside has a face (dark eyes on a
// light head), not a bare bar.
TEST_F(LevelArt, AFrozenManRestsInSnowOnTheGround) {
    const SheetFrame f = sheetFrame("level_assets_snow", "snow_frozen_man.png");
    ASSERT_TRUE(f.ok);
    int foot = 0;
    for (int x = 0; x < f.w; ++x) foot += f.at(x, f.h - 1)[3] > 200;
    EXPECT_GT(foot * 10, f.w * 8) << "resting on the frame's foot: " << foot << " of " << f.w;
    const unsigned char* snow = f.at(f.w / 2, f.h - 2);
    EXPECT_GT(std::min({snow[0], snow[1], snow[2]}), 220) << "snow at the foot";
    int dark = 0;
    for (int y = f.h / 4; y < f.h * 3 / 4; ++y)
        for (int x = 0; x < f.w / 3; ++x) {
            const unsigned char* c = f.at(x, y);
            dark += c[3] > 200 && c[0] + c[1] + c[2] < 150;
        }
    EXPECT_GE(dark, 4) << "the eyes of a face in the ice";
}

// The frozen man lies well inside his block of ice: over the outer eighth of
// the frame at each end, from its top to its foot, nothing of him shows, only
// ice (blue over red by 10 or more), frost and snow (each of red, green and
// blue over 200), even where the ice dulls his colours. His boots reached the block's right end, so
// that where the hunter stands in front of that end the man's legs ran on
// into the hunter.
TEST_F(LevelArt, AFrozenMansBlockShowsClearIceAtBothEnds) {
    const SheetFrame f = sheetFrame("level_assets_snow", "snow_frozen_man.png");
    ASSERT_TRUE(f.ok);
    const int end = f.w / 8;
    for (const auto& [from, to, side] : {std::make_tuple(0, end, "left"), std::make_tuple(f.w - end, f.w, "right")}) {
        int him = 0, ice = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = from; x < to; ++x) {
                const unsigned char* c = f.at(x, y);
                if (c[3] < 200) continue;
                ++ice;
                // ice is bluer than red, frost and snow nearly white
                him += !(c[2] >= c[0] + 10 || std::min({c[0], c[1], c[2]}) > 200);
            }
        EXPECT_GT(ice, 0) << "no ice at the " << side << " end";
        EXPECT_EQ(him, 0) << "the man shows at the " << side << " end";
    }
}

// The frozen man's chunk of ice is a solid obstacle lying in the snow, and
// the hunter often stands right in front of one end of it: drawn with a pale
// edge it ran into his drawing there and read as a picture, not a thing.
// Round its sides it has a firm edge of deep ice: in every row from three
// tenths to three quarters down, the outermost two opaque pixels at each end
// hold one no brighter than 115 and blue over red by 40 or more. And it rests
// its weight in the drift at its foot: in three of four columns across the
// middle third, the frame's lowest sixth shows the chunk's shadow (brightness
// 185 or less, blue over red by 30 or more) over the white snow (each of red,
// green and blue over 220) at the frame's foot.
TEST_F(LevelArt, AFrozenMansBlockHasAFirmEdgeAndItsShadowInTheDrift) {
    const SheetFrame f = sheetFrame("level_assets_snow", "snow_frozen_man.png");
    ASSERT_TRUE(f.ok);
    const auto brightness = brightnessOf;
    const auto deepIce = [&](const unsigned char* c) { return brightness(c) <= 115 && c[2] >= c[0] + 40; };
    for (int y = f.h * 3 / 10; y < f.h * 3 / 4; ++y)
        for (const int side : {-1, 1}) {
            int x = side < 0 ? 0 : f.w - 1;
            while (x >= 0 && x < f.w && f.at(x, y)[3] <= 200) x -= side;
            ASSERT_TRUE(x >= 0 && x < f.w) << "nothing drawn in row " << y;
            const int inner = std::clamp(x - side, 0, f.w - 1);
            EXPECT_TRUE(deepIce(f.at(x, y)) || deepIce(f.at(inner, y)))
                << "no firm edge at the " << (side < 0 ? "left" : "right") << " end of row " << y;
        }
    int shaded = 0, columns = 0;
    for (int x = f.w / 3; x < f.w * 2 / 3; ++x) {
        ++columns;
        bool shade = false;
        for (int y = f.h * 5 / 6; y < f.h - 1; ++y) {
            const unsigned char* c = f.at(x, y);
            shade = shade || (c[3] > 200 && brightness(c) <= 185 && c[2] >= c[0] + 30);
        }
        const unsigned char* snow = f.at(x, f.h - 1);
        shaded += shade && std::min({snow[0], snow[1], snow[2]}) > 220;
    }
    EXPECT_GE(shaded * 4, columns * 3) << "the chunk's shadow lies in the drift in only " << shaded << " columns";
}

// The snow's tree stumps read as stumps and not as barrels: the trunk flares
// into roots at its foot (its drawn width a fifth of the way up from the
// foot is at least 1.25 times its width half-way up), and its sawn top shows
// growth rings (some row of the top half crosses 4 or more darker rings
// between the pale wood at its ends: runs 40 or more darker than the row's
// palest wood).
TEST_F(LevelArt, TheSnowsTreeStumpsFlareIntoRootsAndShowRingsOnTheirTop) {
    for (const char* frame : {"snow_game_tree_stump_1.png", "snow_game_tree_stump_2.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_snow", frame);
        ASSERT_TRUE(f.ok);
        const auto widthAt = [&](int y) { return opaqueWidthAt(f, y); };
        const int middle = widthAt(f.h / 2), foot = widthAt(f.h * 4 / 5);
        EXPECT_GE(foot * 4, middle * 5) << "no roots: " << foot << " wide at the foot, " << middle << " half-way up";
        const auto brightness = [&](int x, int y) {
            const unsigned char* c = f.at(x, y);
            return (c[0] + c[1] + c[2]) / 3;
        };
        const auto paleWood = [&](int x, int y) {
            const unsigned char* c = f.at(x, y);
            return c[3] > 200 && brightness(x, y) > 150 && c[0] > c[2] + 30;
        };
        int mostRings = 0;
        for (int y = 0; y < f.h / 2; ++y) {
            int left = -1, right = -1, palest = 0;
            for (int x = 0; x < f.w; ++x)
                if (paleWood(x, y)) {
                    if (left < 0) left = x;
                    right = x;
                    palest = std::max(palest, brightness(x, y));
                }
            int rings = 0;
            bool inRing = false;
            for (int x = left; left >= 0 && x <= right; ++x) {
                const bool darker = brightness(x, y) < palest - 40;
                if (darker && !inRing) ++rings;
                inRing = darker;
            }
            mostRings = std::max(mostRings, rings);
        }
        EXPECT_GE(mostRings, 4) << "no growth rings on the top";
    }
}

// The skis and the ski pole the snow sticks in the ground stand upright in
// a heap of snow. Each stands straight up its frame: in every row from a
// tenth to seven tenths of the way down, the middle of what is drawn lies
// within 1.5 points of the frame's middle, and it reaches up to 4 points
// under the frame's top; a ski is wider than a pole (4 points or more
// across half-way up, the pole 3 or less). The heaps are snow: of their
// drawn pixels three in four or more are light (brightness 170 or more). No
// pixel of any of them is a leaf's green (green 30 or more over both red
// and blue). Drawn as branches they were a thin leafy spike leaning across
// its frame over a green tuft: a small pine fallen over (level 96).
TEST_F(LevelArt, TheSnowsSkisAndPoleStandUprightInAHeapOfSnow) {
    const auto leafGreen = [](const unsigned char* c) { return c[3] > 100 && c[1] >= c[0] + 30 && c[1] >= c[2] + 30; };
    const struct {
        const char* frame;
        double width; // points
        bool ski;
    } standing[] = {{"snow_branch_ski_1.png", 12, true},
                    {"snow_branch_ski_2.png", 12, true},
                    {"snow_branch_stick_1.png", 6, false}};
    for (const auto& s : standing) {
        SCOPED_TRACE(s.frame);
        const SheetFrame f = sheetFrame("level_assets_snow", s.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.w / s.width;
        double lean = 0;
        int worst = -1;
        for (int y = f.h / 10; y < f.h * 7 / 10; ++y) {
            int left = f.w, right = -1;
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y)[3] > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            ASSERT_GE(right, left) << "nothing drawn at row " << y;
            const double off = std::fabs((left + right + 1) / 2.0 - f.w / 2.0);
            if (off > lean) lean = off, worst = y;
        }
        EXPECT_LE(lean, 1.5 * u) << "leaning " << lean / u << " points off the middle at row " << worst;
        EXPECT_GT(opaqueWidthAt(f, static_cast<int>(4 * u)), 0) << "not reaching up its frame";
        if (s.ski)
            EXPECT_GE(opaqueWidthAt(f, f.h / 2), 4 * u) << "a ski as thin as a stick";
        else
            EXPECT_LE(opaqueWidthAt(f, f.h / 2), 3 * u) << "a pole as wide as a ski";
        int green = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) green += leafGreen(f.at(x, y));
        EXPECT_EQ(green, 0) << "leaves on it";
    }
    for (const char* frame : {"snow_branch_ski_base.png", "snow_branch_stick_base.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_snow", frame);
        ASSERT_TRUE(f.ok);
        int drawn = 0, light = 0, green = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* c = f.at(x, y);
                if (c[3] < 128) continue;
                ++drawn;
                light += brightnessOf(c) >= 170;
                green += leafGreen(c);
            }
        ASSERT_GT(drawn, 0) << "no heap drawn";
        EXPECT_GE(light * 4, drawn * 3) << "a heap of " << drawn << " pixels, " << light << " of them light";
        EXPECT_EQ(green, 0) << "leaves in the heap";
    }
}

// The beach's palm trunk hangs three times its height from a crown, and the
// sand in front of a low palm leaves only its top 10 to 15 points in sight:
// that piece must read as a trunk and not as a small brown box. Across its
// width it is round (a row half-way down is lighter a third of the way in
// than four fifths of the way in, by 20 or more in brightness), it widens
// towards the ground (its opaque width at the foot is at least a fifth more
// than at the top), and down its middle every 6 points of the frame (18 on
// the screen once stretched) hold a leaf scar: a row 20 or more darker than
// the lightest row of the stretch. It was one flat brown between two dark
// edges, as wide at the foot as at the top, with a ring every 20 points, so
// a short piece was a plain brown rectangle.
TEST_F(LevelArt, TheBeachsPalmTrunkIsARoundScarredTrunkWideningToTheGround) {
    const SheetFrame f = sheetFrame("bg_assets_beach", "beach_palm_bottom.png");
    ASSERT_TRUE(f.ok);
    const auto brightness = [&](int x, int y) {
        const unsigned char* c = f.at(x, y);
        return (c[0] + c[1] + c[2]) / 3;
    };
    const auto widthAt = [&](int y) { return opaqueWidthAt(f, y); };
    const int top = widthAt(0), foot = widthAt(f.h - 1);
    ASSERT_GT(top, 0) << "the trunk does not reach the frame's top";
    EXPECT_GE(foot * 5, top * 6) << "the trunk is " << top << " wide at the top and " << foot << " at the foot";
    // half-way down, between two scars where the bark shows its shading
    int row = f.h / 2, best = -1;
    for (int y = f.h / 2 - f.h / 20; y <= f.h / 2 + f.h / 20; ++y) {
        const int b = brightness(f.w / 2, y);
        if (b > best) {
            best = b;
            row = y;
        }
    }
    const int lit = brightness(f.w / 3, row), shaded = brightness(f.w * 4 / 5, row);
    EXPECT_GE(lit - shaded, 20) << "the trunk is flat: " << lit << " a third in, " << shaded << " four fifths in";
    const double perPoint = f.h / 80.0;
    const int window = static_cast<int>(std::lround(6 * perPoint));
    for (int from = 0; from + window <= f.h; from += std::max(1, window / 2)) {
        int lightest = 0, darkest = 255;
        for (int y = from; y < from + window; ++y) {
            lightest = std::max(lightest, brightness(f.w / 2, y));
            darkest = std::min(darkest, brightness(f.w / 2, y));
        }
        EXPECT_GE(lightest - darkest, 20) << "no leaf scar in rows " << from << " to " << from + window - 1;
    }
    // The crown hangs the trunk from its frame's foot, where the trunk's top
    // must already be drawn running up into the crown's hub: its bottom
    // rows are opaque bark (red over blue) from 3 points left to 10 right
    // of the middle (the trunk hangs by three eighths of its 30-point width,
    // so its middle lies 3.75 points right of the crown's). The hub sat a
    // few points over the foot, and the sea showed between it and the
    // trunk's top, which stood apart like a box under the crown.
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE("crown " + std::to_string(kind));
        const SheetFrame crown = sheetFrame("bg_assets_beach", "beach_palm_top_" + std::to_string(kind) + ".png");
        ASSERT_TRUE(crown.ok);
        const double u = crown.w / 260.0;
        for (int y = crown.h - 3; y < crown.h; ++y)
            for (const double dx : {-3.0, 0.0, 3.75, 7.0, 10.0}) {
                const unsigned char* c = crown.at(static_cast<int>(std::lround(crown.w / 2.0 + dx * u)), y);
                EXPECT_TRUE(c[3] > 200 && c[0] > c[2] + 20)
                    << "no bark at the foot " << dx << " points from the middle, row " << y;
            }
    }
}

// The city's roof hatch, where zombies climb out: the level centres both
// frames 6 points above the roof line, so the roof line is 26 points below
// the back frame's top and 21 below the front's, and the hatch's rim stands
// 11 points over it. The back frame is a curb round a dark open shaft with
// nothing over its middle (no slab lying on the roof); under the roof line
// it fades into the roof; the front frame is the near lip, clear above it
// in the middle so the shaft shows over the lip.
TEST_F(LevelArt, TheCitysRoofHatchIsAnOpenShaftInASteelCurb) {
    const SheetFrame back = sheetFrame("level_assets_city", "city_game_swamp_hatch_1.png");
    const SheetFrame front = sheetFrame("level_assets_city", "city_game_swamp_hatch_1_front.png");
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(front.ok);
    const int mid = back.w / 2;
    EXPECT_EQ(back.at(mid + 10, 8)[3], 0) << "nothing over the open shaft";
    int shaft = 0;
    for (int y = 16; y < 26; ++y) {
        const unsigned char* c = back.at(mid, y);
        shaft += c[3] > 200 && c[0] + c[1] + c[2] < 120;
    }
    EXPECT_GE(shaft, 3) << "a dark shaft under the rim";
    for (int x = 4; x < back.w - 4; ++x) EXPECT_LT(back.at(x, back.h - 1)[3], 40) << "faded at the foot, column " << x;
    EXPECT_EQ(front.at(front.w / 2, 12)[3], 0) << "the shaft shows over the near lip";
    EXPECT_GT(front.at(front.w / 2, 20)[3], 200) << "the near lip";
}

// A neon sign on a facade: a board in a light steel frame with its tubes,
// and a tube along the board's edge inside the frame. Whatever part of a
// sign shows beside a button or under a roof reads as a lit sign; a dark
// board whose picture sat only in its middle read as a hole in the wall
// where a button hid the middle.
TEST_F(LevelArt, ANeonSignIsFramedAndLitAlongItsWholeWidth) {
    auto bright = [](const unsigned char* c) { return c[3] > 200 && std::max({c[0], c[1], c[2]}) > 200; };
    auto luma = [](const unsigned char* c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10; };
    for (const char* sign : {"food", "open", "dragon"}) {
        SCOPED_TRACE(sign);
        const std::string stem = std::string("city_neonsign_") + sign;
        const SheetFrame board = sheetFrame("level_assets_city", stem + ".png");
        const SheetFrame lit = sheetFrame("level_assets_city", stem + "_2.png");
        ASSERT_TRUE(board.ok);
        ASSERT_TRUE(lit.ok);
        // The lit tubes reach into every tenth of the sign's width between
        // its frame's sides...
        for (int band = 1; band < 9; ++band) {
            bool tube = false;
            for (int x = lit.w * band / 10; x < lit.w * (band + 1) / 10 && !tube; ++x)
                for (int y = 0; y < lit.h && !tube; ++y) tube = bright(lit.at(x, y));
            EXPECT_TRUE(tube) << "no lit tube in tenth " << band;
        }
        // ...and run near each of its four sides.
        auto litNear = [&](int x0, int y0, int dx, int dy) {
            for (int i = 0; i < std::max(lit.w, lit.h) / 4; ++i) {
                const int x = x0 + dx * i, y = y0 + dy * i;
                if (x < 0 || y < 0 || x >= lit.w || y >= lit.h) break;
                if (bright(lit.at(x, y))) return true;
            }
            return false;
        };
        EXPECT_TRUE(litNear(0, lit.h / 2, 1, 0)) << "left side";
        EXPECT_TRUE(litNear(lit.w - 1, lit.h / 2, -1, 0)) << "right side";
        EXPECT_TRUE(litNear(lit.w / 3, 0, 0, 1)) << "top";
        EXPECT_TRUE(litNear(lit.w / 3, lit.h - 1, 0, -1)) << "bottom";
        // The board's frame is a light steel round a dark board.
        int edge = 0;
        while (edge < board.w / 2 && board.at(edge, board.h / 2)[3] < 200) ++edge;
        ASSERT_LT(edge, board.w / 4) << "the board fills its frame";
        const int step = std::max(1, board.w / 140);
        const unsigned char* frame = board.at(edge + 2 * step, board.h / 2);
        int inside = 255;
        for (int x = board.w / 10; x < board.w * 9 / 10; ++x) inside = std::min(inside, luma(board.at(x, board.h / 2)));
        EXPECT_GT(luma(frame), 90) << "a light frame on its left side";
        EXPECT_LT(inside, 70) << "a dark board inside";
    }
}

// The lit window under a roof's hatch, which the hiding zombie's head
// (40 points square, swinging by 5 degrees) shows in: an opening wide and
// tall enough for the head with no glazing bar across it, warm-lit, in a
// dark wooden frame. The game centres the opening 2.5 points above the
// frame's middle, where the sill hangs below.
TEST_F(LevelArt, TheHidingWindowShowsAWholeHeadInItsLitOpening) {
    const SheetFrame f = sheetFrame("level_assets_city", "city_building_window_hiding.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 64.0; // pixels per point
    EXPECT_NEAR(f.h / u, 76, 1) << "64 x 76 points";
    const int cx = f.w / 2;
    const int cy = static_cast<int>(std::lround(f.h / 2.0 - 2.5 * u));
    int dark = 0, clear = 0, lit = 0, all = 0;
    for (int y = cy - static_cast<int>(21 * u); y < cy + static_cast<int>(21 * u); ++y)
        for (int x = cx - static_cast<int>(21 * u); x < cx + static_cast<int>(21 * u); ++x) {
            const unsigned char* c = f.at(x, y);
            ++all;
            clear += c[3] < 250;
            dark += (c[0] * 3 + c[1] * 6 + c[2]) / 10 < 80;
            lit += c[0] > 200 && c[1] > 120 && c[2] < c[1];
        }
    EXPECT_EQ(clear, 0) << "an opaque window behind the head";
    EXPECT_EQ(dark, 0) << "no bar or frame where the head swings";
    EXPECT_GT(lit, all * 3 / 4) << "a warm-lit room";
    const unsigned char* side = f.at(static_cast<int>(5 * u), cy);
    EXPECT_GT(side[3], 250);
    EXPECT_LT((side[0] * 3 + side[1] * 6 + side[2]) / 10, 80) << "a dark frame at its side";
    EXPECT_EQ(f.at(0, 0)[3], 0) << "clear in its corner";
}

// The hollow under a pit's hole outside the city, which the hiding zombie's
// head (reaching 22 points from its middle as it swings) shows in: 72 x 92
// points, the head's middle 36 points over the foot and across the middle.
// Round the head it is opaque. It is a hollow cut open in the earth, so its
// inside is earth in shade, never black: from the head's middle down (the
// back of the chamber behind it and its floor) it is darker than the burrow
// over the head (the mean by a tenth or more), but no pixel there is darker
// than a third of that burrow's brightness, except in the small shadow under
// the chin (within 12 points across and 3 up of the floor's middle, 13 points
// under the head's middle). At the chamber's sides, on the head's row, its
// edge (the darkest pixel from 27 to 34 points out, where the outline runs)
// is unlike that inside; the burrow reaches the frame's top in its middle,
// under the pit's basin, and the frame is clear in its corners, so no box
// shows in the earth.
TEST_F(LevelArt, TheHidingHollowsHoldAWholeHeadInTheirShadedChamber) {
    for (const char* theme : {"swamp", "beach", "lagoon", "snow"}) {
        SCOPED_TRACE(theme);
        const SheetFrame f =
            sheetFrame(std::string("level_assets_") + theme, std::string(theme) + "_game_hiding_hollow.png");
        ASSERT_TRUE(f.ok);
        const double u = f.w / 72.0; // pixels per point
        EXPECT_NEAR(f.h / u, 92, 1) << "72 x 92 points";
        const double cx = f.w / 2.0, cy = f.h - 36 * u;
        const auto luma = [](const unsigned char* c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10.0; };
        // the burrow over the head: its middle 6 to 12 points under the top
        double burrow = 0;
        int burrowCount = 0;
        for (int y = static_cast<int>(6 * u); y <= static_cast<int>(12 * u); ++y)
            for (int x = static_cast<int>(cx - 6 * u); x <= static_cast<int>(cx + 6 * u); ++x, ++burrowCount)
                burrow += luma(f.at(x, y));
        burrow /= std::max(1, burrowCount);
        int clear = 0, black = 0, all = 0, lower = 0;
        double lowerSum = 0;
        for (int y = static_cast<int>(cy - 22 * u); y <= static_cast<int>(cy + 22 * u); ++y)
            for (int x = static_cast<int>(cx - 22 * u); x <= static_cast<int>(cx + 22 * u); ++x) {
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > 22 * u) continue;
                const unsigned char* c = f.at(x, y);
                ++all;
                clear += c[3] < 250;
                if (y + 0.5 < cy) continue;
                ++lower;
                lowerSum += luma(c);
                const bool chin = std::fabs(x + 0.5 - cx) <= 12 * u && y + 0.5 >= cy + 10 * u;
                if (!chin && luma(c) < burrow / 3) ++black;
            }
        EXPECT_EQ(clear, 0) << "the head's place is opaque";
        EXPECT_GT(burrow, 30) << "the burrow over the head is black";
        EXPECT_LE(lowerSum / std::max(1, lower), burrow * 0.9) << "not darker behind the head and under it";
        EXPECT_EQ(black, 0) << "near black behind the head and under it";
        const unsigned char* inside = f.at(static_cast<int>(cx), static_cast<int>(cy));
        for (int side : {-1, 1}) {
            const unsigned char* rim = nullptr;
            for (int out = static_cast<int>(27 * u); out <= static_cast<int>(34 * u); ++out) {
                const unsigned char* c = f.at(static_cast<int>(cx + side * out), static_cast<int>(cy));
                if (!rim || luma(c) < luma(rim)) rim = c;
            }
            EXPECT_GT(rim[3], 250);
            EXPECT_GT(colourDistance(rim, inside), 30) << "a rim at the chamber's side " << side;
        }
        EXPECT_GT(f.at(static_cast<int>(cx), 0)[3], 250) << "the burrow reaches the top";
        for (int x : {0, f.w - 1})
            for (int y : {0, f.h - 1}) EXPECT_EQ(f.at(x, y)[3], 0) << "clear in its corner " << x << ", " << y;
    }
}

// The same hollows read as holes dug in the earth, not as round windows:
// along rays from the head's middle through the chamber's sides and floor
// the hollow's outer edge lies at differing distances (no one circle), it
// fades into the ground over a few points (no hard ring), and just inside
// that edge lies earth, brown (more red than blue) in every theme: under
// the snow the ground round the pit is frozen soil, not ice.
TEST_F(LevelArt, TheHidingHollowsAreDugHolesWithASoftUnevenEdgeOfEarth) {
    for (const char* theme : {"swamp", "beach", "lagoon", "snow"}) {
        SCOPED_TRACE(theme);
        const SheetFrame f =
            sheetFrame(std::string("level_assets_") + theme, std::string(theme) + "_game_hiding_hollow.png");
        ASSERT_TRUE(f.ok);
        const double u = f.w / 72.0;
        const double cx = f.w / 2.0, cy = f.h - 36 * u;
        double nearest = 1e9, farthest = 0, hardest = 1e9;
        for (int deg = 200; deg <= 340; deg += 10) { // y up: the sides and the floor
            SCOPED_TRACE(deg);
            const double a = deg * M_PI / 180;
            auto alphaAt = [&](double r) {
                const int x = static_cast<int>(cx + std::cos(a) * r), y = static_cast<int>(cy - std::sin(a) * r);
                if (x < 0 || y < 0 || x >= f.w || y >= f.h) return 0;
                return static_cast<int>(f.at(x, y)[3]);
            };
            double solid = 0, edge = 0, gone = 0;
            for (double r = 20 * u; r < 40 * u; r += 0.25) {
                const int al = alphaAt(r);
                if (al > 240) solid = r;
                if (al >= 128) edge = r;
                if (al >= 8) gone = r;
            }
            ASSERT_GT(solid, 20 * u) << "opaque round the chamber";
            nearest = std::min(nearest, edge);
            farthest = std::max(farthest, edge);
            hardest = std::min(hardest, gone - solid);
            const double r = solid - 1 * u;
            const unsigned char* c =
                f.at(static_cast<int>(cx + std::cos(a) * r), static_cast<int>(cy - std::sin(a) * r));
            EXPECT_GE(c[0], c[2]) << "earth just inside the edge, not ice";
        }
        EXPECT_GE((farthest - nearest) / u, 1.5) << "the edge wanders; it is not one circle";
        EXPECT_GE(hardest / u, 2.0) << "the edge fades into the ground over a few points";
    }
}

// The tunnel a hiding zombie clawed from a pit's floor down to its den (the
// shaft's picture, laid over the pit's, its middle over the den's and its
// top level with the den's) is no bored pipe: over its rows 16 to 30 points
// down (under the pit's mud, over the chamber) its width changes by 2.5
// points or more and its middle line moves by 2 or more. It opens into the
// chamber as one shape: from one point down to the next its width never
// jumps by more than 3 points, on its last rows its walls are the den's
// walls (2.5 points out from them the den shows its rim or the ground,
// clear or brighter by an eighth than 2.5 points in, not its inside), and
// wherever it is opaque it is the den's own picture, so no seam runs where
// the two meet.
TEST_F(LevelArt, AZombiesTunnelWandersAndOpensIntoItsDenAsOneShape) {
    for (const char* theme : {"swamp", "beach", "lagoon", "snow"}) {
        SCOPED_TRACE(theme);
        const SheetFrame den =
            sheetFrame(std::string("level_assets_") + theme, std::string(theme) + "_game_hiding_hollow.png");
        const SheetFrame shaft =
            sheetFrame(std::string("level_assets_") + theme, std::string(theme) + "_game_hiding_shaft.png");
        ASSERT_TRUE(den.ok);
        ASSERT_TRUE(shaft.ok);
        const double u = den.w / 72.0; // pixels per point
        ASSERT_NEAR(shaft.h / u, 40, 1) << "40 points tall";
        const int dx = (den.w - shaft.w) / 2; // the shaft's columns in the den's frame
        const auto luma = [](const unsigned char* c) { return (c[0] * 3 + c[1] * 6 + c[2]) / 10.0; };
        // the tunnel's walls on a row of the shaft: where it turns clear,
        // going out from its middle column
        struct Walls {
            int left, right;
        };
        const auto wallsAt = [&](int y) {
            Walls w{shaft.w / 2, shaft.w / 2};
            while (w.left > 0 && shaft.at(w.left - 1, y)[3] >= 128) --w.left;
            while (w.right + 1 < shaft.w && shaft.at(w.right + 1, y)[3] >= 128) ++w.right;
            return w;
        };
        double narrowest = 1e9, widest = 0, leftmost = 1e9, rightmost = -1e9;
        for (double at = 16; at <= 30; at += 0.5) {
            const Walls w = wallsAt(static_cast<int>(at * u));
            ASSERT_GT(shaft.at(shaft.w / 2, static_cast<int>(at * u))[3], 250) << "opaque down its middle at " << at;
            narrowest = std::min(narrowest, (w.right - w.left) / u);
            widest = std::max(widest, (w.right - w.left) / u);
            leftmost = std::min(leftmost, (w.left + w.right) / 2.0 / u);
            rightmost = std::max(rightmost, (w.left + w.right) / 2.0 / u);
        }
        EXPECT_GE(widest - narrowest, 2.5) << "an even width, " << narrowest << " to " << widest << " points";
        EXPECT_GE(rightmost - leftmost, 2.0) << "a straight middle line";
        for (double at = 16; at + 1 <= 34; at += 1) {
            const Walls a = wallsAt(static_cast<int>(at * u)), b = wallsAt(static_cast<int>((at + 1) * u));
            EXPECT_LE(std::abs((b.right - b.left) - (a.right - a.left)) / u, 3.0)
                << "its width jumps between " << at << " and " << at + 1 << " points down";
        }
        for (double at : {33.0, 34.0, 35.0}) {
            const int y = static_cast<int>(at * u);
            const Walls w = wallsAt(y);
            for (const int side : {-1, 1}) {
                const int wall = dx + (side < 0 ? w.left : w.right);
                const unsigned char* in = den.at(wall - side * static_cast<int>(2.5 * u), y);
                const unsigned char* out = den.at(wall + side * static_cast<int>(2.5 * u), y);
                EXPECT_TRUE(out[3] < 250 || luma(out) >= luma(in) * 1.12)
                    << "the den's inside runs on past the tunnel's wall " << side << " at " << at << " points down ("
                    << luma(in) << " inside it, " << luma(out) << " outside)";
            }
        }
        int opaque = 0, unlike = 0;
        for (int y = static_cast<int>(16 * u); y < static_cast<int>(35 * u); ++y)
            for (int x = 0; x < shaft.w; ++x) {
                if (shaft.at(x, y)[3] < 250) continue;
                ++opaque;
                unlike += colourDistance(shaft.at(x, y), den.at(dx + x, y)) > 24;
            }
        ASSERT_GT(opaque, 0);
        EXPECT_LE(unlike * 50, opaque) << unlike << " of " << opaque << " pixels unlike the den under them";
    }
}

// The monster in a hole of the lagoon's sea floor lies on the floor over
// its hole and leaps straight up out of it; the game stacks its pieces (the
// body held 47 points over its foot, the fins' piece behind it and the
// fish's piece in front of it both centred 140 points over that, so the
// hole's line, the floor's top, lies 52 points under their top; the hole's
// back centred 10 points over the hole's line and the fish's shadow 10
// points under it). The pieces keep their sizes; the fish is one solid
// thing (down its middle, from its back's top to 48 points under the
// frame's top, the two head pieces cover every row: no gap in it), its
// mouth opens wider frame by frame from 5 (shut, no open mouth) to 1
// (gaping), and the hole's mouth shows under the fish: in the back piece's
// middle just under the hole's line a shade darker than the floor's sand,
// and nothing of either piece over the line (the fish lies on the floor,
// no rim or bank of sand in front of it or behind it); both fade to clear
// at their sides.
TEST_F(LevelArt, TheLagoonsBottomFishLiesInADarkHoleAndOpensItsMouth) {
    const SheetFrame body = sheetFrame("level_assets_lagoon", "bottom_fish_2.png");
    ASSERT_TRUE(body.ok);
    const double u = body.w / 120.0;
    EXPECT_NEAR(body.h / u, 196, 1);
    int previousOpen = -1;
    for (int k = 5; k >= 1; --k) {
        SCOPED_TRACE(k);
        const SheetFrame crown = sheetFrame("level_assets_lagoon", "bottom_fish_mouth_" + std::to_string(k) + ".png");
        const SheetFrame mouth =
            sheetFrame("level_assets_lagoon", "bottom_fish_mouth_front_" + std::to_string(k) + ".png");
        ASSERT_TRUE(crown.ok);
        ASSERT_TRUE(mouth.ok);
        EXPECT_NEAR(crown.w / u, 100, 1);
        EXPECT_NEAR(crown.h / u, 60, 1);
        // down the middle, from the fish's top to the hole's line, one piece
        // or the other covers every row
        int top = 0;
        while (top < crown.h && crown.at(crown.w / 2, top)[3] <= 200 && mouth.at(mouth.w / 2, top)[3] <= 200) ++top;
        EXPECT_LT(top / u, 12) << "the fish's back near the frame's top";
        for (int y = top; y < static_cast<int>(48 * u) && y < crown.h; ++y)
            EXPECT_TRUE(crown.at(crown.w / 2, y)[3] > 200 || mouth.at(mouth.w / 2, y)[3] > 200)
                << "a gap " << y / u << " points under the frame's top";
        // the open mouth: the dark wine red of its inside in the fish's piece
        int open = 0;
        for (int y = 0; y < mouth.h; ++y)
            for (int x = 0; x < mouth.w; ++x) {
                const unsigned char* c = mouth.at(x, y);
                open += c[3] > 200 && c[0] < 90 && c[0] >= c[1] + 25 && c[2] >= c[1];
            }
        if (k == 5)
            EXPECT_EQ(open, 0) << "shut";
        else
            EXPECT_GT(open, previousOpen) << "wider than frame " << k + 1;
        previousOpen = open;
    }
    const SheetFrame back = sheetFrame("level_assets_lagoon", "bottom_fish_bg.png");
    const SheetFrame front = sheetFrame("level_assets_lagoon", "bottom_fish_front.png");
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(front.ok);
    const unsigned char* hole = back.at(back.w / 2, static_cast<int>(41 * u));
    EXPECT_GT(hole[3], 128) << "the hole's mouth under the fish";
    EXPECT_LT((hole[0] * 3 + hole[1] * 6 + hole[2]) / 10, 90) << "a dark hole's mouth under the hole's line";
    for (const auto& [rim, line] : {std::pair<const SheetFrame*, double>{&back, 40}, {&front, 10}}) {
        for (int x : {0, rim->w - 1})
            for (int y = 0; y < rim->h; ++y) EXPECT_LT(rim->at(x, y)[3], 16) << "soft at its side " << x << ", " << y;
        int over = 0;
        for (int y = 0; y < static_cast<int>(line * u) - 1; ++y)
            for (int x = 0; x < rim->w; ++x) over += rim->at(x, y)[3] > 16;
        EXPECT_EQ(over, 0) << "sand heaped over the floor's line beside the fish";
    }
}

// The lagoon's shark swims as a body picture (150 x 50 points) with a head
// picture (60 x 50) laid over its middle, both anchored alike, so the head
// covers body points 45 to 105. Drawn as a round body with a round head
// they read as circles. The body is a shark seen from the side: a forked
// tail (at 10 points from its left end its column is solid in the upper and
// the lower lobe and clear between them), a fin rising from its back higher
// than anything else (the frame's topmost pixel lies 45 to 65 points from
// the left), and a snout that narrows at its right end (at 113 points a
// column less than half as tall as at 80). Its tail sways: the pictures of
// a stroke differ there but never where the head lies. The shut head is
// the very body it covers; the open jaws drop below it onto a dark red
// mouth, and the head that has bitten shut bares white teeth in a slit.
TEST_F(LevelArt, TheLagoonsSharkIsASharkWhoseHeadPictureOpensItsJaws) {
    const SheetFrame body = sheetFrame("game_assets", "lagoon_shark_00.png");
    ASSERT_TRUE(body.ok);
    const double u = body.w / 150.0;
    EXPECT_NEAR(body.h / u, 50, 1);
    auto solid = [&](const SheetFrame& f, double x, double y) {
        return f.at(static_cast<int>(x * u), static_cast<int>(y * u))[3] > 200;
    };
    auto height = [&](const SheetFrame& f, double x) {
        int n = 0;
        for (int y = 0; y < f.h; ++y) n += f.at(static_cast<int>(x * u), y)[3] > 200;
        return n;
    };
    EXPECT_TRUE(solid(body, 10, 10)) << "the upper lobe";
    EXPECT_TRUE(solid(body, 10, 41)) << "the lower lobe";
    EXPECT_FALSE(solid(body, 10, 27)) << "the fork between them";
    int topX = -1;
    for (int y = 0; y < body.h && topX < 0; ++y)
        for (int x = 0; x < body.w && topX < 0; ++x)
            if (body.at(x, y)[3] > 200) topX = x;
    EXPECT_GE(topX / u, 45) << "the fin on its back";
    EXPECT_LE(topX / u, 65);
    EXPECT_LT(height(body, 113) * 2, height(body, 80)) << "a pointed snout";

    const SheetFrame sway = sheetFrame("game_assets", "lagoon_shark_10.png");
    ASSERT_TRUE(sway.ok);
    int tailDiffers = 0, headDiffers = 0;
    for (int y = 0; y < body.h; ++y)
        for (int x = 0; x < body.w; ++x) {
            const bool differs =
                colourDistance(body.at(x, y), sway.at(x, y)) > 8 || std::abs(body.at(x, y)[3] - sway.at(x, y)[3]) > 8;
            if (x < 30 * u)
                tailDiffers += differs;
            else if (x >= 45 * u)
                headDiffers += differs;
        }
    EXPECT_GT(tailDiffers, 20) << "the tail sways";
    EXPECT_EQ(headDiffers, 0) << "the head's part stays still";

    const SheetFrame shut = sheetFrame("game_assets", "lagoon_shark_head_normal.png");
    ASSERT_TRUE(shut.ok);
    const int headLeft = static_cast<int>(std::lround(45 * u));
    int mismatched = 0;
    for (int y = 0; y < shut.h; ++y)
        for (int x = 0; x < shut.w; ++x) {
            const unsigned char* h = shut.at(x, y);
            const unsigned char* b = body.at(headLeft + x, y);
            mismatched += std::abs(h[3] - b[3]) > 8 || (h[3] > 200 && colourDistance(h, b) > 8);
        }
    EXPECT_EQ(mismatched, 0) << "the shut head is the body it covers";

    // under the mouth, in front of the fin under the body (head points 42
    // on, body points 87 on)
    auto lowest = [&](const SheetFrame& f) {
        int low = -1;
        for (int y = 0; y < f.h; ++y)
            for (int x = static_cast<int>(42 * u); x < f.w; ++x)
                if (f.at(x, y)[3] > 200) low = y;
        return low;
    };
    auto count = [](const SheetFrame& f, bool (*is)(const unsigned char*)) {
        int n = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) n += f.at(x, y)[3] > 200 && is(f.at(x, y));
        return n;
    };
    const auto mouthRed = [](const unsigned char* c) { return c[0] > c[1] + 50 && c[0] > c[2] + 40 && c[0] < 170; };
    // teeth whiter than the pale belly
    const auto toothWhite = [](const unsigned char* c) { return std::min({c[0], c[1], c[2]}) > 240; };
    EXPECT_EQ(count(shut, mouthRed), 0) << "a shut mouth";
    const int shutTeeth = count(shut, toothWhite);
    const SheetFrame open = sheetFrame("game_assets", "lagoon_shark_head_open_2.png");
    const SheetFrame bitten = sheetFrame("game_assets", "lagoon_shark_head_closed_1.png");
    ASSERT_TRUE(open.ok);
    ASSERT_TRUE(bitten.ok);
    EXPECT_GE(lowest(open) - lowest(shut), 4 * u) << "the jaw drops";
    EXPECT_GT(count(open, mouthRed), 20 * u * u) << "into a red mouth";
    EXPECT_GT(count(bitten, toothWhite), shutTeeth + 6 * u * u) << "bared teeth";
}

// The man frozen in the snow's ice block is small on the screen (the frame
// is 114 x 60 points, shown at half that); drawn in lines he reads as a
// stick figure. In the block's middle (from a tenth to nine tenths across,
// from a quarter to four fifths down) his solid shapes cover a good part of
// the ice (pixels far from the ice's light blue), and his clothes show in
// colour: a warm parka (red well over blue) across a sizeable patch.
TEST_F(LevelArt, TheFrozenManIsASolidPersonInHisBlockOfIce) {
    const SheetFrame f = sheetFrame("level_assets_snow", "snow_frozen_man.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 114.0;
    EXPECT_NEAR(f.h / u, 60, 1);
    const unsigned char ice[3] = {0xa9, 0xdc, 0xf2};
    int all = 0, body = 0, warm = 0;
    for (int y = static_cast<int>(f.h * 0.25); y < static_cast<int>(f.h * 0.8); ++y)
        for (int x = static_cast<int>(f.w * 0.1); x < static_cast<int>(f.w * 0.9); ++x) {
            const unsigned char* c = f.at(x, y);
            ++all;
            body += colourDistance(c, ice) > 60;
            warm += c[0] > c[2] + 40;
        }
    EXPECT_GT(body, all * 35 / 100) << "a solid person, not lines";
    EXPECT_GT(warm, all / 10) << "a warm coat";
}

// The man lies inside clear ice, he is not made of it: glints of the ice
// slant across the whole block and over him, so that in one row through
// his parka and his legs the coat and the trousers show lighter where a
// glint crosses them than beside it.
TEST_F(LevelArt, TheIcesGlintsCrossTheFrozenMan) {
    const SheetFrame f = sheetFrame("level_assets_snow", "snow_frozen_man.png");
    ASSERT_TRUE(f.ok);
    const int y = static_cast<int>(f.h * 0.64);
    const struct {
        const char* what;
        double glint, beside; // shares of the width
    } parts[] = {{"the parka", 0.34, 0.5}, {"the legs", 0.77, 0.68}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.what);
        const unsigned char* lit = f.at(static_cast<int>(f.w * part.glint), y);
        const unsigned char* plain = f.at(static_cast<int>(f.w * part.beside), y);
        EXPECT_GT(lit[0] + lit[1] + lit[2], plain[0] + plain[1] + plain[2] + 60) << "a glint over him";
    }
}

// The crane behind a hanging container is a mast of pieces (60 x 102 points)
// stacked end to end: a lattice mast, not a bare pole. Across its middle
// rows the two chords stand solid near each side and the sky shows through
// between them over most of the width; the top and bottom rows are alike,
// so the stacked pieces join.
TEST_F(LevelArt, TheCityCraneIsALatticeMast) {
    const SheetFrame f = sheetFrame("bg_assets_city", "city_crane_piece.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 60.0;
    ASSERT_NEAR(f.h / u, 102, 1);
    for (int y : {f.h * 2 / 5, f.h / 2, f.h * 3 / 5}) {
        SCOPED_TRACE(y);
        int clear = 0, solidLeft = 0, solidRight = 0;
        for (int x = 0; x < f.w; ++x) {
            const int a = f.at(x, y)[3];
            if (x < f.w / 3) solidLeft += a > 200;
            if (x >= f.w * 2 / 3) solidRight += a > 200;
            if (x > f.w / 4 && x < f.w * 3 / 4) clear += a < 20;
        }
        EXPECT_GE(solidLeft, static_cast<int>(4 * u)) << "a chord on the left";
        EXPECT_GE(solidRight, static_cast<int>(4 * u)) << "a chord on the right";
        EXPECT_GT(clear, f.w / 4) << "the sky through the lattice";
    }
    int unlike = 0;
    for (int x = 0; x < f.w; ++x) unlike += std::abs(f.at(x, 0)[3] - f.at(x, f.h - 1)[3]) > 60;
    EXPECT_LE(unlike, f.w / 10) << "stacked pieces join";
}

// The city's strings of lanterns hang end to end, each frame (637 x 120
// points) from its left corner at (L + 732.55 i, 0), and a lamp post (30 x 200
// points, held 19 points across its foot) at every joint, its foot 59.8 under
// the strings' foot; both at scale 1.15, so a string's frame spans exactly
// from one joint to the next. Each end of a string, where its line meets
// the frame's side, lies on the post standing at that joint (the post's
// arm or its shaft), so no string starts in the air or is cut square.
TEST_F(LevelArt, TheCityLanternStringsEndOnTheirLampPosts) {
    const SheetFrame strings = sheetFrame("bg_assets_city", "city_bg_laterns.png");
    const SheetFrame lamp = sheetFrame("bg_assets_city", "city_bg_lamp.png");
    ASSERT_TRUE(strings.ok);
    ASSERT_TRUE(lamp.ok);
    const double u = strings.w / 637.0;
    ASSERT_NEAR(lamp.w / u, 30, 0.5);
    ASSERT_NEAR(lamp.h / u, 200, 0.5);
    // The strings' frame top stands 120 + 59.8 / 1.15 = 172 points over the
    // lamp's foot, so 28 points under the lamp frame's top.
    const double stringsTopInLamp = 200 - 120 - 59.8 / 1.15;
    for (int side : {0, 1}) {
        SCOPED_TRACE(side ? "the right end" : "the left end");
        // the outermost column with the string's line in the top half
        int column = -1, row = -1;
        for (int i = 0; i < strings.w / 4 && column < 0; ++i) {
            const int x = side ? strings.w - 1 - i : i;
            for (int y = 0; y < strings.h / 2; ++y)
                if (strings.at(x, y)[3] > 128) {
                    column = x;
                    row = y;
                    break;
                }
        }
        ASSERT_GE(column, 0);
        // that point in the lamp frame standing at this end's joint
        const double across = (side ? column + 1 - strings.w : column) / u; // from the joint
        const int lx = static_cast<int>((19 + across) * u);
        const int ly = static_cast<int>((stringsTopInLamp + row / u) * u);
        ASSERT_TRUE(lx >= 0 && lx < lamp.w && ly >= 0 && ly < lamp.h) << lx << ", " << ly;
        int covered = 0;
        for (int dy = -1; dy <= 1; ++dy) covered += lamp.at(lx, std::clamp(ly + dy, 0, lamp.h - 1))[3] > 200;
        EXPECT_GT(covered, 0) << "the post holds the string's end, " << across << " points from the joint";
    }
}

// The frozen rock the game lays under the snow's soil, tiles side by side
// over its deep colour: the tile's top row is all but clear and its quick
// fade (done a tenth down, where the frozen soil's layers begin) is the
// soil's own colour (the soil fills under it show no line), its foot is the
// deep colour (the stretched deep fill under it shows no line), its two
// sides are alike row by row (tiles side by side join), and deep down it is
// a cold rock, bluer than the brown soil, not more of the soil.
TEST_F(LevelArt, TheSnowsFrozenRockFadesInFromTheSoilAndJoinsOnEverySide) {
    const SheetFrame tile = sheetFrame("bg_assets_snow", "snow_ground_deep_rock.png");
    const SheetFrame deep = sheetFrame("bg_assets_snow", "snow_ground_deep_color.png");
    const SheetFrame soil = sheetFrame("bg_assets_snow", "snow_ground_color.png");
    ASSERT_TRUE(tile.ok);
    ASSERT_TRUE(deep.ok);
    ASSERT_TRUE(soil.ok);
    EXPECT_EQ(tile.w, tile.h) << "a square tile";
    const unsigned char* earth = soil.at(soil.w / 2, soil.h / 2);
    for (int x = 0; x < tile.w; x += 7) EXPECT_LT(tile.at(x, 0)[3], 10) << "clear along its top, at " << x;
    const unsigned char* fading = tile.at(tile.w / 2, tile.h / 20);
    EXPECT_GT(fading[3], 100);
    EXPECT_LT(fading[3], 255) << "half faded in a twentieth down";
    EXPECT_LE(colourDistance(fading, earth), 6) << "the fade is the soil's colour";
    const unsigned char* plain = deep.at(deep.w / 2, deep.h / 2);
    for (int x = 0; x < tile.w; x += 7)
        EXPECT_LE(colourDistance(tile.at(x, tile.h - 1), plain), 3) << "the foot is the deep colour, at " << x;
    int unlike = 0;
    for (int y = 0; y < tile.h; ++y)
        unlike += colourDistance(tile.at(0, y), tile.at(tile.w - 1, y)) > 24 ||
                  std::abs(tile.at(0, y)[3] - tile.at(tile.w - 1, y)[3]) > 24;
    EXPECT_LE(unlike, tile.h / 50) << "its sides do not join";
    const unsigned char* rock = tile.at(tile.w / 2, tile.h * 3 / 4);
    EXPECT_EQ(rock[3], 255);
    EXPECT_GT(rock[2] - rock[0], earth[2] - earth[0] + 10) << "bluer than the soil";
}

// The lagoon's water seen from the side: its surface toward the horizon
// (the frame the level stands on the water line) and its body under the
// line (the frame the level hangs from it) are clearly different shades,
// so the crest between them reads as the water's surface and not as a lone
// line across one colour; the body is the colour of the water band the
// level lays along the line, (72, 170, 186), so the band shows no edge.
TEST_F(LevelArt, TheLagoonsWaterSurfaceAndBodyAreDifferentShades) {
    const SheetFrame surface = sheetFrame("bg_assets_lagoon", "lagoon_water_surface_gradient.png");
    const SheetFrame body = sheetFrame("bg_assets_lagoon", "lagoon_water_gradient.png");
    ASSERT_TRUE(surface.ok);
    ASSERT_TRUE(body.ok);
    const unsigned char* near = surface.at(surface.w / 2, surface.h - 1);
    const unsigned char* top = body.at(body.w / 2, 0);
    EXPECT_GT(colourDistance(near, top), 40) << "one shade on both sides of the line";
    EXPECT_GT(near[0] + near[1] + near[2], top[0] + top[1] + top[2]) << "the surface the lighter";
    const unsigned char band[] = {72, 170, 186, 255};
    EXPECT_LE(colourDistance(top, band), 6) << "the band's colour under the line";
}

// The beach's sea: a gradient from the horizon's haze down to the flat sea
// colour laid under it across the screen, so the two meet without a line.
TEST_F(LevelArt, TheBeachsSeaGradientEndsInTheSeaUnderIt) {
    const SheetFrame gradient = sheetFrame("bg_assets_beach", "beach_water_gradient.png");
    const SheetFrame sea = sheetFrame("bg_assets_beach", "beach_water_color.png");
    ASSERT_TRUE(gradient.ok);
    ASSERT_TRUE(sea.ok);
    const unsigned char* foot = gradient.at(gradient.w / 2, gradient.h - 1);
    const unsigned char* flat = sea.at(sea.w / 2, sea.h / 2);
    EXPECT_LE(colourDistance(foot, flat), 6) << "a line where the gradient meets the sea";
    // and it is a gradient: the horizon lighter than the sea
    const unsigned char* horizon = gradient.at(gradient.w / 2, 0);
    EXPECT_GT(horizon[0] + horizon[1] + horizon[2], flat[0] + flat[1] + flat[2] + 60);
}

// The lagoon's town band: the middle horizon row lays picture 1 with the
// houses' feet near its foot and picture 3 15 points lower under it, over
// the water's surface, so the lower picture's foot is the band's foot. It
// must not end in a straight edge over the water: the upper picture ends in
// a beach of one sand colour all along its foot, the lower one carries that
// sand on from where the upper one ends down to a wavy shoreline, and under
// the shore its water takes the surface's colour and fades out to clear
// at its foot, row by row.
TEST_F(LevelArt, TheLagoonsTownStandsOnABeachThatRunsOutIntoTheWater) {
    const SheetFrame upper = sheetFrame("bg_assets_lagoon", "lagoon_horizon_pattern_1.png");
    const SheetFrame lower = sheetFrame("bg_assets_lagoon", "lagoon_horizon_pattern_3.png");
    const SheetFrame surface = sheetFrame("bg_assets_lagoon", "lagoon_water_surface_gradient.png");
    ASSERT_TRUE(upper.ok);
    ASSERT_TRUE(lower.ok);
    ASSERT_TRUE(surface.ok);
    auto sandy = [](const unsigned char* p) { return p[3] == 255 && p[0] > p[2] + 30 && p[1] > p[2] + 15; };
    const unsigned char* sand = upper.at(upper.w / 2, upper.h - 1);
    EXPECT_TRUE(sandy(sand)) << "a beach along the upper picture's foot";
    // (hd pictures: a point is a pixel; the lower picture shows its lowest
    // 15 rows under the upper one)
    const int join = lower.h - 15;
    int unlike = 0, notSand = 0, highest = lower.h, lowest = 0, steps = 0, drawnAtFoot = 0, unlikeSurface = 0;
    for (int x = 0; x < upper.w; x += 3) unlike += colourDistance(upper.at(x, upper.h - 1), sand) > 4;
    for (int x = 0; x < lower.w; x += 3) {
        unlike += colourDistance(lower.at(x, join), sand) > 4;
        notSand += !sandy(lower.at(x, join));
        // the shore: the first row of water under the sand
        int shore = join;
        while (shore < lower.h && lower.at(x, shore)[2] <= lower.at(x, shore)[0]) ++shore;
        highest = std::min(highest, shore);
        lowest = std::max(lowest, shore);
        for (int y = join; y + 1 < lower.h; ++y) steps += std::abs(lower.at(x, y)[3] - lower.at(x, y + 1)[3]) > 40;
        drawnAtFoot += lower.at(x, lower.h - 1)[3] != 0;
        unlikeSurface += colourDistance(lower.at(x, lower.h - 3), surface.at(surface.w / 2, 0)) > 24;
    }
    EXPECT_EQ(unlike, 0) << "the two pictures' sand joins in one colour";
    EXPECT_EQ(notSand, 0) << "sand where the lower picture shows under the upper one";
    EXPECT_LT(lowest, lower.h - 3) << "water under the shore";
    EXPECT_GE(lowest - highest, 3) << "the shoreline is one straight row";
    EXPECT_EQ(steps, 0) << "the band's foot ends in a hard edge";
    EXPECT_EQ(drawnAtFoot, 0) << "drawn down to its foot";
    EXPECT_EQ(unlikeSurface, 0) << "the water at its foot is not the surface's colour";
}

// A distant island of the beach's sea stands with its frame's foot 30 to
// 90 points under the horizon, on the open sea. It sits in the water as an
// island does: the land comes down to a waterline about a fifth of its
// frame above the foot, where white surf runs along most of its base; under
// the line its reflection is see-through and fades out, so the foot of the
// frame is clear; and the water piece the level lays behind it shows
// ripples on the sea at both sides of the island, nothing above the line.
TEST_F(LevelArt, ADistantIslandSitsInTheSeaOnASurfLineOverItsReflection) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::string number = std::to_string(n);
        const SheetFrame island = sheetFrame("bg_assets_beach", "beach_island_" + number + ".png");
        const SheetFrame water = sheetFrame("bg_assets_beach", "beach_island_" + number + "_water.png");
        ASSERT_TRUE(island.ok);
        ASSERT_TRUE(water.ok);
        int drawnAtFoot = 0;
        for (int x = 0; x < island.w; ++x) drawnAtFoot += island.at(x, island.h - 1)[3] != 0;
        EXPECT_EQ(drawnAtFoot, 0) << "the island ends in a straight cut at its frame's foot";
        // the waterline: the lowest fully drawn row down the middle
        const int mid = island.w / 2;
        int line = island.h - 1;
        while (line > 0 && island.at(mid, line)[3] < 255) --line;
        EXPECT_GT(line, island.h * 7 / 10);
        EXPECT_LT(line, island.h * 9 / 10);
        int surf = 0;
        for (int x = island.w / 10; x < island.w * 9 / 10; ++x)
            for (int y = std::max(0, line - 4); y <= std::min(island.h - 1, line + 4); ++y) {
                const unsigned char* p = island.at(x, y);
                if (p[3] > 200 && std::min({p[0], p[1], p[2]}) > 215) {
                    ++surf;
                    break;
                }
            }
        EXPECT_GT(surf * 2, island.w * 8 / 10) << "white surf along most of the base";
        const unsigned char* reflection = island.at(mid, line + 6);
        EXPECT_GT(reflection[3], 0) << "a reflection under the line";
        EXPECT_LT(reflection[3], 200) << "a see-through reflection";
        int rises = 0;
        for (int y = line + 6; y + 1 < island.h; ++y) rises += island.at(mid, y + 1)[3] > island.at(mid, y)[3] + 3;
        EXPECT_EQ(rises, 0) << "the reflection fades out toward the foot";
        // the water piece: the same foot, so its line lies as far above it
        const int waterLine = water.h - (island.h - line);
        int above = 0, leftRipples = 0, rightRipples = 0;
        const int side = (water.w - island.w) / 2 + island.w / 10;
        for (int y = 0; y < water.h; ++y)
            for (int x = 0; x < water.w; ++x) {
                const unsigned char* p = water.at(x, y);
                if (y < waterLine - 4) above += p[3] != 0;
                const bool light = p[3] > 60 && std::min({p[0], p[1], p[2]}) > 200;
                if (y > waterLine + 1 && light && x < side) ++leftRipples;
                if (y > waterLine + 1 && light && x >= water.w - side) ++rightRipples;
            }
        EXPECT_EQ(above, 0) << "the water piece draws above the waterline";
        EXPECT_GT(leftRipples, 0) << "no ripples on the sea left of the island";
        EXPECT_GT(rightRipples, 0) << "no ripples on the sea right of the island";
    }
}

// The city's lantern strings: the level hangs the strings' frames end to
// end between lamp posts 732 points apart, and a gap between two buildings
// often shows only a part of one. So a string never runs far without a
// post: inside the frame it hangs from posts of its own, dark and upright
// from the strings' height down, no further than 2/5 of the frame apart
// (the lamp posts stand at its ends). The posts and the lamp posts run
// down into the haze behind the roofs and fade out there, row by row, so
// none ends on nothing in a cut or a base.
TEST_F(LevelArt, TheLanternStringsHangFromPostsAlongTheirLength) {
    const SheetFrame strings = sheetFrame("bg_assets_city", "city_bg_laterns.png");
    const SheetFrame lamp = sheetFrame("bg_assets_city", "city_bg_lamp.png");
    ASSERT_TRUE(strings.ok);
    ASSERT_TRUE(lamp.ok);
    auto upright = [&](int x) {
        for (int y = 12; y < strings.h * 45 / 100; ++y) {
            const unsigned char* p = strings.at(x, y);
            if (p[3] < 200 || std::max({p[0], p[1], p[2]}) > 80) return false;
        }
        return true;
    };
    std::vector<int> supports = {0};
    for (int x = 0; x < strings.w; ++x) {
        if (!upright(x)) continue;
        int end = x;
        while (end + 1 < strings.w && upright(end + 1)) ++end;
        supports.push_back((x + end) / 2);
        x = end;
    }
    supports.push_back(strings.w);
    int widest = 0;
    for (size_t i = 1; i < supports.size(); ++i) widest = std::max(widest, supports[i] - supports[i - 1]);
    EXPECT_LE(widest * 5, strings.w * 2) << "a string runs " << widest << " of " << strings.w << " without a post";
    auto fadesOut = [](const SheetFrame& f, int x, int from) {
        int steps = 0;
        for (int y = from; y + 1 < f.h; ++y) steps += std::abs(f.at(x, y)[3] - f.at(x, y + 1)[3]) > 40;
        return steps == 0 && f.at(x, from)[3] == 255 && f.at(x, f.h - 1)[3] == 0;
    };
    for (size_t i = 1; i + 1 < supports.size(); ++i) EXPECT_TRUE(fadesOut(strings, supports[i], strings.h * 45 / 100));
    EXPECT_TRUE(fadesOut(lamp, lamp.w / 2, lamp.h * 2 / 5)) << "the lamp post ends in a base standing on nothing";
    int drawnAtFoot = 0;
    for (int x = 0; x < lamp.w; ++x) drawnAtFoot += lamp.at(x, lamp.h - 1)[3] != 0;
    for (int x = 0; x < strings.w; ++x) drawnAtFoot += strings.at(x, strings.h - 1)[3] != 0;
    EXPECT_EQ(drawnAtFoot, 0);
}

// The night city far behind the roofs: the skyline strip along the horizon
// and the towers of the middle layer fade out toward their feet, where the
// sky or the mist shows under them, instead of ending in a straight edge
// across the level (the strip's foot is its frame's; the towers stand 1/18
// of their frame over its foot).
TEST_F(LevelArt, TheNightCitysSkylineAndTowersFadeOutAtTheirFeet) {
    const char* frames[] = {"city_horizon_pattern.png", "city_bg_object_1.png", "city_bg_object_2.png",
                            "city_bg_object_3.png",     "city_bg_object_4.png", "city_bg_object_5.png"};
    for (const char* name : frames) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("bg_assets_city", name);
        ASSERT_TRUE(f.ok);
        const bool strip = std::string(name).find("horizon") != std::string::npos;
        const int foot = strip ? f.h - 1 : f.h - f.h / 18;
        int shown = 0, middle = 0;
        for (int x = 0; x < f.w; ++x) {
            shown += f.at(x, foot)[3] > 12;
            middle += f.at(x, f.h / 2)[3] > 200;
        }
        EXPECT_EQ(shown, 0) << "drawn at its foot";
        EXPECT_GT(middle * 4, f.w) << "drawn above it";
    }
}

// The snow's bushes (the front decorations, the borders' bushes and the
// cliffs' bushes) carry the snow on their tops: a white cap over green
// leaves, not a green blob with white dots, so the big one the level puts
// in front of the actors at the screen's foot reads as a snowy bush.
TEST_F(LevelArt, TheSnowsBushesCarrySnowOnTheirTops) {
    const struct {
        const char* group;
        const char* frame;
    } bushes[] = {
        {"bg_assets_snow", "snow_front_item_1.png"},     {"bg_assets_snow", "snow_front_item_3.png"},
        {"level_assets_snow", "snow_border_bush_1.png"}, {"level_assets_snow", "snow_border_bush_2.png"},
        {"level_assets_snow", "snow_cliff_bushes.png"},
    };
    for (const auto& b : bushes) {
        SCOPED_TRACE(b.frame);
        const SheetFrame f = sheetFrame(b.group, b.frame);
        ASSERT_TRUE(f.ok);
        const int x = f.w / 2;
        int top = 0;
        while (top < f.h && f.at(x, top)[3] < 250) ++top;
        ASSERT_LT(top + 8, f.h);
        // under the outline at the top of the crown
        const unsigned char* cap = f.at(x, top + 6);
        EXPECT_GT(std::min({cap[0], cap[1], cap[2]}), 220) << "snow on the top";
        const unsigned char* leaves = f.at(x, f.h * 3 / 5);
        EXPECT_GT(leaves[1], leaves[0] + 20) << "green leaves under it";
    }
}

// The snow's border bushes are evergreen shrubs with snow lying on their
// branches in clumps: across the middle eight tenths of the frame the
// outline's top rises and falls a dozen times and more (needle tips and
// lumps of snow; a cap of a few even scallops read as a white cloud stuck to
// the tree behind it), and dark green needles make up a third or more of
// the bush above its middle, between the snow and at both its sides.
TEST_F(LevelArt, TheSnowsBorderBushesAreShrubsWithSnowInClumps) {
    for (const char* name : {"snow_border_bush_1.png", "snow_border_bush_2.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("level_assets_snow", name);
        ASSERT_TRUE(f.ok);
        const auto opaque = [&](int x, int y) { return f.at(x, y)[3] > 128; };
        const auto green = [&](int x, int y) {
            const unsigned char* px = f.at(x, y);
            return px[3] > 128 && px[1] > px[0] + 15 && px[1] >= px[2] && px[1] < 200;
        };
        // the turns of the outline's top, each a rise or fall of 2 pixels
        // or more from the last turn
        int turns = 0, going = 0, extreme = -1;
        for (int x = f.w / 10; x < f.w * 9 / 10; ++x) {
            int top = 0;
            while (top < f.h && !opaque(x, top)) ++top;
            if (extreme < 0) extreme = top;
            if (going >= 0 && top > extreme) {
                going = 1;
                extreme = top;
            } else if (going <= 0 && top < extreme) {
                going = -1;
                extreme = top;
            } else if (std::abs(top - extreme) >= 2) {
                ++turns;
                going = -going;
                extreme = top;
            }
        }
        EXPECT_GE(turns, 12) << "the top's outline turns";
        int body = 0, needles = 0;
        for (int y = 0; y < f.h / 2; ++y)
            for (int x = 0; x < f.w; ++x) {
                body += opaque(x, y);
                needles += green(x, y);
            }
        EXPECT_GE(needles * 3, body) << needles << " green of " << body << " in the upper half";
        // its sides at two fifths of its height: the outer eighth of the
        // bush at each end is mostly green needles
        const int row = f.h * 2 / 5;
        int left = 0, right = f.w - 1;
        while (left < f.w && !opaque(left, row)) ++left;
        while (right > 0 && !opaque(right, row)) --right;
        ASSERT_LT(left + 16, right);
        const int side = (right - left) / 8;
        for (const int from : {left, right - side}) {
            int solid = 0, leafy = 0;
            for (int x = from; x <= from + side; ++x) {
                solid += opaque(x, row);
                leafy += green(x, row);
            }
            EXPECT_GE(leafy * 2, solid) << "the side from x " << from << " in row " << row;
        }
    }
}

// The swamp's strips of grass along the ground are blades in clumps: tips
// at least six to a hundred points, spaced unevenly (the spacing's spread a
// third of its mean or more; a row of even triangles read as a pasted band)
// with a bare gap of 12 points or more somewhere along the strip.
TEST_F(LevelArt, TheSwampsGrassStripsAreBladesInClumps) {
    for (const char* name :
         {"swamp_ground_decorations_1.png", "swamp_ground_decorations_2.png", "swamp_ground_decorations_3.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("level_assets_swamp", name);
        ASSERT_TRUE(f.ok);
        // pixels to a point: the frames are 60 points high
        const double scale = f.h / 60.0;
        const auto opaque = [&](int x, int y) { return f.at(x, y)[3] > 128; };
        std::vector<int> top(f.w);
        for (int x = 0; x < f.w; ++x) {
            top[x] = 0;
            while (top[x] < f.h && !opaque(x, top[x])) ++top[x];
        }
        // tips: the lowest tops (highest in the frame) between rises of 3
        // pixels or more on either side
        std::vector<int> tips;
        int going = 0, extreme = top[0], at = 0;
        for (int x = 1; x < f.w; ++x) {
            if (going <= 0 && top[x] < extreme) {
                going = -1;
                extreme = top[x];
                at = x;
            } else if (going >= 0 && top[x] > extreme) {
                going = 1;
                extreme = top[x];
            } else if (std::abs(top[x] - extreme) >= 3) {
                if (going < 0) tips.push_back(at);
                going = -going;
                extreme = top[x];
                at = x;
            }
        }
        ASSERT_GE(tips.size(), 3u);
        const double points = f.w / scale;
        EXPECT_GE(tips.size() * 100.0, 6 * points) << tips.size() << " tips along " << points << " points";
        double sum = 0, squares = 0;
        for (size_t i = 1; i < tips.size(); ++i) {
            const double d = tips[i] - tips[i - 1];
            sum += d;
            squares += d * d;
        }
        const double n = static_cast<double>(tips.size() - 1), mean = sum / n;
        const double spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
        EXPECT_GE(spread * 3, mean) << "the tips' spacing: mean " << mean << ", spread " << spread;
        // the widest run of columns with no grass 3 points over the foot,
        // between grass on both its sides
        int widest = 0, run = -1;
        const int row = f.h - static_cast<int>(3 * scale);
        for (int x = 0; x < f.w; ++x) {
            if (!opaque(x, row)) {
                if (run >= 0) ++run;
                continue;
            }
            widest = std::max(widest, run);
            run = 0;
        }
        EXPECT_GE(widest, 12 * scale) << "the widest gap, in pixels";
    }
}

// The level places a swamp house at (centre) from its position and each of
// its fronts, drawn over the actors, at its own offset from the same
// position, both by their middles. Placed so, the front must be the very
// band of that house it covers: where both are drawn they are the same
// colours, and the front draws nothing where the house is clear. A front
// drawn as a building of its own (its own roof and windows) stands out as a
// second house overlapping the first. The plain house (offset 129, 29) may
// be mirrored while its front never is, so there the front matches the
// mirrored house too.
TEST_F(LevelArt, AHousesFrontIsTheBandOfTheSameHouseItCovers) {
    struct Case {
        const char* house;
        const char* front;
        float centreX, centreY; // the house's middle from the position
        float frontX, frontY;   // the front's middle from the position
        bool houseMirroredAlone;
    };
    const Case cases[] = {
        {"swamp_game_house_1.png", "swamp_game_house_1_front.png", 120, 136, 120, 136, false},
        {"swamp_game_house.png", "swamp_game_house_front.png", 120, 170, 129, 29, true},
        {"swamp_game_house_2.png", "swamp_game_house_2_front_1.png", 198, 139, 198, 139, false},
        {"swamp_game_house_2.png", "swamp_game_house_2_front_2.png", 198, 139, 198, 139, false},
        {"swamp_game_house_3.png", "swamp_game_house_3_front.png", 190, 166, 190, 166, false},
        // the beach lays a house and its front both on the house's middle
        {"beach_game_house_1.png", "beach_game_house_1_front.png", 0, 110, 0, 110, false},
        {"beach_game_house_2.png", "beach_game_house_2_front.png", 0, 208, 0, 208, false},
        {"beach_game_house_3.png", "beach_game_house_3_front.png", 0, 152, 0, 152, false},
        {"beach_game_house_4.png", "beach_game_house_4_front.png", 134, 188, 134, 188, false},
        {"beach_game_house_5.png", "beach_game_house_5_front.png", 126, 117, 126, 117, false},
        // and so does the snow: a front of its own roof, windows and door
        // read as a small copy of the house pasted over its top floor
        {"snow_game_house_1.png", "snow_game_house_1_front.png", 75, 221, 75, 221, false},
        {"snow_game_house_2.png", "snow_game_house_2_front.png", 0, 254, 0, 254, false},
        {"snow_game_house_2.png", "snow_game_house_2_front_2.png", 0, 254, 0, 254, false},
        {"snow_game_house_3.png", "snow_game_house_3_front.png", 25, 251, 25, 251, false},
        {"snow_game_house_4.png", "snow_game_house_4_front.png", 0, 239, 0, 239, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        const std::string name = c.house;
        const char* sheet = name.rfind("beach", 0) == 0  ? "level_assets_beach"
                            : name.rfind("snow", 0) == 0 ? "level_assets_snow"
                                                         : "level_assets_swamp";
        const SheetFrame house = sheetFrame(sheet, c.house);
        const SheetFrame front = sheetFrame(sheet, c.front);
        ASSERT_TRUE(house.ok && front.ok);
        // The front's top left in the house's pixels (rows counted down,
        // the level's y up; one pixel a point in this sheet).
        const int left = static_cast<int>(std::lround(house.w / 2.0 + (c.frontX - c.centreX) - front.w / 2.0));
        const int top = static_cast<int>(std::lround(house.h / 2.0 - (c.frontY - c.centreY) - front.h / 2.0));
        ASSERT_GE(left, 0);
        ASSERT_GE(top, 0);
        ASSERT_LE(left + front.w, house.w);
        ASSERT_LE(top + front.h, house.h);
        for (bool mirrored : {false, true}) {
            if (mirrored && !c.houseMirroredAlone) continue;
            SCOPED_TRACE(mirrored ? "house mirrored" : "as drawn");
            long drawn = 0, both = 0, overClear = 0;
            double difference = 0;
            for (int y = 0; y < front.h; ++y)
                for (int x = 0; x < front.w; ++x) {
                    const unsigned char* f = front.at(x, y);
                    if (f[3] < 128) continue;
                    ++drawn;
                    const int hx = mirrored ? house.w - 1 - (left + x) : left + x;
                    const unsigned char* h = house.at(hx, top + y);
                    if (h[3] < 128) {
                        ++overClear;
                        continue;
                    }
                    if (f[3] < 255 || h[3] < 255) continue;
                    ++both;
                    difference += colourDistance(f, h);
                }
            ASSERT_GT(drawn * 3, static_cast<long>(front.w) * front.h) << "the front covers its band";
            EXPECT_LE(overClear * 50, drawn) << "the front draws where its house is clear";
            ASSERT_GT(both, 0);
            EXPECT_LT(difference / both, 6.0) << "the front is not the house under it";
        }
    }
}

// A snow house stands right behind the ground the hunter walks, so its door
// must read as one he goes through: the hunter stands some 64 points tall on
// the screen and the house is drawn 10/9 of its picture's size, so he is
// about 58 pixels of the picture; a door he passes is a head's clearance
// taller, at least 64 pixels of dark leaf from its lintel to its sill, over
// the width of his body (at least 24 columns), and it stands on the ground:
// its sill on the plinth the walls stand on, no higher than three steps (24
// pixels) over the house's foot.
TEST_F(LevelArt, ASnowHousesDoorIsTallerThanTheHunterAndStandsOnTheGround) {
    const int kLeastOpening = 64, kLeastWidth = 24, kMostOverFoot = 24;
    for (const char* name :
         {"snow_game_house_1.png", "snow_game_house_2.png", "snow_game_house_3.png", "snow_game_house_4.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame f = sheetFrame("level_assets_snow", name);
        ASSERT_TRUE(f.ok);
        int foot = -1;
        for (int y = f.h - 1; y >= 0 && foot < 0; --y)
            for (int x = f.w / 4; x < f.w * 3 / 4 && foot < 0; ++x)
                if (f.at(x, y)[3] >= 128) foot = y;
        ASSERT_GE(foot, 0) << "nothing drawn";
        // a door leaf is dark wood: darker in every channel than the wall,
        // the windows, the frame and the snow
        auto leaf = [&](int x, int y) {
            const unsigned char* c = f.at(x, y);
            return c[3] >= 250 && std::max({c[0], c[1], c[2]}) < 110;
        };
        int wide = 0, lowestSill = f.h;
        for (int x = f.w / 4; x < f.w * 3 / 4; ++x) {
            // the tallest dark run in this column and where it ends
            int run = 0, best = 0, bestEnd = -1;
            for (int y = 0; y < f.h; ++y) {
                run = leaf(x, y) ? run + 1 : 0;
                if (run > best) best = run, bestEnd = y;
            }
            if (best >= kLeastOpening) {
                ++wide;
                lowestSill = std::min(lowestSill, foot - bestEnd);
            }
        }
        EXPECT_GE(wide, kLeastWidth) << "no door as tall as the hunter with room to spare";
        EXPECT_LE(lowestSill, kMostOverFoot) << "the door does not come down to the ground";
    }
}

// Pieces the game stands on a line stand on it in their pictures: the
// lowest drawn row of the picture, placed as the game places it, lies on
// that line or a little over it, never under it. A snow house is drawn
// 10/9 of its picture's size with the picture's middle half the picture's
// height over the ground (its base sank some 25 points into the dark
// ground under the snow), and a city chimney's picture has its middle 34
// points (37 for the fourth) over the roof line (its body hung down through
// the cornice into the wall). The chimney stands on the roof's top, at its
// slope piece's foot 14 points up; the house on the ground, its drift of
// snow over the foot.
TEST_F(LevelArt, PiecesStandOnTheLineTheGameSetsThemOn) {
    const struct {
        const char* group;
        const char* frame;
        float scale;
        float middle;      // the picture's middle over the line, in points
        float least, most; // the lowest drawn row over the line, in points
    } cases[] = {
        {"level_assets_snow", "snow_game_house_1.png", 10.0f / 9, 221, 0, 12},
        {"level_assets_snow", "snow_game_house_2.png", 10.0f / 9, 254, 0, 12},
        {"level_assets_snow", "snow_game_house_3.png", 10.0f / 9, 251, 0, 12},
        {"level_assets_snow", "snow_game_house_4.png", 10.0f / 9, 239, 0, 12},
        {"level_assets_city", "city_game_chimney_1_base.png", 1, 34, 4, 20},
        {"level_assets_city", "city_game_chimney_2_base.png", 1, 34, 4, 20},
        {"level_assets_city", "city_game_chimney_3_base.png", 1, 34, 4, 20},
        {"level_assets_city", "city_game_chimney_4_base.png", 1, 37, 4, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const SheetFrame f = sheetFrame(c.group, c.frame);
        ASSERT_TRUE(f.ok);
        int lowest = -1;
        for (int y = f.h - 1; y >= 0 && lowest < 0; --y)
            for (int x = 0; x < f.w && lowest < 0; ++x)
                if (f.at(x, y)[3] >= 128) lowest = y;
        ASSERT_GE(lowest, 0) << "nothing drawn";
        // one pixel a point in this sheet; rows counted down from the top
        const float foot = c.middle - c.scale * (static_cast<float>(lowest + 1) - f.h / 2.0f);
        EXPECT_GE(foot, c.least) << "the picture reaches under its line";
        EXPECT_LE(foot, c.most) << "the picture floats over its line";
    }
}

// Each channel's median over the columns x0 to x1 of row y: the colour a
// band of a frame shows there, its lumps and specks aside.
static std::array<int, 4> rowMedian(const SheetFrame& f, int y, int x0, int x1) {
    std::array<int, 4> median{};
    for (int k = 0; k < 4; ++k) {
        std::vector<int> values;
        for (int x = x0; x < x1; ++x) values.push_back(f.at(x, y)[k]);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        median[k] = values[values.size() / 2];
    }
    return median;
}

// A city chimney is a brick stack, not a flat box of one colour: down its
// lit left side (columns 14 to 40 of the 76-point picture, rows 50 to 92
// from its top, over its foot at row 95) the bricks' courses show as six or more
// runs of darker mortar between brighter rows of bricks; its right side is
// in shade (columns 52 to 62 under 85 % as bright as the lit side); soot
// darkens its top rows (26 to 30 under 75 % as bright as rows 70 to 90);
// its cap stone (rows 18 to 22) is darker than the bricks (under 70 %); and
// over the cap (rows 8 to 12) two pots stand apart, with clear sky beside
// and between them.
TEST_F(LevelArt, ACityChimneyIsABrickStackWithACapAndPots) {
    auto luma = [](const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    for (const char* frame : {"city_game_chimney_1_base.png", "city_game_chimney_2_base.png",
                              "city_game_chimney_3_base.png", "city_game_chimney_4_base.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_city", frame);
        ASSERT_TRUE(f.ok);
        ASSERT_EQ(f.w, 76);
        ASSERT_EQ(f.h, 150);
        auto rowLuma = [&](int y, int x0, int x1) {
            const std::array<int, 4> m = rowMedian(f, y, x0, x1);
            return 0.299 * m[0] + 0.587 * m[1] + 0.114 * m[2];
        };
        auto meanLuma = [&](int x0, int x1, int y0, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x, ++n) sum += luma(f.at(x, y));
            return sum / n;
        };
        std::vector<double> rows;
        for (int y = 50; y <= 92; ++y) rows.push_back(rowLuma(y, 14, 40));
        const double brightest = *std::max_element(rows.begin(), rows.end());
        int mortar = 0;
        bool inMortar = false;
        for (const double v : rows) {
            const bool dark = v < brightest * 0.8;
            mortar += dark && !inMortar;
            inMortar = dark;
        }
        EXPECT_GE(mortar, 6) << "no courses of bricks down the stack";
        const double lit = meanLuma(14, 30, 60, 90), shaded = meanLuma(52, 62, 60, 90);
        EXPECT_LT(shaded, lit * 0.85) << "no side in shade";
        double top = 0, lower = 0;
        for (int y = 26; y <= 30; ++y) top += rowLuma(y, 14, 48) / 5;
        for (int y = 70; y <= 90; ++y) lower += rowLuma(y, 14, 48) / 21;
        EXPECT_LT(top, lower * 0.75) << "no soot under the cap";
        double cap = 0;
        for (int y = 18; y <= 22; ++y) cap += rowLuma(y, 10, 66) / 5;
        EXPECT_LT(cap, lower * 0.7) << "the cap stone is not darker than the bricks";
        for (int y = 8; y <= 12; ++y) {
            int runs = 0;
            bool inPot = false;
            for (int x = 0; x < f.w; ++x) {
                const bool solid = f.at(x, y)[3] >= 128;
                runs += solid && !inPot;
                inPot = solid;
            }
            EXPECT_EQ(runs, 2) << "two pots apart over the cap in row " << y;
            EXPECT_LT(f.at(2, y)[3], 128) << "a pot's row reaches the picture's side";
            EXPECT_LT(f.at(f.w - 3, y)[3], 128) << "a pot's row reaches the picture's side";
        }
    }
}

// How often an edge's rows change direction along it, flat runs skipped.
int directionTurns(const std::vector<int>& rows) {
    int turns = 0, lastStep = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const int step = rows[i] - rows[i - 1];
        if (step == 0) continue;
        turns += lastStep != 0 && (step > 0) != (lastStep > 0);
        lastStep = step;
    }
    return turns;
}

// The pits zombies climb out of are dug in the ground, not dishes on it:
// the level lays the ground line about a quarter down the frame, so over
// the pit's middle nothing stands more than 5 points above that line (only
// the clods of its loose top stand a little proud; the seabed lays its band
// 4.5 points higher in its frame), the pit's ground goes on down under it
// and is still there five eighths down the frame, no dark hole (in the
// swamp, on the beach, in the snow and on the sea floor; in the middle, but
// in the snow over its first den, 60 points in, the earth dug only round
// its dens), while the dug-out
// earth lies heaped above the line at both lips (but in the swamp, where it
// is trodden into the mud round the mouth: a heap on the trodden mud read
// as a second ragged edge over the patch).
TEST_F(LevelArt, ASpawnPitIsDugInTheGroundWithItsEarthHeapedAtTheLips) {
    const struct {
        const char* group;
        const char* frame;
        double points, line; // the frame's height, and the ground line in points down it
        bool heaped;
        // where the ground goes on down, across the frame (the snow digs
        // only round its dens, the first 60 points in)
        double down = 0.5;
    } pits[] = {
        {"level_assets_swamp", "swamp_game_swamp_1.png", 60, 20, false},
        {"level_assets_snow", "snow_game_swamp_2.png", 60, 16.2, true, 0.3},
        {"level_assets_beach", "beach_game_swamp_3.png", 60, 16.2, true},
        {"level_assets_lagoon", "lagoon_game_swamp_4.png", 40, 10.8 - 4.5, true},
    };
    for (const auto& pit : pits) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame(pit.group, pit.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / pit.points;
        const int ground = f.h / 4, highest = static_cast<int>((pit.line - 5) * u);
        auto opaqueAbove = [&](int x0, int x1, int rows) {
            int n = 0;
            for (int x = x0; x < x1; ++x)
                for (int y = 0; y < rows; ++y) n += f.at(x, y)[3] > 128;
            return n;
        };
        EXPECT_EQ(opaqueAbove(f.w * 2 / 5, f.w * 3 / 5, highest), 0) << "something stands over the middle";
        if (pit.heaped) {
            EXPECT_GT(opaqueAbove(0, f.w / 6, ground - 1), 0) << "earth heaped on the left lip";
            EXPECT_GT(opaqueAbove(f.w - f.w / 6, f.w, ground - 1), 0) << "earth heaped on the right lip";
        }
        const int down = static_cast<int>(f.w * pit.down);
        EXPECT_GT(f.at(down, ground + f.h / 8)[3], 200) << "the pit's ground ends right under the ground line";
        int inside = 0;
        for (int x = down - 2; x <= down + 2; ++x) {
            const unsigned char* c = f.at(x, f.h * 5 / 8);
            inside += c[3] > 200 && c[0] + c[1] + c[2] >= 150;
        }
        EXPECT_GE(inside, 3) << "a dark hole five eighths down the middle";
    }
    // The mouth a zombie comes up through: dark in its middle, ringed by
    // lumps of earth, so its top edge is lumpy and not one smooth rim.
    for (const char* mouth : {"swamp_spawn_border_swamp.png", "swamp_spawn_border_beach.png"}) {
        SCOPED_TRACE(mouth);
        const SheetFrame f = sheetFrame("game_assets", mouth);
        ASSERT_TRUE(f.ok);
        const unsigned char* middle = f.at(f.w / 2, f.h * 11 / 20);
        EXPECT_GT(middle[3], 200);
        EXPECT_LT(middle[0] + middle[1] + middle[2], 90) << "a dark opening";
        std::vector<int> tops;
        for (int x = f.w / 4; x < f.w * 3 / 4; ++x) {
            int y = 0;
            while (y < f.h && f.at(x, y)[3] < 128) ++y;
            tops.push_back(y);
        }
        EXPECT_GE(directionTurns(tops), 3) << "a rim of lumps, not one smooth oval";
    }
}

// A pit's mouth, seen from the side, is its theme's ground dug and filled
// again, not a ruled dark band pasted over it: the row just under the ground
// line is no dark band across the mouth, and the heaps at the lips are
// capped with the surface's own stuff (sand, snow, the sea floor's sand: the
// lagoon's pits lie under the water, where its land's grass on them stood
// as a lawn on the sea floor) where they join the band (the swamp heaps
// none: its dug earth is trodden into the mud round the mouth).
TEST_F(LevelArt, ASpawnPitsHeapsJoinTheSurfaceAndNoDarkBandCrossesItsMouth) {
    const struct {
        const char* group;
        const char* frame;
        bool (*heapTop)(const unsigned char*);
    } pits[] = {
        {"level_assets_swamp", "swamp_game_swamp_2.png", nullptr},
        {"level_assets_beach", "beach_game_swamp_4.png",
         [](const unsigned char* c) { return c[0] > 200 && c[1] > 170 && c[2] > 90 && c[2] < c[0] - 50; }},
        {"level_assets_snow", "snow_game_swamp_1.png",
         [](const unsigned char* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }},
        {"level_assets_lagoon", "lagoon_game_swamp_3.png",
         [](const unsigned char* c) { return c[0] > 150 && c[0] >= c[1] && c[2] < c[0] - 40; }},
    };
    auto dark = [](const unsigned char* c) { return c[3] > 200 && c[0] + c[1] + c[2] < 150; };
    for (const auto& pit : pits) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame(pit.group, pit.frame);
        ASSERT_TRUE(f.ok);
        const int ground = static_cast<int>(std::ceil(f.h * 0.27)) + 1;
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        int darkAtGround = 0;
        for (int x = x0; x < x1; ++x) darkAtGround += dark(f.at(x, ground));
        EXPECT_LT(darkAtGround * 4, x1 - x0) << "the row under the ground line is a dark band across the mouth";
        // each heap's top: the first opaque pixels from above in its middle
        for (int side : {0, 1}) {
            if (!pit.heapTop) break;
            SCOPED_TRACE(side ? "right heap" : "left heap");
            const int hx0 = side ? f.w - f.w / 10 - f.w / 40 : f.w / 10 - f.w / 40;
            int capped = 0, columns = 0;
            for (int x = hx0; x < hx0 + f.w / 20; ++x) {
                int y = 0;
                while (y < ground && f.at(x, y)[3] < 200) ++y;
                if (y >= ground) continue;
                ++columns;
                capped += pit.heapTop(f.at(x, std::min(ground, y + std::max(1, f.h / 30))));
            }
            ASSERT_GT(columns, 0) << "no heap";
            EXPECT_GT(capped * 2, columns)
                << "the heap's top is not its theme's cap (or, in the swamp, bare loose earth)";
        }
    }
}
// A spawn pit is walkable ground: the bowl dug from lip to lip is filled
// again to the walking line with the loose ground the dead dug up through,
// neither left open (a dark hole under the hunter's feet read as a plate he
// stood on) nor lidded (a flat band across its top read as a plank, a pale
// fill as a grey lid of stone). In each pit's frame, over the middle three
// fifths of its width:
// - its top is a ragged row of clods and no straight edge: going across,
//   the first opaque pixel from above in each column rises and falls 8
//   times or more over a point or more, and no one row holds it in more
//   than five columns of six (it keeps within a point of the ground's line,
//   so at a pixel a point it runs along two or three rows);
// - nothing dark and open lies at the top: from that top to 12 points under
//   it, fewer than one pixel in twenty is as dark as the theme's den at its
//   darkest (the median brightness of the hollow's picture, opaque pixels
//   only, from 60 to 78 of its 92 points down, over its middle third);
// - the fill is lighter than that den's dark all down its upper part: the
//   median brightness of the pixels from 2 to 14 points under the top is
//   over it by 8 or more.
TEST_F(LevelArt, ASpawnPitIsFilledToItsWalkingLineWithLooseGround) {
    const struct {
        const char* group;
        const char* frame;
        const char* hollow;
        double points; // the frame's height
    } pits[] = {
        {"level_assets_snow", "snow_game_swamp_1.png", "snow_game_hiding_hollow.png", 60},
        {"level_assets_snow", "snow_game_swamp_4.png", "snow_game_hiding_hollow.png", 60},
        {"level_assets_beach", "beach_game_swamp_2.png", "beach_game_hiding_hollow.png", 60},
        {"level_assets_beach", "beach_game_swamp_4.png", "beach_game_hiding_hollow.png", 60},
        {"level_assets_lagoon", "lagoon_game_swamp_1.png", "lagoon_game_hiding_hollow.png", 40},
        {"level_assets_lagoon", "lagoon_game_swamp_3.png", "lagoon_game_hiding_hollow.png", 40},
        {"level_assets_swamp", "swamp_game_swamp_2.png", "swamp_game_hiding_hollow.png", 60},
        {"level_assets_swamp", "swamp_game_swamp_4.png", "swamp_game_hiding_hollow.png", 60},
    };
    for (const auto& pit : pits) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame(pit.group, pit.frame);
        const SheetFrame den = sheetFrame(pit.group, pit.hollow);
        ASSERT_TRUE(f.ok);
        ASSERT_TRUE(den.ok);
        std::vector<double> chamber;
        const double du = den.h / 92.0;
        for (int y = static_cast<int>(60 * du); y < static_cast<int>(78 * du); ++y)
            for (int x = den.w / 3; x < den.w * 2 / 3; ++x)
                if (den.at(x, y)[3] > 200) chamber.push_back(brightnessOf(den.at(x, y)));
        ASSERT_GT(chamber.size(), 20u) << "no chamber in the den";
        std::nth_element(chamber.begin(), chamber.begin() + chamber.size() / 2, chamber.end());
        const double denDark = chamber[chamber.size() / 2];
        const double u = f.h / pit.points;
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        std::vector<int> tops;
        std::vector<double> fill;
        int near = 0, darkNear = 0;
        for (int x = x0; x < x1; ++x) {
            int top = 0;
            while (top < f.h && f.at(x, top)[3] <= 128) ++top;
            ASSERT_LT(top, f.h) << "nothing at all at x " << x;
            tops.push_back(top);
            for (int y = top; y < std::min(f.h, top + static_cast<int>(12 * u)); ++y) {
                ++near;
                darkNear += brightnessOf(f.at(x, y)) <= denDark;
            }
            for (int y = top + static_cast<int>(2 * u); y < std::min(f.h, top + static_cast<int>(14 * u)); ++y)
                if (f.at(x, y)[3] > 200) fill.push_back(brightnessOf(f.at(x, y)));
        }
        const auto [low, high] = std::minmax_element(tops.begin(), tops.end());
        int most = 0;
        for (int row = *low; row <= *high; ++row)
            most = std::max(most, static_cast<int>(std::count(tops.begin(), tops.end(), row)));
        EXPECT_GE(directionTurns(tops), 8) << "the top is a smooth edge";
        EXPECT_GE(*high - *low, 1 * u) << "the top is a straight edge";
        EXPECT_LE(most * 6, (x1 - x0) * 5)
            << "the top runs along one row in " << most << " of " << x1 - x0 << " columns";
        EXPECT_LT(darkNear * 20, near) << darkNear << " of " << near << " pixels at the top are as dark as the den's "
                                       << denDark;
        ASSERT_FALSE(fill.empty());
        std::nth_element(fill.begin(), fill.begin() + fill.size() / 2, fill.end());
        EXPECT_GE(fill[fill.size() / 2], denDark + 8)
            << "the fill (" << fill[fill.size() / 2] << ") is no lighter than the den's dark (" << denDark << ")";
    }
}

// The dens are drawn as the rest of the art is, a clear shape under a firm
// dark outline, not a soft dark pocket fading into the ground. Along rays
// from the chamber's middle through its sides and floor, the darkest opaque
// pixel from 16 to 40 points out is the outline: darker by three tenths or
// more than the hollow 5 points inside it and than the disturbed soil 2.5
// points outside it, and a line, not a dark zone: 3.5 points either side of
// it along the ray the brightness is up by 15 of 255 or more.
TEST_F(LevelArt, TheHidingHollowsAreOutlinedLikeTheRestOfTheArt) {
    for (const char* theme : {"swamp", "beach", "lagoon", "snow"}) {
        SCOPED_TRACE(theme);
        const SheetFrame f =
            sheetFrame(std::string("level_assets_") + theme, std::string(theme) + "_game_hiding_hollow.png");
        ASSERT_TRUE(f.ok);
        const double u = f.w / 72.0;
        const double cx = f.w / 2.0, cy = f.h - 36 * u;
        for (int deg = 200; deg <= 340; deg += 20) { // y up: the sides and the floor
            SCOPED_TRACE(deg);
            const double a = deg * M_PI / 180;
            const auto at = [&](double r) -> const unsigned char* {
                const int x = static_cast<int>(cx + std::cos(a) * r), y = static_cast<int>(cy - std::sin(a) * r);
                if (x < 0 || y < 0 || x >= f.w || y >= f.h) return nullptr;
                return f.at(x, y);
            };
            const auto brightness = [&](double r) {
                const unsigned char* c = at(r);
                return c ? brightnessOf(c) : -1.0;
            };
            double ring = -1, darkest = 1e9;
            for (double r = 16 * u; r <= 40 * u; r += 0.25) {
                const unsigned char* c = at(r);
                if (!c || c[3] < 250) continue;
                if (brightnessOf(c) < darkest) {
                    darkest = brightnessOf(c);
                    ring = r;
                }
            }
            ASSERT_GT(ring, 0) << "no opaque den along the ray";
            const double inside = brightness(ring - 5 * u), outside = brightness(ring + 2.5 * u);
            ASSERT_GE(outside, 0) << "the den reaches the frame's edge";
            EXPECT_LE(darkest, inside * 0.7)
                << "no outline round the hollow: " << darkest << " against " << inside << " inside it";
            EXPECT_LE(darkest, outside * 0.7)
                << "no outline round the hollow: " << darkest << " against " << outside << " outside it";
            EXPECT_GE(std::min(brightness(ring - 3.5 * u), brightness(ring + 3.5 * u)), darkest + 15)
                << "a dark zone, not a line, at the hollow's edge";
        }
    }
}

// Two pit frames of each theme, with the level's band beside them: the
// ground line a quarter down the frame (the snow's a little lower), the
// swamp's a third, the seabed's band 4.5 points over its walking line.
struct PitFrame {
    const char* group;
    const char* frame;
    double points, line; // the frame's height, and the band's top in points down it
};
const PitFrame kPitFrames[] = {
    {"level_assets_snow", "snow_game_swamp_1.png", 60, 16.2},
    {"level_assets_snow", "snow_game_swamp_4.png", 60, 16.2},
    {"level_assets_beach", "beach_game_swamp_2.png", 60, 15},
    {"level_assets_beach", "beach_game_swamp_4.png", 60, 15},
    {"level_assets_swamp", "swamp_game_swamp_2.png", 60, 20},
    {"level_assets_swamp", "swamp_game_swamp_4.png", 60, 20},
    {"level_assets_lagoon", "lagoon_game_swamp_1.png", 40, 10.8 - 4.5},
    {"level_assets_lagoon", "lagoon_game_swamp_3.png", 40, 10.8 - 4.5},
};

// A pit's fill runs on level with the ground round it and is no bank laid
// on it: over the middle three fifths of each pit's frame, in no more than
// one column of twenty does its earth (opaque, and not the swamp's green
// blades over it) begin more than a point and a half over the top of the
// level's band beside it (the ground line a quarter down the frame, the
// swamp's a third; the beach's sand on its frame's quarter; the seabed's
// band 4.5 points over its walking line). Its row of loose clods stood up to
// 2 points proud and read as a bulge over the snow's line.
TEST_F(LevelArt, APitsFillStandsNoHigherThanTheGroundBesideIt) {
    for (const PitFrame& pit : kPitFrames) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame(pit.group, pit.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / pit.points;
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        int proud = 0;
        double highest = 0;
        for (int x = x0; x < x1; ++x) {
            int y = 0;
            while (y < f.h && (f.at(x, y)[3] <= 128 || f.at(x, y)[1] > f.at(x, y)[0] + 10)) ++y;
            ASSERT_LT(y, f.h) << "no fill at x " << x;
            const double over = pit.line - (y + 0.5) / u;
            highest = std::max(highest, over);
            proud += over > 1.5;
        }
        EXPECT_LE(proud * 20, x1 - x0) << proud << " of " << x1 - x0
                                       << " columns stand proud of the ground beside the pit, up to " << highest
                                       << " points";
    }
}

// The fill is calm ground drawn in a few larger outlined clods, not a
// noisy strip of rubble: from 3 to 14 points under the ground line over the
// middle three fifths of each pit's frame, fewer than 9 in 100 of the
// pairs of neighbouring opaque pixels (the swamp's grass left out) differ in
// brightness by more than 10 of 255. Many small clods each shaded three
// ways, and crumbs between them, made one in seven or more such an edge.
TEST_F(LevelArt, APitsFillIsCalmGroundNotNoise) {
    for (const PitFrame& pit : kPitFrames) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame(pit.group, pit.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / pit.points;
        const auto grass = [](const unsigned char* c) { return c[1] > c[0]; };
        int pairs = 0, edges = 0;
        for (int y = static_cast<int>((pit.line + 3) * u); y < static_cast<int>((pit.line + 14) * u); ++y)
            for (int x = f.w / 5; x + 1 < f.w - f.w / 5; ++x) {
                const unsigned char* a = f.at(x, y);
                const unsigned char* b = f.at(x + 1, y);
                if (a[3] < 250 || b[3] < 250 || grass(a) || grass(b)) continue;
                ++pairs;
                edges += std::fabs(brightnessOf(a) - brightnessOf(b)) > 10;
            }
        ASSERT_GT(pairs, 100) << "no fill under the line";
        EXPECT_LT(edges * 100, pairs * 9) << edges << " of " << pairs << " neighbouring pixels differ";
    }
}

// The fill is earth put back in a hole, drawn as the rest of the art is, and
// no soft smudge on the ground: along its foot, where it meets the ground
// the pit was dug in (the beach's sand, the seabed behind the lagoon's),
// it is outlined. Over the middle three fifths of each beach and lagoon
// pit's frame, in three columns of four or more, the darkest of the
// column's last two points of opaque fill is no brighter than four fifths
// of the fill's middling brightness 3 to 8 points over its foot. The fill's
// foot was its own body in a shade or two darker, which at the game's size
// ran out into the sand as a blur.
TEST_F(LevelArt, APitsFillIsOutlinedAlongItsFoot) {
    const struct {
        const char* group;
        const char* frame;
        double points;
    } pits[] = {
        {"level_assets_beach", "beach_game_swamp_2.png", 60},
        {"level_assets_beach", "beach_game_swamp_4.png", 60},
        {"level_assets_lagoon", "lagoon_game_swamp_1.png", 40},
        {"level_assets_lagoon", "lagoon_game_swamp_3.png", 40},
    };
    for (const auto& pit : pits) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame(pit.group, pit.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / pit.points;
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        int columns = 0, inked = 0;
        for (int x = x0; x < x1; ++x) {
            int foot = f.h - 1;
            while (foot > 0 && f.at(x, foot)[3] <= 200) --foot;
            if (foot < static_cast<int>(10 * u)) continue;
            ++columns;
            double darkest = 255;
            for (int y = foot - static_cast<int>(2 * u) + 1; y <= foot; ++y)
                if (f.at(x, y)[3] > 200) darkest = std::min(darkest, brightnessOf(f.at(x, y)));
            std::vector<double> body;
            for (int y = foot - static_cast<int>(8 * u); y <= foot - static_cast<int>(3 * u); ++y)
                body.push_back(brightnessOf(f.at(x, y)));
            std::nth_element(body.begin(), body.begin() + body.size() / 2, body.end());
            inked += darkest <= 0.8 * body[body.size() / 2];
        }
        ASSERT_GT(columns, (x1 - x0) / 2) << "no fill down to its foot";
        EXPECT_GE(inked * 4, columns * 3) << "outlined along its foot in " << inked << " of " << columns << " columns";
    }
}

// The earth dug out of a pit lies heaped beside its hole: at each end of a
// beach pit, over the inner flank of the heap of sand shoved up at the lip
// (its inner half, from the lip 1 to 12 points in; the lip lies 17.6
// points in from the side of the 200 points wide frame, 26.4 and 29.7 in
// from the sides of the 300 and 400 points wide ones), clods of the dark
// turned earth (two
// pixels running down the column darker than 175 of 255, where the sand
// and its heaps are 200 or more) stand 2 to 4 points over the ground line
// in one column of three or more. The heaps were the sand's alone, and the
// fill lay level between them as a band of another colour laid on it.
TEST_F(LevelArt, ABeachPitsEndsHeapItsTurnedEarthOverTheLine) {
    const struct {
        const char* frame;
        double lip; // points in from the frame's side
    } pits[] = {{"beach_game_swamp_2.png", 17.6}, {"beach_game_swamp_3.png", 26.4}, {"beach_game_swamp_4.png", 29.7}};
    for (const auto& pit : pits) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame("level_assets_beach", pit.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0, line = 16.2;
        for (int side : {0, 1}) {
            SCOPED_TRACE(side ? "the right end" : "the left end");
            int columns = 0, heaped = 0;
            for (double in = pit.lip + 1; in <= pit.lip + 12; in += 1 / u) {
                const int x = static_cast<int>(side ? f.w - 1 - in * u : in * u);
                ++columns;
                bool earth = false;
                for (int y = static_cast<int>((line - 4) * u); y < static_cast<int>((line - 2) * u) && !earth; ++y)
                    earth = f.at(x, y)[3] > 200 && f.at(x, y + 1)[3] > 200 && brightnessOf(f.at(x, y)) < 175 &&
                            brightnessOf(f.at(x, y + 1)) < 175;
                heaped += earth;
            }
            EXPECT_GE(heaped * 3, columns)
                << "turned earth over the line in " << heaped << " of " << columns << " columns";
        }
    }
}

// The swamp's fill lies in the bank's grass, not on it like a rug: over the
// middle three fifths of each swamp pit's frame, blades of the bank's green
// (opaque, green over red by 20 or more) stand over the fill's top edge,
// from 1 to 3 points over the ground line, in one column of five or more.
// The fill's top ran on unbroken over the grass, a brown strip laid on it.
TEST_F(LevelArt, TheSwampPitsFillIsBrokenByTheBanksGrass) {
    for (const char* frame :
         {"swamp_game_swamp_1.png", "swamp_game_swamp_2.png", "swamp_game_swamp_3.png", "swamp_game_swamp_4.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0;
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        int bladed = 0;
        for (int x = x0; x < x1; ++x) {
            bool blade = false;
            for (int y = static_cast<int>(17 * u); y <= static_cast<int>(19 * u) && !blade; ++y) {
                const unsigned char* c = f.at(x, y);
                blade = c[3] > 200 && c[1] > c[0] + 20;
            }
            bladed += blade;
        }
        EXPECT_GE(bladed * 5, x1 - x0) << "grass over the fill's top in " << bladed << " of " << x1 - x0 << " columns";
    }
}

// A hole's glow is light rising out of it, not a haze over the ground round
// it: the game sets the frame's middle row on the hole's line (and the
// lightning's ground sign and the poison pool's glow on their ground), so
// over the frame's middle fifth the middling opacity of a row is 100 of 255
// or more just over its middle, and falls going up: at a quarter of the
// frame's height over the middle to no more than four fifths of that, at
// three eighths to no more than half, at a tenth of it under the top to no
// more than a fifth. Under the middle it is gone: at a sixth and at three
// tenths of the height under it, no more than a tenth of its opacity at the
// base. (A ball fading out from its middle lay as much over the soil under
// the hole as over it, tinted, a pink haze smeared over the fill.)
TEST_F(LevelArt, AHolesGlowRisesFromItsBaseAndLeavesTheGroundUnderItClear) {
    const SheetFrame f = sheetFrame("game_assets", "spawn_area_indicator.png");
    ASSERT_TRUE(f.ok);
    const auto opacityAt = [&](double fromMiddle) {
        const int y = static_cast<int>(f.h / 2 - 1 - fromMiddle * f.h);
        std::vector<int> row;
        for (int x = f.w * 2 / 5; x < f.w * 3 / 5; ++x) row.push_back(f.at(x, y)[3]);
        std::nth_element(row.begin(), row.begin() + row.size() / 2, row.end());
        return row[row.size() / 2];
    };
    const int base = opacityAt(0);
    EXPECT_GE(base, 100);
    const struct {
        double over; // parts of the frame's height over its middle (under it below 0)
        double most; // parts of the base's opacity
    } rows[] = {{0.25, 0.8}, {0.375, 0.5}, {0.4, 0.2}, {-1.0 / 6, 0.1}, {-0.3, 0.1}};
    for (const auto& r : rows)
        EXPECT_LE(opacityAt(r.over), r.most * base) << "at " << r.over << " of its height over the middle";
}

// The swamp's pit is wet mud trodden by the dead and the hunter, not a dry
// brown band: puddles lie in it with the sky's gloss on them. Over the
// middle three fifths of each swamp pit's frame (60 points tall, the ground
// line a third down it), from 2 to 20 points under the line, some row holds
// a run of gloss (opaque, not green, brightness 150 of 255 or more) 3
// points long or longer, where the mud is some 70 and its wet shine's
// faint streaks no more than 135. The mud had no water lying on it.
TEST_F(LevelArt, TheSwampPitsMudHoldsGlossyPuddles) {
    for (const char* frame :
         {"swamp_game_swamp_1.png", "swamp_game_swamp_2.png", "swamp_game_swamp_3.png", "swamp_game_swamp_4.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0;
        int longest = 0;
        for (int y = static_cast<int>(22 * u); y <= static_cast<int>(40 * u); ++y) {
            int run = 0;
            for (int x = f.w / 5; x < f.w - f.w / 5; ++x) {
                const unsigned char* c = f.at(x, y);
                run = c[3] > 250 && c[1] <= c[0] + 10 && brightnessOf(c) >= 150 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        EXPECT_GE(longest, static_cast<int>(3 * u)) << "the longest run of gloss " << longest / u << " points";
    }
}

// The lagoon's pit is filled with the sea floor's sand dug out and turned
// over, drawn as the rest of the art is, in firm outlined lumps, not a
// grey-blue mottle that the water's tint blurs into a grey smear. The level
// lays the pit under that tint, which darkens it and turns it bluer than
// the floor round it, so in its frame the fill is the floor's sand (the
// seabed's sand frame's mean) drawn at least as light and as warm: over the
// middle three fifths of each lagoon pit's frame (40 points tall, the
// band's top 6.3 points down it), from 3 to 12 points under that top, the
// fill's middling brightness is no less than the sand's, and its middling
// lean from blue to red (red less blue, for its brightness) no less than
// the sand's. There 1 in 200 or more of its opaque pixels are no brighter
// than seven tenths of its middling brightness (the lumps' and shells'
// outlines; the mottle had none); and its top, where it lies over the
// floor behind, is outlined: in three columns of four or more, within a
// point and a half under the column's first opaque pixel lies one no
// brighter than seven tenths of that middling brightness.
TEST_F(LevelArt, TheLagoonPitsFillIsTheFloorsSandInOutlinedLumpsUnderAnOutlinedTop) {
    const SheetFrame sand = sheetFrame("level_assets_lagoon", "lagoon_seabed_sand.png");
    ASSERT_TRUE(sand.ok);
    const auto leanOf = [](const unsigned char* c) {
        return (c[0] - c[2]) / std::max(1.0, static_cast<double>(c[0] + c[1] + c[2]));
    };
    double mean[3] = {0, 0, 0};
    long count = 0;
    for (int y = 0; y < sand.h; ++y)
        for (int x = 0; x < sand.w; ++x)
            if (sand.at(x, y)[3] == 255) {
                for (int c = 0; c < 3; ++c) mean[c] += sand.at(x, y)[c];
                ++count;
            }
    ASSERT_GT(count, 100) << "no sand on the floor";
    unsigned char floor[4] = {0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) floor[c] = static_cast<unsigned char>(std::lround(mean[c] / count));
    for (const char* frame : {"lagoon_game_swamp_1.png", "lagoon_game_swamp_3.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_lagoon", frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 40.0, line = 6.3;
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        std::vector<double> bright, lean;
        for (int y = static_cast<int>((line + 3) * u); y < static_cast<int>((line + 12) * u); ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* c = f.at(x, y);
                if (c[3] < 250) continue;
                bright.push_back(brightnessOf(c));
                lean.push_back(leanOf(c));
            }
        ASSERT_GT(bright.size(), 100u) << "no fill under the line";
        std::vector<double> sorted = bright;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double middling = sorted[sorted.size() / 2];
        std::nth_element(lean.begin(), lean.begin() + lean.size() / 2, lean.end());
        EXPECT_GE(middling, brightnessOf(floor)) << "darker than the floor's sand (" << brightnessOf(floor) << ")";
        EXPECT_GE(lean[lean.size() / 2], leanOf(floor))
            << "bluer than the floor's sand (" << lean[lean.size() / 2] << " against " << leanOf(floor) << ")";
        const auto inked = std::count_if(bright.begin(), bright.end(), [&](double b) { return b <= 0.7 * middling; });
        EXPECT_GE(inked * 200, static_cast<long>(bright.size())) << "no outlined lumps in the fill";
        int columns = 0, topped = 0;
        for (int x = x0; x < x1; ++x) {
            int top = 0;
            while (top < f.h && f.at(x, top)[3] <= 128) ++top;
            if (top >= f.h) continue;
            ++columns;
            bool outlined = false;
            for (int y = top; y <= top + static_cast<int>(1.5 * u) && y < f.h && !outlined; ++y)
                outlined = f.at(x, y)[3] > 200 && brightnessOf(f.at(x, y)) <= 0.7 * middling;
            topped += outlined;
        }
        ASSERT_GT(columns, (x1 - x0) / 2);
        EXPECT_GE(topped * 4, columns * 3) << "its top outlined in " << topped << " of " << columns << " columns";
    }
}

// The lagoon's pit lies on the level's ground band, grass on dry land and
// the sea floor's sand under the water, and its near lip is the seabed's
// bare sand. Where the lip meets the band beside the pit, under the heap at
// each end of the mouth, it ends as ground does, in a taper the band runs
// on into: going down from 2 to 10 points under the ground line (27 in a
// hundred down the 40-point frame), the lip's outer edge (its first pixel
// over half opaque, in from the frame's side) steps in towards the mouth by
// 3 points or more. Starting whole at the heap's middle, the pale lip stood
// cut square against the grass beside it, an upright edge.
TEST_F(LevelArt, TheLagoonPitsNearLipTapersIntoTheBandBesideIt) {
    for (const char* frame : {"lagoon_game_swamp_1.png", "lagoon_game_swamp_2.png", "lagoon_game_swamp_4.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_lagoon", frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 40.0, line = f.h * 0.27;
        for (int side : {0, 1}) {
            SCOPED_TRACE(side ? "the right lip" : "the left lip");
            // how far in from the frame's side the lip begins in a row
            const auto edgeIn = [&](double under) {
                const int y = static_cast<int>(std::lround(line + under * u));
                for (int in = 0; in < f.w / 2; ++in)
                    if (f.at(side ? f.w - 1 - in : in, y)[3] > 128) return in;
                return f.w / 2;
            };
            const int high = edgeIn(2), low = edgeIn(10);
            ASSERT_LT(low, f.w / 2) << "no lip 10 points under the line";
            EXPECT_GE(low - high, static_cast<int>(std::lround(3 * u)))
                << "the lip's edge stands upright: " << high << " in at 2 points under the line, " << low << " at 10";
        }
    }
}

// A pit hung on posts over the sand read as a tray on legs: nothing but its
// own dish showed under the ground line, with air (or the scenery behind)
// between its walls and the frame's sides. It is cut into the ground: from
// the ground line down (a quarter down the frame, a third in the swamp,
// which hangs its pits from 20 points over the line), outside each wall (the outer twentieth of the frame)
// the theme's ground fills the frame, in the ground's own light colours and
// not the hole's dark; in the swamp that ground is the bank's top worn to
// trodden mud (the mud, or the grass standing in it and over its edges),
// the tall grass parted round the mouth.
TEST_F(LevelArt, ASpawnPitIsCutIntoItsThemesGroundOutsideItsWalls) {
    const auto sandy = [](const unsigned char* c) { return c[0] > 150 && c[1] > 120 && c[0] > c[2] + 30; };
    // the swamp's trodden mud worn into the bank's grass: the mud or the
    // grass over it and standing in it, both of the light ground
    const auto worn = [](const unsigned char* c) {
        return (c[0] >= c[1] && c[0] > c[2] && c[0] + c[1] + c[2] > 90) || (c[1] > c[0] && c[0] + c[1] + c[2] > 90);
    };
    // the snow's band over its frozen earth
    const auto snowy = [](const unsigned char* c) {
        return (c[0] > 200 && c[1] > 200 && c[2] > 200) || (c[0] >= c[1] && c[1] >= c[2] && c[0] + c[1] + c[2] > 150);
    };
    const struct {
        const char* group;
        const char* frame;
        bool (*ground)(const unsigned char*);
        float line; // the ground line, down the frame
    } pits[] = {
        {"level_assets_beach", "beach_game_swamp_1.png", sandy, 0.27f},
        {"level_assets_beach", "beach_game_swamp_4.png", sandy, 0.27f},
        {"level_assets_snow", "snow_game_swamp_3.png", snowy, 0.27f},
        {"level_assets_swamp", "swamp_game_swamp_4.png", worn, 1.0f / 3},
        {"level_assets_swamp", "swamp_game_swamp_2.png", worn, 1.0f / 3},
    };
    for (const auto& pit : pits) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame(pit.group, pit.frame);
        ASSERT_TRUE(f.ok);
        const int ground = static_cast<int>(std::ceil(f.h * pit.line));
        for (int side : {0, 1}) {
            SCOPED_TRACE(side ? "right of the pit" : "left of the pit");
            int columns = 0, filled = 0;
            for (int dx = f.w / 50; dx < f.w / 20; ++dx) {
                const int x = side ? f.w - 1 - dx : dx;
                ++columns;
                bool ok = true;
                for (int y = ground + 1; y <= ground + f.h / 10 && ok; ++y)
                    ok = f.at(x, y)[3] > 200 && pit.ground(f.at(x, y));
                filled += ok;
            }
            ASSERT_GT(columns, 0);
            EXPECT_GT(filled * 4, columns * 3) << "no ground beside the wall under the line";
        }
    }
}

// A pit in the snow is cut into the frozen ground and filled with it: right
// under the snow's line across the mouth the dug earth shows, not a black
// lid under a band of snow. In each snow pit's frame (60 points tall, the
// ground line 27 in a hundred down it), over the middle three fifths of its
// width, in the rows at the ground line's and 1 point under it, the earth
// shows (brown: red over blue by 6 or more, and not black: its channels add
// up to 105 or more) in one column of eight or more, and the earth or the
// snow lying on it (every channel over 150, or blue over red by 10 or
// more) in four of five. The pit drew a black band right under a thin lip of
// snow, which read as a dish on the ground.
TEST_F(LevelArt, ASnowPitShowsItsEarthUnderTheSnowsLine) {
    const auto earth = [](const unsigned char* c) {
        return c[3] > 200 && c[0] >= c[2] + 6 && c[0] + c[1] + c[2] >= 105;
    };
    for (const char* frame :
         {"snow_game_swamp_1.png", "snow_game_swamp_2.png", "snow_game_swamp_3.png", "snow_game_swamp_4.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_snow", frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0;
        const int ground = static_cast<int>(std::ceil(f.h * 0.27));
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        const auto snow = [](const unsigned char* c) {
            return c[3] > 200 && ((c[0] > 150 && c[1] > 150 && c[2] > 150) || c[2] >= c[0] + 10);
        };
        for (int depth = 0; depth <= 1; ++depth) {
            const int y = ground + static_cast<int>(std::lround(depth * u));
            int earths = 0, ground = 0;
            for (int x = x0; x < x1; ++x) {
                earths += earth(f.at(x, y));
                ground += earth(f.at(x, y)) || snow(f.at(x, y));
            }
            EXPECT_GE(earths * 8, x1 - x0) << "no earth " << depth << " points under the line";
            EXPECT_GE(ground * 5, (x1 - x0) * 4) << "neither earth nor snow " << depth << " points under the line";
        }
    }
}

// A pit in the snow is a trench dug in snowy ground, not a slab pasted on
// it. In each snow pit's frame (60 points tall, the ground line 27 in a
// hundred down it), with the earth its opaque pixels that are not snow
// (snow: blue over red by 10 or more, or every channel over 200):
// - at each end the snow rounds down into the hollow: walking out from a
//   quarter of the way in toward the frame's side, down each column the
//   earth's top (its first pixel from 2 points over the line) falls from a
//   point or less under the line to 8.5 points or more under it before the
//   earth ends, and gradually: over 5 points or more of the way, never by
//   more than 3 points from one column to the next. (The snow's heap sat
//   flat on the line and the band stopped at the earth's slanting end, so
//   the earth's top dropped 4 points or more at one column, or not at all.)
// - the earth's top is no ruled line: over the middle three fifths the
//   first earth pixel from above lies 2 points or more off its usual row
//   (the median) in a run of 3 points or more, under the snow lying on it
//   or in a hollow with snow in it (the top stayed within a point of its
//   row all across).
TEST_F(LevelArt, ASnowPitIsATrenchWhoseSnowRoundsDownIntoIt) {
    const auto snow = [](const unsigned char* c) {
        return c[2] >= c[0] + 10 || (c[0] > 200 && c[1] > 200 && c[2] > 200);
    };
    const auto earth = [&](const unsigned char* c) { return c[3] > 200 && !snow(c); };
    for (const char* frame :
         {"snow_game_swamp_1.png", "snow_game_swamp_2.png", "snow_game_swamp_3.png", "snow_game_swamp_4.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_snow", frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0;
        const int line = static_cast<int>(std::lround(f.h * 0.27));
        // the earth's top in a column, in points under the line (none: -99)
        const double none = -99;
        const auto earthTop = [&](int x) {
            for (int y = line - static_cast<int>(2 * u); y < f.h; ++y)
                if (earth(f.at(x, y))) return (y - line) / u;
            return none;
        };
        for (int side : {0, 1}) {
            SCOPED_TRACE(side ? "the right end" : "the left end");
            double deepest = 0, biggestStep = 0;
            int lastAtLine = -1, firstDeep = -1;
            double previous = none;
            for (int i = f.w / 4; i >= 0; --i) {
                const double e = earthTop(side ? f.w - 1 - i : i);
                if (e == none) break;
                if (previous != none && firstDeep < 0) biggestStep = std::max(biggestStep, std::fabs(e - previous));
                previous = e;
                if (e <= 1 && firstDeep < 0) lastAtLine = i;
                if (e >= 8.5 && firstDeep < 0) firstDeep = i;
                deepest = std::max(deepest, e);
            }
            ASSERT_GE(lastAtLine, 0) << "the earth's top is nowhere at the line near the end";
            EXPECT_GE(firstDeep, 0) << "the earth's top falls only " << deepest << " points under the line";
            if (firstDeep < 0) continue;
            EXPECT_GE((lastAtLine - firstDeep) / u, 5)
                << "the earth's top falls from the line to 8.5 points under it over only " << lastAtLine - firstDeep
                << " columns";
            EXPECT_LE(biggestStep, 3) << "the earth's top drops " << biggestStep << " points at one column";
        }
        std::vector<int> tops;
        for (int x = f.w / 5; x < f.w - f.w / 5; ++x) {
            int y = 0;
            while (y < f.h && !earth(f.at(x, y))) ++y;
            tops.push_back(y);
        }
        std::vector<int> sorted = tops;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const int usual = sorted[sorted.size() / 2];
        int run = 0, longest = 0;
        for (int t : tops) {
            run = std::abs(t - usual) >= 2 * u ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_GE(longest, 3 * u) << "the earth's top is a ruled line: its longest stretch 2 points off row " << usual
                                  << " is " << longest << " columns";
    }
}

// The snow's surface runs on across a pit dug into it, broken, and the dug
// earth lies where the dead went down. In each snow pit's frame (60 points
// tall, the ground line 27 in a hundred down it; its dens, as the level
// digs them, at the points given in from its left side):
// - along the pit's top (over the middle half, the first opaque
//   pixels from above down to 3 points under them) the snow's white (every
//   channel over 215) shows in a third of the columns or more, fallen and
//   trampled snow lying on the earth, but not in all of them: a tenth or
//   more show the earth between. (The white stopped at the pit and went on
//   after it, a brown slab over the line.)
// - the fill's lower edge (a column's last opaque pixel) lies no more than
//   20 points under the line in four of five columns 30 points or more from
//   every den and 1.2 heaps' width or more inside the fill's ends (a heap 0.16
//   of the frame's width but at most 54 points, the fill's ends 0.55 of one
//   in from its sides), and 21 points or more under it at every den's
//   middle: the earth
//   was dug round the dens' tops, not as one bowl from lip to lip whose long
//   slanting sides ran from the heaps down to the dens.
TEST_F(LevelArt, ASnowPitsSurfaceRunsOnAcrossItAndItsEarthWasDugRoundTheDens) {
    const struct {
        const char* frame;
        std::vector<double> dens;
    } pits[] = {{"snow_game_swamp_1.png", {50}},
                {"snow_game_swamp_2.png", {60, 140}},
                {"snow_game_swamp_3.png", {80, 150, 220}},
                {"snow_game_swamp_4.png", {80, 150, 250, 320}}};
    for (const auto& pit : pits) {
        SCOPED_TRACE(pit.frame);
        const SheetFrame f = sheetFrame("level_assets_snow", pit.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0, line = f.h * 0.27;
        int columns = 0, white = 0;
        for (int x = f.w / 4; x < f.w - f.w / 4; ++x) {
            int top = 0;
            while (top < f.h && f.at(x, top)[3] <= 200) ++top;
            bool snowy = false;
            for (int y = top; y < std::min(f.h, top + static_cast<int>(3 * u)); ++y) {
                const unsigned char* c = f.at(x, y);
                snowy = snowy || (c[0] > 215 && c[1] > 215 && c[2] > 215);
            }
            ++columns;
            white += snowy;
        }
        EXPECT_GE(white * 3, columns) << "the snow's white lies along the top in only " << white << " of " << columns
                                      << " columns";
        EXPECT_LE(white * 10, columns * 9)
            << "the snow's white lies along the top in " << white << " of " << columns << " columns: no earth shows";
        const double width = f.w / u, heap = std::min(width * 0.16, 54.0), end = heap * 0.55;
        const auto lowerEdge = [&](double at) {
            const int x = static_cast<int>(std::lround(at * u));
            int y = f.h - 1;
            while (y > 0 && f.at(x, y)[3] <= 200) --y;
            return (y - line) / u;
        };
        int away = 0, shallow = 0;
        for (double at = end + 1.2 * heap; at <= width - end - 1.2 * heap; at += 0.5) {
            if (std::any_of(pit.dens.begin(), pit.dens.end(), [at](double d) { return std::fabs(at - d) < 30; }))
                continue;
            ++away;
            shallow += lowerEdge(at) <= 20;
        }
        ASSERT_GT(away, 10);
        EXPECT_GE(shallow * 5, away * 4) << "the fill reaches over 20 points under the line away from the dens in "
                                         << away - shallow << " of " << away << " columns";
        for (double d : pit.dens)
            EXPECT_GE(lowerEdge(d), 21) << "the fill ends " << lowerEdge(d) << " points under the line over the den at "
                                        << d;
    }
}

// The swamp's pit is a patch of wet mud dug into its grass bank, and the
// bank's grass stands over its foot in lumps of turf and blades, not one
// smooth curve (a smooth lower edge read as the underside of a log lying on
// the grass). In each pit's frame (60 points tall, the ground line a third
// down it), over the middle three fifths of its width, the mud (opaque,
// red at or over green) lies from the ground line down, and where the
// grass (green over red) begins under it rises and falls across those
// columns by 6 points or more.
TEST_F(LevelArt, TheSwampPitIsAPatchOfMudWithGrassOverItsFoot) {
    const auto mud = [](const unsigned char* c) { return c[3] > 200 && c[0] >= c[1]; };
    const auto grass = [](const unsigned char* c) { return c[3] > 200 && c[1] > c[0]; };
    for (const char* frame :
         {"swamp_game_swamp_1.png", "swamp_game_swamp_2.png", "swamp_game_swamp_3.png", "swamp_game_swamp_4.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0;
        const int line = static_cast<int>(std::lround(f.h / 3.0));
        const int x0 = f.w / 5, x1 = f.w - f.w / 5;
        int muddy = 0;
        std::vector<int> lips;
        for (int x = x0; x < x1; ++x) {
            muddy += mud(f.at(x, line + 1));
            int lip = line;
            while (lip < f.h && !grass(f.at(x, lip))) ++lip;
            if (lip < f.h) lips.push_back(lip);
        }
        EXPECT_GE(muddy * 10, (x1 - x0) * 9) << "no mud under the ground line in " << x1 - x0 - muddy << " columns";
        ASSERT_FALSE(lips.empty()) << "no grass under the mud";
        const auto [low, high] = std::minmax_element(lips.begin(), lips.end());
        EXPECT_GE(*high - *low, 6 * u) << "the near lip is one smooth curve along the patch's foot";
    }
}

// Beside the swamp pit's mouth, under its heaped lips, the picture is one
// solid piece over the level's grass: in the outer eighth of the frame at
// each side, from the ground line (a third down) to the frame's foot, fewer
// than one pixel in ten is half see-through (alpha 40 to 215). Its trodden
// mud faded out toward its foot and a patch of its own tall grass stood
// there in thin blades, so the level's grass showed through a pale square
// beside the hole, which read as a glitch or a trench cut in the ground.
TEST_F(LevelArt, TheSwampPitsSidesAreSolidNotASeeThroughPatch) {
    for (const char* frame :
         {"swamp_game_swamp_1.png", "swamp_game_swamp_2.png", "swamp_game_swamp_3.png", "swamp_game_swamp_4.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", frame);
        ASSERT_TRUE(f.ok);
        const int ground = static_cast<int>(std::ceil(f.h / 3.0));
        for (int side : {0, 1}) {
            SCOPED_TRACE(side ? "right side" : "left side");
            int pixels = 0, halfClear = 0;
            for (int dx = 0; dx < f.w / 8; ++dx) {
                const int x = side ? f.w - 1 - dx : dx;
                for (int y = ground + 1; y < f.h - 2; ++y) {
                    const int a = f.at(x, y)[3];
                    ++pixels;
                    halfClear += a >= 40 && a <= 215;
                }
            }
            ASSERT_GT(pixels, 0);
            EXPECT_LT(halfClear * 10, pixels) << halfClear << " of " << pixels << " pixels are half see-through";
        }
    }
}

// The swamp pits' frames and the strip of trodden mud beside each opening,
// in points in from the frame's side.
const struct {
    const char* frame;
    double from, to;
} kSwampTroddenStrips[] = {{"swamp_game_swamp_1.png", 7, 25.4},
                           {"swamp_game_swamp_2.png", 9, 28.7},
                           {"swamp_game_swamp_3.png", 5, 16.6},
                           {"swamp_game_swamp_4.png", 3.4, 9.5}};

// Beside the swamp pit's opening the trodden mud is worn into the bank's
// grass, not laid on it like a rug. In each pit's frame (60 points tall,
// the ground line a third down it), over the columns of the strip between
// the frame's side, where the mud tapers out over its first fiftieth, and
// the opening's end (a point in from each), at each side:
// - the grass comes down over the mud's top: the bank's green (opaque,
//   green over red by 20 or more) shows from a pixel to 2.5 points under
//   the ground line in half the columns or more;
// - the mud's foot is no straight hem: the lowest mud pixel (opaque, red at
//   or over green) from the ground line to 12 points under it lies 2
//   points higher in some columns than in others.
// The strip had a flat top on the ground line and a foot a straight line
// 7.5 points under it, a brown band laid over the green.
TEST_F(LevelArt, TheSwampPitsTroddenMudIsWornIntoTheGrass) {
    const auto mud = [](const unsigned char* c) { return c[3] > 200 && c[0] >= c[1]; };
    const auto green = [](const unsigned char* c) { return c[3] > 200 && c[1] > c[0] + 20; };
    for (const auto& strip : kSwampTroddenStrips) {
        SCOPED_TRACE(strip.frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", strip.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0;
        const int line = static_cast<int>(std::lround(f.h / 3.0));
        for (int side : {0, 1}) {
            SCOPED_TRACE(side ? "right of the opening" : "left of the opening");
            int columns = 0, covered = 0, lowest = f.h, highest = 0;
            for (int dx = static_cast<int>(strip.from * u); dx < static_cast<int>(strip.to * u); ++dx) {
                const int x = side ? f.w - 1 - dx : dx;
                ++columns;
                bool grass = false;
                for (int y = line + 1; y <= line + static_cast<int>(2.5 * u) && !grass; ++y) grass = green(f.at(x, y));
                covered += grass;
                int foot = -1;
                for (int y = line; y <= line + static_cast<int>(12 * u); ++y)
                    if (mud(f.at(x, y))) foot = y;
                if (foot < 0) continue;
                lowest = std::min(lowest, foot);
                highest = std::max(highest, foot);
            }
            ASSERT_GT(columns, 2);
            EXPECT_GE(covered * 2, columns)
                << "grass over the mud's top in " << covered << " of " << columns << " columns";
            ASSERT_GE(highest, lowest) << "no mud beside the opening";
            EXPECT_GE(highest - lowest, 2 * u)
                << "the mud's foot is a straight line, rows " << lowest << " to " << highest;
        }
    }
}

// The trodden mud beside the swamp pit's opening is one patch worn into the
// grass with one clear top edge, not two ragged lines one over the other:
// over the same strip of columns as above, going down each column from the
// frame's top to 12 points under the ground line, the mud (opaque, red at
// or over green) lies in one stretch 1.5 points tall or more, not two, in
// three columns of four or more. (A heap of the dug earth stood on the mud,
// its lumpy top over the turf's edge a second ragged edge over the patch.)
TEST_F(LevelArt, TheSwampPitsTroddenMudHasOneTopEdge) {
    const auto mud = [](const unsigned char* c) { return c[3] > 200 && c[0] >= c[1]; };
    for (const auto& strip : kSwampTroddenStrips) {
        SCOPED_TRACE(strip.frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", strip.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 60.0;
        const int line = static_cast<int>(std::lround(f.h / 3.0));
        for (int side : {0, 1}) {
            SCOPED_TRACE(side ? "right of the opening" : "left of the opening");
            int columns = 0, doubled = 0;
            for (int dx = static_cast<int>(strip.from * u); dx < static_cast<int>(strip.to * u); ++dx) {
                const int x = side ? f.w - 1 - dx : dx;
                int stretches = 0, run = 0;
                for (int y = 0; y <= line + static_cast<int>(12 * u); ++y) {
                    if (mud(f.at(x, y))) {
                        ++run;
                        continue;
                    }
                    stretches += run >= 1.5 * u;
                    run = 0;
                }
                stretches += run >= 1.5 * u;
                ++columns;
                doubled += stretches >= 2;
            }
            ASSERT_GT(columns, 2);
            EXPECT_LE(doubled * 4, columns)
                << "the mud lies in two stretches one over the other in " << doubled << " of " << columns << " columns";
        }
    }
}

// The roof hatch read as a ramp with a hazard stripe, a trap or a skylight.
// It is a hatch: no yellow warning stripes on it; its lid stands thrown
// open on its hinge left of the shaft, a plate whose face fills most of the
// room there above the rim (15 points down the back frame), seen edge on
// it was a sliver; and the two rails of an access ladder rise out of the
// shaft over the rim.
TEST_F(LevelArt, TheCitysRoofHatchShowsItsOpenLidAndLadder) {
    const SheetFrame back = sheetFrame("level_assets_city", "city_game_swamp_hatch_1.png");
    ASSERT_TRUE(back.ok);
    const double u = back.w / 120.0;
    int yellow = 0;
    for (int y = 0; y < back.h; ++y)
        for (int x = 0; x < back.w; ++x) {
            const unsigned char* c = back.at(x, y);
            yellow += c[3] > 200 && c[0] > 200 && c[1] > 150 && c[2] < 100;
        }
    EXPECT_EQ(yellow, 0) << "no hazard stripes";
    const int cx = back.w / 2;
    int lid = 0, room = 0;
    for (int y = static_cast<int>(3 * u); y < static_cast<int>(12 * u); ++y)
        for (int x = cx - static_cast<int>(48 * u); x < cx - static_cast<int>(16 * u); ++x) {
            ++room;
            lid += back.at(x, y)[3] > 200;
        }
    EXPECT_GT(lid, room / 2) << "the open lid's face";
    const int y = static_cast<int>(11 * u);
    int rails = 0;
    bool on = false;
    for (int x = cx - static_cast<int>(14 * u); x < cx + static_cast<int>(8 * u); ++x) {
        const bool drawn = back.at(x, y)[3] > 200;
        rails += drawn && !on;
        on = drawn;
    }
    EXPECT_EQ(rails, 2) << "a ladder's two rails over the rim";
}

// A roof's skylight was a flat yellow frame with slats, read as a bench or
// a trap. It is glass: over the middle of a roof tile whose detail names it
// (the deck behind the rim, 7 to 21 points above the roof line), a good
// part is the night sky's blue on its panes, little of it yellow.
TEST_F(LevelArt, ARoofSkylightIsGlazed) {
    for (const char* tile : {"city_ground_2x0_brick.png", "city_ground_4x0_brick.png", "city_ground_2x0_metal.png",
                             "city_ground_4x0_garden.png"}) {
        SCOPED_TRACE(tile);
        const SheetFrame f = sheetFrame("level_assets_city", tile);
        ASSERT_TRUE(f.ok);
        const double u = f.h / 100.0;
        const int cx = f.w / 2, foot = f.h / 2 - static_cast<int>(7 * u);
        int drawn = 0, blue = 0, yellow = 0;
        for (int y = foot - static_cast<int>(14 * u); y < foot - static_cast<int>(4 * u); ++y)
            for (int x = cx - static_cast<int>(20 * u); x < cx + static_cast<int>(20 * u); ++x) {
                const unsigned char* c = f.at(x, y);
                if (c[3] <= 200) continue;
                ++drawn;
                blue += c[2] > c[0] + 40;
                yellow += c[0] > 200 && c[2] < 140;
            }
        ASSERT_GT(drawn, 0);
        EXPECT_GT(blue, drawn / 4) << "blue glass";
        EXPECT_LT(yellow, drawn / 4) << "not a yellow frame";
    }
}

// The lagoon's skeleton stands in the far sand, and where a level's ground
// is high only its top shows: drawn as a round dome with an eye hole that
// top read as a grey half-dome. Its top is the skull turned to one side with
// its jaw reaching that way and a hand raised beside it (the top sixth of
// the frame is drawn far more on the right of its middle than on the left),
// with big dark eye sockets in its top eighth.
TEST_F(LevelArt, TheLagoonSkeletonsTopIsASkullInProfile) {
    const SheetFrame f = sheetFrame("bg_assets_lagoon", "lagoon_skeleton.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 160.0;
    int left = 0, right = 0, socket = 0;
    for (int y = 0; y < f.h / 6; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* c = f.at(x, y);
            if (c[3] <= 200) continue;
            (x < f.w / 2 ? left : right) += 1;
            socket += y < f.h / 8 && c[0] + c[1] + c[2] < 150;
        }
    EXPECT_GT(right, left * 3 / 2) << "jaws to one side, not a dome";
    EXPECT_GT(socket, 100 * u * u) << "a big eye socket";
}

// The lagoon's skeleton stands upright on the far sea floor, swaying in the
// current where the game holds it (a fifth of the frame up, 176 points under
// its top). Drawn as a fish standing on its tail it read as something no sea
// floor has; it is a drowned person's skeleton standing there. Bone is its
// light pixels. Its feet stand at the hold (the lowest bone within 5 points
// of it); down its legs, from under the pelvis (112 points) to over the
// ankles (164), every row crosses exactly two bones a hand apart; a person's
// legs take over a third of the height from the top to the feet; and down a
// flank of the chest, 14 points beside the spine, the ribs are four or more
// bones stacked with gaps between them.
TEST_F(LevelArt, TheLagoonSkeletonIsAPersonsSkeletonStandingOnTheFloor) {
    const SheetFrame f = sheetFrame("bg_assets_lagoon", "lagoon_skeleton.png");
    ASSERT_TRUE(f.ok);
    const double u = f.w / 160.0;
    const auto bone = [&](int x, int y) {
        const unsigned char* c = f.at(x, y);
        return c[3] > 200 && c[0] + c[1] + c[2] > 540;
    };
    int topBone = -1, lowBone = -1;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (bone(x, y)) {
                if (topBone < 0) topBone = y;
                lowBone = y;
            }
    ASSERT_GE(topBone, 0) << "no bone";
    EXPECT_NEAR(lowBone / u, 176, 5) << "the feet at the hold";
    // the bones a row crosses, as runs of bone, in points
    const auto runs = [&](int y) {
        std::vector<std::pair<double, double>> found;
        int start = -1;
        for (int x = 0; x <= f.w; ++x) {
            const bool on = x < f.w && bone(x, y);
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                found.emplace_back(start / u, x / u);
                start = -1;
            }
        }
        return found;
    };
    for (double y = 112; y <= 164; y += 2) {
        SCOPED_TRACE(y);
        const auto r = runs(static_cast<int>(y * u));
        ASSERT_EQ(r.size(), 2u) << "two legs";
        EXPECT_GT(r[1].first - r[0].second, 8) << "a hand apart";
    }
    // the legs: the rows of the lower half that cross two bones
    int legRows = 0;
    for (int y = f.h / 2; y <= lowBone; ++y) legRows += runs(y).size() == 2;
    EXPECT_GT(double(legRows) / (lowBone - topBone), 1.0 / 3) << "legs a third of the height or more";
    int ribs = 0;
    bool inRib = false;
    for (int y = static_cast<int>(46 * u); y < static_cast<int>(92 * u); ++y) {
        const bool on = f.at(static_cast<int>(66 * u), y)[3] > 128;
        ribs += on && !inRib;
        inRib = on;
    }
    EXPECT_GE(ribs, 4) << "ribs stacked down the chest's flank";
}

// The beach's border bushes stand in front of everything at a level's ends,
// over a boat or a house there: drawn as round lobes they read as a green
// blob. They are shrubs of pointed leaves: over the crown (the upper three
// fifths of the frame) the outline is ragged with leaf tips. (How ragged is
// the edge's pixels over the root of the area: a disc scores about 3.5.)
TEST_F(LevelArt, TheBeachsBorderBushesAreShrubsOfLeaves) {
    for (const char* bush : {"beach_border_bush_1.png", "beach_border_bush_2.png"}) {
        SCOPED_TRACE(bush);
        const SheetFrame f = sheetFrame("level_assets_beach", bush);
        ASSERT_TRUE(f.ok);
        const int crown = f.h * 3 / 5;
        const auto solid = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < f.w && y < crown && f.at(x, y)[3] >= 128;
        };
        long area = 0, edge = 0;
        for (int y = 0; y < crown; ++y)
            for (int x = 0; x < f.w; ++x) {
                if (!solid(x, y)) continue;
                ++area;
                edge += !solid(x + 1, y) || !solid(x - 1, y) || !solid(x, y - 1);
            }
        ASSERT_GT(area, 0);
        EXPECT_GT(edge / std::sqrt(double(area)), 5.0) << "leaf tips round the crown";
        EXPECT_GT(area, long(f.w) * crown / 3) << "a full shrub";
    }
}

// The swamp's breakable branches stand in the ground or stick out of a
// stump, a hut or a heap of rocks, pinned at their foot: a stick with round
// green blobs along it read as nothing a player knows. Each is a branch:
// its bark-brown stem tapers, thicker across near its foot (a tenth of the
// way along) than twice its width near its tip (nine tenths along), twigs
// fork off it (somewhere between a third and four fifths of the way along,
// a cross-section meets two brown runs apart), and green leaves grow at its
// ends. The branch in a stump's side grows up from its frame's foot; the
// others along the frame from its left edge.
TEST_F(LevelArt, TheSwampsBranchesTaperFromTheirFootAndFork) {
    const struct {
        const char* frame;
        bool upward;
    } cases[] = {{"swamp_game_ground_branch_1.png", false},
                 {"swamp_game_ground_branch_2.png", false},
                 {"swamp_game_trunk_and_rocks_branch.png", false},
                 {"swamp_game_hill_2_branch.png", false},
                 {"swamp_game_tree_stump_4_branch.png", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", c.frame);
        ASSERT_TRUE(f.ok);
        const int length = c.upward ? f.h : f.w, across = c.upward ? f.w : f.h;
        // the pixel `along` from the foot and `side` across
        const auto at = [&](int along, int side) { return c.upward ? f.at(side, f.h - 1 - along) : f.at(along, side); };
        const auto brown = [](const unsigned char* p) { return p[3] > 200 && p[0] > p[1] && p[0] > p[2] + 10; };
        // the brown runs across at `along` (a gap of one pixel joins), and
        // their widths
        const auto runs = [&](int along) {
            std::vector<int> widths;
            int run = 0, gap = 0;
            for (int side = 0; side < across; ++side) {
                if (brown(at(along, side))) {
                    if (run > 0 && gap > 1) {
                        widths.push_back(run);
                        run = 0;
                    }
                    ++run;
                    gap = 0;
                } else {
                    ++gap;
                }
            }
            if (run > 0) widths.push_back(run);
            return widths;
        };
        const auto widest = [&](int along) {
            const std::vector<int> w = runs(along);
            return w.empty() ? 0 : *std::max_element(w.begin(), w.end());
        };
        const int foot = widest(length / 10), tip = widest(length * 9 / 10);
        EXPECT_GT(foot, 2 * tip) << "a stem " << foot << " pixels thick at its foot and " << tip << " near its tip";
        bool forks = false;
        for (int along = length / 3; along < length * 4 / 5 && !forks; ++along) forks = runs(along).size() >= 2;
        EXPECT_TRUE(forks) << "no twig forks off the stem";
        int leaves = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* p = f.at(x, y);
                leaves += p[3] > 200 && p[1] > p[0] + 25 && p[1] > p[2] + 25;
            }
        EXPECT_GT(leaves, f.w * f.h / 50) << "no leaves";
    }
}

// The swamp's pits hang from 20 points over the walking line (a third down
// their frame) in front of the floor's tall-grass band, with trodden mud
// round the hole. The mud must end behind the grass, not fade out in the
// band's plain green: along the frame's sides (its outer twentieth each
// way), from 12 points under the line to the frame's foot, under a quarter
// of the drawn pixels are mud-brown (red at least its green); the rest is
// the grass standing in front of it.
TEST_F(LevelArt, TheSwampPitsTroddenMudEndsBehindTheGrass) {
    const struct {
        const char* frame;
        double width;
    } cases[] = {{"swamp_game_swamp_1.png", 300},
                 {"swamp_game_swamp_2.png", 400},
                 {"swamp_game_swamp_3.png", 200},
                 {"swamp_game_swamp_4.png", 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const SheetFrame f = sheetFrame("level_assets_swamp", c.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.w / c.width;
        int drawn = 0, mud = 0;
        for (int y = static_cast<int>(f.h / 3.0 + 12 * u); y < f.h - 2; ++y)
            for (int x = 0; x < f.w; ++x) {
                if (x >= f.w / 20 && x < f.w - f.w / 20) continue;
                const unsigned char* p = f.at(x, y);
                if (p[3] <= 100) continue;
                ++drawn;
                mud += p[0] >= p[1];
            }
        ASSERT_GT(drawn, 0) << "nothing drawn along the sides";
        EXPECT_LT(mud * 4, drawn) << mud << " of " << drawn << " pixels along the sides are mud";
    }
}

// A raised block of beach sand is a dune and not a geometric ramp: the edge
// of its top rounds over into the level top. Along its drawn top (the first
// half-opaque row of each column), from 40% of its width to its last 20
// points, the slope over one 8-point stretch differs from the slope over the
// next by at most half the side's climb (measured over 30% to 50% of the
// width); a ramp meeting the level top in a corner changes by all of it at
// once.
TEST_F(LevelArt, TheBeachsRaisedBlocksRoundOverIntoTheirTops) {
    const struct {
        const char* frame;
        double points;
    } blocks[] = {{"beach_ground_3x2_1.png", 300}, {"beach_ground_4x1_1.png", 400}, {"beach_ground_2x1_1.png", 200}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.frame);
        const SheetFrame f = sheetFrame("level_assets_beach", b.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.w / b.points;
        const auto top = [&](int x) {
            int y = 0;
            while (y < f.h && f.at(x, y)[3] < 128) ++y;
            return static_cast<double>(y);
        };
        const int step = static_cast<int>(std::lround(8 * u));
        const double climb = (top(f.w * 3 / 10) - top(f.w / 2)) / (f.w / 2 - f.w * 3 / 10);
        ASSERT_GT(climb, 0.2) << "the side climbs";
        const auto slope = [&](int x) { return (top(x) - top(x + step)) / step; };
        for (int x = f.w * 2 / 5; x + 2 * step < f.w - static_cast<int>(20 * u); ++x)
            EXPECT_LE(std::fabs(slope(x) - slope(x + step)), climb / 2)
                << "the top's edge is a corner at column " << x + step << " of " << f.w;
    }
}

// A raised block of beach sand rises out of the flat sand at its foot
// without a corner: the strip beside it lies level, and the block's drawn
// top (the sky's depth in each column, counted to the fraction of a pixel
// from the pixels' cover) climbs over its first 4 points by at most half of
// what its side climbs over as many points (measured over 30% to 50% of the
// width). A ramp that started at its foot at its full climb (seven tenths of
// it and more, the dune's sag taken off) met the level strip in a corner,
// its surface band bending there at an angle. The blocks whose side climbs
// 0.6 points a point or less are looked at: a steeper side leaves room
// for little bend within the 3.5 points the drawn ground may stray from the
// ground's shape, and the band's own width rounds its corner as much.
TEST_F(LevelArt, TheBeachsRaisedBlocksRiseOutOfTheFlatWithoutACorner) {
    const struct {
        const char* frame;
        double points;
    } blocks[] = {{"beach_ground_2x1_1.png", 200}, {"beach_ground_2x1_2.png", 200}, {"beach_ground_3x1_4.png", 300},
                  {"beach_ground_3x1_5.png", 300}, {"beach_ground_4x1_1.png", 400}, {"beach_ground_4x1_2.png", 400},
                  {"beach_ground_4x2_1.png", 400}, {"beach_ground_4x2_2.png", 400}, {"beach_ground_4x2_3.png", 400}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.frame);
        const SheetFrame f = sheetFrame("level_assets_beach", b.frame);
        ASSERT_TRUE(f.ok);
        const double u = f.w / b.points;
        const auto sky = [&](int x) {
            double depth = 0;
            for (int y = 0; y < f.h; ++y) depth += 1 - f.at(x, y)[3] / 255.0;
            return depth;
        };
        const double climb = (sky(f.w * 3 / 10) - sky(f.w / 2)) / (f.w / 2 - f.w * 3 / 10);
        ASSERT_GT(climb, 0.2) << "the side climbs";
        const int reach = static_cast<int>(std::lround(4 * u));
        const double rise = sky(0) - sky(reach);
        EXPECT_LE(rise, climb * reach / 2) << "the foot climbs " << rise / reach << " a pixel, the side " << climb;
        EXPECT_GE(rise, -0.5) << "the foot dips under the flat";
    }
}

} // namespace
} // namespace gx::test
