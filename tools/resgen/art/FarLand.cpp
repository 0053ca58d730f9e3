// The levels' far land: the swamp's hills and the other themes' ranges,
// lone islands and humps, the lagoon's town shore, and the islands in the
// sea with their ripples.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// The swamp's hills: two forested ranges whose foot fades into the mist
// over the far marsh, and along the marsh pools with a shine on them, clumps
// of reeds and dark tussocks. Nothing reaches the frame's sides (the level
// lays the frames side by side) or its last rows (which meet the strip).
void drawSwampHills(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("swamp");
    cairo_t* cr = p.cr;
    const Col far = swampMarshFar();
    hillRange(p, 0.3, 0.22, mix(t.far, t.skyBottom, 0.2), seed, false);
    hillRange(p, 0.52, 0.14, t.hill, seed + 1, false);
    // the forest's foot sinks into the mist over the marsh
    const double mist = p.h * 0.6, marsh = p.h * 0.8;
    cairo_rectangle(cr, 0, mist, p.w, p.h - mist);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, mist, 0, marsh);
    cairo_pattern_add_color_stop_rgba(g, 0, far.r, far.g, far.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.6, far.r, far.g, far.b, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, far.r, far.g, far.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // what stands in the marsh, kept off the sides and the last rows
    const double side = p.w * 0.03, low = p.h - std::max(3.0, p.h * 0.05);
    // the water mirrors the pale sky
    const Col pool = mix(hex(0xa8cfd0), t.skyBottom, 0.2);
    const Col reed = mix(dark(t.hill, 0.7), far, 0.15), tuft = mix(dark(t.hill, 0.9), far, 0.25);
    const int pools = 6;
    for (int i = 0; i < pools; ++i) {
        const double rx = p.w * (0.045 + 0.035 * rnd(seed, 300 + i)), ry = p.h * (0.035 + 0.015 * rnd(seed, 310 + i));
        const double cx = std::clamp(p.w * (i + 0.2 + 0.6 * rnd(seed, 320 + i)) / pools, side + rx, p.w - side - rx);
        const double cy = std::min(low - ry, p.h * (0.8 + 0.12 * rnd(seed, 330 + i)));
        // a pool: pale water with a soft rim and a glint along it
        softOval(cr, cx, cy, rx, ry, {{0, alpha(pool, 0.95)}, {0.7, alpha(pool, 0.85)}, {1, alpha(pool, 0)}});
        for (int k = 0; k < 2; ++k) {
            const double gx = cx - rx * (0.5 - 0.45 * k), gy = cy - ry * (0.25 - 0.4 * k);
            strokeLine(p, gx, gy, gx + rx * (0.45 - 0.15 * k), gy, std::max(1.0, p.h * 0.012),
                       alpha(light(pool, 0.75), 0.9 - 0.25 * k));
        }
        // reeds at one end of the pool and a tussock at the other
        const double foot = cy + ry * 0.3;
        const int reeds = 4 + static_cast<int>(4 * rnd(seed, 340 + i));
        const double rxs = cx + rx * (rnd(seed, 350 + i) < 0.5 ? -0.85 : 0.75);
        for (int k = 0; k < reeds; ++k) {
            const double x = std::clamp(rxs + p.w * 0.004 * (k - reeds / 2.0), side, p.w - side);
            const double hgt = p.h * (0.08 + 0.09 * rnd(seed, 360 + 10 * i + k));
            strokeLine(p, x, foot, x + p.w * 0.002 * (rnd(seed, 380 + 10 * i + k) - 0.5) * 4, foot - hgt,
                       std::max(1.0, p.h * 0.008), reed);
        }
        // the reeds' feet in the water, a glint where it laps round them
        strokeLine(p, std::max(side, rxs - p.w * 0.004 * (reeds / 2.0 + 1)), foot,
                   std::min(p.w - side, rxs + p.w * 0.004 * (reeds / 2.0)), foot, std::max(1.0, p.h * 0.01),
                   alpha(light(pool, 0.5), 0.7));
        // the tussock: a low hump of turf standing in the water, rounded over
        // its top and broad at its foot on the waterline, its dim reflection
        // under it (a flat dark oval there read as a disc lying on the pool)
        const double half = p.w * 0.017, tall = p.h * 0.055;
        const double tx = std::clamp(cx - (rxs - cx) * 1.1, side + half * 1.2, p.w - side - half * 1.2);
        cairo_new_path(cr);
        cairo_move_to(cr, tx - half, foot);
        cairo_curve_to(cr, tx - half * 0.2, foot + tall * 0.7, tx + half * 0.2, foot + tall * 0.7, tx + half, foot);
        cairo_close_path(cr);
        setCol(cr, alpha(mix(tuft, pool, 0.45), 0.7));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, tx - half, foot);
        cairo_curve_to(cr, tx - half * 0.8, foot - tall * 1.1, tx + half * 0.7, foot - tall * 1.2, tx + half, foot);
        cairo_close_path(cr);
        setCol(cr, tuft);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, tx - half * 0.7, foot - tall * 0.45);
        cairo_curve_to(cr, tx - half * 0.5, foot - tall * 0.8, tx - half * 0.1, foot - tall * 0.85, tx + half * 0.2,
                       foot - tall * 0.82);
        setCol(cr, alpha(light(tuft, 0.25), 0.8));
        cairo_set_line_width(cr, std::max(1.0, p.h * 0.01));
        cairo_stroke(cr);
        strokeLine(p, tx - half * 1.15, foot, tx + half * 1.15, foot, std::max(1.0, p.h * 0.01),
                   alpha(light(pool, 0.5), 0.85));
    }
}

