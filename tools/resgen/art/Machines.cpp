// The hunter's machines: the map's droid and the cage ship, whole and in
// the parts the game puts together.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

void drawDroid(const Pen& p) {
    cairo_t* cr = p.cr;
    const double r = std::min(p.w, p.h) * 0.36;
    strokeLine(p, p.w / 2, p.h / 2 - r, p.w / 2, p.h * 0.08, std::max(1.0, p.line()), kInk);
    oval(cr, p.w / 2, p.h * 0.08 + p.line(), p.line() * 1.5, p.line() * 1.5);
    setCol(cr, hex(0xe83a3a));
    cairo_fill(cr);
    oval(cr, p.w / 2, p.h / 2, r, r);
    inked(p, hex(0xc8d0d8));
    oval(cr, p.w / 2, p.h / 2, r * 0.45, r * 0.45);
    radial(cr, p.w / 2, p.h / 2, r * 0.45, hex(0xaaf0ff), hex(0x2a8ac8));
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        oval(cr, p.w / 2 + side * r * 1.05, p.h / 2, r * 0.22, r * 0.5);
        inked(p, hex(0x8a949e));
    }
}

// A piece of the map's droid, which the game builds from several frames: the
// shell with its window (the "base", on landing feet when "landed"), the
// thruster under it (the "motor"), the socket and the two rods of its arm
// and the radar dish at the arm's end. Each frame holds its own piece only:
// drawn whole, the shell and the thruster stood as two droids one on the
// other.
bool isDroidPart(const Words& w) {
    return w.any({"motor", "pole"}) || (w.is("base") && !w.has("icon")) || w.has("radar");
}

// The number that follows a word among a frame name's words ("droid_1_pole_2_v_1"
// after "pole" is 2), or -1.
int pieceNumberAfter(const Words& w, const char* word) {
    for (size_t i = 0; i + 1 < w.tokens.size(); ++i)
        if (w.tokens[i] == word && !w.tokens[i + 1].empty() &&
            w.tokens[i + 1].find_first_not_of("0123456789") == std::string::npos)
            return std::stoi(w.tokens[i + 1]);
    return -1;
}

