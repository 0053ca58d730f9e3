// The kiosk: its booth's pieces and register, its pipes, the juice press and
// the customers' cars.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// The juice kiosk's pieces: the game stacks the back (booth wall under a
// striped awning), the mascot and the counter front, so each piece is only
// its own part of the booth, never the whole booth again.
// The cash register on the counter, its handle at the side in one of the
// three steps of a pull (1 up, 3 down). The stand stands it on the counter
// with its lower fifth behind the counter's board, in front of the keeper: it
// is low, so his head and shoulders show over it.
void drawKioskRegister(const Pen& p, int step) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    const Col brass = hex(0xd8a838), steel = hex(0x8a949e);
    // the handle: a lever on a hub at the right side, a knob at its end
    const double hubX = W * 0.84, hubY = H * 0.62, arm = H * 0.36;
    const double angle = step <= 1 ? -1.25 : step == 2 ? -0.45 : 0.35; // radians from the right, y down
    const double kx = hubX + std::cos(angle) * arm * 0.5, ky = hubY + std::sin(angle) * arm;
    strokeLine(p, hubX, hubY, kx, ky, std::max(2.0, W * 0.045), dark(steel, 0.7));
    oval(cr, kx, ky, W * 0.045, W * 0.045);
    inked(p, hex(0xe84a3a));
    // the body: a box with a sloping keyboard, a drawer under it
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.08, H * 0.92);
    cairo_line_to(cr, W * 0.08, H * 0.6);
    cairo_line_to(cr, W * 0.2, H * 0.44);
    cairo_line_to(cr, W * 0.8, H * 0.44);
    cairo_line_to(cr, W * 0.8, H * 0.92);
    cairo_close_path(cr);
    inked(p, brass);
    rrect(cr, W * 0.12, H * 0.64, W * 0.64, H * 0.1, l);
    inked(p, dark(brass, 0.8));
    oval(cr, W * 0.44, H * 0.69, W * 0.03, W * 0.03);
    inked(p, steel);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i) {
            oval(cr, W * (0.27 + 0.12 * i) - r * W * 0.04, H * (0.5 + 0.07 * r), W * 0.035, H * 0.025);
            fillStroke(p, hex(0xf4f0e4), kInk, std::max(1.0, l * 0.5));
        }
    oval(cr, hubX, hubY, W * 0.05, W * 0.05);
    inked(p, steel);
    // the display on top, showing an amount
    rrect(cr, W * 0.3, H * 0.2, W * 0.4, H * 0.26, l);
    inked(p, dark(brass, 0.85));
    rrect(cr, W * 0.35, H * 0.25, W * 0.3, H * 0.14, l * 0.5);
    setCol(cr, hex(0x2a3a2a));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, W * (0.385 + 0.085 * i), H * 0.28, W * 0.045, H * 0.08);
        setCol(cr, hex(0x8aff7a));
        cairo_fill(cr);
    }
}

namespace {

// A roof sign: a wooden board on a post over the booth, painted with a
// whole orange on its leafy twig beside a cut half that shows its segments,
// the fruit the booth presses, so that it reads as the booth's sign and
// not as a ball on a stick.
void drawKioskFruitSign(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    const Col wood = hex(0xc08a52), orange = hex(0xf0962a), leaf = hex(0x4aa83e);
    // the post and the two braces that hold the board
    rrect(cr, W * 0.45, H * 0.6, W * 0.1, H * 0.4 - l, l);
    inked(p, dark(wood, 0.7));
    strokeLine(p, W * 0.5, H * 0.82, W * 0.26, H * 0.64, std::max(2.0, W * 0.04), dark(wood, 0.6));
    strokeLine(p, W * 0.5, H * 0.82, W * 0.74, H * 0.64, std::max(2.0, W * 0.04), dark(wood, 0.6));
    // the board: a light plank framed in dark wood, nailed at its corners
    rrect(cr, W * 0.06, H * 0.2, W * 0.88, H * 0.44, W * 0.06);
    inked(p, dark(wood, 0.75));
    rrect(cr, W * 0.11, H * 0.25, W * 0.78, H * 0.34, W * 0.04);
    setCol(cr, hex(0xf6e6c4));
    cairo_fill(cr);
    for (double nx : {0.13, 0.87})
        for (double ny : {0.27, 0.57}) {
            oval(cr, W * nx, H * ny, W * 0.015, W * 0.015);
            setCol(cr, dark(wood, 0.4));
            cairo_fill(cr);
        }
    // the whole orange, its twig and two leaves over the board's top
    const double ox = W * 0.36, oy = H * 0.42, r = W * 0.15;
    strokeLine(p, ox, oy - r, ox + W * 0.02, H * 0.1, std::max(1.5, W * 0.025), hex(0x6a4a2a));
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        const double bx = ox + W * 0.01, by = H * 0.16, tipX = bx + side * W * 0.2, tipY = H * 0.08;
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, bx + side * W * 0.06, by - H * 0.1, tipX - side * W * 0.04, tipY - H * 0.02, tipX, tipY);
        cairo_curve_to(cr, tipX - side * W * 0.04, tipY + H * 0.08, bx + side * W * 0.06, by + H * 0.04, bx, by);
        cairo_close_path(cr);
        inked(p, side < 0 ? leaf : dark(leaf, 0.85));
    }
    oval(cr, ox, oy, r, r);
    radial(cr, ox - r * 0.35, oy - r * 0.35, r * 1.4, light(orange, 0.3), dark(orange, 0.85));
    cairo_fill_preserve(cr);
    setCol(cr, dark(orange, 0.45));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    // the cut half beside it: rind, pith and segments round a pale core
    const double hx = W * 0.68, hy = H * 0.44, hr = W * 0.14;
    oval(cr, hx, hy, hr, hr);
    inked(p, orange);
    oval(cr, hx, hy, hr * 0.82, hr * 0.82);
    setCol(cr, hex(0xfff0c8));
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        const double a0 = i * M_PI / 4 + 0.08, a1 = (i + 1) * M_PI / 4 - 0.08;
        cairo_new_path(cr);
        cairo_move_to(cr, hx + std::cos((a0 + a1) / 2) * hr * 0.1, hy + std::sin((a0 + a1) / 2) * hr * 0.1);
        cairo_arc(cr, hx, hy, hr * 0.74, a0, a1);
        cairo_close_path(cr);
        setCol(cr, hex(0xffb040));
        cairo_fill(cr);
    }
}

} // namespace

