// The pieces only some themes' pits have: the snow's lips curling down into
// its pits, and the swamp's mouth in its grass bank and the trodden mud
// round it.

#include "tools/resgen/art/Pits.h"

namespace resgen::art::pits {

void bladePath(cairo_t* cr, double x, double foot, double tip, double lean, double half, double bend, double back) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - half, foot);
    cairo_curve_to(cr, x - half * 0.6, (foot + tip) / 2, x + lean * 0.6, tip + (foot - tip) * bend, x + lean, tip);
    cairo_curve_to(cr, x + lean * 0.5, tip + (foot - tip) * back, x + half * 0.7, (foot + tip) / 2, x + half, foot);
    cairo_close_path(cr);
}

void drawSnowLips(const Pen& p, double gy, double left, double right, double heap) {
    cairo_t* cr = p.cr;
    const double u = p.u, lw = p.line();
    const Col snow = themeNamed("snow").surface, cold = hex(0x9fb4cc), line = hex(0x7f95b0);
    const double band = std::min(7 * u, surfaceBandOf(p, "snow"));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        const double edge = side < 0 ? left : right;
        // x at `d` points in from the fill's end
        auto xAt = [&](double d) { return edge - side * d; };
        // The heap of snow shoved up over the end is no dome set on the
        // line: its inner flank rounds on down past the line into the
        // hollow, a soft lip of snow sunk some 10 points into the earth's
        // end, in shade where it turns under and outlined as the heap is, so
        // the snow's top falls away into the pit and never stops at a cut.
        const double centre = 0.32 * heap, wide = 0.3 * heap + 0.5 * u, deep = band + 3 * u;
        // (outward of its deepest point the lip rounds back up under the
        // heap; inward it tapers up to the earth's top over 1.3 times as
        // far, meeting it at a slant, so its edge is no upright cut there)
        const double inward = 1.3 * wide;
        const int n = 48;
        auto belly = [&](double a, double grow) {
            // `a` from 0 (the outer end on the line) to 1 (the inner end)
            if (a < 0.5) {
                const double th = M_PI * a;
                return std::pair<double, double>{centre - (wide + grow) * std::cos(th),
                                                 gy + (deep + grow) * std::sin(th)};
            }
            const double s = 2 * a - 1;
            return std::pair<double, double>{centre + (inward + grow) * s, gy + (deep + grow) * std::pow(1 - s, 1.6)};
        };
        auto trace = [&](double from, double to, double grow) {
            for (int i = 0; i <= n; ++i) {
                const auto [d, y] = belly(from + (to - from) * i / n, grow);
                cairo_line_to(cr, xAt(d), y);
            }
        };
        // (its top over the line covers the loose clods standing a point
        // proud of the earth there: the heap's own top is drawn over it)
        cairo_new_path(cr);
        cairo_move_to(cr, xAt(centre - wide), gy - 2 * u);
        trace(0, 1, 0);
        cairo_line_to(cr, xAt(centre + inward), gy - 2 * u);
        cairo_close_path(cr);
        vgradStops(cr, gy, gy + deep, {{0, light(snow, 0.08)}, {0.5, snow}, {1, mix(snow, cold, 0.6)}});
        cairo_fill(cr);
        // (its turned face: a crescent of the cold shade along its inner
        // underside)
        cairo_new_path(cr);
        trace(0.45, 1, 0);
        for (int i = n; i >= 0; --i) {
            const double a = 0.45 + 0.55 * i / n;
            const auto [d, y] = belly(a, 0);
            const double in = 2.2 * u * std::sin(M_PI * (a - 0.45) / 0.55 * 0.9 + 0.1);
            cairo_line_to(cr, xAt(d - in * 0.8), y - in * 0.6);
        }
        cairo_close_path(cr);
        setCol(cr, alpha(cold, 0.8));
        cairo_fill(cr);
        cairo_new_path(cr);
        trace(0.3, 1, 0);
        setCol(cr, line);
        cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
        cairo_stroke(cr);
    }
}

