// The zombie kinds' bodies: the clothes of each kind's look on its torso,
// cut to an outline of their own, and what the kind carries on its card.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// ---------------------------------------------------------------------------
// The body

namespace {

// Paints only the details that set one outfit apart. drawZombieTorso has already filled the
// outline with the cloth colour and clipped to it, so shapes here may run to the frame's edges and
// still be cut to the body. Every position is a share of the pen's width or height, and the seed
// matters to the parka and the fur alone.
void drawZombieOutfit(const Pen& p, const ZombieLook& L, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double W = p.w, H = p.h;
    const Col cloth = hex(L.cloth), trim = hex(L.trim), skin = hex(L.skin);
    // Seams and cords are 0.7 of the normal line, but never under one unit, so that they don't
    // fade away on a small drawing.
    const double thin = std::max(1.0, lw * 0.7);
    cairo_new_path(cr);
    // Each case returns by itself, and outfits that share a case are told apart inside it. There
    // is no default, so an outfit without a case would show as plain cloth with the belt and
    // trousers over it.
    switch (L.outfit) {
    case Outfit::Rags:
    case Outfit::Brute:
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            // Two zigzag tears with skin showing through: the first starts at (0.22 W, 0.4 H), the
            // second at (0.62 W, 0.55 H), and each runs 0.18 H down.
            const double x = W * (0.22 + 0.4 * i), y = H * (0.4 + 0.15 * i);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + W * 0.1, y + H * 0.06);
            cairo_line_to(cr, x + W * 0.02, y + H * 0.12);
            cairo_line_to(cr, x + W * 0.12, y + H * 0.18);
            setCol(cr, skin);
            cairo_set_line_width(cr, std::max(1.0, W * 0.04));
            cairo_stroke(cr);
        }
        if (L.outfit == Outfit::Brute) {
            // a belt with a skull for a buckle, a strap across the chest
            strokeLine(p, W * 0.15, lw, W * 0.85, H * 0.75, std::max(2.0, W * 0.1), hex(0x4a3020));
            oval(cr, W * 0.5, H * 0.79, W * 0.1, W * 0.09);
            inked(p, hex(0xe8e0c8));
        }
        return;
    case Outfit::Tank:
        // bare shoulders either side of a vest
        for (int side : {-1, 1}) {
            // The side of -1 or 1 mirrors the shape about the middle: W / 2 + side * W * 0.5 is 0
            // on the left and W on the right. The skin starts 0.28 W from the middle, which leaves
            // cloth from 0.22 W to 0.78 W at the top.
            cairo_new_path(cr);
            cairo_move_to(cr, W / 2 + side * W * 0.5, 0);
            cairo_line_to(cr, W / 2 + side * W * 0.28, 0);
            cairo_curve_to(cr, W / 2 + side * W * 0.3, H * 0.2, W / 2 + side * W * 0.4, H * 0.3, W / 2 + side * W * 0.5,
                           H * 0.35);
            cairo_close_path(cr);
            setCol(cr, skin);
            cairo_fill(cr);
        }
        // The neckline is centred on the top edge, so only its lower half falls on the body and
        // makes a scoop.
        oval(cr, W / 2, 0, W * 0.2, H * 0.12);
        setCol(cr, skin);
        cairo_fill(cr);
        strokeLine(p, W * 0.2, H * 0.6, W * 0.8, H * 0.6, thin, trim);
        return;
    case Outfit::Lifeguard:
    case Outfit::Bare:
        if (L.outfit == Outfit::Bare) {
            // a bare chest over board shorts, a shark's tooth on a cord
            cairo_rectangle(cr, 0, 0, W, H * 0.82);
            // The skin ends at 0.82 H, just where drawZombieTorso lays the belt afterwards, so no
            // strip of cloth is left between the two.
            setCol(cr, skin);
            cairo_fill(cr);
            strokeLine(p, W * 0.5, H * 0.35, W * 0.5, H * 0.7, thin, dark(skin, 0.7));
            cairo_new_path(cr);
            // Cairo's y axis points down, so angles from 0 to pi run through the lower half of a
            // circle. This arc therefore sags below the neck as a hanging cord.
            cairo_arc(cr, W * 0.5, 0, W * 0.3, 0.15 * M_PI, 0.85 * M_PI);
            setCol(cr, kInk);
            cairo_set_line_width(cr, thin);
            cairo_stroke(cr);
            // The stroke above has emptied the path, so the tooth starts as a shape of its own and
            // isn't joined to the cord.
            cairo_move_to(cr, W * 0.45, H * 0.22);
            cairo_line_to(cr, W * 0.5, H * 0.34);
            cairo_line_to(cr, W * 0.55, H * 0.22);
            cairo_close_path(cr);
            inked(p, kWhiteC);
            return;
        }
        // a lifeguard's vest: a white cross and a whistle on its cord
        cairo_rectangle(cr, W * 0.3, H * 0.35, W * 0.4, H * 0.1);
        // Both bars go into one path and are filled together. They run in the same direction, so
        // under cairo's default winding rule the overlap stays solid and the two read as one
        // cross.
        cairo_rectangle(cr, W * 0.45, H * 0.22, W * 0.1, H * 0.36);
        setCol(cr, kWhiteC);
        cairo_fill(cr);
        strokeLine(p, W * 0.3, 0, W * 0.75, H * 0.65, thin, trim);
        oval(cr, W * 0.75, H * 0.68, W * 0.07, W * 0.05);
        inked(p, hex(0xd0d0d8));
        return;
    case Outfit::Belly:
        oval(cr, W * 0.55, H * 0.6, W * 0.42, H * 0.28);
        inked(p, skin);
        oval(cr, W * 0.58, H * 0.64, W * 0.03, W * 0.03);
        setCol(cr, dark(skin, 0.5));
        cairo_fill(cr);
        strokeLine(p, W * 0.12, H * 0.35, W * 0.9, H * 0.35, std::max(1.0, H * 0.04), trim);
        return;
    case Outfit::Overalls:
        for (int side : {-1, 1})
            strokeLine(p, W / 2 + side * W * 0.28, 0, W / 2 + side * W * 0.22, H * 0.45, std::max(1.5, W * 0.08), trim);
        // The bib begins at 0.42 H and the straps end at 0.45 H. As it is painted after them, it
        // covers their ends, and the buttons below then sit on those same end points.
        rrect(cr, W * 0.22, H * 0.42, W * 0.56, H * 0.5, W * 0.05);
        inked(p, trim);
        rrect(cr, W * 0.3, H * 0.52, W * 0.4, H * 0.16, W * 0.03);
        fillStroke(p, dark(trim, 0.55), dark(trim, 0.3), thin);
        for (int side : {-1, 1}) {
            oval(cr, W / 2 + side * W * 0.22, H * 0.45, W * 0.07, W * 0.07);
            fillStroke(p, hex(0xf0c040), kInk, thin * 0.7);
        }
        return;
    case Outfit::Pyjamas:
    case Outfit::Sailor:
        // Counting from 1 to 6 puts six stripes on the sevenths of the frame. Stripes 0 and 7
        // would lie on the very edges, where the outline runs.
        for (int i = 1; i < 7; ++i) {
            if (L.outfit == Outfit::Pyjamas)
                strokeLine(p, W * i / 7, 0, W * i / 7, H, std::max(1.0, W * 0.035), trim);
            else
                strokeLine(p, 0, H * i / 7, W, H * i / 7, std::max(1.0, H * 0.03), trim);
        }
        // The collar has to come after the stripes, which would otherwise run across it.
        if (L.outfit == Outfit::Sailor) {
            cairo_new_path(cr);
            cairo_move_to(cr, W * 0.2, 0);
            cairo_line_to(cr, W * 0.5, H * 0.3);
            cairo_line_to(cr, W * 0.8, 0);
            cairo_close_path(cr);
            inked(p, hex(0x2a4a8a));
        }
        return;
    case Outfit::Hawaiian:
        for (int i = 0; i < 6; ++i) {
            // Six flowers in three columns and two rows: i % 3 picks the column and the
            // whole-number i / 3 the row. Odd ones drop by 0.08 H to break up the grid, so the
            // heights are 0.22, 0.30, 0.22 and then 0.55, 0.47, 0.55 of H.
            const double x = W * (0.2 + 0.3 * (i % 3)), y = H * (0.22 + 0.25 * (i / 3)) + (i % 2) * H * 0.08;
            for (int k = 0; k < 5; ++k) {
                const double a = k * 2 * M_PI / 5;
                // The petals' ring is measured in W on both axes, so a flower keeps its round
                // shape however tall the frame is.
                oval(cr, x + std::cos(a) * W * 0.05, y + std::sin(a) * W * 0.05, W * 0.045, W * 0.045);
                setCol(cr, trim);
                cairo_fill(cr);
            }
            oval(cr, x, y, W * 0.03, W * 0.03);
            setCol(cr, kWhiteC);
            cairo_fill(cr);
        }
        return;
    case Outfit::Wetsuit:
    case Outfit::Tracksuit:
    case Outfit::SkiJacket:
        if (L.outfit == Outfit::SkiJacket) {
            // The band climbs 0.15 H from left to right and keeps a depth of 0.2 H: 0.3 to 0.5 on
            // the left side, 0.15 to 0.35 on the right.
            cairo_move_to(cr, 0, H * 0.3);
            cairo_line_to(cr, W, H * 0.15);
            cairo_line_to(cr, W, H * 0.35);
            cairo_line_to(cr, 0, H * 0.5);
            cairo_close_path(cr);
            setCol(cr, trim);
            cairo_fill(cr);
        } else {
            for (int side : {-1, 1})
                strokeLine(p, W / 2 + side * W * 0.38, H * 0.05, W / 2 + side * W * 0.34, H * 0.8,
                           std::max(1.5, W * 0.07), trim);
            if (L.outfit == Outfit::Tracksuit) {
                // a band across the chest
                cairo_rectangle(cr, 0, H * 0.22, W, H * 0.07);
                setCol(cr, trim);
                cairo_fill(cr);
            }
        }
        // The zip and its pull belong to all three outfits. They come last so that they cross the
        // chest band instead of being hidden by it.
        strokeLine(p, W * 0.5, H * 0.02, W * 0.5, H * 0.75, thin, dark(cloth, 0.4));
        oval(cr, W * 0.5, H * 0.1, W * 0.04, W * 0.04);
        setCol(cr, hex(0xd0d0d0));
        cairo_fill(cr);
        return;
    case Outfit::Shell:
    case Outfit::Armour:
        for (int i = 0; i < 4; ++i) {
            cairo_new_path(cr);
            // Four sagging arcs, centred at 0.05, 0.25, 0.45 and 0.65 of H, mark the plates. They
            // are only strokes, so the cloth colour shows between them.
            cairo_arc(cr, W / 2, H * (0.05 + 0.2 * i), W * 0.42, 0.15 * M_PI, 0.85 * M_PI);
            setCol(cr, dark(cloth, 0.55));
            cairo_set_line_width(cr, std::max(1.5, lw * 1.5));
            cairo_stroke(cr);
        }
        if (L.outfit == Outfit::Shell) strokeLine(p, W / 2, 0, W / 2, H * 0.8, std::max(1.0, lw), light(cloth, 0.35));
        if (L.outfit == Outfit::Armour)
            for (int i = 0; i < 4; ++i)
                for (int side : {-1, 1}) {
                    // The rivets step by the same 0.2 H as the plates' arcs, each pair 0.1 H below
                    // an arc's centre. Change one spacing and the other has to follow.
                    oval(cr, W / 2 + side * W * 0.3, H * (0.15 + 0.2 * i), W * 0.035, W * 0.035);
                    inked(p, hex(0xd8dce0));
                }
        return;
    case Outfit::SnowBody:
        // snow: a round white belly, coal buttons and a red scarf at the neck
        oval(cr, W / 2, H * 0.58, W * 0.45, H * 0.36);
        inked(p, hex(0xf4f8fc));
        for (int i = 0; i < 3; ++i) {
            oval(cr, W / 2, H * (0.4 + 0.15 * i), W * 0.05, W * 0.05);
            setCol(cr, hex(0x202020));
            cairo_fill(cr);
        }
        rrect(cr, W * 0.1, 0, W * 0.8, H * 0.12, H * 0.05);
        inked(p, trim);
        // The scarf's loose end starts at 0.05 H, inside the band that reaches down to 0.12 H, so
        // the two meet without a gap.
        rrect(cr, W * 0.6, H * 0.05, W * 0.14, H * 0.3, W * 0.04);
        inked(p, trim);
        return;
    case Outfit::Sweater:
        cairo_move_to(cr, 0, H * 0.35);
        // Nine points make the upper edge: even ones at 0.35 H, odd ones at 0.25 H. Point 8 is
        // even, so the edge finishes at 0.35 H on the right side.
        for (int i = 0; i <= 8; ++i) cairo_line_to(cr, W * i / 8, H * (i % 2 ? 0.25 : 0.35));
        cairo_line_to(cr, W, H * 0.45);
        // The lower edge goes back from right to left, each point 0.1 H under its partner above.
        // Walking it left to right again would make the outline cross itself.
        for (int i = 8; i >= 0; --i) cairo_line_to(cr, W * i / 8, H * (i % 2 ? 0.35 : 0.45));
        cairo_close_path(cr);
        setCol(cr, trim);
        cairo_fill(cr);
        for (int i = 1; i < 8; ++i) strokeLine(p, W * i / 8, H * 0.7, W * i / 8, H * 0.78, thin, dark(cloth, 0.6));
        return;
    case Outfit::Parka:
    case Outfit::Fur:
        // a fur collar (a parka) or fur all over (a beast)
        for (int i = 0; i < (L.outfit == Outfit::Fur ? 14 : 8); ++i) {
            // The height of a fur tuft is drawn with indexes from 40 up, while x uses 0 to 13.
            // With the same index both would come from the same arguments and the tufts would line
            // up.
            const double x = W * (0.1 + 0.8 * rnd(seed, i)),
                         y = L.outfit == Outfit::Fur ? H * (0.1 + 0.7 * rnd(seed, i + 40)) : H * 0.05;
            cairo_new_path(cr);
            cairo_move_to(cr, x - W * 0.06, y);
            cairo_line_to(cr, x, y + H * 0.08);
            cairo_line_to(cr, x + W * 0.06, y);
            setCol(cr, L.outfit == Outfit::Fur ? dark(cloth, 0.7) : trim);
            cairo_set_line_width(cr, thin);
            cairo_stroke(cr);
        }
        if (L.outfit == Outfit::Parka) {
            rrect(cr, W * 0.05, 0, W * 0.9, H * 0.14, H * 0.07);
            inked(p, trim);
            strokeLine(p, W * 0.5, H * 0.14, W * 0.5, H * 0.78, thin, dark(cloth, 0.4));
        }
        return;
    case Outfit::Suit:
    case Outfit::Uniform:
        // a shirt and tie between the jacket's lapels
        cairo_move_to(cr, W * 0.3, 0);
        cairo_line_to(cr, W * 0.5, H * 0.45);
        cairo_line_to(cr, W * 0.7, 0);
        cairo_close_path(cr);
        // The cloth left uncovered on both sides of this wedge reads as the lapels. A suit gets a
        // white shirt in it, a uniform a darker shade of its own cloth.
        inked(p, L.outfit == Outfit::Suit ? kWhiteC : dark(cloth, 0.8));
        if (L.outfit == Outfit::Suit) {
            cairo_move_to(cr, W * 0.46, H * 0.05);
            cairo_line_to(cr, W * 0.54, H * 0.05);
            cairo_line_to(cr, W * 0.56, H * 0.35);
            cairo_line_to(cr, W * 0.5, H * 0.42);
            cairo_line_to(cr, W * 0.44, H * 0.35);
            cairo_close_path(cr);
            inked(p, trim);
        } else {
            // medals
            for (int i = 0; i < 3; ++i) {
                oval(cr, W * (0.22 + 0.08 * i), H * 0.35, W * 0.04, W * 0.04);
                inked(p, trim);
            }
        }
        return;
    case Outfit::Trench:
        rrect(cr, W * 0.05, H * 0.55, W * 0.9, H * 0.07, H * 0.03);
        inked(p, dark(cloth, 0.7));
        oval(cr, W * 0.3, H * 0.35, W * 0.1, H * 0.07);
        inked(p, trim);
        // The front seam is drawn down to 0.9 H, past the start of the belt at 0.82 H, so its
        // lower end is later covered and no gap shows above the belt.
        strokeLine(p, W * 0.5, 0, W * 0.5, H * 0.9, thin, dark(cloth, 0.5));
        return;
    case Outfit::Courier:
        strokeLine(p, W * 0.15, 0, W * 0.85, H * 0.7, std::max(2.0, W * 0.08), hex(0x5a3a1a));
        // The bag is painted over the strap's end at (0.85 W, 0.7 H), so the strap seems to go
        // into it. Its foot at 0.82 H rests on the belt's top edge.
        rrect(cr, W * 0.6, H * 0.6, W * 0.35, H * 0.22, W * 0.04);
        inked(p, hex(0x8a5a2a));
        strokeLine(p, 0, H * 0.2, W, H * 0.2, std::max(1.0, H * 0.04), trim);
        return;
    case Outfit::Hoodie:
        rrect(cr, W * 0.25, H * 0.5, W * 0.5, H * 0.22, W * 0.06);
        inked(p, dark(cloth, 0.8));
        for (int side : {-1, 1})
            strokeLine(p, W / 2 + side * W * 0.08, H * 0.04, W / 2 + side * W * 0.1, H * 0.3, thin, trim);
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.2, H * 0.45);
        cairo_line_to(cr, W * 0.5, H * 0.3);
        cairo_line_to(cr, W * 0.8, H * 0.45);
        setCol(cr, trim);
        cairo_set_line_width(cr, std::max(1.0, lw * 1.2));
        cairo_stroke(cr);
        return;
    case Outfit::HiVis:
        for (int i = 0; i < 2; ++i) {
            // The bands lie at 0.40 to 0.46 H and 0.58 to 0.64 H. The upright strips below end at
            // 0.4 H, where the first band begins.
            cairo_rectangle(cr, 0, H * (0.4 + 0.18 * i), W, H * 0.06);
            setCol(cr, hex(0xe8ecf0));
            cairo_fill(cr);
        }
        for (int side : {-1, 1})
            strokeLine(p, W / 2 + side * W * 0.25, 0, W / 2 + side * W * 0.25, H * 0.4, std::max(1.5, W * 0.06), trim);
        return;
    case Outfit::Vines:
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, W * (0.1 + 0.6 * i), 0);
            // The first vine goes from 0.1 W at the top to 0.6 W at the bottom, the second from
            // 0.7 W to 0.3 W, so they cross on the way down.
            cairo_curve_to(cr, W * (0.5 + 0.2 * i), H * 0.3, W * (0.1 + 0.2 * i), H * 0.5, W * (0.6 - 0.3 * i),
                           H * 0.85);
            setCol(cr, trim);
            cairo_set_line_width(cr, std::max(1.5, W * 0.05));
            cairo_stroke(cr);
            oval(cr, W * (0.35 + 0.2 * i), H * (0.3 + 0.25 * i), W * 0.08, H * 0.04);
            inked(p, trim);
        }
        return;
    case Outfit::Bikini:
        // bare skin with a top of shells
        cairo_rectangle(cr, 0, 0, W, H * 0.75);
        // Skin covers the top three quarters only. This outfit gets no trousers from
        // drawZombieTorso, so the cloth left bare below 0.75 H serves as the lower half.
        setCol(cr, skin);
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            oval(cr, W / 2 + side * W * 0.2, H * 0.3, W * 0.16, H * 0.1);
            inked(p, cloth);
        }
        strokeLine(p, W * 0.1, H * 0.28, W * 0.9, H * 0.28, thin, dark(cloth, 0.7));
        return;
    case Outfit::Scales:
        for (int row = 0; row < 5; ++row)
            for (int i = 0; i < 5; ++i) {
                cairo_new_path(cr);
                // Scales are 0.2 W apart with a radius of 0.1 W, so neighbours just touch. Odd
                // rows move over by half a scale, which centres their last one on the right edge,
                // where the clip cuts it.
                cairo_arc(cr, W * (0.1 + 0.2 * i + (row % 2) * 0.1), H * (0.1 + 0.15 * row), W * 0.1, 0, M_PI);
                setCol(cr, trim);
                cairo_set_line_width(cr, thin);
                cairo_stroke(cr);
            }
        return;
    case Outfit::Apron:
        rrect(cr, W * 0.2, H * 0.2, W * 0.6, H * 0.7, W * 0.06);
        inked(p, trim);
        rrect(cr, W * 0.35, H * 0.5, W * 0.3, H * 0.14, W * 0.03);
        // The pocket has the apron's own colour, so only its darker edge makes it visible.
        fillStroke(p, trim, dark(trim, 0.5), thin);
        strokeLine(p, W * 0.2, H * 0.25, W * 0.5, 0, thin, dark(trim, 0.6));
        strokeLine(p, W * 0.8, H * 0.25, W * 0.5, 0, thin, dark(trim, 0.6));
        return;
    case Outfit::DivingSuit:
        // a canvas suit under the helmet's brass collar, bolted on
        oval(cr, W / 2, 0, W * 0.48, H * 0.2);
        inked(p, trim);
        for (int i = 0; i < 5; ++i) {
            // The bolts follow the collar's curve: the middle one (i = 2) sits at 0.1 H, the next
            // at 0.08 H and the outer ones at 0.06 H.
            oval(cr, W * (0.15 + 0.175 * i), H * 0.1 + std::abs(i - 2) * -H * 0.02, W * 0.035, W * 0.035);
            setCol(cr, dark(trim, 0.5));
            cairo_fill(cr);
        }
        rrect(cr, W * 0.3, H * 0.4, W * 0.4, H * 0.2, W * 0.05);
        inked(p, dark(cloth, 0.8));
        return;
    case Outfit::Robe:
        cairo_rectangle(cr, W * 0.42, 0, W * 0.16, H);
        inked(p, kWhiteC);
        for (int i = 0; i < 5; ++i) {
            oval(cr, W * 0.5, H * (0.1 + 0.18 * i), W * 0.025, H * 0.02);
            setCol(cr, kInk);
            cairo_fill(cr);
        }
        rrect(cr, 0, 0, W, H * 0.1, H * 0.05);
        inked(p, kWhiteC);
        return;
    case Outfit::Toga:
    case Outfit::Bones:
        if (L.outfit == Outfit::Toga) {
            strokeLine(p, W * 0.1, 0, W * 0.9, H * 0.8, std::max(2.0, W * 0.12), trim);
            oval(cr, W * 0.5, H * 0.08, W * 0.3, H * 0.08);
            inked(p, trim);
        } else {
            // a necklace of bones
            for (int i = 0; i < 5; ++i) {
                // The five bones are spread evenly from 0.15 pi to 0.85 pi, the lower part of an
                // ellipse. For i = 2 the angle is half pi, which puts the middle bone lowest, at
                // (0.5 W, 0.3 H).
                const double a = M_PI * (0.15 + 0.7 * i / 4);
                const double x = W / 2 + std::cos(a) * W * 0.35, y = std::sin(a) * H * 0.3;
                rrect(cr, x - W * 0.06, y - H * 0.02, W * 0.12, H * 0.04, H * 0.02);
                inked(p, trim);
            }
        }
        return;
    case Outfit::Sack:
        // a sack stuffed with straw, stitched
        for (int i = 0; i < 5; ++i)
            strokeLine(p, W * 0.5 - W * 0.05, H * (0.15 + 0.15 * i), W * 0.5 + W * 0.05, H * (0.2 + 0.15 * i), thin,
                       dark(cloth, 0.5));
        for (int i = 0; i < 4; ++i)
            strokeLine(p, W * (0.2 + 0.2 * i), H * 0.9, W * (0.22 + 0.2 * i), H, thin, hex(0xe8c860));
        return;
    }
}

} // namespace

