// The levels' scenery: rocks, bushes and front plants, crates, boards, pipes,
// palms, the swamp's details, trees.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// Fills and inks the current path as a stone: lit on its upper left and
// shaded towards its lower right, with a few cracks, a pale glint and
// flecks in its face.
static void shadedStone(const Pen& p, const Col& stone, uint32_t seed) {
    cairo_t* cr = p.cr;
    cairo_path_t* path = cairo_copy_path(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    const Col lit = light(stone, 0.3), shade = dark(stone, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, stone.r, stone.g, stone.b);
    cairo_pattern_add_color_stop_rgb(g, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    const double w = x1 - x0, h = y1 - y0;
    // a facet's edge across it and its cracks
    for (int i = 0; i < 3; ++i) {
        const double sx = x0 + w * (0.25 + 0.25 * i + 0.1 * (rnd(seed, 300 + i) - 0.5));
        cairo_new_path(cr);
        cairo_move_to(cr, sx, y0 + h * (0.15 + 0.2 * rnd(seed, 310 + i)));
        cairo_line_to(cr, sx + w * 0.06, y0 + h * (0.45 + 0.1 * rnd(seed, 320 + i)));
        cairo_line_to(cr, sx - w * 0.03, y0 + h * (0.7 + 0.2 * rnd(seed, 330 + i)));
        setCol(cr, alpha(dark(stone, 0.5), 0.7));
        cairo_set_line_width(cr, std::max(0.7 * p.u, p.line() * 0.45));
        cairo_stroke(cr);
    }
    for (int i = 0; i < 14; ++i) {
        oval(cr, x0 + w * rnd(seed, 340 + i), y0 + h * (0.2 + 0.75 * rnd(seed, 360 + i)),
             std::max(0.6 * p.u, w * 0.012), std::max(0.6 * p.u, w * 0.012));
        setCol(cr, alpha(i & 1 ? light(stone, 0.4) : dark(stone, 0.55), 0.7));
        cairo_fill(cr);
    }
    oval(cr, x0 + w * 0.36, y0 + h * 0.32, w * 0.12, h * 0.08);
    setCol(cr, alpha(light(stone, 0.5), 0.55));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    setCol(cr, dark(stone, 0.45));
    cairo_set_line_width(cr, p.line());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void drawRock(const Pen& p, const Theme& t, uint32_t seed, bool buried, bool bedded) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    if (buried) {
        // a stone in the earth, whole: rounded on every side, inside the frame
        cairo_new_path(cr);
        const int n = 10;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, k = 0.82 + 0.18 * rnd(seed, i);
            const double x = p.w / 2 + std::cos(a) * (p.w / 2 - 2 * lw) * k;
            const double y = p.h / 2 + std::sin(a) * (p.h / 2 - 2 * lw) * k;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        shadedStone(p, hex(0x8a7c6c), seed);
        return;
    }
    if (bedded) {
        // A boulder half sunk in the sand: the top of a broad oval whose
        // middle lies under the ground, so that its sides lean in all the
        // way up from its foot, lumpy but never upright, and a drift of the
        // sand heaped against its foot along it, its top in soft humps: the
        // sand it lies in, not a ruler-flat cut along its foot. (The top
        // half of an oval stood on its flat foot had upright sides there, as
        // if cut off with the frame's edge.)
        const double sunk = 0.6, ry = (p.h - lw) / (1 - sunk), rx = (p.w / 2 - lw) / std::sqrt(1 - sunk * sunk);
        const double cy = p.h + sunk * ry, a0 = std::asin(sunk);
        cairo_new_path(cr);
        const int n = 11;
        for (int i = 0; i < n; ++i) {
            const double a = M_PI + a0 + (M_PI - 2 * a0) * i / (n - 1);
            const double k = i == 0 || i == n - 1 ? 1 : 0.96 + 0.04 * rnd(seed, i);
            const double x = p.w / 2 + std::cos(a) * rx * k, y = cy + std::sin(a) * ry * k;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        shadedStone(p, t.rock, seed);
        const double drift = std::max(3.0 * p.u, p.h * 0.12);
        auto driftTop = [&](double x) {
            const double k = x / p.w;
            return p.h - drift * (0.55 + 0.45 * std::sin(M_PI * (2.6 * k + 0.3 * rnd(seed, 70))) *
                                             std::sin(M_PI * (1.7 * k + 0.2 * rnd(seed, 71))));
        };
        cairo_new_path(cr);
        cairo_move_to(cr, 0, p.h);
        for (double x = 0; x <= p.w; x += std::max(1.0, p.w / 80)) cairo_line_to(cr, x, driftTop(x));
        cairo_line_to(cr, p.w, p.h);
        cairo_close_path(cr);
        vgrad(cr, p.h - drift, p.h, light(t.surface, 0.05), dark(t.soil, 0.92));
        cairo_fill(cr);
        cairo_new_path(cr);
        for (double x = 0; x <= p.w; x += std::max(1.0, p.w / 80)) cairo_line_to(cr, x, driftTop(x) + 0.5 * p.u);
        setCol(cr, alpha(dark(t.soil, 0.7), 0.6));
        cairo_set_line_width(cr, std::max(0.8 * p.u, lw * 0.4));
        cairo_stroke(cr);
        return;
    }
    cairo_new_path(cr);
    const int n = 9;
    for (int i = 0; i < n; ++i) {
        double a = M_PI + i * M_PI / (n - 1);
        double k = 0.8 + 0.2 * rnd(seed, i);
        double x = p.w / 2 + std::cos(a) * (p.w / 2 - lw) * k, y = p.h - lw + std::sin(a) * (p.h - 2 * lw) * k;
        if (i == 0) cairo_move_to(cr, lw, p.h - lw);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, p.w - lw, p.h - lw);
    cairo_close_path(cr);
    shadedStone(p, t.rock, seed);
}
void drawFootTufts(const Pen& p, Col leaf, uint32_t seed, const FootTufts& f) {
    cairo_t* cr = p.cr;
    const int n = 16;
    const double foot = p.h - std::max(1.0, p.u);
    for (int i = 0; i < n; ++i) {
        const double x = p.w * (f.from + f.span * (i + 0.5) / n), half = p.w * 0.035;
        const double top = p.h * (f.top + f.topSpread * rnd(seed, i + 30));
        cairo_new_path(cr);
        cairo_move_to(cr, x - half, foot);
        cairo_line_to(cr, x + p.w * 0.02 * (rnd(seed, i + 50) - 0.5), top);
        cairo_line_to(cr, x + half, foot);
        cairo_close_path(cr);
        setCol(cr, i & 1 ? dark(leaf, f.darkOdd) : dark(leaf, f.darkEven));
        cairo_fill(cr);
    }
}

// A bush. One that stands on the ground (the game hangs it from its foot)
// has a base there: its shadow on the ground and tufts of grass that hide
// where its leaves meet the ground, so it does not float on the surface.
void drawBush(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed, bool standing) {
    cairo_t* cr = p.cr;
    const Col leaf = theme == "snow" ? mix(t.leaf, kWhiteC, 0.1) : t.leaf;
    if (p.h < p.w * 0.3 && theme == "swamp") {
        drawSwampGrassStrip(p, t, seed);
        return;
    }
    if (p.h < p.w * 0.3) {
        // a strip of grass
        for (int i = 0; i < 14; ++i) {
            double x = p.w * (i + 0.5) / 14;
            cairo_new_path(cr);
            cairo_move_to(cr, x - p.w * 0.03, p.h);
            cairo_line_to(cr, x + p.w * 0.02 * (rnd(seed, i) - 0.5), p.h * (0.1 + 0.4 * rnd(seed, i + 5)));
            cairo_line_to(cr, x + p.w * 0.03, p.h);
            cairo_close_path(cr);
            setCol(cr, i & 1 ? leaf : dark(leaf, 0.8));
            cairo_fill(cr);
        }
        return;
    }
    if (standing) {
        // a soft shadow: rings that darken toward its middle
        for (int i = 0; i < 4; ++i) {
            const double k = 1 - 0.2 * i;
            oval(cr, p.w / 2, p.h * 0.93, p.w * 0.46 * k, p.h * 0.06 * k);
            setCol(cr, alpha(kInk, 0.12));
            cairo_fill(cr);
        }
    }
    const double lift = standing ? 0.05 : 0;
    // The beach's bushes are tropical shrubs: pointed leaves fan out all
    // round the crown's top and sides, so its outline is a ragged edge of
    // leaf tips (its round lobes alone read as a green blob in front of the
    // things it stands by), and leaves are marked on its face.
    const bool leafy = theme == "beach" && standing;
    const auto leafAt = [&](double x, double y, double angle, double len, double half, const Col& c) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, len * 0.35, -half, len * 0.7, -half * 0.8, len, 0);
        cairo_curve_to(cr, len * 0.7, half * 0.8, len * 0.35, half, 0, 0);
        cairo_close_path(cr);
        cairo_restore(cr);
        fillStroke(p, c, dark(leaf, 0.45), std::max(1.0, p.line() * 0.6));
        strokeLine(p, x, y, x + std::cos(angle) * len * 0.8, y + std::sin(angle) * len * 0.8,
                   std::max(1.0, p.line() * 0.4), dark(c, 0.7));
    };
    if (leafy) {
        const int leaves = 17;
        for (int i = 0; i < leaves; ++i) {
            const double a = M_PI * (1.0 + 1.0 * i / (leaves - 1)) + 0.08 * (rnd(seed, 80 + i) - 0.5);
            const double bx = p.w / 2 + std::cos(a) * p.w * 0.26, by = p.h * 0.66 + std::sin(a) * p.h * 0.34;
            // as long as the frame lets its tip stay inside
            double len = p.h * (0.34 + 0.08 * rnd(seed, 100 + i));
            const double room = std::min({std::sin(a) < -0.05 ? (by - p.h * 0.03) / -std::sin(a) : 1e9,
                                          std::cos(a) < -0.05 ? (bx - p.w * 0.02) / -std::cos(a) : 1e9,
                                          std::cos(a) > 0.05 ? (p.w * 0.98 - bx) / std::cos(a) : 1e9});
            len = std::min(len, room);
            leafAt(bx, by, a, len, p.h * 0.075, i % 2 ? dark(leaf, 0.82) : light(leaf, 0.06));
        }
        // the crown's body, smaller than a plain bush's, under the leaves
        leafMass(p, p.w / 2, p.h * 0.662, p.w * 0.288, p.h * 0.216, leaf, seed);
        // leaves on its face, pointing up and out from its foot
        for (int i = 0; i < 5; ++i) {
            const double x = p.w * (0.3 + 0.4 * i / 4), y = p.h * (0.72 + 0.05 * rnd(seed, 120 + i));
            const double a = -M_PI / 2 + (x - p.w / 2) / p.w * 2.2;
            leafAt(x, y, a, p.h * 0.3, p.h * 0.065, i % 2 ? light(leaf, 0.15) : dark(leaf, 0.9));
        }
        drawFootTufts(p, leaf, seed, {0.1, 0.8, 0.74, 0.1, 0.75, 0.9});
        return;
    }
    // a mass of leaf clumps where the plain bush's lobes lie
    // (reaching down into the tufts at its foot, as the plain lobes did)
    const bool snowy = theme == "snow";
    // (under snow the cap is laid over the leaves only, where they are)
    if (snowy) cairo_push_group(cr);
    leafMass(p, p.w / 2, p.h * (0.6 - lift), p.w * 0.4, p.h * 0.33, leaf, seed);
    if (snowy) {
        // snow lying on the bush: a white cap over its top whose lower edge
        // hangs in soft drips, inside the leaves' outline
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        const auto capEdge = [&] {
            const int drips = 7;
            cairo_move_to(cr, 0, p.h * (0.4 - lift));
            for (int i = 0; i < drips; ++i) {
                const double x0 = p.w * i / drips, x1 = p.w * (i + 1) / drips;
                const double low = p.h * (0.46 - lift + 0.08 * rnd(seed, 60 + i));
                cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, low, x0 + (x1 - x0) * 0.7, low, x1, p.h * (0.4 - lift));
            }
        };
        cairo_new_path(cr);
        capEdge();
        cairo_line_to(cr, p.w, 0);
        cairo_line_to(cr, 0, 0);
        cairo_close_path(cr);
        vgrad(cr, p.h * 0.1, p.h * (0.5 - lift), hex(0xffffff), hex(0xe8eff8));
        cairo_fill(cr);
        cairo_new_path(cr);
        capEdge();
        setCol(cr, hex(0xb9cde0));
        cairo_set_line_width(cr, std::max(1.0, p.line() * 0.8));
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        if (standing) {
            // its foot in a drift of snow, clear of the frame's corners
            cairo_new_path(cr);
            cairo_move_to(cr, p.w * 0.06, p.h);
            cairo_curve_to(cr, p.w * 0.12, p.h * 0.84, p.w * 0.3, p.h * 0.8, p.w * 0.5, p.h * 0.83);
            cairo_curve_to(cr, p.w * 0.7, p.h * 0.8, p.w * 0.88, p.h * 0.84, p.w * 0.94, p.h);
            cairo_close_path(cr);
            vgrad(cr, p.h * 0.8, p.h, hex(0xffffff), hex(0xe6eef8));
            cairo_fill_preserve(cr);
            setCol(cr, hex(0xb9cde0));
            cairo_set_line_width(cr, std::max(1.0, p.line() * 0.8));
            cairo_stroke(cr);
        }
        return;
    }
    if (!standing) return;
    // tufts along the foot, over the leaves' lower edge, down to the ground
    drawFootTufts(p, leaf, seed, {0.1, 0.8, 0.74, 0.1, 0.75, 0.9});
}

