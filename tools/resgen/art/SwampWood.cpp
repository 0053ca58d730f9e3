// The swamp's earth banks where a run of raised ground ends, its dead
// trees' stumps and fallen trunks, and the tussocks of marsh plants on its
// ground, and the things in its middle distance in the marsh's open water.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// A tuft of moss at a dead tree's foot: an inked oval of the moss's green.
void mossTuft(const Pen& p, double x, double y, double rx, double ry, const Col& moss) {
    cairo_t* cr = p.cr;
    oval(cr, x, y, rx, ry);
    setCol(cr, moss);
    cairo_fill_preserve(cr);
    setCol(cr, dark(moss, 0.6));
    cairo_set_line_width(cr, std::max(1.0, p.line() * 0.5));
    cairo_stroke(cr);
}

// The bank is drawn in points from the block's end (x 0) at the grass's top
// (y 0); the floor's grass starts 125 points lower. It is one piece of earth
// with the block: its grass shoulder rounds over the block's own corner,
// which it covers, and the earth front's edge runs on from under the
// shoulder down a slope to the floor, as the side of a real bank does. Its
// earth is the block's earth, shaded alike row for row, with a few stones
// bedded in it; the block's turf runs on over the shoulder and down the
// face into the floor's grass band, with tufts on it. (An upright face
// under the shoulder with a lighter heap of fallen earth against it read as
// a slope piece glued to a flat cliff; a bare earth face under a grass
// shoulder, with the floor's band ending against its toe, read as a ramp of
// dirt beside the slope's grassy one and the floor's grass pasted over it.)
void drawSwampBankEnd(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("swamp");
    cairo_t* cr = p.cr;
    const double u = p.u;
    constexpr double floorY = 125, band = 36, kFoot = 175, kBandFoot = 166;
    cairo_save(cr);
    cairo_scale(cr, u, u);
    // The slope's face from under the shoulder to where it meets the floor's
    // grass, and the toe in front of the floor's grass band down past the
    // band's foot (40 points under its top), so the band ends against the
    // slope and not in an upright edge against the block's foot.
    auto slope = [&] {
        cairo_curve_to(cr, 28, 32, 40, 56, 56, 76);
        cairo_curve_to(cr, 72, 96, 96, 116, 124, floorY + 1);
    };
    auto toe = [&] {
        cairo_curve_to(cr, 84, floorY + 6, 46, floorY + 20, 30, floorY + 38);
        cairo_curve_to(cr, 24, floorY + 44, 20, kFoot - 3, 18, kFoot);
    };
    // the face's row at x (its points along the slope, for what lies on it)
    auto faceAt = [](double x) {
        static const double pts[][2] = {{18, 16}, {28, 32}, {40, 50}, {56, 76}, {78, 100}, {100, 116}, {124, 126}};
        int i = 0;
        while (i < 5 && x > pts[i + 1][0]) ++i;
        const double k = std::clamp((x - pts[i][0]) / (pts[i + 1][0] - pts[i][0]), 0.0, 1.0);
        return pts[i][1] + (pts[i + 1][1] - pts[i][1]) * k;
    };
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 2, 0);
        cairo_curve_to(cr, 10, 0, 16, 6, 18, 16);
        slope();
        toe();
        cairo_line_to(cr, 0, kFoot);
        cairo_close_path(cr);
    };
    // the grass's top: over the shoulder, then down the face
    auto surfaceAt = [&](double x) {
        if (x <= 2) return 0.0;
        if (x <= 18) return 16 * std::pow((x - 2) / 16, 2.0);
        return faceAt(std::min(x, 124.0));
    };
    // The turf runs on from the block's over the shoulder and down the face,
    // as thick as the block's until the face nears the floor, where it
    // deepens to the foot of the floor's grass band; under the bank's earth
    // the floor's band reaches in from the foot down to the frame's foot
    // (the band hangs on under it), thinning to nothing at the block's end,
    // so the slope's grass and the floor's are one.
    auto turfFoot = [&](double x) {
        const double own = surfaceAt(x) + swampTurfDepth(x);
        const double k = std::clamp((surfaceAt(x) - 60) / 55, 0.0, 1.0);
        return std::max(own, own + (kBandFoot - own) * k * k * (3 - 2 * k));
    };
    auto floorTurfTop = [&](double x) {
        const double k = std::clamp(x / 70, 0.0, 1.0);
        return kFoot - (kFoot - floorY) * k * k * (3 - 2 * k);
    };
    // Everything inside is drawn as one picture and cut out along the
    // outline once, so its edge shows no earth under the turf.
    cairo_push_group(cr);
    // The earth in section, painted as the block's with the same strata at
    // the same heights (row 0 is the block's grass top, 140 points over the
    // floor's line); the block's strata waves are at their crest where its
    // body ends, which is this frame's column 0, so the layers run on.
    paintSwampEarth(cr, {130, 0, kFoot, 140, 0, 200, surfaceAt, band, kFoot - 10, 1000, false, 24, seed, 3, 6, 0,
                         swampBankStrata()});
    // a few stones bedded in the earth under the turf, larger toward its foot
    for (int i = 0; i < 6; ++i) {
        const double k = (i + 0.3 + 0.4 * rnd(seed, i)) / 6;
        const double x = 12 + 50 * k;
        const double r = 1.8 + 2.5 * rnd(seed, i + 40) * (0.5 + k);
        const double y = turfFoot(x) + 4 + r + 10 * rnd(seed, i + 20);
        if (y + r > floorTurfTop(x) - 3) continue;
        const bool stone = i % 2 == 0;
        oval(cr, x, y, r * 1.35, r);
        setCol(cr, stone ? hex(0x6f685c) : dark(t.soil, 0.72));
        cairo_fill(cr);
        if (stone) {
            oval(cr, x - r * 0.3, y - r * 0.35, r * 0.55, r * 0.3);
            setCol(cr, alpha(hex(0xa8a090), 0.8));
            cairo_fill(cr);
        }
    }
    // roots hanging from under the turf into the earth
    for (int i = 0; i < 4; ++i) {
        const double x0 = 8 + 12 * i + 4 * rnd(seed, 90 + i), y0 = turfFoot(x0) - 2;
        const double len = 8 + 8 * rnd(seed, 95 + i);
        if (y0 + len > floorTurfTop(x0)) continue;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + len * 0.2, y0 + len * 0.3, x0 + len * 0.3, y0 + len * 0.7, x0 + len * 0.25, y0 + len);
        setCol(cr, hex(0x3a281a));
        cairo_set_line_width(cr, 2.2 - 0.35 * i);
        cairo_stroke_preserve(cr);
        setCol(cr, hex(0x9c7a56));
        cairo_set_line_width(cr, 1.0 - 0.15 * i);
        cairo_stroke(cr);
    }
    // the floor's band reaching in under the earth, and the turf over it all
    cairo_new_path(cr);
    for (double x = 0; x <= 130; x += 0.5) cairo_line_to(cr, x, floorTurfTop(x) - 1.6);
    cairo_line_to(cr, 130, kFoot + 1);
    cairo_line_to(cr, 0, kFoot + 1);
    cairo_close_path(cr);
    setCol(cr, alpha(dark(t.surface, 0.55), 0.55));
    cairo_fill(cr);
    cairo_new_path(cr);
    for (double x = 0; x <= 130; x += 0.5) cairo_line_to(cr, x, floorTurfTop(x));
    cairo_line_to(cr, 130, kFoot + 1);
    cairo_line_to(cr, 0, kFoot + 1);
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    paintSwampTurf(cr, {0, 130, 0, [&](double x) { return surfaceAt(x) - 1; }, turfFoot, t.surface});
    cairo_pop_group_to_source(cr);
    outline();
    cairo_fill(cr);
    // grass curling over the shoulder, and tufts sprouting on the slope
    auto blade = [&](double x, double y, double dx, double dy, double bend, const Col& c) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - 1.4, y);
        cairo_curve_to(cr, x + bend, y + dy * 0.5, x + dx - 0.5, y + dy * 0.8, x + dx, y + dy);
        cairo_curve_to(cr, x + dx * 0.6 + 0.6, y + dy * 0.6, x + bend + 1.4, y + dy * 0.3, x + 1.4, y);
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill(cr);
    };
    for (int i = 0; i < 7; ++i) {
        const double k = (i + 0.5) / 7;
        const double x = 2 + 16 * k, y = faceAt(std::max(18.0, x)) * k * k;
        blade(x, y, 6 + 4 * rnd(seed, 100 + i), 8 + 10 * rnd(seed, 110 + i), 5,
              i % 2 ? dark(t.surface, 0.8) : light(t.surface, 0.1));
    }
    for (int i = 0; i < 5; ++i) {
        const double k = 0.12 + 0.8 * (i + rnd(seed, 120 + i) * 0.6) / 5;
        const double x = 26 + 96 * k, y = faceAt(x) + 1;
        for (int b = -1; b <= 1; ++b)
            blade(x + 2 * b, y, 3 * b, -(6 + 5 * rnd(seed, 130 + i + b)), 0.5 * b,
                  b == 0 ? t.surface : dark(t.surface, 0.85));
    }
    // the floor's grass growing up over the slope's foot (where the floor's
    // band lies open, not under the bank's earth)
    for (int i = 0; i < 12; ++i) {
        const double x = 20 + 9 * i + 3 * rnd(seed, 140 + i);
        if (floorTurfTop(x) > floorY + 2) continue;
        blade(x, floorY + 2, 2 * (rnd(seed, 150 + i) - 0.5), -(5 + 5 * rnd(seed, 160 + i)), 0.3,
              i % 2 ? t.surface : dark(t.surface, 0.85));
    }
    cairo_restore(cr);
}

