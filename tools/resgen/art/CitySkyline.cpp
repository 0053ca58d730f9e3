// The city's skyline: the distant night city along the horizon, behind the
// roofs the game is played on, and the top of the crane that stands in it.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

// A tower's top as a city shows it against the night: a parapet's lip, a
// setback storey, an antenna with its warning light or a water tank on
// legs. Drawn up from the body's top `top`, never above `ceiling`.
void towerCrown(cairo_t* cr, double u, double x, double top, double bw, double ceiling, const Col& wall, double pick) {
    const double room = top - ceiling;
    if (pick < 0.3) {
        cairo_rectangle(cr, x - u, top - 2 * u, bw + 2 * u, 2 * u);
        setCol(cr, light(wall, 0.15));
        cairo_fill(cr);
    } else if (pick < 0.55) {
        const double sw = bw * 0.6, sh = std::min(room, 10 * u);
        cairo_rectangle(cr, x + (bw - sw) / 2, top - sh, sw, sh + 0.5 * u);
        setCol(cr, wall);
        cairo_fill(cr);
    } else if (pick < 0.8) {
        const double mh = std::min(room, 18 * u), mx = x + bw / 2;
        cairo_rectangle(cr, mx - u, top - mh, 2 * u, mh + 0.5 * u);
        setCol(cr, wall);
        cairo_fill(cr);
        cairo_arc(cr, mx, top - mh + u, 1.6 * u, 0, 2 * M_PI);
        setCol(cr, hex(0xe0524a));
        cairo_fill(cr);
    } else {
        const double tw = std::min(12 * u, bw * 0.45), th = std::min(room, 12 * u), tx = x + bw * 0.3;
        cairo_rectangle(cr, tx, top - th, tw, th * 0.6);
        cairo_rectangle(cr, tx + u, top - th * 0.4, u, th * 0.4 + 0.5 * u);
        cairo_rectangle(cr, tx + tw - 2 * u, top - th * 0.4, u, th * 0.4 + 0.5 * u);
        setCol(cr, wall);
        cairo_fill(cr);
    }
}

} // namespace

// The distant night city along the horizon, a strip the game repeats side
// by side: towers whose outline stays inside each tile, and a haze at their
// feet that runs from edge to edge. Wherever a near roof cuts the strip, what
// shows over it must read as the tops of tall buildings: the back row's
// towers all rise into the strip's top sixth, each under a crown of its own,
// with lit windows up to its top storey, so a roof high on the screen shows
// a row of tower tops over it and not a few short blocks ending just above
// its edge. The front row stays low, seen only over low roofs.
void drawSkyline(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Col far = hex(0x2c3150), near = hex(0x222640);
    const double ceiling = 2 * u;
    cairo_push_group(cr);
    for (int layer = 0; layer < 2; ++layer) {
        double x = (layer ? 14 : 4) * u;
        int i = 0;
        while (x < p.w - 30 * u) {
            const double bw = std::min((24 + 30 * rnd(seed + layer, i)) * u, p.w - 4 * u - x);
            const double bh = p.h * (layer ? 0.25 + 0.35 * rnd(seed + layer, i + 50) : 0.85 + 0.1 * rnd(seed, i + 90));
            const Col wall = layer ? near : far;
            cairo_rectangle(cr, x, p.h - bh, bw, bh);
            setCol(cr, wall);
            cairo_fill(cr);
            if (!layer) towerCrown(cr, u, x, p.h - bh, bw, ceiling, wall, rnd(seed + 3, i));
            for (double wy = p.h - bh + 8 * u; wy < p.h - 6 * u; wy += 12 * u)
                for (double wx = x + 5 * u; wx < x + bw - 6 * u; wx += 9 * u)
                    if (rnd(seed + 7, static_cast<int>(wx * 3 + wy)) > 0.72) {
                        cairo_rectangle(cr, wx, wy, 3 * u, 4 * u);
                        setCol(cr, alpha(hex(0xffd98a), layer ? 0.9 : 0.6));
                        cairo_fill(cr);
                    }
            x += bw + (layer ? 10 : 4) * u + 20 * u * rnd(seed + layer, i + 20);
            ++i;
        }
    }
    cairo_rectangle(cr, 0, p.h * 0.6, p.w, p.h * 0.4);
    vgrad(cr, p.h * 0.6, p.h, alpha(hex(0x3a3f66), 0), hex(0x3a3f66));
    cairo_fill(cr);
    // The strip's foot fades out into the night sky under it: the level
    // shows the sky below the strip, and a haze band ending there drew a
    // straight line across the whole level.
    cairo_pattern_t* city = cairo_pop_group(cr);
    cairo_pattern_t* fade = fadeMask(0, p.h * 0.72, 0, p.h, 1, 0);
    cairo_set_source(cr, city);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(city);
}

} // namespace resgen::art

