// The areas' props and obstacles: the beach's and the lagoon's things, the
// swamp's cabins and houses, boats, heaps, castles and the beach's statues
// (the snow's and the city's are in SnowAndCity.cpp).

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// A sun lounger on the sand: a wooden frame on four legs, its back raised,
// covered by striped cloth.
void drawDeckChair(const Pen& p) {
    const double lw = p.line();
    const Col wood = hex(0xb07a44);
    // legs
    for (double x : {0.14, 0.3, 0.62, 0.86})
        strokeLine(p, x * p.w, p.h * 0.62, x * p.w + (x < 0.5 ? -1 : 1) * p.w * 0.04, p.h - lw, lw * 2.2,
                   dark(wood, 0.7));
    // the seat and the raised back, cloth in stripes
    auto seat = [&]() { polyPath(p, {{0.06, 0.6}, {0.62, 0.6}, {0.64, 0.7}, {0.06, 0.7}}); };
    auto back = [&]() { polyPath(p, {{0.6, 0.62}, {0.86, 0.06}, {0.96, 0.1}, {0.72, 0.7}}); };
    for (int part = 0; part < 2; ++part) {
        part == 0 ? seat() : back();
        cairo_save(p.cr);
        cairo_clip_preserve(p.cr);
        setCol(p.cr, hex(0xf4f0e6));
        cairo_fill(p.cr);
        for (int i = 0; i < 12; i += 2) {
            const double x0 = p.w * i / 12.0;
            cairo_rectangle(p.cr, x0, 0, p.w / 12.0, p.h);
            setCol(p.cr, hex(0x2f8fd6));
            cairo_fill(p.cr);
        }
        cairo_restore(p.cr);
        part == 0 ? seat() : back();
        setCol(p.cr, dark(wood, 0.6));
        cairo_set_line_width(p.cr, lw * 1.5);
        cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(p.cr);
    }
    // the armrest bar
    strokeLine(p, p.w * 0.08, p.h * 0.6, p.w * 0.6, p.h * 0.6, lw * 2, wood);
}

// A metal litter bin with its lid tipped on it, full: rubbish shows over
// its rim (a bag, a crumpled paper, a bottle's neck and a fish's bones
// hanging out), so it reads as a bin at a glance and not as a can of
// something. It stands on the frame's foot, where the game stands it on
// the ground or a dock's deck.
void drawBin(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col steel = hex(0x8e9aa4);
    const double foot = 1 - lw / 2 / p.h;
    polyPath(p, {{0.22, 0.3}, {0.78, 0.3}, {0.72, foot}, {0.28, foot}});
    shadeAndInk(cr, 0.2 * p.w, 0, 0.8 * p.w, 0, {{0, 0.42, 0.47, 0.52}, {0.4, 0.75, 0.8, 0.84}, {1, 0.38, 0.42, 0.47}},
                lw);
    for (int i = 1; i < 5; ++i) { // the ribs
        const double x = 0.22 + 0.56 * i / 5, xb = 0.28 + 0.44 * i / 5;
        strokeLine(p, x * p.w, p.h * 0.36, xb * p.w, p.h * (foot - 0.05), std::max(1.0, lw * 0.7), dark(steel, 0.6));
    }
    // the handles on its sides
    for (const double side : {-1.0, 1.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, p.w * (0.5 + side * 0.27), p.h * 0.45, p.w * 0.04, side > 0 ? -M_PI / 2 : M_PI / 2,
                  side > 0 ? M_PI / 2 : 1.5 * M_PI);
        setCol(cr, dark(steel, 0.55));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.9));
        cairo_stroke(cr);
    }
    // the rubbish over the rim: the bag, a bottle's neck, a crumpled paper
    oval(cr, p.w * 0.42, p.h * 0.3, p.w * 0.18, p.h * 0.12);
    inked(p, hex(0x3a3d42));
    cairo_save(cr);
    cairo_translate(cr, p.w * 0.33, p.h * 0.22);
    cairo_rotate(cr, -0.5);
    rrect(cr, -p.w * 0.03, -p.h * 0.1, p.w * 0.06, p.h * 0.16, p.w * 0.02);
    inked(p, hex(0x4caa5a));
    cairo_restore(cr);
    cairo_new_path(cr);
    const double px = p.w * 0.47, py = p.h * 0.22, pr = p.w * 0.075;
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * M_PI * i / 9, r = pr * (i % 2 ? 0.75 : 1.0);
        if (i == 0)
            cairo_move_to(cr, px + r * std::cos(a), py + r * std::sin(a) * 0.8);
        else
            cairo_line_to(cr, px + r * std::cos(a), py + r * std::sin(a) * 0.8);
    }
    cairo_close_path(cr);
    inked(p, hex(0xf2eee2));
    // a fish's bones hanging over the rim on the left
    const double spineX = p.w * 0.23, spineTop = p.h * 0.3, spineBottom = p.h * 0.5;
    strokeLine(p, spineX, spineTop, spineX - p.w * 0.02, spineBottom, std::max(1.0, lw * 0.8), hex(0xe8e2d0));
    for (int i = 1; i <= 3; ++i) {
        const double y = spineTop + (spineBottom - spineTop) * i / 4.0, x = spineX - p.w * 0.005 * i;
        strokeLine(p, x - p.w * 0.035, y - p.h * 0.02, x + p.w * 0.035, y - p.h * 0.02, std::max(1.0, lw * 0.6),
                   hex(0xe8e2d0));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, spineX - p.w * 0.02, spineBottom);
    cairo_line_to(cr, spineX - p.w * 0.055, spineBottom + p.h * 0.06);
    cairo_line_to(cr, spineX + p.w * 0.015, spineBottom + p.h * 0.06);
    cairo_close_path(cr);
    fillStroke(p, hex(0xe8e2d0), dark(hex(0xe8e2d0), 0.5), std::max(1.0, lw * 0.5));
    // the tipped lid
    cairo_save(cr);
    cairo_translate(cr, p.w * 0.62, p.h * 0.2);
    cairo_rotate(cr, 0.35);
    rrect(cr, -p.w * 0.3, -p.h * 0.05, p.w * 0.6, p.h * 0.1, p.h * 0.04);
    inked(p, light(steel, 0.1));
    rrect(cr, -p.w * 0.06, -p.h * 0.12, p.w * 0.12, p.h * 0.08, p.h * 0.03);
    inked(p, dark(steel, 0.8));
    cairo_restore(cr);
}