void drawKioskPiece(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    const Col wood = hex(0xc08a52), stripeA = hex(0xe8483a), stripeB = hex(0xfff4e0);
    auto planks = [&](double x, double y, double pw, double ph, int n, const Col& c) {
        for (int i = 0; i < n; ++i) {
            rrect(cr, x + pw * i / n, y, pw / n, ph, l);
            inked(p, i & 1 ? c : light(c, 0.12));
        }
    };
    if (w.has("back")) {
        // the booth's back wall with a shelf of bottles, under its awning
        planks(W * 0.08, H * 0.3, W * 0.84, H * 0.44, 7, dark(wood, 0.85));
        cairo_rectangle(cr, W * 0.12, H * 0.55, W * 0.76, H * 0.05);
        inked(p, dark(wood, 0.6));
        for (int i = 0; i < 6; ++i) {
            const double bx = W * (0.18 + 0.128 * i);
            rrect(cr, bx - W * 0.025, H * 0.44, W * 0.05, H * 0.11, W * 0.015);
            inked(p, i % 3 == 0 ? hex(0xf08a3a) : i % 3 == 1 ? hex(0x6ac84a) : hex(0xe85ab0));
        }
        // The stone step the booth stands on, which shows under the counter.
        // The stand puts the step's top at the road's far edge and the
        // frame's foot 20 points under the road's front edge: the step ends
        // on the road's sand, 6 points short of that front edge, with a
        // shadow round its foot, so the booth stands on the road rather than
        // sunk through it into the earth below.
        const double stepTop = H * 0.74, foot = H * 0.87;
        oval(cr, W / 2, foot, W * 0.5, H * 0.025);
        setCol(cr, alpha(hex(0x5a4a2a), 0.35));
        cairo_fill(cr);
        rrect(cr, W * 0.02, stepTop, W * 0.96, foot - stepTop, l * 2);
        inked(p, hex(0xb8b0a0));
        const double course = (stepTop + foot) / 2;
        strokeLine(p, W * 0.03, course, W * 0.97, course, std::max(1.0, l * 0.6), hex(0x7a7266));
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 6; ++i) {
                const double bx = W * 0.02 + W * 0.96 * (i + (r ? 0.5 : 0)) / 6;
                const double y0 = r ? course : stepTop + l, y1 = r ? foot - l : course;
                if (bx > W * 0.03 && bx < W * 0.97)
                    strokeLine(p, bx, y0, bx, y1, std::max(1.0, l * 0.6), hex(0x7a7266));
            }
        const int n = 8;
        const double top = l * 2, bottom = H * 0.3;
        for (int i = 0; i < n; ++i) {
            const double x0 = l + (W - 2 * l) * i / n, x1 = l + (W - 2 * l) * (i + 1) / n;
            cairo_move_to(cr, x0, top);
            cairo_line_to(cr, x1, top);
            cairo_line_to(cr, x1, bottom);
            cairo_arc(cr, (x0 + x1) / 2, bottom, (x1 - x0) / 2, 0, M_PI);
            cairo_close_path(cr);
            fillStroke(p, i & 1 ? stripeB : stripeA, dark(stripeA, 0.5), l);
        }
    } else if (w.has("front")) {
        // The booth's front: a low counter of planks under a top board, and
        // above it the serving window, open between two posts under a beam,
        // through which the keeper shows behind his register. The board's
        // top stands where the stand sets the products down, 30 points over
        // the frame's foot; the beam lies behind the sign. Later levels add
        // a painted stripe and fruit.
        const int level = std::max(1, numberIn(w));
        const double board = H * 0.75, postW = W * 0.07;
        planks(W * 0.04, board + H * 0.06, W * 0.92, H * 0.19 - l, 9, wood);
        for (double x : {l, W - l - postW}) {
            rrect(cr, x, H * 0.08, postW, board - H * 0.07, l);
            inked(p, dark(wood, 0.8));
        }
        rrect(cr, l, l, W - 2 * l, H * 0.12, l * 2);
        inked(p, dark(wood, 0.7));
        rrect(cr, l, board, W - 2 * l, H * 0.08, l * 2);
        inked(p, dark(wood, 0.7));
        if (level >= 2) {
            cairo_rectangle(cr, W * 0.04, H * 0.86, W * 0.92, H * 0.04);
            inked(p, level >= 4 ? hex(0x3a9a4a) : stripeA);
        }
        // The stripe carries painted fruit, each with its leaf, spread
        // evenly along it; the plain counter of the first levels has none
        // (one fruit alone under the board read as a stray dot).
        if (level >= 2) {
            const int fruits = 2 * std::min(level, 4) - 1;
            for (int i = 0; i < fruits; ++i) {
                const double fx = W * (0.14 + 0.72 * i / std::max(1, fruits - 1)), fy = H * 0.88, r = H * 0.05;
                const Col skin = i & 1 ? hex(0x8ac83a) : hex(0xf0a030);
                oval(cr, fx + r * 0.7, fy - r * 0.8, r * 0.55, r * 0.28);
                inked(p, hex(0x3a8a32));
                oval(cr, fx, fy, r, r);
                inked(p, skin);
                oval(cr, fx - r * 0.35, fy - r * 0.35, r * 0.3, r * 0.22);
                setCol(cr, alpha(light(skin, 0.5), 0.8));
                cairo_fill(cr);
            }
        }
    } else if (w.has("register")) {
        drawKioskRegister(p, numberIn(w));
    } else if (w.has("middle")) {
        // a side shelf of bottles
        rrect(cr, l, l, W - 2 * l, H - 2 * l, l * 2);
        inked(p, dark(wood, 0.85));
        for (int r = 0; r < 3; ++r) {
            cairo_rectangle(cr, l * 2, H * (0.3 + 0.3 * r), W - 4 * l, H * 0.04);
            inked(p, dark(wood, 0.6));
            rrect(cr, W * 0.35, H * (0.15 + 0.3 * r), W * 0.3, H * 0.15, W * 0.06);
            inked(p, r == 1 ? hex(0x6ac84a) : hex(0xf08a3a));
        }
    } else {
        drawKioskFruitSign(p);
    }
}

// A juicer, the machine the kiosk presses its juice with: a glass jar of
// orange juice with fruit in it, standing on a red motor base with a dial,
// a spout pouring into a glass at its side, and an orange by its foot.
void drawJuicer(const Pen& p) {
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, l = p.line(), thin = std::max(1.0, l * 0.7);
    const Col red = hex(0xd8483a), juice = hex(0xf59a28), glass = hex(0xcfeefa), steel = hex(0xa8b2bc);
    const Col orange = hex(0xf08a1c);
    // the shadow it stands on
    oval(cr, w * 0.5, h * 0.93, w * 0.44, h * 0.05);
    setCol(cr, alpha(kInk, 0.22));
    cairo_fill(cr);

    // the spout from the base's side, and the glass under it
    rrect(cr, w * 0.66, h * 0.63, w * 0.16, h * 0.06, h * 0.02);
    fillStroke(p, steel, kInk, thin);
    rrect(cr, w * 0.775, h * 0.66, w * 0.045, h * 0.07, h * 0.01);
    fillStroke(p, dark(steel, 0.85), kInk, thin);
    cairo_rectangle(cr, w * 0.79, h * 0.73, w * 0.015, h * 0.08);
    setCol(cr, juice);
    cairo_fill(cr);
    auto cup = [&](double top) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.73, top);
        cairo_line_to(cr, w * 0.93, top);
        cairo_line_to(cr, w * 0.91, h * 0.92);
        cairo_line_to(cr, w * 0.75, h * 0.92);
        cairo_close_path(cr);
    };
    cup(h * 0.86);
    setCol(cr, juice);
    cairo_fill(cr);
    cup(h * 0.76);
    setCol(cr, alpha(glass, 0.35));
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, thin);
    cairo_stroke(cr);

    // the motor base: rounded, lit from above, with its dial and a switch
    rrect(cr, w * 0.16, h * 0.56, w * 0.56, h * 0.36, h * 0.06);
    cairo_path_t* base = cairo_copy_path(cr);
    vgrad(cr, h * 0.56, h * 0.92, light(red, 0.25), dark(red, 0.72));
    cairo_fill(cr);
    cairo_append_path(cr, base);
    setCol(cr, dark(red, 0.45));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    cairo_path_destroy(base);
    rrect(cr, w * 0.2, h * 0.585, w * 0.48, h * 0.035, h * 0.015);
    setCol(cr, alpha(kWhiteC, 0.35));
    cairo_fill(cr);
    const double dial = std::min(w, h) * 0.085;
    oval(cr, w * 0.36, h * 0.75, dial, dial);
    fillStroke(p, hex(0xf4f4f0), kInk, thin);
    strokeLine(p, w * 0.36, h * 0.75, w * 0.36 + dial * 0.55, h * 0.75 - dial * 0.55, thin, hex(0x3a3a44));
    oval(cr, w * 0.55, h * 0.75, dial * 0.5, dial * 0.5);
    fillStroke(p, hex(0x5ac84a), kInk, thin);

    // the jar: a collar on the base, glass widening upwards, a lid and handle
    rrect(cr, w * 0.24, h * 0.5, w * 0.4, h * 0.07, h * 0.015);
    fillStroke(p, steel, kInk, thin);
    auto jar = [&](double top) {
        const double f = (top - h * 0.14) / (h * 0.36); // 0 at the rim, 1 at the foot
        cairo_new_path(cr);
        cairo_move_to(cr, w * (0.2 + 0.07 * f), top);
        cairo_line_to(cr, w * (0.68 - 0.07 * f), top);
        cairo_line_to(cr, w * 0.61, h * 0.5);
        cairo_line_to(cr, w * 0.27, h * 0.5);
        cairo_close_path(cr);
    };
    // handle
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.66, h * 0.2);
    cairo_curve_to(cr, w * 0.8, h * 0.2, w * 0.8, h * 0.42, w * 0.63, h * 0.44);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l * 2.6);
    cairo_stroke_preserve(cr);
    setCol(cr, alpha(glass, 0.9));
    cairo_set_line_width(cr, l * 1.3);
    cairo_stroke(cr);
    // the juice, with pieces of fruit in it
    jar(h * 0.28);
    setCol(cr, juice);
    cairo_fill(cr);
    jar(h * 0.28);
    cairo_clip(cr);
    for (int i = 0; i < 4; ++i) {
        const double cx = w * (0.33 + 0.075 * i), cy = h * (0.36 + 0.06 * (i % 2)), r = w * 0.045;
        oval(cr, cx, cy, r, r);
        fillStroke(p, hex(0xffc850), hex(0xe07010), thin);
        for (int s = 0; s < 3; ++s) {
            const double a = s * M_PI / 3 + i;
            strokeLine(p, cx - std::cos(a) * r * 0.7, cy - std::sin(a) * r * 0.7, cx + std::cos(a) * r * 0.7,
                       cy + std::sin(a) * r * 0.7, std::max(1.0, l * 0.4), alpha(hex(0xfff0c0), 0.9));
        }
    }
    cairo_reset_clip(cr);
    // the glass over it all, with a light stripe down its left side
    jar(h * 0.14);
    setCol(cr, alpha(glass, 0.3));
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    strokeLine(p, w * 0.27, h * 0.19, w * 0.3, h * 0.45, std::max(1.0, l * 1.2), alpha(kWhiteC, 0.75));
    rrect(cr, w * 0.18, h * 0.08, w * 0.52, h * 0.07, h * 0.025);
    fillStroke(p, hex(0x4a4f5a), kInk, thin);
    rrect(cr, w * 0.39, h * 0.035, w * 0.1, h * 0.05, h * 0.02);
    fillStroke(p, hex(0x4a4f5a), kInk, thin);

    // an orange by the machine's foot
    const double fr = std::min(w, h) * 0.1;
    oval(cr, w * 0.1, h * 0.84, fr, fr);
    cairo_path_t* fruit = cairo_copy_path(cr);
    radial(cr, w * 0.1 - fr * 0.3, h * 0.84 - fr * 0.3, fr * 1.3, light(orange, 0.35), dark(orange, 0.85));
    cairo_fill(cr);
    cairo_append_path(cr, fruit);
    setCol(cr, dark(orange, 0.5));
    cairo_set_line_width(cr, thin);
    cairo_stroke(cr);
    cairo_path_destroy(fruit);
    oval(cr, w * 0.1 + fr * 0.35, h * 0.84 - fr * 1.0, fr * 0.35, fr * 0.16);
    fillStroke(p, hex(0x4aa83a), dark(hex(0x4aa83a), 0.5), thin);
}

