// Buildings: houses, the city's roofs and facades, neon signs, hiding
// places, lanterns and lamp posts (the skyline is in CitySkyline.cpp, the
// snow's frozen rock in FrozenGround.cpp).

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

void drawBuilding(const Pen& p, const std::string& theme, const Words& w, uint32_t seed) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    if (w.any({"brick", "wall"})) {
        // a wall of bricks, edge to edge (it is tiled)
        Col brick = w.has("white") ? hex(0xf2f2f2) : t.wall;
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, dark(brick, 0.75));
        cairo_fill(cr);
        const double bh = std::max(4.0 * p.u, p.h / 8), bw = bh * 2.2;
        for (int r = 0; r * bh < p.h; ++r)
            for (double x = (r & 1) ? -bw / 2 : 0; x < p.w; x += bw) {
                cairo_rectangle(cr, x + p.u * 0.5, r * bh + p.u * 0.5, bw - p.u, bh - p.u);
                setCol(cr, brick);
                cairo_fill(cr);
            }
        return;
    }
    if (w.has("chimney") && w.has("foot")) {
        // the lead collar round a chimney's foot, at the foot of its frame
        cairo_rectangle(cr, p.w * 0.06, p.h * 0.6, p.w * 0.88, p.h * 0.4 - p.line());
        inked(p, hex(0x59606a));
        return;
    }
    if (w.has("chimney")) {
        drawChimney(p, t.wall, seed);
        return;
    }
    if (w.has("window")) {
        rrect(cr, p.line(), p.line(), p.w - 2 * p.line(), p.h - 2 * p.line(), p.line());
        fillStroke(p, w.has("on") || w.has("light") ? hex(0xffe08a) : hex(0x6a90b8), hex(0x5a4030), p.line() * 1.5);
        strokeLine(p, p.w / 2, p.line(), p.w / 2, p.h - p.line(), p.line(), hex(0x5a4030));
        strokeLine(p, p.line(), p.h / 2, p.w - p.line(), p.h / 2, p.line(), hex(0x5a4030));
        return;
    }
    if (w.any({"sign", "neonsign"})) {
        rrect(cr, p.line(), p.line(), p.w - 2 * p.line(), p.h - 2 * p.line(), p.h * 0.2);
        fillStroke(p, hex(0x2a2040), hex(0xff5ac8), p.line() * 1.5);
        return;
    }
    const bool house =
        w.any({"house", "kiosk", "shop", "factory", "powerplant", "waterplant", "laboratory", "smelting", "office"}) ||
        theme != "city";
    const double roof = house ? p.w * 0.45 : 0;
    const double base = p.h - p.line(), bh = std::max(p.h * 0.3, p.h - p.line() * 2 - roof);
    buildingShape(p, t, p.w * 0.1, base, p.w * 0.8, bh, seed, house);
    // a beach house stands on a plinth in heaped sand, not flat on the beach
    if (theme == "beach" && house) drawBeachHouseFoot(p, p.w * 0.1, base, p.w * 0.8, bh, seed);
}

RoofPiece roofPieceOf(const std::string& subject) {
    static const struct {
        const char* subject;
        const char* piece;
        Surface surface;
    } kinds[] = {{"steelroof", "roof", Surface::Metal},
                 {"lawnroof", "roof", Surface::Garden},
                 {"steelroofedge", "roofedge", Surface::Metal},
                 {"lawnroofedge", "roofedge", Surface::Garden},
                 {"steelramp", "ramp", Surface::Metal}};
    for (const auto& k : kinds)
        if (subject == k.subject) return {k.piece, k.surface};
    return {subject, Surface::Brick};
}