void drawDroidPart(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col shell = w.is("boss") || w.is("b") ? hex(0xb8a0d0) : hex(0xc8d0d8);
    if (w.has("pole")) {
        if (w.has("hole")) {
            // the arm's socket on the shell: a dark round in the frame's
            // middle, where the lower rod turns
            const double r = std::min(p.w, p.h) * 0.3;
            oval(cr, p.w / 2, p.h / 2, r, r);
            inked(p, hex(0x3a4048));
            return;
        }
        // A rod of the folding arm, from the point it turns about (the
        // frame's anchor) to the point the next piece hangs on, with a round
        // joint at each end, so that socket, rods and dish join whatever
        // their angles. The lower rod (anchor 0.1, 0.45 of 64 x 36 points)
        // carries the upper one at (56, 16); the upper rod (anchor 0.2777,
        // 0.4 of 72 x 40) carries the dish at (66, 30). Points are y up.
        const bool upper = pieceNumberAfter(w, "pole") == 2;
        const double ax = upper ? 0.2777 : 0.1, ay = upper ? 0.4 : 0.45;
        const double ex = upper ? 66.0 / 72 : 56.0 / 64, ey = upper ? 30.0 / 40 : 16.0 / 36;
        const double x0 = p.w * ax, y0 = p.h * (1 - ay), x1 = p.w * ex, y1 = p.h * (1 - ey);
        const double thick = p.h * (upper ? 0.13 : 0.15);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setCol(cr, kInk);
        cairo_set_line_width(cr, thick + 2 * lw);
        cairo_stroke_preserve(cr);
        setCol(cr, hex(0x9aa4ae));
        cairo_set_line_width(cr, thick);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        for (const auto& [x, y] : {std::pair<double, double>{x0, y0}, {x1, y1}}) {
            oval(cr, x, y, thick * 0.55, thick * 0.55);
            inked(p, hex(0x5a6068));
        }
        return;
    }
    if (w.has("radar")) {
        // a dish facing up and to the right, on a short stalk that starts
        // in a round joint where the dish turns on the upper rod's end
        // (the frame's anchor, 0.2727 of its width)
        strokeLine(p, p.w * 0.27, p.h * 0.5, p.w * 0.55, p.h * 0.5, std::max(2.0, 2 * lw), kInk);
        oval(cr, p.w * 0.2727, p.h * 0.5, p.h * 0.1, p.h * 0.1);
        inked(p, hex(0x5a6068));
        cairo_new_path(cr);
        cairo_arc(cr, p.w * 0.62, p.h * 0.5, std::min(p.w, p.h) * 0.34, -M_PI / 2, M_PI / 2);
        cairo_close_path(cr);
        inked(p, shell);
        oval(cr, p.w * 0.7, p.h * 0.5, lw * 1.2, lw * 1.2);
        setCol(cr, hex(0xe83a3a));
        cairo_fill(cr);
        return;
    }
    if (w.has("motor")) {
        // the thruster: a bowl under the shell (whose foot covers its top)
        // with the nozzle the flame comes out of
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.12, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.88, p.h * 0.3);
        cairo_curve_to(cr, p.w * 0.86, p.h * 0.62, p.w * 0.66, p.h * 0.72, p.w / 2, p.h * 0.72);
        cairo_curve_to(cr, p.w * 0.34, p.h * 0.72, p.w * 0.14, p.h * 0.62, p.w * 0.12, p.h * 0.3);
        cairo_close_path(cr);
        inked(p, hex(0x8a949e));
        rrect(cr, p.w * 0.32, p.h * 0.62, p.w * 0.2, p.h * 0.16, lw);
        inked(p, hex(0x3a4048));
        return;
    }
    // the shell: a dome with a round window, on a band; landed, on two feet
    const double cx = p.w / 2, bandY = p.h * (w.has("landed") ? 0.62 : 0.72);
    if (w.has("landed"))
        for (int side : {-1, 1}) {
            strokeLine(p, cx + side * p.w * 0.22, bandY, cx + side * p.w * 0.36, p.h - lw * 2, std::max(1.0, lw), kInk);
            rrect(cr, cx + side * p.w * 0.36 - p.w * 0.08, p.h - lw * 3, p.w * 0.16, lw * 2, lw);
            inked(p, hex(0x5a6068));
        }
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.1, bandY);
    cairo_curve_to(cr, p.w * 0.1, p.h * 0.05, p.w * 0.9, p.h * 0.05, p.w * 0.9, bandY);
    cairo_close_path(cr);
    inked(p, shell);
    rrect(cr, p.w * 0.08, bandY - lw, p.w * 0.84, p.h * 0.12, lw);
    inked(p, dark(shell, 0.75));
    const double r = std::min(p.w, p.h) * 0.17;
    oval(cr, cx, bandY - p.h * 0.24, r, r);
    radial(cr, cx, bandY - p.h * 0.24, r, hex(0xaaf0ff), hex(0x2a8ac8));
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
}

void drawShip(const Pen& p) {
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, l = p.line();
    // the cage: bars between a roof and a hull, propeller on top
    const double top = h * 0.22, bottom = h * 0.72;
    rrect(cr, w * 0.12, top, w * 0.76, bottom - top, w * 0.06);
    setCol(cr, alpha(hex(0x2a3040), 0.35));
    cairo_fill(cr);
    for (int i = 0; i <= 6; ++i) {
        double x = w * 0.14 + w * 0.72 * i / 6;
        strokeLine(p, x, top, x, bottom, std::max(1.0, l * 0.9), hex(0x5a6470));
    }
    rrect(cr, w * 0.08, top - h * 0.06, w * 0.84, h * 0.1, h * 0.04);
    inked(p, hex(0xc84a3a));
    // the pod's hanger: a steel yoke from the pod's top up under the hull,
    // whose upper end the hull covers, so the pod hangs from the ship
    // instead of floating beside its stern
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.03, h * 0.92);
    cairo_line_to(cr, w * 0.14, h * 0.92);
    cairo_line_to(cr, w * 0.22, h * 0.76);
    cairo_line_to(cr, w * 0.09, h * 0.74);
    cairo_close_path(cr);
    inked(p, hex(0x5a6068));
    for (int i = 0; i < 2; ++i)
        strokeLine(p, w * (0.05 + 0.07 * i), h * 0.91, w * (0.11 + 0.08 * i), h * 0.78, std::max(1.0, l * 0.8),
                   hex(0x8a949e));
    // hull
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.02 + l, bottom);
    cairo_line_to(cr, w * 0.98 - l, bottom);
    cairo_curve_to(cr, w * 0.9, h - l, w * 0.1, h - l, w * 0.02 + l, bottom);
    cairo_close_path(cr);
    inked(p, hex(0xe86a3a));
    for (int i = 0; i < 3; ++i) {
        oval(cr, w * (0.3 + 0.2 * i), bottom + (h - bottom) * 0.35, (h - bottom) * 0.15, (h - bottom) * 0.15);
        fillStroke(p, hex(0xaee0ff), kInk, std::max(1.0, l * 0.6));
    }
    // the helm's pod at the stern, low at the left, on its hanger: the
    // driver the game sets behind the base's bottom-left corner looks out
    // over its rim
    rrect(cr, l, h * 0.9, w * 0.15, h * 0.1 - l, h * 0.03);
    inked(p, dark(hex(0xe86a3a), 0.85));
    // propeller
    strokeLine(p, w / 2, top - h * 0.06, w / 2, h * 0.07, std::max(1.0, l), kInk);
    oval(cr, w / 2, h * 0.06, w * 0.25, h * 0.04);
    inked(p, hex(0xb0b8c0));
}

