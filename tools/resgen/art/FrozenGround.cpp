// The snow's frozen ground under its soil: the rock's tiles, their deep
// colour and the rows of the frozen soil's layers over them, each tile in a
// few variants that meet at their sides.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// An edge across a rock tile that wanders unevenly and wraps round the
// tile's sides: a few waves, each a whole number of times across the tile,
// of amplitudes and phases drawn from `seed` (in pixels, at x).
double unevenEdge(const Pen& p, uint32_t seed, double amp, double x) {
    double y = 0;
    for (int k = 0; k < 3; ++k) {
        const int waves = 1 + k * 2 + static_cast<int>(rnd(seed, 40 + k) * 2);
        const double a = amp * (k == 0 ? 1.0 : 0.45 / k) * (0.6 + 0.4 * rnd(seed, 50 + k));
        y += a * std::sin(2 * M_PI * (waves * x / p.w + rnd(seed, 60 + k)));
    }
    return y;
}

// A bed of the frozen ground between its wandering top and foot (pixels
// at x): filled, its foot inked at `ink` and, when `frostAlpha` is over 0,
// its top rimed with `frost` in a line `frostWidth` points wide.
template <class Top, class Foot>
void paintBed(const Pen& p, const Top& topAt, const Foot& footAt, const Col& fill, double ink, const Col& frost,
              double frostAlpha, double frostWidth) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    constexpr int kSteps = 60;
    cairo_new_path(cr);
    for (int i = 0; i <= kSteps; ++i) cairo_line_to(cr, p.w * i / kSteps, topAt(p.w * i / kSteps));
    for (int i = kSteps; i >= 0; --i) cairo_line_to(cr, p.w * i / kSteps, footAt(p.w * i / kSteps));
    cairo_close_path(cr);
    setCol(cr, fill);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= kSteps; ++i) cairo_line_to(cr, p.w * i / kSteps, footAt(p.w * i / kSteps));
    setCol(cr, alpha(dark(fill, 0.55), ink));
    cairo_set_line_width(cr, std::max(1.0, 0.9 * u));
    cairo_stroke(cr);
    if (frostAlpha <= 0) return;
    cairo_new_path(cr);
    for (int i = 0; i <= kSteps; ++i) cairo_line_to(cr, p.w * i / kSteps, topAt(p.w * i / kSteps) + 0.6 * u);
    setCol(cr, alpha(frost, frostAlpha));
    cairo_set_line_width(cr, std::max(1.0, frostWidth * u));
    cairo_stroke(cr);
}

// A layer of a rock tile: from its top edge (at `y` and wandering by `amp`
// points) down `thick` points, thinning and swelling along the tile and
// pinching out where `pinch` of its thickness is taken away, filled with
// `fill`, its foot inked as the outlined pieces round it are and its top
// rimed with frost when `frost` is over 0.
// `bend` (points) moves it down (up when negative) across the tile's middle
// and not at its sides, where variants of a tile meet.
void rockLayer(const Pen& p, uint32_t seed, double y, double thick, double amp, double pinch, const Col& fill,
               double frost, double bend = 0) {
    const double u = p.u;
    const auto topAt = [&](double x) {
        const double s = std::sin(M_PI * x / p.w);
        return y + unevenEdge(p, seed, amp * u, x) + bend * u * s * s;
    };
    const auto footAt = [&](double x) {
        const double swell = 1 - pinch * (0.5 + 0.5 * std::sin(2 * M_PI * (x / p.w + rnd(seed, 70))));
        return topAt(x) + std::max(0.0, thick * u * swell + unevenEdge(p, seed + 17, amp * 0.5 * u, x));
    };
    paintBed(p, topAt, footAt, fill, 0.75, hex(0xdcebf6), frost, 1.1);
}

// A stone in the frozen ground: an outlined pebble with a rim of frost on
// its top, repeated over the tile's sides so that it wraps.
void frozenStone(const Pen& p, double cx0, double cy, double r, const Col& fill) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    for (double cx : {cx0 - p.w, cx0, cx0 + p.w}) {
        oval(cr, cx, cy, r * 1.4, r);
        fillStroke(p, fill, hex(0x2e323c), std::max(1.0, 0.9 * u));
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, r * 1.4, r);
        cairo_arc(cr, 0, 0, 0.72, M_PI * 1.15, M_PI * 1.85);
        cairo_restore(cr);
        setCol(cr, alpha(hex(0xe4f0f8), 0.8));
        cairo_set_line_width(cr, std::max(1.0, 1.2 * u));
        cairo_stroke(cr);
    }
}

// How far a variant's layers stray from the shared course at x: nothing at
// the tile's sides, so that variants laid side by side meet there, most
// across its middle.
double awayFromSides(const Pen& p, double x) {
    const double s = std::sin(M_PI * x / p.w);
    return s * s;
}

