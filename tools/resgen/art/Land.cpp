// The levels' land: skies, whole scenes, the ground tiles and
// blocks of each theme, cliffs, water and the seabed.

#include "tools/resgen/art/ArtKit.h"

#include <tuple>
#include <utility>
#include <vector>

namespace resgen::art {

// ---------------------------------------------------------------------------
// Worlds

void drawSky(const Pen& p, const Theme& t, bool stars) {
    cairo_rectangle(p.cr, 0, 0, p.w, p.h);
    vgrad(p.cr, 0, p.h, t.skyTop, t.skyBottom);
    cairo_fill(p.cr);
    if (stars) {
        for (int i = 0; i < 30; ++i) {
            oval(p.cr, rnd(7, i) * p.w, rnd(8, i) * p.h * 0.5, p.u, p.u);
            setCol(p.cr, alpha(kWhiteC, 0.7));
            cairo_fill(p.cr);
        }
    }
}

// A range of hills across the frame: top edge around `top` (fraction of
// height), filled to the bottom.
void hillRange(const Pen& p, double top, double amp, const Col& col, uint32_t seed, bool pointed) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, p.h);
    const int n = 7;
    double prevX = 0, prevY = p.h * (top + amp * (rnd(seed, 0) - 0.5));
    cairo_line_to(cr, 0, prevY);
    for (int i = 1; i <= n; ++i) {
        double x = p.w * i / n;
        // the ends meet at one height so that repeated tiles join
        double y = i == n ? p.h * (top + amp * (rnd(seed, 0) - 0.5)) : p.h * (top + amp * (rnd(seed, i) - 0.5));
        if (pointed) {
            double mx = (prevX + x) / 2, my = std::min(prevY, y) - p.h * amp * 0.6;
            cairo_line_to(cr, mx, my);
            cairo_line_to(cr, x, y);
        } else {
            cairo_curve_to(cr, prevX + (x - prevX) * 0.4, prevY - p.h * amp * 0.5, x - (x - prevX) * 0.4,
                           y - p.h * amp * 0.5, x, y);
        }
        prevX = x;
        prevY = y;
    }
    cairo_line_to(cr, p.w, p.h);
    cairo_close_path(cr);
    setCol(cr, col);
    cairo_fill(cr);
}

BuildingGrid buildingGrid(const Pen& p, double bw, double bh) {
    BuildingGrid g;
    g.cols = std::max(1, static_cast<int>(bw / std::max(6.0 * p.u, bh / 6)));
    g.rows = std::max(1, static_cast<int>(bh / (bw / g.cols * 1.3)));
    g.cw = bw / g.cols;
    g.ch = bh / g.rows;
    return g;
}

Col buildingWall(const Theme& t, uint32_t seed) {
    return mix(t.wall, hex(static_cast<uint32_t>(0x808080 + (seed & 0x3f3f3f))), 0.25);
}

void buildingShape(const Pen& p, const Theme& t, double x, double base, double bw, double bh, uint32_t seed,
                   bool house) {
    cairo_t* cr = p.cr;
    Col wall = buildingWall(t, seed);
    cairo_rectangle(cr, x, base - bh, bw, bh);
    inked(p, wall);
    if (house) {
        // The roof keeps inside the picture: on a wide, low frame its full
        // pitch ran past the top edge and its ridge was cut off flat.
        const double rise = std::min(bw * 0.45, base - bh - p.line());
        cairo_new_path(cr);
        cairo_move_to(cr, x - bw * 0.08, base - bh);
        cairo_line_to(cr, x + bw / 2, base - bh - rise);
        cairo_line_to(cr, x + bw * 1.08, base - bh);
        cairo_close_path(cr);
        inked(p, t.roof);
    }
    const BuildingGrid g = buildingGrid(p, bw, bh);
    const int cols = g.cols, rows = g.rows;
    const double cw = g.cw, ch = g.ch;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (house && r == rows - 1 && c == cols / 2) {
                rrect(cr, x + c * cw + cw * 0.2, base - ch * 0.85, cw * 0.6, ch * 0.85, cw * 0.1);
                inked(p, dark(t.roof, 0.8)); // door
                continue;
            }
            bool lit = rnd(seed, r * 31 + c) > 0.55;
            cairo_rectangle(cr, x + c * cw + cw * 0.22, base - bh + r * ch + ch * 0.2, cw * 0.56, ch * 0.5);
            fillStroke(p, lit ? hex(0xffe08a) : hex(0x5a7fa8), dark(wall, 0.5), std::max(1.0, p.line() * 0.5));
        }
}

void drawScene(const Pen& p, const std::string& theme, uint32_t seed, bool night) {
    // At night the land is the theme's as the moon lights it, and the title's
    // glow warms only the land round it.
    const Theme t = night ? moonlit(themeNamed(theme)) : themeNamed(theme);
    Theme tt = t;
    if (night) {
        tt.skyTop = hex(0x1a2246);
        tt.skyBottom = hex(0x6e5e92);
    }
    const MenuLight light{night, p.w * 0.8, p.h * 0.18};
    drawSky(p, tt, night);
    if (night) {
        oval(p.cr, light.moonX, light.moonY, p.h * 0.08, p.h * 0.08);
        setCol(p.cr, hex(0xfff4c8));
        cairo_fill(p.cr);
    } else {
        oval(p.cr, p.w * 0.82, p.h * 0.16, p.h * 0.07, p.h * 0.07);
        setCol(p.cr, hex(0xfff0a0));
        cairo_fill(p.cr);
        for (int i = 0; i < 3; ++i)
            cloudShape(p, p.w * (0.15 + 0.3 * i), p.h * (0.12 + 0.08 * rnd(seed, i)), p.h * 0.05, alpha(kWhiteC, 0.9));
    }
    cairo_push_group(p.cr);
    // far hills fade into the sky: by night into its dark height, so that
    // they stand darker than the glow low over them
    hillRange(p, 0.5, 0.12, mix(tt.far, night ? tt.skyTop : tt.skyBottom, 0.3), seed + 1, theme == "snow");
    if (theme == "city") {
        for (int i = 0; i < 9; ++i) {
            double bw = p.w * (0.06 + 0.04 * rnd(seed, i)), bh = p.h * (0.2 + 0.25 * rnd(seed, i + 40));
            buildingShape(p, t, p.w * i / 9.0, p.h * 0.78, bw, bh, seed + i, false);
        }
    } else {
        hillRange(p, 0.62, 0.1, t.hill, seed + 2, false);
        drawMenuTreeRow(p, t, light, seed, p.h * 0.8);
    }
    if (night) warmNearTitle(p, p.w * 0.5, p.h * 0.42, p.w * 0.3);
    cairo_pop_group_to_source(p.cr);
    cairo_paint(p.cr);
    // The ground: a gently rolling surface over soil that darkens with
    // depth, with stones in it and tufts along its edge, so the title scene
    // stands on earth rather than on a flat band.
    cairo_t* cr = p.cr;
    auto surfaceY = [&](double x) {
        return p.h * 0.79 + p.h * 0.012 * std::sin(x / p.w * 2 * M_PI * 3 + rnd(seed, 70) * 6.28) +
               p.h * 0.006 * std::sin(x / p.w * 2 * M_PI * 7 + rnd(seed, 71) * 6.28);
    };
    auto groundPath = [&](double drop) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, p.h);
        for (int i = 0; i <= 64; ++i) {
            double x = p.w * i / 64.0;
            cairo_line_to(cr, x, surfaceY(x) + drop);
        }
        cairo_line_to(cr, p.w, p.h);
        cairo_close_path(cr);
    };
    groundPath(0);
    setCol(cr, t.surface);
    cairo_fill(cr);
    groundPath(p.h * 0.03);
    vgrad(cr, p.h * 0.8, p.h, mix(t.soil, t.surface, 0.15), mix(t.soil, hex(0x000000), 0.35));
    cairo_fill(cr);
    // the grass's lip over the soil
    groundPath(p.h * 0.03);
    setCol(cr, alpha(mix(t.surface, hex(0x000000), 0.3), 0.8));
    cairo_set_line_width(cr, p.u * 2);
    cairo_stroke(cr);
    for (int i = 0; i < 22; ++i) {
        double x = rnd(seed, 300 + i) * p.w;
        double y = p.h * (0.86 + 0.12 * rnd(seed, 340 + i));
        double r = p.h * (0.006 + 0.01 * rnd(seed, 380 + i));
        oval(cr, x, y, r * 1.5, r);
        setCol(cr, alpha(mix(t.soil, hex(0x000000), 0.45), 0.6));
        cairo_fill(cr);
    }
    for (int i = 0; i < 90; ++i) {
        double x = p.w * (i + rnd(seed, 420 + i)) / 90.0;
        double y = surfaceY(x) + p.h * 0.004;
        double hgt = p.h * (0.014 + 0.014 * rnd(seed, 520 + i));
        cairo_new_path(cr);
        cairo_move_to(cr, x - p.u * 3, y);
        cairo_line_to(cr, x + p.u * 1.5 * (rnd(seed, 620 + i) - 0.5), y - hgt);
        cairo_line_to(cr, x + p.u * 3, y);
        cairo_close_path(cr);
        setCol(cr, mix(t.surface, hex(0x000000), 0.12 + 0.12 * rnd(seed, 720 + i)));
        cairo_fill(cr);
    }
}