// A dead tree's stump standing on its frame's foot: its trunk broken off in
// a jagged crown of splinters over pale torn wood, grooved bark lit from the
// left, roots flaring out over the ground, a broken branch's stub and moss
// at its foot.
void drawSwampStump(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const Col bark = mix(t.trunk, hex(0x6a5038), 0.5), ink = dark(t.trunk, 0.45);
    const Col wood = hex(0xc9a77a), moss = mix(t.leaf, t.surface, 0.5);
    const double cx = W * 0.5, rx = std::min(W * 0.25, H * 0.42), foot = H - lw;
    const double topY = H * 0.3;
    // the jagged top across the trunk, left to right
    std::vector<std::pair<double, double>> crown;
    const int jags = 7;
    for (int i = 0; i <= jags; ++i) {
        const double x = cx - rx + 2 * rx * i / jags;
        const double tall = (i == 1) ? 0.22 : (i & 1) ? 0.1 + 0.1 * rnd(seed, i) : 0.3 + 0.08 * rnd(seed, i);
        crown.emplace_back(x, lw + (topY - lw) * tall / 0.38 * 0.95);
    }
    crown.front().second = topY + H * 0.04;
    crown.back().second = topY + H * 0.02;
    auto trunk = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, crown.front().first, crown.front().second);
        for (const auto& [x, y] : crown) cairo_line_to(cr, x, y);
        // the right side down into its roots
        cairo_curve_to(cr, cx + rx * 1.02, H * 0.62, cx + rx * 1.15, H * 0.8, W - lw * 1.5, foot);
        cairo_line_to(cr, cx + rx * 1.2, foot);
        cairo_curve_to(cr, cx + rx * 1.0, foot - H * 0.1, cx + rx * 0.75, foot - H * 0.1, cx + rx * 0.55, foot);
        cairo_line_to(cr, cx - rx * 0.35, foot);
        cairo_curve_to(cr, cx - rx * 0.6, foot - H * 0.09, cx - rx * 0.95, foot - H * 0.08, cx - rx * 1.25, foot);
        cairo_line_to(cr, lw * 1.5, foot);
        cairo_curve_to(cr, cx - rx * 1.15, H * 0.8, cx - rx * 1.02, H * 0.62, crown.front().first,
                       crown.front().second);
        cairo_close_path(cr);
    };
    // a broken branch's stub out of the right side, with its pale end
    const double sy = H * 0.52, sx = cx + rx * 0.9;
    cairo_new_path(cr);
    cairo_move_to(cr, sx - rx * 0.1, sy + H * 0.08);
    cairo_line_to(cr, sx + rx * 0.55, sy - H * 0.12);
    cairo_line_to(cr, sx + rx * 0.7, sy - H * 0.05);
    cairo_line_to(cr, sx - rx * 0.05, sy + H * 0.16);
    cairo_close_path(cr);
    fillStroke(p, bark, ink, lw * 0.8);
    oval(cr, sx + rx * 0.62, sy - H * 0.085, rx * 0.1, H * 0.04);
    setCol(cr, wood);
    cairo_fill(cr);
    // the trunk, lit from the left
    trunk();
    cairo_pattern_t* shade = cairo_pattern_create_linear(cx - rx, 0, cx + rx, 0);
    cairo_pattern_add_color_stop_rgb(shade, 0, light(bark, 0.2).r, light(bark, 0.2).g, light(bark, 0.2).b);
    cairo_pattern_add_color_stop_rgb(shade, 0.55, bark.r, bark.g, bark.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark(bark, 0.7).r, dark(bark, 0.7).g, dark(bark, 0.7).b);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    setCol(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // inside the trunk: torn pale wood under the splinters, then the grooves
    cairo_save(cr);
    trunk();
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, crown.front().first, crown.front().second);
    for (const auto& [x, y] : crown) cairo_line_to(cr, x, y);
    for (int i = jags; i >= 0; --i) cairo_line_to(cr, crown[i].first, crown[i].second + H * 0.07);
    cairo_close_path(cr);
    setCol(cr, wood);
    cairo_fill(cr);
    for (int i = 1; i < jags; ++i) {
        const auto& [x, y] = crown[i];
        strokeLine(p, x, y + H * 0.01, x + (rnd(seed, 30 + i) - 0.5) * rx * 0.2, y + H * 0.07, std::max(1.0, lw * 0.5),
                   hex(0x8c6c48));
    }
    for (int i = 0; i < 7; ++i) {
        const double k = (i + 0.5) / 7 - 0.5;
        const double x0 = cx + 2 * k * rx * 0.9, x1 = cx + 2 * k * rx * (1.2 + 0.15 * rnd(seed, i + 40));
        cairo_new_path(cr);
        cairo_move_to(cr, x0, topY + H * 0.06);
        cairo_curve_to(cr, x0 + W * 0.03 * (rnd(seed, i + 50) - 0.5), H * 0.55, x1, H * 0.72, x1, foot);
        setCol(cr, dark(bark, 0.5));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
        cairo_stroke(cr);
    }
    // a knot-hole
    oval(cr, cx - rx * 0.25, H * 0.55, rx * 0.14, H * 0.06);
    setCol(cr, dark(bark, 0.35));
    cairo_fill(cr);
    cairo_restore(cr);
    // moss at the foot, between the roots
    for (int i = 0; i < 4; ++i) {
        const double x = cx + rx * (-1.1 + 0.75 * i + 0.2 * rnd(seed, 70 + i));
        mossTuft(p, x, foot - H * 0.03, rx * (0.25 + 0.1 * rnd(seed, 75 + i)), H * 0.05, moss);
    }
}

