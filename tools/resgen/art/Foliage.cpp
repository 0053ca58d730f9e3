// The scenery's trees and clouds as the painter draws them: a broadleaf's
// crown of many overlapping leaf clumps lit from the upper left, a pine of
// tiers with ragged needle edges under snow, a palm's feathered fronds, and
// clouds of irregular puffs shaded soft underneath. Each keeps the size and
// the foot of the plain shape it replaced, so the scenes laid out round
// them do not move.

#include "tools/resgen/art/ArtKit.h"

#include <vector>

namespace resgen::art {

namespace {

// A clump of leaves round (cx, cy) of radius r, added to the current path:
// a ring of pointed lobes, each a leaf's tip, their sizes a little uneven.
void leafClumpPath(cairo_t* cr, double cx, double cy, double r, uint32_t seed, int lobes) {
    const double turn = 2 * M_PI / lobes, start = rnd(seed, 1) * turn;
    cairo_new_sub_path(cr);
    for (int i = 0; i <= lobes; ++i) {
        const int k = i % lobes;
        const double a = start + k * turn;
        const double rin = r * (0.78 + 0.08 * rnd(seed, 10 + k));
        const double x = cx + std::cos(a) * rin, y = cy + std::sin(a) * rin;
        if (i == 0) {
            cairo_move_to(cr, x, y);
            continue;
        }
        const double a0 = a - turn, rout = r * (1.08 + 0.14 * rnd(seed, 30 + k));
        const double c0 = a0 + turn * 0.25, c1 = a0 + turn * 0.75;
        cairo_curve_to(cr, cx + std::cos(c0) * rout, cy + std::sin(c0) * rout, cx + std::cos(c1) * rout,
                       cy + std::sin(c1) * rout, x, y);
    }
    cairo_close_path(cr);
}

struct Clump {
    double x, y, r;
};

// The clumps of a crown filling the ellipse (cx, cy, rx, ry), the far ones
// first: a ring round the rim, and a few inside it.
std::vector<Clump> crownClumps(double cx, double cy, double rx, double ry, uint32_t seed) {
    std::vector<Clump> out;
    const int rim = 11;
    for (int i = 0; i < rim; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / rim + (rnd(seed, 50 + i) - 0.5) * 0.35;
        const double d = 0.72 + 0.12 * rnd(seed, 70 + i);
        const double r = std::min(rx, ry) * (0.34 + 0.1 * rnd(seed, 90 + i));
        // the lower rim is flatter, where the crown hangs over the trunk
        const double sy = std::sin(a) > 0 ? 0.8 : 1.0;
        out.push_back({cx + std::cos(a) * rx * d, cy + std::sin(a) * ry * d * sy, r});
    }
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2.4 + rnd(seed, 110 + i);
        const double d = 0.35 * rnd(seed, 120 + i);
        out.push_back({cx + std::cos(a) * rx * d, cy + std::sin(a) * ry * d, std::min(rx, ry) * 0.46});
    }
    // back to front: the lower and the right ones (in shade) lie behind
    std::stable_sort(out.begin(), out.end(), [&](const Clump& a, const Clump& b) {
        return (a.y - cy) / ry - (a.x - cx) / rx * 0.3 > (b.y - cy) / ry - (b.x - cx) / rx * 0.3;
    });
    return out;
}

} // namespace