// How deep under the ground's line the game lays the beach's sand texture
// over a block's body; the strip's soil reaches as deep and no further.
constexpr double kTextureUnderSurface = 16;

// The surface band along a ground piece's top in the beach, the snow and
// the lagoon, `lift` under the line `path` draws: a dark under-edge, the
// sand, snow or grass, and a light crest. Blocks and strips draw it alike,
// so that their surfaces join; the snow's cap is thicker.
double surfaceBandOf(const Pen& p, const std::string& theme) {
    return (theme == "snow" ? 15.0 : 14.0) * p.u;
}

void strokeSurfaceBand(const Pen& p, const std::string& theme, const std::function<void(double)>& path) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double band = surfaceBandOf(p, theme);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // snow lies on rock with a blue shade under it; sand and grass on soil
    const Col under = theme == "snow" ? hex(0x8ea6c4) : dark(t.surface, 0.8);
    if (theme == "snow") {
        // Under the snow a band of darker, wetter earth with a thin rim of
        // hoarfrost at its top, and a pale rimed layer of the soil deeper
        // down along the surface. (Two pale bands of hoarfrost under the snow
        // read as flat grey stripes.)
        cairo_new_path(cr);
        path(band * 1.6);
        setCol(cr, alpha(dark(t.soil, 0.74), 0.9));
        cairo_set_line_width(cr, band * 0.9);
        cairo_stroke(cr);
        for (const auto& [at, width, strength] :
             {std::array<double, 3>{1.2, 0.18, 0.65}, std::array<double, 3>{3.0, 0.3, 0.3}}) {
            cairo_new_path(cr);
            path(band * at);
            setCol(cr, alpha(hex(0xdcebf6), strength));
            cairo_set_line_width(cr, band * width);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
    path(band * 0.5);
    setCol(cr, under);
    cairo_set_line_width(cr, band * 1.15);
    cairo_stroke(cr);
    cairo_new_path(cr);
    path(band * 0.42);
    setCol(cr, t.surface);
    cairo_set_line_width(cr, band * 0.84);
    cairo_stroke(cr);
    cairo_new_path(cr);
    path(band * 0.12);
    setCol(cr, light(t.surface, 0.35));
    cairo_set_line_width(cr, band * 0.25);
    cairo_stroke(cr);
}

// The far marsh between the swamp's hills and its floor. The hills' frame
// stands on the solid strip, which the level stretches under the whole
// level: the hills' foot sinks into a mist of the marsh's colour, so their
// frame's bottom row is `kSwampMarshFar` all along, the solid strip's top row
// too, and under it the strip grows greener toward the floor
// (`kSwampMarshNear`) without a line. The pools, reeds and tussocks that make
// the marsh a place lie on the hills' frame, the only piece of the band that
// is not stretched.
Col swampMarshFar() {
    const Theme& t = themeNamed("swamp");
    return mix(mix(t.hill, t.skyBottom, 0.5), t.surface, 0.15);
}
Col swampMarshNear() {
    const Theme& t = themeNamed("swamp");
    return mix(mix(t.surface, t.hill, 0.45), t.skyBottom, 0.2);
}

// `shadeEnd`: the share of the height by which the swamp's soil has darkened
// fully (1 for the whole tile). `stretched`: the game stretches the tile
// sideways across the level, so it has no pebbles or tufts (they would be
// smeared into long streaks), only rows of one colour each.
void drawGroundTile(const Pen& p, const std::string& theme, uint32_t seed, bool edge, double shadeEnd, bool stretched) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    // The beach's, the snow's and the lagoon's soil is one even colour in
    // every piece (strips, shaped blocks and the fills the game stretches
    // under them by different amounts), so pieces side by side join
    // without a line; the swamp's darkens with depth.
    const bool even = theme == "beach" || theme == "snow" || theme == "lagoon";
    if (even && edge) {
        // A strip the game hangs from its middle at the ground's line (as
        // it hangs a block's slope and a cliff's top): clear above the
        // line, the surface band under it and soil to the bottom, where the
        // fill laid from the same line carries on. Nothing in it may show
        // the stretch the game gives it sideways, so no pebbles.
        const double mid = p.h / 2;
        // The beach lays its sand's texture over the fill behind the strip,
        // and over a block's body from 16 points under its surface: the
        // strip's soil stops at that depth too, so that the sand under the
        // flat and under a slope beside it is one texture from the same row
        // (plain soil down to the strip's foot ended in an upright cut at
        // every slope's foot).
        const double soilFoot = theme == "beach" ? std::min(p.h, mid + kTextureUnderSurface * p.u) : p.h;
        cairo_rectangle(cr, 0, mid, p.w, soilFoot - mid);
        setCol(cr, t.soil);
        cairo_fill(cr);
        strokeSurfaceBand(p, theme, [&](double lift) {
            cairo_move_to(cr, -p.w, mid + lift);
            cairo_line_to(cr, 2 * p.w, mid + lift);
        });
        if (theme == "lagoon")
            for (int i = 0; i < 10; ++i) {
                const double x = p.w * (i + 0.5) / 10;
                strokeLine(p, x, mid + 10 * p.u, x + p.w * 0.01, mid + 3 * p.u, std::max(1.0, p.u),
                           dark(t.surface, 0.7));
            }
        return;
    }
    const bool swampFloor = theme == "swamp" && edge && !stretched;
    if (swampFloor) {
        // The swamp floor's pattern, which the level lays at twice its size
        // from the walking line down: its earth in section, in the level's
        // points, repeating sideways from tile to tile.
        cairo_save(cr);
        cairo_scale(cr, p.u / 2, p.u / 2);
        paintSwampEarth(cr, {2 * p.w / p.u,
                             0,
                             2 * p.h / p.u,
                             0,
                             0,
                             2 * p.w / p.u,
                             [](double) { return 0.0; },
                             48,
                             185,
                             -130,
                             true,
                             0,
                             seed,
                             22,
                             50,
                             12,
                             {{-75, 9, 4, 1, false}, {-102, 9, 5, 2, true}, {-128, 22, 6, 0, false}}});
        cairo_restore(cr);
    } else {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        if (even)
            setCol(cr, t.soil);
        else
            vgrad(cr, 0, p.h * shadeEnd, t.soil, dark(t.soil, 0.75));
        cairo_fill(cr);
    }
    // pebbles in the soil (none in a fill the game stretches)
    for (int i = 0; i < (even || stretched || swampFloor ? 0 : 8); ++i) {
        double r = std::min(p.w, p.h) * (0.03 + 0.03 * rnd(seed, i));
        oval(cr, rnd(seed, i + 10) * p.w, p.h * (0.35 + 0.6 * rnd(seed, i + 20)), r * 1.4, r);
        setCol(cr, alpha(dark(t.soil, 0.7), 0.8));
        cairo_fill(cr);
    }
    if (!edge) return;
    const double band = std::max(3.0 * p.u, p.h * 0.22);
    if (stretched) {
        // The swamp floor's front strip, stretched over the level from 15
        // points over the walking line to 25 under it, in front of the
        // ground pattern whose grass band runs on under it: it is that
        // grass over its whole height, the light crest at its top, so the
        // floor shows one band of grass (its teeth and stalks are the
        // pattern's, below the strip), not a line of grass over a strip of
        // earth above a second band.
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, t.surface);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 0, p.w, band * 0.3);
        setCol(cr, light(t.surface, 0.3));
        cairo_fill(cr);
        return;
    }
    // the surface: a band with a wavy lower edge and tufts on top
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, p.w, 0);
    cairo_line_to(cr, p.w, band);
    const int n = 8;
    for (int i = n; i >= 0; --i) cairo_line_to(cr, p.w * i / n, band * ((i & 1) ? 1.25 : 0.9));
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, p.w, band * 0.3);
    setCol(cr, light(t.surface, 0.3));
    cairo_fill(cr);
    if ((theme == "swamp" || theme == "lagoon") && !stretched) {
        for (int i = 0; i < 10; ++i) {
            double x = p.w * (i + 0.5) / 10;
            strokeLine(p, x, band * 0.6, x + p.w * 0.01, band * 0.15, std::max(1.0, p.u), dark(t.surface, 0.7));
        }
    }
}

