// The places on a world map's island: a few landmarks of the area's own kind,
// drawn from above at a slant the way a hand-drawn game map shows them, in
// clusters, and the dotted route that runs from one place to the next.
//
// The droids search, and the zombies they find stand, anywhere in a wide box
// in the middle of the picture, and the game draws their markers over the
// map: so water (pools, a lagoon) lies above that box, where it cannot be
// taken for the sea under a marker, and every landmark stays small and
// outlined thinly, so the markers remain the clearest things on the map.
// Nothing here is round and glowing, has a head or is a red ribbon.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

struct Spot {
    double x, y; // pixels
};

// A pen whose outlines are thin: the landmarks are small, and the thick ink
// of a frame's own pictures would make them heavier than the markers.
Pen thinPen(const Pen& p) {
    return Pen{p.cr, p.w, 36 * p.u, p.u};
}

void outlined(const Pen& p, const Col& fill, double width = 1.5) {
    fillStroke(p, fill, dark(fill, 0.45), width * p.u);
}

// A soft shadow under a landmark, to the lower right, so it stands on the land.
void shadow(const Pen& p, double x, double y, double rx, double ry) {
    oval(p.cr, x + rx * 0.15, y + ry * 0.3, rx, ry);
    setCol(p.cr, alpha(hex(0x000000), 0.18));
    cairo_fill(p.cr);
}