// A broadleaf's crown over its trunk: inked round as one mass, each clump
// lit on its upper left and shaded under, with a few leaf marks.
void leafMass(const Pen& p, double cx, double cy, double rx, double ry, const Col& leaf, uint32_t seed) {
    cairo_t* cr = p.cr;
    const std::vector<Clump> clumps = crownClumps(cx, cy, rx, ry, seed);
    const int lobes = 9;
    const auto lobesFor = [&](const Clump& c) { return c.r > 6 * p.u ? lobes : 6; };
    // the mass's dark heart, which the clumps leave showing between them
    const auto core = [&] {
        cairo_new_sub_path(cr);
        oval(cr, cx, cy, rx * 0.78, ry * 0.74);
    };
    cairo_new_path(cr);
    for (size_t i = 0; i < clumps.size(); ++i)
        leafClumpPath(cr, clumps[i].x, clumps[i].y, clumps[i].r, seed + 7 * i, lobesFor(clumps[i]));
    core();
    setCol(cr, dark(leaf, 0.45));
    cairo_set_line_width(cr, p.line() * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    const Col shade = dark(leaf, 0.72), lit = light(leaf, 0.22), sun = light(leaf, 0.45);
    cairo_new_path(cr);
    core();
    radial(cr, cx - rx * 0.2, cy - ry * 0.3, std::max(rx, ry), dark(leaf, 0.7), dark(leaf, 0.5));
    cairo_fill(cr);
    for (size_t i = 0; i < clumps.size(); ++i) {
        const Clump& c = clumps[i];
        const uint32_t s = seed + 7 * static_cast<uint32_t>(i);
        // how far into the light the clump stands: the upper left is lit
        const double litShare = std::clamp(0.55 - (c.y - cy) / ry * 0.35 - (c.x - cx) / rx * 0.2, 0.1, 0.9);
        leafClumpPath(cr, c.x, c.y, c.r, s, lobesFor(c));
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_pattern_t* g =
            cairo_pattern_create_radial(c.x - c.r * 0.35, c.y - c.r * 0.4, c.r * 0.1, c.x, c.y, c.r * 1.15);
        const Col in = mix(shade, lit, litShare), out = mix(dark(leaf, 0.55), leaf, litShare * 0.6);
        cairo_pattern_add_color_stop_rgb(g, 0, in.r, in.g, in.b);
        cairo_pattern_add_color_stop_rgb(g, 1, out.r, out.g, out.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        // the clump's shadowed underside, a thin dark line inside its rim
        cairo_save(cr);
        cairo_append_path(cr, path);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y + c.r * 0.05, c.r * 0.98, M_PI * 0.1, M_PI * 0.9);
        setCol(cr, alpha(dark(leaf, 0.5), 0.7));
        cairo_set_line_width(cr, std::max(p.u * 0.8, c.r * 0.12));
        cairo_stroke(cr);
        // leaf marks: light ticks on the lit side, dark ones in the shade
        if (c.r > 5 * p.u) {
            for (int k = 0; k < 5; ++k) {
                const double a = rnd(s, 200 + k) * 2 * M_PI, d = c.r * (0.25 + 0.5 * rnd(s, 210 + k));
                const double lx = c.x + std::cos(a) * d, ly = c.y + std::sin(a) * d;
                const bool up = std::sin(a) < 0.1;
                const double len = c.r * 0.22;
                cairo_new_path(cr);
                cairo_move_to(cr, lx - len * 0.5, ly);
                cairo_curve_to(cr, lx - len * 0.2, ly - len * 0.45, lx + len * 0.2, ly - len * 0.45, lx + len * 0.5,
                               ly);
                setCol(cr, up ? alpha(sun, 0.8) : alpha(dark(leaf, 0.55), 0.7));
                cairo_set_line_width(cr, std::max(0.7 * p.u, c.r * 0.07));
                cairo_stroke(cr);
            }
        }
        cairo_restore(cr);
        cairo_path_destroy(path);
    }
}

namespace {

// A trunk from its foot at (x, base) up to `top`, `half` wide at the foot:
// tapering, leaning a little, with a root flare, the bark's shading and
// furrows, and two boughs forking up into the crown.
void broadleafTrunk(const Pen& p, const Theme& t, double x, double base, double top, double half, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lean = (rnd(seed, 3) - 0.5) * half * 1.2, topHalf = half * 0.62;
    // (only a little: a wide flare cut the floor's grass band in two where
    // the forest stands in it)
    const double flare = half * 1.12;
    cairo_new_path(cr);
    cairo_move_to(cr, x - flare, base);
    cairo_curve_to(cr, x - half, base - half * 0.5, x - half, base - (base - top) * 0.3, x + lean - topHalf, top);
    // the boughs' crotch
    cairo_line_to(cr, x + lean - topHalf * 1.8, top - half * 1.4);
    cairo_line_to(cr, x + lean - topHalf * 0.9, top - half * 1.6);
    cairo_line_to(cr, x + lean, top - half * 0.3);
    cairo_line_to(cr, x + lean + topHalf * 1.1, top - half * 1.7);
    cairo_line_to(cr, x + lean + topHalf * 2.0, top - half * 1.3);
    cairo_line_to(cr, x + lean + topHalf, top);
    cairo_curve_to(cr, x + half, base - (base - top) * 0.3, x + half, base - half * 0.5, x + flare, base);
    cairo_close_path(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_pattern_t* round = cairo_pattern_create_linear(x - half, 0, x + half, 0);
    const Col lit = light(t.trunk, 0.3), shade = dark(t.trunk, 0.6);
    cairo_pattern_add_color_stop_rgb(round, 0, t.trunk.r, t.trunk.g, t.trunk.b);
    cairo_pattern_add_color_stop_rgb(round, 0.3, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(round, 0.7, t.trunk.r, t.trunk.g, t.trunk.b);
    cairo_pattern_add_color_stop_rgb(round, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, round);
    cairo_pattern_destroy(round);
    cairo_fill_preserve(cr);
    setCol(cr, dark(t.trunk, 0.45));
    cairo_set_line_width(cr, p.line());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // furrows in the bark, clipped to the trunk
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    for (int i = 0; i < 4; ++i) {
        const double fx = x + half * (-0.55 + 0.35 * i) + (rnd(seed, 20 + i) - 0.5) * half * 0.2;
        const double y0 = base - (base - top) * (0.1 + 0.3 * rnd(seed, 30 + i));
        const double y1 = top + (base - top) * 0.2 * rnd(seed, 40 + i);
        cairo_new_path(cr);
        cairo_move_to(cr, fx, y0);
        cairo_curve_to(cr, fx + half * 0.15, (y0 * 2 + y1) / 3, fx - half * 0.15, (y0 + y1 * 2) / 3, fx + lean * 0.8,
                       y1);
        setCol(cr, alpha(dark(t.trunk, 0.5), 0.75));
        cairo_set_line_width(cr, std::max(0.6 * p.u, half * 0.1));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_path_destroy(path);
}

// A pine's tier: from its tip down to a skirt of drooping needle points,
// its sides ragged with tufts; added to the current path.
void pineTierPath(cairo_t* cr, double x, double tipY, double footY, double half, uint32_t seed) {
    const int sideTeeth = 4, skirt = 7;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, tipY);
    // down the right side, a tuft sticking out at each step
    for (int i = 1; i <= sideTeeth; ++i) {
        const double s0 = static_cast<double>(i) / (sideTeeth + 1);
        const double ex = x + half * s0, ey = tipY + (footY - tipY) * s0;
        cairo_line_to(cr, ex + half * (0.1 + 0.06 * rnd(seed, i)), ey + (footY - tipY) * 0.07);
        cairo_line_to(cr, ex - half * 0.04, ey + (footY - tipY) * 0.04);
    }
    // the skirt: needle points hanging from right to left
    for (int i = 0; i <= skirt; ++i) {
        const double s = 1 - static_cast<double>(i) / skirt;
        const double px = x + half * (2 * s - 1) * 1.04;
        const double droop = (footY - tipY) * (0.06 + 0.05 * rnd(seed, 20 + i));
        cairo_line_to(cr, px, footY + droop);
        if (i < skirt) cairo_line_to(cr, px - half / skirt, footY - (footY - tipY) * 0.05);
    }
    // up the left side
    for (int i = sideTeeth; i >= 1; --i) {
        const double s0 = static_cast<double>(i) / (sideTeeth + 1);
        const double ex = x - half * s0, ey = tipY + (footY - tipY) * s0;
        cairo_line_to(cr, ex + half * 0.04, ey + (footY - tipY) * 0.04);
        cairo_line_to(cr, ex - half * (0.1 + 0.06 * rnd(seed, 40 + i)), ey + (footY - tipY) * 0.07);
    }
    cairo_close_path(cr);
}

// The snow lying on a tier: a cap from its tip down its upper slopes, its
// lower edge hanging in soft lumps; added to the current path.
void pineSnowPath(cairo_t* cr, double x, double tipY, double footY, double half, double depth, uint32_t seed) {
    const double h = footY - tipY;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, tipY - h * 0.02);
    cairo_line_to(cr, x + half * depth * 1.02, tipY + h * depth);
    const int lumps = 5;
    for (int i = 0; i < lumps; ++i) {
        const double s0 = 1 - 2.0 * i / lumps, s1 = 1 - 2.0 * (i + 1) / lumps;
        const double y0 = tipY + h * depth * (0.55 + 0.45 * std::abs(s0));
        const double y1 = tipY + h * depth * (0.55 + 0.45 * std::abs(s1));
        const double sag = h * depth * (0.2 + 0.2 * rnd(seed, 60 + i));
        cairo_curve_to(cr, x + half * depth * s0, y0 + sag, x + half * depth * s1, y1 + sag, x + half * depth * s1, y1);
    }
    cairo_close_path(cr);
}

void pineTree(const Pen& p, const Theme& t, double x, double base, double hgt, uint32_t seed, double maxWidth) {
    cairo_t* cr = p.cr;
    const double tw = std::max(2.0, hgt * 0.09);
    // the trunk, round and barked, under the lowest tier
    cairo_new_path(cr);
    cairo_move_to(cr, x - tw * 0.42, base - hgt * 0.45);
    cairo_line_to(cr, x + tw * 0.42, base - hgt * 0.45);
    cairo_line_to(cr, x + tw * 0.55, base - tw * 0.4);
    cairo_line_to(cr, x + tw * 0.9, base);
    cairo_line_to(cr, x - tw * 0.9, base);
    cairo_line_to(cr, x - tw * 0.55, base - tw * 0.4);
    cairo_close_path(cr);
    cairo_pattern_t* round = cairo_pattern_create_linear(x - tw / 2, 0, x + tw / 2, 0);
    const Col lit = light(t.trunk, 0.3), shade = dark(t.trunk, 0.6);
    cairo_pattern_add_color_stop_rgb(round, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(round, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, round);
    cairo_pattern_destroy(round);
    cairo_fill_preserve(cr);
    setCol(cr, dark(t.trunk, 0.45));
    cairo_set_line_width(cr, p.line());
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        const double fy = base - hgt * (0.08 + 0.1 * i);
        strokeLine(p, x - tw * 0.3, fy, x + tw * 0.1, fy - tw * 0.5, std::max(0.6 * p.u, tw * 0.08),
                   alpha(dark(t.trunk, 0.5), 0.8));
    }
    for (int i = 0; i < 3; ++i) {
        const uint32_t s = seed * 3 + static_cast<uint32_t>(i);
        const double footY = base - hgt * (0.3 + i * 0.22), tipY = footY - hgt * 0.32;
        double half = hgt * (0.34 - i * 0.08);
        if (maxWidth > 0) half *= std::min(1.0, maxWidth / (2 * hgt * 0.34));
        half /= 1.16; // the side tufts and the skirt's points reach out beyond the plain tier
        pineTierPath(cr, x, tipY, footY, half, s);
        cairo_path_t* tier = cairo_copy_path(cr);
        // lit on its left, in shade on its right, darker at the skirt
        cairo_pattern_t* g = cairo_pattern_create_linear(x - half, tipY, x + half, footY);
        const Col l = light(t.leaf, 0.25), m = t.leaf, d = dark(t.leaf, 0.8);
        cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
        cairo_pattern_add_color_stop_rgb(g, 0.45, m.r, m.g, m.b);
        cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill_preserve(cr);
        // inked in a deep needle green, not the grey-green of dark water
        setCol(cr, Col{t.leaf.r * 0.45, t.leaf.g * 0.56, t.leaf.b * 0.4});
        cairo_set_line_width(cr, p.line());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_append_path(cr, tier);
        cairo_clip(cr);
        // needle strokes fanning down from the middle line, and the shadow
        // the tier above throws on this one
        // (a tree too small to show them, as on the maps, goes without)
        const bool detail = hgt > 60 * p.u;
        for (int k = 0; k < 9 && detail; ++k) {
            const double sx = (k - 4) / 4.0, from = tipY + (footY - tipY) * (0.25 + 0.06 * std::abs(sx));
            strokeLine(p, x + sx * half * 0.15, from, x + sx * half * 0.85, footY - (footY - tipY) * 0.02,
                       std::max(0.6 * p.u, half * 0.025), alpha(sx < 0 ? light(t.leaf, 0.3) : dark(t.leaf, 0.7), 0.6));
        }
        if (i < 2 && detail) {
            cairo_new_path(cr);
            oval(cr, x, footY - hgt * 0.2, half * 0.75, hgt * 0.06);
            setCol(cr, alpha(dark(t.leaf, 0.6), 0.35));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_path_destroy(tier);
        // the snow on it, shaded blue under its lumps
        pineSnowPath(cr, x, tipY, footY, half, i == 2 ? 0.55 : 0.45, s);
        cairo_path_t* snow = cairo_copy_path(cr);
        vgrad(cr, tipY, tipY + (footY - tipY) * 0.45, kWhiteC, hex(0xc8d8ec));
        cairo_fill(cr);
        cairo_append_path(cr, snow);
        setCol(cr, hex(0x8ea4c0));
        cairo_set_line_width(cr, std::max(0.6 * p.u, p.line() * 0.6));
        cairo_stroke(cr);
        cairo_path_destroy(snow);
    }
}

} // namespace

// A palm's frond from its hub (hx, hy) out along a midrib that arches up
// and droops to its tip: leaflets hang from both sides of the rib, each a
// point of its own, so the frond's edge is feathered.
void palmFrond(const Pen& p, double hx, double hy, double a, double l, const Col& leaf, uint32_t seed) {
    // the rib: a curve from the hub, lifted over its middle, to its tip
    palmFrondThrough(p, hx, hy, hx + std::cos(a) * l * 0.5, hy + std::sin(a) * l * 0.5 - l * 0.25, hx + std::cos(a) * l,
                     hy + std::sin(a) * l * 0.5 + l * 0.2, l, leaf, seed);
}

void palmFrondThrough(const Pen& p, double hx, double hy, double mx, double my, double ex, double ey, double l,
                      const Col& leaf, uint32_t seed) {
    cairo_t* cr = p.cr;
    const auto rib = [&](double s) {
        const double u = 1 - s;
        return std::pair<double, double>{u * u * hx + 2 * u * s * mx + s * s * ex,
                                         u * u * hy + 2 * u * s * my + s * s * ey};
    };
    const int leaflets = 9;
    std::vector<std::pair<double, double>> upper, lower;
    for (int i = 0; i <= leaflets; ++i) {
        const double s = static_cast<double>(i) / leaflets;
        const auto [x, y] = rib(s);
        const auto [nx0, ny0] = rib(std::min(1.0, s + 0.02));
        double dx = nx0 - x, dy = ny0 - y;
        if (i == leaflets) {
            const auto [bx, by] = rib(s - 0.02);
            dx = x - bx;
            dy = y - by;
        }
        const double len = std::max(1e-6, std::hypot(dx, dy));
        dx /= len;
        dy /= len;
        // a leaflet is longest over the frond's middle and hangs down-out
        const double w = l * 0.16 * std::sin(M_PI * (0.15 + 0.85 * s)) * (0.85 + 0.3 * rnd(seed, i));
        const double hang = l * 0.06 * s;
        // each leaflet's point, and the notch at the rib before the next
        upper.push_back({x + dx * w * 0.5 + dy * w, y + dy * w * 0.5 - dx * w + hang});
        upper.push_back({x + dx * l * 0.03 + dy * w * 0.15, y + dy * l * 0.03 - dx * w * 0.15});
        lower.push_back({x + dx * l * 0.03 - dy * w * 0.15, y + dy * l * 0.03 + dx * w * 0.15});
        lower.push_back({x + dx * w * 0.5 - dy * w, y + dy * w * 0.5 + dx * w + hang});
    }
    cairo_new_path(cr);
    cairo_move_to(cr, hx, hy);
    for (const auto& [x, y] : upper) cairo_line_to(cr, x, y);
    cairo_line_to(cr, ex, ey);
    for (auto it = lower.rbegin(); it != lower.rend(); ++it) cairo_line_to(cr, it->first, it->second);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(hx, hy - l * 0.3, hx, hy + l * 0.4);
    const Col top = light(leaf, 0.25), under = dark(leaf, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, leaf.r, leaf.g, leaf.b);
    cairo_pattern_add_color_stop_rgb(g, 1, under.r, under.g, under.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill_preserve(cr);
    setCol(cr, dark(leaf, 0.4));
    cairo_set_line_width(cr, std::max(0.8 * p.u, p.line() * 0.8));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the midrib, pale
    cairo_new_path(cr);
    cairo_move_to(cr, hx, hy);
    cairo_curve_to(cr, hx + (mx - hx) * 0.66, hy + (my - hy) * 0.66, ex + (mx - ex) * 0.66, ey + (my - ey) * 0.66, ex,
                   ey);
    setCol(cr, alpha(light(leaf, 0.5), 0.85));
    cairo_set_line_width(cr, std::max(0.7 * p.u, l * 0.015));
    cairo_stroke(cr);
}

namespace {

// A palm: a bent trunk ringed with leaf scars, shaded round, and a crown of
// feathered fronds over a dark hub of coconuts.
void palmTree(const Pen& p, const Theme& t, double x, double base, double hgt, uint32_t seed, double maxWidth) {
    cairo_t* cr = p.cr;
    const double tw = std::max(2.0, hgt * 0.09);
    cairo_new_path(cr);
    cairo_move_to(cr, x - tw / 2, base);
    cairo_curve_to(cr, x, base - hgt * 0.5, x + hgt * 0.1, base - hgt * 0.7, x + hgt * 0.15, base - hgt * 0.85);
    cairo_line_to(cr, x + hgt * 0.15 + tw * 0.6, base - hgt * 0.85);
    cairo_curve_to(cr, x + hgt * 0.12, base - hgt * 0.6, x + tw, base - hgt * 0.4, x + tw / 2, base);
    cairo_close_path(cr);
    cairo_path_t* trunk = cairo_copy_path(cr);
    // (lit only softly: a pale trunk over the water reads as a sandbank)
    cairo_pattern_t* round = cairo_pattern_create_linear(x - tw / 2, 0, x + tw * 0.8, 0);
    const Col lit = light(t.trunk, 0.15), shade = dark(t.trunk, 0.6);
    cairo_pattern_add_color_stop_rgb(round, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(round, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, round);
    cairo_pattern_destroy(round);
    cairo_fill_preserve(cr);
    setCol(cr, dark(t.trunk, 0.45));
    cairo_set_line_width(cr, p.line());
    cairo_stroke(cr);
    // the leaf scars: rings across the trunk, closer near the crown
    cairo_save(cr);
    cairo_append_path(cr, trunk);
    cairo_clip(cr);
    for (double s = 0.04; s < 0.85; s += 0.055 + 0.02 * (1 - s)) {
        const double yy = base - hgt * s;
        const double xx = x + hgt * 0.15 * std::pow(s / 0.85, 2.2);
        strokeLine(p, xx - tw, yy + tw * 0.15, xx + tw * 1.2, yy - tw * 0.1, std::max(0.7 * p.u, tw * 0.08),
                   alpha(dark(t.trunk, 0.55), 0.8));
    }
    cairo_restore(cr);
    cairo_path_destroy(trunk);
    const double px = x + hgt * 0.16, py = base - hgt * 0.86;
    // in a frame of its own (a width to keep to is given) the fronds
    // stay inside it: within half that width, the frame's sides and top
    double reach = hgt * 0.38;
    if (maxWidth > 0) {
        const double m = 2 * p.line();
        reach = std::min({reach, maxWidth / 2, px - m, p.w - m - px, (py - m) / 0.8});
    }
    reach = std::max(reach, 0.0);
    // the far fronds first, darker
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = pass; i < 6; i += 2) {
            const double a = -M_PI + i * M_PI / 5 + (rnd(seed, i) - 0.5) * 0.3;
            palmFrond(p, px, py, a, reach, pass == 0 ? dark(t.leaf, 0.8) : t.leaf, seed * 11 + i);
        }
        if (pass == 1) break;
        // the coconuts under the near fronds
        for (int k = 0; k < 3; ++k) {
            const double nut = std::min(tw * 0.3, reach * 0.07);
            const double nx = px + (k - 1) * nut * 1.5, ny = py + nut * (0.8 + 0.35 * (k & 1));
            oval(cr, nx, ny, nut, nut);
            radial(cr, nx - nut * 0.3, ny - nut * 0.3, nut * 1.2, light(t.trunk, 0.25), dark(t.trunk, 0.5));
            cairo_fill_preserve(cr);
            setCol(cr, dark(t.trunk, 0.4));
            cairo_set_line_width(cr, std::max(0.6 * p.u, p.line() * 0.5));
            cairo_stroke(cr);
        }
    }
}

} // namespace

// `maxWidth`, when given, narrows the crown to fit it (a tall tree in a
// narrow frame), so no part of the crown is cut off by the frame's edges.
void treeShape(const Pen& p, const Theme& t, const std::string& theme, double x, double base, double hgt, uint32_t seed,
               double maxWidth) {
    cairo_t* cr = p.cr;
    const double tw = std::max(2.0, hgt * 0.09);
    if (theme == "lagoon" || theme == "beach") {
        palmTree(p, t, x, base, hgt, seed, maxWidth);
        return;
    }
    if (theme == "snow") {
        pineTree(p, t, x, base, hgt, seed, maxWidth);
        return;
    }
    // a broadleaf (swamp trees droop darker): the crown spans 0.76 of the
    // tree's height across, narrowed to fit
    const Col leaf = theme == "swamp" ? dark(t.leaf, 0.85) : t.leaf;
    const double squeeze = maxWidth > 0 ? std::min(1.0, maxWidth / (hgt * 0.76)) : 1.0;
    const double rx = hgt * 0.33 * squeeze, ry = hgt * 0.22, cy = base - hgt * 0.63;
    broadleafTrunk(p, t, x, base, base - hgt * 0.5, tw / 2, seed);
    (void)cr;
    leafMass(p, x, cy, rx, ry, leaf, seed);
}

// A cloud of irregular puffs: a heap of big ones over a flatter base, its
// rim of smaller puffs, white where the sun catches its top and a soft
// blue-grey under it; drawn whole and then laid on at `col`'s cover.
void cloudShape(const Pen& p, double cx, double cy, double r, const Col& col) {
    cairo_t* cr = p.cr;
    const uint32_t seed = static_cast<uint32_t>(cx * 7 + cy * 13 + r * 31);
    struct Puff {
        double x, y, r;
    };
    std::vector<Puff> puffs;
    // the heap: bigger in its middle, off-centre a little
    const int heap = 6;
    for (int i = 0; i < heap; ++i) {
        const double s = (i + 0.5) / heap * 2 - 1;
        const double pr = r * (0.72 - 0.32 * std::abs(s)) * (0.85 + 0.3 * rnd(seed, i));
        puffs.push_back({cx + s * r * 1.55, cy - r * 0.2 * (1 - std::abs(s)) - pr * 0.35, pr});
    }
    // the rim: puffs round the heap's outline, big and round over its top,
    // small and flattened along its base, each of its own size
    const double rx = r * 2.05, ry = r * 0.78;
    const double rim = std::max(1.5 * p.u, r * 0.2);
    const int n = std::max(10, static_cast<int>(2 * M_PI * std::sqrt((rx * rx + ry * ry) / 2) / (rim * 1.2)));
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * M_PI / n + (rnd(seed, 60 + i) - 0.5) * 0.6 / n * 2 * M_PI * 0.3;
        const double up = -std::sin(a); // 1 at the top, -1 at the base
        const double pr = rim * (0.7 + 0.7 * rnd(seed, 40 + i)) * (up > 0 ? 1 + 0.6 * up : 1 + 0.35 * up);
        const double lower = up < 0 ? 0.55 : 1.0;
        puffs.push_back({cx + std::cos(a) * (rx - pr * 0.7), cy - r * 0.1 + std::sin(a) * (ry - pr * 0.6) * lower, pr});
    }
    cairo_push_group(cr);
    const auto unionPath = [&] {
        cairo_new_path(cr);
        for (const Puff& f : puffs) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, f.x, f.y, f.r, 0, 2 * M_PI);
        }
        cairo_new_sub_path(cr);
        oval(cr, cx, cy - r * 0.1, rx * 0.86, ry * 0.62);
    };
    // the shade under it
    unionPath();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    vgrad(cr, cy - r * 1.2, cy + ry, hex(0xe6eef8), hex(0xa9b9d0));
    cairo_fill(cr);
    // each puff lit from over its left, fading into the shade
    cairo_save(cr);
    unionPath();
    cairo_clip(cr);
    for (const Puff& f : puffs) {
        if (f.y > cy + ry * 0.1) continue;
        cairo_new_path(cr);
        cairo_arc(cr, f.x - f.r * 0.12, f.y - f.r * 0.18, f.r * 0.92, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(f.x - f.r * 0.3, f.y - f.r * 0.45, f.r * 0.05, f.x, f.y, f.r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.65, 0.97, 0.98, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.93, 0.98, 0);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
    }
    // the shade along its base, a soft blue-grey
    cairo_new_path(cr);
    oval(cr, cx, cy + ry * 0.55, rx * 1.1, ry * 0.5);
    cairo_pattern_t* base = cairo_pattern_create_linear(0, cy, 0, cy + ry);
    cairo_pattern_add_color_stop_rgba(base, 0, 0.62, 0.7, 0.82, 0);
    cairo_pattern_add_color_stop_rgba(base, 1, 0.62, 0.7, 0.82, 0.55);
    cairo_set_source(cr, base);
    cairo_pattern_destroy(base);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, col.a);
}

} // namespace resgen::art

