// The skis and the ski pole the snow's levels stick upright in the snow,
// which sway on their spring when the hunter knocks them: each stands
// straight up its frame, a ski's foot in a clump of snow that joins the heap
// drawn under it, the pole's foot ending inside the heap. Drawn with the branch's leaves they read as a small pine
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

// A ski pole pushed into the heap: a painted shaft with a white band, its
// rubber grip and strap loop at the top and its basket just over the heap.
// It turns on its spring about the point a fifth up its frame, inside the
// heap, and nothing is drawn under that point: the foot stays in the heap
// as it sways, no stalk of it showing under the heap over the ground.
void drawPole(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 0.8 * u), mid = p.w / 2;
    const double pivot = p.h * 0.8, foot = pivot - 0.5 * u, gripEnd = 11 * u;
    const Col paint = hex(0x2f6fc0);
    // the strap's loop off the grip's top
    cairo_new_path(cr);
    cairo_move_to(cr, mid, 2.5 * u);
    cairo_curve_to(cr, mid - p.w * 0.5, 4 * u, mid - p.w * 0.5, 14 * u, mid - 0.8 * u, 13 * u);
    strokeEdged(cr, kInk, 2.2 * u, hex(0xd23a30), 1.1 * u);
    // the shaft: steel at its foot, painted above with a white band
    strokeLine(p, mid, gripEnd, mid, foot, std::max(1.0, 2.4 * u), dark(kPoleSteel, 0.4));
    strokeLine(p, mid, gripEnd, mid, p.h * 0.55, std::max(1.0, 1.4 * u), paint);
    strokeLine(p, mid - 0.3 * u, gripEnd, mid - 0.3 * u, p.h * 0.55, std::max(1.0, 0.5 * u), light(paint, 0.5));
    strokeLine(p, mid, p.h * 0.3, mid, p.h * 0.36, std::max(1.0, 1.4 * u), kSnowLit);
    strokeLine(p, mid, p.h * 0.55, mid, foot, std::max(1.0, 1.2 * u), kPoleSteel);
    // the grip, ridged
    rrect(cr, mid - 1.8 * u, 1 * u, 3.6 * u, gripEnd, 1.5 * u);
    fillStroke(p, kSkiBinding, dark(kSkiBinding, 0.4), l);
    for (int i = 1; i < 4; ++i)
        strokeLine(p, mid - 1.4 * u, (1 + 2.6 * i) * u, mid + 1.4 * u, (1 + 2.6 * i) * u, std::max(1.0, 0.5 * u),
                   light(kSkiBinding, 0.35));
    // the basket, a ring round the shaft a little over the heap
    const double basket = pivot - 9 * u;
    oval(cr, mid, basket, std::min(3.6 * u, p.w / 2 - l), 1.2 * u);
    cairo_set_line_width(cr, std::max(1.0, 1.1 * u));
    setCol(cr, kSkiBinding);
    cairo_stroke(cr);
}

// The heap the skis or the pole stand in: a low drift of snow as wide as
// the frame, in lumps lit on top and blue under them, lying over the
// ground's snow to just under the frame's foot, with clods thrown round it.
void drawSkiHeap(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 0.9 * u), foot = p.h - 0.5 * l, tall = p.h - 1.5 * u;
    cairo_new_path(cr);
    cairo_move_to(cr, 0.5 * l, foot);
    const double lumps[][2] = {{0.18, 0.55}, {0.38, 0.95}, {0.6, 1.0}, {0.8, 0.7}};
    double x = 0.5 * l;
    for (const auto& k : lumps) {
        const double nx = p.w * k[0] + p.w * 0.1, top = foot - tall * k[1];
        cairo_curve_to(cr, x + (nx - x) * 0.15, top, x + (nx - x) * 0.7, top, nx, top + tall * 0.18);
        x = nx;
    }
    cairo_curve_to(cr, x + (p.w - x) * 0.4, foot - tall * 0.5, p.w - 1.5 * l, foot - tall * 0.15, p.w - 0.5 * l, foot);
    cairo_close_path(cr);
    vgradStops(cr, foot - tall, foot, {{0, kSnowLit}, {0.55, hex(0xe4ecf8)}, {1, kSnowShade}});
    cairo_fill_preserve(cr);
    setCol(cr, kSnowEdge);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    // the lumps' shadows where one meets the next
    for (const auto& k : lumps) {
        oval(cr, p.w * k[0] + p.w * 0.1, foot - tall * 0.35, std::max(1.0, 1.4 * u), tall * 0.25);
        setCol(cr, alpha(kSnowShade, 0.85));
        cairo_fill(cr);
    }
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