void drawSnowOnFill(const Pen& p, uint32_t seed, double gy, double left, double right,
                    const std::function<bool(double)>& hollow) {
    cairo_t* cr = p.cr;
    const double u = p.u, lw = p.line();
    const Col snow = themeNamed("snow").surface, cold = hex(0x9fb4cc), line = hex(0x7f95b0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // the patches one after another from end to end, with the earth
    // between them; each is drawn by its top and its foot
    // (the hollows in the earth's top, holding their own snow, are left
    // open between them)
    double x = left + (1.5 + 2 * rnd(seed, 9400)) * u;
    for (int i = 0; x < right - 4 * u; ++i) {
        while (x < right && hollow(x)) x += 0.5 * u;
        double len = std::min((8 + 14 * rnd(seed, 9410 + i)) * u, right - 1.5 * u - x);
        for (double at = x; at < x + len; at += 0.5 * u)
            if (hollow(at)) len = at - x - u;
        const double x0 = x, x1 = x + len;
        x = x1 + (2 + 3 * rnd(seed, 9470 + i)) * u;
        if (len < 2.5 * u) continue;
        // (none deeper than 2.6 points under the line, where the hunter's
        // feet stand on the earth; trampled ones thin and flat)
        const bool trampled = rnd(seed, 9530 + i) < 0.3;
        const double thick = (trampled ? 1.6 + 0.6 * rnd(seed, 9590 + i) : 2.8 + 0.6 * rnd(seed, 9590 + i)) * u;
        const double lump = rnd(seed, 9650 + i);
        auto topOf = [&](double s, double at) {
            const double k = at / u;
            // (its top on the line, rounding down at its ends, lumpy)
            return std::min(gy + 0.3 * u + (1 - std::sin(M_PI * s)) * thick,
                            gy - 0.35 * u + 1.3 * u * std::pow(1 - std::sin(M_PI * s), 2) +
                                0.35 * u * std::sin(2 * M_PI * (k / 2.2 + lump)));
        };
        auto footOf = [&](double s, double at) {
            const double k = at / u;
            return std::max(topOf(s, at) + 0.3 * u,
                            std::min(gy + 2.6 * u, gy + 0.3 * u + thick * std::pow(std::sin(M_PI * s), 0.6) +
                                                       0.4 * u * std::sin(2 * M_PI * (k / 4.3 + lump))));
        };
        const int n = std::max(8, static_cast<int>(len / (0.5 * u)));
        auto outline = [&] {
            cairo_new_path(cr);
            for (int k = 0; k <= n; ++k) {
                const double s = static_cast<double>(k) / n, at = x0 + len * s;
                cairo_line_to(cr, at, topOf(s, at));
            }
            for (int k = n; k >= 0; --k) {
                const double s = static_cast<double>(k) / n, at = x0 + len * s;
                cairo_line_to(cr, at, footOf(s, at));
            }
            cairo_close_path(cr);
        };
        outline();
        vgradStops(cr, gy - u, gy + 2.6 * u, {{0, light(snow, 0.1)}, {0.8, snow}, {1, mix(snow, cold, 0.5)}});
        cairo_fill(cr);
        // the snow's cold shade along its underside, as the band has
        cairo_save(cr);
        outline();
        cairo_clip(cr);
        cairo_new_path(cr);
        for (int k = 0; k <= n; ++k) {
            const double s = static_cast<double>(k) / n, at = x0 + len * s;
            cairo_line_to(cr, at, footOf(s, at));
        }
        setCol(cr, alpha(cold, 0.85));
        cairo_set_line_width(cr, std::min(0.4 * thick, 0.8 * u));
        cairo_stroke(cr);
        cairo_restore(cr);
        // outlined over its top and round its ends, as the band and the
        // heaps are
        cairo_new_path(cr);
        for (int k = 0; k <= n; ++k) {
            const double s = static_cast<double>(k) / n, at = x0 + len * s;
            cairo_line_to(cr, at, topOf(s, at));
        }
        setCol(cr, line);
        cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
        cairo_stroke(cr);
    }
}

namespace {

// The wet mud over a swamp pit trodden by the dead coming up and the hunter
// going over (its top at `topAt`, the near lip's turf from `lipAt` down):
// puddles lying in its hollows, darker and wetter than the mud round them
// under the lip of mud over their far side, with the sky's gloss on them. (The loose mud alone read as a
// flat brown band laid over the grass, neither a hole nor a path.)
void drawSwampTread(const Pen& p, const LooseFill& f, uint32_t seed, const std::function<double(double)>& topAt,
                    const std::function<double(double)>& lipAt, double left, double right) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Col wet = dark(f.body, 0.7);
    const int puddles = std::max(1, static_cast<int>((right - left) / (50 * u)));
    for (int i = 0; i < puddles; ++i) {
        const double x = left + (right - left) * (i + 0.2 + 0.6 * rnd(seed, 11000 + i)) / puddles;
        const double y0 = topAt(x) + 3 * u, y1 = lipAt(x) - 2.5 * u;
        if (y1 < y0 + 2 * u) continue;
        const double y = y0 + (y1 - y0) * 0.5 * rnd(seed, 11100 + i);
        const double rx = (6.5 + 4 * rnd(seed, 11200 + i)) * u, ry = (1.7 + 0.6 * rnd(seed, 11300 + i)) * u;
        oval(cr, x, y, rx, ry);
        setCol(cr, wet);
        cairo_fill(cr);
        // (the gloss toward its near side, where the sky shows in it)
        oval(cr, x - 0.15 * rx, y + 0.2 * ry, rx * 0.55, ry * 0.32);
        setCol(cr, alpha(f.fleck, 0.8));
        cairo_fill(cr);
        // (the mud's lip over its far side)
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, rx, ry);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, M_PI * 1.08, M_PI * 1.92);
        cairo_restore(cr);
        setCol(cr, dark(f.body, 0.5));
        cairo_set_line_width(cr, std::max(1.0, 0.8 * u));
        cairo_stroke(cr);
    }
}

} // namespace

