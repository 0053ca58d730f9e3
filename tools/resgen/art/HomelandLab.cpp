// The homeland's laboratory: its still, the burner it stands on and the
// flasks, pipes and rods round it.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// The laboratory's still, in the frames the game stacks at each station:
// a column of glass bulbs on one glass tube ("body", each bulb with the tube
// running through its frame from top to foot, so stacked they make one
// column, the bubbling one lit from inside: "body glow"), the burner stand
// it rises from (no word; "brass" for the first upgrade, "twin" for the
// second with its two flames), its "shadow", flasks on wall brackets beside it ("flask"),
// the steel pipes that lead off to its right ("pipe" an elbow to the right,
// "pipe straight" down from the frame's top, "pipe floor" down to the
// floor) and the slim rods that rise from its lid ("rod"): a rod up through
// the frame, or a header rod along its top ("rod header").
void drawLabPart(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line(), u = p.u, W = p.w, H = p.h, cx = W / 2;
    static const uint32_t juices[] = {0x8a4ae8, 0x2ab0e8, 0xe84ab0, 0x6ac84a, 0xf0a02a, 0xe84a4a};
    const Col juice = hex(juices[seed % 6]);
    const Col glass = alpha(hex(0xe8f4f8), 0.55), glassEdge = hex(0x6a8a9a);
    auto steelV = [&](double x0, double x1) {
        setShade(cr, x0, 0, x1, 0, {{0, 0.26, 0.28, 0.32}, {0.35, 0.76, 0.8, 0.84}, {1, 0.24, 0.26, 0.3}});
    };
    auto steelH = [&](double y0, double y1) {
        setShade(cr, 0, y0, 0, y1, {{0, 0.26, 0.28, 0.32}, {0.35, 0.76, 0.8, 0.84}, {1, 0.24, 0.26, 0.3}});
    };
    const double tube = std::max(3.0, 7 * u);
    cairo_new_path(cr);
    if (w.is("shadow")) {
        softEllipse(p, {{0, Col{0, 0, 0, 0.45}}, {1, Col{0, 0, 0, 0}}});
        return;
    }
    if (w.has("rod")) {
        const double r = std::max(2.0, 5 * u);
        if (w.is("header")) {
            // the header along the top, its ends capped
            cairo_rectangle(cr, 0, H * 0.3 - r / 2, W, r);
            steelH(H * 0.3 - r / 2, H * 0.3 + r / 2);
            cairo_fill(cr);
            for (double x : {0.08, 0.92}) {
                rrect(cr, W * x - r * 0.6, H * 0.3 - r, r * 1.2, r * 2, r * 0.3);
                fillStroke(p, hex(0xb8bec6), kInk, std::max(1.0, l * 0.5));
            }
            return;
        }
        cairo_rectangle(cr, cx - r / 2, 0, r, H);
        steelV(cx - r / 2, cx + r / 2);
        cairo_fill(cr);
        rrect(cr, cx - r, H * 0.45, r * 2, r * 1.6, r * 0.3);
        fillStroke(p, hex(0xb8bec6), kInk, std::max(1.0, l * 0.5));
        return;
    }
    if (w.has("pipe")) {
        const double t = std::max(3.0, 8 * u);
        if (w.is("floor")) {
            // down to the floor, where a flange holds it
            cairo_rectangle(cr, cx - t / 2, 0, t, H * 0.85);
            steelV(cx - t / 2, cx + t / 2);
            cairo_fill(cr);
            rrect(cr, cx - t * 1.3, H * 0.8, t * 2.6, H * 0.18, u);
            fillStroke(p, hex(0x9aa4ae), kInk, std::max(1.0, l * 0.6));
            return;
        }
        if (w.is("straight")) {
            cairo_rectangle(cr, cx - t / 2, 0, t, H);
            steelV(cx - t / 2, cx + t / 2);
            cairo_fill(cr);
            return;
        }
        // an elbow: in from the left, bending down
        cairo_new_path(cr);
        cairo_move_to(cr, 0, H * 0.35);
        cairo_line_to(cr, W * 0.5, H * 0.35);
        cairo_curve_to(cr, W * 0.62, H * 0.35, W * 0.62, H * 0.45, W * 0.62, H * 0.55);
        cairo_line_to(cr, W * 0.62, H);
        setCol(cr, hex(0x3a3e44));
        cairo_set_line_width(cr, t + 2 * std::max(1.0, l * 0.5));
        cairo_stroke_preserve(cr);
        setCol(cr, hex(0xa8b0b8));
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
        return;
    }
    if (w.has("body")) {
        // a bulb of the column on its tube, the tube running on through the
        // frame's top and foot to the next
        cairo_rectangle(cr, cx - tube / 2, 0, tube, H);
        setCol(cr, glass);
        cairo_fill(cr);
        strokeLine(p, cx - tube / 2, 0, cx - tube / 2, H, std::max(1.0, l * 0.5), glassEdge);
        strokeLine(p, cx + tube / 2, 0, cx + tube / 2, H, std::max(1.0, l * 0.5), glassEdge);
        const double rx = std::min(W * 0.34, H * 0.48), ry = H * 0.36;
        oval(cr, cx, H / 2, rx, ry);
        setCol(cr, glass);
        cairo_fill_preserve(cr);
        setCol(cr, glassEdge);
        cairo_set_line_width(cr, std::max(1.0, l * 0.6));
        cairo_stroke(cr);
        cairo_save(cr);
        oval(cr, cx, H / 2, rx * 0.9, ry * 0.88);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, H * 0.48, W, H);
        vgrad(cr, H * 0.48, H * 0.86, light(juice, 0.2), dark(juice, 0.8));
        cairo_fill(cr);
        cairo_restore(cr);
        if (w.is("glow"))
            softOval(cr, cx, H / 2, rx * 1.2, ry * 1.2, {{0, alpha(light(juice, 0.5), 0.6)}, {1, alpha(juice, 0)}});
        oval(cr, cx - rx * 0.45, H / 2 - ry * 0.35, rx * 0.16, ry * 0.22);
        setCol(cr, alpha(kWhiteC, 0.75));
        cairo_fill(cr);
        return;
    }
    if (w.is("flask")) {
        // a flask on a bracket fixed to the wall behind
        rrect(cr, W * 0.18, H * 0.8, W * 0.64, H * 0.12, u);
        inked(p, hex(0x7a828c));
        strokeLine(p, W * 0.3, H * 0.92, W * 0.42, H - l, std::max(1.0, 2 * u), hex(0x5a6068));
        cairo_new_path(cr);
        cairo_move_to(cr, cx - W * 0.06, H * 0.08);
        cairo_line_to(cr, cx + W * 0.06, H * 0.08);
        cairo_line_to(cr, cx + W * 0.06, H * 0.32);
        cairo_line_to(cr, cx + W * 0.24, H * 0.8);
        cairo_line_to(cr, cx - W * 0.24, H * 0.8);
        cairo_line_to(cr, cx - W * 0.06, H * 0.32);
        cairo_close_path(cr);
        cairo_path_t* flask = cairo_copy_path(cr);
        setCol(cr, glass);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_append_path(cr, flask);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, H * 0.52, W, H);
        setCol(cr, juice);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_append_path(cr, flask);
        cairo_path_destroy(flask);
        setCol(cr, glassEdge);
        cairo_set_line_width(cr, std::max(1.0, l * 0.6));
        cairo_stroke(cr);
        return;
    }
    // the burner stand the column rises from: the glass tube's foot in a
    // steel collar, the stand's legs, and under it the burner's flame (two
    // and a brass stand for the upgrades)
    const int tier = w.has("twin") ? 3 : w.has("brass") ? 2 : 1;
    const Col stand = tier == 1 ? hex(0x6a727c) : hex(0xc89a3a);
    cairo_rectangle(cr, cx - tube / 2, 0, tube, H * 0.3);
    setCol(cr, glass);
    cairo_fill(cr);
    rrect(cr, cx - W * 0.22, H * 0.22, W * 0.44, H * 0.18, u * 2);
    fillStroke(p, stand, kInk, std::max(1.0, l * 0.7));
    for (int side : {-1, 1})
        strokeLine(p, cx + side * W * 0.18, H * 0.36, cx + side * W * 0.34, H - l, std::max(1.5, 3 * u),
                   dark(stand, 0.7));
    for (int k = 0; k < (tier == 3 ? 2 : 1); ++k) {
        const double fx = tier == 3 ? cx + (k == 0 ? -1 : 1) * W * 0.1 : cx;
        inBox(p, fx - W * 0.08, H * 0.42, W * 0.16, H * 0.3, [&](const Pen& q) { drawFlame(q); });
    }
    rrect(cr, cx - W * 0.12, H * 0.72, W * 0.24, H * 0.12, u);
    fillStroke(p, dark(stand, 0.8), kInk, std::max(1.0, l * 0.6));
    if (tier >= 2) {
        oval(cr, cx, H * 0.78, W * 0.03, W * 0.03);
        setCol(cr, hex(0x60e060));
        cairo_fill(cr);
    }
}

void paintLabpart(const Job& j) {
    drawLabPart(j.p, j.w, j.seed);
}

} // namespace resgen::art