// A tropical plant the beach stands in front of everything, rising from
// under the screen's bottom edge: a low fan of pointed leaves, each with its
// midrib, from a clump at its foot. Only its upper part is usually seen, so
// its outline is the leaves' tips, which read as a plant where a round crown
// read as a green blob.
void drawBeachFrontPlant(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Col leaf = t.leaf;
    const double m = 2 * p.line();
    const double foot = p.h - std::max(1.0, p.u);
    // a soft shadow on the ground under the clump
    for (int i = 0; i < 4; ++i) {
        const double k = 1 - 0.2 * i;
        oval(cr, p.w / 2, p.h * 0.93, p.w * 0.42 * k, p.h * 0.06 * k);
        setCol(cr, alpha(kInk, 0.12));
        cairo_fill(cr);
    }
    // the leaves, the outer ones first so the upright ones lie over them
    const int n = 9;
    const int order[n] = {0, 8, 1, 7, 2, 6, 3, 5, 4};
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        const double side = (i - (n - 1) / 2.0) / ((n - 1) / 2.0); // -1 .. 1
        const double bx = p.w * (0.5 + 0.16 * side);
        const double by = foot - p.h * 0.04;
        // outer leaves lean far and stay lower, the middle ones stand up;
        // none reaches much over two thirds of the frame, so what shows over
        // the screen's bottom edge is a fringe of leaf tips round the
        // controls, not a wall of leaves over the ground a hunter looks at
        const double reach = p.h * (0.7 - 0.28 * side * side) * (0.88 + 0.12 * rnd(seed, i));
        const double lean = side * (0.42 + 0.1 * rnd(seed, i + 20));
        const double tx = std::clamp(bx + std::sin(lean) * reach, m, p.w - m);
        const double ty = std::max(m, by - std::cos(lean) * reach);
        // the leaf bends outward near its tip
        const double bend = p.w * 0.08 * (side == 0 ? (rnd(seed, 40) - 0.5) : side);
        const double mx = (bx + tx) / 2 - bend * 0.3, my = (by + ty) / 2;
        const double half = p.w * (0.055 + 0.015 * rnd(seed, i + 60));
        // the normal to the leaf's line, for its width
        const double dx = tx - bx, dy = ty - by, len = std::hypot(dx, dy);
        const double nx = -dy / len, ny = dx / len;
        // its edges torn into lobes, as a big tropical leaf's are by the
        // wind: each side sampled along its curve, every other point drawn
        // in toward the midrib
        const auto bez = [](double a, double b, double c, double d, double u) {
            const double v = 1 - u;
            return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
        };
        const double ax0 = bx - nx * half * 0.4, ay0 = by - ny * half * 0.4;
        const double ax1 = mx - nx * half * 1.6, ay1 = my - ny * half * 1.6;
        const double ax2 = tx + bend - nx * half * 0.6, ay2 = ty - ny * half * 0.6 + p.h * 0.03;
        const double bx0 = bx + nx * half * 0.4, by0 = by + ny * half * 0.4;
        const double bx1 = mx + nx * half * 1.6, by1 = my + ny * half * 1.6;
        const double bx2 = tx + bend + nx * half * 0.6, by2 = ty + ny * half * 0.6 + p.h * 0.03;
        const int steps = 14;
        cairo_new_path(cr);
        cairo_move_to(cr, ax0, ay0);
        for (int j = 1; j < steps; ++j) {
            const double u = static_cast<double>(j) / steps, in = j % 2 ? 0 : half * 0.45 * std::sin(M_PI * u);
            cairo_line_to(cr, bez(ax0, ax1, ax2, tx, u) + nx * in, bez(ay0, ay1, ay2, ty, u) + ny * in);
        }
        cairo_line_to(cr, tx, ty);
        for (int j = steps - 1; j >= 1; --j) {
            const double u = static_cast<double>(j) / steps, in = j % 2 ? 0 : half * 0.45 * std::sin(M_PI * u);
            cairo_line_to(cr, bez(bx0, bx1, bx2, tx, u) - nx * in, bez(by0, by1, by2, ty, u) - ny * in);
        }
        cairo_line_to(cr, bx0, by0);
        cairo_close_path(cr);
        const Col c = k % 2 ? dark(leaf, 0.82) : leaf;
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        shadedInked(p, c, p.line());
        // the midrib, from the foot most of the way to the tip
        cairo_new_path(cr);
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, mx, my, tx + bend * 0.8, ty + p.h * 0.05, tx + (bx - tx) * 0.08, ty + (by - ty) * 0.08);
        setCol(cr, light(c, 0.3));
        cairo_set_line_width(cr, std::max(1.0, p.line() * 0.6));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // tufts along the foot, over the leaves' lower ends, down to the ground
    drawFootTufts(p, leaf, seed, {0.12, 0.76, 0.8, 0.08, 0.7, 0.85});
}

