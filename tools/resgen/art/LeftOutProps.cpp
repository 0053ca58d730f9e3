// Things left out in the weather: the snow's wooden wagon under its load of
// snow and the beach's jet engine lying in the sand.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

const Col kBoard = hex(0x9a6a3a), kIron = hex(0x3e4248);
const Col kWagonSnowLit = hex(0xf8fbff), kSnowMid = hex(0xdfe8f5), kSnowHollow = hex(0xb4c6e0),
          kSnowInk = hex(0x8aa0b8);

void wheel(const Pen& p, double cx, double cy, double r) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    for (int i = 0; i < 8; ++i) { // spokes, lit on one side
        const double a = i * M_PI / 4 + 0.2;
        strokeLine(p, cx, cy, cx + std::cos(a) * r * 0.86, cy + std::sin(a) * r * 0.86, 3.4 * u, hex(0x4a2e14));
        strokeLine(p, cx, cy, cx + std::cos(a) * r * 0.86, cy + std::sin(a) * r * 0.86, 1.6 * u, hex(0x8a5a2e));
    }
    // the wooden rim under its iron tyre
    oval(p.cr, cx, cy, r * 0.92, r * 0.92);
    setCol(cr, hex(0x6a4420));
    cairo_set_line_width(cr, 4 * u);
    cairo_stroke(cr);
    oval(p.cr, cx, cy, r, r);
    setCol(cr, kIron);
    cairo_set_line_width(cr, 2.4 * u);
    cairo_stroke(cr);
    oval(p.cr, cx - r * 0.05, cy - r * 0.05, r * 0.97, r * 0.97);
    setCol(cr, alpha(hex(0xa8b0ba), 0.6));
    cairo_set_line_width(cr, 0.8 * u);
    cairo_stroke(cr);
    // the hub
    oval(cr, cx, cy, r * 0.2, r * 0.2);
    radial(cr, cx - r * 0.06, cy - r * 0.06, r * 0.2, hex(0x8a8e94), hex(0x2a2c30));
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, std::max(1.0, 0.8 * u));
    cairo_stroke(cr);
    // snow caught on the tyre's top
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r + 1.2 * u, M_PI * 1.15, M_PI * 1.6);
    setCol(cr, kWagonSnowLit);
    cairo_set_line_width(cr, 2.2 * u);
    cairo_stroke(cr);
}

} // namespace

