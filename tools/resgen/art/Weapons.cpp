// The hunter's weapons, their ammunition and his jetpack, as the shop's cards,
// the upgrade icons and the game's own pieces draw them: each card its own
// drawing by its detail words (a barbed harpoon, a trident, the city's rocket,
// the tesla gun's coils, the freezer's nozzle, spare nets, a case of darts,
// battery cells).

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

void drawHarpoon(const Pen& p, const Words& w_) {
    const double l = p.line();
    const double w = p.w, h = p.h;
    if (w_.is("trident")) {
        // the trident stands upright: a shaft, a crossbar and three barbed
        // prongs, the rope tied under the bar
        const double lw = std::max(2.0, std::min(w, h) * 0.08);
        strokeLine(p, w / 2, h - l, w / 2, h * 0.42, lw, hex(0x8a6a4a));
        strokeLine(p, w * 0.2, h * 0.42, w * 0.8, h * 0.42, lw, hex(0x9aa4b0));
        for (int i = -1; i <= 1; ++i) {
            const double x = w / 2 + i * w * 0.3;
            strokeLine(p, x, h * 0.42, x, h * 0.14, std::max(1.5, lw * 0.6), hex(0xc8d0d8));
            polyPath(p, {{x / p.w, l / p.h}, {(x + w * 0.07) / p.w, 0.16}, {(x - w * 0.07) / p.w, 0.16}});
            inked(p, hex(0xc8d0d8));
        }
        cairo_new_path(p.cr);
        cairo_arc(p.cr, w / 2, h * 0.62, w * 0.12, 0, 2 * M_PI);
        setCol(p.cr, hex(0xd8c08a));
        cairo_set_line_width(p.cr, std::max(1.0, l));
        cairo_stroke(p.cr);
        return;
    }
    // diagonal shaft with an arrowhead at the top right
    strokeLine(p, w * 0.15, h * 0.85, w * 0.72, h * 0.28, std::max(2.0, std::min(w, h) * 0.08), hex(0x8a6a4a));
    {
        polyPath(p, {{(w - l) / p.w, l / p.h}, {0.6, 0.22}, {0.7, 0.3}, {0.78, 0.4}});
        inked(p, hex(0xc8d0d8));
    }
    if (w_.is("barbed")) {
        // barbs in pairs down the upper shaft, hooked back so a catch does
        // not slip off, and a wide head
        for (int k = 0; k < 3; ++k) {
            const double t = 0.2 + k * 0.14; // along the shaft from its head
            const double bx = w * (0.72 - t * 0.57), by = h * (0.28 + t * 0.57);
            for (int side : {-1, 1}) {
                polyPath(p, {{bx / p.w, by / p.h},
                             {(bx + side * w * 0.13 - w * 0.06) / p.w, (by + side * h * 0.13 + h * 0.06) / p.h},
                             {(bx - w * 0.06) / p.w, (by + h * 0.06) / p.h}});
                inked(p, hex(0xe0a040));
            }
        }
        polyPath(p, {{(w - l) / p.w, l / p.h}, {0.52, 0.2}, {0.7, 0.3}, {0.8, 0.48}});
        inked(p, hex(0xe0a040));
    }
    // rope coil
    cairo_new_path(p.cr);
    cairo_move_to(p.cr, w * 0.15, h * 0.85);
    cairo_curve_to(p.cr, w * 0.05, h * 0.95, w * 0.0, h * 0.7, w * 0.1, h * 0.6);
    setCol(p.cr, hex(0xd8c08a));
    cairo_set_line_width(p.cr, std::max(1.0, l));
    cairo_stroke(p.cr);
}