void drawHole(const Pen& p, const Theme& t, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    if (w.is("dug")) {
        // The mouth of a hole freshly dug in the ground, seen a little from
        // above: a dark opening whose far wall catches some light, ringed by
        // lumps of the thrown-up earth (no smooth rim: that reads as a dish).
        const double cx = p.w / 2, cy = p.h * 0.55, rx = p.w * 0.42, ry = p.h * 0.3;
        const Col soil = t.soil;
        const int clods = 16;
        for (int pass = 0; pass < 2; ++pass) { // the far lumps behind, the near ones in front
            for (int i = 0; i < clods; ++i) {
                const double a = 2 * M_PI * (i + 0.3 * rnd(seed, i)) / clods;
                const bool near = std::sin(a) > 0;
                if (near != (pass == 1)) continue;
                const double r = p.h * (0.16 + 0.08 * rnd(seed, i + 20));
                const double x = cx + std::cos(a) * (rx + r * 0.2), y = cy + std::sin(a) * (ry + r * 0.15);
                oval(cr, x, y, r * 1.5, r);
                fillStroke(p, near ? light(soil, 0.08) : dark(soil, 0.85), dark(soil, 0.45),
                           std::max(1.0, p.line() * 0.5));
            }
            if (pass == 0) {
                oval(cr, cx, cy, rx, ry);
                vgrad(cr, cy - ry, cy, dark(soil, 0.45), hex(0x050403));
                cairo_fill(cr);
            }
        }
        return;
    }
    oval(cr, p.w / 2, p.h / 2, p.w / 2 - p.line(), p.h / 2 - p.line());
    fillStroke(p, dark(t.soil, 0.8), dark(t.soil, 0.5), p.line() * 2);
    oval(cr, p.w / 2, p.h * 0.55, p.w * 0.4, p.h * 0.35);
    radial(cr, p.w / 2, p.h * 0.6, p.w * 0.4, hex(0x0a0806), hex(0x2a2018));
    cairo_fill(cr);
}

// A barrel lying on its side, seen side on, in the box (x, y, bw, bh),
// pixels: staves bulging at its belly, its head a narrow oval at the right
// end, iron hoops near each end and round its belly, the bung hole on top
// of its middle, and the snow that settled on its upper curve.
void drawLyingBarrel(const Pen& p, double x, double y, double bw, double bh) {
    cairo_t* cr = p.cr;
    const double lw = std::max(1.0, p.u * 1.2);
    const Col wood = hex(0xb07a44), iron = hex(0x3e424a);
    const double end = bh * 0.2, bulge = bh * 0.1;
    auto body = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, x + end * 0.5, y + bulge);
        cairo_curve_to(cr, x + bw * 0.3, y - bulge * 0.3, x + bw * 0.7, y - bulge * 0.3, x + bw - end * 0.5, y + bulge);
        cairo_curve_to(cr, x + bw + end * 0.1, y + bh * 0.35, x + bw + end * 0.1, y + bh * 0.65, x + bw - end * 0.5,
                       y + bh - bulge);
        cairo_curve_to(cr, x + bw * 0.7, y + bh + bulge * 0.3, x + bw * 0.3, y + bh + bulge * 0.3, x + end * 0.5,
                       y + bh - bulge);
        cairo_curve_to(cr, x - end * 0.1, y + bh * 0.65, x - end * 0.1, y + bh * 0.35, x + end * 0.5, y + bulge);
        cairo_close_path(cr);
    };
    body();
    vgradStops(cr, y, y + bh, {{0, hex(0xc98f52)}, {0.35, hex(0xd9a466)}, {1, hex(0x7a4e26)}});
    cairo_fill(cr);
    cairo_save(cr);
    body();
    cairo_clip(cr);
    // the staves' joints, curving with the belly
    for (int i = 1; i < 5; ++i) {
        const double f = i / 5.0, yy = y + bh * f, sag = (f - 0.5) * bulge * 1.6;
        cairo_new_path(cr);
        cairo_move_to(cr, x, yy);
        cairo_curve_to(cr, x + bw * 0.3, yy + sag, x + bw * 0.7, yy + sag, x + bw, yy);
        setCol(cr, dark(wood, 0.5));
        cairo_set_line_width(cr, std::max(1.0, p.u * 0.7));
        cairo_stroke(cr);
    }
    // the hoops: a pair near each end and one round the belly each side
    for (double f : {0.1, 0.17, 0.37, 0.63, 0.83, 0.9}) {
        // each bows out toward its nearer end, round the swelling staves
        const double hx = x + bw * f, curve = (f < 0.5 ? 1 : -1) * (0.5 - std::abs(f - 0.5)) * bulge * 0.6;
        const double hw = (f == 0.37 || f == 0.63) ? bw * 0.035 : bw * 0.028;
        cairo_new_path(cr);
        cairo_move_to(cr, hx - hw, y - bulge);
        cairo_curve_to(cr, hx - hw - curve, y + bh * 0.35, hx - hw - curve, y + bh * 0.65, hx - hw, y + bh + bulge);
        cairo_line_to(cr, hx + hw, y + bh + bulge);
        cairo_curve_to(cr, hx + hw - curve, y + bh * 0.65, hx + hw - curve, y + bh * 0.35, hx + hw, y - bulge);
        cairo_close_path(cr);
        vgrad(cr, y, y + bh, hex(0x8a909a), iron);
        cairo_fill(cr);
    }
    // the bung hole on the top of its belly
    oval(cr, x + bw * 0.5, y + bh * 0.16, bw * 0.03, bh * 0.045);
    setCol(cr, hex(0x2a1a0e));
    cairo_fill(cr);
    cairo_restore(cr);
    // its head at the right end: the end boards inside the chime
    oval(cr, x + bw - end * 0.45, y + bh / 2, end * 0.42, bh * 0.4);
    fillStroke(p, dark(wood, 0.7), dark(wood, 0.4), std::max(1.0, p.u * 0.8));
    body();
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // snow lying along its upper curve, thickest over the middle
    cairo_new_path(cr);
    cairo_move_to(cr, x + bw * 0.12, y + bulge * 0.3);
    cairo_curve_to(cr, x + bw * 0.3, y - bulge * 1.6, x + bw * 0.7, y - bulge * 1.6, x + bw * 0.88, y + bulge * 0.3);
    cairo_curve_to(cr, x + bw * 0.7, y + bulge * 0.4, x + bw * 0.3, y + bulge * 0.4, x + bw * 0.12, y + bulge * 0.3);
    cairo_close_path(cr);
    fillStroke(p, hex(0xf6f9fc), hex(0xb9cde0), std::max(1.0, p.u * 0.8));
}

