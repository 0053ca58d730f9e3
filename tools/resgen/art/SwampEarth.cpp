// The swamp's earth seen in section under its grass, and the pieces that
// show it: the raised blocks, the floor's ground pattern and the solid strip
// under them. Soil under a dark humus layer, a few soft
// strata of clay and old peat, roots hanging from under the grass, stones and
// pebbles bedded in it, the whole turning darker and cooler with depth into
// the waterlogged peat the floor ends in.

#include "tools/resgen/art/ArtKit.h"

#include <cmath>

namespace resgen::art {

namespace {

struct EarthStop {
    double h;
    uint32_t colour;
};
// Height over the floor's walking line and the earth's colour there, from
// the raised bank's top down to the peat under the floor. Over the bank's
// height it keeps close to the plain soil the bank's end is drawn in.
constexpr EarthStop kSwampEarthStops[] = {{110, 0x5c412b},  {40, 0x553c29},   {-40, 0x4b3727}, {-90, 0x433326},
                                          {-120, 0x3e3127}, {-150, 0x382c23}, {-200, 0x312822}};

// A stratum's edge: a gentle wave whose shape repeats every `period` points
// and reads the same from either end of a period (cosines only), so blocks
// laid side by side, or mirrored, carry each other's strata on.
double swampStratumWave(double x, double period, double amp, int salt) {
    const double a = 2 * M_PI * x / period;
    return amp * (0.55 * std::cos(a * (1 + salt % 2)) + 0.3 * std::cos(a * (3 + salt % 3)) +
                  0.15 * std::cos(a * (5 + salt % 2)));
}

// A soft band: three nested fills between `top(x)` and `top(x) + thick`, so
// its edges fade instead of ending in a line.
template <class Top>
void softSwampStratum(cairo_t* cr, double w, Top top, double thick, const Col& c, double a) {
    for (int layer = 0; layer < 3; ++layer) {
        const double inset = thick * layer / 6;
        cairo_new_path(cr);
        for (double x = -2; x <= w + 2; x += 2) cairo_line_to(cr, x, top(x) + inset);
        for (double x = w + 2; x >= -2; x -= 2) cairo_line_to(cr, x, top(x) + thick - inset);
        cairo_close_path(cr);
        setCol(cr, alpha(c, a / 3));
        cairo_fill(cr);
    }
}

} // namespace

const std::vector<SwampStratum>& swampBankStrata() {
    static const std::vector<SwampStratum> strata = {{64, 10, 3, 0, true}, {30, 12, 4, 1, false}, {-26, 5, 2, 2, true}};
    return strata;
}

Col swampEarthAt(double h) {
    constexpr int n = sizeof(kSwampEarthStops) / sizeof(kSwampEarthStops[0]);
    if (h >= kSwampEarthStops[0].h) return hex(kSwampEarthStops[0].colour);
    for (int i = 1; i < n; ++i)
        if (h >= kSwampEarthStops[i].h)
            return mix(hex(kSwampEarthStops[i - 1].colour), hex(kSwampEarthStops[i].colour),
                       (kSwampEarthStops[i - 1].h - h) / (kSwampEarthStops[i - 1].h - kSwampEarthStops[i].h));
    return hex(kSwampEarthStops[n - 1].colour);
}

namespace {

// Fills the rows from `top` to `bottom`, `w` wide, with the earth's colour
// at each row's height (`heightAt` of the share of the way down), sampled
// at `stops` + 1 evenly spaced rows.
template <class HeightAt>
void fillSwampEarth(cairo_t* cr, double w, double top, double bottom, int stops, HeightAt heightAt) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    for (int i = 0; i <= stops; ++i) {
        const Col c = swampEarthAt(heightAt(static_cast<double>(i) / stops));
        cairo_pattern_add_color_stop_rgb(g, static_cast<double>(i) / stops, c.r, c.g, c.b);
    }
    cairo_rectangle(cr, 0, top, w, bottom - top);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

} // namespace

double swampTurfDepth(double s) {
    // (one fixed seed: every piece that carries the turf shows the same
    // underside at the same column of the grid, so neighbours meet)
    constexpr uint32_t kSeed = 0x5a7f;
    constexpr double kPeriod = 200;
    const double x = s - kPeriod * std::floor(s / kPeriod);
    const double a = 2 * M_PI * x / kPeriod;
    // a soft wander of the turf's depth, the same read from either end of
    // the grid's period (cosines only), so a mirrored piece joins too
    double depth = 31 + 2.4 * std::cos(a) + 1.8 * std::cos(3 * a) + 1.2 * std::cos(7 * a);
    // clumps of grass tips hanging out of it into the earth (whose roots
    // hang on under them), each tip of its own length and width, the
    // clumps at uneven steps and kept off the grid's joins (the 24 points
    // either side of one), where neighbouring pieces overlap
    double at = 26;
    for (int i = 0;; ++i) {
        const int tips = 1 + static_cast<int>(3 * rnd(kSeed, 100 + i));
        const double width = tips * (2.5 + 2 * rnd(kSeed, 150 + i));
        if (at + width > kPeriod - 24) break;
        for (int k = 0; k < tips; ++k) {
            const double half = width / tips * (0.6 + 0.5 * rnd(kSeed, 400 + 4 * i + k));
            const double mid = at + width * (k + 0.5) / tips;
            const double len = 3 + 13 * std::pow(rnd(kSeed, 200 + 4 * i + k), 1.3);
            const double d = std::fabs(x - mid) / half;
            if (d < 1) depth = std::max(depth, 30 + len * std::pow(1 - d, 1.5));
        }
        at += width + 3 + 12 * rnd(kSeed, 300 + i);
    }
    return depth;
}

void paintSwampTurf(cairo_t* cr, const SwampTurf& turf) {
    const auto lower = [&](double x) {
        return turf.underside ? turf.underside(x) : turf.surface(x) + swampTurfDepth(x - turf.x0);
    };
    const auto fill = [&](const std::function<double(double)>& foot, const Col& c) {
        cairo_new_path(cr);
        for (double x = turf.from; x <= turf.to; x += 0.5) cairo_line_to(cr, x, turf.surface(x) - 1);
        for (double x = turf.to; x >= turf.from; x -= 0.5) cairo_line_to(cr, x, foot(x));
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill(cr);
    };
    // a shadowed rim under the turf, then its body and its lit crest
    fill([&](double x) { return lower(x) + 1.6; }, alpha(dark(turf.grass, 0.55), 0.55));
    fill(lower, turf.grass);
    fill([&](double x) { return turf.surface(x) + 10; }, light(turf.grass, 0.3));
    // stalks every 20 points of the grid, never longer than the turf is deep
    for (double c = turf.x0 + 10 - 20 * std::ceil((turf.x0 + 10 - turf.from) / 20); c < turf.to; c += 20) {
        if (c < turf.from) continue;
        const double y = turf.surface(c), depth = std::min(lower(c) - y, 36.0);
        strokeLine(Pen{cr, 0, 0, 1}, c, y + depth * 0.6, c + 2, y + 36 * 0.15, 1, dark(turf.grass, 0.7));
    }
}

void paintSwampEarth(cairo_t* cr, const SwampEarth& s) {
    const Theme& t = themeNamed("swamp");
    const auto heightOf = [&](double row) { return s.hAt0 - row; };
    const auto rowOf = [&](double h) { return s.hAt0 - h; };
    // the earth's colour row by row
    fillSwampEarth(cr, s.w, s.top, s.bottom, 24,
                   [&](double share) { return heightOf(s.top + (s.bottom - s.top) * share); });
    const auto wave = [&](double x, double amp, int salt) { return swampStratumWave(x - s.x0, s.period, amp, salt); };
    // the dark humus under the grass, following the ground's top
    softSwampStratum(
        cr, s.w, [&](double x) { return s.surface(x) + s.under - 8; }, 22, hex(0x24180f), 0.55);
    // strata: pale clay, old dark peat, by height so that pieces side by side
    // show them at the same rows
    for (const SwampStratum& band : s.strata) {
        const Col c = band.clay ? hex(0x8c7a62) : hex(0x221a14);
        softSwampStratum(
            cr, s.w,
            [&](double x) { return std::max(rowOf(band.h) + wave(x, band.wave, band.salt), s.surface(x) + s.under); },
            band.thick, c, band.clay ? 0.3 : 0.42);
    }
    // the waterlogged peat low down: fibres laid flat in it and a few
    // glints of the water it holds
    if (s.peatTop < s.hAt0) {
        const double from = rowOf(s.peatTop);
        for (int i = 0; i < static_cast<int>(s.w / 12); ++i) {
            const double x = s.w * rnd(s.seed, 900 + i), y = from + 8 + (s.bottom - from - 16) * rnd(s.seed, 960 + i);
            if (y > s.bottom - 6) continue;
            const double len = 6 + 14 * rnd(s.seed, 1020 + i);
            const bool glint = i % 9 == 0;
            for (const double cx : {x, x - s.w, x + s.w}) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx, y);
                cairo_curve_to(cr, cx + len * 0.3, y - 1, cx + len * 0.7, y + 1, cx + len, y);
                setCol(cr, glint ? alpha(hex(0x7d8a8c), 0.35) : alpha(i % 2 ? hex(0x1a1511) : hex(0x5a4a38), 0.5));
                cairo_set_line_width(cr, glint ? 1.6 : 1.0);
                cairo_stroke(cr);
            }
        }
    }
    // where the columns may hold roots and stones
    const double from = s.wraps ? 0 : s.x0 + s.keepOff, to = s.wraps ? s.w : s.x0 + s.period - s.keepOff;
    const auto copies = [&](double x, const std::function<void(double)>& draw) {
        draw(x);
        if (!s.wraps) return;
        draw(x - s.w);
        draw(x + s.w);
    };
    // stones of every size bedded in the earth, mostly small; greyer than
    // the soil, lit from above, each sitting in its own dark bed
    for (int i = 0; i < s.stones; ++i) {
        const double k = rnd(s.seed, 300 + i);
        const double r = 1.6 + 7.5 * k * k;
        const double x = from + r + (to - from - 2 * r) * rnd(s.seed, 340 + i);
        const double low = std::min(s.bottom, s.stoneFloor) - r - 4;
        const double high = s.surface(x) + s.under + 6 + r;
        if (low <= high) continue;
        const double y = high + (low - high) * rnd(s.seed, 380 + i);
        const Col earth = swampEarthAt(heightOf(y));
        const Col stone = mix(mix(t.rock, hex(0x7a6a58), rnd(s.seed, 420 + i)), earth, 0.3);
        const double rx = r * (1.15 + 0.4 * rnd(s.seed, 460 + i)), ry = r;
        copies(x, [&](double cx) {
            oval(cr, cx, y + r * 0.22, rx * 1.08, ry * 1.08);
            setCol(cr, alpha(hex(0x1a120c), 0.45));
            cairo_fill(cr);
            oval(cr, cx, y, rx, ry);
            setCol(cr, stone);
            cairo_fill_preserve(cr);
            setCol(cr, dark(stone, 0.6));
            cairo_set_line_width(cr, std::max(0.6, r * 0.14));
            cairo_stroke(cr);
            if (r > 2.5) {
                oval(cr, cx - rx * 0.3, y - ry * 0.4, rx * 0.45, ry * 0.25);
                setCol(cr, alpha(light(stone, 0.35), 0.8));
                cairo_fill(cr);
            }
        });
    }
    // pebbles and grit, in small clusters
    for (int i = 0; i < s.pebbles; ++i) {
        const double x = from + 4 + (to - from - 8) * rnd(s.seed, 500 + i);
        const double low = std::min(s.bottom, s.stoneFloor) - 4, high = s.surface(x) + s.under + 6;
        if (low <= high) continue;
        const double y = high + (low - high) * rnd(s.seed, 540 + i);
        const Col earth = swampEarthAt(heightOf(y));
        for (int j = 0; j < 3; ++j) {
            const double px = x + 7 * (rnd(s.seed, 580 + 3 * i + j) - 0.5),
                         py = y + 5 * (rnd(s.seed, 680 + 3 * i + j) - 0.5);
            if (px < from + 2 || px > to - 2) continue;
            const double r = 0.7 + 1.3 * rnd(s.seed, 780 + 3 * i + j);
            const bool pale = (i + j) % 2 == 0;
            copies(px, [&](double cx) {
                oval(cr, cx, py, r * 1.3, r);
                setCol(cr, pale ? mix(earth, hex(0x9a8c78), 0.5) : mix(earth, hex(0x15100b), 0.55));
                cairo_fill(cr);
            });
        }
    }
    // roots hanging from under the grass: a dark edge round a paler core,
    // thinning toward their tips, some with a rootlet
    for (int i = 0; i < s.roots; ++i) {
        const double x = from + 6 + (to - from - 12) * (i + 0.2 + 0.6 * rnd(s.seed, 600 + i)) / s.roots;
        const double y0 = s.surface(x) + s.under - 6;
        const double len = 16 + 26 * rnd(s.seed, 640 + i);
        const double lean = (rnd(s.seed, 660 + i) - 0.5) * len * 0.6;
        copies(x, [&](double cx) {
            const auto path = [&](double share) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx, y0);
                cairo_curve_to(cr, cx + lean * 0.2, y0 + len * 0.35 * share, cx + lean * 0.9, y0 + len * 0.55 * share,
                               cx + lean * share, y0 + len * share);
            };
            for (const double share : {1.0, 0.55}) {
                const double width = share < 1 ? 3.0 : 1.8;
                path(share);
                setCol(cr, alpha(hex(0x20150d), 0.85));
                cairo_set_line_width(cr, width + 1.1);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
                path(share);
                setCol(cr, alpha(hex(0x8a6a4a), 0.9));
                cairo_set_line_width(cr, width * 0.55);
                cairo_stroke(cr);
            }
            if (i % 2 == 0) {
                const double by = y0 + len * 0.45, bx = cx + lean * 0.5, side = i % 4 ? 1 : -1;
                cairo_new_path(cr);
                cairo_move_to(cr, bx, by);
                cairo_curve_to(cr, bx + side * 3, by + 2, bx + side * 5, by + 5, bx + side * 6, by + 10);
                setCol(cr, alpha(hex(0x20150d), 0.75));
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
            }
        });
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// The swamp's solid strip: the level hangs it from the hills' foot and
// stretches it under the whole level, so each row is one colour. Its top is
// the far marsh, the colour the hills' frame ends in, turning greener toward
// the floor; under the floor's own ground it is the soil, darkening with
// depth as the ground pattern does.
void drawSwampSolid(const Pen& p) {
    cairo_t* cr = p.cr;
    // its rows' height over the floor's line, in the level's points (it
    // hangs from 110 points over the line at twice its size)
    const auto heightOf = [&](double share) { return kSwampSolidTop - 2 * share * p.h / p.u; };
    fillSwampEarth(cr, p.w, 0, p.h, 32, heightOf);
    // Under the pattern's foot (shown in a tall window) the peat goes on
    // with a soft paler layer and a darker one, each the same all along
    // its row as everything the level stretches.
    const auto rowOf = [&](double h) { return (kSwampSolidTop - h) / 400 * p.h; };
    const Col peat = swampEarthAt(-200);
    for (const auto& [h, c] : {std::pair{-232.0, light(peat, 0.08)}, std::pair{-262.0, dark(peat, 0.8)}}) {
        cairo_rectangle(cr, 0, rowOf(h), p.w, rowOf(h - 16) - rowOf(h));
        vgradStops(cr, rowOf(h), rowOf(h - 16), {{0, alpha(c, 0)}, {0.5, c}, {1, alpha(c, 0)}});
        cairo_fill(cr);
    }
    const double depth = p.h * kSwampMarshDepth;
    const Col far = swampMarshFar(), near = swampMarshNear();
    const Col soil = swampEarthAt(heightOf(kSwampMarshDepth));
    cairo_rectangle(cr, 0, 0, p.w, depth);
    vgradStops(cr, 0, depth, {{0, far}, {0.86, near}, {1, soil}});
    cairo_fill(cr);
}