// The frozen soil between `top` and `bottom` of a rock tile, one of a few
// variants (`variant` 0, 1, 2) that meet at the tile's sides: beds of earth
// at uneven depths and thicknesses, darkening a little with depth, each
// wandering up or down and swelling or pinching out across the tile's
// middle as its variant draws it; a few outlined stones of varied size and
// one or two flat lenses of ice scattered through them, clear of the sides.
void frozenSoilLayers(const Pen& p, double top, double bottom, int variant) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Theme& t = themeNamed("snow");
    const Col frost = hex(0xdcebf6);
    const double h = bottom - top;
    const uint32_t vseed = 0x7a11 + 0x101 * static_cast<uint32_t>(variant);
    // the beds' course at the sides, shared by every variant of a tile:
    // depth (share of the band), thickness (points), colour, rime; each row
    // of layers and the rock tile's soil run a course of their own, so that
    // a row and the band under it differ
    struct Bed {
        double at, thick;
        Col fill;
        double frost;
    };
    // (the lower row of layers, variants 0 to 2; the upper, 6 to 8; the
    // rock tile's soil, 3 to 5)
    const std::vector<Bed> lower = {{0.03, 7, dark(t.soil, 0.84), 0},
                                    {0.34, 3, mix(t.soil, frost, 0.26), 0.22},
                                    {0.5, 12, dark(t.soil, 0.8), 0},
                                    {0.86, 4, mix(dark(t.soil, 0.78), hex(0x9a8a76), 0.45), 0}};
    const std::vector<Bed> upper = {{0.12, 4, mix(t.soil, hex(0x9a8a76), 0.4), 0},
                                    {0.36, 14, dark(t.soil, 0.86), 0},
                                    {0.74, 3, mix(t.soil, frost, 0.2), 0.18}};
    const std::vector<Bed> rock = {{0.04, 10, dark(t.soil, 0.8), 0},
                                   {0.3, 6, mix(t.soil, frost, 0.36), 0.4},
                                   {0.52, 9, dark(t.soil, 0.76), 0},
                                   {0.8, 5, mix(t.soil, hex(0x9a8a76), 0.55), 0}};
    const std::vector<Bed>& beds = variant >= 6 ? upper : variant >= 3 ? rock : lower;
    int i = 0;
    for (const auto& b : beds) {
        const uint32_t seed = 0x51 + i;
        // this variant's bend across the middle (points) and swelling
        // (the rock tile's soil keeps close to its course: the layers under
        // a slope's foot and under its top, on different variants, still
        // read as one level bed)
        const bool rockSoil = variant >= 3 && variant < 6;
        double bend = (rnd(vseed, i) - 0.5) * 2 * (rockSoil ? 2 : 8 + 10 * rnd(vseed, i + 10));
        // (the top bed bends only down, staying under the band's top)
        if (i == 0) bend = std::abs(bend);
        const double swell = rockSoil ? 0.8 + 0.4 * rnd(vseed, i + 20) : 0.15 + 1.7 * rnd(vseed, i + 20);
        const double y0 = top + h * b.at;
        // deeper beds a little darker
        const Col fill = dark(b.fill, 1 - 0.05 * b.at);
        const auto topAt = [&](double x) {
            return y0 + unevenEdge(p, seed, 2.5 * u, x) + bend * u * awayFromSides(p, x);
        };
        const auto footAt = [&](double x) {
            const double k = 1 + (swell - 1) * awayFromSides(p, x);
            return topAt(x) + std::max(0.0, b.thick * u * k + unevenEdge(p, seed + 17, 1.2 * u, x));
        };
        paintBed(p, topAt, footAt, fill, 0.7, frost, b.frost, 1.0);
        ++i;
    }
    // a few outlined stones of varied size anywhere in the band
    const int stones = 2 + static_cast<int>(rnd(vseed, 40) * 3);
    for (int k = 0; k < stones; ++k) {
        const double r = (1.4 + 3.2 * std::pow(rnd(vseed, k + 50), 2)) * u;
        const double cx = 2 * r + (p.w - 4 * r) * (k + 0.2 + 0.6 * rnd(vseed, k + 60)) / stones;
        const double cy = top + r + (h - 2 * r) * rnd(vseed, k + 70);
        frozenStone(p, cx, cy, r, mix(hex(0x8a8680), hex(0x5e5a56), rnd(vseed, k + 80) * 0.6));
    }
    // at most one lens of ice, at its own depth, clear of the sides (one in
    // each of the rock tile's, where the soil is thinner)
    const int lenses = variant >= 3 && variant < 6 ? 1 : rnd(vseed, 90) < 0.6 ? 1 : 0;
    for (int k = 0; k < lenses; ++k) {
        const double rx = (9 + 7 * rnd(vseed, k + 100)) * u, ry = (1.8 + 1.2 * rnd(vseed, k + 110)) * u;
        const double cx = rx + 4 * u + (p.w - 2 * rx - 8 * u) * (k + rnd(vseed, k + 120)) / lenses;
        const double cy = top + 4 * u + (h - 8 * u) * rnd(vseed, k + 130);
        oval(cr, cx, cy, rx, ry);
        fillStroke(p, hex(0xcfe6f4), hex(0x7f9fb8), std::max(1.0, 0.7 * u));
        strokeLine(p, cx - rx * 0.6, cy - ry * 0.35, cx + rx * 0.5, cy - ry * 0.35, std::max(1.0, 0.8 * u), kWhiteC);
    }
}

