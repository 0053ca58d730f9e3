// Effects: sparks, glows, smoke, splashes, bubbles, flames, bolts, snowflakes.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// ---------------------------------------------------------------------------
// Effects

void drawSpark(const Pen& p, const Col& c) {
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
    oval(p.cr, cx, cy, r, r);
    radial(p.cr, cx, cy, r, alpha(c, 0.8), alpha(c, 0));
    cairo_fill(p.cr);
    starPath(p.cr, cx, cy, r * 0.85);
    setCol(p.cr, alpha(light(c, 0.6), 0.95));
    cairo_fill(p.cr);
}

void drawGlowBall(const Pen& p, const Col& c) {
    oval(p.cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2);
    radial(p.cr, p.w / 2, p.h / 2, std::max(p.w, p.h) / 2, alpha(c, 0.95), alpha(c, 0));
    cairo_fill(p.cr);
}

void drawSmoke(const Pen& p, const Col& c) {
    for (int i = 0; i < 4; ++i) {
        double cx = p.w * (0.35 + 0.3 * rnd(3, i)), cy = p.h * (0.35 + 0.3 * rnd(4, i)),
               r = std::min(p.w, p.h) * (0.25 + 0.1 * rnd(5, i));
        oval(p.cr, cx, cy, r, r);
        radial(p.cr, cx, cy, r, alpha(c, 0.6), alpha(c, 0));
        cairo_fill(p.cr);
    }
}

void drawSplash(const Pen& p, const Col& c) {
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + (i - 2) * 0.45, d = std::min(p.w, p.h) * 0.3;
        double cx = p.w / 2 + std::cos(a) * d, cy = p.h * 0.6 + std::sin(a) * d;
        double r = std::min(p.w, p.h) * 0.1;
        cairo_new_path(p.cr);
        cairo_move_to(p.cr, cx, cy - r * 1.8);
        cairo_curve_to(p.cr, cx + r, cy - r * 0.5, cx + r, cy + r, cx, cy + r);
        cairo_curve_to(p.cr, cx - r, cy + r, cx - r, cy - r * 0.5, cx, cy - r * 1.8);
        setCol(p.cr, alpha(c, 0.9));
        cairo_fill(p.cr);
    }
}

void drawBubble(const Pen& p, const Col& c) {
    const double r = std::min(p.w, p.h) / 2 - p.u;
    oval(p.cr, p.w / 2, p.h / 2, r, r);
    setCol(p.cr, alpha(c, 0.2));
    cairo_fill_preserve(p.cr);
    setCol(p.cr, alpha(c, 0.9));
    cairo_set_line_width(p.cr, std::max(1.0, r * 0.12));
    cairo_stroke(p.cr);
    oval(p.cr, p.w / 2 - r * 0.35, p.h / 2 - r * 0.35, r * 0.2, r * 0.14);
    setCol(p.cr, alpha(kWhiteC, 0.95));
    cairo_fill(p.cr);
}

