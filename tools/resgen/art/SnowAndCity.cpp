// The snow's and the city's props: snowmen, the frozen man, the snow's
// larger things on its slopes, and the city's roof hatches, cardboard boxes,
// flying billboards, wind turbines and air vents.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// An evergreen shrub under snow, standing on the frame's foot: a low mound
// of needled branches in tiers, each tier's lower edge a fringe of needle
// tips hanging over the tier under it, dark green at its sides and between
// the snow. The snow lies on the branches in clumps of uneven size and
// height with green between them (one white cap with a scalloped edge read
// as a cloud stuck to the tree behind it), and the shrub's foot is in a
// drift, clear of the frame's bottom corners.
void drawSnowShrub(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = std::max(1.0, p.line() * 0.8);
    const Col needle = mix(dark(t.leaf, 0.62), hex(0x1f4a3a), 0.5);
    const Col shade = hex(0xb9cde0);
    const double cx = W * (0.5 + 0.03 * (rnd(seed, 1) - 0.5)), foot = H * 0.92;
    const double rx = W * 0.43, ry = H * 0.82;
    // the mound's reach at angle a (pi its left, 1.5 pi its top): lumpy and
    // a little lopsided, as branches of different lengths make it
    const double ph1 = 2 * M_PI * rnd(seed, 2), ph2 = 2 * M_PI * rnd(seed, 3);
    auto reach = [&](double a) { return 1 + 0.05 * std::sin(3 * a + ph1) + 0.035 * std::sin(7 * a + ph2); };
    // its outline: needle tips all round, each a little longer or shorter
    auto outline = [&] {
        cairo_new_path(cr);
        const int n = 38 + static_cast<int>(8 * rnd(seed, 4));
        cairo_move_to(cr, cx - rx * reach(M_PI), foot);
        for (int i = 0; i <= n; ++i) {
            const double a = M_PI + M_PI * i / n;
            // tips of uneven length, some bent a little to one side
            double k = reach(a) * (i % 2 ? 0.93 - 0.04 * rnd(seed, 10 + i) : 0.98 + 0.08 * rnd(seed, 10 + i));
            const double bent = i % 2 ? 0 : (rnd(seed, 60 + i) - 0.5) * M_PI / n;
            // none at the top, where the heap of snow lies over the tips
            if (std::fabs(a - 1.5 * M_PI) < 0.2) k = reach(a) * 0.95;
            cairo_line_to(cr, cx + std::cos(a + bent) * rx * k, foot + std::sin(a + bent) * ry * k);
        }
        cairo_close_path(cr);
    };
    outline();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    inked(p, needle);
    // the tiers of branches, the lowest first: each covers the one under it
    // down to its fringe of needle tips, which droops toward the sides
    const double tiers[] = {0.3, 0.47, 0.64, 0.8};
    auto fringe = [&](double y0, int tier) {
        const int teeth = 22;
        for (int i = 0; i <= teeth; ++i) {
            const double x = W * (i + 0.5 * (rnd(seed, 150 + 30 * tier + i) - 0.5)) / teeth, s = (x - cx) / rx;
            const double y = y0 + H * 0.1 * s * s;
            const double tip = H * (0.035 + 0.035 * rnd(seed, 100 + 30 * tier + i));
            cairo_line_to(cr, x - W * 0.5 / teeth, y);
            cairo_line_to(cr, x + W * 0.08 / teeth * (rnd(seed, 200 + 30 * tier + i) - 0.5), y + tip);
        }
        cairo_line_to(cr, W, y0);
    };
    cairo_save(cr);
    outline();
    cairo_clip(cr);
    for (int j = 3; j >= 0; --j) {
        const Col c = j % 2 ? light(needle, 0.1) : dark(needle, 0.88);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, H * tiers[j]);
        fringe(H * tiers[j], j);
        cairo_line_to(cr, W, 0);
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill_preserve(cr);
        setCol(cr, dark(needle, 0.6));
        cairo_set_line_width(cr, lw * 0.7);
        cairo_stroke(cr);
    }
    // a few needle sprays catching the light on the tiers' upper sides
    for (int i = 0; i < 9; ++i) {
        const int j = i % 3;
        const double x = cx + rx * (-0.75 + 1.5 * rnd(seed, 300 + i)), y = H * tiers[j + 1] - H * 0.06;
        strokeLine(p, x, y, x + W * 0.025 * (x < cx ? -1 : 1), y + H * 0.03, lw, light(needle, 0.22));
    }
    cairo_restore(cr);
    // the snow in clumps on the branches: where on its tier each lies (the
    // share of the tier's half width to the middle's left or right), how
    // wide it is and how high it heaps; the middle of the lower tiers stays
    // green
    const double crownTop = foot - ry * reach(1.5 * M_PI) * 0.92;
    struct Clump {
        double y, at, wide, high;
    };
    const Clump clumps[] = {
        {crownTop + H * 0.11, -0.05, 0.3, 0.14},
        {H * 0.46, -0.38, 0.24, 0.075},
        {H * 0.46, 0.2, 0.2, 0.085},
        {H * 0.46, 0.72, 0.12, 0.06},
        {H * 0.63, -0.42, 0.2, 0.07},
        {H * 0.63, 0.52, 0.24, 0.08},
        {H * 0.63, -0.8, 0.1, 0.05},
        {H * 0.3, 0.55, 0.12, 0.06},
        {H * 0.3, -0.5, 0.1, 0.05},
    };
    int k = 0;
    for (const Clump& c : clumps) {
        ++k;
        const double lift = std::clamp((foot - c.y) / ry, 0.0, 1.0);
        const double half = rx * std::sqrt(1 - lift * lift);
        const double x = cx + half * (c.at + 0.06 * (rnd(seed, 400 + k) - 0.5));
        const double cw = W * c.wide * (0.85 + 0.3 * rnd(seed, 420 + k)) / 2;
        const double ch = H * c.high * (0.8 + 0.4 * rnd(seed, 440 + k));
        // the branch under it droops toward the side, and so does the clump
        const double s = (x - cx) / rx, yb = c.y + H * 0.1 * s * s - H * 0.01;
        const double tilt = H * 0.05 * s;
        // a long low heap along the branch, higher toward one end and
        // thinning out over the needles at both, its underside hanging a
        // little over them in places
        const double lx = x - cw, ly = yb - tilt * 0.5, rx2 = x + cw, ry2 = yb + tilt * 0.5;
        const double peak = x - cw + 2 * cw * (0.3 + 0.4 * rnd(seed, 460 + k));
        const double up = ch * (0.8 + 0.4 * rnd(seed, 470 + k)), dip = ch * 0.25 * rnd(seed, 480 + k);
        cairo_new_path(cr);
        cairo_move_to(cr, lx, ly);
        cairo_curve_to(cr, lx + cw * 0.15, ly - up * 0.6, peak - cw * 0.4, yb - up, peak, yb - up);
        cairo_curve_to(cr, peak + cw * 0.2, yb - up, peak + cw * 0.25, yb - up + dip, (peak + rx2) / 2,
                       (yb + ry2) / 2 - up * 0.7 + dip);
        cairo_curve_to(cr, rx2 - cw * 0.1, ry2 - up * 0.5, rx2, ry2 - up * 0.2, rx2, ry2);
        cairo_curve_to(cr, x + cw * 0.5, ry2 + ch * 0.2, x + cw * 0.1 * rnd(seed, 490 + k), yb + ch * 0.05, x,
                       yb + ch * 0.25 * rnd(seed, 500 + k));
        cairo_curve_to(cr, x - cw * 0.4, yb + ch * 0.3, lx + cw * 0.2, ly + ch * 0.15, lx, ly);
        cairo_close_path(cr);
        snowInked(p, shade, lw);
    }
    // its foot in a drift of snow, clear of the frame's corners
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.06, H);
    cairo_curve_to(cr, W * 0.12, H * 0.84, W * 0.3, H * 0.8, W * 0.5, H * 0.83);
    cairo_curve_to(cr, W * 0.7, H * 0.8, W * 0.88, H * 0.84, W * 0.94, H);
    cairo_close_path(cr);
    snowInked(p, shade, lw);
}

