// The loose ground a pit is filled with: the earth the dead dug up through,
// churned and thrown back, which the hunter walks across.

#include "tools/resgen/art/Pits.h"

namespace resgen::art::pits {

namespace {

const ClodShape kLumpy{7, 0.35, 0.45, 1.2, 5200};

// One clod drawn as the rest of the art is: its body outlined round its
// sides and under it with a thin dark line (`contrast` times as dark as the
// fill's), lit on its top. (Many small clods each shaded three ways read as
// noise at the game's size, a strip of rubble pasted on.)
void paintClod(const Pen& p, uint32_t seed, double x, double y, double r, int k, const Col& c, double contrast,
               double lit, double weight = 1, double inkShade = 0) {
    cairo_t* cr = p.cr;
    clodPath(cr, seed, x, y, r, k, kLumpy);
    setCol(cr, c);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_rectangle(cr, x - 3 * r, y - 0.25 * r, 6 * r, 3 * r);
    cairo_clip(cr);
    setCol(cr, alpha(dark(c, inkShade > 0 ? inkShade : 1 - 0.45 * contrast), 0.9));
    cairo_set_line_width(cr, std::max(1.0, 0.9 * p.u) * weight);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    clodPath(cr, seed, x, y, r, k, kLumpy);
    cairo_clip(cr);
    clodPath(cr, seed, x - 0.15 * r, y - 0.55 * r, r * 0.7, k + 1, kLumpy);
    setCol(cr, alpha(light(c, lit), 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

LooseFill looseFillOf(const std::string& theme) {
    const Theme& t = themeNamed(theme);
    LooseFill f;
    // (each a shade or two under the ground's face beside the pit, a little
    // warmer as turned earth is, and well over the shade inside a den, so
    // the dug patch reads as the same ground turned over and the burrows as
    // hollows under it)
    if (theme == "snow") {
        // the frozen earth from under the snow turned over, a little darker
        // and warmer than the ground's side beside it, with clumps of dirty
        // snow dug up in it
        f.body = mix(dark(t.soil, 0.88), hex(0x6a4634), 0.18);
        f.fleck = hex(0xb4bcc6);
        f.flecks = 3;
        f.outlined = true;
        // (only where it goes down deep, round the dens and toward the
        // ends: along its shallow layer a line read as a slab's edge)
        f.outlinedFrom = 12;
    } else if (theme == "swamp") {
        // wet mud and peat, shining where it is wettest
        f.body = mix(t.soil, hex(0x4a3a28), 0.2);
        f.fleck = hex(0xc8d0c0);
        f.flecks = 12;
    } else if (theme == "lagoon") {
        // the sea floor's own sand dug out and turned over, in a few firm
        // lumps with a shell here and there; the level lays the pit under
        // the water's tint, bluer and darker than the floor round it, so its
        // own sand is drawn light and warm to read there as the floor's
        // sand a shade darker (a grey-blue silt mottled fine turned under
        // the tint into a blur, no ground anyone had dug)
        f.body = mix(light(t.soil, 0.5), hex(0xffb040), 0.45);
        f.fleck = hex(0xfaf2e4);
        f.flecks = 3;
        f.grain = 1.5;
        f.contrast = 0.4;
        f.inkShade = 0.46;
        f.shine = 0.3;
        f.weight = 1.2;
        f.outlined = true;
        f.outlinedTop = true;
    } else {
        // dark wet sand, a grain here and there catching the light
        f.body = mix(dark(t.soil, 0.78), hex(0x9a6440), 0.25);
        f.fleck = light(t.soil, 0.3);
        f.flecks = 20;
        f.grain = 0.8;
        f.contrast = 0.75;
        f.outlined = true;
    }
    f.stone =
        theme == "beach" || theme == "lagoon" ? mix(f.body, hex(0xd8d0c0), 0.35) : mix(f.body, hex(0x8c8a86), 0.4);
    return f;
}

void drawLooseFill(const Pen& p, const std::string& theme, const LooseFill& f, uint32_t seed,
                   const std::function<double(double)>& topAt, const std::function<double(double)>& bottomAt,
                   double left, double right) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const int n = std::max(48, static_cast<int>((right - left) / (0.8 * u)));
    auto xAt = [&](int i) { return left + (right - left) * i / n; };
    // the patch's edge against the ground round it wanders by a point or so
    // as the spade left it, so it is no cut line
    auto foot = [&](double x) {
        const double k = x / u;
        return bottomAt(x) + u * (0.6 * std::sin(2 * M_PI * (k / 7.3 + rnd(seed, 5101))) +
                                  0.4 * std::sin(2 * M_PI * (k / 3.1 + rnd(seed, 5102))));
    };
    auto patch = [&] {
        cairo_new_path(cr);
        bool started = false;
        for (int i = 0; i <= n; ++i) {
            const double x = xAt(i), y = std::min(topAt(x), foot(x));
            started ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
            started = true;
        }
        for (int i = n; i >= 0; --i) cairo_line_to(cr, xAt(i), std::max(topAt(xAt(i)), foot(xAt(i))));
        cairo_close_path(cr);
    };
    // the body: a little darker and damper down toward the dens
    double top = 1e9, bottom = 0;
    for (int i = 0; i <= n; ++i) {
        top = std::min(top, topAt(xAt(i)));
        bottom = std::max(bottom, foot(xAt(i)));
    }
    patch();
    vgradStops(cr, top, bottom, {{0, f.body}, {0.3, f.body}, {1, dark(f.body, 0.88)}});
    cairo_fill(cr);
    const ClodShape lumpy = kLumpy;
    const double ink = std::max(1.0, 0.9 * u) * f.weight;
    auto clod = [&](double x, double y, double r, int k, const Col& c, double lit = -1) {
        paintClod(p, seed, x, y, r, k, c, f.contrast, lit < 0 ? f.shine : lit, f.weight, f.inkShade);
    };
    auto shadeOf = [&](int k) {
        const double v = rnd(seed, k);
        const double c = f.contrast;
        return v < 0.45 ? dark(f.body, 1 - c * (0.1 - 0.06 * rnd(seed, k + 1)))
                        : light(f.body, c * (0.02 + 0.05 * rnd(seed, k + 1)));
    };
    cairo_save(cr);
    patch();
    cairo_clip(cr);
    const double area = (right - left) * (bottom - top) / (u * u);
    // a few clods through the whole patch, with room between them where the
    // body shows, and a stone or two
    const int clods = static_cast<int>(area / (240 * f.grain * f.grain));
    for (int i = 0; i < clods; ++i) {
        const double x = left + (right - left) * rnd(seed, 5200 + i);
        const double y0 = topAt(x), y1 = foot(x);
        if (y1 <= y0 + u) continue;
        const double y = y0 + (y1 - y0) * rnd(seed, 5200 + clods + i);
        const double r = (3.6 + 2.6 * rnd(seed, 5200 + 2 * clods + i)) * u * f.grain;
        const double pick = rnd(seed, 5200 + 3 * clods + i);
        if (pick < 0.05) {
            // a stone
            oval(cr, x, y, r * 0.8, r * 0.6);
            setCol(cr, dark(f.stone, 0.9));
            cairo_fill_preserve(cr);
            setCol(cr, alpha(dark(f.stone, 0.5), 0.9));
            cairo_set_line_width(cr, ink);
            cairo_stroke(cr);
            oval(cr, x - 0.15 * r, y - 0.25 * r, r * 0.4, r * 0.22);
            setCol(cr, alpha(light(f.stone, 0.25), 0.8));
            cairo_fill(cr);
        } else if (pick < 0.12) {
            // a crumb
            oval(cr, x, y, r * 0.3, r * 0.22);
            setCol(cr, dark(f.body, 0.8));
            cairo_fill(cr);
        } else {
            clod(x, y, r, 20 + i, shadeOf(5900 + 2 * i));
        }
    }
    // what only some grounds have mixed through: the snow's dirty clumps
    // (on top and through), the swamp's wet shine on its mud, the silt's
    // bubbles, the sand's glints
    const int flecks = static_cast<int>(f.flecks * (right - left) / (100 * u));
    for (int i = 0; i < flecks; ++i) {
        const double x = left + (right - left) * (0.04 + 0.92 * (i + rnd(seed, 6300 + i)) / flecks);
        const double y0 = topAt(x), y1 = foot(x);
        if (y1 <= y0 + 2 * u) continue;
        const double y = y0 + (y1 - y0) * std::pow(rnd(seed, 6400 + i), 1.6);
        const double r = (0.8 + 1.2 * rnd(seed, 6500 + i)) * u;
        if (theme == "snow") {
            clod(x, y, r, 300 + i, mix(f.fleck, f.body, 0.25 + 0.35 * rnd(seed, 6600 + i)));
        } else if (theme == "swamp") {
            oval(cr, x, y, r * 1.6, r * 0.35);
            setCol(cr, alpha(f.fleck, 0.45));
            cairo_fill(cr);
        } else if (theme == "lagoon") {
            // a shell lying in the sand, a little fan with its ribs, lit
            // and outlined as the clods are
            const double s = r * 1.8, tilt = (rnd(seed, 6600 + i) - 0.5) * 0.8;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, tilt);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0.45 * s);
            cairo_curve_to(cr, -1.5 * s, 0.1 * s, -1.0 * s, -0.9 * s, 0, -0.9 * s);
            cairo_curve_to(cr, 1.0 * s, -0.9 * s, 1.5 * s, 0.1 * s, 0, 0.45 * s);
            cairo_close_path(cr);
            setCol(cr, f.fleck);
            cairo_fill_preserve(cr);
            setCol(cr, dark(f.body, 0.5));
            cairo_set_line_width(cr, ink);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
            cairo_new_path(cr);
            for (double a : {-0.45, 0.0, 0.45}) {
                cairo_move_to(cr, 0, 0.3 * s);
                cairo_line_to(cr, std::sin(a) * 0.85 * s, -std::cos(a) * 0.75 * s);
            }
            setCol(cr, alpha(dark(f.fleck, 0.7), 0.9));
            cairo_set_line_width(cr, std::max(1.0, 0.5 * u));
            cairo_stroke(cr);
            cairo_restore(cr);
        } else {
            oval(cr, x, y, r * 0.35, r * 0.3);
            setCol(cr, alpha(f.fleck, 0.7));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    // (the snow's hollows in its top hold snow kicked in off the band,
    // dirty and a shade under its white, up to the line; the clods along
    // the top lie in it)
    if (theme == "snow") {
        cairo_new_path(cr);
        for (int i = 0; i <= n; ++i) {
            if (topAt(xAt(i)) < top + 2.2 * u || (i > 0 && topAt(xAt(i - 1)) >= top + 2.2 * u)) continue;
            int end = i;
            while (end < n && topAt(xAt(end + 1)) >= top + 2.2 * u) ++end;
            for (int j = i; j <= end; ++j) cairo_line_to(cr, xAt(j), top + u);
            for (int j = end; j >= i; --j) cairo_line_to(cr, xAt(j), topAt(xAt(j)) + 0.2 * u);
            cairo_close_path(cr);
        }
        vgradStops(cr, top, top + 5 * u, {{0, light(f.fleck, 0.25)}, {1, f.fleck}});
        cairo_fill(cr);
    }
    // Along the top, at the walking line, the last of it lies in loose
    // clods side by side, each its own shade, so the top is a ragged row of
    // lumps and no straight edge (a lit band along it read as the edge of a
    // plank); they follow the ground's line, none standing more than a
    // point proud of it (higher, the row read as a bank heaped over the
    // ground beside it).
    const double spacing = 4.5 * u;
    const int row = static_cast<int>((right - left) / spacing);
    for (int i = 0; i < row; ++i) {
        const double x = left + (right - left) * (i + rnd(seed, 7000 + i)) / row;
        const double r = (2.2 + 1.4 * rnd(seed, 7000 + row + i)) * u;
        const double y0 = topAt(x), y1 = foot(x);
        if (y1 <= y0 + 2 * r) continue;
        const bool snowClump = theme == "snow" && rnd(seed, 7000 + 2 * row + i) < 0.15;
        // (its top anywhere between the patch's top there and the patch's
        // highest point, so the row wanders as the patch's top does and
        // stands no higher; a clod's outline reaches about its radius over
        // its middle)
        // (the snow's hollows are left open, the snow lying in them)
        // (under an outlined top they lie just under it, so the line runs
        // over them)
        const double from = theme == "snow" ? std::max(top, y0 - 1.2 * u) : f.outlinedTop ? y0 + 0.6 * u : top;
        const double crown = from + (y0 - from) * rnd(seed, 7000 + 3 * row + i);
        const double y = crown + 0.98 * r;
        // (in the body's darker shades and lit only faintly: a row of lit
        // tops read as a lit band along the walking line)
        const Col shade = dark(f.body, 1 - f.contrast * (0.04 + 0.08 * rnd(seed, 7600 + 2 * i)));
        // (under an outlined top the row's lumps are left unoutlined: their
        // lines just under it doubled it into a dark band)
        if (f.outlinedTop)
            paintClod(p, seed, x, y, r, 500 + i, shade, f.contrast, 0.12, 0);
        else
            clod(x, y, r, 500 + i, snowClump ? mix(f.fleck, f.body, 0.35) : shade, 0.04);
    }
    // and where the patch meets the ground round it, crumbs of each lie over
    // the other, so the two run together along a broken edge
    for (int i = 0; i < n / 4; ++i) {
        const double x = left + (right - left) * rnd(seed, 8000 + i);
        const double y0 = topAt(x), y1 = foot(x);
        if (y1 <= y0) continue;
        const double r = (0.8 + 0.8 * rnd(seed, 8000 + n + i)) * u;
        clodPath(cr, seed, x + (rnd(seed, 8000 + 2 * n + i) - 0.5) * u,
                 y1 + (rnd(seed, 8000 + 3 * n + i) - 0.6) * 1.6 * u, r, 900 + i, lumpy);
        setCol(cr, shadeOf(8600 + 2 * i));
        cairo_fill(cr);
    }
    // (the snow lies in the hollows of its top, which the pit leaves open
    // over the band behind: scraps of it trodden flat along the top read as
    // a dashed white line)
    // (its foot outlined where it lies in the ground under the band, a
    // line thinning out toward the top, over the crumbs along its edge, so
    // the line runs on unbroken as the rest of the art's outlines do)
    if (f.outlined) {
        cairo_save(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < n; ++i) {
            const double x0 = xAt(i), x1 = xAt(i + 1);
            const double depth = std::min(foot(x0), foot(x1)) - std::max(topAt(x0), topAt(x1));
            // (the ends outlined all along, where the heaps' snow sinks
            // into them)
            const bool nearEnd = std::min(x0 - left, right - x1) < (right - left) / 4;
            if (depth < (nearEnd ? 3 : f.outlinedFrom) * u) continue;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, foot(x0));
            cairo_line_to(cr, x1, foot(x1));
            setCol(cr, alpha(dark(f.body, 0.6), std::min(0.9, depth / (12 * u))));
            cairo_set_line_width(cr, ink);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    // (and along its top, where it lies over the ground behind, in one
    // firm line wandering as the top does)
    if (f.outlinedTop) {
        cairo_new_path(cr);
        for (int i = 0; i <= n; ++i) {
            const double x = xAt(i), y = topAt(x) + 0.45 * u;
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        setCol(cr, alpha(dark(f.body, 0.55), 0.95));
        cairo_set_line_width(cr, 1.1 * ink);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

void drawTurnedEarth(const Pen& p, const LooseFill& f, const Col& soil, uint32_t seed, double gy, double left,
                     double right, double heap) {
    const double u = p.u;
    // (the fill's own earth, a little warmer where the sun has dried it,
    // and darker than the heaps of the surface's stuff it lies on)
    const Col dug = mix(f.body, soil, 0.04);
    for (int side : {-1, 1}) {
        const double edge = side < 0 ? left : right;
        // from the heap's middle inward over half the heap's width, highest
        // against the heap and thinning to crumbs on the fill's top
        const int clods = 8;
        for (int i = 0; i < clods; ++i) {
            const int k = 9400 + 20 * (side + 1) + i;
            const double s = (i + 0.6 * rnd(seed, k)) / clods;
            const double x = edge - side * heap * (0.02 + 0.55 * s);
            const double r = (3.0 - 1.2 * s + 0.6 * rnd(seed, k + 100)) * u;
            const double rise = (1.0 + 4.5 * std::pow(1 - s, 1.3)) * u;
            const Col c = i % 3 == 1 ? dark(dug, 0.9) : light(dug, 0.04 * (i % 3));
            paintClod(p, seed, x, gy - rise + 0.98 * r, r, 1000 + k, c, 1, 0.14);
        }
        // and a few crumbs rolled off it onto the fill
        for (int i = 0; i < 5; ++i) {
            const int k = 9500 + 20 * (side + 1) + i;
            const double x = edge - side * heap * (0.5 + 0.45 * rnd(seed, k));
            const double r = (0.8 + 0.6 * rnd(seed, k + 100)) * u;
            clodPath(p.cr, seed, x, gy - 0.2 * u + 0.9 * r, r, 1100 + k, kLumpy);
            setCol(p.cr, dark(dug, 0.82 + 0.1 * (i % 2)));
            cairo_fill(p.cr);
        }
    }
}

} // namespace resgen::art::pits