// A beach parasol stuck in the sand, its canopy inside the frame.
void drawParasol(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double cx = p.w / 2, rimY = p.h * 0.5, rx = p.w * 0.46, ry = p.h * 0.44;
    strokeLine(p, cx, rimY - ry * 0.5, cx + p.w * 0.02, p.h - lw, lw * 1.8, hex(0xe8e2d4));
    upperHalfOval(cr, cx, rimY, rx, ry);
    for (int i = 4; i >= 0; --i) {
        const double x0 = cx - rx + 2 * rx * (i + 1) / 5.0, x1 = cx - rx + 2 * rx * i / 5.0;
        cairo_curve_to(cr, x0 - rx * 0.1, rimY + ry * 0.14, x1 + rx * 0.1, rimY + ry * 0.14, x1, rimY);
    }
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setCol(cr, kWhiteC);
    cairo_fill(cr);
    const Col stripe = seed & 1 ? hex(0xe84a4a) : hex(0xf08a24);
    for (int i = 0; i < 5; i += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, rimY - ry);
        cairo_line_to(cr, cx - rx + 2 * rx * i / 5.0, rimY + ry * 0.2);
        cairo_line_to(cr, cx - rx + 2 * rx * (i + 1) / 5.0, rimY + ry * 0.2);
        cairo_close_path(cr);
        setCol(cr, stripe);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// An old car sunk in the sand: rounded body, windows, rusty patches, wheels
// half buried.
void drawCar(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col paint = seed & 1 ? hex(0x4aa3a0) : hex(0xc8643c);
    for (double x : {0.24, 0.76}) {
        oval(cr, x * p.w, p.h * 0.8, p.w * 0.1, p.h * 0.17);
        inked(p, hex(0x2a2a2e));
        oval(cr, x * p.w, p.h * 0.8, p.w * 0.045, p.h * 0.08);
        inked(p, hex(0x9aa0a6));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.03, p.h * 0.82);
    cairo_curve_to(cr, p.w * 0.02, p.h * 0.55, p.w * 0.1, p.h * 0.48, p.w * 0.24, p.h * 0.46);
    cairo_curve_to(cr, p.w * 0.32, p.h * 0.1, p.w * 0.64, p.h * 0.06, p.w * 0.74, p.h * 0.44);
    cairo_curve_to(cr, p.w * 0.92, p.h * 0.46, p.w * 0.99, p.h * 0.56, p.w * 0.97, p.h * 0.82);
    cairo_line_to(cr, p.w * 0.86, p.h * 0.82);
    cairo_arc_negative(cr, p.w * 0.76, p.h * 0.82, p.w * 0.1, 0, M_PI);
    cairo_line_to(cr, p.w * 0.34, p.h * 0.82);
    cairo_arc_negative(cr, p.w * 0.24, p.h * 0.82, p.w * 0.1, 0, M_PI);
    cairo_close_path(cr);
    inked(p, paint);
    // windows
    for (const auto& win : {std::pair<double, double>{0.34, 0.49}, {0.52, 0.68}}) {
        polyPath(p, {{win.first, 0.44}, {win.first + 0.02, 0.22}, {win.second - 0.02, 0.2}, {win.second, 0.44}});
        fillStroke(p, hex(0x9fd6e8), kInk, lw);
    }
    // rust
    for (int i = 0; i < 4; ++i) {
        oval(cr, p.w * (0.15 + 0.2 * i + 0.05 * rnd(seed, i)), p.h * (0.55 + 0.12 * rnd(seed, i + 4)), p.w * 0.04,
             p.h * 0.05);
        setCol(cr, hex(0x8a4a22, 0.8));
        cairo_fill(cr);
    }
    // the lamp and the bumper
    oval(cr, p.w * 0.93, p.h * 0.6, p.w * 0.025, p.h * 0.05);
    inked(p, hex(0xfff2b0));
    strokeLine(p, p.w * 0.02, p.h * 0.72, p.w * 0.98, p.h * 0.72, lw * 1.5, hex(0xc8ccd0));
}

// An ice-cream van seen from its side, its cab on the left: a cream box
// body with a pink band, the serving hatch open under a striped awning with
// the tubs behind its counter, and on the box's roof, at 69 % of the width
// and a fifth of the height down, the cup of a short mount the level's cone
// stands in (the cone is a picture of its own, which a zombie can knock off).
// The bumpers wrap the body's two ends only; the wheels stand on the frame's
// foot, where the sand is.
void drawIceCreamVan(const Pen& p) {
    cairo_t* cr = p.cr;
    // drawn on a 300 x 140 grid, the ground at 140
    const double sx = p.w / 300, sy = p.h / 140;
    auto X = [sx](double x) { return x * sx; };
    auto Y = [sy](double y) { return y * sy; };
    const double lw = p.line();
    const Col cream = hex(0xfff1dc), pink = hex(0xf27aa6), mint = hex(0x8fdcc4), chrome = hex(0xc9ced4);
    const double wheelR = 20, wheelY = 140 - wheelR;
    const double wheels[] = {68, 232};
    // the body, with an arch over each wheel
    auto body = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, X(10), Y(122));
        cairo_curve_to(cr, X(6), Y(108), X(7), Y(92), X(14), Y(86));
        cairo_line_to(cr, X(32), Y(80));
        cairo_line_to(cr, X(48), Y(60));
        cairo_line_to(cr, X(94), Y(58));
        cairo_line_to(cr, X(96), Y(52));
        cairo_curve_to(cr, X(97), Y(47), X(100), Y(46), X(106), Y(46));
        cairo_line_to(cr, X(284), Y(46));
        cairo_curve_to(cr, X(290), Y(46), X(292), Y(49), X(292), Y(54));
        cairo_line_to(cr, X(292), Y(122));
        for (int i = 1; i >= 0; --i) {
            const double c = wheels[i];
            cairo_line_to(cr, X(c + 25), Y(122));
            cairo_save(cr);
            cairo_translate(cr, X(c), Y(wheelY + 2));
            cairo_scale(cr, X(25), Y(25));
            cairo_arc_negative(cr, 0, 0, 1, 0, M_PI);
            cairo_restore(cr);
            cairo_line_to(cr, X(c - 25), Y(122));
        }
        cairo_line_to(cr, X(10), Y(122));
        cairo_close_path(cr);
    };
    // wheels first: the arches overlap their tops
    for (double c : wheels) {
        oval(cr, X(c), Y(wheelY), X(wheelR), Y(wheelR));
        fillStroke(p, hex(0x2a2a30), kInk, lw);
        oval(cr, X(c), Y(wheelY), X(wheelR * 0.5), Y(wheelR * 0.5));
        inked(p, chrome);
        oval(cr, X(c), Y(wheelY), X(wheelR * 0.18), Y(wheelR * 0.18));
        setCol(cr, dark(chrome, 0.6));
        cairo_fill(cr);
    }
    body();
    setCol(cr, cream);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // the pink band along the sill and the mint trim under the roof
    cairo_rectangle(cr, 0, Y(100), p.w, Y(12));
    setCol(cr, pink);
    cairo_fill(cr);
    cairo_rectangle(cr, X(96), Y(46), X(200), Y(6));
    setCol(cr, mint);
    cairo_fill(cr);
    // a little shade toward the foot
    cairo_rectangle(cr, 0, Y(112), p.w, Y(12));
    setCol(cr, alpha(kInk, 0.12));
    cairo_fill(cr);
    cairo_restore(cr);
    body();
    setCol(cr, dark(cream, 0.45));
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the cab: windscreen and door window, the door, a mirror, the lamp
    cairo_new_path(cr);
    cairo_move_to(cr, X(36), Y(79));
    cairo_line_to(cr, X(50), Y(63));
    cairo_line_to(cr, X(88), Y(62));
    cairo_line_to(cr, X(88), Y(79));
    cairo_close_path(cr);
    fillStroke(p, hex(0x9fd6e8), kInk, lw);
    strokeLine(p, X(66), Y(63), X(66), Y(79), lw, kInk);
    strokeLine(p, X(50), Y(82), X(50), Y(118), std::max(1.0, lw * 0.6), dark(cream, 0.5));
    strokeLine(p, X(90), Y(60), X(90), Y(118), std::max(1.0, lw * 0.6), dark(cream, 0.5));
    rrect(cr, X(76), Y(88), X(10), Y(3), Y(1.5));
    setCol(cr, dark(chrome, 0.7));
    cairo_fill(cr);
    strokeLine(p, X(31), Y(74), X(42), Y(74), std::max(1.0, lw * 0.8), dark(chrome, 0.6));
    rrect(cr, X(27), Y(68), X(5), Y(10), X(2));
    inked(p, chrome);
    oval(cr, X(13), Y(93), X(4), Y(5));
    inked(p, hex(0xfff2b0));
    // the serving hatch: its dark inside with the tubs on the counter
    rrect(cr, X(114), Y(62), X(140), Y(32), X(3));
    vgradStops(cr, Y(62), Y(94), {{0, hex(0x3a2e3a)}, {1, hex(0x5a4652)}});
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    const uint32_t tubs[] = {0xf6a6c0, 0x8a5a3a, 0xb8f0d8, 0xfff0a0, 0xf6a6c0, 0xe8e0d0};
    for (int i = 0; i < 6; ++i) {
        const double tx = 126 + 23 * i;
        rrect(cr, X(tx - 9), Y(82), X(18), Y(10), X(2));
        inked(p, chrome);
        oval(cr, X(tx), Y(82), X(8), Y(4));
        inked(p, hex(tubs[i]));
    }
    rrect(cr, X(110), Y(92), X(148), Y(6), Y(2));
    inked(p, hex(0xd8dde2));
    // the awning the hatch's flap makes, striped and scalloped
    cairo_new_path(cr);
    cairo_move_to(cr, X(112), Y(52));
    cairo_line_to(cr, X(256), Y(52));
    cairo_line_to(cr, X(262), Y(62));
    const int scallops = 10;
    for (int i = scallops; i > 0; --i) {
        const double x0 = 262 - 156.0 * (scallops - i) / scallops, x1 = 262 - 156.0 * (scallops - i + 1) / scallops;
        cairo_curve_to(cr, X(x0), Y(68), X(x1), Y(68), X(x1), Y(62));
    }
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setCol(cr, kWhiteC);
    cairo_fill(cr);
    for (int i = 0; i < scallops; i += 2) {
        const double x0 = 106 + 156.0 * i / scallops;
        cairo_rectangle(cr, X(x0), Y(50), X(156.0 / scallops), Y(20));
        setCol(cr, pink);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    setCol(cr, dark(pink, 0.5));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // a cone on the box's side behind the hatch
    cairo_new_path(cr);
    cairo_move_to(cr, X(268), Y(80));
    cairo_line_to(cr, X(282), Y(80));
    cairo_line_to(cr, X(275), Y(98));
    cairo_close_path(cr);
    inked(p, hex(0xe0a458));
    oval(cr, X(275), Y(76), X(8), Y(6));
    inked(p, pink);
    // the bumpers, one round each end of the body
    rrect(cr, X(4), Y(107), X(22), Y(13), Y(5));
    inked(p, chrome);
    rrect(cr, X(276), Y(107), X(20), Y(13), Y(5));
    inked(p, chrome);
    // the mount on the roof: a thin post and the small cup the cone's tip
    // stands in, narrower than a foot, so that the van's solid top follows
    // its roof and not the mount
    rrect(cr, X(205.5), Y(31), X(3), Y(16), X(1));
    inked(p, chrome);
    cairo_new_path(cr);
    cairo_move_to(cr, X(204), Y(25));
    cairo_line_to(cr, X(210), Y(25));
    cairo_line_to(cr, X(208.5), Y(32));
    cairo_line_to(cr, X(205.5), Y(32));
    cairo_close_path(cr);
    inked(p, chrome);
}

