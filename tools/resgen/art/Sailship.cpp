// The ship a castaway's sea carries past the beach, far out: a wooden
// two-master under patched sails, seen from the side, its hull sitting in the
// water at the line the game anchors it by.
#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

// The water line, as a share of the frame's height from its top: the game
// anchors the ship and its bow wave 26 % up from the frame's foot.
constexpr double kWaterLine = 1 - 0.2642857;

void sail(const Pen& p, double x0, double top, double x1, double foot, double belly, const Col& cloth) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    cairo_new_path(cr);
    cairo_move_to(cr, x0, top);
    cairo_line_to(cr, x1, top);
    cairo_curve_to(cr, x1 + belly, (top + foot) / 2, x1 + belly, (top + foot) / 2, x1, foot);
    cairo_line_to(cr, x0, foot);
    cairo_curve_to(cr, x0 + belly, (top + foot) / 2, x0 + belly, (top + foot) / 2, x0, top);
    cairo_close_path(cr);
    fillStroke(p, cloth, kInk, l * 0.8);
    // a patch sewn on: the ship has been at sea a long time
    const double pw = (x1 - x0) * 0.26, ph = (foot - top) * 0.24;
    cairo_rectangle(cr, x0 + (x1 - x0) * 0.55 + belly * 0.4, top + (foot - top) * 0.52, pw, ph);
    fillStroke(p, dark(cloth, 0.86), alpha(kInk, 0.7), std::max(1.0, l * 0.5));
}

void drawSailship(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    const Col wood = hex(0x7a4a2a), plank = hex(0x5a3420), cloth = hex(0xf0e6cc), mast = hex(0x4a2e1c);
    const double deck = H * 0.6, keel = H * (kWaterLine + 0.05);

    // masts and yards behind the sails
    const double mastX[2] = {W * 0.38, W * 0.64};
    const double mastTop[2] = {H * 0.1, H * 0.04};
    for (int i = 0; i < 2; ++i) strokeLine(p, mastX[i], mastTop[i], mastX[i], deck, std::max(2.0, l * 1.3), mast);
    // square sails on the two masts, a jib to the bow
    for (int i = 0; i < 2; ++i) {
        const double half = W * (i == 0 ? 0.12 : 0.14);
        sail(p, mastX[i] - half, mastTop[i] + H * 0.05, mastX[i] + half, deck - H * 0.1, W * 0.03, cloth);
        strokeLine(p, mastX[i] - half * 1.05, mastTop[i] + H * 0.05, mastX[i] + half * 1.05, mastTop[i] + H * 0.05,
                   std::max(1.0, l), mast);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, mastX[1] + W * 0.02, mastTop[1] + H * 0.08);
    cairo_line_to(cr, W * 0.93, deck - H * 0.04);
    cairo_line_to(cr, mastX[1] + W * 0.04, deck - H * 0.06);
    cairo_close_path(cr);
    fillStroke(p, dark(cloth, 0.94), kInk, l * 0.8);
    // a torn flag at the main mast's top
    cairo_new_path(cr);
    cairo_move_to(cr, mastX[1], mastTop[1]);
    cairo_line_to(cr, mastX[1] - W * 0.09, mastTop[1] + H * 0.02);
    cairo_line_to(cr, mastX[1] - W * 0.06, mastTop[1] + H * 0.045);
    cairo_line_to(cr, mastX[1] - W * 0.1, mastTop[1] + H * 0.07);
    cairo_line_to(cr, mastX[1], mastTop[1] + H * 0.07);
    cairo_close_path(cr);
    fillStroke(p, hex(0xc84a3a), kInk, std::max(1.0, l * 0.6));

    // the hull: a raised stern at the left, a bowsprit at the right, its
    // belly going into the water
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.06, deck - H * 0.08);
    cairo_line_to(cr, W * 0.2, deck - H * 0.08);
    cairo_line_to(cr, W * 0.22, deck);
    cairo_line_to(cr, W * 0.9, deck);
    cairo_curve_to(cr, W * 0.84, keel, W * 0.7, keel, W * 0.6, keel);
    cairo_line_to(cr, W * 0.24, keel);
    cairo_curve_to(cr, W * 0.14, keel, W * 0.08, deck + H * 0.04, W * 0.06, deck - H * 0.08);
    cairo_close_path(cr);
    fillStroke(p, wood, kInk, l);
    // planks along the hull and the rail's line
    for (int i = 1; i <= 2; ++i) {
        const double y = deck + (keel - deck) * i / 3.2;
        strokeLine(p, W * 0.16 + i * W * 0.02, y, W * 0.84 - i * W * 0.04, y, std::max(1.0, l * 0.5), plank);
    }
    strokeLine(p, W * 0.2, deck + l, W * 0.88, deck + l, std::max(1.0, l * 0.7), light(wood, 0.3));
    // round ports along the side
    for (int i = 0; i < 4; ++i) {
        oval(cr, W * (0.32 + 0.13 * i), deck + (keel - deck) * 0.3, W * 0.02, W * 0.02);
        fillStroke(p, hex(0x2a1a10), kInk, std::max(1.0, l * 0.4));
    }
    // the bowsprit
    strokeLine(p, W * 0.86, deck, W * 0.97, deck - H * 0.06, std::max(1.5, l), mast);
}

// The water the ship pushes aside, drawn behind it: a band of foam and
// ripples along the water line, spreading from the bow.
void drawWake(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h, y = H * kWaterLine;
    const Col foam = alpha(kWhiteC, 0.85), ripple = alpha(kWhiteC, 0.55);
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.12, y);
    cairo_curve_to(cr, W * 0.4, y - H * 0.035, W * 0.7, y - H * 0.035, W * 0.9, y);
    cairo_curve_to(cr, W * 0.7, y + H * 0.03, W * 0.4, y + H * 0.03, W * 0.12, y);
    cairo_close_path(cr);
    setCol(cr, foam);
    cairo_fill(cr);
    for (int i = 1; i <= 3; ++i) {
        const double dy = H * 0.035 * i, inset = W * 0.06 * i;
        strokeLine(p, W * 0.04 + inset, y + dy, W * 0.96 - inset * 0.5, y + dy, std::max(1.0, l * 0.6), ripple);
    }
}

} // namespace

void paintSailship(const Job& j) {
    if (j.w.is("wake"))
        drawWake(j.p);
    else
        drawSailship(j.p);
}

} // namespace resgen::art