// The cage ship's parts, each only itself: the game puts the ship together
// from them (the base, the cage's back and door, the driver, the motor, the
// winch and its rope and hook), so none of them shows the whole ship.
void drawShipPart(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    const Col bars = hex(0x5a6470), red = hex(0xc84a3a), hull = hex(0xe86a3a);
    if (w.is("car") && (w.is("far") || w.is("near"))) {
        // a customer's hover car: its model's number, the side, its paint
        drawCustomerCar(p, firstNumberIn(w), w.is("far"), w.is("paint"));
    } else if (w.has("cage")) {
        // the cage from behind: dark inside, bars, roof and floor rails
        rrect(cr, l, H * 0.12, W - 2 * l, H * 0.8, H * 0.08);
        setCol(cr, alpha(hex(0x2a3040), 0.55));
        cairo_fill(cr);
        for (int i = 0; i <= 8; ++i) {
            const double x = l * 2 + (W - 4 * l) * i / 8;
            strokeLine(p, x, H * 0.14, x, H * 0.9, std::max(1.0, l * 0.8), bars);
        }
        rrect(cr, l, l, W - 2 * l, H * 0.14, H * 0.05);
        inked(p, red);
        rrect(cr, l, H * 0.86, W - 2 * l, H * 0.12 - l, H * 0.04);
        inked(p, dark(red, 0.8));
    } else if (w.is("car") && w.has("motor")) {
        // A hover car's motor, hung under its belly: a steel pod with an
        // intake band and a nozzle at its foot, out of which the flame
        // behind it blows downwards.
        const Col steel = hex(0x8a949e);
        rrect(cr, W * 0.08, l, W * 0.84, H * 0.56, H * 0.26);
        fillStroke(p, steel, kInk, l);
        rrect(cr, W * 0.08, H * 0.2, W * 0.84, H * 0.16, H * 0.06);
        fillStroke(p, hex(0x4a525c), kInk, std::max(1.0, l * 0.6));
        for (int i = 0; i < 3; ++i) {
            oval(cr, W * (0.3 + 0.2 * i), H * 0.28, W * 0.035, H * 0.05);
            setCol(cr, hex(0x8ae8ff));
            cairo_fill(cr);
        }
        strokeLine(p, W * 0.2, H * 0.1, W * 0.8, H * 0.1, std::max(1.0, l * 0.6), alpha(kWhiteC, 0.6));
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.34, H * 0.54);
        cairo_line_to(cr, W * 0.66, H * 0.54);
        cairo_line_to(cr, W * 0.58, H - l);
        cairo_line_to(cr, W * 0.42, H - l);
        cairo_close_path(cr);
        fillStroke(p, hex(0x5a636e), kInk, l);
    } else if (w.has("vehicle")) {
        // the hull's front half, under the cage
        cairo_move_to(cr, l, l * 2);
        cairo_line_to(cr, W - l, l * 2);
        cairo_curve_to(cr, W * 0.92, H - l, W * 0.08, H - l, l, l * 2);
        cairo_close_path(cr);
        inked(p, hull);
        for (int i = 0; i < 3; ++i) {
            oval(cr, W * (0.3 + 0.2 * i), H * 0.4, H * 0.13, H * 0.13);
            fillStroke(p, hex(0xaee0ff), kInk, std::max(1.0, l * 0.6));
        }
    } else if (w.has("door")) {
        // the cage's door: a barred frame with a handle
        rrect(cr, l, l, W - 2 * l, H - 2 * l, W * 0.12);
        setCol(cr, alpha(hex(0x2a3040), 0.3));
        cairo_fill_preserve(cr);
        setCol(cr, dark(red, 0.7));
        cairo_set_line_width(cr, l * 1.6);
        cairo_stroke(cr);
        for (int i = 1; i < 4; ++i) strokeLine(p, W * i / 4, l * 2, W * i / 4, H - 2 * l, std::max(1.0, l * 0.8), bars);
        oval(cr, W * 0.8, H * 0.5, W * 0.07, W * 0.07);
        inked(p, hex(0xf0c040));
    } else if (w.has("driver")) {
        // the pilot at the helm: head with cap and goggles
        const double r = std::min(W, H) * 0.3, cx = W / 2, cy = H * 0.36;
        oval(cr, cx, cy, r, r);
        inked(p, w.has("tam") ? hex(0xd8a878) : hex(0xf0c8a0));
        cairo_arc(cr, cx, cy - r * 0.15, r * 1.05, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, hex(0x6a4a2a));
        for (int s = -1; s <= 1; s += 2) {
            oval(cr, cx + s * r * 0.4, cy + r * 0.05, r * 0.3, r * 0.26);
            fillStroke(p, hex(0xaee0ff), kInk, std::max(1.0, l * 0.7));
        }
        cairo_rectangle(cr, cx - r * 1.2, cy + r * 0.95, r * 2.4, H - l - (cy + r * 0.95));
        inked(p, hex(0x3a6aa8));
    } else if (w.has("hook")) {
        cairo_new_path(cr);
        cairo_move_to(cr, W / 2, l);
        cairo_line_to(cr, W / 2, H * 0.55);
        cairo_arc_negative(cr, W / 2 - W * 0.22, H * 0.55, W * 0.22, 0, M_PI * 0.9);
        setCol(cr, hex(0x4a4e56));
        cairo_set_line_width(cr, std::max(2.0, W * 0.16));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        oval(cr, W / 2, l * 2, W * 0.14, W * 0.14);
        inked(p, hex(0x8a949e));
    } else if (w.has("rope") && w.has("motor")) {
        // the winch: a drum wound with rope
        oval(cr, W / 2, H / 2, W / 2 - l, H / 2 - l);
        inked(p, hex(0x6a7480));
        oval(cr, W / 2, H / 2, W * 0.28, H * 0.28);
        inked(p, hex(0xa08050));
    } else if (w.has("mask")) {
        // the hatch the rope runs out of, under the hull
        rrect(cr, l, l, W - 2 * l, H - 2 * l, H * 0.3);
        inked(p, dark(hull, 0.8));
        oval(cr, W / 2, H / 2, W * 0.12, H * 0.22);
        setCol(cr, kInk);
        cairo_fill(cr);
    } else if (w.has("motor")) {
        // the motor: a drum with fins and a nozzle below
        rrect(cr, W * 0.22, l, W * 0.56, H * 0.7, W * 0.12);
        inked(p, hex(0x8a949e));
        for (int i = 1; i < 4; ++i) strokeLine(p, W * 0.22, H * 0.18 * i, W * 0.78, H * 0.18 * i, l, hex(0x5a6470));
        cairo_move_to(cr, W * 0.34, H * 0.7);
        cairo_line_to(cr, W * 0.66, H * 0.7);
        cairo_line_to(cr, W * 0.6, H - l);
        cairo_line_to(cr, W * 0.4, H - l);
        cairo_close_path(cr);
        inked(p, hex(0x4a4e56));
    } else if (w.has("rope")) {
        drawRope(p);
    } else {
        drawShip(p);
    }
}

