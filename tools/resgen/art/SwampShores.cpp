// The two shores of the swamp's open water: the far bank along its far line,
// under the mist, and the near bank where the floor's grass meets it. The
// level lays pieces of each side by side along the water's edges; each piece
// wanders along its own length and ends at the same heights as every other
// piece, so that neighbours (and mirrored pieces) meet without a step. A
// straight water line from one side of the screen to the other read as a band
// drawn with a ruler, not as water lying between banks.

#include "tools/resgen/art/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace resgen::art {

namespace {

// A smooth wandering share in [0, 1] along a piece, of a few waves whose
// periods divide the piece's length, so it has no seam of its own.
double wander(double s, uint32_t seed, int salt) {
    double v = 0, total = 0;
    for (int k = 1; k <= 7; ++k) {
        const double amp = (0.3 + 0.7 * rnd(seed, salt + 20 + k)) / k, phase = 2 * M_PI * rnd(seed, salt + k);
        v += amp * std::sin(2 * M_PI * (k + 1) * s + phase);
        total += amp;
    }
    return std::clamp(0.5 + 0.8 * v / total, 0.0, 1.0);
}

// Zero over a piece's ends (its first and last 32nds), rising smoothly to
// one an eighth of the way in: what wanders is held at the shared height
// where pieces meet.
double heldAtEnds(double s) {
    const double d = std::max(0.0, std::min(s, 1 - s) - 1.0 / 32) * 8;
    if (d >= 1) return 1;
    return d * d * (3 - 2 * d);
}

// The rows of an outline at `n + 1` evenly spaced columns across the piece.
template <class RowAt>
std::vector<double> outlineRows(int n, RowAt rowAt) {
    std::vector<double> rows;
    for (int i = 0; i <= n; ++i) rows.push_back(rowAt(static_cast<double>(i) / n));
    return rows;
}

// Goes on along an outline (right to left when `reverse`), from a little
// outside the frame's side to a little outside the other, so that a line
// stroked along it has no end inside the frame.
void tracePath(cairo_t* cr, const Pen& p, const std::vector<double>& rows, bool reverse) {
    const int n = static_cast<int>(rows.size()) - 1;
    const double out = 2 * p.u;
    cairo_line_to(cr, reverse ? p.w + out : -out, rows[reverse ? n : 0]);
    for (int k = 0; k <= n; ++k) {
        const int i = reverse ? n - k : k;
        cairo_line_to(cr, p.w * i / n, rows[i]);
    }
    cairo_line_to(cr, reverse ? -out : p.w + out, rows[reverse ? 0 : n]);
}

// A blade of marsh grass from (x, foot) to its tip, bowing toward its lean.
void grassBlade(cairo_t* cr, double x, double foot, double half, double height, double lean, const Col& c,
                double edge) {
    const double tx = x + lean, ty = foot - height;
    cairo_new_path(cr);
    cairo_move_to(cr, x - half, foot);
    cairo_curve_to(cr, x - half * 0.8, foot - height * 0.5, tx - half * 0.2, ty + height * 0.2, tx, ty);
    cairo_curve_to(cr, tx + half * 0.2, ty + height * 0.25, x + half * 0.6, foot - height * 0.5, x + half, foot);
    cairo_close_path(cr);
    setCol(cr, c);
    cairo_fill_preserve(cr);
    setCol(cr, alpha(dark(c, 0.6), 0.5));
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
}

} // namespace