// Barrels stacked on their sides in a pyramid, three, two and one, on a
// drift of snow: a frame a lone barrel would fill as a giant.
void drawBarrelStack(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    const double bw = (W - 4 * u) / 3, bh = bw * 0.64, foot = H - 5 * u, nest = bh * 0.9;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3 - row; ++i)
            drawLyingBarrel(p, 2 * u + bw * (i + row * 0.5), foot - bh - row * nest, bw * 0.98, bh);
    // snow banked in the steps between its rows on both slopes, so the
    // heap's top runs straight from each row's end up to the next
    for (int side : {-1, 1})
        for (int row = 0; row < 2; ++row) {
            const auto at = [&](double x, double y) {
                const double px = 2 * u + x;
                return std::array<double, 2>{side < 0 ? px : W - px, y};
            };
            const double lowTop = foot - bh - row * nest, highTop = lowTop - nest;
            const auto a = at(bw * (row * 0.5 + 0.1), lowTop + 1 * u);
            const auto b = at(bw * (row * 0.5 + 0.57), highTop + bh * 0.12);
            const auto c = at(bw * (row * 0.5 + 0.57), lowTop + 4 * u);
            cairo_new_path(cr);
            cairo_move_to(cr, a[0], a[1]);
            cairo_line_to(cr, b[0], b[1]);
            cairo_line_to(cr, c[0], c[1]);
            cairo_curve_to(cr, c[0] + side * bw * 0.2, lowTop + 4 * u, a[0] - side * bw * 0.2, lowTop + 4 * u, a[0],
                           a[1]);
            cairo_close_path(cr);
            setCol(cr, hex(0xf6f9fc));
            cairo_fill(cr);
            strokeLine(p, a[0], a[1], b[0], b[1], std::max(1.0, u * 0.8), hex(0xb9cde0));
        }
    // the drift they stand in, from side to side
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H);
    cairo_curve_to(cr, W * 0.03, H - 10 * u, W * 0.15, H - 9 * u, W * 0.3, H - 6 * u);
    cairo_curve_to(cr, W * 0.5, H - 3 * u, W * 0.7, H - 8 * u, W * 0.85, H - 7 * u);
    cairo_curve_to(cr, W * 0.95, H - 7 * u, W, H - 4 * u, W, H);
    cairo_close_path(cr);
    fillStroke(p, hex(0xf6f9fc), hex(0xb9cde0), std::max(1.0, u * 0.8));
}

void drawCrate(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = hex(0xb07a44);
    if (w.has("barrel") && p.w > 120 * p.u) {
        drawBarrelStack(p);
        return;
    }
    if (w.has("barrel")) {
        // A barrel on its side when its frame is wide, else standing: bulging
        // staves, darker at the ends, bound by two iron hoops.
        const bool lying = p.w > p.h;
        cairo_save(cr);
        if (lying) {
            cairo_translate(cr, p.w, 0);
            cairo_rotate(cr, M_PI / 2);
        }
        const double W = lying ? p.h : p.w, H = lying ? p.w : p.h;
        const double bulge = W * 0.08;
        auto outline = [&]() {
            cairo_new_path(cr);
            cairo_move_to(cr, bulge + lw, lw);
            cairo_line_to(cr, W - bulge - lw, lw);
            cairo_curve_to(cr, W + bulge * 0.2, H * 0.3, W + bulge * 0.2, H * 0.7, W - bulge - lw, H - lw);
            cairo_line_to(cr, bulge + lw, H - lw);
            cairo_curve_to(cr, -bulge * 0.2, H * 0.7, -bulge * 0.2, H * 0.3, bulge + lw, lw);
            cairo_close_path(cr);
        };
        outline();
        shadeAndInk(cr, 0, 0, W, 0, {{0, 0.45, 0.28, 0.14}, {0.4, 0.78, 0.52, 0.28}, {1, 0.42, 0.26, 0.13}}, lw);
        cairo_save(cr);
        outline();
        cairo_clip(cr);
        for (int i = 1; i < 5; ++i) // the staves' joints
            strokeLine(p, W * i / 5.0, 0, W * i / 5.0, H, std::max(1.0, lw * 0.5), dark(wood, 0.55));
        for (double y : {H * 0.2, H * 0.8}) { // the hoops
            cairo_rectangle(cr, 0, y - H * 0.045, W, H * 0.09);
            setCol(cr, hex(0x5a5e66));
            cairo_fill_preserve(cr);
            setCol(cr, kInk);
            cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        cairo_restore(cr);
        return;
    }
    if (w.any({"box", "crate"}) && p.w < p.h * 2.5) {
        rrect(cr, lw, lw, p.w - 2 * lw, p.h - 2 * lw, lw);
        inked(p, wood);
        cairo_rectangle(cr, lw * 3, lw * 3, p.w - 6 * lw, p.h - 6 * lw);
        setCol(cr, dark(wood, 0.45));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        strokeLine(p, lw * 3, lw * 3, p.w - 3 * lw, p.h - 3 * lw, lw * 2, dark(wood, 0.7));
        return;
    }
    // planks
    const int planks = std::max(1, static_cast<int>(std::round(p.h / std::max(8.0 * p.u, p.w * 0.12))));
    for (int i = 0; i < planks; ++i) {
        double y = p.h * i / planks;
        rrect(cr, lw / 2, y + lw / 2, p.w - lw, p.h / planks - lw, lw);
        inked(p, i & 1 ? wood : light(wood, 0.1));
        oval(cr, p.w * 0.06, y + p.h / planks / 2, lw, lw);
        setCol(cr, kInk);
        cairo_fill(cr);
    }
}

// A surfboard or a ski, its length along the frame's long side (upright in
// a frame taller than wide): a rounded board in one bright colour with a
// stripe down its middle; a ski is narrower, with a turned-up tip and a
// binding.
void drawBoard(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const bool upright = p.h >= p.w;
    const double len = upright ? p.h : p.w, wide = upright ? p.w : p.h;
    cairo_save(cr);
    if (!upright) {
        cairo_translate(cr, p.w, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    const bool ski = w.has("skis");
    const Col colour = ski ? hex(0xe84a4a) : w.has("boss") ? hex(0xf0a02a) : hex(0x2ab0c8);
    rrect(cr, lw / 2, lw / 2, wide - lw, len - lw, (wide - lw) / 2);
    fillStroke(p, colour, dark(colour, 0.45), lw);
    if (ski) {
        // the tip, turned up, lighter; the binding at the middle
        rrect(cr, lw, lw, wide - 2 * lw, len * 0.12, (wide - 2 * lw) / 2);
        setCol(cr, light(colour, 0.35));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, len * 0.46, wide, len * 0.08);
        setCol(cr, hex(0x3a4048));
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, wide * 0.4, len * 0.1, wide * 0.2, len * 0.8);
        setCol(cr, alpha(kWhiteC, 0.85));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawPipe(const Pen& p) {
    cairo_t* cr = p.cr;
    const bool across = p.w >= p.h;
    const Col metal = hex(0x8a949e);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_pattern_t* g = across ? cairo_pattern_create_linear(0, 0, 0, p.h) : cairo_pattern_create_linear(0, 0, p.w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.35, 0.38, 0.42);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 0.82, 0.86, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.3, 0.33, 0.36);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    (void)metal;
}

// A cord along the frame's long side, rounded by its shading and opaque to
// its ends, so that a stretched or turned piece shows one colour down its
// middle.
void drawRope(const Pen& p) {
    cairo_t* cr = p.cr;
    const bool across = p.w >= p.h;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_pattern_t* g = across ? cairo_pattern_create_linear(0, 0, 0, p.h) : cairo_pattern_create_linear(0, 0, p.w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.33, 0.18);
    cairo_pattern_add_color_stop_rgb(g, 0.3, 0.62, 0.48, 0.28);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 0.62, 0.48, 0.28);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.33, 0.18);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
}

void drawCloud(const Pen& p) {
    cloudShape(p, p.w / 2, p.h * 0.6, std::min(p.w * 0.2, p.h * 0.4), alpha(kWhiteC, 0.92));
}