// A pool of still water with an irregular bank.
void pool(const Pen& p, double x, double y, double rx, double ry, const Col& water, uint32_t seed) {
    cairo_t* cr = p.cr;
    const int n = 9;
    auto path = [&](double grow) {
        cairo_new_path(cr);
        for (int i = 0; i <= n; ++i) {
            const double a = i * 2 * M_PI / n, k = grow * (0.82 + 0.18 * rnd(seed, i % n));
            const double px = x + std::cos(a) * rx * k, py = y + std::sin(a) * ry * k;
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path(1.12);
    setCol(cr, hex(0x6a5a3a));
    cairo_set_line_width(cr, 4 * p.u);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    path(1.0);
    setCol(cr, water);
    cairo_fill(cr);
    // a glint on the still water
    cairo_new_path(cr);
    cairo_move_to(cr, x - rx * 0.45, y - ry * 0.25);
    cairo_line_to(cr, x - rx * 0.1, y - ry * 0.35);
    setCol(cr, alpha(light(water, 0.5), 0.8));
    cairo_set_line_width(cr, 1.5 * p.u);
    cairo_stroke(cr);
}

// A tuft of reeds: a few blades with a brown head each.
void reeds(const Pen& p, double x, double y, uint32_t seed) {
    cairo_t* cr = p.cr;
    for (int i = 0; i < 4; ++i) {
        const double bx = x + (i - 1.5) * 2.6 * p.u, lean = (rnd(seed, i) - 0.5) * 5 * p.u;
        const double top = y - (9 + 5 * rnd(seed, i + 10)) * p.u;
        cairo_new_path(cr);
        cairo_move_to(cr, bx, y);
        cairo_line_to(cr, bx + lean, top);
        setCol(cr, hex(0x3c5a2a));
        cairo_set_line_width(cr, 1.4 * p.u);
        cairo_stroke(cr);
        if (i % 2 == 0) {
            oval(cr, bx + lean, top + 1.5 * p.u, 1.3 * p.u, 2.8 * p.u);
            setCol(cr, hex(0x5a3a22));
            cairo_fill(cr);
        }
    }
}

// A dead tree seen at a slant: a bare grey trunk forking into crooked boughs.
void deadTree(const Pen& p, double x, double y, double hgt, uint32_t seed) {
    cairo_t* cr = p.cr;
    shadow(p, x, y, hgt * 0.25, hgt * 0.08);
    const Col bark = hex(0x6e665a);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto bough = [&](double x0, double y0, double a, double len, double width, int depth, int k) {
        struct B {
            double x, y, a, len, width;
            int depth, k;
        };
        std::vector<B> todo{{x0, y0, a, len, width, depth, k}};
        while (!todo.empty()) {
            const B b = todo.back();
            todo.pop_back();
            const double x1 = b.x + std::cos(b.a) * b.len, y1 = b.y + std::sin(b.a) * b.len;
            cairo_new_path(cr);
            cairo_move_to(cr, b.x, b.y);
            cairo_line_to(cr, x1, y1);
            setCol(cr, dark(bark, 0.55));
            cairo_set_line_width(cr, b.width + 1.5 * p.u);
            cairo_stroke_preserve(cr);
            setCol(cr, bark);
            cairo_set_line_width(cr, b.width);
            cairo_stroke(cr);
            if (b.depth == 0) continue;
            for (int s = -1; s <= 1; s += 2)
                todo.push_back({x1, y1, b.a + s * (0.45 + 0.3 * rnd(seed, b.k * 2 + s + 3)), b.len * 0.62,
                                b.width * 0.6, b.depth - 1, b.k * 3 + s + 2});
        }
    };
    bough(x, y, -M_PI / 2 + (rnd(seed, 0) - 0.5) * 0.3, hgt * 0.45, 3.2 * p.u, 2, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A wooden shack on stilts over a pool: posts in the water, a plank walk to
// the bank and a sloped plank roof seen from above at a slant.
void stiltShack(const Pen& p, double x, double y, double size, const Col& wood, const Col& roof) {
    cairo_t* cr = p.cr;
    for (int i = 0; i < 4; ++i) {
        const double px = x - size * 0.42 + (i % 2) * size * 0.84, py = y + size * 0.25 + (i / 2) * size * 0.22;
        cairo_rectangle(cr, px - 1.2 * p.u, py - size * 0.1, 2.4 * p.u, size * 0.3);
        outlined(p, dark(wood, 0.8), 1.0);
    }
    // the walls' front face
    cairo_rectangle(cr, x - size * 0.45, y - size * 0.05, size * 0.9, size * 0.32);
    outlined(p, wood);
    cairo_rectangle(cr, x - size * 0.08, y + size * 0.04, size * 0.16, size * 0.23);
    outlined(p, dark(wood, 0.5), 1.0);
    // the roof, its two slopes meeting along a ridge
    cairo_new_path(cr);
    cairo_move_to(cr, x - size * 0.55, y);
    cairo_line_to(cr, x - size * 0.4, y - size * 0.4);
    cairo_line_to(cr, x + size * 0.4, y - size * 0.4);
    cairo_line_to(cr, x + size * 0.55, y);
    cairo_close_path(cr);
    outlined(p, roof);
    for (int i = 1; i < 5; ++i) {
        const double f = i / 5.0;
        cairo_new_path(cr);
        cairo_move_to(cr, x - size * 0.55 + f * size * 1.1, y);
        cairo_line_to(cr, x - size * 0.4 + f * size * 0.8, y - size * 0.4);
        setCol(cr, dark(roof, 0.7));
        cairo_set_line_width(cr, 0.8 * p.u);
        cairo_stroke(cr);
    }
}

// A round hut seen from above: a thatched cone, its straw in rings and
// strokes down from the peak.
void roundHut(const Pen& p, double x, double y, double r, const Col& thatch) {
    cairo_t* cr = p.cr;
    shadow(p, x, y + r * 0.2, r * 1.05, r * 0.75);
    oval(cr, x, y, r, r * 0.8);
    outlined(p, thatch);
    for (int i = 0; i < 10; ++i) {
        const double a = i * 2 * M_PI / 10;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y - r * 0.15);
        cairo_line_to(cr, x + std::cos(a) * r * 0.92, y + std::sin(a) * r * 0.74);
        setCol(cr, dark(thatch, 0.72));
        cairo_set_line_width(cr, 0.8 * p.u);
        cairo_stroke(cr);
    }
    oval(cr, x, y - r * 0.15, r * 0.22, r * 0.18);
    setCol(cr, dark(thatch, 0.6));
    cairo_fill(cr);
}

// A beach umbrella from above: a disc of alternating panels, and a towel
// spread beside it.
void umbrella(const Pen& p, double x, double y, double r, const Col& panel, double turn) {
    cairo_t* cr = p.cr;
    rrect(cr, x + r * 0.4, y + r * 0.1, r * 1.1, r * 0.55, r * 0.1);
    outlined(p, hex(0x8fd0e8), 1.0);
    shadow(p, x, y + r * 0.3, r, r * 0.6);
    for (int i = 0; i < 8; ++i) {
        const double a0 = turn + i * M_PI / 4, a1 = a0 + M_PI / 4;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_arc(cr, x, y, r, a0, a1);
        cairo_close_path(cr);
        setCol(cr, i % 2 ? hex(0xfaf6ea) : panel);
        cairo_fill(cr);
    }
    oval(cr, x, y, r, r);
    setCol(cr, dark(panel, 0.5));
    cairo_set_line_width(cr, 1.2 * p.u);
    cairo_stroke(cr);
}

// A rowing boat drawn up at the shore, seen from above: a pointed hull with
// its thwarts, and the jetty it is tied to.
void boat(const Pen& p, double x, double y, double len, double turn) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    const double wd = len * 0.32;
    cairo_new_path(cr);
    cairo_move_to(cr, -len / 2, 0);
    cairo_curve_to(cr, -len * 0.2, -wd, len * 0.3, -wd, len / 2, -wd * 0.3);
    cairo_line_to(cr, len / 2, wd * 0.3);
    cairo_curve_to(cr, len * 0.3, wd, -len * 0.2, wd, -len / 2, 0);
    cairo_close_path(cr);
    outlined(p, hex(0xf2f0e6));
    cairo_new_path(cr);
    cairo_move_to(cr, -len * 0.38, 0);
    cairo_curve_to(cr, -len * 0.15, -wd * 0.7, len * 0.28, -wd * 0.7, len * 0.42, -wd * 0.2);
    cairo_line_to(cr, len * 0.42, wd * 0.2);
    cairo_curve_to(cr, len * 0.28, wd * 0.7, -len * 0.15, wd * 0.7, -len * 0.38, 0);
    cairo_close_path(cr);
    setCol(cr, hex(0x9a6a3a));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_rectangle(cr, -len * 0.1 + i * len * 0.25, -wd * 0.55, len * 0.06, wd * 1.1);
        setCol(cr, hex(0x6a4424));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A jetty of planks from (x0, y0) to (x1, y1), `wd` across.
void jetty(const Pen& p, double x0, double y0, double x1, double y1, double wd) {
    cairo_t* cr = p.cr;
    const double len = std::hypot(x1 - x0, y1 - y0);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0));
    // posts under the far end
    for (int s = -1; s <= 1; s += 2) {
        cairo_rectangle(cr, len - 3 * p.u, s * wd * 0.55 - 1.5 * p.u, 3 * p.u, 3 * p.u);
        setCol(cr, hex(0x4a3020));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, -wd / 2, len, wd);
    outlined(p, hex(0xa8774a), 1.2);
    for (double d = wd * 0.6; d < len; d += wd * 0.6) {
        cairo_new_path(cr);
        cairo_move_to(cr, d, -wd / 2);
        cairo_line_to(cr, d, wd / 2);
        setCol(cr, hex(0x6e4a2c));
        cairo_set_line_width(cr, 0.8 * p.u);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A house on stilts, seen at a slant: a square hip roof over a short wall,
// on posts.
void stiltHouse(const Pen& p, double x, double y, double size, const Col& roof) {
    cairo_t* cr = p.cr;
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, x - size * 0.4 + i * size * 0.4 - 1.2 * p.u, y + size * 0.15, 2.4 * p.u, size * 0.3);
        setCol(cr, hex(0x4a3020));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x - size * 0.42, y - size * 0.05, size * 0.84, size * 0.25);
    outlined(p, hex(0xd8b07a));
    cairo_new_path(cr);
    cairo_move_to(cr, x - size * 0.55, y);
    cairo_line_to(cr, x - size * 0.15, y - size * 0.42);
    cairo_line_to(cr, x + size * 0.15, y - size * 0.42);
    cairo_line_to(cr, x + size * 0.55, y);
    cairo_close_path(cr);
    outlined(p, roof);
}

// A mountain seen at a slant: a rock face lit on its left and shaded on its
// right, capped with snow whose lower edge is ragged.
void peak(const Pen& p, double x, double base, double wd, double hgt, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Col rock = hex(0x8d9db4), shade = hex(0x66768f);
    oval(cr, x + wd * 0.08, base, wd * 0.55, hgt * 0.12);
    setCol(cr, alpha(hex(0x5a6a88), 0.25));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x - wd / 2, base);
    cairo_line_to(cr, x - wd * 0.05, base - hgt);
    cairo_line_to(cr, x + wd / 2, base);
    cairo_close_path(cr);
    outlined(p, rock);
    cairo_new_path(cr);
    cairo_move_to(cr, x - wd * 0.05, base - hgt);
    cairo_line_to(cr, x + wd / 2, base);
    cairo_line_to(cr, x + wd * 0.05, base);
    cairo_close_path(cr);
    setCol(cr, shade);
    cairo_fill(cr);
    // the snow cap down to a ragged line
    const double capY = base - hgt * 0.55;
    const double left = x - wd / 2 + (x - wd * 0.05 - (x - wd / 2)) * 0.45;
    const double right = x + wd / 2 - (x + wd / 2 - (x - wd * 0.05)) * 0.45;
    cairo_new_path(cr);
    cairo_move_to(cr, x - wd * 0.05, base - hgt);
    cairo_line_to(cr, right, capY);
    const int n = 5;
    for (int i = 1; i <= n; ++i) {
        const double fx = right + (left - right) * i / n;
        cairo_line_to(cr, fx + (left - right) / (2 * n), capY + hgt * (0.06 + 0.06 * rnd(seed, i)));
        cairo_line_to(cr, fx, capY);
    }
    cairo_close_path(cr);
    fillStroke(p, hex(0xfbfdff), hex(0x9aaac2), 1.2 * p.u);
}