void paintShip(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) { drawShipPart(q, w); });
}

void paintDroid(const Job& j) {
    const Words& w = j.w;
    drawThing(j.p, j.s, j.w, [&](const Pen& q) {
        if (isDroidPart(w))
            drawDroidPart(q, w);
        else
            drawDroid(q);
    });
}

} // namespace resgen::art

namespace resgen::art {

namespace {

// The smelting works' casting line runs overhead, just over the workers'
// heads: moulds riding a hung rail. Its frames are laid at fixed heights
// (the bar's frame is 30 points tall, its middle 114 points under the room's
// middle), so the drawing keeps to these shares of the bar's frame: the
// moulds from its top to the rail, the rail under them, nothing lower.
constexpr double kMouldTop = 1.0 / 30, kRailTop = 11.5 / 30, kRailFoot = 23.25 / 30;
// Across the bar's 680 points: one mould under each pot's pour (the first
// at 157 points from the left end, then every 190) and one more midway
// between, so the pours fall into moulds wherever the line stands.
constexpr double kMouldFirst = 157.0 / 680, kMouldStep = 47.5 / 680, kMouldWide = 34.0 / 680;

const Col kLineIron = hex(0x4a4e56), kLineSteel = hex(0x7c8690);

void lineMetal(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    oval(cr, cx, cy, rx, ry);
    vgradStops(cr, cy - ry, cy + ry, {{0, hex(0xffc040)}, {0.5, hex(0xff9a22)}, {1, hex(0xe0601a)}});
    cairo_fill(cr);
}

// The rail: an iron beam with the chain that pulls the moulds running along
// its web, rounded at the ends where it turns round the end wheels.
void drawLineRail(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), top = p.h * kRailTop, foot = p.h * kRailFoot, h = foot - top;
    rrect(cr, l / 2, top, p.w - l, h, h / 2);
    inked(p, kLineIron);
    cairo_rectangle(cr, h / 2, top + h * 0.32, p.w - h, h * 0.36);
    setCol(cr, hex(0x2c2e33));
    cairo_fill(cr);
    const int links = std::max(2, static_cast<int>(p.w / (p.w / 680 * 12)));
    for (int i = 0; i < links; ++i) {
        const double x = h / 2 + (p.w - h) * (i + 0.5) / links;
        oval(cr, x, top + h / 2, h * 0.14, h * 0.14);
        setCol(cr, kLineSteel);
        cairo_fill(cr);
    }
}

// A casting mould riding the rail: an open iron trough, wider at its mouth,
// full of glowing metal once a pour has filled it.
void drawLineMould(const Pen& p, double cx, bool full) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w * kMouldWide, top = p.h * kMouldTop, foot = p.h * kRailTop + l;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w / 2, top);
    cairo_line_to(cr, cx + w / 2, top);
    cairo_line_to(cr, cx + w * 0.38, foot);
    cairo_line_to(cr, cx - w * 0.38, foot);
    cairo_close_path(cr);
    shadeAndInk(cr, cx - w / 2, 0, cx + w / 2, 0, {{0, 0.24, 0.25, 0.28}, {0.4, 0.46, 0.48, 0.52}, {1, 0.2, 0.2, 0.23}},
                l);
    const double mouthH = (foot - top) * 0.3;
    if (full) {
        lineMetal(cr, cx, top + mouthH / 2, w * 0.42, mouthH / 2);
    } else {
        oval(cr, cx, top + mouthH / 2, w * 0.42, mouthH / 2);
        setCol(cr, hex(0x1c1d20));
        cairo_fill(cr);
    }
}