// The lagoon's sea-floor sand: a tile of this many points each way (the
// level's frame of it is one tile).
constexpr double kSeabedSandTile = 256;
void drawSeabedSand(const Pen& p, uint32_t seed);
void drawBeachSand(const Pen& p, uint32_t seed);
void drawSandBeds(const Pen& p, uint32_t seed);

// The rise of a shaped ground block of the beach, the snow or the lagoon in
// points ("beach_ground_3x2_1": three units of 100 wide, two up; the
// lagoon's sea floor "sand bank rise 2 ...": two units up), 0 for a flat
// strip or any other frame.
double groundBlockRise(const Words& w) {
    if (w.is("sand") && w.is("bank")) {
        // the units up: the word after "rise"
        const auto rise = std::find(w.tokens.begin(), w.tokens.end(), "rise");
        if (rise == w.tokens.end() || rise + 1 == w.tokens.end()) return 0;
        const std::string& units = *(rise + 1);
        return units.size() == 1 && std::isdigit(static_cast<unsigned char>(units[0])) ? 100.0 * (units[0] - '0') : 0;
    }
    if (!(w.has("beach") || w.has("snow") || w.has("lagoon")) || !w.has("ground")) return 0;
    for (const auto& t : w.tokens)
        if (t.size() == 3 && t[1] == 'x' && std::isdigit(static_cast<unsigned char>(t[0])) &&
            std::isdigit(static_cast<unsigned char>(t[2])))
            return 100.0 * (t[2] - '0');
    return 0;
}