// A wooden wagon left out in the winter: a bed of three boards with their
// grain, held by stakes and iron corner plates, on two spoked wheels with iron
// tyres, its shaft resting on the snow, and a load of snow heaped on the bed
// in drifts, lit on top and blue in its hollows, hanging over the bed's edge.
void drawSnowWagon(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h, u = p.u;
    const double bedL = W * 0.06, bedR = W * 0.94, bedT = H * 0.34, bedB = H * 0.64;
    // the shaft, resting on the snow at the left
    strokeLine(p, l, H * 0.86, bedL + 4 * u, H * 0.55, 5 * u, kInk);
    strokeLine(p, l, H * 0.86, bedL + 4 * u, H * 0.55, 3 * u, hex(0x7a5230));
    // the axle under the bed and the wheels on it
    const double r = H * 0.2, cy = H - r - l;
    rrect(cr, W * 0.2, bedB - 1 * u, W * 0.6, 5 * u, 1.5 * u);
    fillStroke(p, kIron, kInk, std::max(1.0, 0.7 * u));
    for (double x : {0.24, 0.76}) wheel(p, W * x, cy, r);
    // the bed's three boards, each shaded down its height, with grain and knots
    const int boards = 3;
    const double bh = (bedB - bedT) / boards;
    for (int i = 0; i < boards; ++i) {
        const double y = bedT + bh * i;
        const Col c = i == 1 ? dark(kBoard, 0.9) : kBoard;
        rrect(cr, bedL, y, bedR - bedL, bh, 1.5 * u);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + bh);
        const Col top = light(c, 0.2), bottom = dark(c, 0.7);
        cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill_preserve(cr);
        setCol(cr, dark(c, 0.45));
        cairo_set_line_width(cr, std::max(1.0, 0.9 * u));
        cairo_stroke(cr);
        for (int k = 0; k < 3; ++k) { // grain, wavering along the board
            const double gy = y + bh * (0.28 + 0.22 * k);
            cairo_new_path(cr);
            cairo_move_to(cr, bedL + 3 * u, gy);
            for (int s = 1; s <= 6; ++s)
                cairo_line_to(cr, bedL + (bedR - bedL) * s / 6.0 - (s == 6 ? 3 * u : 0),
                              gy + ((s + k + i) % 2 ? 0.8 : -0.8) * u);
            setCol(cr, alpha(dark(c, 0.55), 0.7));
            cairo_set_line_width(cr, std::max(1.0, 0.6 * u));
            cairo_stroke(cr);
        }
        oval(cr, bedL + (bedR - bedL) * (0.3 + 0.25 * i), y + bh * 0.5, 2.4 * u, 1.4 * u);
        setCol(cr, dark(c, 0.5));
        cairo_fill(cr);
    }
    // stakes at the ends and the middle, iron plates on the corners with bolts
    for (double x : {bedL + 2 * u, W * 0.5 - 3 * u, bedR - 8 * u}) {
        rrect(cr, x, bedT - 4 * u, 6 * u, bedB - bedT + 4 * u, 1.5 * u);
        shadeAndInk(cr, x, 0, x + 6 * u, 0, {{0, 0.66, 0.46, 0.26}, {1, 0.36, 0.22, 0.1}}, std::max(1.0, 0.8 * u));
    }
    for (double x : {bedL, bedR - 14 * u})
        for (double y : {bedT, bedB - 10 * u}) {
            rrect(cr, x, y, 14 * u, 10 * u, 1.5 * u);
            shadeAndInk(cr, x, y, x + 14 * u, y + 10 * u, {{0, 0.5, 0.53, 0.57}, {1, 0.2, 0.21, 0.24}},
                        std::max(1.0, 0.6 * u));
            for (double bx : {x + 4 * u, x + 10 * u}) {
                oval(cr, bx, y + 5 * u, 1.2 * u, 1.2 * u);
                setCol(cr, hex(0xc8ccd2));
                cairo_fill(cr);
            }
        }
    // the load of snow: drifts of different heights along the bed, the
    // hollows between them blue, hanging over the bed's front edge
    cairo_new_path(cr);
    cairo_move_to(cr, bedL - 3 * u, bedT + 5 * u);
    const double crest[] = {0.2, 0.17, 0.19, 0.16, 0.18, 0.21};
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        const double x0 = bedL + (bedR - bedL) * i / n, x1 = bedL + (bedR - bedL) * (i + 1) / n;
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.2, H * crest[i], x0 + (x1 - x0) * 0.7, H * crest[i], x1,
                       H * (crest[i] + 0.035));
    }
    cairo_line_to(cr, bedR + 3 * u, bedT + 5 * u);
    // the overhang along the front edge, in drips
    for (int i = 8; i >= 0; --i) {
        const double x = bedL - 3 * u + (bedR - bedL + 6 * u) * i / 8.0;
        cairo_line_to(cr, x, bedT + (i % 2 ? 9 : 4) * u);
    }
    cairo_close_path(cr);
    vgradStops(cr, H * 0.12, bedT + 9 * u, {{0, kWagonSnowLit}, {0.55, kSnowMid}, {1, kSnowHollow}});
    cairo_fill_preserve(cr);
    // each drift a lump of its own in the load, lit on its upper left and
    // blue round its lower right where it leans on the next
    cairo_save(cr);
    cairo_clip_preserve(cr);
    for (int i = 0; i < n; ++i) {
        const double x0 = bedL + (bedR - bedL) * i / n, x1 = bedL + (bedR - bedL) * (i + 1) / n;
        const double cx = (x0 + x1) / 2, top = H * crest[i], ry = (bedT + 6 * u - top) / 2;
        oval(cr, cx, top + ry, (x1 - x0) * 0.62, ry);
        cairo_pattern_t* g =
            cairo_pattern_create_radial(cx - (x1 - x0) * 0.2, top + ry * 0.6, ry * 0.2, cx, top + ry, (x1 - x0) * 0.62);
        cairo_pattern_add_color_stop_rgb(g, 0, kWagonSnowLit.r, kWagonSnowLit.g, kWagonSnowLit.b);
        cairo_pattern_add_color_stop_rgb(g, 0.6, kSnowMid.r, kSnowMid.g, kSnowMid.b);
        cairo_pattern_add_color_stop_rgb(g, 1, kSnowHollow.r, kSnowHollow.g, kSnowHollow.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        if (i == 0) continue;
        // the fold where it leans on the drift before it
        cairo_save(cr);
        cairo_translate(cr, cx, top + ry);
        cairo_scale(cr, (x1 - x0) * 0.62, ry);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0.6 * M_PI, 1.2 * M_PI);
        cairo_restore(cr);
        setCol(cr, alpha(kSnowInk, 0.7));
        cairo_set_line_width(cr, std::max(1.0, 1.2 * u));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    setCol(cr, kSnowInk);
    cairo_set_line_width(cr, std::max(1.0, l * 0.7));
    cairo_stroke(cr);
    // the drifts' lit crests
    for (int i = 0; i < n; ++i) {
        const double x0 = bedL + (bedR - bedL) * i / n, x1 = bedL + (bedR - bedL) * (i + 1) / n;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + (x1 - x0) * 0.15, H * (crest[i] + 0.04));
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, H * (crest[i] + 0.01), x0 + (x1 - x0) * 0.55, H * (crest[i] + 0.01),
                       x0 + (x1 - x0) * 0.7, H * (crest[i] + 0.03));
        setCol(cr, alpha(kWhiteC, 0.9));
        cairo_set_line_width(cr, 1.6 * u);
        cairo_stroke(cr);
    }
    // the crust's grain: short blue strokes through the load, lower ones
    // nearer its shaded foot
    for (int k = 0; k < 14; ++k) {
        const double gx = bedL + (bedR - bedL) * (0.04 + 0.92 * rnd(31, k));
        const double gy = bedT - (2 + 16 * rnd(57, k)) * u, len = (4 + 5 * rnd(83, k)) * u;
        cairo_new_path(cr);
        cairo_move_to(cr, gx - len / 2, gy);
        cairo_line_to(cr, gx + len / 2, gy - 0.6 * u);
        setCol(cr, alpha(kSnowInk, 0.4));
        cairo_set_line_width(cr, std::max(1.0, 0.8 * u));
        cairo_stroke(cr);
    }
}