// An igloo from above at a slant: a dome of snow blocks with a low tunnel
// at its door.
void igloo(const Pen& p, double x, double y, double r) {
    cairo_t* cr = p.cr;
    shadow(p, x, y, r * 1.1, r * 0.45);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillStroke(p, hex(0xf4f8ff), hex(0x7f97b8), 1.5 * p.u);
    // the blocks' courses and joints
    for (int row = 1; row < 3; ++row) {
        const double yy = y - r * row / 3.0, half = std::sqrt(std::max(0.0, r * r - (r * row / 3.0) * (r * row / 3.0)));
        cairo_new_path(cr);
        cairo_move_to(cr, x - half, yy);
        cairo_line_to(cr, x + half, yy);
        setCol(cr, hex(0xa8bcd6));
        cairo_set_line_width(cr, 1.0 * p.u);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, x + r * 0.35, y, r * 0.38, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillStroke(p, hex(0xe6eef8), hex(0x7f97b8), 1.2 * p.u);
    cairo_new_path(cr);
    cairo_arc(cr, x + r * 0.35, y, r * 0.2, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    setCol(cr, hex(0x3a4a66));
    cairo_fill(cr);
}

// A city block from above at a slant: a roof with its front wall showing
// under it, a few roofs to a block.
void rooftop(const Pen& p, double x, double y, double wd, double dp, double wall, const Col& roof) {
    cairo_t* cr = p.cr;
    cairo_rectangle(cr, x, y + dp, wd, wall);
    outlined(p, hex(0xb8aa98), 1.0);
    for (double wx = x + wd * 0.15; wx < x + wd * 0.85; wx += wd * 0.25) {
        cairo_rectangle(cr, wx, y + dp + wall * 0.3, wd * 0.1, wall * 0.4);
        setCol(cr, hex(0x3e4652));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x, y, wd, dp);
    outlined(p, roof, 1.2);
    // a roof's vent or tank
    cairo_rectangle(cr, x + wd * 0.6, y + dp * 0.25, wd * 0.18, dp * 0.3);
    outlined(p, light(roof, 0.3), 0.8);
}

// A street: an asphalt band with a kerb on each side.
void street(const Pen& p, double x0, double y0, double x1, double y1, double wd) {
    cairo_t* cr = p.cr;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setCol(cr, hex(0xc9c6bc));
    cairo_set_line_width(cr, wd + 4 * p.u);
    cairo_stroke_preserve(cr);
    setCol(cr, hex(0x5e6066));
    cairo_set_line_width(cr, wd);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// The route: a dotted trail through the places in order, a smooth curve
// through them (each span a Bezier of its neighbours' tangents) that starts
// at the first place and ends at the last.
void route(const Pen& p, const std::vector<Spot>& stops) {
    if (stops.size() < 2) return;
    cairo_t* cr = p.cr;
    const auto at = [&](int i) { return stops[std::clamp(i, 0, static_cast<int>(stops.size()) - 1)]; };
    cairo_new_path(cr);
    cairo_move_to(cr, stops[0].x, stops[0].y);
    for (int i = 0; i + 1 < static_cast<int>(stops.size()); ++i) {
        const Spot a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        cairo_curve_to(cr, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6,
                       c.x, c.y);
    }
    const double dash[] = {p.u * 8, p.u * 6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setCol(cr, hex(0x8a5a2a));
    cairo_set_line_width(cr, p.u * 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A trail's end: a wooden stake with a yellow pennant, standing where the
// dots stop, so that the trail reads as leading to a place. It is drawn over
// the landmarks, never hidden by the trees it stands among.
void trailFlag(const Pen& p, const Spot& at) {
    cairo_t* cr = p.cr;
    const double tall = 30 * p.u, wide = 3 * p.u;
    shadow(p, at.x, at.y, 6 * p.u, 2.5 * p.u);
    cairo_rectangle(cr, at.x - wide / 2, at.y - tall, wide, tall);
    fillStroke(p, hex(0x6a4424), hex(0x3a2414), 1 * p.u);
    cairo_new_path(cr);
    cairo_move_to(cr, at.x + wide / 2, at.y - tall);
    cairo_line_to(cr, at.x + wide / 2 + 18 * p.u, at.y - tall + 6 * p.u);
    cairo_line_to(cr, at.x + wide / 2, at.y - tall + 12 * p.u);
    cairo_close_path(cr);
    fillStroke(p, hex(0xffd21e), hex(0x8a5a10), 1.2 * p.u);
}

// A grove: trees of the area's kind in a loose clump round (x, y), drawn
// from the back so the nearer ones overlap the farther.
void grove(const Pen& p, const Theme& t, const std::string& theme, double x, double y, int count, double hgt,
           uint32_t seed) {
    const Pen thin = thinPen(p);
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i) {
        const double a = i * 2.4 + rnd(seed, i) * 0.8, d = (i == 0 ? 0 : 0.5 + 0.5 * rnd(seed, i + 20));
        spots.push_back({x + std::cos(a) * d * hgt * 1.1, y + std::sin(a) * d * hgt * 0.55});
    }
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.y < b.y; });
    for (size_t i = 0; i < spots.size(); ++i) {
        shadow(p, spots[i].x, spots[i].y, hgt * 0.2, hgt * 0.07);
        treeShape(thin, t, theme, spots[i].x, spots[i].y, hgt * (0.85 + 0.3 * rnd(seed, static_cast<int>(i) + 40)),
                  seed + static_cast<uint32_t>(i));
    }
}

// Each area's places, the route visiting them in order. Fractions of the picture (`fx`, `fy`) keep the
// layout alike at every scale; the water lies above the markers' box.
std::vector<Spot> swampPlaces(const Pen& p, const Theme& t, uint32_t seed) {
    const auto at = [&](double fx, double fy) { return Spot{p.w * fx, p.h * fy}; };
    const Col water = hex(0x2c3a30);
    const Spot wood = at(0.28, 0.6), pools = at(0.3, 0.26), shack = at(0.62, 0.25), snags = at(0.72, 0.58);
    // the dark pools among reeds, and the one the stilt shack stands in
    pool(p, pools.x - p.w * 0.04, pools.y, p.w * 0.05, p.h * 0.035, water, seed + 2);
    pool(p, pools.x + p.w * 0.045, pools.y + p.h * 0.025, p.w * 0.03, p.h * 0.022, water, seed + 3);
    pool(p, pools.x + p.w * 0.01, pools.y - p.h * 0.05, p.w * 0.022, p.h * 0.016, water, seed + 4);
    pool(p, shack.x, shack.y + p.h * 0.02, p.w * 0.055, p.h * 0.04, water, seed + 5);
    const std::vector<Spot> stops = {
        wood, {pools.x + p.w * 0.045, pools.y + p.h * 0.06}, {shack.x + p.w * 0.08, shack.y + p.h * 0.07}, snags};
    route(p, stops);
    // a clump of drooping trees with reeds at its feet
    for (int i = 0; i < 3; ++i) reeds(p, wood.x - p.w * 0.05 + i * p.w * 0.05, wood.y + p.h * 0.05, seed + 60 + i);
    grove(p, t, "swamp", wood.x, wood.y, 4, p.h * 0.06, seed + 1);
    for (int i = 0; i < 5; ++i)
        reeds(p, pools.x + p.w * (-0.09 + 0.045 * i), pools.y + p.h * (0.03 + 0.02 * (i % 2)), seed + 70 + i);
    // the stilt shack over its pool, a plank walk to the bank
    jetty(p, shack.x + p.w * 0.025, shack.y + p.h * 0.035, shack.x + p.w * 0.08, shack.y + p.h * 0.07, 5 * p.u);
    stiltShack(p, shack.x, shack.y, p.w * 0.04, hex(0x7a5a3a), hex(0x5e5e4a));
    reeds(p, shack.x - p.w * 0.06, shack.y + p.h * 0.05, seed + 80);
    // the dead trees, a stand of bare grey snags
    deadTree(p, snags.x - p.w * 0.03, snags.y - p.h * 0.02, p.h * 0.07, seed + 6);
    deadTree(p, snags.x + p.w * 0.025, snags.y - p.h * 0.035, p.h * 0.06, seed + 7);
    deadTree(p, snags.x, snags.y + p.h * 0.03, p.h * 0.065, seed + 8);
    reeds(p, snags.x + p.w * 0.05, snags.y + p.h * 0.035, seed + 81);
    return stops;
}

std::vector<Spot> beachPlaces(const Pen& p, const Theme& t, uint32_t seed) {
    const auto at = [&](double fx, double fy) { return Spot{p.w * fx, p.h * fy}; };
    const Spot huts = at(0.28, 0.29), palms = at(0.48, 0.6), shade = at(0.68, 0.3), landing = at(0.84, 0.52);
    const std::vector<Spot> stops = {
        {huts.x + p.w * 0.005, huts.y + p.h * 0.035}, palms, {shade.x - p.w * 0.01, shade.y + p.h * 0.01}, landing};
    route(p, stops);
    // a village of round thatched huts
    const Col thatch = hex(0xc89a52);
    roundHut(p, huts.x - p.w * 0.04, huts.y - p.h * 0.02, p.w * 0.022, thatch);
    roundHut(p, huts.x + p.w * 0.035, huts.y - p.h * 0.035, p.w * 0.019, thatch);
    roundHut(p, huts.x + p.w * 0.005, huts.y + p.h * 0.035, p.w * 0.024, thatch);
    // a palm grove in the island's middle
    grove(p, t, "beach", palms.x, palms.y, 5, p.h * 0.065, seed + 1);
    // beach umbrellas with towels
    const Col panels[] = {hex(0x2f9ad0), hex(0xf2b632), hex(0x3cb89a), hex(0xf2b632)};
    for (int i = 0; i < 4; ++i)
        umbrella(p, shade.x + p.w * (-0.05 + 0.034 * i), shade.y + p.h * (i % 2 ? 0.03 : -0.02), p.w * 0.014, panels[i],
                 rnd(seed, 90 + i));
    // a boat drawn up at the right-hand shore, tied to a jetty
    jetty(p, landing.x, landing.y, landing.x + p.w * 0.075, landing.y + p.h * 0.01, 7 * p.u);
    boat(p, landing.x + p.w * 0.07, landing.y + p.h * 0.045, p.w * 0.05, 0.15);
    return stops;
}

std::vector<Spot> lagoonPlaces(const Pen& p, const Theme& t, uint32_t seed) {
    const auto at = [&](double fx, double fy) { return Spot{p.w * fx, p.h * fy}; };
    cairo_t* cr = p.cr;
    // the blue lagoon inside the island, ringed with sand
    const Spot lagoon = at(0.44, 0.25);
    const double rx = p.w * 0.15, ry = p.h * 0.075;
    oval(cr, lagoon.x, lagoon.y, rx + 6 * p.u, ry + 6 * p.u);
    setCol(cr, hex(0xf0dca0));
    cairo_fill(cr);
    oval(cr, lagoon.x, lagoon.y, rx, ry);
    radial(cr, lagoon.x, lagoon.y, rx, hex(0x5fd0e0), hex(0x2a9ac8));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, lagoon.x + rx * (-0.6 + 0.4 * i), lagoon.y + ry * (0.3 * (i % 2) - 0.35), p.h * 0.008, M_PI * 1.1,
                  M_PI * 1.9);
        setCol(cr, alpha(kWhiteC, 0.6));
        cairo_set_line_width(cr, 1.2 * p.u);
        cairo_stroke(cr);
    }
    const Spot dock = {lagoon.x + rx * 0.05, lagoon.y + ry + 8 * p.u}, hamlet = at(0.28, 0.62), palms = at(0.72, 0.6);
    // The trail starts at the door of the hamlet's nearer house, by its
    // posts, not on the grass between the houses.
    const double house = p.w * 0.03;
    const std::vector<Spot> stops = {{hamlet.x - p.w * 0.02 + house * 0.75, hamlet.y + house * 0.45}, dock, palms};
    route(p, stops);
    // stilt houses standing in the lagoon, a dock running out from its
    // south bank
    const Col roofs[] = {hex(0xb85a3a), hex(0x8a6a3a), hex(0xa0703a)};
    stiltHouse(p, lagoon.x - rx * 0.55, lagoon.y - ry * 0.1, p.w * 0.032, roofs[0]);
    stiltHouse(p, lagoon.x + rx * 0.05, lagoon.y - ry * 0.35, p.w * 0.028, roofs[1]);
    stiltHouse(p, lagoon.x + rx * 0.6, lagoon.y + ry * 0.05, p.w * 0.03, roofs[2]);
    jetty(p, dock.x, dock.y, dock.x, lagoon.y + ry * 0.05, 7 * p.u);
    boat(p, dock.x + p.w * 0.022, lagoon.y + ry * 0.4, p.w * 0.03, -1.3);
    // a hamlet of houses on posts on the land, and a palm grove
    stiltHouse(p, hamlet.x - p.w * 0.02, hamlet.y, house, roofs[1]);
    stiltHouse(p, hamlet.x + p.w * 0.03, hamlet.y - p.h * 0.035, p.w * 0.026, roofs[0]);
    grove(p, t, "lagoon", hamlet.x - p.w * 0.075, hamlet.y - p.h * 0.02, 2, p.h * 0.055, seed + 2);
    grove(p, t, "lagoon", palms.x, palms.y, 5, p.h * 0.065, seed + 1);
    return stops;
}

std::vector<Spot> snowPlaces(const Pen& p, const Theme& t, uint32_t seed) {
    const auto at = [&](double fx, double fy) { return Spot{p.w * fx, p.h * fy}; };
    const Spot foot = at(0.5, 0.34), firs = at(0.27, 0.58), camp = at(0.72, 0.58);
    // The trail leaves from the wood's edge and comes to the igloos' door,
    // where its flags stand in the open.
    const std::vector<Spot> stops = {
        {firs.x + p.w * 0.045, firs.y - p.h * 0.035}, {foot.x - p.w * 0.02, foot.y}, {camp.x - p.w * 0.035, camp.y}};
    route(p, stops);
    // the snowy peak with a lower one beside it
    peak(p, foot.x + p.w * 0.09, foot.y - p.h * 0.02, p.w * 0.13, p.h * 0.1, seed + 3);
    peak(p, foot.x, foot.y, p.w * 0.18, p.h * 0.15, seed + 2);
    // a fir wood
    grove(p, t, "snow", firs.x, firs.y, 6, p.h * 0.06, seed + 1);
    // igloos
    igloo(p, camp.x, camp.y, p.w * 0.026);
    igloo(p, camp.x + p.w * 0.05, camp.y - p.h * 0.04, p.w * 0.02);
    return stops;
}

std::vector<Spot> cityPlaces(const Pen& p, const Theme& t, uint32_t seed) {
    const auto at = [&](double fx, double fy) { return Spot{p.w * fx, p.h * fy}; };
    const double road = 9 * p.u;
    // the streets: an avenue across the north with cross streets between
    // its blocks, and a road down from it to the houses and one to the park
    street(p, p.w * 0.2, p.h * 0.36, p.w * 0.8, p.h * 0.36, road);
    street(p, p.w * 0.4, p.h * 0.2, p.w * 0.4, p.h * 0.36, road);
    street(p, p.w * 0.62, p.h * 0.2, p.w * 0.62, p.h * 0.36, road);
    street(p, p.w * 0.3, p.h * 0.36, p.w * 0.3, p.h * 0.58, road * 0.7);
    street(p, p.w * 0.68, p.h * 0.36, p.w * 0.68, p.h * 0.55, road * 0.7);
    const Spot park = at(0.68, 0.6), houses = at(0.3, 0.62);
    oval(p.cr, park.x, park.y, p.w * 0.07, p.h * 0.06);
    fillStroke(p, hex(0x5fa04a), hex(0x3f6a34), 1.5 * p.u);
    // the route keeps to the streets: up from the houses, along the avenue
    // and down to the park
    const std::vector<Spot> stops = {
        {houses.x, houses.y + p.h * 0.02}, at(0.3, 0.4), at(0.34, 0.36), at(0.64, 0.36), at(0.68, 0.4), park};
    route(p, stops);
    // blocks of rooftops between them, in a few roof colours
    const Col roofs[] = {hex(0x8a8f98), hex(0x9a6a52), hex(0x7a7570), hex(0xa89a80)};
    auto block = [&](double x0, double x1, double y0, double y1, int k) {
        const int n = std::max(1, static_cast<int>((x1 - x0) / (p.w * 0.045)));
        const double wd = (x1 - x0) / n;
        for (int i = 0; i < n; ++i) {
            const double wall = p.h * (0.012 + 0.02 * rnd(seed, k * 10 + i));
            const double top = y0 + (y1 - y0) * (0.25 + 0.2 * rnd(seed, k * 10 + i + 50));
            rooftop(p, x0 + i * wd + 1.5 * p.u, top, wd - 3 * p.u, y1 - top - wall, wall, roofs[(k + i) % 4]);
        }
    };
    block(p.w * 0.24, p.w * 0.38, p.h * 0.2, p.h * 0.33, 0);
    block(p.w * 0.42, p.w * 0.6, p.h * 0.19, p.h * 0.33, 1);
    block(p.w * 0.64, p.w * 0.78, p.h * 0.21, p.h * 0.33, 2);
    // a park with trees and a bandstand path, and a row of small houses
    grove(p, t, "city", park.x, park.y, 4, p.h * 0.05, seed + 1);
    for (int i = 0; i < 3; ++i)
        rooftop(p, houses.x - p.w * 0.06 + i * p.w * 0.042, houses.y - p.h * 0.02 + (i % 2) * p.h * 0.015, p.w * 0.034,
                p.h * 0.026, p.h * 0.014, roofs[(i + 1) % 4]);
    return stops;
}

} // namespace