// A fallen trunk lying along the frame's foot: its sawn end at the left a
// disc of pale wood with growth rings, its other end broken off in
// splinters, its bark grooved along its length and lit from above, a
// broken branch's stub on its back and moss along its foot.
void drawSwampLog(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const Col bark = mix(t.trunk, hex(0x6a5038), 0.5), ink = dark(t.trunk, 0.45);
    const Col wood = hex(0xc9a77a), ring = hex(0x9c7850), moss = mix(t.leaf, t.surface, 0.5);
    const double foot = H - lw, d = H * 0.6, endX = W * 0.1, tipX = W - lw * 2;
    const double topY = foot - d, tipTop = foot - d * 0.85;
    // a stub of a branch on its back, behind the trunk
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.56, topY + d * 0.2);
    cairo_line_to(cr, W * 0.62, topY - d * 0.35);
    cairo_line_to(cr, W * 0.66, topY - d * 0.3);
    cairo_line_to(cr, W * 0.64, topY + d * 0.2);
    cairo_close_path(cr);
    fillStroke(p, bark, ink, lw * 0.8);
    oval(cr, W * 0.64, topY - d * 0.33, W * 0.022, d * 0.05);
    setCol(cr, wood);
    cairo_fill(cr);
    // the trunk, its broken end in splinters
    cairo_new_path(cr);
    cairo_move_to(cr, endX, topY);
    cairo_curve_to(cr, W * 0.4, topY - d * 0.02, W * 0.7, tipTop - d * 0.02, tipX - W * 0.06, tipTop);
    const int jags = 5;
    for (int i = 0; i <= jags; ++i) {
        const double y = tipTop + (foot - tipTop) * i / jags;
        cairo_line_to(cr, (i & 1) ? tipX : tipX - W * (0.03 + 0.04 * rnd(seed, i)), y);
    }
    cairo_line_to(cr, endX, foot);
    cairo_close_path(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, topY, 0, foot);
    cairo_pattern_add_color_stop_rgb(shade, 0, light(bark, 0.25).r, light(bark, 0.25).g, light(bark, 0.25).b);
    cairo_pattern_add_color_stop_rgb(shade, 0.45, bark.r, bark.g, bark.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark(bark, 0.65).r, dark(bark, 0.65).g, dark(bark, 0.65).b);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    setCol(cr, ink);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the grooves along the bark
    for (int i = 0; i < 5; ++i) {
        const double k = (i + 0.6) / 5.5;
        const double y0 = topY + d * k, y1 = tipTop + (foot - tipTop) * k;
        cairo_new_path(cr);
        cairo_move_to(cr, endX + W * 0.02, y0);
        cairo_curve_to(cr, W * 0.35, y0 + d * 0.04 * (rnd(seed, 10 + i) - 0.5), W * 0.65,
                       y1 + d * 0.05 * (rnd(seed, 15 + i) - 0.5), tipX - W * 0.08, y1);
        setCol(cr, dark(bark, 0.5));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.7));
        cairo_stroke(cr);
    }
    // pale torn wood in the broken end
    for (int i = 0; i < 3; ++i) {
        const double y = tipTop + (foot - tipTop) * (0.2 + 0.3 * i);
        strokeLine(p, tipX - W * 0.05, y, tipX - W * 0.01, y + d * 0.05, std::max(1.0, lw * 0.8), wood);
    }
    // the sawn end: a disc of wood with its rings
    const double cy = (topY + foot) / 2, ry = d / 2, rx = W * 0.07;
    oval(cr, endX, cy, rx, ry);
    fillStroke(p, wood, ink, lw);
    for (int r = 1; r <= 3; ++r) {
        oval(cr, endX + rx * 0.05 * r, cy, rx * (1 - 0.24 * r), ry * (1 - 0.24 * r));
        setCol(cr, ring);
        cairo_set_line_width(cr, std::max(1.0, lw * 0.5));
        cairo_stroke(cr);
    }
    // moss along its foot
    for (int i = 0; i < 4; ++i) {
        const double x = W * (0.25 + 0.17 * i + 0.05 * rnd(seed, 30 + i));
        mossTuft(p, x, foot - d * 0.06, W * (0.05 + 0.02 * rnd(seed, 35 + i)), d * 0.08, moss);
    }
}

// A fallen trunk lying across a heap of rocks: the rocks at the middle of
// the frame's foot, the trunk rising from the ground at the left over them
// to its broken end at the right.
void drawSwampTrunkOnRocks(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const Col bark = mix(t.trunk, hex(0x6a5038), 0.5), ink = dark(t.trunk, 0.45), wood = hex(0xc9a77a);
    const double foot = H - lw;
    // the rocks under the trunk, the largest in the middle
    const struct {
        double x, w, h;
    } rocks[] = {{0.26, 0.26, 0.5}, {0.66, 0.3, 0.62}, {0.46, 0.34, 0.8}, {0.84, 0.2, 0.4}};
    for (int i = 0; i < 4; ++i) {
        const double rw = W * rocks[i].w, rh = H * rocks[i].h;
        inBox(p, W * rocks[i].x - rw / 2, foot - rh, rw, rh, [&](const Pen& q) { drawRock(q, t, seed + i); });
    }
    // the trunk: from the ground at the left up over the rocks
    const double x0 = W * 0.05, y0 = foot - H * 0.2, x1 = W * 0.93, y1 = H * 0.32, half = H * 0.19;
    const double dx = x1 - x0, dy = y1 - y0, n = std::hypot(dx, dy), nx = -dy / n * half, ny = dx / n * half;
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + nx, y0 + ny);
    cairo_line_to(cr, x0 - nx, y0 - ny);
    cairo_line_to(cr, x1 - nx * 0.85, y1 - ny * 0.85);
    for (int i = 1; i < 5; ++i) {
        const double k = 0.85 - 1.7 * i / 5;
        const double back = (i & 1) ? W * 0.04 : 0;
        cairo_line_to(cr, x1 + nx * k - back, y1 + ny * k);
    }
    cairo_line_to(cr, x1 + nx * 0.85, y1 + ny * 0.85);
    cairo_close_path(cr);
    {
        // round: lit along its upper side, shaded under
        cairo_pattern_t* g = cairo_pattern_create_linear(x0 - nx, y0 - ny, x0 + nx, y0 + ny);
        const Col lit = light(bark, 0.2), shade = dark(bark, 0.6);
        cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
        cairo_pattern_add_color_stop_rgb(g, 0.5, bark.r, bark.g, bark.b);
        cairo_pattern_add_color_stop_rgb(g, 1, shade.r, shade.g, shade.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // its lit back and grooves
    strokeLine(p, x0 + dx * 0.08 - nx * 0.55, y0 + dy * 0.08 - ny * 0.55, x0 + dx * 0.85 - nx * 0.55,
               y0 + dy * 0.85 - ny * 0.55, std::max(1.0, half * 0.25), light(bark, 0.25));
    for (int i = 0; i < 3; ++i) {
        const double k = -0.3 + 0.35 * i;
        strokeLine(p, x0 + dx * 0.1 + nx * k, y0 + dy * 0.1 + ny * k, x0 + dx * 0.88 + nx * k, y0 + dy * 0.88 + ny * k,
                   std::max(1.0, lw * 0.6), dark(bark, 0.5));
    }
    // the sawn foot end: pale wood
    oval(cr, x0, y0, half * 0.35, half);
    fillStroke(p, wood, ink, lw * 0.8);
    (void)seed;
}

// A strip of marsh grass along the ground's edge, its foot on the frame's
// bottom: clumps of blades at uneven spacing with bare gaps between some,
// each blade of its own height, width, lean and shade, curving as it rises
// (a row of even triangles read as a pasted band, not grass). The back
// blades of a clump are darker and drawn first.
void drawSwampGrassStrip(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, m = std::max(1.0, p.u);
    const Col leaf = t.leaf;
    auto blade = [&](double x, double half, double height, double lean, const Col& c) {
        const double tx = std::clamp(x + lean, m + half, W - m - half), ty = std::max(m, H - height);
        // the blade bows out toward its lean and narrows to a point
        const double bx = x + lean * 0.25, by = H - height * 0.55;
        cairo_new_path(cr);
        cairo_move_to(cr, x - half, H);
        cairo_curve_to(cr, bx - half * 0.8, by, tx - half * 0.2, ty + height * 0.15, tx, ty);
        cairo_curve_to(cr, tx + half * 0.2, ty + height * 0.2, bx + half * 0.6, by, x + half, H);
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill_preserve(cr);
        setCol(cr, alpha(dark(c, 0.6), 0.5));
        cairo_set_line_width(cr, std::max(0.8, p.line() * 0.35));
        cairo_stroke(cr);
    };
    int k = 0;
    for (double x = W * (0.01 + 0.03 * rnd(seed, 1)); x < W * 0.985; ++k) {
        const int blades = 3 + static_cast<int>(4 * rnd(seed, 10 + k));
        const double spread = H * (0.15 + 0.25 * rnd(seed, 20 + k));
        const double tall = H * (0.62 + 0.38 * rnd(seed, 30 + k));
        for (int pass = 0; pass < 2; ++pass)
            for (int b = 0; b < blades; ++b) {
                const int i = 40 * k + b;
                const bool back = rnd(seed, 1000 + i) < 0.45;
                if (back != (pass == 0)) continue;
                const double bx = std::clamp(x + spread * (rnd(seed, 2000 + i) - 0.5), m * 3, W - m * 3);
                const double height = tall * (0.5 + 0.5 * rnd(seed, 3000 + i));
                const double lean = H * 0.45 * (rnd(seed, 4000 + i) - 0.5) + (bx - x) * 0.6;
                const double half = H * (0.025 + 0.035 * rnd(seed, 5000 + i));
                const double shade = back ? 0.64 + 0.14 * rnd(seed, 6000 + i) : 0.8 + 0.2 * rnd(seed, 6000 + i);
                blade(bx, half, height, lean, rnd(seed, 7000 + i) < 0.25 ? light(leaf, 0.15) : dark(leaf, shade));
            }
        // the next clump near, or past a bare gap (one every few clumps)
        x += rnd(seed, 50 + k) < 0.15 || k % 6 == 4 ? H * (0.5 + 0.5 * rnd(seed, 60 + k))
                                                    : H * (0.15 + 0.3 * rnd(seed, 60 + k));
    }
}

// A tussock of marsh plants rooted a little under the frame's middle (the
// game lays the frame's middle on the walking line): a fan of grass blades,
// a few reeds with their brown cattail heads, and the frame clear below.
void drawSwampTussock(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    const double base = H * 0.6;
    const Col grass = t.surface, deep = dark(t.leaf, 0.85), reed = mix(t.leaf, hex(0x8a8a40), 0.4);
    auto blade = [&](double x, double lean, double tip, double width, const Col& c) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - width, base);
        cairo_curve_to(cr, x - width * 0.5, base - (base - tip) * 0.5, x + lean * 0.6, tip + (base - tip) * 0.2,
                       x + lean, tip);
        cairo_curve_to(cr, x + lean * 0.5, tip + (base - tip) * 0.3, x + width * 0.6, base - (base - tip) * 0.4,
                       x + width, base);
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill_preserve(cr);
        setCol(cr, dark(c, 0.6));
        cairo_set_line_width(cr, std::max(0.6, p.u * 0.5));
        cairo_stroke(cr);
    };
    // the reeds, behind the grass
    const int reeds = std::max(2, static_cast<int>(W / (40 * p.u)));
    for (int i = 0; i < reeds; ++i) {
        const double x = W * (0.15 + 0.7 * (i + 0.5 * rnd(seed, i)) / reeds);
        const double top = H * (0.02 + 0.08 * rnd(seed, 10 + i)), lean = W * 0.02 * (rnd(seed, 20 + i) - 0.5);
        strokeLine(p, x, base, x + lean, top, std::max(1.0, p.u * 1.2), reed);
        rrect(cr, x + lean - 2.2 * p.u, top + H * 0.04, 4.4 * p.u, H * 0.16, 2.2 * p.u);
        fillStroke(p, hex(0x6a4426), hex(0x3a2414), std::max(0.6, p.u * 0.6));
    }
    // the grass fanning out over the tussock, darker at its back
    for (int layer = 0; layer < 2; ++layer) {
        const int n = static_cast<int>(W / (7 * p.u));
        for (int i = 0; i < n; ++i) {
            const double k = (i + 0.5) / n;
            const double x = W * (0.06 + 0.88 * k);
            const double hump = std::sin(k * M_PI);
            const double tip =
                base - (base - H * 0.08) * (0.35 + 0.65 * hump) * (0.7 + 0.3 * rnd(seed, 40 + i + layer * 50));
            const double lean = (k - 0.5) * W * 0.12 + W * 0.02 * (rnd(seed, 30 + i) - 0.5);
            blade(x, lean, layer == 0 ? tip - H * 0.04 : tip, 2.4 * p.u,
                  layer == 0 ? deep : (i & 1 ? grass : light(grass, 0.1)));
        }
    }
}