// A ground block as its ground shape lies: the frame's top is the block's
// highest point and its surface rises from the lower left, `rise` points up,
// to the right (the game mirrors it for a block that falls). The beach's and
// the snow's blocks rise in a straight ramp and run level for their last
// fifth; the lagoon's in a soft S ("s curve"; its smallest blocks and the
// landing as a ramp). Under the surface lies the area's soil, which fades
// out over the bottom of the frame into the soil fill the game lays below
// the block, and above it the sky shows.
void drawGroundBlock(const Pen& p, const std::string& theme, const Words& w, uint32_t seed, double rise) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double R = std::min(rise * p.u, p.h);
    const bool soft = theme == "lagoon" && w.sub("s_curve");
    const double flat = std::min(50.0 * p.u, 0.2 * p.w);
    // The ramp bends level over its first points at the foot: there the
    // block meets the flat strip beside it, and its surface band (and the
    // snow's frost bands under it) runs on into the strip's at the same rows
    // and in the same direction instead of meeting it in a corner. The bend
    // keeps within 3.5 points of the straight ramp the ground's shape
    // follows. A beach block whose side climbs so steeply that the bend
    // would be shorter than two widths of its band (where the band's own
    // width rounds the corner as much) keeps the sag of its dune at the foot
    // instead.
    const double climb = R / (p.w - flat);
    const double longestBend = climb > 0 ? std::min(40.0 * p.u, 3.5 * p.u * 27 / (4 * climb)) : 0;
    const bool bends = theme == "snow" || (theme == "beach" && longestBend >= 2 * surfaceBandOf(p, theme));
    const double bend = bends ? longestBend : 0;
    // The beach's block is a dune, not a ramp: its side sags a little at the
    // foot (past the bend, where it bends) and swells under the top (a wave
    // of up to 3 points either side of the straight ramp the ground's shape
    // follows; after a bend it fades in and out without a lean of its own,
    // so that it leaves the bend and meets the top without a kink), and the
    // top's edge rounds over in a shoulder that keeps within 3.5 points of
    // the corner.
    const double shoulder = climb > 0 ? std::min(40.0 * p.u, 14.0 * p.u / climb) : 0;
    auto duneY = [&](double x) {
        const double top = p.w - flat;
        if (x >= top + shoulder) return 0.0;
        double wave = 0;
        if (bend > 0) {
            // sin(2 pi t) sin(pi t) peaks at 0.77
            const double t = (x - bend) / std::max(p.u, top - bend);
            if (t > 0 && t < 1) wave = 3.9 * p.u * std::sin(2 * M_PI * t) * std::sin(M_PI * t);
        } else if (x < top) {
            wave = 3.0 * p.u * std::sin(2 * M_PI * x / top);
        }
        if (x > top - shoulder) {
            // a quadratic between the ramp and the level top
            const double k = (x - (top - shoulder)) / (2 * shoulder);
            return (1 - k) * (1 - k) * climb * shoulder + wave;
        }
        return R - R * std::max(0.0, x) / top + wave;
    };
    auto surfaceY = [&](double x) {
        if (soft) {
            const double k = std::clamp(x / p.w, 0.0, 1.0);
            return R - R * k * k * (3 - 2 * k);
        }
        if (x < bend) {
            // level at the edge, the ramp's climb where it joins the ramp
            const double k = std::max(0.0, x / bend);
            return R - climb * bend * k * k * (2 - k);
        }
        if (theme == "beach" && climb > 0) return duneY(x);
        return x >= p.w - flat ? 0.0 : R - R * x / (p.w - flat);
    };
    const int steps = std::max(8, static_cast<int>(p.w / ((bend > 0 ? 2 : 4) * p.u)));
    auto surfacePath = [&](double lift) {
        for (int i = 0; i <= steps; ++i) {
            const double x = p.w * i / steps;
            if (i == 0)
                cairo_move_to(cr, x, surfaceY(x) + lift);
            else
                cairo_line_to(cr, x, surfaceY(x) + lift);
        }
    };
    // the soil
    cairo_save(cr);
    cairo_new_path(cr);
    surfacePath(0);
    cairo_line_to(cr, p.w, p.h);
    cairo_line_to(cr, 0, p.h);
    cairo_close_path(cr);
    cairo_clip_preserve(cr);
    setCol(cr, t.soil);
    cairo_fill(cr);
    if (theme == "lagoon") {
        // the sea floor's sand, as the level lays it under the pieces, in
        // tiles of its size from the frame's corner
        const double tile = kSeabedSandTile * p.u;
        for (double ty = 0; ty < p.h; ty += tile)
            for (double tx = 0; tx < p.w; tx += tile) {
                cairo_save(cr);
                cairo_rectangle(cr, tx, ty, tile, tile);
                cairo_clip(cr);
                cairo_translate(cr, tx, ty);
                drawSeabedSand(Pen{cr, tile, tile, p.u}, seed);
                cairo_restore(cr);
            }
    }
    // Stones lie under the surface, fewer and fainter with depth, and none
    // deeper than 60 points: the block's soil ends in the plain fill below
    // it without a row where the stones stop.
    const double band = surfaceBandOf(p, theme);
    // The snow's foot keeps its whole height over its last points beside the
    // strip (see the fade below): no stone there reaches the frame's bottom,
    // where it would end in a straight cut over the fill.
    const double footKept = theme == "snow" ? 48 * p.u : 0;
    const int stones = static_cast<int>(p.w / (9 * p.u));
    for (int i = 0; i < stones; ++i) {
        const double x = rnd(seed, i + 10) * p.w;
        const double k = rnd(seed, i + 20);
        const double depth = band + 60 * p.u * k * k;
        const double r = std::min(p.w, p.h) * (0.02 + 0.02 * rnd(seed, i)) * (1 - 0.4 * k);
        if (x < footKept + r * 1.4 && surfaceY(x) + depth + r > p.h - 2 * p.u) continue;
        oval(cr, x, surfaceY(x) + depth, r * 1.4, r);
        setCol(cr, alpha(dark(t.soil, 0.72), 0.8 * (1 - k)));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // the surface along the top: a band of sand, snow or grass with a light
    // crest and a darker under-edge, following the slope
    strokeSurfaceBand(p, theme, [&](double lift) { surfacePath(lift); });
    if (theme == "lagoon")
        for (int i = 0; i < static_cast<int>(p.w / (10 * p.u)); ++i) {
            const double x = (i + 0.5) * 10 * p.u, y = surfaceY(x);
            strokeLine(p, x, y + band * 0.7, x + p.u, y + band * 0.2, std::max(1.0, p.u), dark(t.surface, 0.7));
        }
    // the foot fades into the soil fill below, under the surface band of a
    // strip at the block's foot, which lies behind it and must not show
    // through
    const double fade = std::min(p.h - R, 28.0 * p.u);
    if (fade > 0) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, p.h - fade, 0, p.h);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 1);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, p.h - fade, p.w, fade);
        if (footKept > 0) {
            // The snow's frost bands reach nearly to the frame's bottom at the
            // foot, as the strip's do to its own: there the fade gives way,
            // so the bands meet the strip's at full strength, not faded out.
            cairo_save(cr);
            cairo_clip(cr);
            cairo_pattern_t* keep = cairo_pattern_create_linear(0, 0, footKept, 0);
            cairo_pattern_add_color_stop_rgba(keep, 0, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(keep, 1, 0, 0, 0, 1);
            cairo_mask(cr, keep);
            cairo_pattern_destroy(keep);
            cairo_restore(cr);
        } else {
            cairo_fill(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pattern_destroy(g);
    }
}

// The face where the beach's or the snow's high ground ends, as its ground
// shape lies: the level's surface (the strip beside it) runs in at the
// ground's line, which the game hangs the frame from 49.5 points under its
// top (the snow's strips stand 10 points higher over the line the game hangs
// its cliffs from), and the face falls from 70 points in. The snow's rock
// recedes to 16 points in 222 points lower, then runs down as a wall 18
// points wide. The beach's sand is one side of a cleft cut down into the
// beach: it stands upright from its rim, bending a little, and leans back
// a little, to 76 points in at 226 points under the line, and runs down so;
// the game lays the cleft's wet sand and heaps along that edge, so the two
// keep to the same numbers (points in at points under the line: 70 at 4,
// 69 at 30, 70.5 at 70, 70 at 110, 72.5 at 150, 73.5 at 190, 76 at 226 and
// under). The cliff's slice carries the foot on below (the game
// mirrors both for a cliff facing left). Beyond the face the sky shows. A
// surface drawn higher than the strip's stood over the ground beside it as
// a pillar's cap. The beach lays its sand's texture over the face's body
// itself, on the level's grid, so the face has no stones of its own that
// would end at the texture's edge.
void drawCliff(const Pen& p, const std::string& theme, uint32_t seed, bool slice) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double u = p.u;
    // how far in the beach's face stands at its foot, which its slice
    // carries on
    constexpr double kBeachFoot = 76;
    cairo_new_path(cr);
    if (slice) {
        const double foot = theme == "beach" ? kBeachFoot : 18;
        cairo_rectangle(cr, 0, 0, foot * u, p.h);
        setCol(cr, t.soil);
        cairo_fill(cr);
        if (theme == "beach") {
            // the face's shade along its edge runs on down it
            cairo_rectangle(cr, (foot - 4) * u, 0, 4 * u, p.h);
            setCol(cr, dark(t.soil, 0.8));
            cairo_fill(cr);
        }
        return;
    }
    const double top = (theme == "snow" ? 39.5 : 49.5) * u; // the strip's surface beside it
    const double rim = 53.5 * u;                            // where the face starts falling
    // The face's edge from its rim down to its foot. The snow's rock falls
    // in one smooth curve; the beach's sand crumbles: small scallops broken
    // out of the edge (never out past the curve, where the ground's shape
    // ends), so the face reads as a sand cliff and not as a cut made with
    // a knife.
    std::vector<std::pair<double, double>> edge;
    struct Scallop {
        double from, length, depth;
    };
    std::vector<Scallop> hollows;
    if (theme == "beach") {
        // (x in and y down from the frame's top, in points: a few slow
        // bends, not a ruler's line, under the crumbled bites)
        constexpr std::pair<double, double> kUpright[] = {{70, 53.5},          {69, 79.5},       {70.5, 119.5},
                                                          {70, 159.5},         {72.5, 199.5},    {73.5, 239.5},
                                                          {kBeachFoot, 275.5}, {kBeachFoot, 1e9}};
        for (double y = rim; y < p.h + u; y += u) {
            const double py = std::min(y, p.h) / u;
            size_t i = 1;
            while (py > kUpright[i].second) ++i;
            const auto& [x0, y0] = kUpright[i - 1];
            const auto& [x1, y1] = kUpright[i];
            edge.emplace_back((x0 + (x1 - x0) * (py - y0) / (y1 - y0)) * u, py * u);
        }
        std::vector<Scallop> scallops;
        double y = rim + 6 * u;
        for (int i = 0; y < p.h - 4 * u; ++i) {
            const double length = (5 + 10 * rnd(seed, 60 + i)) * u;
            scallops.push_back({y, length, (0.8 + 2.2 * rnd(seed, 120 + i)) * u});
            y += length + (1 + 8 * rnd(seed, 180 + i)) * u;
        }
        // and here and there a longer hollow where a lump has fallen out
        // under a harder bed, which stands over it as a ledge: the hollow
        // cut in sharply under the ledge and sloping out again below it
        // (never deeper than the game's texture stands inside the edge:
        // each point of the edge takes its deepest bite, not their sum)
        y = rim + (14 + 16 * rnd(seed, 400)) * u;
        for (int i = 0; y < p.h - 20 * u; ++i) {
            const double length = (14 + 16 * rnd(seed, 410 + i)) * u;
            hollows.push_back({y, length, (3 + rnd(seed, 430 + i)) * u});
            y += length + (16 + 30 * rnd(seed, 450 + i)) * u;
        }
        for (auto& [x, py] : edge) {
            double bite = 0;
            for (const Scallop& s : scallops)
                if (py > s.from && py < s.from + s.length)
                    bite = std::max(bite, s.depth * std::sin(3.14159265358979 * (py - s.from) / s.length));
            for (const Scallop& s : hollows)
                if (py > s.from && py < s.from + s.length) {
                    const double k = (py - s.from) / s.length;
                    bite = std::max(bite,
                                    s.depth * (k < 0.12 ? k / 0.12 : 0.5 + 0.5 * std::cos(M_PI * (k - 0.12) / 0.88)));
                }
            x -= bite;
        }
    }
    if (theme != "beach") {
        // The snow's rock breaks: the face keeps to its one curve receding
        // to the wall (where the ground's shape ends, never out past it),
        // but its edge is made of facets at many angles, bites broken out
        // between them and here and there a step where a bed stands out
        // over a fallen one, so it reads as broken rock and not as a line
        // drawn with a ruler.
        const auto curveAt = [](double py) {
            // (the receding curve, points in at points under the frame's top)
            constexpr std::pair<double, double> kCurve[] = {{70, 53.5},  {68.5, 80}, {65.5, 110}, {60, 135},
                                                            {50, 160},   {40, 190},  {29, 225},   {20, 256},
                                                            {16, 275.5}, {18, 300},  {18, 1e9}};
            size_t i = 1;
            while (py > kCurve[i].second) ++i;
            const auto& [x0, y0] = kCurve[i - 1];
            const auto& [x1, y1] = kCurve[i];
            return x0 + (x1 - x0) * (py - y0) / (y1 - y0);
        };
        edge.emplace_back(70 * u, rim);
        double y = rim / u + 3 + 3 * rnd(seed, 500);
        // (on down the wall too, to the frame's foot, where the slice
        // carries the wall on as it stands there)
        const double foot = p.h / u - 8;
        for (int i = 0; y < foot; ++i) {
            // (alternately shallow and deep, each facet leaning out or in
            // against the curve, so none stands upright for long; the wall
            // keeps 9 points)
            const double deep = std::min(6 + 3 * rnd(seed, 510 + i), curveAt(y) - 9);
            const double bite = i % 2 ? deep : 0.5 + 2 * rnd(seed, 510 + i);
            edge.emplace_back((curveAt(y) - bite) * u, y * u);
            if (curveAt(y) > 30 && rnd(seed, 560 + i) < 0.3) {
                // a step: the bed under it has fallen away further in
                const double drop = 2 + 2 * rnd(seed, 610 + i);
                const double in = 4 + 5 * rnd(seed, 660 + i);
                edge.emplace_back(std::max(10.0, curveAt(y + drop) - bite - in) * u, (y + drop) * u);
                y += drop;
            }
            y += 6 + 8 * rnd(seed, 710 + i);
        }
        edge.emplace_back(18 * u, p.h);
    }
    const auto traceEdge = [&] {
        for (const auto& [x, y] : edge) cairo_line_to(cr, x, y);
    };
    cairo_move_to(cr, 0, top);
    cairo_line_to(cr, 64 * u, top);
    cairo_curve_to(cr, 70 * u, top, 71 * u, (top + rim) / 2, 70 * u, rim);
    traceEdge();
    cairo_line_to(cr, 0, p.h);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setCol(cr, t.soil);
    cairo_fill(cr);
    for (int i = 0; i < (theme == "beach" ? 0 : 10); ++i) {
        const double y = p.h * (0.2 + 0.6 * rnd(seed, i + 20));
        const double r = p.w * (0.04 + 0.04 * rnd(seed, i));
        oval(cr, p.w * 0.7 * rnd(seed, i + 10) * (1 - y / p.h), y, r * 1.4, r);
        setCol(cr, alpha(dark(t.soil, 0.72), 0.8));
        cairo_fill(cr);
    }
    // the face's shade along its edge
    cairo_new_path(cr);
    cairo_move_to(cr, 70 * u, rim);
    traceEdge();
    setCol(cr, dark(t.soil, 0.8));
    cairo_set_line_width(cr, 8 * u);
    cairo_stroke(cr);
    if (theme == "beach") {
        // the ledge over each hollow: its lit top running in from the edge
        // and its shadow on the hollow under it
        const auto edgeAt = [&](double y) {
            for (const auto& [x, py] : edge)
                if (py >= y) return x;
            return edge.back().first;
        };
        for (const Scallop& h : hollows) {
            const double x = edgeAt(h.from), y = h.from;
            strokeLine(p, x - 11 * u, y - 0.8 * u, x + 0.4 * u, y - 0.8 * u, 1.4 * u, light(t.soil, 0.32));
            cairo_new_path(cr);
            cairo_move_to(cr, x + u, y);
            cairo_line_to(cr, x - 9 * u, y);
            cairo_line_to(cr, x - 6 * u, y + 2.6 * u);
            cairo_line_to(cr, edgeAt(y + 3 * u) + u, y + 3 * u);
            cairo_close_path(cr);
            setCol(cr, dark(t.soil, 0.58));
            cairo_fill(cr);
        }
        // the face's edge drawn firm, as every edge of the art is
        cairo_new_path(cr);
        cairo_move_to(cr, 70 * u, rim);
        traceEdge();
        setCol(cr, dark(t.soil, 0.42));
        cairo_set_line_width(cr, 2.6 * u);
        cairo_stroke(cr);
    }
    // crumbs of the broken edge: darker chips and pale grains just inside it
    for (int i = 0; theme == "beach" && i < 40; ++i) {
        const auto& [x, y] = edge[static_cast<size_t>(rnd(seed, 240 + i) * (edge.size() - 1))];
        const double in = (1.5 + 5 * rnd(seed, 300 + i)) * u, r = (0.6 + 1.1 * rnd(seed, 360 + i)) * u;
        oval(cr, x - in, y, r * 1.3, r);
        setCol(cr, i % 3 == 0 ? alpha(light(t.soil, 0.35), 0.85) : alpha(dark(t.soil, 0.68), 0.8));
        cairo_fill(cr);
    }
    // the surface band of the strip beside it (and the snow's frost and
    // rimed layer under it) runs on into the face, so the two meet as one
    // ground
    cairo_save(cr);
    cairo_translate(cr, 0, top);
    strokeSurfaceBand(p, theme, [&](double lift) {
        cairo_move_to(cr, -p.w, lift);
        cairo_line_to(cr, 2 * p.w, lift);
    });
    cairo_restore(cr);
    cairo_restore(cr);
    // the surface band rounding over the top of the face
    const double band = 9 * u;
    cairo_new_path(cr);
    if (theme == "beach") {
        // the sand's band ends at the edge, rounded over it
        cairo_move_to(cr, 56 * u, top);
        cairo_line_to(cr, 64 * u, top);
        cairo_curve_to(cr, 70 * u, top, 71 * u, top + band * 0.6, 70 * u, top + band * 1.3);
        cairo_line_to(cr, 56 * u, top + band * 1.2);
        cairo_close_path(cr);
        setCol(cr, t.surface);
        cairo_fill(cr);
        // its lip drawn firm where it turns down into the cleft
        cairo_new_path(cr);
        cairo_move_to(cr, 62 * u, top);
        cairo_curve_to(cr, 70 * u, top, 71 * u, top + band * 0.6, 70 * u, top + band * 1.3);
        setCol(cr, dark(t.soil, 0.42));
        cairo_set_line_width(cr, 1.3 * u);
        cairo_stroke(cr);
        return;
    }
    cairo_move_to(cr, 0, top);
    cairo_line_to(cr, 64 * u, top);
    cairo_curve_to(cr, 70 * u, top, 71 * u, top + band * 0.6, 70 * u, top + band * 1.3);
    cairo_line_to(cr, 60 * u, top + band);
    for (int i = 8; i >= 0; --i) cairo_line_to(cr, 60 * u * i / 8, top + band * ((i & 1) ? 1.25 : 0.9));
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, top, 64 * u, band * 0.3);
    setCol(cr, light(t.surface, 0.3));
    cairo_fill(cr);
}