// The rim from (x0, y0) to (x1, y1) (pixels), its top on that line.
void roofRim(const Pen& p, Surface s, double x0, double y0, double x1, double y1) {
    cairo_t* cr = p.cr;
    const double u = p.u, len = x1 - x0;
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, (y1 - y0) / len, 0, 1, x0, y0);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, 0, -2 * u, len, 24 * u);
    cairo_clip(cr);
    if (s == Surface::Brick) {
        cairo_rectangle(cr, 0, 6 * u, len, 14 * u);
        setCol(cr, kBrick);
        cairo_fill(cr);
        for (double x = 0; x < len; x += 20 * u) {
            strokeLine(p, x, 6 * u, x, 13 * u, std::max(1.0, u), dark(kBrick, 0.6));
            strokeLine(p, x + 10 * u, 13 * u, x + 10 * u, 20 * u, std::max(1.0, u), dark(kBrick, 0.6));
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        strokeLine(p, -u, 13 * u, len + u, 13 * u, std::max(1.0, u), dark(kBrick, 0.6));
        cairo_rectangle(cr, 0, -2 * u, len, 8 * u);
        vgrad(cr, -2 * u, 6 * u, light(kCoping, 0.3), kCoping);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 6 * u, len, 1.5 * u);
        setCol(cr, dark(kCoping, 0.55));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 19 * u, len, 1.5 * u);
        setCol(cr, dark(kBrick, 0.5));
        cairo_fill(cr);
    } else if (s == Surface::Metal) {
        cairo_rectangle(cr, 0, -1 * u, len, 21 * u);
        vgrad(cr, -u, 20 * u, light(kSteel, 0.35), dark(kSteel, 0.75));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, -1 * u, len, 1.5 * u);
        setCol(cr, light(kSteel, 0.6));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 18.5 * u, len, 1.5 * u);
        setCol(cr, dark(kSteel, 0.45));
        cairo_fill(cr);
        for (double x = 0; x < len; x += 20 * u) {
            // a seam in the middle of each plate's 20 points, rivets either side
            strokeLine(p, x + 10 * u, 1 * u, x + 10 * u, 18 * u, std::max(1.0, 0.8 * u), dark(kSteel, 0.55));
            for (double y : {5.0, 14.0}) {
                oval(cr, x + 6 * u, y * u, 1.3 * u, 1.3 * u);
                oval(cr, x + 14 * u, y * u, 1.3 * u, 1.3 * u);
                setCol(cr, dark(kSteel, 0.5));
                cairo_fill(cr);
            }
        }
    } else {
        // A bed of soil planted on the roof's stone coping: a roof garden,
        // not a strip of field laid along the top of a wall.
        cairo_rectangle(cr, 0, 3 * u, len, 10 * u);
        vgrad(cr, 3 * u, 13 * u, kEarth, dark(kEarth, 0.7));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 13 * u, len, 7 * u);
        vgrad(cr, 13 * u, 20 * u, light(kCoping, 0.3), kCoping);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 13 * u, len, 1.2 * u);
        setCol(cr, dark(kCoping, 0.55));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 18.5 * u, len, 1.5 * u);
        setCol(cr, dark(kCoping, 0.45));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, -1 * u, len, 6 * u);
        setCol(cr, kLawn);
        cairo_fill(cr);
        // tufts along the top, whole within each 20 points
        for (double x = 0; x < len; x += 5 * u) {
            cairo_move_to(cr, x + 0.5 * u, 0);
            cairo_line_to(cr, x + 2.5 * u, -2 * u);
            cairo_line_to(cr, x + 4.5 * u, 0);
            cairo_close_path(cr);
        }
        setCol(cr, kLawn);
        cairo_fill(cr);
        for (double x = 0; x < len; x += 10 * u) {
            oval(cr, x + 5 * u, 9 * u, 1.2 * u, 1 * u);
            setCol(cr, dark(kEarth, 0.6));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// A flat roof's top behind its rim (y: the roof line, pixels): 18 points of
// gravel, tar paper or planting going back to the far parapet, and what
// stands on a roof as its detail names it ("skylight", "vent", "aircon",
// "antenna"), each whole inside the tile and clear of its sides so tiles
// join. Nothing reaches the tile's top 12 points.
void roofDeck(const Pen& p, Surface s, const Words& w, double y) {
    cairo_t* cr = p.cr;
    const double u = p.u, back = y - 18 * u;
    const Col deck = s == Surface::Metal ? hex(0x6e7884) : s == Surface::Garden ? dark(kLawn, 0.8) : hex(0x8c8680);
    cairo_rectangle(cr, 0, back, p.w, y - back + 2 * u);
    vgrad(cr, back, y, dark(deck, 0.75), deck);
    cairo_fill(cr);
    // the deck's grain: gravel specks, tar-paper seams or leaves, every 20
    // points across so tiles join
    for (double x = 0; x < p.w; x += 20 * u)
        for (int k = 0; k < 4; ++k) {
            const double fx = x + (2.5 + 5 * k) * u, fy = back + (4 + 3.5 * ((k * 7) % 4)) * u;
            if (s == Surface::Metal) {
                strokeLine(p, x + 10 * u, back + u, x + 10 * u, y - u, std::max(1.0, 0.8 * u), dark(deck, 0.7));
                break;
            }
            oval(cr, fx, fy, 1.3 * u, 1 * u);
            setCol(cr, s == Surface::Garden ? light(kLawn, 0.3) : (k % 2 ? light(deck, 0.35) : dark(deck, 0.6)));
            cairo_fill(cr);
        }
    // the far parapet, low along the back of the roof
    cairo_rectangle(cr, 0, back - 4 * u, p.w, 4 * u);
    setCol(cr, dark(kCoping, 0.8));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, back, p.w, 1.2 * u);
    setCol(cr, dark(kCoping, 0.5));
    cairo_fill(cr);
    const double cx = p.w / 2, foot = y - 7 * u;
    const double l = std::max(1.0, 1.2 * u);
    if (w.has("skylight")) {
        // a glazed roof light: a low curb carrying a ridge of glass panes
        // in their bars, the night sky's blue on the glass with its shine
        // and the room's warm light under it (a flat yellow frame with
        // slats read as a bench or a trap)
        const double sw = std::min(p.w - 24 * u, 56 * u), curbH = 4 * u, glassH = 12 * u;
        const double x0 = cx - sw / 2, x1 = cx + sw / 2, base = foot - curbH, ridge = base - glassH;
        cairo_rectangle(cr, x0, base, sw, curbH);
        fillStroke(p, hex(0x9a9690), hex(0x3a3a44), l);
        const auto glass = [&]() {
            cairo_new_path(cr);
            cairo_move_to(cr, x0 + 2 * u, base);
            cairo_line_to(cr, x0 + 12 * u, ridge);
            cairo_line_to(cr, x1 - 12 * u, ridge);
            cairo_line_to(cr, x1 - 2 * u, base);
            cairo_close_path(cr);
        };
        glass();
        vgradStops(cr, ridge, base, {{0, hex(0x5f86b4)}, {0.55, hex(0x3e5f8e)}, {1, hex(0xe8c468)}});
        cairo_fill(cr);
        cairo_save(cr);
        glass();
        cairo_clip(cr);
        // the shine: two pale streaks slanting across the panes
        for (double k : {0.22, 0.62}) {
            const double sx = x0 + sw * k;
            polyPath(p, {{sx / p.w, base / p.h},
                         {(sx + 5 * u) / p.w, base / p.h},
                         {(sx + 13 * u) / p.w, ridge / p.h},
                         {(sx + 8 * u) / p.w, ridge / p.h}});
            setCol(cr, alpha(kWhiteC, 0.45));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        // the glazing bars: the ridge, a bar across the slope and the
        // bars between the panes
        for (double f : {-0.3, -0.1, 0.1, 0.3})
            strokeLine(p, cx + sw * f * 1.1, base, cx + sw * f * 0.7, ridge, l, hex(0x3a3a44));
        strokeLine(p, x0 + 7 * u, base - glassH / 2, x1 - 7 * u, base - glassH / 2, l * 0.8, hex(0x3a3a44));
        glass();
        setCol(cr, hex(0x3a3a44));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        strokeLine(p, x0 + 12 * u, ridge, x1 - 12 * u, ridge, l * 1.6, hex(0x5a5a64));
    }
    if (w.has("vent")) {
        // a vent pipe with its cowl, off the middle
        const double vx = cx + (w.has("skylight") ? p.w * 0.32 : -p.w * 0.18);
        cairo_rectangle(cr, vx - 3.5 * u, foot - 22 * u, 7 * u, 22 * u);
        fillStroke(p, kSteel, dark(kSteel, 0.45), l);
        polyPath(p, {{(vx - 9 * u) / p.w, (foot - 22 * u) / p.h},
                     {(vx + 9 * u) / p.w, (foot - 22 * u) / p.h},
                     {(vx + 5 * u) / p.w, (foot - 30 * u) / p.h},
                     {(vx - 5 * u) / p.w, (foot - 30 * u) / p.h}});
        fillStroke(p, light(kSteel, 0.2), dark(kSteel, 0.45), l);
    }
    if (w.has("aircon")) {
        // an air-conditioning box with its round fan grille
        const double ax = cx + p.w * 0.2, aw = 34 * u, ah = 22 * u;
        rrect(cr, ax - aw / 2, foot - ah, aw, ah, 2 * u);
        fillStroke(p, hex(0xc8ccd0), hex(0x4a4e56), l);
        oval(cr, ax - aw * 0.18, foot - ah / 2, 8 * u, 8 * u);
        fillStroke(p, hex(0x5a5e66), hex(0x3a3e46), l);
        for (int k = 0; k < 3; ++k)
            strokeLine(p, ax + aw * 0.15, foot - ah * (0.3 + 0.2 * k), ax + aw * 0.4, foot - ah * (0.3 + 0.2 * k), l,
                       hex(0x7a7e86));
    }
    if (w.has("antenna")) {
        // a television aerial on a thin mast
        const double mx = cx - p.w * 0.3;
        strokeLine(p, mx, foot, mx, y - 36 * u, l * 1.3, hex(0x3a3e46));
        for (int k = 0; k < 3; ++k) {
            const double ay = y - (34 - 7 * k) * u, half = (12 - 3 * k) * u;
            strokeLine(p, mx - half, ay, mx + half, ay, l, hex(0x3a3e46));
        }
    }
}

// The cornice under a roof's rim (its top at y, pixels): a band of stone
// with a row of dentils, and the shade it casts on the wall under it.
void roofCornice(const Pen& p, double y) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    cairo_rectangle(cr, 0, y, p.w, 6 * u);
    setCol(cr, dark(kCoping, 0.85));
    cairo_fill(cr);
    for (double x = 0; x < p.w; x += 10 * u) {
        cairo_rectangle(cr, x + 2 * u, y + 6 * u, 6 * u, 6 * u);
        setCol(cr, dark(kCoping, 0.7));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, y + 12 * u, p.w, 1.5 * u);
    setCol(cr, dark(kCoping, 0.5));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, y + 13.5 * u, p.w, 14 * u);
    vgrad(cr, y + 13.5 * u, y + 27.5 * u, alpha(kInk, 0.45), alpha(kInk, 0));
    cairo_fill(cr);
}

