// The title scene's row of trees: a wood of mixed kinds (spreading oaks,
// narrow poplars, tiered pines, pale birches and young bushes), each its own
// height and spread, stood at uneven gaps, so that the row reads as trees
// that grew there rather than one stamp repeated along a line. Under the
// night sky the wood is lit by the moon: cold, dark leaves with a pale rim on
// each crown's side towards the moon and shade on the side away from it.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

enum class MenuTree { Oak, Poplar, Pine, Birch, Bush };

// Moonlight off a shape drawn at (x, y): a pale crescent along its edge
// towards the moon and a dark one along its edge away from it, each the
// shape less a copy of it moved across by `reach`, kept inside the shape so
// the ink round it stays whole. By day nothing.
void moonRim(const Pen& p, const MenuLight& l, cairo_path_t* shape, double x, double y, double reach, const Col& leaf) {
    if (!l.night) return;
    cairo_t* cr = p.cr;
    double dx = l.moonX - x, dy = l.moonY - y;
    const double len = std::max(1e-6, std::hypot(dx, dy));
    dx /= len;
    dy /= len;
    const struct {
        double side, depth;
        Col col;
    } crescents[] = {{-1, 1.6, mix(leaf, hex(0x101c3c), 0.35)}, {1, 1.0, mix(leaf, hex(0xd2e2ff), 0.5)}};
    for (const auto& c : crescents) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, shape);
        cairo_clip(cr);
        cairo_push_group(cr);
        cairo_append_path(cr, shape);
        setCol(cr, c.col);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_translate(cr, -c.side * dx * reach * c.depth, -c.side * dy * reach * c.depth);
        cairo_append_path(cr, shape);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
}

// A colour as the light of the hour shows it.
Col lit(const MenuLight& l, const Col& c) {
    return l.night ? moonlit(c) : c;
}

// Fills the current path inked (outlined round the whole when `blob`) and
// lights it as the hour does.
void inkedLit(const Pen& p, const MenuLight& l, const Col& fill, double x, double y, double reach, bool blob) {
    cairo_path_t* shape = cairo_copy_path(p.cr);
    if (blob)
        blobInked(p, fill);
    else
        inked(p, fill);
    moonRim(p, l, shape, x, y, reach, fill);
    cairo_path_destroy(shape);
}

// A crown of overlapping lobes round (cx, cy), rx by ry, the lobes' sizes
// drawn from the seed so that no two crowns share an outline.
void lobedCrown(const Pen& p, const MenuLight& l, double cx, double cy, double rx, double ry, int lobes, uint32_t seed,
                const Col& leaf) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    oval(cr, cx, cy, rx * 0.72, ry * 0.72);
    for (int i = 0; i < lobes; ++i) {
        const double a = -M_PI + (i + 0.5) * 2 * M_PI / lobes + (rnd(seed, i) - 0.5) * 0.5;
        const double k = 0.3 + 0.22 * rnd(seed, i + 20);
        oval(cr, cx + std::cos(a) * rx * (1 - k), cy + std::sin(a) * ry * (1 - k) * (a < 0 ? 1.0 : 0.8), rx * k * 1.1,
             ry * k * 1.1);
    }
    inkedLit(p, l, leaf, cx, cy, std::min(rx, ry) * 0.16, true);
    if (l.night) return;
    // light on the crown's upper left, shade under it
    for (int i = 0; i < 3; ++i) {
        oval(cr, cx - rx * (0.35 - 0.22 * i), cy - ry * (0.42 - 0.12 * rnd(seed, 40 + i)), rx * 0.16, ry * 0.1);
        setCol(cr, alpha(light(leaf, 0.35), 0.75));
        cairo_fill(cr);
    }
}