// A hanger: a rod from the frame's top (where the stand's deck above holds
// it) down to a clamp on the rail, between two moulds.
void drawLineHanger(const Pen& p, double x) {
    cairo_t* cr = p.cr;
    const double l = p.line(), u = p.w / 680, rail = p.h * kRailTop;
    cairo_rectangle(cr, x - 1.6 * u, 0, 3.2 * u, rail + l);
    fillStroke(p, kLineSteel, kInk, std::max(1.0, l * 0.5));
    cairo_rectangle(cr, x - 4 * u, rail - p.h * 0.07, 8 * u, p.h * 0.1);
    fillStroke(p, kLineIron, kInk, std::max(1.0, l * 0.5));
}

} // namespace

void drawOverheadLinePart(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    if (w.has("shadow")) {
        // the line's faint shadow on the wall under it: light, with no edge,
        // and no stand: the line hangs, nothing of it goes down to the floor
        softEllipse(p, {{0, Col{0, 0, 0, 0.2}}, {1, Col{0, 0, 0, 0}}});
        return;
    }
    if (w.has("entry")) {
        // an end of the line: the wheel the rail's chain turns round, at the
        // rail's height, on a strut hung from a bracket bolted to the wall
        // (the plate at the frame's top, wider than the strut, its bolts
        // showing, a shadow on the wall under it)
        const double cx = p.w / 2, hub = p.h * 0.745, r = p.h * 0.12, l = p.line();
        rrect(cr, cx - p.w * 0.3, p.h * 0.02, p.w * 0.6, p.h * 0.16, l);
        setCol(cr, Col{0, 0, 0, 0.25});
        cairo_fill(cr);
        cairo_rectangle(cr, cx - p.w * 0.06, 0, p.w * 0.12, hub);
        inked(p, kLineIron);
        rrect(cr, cx - p.w * 0.3, 0, p.w * 0.6, p.h * 0.14, l);
        inked(p, kLineSteel);
        for (double bx : {-0.21, 0.21}) {
            oval(cr, cx + p.w * bx, p.h * 0.07, p.h * 0.035, p.h * 0.035);
            fillStroke(p, hex(0xc8ccd2), kInk, l * 0.5);
        }
        rrect(cr, cx - p.w * 0.16, p.h * 0.12, p.w * 0.32, p.h * 0.3, p.w * 0.04);
        inked(p, hex(0xd8a028));
        for (int i = 0; i < 2; ++i)
            strokeLine(p, cx - p.w * 0.1 + p.w * 0.12 * i, p.h * 0.4, cx - p.w * 0.02 + p.w * 0.12 * i, p.h * 0.14,
                       std::max(1.5, p.w * 0.04), kInk);
        oval(cr, cx, hub, r, r);
        inked(p, kLineSteel);
        oval(cr, cx, hub, r * 0.35, r * 0.35);
        inked(p, kLineIron);
        return;
    }
    if (w.has("track")) {
        // the chain's lower strand, which runs back inside the rail's foot
        const double h = p.h * 0.15;
        cairo_rectangle(cr, 0, 0, p.w, h);
        setCol(cr, hex(0x2c2e33));
        cairo_fill(cr);
        return;
    }
    // the line: hangers, the rail they hold, and the moulds riding on it;
    // the moulds from the first pour on carry metal. The hangers flank each
    // pour, under the deck of the pot's stand, which the line's top meets:
    // the line hangs from the three stands.
    for (int pour = 0; pour < 3; ++pour)
        for (double side : {-0.5, 0.5}) drawLineHanger(p, p.w * (kMouldFirst + (4 * pour + side) * kMouldStep));
    drawLineRail(p);
    for (int k = -2; kMouldFirst + k * kMouldStep + kMouldWide / 2 < 1; ++k)
        drawLineMould(p, p.w * (kMouldFirst + k * kMouldStep), k >= 0);
}