// A felled tree's stump in the snow, standing on the frame's foot: a short
// trunk of furrowed bark that flares into roots gripping the ground, its
// sawn top a disc of pale wood with growth rings round the heart, a cap of
// snow lying over the back of the disc and a drift against its foot. The
// roots and the rings are what tell it from a barrel or a drum.
void drawSnowStump(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const Col bark = hex(0x6a4a30), wood = hex(0xe0c490), ring = hex(0xa87c4c);
    const Col snowInk = hex(0x8aa0b8);
    const double cx = W / 2, topY = H * 0.3, rx = W * 0.27, ry = H * 0.085, foot = H - lw;
    // the trunk, wider at its foot, where three roots run out over the ground
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, topY);
    cairo_curve_to(cr, cx - rx * 1.02, H * 0.6, cx - rx * 1.2, H * 0.78, W * 0.03, foot);
    cairo_line_to(cr, W * 0.2, foot);
    cairo_curve_to(cr, W * 0.26, H * 0.9, W * 0.34, H * 0.88, W * 0.4, foot);
    cairo_line_to(cr, W * 0.6, foot);
    cairo_curve_to(cr, W * 0.66, H * 0.88, W * 0.72, H * 0.9, W * 0.78, foot);
    cairo_line_to(cr, W * 0.97, foot);
    cairo_curve_to(cr, cx + rx * 1.2, H * 0.78, cx + rx * 1.02, H * 0.6, cx + rx, topY);
    cairo_close_path(cr);
    shadedInked(p, bark, lw);
    // the bark's furrows, running down and out with the roots
    for (int i = 0; i < 6; ++i) {
        const double k = (i + 0.5) / 6 - 0.5;
        const double x0 = cx + 2 * k * rx * 0.85, x1 = cx + 2 * k * rx * (1.25 + 0.15 * rnd(seed, i));
        cairo_new_path(cr);
        cairo_move_to(cr, x0, topY + ry * (1.2 - 0.3 * std::abs(k)));
        cairo_curve_to(cr, x0 + W * 0.02 * (rnd(seed, i + 10) - 0.5), H * 0.55, x1, H * 0.7, x1, H * 0.86);
        setCol(cr, dark(bark, 0.55));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
        cairo_stroke(cr);
    }
    // the sawn top: pale wood, its rings round the heart, a dark edge of bark
    oval(cr, cx, topY, rx, ry);
    shadedInked(p, wood, lw);
    for (int i = 1; i <= 4; ++i) {
        const double k = i / 5.0;
        oval(cr, cx + rx * 0.04 * (rnd(seed, 20 + i) - 0.5), topY, rx * k, ry * k);
        setCol(cr, ring);
        cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
        cairo_stroke(cr);
    }
    oval(cr, cx, topY, std::max(1.0, rx * 0.06), std::max(1.0, ry * 0.1));
    setCol(cr, ring);
    cairo_fill(cr);
    // snow over the back of the disc, heaped a little over its far edge
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx * 0.95, topY - ry * 0.3);
    cairo_curve_to(cr, cx - rx * 0.7, topY - ry * 2.2, cx + rx * 0.1, topY - ry * 2.0, cx + rx * 0.3, topY - ry * 1.3);
    cairo_curve_to(cr, cx + rx * 0.5, topY - ry * 1.5, cx + rx * 0.6, topY - ry * 1.1, cx + rx * 0.55, topY - ry * 0.8);
    cairo_curve_to(cr, cx + rx * 0.2, topY - ry * 0.6, cx - rx * 0.4, topY - ry * 0.2, cx - rx * 0.95, topY - ry * 0.3);
    cairo_close_path(cr);
    snowInked(p, snowInk, std::max(1.0, lw * 0.7));
    // the drift against the foot, from side to side
    cairo_new_path(cr);
    cairo_move_to(cr, 0, foot);
    cairo_curve_to(cr, W * 0.15, H * 0.86, W * 0.3, H * 0.93, W * 0.45, H * 0.9);
    cairo_curve_to(cr, W * 0.6, H * 0.87, W * 0.8, H * 0.93, W, foot);
    cairo_close_path(cr);
    snowInked(p, snowInk, std::max(1.0, lw * 0.7));
}

// A snowman of three snowballs with a carrot nose, coal eyes and buttons, a
// hat and stick arms; broken, its balls lie in lumps on the ground.
void drawSnowman(const Pen& p, bool broken) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col snow = hex(0xf4f8fc);
    if (broken) {
        for (int i = 0; i < 5; ++i) {
            const double r = p.w * (0.1 + 0.03 * (i % 3));
            oval(cr, p.w * (0.15 + 0.17 * i), p.h - lw - r * 0.8, r, r * 0.8);
            inked(p, snow);
        }
        rrect(cr, p.w * 0.6, p.h * 0.8, p.w * 0.3, p.h * 0.06, lw);
        inked(p, hex(0x2a2a30));
        return;
    }
    const double cx = p.w / 2;
    const double r1 = p.w * 0.38, r2 = p.w * 0.28, r3 = p.w * 0.2;
    const double y1 = p.h - lw - r1, y2 = y1 - r1 * 0.8 - r2 * 0.8, y3 = y2 - r2 * 0.8 - r3 * 0.8;
    strokeLine(p, cx - r2 * 0.8, y2, cx - r2 * 1.5, y2 - r2 * 0.7, lw * 1.5, hex(0x6a4424));
    strokeLine(p, cx + r2 * 0.8, y2, cx + r2 * 1.5, y2 - r2 * 0.6, lw * 1.5, hex(0x6a4424));
    for (const auto& [y, r] : {std::pair<double, double>{y1, r1}, {y2, r2}, {y3, r3}}) {
        oval(cr, cx, y, r, r);
        inked(p, snow);
    }
    for (int i = 0; i < 2; ++i) {
        oval(cr, cx, y2 - r2 * 0.3 + i * r2 * 0.5, r2 * 0.09, r2 * 0.09);
        setCol(cr, kInk);
        cairo_fill(cr);
    }
    for (int s : {-1, 1}) {
        oval(cr, cx + s * r3 * 0.35, y3 - r3 * 0.2, r3 * 0.1, r3 * 0.1);
        setCol(cr, kInk);
        cairo_fill(cr);
    }
    polyPath(p, {{0.5, (y3 + r3 * 0.05) / p.h}, {0.5 + 0.2, (y3 + r3 * 0.2) / p.h}, {0.5, (y3 + r3 * 0.3) / p.h}});
    inked(p, hex(0xf08a24));
    // the hat
    const double hatY = y3 - r3 * 0.75;
    rrect(cr, cx - r3 * 0.9, hatY - lw, r3 * 1.8, lw * 2.5, lw);
    inked(p, hex(0x2a2a30));
    rrect(cr, cx - r3 * 0.6, std::max(2 * lw, hatY - r3 * 0.7), r3 * 1.2, hatY - std::max(2 * lw, hatY - r3 * 0.7), lw);
    inked(p, hex(0x2a2a30));
}