void drawWater(const Pen& p, const std::string& theme, bool opaque) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double top = std::min(p.h * 0.15, 8.0 * p.u);
    cairo_rectangle(cr, 0, opaque ? 0 : top, p.w, p.h);
    vgrad(cr, top, p.h, alpha(t.water, opaque ? 1 : 0.6), alpha(dark(t.water, 0.6), opaque ? 1 : 0.8));
    cairo_fill(cr);
    // the wave line
    cairo_new_path(cr);
    const int n = std::max(2, static_cast<int>(p.w / (24 * p.u)));
    cairo_move_to(cr, 0, top);
    for (int i = 0; i < n; ++i) {
        double x0 = p.w * i / n, x1 = p.w * (i + 1) / n;
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, top - top * 0.8, x0 + (x1 - x0) * 0.7, top + top * 0.8, x1, top);
    }
    setCol(cr, alpha(light(t.water, 0.7), 0.95));
    cairo_set_line_width(cr, std::max(1.0, 2 * p.u));
    cairo_stroke(cr);
}

void drawSeabed(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    vgrad(cr, 0, p.h, kSeabedTop, kSeabedDeep);
    cairo_fill(cr);
    const double floorY = p.h * 0.78;
    auto floorAt = [&](double x) {
        const double t = 2 * M_PI * x / p.w;
        return floorY + p.h * (0.03 * std::sin(3 * t + 0.7) + 0.015 * std::sin(7 * t + 2.1));
    };
    // Weed standing on the floor, away from the tile's sides.
    const int weeds = 7;
    for (int i = 0; i < weeds; ++i) {
        const double x = p.w * (0.08 + 0.84 * (i + 0.5 * rnd(seed + 11, i)) / weeds);
        const double hgt = p.h * (0.18 + 0.14 * rnd(seed + 12, i));
        const double base = floorAt(x) + p.h * 0.02;
        cairo_new_path(cr);
        for (int b = -1; b <= 1; ++b) {
            const double bx = x + b * p.h * 0.025;
            cairo_move_to(cr, bx, base);
            cairo_curve_to(cr, bx + p.h * 0.04, base - hgt * 0.4, bx - p.h * 0.04, base - hgt * 0.7,
                           bx + b * p.h * 0.02, base - hgt * (1 - 0.2 * std::abs(b)));
        }
        cairo_set_line_width(cr, std::max(2.0, p.h * 0.018));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setCol(cr, mix(hex(0x2f7d5a), kSeabedTop, 0.4));
        cairo_stroke(cr);
    }
    // The sandy floor, far off in the water: its sand and stones take the
    // water's blue (depth haze), so the near floor's lit sand stands apart
    // from it.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, p.h);
    for (int i = 0; i <= 120; ++i) {
        const double x = p.w * i / 120.0;
        cairo_line_to(cr, x, floorAt(x));
    }
    cairo_line_to(cr, p.w, p.h);
    cairo_close_path(cr);
    vgrad(cr, floorY - p.h * 0.05, p.h, mix(hex(0xc9b98a), kSeabedTop, 0.5), mix(hex(0x8f8560), kSeabedDeep, 0.55));
    cairo_fill(cr);
    // Stones half sunk in the sand.
    for (int i = 0; i < 5; ++i) {
        const double x = p.w * (0.1 + 0.8 * (i + rnd(seed + 21, i)) / 5);
        const double r = p.h * (0.025 + 0.02 * rnd(seed + 22, i));
        oval(cr, x, floorAt(x) + r * 0.6, r * 1.5, r);
        setCol(cr, mix(hex(0x6f6a5e), kSeabedDeep, 0.45));
        cairo_fill(cr);
    }
}

