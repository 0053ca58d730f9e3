// Creatures: the animals of the areas and the lagoon's bottom fish.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

void drawCreature(const Pen& p, const Words& w, int phase) {
    cairo_t* cr = p.cr;
    Col c = hex(0x8a7a6a);
    if (w.any({"wolf", "worlf"})) c = hex(0x7a7a88);
    if (w.has("shark")) c = hex(0x6a8aa8);
    if (w.has("bat")) c = hex(0x4a3a5a);
    if (w.has("pelican")) c = hex(0xf0f0f0);
    if (w.has("owl")) c = hex(0xa8805a);
    if (w.has("pigeon")) c = hex(0x9aa0b0);
    if (w.any({"jellyfish", "jelly"})) c = alpha(hex(0xe89ad8), 0.85);
    if (w.any({"fish", "seamonster"})) c = hex(0x5aa88a);
    if (w.has("crab")) c = hex(0xe0603a);
    if (w.any({"spider", "dragon"})) c = hex(0x5a3a6a);
    if (w.has("chicken")) c = hex(0xf8f0e0);
    const double l = p.line();
    const double bob = phase >= 0 ? std::sin(phase * 0.8) * p.h * 0.05 : 0;
    if (w.has("tentacle")) {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w / 2, 0);
        for (int i = 1; i <= 8; ++i)
            cairo_line_to(cr, p.w / 2 + std::sin(i + (phase > 0 ? phase : 0)) * p.w * 0.3, p.h * i / 8);
        setCol(cr, c);
        cairo_set_line_width(cr, std::max(1.0, p.w * 0.35));
        cairo_stroke(cr);
        return;
    }
    if (w.has("jellyfish")) {
        // a jellyfish's parts: its bell a pink dome with a frilled rim, its
        // membrane the skirt under the bell, its tail the frilly arms
        const Col jelly = alpha(hex(0xe89ad8), 0.85);
        if (w.has("membrane")) {
            cairo_move_to(cr, l, p.h * 0.2);
            for (int i = 0; i <= 6; ++i)
                cairo_curve_to(cr, p.w * (i - 0.5) / 6, p.h * 0.2, p.w * (i - 0.5) / 6, p.h * 0.9, p.w * i / 6,
                               p.h * 0.6);
            cairo_line_to(cr, p.w - l, p.h * 0.2);
            cairo_close_path(cr);
            inked(p, light(jelly, 0.3));
        } else if (w.has("tail")) {
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, p.w / 2 + k * p.w * 0.2, l);
                for (int i = 1; i <= 6; ++i)
                    cairo_line_to(cr, p.w / 2 + k * p.w * 0.2 + ((i & 1) ? 1 : -1) * p.w * 0.12, p.h * i / 6 - l);
                setCol(cr, dark(jelly, 0.85));
                cairo_set_line_width(cr, std::max(1.5, p.w * 0.14));
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            }
        } else {
            cairo_move_to(cr, l, p.h * 0.7 + bob);
            cairo_curve_to(cr, l, p.h * 0.05, p.w - l, p.h * 0.05, p.w - l, p.h * 0.7 + bob);
            for (int i = 5; i >= 0; --i)
                cairo_curve_to(cr, p.w * (i + 0.8) / 6, p.h * 0.85, p.w * (i + 0.2) / 6, p.h * 0.85, p.w * i / 6 + l,
                               p.h * 0.7 + bob);
            cairo_close_path(cr);
            hide(p, jelly, p.h * 0.1, p.h * 0.85, Coat::Smooth, 0x6a656c6cu);
            oval(cr, p.w * 0.36, p.h * 0.3 + bob, p.w * 0.1, p.h * 0.06);
            setCol(cr, alpha(kWhiteC, 0.6));
            cairo_fill(cr);
        }
        return;
    }
    if (w.has("crab")) {
        // a red crab seen from the front: a wide shell, two raised pincers,
        // three legs a side and two eyes on stalks
        for (int side : {-1, 1}) {
            for (int i = 0; i < 3; ++i)
                strokeLine(p, p.w / 2 + side * p.w * 0.2, p.h * (0.6 + 0.08 * i),
                           p.w / 2 + side * p.w * (0.4 + 0.03 * i), p.h - l - (2 - i) * p.h * 0.08, std::max(1.0, l),
                           dark(c, 0.7));
            strokeLine(p, p.w / 2 + side * p.w * 0.2, p.h * 0.5, p.w / 2 + side * p.w * 0.36, p.h * 0.25,
                       std::max(1.0, l * 1.2), dark(c, 0.7));
            oval(cr, p.w / 2 + side * p.w * 0.38, p.h * 0.2, p.w * 0.09, p.h * 0.16);
            hide(p, c, p.h * 0.04, p.h * 0.36, Coat::Smooth, 0x636c6177u + side);
            cairo_move_to(cr, p.w / 2 + side * p.w * 0.38, p.h * 0.2);
            cairo_line_to(cr, p.w / 2 + side * p.w * 0.47, p.h * 0.04);
            cairo_line_to(cr, p.w / 2 + side * p.w * 0.42, p.h * 0.24);
            cairo_close_path(cr);
            setCol(cr, kInk);
            cairo_fill(cr);
        }
        oval(cr, p.w / 2, p.h * 0.6, p.w * 0.26, p.h * 0.24);
        hide(p, c, p.h * 0.36, p.h * 0.84, Coat::Smooth, 0x63726162u);
        for (int side : {-1, 1}) {
            strokeLine(p, p.w / 2 + side * p.w * 0.06, p.h * 0.42, p.w / 2 + side * p.w * 0.08, p.h * 0.26,
                       std::max(1.0, l * 0.7), dark(c, 0.7));
            oval(cr, p.w / 2 + side * p.w * 0.08, p.h * 0.24, p.w * 0.035, p.w * 0.035);
            fillStroke(p, kWhiteC, kInk, std::max(1.0, l * 0.4));
        }
        return;
    }
    if (w.has("snake")) {
        // a green snake sliding right in waves, its head raised, a red
        // forked tongue
        const Col green = hex(0x4a9a3a);
        cairo_move_to(cr, l * 2, p.h * 0.75);
        cairo_curve_to(cr, p.w * 0.2, p.h * 0.45, p.w * 0.3, p.h * 1.15, p.w * 0.5, p.h * 0.72);
        cairo_curve_to(cr, p.w * 0.65, p.h * 0.55, p.w * 0.7, p.h * 0.75, p.w * 0.78, p.h * 0.45);
        setCol(cr, kInk);
        cairo_set_line_width(cr, p.h * 0.2 + 2 * l);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        vgradStops(cr, p.h * 0.35, p.h * 0.95, {{0, light(green, 0.35)}, {0.45, green}, {1, dark(green, 0.6)}});
        cairo_set_line_width(cr, p.h * 0.2);
        cairo_stroke(cr);
        // its scales, in rows along the body's two waves
        const double pts[2][4][2] = {{{2 * l / p.w, 0.75}, {0.2, 0.45}, {0.3, 1.15}, {0.5, 0.72}},
                                     {{0.5, 0.72}, {0.65, 0.55}, {0.7, 0.75}, {0.78, 0.45}}};
        for (const auto& seg : pts)
            for (int i = 1; i < 9; ++i) {
                const double t = i / 9.0, a = (1 - t) * (1 - t) * (1 - t), b = 3 * (1 - t) * (1 - t) * t,
                             c2 = 3 * (1 - t) * t * t, d = t * t * t;
                const double x = p.w * (a * seg[0][0] + b * seg[1][0] + c2 * seg[2][0] + d * seg[3][0]);
                const double y = p.h * (a * seg[0][1] + b * seg[1][1] + c2 * seg[2][1] + d * seg[3][1]);
                for (const double dy : {-0.05, 0.03}) {
                    cairo_new_path(cr);
                    cairo_arc(cr, x, y + p.h * dy, p.h * 0.045, 0.15 * M_PI, 0.85 * M_PI);
                    setCol(cr, alpha(dark(green, 0.6), 0.8));
                    cairo_set_line_width(cr, std::max(0.7 * p.u, l * 0.4));
                    cairo_stroke(cr);
                }
            }
        strokeLine(p, p.w * 0.88, p.h * 0.36, p.w - l, p.h * 0.36, std::max(1.0, l * 0.6), hex(0xd8262a));
        oval(cr, p.w * 0.82, p.h * 0.36, p.w * 0.09, p.h * 0.15);
        hide(p, green, p.h * 0.2, p.h * 0.52, Coat::Scales, 0x736e6168u);
        oval(cr, p.w * 0.84, p.h * 0.3, p.w * 0.018, p.w * 0.018);
        setCol(cr, kInk);
        cairo_fill(cr);
        return;
    }
    if (w.has("duck")) {
        // a yellow rubber duck facing right: a round body with its tail
        // tipped up, a round head, an orange bill and a black eye
        const Col yellow = hex(0xf8d030);
        cairo_move_to(cr, l, p.h * 0.35);
        cairo_curve_to(cr, p.w * 0.15, p.h * 0.55, p.w * 0.3, p.h * 0.5, p.w * 0.75, p.h * 0.5);
        cairo_curve_to(cr, p.w * 0.85, p.h * 0.75, p.w * 0.7, p.h - l, p.w * 0.45, p.h - l);
        cairo_curve_to(cr, p.w * 0.15, p.h - l, p.w * 0.05, p.h * 0.8, l, p.h * 0.35);
        cairo_close_path(cr);
        hide(p, yellow, p.h * 0.35, p.h, Coat::Smooth, 0x6475636bu);
        oval(cr, p.w * 0.66, p.h * 0.32, p.w * 0.14, p.h * 0.27);
        hide(p, yellow, p.h * 0.05, p.h * 0.6, Coat::Smooth, 0x64756368u);
        cairo_move_to(cr, p.w * 0.76, p.h * 0.34);
        cairo_curve_to(cr, p.w * 0.9, p.h * 0.28, p.w * 0.98, p.h * 0.36, p.w * 0.96, p.h * 0.44);
        cairo_curve_to(cr, p.w * 0.9, p.h * 0.48, p.w * 0.8, p.h * 0.46, p.w * 0.76, p.h * 0.44);
        cairo_close_path(cr);
        inked(p, hex(0xf08a20));
        oval(cr, p.w * 0.7, p.h * 0.24, p.w * 0.025, p.h * 0.05);
        setCol(cr, kInk);
        cairo_fill(cr);
        oval(cr, p.w * 0.42, p.h * 0.68, p.w * 0.16, p.h * 0.12);
        inked(p, dark(yellow, 0.9));
        return;
    }
    if (w.has("tortoise")) {
        // an empty tortoise shell: a high dome of brown plates with a pale
        // rim along its foot
        const Col shell = hex(0x8a6a3a);
        cairo_move_to(cr, l, p.h * 0.82);
        cairo_curve_to(cr, p.w * 0.05, p.h * 0.05, p.w * 0.95, p.h * 0.05, p.w - l, p.h * 0.82);
        cairo_close_path(cr);
        hide(p, shell, p.h * 0.2, p.h * 0.82, Coat::Scales, 0x746f7274u);
        rrect(cr, l, p.h * 0.76, p.w - 2 * l, p.h * 0.2, p.h * 0.08);
        hide(p, hex(0xd8c08a), p.h * 0.76, p.h * 0.96, Coat::Smooth, 0x72696du);
        for (int i = 0; i < 3; ++i) {
            const double x = p.w * (0.28 + 0.22 * i), y = p.h * 0.48;
            cairo_new_path(cr);
            for (int k = 0; k < 6; ++k)
                cairo_line_to(cr, x + std::cos(k * M_PI / 3) * p.w * 0.09, y + std::sin(k * M_PI / 3) * p.h * 0.16);
            cairo_close_path(cr);
            hide(p, light(shell, 0.2), y - p.h * 0.16, y + p.h * 0.16, Coat::Scales, 0x706c61u + i);
        }
        return;
    }
    if (w.has("mammoth")) {
        drawMammoth(p);
        return;
    }
    if (w.any({"wolf", "worlf"})) {
        drawWolf(p, w, phase);
        return;
    }
    if (w.has("frozen")) {
        drawFrozenFish(p);
        return;
    }
    if (w.any({"bat", "owl", "pigeon", "pelican"})) {
        // a bat or a bird seen from the front, flapping: a bat's wings are
        // skin stretched between finger bones, scalloped along their edge,
        // a bird's are feathered and end in a fan of long quills
        const double flap = phase >= 0 ? std::sin(phase * 1.2) : 0.5;
        const bool bat = w.has("bat");
        const double cx = p.w / 2, tipY = p.h * (0.5 - 0.35 * flap);
        for (int side : {-1, 1}) {
            const double tipX = cx + side * (p.w / 2 - l);
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * p.w * 0.08, p.h * 0.4);
            cairo_curve_to(cr, cx + side * p.w * 0.25, p.h * 0.3, tipX - side * p.w * 0.1, tipY, tipX, tipY);
            if (bat) {
                // three scallops from the wing's tip back to the body
                for (int k = 1; k <= 3; ++k) {
                    const double x = tipX - side * (p.w * 0.42) * k / 3;
                    const double y = p.h * (0.5 + 0.1 * k / 3) - (1 - k / 3.0) * (p.h * 0.5 - tipY) * 0.3;
                    cairo_curve_to(cr, x + side * p.w * 0.1, y - p.h * 0.02, x + side * p.w * 0.05, y - p.h * 0.12, x,
                                   y);
                }
            } else {
                // the quills of the wing's end, then its feathered under edge
                for (int k = 1; k <= 3; ++k)
                    cairo_line_to(cr, tipX - side * p.w * 0.05 * k, tipY + p.h * (0.08 + 0.06 * k));
                cairo_curve_to(cr, cx + side * p.w * 0.3, p.h * 0.62, cx + side * p.w * 0.2, p.h * 0.62,
                               cx + side * p.w * 0.1, p.h * 0.62);
            }
            cairo_close_path(cr);
            hide(p, dark(c, 0.85), std::min(tipY, p.h * 0.3), p.h * 0.65, bat ? Coat::Smooth : Coat::Feathers,
                 0x62697264u + side);
            if (bat)
                for (int k = 1; k <= 2; ++k)
                    strokeLine(p, cx + side * p.w * 0.1, p.h * 0.42, tipX - side * (p.w * 0.42) * k / 3,
                               p.h * (0.5 + 0.1 * k / 3) - (1 - k / 3.0) * (p.h * 0.5 - tipY) * 0.3,
                               std::max(0.7 * p.u, l * 0.45), dark(c, 0.55));
        }
        if (bat || w.has("owl"))
            // a bat's pointed ears, an owl's tufts
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx + side * p.w * 0.04, p.h * 0.36);
                cairo_line_to(cr, cx + side * p.w * 0.13, p.h * 0.12);
                cairo_line_to(cr, cx + side * p.w * 0.15, p.h * 0.4);
                cairo_close_path(cr);
                hide(p, c, p.h * 0.12, p.h * 0.4, bat ? Coat::Smooth : Coat::Feathers, 0x656172u + side);
            }
        const double bodyRx = p.w * (w.has("owl") ? 0.2 : 0.16), bodyRy = p.h * (w.has("owl") ? 0.3 : 0.25);
        oval(cr, cx, p.h * 0.55, bodyRx, bodyRy);
        hide(p, c, p.h * 0.3, p.h * 0.8, bat ? Coat::Fur : Coat::Feathers, 0x626f6479u);
        if (w.has("owl")) {
            // the owl's pale facial disc round its eyes, and its hooked beak
            for (int side : {-1, 1}) {
                oval(cr, cx + side * p.w * 0.075, p.h * 0.45, p.w * 0.085, p.w * 0.085);
                setCol(cr, light(c, 0.45));
                cairo_fill(cr);
            }
        }
        if (w.has("pigeon")) {
            // the pigeon's green and violet sheen round its neck
            cairo_new_path(cr);
            cairo_arc(cr, cx, p.h * 0.45, bodyRx * 0.95, 0.1 * M_PI, 0.9 * M_PI);
            setCol(cr, alpha(hex(0x5aa07a), 0.8));
            cairo_set_line_width(cr, std::max(1.0, p.h * 0.06));
            cairo_stroke(cr);
        }
        if (w.has("pelican")) {
            // a pelican's long yellow bill with its pouch, hanging from
            // between its eyes
            cairo_move_to(cr, cx - p.w * 0.05, p.h * 0.45);
            cairo_line_to(cr, cx + p.w * 0.05, p.h * 0.45);
            cairo_line_to(cr, cx + p.w * 0.02, p.h * 0.95);
            cairo_curve_to(cr, cx - p.w * 0.1, p.h * 0.9, cx - p.w * 0.1, p.h * 0.6, cx - p.w * 0.05, p.h * 0.45);
            cairo_close_path(cr);
            hide(p, hex(0xf8b020), p.h * 0.45, p.h * 0.95, Coat::Smooth, 0x62696c6cu);
        } else if (!bat) {
            // a short hooked beak under the eyes
            cairo_move_to(cr, cx - p.w * 0.025, p.h * 0.5);
            cairo_line_to(cr, cx + p.w * 0.025, p.h * 0.5);
            cairo_line_to(cr, cx, p.h * 0.58);
            cairo_close_path(cr);
            fillStroke(p, hex(0xe8a020), kInk, std::max(0.6 * p.u, l * 0.4));
        }
        const double eyeR = p.w * (w.has("owl") ? 0.055 : 0.04);
        for (int side : {-1, 1}) {
            oval(cr, cx + side * p.w * (w.has("owl") ? 0.075 : 0.06), p.h * 0.45, eyeR, eyeR);
            fillStroke(p,
                       w.has("owl") ? hex(0xf8a020)
                       : bat        ? hex(0xe84a3a)
                                    : hex(0xfff0a0),
                       kInk, std::max(1.0, l * 0.4));
            oval(cr, cx + side * p.w * (w.has("owl") ? 0.075 : 0.06), p.h * 0.45, eyeR * 0.45, eyeR * 0.45);
            setCol(cr, kInk);
            cairo_fill(cr);
        }
        return;
    }
    if (w.has("chicken")) {
        // a hen facing right: a round white body, a red comb and wattle, a
        // yellow beak, a wing folded on her side and two thin yellow legs
        for (const double x : {0.4, 0.54})
            strokeLine(p, p.w * x, p.h * 0.7 + bob, p.w * x, p.h - l, std::max(1.0, l * 0.8), hex(0xe0a020));
        cairo_move_to(cr, p.w * 0.14, p.h * 0.3 + bob);
        cairo_curve_to(cr, p.w * 0.1, p.h * 0.8, p.w * 0.5, p.h * 0.86, p.w * 0.7, p.h * 0.62 + bob);
        cairo_line_to(cr, p.w * 0.72, p.h * 0.3 + bob);
        cairo_curve_to(cr, p.w * 0.5, p.h * 0.5, p.w * 0.3, p.h * 0.44, p.w * 0.14, p.h * 0.3 + bob);
        cairo_close_path(cr);
        hide(p, c, p.h * 0.3, p.h * 0.85, Coat::Feathers, 0x6368696bu);
        oval(cr, p.w * 0.72, p.h * 0.3 + bob, p.w * 0.12, p.h * 0.17);
        inked(p, c);
        for (const double x : {0.68, 0.74, 0.8}) {
            oval(cr, p.w * x, p.h * 0.12 + bob, p.w * 0.035, p.h * 0.06);
            inked(p, hex(0xd8262a));
        }
        cairo_move_to(cr, p.w * 0.83, p.h * 0.26 + bob);
        cairo_line_to(cr, p.w * 0.97, p.h * 0.32 + bob);
        cairo_line_to(cr, p.w * 0.83, p.h * 0.37 + bob);
        cairo_close_path(cr);
        inked(p, hex(0xf0b020));
        oval(cr, p.w * 0.82, p.h * 0.44 + bob, p.w * 0.03, p.h * 0.06);
        inked(p, hex(0xd8262a));
        oval(cr, p.w * 0.76, p.h * 0.26 + bob, p.w * 0.025, p.w * 0.025);
        setCol(cr, kInk);
        cairo_fill(cr);
        oval(cr, p.w * 0.42, p.h * 0.56 + bob, p.w * 0.16, p.h * 0.1);
        inked(p, dark(c, 0.9));
        return;
    }
    if (w.has("spider")) {
        // a spider seen from above: eight bent legs round a round body and
        // a small head, two rows of red eyes
        const Col body = hex(0x2a2230);
        for (int side : {-1, 1})
            for (int i = 0; i < 4; ++i) {
                const double y = p.h * (0.38 + 0.1 * i) + bob;
                const double kx = p.w / 2 + side * p.w * 0.3, ky = y - p.h * (0.18 - 0.1 * i);
                cairo_move_to(cr, p.w / 2, y);
                cairo_line_to(cr, kx, ky);
                cairo_line_to(cr, p.w / 2 + side * p.w * 0.44, y + p.h * 0.2);
                setCol(cr, body);
                cairo_set_line_width(cr, std::max(1.0, l * 1.1));
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(cr);
            }
        oval(cr, p.w / 2, p.h * 0.62 + bob, p.w * 0.17, p.h * 0.24);
        inked(p, body);
        oval(cr, p.w / 2, p.h * 0.3 + bob, p.w * 0.11, p.h * 0.14);
        inked(p, dark(body, 0.9));
        for (int side : {-1, 1}) {
            oval(cr, p.w / 2 + side * p.w * 0.04, p.h * 0.27 + bob, p.w * 0.025, p.w * 0.025);
            setCol(cr, hex(0xe83a3a));
            cairo_fill(cr);
        }
        cairo_move_to(cr, p.w / 2, p.h * 0.5 + bob);
        cairo_line_to(cr, p.w * 0.56, p.h * 0.62 + bob);
        cairo_line_to(cr, p.w / 2, p.h * 0.74 + bob);
        cairo_line_to(cr, p.w * 0.44, p.h * 0.62 + bob);
        cairo_close_path(cr);
        setCol(cr, hex(0xd83a3a));
        cairo_fill(cr);
        return;
    }
    if (w.has("dragon")) {
        // a small green dragon facing right, scaled and lit from above as
        // the other animals are: bat's wings raised over its back on finger
        // bones, a tapering tail ending in a spade, a pale scaled belly, four
        // clawed legs down to the frame's foot, a horned head with a snout,
        // a nostril and a bright eye, spines along its back
        const double W = p.w, H = p.h;
        const Col scales = hex(0x4aa04a), wing = hex(0xd8603a), belly = hex(0xe8d890), horn = hex(0xf0e0b0);
        const uint32_t seed = 0x647267u;
        const auto wingAt = [&](double rootX, double reach, const Col& col, uint32_t s) {
            // a skin stretched between three finger bones, scalloped between their tips
            const double ry = H * 0.44 + bob;
            const double tips[3][2] = {
                {rootX - W * 0.16, H * 0.1}, {rootX, H * 0.07}, {rootX + W * 0.12 * reach, H * 0.16}};
            cairo_new_path(cr);
            cairo_move_to(cr, rootX - W * 0.06, ry);
            cairo_line_to(cr, tips[0][0], tips[0][1] + bob);
            for (int i = 1; i < 3; ++i)
                cairo_curve_to(cr, tips[i - 1][0] + W * 0.03, H * 0.26 + bob, tips[i][0] - W * 0.03, H * 0.26 + bob,
                               tips[i][0], tips[i][1] + bob);
            cairo_curve_to(cr, rootX + W * 0.12 * reach, H * 0.3 + bob, rootX + W * 0.08, H * 0.36 + bob,
                           rootX + W * 0.08, ry);
            cairo_close_path(cr);
            hide(p, col, bob, ry, Coat::Smooth, s);
            for (const auto& t : tips)
                strokeLine(p, rootX, ry - H * 0.04, t[0], t[1] + bob, std::max(0.8 * p.u, l * 0.55), dark(col, 0.55));
        };
        // the far wing and the far legs in the body's shade
        wingAt(W * 0.44, 0.6, dark(wing, 0.8), seed + 1);
        for (const double x : {0.34, 0.58})
            animalLeg(p, W * x, H * 0.6 + bob, W * 0.07, 0, dark(scales, 0.75), Coat::Scales, seed + 2);
        // the tail, thick at the rump and thin at its spade
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.28, H * 0.5 + bob);
        cairo_curve_to(cr, W * 0.14, H * 0.52 + bob, W * 0.1, H * 0.36 + bob, W * 0.05, H * 0.3 + bob);
        cairo_curve_to(cr, W * 0.1, H * 0.46 + bob, W * 0.16, H * 0.7 + bob, W * 0.3, H * 0.68 + bob);
        cairo_close_path(cr);
        hide(p, scales, H * 0.3 + bob, H * 0.7 + bob, Coat::Scales, seed + 3);
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.065, H * 0.33 + bob);
        cairo_line_to(cr, l, H * 0.24 + bob);
        cairo_line_to(cr, W * 0.05, H * 0.14 + bob);
        cairo_line_to(cr, W * 0.08, H * 0.28 + bob);
        cairo_close_path(cr);
        hide(p, wing, H * 0.14 + bob, H * 0.33 + bob, Coat::Smooth, seed + 4);
        // the body, its pale belly and the spines along its back
        oval(cr, W * 0.46, H * 0.56 + bob, W * 0.22, H * 0.17);
        hide(p, scales, H * 0.39 + bob, H * 0.73 + bob, Coat::Scales, seed + 5);
        cairo_save(cr);
        oval(cr, W * 0.46, H * 0.56 + bob, W * 0.22 - l * 0.5, H * 0.17 - l * 0.5);
        cairo_clip(cr);
        oval(cr, W * 0.47, H * 0.72 + bob, W * 0.2, H * 0.09);
        vgradStops(cr, H * 0.63 + bob, H * 0.73 + bob, {{0, light(belly, 0.2)}, {1, dark(belly, 0.8)}});
        cairo_fill(cr);
        for (int i = 0; i < 5; ++i) {
            const double x = W * (0.33 + 0.06 * i);
            strokeLine(p, x, H * 0.65 + bob, x + W * 0.01, H * 0.74 + bob, std::max(0.6 * p.u, l * 0.4),
                       dark(belly, 0.65));
        }
        cairo_restore(cr);
        for (int i = 0; i < 4; ++i) {
            const double x = W * (0.3 + 0.08 * i), y = H * (0.43 - 0.02 * (i == 1 || i == 2)) + bob;
            cairo_new_path(cr);
            cairo_move_to(cr, x - W * 0.025, y + H * 0.02);
            cairo_line_to(cr, x, y - H * 0.08);
            cairo_line_to(cr, x + W * 0.025, y + H * 0.02);
            cairo_close_path(cr);
            hide(p, wing, y - H * 0.08, y + H * 0.02, Coat::Smooth, seed + 6 + i);
        }
        // the near legs, with pale claws at the foot
        for (const double x : {0.4, 0.62}) {
            animalLeg(p, W * x, H * 0.64 + bob, W * 0.075, 0, scales, Coat::Scales, seed + 10);
            strokeLine(p, W * x + W * 0.02, H - l * 1.2, W * x + W * 0.05, H - l * 0.8, std::max(0.6 * p.u, l * 0.5),
                       horn);
        }
        // the near wing over the back
        wingAt(W * 0.5, 1.0, wing, seed + 11);
        // the neck rising to the head, then the head with its snout
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.58, H * 0.46 + bob);
        cairo_curve_to(cr, W * 0.66, H * 0.4 + bob, W * 0.7, H * 0.32 + bob, W * 0.74, H * 0.24 + bob);
        cairo_line_to(cr, W * 0.82, H * 0.34 + bob);
        cairo_curve_to(cr, W * 0.76, H * 0.44 + bob, W * 0.72, H * 0.56 + bob, W * 0.66, H * 0.62 + bob);
        cairo_close_path(cr);
        hide(p, scales, H * 0.24 + bob, H * 0.62 + bob, Coat::Scales, seed + 12);
        const double hx = W * 0.8, hy = H * 0.26 + bob, hr = H * 0.13;
        for (const double e : {-0.5, 0.1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, hx + hr * (e - 0.2), hy - hr * 0.6);
            cairo_line_to(cr, hx + hr * (e - 0.45), hy - hr * 1.7);
            cairo_line_to(cr, hx + hr * (e + 0.3), hy - hr * 0.7);
            cairo_close_path(cr);
            hide(p, horn, hy - hr * 1.7, hy - hr * 0.6, Coat::Smooth, seed + 13);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, hx - hr, hy);
        cairo_curve_to(cr, hx - hr, hy - hr * 1.1, hx + hr * 0.6, hy - hr * 1.1, hx + hr * 0.8, hy - hr * 0.4);
        cairo_curve_to(cr, hx + hr * 1.3, hy - hr * 0.3, hx + hr * 1.5, hy, hx + hr * 1.5, hy + hr * 0.3);
        cairo_curve_to(cr, hx + hr * 1.4, hy + hr * 0.7, hx + hr * 0.7, hy + hr * 0.8, hx, hy + hr * 0.9);
        cairo_curve_to(cr, hx - hr * 0.6, hy + hr * 0.9, hx - hr, hy + hr * 0.6, hx - hr, hy);
        cairo_close_path(cr);
        hide(p, scales, hy - hr, hy + hr, Coat::Scales, seed + 14);
        oval(cr, hx + hr * 1.3, hy + hr * 0.05, hr * 0.12, hr * 0.1);
        setCol(cr, kInk);
        cairo_fill(cr);
        oval(cr, hx + hr * 0.15, hy - hr * 0.25, hr * 0.32, hr * 0.3);
        fillStroke(p, hex(0xf8e860), kInk, std::max(0.6 * p.u, l * 0.4));
        oval(cr, hx + hr * 0.22, hy - hr * 0.25, hr * 0.1, hr * 0.22);
        setCol(cr, kInk);
        cairo_fill(cr);
        return;
    }
    // a four-legged or swimming animal facing right: a furred or scaled
    // body lit from above, legs down to the frame's foot (fins and a tail
    // for a swimmer), a head with a snout, ears and an eye
    const bool swimmer = w.any({"shark", "seamonster", "jellyfish"});
    const Coat coat = swimmer ? Coat::Scales : Coat::Fur;
    const uint32_t seed = swimmer ? 0x736561u : w.any({"wolf", "worlf"}) ? 0x776f6cu : 0x676f61u;
    const double by = p.h * 0.48 + bob, brx = p.w * 0.34, bry = p.h * 0.22;
    if (!swimmer)
        for (int i : {1, 3}) {
            const double sw = phase >= 0 ? std::sin(phase * 0.9 + i * 1.5) * p.w * 0.05 : 0;
            animalLeg(p, p.w * (0.2 + 0.17 * i), by, std::max(2.0 * p.u, p.w * 0.08), sw, dark(c, 0.8), coat, seed + i);
        }
    // the tail: a bushy brush for a wolf or goat, a fin for a swimmer
    cairo_new_path(cr);
    if (swimmer) {
        cairo_move_to(cr, p.w * 0.14, by);
        cairo_line_to(cr, l, by - p.h * 0.25);
        cairo_curve_to(cr, p.w * 0.05, by, p.w * 0.05, by, l, by + p.h * 0.25);
    } else {
        cairo_move_to(cr, p.w * 0.16, by - bry * 0.5);
        cairo_curve_to(cr, p.w * 0.04, by - bry * 0.6, l, by + bry * 0.4, p.w * 0.03, by + bry * 1.2);
        cairo_curve_to(cr, p.w * 0.1, by + bry * 0.6, p.w * 0.14, by + bry * 0.2, p.w * 0.18, by);
    }
    cairo_close_path(cr);
    hide(p, c, by - bry, by + bry, coat, seed + 9);
    oval(cr, p.w * 0.45, by, brx, bry);
    hide(p, c, by - bry, by + bry, coat, seed + 10);
    if (swimmer) {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.38, by - bry * 0.9);
        cairo_curve_to(cr, p.w * 0.44, p.h * 0.1 + bob, p.w * 0.5, p.h * 0.04 + bob, p.w * 0.58, by - bry * 0.95);
        cairo_close_path(cr);
        hide(p, dark(c, 0.85), p.h * 0.04, by, Coat::Smooth, seed + 11);
    } else {
        for (int i : {0, 2}) {
            const double sw = phase >= 0 ? std::sin(phase * 0.9 + i * 1.5) * p.w * 0.05 : 0;
            animalLeg(p, p.w * (0.2 + 0.17 * i), by, std::max(2.0 * p.u, p.w * 0.08), sw, c, coat, seed + i);
        }
    }
    const bool headOnly = w.has("head") || w.has("mouth");
    const double hx = headOnly ? p.w * 0.45 : p.w * 0.76, hy = headOnly ? p.h * 0.5 : p.h * 0.36 + bob,
                 hr = headOnly ? std::min(p.w, p.h) * 0.3 : p.h * 0.2;
    if (!swimmer) {
        // two pointed ears behind the crown
        for (const double e : {-0.45, 0.05}) {
            cairo_new_path(cr);
            cairo_move_to(cr, hx + hr * (e - 0.25), hy - hr * 0.6);
            cairo_line_to(cr, hx + hr * (e + 0.05), hy - hr * 1.55);
            cairo_line_to(cr, hx + hr * (e + 0.4), hy - hr * 0.7);
            cairo_close_path(cr);
            hide(p, dark(c, 0.9), hy - hr * 1.55, hy - hr * 0.6, coat, seed + 12);
        }
    }
    // the head and its snout reaching forward
    cairo_new_path(cr);
    cairo_move_to(cr, hx - hr, hy);
    cairo_curve_to(cr, hx - hr, hy - hr * 1.1, hx + hr * 0.6, hy - hr * 1.1, hx + hr * 0.8, hy - hr * 0.3);
    cairo_curve_to(cr, hx + hr * 1.3, hy - hr * 0.2, hx + hr * 1.6, hy, hx + hr * 1.6, hy + hr * 0.25);
    cairo_curve_to(cr, hx + hr * 1.5, hy + hr * 0.6, hx + hr * 0.8, hy + hr * 0.7, hx + hr * 0.3, hy + hr * 0.8);
    cairo_curve_to(cr, hx - hr * 0.4, hy + hr * 0.9, hx - hr, hy + hr * 0.6, hx - hr, hy);
    cairo_close_path(cr);
    hide(p, c, hy - hr, hy + hr, coat, seed + 13);
    oval(cr, hx + hr * 1.5, hy + hr * 0.12, hr * 0.14, hr * 0.11);
    setCol(cr, kInk);
    cairo_fill(cr);
    oval(cr, hx + hr * 0.45, hy - hr * 0.35, hr * 0.17, hr * 0.15);
    fillStroke(p, hex(0xf8e070), kInk, std::max(0.6 * p.u, l * 0.4));
    oval(cr, hx + hr * 0.49, hy - hr * 0.35, hr * 0.07, hr * 0.11);
    setCol(cr, kInk);
    cairo_fill(cr);
    if (w.has("open")) {
        cairo_new_path(cr);
        cairo_move_to(cr, hx + hr * 0.4, hy + hr * 0.45);
        cairo_curve_to(cr, hx + hr * 0.9, hy + hr * 1.0, hx + hr * 1.4, hy + hr * 0.9, hx + hr * 1.5, hy + hr * 0.45);
        cairo_close_path(cr);
        fillStroke(p, hex(0x8a1a1a), kInk, std::max(1.0, l * 0.5));
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            const double tx = hx + hr * (0.7 + 0.25 * k);
            cairo_move_to(cr, tx - hr * 0.06, hy + hr * 0.47);
            cairo_line_to(cr, tx, hy + hr * 0.62);
            cairo_line_to(cr, tx + hr * 0.06, hy + hr * 0.47);
            cairo_close_path(cr);
            setCol(cr, kWhiteC);
            cairo_fill(cr);
        }
    }
}

