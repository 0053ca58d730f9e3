// Characters and zombies: heads, faces, limbs, torsos, whole figures, the
// kiosk's customers and the clothes the shop sells.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// The people of the kiosk and the conversations (not zombies, not the hunter):
// a "person" or one of the kiosk's customers, each in a shirt of a colour the
// detail names, with "dark" or "fair" hair.
bool isPerson(const Words& w) {
    return w.any({"customer", "person"});
}

namespace {

// A person's shirt in the colour its detail names (a customer's as well:
// "customer green shirt dark hair"); a detail that names none takes one by
// its name.
Col shirtOf(const Words& w, uint32_t key) {
    static const std::pair<const char*, uint32_t> named[] = {
        {"blue", 0x3d7fd1}, {"red", 0xd14b3d}, {"green", 0x5aa34a}, {"yellow", 0xe0b02a}, {"purple", 0x8c5ad1}};
    for (const auto& [word, colour] : named)
        if (w.is(word)) return hex(colour);
    return hex(named[key % 5].second);
}

Col hairOf(const Words& w, uint32_t key) {
    constexpr uint32_t dark = 0x3a2a1e, fair = 0xc08a3a;
    if (w.is("dark")) return hex(dark);
    if (w.is("fair")) return hex(fair);
    return hex(key & 1 ? dark : fair);
}

// Sets a left-to-right shade over [x0, x1]: lit from the left, so the left
// side of a shirt, a sleeve or a trouser leg is the light tone and its right
// side the shadow tone.
void sideShade(cairo_t* cr, double x0, double x1, const Col& base) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    const Col lit = light(base, 0.22), shade = dark(base, 0.72);
    cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(g, 0.3, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 0.62, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 0.7, shade.r, shade.g, shade.b);
    cairo_pattern_add_color_stop_rgb(g, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// A person's head: ears, a face shaded on its far side, hair with a swept
// fringe over the forehead and a highlight, the eyes and mouth of the face.
void drawPersonHead(const Pen& p, const Character& c, Face f) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double cx = p.w / 2, cy = p.h / 2;
    const double rx = p.w / 2 - lw, ry = p.h / 2 - lw;
    const double r = std::min(rx, ry);
    for (int side : {-1, 1}) {
        oval(cr, cx + side * rx * 0.93, cy + ry * 0.1, rx * 0.14, ry * 0.2);
        inked(p, side < 0 ? c.skin : dark(c.skin, 0.9));
    }
    oval(cr, cx, cy, rx * 0.94, ry);
    inked(p, c.skin);
    cairo_save(cr);
    oval(cr, cx, cy, rx * 0.94, ry);
    cairo_clip(cr);
    // the shadow side of the face and the jaw
    oval(cr, cx + rx * 0.95, cy + ry * 0.2, rx * 0.42, ry * 1.0);
    setCol(cr, alpha(dark(c.skin, 0.85), 0.45));
    cairo_fill(cr);
    cairo_restore(cr);
    // hair: over the crown from temple to temple, the fringe swept to one side
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx * 0.98, cy + ry * 0.05);
    cairo_curve_to(cr, cx - rx * 1.08, cy - ry * 0.75, cx - rx * 0.55, cy - ry * 1.12, cx, cy - ry * 1.06);
    cairo_curve_to(cr, cx + rx * 0.6, cy - ry * 1.1, cx + rx * 1.06, cy - ry * 0.7, cx + rx * 0.98, cy + ry * 0.02);
    cairo_curve_to(cr, cx + rx * 0.9, cy - ry * 0.25, cx + rx * 0.82, cy - ry * 0.42, cx + rx * 0.62, cy - ry * 0.5);
    cairo_curve_to(cr, cx + rx * 0.3, cy - ry * 0.42, cx - rx * 0.05, cy - ry * 0.38, cx - rx * 0.25, cy - ry * 0.6);
    cairo_curve_to(cr, cx - rx * 0.35, cy - ry * 0.42, cx - rx * 0.6, cy - ry * 0.38, cx - rx * 0.78, cy - ry * 0.3);
    cairo_curve_to(cr, cx - rx * 0.84, cy - ry * 0.18, cx - rx * 0.9, cy - ry * 0.05, cx - rx * 0.98, cy + ry * 0.05);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    inked(p, c.hair);
    // the lit strands of the fringe
    for (int i = 0; i < 3; ++i) {
        const double x = cx - rx * (0.5 - 0.3 * i);
        cairo_new_path(cr);
        cairo_move_to(cr, x, cy - ry * 0.95);
        cairo_curve_to(cr, x + rx * 0.12, cy - ry * 0.8, x + rx * 0.2, cy - ry * 0.65, x + rx * 0.22, cy - ry * 0.55);
        setCol(cr, light(c.hair, 0.3));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    eyes(p, cx, cy + ry * 0.05, r * 0.85, f, false);
    mouth(p, cx, cy + ry * 0.5, r * 0.85, f, false);
}

// A person's body from the shoulders to the hips: a shirt shaded from its lit
// left side to its shadowed right, a collar of two points round an open neck,
// the button placket and a breast pocket, and the trousers' top under a belt
// with its buckle.
void drawPersonTorso(const Pen& p, const Character& c) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double W = p.w, H = p.h;
    const auto shirt = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.2, lw);
        cairo_line_to(cr, W * 0.8, lw);
        cairo_curve_to(cr, W - lw, lw, W - lw, H * 0.18, W - lw, H * 0.3);
        cairo_line_to(cr, W * 0.9, H * 0.86);
        cairo_line_to(cr, W * 0.1, H * 0.86);
        cairo_line_to(cr, lw, H * 0.3);
        cairo_curve_to(cr, lw, H * 0.18, lw, lw, W * 0.2, lw);
        cairo_close_path(cr);
    };
    // the trousers' top, under the shirt's hem
    rrect(cr, W * 0.11, H * 0.78, W * 0.78, H * 0.22 - lw, W * 0.04);
    sideShade(cr, W * 0.11, W * 0.89, c.trousers);
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    shirt();
    sideShade(cr, lw, W - lw, c.shirt);
    cairo_fill(cr);
    cairo_save(cr);
    shirt();
    cairo_clip(cr);
    // the fold of shade under the chest and the placket with its buttons
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.18, H * 0.58);
    cairo_curve_to(cr, W * 0.4, H * 0.64, W * 0.6, H * 0.64, W * 0.82, H * 0.58);
    setCol(cr, alpha(dark(c.shirt, 0.72), 0.8));
    cairo_set_line_width(cr, std::max(1.0, lw * 0.7));
    cairo_stroke(cr);
    strokeLine(p, W * 0.5, H * 0.16, W * 0.5, H * 0.86, std::max(1.0, lw * 0.6), dark(c.shirt, 0.65));
    for (int i = 0; i < 3; ++i) {
        oval(cr, W * 0.54, H * (0.3 + i * 0.16), std::max(1.0, W * 0.03), std::max(1.0, W * 0.03));
        setCol(cr, light(c.shirt, 0.55));
        cairo_fill(cr);
    }
    rrect(cr, W * 0.2, H * 0.26, W * 0.2, H * 0.16, W * 0.03);
    setCol(cr, dark(c.shirt, 0.7));
    cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
    cairo_stroke(cr);
    // the open neck
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.37, lw);
    cairo_line_to(cr, W * 0.5, H * 0.17);
    cairo_line_to(cr, W * 0.63, lw);
    cairo_close_path(cr);
    setCol(cr, dark(c.skin, 0.9));
    cairo_fill(cr);
    cairo_restore(cr);
    shirt();
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the collar's two points, lighter than the shirt, lying over it
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, W * (0.5 + side * 0.14), lw);
        cairo_line_to(cr, W * 0.5, H * 0.17);
        cairo_line_to(cr, W * (0.5 + side * 0.2), H * 0.2);
        cairo_line_to(cr, W * (0.5 + side * 0.27), lw * 1.5);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        fillStroke(p, side < 0 ? light(c.shirt, 0.4) : light(c.shirt, 0.2), kInk, std::max(1.0, lw * 0.8));
    }
    // the belt and its buckle
    cairo_rectangle(cr, W * 0.1, H * 0.8, W * 0.8, H * 0.07);
    fillStroke(p, hex(0x3a2a1e), kInk, std::max(1.0, lw * 0.7));
    rrect(cr, W * 0.42, H * 0.785, W * 0.16, H * 0.1, W * 0.02);
    fillStroke(p, hex(0xe0b848), kInk, std::max(1.0, lw * 0.7));
    rrect(cr, W * 0.46, H * 0.81, W * 0.08, H * 0.045, W * 0.01);
    setCol(cr, hex(0x3a2a1e));
    cairo_fill(cr);
}

