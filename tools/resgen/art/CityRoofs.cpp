// The city's sloped roofs: a ramp piece drawn as a pitched roof seen from
// its gable end. The slope is covered in tiles (slates on a metal building),
// two overlapping courses that step down the slope, with a ridge tile at
// the high end and a gutter under the eaves at the low end; under the tiles
// the gable wall shows a small round attic window. A straight band of
// coping along a slope read as a ramp, not as a roof. Where a slope runs up
// to a taller part of its building, that part's corner stands over the
// slope's top: its side face, the coping on it and the flashing that seals
// the tiles to it.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

// How deep the tile band hangs under the walking line, in points: the depth
// of the flat roofs' rim, so a slope meets the roof beside it edge to edge.
constexpr double kTileBand = 20;

// One tile's run along the slope in points; a frame holds a whole number
// of them, so a wide slope and a narrow one show tiles of one size.
constexpr double kTileRun = 16;

struct RoofColours {
    Col under, face, lit, edge;
};

RoofColours roofColours(Surface s) {
    // clay tiles on brick, blue-grey slates on a metal building
    if (s == Surface::Metal) return {hex(0x2e3440), hex(0x56627a), hex(0x8290a8), hex(0x1e232c)};
    return {hex(0x5a2418), hex(0xb9553a), hex(0xe08a62), hex(0x3e180f)};
}

} // namespace

void drawPitchedRoof(const Pen& p, const Words& w, Surface s, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 1.2 * u);
    const double low = p.h - 80 * u, high = low - rampRiseOf(w) * u;
    const double slope = (high - low) / p.w;
    auto lineAt = [&](double x) { return low + slope * x; };
    const RoofColours c = roofColours(s);

    // The gable wall under the tiles: the shade the roof casts on it and a
    // round attic window near the high end, where the gable is tallest.
    cairo_save(cr);
    cairo_move_to(cr, 0, lineAt(0) + kTileBand * u);
    cairo_line_to(cr, p.w, lineAt(p.w) + kTileBand * u);
    cairo_line_to(cr, p.w, lineAt(p.w) + (kTileBand + 12) * u);
    cairo_line_to(cr, 0, lineAt(0) + (kTileBand + 12) * u);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, alpha(kInk, 0.35));
    cairo_fill(cr);
    cairo_restore(cr);
    const double wx = std::max(p.w * 0.5, p.w - 40 * u), wy = lineAt(wx) + (kTileBand + 23) * u, r = 9 * u;
    const double thin = std::max(1.0, 0.8 * u);
    oval(cr, wx, wy, r + 4.5 * u, r + 4.5 * u);
    fillStroke(p, hex(0xd8d0c0), hex(0x4a4038), thin);
    oval(cr, wx, wy, r, r);
    fillStroke(p, hex(0x2c3448), hex(0x4a4038), thin);
    strokeLine(p, wx - r, wy, wx + r, wy, l, hex(0xd8d0c0));
    strokeLine(p, wx, wy - r, wx, wy + r, l, hex(0xd8d0c0));
    // the sill under it
    cairo_rectangle(cr, wx - r - 3 * u, wy + r + 4 * u, 2 * r + 6 * u, 3 * u);
    fillStroke(p, hex(0xd8d0c0), hex(0x4a4038), thin);
    // a glint of the night sky on the upper left pane
    oval(cr, wx - r * 0.45, wy - r * 0.45, r * 0.22, r * 0.22);
    setCol(cr, hex(0x7c90b8));
    cairo_fill(cr);

    // The tiles, drawn in the slope's own frame: x along the run, y down
    // from the walking line.
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, slope, 0, 1, 0, low);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, 0, -2 * u, p.w, (kTileBand + 2) * u);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, p.w, kTileBand * u);
    setCol(cr, c.under);
    cairo_fill(cr);
    const int n = std::max(1, static_cast<int>(std::lround(p.w / (kTileRun * u))));
    const double run = p.w / n;
    // the lower course first, shifted by half a tile, then the upper one
    // over it: each tile's rounded lower end laps the course below
    for (int course = 1; course >= 0; --course) {
        const double top = course ? 9 * u : 0, depth = course ? 11 * u : 12 * u, off = course ? run / 2 : 0;
        for (int i = -1; i <= n; ++i) {
            const double x0 = off + i * run + 0.6 * u;
            const double shade = rnd(seed, course * 64 + ((i % n) + n) % n);
            const Col face = mix(dark(c.face, 0.88), light(c.face, 0.12), shade);
            rrect(cr, x0, top, run - 1.2 * u, depth, 3.5 * u);
            fillStroke(p, face, c.edge, std::max(1.0, 0.9 * u));
            // the tile's lit upper edge
            strokeLine(p, x0 + 1.5 * u, top + 1.4 * u, x0 + run - 2.7 * u, top + 1.4 * u, std::max(1.0, 0.9 * u),
                       c.lit);
        }
    }
    // the ridge line along the top, catching the light
    cairo_rectangle(cr, 0, -0.5 * u, p.w, 1.6 * u);
    setCol(cr, c.lit);
    cairo_fill(cr);
    cairo_restore(cr);

    // The ridge tile capping the high end, a half-round roll laid over the
    // top course.
    const double rx = p.w - 6 * u, ry = lineAt(rx) + 2 * u;
    oval(cr, rx, ry, 6 * u, 5 * u);
    fillStroke(p, light(c.face, 0.1), c.edge, l);
    strokeLine(p, rx - 3 * u, ry - 2.5 * u, rx + 2 * u, ry - 3 * u, std::max(1.0, 0.9 * u), c.lit);

    // The gutter under the eaves at the low end: a half-round steel channel
    // with its outlet.
    const double gy = lineAt(0) + kTileBand * u;
    rrect(cr, 0.5 * u, gy - 2 * u, 12 * u, 6 * u, 2.5 * u);
    fillStroke(p, kSteel, dark(kSteel, 0.45), l);
    strokeLine(p, 1.5 * u, gy - 1.2 * u, 11 * u, gy - 1.2 * u, std::max(1.0, 0.8 * u), light(kSteel, 0.5));
    cairo_rectangle(cr, 3 * u, gy + 4 * u, 4 * u, 8 * u);
    fillStroke(p, dark(kSteel, 0.85), dark(kSteel, 0.45), std::max(1.0, 0.8 * u));
}

} // namespace resgen::art