// A swamp shrub rooted a little under the frame's middle (the game lays the
// frame's middle on the walking line): a few dark woody stems fan out from
// one root, each carrying pointed leaves along it and a tuft at its tip, so
// its outline is a ragged edge of leaf tips over the stems between them, and
// blades of marsh grass hide where it comes out of the bank; the frame is
// clear below. Round lobes alone filling the frame read as a green ball
// lying on the grass.
void drawSwampShrub(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, u = p.u;
    const double base = H * 0.62, rootX = W * 0.5;
    const Col wood = hex(0x4a3422), leaf = t.leaf, deep = dark(t.leaf, 0.7), grass = t.surface;
    const auto leafAt = [&](double x, double y, double angle, double len, const Col& c) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, len * 0.3, -len * 0.28, len * 0.7, -len * 0.22, len, 0);
        cairo_curve_to(cr, len * 0.7, len * 0.22, len * 0.3, len * 0.28, 0, 0);
        cairo_close_path(cr);
        cairo_restore(cr);
        fillStroke(p, c, dark(leaf, 0.45), std::max(0.6, 0.6 * u));
    };
    // the stems, from the root out to their tips
    const int stems = 6;
    struct Stem {
        double x, y, bend;
    };
    std::vector<Stem> tips;
    for (int i = 0; i < stems; ++i) {
        const double k = (i + 0.5) / stems;
        const double x = W * (0.08 + 0.84 * k) + W * 0.03 * (rnd(seed, i) - 0.5);
        const double y = H * (0.06 + 0.28 * std::fabs(2 * k - 1)) + H * 0.05 * rnd(seed, 10 + i);
        tips.push_back({x, y, (k - 0.5) * W * 0.15});
    }
    // the leaves behind the stems, darker, then the stems, then the leaves in front
    for (int layer = 0; layer < 2; ++layer) {
        for (size_t i = 0; i < tips.size(); ++i) {
            const Stem& st = tips[i];
            const int along = 5;
            for (int j = 1; j <= along; ++j) {
                const double f = 0.35 + 0.65 * j / along;
                const double x = rootX + (st.x - rootX) * f + st.bend * std::sin(f * M_PI) * 0.5;
                const double y = base + (st.y - base) * f;
                const double out = std::atan2(st.y - base, st.x - rootX);
                const double side = (j + static_cast<int>(i) + layer) % 2 ? 0.9 : -0.9;
                const double len = H * (0.13 + 0.06 * rnd(seed, 100 + 10 * static_cast<int>(i) + j)) * (1.1 - 0.3 * f);
                leafAt(x, y, out + side + 0.2 * (rnd(seed, 200 + 10 * static_cast<int>(i) + j) - 0.5), len,
                       layer == 0 ? deep : ((i + j) % 2 ? leaf : light(leaf, 0.12)));
            }
            if (layer == 1) leafAt(st.x, st.y, std::atan2(st.y - base, st.x - rootX), H * 0.12, light(leaf, 0.08));
        }
        if (layer == 0)
            for (const Stem& st : tips) {
                cairo_new_path(cr);
                cairo_move_to(cr, rootX, base);
                cairo_curve_to(cr, rootX + (st.x - rootX) * 0.3, base - (base - st.y) * 0.4,
                               (rootX + st.x) / 2 + st.bend, (base + st.y) / 2, st.x, st.y);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_width(cr, std::max(1.5, 2.6 * u));
                setCol(cr, dark(wood, 0.6));
                cairo_stroke_preserve(cr);
                cairo_set_line_width(cr, std::max(1.0, 1.6 * u));
                setCol(cr, wood);
                cairo_stroke(cr);
            }
    }
    // marsh grass round the root, hiding where the stems leave the bank
    const int blades = 9;
    for (int i = 0; i < blades; ++i) {
        const double x = W * (0.3 + 0.4 * (i + rnd(seed, 320 + i)) / blades);
        const double tip = base - H * (0.1 + 0.16 * rnd(seed, 300 + i));
        const double lean = (x - rootX) * 1.2 + W * 0.06 * (rnd(seed, 340 + i) - 0.5);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 1.6 * u, base + H * 0.04);
        cairo_curve_to(cr, x - 0.8 * u, base - (base - tip) * 0.5, x + lean * 0.6, tip + 2 * u, x + lean, tip);
        cairo_curve_to(cr, x + lean * 0.5, tip + 3 * u, x + 0.8 * u, base - (base - tip) * 0.4, x + 1.6 * u,
                       base + H * 0.04);
        cairo_close_path(cr);
        fillStroke(p, i & 1 ? grass : dark(grass, 0.85), dark(grass, 0.55), std::max(0.6, 0.5 * u));
    }
}