void drawHills(const Pen& p, const std::string& theme, uint32_t seed, bool opaque) {
    const Theme& t = themeNamed(theme);
    if (opaque) {
        // the sky behind stays the flat colour of the horizon, so that the
        // picture meets the sky the scene paints above it
        cairo_rectangle(p.cr, 0, 0, p.w, p.h);
        setCol(p.cr, t.skyBottom);
        cairo_fill(p.cr);
    }
    if (theme == "city") {
        // Towers of the night city the roofs stand above: dark walls with a
        // window lit here and there, fading into the dusk toward their feet
        // where the mist lies; no daylight on their bricks. Their feet fade
        // out to nothing above the frame's foot (the level stands them 1/18
        // of the frame over it): a tower never ends in a straight edge
        // across the night, wherever the mist in front of it lies.
        cairo_push_group(p.cr);
        for (int i = 0; i < 8; ++i) {
            const double bw = p.w / 8 * 0.9, bh = p.h * (0.45 + 0.45 * rnd(seed, i)), x = p.w * i / 8.0;
            const uint32_t bs = seed + i;
            const Col wall = mix(hex(0x2a3150), hex(0x3c3048), rnd(bs, 7));
            cairo_rectangle(p.cr, x, p.h - bh, bw, bh);
            inked(p, wall);
            const int cols = std::max(1, static_cast<int>(bw / std::max(6.0 * p.u, bh / 6)));
            const int rows = std::max(1, static_cast<int>(bh / (bw / cols * 1.3)));
            const double cw = bw / cols, ch = bh / rows;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const bool lit = rnd(bs, r * 31 + c) > 0.78;
                    cairo_rectangle(p.cr, x + c * cw + cw * 0.25, p.h - bh + r * ch + ch * 0.22, cw * 0.5, ch * 0.45);
                    setCol(p.cr, lit ? hex(0xf2c860) : dark(wall, 0.7));
                    cairo_fill(p.cr);
                }
            cairo_rectangle(p.cr, x, p.h - bh * 0.5, bw, bh * 0.5);
            vgrad(p.cr, p.h - bh * 0.5, p.h, alpha(hex(0x1c2038), 0), alpha(hex(0x1c2038), 0.7));
            cairo_fill(p.cr);
        }
        cairo_pattern_t* towers = cairo_pop_group(p.cr);
        cairo_pattern_t* fade = fadeMask(0, p.h * kTowerFadeFrom, 0, p.h * kTowerFadeTo, 1, 0);
        cairo_set_source(p.cr, towers);
        cairo_mask(p.cr, fade);
        cairo_pattern_destroy(fade);
        cairo_pattern_destroy(towers);
        return;
    }
    hillRange(p, 0.35, 0.25, mix(t.far, t.skyBottom, 0.2), seed, theme == "snow");
    if (theme == "snow") {
        // snowy caps
        hillRange(p, 0.6, 0.15, t.hill, seed + 1, false);
    } else {
        hillRange(p, 0.6, 0.15, t.hill, seed + 1, false);
    }
}

