// The faces every figure makes: which face a frame's words ask for, and the
// eyes and mouth of each face, for people and zombies alike.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// Picks one expression from a frame's words and draws the eyes and mouth that go with it. The
// whole words are tested first, top down, and the first test that holds decides, so the letter
// codes count only when none of them does. The two drawing methods switch on the same Face but
// share no state beyond the pen. Both work around a centre passed in, with offsets and sizes
// scaled by r, and only line widths have a floor, of 1.
Face faceOf(const Words& w) {
    if (w.any({"angry", "war"})) return Face::Angry;
    if (w.any({"scared", "shock"})) return Face::Scared;
    if (w.any({"hit", "hurt"})) return Face::Hurt;
    if (w.any({"dead", "knocked"})) return Face::Out;
    if (w.any({"asleep", "sleep"})) return Face::Asleep;
    if (w.any({"happy", "laugh"})) return Face::Laugh;
    if (w.is("chewing")) return Face::Eat;
    if (w.is("dazed")) return Face::Dazed;
    // The letter codes of the head frames: a1 normal, a2 war-like, b1
    // laughing, c chewing, d1 scared, d2 hurt, e dazed, f stunned, g out.
    for (auto it = w.tokens.rbegin(); it != w.tokens.rend(); ++it) {
        const std::string& t = *it;
        // The tokens are walked from last to first and the first code found settles the face: with
        // "d2" followed by "a1" the result is Normal, not Hurt. The length test comes first, so
        // t[0] and t[1] are in range, and the cast keeps isdigit defined for negative chars.
        if (t.size() == 2 && t[0] >= 'a' && t[0] <= 'g' && std::isdigit(static_cast<unsigned char>(t[1]))) {
            switch (t[0]) {
            case 'a':
                return t[1] == '2' ? Face::Angry : Face::Normal;
            case 'b':
                return Face::Laugh;
            case 'c':
                return Face::Eat;
            case 'd':
                // A d with any digit other than 1 or 2 falls to Dazed, the same face as e.
                return t[1] == '1' ? Face::Scared : t[1] == '2' ? Face::Hurt : Face::Dazed;
            case 'e':
                return Face::Dazed;
            case 'f':
                return Face::Stunned;
            default:
                return Face::Out;
            }
        }
    }
    return Face::Normal;
}