// A sleeve from the shoulder through the bent elbow to the cuff: inked, in
// the shirt's colour, its lit edge toward the left; then the cuff.
void personArm(const Pen& p, const Character& c, double sx, double sy, double ex, double ey, double hx, double hy,
               double width) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, ex, ey);
        cairo_line_to(cr, hx, hy);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path();
    strokeEdged(cr, kInk, width + 2 * lw, dark(c.shirt, 0.72), width);
    // the lit side of the sleeve, drawn a little toward the light
    cairo_save(cr);
    cairo_translate(cr, -width * 0.16, -width * 0.06);
    path();
    setCol(cr, c.shirt);
    cairo_set_line_width(cr, width * 0.62);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, -width * 0.24, -width * 0.1);
    path();
    setCol(cr, light(c.shirt, 0.22));
    cairo_set_line_width(cr, width * 0.22);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the crease inside the elbow
    const double dx = hx - ex, dy = hy - ey, len = std::max(1e-6, std::hypot(dx, dy));
    strokeLine(p, ex + dx / len * width * 0.1, ey + dy / len * width * 0.1, ex + dx / len * width * 0.5,
               ey + dy / len * width * 0.5, std::max(1.0, lw * 0.6), dark(c.shirt, 0.55));
    // the cuff across the sleeve's end
    const double nx = -dy / len, ny = dx / len, cuffX = hx - dx / len * width * 0.3,
                 cuffY = hy - dy / len * width * 0.3;
    strokeLine(p, cuffX + nx * width * 0.5, cuffY + ny * width * 0.5, cuffX - nx * width * 0.5,
               cuffY - ny * width * 0.5, std::max(1.0, lw * 0.7), kInk);
}

// An open hand hanging from the cuff at (x, y), the thumb toward the body.
void personHand(const Pen& p, const Character& c, double x, double y, double r, int thumbSide) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    oval(cr, x + thumbSide * r * 0.7, y - r * 0.1, r * 0.42, r * 0.3);
    inked(p, c.skin);
    rrect(cr, x - r * 0.8, y - r * 0.6, r * 1.6, r * 1.9, r * 0.7);
    inked(p, c.skin);
    rrect(cr, x - r * 0.8, y - r * 0.6, r * 1.6, r * 1.9, r * 0.7);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, x + r * 0.25, y - r, r, r * 3);
    setCol(cr, alpha(dark(c.skin, 0.82), 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
    for (int i = -1; i <= 1; i += 2)
        strokeLine(p, x + i * r * 0.28, y + r * 0.7, x + i * r * 0.28, y + r * 1.15, std::max(1.0, lw * 0.5),
                   dark(c.skin, 0.6));
}

// A fist closed over an edge that runs across the frame at `edge`: the
// knuckles and the back of the hand above it; the fingers curl on over the
// edge's far side, which the thing held draws.
void personFist(const Pen& p, const Character& c, double x, double edge, double r) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    rrect(cr, x - r, edge - r * 1.5, r * 2, r * 1.5 + lw, r * 0.6);
    inked(p, c.skin);
    for (int i = 1; i < 4; ++i)
        strokeLine(p, x - r + r * 0.5 * i, edge - r * 0.5, x - r + r * 0.5 * i, edge, std::max(1.0, lw * 0.5),
                   dark(c.skin, 0.65));
}

// A person standing in the frame: trouser legs shaded from their lit side,
// shoes with soles, the body, arms bent at the elbows with their hands, the
// head. One arm hangs easy and the other rests its hand on the hip; a person
// "holding" the title banner reaches both hands to its top edge instead.
void drawPersonFigure(const Pen& p, const ArtRecipe& s, const Character& c) {
    const Words w(s.detail);
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    const double lw = p.line();
    const double headR = figureHeadRadius(p);
    const double bodyTop = headR * 1.8 + lw, bodyH = H * 0.36, legTop = bodyTop + bodyH;
    const double bw = std::min(W * 0.5, headR * 2.2);
    const double cx = W / 2;
    const double ankle = H - headR * 0.4 - lw;
    // legs: each from the hip down to the ankle, a little narrower there
    for (int side : {-1, 1}) {
        const double inner = cx + side * bw * 0.03, outer = cx + side * bw * 0.43;
        const double innerLow = cx + side * bw * 0.08, outerLow = cx + side * bw * 0.38;
        cairo_new_path(cr);
        cairo_move_to(cr, inner, legTop - lw * 2);
        cairo_line_to(cr, outer, legTop - lw * 2);
        cairo_line_to(cr, outerLow, ankle);
        cairo_line_to(cr, innerLow, ankle);
        cairo_close_path(cr);
        sideShade(cr, std::min(inner, outer), std::max(inner, outer), c.trousers);
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // the crease down the leg's front
        strokeLine(p, (inner + outer) / 2, legTop + bodyH * 0.1, (innerLow + outerLow) / 2, ankle - lw,
                   std::max(1.0, lw * 0.5), dark(c.trousers, 0.7));
    }
    // shoes, the toes turned a little out: the upper with its shine, the sole
    for (int side : {-1, 1}) {
        const double x0 = cx + side * bw * 0.05, x1 = cx + side * bw * 0.5;
        const double left = std::min(x0, x1), right = std::max(x0, x1);
        const double top = ankle - headR * 0.12, sole = H - lw - headR * 0.12;
        rrect(cr, left, top, right - left, sole - top + lw, headR * 0.18);
        inked(p, c.shoes);
        oval(cr, (left + right) / 2 + side * bw * 0.06, top + (sole - top) * 0.35, bw * 0.07, (sole - top) * 0.16);
        setCol(cr, alpha(light(c.shoes, 0.5), 0.8));
        cairo_fill(cr);
        rrect(cr, left - side * bw * 0.01 - bw * 0.01, sole, right - left + bw * 0.04, headR * 0.12, headR * 0.05);
        fillStroke(p, hex(0x1a1410), kInk, std::max(1.0, lw * 0.6));
        strokeLine(p, left + lw, sole, right - lw, sole, std::max(1.0, lw * 0.5), hex(0x8a6a4a));
    }
    inBox(p, cx - bw / 2, bodyTop, bw, bodyH, [&](const Pen& q) { drawPersonTorso(q, c); });
    const double sleeve = std::max(2.0, bw * 0.22), handR = std::max(1.5, bw * 0.11);
    const double shoulderY = bodyTop + bodyH * 0.14;
    const bool chest = w.is("chest"), holding = w.has("holding") && (chest || w.is("waist"));
    for (int side : {-1, 1}) {
        const double sx = cx + side * bw * 0.4;
        if (holding) {
            // both hands on the banner's top edge, in front of the body
            const double edge = H * (chest ? kBannerGripAtChest : kBannerGripAtWaist);
            const double hx = cx + side * kBannerGripHalfSpan * p.u, hy = edge - handR * 1.6;
            const double ex = cx + side * bw * 0.62, ey = (shoulderY + edge) / 2 + bodyH * 0.05;
            personArm(p, c, sx, shoulderY, ex, ey, hx, hy, sleeve);
            personFist(p, c, hx, edge, handR * 1.05);
        } else if (side < 0) {
            // the arm hanging easy, a little bent
            const double ex = cx - bw * 0.64, ey = bodyTop + bodyH * 0.52;
            const double hx = cx - bw * 0.6, hy = bodyTop + bodyH * 0.86;
            personArm(p, c, sx, shoulderY, ex, ey, hx, hy, sleeve);
            personHand(p, c, hx, hy + handR * 0.5, handR, 1);
        } else {
            // the hand on the hip, the elbow out
            const double ex = cx + bw * 0.8, ey = bodyTop + bodyH * 0.5;
            const double hx = cx + bw * 0.46, hy = bodyTop + bodyH * 0.82;
            personArm(p, c, sx, shoulderY, ex, ey, hx, hy, sleeve);
            oval(cr, hx, hy, handR * 1.05, handR * 0.9);
            inked(p, c.skin);
        }
    }
    inFigureHeadBox(p, [&](const Pen& q) { drawHead(q, s); });
}

} // namespace