// The words in the recipe's detail choose the kind, and its look gives the colours, the outline
// and the outfit. The layers have a fixed order: cloth, outfit, belt and trousers, shading, and
// last the outline, which has to stay on top.
void drawZombieTorso(const Pen& p, const ArtRecipe& s) {
    // The body hangs its head low on some torsos' frames: their "collar"
    // param is the share of the frame's height above the collar, where the
    // head stands in play. The body is drawn under that line only, and the
    // frame over it stays clear, so no slab of coat stands up behind the
    // head and past its crown.
    if (const double collar = std::clamp(s.param("collar"), 0.0, 0.9); collar > 0) {
        // The collar is taken out of a copy of the recipe, so the nested call reads the default of
        // 0, skips this branch and draws. Left in, it would shrink the body again on every call
        // without end.
        ArtRecipe below = s;
        below.params.erase("collar");
        // Only the height shrinks. With a height of 200 and a collar of 0.25, the body is drawn
        // 150 high and moved down by 50. The clamp to 0.9 keeps at least a tenth of the frame for
        // it.
        const Pen q{p.cr, p.w, p.h * (1 - collar), p.u};
        cairo_save(p.cr);
        cairo_translate(p.cr, 0, p.h * collar);
        drawZombieTorso(q, below);
        cairo_restore(p.cr);
        return;
    }
    const Words w(s.detail);
    const ZombieKind k = zombieKindOf(w);
    const ZombieLook& L = zombieLookOf(k);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double W = p.w, H = p.h;
    const Col cloth = hex(L.cloth);
    // Shorts take the trim colour; long trousers are a brown tinged with the cloth, so they go
    // with the coat.
    const Col trousers = L.shorts ? hex(L.trim) : mix(hex(0x4a4036), cloth, 0.25);
    // a body whose outline is its clothes': round (a belly, a snowman, fur,
    // a diving suit), torn at the hem (rags, vines, a sack), square at the
    // shoulders (a jacket, a uniform, armour), slim at the waist (a wetsuit,
    // a vest, bare skin), scalloped (a shell), or plain
    enum class Cut { Plain, Round, Torn, Square, Slim, Scalloped };
    Cut cut = Cut::Plain;
    switch (L.outfit) {
    case Outfit::Belly:
    case Outfit::SnowBody:
    case Outfit::Fur:
    case Outfit::DivingSuit:
        cut = Cut::Round;
        break;
    case Outfit::Rags:
    case Outfit::Brute:
    case Outfit::Vines:
    case Outfit::Sack:
        cut = Cut::Torn;
        break;
    case Outfit::Suit:
    case Outfit::Uniform:
    case Outfit::Armour:
    case Outfit::Trench:
    case Outfit::Courier:
    case Outfit::Parka:
        cut = Cut::Square;
        break;
    case Outfit::Wetsuit:
    case Outfit::Tracksuit:
    case Outfit::Bikini:
    case Outfit::Bare:
    case Outfit::Tank:
    case Outfit::Lifeguard:
    case Outfit::SkiJacket:
    case Outfit::Scales:
        cut = Cut::Slim;
        break;
    case Outfit::Shell:
        cut = Cut::Scalloped;
        break;
    // An outfit not named above keeps the plain outline, so a new one works without a case here.
    default:
        break;
    }
    // The outline is needed three times, for the fill, the clip and the last stroke, and cairo
    // empties the path when it clips or strokes, so it is built afresh each time. The edges stay
    // lw inside the frame, which leaves room for the outer half of the stroke.
    const auto bodyPath = [&] {
        cairo_new_path(cr);
        switch (cut) {
        case Cut::Square:
            cairo_move_to(cr, lw, lw);
            cairo_line_to(cr, W - lw, lw);
            cairo_line_to(cr, W - lw, H * 0.12);
            cairo_line_to(cr, W * 0.8, H * 0.5);
            cairo_line_to(cr, W * 0.86, H - lw);
            cairo_line_to(cr, W * 0.14, H - lw);
            cairo_line_to(cr, W * 0.2, H * 0.5);
            cairo_line_to(cr, lw, H * 0.12);
            break;
        case Cut::Slim:
            cairo_move_to(cr, W * 0.18, lw);
            cairo_line_to(cr, W * 0.82, lw);
            cairo_curve_to(cr, W - lw, lw, W - lw, H * 0.2, W * 0.92, H * 0.3);
            // The flank draws in to a waist about the middle and widens again to 0.8 W at the hem.
            // The left side repeats the same numbers taken from W, so a change to one side needs
            // its mirror.
            cairo_curve_to(cr, W * 0.72, H * 0.5, W * 0.7, H * 0.65, W * 0.8, H - lw);
            cairo_line_to(cr, W * 0.2, H - lw);
            cairo_curve_to(cr, W * 0.3, H * 0.65, W * 0.28, H * 0.5, W * 0.08, H * 0.3);
            cairo_curve_to(cr, lw, H * 0.2, lw, lw, W * 0.18, lw);
            break;
        case Cut::Round:
            cairo_move_to(cr, W * 0.25, lw);
            cairo_line_to(cr, W * 0.75, lw);
            // The control points lie outside the frame, but the curve doesn't reach them: halfway
            // down it is at about 0.96 W, so the belly stays inside.
            cairo_curve_to(cr, W * 1.05, H * 0.15, W * 1.02, H * 0.8, W * 0.75, H - lw);
            cairo_line_to(cr, W * 0.25, H - lw);
            cairo_curve_to(cr, -W * 0.02, H * 0.8, -W * 0.05, H * 0.15, W * 0.25, lw);
            break;
        case Cut::Torn:
        case Cut::Plain:
        case Cut::Scalloped:
            cairo_move_to(cr, W * 0.18, lw);
            cairo_line_to(cr, W * 0.82, lw);
            cairo_curve_to(cr, W - lw, lw, W - lw, H * 0.2, W - lw, H * 0.3);
            if (cut == Cut::Scalloped)
                for (int i = 1; i <= 4; ++i)
                    cairo_curve_to(cr, W * 0.78, H * (0.3 + 0.16 * i - 0.1), W * 0.78, H * (0.3 + 0.16 * i - 0.06),
                                   W - lw - W * 0.12 * i / 4, H * (0.3 + 0.16 * i));
            // The torn cut goes on from this corner with five points towards the left, the odd
            // ones raised by 0.12 H. The first is at about 0.75 W and the last at 0.25 W, which
            // gives three notches in the hem.
            cairo_line_to(cr, W * 0.88, H - lw);
            if (cut == Cut::Torn)
                for (int i = 1; i < 6; ++i)
                    cairo_line_to(cr, W * (0.88 - 0.76 * i / 6), H - lw - (i % 2 ? H * 0.12 : 0));
            cairo_line_to(cr, W * 0.12, H - lw);
            // The left flank is walked upwards, so i counts down. At i = 0 the last scallop ends
            // at (lw, 0.3 H), the same point the straight side reaches, and the shoulder curve can
            // start there for either.
            if (cut == Cut::Scalloped)
                for (int i = 3; i >= 0; --i)
                    cairo_curve_to(cr, W * 0.22, H * (0.3 + 0.16 * i + 0.1), W * 0.22, H * (0.3 + 0.16 * i + 0.06),
                                   lw + W * 0.12 * i / 4, H * (0.3 + 0.16 * i));
            else
                cairo_line_to(cr, lw, H * 0.3);
            cairo_curve_to(cr, lw, H * 0.2, lw, lw, W * 0.18, lw);
            break;
        }
        cairo_close_path(cr);
    };
    bodyPath();
    inked(p, cloth);
    // A clip can only be narrowed, never widened, so the state is saved first and the restore
    // after the shading takes the clip away.
    cairo_save(cr);
    bodyPath();
    cairo_clip(cr);
    // The seed comes from the kind's key, so the scatter of fur depends on the kind and not on the
    // order in which bodies are drawn.
    drawZombieOutfit(p, L, hashName(k.key));
    // These three outfits have a lower half of their own: the snowman's belly, the bikini's cloth
    // and the diving suit's canvas would be hidden by trousers.
    if (L.outfit != Outfit::SnowBody && L.outfit != Outfit::Bikini && L.outfit != Outfit::DivingSuit) {
        // trousers under a belt
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, H * 0.84, W, H * 0.16);
        setCol(cr, trousers);
        cairo_fill(cr);
        // The belt spans 0.82 to 0.86 H and the trousers start at 0.84 H. The overlap, with the
        // belt on top, hides the seam between cloth and trousers.
        cairo_rectangle(cr, 0, H * 0.82, W, H * 0.04);
        setCol(cr, hex(0x3a2a1e));
        cairo_fill(cr);
    }
    // the cloth lit from above and rounded at its flanks: a light over the
    // shoulders, a shade gathering to the hem and along both sides, over the
    // clothes and all they show
    const auto veil = [&](double x1, double y1, std::initializer_list<std::array<double, 3>> stops) {
        // stops: {offset, white (1) or black (0), opacity}
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, x1, y1);
        // The second number is used for red, green and blue alike, so a stop is a pure grey: 1 for
        // white and 0 for black.
        for (const auto& st : stops) cairo_pattern_add_color_stop_rgba(g, st[0], st[1], st[1], st[1], st[2]);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_set_source(cr, g);
        // The context holds its own reference to the pattern once it is the source, so ours can be
        // dropped before the fill.
        cairo_pattern_destroy(g);
        cairo_fill(cr);
    };
    // Two stops share the offset 0.45 so that white changes to black where both are fully
    // transparent. The light fades out from 0.18 at the top, and the shade grows from nothing to
    // 0.3 at the hem.
    veil(0, H, {{0, 1, 0.18}, {0.45, 1, 0}, {0.45, 0, 0}, {1, 0, 0.3}});
    veil(W, 0, {{0, 0, 0.28}, {0.5, 0, 0}, {1, 0, 0.28}});
    // The clip has to go before the last stroke. The line is centred on the outline, and its outer
    // half would be cut off. Stroking again also covers whatever the outfit painted over the first
    // edge.
    cairo_restore(cr);
    bodyPath();
    setCol(cr, dark(cloth, 0.45));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------
