// What a character wears: the shop's hats and helmets, the hood behind a
// character's head and the pack on its back.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// The shop's headwear, each its own shape, as its detail names it: a black
// top hat, a cook's toque, a cowboy's hat, a devil's horns, a diver's brass
// helmet, the monster's flat scarred head top with its bolts, a goblin's
// pointed hat, a hunter's deerstalker, a paper lantern, a striped scarf, a
// silk skullcap with its knot, a bobble cap, a gas mask, a flat cap, a
// knight's helm with its visor and plume and a space helmet's glass bubble.
// False when the detail names none of them.
bool drawNamedHat(const Pen& p, const Words& w) {
    // Shapes are placed as fractions of W and H, so a hat stretches with its canvas, while strokes
    // take their width from l. Within each branch a later shape covers an earlier one, so the
    // order of the calls is the order of the layers.
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, l = p.line();
    if (w.is("tophat")) {
        rrect(cr, W * 0.08, H * 0.74, W * 0.84, H * 0.12, H * 0.06);
        inked(p, hex(0x26262e));
        // The crown runs from 0.1H to 0.78H and the brim starts at 0.74H, so drawing the crown
        // second hides the seam where they meet.
        rrect(cr, W * 0.26, H * 0.1, W * 0.48, H * 0.68, W * 0.04);
        inked(p, hex(0x2e2e38));
        cairo_rectangle(cr, W * 0.26, H * 0.58, W * 0.48, H * 0.1);
        setCol(cr, hex(0xb02a2a));
        cairo_fill(cr);
        return true;
    }
    if (w.is("toque")) {
        rrect(cr, W * 0.22, H * 0.6, W * 0.56, H * 0.3, W * 0.04);
        inked(p, hex(0xf4f4f0));
        // The three puffs come after the band so that the outer two lap over its top edge: they
        // reach down to 0.64H and the band starts at 0.6H. The middle puff sits 0.1H higher. The
        // exact comparison with 0.5 holds because x is a copy of that same literal.
        for (const double x : {0.3, 0.5, 0.7}) {
            oval(cr, W * x, H * (x == 0.5 ? 0.3 : 0.4), W * 0.2, H * 0.24);
            inked(p, hex(0xffffff));
        }
        for (const double x : {0.38, 0.5, 0.62})
            strokeLine(p, W * x, H * 0.64, W * x, H * 0.86, l * 0.6, hex(0xc8c8c0));
        return true;
    }
    if (w.is("cowboy")) {
        // The brim is two sagging curves between the same tips, the second leading back to the
        // start point. Halfway across, the lower one lies at about 0.79H and the upper at about
        // 0.685H, so the brim is roughly a tenth of the height thick there.
        cairo_move_to(cr, W * 0.02, H * 0.58);
        cairo_curve_to(cr, W * 0.2, H * 0.86, W * 0.8, H * 0.86, W * 0.98, H * 0.58);
        cairo_curve_to(cr, W * 0.8, H * 0.72, W * 0.2, H * 0.72, W * 0.02, H * 0.58);
        inked(p, hex(0x9a6232));
        cairo_move_to(cr, W * 0.26, H * 0.7);
        // The two curves of the crown meet low, at 0.26H, which makes the dent in its top. Its
        // base at 0.7H falls within the middle of the brim already drawn.
        cairo_curve_to(cr, W * 0.22, H * 0.2, W * 0.36, H * 0.12, W * 0.5, H * 0.26);
        cairo_curve_to(cr, W * 0.64, H * 0.12, W * 0.78, H * 0.2, W * 0.74, H * 0.7);
        cairo_close_path(cr);
        inked(p, hex(0xb07840));
        strokeLine(p, W * 0.27, H * 0.6, W * 0.73, H * 0.6, l * 1.6, hex(0x5a3418));
        return true;
    }
    if (w.is("horns")) {
        for (int side : {-1, 1}) {
            // Every sideways offset is multiplied by side, so one set of numbers gives both horns.
            // The left horn is centred on 0.3W with its tip at 0.1W, the right on 0.7W with its
            // tip at 0.9W.
            const double x = W / 2 + side * W * 0.2;
            cairo_move_to(cr, x - side * W * 0.1, H * 0.8);
            cairo_curve_to(cr, x - side * W * 0.08, H * 0.4, x + side * W * 0.18, H * 0.3, x + side * W * 0.2,
                           H * 0.04);
            cairo_curve_to(cr, x + side * W * 0.02, H * 0.3, x + side * W * 0.14, H * 0.6, x + side * W * 0.1, H * 0.8);
            cairo_close_path(cr);
            inked(p, hex(0xd8262a));
        }
        // The headband comes last: it covers 0.76H to 0.88H and so hides the flat horn bases at
        // 0.8H.
        rrect(cr, W * 0.1, H * 0.76, W * 0.8, H * 0.12, H * 0.06);
        inked(p, hex(0x2a2a2a));
        return true;
    }
    if (w.is("diver")) {
        // The radius comes from the shorter side, so the helmet stays round on an oblong canvas:
        // 100 by 80 gives r = 35.2.
        const double r = std::min(W, H) * 0.44;
        oval(cr, W / 2, H * 0.5, r, r);
        radial(cr, W / 2 - r * 0.3, H * 0.5 - r * 0.3, r * 1.3, hex(0xf0c060), hex(0xa06a18));
        // The body has a gradient where inked takes a single colour, so it is filled and outlined
        // by hand. The fill must preserve the path, or the stroke after it would have nothing to
        // outline.
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x5a3a10));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        oval(cr, W / 2, H * 0.5, r * 0.5, r * 0.5);
        inked(p, hex(0x8ad0f0));
        // This ring is only stroked. Filling it would cover the glass just drawn inside it.
        oval(cr, W / 2, H * 0.5, r * 0.62, r * 0.62);
        setCol(cr, hex(0x5a3a10));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        for (int side : {-1, 1}) {
            oval(cr, W / 2 + side * r * 0.82, H * 0.5, r * 0.14, r * 0.14);
            inked(p, hex(0xd0d4d8));
        }
        return true;
    }
    if (w.is("bolts")) {
        rrect(cr, W * 0.18, H * 0.22, W * 0.64, H * 0.66, W * 0.06);
        inked(p, hex(0x7fae6a));
        // The flat top is 0.02W wider than the head on each side and overlaps it from 0.22H to
        // 0.38H, so it hides the head's rounded upper corners.
        rrect(cr, W * 0.16, H * 0.14, W * 0.68, H * 0.24, W * 0.03);
        inked(p, hex(0x1e1e22));
        strokeLine(p, W * 0.32, H * 0.52, W * 0.6, H * 0.5, l, hex(0x3a4a30));
        for (const double x : {0.38, 0.46, 0.54})
            strokeLine(p, W * x, H * 0.46, W * x, H * 0.56, l * 0.7, hex(0x3a4a30));
        for (int side : {-1, 1}) {
            // rrect takes a left edge, so half the bolt's width is taken off its centre. The left
            // bolt spans 0.08W to 0.2W and the head starts at 0.18W, so each bolt laps 0.02W onto
            // the head.
            rrect(cr, W / 2 + side * W * 0.36 - W * 0.06, H * 0.6, W * 0.12, H * 0.12, W * 0.02);
            inked(p, hex(0xa8b0b8));
        }
        return true;
    }
    if (w.is("goblin")) {
        cairo_move_to(cr, W * 0.16, H * 0.86);
        cairo_curve_to(cr, W * 0.3, H * 0.4, W * 0.5, H * 0.1, W * 0.92, H * 0.08);
        cairo_curve_to(cr, W * 0.7, H * 0.3, W * 0.8, H * 0.6, W * 0.84, H * 0.86);
        cairo_close_path(cr);
        inked(p, hex(0x4a8a3a));
        // Both radii use W so that the ball on the tip stays round whatever the canvas's
        // proportions.
        oval(cr, W * 0.92, H * 0.08, W * 0.06, W * 0.06);
        inked(p, hex(0xe0c040));
        rrect(cr, W * 0.1, H * 0.78, W * 0.8, H * 0.12, H * 0.06);
        inked(p, hex(0x6a4a2a));
        return true;
    }
    if (w.is("deerstalker")) {
        // cairo_arc draws a line from any current point to its own start, so the path is cleared
        // first. With y pointing down, the sweep from pi to 2 pi passes over the top, and closing
        // it gives a dome with a flat base.
        cairo_new_path(cr);
        cairo_arc(cr, W / 2, H * 0.62, W * 0.32, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, hex(0xa8824a));
        for (const double x : {0.3, 0.42, 0.54, 0.66})
            strokeLine(p, W * x, H * 0.34, W * x, H * 0.62, l * 0.5, hex(0x6a4a22));
        strokeLine(p, W * 0.2, H * 0.48, W * 0.8, H * 0.48, l * 0.5, hex(0x6a4a22));
        for (int side : {-1, 1}) {
            rrect(cr, W / 2 + side * W * 0.3 - W * 0.07, H * 0.56, W * 0.14, H * 0.32, W * 0.05);
            inked(p, hex(0x9a7440));
            // The peak on each side is drawn after the ear flap and laps over its inner part.
            cairo_move_to(cr, W / 2 + side * W * 0.05, H * 0.62);
            cairo_line_to(cr, W / 2 + side * W * 0.4, H * 0.72);
            cairo_line_to(cr, W / 2 + side * W * 0.05, H * 0.72);
            cairo_close_path(cr);
            inked(p, hex(0x8a6436));
        }
        oval(cr, W / 2, H * 0.28, W * 0.04, W * 0.04);
        inked(p, hex(0x6a4a22));
        return true;
    }
    if (w.is("lantern")) {
        oval(cr, W / 2, H * 0.5, W * 0.3, H * 0.32);
        radial(cr, W * 0.44, H * 0.42, W * 0.36, hex(0xff6a4a), hex(0xb01818));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x5a0a0a));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        for (const double k : {-0.5, 0.0, 0.5}) {
            cairo_new_path(cr);
            // The scale applies only while the arc is added to the path. It is undone before the
            // stroke, since stroking under it would make the line thicker one way than the other.
            cairo_save(cr);
            cairo_translate(cr, W / 2, H * 0.5);
            // The floor keeps the horizontal scale off zero, which cairo rejects as an invalid
            // matrix, leaving the context in an error state.
            cairo_scale(cr, std::max(0.05, W * 0.3 * (1 - std::fabs(k))), H * 0.32);
            cairo_arc(cr, 0, 0, 1, -M_PI / 2, M_PI / 2);
            cairo_restore(cr);
            setCol(cr, hex(0x8a1010));
            cairo_set_line_width(cr, l * 0.6);
            cairo_stroke(cr);
        }
        // Each cap is 0.1H tall about its y, so they cover 0.11H to 0.21H and 0.79H to 0.89H, over
        // the ends of the body at 0.18H and 0.82H. The tassel starts where the lower cap stops.
        for (const double y : {0.16, 0.84}) {
            rrect(cr, W * 0.38, H * y - H * 0.05, W * 0.24, H * 0.1, H * 0.02);
            inked(p, hex(0xe0b030));
        }
        strokeLine(p, W / 2, H * 0.89, W / 2, H * 0.99, l, hex(0xe0b030));
        return true;
    }
    if (w.is("scarf")) {
        rrect(cr, W * 0.12, H * 0.2, W * 0.76, H * 0.26, H * 0.12);
        inked(p, hex(0xd83a3a));
        // The hanging end starts at 0.36H, inside the wrap that reaches down to 0.46H, so the two
        // read as one piece of cloth.
        cairo_move_to(cr, W * 0.56, H * 0.36);
        cairo_line_to(cr, W * 0.78, H * 0.36);
        cairo_line_to(cr, W * 0.74, H * 0.9);
        cairo_line_to(cr, W * 0.54, H * 0.86);
        cairo_close_path(cr);
        inked(p, hex(0xd83a3a));
        for (const double y : {0.52, 0.68})
            strokeLine(p, W * 0.56, H * y, W * 0.76, H * (y + 0.02), l * 1.4, hex(0xf4f4f0));
        for (const double x : {0.3, 0.44}) strokeLine(p, W * x, H * 0.22, W * x, H * 0.44, l * 1.4, hex(0xf4f4f0));
        return true;
    }
    if (w.is("skullcap")) {
        cairo_new_path(cr);
        cairo_arc(cr, W / 2, H * 0.78, W * 0.36, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, hex(0x1e1e2a));
        for (const double a : {0.25, 0.5, 0.75}) {
            const double ang = M_PI + a * M_PI;
            // Each seam ends on the dome's edge, so the sine is scaled by W like the dome's
            // radius, not by H. For a = 0.25 the angle is 1.25 pi and the end lies about 0.255W
            // left of the middle and 0.255W above the base line.
            strokeLine(p, W / 2, H * 0.44, W / 2 + std::cos(ang) * W * 0.36, H * 0.78 + std::sin(ang) * W * 0.36,
                       l * 0.5, hex(0x4a4a5a));
        }
        rrect(cr, W * 0.14, H * 0.74, W * 0.72, H * 0.1, H * 0.04);
        inked(p, hex(0x2a2a3a));
        oval(cr, W / 2, H * 0.34, W * 0.08, W * 0.08);
        inked(p, hex(0xd8262a));
        return true;
    }
    if (w.is("bobble")) {
        cairo_new_path(cr);
        cairo_arc(cr, W / 2, H * 0.72, W * 0.34, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, hex(0x3a7ad8));
        for (const double y : {0.5, 0.6}) strokeLine(p, W * 0.2, H * y, W * 0.8, H * y, l * 1.2, hex(0xf4f4f0));
        // The cuff is drawn over the dome and covers its flat base at 0.72H, and its ribs follow
        // so that they lie on top of it.
        rrect(cr, W * 0.14, H * 0.68, W * 0.72, H * 0.2, H * 0.06);
        inked(p, hex(0xf4f4f0));
        for (const double x : {0.26, 0.38, 0.5, 0.62, 0.74})
            strokeLine(p, W * x, H * 0.7, W * x, H * 0.86, l * 0.5, hex(0xc8c8c8));
        // On a square canvas the dome's top is at 0.72 - 0.34 = 0.38 and the bobble's underside at
        // 0.26 + 0.12 = 0.38, so the two just touch.
        oval(cr, W / 2, H * 0.26, W * 0.12, W * 0.12);
        inked(p, hex(0xf4f4f0));
        return true;
    }
    if (w.is("gasmask")) {
        rrect(cr, W * 0.2, H * 0.12, W * 0.6, H * 0.62, W * 0.2);
        inked(p, hex(0x4a5040));
        for (int side : {-1, 1}) {
            oval(cr, W / 2 + side * W * 0.14, H * 0.36, W * 0.1, W * 0.1);
            inked(p, hex(0x9ad0c0));
        }
        // The filter starts at 0.6H, above the mask's lower edge at 0.74H, and is drawn later so
        // that it stands in front.
        rrect(cr, W * 0.38, H * 0.6, W * 0.24, H * 0.3, W * 0.06);
        inked(p, hex(0x2e3228));
        for (const double y : {0.7, 0.8}) strokeLine(p, W * 0.41, H * y, W * 0.59, H * y, l * 0.5, hex(0x707a68));
        return true;
    }
    if (w.is("flatcap")) {
        cairo_move_to(cr, W * 0.1, H * 0.72);
        cairo_curve_to(cr, W * 0.12, H * 0.3, W * 0.7, H * 0.24, W * 0.86, H * 0.5);
        cairo_line_to(cr, W * 0.96, H * 0.7);
        cairo_curve_to(cr, W * 0.7, H * 0.8, W * 0.3, H * 0.8, W * 0.1, H * 0.72);
        cairo_close_path(cr);
        inked(p, hex(0x6a6a72));
        // The line of the peak is an open curve ending on the cap's front point at (0.96W, 0.7H).
        // It is stroked only, as a fill would close it into a sliver.
        cairo_move_to(cr, W * 0.56, H * 0.66);
        cairo_curve_to(cr, W * 0.7, H * 0.62, W * 0.86, H * 0.64, W * 0.96, H * 0.7);
        setCol(cr, hex(0x3a3a40));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        oval(cr, W * 0.44, H * 0.34, W * 0.04, W * 0.04);
        inked(p, hex(0x4a4a52));
        return true;
    }
    if (w.is("helm")) {
        // The plume goes first so that the helm, whose top is at 0.14H, covers its root. The
        // control point at 0.0H does not take the curve to the canvas edge: it peaks at about
        // 0.025H.
        cairo_move_to(cr, W * 0.5, H * 0.06);
        cairo_curve_to(cr, W * 0.56, H * 0.0, W * 0.72, H * 0.02, W * 0.8, H * 0.1);
        cairo_curve_to(cr, W * 0.68, H * 0.12, W * 0.58, H * 0.14, W * 0.5, H * 0.2);
        cairo_close_path(cr);
        inked(p, hex(0xd83a3a));
        rrect(cr, W * 0.24, H * 0.14, W * 0.52, H * 0.78, W * 0.2);
        inked(p, hex(0xa8b0b8));
        rrect(cr, W * 0.28, H * 0.42, W * 0.44, H * 0.08, H * 0.03);
        setCol(cr, kInk);
        cairo_fill(cr);
        strokeLine(p, W * 0.5, H * 0.52, W * 0.5, H * 0.86, l, hex(0x6a7078));
        for (const double y : {0.62, 0.74}) strokeLine(p, W * 0.36, H * y, W * 0.44, H * y, l * 0.6, kInk);
        return true;
    }
    if (w.is("bubble")) {
        // The aerial's foot at 0.16H lies inside the bubble, whose edge is at about 0.12H there.
        // Drawn first, it shows faintly through the glass, which is only 0.55 opaque.
        strokeLine(p, W * 0.62, H * 0.16, W * 0.74, H * 0.02, l, hex(0x6a7078));
        oval(cr, W * 0.75, H * 0.03, W * 0.04, W * 0.04);
        inked(p, hex(0xe84a4a));
        oval(cr, W / 2, H * 0.5, W * 0.36, H * 0.4);
        setCol(cr, alpha(hex(0xbfe8ff), 0.55));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x4a6a8a));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        oval(cr, W * 0.38, H * 0.34, W * 0.08, H * 0.1);
        setCol(cr, alpha(kWhiteC, 0.85));
        cairo_fill(cr);
        // The collar is last and opaque, so it closes off the bottom of the glass, which ends at
        // 0.9H.
        rrect(cr, W * 0.16, H * 0.76, W * 0.68, H * 0.16, H * 0.06);
        inked(p, hex(0xe8e8f0));
        return true;
    }
    // Drawing happens only inside the branches, which all return true, so the canvas is still
    // untouched here and the caller can draw another hat on it.
    return false;
}

