// Things a player handles, buys or wins: coins, jewels, traps, bait,
// bottles, gifts, badges, machines and the small
// icons of the activities, each on its badge where it is a button (the
// weapons and the jetpack are in Weapons.cpp).

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// ---------------------------------------------------------------------------
// Things

void drawCoin(const Pen& p, int phase) {
    cairo_t* cr = p.cr;
    const double r = std::min(p.w, p.h) / 2 - p.line();
    // a spin: the coin narrows and widens over its frames
    const double k = phase >= 0 ? std::max(0.15, std::fabs(std::cos(phase * M_PI / 10))) : 1.0;
    oval(cr, p.w / 2, p.h / 2, r * k, r);
    fillStroke(p, hex(0xe8a820), hex(0x8a5a10), p.line());
    oval(cr, p.w / 2, p.h / 2, r * k * 0.74, r * 0.74);
    radial(cr, p.w / 2 - r * 0.3 * k, p.h / 2 - r * 0.3, r, hex(0xfff2a0), hex(0xf0b830));
    cairo_fill(cr);
    oval(cr, p.w / 2 - r * 0.3 * k, p.h / 2 - r * 0.35, r * 0.18 * k, r * 0.12);
    setCol(cr, alpha(kWhiteC, 0.9));
    cairo_fill(cr);
}

void drawJewel(const Pen& p, const Col& base) {
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, l = p.line();
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.25, h * 0.2);
    cairo_line_to(cr, w * 0.75, h * 0.2);
    cairo_line_to(cr, w - l, h * 0.42);
    cairo_line_to(cr, w / 2, h - l);
    cairo_line_to(cr, l, h * 0.42);
    cairo_close_path(cr);
    inked(p, base);
    cairo_new_path(cr);
    cairo_move_to(cr, l, h * 0.42);
    cairo_line_to(cr, w - l, h * 0.42);
    cairo_move_to(cr, w * 0.35, h * 0.42);
    cairo_line_to(cr, w / 2, h - l);
    cairo_line_to(cr, w * 0.65, h * 0.42);
    setCol(cr, dark(base, 0.6));
    cairo_set_line_width(cr, std::max(1.0, l * 0.6));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.3, h * 0.25);
    cairo_line_to(cr, w * 0.45, h * 0.25);
    cairo_line_to(cr, w * 0.35, h * 0.38);
    cairo_close_path(cr);
    setCol(cr, alpha(kWhiteC, 0.85));
    cairo_fill(cr);
}

void drawPlutonium(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    // a faint green glow round the rod: it is radioactive
    softEllipse(p, {{0, Col{0.5, 1.0, 0.3, 0.45}}, {0.6, Col{0.4, 1.0, 0.2, 0.2}}, {1, Col{0.4, 1.0, 0.2, 0}}});
    const double x0 = p.w * 0.22, rodW = p.w * 0.56;
    rrect(cr, x0, l, rodW, p.h - 2 * l, rodW * 0.4);
    setShade(cr, x0, 0, x0 + rodW, 0, {{0, 0.2, 0.6, 0.1}, {0.4, 0.6, 1.0, 0.4}, {1, 0.15, 0.5, 0.1}});
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x1a4a10));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    // the radiation sign on its yellow label: three blades a sixth of a
    // turn wide round a dot, black on yellow, as on any radioactive thing
    const double cx = p.w / 2, cy = p.h / 2, label = rodW * 0.46;
    oval(cr, cx, cy, label, label);
    setCol(cr, hex(0xf4d23a));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x1a1a10));
    cairo_set_line_width(cr, std::max(0.8, l * 0.6));
    cairo_stroke(cr);
    const double r = label * 0.86;
    for (int i = 0; i < 3; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / 3;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a - M_PI / 6, a + M_PI / 6);
        cairo_arc_negative(cr, cx, cy, r * 0.3, a + M_PI / 6, a - M_PI / 6);
        cairo_close_path(cr);
        setCol(cr, hex(0x1a1a10));
        cairo_fill(cr);
    }
    oval(cr, cx, cy, r * 0.18, r * 0.18);
    setCol(cr, hex(0x1a1a10));
    cairo_fill(cr);
}

void drawBait(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    if (w.has("sausage")) {
        rrect(cr, p.w * 0.1, p.h * 0.35, p.w * 0.8, p.h * 0.3, p.h * 0.15);
        inked(p, hex(0xc0503a));
        return;
    }
    // a pink brain on a hook: the zombies' favourite
    const Col pink = w.has("super") ? hex(0xff7ab0) : w.has("tranquilizer") ? hex(0xb08aff) : hex(0xf0a0a8);
    const double cx = p.w / 2, cy = p.h * 0.55, rx = p.w * 0.38, ry = p.h * 0.3;
    oval(cr, cx, cy, rx, ry);
    inked(p, pink);
    strokeLine(p, cx, cy - ry, cx, cy + ry * 0.8, std::max(1.0, p.line() * 0.6), dark(pink, 0.55));
    for (int side : {-1, 1})
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + side * rx * 0.45, cy - ry * 0.3 + i * ry * 0.6, rx * 0.25, M_PI * 0.2, M_PI * 0.8);
            setCol(cr, dark(pink, 0.55));
            cairo_set_line_width(cr, std::max(1.0, p.line() * 0.6));
            cairo_stroke(cr);
        }
}

// The bait a hidden zombie waits for, over its hole: the brain in the
// zombie's thought bubble, whose trail of shrinking bubbles runs down to
// the frame's bottom edge and so points at the hole below. A brain alone
// in the air read as a thing floating there, not as a wish.
void drawBaitThought(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    // laid out on an 80-unit square, scaled to the frame
    const double kx = p.w / 80, ky = p.h / 80, k = std::min(kx, ky);
    const Col bubble = hex(0xfbfbfd), ink = hex(0x3c4250);
    const double edge = std::max(1.0, p.line());
    auto outlined = [&] {
        // stroke first, then fill: the outline shows round the whole shape
        // only, not between its overlapping puffs
        setCol(cr, ink);
        cairo_set_line_width(cr, edge);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setCol(cr, bubble);
        cairo_fill(cr);
    };
    // the cloud: an oval ringed by puffs, none straight under it where the
    // trail leaves
    const double cx = 40 * kx, cy = 27 * ky, rx = 30 * kx, ry = 18 * ky, puff = 9 * k;
    cairo_new_path(cr);
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    for (double deg : {-90.0, -40.0, -140.0, 0.0, 180.0, 55.0, 125.0}) {
        const double a = deg * M_PI / 180;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + std::cos(a) * rx * 0.85, cy + std::sin(a) * ry * 0.85, puff, 0, 2 * M_PI);
    }
    outlined();
    // the trail, down and to the left, each bubble smaller
    const struct { double x, y, r; } trail[] = {{32, 60, 4.5}, {25, 74.5, 2.8}};
    for (const auto& b : trail) {
        cairo_new_path(cr);
        cairo_arc(cr, b.x * kx, b.y * ky, b.r * k, 0, 2 * M_PI);
        outlined();
    }
    // the brain in the middle of the cloud
    inBox(p, cx - 23 * kx, cy - 16 * ky, 46 * kx, 32 * ky, [&](const Pen& q) { drawBait(q, w); });
}

void drawTrap(const Pen& p, int phase) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, base = p.h * 0.85, r = std::min(p.w * 0.45, p.h * 0.7);
    const double open = phase >= 0 ? std::max(0.1, 1.0 - phase * 0.22) : 1.0;
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + side * r * 0.5 * open, base, r * 0.5, M_PI, 2 * M_PI);
        setCol(cr, hex(0x6a7078));
        cairo_set_line_width(cr, std::max(1.5, p.line() * 1.4));
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            double a = M_PI + (i + 0.5) * M_PI / 4;
            double x = cx + side * r * 0.5 * open + std::cos(a) * r * 0.5, y = base + std::sin(a) * r * 0.5;
            strokeLine(p, x, y, x + std::cos(a) * -r * 0.12, y + std::sin(a) * -r * 0.12, std::max(1.0, p.line() * 0.6),
                       hex(0xd8dce0));
        }
    }
    rrect(cr, cx - r * 0.3, base - p.h * 0.06, r * 0.6, p.h * 0.12, p.h * 0.03);
    inked(p, hex(0x8a6a4a));
}