std::vector<std::pair<double, double>> drawMapPlaces(const Pen& p, const std::string& theme, const Words& detail,
                                                     uint32_t seed) {
    const Theme& t = themeNamed(theme);
    // A map whose detail names no area (the homeland's end of the sea) keeps
    // to a wood or two and has no route.
    if (!detail.any({"swamp", "beach", "lagoon", "snow", "city"})) {
        grove(p, t, theme, p.w * 0.4, p.h * 0.3, 5, p.h * 0.06, seed + 1);
        grove(p, t, theme, p.w * 0.65, p.h * 0.62, 4, p.h * 0.06, seed + 2);
        return {};
    }
    // Each area lays what lies flat on the land (water, streets, a lawn)
    // first, then the route, then what stands on it: each end of the trail
    // runs in at a landmark.
    const std::vector<Spot> stops = theme == "beach"    ? beachPlaces(p, t, seed)
                                    : theme == "lagoon" ? lagoonPlaces(p, t, seed)
                                    : theme == "snow"   ? snowPlaces(p, t, seed)
                                    : theme == "city"   ? cityPlaces(p, t, seed)
                                                        : swampPlaces(p, t, seed);
    // Both ends of the trail are marked, over everything, as its places.
    if (stops.size() >= 2) {
        trailFlag(p, stops.front());
        trailFlag(p, stops.back());
    }
    std::vector<std::pair<double, double>> course;
    for (const Spot& s : stops) course.push_back({s.x, s.y});
    return course;
}

} // namespace resgen::art