// A man frozen in a block of ice, lying on his back as he fell: the game
// stands the block with its frame's foot on the ground, so the block
// reaches the foot, where snow has drifted against it. Small as the block
// is on the screen, the man reads as a person by his solid shapes, not lines:
// a knit cap with a bobble, a startled face, a scarf, a red parka with
// sleeves and mittens (one arm flung up in fright), trousers bent at a knee
// and boots. The block is a rough chunk hewn from a frozen lake, not a neat
// glass case (a case with a man lying in it read as a pickup or a hostage):
// a ragged top of broken facets with snow lying on it, a thick frosted rim
// all round so he lies deep inside, his colours dulled by the ice over him,
// and its cracks and shine.
void drawFrozenMan(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line(), W = p.w, H = p.h, u = p.u;
    const double top = H * 0.12, foot = H - lw * 0.5;
    const Col ice = hex(0xa9dcf2), iceEdge = hex(0x4f97c4);
    // the chunk's corners, left to right over its top (shares of the frame)
    static constexpr std::array<std::array<double, 2>, 11> kChunk = {{{0.03, 1.0},
                                                                      {0.012, 0.46},
                                                                      {0.05, 0.2},
                                                                      {0.17, 0.09},
                                                                      {0.33, 0.15},
                                                                      {0.5, 0.06},
                                                                      {0.66, 0.13},
                                                                      {0.83, 0.07},
                                                                      {0.96, 0.19},
                                                                      {0.988, 0.46},
                                                                      {0.97, 1.0}}};
    auto block = [&]() {
        cairo_new_path(cr);
        for (const auto& [x, y] : kChunk) cairo_line_to(cr, W * x, y >= 1 ? foot : H * y);
        cairo_close_path(cr);
    };
    block();
    vgrad(cr, top, foot, alpha(light(ice, 0.25), 0.95), alpha(ice, 0.95));
    cairo_fill(cr);
    cairo_save(cr);
    block();
    cairo_clip(cr);
    const double my = H * 0.56; // the man's middle line
    const Col coat = hex(0xc8503c), trousers = hex(0x34405e), boot = hex(0x5a3a26), mitten = hex(0x2f6a8a);
    const Col skin = hex(0xf2c9ae), cap = hex(0x3a7ac0), outline = hex(0x1e2a3a);
    const double edge = std::max(1.0, 1.1 * u);
    // a limb: a thick stroke outlined (drawn wide in the outline's colour first)
    auto limb = [&](std::initializer_list<std::pair<double, double>> pts, double width, const Col& c) {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            bool first = true;
            for (const auto& [x, y] : pts) {
                if (first)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
                first = false;
            }
            setCol(cr, pass ? c : outline);
            cairo_set_line_width(cr, pass ? width : width + 2 * edge);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    };
    auto blob = [&](double x, double y, double rx, double ry, const Col& c) {
        oval(cr, x, y, rx, ry);
        fillStroke(p, c, outline, edge);
    };
    // He lies well inside the chunk, drawn smaller about its middle, so that
    // clear ice runs on past his head and his boots: the chunk's ends read as
    // ice, and the block as a block lying on the ground, even where someone
    // stands right in front of one end.
    auto inside = [&]() {
        cairo_translate(cr, W * 0.52, my);
        cairo_scale(cr, 0.85, 0.85);
        cairo_translate(cr, -W * 0.5, -my);
    };
    cairo_save(cr);
    inside();
    // the legs: one straight, one bent up at the knee; boots toes up
    limb({{W * 0.58, my + 4 * u}, {W * 0.83, my + 6 * u}}, 7 * u, trousers);
    limb({{W * 0.58, my - 3 * u}, {W * 0.71, my - 10 * u}, {W * 0.83, my - 5 * u}}, 7 * u, trousers);
    for (double by : {my + 6 * u, my - 5 * u}) {
        rrect(cr, W * 0.83, by - 4 * u, 6 * u, 8 * u, 2 * u);
        fillStroke(p, boot, outline, edge);
        rrect(cr, W * 0.83 + 4 * u, by - 5 * u, 4 * u, 6 * u, 2 * u);
        fillStroke(p, boot, outline, edge);
    }
    // the arm along his side, under the body
    limb({{W * 0.33, my + 7 * u}, {W * 0.47, my + 11 * u}}, 6 * u, dark(coat, 0.85));
    blob(W * 0.47 + 3 * u, my + 11 * u, 3.5 * u, 3 * u, mitten);
    // the parka
    rrect(cr, W * 0.27, my - 10 * u, W * 0.34, 20 * u, 8 * u);
    setShade(cr, 0, my - 10 * u, 0, my + 10 * u,
             {{0, light(coat, 0.2).r, light(coat, 0.2).g, light(coat, 0.2).b},
              {1, dark(coat, 0.8).r, dark(coat, 0.8).g, dark(coat, 0.8).b}});
    cairo_fill_preserve(cr);
    setCol(cr, outline);
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
    strokeLine(p, W * 0.3, my, W * 0.6, my, std::max(1.0, 0.9 * u), dark(coat, 0.6)); // the zip
    strokeLine(p, W * 0.58, my - 9 * u, W * 0.58, my + 9 * u, 2 * u, hex(0x3a2a20));  // the belt
    // the arm flung up in fright, in front
    limb({{W * 0.34, my - 6 * u}, {W * 0.41, my - 15 * u}, {W * 0.47, my - 19 * u}}, 6 * u, coat);
    blob(W * 0.47 + 3 * u, my - 20 * u, 3.5 * u, 3 * u, mitten);
    // the scarf at his neck, its end flying
    rrect(cr, W * 0.245, my - 8 * u, 5 * u, 16 * u, 2 * u);
    fillStroke(p, hex(0xe8c040), outline, edge);
    limb({{W * 0.27, my + 6 * u}, {W * 0.33, my + 14 * u}}, 3.5 * u, hex(0xe8c040));
    // the head, its top to the left, the face up to us: startled
    const double hx = W * 0.19, hr = 9.5 * u;
    oval(cr, hx, my, hr, hr);
    fillStroke(p, skin, outline, edge);
    // the knit cap over the top of his head, and its bobble
    cairo_new_path(cr);
    cairo_arc(cr, hx, my, hr + 0.5 * u, M_PI * 0.5, M_PI * 1.5);
    cairo_close_path(cr);
    fillStroke(p, cap, outline, edge);
    strokeLine(p, hx - 1 * u, my - hr, hx - 1 * u, my + hr, 2.5 * u, light(cap, 0.35)); // its turned-up rim
    blob(hx - hr - 2.5 * u, my, 3.5 * u, 3.5 * u, light(cap, 0.6));
    // eyes wide open (looking up at us), brows up, mouth an O, a cold nose
    for (double e : {-0.42, 0.42}) {
        oval(cr, hx + hr * 0.38, my + e * hr, hr * 0.24, hr * 0.24);
        fillStroke(p, kWhiteC, outline, std::max(1.0, 0.7 * u));
        strokeLine(p, hx + hr * 0.05, my + e * hr - hr * 0.2, hx + hr * 0.05, my + e * hr + hr * 0.2,
                   std::max(1.0, 0.9 * u), dark(skin, 0.4));
    }
    oval(cr, hx + hr * 0.62, my, hr * 0.14, hr * 0.14);
    setCol(cr, hex(0xe06a6a));
    cairo_fill(cr);
    oval(cr, hx + hr * 0.8, my, hr * 0.13, hr * 0.2);
    setCol(cr, dark(skin, 0.35));
    cairo_fill(cr);
    cairo_restore(cr);
    // the ice over him: a cold film that dulls him, lighter toward the top,
    // and the frost thick round the chunk's rim, so he lies deep inside it
    block();
    vgrad(cr, top, foot, alpha(light(ice, 0.5), 0.42), alpha(ice, 0.3));
    cairo_fill(cr);
    block();
    setCol(cr, alpha(hex(0xe4f4fc), 0.55));
    cairo_set_line_width(cr, 9 * u);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
    block();
    setCol(cr, alpha(kWhiteC, 0.5));
    cairo_set_line_width(cr, 4 * u);
    cairo_stroke(cr);
    // the broken facets of its top: lit planes falling away from the ridges
    for (size_t i = 2; i + 3 < kChunk.size(); i += 2) {
        const auto& a = kChunk[i];
        const auto& b = kChunk[i + 1];
        const auto& c = kChunk[i + 2];
        cairo_new_path(cr);
        cairo_move_to(cr, W * a[0], H * a[1]);
        cairo_line_to(cr, W * b[0], H * b[1]);
        cairo_line_to(cr, W * c[0], H * c[1]);
        cairo_line_to(cr, W * (b[0] + 0.02), H * (b[1] + 0.2));
        cairo_close_path(cr);
        setCol(cr, alpha(kWhiteC, i % 4 == 2 ? 0.55 : 0.3));
        cairo_fill(cr);
    }
    // the right side in the cold shade
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.96, H * 0.19);
    cairo_line_to(cr, W * 0.988, H * 0.46);
    cairo_line_to(cr, W * 0.97, foot);
    cairo_line_to(cr, W * 0.9, foot);
    cairo_line_to(cr, W * 0.91, H * 0.3);
    cairo_close_path(cr);
    setCol(cr, alpha(iceEdge, 0.35));
    cairo_fill(cr);
    // his wide eyes stare through it (where he lies, at their full size)
    for (double e : {-0.42, 0.42}) {
        oval(cr, W * 0.52 + 0.85 * (hx + hr * 0.42 - W * 0.5), my + 0.85 * e * hr, hr * 0.14, hr * 0.14);
        setCol(cr, kInk);
        cairo_fill(cr);
    }
    for (int i = 0; i < 7; ++i) {
        oval(cr, W * (0.1 + 0.8 * rnd(0x6a01, i)), top + (H - top) * (0.15 + 0.6 * rnd(0x6a02, i)), 0.9 * u, 0.9 * u);
        setCol(cr, alpha(kWhiteC, 0.7));
        cairo_fill(cr);
    }
    // cracks running in from its broken top
    cairo_move_to(cr, W * 0.66, H * 0.13);
    cairo_line_to(cr, W * 0.62, top + H * 0.16);
    cairo_line_to(cr, W * 0.66, top + H * 0.3);
    cairo_line_to(cr, W * 0.63, top + H * 0.42);
    cairo_move_to(cr, W * 0.62, top + H * 0.16);
    cairo_line_to(cr, W * 0.55, top + H * 0.22);
    cairo_move_to(cr, W * 0.17, H * 0.09);
    cairo_line_to(cr, W * 0.2, top + H * 0.18);
    cairo_line_to(cr, W * 0.16, top + H * 0.3);
    setCol(cr, alpha(kWhiteC, 0.85));
    cairo_set_line_width(cr, std::max(1.0, 0.9 * u));
    cairo_stroke(cr);
    // the glassy glints slanting across the whole block, over him too: what
    // tells at a glance that he is inside clear ice, not a man made of it
    for (const auto& [x0, width] :
         {std::array<double, 2>{0.3, 0.07}, std::array<double, 2>{0.42, 0.025}, std::array<double, 2>{0.74, 0.05}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, W * (x0 + 0.08), 0);
        cairo_line_to(cr, W * (x0 + 0.08 + width), 0);
        cairo_line_to(cr, W * (x0 + width - 0.04), H);
        cairo_line_to(cr, W * (x0 - 0.04), H);
        cairo_close_path(cr);
        setCol(cr, alpha(kWhiteC, 0.4));
        cairo_fill(cr);
    }
    // its right end a face of its own, turned from the light: where the
    // hunter stands in front of that end, the chunk ends at a shaded face
    // and a firm edge, so his drawing stands before it and not in it
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.96, H * 0.19);
    cairo_line_to(cr, W * 0.988, H * 0.46);
    cairo_line_to(cr, W * 0.97, foot);
    cairo_line_to(cr, W * 0.885, foot);
    cairo_line_to(cr, W * 0.9, H * 0.24);
    cairo_close_path(cr);
    setCol(cr, alpha(hex(0x3f86b8), 0.45));
    cairo_fill(cr);
    strokeLine(p, W * 0.9, H * 0.24, W * 0.885, foot, std::max(1.0, 0.8 * u), alpha(hex(0x2f6f9c), 0.8));
    cairo_restore(cr);
    // outlined in the deep blue of thick ice, firm against the snow and
    // against whoever stands in front of it
    block();
    setCol(cr, hex(0x2f6f9c));
    cairo_set_line_width(cr, lw * 1.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the shine on its left face
    strokeLine(p, W * 0.05, H * 0.3, W * 0.06, H * 0.7, lw * 1.3, alpha(kWhiteC, 0.9));
    strokeLine(p, W * 0.09, H * 0.2, W * 0.2, H * 0.14, lw * 1.3, alpha(kWhiteC, 0.9));
    // snow lying along its broken top from the left end over most of it,
    // its lower edge hanging in soft lumps; the ice shows at the right end
    cairo_new_path(cr);
    for (size_t k = 2; k <= 7; ++k) {
        const double x = W * kChunk[k][0] + (k == 2 ? 1.5 * u : 0);
        cairo_line_to(cr, x, std::max(2.5 * u, H * kChunk[k][1] - 2.5 * u));
    }
    const auto under = [&](size_t k) {
        return std::array<double, 2>{W * kChunk[k][0] + (k == 2 ? 1.5 * u : 0), H * kChunk[k][1] + 4 * u};
    };
    cairo_line_to(cr, under(7)[0], under(7)[1]);
    for (size_t k = 7; k > 2; --k) {
        const auto [x1, y1] = under(k);
        const auto [x0, y0] = under(k - 1);
        cairo_curve_to(cr, x1 - (x1 - x0) * 0.3, y1 + 3 * u, x0 + (x1 - x0) * 0.3, y0 + 3 * u, x0, y0);
    }
    cairo_close_path(cr);
    fillStroke(p, hex(0xf6f9fc), hex(0xb9cde0), std::max(1.0, 0.8 * u));
    // snow drifted against its foot, from side to side
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H);
    cairo_curve_to(cr, W * 0.02, H * 0.8, W * 0.12, H * 0.78, W * 0.22, H * 0.86);
    cairo_curve_to(cr, W * 0.4, H * 0.93, W * 0.6, H * 0.9, W * 0.78, H * 0.86);
    cairo_curve_to(cr, W * 0.9, H * 0.8, W * 0.99, H * 0.84, W, H);
    cairo_close_path(cr);
    setCol(cr, hex(0xf6f9fc));
    cairo_fill_preserve(cr);
    // the chunk's shadow lying in the drift's top, deepest under the block's
    // middle: it rests its weight in the snow
    cairo_save(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.04, H * 0.84);
    cairo_curve_to(cr, W * 0.2, H * 0.95, W * 0.7, H * 0.99, W * 0.97, H * 0.86);
    cairo_line_to(cr, W * 0.97, 0);
    cairo_line_to(cr, W * 0.04, 0);
    cairo_close_path(cr);
    setCol(cr, alpha(hex(0x9fbcd8), 0.75));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, lw * 0.5, H - lw);
    cairo_curve_to(cr, W * 0.02, H * 0.8, W * 0.12, H * 0.78, W * 0.22, H * 0.86);
    cairo_curve_to(cr, W * 0.4, H * 0.93, W * 0.6, H * 0.9, W * 0.78, H * 0.86);
    cairo_curve_to(cr, W * 0.9, H * 0.8, W * 0.99, H * 0.84, W - lw * 0.5, H - lw);
    setCol(cr, hex(0x8fabc8));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// The roof hatch zombies climb out of, seen from the side. The level