// The zombie trap as the shop sells it, set and baited: its steel jaws lie
// open in a ring seen from above, teeth pointing in, hinged on two springs,
// with a brain on the pan in the middle and its chain trailing off. Drawn
// large in its badge so the trap and its bait read at a glance (the shop's
// consumables tile shows it two thirds its size).
void drawBaitedTrap(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double cx = p.w * 0.5, cy = p.h * 0.6, rx = p.w * 0.46, ry = p.h * 0.3;
    const Col steel = hex(0x9aa2ac), ink = dark(steel, 0.4);
    // the chain to the right, under the ring
    for (int i = 0; i < 3; ++i) {
        const double x = cx + rx * (0.78 + 0.2 * i), y = cy + ry * (0.55 + 0.28 * i);
        oval(cr, x, y, p.w * 0.06, p.h * 0.04);
        setCol(cr, ink);
        cairo_set_line_width(cr, l * 1.6);
        cairo_stroke_preserve(cr);
        setCol(cr, steel);
        cairo_set_line_width(cr, l * 0.7);
        cairo_stroke(cr);
    }
    // the base plate inside the ring
    oval(cr, cx, cy, rx * 0.86, ry * 0.8);
    setCol(cr, hex(0x4a5058));
    cairo_fill(cr);
    // teeth along the inside of the ring, pointing to its middle
    const int teeth = 16;
    for (int i = 0; i < teeth; ++i) {
        const double a = (i + 0.5) * 2 * M_PI / teeth, da = M_PI / teeth * 0.8;
        const double x0 = cx + std::cos(a - da) * rx * 0.9, y0 = cy + std::sin(a - da) * ry * 0.9;
        const double x1 = cx + std::cos(a + da) * rx * 0.9, y1 = cy + std::sin(a + da) * ry * 0.9;
        const double xt = cx + std::cos(a) * rx * 0.62, yt = cy + std::sin(a) * ry * 0.55;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, xt, yt);
        cairo_line_to(cr, x1, y1);
        cairo_close_path(cr);
        setCol(cr, hex(0xe4e8ec));
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, l * 0.6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // the jaws' ring: a thick steel band, lit along its top
    oval(cr, cx, cy, rx, ry);
    setCol(cr, ink);
    cairo_set_line_width(cr, l * 3.2);
    cairo_stroke(cr);
    oval(cr, cx, cy, rx, ry);
    setCol(cr, steel);
    cairo_set_line_width(cr, l * 1.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI * 1.15, M_PI * 1.85);
    cairo_restore(cr);
    setCol(cr, hex(0xf0f4f8));
    cairo_set_line_width(cr, l * 0.7);
    cairo_stroke(cr);
    // the springs on the hinge at both ends
    for (int side : {-1, 1}) {
        const double x = cx + side * rx, w = p.w * 0.12, h = p.h * 0.13;
        rrect(cr, x - w / 2, cy - h / 2, w, h, w * 0.25);
        inked(p, hex(0x6a7078));
        for (int k = 1; k < 4; ++k)
            strokeLine(p, x - w / 2, cy - h / 2 + h * k / 4, x + w / 2, cy - h / 2 + h * k / 4, l * 0.6, ink);
    }
    // the pan and the brain on it
    oval(cr, cx, cy + ry * 0.12, rx * 0.34, ry * 0.3);
    inked(p, hex(0xb08a4a));
    const Col pink = hex(0xff7ab0);
    const double bx = cx, by = cy - ry * 0.18, brx = p.w * 0.2, bry = p.h * 0.15;
    oval(cr, bx, by, brx, bry);
    inked(p, pink);
    strokeLine(p, bx, by - bry, bx, by + bry * 0.8, std::max(1.0, l * 0.6), dark(pink, 0.55));
    for (int side : {-1, 1})
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, bx + side * brx * 0.45, by - bry * 0.3 + i * bry * 0.6, brx * 0.25, M_PI * 0.2, M_PI * 0.8);
            setCol(cr, dark(pink, 0.55));
            cairo_set_line_width(cr, std::max(1.0, l * 0.6));
            cairo_stroke(cr);
        }
}

void drawBalloon(const Pen& p, uint32_t seed) {
    static const uint32_t cols[] = {0xe84a4a, 0x4a8ae8, 0xf0c02a, 0x5ac85a};
    const Col c = hex(cols[seed % 4]);
    oval(p.cr, p.w / 2, p.h * 0.38, p.w * 0.38, p.h * 0.34);
    inked(p, c);
    strokeLine(p, p.w / 2, p.h * 0.72, p.w / 2, p.h - p.line(), std::max(1.0, p.u), kInk);
    oval(p.cr, p.w * 0.4, p.h * 0.25, p.w * 0.08, p.h * 0.06);
    setCol(p.cr, alpha(kWhiteC, 0.8));
    cairo_fill(p.cr);
}

void drawUmbrella(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Col c = seed & 1 ? hex(0xe84a4a) : hex(0x3a7ae0);
    cairo_new_path(cr);
    cairo_arc(cr, p.w / 2, p.h * 0.55, p.w * 0.46, M_PI, 2 * M_PI);
    for (int i = 4; i >= 0; --i)
        cairo_arc_negative(cr, p.w * (0.04 + 0.184 * i) + p.w * 0.092, p.h * 0.55, p.w * 0.092, 0, M_PI);
    cairo_close_path(cr);
    inked(p, c);
    strokeLine(p, p.w / 2, p.h * 0.55, p.w / 2, p.h - p.line(), std::max(1.0, p.line()), kInk);
}

// The juice of a product's jar. A squeezer's product ("product_icon_19_2",
// "mission_icon_product_19_2": squeezer 19's product at its second level)
// has its squeezer's own juice, so that two products a level asks for never
// look alike, and its levels are shades of it; any other bottle takes its
// colour from its number or name.
Col bottleJuice(const Words& w, int number, uint32_t seed) {
    static const uint32_t juices[] = {0xe84a4a, 0x6ac84a, 0xf0a02a, 0x8a4ae8, 0x2ab0e8, 0xf0d02a,
                                      0xe84ab0, 0x9a5a2a, 0x2ac8a8, 0x3a5ad8, 0xb8e040, 0xa81e3c};
    const int squeezer = firstNumberIn(w);
    if (w.sub("product") && squeezer >= 1) {
        const Col juice = hex(juices[(squeezer - 1) % 12]);
        return number == 2 ? dark(juice, 0.8) : number == 3 ? light(juice, 0.3) : juice;
    }
    return hex(juices[(number >= 0 ? static_cast<uint32_t>(number) : seed) % 7]);
}

void drawBottle(const Pen& p, const Col& juice, bool tube) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    if (tube) {
        rrect(cr, p.w * 0.3, l, p.w * 0.4, p.h - 2 * l, p.w * 0.2);
        inked(p, alpha(kWhiteC, 0.9));
        rrect(cr, p.w * 0.32, p.h * 0.4, p.w * 0.36, p.h * 0.58 - l, p.w * 0.18);
        setCol(cr, juice);
        cairo_fill(cr);
        return;
    }
    // a jar with a lid and a label
    rrect(cr, p.w * 0.2, p.h * 0.22, p.w * 0.6, p.h * 0.75 - l, p.w * 0.12);
    inked(p, alpha(hex(0xe8f4f8), 0.95));
    rrect(cr, p.w * 0.24, p.h * 0.38, p.w * 0.52, p.h * 0.56 - l, p.w * 0.1);
    setCol(cr, juice);
    cairo_fill(cr);
    rrect(cr, p.w * 0.25, p.h * 0.1, p.w * 0.5, p.h * 0.14, p.w * 0.04);
    inked(p, hex(0x8a949e));
    oval(cr, p.w * 0.35, p.h * 0.5, p.w * 0.05, p.h * 0.1);
    setCol(cr, alpha(kWhiteC, 0.7));
    cairo_fill(cr);
}

