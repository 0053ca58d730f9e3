// The animals the levels place, drawn as the scenery is: each part of a hide
// lit from above (a light back, the animal's colour in its flank, a dark
// belly), its fur, scales or feathers marked over it, and inked round; and the
// ones that stand stand on the frame's foot, where the ground is.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// Fills the current path as a piece of an animal's hide between y0 (its lit
// top) and y1 (its shaded underside), marks its coat inside it and inks it
// round. The path is used up.
void hide(const Pen& p, const Col& c, double y0, double y1, Coat coat, uint32_t seed) {
    cairo_t* cr = p.cr;
    cairo_path_t* path = cairo_copy_path(cr);
    double x0 = 0, top = 0, x1 = 0, bottom = 0;
    cairo_fill_extents(cr, &x0, &top, &x1, &bottom);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    vgradStops(cr, y0, y1, {{0, light(c, 0.35)}, {0.45, c}, {1, dark(c, 0.62)}});
    cairo_fill(cr);
    const double l = p.line();
    const double step = std::max(2.0 * p.u, std::min(p.w, p.h) * (coat == Coat::Scales ? 0.07 : 0.055));
    int i = 0;
    for (double y = top + step * 0.5; y < bottom; y += step * 0.8)
        for (double x = x0 + step * ((i / 97) & 1 ? 0.5 : 0); x < x1; x += step, ++i) {
            const double jx = x + (rnd(seed, i) - 0.5) * step * 0.6, jy = y + (rnd(seed, i + 7919) - 0.5) * step * 0.5;
            const double shade = std::clamp((jy - y0) / std::max(1.0, y1 - y0), 0.0, 1.0);
            const Col mark = rnd(seed, i + 31) < 0.35 ? light(c, 0.3 - 0.2 * shade) : dark(c, 0.8 - 0.2 * shade);
            cairo_new_path(cr);
            switch (coat) {
            case Coat::Fur: {
                // a lock of hair hanging down and back
                const double len = step * (0.8 + 0.5 * rnd(seed, i + 13));
                cairo_move_to(cr, jx, jy);
                cairo_curve_to(cr, jx - len * 0.1, jy + len * 0.4, jx - len * 0.35, jy + len * 0.7, jx - len * 0.3,
                               jy + len);
                setCol(cr, alpha(mark, 0.75));
                cairo_set_line_width(cr, std::max(0.8 * p.u, l * 0.45));
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
                break;
            }
            case Coat::Scales:
            case Coat::Feathers:
                // a scale or a feather's tip: an arc opening upward
                cairo_arc(cr, jx, jy, step * (coat == Coat::Scales ? 0.45 : 0.55), 0.15 * M_PI, 0.85 * M_PI);
                setCol(cr, alpha(dark(c, 0.7 - 0.15 * shade), 0.7));
                cairo_set_line_width(cr, std::max(0.7 * p.u, l * 0.4));
                cairo_stroke(cr);
                break;
            case Coat::Smooth:
                // the sheen of a smooth skin: a few pale flecks
                if (rnd(seed, i + 101) < 0.25) {
                    oval(cr, jx, jy, step * 0.25, step * 0.12);
                    setCol(cr, alpha(light(c, 0.5), 0.35 * (1 - shade)));
                    cairo_fill(cr);
                }
                break;
            }
        }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A leg from its hip or shoulder (x, top) down to the frame's foot: thick at
// the top, a little narrower at the ankle, a rounded foot on the ground.
void animalLeg(const Pen& p, double x, double top, double width, double swing, const Col& c, Coat coat, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line(), foot = p.h - l * 0.6, ankle = top + (foot - top) * 0.8;
    cairo_new_path(cr);
    cairo_move_to(cr, x - width / 2, top);
    cairo_curve_to(cr, x - width * 0.55, top + (ankle - top) * 0.5, x - width * 0.4 + swing, ankle,
                   x - width * 0.45 + swing, foot - width * 0.15);
    cairo_curve_to(cr, x - width * 0.5 + swing, foot, x + width * 0.55 + swing, foot, x + width * 0.5 + swing,
                   foot - width * 0.15);
    cairo_curve_to(cr, x + width * 0.4 + swing, ankle, x + width * 0.55, top + (ankle - top) * 0.5, x + width / 2, top);
    cairo_close_path(cr);
    hide(p, c, top, foot, coat, seed);
}

// A woolly mammoth facing right, standing on the frame's foot: a high shaggy
// hump and a fringe of long hair along its belly over four pillar legs with
// pale toenails, a domed head with a small ear, a trunk curling down to the ground
// and two long white tusks sweeping forward and up.
void drawMammoth(const Pen& p) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, l = p.line();
    const Col wool = hex(0x7a4a2a), far = dark(wool, 0.78);
    const uint32_t seed = 0x6d616d;
    // the far legs, in the shade of the body
    animalLeg(p, W * 0.24, H * 0.55, W * 0.1, W * 0.01, far, Coat::Fur, seed + 1);
    animalLeg(p, W * 0.6, H * 0.55, W * 0.1, -W * 0.01, far, Coat::Fur, seed + 2);
    // the near legs, their tops under the long hair that hangs from the
    // belly, so each comes out of the fringe instead of standing over it
    animalLeg(p, W * 0.32, H * 0.62, W * 0.11, 0, wool, Coat::Fur, seed + 4);
    animalLeg(p, W * 0.68, H * 0.6, W * 0.11, 0, wool, Coat::Fur, seed + 5);
    // the body: a hump over the shoulders falling to the rump, a ragged
    // fringe of hair along the belly
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.1, H * 0.72);
    cairo_curve_to(cr, W * 0.04, H * 0.4, W * 0.16, H * 0.18, W * 0.36, H * 0.12);
    cairo_curve_to(cr, W * 0.5, H * 0.04, W * 0.66, H * 0.08, W * 0.74, H * 0.22);
    cairo_line_to(cr, W * 0.78, H * 0.66);
    for (int i = 0; i <= 12; ++i) {
        const double x = W * (0.78 - 0.68 * i / 12.0);
        cairo_line_to(cr, x + W * 0.015, H * (0.7 + 0.02 * (i & 1)));
        cairo_line_to(cr, x - W * 0.01, H * (0.78 + 0.04 * rnd(seed, i)));
    }
    cairo_close_path(cr);
    hide(p, wool, H * 0.06, H * 0.8, Coat::Fur, seed + 3);
    for (const double x : {0.32, 0.68})
        for (int k = -1; k <= 1; ++k) {
            oval(cr, W * x + k * W * 0.03, H - l * 1.6, W * 0.012, H * 0.018);
            fillStroke(p, hex(0xe8dcc0), kInk, std::max(0.6 * p.u, l * 0.4));
        }
    // the trunk: from under the head, down and curling forward at the ground
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.8, H * 0.36);
    cairo_curve_to(cr, W * 0.9, H * 0.5, W * 0.9, H * 0.7, W * 0.93, H * 0.86);
    cairo_curve_to(cr, W * 0.94, H * 0.94, W * 0.99, H * 0.92, W * 0.985, H * 0.86);
    cairo_curve_to(cr, W * 0.965, H * 0.86, W * 0.955, H * 0.84, W * 0.955, H * 0.8);
    cairo_curve_to(cr, W * 0.95, H * 0.62, W * 0.95, H * 0.46, W * 0.88, H * 0.3);
    cairo_close_path(cr);
    hide(p, wool, H * 0.3, H * 0.95, Coat::Smooth, seed + 6);
    for (int i = 0; i < 6; ++i) {
        const double y = H * (0.5 + 0.06 * i);
        strokeLine(p, W * (0.875 + 0.01 * i), y, W * (0.925 + 0.006 * i), y + H * 0.01, std::max(0.7 * p.u, l * 0.4),
                   dark(wool, 0.6));
    }
    // the head: a dome over the trunk's root, shaggy on top
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.7, H * 0.5);
    cairo_curve_to(cr, W * 0.66, H * 0.22, W * 0.74, H * 0.1, W * 0.82, H * 0.12);
    cairo_curve_to(cr, W * 0.92, H * 0.14, W * 0.94, H * 0.28, W * 0.9, H * 0.38);
    cairo_curve_to(cr, W * 0.86, H * 0.46, W * 0.78, H * 0.52, W * 0.7, H * 0.5);
    cairo_close_path(cr);
    hide(p, wool, H * 0.1, H * 0.52, Coat::Fur, seed + 7);
    // a small ear laid back, its inside darker
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.72, H * 0.24);
    cairo_curve_to(cr, W * 0.66, H * 0.26, W * 0.65, H * 0.4, W * 0.71, H * 0.42);
    cairo_curve_to(cr, W * 0.74, H * 0.38, W * 0.75, H * 0.3, W * 0.72, H * 0.24);
    cairo_close_path(cr);
    hide(p, dark(wool, 0.85), H * 0.24, H * 0.42, Coat::Fur, seed + 8);
    // the tusks, ivory lit along their upper edge
    for (const double off : {0.0, 0.025}) {
        cairo_new_path(cr);
        cairo_move_to(cr, W * (0.82 - off), H * 0.44);
        cairo_curve_to(cr, W * (0.86 - off), H * 0.72, W * 0.98, H * 0.7, W * (0.995 - off * 0.5), H * 0.46);
        cairo_curve_to(cr, W * (0.975 - off * 0.5), H * 0.62, W * (0.88 - off), H * 0.64, W * (0.855 - off), H * 0.42);
        cairo_close_path(cr);
        cairo_path_t* tusk = cairo_copy_path(cr);
        vgradStops(cr, H * 0.42, H * 0.72, {{0, hex(0xfffaf0)}, {0.6, hex(0xeadfc4)}, {1, hex(0xb8a888)}});
        cairo_fill(cr);
        cairo_append_path(cr, tusk);
        cairo_path_destroy(tusk);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l * 0.8);
        cairo_stroke(cr);
    }
    // the eye, deep under a brow
    oval(cr, W * 0.83, H * 0.27, W * 0.014, H * 0.022);
    fillStroke(p, hex(0xf4ecd8), kInk, std::max(0.6 * p.u, l * 0.4));
    oval(cr, W * 0.834, H * 0.272, W * 0.007, H * 0.013);
    setCol(cr, kInk);
    cairo_fill(cr);
    strokeLine(p, W * 0.805, H * 0.235, W * 0.855, H * 0.23, l * 0.8, dark(wool, 0.5));
}