// A clump on the lagoon's sea floor, which the level stands with its middle
// on the ground's line: weed fronds rising from a low heap of sand, and with
// "stones" a few stones half sunk in it. Under the line only the stones' and
// the heap's lower halves show, over the soil.
void drawSeabedClump(const Pen& p, uint32_t seed, bool stones) {
    cairo_t* cr = p.cr;
    const double u = p.u, line = p.h / 2, lw = std::max(1.0, 1.2 * u);
    const Col sand = light(themeNamed("lagoon").soil, 0.25);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const int fronds = std::max(3, static_cast<int>(p.w / (9 * u)));
    for (int i = 0; i < fronds; ++i) {
        const double x = p.w * (0.12 + 0.76 * (i + 0.5 * rnd(seed + 3, i)) / fronds);
        const double tall = (line - 2 * u) * (0.6 + 0.4 * rnd(seed + 4, i));
        const double sway = (rnd(seed + 5, i) - 0.5) * 8 * u;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 2 * u, line + 1 * u);
        cairo_curve_to(cr, x + 4 * u + sway * 0.3, line - tall * 0.35, x - 4 * u + sway * 0.6, line - tall * 0.7,
                       x + sway, line - tall);
        cairo_curve_to(cr, x - 2 * u + sway * 0.6, line - tall * 0.7, x + 6 * u + sway * 0.3, line - tall * 0.35,
                       x + 2 * u, line + 1 * u);
        cairo_close_path(cr);
        const Col weed = i % 2 ? hex(0x3f8a3c) : hex(0x5fa844);
        setCol(cr, weed);
        cairo_fill_preserve(cr);
        setCol(cr, dark(weed, 0.45));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // the heap of sand the fronds stand in
    oval(cr, p.w / 2, line + 1 * u, p.w * 0.42, 3.5 * u);
    setCol(cr, sand);
    cairo_fill_preserve(cr);
    setCol(cr, dark(sand, 0.7));
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
    if (!stones) return;
    for (int i = 0; i < 3; ++i) {
        const double r = (4 + 3 * rnd(seed + 6, i)) * u;
        const double x = p.w * (0.22 + 0.28 * i) + (rnd(seed + 7, i) - 0.5) * 4 * u;
        oval(cr, x, line + r * 0.25, r * 1.3, r);
        const Col stone = i == 1 ? hex(0x7c776c) : hex(0x948b7a);
        setCol(cr, stone);
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        oval(cr, x - r * 0.35, line - r * 0.3, r * 0.45, r * 0.28);
        setCol(cr, light(stone, 0.45));
        cairo_fill(cr);
    }
}

// A breakable weed of the lagoon's sea floor, in its two pictures: the
// frond ("frond"), which the game stands upright and lets sway from a pivot
// the given number of points over its picture's foot, and its holdfast
// ("holdfast", the same number of points up its own picture), the foot that
// does not bend: roots gripping a stone round the pivot, clear above it. The
// frond is a stalk with long blades growing up from it by turns to each side.
void drawSeaweedPiece(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, cx = p.w / 2, lw = std::max(1.0, 1.0 * u);
    const double pivot = p.h - firstNumberIn(w) * u;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (w.has("holdfast")) {
        const double r = std::min(p.w * 0.4, 7 * u);
        oval(cr, cx, pivot + r * 0.4, r * 1.2, r * 0.8);
        setCol(cr, hex(0x8a8478));
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        for (int i = 0; i < 5; ++i) {
            const double t = (i - 2) / 2.0, ex = cx + t * r * 1.3, ey = pivot + r * (0.5 + 0.4 * (1 - std::abs(t)));
            cairo_new_path(cr);
            cairo_move_to(cr, cx + t * 1.5 * u, pivot - 2 * u);
            cairo_curve_to(cr, cx + t * 3 * u, pivot, ex - t * 2 * u, ey - 3 * u, ex, ey);
            strokeEdged(cr, kInk, 2.6 * u, hex(0x8a7a3a), 1.4 * u);
        }
        return;
    }
    // the stalk, from the foot to near the top, bending a little
    const double top = 2 * u;
    const auto stalkX = [&](double y) { return cx + std::sin((p.h - y) / p.h * 2.2) * p.w * 0.08; };
    const int blades = std::max(3, static_cast<int>((pivot - top) / (9 * u)));
    for (int i = 0; i < blades; ++i) {
        const double y = pivot - (pivot - top) * (i + 0.3) / blades, side = i % 2 ? 1 : -1;
        const double len = std::min((pivot - top) * 0.45, y - top + 2 * u), x = stalkX(y);
        const double reach = std::min(p.w / 2 - 1.5 * u, 4.5 * u + 0.2 * len) * side;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + reach * 1.0, y - len * 0.2, x + reach * 0.6, y - len * 0.7, x + reach * 0.9, y - len);
        cairo_curve_to(cr, x + reach * 0.2, y - len * 0.6, x + reach * 0.2, y - len * 0.2, x, y + 2 * u);
        cairo_close_path(cr);
        const Col blade = rnd(seed, i) < 0.5 ? hex(0x4f9a3c) : hex(0x6aae48);
        setCol(cr, blade);
        cairo_fill_preserve(cr);
        setCol(cr, dark(blade, 0.45));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, stalkX(p.h), p.h);
    for (int i = 1; i <= 20; ++i) {
        const double y = p.h - (p.h - top) * i / 20.0;
        cairo_line_to(cr, stalkX(y), y);
    }
    strokeEdged(cr, kInk, 3.4 * u, hex(0x7a8a3a), 2 * u);
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

void paintGradient(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const Words& w = j.w;
    const std::string& theme = j.theme;
    const Theme& t = j.t;
    cairo_t* cr = j.p.cr;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    if (s.tint)
        vgrad(cr, 0, p.h, kWhiteC, hex(0x808080));
    else if (theme == "lagoon" && w.sub("water_surface"))
        // the lagoon's water seen from the side: its surface toward the
        // horizon is a sky-lit azure turning a little deeper toward its near
        // edge (the level deepens it on toward the line: a sheen there stood
        // out as a lighter, second sea over the near water), and under the
        // water line the water's body is a clearly deeper teal, so the line
        // between them reads as the water's surface (the water band the
        // level lays along the line is that teal)
        vgrad(cr, 0, p.h, kLagoonFarWater, kLagoonSurfaceNear);
    else if (theme == "lagoon" && w.any({"water", "sea"})) {
        // down to the blue the seabed's backdrop starts with, which the
        // level lays over it a few hundred points under the line (how
        // far moves with the camera), and on to the seabed's deep blue
        vgradStops(cr, 0, p.h, {{0, kLagoonWaterBody}, {0.3, kSeabedTop}, {1, kSeabedDeep}});
    } else if (w.any({"water", "sea"}) && w.has("surface"))
        // the water's surface toward the horizon: its near edge is the
        // colour the water's depth gradient starts with, so the two join
        vgrad(cr, 0, p.h, light(t.water, 0.5), light(t.water, 0.3));
    else if (w.any({"water", "sea"}))
        // from the haze at the horizon down to the sea's own colour,
        // which the flat sea under it carries on without a line
        vgrad(cr, 0, p.h, light(t.water, 0.3), t.water);
    else if (w.any({"underground", "ground", "soil", "dirt"}))
        vgrad(cr, 0, p.h, t.soil, dark(t.soil, 0.6));
    else
        vgrad(cr, 0, p.h, t.skyTop, t.skyBottom);
    cairo_fill(cr);
}