// What lies under a bottom fish on the floor's top, as two pieces the fish
// is drawn between: its back, the mouth of its burrow under its belly, or,
// `front`, the soft shadow the fish casts where it lies. The fish lies on
// the floor, its belly on the hole's line (the floor's top), and both pieces
// lie under that line on the floor's lit top, so neither hides the fish: a
// rim of sand heaped behind the fish and a bank over its belly read as the
// fish half sunk in the sand.
void drawFishHollow(const Pen& p, bool front) {
    using namespace bottomfish;
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, cx = W / 2;
    const double line = (front ? 10 : 40) * u; // the hole's line
    // the sea floor's own sand in its shade, so the shade reads as the floor
    // darkened and not as a patch of another stuff on it
    const Col sand = themeNamed("lagoon").soil;
    cairo_save(cr);
    cairo_rectangle(cr, 0, line, W, p.h - line);
    cairo_clip(cr);
    if (!front) {
        // the burrow's mouth, seen at a slant on the floor's top: a low dark
        // slot no wider than the fish's belly, darkest where it opens under
        // the belly's lowest point, softening into the sand round it (so
        // with the fish gone down it the floor shows a hole in it)
        const double mid = cx + 6 * u;
        for (int ring = 0; ring < 6; ++ring) {
            const double t = ring / 5.0;
            oval(cr, mid, line + 1.2 * u, (40 - 22 * t) * u, (4.2 - 2.4 * t) * u);
            setCol(cr, alpha(mix(dark(sand, 0.45), hex(0x1c3038), t), 0.16 + 0.12 * t));
            cairo_fill(cr);
        }
    } else {
        // the fish's shadow on the sand, deepest right under its belly and
        // soft all round, reaching no further than the fish does
        const double mid = cx + 10 * u;
        for (int ring = 0; ring < 5; ++ring) {
            const double t = ring / 4.0;
            oval(cr, mid, line, (34 - 16 * t) * u, (5 - 2.6 * t) * u);
            setCol(cr, alpha(dark(sand, 0.35), 0.16 + 0.07 * t));
            cairo_fill(cr);
        }
        // a few grains the fish pushed aside where it settled, at its chin
        // and under its tail
        for (int i = 0; i < 6; ++i) {
            const double side = i % 2 ? 1 : -1;
            const double x = cx + side * (34 + 10 * rnd(0x5b04, i)) * u, y = line + (1.5 + 4 * rnd(0x5b05, i)) * u;
            oval(cr, x, y, (0.9 + 0.9 * rnd(0x5b06, i)) * u, (0.7 + 0.5 * rnd(0x5b07, i)) * u);
            setCol(cr, i % 3 ? alpha(dark(sand, 0.6), 0.7) : alpha(light(sand, 0.45), 0.8));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void drawBottomFish(const Pen& p, const Words& w) {
    using namespace bottomfish;
    cairo_t* cr = p.cr;
    const double u = p.u, l = std::max(1.0, 1.6 * u);
    const int k = std::max(1, firstNumberIn(w));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The fish lies along the frame, head to the right. Its outline is
    // sampled from the line of its back and of its belly, in points from the
    // head pieces' top, and drawn 4 points higher, so that its belly's
    // lowest point lies on the hole's line (kHoleLine) with its back fin's
    // tips inside the frame; the body piece is 10 points wider on each side
    // and its top lies 21 points lower, so it draws with the same lines
    // shifted.
    const bool headPiece = w.has("jaws");
    const double ox = headPiece ? 0 : 10, oy = (headPiece ? 0 : -21) - 4;
    const auto X = [&](double x) { return (x + ox) * u; };
    const auto Y = [&](double y) { return (y + oy) * u; };
    const double up = lift(k), down = drop(k);
    // the back rises from the narrow root of the tail to the hump behind the
    // head and falls over the brow to the snout; the belly sags under the
    // gut and rises to the chin
    const auto backY = [](double x) {
        return x <= 62 ? 31 - 18 * std::sin((x - 20) / 42 * M_PI / 2) : 13 + 18 * std::pow((x - 62) / 34, 2);
    };
    const auto bellyY = [](double x) {
        return x <= 62 ? 39 + 17 * std::sin((x - 20) / 42 * M_PI / 2) : 56 - 13 * std::pow((x - 62) / 32, 2);
    };
    const double hingeX = 79, hingeY = 38; // where the jaws meet at the back of the mouth
    const auto bodyPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, X(20), Y(backY(20)));
        for (double x = 21; x <= 95; x += 1) cairo_line_to(cr, X(x), Y(backY(x)));
        // the upper jaw to its tip, the mouth's corner and the lower jaw
        cairo_line_to(cr, X(97), Y(32 - up));
        cairo_line_to(cr, X(hingeX), Y(hingeY - up * 0.3));
        cairo_line_to(cr, X(hingeX), Y(hingeY + down * 0.2));
        cairo_line_to(cr, X(95.5), Y(35.5 + down));
        cairo_curve_to(cr, X(96), Y(41 + down), X(93), Y(44 + down * 0.6), X(94), Y(bellyY(94) + down * 0.3));
        for (double x = 93; x >= 20; x -= 1) cairo_line_to(cr, X(x), Y(bellyY(x) + (x > 80 ? down * 0.3 : 0)));
        cairo_close_path(cr);
    };
    if (headPiece && w.has("tail")) {
        // behind the body: the tail fin, a broad fan with a notched edge and
        // a dark band across its rays; the spiny back fin, tall spines webbed
        // between; and the far fins under the belly
        cairo_new_path(cr);
        // (held a little raised, so that both its lobes clear the sand)
        cairo_move_to(cr, X(23), Y(31));
        cairo_curve_to(cr, X(16), Y(24), X(8), Y(15), X(3), Y(11));
        cairo_curve_to(cr, X(2), Y(19), X(5), Y(25), X(9), Y(29));
        cairo_curve_to(cr, X(5), Y(34), X(3), Y(40), X(4), Y(47));
        cairo_curve_to(cr, X(10), Y(45), X(16), Y(42), X(23), Y(39));
        cairo_close_path(cr);
        cairo_pattern_t* fan = cairo_pattern_create_linear(X(24), 0, X(3), 0);
        cairo_pattern_add_color_stop_rgb(fan, 0, kFin.r, kFin.g, kFin.b);
        cairo_pattern_add_color_stop_rgb(fan, 1, light(kFin, 0.35).r, light(kFin, 0.35).g, light(kFin, 0.35).b);
        cairo_set_source(cr, fan);
        cairo_pattern_destroy(fan);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, X(11), Y(12));
        cairo_curve_to(cr, X(8), Y(24), X(8), Y(36), X(11), Y(48));
        setCol(cr, alpha(kBack, 0.8));
        cairo_set_line_width(cr, 2.4 * u);
        cairo_stroke(cr);
        for (int r = 0; r < 7; ++r) {
            const double t = r / 6.0;
            strokeLine(p, X(22), Y(32 + 6 * t), X(3.5), Y(12 + 34 * t), std::max(1.0, 0.7 * u), dark(kFin, 0.55));
        }
        cairo_restore(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l * 0.8);
        cairo_stroke(cr);
        // the spiny back fin from behind the head to over the tail's root:
        // each spine leans back, the webbing scalloped between their tips
        const int spines = 8;
        const auto spineX = [&](int i) { return 70 - 6 * i; };
        const auto tipY = [&](int i) { return backY(spineX(i)) - (i < 5 ? 8.5 - 0.5 * i : 6.5 - 1.1 * (i - 5)); };
        cairo_new_path(cr);
        cairo_move_to(cr, X(spineX(0) + 2), Y(backY(spineX(0) + 2) + 2));
        for (int i = 0; i < spines; ++i) {
            cairo_line_to(cr, X(spineX(i) - 2.5), Y(tipY(i)));
            if (i + 1 < spines) cairo_line_to(cr, X(spineX(i) - 4), Y((tipY(i) + backY(spineX(i) - 4)) / 2 + 2.5));
        }
        cairo_line_to(cr, X(24), Y(backY(24) + 2));
        cairo_close_path(cr);
        vgrad(cr, Y(0), Y(22), light(kFin, 0.15), kSkin);
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l * 0.8);
        cairo_stroke(cr);
        for (int i = 0; i < spines; ++i)
            strokeLine(p, X(spineX(i) + 0.5), Y(backY(spineX(i)) + 2), X(spineX(i) - 2.3), Y(tipY(i) + 0.8),
                       std::max(1.0, 0.9 * u), dark(kBack, 0.8));
        // the far belly fin, a dark lobe under the gut
        cairo_new_path(cr);
        cairo_move_to(cr, X(52), Y(bellyY(52) - 2));
        cairo_curve_to(cr, X(46), Y(60), X(40), Y(59.5), X(36), Y(58.5));
        cairo_curve_to(cr, X(40), Y(55), X(42), Y(bellyY(42)), X(44), Y(bellyY(44) - 2));
        cairo_close_path(cr);
        fillStroke(p, dark(kFin, 0.75), kInk, l * 0.7);
        return;
    }
    if (headPiece) {
        // the fish: mottled red-brown over a pale belly
        if (up + down > 0) {
            // the open mouth's dark inside, between the jaws
            cairo_new_path(cr);
            cairo_move_to(cr, X(hingeX - 1), Y(hingeY));
            cairo_line_to(cr, X(97), Y(32 - up));
            cairo_line_to(cr, X(95.5), Y(35.5 + down));
            cairo_close_path(cr);
            setCol(cr, kMouth);
            cairo_fill(cr);
        }
        bodyPath();
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, Y(10), 0, Y(58));
        cairo_pattern_add_color_stop_rgb(shade, 0, kBack.r, kBack.g, kBack.b);
        cairo_pattern_add_color_stop_rgb(shade, 0.45, kSkin.r, kSkin.g, kSkin.b);
        cairo_pattern_add_color_stop_rgb(shade, 0.72, light(kSkin, 0.2).r, light(kSkin, 0.2).g, light(kSkin, 0.2).b);
        cairo_pattern_add_color_stop_rgb(shade, 1, kBelly.r, kBelly.g, kBelly.b);
        cairo_set_source(cr, shade);
        cairo_pattern_destroy(shade);
        cairo_fill(cr);
        cairo_save(cr);
        bodyPath();
        cairo_clip(cr);
        // blotches of camouflage over the back and flanks, a few pale flecks
        for (int i = 0; i < 16; ++i) {
            const double x = 24 + 60 * rnd(0x5d11, i), y = backY(x) + (3 + 14 * rnd(0x5d12, i));
            oval(cr, X(x), Y(y), (1.8 + 2.4 * rnd(0x5d13, i)) * u, (1.4 + 1.6 * rnd(0x5d14, i)) * u);
            setCol(cr, alpha(dark(kBack, 0.75), 0.75));
            cairo_fill(cr);
        }
        for (int i = 0; i < 10; ++i) {
            const double x = 26 + 56 * rnd(0x5d15, i), y = backY(x) + (5 + 16 * rnd(0x5d16, i));
            oval(cr, X(x), Y(y), 0.9 * u, 0.9 * u);
            setCol(cr, alpha(light(kBelly, 0.2), 0.8));
            cairo_fill(cr);
        }
        // the scales' side line from the gill to the tail
        cairo_new_path(cr);
        for (double x = 22; x <= 66; x += 2) {
            const double y = (backY(x) * 0.55 + bellyY(x) * 0.45);
            x == 22 ? cairo_move_to(cr, X(x), Y(y)) : cairo_line_to(cr, X(x), Y(y));
        }
        setCol(cr, alpha(dark(kBack, 0.8), 0.6));
        cairo_set_line_width(cr, std::max(1.0, 0.8 * u));
        cairo_stroke(cr);
        // the gill cover behind the head, a curved edge lit along its rim
        cairo_new_path(cr);
        cairo_move_to(cr, X(68), Y(backY(68) + 2));
        cairo_curve_to(cr, X(62), Y(28), X(62), Y(42), X(70), Y(bellyY(70) - 1));
        setCol(cr, dark(kBack, 0.85));
        cairo_set_line_width(cr, 1.6 * u);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, X(69.5), Y(backY(69.5) + 3));
        cairo_curve_to(cr, X(64), Y(28), X(64), Y(41), X(71.5), Y(bellyY(71.5) - 2));
        setCol(cr, alpha(light(kSkin, 0.35), 0.8));
        cairo_set_line_width(cr, 0.9 * u);
        cairo_stroke(cr);
        // the lips, pale along both jaws
        strokeLine(p, X(hingeX + 1), Y(hingeY - up * 0.3 - 1), X(96.5), Y(32.5 - up), 1.6 * u, light(kBelly, 0.05));
        strokeLine(p, X(hingeX + 1), Y(hingeY + down * 0.2 + 1), X(95), Y(36 + down), 1.6 * u, light(kBelly, 0.05));
        cairo_restore(cr);
        bodyPath();
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        if (up + down > 0) {
            // teeth along both jaws of the open mouth, pointing in
            for (int i = 0; i < 4; ++i) {
                const double t = (i + 0.6) / 4.6;
                const double ux = hingeX + (97 - hingeX) * t,
                             uy = hingeY - up * 0.3 + (32 - up - hingeY + up * 0.3) * t;
                const double dx = hingeX + (95.5 - hingeX) * t,
                             dy = hingeY + down * 0.2 + (35.5 + down - hingeY - down * 0.2) * t;
                cairo_new_path(cr);
                cairo_move_to(cr, X(ux - 1.3), Y(uy));
                cairo_line_to(cr, X(ux), Y(uy + 2.8));
                cairo_line_to(cr, X(ux + 1.3), Y(uy));
                cairo_close_path(cr);
                fillStroke(p, kTooth, kInk, std::max(1.0, 0.5 * u));
                cairo_new_path(cr);
                cairo_move_to(cr, X(dx - 1.3), Y(dy));
                cairo_line_to(cr, X(dx), Y(dy - 2.8));
                cairo_line_to(cr, X(dx + 1.3), Y(dy));
                cairo_close_path(cr);
                fillStroke(p, kTooth, kInk, std::max(1.0, 0.5 * u));
            }
        } else {
            // shut: the wide mouth's line, turned down at its corner, over a
            // pale lower lip
            cairo_new_path(cr);
            cairo_move_to(cr, X(hingeX - 3), Y(hingeY + 2.5));
            cairo_curve_to(cr, X(hingeX), Y(hingeY + 1.5), X(90), Y(35.5), X(96.5), Y(35.5));
            setCol(cr, light(kBelly, 0.1));
            cairo_set_line_width(cr, 2.8 * u);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, X(hingeX - 3), Y(hingeY + 0.5));
            cairo_curve_to(cr, X(hingeX), Y(hingeY - 0.5), X(90), Y(33.5), X(96.5), Y(33.5));
            setCol(cr, kInk);
            cairo_set_line_width(cr, 1.8 * u);
            cairo_stroke(cr);
        }
        // the near breast fin, a rayed fan spread back from behind the gill
        const double fx = 66, fy = 41;
        cairo_new_path(cr);
        cairo_move_to(cr, X(fx), Y(fy - 3));
        cairo_curve_to(cr, X(60), Y(34), X(53), Y(35), X(48), Y(38));
        for (int r = 0; r < 4; ++r) {
            const double t = (r + 1) / 4.0;
            cairo_line_to(cr, X(48.5 + 2 * t), Y(38 + 11 * t - 2.5));
            cairo_line_to(cr, X(47.5 + 2.5 * t), Y(38 + 11 * t));
        }
        cairo_curve_to(cr, X(56), Y(51), X(62), Y(48), X(fx), Y(fy + 3));
        cairo_close_path(cr);
        cairo_pattern_t* fin = cairo_pattern_create_linear(X(fx), 0, X(48), 0);
        cairo_pattern_add_color_stop_rgb(fin, 0, kFin.r, kFin.g, kFin.b);
        cairo_pattern_add_color_stop_rgb(fin, 1, light(kFin, 0.35).r, light(kFin, 0.35).g, light(kFin, 0.35).b);
        cairo_set_source(cr, fin);
        cairo_pattern_destroy(fin);
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l * 0.8);
        cairo_stroke(cr);
        for (int r = 0; r < 5; ++r) {
            const double t = r / 4.0;
            strokeLine(p, X(fx - 1), Y(fy - 1 + 2 * t), X(49 + 2 * t), Y(38.5 + 10 * t), std::max(1.0, 0.7 * u),
                       dark(kFin, 0.55));
        }
        // the one eye, high on the head's side under a spiny brow, its pupil
        // turned forward
        const double ex = 81, ey = 23;
        oval(cr, X(ex), Y(ey), 5.4 * u, 5 * u);
        fillStroke(p, kWhiteC, kInk, l);
        oval(cr, X(ex + 1.4), Y(ey + 0.3), 2.9 * u, 3.1 * u);
        setCol(cr, kInk);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, X(ex - 6), Y(ey - 4));
        cairo_line_to(cr, X(ex - 4.5), Y(ey - 9.5));
        cairo_line_to(cr, X(ex - 2), Y(ey - 6));
        cairo_line_to(cr, X(ex + 0.5), Y(ey - 10.5));
        cairo_line_to(cr, X(ex + 2.5), Y(ey - 6));
        cairo_curve_to(cr, X(ex + 4), Y(ey - 6), X(ex + 6), Y(ey - 5), X(ex + 6.5), Y(ey - 3));
        cairo_curve_to(cr, X(ex + 2), Y(ey - 6), X(ex - 3), Y(ey - 6), X(ex - 6), Y(ey - 4));
        cairo_close_path(cr);
        fillStroke(p, kBack, kInk, std::max(1.0, 0.7 * u));
        return;
    }
    // the body piece: where the fish lies it stays clear. Under it, the sand
    // the leap tears from the floor trails in puffs that thin and fade with
    // depth, with bubbles rising through them; they lie under the hole's line
    // while the fish rests, so they show only as it rises
    for (int i = 0; i < 14; ++i) {
        const double t = i / 13.0, y = 64 + 110 * t + 6 * rnd(0x5d21, i);
        const double x = 56 + (rnd(0x5d22, i) - 0.5) * (36 - 18 * t);
        const double r = (11 - 6 * t) * (0.8 + 0.4 * rnd(0x5d23, i));
        radial(cr, X(x), Y(y), r * u, alpha(light(kSand, 0.1), 0.55 * (1 - 0.8 * t)), alpha(kSand, 0));
        oval(cr, X(x), Y(y), r * 1.3 * u, r * u);
        cairo_fill(cr);
    }
    for (int i = 0; i < 7; ++i) {
        const double y = 66 + 90 * rnd(0x5d24, i), x = 46 + 24 * rnd(0x5d25, i), r = 1.2 + 1.4 * rnd(0x5d26, i);
        oval(cr, X(x), Y(y), r * u, r * u);
        setCol(cr, alpha(hex(0xdff4f4), 0.7));
        cairo_set_line_width(cr, std::max(1.0, 0.6 * u));
        cairo_stroke(cr);
    }
    if (k > 2) {
        // the throat swollen under the jaw with what the fish has gulped
        const double s = (k - 2) * 2.2;
        oval(cr, X(80), Y(50 + s * 0.6), (10 + s) * u, (5 + s) * u);
        vgrad(cr, Y(44), Y(56 + 2 * s), light(kSkin, 0.2), kBelly);
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            const double y = 51 + s * 0.6 + (i - 1) * (2 + s * 0.4);
            strokeLine(p, X(74 - s * 0.5), Y(y), X(86 + s * 0.5), Y(y), std::max(1.0, 0.7 * u), dark(kBelly, 0.75));
        }
    }
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