// A fish frozen in a block of ice that rests on the ground: the block's
// clear blue body lit at its top, its bevelled top face and edges, frost in
// its corners and a crack through it, and inside, seen through the ice, a
// green fish with its scales, fins and a startled eye.
void drawFrozenFish(const Pen& p) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, l = p.line();
    const double bx = l, by = H * 0.12, bw = W - 2 * l, bh = H - by - l * 0.6, bevel = H * 0.1;
    // the fish, drawn first so the ice tints it
    const Col scales = hex(0x5aa88a);
    const double fx = W * 0.5, fy = by + bevel + (bh - bevel) * 0.48, fr = bw * 0.3, fh = (bh - bevel) * 0.28;
    cairo_new_path(cr);
    cairo_move_to(cr, fx - fr * 1.25, fy - fh * 0.9);
    cairo_line_to(cr, fx - fr * 0.9, fy);
    cairo_line_to(cr, fx - fr * 1.25, fy + fh * 0.9);
    cairo_curve_to(cr, fx - fr * 1.1, fy + fh * 0.5, fx - fr * 1.0, fy + fh * 0.2, fx - fr * 0.8, fy);
    cairo_close_path(cr);
    hide(p, dark(scales, 0.85), fy - fh, fy + fh, Coat::Scales, 0x66697368);
    cairo_new_path(cr);
    cairo_move_to(cr, fx - fr * 0.3, fy - fh * 0.8);
    cairo_curve_to(cr, fx - fr * 0.1, fy - fh * 1.6, fx + fr * 0.3, fy - fh * 1.5, fx + fr * 0.35, fy - fh * 0.85);
    cairo_close_path(cr);
    hide(p, dark(scales, 0.8), fy - fh * 1.6, fy - fh * 0.8, Coat::Smooth, 0x66696e);
    cairo_new_path(cr);
    cairo_move_to(cr, fx - fr * 0.95, fy);
    cairo_curve_to(cr, fx - fr * 0.5, fy - fh * 1.2, fx + fr * 0.6, fy - fh * 1.25, fx + fr, fy - fh * 0.1);
    cairo_curve_to(cr, fx + fr * 0.7, fy + fh * 1.1, fx - fr * 0.5, fy + fh * 1.15, fx - fr * 0.95, fy);
    cairo_close_path(cr);
    hide(p, scales, fy - fh, fy + fh, Coat::Scales, 0x66697369);
    oval(cr, fx + fr * 0.62, fy - fh * 0.3, fh * 0.22, fh * 0.22);
    fillStroke(p, kWhiteC, kInk, std::max(0.6 * p.u, l * 0.4));
    oval(cr, fx + fr * 0.65, fy - fh * 0.3, fh * 0.09, fh * 0.09);
    setCol(cr, kInk);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, fx + fr * 0.7, fy + fh * 0.25, fh * 0.18, 0.1 * M_PI, 0.9 * M_PI);
    setCol(cr, kInk);
    cairo_set_line_width(cr, std::max(0.7 * p.u, l * 0.5));
    cairo_stroke(cr);
    // the block's front face: clear ice, paler at its top, deeper at its foot
    rrect(cr, bx, by + bevel, bw, bh - bevel, l * 2);
    vgradStops(cr, by + bevel, by + bh,
               {{0, alpha(hex(0xd8f4ff), 0.5)}, {0.5, alpha(hex(0x9ad4f0), 0.55)}, {1, alpha(hex(0x5aa0d0), 0.75)}});
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x2a5a86));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    // its top face, seen from a little above
    cairo_new_path(cr);
    cairo_move_to(cr, bx + l, by + bevel);
    cairo_line_to(cr, bx + bw * 0.06, by);
    cairo_line_to(cr, bx + bw * 0.94, by);
    cairo_line_to(cr, bx + bw - l, by + bevel);
    cairo_close_path(cr);
    vgradStops(cr, by, by + bevel, {{0, hex(0xf4fcff)}, {1, hex(0xc0e6f8)}});
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x2a5a86));
    cairo_stroke(cr);
    // light on its left edge, frost heaped in its foot corners, a crack
    strokeLine(p, bx + l * 2.5, by + bevel + l * 2, bx + l * 2.5, by + bh - l * 3, l * 0.9, alpha(kWhiteC, 0.75));
    strokeLine(p, bx + bw * 0.12, by + bevel + l * 2, bx + bw * 0.3, by + bevel + l * 2, l * 0.8, alpha(kWhiteC, 0.7));
    for (const double side : {0.0, 1.0}) {
        cairo_new_path(cr);
        const double x = bx + side * bw;
        const double dir = side > 0 ? -1 : 1;
        cairo_move_to(cr, x, by + bh);
        cairo_curve_to(cr, x + dir * bw * 0.05, by + bh - bh * 0.2, x + dir * bw * 0.12, by + bh - bh * 0.08,
                       x + dir * bw * 0.2, by + bh);
        cairo_close_path(cr);
        vgradStops(cr, by + bh * 0.75, by + bh, {{0, hex(0xffffff)}, {1, hex(0xd8e8f4)}});
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, bx + bw * 0.7, by + bevel);
    cairo_line_to(cr, bx + bw * 0.66, by + bevel + bh * 0.25);
    cairo_line_to(cr, bx + bw * 0.72, by + bevel + bh * 0.4);
    cairo_line_to(cr, bx + bw * 0.69, by + bevel + bh * 0.6);
    setCol(cr, alpha(kWhiteC, 0.8));
    cairo_set_line_width(cr, l * 0.7);
    cairo_stroke(cr);
}