// centres both frames 6 points above the roof line (the back 120 x 40, the
// front 120 x 30 points) on a body whose rim stands 11 points above the
// roof at 33 points either side of the middle, sloping down outside to the
// roof and inside to the shaft. The back frame is the steel curb round a
// dark open shaft, its lid thrown open on its hinge at the left and the top
// of an access ladder rising out of the shaft (a striped rim and a lid seen
// edge on read as a ramp or a trap); the front frame is the
// curb's near lip (in front of what climbs out), lower than the far rim so
// the shaft shows between them. Under the roof line each sinks into the
// roof's rim as a shadow, not as a slab's straight edge.
void drawRoofHatch(const Pen& p, bool front) {
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, lw = std::max(1.0, 1.2 * u);
    const double cx = W / 2;
    // the roof line and the rim's top in this frame (y down, in pixels)
    const double roof = (front ? 21 : 26) * u, rim = (front ? 10 : 15) * u;
    const Col steel = hex(0x8f9aa6), edge = hex(0x2a3038);
    // the curb's outer slopes, each from the roof up to the rim
    const auto curb = [&](double x0, double x1, double y1) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 56 * u, roof);
        cairo_line_to(cr, cx - x1, y1);
        cairo_line_to(cr, cx - x0, y1);
        cairo_line_to(cr, cx - x0, roof);
        cairo_close_path(cr);
        cairo_move_to(cr, cx + 56 * u, roof);
        cairo_line_to(cr, cx + x1, y1);
        cairo_line_to(cr, cx + x0, y1);
        cairo_line_to(cr, cx + x0, roof);
        cairo_close_path(cr);
    };
    if (!front) {
        // the lid, thrown open on its hinge along the rim's left half and
        // leaning back, its underside to us: a steel plate in its frame with
        // a grip, clear of the shaft's middle
        const auto lidPath = [&]() {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 34 * u, rim - 1 * u);
            cairo_line_to(cr, cx - 52 * u, 2 * u);
            cairo_line_to(cr, cx - 30 * u, 2 * u);
            cairo_line_to(cr, cx - 12 * u, rim - 1 * u);
            cairo_close_path(cr);
        };
        lidPath();
        vgrad(cr, 2 * u, rim, light(steel, 0.3), dark(steel, 0.85));
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 31 * u, rim - 3 * u);
        cairo_line_to(cr, cx - 45 * u, 5 * u);
        cairo_line_to(cr, cx - 32 * u, 5 * u);
        cairo_line_to(cr, cx - 18 * u, rim - 3 * u);
        cairo_close_path(cr);
        setCol(cr, dark(steel, 0.6));
        cairo_set_line_width(cr, std::max(1.0, 0.8 * u));
        cairo_stroke(cr);
        strokeLine(p, cx - 44 * u, 3.5 * u, cx - 36 * u, 3.5 * u, 1.6 * u, edge); // the grip
        // the shaft's dark mouth between the far rim and the roof
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 33 * u, rim + 2 * u);
        cairo_curve_to(cr, cx - 20 * u, rim - 1 * u, cx + 20 * u, rim - 1 * u, cx + 34 * u, rim + 2 * u);
        cairo_line_to(cr, cx + 34 * u, roof + 8 * u);
        cairo_line_to(cr, cx - 33 * u, roof + 8 * u);
        cairo_close_path(cr);
        {
            // dark down to the roof line, fading out into the roof below it
            cairo_pattern_t* mouth = cairo_pattern_create_linear(0, rim, 0, roof + 8 * u);
            const double deep = (roof - rim) / (roof + 8 * u - rim);
            cairo_pattern_add_color_stop_rgba(mouth, 0, 0.09, 0.1, 0.13, 1);
            cairo_pattern_add_color_stop_rgba(mouth, deep, 0.09, 0.1, 0.13, 1);
            cairo_pattern_add_color_stop_rgba(mouth, 1, 0.09, 0.1, 0.13, 0);
            cairo_set_source(cr, mouth);
            cairo_fill(cr);
            cairo_pattern_destroy(mouth);
        }
        // the top of the access ladder rising out of the shaft: two rails
        // bent over into grab handles and their rungs above the rim
        for (double rx : {cx - 9 * u, cx + 3 * u}) {
            cairo_new_path(cr);
            cairo_move_to(cr, rx, roof);
            cairo_line_to(cr, rx, 6 * u);
            cairo_curve_to(cr, rx, 3 * u, rx + 3 * u, 3 * u, rx + 3 * u, 6 * u);
            strokeEdged(cr, edge, 3.4 * u, hex(0xc4ccd4), 1.8 * u);
        }
        for (double ry : {rim - 6 * u, rim - 1 * u}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 9 * u, ry);
            cairo_line_to(cr, cx + 3 * u, ry);
            strokeEdged(cr, edge, 3 * u, hex(0xc4ccd4), 1.4 * u);
        }
        // the far rim: a plain steel band over the shaft's mouth
        cairo_new_path(cr);
        curb(33 * u, 33 * u, rim);
        rrect(cr, cx - 34 * u, rim - 2 * u, 68 * u, 4 * u, u);
        vgrad(cr, rim - 2 * u, rim + 2 * u, light(steel, 0.35), steel);
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    } else {
        // the near lip, lower than the far rim, and the curb's slopes
        curb(30 * u, 33 * u, rim);
        vgrad(cr, rim, roof, light(steel, 0.25), dark(steel, 0.75));
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        rrect(cr, cx - 32 * u, rim + 8 * u, 64 * u, roof - rim - 6 * u, 1.5 * u);
        vgrad(cr, rim + 8 * u, roof + 2 * u, light(steel, 0.2), dark(steel, 0.7));
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_stroke(cr);
        for (int i = 0; i < 6; ++i) {
            const double x = cx + (i < 3 ? -1 : 1) * (8 + 9 * (i % 3)) * u;
            oval(cr, x, rim + 8 * u + (roof - rim - 6 * u) / 2, 1.2 * u, 1.2 * u);
            setCol(cr, edge);
            cairo_fill(cr);
        }
    }
    // its foot, sunk into the roof: a shadow that fades out below the line
    cairo_rectangle(cr, cx - 56 * u, roof, 112 * u, p.h - roof);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, roof, 0, p.h);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.08, 0.09, 0.11, front ? 0.35 : 0.5);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.08, 0.09, 0.11, 0);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