void trunk(const Pen& p, double x, double base, double top, double wBase, double wTop, const Col& bark) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, x - wBase / 2 - wBase * 0.25, base);
    cairo_curve_to(cr, x - wBase / 2, base - (base - top) * 0.15, x - wTop / 2, base - (base - top) * 0.5, x - wTop / 2,
                   top);
    cairo_line_to(cr, x + wTop / 2, top);
    cairo_curve_to(cr, x + wTop / 2, base - (base - top) * 0.5, x + wBase / 2, base - (base - top) * 0.15,
                   x + wBase / 2 + wBase * 0.25, base);
    cairo_close_path(cr);
    inked(p, bark);
}

void drawMenuTree(const Pen& p, const Theme& t, const MenuLight& l, MenuTree kind, double x, double base, double hgt,
                  uint32_t seed) {
    cairo_t* cr = p.cr;
    const double tw = std::max(3.0, hgt * 0.075);
    switch (kind) {
    case MenuTree::Oak: {
        // a short thick trunk forking under a crown wider than it is tall
        trunk(p, x, base, base - hgt * 0.55, tw * 1.3, tw * 0.9, t.trunk);
        strokeLine(p, x, base - hgt * 0.4, x - hgt * 0.14, base - hgt * 0.62, tw * 0.5, t.trunk);
        strokeLine(p, x, base - hgt * 0.45, x + hgt * 0.16, base - hgt * 0.64, tw * 0.45, t.trunk);
        lobedCrown(p, l, x, base - hgt * 0.68, hgt * 0.46, hgt * 0.3, 8, seed, t.leaf);
        break;
    }
    case MenuTree::Poplar: {
        // a slim trunk inside a tall, narrow crown that tapers to a tip
        trunk(p, x, base, base - hgt * 0.3, tw * 0.8, tw * 0.6, t.trunk);
        const Col leaf = light(mix(t.leaf, lit(l, hex(0x6a9a2a)), 0.35), 0.05);
        cairo_new_path(cr);
        const double top = base - hgt, foot = base - hgt * 0.2, half = hgt * 0.14;
        cairo_move_to(cr, x, top);
        cairo_curve_to(cr, x + half * 0.9, top + hgt * 0.18, x + half * 1.2, foot - hgt * 0.25, x + half * 0.7, foot);
        cairo_curve_to(cr, x + half * 0.3, foot + hgt * 0.05, x - half * 0.3, foot + hgt * 0.05, x - half * 0.7, foot);
        cairo_curve_to(cr, x - half * 1.2, foot - hgt * 0.25, x - half * 0.9, top + hgt * 0.18, x, top);
        cairo_close_path(cr);
        inkedLit(p, l, leaf, x, base - hgt * 0.6, half * 0.22, false);
        for (int i = 0; i < 4; ++i) {
            const double y = top + hgt * (0.18 + 0.14 * i);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, half * (0.5 + 0.12 * i), 0.15 * M_PI, 0.85 * M_PI);
            setCol(cr, alpha(dark(leaf, 0.7), 0.7));
            cairo_set_line_width(cr, std::max(1.0, p.line() * 0.7));
            cairo_stroke(cr);
        }
        break;
    }
    case MenuTree::Pine: {
        // a dark conifer: a straight trunk under four tiers of needles
        trunk(p, x, base, base - hgt * 0.25, tw * 0.9, tw * 0.7, dark(t.trunk, 0.85));
        const Col needles = mix(t.leaf, lit(l, hex(0x1e4a3c)), 0.55);
        for (int i = 0; i < 4; ++i) {
            const double y0 = base - hgt * (0.15 + 0.2 * i), half = hgt * (0.27 - 0.055 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, x - half, y0);
            cairo_line_to(cr, x, y0 - hgt * (0.34 - 0.02 * i));
            cairo_line_to(cr, x + half, y0);
            cairo_curve_to(cr, x + half * 0.4, y0 + hgt * 0.03, x - half * 0.4, y0 + hgt * 0.03, x - half, y0);
            cairo_close_path(cr);
            inkedLit(p, l, i & 1 ? needles : light(needles, 0.08), x, y0 - hgt * 0.12, half * 0.12, false);
        }
        break;
    }
    case MenuTree::Birch: {
        // a pale trunk marked with dark bands, leaning a little, under a
        // loose crown of small lobes
        const Col bark = lit(l, hex(0xe8e4d8));
        trunk(p, x, base, base - hgt * 0.62, tw * 0.8, tw * 0.55, bark);
        for (int i = 0; i < 4; ++i) {
            const double y = base - hgt * (0.1 + 0.12 * i);
            strokeLine(p, x - tw * 0.3, y, x + tw * 0.15, y - hgt * 0.01, std::max(1.0, hgt * 0.012),
                       lit(l, hex(0x3a3a34)));
        }
        lobedCrown(p, l, x + hgt * 0.03, base - hgt * 0.74, hgt * 0.22, hgt * 0.25, 6, seed + 7,
                   light(mix(t.leaf, lit(l, hex(0x8ab83a)), 0.4), 0.1));
        break;
    }
    case MenuTree::Bush: {
        // a young tree, hardly more than a bush on a stem
        trunk(p, x, base, base - hgt * 0.4, tw * 0.7, tw * 0.5, t.trunk);
        lobedCrown(p, l, x, base - hgt * 0.62, hgt * 0.36, hgt * 0.34, 5, seed + 3, dark(t.leaf, 0.92));
        break;
    }
    }
}

} // namespace