void drawCityRoof(const Pen& p, const std::string& recipe, Surface s, const Words& w) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    if (recipe == "roof") {
        // a flat tile: the roof line is the middle, the roof's top seen a
        // little from above behind it and its cornice under the rim
        roofDeck(p, s, w, p.h / 2);
        roofRim(p, s, 0, p.h / 2, p.w, p.h / 2);
        roofCornice(p, p.h / 2 + 20 * u);
    } else if (recipe == "roofedge") {
        // the roof ends at the left of the frame's right side with a cornice
        // that juts out and down (as its ground shape does)
        const double y = p.h - 80 * u, x = p.w;
        const bool wide = w.has("wide");
        // A narrow cap ends flush with the side wall's face under it, a
        // wide one at its rim, where the level steps the wall out to it.
        const double face = 40 * 0.24 * u;
        const double out = wide ? 26 * u : face;
        const Col body = s == Surface::Metal ? kSteel : s == Surface::Garden ? kEarth : kCoping;
        // Under the cornice the level draws the building's own side wall,
        // in its colour, from the roof line down to the ground or the lower
        // roof beside it; its side face lies 9.6 points (a quarter of its
        // 40) out from the roof's end, and under a wide cornice the level
        // steps that wall out to the rim. So the cap keeps to the cornice
        // and draws nothing under it: courses of brick corbelled out over
        // the stepped-out wall, in a colour of their own, read as a row of
        // loose bricks hanging under the roof, and a corner pier ending at
        // the frame's foot hung there as a stub.
        roofRim(p, s, x - out, y, x, y);
        // The corner: the rim's end face in shade, and over it the end
        // stone of the coping (or the metal's folded end), a little proud
        // of the rim's top and its end, so the roof reads as finished there
        // and not as a strip cut off.
        const double l = std::max(1.0, 1.2 * u);
        cairo_rectangle(cr, x - out, y + 6 * u, 3 * u, 14 * u);
        setCol(cr, alpha(kInk, 0.4));
        cairo_fill(cr);
        const Col stone = s == Surface::Metal ? light(kSteel, 0.25) : light(kCoping, 0.2);
        rrect(cr, x - out - u, y - 3.5 * u, 9 * u, 10 * u, 1.2 * u);
        fillStroke(p, stone, dark(body, 0.45), l);
        strokeLine(p, x - out + 0.5 * u, y - 2 * u, x - out + 0.5 * u, y + 5 * u, l, light(stone, 0.5));
        cairo_move_to(cr, x - out, y + 6 * u);
        cairo_line_to(cr, x - out, y + 20 * u);
        setCol(cr, dark(body, 0.45));
        cairo_set_line_width(cr, std::max(1.0, 1.5 * u));
        cairo_stroke(cr);
        if (s == Surface::Metal && wide) {
            // a railing post at the roof's end
            strokeLine(p, x - out + 11 * u, y - 2 * u, x - out + 11 * u, y - 30 * u, 3 * u, dark(kSteel, 0.6));
            strokeLine(p, x - out + 11 * u, y - 28 * u, x, y - 28 * u, 2.5 * u, dark(kSteel, 0.6));
        }
    } else if (recipe == "facade" && w.has("brick")) {
        // two bricks showing through the plaster, lighter than the wall
        for (int i = 0; i < 2; ++i) {
            rrect(cr, u + (i ? p.w * 0.3 : 0), u + i * p.h / 2, p.w * 0.7 - 2 * u, p.h / 2 - 2 * u, u);
            fillStroke(p, kWhiteC, hex(0x9a9a9a), std::max(1.0, u));
        }
    } else if (recipe == "facade") {
        // stretched over a building's front and tinted with its colour: a
        // shade under white, so the bricks and sills on it show lighter
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, hex(0xe4e4e4));
        cairo_fill(cr);
    } else if (recipe == "sidewall") {
        // a building's corner, tiled down the wall and tinted: light bricks in
        // rows of 9 points (twelve to a tile, so tiles join) with joints as
        // dark as the front's beside it, the side face left of the corner
        // line in shade
        const double corner = p.w * 0.24, rowH = p.h / 12, joint = 1.1 * u;
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, hex(0x1e1e1e));
        cairo_fill(cr);
        for (int r = 0; r < 12; ++r) {
            const double off = (r & 1) ? 0 : 9 * u;
            for (double bx = corner - 18 * u + off; bx < p.w; bx += 18 * u) {
                const double x0 = std::max(corner + u, bx + joint), x1 = std::min(p.w, bx + 18 * u - joint);
                if (x1 <= x0) continue;
                cairo_rectangle(cr, x0, r * rowH + joint, x1 - x0, rowH - 2 * joint);
            }
        }
        setCol(cr, kWhiteC);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 0, corner, p.h);
        setCol(cr, hex(0x8c8c8c));
        cairo_fill(cr);
        cairo_rectangle(cr, corner - u, 0, 2 * u, p.h);
        setCol(cr, hex(0x5c5c5c));
        cairo_fill(cr);
    }
}