// A big cardboard box a zombie hides in: brown board, its flaps and a strip
// of tape; broken, it lies flattened with its flaps open.
void drawCardboardBox(const Pen& p, bool broken) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col board = hex(0xc89a5a);
    if (broken) {
        polyPath(p, {{0.02, 0.98}, {0.1, 0.8}, {0.9, 0.84}, {0.98, 0.98}});
        inked(p, board);
        polyPath(p, {{0.12, 0.82}, {0.02, 0.66}, {0.4, 0.7}, {0.46, 0.82}});
        inked(p, dark(board, 0.85));
        polyPath(p, {{0.56, 0.84}, {0.7, 0.7}, {0.96, 0.74}, {0.88, 0.86}});
        inked(p, dark(board, 0.85));
        return;
    }
    polyPath(p, {{0.04, 0.98}, {0.08, 0.2}, {0.92, 0.2}, {0.96, 0.98}});
    inked(p, board);
    // the open flaps and the tape
    polyPath(p, {{0.08, 0.2}, {0.0 + lw / p.w, 0.06}, {0.44, 0.1}, {0.5, 0.2}});
    inked(p, dark(board, 0.85));
    polyPath(p, {{0.5, 0.2}, {0.58, 0.08}, {1.0 - lw / p.w, 0.04}, {0.92, 0.2}});
    inked(p, dark(board, 0.85));
    cairo_rectangle(cr, p.w * 0.44, p.h * 0.2, p.w * 0.12, p.h * 0.3);
    setCol(cr, hex(0xe8d4a8));
    cairo_fill(cr);
    strokeLine(p, p.w * 0.2, p.h * 0.7, p.w * 0.4, p.h * 0.7, lw, dark(board, 0.6));
    strokeLine(p, p.w * 0.2, p.h * 0.78, p.w * 0.34, p.h * 0.78, lw, dark(board, 0.6));
}

// A flying billboard: a framed advertising board held up by rocket pods
// whose flames the game hangs under their nozzles at the given points
// (fractions of the frame). The "front" frame holds the pods alone, laid
// over the actors on the board's rail.
// The picture on a billboard (p: the board's inside, its own colour laid):
// 0 a glass of orange juice with a straw and a slice of orange on its rim,
// 1 a burger, 2 an ice-cream cone; the product stands left of the middle
// with rays of light behind it, a gold burst with a coin on the right.
void drawAdvert(const Pen& p, int kind, const Col& accent) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double cx = p.w * 0.36, cy = p.h * 0.52, r = p.h * 0.42;
    // rays behind the product
    for (int i = 0; i < 12; ++i) {
        const double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a0) * r * 1.6, cy + std::sin(a0) * r * 1.6);
        cairo_line_to(cr, cx + std::cos(a1) * r * 1.6, cy + std::sin(a1) * r * 1.6);
        cairo_close_path(cr);
    }
    setCol(cr, alpha(accent, 0.35));
    cairo_fill(cr);
    const Col ink = hex(0x2a1e1a);
    if (kind == 0) {
        // the glass, tapering to its foot, full of juice
        const double gw = r * 0.9, gh = r * 1.5, top = cy - gh / 2;
        strokeLine(p, cx + gw * 0.15, top + gh * 0.3, cx + gw * 0.45, top - gh * 0.22, l * 1.5, hex(0xf04a6a));
        polyPath(p, {{(cx - gw / 2) / p.w, top / p.h},
                     {(cx + gw / 2) / p.w, top / p.h},
                     {(cx + gw * 0.38) / p.w, (top + gh) / p.h},
                     {(cx - gw * 0.38) / p.w, (top + gh) / p.h}});
        fillStroke(p, hex(0xf8a020), ink, l);
        cairo_rectangle(cr, cx - gw * 0.42, top + gh * 0.12, gw * 0.1, gh * 0.7);
        setCol(cr, alpha(kWhiteC, 0.5));
        cairo_fill(cr);
        // the orange slice on the rim
        cairo_new_path(cr);
        cairo_arc(cr, cx - gw / 2, top, r * 0.3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillStroke(p, hex(0xffb030), ink, l);
        for (int k = 1; k < 4; ++k)
            strokeLine(p, cx - gw / 2, top, cx - gw / 2 - std::cos(k * M_PI / 4) * r * 0.26,
                       top - std::sin(k * M_PI / 4) * r * 0.26, std::max(1.0, l * 0.5), hex(0xfff0c0));
        // a whole orange beside the glass
        oval(cr, cx + gw * 0.95, cy + gh * 0.25, r * 0.32, r * 0.32);
        fillStroke(p, hex(0xf88a1a), ink, l);
        oval(cr, cx + gw * 0.95, cy + gh * 0.25 - r * 0.32, r * 0.08, r * 0.05);
        setCol(cr, hex(0x4aa34a));
        cairo_fill(cr);
    } else if (kind == 1) {
        // bun, cheese, patty, lettuce and bun
        const double bw = r * 1.5;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy - r * 0.05, bw / 2, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillStroke(p, hex(0xe0a050), ink, l);
        for (int k = 0; k < 5; ++k) {
            oval(cr, cx - bw * 0.3 + k * bw * 0.15, cy - r * 0.35 + (k % 2) * r * 0.1, r * 0.04, r * 0.025);
            setCol(cr, hex(0xfff4d0));
            cairo_fill(cr);
        }
        rrect(cr, cx - bw * 0.52, cy - r * 0.05, bw * 1.04, r * 0.14, r * 0.07);
        fillStroke(p, hex(0x6ab83a), ink, l);
        rrect(cr, cx - bw * 0.5, cy + r * 0.08, bw, r * 0.22, r * 0.1);
        fillStroke(p, hex(0x6a3a22), ink, l);
        polyPath(p, {{(cx - bw * 0.5) / p.w, (cy + r * 0.05) / p.h},
                     {(cx + bw * 0.5) / p.w, (cy + r * 0.05) / p.h},
                     {(cx + bw * 0.35) / p.w, (cy + r * 0.2) / p.h}});
        fillStroke(p, hex(0xf8d040), ink, l);
        rrect(cr, cx - bw * 0.48, cy + r * 0.3, bw * 0.96, r * 0.25, r * 0.12);
        fillStroke(p, hex(0xe0a050), ink, l);
    } else {
        // a cone with two scoops and a cherry
        const double cw = r * 0.7;
        polyPath(p, {{(cx - cw / 2) / p.w, (cy - r * 0.05) / p.h},
                     {(cx + cw / 2) / p.w, (cy - r * 0.05) / p.h},
                     {cx / p.w, (cy + r * 0.95) / p.h}});
        fillStroke(p, hex(0xd8a050), ink, l);
        for (double f : {-0.25, 0.1})
            strokeLine(p, cx + cw * f, cy, cx + cw * (f + 0.3), cy + r * 0.45, std::max(1.0, l * 0.6),
                       dark(hex(0xd8a050), 0.6));
        oval(cr, cx, cy - r * 0.15, cw * 0.55, r * 0.3);
        fillStroke(p, hex(0xf8b8d0), ink, l);
        oval(cr, cx, cy - r * 0.5, cw * 0.45, r * 0.28);
        fillStroke(p, hex(0x8a5a3a), ink, l);
        oval(cr, cx, cy - r * 0.82, r * 0.1, r * 0.1);
        fillStroke(p, hex(0xe02a3a), ink, l);
    }
    // the price burst with a coin in it
    const double bx = p.w * 0.76, by = p.h * 0.5, br = std::min(p.h * 0.34, p.w * 0.16);
    cairo_new_path(cr);
    for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12, rr = i % 2 ? br * 0.78 : br;
        if (i == 0)
            cairo_move_to(cr, bx + std::cos(a) * rr, by + std::sin(a) * rr);
        else
            cairo_line_to(cr, bx + std::cos(a) * rr, by + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    fillStroke(p, hex(0xfff4d0), ink, l);
    oval(cr, bx, by, br * 0.5, br * 0.5);
    fillStroke(p, hex(0xf8c030), dark(hex(0xf8c030), 0.5), l);
    oval(cr, bx, by, br * 0.32, br * 0.32);
    cairo_set_line_width(cr, std::max(1.0, l * 0.6));
    setCol(cr, dark(hex(0xf8c030), 0.6));
    cairo_stroke(cr);
}

void drawBillboard(const Pen& p, int ad, bool front) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const bool small = p.w < p.h * 3 && ad == 1;
    std::vector<double> pods =
        ad == 1 ? std::vector<double>{123.5 / 250} : std::vector<double>{65.0 / 500, 437.5 / 500};
    const double nozzle = ad == 1 ? 1 - 52.0 / 110 : 1 - 123.5 / 240;
    const double boardBottom = nozzle - (small ? 0.2 : 0.14);
    if (!front) {
        // the struts and the board
        for (double x : {0.2, 0.8})
            strokeLine(p, p.w * x, p.h * boardBottom, p.w * x, p.h * (nozzle + 0.2), lw * 2, hex(0x5a5e66));
        strokeLine(p, p.w * 0.1, p.h * (nozzle + 0.2), p.w * 0.9, p.h * (nozzle + 0.2), lw * 2.5, hex(0x5a5e66));
        rrect(cr, lw, lw, p.w - 2 * lw, p.h * boardBottom - lw, lw * 2);
        shadedInked(p, hex(0xd8dce2), lw);
        static const uint32_t ads[][2] = {{0x3a9ae0, 0xf8e070}, {0xe84a4a, 0xf8d040}, {0x4ab890, 0xf4f0e6}};
        const auto& c = ads[(ad - 1) % 3];
        rrect(cr, lw * 4, lw * 4, p.w - 8 * lw, p.h * boardBottom - 7 * lw, lw);
        radial(cr, p.w * 0.4, p.h * boardBottom * 0.4, p.w * 0.6, light(hex(c[0]), 0.25), dark(hex(c[0]), 0.7));
        cairo_fill(cr);
        // the advert: the product big on its own colour, a splash of light
        // behind it and a gold price burst, so it reads at a glance as a
        // poster for what the kiosks sell
        cairo_save(cr);
        rrect(cr, lw * 4, lw * 4, p.w - 8 * lw, p.h * boardBottom - 7 * lw, lw);
        cairo_clip(cr);
        drawAdvert(Pen{cr, p.w, p.h * boardBottom, p.u}, (ad - 1) % 3, hex(c[1]));
        // the poster's paper: its seams where the sheets were pasted up, a
        // sheen over its upper left, and grime gathering under the frame
        for (int i = 1; i < 4; ++i)
            strokeLine(p, p.w * i / 4, lw * 4, p.w * i / 4 + lw, p.h * boardBottom, std::max(0.6 * p.u, lw * 0.3),
                       alpha(kInk, 0.25));
        cairo_new_path(cr);
        cairo_move_to(cr, lw * 4, lw * 4);
        cairo_line_to(cr, p.w * 0.45, lw * 4);
        cairo_line_to(cr, p.w * 0.25, p.h * boardBottom);
        cairo_line_to(cr, lw * 4, p.h * boardBottom);
        cairo_close_path(cr);
        setCol(cr, alpha(kWhiteC, 0.12));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, p.h * boardBottom - 10 * lw, p.w, 10 * lw);
        vgrad(cr, p.h * boardBottom - 10 * lw, p.h * boardBottom, alpha(kInk, 0), alpha(kInk, 0.3));
        cairo_fill(cr);
        cairo_restore(cr);
        // bolts round the frame
        for (int i = 0; i <= 8; ++i)
            for (double y : {lw * 2.4, p.h * boardBottom - lw * 1.6}) {
                oval(cr, lw * 3 + (p.w - 6 * lw) * i / 8, y, lw * 0.7, lw * 0.7);
                setCol(cr, hex(0x6a707a));
                cairo_fill(cr);
            }
    }
    // the rocket pods
    for (double x : pods) {
        const double pw = std::min(p.w * 0.08, p.h * 0.16);
        rrect(cr, p.w * x - pw / 2, p.h * (nozzle - 0.22), pw, p.h * 0.2, pw * 0.4);
        cairo_pattern_t* metal = cairo_pattern_create_linear(p.w * x - pw / 2, 0, p.w * x + pw / 2, 0);
        cairo_pattern_add_color_stop_rgb(metal, 0, 0.55, 0.57, 0.6);
        cairo_pattern_add_color_stop_rgb(metal, 0.3, 0.93, 0.94, 0.95);
        cairo_pattern_add_color_stop_rgb(metal, 1, 0.45, 0.47, 0.5);
        cairo_set_source(cr, metal);
        cairo_pattern_destroy(metal);
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x4a4e56));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        polyPath(p, {{x - pw / p.w * 0.35, nozzle - 0.03},
                     {x + pw / p.w * 0.35, nozzle - 0.03},
                     {x + pw / p.w * 0.5, nozzle},
                     {x - pw / p.w * 0.5, nozzle}});
        shadedInked(p, hex(0x5a5e66), lw);
        strokeLine(p, p.w * x - pw / 2, p.h * (nozzle - 0.14), p.w * x + pw / 2, p.h * (nozzle - 0.14), lw,
                   hex(0xd2553c));
    }
}