void drawCustomerCar(const Pen& p, int model, bool back, bool paint) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    model = std::clamp(model, 1, 3);
    const Col chrome = hex(0xd8dde2);
    if (back) {
        // The door's line lies as high over this frame's middle as over the
        // near side's (both are centred on the customer). The seat's back
        // rises behind his right shoulder; the far side's rim shows just
        // over the near door.
        const double door = H * 0.5 - kCarFrontHeight * (0.5 - kCarDoorLine) * p.u;
        const double seatX = W * (model == 2 ? 0.58 : 0.6), seatW = W * 0.13;
        const double seatTop = door - H * (model == 3 ? 0.3 : 0.26);
        auto seat = [&] { rrect(cr, seatX, seatTop, seatW, door + H * 0.06 - seatTop, seatW * 0.45); };
        auto rim = [&] { rrect(cr, W * 0.32, door - H * 0.07, W * 0.4, H * 0.1, H * 0.04); };
        if (paint) {
            rim();
            seat();
            setCol(cr, kWhiteC);
            cairo_fill(cr);
            return;
        }
        rim();
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        seat();
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        // the seat's stitching and its headrest's chrome post
        for (int i = 1; i < 3; ++i)
            strokeLine(p, seatX + seatW * i / 3, seatTop + H * 0.06, seatX + seatW * i / 3, door - H * 0.02,
                       std::max(1.0, l * 0.5), alpha(kInk, 0.45));
        return;
    }
    // The near side: its outline by model. y grows downwards; the door's
    // line runs a little over the frame's middle row, under the customer's
    // shoulders. The bonnet slopes down to a low round nose and the boot
    // stands high and round behind the seat, so the car has a front and a
    // back.
    const double door = H * kCarDoorLine;
    const double noseTop = H * (model == 2 ? 0.42 : model == 3 ? 0.5 : 0.46);
    const double deck = H * (model == 2 ? 0.2 : model == 3 ? 0.26 : 0.22);
    const double belly = H * (model == 1 ? 0.8 : model == 2 ? 0.82 : 0.8);
    const double nose = W * (model == 2 ? 0.1 : model == 3 ? 0.03 : 0.05);
    const double tail = W * (model == 2 ? 0.88 : model == 3 ? 0.95 : 0.92);
    const double round = H * (model == 2 ? 0.3 : 0.22); // how round its ends are
    const double hood = noseTop;                        // where the lamp sits under
    auto body = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, nose, H * 0.64);
        cairo_curve_to(cr, nose, noseTop + round * 0.4, nose + round * 0.4, noseTop, nose + round, noseTop);
        cairo_curve_to(cr, W * 0.2, noseTop - H * 0.02, W * 0.28, door + H * 0.02, W * 0.33, door);
        cairo_line_to(cr, W * 0.67, door);
        cairo_curve_to(cr, W * 0.71, door, W * 0.7, deck, W * 0.74, deck);
        cairo_line_to(cr, tail - round, deck);
        cairo_curve_to(cr, tail - round * 0.3, deck, tail, deck + round * 0.4, tail, deck + round);
        cairo_line_to(cr, tail, H * 0.6);
        cairo_curve_to(cr, tail, belly, tail - W * 0.1, belly, W * 0.5, belly);
        cairo_curve_to(cr, nose + W * 0.1, belly, nose, belly, nose, H * 0.64);
        cairo_close_path(cr);
    };
    if (paint) {
        body();
        setCol(cr, kWhiteC);
        cairo_fill(cr);
        return;
    }
    // a shade along the belly, the hover skirt under it with its glowing
    // vents, a chrome strip along the side
    cairo_save(cr);
    body();
    cairo_clip(cr);
    cairo_rectangle(cr, 0, belly - H * 0.22, W, H * 0.1);
    setCol(cr, alpha(kInk, 0.18));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, belly - H * 0.12, W, H * 0.12 + l);
    setCol(cr, hex(0x3a404c));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double x = W * (0.24 + 0.17 * i);
        if (model != 1 && i >= 1 && i <= 2) continue; // the nozzle hangs there
        oval(cr, x, belly - H * 0.06, W * 0.03, H * 0.025);
        setCol(cr, hex(0x8ae8ff));
        cairo_fill(cr);
    }
    strokeLine(p, 0, H * 0.56, W, H * 0.56, std::max(1.5, H * 0.045), chrome);
    strokeLine(p, 0, H * 0.56 + H * 0.035, W, H * 0.56 + H * 0.035, std::max(1.0, l * 0.4), alpha(kInk, 0.5));
    // the door's seam and handle, under the customer
    strokeLine(p, W * 0.36, door + H * 0.04, W * 0.36, belly - H * 0.14, std::max(1.0, l * 0.5), alpha(kInk, 0.6));
    strokeLine(p, W * 0.41, door + H * 0.1, W * 0.48, door + H * 0.1, std::max(1.5, l * 0.8), chrome);
    // the bonnet's seam in front of the seat
    strokeLine(p, W * 0.3, door + H * 0.04, W * 0.3, H * 0.54, std::max(1.0, l * 0.5), alpha(kInk, 0.45));
    cairo_restore(cr);
    body();
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the bumpers, chrome bars round the lower corners of both ends
    const double bumperY = H * 0.6, bumperH = H * 0.12, bumperW = W * 0.09;
    rrect(cr, nose - W * 0.02, bumperY, bumperW, bumperH, bumperH * 0.5);
    fillStroke(p, chrome, kInk, std::max(1.0, l * 0.7));
    rrect(cr, tail + W * 0.02 - bumperW, bumperY, bumperW, bumperH, bumperH * 0.5);
    fillStroke(p, chrome, kInk, std::max(1.0, l * 0.7));
    // the lamp at the nose and the light at the tail
    oval(cr, nose + W * 0.04, hood + (bumperY - hood) * 0.5, W * 0.03, H * 0.07);
    fillStroke(p, hex(0xfff2a0), kInk, std::max(1.0, l * 0.6));
    rrect(cr, tail - W * 0.035, deck + round * 0.7, W * 0.025, H * 0.12, l * 0.5);
    fillStroke(p, hex(0xe84a3a), kInk, std::max(1.0, l * 0.6));
    if (model != 1) {
        // the nozzle under the middle, where the flame comes out
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.43, belly - H * 0.06);
        cairo_line_to(cr, W * 0.57, belly - H * 0.06);
        cairo_line_to(cr, W * 0.54, std::min(H - l, belly + H * 0.14));
        cairo_line_to(cr, W * 0.46, std::min(H - l, belly + H * 0.14));
        cairo_close_path(cr);
        fillStroke(p, hex(0x6a7480), kInk, std::max(1.0, l * 0.6));
    }
}