// A branching coral on the sea floor, its own colour and form for each
// number: a fan of round-tipped branches, a brain coral mound or a tall
// staghorn.
void drawCoral(const Pen& p, int number, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    static const uint32_t colours[] = {0xf07a8a, 0xf59a3c, 0xb06ad0, 0xe8506a, 0xf2c24a, 0x4ac0b0};
    const Col c = hex(colours[(number >= 0 ? number : int(seed % 6)) % 6]);
    if (number == 3 || number == 5) {
        // a brain coral mound with its winding grooves, and a sponge
        cairo_new_path(cr);
        cairo_move_to(cr, lw, p.h - lw);
        cairo_curve_to(cr, p.w * 0.02, p.h * 0.1, p.w * 0.7, p.h * 0.0, p.w * 0.72, p.h - lw);
        cairo_close_path(cr);
        inked(p, c);
        for (int i = 0; i < 4; ++i) {
            cairo_new_path(cr);
            const double y = p.h * (0.35 + 0.15 * i);
            cairo_move_to(cr, p.w * (0.1 + 0.03 * i), y);
            for (int k = 1; k <= 6; ++k)
                cairo_line_to(cr, p.w * (0.1 + 0.03 * i + 0.085 * k), y + (k % 2 ? -1 : 1) * p.h * 0.05);
            setCol(cr, dark(c, 0.7));
            cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
            cairo_stroke(cr);
        }
        rrect(cr, p.w * 0.76, p.h * 0.3, p.w * 0.18, p.h * 0.7 - lw, p.w * 0.06);
        inked(p, hex(0xe0b040));
        for (int i = 0; i < 3; ++i) {
            oval(cr, p.w * 0.85, p.h * (0.45 + 0.17 * i), p.w * 0.025, p.h * 0.04);
            setCol(cr, dark(hex(0xe0b040), 0.6));
            cairo_fill(cr);
        }
        return;
    }
    // branches growing from a foot on the floor
    const int stems = number == 4 ? 3 : 5;
    const double tall = number == 4 ? 0.92 : 0.85;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        const double width = (pass == 0 ? 1.0 : 0.62) * std::min(p.w, p.h) * 0.12;
        for (int i = 0; i < stems; ++i) {
            const double baseX = p.w * (0.5 + 0.06 * (i - (stems - 1) / 2.0));
            const double tipX = p.w * (0.1 + 0.8 * (i + 0.5) / stems + 0.04 * (rnd(seed, i) - 0.5));
            const double tipY = p.h * (1 - tall * (0.7 + 0.3 * rnd(seed, i + 10)));
            const double midX = (baseX + tipX) / 2, midY = (p.h + tipY) / 2;
            cairo_new_path(cr);
            cairo_move_to(cr, baseX, p.h - width / 2);
            cairo_curve_to(cr, baseX, midY, tipX, midY + (p.h - midY) * 0.3, tipX, tipY + width / 2);
            // a side branch from the middle
            const double side = (i % 2 ? 1 : -1) * p.w * 0.08;
            cairo_move_to(cr, midX, midY);
            cairo_line_to(cr, midX + side, midY - p.h * 0.18);
            setCol(cr, pass == 0 ? dark(c, 0.55) : c);
            cairo_set_line_width(cr, pass == 0 ? width + 2 * lw : width);
            cairo_stroke(cr);
            if (pass == 1) {
                for (const auto& tip :
                     {std::pair<double, double>{tipX, tipY + width / 2}, {midX + side, midY - p.h * 0.18}}) {
                    oval(cr, tip.first, tip.second, width * 0.32, width * 0.32);
                    setCol(cr, light(c, 0.45));
                    cairo_fill(cr);
                }
            }
        }
    }
}

// A giant clam half open on the sand, its wavy shells ribbed, a pearl inside.
void drawClam(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col shell = hex(0xe6b4d8), inside = hex(0xf2a8b8);
    auto wavyShell = [&](double top, double rimY, bool upper) {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.04, rimY);
        const int waves = 7;
        if (upper) {
            cairo_curve_to(cr, p.w * 0.05, top, p.w * 0.95, top, p.w * 0.96, rimY);
        } else {
            cairo_curve_to(cr, p.w * 0.05, top, p.w * 0.95, top, p.w * 0.96, rimY);
        }
        for (int i = waves; i > 0; --i) {
            const double x0 = p.w * (0.04 + 0.92 * i / waves), x1 = p.w * (0.04 + 0.92 * (i - 1) / waves);
            cairo_curve_to(cr, x0, rimY + (upper ? 1 : -1) * p.h * 0.07, x1, rimY + (upper ? 1 : -1) * p.h * 0.07, x1,
                           rimY);
        }
        cairo_close_path(cr);
    };
    // the inside between the shells, and the pearl
    oval(cr, p.w / 2, p.h * 0.5, p.w * 0.42, p.h * 0.14);
    inked(p, inside);
    oval(cr, p.w * 0.56, p.h * 0.48, p.h * 0.09, p.h * 0.09);
    radial(cr, p.w * 0.55, p.h * 0.45, p.h * 0.09, kWhiteC, hex(0xc8c0d8));
    cairo_fill(cr);
    wavyShell(p.h * 0.02, p.h * 0.42, true);
    inked(p, shell);
    wavyShell(p.h * 1.12 - lw, p.h * 0.58, false);
    inked(p, dark(shell, 0.85));
    for (int i = 1; i < 7; ++i) { // the ribs
        const double x = p.w * (0.04 + 0.92 * i / 7);
        strokeLine(p, p.w / 2, p.h * 0.1, x, p.h * 0.38, std::max(1.0, lw * 0.7), dark(shell, 0.7));
        strokeLine(p, p.w / 2, p.h * 0.95, x, p.h * 0.64, std::max(1.0, lw * 0.7), dark(shell, 0.6));
    }
}

// A volcanic vent on the sea floor: a rocky mound whose chimney, a little
// right of the middle, opens at the top of the frame where the bubbles rise.
void drawVent(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col rock = hex(0x4a3e3a);
    const double mouthX = p.w * 192.0 / 364.0, mouthY = p.h * 0.05;
    cairo_new_path(cr);
    cairo_move_to(cr, lw, p.h - lw);
    cairo_curve_to(cr, p.w * 0.12, p.h * 0.55, p.w * 0.3, p.h * 0.45, mouthX - p.w * 0.09, mouthY + p.h * 0.06);
    cairo_line_to(cr, mouthX - p.w * 0.05, mouthY);
    cairo_line_to(cr, mouthX + p.w * 0.05, mouthY);
    cairo_line_to(cr, mouthX + p.w * 0.09, mouthY + p.h * 0.06);
    cairo_curve_to(cr, p.w * 0.72, p.h * 0.45, p.w * 0.9, p.h * 0.6, p.w - lw, p.h - lw);
    cairo_close_path(cr);
    inked(p, rock);
    // lumps of rock and the vent's glowing mouth
    for (int i = 0; i < 6; ++i) {
        oval(cr, p.w * (0.18 + 0.13 * i), p.h * (0.72 + 0.12 * rnd(seed, i)), p.w * 0.04, p.h * 0.06);
        setCol(cr, light(rock, 0.18));
        cairo_fill(cr);
    }
    const double glowY = p.h * 8.0 / 140.0;
    oval(cr, mouthX, glowY, p.w * 0.045, p.h * 0.045);
    radial(cr, mouthX, glowY, p.w * 0.045, hex(0xffd070), hex(0xc84a1e));
    cairo_fill(cr);
    strokeLine(p, mouthX - p.w * 0.02, mouthY + p.h * 0.12, mouthX + p.w * 0.01, p.h * 0.5, lw, hex(0xd86a2a, 0.8));
}