// The city's rooftop wind turbine. The whole ("..._windmill", 80 x 200
// points) is a wooden head box high on a steel lattice mast whose legs spread
// to the roof; the game turns its blades over the box 34 points under the
// frame's top and lays the mast's front ("..._front", 70 x 100, its middle on
// the whole's) over the actors: the two front legs and their cross braces
// over the middle of the mast's height, the same lines as the whole's.
void drawRoofWindmill(const Pen& p, bool front) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = p.line();
    // the whole's points; the front's frame starts 5 right, 50 down
    const double ox = front ? -5 : 0, oy = front ? -50 : 0;
    auto X = [&](double x) { return (x + ox) * u; };
    auto Y = [&](double y) { return (y + oy) * u; };
    const Col steel = hex(0x6a7480);
    const double leg = std::max(1.5, 3.5 * u);
    auto legs = [&](double a0, double a1, double b0, double b1, const Col& c) {
        // a leg from (a0 at the box, b0 at the roof) and its mirror
        strokeLine(p, X(a0), Y(59), X(b0), Y(200), leg, c);
        strokeLine(p, X(a1), Y(59), X(b1), Y(200), leg, c);
        for (int i = 0; i < 4; ++i) {
            const double t0 = i / 4.0, t1 = (i + 1) / 4.0;
            const double y0 = 59 + 141 * t0, y1 = 59 + 141 * t1;
            const double l0 = a0 + (b0 - a0) * t0, r0 = a1 + (b1 - a1) * t0;
            const double l1 = a0 + (b0 - a0) * t1, r1 = a1 + (b1 - a1) * t1;
            strokeLine(p, X(l0), Y(y0), X(r1), Y(y1), leg * 0.5, c);
            strokeLine(p, X(r0), Y(y0), X(l1), Y(y1), leg * 0.5, c);
            strokeLine(p, X(l1), Y(y1), X(r1), Y(y1), leg * 0.6, c);
        }
    };
    if (front) {
        legs(30, 56, 8, 72, steel);
        return;
    }
    legs(36, 50, 18, 62, dark(steel, 0.7)); // the back legs
    legs(30, 56, 8, 72, steel);
    // the head box with its small roof and the tail vane behind it
    cairo_new_path(cr);
    cairo_move_to(cr, X(70), Y(18));
    cairo_line_to(cr, X(79), Y(8));
    cairo_line_to(cr, X(79), Y(44));
    cairo_line_to(cr, X(70), Y(36));
    cairo_close_path(cr);
    inked(p, hex(0xb8bec6));
    rrect(cr, X(12), Y(16), 62 * u, 44 * u, 3 * u);
    inked(p, hex(0x9a6a3a));
    for (double y : {30.0, 44.0}) strokeLine(p, X(13), Y(y), X(73), Y(y), std::max(1.0, u), hex(0x6a4420));
    cairo_new_path(cr);
    cairo_move_to(cr, X(8), Y(18));
    cairo_line_to(cr, X(43), Y(4));
    cairo_line_to(cr, X(78), Y(18));
    cairo_close_path(cr);
    inked(p, hex(0x8a3a2a));
    // the hub's bearing the blades turn on
    oval(cr, X(45), Y(34), 6 * u, 6 * u);
    fillStroke(p, hex(0x4a4e56), kInk, l * 0.7);
}