// The kiosk's pipes, in which products ride to the stand. A straight piece
// is stretched along its height and turned: the back is the tube's inside,
// the front its glass (clear in the middle, so the products show), both
// shaded across the width only. A turn joins the bottom to the right
// (30 points wide, as the straight pieces); a "tee" joins the left, the right
// and the bottom.
void drawKioskPipe(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double rim = std::max(1.0, p.w * 0.08);
    auto across = [&](double x0, double x1, double y0, double y1, bool vertical, bool glass) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_pattern_t* g =
            vertical ? cairo_pattern_create_linear(x0, 0, x1, 0) : cairo_pattern_create_linear(0, y0, 0, y1);
        if (glass) {
            cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.2, 0.24, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 0.1, 0.55, 0.62, 0.68, 0.7);
            cairo_pattern_add_color_stop_rgba(g, 0.22, 1, 1, 1, 0.55);
            cairo_pattern_add_color_stop_rgba(g, 0.34, 1, 1, 1, 0.0);
            cairo_pattern_add_color_stop_rgba(g, 0.8, 1, 1, 1, 0.0);
            cairo_pattern_add_color_stop_rgba(g, 0.9, 0.3, 0.35, 0.4, 0.5);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.16, 0.2, 0.24, 0.95);
        } else {
            cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.2, 0.24);
            cairo_pattern_add_color_stop_rgb(g, 0.1, 0.42, 0.5, 0.56);
            cairo_pattern_add_color_stop_rgb(g, 0.35, 0.62, 0.7, 0.76);
            cairo_pattern_add_color_stop_rgb(g, 0.9, 0.34, 0.4, 0.46);
            cairo_pattern_add_color_stop_rgb(g, 1, 0.16, 0.2, 0.24);
        }
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
    };
    if (w.is("bg") || w.is("front")) {
        across(0, p.w, 0, p.h, true, w.is("front"));
        return;
    }
    const double a = p.w / 4, b = p.w * 3 / 4; // the pipe's sides in a 2-wide frame
    auto collar = [&](double x, double y, double cw, double ch) {
        rrect(cr, x, y, cw, ch, std::min(cw, ch) * 0.3);
        fillStroke(p, hex(0x8a96a0), hex(0x2a3038), std::max(1.0, rim * 0.5));
    };
    if (w.is("tee")) {
        across(0, p.w, a, b, false, false);
        across(a, b, p.h / 2, p.h, true, false);
        collar(a - rim, a - rim, b - a + 2 * rim, b - a + 2 * rim);
        collar(a - rim, p.h - rim * 2.5, b - a + 2 * rim, rim * 2.5);
        return;
    }
    // the elbow: a quarter ring round the bottom-right corner
    cairo_new_path(cr);
    cairo_arc(cr, p.w, p.h, b, M_PI, 1.5 * M_PI);
    cairo_arc_negative(cr, p.w, p.h, a, 1.5 * M_PI, M_PI);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(p.w, p.h, a, p.w, p.h, b);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.2, 0.24);
    cairo_pattern_add_color_stop_rgb(g, 0.1, 0.34, 0.4, 0.46);
    cairo_pattern_add_color_stop_rgb(g, 0.65, 0.62, 0.7, 0.76);
    cairo_pattern_add_color_stop_rgb(g, 0.9, 0.42, 0.5, 0.56);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.16, 0.2, 0.24);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    collar(a - rim, p.h - rim * 2.5, b - a + 2 * rim, rim * 2.5);
    collar(p.w - rim * 2.5, a - rim, rim * 2.5, b - a + 2 * rim);
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

// The dartboard on the first laboratory's wall beside its machines: it
// hangs from a nail on a short cord, its black and cream sectors ringed in
// red and green, with three darts in it.
void drawDartboard(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), cx = p.w / 2, r = std::min(p.w, p.h) * 0.4, cy = p.h - r - l * 1.5;
    // the nail and its cord
    strokeLine(p, cx - r * 0.5, cy - r * 0.7, cx, l * 2, std::max(1.0, l * 0.5), hex(0x5a4a3a));
    strokeLine(p, cx + r * 0.5, cy - r * 0.7, cx, l * 2, std::max(1.0, l * 0.5), hex(0x5a4a3a));
    oval(cr, cx, l * 2, l, l);
    setCol(cr, hex(0x8a8e94));
    cairo_fill(cr);
    // a shadow on the wall, then the board
    oval(cr, cx + r * 0.08, cy + r * 0.1, r, r);
    setCol(cr, alpha(kInk, 0.3));
    cairo_fill(cr);
    oval(cr, cx, cy, r, r);
    fillStroke(p, hex(0x1e1c22), kInk, l);
    const int sectors = 20;
    for (int ring = 0; ring < 2; ++ring) {
        const double outer = ring == 0 ? r * 0.82 : r * 0.5, inner = ring == 0 ? r * 0.56 : r * 0.16;
        for (int i = 0; i < sectors; ++i) {
            const double a0 = (i - 0.5) * 2 * M_PI / sectors, a1 = (i + 0.5) * 2 * M_PI / sectors;
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, outer, a0, a1);
            cairo_arc_negative(cr, cx, cy, inner, a1, a0);
            cairo_close_path(cr);
            setCol(cr, i % 2 ? hex(0x1e1c22) : hex(0xf0e2c0));
            cairo_fill(cr);
        }
    }
    for (const double rr : {0.84, 0.53}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r * rr, 0, 2 * M_PI);
        setCol(cr, hex(0xd8342a));
        cairo_set_line_width(cr, r * 0.06);
        cairo_stroke(cr);
    }
    oval(cr, cx, cy, r * 0.16, r * 0.16);
    setCol(cr, hex(0x2a9a4a));
    cairo_fill(cr);
    oval(cr, cx, cy, r * 0.07, r * 0.07);
    setCol(cr, hex(0xd8342a));
    cairo_fill(cr);
    // three darts, their flights toward the viewer's lower right
    const double darts[3][2] = {{0.05, -0.1}, {-0.35, 0.3}, {0.3, -0.45}};
    for (const auto& d : darts) {
        const double x = cx + r * d[0], y = cy + r * d[1];
        strokeLine(p, x, y, x + r * 0.28, y + r * 0.22, std::max(1.0, l * 0.8), hex(0xc8ccd2));
        cairo_new_path(cr);
        cairo_move_to(cr, x + r * 0.24, y + r * 0.19);
        cairo_line_to(cr, x + r * 0.42, y + r * 0.18);
        cairo_line_to(cr, x + r * 0.36, y + r * 0.34);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf0c030), kInk, std::max(1.0, l * 0.4));
    }
}