namespace resgen::art {

// The top of the city's crane, set on its mast where the roofs' framing
// shows it: the slewing ring on the mast's top, the operator's cab beside
// it, a lattice jib run far out to the left with its trolley and hook, a
// short counter-jib to the right with its concrete weights, and the tower
// head over the ring with the tie bars that hold both arms, a red light on
// its peak. The mast's axis stands three quarters across the frame, its top
// at the frame's foot; the steel is the mast's own.
void paintCranetop(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double u = p.u, h = p.h;
    const double axis = p.w * 0.75;
    const Col steel = hex(0x8a7440), edge = hex(0x3c3224);
    auto bar = [&](double x0, double y0, double x1, double y1, double width) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeEdged(cr, edge, width + 2 * u, steel, width);
    };
    // the arms' chords: the jib's top and bottom, the counter-jib level
    // with its bottom chord
    const double top = h - 40 * u, bottom = h - 26 * u, tip = 4 * u, back = p.w - 6 * u;
    // tie bars from the tower head's peak to the jib's middle and to the
    // counter-jib's end, behind the rest
    const double peak = 8 * u;
    bar(axis, peak, tip + (axis - tip) * 0.35, top, 2 * u);
    bar(axis, peak, back - 4 * u, bottom - 2 * u, 2 * u);
    // the tower head, an A-frame over the ring
    bar(axis - 14 * u, bottom, axis, peak, 4 * u);
    bar(axis + 14 * u, bottom, axis, peak, 4 * u);
    bar(axis - 9 * u, top - 14 * u, axis + 9 * u, top - 14 * u, 2.5 * u);
    // the jib: two chords and a zigzag of braces, narrowing to the tip
    for (double x = tip; x < axis - 16 * u; x += 16 * u) {
        const double x1 = std::min(x + 16 * u, axis - 16 * u);
        const double t0 = top + (x < tip + 1 ? 6 * u : 0);
        bar(x, bottom, (x + x1) / 2, t0, 2 * u);
        bar((x + x1) / 2, t0, x1, bottom, 2 * u);
    }
    bar(tip, top + 6 * u, axis, top, 4 * u);
    bar(tip, bottom, back, bottom, 5 * u);
    // the counter-jib's rail over it and its weights under its end
    bar(axis + 16 * u, bottom - 8 * u, back - 8 * u, bottom - 8 * u, 2.5 * u);
    for (double x = axis + 22 * u; x < back - 8 * u; x += 14 * u) bar(x, bottom, x + 7 * u, bottom - 8 * u, 2 * u);
    for (int k = 0; k < 3; ++k) {
        rrect(cr, back - 34 * u + k * 10 * u, bottom + 3 * u, 9 * u, 16 * u, 1.2 * u);
        fillStroke(p, hex(0x8c8c88), hex(0x3a3a38), std::max(1.0, u));
    }
    // the slewing ring on the mast's top
    cairo_rectangle(cr, axis - 22 * u, h - 10 * u, 44 * u, 10 * u);
    fillStroke(p, dark(steel, 0.85), edge, std::max(1.0, 1.2 * u));
    cairo_rectangle(cr, axis - 18 * u, bottom + 2 * u, 36 * u, h - 12 * u - bottom);
    fillStroke(p, steel, edge, std::max(1.0, 1.2 * u));
    // the operator's cab on the jib's side, its window lit
    rrect(cr, axis - 44 * u, bottom + 3 * u, 24 * u, 20 * u, 2 * u);
    fillStroke(p, hex(0xd8c890), edge, std::max(1.0, 1.2 * u));
    rrect(cr, axis - 41 * u, bottom + 6 * u, 18 * u, 9 * u, 1.5 * u);
    fillStroke(p, hex(0xf0d878), dark(edge, 0.8), std::max(1.0, 0.9 * u));
    // the trolley out on the jib, its cable and the hook block
    const double tx = tip + (axis - tip) * 0.22;
    cairo_rectangle(cr, tx - 7 * u, bottom + 2 * u, 14 * u, 5 * u);
    fillStroke(p, dark(steel, 0.8), edge, std::max(1.0, u));
    strokeLine(p, tx - 2 * u, bottom + 7 * u, tx - 2 * u, h - 6 * u, std::max(1.0, u), hex(0x2a2a2a));
    strokeLine(p, tx + 2 * u, bottom + 7 * u, tx + 2 * u, h - 6 * u, std::max(1.0, u), hex(0x2a2a2a));
    rrect(cr, tx - 5 * u, h - 8 * u, 10 * u, 7 * u, 1.5 * u);
    fillStroke(p, hex(0xd8a030), edge, std::max(1.0, u));
    // the warning lights on the peak and at the jib's tip
    for (const auto& [lx, ly] : {std::pair<double, double>{axis, peak - 2 * u}, {tip + 2 * u, top + 4 * u}}) {
        oval(cr, lx, ly, 3 * u, 3 * u);
        fillStroke(p, hex(0xf04a3a), hex(0x5a1a14), std::max(1.0, 0.8 * u));
    }
}

} // namespace resgen::art