// A sunken submarine lying on the floor: a long hull, its conning tower and
// periscope, portholes, and the propeller at its tail.
void drawSubmarine(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col hull = hex(0xd8b23a);
    // the tower
    rrect(cr, p.w * 0.42, p.h * 0.08, p.w * 0.16, p.h * 0.4, p.h * 0.06);
    inked(p, dark(hull, 0.9));
    strokeLine(p, p.w * 0.46, p.h * 0.08, p.w * 0.46, p.h * 0.02 + lw, lw * 1.5, hex(0x6a6e74));
    strokeLine(p, p.w * 0.46, p.h * 0.02 + lw, p.w * 0.49, p.h * 0.02 + lw, lw * 1.5, hex(0x6a6e74));
    // the propeller behind the tail
    for (int s : {-1, 1}) {
        oval(cr, p.w * 0.955, p.h * (0.6 + s * 0.12), p.w * 0.012, p.h * 0.12);
        inked(p, hex(0xb07a44));
    }
    // the hull
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.1, p.h * 0.4);
    cairo_line_to(cr, p.w * 0.82, p.h * 0.42);
    cairo_curve_to(cr, p.w * 0.9, p.h * 0.44, p.w * 0.95, p.h * 0.55, p.w * 0.95, p.h * 0.62);
    cairo_curve_to(cr, p.w * 0.95, p.h * 0.72, p.w * 0.88, p.h * 0.97, p.w * 0.8, p.h * 0.97);
    cairo_line_to(cr, p.w * 0.12, p.h * 0.97);
    cairo_curve_to(cr, p.w * 0.01, p.h * 0.97, p.w * 0.01, p.h * 0.4, p.w * 0.1, p.h * 0.4);
    cairo_close_path(cr);
    inked(p, hull);
    strokeLine(p, p.w * 0.06, p.h * 0.76, p.w * 0.93, p.h * 0.76, std::max(1.0, lw * 0.8), dark(hull, 0.65));
    for (int i = 0; i < 5; ++i) {
        oval(cr, p.w * (0.16 + 0.14 * i), p.h * 0.6, p.h * 0.07, p.h * 0.07);
        fillStroke(p, hex(0x9fd6e8), hex(0x6a6e74), lw * 1.5);
    }
}

// A wooden rowing boat wrecked on the floor, tilted, a hole in its planks.
void drawWreck(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = hex(0x9a6a3c);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, -0.08);
    cairo_translate(cr, -p.w / 2, -p.h / 2);
    auto hull = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.04, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.96, p.h * 0.36);
        cairo_curve_to(cr, p.w * 0.9, p.h * 0.8, p.w * 0.75, p.h * 0.99, p.w * 0.5, p.h * 0.99);
        cairo_curve_to(cr, p.w * 0.25, p.h * 0.99, p.w * 0.1, p.h * 0.7, p.w * 0.04, p.h * 0.3);
        cairo_close_path(cr);
    };
    hull();
    inked(p, wood);
    cairo_save(cr);
    hull();
    cairo_clip(cr);
    for (int i = 1; i < 5; ++i) // the planks
        strokeLine(p, 0, p.h * (0.3 + 0.13 * i), p.w, p.h * (0.36 + 0.12 * i), std::max(1.0, lw * 0.7),
                   dark(wood, 0.6));
    oval(cr, p.w * 0.62, p.h * 0.66, p.w * 0.07, p.h * 0.1);
    setCol(cr, hex(0x1e1c22, 0.85));
    cairo_fill(cr);
    cairo_restore(cr);
    strokeLine(p, p.w * 0.04, p.h * 0.3, p.w * 0.96, p.h * 0.36, lw * 2.5, dark(wood, 0.75));
    // an oar across the gunwale
    strokeLine(p, p.w * 0.2, p.h * 0.08, p.w * 0.55, p.h * 0.42, lw * 1.6, light(wood, 0.2));
    oval(cr, p.w * 0.18, p.h * 0.07, p.w * 0.05, p.h * 0.05);
    inked(p, light(wood, 0.2));
    cairo_restore(cr);
}

void drawCabin(const Pen& p, const SwampCabin& c) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = hex(0x7a5e42), plank = dark(wood, 0.62), post = hex(0x4a3626);
    const Col tin = hex(0x8c6a4e), rust = hex(0xa0522d);
    const double left = p.w * 0.09, right = p.w * 0.91;
    const double eave = p.h * c.eave, sill = p.h * c.sill, ridge = p.h * 0.08;
    const double mid = p.w / 2;
    // under the floor: stilts with braces, or a skirting of boards
    if (c.stilts) {
        const int n = p.w > 300 * p.u ? 5 : 4;
        for (int i = 0; i < n; ++i) {
            const double x = left + p.w * 0.03 + (right - left - p.w * 0.06) * i / (n - 1);
            cairo_rectangle(cr, x - p.w * 0.018, sill, p.w * 0.036, p.h - lw - sill);
            fillStroke(p, post, dark(post, 0.5), lw);
            if (i + 1 < n) {
                const double x1 = left + p.w * 0.03 + (right - left - p.w * 0.06) * (i + 1) / (n - 1);
                strokeLine(p, x, sill + (p.h - sill) * 0.15, x1, p.h - (p.h - sill) * 0.2, lw * 1.4, dark(post, 0.8));
            }
        }
    } else {
        cairo_rectangle(cr, left, sill, right - left, p.h - lw - sill);
        fillStroke(p, dark(wood, 0.85), dark(wood, 0.45), lw);
        for (int i = 1; i < 4; ++i)
            strokeLine(p, left, sill + (p.h - sill) * i / 4, right, sill + (p.h - sill) * i / 4,
                       std::max(1.0, lw * 0.7), plank);
        // steps up to the door
        cairo_rectangle(cr, mid - p.w * 0.12, p.h - lw - (p.h - sill) * 0.5, p.w * 0.24, (p.h - sill) * 0.5);
        fillStroke(p, light(wood, 0.15), dark(wood, 0.45), lw);
    }
    // the floor's beam
    cairo_rectangle(cr, left - p.w * 0.03, sill - p.h * 0.015, right - left + p.w * 0.06, p.h * 0.03);
    fillStroke(p, post, dark(post, 0.5), lw);
    // the plank wall
    cairo_rectangle(cr, left, eave, right - left, sill - p.h * 0.015 - eave);
    fillStroke(p, wood, dark(wood, 0.45), lw);
    const double board = p.w * 0.055;
    for (double x = left + board; x < right - board * 0.5; x += board)
        strokeLine(p, x, eave, x, sill - p.h * 0.015, std::max(1.0, lw * 0.6), plank);
    // the door in the middle and small shuttered windows each side
    const double doorW = p.w * 0.14, doorTop = eave + (sill - eave) * 0.3;
    cairo_rectangle(cr, mid - doorW / 2, doorTop, doorW, sill - p.h * 0.015 - doorTop);
    fillStroke(p, hex(0x3e2c1e), hex(0x22180f), lw);
    oval(cr, mid + doorW * 0.3, (doorTop + sill) / 2, lw, lw);
    setCol(cr, hex(0xc8a060));
    cairo_fill(cr);
    // each window with its shutters keeps clear of the next
    const double gap = (right - left) / 2 - doorW / 2, spacing = gap / (c.windows + 1);
    const double winW = std::min({p.w * 0.1, (sill - eave) * 0.3, spacing * 0.55}), winH = winW;
    const double winY = eave + (sill - eave) * 0.3;
    for (int side : {-1, 1})
        for (int i = 0; i < c.windows; ++i) {
            const double cx = mid + side * (doorW / 2 + spacing * (i + 1));
            cairo_rectangle(cr, cx - winW / 2, winY, winW, winH);
            fillStroke(p, hex(0xe8c060), hex(0x2a1e14), lw * 1.2);
            strokeLine(p, cx, winY, cx, winY + winH, lw, hex(0x2a1e14));
            strokeLine(p, cx - winW / 2, winY + winH / 2, cx + winW / 2, winY + winH / 2, lw, hex(0x2a1e14));
            for (int s : {-1, 1}) {
                cairo_rectangle(cr, cx + s * winW * 0.5 + (s < 0 ? -winW * 0.32 : 0), winY - lw, winW * 0.32,
                                winH + 2 * lw);
                fillStroke(p, hex(0x5e6e48), dark(hex(0x5e6e48), 0.5), lw);
            }
        }
    // the tin roof: a low gable over the eaves, its sheets ribbed and rusted
    auto roof = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.03, eave + p.h * 0.015);
        cairo_line_to(cr, mid, ridge);
        cairo_line_to(cr, p.w * 0.97, eave + p.h * 0.015);
        cairo_close_path(cr);
    };
    roof();
    setCol(cr, tin);
    cairo_fill(cr);
    cairo_save(cr);
    roof();
    cairo_clip(cr);
    const double rib = p.w * 0.045;
    for (double x = p.w * 0.03 + rib; x < p.w * 0.97; x += rib)
        strokeLine(p, x, ridge, x, eave + p.h * 0.02, std::max(1.0, lw * 0.7), dark(tin, 0.7));
    oval(cr, p.w * 0.3, eave - (eave - ridge) * 0.25, p.w * 0.07, (eave - ridge) * 0.14);
    setCol(cr, alpha(rust, 0.7));
    cairo_fill(cr);
    oval(cr, p.w * 0.68, eave - (eave - ridge) * 0.45, p.w * 0.05, (eave - ridge) * 0.1);
    cairo_fill(cr);
    cairo_restore(cr);
    roof();
    setCol(cr, dark(tin, 0.45));
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // a stovepipe through the roof
    const double pipeX = mid + p.w * 0.2;
    const double pipeBase = ridge + (eave - ridge) * 0.45;
    cairo_rectangle(cr, pipeX - p.w * 0.015, pipeBase - (eave - ridge) * 0.45, p.w * 0.03, (eave - ridge) * 0.45);
    fillStroke(p, hex(0x5a5e66), dark(hex(0x5a5e66), 0.5), lw);
}