// The flying trap's ball: a steel sphere with a band of studs and a red
// light that goes round, a step further each frame.
void drawTrapBall(const Pen& p, int frame) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.line();
    oval(cr, cx, cy, r, r);
    radial(cr, cx - r * 0.35, cy - r * 0.35, r * 1.4, hex(0xe8ecf0), hex(0x5a6068));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x2a2e34));
    cairo_set_line_width(cr, p.line());
    cairo_stroke(cr);
    const double turn = 2 * M_PI * (std::max(frame, 1) - 1) / 11.0;
    oval(cr, cx, cy, r, r * 0.28);
    setCol(cr, hex(0x3a4048));
    cairo_set_line_width(cr, p.line() * 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = turn + i * M_PI / 3;
        if (std::sin(a) < 0) continue; // the studs on the far side are hidden
        oval(cr, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.25, r * 0.08, r * 0.08);
        setCol(cr, hex(0xc8ccd0));
        cairo_fill(cr);
    }
    const double lightX = cx + std::cos(turn) * r * 0.55;
    oval(cr, lightX, cy - r * 0.45, r * 0.16, r * 0.16);
    inked(p, std::sin(turn) >= 0 ? hex(0xff3a2a) : hex(0x8a1a14));
}

void drawGift(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    static const uint32_t cols[] = {0xe84a4a, 0x4a8ae8, 0x8a4ae8, 0x3aa85a};
    const Col c = hex(cols[seed % 4]);
    rrect(cr, p.w * 0.15, p.h * 0.35, p.w * 0.7, p.h * 0.6, p.w * 0.05);
    inked(p, c);
    rrect(cr, p.w * 0.1, p.h * 0.25, p.w * 0.8, p.h * 0.15, p.w * 0.04);
    inked(p, light(c, 0.2));
    cairo_rectangle(cr, p.w * 0.44, p.h * 0.25, p.w * 0.12, p.h * 0.7);
    setCol(cr, hex(0xf0d040));
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        oval(cr, p.w / 2 + side * p.w * 0.12, p.h * 0.17, p.w * 0.12, p.h * 0.08);
        inked(p, hex(0xf0d040));
    }
}

void starPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, rr = (i & 1) ? r * 0.45 : r;
        if (i == 0)
            cairo_move_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        else
            cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
}

void drawStar(const Pen& p, const Words& w) {
    const double r = std::min(p.w, p.h) / 2 - p.line();
    // an empty star (a rank step not reached) is a dim slot beside the gold ones
    Col c = w.any({"wood"})              ? hex(0xb07a44)
            : w.any({"metal", "silver"}) ? hex(0xc0c8d0)
            : w.is("empty")              ? hex(0x5c6272)
                                         : hex(0xf8c830);
    if (w.is("level")) {
        // the player's level star: broad arms round a wide middle, so that the
        // two digits the game writes on it lie on the gold, with a lighter
        // middle that carries them
        const double cx = p.w / 2, cy = p.h / 2;
        cairo_new_path(p.cr);
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5, rr = (i & 1) ? r * 0.68 : r;
            cairo_line_to(p.cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        }
        cairo_close_path(p.cr);
        cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_ROUND);
        inked(p, c);
        oval(p.cr, cx, cy, r * 0.56, r * 0.56);
        setCol(p.cr, light(c, 0.25));
        cairo_fill(p.cr);
        return;
    }
    if (w.any({"badge", "rank", "medal"})) {
        oval(p.cr, p.w / 2, p.h / 2, r, r);
        inked(p, c);
        starPath(p.cr, p.w / 2, p.h / 2, r * 0.6);
        inked(p, light(c, 0.5));
        return;
    }
    starPath(p.cr, p.w / 2, p.h / 2 + r * 0.05, r);
    inked(p, c);
}

void drawLock(const Pen& p) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_arc(cr, p.w / 2, p.h * 0.42, p.w * 0.22, M_PI, 2 * M_PI);
    setCol(cr, hex(0x8a949e));
    cairo_set_line_width(cr, std::max(1.5, p.w * 0.09));
    cairo_stroke(cr);
    rrect(cr, p.w * 0.18, p.h * 0.42, p.w * 0.64, p.h * 0.5, p.w * 0.08);
    inked(p, hex(0xe0b030));
    oval(cr, p.w / 2, p.h * 0.62, p.w * 0.06, p.w * 0.06);
    setCol(cr, kInk);
    cairo_fill(cr);
}

void drawGear(const Pen& p) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.line();
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8, rr = (i & 1) ? r * 0.75 : r;
        cairo_line_to(cr, cx + std::cos(a0 - 0.15) * rr, cy + std::sin(a0 - 0.15) * rr);
        cairo_line_to(cr, cx + std::cos(a0 + 0.15) * rr, cy + std::sin(a0 + 0.15) * rr);
    }
    cairo_close_path(cr);
    inked(p, hex(0xa8b0b8));
    oval(cr, cx, cy, r * 0.3, r * 0.3);
    inked(p, hex(0x5a6068));
}

// A kiosk machine: a metal cabinet with a window, a dial and a spout.
void drawMachine(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    static const uint32_t cols[] = {0xd85a4a, 0x4a8ad8, 0x5ab05a, 0xe0a030};
    const Col body = hex(cols[seed % 4]);
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.1);
    cairo_path_t* path = cairo_copy_path(cr);
    vgrad(cr, 0, p.h, light(body, 0.2), dark(body, 0.75));
    cairo_fill(cr);
    cairo_append_path(cr, path);
    setCol(cr, dark(body, 0.45));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    cairo_path_destroy(path);
    rrect(cr, p.w * 0.15, p.h * 0.15, p.w * 0.5, p.h * 0.45, std::min(p.w, p.h) * 0.05);
    fillStroke(p, hex(0xbfe6f5), kInk, std::max(1.0, l * 0.7));
    oval(cr, p.w * 0.8, p.h * 0.3, std::min(p.w, p.h) * 0.1, std::min(p.w, p.h) * 0.1);
    fillStroke(p, hex(0xf4f4f0), kInk, std::max(1.0, l * 0.7));
    strokeLine(p, p.w * 0.8, p.h * 0.3, p.w * 0.85, p.h * 0.24, std::max(1.0, l * 0.6), hex(0xd83a3a));
    rrect(cr, p.w * 0.3, p.h * 0.68, p.w * 0.2, p.h * 0.12, l);
    inked(p, hex(0x9aa4b0));
}

// A stopwatch: a white dial in a steel case with its crown, one hand, and
// the part of the dial already run shown in red.
void drawStopwatch(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), r = std::min(p.w, p.h * 0.86) / 2 - l, cx = p.w / 2, cy = p.h - r - l;
    rrect(cr, cx - r * 0.18, cy - r - r * 0.32, r * 0.36, r * 0.3, l);
    inked(p, hex(0x8a929a));
    oval(cr, cx, cy, r, r);
    fillStroke(p, hex(0xb8c0c8), kInk, l);
    const double in = r * 0.8;
    oval(cr, cx, cy, in, in);
    setCol(cr, hex(0xfbfaf4));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, in, -M_PI / 2, M_PI / 6);
    cairo_close_path(cr);
    setCol(cr, alpha(hex(0xe04a3a), 0.8));
    cairo_fill(cr);
    strokeLine(p, cx, cy, cx + in * 0.8 * std::cos(M_PI / 6), cy + in * 0.8 * std::sin(M_PI / 6),
               std::max(1.0, r * 0.1), kInk);
    oval(cr, cx, cy, r * 0.1, r * 0.1);
    setCol(cr, kInk);
    cairo_fill(cr);
}