namespace {

// A wolf's head facing right round (cx, cy), r its skull's radius: two
// pointed ears, a long snout with a black nose, a yellow eye, and, `open`,
// its jaws apart over white fangs.
void wolfHead(const Pen& p, double cx, double cy, double r, bool open, const Col& c, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    for (const double e : {-0.55, 0.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + r * (e - 0.3), cy - r * 0.55);
        cairo_line_to(cr, cx + r * (e + 0.05), cy - r * 1.6);
        cairo_line_to(cr, cx + r * (e + 0.4), cy - r * 0.65);
        cairo_close_path(cr);
        hide(p, e < 0 ? dark(c, 0.8) : c, cy - r * 1.6, cy - r * 0.55, Coat::Fur, seed + 1);
    }
    if (open) {
        // the lower jaw, dropped
        cairo_new_path(cr);
        cairo_move_to(cr, cx + r * 0.2, cy + r * 0.55);
        cairo_curve_to(cr, cx + r * 0.8, cy + r * 1.1, cx + r * 1.4, cy + r * 1.05, cx + r * 1.55, cy + r * 0.75);
        cairo_line_to(cr, cx + r * 0.9, cy + r * 0.45);
        cairo_close_path(cr);
        fillStroke(p, hex(0x8a1a1a), kInk, l * 0.8);
        for (int k = 0; k < 2; ++k) {
            const double tx = cx + r * (1.05 + 0.3 * k);
            cairo_new_path(cr);
            cairo_move_to(cr, tx - r * 0.07, cy + r * 0.42);
            cairo_line_to(cr, tx, cy + r * 0.68);
            cairo_line_to(cr, tx + r * 0.07, cy + r * 0.42);
            cairo_close_path(cr);
            setCol(cr, kWhiteC);
            cairo_fill(cr);
        }
    }
    // skull, cheek ruff and snout in one outline
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r, cy + r * 0.1);
    cairo_curve_to(cr, cx - r * 1.05, cy - r * 0.9, cx + r * 0.5, cy - r * 1.05, cx + r * 0.75, cy - r * 0.35);
    cairo_curve_to(cr, cx + r * 1.1, cy - r * 0.25, cx + r * 1.55, cy - r * 0.1, cx + r * 1.7, cy + r * 0.15);
    cairo_curve_to(cr, cx + r * 1.7, cy + r * 0.45, cx + r * 1.3, cy + r * (open ? 0.45 : 0.6), cx + r * 0.6,
                   cy + r * (open ? 0.5 : 0.7));
    cairo_line_to(cr, cx + r * 0.2, cy + r * 0.9);
    cairo_line_to(cr, cx - r * 0.2, cy + r * 0.75);
    cairo_line_to(cr, cx - r * 0.5, cy + r * 1.0);
    cairo_line_to(cr, cx - r * 0.75, cy + r * 0.7);
    cairo_close_path(cr);
    hide(p, c, cy - r, cy + r, Coat::Fur, seed + 2);
    // the pale muzzle along the snout's underside
    cairo_new_path(cr);
    cairo_move_to(cr, cx + r * 0.5, cy + r * 0.2);
    cairo_curve_to(cr, cx + r * 0.9, cy + r * 0.15, cx + r * 1.3, cy + r * 0.2, cx + r * 1.55, cy + r * 0.35);
    cairo_curve_to(cr, cx + r * 1.3, cy + r * 0.55, cx + r * 0.8, cy + r * 0.6, cx + r * 0.5, cy + r * 0.2);
    cairo_close_path(cr);
    setCol(cr, alpha(light(c, 0.55), 0.8));
    cairo_fill(cr);
    oval(cr, cx + r * 1.62, cy + r * 0.12, r * 0.16, r * 0.13);
    setCol(cr, kInk);
    cairo_fill(cr);
    oval(cr, cx + r * 0.45, cy - r * 0.3, r * 0.2, r * 0.14);
    fillStroke(p, hex(0xf8d040), kInk, std::max(0.6 * p.u, l * 0.45));
    oval(cr, cx + r * 0.5, cy - r * 0.3, r * 0.07, r * 0.12);
    setCol(cr, kInk);
    cairo_fill(cr);
    strokeLine(p, cx + r * 0.2, cy - r * 0.5, cx + r * 0.7, cy - r * 0.42, l * 0.8, dark(c, 0.45));
}

} // namespace