void paintSky(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const Theme& t = j.t;
    const uint32_t seed = j.seed;
    cairo_t* cr = j.p.cr;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    const bool flat = w.any({"color", "colour", "slice"});
    if (w.any({"water", "sea"}))
        setCol(cr, t.water);
    else if (w.any({"underground", "ground", "soil"}))
        setCol(cr, t.soil);
    else if (flat)
        // the colour above a sky's gradient is its top colour, the one
        // below its bottom colour, so the three join without a line (the
        // beach's one flat sky colour lies above its gradient: "top")
        setCol(cr, w.any({"upper", "top"}) ? t.skyTop : t.skyBottom);
    else
        vgrad(cr, 0, p.h, t.skyTop, t.skyBottom);
    cairo_fill(cr);
    if (!flat && w.has("sky") && p.w > 100 * p.u)
        for (int i = 0; i < 3; ++i)
            cloudShape(p, p.w * (0.2 + 0.3 * i), p.h * (0.15 + 0.2 * rnd(seed, i)), p.w * 0.08, alpha(kWhiteC, 0.85));
}

// Draws f at its place and again a W x H tile to each side, above and below:
// what crosses a side of a tile goes on at the opposite side, so tiles laid
// on a grid join without a seam.
namespace {
void drawWrapped(cairo_t* cr, double W, double H, const std::function<void()>& f) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            cairo_save(cr);
            cairo_translate(cr, dx * W, dy * H);
            f();
            cairo_restore(cr);
        }
}

// A ripple's ridge in sand: its shadow, the crest path drawn `drop` lower,
// then the lit crest over it, both with round caps.
void strokeRidge(cairo_t* cr, const std::function<void(double)>& crest, double drop, const Col& shadow,
                 double shadowWidth, const Col& lit, double litWidth) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    crest(drop);
    setCol(cr, shadow);
    cairo_set_line_width(cr, shadowWidth);
    cairo_stroke(cr);
    crest(0);
    setCol(cr, lit);
    cairo_set_line_width(cr, litWidth);
    cairo_stroke(cr);
}
} // namespace

// The lagoon's sea floor as the level lays it edge to edge under its ground
// pieces, one tile after the other on a grid: sand of the soil's own colour
// (the pieces' soil runs into it without a line) with the ripple marks the
// currents leave, soft patches of darker and lighter sand and a scatter of
// pebbles and shell bits. Everything that crosses a side of the tile goes on
// at the opposite side, so the tiles join without a seam.
void drawSeabedSand(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("lagoon");
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    cairo_rectangle(cr, 0, 0, W, H);
    setCol(cr, t.soil);
    cairo_fill(cr);
    const auto wrapped = [&](const std::function<void()>& f) { drawWrapped(cr, W, H, f); };
    // patches, as much darker as lighter, so the floor keeps the soil's colour
    for (int i = 0; i < 10; ++i) {
        const double x = W * rnd(seed, i), y = H * rnd(seed, i + 20), r = W * (0.08 + 0.08 * rnd(seed, i + 40));
        const Col c = i % 2 ? dark(t.soil, 0.9) : light(t.soil, 0.12);
        wrapped([&] { softOval(cr, x, y, r * 1.6, r, {{0, alpha(c, 0.75)}, {1, alpha(c, 0)}}); });
    }
    // ripple marks: short crests across the current, each a light ridge with
    // its shadow under it
    for (int i = 0; i < 34; ++i) {
        const double x = W * rnd(seed, 100 + i), y = H * rnd(seed, 140 + i);
        const double len = W * (0.14 + 0.12 * rnd(seed, 180 + i)), bow = 3 * u * (0.6 + 0.8 * rnd(seed, 220 + i));
        const auto crest = [&](double lift) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - len / 2, y + lift);
            cairo_curve_to(cr, x - len / 4, y - bow + lift, x + len / 4, y - bow + lift, x + len / 2, y + lift);
        };
        wrapped([&] {
            strokeRidge(cr, crest, 2.2 * u, alpha(dark(t.soil, 0.72), 0.85), 2.2 * u, alpha(light(t.soil, 0.4), 0.9),
                        2.2 * u);
        });
    }
    // pebbles, with a shadow and a glint, and pale bits of shell
    for (int i = 0; i < 16; ++i) {
        const double x = W * rnd(seed, 300 + i), y = H * rnd(seed, 340 + i), r = u * (2 + 3.5 * rnd(seed, 380 + i));
        const Col stone = mix(t.rock, t.soil, 0.35 * rnd(seed, 420 + i));
        wrapped([&] {
            oval(cr, x + 0.6 * r, y + 0.5 * r, r * 1.3, r * 0.8);
            setCol(cr, alpha(dark(t.soil, 0.7), 0.5));
            cairo_fill(cr);
            oval(cr, x, y, r * 1.3, r * 0.9);
            setCol(cr, stone);
            cairo_fill(cr);
            oval(cr, x - 0.4 * r, y - 0.35 * r, r * 0.4, r * 0.25);
            setCol(cr, alpha(kWhiteC, 0.45));
            cairo_fill(cr);
        });
    }
    for (int i = 0; i < 8; ++i) {
        const double x = W * rnd(seed, 500 + i), y = H * rnd(seed, 520 + i), r = u * (2 + 2 * rnd(seed, 540 + i));
        wrapped([&] {
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            setCol(cr, hex(0xf4ead6));
            cairo_fill_preserve(cr);
            setCol(cr, dark(t.soil, 0.7));
            cairo_set_line_width(cr, std::max(1.0, 0.6 * u));
            cairo_stroke(cr);
        });
    }
}

// The beach's sand as the level lays it edge to edge under its flat ground,
// one tile after the other on a grid: dry sand of the soil's own colour (the
// strips' and blocks' soil runs into it without a line), laid down in beds of
// paler, damper and coarser sand and shell hash (see drawSandBeds), with the faint
// ripples the wind combs into it, darker patches of damp sand the tide left,
// a few footprints and fan shells. Everything
// that crosses a side of the tile goes on at the opposite side, so the tiles
// join without a seam.
void drawBeachSand(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("beach");
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    cairo_rectangle(cr, 0, 0, W, H);
    setCol(cr, t.soil);
    cairo_fill(cr);
    drawSandBeds(p, seed);
    const auto wrapped = [&](const std::function<void()>& f) { drawWrapped(cr, W, H, f); };
    // damp patches, darker and a little cooler, and sun-bleached ones as
    // much lighter, so the sand keeps the soil's colour on average
    for (int i = 0; i < 8; ++i) {
        const double x = W * rnd(seed, i), y = H * rnd(seed, i + 20), r = W * (0.1 + 0.08 * rnd(seed, i + 40));
        const Col c = i % 2 ? mix(dark(t.soil, 0.86), t.rock, 0.1) : light(t.soil, 0.14);
        wrapped([&] { softOval(cr, x, y, r * 1.8, r * 0.8, {{0, alpha(c, 0.8)}, {1, alpha(c, 0)}}); });
    }
    // wind ripples: long low waves, a shadowed trough under a lit crest
    for (int i = 0; i < 22; ++i) {
        const double x = W * rnd(seed, 100 + i), y = H * rnd(seed, 140 + i);
        const double len = W * (0.22 + 0.16 * rnd(seed, 180 + i)), bow = 2.5 * u * (0.6 + 0.8 * rnd(seed, 220 + i));
        const auto crest = [&](double lift) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - len / 2, y + lift);
            cairo_curve_to(cr, x - len / 6, y - bow + lift, x + len / 6, y + bow + lift, x + len / 2, y + lift);
        };
        wrapped([&] {
            strokeRidge(cr, crest, 1.8 * u, alpha(dark(t.soil, 0.8), 0.7), 1.8 * u, alpha(light(t.soil, 0.35), 0.75),
                        1.6 * u);
        });
    }
    // a trail of footprints: heel and sole pressed in, left and right
    for (int i = 0; i < 4; ++i) {
        const double x = W * (0.1 + 0.2 * i) + W * 0.04 * rnd(seed, 600 + i);
        const double y = H * (0.62 + 0.05 * (i % 2 ? 1 : -1)) + H * 0.03 * rnd(seed, 610 + i);
        wrapped([&] {
            for (const auto& [dx, rx, ry] : {std::tuple{0.0, 3.2, 2.2}, std::tuple{6.5, 4.2, 2.8}}) {
                oval(cr, x + dx * u, y, rx * u, ry * u);
                setCol(cr, alpha(dark(t.soil, 0.74), 0.8));
                cairo_fill(cr);
                oval(cr, x + dx * u + 0.8 * u, y + 0.7 * u, rx * u * 0.7, ry * u * 0.5);
                setCol(cr, alpha(light(t.soil, 0.2), 0.7));
                cairo_fill(cr);
            }
        });
    }
    // (no driftwood: a stick is the largest thing in the tile, and the
    // tiles laid side by side set the same sticks in a ruled row across the
    // screen)
    // fan shells, white and pink with their ribs, and pebbles
    for (int i = 0; i < 9; ++i) {
        const double x = W * rnd(seed, 500 + i), y = H * rnd(seed, 520 + i), r = u * (2.5 + 2.5 * rnd(seed, 540 + i));
        const Col shell = i % 3 == 0 ? hex(0xf2c4b8) : hex(0xf6eee0);
        wrapped([&] {
            cairo_new_path(cr);
            cairo_move_to(cr, x, y + r * 0.4);
            cairo_arc(cr, x, y + r * 0.4, r, M_PI * 1.1, M_PI * 1.9);
            cairo_close_path(cr);
            setCol(cr, shell);
            cairo_fill_preserve(cr);
            setCol(cr, dark(t.soil, 0.6));
            cairo_set_line_width(cr, std::max(1.0, 0.6 * u));
            cairo_stroke(cr);
            for (int k = 1; k < 4; ++k) {
                const double a = M_PI * (1.1 + 0.8 * k / 4);
                strokeLine(p, x, y + r * 0.4, x + std::cos(a) * r * 0.9, y + r * 0.4 + std::sin(a) * r * 0.9,
                           std::max(1.0, 0.4 * u), dark(shell, 0.75));
            }
        });
    }
    for (int i = 0; i < 10; ++i) {
        const double x = W * rnd(seed, 300 + i), y = H * rnd(seed, 340 + i), r = u * (1.5 + 2 * rnd(seed, 380 + i));
        const Col stone = mix(t.rock, t.soil, 0.3 + 0.4 * rnd(seed, 420 + i));
        wrapped([&] {
            oval(cr, x, y, r * 1.3, r * 0.9);
            setCol(cr, stone);
            cairo_fill(cr);
        });
    }
}

