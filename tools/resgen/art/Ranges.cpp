// The far ranges a level lays in rows in front of its sky, and the kiosk's
// hazy range behind its beach.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// The snow's mountains and the lagoon's horizon rows stand in front of the
// sky the level paints and of the rows further back: clear above their
// hills, so no row is cut along the straight top of the one in front, and
// the sky's gradient runs on down behind them. The level draws only their
// lower part, under the lowest valley, without blending. A "town" row has the
// lagoon's town on its shore ("shore": the lower row, whose beach runs out
// into the water); "haze" fades the foot into the sky's top colour.
void paintFarrange(const Job& j) {
    const Pen& pen = j.p;
    cairo_t* cr = pen.cr;
    const double pw = pen.w, ph = pen.h;
    drawHills(pen, j.theme, j.seed, false);
    if (j.w.is("town")) drawLagoonTownShore(pen, j.w.is("shore"), j.seed);
    if (j.w.is("haze")) {
        // The mountains' foot stands in the haze the level hangs under them
        // (a gradient from the sky's top colour): it fades into that colour
        // over the rows under the part the level draws without blending, so
        // the foot does not end along a straight line across the whole sky.
        const Theme& t = j.t;
        const double foot = ph * (20.0 / 260.0);
        cairo_rectangle(cr, 0, ph - foot, pw, foot);
        vgrad(cr, ph - foot, ph, alpha(t.skyTop, 0), t.skyTop);
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

bool finishFarrange(Canvas& c, const ArtRecipe& s, int scale) {
    if (!Words(s.detail).is("shore")) return false;
    const int pw = c.width(), ph = c.height();
    // the town's beach runs out into the water's surface under it
    const double fade = kLagoonShoreFade * scale;
    for (int y = std::max(0, ph - static_cast<int>(fade)); y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            c.pixels()[(static_cast<size_t>(y) * pw + x) * 4 + 3] =
                static_cast<uint8_t>(std::lround(255 * (ph - 1 - y) / fade));
    return false;
}

// The kiosk's far range, drawn over the sky it stands in: its foot fades
// into the sky's colour, so the sky below the strip joins it without a line.
void paintHazyrange(const Job& j) {
    const Pen& pen = j.p;
    cairo_t* cr = pen.cr;
    const double pw = pen.w, ph = pen.h;
    const Theme& t = j.t;
    drawHills(pen, j.theme, j.seed, true);
    cairo_rectangle(cr, 0, ph * 0.55, pw, ph * 0.45);
    vgrad(cr, ph * 0.55, ph * 0.97, alpha(t.skyBottom, 0), t.skyBottom);
    cairo_fill(cr);
}

} // namespace resgen::art