// A grassy mound on the swamp floor filling its frame, which a hunter walks
// over. Its outline is one dome from foot to foot: highest in the middle,
// its height falling as the distance from the middle to a power, so that its
// flanks lean out all the way down and meet the ground beside it at the
// frame's ends at no more than the slope of the raised ground's ramps
// (swampMoundHeight; the level's polygons follow the same outline). Earth
// under a cap of turf that runs down both flanks, and along its foot the
// floor's own grass band in front of it, its top torn into tufts, so that
// the mound rises out of the floor's grass instead of standing on it. (A
// slab with upright sides, rounded top corners and a ruler-flat earth foot
// read as a box pasted over the grass.)
double swampMoundHeight(double d, double width, double height) {
    const double half = width / 2, peak = kSwampMoundPeak * height;
    const double power = std::clamp(kSwampMoundFootSlope * half / peak, 2.0, 3.0);
    return peak * (1 - std::pow(std::clamp(std::fabs(d), 0.0, 1.0), power));
}

void drawSwampMound(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, u = p.u, lw = p.line();
    // the grass's top row at a column, in pixels
    auto surfaceAt = [&](double x) { return H - u * swampMoundHeight(2 * x / W - 1, W / u, H / u); };
    auto shape = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, H);
        for (double x = 0; x <= W; x += W / 96) cairo_line_to(cr, x, surfaceAt(x));
        cairo_line_to(cr, W, surfaceAt(W));
        cairo_line_to(cr, W, H);
        cairo_close_path(cr);
    };
    shape();
    vgrad(cr, 0, H, t.soil, dark(t.soil, 0.8));
    cairo_fill(cr);
    cairo_save(cr);
    shape();
    cairo_clip(cr);
    // the floor's grass band runs along the foot, this high over it, its
    // top a row of tufts of uneven heights
    const double band = kSwampMoundFootGrass * u;
    auto bandTop = [&](double x) {
        const double k = std::fabs(std::fmod(x / (9 * u) + 0.4 * std::sin(x / (23 * u)) + 1, 1.0) - 0.5);
        return H - band * (0.75 + 0.5 * k);
    };
    for (int i = 0; i < 7; ++i) {
        const double r = H * (0.05 + 0.04 * rnd(seed, 50 + i));
        const double x = W * (0.2 + 0.6 * rnd(seed, 40 + i));
        const double y = surfaceAt(x) + (bandTop(x) - surfaceAt(x)) * (0.45 + 0.35 * rnd(seed, 60 + i));
        oval(cr, x, y, r * 1.5, r);
        setCol(cr, i % 3 ? dark(t.soil, 0.7) : hex(0x7d766a));
        cairo_fill(cr);
    }
    // the turf over it, its soft underside wandering
    const double cap = std::max(H * 0.3, 10.0 * u);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    for (double x = 0; x <= W; x += W / 192) {
        const double k = std::fabs(std::fmod(x / (25 * u), 1.0) - 0.5) * 2;
        cairo_line_to(cr, x, surfaceAt(x) + cap * (0.75 + 0.35 * k));
    }
    cairo_line_to(cr, W, 0);
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    // the light along its crest, down both flanks
    cairo_new_path(cr);
    for (double x = 0; x <= W; x += W / 96) cairo_line_to(cr, x, surfaceAt(x) + cap * 0.15);
    setCol(cr, light(t.surface, 0.3));
    cairo_set_line_width(cr, cap * 0.3);
    cairo_stroke(cr);
    // the floor's band along the foot, in front of the earth
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H);
    for (double x = 0; x <= W; x += u) cairo_line_to(cr, x, std::min(bandTop(x), H));
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    cairo_restore(cr);
    // its outline over the sky, not along the foot, where the grass goes on
    cairo_new_path(cr);
    for (double x = 0; x <= W; x += W / 96) cairo_line_to(cr, x, surfaceAt(x) + lw / 2);
    setCol(cr, dark(t.surface, 0.55));
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // tufts along its top and its foot
    auto tuft = [&](double x, double y, double tall, const Col& c) {
        for (int b = -1; b <= 1; ++b) {
            cairo_new_path(cr);
            cairo_move_to(cr, x + b * tall * 0.25 - tall * 0.08, y);
            cairo_line_to(cr, x + b * tall * 0.45, y - tall * (b == 0 ? 1 : 0.75));
            cairo_line_to(cr, x + b * tall * 0.25 + tall * 0.08, y);
            cairo_close_path(cr);
            setCol(cr, c);
            cairo_fill(cr);
        }
    };
    const double tall = std::min(H * 0.3, 12 * u);
    for (int i = 0; i < 9; ++i) {
        const double x = W * (0.12 + 0.76 * (i + 0.5 * rnd(seed, i)) / 9);
        tuft(x, surfaceAt(x) + tall * 0.5, tall * (0.7 + 0.3 * rnd(seed, 10 + i)),
             i & 1 ? t.surface : dark(t.surface, 0.85));
    }
    for (int i = 0; i < 14; ++i) {
        const double x = W * (0.03 + 0.94 * (i + 0.5 * rnd(seed, 20 + i)) / 14);
        tuft(x, H, tall * (0.8 + 0.4 * rnd(seed, 30 + i)), dark(t.surface, 0.9));
    }
}

static int swampFarThingOf(const Words& w);
// The number of the marsh's open water among the far things' words.
constexpr int kSwampMarshWater = 6;

// The marsh's open water seen from its near shore: the level lays these side
// by side along the band between the far shore's mist and the floor's grass,
// under the far things' banks, so that each bank stands in water. Its top row
// is the far water line, a pale shine where the water meets the mist; under
// it the water darkens toward the shore, blue-green under the grey-green sky,
// with light ripple lines that lengthen and part wider toward the viewer,
// each over the dark trough of its wave. No ripple is cut by the frame's
// sides: one running off an edge goes on from the other, so frames laid side
// by side meet without a seam. A pale flat band there read as mist with the
// banks hung over it like platforms.
static void drawSwampMarshWater(const Pen& p, const Theme& t) {
    cairo_t* cr = p.cr;
    const Col haze = t.skyBottom;
    const Col deep = mix(dark(t.water, 0.6), t.skyTop, 0.5);
    const Col far = mix(deep, haze, 0.28), near = dark(deep, 0.82);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    vgradStops(cr, 0, p.h, {{0, far}, {0.3, deep}, {1, near}});
    cairo_fill(cr);
    // the far water line, and the sky's glow on the water just under it
    cairo_rectangle(cr, 0, 0, p.w, std::max(1.0, p.u * 0.8));
    setCol(cr, alpha(light(haze, 0.2), 0.9));
    cairo_fill(cr);
    const uint32_t seed = 7741;
    // the ripples catch the blue of the sky higher up, not the mist's green
    const Col shine = light(mix(deep, t.skyTop, 0.3), 0.45), trough = dark(deep, 0.7);
    auto ripple = [&](double x, double y, double len, double width, const Col& c) {
        for (double shift : {-p.w, 0.0, p.w}) strokeLine(p, x + shift, y, x + len + shift, y, width, c);
    };
    const int rows = 9;
    for (int r = 0; r < rows; ++r) {
        // nearer rows lie further apart and their ripples are longer
        const double depth = std::pow((r + 0.6) / rows, 1.5);
        const double y = p.h * (0.04 + 0.9 * depth), len = p.w * (0.04 + 0.1 * depth);
        const double width = std::max(1.0, p.u * (0.6 + 0.9 * depth));
        const int n = 3 + static_cast<int>(3 * rnd(seed, r));
        for (int k = 0; k < n; ++k) {
            const double x = p.w * (k + 0.8 * rnd(seed, 20 + 10 * r + k)) / n;
            const double yy = y + p.h * 0.02 * (rnd(seed, 200 + 10 * r + k) - 0.5);
            ripple(x, yy + width, len * 0.9, width, alpha(trough, 0.5));
            ripple(x, yy, len * (0.6 + 0.4 * rnd(seed, 400 + 10 * r + k)), width, alpha(shine, 0.75 - 0.3 * depth));
        }
    }
}

