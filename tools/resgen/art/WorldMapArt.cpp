// The world map: each area's island seen from above, and the plants the map
// stands along its bottom edge.

#include "tools/resgen/art/ArtKit.h"

#include <utility>
#include <vector>

namespace resgen::art {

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
    // patches of darker growth
    for (int i = 0; i < 9; ++i) {
        oval(cr, p.w * (0.3 + 0.4 * rnd(seed, i + 200)), p.h * (0.32 + 0.36 * rnd(seed, i + 220)),
             p.w * (0.03 + 0.03 * rnd(seed, i + 240)), p.h * (0.025 + 0.025 * rnd(seed, i + 260)));
        setCol(cr, alpha(dark(land, 0.8), 0.35));
        cairo_fill(cr);
    }
    // the area's places and the route between them
    drawMapPlaces(p, theme, detail, seed);
}

// The plants the world map stands along its bottom edge, in front of the
// sea: foliage nearer than the map, growing on a dune of the island's sand
// that comes in from under the screen's bottom edge (the map sets each
// one's foot below the screen), leaning in toward the middle. The dune is a
// low, broad mound whose flanks slope down to the sea and whose crest rolls,
// and the plant's foot stands on its face with tufts of grass in front, so
// that the sand shows round and below the foot. A bank with a flat top and
// steep sides, the leaves rising from behind its top edge, read as a potted
// plant; a bush standing on the open sea, or blades whose foot the screen's
// edge hid, read as grass growing out of the water. `right`: the plant of
// the right, which leans left.
void drawMapFrontFoliage(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed, bool right) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    // one drawing leaning to the right; the right one's is its mirror
    if (right) {
        cairo_translate(cr, p.w, 0);
        cairo_scale(cr, -1, 1);
    }
    const double m = 2 * p.line();
    const bool snow = theme == "snow";
    // nearer than the map, so a shade darker than its land
    const Col leaf = theme == "swamp" ? dark(t.leaf, 0.8) : theme == "lagoon" ? mix(t.leaf, t.water, 0.25) : t.leaf;
    const Col sand = hex(0xf0dca0), shadedSand = hex(0xdcc088), wetSand = hex(0xc9ad78);
    // The dune, its toes out wide at the frame's bottom a little inside both
    // sides (the map overlaps a pair, so that their dunes make one shore)
    // and its crest high behind the plant's foot: the flanks climb in two
    // swells each, the crest rolls, and no stretch of its outline is level
    // or upright. Its toes drop more steeply over the last stretch to the
    // screen's edge, so that the edge cuts sand across the plant's foot.
    const double j0 = 0.03 * (rnd(seed, 80) - 0.5), j1 = 0.03 * (rnd(seed, 81) - 0.5);
    const auto dune = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.03, p.h + m);
        cairo_curve_to(cr, p.w * 0.04, p.h * 0.95, p.w * 0.06, p.h * 0.88, p.w * 0.1, p.h * (0.81 + j0));
        cairo_curve_to(cr, p.w * 0.15, p.h * 0.74, p.w * 0.2, p.h * 0.68, p.w * 0.28, p.h * (0.64 + j1));
        cairo_curve_to(cr, p.w * 0.36, p.h * 0.58, p.w * 0.44, p.h * 0.53, p.w * 0.55, p.h * (0.53 + j0));
        cairo_curve_to(cr, p.w * 0.65, p.h * 0.53, p.w * 0.7, p.h * 0.6, p.w * 0.77, p.h * (0.65 + j1));
        cairo_curve_to(cr, p.w * 0.84, p.h * 0.7, p.w * 0.88, p.h * 0.76, p.w * 0.92, p.h * 0.83);
        cairo_curve_to(cr, p.w * 0.95, p.h * 0.88, p.w * 0.97, p.h * 0.95, p.w * 0.97, p.h + m);
        cairo_close_path(cr);
    };
    // The shallows ring only the dune's far coast: at its toes they would
    // run as a pale line over the neighbour's dune the map overlaps it with.
    cairo_save(cr);
    cairo_rectangle(cr, p.w * 0.14, 0, p.w * 0.72, p.h * 0.85);
    cairo_clip(cr);
    for (int i = 3; i >= 1; --i) {
        dune();
        setCol(cr, alpha(hex(0x7fd8e0), 0.2 + 0.1 * (3 - i)));
        cairo_set_line_width(cr, p.u * 2.0 * i);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // dry sand lit on the crest, shaded toward the viewer's feet, and a
    // band of wet sand along its coast where the sea laps it
    dune();
    vgradStops(cr, p.h * 0.55, p.h, {{0, sand}, {0.4, sand}, {1, shadedSand}});
    cairo_fill_preserve(cr);
    setCol(cr, alpha(wetSand, 0.8));
    cairo_set_line_width(cr, p.u * 2.2);
    cairo_stroke(cr);
    // ripples the wind left across the flanks
    for (int i = 0; i < 3; ++i) {
        const double y = p.h * (0.76 + 0.05 * i), x0 = p.w * (0.2 - 0.03 * i), x1 = p.w * (0.3 + 0.02 * i);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, y - p.h * 0.015, x1 - (x1 - x0) * 0.3, y - p.h * 0.015, x1, y);
        cairo_move_to(cr, p.w - x1 + p.w * 0.02, y + p.h * 0.01);
        cairo_curve_to(cr, p.w - x1 + (x1 - x0) * 0.3, y - p.h * 0.005, p.w - x0 - (x1 - x0) * 0.3, y - p.h * 0.005,
                       p.w - x0, y + p.h * 0.01);
        setCol(cr, alpha(wetSand, 0.5));
        cairo_set_line_width(cr, std::max(1.0, p.u));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // the plant's shadow on the sand round its foot
    const double footY = p.h * 0.68;
    for (int i = 0; i < 3; ++i) {
        const double k = 1 - 0.25 * i;
        oval(cr, p.w * 0.52, footY + p.h * 0.03, p.w * 0.3 * k, p.h * 0.05 * k);
        setCol(cr, alpha(hex(0x6a5020), 0.12));
        cairo_fill(cr);
    }
    // A short blade of grass from a foot on the sand.
    const auto blade = [&](double fx, double fy, double lean, double reach, double half, const Col& c) {
        const double tx = fx + std::sin(lean) * reach, ty = fy - std::cos(lean) * reach;
        cairo_new_path(cr);
        cairo_move_to(cr, fx - half, fy);
        cairo_curve_to(cr, fx - half * 0.6, (fy + ty) / 2, (fx + tx) / 2, ty + (fy - ty) * 0.2, tx, ty);
        cairo_curve_to(cr, (fx + tx) / 2 + half * 0.5, ty + (fy - ty) * 0.3, fx + half * 0.6, (fy + ty) / 2, fx + half,
                       fy);
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill(cr);
    };
    // A tuft of grass standing on the sand: blades fanning from one foot.
    const auto tuft = [&](double fx, double fy, double size, int salt, const Col& c) {
        for (int i = 0; i < 5; ++i) {
            const double lean = -0.7 + 0.35 * i + 0.15 * (rnd(seed, salt + i) - 0.5);
            const double reach = p.h * size * (1 - 0.35 * std::abs(lean)) * (0.8 + 0.3 * rnd(seed, salt + 10 + i));
            blade(fx + p.w * 0.012 * (i - 2), fy, lean, reach, p.w * 0.02, i % 2 ? c : dark(c, 0.82));
        }
    };
    // a long pointed leaf from a foot on the sand, `lean` radians from
    // upright toward the middle, with its midrib
    const auto leafAt = [&](double fx, double lean, double reach, double half, const Col& c) {
        const double fy = footY + p.h * 0.02;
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
    if (snow) {
        // Young firs on a snow-capped dune: the drift lies on its crest and
        // upper flanks in soft, uneven swells, the sand of its coast below.
        const Col fir = dark(t.leaf, 0.9), white = hex(0xf6f9fc), shade = hex(0xb9cde0);
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.18, p.h * 0.8);
        cairo_curve_to(cr, p.w * 0.22, p.h * 0.68, p.w * 0.34, p.h * 0.54, p.w * 0.54, p.h * 0.51);
        cairo_curve_to(cr, p.w * 0.68, p.h * 0.51, p.w * 0.76, p.h * 0.62, p.w * 0.84, p.h * 0.76);
        // its lower edge tongues down the flanks unevenly
        const double edge[][2] = {{0.72, 0.86}, {0.62, 0.74}, {0.5, 0.88}, {0.38, 0.76}, {0.27, 0.86}, {0.18, 0.8}};
        double x = 0.84, y = 0.76;
        for (const auto& e : edge) {
            const double mid = (x + e[0]) / 2;
            cairo_curve_to(cr, p.w * mid, p.h * y, p.w * mid, p.h * e[1], p.w * e[0], p.h * e[1]);
            x = e[0];
            y = e[1];
        }
        cairo_close_path(cr);
        fillStroke(p, white, shade, std::max(1.0, p.line() * 0.7));
        const double firs[][4] = {{0.44, 0.66, 0.23, 0.68}, {0.7, 0.51, 0.19, 0.64}}; // x, height, half width, foot
        for (int f = 0; f < 2; ++f) {
            const double cx = p.w * firs[f][0], foot = p.h * firs[f][3];
            const double top = foot - p.h * firs[f][1] + m, half = p.w * firs[f][2];
            // the trunk, standing in the drift
            rrect(cr, cx - p.w * 0.025, foot - p.h * 0.08, p.w * 0.05, p.h * 0.08, p.w * 0.01);
            inked(p, hex(0x6a4a30));
            const int tiers = 3;
            for (int i = 0; i < tiers; ++i) {
                const double y0 = top + (foot - p.h * 0.05 - top) * 0.3 * i;
                const double y1 = y0 + (foot - p.h * 0.05 - top) * 0.45;
                const double hw = half * (0.55 + 0.45 * (i + 1) / tiers);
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
            // snow heaped round the trunk's foot in soft lumps, its outline
            // drawn round the heap as a whole
            const auto heap = [&] {
                cairo_new_path(cr);
                for (int i = 0; i < 3; ++i) {
                    const double lx = cx + half * (0.3 * i - 0.35), ly = foot + p.h * 0.012 * (i % 2);
                    oval(cr, lx, ly, p.w * (0.06 + 0.02 * rnd(seed, 300 + 4 * f + i)), p.h * 0.028);
                }
            };
            heap();
            setCol(cr, shade);
            cairo_set_line_width(cr, 2 * std::max(1.0, p.line() * 0.6));
            cairo_stroke(cr);
            heap();
            setCol(cr, white);
            cairo_fill(cr);
        }
        // a dry tuft or two of grass poking through where the snow ends
        tuft(p.w * 0.24, p.h * 0.84, 0.1, 100, dark(hex(0x9a9a5a), 0.9));
        tuft(p.w * 0.58, p.h * 0.86, 0.08, 110, dark(hex(0x9a9a5a), 0.8));
        tuft(p.w * 0.8, p.h * 0.82, 0.09, 120, dark(hex(0x9a9a5a), 0.9));
        cairo_restore(cr);
        return;
    }
    // the leaves behind, then a mass of short blades at their feet, then the
    // leaves in front, so that the foot is a clump standing on the sand
    const double width = theme == "swamp" ? 0.04 : theme == "beach" ? 0.065 : 0.09;
    const int back = theme == "swamp" ? 7 : 5;
    for (int i = 0; i < back; ++i) {
        const double k = back == 1 ? 0.5 : static_cast<double>(i) / (back - 1);
        const double lean = -0.35 + 1.15 * k + 0.1 * (rnd(seed, i) - 0.5);
        const double reach = p.h * (0.62 - 0.24 * k) * (0.9 + 0.1 * rnd(seed, i + 10));
        leafAt(p.w * (0.34 + 0.3 * k), lean, reach, p.w * width * (0.9 + 0.2 * rnd(seed, i + 20)),
               i % 2 ? dark(leaf, 0.85) : dark(leaf, 0.72));
    }
    if (theme == "swamp") {
        // bulrushes standing among the reeds: a brown head on a stalk
        for (int i = 0; i < 2; ++i) {
            const double x = p.w * (0.42 + 0.24 * i), top = p.h * (0.06 + 0.14 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, x - p.w * 0.04 * i, footY);
            cairo_line_to(cr, x, top);
            setCol(cr, dark(leaf, 0.6));
            cairo_set_line_width(cr, std::max(1.0, p.line() * 0.8));
            cairo_stroke(cr);
            rrect(cr, x - p.w * 0.045, top + p.h * 0.04, p.w * 0.09, p.h * 0.16, p.w * 0.045);
            inked(p, hex(0x6a4228));
        }
    }
    tuft(p.w * 0.44, footY + p.h * 0.02, 0.16, 140, dark(leaf, 0.7));
    tuft(p.w * 0.6, footY + p.h * 0.015, 0.14, 160, dark(leaf, 0.75));
    const int front = 4;
    for (int i = 0; i < front; ++i) {
        const double k = static_cast<double>(i) / (front - 1);
        const double lean = -0.15 + 1.0 * k + 0.1 * (rnd(seed, i + 30) - 0.5);
        const double reach = p.h * (0.42 - 0.16 * k) * (0.9 + 0.1 * rnd(seed, i + 40));
        leafAt(p.w * (0.38 + 0.26 * k), lean, reach, p.w * width * 1.1, i % 2 ? leaf : dark(leaf, 0.9));
    }
    // Tufts in front on the dune's face, lower than its crest behind and at
    // several heights, so the grass visibly grows out of the sand.
    tuft(p.w * 0.34, p.h * 0.77, 0.13, 180, leaf);
    tuft(p.w * 0.56, p.h * 0.8, 0.11, 200, dark(leaf, 0.9));
    tuft(p.w * 0.73, p.h * 0.74, 0.12, 220, leaf);
    tuft(p.w * 0.19, p.h * 0.87, 0.08, 240, dark(leaf, 0.85));
    tuft(p.w * 0.84, p.h * 0.86, 0.08, 260, dark(leaf, 0.85));
    cairo_restore(cr);
}

} // namespace resgen::art