// A riveted steel shield: a zombie's hide turned to metal.
namespace {

// An armour plate; a broken one has a corner knocked out and cracks.
void drawArmourPlate(const Pen& p, int cracks) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w - 2 * l, h = p.h - 2 * l, x = l, y = l;
    cairo_new_path(cr);
    cairo_move_to(cr, x + w / 2, y);
    cairo_curve_to(cr, x + w * 0.75, y + h * 0.1, x + w, y + h * 0.08, x + w, y + h * 0.08);
    cairo_curve_to(cr, x + w, y + h * 0.6, x + w * 0.75, y + h * 0.85, x + w / 2, y + h);
    cairo_curve_to(cr, x + w * 0.25, y + h * 0.85, x, y + h * 0.6, x, y + h * 0.08);
    cairo_curve_to(cr, x, y + h * 0.08, x + w * 0.25, y + h * 0.1, x + w / 2, y);
    cairo_close_path(cr);
    shadeAndInk(cr, x, y, x + w, y + h, {{0, 0.86, 0.89, 0.92}, {0.5, 0.6, 0.64, 0.69}, {1, 0.36, 0.39, 0.44}}, l);
    strokeLine(p, x + w / 2, y + h * 0.12, x + w / 2, y + h * 0.88, std::max(1.0, w * 0.06), hex(0x4a4e56));
    for (const auto& [fx, fy] :
         {std::pair{0.25, 0.22}, std::pair{0.75, 0.22}, std::pair{0.3, 0.6}, std::pair{0.7, 0.6}}) {
        oval(cr, x + w * fx, y + h * fy, std::max(1.0, w * 0.05), std::max(1.0, w * 0.05));
        setCol(cr, hex(0x3a3e46));
        cairo_fill(cr);
    }
    // a broken plate: a corner knocked out of it (cleared to what is behind)
    // and dark cracks running from the break, more of both the more broken
    if (cracks > 0) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_move_to(cr, x + w * 1.05, y - h * 0.05);
        cairo_line_to(cr, x + w * 0.62, y - h * 0.05);
        cairo_line_to(cr, x + w * 0.7, y + h * 0.16);
        cairo_line_to(cr, x + w * 0.82, y + h * 0.22);
        cairo_line_to(cr, x + w * 1.05, y + h * (cracks > 1 ? 0.5 : 0.3));
        cairo_close_path(cr);
        if (cracks > 1) {
            cairo_move_to(cr, x - w * 0.05, y + h * 0.7);
            cairo_line_to(cr, x + w * 0.2, y + h * 0.66);
            cairo_line_to(cr, x + w * 0.3, y + h * 0.8);
            cairo_line_to(cr, x + w * 0.45, y + h * 1.05);
            cairo_line_to(cr, x - w * 0.05, y + h * 1.05);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
        const Col crack = hex(0x1e2026);
        const double cw = std::max(1.0, w * 0.05);
        cairo_move_to(cr, x + w * 0.7, y + h * 0.16);
        cairo_line_to(cr, x + w * 0.55, y + h * 0.34);
        cairo_line_to(cr, x + w * 0.6, y + h * 0.5);
        cairo_line_to(cr, x + w * 0.42, y + h * 0.7);
        cairo_move_to(cr, x + w * 0.55, y + h * 0.34);
        cairo_line_to(cr, x + w * 0.3, y + h * 0.4);
        if (cracks > 1) {
            cairo_move_to(cr, x + w * 0.3, y + h * 0.8);
            cairo_line_to(cr, x + w * 0.36, y + h * 0.56);
            cairo_line_to(cr, x + w * 0.2, y + h * 0.46);
        }
        setCol(cr, crack);
        cairo_set_line_width(cr, cw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

// A silver piece a zombie throws, by its number: a fork, a knife, a spoon
// or a small plate, drawn diagonally so each reads as it spins.
void drawSilverware(const Pen& p, int n) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), l = std::max(0.8, s * 0.06);
    const Col silver = hex(0xd8dce4), edge = hex(0x3a3e46);
    if (n == 4) {
        oval(cr, p.w / 2, p.h / 2, s * 0.45, s * 0.45);
        fillStroke(p, silver, edge, l);
        oval(cr, p.w / 2, p.h / 2, s * 0.28, s * 0.28);
        fillStroke(p, light(silver, 0.4), hex(0x9aa0aa), l * 0.7);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, -M_PI / 4);
    // the handle, then the working end over its top
    rrect(cr, -s * 0.06, 0, s * 0.12, s * 0.46, s * 0.05);
    fillStroke(p, silver, edge, l);
    if (n == 1) {
        cairo_move_to(cr, -s * 0.16, -s * 0.46);
        cairo_line_to(cr, -s * 0.16, -s * 0.1);
        cairo_curve_to(cr, -s * 0.16, s * 0.04, s * 0.16, s * 0.04, s * 0.16, -s * 0.1);
        cairo_line_to(cr, s * 0.16, -s * 0.46);
        fillStroke(p, silver, edge, l);
        for (const double x : {-0.05, 0.05}) {
            rrect(cr, s * x - s * 0.025, -s * 0.48, s * 0.05, s * 0.3, 0);
            setCol(cr, edge);
            cairo_fill(cr);
        }
    } else if (n == 2) {
        cairo_move_to(cr, -s * 0.09, 0);
        cairo_line_to(cr, -s * 0.09, -s * 0.48);
        cairo_curve_to(cr, s * 0.08, -s * 0.4, s * 0.12, -s * 0.2, s * 0.09, 0);
        cairo_close_path(cr);
        fillStroke(p, silver, edge, l);
    } else {
        oval(cr, 0, -s * 0.24, s * 0.16, s * 0.24);
        fillStroke(p, silver, edge, l);
        oval(cr, -s * 0.04, -s * 0.3, s * 0.05, s * 0.1);
        setCol(cr, kWhiteC);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A round black bomb: its fuse lit with a spark; a chain ball is a plain
// iron ball with the eye its chain hangs from on top.
void drawBomb(const Pen& p, bool chain) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), l = std::max(0.8, s * 0.04);
    const double cx = p.w / 2, cy = p.h / 2 + s * (chain ? 0.08 : 0.06), r = s * (chain ? 0.4 : 0.36);
    if (chain) {
        oval(cr, cx, cy - r - s * 0.02, s * 0.08, s * 0.08);
        setCol(cr, hex(0x2a2c30));
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, cx + r * 0.4, cy - r * 0.8);
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 1.3, cx + r * 0.9, cy - r * 1.1, cx + r * 1.0, cy - r * 1.3);
        setCol(cr, hex(0x8a6a3a));
        cairo_set_line_width(cr, std::max(1.0, s * 0.06));
        cairo_stroke(cr);
        oval(cr, cx + r * 1.0, cy - r * 1.3, s * 0.08, s * 0.08);
        setCol(cr, hex(0xffc040));
        cairo_fill(cr);
    }
    oval(cr, cx, cy, r, r);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.05, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.57, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.1, 0.12);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    if (!chain) {
        rrect(cr, cx + r * 0.1, cy - r * 1.0, r * 0.5, r * 0.35, r * 0.08);
        fillStroke(p, hex(0x5a5c62), kInk, l);
    }
}