void drawSwampMouth(const Pen& p, const PitGround& g, uint32_t seed, double gy, double left, double right,
                    double shelf) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, u = p.u;
    // the near lip's depth under the ground line at the middle, over the
    // tips of the bank's tall grass (from some 26 points under the line)
    const double mouth = 26 * u;
    auto along = [&](double x) { return std::clamp((x - left) / (right - left), 0.0, 1.0); };
    // how far the opening is open at x, 0 at the ends and 1 at the middle:
    // each end a quarter round 14 points long (an end tapering to a point
    // read as a blade), the near lip sagging a little toward the middle
    auto open = [&](double x) {
        const double fromEnd = std::clamp(std::min(x - left, right - x) / (14 * u), 0.0, 1.0);
        return std::sqrt(1 - (1 - fromEnd) * (1 - fromEnd)) * (0.7 + 0.3 * std::sin(M_PI * along(x)));
    };
    // the far lip's edge and the near lip's edge at x; the two meet at the
    // ends 4 points under the line
    // (both wander as dug turf does, the near one in lumps of turf bulging
    // over the opening and sagging between them, some 5 points either way:
    // a smooth lower edge read as the underside of a log)
    auto farAt = [&](double x) {
        const double k = x / u;
        return gy +
               u * (1.4 + 0.9 * std::sin(2 * M_PI * (k / 47 + rnd(seed, 151))) +
                    0.6 * std::sin(2 * M_PI * (k / 17 + rnd(seed, 153)))) +
               4 * u * (1 - open(x));
    };
    auto nearAt = [&](double x) {
        const double k = x / u;
        const double lumps = 2.6 * std::sin(2 * M_PI * (k / 61 + rnd(seed, 152))) +
                             1.6 * std::sin(2 * M_PI * (k / 23 + rnd(seed, 154))) +
                             0.8 * std::sin(2 * M_PI * (k / 9 + rnd(seed, 157)));
        return gy + 4 * u + (mouth - 4 * u + lumps * u) * open(x);
    };
    auto lipAt = [&](double x) { return std::max(farAt(x) + 0.3 * u, nearAt(x)); };
    // The opening is filled with the wet mud and peat the dead dug up
    // through, churned and thrown back: its top lies on the walking line (the
    // ground line, over the trodden mud laid round the pit, whose straight
    // top would show under it) in loose clods, dipping at each end to meet the near lip,
    // and the near lip's turf and the bank's tall grass stand over its lower
    // part. (A dark opening under a lit band of the far wall read as a flat
    // dark decal on the grass, and as a hole the hunter stood on.)
    auto fillTop = [&](double x) {
        const double k = x / u;
        return gy - 0.5 * u +
               u * (0.55 * std::sin(2 * M_PI * (k / 13.7 + rnd(seed, 151))) +
                    0.3 * std::sin(2 * M_PI * (k / 5.3 + rnd(seed, 153)))) +
               4.5 * u * (1 - open(x));
    };
    // (on under the turf, so no gap shows between the two)
    auto footAt = [&](double x) { return lipAt(x) + 3 * u * open(x); };
    // (the trodden mud laid round the pit is cleared over the opening down
    // to the fill's top, so its straight top shows nowhere over the fill;
    // where the fill dips at its ends the mud stays, the lip it dips under)
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_new_path(cr);
    cairo_move_to(cr, left, gy - 0.2 * u);
    cairo_line_to(cr, right, gy - 0.2 * u);
    for (int i = 96; i >= 0; --i) {
        const double x = left + (right - left) * i / 96;
        cairo_line_to(cr, x, std::clamp(fillTop(x) + 0.8 * u, gy - 0.2 * u, gy + u));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    drawLooseFill(p, "swamp", looseFillOf("swamp"), seed, fillTop, footAt, left, right);
    drawSwampTread(p, looseFillOf("swamp"), seed, fillTop, lipAt, left, right);
    const int n = 96;
    // the near lip: the bank's grass in front of the opening, from its
    // front edge down, its top running on beyond the opening's ends under
    // the trodden mud there (as deep as the mud's shelf at the frame's
    // sides, and on the opening's last tenth each way no higher than that,
    // so trodden mud lies between the end and the grass), the level's
    // band's own green, a shade darker right at the edge where it turns over
    // into the hole. (Its top there dropped as a straight cut beside the
    // opening's end, a brown column standing in the grass.) It is laid
    // solid and fades out over the frame's last points, where the level's
    // own tall grass stands behind it.
    const double outer = 0.35 * left, trod = shelf;
    // how far the frame's foot gives way to the level's band behind at x
    // (over the opening, not its ends: the frame's outer eighth each side
    // stays solid over the trodden mud), from 31 points under the ground
    // line down
    const double thinFrom = gy + 31 * u, solidTo = std::max(left + 8 * u, W / 8);
    auto footFade = [&](double x) { return 0.9 * std::clamp((std::min(x, W - x) - solidTo) / (8 * u), 0.0, 1.0); };
    // (beside the opening the lip's top wanders in tufts and hollows some
    // 1.5 points either way over a few points' run: a straight foot there
    // read as the hem of a rug laid on the grass)
    auto wander = [&](double x) {
        const double k = x / u;
        return u * (0.8 * std::sin(2 * M_PI * (k / 7.3 + rnd(seed, 161))) +
                    1.0 * std::sin(2 * M_PI * (k / 3.1 + rnd(seed, 162))));
    };
    auto topAt = [&](double x) {
        if (x <= left || x >= right) return gy + trod + wander(x);
        const double fromEnd = std::clamp(1 - std::min(x - left, right - x) / (0.1 * (right - left)), 0.0, 1.0);
        return std::max(lipAt(x), gy + (trod + wander(x)) * fromEnd);
    };
    const int m = 2 * n;
    auto xAt = [&](int i) { return outer + (W - 2 * outer) * i / m; };
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= m; ++i) cairo_line_to(cr, xAt(i), topAt(xAt(i)));
    cairo_line_to(cr, W - outer, H);
    cairo_line_to(cr, outer, H);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (int i = 0; i < m; ++i) {
        // (the edge's light follows the lip, column by column, and the
        // trodden mud laid under the pit is cleared where the green thins
        // out at the foot)
        const double x0 = xAt(i), x1 = xAt(i + 1), mid = (x0 + x1) / 2, edge = topAt(mid);
        const double solid = std::max(edge + 5 * u, thinFrom), thin = footFade(mid);
        const auto foot = [&](cairo_pattern_t* pattern) {
            cairo_rectangle(cr, x0, 0, x1 - x0 + 0.5, H);
            cairo_set_source(cr, pattern);
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
        };
        if (thin > 0) {
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
            cairo_pattern_t* clear = cairo_pattern_create_linear(0, solid, 0, H);
            cairo_pattern_add_color_stop_rgba(clear, 0, 0, 0, 0, 0);
            cairo_pattern_add_color_stop_rgba(clear, 1, 0, 0, 0, thin);
            foot(clear);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        cairo_pattern_t* turf = cairo_pattern_create_linear(0, edge, 0, H);
        const auto stop = [&](double y, const Col& c, double a) {
            cairo_pattern_add_color_stop_rgba(turf, std::clamp((y - edge) / (H - edge), 0.0, 1.0), c.r, c.g, c.b, a);
        };
        stop(edge, light(g.surface, 0.1), 1);
        stop(edge + 3 * u, g.surface, 1);
        stop(solid, g.surface, 1);
        stop(H, g.surface, 1 - thin);
        foot(turf);
    }
    cairo_restore(cr);
    // and its blades standing up in front of the edge, their tips over the
    // dark (or the trodden mud) by one to five points, so the edge is a
    // broken line of grass
    const int blades = std::max(24, static_cast<int>((W - 2 * outer) / (1.6 * u)));
    for (int i = 0; i < blades; ++i) {
        const double x = outer + (W - 2 * outer) * (i + rnd(seed, 520 + i)) / blades;
        const double inside = x > left && x < right ? open(x) : 0;
        const double foot = topAt(x) + (3 + 3 * rnd(seed, 560 + i)) * u;
        // (beside the ends they reach 1 to 2.5 points up over the trodden
        // mud, so its foot is a broken line of grass wandering as the lip's
        // top does)
        const double tip = topAt(x) + (inside > 0 ? -(1.5 + 5.5 * rnd(seed, 600 + i) * rnd(seed, 640 + i)) * u * inside
                                                  : -(1 + 1.5 * rnd(seed, 600 + i)) * u);
        const double lean = (rnd(seed, 680 + i) - 0.5) * 3.5 * u, half = (0.6 + 0.4 * rnd(seed, 720 + i)) * u;
        cairo_new_path(cr);
        cairo_move_to(cr, x - half, foot);
        cairo_curve_to(cr, x - half * 0.5, (foot + tip) / 2, x + lean * 0.6, tip + (foot - tip) * 0.2, x + lean, tip);
        cairo_curve_to(cr, x + lean * 0.5, tip + (foot - tip) * 0.3, x + half * 0.6, (foot + tip) / 2, x + half, foot);
        cairo_close_path(cr);
        const int shade = i % 3;
        setCol(cr, shade == 0 ? light(g.surface, 0.14) : shade == 1 ? dark(g.surface, 0.82) : g.surface);
        cairo_fill(cr);
    }
    // the bank's tall grass along the floor's front runs on in front of the
    // opening's lower part, in clumps with gaps between them as it stands
    // beside the pit, their tips over the dark and their feet melting into
    // the level's own row of it through the frame's foot (the frame hid that
    // grass over the pit, cut off along its foot, so the hole lay on the
    // band in front of it)
    const Col leaf = themeNamed("swamp").leaf;
    const Col shades[] = {dark(leaf, 0.78), leaf, mix(leaf, hex(0x6aa07e), 0.35), dark(leaf, 0.62)};
    const double spacing = 13 * u;
    for (int c = 0; outer + c * spacing < W - outer; ++c) {
        const double cx = outer + (c + 0.2 + 0.6 * rnd(seed, 800 + c)) * spacing;
        if (cx > W - outer) break;
        // (one clump in five left out: a gap as the floor shows them)
        if (rnd(seed, 830 + c) < 0.2) continue;
        const int count = 5 + static_cast<int>(4 * rnd(seed, 860 + c));
        for (int b = 0; b < count; ++b) {
            const int k = 900 + 12 * c + b;
            const double foot = H + u, x = cx + (rnd(seed, k) - 0.5) * 8 * u;
            const double tip = gy + (19 + 11 * rnd(seed, k + 2000)) * u;
            const double lean = (x - cx) * 0.5 + (rnd(seed, k + 4000) - 0.5) * 4 * u;
            const double half = (0.8 + 0.6 * rnd(seed, k + 6000)) * u;
            bladePath(cr, x, foot, tip, lean, half, 0.25, 0.3);
            const Col& col = shades[(b + c) % 4];
            cairo_pattern_t* rise = cairo_pattern_create_linear(0, H - 6 * u, 0, H);
            cairo_pattern_add_color_stop_rgba(rise, 0, col.r, col.g, col.b, 1);
            cairo_pattern_add_color_stop_rgba(rise, 1, col.r, col.g, col.b, 1 - footFade(x));
            cairo_set_source(cr, rise);
            cairo_fill(cr);
            cairo_pattern_destroy(rise);
        }
    }
    // The fill lies in the bank's grass, not on it: tufts of the bank's
    // grass stand over its top edge, their feet just under that edge and their tips a few points over it,
    // the mud showing between them, and at each end of the opening a thicker tuft
    // stands over the fill's end. (Its top ran on unbroken, a brown strip
    // laid over the green like a rug.)
    // (in the bank's deeper greens at their feet: its light ones along the
    // fill's top read as a lit band along the walking line)
    const Col tuft[] = {dark(g.surface, 0.85), dark(g.surface, 0.7), dark(g.surface, 0.92), dark(g.surface, 0.78)};
    const auto clump = [&](double cx, double top, int count, double spread, double rise, int k) {
        for (int b = 0; b < count; ++b) {
            const int at = k + 16 * b;
            const double x = cx + (rnd(seed, at) - 0.5) * spread;
            if (x < W * 0.05 + 1.5 * u || x > W * 0.95 - 1.5 * u) continue;
            const double foot = top + (0.3 + 0.4 * rnd(seed, at + 1)) * u;
            const double tip = top - (0.4 + rnd(seed, at + 2)) * rise;
            const double lean = (x - cx) * 0.4 + (rnd(seed, at + 3) - 0.5) * 1.6 * u;
            bladePath(cr, x, foot, tip, lean, (0.6 + 0.4 * rnd(seed, at + 4)) * u, 0.25, 0.3);
            // (in shade at its foot, in the light at its tip)
            const Col& c = tuft[(b + k) % 4];
            cairo_pattern_t* lit = cairo_pattern_create_linear(0, foot, 0, tip);
            cairo_pattern_add_color_stop_rgb(lit, 0, c.r, c.g, c.b);
            const Col t = light(c, 0.12);
            cairo_pattern_add_color_stop_rgb(lit, 1, t.r, t.g, t.b);
            cairo_set_source(cr, lit);
            cairo_fill(cr);
            cairo_pattern_destroy(lit);
        }
    };
    // (over the opening only: beside it the trodden mud has its own worn
    // grass)
    const double gap = 5 * u;
    for (int c = 0;; ++c) {
        const double cx = W * 0.05 + 5 * u + (c + 0.3 + 0.4 * rnd(seed, 9000 + c)) * gap;
        if (cx > W * 0.95 - 5 * u) break;
        if (rnd(seed, 9100 + c) < 0.25) continue;
        if (cx < left + 4 * u || cx > right - 4 * u) continue;
        clump(cx, fillTop(cx), 4 + static_cast<int>(3 * rnd(seed, 9200 + c)), 3.5 * u, 5 * u, 9300 + c);
    }
    for (int side : {-1, 1}) {
        const double end = side < 0 ? left : right;
        clump(end + side * u, gy + 3.5 * u, 12, 10 * u, 7 * u, 9700 + 200 * (side + 1));
    }
}