// The variant of a frozen-ground tile its params give (0 to 2).
int frozenVariant(const ArtRecipe& s) {
    return static_cast<int>(s.param("variant"));
}
// The row of layers a layers tile's params give: the upper row (a soil of
// its own over the lower) or the lower, over the rock.
int frozenRowVariant(const ArtRecipe& s) {
    return (s.param("upper") > 0 ? 6 : 0) + frozenVariant(s);
}

void drawFrozenRock(const Pen& p, const ArtRecipe& s) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Theme& t = themeNamed("snow");
    if (s.param("plain") > 0) {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, kFrozenRockDeep);
        cairo_fill(cr);
        return;
    }
    if (s.param("layers") > 0) {
        // Frozen soil laid in rows over the rock where the ground stands
        // higher than the rock's top: the soil with its layers between plain
        // rows at its top and foot, so that rows over one another, the soil
        // over them and the rock's tile under them join.
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, t.soil);
        cairo_fill(cr);
        frozenSoilLayers(p, p.h * 0.06, p.h * 0.78, frozenRowVariant(s));
        return;
    }
    const Col rock = hex(0x5a606e);
    // The tile's top fades in quickly, so the frozen soil's layers begin
    // close under the snow instead of a wide bare band of soil.
    const double fade = p.h * 0.1, soilEnd = p.h * 0.42, foot = p.h * 0.95;
    // the soil fading in
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, fade);
    cairo_pattern_add_color_stop_rgba(g, 0, t.soil.r, t.soil.g, t.soil.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, t.soil.r, t.soil.g, t.soil.b, 1);
    cairo_rectangle(cr, 0, 0, p.w, fade);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // the soil turning into rock, the rock darkening to the deep colour
    cairo_pattern_t* d = cairo_pattern_create_linear(0, fade, 0, foot);
    const double rockAt = (soilEnd - fade) / (foot - fade);
    cairo_pattern_add_color_stop_rgb(d, 0, t.soil.r, t.soil.g, t.soil.b);
    cairo_pattern_add_color_stop_rgb(d, rockAt, t.soil.r, t.soil.g, t.soil.b);
    cairo_pattern_add_color_stop_rgb(d, rockAt + 0.18, rock.r, rock.g, rock.b);
    cairo_pattern_add_color_stop_rgb(d, 1, kFrozenRockDeep.r, kFrozenRockDeep.g, kFrozenRockDeep.b);
    cairo_rectangle(cr, 0, fade, p.w, p.h - fade);
    cairo_set_source(cr, d);
    cairo_fill(cr);
    cairo_pattern_destroy(d);
    frozenSoilLayers(p, fade, soilEnd, 3 + frozenVariant(s));
    // the rock's strata: beds of uneven thickness with inked feet, the
    // lighter ones rimed along their tops
    const struct {
        double y, thick, amp, pinch;
        bool lighter;
    } beds[] = {{0.5, 10, 3, 0.4, true}, {0.66, 7, 2.5, 0.8, false}, {0.8, 12, 3.5, 0.5, true}};
    // (each variant bends them its own way across its middle)
    const int variant = frozenVariant(s);
    const uint32_t seed = 0x5a0c + 0x35 * static_cast<uint32_t>(variant);
    uint32_t bedSeed = 0x5b01;
    int bed = 0;
    for (const auto& b : beds) {
        const double bend = (rnd(seed, 200 + bed) - 0.5) * 2 * (4 + 4 * rnd(seed, 210 + bed));
        rockLayer(p, bedSeed++, p.h * b.y, b.thick, b.amp, b.pinch,
                  b.lighter ? mix(rock, hex(0x8a92a2), 0.45) : dark(rock, 0.78), b.lighter ? 0.45 : 0, bend);
        ++bed;
    }
    // a few outlined stones, more near the soil and fewer deeper down, clear
    // of the tile's sides
    const int stones = 3 + static_cast<int>(rnd(seed, 220) * 3);
    for (int i = 0; i < stones; ++i) {
        const double depth = std::pow(rnd(seed, i), 1.4);
        const double cy = soilEnd + 6 * u + (foot - 14 * u - soilEnd - 6 * u) * depth;
        const double r = (1.8 + 4.5 * rnd(seed, i + 40)) * u * (1 - 0.35 * depth);
        const double cx = 1.5 * r + u + (p.w - 3 * r - 2 * u) * (i + rnd(seed, i + 20)) / stones;
        frozenStone(p, cx, cy, r, mix(hex(0x7d8594), rock, 0.3 * depth));
    }
    // the foot in the deep colour, so the plain deep fill below joins it
    cairo_rectangle(cr, 0, foot, p.w, p.h - foot);
    setCol(cr, kFrozenRockDeep);
    cairo_fill(cr);
}

} // namespace resgen::art