// A raised block: its outline, its earth in section and its grass band.
void drawSwampBlock(const Pen& p, const std::string& theme, uint32_t seed, bool slope) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w / u;
    constexpr double top = 28, floorTop = 153, fadeFrom = 218, fadeTo = 250, band = 36;
    // the body's x of a column (the grid every block shares)
    const double ox = slope ? 50 : kSwampBlockMargin;
    // the surface's row at a column
    auto surface = [&](double c) {
        if (!slope) return top;
        // the walking line of the slope's shape (column, height over the
        // floor), then the grass 15 points over it
        static const double pts[][2] = {{-27, -44}, {43, -22},  {113, 22}, {194, 110},
                                        {217, 123}, {250, 125}, {283, 125}};
        const int n = 7;
        // (a span's curve reads the point before it and the two after it,
        // so the last span with all three is the furthest one: past its end
        // k is held at 1, the height of the flat the last two points make)
        int i = 1;
        while (i < n - 3 && c > pts[i + 1][0]) ++i;
        const double k = std::clamp((c - pts[i][0]) / (pts[i + 1][0] - pts[i][0]), 0.0, 1.0);
        const double k2 = k * k, k3 = k2 * k;
        const double y = 0.5 * (2 * pts[i][1] + (-pts[i - 1][1] + pts[i + 1][1]) * k +
                                (2 * pts[i - 1][1] - 5 * pts[i][1] + 4 * pts[i + 1][1] - pts[i + 2][1]) * k2 +
                                (-pts[i - 1][1] + 3 * pts[i][1] - 3 * pts[i + 1][1] + pts[i + 2][1]) * k3);
        return std::min(floorTop, 168 - y - 15);
    };
    // a side's rough face: its distance out from the body's end at a row
    auto face = [&](int side, double row) {
        const double j = rnd(seed + side, static_cast<int>(row / 11));
        const double jn = rnd(seed + side, static_cast<int>(row / 11) + 1);
        const double f = std::fmod(row, 11.0) / 11;
        double out = 10 + 3 * (j + (jn - j) * f);
        if (row > floorTop) out = std::min(16.0, out + (row - floorTop) * 0.25); // its foot spreads
        return out;
    };
    cairo_save(cr);
    cairo_scale(cr, u, u);
    // The outline, filled at the end with what is drawn inside it (cut out
    // as a whole, so its edge shows no soil under the grass).
    cairo_path_t* outline = nullptr;
    cairo_new_path(cr);
    if (slope) {
        cairo_move_to(cr, 0, fadeTo);
        for (double c = 0; c <= W; c += 2) cairo_line_to(cr, c, surface(c));
        cairo_line_to(cr, W, surface(W));
        cairo_line_to(cr, W, fadeTo);
    } else {
        // The shoulders are rounded under the bank the game lays over an
        // open end; where the next block stands, its body covers them.
        cairo_move_to(cr, ox - 12, top + 14);
        cairo_arc(cr, ox + 2, top + 14, 14, M_PI, 1.5 * M_PI);
        cairo_arc(cr, ox + 198, top + 14, 14, 1.5 * M_PI, 2 * M_PI);
        for (double row = top + 14; row <= fadeTo; row += 2) cairo_line_to(cr, ox + 200 + face(1, row), row);
        for (double row = fadeTo; row >= top + 14; row -= 2) cairo_line_to(cr, ox - face(0, row), row);
    }
    cairo_close_path(cr);
    outline = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_push_group(cr);
    cairo_push_group(cr);
    // the earth in section, darker and cooler with depth; its strata repeat
    // with the 200-point grid and its roots and stones keep off the sides
    paintSwampEarth(cr, {W, 0, fadeTo, 168, ox, 200, surface, band, fadeFrom - 12, 1000, false, 24, seed, 8, 16, 6,
                         swampBankStrata()});
    // the turf over it, its soft underside on the grid every block shares
    paintSwampTurf(cr, {0, W, ox, surface, nullptr, t.surface});
    cairo_pop_group_to_source(cr);
    cairo_append_path(cr, outline);
    cairo_fill(cr);
    cairo_path_destroy(outline);
    cairo_pop_group_to_source(cr);
    // under the floor's grass band the block fades into the floor's soil
    cairo_pattern_t* fade = fadeMask(0, fadeFrom, 0, fadeTo, 1, 0);
    if (slope) {
        // At its foot the slope's earth goes down under the floor's grass
        // band along a side that leans on from its surface, with a soft
        // edge a few points wide: the floor's band and its grass run into
        // the hill's side, never fading out along a straight column.
        cairo_push_group(cr);
        cairo_mask(cr, fade);
        cairo_pop_group_to_source(cr);
        cairo_pattern_destroy(fade);
        double footX = 0;
        while (footX < W && surface(footX) >= floorTop - 0.5) footX += 0.5;
        const double lean = 0.45, soft = 5, n = std::hypot(1.0, lean);
        const double nx = 1 / n, ny = lean / n;
        fade = fadeMask(footX - nx * soft, floorTop - ny * soft, footX + nx * soft, floorTop + ny * soft, 0, 1);
    }
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_restore(cr);
}

} // namespace resgen::art