// A round-bellied clay pot with a narrow neck and a lip, a painted band
// round its belly; shade picks one of three clays.
void drawClayPot(const Pen& p, int shade) {
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, l = p.line();
    const Col clay = shade == 1 ? hex(0xb0603a) : shade == 2 ? hex(0xc88a5a) : hex(0xa8583a);
    cairo_move_to(cr, w * 0.34, h * 0.12);
    cairo_curve_to(cr, w * 0.36, h * 0.25, w * 0.02, h * 0.3, w * 0.04, h * 0.62);
    cairo_curve_to(cr, w * 0.06, h * 0.92, w * 0.3, h - l, w * 0.5, h - l);
    cairo_curve_to(cr, w * 0.7, h - l, w * 0.94, h * 0.92, w * 0.96, h * 0.62);
    cairo_curve_to(cr, w * 0.98, h * 0.3, w * 0.64, h * 0.25, w * 0.66, h * 0.12);
    cairo_close_path(cr);
    inked(p, clay);
    rrect(cr, w * 0.28, h * 0.04 + l, w * 0.44, h * 0.1, h * 0.03);
    inked(p, light(clay, 0.15));
    cairo_move_to(cr, w * 0.07, h * 0.5);
    cairo_curve_to(cr, w * 0.35, h * 0.56, w * 0.65, h * 0.56, w * 0.93, h * 0.5);
    setCol(cr, dark(clay, 0.6));
    cairo_set_line_width(cr, std::max(1.0, h * 0.05));
    cairo_stroke(cr);
    oval(cr, w * 0.3, h * 0.42, w * 0.06, h * 0.12);
    setCol(cr, alpha(kWhiteC, 0.25));
    cairo_fill(cr);
}

} // namespace

void drawShield(const Pen& p) {
    drawArmourPlate(p, 0);
}

// A busy spinner: a ring of dots fading round it, turned by the game.
void drawSpinner(const Pen& p) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), dot = s * 0.1, r = s / 2 - dot - p.line();
    for (int i = 0; i < 8; ++i) {
        const double a = -M_PI / 2 + 2 * M_PI * i / 8;
        oval(cr, p.w / 2 + r * std::cos(a), p.h / 2 + r * std::sin(a), dot, dot);
        fillStroke(p, alpha(kWhiteC, 1.0 - i * 0.1), alpha(hex(0x2a2a30), 1.0 - i * 0.1), std::max(1.0, dot * 0.35));
    }
}

// A table: a wooden top on two legs, a cap of snow on it in the snow.
void drawTable(const Pen& p, bool snow) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const Col wood = hex(0x9a6a3a);
    for (double x : {0.18, 0.82}) {
        rrect(cr, p.w * x - p.w * 0.04, p.h * 0.4, p.w * 0.08, p.h * 0.6 - l, l);
        inked(p, dark(wood, 0.7));
    }
    strokeLine(p, p.w * 0.2, p.h * 0.75, p.w * 0.8, p.h * 0.75, std::max(1.0, p.h * 0.05), dark(wood, 0.6));
    rrect(cr, l, p.h * 0.28, p.w - 2 * l, p.h * 0.16, l);
    inked(p, wood);
    if (snow) {
        cairo_new_path(cr);
        cairo_move_to(cr, l, p.h * 0.3);
        cairo_curve_to(cr, p.w * 0.1, p.h * 0.05, p.w * 0.4, p.h * 0.12, p.w * 0.55, p.h * 0.1);
        cairo_curve_to(cr, p.w * 0.75, p.h * 0.06, p.w * 0.95, p.h * 0.12, p.w - l, p.h * 0.3);
        cairo_close_path(cr);
        inked(p, hex(0xf4f8fc));
    }
}

// A zombie's head of the catalogue's kind n, drawn in the pen's box as the
// collection draws that kind.
void zombieHeadOfKind(const Pen& p, int n) {
    ArtRecipe head;
    head.detail = "zombie_head_" + std::to_string(n);
    head.name = head.detail + ".png";
    head.kind = "head";
    drawHead(p, head);
}

// A net bag hanging open with its mouth at `rim`: its dark inside, its
// cords (drawn once behind what it holds and once in front) and the rope
// rim, whose curve pulls through `pull` and `pullRight` of F. Its outline
// runs through the shares of F in `side`: the mouth's left end, the belly's
// two control points, the mouth's right end.
namespace {
struct NetBag {
    const Pen& p;
    double x0, y0, F, rim;
    double side[4];

    void outline() const {
        cairo_t* cr = p.cr;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + F * side[0], rim);
        cairo_curve_to(cr, x0 + F * side[1], y0 + F * 1.02, x0 + F * side[2], y0 + F * 1.02, x0 + F * side[3], rim);
        cairo_close_path(cr);
    }
    void inside() const {
        outline();
        setCol(p.cr, alpha(kInk, 0.35));
        cairo_fill(p.cr);
    }
    void mesh(double a) const {
        cairo_t* cr = p.cr;
        cairo_save(cr);
        outline();
        cairo_clip(cr);
        for (int i = -4; i <= 8; ++i) {
            const double t = x0 + F * 0.14 * i;
            strokeLine(p, t, rim, t + F * 0.4, y0 + F, std::max(1.0, 1.2 * p.u), alpha(hex(0xe8e0c0), a));
            strokeLine(p, t + F * 0.4, rim, t, y0 + F, std::max(1.0, 1.2 * p.u), alpha(hex(0xe8e0c0), a));
        }
        cairo_restore(cr);
    }
    void ropeRim(double pull, double pullRight) const {
        cairo_t* cr = p.cr;
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + F * side[0], rim);
        cairo_curve_to(cr, x0 + F * pull, rim + F * 0.05, x0 + F * pullRight, rim + F * 0.05, x0 + F * side[3], rim);
        setCol(cr, hex(0x8a6a3a));
        cairo_set_line_width(cr, p.line() * 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
};
} // namespace

// Two or three zombies caught in one net: their heads stand out of the
// mouth of a net bag whose cords run in front of their chins, so a double
// and a triple catch read apart at a glance.
void drawMultiCatch(const Pen& p, int count) {
    const double F = std::min(p.w, p.h), x0 = (p.w - F) / 2, y0 = (p.h - F) / 2;
    const NetBag bag{p, x0, y0, F, y0 + F * 0.62, {0.06, 0.08, 0.92, 0.94}};
    // the inside of the bag, its back cords, the heads, then the front cords
    bag.inside();
    bag.mesh(0.6);
    struct Head {
        double x, y, r;
        int kind;
    };
    const std::vector<Head> heads =
        count >= 3 ? std::vector<Head>{{0.5, 0.24, 0.17, 3}, {0.26, 0.52, 0.17, 1}, {0.74, 0.52, 0.17, 2}}
                   : std::vector<Head>{{0.29, 0.44, 0.21, 1}, {0.71, 0.44, 0.21, 2}};
    for (const Head& h : heads)
        inBox(p, x0 + F * (h.x - h.r), y0 + F * (h.y - h.r), F * 2 * h.r, F * 2 * h.r,
              [&](const Pen& q) { zombieHeadOfKind(q, h.kind); });
    bag.mesh(1.0);
    // the bag's rope rim across the heads' chins
    bag.ropeRim(0.3, 0.7);
}

// A jigsaw piece: a square body with a knob out of some sides and a notch
// into others (+1 a knob, -1 a notch, 0 flat; top, right, bottom, left).
void jigsawPath(cairo_t* cr, double cx, double cy, double half, const int sides[4]) {
    const double r = half * 0.36, d = half * 0.22; // the knob's radius and how far its centre lies out
    const double c = std::sqrt(r * r - d * d), a = std::atan2(d, c);
    cairo_new_path(cr);
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, k * M_PI / 2);
        if (k == 0) cairo_move_to(cr, -half, -half);
        if (sides[k] > 0) {
            cairo_line_to(cr, -c, -half);
            cairo_arc(cr, 0, -half - d, r, M_PI - a, 2 * M_PI + a);
        } else if (sides[k] < 0) {
            cairo_line_to(cr, -c, -half);
            cairo_arc_negative(cr, 0, -half + d, r, M_PI + a, -a);
        }
        cairo_line_to(cr, half, -half);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

