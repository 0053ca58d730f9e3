// The kiosk's page bar: the rail its handle rides in and the dots of its
// pages, each a socket sunk in the rail; and the game's other round lights,
// which share the page dot's recipe.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// One of the nine parts of the page bar's rail: a dark well sunk in a steel
// frame, so the column reads as a finished slot the handle rides in rather
// than a bare dark strip. Cut from one box three cells square like the other
// nine-part boxes; the game stretches its middle along the column, so the
// frame is even along its sides and only its ends carry the light and shade.
void drawScrollRailPiece(Canvas& c, const ArtRecipe& s, int scale) {
    const int pw = c.width(), ph = c.height();
    const int idx = std::clamp(s.part, 1, 9) - 1;
    const float W = 3.f * pw, H = 3.f * ph;
    const float k = std::max(0.5f, static_cast<float>(scale)); // pixels a point
    const float radius = std::min(pw, ph) * 0.9f;
    const float outline = 1.f * k, rim = 3.f * k, seam = 1.f * k;
    auto coverage = [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); };
    auto& out = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float X = (idx % 3) * pw + x + 0.5f, Y = (idx / 3) * ph + y + 0.5f;
            const float d = roundBoxDistance(X, Y, 0, 0, W, H, radius);
            float r = 0, g = 0, b = 0, a = 0;
            auto over = [&](float cr, float cg, float cb, float ca) { layerOver(r, g, b, a, cr, cg, cb, ca); };
            // the outline, then the steel frame: light on its outer half,
            // darker on its inner half, a bevel round the well
            over(12 / 255.f, 14 / 255.f, 20 / 255.f, coverage(d));
            const float frame = coverage(d + outline);
            const float outer = std::clamp(-(d + outline) / rim, 0.f, 1.f);
            const float steel = 1.f - 0.35f * outer;
            over(150 / 255.f * steel, 160 / 255.f * steel, 178 / 255.f * steel, frame);
            // a dark seam between frame and well, and the well itself, a
            // little lighter down its middle like a rounded groove
            over(12 / 255.f, 14 / 255.f, 20 / 255.f, coverage(d + outline + rim));
            const float well = coverage(d + outline + rim + seam);
            const float depth = std::clamp(-(d + outline + rim + seam) / (6.f * k), 0.f, 1.f);
            const float glow = 0.8f + 0.2f * depth;
            over(30 / 255.f * glow, 34 / 255.f * glow, 44 / 255.f * glow, well);
            storeStraight(&out[(static_cast<size_t>(y) * pw + x) * 4], r, g, b, a);
        }
}

void paintDot(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    cairo_t* cr = j.p.cr;
    if (w.has("scroll") && w.has("lit")) {
        // The mark on the page bar's handle, under the page dot it stands
        // on: a warm lamp glowing round that dot, so the current page reads
        // lit beside the dim others, and ridges above and below it that a
        // finger takes the handle by.
        const double cx = p.w / 2, cy = p.h / 2, u = std::min(p.w, p.h) / 46;
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 14 * u);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.8, 0.2, 1);
        cairo_pattern_add_color_stop_rgba(halo, 0.6, 1, 0.66, 0.12, 0.7);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.55, 0.05, 0);
        oval(cr, cx, cy, 14 * u, 14 * u);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        oval(cr, cx, cy, 10.5 * u, 10.5 * u);
        fillStroke(p, hex(0xffa918), hex(0x7a4808), std::max(1.0, u));
        oval(cr, cx, cy, 6.5 * u, 6.5 * u);
        setCol(cr, hex(0xffe9a0));
        cairo_fill(cr);
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 2; ++i) {
                const double y = cy + side * (15.5 + 3.5 * i) * u;
                strokeLine(p, cx - 8 * u, y, cx + 8 * u, y, 1.5 * u, hex(0x3a404c));
                strokeLine(p, cx - 8 * u, y + 1.2 * u, cx + 8 * u, y + 1.2 * u, 0.8 * u, alpha(kWhiteC, 0.8));
            }
    } else if (w.has("scroll")) {
        // A page of the page bar: a round socket sunk in the rail, waiting for
        // the handle's lamp. A steel rim lit from the upper left and shaded at
        // the lower right, round a dark hollow whose upper wall lies in the
        // rim's shadow and whose lower lip catches a little light. The bar
        // shows it faint, so the rim and the hollow are far apart in
        // lightness: over the dark rail it reads as a ring round a hole.
        const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - 0.5;
        const double hole = r * 0.52, edge = std::max(1.0, r * 0.12);
        oval(cr, cx, cy, r, r);
        setCol(cr, hex(0x1a1e26));
        cairo_fill(cr);
        cairo_pattern_t* steel = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
        cairo_pattern_add_color_stop_rgb(steel, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(steel, 0.55, 0.8, 0.83, 0.88);
        cairo_pattern_add_color_stop_rgb(steel, 1, 0.5, 0.54, 0.6);
        oval(cr, cx, cy, r - edge, r - edge);
        cairo_set_source(cr, steel);
        cairo_fill(cr);
        cairo_pattern_destroy(steel);
        // the hollow: near black, with the rim's shadow over its upper wall
        oval(cr, cx, cy, hole, hole);
        vgrad(cr, cy - hole, cy + hole, hex(0x040509), hex(0x262c38));
        cairo_fill(cr);
        // the lower lip of the hollow catches the light
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, hole - edge * 0.5, 0.15 * M_PI, 0.85 * M_PI);
        setCol(cr, alpha(hex(0x8c96a8), 0.8));
        cairo_set_line_width(cr, edge);
        cairo_stroke(cr);
    } else {
        // A round light in greys the game tints: a white ball with a grey rim
        // and a shine, so that a tinted dot reads as a lit disc.
        const double r = std::min(p.w, p.h) / 2 - 0.5;
        oval(cr, p.w / 2, p.h / 2, r, r);
        setCol(cr, hex(0x7a7a7a));
        cairo_fill(cr);
        const double in = r - std::max(1.0, r * 0.2);
        oval(cr, p.w / 2, p.h / 2, in, in);
        vgrad(cr, p.h / 2 - in, p.h / 2 + in, kWhiteC, hex(0xd0d0d0));
        cairo_fill(cr);
        oval(cr, p.w / 2 - in * 0.3, p.h / 2 - in * 0.35, in * 0.35, in * 0.25);
        setCol(cr, alpha(kWhiteC, 0.9));
        cairo_fill(cr);
    }
}

} // namespace resgen::art
