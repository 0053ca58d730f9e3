// The homeland: the earth it is dug into, its rooms, and the arsenal's,
// power plant's and smelting works' machinery.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// Earth, tiled edge to edge: dark soil with strata and stones, every mark
// drawn again across the edges it crosses, so the tiles join without a
// seam. The gradient under the surface is the same earth fading out
// downward.
void drawEarth(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    if (w.has("gradient")) {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        vgrad(cr, 0, p.h, alpha(dark(kUndergroundEarth, 0.7), 0.9), alpha(dark(kUndergroundEarth, 0.7), 0));
        cairo_fill(cr);
        return;
    }
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, kUndergroundEarth);
    cairo_fill(cr);
    auto wrapped = [&](auto&& mark) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) mark(dx * p.w, dy * p.h);
    };
    // soft strata lying across
    for (int i = 0; i < 3; ++i) {
        const double y = p.h * (0.15 + 0.33 * i + 0.1 * rnd(seed, i)), t = p.h * (0.06 + 0.05 * rnd(seed, i + 3));
        wrapped([&](double, double oy) {
            cairo_rectangle(cr, 0, y + oy - t / 2, p.w, t);
            vgrad(cr, y + oy - t / 2, y + oy + t / 2, alpha(dark(kUndergroundEarth, 0.85), 0),
                  alpha(dark(kUndergroundEarth, 0.85), 0.0));
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y + oy - t / 2, 0, y + oy + t / 2);
            const Col c = i & 1 ? light(kUndergroundEarth, 0.08) : dark(kUndergroundEarth, 0.85);
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.8);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, g);
            cairo_pattern_destroy(g);
            cairo_fill(cr);
        });
    }
    // stones and pebbles
    for (int i = 0; i < 14; ++i) {
        const double x = rnd(seed, i + 10) * p.w, y = rnd(seed, i + 30) * p.h;
        const double r =
            std::min(p.w, p.h) * (i < 4 ? 0.05 + 0.03 * rnd(seed, i + 50) : 0.015 + 0.015 * rnd(seed, i + 50));
        const Col stone = mix(hex(0x7a6a5c), hex(0x4a3a2e), rnd(seed, i + 70));
        wrapped([&](double ox, double oy) {
            oval(cr, x + ox, y + oy, r * 1.35, r);
            fillStroke(p, stone, dark(stone, 0.55), std::max(1.0, r * 0.18));
            oval(cr, x + ox - r * 0.35, y + oy - r * 0.35, r * 0.45, r * 0.25);
            setCol(cr, alpha(light(stone, 0.35), 0.7));
            cairo_fill(cr);
        });
    }
}

// A room dug into the earth: a back wall of concrete panels under a ceiling
// slab, a floor slab at the bottom on which things stand (its top a fifth of
// the way up), lamps under the ceiling; its rounded rim stays inside the
// frame so that rooms stacked one on another show earth between them.
//
// The homeland's room is set into the earth tiles without a margin of its
// own (the scene lays the tiles round it, so the earth runs up to it and
// shows between the rooms stacked below one another): it fills its frame
// with a dark lining whose outer corners are square, so every side of the
// frame is the lining's edge against the earth, and the peeking top of the
// room below reads as its lining and ceiling. Its floor runs deeper than the
// other rooms': machines and both ranks of a plant's crowd stand on it.
void drawRoom(const Pen& p, const Words& words, uint32_t seed) {
    cairo_t* cr = p.cr;
    const bool lined = words.has("homeland");
    const double m = lined ? 0.0 : std::max(2.0 * p.u, std::min(p.w, p.h) * 0.025), r = std::min(p.w, p.h) * 0.06;
    const double x0 = m, y0 = m, w = p.w - 2 * m, h = p.h - 2 * m;
    // the lined room's measures, in points of its 576-point height
    const double k = p.h / 576;
    const double ceiling = lined ? p.h / 2 - 238 * k : y0 + h * 0.08;
    const double floorTop = lined ? p.h / 2 + 148 * k : y0 + h * 0.8;
    // the earth round it, even, so the frame stays opaque (it hides the
    // earth tiles under it) and its edges take up the earth's colour
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, kUndergroundEarth);
    cairo_fill(cr);
    // a dark rim where the room meets the earth
    if (lined) {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
    } else {
        rrect(cr, x0, y0, w, h, r);
    }
    setCol(cr, hex(0x2e241c));
    cairo_fill(cr);
    const double e = lined ? 10 * k : std::max(2.0 * p.u, m * 0.6);
    if (lined) {
        // the lining's outer edge, and a worn lighter groove along it, so
        // the lining reads as a cast frame rather than a dark band
        const double ink = std::max(1.0, 1.5 * k);
        cairo_rectangle(cr, ink / 2, ink / 2, p.w - ink, p.h - ink);
        setCol(cr, hex(0x17120e));
        cairo_set_line_width(cr, ink);
        cairo_stroke(cr);
        const double g = e * 0.45;
        rrect(cr, g, g, p.w - 2 * g, p.h - 2 * g, r * 0.5);
        setCol(cr, alpha(hex(0x6a5a4a), 0.55));
        cairo_set_line_width(cr, std::max(1.0, k));
        cairo_stroke(cr);
    }
    cairo_save(cr);
    rrect(cr, x0 + e, y0 + e, w - 2 * e, h - 2 * e, std::max(0.0, r - e));
    cairo_clip(cr);
    // the back wall, lit from its middle
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    vgrad(cr, ceiling, floorTop, hex(0x7d746a), hex(0x9a8f80));
    cairo_fill(cr);
    const int panels = 8;
    for (int i = 1; i < panels; ++i) {
        const double x = x0 + w * i / panels;
        strokeLine(p, x, ceiling, x, floorTop, std::max(1.0, p.u * 1.2), alpha(hex(0x4e463e), 0.55));
    }
    for (int i = 0; i < panels; ++i)
        for (double fy : {0.3, 0.7}) {
            const double x = x0 + w * (i + 0.5) / panels, y = ceiling + (floorTop - ceiling) * fy;
            oval(cr, x - w / panels * 0.38, y, 1.5 * p.u, 1.5 * p.u);
            oval(cr, x + w / panels * 0.38, y, 1.5 * p.u, 1.5 * p.u);
            setCol(cr, alpha(hex(0x4e463e), 0.6));
            cairo_fill(cr);
        }
    // light pooled in the middle, shade toward the ends
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    // the ceiling slab with its lamps
    cairo_rectangle(cr, 0, 0, p.w, ceiling);
    vgrad(cr, y0, ceiling, hex(0x4a423a), hex(0x5e554b));
    cairo_fill(cr);
    auto lampX = [&](int i) { return x0 + w * (0.14 + 0.24 * i + 0.02 * (rnd(seed, i) - 0.5)); };
    if (lined) {
        // the slab's cast joints over the wall's, its bolts, and the lamps'
        // conduit along it with a box over each lamp: the top of a room,
        // even when only its first points show under the room above
        for (int i = 1; i < 8; ++i) {
            const double x = x0 + w * i / 8;
            strokeLine(p, x, e, x, ceiling, std::max(1.0, 1.5 * k), alpha(hex(0x2e2822), 0.8));
        }
        for (int i = 0; i < 16; ++i) {
            oval(cr, x0 + w * (i + 0.5) / 16, e + 6 * k, 1.8 * k, 1.8 * k);
            fillStroke(p, hex(0x7a7064), hex(0x2e2822), std::max(1.0, 0.6 * k));
        }
        const double conduit = e + 13 * k;
        strokeLine(p, e, conduit, p.w - e, conduit, 3 * k, hex(0x2a2520));
        strokeLine(p, e, conduit - k, p.w - e, conduit - k, std::max(1.0, 0.8 * k), hex(0x6e665c));
        for (int i = 0; i < 4; ++i) {
            const double x = lampX(i);
            strokeLine(p, x, conduit, x, ceiling, 2.5 * k, hex(0x2a2520));
            rrect(cr, x - 9 * k, conduit - 6 * k, 18 * k, 12 * k, 2 * k);
            fillStroke(p, hex(0x5a544c), hex(0x221e1a), std::max(1.0, k));
        }
    }
    strokeLine(p, 0, ceiling, p.w, ceiling, std::max(1.0, 2 * p.u), hex(0x3a332c));
    for (int i = 0; i < 4; ++i) {
        const double x = lampX(i);
        oval(cr, x, ceiling + h * 0.05, w * 0.06, h * 0.08);
        radial(cr, x, ceiling + h * 0.05, w * 0.06, alpha(hex(0xfff2c0), 0.35), alpha(hex(0xfff2c0), 0));
        cairo_fill(cr);
        rrect(cr, x - w * 0.018, ceiling - p.u, w * 0.036, h * 0.025, h * 0.01);
        fillStroke(p, hex(0xfff0b0), hex(0x6a5a3a), std::max(1.0, p.u));
    }
    // the floor slab
    cairo_rectangle(cr, 0, floorTop, p.w, p.h - floorTop);
    vgrad(cr, floorTop, y0 + h, hex(0x6a6058), hex(0x4a423a));
    cairo_fill(cr);
    strokeLine(p, 0, floorTop, p.w, floorTop, std::max(1.0, 2 * p.u), hex(0xb0a490));
    for (int i = 0; i < 12; ++i) {
        const double x = x0 + w * (i + 0.5) / 12;
        strokeLine(p, x, floorTop + 3 * p.u, x - w * 0.01, y0 + h, std::max(1.0, p.u), alpha(hex(0x3a332c), 0.5));
    }
    cairo_restore(cr);
}