// A neon sign on a wall: a dark board in a steel frame with its glass tubes
// unlit, or (frames _1 and _2) the tubes' light, dim and bright, laid over
// it. A tube runs round the board's edge inside the frame, so any part of a
// sign a button or a roof leaves in view still reads as a lit sign, never
// as a dark hole in the wall.
void drawNeonSign(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const int n = numberIn(w);
    const bool board = n < 0;
    const Col tube = w.has("food") ? hex(0xffd040) : w.has("dragon") ? hex(0x40f0a0) : hex(0xff5ac8);
    const double m = 6 * u;
    const double rim = 4 * u;
    if (board) {
        // the steel frame, then the board inside it
        rrect(cr, m, m, p.w - 2 * m, p.h - 2 * m, 6 * u);
        fillStroke(p, hex(0x7a7688), hex(0x2a2632), std::max(1.0, 1.5 * u));
        rrect(cr, m + rim, m + rim, p.w - 2 * (m + rim), p.h - 2 * (m + rim), 4 * u);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, m, 0, p.h - m);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.23, 0.18, 0.29);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.15, 0.11, 0.20);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // a bolt in each corner of the frame
        for (double bx : {m + rim / 2, p.w - m - rim / 2})
            for (double by : {m + rim / 2, p.h - m - rim / 2}) {
                cairo_arc(cr, bx, by, 1.2 * u, 0, 2 * M_PI);
                setCol(cr, hex(0xb8b4c4));
                cairo_fill(cr);
            }
        // the brackets it hangs on
        for (double bx : {p.w * 0.3, p.w * 0.7}) {
            cairo_rectangle(cr, bx - 2 * u, 1 * u, 4 * u, m);
            setCol(cr, hex(0x6a6674));
            cairo_fill(cr);
        }
    }
    // the tubes' path: the edge tube, then the sign's picture
    const double inset = m + rim + 3 * u;
    auto tubes = [&]() {
        cairo_new_path(cr);
        rrect(cr, inset, inset, p.w - 2 * inset, p.h - 2 * inset, 5 * u);
        cairo_new_sub_path(cr);
        const double cx = p.w / 2, cy = p.h / 2;
        if (w.has("food")) {
            // a bowl of noodles with chopsticks, and steam at each side
            cairo_arc(cr, cx, cy - 2 * u, p.h * 0.24, 0, M_PI);
            cairo_close_path(cr);
            cairo_move_to(cr, cx + p.h * 0.05, cy - p.h * 0.1);
            cairo_line_to(cr, cx + p.h * 0.4, cy - p.h * 0.3);
            cairo_move_to(cr, cx + p.h * 0.12, cy - p.h * 0.06);
            cairo_line_to(cr, cx + p.h * 0.45, cy - p.h * 0.2);
            for (double sx : {p.w * 0.2, p.w * 0.8}) {
                cairo_move_to(cr, sx, cy + p.h * 0.16);
                cairo_curve_to(cr, sx - p.h * 0.1, cy + p.h * 0.04, sx + p.h * 0.1, cy - p.h * 0.04, sx,
                               cy - p.h * 0.16);
            }
        } else if (w.has("dragon")) {
            // a winding dragon with its head at the right
            const double x0 = p.w * 0.15, x1 = p.w * 0.72;
            cairo_move_to(cr, x0, cy);
            for (int i = 0; i < 4; ++i) {
                const double a = x0 + (x1 - x0) * i / 4, b = x0 + (x1 - x0) * (i + 1) / 4;
                cairo_curve_to(cr, a + (b - a) * 0.3, cy + ((i & 1) ? 1 : -1) * p.h * 0.25, a + (b - a) * 0.7,
                               cy + ((i & 1) ? 1 : -1) * p.h * 0.25, b, cy);
            }
            cairo_new_sub_path(cr);
            cairo_arc(cr, p.w * 0.78, cy - p.h * 0.05, p.h * 0.12, 0, 2 * M_PI);
            cairo_move_to(cr, p.w * 0.86, cy - p.h * 0.12);
            cairo_line_to(cr, p.w * 0.89, cy - p.h * 0.26);
        } else {
            // a shop's open sign: a lit door between two lamps
            cairo_rectangle(cr, cx - p.h * 0.12, p.h * 0.3, p.h * 0.24, p.h * 0.4);
            for (int i = 0; i < 2; ++i) {
                const double sx = i ? p.w * 0.75 : p.w * 0.25;
                cairo_new_sub_path(cr);
                cairo_arc(cr, sx, cy, p.h * 0.1, 0, 2 * M_PI);
            }
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (board) {
        // unlit glass: pale tubes with a darker core
        tubes();
        setCol(cr, mix(hex(0x8a8098), tube, 0.25));
        cairo_set_line_width(cr, 3 * u);
        cairo_stroke(cr);
        tubes();
        setCol(cr, hex(0x4a4256));
        cairo_set_line_width(cr, 1 * u);
        cairo_stroke(cr);
        return;
    }
    const double glow = n == 2 ? 1.0 : 0.45;
    tubes();
    setCol(cr, alpha(tube, 0.3 * glow));
    cairo_set_line_width(cr, 8 * u);
    cairo_stroke(cr);
    tubes();
    setCol(cr, alpha(tube, glow));
    cairo_set_line_width(cr, 3 * u);
    cairo_stroke(cr);
    tubes();
    setCol(cr, alpha(light(tube, 0.7), glow));
    cairo_set_line_width(cr, 1.2 * u);
    cairo_stroke(cr);
}

// The window of the room under a roof's hatch, where a zombie waits to climb
// out: a warm-lit opening without glazing bars, so the hiding zombie's head
// the game swings in front of it shows whole inside the frame, with drawn
// curtains at its sides and a sill below.
void drawHidingWindow(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Col wood = hex(0x5a4030);
    const double f = 6 * u; // the frame's width
    const double x0 = 3 * u, y0 = 3 * u, x1 = p.w - 3 * u, y1 = p.h - 8 * u;
    rrect(cr, x0, y0, x1 - x0, y1 - y0, 3 * u);
    setCol(cr, wood);
    cairo_fill(cr);
    // the lit room inside: a lamp's warm light, darker at the bottom
    const double ix0 = x0 + f, iy0 = y0 + f, ix1 = x1 - f, iy1 = y1 - f;
    cairo_rectangle(cr, ix0, iy0, ix1 - ix0, iy1 - iy0);
    vgrad(cr, iy0, iy1, hex(0xffd47a), hex(0xc88a3e));
    cairo_fill(cr);
    // the curtains, gathered at both sides
    for (int side = 0; side < 2; ++side) {
        const double cx = side ? ix1 : ix0, dir = side ? -1 : 1;
        cairo_move_to(cr, cx, iy0);
        cairo_line_to(cr, cx + dir * 6 * u, iy0);
        cairo_curve_to(cr, cx + dir * 2 * u, (iy0 + iy1) / 2, cx + dir * 5 * u, iy1 - 4 * u, cx + dir * 4 * u, iy1);
        cairo_line_to(cr, cx, iy1);
        cairo_close_path(cr);
        setCol(cr, hex(0xa83a3a));
        cairo_fill(cr);
    }
    // the frame's light and shade
    cairo_rectangle(cr, x0 + u, y0 + u, x1 - x0 - 2 * u, 1.5 * u);
    setCol(cr, light(wood, 0.3));
    cairo_fill(cr);
    // the sill
    rrect(cr, 0, y1 - 2 * u, p.w, 6 * u, 1.5 * u);
    fillStroke(p, hex(0xb0a898), dark(hex(0xb0a898), 0.5), std::max(1.0, u));
}

void drawLanternString(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, top = 10 * u, sag = p.h * 0.3, span = p.w / kLanternSwags;
    const Col ink = hex(0x1a1420), post = hex(0x1e1a24);
    // the poles between the swags, their tops a little over the strings
    cairo_push_group(cr);
    for (int i = 1; i < kLanternSwags; ++i) {
        const double x = span * i;
        cairo_rectangle(cr, x - 2 * u, top - 3 * u, 4 * u, p.h);
        setCol(cr, post);
        cairo_fill(cr);
        oval(cr, x, top - 4 * u, 3.5 * u, 3 * u);
        setCol(cr, post);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 5 * u, top + 1 * u, 10 * u, 2 * u);
        cairo_fill(cr);
    }
    cairo_pattern_t* poles = cairo_pop_group(cr);
    cairo_pattern_t* fade = fadeMask(0, p.h * kLanternPoleFadeFrom, 0, p.h * kLanternPoleFadeTo, 1, 0);
    cairo_set_source(cr, poles);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(poles);
    const int perSwag = 3;
    for (int k = 0; k < kLanternSwags; ++k) {
        const double x0 = span * k;
        auto at = [&](double t) { return top + 2 * u + sag * 4 * t * (1 - t); };
        // The frame's two ends are tied to the lamp posts the level stands
        // there: the string begins at the hook on the left post's arm, 2
        // points in, and ends on the right post, 2 points short of the
        // frame's edge, so neither end is cut square by the frame's edge.
        const double from = k == 0 ? 2 * u : 0, to = k == kLanternSwags - 1 ? 2 * u : 0;
        cairo_move_to(cr, x0 + from, at(from / span));
        for (int i = 1; i <= 24; ++i) {
            const double x = x0 + from + (span - from - to) * i / 24.0;
            cairo_line_to(cr, x, at((x - x0) / span));
        }
        setCol(cr, ink);
        cairo_set_line_width(cr, std::max(1.0, 1.5 * u));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        for (int i = 1; i <= perSwag; ++i) {
            const double t = static_cast<double>(i) / (perSwag + 1), x = x0 + span * t, y = at(t) + 12 * u;
            const Col c = rnd(seed, k * 7 + i) < 0.5 ? hex(0xe8402a) : hex(0xf4a03a);
            strokeLine(p, x, at(t), x, y - 8 * u, std::max(1.0, u), ink);
            oval(cr, x, y + 2 * u, 16 * u, 30 * u);
            setCol(cr, alpha(c, 0.25));
            cairo_fill(cr);
            oval(cr, x, y, 9 * u, 11 * u);
            radial(cr, x, y, 11 * u, light(c, 0.5), c);
            cairo_fill_preserve(cr);
            setCol(cr, dark(c, 0.5));
            cairo_set_line_width(cr, std::max(1.0, u));
            cairo_stroke(cr);
            cairo_rectangle(cr, x - 4 * u, y - 12 * u, 8 * u, 3 * u);
            cairo_rectangle(cr, x - 4 * u, y + 9 * u, 8 * u, 3 * u);
            setCol(cr, hex(0x2a1a14));
            cairo_fill(cr);
        }
    }
}

// A street lamp's post with its lantern on top. The level stands it with
// its foot 60 points under the strings' frames, down in the haze behind the
// roofs: the post fades out there at the heights the strings' poles do, so
// no post ends in a base standing on nothing.
void drawLampPost(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, cx = p.w * 0.5;
    // The strings' frame (120 high) stands 52 points over the post's foot
    // (200 high) at the same scale.
    const double stringTop = p.h - (52 + 120) * u;
    cairo_push_group(cr);
    cairo_rectangle(cr, cx - 2.5 * u, 26 * u, 5 * u, p.h - 30 * u);
    setCol(cr, hex(0x1e1a24));
    cairo_fill(cr);
    cairo_pattern_t* postPattern = cairo_pop_group(cr);
    cairo_pattern_t* fade =
        fadeMask(0, stringTop + 120 * u * kLanternPoleFadeFrom, 0, stringTop + 120 * u * kLanternPoleFadeTo, 1, 0);
    cairo_set_source(cr, postPattern);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(postPattern);
    // The arm the next string is tied to: the level stands the post 4 points
    // left of where that string's frame begins (its anchor is 19 of its 30
    // points across), and the string hangs from 12 points under its frame's
    // top, so the arm reaches over that point and ends in a ring.
    const double joint = 19 * u, armY = stringTop + 12 * u;
    cairo_rectangle(cr, cx, armY - 1.2 * u, joint + 2.5 * u - cx, 2.4 * u);
    setCol(cr, hex(0x1e1a24));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, joint + 2 * u, armY + 0.6 * u, 1.8 * u, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.2 * u);
    cairo_stroke(cr);
    // a bracket under the arm, from the post
    cairo_move_to(cr, cx, armY + 5 * u);
    cairo_line_to(cr, cx + 4 * u, armY);
    cairo_set_line_width(cr, 1.2 * u);
    cairo_stroke(cr);
    oval(cr, cx, 16 * u, 13 * u, 14 * u);
    setCol(cr, alpha(hex(0xffd070), 0.3));
    cairo_fill(cr);
    rrect(cr, cx - 7 * u, 6 * u, 14 * u, 20 * u, 3 * u);
    radial(cr, cx, 16 * u, 10 * u, hex(0xfff4c0), hex(0xf0b040));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x1e1a24));
    cairo_set_line_width(cr, std::max(1.0, 1.5 * u));
    cairo_stroke(cr);
}

