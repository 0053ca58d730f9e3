// The world map: each area's island seen from above, and the plants the map
// stands along its bottom edge.

#include "tools/resgen/art/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace resgen::art {

namespace {

// The area a map's detail names ("none" for the homeland's end of the sea,
// whose detail names no area): it settles what lies on the island's land.
std::string areaOf(const Words& detail) {
    for (const char* a : {"swamp", "beach", "lagoon", "snow", "city"})
        if (detail.has(a)) return a;
    return "none";
}

// Fractions of the picture; sizes are fractions of its width (`rx`) and
// height (`ry`).
struct Patch {
    double x, y, rx, ry;
};

// A closed, smoothly wavering outline round (x, y): `n` points at radii
// jittered by `wobble`, joined by Catmull-Rom spans.
void blobPath(cairo_t* cr, double x, double y, double rx, double ry, double wobble, uint32_t seed, int salt, int n = 9,
              bool fresh = true) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * M_PI / n + 0.3 * rnd(seed, salt + 50 + i);
        const double k = 1 - wobble + 2 * wobble * rnd(seed, salt + i);
        pts.push_back({x + std::cos(a) * rx * k, y + std::sin(a) * ry * k});
    }
    const auto at = [&](int i) { return pts[((i % n) + n) % n]; };
    if (fresh)
        cairo_new_path(cr);
    else
        cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (int i = 0; i < n; ++i) {
        const auto a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        cairo_curve_to(cr, b.first + (c.first - a.first) / 6, b.second + (c.second - a.second) / 6,
                       c.first - (d.first - b.first) / 6, c.second - (d.second - b.second) / 6, c.first, c.second);
    }
    cairo_close_path(cr);
}

// A stone of the map seen from above, of radius r at (x, y): its shadow to
// the lower right, its body outlined, a lit top to the upper left, their
// shapes drawn with the salts `body` and `lit`.
void mapStone(const Pen& p, double x, double y, double r, const Col& stone, double outline, uint32_t seed, int body,
              int lit) {
    cairo_t* cr = p.cr;
    blobPath(cr, x + r * 0.35, y + r * 0.35, r, r * 0.75, 0.2, seed, body, 6);
    setCol(cr, alpha(hex(0x000000), 0.2));
    cairo_fill(cr);
    blobPath(cr, x, y, r, r * 0.75, 0.25, seed, body, 6);
    fillStroke(p, stone, dark(stone, 0.5), outline);
    blobPath(cr, x - r * 0.25, y - r * 0.25, r * 0.5, r * 0.35, 0.2, seed, lit, 6);
    setCol(cr, alpha(light(stone, 0.35), 0.9));
    cairo_fill(cr);
}

// A stream's course in pixels: the smooth line (Catmull-Rom spans) through
// its points, sampled closely enough to be drawn as short straight pieces.
using Course = std::vector<std::pair<double, double>>;
Course courseOf(const Pen& p, const std::vector<std::pair<double, double>>& fractions) {
    Course pts;
    for (const auto& [fx, fy] : fractions) pts.push_back({fx * p.w, fy * p.h});
    const int n = static_cast<int>(pts.size());
    const auto at = [&](int i) { return pts[std::clamp(i, 0, n - 1)]; };
    Course out{pts[0]};
    const int steps = 24;
    for (int i = 0; i + 1 < n; ++i) {
        const auto a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        for (int k = 1; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps, s = 1 - t;
            const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
            const double c1x = b.first + (c.first - a.first) / 6, c1y = b.second + (c.second - a.second) / 6;
            const double c2x = c.first - (d.first - b.first) / 6, c2y = c.second - (d.second - b.second) / 6;
            out.push_back({b0 * b.first + b1 * c1x + b2 * c2x + b3 * c.first,
                           b0 * b.second + b1 * c1y + b2 * c2y + b3 * c.second});
        }
    }
    return out;
}

// How far each point of a course lies from its end, along it.
std::vector<double> distanceToEnd(const Course& c) {
    std::vector<double> left(c.size(), 0);
    for (size_t i = c.size() - 1; i-- > 0;)
        left[i] = left[i + 1] + std::hypot(c[i + 1].first - c[i].first, c[i + 1].second - c[i].second);
    return left;
}

// The length of a stream's mouth: over its last this-many pixels it widens
// into the water it joins.
double mouthLength(const Pen& p) {
    return p.w * 0.05;
}

// The stream's water's width where it lies `left` pixels from its end: a
// brook's even width down its course, widening over its mouth.
double streamWidth(const Pen& p, double left) {
    const double k = std::clamp(1 - left / mouthLength(p), 0.0, 1.0);
    return (5.5 + 12 * k * std::sqrt(k)) * p.u;
}

// A stream as the map lays it: its course (fractions of the picture), from
// a spring at a hill's foot, or out of the lagoon where it overflows, to a
// point inside the water it joins.
struct Stream {
    std::vector<std::pair<double, double>> course;
    bool outOfTheLagoon = false;
};

// A stream's course in pixels, ending where it runs into the sea a little
// past the beach, in the shallows: how far the coast reaches out varies
// from picture to picture, and a mouth that ran on far out to sea would
// leave the beach behind it bare (the mouth fades out over its reach).
// `coast(grow)` makes the path of the coast scaled about the middle.
Course courseOf(const Pen& p, const Stream& s, const std::function<void(double)>& coast) {
    Course c = courseOf(p, s.course);
    coast(1.06);
    for (size_t i = 1; i < c.size(); ++i)
        if (!cairo_in_fill(p.cr, c[i].first, c[i].second)) {
            c.resize(i + 1);
            break;
        }
    cairo_new_path(p.cr);
    return c;
}

// The stream's width at its `i`th point: its own width down the course
// (`left`: each point's distance to the end), and where it leaves the lagoon
// a short funnel, a little wider where the lagoon's water pours into it.
std::function<double(size_t)> widthsOf(const Pen& p, const Stream& s, const std::vector<double>& left, double more) {
    const double whole = left.empty() ? 0 : left.front();
    return [&p, &left, whole, more, out = s.outOfTheLagoon](size_t i) {
        const double k = out ? std::clamp(1 - (whole - left[i]) / (mouthLength(p) * 0.5), 0.0, 1.0) : 0;
        return streamWidth(p, left[i]) + 4 * k * k * p.u + more;
    };
}