// The shading across a round trunk from x0 to x1: a soft dark rim, lit on
// its left, shaded towards its right.
static cairo_pattern_t* roundBark(const Theme& t, double x0, double x1) {
    cairo_pattern_t* round = cairo_pattern_create_linear(x0, 0, x1, 0);
    const Col lit = light(t.trunk, 0.3), shade = dark(t.trunk, 0.55), rim = dark(t.trunk, 0.4);
    cairo_pattern_add_color_stop_rgb(round, 0, rim.r, rim.g, rim.b);
    cairo_pattern_add_color_stop_rgb(round, 0.12, t.trunk.r, t.trunk.g, t.trunk.b);
    cairo_pattern_add_color_stop_rgb(round, 0.32, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(round, 0.75, t.trunk.r, t.trunk.g, t.trunk.b);
    cairo_pattern_add_color_stop_rgb(round, 0.92, shade.r, shade.g, shade.b);
    cairo_pattern_add_color_stop_rgb(round, 1, rim.r, rim.g, rim.b);
    return round;
}

// The path of a trunk tapering from its top (middle `topX`, half as wide as
// `topHalf`, at `topY`) to its foot (`footX`, `footHalf`, `footY`), with the
// round bark's shading across the foot's width as the source to fill it.
static void taperedTrunk(cairo_t* cr, const Theme& t, double topX, double topHalf, double topY, double footX,
                         double footHalf, double footY) {
    cairo_new_path(cr);
    cairo_move_to(cr, topX - topHalf, topY);
    cairo_line_to(cr, topX + topHalf, topY);
    cairo_line_to(cr, footX + footHalf, footY);
    cairo_line_to(cr, footX - footHalf, footY);
    cairo_close_path(cr);
    cairo_pattern_t* round = roundBark(t, footX - footHalf, footX + footHalf);
    cairo_set_source(cr, round);
    cairo_pattern_destroy(round);
}

// A palm's crown in a frame of its own, its hub at the middle of the
// frame's bottom where the trunk's top meets it: fronds arch up and out and
// droop back, all inside the frame. With `neck` the trunk's top runs on from
// the frame's foot up into the hub, behind the fronds: the hub sits a little
// over the foot, and the trunk hung from the foot (a little right of the
// middle, as it hangs by three eighths of its 30-point width, 18 wide at its
// top) would otherwise stand apart from the crown with the sea between.
void palmCrown(const Pen& p, const Theme& t, uint32_t seed, bool neck) {
    cairo_t* cr = p.cr;
    const double m = 3 * p.line(), hx = p.w / 2, hy = p.h - m;
    const double reach = std::min(p.w / 2 - m, (p.h - 2 * m) * 1.1);
    if (neck) {
        const double footX = hx + 3.75 * p.u, footHalf = 9 * p.u, hubHalf = 7 * p.u, top = hy - p.u * 2;
        taperedTrunk(cr, t, hx, hubHalf, top, footX, footHalf, p.h);
        cairo_fill(cr);
        for (double y = p.h - 2 * p.u; y > top; y -= 12 * p.u)
            strokeLine(p, footX - footHalf, y, footX + footHalf, y + p.u, std::max(1.0, p.u * 0.9), dark(t.trunk, 0.5));
    }
    // feathered fronds fanning up and out from the hub, the far ones darker
    for (int i = 0; i < 7; ++i) {
        const double a = -M_PI + (i + 0.5) * M_PI / 7 + (rnd(seed, i) - 0.5) * 0.2;
        const double l = reach * (0.75 + 0.25 * rnd(seed, i + 10));
        // arching up and out, drooping back to a tip inside the frame
        const double ex = hx + std::cos(a) * l, ey = std::min(hy, hy + std::sin(a) * l * 0.55 + l * 0.25);
        // the rib's highest point, its leaflets kept inside the frame's top
        const double peak = std::max(m + l * 0.14, hy + std::sin(a) * l * 0.9);
        const double cx = hx + std::cos(a) * l * 0.5, cy = 2 * peak - (hy + ey) / 2;
        palmFrondThrough(p, hx, hy, cx, cy, ex, ey, l * 0.5, i & 1 ? t.leaf : dark(t.leaf, 0.85), seed * 13 + i);
    }
    oval(cr, hx, hy - p.u * 2, p.u * 7, p.u * 5);
    inked(p, dark(t.trunk, 0.9));
}

// A piece of palm trunk the game stretches down from the crown: the bark's
// rings run from the frame's top to its bottom, its sides stay inside.
void palmTrunk(const Pen& p, const Theme& t) {
    cairo_t* cr = p.cr;
    const double m = std::max(p.u, p.w * 0.12);
    cairo_rectangle(cr, m, 0, p.w - 2 * m, p.h);
    cairo_pattern_t* round = roundBark(t, m, p.w - m);
    cairo_set_source(cr, round);
    cairo_pattern_destroy(round);
    cairo_fill(cr);
    cairo_rectangle(cr, m, 0, p.u * 1.2, p.h);
    cairo_rectangle(cr, p.w - m - p.u * 1.2, 0, p.u * 1.2, p.h);
    setCol(cr, dark(t.trunk, 0.5));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double y = p.h * (i + 0.5) / 4;
        strokeLine(p, m + p.u, y, p.w - m - p.u, y + p.h * 0.04, std::max(1.0, p.u), dark(t.trunk, 0.65));
    }
}

// The beach's palm trunk, stretched three times its height down from the
// crown, of which the sand in front often leaves only a short piece in
// sight under a low crown: even that piece must read as a trunk and not as
// a box. So it is round (lit on its left, shaded towards its right, a soft
// dark rim), it widens a little towards the ground, and its bark is a stack
// of leaf scars close enough that a few show in any piece: each scar a ring
// that bows down over the round trunk, a light band over its dark edge.
void beachPalmTrunk(const Pen& p, const Theme& t) {
    cairo_t* cr = p.cr;
    const double topHalf = p.w * 0.3, footHalf = p.w * 0.42, cx = p.w / 2;
    const auto half = [&](double y) { return topHalf + (footHalf - topHalf) * y / p.h; };
    taperedTrunk(cr, t, cx, topHalf, 0, cx, footHalf, p.h);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // the scars, every 4 points of the frame (12 once stretched); the bow
    // is drawn flat because the stretch deepens it
    const double step = 4 * p.u, bow = std::max(0.6 * p.u, p.w * 0.03), gap = 1.3 * p.u;
    for (double y = p.u; y < p.h; y += step) {
        const double hw = half(y) + p.u;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - hw, y);
        cairo_curve_to(cr, cx - hw * 0.5, y + bow, cx + hw * 0.5, y + bow, cx + hw, y);
        cairo_set_line_width(cr, std::max(1.0, p.u * 0.9));
        setCol(cr, dark(t.trunk, 0.5));
        cairo_stroke(cr);
        cairo_move_to(cr, cx - hw, y + gap);
        cairo_curve_to(cr, cx - hw * 0.5, y + bow + gap, cx + hw * 0.5, y + bow + gap, cx + hw, y + gap);
        cairo_set_line_width(cr, std::max(0.8, p.u * 0.6));
        setCol(cr, alpha(light(t.trunk, 0.45), 0.7));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A frond hanging from (x, y0) to its tip at y1, half as wide as `half` at
// its top and swaying by `sway` at its tip; added to the current path.
void frondPath(cairo_t* cr, double x, double y0, double y1, double half, double sway) {
    // round the same way as an oval's arc, so that a frond laid over the
    // crown fills with it instead of cutting a hole
    const double len = y1 - y0;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + half, y0);
    cairo_curve_to(cr, x + half, y0 + len * 0.5, x + half * 0.5 + sway, y1 - len * 0.2, x + sway, y1);
    cairo_curve_to(cr, x - half * 0.5 + sway, y1 - len * 0.2, x - half, y0 + len * 0.5, x - half, y0);
    cairo_close_path(cr);
}

