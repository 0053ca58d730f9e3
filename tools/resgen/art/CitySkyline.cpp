// The city's skyline: the distant night city along the horizon, behind the
// roofs the game is played on.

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