// A distant island or hump of land standing on its own in the frame: it
// rises from the bottom edge inside a margin and peaks inside the top.
void landSilhouette(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double m = std::max(2 * p.line(), p.w * 0.04);
    const int n = 6;
    for (int layer = 0; layer < 2; ++layer) {
        const double inset = m + layer * p.w * 0.08, topMin = p.h * (layer ? 0.35 : 0.08);
        cairo_new_path(cr);
        cairo_move_to(cr, inset, p.h);
        for (int i = 0; i <= n; ++i) {
            const double fx = static_cast<double>(i) / n, x = inset + (p.w - 2 * inset) * fx;
            const double hump = std::sin(fx * M_PI);
            const double y = p.h - (p.h - topMin) * hump * (0.75 + 0.25 * rnd(seed + layer, i));
            if (i == 0 || (theme == "snow" && i < n))
                cairo_line_to(cr, x, y);
            else
                cairo_curve_to(cr, x - (p.w - 2 * inset) / n * 0.6, y, x - (p.w - 2 * inset) / n * 0.3, y, x, y);
        }
        cairo_line_to(cr, p.w - inset, p.h);
        cairo_close_path(cr);
        fillStroke(p, layer ? t.hill : mix(t.far, t.skyBottom, 0.15), dark(layer ? t.hill : t.far, 0.7),
                   std::max(1.0, p.line() * 0.6));
    }
}

// Where a wave of `cycles` whole periods across the frame is at x, in
// [-1, 1]: the tiles of a row join with it.
double tiledWave(const Pen& p, double x, int cycles, double phase) {
    return std::sin(2 * M_PI * cycles * x / p.w + phase);
}

void drawLagoonTownShore(const Pen& p, bool lowerRow, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Theme& t = themeNamed("lagoon");
    const double u = p.u;
    auto yb = [&](double v) { return p.h - v * u; }; // points above the foot
    const double ph1 = rnd(seed, 1) * 2 * M_PI, ph2 = rnd(seed, 2) * 2 * M_PI;
    const int steps = static_cast<int>(p.w / (4 * u));
    auto curve = [&](auto&& v) {
        cairo_move_to(cr, 0, yb(v(0.0)));
        for (int i = 1; i <= steps; ++i) {
            const double x = p.w * i / steps;
            cairo_line_to(cr, x, yb(v(x)));
        }
    };
    if (!lowerRow) {
        // the beach at the hills' foot, the houses standing on it
        auto foot = [&](double x) { return 21 + 3 * tiledWave(p, x, 7, ph1) + 1.5 * tiledWave(p, x, 17, ph2); };
        curve(foot);
        cairo_line_to(cr, p.w, p.h);
        cairo_line_to(cr, 0, p.h);
        cairo_close_path(cr);
        vgrad(cr, yb(22), yb(5), light(kLagoonSand, 0.25), kLagoonSand);
        cairo_fill(cr);
        curve(foot);
        setCol(cr, alpha(dark(t.hill, 0.7), 0.7));
        cairo_set_line_width(cr, 1.2 * u);
        cairo_stroke(cr);
        return;
    }
    const Col shallow = mix(kLagoonFarWater, hex(0xa8eadc), 0.45), deep = kLagoonFarWater;
    cairo_rectangle(cr, 0, yb(30), p.w, 30 * u);
    setCol(cr, kLagoonSand);
    cairo_fill(cr);
    auto shore = [&](double x) { return 10 + 2 * tiledWave(p, x, 5, ph2) + 1 * tiledWave(p, x, 13, ph1); };
    // wet sand toward the water
    curve([&](double x) { return shore(x) + 4; });
    for (int i = steps; i >= 0; --i) {
        const double x = p.w * i / steps;
        cairo_line_to(cr, x, yb(shore(x)));
    }
    cairo_close_path(cr);
    vgrad(cr, yb(14), yb(8), kLagoonSand, mix(kLagoonSand, hex(0x9c8a66), 0.6));
    cairo_fill(cr);
    // the shallow water, deepening toward the foot
    curve(shore);
    cairo_line_to(cr, p.w, p.h);
    cairo_line_to(cr, 0, p.h);
    cairo_close_path(cr);
    vgrad(cr, yb(11), yb(4), shallow, deep);
    cairo_fill(cr);
    // surf along the line, and a broken fainter line under it
    curve(shore);
    setCol(cr, alpha(kWhiteC, 0.9));
    cairo_set_line_width(cr, 1.6 * u);
    cairo_stroke(cr);
    std::vector<double> dash = {14 * u, 9 * u};
    cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), 0);
    curve([&](double x) { return shore(x) - 2.5; });
    setCol(cr, alpha(kWhiteC, 0.4));
    cairo_set_line_width(cr, 1.0 * u);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void drawIslandInSea(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double water = p.h * kIslandWaterline;
    // the land, reaching a little under the waterline where the surf hides
    // its base
    cairo_push_group(cr);
    landSilhouette(Pen{cr, p.w, water + 2 * p.u, p.u}, t, "beach", seed);
    cairo_pattern_t* land = cairo_pop_group(cr);
    // its reflection: the land upside down and squashed, in the sea's blue,
    // fading out well before the frame's foot
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, water);
    cairo_scale(cr, 1, -0.35);
    cairo_translate(cr, 0, -water);
    cairo_set_source(cr, land);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, alpha(dark(t.water, 0.55), 0.6));
    cairo_fill(cr);
    cairo_pattern_t* mirrored = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, water, p.w, p.h - water);
    cairo_clip(cr);
    cairo_pattern_t* fade = fadeMask(0, water, 0, water + (p.h - water) * 0.8, 0.55, 0);
    cairo_set_source(cr, mirrored);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_restore(cr);
    cairo_pattern_destroy(mirrored);
    // the land over its reflection, cut at the waterline
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, p.w, water + p.u);
    cairo_clip(cr);
    cairo_set_source(cr, land);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(land);
    // surf breaking along the base: a broken white line of foam a little
    // wider than the land, thinning out at its ends, and a fainter line
    // under it
    const double m = std::max(2 * p.line(), p.w * 0.04), x0 = m - 4 * p.u, x1 = p.w - m + 4 * p.u;
    const int n = 18;
    for (int row = 0; row < 2; ++row) {
        const double y = water + row * 3.5 * p.u;
        for (int i = 0; i < n; ++i) {
            const double f = (i + 0.5) / n, x = x0 + (x1 - x0) * f;
            const double end = std::min(1.0, std::sin(f * M_PI) * 2.5);
            const double rx = (x1 - x0) / n * (0.55 + 0.3 * rnd(seed + row, i)) * (row ? 0.8 : 1.0);
            oval(cr, x, y + (rnd(seed + 7 + row, i) - 0.5) * p.u, rx, (row ? 1.0 : 1.8) * p.u * (0.6 + 0.4 * end));
            setCol(cr, alpha(kWhiteC, (row ? 0.45 : 0.9) * end));
            cairo_fill(cr);
        }
    }
}