void drawFarTree(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, cx = W * (0.47 + 0.06 * rnd(seed, 1));
    const double foot = H * (1 - kFarTreeFoot), fadeTop = H * kFarTreeFadeTop;
    const Col haze = t.skyBottom;
    const Col bark = mix(t.trunk, haze, 0.15), leaf = mix(dark(t.leaf, 0.85), haze, 0.18);
    const Col shade = dark(leaf, 0.8), moss = mix(leaf, hex(0xa0aa8c), 0.3);
    const double m = 2 * p.line(), top = m + H * 0.01 * rnd(seed, 2);
    const double crownBottom = H * (0.38 + 0.03 * rnd(seed, 3));
    const double rx = std::min(W / 2 - m - std::abs(cx - W / 2), W * (0.4 + 0.06 * rnd(seed, 4)));
    const double ry = (crownBottom - top) / 2, cy = top + ry;
    const double tw = W * (0.12 + 0.03 * rnd(seed, 5));
    // the curtain's span: inside the crown, and the frame's sides clear
    const double spanL = std::max(cx - rx * 0.8, m + W * 0.06), spanR = std::min(cx + rx * 0.8, W - m - W * 0.06);
    cairo_push_group(cr);
    // the trunk, behind the fronds, down past where they have faded out
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - tw / 2, cy, tw, foot + H * 0.02 - cy);
    inked(p, bark);
    // the back fronds, in the crown's shade: the longest, every one past the
    // fade's end, so the curtain thins only with the haze
    // (the outer ones shorter and every tip drawn in a little, so the
    // curtain narrows downwards like a willow's)
    const double mid = (spanL + spanR) / 2, halfSpan = (spanR - spanL) / 2;
    auto sway = [&](double x, int i) { return (mid - x) * 0.3 + W * 0.03 * (rnd(seed, i) - 0.5); };
    cairo_new_path(cr);
    const int back = 9;
    for (int i = 0; i < back; ++i) {
        const double x = spanL + (spanR - spanL) * (i + 0.5) / back, d = std::abs(x - mid) / halfSpan;
        const double tip = fadeTop + (foot + H * (0.02 + 0.03 * rnd(seed, 40 + i)) - fadeTop) * (1 - 0.45 * d * d);
        frondPath(cr, x, cy + ry * 0.3, tip, (spanR - spanL) / back * 0.62, sway(x, 50 + i));
    }
    blobInked(p, shade);
    // the front fronds, then the crown over their tops: a mass of leaf
    // clumps lit from the upper left
    cairo_new_path(cr);
    const int front = 7;
    for (int i = 0; i < front; ++i) {
        const double x = spanL + (spanR - spanL) * (i + 0.15 + 0.7 * rnd(seed, 60 + i)) / front;
        const double d = std::abs(x - mid) / halfSpan;
        const double tip = crownBottom + (foot - crownBottom) * (0.45 + 0.5 * rnd(seed, 70 + i)) * (1 - 0.4 * d * d);
        frondPath(cr, x, cy + ry * 0.3, tip, (spanR - spanL) / front * 0.36, sway(x, 80 + i));
    }
    blobInked(p, leaf);
    leafMass(p, cx, cy + ry * 0.05, rx * 0.7, ry * 0.66, leaf, seed);
    // strands of moss among the fronds
    for (int i = 0; i < 4; ++i) {
        const double x = spanL + (spanR - spanL) * (0.1 + 0.8 * rnd(seed, 90 + i));
        const double y0 = crownBottom - ry * 0.3, y1 = fadeTop + (foot - fadeTop) * (0.2 + 0.5 * rnd(seed, 95 + i));
        cairo_new_path(cr);
        frondPath(cr, x, y0, y1, W * 0.018, W * 0.02 * (rnd(seed, 99 + i) - 0.5));
        setCol(cr, moss);
        cairo_fill(cr);
    }
    cairo_pattern_t* tree = cairo_pop_group(cr);
    // the haze: whole down to the fade's top, nothing left at the foot
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, fadeTop, 0, foot);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, tree);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(tree);
}

// The lagoon hangs each of its three border forms lower (its bushes stand
// 30 points over the form's foot).
double lagoonForestSunk(const Words& w) {
    if (w.sub("forest_3_bush")) return 20;
    if (w.sub("forest_1")) return 40;
    if (w.sub("forest_2")) return 70;
    if (w.sub("forest_3")) return 50;
    return 0;
}

namespace {

// A branch broken off a swamp tree, which the level stands in the ground or
// sets into a stump, a hut or a heap of rocks, where it bends when someone
// brushes past: a bark-brown stem that tapers from its broken foot to its
// tip, two thinner twigs forking off it and a few pointed leaves at their
// ends; or a young sapling ("sapling") the level stands in the ground, a
// leafy plant where a bare stick by the hero read as poking out of him.
// Drawn along the frame from its foot: at the left edge, low ("low")
// or high in the frame, or growing up from the middle of its foot
// ("upward"), where the game pins it.
void drawSwampBranch(const Pen& p, const Theme& t, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    const bool upward = w.has("upward");
    // a young tree the level stands in the ground: a thinner, greener stem
    // grown from its foot, more leafy sprigs up it and a tuft at its top
    const bool sapling = w.has("sapling");
    // the frame's length along the branch and its room to each side
    const double length = upward ? p.h * 0.92 : p.w * 0.97;
    const double footAcross = upward ? p.w / 2 : p.h * (w.has("high") ? 0.38 : 0.77);
    const double across = upward ? p.w : p.h;
    cairo_save(cr);
    if (upward) {
        cairo_translate(cr, p.w / 2, p.h * (1 - 1.0 / 15));
        cairo_rotate(cr, -M_PI / 2);
    } else {
        cairo_translate(cr, 0, footAcross);
    }
    // side room: negative is over the stem (toward the frame's top, or its
    // left when upward), positive under it
    const double roomUp = footAcross, roomDown = across - footAcross;
    const double bend = (roomDown > roomUp ? 1 : -1) * std::min(roomUp, roomDown) * 0.25;
    const double thick = std::min(across * 0.2, length * 0.1) * (sapling ? 0.6 : 1);
    const Col bark = sapling ? mix(t.trunk, t.leaf, 0.3) : t.trunk, ink = dark(t.trunk, 0.45);
    const Col leaf = light(t.leaf, sapling ? 0.2 : 0.1);
    const double ink_w = std::max(0.8 * p.u, p.line() * 0.5);
    auto stemAt = [&](double s) { return std::pair<double, double>(length * s, bend * s * s); };
    // a tapering limb from (x0, y0) to (x1, y1), `w0` thick at its foot
    auto limb = [&](double x0, double y0, double x1, double y1, double w0, double w1, double sag) {
        const double dx = x1 - x0, dy = y1 - y0, n = std::max(1e-6, std::hypot(dx, dy));
        const double nx = -dy / n, ny = dx / n;
        const double mx = (x0 + x1) / 2 + nx * sag, my = (y0 + y1) / 2 + ny * sag;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + nx * w0 / 2, y0 + ny * w0 / 2);
        cairo_curve_to(cr, mx + nx * (w0 + w1) / 4, my + ny * (w0 + w1) / 4, mx + nx * (w0 + w1) / 4,
                       my + ny * (w0 + w1) / 4, x1 + nx * w1 / 2, y1 + ny * w1 / 2);
        cairo_line_to(cr, x1 - nx * w1 / 2, y1 - ny * w1 / 2);
        cairo_curve_to(cr, mx - nx * (w0 + w1) / 4, my - ny * (w0 + w1) / 4, mx - nx * (w0 + w1) / 4,
                       my - ny * (w0 + w1) / 4, x0 - nx * w0 / 2, y0 - ny * w0 / 2);
        cairo_close_path(cr);
        setCol(cr, bark);
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, ink_w);
        cairo_stroke(cr);
    };
    // a pointed leaf from its stalk's end along `angle`, with its midrib
    auto leafAt = [&](double x, double y, double angle, double size, bool shaded = false) {
        const double c = std::cos(angle), sn = std::sin(angle);
        auto to = [&](double a, double b) { return std::pair<double, double>(x + a * c - b * sn, y + a * sn + b * c); };
        const auto [tx, ty] = to(size, 0);
        const auto [ax, ay] = to(size * 0.35, -size * 0.3);
        const auto [bx, by] = to(size * 0.35, size * 0.3);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, ax, ay, ax + (tx - x) * 0.3, ay + (ty - y) * 0.3, tx, ty);
        cairo_curve_to(cr, bx + (tx - x) * 0.3, by + (ty - y) * 0.3, bx, by, x, y);
        cairo_close_path(cr);
        setCol(cr, shaded ? dark(leaf, 0.8) : leaf);
        cairo_fill_preserve(cr);
        setCol(cr, dark(t.leaf, 0.55));
        cairo_set_line_width(cr, ink_w * 0.8);
        cairo_stroke(cr);
        strokeLine(p, x, y, x + (tx - x) * 0.8, y + (ty - y) * 0.8, ink_w * 0.6, dark(t.leaf, 0.6));
    };
    const double leafSize = std::min(length * 0.2, std::min(roomUp, roomDown) * 1.1 + across * 0.15);
    // the twigs: one forking toward the roomier side, a shorter one the other way
    const double side = roomDown > roomUp ? 1 : -1;
    struct Twig {
        double at, reach, lean;
    };
    const std::vector<Twig> twigs = sapling ? std::vector<Twig>{{0.34 + 0.05 * rnd(seed, 1), 0.17, side * 0.8},
                                                                {0.48 + 0.05 * rnd(seed, 2), 0.13, -side * 0.7},
                                                                {0.62 + 0.05 * rnd(seed, 3), 0.16, side * 0.65},
                                                                {0.76 + 0.04 * rnd(seed, 4), 0.1, -side * 0.6}}
                                            : std::vector<Twig>{{0.42 + 0.06 * rnd(seed, 1), 0.32, side * 0.75},
                                                                {0.66 + 0.05 * rnd(seed, 2), 0.2, -side * 0.6}};
    for (const Twig& g : twigs) {
        const auto [x0, y0] = stemAt(g.at);
        const double room = (g.lean > 0 ? roomDown - y0 : roomUp + y0) - leafSize * 0.9 - ink_w;
        const double reach = std::min(length * g.reach, room / std::max(0.3, std::fabs(std::sin(g.lean))));
        const double x1 = x0 + reach * std::cos(g.lean), y1 = y0 + reach * std::sin(g.lean);
        const double w0 = thick * (1 - 0.7 * g.at) * 0.5;
        limb(x0, y0, x1, y1, w0, w0 * 0.4, reach * 0.06 * (g.lean > 0 ? -1 : 1));
        leafAt(x1, y1, g.lean + 0.35, leafSize * 0.8);
        leafAt(x1, y1, g.lean - 0.45, leafSize * 0.7, sapling);
        if (sapling) {
            // a leaf along the sprig and one on the stem at its foot
            leafAt((x0 + x1) / 2, (y0 + y1) / 2, g.lean + (g.lean > 0 ? -0.9 : 0.9), leafSize * 0.55, true);
            leafAt(x0, y0, g.lean * 0.5, leafSize * 0.5);
        }
    }
    // the stem over the twigs' feet (a branch's broken off square at its foot)
    const auto [tipX, tipY] = stemAt(1);
    const double tipLeaf = leafSize * 0.9;
    limb(0, 0, tipX - tipLeaf * 0.6, tipY, thick, thick * 0.22, bend * 0.1);
    if (sapling) {
        // the tuft at its top, leaves fanning from the tip
        leafAt(tipX - tipLeaf * 0.6, tipY, side * 0.55, tipLeaf * 0.75, true);
        leafAt(tipX - tipLeaf * 0.6, tipY, -side * 0.6, tipLeaf * 0.7, true);
    } else {
        // bark: a light streak along its top and a few dark ridges
        strokeLine(p, length * 0.05, -thick * 0.18, length * 0.45, bend * 0.2 - thick * 0.12,
                   std::max(0.6 * p.u, thick * 0.12), light(bark, 0.25));
        for (int i = 0; i < 3; ++i) {
            const double s0 = 0.12 + 0.2 * i + 0.04 * rnd(seed, 5 + i);
            const auto [x, y] = stemAt(s0);
            const double half = thick * (1 - 0.78 * s0) * 0.3;
            strokeLine(p, x, y - half, x + thick * 0.5, y + half * 0.6, ink_w * 0.7, dark(bark, 0.7));
        }
        // the broken foot: a pale splintered end
        oval(cr, 0, 0, thick * 0.16, thick * 0.42);
        setCol(cr, light(bark, 0.45));
        cairo_fill(cr);
    }
    leafAt(tipX - tipLeaf * 0.6, tipY, -side * 0.15, tipLeaf);
    cairo_restore(cr);
}

} // namespace

