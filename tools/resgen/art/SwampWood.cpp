// The swamp's earth banks where a run of raised ground ends, and its dead
// trees' stumps.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// The bank is drawn in points from the block's end (x 0) at the grass's top
// (y 0); the floor's grass starts 125 points lower. Its grass shoulder
// rounds over the block's own corner, which it covers, and droops over a
// short eroded face with roots hanging out of it; under that the fallen
// earth lies in a heap that slopes out to the floor.
void drawSwampBankEnd(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("swamp");
    cairo_t* cr = p.cr;
    const double u = p.u;
    constexpr double floorY = 125, band = 36;
    cairo_save(cr);
    cairo_scale(cr, u, u);
    // the bank's outline: the shoulder, the face, then the heap down to the floor
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 2, 0);
        cairo_arc(cr, 2, 14, 14, -M_PI / 2, -0.2);
        cairo_curve_to(cr, 16, 24, 13, 30, 13.5, 36);
        cairo_curve_to(cr, 14, 42, 15, 46, 18, 50);
        cairo_curve_to(cr, 30, 66, 44, 88, 70, 104);
        cairo_curve_to(cr, 90, 116, 108, 121, 124, floorY + 1);
        // the heap lies on the floor's grass; under that only the bank's
        // own face goes on down
        cairo_line_to(cr, 16, floorY + 1);
        cairo_line_to(cr, 16, 150);
        cairo_line_to(cr, 0, 150);
        cairo_close_path(cr);
    };
    outline();
    cairo_clip(cr);
    // the soil, darkening with depth as the block's does
    cairo_rectangle(cr, 0, 0, 130, 150);
    vgrad(cr, band, 222, t.soil, dark(t.soil, 0.85));
    cairo_fill(cr);
    // the heap of fallen earth: looser and lighter than the bank behind it,
    // lit along its slope
    cairo_new_path(cr);
    cairo_move_to(cr, 15, 46);
    cairo_curve_to(cr, 30, 66, 44, 88, 70, 104);
    cairo_curve_to(cr, 90, 116, 108, 121, 124, floorY + 1);
    cairo_line_to(cr, 0, floorY + 1);
    cairo_line_to(cr, 0, 70);
    cairo_curve_to(cr, 6, 60, 10, 52, 15, 46);
    cairo_close_path(cr);
    setCol(cr, mix(t.soil, hex(0x8a6a48), 0.3));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 48);
    cairo_curve_to(cr, 30, 66, 44, 88, 70, 104);
    cairo_curve_to(cr, 90, 116, 108, 121, 124, floorY + 1);
    setCol(cr, mix(t.soil, hex(0xb08a60), 0.45));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // clods and stones in the heap, larger toward its foot
    for (int i = 0; i < 11; ++i) {
        const double k = rnd(seed, i);
        const double x = 12 + 100 * k;
        const double surface = 50 + 75 * std::pow(k, 0.75);
        const double y = surface + 5 + 14 * rnd(seed, i + 20);
        const double r = 2.5 + 4 * rnd(seed, i + 40) * (0.5 + k);
        const bool stone = i % 3 == 0;
        oval(cr, x, y, r * 1.35, r);
        setCol(cr, stone ? hex(0x7d766a) : dark(t.soil, 0.72));
        cairo_fill_preserve(cr);
        setCol(cr, stone ? hex(0x4c463e) : dark(t.soil, 0.5));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
        if (stone) {
            oval(cr, x - r * 0.3, y - r * 0.35, r * 0.55, r * 0.3);
            setCol(cr, hex(0xa8a090));
            cairo_fill(cr);
        }
    }
    // stones bedded in the face
    for (int i = 0; i < 3; ++i) {
        const double x = 3 + 7 * rnd(seed, i + 60), y = 40 + 18 * i + 6 * rnd(seed, i + 61);
        oval(cr, x, y, 4.5, 3.2);
        setCol(cr, hex(0x6f685c));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x403a33));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    // the grass band over the top, following the shoulder down
    cairo_new_path(cr);
    cairo_move_to(cr, -1, -1);
    cairo_line_to(cr, 2, -1);
    cairo_arc(cr, 2, 14, 15, -M_PI / 2, 0);
    cairo_line_to(cr, 17, 30);
    for (int i = 0; i <= 6; ++i) {
        const double x = 14 - 14.0 * i / 6;
        cairo_line_to(cr, x, (i & 1) ? 26 + 6 * rnd(seed, 80 + i) : band * 0.95);
    }
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 2, 14, 14, -M_PI / 2, -0.3);
    setCol(cr, light(t.surface, 0.3));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_reset_clip(cr);
    // roots hanging out of the face under the grass
    for (int i = 0; i < 4; ++i) {
        const double y0 = 32 + 5 * i + 3 * rnd(seed, 90 + i);
        const double len = 9 + 9 * rnd(seed, 95 + i);
        cairo_new_path(cr);
        cairo_move_to(cr, 12, y0);
        cairo_curve_to(cr, 12 + len * 0.5, y0 + 1, 13 + len * 0.8, y0 + len * 0.4, 12 + len * 0.7, y0 + len);
        setCol(cr, hex(0x3a281a));
        cairo_set_line_width(cr, 2.4 - 0.35 * i);
        cairo_stroke_preserve(cr);
        setCol(cr, hex(0x9c7a56));
        cairo_set_line_width(cr, 1.1 - 0.15 * i);
        cairo_stroke(cr);
    }
    // grass curling over the shoulder, and tufts sprouting on the heap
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
        const double a = -M_PI / 2 + (M_PI / 2) * (i + 0.5) / 7;
        const double x = 2 + 14 * std::cos(a), y = 14 + 14 * std::sin(a);
        blade(x, y, 6 + 4 * rnd(seed, 100 + i), 8 + 10 * rnd(seed, 110 + i), 5,
              i % 2 ? dark(t.surface, 0.8) : light(t.surface, 0.1));
    }
    for (int i = 0; i < 5; ++i) {
        const double k = 0.12 + 0.8 * (i + rnd(seed, 120 + i) * 0.6) / 5;
        const double x = 16 + 110 * k, y = 50 + 75 * std::pow(k, 0.75) + 1;
        for (int b = -1; b <= 1; ++b)
            blade(x + 2 * b, y, 3 * b, -(6 + 5 * rnd(seed, 130 + i + b)), 0.5 * b,
                  b == 0 ? t.surface : dark(t.surface, 0.85));
    }
    // the floor's grass growing up over the heap's foot
    for (int i = 0; i < 12; ++i) {
        const double x = 20 + 9 * i + 3 * rnd(seed, 140 + i);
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
        oval(cr, x, foot - H * 0.03, rx * (0.25 + 0.1 * rnd(seed, 75 + i)), H * 0.05);
        setCol(cr, moss);
        cairo_fill_preserve(cr);
        setCol(cr, dark(moss, 0.6));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.5));
        cairo_stroke(cr);
    }
}

} // namespace resgen::art