void paintDartboard(const Job& j) {
    drawDartboard(j.p);
}

void paintKiosk(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawKioskPiece(p, w);
}

// The dish a product's detail names: "dish NAME", or "menu" followed by the
// kiosk's dishes in machine order, the frame's number picking one. Empty when
// the detail names none.
std::string dishOf(const Words& w) {
    const auto& t = w.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == "dish") return t[i + 1];
    const int n = firstNumberIn(w);
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == "menu" && n >= 1 && i + n < t.size()) return t[i + n];
    return "";
}

// The portion a product's detail names ("portion 2"): 1, 2 or 3.
int portionOf(const Words& w) {
    const auto& t = w.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == "portion") return std::clamp(std::atoi(t[i + 1].c_str()), 1, 3);
    return 1;
}

namespace {

// The upper half of a circle, closed along its flat side: a dome of cream, a
// lid, the top of a bun or a dumpling.
void domePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
    cairo_close_path(cr);
}

// A glass of a drink, its fill colour, with a straw and a slice or foam.
void dishGlass(const Pen& p, const Col& drink, bool straw, bool foam, bool slice) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, l = p.line();
    if (straw) strokeLine(p, W * 0.56, H * 0.3, W * 0.72, H * 0.04, std::max(2.0, W * 0.06), hex(0xe84a4a));
    polyPath(p, {{0.24, 0.18}, {0.76, 0.18}, {0.68, 0.94}, {0.32, 0.94}});
    inked(p, alpha(hex(0xe8f4f8), 0.9));
    polyPath(p, {{0.27, 0.32}, {0.73, 0.32}, {0.665, 0.9}, {0.335, 0.9}});
    setCol(cr, drink);
    cairo_fill(cr);
    if (foam) {
        for (int i = 0; i < 3; ++i) oval(cr, W * (0.34 + 0.16 * i), H * 0.22, W * 0.11, H * 0.1);
        inked(p, hex(0xfff8f0));
    }
    if (slice) {
        oval(cr, W * 0.24, H * 0.2, W * 0.14, H * 0.14);
        inked(p, hex(0xf8e040));
        strokeLine(p, W * 0.24, H * 0.08, W * 0.24, H * 0.32, std::max(1.0, l * 0.5), hex(0xfff8c0));
    }
    for (int i = 0; i < 3; ++i) {
        oval(cr, W * (0.4 + 0.1 * i), H * (0.5 + 0.12 * (i % 2)), W * 0.025, W * 0.025);
        setCol(cr, alpha(kWhiteC, 0.6));
        cairo_fill(cr);
    }
}

// A round bowl seen from the side, its top an oval of the food in it.
void dishBowl(const Pen& p, const Col& food, const Col& bowl) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.06, H * 0.5);
    cairo_curve_to(cr, W * 0.08, H * 0.9, W * 0.92, H * 0.9, W * 0.94, H * 0.5);
    cairo_close_path(cr);
    inked(p, bowl);
    oval(cr, W * 0.5, H * 0.5, W * 0.44, H * 0.12);
    inked(p, food);
}

// Steam over something hot.
void dishSteam(const Pen& p) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    for (int i = 0; i < 3; ++i) {
        const double x = W * (0.34 + 0.16 * i);
        cairo_new_path(cr);
        cairo_move_to(cr, x, H * 0.38);
        cairo_curve_to(cr, x - W * 0.06, H * 0.3, x + W * 0.06, H * 0.22, x, H * 0.12);
        cairo_set_line_width(cr, std::max(1.5, p.line() * 0.8));
        setCol(cr, alpha(hex(0xc8d0d8), 0.9));
        cairo_stroke(cr);
    }
}

// A stick through pieces of grilled food, laid slanting.
void dishSkewer(const Pen& p, const Col& a, const Col& b, bool round) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    strokeLine(p, W * 0.1, H * 0.9, W * 0.9, H * 0.1, std::max(1.5, W * 0.04), hex(0xc8a070));
    for (int i = 0; i < 4; ++i) {
        const double cx = W * (0.26 + 0.16 * i), cy = H * (0.74 - 0.16 * i);
        if (round)
            oval(cr, cx, cy, W * 0.1, W * 0.1);
        else
            rrect(cr, cx - W * 0.09, cy - W * 0.09, W * 0.18, W * 0.18, W * 0.04);
        inked(p, i % 2 ? b : a);
    }
}

// A fish from the side, head right.
void dishFish(const Pen& p, const Col& skin) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    polyPath(p, {{0.04, 0.3}, {0.24, 0.5}, {0.04, 0.7}});
    inked(p, dark(skin, 0.85));
    oval(cr, W * 0.56, H * 0.5, W * 0.38, H * 0.2);
    inked(p, skin);
    for (int i = 0; i < 3; ++i)
        strokeLine(p, W * (0.38 + 0.12 * i), H * 0.36, W * (0.32 + 0.12 * i), H * 0.64, std::max(1.0, p.line() * 0.7),
                   hex(0x3a2210));
    oval(cr, W * 0.8, H * 0.46, W * 0.035, W * 0.035);
    setCol(cr, kInk);
    cairo_fill(cr);
}

// A leg of chicken: the meat's round end and its bone.
void dishDrumstick(const Pen& p, double cx, double cy, double r, const Col& meat) {
    cairo_t* cr = p.cr;
    strokeLine(p, cx, cy, cx + r * 1.4, cy + r * 1.4, std::max(2.0, r * 0.45), hex(0xf4f0e4));
    oval(cr, cx + r * 1.5, cy + r * 1.3, r * 0.28, r * 0.28);
    oval(cr, cx + r * 1.3, cy + r * 1.5, r * 0.28, r * 0.28);
    inked(p, hex(0xf4f0e4));
    oval(cr, cx, cy, r, r * 0.8);
    inked(p, meat);
}

} // namespace