void drawSwampTrodden(const Pen& p, const PitGround& g, uint32_t seed, double gy, double left, double right,
                      double shelf) {
    cairo_t* cr = p.cr;
    const double W = p.w, u = p.u;
    const Col greens[] = {g.surface, dark(g.surface, 0.84), light(g.surface, 0.1), dark(g.surface, 0.92)};
    auto blade = [&](double x, double foot, double tip, double lean, double half, const Col& c) {
        bladePath(cr, x, foot, tip, lean, half, 0.25, 0.3);
        cairo_pattern_t* lit = cairo_pattern_create_linear(0, foot, 0, tip);
        const Col shade = dark(c, 0.88), top = light(c, 0.1);
        cairo_pattern_add_color_stop_rgb(lit, 0, shade.r, shade.g, shade.b);
        cairo_pattern_add_color_stop_rgb(lit, 1, top.r, top.g, top.b);
        cairo_set_source(cr, lit);
        cairo_fill(cr);
        cairo_pattern_destroy(lit);
    };
    for (int side : {-1, 1}) {
        const double end = side < 0 ? left : right, reach = side < 0 ? left : W - right;
        // how near the opening x lies, 0 at the frame's side and 1 at the end
        auto near = [&](double x) { return std::clamp((side < 0 ? x : W - x) / reach, 0.0, 1.0); };
        // the turf's edge over the mud: the grass comes down over its top
        // from the frame's side and wears back toward the opening, its edge
        // wandering a point or so either way; at the frame's side it comes
        // down near the mud's foot, so the strip tapers out into the grass
        // (cut off there it ended in a straight side)
        auto edge = [&](double x) {
            const double k = x / u, far = 1 - near(x);
            return gy + u * std::max(0.2, 0.6 + 3 * far * far + 4 * std::pow(far, 6) +
                                              0.8 * std::sin(2 * M_PI * (k / 5.1 + rnd(seed, 10001 + side))) +
                                              0.4 * std::sin(2 * M_PI * (k / 2.3 + rnd(seed, 10003 + side))));
        };
        const double from = side < 0 ? 0 : end, to = side < 0 ? end : W;
        const int n = 48;
        cairo_new_path(cr);
        cairo_move_to(cr, from, gy - 0.3 * u);
        for (int i = 0; i <= n; ++i) {
            const double x = from + (to - from) * i / n;
            cairo_line_to(cr, x, edge(x));
        }
        cairo_line_to(cr, to, gy - 0.3 * u);
        cairo_close_path(cr);
        setCol(cr, g.surface);
        cairo_fill(cr);
        // tufts standing over that edge, their feet in the mud under it and
        // their tips over the ground line, thicker toward the frame's side
        const int tufts = static_cast<int>((to - from) / (2.2 * u));
        for (int i = 0; i < tufts; ++i) {
            const int k = 10100 + 300 * (side + 1) + 4 * i;
            const double x = from + (to - from) * (i + rnd(seed, k)) / tufts;
            if (x < 1.5 * u || x > W - 1.5 * u) continue;
            const double foot = edge(x) + (0.4 + 0.6 * rnd(seed, k + 1)) * u;
            const double tip = std::min(edge(x), gy) - (1.2 + 2.6 * rnd(seed, k + 2)) * u;
            blade(x, foot, tip, (rnd(seed, k + 3) - 0.5) * 2.4 * u, (0.5 + 0.3 * rnd(seed, k + 3)) * u, greens[i % 4]);
        }
        // and the worn grass between the edges: short blades standing in
        // the mud, many near the frame's side and few toward the opening,
        // where the mud shows bare
        const int sprigs = static_cast<int>((to - from) / (0.9 * u));
        for (int i = 0; i < sprigs; ++i) {
            const int k = 10800 + 400 * (side + 1) + 4 * i;
            const double x = from + (to - from) * (i + rnd(seed, k)) / sprigs;
            if (x < 2 * u || x > W - 2 * u) continue;
            const double far = 1 - near(x);
            if (rnd(seed, k + 1) > 0.1 + 0.8 * far) continue;
            const double foot = edge(x) + u + (gy + shelf - edge(x)) * rnd(seed, k + 2);
            const double tip = foot - (1 + 1.6 * rnd(seed, k + 3)) * u;
            blade(x, foot, tip, (rnd(seed, k + 3) - 0.5) * 1.6 * u, 0.45 * u, greens[(i + 1) % 4]);
        }
    }
}

} // namespace resgen::art::pits