// A thing in the swamp's middle distance (the level sets these along the
// marsh's open water, where the fog lies over their feet): a clump of reeds
// with cattails, a dead snag, a mossy boulder, a dark shrub, or reeds by a
// shrub, one by each number of the frame. Solid and outlined like the nearer
// scenery, and dark enough to stay things in the fog that lies over them.
// Each rises from a tussock of its own out of the water: a low hummock of
// dark mud under a fringe of turf, rounded over its top and steep at its
// sides. Its foot is the near half of the ring where it enters the water,
// bowing toward the viewer, its mud dark and wet just over it; along it runs
// the waterline, a pale ripple that carries on a little way over the water
// at both sides. Under it hangs its reflection in the water's own colours,
// darkest at the foot and paling into the water further down, broken across
// by the ripples. A thing that faded out at its foot read as hung in the
// haze; one on a raised mound as standing on a platform; one on a tussock
// flat along its top over a straight ripple as a slab floating on the
// water; and a tussock over a flat brown-black lens ringed by a ripple under
// it, with no waterline at its foot, read as an island set on a dark disc.
void drawSwampDetail(const Pen& p, const Theme& t, const Words& w) {
    if (swampFarThingOf(w) == kSwampMarshWater) {
        drawSwampMarshWater(p, t);
        return;
    }
    cairo_t* cr = p.cr;
    // the water line at the tussock's sides, its foot's bow toward the
    // viewer in its middle, its crest, and the thing standing on it
    const double water = p.h * 0.8, bow = p.h * 0.045, crest = p.h * 0.63, foot = p.h * 0.73;
    const double cx = p.w / 2, rx = p.w * 0.4;
    const uint32_t seed = 104729u * static_cast<uint32_t>(std::max(1, swampFarThingOf(w)));
    const Col haze = t.skyBottom;
    const Col mud = mix(hex(0x463c2a), haze, 0.06), turf = mix(dark(t.leaf, 0.5), haze, 0.05);
    const Col deep = mix(dark(t.water, 0.6), t.skyTop, 0.5);
    const Col shine = light(mix(t.water, t.skyTop, 0.5), 0.5);
    // the tussock's outline along its top: steep where it comes out of the
    // water, then rounding over to its crest in the middle; and its foot
    auto top = [&](int i, int n) {
        const double x = cx - rx + 2 * rx * i / n, s = (x - cx) / rx;
        const double rise = std::pow(std::max(0.0, 1 - s * s), 0.6);
        return std::pair<double, double>(x, water - (water - crest) * rise + p.h * 0.008 * (rnd(seed, i) - 0.5));
    };
    auto footAt = [&](double x) {
        const double s = (x - cx) / rx;
        return water + bow * std::sqrt(std::max(0.0, 1 - s * s));
    };
    const int n = 28;
    auto tussock = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - rx, water);
        for (int i = 1; i < n; ++i) cairo_line_to(cr, top(i, n).first, top(i, n).second);
        for (int i = n; i >= 0; --i) {
            const double x = cx - rx + 2 * rx * i / n;
            cairo_line_to(cr, x, footAt(x));
        }
        cairo_close_path(cr);
    };
    // the reflection first: the tussock's mirror image hanging from its
    // foot, the mud and turf seen dimly in the water's blue-green, its
    // colour thinning out into the water with depth
    const Col mirrored = mix(dark(deep, 0.55), dark(mix(mud, turf, 0.4), 0.6), 0.2);
    const double reach = p.h * 0.985;
    cairo_push_group(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= n; ++i) {
        const double x = cx - rx + 2 * rx * i / n;
        cairo_line_to(cr, x, footAt(x) - p.h * 0.004);
    }
    for (int i = n - 1; i > 0; --i) {
        const auto [x, y] = top(i, n);
        cairo_line_to(cr, x, std::min(reach, footAt(x) + 1.1 * (water - y)));
    }
    cairo_close_path(cr);
    cairo_pattern_t* paling = cairo_pattern_create_linear(0, water + bow, 0, reach);
    // (the turf's green further down, where its top is mirrored)
    const Col mirroredTurf = mix(mirrored, dark(turf, 0.7), 0.15);
    cairo_pattern_add_color_stop_rgba(paling, 0, mirrored.r, mirrored.g, mirrored.b, 0.92);
    cairo_pattern_add_color_stop_rgba(paling, 0.6, mirroredTurf.r, mirroredTurf.g, mirroredTurf.b, 0.7);
    cairo_pattern_add_color_stop_rgba(paling, 1, mirroredTurf.r, mirroredTurf.g, mirroredTurf.b, 0);
    cairo_set_source(cr, paling);
    cairo_fill(cr);
    cairo_pattern_destroy(paling);
    // the ripples part its paler half into streaks, each gap a line of open
    // water a little out of step with the next
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (int r = 0; r < 2; ++r) {
        const double y = water + bow + p.h * (0.055 + 0.04 * r), half = rx * (0.5 - 0.12 * r);
        const double x = cx + rx * 0.3 * (rnd(seed, 90 + r) - 0.5);
        strokeLine(p, x - half, y, x + half, y, std::max(1.0, p.h * 0.006), alpha(deep, 0.7));
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    drawSwampDetailThing(Pen{cr, p.w, foot + p.h * 0.01, p.u}, t, w);
    // the tussock, its foot on the water
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    tussock();
    inked(p, mud);
    // the turf capping it, down to about half its height, ragged along its
    // lower edge over the wet mud of its sides, and the mud darker and wet
    // along its foot
    cairo_save(cr);
    tussock();
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    for (int i = 0; i <= 2 * n; ++i) {
        const double x = cx - rx + rx * i / n;
        const double y = std::max(top(std::min(n, i / 2), n).second, crest) + (water - crest) * 0.45 +
                         p.h * ((i & 1) ? 0.012 : -0.006);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, p.w, 0);
    cairo_close_path(cr);
    setCol(cr, turf);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= n; ++i) {
        const double x = cx - rx + 2 * rx * i / n;
        cairo_line_to(cr, x, footAt(x) - p.h * 0.008);
    }
    setCol(cr, alpha(dark(mud, 0.55), 0.9));
    cairo_set_line_width(cr, p.h * 0.018);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the turf along its top, in short blades over the thing's foot
    for (int i = 1; i < n; ++i) {
        const auto [x, y] = top(i, n);
        const double tip = y - p.h * (0.03 + 0.035 * rnd(seed, 40 + i)), half = p.w * 0.016;
        cairo_new_path(cr);
        cairo_move_to(cr, x - half, y + p.h * 0.02);
        cairo_line_to(cr, x + p.w * 0.012 * (rnd(seed, 70 + i) - 0.5), tip);
        cairo_line_to(cr, x + half, y + p.h * 0.02);
        cairo_close_path(cr);
        setCol(cr, i & 1 ? turf : dark(turf, 0.8));
        cairo_fill(cr);
    }
    // the wet mud's sheen over the dark foot on its lit side
    cairo_new_path(cr);
    for (int i = 3; i <= n * 2 / 3; ++i) {
        const double x = cx - rx + 2 * rx * i / n;
        cairo_line_to(cr, x, footAt(x) - p.h * 0.036);
    }
    setCol(cr, alpha(light(mud, 0.3), 0.55));
    cairo_set_line_width(cr, std::max(1.0, p.h * 0.008));
    cairo_stroke(cr);
    // the waterline along the foot, where the water laps at the mud, and its
    // ripple carrying on past the tussock's sides over the open water,
    // fainter as it spreads
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    for (int i = 0; i <= n; ++i) {
        const double x = cx - rx + 2 * rx * i / n;
        cairo_line_to(cr, x, footAt(x) + p.h * 0.004);
    }
    setCol(cr, alpha(shine, 0.9));
    cairo_set_line_width(cr, std::max(1.0, p.h * 0.011));
    cairo_stroke(cr);
    for (const double side : {-1.0, 1.0}) {
        const double from = cx + side * rx * 0.97, to = cx + side * rx * (1.1 + 0.04 * rnd(seed, side < 0 ? 95 : 96));
        strokeLine(p, from, water + p.h * 0.004, to, water + p.h * 0.012, std::max(1.0, p.h * 0.01), alpha(shine, 0.8));
        strokeLine(p, cx + side * rx * 0.9, water + p.h * 0.03, cx + side * rx * 1.12, water + p.h * 0.034,
                   std::max(1.0, p.h * 0.008), alpha(shine, 0.45));
    }
}