// Strokes the stretch of a course whose distance to the end lies within
// [nearEnd, farEnd] as short round-capped pieces, the `i`th as wide as
// `width(i)`, in one colour laid at once (so that where pieces overlap the
// colour does not build up).
void strokeCourse(cairo_t* cr, const Course& c, const std::vector<double>& left, double nearEnd, double farEnd,
                  const std::function<double(size_t)>& width, const Col& col) {
    cairo_push_group(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setCol(cr, Col{col.r, col.g, col.b, 1});
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        if (left[i + 1] > farEnd || left[i] < nearEnd) continue;
        cairo_new_path(cr);
        cairo_move_to(cr, c[i].first, c[i].second);
        cairo_line_to(cr, c[i + 1].first, c[i + 1].second);
        cairo_set_line_width(cr, width(i));
        cairo_stroke(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, col.a);
}

// What one area's island holds besides its places. The places keep their
// ground: nothing here is laid where `clear` lists them (where the area's
// places stand, as drawMapPlaces lays them), and the wide box in the middle,
// where the droids search and the zombies they find stand, holds only the
// faint shades of the meadows and a few faint tufts, so that the markers over
// it stay the clearest things on the map.
struct Terrain {
    std::vector<Patch> hills; // hills (the beach's dunes, the snow's drifts)
    std::vector<Patch> woods; // clumps of tree crowns
    std::vector<Patch> rocks; // a few stones together
    std::vector<Patch> ponds; // still water (the swamp's marshes, the snow's ice)
    // each stream from its spring at a hill's foot, or out of the lagoon,
    // to a point inside the water it joins (the lagoon, or the sea beyond
    // the beach)
    std::vector<Stream> streams;
    std::vector<Patch> clear; // where the places stand
};

Terrain terrainOf(const std::string& area) {
    Terrain t;
    if (area == "swamp") {
        t.hills = {{0.46, 0.21, 0.06, 0.035}};
        t.woods = {{0.15, 0.34, 0.035, 0.08}, {0.84, 0.34, 0.04, 0.09}, {0.5, 0.795, 0.1, 0.03}};
        t.rocks = {{0.14, 0.5, 0.02, 0.02}, {0.84, 0.52, 0.02, 0.02}};
        t.ponds = {{0.22, 0.74, 0.075, 0.055}, {0.79, 0.72, 0.065, 0.05}, {0.16, 0.6, 0.03, 0.035}};
        t.clear = {{0.3, 0.25, 0.1, 0.08}, {0.63, 0.27, 0.09, 0.08}, {0.28, 0.6, 0.09, 0.08}, {0.72, 0.57, 0.08, 0.08}};
    } else if (area == "beach") {
        t.hills = {
            {0.46, 0.21, 0.07, 0.04}, {0.21, 0.71, 0.06, 0.045}, {0.79, 0.73, 0.06, 0.045}, {0.15, 0.5, 0.03, 0.03}};
        t.woods = {
            {0.84, 0.35, 0.04, 0.06}, {0.34, 0.8, 0.07, 0.03}, {0.62, 0.8, 0.06, 0.03}, {0.14, 0.44, 0.03, 0.06}};
        t.rocks = {{0.86, 0.66, 0.02, 0.02}, {0.17, 0.22, 0.02, 0.015}};
        t.ponds = {{0.175, 0.58, 0.025, 0.022}};
        t.clear = {{0.28, 0.29, 0.09, 0.08}, {0.48, 0.6, 0.08, 0.07}, {0.68, 0.3, 0.1, 0.06}, {0.88, 0.54, 0.08, 0.06}};
    } else if (area == "lagoon") {
        t.hills = {{0.8, 0.28, 0.07, 0.06}, {0.5, 0.79, 0.08, 0.035}};
        t.woods = {
            {0.16, 0.36, 0.035, 0.09}, {0.85, 0.5, 0.035, 0.08}, {0.27, 0.8, 0.08, 0.03}, {0.72, 0.79, 0.07, 0.03}};
        t.rocks = {{0.66, 0.2, 0.02, 0.015}, {0.17, 0.69, 0.02, 0.02}};
        t.ponds = {{0.82, 0.66, 0.028, 0.022}};
        // the lagoon overflows at its east end into a river that runs
        // under the hill to the sea at the island's east coast
        t.streams = {{{{0.574, 0.263},
                       {0.615, 0.29},
                       {0.675, 0.322},
                       {0.74, 0.343},
                       {0.8, 0.372},
                       {0.87, 0.364},
                       {0.985, 0.356}},
                      true}};
        t.clear = {{0.44, 0.25, 0.17, 0.1}, {0.25, 0.62, 0.1, 0.08}, {0.72, 0.6, 0.08, 0.08}};
    } else if (area == "snow") {
        t.hills = {{0.2, 0.3, 0.07, 0.055}, {0.8, 0.3, 0.07, 0.055}, {0.5, 0.79, 0.08, 0.035}};
        t.woods = {
            {0.15, 0.46, 0.035, 0.07}, {0.85, 0.46, 0.035, 0.08}, {0.29, 0.79, 0.07, 0.03}, {0.71, 0.79, 0.07, 0.03}};
        t.rocks = {
            {0.33, 0.21, 0.02, 0.015}, {0.68, 0.2, 0.02, 0.015}, {0.17, 0.65, 0.02, 0.02}, {0.85, 0.58, 0.015, 0.02}};
        t.ponds = {{0.81, 0.67, 0.03, 0.025}};
        t.clear = {{0.52, 0.27, 0.15, 0.1}, {0.27, 0.58, 0.08, 0.07}, {0.74, 0.56, 0.08, 0.07}};
    } else if (area == "city") {
        t.hills = {{0.8, 0.75, 0.06, 0.04}};
        t.woods = {{0.15, 0.45, 0.03, 0.08}, {0.84, 0.45, 0.03, 0.08}, {0.48, 0.8, 0.1, 0.03}};
        t.rocks = {{0.84, 0.62, 0.015, 0.015}};
        t.ponds = {{0.2, 0.7, 0.03, 0.028}};
        t.clear = {{0.5, 0.28, 0.32, 0.11}, {0.3, 0.6, 0.09, 0.07}, {0.68, 0.6, 0.09, 0.08}};
    } else {
        t.hills = {{0.25, 0.28, 0.08, 0.06}, {0.8, 0.72, 0.07, 0.05}};
        t.woods = {{0.83, 0.36, 0.04, 0.09}, {0.22, 0.72, 0.07, 0.05}, {0.52, 0.8, 0.08, 0.03}};
        t.rocks = {{0.62, 0.2, 0.02, 0.015}, {0.14, 0.48, 0.02, 0.02}};
        t.ponds = {{0.56, 0.22, 0.04, 0.025}};
        t.streams = {{{{0.235, 0.338}, {0.19, 0.38}, {0.16, 0.46}, {0.15, 0.55}, {0.12, 0.615}, {0.085, 0.658}}}};
        t.clear = {{0.4, 0.3, 0.08, 0.06}, {0.65, 0.62, 0.08, 0.06}};
    }
    return t;
}

// How far out toward the coast a point lies from the box where the droids
// search: 0 inside it, 1 a tenth of the picture or more outside.
double outwardOf(double fx, double fy) {
    const double dx = std::max({0.0, 0.25 - fx, fx - 0.75}), dy = std::max({0.0, 0.34 - fy, fy - 0.7});
    return std::clamp(std::hypot(dx / 0.08, dy / 0.07), 0.0, 1.0);
}

bool inside(const Patch& a, double fx, double fy, double grow = 1) {
    const double dx = (fx - a.x) / (a.rx * grow), dy = (fy - a.y) / (a.ry * grow);
    return dx * dx + dy * dy < 1;
}

// A tree crown seen from above, radius `r` pixels, with its shadow cast to
// the lower right: a broadleaf's lumpy round crown, a fir's star of snowy
// boughs, or a palm's fronds.
void crownFromAbove(const Pen& p, double x, double y, double r, const Col& leaf, const std::string& kind, uint32_t seed,
                    int salt, bool trunk = false) {
    cairo_t* cr = p.cr;
    const Col ink = dark(leaf, 0.45);
    if (kind == "palm") {
        oval(cr, x + r * 0.45, y + r * 0.4, r * 0.9, r * 0.6);
        setCol(cr, alpha(hex(0x000000), 0.2));
        cairo_fill(cr);
        const int fronds = 7;
        for (int i = 0; i < fronds; ++i) {
            const double a = i * 2 * M_PI / fronds + rnd(seed, salt + i);
            const double len = r * (0.9 + 0.2 * rnd(seed, salt + 10 + i)), half = r * 0.22;
            const double tx = x + std::cos(a) * len, ty = y + std::sin(a) * len;
            const double nx = -std::sin(a), ny = std::cos(a);
            const double bend = r * 0.15;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + std::cos(a) * len * 0.4 + nx * half, y + std::sin(a) * len * 0.4 + ny * half,
                           tx + nx * (half * 0.6 + bend), ty + ny * (half * 0.6 + bend), tx + nx * bend,
                           ty + ny * bend);
            cairo_curve_to(cr, tx - nx * half * 0.4, ty - ny * half * 0.4, x + std::cos(a) * len * 0.4 - nx * half,
                           y + std::sin(a) * len * 0.4 - ny * half, x, y);
            cairo_close_path(cr);
            fillStroke(p, i % 2 ? leaf : dark(leaf, 0.82), ink, 0.8 * p.u);
        }
        oval(cr, x, y, r * 0.16, r * 0.16);
        fillStroke(p, hex(0x8a6238), hex(0x4a3420), 0.8 * p.u);
        return;
    }
    oval(cr, x + r * 0.4, y + r * 0.35, r * 1.0, r * 0.85);
    setCol(cr, alpha(hex(0x000000), 0.22));
    cairo_fill(cr);
    if (kind == "fir") {
        const int points = 8;
        const auto star = [&](double scale) {
            cairo_new_path(cr);
            for (int i = 0; i < points * 2; ++i) {
                const double a = i * M_PI / points + 0.4 * rnd(seed, salt);
                const double k = (i % 2 ? 0.55 : 1.0) * scale * (0.9 + 0.2 * rnd(seed, salt + i));
                const double px = x + std::cos(a) * r * k, py = y + std::sin(a) * r * k;
                if (i == 0)
                    cairo_move_to(cr, px, py);
                else
                    cairo_line_to(cr, px, py);
            }
            cairo_close_path(cr);
        };
        star(1.0);
        fillStroke(p, leaf, ink, 0.8 * p.u);
        star(0.6);
        setCol(cr, light(leaf, 0.12));
        cairo_fill(cr);
        // snow lying on the boughs, thickest on the side the light comes from
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI * (1.0 + 0.17 * i) + 0.3 * rnd(seed, salt + 30 + i);
            oval(cr, x + std::cos(a) * r * 0.5, y + std::sin(a) * r * 0.5, r * 0.22, r * 0.16);
            setCol(cr, alpha(hex(0xf6f9fc), 0.95));
            cairo_fill(cr);
        }
        oval(cr, x, y, r * 0.14, r * 0.14);
        setCol(cr, hex(0xf6f9fc));
        cairo_fill(cr);
        return;
    }
    // A tree standing in the open, or at the front of its wood, shows its
    // trunk under its crown, as the places' trees stand drawn from the
    // side: the woods' edges and the places read as one map.
    if (trunk) {
        rrect(cr, x - r * 0.14, y - r * 0.2, r * 0.28, r * 1.1, r * 0.1);
        fillStroke(p, hex(0x7a5232), hex(0x3e2a18), 1.1 * p.u);
        y -= r * 0.6;
    }
    // a broadleaf crown: a ring of lumps round a middle one
    const auto crown = [&] {
        cairo_new_path(cr);
        const int lumps = 6;
        for (int i = 0; i < lumps; ++i) {
            const double a = i * 2 * M_PI / lumps + rnd(seed, salt);
            const double lr = r * (0.5 + 0.12 * rnd(seed, salt + 1 + i));
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + std::cos(a) * r * 0.48, y + std::sin(a) * r * 0.48, lr, 0, 2 * M_PI);
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
    };
    crown();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setCol(cr, ink);
    cairo_set_line_width(cr, 1.6 * p.u);
    cairo_stroke_preserve(cr);
    setCol(cr, leaf);
    cairo_fill(cr);
    // the crown's shaded side and its lit top
    cairo_save(cr);
    crown();
    cairo_clip(cr);
    oval(cr, x + r * 0.55, y + r * 0.5, r * 0.85, r * 0.8);
    setCol(cr, alpha(dark(leaf, 0.72), 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
    oval(cr, x - r * 0.28, y - r * 0.3, r * 0.32, r * 0.26);
    setCol(cr, alpha(light(leaf, 0.3), 0.75));
    cairo_fill(cr);
}

// How far (x, y) lies from a course, in pixels (far off when it has none).
double distanceTo(const Course& c, double x, double y) {
    double best = 1e9;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const double ax = c[i].first, ay = c[i].second, bx = c[i + 1].first, by = c[i + 1].second;
        const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        const double k = len2 > 0 ? std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(x - (ax + k * (bx - ax)), y - (ay + k * (by - ay))));
    }
    return best;
}