std::string characterKey(const Words& w) {
    static const char* parts[] = {"head", "torso",    "arm",     "leg",  "foot",  "shoulder", "fist", "hand",
                                  "tail", "tentacle", "antenna", "body", "split", "end",      "icon", "graphics"};
    std::string key;
    for (const auto& t : w.tokens) {
        bool part = false;
        for (const char* q : parts)
            if (t == q) part = true;
        if (part) break;
        if (!key.empty()) key += "_";
        key += t;
    }
    if (key.empty()) return w.text;
    // "zombie_end_screen_7": the kind is the number after the part word
    if (key.find_first_of("0123456789") == std::string::npos)
        for (const auto& t : w.tokens)
            if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0]))) return key + "_" + t;
    return key;
}

Character characterOf(const ArtRecipe& s) {
    const Words w(s.detail);
    Character c;
    const std::string key = characterKey(w);
    const uint32_t h = hashName(key);
    if (w.has("player") || w.is("hunter")) {
        c.player = true;
        c.robot = w.has("robot");
        c.skin = hex(0xf1c27d);
        c.shirt = c.robot ? hex(0x9aa4b0) : hex(0xe8742a); // hunting jacket
        c.trousers = hex(0x3b4f6b);
        c.shoes = hex(0x5a3b22);
        c.hair = hex(0x6b4a2a);
        c.accent = hex(0xf4f4f0); // helmet
        return c;
    }
    if (isPerson(w)) {
        c.person = true;
        c.skin = hex(kPersonSkin);
        c.shirt = shirtOf(w, h);
        c.trousers = hex(0x40485a);
        c.shoes = hex(0x3a2a1e);
        c.hair = hairOf(w, h);
        c.accent = hex(0xffffff);
        return c;
    }
    // Zombies: the skin and clothes of their kind's look.
    const ZombieLook& look = zombieLookOf(zombieKindOf(w));
    c.boss = w.has("boss");
    c.skin = hex(look.skin);
    c.shirt = look.bareArms ? c.skin : hex(look.cloth);
    c.trousers = look.shorts ? c.skin : mix(hex(0x4a4036), hex(look.cloth), 0.25);
    c.shoes = hex(0x3a3028);
    c.hair = hex(look.hairColour);
    c.accent = hex(look.trim);
    return c;
}

namespace {

// The hunter's puppet hangs each piece from a joint at a fixed point of its
// frame, and its pieces overlap: the head's frame reaches down over the
// chest, where the front arm holds the gun; the torso's reaches down to the
// feet; the limbs' frames are longer than their bones. Each piece is drawn
// where it shows in the standing figure, in points measured from the
// frame's top left, so that the pieces meet as one little person: a head
// under a helmet above the shoulders, the jacket from the shoulders to the
// hips, trouser legs and boots under it, and the arms at chest height.
constexpr double kHunterOutline = 1.2;

void hunterInked(const Pen& p, const Col& fill) {
    fillStroke(p, fill, dark(fill, 0.45), kHunterOutline * p.u);
}

// A capsule along a row of the frame, from x0 to x1, of radius r (points).
void hunterCapsule(const Pen& p, double x0, double x1, double row, double r, const Col& fill) {
    const double u = p.u;
    rrect(p.cr, x0 * u, (row - r) * u, (x1 - x0) * u, 2 * r * u, r * u);
    hunterInked(p, fill);
}

// The head (76 x 44): the neck joint is 33 points from the left; the chin
// stays 13 points above the frame's foot, clear of the arm that holds the
// gun at chest height; a helmet with a brim and a band sits on the head, its
// crown under the two antennae's knobs.
void drawHunterHead(const Pen& p, const Character& c, Face f) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const double cx = 34, cy = 19.5, r = 11.5; // the face
    // the ears, then the face
    for (int side : {-1, 1}) {
        oval(cr, (cx + side * r * 0.95) * u, (cy + 1) * u, 2.4 * u, 3.2 * u);
        hunterInked(p, dark(c.skin, 0.92));
    }
    oval(cr, cx * u, cy * u, r * u, r * u);
    hunterInked(p, c.skin);
    // hair at the temples under the brim
    for (int side : {-1, 1}) {
        oval(cr, (cx + side * r * 0.72) * u, (cy - r * 0.45) * u, 3.4 * u, 3.0 * u);
        setCol(cr, c.hair);
        cairo_fill(cr);
    }
    // the helmet: a crown with a band, over a brim wider than the head
    const double brimRow = 13.5;
    oval(cr, 33 * u, brimRow * u, 21 * u, 3.2 * u);
    hunterInked(p, dark(hex(0x4f7a3a), 0.85));
    upperHalfOval(cr, 33 * u, (brimRow + 0.5) * u, 13.5 * u, 7.5 * u);
    cairo_close_path(cr);
    hunterInked(p, hex(0x4f7a3a));
    cairo_rectangle(cr, 20 * u, (brimRow - 2.6) * u, 26 * u, 2.2 * u);
    setCol(cr, hex(0x2e4a22));
    cairo_fill(cr);
    // a shine on the crown
    oval(cr, 28 * u, 8.5 * u, 3.2 * u, 1.6 * u);
    setCol(cr, light(hex(0x4f7a3a), 0.35));
    cairo_fill(cr);
    // the face looks forward, to the right
    eyes(p, (cx + 1.8) * u, (cy + 1.5) * u, r * 0.85 * u, f, false);
    mouth(p, (cx + 1.8) * u, (cy + 6.5) * u, r * 0.8 * u, f, false);
}

