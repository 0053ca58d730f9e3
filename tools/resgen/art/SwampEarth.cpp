// The swamp's earth seen in section under its grass: the raised blocks' banks
// and the floor's ground pattern. Soil under a dark humus layer, a few soft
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

Col swampEarthAt(double h) {
    constexpr int n = sizeof(kSwampEarthStops) / sizeof(kSwampEarthStops[0]);
    if (h >= kSwampEarthStops[0].h) return hex(kSwampEarthStops[0].colour);
    for (int i = 1; i < n; ++i)
        if (h >= kSwampEarthStops[i].h)
            return mix(hex(kSwampEarthStops[i - 1].colour), hex(kSwampEarthStops[i].colour),
                       (kSwampEarthStops[i - 1].h - h) / (kSwampEarthStops[i - 1].h - kSwampEarthStops[i].h));
    return hex(kSwampEarthStops[n - 1].colour);
}

void paintSwampEarth(cairo_t* cr, const SwampEarth& s) {
    const Theme& t = themeNamed("swamp");
    const auto heightOf = [&](double row) { return s.hAt0 - row; };
    const auto rowOf = [&](double h) { return s.hAt0 - h; };
    // the earth's colour row by row
    cairo_pattern_t* g = cairo_pattern_create_linear(0, s.top, 0, s.bottom);
    for (int i = 0; i <= 24; ++i) {
        const Col c = swampEarthAt(heightOf(s.top + (s.bottom - s.top) * i / 24.0));
        cairo_pattern_add_color_stop_rgb(g, i / 24.0, c.r, c.g, c.b);
    }
    cairo_rectangle(cr, 0, s.top, s.w, s.bottom - s.top);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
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

} // namespace resgen::art