namespace resgen::art {

// A box of plants on a wall or a rail, its top edge at `top`: a wooden or
// clay box shaded round, with a lip over its top, and over it a mass of
// leaf clumps with flowers of five petals among them (or only leaves).
void drawPlanter(const Pen& p, double x, double top, double w, double h, const Col& box, const Col& leaf, bool flowers,
                 uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, p.line() * 0.7);
    // the plants first, rising from inside the box
    leafMass(p, x + w / 2, top - h * 0.35, w * 0.46, h * 0.62, leaf, seed);
    if (flowers) {
        static const uint32_t kPetals[] = {0xf06a8a, 0xf8d040, 0xf4f0f0, 0xe85040};
        const int n = std::max(3, static_cast<int>(w / (7 * p.u)));
        for (int i = 0; i < n; ++i) {
            const double fx = x + w * (0.12 + 0.76 * (i + 0.5 * rnd(seed, 400 + i)) / n);
            const double fy = top - h * (0.35 + 0.45 * rnd(seed, 420 + i));
            const double r = std::max(1.2 * p.u, std::min(w, h) * 0.14);
            const Col petal = hex(kPetals[(seed + i) % 4]);
            for (int k = 0; k < 5; ++k) {
                const double a = k * 2 * M_PI / 5 + rnd(seed, 440 + i);
                oval(cr, fx + std::cos(a) * r * 0.55, fy + std::sin(a) * r * 0.55, r * 0.45, r * 0.45);
                radial(cr, fx, fy, r, light(petal, 0.3), dark(petal, 0.8));
                cairo_fill_preserve(cr);
                setCol(cr, dark(petal, 0.5));
                cairo_set_line_width(cr, std::max(0.5 * p.u, l * 0.5));
                cairo_stroke(cr);
            }
            oval(cr, fx, fy, r * 0.28, r * 0.28);
            setCol(cr, hex(0xc8862a));
            cairo_fill(cr);
        }
    }
    // the box: shaded round, its planks' seam, a lip along its top
    rrect(cr, x, top, w, h, std::min(w, h) * 0.12);
    shadedInked(p, box, l);
    strokeLine(p, x + l, top + h * 0.55, x + w - l, top + h * 0.55, std::max(0.6 * p.u, l * 0.5), dark(box, 0.6));
    rrect(cr, x - w * 0.04, top - h * 0.08, w * 1.08, h * 0.24, h * 0.08);
    shadedInked(p, light(box, 0.15), l);
}

} // namespace resgen::art