// The torso (30 x 64): the hips' joint is 14 points from the left and 43
// from the top. The jacket runs from the shoulders under the chin to the
// belt at the hips; under it only the seat of the trousers, so the legs show.
void drawHunterTorso(const Pen& p, const Character& c) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const double top = 28, belt = 50, seat = 55;
    // the seat of the trousers, where the legs join
    rrect(cr, 6 * u, (belt - 2) * u, 18 * u, (seat - belt + 2) * u, 3 * u);
    hunterInked(p, c.trousers);
    // the jacket: rounded shoulders, a little narrower at the waist
    cairo_new_path(cr);
    cairo_move_to(cr, 8 * u, top * u);
    cairo_line_to(cr, 22 * u, top * u);
    cairo_curve_to(cr, 26 * u, top * u, 27 * u, (top + 3) * u, 26.5 * u, (top + 7) * u);
    cairo_line_to(cr, 24.5 * u, (belt + 1) * u);
    cairo_line_to(cr, 5.5 * u, (belt + 1) * u);
    cairo_line_to(cr, 3.5 * u, (top + 7) * u);
    cairo_curve_to(cr, 3 * u, (top + 3) * u, 4 * u, top * u, 8 * u, top * u);
    cairo_close_path(cr);
    hunterInked(p, c.shirt);
    // the collar under the chin and the zip down the front
    cairo_new_path(cr);
    cairo_move_to(cr, 10 * u, (top + 0.5) * u);
    cairo_line_to(cr, 15 * u, (top + 6) * u);
    cairo_line_to(cr, 20 * u, (top + 0.5) * u);
    cairo_close_path(cr);
    setCol(cr, hex(0xf0f0e8));
    cairo_fill(cr);
    strokeLine(p, 15 * u, (top + 6) * u, 15 * u, (belt - 2) * u, 0.8 * u, dark(c.shirt, 0.7));
    // a strap across the chest and a pocket
    strokeLine(p, 7 * u, (top + 2) * u, 22 * u, (belt - 4) * u, 2 * u, hex(0x4a3a2a));
    rrect(cr, 17 * u, (top + 11) * u, 6 * u, 4 * u, 1 * u);
    setCol(cr, dark(c.shirt, 0.8));
    cairo_fill(cr);
    // the belt at the hips
    rrect(cr, 5 * u, (belt - 3) * u, 20 * u, 3.5 * u, 1 * u);
    hunterInked(p, hex(0x3a2a1e));
    rrect(cr, 13 * u, (belt - 3) * u, 4 * u, 3.5 * u, 0.6 * u);
    setCol(cr, hex(0xd9b44a));
    cairo_fill(cr);
}

// The limbs, each along +x from its joint at (x, row) of its frame, with
// its bone's length: the next piece hangs at the bone's end.
// The upper arm: joint (5, 6), bone 12.
void drawHunterUpperArm(const Pen& p, const Character& c) {
    hunterCapsule(p, 1, 19, 6, 3.8, c.shirt);
}

// A forearm: joint (5, 5) in front, (5, 13) behind, bone 14, the glove at
// the bone's end round the grip.
void drawHunterForearm(const Pen& p, const Character& c, double row) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    hunterCapsule(p, 1, 17, row, 3.4, c.shirt);
    rrect(cr, 14 * u, (row - 3.6) * u, 2.6 * u, 7.2 * u, 1 * u);
    hunterInked(p, dark(c.shirt, 0.8));
    oval(cr, 19.5 * u, row * u, 4 * u, 3.8 * u);
    hunterInked(p, hex(0x5a3b22));
}

// The kit belt (24 x 8) over the jacket's belt at the hips, its centre on
// the middle of the hips: a strap with a pouch on each hip.
void drawHunterBelt(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    rrect(cr, 3.5 * u, 0.6 * u, 19 * u, 2.6 * u, 1 * u);
    hunterInked(p, hex(0x4a3a2a));
    for (double x : {5.0, 15.5}) {
        rrect(cr, x * u, 2 * u, 5 * u, 5.2 * u, 1 * u);
        hunterInked(p, hex(0x8a7a4a));
        cairo_rectangle(cr, x * u, 2 * u, 5 * u, 1.6 * u);
        setCol(cr, hex(0x6e6038));
        cairo_fill(cr);
    }
}

// The thigh: joint (13, 9), bone 7; it tucks under the jacket.
void drawHunterThigh(const Pen& p, const Character& c) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    hunterCapsule(p, 6, 23.5, 9, 4.6, c.trousers);
    rrect(cr, 17 * u, 6 * u, 3 * u, 6 * u, 1 * u);
    setCol(cr, dark(c.trousers, 0.8));
    cairo_fill(cr);
}

// The shin: joint (4, 4), bone 7, the boot's cuff at its end.
void drawHunterShin(const Pen& p, const Character& c) {
    const double u = p.u;
    hunterCapsule(p, 0.8, 13, 4.5, 3.9, c.trousers);
    rrect(p.cr, 9 * u, 0.4 * u, 5.4 * u, 8.2 * u, 1.6 * u);
    hunterInked(p, c.shoes);
}

// The boot (12 x 10), its ankle at (5, 7): the leg hangs it so that the
// frame's top points forward and its right side down.
void drawHunterBoot(const Pen& p, const Character& c) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    cairo_new_path(cr);
    cairo_move_to(cr, 2 * u, 9.2 * u);
    cairo_line_to(cr, 2 * u, 4 * u);
    cairo_curve_to(cr, 2 * u, 0.6 * u, 6 * u, 0.6 * u, 8 * u, 0.8 * u);
    cairo_line_to(cr, 11 * u, 0.8 * u);
    cairo_line_to(cr, 11 * u, 9.2 * u);
    cairo_close_path(cr);
    hunterInked(p, c.shoes);
    cairo_rectangle(cr, 9 * u, 1.2 * u, 2 * u, 7.6 * u);
    setCol(cr, dark(c.shoes, 0.55));
    cairo_fill(cr);
}

// The antenna's stalk (20 x 40): its foot at (9, 31) inside the helmet's
// crown, its knob 11 points up, where the puppet stretches it to. Only the
// part out of the crown and up to the knob's foot is drawn, so that no rod
// shows across the helmet or through the knob.
void drawHunterAntenna(const Pen& p) {
    const double u = p.u;
    strokeLine(p, 9 * u, 28 * u, 9 * u, 22.5 * u, 3 * u, hex(0x5d636b));
}

// The antenna's knob (10 x 10): a small signal light on the stalk's tip.
void drawHunterKnob(const Pen& p) {
    const double u = p.u;
    oval(p.cr, 5 * u, 5 * u, 2.6 * u, 2.6 * u);
    hunterInked(p, hex(0xd8402a));
    oval(p.cr, 4.2 * u, 4.2 * u, 0.9 * u, 0.9 * u);
    setCol(p.cr, hex(0xffd0b0));
    cairo_fill(p.cr);
}

} // namespace

void drawHead(const Pen& p, const ArtRecipe& s) {
    const Words w(s.detail);
    const Character c = characterOf(s);
    const Face f = faceOf(w);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double cx = p.w / 2, cy = p.h / 2;
    const double rx = p.w / 2 - lw, ry = p.h / 2 - lw;
    const double r = std::min(rx, ry);
    if (c.player) {
        // The hunter: a round helmet with a visor band over a friendly face.
        oval(cr, cx, cy, rx, ry);
        inked(p, c.skin);
        cairo_save(cr);
        oval(cr, cx, cy, rx, ry);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, p.w, cy - ry * 0.25);
        setCol(cr, c.robot ? hex(0x9aa4b0) : hex(0x4f7a3a)); // hunting helmet
        cairo_fill(cr);
        cairo_rectangle(cr, 0, cy - ry * 0.35, p.w, ry * 0.18);
        setCol(cr, hex(0x2e4a22));
        cairo_fill(cr);
        cairo_restore(cr);
        oval(cr, cx, cy, rx, ry);
        setCol(cr, dark(c.skin, 0.45));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        eyes(p, cx + rx * 0.1, cy + ry * 0.12, r * 0.9, f, false);
        mouth(p, cx + rx * 0.1, cy + ry * 0.6, r * 0.9, f, false);
        return;
    }
    if (c.person) {
        drawPersonHead(p, c, f);
        return;
    }
    drawZombieHead(p, s, f);
}

LimbPart limbPartOf(const Words& w) {
    if (w.has("antenna")) return LimbPart::Antenna;
    if (w.any({"tail", "tentacle"})) return LimbPart::Tail;
    if (w.any({"foot", "boot", "shoe"})) return LimbPart::Foot;
    if (w.any({"leg", "thigh", "shin"})) return LimbPart::Leg;
    if (w.any({"fist", "hand"})) return LimbPart::Hand;
    if (w.has("shoulder")) return LimbPart::UpperArm;
    return LimbPart::Arm;
}