// A grey wolf facing right. Its head frames ("head", "open" with its jaws
// apart) hold the head alone, which the game lays over the running body's
// frame, centre on centre; a body frame ("body") is the wolf without its
// head, its neck reaching to where that head lies; a frame of the wolf
// standing or sitting draws it whole. Its paws stand on the frame's foot;
// `phase` swings its legs through a stride.
void drawWolf(const Pen& p, const Words& w, int phase) {
    const Col fur = hex(0x7a7a88);
    const uint32_t seed = 0x776f6c66u;
    const double W = p.w, H = p.h;
    if (w.has("head")) {
        const double r = std::min(W, H) * 0.2;
        wolfHead(p, W * 0.7 - r * 0.35, H * 0.4, r, w.has("open"), fur, seed);
        return;
    }
    cairo_t* cr = p.cr;
    const double by = H * 0.5, brx = W * 0.28, bry = H * 0.19, bx = W * 0.36;
    const auto stride = [&](int i) { return phase >= 0 ? std::sin(phase * 0.9 + i * 1.7) * W * 0.05 : 0.0; };
    const double legW = std::max(2.0 * p.u, W * 0.075);
    for (int i : {1, 3}) animalLeg(p, W * (0.12 + 0.13 * i), by, legW, stride(i), dark(fur, 0.75), Coat::Fur, seed + i);
    // the brush of a tail, held low behind
    cairo_new_path(cr);
    cairo_move_to(cr, bx - brx * 0.8, by - bry * 0.6);
    cairo_curve_to(cr, W * 0.06, by - bry * 0.4, W * 0.01, by + bry * 0.8, W * 0.04, by + bry * 1.6);
    cairo_curve_to(cr, W * 0.1, by + bry * 1.2, W * 0.14, by + bry * 0.6, bx - brx * 0.7, by + bry * 0.2);
    cairo_close_path(cr);
    hide(p, fur, by - bry, by + bry * 1.6, Coat::Fur, seed + 5);
    // the body, a deep chest tapering to a tucked belly, and the neck rising
    // to the head
    cairo_new_path(cr);
    cairo_move_to(cr, bx - brx, by);
    cairo_curve_to(cr, bx - brx, by - bry * 1.1, bx + brx * 0.3, by - bry * 1.2, W * 0.56, H * 0.3);
    cairo_line_to(cr, W * 0.66, H * 0.42);
    cairo_curve_to(cr, W * 0.64, by + bry * 0.9, bx + brx * 0.6, by + bry * 1.2, bx, by + bry * 0.8);
    cairo_curve_to(cr, bx - brx * 0.6, by + bry * 0.8, bx - brx, by + bry * 0.6, bx - brx, by);
    cairo_close_path(cr);
    hide(p, fur, by - bry * 1.2, by + bry * 1.2, Coat::Fur, seed + 6);
    for (int i : {0, 2}) animalLeg(p, W * (0.12 + 0.13 * i), by, legW, stride(i), fur, Coat::Fur, seed + i);
    if (!w.has("body")) wolfHead(p, W * 0.6, H * 0.36, std::min(W, H) * 0.15, false, fur, seed);
}

} // namespace resgen::art