// A soft-edged patch of colour: the same wavering outline laid four times,
// each smaller, so that it deepens toward its middle and has no rim.
void softPatch(cairo_t* cr, double x, double y, double rx, double ry, const Col& c, double a, uint32_t seed, int salt) {
    for (int f = 0; f < 4; ++f) {
        const double k = 1 - 0.2 * f;
        blobPath(cr, x, y, rx * k, ry * k, 0.25, seed, salt);
        setCol(cr, alpha(c, a));
        cairo_fill(cr);
    }
}

// The island's open middle, where the droids search, drawn as the lie of
// a land rather than one plate of colour: broad, low swells of the ground
// lit on their upper left and shaded on their lower right, meadows a shade
// lighter or darker, a few glades, and the route's trail worn into the
// ground under its dots. All of it is soft-edged and
// low in contrast, so that the places, the route and the markers stay what
// the eye meets first. `route`: the trail's course, in pixels.
void drawOpenLand(const Pen& p, const Theme& t, const std::string& theme, const std::string& area, const Col& land,
                  uint32_t seed, const Course& route, const std::function<bool(double, double, double)>& nearAPlace) {
    cairo_t* cr = p.cr;
    const bool snow = theme == "snow", beach = theme == "beach", swamp = area == "swamp";
    const Col lit = snow ? hex(0xffffff) : beach ? light(land, 0.3) : light(land, 0.22);
    const Col shaded = snow ? hex(0xb8cade) : beach ? dark(land, 0.86) : mix(dark(land, 0.8), t.leaf, 0.25);
    // the swells, each a lit slope and a shaded one either side of its crest
    for (int i = 0; i < 5; ++i) {
        const int salt = 9000 + 40 * i;
        const double x = p.w * (0.27 + 0.46 * rnd(seed, salt)), y = p.h * (0.34 + 0.36 * rnd(seed, salt + 1));
        const double rx = p.w * (0.07 + 0.04 * rnd(seed, salt + 2)), ry = p.h * (0.06 + 0.04 * rnd(seed, salt + 3));
        softPatch(cr, x - rx * 0.3, y - ry * 0.3, rx * 0.85, ry * 0.85, lit, 0.13, seed, salt + 10);
        softPatch(cr, x + rx * 0.35, y + ry * 0.4, rx * 0.8, ry * 0.75, shaded, 0.13, seed, salt + 20);
    }
    // meadows, lighter and darker, and the swamp's wetter hollows
    for (int i = 0; i < 16; ++i) {
        const int salt = 9300 + 30 * i;
        const double x = p.w * (0.24 + 0.52 * rnd(seed, salt)), y = p.h * (0.3 + 0.44 * rnd(seed, salt + 1));
        const double rx = p.w * (0.03 + 0.035 * rnd(seed, salt + 2)), ry = p.h * (0.03 + 0.03 * rnd(seed, salt + 3));
        const bool lighter = i % 2 == 0;
        const Col c = lighter ? lit : swamp && i % 4 == 1 ? mix(land, t.soil, 0.35) : shaded;
        softPatch(cr, x, y, rx, ry, c, 0.14, seed, salt + 10);
    }
    // Glades: a clearing of lighter, shorter grass (of paler sand, of
    // smoother snow), away from the places and the trail.
    int glades = 0;
    for (int i = 0; i < 24 && glades < 3; ++i) {
        const int salt = 9800 + 10 * i;
        const double fx = 0.26 + 0.48 * rnd(seed, salt), fy = 0.33 + 0.38 * rnd(seed, salt + 1);
        const double rx = p.w * 0.035, ry = p.h * 0.035;
        if (nearAPlace(fx, fy, 1.3) || distanceTo(route, fx * p.w, fy * p.h) < rx * 1.1) continue;
        ++glades;
        softPatch(cr, fx * p.w, fy * p.h, rx, ry, snow ? hex(0xffffff) : light(land, 0.3), 0.1, seed, salt + 2);
    }
    // The trail worn into the ground: a band of trodden grass (of packed
    // sand, of trodden snow) under the dots, its edges soft. The city's
    // route keeps to its streets.
    if (area == "city" || route.size() < 2) return;
    const Col worn = snow ? hex(0xc4d2e4) : beach ? dark(land, 0.88) : mix(land, hex(0xc8b070), 0.5);
    for (const auto& [width, a] : {std::pair{16.0, 0.35}, std::pair{9.0, 0.5}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, route[0].first, route[0].second);
        for (size_t i = 1; i < route.size(); ++i) cairo_line_to(cr, route[i].first, route[i].second);
        setCol(cr, alpha(worn, a));
        cairo_set_line_width(cr, width * p.u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    }
}

// What lies on an island's land besides its places: meadows of a lighter and
// a darker green (or sand, or snow) all over it, faint in the middle where
// the markers stand; toward the coast hills shaded on the side away from the
// light (the upper left), a stream or a pond, woods drawn as clumps of tree
// crowns with their shadows, rocks, and bushes and trees scattered between.
// `coast(grow)` makes the path of the coast scaled about the middle.
void drawMapTerrain(const Pen& p, const Theme& t, const std::string& theme, const std::string& area, const Col& land,
                    uint32_t seed, const std::function<void(double)>& coast, const Course& route) {
    cairo_t* cr = p.cr;
    const Terrain terrain = terrainOf(area);
    const bool snow = theme == "snow", beach = theme == "beach", swamp = area == "swamp";
    // the stones the map's rocks and springs are made of
    const Col stone = snow ? hex(0x8c9cb4) : mix(t.rock, hex(0x8a7050), 0.35);
    const auto onLand = [&](double fx, double fy, double grow) {
        coast(grow);
        const bool in = cairo_in_fill(cr, fx * p.w, fy * p.h) != 0;
        cairo_new_path(cr);
        return in;
    };
    const auto nearAPlace = [&](double fx, double fy, double grow) {
        return std::any_of(terrain.clear.begin(), terrain.clear.end(),
                           [&](const Patch& c) { return inside(c, fx, fy, grow); });
    };
    // Meadows: soft patches a shade lighter or darker than the land, more
    // marked toward the coast.
    for (int i = 0; i < 44; ++i) {
        const double fx = 0.14 + 0.72 * rnd(seed, 1000 + i), fy = 0.18 + 0.64 * rnd(seed, 1100 + i);
        const double strength = 0.1 + 0.3 * outwardOf(fx, fy);
        const bool lighter = rnd(seed, 1200 + i) < 0.5;
        blobPath(cr, fx * p.w, fy * p.h, p.w * (0.025 + 0.045 * rnd(seed, 1300 + i)),
                 p.h * (0.025 + 0.04 * rnd(seed, 1400 + i)), 0.3, seed, 1500 + 20 * i);
        const Col shadeOf = snow    ? (lighter ? hex(0xffffff) : hex(0xc4d4e6))
                            : beach ? (lighter ? light(land, 0.35) : dark(land, 0.86))
                                    : (lighter ? light(land, 0.2) : mix(dark(land, 0.8), t.leaf, 0.3));
        setCol(cr, alpha(shadeOf, strength));
        cairo_fill(cr);
    }
    drawOpenLand(p, t, theme, area, land, seed, route, nearAPlace);
    // Tufts of grass (of dune grass on the sand, of dry stalks through the
    // snow) dotted over the land, faint in the middle and stronger out
    // toward the coast.
    const Col tuftCol = snow ? hex(0x8a8a5a) : beach ? dark(t.leaf, 0.8) : dark(land, 0.62);
    for (int i = 0; i < 140; ++i) {
        const double fx = 0.13 + 0.74 * rnd(seed, 2000 + i), fy = 0.18 + 0.64 * rnd(seed, 2200 + i);
        if (!onLand(fx, fy, 0.88) || nearAPlace(fx, fy, 1.0)) continue;
        const double x = fx * p.w, y = fy * p.h, tall = (3 + 2.5 * rnd(seed, 2400 + i)) * p.u;
        cairo_new_path(cr);
        for (int b = -1; b <= 1; ++b) {
            cairo_move_to(cr, x + b * 1.2 * p.u, y);
            cairo_line_to(cr, x + b * 2.2 * p.u, y - tall * (b == 0 ? 1 : 0.75));
        }
        setCol(cr, alpha(tuftCol, 0.22 + 0.4 * outwardOf(fx, fy)));
        cairo_set_line_width(cr, 1.0 * p.u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }
    // Hills: lit on their upper left, shaded on their lower right, with a
    // contour or two round their tops as a map draws them. The beach's are
    // dunes, a steep shaded slip face in the lee of a long lit slope.
    for (size_t h = 0; h < terrain.hills.size(); ++h) {
        const Patch& hill = terrain.hills[h];
        const int salt = 3000 + 100 * static_cast<int>(h);
        const double x = hill.x * p.w, y = hill.y * p.h, rx = hill.rx * p.w, ry = hill.ry * p.h;
        const Col lit = snow ? hex(0xffffff) : beach ? light(land, 0.4) : light(land, 0.3);
        const Col shaded = snow ? hex(0xb4c6de) : beach ? dark(land, 0.84) : dark(land, 0.74);
        // a feathered foot, so that the hill rises out of the land
        for (int f = 3; f >= 1; --f) {
            blobPath(cr, x + rx * 0.05, y + ry * 0.08, rx * (1 + 0.06 * f), ry * (1 + 0.08 * f), 0.12, seed, salt);
            setCol(cr, alpha(shaded, 0.1));
            cairo_fill(cr);
        }
        blobPath(cr, x, y, rx, ry, 0.12, seed, salt);
        cairo_pattern_t* g = cairo_pattern_create_radial(x - rx * 0.35, y - ry * 0.4, 0, x - rx * 0.1, y - ry * 0.1,
                                                         std::max(rx, ry) * 1.2);
        const Col mid = mix(lit, shaded, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 0, lit.r, lit.g, lit.b, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 0.5, mid.r, mid.g, mid.b, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, shaded.r, shaded.g, shaded.b, 0.9);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // The side away from the light in shade: the hill's outline less
        // the same outline moved up and left leaves a crescent on its lower
        // right. A dune's is its steep slip face under a sharp crest.
        cairo_save(cr);
        blobPath(cr, x, y, rx, ry, 0.12, seed, salt);
        cairo_clip(cr);
        blobPath(cr, x, y, rx, ry, 0.12, seed, salt);
        const double shift = beach ? 0.5 : 0.35;
        blobPath(cr, x - rx * shift, y - ry * shift, rx * 1.05, ry * 1.05, 0.12, seed, salt, 9, false);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setCol(cr, alpha(beach ? dark(land, 0.74) : snow ? hex(0x9fb5d2) : dark(land, 0.66), beach ? 0.75 : 0.7));
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_restore(cr);
        if (beach) {
            // ripples the wind left across the lit slope
            for (int r = 0; r < 4; ++r) {
                const double ry0 = y - ry * (0.55 - 0.22 * r), rx0 = x - rx * (0.7 - 0.1 * r);
                cairo_new_path(cr);
                cairo_move_to(cr, rx0, ry0);
                cairo_curve_to(cr, rx0 + rx * 0.3, ry0 - ry * 0.12, rx0 + rx * 0.6, ry0 + ry * 0.05, rx0 + rx * 0.9,
                               ry0 - ry * 0.05);
                setCol(cr, alpha(dark(land, 0.8), 0.35));
                cairo_set_line_width(cr, 1.1 * p.u);
                cairo_stroke(cr);
            }
            continue;
        }
        for (int c = 1; c <= 2; ++c) {
            const double k = 1 - 0.32 * c;
            blobPath(cr, x - rx * 0.12 * c, y - ry * 0.12 * c, rx * k, ry * k, 0.12, seed, salt);
            setCol(cr, alpha(snow ? hex(0x8ea6c4) : dark(land, 0.65), 0.3));
            cairo_set_line_width(cr, 1.1 * p.u);
            cairo_stroke(cr);
        }
    }
    // Water: ponds (the swamp's are marshes of pools among reeds, the snow's
    // frozen over) and the streams, each rising at a spring at a hill's foot
    // or flowing out of the lagoon, and running down to the water it joins
    // (its ends, drawn over the coast and the places, are laid by
    // drawStreamMouths).
    const Col water = swamp ? hex(0x2f4a3c) : snow ? hex(0xd4e8f4) : hex(0x4aa8d8);
    const Col bank = snow ? hex(0xa9bed8) : dark(land, 0.7);
    for (size_t i = 0; i < terrain.streams.size(); ++i) {
        const Stream& stream = terrain.streams[i];
        const Course c = courseOf(p, stream, coast);
        const std::vector<double> left = distanceToEnd(c);
        const double x = c[0].first, y = c[0].second;
        // the spring: a small pool the stream leaves from (a stream out of
        // the lagoon starts in the lagoon's own water)
        if (!stream.outOfTheLagoon) {
            blobPath(cr, x, y, 13 * p.u, 10 * p.u, 0.08, seed, 4900 + 20 * static_cast<int>(i));
            setCol(cr, alpha(bank, 0.7));
            cairo_fill(cr);
        }
        strokeCourse(cr, c, left, 0, 1e9, widthsOf(p, stream, left, 4.5 * p.u), alpha(bank, 0.7));
        if (!stream.outOfTheLagoon) {
            blobPath(cr, x, y, 10 * p.u, 7.5 * p.u, 0.08, seed, 4900 + 20 * static_cast<int>(i));
            fillStroke(p, water, dark(bank, 0.8), 1.0 * p.u);
            // Where the water wells up: rings on the pool, and stones
            // round its far side, away from where the stream runs out, so
            // that the pool reads as a spring among rocks rather than as a
            // drop of blue at the stream's end.
            for (int ring = 1; ring <= 2; ++ring) {
                cairo_new_path(cr);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, 1, 0.72);
                cairo_arc(cr, 0, 0, 2.6 * ring * p.u, 0, 2 * M_PI);
                cairo_restore(cr);
                setCol(cr, alpha(light(water, 0.6), 0.8 - 0.25 * ring));
                cairo_set_line_width(cr, 0.9 * p.u);
                cairo_stroke(cr);
            }
            const double out = std::atan2(c[1].second - y, c[1].first - x);
            for (int k = 0; k < 5; ++k) {
                const int salt = 4950 + 20 * static_cast<int>(i) + 3 * k;
                const double a = out + M_PI + (k - 2) * 0.62 + 0.2 * (rnd(seed, salt) - 0.5);
                const double r = (3.2 + 2 * rnd(seed, salt + 1)) * p.u * (k == 2 ? 1.35 : 1);
                const double sx = x + std::cos(a) * 12 * p.u, sy = y + std::sin(a) * 9.5 * p.u;
                mapStone(p, sx, sy, r, stone, 1.0 * p.u, seed, salt + 2, salt + 12);
            }
        }
        strokeCourse(cr, c, left, 0, 1e9, widthsOf(p, stream, left, 0), water);
        // the light down its middle, from where it leaves the lagoon's rim
        // (or its spring) to where its mouth opens
        strokeCourse(
            cr, c, left, mouthLength(p) * 0.6, stream.outOfTheLagoon ? left.front() - mouthLength(p) * 0.6 : 1e9,
            [&](size_t) { return 1.3 * p.u; }, alpha(light(water, 0.5), 0.7));
    }
    for (size_t i = 0; i < terrain.ponds.size(); ++i) {
        const Patch& pond = terrain.ponds[i];
        const int salt = 4000 + 100 * static_cast<int>(i);
        const double x = pond.x * p.w, y = pond.y * p.h, rx = pond.rx * p.w, ry = pond.ry * p.h;
        if (swamp) {
            // a marsh: wet ground, a few dark pools in it and reeds round them
            blobPath(cr, x, y, rx, ry, 0.2, seed, salt);
            setCol(cr, alpha(mix(land, t.soil, 0.45), 0.6));
            cairo_fill(cr);
            for (int k = 0; k < 4; ++k) {
                const double px = x + rx * (rnd(seed, salt + 20 + k) - 0.5) * 1.1;
                const double py = y + ry * (rnd(seed, salt + 30 + k) - 0.5) * 1.0;
                const double pr = rx * (0.16 + 0.12 * rnd(seed, salt + 40 + k));
                blobPath(cr, px, py, pr, pr * 0.65, 0.2, seed, salt + 50 + 10 * k, 7);
                fillStroke(p, water, hex(0x5a4a32), 1.5 * p.u);
            }
            for (int k = 0; k < 14; ++k) {
                const double a = rnd(seed, salt + 60 + k) * 2 * M_PI, d = 0.7 + 0.3 * rnd(seed, salt + 80 + k);
                const double rx0 = x + std::cos(a) * rx * d, ry0 = y + std::sin(a) * ry * d;
                cairo_new_path(cr);
                for (int b = -1; b <= 1; ++b) {
                    cairo_move_to(cr, rx0 + b * 1.6 * p.u, ry0);
                    cairo_line_to(cr, rx0 + b * 2.4 * p.u, ry0 - (5 + 2 * rnd(seed, salt + 100 + k)) * p.u);
                }
                setCol(cr, dark(t.leaf, 0.7));
                cairo_set_line_width(cr, 1.1 * p.u);
                cairo_stroke(cr);
            }
            continue;
        }
        blobPath(cr, x, y, rx * 1.2, ry * 1.25, 0.15, seed, salt);
        setCol(cr, alpha(bank, 0.6));
        cairo_fill(cr);
        blobPath(cr, x, y, rx, ry, 0.15, seed, salt);
        fillStroke(p, water, dark(bank, 0.8), 1.2 * p.u);
        cairo_new_path(cr);
        cairo_move_to(cr, x - rx * 0.45, y - ry * 0.2);
        cairo_line_to(cr, x - rx * 0.05, y - ry * 0.35);
        setCol(cr, alpha(hex(0xffffff), 0.7));
        cairo_set_line_width(cr, 1.4 * p.u);
        cairo_stroke(cr);
        if (snow) continue;
        // a pond, not a spill of blue paint: lily pads on it and reeds
        // growing in clumps at its edge
        for (int k = 0; k < 2; ++k) {
            const double a = (0.1 + 0.28 * k + 0.1 * rnd(seed, salt + 110 + k)) * 2 * M_PI;
            const double lx = x + std::cos(a) * rx * 0.5, ly = y + std::sin(a) * ry * 0.45, r = 2.6 * p.u;
            cairo_new_path(cr);
            cairo_move_to(cr, lx, ly);
            cairo_arc(cr, lx, ly, r, a + 0.5, a + 2 * M_PI - 0.5);
            cairo_close_path(cr);
            fillStroke(p, mix(t.leaf, hex(0x6fb040), 0.5), dark(t.leaf, 0.6), 0.8 * p.u);
        }
        for (int k = 0; k < 3; ++k) {
            // (round the far side and the ends, clear of the glint)
            const double a = (0.5 + 0.2 * k + 0.08 * rnd(seed, salt + 120 + k)) * 2 * M_PI;
            const double fx = x + std::cos(a) * rx * 0.97, fy = y + std::sin(a) * ry * 0.97;
            cairo_new_path(cr);
            for (int b = -2; b <= 2; ++b) {
                cairo_move_to(cr, fx + b * 1.2 * p.u, fy + 1.5 * p.u);
                cairo_line_to(cr, fx + b * 2.4 * p.u, fy - (7 + 3 * rnd(seed, salt + 130 + 5 * k + b)) * p.u);
            }
            setCol(cr, dark(t.leaf, 0.55));
            cairo_set_line_width(cr, 1.2 * p.u);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        }
    }
    // Whether something `r` pixels round at (x, y) would lie on, or hard by,
    // a stream or a pond: crowns and stones keep a little clear of water.
    const auto byWater = [&](double x, double y, double r) {
        const double gap = r + 4 * p.u;
        for (const Stream& stream : terrain.streams) {
            const Course c = courseOf(p, stream, coast);
            const std::vector<double> left = distanceToEnd(c);
            const auto width = widthsOf(p, stream, left, 0);
            if (std::hypot(x - c[0].first, y - c[0].second) < 13 * p.u + gap) return true;
            for (size_t i = 0; i < c.size(); ++i)
                if (std::hypot(x - c[i].first, y - c[i].second) < width(i) / 2 + 2.25 * p.u + gap) return true;
        }
        return std::any_of(terrain.ponds.begin(), terrain.ponds.end(), [&](const Patch& pond) {
            const double dx = (x - pond.x * p.w) / (pond.rx * p.w * 1.2 + gap);
            const double dy = (y - pond.y * p.h) / (pond.ry * p.h * 1.25 + gap);
            return dx * dx + dy * dy < 1;
        });
    };
    // Rocks: a few stones lying together, each lit on top.
    for (size_t i = 0; i < terrain.rocks.size(); ++i) {
        const Patch& rock = terrain.rocks[i];
        for (int k = 0; k < 3; ++k) {
            const int salt = 5000 + 100 * static_cast<int>(i) + 30 * k;
            const double x = (rock.x + rock.rx * (rnd(seed, salt) - 0.5) * 1.6) * p.w;
            const double y = (rock.y + rock.ry * (rnd(seed, salt + 1) - 0.5) * 1.4) * p.h;
            const double r = p.w * (0.006 + 0.006 * rnd(seed, salt + 2)) * (k == 0 ? 1.4 : 1);
            if (byWater(x, y, r)) continue;
            mapStone(p, x, y, r, stone, 1.1 * p.u, seed, salt + 3, salt + 12);
            if (snow) {
                blobPath(cr, x - r * 0.1, y - r * 0.35, r * 0.6, r * 0.3, 0.2, seed, salt + 20, 6);
                setCol(cr, hex(0xf6f9fc));
                cairo_fill(cr);
            }
        }
    }
    // Woods and the trees and bushes scattered round them, each a crown
    // from above, the farther (higher) drawn first.
    const std::string kind = snow ? "fir" : beach ? "palm" : "broadleaf";
    // the woods a deeper green than the meadows round them, in a few tones;
    // the snow's firs a clear green even in their outlines, where a
    // blue-black one reads as the swamp's still water
    const Col forest = swamp   ? dark(mix(t.leaf, t.soil, 0.3), 0.85)
                       : snow  ? hex(0x287d3c)
                       : beach ? t.leaf
                               : dark(mix(t.leaf, hex(0x1f5a2a), 0.3), 0.9);
    const Col leafOf[] = {forest, dark(forest, 0.85), mix(forest, swamp ? hex(0x7a7a3a) : light(forest, 0.3), 0.35)};
    struct Crown {
        double x, y, r;
        int salt;
        bool trunk = false; // a tree at its wood's front edge, or one alone
    };
    std::vector<Crown> crowns;
    for (size_t w = 0; w < terrain.woods.size(); ++w) {
        const Patch& wood = terrain.woods[w];
        const int count = static_cast<int>(std::round(wood.rx * wood.ry * 16000)) + 6;
        for (int k = 0; k < count; ++k) {
            const int salt = 6000 + 200 * static_cast<int>(w) + 7 * k;
            const double a = rnd(seed, salt) * 2 * M_PI, d = std::sqrt(rnd(seed, salt + 1));
            const double fx = wood.x + std::cos(a) * d * wood.rx, fy = wood.y + std::sin(a) * d * wood.ry;
            const double r = p.w * (0.012 + 0.008 * rnd(seed, salt + 2));
            if (!onLand(fx, fy, 0.86) || nearAPlace(fx, fy, 1.0) || byWater(fx * p.w, fy * p.h, r)) continue;
            crowns.push_back({fx * p.w, fy * p.h, r, salt, std::sin(a) > 0.3 && d > 0.65});
        }
    }
    for (int k = 0; k < 120; ++k) {
        const int salt = 8000 + 7 * k;
        const double fx = 0.12 + 0.76 * rnd(seed, salt), fy = 0.16 + 0.68 * rnd(seed, salt + 1);
        if (outwardOf(fx, fy) < 0.6 || !onLand(fx, fy, 0.86) || nearAPlace(fx, fy, 1.1)) continue;
        const auto inOther = [&](const std::vector<Patch>& v, double grow) {
            return std::any_of(v.begin(), v.end(), [&](const Patch& c) { return inside(c, fx, fy, grow); });
        };
        const double r = p.w * (0.006 + 0.006 * rnd(seed, salt + 2));
        if (inOther(terrain.hills, 1.1) || inOther(terrain.ponds, 1.3) || inOther(terrain.woods, 1.2) ||
            byWater(fx * p.w, fy * p.h, r))
            continue;
        crowns.push_back({fx * p.w, fy * p.h, r, salt, r > p.w * 0.008});
    }
    // Over the open middle, a few small bushes, alone or two together, and
    // a few lone stones clear of the places, the trail, the hills and the
    // water: small enough that the markers over them stay the clearest.
    const auto openSpot = [&](double fx, double fy, double r) {
        const auto inOther = [&](const std::vector<Patch>& v, double grow) {
            return std::any_of(v.begin(), v.end(), [&](const Patch& c) { return inside(c, fx, fy, grow); });
        };
        return onLand(fx, fy, 0.86) && !nearAPlace(fx, fy, 1.25) &&
               distanceTo(route, fx * p.w, fy * p.h) > r + 12 * p.u && !inOther(terrain.hills, 1.2) &&
               !inOther(terrain.ponds, 1.4) && !inOther(terrain.woods, 1.2) && !byWater(fx * p.w, fy * p.h, r);
    };
    // (the city's middle holds its streets and houses, and fewer of them)
    const bool city = area == "city";
    int bushes = 0;
    for (int k = 0; k < 60 && bushes < (city ? 3 : 7); ++k) {
        const int salt = 9900 + 7 * k;
        const double fx = 0.26 + 0.48 * rnd(seed, salt), fy = 0.32 + 0.4 * rnd(seed, salt + 1);
        const double r = p.w * (0.005 + 0.003 * rnd(seed, salt + 2));
        if (!openSpot(fx, fy, r * 2.5)) continue;
        ++bushes;
        crowns.push_back({fx * p.w, fy * p.h, r, salt});
        if (rnd(seed, salt + 4) < 0.5) crowns.push_back({fx * p.w + r * 1.6, fy * p.h + r * 0.5, r * 0.75, salt + 5});
    }
    int stones = 0;
    for (int k = 0; k < 40 && stones < (city ? 1 : 4); ++k) {
        const int salt = 10400 + 20 * k;
        const double fx = 0.26 + 0.48 * rnd(seed, salt), fy = 0.32 + 0.4 * rnd(seed, salt + 1);
        const double r = p.w * (0.004 + 0.002 * rnd(seed, salt + 2));
        if (!openSpot(fx, fy, r * 2)) continue;
        ++stones;
        mapStone(p, fx * p.w, fy * p.h, r, stone, 0.9 * p.u, seed, salt + 3, salt + 12);
    }
    std::sort(crowns.begin(), crowns.end(), [](const Crown& a, const Crown& b) { return a.y < b.y; });
    for (const Crown& c : crowns)
        crownFromAbove(p, c.x, c.y, c.r, leafOf[static_cast<int>(rnd(seed, c.salt + 3) * 3) % 3], kind, seed, c.salt,
                       c.trunk);
}

// The streams' mouths, laid over the coast and the places: the last stretch
// of each course runs on over the grass's edge, the beach or a lagoon's sand
// rim and widens into the water it joins, fading into it, so that the
// stream is seen to flow into the sea or the lagoon rather than stop short.
// A stream out of the lagoon is laid so at its start too: it leaves the
// lagoon's water across the sand rim rather than starting under the rim.
void drawStreamMouths(const Pen& p, const std::string& theme, const std::string& area, const Col& land,
                      const std::function<void(double)>& coast) {
    cairo_t* cr = p.cr;
    const Col water = area == "swamp" ? hex(0x2f4a3c) : theme == "snow" ? hex(0xd4e8f4) : hex(0x4aa8d8);
    const Col bank = theme == "snow" ? hex(0xa9bed8) : dark(land, 0.7);
    const double reach = mouthLength(p) * 1.6;
    for (const Stream& stream : terrainOf(area).streams) {
        const Course c = courseOf(p, stream, coast);
        const std::vector<double> left = distanceToEnd(c);
        // the distance of each point from the start, for the start's end
        std::vector<double> fromStart(left.size());
        for (size_t i = 0; i < left.size(); ++i) fromStart[i] = left.front() - left[i];
        cairo_save(cr);
        coast(1.1);
        cairo_clip(cr);
        // Seen from the end, each layer shows from where it meets the water
        // on out over the mouth's reach, then fades back into what the
        // grass already shows of the stream: the water from just inside
        // the water it joins, fading into it, the banks only from where
        // that water ends, so that the mouth opens into it rather than
        // ending in a rimmed bulb.
        const auto layer = [&](bool start, double from, const std::function<double(size_t)>& width, const Col& col) {
            const double ex = (start ? c.front() : c.back()).first, ey = (start ? c.front() : c.back()).second;
            cairo_push_group(cr);
            strokeCourse(cr, c, start ? fromStart : left, 0, reach, width, col);
            cairo_pop_group_to_source(cr);
            cairo_pattern_t* fade = cairo_pattern_create_radial(ex, ey, 0, ex, ey, reach);
            cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(fade, from, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(fade, from + 0.12, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(fade, 0.75, 0, 0, 0, 1);
            cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
            cairo_mask(cr, fade);
            cairo_pattern_destroy(fade);
        };
        for (const bool start : {false, true}) {
            if (start && !stream.outOfTheLagoon) continue;
            layer(start, 0.16, widthsOf(p, stream, left, 4.5 * p.u), alpha(bank, 0.6));
            layer(start, 0.02, widthsOf(p, stream, left, 0), water);
        }
        cairo_restore(cr);
    }
}

} // namespace

void drawWorldMap(const Pen& p, const std::string& theme, const Words& detail, uint32_t seed) {
    const Theme& t = themeNamed(theme);
    cairo_rectangle(p.cr, 0, 0, p.w, p.h);
    vgrad(p.cr, 0, p.h, hex(0x3f8fc8), hex(0x2a6aa0));
    cairo_fill(p.cr);
    // wave marks on the sea
    for (int i = 0; i < 40; ++i) {
        double x = rnd(seed, i) * p.w, y = rnd(seed, i + 100) * p.h;
        cairo_new_path(p.cr);
        cairo_arc(p.cr, x, y, p.h * 0.012, M_PI * 1.1, M_PI * 1.9);
        setCol(p.cr, alpha(kWhiteC, 0.5));
        cairo_set_line_width(p.cr, p.u * 1.5);
        cairo_stroke(p.cr);
    }
    // The land: one big island in the theme's colours, drawn as an island
    // seen from above: a smooth coast (a closed curve through the points
    // round it), a band of shallow water that fades into the sea, a sand
    // rim, and the land shaded lighter toward its middle.
    cairo_t* cr = p.cr;
    // The island is a rounded square rather than an oval, and its coast
    // wavers only a little: the droids search, and the zombies they find
    // stand, anywhere in a wide box in the middle of the picture (its
    // corners reach out toward the picture's corners on a wide screen), and
    // all of that box must be land.
    const int n = 14;
    std::vector<std::pair<double, double>> pts;
    const auto squarer = [](double v) { return std::copysign(std::sqrt(std::fabs(v)), v); };
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * M_PI / n;
        double k = 0.92 + 0.08 * rnd(seed, i % n);
        pts.push_back(
            {p.w / 2 + squarer(std::cos(a)) * p.w * 0.42 * k, p.h / 2 + squarer(std::sin(a)) * p.h * 0.37 * k});
    }
    // the coast through the points, each span a Bezier of the neighbours'
    // tangents (Catmull-Rom), scaled about the centre by `grow`
    auto coast = [&](double grow) {
        auto at = [&](int i) {
            const auto& q = pts[((i % n) + n) % n];
            return std::make_pair(p.w / 2 + (q.first - p.w / 2) * grow, p.h / 2 + (q.second - p.h / 2) * grow);
        };
        cairo_new_path(cr);
        auto p0 = at(0);
        cairo_move_to(cr, p0.first, p0.second);
        for (int i = 0; i < n; ++i) {
            auto a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
            cairo_curve_to(cr, b.first + (c.first - a.first) / 6, b.second + (c.second - a.second) / 6,
                           c.first - (d.first - b.first) / 6, c.second - (d.second - b.second) / 6, c.first, c.second);
        }
        cairo_close_path(cr);
    };
    // shallow water, fading outward in steps so the coast has no hard edge
    for (int i = 6; i >= 1; --i) {
        coast(1.0 + 0.022 * i);
        setCol(cr, alpha(hex(0x7fd8e0), 0.12 + 0.05 * (6 - i)));
        cairo_fill(cr);
    }
    const Col land = theme == "snow" ? hex(0xeef4fa) : theme == "beach" ? t.surface : mix(t.surface, t.leaf, 0.5);
    // the beach
    coast(1.0);
    setCol(cr, hex(0xf0dca0));
    cairo_fill(cr);
    // wet sand at the water's edge
    coast(1.0);
    setCol(cr, alpha(hex(0xc8b078), 0.6));
    cairo_set_line_width(cr, p.u * 3);
    cairo_stroke(cr);
    // the land inside the beach, lighter toward its middle, with a soft
    // edge where the grass gives way to sand
    for (int i = 4; i >= 0; --i) {
        coast(0.955 - 0.008 * i);
        setCol(cr, alpha(mix(land, hex(0xf0dca0), 0.5), 0.25));
        cairo_fill(cr);
    }
    coast(0.93);
    cairo_pattern_t* shade = cairo_pattern_create_radial(p.w * 0.45, p.h * 0.42, 0, p.w / 2, p.h / 2, p.w * 0.42);
    const Col in = light(land, 0.18), out = dark(land, 0.85);
    cairo_pattern_add_color_stop_rgb(shade, 0, in.r, in.g, in.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, out.r, out.g, out.b);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // Where the route will run, so that the land is worn along it and its
    // bushes keep off it: the places are laid once on a scratch surface of
    // a pixel, which keeps nothing of them but their route's stops.
    Course route;
    {
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* scratchCr = cairo_create(scratch);
        std::vector<std::pair<double, double>> stops;
        for (const auto& [x, y] : drawMapPlaces(Pen{scratchCr, p.w, p.h, p.u}, theme, detail, seed))
            stops.push_back({x / p.w, y / p.h});
        cairo_destroy(scratchCr);
        cairo_surface_destroy(scratch);
        if (stops.size() >= 2) route = courseOf(p, stops);
    }
    // the lie of the land: meadows, hills, water, woods, rocks and bushes,
    // inside the grass's edge
    cairo_save(cr);
    coast(0.93);
    cairo_clip(cr);
    drawMapTerrain(
        p, t, theme, areaOf(detail), land, seed, [&](double grow) { coast(grow); }, route);
    cairo_restore(cr);
    // the area's places and the route between them
    drawMapPlaces(p, theme, detail, seed);
    drawStreamMouths(p, theme, areaOf(detail), land, coast);
}

// The plants the world map stands along its bottom edge, in front of the
// sea: foliage nearer than the map (it moves faster than the map as the
// player scrolls), seen from the side as a bush by the viewer is, its body
// below the screen's bottom edge (the map sinks each frame's lowest tenth
// under it) and its leaves rising in front of the island's coast, leaning
// in toward the middle. Across the edge the screen cuts through the bush's
// dense, shaded heart, wide and unbroken, so that what shows is the top of
// a bush and never stems standing apart on the water; nothing of it is
// ground (a mound of sand under it read as a sandbank out at sea, off the
// island's beach). `right`: the plant of the right, which leans left.
void drawMapFrontFoliage(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed, bool right) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    // one drawing leaning to the right; the right one's is its mirror
    if (right) {
        cairo_translate(cr, p.w, 0);
        cairo_scale(cr, -1, 1);
    }
    const double m = 2 * p.line();
    const bool snow = theme == "snow", swamp = theme == "swamp";
    // nearer than the map, so a shade darker than its land
    const Col leaf = swamp ? dark(t.leaf, 0.8) : theme == "lagoon" ? mix(t.leaf, t.water, 0.25) : t.leaf;
    // the row the screen's bottom edge runs along
    const double edge = p.h * 0.9;
    // The bush's heart: the shaded depths between its lower leaves, a broad
    // mass through which the edge cuts from a tenth in from one side of the
    // frame to a tenth in from the other. Its top, `rise` of the frame's
    // height higher for boughs than for leaves, lies under them.
    // Its top is a row of leafy lumps (`lumps`), so that where it shows
    // between broad leaves it reads as foliage and not as a smooth mound.
    const auto heart = [&](const Col& c, double rise, bool lumps) {
        const double r = p.h * rise;
        const auto body = [&] {
            cairo_new_path(cr);
            cairo_move_to(cr, p.w * 0.07, p.h + m);
            cairo_curve_to(cr, p.w * 0.08, p.h * 0.86 - r, p.w * 0.2, p.h * 0.76 - r, p.w * 0.36, p.h * 0.74 - r);
            cairo_curve_to(cr, p.w * 0.46, p.h * 0.7 - r, p.w * 0.56, p.h * 0.72 - r, p.w * 0.66, p.h * 0.75 - r);
            cairo_curve_to(cr, p.w * 0.82, p.h * 0.78 - r, p.w * 0.92, p.h * 0.86 - r, p.w * 0.93, p.h + m);
            cairo_close_path(cr);
        };
        body();
        inked(p, c);
        for (int i = 0; i < (lumps ? 7 : 0); ++i) {
            const double k = i / 6.0, across = (k - 0.5) / 0.5;
            const double x = p.w * (0.17 + 0.66 * k), y = p.h * (0.75 + 0.1 * across * across) - r;
            oval(cr, x, y, p.w * (0.08 + 0.015 * rnd(seed, 350 + i)), p.h * 0.055);
            inked(p, light(c, 0.12));
        }
        body();
        setCol(cr, c);
        cairo_fill(cr);
    };
    // A long pointed leaf from a foot under the edge, `lean` radians from
    // upright toward the middle, with its midrib.
    const auto leafAt = [&](double fx, double fy, double lean, double reach, double half, const Col& c) {
        // the tip stays far enough in that the leaf's width stays inside
        const double tx = std::clamp(fx + std::sin(lean) * reach, p.w * 0.12, p.w * 0.85);
        const double ty = std::max(m, fy - std::cos(lean) * reach);
        const double dx = tx - fx, dy = ty - fy, len = std::hypot(dx, dy);
        const double nx = -dy / len, ny = dx / len;
        // it droops a little toward its lean near the tip
        const double sag = p.h * 0.06 * std::sin(lean);
        const double mx = (fx + tx) / 2, my = (fy + ty) / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, fx - nx * half * 0.3, fy - ny * half * 0.3);
        cairo_curve_to(cr, mx - nx * half * 1.5, my - ny * half * 1.5, tx - nx * half * 0.5, ty - ny * half * 0.5 + sag,
                       tx, ty + sag);
        cairo_curve_to(cr, tx + nx * half * 0.5, ty + ny * half * 0.5 + sag, mx + nx * half * 1.5, my + ny * half * 1.5,
                       fx + nx * half * 0.3, fy + ny * half * 0.3);
        cairo_close_path(cr);
        inked(p, c);
        cairo_new_path(cr);
        cairo_move_to(cr, fx, fy);
        cairo_curve_to(cr, mx, my, tx, ty + sag * 0.8, tx + (fx - tx) * 0.1, ty + sag + (fy - ty) * 0.1);
        setCol(cr, light(c, 0.3));
        cairo_set_line_width(cr, std::max(1.0, p.line() * 0.6));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    };
    // The heart's rim of short leaves, fanning out of the mass below the
    // edge, so that its top is a fringe of leaf tips and not a smooth lump.
    const auto rim = [&](int count, double half, const Col& c, int salt) {
        for (int i = 0; i < count; ++i) {
            const double k = static_cast<double>(i) / (count - 1);
            const double fx = p.w * (0.16 + 0.68 * k), lean = -0.9 + 1.8 * k + 0.15 * (rnd(seed, salt + i) - 0.5);
            leafAt(fx, p.h * 1.02, lean, p.h * (0.26 + 0.06 * rnd(seed, salt + 10 + i)), half,
                   i % 2 ? c : dark(c, 0.88));
        }
    };
    if (snow) {
        // Firs whose lower boughs the edge cuts, their tiers heavy with
        // snow: the left a pair of young firs, the right a single older one.
        const Col fir = dark(t.leaf, 0.9), white = hex(0xf6f9fc), shade = hex(0xb9cde0);
        heart(dark(fir, 0.7), 0.12, true);
        // x, height above the edge, half width of the lowest tier
        const double pair[][3] = {{0.36, 0.62, 0.3}, {0.68, 0.8, 0.3}};
        const double single[][3] = {{0.5, 0.86, 0.42}};
        const auto& firs = right ? single : pair;
        const int count = right ? 1 : 2;
        for (int f = 0; f < count; ++f) {
            const double cx = p.w * firs[f][0], foot = p.h * 1.02;
            const double top = std::max(m, edge - p.h * firs[f][1]), half = p.w * firs[f][2];
            const int tiers = 3;
            for (int i = 0; i < tiers; ++i) {
                const double y0 = top + (foot - top) * 0.28 * i;
                const double y1 = y0 + (foot - top) * 0.46;
                const double hw = half * (0.5 + 0.5 * (i + 1) / tiers);
                cairo_new_path(cr);
                cairo_move_to(cr, cx, y0);
                cairo_curve_to(cr, cx + hw * 0.3, y0 + (y1 - y0) * 0.5, cx + hw * 0.8, y1 - (y1 - y0) * 0.1, cx + hw,
                               y1);
                cairo_curve_to(cr, cx + hw * 0.3, y1 - (y1 - y0) * 0.08, cx - hw * 0.3, y1 - (y1 - y0) * 0.08, cx - hw,
                               y1);
                cairo_curve_to(cr, cx - hw * 0.8, y1 - (y1 - y0) * 0.1, cx - hw * 0.3, y0 + (y1 - y0) * 0.5, cx, y0);
                cairo_close_path(cr);
                inked(p, i % 2 ? dark(fir, 0.9) : fir);
                // the snow lying on the tier's upper slopes
                cairo_new_path(cr);
                cairo_move_to(cr, cx, y0);
                cairo_curve_to(cr, cx + hw * 0.2, y0 + (y1 - y0) * 0.3, cx + hw * 0.45, y0 + (y1 - y0) * 0.55,
                               cx + hw * 0.6, y0 + (y1 - y0) * 0.62);
                cairo_curve_to(cr, cx + hw * 0.2, y0 + (y1 - y0) * 0.5, cx - hw * 0.2, y0 + (y1 - y0) * 0.6,
                               cx - hw * 0.55, y0 + (y1 - y0) * 0.6);
                cairo_curve_to(cr, cx - hw * 0.4, y0 + (y1 - y0) * 0.5, cx - hw * 0.2, y0 + (y1 - y0) * 0.3, cx, y0);
                cairo_close_path(cr);
                fillStroke(p, white, shade, std::max(1.0, p.line() * 0.6));
            }
        }
        // snow caught on the low boughs the edge cuts through
        for (int i = 0; i < 4; ++i) {
            const double x = p.w * (0.2 + 0.2 * i + 0.05 * (rnd(seed, 300 + i) - 0.5));
            const double y = p.h * (0.83 + 0.03 * (i % 2));
            oval(cr, x, y, p.w * (0.06 + 0.02 * rnd(seed, 310 + i)), p.h * 0.018);
            fillStroke(p, white, shade, std::max(1.0, p.line() * 0.6));
        }
        cairo_restore(cr);
        return;
    }
    // (higher in a reed bed, whose thin blades stand apart sooner)
    heart(dark(leaf, 0.55), swamp ? 0.06 : 0, !swamp);
    if (right) {
        // The right one of the pair is another plant: the swamp's a stand of
        // bulrushes, tall stalks each with its brown head among a few thin
        // blades; the beach's and the lagoon's a broad-leaved plant, a few
        // wide, round-tipped leaves on stalks with their veins.
        if (swamp) {
            rim(7, p.w * 0.045, dark(leaf, 0.75), 380);
            for (int i = 0; i < 4; ++i) {
                const double k = i / 3.0;
                leafAt(p.w * (0.36 + 0.28 * k), p.h * 1.0, -0.5 + 1.2 * k + 0.1 * (rnd(seed, 400 + i) - 0.5),
                       p.h * (0.58 - 0.12 * k), p.w * 0.03, i % 2 ? dark(leaf, 0.8) : dark(leaf, 0.7));
            }
            const double stalks[][3] = {
                {0.4, 0.04, -0.12}, {0.5, 0.1, 0.02}, {0.6, 0.02, 0.1}, {0.7, 0.2, 0.22}, {0.46, 0.26, -0.28}};
            for (int i = 0; i < 5; ++i) {
                const double fx = p.w * stalks[i][0], fy = p.h * 0.98;
                const double lean = stalks[i][2] + 0.08 * (rnd(seed, 420 + i) - 0.5);
                const double top = std::max(m, p.h * stalks[i][1]);
                const double len = fy - top;
                cairo_save(cr);
                cairo_translate(cr, fx, fy);
                cairo_rotate(cr, lean);
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, 0, -len);
                setCol(cr, dark(leaf, 0.55));
                cairo_set_line_width(cr, std::max(1.0, p.line() * 0.7));
                cairo_stroke(cr);
                rrect(cr, -p.w * 0.035, -len * 0.9, p.w * 0.07, len * 0.24, p.w * 0.035);
                inked(p, i % 2 ? hex(0x6a4228) : hex(0x7a5030));
                cairo_restore(cr);
            }
            rim(5, p.w * 0.05, leaf, 390);
        } else {
            const auto broadLeaf = [&](double fx, double lean, double len, double half, const Col& c) {
                cairo_save(cr);
                cairo_translate(cr, fx, p.h * 1.0);
                cairo_rotate(cr, lean);
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, 0, -len * 0.3);
                setCol(cr, dark(c, 0.7));
                cairo_set_line_width(cr, std::max(1.0, p.line() * 0.9));
                cairo_stroke(cr);
                cairo_new_path(cr);
                cairo_move_to(cr, 0, -len * 0.26);
                cairo_curve_to(cr, -half * 1.1, -len * 0.36, -half * 1.15, -len * 0.92, 0, -len);
                cairo_curve_to(cr, half * 1.15, -len * 0.92, half * 1.1, -len * 0.36, 0, -len * 0.26);
                cairo_close_path(cr);
                inked(p, c);
                cairo_new_path(cr);
                cairo_move_to(cr, 0, -len * 0.28);
                cairo_line_to(cr, 0, -len * 0.95);
                for (int v = 0; v < 4; ++v) {
                    const double at = -len * (0.38 + 0.14 * v);
                    cairo_move_to(cr, 0, at);
                    cairo_line_to(cr, -half * 0.75, at - len * 0.07);
                    cairo_move_to(cr, 0, at);
                    cairo_line_to(cr, half * 0.75, at - len * 0.07);
                }
                setCol(cr, light(c, 0.3));
                cairo_set_line_width(cr, std::max(1.0, p.line() * 0.5));
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
                cairo_restore(cr);
            };
            broadLeaf(p.w * 0.42, -0.4 + 0.06 * rnd(seed, 440), p.h * 0.7, p.w * 0.1, dark(leaf, 0.78));
            broadLeaf(p.w * 0.58, 0.36 + 0.06 * rnd(seed, 441), p.h * 0.66, p.w * 0.095, dark(leaf, 0.85));
            broadLeaf(p.w * 0.51, 0.01 + 0.06 * rnd(seed, 442), p.h * 0.88, p.w * 0.12, leaf);
            // low broad leaves round the stalks' feet, the edge cutting them
            broadLeaf(p.w * 0.3, -0.5, p.h * 0.3, p.w * 0.09, dark(leaf, 0.72));
            broadLeaf(p.w * 0.7, 0.5, p.h * 0.28, p.w * 0.09, dark(leaf, 0.8));
            broadLeaf(p.w * 0.5, 0.15, p.h * 0.3, p.w * 0.09, dark(leaf, 0.9));
        }
    } else {
        // the leaves behind, then the heart's rim of short leaves, then the
        // leaves in front
        const double width = swamp ? 0.04 : theme == "beach" ? 0.065 : 0.09;
        const int back = swamp ? 7 : 5;
        for (int i = 0; i < back; ++i) {
            const double k = static_cast<double>(i) / (back - 1);
            const double lean = -0.35 + 1.15 * k + 0.1 * (rnd(seed, i) - 0.5);
            const double reach = p.h * (0.86 - 0.26 * k) * (0.9 + 0.1 * rnd(seed, i + 10));
            leafAt(p.w * (0.34 + 0.3 * k), p.h * 1.0, lean, reach, p.w * width * (0.9 + 0.2 * rnd(seed, i + 20)),
                   i % 2 ? dark(leaf, 0.85) : dark(leaf, 0.72));
        }
        if (swamp) {
            // bulrushes standing among the reeds: a brown head on a stalk
            for (int i = 0; i < 2; ++i) {
                const double x = p.w * (0.42 + 0.24 * i), top = p.h * (0.06 + 0.14 * i);
                cairo_new_path(cr);
                cairo_move_to(cr, x - p.w * 0.04 * i, p.h);
                cairo_line_to(cr, x, top);
                setCol(cr, dark(leaf, 0.6));
                cairo_set_line_width(cr, std::max(1.0, p.line() * 0.8));
                cairo_stroke(cr);
                rrect(cr, x - p.w * 0.045, top + p.h * 0.04, p.w * 0.09, p.h * 0.16, p.w * 0.045);
                inked(p, hex(0x6a4228));
            }
        }
        rim(7, p.w * (swamp ? 0.045 : width), dark(leaf, 0.8), 380);
        const int front = 4;
        for (int i = 0; i < front; ++i) {
            const double k = static_cast<double>(i) / (front - 1);
            const double lean = -0.15 + 1.0 * k + 0.1 * (rnd(seed, i + 30) - 0.5);
            const double reach = p.h * (0.6 - 0.18 * k) * (0.9 + 0.1 * rnd(seed, i + 40));
            leafAt(p.w * (0.38 + 0.26 * k), p.h * 1.02, lean, reach, p.w * width * 1.1, i % 2 ? leaf : dark(leaf, 0.9));
        }
    }
    cairo_restore(cr);
}

} // namespace resgen::art