// Draws each eye in turn, side -1 being the left and 1 the right, so multiplying by side mirrors
// an offset about the nose. The lit flag matters only to zombies, and only for faces that reach
// the default case.
void eyes(const Pen& p, double cx, double cy, double r, Face f, bool zombie, bool lit) {
    cairo_t* cr = p.cr;
    double ex = r * 0.42, er = r * 0.2;
    double lw = std::max(1.0, r * 0.09);
    for (int side : {-1, 1}) {
        double x = cx + side * ex;
        // A zombie's right eye is a quarter larger, which makes its stare lopsided. Everything
        // built from rr grows with it, while the brows use er and stay even.
        double rr = er * (zombie && side > 0 ? 1.25 : 1.0);
        switch (f) {
        case Face::Hurt:
            if (!zombie) {
                // The hunter winces: each eye squeezed shut into a chevron
                // pointing at the nose, not crossed out as when he is out.
                cairo_new_path(cr);
                cairo_move_to(cr, x + side * rr, cy - rr * 0.9);
                cairo_line_to(cr, x - side * rr * 0.6, cy);
                cairo_line_to(cr, x + side * rr, cy + rr * 0.9);
                setCol(cr, kInk);
                cairo_set_line_width(cr, lw * 1.2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
                break;
            }
            // A hurt zombie gets the same crossed eyes as one that is out.
            [[fallthrough]];
        case Face::Out:
            strokeLine(p, x - rr, cy - rr, x + rr, cy + rr, lw, kInk);
            strokeLine(p, x - rr, cy + rr, x + rr, cy - rr, lw, kInk);
            break;
        case Face::Asleep:
        case Face::Laugh:
            cairo_new_path(cr);
            // With y pointing down, the arc from 0 to pi is the lower half, a closed lid, and from
            // pi to 2 pi the upper half, a merry arch. The arch is moved down a little to sit
            // nearer the eye's middle.
            cairo_arc(cr, x, cy + (f == Face::Laugh ? rr * 0.4 : 0), rr, f == Face::Laugh ? M_PI : 0,
                      f == Face::Laugh ? 2 * M_PI : M_PI);
            setCol(cr, kInk);
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            break;
        case Face::Dazed:
        case Face::Stunned: {
            oval(cr, x, cy, rr * 1.1, rr * 1.1);
            fillStroke(p, kWhiteC, kInk, lw * 0.8);
            cairo_new_path(cr);
            // The spiral turns 0.55 radians a step, so 23 steps make about two turns. It ends at
            // roughly 0.86 rr, inside the white's 1.1 rr.
            for (int i = 0; i < 24; ++i) {
                double a = i * 0.55, d = rr * 0.9 * i / 24;
                double px = x + std::cos(a) * d, py = cy + std::sin(a) * d;
                if (i == 0)
                    cairo_move_to(cr, px, py);
                else
                    cairo_line_to(cr, px, py);
            }
            setCol(cr, kInk);
            cairo_set_line_width(cr, lw * 0.7);
            cairo_stroke(cr);
            break;
        }
        default: {
            // Fear widens the white and shrinks the pupil: with r 10 and rr 2, the white's radius
            // goes from 2.3 to 3.1 and the pupil's from 1.1 to 0.7.
            double big = f == Face::Scared ? 1.35 : 1.0;
            oval(cr, x, cy, rr * 1.15 * big, rr * 1.15 * big);
            if (zombie && lit) {
                // a zombie's eyeball is round, yellowing towards its rim
                radial(cr, x - rr * 0.3, cy - rr * 0.3, rr * 1.5 * big, hex(0xfbf8dc), hex(0xd8c8a0));
                // The path has to survive the fill, because the stroke below outlines the same
                // oval.
                cairo_fill_preserve(cr);
                setCol(cr, kInk);
                cairo_set_line_width(cr, lw * 0.7);
                cairo_stroke(cr);
            } else {
                fillStroke(p, zombie ? hex(0xf4f0c8) : kWhiteC, kInk, lw * 0.7);
            }
            double pr = rr * (f == Face::Scared ? 0.35 : 0.55);
            // A zombie's pupils drift apart, each towards its outer side, while a person's both
            // shift right and so look the same way.
            oval(cr, x + (zombie ? side * rr * 0.2 : rr * 0.15), cy + rr * 0.1, pr, pr);
            setCol(cr, f == Face::Angry && zombie ? hex(0x8a1010) : kInk);
            cairo_fill(cr);
        }
        }
    }
    // Brows say angry and scared.
    if (f == Face::Angry || f == Face::Scared) {
        for (int side : {-1, 1}) {
            double x = cx + side * ex;
            // Smaller y is higher: angry brows dip towards the nose, from 2.3 er above the eye's
            // centre down to 1.1, and scared ones rise towards it, from 1.5 to 2.2.
            double inner = f == Face::Angry ? cy - er * 1.1 : cy - er * 2.2;
            double outer = f == Face::Angry ? cy - er * 2.3 : cy - er * 1.5;
            strokeLine(p, x - side * er * 1.3, inner, x + side * er * 1.3, outer, lw * 1.3, kInk);
        }
    }
}

// Zombies and people share the open and the angry mouths. For Hurt and Out the cases fall through
// in order, so a zombie ends at the zigzag while a person breaks out earlier.
void mouth(const Pen& p, double cx, double cy, double r, Face f, bool zombie) {
    cairo_t* cr = p.cr;
    double lw = std::max(1.0, r * 0.09);
    switch (f) {
    case Face::Eat:
    case Face::Scared:
    case Face::Laugh: {
        double ry = f == Face::Eat ? r * 0.28 : f == Face::Laugh ? r * 0.22 : r * 0.2;
        oval(cr, cx, cy, r * (f == Face::Scared ? 0.18 : 0.32), ry);
        fillStroke(p, hex(0x5a1a1a), kInk, lw * 0.8);
        if (zombie) {
            // teeth
            for (int i = -1; i <= 1; i += 2) {
                // Two upper teeth, each 0.12 r wide and centred 0.08 r off the middle, leave a gap
                // of 0.04 r. Their height follows ry, so they stay in the upper half of the mouth.
                cairo_rectangle(cr, cx + i * r * 0.08 - r * 0.06, cy - ry * 0.95, r * 0.12, ry * 0.45);
                setCol(cr, hex(0xf0ead0));
                cairo_fill(cr);
            }
        }
        break;
    }
    case Face::Angry: {
        cairo_rectangle(cr, cx - r * 0.34, cy - r * 0.08, r * 0.68, r * 0.2);
        fillStroke(p, hex(0xf0ead0), kInk, lw * 0.8);
        // Three lines split the bar into four teeth, the outer two wider.
        for (int i = -1; i <= 1; ++i)
            strokeLine(p, cx + i * r * 0.12, cy - r * 0.08, cx + i * r * 0.12, cy + r * 0.12, lw * 0.5, kInk);
        break;
    }
    case Face::Hurt:
        if (!zombie) {
            // gritted teeth in a wide grimace
            cairo_rectangle(cr, cx - r * 0.32, cy - r * 0.1, r * 0.64, r * 0.2);
            fillStroke(p, kWhiteC, kInk, lw * 0.8);
            strokeLine(p, cx - r * 0.32, cy, cx + r * 0.32, cy, lw * 0.5, kInk);
            for (int i = -1; i <= 1; ++i)
                strokeLine(p, cx + i * r * 0.13, cy - r * 0.1, cx + i * r * 0.13, cy + r * 0.1, lw * 0.5, kInk);
            break;
        }
        [[fallthrough]];
    case Face::Out:
        // A person's Hurt has already left the switch, so a person gets here only when out.
        if (!zombie && f == Face::Out) {
            // knocked out: the mouth hangs open, the tongue lolling
            oval(cr, cx, cy, r * 0.2, r * 0.14);
            fillStroke(p, hex(0x5a1a1a), kInk, lw * 0.8);
            oval(cr, cx + r * 0.06, cy + r * 0.13, r * 0.1, r * 0.09);
            fillStroke(p, hex(0xe86a7a), kInk, lw * 0.6);
            break;
        }
        [[fallthrough]];
    case Face::Dazed:
    case Face::Stunned:
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.3, cy + r * 0.05);
        // Odd points go up and even ones down, giving two peaks across 0.6 r that end level with
        // the start.
        for (int i = 1; i <= 4; ++i)
            cairo_line_to(cr, cx - r * 0.3 + i * r * 0.15, cy + ((i & 1) ? -r * 0.07 : r * 0.05));
        setCol(cr, kInk);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        break;
    default:
        cairo_new_path(cr);
        if (zombie) {
            cairo_move_to(cr, cx - r * 0.3, cy);
            cairo_curve_to(cr, cx - r * 0.1, cy + r * 0.08, cx + r * 0.1, cy - r * 0.08, cx + r * 0.3, cy + r * 0.02);
        } else {
            // The arc from 36 to 144 degrees is the bottom of a circle centred above the mouth,
            // which makes a slight smile. Asleep uses it too.
            cairo_arc(cr, cx, cy - r * 0.15, r * 0.28, 0.2 * M_PI, 0.8 * M_PI);
        }
        setCol(cr, kInk);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        if (zombie) {
            // A single tooth hangs from the middle of the lip line, drawn after the stroke so that
            // it covers it.
            cairo_rectangle(cr, cx - r * 0.05, cy, r * 0.1, r * 0.1);
            setCol(cr, hex(0xf0ead0));
            cairo_fill(cr);
        }
    }
}
} // namespace resgen::art