// A part of a plant's machinery, as its detail names it.
// The arsenal's robot arms and its press column, piece by piece: yellow
// beams turning on dark bolted pivots, the struts under them, the spray
// "nozzle" at an arm's tip with its soft "glow" and its "mouth" seen end
// on, the "cable"s, "nut"s and "clamp"s, the ram's side "guide"s.
// Small pieces stay what they are rather than two joints that read as a
// cloud of grey puffs.
void drawArsenalArmPart(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), m = std::min(p.w, p.h);
    const Col yellow = hex(0xe8a628), steel = hex(0x9aa4ae), iron = hex(0x3e434a);
    // a pivot: a dark iron disc in a light steel ring, its bolt in the middle
    auto pivot = [&](double cx, double cy, double r) {
        oval(cr, cx, cy, r, r);
        fillStroke(p, steel, kInk, l);
        oval(cr, cx, cy, r * 0.62, r * 0.62);
        setCol(cr, iron);
        cairo_fill(cr);
        oval(cr, cx - r * 0.12, cy - r * 0.12, r * 0.22, r * 0.22);
        setCol(cr, light(steel, 0.3));
        cairo_fill(cr);
    };
    // a flat yellow plate shaded top to bottom, outlined
    auto plate = [&](double x, double y, double pw, double ph, double r) {
        rrect(cr, x, y, pw, ph, r);
        vgrad(cr, y, y + ph, light(yellow, 0.25), dark(yellow, 0.75));
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
    };
    auto rivet = [&](double x, double y) {
        oval(cr, x, y, std::max(1.0, m * 0.06), std::max(1.0, m * 0.06));
        setCol(cr, iron);
        cairo_fill(cr);
    };
    if (w.has("glow")) {
        // the warm light round the arm's working tip: soft, clear at its rim
        softEllipse(p, {{0, Col{1.0, 0.95, 0.7, 0.75}}, {0.45, Col{1.0, 0.75, 0.3, 0.35}}, {1, Col{1.0, 0.6, 0.2, 0}}});
        return;
    }
    if (w.is("mouth")) {
        // the nozzle's mouth seen end on: a steel ring round a dark hole
        const double r = m / 2 - l;
        oval(cr, p.w / 2, p.h / 2, r, r);
        fillStroke(p, steel, kInk, l);
        oval(cr, p.w / 2, p.h / 2, r * 0.5, r * 0.5);
        setCol(cr, hex(0x1a1c20));
        cairo_fill(cr);
        return;
    }
    if (w.is("nozzle")) {
        // the spray nozzle: a steel cone widening to the right from its collar
        const double cy = p.h / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.3, cy - p.h * 0.16);
        cairo_line_to(cr, p.w - l, cy - p.h * 0.4);
        cairo_line_to(cr, p.w - l, cy + p.h * 0.4);
        cairo_line_to(cr, p.w * 0.3, cy + p.h * 0.16);
        cairo_close_path(cr);
        shadeAndInk(cr, 0, cy - p.h * 0.4, 0, cy + p.h * 0.4,
                    {{0, 0.45, 0.49, 0.54}, {0.35, 0.85, 0.88, 0.9}, {1, 0.3, 0.33, 0.37}}, l);
        rrect(cr, l, cy - p.h * 0.26, p.w * 0.32, p.h * 0.52, l);
        inked(p, iron);
        return;
    }
    if (w.is("nut")) {
        // a nut on the strut's linkage: a hexagon round its bolt
        const double r = m / 2 - l;
        cairo_new_path(cr);
        for (int i = 0; i < 6; ++i) {
            const double a = M_PI / 3 * i + M_PI / 6;
            cairo_line_to(cr, p.w / 2 + r * std::cos(a), p.h / 2 + r * std::sin(a));
        }
        cairo_close_path(cr);
        inked(p, steel);
        oval(cr, p.w / 2, p.h / 2, r * 0.4, r * 0.4);
        setCol(cr, iron);
        cairo_fill(cr);
        return;
    }
    if (w.is("cable")) {
        // a cable: a black hose in a loose curve between two steel ferrules
        const double t = std::max(1.5, m * 0.18);
        cairo_new_path(cr);
        cairo_move_to(cr, t, p.h * 0.7);
        cairo_curve_to(cr, p.w * 0.35, -p.h * 0.1, p.w * 0.65, p.h * 1.1, p.w - t, p.h * 0.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setCol(cr, kInk);
        cairo_set_line_width(cr, t + 2 * l);
        cairo_stroke_preserve(cr);
        setCol(cr, hex(0x30333a));
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
        for (const auto& [x, y] : {std::pair{t, p.h * 0.7}, std::pair{p.w - t, p.h * 0.3}}) {
            oval(cr, x, y, t * 0.75, t * 0.75);
            fillStroke(p, steel, kInk, std::max(1.0, l * 0.6));
        }
        return;
    }
    if (w.has("arrow") && w.is("guide")) {
        // the ram's side guides: an iron rail with bolts along it
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, m * 0.25);
        inked(p, iron);
        const bool tall = p.h > p.w;
        for (double f : {0.25, 0.75}) rivet(tall ? p.w / 2 : p.w * f, tall ? p.h * f : p.h / 2);
        return;
    }
    if (w.has("arrow") && w.is("bottom")) {
        // the press's tool: a steel ram head pointing down, a yellow collar
        plate(p.w * 0.15, l, p.w * 0.7, p.h * 0.25, l);
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.1, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.9, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.62, p.h - l);
        cairo_line_to(cr, p.w * 0.38, p.h - l);
        cairo_close_path(cr);
        shadeAndInk(cr, p.w * 0.1, 0, p.w * 0.9, 0,
                    {{0, 0.35, 0.38, 0.42}, {0.4, 0.85, 0.88, 0.9}, {1, 0.3, 0.32, 0.36}}, l);
        return;
    }
    if (w.has("arrow") && w.is("top")) {
        // the ram's collar where it leaves the column
        plate(l, p.h * 0.2, p.w - 2 * l, p.h * 0.6, m * 0.12);
        for (double x : {0.15, 0.85}) rivet(p.w * x, p.h / 2);
        return;
    }
    if (w.has("arrow")) {
        // the ram's rod: polished steel
        cairo_rectangle(cr, p.w * 0.25, 0, p.w * 0.5, p.h);
        setShade(cr, p.w * 0.25, 0, p.w * 0.75, 0,
                 {{0, 0.4, 0.43, 0.47}, {0.35, 0.92, 0.94, 0.95}, {1, 0.35, 0.37, 0.4}});
        cairo_fill(cr);
        return;
    }
    if (w.is("clamp")) {
        // a clamp bolted round the beam: an iron band with a yellow stripe
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, m * 0.2);
        inked(p, iron);
        cairo_rectangle(cr, l * 2, p.h * 0.4, p.w - 4 * l, p.h * 0.2);
        setCol(cr, yellow);
        cairo_fill(cr);
        rivet(p.w * 0.2, p.h * 0.22);
        rivet(p.w * 0.8, p.h * 0.22);
        rivet(p.w * 0.2, p.h * 0.78);
        rivet(p.w * 0.8, p.h * 0.78);
        return;
    }
    if (w.has("below")) {
        // a strut: an upright yellow post on a foot, its pivot at the top
        const double pw = p.w * 0.42, r = p.w * 0.3;
        plate((p.w - pw) / 2, r, pw, p.h - r - p.h * 0.14, pw * 0.2);
        rrect(cr, p.w * 0.08, p.h * 0.84, p.w * 0.84, p.h * 0.16 - l, l);
        inked(p, iron);
        pivot(p.w / 2, r + l, r);
        return;
    }
    if (w.has("hand") && p.h > p.w) {
        // a section of the press column: a steel cylinder with yellow bands
        cairo_rectangle(cr, p.w * 0.12, 0, p.w * 0.76, p.h);
        setShade(cr, p.w * 0.12, 0, p.w * 0.88, 0,
                 {{0, 0.35, 0.38, 0.42}, {0.35, 0.82, 0.85, 0.88}, {1, 0.3, 0.32, 0.36}});
        cairo_fill(cr);
        for (double y : {0.12, 0.78}) plate(l, p.h * y, p.w - 2 * l, p.h * 0.12, l);
        return;
    }
    if (w.has("hand")) {
        // the press's head: a yellow housing with its dark slot and rivets
        plate(l, l, p.w - 2 * l, p.h - 2 * l, m * 0.15);
        rrect(cr, p.w * 0.2, p.h * 0.55, p.w * 0.6, p.h * 0.18, l);
        setCol(cr, iron);
        cairo_fill(cr);
        for (double x : {0.1, 0.9}) rivet(p.w * x, p.h * 0.3);
        return;
    }
    if (w.has("base")) {
        // the arm's mount: a steel foot on the floor, the arm's pivot on it
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.25, p.h * 0.35);
        cairo_line_to(cr, p.w * 0.75, p.h * 0.35);
        cairo_line_to(cr, p.w - l, p.h - l);
        cairo_line_to(cr, l, p.h - l);
        cairo_close_path(cr);
        vgrad(cr, p.h * 0.35, p.h, steel, dark(steel, 0.6));
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        pivot(p.w / 2, p.h * 0.38, p.h * 0.34);
        return;
    }
    // a beam of the arm along the frame's long side, a pivot at each end
    const bool along = p.w >= p.h;
    const double t = m * 0.56, r = std::min(m * 0.36, std::max(p.w, p.h) * 0.14);
    if (along)
        plate(r * 0.6, (p.h - t) / 2, p.w - 1.2 * r, t, t * 0.35);
    else
        plate((p.w - t) / 2, r * 0.6, t, p.h - 1.2 * r, t * 0.35);
    for (int e = 0; e < 2; ++e) {
        const double d = r + l;
        pivot(along ? (e ? p.w - d : d) : p.w / 2, along ? p.h / 2 : (e ? p.h - d : d), r);
    }
}