// A drowned sailor's skeleton standing on the lagoon's floor, held upright
// by the iron ball chained to its ankle while the current sways it (the game
// holds it a fifth of the frame up, 176 points under its top: there its feet
// and the ball stand). A person's build in bone: a big skull turned to the
// right with its jaw dropped open and two dark eye sockets, the neck, the
// collar bones, the spine through a cage of ribs, the pelvis, two legs of
// thigh and shin bones with knobbed knees, one arm floating up beside the
// head, the other hanging. Where a level's ground hides all but its top, the
// skull with its sockets and the raised hand still read as a skeleton (a
// fish's skeleton standing on its tail read as something no sea floor has).
// Bone white; the game greys it.
void drawDrownedSkeleton(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, cx = 80 * u, edge = std::max(1.0, 1.1 * u);
    const Col bone = hex(0xf2ecdc), ink = hex(0x6a6456), socket = hex(0x2a2824);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // a bone from (x0, y0) to (x1, y1) in points, knobbed at both ends
    auto boneLine = [&](double x0, double y0, double x1, double y1, double width) {
        strokeLine(p, x0 * u, y0 * u, x1 * u, y1 * u, width * u + 2 * edge, ink);
        for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
            oval(cr, x * u, y * u, width * 0.85 * u + edge, width * 0.85 * u + edge);
            setCol(cr, ink);
            cairo_fill(cr);
        }
        strokeLine(p, x0 * u, y0 * u, x1 * u, y1 * u, width * u, bone);
        for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
            oval(cr, x * u, y * u, width * 0.85 * u, width * 0.85 * u);
            setCol(cr, bone);
            cairo_fill(cr);
        }
    };
    // the hanging arm (the far one), behind the ribs
    boneLine(61, 50, 51, 76, 3.2);
    boneLine(51, 76, 47, 99, 2.6);
    for (int f = -1; f <= 1; ++f) boneLine(47, 100, 46 + f * 2.5, 107, 1.1);
    // the legs: thigh bones from the hip, shins down to the feet
    for (const auto& [hip, knee, ankle] : {std::array{72.0, 69.0, 70.0}, std::array{88.0, 92.0, 92.0}}) {
        // thigh, knobbed knee and shin as one outline: all the ink first,
        // then all the bone over it
        for (const bool inkPass : {true, false}) {
            const double grow = inkPass ? edge : 0;
            const Col c = inkPass ? ink : bone;
            strokeLine(p, hip * u, 104 * u, knee * u, 138 * u, 4.2 * u + 2 * grow, c);
            strokeLine(p, knee * u, 140 * u, ankle * u, 171 * u, 3.6 * u + 2 * grow, c);
            oval(cr, knee * u, 139 * u, 4.6 * u + grow, 3.6 * u + grow);
            setCol(cr, c);
            cairo_fill(cr);
        }
        boneLine(ankle, 172, ankle + 7, 175, 2.2);
    }
    // the iron ball on the sand beside the feet, and its chain to the ankle
    for (int i = 0; i < 4; ++i) {
        const double t = (i + 0.5) / 4;
        oval(cr, (95 + 11 * t) * u, (170 + 1.5 * std::sin(t * M_PI)) * u, 2.4 * u, (i % 2 ? 1.2 : 2) * u);
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.28);
        cairo_set_line_width(cr, 1.4 * u);
        cairo_stroke(cr);
    }
    oval(cr, 114 * u, 167 * u, 9.5 * u, 9.5 * u);
    radial(cr, 111 * u, 163 * u, 11 * u, hex(0x6a6a72), hex(0x2a2a30));
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
    // the pelvis: a broad bowl of bone with two dark holes
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 18 * u, 93 * u);
    cairo_curve_to(cr, cx - 10 * u, 89 * u, cx + 10 * u, 89 * u, cx + 18 * u, 93 * u);
    cairo_curve_to(cr, cx + 17 * u, 101 * u, cx + 10 * u, 107 * u, cx, 107 * u);
    cairo_curve_to(cr, cx - 10 * u, 107 * u, cx - 17 * u, 101 * u, cx - 18 * u, 93 * u);
    cairo_close_path(cr);
    fillStroke(p, bone, ink, edge);
    for (int side : {-1, 1}) {
        oval(cr, cx + side * 8 * u, 100 * u, 3.5 * u, 3 * u);
        fillStroke(p, socket, ink, edge * 0.6);
    }
    // the spine, from the neck down into the pelvis, a string of vertebrae
    boneLine(80, 40, 80, 94, 3.4);
    for (int i = 0; i < 10; ++i) {
        oval(cr, cx, (44 + 5.2 * i) * u, 3.2 * u, 1.6 * u);
        fillStroke(p, bone, ink, edge * 0.7);
    }
    // the ribs: six pairs curving out from the spine and down, longest in
    // the middle of the chest
    for (int i = 0; i < 6; ++i) {
        const double y = (52 + 5.6 * i) * u, reach = (17 + 5 * std::sin((i + 1) * M_PI / 7)) * u;
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx, y);
            cairo_curve_to(cr, cx + side * reach * 0.7, y - 4 * u, cx + side * reach, y, cx + side * reach * 0.8,
                           y + 6 * u);
            cairo_path_t* rib = cairo_copy_path(cr);
            setCol(cr, ink);
            cairo_set_line_width(cr, 2.2 * u + 2 * edge);
            cairo_stroke(cr);
            cairo_append_path(cr, rib);
            cairo_path_destroy(rib);
            setCol(cr, bone);
            cairo_set_line_width(cr, 2.2 * u);
            cairo_stroke(cr);
        }
    }
    // the breast bone down the chest's middle, and the collar bones
    boneLine(80, 50, 80, 74, 3);
    boneLine(61, 48, 99, 48, 2.6);
    // the raised arm (the near one), floating up beside the head, its
    // fingers spread
    boneLine(99, 49, 114, 30, 3.2);
    boneLine(114, 30, 120, 11, 2.6);
    for (int f = -2; f <= 2; ++f) boneLine(120, 10, 120 + f * 2.8, 3 + std::abs(f) * 1.2, 1.1);
    // the skull, turned to the right: the round cranium, the face with its
    // cheek bone and upper teeth, and the jaw hanging open under it
    cairo_new_path(cr);
    cairo_move_to(cr, 70 * u, 26 * u);
    cairo_curve_to(cr, 64 * u, 12 * u, 74 * u, 3 * u, 88 * u, 3 * u);
    cairo_curve_to(cr, 100 * u, 3 * u, 106 * u, 12 * u, 104 * u, 22 * u);
    cairo_line_to(cr, 103 * u, 30 * u);
    cairo_line_to(cr, 84 * u, 31 * u);
    cairo_curve_to(cr, 78 * u, 34 * u, 72 * u, 32 * u, 70 * u, 26 * u);
    cairo_close_path(cr);
    fillStroke(p, bone, ink, edge);
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, (85 + 3.6 * i) * u, 29.5 * u, 3 * u, 3.5 * u);
        fillStroke(p, bone, ink, edge * 0.6);
    }
    // the jaw, dropped from its hinge under the ear to a chin low at the
    // right, its teeth standing up
    cairo_new_path(cr);
    cairo_move_to(cr, 76 * u, 30 * u);
    cairo_line_to(cr, 80 * u, 40 * u);
    cairo_line_to(cr, 104 * u, 42 * u);
    cairo_line_to(cr, 104 * u, 38 * u);
    cairo_line_to(cr, 84 * u, 35 * u);
    cairo_close_path(cr);
    fillStroke(p, bone, ink, edge);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, (88 + 3.6 * i) * u, (34.2 + 0.25 * i) * u, 3 * u, 3 * u);
        fillStroke(p, bone, ink, edge * 0.6);
    }
    // the eye sockets, the near one bigger, the nose's hole between them
    oval(cr, 94 * u, 15 * u, 6.5 * u, 7 * u);
    fillStroke(p, socket, ink, edge);
    oval(cr, 80 * u, 15 * u, 5 * u, 6.5 * u);
    fillStroke(p, socket, ink, edge);
    polyPath(p, {{99.0 / 160, 22.0 / 220}, {102.0 / 160, 27.0 / 220}, {97.0 / 160, 27.0 / 220}});
    fillStroke(p, socket, ink, edge * 0.6);
    // the temple's line behind the sockets, where the cranium rounds off
    cairo_new_path(cr);
    cairo_arc(cr, 86 * u, 16 * u, 13 * u, M_PI * 0.6, M_PI * 1.0);
    setCol(cr, alpha(ink, 0.6));
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
}