void paintSoil(const Job& j) {
    const Pen& p = j.p;
    const std::string& theme = j.theme;
    const uint32_t seed = j.seed;
    if (theme == "lagoon" && j.w.sub("ripples")) {
        drawSeabedSand(p, seed);
        return;
    }
    if (theme == "beach" && j.w.sub("ripples")) {
        drawBeachSand(p, seed);
        return;
    }
    drawGroundTile(p, theme, seed, false);
}

void paintScene(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const std::string& theme = j.theme;
    const uint32_t seed = j.seed;
    drawScene(p, theme, seed, w.any({"mainmenu", "night"}));
}

void paintWorldmap(const Job& j) {
    const Pen& p = j.p;
    const std::string& theme = j.theme;
    const uint32_t seed = j.seed;
    drawWorldMap(p, theme, j.w, seed);
}

void paintGround(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const std::string& theme = j.theme;
    const uint32_t seed = j.seed;
    if ((theme == "beach" || theme == "snow") && w.has("cliff") && !w.has("bushes"))
        drawCliff(p, theme, seed, w.has("slice"));
    else if (theme == "swamp" && w.sub("bank_end"))
        drawSwampBankEnd(p, seed);
    else if (theme == "swamp" && (w.sub("swamp_ground_2x0") || w.sub("swamp_ground_2x3")))
        drawSwampBlock(p, theme, seed, w.sub("swamp_ground_2x3"));
    else if (const double rise = groundBlockRise(w); rise > 0)
        drawGroundBlock(p, theme, w, seed, rise);
    else if (theme == "swamp" && w.is("solid"))
        drawSwampSolid(p);
    else
        drawGroundTile(p, theme, seed, !w.any({"color", "colour", "fill", "under", "middle", "bottom"}), 1.0,
                       theme == "swamp" && w.is("stretched"));
}

void paintSeabed(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawSeabed(p, seed);
}

void paintWater(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const std::string& theme = j.theme;
    drawWater(p, theme, s.kind == "picture");
}

void paintMoon(const Job& j) {
    const Pen& p = j.p;
    centred(p, 0.9, [&](const Pen& q) {
        oval(q.cr, q.w / 2, q.h / 2, q.w / 2, q.h / 2);
        radial(q.cr, q.w / 2, q.h / 2, q.w / 2, hex(0xfffbe0), hex(0xf0e0a0));
        cairo_fill(q.cr);
    });
}

void paintWorld(const Job& j) {
    const Pen& p = j.p;
    const std::string& theme = j.theme;
    const uint32_t seed = j.seed;
    drawWorldMap(p, theme, j.w, seed);
}

void paintFogband(const Job& j) {
    const Pen& p = j.p;
    const std::string& theme = j.theme;
    cairo_t* cr = j.p.cr;
    const Col fog = theme == "city" ? hex(0x8a90b8) : theme == "swamp" ? hex(0xe8f4d0) : hex(0xf0f8ff);
    // The swamp's band is laid over the far bank's reeds, snags and shrubs,
    // whose heads reach some three quarters of the way up it: its fog lies
    // in its top quarter, above their heads, and below that only a faint
    // haze, so that they stand in clear air as things and not as ghosts
    // (a band thickest in its middle veiled them by a third and more).
    const bool swamp = theme == "swamp";
    const double thickest = swamp ? 0.38 : 0.55;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
    const int stops = swamp ? 40 : 10;
    for (int i = 0; i <= stops; ++i) {
        const double y = double(i) / stops;
        const double a = swamp ? (y < 0.25 ? std::pow(std::sin(y / 0.25 * M_PI), 2) * thickest : 0) +
                                     0.05 * std::pow(std::sin(y * M_PI), 2)
                               : std::pow(std::sin(y * M_PI), 2) * thickest;
        cairo_pattern_add_color_stop_rgba(g, y, fog.r, fog.g, fog.b, a);
    }
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void paintShore(const Job& j) {
    const Pen& p = j.p;
    const Theme& t = j.t;
    const uint32_t seed = j.seed;
    cairo_t* cr = j.p.cr;
    // where the water laps on a shore: the game stands the frame on the
    // water line, 55 points over the landing's low end, its middle 3 points
    // short of the middle of the landing's 200 points. The landing rises
    // its 100 points in a soft S, so its grass meets the water 2 points
    // past its middle, 35 points in from the frame's left, and the dry
    // slope climbs across the rest of it. The lapping water and its foam
    // lie along the foot on the water's side of that point only, up to the
    // grass; above and beside them nothing.
    const double shoreX = 35.0 * p.u, foot = p.h, reach = shoreX - 2.0 * p.u;
    cairo_save(cr);
    // (a point short of the frame's side, which stays clear)
    cairo_rectangle(cr, p.u, foot - 4.0 * p.u, reach - p.u, 4.0 * p.u);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, reach, 0);
    const Col swell = light(t.water, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 0, swell.r, swell.g, swell.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.4, swell.r, swell.g, swell.b, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, swell.r, swell.g, swell.b, 0.5);
    cairo_rectangle(cr, 0, foot - 2.5 * p.u, reach, 2.5 * p.u);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // a row of foam, about one fleck every 4 points, whitest at the shore
    const int flecks = std::max(5, static_cast<int>(reach / (4.0 * p.u)));
    for (int i = 0; i < flecks; ++i) {
        const double k = static_cast<double>(i) / (flecks - 1);
        const double fx = reach * (0.3 + 0.62 * k), r = (1.8 + 0.8 * rnd(seed, i)) * p.u;
        oval(cr, fx, foot - 1.2 * p.u, r, r * 0.4);
        setCol(cr, alpha(kWhiteC, 0.6 + 0.3 * k));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void paintNightsky(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = j.p.cr;
    // the city's night, one even colour however far it is stretched
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, hex(0x1c2142));
    cairo_fill(cr);
}

} // namespace resgen::art