// A lagoon house on stilts, in three kinds of frame. The house ("house", its
// frame centred 16 points over the deck it stands on) is a plank cabin on
// that deck: walls and a tin roof in the frame's upper half, nothing under
// the deck, so the stilts the game hangs under it hold it over the water
// instead of a second house reaching down. Its "porch" (120 x 80, centred
// on the house's at the same height) is the rail the game lays over the
// actors in front of the door. The "stilts" (the frame's top 12 points over
// the deck) are the posts down to the sea floor. The game lays those "back"
// behind the actors: the rows of thin dark posts with their cross braces and
// the three thick light ones that carry the deck. Those "front" lie over the
// actors, so they are only a thin post at each corner of the deck, outside
// the stretch an actor walks under the house: a hunter under it was seen
// through a fence of posts.
void drawStiltHouse(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 1.5 * u);
    const Col wood = hex(0x9a6a44), plank = hex(0xc89a64), shade = dark(wood, 0.55);
    if (w.has("stilts")) {
        const bool front = w.has("front");
        struct Posts {
            double top, post;
            std::vector<double> xs;
            Col c;
        };
        std::vector<Posts> rows;
        if (front) {
            rows.push_back({24 * u, 6 * u, {0.015, 0.985}, wood});
        } else {
            rows.push_back({12 * u, 10 * u, {0.04, 0.27, 0.5, 0.73, 0.96}, dark(wood, 0.6)});
            rows.push_back({24 * u, 16 * u, {0.06, 0.5, 0.94}, wood});
            const std::vector<double>& xs = rows.front().xs;
            const double top = rows.front().top;
            for (size_t i = 0; i + 1 < xs.size(); ++i)
                for (double y = top; y + 60 * u < p.h; y += 70 * u) {
                    strokeLine(p, p.w * xs[i], y + 8 * u, p.w * xs[i + 1], y + 62 * u, 3 * u, dark(wood, 0.45));
                    strokeLine(p, p.w * xs[i + 1], y + 8 * u, p.w * xs[i], y + 62 * u, 3 * u, dark(wood, 0.45));
                }
        }
        for (const Posts& row : rows)
            for (double fx : row.xs) {
                const double top = row.top, post = row.post;
                const Col c = row.c;
                const double x = std::clamp(p.w * fx - post / 2, 0.0, p.w - post);
                cairo_rectangle(cr, x, top, post, p.h - top);
                fillStroke(p, c, dark(c, 0.5), l);
                cairo_rectangle(cr, x + post * 0.6, top, post * 0.4, p.h - top);
                setCol(cr, alpha(kInk, 0.2));
                cairo_fill(cr);
                // the rings where the sea has eaten at the post
                for (double y = top + 40 * u; y < p.h; y += 56 * u)
                    strokeLine(p, x, y, x + post, y + 3 * u, std::max(1.0, u), dark(c, 0.55));
            }
        return;
    }
    const double floorY = p.h / 2 + 16 * u;
    if (w.has("porch")) {
        // the deck's edge under the floor and a low rail over it
        cairo_rectangle(cr, 0, floorY, p.w, 12 * u);
        fillStroke(p, plank, shade, l);
        for (double x = 10 * u; x < p.w; x += 20 * u)
            strokeLine(p, x, floorY + 2 * u, x, floorY + 10 * u, std::max(1.0, u), shade);
        const double railTop = floorY - 28 * u;
        for (double x = 4 * u; x < p.w; x += 14 * u) {
            cairo_rectangle(cr, x, railTop, 4 * u, floorY - railTop);
            fillStroke(p, plank, shade, std::max(1.0, u));
        }
        cairo_rectangle(cr, 0, railTop - 3 * u, p.w, 6 * u);
        fillStroke(p, wood, shade, l);
        // a flower box on the rail
        drawPlanter(p, p.w * 0.62, railTop - 14 * u, p.w * 0.3, 11 * u, dark(wood, 0.8), hex(0x4a9a3a), true, seed);
        return;
    }
    // the deck, as wide as the floor the player walks on
    cairo_rectangle(cr, 20 * u, floorY, p.w - 40 * u, 12 * u);
    fillStroke(p, plank, shade, l);
    for (double x = 30 * u; x < p.w - 20 * u; x += 20 * u)
        strokeLine(p, x, floorY + 2 * u, x, floorY + 10 * u, std::max(1.0, u), shade);
    // the cabin: pastel planks, as the lagoon's painted houses are
    static const uint32_t paints[] = {0x7fc8c0, 0xf0c8a0, 0xa8c4e8, 0xe8e0a8};
    const Col paint = hex(paints[seed % 4]);
    const double wallL = 50 * u, wallR = p.w - 50 * u;
    const double eaves = 36 * u + (floorY - 36 * u) * 0.42;
    cairo_rectangle(cr, wallL, eaves, wallR - wallL, floorY - eaves);
    fillStroke(p, paint, dark(paint, 0.45), l);
    for (double y = eaves + 14 * u; y < floorY; y += 14 * u)
        strokeLine(p, wallL + l, y, wallR - l, y, std::max(1.0, 0.8 * u), dark(paint, 0.75));
    // a door in the middle and a shuttered window either side
    const double doorW = 44 * u, doorH = std::min(86 * u, (floorY - eaves) * 0.8);
    rrect(cr, p.w / 2 - doorW / 2, floorY - doorH, doorW, doorH, 4 * u);
    fillStroke(p, dark(wood, 0.8), kInk, l);
    oval(cr, p.w / 2 + doorW * 0.3, floorY - doorH * 0.45, 2.5 * u, 2.5 * u);
    setCol(cr, hex(0xf8d040));
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        const double cx = p.w / 2 + side * (wallR - wallL) * 0.3, cy = eaves + (floorY - eaves) * 0.42;
        const double ww = 40 * u, wh = std::min(48 * u, (floorY - eaves) * 0.4);
        cairo_rectangle(cr, cx - ww / 2, cy - wh / 2, ww, wh);
        fillStroke(p, hex(0xffe08a), kInk, l);
        strokeLine(p, cx, cy - wh / 2, cx, cy + wh / 2, l, dark(wood, 0.6));
        strokeLine(p, cx - ww / 2, cy, cx + ww / 2, cy, l, dark(wood, 0.6));
        for (double s : {-1.0, 1.0}) {
            cairo_rectangle(cr, cx + s * ww / 2 + (s < 0 ? -14 * u : 0), cy - wh / 2, 14 * u, wh);
            fillStroke(p, dark(paint, 0.7), kInk, std::max(1.0, u));
        }
    }
    // the tin roof, its ridge at the frame's top
    cairo_move_to(cr, wallL - 26 * u, eaves + 6 * u);
    cairo_line_to(cr, p.w / 2, 6 * u);
    cairo_line_to(cr, wallR + 26 * u, eaves + 6 * u);
    cairo_close_path(cr);
    fillStroke(p, hex(0xd0683c), dark(hex(0xd0683c), 0.45), l);
    for (double f = 0.12; f < 0.95; f += 0.1) {
        const double x = wallL - 26 * u + (wallR - wallL + 52 * u) * f;
        const double rise = std::fabs(x - p.w / 2) / (wallR - wallL + 52 * u) * 2;
        strokeLine(p, x, eaves + 4 * u, p.w / 2 + (x - p.w / 2) * 0.2, 6 * u + (eaves - 6 * u) * rise * 0.8,
                   std::max(1.0, u), dark(hex(0xd0683c), 0.7));
    }
}

const HouseFront* houseFrontOf(const std::string& theme, const Words& w) {
    if (w.tokens.size() != 2 || w.tokens[0] != "front") return nullptr;
    for (const HouseFront& front : kHouseFronts)
        if (theme == front.theme && w.tokens[1] == std::to_string(front.number)) return &front;
    return nullptr;
}

// The share of a snow house's picture under its foot. The game stands the
// house 10/9 of its picture's size with the picture's middle half the
// picture's height over the ground, so the picture's foot lies a
// twentieth of its height (at that scale an eighteenth) under the ground:
// the house stands on the ground when its walls end that much higher.
constexpr double kSnowHouseFoot = 0.05;