// The power plant's generators and their platform. A generator stands on its
// platform's top face (the upper three fifths of the platform's frame, whose
// lower edge is the top face's front edge): its control desk at the back
// left, a glass column with a glowing coil in it, the column's lid and the
// electrode tower on the lid, and a charge cell with its lid, terminal and
// cable in front at its right. Each part is drawn to the edges of its frame
// where it meets the next, so that the parts, placed as the view places
// them, stand on and in one another. Tiers (the frames' numbers) trim the
// metal: steel, copper, brass.
void drawPowerPlantPart(const Pen& p, const Words& w, int number) {
    cairo_t* cr = p.cr;
    const double l = p.line(), u = p.u;
    const Col steel = hex(0x8a949e), iron = hex(0x4a4f57), ink = kInk;
    // The cell's can shared by the first two tiers is plain steel.
    const int tier = w.sub("_1_2") ? 1 : std::clamp(number, 1, 3);
    const Col trim = tier == 3 ? hex(0xe0b040) : (tier == 2 ? hex(0xc07040) : steel);
    auto rivet = [&](double x, double y, double r) {
        oval(cr, x, y, r, r);
        fillStroke(p, light(steel, 0.3), dark(steel, 0.45), std::max(0.8, r * 0.35));
    };
    auto metal = [&](double x, double y, double ww, double hh, double r, const Col& c, bool across) {
        rrect(cr, x, y, ww, hh, r);
        if (across)
            setShade(cr, x, 0, x + ww, 0,
                     {{0, dark(c, 0.6).r, dark(c, 0.6).g, dark(c, 0.6).b},
                      {0.3, light(c, 0.35).r, light(c, 0.35).g, light(c, 0.35).b},
                      {1, dark(c, 0.55).r, dark(c, 0.55).g, dark(c, 0.55).b}});
        else
            setShade(cr, 0, y, 0, y + hh,
                     {{0, light(c, 0.3).r, light(c, 0.3).g, light(c, 0.3).b},
                      {1, dark(c, 0.7).r, dark(c, 0.7).g, dark(c, 0.7).b}});
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
    };
    auto lamp = [&](double x, double y, double r, const Col& c) {
        oval(cr, x, y, r, r);
        fillStroke(p, c, ink, std::max(0.8, l * 0.6));
        oval(cr, x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.3);
        setCol(cr, alpha(hex(0xffffff), 0.7));
        cairo_fill(cr);
    };
    const double h = p.h, wd = p.w;
    if (w.is("platform")) {
        // the platform: a steel top face, its front edge at three fifths of
        // the frame, over a riveted front with vents and a row of lamps
        const double edge = h * 0.6;
        cairo_move_to(cr, wd * 0.03, l);
        cairo_line_to(cr, wd * 0.97, l);
        cairo_line_to(cr, wd - l / 2, edge);
        cairo_line_to(cr, l / 2, edge);
        cairo_close_path(cr);
        shadeAndInk(cr, 0, 0, 0, edge, {{0, 0.5, 0.54, 0.58}, {1, 0.7, 0.74, 0.78}}, l);
        for (int i = 1; i < 6; ++i) {
            const double x = wd * i / 6;
            strokeLine(p, x - wd * 0.01, edge * 0.15, x, edge * 0.9, std::max(1.0, u), alpha(dark(steel, 0.5), 0.6));
        }
        metal(l / 2, edge, wd - l, h - edge - l / 2, l, hex(0x6a737c), false);
        for (int i = 0; i < 12; ++i) {
            const double x = wd * (0.04 + 0.92 * i / 11);
            rivet(x, edge + h * 0.06, std::max(1.2, h * 0.02));
            rivet(x, h - h * 0.07, std::max(1.2, h * 0.02));
        }
        for (double vx : {0.08, 0.72}) {
            rrect(cr, wd * vx, edge + h * 0.12, wd * 0.2, h * 0.18, l);
            fillStroke(p, hex(0x2a2e34), ink, l * 0.6);
            for (int s = 1; s < 5; ++s)
                strokeLine(p, wd * (vx + 0.015), edge + h * (0.12 + 0.036 * s), wd * (vx + 0.185),
                           edge + h * (0.12 + 0.036 * s), std::max(1.0, u * 1.2), hex(0x5a626c));
        }
        rrect(cr, wd * 0.38, edge + h * 0.11, wd * 0.24, h * 0.2, l);
        fillStroke(p, hex(0x30353c), ink, l * 0.6);
        const Col lamps[3] = {hex(0x60e060), hex(0xf0c040), hex(0xf05040)};
        for (int i = 0; i < 3; ++i) lamp(wd * (0.43 + 0.07 * i), edge + h * 0.21, h * 0.05, lamps[i]);
        return;
    }
    if (w.has("console") && w.has("temp")) {
        // a heat gauge: a bezel round a dark window, the heat's bar in its
        // left half, the scale's marks over the rest
        metal(l / 2, l / 2, wd - l, h - l, h * 0.2, steel, false);
        rrect(cr, wd * 0.06, h * 0.2, wd * 0.88, h * 0.6, h * 0.1);
        fillStroke(p, hex(0x1c2026), ink, l * 0.5);
        for (int i = 0; i <= 8; ++i) {
            const double x = wd * (0.1 + 0.8 * i / 8);
            strokeLine(p, x, h * 0.24, x, h * (i % 2 ? 0.34 : 0.42), std::max(1.0, u), hex(0xd8dce0));
        }
        return;
    }
    if (w.has("console") && w.has("mask")) {
        // the heat's bar: its right half shows inside the gauge's window and
        // drains toward it
        cairo_rectangle(cr, wd * 0.5, h * 0.2, wd * 0.5, h * 0.6);
        setShade(cr, wd * 0.5, 0, wd, 0, {{0, 0.95, 0.85, 0.2}, {0.5, 1.0, 0.55, 0.1}, {1, 0.9, 0.2, 0.1}});
        cairo_fill(cr);
        return;
    }
    if (w.has("console")) {
        // the control desk: a riveted cabinet with the gauge's recess, two
        // dials, a row of lamps and the flange of the pipe on its roof
        metal(l / 2, h * 0.06, wd - l, h * 0.94 - l / 2, l * 1.5, hex(0x7a848e), false);
        rrect(cr, wd * 0.02, h * 0.15, wd * 0.7, h * 0.5, l);
        fillStroke(p, hex(0x3a4048), ink, l * 0.6);
        for (int i = 0; i < 2; ++i) {
            const double cx = wd * 0.86, cy = h * (0.3 + 0.3 * i), r = wd * 0.08;
            oval(cr, cx, cy, r, r);
            fillStroke(p, hex(0xf0ece0), ink, l * 0.6);
            strokeLine(p, cx, cy, cx + r * 0.7 * (i ? -0.5 : 0.6), cy - r * 0.7, std::max(1.0, u * 1.2), hex(0xd03020));
        }
        const Col lamps[4] = {hex(0x60e060), hex(0x60e060), hex(0xf0c040), hex(0x40b0f0)};
        for (int i = 0; i < 4; ++i) lamp(wd * (0.12 + 0.16 * i), h * 0.8, h * 0.055, lamps[i]);
        for (double fx : {0.05, 0.95}) rivet(wd * fx, h * 0.92, std::max(1.0, h * 0.03));
        // the pipe's flange where it leaves the roof
        metal(wd * 0.27, 0, wd * 0.2, h * 0.1, l, steel, true);
        return;
    }
    if (w.has("largepot") && w.has("back")) {
        // the column's inside, seen through its glass: a dark shaft with the
        // electrode and its glowing coil
        rrect(cr, wd * 0.14, h * 0.06, wd * 0.8, h * 0.86, l);
        vgrad(cr, 0, h, hex(0x1a2a3a), hex(0x0e141c));
        cairo_fill(cr);
        const double cx = wd * 0.55;
        softOval(cr, cx, h * 0.5, wd * 0.36, h * 0.42, {{0, alpha(hex(0x80e8ff), 0.55)}, {1, alpha(hex(0x80e8ff), 0)}});
        cairo_rectangle(cr, cx - wd * 0.05, h * 0.06, wd * 0.1, h * 0.86);
        setShade(cr, cx - wd * 0.05, 0, cx + wd * 0.05, 0,
                 {{0, 0.3, 0.32, 0.36}, {0.4, 0.8, 0.82, 0.86}, {1, 0.3, 0.32, 0.36}});
        cairo_fill(cr);
        for (int i = 0; i < 9; ++i) {
            const double y = h * (0.18 + 0.075 * i);
            oval(cr, cx, y, wd * 0.2, h * 0.025);
            setCol(cr, hex(0xe08a30));
            cairo_set_line_width(cr, std::max(1.2, u * 2));
            cairo_stroke(cr);
        }
        return;
    }
    if (w.has("largepot") && w.has("body")) {
        // the glass column: a riveted foot ring at the bottom of the frame,
        // a ring at its top, struts at its sides and clear glass between
        const double foot = h * 0.13, ring = h * 0.08;
        cairo_rectangle(cr, wd * 0.08, ring, wd * 0.84, h - foot - ring);
        setCol(cr, alpha(hex(0xa8e8ff), 0.22));
        cairo_fill(cr);
        cairo_rectangle(cr, wd * 0.16, ring, wd * 0.08, h - foot - ring);
        setCol(cr, alpha(hex(0xffffff), 0.35));
        cairo_fill(cr);
        for (double x : {0.03, 0.89}) metal(wd * x, ring * 0.5, wd * 0.08, h - foot, l, steel, true);
        for (int i = 1; i < tier; ++i) metal(wd * 0.05, h * (0.3 + 0.25 * (i - 1)), wd * 0.9, h * 0.05, l, trim, false);
        metal(l / 2, 0, wd - l, ring, l, trim, false);
        metal(l / 2, h - foot, wd - l, foot - l / 2, l, steel, false);
        for (int i = 0; i < 7; ++i) rivet(wd * (0.08 + 0.14 * i), h - foot / 2, std::max(1.2, foot * 0.14));
        return;
    }
    if (w.has("largepot") && w.has("lid")) {
        // the column's lid: a flanged disc, bolted round its rim
        oval(cr, wd / 2, h * 0.35, wd / 2 - l, h * 0.3);
        fillStroke(p, light(trim, 0.25), ink, l);
        metal(l / 2, h * 0.35, wd - l, h * 0.65 - l / 2, h * 0.15, trim, false);
        for (int i = 0; i < 8; ++i) rivet(wd * (0.07 + 0.123 * i), h * 0.68, std::max(1.2, h * 0.07));
        return;
    }
    if (w.has("largepot") && w.has("top")) {
        // the electrode tower: a flange on the lid, ribbed insulators, a
        // ball that takes the charge
        metal(wd * 0.12, h * 0.82, wd * 0.76, h * 0.18 - l / 2, l, trim, false);
        const int ribs = 2 + tier;
        const double top = h * 0.32, span = h * 0.82 - top;
        cairo_rectangle(cr, wd * 0.44, top, wd * 0.12, span);
        setCol(cr, hex(0x5a4030));
        cairo_fill(cr);
        for (int i = 0; i < ribs; ++i) {
            const double y = top + span * (i + 0.5) / ribs;
            oval(cr, wd / 2, y, wd * 0.26, span / ribs * 0.38);
            fillStroke(p, hex(0xe8e2d0), ink, l * 0.6);
        }
        const double r = std::min(wd * 0.2, h * 0.16);
        softOval(cr, wd / 2, top - r * 0.2, r * 2.2, r * 2.2,
                 {{0, alpha(hex(0x9af0ff), 0.5)}, {1, alpha(hex(0x9af0ff), 0)}});
        oval(cr, wd / 2, top - r * 0.2, r, r);
        radial(cr, wd / 2 - r * 0.3, top - r * 0.5, r * 1.3, light(trim, 0.6), dark(trim, 0.6));
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        return;
    }
    if (w.has("smallpot") && w.has("battery")) {
        // the cell's window: dark glass, or its charge in green segments
        const double x = wd * 0.3, y = h * 0.26, ww = wd * 0.4, hh = h * 0.5;
        if (number < 0) {
            rrect(cr, x, y, ww, hh, l);
            fillStroke(p, hex(0x14201a), ink, l * 0.7);
            return;
        }
        const int lit = std::clamp(number, 0, 5) + 1;
        for (int i = 0; i < lit; ++i) {
            const double sh = hh / 6;
            cairo_rectangle(cr, x + l, y + hh - sh * (i + 1) + u * 0.5, ww - 2 * l, sh - u);
            setCol(cr, i == 5 ? hex(0xb0ff90) : hex(0x58d048));
            cairo_fill(cr);
        }
        return;
    }
    if (w.has("smallpot") && w.has("body")) {
        // the charge cell: a steel can standing on the platform, banded,
        // with the window its charge shows in
        metal(l / 2, 0, wd - l, h - l / 2, wd * 0.12, steel, true);
        for (double y : {0.08, 0.84}) metal(l / 2, h * y, wd - l, h * 0.08, l, trim, false);
        rrect(cr, wd * 0.3, h * 0.26, wd * 0.4, h * 0.5, l);
        fillStroke(p, hex(0x14201a), ink, l * 0.7);
        return;
    }
    if (w.has("smallpot") && w.has("lid")) {
        // the cell's cap, wider than the can
        oval(cr, wd / 2, h * 0.35, wd / 2 - l, h * 0.3);
        fillStroke(p, light(trim, 0.25), ink, l);
        metal(l / 2, h * 0.35, wd - l, h * 0.65 - l / 2, h * 0.2, trim, false);
        return;
    }
    if (w.has("connection") && w.has("wire")) {
        // the cable from the cell's terminal into the column, its plug at
        // the frame's left edge
        const Col cable = tier == 3 ? hex(0x3a80e0) : (tier == 2 ? hex(0xe0b020) : hex(0xd03a2a));
        cairo_move_to(cr, wd * 0.45, h * 0.28);
        cairo_curve_to(cr, wd * 0.4, -h * 0.05, wd * 0.1, h * 0.05, wd * 0.12, h * 0.6);
        setCol(cr, ink);
        cairo_set_line_width(cr, std::max(3.0 * u, h * 0.2));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        setCol(cr, cable);
        cairo_set_line_width(cr, std::max(2.0 * u, h * 0.2) - 2 * l * 0.6);
        cairo_stroke(cr);
        metal(0, h * 0.55, wd * 0.24, h * 0.3, l, steel, false);
        return;
    }
    if (w.has("connection")) {
        // the cell's terminal: a post from the cap up to a clamp nut
        metal(wd * 0.36, h * 0.35, wd * 0.28, h * 0.65 - l / 2, l, steel, true);
        metal(wd * 0.18, h * 0.12, wd * 0.64, h * 0.3, l, trim, false);
        rivet(wd / 2, h * 0.27, std::max(1.2, wd * 0.08));
        return;
    }
    if (w.has("accumulator")) {
        // the accumulator's cradle: the pipes' couplings at both ends of the
        // frame, at its middle height, joined by a bracket the charge
        // capsule stands in
        const double pipe = h * 0.2, mid = h * 0.5;
        cairo_rectangle(cr, 0, mid - pipe / 2, wd, pipe);
        setShade(cr, 0, mid - pipe / 2, 0, mid + pipe / 2,
                 {{0, 0.22, 0.25, 0.28}, {0.35, 0.72, 0.76, 0.8}, {1, 0.26, 0.28, 0.32}});
        cairo_fill(cr);
        for (double x : {0.0, 0.88}) metal(wd * x + l / 2, mid - pipe, wd * 0.12 - l, pipe * 2, l, steel, true);
        metal(wd * 0.25, h * 0.08, wd * 0.5, h * 0.84, l * 2, iron, true);
        for (double fy : {0.2, 0.8}) rivet(wd * 0.32, h * fy, std::max(1.0, h * 0.04));
        for (double fy : {0.2, 0.8}) rivet(wd * 0.68, h * fy, std::max(1.0, h * 0.04));
        return;
    }
    if (w.has("electrodebox")) {
        // the switch cabinet at the line's end: doors, a high-voltage mark
        // and cables into the floor
        metal(l / 2, l / 2, wd - l, h - l, l * 1.5, hex(0x6c7680), false);
        strokeLine(p, wd / 2, h * 0.06, wd / 2, h * 0.9, std::max(1.0, u * 1.5), ink);
        for (double x : {0.42, 0.58}) {
            rrect(cr, wd * x - wd * 0.03, h * 0.4, wd * 0.06, h * 0.12, u);
            fillStroke(p, hex(0xc8ccd0), ink, l * 0.5);
        }
        const double s = wd * 0.3, cx = wd * 0.25, top = h * 0.1;
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, cx + s / 2, top + s * 0.87);
        cairo_line_to(cr, cx - s / 2, top + s * 0.87);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf8d030), ink, l * 0.6);
        cairo_move_to(cr, cx + s * 0.05, top + s * 0.25);
        cairo_line_to(cr, cx - s * 0.1, top + s * 0.55);
        cairo_line_to(cr, cx + s * 0.05, top + s * 0.52);
        cairo_line_to(cr, cx - s * 0.05, top + s * 0.8);
        setCol(cr, ink);
        cairo_set_line_width(cr, std::max(1.0, u * 1.2));
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) rrect(cr, wd * 0.62, h * (0.12 + 0.07 * i), wd * 0.28, h * 0.04, u);
        setCol(cr, hex(0x2a2e34));
        cairo_fill(cr);
        for (double fx : {0.1, 0.9})
            for (double fy : {0.05, 0.95}) rivet(wd * fx, h * fy, std::max(1.0, wd * 0.03));
        return;
    }
    // the socket the pipes leave the wall from: a bolted junction box
    metal(l / 2, l / 2, wd - l, h - l, wd * 0.12, hex(0x6c7680), false);
    oval(cr, wd / 2, h / 2, wd * 0.26, wd * 0.26);
    fillStroke(p, hex(0x2a2e34), ink, l);
    for (double a : {0.0, 1.0}) {
        oval(cr, wd * (0.42 + 0.16 * a), h / 2, wd * 0.05, wd * 0.05);
        setCol(cr, hex(0xc8ccd0));
        cairo_fill(cr);
    }
    for (double fx : {0.14, 0.86})
        for (double fy : {0.14, 0.86}) rivet(wd * fx, h * fy, std::max(1.0, wd * 0.04));
}