// The swamp's hill with a house: an earth mound along the walked outline
// with a cabin's door and window dug into its face under a tin awning.
void drawHillHouse(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col earth = hex(0x5e4a34), grass = hex(0x5f7f3a);
    auto mound = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.02, p.h - lw);
        cairo_curve_to(cr, p.w * 0.06, p.h * 0.35, p.w * 0.25, p.h * 0.08, p.w * 0.5, p.h * 0.08);
        cairo_curve_to(cr, p.w * 0.75, p.h * 0.08, p.w * 0.94, p.h * 0.35, p.w * 0.98, p.h - lw);
        cairo_close_path(cr);
    };
    mound();
    inked(p, earth);
    cairo_save(cr);
    mound();
    cairo_clip(cr);
    mound();
    setCol(cr, grass);
    cairo_set_line_width(cr, p.h * 0.08);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the dug-in front: a plank wall, a door and a window
    const Col wood = hex(0x7a5e42);
    const double x0 = p.w * 0.36, x1 = p.w * 0.64, top = p.h * 0.45, bottom = p.h - lw;
    cairo_rectangle(cr, x0, top, x1 - x0, bottom - top);
    fillStroke(p, wood, dark(wood, 0.45), lw);
    for (double x = x0 + p.w * 0.025; x < x1 - p.w * 0.01; x += p.w * 0.025)
        strokeLine(p, x, top, x, bottom, std::max(1.0, lw * 0.6), dark(wood, 0.62));
    cairo_rectangle(cr, p.w * 0.45, p.h * 0.6, p.w * 0.07, bottom - p.h * 0.6);
    fillStroke(p, hex(0x3e2c1e), hex(0x22180f), lw);
    cairo_rectangle(cr, p.w * 0.56, p.h * 0.6, p.w * 0.05, p.w * 0.05);
    fillStroke(p, hex(0xe8c060), hex(0x2a1e14), lw * 1.2);
    // the awning
    cairo_new_path(cr);
    cairo_move_to(cr, x0 - p.w * 0.03, top + p.h * 0.04);
    cairo_line_to(cr, x0 + p.w * 0.01, top - p.h * 0.08);
    cairo_line_to(cr, x1 - p.w * 0.01, top - p.h * 0.08);
    cairo_line_to(cr, x1 + p.w * 0.03, top + p.h * 0.04);
    cairo_close_path(cr);
    inked(p, hex(0x8c6a4e));
}

// The swamp's trailer home: a pale box with rounded ends on cinder blocks,
// a stripe along it, small windows and a door; its antenna is a TV aerial.
void drawTrailerHome(const Pen& p, bool antenna) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    if (antenna) {
        strokeLine(p, p.w * 0.5, p.h * 0.25, p.w * 0.5, p.h - lw, lw * 1.5, hex(0x6a6e76));
        for (int i = 0; i < 3; ++i)
            strokeLine(p, p.w * (0.15 + 0.1 * i), p.h * (0.12 + 0.12 * i), p.w * (0.85 - 0.1 * i),
                       p.h * (0.12 + 0.12 * i), lw, hex(0x6a6e76));
        return;
    }
    const double top = p.h * 0.3, floor = p.h * 0.84;
    for (double x : {0.14, 0.42, 0.7}) {
        cairo_rectangle(cr, p.w * x, floor, p.w * 0.1, p.h - lw - floor);
        inked(p, hex(0x8a8c88));
    }
    rrect(cr, p.w * 0.03, top, p.w * 0.94, floor - top, p.h * 0.12);
    inked(p, hex(0xd8d4c0));
    cairo_rectangle(cr, p.w * 0.03 + lw, top + (floor - top) * 0.55, p.w * 0.94 - 2 * lw, (floor - top) * 0.12);
    setCol(cr, hex(0x5e8a6a));
    cairo_fill(cr);
    for (double x : {0.1, 0.24, 0.62, 0.78}) {
        cairo_rectangle(cr, p.w * x, top + (floor - top) * 0.18, p.w * 0.09, (floor - top) * 0.26);
        fillStroke(p, hex(0xe8c060), hex(0x4a4a48), lw);
    }
    cairo_rectangle(cr, p.w * 0.43, top + (floor - top) * 0.15, p.w * 0.1, (floor - top) * 0.85 - lw);
    fillStroke(p, hex(0xb8b2a0), hex(0x4a4a48), lw);
    // rust runs under the windows
    for (double x : {0.14, 0.66})
        strokeLine(p, p.w * x, top + (floor - top) * 0.46, p.w * x, top + (floor - top) * 0.53, lw, hex(0xa0522d, 0.6));
}

// The swamp's cabins and their fronts by the words of their details: the
// table's frame each one draws (a frame with no detail is the first cabin).
struct SwampCabinWords {
    const char* words;
    const char* frame;
};
const SwampCabinWords kSwampCabinWords[] = {
    {"stilt_hut_one_window_each_side", "swamp_game_house_1"},
    {"tall_hut_on_plank_skirting_one_window_each_side", "swamp_game_house"},
    {"wide_stilt_hut_two_windows_each_side", "swamp_game_house_2"},
    {"high_stilt_hut_two_windows_each_side", "swamp_game_house_3"},
    {"stilt_hut_one_window_each_side_front_band", "swamp_game_house_1_front"},
    {"tall_hut_on_plank_skirting_front_skirting", "swamp_game_house_front"},
    {"wide_stilt_hut_front_band", "swamp_game_house_2_front_1"},
    {"wide_stilt_hut_front_band_inner", "swamp_game_house_2_front_2"},
    {"high_stilt_hut_front_band", "swamp_game_house_3_front"},
};

// A swamp house or its front, as its detail names it.
void drawSwampHouse(const Pen& p, const Words& w) {
    if (w.sub("trailer_house")) {
        drawTrailerHome(p, w.sub("antenna"));
        return;
    }
    if (w.sub("hill_house")) {
        drawHillHouse(p);
        return;
    }
    std::string frame;
    for (const SwampCabinWords& c : kSwampCabinWords)
        if (w.equals(c.words)) frame = c.frame;
    for (const SwampCabinFront& front : kSwampCabinFronts) {
        if (frame != front.name) continue;
        for (const SwampCabin& cabin : kSwampCabins) {
            if (std::string(cabin.name) != front.house) continue;
            cairo_save(p.cr);
            cairo_translate(p.cr, -front.x * p.u, -front.y * p.u);
            drawCabin(Pen{p.cr, cabin.w * p.u, cabin.h * p.u, p.u}, cabin);
            cairo_restore(p.cr);
            return;
        }
    }
    for (const SwampCabin& cabin : kSwampCabins)
        if (frame == cabin.name) {
            drawCabin(p, cabin);
            return;
        }
    drawCabin(p, kSwampCabins[0]);
}