void drawTree(const Pen& p, const std::string& theme, const Words& w, uint32_t seed) {
    const Theme& t = themeNamed(theme);
    if (theme == "swamp" && w.any({"branch", "sapling"}) && !w.any({"stump", "log"})) {
        drawSwampBranch(p, t, w, seed);
        return;
    }
    cairo_t* cr = p.cr;
    if (theme == "swamp" && w.sub("weeping_willow")) {
        drawFarTree(p, t, seed);
        return;
    }
    if (w.sub("palm_row_on_hill")) {
        // a row of palms on a green hill in front of the far mountains: the
        // hill is opaque down from its top, the sky between the crowns is
        // left clear so the mountains behind show through
        cairo_push_group(cr);
        hillRange(p, 0.6, 0.15, t.hill, seed + 1, false);
        // lit along its crest, darker down its slope, with grass tufts
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        vgrad(cr, p.h * 0.45, p.h, light(t.hill, 0.15), dark(t.hill, 0.7));
        cairo_fill(cr);
        for (int i = 0; i < 60; ++i) {
            const double gx = p.w * rnd(seed, 500 + i), gy = p.h * (0.6 + 0.4 * rnd(seed, 560 + i));
            strokeLine(p, gx, gy, gx + p.u * 2, gy - p.u * 5, std::max(0.7, p.u * 0.8),
                       alpha(i & 1 ? light(t.hill, 0.3) : dark(t.hill, 0.6), 0.7));
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        for (int i = 0; i < 8; ++i) treeShape(p, t, theme, p.w * (0.06 + 0.125 * i), p.h, p.h * 0.8, seed + i);
        return;
    }
    if (w.has("palm") && w.has("top")) {
        palmCrown(p, t, seed, theme == "beach");
        return;
    }
    if (w.has("palm") && w.has("bottom")) {
        if (theme == "beach")
            beachPalmTrunk(p, t);
        else
            palmTrunk(p, t);
        return;
    }
    // (the snow's stumps on the ground are wider than tall; the branch
    // frame of its stump scenery is not one)
    if (theme == "snow" && w.has("stump") && p.w > p.h) {
        drawSnowStump(p, seed);
        return;
    }
    if (theme == "swamp" && w.has("stump")) {
        drawSwampStump(p, t, seed);
        return;
    }
    if (theme == "swamp" && w.is("log")) {
        drawSwampLog(p, t, seed);
        return;
    }
    if (theme == "swamp" && w.has("rocks") && w.has("trunk")) {
        drawSwampTrunkOnRocks(p, t, seed);
        return;
    }
    if (w.any({"stump", "log", "root"})) {
        // the other themes' stumps: broken off and flaring into roots, as
        // the swamp's are, in the theme's bark; a frame taller than wide is
        // the twig that grows out of one
        if (p.h > p.w * 1.5)
            drawSwampBranch(p, t, Words("branch upward"), seed);
        else
            drawSwampStump(p, t, seed);
        return;
    }
    if (w.any({"branch"})) {
        strokeLine(p, p.line(), p.h * 0.7, p.w - p.line(), p.h * 0.4, std::max(2.0, p.h * 0.2), t.trunk);
        for (int i = 0; i < 4; ++i) {
            oval(p.cr, p.w * (0.3 + 0.18 * i), p.h * (0.45 - 0.06 * i), p.w * 0.1, p.h * 0.2);
            inked(p, t.leaf);
        }
        return;
    }
    if (w.any({"leaf", "leaves", "top"}) && !w.has("palm")) {
        oval(p.cr, p.w / 2, p.h / 2, p.w / 2 - p.line(), p.h / 2 - p.line());
        inked(p, t.leaf);
        return;
    }
    if (w.has("forest") && w.has("bush") && theme == "lagoon") {
        // The bushes in front of the lagoon's dry border: bushes, standing
        // on the ground line 20 points over their frame's foot.
        Pen q = p;
        q.h = p.h - lagoonForestSunk(w) * p.u;
        drawBush(q, t, theme, seed, true);
        return;
    }
    if (w.has("forest")) {
        // Five trees whose crowns stay inside the frame: a level's border
        // forest shows its outer trees whole, never cut straight down.
        // A palm leans right by a fifth of its height: the row keeps that
        // much room at its right.
        const bool palm = theme == "lagoon" || theme == "beach";
        // The snow and the beach hang their border forests (and the snow its
        // front row) this many points below the ground line, over the soil
        // the level draws behind them: the trees stand on that line, their
        // feet in a drift of the ground's snow or sand, and nothing of them
        // shows below it.
        // The snow's forest behind is drawn 1/0.86 of its frame's size from
        // its foot, its front row at its own size.
        const double snowSunk = w.has("front") ? kSnowForestSunk : kSnowForestSunk * 0.86;
        const double sunk = (theme == "snow"     ? snowSunk
                             : theme == "beach"  ? kBeachForestSunk
                             : theme == "lagoon" ? lagoonForestSunk(w)
                                                 : 0) *
                            p.u;
        const double ground = p.h - sunk, height = ground;
        if (theme == "beach") {
            // The beach's border: three palms spread across the frame, the
            // tallest at its outer side and each further in lower, the
            // innermost leaning back out, so the crowns step down toward
            // the level one beside the other instead of standing in a bunch.
            const struct {
                double at, tall;
                bool back;
            } palms[] = {{0.10, 0.96, false}, {0.42, 0.68, false}, {0.86, 0.46, true}};
            for (int i = 0; i < 3; ++i) {
                const double hgt = height * palms[i].tall * (0.95 + 0.05 * rnd(seed, i));
                const double x = p.w * palms[i].at, base = ground + 2 * p.u;
                if (!palms[i].back) {
                    treeShape(p, t, theme, x, base, hgt, seed + i, hgt * 0.76);
                    continue;
                }
                // leaning the other way: drawn mirrored about the frame's middle
                cairo_save(cr);
                cairo_translate(cr, p.w, 0);
                cairo_scale(cr, -1, 1);
                treeShape(p, t, theme, p.w - x, base, hgt, seed + i, hgt * 0.76);
                cairo_restore(cr);
            }
        }
        const double crown = std::min(p.w * 0.4, height * 0.76), margin = crown / 2 + 2 * p.line();
        const double lean = palm ? std::min(0.22 * height, std::max(0.0, p.w - 2 * margin)) : 0;
        for (int i = 0; i < 5 && theme != "beach"; ++i) {
            const double x = margin + (p.w - 2 * margin - lean) * i / 4;
            // a palm no taller than its lean fits beside the frame's right side
            double hgt = height * (0.8 + 0.2 * rnd(seed, i));
            if (palm) hgt = std::min(hgt, (p.w - 2 * p.line() - x) / 0.22);
            treeShape(p, t, theme, x, ground + (sunk > 0 ? 2 * p.u : 0), hgt, seed + i, crown);
        }
        if (sunk > 0) {
            // the drift along the trees' feet: a low mound on the ground line
            // that thins out before the frame's sides
            const Col drift = theme == "beach" ? t.soil : t.surface;
            const double m = 2 * p.line(), top = ground - 9 * p.u, foot = ground + 4 * p.u;
            const auto crest = [&] {
                cairo_new_path(cr);
                cairo_move_to(cr, m, foot);
                const int humps = 6;
                for (int i = 0; i < humps; ++i) {
                    const double x0 = m + (p.w - 2 * m) * i / humps, x1 = m + (p.w - 2 * m) * (i + 1) / humps;
                    const double edge = (i == 0 || i == humps - 1) ? 0.45 : 0.0;
                    const double peak = top + (foot - top) * (edge + 0.25 * rnd(seed, 40 + i));
                    cairo_curve_to(cr, x0 + (x1 - x0) * 0.2, peak, x0 + (x1 - x0) * 0.8, peak, x1,
                                   i == humps - 1 ? foot : top + (foot - top) * 0.3);
                }
            };
            // filled down to its foot, outlined only along its top: its foot
            // lies on the ground's own cap and shows no line there
            crest();
            cairo_close_path(cr);
            setCol(cr, drift);
            cairo_fill(cr);
            crest();
            setCol(cr, dark(drift, 0.8));
            cairo_set_line_width(cr, std::max(1.0, 1.2 * p.u));
            cairo_stroke(cr);
        }
        return;
    }
    treeShape(p, t, theme, p.w / 2 - (theme == "lagoon" || theme == "beach" ? p.h * 0.1 : 0), p.h - p.line(),
              p.h - 2 * p.line(), seed, p.w - 3 * p.line());
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

// A cluster of the swamp's toadstools on a mossy foot: a big one in the
// middle, two smaller ones leaning out beside it, brown-red caps with pale
// spots and gills under their rims on pale stems.
void drawMushrooms(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w, h = p.h;
    struct Shroom {
        double x, capY, capRx, capRy, stemW, lean;
    };
    const Shroom shrooms[] = {
        {0.22, 0.5, 0.17, 0.16, 0.07, -0.06}, {0.78, 0.44, 0.19, 0.17, 0.08, 0.06}, {0.5, 0.24, 0.3, 0.22, 0.12, 0.0}};
    const Col cap = hex(0xa8402a), stem = hex(0xeee0c4);
    for (const Shroom& s : shrooms) {
        const double footX = w * s.x, topX = w * (s.x + s.lean), y0 = h * s.capY, y1 = h * 0.94;
        cairo_new_path(cr);
        cairo_move_to(cr, topX - w * s.stemW * 0.4, y0);
        cairo_curve_to(cr, topX - w * s.stemW * 0.5, h * 0.7, footX - w * s.stemW * 0.7, h * 0.85,
                       footX - w * s.stemW * 0.6, y1);
        cairo_line_to(cr, footX + w * s.stemW * 0.6, y1);
        cairo_curve_to(cr, footX + w * s.stemW * 0.7, h * 0.85, topX + w * s.stemW * 0.5, h * 0.7,
                       topX + w * s.stemW * 0.4, y0);
        cairo_close_path(cr);
        inked(p, stem);
        // the cap: a dome with the gills' dark band under its rim
        oval(cr, topX, y0 + h * s.capRy * 0.15, w * s.capRx * 0.9, h * s.capRy * 0.3);
        setCol(cr, hex(0x8a6a4a));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, topX - w * s.capRx, y0 + h * s.capRy * 0.1);
        cairo_curve_to(cr, topX - w * s.capRx, y0 - h * s.capRy * 1.3, topX + w * s.capRx, y0 - h * s.capRy * 1.3,
                       topX + w * s.capRx, y0 + h * s.capRy * 0.1);
        cairo_curve_to(cr, topX + w * s.capRx * 0.5, y0 - h * s.capRy * 0.05, topX - w * s.capRx * 0.5,
                       y0 - h * s.capRy * 0.05, topX - w * s.capRx, y0 + h * s.capRy * 0.1);
        cairo_close_path(cr);
        cairo_path_t* dome = cairo_copy_path(cr);
        vgrad(cr, y0 - h * s.capRy, y0, light(cap, 0.2), dark(cap, 0.75));
        cairo_fill(cr);
        cairo_append_path(cr, dome);
        cairo_path_destroy(dome);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            const double sx = topX + w * s.capRx * (-0.6 + 0.4 * i) * (0.8 + 0.2 * rnd(seed, i));
            const double sy = y0 - h * s.capRy * (0.45 + 0.3 * rnd(seed, i + 7) * (i % 2 ? 1 : 0.5));
            oval(cr, sx, sy, w * s.capRx * 0.12, h * s.capRy * 0.12);
            setCol(cr, hex(0xf4e8d0));
            cairo_fill(cr);
        }
    }
    // the moss along the foot
    drawFootTufts(p, hex(0x4a7a3a), seed, FootTufts{0.05, 0.9, 0.86, 0.06, 0.7, 0.9});
}

