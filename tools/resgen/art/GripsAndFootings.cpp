// What holds the screens' figures to what they touch: the fingers of the
// title screen's men curled over the banner's front edge, drawn in frames of
// their own so that they come and go with the men (painted on the banner
// they showed before the men popped up behind it), the patch of ground an
// end screen's caught zombie stands on, lit against the darkened level, and
// the brackets the smelting works' ingot shelf hangs on.

#include "tools/resgen/art/ArtKit.h"

#include <algorithm>
#include <cmath>

namespace resgen::art {

void paintGrip(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    // The frame is the man's own, laid over him on the same point: the
    // banner's edge crosses it at his chest or at his waist, and his hands
    // grip it either side of his middle.
    const double u = p.u, l = p.line(), down = kBannerFingersDown * u, half = 6.5 * u;
    const double edge = p.h * (j.w.has("waist") ? kBannerGripAtWaist : kBannerGripAtChest);
    const Col skin = hex(kPersonSkin);
    for (int side : {-1, 1}) {
        const double x = p.w / 2 + side * kBannerGripHalfSpan * u;
        // four fingers side by side, the outer two a little shorter
        cairo_new_path(cr);
        cairo_move_to(cr, x - half, edge);
        cairo_line_to(cr, x + half, edge);
        cairo_line_to(cr, x + half, edge + down * 0.7);
        cairo_curve_to(cr, x + half, edge + down * 0.95, x + half * 0.5, edge + down * 0.95, x + half * 0.5,
                       edge + down * 0.85);
        cairo_curve_to(cr, x + half * 0.5, edge + down * 1.1, x - half * 0.5, edge + down * 1.1, x - half * 0.5,
                       edge + down * 0.85);
        cairo_curve_to(cr, x - half * 0.5, edge + down * 0.95, x - half, edge + down * 0.95, x - half,
                       edge + down * 0.7);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        fillStroke(p, skin, kInk, std::max(1.0, l * 0.45));
        for (int i = -1; i <= 1; ++i)
            strokeLine(p, x + i * half * 0.5, edge + down * 0.25, x + i * half * 0.5,
                       edge + down * (i == 0 ? 0.95 : 0.8), std::max(1.0, l * 0.35), dark(skin, 0.6));
    }
}

void paintFooting(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    // A round clod of grassy earth seen a little from above: its lit top,
    // the earth of its front under it, and the figure's own shadow on the
    // grass where its soles stand (15 points under the frame's top, in the
    // front half of the top).
    const double cx = p.w / 2, l = std::max(1.0, 1.2 * p.u);
    const double rx = p.w / 2 - l, topY = p.h * 0.4, ry = p.h * 0.32;
    const double under = (p.h - l - 0.25 * topY) / 0.75; // the front's arc ends at the frame's foot
    const Col grass = hex(0x6fae3e), earth = hex(0x8a5a32);
    // the front: the top's outline carried down into a deeper arc
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, topY);
    cairo_curve_to(cr, cx - rx, topY + ry * 1.3, cx + rx, topY + ry * 1.3, cx + rx, topY);
    cairo_line_to(cr, cx + rx, topY);
    cairo_curve_to(cr, cx + rx * 0.96, under, cx - rx * 0.96, under, cx - rx, topY);
    cairo_close_path(cr);
    fillStroke(p, earth, kInk, l);
    // pebbles in the earth
    for (double f : {-0.55, -0.1, 0.4}) {
        oval(cr, cx + f * rx, (topY + ry + p.h) / 2 - p.h * 0.08 * std::fabs(f), p.w * 0.025, p.h * 0.05);
        setCol(cr, dark(earth, 0.7));
        cairo_fill(cr);
    }
    // the grass on top, lighter to the back
    oval(cr, cx, topY, rx, ry);
    fillStroke(p, grass, kInk, l);
    oval(cr, cx, topY - ry * 0.35, rx * 0.7, ry * 0.45);
    setCol(cr, alpha(light(grass, 0.35), 0.8));
    cairo_fill(cr);
    // the shadow under the feet
    oval(cr, cx, topY + ry * 0.35, rx * 0.5, ry * 0.42);
    setCol(cr, alpha(dark(grass, 0.45), 0.85));
    cairo_fill(cr);
    // tufts along the rim
    for (double f : {-0.85, -0.6, 0.62, 0.88}) {
        const double x = cx + f * rx, y = topY + ry * std::sqrt(std::max(0.0, 1 - f * f)) * 0.6;
        for (int k = -1; k <= 1; ++k)
            strokeLine(p, x + k * p.w * 0.012, y, x + k * p.w * 0.02, y - p.h * 0.28, std::max(1.0, 0.8 * p.u),
                       dark(grass, 0.8));
    }
}

void drawIngotShelf(const Pen& p, const Col& iron) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    // a wall shelf with ingots on it: a plank with its lit top, held to
    // the wall at both ends by an iron angle bracket (its upright flat
    // on the wall and bolted, a brace from its foot up under the plank)
    const double y = p.h * 0.55, t = p.h * 0.12;
    for (int side : {-1, 1}) {
        const double outer = side < 0 ? p.w * 0.08 : p.w * 0.92, inner = outer - side * p.w * 0.2;
        const double foot = p.h - l;
        cairo_new_path(cr);
        cairo_move_to(cr, outer, y + t);
        cairo_line_to(cr, inner, y + t);
        cairo_line_to(cr, inner, y + t + p.h * 0.04);
        cairo_line_to(cr, outer + side * -p.w * 0.05, foot);
        cairo_line_to(cr, outer, foot);
        cairo_close_path(cr);
        inked(p, iron);
        oval(cr, outer - side * p.w * 0.025, foot - p.h * 0.08, p.w * 0.012, p.w * 0.012);
        setCol(cr, light(iron, 0.5));
        cairo_fill(cr);
    }
    rrect(cr, l, y, p.w - 2 * l, t, l);
    inked(p, hex(0x8a5a30));
    strokeLine(p, 2 * l, y + t * 0.3, p.w - 2 * l, y + t * 0.3, std::max(1.0, t * 0.25), hex(0xb07a48));
    for (int i = 0; i < 3; ++i) {
        const double x = p.w * (0.18 + 0.24 * i);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + p.w * 0.2, y);
        cairo_line_to(cr, x + p.w * 0.16, y - p.h * 0.2);
        cairo_line_to(cr, x + p.w * 0.04, y - p.h * 0.2);
        cairo_close_path(cr);
        inked(p, hex(0xf0c040));
        strokeLine(p, x + p.w * 0.06, y - p.h * 0.16, x + p.w * 0.14, y - p.h * 0.16, std::max(1.0, l * 0.6),
                   hex(0xfff0a0));
    }
}

} // namespace resgen::art
