// The pits the dead climb out of, dug into each theme's ground.

#include "tools/resgen/art/Pits.h"

#include <functional>

namespace resgen::art {

namespace pits {

PitGround pitGroundOf(const std::string& theme) {
    const Theme& t = themeNamed(theme);
    PitGround g;
    // (the lagoon digs its pits in the sea floor, whose top is its sand: its
    // land's grass on the heaps stood as a lawn under the water)
    g.surface = theme == "lagoon" ? t.soil : t.surface;
    g.earth = theme == "snow" ? hex(0x6a5a52) : theme == "lagoon" ? mix(t.soil, hex(0x7a8a80), 0.45) : t.soil;
    return g;
}

void clodPath(cairo_t* cr, uint32_t seed, double x, double y, double r, int k, const ClodShape& s) {
    cairo_new_path(cr);
    for (int v = 0; v < s.corners; ++v) {
        const double a = 2 * M_PI * (v + s.turn * rnd(seed, k * 8 + v)) / s.corners;
        const double rr = r * (0.7 + s.reach * rnd(seed, k * 8 + v + s.salt));
        v == 0 ? cairo_move_to(cr, x + std::cos(a) * rr * s.wide, y + std::sin(a) * rr * 0.85)
               : cairo_line_to(cr, x + std::cos(a) * rr * s.wide, y + std::sin(a) * rr * 0.85);
    }
    cairo_close_path(cr);
}

} // namespace pits

namespace {

using pits::bladePath;
using pits::clodPath;
using pits::ClodShape;
using pits::PitGround;
using pits::pitGroundOf;

// The pit in the snow, the sand and the seabed, seen from the side: a bowl
// dug into the ground from lip to lip and filled again to the walking line
// with the loose ground the dead dug up through, so the hunter stands on
// churned earth and the dens' burrows lead up into its bottom. (An open hole
// under the hunter's feet read as a dark plate he stood on, a pale fill as a
// grey lid of stone.) Over the patch's middle the ground's band (the snow,
// the sand) is cleared down to the patch's top, so no band of the surface
// runs across it as a lid; at each end the band runs on over the patch's
// end and breaks off in a ragged edge (in the snow the heaps shoved over
// the ends round down into it instead).
void drawFilledPit(const Pen& p, const std::string& theme, uint32_t seed, double gy, double walk, double left,
                   double right, double heap, const std::vector<double>& dens) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, u = p.u, lw = p.line();
    const double bottom = H - lw, depth = (bottom - gy) * 0.93;
    // the bowl's outline at x: steep walls from the lips and a floor that
    // wanders a little, the same every time for a frame's seed
    auto floorAt = [&](double x) {
        const double s = std::clamp((x - left) / (right - left), 0.0, 1.0), round = std::sin(M_PI * s);
        const double jag = depth * 0.035 * round * std::sin(2 * M_PI * (3.7 * s + rnd(seed, 61)));
        return std::min(bottom, gy + depth * std::pow(round, 0.5) + jag);
    };
    // the patch's top: the top of the level's band beside it (the ground
    // line; the beach's sand lies a point over it, on its frame's quarter,
    // and the seabed's band 4.5 points over the walking line), so it runs on
    // level with the surface round the pit and never stands proud of it as
    // a bank (the hunter's feet sink into it as they do into the band: the
    // snow and the seabed walk a few points under the line), wandering by
    // a point or so either way under its row of clods
    const double rim = std::min(gy, walk) - (theme == "lagoon" ? 4.5 : 0.5) * u;
    const bool snow = theme == "snow";
    // (in the snow the turned earth settles in hollows some 4 points deep
    // between its lumps, snow lying in them, so its top is no ruled line
    // at the game's size; none stands higher than the ground)
    const int hollows = snow ? std::max(1, static_cast<int>((right - left) / (60 * u))) : 0;
    auto sunk = [&](double x) {
        double d = 0;
        for (int i = 0; i < hollows; ++i) {
            const double at = left + (right - left) * (0.12 + 0.76 * (i + 0.2 + 0.6 * rnd(seed, 6800 + i)) / hollows);
            const double half = (4.5 + 3 * rnd(seed, 6820 + i)) * u, t = std::abs(x - at) / half;
            if (t < 1) d += (3.4 + 1.4 * rnd(seed, 6840 + i)) * u * 0.5 * (1 + std::cos(M_PI * t));
        }
        return d;
    };
    auto topAt = [&](double x) {
        const double k = x / u;
        return rim + sunk(x) +
               u * (0.6 * std::sin(2 * M_PI * (k / 13.7 + rnd(seed, 64))) +
                    0.35 * std::sin(2 * M_PI * (k / 5.3 + rnd(seed, 65))));
    };
    // the band cleared over the patch, its ends broken row by row
    const double end = 5 * u;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_new_path(cr);
    const int rows = std::max(2, static_cast<int>((rim - gy + 3 * u) / (0.7 * u)));
    for (int i = 0; i <= rows; ++i) {
        const double y = gy - 3 * u + (rim - gy + 3 * u) * i / rows;
        cairo_line_to(cr, left + end + (0.3 + 1.7 * rnd(seed, 5000 + i)) * u, y);
    }
    for (int i = 0; i <= 96; ++i) {
        const double x = left + end + (right - left - 2 * end) * i / 96;
        cairo_line_to(cr, x, topAt(x) + 0.8 * u);
    }
    for (int i = rows; i >= 0; --i) {
        const double y = gy - 3 * u + (rim - gy + 3 * u) * i / rows;
        cairo_line_to(cr, right - end - (0.3 + 1.7 * rnd(seed, 5050 + i)) * u, y);
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    // (the patch's foot a broad bowl, its ends sloping up into the lips as
    // dug ground does, under the walls the frame lays round it)
    // (in the snow its sides were dug by spade, not ruled: they wander
    // some 3 points in and out over some fifteen points' run, so they are no
    // straight slanting lines)
    auto bowlAt = [&](double x) {
        const double s = std::clamp((x - left) / (right - left), 0.0, 1.0), k = x / u;
        // (along its sides only: the floor under the dens lies as it was)
        const double side =
            std::min(1.0, 6 * std::sin(M_PI * s)) * std::clamp((0.85 - std::sin(M_PI * s)) / 0.3, 0.0, 1.0);
        const double dug = snow ? u * side *
                                      (2.6 * std::sin(2 * M_PI * (k / 15.1 + rnd(seed, 66))) +
                                       1.4 * std::sin(2 * M_PI * (k / 6.3 + rnd(seed, 67))))
                                : 0;
        return std::max(gy, std::min(floorAt(x), gy + depth * std::pow(std::sin(M_PI * s), 0.75) + dug));
    };
    // In the snow, where the frame knows its dens, the earth was dug only
    // where the dead went down: a shallow layer under the snow's top,
    // wandering some 15 points under the line, and round the top of each
    // den a rounded lobe of it hanging some 25 points down, as wide as the
    // den's shaft and the ground it disturbed, so the dug earth wraps round
    // the den tops and their shafts lead down out of it. (One bowl from lip
    // to lip laid long slanting sides from the heaps down to the dens, a
    // trapezoid pasted on the ground's side; a lobe without its den, whose
    // zombie has climbed out, is the earth thrown back into its hole.)
    auto dugAt = [&](double x) {
        const double k = x / u;
        // (a little deeper under the heaps at the ends, where their snow
        // sinks into it)
        // (rising again at the very ends, under the heaps' middles, so no
        // flap of it hangs past their feet)
        const double fromEnd = std::min(x - left, right - x) / heap;
        const double nearEnd = fromEnd < 0.4 ? fromEnd / 0.4 : std::clamp(1 - (fromEnd - 0.4) / 0.8, 0.0, 1.0);
        double y = gy + u * (15.5 + 4 * nearEnd + 1.6 * std::sin(2 * M_PI * (k / 9.7 + rnd(seed, 6901))) +
                             0.9 * std::sin(2 * M_PI * (k / 4.1 + rnd(seed, 6902))));
        for (size_t i = 0; i < dens.size(); ++i) {
            // (each lobe a little wider one side than the other)
            const double d = x - dens[i];
            const int side = 2 * static_cast<int>(i) + (d > 0);
            const double half = u * (29 + 5 * rnd(seed, 6910 + side));
            const double dip = u * (25 + 4 * rnd(seed, 6930 + static_cast<int>(i)));
            const double t = std::abs(d) / half;
            if (t < 1) y = std::max(y, gy + dip * std::pow(0.5 * (1 + std::cos(M_PI * t)), 0.4));
        }
        return std::min(bottom, y);
    };
    const bool lobed = snow && !dens.empty();
    std::function<double(double)> fillFoot = bowlAt;
    if (lobed) fillFoot = [&](double x) { return std::max(gy, std::min(floorAt(x), dugAt(x))); };
    pits::drawLooseFill(p, theme, pits::looseFillOf(theme), seed, topAt, fillFoot, left, right);
    if (snow) {
        // (over its middle half, past the lips of snow sinking into its
        // ends, so toward the ends the earth shows at the line and the
        // heaps' snow rounds down into it)
        const double lip = 0.32 * heap + 1.3 * (0.3 * heap + 0.5 * u) + 2 * u;
        pits::drawSnowOnFill(p, seed, gy, std::max(left + lip, W / 4 + u), std::min(right - lip, W * 3 / 4 - u),
                             [&](double x) { return sunk(x) > 1.5 * u; });
        pits::drawSnowLips(p, gy, left, right, heap);
        return;
    }
    // Where the patch's end cuts the sand beside it, the band breaks off in
    // crumbs of itself lying over the dug earth, fewer the further in, so
    // the two meet along a broken edge and not a cut one. (The seabed lays
    // no band of its own round its pits; the snow curls down into the hollow
    // over the patch's ends.)
    if (theme == "lagoon") return;
    const Col band = themeNamed(theme).surface;
    const double thick = std::min(7 * u, surfaceBandOf(p, theme));
    const ClodShape crumb{6, 0.3, 0.5, 1.3, 5300};
    for (int side : {-1, 1}) {
        const double edge = side < 0 ? left : right;
        for (int i = 0; i < 26; ++i) {
            const int k = 5400 + 40 * (side + 1) + i;
            // a row of the band, and where the patch's end cuts it
            const double y = gy + 0.5 * u + thick * rnd(seed, k);
            double cut = edge;
            while (std::abs(cut - edge) < W / 3 && bowlAt(cut) < y) cut -= side * 0.5 * u;
            // (lying over the patch from there, most of them close by)
            const double x = cut - side * (4 * u * std::pow(rnd(seed, k + 100), 1.4) - 0.5 * u);
            const double r = (0.6 + 1.0 * rnd(seed, k + 200)) * u;
            clodPath(cr, seed, x, y + 0.25 * r, r, k, crumb);
            setCol(cr, alpha(dark(band, 0.55), 0.7));
            cairo_fill(cr);
            clodPath(cr, seed, x, y, r, k, crumb);
            setCol(cr, dark(band, 0.9));
            cairo_fill(cr);
        }
    }
}

} // namespace

// A pit dug into the ground, seen from the side, that the dead climb out of.
// The level lays the ground line about a quarter down the frame (a third in
// the swamp). The pit is a bowl dug from lip to lip and filled again to that
// line with the loose ground the dead dug up through (clods, crumbs and
// stones of the theme's earth, darker than the ground round it), which the
// hunter walks across and the burrows under the holes lead up into. The
// dug-out earth lies heaped at both lips, capped with the surface's own
// stuff where it joins the band (in the swamp it is trodden into the mud
// round the mouth, one patch worn into the grass).
namespace {

void drawPoolOverDens(const Pen& p, const std::string& theme, uint32_t seed, const std::vector<double>& dens) {
    const PitGround g = pitGroundOf(theme);
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    // the swamp hangs its pits from 20 points over the ground line (a third
    // of the frame), the other themes a quarter down
    const double gy = H * (theme == "swamp" ? 1.0 / 3 : 0.27), bottom = H - lw, heap = std::min(W * 0.16, H * 0.9);
    const double left = heap * 0.55, right = W - heap * 0.55, depth = bottom - gy;
    // The line the hunter walks across the pit on, where the holes open: the
    // frame's quarter on the beach; the snow and the seabed lift their
    // pictures 5 points over it.
    const double walk = H * 0.25 + (theme == "beach" ? 0 : 5 * p.u);
    // The ground the pit is cut into: round the walls and under the floor
    // the theme's ground shows as a broad bowl from lip to lip, so the pit
    // is a hole in the ground and never a dish hung on it. Its edge fades
    // over a few steps into the ground the level lays behind it. In the
    // swamp it is trodden mud, the grass parted round the mouth, so the pit
    // reads as dug even across the tall-grass band.
    const bool swamp = theme == "swamp";
    const Theme& t = themeNamed(theme);
    const Col round = swamp ? mix(dark(t.soil, 0.9), g.surface, 0.1) : t.soil;
    const Col top = swamp ? round : g.surface;
    const double topBand = std::min((H - gy) * 0.4, surfaceBandOf(p, theme));
    const double shelf = 7.5 * p.u;
    // (the swamp's trodden mud's foot beside the mouth wanders a point and a
    // half either way over a few points' run: a smooth one read as the hem
    // of a rug laid on the grass)
    auto hem = [&](double x) {
        const double k = x / p.u;
        return p.u * (1.3 * std::sin(2 * M_PI * (k / 6.1 + rnd(seed, 20801))) +
                      0.8 * std::sin(2 * M_PI * (k / 2.7 + rnd(seed, 20802))));
    };
    auto bowl = [&](double in) {
        cairo_new_path(cr);
        const int n = swamp ? std::max(48, static_cast<int>(W / p.u)) : 48;
        const double x0 = in * W * 0.005, x1 = W - x0;
        for (int i = 0; i <= n; ++i) {
            const double u = static_cast<double>(i) / n;
            const double x = x0 + (x1 - x0) * u;
            // (the swamp's trodden mud sinks from the band's top rows at the
            // frame's sides down to the mouth's lips as a bank, the level's
            // grass under its slope: carried straight down beside the mouth
            // it stood as a brown column in the grass)
            const double bank = std::clamp(std::min(x, W - x) / (left * 1.15), 0.0, 1.0);
            // (and it thins to nothing at the frame's sides, so its end
            // there is no cut edge across the grass)
            const double thin = std::clamp(std::min(x, W - x) / (W * 0.02), 0.0, 1.0);
            const double y = swamp ? gy + (shelf + hem(x)) * std::sqrt(thin) + (H - gy - shelf) * std::pow(bank, 2.5)
                                   : gy + (H - gy) * std::pow(std::sin(M_PI * u), 0.2);
            if (i == 0) cairo_move_to(cr, x, gy);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, x1, gy);
        cairo_close_path(cr);
    };
    // drawn as one layer so that its foot can fade out as a whole
    cairo_push_group(cr);
    // (The lagoon lays its pit under the water's tint, where any ground of
    // the picture's own would show as a grey dish round the pit: there the
    // seabed behind shows through instead.)
    // (The swamp's trodden mud is laid once and solid: its faint first
    // layers and the fade at its foot let the level's own grass show
    // through beside the mouth, a see-through patch in the picture.)
    for (int k = swamp ? 2 : 0; k < 3 && theme != "lagoon"; ++k) {
        // the band's own stuff at the top, the soil under it, as the level
        // lays its ground round the pit
        cairo_save(cr);
        bowl(k);
        cairo_clip(cr);
        if (theme == "snow") {
            // the snow's band as its strips draw it (the blue shade under
            // the snow and the hoarfrost in the soil below), so that the
            // ground's edge runs on into the lips without a step
            cairo_push_group(cr);
            setCol(cr, round);
            cairo_paint(cr);
            strokeSurfaceBand(p, theme, [&](double lift) {
                cairo_move_to(cr, -W, gy + lift);
                cairo_line_to(cr, 2 * W, gy + lift);
            });
            cairo_pop_group_to_source(cr);
        } else {
            vgradStops(cr, gy, gy + topBand + lw, {{0, top}, {0.8, top}, {1, round}});
        }
        cairo_paint_with_alpha(cr, k == 2 ? 1.0 : 0.35 + 0.3 * k);
        cairo_restore(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    if (theme == "snow") {
        // In the snow only the band's top, the snow itself, is the
        // picture's own: under it the ground the level lays shows through,
        // its pale shade of hoarfrost and its soil row for row (the
        // picture's copy of them, a pixel off, lay as a lighter band behind
        // the rims).
        cairo_pattern_t* snowOnly = cairo_pattern_create_linear(0, gy + 7 * p.u, 0, gy + 8.5 * p.u);
        cairo_pattern_add_color_stop_rgba(snowOnly, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(snowOnly, 1, 0, 0, 0, 0);
        cairo_set_source(cr, snowOnly);
        cairo_paint(cr);
        cairo_pattern_destroy(snowOnly);
    }
    if (!swamp) {
        cairo_pattern_t* foot = cairo_pattern_create_linear(0, gy + (H - gy) * 0.55, 0, H - 1);
        cairo_pattern_add_color_stop_rgba(foot, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(foot, 1, 0, 0, 0, 0);
        cairo_set_source(cr, foot);
        cairo_paint(cr);
        cairo_pattern_destroy(foot);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    if (swamp) {
        // The trodden mud ends behind the tall grass: blades of the band's
        // green stand up from the frame's foot in front of the mud's lower
        // part and along its sides, where it fades out, reaching near the
        // lips at the frame's sides and stopping short of the hole (whose
        // walls are drawn over their tips). Its edge showed as a brown
        // smear ending in the band's plain green.
        auto holeFoot = [&](double x) {
            const double u = (x - left) / (right - left);
            return u <= 0 || u >= 1 ? gy : gy + depth * std::pow(std::sin(M_PI * u), 0.45);
        };
        // the trodden mud's lower edge, as the bowl lays it
        auto mudEdge = [&](double x) {
            const double bank = std::clamp(std::min(x, W - x) / (left * 1.15), 0.0, 1.0);
            const double thin = std::clamp(std::min(x, W - x) / (W * 0.02), 0.0, 1.0);
            return gy + (shelf + hem(x)) * std::sqrt(thin) + (H - gy - shelf) * std::pow(bank, 2.5);
        };
        const double step = 1.2 * p.u;
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int i = 0; i * step <= W + step; ++i) {
            // (the frame's corners stay clear: a shape, not a box)
            const double x = std::clamp(i * step + (rnd(seed, 300 + i) - 0.5) * step * 0.6, 2.5 * p.u, W - 2.5 * p.u);
            // (beside the mouth they stand only along the mud's lower edge,
            // short, their feet just under it: grown from the frame's foot
            // they stood as a patch of paler grass with a square foot over
            // the level's own, seen through between the blades)
            const bool beside = x < left * 0.9 || x > W - left * 0.9;
            const double base = beside ? std::min(H + p.u, mudEdge(x) + 3 * p.u) : H + p.u;
            const double nearSide = std::clamp(std::min(x, W - x) / (W * 0.06), 0.0, 1.0);
            // (their tips a third of a point to 1.5 over the mud's wandering lower
            // edge, which they break: stopped on a straight line they drew
            // it as one)
            // (two in five left out there, so the mud shows between them)
            if (beside && rnd(seed, 20400 + i) < 0.4) continue;
            double tip = beside ? std::max(gy + shelf + hem(x) - (0.3 + 1.2 * rnd(seed, 20000 + i)) * p.u,
                                           base - (7 + 5 * rnd(seed, 500 + i)) * p.u)
                                : gy + (H - gy) * (0.1 + 0.38 * nearSide + 0.06 * rnd(seed, 500 + i));
            tip = std::max(tip, holeFoot(x) + 2 * lw);
            if (tip > H - 3 * p.u || tip > base - 2 * p.u) continue;
            const double lean = (rnd(seed, 700 + i) - 0.5) * 3 * p.u, half = 1.3 * p.u;
            bladePath(cr, x, base, tip, lean, half, 0.2, 0.25);
            const int shade = i % 3;
            setCol(cr, shade == 0 ? g.surface : shade == 1 ? dark(g.surface, 0.8) : light(g.surface, 0.08));
            cairo_fill(cr);
        }
    }
    if (swamp) {
        // (no heap of the dug earth stands on the trodden mud: its lumpy top
        // over the turf's edge read as a second ragged edge over the patch)
        pits::drawSwampTrodden(p, g, seed, gy, left, right, shelf);
        pits::drawSwampMouth(p, g, seed, gy, left, right, shelf);
        return;
    }
    drawFilledPit(p, theme, seed, gy, walk, left, right, heap, dens);
    // the dug-out earth heaped at both lips: round lumps piled on each other,
    // lit from above, the surface's stuff lying over their tops and along
    // their feet where they sink into the band, loose clods rolled off them
    const double tall = std::min(gy * 0.85, heap * 0.4);
    // In the snow, on the sand and in the sea floor the heaps are the
    // surface's own stuff, snow or sand shoved up over the lips: heaps of
    // bare earth there read as rocks lying by a dish.
    const bool shovedSurface = theme == "snow" || theme == "beach" || theme == "lagoon";
    const Col heapTop = shovedSurface ? light(g.surface, 0.1) : light(g.earth, 0.25);
    const Col heapFoot = theme == "snow" ? hex(0x9fb4cc) : shovedSurface ? dark(g.surface, 0.78) : dark(g.earth, 0.75);
    const Col heapLine = theme == "snow" ? hex(0x7f95b0) : shovedSurface ? dark(g.surface, 0.55) : dark(g.earth, 0.45);
    for (int side : {-1, 1}) {
        const double cx = side < 0 ? left : right;
        const struct { double dx, rx, ry; } lumps[] = {{-0.32, 0.3, 0.55}, {0.3, 0.32, 0.6}, {0.0, 0.36, 1.0}};
        for (int i = 0; i < 3; ++i) {
            const auto& l = lumps[i];
            const double ry = tall * l.ry * (0.85 + 0.25 * rnd(seed, 31 + i + side));
            auto lump = [&](bool closed = true) {
                cairo_new_path(cr);
                cairo_save(cr);
                cairo_translate(cr, cx + side * heap * l.dx, gy + lw);
                cairo_scale(cr, heap * l.rx, ry + lw);
                cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
                cairo_restore(cr);
                if (closed) cairo_close_path(cr);
            };
            lump();
            vgrad(cr, gy - tall, gy + lw, heapTop, heapFoot);
            cairo_fill(cr);
            // outlined over its top only: its foot runs into the ground
            // with no line under it
            lump(false);
            setCol(cr, heapLine);
            cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
            cairo_stroke(cr);
            if (theme == "snow") {
                // shoved-up snow is snow all through: a soft dome lit from
                // above with the cold shade round its foot and its far
                // flank (a jagged cap over it read as a curled rim)
                cairo_save(cr);
                lump();
                cairo_clip(cr);
                oval(cr, cx + side * heap * l.dx - heap * l.rx * 0.18, gy + lw - ry * 0.78, heap * l.rx * 0.86,
                     ry * 0.72);
                setCol(cr, alpha(light(g.surface, 0.3), 0.95));
                cairo_fill(cr);
                cairo_restore(cr);
                continue;
            }
            // the cap: the heap's top is still the surface's stuff, thrown up
            // with the earth, and thins down its flanks
            cairo_save(cr);
            lump();
            cairo_clip(cr);
            cairo_new_path(cr);
            const double x0 = cx + side * heap * l.dx - heap * l.rx, x1 = x0 + 2 * heap * l.rx;
            const double top = gy + lw - ry - lw;
            // (the snow and the sand thrown up lie over most of the heap:
            // the lips read as the ground's surface turned over the edge)
            const double cap = 0.72;
            cairo_move_to(cr, x0, top);
            for (int k = 0; k <= 12; ++k) {
                const double x = x0 + (x1 - x0) * k / 12.0;
                const double s = std::abs(2.0 * k / 12 - 1);
                cairo_line_to(cr, x, top + ry * (cap + 0.25 * s * s) + ry * 0.1 * ((k & 1) ? 1 : -1));
            }
            cairo_line_to(cr, x1, top);
            cairo_close_path(cr);
            setCol(cr, alpha(g.surface, 0.9));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // the heap's foot lying on the band, from the frame's side to the lip
        const double footTop = gy - tall * 0.18;
        cairo_new_path(cr);
        const double outer = side < 0 ? 0 : W, inner = cx - side * heap * 0.05;
        cairo_move_to(cr, outer, gy + lw);
        cairo_curve_to(cr, outer + (inner - outer) * 0.3, gy, outer + (inner - outer) * 0.6, footTop, inner, footTop);
        cairo_line_to(cr, inner, gy + lw);
        cairo_close_path(cr);
        vgrad(cr, footTop, gy + lw, light(g.surface, 0.1), g.surface);
        cairo_fill(cr);
        // (none beside the snow's and the sand's heaps: two dark clods side
        // by side at a white heap's foot read as a pair of eyes)
        for (int i = 0; i < (shovedSurface ? 0 : 2); ++i) {
            const double r = std::max(1.0, tall * (0.18 + 0.08 * rnd(seed, 41 + i + side)));
            const double x = cx + side * heap * (0.3 + 0.12 * i);
            oval(cr, x, gy - r, r * 1.3, r);
            fillStroke(p, light(g.earth, 0.15), dark(g.earth, 0.45), std::max(1.0, lw * 0.5));
        }
    }
    // (the snow's ends are its own: the heaps' snow rounds down into the
    // hollow there)
    if (theme != "snow") pits::drawTurnedEarth(p, pits::looseFillOf(theme), t.soil, seed, gy, left, right, heap);
}

} // namespace

void drawPool(const Pen& p, const std::string& theme, uint32_t seed) {
    drawPoolOverDens(p, theme, seed, {});
}

// The frame's detail names where the level digs its dens under the pit, in
// points in from the frame's left side ("dens 60 140"), so the dug earth
// can wrap round their tops.
void paintPool(const Job& j) {
    std::vector<double> dens;
    for (size_t i = 0; i < j.w.tokens.size(); ++i) {
        if (j.w.tokens[i] != "dens") continue;
        for (size_t k = i + 1; k < j.w.tokens.size(); ++k) {
            const std::string& n = j.w.tokens[k];
            if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos) break;
            dens.push_back(std::stoi(n) * j.p.u);
        }
    }
    drawPoolOverDens(j.p, j.theme, j.seed, dens);
}

// The earth a zombie's burrow is dug in: the ground's own face colour (the
// frozen soil under the snow, the sand by the sea and on the sea floor, the
// swamp's mud), the shadow under a head's chin, the roots cut through it
// and the face of the ground round the den.
namespace {

struct BurrowEarth {
    Col earth, deep, root;
    // the ground's face round the den, as the level lays it
    Col face;
};

BurrowEarth burrowEarthOf(const std::string& theme) {
    const Theme& t = themeNamed(theme);
    // (the beach's ground face is drawn in a lighter sand than its soil, the
    // swamp's a touch lighter than its mud)
    // (the snow's frozen soil a little lighter than its face, so its dens
    // read as shaded earth and not as holes of black)
    const Col face = theme == "beach" ? hex(0xe8cd80) : theme == "swamp" ? light(t.soil, 0.06) : t.soil;
    const Col earth = theme == "snow" ? mix(t.soil, hex(0x9a8a80), 0.3) : face;
    return {earth, dark(earth, 0.3), theme == "swamp" ? hex(0x6a5034) : dark(earth, 0.6), face};
}

// How the inside of a burrow dug in `e` is shaded at depth `y` (points from
// the top of a den's frame). The burrow is seen cut open from the side, like
// a tunnel in an ant farm, so its inside is the ground's own earth in shade:
// about 0.6 as bright under the pit, falling to under half by the
// floor behind the head. Depth reads from the shadow band under the roof and
// the lip of the floor, never from black, which read as a blot on the
// ground instead of a hollow in it.
Col burrowInsideAt(const BurrowEarth& e, double y) {
    const double top = 0.63, mid = 0.63, floor = 0.47;
    if (y <= 36) return dark(e.earth, top - (top - mid) * std::max(0.0, y) / 36);
    return dark(e.earth, mid - (mid - floor) * std::min(1.0, (y - 36) / 44));
}

struct Pt {
    double x, y;
};

// A smooth line through `knots` (Catmull-Rom), `per` samples between two.
std::vector<Pt> smoothThrough(const std::vector<Pt>& knots, int per) {
    std::vector<Pt> out;
    const int n = static_cast<int>(knots.size());
    for (int i = 0; i + 1 < n; ++i) {
        const Pt& p0 = knots[static_cast<size_t>(std::max(0, i - 1))];
        const Pt& p1 = knots[static_cast<size_t>(i)];
        const Pt& p2 = knots[static_cast<size_t>(i + 1)];
        const Pt& p3 = knots[static_cast<size_t>(std::min(n - 1, i + 2))];
        for (int k = 0; k < per; ++k) {
            const double t = static_cast<double>(k) / per, t2 = t * t, t3 = t2 * t;
            auto at = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
            };
            out.push_back({at(p0.x, p1.x, p2.x, p3.x), at(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(knots.back());
    return out;
}

void tracePath(cairo_t* cr, const std::vector<Pt>& line, bool close) {
    cairo_new_path(cr);
    for (size_t i = 0; i < line.size(); ++i)
        i == 0 ? cairo_move_to(cr, line[i].x, line[i].y) : cairo_line_to(cr, line[i].x, line[i].y);
    if (close) cairo_close_path(cr);
}

} // namespace

namespace {

// One burrow's outline in points (x from the den's middle, y down from its
// top, which lies 4 points under the hole), the way it runs round: down the
// tunnel's left wall, round the chamber and up the right wall. The tunnel
// was clawed out by a creature going down, so it is no bored pipe: its
// middle line bends a few points one way and back, and it pinches and
// swells as it goes, then opens into the chamber with no neck or ledge,
// the walls running on into the chamber's as one line. The chamber is a
// lumpy hollow a little wider than the head (40 points square, its middle
// 56 points under the top), bulging where it was dug deepest, its floor
// nearly level where the head sits.
std::vector<Pt> burrowOutline(uint32_t seed) {
    auto jit = [&](int k, double amp) { return (rnd(seed, k) - 0.5) * 2 * amp; };
    // which way it bends first, and by how much
    const double bend = (3.2 + 1.2 * rnd(seed, 1)) * (rnd(seed, 2) < 0.5 ? -1 : 1);
    // the tunnel down from over the frame's top: depth, where its middle
    // lies (in bends) and its half width (each wall wandering on its own by
    // a point either way)
    // (never narrower than the head that rises up it, 37 points)
    const double tunnel[][3] = {{-12, 0.2, 19.6}, {-5, 0.6, 19.2},  {1, 0.9, 18.2},   {7, 0.6, 17.6},
                                {13, -0.1, 18.0}, {19, -0.7, 19.2}, {24, -0.9, 20.4}, {28, -0.3, 21.3}};
    // the chamber from where the tunnel opens into it: x, depth and how far
    // each knot may wander
    const double chamber[][3] = {{-21.5, 33, 1.4}, {-25, 39.5, 1.6},  {-29, 47, 2.0}, {-29.8, 57, 0.5}, {-29, 66, 2.0},
                                 {-26, 72.5, 1.0}, {-21.5, 78, 0.8},  {-13, 81, 0.5}, {-4, 81.5, 0.4},  {5, 81.5, 0.4},
                                 {14, 81, 0.5},    {22.5, 77.5, 0.8}, {27, 71, 1.0},  {29.2, 62, 0.6},  {28.8, 52, 0.8},
                                 {26, 44.5, 1.6},  {22.5, 37.5, 1.6}, {19.5, 32, 1.2}};
    std::vector<Pt> knots;
    int k = 10;
    for (const auto& t : tunnel) {
        knots.push_back({t[1] * bend - t[2] - jit(k, 1.0), t[0]});
        ++k;
    }
    for (const auto& c : chamber) {
        knots.push_back({c[0] + jit(k, c[2]), c[1] + jit(k + 40, c[2] * 0.6)});
        ++k;
    }
    for (int i = static_cast<int>(std::size(tunnel)) - 1; i >= 0; --i) {
        const auto& t = tunnel[i];
        knots.push_back({t[1] * bend + t[2] + jit(k, 1.0), t[0]});
        ++k;
    }
    return knots;
}

// Paints the burrow under a pit's hole in the earth of `theme`, its middle
// at `cx`, its top at the picture's top: the whole den, and with `rim` the
// packed earth round its edge. The den's picture and the tunnel's (which
// repeats the den's top over the pit's picture) both come from here with
// one seed per theme, so they meet pixel for pixel.
void paintBurrow(const Pen& p, const std::string& theme, double cx, bool rim) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const BurrowEarth e = burrowEarthOf(theme);
    const uint32_t seed = hashName(theme + " burrow");
    std::vector<Pt> pts;
    for (const Pt& k : burrowOutline(seed)) pts.push_back({cx + k.x * u, k.y * u});
    const std::vector<Pt> edge = smoothThrough(pts, 8);
    auto cavity = [&] { tracePath(cr, edge, true); };
    // the outward normal at each sample of the edge
    auto normalAt = [&](size_t i) {
        const Pt& a = edge[i == 0 ? 0 : i - 1];
        const Pt& b = edge[std::min(edge.size() - 1, i + 1)];
        const double dx = b.x - a.x, dy = b.y - a.y, l = std::max(1e-6, std::hypot(dx, dy));
        // the edge runs down the left, along the floor and up the right
        return Pt{-dy / l, dx / l};
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The den is drawn as the rest of the art is: one clear shape under a
    // firm dark outline of the same weight as the heads' (the den's own
    // weight would be heavier than the head waiting in it), a plain inner
    // shade and a thin band of the soil the digging disturbed round it.
    // (A soft rim fading into the ground, a blurred shade behind the head
    // and scrapes and crumbs over the walls read as a blurry blob beside
    // outlined art.)
    const double ink = std::max(1.0, 2.4 * u);
    const Col inside = burrowInsideAt(e, 30);
    const Col outline = dark(inside, 0.32);
    // the disturbed soil: a band a shade darker than the ground, some 3
    // points wide outside the outline, running out into the ground over
    // the next two
    if (rim) {
        const Col turned = dark(e.face, 0.86);
        const double band[][2] = {{ink / 2 + 5.4 * u, 0.35}, {ink / 2 + 3.2 * u, 1.0}};
        for (const auto& b : band) {
            cavity();
            setCol(cr, alpha(turned, b[1]));
            cairo_set_line_width(cr, 2 * b[0]);
            cairo_stroke(cr);
        }
        // (a few clods of it in the band, so it reads as soil and not as a
        // ruled line)
        const ClodShape lump{6, 0.3, 0.5, 1.2, 4000};
        for (int i = 0; i < 14; ++i) {
            const size_t at = static_cast<size_t>((0.03 + 0.94 * (i + rnd(seed, 500 + i)) / 14) * edge.size());
            if (at >= edge.size() || edge[at].y < 4 * u) continue;
            const Pt n = normalAt(at);
            const double r = (0.8 + 0.5 * rnd(seed, 520 + i)) * u, out = ink / 2 + 1.6 * u;
            clodPath(cr, seed, edge[at].x + n.x * out, edge[at].y + n.y * out, r, 200 + i, lump);
            setCol(cr, dark(turned, 0.94));
            cairo_fill(cr);
        }
    }
    // the inside: the ground's earth in shade, deepening to the floor
    cavity();
    {
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 92 * u);
        for (double y = 0; y <= 92; y += 4) {
            const Col c = burrowInsideAt(e, y);
            cairo_pattern_add_color_stop_rgb(fill, y / 92, c.r, c.g, c.b);
        }
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    }
    cairo_save(cr);
    cavity();
    cairo_clip(cr);
    // The inner shade in two flat tones, as the heads are shaded: under the
    // roof and the chamber's shoulders the hollow lies deeper in shade (the
    // hollow's own outline shrunk toward the floor leaves that crescent),
    // and along the floor and the lower walls the soil's cut catches the
    // light (the outline lifted 2.6 points leaves that lip).
    // (a closed copy of the outline drawn `sx` times as wide and `sy` times
    // as tall round the floor's middle and lifted by `lift`, added to the
    // path)
    const auto movedEdge = [&](double sx, double sy, double lift) {
        cairo_save(cr);
        cairo_translate(cr, cx, 78 * u - lift);
        cairo_scale(cr, sx, sy);
        cairo_translate(cr, -cx, -78 * u);
        for (size_t i = 0; i < edge.size(); ++i)
            i == 0 ? cairo_move_to(cr, edge[i].x, edge[i].y) : cairo_line_to(cr, edge[i].x, edge[i].y);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    // (the crescent under the roof and the chamber's shoulders: everything
    // outside the outline shrunk toward the floor, widest at the top and
    // none down the upright walls, where the head's sides are lit)
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    cairo_rectangle(cr, -p.w, -p.h, 3 * p.w, 3 * p.h);
    movedEdge(1, 0.9, 0);
    setCol(cr, dark(inside, 0.68));
    cairo_fill(cr);
    // (the lit lip: the band outside the lifted outline, low in the chamber)
    cairo_save(cr);
    cairo_rectangle(cr, -p.w, 62 * u, 3 * p.w, 3 * p.h);
    cairo_clip(cr);
    cairo_rectangle(cr, -p.w, -p.h, 3 * p.w, 3 * p.h);
    movedEdge(1, 1, 2.6 * u);
    setCol(cr, mix(inside, e.earth, 0.45));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // and the small shadow the head casts on the floor under its chin
    oval(cr, cx, 79.2 * u, 11 * u, 2.2 * u);
    setCol(cr, alpha(e.deep, 0.55));
    cairo_fill(cr);
    cairo_restore(cr);
    // the outline over the whole den, the tunnel's walls and the chamber's
    cairo_new_path(cr);
    for (size_t i = 0; i < edge.size(); ++i)
        i == 0 ? cairo_move_to(cr, edge[i].x, edge[i].y) : cairo_line_to(cr, edge[i].x, edge[i].y);
    setCol(cr, outline);
    cairo_set_line_width(cr, ink);
    cairo_stroke(cr);
    // roots cut through by the digging, hanging from the upper walls (in the
    // swamp's mud only)
    const int roots = theme == "swamp" ? 4 : 0;
    for (int i = 0; i < roots; ++i) {
        const bool left = i % 2 == 0;
        const size_t at = static_cast<size_t>((left ? 0.1 + 0.09 * (i / 2) : 0.84 - 0.09 * (i / 2)) * edge.size() +
                                              rnd(seed, 700 + i) * 3);
        if (at >= edge.size()) continue;
        const Pt n = normalAt(at);
        const Pt a{edge[at].x - n.x * 0.5 * u, edge[at].y - n.y * 0.5 * u};
        const double len = (6 + 4 * rnd(seed, 710 + i)) * u, dir = left ? 1 : -1;
        cairo_new_path(cr);
        cairo_move_to(cr, a.x, a.y);
        cairo_curve_to(cr, a.x + dir * len * 0.4, a.y + len * 0.1, a.x + dir * len * 0.6, a.y + len * 0.4,
                       a.x + dir * len * 0.55, a.y + len * 0.8);
        setCol(cr, e.root);
        cairo_set_line_width(cr, std::max(1.0, (1.3 - 0.2 * i) * u));
        cairo_stroke(cr);
    }
}

} // namespace

// The den a hiding zombie dug under a pit's hole, seen cut open from the
// side: a tunnel clawed down from the pit's floor, bending and pinching as
// it goes, opening with no neck into a lumpy cavity wider than the head
// waiting in it (40 points square, its middle 36 points over the frame's
// foot). It is drawn as the rest of the art is, under a firm dark outline:
// its inside the ground's own earth in shade, deeper under the roof and the
// chamber's shoulders, a lit lip along the floor where the cut soil catches
// the light and a small shadow under the head's chin; round it a thin band
// of the soil the digging disturbed.
void paintHidinghollow(const Job& j) {
    paintBurrow(j.p, j.theme, j.p.w / 2, true);
}

// The tunnel a hiding zombie dug from the pit's floor down into its den,
// laid over the pit's picture where the floor's skin would cover it: the
// den's own top 40 points again (the frame's top and middle are the den's),
// its inside and outline (not the soil round it), melting at its top into
// the mud of the pit and at its foot into the den, so the pit, the tunnel
// and the den read as one way going down. It is as wide as the chamber's top, so where the tunnel opens
// into it the pit's picture shows no edge of this one across it.
void paintHidingshaft(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double H = p.h, u = p.u;
    cairo_push_group(cr);
    paintBurrow(p, j.theme, p.w / 2, false);
    // The way down shows through the pit's mud wherever a den lies under it,
    // clear down to a fifth of the height and whole from a third, and melts
    // into the den over its last 4 points.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_pattern_t* ends = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgba(ends, 0.2, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(ends, 0.34, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(ends, 1 - 4 * u / H, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(ends, 1, 0, 0, 0, 0);
    cairo_set_source(cr, ends);
    cairo_paint(cr);
    cairo_pattern_destroy(ends);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

} // namespace resgen::art