// The hunter stands some 64 points tall on the screen, and a snow house is
// drawn 10/9 of its picture's size: in the picture he is this many points.
constexpr double kHunterInSnowHouse = 64.0 * 9 / 10;

// A snow house's plinth: the stone course its walls stand on, this many
// points high over the ground. Its foot is banked with a drift lower than
// it, so the stone shows over the snow all along the wall: with the walls
// running straight down into a drift, the house read as sunk into the
// ground up to its lowest windows.
constexpr double kSnowHousePlinth = 20;
// The drift against the plinth reaches at most this high.
constexpr double kSnowHouseDrift = 10;

// A snow house's way in, drawn over the grid of windows the shared building
// shape lays (`buildingGrid` gives its cells): that grid's door
// is one window cell, 0.85 of a storey, and on the tall houses it came to
// half the hunter's height. The entrance stands where that door was: two
// leaves a head taller than the hunter in a painted frame with a fanlight,
// reaching up into the storey above, under a porch roof on two posts. Its
// sill lies on the plinth's top and steps swept clear of the drift lead up
// to it from the ground at `ground`. The windows its frame and porch cover
// are painted over with the wall, so no half window shows beside it.
void drawSnowEntrance(const Pen& p, const Pen& walls, double ground, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Theme& t = themeNamed("snow");
    const double u = p.u, l = p.line();
    // the grid as the building shape lays it on the walls' pen
    const double x = walls.w * 0.1, base = walls.h - walls.line(), bw = walls.w * 0.8;
    const double bh = std::max(walls.h * 0.3, walls.h - walls.line() * 2 - walls.w * 0.45);
    const BuildingGrid g = buildingGrid(walls, bw, bh);
    const int cols = g.cols, rows = g.rows;
    const double cw = g.cw, ch = g.ch;
    const Col wall = buildingWall(t, seed);

    const double cx = x + (cols / 2 + 0.5) * cw;
    constexpr int kSteps = 3;
    const double sill = base, stepH = (ground - sill) / kSteps;
    const double openH = kHunterInSnowHouse * 1.3 * u, openW = openH * 0.62;
    const double trim = 6 * u, fanH = std::max(14 * u, 2 * ch - 2 * stepH - openH - 2 * trim - 16 * u);
    const double frameW = openW + 2 * trim, frameTop = sill - openH - fanH - 2 * trim;
    const double porchW = frameW + 12 * u, porchH = 16 * u, porchTop = frameTop - porchH;

    // paint over every window (and the small door) the entrance reaches
    const double reachL = cx - porchW / 2, reachR = cx + porchW / 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double wx = x + c * cw + cw * 0.2, wr = x + (c + 1) * cw - cw * 0.2;
            const double wy = base - bh + r * ch + ch * 0.2 - l, wb = r == rows - 1 ? base : wy + ch * 0.5 + 2 * l;
            if (wr < reachL || wx > reachR || wb < porchTop - 2 * u) continue;
            cairo_rectangle(cr, wx - l, wy - l, wr - wx + 2 * l, wb - wy + l);
            setCol(cr, wall);
            cairo_fill(cr);
        }

    // the frame, the fanlight and the two leaves
    const Col paint = hex(0xeef0ec), paintInk = hex(0x6a7078);
    const Col leaf = hex(0x4a2c20), leafInk = dark(leaf, 0.6);
    cairo_rectangle(cr, cx - frameW / 2, frameTop, frameW, sill - frameTop);
    fillStroke(p, paint, paintInk, l * 0.8);
    const double fanTop = frameTop + trim, fanBottom = fanTop + fanH;
    cairo_rectangle(cr, cx - openW / 2, fanTop, openW, fanH);
    fillStroke(p, rnd(seed, 77) > 0.5 ? hex(0xffe08a) : hex(0x6a90b8), paintInk, l * 0.6);
    for (int i = 1; i < 4; ++i)
        strokeLine(p, cx - openW / 2 + openW * i / 4, fanTop, cx - openW / 2 + openW * i / 4, fanBottom,
                   std::max(1.0, u * 1.5), paint);
    const double leafTop = fanBottom + trim;
    cairo_rectangle(cr, cx - openW / 2, leafTop, openW, sill - leafTop);
    fillStroke(p, leaf, leafInk, l * 0.6);
    strokeLine(p, cx, leafTop, cx, sill, std::max(1.0, u * 1.5), leafInk);
    for (double side : {-1.0, 1.0}) {
        // a sunk panel high and low on each leaf, and a knob by the meeting edge
        const double px = side < 0 ? cx - openW / 2 + openW * 0.08 : cx + openW * 0.08;
        const double pw = openW * 0.34, ph = (sill - leafTop) * 0.36;
        for (double py : {leafTop + (sill - leafTop) * 0.08, leafTop + (sill - leafTop) * 0.54}) {
            cairo_rectangle(cr, px, py, pw, ph);
            fillStroke(p, dark(leaf, 0.85), leafInk, std::max(1.0, u));
        }
        oval(cr, cx + side * openW * 0.07, leafTop + (sill - leafTop) * 0.5, 2 * u, 2 * u);
        setCol(cr, hex(0xf8d040));
        cairo_fill(cr);
    }

    // the porch: posts down to the top step and a little pitched roof under snow
    for (double side : {-1.0, 1.0}) {
        const double px = cx + side * (porchW / 2 - 4 * u);
        cairo_rectangle(cr, px - 2.5 * u, porchTop + porchH * 0.6, 5 * u, sill - porchTop - porchH * 0.6);
        fillStroke(p, paint, paintInk, std::max(1.0, u));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, cx - porchW / 2, frameTop + 2 * u);
    cairo_line_to(cr, cx, porchTop);
    cairo_line_to(cr, cx + porchW / 2, frameTop + 2 * u);
    cairo_close_path(cr);
    fillStroke(p, t.roof, dark(t.roof, 0.5), l * 0.8);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - porchW / 2 - u, frameTop - u);
    cairo_line_to(cr, cx, porchTop - 4 * u);
    cairo_line_to(cr, cx + porchW / 2 + u, frameTop - u);
    cairo_line_to(cr, cx + porchW * 0.3, frameTop - 3 * u);
    cairo_line_to(cr, cx, porchTop + 1 * u);
    cairo_line_to(cr, cx - porchW * 0.3, frameTop - 3 * u);
    cairo_close_path(cr);
    fillStroke(p, hex(0xf4f8fc), hex(0xa8b8cc), std::max(1.0, l * 0.5));

    // the steps from the ground up to the sill, over the drift: swept stone
    // with snow left on their edges, each narrower than the one under it
    for (int i = 0; i < kSteps; ++i) {
        const double sw = porchW + (kSteps - 1 - i) * 8 * u, sy = ground - (i + 1) * stepH;
        cairo_rectangle(cr, cx - sw / 2, sy, sw, stepH + (i == 0 ? p.line() : 0));
        fillStroke(p, hex(0xa8aab0), hex(0x5a6068), std::max(1.0, u));
        for (double side : {-1.0, 1.0}) {
            oval(cr, cx + side * (sw / 2 - 5 * u), sy, 6 * u, 2 * u);
            setCol(cr, hex(0xf4f8fc));
            cairo_fill(cr);
        }
    }
}

// The plinth under a snow house's walls (from x0 to x1, between `top` and
// the ground at `foot`): two courses of dressed stone, greyer and darker
// than the walls, under a lighter chamfered cap that juts out a little and
// casts a thin shade on the wall over it.
void drawSnowPlinth(const Pen& p, double x0, double x1, double top, double foot, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = p.line();
    const Col stone = hex(0x8c8a88), ink = hex(0x45464c);
    cairo_rectangle(cr, x0, top, x1 - x0, foot - top);
    fillStroke(p, stone, ink, l * 0.8);
    // the courses: a joint halfway down, the blocks' joints staggered
    const double capH = 4 * u, mid = top + capH + (foot - top - capH) / 2;
    strokeLine(p, x0, mid, x1, mid, std::max(1.0, u), dark(stone, 0.7));
    const double block = 34 * u;
    for (int row = 0; row < 2; ++row) {
        const double y0 = row == 0 ? top + capH : mid, y1 = row == 0 ? mid : foot;
        for (double x = x0 + (row ? block / 2 : block) + (rnd(seed, 700 + row) - 0.5) * 8 * u; x < x1 - 4 * u;
             x += block)
            strokeLine(p, x, y0, x, y1, std::max(1.0, u), dark(stone, 0.7));
    }
    // the cap and the shade it throws on the wall
    cairo_rectangle(cr, x0 - 3 * u, top, x1 - x0 + 6 * u, capH);
    fillStroke(p, light(stone, 0.3), ink, l * 0.8);
    cairo_rectangle(cr, x0 + l, top - 3 * u, x1 - x0 - 2 * l, 3 * u);
    setCol(cr, alpha(hex(0x2a2026), 0.22));
    cairo_fill(cr);
}

