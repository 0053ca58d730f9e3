// The city's hanging container and what holds it up: the crane's chain, its
// hook ball and the spreader the container's slings hang from.
//
// The game hangs the pieces on one line: the chain's links stand end to end
// over the ball's middle, the ball (60 x 68 points) hangs from the lowest
// link, and the container's frame (190 x 274) starts 20 points under the
// ball's middle. In that frame the spreader's beam lies across its top 16
// points under the ball, the slings drop from the beam's ends at 5 and 185
// points across to the container's corner castings, and the container's box
// fills the frame from 137 points down, where its body collides.
//
// "front" draws the slings alone: they pass in front of a zombie standing on
// the container's roof, between them.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

const Col kSteel = hex(0x9aa3ad), kBoxRed = hex(0xb2452c);

// One link of a chain, centred at (cx, cy), `len` long down the frame and
// `wide` across: face on, a ring round its hole; edge on, a bar.
void chainLink(const Pen& p, double cx, double cy, double len, double wide, bool faceOn) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, 0.7 * p.u);
    if (faceOn) {
        rrect(cr, cx - wide / 2, cy - len / 2, wide, len, wide / 2);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        const double hole = wide * 0.38;
        rrect(cr, cx - hole / 2, cy - len / 2 + wide * 0.3, hole, len - wide * 0.6, hole / 2);
        shadeAndInk(cr, cx - wide / 2, 0, cx + wide / 2, 0,
                    {{0, 0.42, 0.45, 0.5}, {0.35, 0.86, 0.88, 0.9}, {1, 0.32, 0.34, 0.38}}, l);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    } else {
        const double bar = wide * 0.34;
        rrect(cr, cx - bar / 2, cy - len / 2, bar, len, bar / 2);
        shadeAndInk(cr, cx - bar / 2, 0, cx + bar / 2, 0,
                    {{0, 0.38, 0.4, 0.45}, {0.4, 0.8, 0.82, 0.86}, {1, 0.3, 0.32, 0.36}}, l);
    }
}

// A chain of links from y0 to y1 down the line x, each face-on link between
// two edge-on ones, the last reaching y1.
void chainDown(const Pen& p, double x, double y0, double y1, double wide) {
    const double len = wide * 1.7, step = len * 0.72;
    const int n = std::max(1, static_cast<int>(std::ceil((y1 - y0 - len) / step)) + 1);
    const double pitch = n > 1 ? (y1 - y0 - len) / (n - 1) : 0;
    for (int pass = 0; pass < 2; ++pass) // edge-on links first, the face-on ones over them
        for (int i = 0; i < n; ++i)
            if ((i % 2 == 0) == (pass == 1)) chainLink(p, x, y0 + len / 2 + pitch * i, len, wide, i % 2 == 0);
}

// The corrugated side of a steel box in the rectangle: ribs lit on their left,
// shaded on their right, and rust running down from the top rail.
void corrugated(const Pen& p, double x, double y, double w, double h, const Col& paint, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double rib = 7 * p.u;
    const int ribs = std::max(2, static_cast<int>(w / rib));
    const double step = w / ribs;
    for (int i = 0; i < ribs; ++i) {
        const double x0 = x + step * i;
        cairo_rectangle(cr, x0, y, step, h);
        cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + step, 0);
        const Col lit = light(paint, 0.22), mid = paint, shade = dark(paint, 0.72);
        cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
        cairo_pattern_add_color_stop_rgb(g, 0.45, mid.r, mid.g, mid.b);
        cairo_pattern_add_color_stop_rgb(g, 1, shade.r, shade.g, shade.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
    }
    for (int i = 0; i < 5; ++i) { // rust streaks
        const double sx = x + w * (0.08 + 0.84 * rnd(seed, i)), len = h * (0.2 + 0.45 * rnd(seed, i + 9));
        cairo_rectangle(cr, sx, y, 2.2 * p.u, len);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + len);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.42, 0.2, 0.1, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.42, 0.2, 0.1, 0);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
    }
}

// A corner casting: a dark steel block with its oval lifting hole.
void cornerCasting(const Pen& p, double cx, double cy, double s) {
    cairo_t* cr = p.cr;
    rrect(cr, cx - s / 2, cy - s / 2, s, s, s * 0.12);
    shadeAndInk(cr, cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2, {{0, 0.5, 0.52, 0.56}, {1, 0.22, 0.23, 0.26}},
                std::max(1.0, 0.7 * p.u));
    oval(cr, cx, cy, s * 0.26, s * 0.16);
    setCol(cr, hex(0x121214));
    cairo_fill(cr);
}