namespace {

// A zombie's hand out of its sleeve, which ends at `sleeveEnd`: a bare wrist
// under a cuff, then a palm with a thumb on top and the fingers' creases at
// its tip, all no taller than the sleeve, so the hand reads as the end of
// the arm and not as a ball stuck onto it.
void drawZombieHand(const Pen& p, const Character& c, double sleeveEnd, double sleeveR) {
    cairo_t* cr = p.cr;
    const double lw = p.line(), W = p.w, cy = p.h / 2;
    const double room = W - lw - sleeveEnd;
    const double palmRx = std::max(1.5, room * 0.36), palmRy = std::max(1.5, sleeveR * 0.78);
    const double palmX = W - lw - palmRx;
    // the wrist, from inside the sleeve to the palm's middle
    rrect(cr, sleeveEnd - sleeveR * 0.8, cy - sleeveR * 0.5, palmX - sleeveEnd + sleeveR * 0.8, sleeveR, sleeveR * 0.5);
    shadedInked(p, c.skin, lw);
    // the cuff over the wrist's root
    rrect(cr, sleeveEnd - sleeveR * 0.9, cy - sleeveR, sleeveR * 0.9, 2 * sleeveR, sleeveR * 0.4);
    shadedInked(p, dark(c.shirt, 0.85), lw);
    // the thumb over the palm's upper side, then the palm, lit as the face is
    oval(cr, palmX - palmRx * 0.25, cy - palmRy * 0.7, palmRx * 0.55, palmRy * 0.4);
    shadedInked(p, c.skin, lw);
    oval(cr, palmX, cy + palmRy * 0.05, palmRx, palmRy * 0.9);
    shadedInked(p, c.skin, lw);
    for (int i = 0; i < 2; ++i) {
        const double fy = cy + palmRy * (-0.2 + 0.45 * i);
        strokeLine(p, palmX + palmRx * 0.35, fy, W - lw - palmRx * 0.05, fy, std::max(1.0, lw * 0.5),
                   dark(c.skin, 0.5));
    }
}

} // namespace

// A limb along +x from its joint at the left: a rounded sleeve or trouser
// leg whose left end tucks under the part it hangs from, ending in a hand or
// a shoe at the right.
void drawLimb(const Pen& p, const ArtRecipe& s) {
    const Words w(s.detail);
    const Character c = characterOf(s);
    const LimbPart part = limbPartOf(w);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double W = p.w, H = p.h;
    const double r = std::max(1.0, H / 2 - lw);
    const double cy = H / 2;
    // a zombie's sleeves and trouser legs are lit from above like its body
    const bool zombie = !c.player && !c.person && !c.robot;
    auto capsule = [&](double x0, double x1, double rad, const Col& col) {
        rrect(cr, x0, cy - rad, std::max(2 * rad, x1 - x0), 2 * rad, rad);
        if (zombie)
            shadedInked(p, col, lw);
        else
            inked(p, col);
    };
    switch (part) {
    case LimbPart::Antenna:
        if (w.has("robot")) {
            // the robot's is a solid metal rod as wide as its frame
            cairo_rectangle(cr, 0, lw, W, H - 2 * lw);
            setCol(cr, hex(0x8a8f98));
            cairo_fill(cr);
            return;
        }
        strokeLine(p, W / 2, H - lw, W / 2, lw * 2, std::max(1.0, std::min(W, H) * 0.2), hex(0x8a8f98));
        return;
    case LimbPart::Tail:
        capsule(lw, W - lw, r, c.skin);
        return;
    case LimbPart::Foot: {
        // a shoe: ankle at the left, toe cap to the right
        rrect(cr, lw, lw + H * 0.15, W - 2 * lw, H - 2 * lw - H * 0.15, H * 0.4);
        if (zombie)
            shadedInked(p, c.shoes, lw);
        else
            inked(p, c.shoes);
        rrect(cr, lw, H - lw - H * 0.22, W - 2 * lw, H * 0.22, H * 0.1);
        setCol(cr, dark(c.shoes, 0.55));
        cairo_fill(cr);
        return;
    }
    case LimbPart::Leg:
        capsule(lw, W - lw, r, c.trousers);
        // a torn hem for zombies, a knee patch for the hunter
        if (!c.player) {
            cairo_new_path(cr);
            cairo_move_to(cr, W * 0.78, cy - r);
            cairo_line_to(cr, W * 0.84, cy);
            cairo_line_to(cr, W * 0.8, cy + r);
            setCol(cr, dark(c.trousers, 0.6));
            cairo_set_line_width(cr, std::max(1.0, lw * 0.7));
            cairo_stroke(cr);
        } else {
            rrect(cr, W * 0.45, cy - r * 0.6, W * 0.15, r * 1.2, r * 0.3);
            setCol(cr, dark(c.trousers, 0.8));
            cairo_fill(cr);
        }
        return;
    case LimbPart::Hand:
    case LimbPart::UpperArm:
    case LimbPart::Arm: {
        const bool hand = part != LimbPart::UpperArm;
        const double handR = hand ? std::min(H / 2 - lw, std::max(r, H * 0.36)) : 0;
        const bool claws = hand && !c.player && !c.person && zombieLookOf(zombieKindOf(w)).carried == Carried::Claws;
        const bool zombieHand = hand && !c.player && !c.person && !claws;
        const double sleeveEnd = !hand        ? W - lw
                                 : zombieHand ? std::max(W * 0.4, W - lw - handR * 2.1)
                                              : std::max(W * 0.45, W - lw - handR * 1.6);
        const double sleeveR = part == LimbPart::Hand && H > W * 0.7 ? r * 0.6 : r;
        if (sleeveEnd > lw + sleeveR) capsule(lw, sleeveEnd, std::min(sleeveR, H * 0.36), c.shirt);
        if (claws) {
            // a crab's pincer: two jaws open round a notch
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, W - lw - handR * 2, cy);
                cairo_curve_to(cr, W - lw - handR * 2, cy + side * handR * 1.1, W - lw, cy + side * handR, W - lw,
                               cy + side * handR * 0.1);
                cairo_line_to(cr, W - lw - handR * 0.8, cy + side * handR * 0.3);
                cairo_close_path(cr);
                shadedInked(p, hex(zombieLookOf(zombieKindOf(w)).trim), lw);
            }
        } else if (zombieHand) {
            drawZombieHand(p, c, sleeveEnd, std::min(sleeveR, H * 0.36));
        } else if (hand) {
            oval(cr, W - lw - handR, cy, handR, handR);
            inked(p, c.player ? hex(0x5a3b22) : c.skin); // the hunter wears gloves
            if (!c.player) {
                // fingers
                for (int i = -1; i <= 1; ++i)
                    strokeLine(p, W - lw - handR * 0.4, cy + i * handR * 0.45, W - lw - handR * 0.05,
                               cy + i * handR * 0.45, std::max(1.0, lw * 0.5), dark(c.skin, 0.5));
            }
        }
        return;
    }
    }
}