void paintSkeleton(const Job& j) {
    drawDrownedSkeleton(j.p);
}

// The lagoon's shark, seen from the side and facing right. The game lays
// its head picture (60 points wide) over the middle of its body picture
// (150 wide), both anchored alike: the head picture is the same shark cut
// at body x 45 to 105, so every pixel it shares with the body matches, and
// only its mouth changes. The mouth therefore sits inside that cut, under
// a snout that runs on to x 119 in the body picture. `open` is how far the
// lower jaw has dropped (0 to 1); `teeth` shows them along a shut mouth.
namespace {

constexpr double kSharkHeadLeft = 45; // body points where the head picture starts

struct SharkLook {
    double open = 0;
    bool teeth = false;
    double tail = 1; // how much of the tail fin faces the viewer (it sways)
    double tailLift = 0;
};

void drawShark(const Pen& p, double offsetX, const SharkLook& look) {
    cairo_t* cr = p.cr;
    const double k = p.h / 50; // pixels per body point
    cairo_save(cr);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -offsetX, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double ink = std::max(1.0, p.line() / k * 0.8);
    const Col back = hex(0x5f7f9c), belly = hex(0xe9eef2), edge = hex(0x2a3a4a);
    const Col gape = hex(0x7a1a26), tooth = hex(0xfbfbf4);
    // every part lit from above: its colour paler along its top, darker
    // along its underside, as the scenery's forms are
    auto outline = [&](const Col& fill) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        vgradStops(cr, y0, y1, {{0, light(fill, 0.3)}, {0.55, fill}, {1, dark(fill, 0.75)}});
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_set_line_width(cr, ink);
        cairo_stroke(cr);
    };