// A ladle of molten metal as the crane carries it: a bail from an eye at the
// top centre, where the crane's hooks take it, down to pins on the sides of a
// tapered iron bucket; the metal glows in its mouth and a lip on its left is
// where it pours. Nothing under it: the bucket's foot is iron.
void drawSmeltingLadle(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const Col steel = hex(0x7c8690), iron = hex(0x4a4e56);
    const double cx = p.w / 2, eyeY = p.h * 0.16, rimY = p.h * 0.36, rimRx = p.w * 0.33, rimRy = p.h * 0.06;
    const double footY = p.h - l, footRx = p.w * 0.24, pinY = p.h * 0.46;
    // the bail behind the bucket's mouth: two arms from the eye to the pins
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * p.w * 0.03, eyeY + p.h * 0.04);
        cairo_line_to(cr, cx + side * (rimRx + p.w * 0.05), pinY);
        strokeEdged(cr, kInk, std::max(2.0, p.w * 0.045), steel, std::max(1.0, p.w * 0.028));
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, eyeY, p.w * 0.045, 0, 2 * M_PI);
    strokeEdged(cr, kInk, std::max(2.0, p.w * 0.04), steel, std::max(1.0, p.w * 0.022));
    // the bucket
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rimRx, rimY);
    cairo_line_to(cr, cx + rimRx, rimY);
    cairo_curve_to(cr, cx + rimRx, footY * 0.8, cx + footRx, footY, cx, footY);
    cairo_curve_to(cr, cx - footRx, footY, cx - rimRx, footY * 0.8, cx - rimRx, rimY);
    cairo_close_path(cr);
    shadeAndInk(cr, cx - rimRx, 0, cx + rimRx, 0, {{0, 0.22, 0.23, 0.26}, {0.35, 0.5, 0.52, 0.56}, {1, 0.2, 0.2, 0.23}},
                l);
    for (double share : {0.45, 0.72}) {
        const double y = rimY + (footY - rimY) * share;
        cairo_rectangle(cr, cx - rimRx * (1 - share * 0.3), y, 2 * rimRx * (1 - share * 0.3),
                        std::max(1.0, p.h * 0.035));
        setCol(cr, alpha(hex(0xb07a3a), 0.85));
        cairo_fill(cr);
    }
    // the pins the bail turns on
    for (double side : {-1.0, 1.0}) {
        oval(cr, cx + side * (rimRx + p.w * 0.03), pinY, p.w * 0.035, p.w * 0.035);
        fillStroke(p, steel, kInk, l * 0.7);
    }
    // the pouring lip, then the mouth with its metal
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rimRx + p.w * 0.02, rimY - rimRy);
    cairo_line_to(cr, cx - rimRx - p.w * 0.08, rimY - rimRy * 1.6);
    cairo_line_to(cr, cx - rimRx - p.w * 0.04, rimY + rimRy);
    cairo_close_path(cr);
    fillStroke(p, iron, kInk, l * 0.8);
    oval(cr, cx, rimY, rimRx, rimRy);
    fillStroke(p, iron, kInk, l);
    oval(cr, cx, rimY, rimRx * 0.84, rimRy * 0.62);
    radial(cr, cx - rimRx * 0.2, rimY - rimRy * 0.2, rimRx * 0.84, hex(0xfff0a0), hex(0xe0501a));
    cairo_fill(cr);
}