// The lagoon's floating boats, drawn side on with the water line near the
// bottom: an airboat with its fan in a guard at the stern (1), a rowing boat
// (2) and a fishing boat with a wheelhouse (3). A "front" frame is the same
// hull's near side alone, laid over the actors standing on the deck.
void drawLagoonBoat(const Pen& p, int number, bool front) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col paint = number == 1 ? hex(0x3a7ae0) : number == 2 ? hex(0x9a6a3c) : hex(0xe8e2d4);
    const Col stripe = number == 1 ? hex(0xf2f2f2) : number == 2 ? hex(0x6a4424) : hex(0xd2553c);
    const double deck = number == 2 ? 0.45 : 0.6;
    auto hull = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.02, p.h * (deck - 0.1));
        cairo_curve_to(cr, p.w * 0.1, p.h * deck, p.w * 0.2, p.h * deck, p.w * 0.3, p.h * deck);
        cairo_line_to(cr, p.w * 0.98, p.h * (deck - 0.02));
        cairo_curve_to(cr, p.w * 0.97, p.h * 0.9, p.w * 0.9, p.h * 0.97, p.w * 0.8, p.h * 0.97);
        cairo_line_to(cr, p.w * 0.22, p.h * 0.97);
        cairo_curve_to(cr, p.w * 0.12, p.h * 0.97, p.w * 0.05, p.h * 0.7, p.w * 0.02, p.h * (deck - 0.1));
        cairo_close_path(cr);
    };
    if (!front) {
        if (number == 1) {
            // the fan's guard and its mast at the stern, round the propeller
            const double fx = p.w * 459.0 / 560.0, fy = p.h * (1 - 242.0 / 260.0) + p.h * 0.06;
            const double r = std::min(p.h * 0.2, fy);
            strokeLine(p, fx, fy, fx, p.h * deck, lw * 3, hex(0x5a5e66));
            oval(cr, fx, fy + r * 0.15, r * 0.85, r * 0.85);
            setCol(cr, hex(0x5a5e66));
            cairo_set_line_width(cr, lw * 2);
            cairo_stroke(cr);
            // the driver's high seat
            rrect(cr, p.w * 0.58, p.h * 0.3, p.w * 0.08, p.h * 0.1, lw * 2);
            inked(p, hex(0xd2553c));
            strokeLine(p, p.w * 0.62, p.h * 0.4, p.w * 0.62, p.h * deck, lw * 2, hex(0x5a5e66));
        } else if (number == 3) {
            // the wheelhouse with its windows and a mast
            rrect(cr, p.w * 0.5, p.h * 0.2, p.w * 0.28, p.h * (deck - 0.16), lw * 2);
            inked(p, hex(0xf4f0e6));
            for (int i = 0; i < 3; ++i) {
                rrect(cr, p.w * (0.53 + 0.08 * i), p.h * 0.28, p.w * 0.05, p.h * 0.1, lw);
                fillStroke(p, hex(0x9fd6e8), kInk, lw);
            }
            rrect(cr, p.w * 0.48, p.h * 0.16, p.w * 0.32, p.h * 0.06, lw);
            inked(p, hex(0xd2553c));
            strokeLine(p, p.w * 0.3, p.h * 0.05, p.w * 0.3, p.h * deck, lw * 2, hex(0x6a4424));
            strokeLine(p, p.w * 0.3, p.h * 0.1, p.w * 0.5, p.h * 0.2, lw, hex(0x6a4424));
        }
    }
    hull();
    inked(p, paint);
    cairo_save(cr);
    hull();
    cairo_clip(cr);
    strokeLine(p, 0, p.h * (deck + 0.1), p.w, p.h * (deck + 0.1), p.h * 0.05, stripe);
    if (number == 2)
        for (int i = 1; i < 4; ++i)
            strokeLine(p, 0, p.h * (deck + 0.12 * i), p.w, p.h * (deck + 0.12 * i), std::max(1.0, lw * 0.7),
                       dark(paint, 0.6));
    cairo_restore(cr);
    // the gunwale
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.02, p.h * (deck - 0.1));
    cairo_curve_to(cr, p.w * 0.1, p.h * deck, p.w * 0.2, p.h * deck, p.w * 0.3, p.h * deck);
    cairo_line_to(cr, p.w * 0.98, p.h * (deck - 0.02));
    setCol(cr, dark(paint, 0.7));
    cairo_set_line_width(cr, lw * 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The airboat's fan, seen from behind: three blades round a hub, turned by
// the game.
void drawFan(const Pen& p) {
    cairo_t* cr = p.cr;
    const double r = std::min(p.w, p.h) / 2 - p.line();
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, p.w / 2, p.h / 2);
        cairo_rotate(cr, i * 2 * M_PI / 3);
        oval(cr, r * 0.5, 0, r * 0.5, r * 0.16);
        cairo_restore(cr);
        inked(p, hex(0xb07a44));
    }
    oval(cr, p.w / 2, p.h / 2, r * 0.18, r * 0.18);
    inked(p, hex(0x5a5e66));
}

// The lagoon's hiding place: crates and a barrel stacked into a heap, wider
// at its foot; broken, the same heap lies scattered in planks. Under water
// weed grows on it.
void drawCrateHeap(const Pen& p, bool broken, bool underwater) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = underwater ? hex(0x8a7a54) : hex(0xb07a44);
    auto crate = [&](double x, double y, double w, double h, double tilt) {
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_rotate(cr, tilt);
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        inked(p, wood);
        strokeLine(p, -w / 2, -h / 2, w / 2, h / 2, lw, dark(wood, 0.6));
        strokeLine(p, -w / 2, h / 2, w / 2, -h / 2, lw, dark(wood, 0.6));
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        setCol(cr, dark(wood, 0.5));
        cairo_set_line_width(cr, lw * 2.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    if (broken) {
        for (int i = 0; i < 7; ++i) {
            const double x = p.w * (0.08 + 0.12 * i), y = p.h * (0.86 + 0.05 * (i % 3));
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, (i % 2 ? 0.3 : -0.25) + 0.1 * i);
            rrect(cr, -p.w * 0.1, -p.h * 0.02, p.w * 0.2, p.h * 0.04, lw);
            inked(p, wood);
            cairo_restore(cr);
        }
        return;
    }
    const double bottom = p.h - lw;
    const double cw = p.w * 0.46, ch = p.h * 0.3;
    crate(p.w * 0.03, bottom - ch, cw, ch, 0);
    crate(p.w * 0.51, bottom - ch, cw, ch, 0);
    crate(p.w * 0.2, bottom - 2 * ch + lw, cw, ch, -0.06);
    // a barrel on top
    rrect(cr, p.w * 0.36, bottom - 2 * ch - p.h * 0.28, p.w * 0.3, p.h * 0.28, p.w * 0.05);
    inked(p, dark(wood, 0.9));
    for (double f : {0.25, 0.75})
        strokeLine(p, p.w * 0.36, bottom - 2 * ch - p.h * 0.28 * (1 - f), p.w * 0.66,
                   bottom - 2 * ch - p.h * 0.28 * (1 - f), lw * 1.5, hex(0x5a5e66));
    if (underwater)
        for (int i = 0; i < 4; ++i) {
            const double x = p.w * (0.12 + 0.25 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, x, bottom);
            cairo_curve_to(cr, x + p.w * 0.06, bottom - p.h * 0.15, x - p.w * 0.06, bottom - p.h * 0.25, x,
                           bottom - p.h * 0.35);
            setCol(cr, hex(0x2f7d5a));
            cairo_set_line_width(cr, lw * 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
}

// A splinter of a broken crate, flying apart.
void drawSplinter(const Pen& p, int number, const Col& wood) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, 0.5 + number);
    polyPath(Pen{cr, p.w, p.h, p.u}, {{-0.4, -0.12}, {0.38, -0.1}, {0.44, 0.02}, {0.3, 0.12}, {-0.4, 0.1}});
    cairo_restore(cr);
    inked(p, wood);
}