// The pots' stands. Each pot stands on a deck, a steel girder across the
// stand's top ("deck", the frame's width, its lowest row solid where the
// casting line's hangers hold on), on two legs that run from the deck down
// to the floor ("legs": the frame's full height, on foot plates at its
// bottom, braced between them under the line).
void drawSmeltingStandPart(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    if (w.has("deck")) {
        const double top = p.h * 0.1;
        cairo_rectangle(cr, l / 2, top, p.w - l, p.h - top + l);
        shadeAndInk(cr, 0, top, 0, p.h, {{0, 0.56, 0.6, 0.64}, {0.5, 0.42, 0.45, 0.5}, {1, 0.26, 0.27, 0.3}}, l);
        // the yellow edge of the deck's top, and its web's bolts
        cairo_rectangle(cr, l, top + l / 2, p.w - 2 * l, p.h * 0.16);
        setCol(cr, hex(0xe0b020));
        cairo_fill(cr);
        strokeLine(p, l, p.h * 0.66, p.w - l, p.h * 0.66, std::max(1.0, l * 0.6), dark(kLineIron, 0.7));
        for (double x = p.w * 0.1; x < p.w * 0.95; x += p.w * 0.1) {
            oval(cr, x, p.h * 0.48, p.h * 0.05, p.h * 0.05);
            setCol(cr, dark(kLineSteel, 0.5));
            cairo_fill(cr);
        }
        return;
    }
    // the legs, at the deck's ends, from the frame's top to its foot
    const double legW = p.w * 0.08, feet = p.h * 0.06;
    // a tie under the line and a cross of braces below it, drawn first so
    // that each leg covers their ends
    const double tie = p.h * 0.6, foot = p.h - feet;
    cairo_rectangle(cr, p.w * 0.1, tie - p.h * 0.025, p.w * 0.8, p.h * 0.05);
    inked(p, kLineIron);
    strokeLine(p, p.w * 0.12, tie, p.w * 0.88, foot - l, std::max(1.5, p.w * 0.018), kLineIron);
    strokeLine(p, p.w * 0.88, tie, p.w * 0.12, foot - l, std::max(1.5, p.w * 0.018), kLineIron);
    for (double cx : {p.w * 0.1, p.w * 0.9}) {
        cairo_rectangle(cr, cx - legW / 2, 0, legW, p.h);
        shadeAndInk(cr, cx - legW / 2, 0, cx + legW / 2, 0,
                    {{0, 0.24, 0.25, 0.28}, {0.45, 0.5, 0.52, 0.56}, {1, 0.22, 0.22, 0.25}}, l);
        rrect(cr, cx - legW, foot, legW * 2, feet + l, l);
        inked(p, kLineIron);
    }
}

