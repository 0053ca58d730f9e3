// The city's sloped roofs: a ramp piece drawn as a pitched roof seen from
// its gable end. The slope is covered in tiles (slates on a metal building),
// two overlapping courses that step down the slope; under the tiles the
// eaves cast a band of shade down the gable wall, which shows a small round
// attic window. A straight band of coping along a slope read as a ramp, not
// as a roof. The ridge roll over the slope's top and the gutter under its
// eaves are pieces of their own, which the level lays only at a slope's true
// top and foot: a slope made of two pieces showed a ridge and a gutter
// halfway down. Where a slope runs up to a taller part of its building, that
// part's corner stands over the slope's top: its side face, the coping on it
// and the flashing that seals the tiles to it.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

// How deep the tile band hangs under the walking line, in points: the depth
// of the flat roofs' rim, so a slope meets the roof beside it edge to edge.
constexpr double kTileBand = 20;

// One tile's run along the slope in points; a frame holds a whole number
// of them, so a wide slope and a narrow one show tiles of one size.
constexpr double kTileRun = 16;

// How far down the gable wall the eaves' shade reaches under the tiles.
constexpr double kEaveShade = 16;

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

    // The gable wall under the tiles: the shade the eaves cast on it, dark
    // right under the tiles and fading down the wall (drawn in the slope's
    // frame, so it follows the eaves), and a round attic window near the
    // high end, where the gable is tallest.
    cairo_save(cr);
    cairo_matrix_t shadeFrame;
    cairo_matrix_init(&shadeFrame, 1, slope, 0, 1, 0, low);
    cairo_transform(cr, &shadeFrame);
    cairo_rectangle(cr, 0, kTileBand * u, p.w, kEaveShade * u);
    vgrad(cr, kTileBand * u, (kTileBand + kEaveShade) * u, alpha(kInk, 0.6), alpha(kInk, 0));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, kTileBand * u, p.w, 3 * u);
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

    // The tiles. The band they cover hangs the same depth under the walking
    // line at every pitch (clipped in the slope's sheared frame, so its ends
    // stand upright against the roofs and walls beside it), but the tiles
    // themselves are laid along the slope, in its turned frame: x along the
    // slope, y square to it, each tile the same run along the slope whatever
    // the pitch and its joints square across the band. Sheared like the band,
    // a steep slope's tiles stretched half as long again with their joints
    // standing upright, and read as a staircase rather than a roof.
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, slope, 0, 1, 0, low);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, 0, 0, p.w, kTileBand * u);
    setCol(cr, c.under);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, -2 * u, p.w, (kTileBand + 2) * u);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_clip(cr);
    const double pitch = std::atan(slope), across = std::cos(pitch), length = p.w / across;
    cairo_translate(cr, 0, low);
    cairo_rotate(cr, pitch);
    const double band = kTileBand * u * across;
    const int n = std::max(1, static_cast<int>(std::lround(length / (kTileRun * u))));
    const double run = length / n;
    // the lower course first, shifted by half a tile, then the upper one
    // over it: each tile's rounded lower end laps the course below (the
    // courses' depths are shares of the band's, which a steep pitch narrows;
    // the lower course runs on past the band's foot, where the clip ends it)
    for (int course = 1; course >= 0; --course) {
        const double top = band * (course ? 0.45 : 0), depth = course ? band * 0.55 + 2 * u : band * 0.6;
        const double off = course ? run / 2 : 0;
        for (int i = -2; i <= n + 1; ++i) {
            const double x0 = off + i * run + 0.45 * u;
            const double shade = rnd(seed, course * 64 + ((i % n) + n) % n);
            const Col face = mix(dark(c.face, 0.88), light(c.face, 0.12), shade);
            rrect(cr, x0, top, run - 0.9 * u, depth, std::min(3.5 * u, depth * 0.3));
            fillStroke(p, face, c.edge, std::max(1.0, 0.9 * u));
            // the tile's lit upper edge
            strokeLine(p, x0 + 1.5 * u, top + 1.4 * u, x0 + run - 2.7 * u, top + 1.4 * u, std::max(1.0, 0.9 * u),
                       c.lit);
        }
    }
    // the ridge line along the top, catching the light
    cairo_rectangle(cr, -run, -0.5 * u, length + 2 * run, 1.6 * u);
    setCol(cr, c.lit);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The ridge roll the level lays over a slope's top: a half-round tile laid