void drawMenuTreeRow(const Pen& p, const Theme& t, const MenuLight& l, uint32_t seed, double base) {
    // Kinds, heights (a share of the picture's height) and places (a share of
    // its width) laid out by hand: the gaps run from near-touching pairs to
    // open stretches, and the seed only nudges each tree.
    struct Stand {
        MenuTree kind;
        double x, hgt;
    };
    static const Stand row[] = {
        {MenuTree::Oak, 0.05, 0.27},     {MenuTree::Pine, 0.135, 0.33}, {MenuTree::Bush, 0.19, 0.14},
        {MenuTree::Poplar, 0.29, 0.38},  {MenuTree::Oak, 0.4, 0.24},    {MenuTree::Birch, 0.5, 0.3},
        {MenuTree::Pine, 0.585, 0.27},   {MenuTree::Bush, 0.63, 0.12},  {MenuTree::Oak, 0.74, 0.3},
        {MenuTree::Poplar, 0.845, 0.34}, {MenuTree::Birch, 0.9, 0.26},  {MenuTree::Pine, 0.975, 0.31},
    };
    int i = 0;
    for (const Stand& s : row) {
        const double x = p.w * (s.x + 0.012 * (rnd(seed, 900 + i) - 0.5));
        const double hgt = p.h * s.hgt * (0.94 + 0.12 * rnd(seed, 920 + i));
        drawMenuTree(p, t, l, s.kind, x, base, hgt, seed + 31 * i);
        ++i;
    }
}

Col moonlit(const Col& c) {
    // darker, and drawn towards the cold blue of the night sky over it
    return mix(dark(c, 0.5), hex(0x1a3476, c.a), 0.45);
}

Theme moonlit(const Theme& t) {
    Theme m = t;
    for (Col* c : {&m.far, &m.hill, &m.surface, &m.soil, &m.trunk, &m.leaf, &m.water, &m.wall, &m.roof, &m.rock})
        *c = moonlit(*c);
    return m;
}

void warmNearTitle(const Pen& p, double cx, double cy, double reach) {
    // the lamp-warm light the title's glow throws, strongest under the title
    // and gone well before the edges, laid only over what is already drawn
    cairo_t* cr = p.cr;
    cairo_pattern_t* warm = cairo_pattern_create_radial(cx, cy, 0, cx, cy, reach);
    cairo_pattern_add_color_stop_rgba(warm, 0, 1, 0.72, 0.38, 0.42);
    cairo_pattern_add_color_stop_rgba(warm, 0.45, 1, 0.66, 0.32, 0.2);
    cairo_pattern_add_color_stop_rgba(warm, 1, 1, 0.6, 0.3, 0);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source(cr, warm);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(warm);
}

} // namespace resgen::art