// The water round a distant island's foot, behind the island: the same
// waterline, with light ripples spreading out past the island's sides on
// the sea and a soft glint of surf along the line; nothing above the line.
void drawIslandRipples(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double water = p.h - kIslandWaterlineUp * p.u, m = 4 * p.u;
    cairo_save(cr);
    cairo_rectangle(cr, 0, water - 2 * p.u, p.w, p.h);
    cairo_clip(cr);
    oval(cr, p.w / 2, water, p.w / 2 - m, 2.5 * p.u);
    radial(cr, p.w / 2, water, p.w / 2 - m, alpha(kWhiteC, 0.45), alpha(kWhiteC, 0));
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i) {
        const double r = rnd(seed, i), depth = (i % 5 + 1) / 6.0;
        const double y = water + depth * (p.h - water - 3 * p.u);
        const double len = (0.1 + 0.12 * rnd(seed, i + 20)) * p.w * (1 - 0.5 * depth);
        // out at the sides of the island, where the sea shows around it
        const double x = (i & 1) ? m + len / 2 + r * p.w * 0.12 : p.w - m - len / 2 - r * p.w * 0.12;
        cairo_move_to(cr, x - len / 2, y);
        cairo_line_to(cr, x + len / 2, y);
        cairo_pattern_t* g = cairo_pattern_create_linear(x - len / 2, 0, x + len / 2, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.7 * (1 - 0.5 * depth));
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 1.2 * p.u);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void paintIsland(const Job& j) {
    const Pen& p = j.p;
    const Theme& t = j.t;
    const uint32_t seed = j.seed;
    drawIslandInSea(p, t, seed);
}

void paintIslandripples(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawIslandRipples(p, seed);
}

} // namespace resgen::art