// over the top course, its middle the picture's middle, lit along its top
// (slate on a metal building, clay on a brick one: its param "slate" 1).
void paintRidgeroll(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 1.2 * u);
    const RoofColours c = roofColours(j.s.param("slate") > 0 ? Surface::Metal : Surface::Brick);
    const double cx = p.w / 2, cy = p.h / 2;
    oval(cr, cx, cy, 6 * u, 5 * u);
    fillStroke(p, light(c.face, 0.1), c.edge, l);
    strokeLine(p, cx - 3 * u, cy - 2.5 * u, cx + 2 * u, cy - 3 * u, std::max(1.0, 0.9 * u), c.lit);
}

// The gutter the level hangs under a slope's eaves: a half-round steel
// channel seen end on, its top a point under the picture's top; the eaves'
// end lies at the picture's left. It has no outlet: a stub of downpipe
// hanging a few points under the eaves and ending in the air read as a
// broken pipe.
void paintEavesgutter(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 1.2 * u);
    const double gy = 3 * u;
    rrect(cr, 0.5 * u, gy - 2 * u, 12 * u, 6 * u, 2.5 * u);
    fillStroke(p, kSteel, dark(kSteel, 0.45), l);
    strokeLine(p, 1.5 * u, gy - 1.2 * u, 11 * u, gy - 1.2 * u, std::max(1.0, 0.8 * u), light(kSteel, 0.5));
}

} // namespace resgen::art