    // The tail fin, behind the body: two lobes from the narrow stem, the
    // upper one longer; seen edge-on as it sways, it narrows.
    const double reach = 20 * look.tail, lift = look.tailLift;
    cairo_new_path(cr);
    cairo_move_to(cr, 27, 24);
    cairo_curve_to(cr, 22, 20 + lift, 26 - reach * 0.8, 11 + lift, 26 - reach, 5 + lift);
    cairo_curve_to(cr, 24 - reach * 0.55, 15 + lift, 24 - reach * 0.4, 22 + lift, 25 - reach * 0.35, 27 + lift);
    cairo_curve_to(cr, 24 - reach * 0.55, 33 + lift, 25 - reach * 0.8, 40 + lift, 26 - reach * 0.75, 45 + lift);
    cairo_curve_to(cr, 22, 38 + lift, 23, 33, 27, 30);
    cairo_close_path(cr);
    outline(back);

    // The dorsal fin, swept back, and the small fins near the tail.
    cairo_new_path(cr);
    cairo_move_to(cr, 60, 16);
    cairo_curve_to(cr, 60, 9, 57, 4, 54, 1);
    cairo_curve_to(cr, 66, 4, 76, 10, 82, 15);
    cairo_close_path(cr);
    outline(back);
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 23);
    cairo_line_to(cr, 33, 17);
    cairo_line_to(cr, 42, 22);
    cairo_close_path(cr);
    outline(back);
    cairo_new_path(cr);
    cairo_move_to(cr, 38, 33);
    cairo_line_to(cr, 35, 38);
    cairo_line_to(cr, 44, 34);
    cairo_close_path(cr);
    outline(belly);

    // The body: the back from the tail's stem over the hump to the pointed
    // snout, then under the snout along the mouth to its corner (the hinge)
    // and the throat, and the belly back to the stem. The lower jaw is a
    // part of its own.
    const double hx = 84, hy = 31; // the jaw's hinge
    auto bodyPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 26, 24.5);
        cairo_curve_to(cr, 45, 18, 62, 13, 84, 14);
        cairo_curve_to(cr, 102, 15, 114, 20, 119.5, 27);
        cairo_curve_to(cr, 116, 30, 112, 31, 107, 31.5);
        cairo_curve_to(cr, 99, 32, 90, 31.5, hx, hy);
        cairo_curve_to(cr, 82, 34, 80, 36, 77, 37);
        cairo_curve_to(cr, 60, 38, 40, 34, 26, 29.5);
        cairo_close_path(cr);
    };
    bodyPath();
    vgradStops(cr, 13, 36, {{0, light(back, 0.3)}, {0.5, back}, {1, dark(back, 0.7)}});
    cairo_fill(cr);
    // a pale belly under the counter-shaded back
    cairo_save(cr);
    bodyPath();
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 28);
    cairo_curve_to(cr, 50, 30, 80, 29, 121, 26);
    cairo_line_to(cr, 121, 50);
    cairo_line_to(cr, 20, 50);
    cairo_close_path(cr);
    vgradStops(cr, 26, 39, {{0, belly}, {1, mix(belly, back, 0.45)}});
    cairo_fill(cr);
    cairo_restore(cr);
    bodyPath();
    setCol(cr, edge);
    cairo_set_line_width(cr, ink);
    cairo_stroke(cr);

    // Gill slits and the eye.
    for (int i = 0; i < 3; ++i) {
        const double x = 70 + 3.5 * i;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 21);
        cairo_curve_to(cr, x - 2, 25, x - 2, 29, x, 32);
        setCol(cr, dark(back, 0.6));
        cairo_set_line_width(cr, ink * 0.8);
        cairo_stroke(cr);
    }
    oval(cr, 103, 22, 2.2, 2.2);
    setCol(cr, hex(0x101418));
    cairo_fill(cr);
    oval(cr, 103.6, 21.3, 0.7, 0.7);
    setCol(cr, kWhiteC);
    cairo_fill(cr);

    // The lower jaw, turned down about the hinge; the mouth's inside and
    // its teeth show between the jaws.
    const double angle = look.open * 0.5;
    const double c = std::cos(angle), s = std::sin(angle);
    auto jaw = [&](double x, double y) {
        const double dx = x - hx, dy = y - hy;
        return std::pair<double, double>(hx + dx * c - dy * s, hy + dx * s + dy * c);
    };
    if (look.open > 0) {
        const auto [fx, fy] = jaw(106, 32);
        cairo_new_path(cr);
        cairo_move_to(cr, hx - 1, hy);
        cairo_line_to(cr, 108, 31.5);
        cairo_line_to(cr, fx + 1, fy);
        cairo_close_path(cr);
        setCol(cr, gape);
        cairo_fill(cr);
    }
    auto jawPath = [&] {
        cairo_new_path(cr);
        auto to = [&](double x, double y, bool move) {
            const auto [a, b] = jaw(x, y);
            move ? cairo_move_to(cr, a, b) : cairo_line_to(cr, a, b);
        };
        to(hx, hy, true);
        for (double x = 88; x <= 106; x += 3) to(x, hy + (x - hx) / 22 * 1.0, false);
        to(106.5, 33.5, false);
        to(104, 35.5, false);
        for (double x = 100; x >= 80; x -= 4) to(x, 35.5 + (100 - x) / 20 * 1.5, false);
        to(77, 37, false);
        cairo_close_path(cr);
    };
    jawPath();
    outline(belly);

    if (look.open > 0 || look.teeth) {
        // upper teeth hanging from the mouth's edge, lower ones on the jaw,
        // white on the dark mouth
        const auto toothAt = [&](double x, double y, double down, bool onJaw) {
            const auto place = [&](double px, double py) {
                return onJaw ? jaw(px, py) : std::pair<double, double>(px, py);
            };
            const auto [ax, ay] = place(x - 1.8, y);
            const auto [bx, by] = place(x, y + down);
            const auto [cx2, cy2] = place(x + 1.8, y);
            cairo_new_path(cr);
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            cairo_line_to(cr, cx2, cy2);
            cairo_close_path(cr);
            setCol(cr, tooth);
            cairo_fill(cr);
        };
        for (int i = 0; i < 5; ++i) {
            const double x = 89 + 4 * i;
            toothAt(x, hy + (x - hx) / 22 * 0.8 - 0.4, 3.4, false);
        }
        for (int i = 0; i < 4; ++i) {
            const double x = 91 + 4 * i;
            toothAt(x, hy + (x - hx) / 22 + 0.6, -3.2, true);
        }
    }

    // The pectoral fin on the near side, over the body.
    cairo_new_path(cr);
    cairo_move_to(cr, 74, 31);
    cairo_curve_to(cr, 70, 38, 66, 44, 62, 48);
    cairo_curve_to(cr, 72, 45, 80, 40, 86, 34);
    cairo_close_path(cr);
    outline(dark(back, 0.9));
    cairo_restore(cr);
}

} // namespace