// The fire notice on the wall between the pots: a steel board bolted to the
// wall, its shadow under it, a hazard band along its top (where the warning
// triangle is bolted on from the works' seventh level) and the fire
// pictogram, a white flame on red, on its lower part.
void drawFireSignBoard(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double x = l, y = l, w = p.w - 2 * l - p.w * 0.04, h = p.h - 2 * l - p.h * 0.05;
    rrect(cr, x + p.w * 0.04, y + p.h * 0.05, w, h, l * 2);
    setCol(cr, Col{0, 0, 0, 0.3});
    cairo_fill(cr);
    rrect(cr, x, y, w, h, l * 2);
    shadeAndInk(cr, 0, y, 0, y + h, {{0, 0.62, 0.66, 0.7}, {1, 0.42, 0.45, 0.5}}, l);
    // the hazard band
    cairo_save(cr);
    cairo_rectangle(cr, x + l, y + l, w - 2 * l, h * 0.22);
    cairo_clip(cr);
    setCol(cr, hex(0xf0c020));
    cairo_paint(cr);
    for (double s = -h; s < w + h; s += h * 0.3) {
        cairo_move_to(cr, x + s, y + l + h * 0.22);
        cairo_line_to(cr, x + s + h * 0.15, y + l + h * 0.22);
        cairo_line_to(cr, x + s + h * 0.15 + h * 0.22, y + l);
        cairo_line_to(cr, x + s + h * 0.22, y + l);
        cairo_close_path(cr);
    }
    setCol(cr, kInk);
    cairo_fill(cr);
    cairo_restore(cr);
    // the pictogram
    const double s = h * 0.6, px = x + (w - s) / 2, py = y + h * 0.3;
    rrect(cr, px, py, s, s, l);
    fillStroke(p, hex(0xd83020), hex(0xffffff), l);
    inBox(p, px + s * 0.18, py + s * 0.1, s * 0.64, s * 0.8, [&](const Pen& q) { drawFlame(q); });
    // the bolts at its corners
    for (double bx : {x + l * 2.2, x + w - l * 2.2})
        for (double by : {y + h * 0.34, y + h - l * 2.2}) {
            oval(cr, bx, by, l * 1.1, l * 1.1);
            fillStroke(p, hex(0xc8ccd2), kInk, l * 0.5);
        }
}