// A house as its frame is drawn (a house names no detail). A snow house's
// walls stand on a plinth of stone over the picture's foot, on the ground,
// where a drift of snow lies against it.
void drawHouse(const Pen& p, const std::string& theme, uint32_t seed) {
    if (theme != "snow") {
        drawBuilding(p, theme, Words(""), seed);
        return;
    }
    cairo_t* cr = p.cr;
    // the outlines' ink stays over the ground too
    const double foot = p.h * (1 - kSnowHouseFoot) - p.line();
    const double plinthTop = foot - kSnowHousePlinth * p.u;
    const Pen walls{cr, p.w, plinthTop + p.line(), p.u};
    drawBuilding(walls, theme, Words(""), seed);
    // (the plinth's ink and the bottom step's stay over the foot)
    drawSnowPlinth(p, p.w * 0.1 - 2 * p.u, p.w * 0.9 + 2 * p.u, plinthTop, foot - 0.5 * p.line(), seed);
    // the drift: a bank of snow along the plinth's foot, its top in humps
    const double x0 = p.w * 0.06, x1 = p.w * 0.94, tall = kSnowHouseDrift * p.u;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, foot);
    const int humps = std::max(3, static_cast<int>((x1 - x0) / (40 * p.u)));
    for (int i = 0; i < humps; ++i) {
        const double a = x0 + (x1 - x0) * i / humps, b = x0 + (x1 - x0) * (i + 1) / humps;
        const double top = foot - tall * (0.7 + 0.3 * rnd(seed, 900 + i));
        cairo_curve_to(cr, a + (b - a) * 0.2, top, a + (b - a) * 0.8, top, b, foot - tall * 0.45);
    }
    cairo_line_to(cr, x1, foot);
    cairo_close_path(cr);
    fillStroke(p, hex(0xf4f8fc), hex(0xa8b8cc), std::max(1.0, p.line() * 0.6));
    drawSnowEntrance(p, walls, foot - p.line(), seed);
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

void paintBuilding(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    const std::string& theme = j.theme;
    const uint32_t seed = j.seed;
    cairo_t* cr = j.p.cr;
    if (const HouseFront* front = houseFrontOf(theme, w)) {
        // the band of the house the front covers, drawn as the house is
        cairo_save(cr);
        cairo_translate(cr, -front->x * p.u, -front->y * p.u);
        drawHouse(Pen{cr, front->houseW * p.u, front->houseH * p.u, p.u}, theme, hashName(front->house));
        cairo_restore(cr);
    } else if (theme == "snow" && w.is("house")) {
        drawHouse(p, theme, seed);
    } else {
        drawBuilding(p, theme, w, seed);
    }
}

void paintStilthouse(const Job& j) {
    drawStiltHouse(j.p, j.w, j.seed);
}

// The lagoon's jetty, seen from its side. The game lays its pieces at a
// dock's height, behind the ground, so that whatever reaches into the
// ground is hidden in it:
// - "deck" (200 x 64): the walkway, whose boards' top the players and the
//   zombies walk on 17 points over the frame's foot, the ends of the
//   boards over the beam that carries them, and over it a low railing
//   along the jetty's far side;
// - "steps long" (76 x 64) and "steps short" (40 x 60): the stairs down
//   from a deck's end at the frame's right, treads along the line the game
//   walks them (from 11 and 20 points under the top at the right side down
//   to the foot at the left) on a stringer, a post at the outer foot;
// - "pile" (14 x 100): one post of the jetty, which the game stands from a
//   deck's or a stair's foot down into the ground under it, stretched to
//   its length.
void drawJetty(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 1.2 * u);
    const Col board = hex(0xb98452), beam = hex(0x7a5232), rail = hex(0x9a6a44), grain = dark(board, 0.7);
    if (w.has("pile")) {
        cairo_rectangle(cr, l, 0, p.w - 2 * l, p.h);
        fillStroke(p, beam, dark(beam, 0.5), l);
        cairo_rectangle(cr, p.w * 0.6, 0, p.w * 0.25, p.h);
        setCol(cr, alpha(kInk, 0.2));
        cairo_fill(cr);
        for (double y = 12 * u; y < p.h; y += 30 * u)
            strokeLine(p, l, y, p.w - l, y + 2 * u, std::max(1.0, u), dark(beam, 0.55));
        return;
    }
    // A tread or board end: a plank with its lit top.
    auto plank = [&](double x, double y, double pw, double ph) {
        rrect(cr, x, y, pw, ph, std::min(pw, ph) * 0.2);
        fillStroke(p, board, dark(board, 0.5), l);
        strokeLine(p, x + l, y + l, x + pw - l, y + l, std::max(1.0, u), light(board, 0.3));
    };
    if (w.has("steps")) {
        const bool longer = w.has("long");
        // the walked line, as shares of the frame: from the foot at the
        // left up to the deck's height at the right
        const double topY = (longer ? 11.0 / 64 : 20.0 / 60) * p.h;
        const int steps = longer ? 4 : 3;
        const double left = (longer ? 4.0 / 76 : 2.0 / 40) * p.w, right = p.w;
        const double footY = p.h - 12 * u;
        // the stairs' side under the treads, down to a straight underside
        // from the foot to under the top tread, and the post at its foot
        auto treadY = [&](int i) { return footY + (topY - footY) * (i + 1.0) / steps; };
        auto treadX = [&](int i) { return left + (right - left) * i / steps; };
        cairo_new_path(cr);
        cairo_move_to(cr, left, p.h - l);
        for (int i = 0; i < steps; ++i) {
            cairo_line_to(cr, treadX(i), treadY(i) + 4 * u);
            cairo_line_to(cr, treadX(i + 1), treadY(i) + 4 * u);
        }
        cairo_line_to(cr, right, topY + 14 * u);
        cairo_line_to(cr, left + 12 * u, p.h - l);
        cairo_close_path(cr);
        fillStroke(p, beam, dark(beam, 0.5), l);
        cairo_rectangle(cr, left, footY, 8 * u, p.h - footY - l);
        fillStroke(p, beam, dark(beam, 0.5), l);
        for (int i = 0; i < steps; ++i)
            plank(treadX(i), treadY(i), treadX(i + 1) - treadX(i) + (i + 1 < steps ? 2 * u : 0), 5 * u);
        return;
    }
    // the deck: its boards' top 17 points over the foot, the board ends in
    // a row under it, the beam under them; a railing along the far side
    const double top = p.h - 18 * u, ends = top + 5 * u, beamTop = ends + 6 * u;
    for (double fx : {0.02, 0.5, 0.98}) {
        const double x = std::clamp(p.w * fx - 3 * u, 0.0, p.w - 6 * u);
        cairo_rectangle(cr, x, 8 * u, 6 * u, top - 8 * u);
        fillStroke(p, rail, dark(rail, 0.5), l);
    }
    for (double y : {8.0 * u, 22.0 * u}) {
        rrect(cr, l, y, p.w - 2 * l, 4 * u, 2 * u);
        fillStroke(p, rail, dark(rail, 0.5), l);
    }
    cairo_rectangle(cr, l, beamTop, p.w - 2 * l, p.h - beamTop - l / 2);
    fillStroke(p, beam, dark(beam, 0.5), l);
    for (double x = 10 * u; x < p.w; x += 40 * u) {
        oval(cr, x, (beamTop + p.h) / 2, 1.6 * u, 1.6 * u);
        setCol(cr, dark(beam, 0.4));
        cairo_fill(cr);
    }
    const double boardW = 10 * u;
    const int boards = static_cast<int>(p.w / boardW);
    for (int i = 0; i < boards; ++i) {
        const double x = p.w * i / boards;
        rrect(cr, x + 0.5 * u, ends, p.w / boards - u, beamTop - ends, u);
        fillStroke(p, i % 3 == static_cast<int>(seed % 3) ? dark(board, 0.9) : board, dark(board, 0.5), l);
    }
    plank(0, top, p.w, 5 * u);
    for (double x = 25 * u; x < p.w; x += 50 * u)
        strokeLine(p, x, top + 2 * u, x + 12 * u, top + 2 * u, std::max(1.0, u * 0.8), grain);
}