void drawNet(const Pen& p, bool thrown, const Words& w) {
    cairo_t* cr = p.cr;
    if (w.is("ammo")) {
        // spare nets: three folded balls of net in a row, each tied at its top
        const double r = std::min(p.w / 6.4, p.h / 3.2);
        for (int i = 0; i < 3; ++i) {
            inBox(p, p.w / 2 + (i - 1) * r * 2.1 - r, p.h * 0.58 - r, 2 * r, 2 * r,
                  [&](const Pen& q) { drawNet(q, false, Words("")); });
            strokeLine(p, p.w / 2 + (i - 1) * r * 2.1, p.h * 0.58 - r * 1.5, p.w / 2 + (i - 1) * r * 2.1,
                       p.h * 0.58 - r * 0.9, std::max(1.0, p.line()), hex(0x8a6a3a));
        }
        return;
    }
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.line();
    cairo_save(cr);
    oval(cr, cx, cy, r, r);
    cairo_clip(cr);
    const int n = 7;
    for (int i = 0; i <= n; ++i) {
        double t = -r + 2 * r * i / n;
        strokeLine(p, cx + t - r, cy - r, cx + t + r, cy + r, std::max(1.0, p.u * 1.5), hex(0xe8e0c0));
        strokeLine(p, cx + t + r, cy - r, cx + t - r, cy + r, std::max(1.0, p.u * 1.5), hex(0xe8e0c0));
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    oval(cr, cx, cy, r, r);
    setCol(cr, thrown ? hex(0xc8b080) : hex(0x8a6a3a));
    cairo_set_line_width(cr, p.line() * 1.5);
    cairo_stroke(cr);
}

void drawDart(const Pen& p, const Words& words) {
    const double w = p.w, h = p.h;
    if (words.is("ammo")) {
        // a box of spare darts: three standing upright in a low case
        for (int i = 0; i < 3; ++i)
            inBox(p, w * (0.08 + i * 0.28), 0, w * 0.3, h * 0.8, [&](const Pen& q) {
                cairo_save(q.cr);
                cairo_translate(q.cr, q.w / 2, q.h / 2);
                cairo_rotate(q.cr, -M_PI / 4);
                cairo_translate(q.cr, -q.w / 2, -q.h / 2);
                drawDart(q, Words(""));
                cairo_restore(q.cr);
            });
        rrect(p.cr, w * 0.06, h * 0.68, w * 0.88, h * 0.28, h * 0.05);
        inked(p, hex(0x5a6a7a));
        return;
    }
    strokeLine(p, w * 0.2, h * 0.8, w * 0.75, h * 0.25, std::max(2.0, std::min(w, h) * 0.12), hex(0xd8dce0));
    strokeLine(p, w * 0.75, h * 0.25, w * 0.92, h * 0.08, std::max(1.0, std::min(w, h) * 0.03), hex(0x707880));
    polyPath(p, {{0.12, 0.88}, {0.1, 0.62}, {0.38, 0.9}});
    inked(p, hex(0xe84a6a));
    strokeLine(p, w * 0.35, h * 0.65, w * 0.58, h * 0.42, std::max(1.0, std::min(w, h) * 0.07), hex(0x6ac84a));
}

void drawGun(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    Col body = w.any({"freez", "freezer", "freezegun"}) ? hex(0x7ac8f0)
               : w.has("tesla")                         ? hex(0xb08af0)
               : w.has("net")                           ? hex(0x8ac85a)
               : w.has("tranquilizer")                  ? hex(0xe0a040)
                                                        : hex(0x8a949e);
    if (w.has("crosshair")) {
        const double r = std::min(p.w, p.h) / 2 - p.line();
        cairo_new_path(cr);
        oval(cr, p.w / 2, p.h / 2, r * 0.7, r * 0.7);
        setCol(cr, hex(0xe83a3a));
        cairo_set_line_width(cr, p.line() * 1.5);
        cairo_stroke(cr);
        strokeLine(p, p.w / 2, p.h / 2 - r, p.w / 2, p.h / 2 + r, p.line(), hex(0xe83a3a));
        strokeLine(p, p.w / 2 - r, p.h / 2, p.w / 2 + r, p.h / 2, p.line(), hex(0xe83a3a));
        return;
    }
    if (w.has("ammo") && w.is("cells")) {
        // charged cells: three batteries with their knobs up and a plus sign
        for (int i = 0; i < 3; ++i) {
            const double x = p.w * (0.14 + i * 0.25), bw = p.w * 0.22;
            rrect(cr, x + bw * 0.3, p.h * 0.14, bw * 0.4, p.h * 0.08, p.h * 0.02);
            inked(p, hex(0xc8d0d8));
            rrect(cr, x, p.h * 0.2, bw, p.h * 0.66, p.w * 0.03);
            inked(p, body);
            strokeLine(p, x + bw * 0.5, p.h * 0.36, x + bw * 0.5, p.h * 0.52, std::max(1.0, p.line()), kWhiteC);
            strokeLine(p, x + bw * 0.3, p.h * 0.44, x + bw * 0.7, p.h * 0.44, std::max(1.0, p.line()), kWhiteC);
        }
        return;
    }
    if (w.has("ammo")) {
        for (int i = 0; i < 3; ++i) {
            rrect(cr, p.w * (0.18 + i * 0.23), p.h * 0.2, p.w * 0.18, p.h * 0.65, p.w * 0.09);
            inked(p, body);
        }
        return;
    }
    rrect(cr, p.w * 0.1, p.h * 0.3, p.w * 0.75, p.h * 0.25, p.h * 0.08);
    inked(p, body);
    rrect(cr, p.w * 0.7, p.h * 0.35, p.w * 0.25, p.h * 0.15, p.h * 0.04);
    inked(p, dark(body, 0.7));
    polyPath(p, {{0.25, 0.5}, {0.4, 0.5}, {0.33, 0.85}, {0.2, 0.85}});
    inked(p, hex(0x5a4030));
    if (w.is("coil")) {
        // the tesla gun: copper coils round its barrel and a ball at its mouth
        for (int i = 0; i < 3; ++i) {
            const double x = p.w * (0.42 + i * 0.1);
            rrect(cr, x, p.h * 0.24, p.w * 0.06, p.h * 0.37, p.w * 0.03);
            inked(p, hex(0xd08a3a));
        }
        oval(cr, p.w * 0.92, p.h * 0.2, p.w * 0.07, p.w * 0.07);
        inked(p, hex(0xf0e060));
    } else if (w.is("frost")) {
        // the freezer: a flared nozzle and a frost tank on top
        polyPath(p, {{0.82, 0.38}, {(p.w - p.line()) / p.w, 0.24}, {(p.w - p.line()) / p.w, 0.62}, {0.82, 0.48}});
        inked(p, hex(0xe8f4fa));
        oval(cr, p.w * 0.42, p.h * 0.2, p.w * 0.16, p.h * 0.1);
        inked(p, hex(0xbfe6f8));
    }
}

void drawJetpack(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    if (w.is("rocket")) {
        // one tall rocket tank with a pointed nose, fins at its foot and a
        // single flame
        const double cx = p.w / 2, bw = p.w * 0.36, top = p.h * 0.22, foot = p.h * 0.74;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, p.line());
        cairo_curve_to(cr, cx + bw * 0.5, top * 0.5, cx + bw * 0.5, top, cx + bw * 0.5, top);
        cairo_line_to(cr, cx + bw * 0.5, foot);
        cairo_line_to(cr, cx - bw * 0.5, foot);
        cairo_line_to(cr, cx - bw * 0.5, top);
        cairo_curve_to(cr, cx - bw * 0.5, top, cx - bw * 0.5, top * 0.5, cx, p.line());
        cairo_close_path(cr);
        inked(p, hex(0xd8dce0));
        for (int side : {-1, 1}) {
            polyPath(p, {{(cx + side * bw * 0.5) / p.w, (foot - p.h * 0.2) / p.h},
                         {(cx + side * bw * 1.05) / p.w, (foot + p.h * 0.04) / p.h},
                         {(cx + side * bw * 0.5) / p.w, foot / p.h}});
            inked(p, hex(0xd84a3a));
        }
        oval(cr, cx, top + p.h * 0.12, bw * 0.22, bw * 0.22);
        inked(p, hex(0x5ab0e8));
        polyPath(p, {{(cx - bw * 0.3) / p.w, foot / p.h},
                     {(cx + bw * 0.3) / p.w, foot / p.h},
                     {cx / p.w, (p.h - p.line()) / p.h}});
        inked(p, hex(0xf08a2a));
        return;
    }
    for (int side : {-1, 1}) {
        rrect(cr, p.w / 2 + side * p.w * 0.2 - p.w * 0.18, p.h * 0.1, p.w * 0.36, p.h * 0.7, p.w * 0.15);
        inked(p, hex(0x9aa4b0));
        polyPath(p, {{(p.w / 2 + side * p.w * 0.2 - p.w * 0.12) / p.w, 0.8},
                     {(p.w / 2 + side * p.w * 0.2 + p.w * 0.12) / p.w, 0.8},
                     {(p.w / 2 + side * p.w * 0.2) / p.w, (p.h - p.line()) / p.h}});
        inked(p, hex(0xf08a2a));
    }
}

} // namespace resgen::art