// The warning triangle on its own plate, bolted to the board below it: the
// plate's foot sits on the board's hazard band.
void drawWarningPlate(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, l * 2);
    inked(p, hex(0x3a3c42));
    const double s = std::min(p.w, p.h) * 0.75;
    const double cx = p.w / 2, top = (p.h - s * 0.87) / 2;
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx + s / 2, top + s * 0.87);
    cairo_line_to(cr, cx - s / 2, top + s * 0.87);
    cairo_close_path(cr);
    inked(p, hex(0xf8d030));
    strokeLine(p, cx, top + s * 0.3, cx, top + s * 0.6, std::max(1.5, s * 0.1), kInk);
    oval(cr, cx, top + s * 0.74, s * 0.05, s * 0.05);
    setCol(cr, kInk);
    cairo_fill(cr);
    for (double bx : {l * 3, p.w - l * 3})
        for (double by : {l * 3, p.h - l * 3}) {
            oval(cr, bx, by, l * 1.1, l * 1.1);
            fillStroke(p, hex(0xc8ccd2), kInk, l * 0.5);
        }
}

namespace {

// Molten metal in an ellipse: white-hot in its middle, cooling to orange at
// its rim.
void moltenMetal(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    const Col glowIn = hex(0xfff0a0), glowOut = hex(0xe0501a);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(-0.2, -0.25, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgb(g, 0, glowIn.r, glowIn.g, glowIn.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.65, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 1, glowOut.r, glowOut.g, glowOut.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void drawPlantPart(const Pen& p, const Words& w, int number, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const Col steel = hex(0x7c8690), iron = hex(0x4a4e56);
    auto molten = [&](double cx, double cy, double rx, double ry) { moltenMetal(cr, cx, cy, rx, ry); };
    const bool magma = w.has("magma");
    if (magma && w.has("glow")) {
        // the heat over a pot's mouth: warm light brightest where it leaves
        // the molten surface at the frame's foot, fading upward and to the
        // sides, without an edge, so it reads as light rising out of the pot
        // rather than as a disc of metal above it
        cairo_save(cr);
        cairo_translate(cr, p.w / 2, p.h);
        cairo_scale(cr, p.w / 2, p.h);
        cairo_rectangle(cr, -1, -1, 2, 1);
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.85, 0.4, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1.0, 0.55, 0.12, 0.3);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.95, 0.35, 0.05, 0);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    if (w.has("ladle")) {
        drawSmeltingLadle(p);
        return;
    }
    if (w.has("fire") && w.has("sign")) {
        drawFireSignBoard(p);
        return;
    }
    if (w.has("warning") && w.has("plate")) {
        drawWarningPlate(p);
        return;
    }
    if (magma && w.has("bubble")) {
        // a drop of molten metal
        const double r = std::min(p.w, p.h) / 2 - l;
        molten(p.w / 2, p.h / 2, r, r);
        return;
    }
    if (magma && w.has("belt")) {
        // the heat off the hot moulds along the line, stretched sideways:
        // even across, faint, so the moulds and the rail show through it
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
        cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.6, 0.1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1.0, 0.7, 0.25, 0.3);
        cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.6, 0.1, 0);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        return;
    }
    if (magma && number == 2) {
        // the stream pouring from the pot's tap into a mould on the line. It hangs from
        // the pot's mouth, stretched downward and drawn over the pot, so the
        // part of the frame in front of the pot's body stays empty: the tap
        // (an iron spout at the pot's underside) then the stream below it.
        const double tap = p.h * kSmeltingTapTop, tapH = p.h * 0.06;
        cairo_rectangle(cr, p.w * 0.1, tap, p.w * 0.8, tapH);
        vgrad(cr, tap, tap + tapH, iron, dark(iron, 0.6));
        cairo_fill(cr);
        cairo_rectangle(cr, p.w * 0.22, tap + tapH, p.w * 0.56, p.h - tap - tapH);
        setShade(cr, p.w * 0.22, 0, p.w * 0.78, 0,
                 {{0, 0.85, 0.3, 0.05}, {0.45, 1.0, 0.9, 0.45}, {1, 0.85, 0.3, 0.05}});
        cairo_fill(cr);
        return;
    }
    if (magma) {
        // the glowing surface in the pot's mouth, or a drop
        molten(p.w / 2, p.h / 2, p.w / 2 - l, p.h / 2 - l);
        return;
    }
    if (w.has("pot")) {
        // a smelting pot: an iron crucible on two legs that reach the
        // frame's foot (where the deck of its stand takes them), molten
        // metal at its rim, one band more for each size; the tap under its
        // middle stays clear between the legs
        // The rim is the frame's top: the glow over the mouth and its sparks
        // stand at the frame's top edge, so the molten surface there is the
        // pot's own and the glow rises out of it.
        const double top = l / 2, rimH = p.h * 0.1, bottom = p.h * 0.86;
        for (double side : {-1.0, 1.0}) {
            const double cx = p.w * (0.5 + side * 0.27), legW = p.w * 0.07;
            cairo_new_path(cr);
            cairo_move_to(cr, cx - legW / 2, p.h * 0.55);
            cairo_line_to(cr, cx + legW / 2, p.h * 0.55);
            cairo_line_to(cr, cx + legW / 2 + side * p.w * 0.04, p.h);
            cairo_line_to(cr, cx - legW / 2 + side * p.w * 0.04, p.h);
            cairo_close_path(cr);
            inked(p, iron);
            rrect(cr, cx + side * p.w * 0.04 - legW, p.h - p.h * 0.035, legW * 2, p.h * 0.035 + l, l / 2);
            inked(p, dark(iron, 0.8));
        }
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.1, top + rimH / 2);
        cairo_line_to(cr, p.w * 0.9, top + rimH / 2);
        cairo_curve_to(cr, p.w * 0.92, bottom * 0.8, p.w * 0.75, bottom, p.w * 0.5, bottom);
        cairo_curve_to(cr, p.w * 0.25, bottom, p.w * 0.08, bottom * 0.8, p.w * 0.1, top + rimH / 2);
        cairo_close_path(cr);
        shadeAndInk(cr, p.w * 0.1, 0, p.w * 0.9, 0,
                    {{0, 0.22, 0.23, 0.26}, {0.35, 0.5, 0.52, 0.56}, {1, 0.2, 0.2, 0.23}}, l);
        const int bands = std::clamp(number, 1, 3);
        for (int i = 0; i < bands; ++i) {
            const double y = top + rimH + (bottom - top - rimH) * (0.22 + 0.22 * i);
            cairo_rectangle(cr, p.w * 0.1, y, p.w * 0.8, std::max(1.0, p.h * 0.035));
            setCol(cr, alpha(hex(0xb07a3a), 0.85));
            cairo_fill(cr);
        }
        oval(cr, p.w / 2, top + rimH / 2, p.w * 0.42, rimH / 2);
        fillStroke(p, iron, kInk, l);
        molten(p.w / 2, top + rimH / 2, p.w * 0.36, rimH * 0.32);
        return;
    }
    if (w.has("belt")) {
        drawOverheadLinePart(p, w);
        return;
    }
    if (w.has("fire")) {
        // a brazier: a fire in an iron bowl on legs
        strokeLine(p, p.w * 0.3, p.h * 0.7, p.w * 0.22, p.h - l, std::max(1.5, p.w * 0.05), iron);
        strokeLine(p, p.w * 0.7, p.h * 0.7, p.w * 0.78, p.h - l, std::max(1.5, p.w * 0.05), iron);
        inBox(p, p.w * 0.2, 0, p.w * 0.6, p.h * 0.62, [&](const Pen& q) { drawFlame(q); });
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.12, p.h * 0.5);
        cairo_line_to(cr, p.w * 0.88, p.h * 0.5);
        cairo_curve_to(cr, p.w * 0.85, p.h * 0.78, p.w * 0.15, p.h * 0.78, p.w * 0.12, p.h * 0.5);
        cairo_close_path(cr);
        inked(p, iron);
        return;
    }
    if (w.has("shelf")) {
        drawIngotShelf(p, iron);
        return;
    }
    if (w.has("hook")) {
        // a trolley on the crane's rail (its wheels on the rail's top
        // flange, its side plate in front), the chain hanging from the
        // plate and the hook at the chain's end
        for (double x : {0.32, 0.68}) {
            oval(cr, p.w * x, p.h * 0.09, p.w * 0.12, p.w * 0.12);
            fillStroke(p, dark(steel, 0.8), kInk, l * 0.7);
        }
        rrect(cr, p.w * 0.14, p.h * 0.1, p.w * 0.72, p.h * 0.26, l);
        inked(p, hex(0xd0a020));
        oval(cr, p.w / 2, p.h * 0.33, p.w * 0.07, p.w * 0.07);
        fillStroke(p, steel, kInk, l * 0.6);
        const int links = 3;
        for (int i = 0; i < links; ++i) {
            oval(cr, p.w / 2, p.h * (0.4 + 0.07 * i), p.w * 0.1, p.h * 0.045);
            setCol(cr, iron);
            cairo_set_line_width(cr, std::max(1.0, p.w * 0.06));
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, p.w * 0.42, p.h * 0.78, p.w * 0.22, 0, M_PI);
        setCol(cr, steel);
        cairo_set_line_width(cr, std::max(1.5, p.w * 0.09));
        cairo_stroke(cr);
        strokeLine(p, p.w / 2, p.h * 0.54, p.w * 0.64, p.h * 0.78, std::max(1.5, p.w * 0.09), steel);
        return;
    }
    if (w.has("ceiling")) {
        // an extractor hood hung under the ceiling, its duct going up
        cairo_rectangle(cr, p.w * 0.4, 0, p.w * 0.2, p.h * 0.35);
        inked(p, iron);
        cairo_move_to(cr, p.w * 0.3, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.7, p.h * 0.3);
        cairo_line_to(cr, p.w - l, p.h * 0.85);
        cairo_line_to(cr, l, p.h * 0.85);
        cairo_close_path(cr);
        inked(p, steel);
        for (int i = 0; i < 4; ++i) {
            const double y = p.h * (0.45 + 0.1 * i);
            strokeLine(p, p.w * (0.3 - 0.06 * i), y, p.w * (0.7 + 0.06 * i), y, std::max(1.0, p.u), dark(steel, 0.6));
        }
        oval(cr, p.w / 2, p.h * 0.9, p.w * 0.2, p.h * 0.06);
        setCol(cr, alpha(hex(0xffa030), 0.6));
        cairo_fill(cr);
        return;
    }
    if (w.any({"warning", "sign", "banner", "licence"})) {
        // a sign plate: a yellow warning triangle with its mark
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, l * 2);
        inked(p, hex(0x3a3c42));
        const double s = std::min(p.w, p.h) * 0.75;
        const double cx = p.w / 2, top = (p.h - s * 0.87) / 2;
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, cx + s / 2, top + s * 0.87);
        cairo_line_to(cr, cx - s / 2, top + s * 0.87);
        cairo_close_path(cr);
        inked(p, hex(0xf8d030));
        strokeLine(p, cx, top + s * 0.3, cx, top + s * 0.6, std::max(1.5, s * 0.1), kInk);
        oval(cr, cx, top + s * 0.74, s * 0.05, s * 0.05);
        setCol(cr, kInk);
        cairo_fill(cr);
        return;
    }
    if (w.any({"fan", "prop"})) {
        // a fan: blades in a steel ring
        const double r = std::min(p.w, p.h) / 2 - l;
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 2 * i + 0.3;
            cairo_save(cr);
            cairo_translate(cr, p.w / 2, p.h / 2);
            cairo_rotate(cr, a);
            oval(cr, r * 0.45, 0, r * 0.42, r * 0.16);
            inked(p, steel);
            cairo_restore(cr);
        }
        oval(cr, p.w / 2, p.h / 2, r * 0.18, r * 0.18);
        inked(p, iron);
        return;
    }
    if (w.any({"arm", "limb", "hand", "arrow"})) {
        drawArsenalArmPart(p, w);
        return;
    }
    if (w.has("pointer")) {
        // a gauge's needle
        strokeLine(p, p.w / 2, p.h - l, p.w / 2, l, std::max(1.0, p.w * 0.3), hex(0xd03020));
        return;
    }
    if (w.has("gage") || w.has("gauge")) {
        // a round gauge: a white dial in a steel ring with its scale
        const double r = std::min(p.w, p.h) / 2 - l;
        oval(cr, p.w / 2, p.h / 2, r, r);
        fillStroke(p, hex(0xf4f0e4), iron, std::max(1.0, r * 0.18));
        for (int i = 0; i <= 6; ++i) {
            const double a = M_PI * (0.8 + 1.4 * i / 6);
            strokeLine(p, p.w / 2 + std::cos(a) * r * 0.55, p.h / 2 + std::sin(a) * r * 0.55,
                       p.w / 2 + std::cos(a) * r * 0.75, p.h / 2 + std::sin(a) * r * 0.75, std::max(1.0, r * 0.06),
                       kInk);
        }
        return;
    }
    if (w.has("battery")) {
        // a battery cell: a steel can with its charge showing green
        rrect(cr, l, p.h * 0.1, p.w - 2 * l, p.h * 0.9 - l, std::min(p.w, p.h) * 0.15);
        inked(p, hex(0x5a6068));
        rrect(cr, p.w * 0.25, p.h * 0.25, p.w * 0.5, p.h * 0.6, p.w * 0.08);
        setCol(cr, hex(0x58d048));
        cairo_fill(cr);
        rrect(cr, p.w * 0.35, 0, p.w * 0.3, p.h * 0.12, l);
        inked(p, steel);
        return;
    }
    if (w.any({"tank", "purifier"})) {
        // a steel tank with a window on the water inside
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.18);
        shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.36, 0.4, 0.45}, {0.35, 0.7, 0.74, 0.78}, {1, 0.32, 0.35, 0.4}}, l);
        rrect(cr, p.w * 0.3, p.h * 0.2, p.w * 0.4, p.h * 0.6, p.w * 0.08);
        setCol(cr, hex(0x203040));
        cairo_fill(cr);
        rrect(cr, p.w * 0.3, p.h * 0.45, p.w * 0.4, p.h * 0.35, p.w * 0.08);
        vgrad(cr, p.h * 0.45, p.h * 0.8, hex(0x7ad0f8), hex(0x2a7ac8));
        cairo_fill(cr);
        return;
    }
    if (w.has("pipe") && w.has("glass")) {
        // a length of the line with a sight glass on the clear water in it:
        // steel across the whole frame, so lengths laid end to end are one
        // pipe, the window leaving a steel band at each end
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setShade(cr, 0, 0, 0, p.h, {{0, 0.22, 0.25, 0.28}, {0.35, 0.72, 0.76, 0.8}, {1, 0.26, 0.28, 0.32}});
        cairo_fill(cr);
        rrect(cr, p.w * 0.14, p.h * 0.24, p.w * 0.72, p.h * 0.52, p.h * 0.12);
        vgrad(cr, p.h * 0.24, p.h * 0.76, hex(0x9ae0fa), hex(0x2a7ac8));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x2e3236));
        cairo_set_line_width(cr, std::max(1.0, l * 0.6));
        cairo_stroke(cr);
        cairo_rectangle(cr, p.w * 0.2, p.h * 0.3, p.w * 0.6, p.h * 0.08);
        setCol(cr, alpha(kWhiteC, 0.6));
        cairo_fill(cr);
        return;
    }
    if (w.has("pipe") && !w.any({"connection", "wall"})) {
        // a length of pipe along the frame's long side
        const bool along = p.w >= p.h;
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        cairo_pattern_t* pg =
            along ? cairo_pattern_create_linear(0, 0, 0, p.h) : cairo_pattern_create_linear(0, 0, p.w, 0);
        cairo_pattern_add_color_stop_rgb(pg, 0, 0.22, 0.25, 0.28);
        cairo_pattern_add_color_stop_rgb(pg, 0.35, 0.72, 0.76, 0.8);
        cairo_pattern_add_color_stop_rgb(pg, 1, 0.26, 0.28, 0.32);
        cairo_set_source(cr, pg);
        cairo_pattern_destroy(pg);
        cairo_fill(cr);
        return;
    }
    // any other part: a riveted steel housing with a lamp
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.12);
    shadeAndInk(cr, 0, 0, 0, p.h, {{0, 0.6, 0.64, 0.68}, {1, 0.36, 0.39, 0.43}}, l);
    const double rv = std::max(1.0, std::min(p.w, p.h) * 0.04);
    for (double fx : {0.12, 0.88})
        for (double fy : {0.15, 0.85}) {
            oval(cr, p.w * fx, p.h * fy, rv, rv);
            setCol(cr, dark(steel, 0.5));
            cairo_fill(cr);
        }
    if (std::min(p.w, p.h) > 24 * p.u) {
        oval(cr, p.w * 0.5, p.h * 0.4, std::min(p.w, p.h) * 0.1, std::min(p.w, p.h) * 0.1);
        fillStroke(p, rnd(seed, 1) < 0.5 ? hex(0x60e060) : hex(0xf0c040), kInk, std::max(1.0, l * 0.6));
    }
}