namespace resgen::art {

// A side wall's face in shade where it meets a slope (over a slope's top, or
// rising from a lower roof at a slope's foot), tinted with the building's
// colour: its courses of bricks seen end on, rows of 9 points as on the
// fronts (four to a picture, the joints half at each end so stacked pictures
// join), every other row's bricks halved, and the corner's dark line on its
// inner side. A face of one flat shade read as a strip laid on the roof.
void paintSlopewall(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u;
    const double face = 9.6 * u, rowH = p.h / 4, joint = std::max(1.0, 1.8 * u);
    cairo_rectangle(cr, p.w - face, 0, face, p.h);
    setCol(cr, hex(0x000000));
    cairo_fill(cr);
    for (int r = 0; r < 4; ++r) {
        const double y0 = r * rowH + joint / 2, y1 = (r + 1) * rowH - joint / 2;
        if (r & 1) {
            const double mid = p.w - face / 2;
            cairo_rectangle(cr, p.w - face, y0, mid - joint / 2 - (p.w - face), y1 - y0);
            cairo_rectangle(cr, mid + joint / 2, y0, p.w - mid - joint / 2, y1 - y0);
        } else {
            cairo_rectangle(cr, p.w - face, y0, face, y1 - y0);
        }
    }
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

namespace resgen::art {

namespace {

// A city chimney's foot in its picture, from the top: the game stands the
// picture's middle 34 points over the roof line (the line lies at 0.73 of
// the 150-point picture's height) and its slope piece, 40 points tall, on
// the same middle, so the foot stands 14 points up on the roof's top, where
// the slope piece's foot is.
constexpr double kChimneyFoot = 95.0 / 150.0;

} // namespace

// A brick stack seen from the front: courses of bricks in running bond,
// lit from the left with its right side in shade, soot blackening the
// bricks under the cap, a stone cap darker than the bricks, proud of the
// stack, and two clay pots standing on it. The body ends on the roof's top
// instead of hanging down over the cornice into the wall; a flat box of one
// colour read as a crate or a pillar, not as a chimney.
void drawChimney(const Pen& p, const Col& brick, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 1.2 * u), thin = std::max(1.0, 0.8 * u);
    const double x0 = p.w * 0.15, x1 = p.w * 0.85, foot = p.h * kChimneyFoot;
    const double capTop = 16 * u, capH = 8 * u, top = capTop + capH;
    const Col mortar = dark(brick, 0.55), edge = dark(brick, 0.35);

    // the stack: mortar behind, then the bricks, each a shade of its own
    cairo_rectangle(cr, x0, top, x1 - x0, foot - top);
    setCol(cr, mortar);
    cairo_fill(cr);
    const double row = 6 * u, run = 13 * u;
    int k = 0;
    for (double y = top; y < foot - 0.5 * u; y += row) {
        const int r = static_cast<int>(std::lround((y - top) / row));
        for (double x = x0 - ((r & 1) ? run / 2 : 0); x < x1; x += run, ++k) {
            const double bx0 = std::max(x0, x + 0.6 * u), bx1 = std::min(x1, x + run - 0.6 * u);
            const double by1 = std::min(foot, y + row - 1.5 * u);
            if (bx1 <= bx0 || by1 <= y) continue;
            cairo_rectangle(cr, bx0, y, bx1 - bx0, by1 - y);
            setCol(cr, mix(dark(brick, 0.9), light(brick, 0.1), rnd(seed, k)));
            cairo_fill(cr);
        }
    }
    // the side away from the light in shade, a lit strip down the near edge
    cairo_rectangle(cr, x1 - (x1 - x0) * 0.3, top, (x1 - x0) * 0.3, foot - top);
    setCol(cr, alpha(kInk, 0.32));
    cairo_fill(cr);
    cairo_rectangle(cr, x0, top, 2 * u, foot - top);
    setCol(cr, alpha(kWhiteC, 0.18));
    cairo_fill(cr);
    // soot from the flue, darkest under the cap and fading down the stack
    cairo_rectangle(cr, x0, top, x1 - x0, 30 * u);
    vgrad(cr, top, top + 30 * u, alpha(kInk, 0.55), alpha(kInk, 0));
    cairo_fill(cr);
    cairo_rectangle(cr, x0, top, x1 - x0, foot - top);
    setCol(cr, edge);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);

    // two clay pots on the cap, one taller, with a rim each
    const Col clay = hex(0xc0703f);
    const struct { double x, w, h; } pots[] = {{p.w * 0.36, 10 * u, 12 * u}, {p.w * 0.62, 9 * u, 9 * u}};
    for (const auto& pot : pots) {
        const double py = capTop - pot.h;
        cairo_move_to(cr, pot.x - pot.w / 2, capTop);
        cairo_line_to(cr, pot.x - pot.w * 0.38, py + 2 * u);
        cairo_line_to(cr, pot.x + pot.w * 0.38, py + 2 * u);
        cairo_line_to(cr, pot.x + pot.w / 2, capTop);
        cairo_close_path(cr);
        fillStroke(p, clay, dark(clay, 0.4), thin);
        cairo_rectangle(cr, pot.x + pot.w * 0.1, py + 2 * u, pot.w * 0.3, pot.h - 2 * u);
        setCol(cr, alpha(kInk, 0.25));
        cairo_fill(cr);
        rrect(cr, pot.x - pot.w * 0.5, py, pot.w, 3 * u, 0.8 * u);
        fillStroke(p, light(clay, 0.15), dark(clay, 0.4), thin);
        // the flue's dark mouth
        cairo_rectangle(cr, pot.x - pot.w * 0.28, py, pot.w * 0.56, 1.2 * u);
        setCol(cr, kInk);
        cairo_fill(cr);
    }

    // the cap stone, wider than the stack, its top edge catching the light
    const Col stone = hex(0x4a423e);
    rrect(cr, p.w * 0.08, capTop, p.w * 0.84, capH, 1.2 * u);
    fillStroke(p, stone, dark(stone, 0.45), l);
    strokeLine(p, p.w * 0.08 + 1.5 * u, capTop + 1.5 * u, p.w * 0.92 - 1.5 * u, capTop + 1.5 * u, thin,
               light(stone, 0.35));
}

} // namespace resgen::art