// A ship's anchor lying on the sand: ring, stock, shank and the two curved
// arms with their flukes.
void drawAnchor(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col iron = hex(0x4a4e56);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, M_PI / 2 - 0.12);
    // upright: the ring at the top, the crown at the bottom
    const double L = p.w * 0.42, R = p.h * 0.36;
    const double t = std::max(2.0, p.h * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        setCol(cr, pass == 0 ? kInk : iron);
        const double w = pass == 0 ? t + 2 * lw : t;
        cairo_set_line_width(cr, w);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -L * 0.85);
        cairo_line_to(cr, 0, L * 0.8);
        cairo_move_to(cr, -R * 0.6, -L * 0.6);
        cairo_line_to(cr, R * 0.6, -L * 0.6);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 0, L * 0.8 - R, R, 0.35, M_PI - 0.35);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 0, -L * 0.85 - R * 0.2, R * 0.2, 0, 2 * M_PI);
        cairo_set_line_width(cr, w * 0.7);
        cairo_stroke(cr);
        // the flukes at the arms' tips
        for (int s : {-1, 1}) {
            const double a = s < 0 ? M_PI - 0.35 : 0.35;
            const double x = R * std::cos(a), y = L * 0.8 - R + R * std::sin(a);
            cairo_new_path(cr);
            cairo_move_to(cr, x, y - t * 2.2);
            cairo_line_to(cr, x + s * t * 1.4, y + t * 0.4);
            cairo_line_to(cr, x - s * t * 0.6, y + t * 0.4);
            cairo_close_path(cr);
            if (pass == 0) {
                cairo_set_line_width(cr, 2 * lw);
                cairo_stroke_preserve(cr);
            }
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// A volleyball washed up on the sand, its seams curved, a red hand print
// for a face.
void drawVolleyball(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double r = std::min(p.w, p.h) * 0.45, cx = p.w / 2, cy = p.h - lw - r;
    oval(cr, cx, cy, r, r);
    inked(p, hex(0xf4f0e0));
    // the seams, each from the rim to the rim, bowed toward the middle
    const double seams[][2] = {{-150, -30}, {-100, 130}, {-80, 50}};
    for (const auto& seam : seams) {
        const double a0 = seam[0] * M_PI / 180, a1 = seam[1] * M_PI / 180;
        const double x0 = cx + r * 0.95 * std::cos(a0), y0 = cy + r * 0.95 * std::sin(a0);
        const double x1 = cx + r * 0.95 * std::cos(a1), y1 = cy + r * 0.95 * std::sin(a1);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, (x0 + cx) / 2, (y0 + cy) / 2, (x1 + cx) / 2, (y1 + cy) / 2, x1, y1);
        setCol(cr, hex(0x9a8a6a));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
        cairo_stroke(cr);
    }
    // the hand print: a palm and four fingers
    const Col red = hex(0xc8322a, 0.85);
    oval(cr, cx, cy + r * 0.25, r * 0.28, r * 0.3);
    setCol(cr, red);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = -M_PI / 2 + (i - 1.5) * 0.32;
        strokeLine(p, cx + std::cos(a) * r * 0.2, cy + r * 0.2 + std::sin(a) * r * 0.2, cx + std::cos(a) * r * 0.62,
                   cy + r * 0.2 + std::sin(a) * r * 0.62, r * 0.12, red);
    }
}

// A toppled stone head lying in the sand: a long face with a heavy brow,
// a long nose and pressed lips.
void drawStoneHead(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col stone = hex(0x8a8478);
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.04, p.h - lw);
    cairo_curve_to(cr, p.w * 0.02, p.h * 0.3, p.w * 0.1, p.h * 0.12, p.w * 0.3, p.h * 0.1);
    cairo_line_to(cr, p.w * 0.84, p.h * (0.14 + 0.04 * rnd(seed, 1)));
    cairo_curve_to(cr, p.w * 0.98, p.h * 0.2, p.w * 0.98, p.h * 0.7, p.w * 0.92, p.h - lw);
    cairo_close_path(cr);
    inked(p, stone);
    // the brow, the nose along the top, the lips and the eye socket
    strokeLine(p, p.w * 0.3, p.h * 0.14, p.w * 0.3, p.h * 0.7, lw * 2.5, dark(stone, 0.7));
    polyPath(p, {{0.3, 0.12}, {0.62, 0.05}, {0.68, 0.12}, {0.64, 0.2}});
    inked(p, light(stone, 0.1));
    strokeLine(p, p.w * 0.72, p.h * 0.25, p.w * 0.72, p.h * 0.6, lw * 2, dark(stone, 0.6));
    strokeLine(p, p.w * 0.8, p.h * 0.25, p.w * 0.8, p.h * 0.55, lw * 2, dark(stone, 0.6));
    oval(cr, p.w * 0.4, p.h * 0.45, p.w * 0.06, p.h * 0.14);
    setCol(cr, dark(stone, 0.6));
    cairo_fill(cr);
}

// A small lump of sand or snow knocked off a castle.
void drawLump(const Pen& p, const Col& c, uint32_t seed) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, k = 0.7 + 0.3 * rnd(seed, i);
        const double x = p.w / 2 + std::cos(a) * (p.w / 2 - p.line()) * k;
        const double y = p.h / 2 + std::sin(a) * (p.h / 2 - p.line()) * k * 0.8;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    inked(p, c);
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

// A castle built on the beach of sand or in the snow of snow: a wide
// crenellated wall with its gate, a tower rising from its middle (with a
// paper flag on the sand's), standing on a heap that spreads to the frame's
// foot; the game lays it with its foot a tenth of the frame up. Broken, the
// tower and the wall's top are knocked down to a jagged stump with lumps
// about.
void drawCastle(const Pen& p, bool snow, bool broken, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w, h = p.h;
    const Col body = snow ? hex(0xeef4fa) : hex(0xe2c282);
    const Col shade = snow ? hex(0xb8cce0) : hex(0xb8955a);
    const Col ink = snow ? hex(0x5a7290) : hex(0x7a5a2a);
    auto fill = [&](const Col& c) { fillStroke(p, c, ink, l); };
    auto merlons = [&](double x0, double x1, double top, double tooth) {
        cairo_new_path(cr);
        const int n = std::max(2, static_cast<int>((x1 - x0) / tooth / 2));
        const double step = (x1 - x0) / (2 * n - 1);
        cairo_move_to(cr, x0, top + tooth);
        for (int i = 0; i < 2 * n - 1; ++i) {
            const double x = x0 + step * i, y = i % 2 == 0 ? top : top + tooth * 0.6;
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x + step, y);
        }
        cairo_line_to(cr, x1, top + tooth);
    };
    // the heap under it
    cairo_new_path(cr);
    cairo_move_to(cr, l, h - l);
    cairo_curve_to(cr, w * 0.1, h * 0.84, w * 0.9, h * 0.84, w - l, h - l);
    cairo_close_path(cr);
    fill(shade);
    if (broken) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.08, h * 0.9);
        const double tops[] = {0.7, 0.62, 0.74, 0.55, 0.5, 0.66, 0.6, 0.72, 0.68};
        for (int i = 0; i < 9; ++i) cairo_line_to(cr, w * (0.1 + 0.1 * i), h * tops[i]);
        cairo_line_to(cr, w * 0.92, h * 0.9);
        cairo_close_path(cr);
        fill(body);
        for (int i = 0; i < 5; ++i) {
            oval(cr, w * (0.12 + 0.18 * i + 0.06 * rnd(seed, i)), h * (0.88 + 0.05 * rnd(seed, i + 5)),
                 w * (0.05 + 0.03 * rnd(seed, i + 9)), h * 0.035);
            fill(i % 2 ? body : shade);
        }
    } else {
        // the tower, then the wall in front of its foot
        const double tx0 = w * 0.34, tx1 = w * 0.66, ttop = h * 0.2;
        merlons(tx0, tx1, ttop, h * 0.06);
        cairo_line_to(cr, tx1, h * 0.6);
        cairo_line_to(cr, tx0, h * 0.6);
        cairo_close_path(cr);
        fill(body);
        rrect(cr, w * 0.47, h * 0.3, w * 0.06, h * 0.1, w * 0.03);
        setCol(cr, ink);
        cairo_fill(cr);
        merlons(w * 0.08, w * 0.92, h * 0.5, h * 0.07);
        cairo_line_to(cr, w * 0.92, h * 0.9);
        cairo_line_to(cr, w * 0.08, h * 0.9);
        cairo_close_path(cr);
        fill(body);
        // the gate
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.42, h * 0.9);
        cairo_line_to(cr, w * 0.42, h * 0.74);
        cairo_arc(cr, w * 0.5, h * 0.74, w * 0.08, M_PI, 2 * M_PI);
        cairo_line_to(cr, w * 0.58, h * 0.9);
        cairo_close_path(cr);
        setCol(cr, dark(shade, 0.55));
        cairo_fill(cr);
        if (!snow) {
            strokeLine(p, w * 0.5, ttop, w * 0.5, h * 0.03, std::max(1.0, l * 0.6), hex(0x6a4a2a));
            cairo_new_path(cr);
            cairo_move_to(cr, w * 0.5, h * 0.03);
            cairo_line_to(cr, w * 0.66, h * 0.07);
            cairo_line_to(cr, w * 0.5, h * 0.11);
            cairo_close_path(cr);
            fillStroke(p, hex(0xe84a3a), hex(0x8a1a10), std::max(1.0, l * 0.5));
        }
    }
    // grains of sand or the snow's sparkle
    for (int i = 0; i < 14; ++i) {
        oval(cr, w * (0.12 + 0.76 * rnd(seed, i + 20)), h * (broken ? 0.75 : 0.3 + 0.55 * rnd(seed, i + 40)),
             std::max(0.6, l * 0.35), std::max(0.6, l * 0.35));
        setCol(cr, alpha(snow ? kWhiteC : dark(shade, 0.8), 0.8));
        cairo_fill(cr);
    }
}