// The far things by the words of their detail, the marsh's open water
// last; each thing's number seeds its small variations. 0: none of them.
static int swampFarThingOf(const Words& w) {
    static const char* const things[] = {"reeds_with_cattails", "dead_snag",      "mossy_boulder",
                                         "dark_shrub",          "shrub_by_reeds", "open_marsh_water"};
    for (int i = 0; i < 6; ++i)
        if (w.equals(things[i])) return i + 1;
    return 0;
}

// The thing itself, standing on its pen's bottom.
void drawSwampDetailThing(const Pen& p, const Theme& t, const Words& w) {
    cairo_t* cr = p.cr;
    const int kind = std::max(1, swampFarThingOf(w));
    const uint32_t seed = 7919u * static_cast<uint32_t>(kind);
    const Col haze = t.skyBottom;
    const Col leaf = mix(dark(t.leaf, 0.62), haze, 0.05), reed = mix(hex(0x4f6a2a), haze, 0.05);
    const Col stone = mix(dark(t.rock, 0.7), haze, 0.05), bark = mix(hex(0x4a3a2c), haze, 0.05);
    const double m = 2 * p.line(), bottom = p.h - std::max(1.0, p.u);
    auto reeds = [&](double x0, double x1, double height, int n) {
        for (int i = 0; i < n; ++i) {
            const double x = x0 + (x1 - x0) * (i + 0.5) / n, lean = p.w * 0.05 * (rnd(seed, 20 + i) - 0.5);
            const double tip = bottom - height * (0.6 + 0.4 * rnd(seed, 30 + i)), half = p.w * 0.018;
            cairo_new_path(cr);
            cairo_move_to(cr, x - half, bottom);
            cairo_curve_to(cr, x - half, bottom - height * 0.4, x + lean, tip + height * 0.2, x + lean, tip);
            cairo_curve_to(cr, x + lean, tip + height * 0.2, x + half, bottom - height * 0.4, x + half, bottom);
            cairo_close_path(cr);
            inked(p, i & 1 ? reed : dark(reed, 0.85));
            if (i % 3 == 1) {
                // a cattail's brown head under the stem's tip
                rrect(cr, x + lean * 0.9 - p.w * 0.02, tip + height * 0.08, p.w * 0.04, height * 0.16, p.w * 0.02);
                inked(p, bark);
            }
        }
    };
    // a shrub: a dome of leaf clusters of their own sizes (a few even lobes
    // read as a green blob floating on the water), its few dark stems
    // showing under the leaves at its foot, where sedge grows in front of it
    auto shrub = [&](double x0, double x1, double height) {
        const double mid = (x0 + x1) / 2, half = (x1 - x0) / 2, crownFoot = bottom - height * 0.2;
        for (int i = 0; i < 4; ++i) {
            const double fx = mid + half * (-0.22 + 0.15 * i), tx = mid + half * (-0.55 + 0.37 * i);
            strokeLine(p, fx, bottom, tx, crownFoot - height * 0.12, std::max(1.0, p.w * 0.016), dark(bark, 0.8));
        }
        // the crown: clusters round a dome, rounding in toward its foot
        struct Cluster {
            double x, y, r;
        };
        std::vector<Cluster> clusters;
        const int n = 15;
        for (int i = 0; i < n; ++i) {
            const double s = -1 + 2 * (i + 0.5) / n, r = half * (0.14 + 0.09 * rnd(seed, 40 + i));
            const double rise = height * 0.66 * std::sqrt(std::max(0.0, 1 - s * s * 0.85));
            clusters.push_back(
                {mid + s * (half - r) * 0.95, crownFoot - rise * (0.72 + 0.28 * rnd(seed, 50 + i)) + r * 0.5, r});
        }
        cairo_new_path(cr);
        for (const Cluster& c : clusters) oval(cr, c.x, c.y, c.r * 1.05, c.r * 0.9);
        oval(cr, mid, crownFoot - height * 0.3, half * 0.72, height * 0.3);
        blobInked(p, leaf);
        // light on the clusters up and to the left, not on every one
        for (int i = 0; i < n; ++i) {
            const Cluster& c = clusters[i];
            if (c.y > crownFoot - height * 0.4 || rnd(seed, 60 + i) < 0.35) continue;
            oval(cr, c.x - c.r * 0.2, c.y - c.r * 0.3, c.r * 0.5, c.r * 0.32);
            setCol(cr, light(leaf, 0.18));
            cairo_fill(cr);
        }
        // sedge in front of its foot, blades of their own heights
        for (int i = 0; i < 11; ++i) {
            const double x = x0 + (x1 - x0) * (i + 0.5) / 11, tall = height * (0.22 + 0.26 * rnd(seed, 70 + i));
            const double lean = p.w * 0.04 * (rnd(seed, 80 + i) - 0.5), w0 = p.w * 0.013;
            cairo_new_path(cr);
            cairo_move_to(cr, x - w0, bottom);
            cairo_curve_to(cr, x - w0, bottom - tall * 0.5, x + lean, bottom - tall * 0.8, x + lean, bottom - tall);
            cairo_curve_to(cr, x + lean, bottom - tall * 0.8, x + w0, bottom - tall * 0.5, x + w0, bottom);
            cairo_close_path(cr);
            setCol(cr, i & 1 ? reed : dark(reed, 0.8));
            cairo_fill(cr);
        }
    };
    switch (kind) {
    case 2: {
        // a dead snag: a trunk broken off in splinters over pale torn wood,
        // its bark grooved, roots flaring into the ground, a bare forked
        // branch and moss on its side
        const double x = p.w * 0.5, half = p.w * 0.1, top = m + p.h * 0.08;
        const double tips[][2] = {{-0.8, 0.16}, {-0.45, 0.02}, {-0.15, 0.13}, {0.25, 0.0}, {0.55, 0.1}, {0.9, 0.2}};
        auto trunk = [&] {
            cairo_new_path(cr);
            cairo_move_to(cr, x - half * 2.4, bottom);
            cairo_curve_to(cr, x - half * 1.2, bottom - p.h * 0.06, x - half, bottom - p.h * 0.2, x - half,
                           bottom - p.h * 0.35);
            cairo_line_to(cr, x - half * 0.85, top + p.h * 0.16);
            for (const auto& tip : tips) cairo_line_to(cr, x + half * tip[0], top + p.h * tip[1]);
            cairo_line_to(cr, x + half, bottom - p.h * 0.35);
            cairo_curve_to(cr, x + half, bottom - p.h * 0.2, x + half * 1.2, bottom - p.h * 0.06, x + half * 2.4,
                           bottom);
            cairo_close_path(cr);
        };
        // the branch behind the trunk, forking toward its end
        const double bx = x + half * 0.7, by = top + p.h * 0.4, ex = x + p.w * 0.32, ey = top + p.h * 0.12;
        strokeLine(p, bx, by, ex, ey, std::max(2.0, p.w * 0.035), dark(bark, 0.6));
        strokeLine(p, bx, by, ex, ey, std::max(1.2, p.w * 0.022), bark);
        strokeLine(p, bx + (ex - bx) * 0.6, by + (ey - by) * 0.6, ex + p.w * 0.02, by + (ey - by) * 0.6 - p.h * 0.2,
                   std::max(1.0, p.w * 0.015), bark);
        trunk();
        inked(p, bark);
        cairo_save(cr);
        trunk();
        cairo_clip(cr);
        // the torn wood under the splinters, lit from the left, and the grooves
        cairo_new_path(cr);
        for (const auto& tip : tips) cairo_line_to(cr, x + half * tip[0], top + p.h * tip[1]);
        for (int i = 5; i >= 0; --i) cairo_line_to(cr, x + half * tips[i][0], top + p.h * (tips[i][1] + 0.07));
        cairo_close_path(cr);
        setCol(cr, mix(hex(0xb89a70), haze, 0.1));
        cairo_fill(cr);
        cairo_rectangle(cr, x - half * 2.4, top, half * 1.5, p.h);
        setCol(cr, alpha(light(bark, 0.35), 0.6));
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            const double gx = x + half * (-0.6 + 0.4 * i);
            strokeLine(p, gx, top + p.h * 0.22, gx + half * (-0.6 + 0.4 * i) * 0.6, bottom, std::max(1.0, p.w * 0.01),
                       dark(bark, 0.6));
        }
        cairo_restore(cr);
        oval(cr, x - half * 0.5, bottom - p.h * 0.22, half * 0.45, p.h * 0.14);
        setCol(cr, leaf);
        cairo_fill(cr);
        reeds(p.w * 0.12, p.w * 0.34, p.h * 0.3, 3);
        break;
    }
    case 3: {
        // a mossy boulder with reeds at its side
        cairo_new_path(cr);
        const int n = 9;
        for (int i = 0; i < n; ++i) {
            const double a = M_PI + i * M_PI / (n - 1), k = 0.85 + 0.15 * rnd(seed, i);
            const double x = p.w * 0.42 + std::cos(a) * p.w * 0.3 * k, y = bottom + std::sin(a) * p.h * 0.55 * k;
            if (i == 0)
                cairo_move_to(cr, x, bottom);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        inked(p, stone);
        oval(cr, p.w * 0.4, bottom - p.h * 0.45, p.w * 0.2, p.h * 0.1);
        setCol(cr, leaf);
        cairo_fill(cr);
        reeds(p.w * 0.66, p.w * 0.9, p.h * 0.6, 4);
        break;
    }
    case 4:
        shrub(m + p.w * 0.06, p.w - m - p.w * 0.06, p.h * 0.7);
        break;
    case 5:
        shrub(m + p.w * 0.04, p.w * 0.62, p.h * 0.55);
        reeds(p.w * 0.56, p.w - m - p.w * 0.06, p.h * 0.85, 5);
        break;
    default:
        reeds(m + p.w * 0.12, p.w - m - p.w * 0.12, p.h * 0.9, 8);
        break;
    }
}