// A rooftop air vent of the city. The first ("..._went", 110 x 100) is a
// steel housing with a round opening in its front where the game turns its
// fan ("..._propel") 8 points under the middle and lays the grille
// ("..._front", 70 x 60) over it; the second ("..._2", 66 x 90) a tall
// cabinet with louvres under a small roof.
void drawAirVent(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = p.line();
    const Col steel = hex(0x9aa4ae);
    if (w.has("front")) {
        // the grille over the fan: a ring and its bars
        const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - l;
        cairo_save(cr);
        oval(cr, cx, cy, r, r);
        cairo_clip(cr);
        for (int i = -6; i <= 6; ++i)
            strokeLine(p, cx + i * r / 6, cy - r, cx + i * r / 6, cy + r, std::max(1.0, 1.2 * u), hex(0x3a3e44));
        cairo_restore(cr);
        oval(cr, cx, cy, r, r);
        setCol(cr, hex(0x5a6068));
        cairo_set_line_width(cr, std::max(1.5, 3 * u));
        cairo_stroke(cr);
        oval(cr, cx, cy, r * 0.16, r * 0.16);
        fillStroke(p, hex(0x6a7078), kInk, l * 0.6);
        return;
    }
    if (numberIn(w) == 2) {
        rrect(cr, p.w * 0.03, p.h * 0.14, p.w * 0.94, p.h * 0.84, 4 * u);
        shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.5, 0.54, 0.58}, {0.4, 0.78, 0.8, 0.84}, {1, 0.46, 0.5, 0.54}}, l);
        for (int i = 0; i < 6; ++i) {
            const double y = p.h * (0.26 + 0.11 * i);
            rrect(cr, p.w * 0.16, y, p.w * 0.68, p.h * 0.05, u);
            setCol(cr, hex(0x30343a));
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, l, p.h * 0.16);
        cairo_line_to(cr, p.w * 0.2, l);
        cairo_line_to(cr, p.w * 0.8, l);
        cairo_line_to(cr, p.w - l, p.h * 0.16);
        cairo_close_path(cr);
        inked(p, dark(steel, 0.8));
        return;
    }
    // the housing (its top narrowing to a lid), and the opening for the fan
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.03, p.h - l);
    cairo_line_to(cr, p.w * 0.03, p.h * 0.45);
    cairo_line_to(cr, p.w * 0.12, p.h * 0.34);
    cairo_line_to(cr, p.w * 0.86, p.h * 0.34);
    cairo_line_to(cr, p.w * 0.95, p.h * 0.45);
    cairo_line_to(cr, p.w * 0.95, p.h - l);
    cairo_close_path(cr);
    shadeAndInk(cr, 0, p.h * 0.34, 0, p.h, {{0, 0.78, 0.8, 0.84}, {1, 0.46, 0.5, 0.54}}, l);
    rrect(cr, p.w * 0.26, p.h * 0.2, p.w * 0.46, p.h * 0.16, 2 * u);
    inked(p, steel);
    const double cx = p.w / 2 + u, cy = p.h / 2 + 8 * u, r = 26 * u;
    oval(cr, cx, cy, r, r);
    fillStroke(p, hex(0x24272c), hex(0x4a4e56), std::max(1.5, 3 * u));
    for (double fx : {0.1, 0.88})
        for (double fy : {0.52, 0.9}) {
            oval(cr, p.w * fx, p.h * fy, 1.5 * u, 1.5 * u);
            setCol(cr, hex(0x4a4e56));
            cairo_fill(cr);
        }
}

// The snow's larger things the level sets on its slopes, each standing on
// the frame's foot with a drift of snow against it: a fridge, a snow globe,
// a ski lift's chair, a snowmobile, a snow cannon on its stand and a wooden
// wagon, each with snow on its top.
void drawSnowProp(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h, u = p.u;
    const Col snow = hex(0xf4f8fc), snowInk = hex(0x8aa0b8);
    auto drift = [&](double x0, double x1, double top) {
        cairo_new_path(cr);
        cairo_move_to(cr, W * x0, H - l);
        cairo_curve_to(cr, W * x0 + W * 0.05, H * top, W * x1 - W * 0.05, H * top, W * x1, H - l);
        cairo_close_path(cr);
        fillStroke(p, snow, snowInk, l);
    };
    auto cap = [&](double x0, double x1, double y, double rise) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.2, y - rise, x0 + (x1 - x0) * 0.8, y - rise, x1, y);
        cairo_close_path(cr);
        fillStroke(p, snow, snowInk, std::max(1.0, l * 0.7));
    };
    if (w.has("fridge")) {
        rrect(cr, W * 0.4, H * 0.1, W * 0.52, H * 0.88, W * 0.05);
        shadeAndInk(cr, W * 0.4, 0, W * 0.92, 0, {{0, 0.86, 0.9, 0.92}, {0.6, 0.98, 0.99, 1}, {1, 0.72, 0.76, 0.8}}, l);
        strokeLine(p, W * 0.4, H * 0.42, W * 0.92, H * 0.42, std::max(1.0, l * 0.8), hex(0x7a8a9a));
        for (double y : {0.2, 0.52}) strokeLine(p, W * 0.48, H * y, W * 0.48, H * (y + 0.14), 3 * u, hex(0x8a949e));
        cap(W * 0.38, W * 0.94, H * 0.12, H * 0.08);
        drift(0.0, 0.55, 0.5);
        return;
    }
    if (w.has("snowglobe")) {
        const double cx = W / 2, r = std::min(W * 0.36, H * 0.4), cy = H * 0.78 - r;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.95, H * 0.72);
        cairo_line_to(cr, cx + r * 0.95, H * 0.72);
        cairo_line_to(cr, cx + r * 1.15, H - l);
        cairo_line_to(cr, cx - r * 1.15, H - l);
        cairo_close_path(cr);
        shadeAndInk(cr, 0, H * 0.72, 0, H, {{0, 0.62, 0.36, 0.2}, {1, 0.36, 0.18, 0.08}}, l);
        oval(cr, cx, cy, r, r);
        radial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.2, hex(0xe8f6ff), hex(0x8ac0e8));
        cairo_fill(cr);
        // the little house and its tree inside
        rrect(cr, cx - r * 0.3, cy + r * 0.15, r * 0.4, r * 0.35, u);
        inked(p, hex(0xc8503a));
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.36, cy + r * 0.17);
        cairo_line_to(cr, cx - r * 0.1, cy - r * 0.1);
        cairo_line_to(cr, cx + r * 0.16, cy + r * 0.17);
        cairo_close_path(cr);
        inked(p, snow);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + r * 0.42, cy - r * 0.2);
        cairo_line_to(cr, cx + r * 0.6, cy + r * 0.5);
        cairo_line_to(cr, cx + r * 0.24, cy + r * 0.5);
        cairo_close_path(cr);
        inked(p, hex(0x2e6a4a));
        oval(cr, cx, cy + r * 0.6, r * 0.85, r * 0.28);
        setCol(cr, snow);
        cairo_fill(cr);
        oval(cr, cx, cy, r, r);
        setCol(cr, hex(0x4a6a8a));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        oval(cr, cx - r * 0.4, cy - r * 0.45, r * 0.2, r * 0.12);
        setCol(cr, alpha(kWhiteC, 0.8));
        cairo_fill(cr);
        drift(0.05, 0.35, 0.75);
        return;
    }
    if (w.has("skilift")) {
        // a chair of the lift on the snow: its hanger arm up to the grip,
        // the seat, its back and the safety bar, red
        const Col paint = hex(0xd83a2a);
        strokeLine(p, W * 0.5, H * 0.08, W * 0.5, H * 0.3, 4 * u, hex(0x5a5e66));
        strokeLine(p, W * 0.5, H * 0.3, W * 0.82, H * 0.3, 4 * u, hex(0x5a5e66));
        strokeLine(p, W * 0.82, H * 0.3, W * 0.82, H * 0.62, 4 * u, hex(0x5a5e66));
        rrect(cr, W * 0.4, l, W * 0.2, H * 0.1, u * 2);
        inked(p, hex(0x3a3e44));
        rrect(cr, W * 0.16, H * 0.34, W * 0.6, H * 0.24, u * 4);
        inked(p, paint);
        rrect(cr, W * 0.12, H * 0.58, W * 0.72, H * 0.12, u * 4);
        inked(p, dark(paint, 0.8));
        strokeLine(p, W * 0.14, H * 0.7, W * 0.14, H * 0.86, 3 * u, hex(0x5a5e66));
        strokeLine(p, W * 0.82, H * 0.7, W * 0.82, H * 0.86, 3 * u, hex(0x5a5e66));
        cap(W * 0.16, W * 0.76, H * 0.36, H * 0.06);
        drift(0.0, 1.0, 0.8);
        return;
    }
    if (w.has("mobile")) {
        // a snowmobile from the side, facing left: its ski in front, the
        // track under its back, the seat and the windscreen
        const Col paint = hex(0xe8b020);
        rrect(cr, W * 0.04, H * 0.84, W * 0.36, H * 0.1, H * 0.05);
        inked(p, hex(0x3a3e44));
        strokeLine(p, W * 0.2, H * 0.6, W * 0.2, H * 0.84, 3 * u, hex(0x3a3e44));
        rrect(cr, W * 0.42, H * 0.66, W * 0.54, H * 0.3, H * 0.14);
        inked(p, hex(0x2a2c30));
        for (int i = 0; i < 5; ++i) {
            oval(cr, W * (0.5 + 0.1 * i), H * 0.81, H * 0.08, H * 0.08);
            setCol(cr, hex(0x6a6e76));
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.06, H * 0.62);
        cairo_curve_to(cr, W * 0.1, H * 0.36, W * 0.3, H * 0.3, W * 0.46, H * 0.32);
        cairo_line_to(cr, W * 0.96, H * 0.42);
        cairo_line_to(cr, W * 0.96, H * 0.68);
        cairo_line_to(cr, W * 0.12, H * 0.7);
        cairo_close_path(cr);
        inked(p, paint);
        rrect(cr, W * 0.52, H * 0.22, W * 0.36, H * 0.16, H * 0.08);
        inked(p, hex(0x2a2c30));
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.34, H * 0.32);
        cairo_line_to(cr, W * 0.42, l);
        cairo_line_to(cr, W * 0.48, H * 0.32);
        cairo_close_path(cr);
        fillStroke(p, alpha(hex(0xa8d8f0), 0.85), kInk, l);
        cap(W * 0.52, W * 0.88, H * 0.24, H * 0.1);
        return;
    }
    if (w.has("snowingmachine")) {
        // a snow cannon: the fan's barrel tilted up on a wheeled stand,
        // blowing a plume of snow
        for (double x : {0.3, 0.62}) {
            oval(cr, W * x, H * 0.86, H * 0.1, H * 0.1);
            fillStroke(p, hex(0x2a2c30), hex(0x6a6e76), l);
        }
        strokeLine(p, W * 0.2, H * 0.82, W * 0.72, H * 0.82, 4 * u, hex(0x5a5e66));
        strokeLine(p, W * 0.46, H * 0.82, W * 0.46, H * 0.52, 5 * u, hex(0x5a5e66));
        cairo_save(cr);
        cairo_translate(cr, W * 0.46, H * 0.46);
        cairo_rotate(cr, -0.35);
        rrect(cr, -W * 0.28, -H * 0.22, W * 0.5, H * 0.44, H * 0.1);
        shadeAndInk(cr, 0, -H * 0.22, 0, H * 0.22, {{0, 0.4, 0.62, 0.85}, {0.4, 0.6, 0.8, 0.96}, {1, 0.2, 0.38, 0.6}},
                    l);
        oval(cr, W * 0.22, 0, W * 0.05, H * 0.2);
        fillStroke(p, hex(0x1e2024), kInk, l);
        cairo_restore(cr);
        for (int i = 0; i < 7; ++i) {
            const double t = i / 6.0;
            oval(cr, W * (0.74 + 0.2 * t), H * (0.3 - 0.2 * t), W * (0.03 + 0.03 * t), W * (0.03 + 0.03 * t));
            setCol(cr, alpha(snow, 0.85 - 0.5 * t));
            cairo_fill(cr);
        }
        drift(0.0, 0.26, 0.78);
        return;
    }
    // a wooden wagon on spoked wheels, laden with snow
    drawSnowWagon(p);
}