// A piece of super zombie n (1 to 4): a jigsaw piece cut from that zombie's
// face, with a gold star for its five stars; each of the four has its own
// face and its own knobs.
void drawZombiePiece(const Pen& p, int n) {
    cairo_t* cr = p.cr;
    const double F = std::min(p.w, p.h), l = p.line();
    const double cx = p.w / 2, cy = p.h / 2, half = F * 0.3;
    static const int kSides[4][4] = {{1, 1, -1, 0}, {0, 1, 1, -1}, {-1, 0, 1, 1}, {1, -1, 0, 1}};
    const int* sides = kSides[(std::clamp(n, 1, 4) - 1)];
    ArtRecipe head;
    head.detail = "zombie_head_" + std::to_string(n);
    head.name = head.detail + ".png";
    const Col skin = characterOf(head).skin;
    cairo_save(cr);
    jigsawPath(cr, cx, cy, half, sides);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, dark(skin, 0.8));
    cairo_fill(cr);
    // the face, larger than the piece, so the piece holds its eyes and mouth
    const double fs = F * 0.98;
    inBox(p, cx - fs / 2, cy - fs * 0.47, fs, fs, [&](const Pen& q) { zombieHeadOfKind(q, n); });
    cairo_restore(cr);
    jigsawPath(cr, cx, cy, half, sides);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l * 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the five-star mark of a super zombie, on the body's top-right corner
    starPath(cr, cx + half * 0.9, cy - half * 0.9, F * 0.2);
    inked(p, hex(0xf8c830));
}

// The boss's seal over the hunter: his gun is locked. A padlock on a red
// disc.
void drawSealMark(const Pen& p) {
    cairo_t* cr = p.cr;
    const double F = std::min(p.w, p.h), l = p.line(), cx = p.w / 2, cy = p.h / 2, r = F / 2 - l;
    oval(cr, cx, cy, r, r);
    cairo_path_t* disc = cairo_copy_path(cr);
    radial(cr, cx, cy - r * 0.4, r * 1.4, hex(0xf05a48), hex(0xa81e18));
    cairo_fill(cr);
    cairo_append_path(cr, disc);
    setCol(cr, hex(0x5a0e0a));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    cairo_path_destroy(disc);
    // the shackle, then the body with its keyhole
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - r * 0.08, r * 0.3, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + r * 0.3, cy + r * 0.05);
    cairo_move_to(cr, cx - r * 0.3, cy + r * 0.05);
    cairo_line_to(cr, cx - r * 0.3, cy - r * 0.08);
    setCol(cr, hex(0xf4f4f0));
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    rrect(cr, cx - r * 0.48, cy - r * 0.02, r * 0.96, r * 0.66, r * 0.1);
    fillStroke(p, hex(0xf4f4f0), hex(0x5a0e0a), std::max(1.0, l * 0.6));
    oval(cr, cx, cy + r * 0.22, r * 0.1, r * 0.1);
    setCol(cr, hex(0x5a0e0a));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.04, cy + r * 0.24, r * 0.08, r * 0.2);
    cairo_fill(cr);
}

// The plate counters, prices and capacities sit on (the game shows it part
// clear): a dark rounded plate with a light edge, cut into its left end
// (the game mirrors it for the right) and a middle that is the same in every
// column, so the stretched middle joins both ends without a line.
void drawPlate(const Pen& p, bool end) {
    cairo_t* cr = p.cr;
    const double m = std::max(1.0, p.u), edge = std::max(1.0, 1.5 * p.u);
    const double ry = p.h / 2 - m, cy = p.h / 2;
    const double rx = std::min(ry, p.w - m), cx = m + rx;
    // its outline from the foot of the joint round the end to its top (the
    // middle: along its foot and its top only)
    auto outline = [&] {
        cairo_new_path(cr);
        if (end) {
            cairo_move_to(cr, p.w, p.h - m);
            cairo_line_to(cr, cx, p.h - m);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, M_PI / 2, 3 * M_PI / 2);
            cairo_restore(cr);
            cairo_line_to(cr, p.w, m);
        } else {
            cairo_move_to(cr, 0, m);
            cairo_line_to(cr, p.w, m);
            cairo_move_to(cr, 0, p.h - m);
            cairo_line_to(cr, p.w, p.h - m);
        }
    };
    cairo_save(cr);
    if (end) {
        outline();
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, 0, m, p.w, p.h - 2 * m);
    }
    setShade(cr, 0, m, 0, p.h - m, {{0, 0.16, 0.19, 0.26}, {1, 0.04, 0.05, 0.08}});
    cairo_fill_preserve(cr);
    // the light edge, inside the plate
    cairo_clip(cr);
    outline();
    setCol(cr, alpha(kWhiteC, 0.45));
    cairo_set_line_width(cr, 2 * edge);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// An equipment upgrade's icon: the thing it improves (the weapon, its
// ammunition, the harpoon, the jetpack) with a small white disc at its foot
// on the right that says which of its qualities grows: more catches (a
// zombie's head), a longer chain (links), more effect (a burst), speed
// (chevrons), power (a bolt), rope length (an arrow both ways), thrust (a
// flame), flight time (a stopwatch) or more ammunition (a plus).
void drawUpgradeIcon(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double F = std::min(p.w, p.h), l = p.line();
    // the thing, a little up and left to leave the mark its corner
    inBox(p, 0, 0, F * 0.86, F * 0.86, [&](const Pen& q) {
        if (w.has("harpoon"))
            drawHarpoon(q, w);
        else if (w.has("jetpack"))
            drawJetpack(q, w);
        else if (w.has("tranquilizer"))
            drawDart(q, w);
        else
            drawGun(q, w);
    });
    const double r = F * 0.24, cx = F - r - l * 0.5, cy = F - r - l * 0.5;
    oval(cr, cx, cy, r, r);
    fillStroke(p, hex(0xfdfbf4), hex(0x2a2a30), std::max(1.0, l * 0.8));
    const double m = r * 0.62; // the mark's half size
    const Col ink = hex(0x2a2a30);
    const double pen = std::max(1.0, r * 0.22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (w.has("catch")) {
        inBox(p, cx - m * 1.15, cy - m * 1.15, m * 2.3, m * 2.3, [&](const Pen& q) { zombieHeadOfKind(q, 1); });
    } else if (w.has("chain")) {
        for (int k : {-1, 1}) {
            cairo_save(cr);
            cairo_translate(cr, cx + k * m * 0.4, cy + k * m * 0.15);
            cairo_rotate(cr, -0.5);
            oval(cr, 0, 0, m * 0.62, m * 0.36);
            cairo_restore(cr);
            setCol(cr, hex(0x7a5ad0));
            cairo_set_line_width(cr, pen);
            cairo_stroke(cr);
        }
    } else if (w.has("damage")) {
        starPath(cr, cx, cy, m * 1.05);
        fillStroke(p, hex(0xf8c830), ink, std::max(1.0, pen * 0.4));
    } else if (w.has("speed")) {
        for (double dx : {-0.45, 0.25}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + m * (dx - 0.3), cy - m * 0.6);
            cairo_line_to(cr, cx + m * (dx + 0.3), cy);
            cairo_line_to(cr, cx + m * (dx - 0.3), cy + m * 0.6);
            setCol(cr, hex(0x2a8ad0));
            cairo_set_line_width(cr, pen * 1.2);
            cairo_stroke(cr);
        }
    } else if (w.has("flytime")) {
        inBox(p, cx - m * 1.1, cy - m * 1.1, m * 2.2, m * 2.2, [&](const Pen& q) { drawStopwatch(q); });
    } else if (w.has("power") && w.has("jetpack")) {
        inBox(p, cx - m * 0.8, cy - m * 1.1, m * 1.6, m * 2.2, [&](const Pen& q) { drawFlame(q); });
    } else if (w.has("ammo")) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - m * 0.75, cy);
        cairo_line_to(cr, cx + m * 0.75, cy);
        cairo_move_to(cr, cx, cy - m * 0.75);
        cairo_line_to(cr, cx, cy + m * 0.75);
        setCol(cr, hex(0x3aa83a));
        cairo_set_line_width(cr, pen * 1.4);
        cairo_stroke(cr);
    } else if (numberIn(w) == 2) {
        // the rope's length: an arrow pointing both ways
        cairo_new_path(cr);
        cairo_move_to(cr, cx - m * 0.85, cy);
        cairo_line_to(cr, cx + m * 0.85, cy);
        for (int k : {-1, 1}) {
            cairo_move_to(cr, cx + k * m * 0.45, cy - m * 0.4);
            cairo_line_to(cr, cx + k * m * 0.85, cy);
            cairo_line_to(cr, cx + k * m * 0.45, cy + m * 0.4);
        }
        setCol(cr, ink);
        cairo_set_line_width(cr, pen);
        cairo_stroke(cr);
    } else {
        // power: a lightning bolt
        cairo_new_path(cr);
        cairo_move_to(cr, cx + m * 0.2, cy - m);
        cairo_line_to(cr, cx - m * 0.5, cy + m * 0.15);
        cairo_line_to(cr, cx, cy + m * 0.15);
        cairo_line_to(cr, cx - m * 0.2, cy + m);
        cairo_line_to(cr, cx + m * 0.5, cy - m * 0.15);
        cairo_line_to(cr, cx, cy - m * 0.15);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf8c830), ink, std::max(1.0, pen * 0.4));
    }
}