void drawFlame(const Pen& p) {
    cairo_t* cr = p.cr;
    const bool across = p.w > p.h * 1.3;
    cairo_save(cr);
    if (across) {
        cairo_translate(cr, 0, p.h);
        cairo_rotate(cr, -M_PI / 2);
    }
    const double W = across ? p.h : p.w, H = across ? p.w : p.h;
    for (int layer = 0; layer < 2; ++layer) {
        double k = layer ? 0.55 : 1.0;
        cairo_new_path(cr);
        cairo_move_to(cr, W / 2, H * (1 - k));
        cairo_curve_to(cr, W / 2 + W * 0.5 * k, H * (1 - 0.5 * k), W / 2 + W * 0.45 * k, H, W / 2, H);
        cairo_curve_to(cr, W / 2 - W * 0.45 * k, H, W / 2 - W * 0.5 * k, H * (1 - 0.5 * k), W / 2, H * (1 - k));
        setCol(cr, layer ? hex(0xfff0a0, 0.95) : hex(0xff7a1a, 0.9));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawBolt(const Pen& p, const Col& c, uint32_t seed) {
    cairo_t* cr = p.cr;
    const bool across = p.w >= p.h;
    cairo_new_path(cr);
    const int n = 8;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double off = (rnd(seed, i) - 0.5) * (across ? p.h : p.w) * 0.7;
        double x = across ? t * p.w : p.w / 2 + off, y = across ? p.h / 2 + off : t * p.h;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    setCol(cr, alpha(c, 0.5));
    cairo_set_line_width(cr, std::max(2.0, std::min(p.w, p.h) * 0.35));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setCol(cr, alpha(kWhiteC, 0.95));
    cairo_set_line_width(cr, std::max(1.0, std::min(p.w, p.h) * 0.12));
    cairo_stroke(cr);
}

void drawSnowflake(const Pen& p, const Col& c) {
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.u;
    for (int i = 0; i < 3; ++i) {
        double a = i * M_PI / 3;
        strokeLine(p, cx - std::cos(a) * r, cy - std::sin(a) * r, cx + std::cos(a) * r, cy + std::sin(a) * r,
                   std::max(1.0, r * 0.15), alpha(c, 0.95));
    }
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

// The mark a sleeping zombie breathes out as it snores: the comic strip's
// zigzag "z" of sleep, a white bar shape with a dark edge, leaning a little.
void drawSnoreMark(const Pen& p) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2, bar = s * 0.2, half = s * 0.36;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.15);
    cairo_new_path(cr);
    cairo_move_to(cr, -half, -half);
    cairo_line_to(cr, half, -half);
    cairo_line_to(cr, half, -half + bar);
    cairo_line_to(cr, -half + bar * 1.6, half - bar);
    cairo_line_to(cr, half, half - bar);
    cairo_line_to(cr, half, half);
    cairo_line_to(cr, -half, half);
    cairo_line_to(cr, -half, half - bar);
    cairo_line_to(cr, half - bar * 1.6, -half + bar);
    cairo_line_to(cr, -half, -half + bar);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(p, hex(0xf4f8ff), hex(0x2a3450), std::max(1.0, s * 0.08));
}

void paintSnore(const Job& j) {
    drawSnoreMark(j.p);
}

// The light behind a title sign: a faint, warm haze that rises above the
// sign and is gone just below its middle. The frame is blown up over the
// scenery, so a full ball of light laid its bright lower half over the trees
// under the sign and left them washed out beside their crisp neighbours.
void drawSignGlow(const Pen& p) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2;
    const Col warm = hex(0xffc86a);
    cairo_push_group(cr);
    cairo_save(cr);
    // wider than high, centred a little above the sign's middle
    cairo_translate(cr, cx, cy - p.h * 0.12);
    cairo_scale(cr, 1.0, 0.78);
    const double r = p.w / 2;
    cairo_pattern_t* light = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
    cairo_pattern_add_color_stop_rgba(light, 0.0, warm.r, warm.g, warm.b, 0.5);
    cairo_pattern_add_color_stop_rgba(light, 0.45, warm.r, warm.g, warm.b, 0.28);
    cairo_pattern_add_color_stop_rgba(light, 0.8, warm.r, warm.g, warm.b, 0.08);
    cairo_pattern_add_color_stop_rgba(light, 1.0, warm.r, warm.g, warm.b, 0.0);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    // fades out from a little above the middle, clear from just below it
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, cy - p.h * 0.06, 0, cy + p.h * 0.07);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
}