// The city's potted plants on the roofs. The game stands the pot's frame
// ("pot", 44 x 64 points) with its foot on the roof and lays the plant's
// crown (80 x 80, or 70 x 90 with "fronds") in front of it, its middle 13
// points under the pot frame's middle: the pot fills the pot frame's lowest
// 22 points with the plant's stems rising from its soil, and the crown
// leaves its lowest 36 points (40 for the fronds) clear, so the pot shows
// whole under the leaves. A crown of leaves, each drawn with its midrib, or
// long fronds arching out, not one round blob on a stalk.
void drawPlantPot(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double u = p.u, cx = p.w / 2, lw = std::max(1.0, 1.3 * u);
    const double top = p.h - 22 * u, foot = p.h - 1 * u;
    // the stems, from the soil up past the crown's foot
    const int stems = w.has("fronds") || numberIn(w) == 2 ? 1 : 3;
    for (int i = 0; i < stems; ++i) {
        const double side = stems == 1 ? 0 : (i - 1);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * 2 * u, top + 2 * u);
        cairo_curve_to(cr, cx + side * 3 * u, top - 10 * u, cx + side * 7 * u, top - 22 * u, cx + side * 9 * u, 2 * u);
        setCol(cr, kInk);
        cairo_set_line_width(cr, (stems == 1 ? 5.5 : 4.2) * u);
        cairo_stroke_preserve(cr);
        setCol(cr, stems == 1 ? hex(0x6f8a3a) : hex(0x7a5634));
        cairo_set_line_width(cr, (stems == 1 ? 3.5 : 2.4) * u);
        cairo_stroke(cr);
    }
    // the pot: a tapering body under a rim, terracotta or glazed blue
    const Col clay = numberIn(w) == 2 ? hex(0x3f78a8) : hex(0xc0653a);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 16 * u, top + 5 * u);
    cairo_line_to(cr, cx + 16 * u, top + 5 * u);
    cairo_line_to(cr, cx + 12 * u, foot);
    cairo_line_to(cr, cx - 12 * u, foot);
    cairo_close_path(cr);
    shadeAndInk(cr, cx - 16 * u, 0, cx + 16 * u, 0,
                {{0, dark(clay, 0.75).r, dark(clay, 0.75).g, dark(clay, 0.75).b},
                 {0.4, light(clay, 0.15).r, light(clay, 0.15).g, light(clay, 0.15).b},
                 {1, dark(clay, 0.7).r, dark(clay, 0.7).g, dark(clay, 0.7).b}},
                lw);
    rrect(cr, cx - 19 * u, top, 38 * u, 6 * u, 1.5 * u);
    setCol(cr, light(clay, 0.2));
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // the soil inside the rim, where the stems come out of it
    oval(cr, cx, top + 0.8 * u, 15 * u, 1.8 * u);
    setCol(cr, hex(0x3a2a1e));
    cairo_fill(cr);
}

void drawPlantCrown(const Pen& p, uint32_t seed, bool fronds) {
    cairo_t* cr = p.cr;
    const double u = p.u, cx = p.w / 2, lw = std::max(1.0, 1.0 * u);
    const Col leaf = hex(0x4f9a45);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // one leaf from (x, y) at angle a (radians, 0 = up), length len and
    // half width wid: pointed at both ends, with its midrib
    const auto drawLeaf = [&](double x, double y, double a, double len, double wid, double bend, const Col& c) {
        const double dx = std::sin(a), dy = -std::cos(a), nx = -dy, ny = dx;
        const double tx = x + dx * len + nx * bend, ty = y + dy * len + ny * bend;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + dx * len * 0.3 + nx * wid * 1.3, y + dy * len * 0.3 + ny * wid * 1.3,
                       x + dx * len * 0.75 + nx * (wid + bend * 0.6), y + dy * len * 0.75 + ny * (wid + bend * 0.6), tx,
                       ty);
        cairo_curve_to(cr, x + dx * len * 0.75 - nx * (wid - bend * 0.6), y + dy * len * 0.75 - ny * (wid - bend * 0.6),
                       x + dx * len * 0.3 - nx * wid * 1.3, y + dy * len * 0.3 - ny * wid * 1.3, x, y);
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill_preserve(cr);
        setCol(cr, dark(c, 0.45));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + dx * len * 0.4 + nx * bend * 0.2, y + dy * len * 0.4 + ny * bend * 0.2,
                       x + dx * len * 0.7 + nx * bend * 0.6, y + dy * len * 0.7 + ny * bend * 0.6, tx, ty);
        setCol(cr, light(c, 0.35));
        cairo_set_line_width(cr, std::max(1.0, 0.7 * u));
        cairo_stroke(cr);
    };
    if (fronds) {
        // long fronds fanning up and out of one heart, like a yucca's
        const double hx = cx, hy = 46 * u;
        const int n = 11;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < n; ++i) {
                if ((i % 2) != pass) continue;
                const double t = (i - (n - 1) / 2.0) / ((n - 1) / 2.0);
                const double a = t * 1.25, len = (44 - 10 * std::abs(t) + 4 * rnd(seed, i)) * u;
                const double bend = t * 7 * u;
                drawLeaf(hx + t * 2 * u, hy, a, std::min(len, hy / std::max(0.35, std::cos(a)) - 2 * u), 3.4 * u, bend,
                         pass ? light(leaf, 0.1) : dark(leaf, 0.8));
            }
        return;
    }
    // a shrub of many leaves over a dome: each springs from a point of the
    // dome and points away from the stems' top under it, the far ones
    // darker, drawn first, the near ones lighter over them
    const double hx = cx, hy = 22 * u, rx = 22 * u, ry = 11 * u, rootY = hy + 18 * u;
    const int n = 38 + static_cast<int>(8 * rnd(seed, 4));
    for (int i = 0; i < n; ++i) {
        // spread over the dome as seeds in a sunflower, the outer ones first
        const double t = double(i) / n;
        const double a0 = (n - i) * 2.39996 + 0.3 * rnd(seed + 2, i), r0 = std::sqrt((n - i - 0.5) / n);
        const double x = hx + std::cos(a0) * rx * r0, y = hy + std::sin(a0) * ry * r0 - 4 * u * t;
        const double a = std::atan2(x - hx, rootY - y) + (rnd(seed + 4, i) - 0.5) * 0.6;
        const double down = std::max(0.0, -std::cos(a)), up = std::max(0.0, std::cos(a));
        double len = (11 + 4 * rnd(seed + 9, i)) * u * (1 - 0.35 * down);
        // inside the frame: over the pot's rows, under its top
        len = std::min({len, (40 * u - y) / std::max(0.2, down), (y - 2 * u) / std::max(0.2, up)});
        drawLeaf(x, y, a, len, 4.2 * u, (rnd(seed + 11, i) - 0.5) * 5 * u,
                 t < 0.35  ? dark(leaf, 0.75)
                 : t < 0.7 ? leaf
                           : light(leaf, 0.18));
    }
}

void paintSnowprop(const Job& j) {
    drawSnowProp(j.p, j.w);
}

void paintWindmill(const Job& j) {
    drawRoofWindmill(j.p, j.w.has("front"));
}

void paintRoofvent(const Job& j) {
    drawAirVent(j.p, j.w);
}

void paintSnowman(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawSnowman(p, w.is("broken"));
}

void paintFrozenman(const Job& j) {
    const Pen& p = j.p;
    drawFrozenMan(p);
}

void paintCardboard(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawCardboardBox(p, w.is("broken"));
}

void paintBillboard(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawBillboard(p, std::max(1, firstNumberIn(w)), w.is("front"));
}

void paintHatch(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawRoofHatch(p, w.has("front"));
}

} // namespace resgen::art