// A challenge to catch big or small zombies: one zombie in the net bag, its
// head filling the bag's mouth (big) or small down in it.
void drawSizedCatch(const Pen& p, bool big) {
    const double F = std::min(p.w, p.h), x0 = (p.w - F) / 2, y0 = (p.h - F) / 2;
    const NetBag bag{p, x0, y0, F, y0 + F * (big ? 0.7 : 0.62), {0.1, 0.12, 0.88, 0.9}};
    bag.inside();
    bag.mesh(0.6);
    const double hr = big ? 0.4 : 0.17, hy = big ? 0.42 : 0.6;
    inBox(p, x0 + F * (0.5 - hr), y0 + F * (hy - hr), F * 2 * hr, F * 2 * hr,
          [&](const Pen& q) { zombieHeadOfKind(q, big ? 3 : 1); });
    bag.mesh(1.0);
    bag.ropeRim(0.33, 0.67);
}

// The shop's tile for summoning zombies: a glowing ring of magic on the
// ground with one zombie rising out of it (once) or a crowd of them (ten
// times), sparks going up round them.
void drawSummoning(const Pen& p, bool crowd, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, gy = p.h * 0.8, rx = p.w * 0.44, ry = p.h * 0.13;
    softOval(cr, cx, gy, rx * 1.15, ry * 1.6,
             {{0, Col{0.75, 0.45, 1.0, 0.7}}, {0.6, Col{0.6, 0.3, 0.95, 0.35}}, {1, Col{0.6, 0.3, 0.95, 0}}});
    oval(cr, cx, gy, rx, ry);
    setCol(cr, hex(0x2a1240));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0xc890ff));
    cairo_set_line_width(cr, std::max(1.5, p.u * 3));
    cairo_stroke(cr);
    oval(cr, cx, gy, rx * 0.72, ry * 0.72);
    setCol(cr, alpha(hex(0xc890ff), 0.7));
    cairo_set_line_width(cr, std::max(1.0, p.u * 1.5));
    cairo_stroke(cr);
    struct Head {
        double x, y, r;
        int kind;
    };
    const std::vector<Head> heads =
        crowd ? std::vector<Head>{{0.3, 0.42, 0.13, 2}, {0.5, 0.36, 0.14, 4}, {0.7, 0.42, 0.13, 6}, {0.2, 0.6, 0.13, 3},
                                  {0.4, 0.58, 0.14, 1}, {0.6, 0.58, 0.14, 5}, {0.8, 0.6, 0.13, 7}}
              : std::vector<Head>{{0.5, 0.44, 0.26, 1}};
    // each head rises out of the ring: cut off along the ring's far half
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, p.w, gy);
    cairo_new_sub_path(cr);
    oval(cr, cx, gy, rx, ry);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    for (const Head& h : heads) {
        const double r = h.r * p.w * (crowd ? 1.0 : 0.75);
        // shoulders under the head
        oval(cr, p.w * h.x, p.h * h.y + r * 1.25, r * 1.05, r * 0.6);
        inked(p, hex(0x5a6a8a));
        inBox(p, p.w * h.x - r, p.h * h.y - r, 2 * r, 2 * r, [&](const Pen& q) { zombieHeadOfKind(q, h.kind); });
    }
    cairo_restore(cr);
    for (int i = 0; i < 9; ++i) {
        const double x = p.w * (0.12 + 0.76 * rnd(seed, i)), y = p.h * (0.1 + 0.6 * rnd(seed, i + 20));
        starPath(cr, x, y, p.u * (3 + 3 * rnd(seed, i + 40)));
        setCol(cr, alpha(hex(0xf0d8ff), 0.9));
        cairo_fill(cr);
    }
}

// An ice cream cone as the beach's ice cream truck sells it: two scoops, a
// cherry, on a waffle cone whose point is at the frame's foot.
void drawIceCream(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w, h = p.h;
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.2, h * 0.5);
    cairo_line_to(cr, w * 0.8, h * 0.5);
    cairo_line_to(cr, w * 0.52, h - l);
    cairo_line_to(cr, w * 0.48, h - l);
    cairo_close_path(cr);
    inked(p, hex(0xd8a050));
    cairo_save(cr);
    cairo_move_to(cr, w * 0.2, h * 0.5);
    cairo_line_to(cr, w * 0.8, h * 0.5);
    cairo_line_to(cr, w * 0.5, h - l);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (int i = -3; i <= 6; ++i) {
        strokeLine(p, w * (0.1 * i), h * 0.5, w * (0.1 * i + 0.5), h, std::max(1.0, l * 0.5), hex(0x9a6a2a));
        strokeLine(p, w * (0.1 * i + 0.5), h * 0.5, w * (0.1 * i), h, std::max(1.0, l * 0.5), hex(0x9a6a2a));
    }
    cairo_restore(cr);
    oval(cr, w * 0.5, h * 0.46, w * 0.36, h * 0.13);
    inked(p, hex(0xfff4e0));
    oval(cr, w * 0.5, h * 0.3, w * 0.3, h * 0.14);
    inked(p, hex(0xf48aa8));
    oval(cr, w * 0.52, h * 0.13, w * 0.1, w * 0.1);
    inked(p, hex(0xd8202a));
}

// A thing a player handles, drawn by `content` in the box it has: on a round
// badge when it is a button or a slot, centred in a square when it is an
// icon, filling its frame otherwise.
void drawThing(const Pen& p, const ArtRecipe& s, const Words& w, const std::function<void(const Pen&)>& content) {
    // Icons of things sit on a round badge when they are buttons or slots.
    const bool badge = s.kind == "icon" && w.any({"button", "mission", "challenge", "upgrade", "skill", "tab", "refill",
                                                  "levelup", "activity", "inventory", "shoot", "equipment"});
    if (badge && w.is("control") && w.has("inventory")) {
        // an item on a level's slot: the thing alone and outlined, the
        // slot's own ring round it, so the level shows round and through it
        centred(p, 0.8, [&](const Pen& q) { drawControlIcon(q, false, content); });
    } else if (badge && w.is("control")) {
        // a level's on-screen control lets the level show through its disc
        // and through the outlined thing it shoots
        drawControlBase(p, s.tint ? kWhiteC : uiColour(w), w.is("pressed"));
        centred(p, 0.68, [&](const Pen& q) { drawControlIcon(q, w.is("pressed"), content); });
    } else if (badge) {
        drawButtonBase(p, s.tint ? kWhiteC : uiColour(w), true);
        centred(p, 0.68, content);
    } else if (s.kind == "icon") {
        centred(p, 1.0, content);
    } else {
        content(p);
    }
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

void paintTrapball(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawTrapBall(p, numberIn(w));
}

void paintCoin(const Job& j) {
    const ArtRecipe& s = j.s;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawCoin(q, s.number); });
}