// The far bank seen across the water under the mist: a low bank of turf over
// a face of dark mud, out of which wet mud shelves reach into the water here
// and there, reeds standing along its top in clumps. Where the mud meets the
// water a pale line of the sky's glow follows it, and under that the bank's
// dark reflection lies in the water, broken by ripples. The water's old far
// line (where the level lays the piece's `kSwampFarShoreLine` row) lies
// under the bank everywhere: the bank's top rises 3 to 13 points over it,
// its foot 2 to 13 points under it, both at 3 and 2 at the piece's ends.
void drawSwampFarShore(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, line = p.h * kSwampFarShoreLine;
    const Col haze = t.skyBottom;
    const Col deep = mix(dark(t.water, 0.6), t.skyTop, 0.5);
    const Col mud = mix(hex(0x4a3f2c), haze, 0.22), turf = mix(dark(t.leaf, 0.62), haze, 0.2);
    const Col reed = mix(hex(0x4f6a2a), haze, 0.2), bark = mix(hex(0x4a3a2c), haze, 0.2);
    const Col shine = light(mix(deep, t.skyTop, 0.3), 0.5);
    const Col mirror = mix(dark(deep, 0.62), mud, 0.15);
    const int n = 128;
    const auto topAt = [&](double s) { return line - u * (3 + 10 * heldAtEnds(s) * wander(s, seed, 0)); };
    // the shelves: the foot keeps near the line for a stretch, then reaches
    // out, flattening where a shelf lies furthest out
    const auto footAt = [&](double s) {
        const double v = wander(s, seed, 10), shelf = std::clamp((v - 0.15) / 0.7, 0.0, 1.0);
        return line + u * (2 + 11 * heldAtEnds(s) * shelf * shelf * (3 - 2 * shelf));
    };
    const std::vector<double> top = outlineRows(n, topAt), foot = outlineRows(n, footAt);

    // the reflection first, as deep under the foot as the bank stands over
    // it (to the frame's foot at most), dark at the foot and fading out
    // (column by column, each fading from its own foot, so the reflection
    // has no edge of its own)
    // (its depth follows the bank's height smoothed over a few columns: a
    // depth of each column's own made a comb of streaks; at the ends it is
    // the ends' own, the same in every piece)
    std::vector<double> depth(n + 1);
    const double endDepth = 0.9 * (foot[0] - top[0]);
    for (int i = 0; i <= n; ++i) {
        double sum = 0;
        int count = 0;
        for (int k = std::max(0, i - 4); k <= std::min(n, i + 4); ++k, ++count) sum += foot[k] - top[k];
        const double held = heldAtEnds(static_cast<double>(i) / n);
        depth[i] = endDepth + held * (0.9 * sum / count - endDepth);
    }
    cairo_push_group(cr);
    for (int i = 0; i < n; ++i) {
        const double y0 = std::min(foot[i], foot[i + 1]);
        const double y1 = std::min(p.h - u, y0 + (depth[i] + depth[i + 1]) / 2);
        cairo_rectangle(cr, p.w * i / n, y0, p.w / n + 0.5, y1 - y0);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        cairo_pattern_add_color_stop_rgba(g, 0, mirror.r, mirror.g, mirror.b, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 0.5, mirror.r, mirror.g, mirror.b, 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1, mirror.r, mirror.g, mirror.b, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // the reeds' reflections, thin and dark
    const int clumps = 3 + static_cast<int>(3 * rnd(seed, 100));
    for (int c = 0; c < clumps; ++c) {
        const double s = 0.12 + 0.76 * (c + 0.5 * rnd(seed, 110 + c)) / clumps;
        const int i = static_cast<int>(std::lround(s * n));
        for (int k = 0; k < 3; ++k) {
            const double x = p.w * s + u * 3 * (k - 1);
            strokeLine(p, x, foot[i] + u, x, std::min(p.h - u, foot[i] + u * (5 + 4 * rnd(seed, 120 + 3 * c + k))),
                       std::max(1.0, 0.8 * u), alpha(mirror, 0.8));
        }
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // ripples across the reflection: short light lines, none near the ends
    for (int r = 0; r < 7; ++r) {
        const double s = 0.1 + 0.8 * rnd(seed, 200 + r), len = p.w * (0.03 + 0.05 * rnd(seed, 210 + r));
        const int i = static_cast<int>(std::lround(s * n));
        const double y = foot[i] + u * (2 + 5 * rnd(seed, 220 + r));
        if (y >= p.h - u) continue;
        strokeLine(p, p.w * s, y, std::min(p.w * 0.92, p.w * s + len), y, std::max(1.0, 0.8 * u), alpha(shine, 0.55));
    }

    // the bank: its mud face from the turf down to the foot
    cairo_new_path(cr);
    cairo_move_to(cr, 0, top[0]);
    tracePath(cr, p, top, false);
    tracePath(cr, p, foot, true);
    cairo_close_path(cr);
    vgrad(cr, line - 12 * u, line + 12 * u, light(mud, 0.08), dark(mud, 0.78));
    cairo_fill(cr);
    // the turf over its top, ragged along its lower edge
    cairo_new_path(cr);
    cairo_move_to(cr, 0, top[0]);
    tracePath(cr, p, top, false);
    for (int i = n; i >= 0; --i) {
        // (the same at the piece's ends, where it meets the next one)
        const double ragged = i == 0 || i == n ? 2.8 * u : (i % 4 < 2 ? 2.2 : 3.6) * u + u * rnd(seed, 300 + i);
        cairo_line_to(cr, p.w * i / n, std::min(top[i] + ragged, std::max(top[i], foot[i] - u)));
    }
    cairo_close_path(cr);
    setCol(cr, turf);
    cairo_fill(cr);
    // a darker edge along the bank's top, so it stands against the mist
    cairo_new_path(cr);
    tracePath(cr, p, top, false);
    setCol(cr, alpha(dark(turf, 0.65), 0.8));
    cairo_set_line_width(cr, std::max(1.0, 0.9 * u));
    cairo_stroke(cr);
    // the wet shelves' lit tops and the sky's glow along the water line
    for (int i = 0; i < n; ++i) {
        const double s = (i + 0.5) / n;
        const double x0 = p.w * i / n, x1 = p.w * (i + 1) / n;
        if (foot[i] - line > 5 * u && foot[i + 1] - line > 5 * u && s > 0.05 && s < 0.95)
            strokeLine(p, x0, foot[i] - 1.6 * u, x1, foot[i + 1] - 1.6 * u, std::max(1.0, 0.9 * u),
                       alpha(light(mud, 0.3), 0.7));
        if (s < 0.05 || s > 0.95 || rnd(seed, 400 + i / 3) < 0.7)
            strokeLine(p, x0, foot[i] + 0.6 * u, x1, foot[i + 1] + 0.6 * u, std::max(1.0, 0.8 * u),
                       alpha(light(haze, 0.1), 0.6));
    }
    // reeds in clumps along the top, a cattail's head on a few
    for (int c = 0; c < clumps; ++c) {
        const double s = 0.12 + 0.76 * (c + 0.5 * rnd(seed, 110 + c)) / clumps;
        const int i = static_cast<int>(std::lround(s * n));
        const int reeds = 4 + static_cast<int>(4 * rnd(seed, 130 + c));
        const double tall = u * (9 + 9 * rnd(seed, 140 + c));
        for (int k = 0; k < reeds; ++k) {
            const double x = p.w * s + u * 2.2 * (k - reeds / 2.0) + u * rnd(seed, 150 + 10 * c + k);
            const double h = std::min(top[i] - u, tall * (0.55 + 0.45 * rnd(seed, 160 + 10 * c + k)));
            const double lean = u * 3 * (rnd(seed, 170 + 10 * c + k) - 0.5);
            grassBlade(cr, x, top[i] + 2 * u, 0.9 * u, h + 2 * u, lean, k & 1 ? reed : dark(reed, 0.82),
                       std::max(0.6, 0.4 * u));
            if (k % 3 == 1) {
                rrect(cr, x + lean * 0.85 - 1.2 * u, top[i] - h + 1.5 * u, 2.4 * u, 4.5 * u, 1.2 * u);
                setCol(cr, bark);
                cairo_fill(cr);
            }
        }
    }
}

// The near bank where the floor's grass meets the water. The floor strip's
// top (the piece's `kSwampNearShoreLine` row, where the level lays it) lies
// under the edge of the grass, which wanders from 3 points under it (where
// the water reaches into the floor in a shallow inlet, drawn here in the
// open water's own colours there) to 7 over it, at 3 under it at the
// piece's ends. Tufts of marsh grass lean out over the water from the edge,
// and here and there a spit of wet mud reaches out past the grass. On the
// water along the edge lies the bank's dark reflection with a thin pale line
// of the sky's glow over it. Under the edge the piece is the strip's grass
// to its bottom, with the strip's light crest along the edge, so that it
// carries the strip on without a line.
void drawSwampNearShore(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, line = p.h * kSwampNearShoreLine;
    const Col deep = mix(dark(t.water, 0.6), t.skyTop, 0.5), near = dark(deep, 0.82);
    const Col grass = t.surface, crest = light(t.surface, 0.2), leaf = t.leaf;
    const Col mud = hex(0x5e4c34), shine = light(mix(deep, t.skyTop, 0.3), 0.45);
    const int n = 128;
    const auto edgeAt = [&](double s) { return line + u * (3 - 10 * heldAtEnds(s) * wander(s, seed, 0)); };
    const std::vector<double> edge = outlineRows(n, edgeAt);
    // the mud spits: where they reach out and how far
    struct Spit {
        double from, to, reach;
    };
    std::vector<Spit> spits;
    const int spitCount = 1 + static_cast<int>(2.5 * rnd(seed, 50));
    for (int k = 0; k < spitCount; ++k) {
        const double mid = 0.15 + 0.7 * (k + 0.2 + 0.6 * rnd(seed, 51 + k)) / spitCount;
        const double half = 0.05 + 0.06 * rnd(seed, 55 + k);
        spits.push_back({mid - half, mid + half, u * (6 + 5 * rnd(seed, 60 + k))});
    }
    const auto spitOver = [&](double s) {
        double reach = 0;
        for (const Spit& sp : spits) {
            if (s <= sp.from || s >= sp.to) continue;
            const double k = (s - sp.from) / (sp.to - sp.from);
            reach = std::max(reach, sp.reach * std::pow(std::sin(M_PI * k), 0.6));
        }
        return reach;
    };
    std::vector<double> mudTop(n + 1);
    for (int i = 0; i <= n; ++i) mudTop[i] = edge[i] - spitOver(static_cast<double>(i) / n);

    // the inlets' water, from a little over the strip's top down to the
    // grass: the open water's colour at that depth (its frame darkens from
    // `deep` three tenths of the way down its 96 points to `near` at its
    // foot, and the strip's top lies 65 points under its top), a ripple or
    // two on it
    const auto waterAt = [&](double y) {
        const double share = (65 + (y - line) / u) / 96;
        return mix(deep, near, std::clamp((share - 0.3) / 0.7, 0.0, 1.0));
    };
    cairo_new_path(cr);
    cairo_move_to(cr, 0, line - 1.5 * u);
    cairo_line_to(cr, p.w, line - 1.5 * u);
    tracePath(cr, p, edge, true);
    cairo_close_path(cr);
    vgrad(cr, line - 1.5 * u, line + 3 * u, waterAt(line - 1.5 * u), waterAt(line + 3 * u));
    cairo_fill(cr);
    // on the water: the bank's dark reflection just over the edge and the
    // glow's pale line over that, broken here and there
    cairo_new_path(cr);
    cairo_move_to(cr, 0, mudTop[0]);
    tracePath(cr, p, mudTop, false);
    std::vector<double> shade(n + 1);
    for (int i = 0; i <= n; ++i) shade[i] = mudTop[i] - 3 * u;
    tracePath(cr, p, shade, true);
    cairo_close_path(cr);
    setCol(cr, alpha(dark(deep, 0.55), 0.4));
    cairo_fill(cr);
    for (int i = 0; i < n; ++i)
        if (i < 4 || i >= n - 4 || rnd(seed, 400 + i / 5) < 0.55)
            strokeLine(p, p.w * i / n, mudTop[i] - 3.6 * u, p.w * (i + 1) / n, mudTop[i + 1] - 3.6 * u,
                       std::max(1.0, 0.8 * u), alpha(shine, 0.55));

    // the mud spits, wet and dark, lit along their tops
    cairo_new_path(cr);
    cairo_move_to(cr, 0, edge[0]);
    tracePath(cr, p, mudTop, false);
    tracePath(cr, p, edge, true);
    cairo_close_path(cr);
    vgrad(cr, line - 14 * u, line + 2 * u, light(mud, 0.12), dark(mud, 0.8));
    cairo_fill(cr);
    for (int i = 0; i < n; ++i)
        if (edge[i] - mudTop[i] > 1.5 * u && edge[i + 1] - mudTop[i + 1] > 1.5 * u) {
            // the wet mud's dark line at the water and its lit crown
            strokeLine(p, p.w * i / n, mudTop[i] + 0.4 * u, p.w * (i + 1) / n, mudTop[i + 1] + 0.4 * u,
                       std::max(1.0, 0.8 * u), dark(mud, 0.55));
            strokeLine(p, p.w * i / n, mudTop[i] + 1.6 * u, p.w * (i + 1) / n, mudTop[i + 1] + 1.6 * u,
                       std::max(1.0, 0.9 * u), alpha(light(mud, 0.35), 0.8));
        }

    // the grass to the piece's bottom, its crest along the edge
    cairo_new_path(cr);
    cairo_move_to(cr, 0, p.h);
    tracePath(cr, p, edge, false);
    cairo_line_to(cr, p.w, p.h);
    cairo_close_path(cr);
    setCol(cr, grass);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, edge[0]);
    tracePath(cr, p, edge, false);
    std::vector<double> crestFoot(n + 1);
    for (int i = 0; i <= n; ++i) crestFoot[i] = edge[i] + 1.8 * u;
    tracePath(cr, p, crestFoot, true);
    cairo_close_path(cr);
    setCol(cr, crest);
    cairo_fill(cr);
    // the grass's own ragged fringe along the edge: short leaf tips of
    // their own heights, not a smooth line
    for (double x = 2 * u; x < p.w - 2 * u; x += u * (1.6 + 1.4 * rnd(seed, static_cast<int>(x)))) {
        const int at = std::clamp(static_cast<int>(std::lround(x / p.w * n)), 0, n);
        const double tip = u * (1.2 + 2.8 * rnd(seed, 9000 + static_cast<int>(x)));
        cairo_new_path(cr);
        cairo_move_to(cr, x - 1.1 * u, edge[at] + 0.8 * u);
        cairo_line_to(cr, x + u * 0.6 * (rnd(seed, 9500 + static_cast<int>(x)) - 0.5), edge[at] - tip);
        cairo_line_to(cr, x + 1.1 * u, edge[at] + 0.8 * u);
        cairo_close_path(cr);
        setCol(cr, rnd(seed, 9700 + static_cast<int>(x)) < 0.5 || spitOver(x / p.w) > 0 ? crest : grass);
        cairo_fill(cr);
    }

    // tufts leaning out over the water, the back blades darker
    const int tufts = 8 + static_cast<int>(5 * rnd(seed, 70));
    for (int k = 0; k < tufts; ++k) {
        const double s = 0.06 + 0.88 * (k + 0.8 * rnd(seed, 80 + k)) / tufts;
        const int blades = 5 + static_cast<int>(6 * rnd(seed, 90 + k));
        const double tall = u * (6 + 12 * rnd(seed, 100 + k)), spread = u * (5 + 8 * rnd(seed, 110 + k));
        for (int pass = 0; pass < 2; ++pass)
            for (int b = 0; b < blades; ++b) {
                const int id = 20 * k + b;
                const bool back = rnd(seed, 1000 + id) < 0.4;
                if (back != (pass == 0)) continue;
                const double x = std::clamp(p.w * s + spread * (rnd(seed, 2000 + id) - 0.5), 3 * u, p.w - 3 * u);
                const int at = std::clamp(static_cast<int>(std::lround(x / p.w * n)), 0, n);
                const double h = tall * (0.45 + 0.55 * rnd(seed, 3000 + id));
                // (no tip leans past the piece's side, where it would be cut)
                const double lean =
                    std::clamp(u * 6 * (rnd(seed, 4000 + id) - 0.5) + (x - p.w * s) * 0.5, 3 * u - x, p.w - 3 * u - x);
                const double half = u * (0.8 + 0.7 * rnd(seed, 5000 + id));
                const Col c = back ? dark(leaf, 0.7 + 0.12 * rnd(seed, 6000 + id))
                                   : (rnd(seed, 7000 + id) < 0.3 ? light(grass, 0.12) : dark(grass, 0.85));
                grassBlade(cr, x, edge[at] + 2.5 * u, half, std::min(h + 2.5 * u, edge[at] + 1.5 * u), lean, c,
                           std::max(0.6, 0.35 * u));
            }
    }
}

void paintSwampfarshore(const Job& j) {
    drawSwampFarShore(j.p, j.t, j.seed);
}

void paintSwampnearshore(const Job& j) {
    drawSwampNearShore(j.p, j.t, j.seed);
}

} // namespace resgen::art
