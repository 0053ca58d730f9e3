// Small signs a newcomer must read at a glance without being told: the
// hearts of the life that floats over the hunter and the zombies, the
// player's rank worn as a shield (so that it never looks like the level
// star beside it), and the end screen's arrow, leading from the row of
// zombie slots into the gem those zombies turn into.

#include "tools/resgen/art/ArtKit.h"

#include <algorithm>
#include <cmath>

namespace resgen::art {
namespace {

// A heart filling the pen's box, as the current path.
void heartPath(cairo_t* cr, double x, double y, double w, double h) {
    const double cx = x + w / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, y + h * 0.96);
    cairo_curve_to(cr, x + w * 0.3, y + h * 0.74, x, y + h * 0.52, x, y + h * 0.3);
    cairo_curve_to(cr, x, y + h * 0.1, x + w * 0.16, y, x + w * 0.28, y);
    cairo_curve_to(cr, x + w * 0.4, y, x + w * 0.46, y + h * 0.12, cx, y + h * 0.26);
    cairo_curve_to(cr, x + w * 0.54, y + h * 0.12, x + w * 0.6, y, x + w * 0.72, y);
    cairo_curve_to(cr, x + w * 0.84, y, x + w, y + h * 0.1, x + w, y + h * 0.3);
    cairo_curve_to(cr, x + w, y + h * 0.52, x + w * 0.7, y + h * 0.74, cx, y + h * 0.96);
    cairo_close_path(cr);
}

// The outline of a rank shield: a flat top with cut corners, straight sides
// down past the middle and a point at the foot.
void shieldPath(cairo_t* cr, double x, double y, double w, double h) {
    const double cut = w * 0.12;
    cairo_new_path(cr);
    cairo_move_to(cr, x + cut, y);
    cairo_line_to(cr, x + w - cut, y);
    cairo_line_to(cr, x + w, y + cut);
    cairo_line_to(cr, x + w, y + h * 0.55);
    cairo_curve_to(cr, x + w, y + h * 0.74, x + w * 0.64, y + h * 0.86, x + w / 2, y + h);
    cairo_curve_to(cr, x + w * 0.36, y + h * 0.86, x, y + h * 0.74, x, y + h * 0.55);
    cairo_line_to(cr, x, y + cut);
    cairo_close_path(cr);
}

Col insigniaColour(const Words& w) {
    return w.has("wood") ? hex(0xb07a44) : w.any({"metal", "silver"}) ? hex(0xb8c2cc) : hex(0xf0be28);
}

} // namespace

// The life over an actor: one heart a hit point. The game tints the front
// heart orange and the one behind it black and faint, so it is drawn white
// with grey shading under a dark rim that the tint keeps dark.
void paintHeart(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, std::min(p.w, p.h) * 0.08);
    const double x = l, y = l * 1.2, w = p.w - 2 * l, h = p.h - 2.2 * l;
    heartPath(cr, x, y, w, h);
    vgrad(cr, y, y + h, hex(0xffffff), hex(0xbdbdbd));
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    oval(cr, x + w * 0.3, y + h * 0.28, w * 0.1, h * 0.08);
    setCol(cr, kWhiteC);
    cairo_fill(cr);
}

// The rank's shield in its material (wood, metal, gold), rimmed darker, with
// a lighter face in the middle that carries the rank's number and a
// soldier's chevron under it.
void paintInsignia(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const Col c = insigniaColour(j.w);
    const double l = p.line();
    const double x = p.w * 0.04, y = p.h * 0.05, w = p.w * 0.92, h = p.h * 0.9;
    shieldPath(cr, x, y, w, h);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    inked(p, c);
    shieldPath(cr, x + w * 0.12, y + h * 0.09, w * 0.76, h * 0.8);
    setCol(cr, light(c, 0.35));
    cairo_fill_preserve(cr);
    setCol(cr, dark(c, 0.7));
    cairo_set_line_width(cr, std::max(1.0, l * 0.5));
    cairo_stroke(cr);
    // The chevron: a broad V under the number, point down.
    cairo_new_path(cr);
    cairo_move_to(cr, x + w * 0.28, y + h * 0.72);
    cairo_line_to(cr, x + w * 0.5, y + h * 0.83);
    cairo_line_to(cr, x + w * 0.72, y + h * 0.72);
    setCol(cr, dark(c, 0.4));
    cairo_set_line_width(cr, std::max(1.5, h * 0.08));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The rank's own layer over its shield: the shield's rim again, thin, so
// the number the finish writes on it stands inside a shield even where the
// layer is shown alone.
void drawRankFace(const Pen& p) {
    cairo_t* cr = p.cr;
    shieldPath(cr, p.w * 0.04, p.h * 0.05, p.w * 0.92, p.h * 0.9);
    setCol(cr, alpha(kInk, 0.8));
    cairo_set_line_width(cr, std::max(1.0, p.line() * 0.6));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// What the end screen's row of slots earns: a white arrow that stands
// between the last zombie slot and the player's gem and points into the gem,
// so that the row reads as zombies turning into a gem.
void paintReward(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, p.line() * 0.7);
    const double back = l, tip = p.w - l, cy = p.h / 2;
    const double half = p.h / 2 - l, head = (tip - back) * 0.55, shaft = half * 0.4;
    cairo_new_path(cr);
    cairo_move_to(cr, back, cy - shaft);
    cairo_line_to(cr, tip - head, cy - shaft);
    cairo_line_to(cr, tip - head, cy - half);
    cairo_line_to(cr, tip, cy);
    cairo_line_to(cr, tip - head, cy + half);
    cairo_line_to(cr, tip - head, cy + shaft);
    cairo_line_to(cr, back, cy + shaft);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(p, hex(0xf4f4f4), kInk, l);
}

} // namespace resgen::art