// The fittings where the plants' pipes meet. The power plant's pipes are 10
// points thick; the game turns its joints into place, and unturned a double
// joint is an elbow whose arms leave the frame's middle to the left and
// downward, a triple one a tee whose arms go left, up and down. The water
// plant's fittings sit unturned where its pipes meet, so each is a flanged
// coupling that reads from every side: a collar with bolts round the pipe's
// end (double and triple), the flange plate that holds the riser to the wall
// with its pipe going up, the purifier's feed (a short pipe between two
// flanges, lying as its frame) and the pots' feeds, each from a clamp on the
// main down onto its column's lid.
void drawPipeJoint(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, p.u), cx = p.w / 2, cy = p.h / 2;
    auto steel = [&](double x0, double y0, double x1, double y1) {
        setShade(cr, x0, y0, x1, y1, {{0, 0.22, 0.25, 0.28}, {0.35, 0.72, 0.76, 0.8}, {1, 0.26, 0.28, 0.32}});
    };
    auto bolts = [&](double x, double y, double rx, double ry, int n) {
        for (int i = 0; i < n; ++i) {
            const double a = M_PI / 4 + 2 * M_PI * i / n;
            oval(cr, x + std::cos(a) * rx, y + std::sin(a) * ry, l * 1.2, l * 1.2);
            setCol(cr, hex(0x2e3236));
            cairo_fill(cr);
        }
    };
    cairo_new_path(cr);
    if (w.has("powerplant")) {
        const double t = 10 * p.u; // the pipe's thickness
        // the arms, each shaded across its own length
        cairo_rectangle(cr, 0, cy - t / 2, cx, t);
        steel(0, cy - t / 2, 0, cy + t / 2);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - t / 2, cy, t, p.h - cy);
        steel(cx - t / 2, 0, cx + t / 2, 0);
        cairo_fill(cr);
        if (w.has("triple")) {
            cairo_rectangle(cr, cx - t / 2, 0, t, cy);
            steel(cx - t / 2, 0, cx + t / 2, 0);
            cairo_fill(cr);
        }
        // the fitting's body over the meeting: a rounded steel block
        const double b = t * 1.3;
        rrect(cr, cx - b / 2, cy - b / 2, b, b, b * 0.3);
        shadeAndInk(cr, cx - b / 2, cy - b / 2, cx + b / 2, cy + b / 2, {{0, 0.78, 0.8, 0.84}, {1, 0.36, 0.38, 0.42}},
                    l * 0.8);
        oval(cr, cx, cy, b * 0.16, b * 0.16);
        setCol(cr, hex(0x2e3236));
        cairo_fill(cr);
        return;
    }
    if (w.has("wall")) {
        // the riser's pipe leaving the flange upward
        const double t = p.w * 0.5;
        cairo_rectangle(cr, cx - t / 2, 0, t, p.h * 0.6);
        steel(cx - t / 2, 0, cx + t / 2, 0);
        cairo_fill(cr);
        rrect(cr, cx - t * 0.65, p.h * 0.28, t * 1.3, p.h * 0.1, l);
        shadeAndInk(cr, cx - t * 0.65, 0, cx + t * 0.65, 0,
                    {{0, 0.4, 0.43, 0.47}, {0.4, 0.85, 0.87, 0.9}, {1, 0.35, 0.37, 0.4}}, l * 0.8);
        // the plate on the wall
        rrect(cr, l, p.h * 0.58, p.w - 2 * l, p.h * 0.4 - l, p.w * 0.1);
        shadeAndInk(cr, 0, p.h * 0.58, 0, p.h, {{0, 0.62, 0.65, 0.7}, {1, 0.34, 0.36, 0.4}}, l);
        for (double fx : {0.2, 0.8})
            for (double fy : {0.68, 0.9}) {
                oval(cr, p.w * fx, p.h * fy, l * 1.5, l * 1.5);
                setCol(cr, hex(0x2e3236));
                cairo_fill(cr);
            }
        return;
    }
    if (w.has("feed")) {
        // a column's feed: a clamp round the main at the frame's top (the
        // main, 20 points thick, runs 4 to 24 points under it), the drop
        // out of it, and a flange at the foot bolted down on the column's
        // lid, so the water plainly runs from the main into the column
        const double u = p.u, t = p.w * 0.5;
        cairo_rectangle(cr, cx - t / 2, 20 * u, t, p.h - 24 * u);
        steel(cx - t / 2, 0, cx + t / 2, 0);
        cairo_fill(cr);
        rrect(cr, l, 1 * u, p.w - 2 * l, 26 * u, 3 * u);
        shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.38, 0.41, 0.45}, {0.4, 0.84, 0.86, 0.9}, {1, 0.33, 0.35, 0.39}}, l * 0.8);
        strokeLine(p, l * 2, 14 * u, p.w - l * 2, 14 * u, l * 0.8, alpha(kInk, 0.45));
        for (double fx : {0.2, 0.8})
            for (double fy : {6.0, 22.0}) {
                oval(cr, p.w * fx, fy * u, l * 1.3, l * 1.3);
                setCol(cr, hex(0x2e3236));
                cairo_fill(cr);
            }
        // a coupling halfway down
        rrect(cr, cx - t * 0.7, p.h * 0.55 - 3 * u, t * 1.4, 6 * u, l);
        shadeAndInk(cr, cx - t * 0.7, 0, cx + t * 0.7, 0,
                    {{0, 0.35, 0.37, 0.4}, {0.4, 0.85, 0.87, 0.9}, {1, 0.35, 0.37, 0.4}}, l * 0.7);
        // the foot's flange over the lid's top
        rrect(cr, l, p.h - 10 * u, p.w - 2 * l, 10 * u - l * 0.5, l);
        shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.35, 0.37, 0.4}, {0.4, 0.85, 0.87, 0.9}, {1, 0.35, 0.37, 0.4}}, l * 0.8);
        for (double fx : {0.2, 0.8}) {
            oval(cr, p.w * fx, p.h - 5 * u, l * 1.3, l * 1.3);
            setCol(cr, hex(0x2e3236));
            cairo_fill(cr);
        }
        return;
    }
    if (p.h > p.w * 1.8) {
        // a short upright pipe between two flanges
        const double t = p.w * 0.5;
        cairo_rectangle(cr, cx - t / 2, 0, t, p.h);
        steel(cx - t / 2, 0, cx + t / 2, 0);
        cairo_fill(cr);
        for (double fy : {0.1, 0.9}) {
            rrect(cr, l, p.h * fy - p.w * 0.14, p.w - 2 * l, p.w * 0.28, l);
            shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.35, 0.37, 0.4}, {0.4, 0.85, 0.87, 0.9}, {1, 0.35, 0.37, 0.4}},
                        l * 0.8);
        }
        return;
    }
    if (p.w > p.h * 1.8) {
        // a short pipe between two flanges
        const double t = p.h * 0.5;
        cairo_rectangle(cr, 0, cy - t / 2, p.w, t);
        steel(0, cy - t / 2, 0, cy + t / 2);
        cairo_fill(cr);
        for (double fx : {0.12, 0.88}) {
            rrect(cr, p.w * fx - p.h * 0.14, l, p.h * 0.28, p.h - 2 * l, l);
            shadeAndInk(cr, 0, 0, 0, p.h, {{0, 0.85, 0.87, 0.9}, {1, 0.35, 0.37, 0.4}}, l * 0.8);
        }
        return;
    }
    // a collar: a round flange with its bolts, the pipe's bore dark in it
    const double r = std::min(p.w, p.h) / 2 - l;
    oval(cr, cx, cy, r, r);
    shadeAndInk(cr, cx - r, cy - r, cx + r, cy + r, {{0, 0.86, 0.88, 0.9}, {1, 0.36, 0.38, 0.42}}, l);
    oval(cr, cx, cy, r * 0.62, r * 0.62);
    steel(cx - r * 0.62, cy - r * 0.62, cx + r * 0.62, cy + r * 0.62);
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x2e3236));
    cairo_set_line_width(cr, l * 0.8);
    cairo_stroke(cr);
    bolts(cx, cy, r * 0.8, r * 0.8, w.has("triple") ? 6 : 4);
}

void paintPipejoint(const Job& j) {
    drawPipeJoint(j.p, j.w);
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

void paintEarth(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const uint32_t seed = j.seed;
    drawEarth(p, w, seed);
}

void paintRoom(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const uint32_t seed = j.seed;
    drawRoom(p, w, seed);
}

// Where a pour meets the metal in its mould (the casting line's splash).
void paintMoltensplash(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    // where a pour meets the metal in its mould: a crest of hot metal in
    // the mould's mouth at the frame's top, a few drops thrown up over
    // it, nothing lower, where the mould's own iron stands
    moltenMetal(cr, p.w / 2, p.h * 0.22, p.w * 0.36, p.h * 0.14);
    for (int i = 0; i < 3; ++i) {
        const double r = p.h * 0.05;
        moltenMetal(cr, p.w * (0.3 + 0.2 * i), p.h * (0.08 - 0.02 * (i == 1)) + r, r, r);
    }
}

void paintPlantpart(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const uint32_t seed = j.seed;
    drawPlantPart(p, w, numberIn(w), seed);
}

void paintPowerpart(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawPowerPlantPart(p, w, numberIn(w));
}

} // namespace resgen::art