void paintMushrooms(const Job& j) {
    drawMushrooms(j.p, j.seed);
}

void paintTree(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const std::string& theme = j.theme;
    const uint32_t seed = j.seed;
    drawTree(p, theme, w, seed);
}

void paintHills(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const std::string& theme = j.theme;
    const Theme& t = j.t;
    const uint32_t seed = j.seed;
    // an island or a background hump stands alone in its frame
    if (theme == "swamp" && swampFarThingOf(w) > 0)
        drawSwampDetail(p, t, w);
    else if (theme != "city" && w.any({"island", "object"}))
        landSilhouette(p, t, theme, seed);
    else if (theme == "swamp" && w.sub("hills_over_marsh"))
        drawSwampHills(p, seed);
    else if (theme == "swamp" && w.has("mound"))
        drawSwampMound(p, t, seed);
    else
        drawHills(p, theme, seed, false);
}

void paintRock(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const Theme& t = j.t;
    const uint32_t seed = j.seed;
    const bool buried = w.has("dirt") || w.sub("detail_ball");
    drawRock(p, t, seed, buried, !buried && j.theme == "beach");
}

void paintBush(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const std::string& theme = j.theme;
    const Theme& t = j.t;
    const uint32_t seed = j.seed;
    if (w.has("seaweed") && w.any({"frond", "holdfast"})) {
        drawSeaweedPiece(p, w, seed);
    } else if (w.has("seaweed")) {
        drawSeabedClump(p, seed, w.has("stones"));
    } else if (w.is("pot")) {
        drawPlantPot(p, w);
    } else if (w.any({"leaves", "fronds"})) {
        drawPlantCrown(p, seed, w.has("fronds"));
    } else if (w.sub("map_corner")) {
        drawMapFrontFoliage(p, t, theme, seed, w.is("right"));
    } else if (theme == "snow" && w.has("evergreen")) {
        drawSnowShrub(p, t, seed);
    } else if (theme == "swamp" && w.has("tussock")) {
        drawSwampTussock(p, t, seed);
    } else if (theme == "swamp" && w.has("shrub")) {
        drawSwampShrub(p, t, seed);
    } else if (theme == "beach" && w.sub("beach_front_item") && !w.has("map")) {
        drawBeachFrontPlant(p, t, seed);
    } else {
        drawBush(p, t, theme, seed, w.any({"bush", "front"}) && !w.any({"plant", "grass", "reed"}));
    }
}

void paintHole(const Job& j) {
    const Pen& p = j.p;
    const Theme& t = j.t;
    drawHole(p, t, j.w, j.seed);
}

void paintCrate(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawCrate(p, w);
}

void paintBoard(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawBoard(p, w);
}

void paintPipe(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    if (w.is("bg") || w.is("front") || w.has("turn"))
        drawKioskPipe(p, w);
    else
        drawPipe(p);
}

void paintRope(const Job& j) {
    const Pen& p = j.p;
    drawRope(p);
}

void paintCloud(const Job& j) {
    const Pen& p = j.p;
    drawCloud(p);
}

} // namespace resgen::art