void drawTorso(const Pen& p, const ArtRecipe& s) {
    const Character c = characterOf(s);
    if (!c.player && !c.person) {
        drawZombieTorso(p, s);
        return;
    }
    if (c.person) {
        drawPersonTorso(p, c);
        return;
    }
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double W = p.w, H = p.h;
    // a body: shoulders rounded, a little narrower at the waist
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.18, lw);
    cairo_line_to(cr, W * 0.82, lw);
    cairo_curve_to(cr, W - lw, lw, W - lw, H * 0.2, W - lw, H * 0.3);
    cairo_line_to(cr, W * 0.88, H - lw);
    cairo_line_to(cr, W * 0.12, H - lw);
    cairo_line_to(cr, lw, H * 0.3);
    cairo_curve_to(cr, lw, H * 0.2, lw, lw, W * 0.18, lw);
    cairo_close_path(cr);
    inked(p, c.shirt);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_clip(cr);
    // collar
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.35, lw);
    cairo_line_to(cr, W * 0.5, H * 0.16);
    cairo_line_to(cr, W * 0.65, lw);
    cairo_close_path(cr);
    setCol(cr, c.player ? hex(0xf0f0e8) : c.skin);
    cairo_fill(cr);
    // belt and trousers at the bottom
    cairo_rectangle(cr, W * 0.1, H * 0.8, W * 0.8, H * 0.2 - lw);
    setCol(cr, c.trousers);
    cairo_fill(cr);
    cairo_rectangle(cr, W * 0.1, H * 0.78, W * 0.8, H * 0.06);
    setCol(cr, hex(0x3a2a1e));
    cairo_fill(cr);
    if (c.player) {
        // harness straps and a pocket
        strokeLine(p, W * 0.25, lw, W * 0.4, H * 0.78, std::max(1.0, W * 0.08), hex(0x4a3a2a));
        strokeLine(p, W * 0.75, lw, W * 0.6, H * 0.78, std::max(1.0, W * 0.08), hex(0x4a3a2a));
        rrect(cr, W * 0.55, H * 0.45, W * 0.25, H * 0.15, W * 0.04);
        setCol(cr, dark(c.shirt, 0.8));
        cairo_fill(cr);
    } else {
        // buttons and tears
        for (int i = 0; i < 3; ++i) {
            oval(cr, W * 0.5, H * (0.3 + i * 0.15), std::max(1.0, W * 0.035), std::max(1.0, W * 0.035));
            setCol(cr, dark(c.shirt, 0.5));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// The radius of a figure's head in a frame of w x h pixels; the head's box
// stands centred at the frame's top.
double figureHeadRadius(const Pen& p) {
    return std::min(p.w * 0.26, p.h * 0.17);
}

// A whole figure standing in the frame: legs, body, arms, head. A zombie
// reaches forward (to the right), its far hand short of the frame's side by
// `handIn` pixels more than its own width.
void drawFigure(const Pen& p, const ArtRecipe& s, double handIn) {
    const Words w(s.detail);
    Character c = characterOf(s);
    if (c.person) {
        drawPersonFigure(p, s, c);
        return;
    }
    const bool zombie = !c.player && !c.person && !c.robot;
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    const double lw = p.line();
    const double headR = figureHeadRadius(p);
    const double bodyTop = headR * 1.8 + lw, bodyH = H * 0.36, legTop = bodyTop + bodyH;
    const double bw = std::min(W * 0.5, headR * 2.2);
    const double cx = W / 2;
    const ZombieKind kind = zombieKindOf(w);
    const ZombieLook& look = zombieLookOf(kind);
    // what the zombie carries: on its back behind it, in its hand in front
    const bool carriedBehind =
        zombie && (look.carried == Carried::Wings || look.carried == Carried::Backpack ||
                   look.carried == Carried::Jetpack || look.carried == Carried::Bag ||
                   look.carried == Carried::Glider || look.carried == Carried::Board || look.carried == Carried::Skis);
    // how far each arm reaches forward from its shoulder
    const double reach = std::min(W * 0.3, W - bw * 0.14 - cx - bw * 0.35) - handIn;
    const double handX = cx + bw * 0.35 + reach, handY = bodyTop + bodyH * 0.4;
    if (carriedBehind) drawZombieCarried(p, look, handX, handY, bodyTop, bodyH, bw);
    // legs (a fish's tail takes their place)
    for (int side : {-1, 1}) {
        if (zombie && look.carried == Carried::Tail) break;
        rrect(cr, cx + side * bw * 0.25 - bw * 0.15, legTop - lw, bw * 0.3, H - legTop - headR * 0.3, bw * 0.1);
        if (zombie)
            shadedInked(p, c.trousers, lw);
        else
            inked(p, c.trousers);
        rrect(cr, cx + side * bw * 0.25 - bw * 0.2 + side * bw * 0.05, H - headR * 0.45 - lw, bw * 0.42, headR * 0.45,
              headR * 0.2);
        if (zombie)
            shadedInked(p, c.shoes, lw);
        else
            inked(p, c.shoes);
    }
    // arms reaching forward for zombies, at the sides for people: a
    // zombie's far arm reaches out past its body a little above the near
    // one, behind it, so both hands stand out in front of it and none lies
    // on its chest
    const auto handOf = [&](int side) {
        return side < 0 ? std::make_pair(handX - bw * 0.14, bodyTop + bodyH * 0.16) : std::make_pair(handX, handY);
    };
    for (int side : {-1, 1}) {
        if (zombie)
            strokeLine(p, cx + side * bw * 0.35, bodyTop + bodyH * 0.2, handOf(side).first, handOf(side).second,
                       std::max(2.0, bw * 0.22), dark(c.shirt, 0.85));
        else
            strokeLine(p, cx + side * bw * 0.55, bodyTop + bodyH * 0.15, cx + side * bw * 0.62, bodyTop + bodyH * 0.9,
                       std::max(2.0, bw * 0.22), dark(c.shirt, 0.85));
    }
    inBox(p, cx - bw / 2, bodyTop, bw, bodyH, [&](const Pen& q) {
        ArtRecipe t = s;
        drawTorso(q, t);
    });
    if (zombie)
        for (int side : {-1, 1}) {
            oval(cr, handOf(side).first, handOf(side).second, bw * 0.13, bw * 0.13);
            shadedInked(p, side < 0 ? dark(c.skin, 0.85) : c.skin, lw);
        }
    if (zombie && !carriedBehind) drawZombieCarried(p, look, handX, handY, bodyTop, bodyH, bw);
    inFigureHeadBox(p, [&](const Pen& q) {
        ArtRecipe hd = s;
        // the kind's head as a picture of its own, with its hat and hair
        hd.detail = kind.key + "_portrait_" + (w.has("white") ? "e1" : "a1");
        hd.name = hd.detail + ".png";
        if (!zombie) {
            hd.name = s.name;
            hd.detail = s.detail;
        }
        drawHead(q, hd);
    });
}

// A face laid over a whole figure (the first tutorial character's faces over
// that character): the code puts both at one place with one anchor, so the
// face is a frame of the figure's size, clear but for the figure's head drawn
// where the figure has it, with the person's hair and the expression the
// detail names ("laughing"; none: the figure's own).
void drawFaceOverlay(const Pen& p, const ArtRecipe& s) {
    inFigureHeadBox(p, [&](const Pen& q) { drawHead(q, s); });
}

// A customer sitting in his hover car at the kiosk: head and shoulders over
// the door, a hand on the wheel in front of him (the cars drive to the left);
// the dog sits up with its paws on the door.
void drawCustomer(const Pen& p, const ArtRecipe& s) {
    const Words w(s.detail);
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const double bottom = H * (kCustomerSeatLine + 0.2);
    if (w.has("dog")) {
        const Col fur = hex(0xc89a5a), furDark = hex(0x8a5a2a);
        const double cx = W * 0.5, r = W * 0.26, cy = lw + r * 1.1;
        // the body sitting up, under the head
        rrect(cr, cx - W * 0.24, cy + r * 0.6, W * 0.48, bottom - cy - r * 0.6, W * 0.18);
        inked(p, fur);
        // the paws on the door
        for (int side : {-1, 1}) {
            oval(cr, cx + side * W * 0.14, H * kCustomerSeatLine, W * 0.09, H * 0.05);
            inked(p, light(fur, 0.2));
        }
        // ears, head, snout with its nose, eyes
        for (int side : {-1, 1}) {
            oval(cr, cx + side * r * 0.95, cy + r * 0.25, r * 0.32, r * 0.7);
            inked(p, furDark);
        }
        oval(cr, cx, cy, r, r);
        inked(p, fur);
        oval(cr, cx - r * 0.55, cy + r * 0.35, r * 0.55, r * 0.38);
        inked(p, light(fur, 0.35));
        oval(cr, cx - r * 0.95, cy + r * 0.2, r * 0.16, r * 0.13);
        setCol(cr, kInk);
        cairo_fill(cr);
        oval(cr, cx + r * 0.1, cy - r * 0.2, r * 0.13, r * 0.15);
        setCol(cr, kInk);
        cairo_fill(cr);
        oval(cr, cx - r * 0.5, cy + r * 0.78, r * 0.14, r * 0.2);
        inked(p, hex(0xe8607a));
        return;
    }
    const Character c = characterOf(s);
    const double headR = figureHeadRadius(p);
    const double cx = W / 2, bodyTop = headR * 1.8 + lw;
    const double bw = std::min(W * 0.5, headR * 2.2);
    // the far arm on the wheel, in front of him, and the wheel's rim
    const double wheelX = W * 0.12, wheelY = H * (kCustomerSeatLine - 0.04);
    strokeLine(p, cx - bw * 0.3, bodyTop + H * 0.06, wheelX + W * 0.06, wheelY, std::max(2.0, bw * 0.22),
               dark(c.shirt, 0.7));
    oval(cr, wheelX, wheelY, W * 0.05, H * 0.09);
    setCol(cr, kInk);
    cairo_set_line_width(cr, std::max(1.5, lw * 1.2));
    cairo_stroke(cr);
    // the body, seated: shoulders down to under the door
    inBox(p, cx - bw / 2, bodyTop, bw, bottom - bodyTop, [&](const Pen& q) {
        ArtRecipe t = s;
        drawTorso(q, t);
    });
    // the near arm resting along the door
    strokeLine(p, cx + bw * 0.45, bodyTop + H * 0.05, cx - bw * 0.1, H * kCustomerSeatLine - H * 0.01,
               std::max(2.0, bw * 0.24), dark(c.shirt, 0.85));
    oval(cr, cx - bw * 0.15, H * kCustomerSeatLine - H * 0.01, bw * 0.12, bw * 0.12);
    inked(p, c.skin);
    inFigureHeadBox(p, [&](const Pen& q) {
        ArtRecipe hd = s;
        drawHead(q, hd);
    });
}

void drawWorn(const Pen& p, const ArtRecipe& s) {
    const Words w(s.detail);
    cairo_t* cr = p.cr;
    const double fw = kWornFigureW * p.u, fh = kWornFigureH * p.u;
    inBox(p, (p.w - fw) / 2, (p.h - fh) / 2, fw, fh, [&](const Pen& f) {
        ArtRecipe tam = s;
        tam.name = "accessories_tam.png";
        tam.detail = "hunter";
        tam.kind = "picture";
        const Character c = characterOf(tam);
        const double lw = f.line();
        const double r = figureHeadRadius(f);
        const double cx = f.w / 2, cy = lw + r; // the head's centre (its box from the frame's top)
        if (w.has("moustaches")) {
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx, cy + r * 0.3);
                cairo_curve_to(cr, cx + side * r * 0.3, cy + r * 0.12, cx + side * r * 0.6, cy + r * 0.2,
                               cx + side * r * 0.7, cy + r * 0.5);
                cairo_curve_to(cr, cx + side * r * 0.5, cy + r * 0.42, cx + side * r * 0.25, cy + r * 0.48, cx,
                               cy + r * 0.42);
                cairo_close_path(cr);
                inked(f, hex(0x3a2614));
            }
            return;
        }
        if (w.has("legs")) {
            // the figure's legs (as drawFigure places them) in the suit's green
            const double bodyTop = r * 1.8 + lw, legTop = bodyTop + f.h * 0.36;
            const double bw = std::min(f.w * 0.5, r * 2.2);
            for (int side : {-1, 1}) {
                rrect(cr, cx + side * bw * 0.25 - bw * 0.17, legTop - lw, bw * 0.34, f.h - legTop - r * 0.3, bw * 0.1);
                inked(f, hex(0x5a9a3a));
            }
            return;
        }
        // the figure from the chest up, drawn as the figure draws itself,
        // fading out below every preview's clip line (the figure itself
        // shows there), so that alone (a shop tile's icon) the bust ends
        // softly rather than cut along a line
        cairo_push_group(cr);
        drawFigure(f, tam);
        cairo_pop_group_to_source(cr);
        cairo_pattern_t* fade = fadeMask(0, f.h * 0.47, 0, f.h * 0.56, 1, 0);
        cairo_mask(cr, fade);
        cairo_pattern_destroy(fade);
        // the helmet comes off: hair where it was
        const double rx = r * 1.1 - lw, ry = r - lw;
        cairo_save(cr);
        oval(cr, cx, cy, rx, ry);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, f.w, cy - ry * 0.2);
        setCol(cr, c.hair);
        cairo_fill(cr);
        cairo_restore(cr);
        if (w.any({"scarf", "bandana"})) {
            // a band round the forehead, knotted at the back
            cairo_save(cr);
            oval(cr, cx, cy, rx + lw, ry + lw);
            cairo_clip(cr);
            cairo_rectangle(cr, 0, cy - ry * 0.75, f.w, ry * 0.45);
            inked(f, hex(0xc8302a));
            cairo_restore(cr);
            for (int i = 0; i < 2; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx - rx * 0.95, cy - ry * 0.55);
                cairo_line_to(cr, cx - rx * (1.5 + 0.15 * i), cy - ry * (0.2 - 0.35 * i));
                cairo_line_to(cr, cx - rx * (1.3 + 0.15 * i), cy - ry * (0.05 - 0.35 * i));
                cairo_close_path(cr);
                inked(f, hex(0xc8302a));
            }
            return;
        }
        // horns for the horned ones, under the hat's edge
        if (w.any({"devil", "goat", "dragon"})) {
            const Col horn = w.has("devil") ? hex(0xd03020) : hex(0xe8dcc0);
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx + side * r * 0.45, cy - r * 0.6);
                cairo_curve_to(cr, cx + side * r * 0.7, cy - r * 1.2, cx + side * r * 1.0, cy - r * 1.35,
                               cx + side * r * 1.15, cy - r * 1.55);
                cairo_line_to(cr, cx + side * r * 0.85, cy - r * 0.55);
                cairo_close_path(cr);
                inked(f, horn);
            }
        }
        // the hat: its brim across the brow, its crown over the head
        const double bw = r * 2.6, bh = r * 1.8;
        inBox(f, cx - bw / 2, cy - r * 0.2 - bh * 0.76, bw, bh, [&](const Pen& q) { drawHat(q, w, hashName(s.name)); });
        if (w.has("chicken")) {
            // a red comb on top
            for (int i = 0; i < 3; ++i) {
                oval(cr, cx + (i - 1) * r * 0.3, cy - r * 1.25 - (i == 1 ? r * 0.12 : 0), r * 0.18, r * 0.24);
                inked(f, hex(0xd8302a));
            }
        }
    });
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