// A kiosk product as its title names it: a glass of a drink, a bowl of a
// hot dish, something on a stick, a bun, a sweet. Bigger portions (2, 3)
// carry more of the same on top: a second scoop, a cherry, a leaf.
bool drawDish(const Pen& p, const std::string& dish, int portion) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, l = p.line();
    const Col bun = hex(0xe8a850), brown = hex(0x9a5a2a), white = hex(0xf8f4ec), bowl = hex(0xf0f0f4);
    if (dish == "lemonade")
        dishGlass(p, hex(0xf8e050), true, false, true);
    else if (dish == "juice") {
        // a carton with a green drip and a skull's eyes on its face
        rrect(cr, W * 0.24, H * 0.3, W * 0.52, H * 0.64, W * 0.04);
        inked(p, hex(0x6ac84a));
        polyPath(p, {{0.24, 0.3}, {0.5, 0.1}, {0.76, 0.3}});
        inked(p, hex(0xf4f4f0));
        oval(cr, W * 0.5, H * 0.62, W * 0.16, W * 0.15);
        inked(p, hex(0xf4f4f0));
        for (const double x : {0.44, 0.56}) {
            oval(cr, W * x, H * 0.6, W * 0.04, W * 0.04);
            setCol(cr, kInk);
            cairo_fill(cr);
        }
    } else if (dish == "shake") {
        // a footed sundae glass under a dome of cream and a cherry
        strokeLine(p, W * 0.5, H * 0.6, W * 0.5, H * 0.9, std::max(2.0, W * 0.06), hex(0xd8e8f0));
        oval(cr, W * 0.5, H * 0.92, W * 0.2, H * 0.05);
        inked(p, hex(0xe8f4f8));
        polyPath(p, {{0.2, 0.36}, {0.8, 0.36}, {0.56, 0.66}, {0.44, 0.66}});
        inked(p, hex(0xf08ab8));
        domePath(cr, W * 0.5, H * 0.36, W * 0.28);
        inked(p, hex(0xfff8f0));
        oval(cr, W * 0.5, H * 0.06 + W * 0.02, W * 0.07, W * 0.07);
        inked(p, hex(0xd8202c));
    } else if (dish == "cola") {
        // a can, its ring pull on top and a wave across it
        rrect(cr, W * 0.28, H * 0.14, W * 0.44, H * 0.8, W * 0.08);
        inked(p, hex(0xd8202c));
        oval(cr, W * 0.5, H * 0.16, W * 0.2, H * 0.05);
        inked(p, hex(0xc8ccd0));
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.3, H * 0.6);
        cairo_curve_to(cr, W * 0.4, H * 0.44, W * 0.6, H * 0.72, W * 0.7, H * 0.5);
        cairo_set_line_width(cr, std::max(2.0, W * 0.06));
        setCol(cr, kWhiteC);
        cairo_stroke(cr);
    } else if (dish == "smoothie") {
        // a cup under a domed lid, a fat straw through it
        strokeLine(p, W * 0.5, H * 0.3, W * 0.62, H * 0.02, std::max(2.0, W * 0.09), hex(0x3ab0e8));
        polyPath(p, {{0.26, 0.36}, {0.74, 0.36}, {0.66, 0.94}, {0.34, 0.94}});
        inked(p, hex(0x8a4ae8));
        domePath(cr, W * 0.5, H * 0.36, W * 0.26);
        inked(p, alpha(hex(0xe8f4f8), 0.9));
        rrect(cr, W * 0.22, H * 0.34, W * 0.56, H * 0.06, H * 0.03);
        inked(p, hex(0xf4f4f0));
    } else if (dish == "coffee") {
        // a cup on a saucer, its handle at the right, steam over it
        oval(cr, W * 0.48, H * 0.86, W * 0.42, H * 0.08);
        inked(p, white);
        cairo_new_path(cr);
        cairo_arc(cr, W * 0.78, H * 0.6, W * 0.1, -M_PI / 2, M_PI / 2);
        cairo_set_line_width(cr, std::max(2.0, W * 0.05));
        setCol(cr, kInk);
        cairo_stroke(cr);
        rrect(cr, W * 0.2, H * 0.42, W * 0.56, H * 0.42, W * 0.14);
        inked(p, white);
        oval(cr, W * 0.48, H * 0.46, W * 0.24, H * 0.05);
        setCol(cr, hex(0x5a3218));
        cairo_fill(cr);
        dishSteam(p);
    } else if (dish == "soup") {
        strokeLine(p, W * 0.6, H * 0.5, W * 0.94, H * 0.16, std::max(2.0, W * 0.06), hex(0xa8b0b8));
        dishBowl(p, hex(0xf08a3a), bowl);
        dishSteam(p);
    } else if (dish == "curry") {
        // a flat plate, a white mound of rice and the yellow curry beside it
        oval(cr, W * 0.5, H * 0.66, W * 0.46, H * 0.2);
        inked(p, bowl);
        oval(cr, W * 0.34, H * 0.56, W * 0.2, H * 0.16);
        inked(p, white);
        oval(cr, W * 0.64, H * 0.68, W * 0.24, H * 0.12);
        inked(p, hex(0xe0a020));
        for (int i = 0; i < 3; ++i) {
            rrect(cr, W * (0.54 + 0.1 * i), H * (0.64 + 0.03 * (i % 2)), W * 0.06, W * 0.06, W * 0.01);
            setCol(cr, hex(0xe86a2a));
            cairo_fill(cr);
        }
    } else if (dish == "gumbo") {
        // a black pot with two handles, dark stew with okra rings
        for (const double x : {0.06, 0.94}) {
            oval(cr, W * x, H * 0.5, W * 0.06, H * 0.06);
            inked(p, hex(0x3a3a40));
        }
        rrect(cr, W * 0.1, H * 0.4, W * 0.8, H * 0.5, W * 0.1);
        inked(p, hex(0x4a4a52));
        oval(cr, W * 0.5, H * 0.42, W * 0.38, H * 0.08);
        inked(p, hex(0x7a4a1a));
        for (int i = 0; i < 3; ++i) {
            oval(cr, W * (0.34 + 0.16 * i), H * 0.42, W * 0.04, W * 0.04);
            inked(p, hex(0x6ab84a));
        }
        dishSteam(p);
    } else if (dish == "friedrice" || dish == "noodles" || dish == "dumplings" || dish == "meatballs") {
        const bool rice = dish == "friedrice";
        if (dish == "meatballs") {
            // a flat plate of red sauce under the balls
            oval(cr, W * 0.5, H * 0.66, W * 0.46, H * 0.2);
            inked(p, bowl);
            oval(cr, W * 0.5, H * 0.62, W * 0.34, H * 0.12);
            setCol(cr, hex(0xc8302a));
            cairo_fill(cr);
        } else {
            dishBowl(p, rice ? hex(0xf4e0a0) : dish == "noodles" ? hex(0xa8c84a) : hex(0xf4ead8), hex(0xc83a2a));
        }
        if (rice) {
            cairo_new_path(cr);
            cairo_arc(cr, W * 0.5, H * 0.5, W * 0.3, M_PI, 2 * M_PI);
            inked(p, hex(0xf4e0a0));
            for (int i = 0; i < 5; ++i) {
                oval(cr, W * (0.3 + 0.1 * i), H * (0.4 - 0.06 * (i % 2)), W * 0.03, W * 0.03);
                setCol(cr, i % 2 ? hex(0x4aa83a) : hex(0xe86a2a));
                cairo_fill(cr);
            }
        } else if (dish == "noodles") {
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, W * 0.16, H * (0.46 + 0.04 * i));
                for (int k = 0; k < 4; ++k) cairo_rel_curve_to(cr, W * 0.06, -H * 0.06, W * 0.1, H * 0.06, W * 0.17, 0);
                cairo_set_line_width(cr, std::max(1.0, l * 0.7));
                setCol(cr, hex(0xf4e8b0));
                cairo_stroke(cr);
            }
            strokeLine(p, W * 0.6, H * 0.5, W * 0.9, H * 0.06, std::max(1.5, W * 0.035), hex(0x8a5a2a));
            strokeLine(p, W * 0.68, H * 0.5, W * 0.98, H * 0.1, std::max(1.5, W * 0.035), hex(0x8a5a2a));
        } else {
            if (dish == "dumplings") {
                rrect(cr, W * 0.08, H * 0.5, W * 0.84, H * 0.4, W * 0.06);
                inked(p, hex(0xd8b070));
                for (int k = 1; k < 3; ++k)
                    strokeLine(p, W * 0.1, H * (0.5 + 0.13 * k), W * 0.9, H * (0.5 + 0.13 * k), std::max(1.0, l * 0.6),
                               hex(0x9a7030));
            } else {
                strokeLine(p, W * 0.9, H * 0.04, W * 0.62, H * 0.5, std::max(1.5, W * 0.04), hex(0xa8b0b8));
                for (int k = 0; k < 3; ++k)
                    strokeLine(p, W * (0.84 + 0.05 * k), H * 0.0, W * (0.82 + 0.05 * k), H * 0.14,
                               std::max(1.0, W * 0.025), hex(0xa8b0b8));
            }
            const Col ball = dish == "dumplings" ? white : hex(0x8a4a2a);
            for (int i = 0; i < 3; ++i) {
                if (dish == "dumplings") {
                    domePath(cr, W * (0.3 + 0.2 * i), H * 0.5, W * 0.12);
                    inked(p, ball);
                    strokeLine(p, W * (0.3 + 0.2 * i), H * 0.38, W * (0.3 + 0.2 * i), H * 0.46, std::max(1.0, l * 0.5),
                               hex(0xb8b0a0));
                } else {
                    oval(cr, W * (0.3 + 0.2 * i), H * (0.42 - 0.06 * (i % 2)), W * 0.12, W * 0.12);
                    inked(p, ball);
                }
            }
        }
    } else if (dish == "burger") {
        domePath(cr, W * 0.5, H * 0.48, W * 0.4);
        inked(p, bun);
        rrect(cr, W * 0.08, H * 0.48, W * 0.84, H * 0.08, H * 0.04);
        inked(p, hex(0x5ac83a));
        rrect(cr, W * 0.1, H * 0.56, W * 0.8, H * 0.12, H * 0.05);
        inked(p, hex(0x6a3a1a));
        rrect(cr, W * 0.1, H * 0.68, W * 0.8, H * 0.16, H * 0.07);
        inked(p, bun);
        for (int i = 0; i < 4; ++i) {
            oval(cr, W * (0.32 + 0.12 * i), H * (0.24 + 0.05 * (i % 2)), W * 0.02, H * 0.012);
            setCol(cr, white);
            cairo_fill(cr);
        }
    } else if (dish == "sandwich") {
        polyPath(p, {{0.08, 0.86}, {0.92, 0.86}, {0.5, 0.12}});
        inked(p, hex(0xf4e4c0));
        strokeLine(p, W * 0.2, H * 0.68, W * 0.8, H * 0.68, std::max(2.0, H * 0.06), hex(0x5ac83a));
        strokeLine(p, W * 0.28, H * 0.56, W * 0.72, H * 0.56, std::max(2.0, H * 0.05), hex(0xf0a0a0));
        strokeLine(p, W * 0.36, H * 0.44, W * 0.64, H * 0.44, std::max(2.0, H * 0.05), hex(0xf8d040));
    } else if (dish == "hotdog") {
        // a sausage in a long bun, a line of mustard along it
        rrect(cr, W * 0.06, H * 0.42, W * 0.88, H * 0.3, H * 0.15);
        inked(p, bun);
        rrect(cr, W * 0.1, H * 0.34, W * 0.8, H * 0.18, H * 0.09);
        inked(p, hex(0xc8502a));
        for (int i = 0; i < 3; ++i)
            strokeLine(p, W * (0.3 + 0.2 * i), H * 0.37, W * (0.24 + 0.2 * i), H * 0.49, std::max(1.0, l * 0.6),
                       hex(0xf8d020));
    } else if (dish == "sausage") {
        // upright on its stick, grill stripes across it
        strokeLine(p, W * 0.5, H * 0.6, W * 0.5, H * 0.98, std::max(2.0, W * 0.05), hex(0xc8a070));
        rrect(cr, W * 0.38, H * 0.04, W * 0.24, H * 0.66, W * 0.12);
        inked(p, hex(0xc8502a));
        for (int i = 0; i < 4; ++i)
            strokeLine(p, W * 0.4, H * (0.16 + 0.13 * i), W * 0.6, H * (0.1 + 0.13 * i), std::max(1.0, l * 0.6),
                       hex(0x5a2010));
    } else if (dish == "icecream") {
        polyPath(p, {{0.3, 0.5}, {0.7, 0.5}, {0.5, 0.96}});
        inked(p, hex(0xe0a860));
        strokeLine(p, W * 0.38, H * 0.56, W * 0.58, H * 0.8, std::max(1.0, l * 0.5), hex(0xa86a2a));
        oval(cr, W * 0.5, H * 0.4, W * 0.22, W * 0.2);
        inked(p, hex(0xf8c0d8));
        oval(cr, W * 0.5, H * 0.22, W * 0.17, W * 0.15);
        inked(p, hex(0xfff4e0));
    } else if (dish == "jam") {
        rrect(cr, W * 0.2, H * 0.26, W * 0.6, H * 0.68, W * 0.12);
        inked(p, hex(0xc8283c));
        rrect(cr, W * 0.16, H * 0.12, W * 0.68, H * 0.16, W * 0.04);
        inked(p, hex(0xf4f4f0));
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, W * (0.18 + 0.16 * i), H * 0.12, W * 0.08, H * 0.16);
            setCol(cr, hex(0xe84a4a));
            cairo_fill(cr);
        }
        rrect(cr, W * 0.3, H * 0.48, W * 0.4, H * 0.24, W * 0.04);
        inked(p, white);
    } else if (dish == "fries" || dish == "popcorn") {
        const bool fries = dish == "fries";
        for (int i = 0; i < 6; ++i) {
            const double x = W * (0.26 + 0.095 * i);
            if (fries) {
                cairo_rectangle(cr, x - W * 0.035, H * (0.14 + 0.06 * (i % 3)), W * 0.07, H * 0.5);
                inked(p, hex(0xf8d040));
            } else {
                oval(cr, x, H * (0.3 - 0.08 * (i % 2)), W * 0.09, W * 0.08);
                inked(p, hex(0xfff4d0));
            }
        }
        polyPath(p, {{0.18, 0.4}, {0.82, 0.4}, {0.72, 0.96}, {0.28, 0.96}});
        inked(p, fries ? hex(0xd8282c) : white);
        if (!fries)
            for (int i = 0; i < 3; ++i) {
                polyPath(p, {{0.26 + 0.18 * i, 0.42},
                             {0.34 + 0.18 * i, 0.42},
                             {0.36 + 0.14 * i, 0.94},
                             {0.3 + 0.14 * i, 0.94}});
                setCol(cr, hex(0xd8282c));
                cairo_fill(cr);
            }
    } else if (dish == "waffles") {
        rrect(cr, W * 0.1, H * 0.2, W * 0.8, H * 0.64, W * 0.08);
        inked(p, hex(0xe8b050));
        for (int i = 1; i < 4; ++i) {
            strokeLine(p, W * (0.1 + 0.2 * i), H * 0.22, W * (0.1 + 0.2 * i), H * 0.82, std::max(1.0, l * 0.7), brown);
            strokeLine(p, W * 0.12, H * (0.2 + 0.16 * i), W * 0.88, H * (0.2 + 0.16 * i), std::max(1.0, l * 0.7),
                       brown);
        }
    } else if (dish == "cake") {
        polyPath(p, {{0.08, 0.44}, {0.92, 0.3}, {0.92, 0.86}, {0.08, 0.9}});
        inked(p, hex(0xf4d8a8));
        strokeLine(p, W * 0.1, H * 0.64, W * 0.9, H * 0.58, std::max(2.0, H * 0.06), hex(0xe8507a));
        strokeLine(p, W * 0.1, H * 0.42, W * 0.9, H * 0.28, std::max(2.0, H * 0.08), hex(0xfff0f4));
        oval(cr, W * 0.6, H * 0.24, W * 0.09, W * 0.09);
        inked(p, hex(0xd8202c));
    } else if (dish == "wings") {
        // red-hot wings, each a bent V of two joints, and a chilli
        for (int i = 0; i < 2; ++i) {
            const double y = H * (0.3 + 0.34 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, W * 0.1, y - H * 0.12);
            cairo_line_to(cr, W * 0.46, y + H * 0.12);
            cairo_line_to(cr, W * 0.86, y - H * 0.1);
            cairo_set_line_width(cr, std::max(4.0, H * 0.2));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            setCol(cr, kInk);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, std::max(2.0, H * 0.2 - 2 * l));
            setCol(cr, hex(0xd8401c));
            cairo_stroke(cr);
        }
        strokeLine(p, W * 0.7, H * 0.9, W * 0.94, H * 0.76, std::max(2.0, W * 0.07), hex(0xe8202c));
    } else if (dish == "chicken") {
        // a striped bucket with golden legs over its rim
        dishDrumstick(p, W * 0.34, H * 0.3, W * 0.16, hex(0xc88a3a));
        dishDrumstick(p, W * 0.58, H * 0.24, W * 0.15, hex(0xc88a3a));
        polyPath(p, {{0.14, 0.42}, {0.86, 0.42}, {0.76, 0.96}, {0.24, 0.96}});
        inked(p, white);
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, W * (0.26 + 0.18 * i), H * 0.44, W * 0.08, H * 0.5);
            setCol(cr, hex(0xd8282c));
            cairo_fill(cr);
        }
    } else if (dish == "cheese") {
        polyPath(p, {{0.06, 0.76}, {0.94, 0.76}, {0.94, 0.34}});
        inked(p, hex(0xf8d040));
        for (const auto& [x, y, r] : {std::array<double, 3>{0.6, 0.64, 0.06}, {0.82, 0.5, 0.05}, {0.78, 0.68, 0.04}}) {
            oval(cr, W * x, H * y, W * r, W * r);
            setCol(cr, hex(0xd8a820));
            cairo_fill(cr);
        }
        strokeLine(p, W * 0.5, H * 0.76, W * 0.46, H * 0.96, std::max(1.5, l * 0.8), hex(0xf8e070));
        strokeLine(p, W * 0.66, H * 0.76, W * 0.7, H * 0.94, std::max(1.5, l * 0.8), hex(0xf8e070));
    } else if (dish == "duck") {
        oval(cr, W * 0.5, H * 0.84, W * 0.44, H * 0.1);
        inked(p, white);
        oval(cr, W * 0.48, H * 0.6, W * 0.36, H * 0.24);
        inked(p, hex(0xb8602a));
        dishDrumstick(p, W * 0.72, H * 0.6, W * 0.12, hex(0xa8501c));
        strokeLine(p, W * 0.24, H * 0.5, W * 0.6, H * 0.42, std::max(1.0, l * 0.6), hex(0xe8a860));
    } else if (dish == "tofu" || dish == "fudge") {
        const Col c = dish == "tofu" ? hex(0xfaf6e8) : hex(0x6a3a1e);
        for (int i = 0; i < 3; ++i) {
            const double x = W * (0.12 + 0.26 * (i % 2) + 0.13 * (i / 2)), y = H * (0.54 - 0.3 * (i / 2));
            rrect(cr, x, y, W * 0.34, H * 0.3, W * 0.04);
            inked(p, c);
            strokeLine(p, x, y + H * 0.08, x + W * 0.34, y + H * 0.08, std::max(1.0, l * 0.5),
                       dish == "tofu" ? hex(0xd8d0b8) : hex(0x9a6a3a));
        }
    } else if (dish == "donuts") {
        for (int i = 0; i < 2; ++i) {
            const double cx = W * (0.36 + 0.28 * i), cy = H * (0.6 - 0.22 * i), r = W * 0.26;
            oval(cr, cx, cy, r, r * 0.8);
            inked(p, hex(0xe0a050));
            oval(cr, cx, cy - r * 0.06, r * 0.82, r * 0.62);
            setCol(cr, i ? hex(0x6a3a1e) : hex(0xf08ab8));
            cairo_fill(cr);
            oval(cr, cx, cy, r * 0.26, r * 0.2);
            inked(p, hex(0xfff8f0));
        }
    } else if (dish == "pizza") {
        polyPath(p, {{0.08, 0.2}, {0.92, 0.2}, {0.5, 0.94}});
        inked(p, hex(0xf8c040));
        rrect(cr, W * 0.06, H * 0.12, W * 0.88, H * 0.12, H * 0.06);
        inked(p, hex(0xd89040));
        for (const auto& [x, y] : {std::pair{0.36, 0.36}, {0.62, 0.4}, {0.5, 0.62}}) {
            oval(cr, W * x, H * y, W * 0.07, W * 0.07);
            inked(p, hex(0xc8282c));
        }
    } else if (dish == "fish") {
        dishFish(p, hex(0xc88a40));
    } else if (dish == "fishsticks") {
        for (int i = 0; i < 3; ++i) {
            rrect(cr, W * 0.12, H * (0.22 + 0.22 * i), W * 0.76, H * 0.16, H * 0.05);
            inked(p, hex(0xe0a040));
        }
        oval(cr, W * 0.84, H * 0.18, W * 0.1, W * 0.1);
        inked(p, hex(0xf8e050));
    } else if (dish == "kebab")
        dishSkewer(p, hex(0x8a3a1a), hex(0xe86a2a), false);
    else if (dish == "skewers") {
        // three sticks upright side by side, small round pieces of lamb
        for (int i = 0; i < 3; ++i) {
            const double x = W * (0.26 + 0.24 * i);
            strokeLine(p, x, H * 0.04, x, H * 0.96, std::max(1.5, W * 0.035), hex(0xc8a070));
            for (int k = 0; k < 3; ++k) {
                oval(cr, x, H * (0.22 + 0.2 * k), W * 0.09, H * 0.08);
                inked(p, k % 2 ? hex(0x6a3a1a) : hex(0x9a5a2a));
            }
        }
    } else if (dish == "sushi") {
        for (int i = 0; i < 2; ++i) {
            const double x = W * (0.08 + 0.44 * i);
            rrect(cr, x, H * 0.5, W * 0.4, H * 0.3, W * 0.08);
            inked(p, white);
            rrect(cr, x - W * 0.02, H * 0.4, W * 0.44, H * 0.16, W * 0.06);
            inked(p, hex(0xf8804a));
            for (int k = 0; k < 2; ++k)
                strokeLine(p, x + W * (0.12 + 0.14 * k), H * 0.42, x + W * (0.08 + 0.14 * k), H * 0.54,
                           std::max(1.0, l * 0.5), hex(0xfff0e0));
        }
    } else if (dish == "tentacles" || dish == "squid") {
        strokeLine(p, W * 0.5, H * 0.5, W * 0.5, H * 0.98, std::max(1.5, W * 0.04), hex(0xc8a070));
        const Col c = dish == "tentacles" ? hex(0xa83a6a) : hex(0xe8c8a8);
        if (dish == "squid") {
            polyPath(p, {{0.5, 0.04}, {0.72, 0.4}, {0.28, 0.4}});
            inked(p, c);
        }
        for (int i = 0; i < 4; ++i) {
            cairo_new_path(cr);
            const double x = W * (0.32 + 0.12 * i);
            cairo_move_to(cr, x, dish == "squid" ? H * 0.38 : H * 0.12);
            cairo_curve_to(cr, x - W * 0.14, H * 0.5, x + W * 0.14, H * 0.6, x - W * 0.04, H * 0.74);
            cairo_set_line_width(cr, std::max(2.0, W * 0.07));
            setCol(cr, kInk);
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, std::max(1.0, W * 0.045));
            setCol(cr, c);
            cairo_stroke(cr);
        }
    } else {
        return false;
    }
    // a bigger portion: a leaf (2) or a leaf and a star (3) on it
    if (portion >= 2) {
        oval(cr, W * 0.86, H * 0.14, W * 0.08, W * 0.05);
        inked(p, hex(0x4ac83a));
    }
    if (portion >= 3) {
        cairo_new_path(cr);
        for (int k = 0; k < 10; ++k) {
            const double a = -M_PI / 2 + k * M_PI / 5, r = (k % 2 ? 0.04 : 0.1) * W;
            cairo_line_to(cr, W * 0.14 + r * std::cos(a), H * 0.12 + r * std::sin(a));
        }
        cairo_close_path(cr);
        inked(p, hex(0xf8d020));
    }
    return true;
}

void paintDish(const Job& j) {
    const Words& w = j.w;
    const std::string dish = dishOf(w);
    const int portion = portionOf(w);
    drawThing(j.p, j.s, j.w, [&](const Pen& q) {
        if (!drawDish(q, dish, portion)) drawBottle(q, hex(0xe84a4a), false);
    });
}

} // namespace resgen::art