namespace resgen::art {

// Where a slope runs up against the side of a taller part of its building:
// the side wall's face in shade above the tiles (tinted with the building's
// colour, the shade of the corner piers, with the corner's dark line on its
// inner side).
void paintSlopewall(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u;
    const double face = 9.6 * u;
    cairo_rectangle(cr, p.w - face, 0, face, p.h);
    setCol(cr, hex(0x8c8c8c));
    cairo_fill(cr);
    cairo_rectangle(cr, p.w - u, 0, u, p.h);
    setCol(cr, hex(0x5c5c5c));
    cairo_fill(cr);
}

// The stone on that wall's top, proud of the face by a point on each side,
// its middle row the wall's top.
void paintWallcoping(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u;
    const double l = std::max(1.0, 0.9 * u), mid = p.h / 2;
    const Col stone = light(kCoping, 0.2);
    rrect(cr, 0.5 * u, mid - 3.5 * u, p.w - u, 7 * u, 1.2 * u);
    fillStroke(p, stone, dark(kCoping, 0.45), std::max(1.0, 1.2 * u));
    strokeLine(p, 1.5 * u, mid - 2 * u, p.w - 1.5 * u, mid - 2 * u, l, light(stone, 0.5));
}

// The steel flashing that seals the tiles' top course to the wall, laid
// along the slope: the strip's top edge is the frame's middle row, the
// walking line it lies on; its end turns up the wall at the right.
void paintFlashing(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u;
    const double l = std::max(1.0, 0.9 * u), mid = p.h / 2;
    const Col steel = hex(0x7d8690), edge = hex(0x363c44);
    cairo_rectangle(cr, 0.5 * u, mid - 1 * u, p.w - 2.5 * u, 3 * u);
    fillStroke(p, steel, edge, l);
    strokeLine(p, 1 * u, mid - 0.4 * u, p.w - 3 * u, mid - 0.4 * u, l, light(steel, 0.4));
    cairo_rectangle(cr, p.w - 3 * u, mid - 4.5 * u, 2.5 * u, 7.5 * u);
    fillStroke(p, dark(steel, 0.85), edge, l);
}

} // namespace resgen::art