// What a zombie carries, on its card: held out in front of it (the hand at
// (hx, hy)), on its back or in place of its legs.

void drawZombieCarried(const Pen& p, const ZombieLook& L, double hx, double hy, double bodyTop, double bodyH,
                       double bw) {
    // Nothing is clipped here, so each shape must keep itself on the card. Things in the hand are
    // placed from (hx, hy), things worn from the card's middle and the body's top and height, and
    // sizes follow the body's width bw or the card's height.
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const double cx = W / 2;
    const Col trim = hex(L.trim);
    cairo_new_path(cr);
    switch (L.carried) {
    case Carried::None:
    // Nothing is drawn here for these three.
    case Carried::Claws:
    case Carried::Propeller:
        return;
    case Carried::Club:
    case Carried::Log:
    case Carried::Cane: {
        const double len = L.carried == Carried::Log ? H * 0.3 : H * 0.22;
        const Col c = L.carried == Carried::Cane ? hex(0x202020) : hex(0x8a5a2a);
        const double wide = L.carried == Carried::Log ? bw * 0.2 : bw * 0.1;
        // The same line is drawn twice, first wider by lw and darker. Half of lw then shows along
        // each side of the second line as its edge.
        strokeLine(p, hx, hy + len * 0.3, hx + len * 0.3, hy - len * 0.7, wide + lw, dark(c, 0.5));
        strokeLine(p, hx, hy + len * 0.3, hx + len * 0.3, hy - len * 0.7, wide, c);
        if (L.carried == Carried::Club) {
            oval(cr, hx + len * 0.3, hy - len * 0.7, wide * 1.1, wide * 1.1);
            inked(p, c);
        }
        return;
    }
    case Carried::Kite:
        // The kite is tied to the card's upper right corner, not to the hand. Only its string,
        // from the lowest corner at 0.3 H, follows the hand.
        cairo_move_to(cr, W - lw * 2, H * 0.05);
        cairo_line_to(cr, W - bw * 0.3, H * 0.15);
        cairo_line_to(cr, W - bw * 0.25, H * 0.3);
        cairo_line_to(cr, W - bw * 0.05, H * 0.2);
        cairo_close_path(cr);
        inked(p, trim);
        strokeLine(p, W - bw * 0.25, H * 0.3, hx, hy, std::max(1.0, lw * 0.5), kInk);
        return;
    case Carried::Board:
    case Carried::Skis:
        if (L.carried == Carried::Board) {
            // With the origin moved and tilted, the board and the stripe along it can be drawn
            // upright about (0, 0) and lean together, by 0.2 radians or about 11 degrees. The
            // restore puts the card's own axes back.
            cairo_save(cr);
            cairo_translate(cr, cx - bw * 0.75, bodyTop + bodyH * 0.5);
            cairo_rotate(cr, -0.2);
            oval(cr, 0, 0, bw * 0.18, H * 0.3);
            inked(p, trim);
            strokeLine(p, 0, -H * 0.28, 0, H * 0.28, std::max(1.0, lw), kWhiteC);
            cairo_restore(cr);
        } else {
            for (int i = 0; i < 2; ++i)
                strokeLine(p, cx - bw * 0.7 + i * bw * 0.12, bodyTop - H * 0.05, cx - bw * 0.55 + i * bw * 0.12,
                           H * 0.9, std::max(2.0, bw * 0.08), trim);
        }
        return;
    case Carried::Umbrella: {
        // held up, its canopy leaning back over the zombie as far as the
        // card's side needs, so that it stays whole on the card
        const double r = bw * 0.6, top = hy - H * 0.22, ux = std::min(hx, W - r - lw * 1.5);
        // The handle slants when the canopy has to move inwards. On a card 200 wide with bw 80, lw
        // 2 and the hand at 170, r is 48 and ux is 149, so the canopy ends at 197 and its edge
        // line still fits.
        strokeLine(p, hx, hy, ux, top, std::max(1.0, lw), kInk);
        cairo_new_path(cr);
        // From pi to 2 pi the arc passes over the top, and closing the path draws the flat lower
        // edge.
        cairo_arc(cr, ux, top, r, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, hex(0x3a3a5a));
        return;
    }
    case Carried::Wings:
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * bw * 0.3, bodyTop + bodyH * 0.2);
            // The wing starts at the body but its tip is set by the card's width, at 0.47 W from
            // the middle, so the span stays the same for thin and stout zombies.
            cairo_curve_to(cr, cx + side * bw * 1.3, bodyTop - bodyH * 0.5, cx + side * W * 0.48, bodyTop,
                           cx + side * W * 0.47, bodyTop + bodyH * 0.5);
            cairo_curve_to(cr, cx + side * bw, bodyTop + bodyH * 0.3, cx + side * bw * 0.7, bodyTop + bodyH * 0.6,
                           cx + side * bw * 0.3, bodyTop + bodyH * 0.5);
            cairo_close_path(cr);
            inked(p, hex(0xf0f0f8));
        }
        return;
    case Carried::Backpack:
    case Carried::Jetpack:
    case Carried::Bag:
    case Carried::Glider:
        rrect(cr, cx - bw * 0.95, bodyTop + bodyH * 0.1, bw * 0.45, bodyH * 0.7, bw * 0.1);
        inked(p, L.carried == Carried::Jetpack ? hex(0x9aa0a8) : trim);
        if (L.carried == Carried::Jetpack) {
            cairo_new_path(cr);
            // The flame starts at 0.8 of the body's height, which is the pack's lower edge (0.1 +
            // 0.7), and points down to 1.15.
            cairo_move_to(cr, cx - bw * 0.85, bodyTop + bodyH * 0.8);
            cairo_line_to(cr, cx - bw * 0.72, bodyTop + bodyH * 1.15);
            cairo_line_to(cr, cx - bw * 0.6, bodyTop + bodyH * 0.8);
            cairo_close_path(cr);
            inked(p, hex(0xf08020));
        } else if (L.carried == Carried::Glider) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - W * 0.48, bodyTop);
            cairo_line_to(cr, cx + W * 0.48, bodyTop);
            cairo_line_to(cr, cx, bodyTop - H * 0.12);
            cairo_close_path(cr);
            inked(p, trim);
        }
        return;
    case Carried::Tail: {
        // a fish's tail in place of legs
        const double top = bodyTop + bodyH * 0.9;
        // The tail's top is tied to the body and overlaps its last tenth, while the fin is placed
        // by the card's height. The shape stretches between the two, so it joins the body wherever
        // that ends.
        cairo_move_to(cr, cx - bw * 0.4, top);
        cairo_curve_to(cr, cx - bw * 0.4, H * 0.75, cx, H * 0.8, cx + bw * 0.1, H * 0.85);
        cairo_line_to(cr, cx + bw * 0.6, H * 0.75);
        cairo_line_to(cr, cx + bw * 0.5, H - lw);
        cairo_line_to(cr, cx + bw * 0.05, H * 0.9);
        cairo_curve_to(cr, cx - bw * 0.3, H * 0.88, cx + bw * 0.5, H * 0.7, cx + bw * 0.4, top);
        cairo_close_path(cr);
        inked(p, hex(0x3aa0a0));
        return;
    }
    case Carried::Bubble:
        // The centre is raised by the same 0.35 bw as the bubble's size, so it rests on the hand.
        oval(cr, hx, hy - bw * 0.35, bw * 0.35, bw * 0.35);
        fillStroke(p, alpha(hex(0xa0e0ff), 0.35), hex(0x60b0e0), lw);
        return;
    case Carried::Jellyfish:
        // An arc is joined by a line to any point already on the path, so this relies on the path
        // having been cleared before the switch.
        cairo_arc(cr, hx, hy - bw * 0.1, bw * 0.25, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, hex(0xe090e0));
        for (int i = -1; i <= 1; ++i)
            strokeLine(p, hx + i * bw * 0.12, hy - bw * 0.1, hx + i * bw * 0.15, hy + bw * 0.25,
                       std::max(1.0, lw * 0.6), hex(0xc060c0));
        return;
    case Carried::Snowball:
        oval(cr, hx, hy - bw * 0.15, bw * 0.16, bw * 0.16);
        inked(p, hex(0xf4f8ff));
        return;
    case Carried::Briefcase:
    case Carried::Boombox:
    case Carried::Shield:
        // One box serves all three, with its top edge just above the hand so that it seems to hang
        // from it. The shield is twice as deep as the others.
        rrect(cr, hx - bw * 0.3, hy - bw * 0.05, bw * 0.6, bw * (L.carried == Carried::Shield ? 0.8 : 0.4), bw * 0.06);
        inked(p, L.carried == Carried::Briefcase ? hex(0x5a3a1a)
                 : L.carried == Carried::Shield  ? hex(0x8a9098)
                                                 : hex(0x303038));
        if (L.carried == Carried::Boombox)
            for (int side : {-1, 1}) {
                oval(cr, hx + side * bw * 0.15, hy + bw * 0.15, bw * 0.1, bw * 0.1);
                inked(p, hex(0x808088));
            }
        return;
    case Carried::Banjo:
        oval(cr, hx, hy + bw * 0.1, bw * 0.25, bw * 0.25);
        inked(p, hex(0xf0e0c0));
        strokeLine(p, hx, hy + bw * 0.1, hx + bw * 0.5, hy - bw * 0.5, std::max(1.5, bw * 0.07), hex(0x8a5a2a));
        return;
    case Carried::Pizza:
        cairo_move_to(cr, hx - bw * 0.3, hy - bw * 0.1);
        cairo_line_to(cr, hx + bw * 0.3, hy - bw * 0.1);
        cairo_line_to(cr, hx, hy + bw * 0.4);
        cairo_close_path(cr);
        inked(p, hex(0xf0c050));
        // Stepping by 2 gives only -1 and 1, one slice of topping on each side of the middle.
        for (int i = -1; i <= 1; i += 2) {
            oval(cr, hx + i * bw * 0.08, hy + bw * 0.02, bw * 0.05, bw * 0.05);
            setCol(cr, hex(0xc03030));
            cairo_fill(cr);
        }
        return;
    case Carried::Tentacles:
        for (int i = 0; i < 4; ++i) {
            cairo_new_path(cr);
            const double x = cx - bw * 0.4 + bw * 0.27 * i;
            cairo_move_to(cr, x, bodyTop + bodyH * 0.8);
            // The factor i - 1.5 fans the tips out evenly about the middle: -0.3, -0.1, 0.1 and
            // 0.3 of bw for the four.
            cairo_curve_to(cr, x - bw * 0.3, H * 0.7, x + bw * 0.3, H * 0.8, x + (i - 1.5) * bw * 0.2, H * 0.95);
            setCol(cr, hex(0x6a3a8a));
            cairo_set_line_width(cr, std::max(2.0, bw * 0.1));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        return;
    case Carried::Plunger:
    case Carried::Trident:
    case Carried::Spear:
        // The three share a shaft from 0.1 H below the hand to 0.25 H above it. The heads below
        // start at about that upper end, so they must move with it.
        strokeLine(p, hx, hy + H * 0.1, hx, hy - H * 0.25, std::max(1.5, bw * 0.06), hex(0x8a5a2a));
        cairo_new_path(cr);
        if (L.carried == Carried::Plunger) {
            cairo_arc(cr, hx, hy - H * 0.25, bw * 0.16, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            inked(p, hex(0xc02020));
        } else if (L.carried == Carried::Spear) {
            // The spear's head starts at 0.24 H, a little under the shaft's end at 0.25 H, so it
            // covers the end.
            cairo_move_to(cr, hx - bw * 0.08, hy - H * 0.24);
            cairo_line_to(cr, hx, hy - H * 0.34);
            cairo_line_to(cr, hx + bw * 0.08, hy - H * 0.24);
            cairo_close_path(cr);
            inked(p, hex(0xb0b0a8));
        } else {
            for (int i = -1; i <= 1; ++i)
                strokeLine(p, hx + i * bw * 0.12, hy - H * 0.25, hx + i * bw * 0.12, hy - H * 0.32,
                           std::max(1.5, bw * 0.05), hex(0xf0c030));
            // The crossbar joins the feet of the three prongs to the shaft, at the height where
            // all of them meet.
            strokeLine(p, hx - bw * 0.12, hy - H * 0.25, hx + bw * 0.12, hy - H * 0.25, std::max(1.5, bw * 0.05),
                       hex(0xf0c030));
        }
        return;
    case Carried::Bait:
        oval(cr, hx, hy - bw * 0.1, bw * 0.2, bw * 0.15);
        inked(p, hex(0xe890a0));
        return;
    }
}

} // namespace resgen::art