// A barbecue at the hunters' camp: a black kettle of enamelled steel,
// shaded round with a gleam along its belly, vents and a handle on its
// side and a lip round its mouth; a grate of bars over coals that glow
// through it, with sausages and a cob of corn browning on it, a wisp of
// smoke; three tubular legs splayed to the ground, an ash pan slung
// between them.
void drawGrill(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    // the legs and the ash pan between them
    for (const auto& [top, foot] : {std::pair{0.3, 0.15}, std::pair{0.5, 0.5}, std::pair{0.7, 0.85}}) {
        strokeLine(p, W * top, H * 0.6, W * foot, H - l * 1.5, std::max(1.5, W * 0.04), hex(0x141518));
        strokeLine(p, W * top - W * 0.006, H * 0.6, W * foot - W * 0.006, H - l * 1.5, std::max(0.8, W * 0.012),
                   hex(0x6a7078));
        oval(cr, W * foot, H - l * 1.2, W * 0.03, l);
        setCol(cr, hex(0x141518));
        cairo_fill(cr);
    }
    rrect(cr, W * 0.3, H * 0.8, W * 0.4, H * 0.05, H * 0.02);
    shadedInked(p, hex(0x5a6068), std::max(1.0, l * 0.7));
    // the coals, glowing over the kettle's mouth
    for (int i = 0; i < 9; ++i) {
        const double x = W * (0.17 + 0.66 * i / 8), y = H * (0.31 - 0.03 * std::sin(i * 1.7));
        oval(cr, x, y, W * 0.05, H * 0.05);
        radial(cr, x - W * 0.01, y - H * 0.01, W * 0.06, hex(0xffe080), i % 2 ? hex(0x902010) : hex(0xc03a10));
        cairo_fill(cr);
    }
    // the kettle
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.1, H * 0.32);
    cairo_line_to(cr, W * 0.9, H * 0.32);
    cairo_curve_to(cr, W * 0.88, H * 0.72, W * 0.12, H * 0.72, W * 0.1, H * 0.32);
    cairo_close_path(cr);
    cairo_path_t* kettle = cairo_copy_path(cr);
    shadeAndInk(cr, W * 0.1, 0, W * 0.9, 0, {{0, 0.12, 0.12, 0.14}, {0.35, 0.38, 0.39, 0.42}, {1, 0.1, 0.1, 0.12}}, l);
    cairo_save(cr);
    cairo_append_path(cr, kettle);
    cairo_clip(cr);
    // the gleam along its belly and the shade under it
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.2, H * 0.4);
    cairo_curve_to(cr, W * 0.24, H * 0.56, W * 0.36, H * 0.62, W * 0.46, H * 0.63);
    setCol(cr, alpha(kWhiteC, 0.35));
    cairo_set_line_width(cr, std::max(1.0, H * 0.035));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, H * 0.56, W, H * 0.2);
    vgrad(cr, H * 0.56, H * 0.7, alpha(kInk, 0), alpha(kInk, 0.5));
    cairo_fill(cr);
    // the vents
    for (int i = 0; i < 3; ++i) {
        rrect(cr, W * (0.6 + 0.06 * i), H * 0.44, W * 0.035, H * 0.1, W * 0.015);
        setCol(cr, hex(0x0c0c0e));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_path_destroy(kettle);
    // its side handle
    rrect(cr, W * 0.02, H * 0.4, W * 0.09, H * 0.06, H * 0.03);
    shadedInked(p, hex(0x7a5030), std::max(1.0, l * 0.7));
    // the grate's bars over the coals, the food on them
    for (int i = 0; i < 7; ++i) {
        const double x = W * (0.16 + 0.68 * i / 6);
        strokeLine(p, x, H * 0.27, x - W * 0.02, H * 0.33, std::max(0.8, W * 0.008), hex(0x8a9098));
    }
    const struct {
        double x, y, len, tilt;
    } sausages[] = {{0.24, 0.25, 0.16, 0.05}, {0.44, 0.24, 0.15, -0.06}, {0.33, 0.21, 0.14, 0.02}};
    for (const auto& s : sausages) {
        cairo_save(cr);
        cairo_translate(cr, W * s.x + W * s.len / 2, H * s.y);
        cairo_rotate(cr, s.tilt);
        rrect(cr, -W * s.len / 2, -H * 0.035, W * s.len, H * 0.07, H * 0.035);
        cairo_restore(cr);
        shadedInked(p, hex(0xb8583a), std::max(0.8, l * 0.6));
        for (int k = 1; k < 3; ++k)
            strokeLine(p, W * (s.x + s.len * k / 3), H * (s.y - 0.03), W * (s.x + s.len * k / 3 + 0.015),
                       H * (s.y + 0.03), std::max(0.7, W * 0.006), hex(0x4a2010));
    }
    // a cob of corn, kernels in rows
    rrect(cr, W * 0.6, H * 0.19, W * 0.2, H * 0.09, H * 0.045);
    shadedInked(p, hex(0xf0c040), std::max(0.8, l * 0.6));
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 2; ++k) {
            oval(cr, W * (0.625 + 0.025 * i), H * (0.215 + 0.035 * k), W * 0.008, H * 0.012);
            setCol(cr, i % 3 == 1 ? hex(0x9a6a20) : hex(0xfff0a0));
            cairo_fill(cr);
        }
    // the grate's rim, lit along its front
    strokeLine(p, W * 0.08, H * 0.32, W * 0.92, H * 0.32, std::max(1.0, H * 0.04), hex(0x5a6068));
    strokeLine(p, W * 0.1, H * 0.31, W * 0.9, H * 0.31, std::max(0.7, H * 0.012), hex(0xc8ced6));
    // a wisp of smoke
    for (int i = 0; i < 4; ++i) {
        const double sy = H * (0.17 - 0.03 * i), sx = W * (0.5 + 0.04 * std::sin(i * 1.5));
        oval(cr, sx, sy, W * (0.03 + 0.008 * i), H * (0.03 + 0.006 * i));
        setCol(cr, alpha(hex(0xd8dce0), 0.35 - 0.06 * i));
        cairo_fill(cr);
    }
}

} // namespace resgen::art