// The fittings on a plant's back wall, which nothing under them carries
// (the laboratory's, the arsenal's). The "board": an instrument board held
// off the wall by four
// brackets, two over its top edge and two under its foot, each a steel arm
// from the board's edge to a plate bolted into the wall at the frame's
// edge; the wall shows between them. Its face: rows of gauges and lamps
// and a large green "ready" lamp. The "rack": test tubes standing in a wire
// rack that hangs from a hook on a plate bolted to the wall at the frame's
// top.
void drawLabWallFitting(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    auto wallPlate = [&](double cx, double cy, double pw, double ph) {
        rrect(cr, cx - pw / 2, cy - ph / 2, pw, ph, l);
        inked(p, dark(kLineSteel, 0.8));
        for (double bx : {-0.3, 0.3}) {
            oval(cr, cx + pw * bx, cy, ph * 0.18, ph * 0.18);
            fillStroke(p, hex(0xc8ccd2), kInk, l * 0.5);
        }
    };
    if (w.has("board")) {
        const double m = p.h * 0.1, r = std::min(p.w, p.h) * 0.08;
        // the shadow the board casts on the wall, a little lower
        rrect(cr, l, m + p.h * 0.03, p.w - 2 * l, p.h - 2 * m, r);
        setCol(cr, Col{0, 0, 0, 0.22});
        cairo_fill(cr);
        for (double fx : {0.18, 0.82})
            for (const bool up : {true, false}) {
                const double cx = p.w * fx, edge = up ? m : p.h - m, plateY = up ? m * 0.45 : p.h - m * 0.45;
                cairo_rectangle(cr, cx - p.w * 0.012, std::min(edge, plateY), p.w * 0.024, std::fabs(edge - plateY));
                inked(p, kLineIron);
                wallPlate(cx, plateY, p.w * 0.07, m * 0.9);
            }
        rrect(cr, l, m, p.w - 2 * l, p.h - 2 * m, r);
        shadeAndInk(cr, 0, m, 0, p.h - m, {{0, 0.62, 0.66, 0.7}, {1, 0.4, 0.43, 0.47}}, l);
        rrect(cr, p.w * 0.03, m + p.h * 0.06, p.w * 0.94, p.h - 2 * m - p.h * 0.12, r * 0.6);
        setCol(cr, alpha(hex(0x2c3036), 0.35));
        cairo_set_line_width(cr, std::max(1.0, l));
        cairo_stroke(cr);
        // a row of small gauges along the top, and lamps under them
        for (int i = 0; i < 6; ++i) {
            const double cx = p.w * (0.62 + 0.06 * i), cy = m + p.h * 0.17, gr = p.h * 0.045;
            oval(cr, cx, cy, gr, gr);
            fillStroke(p, hex(0xf4f0e4), kInk, l * 0.6);
            strokeLine(p, cx, cy, cx + gr * 0.6, cy - gr * 0.5, std::max(1.0, l * 0.5), hex(0xd03020));
            oval(cr, cx, cy + p.h * 0.11, gr * 0.5, gr * 0.5);
            setCol(cr, i % 3 == 0 ? hex(0xf0c040) : hex(0x60e060));
            cairo_fill(cr);
        }
        oval(cr, p.w * 0.5, m + p.h * 0.3, p.h * 0.08, p.h * 0.08);
        fillStroke(p, hex(0x60e060), kInk, std::max(1.0, l * 0.6));
        return;
    }
    // the rack
    const double plateH = p.h * 0.08, hookFoot = p.h * 0.22;
    wallPlate(p.w / 2, plateH / 2 + l / 2, p.w * 0.7, plateH);
    cairo_rectangle(cr, p.w * 0.46, plateH / 2, p.w * 0.08, hookFoot - plateH / 2);
    inked(p, kLineIron);
    // the hanging bail and the rack's two shelves of wire
    strokeLine(p, p.w / 2, hookFoot, p.w * 0.12, p.h * 0.36, std::max(1.0, l * 0.7), kLineSteel);
    strokeLine(p, p.w / 2, hookFoot, p.w * 0.88, p.h * 0.36, std::max(1.0, l * 0.7), kLineSteel);
    const Col glass = Col{0.85, 0.93, 1.0, 0.85};
    const Col fills[] = {hex(0xe04890), hex(0x3a9ae0), hex(0x58c848)};
    for (int i = 0; i < 3; ++i) {
        const double cx = p.w * (0.25 + 0.25 * i), tw = p.w * 0.16;
        rrect(cr, cx - tw / 2, p.h * 0.3, tw, p.h * 0.6, tw / 2);
        fillStroke(p, glass, kInk, l * 0.6);
        rrect(cr, cx - tw / 2 + l, p.h * 0.6, tw - 2 * l, p.h * 0.3 - l, tw / 2);
        setCol(cr, fills[i]);
        cairo_fill(cr);
    }
    for (double y : {0.36, 0.78}) {
        cairo_rectangle(cr, p.w * 0.06, p.h * y, p.w * 0.88, p.h * 0.045);
        inked(p, kLineSteel);
    }
    for (double x : {0.08, 0.92})
        strokeLine(p, p.w * x, p.h * 0.36, p.w * x, p.h * 0.82, std::max(1.0, l * 0.7), kLineSteel);
}