// A zombie's hair, laid over the top of its head: a shaggy mop of tufts
// across the frame's width, falling over the forehead at its foot, in the
// character's hair colour.
void drawHair(const Pen& p, const ArtRecipe& s, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w, h = p.h;
    const Col hair = characterOf(s).hair;
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.04, h * 0.9);
    cairo_curve_to(cr, w * 0.02, h * 0.3, w * 0.3, h * 0.05, w * 0.5, h * 0.06);
    cairo_curve_to(cr, w * 0.74, h * 0.05, w * 0.98, h * 0.3, w * 0.96, h * 0.9);
    const int tufts = 7;
    for (int i = tufts; i > 0; --i) {
        const double x1 = w * (0.04 + 0.92 * (i - 1) / tufts), xm = w * (0.04 + 0.92 * (i - 0.5) / tufts);
        const double drop = h * (0.62 + 0.3 * rnd(seed, i));
        cairo_line_to(cr, xm, drop);
        cairo_line_to(cr, x1, h * (0.55 + 0.1 * rnd(seed, i + 9)));
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    inked(p, hair);
    for (int i = 0; i < 5; ++i) {
        const double x = w * (0.2 + 0.15 * i);
        cairo_new_path(cr);
        cairo_move_to(cr, x, h * 0.18);
        cairo_curve_to(cr, x + w * 0.04, h * 0.3, x - w * 0.02, h * 0.45, x + w * 0.02, h * 0.55);
        setCol(cr, light(hair, 0.25));
        cairo_set_line_width(cr, std::max(1.0, l * 0.6));
        cairo_stroke(cr);
    }
}