// Its body, swimming: the tail fin sways over the twenty pictures of a
// stroke. Its head: "normal" with the mouth shut, "closed" 1 shut on bared
// teeth and 2 half open (a bite snapping shut), "open" 1 and 2 opening wide.
void paintShark(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    SharkLook look;
    if (w.has("head")) {
        const int n = std::max(1, j.s.number);
        if (w.has("open")) look.open = n >= 2 ? 1.0 : 0.7;
        if (w.has("closed")) {
            // shut on its teeth: a dark slit between the jaws shows them
            look.open = n >= 2 ? 0.35 : 0.12;
            look.teeth = true;
        }
        drawShark(p, kSharkHeadLeft, look);
        return;
    }
    const double phase = 2 * M_PI * std::max(0, j.s.number) / 20;
    look.tail = 0.55 + 0.45 * std::cos(phase);
    look.tailLift = 1.5 * std::sin(phase);
    drawShark(p, 0, look);
}

void paintCreature(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const Words& w = j.w;
    drawCreature(p, w, s.number);
}

void paintBottomfish(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawBottomFish(p, w);
}

void paintFishhollow(const Job& j) {
    drawFishHollow(j.p, false);
}

void paintFishlip(const Job& j) {
    drawFishHollow(j.p, true);
}

} // namespace resgen::art