void paintJetty(const Job& j) {
    drawJetty(j.p, j.w, j.seed);
}

// Courses of bricks over the pen's picture (within the current clip): rows
// of 9 points whose joints lie at `top` and every 9 points up and down from
// it, bricks 18 long (as many as fit the picture's width, so that it
// repeats), every other row shifted by half a brick. Joints dark (a tinted
// picture keeps a third of its contrast: joints a little darker than the
// bricks vanished on the darker buildings at the game's size, a flat wall
// with a few bricks on it), each brick
// its own shade of light grey with a lit top edge: tinted with a building's
// colour they read as brickwork of that colour. A brick's shade is chosen by
// its row among twelve and its place in the row, so a picture twelve rows
// tall repeats both ways without a seam.
void brickCourses(const Pen& p, uint32_t seed, double top) {
    cairo_t* cr = p.cr;
    const double u = p.u, rowH = 9 * u, brickW = p.w / std::max(1.0, std::round(p.w / (18 * u)));
    const int perRow = static_cast<int>(std::lround(p.w / brickW));
    // half a joint's width: joints of a point and a half blurred away where
    // the sheet is drawn small
    const double joint = 1.1 * u;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, hex(0x1e1e1e));
    cairo_fill(cr);
    const int first = static_cast<int>(std::floor(-top / rowH)), last = static_cast<int>(std::ceil((p.h - top) / rowH));
    for (int r = first; r < last; ++r) {
        const int row = ((r % 12) + 12) % 12;
        const double y = top + r * rowH, off = (row & 1) ? brickW / 2 : 0;
        for (int i = -1; i < perRow; ++i) {
            const double x0 = std::max(0.0, off + i * brickW + joint);
            const double x1 = std::min(p.w, off + (i + 1) * brickW - joint);
            if (x1 <= x0) continue;
            // the same shade for a brick's two halves across the sides; one
            // brick in twelve or so fired darker or paler than the rest
            const int k = row * 64 + ((i % perRow) + perRow) % perRow;
            const double shade = rnd(seed, k), odd = rnd(seed, k + 4096);
            const Col face = odd < 0.05   ? hex(0xa2a2a2)
                             : odd > 0.96 ? hex(0xffffff)
                                          : mix(hex(0xc0c0c0), hex(0xf0f0f0), shade);
            cairo_rectangle(cr, x0, y + joint, x1 - x0, rowH - 2 * joint);
            setCol(cr, face);
            cairo_fill(cr);
            cairo_rectangle(cr, x0, y + joint, x1 - x0, std::max(1.0, 0.8 * u));
            setCol(cr, light(face, 0.35));
            cairo_fill(cr);
        }
    }
}

// A building's front wall as the level lays it edge to edge over the
// wall's whole face, its rows from the roof down, and tints it with the
// building's colour: courses of bricks, so a wide wall reads as brickwork
// and not as one flat colour. Twelve rows: the rows of a side wall's tile,
// which the level starts at the same roof line.
void drawWallCourses(const Pen& p, uint32_t seed) {
    brickCourses(p, seed, 0);
}

void paintRoof(const Job& j) {
    const Pen& p = j.p;
    const RoofPiece piece = roofPieceOf(j.recipe);
    const std::string& recipe = piece.piece;
    const Words& w = j.w;
    if (recipe == "facade" && w.sub("brick_courses")) {
        drawWallCourses(p, j.seed);
        return;
    }
    if (recipe == "rampfill") {
        // the building's front under the slope, tinted with its colour: the
        // brick courses of the wall below it, whose rows start at the
        // slope's foot (80 points over the frame's bottom)
        cairo_t* cr = p.cr;
        const double low = p.h - 80 * p.u, high = low - rampRiseOf(w) * p.u;
        cairo_save(cr);
        cairo_move_to(cr, 0, low + 2 * p.u);
        cairo_line_to(cr, p.w, high + 2 * p.u);
        cairo_line_to(cr, p.w, p.h);
        cairo_line_to(cr, 0, p.h);
        cairo_close_path(cr);
        cairo_clip(cr);
        brickCourses(p, j.seed, low);
        cairo_restore(cr);
        return;
    }
    if (recipe == "ramp") {
        drawPitchedRoof(p, w, piece.surface, j.seed);
        return;
    }
    drawCityRoof(p, recipe, piece.surface, w);
}

void paintWatertower(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    cairo_t* cr = j.p.cr;
    const double l = j.p.line();
    // a water tank on legs, as on city roofs: wooden staves under a
    // cone roof, inside the frame
    const double tw = p.w * 0.76, tx = (p.w - tw) / 2, top = p.h * 0.12, tankH = p.h * (w.has("front") ? 0.6 : 0.45);
    for (int i = 0; i < 3; ++i) {
        const double x = tx + tw * (0.1 + 0.4 * i);
        strokeLine(p, x, top + tankH, x + (i - 1) * tw * 0.08, p.h - l, std::max(2.0, p.w * 0.03), hex(0x3a3430));
    }
    strokeLine(p, tx + tw * 0.1, top + tankH + (p.h - top - tankH) * 0.5, tx + tw * 0.9,
               top + tankH + (p.h - top - tankH) * 0.5, std::max(1.0, p.w * 0.015), hex(0x3a3430));
    rrect(cr, tx, top, tw, tankH, p.w * 0.04);
    inked(p, hex(0x9a6a44));
    for (int i = 1; i < 6; ++i)
        strokeLine(p, tx + tw * i / 6, top + l, tx + tw * i / 6, top + tankH - l, std::max(1.0, p.u), hex(0x6a4a2e));
    for (double f : {0.25, 0.75})
        strokeLine(p, tx, top + tankH * f, tx + tw, top + tankH * f, std::max(1.0, 1.5 * p.u), hex(0x3a3430));
    cairo_move_to(cr, tx - l, top + l);
    cairo_line_to(cr, p.w / 2, l);
    cairo_line_to(cr, tx + tw + l, top + l);
    cairo_close_path(cr);
    inked(p, hex(0x5a4a40));
}

void paintNeonsign(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawNeonSign(p, w);
}

void paintHidingwindow(const Job& j) {
    const Pen& p = j.p;
    drawHidingWindow(p);
}

void paintFrozenrock(const Job& j) {
    drawFrozenRock(j.p, j.s);
}

void paintSkyline(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawSkyline(p, seed);
}

void paintLanterns(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawLanternString(p, seed);
}

// A piece of the city's crane mast, stacked end to end into a tower in the
// haze behind the roofs: two chords and a zigzag of braces between them,
// the sky showing through the lattice, so the tower reads as a crane and
// not as a bare pole. The braces meet the chords a quarter and three
// quarters down and run on over the ends, so stacked pieces join.
void paintCranemast(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u, h = p.h;
    const double left = p.w * 0.18, right = p.w * 0.82;
    const Col steel = hex(0x8a7440), edge = hex(0x3c3224);
    const double chord = 6 * u, brace = 3 * u;
    auto bar = [&](double x0, double y0, double x1, double y1, double width) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        strokeEdged(cr, edge, width + 2 * u, steel, width);
    };
    for (double y : {0.25 * h, 0.75 * h}) bar(left, y, right, y, brace);
    bar(right, -0.25 * h, left, 0.25 * h, brace);
    bar(left, 0.25 * h, right, 0.75 * h, brace);
    bar(right, 0.75 * h, left, 1.25 * h, brace);
    for (double x : {left, right}) bar(x, -u, x, h + u, chord);
}

void paintLamppost(const Job& j) {
    const Pen& p = j.p;
    drawLampPost(p);
}

} // namespace resgen::art