void drawHangingContainer(const Pen& p, bool front, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, l = p.line();
    const double beamTop = 5 * u, beamBottom = 16 * u, boxTop = 137 * u, boxBottom = p.h - 2 * u;
    const double slingL = 6 * u, slingR = W - 6 * u, cornerS = 10 * u;
    if (!front) {
        // the box: rails top and bottom, corner posts, corrugated side
        const double rail = 9 * u, post = 9 * u;
        corrugated(p, post, boxTop + rail, W - 2 * post, boxBottom - boxTop - 2 * rail, kBoxRed, seed);
        for (double y : {boxTop, boxBottom - rail}) {
            cairo_rectangle(cr, 0.5 * l, y, W - l, rail);
            shadeAndInk(cr, 0, y, 0, y + rail, {{0, 0.78, 0.36, 0.24}, {1, 0.42, 0.16, 0.1}}, l);
        }
        for (double x : {0.5 * l, W - post - 0.5 * l}) {
            cairo_rectangle(cr, x, boxTop, post, boxBottom - boxTop);
            shadeAndInk(cr, x, 0, x + post, 0, {{0, 0.74, 0.34, 0.22}, {1, 0.4, 0.15, 0.09}}, l);
        }
        for (double x : {slingL, slingR})
            for (double y : {boxTop + cornerS / 2, boxBottom - cornerS / 2}) cornerCasting(p, x, y, cornerS);
        // the owner's plate, bolted on the side
        const double px = W * 0.3, py = boxTop + (boxBottom - boxTop) * 0.36, pw = W * 0.4, ph = 22 * u;
        rrect(cr, px, py, pw, ph, 2 * u);
        shadeAndInk(cr, 0, py, 0, py + ph, {{0, 0.92, 0.9, 0.84}, {1, 0.7, 0.68, 0.62}}, std::max(1.0, 0.8 * u));
        for (int i = 0; i < 3; ++i)
            strokeLine(p, px + 5 * u, py + (6 + 5 * i) * u, px + pw * (0.9 - 0.25 * (i % 2)), py + (6 + 5 * i) * u,
                       std::max(1.0, 1.6 * u), hex(0x3a3a40));
        // the spreader beam under the hook ball, with its lug in the middle
        rrect(cr, W / 2 - 7 * u, 0, 14 * u, beamTop + 4 * u, 3 * u);
        shadeAndInk(cr, W / 2 - 7 * u, 0, W / 2 + 7 * u, 0, {{0, 0.5, 0.52, 0.56}, {1, 0.24, 0.25, 0.28}}, l);
        rrect(cr, 0.5 * l, beamTop, W - l, beamBottom - beamTop, 2 * u);
        shadeAndInk(cr, 0, beamTop, 0, beamBottom, {{0, 0.98, 0.8, 0.3}, {0.5, 0.94, 0.7, 0.16}, {1, 0.6, 0.4, 0.06}},
                    l);
        for (int i = 0; i < 7; ++i) { // the beam's warning stripes
            const double x0 = W * (0.12 + 0.11 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, x0, beamTop + l);
            cairo_line_to(cr, x0 + 5 * u, beamTop + l);
            cairo_line_to(cr, x0 + 1 * u, beamBottom - l);
            cairo_line_to(cr, x0 - 4 * u, beamBottom - l);
            cairo_close_path(cr);
            setCol(cr, alpha(kInk, 0.75));
            cairo_fill(cr);
        }
    }
    // the slings, from the beam's ends down to the corner castings
    for (double x : {slingL, slingR}) chainDown(p, x, beamBottom - 3 * u, boxTop + 4 * u, 7 * u);
}

// The crane's hook ball: a heavy yellow sphere with a black band, a shackle
// on top where the chain's last link holds it and a swivel under it over
// the spreader's lug.
void drawHookBall(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, cx = p.w / 2, l = p.line();
    // as wide as the frame, the ball its body collides with
    const double r = p.w / 2 - 0.5 * l, cy = p.h / 2;
    // shackle and swivel
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - r + 1 * u, 6 * u, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 6 * u, cy - r + 4 * u);
    cairo_move_to(cr, cx - 6 * u, cy - r + 4 * u);
    cairo_line_to(cr, cx - 6 * u, cy - r + 1 * u);
    strokeEdged(cr, kInk, 4.2 * u, kSteel, 2.4 * u);
    rrect(cr, cx - 2.5 * u, 0, 5 * u, cy - r + 4 * u, 2 * u);
    shadeAndInk(cr, cx - 2.5 * u, 0, cx + 2.5 * u, 0,
                {{0, 0.5, 0.52, 0.56}, {0.4, 0.88, 0.9, 0.92}, {1, 0.3, 0.32, 0.36}}, std::max(1.0, 0.6 * u));
    rrect(cr, cx - 5 * u, cy + r - 3 * u, 10 * u, p.h - (cy + r - 3 * u), 2.5 * u);
    shadeAndInk(cr, cx - 5 * u, 0, cx + 5 * u, 0,
                {{0, 0.46, 0.48, 0.52}, {0.4, 0.82, 0.84, 0.88}, {1, 0.26, 0.28, 0.32}}, std::max(1.0, 0.7 * u));
    // the ball, lit from the upper left, its black band round its middle
    oval(cr, cx, cy, r, r);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.94, 0.7, 0.16);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.36, 0.05);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - r, cy - r * 0.16, 2 * r, r * 0.32);
    vgrad(cr, cy - r * 0.16, cy + r * 0.16, hex(0x3a3a40), hex(0x141418));
    cairo_fill(cr);
    for (double a : {-0.6, 0.0, 0.6}) { // bolts on the band
        oval(cr, cx + std::sin(a) * r * 0.9, cy, 1.6 * u, 1.6 * u);
        setCol(cr, kSteel);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    oval(cr, cx, cy, r, r);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
}

} // namespace

void paintContainer(const Job& j) {
    drawHangingContainer(j.p, j.w.is("front"), j.seed);
}

void paintHookball(const Job& j) {
    drawHookBall(j.p);
}

// The crane's chain, its links end to end from the frame's top to its foot
// down its middle, so pieces stood on one line read as one chain.
void paintChain(const Job& j) {
    const Pen& p = j.p;
    chainDown(p, p.w / 2, 0, p.h, std::min(p.w - 2 * p.u, 14 * p.u));
}

} // namespace resgen::art
