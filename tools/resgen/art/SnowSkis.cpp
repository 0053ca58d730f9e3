// The skis and the ski pole the snow's levels stick upright in the snow,
// which sway on their spring when the hunter knocks them: each stands
// straight up its frame, its foot in a clump of snow that joins the heap
// drawn under it. Drawn with the branch's leaves they read as a small pine
// leaning over in the snow.
//
// The manifest's "piece" says what a frame shows: 0 the heap at the foot,
// 1 a ski, 2 a pole; "behind" (1) shades the ski standing behind the other.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

const Col kSkiRed = hex(0xc8372d), kSkiBinding = hex(0x3a3d46), kPoleSteel = hex(0xa9b2bd);
const Col kSnowLit = hex(0xf6f9ff), kSnowShade = hex(0xc6d4ea), kSnowEdge = hex(0xa3b5d3);

// A mound of snow across the frame's foot, `tall` pixels high at its middle,
// lit on its top and shaded down its front.
void snowClump(const Pen& p, double tall) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, 0.9 * p.u), foot = p.h - 0.5 * l;
    cairo_new_path(cr);
    cairo_move_to(cr, 0.5 * l, foot);
    cairo_curve_to(cr, p.w * 0.1, foot - tall * 0.8, p.w * 0.3, foot - tall, p.w * 0.5, foot - tall);
    cairo_curve_to(cr, p.w * 0.7, foot - tall, p.w * 0.9, foot - tall * 0.8, p.w - 0.5 * l, foot);
    cairo_close_path(cr);
    vgrad(cr, foot - tall, foot, kSnowLit, kSnowShade);
    cairo_fill_preserve(cr);
    setCol(cr, kSnowEdge);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
}

// A ski seen on its face: a strip with a rounded tip at the top, a white
// stripe down its middle and its binding a little under half way up.
void drawSki(const Pen& p, bool behind) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 0.9 * u);
    const double half = std::min(3.2 * u, p.w / 2 - l), mid = p.w / 2, top = 1.5 * u;
    const Col face = behind ? dark(kSkiRed, 0.8) : kSkiRed;
    cairo_new_path(cr);
    cairo_move_to(cr, mid - half, p.h);
    cairo_line_to(cr, mid - half, top + half);
    cairo_arc(cr, mid, top + half, half, M_PI, 2 * M_PI);
    cairo_line_to(cr, mid + half, p.h);
    cairo_close_path(cr);
    fillStroke(p, face, dark(face, 0.45), l);
    strokeLine(p, mid, top + half, mid, p.h, std::max(1.0, 1.1 * u), light(face, 0.75));
    const double bindingY = p.h * 0.55;
    rrect(cr, mid - half - 0.4 * u, bindingY, 2 * half + 0.8 * u, 5 * u, 1 * u);
    fillStroke(p, kSkiBinding, dark(kSkiBinding, 0.5), l);
    snowClump(p, 9 * u);
}

// A ski pole: a thin steel shaft, its grip and strap at the top and its
// basket a little over the snow it is pushed into.
void drawPole(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 0.9 * u), mid = p.w / 2;
    strokeLine(p, mid, 6 * u, mid, p.h, std::max(1.0, 1.8 * u), dark(kPoleSteel, 0.5));
    strokeLine(p, mid, 6 * u, mid, p.h, std::max(1.0, 0.9 * u), kPoleSteel);
    rrect(cr, mid - 1.6 * u, 1 * u, 3.2 * u, 8 * u, 1.4 * u);
    fillStroke(p, kSkiBinding, dark(kSkiBinding, 0.5), l);
    const double basket = p.h - 15 * u;
    oval(cr, mid, basket, std::min(2.6 * u, p.w / 2 - l), 1 * u);
    fillStroke(p, kSkiBinding, dark(kSkiBinding, 0.5), l);
    snowClump(p, 12 * u);
}

// The heap the skis or the pole stand in: a drift of snow as wide as the
// frame, lying over the ground's snow to just under the frame's foot.
void drawSkiHeap(const Pen& p) {
    snowClump(p, p.h - 1.5 * p.u);
}

} // namespace

void paintSkistand(const Job& j) {
    const int piece = static_cast<int>(j.s.param("piece"));
    if (piece == 1)
        drawSki(j.p, j.s.param("behind") > 0);
    else if (piece == 2)
        drawPole(j.p);
    else
        drawSkiHeap(j.p);
}

} // namespace resgen::art