// Things the plutonium zombies and a boss carry: a banjo, a boombox, a pizza
// in its box, a drinking straw and a hang glider's wing.
void drawCarriedProp(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    if (w.has("banjo")) {
        // its round drum at the foot, the neck up to the head with its pegs
        rrect(cr, W * 0.42, H * 0.06, W * 0.16, H * 0.6, W * 0.05);
        inked(p, hex(0x7a4a22));
        rrect(cr, W * 0.36, l, W * 0.28, H * 0.12, W * 0.06);
        inked(p, hex(0x5a3412));
        const double r = std::min(W * 0.46, H * 0.22);
        oval(cr, W / 2, H - r - l, r, r);
        fillStroke(p, hex(0xb07a3a), kInk, l);
        oval(cr, W / 2, H - r - l, r * 0.8, r * 0.8);
        fillStroke(p, hex(0xf4ecd8), hex(0x9a8a6a), std::max(1.0, l * 0.5));
        for (double dx : {-0.06, 0.0, 0.06})
            strokeLine(p, W * (0.5 + dx), H * 0.1, W * (0.5 + dx), H - r * 0.6, std::max(0.5, p.u * 0.4),
                       hex(0xd8d8d8));
        return;
    }
    if (w.has("boombox")) {
        rrect(cr, l, H * 0.22, W - 2 * l, H * 0.76 - l, H * 0.1);
        inked(p, hex(0x3a3e48));
        strokeLine(p, W * 0.22, H * 0.22, W * 0.3, l, std::max(1.0, l * 0.8), hex(0x8a9098));
        strokeLine(p, W * 0.78, H * 0.22, W * 0.7, l, std::max(1.0, l * 0.8), hex(0x8a9098));
        strokeLine(p, W * 0.3, l, W * 0.7, l, std::max(1.0, l * 0.8), hex(0x8a9098));
        for (double x : {0.24, 0.76}) {
            const double r = std::min(W * 0.17, H * 0.28);
            oval(cr, W * x, H * 0.6, r, r);
            fillStroke(p, hex(0x1a1c20), hex(0x8a9098), std::max(1.0, l * 0.6));
            oval(cr, W * x, H * 0.6, r * 0.35, r * 0.35);
            setCol(cr, hex(0x5a5e66));
            cairo_fill(cr);
        }
        rrect(cr, W * 0.42, H * 0.38, W * 0.16, H * 0.2, p.u);
        setCol(cr, hex(0x7ad0f0));
        cairo_fill(cr);
        return;
    }
    if (w.has("pizza")) {
        // an open box with the pizza in it
        rrect(cr, l, l, W - 2 * l, H - 2 * l, W * 0.05);
        inked(p, hex(0xd8b888));
        const double r = std::min(W, H) * 0.4;
        oval(cr, W / 2, H / 2, r, r);
        fillStroke(p, hex(0xf0b848), hex(0xb07a2a), std::max(1.0, l));
        oval(cr, W / 2, H / 2, r * 0.82, r * 0.82);
        setCol(cr, hex(0xe04a2a));
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3 + 0.4;
            oval(cr, W / 2 + std::cos(a) * r * 0.5, H / 2 + std::sin(a) * r * 0.5, r * 0.14, r * 0.14);
            setCol(cr, hex(0xa82a1a));
            cairo_fill(cr);
        }
        for (int i = 0; i < 3; ++i) {
            const double a = i * M_PI / 3;
            strokeLine(p, W / 2 - std::cos(a) * r, H / 2 - std::sin(a) * r, W / 2 + std::cos(a) * r,
                       H / 2 + std::sin(a) * r, std::max(0.5, p.u * 0.6), hex(0xb07a2a));
        }
        return;
    }
    if (w.has("straw")) {
        // a bendy straw, striped
        const double t = W * 0.5;
        cairo_save(cr);
        rrect(cr, (W - t) / 2, l, t, H - 2 * l, t / 2);
        cairo_path_t* tube = cairo_copy_path(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, W, H);
        setCol(cr, kWhiteC);
        cairo_fill(cr);
        for (int i = -2; i < 12; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 0, H * 0.1 * i);
            cairo_line_to(cr, W, H * 0.1 * i - W * 0.6);
            cairo_line_to(cr, W, H * 0.1 * i - W * 0.6 + H * 0.04);
            cairo_line_to(cr, 0, H * 0.1 * i + H * 0.04);
            cairo_close_path(cr);
            setCol(cr, hex(0xe83a4a));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_append_path(cr, tube);
        cairo_path_destroy(tube);
        setCol(cr, hex(0x8a8a8a));
        cairo_set_line_width(cr, std::max(0.5, p.u * 0.6));
        cairo_stroke(cr);
        return;
    }
    // a hang glider's wing seen from the side a little below: a wide
    // triangle of striped sail over its frame and the bar under it
    cairo_new_path(cr);
    cairo_move_to(cr, l, H * 0.5);
    cairo_curve_to(cr, W * 0.3, H * 0.08, W * 0.7, H * 0.08, W - l, H * 0.5);
    cairo_curve_to(cr, W * 0.7, H * 0.34, W * 0.3, H * 0.34, l, H * 0.5);
    cairo_close_path(cr);
    cairo_path_t* sail = cairo_copy_path(cr);
    setCol(cr, hex(0xf0c030));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_append_path(cr, sail);
    cairo_clip(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, W * (0.12 + 0.22 * i), 0, W * 0.1, H);
        setCol(cr, hex(0xe0482a));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_append_path(cr, sail);
    cairo_path_destroy(sail);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    strokeLine(p, W * 0.5, H * 0.2, W * 0.5, H * 0.85, std::max(1.0, l * 0.7), hex(0x5a5e66));
    strokeLine(p, W * 0.5, H * 0.3, W * 0.34, H * 0.85, std::max(1.0, l * 0.6), hex(0x5a5e66));
    strokeLine(p, W * 0.5, H * 0.3, W * 0.66, H * 0.85, std::max(1.0, l * 0.6), hex(0x5a5e66));
    strokeLine(p, W * 0.3, H * 0.86, W * 0.7, H * 0.86, std::max(1.5, l * 1.2), hex(0x3a3e44));
}

void paintCastle(const Job& j) {
    drawCastle(j.p, j.w.has("snow"), j.w.has("broken"), j.seed);
}

void paintJetengine(const Job& j) {
    drawJetEngine(j.p);
}

void paintCarried(const Job& j) {
    drawCarriedProp(j.p, j.w);
}

void paintDeckchair(const Job& j) {
    const Pen& p = j.p;
    drawDeckChair(p);
    litFromAbove(p);
}

void paintBin(const Job& j) {
    const Pen& p = j.p;
    drawBin(p);
    litFromAbove(p);
}

void paintParasol(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawParasol(p, seed);
    litFromAbove(p);
}

void paintCar(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    if (j.w.is("van"))
        drawIceCreamVan(p);
    else
        drawCar(p, seed);
    litFromAbove(p);
}

void paintCoral(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const uint32_t seed = j.seed;
    drawCoral(p, numberIn(w), seed);
    litFromAbove(p);
}

void paintClam(const Job& j) {
    const Pen& p = j.p;
    drawClam(p);
    litFromAbove(p);
}

void paintVent(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawVent(p, seed);
    litFromAbove(p);
}

void paintSubmarine(const Job& j) {
    const Pen& p = j.p;
    drawSubmarine(p);
    litFromAbove(p);
}

void paintWreck(const Job& j) {
    const Pen& p = j.p;
    drawWreck(p);
    litFromAbove(p);
}

void paintSwampcabin(const Job& j) {
    const Pen& p = j.p;
    drawSwampHouse(p, j.w);
}

void paintLagoonboat(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    // "lagoon_game_boat_1_front": the boat's number comes before "front"
    int boat = std::max(1, firstNumberIn(w));
    // the beach's small boat is a rowing boat, its big one a fishing boat
    if (w.has("beach")) boat = boat == 1 ? 2 : 3;
    drawLagoonBoat(p, boat, w.is("front"));
}

void paintFan(const Job& j) {
    const Pen& p = j.p;
    drawFan(p);
}

void paintCrateheap(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawCrateHeap(p, w.is("broken"), w.is("underwater"));
}

void paintSplinter(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    // armour knocked off a zombie flies apart in steel pieces
    const Col wood = w.is("steel")        ? hex(0xa8aeb8)
                     : w.sub("city_box")  ? hex(0xc89a5a)
                     : w.is("underwater") ? hex(0x8a7a54)
                                          : hex(0xb07a44);
    drawSplinter(p, std::max(0, numberIn(w)), wood);
}

void paintLump(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const uint32_t seed = j.seed;
    drawLump(p, w.has("snow") ? hex(0xf4f8fc) : hex(0xe0c07a), seed);
}

void paintAnchor(const Job& j) {
    const Pen& p = j.p;
    drawAnchor(p);
}

void paintVolleyball(const Job& j) {
    const Pen& p = j.p;
    drawVolleyball(p);
}

void paintStonehead(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawStoneHead(p, seed);
}

} // namespace resgen::art