// A jet engine off a wreck, lying on the beach: a silver nacelle on its
// side, the intake's fan to the left, the exhaust cone to the right, sooted.
// Riveted panel seams run round it, a torn stub of its pylon stands on its
// top, a dent and scratches show where it fell, and sand has drifted
// against its foot.
void drawJetEngine(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w, h = p.h, u = p.u;
    // the exhaust cone, black with soot towards its mouth
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.78, h * 0.22);
    cairo_line_to(cr, w - l, h * 0.38);
    cairo_line_to(cr, w - l, h * 0.72);
    cairo_line_to(cr, w * 0.78, h * 0.92);
    cairo_close_path(cr);
    shadeAndInk(cr, 0, h * 0.2, 0, h * 0.92, {{0, 0.55, 0.5, 0.45}, {0.4, 0.75, 0.68, 0.6}, {1, 0.3, 0.26, 0.22}}, l);
    for (int i = 0; i < 3; ++i) // the cone's heat rings
        strokeLine(p, w * (0.83 + 0.05 * i), h * (0.26 + 0.035 * i), w * (0.83 + 0.05 * i), h * (0.88 - 0.05 * i),
                   std::max(1.0, 0.6 * u), hex(0x5a4a3a));
    oval(cr, w - l, h * 0.55, w * 0.02, h * 0.17);
    setCol(cr, hex(0x18161a));
    cairo_fill(cr);
    // the torn pylon stub on top
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.36, h * 0.12);
    cairo_line_to(cr, w * 0.4, l);
    cairo_line_to(cr, w * 0.44, h * 0.06);
    cairo_line_to(cr, w * 0.48, l * 1.2);
    cairo_line_to(cr, w * 0.53, h * 0.05);
    cairo_line_to(cr, w * 0.58, h * 0.12);
    cairo_close_path(cr);
    shadeAndInk(cr, 0, 0, 0, h * 0.12, {{0, 0.62, 0.64, 0.68}, {1, 0.36, 0.38, 0.42}}, std::max(1.0, l * 0.7));
    // the nacelle
    rrect(cr, w * 0.14, h * 0.08, w * 0.66, h * 0.88, h * 0.3);
    shadeAndInk(cr, 0, h * 0.08, 0, h * 0.96,
                {{0, 0.7, 0.74, 0.78}, {0.3, 0.95, 0.96, 0.97}, {0.75, 0.55, 0.58, 0.62}, {1, 0.36, 0.38, 0.42}}, l);
    rrect(cr, w * 0.14, h * 0.08, w * 0.66, h * 0.88, h * 0.3);
    cairo_save(cr);
    cairo_clip(cr);
    // panel seams round the nacelle, each with its row of rivets
    for (double x : {0.3, 0.46, 0.62}) {
        strokeLine(p, w * x, h * 0.08, w * x, h * 0.96, std::max(1.0, l * 0.5), hex(0x5a6068));
        for (int i = 0; i < 6; ++i) {
            oval(cr, w * x + 2.2 * u, h * (0.18 + 0.13 * i), 0.8 * u, 0.8 * u);
            setCol(cr, hex(0x4a5058));
            cairo_fill(cr);
        }
    }
    strokeLine(p, w * 0.14, h * 0.3, w * 0.8, h * 0.3, std::max(1.0, l * 0.4), alpha(hex(0x6a7078), 0.8));
    // an access hatch, a dent and scratches
    rrect(cr, w * 0.5, h * 0.5, w * 0.09, h * 0.26, 1.5 * u);
    setCol(cr, hex(0x4a5058));
    cairo_set_line_width(cr, std::max(1.0, 0.7 * u));
    cairo_stroke(cr);
    oval(cr, w * 0.38, h * 0.62, w * 0.045, h * 0.13);
    radial(cr, w * 0.39, h * 0.6, w * 0.045, hex(0x5a6068, 0.7), hex(0x9aa0a8, 0));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i)
        strokeLine(p, w * (0.66 + 0.03 * i), h * 0.36, w * (0.7 + 0.03 * i), h * 0.46, std::max(1.0, 0.4 * u),
                   alpha(kWhiteC, 0.8));
    cairo_restore(cr);
    // the intake's lip and its fan
    oval(cr, w * 0.15, h * 0.52, w * 0.1, h * 0.44);
    fillStroke(p, hex(0xc8ccd2), kInk, l);
    oval(cr, w * 0.15, h * 0.52, w * 0.07, h * 0.35);
    setCol(cr, hex(0x2a2c30));
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        strokeLine(p, w * 0.15, h * 0.52, w * 0.15 + std::cos(a) * w * 0.065, h * 0.52 + std::sin(a) * h * 0.33,
                   std::max(1.0, l * 0.6), hex(0x8a9098));
    }
    oval(cr, w * 0.15, h * 0.52, w * 0.02, h * 0.08);
    fillStroke(p, hex(0xd8dce0), kInk, std::max(1.0, l * 0.5));
    // the sand drifted against its foot
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    cairo_curve_to(cr, w * 0.1, h * 0.84, w * 0.3, h * 0.86, w * 0.45, h * 0.9);
    cairo_curve_to(cr, w * 0.6, h * 0.94, w * 0.75, h * 0.82, w, h * 0.93);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    vgrad(cr, h * 0.82, h, hex(0xf0d9a0), hex(0xc8a86a));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0xa08050));
    cairo_set_line_width(cr, std::max(1.0, 0.6 * u));
    cairo_stroke(cr);
}

} // namespace resgen::art