// Chooses one hat in a fixed order: a named shape, then a zombie's hat, wings, a metal helmet and
// last a plain brimmed hat. The order settles details with several words: metal words keep a
// zombie or boss out of drawZombieHat, and wings win over both.
void drawHat(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    if (drawNamedHat(p, w)) return;
    const bool metal = w.any({"armor", "helmet", "knight", "scifi", "exterminator"});
    static const uint32_t cols[] = {0x3a3a4a, 0x8a4a2a, 0xc83a3a, 0x3a6ac8, 0x4a8a3a, 0xe0a02a};
    // Metal ignores the seed. Otherwise the seed picks from the palette, so the same seed gives
    // the same colour: seed 8 gives 8 % 6 = 2, the third entry. The 6 must match the length of
    // cols.
    const Col c = metal ? hex(0xa8b0b8) : hex(cols[seed % 6]);
    if (!metal && w.any({"zombie", "boss"}) && !w.has("wings")) {
        drawZombieHat(p, w);
        return;
    }
    if (w.any({"wings"})) {
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, p.w / 2, p.h / 2);
            // Each wing starts and closes at the canvas's centre, and side mirrors it, so the two
            // meet there.
            cairo_curve_to(cr, p.w / 2 + side * p.w * 0.3, p.h * 0.05, p.w / 2 + side * p.w * 0.5, p.h * 0.3,
                           p.w / 2 + side * p.w * 0.45, p.h * 0.6);
            cairo_close_path(cr);
            inked(p, hex(0xf0f0f0));
        }
        return;
    }
    if (metal) {
        cairo_new_path(cr);
        // The smaller of the two limits keeps the dome inside the canvas: its top never rises
        // above 0.1h, nor its sides past 0.05w from the edges. At 100 by 60 the radius is min(45,
        // 36) = 36.
        cairo_arc(cr, p.w / 2, p.h * 0.7, std::min(p.w * 0.45, p.h * 0.6), M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, c);
        rrect(cr, p.w * 0.05, p.h * 0.65, p.w * 0.9, p.h * 0.15, p.h * 0.05);
        inked(p, dark(c, 0.8));
        // Three rivets at 0.3, 0.5 and 0.7 of the width, near the middle of the rim, which spans
        // 0.65h to 0.8h.
        for (int i = 0; i < 3; ++i) {
            oval(cr, p.w * (0.3 + 0.2 * i), p.h * 0.72, p.line(), p.line());
            setCol(cr, kInk);
            cairo_fill(cr);
        }
        return;
    }
    // a hat with a brim and a band
    rrect(cr, p.w * 0.05, p.h * 0.68, p.w * 0.9, p.h * 0.16, p.h * 0.08);
    inked(p, c);
    rrect(cr, p.w * 0.25, p.h * 0.2, p.w * 0.5, p.h * 0.52, p.w * 0.12);
    inked(p, c);
    // The band is as wide as the crown and stops at 0.65h, just above the brim's top at 0.68h.
    cairo_rectangle(cr, p.w * 0.25, p.h * 0.55, p.w * 0.5, p.h * 0.1);
    setCol(cr, hex(0xf0d040));
    cairo_fill(cr);
}