// A plinth a machine stands on, from under its foot (the frame's top, which
// the machine covers) to the floor (the frame's bottom): a steel cap plate,
// a tapered body with a vent and bolts, and a foot plate on the floor, each
// as wide as the frame.
void drawMachinePlinth(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), cap = p.h * 0.2, foot = p.h * 0.16;
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.12, cap);
    cairo_line_to(cr, p.w * 0.88, cap);
    cairo_line_to(cr, p.w * 0.94, p.h - foot);
    cairo_line_to(cr, p.w * 0.06, p.h - foot);
    cairo_close_path(cr);
    shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.3, 0.32, 0.36}, {0.4, 0.52, 0.55, 0.6}, {1, 0.28, 0.3, 0.33}}, l);
    const double ventH = (p.h - foot - cap) * 0.3;
    rrect(cr, p.w * 0.3, cap + (p.h - foot - cap - ventH) / 2, p.w * 0.4, ventH, ventH * 0.3);
    setCol(cr, hex(0x24262a));
    cairo_fill(cr);
    rrect(cr, l / 2, 0, p.w - l, cap, l);
    inked(p, kLineSteel);
    rrect(cr, l / 2, p.h - foot, p.w - l, foot + l, l);
    inked(p, kLineIron);
    for (double x : {0.1, 0.9}) {
        oval(cr, p.w * x, p.h - foot / 2, foot * 0.22, foot * 0.22);
        setCol(cr, hex(0xc8ccd2));
        cairo_fill(cr);
    }
}

// The crane's rail: an iron I-beam run out from the room's side wall, its end
// plate bolted into the lining; the trolleys ride its flange.
void paintCranerail(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double plate = std::min(p.w * 0.08, p.h * 1.2);
    const double top = l, bottom = p.h - l, flange = (bottom - top) * 0.24;
    cairo_rectangle(cr, plate, top + flange, p.w - plate - l, bottom - top - 2 * flange);
    inked(p, dark(kLineSteel, 0.7));
    for (double y : {top, bottom - flange}) {
        cairo_rectangle(cr, plate, y, p.w - plate - l, flange);
        inked(p, kLineSteel);
    }
    for (double x = plate + p.h * 1.2; x < p.w - p.h; x += p.h * 2.4) {
        oval(cr, x, p.h / 2, p.h * 0.12, p.h * 0.12);
        setCol(cr, dark(kLineSteel, 0.45));
        cairo_fill(cr);
    }
    rrect(cr, l, top, plate, bottom - top, l);
    inked(p, kLineIron);
    for (double y : {top + (bottom - top) * 0.28, bottom - (bottom - top) * 0.28}) {
        oval(cr, plate / 2 + l / 2, y, std::max(1.0, plate * 0.2), std::max(1.0, plate * 0.2));
        fillStroke(p, hex(0xc8ccd2), kInk, l * 0.5);
    }
}

void paintPotstand(const Job& j) {
    drawSmeltingStandPart(j.p, j.w);
}

void paintPlinth(const Job& j) {
    drawMachinePlinth(j.p);
}

void paintWallfitting(const Job& j) {
    drawLabWallFitting(j.p, j.w);
}

} // namespace resgen::art