// Light rising out of a hole in the ground, its base on the frame's middle
// row (the hole's line, where the game sets the frame's middle): brightest
// in a short lit slit along the base, fading upward in a soft column a
// little narrower than the frame, with a few motes of it drifting up; under
// the base it is gone within a few points, so it lies over the hole's dark
// and not over the earth round it. (A ball of light fading out from its
// middle, tinted and laid over the pit, read as a pink haze smeared over the
// soil.)
void drawRisingGlow(const Pen& p, const Col& c, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, base = H / 2, cx = W / 2;
    // the column, its alpha falling from the base to none at the top
    cairo_push_group(cr);
    // (stops in parts of the base's height over the frame's top, the last
    // a tenth of the frame under the base)
    const double foot = base + H * 0.1;
    cairo_pattern_t* up = cairo_pattern_create_linear(0, 0, 0, foot);
    const double stops[][2] = {{0, 0}, {0.3, 0.16}, {0.62, 0.42}, {1, 0.75}, {foot / base, 0}};
    for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(up, s[0] * base / foot, c.r, c.g, c.b, s[1]);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, up);
    cairo_fill(cr);
    cairo_pattern_destroy(up);
    cairo_pop_group_to_source(cr);
    // (its sides soft, so no box shows at any tint)
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, W, 0);
    const double side[][2] = {{0.08, 0}, {0.28, 0.7}, {0.5, 1}, {0.72, 0.7}, {0.92, 0}};
    for (const auto& s : side) cairo_pattern_add_color_stop_rgba(across, s[0], 0, 0, 0, s[1]);
    cairo_mask(cr, across);
    cairo_pattern_destroy(across);
    // the lit slit along the base
    oval(cr, cx, base, W * 0.24, H * 0.06);
    radial(cr, cx, base, W * 0.24, alpha(c, 0.8), alpha(c, 0.1));
    cairo_fill(cr);
    // and the motes rising from it, smaller and fainter the higher they are
    for (int i = 0; i < 5; ++i) {
        const double rise = 0.2 + 0.75 * (i + rnd(seed, 40 + i)) / 5;
        const double x = cx + W * 0.3 * (rnd(seed, 50 + i) - 0.5) * (0.6 + rise);
        const double y = base - rise * (base - H * 0.06);
        const double r = std::max(0.6, H * (0.06 - 0.025 * rise));
        oval(cr, x, y, r, r);
        setCol(cr, alpha(c, 0.95 - 0.4 * rise));
        cairo_fill(cr);
    }
}

void paintGlowball(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    if (j.w.has("sign")) {
        drawSignGlow(p);
        return;
    }
    if (s.param("rising") > 0) {
        drawRisingGlow(p, s.tint ? kWhiteC : hex(0xfff0a0), j.seed);
        return;
    }
    drawGlowBall(p, s.tint ? kWhiteC : hex(0xfff0a0));
}

// A star far off in the night sky: a small bright point with four thin rays
// and a faint halo, most of its frame clear. The big five-pointed spark read
// as a thing hung in front of the skyline, the counters and the cage ship.
void drawTwinkle(const Pen& p, const Col& c) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
    oval(cr, cx, cy, r * 0.45, r * 0.45);
    radial(cr, cx, cy, r * 0.45, alpha(c, 0.35), alpha(c, 0));
    cairo_fill(cr);
    cairo_new_path(cr);
    const double ray = r * 0.8, waist = r * 0.07;
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2;
        const double ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, cx + ca * ray, cy + sa * ray);
        cairo_line_to(cr, cx - sa * waist, cy + ca * waist);
        cairo_line_to(cr, cx + sa * waist, cy - ca * waist);
        cairo_close_path(cr);
    }
    setCol(cr, alpha(light(c, 0.7), 0.85));
    cairo_fill(cr);
    oval(cr, cx, cy, r * 0.16, r * 0.16);
    setCol(cr, light(c, 0.85));
    cairo_fill(cr);
}

void paintSpark(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const Col c = s.tint ? kWhiteC : hex(0xffe070);
    if (j.w.has("twinkle"))
        drawTwinkle(p, c);
    else
        drawSpark(p, c);
}

void paintSmoke(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const Words& w = j.w;
    // A smell's puffs are drawn by taking their colour away from what is
    // behind them: purple puffs leave a green stink, grey ones black smoke.
    // They pile up over the item that gives them off, so they take
    // little of the green: a pile darkens the grass into a green haze,
    // not a black smudge.
    drawSmoke(p, s.tint ? kWhiteC : w.has("smell") ? hex(0xb01cb0) : hex(0xd8d4cc));
}

void paintSplash(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const Words& w = j.w;
    drawSplash(p, s.tint ? kWhiteC : w.has("juice") ? hex(0xf08a3a) : w.has("blood") ? hex(0x6ac84a) : hex(0x8ad0f8));
}

void paintBubble(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawBubble(p, s.tint ? kWhiteC : hex(0xd8f4ff));
}

void paintFlame(const Job& j) {
    const Pen& p = j.p;
    drawFlame(p);
}

void paintBolt(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const uint32_t seed = j.seed;
    drawBolt(p, s.tint ? kWhiteC : hex(0x9ad0ff), seed);
}

void paintSnowflake(const Job& j) {
    const Pen& p = j.p;
    drawSnowflake(p, kWhiteC);
}

} // namespace resgen::art