// What sits behind a character's head: a hood in the colour of its shirt,
// darker inside where the head covers it.
void drawHood(const Pen& p, const ArtRecipe& s) {
    // The shirt's colour is read from the same recipe, so the hood follows any change to it.
    const Character c = characterOf(s);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    // The radii stop one line width short of the canvas edge to leave room for the outline.
    oval(cr, p.w / 2, p.h / 2, p.w / 2 - lw, p.h / 2 - lw);
    inked(p, dark(c.shirt, 0.85));
    // The opening sits below the middle, leaving a rim of 0.22h above it and 0.1h below.
    oval(cr, p.w / 2, p.h * 0.56, p.w * 0.34, p.h * 0.34);
    setCol(cr, dark(c.shirt, 0.45));
    cairo_fill(cr);
}

// A canvas pack worn on the back: its body, a flap over the top with a
// buckle, a pocket and the straps.
void drawBackpack(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    static const uint32_t cols[] = {0x6a7a3a, 0x8a5a2a, 0x4a5a7a};
    // The 3 must match the length of cols: seed 7 gives 7 % 3 = 1, the second colour.
    const Col c = hex(cols[seed % 3]);
    const double lw = p.line();
    // Corner radii come from the shorter side, so the corners stay in proportion on a narrow
    // canvas.
    rrect(cr, p.w * 0.1, p.h * 0.12, p.w * 0.8, p.h * 0.84, std::min(p.w, p.h) * 0.18);
    inked(p, c);
    rrect(cr, p.w * 0.22, p.h * 0.58, p.w * 0.56, p.h * 0.3, std::min(p.w, p.h) * 0.08);
    inked(p, dark(c, 0.85));
    // The flap is 0.02w wider than the body on each side and drawn over it, so it seems to fold
    // over the top. It ends at 0.4h, clear of the pocket at 0.58h.
    rrect(cr, p.w * 0.08, p.h * 0.06, p.w * 0.84, p.h * 0.34, std::min(p.w, p.h) * 0.16);
    inked(p, light(c, 0.15));
    // The straps start at 0.36h, on the flap's lower edge, and run over the pocket to the bottom
    // of the body, so they must follow all three.
    for (double x : {0.3, 0.7}) strokeLine(p, p.w * x, p.h * 0.36, p.w * x, p.h * 0.96, lw * 1.6, dark(c, 0.6));
    // The buckle spans 0.3h to 0.42h, across the flap's edge at 0.4h, so it appears to hold the
    // flap down.
    rrect(cr, p.w * 0.43, p.h * 0.3, p.w * 0.14, p.h * 0.12, lw);
    inked(p, hex(0xd8c040));
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

void paintHood(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    drawHood(p, s);
}

void paintBackpack(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    drawBackpack(p, seed);
}

void paintHat(const Job& j) {
    const uint32_t seed = j.seed;
    const Words& w = j.w;
    // The hat is drawn with the pen that drawThing passes in, not with j.p. The lambda holds w and
    // seed by reference, so it must not be kept beyond this call.
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawHat(q, w, seed); });
}

} // namespace resgen::art