void paintJewel(const Job& j) {
    const Words& w = j.w;
    const Col base = w.has("premium") ? hex(0x5ad0f0) : hex(0xe85ab0);
    if (w.is("pack")) {
        // a pack of the shop: the bigger the pack, the more gems in its heap
        // (its number, 1 to 5: one gem, two, three, a heap of six, of ten)
        static const int rowsOf[6][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0},
                                         {1, 2, 0, 0}, {1, 2, 3, 0}, {1, 2, 3, 4}};
        const int n = std::clamp(numberIn(w), 1, 5);
        const int* rows = rowsOf[n];
        int count = 0;
        while (count < 4 && rows[count]) ++count;
        drawThing(j.p, j.s, j.w, [&](const Pen& q) {
            const int widest = rows[count - 1];
            const double g = std::min(q.w / (widest + 0.2), q.h / (count * 0.75 + 0.35));
            for (int r = 0; r < count; ++r)
                for (int i = 0; i < rows[r]; ++i) {
                    const double x = q.w / 2 + (i - (rows[r] - 1) / 2.0) * g - g / 2;
                    const double y = q.h - g - (count - 1 - r) * g * 0.75;
                    inBox(q, x, y, g, g, [&](const Pen& c) { drawJewel(c, base); });
                }
        });
        return;
    }
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawJewel(q, base); });
}

void paintPlutonium(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawPlutonium(q); });
}

void paintHarpoon(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawHarpoon(q, j.w); });
}

void paintNet(const Job& j) {
    const ArtRecipe& s = j.s;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawNet(q, s.kind == "effect", j.w); });
}

void paintBait(const Job& j) {
    const Words& w = j.w;
    if (w.has("thought")) {
        drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawBaitThought(q, w); });
        return;
    }
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawBait(q, w); });
}

void paintTrap(const Job& j) {
    const ArtRecipe& s = j.s;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) {
        if (j.w.is("baited"))
            drawBaitedTrap(q);
        else
            drawTrap(q, s.number);
    });
}

void paintDart(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawDart(q, j.w); });
}

void paintGun(const Job& j) {
    const Words& w = j.w;
    if (w.has("bomb")) {
        drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawBomb(q, w.has("chain")); });
        return;
    }
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawGun(q, w); });
}

void paintJetpack(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawJetpack(q, j.w); });
}

void paintBalloon(const Job& j) {
    const uint32_t seed = j.seed;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawBalloon(q, seed); });
}

void paintUmbrella(const Job& j) {
    const uint32_t seed = j.seed;
    if (j.w.has("sand") && j.w.has("pole")) {
        drawBeachUmbrella(j.p);
        return;
    }
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawUmbrella(q, seed); });
}

void paintBottle(const Job& j) {
    const ArtRecipe& s = j.s;
    const uint32_t seed = j.seed;
    const Words& w = j.w;
    if (w.has("pottery")) {
        // clay pots: one pot, its front half (the part a zombie hides
        // behind) or a pile of three
        const Pen& p = j.p;
        if (w.has("pile")) {
            drawClayPot(Pen{p.cr, p.w * 0.45, p.h, p.u}, 0);
            cairo_save(p.cr);
            cairo_translate(p.cr, p.w * 0.55, p.h * 0.2);
            drawClayPot(Pen{p.cr, p.w * 0.45, p.h * 0.8, p.u}, 1);
            cairo_restore(p.cr);
            cairo_save(p.cr);
            cairo_translate(p.cr, p.w * 0.3, p.h * 0.35);
            drawClayPot(Pen{p.cr, p.w * 0.38, p.h * 0.65, p.u}, 2);
            cairo_restore(p.cr);
        } else if (w.has("front")) {
            cairo_save(p.cr);
            cairo_translate(p.cr, 0, -p.h);
            drawClayPot(Pen{p.cr, p.w, p.h * 2, p.u}, 0);
            cairo_restore(p.cr);
        } else {
            drawClayPot(p, 0);
        }
        return;
    }
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawBottle(q, bottleJuice(w, s.number, seed), w.has("tube")); });
    if (w.has("fed")) {
        // A column fed from a pipe above (5 points left of its middle): the
        // inlet rises from its lid to the frame's top, where the feed's
        // flange lands. Until the column gets its top piece nothing else
        // stands between the lid and the feed; the top piece covers it.
        const Pen& p = j.p;
        cairo_t* cr = p.cr;
        const double u = p.u, x = p.w / 2 - 5 * u, t = 15 * u, lid = p.h * 0.1;
        cairo_rectangle(cr, x - t / 2, 0, t, lid + p.line());
        setShade(cr, x - t / 2, 0, x + t / 2, 0,
                 {{0, 0.22, 0.25, 0.28}, {0.35, 0.72, 0.76, 0.8}, {1, 0.26, 0.28, 0.32}});
        cairo_fill(cr);
        rrect(cr, x - t * 0.8, lid - 3 * u, t * 1.6, 4 * u, u);
        setCol(cr, hex(0x6a727a));
        cairo_fill(cr);
    }
}

void paintGift(const Job& j) {
    const uint32_t seed = j.seed;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawGift(q, seed); });
}

void paintLock(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawLock(q); });
}

void paintStar(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawStar(q, w); });
}

void paintGear(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawGear(q); });
}

void paintMachine(const Job& j) {
    const uint32_t seed = j.seed;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawMachine(q, seed); });
}

void paintJuicer(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawJuicer(q); });
}

void paintDock(const Job& j) {
    // the front frame stands 30 points over the dock's and 30 under it
    if (j.w.has("front")) {
        drawDockFront(j.p, 30);
        return;
    }
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawDock(q); });
}

void paintTable(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawTable(q, w.has("snow")); });
}

void paintMulticatch(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawMultiCatch(q, std::max(2, numberIn(w))); });
}

void paintJigsaw(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawZombiePiece(q, numberIn(w)); });
}

void paintSealmark(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawSealMark(q); });
}

void paintPlate(const Job& j) {
    const Words& w = j.w;
    if (w.has("silver")) {
        drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawSilverware(q, std::max(1, numberIn(w))); });
        return;
    }
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawPlate(q, !w.has("slice")); });
}

void paintGrill(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawGrill(q); });
}

void paintUpgrade(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawUpgradeIcon(q, w); });
}

void paintCatchsize(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawSizedCatch(q, w.has("big")); });
}

void paintSummoning(const Job& j) {
    const uint32_t seed = j.seed;
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawSummoning(q, w.any({"ten", "times"}), seed); });
}

void paintIcecream(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawIceCream(q); });
}

void paintStopwatch(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawStopwatch(q); });
}

void paintShield(const Job& j) {
    const int cracks = j.w.has("broken") ? std::max(1, numberIn(j.w)) : 0;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawArmourPlate(q, cracks); });
}

void paintSpinner(const Job& j) {
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawSpinner(q); });
}

void paintCloseMark(const Job& j) {
    // a button of its own: the popup's red close cross
    drawThing(j.p, j.s, j.w, [&](const Pen& q) {
        drawButtonBase(q, hex(0xd8483a), true);
        centred(q, 0.72, [&](const Pen& r) { drawPicto(r, Picto::Close); });
    });
}

void paintPowerIcon(const Job& j) {
    // the power plant's resource, on the same blue disc as the other three
    drawThing(j.p, j.s, j.w, [&](const Pen& q) {
        drawButtonBase(q, uiColour(Words("respowericon")), true);
        centred(q, 0.72, [&](const Pen& r) { drawPicto(r, Picto::Power); });
    });
}

} // namespace resgen::art