// A five-star worker's clothes over its torso: a work overall's bib with its
// two straps, a pocket and the buttons, in a colour of its own.
void drawOverall(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w, h = p.h;
    static const uint32_t cols[] = {0x3a6ab8, 0x4a8a4a, 0xd8782a, 0x8a4ab0};
    const Col cloth = hex(cols[seed % 4]);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2 + side * w * 0.3, l);
        cairo_line_to(cr, w / 2 + side * w * 0.4, l);
        cairo_line_to(cr, w / 2 + side * w * 0.32, h * 0.42);
        cairo_line_to(cr, w / 2 + side * w * 0.2, h * 0.42);
        cairo_close_path(cr);
        inked(p, dark(cloth, 0.85));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.2, h * 0.36);
    cairo_line_to(cr, w * 0.8, h * 0.36);
    cairo_line_to(cr, w * 0.86, h - l);
    cairo_line_to(cr, w * 0.14, h - l);
    cairo_close_path(cr);
    inked(p, cloth);
    rrect(cr, w * 0.34, h * 0.5, w * 0.32, h * 0.2, w * 0.04);
    fillStroke(p, light(cloth, 0.15), dark(cloth, 0.5), std::max(1.0, l * 0.6));
    for (int side : {-1, 1}) {
        oval(cr, w / 2 + side * w * 0.24, h * 0.42, w * 0.04, w * 0.04);
        fillStroke(p, hex(0xf0c040), kInk, std::max(1.0, l * 0.5));
    }
    strokeLine(p, w * 0.5, h * 0.72, w * 0.5, h - l, std::max(1.0, l * 0.6), dark(cloth, 0.5));
}

void paintHair(const Job& j) {
    drawHair(j.p, j.s, j.seed);
}

void paintClothes(const Job& j) {
    drawOverall(j.p, j.seed);
}

void paintHead(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawHead(p, s);
}

void paintLimb(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawLimb(p, s);
}

void paintTorso(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawTorso(p, s);
}

// The hunter's own puppet pieces, each a subject of its own (the robot
// body's pieces are the plain head, torso and limbs).
void paintHunterhead(const Job& j) {
    drawHunterHead(j.p, characterOf(j.s), faceOf(Words(j.s.detail)));
}
void paintHuntertorso(const Job& j) {
    drawHunterTorso(j.p, characterOf(j.s));
}
void paintHuntershoulder(const Job& j) {
    drawHunterUpperArm(j.p, characterOf(j.s));
}
void paintHunterarm(const Job& j) {
    drawHunterForearm(j.p, characterOf(j.s), 5);
}
void paintHunterbackarm(const Job& j) {
    drawHunterForearm(j.p, characterOf(j.s), 13);
}
void paintHunterbelt(const Job& j) {
    drawHunterBelt(j.p);
}
void paintHunterthigh(const Job& j) {
    drawHunterThigh(j.p, characterOf(j.s));
}
void paintHuntershin(const Job& j) {
    drawHunterShin(j.p, characterOf(j.s));
}
void paintHunterboot(const Job& j) {
    drawHunterBoot(j.p, characterOf(j.s));
}
void paintHunterantenna(const Job& j) {
    drawHunterAntenna(j.p);
}
void paintHunterknob(const Job& j) {
    drawHunterKnob(j.p);
}

// A whole figure inside its frame. What a zombie holds out (its hands
// reaching forward, a club, an umbrella, a bubble) or carries at its side (a
// board, wings) may reach past the frame's sides, and a small figure's shoes
// past its foot, where the frame would cut them along a straight edge. The
// figure is drawn aside to see how far it reaches: what its hands hold out
// past the side, they draw back (not into its chest); what still reaches out,
// the figure is drawn smaller for, about the middle of its feet (and lifted,
// when its feet reach the foot), so that all of it stays a pixel inside.
void paintFigure(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    struct Ink {
        double x0 = 0, y0 = 0, w = 0, h = 0;
    };
    const auto inkOf = [&](double handIn) {
        cairo_surface_t* aside = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* ac = cairo_create(aside);
        cairo_set_antialias(ac, cairo_get_antialias(p.cr));
        drawFigure(Pen{ac, p.w, p.h, p.u}, s, handIn);
        cairo_destroy(ac);
        Ink ink;
        cairo_recording_surface_ink_extents(aside, &ink.x0, &ink.y0, &ink.w, &ink.h);
        cairo_surface_destroy(aside);
        return ink;
    };
    constexpr double margin = 1; // pixels kept clear at each side
    Ink ink = inkOf(0);
    double handIn = 0;
    if (ink.x0 + ink.w > p.w - margin) {
        handIn = std::min(ink.x0 + ink.w - (p.w - margin), p.w * 0.08);
        ink = inkOf(handIn);
    }

    const double cx = p.w / 2, foot = ink.y0 + ink.h;
    const double lift = std::max(0.0, foot - (p.h - margin));
    double scale = 1;
    if (ink.w > 0 && ink.h > 0) {
        if (ink.x0 < margin) scale = std::min(scale, (cx - margin) / (cx - ink.x0));
        if (ink.x0 + ink.w > p.w - margin) scale = std::min(scale, (p.w - margin - cx) / (ink.x0 + ink.w - cx));
        if (ink.y0 - lift < margin) scale = std::min(scale, (foot - lift - margin) / (foot - ink.y0));
    }
    if (scale >= 1 && lift <= 0) {
        drawFigure(p, s, handIn);
        return;
    }
    cairo_save(p.cr);
    cairo_translate(p.cr, cx, foot - lift);
    cairo_scale(p.cr, scale, scale);
    cairo_translate(p.cr, -cx, -foot);
    drawFigure(p, s, handIn);
    cairo_restore(p.cr);
}

void paintCustomer(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawCustomer(p, s);
}

void paintKeeper(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    // The kiosk's keeper behind the counter: the stand puts him on a
    // point a third of the way up his frame, with the counter's foot a
    // little above his frame's bottom. He stands on the booth's floor
    // behind the counter, so his feet end above that foot, with room to
    // stretch when he cheers; nothing of him shows under the counter, and
    // his head stays under the sign.
    inBox(p, 0, p.h * kKeeperHeadRoom, p.w, p.h * (1 - kKeeperFootRoom - kKeeperHeadRoom),
          [&](const Pen& q) { drawFigure(q, s); });
}

void paintFace(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawFaceOverlay(p, s);
}

void paintWorn(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawWorn(p, s);
}

bool finishHead(Canvas& c, const ArtRecipe& s, int /*scale*/) {
    const Words w(s.detail);
    if (w.tokens.empty() || w.tokens.back() != "grey") return false;
    // The grey variant of a head stands for a kind not yet caught (the
    // map's strip, the machine's bar): the same face in pale, flat greys,
    // so it reads as not yet had beside the coloured heads of the kinds
    // the player has.
    auto& p = c.pixels();
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        const float lum = 0.299f * p[i] + 0.587f * p[i + 1] + 0.114f * p[i + 2];
        const auto grey = static_cast<uint8_t>(std::lround(std::min(255.f, 70 + 0.6f * lum)));
        p[i] = p[i + 1] = p[i + 2] = grey;
    }
    return true;
}

} // namespace resgen::art
