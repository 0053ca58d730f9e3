// Where the beach's sand meets its sea: the surf the level lays along the far
// edge of its flat sand, and the boardwalk and the umbrella that stand on
// the sand.

#include "tools/resgen/art/ArtKit.h"

#include <functional>

namespace resgen::art {

namespace {

constexpr double kTwoPi = 2 * M_PI;

// The surf tile's walking line, in points over its foot: the tile is laid
// with its foot this far under the sand's top, where the strip's crest hides
// it, so that the sand runs on under the strip without a gap.
constexpr double kSurfSunk = 4;
// The dry sand between the walking line and the wet sand, in points: what
// stands on the sand's top line (palms, houses, the hunter) stands on dry
// beach, with the wash and the foam further back behind it.
constexpr double kDryBeach = 14;
// The surf tile's width in points, and the name whose seed draws it: an end
// piece carries on the tile's own picture.
constexpr double kSurfTile = 128;
constexpr const char* kSurfTileName = "beach_shore_surf.png";
// The dry sand's top rounds down to the walking line over this many points
// at the end of a run-out, so the beach ends in a curve and not a cut.
constexpr double kDryRounding = 8;

} // namespace

// The surf along the far edge of the beach's sand, laid edge to edge over the
// line where the sand meets the sea behind it: from the line up, a band of
// dry sand running back from the line, then dark glossy wet sand with the thin sheet of the last wash on it, a line of
// white foam with bubbles, then the shallow water's turquoise with small
// waves breaking into the foam, fading into the sea above. Everything that
// runs across the tile is periodic in its width, so copies side by side join
// without a seam.
void drawSurf(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("beach");
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    const double ground = H - kSurfSunk * u;
    // where the wet sand meets the dry: the surf's own line
    const double line = ground - kDryBeach * u;
    // A wavy edge at `base` (pixels), `amp` points high, `waves` whole
    // periods over the tile's width.
    const auto edgeAt = [&](double x, double base, double amp, int waves, double phase) {
        return base + amp * u * std::sin(kTwoPi * waves * x / W + phase);
    };
    const auto band = [&](double top, double topAmp, int topWaves, double topPhase, double bottom, const Col& c) {
        cairo_new_path(cr);
        const int steps = 64;
        for (int i = 0; i <= steps; ++i) {
            const double x = W * i / steps;
            const double y = edgeAt(x, top, topAmp, topWaves, topPhase);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, W, bottom);
        cairo_line_to(cr, 0, bottom);
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill(cr);
    };
    const double phase = kTwoPi * rnd(seed, 1);
    // the shallow water over the sand, turquoise, fading into the sea
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, W, line);
    const Col shallow = mix(t.water, hex(0x7fe0d8), 0.55);
    vgradStops(cr, 2 * u, line - 10 * u, {{0, alpha(shallow, 0)}, {0.45, alpha(shallow, 0.75)}, {1, shallow}});
    cairo_fill(cr);
    // the wet sand the wash has just left, darker than the dry sand and a
    // little cool, its upper edge where the last wash reached
    const Col wet = mix(dark(t.soil, 0.78), t.water, 0.08);
    band(line - 8 * u, 0.8, 3, phase, H, wet);
    // the dry sand in front of it, the sand's top colour at the walking line
    // and a little duller where it meets the wet sand, its upper edge soft
    // and uneven where the last high wash dried
    const Col dry = t.surface, far = mix(t.surface, t.soil, 0.45);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, line - 2 * u, W, H - line + 2 * u);
    vgradStops(cr, line - 2 * u, line + 1.5 * u, {{0, alpha(far, 0)}, {1, far}});
    cairo_fill(cr);
    band(line + 1 * u, 0.6, 2, phase + 2.4, H, far);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, line + 1 * u, W, H - line - 1 * u);
    vgradStops(cr, line + 1.5 * u, ground - 2 * u, {{0, alpha(dry, 0.2)}, {1, dry}});
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, ground - 2 * u, W, H - ground + 2 * u);
    setCol(cr, dry);
    cairo_fill(cr);
    // the sheen of water left standing on the wet sand: thin slivers of
    // reflected sky of very different lengths, pointed at both ends and
    // brightest near their middle, fading out along their length, so that
    // they read as wet gloss and not as painted dashes
    const double sheenLengths[] = {5, 16, 8, 22, 11, 6, 14};
    const int sheens = static_cast<int>(std::size(sheenLengths));
    for (int i = 0; i < sheens; ++i) {
        const double len = sheenLengths[i] * (0.85 + 0.3 * rnd(seed, 30 + i)) * u;
        const double x = W * (i + rnd(seed, 10 + i)) / sheens - len / 2, y = line - (2 + 3 * rnd(seed, 20 + i)) * u;
        const double thick = (0.5 + 0.5 * rnd(seed, 50 + i)) * u, peak = 0.3 + 0.4 * rnd(seed, 70 + i);
        for (double dx : {-W, 0.0, W}) {
            const double x0 = x + dx, x1 = x0 + len;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, y);
            cairo_curve_to(cr, x0 + len * 0.3, y - thick, x0 + len * 0.6, y - thick, x1, y + 0.3 * u);
            cairo_curve_to(cr, x0 + len * 0.6, y + thick * 0.8, x0 + len * 0.3, y + thick * 0.8, x0, y);
            cairo_close_path(cr);
            cairo_pattern_t* fade = cairo_pattern_create_linear(x0, 0, x1, 0);
            const Col sheen = light(wet, 0.45);
            cairo_pattern_add_color_stop_rgba(fade, 0, sheen.r, sheen.g, sheen.b, 0);
            cairo_pattern_add_color_stop_rgba(fade, peak - 0.22, sheen.r, sheen.g, sheen.b, 0.22);
            cairo_pattern_add_color_stop_rgba(fade, peak, sheen.r, sheen.g, sheen.b, 0.75);
            cairo_pattern_add_color_stop_rgba(fade, peak + 0.22, sheen.r, sheen.g, sheen.b, 0.22);
            cairo_pattern_add_color_stop_rgba(fade, 1, sheen.r, sheen.g, sheen.b, 0);
            cairo_set_source(cr, fade);
            cairo_fill(cr);
            cairo_pattern_destroy(fade);
        }
    }
    // the thin sheet of the last wash, pale and clear over the wet sand
    band(line - 10 * u, 1.0, 3, phase + 0.6, line - 7.5 * u, alpha(light(shallow, 0.45), 0.85));
    // the foam line, its lower edge lacy where it sinks into the sheet
    band(line - 14 * u, 1.3, 4, phase + 1.7, line - 9.5 * u, hex(0xf6fbfb));
    for (int i = 0; i < 14; ++i) {
        const double x = W * (i + rnd(seed, 40 + i)) / 14, y = line - (9.5 + 1.5 * rnd(seed, 60 + i)) * u;
        const double r = (0.8 + 1.2 * rnd(seed, 80 + i)) * u;
        for (double dx : {-W, 0.0, W}) {
            oval(cr, x + dx, y, r * 1.4, r);
            setCol(cr, alpha(kWhiteC, 0.9));
            cairo_fill(cr);
        }
    }
    // small waves breaking into the foam: a curl of white over a shadowed
    // face of green-blue water, three to a tile
    for (int i = 0; i < 3; ++i) {
        const double cx = W * (i + 0.3 + 0.4 * rnd(seed, 100 + i)) / 3, wide = (16 + 8 * rnd(seed, 110 + i)) * u;
        const double foot = line - 13 * u, crest = foot - (4.5 + 2 * rnd(seed, 120 + i)) * u;
        for (double dx : {-W, 0.0, W}) {
            const double x = cx + dx;
            cairo_new_path(cr);
            cairo_move_to(cr, x - wide / 2, foot);
            cairo_curve_to(cr, x - wide / 4, foot, x - wide / 8, crest, x + wide / 8, crest);
            cairo_curve_to(cr, x + wide / 4, crest, x + wide / 3, crest + 1.5 * u, x + wide / 2, foot);
            cairo_close_path(cr);
            setCol(cr, mix(shallow, t.water, 0.45));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, x - wide / 6, crest + 1.2 * u);
            cairo_curve_to(cr, x, crest - 0.6 * u, x + wide / 4, crest - 0.2 * u, x + wide / 2.6, foot - 0.5 * u);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setCol(cr, hex(0xfafdfd));
            cairo_set_line_width(cr, 1.8 * u);
            cairo_stroke(cr);
        }
    }
}

namespace {

// A surfboard standing on its tail at (x, y) and leaning `lean` radians to
// the right: a long rounded board, pointed at its nose, yellow with a red
// stripe down its middle.
void surfboard(const Pen& p, double x, double y, double length, double width, double lean) {
    cairo_t* cr = p.cr;
    const double u = p.u, half = width / 2;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, lean);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -length);
    cairo_curve_to(cr, half * 0.9, -length * 0.9, half, -length * 0.55, half, -length * 0.3);
    cairo_curve_to(cr, half, -length * 0.08, half * 0.7, 0, 0, 0);
    cairo_curve_to(cr, -half * 0.7, 0, -half, -length * 0.08, -half, -length * 0.3);
    cairo_curve_to(cr, -half, -length * 0.55, -half * 0.9, -length * 0.9, 0, -length);
    cairo_close_path(cr);
    inked(p, hex(0xf6b82c));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -length * 0.9);
    cairo_line_to(cr, 0, -length * 0.06);
    setCol(cr, hex(0xd8483a));
    cairo_set_line_width(cr, 2.4 * u);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // the shine along its curved face
    strokeLine(p, -half * 0.55, -length * 0.78, -half * 0.55, -length * 0.4, 1.2 * u, alpha(kWhiteC, 0.6));
    cairo_restore(cr);
}

// The pale stripes of the towel and the beach ball lying on the sand: a warm
// cream and not the surf's white, since they lie in front of the foam where
// the surf runs out at the end of a strip of sand.
constexpr uint32_t kCanvasCream = 0xf7ebc6;

// A tall drink painted at (x, y), its glass `size` high: a cone of orange
// juice on a thin stem with a foot, a slice of lemon on the rim and a red
// straw. A picture rather than a word, since the game shows the deck
// mirrored as often as not.
void drinkSign(const Pen& p, double x, double y, double size) {
    cairo_t* cr = p.cr;
    const double half = size * 0.42, bowl = size * 0.5;
    strokeLine(p, x + half * 0.2, y + bowl * 0.3, x + half * 0.9, y - size * 0.12, size * 0.09, hex(0xd8342a));
    cairo_new_path(cr);
    cairo_move_to(cr, x - half, y);
    cairo_line_to(cr, x + half, y);
    cairo_line_to(cr, x, y + bowl);
    cairo_close_path(cr);
    setCol(cr, hex(0xf5901e));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0xb8501a));
    cairo_set_line_width(cr, size * 0.07);
    cairo_stroke(cr);
    strokeLine(p, x, y + bowl, x, y + size * 0.88, size * 0.08, hex(0xb8501a));
    strokeLine(p, x - half * 0.5, y + size * 0.9, x + half * 0.5, y + size * 0.9, size * 0.1, hex(0xb8501a));
    cairo_new_path(cr);
    cairo_arc(cr, x - half * 0.85, y, size * 0.16, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    setCol(cr, hex(0xf6d22a));
    cairo_fill(cr);
}

// A striped beach ball lying at (x, y), its foot on the sand.
void beachBall(const Pen& p, double x, double y, double r) {
    cairo_t* cr = p.cr;
    const uint32_t colours[] = {0xd8483a, kCanvasCream, 0x2f7fd0, kCanvasCream, 0xf6c52c, kCanvasCream};
    for (int i = 0; i < 6; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y - r);
        cairo_arc(cr, x, y - r, r, (i - 0.5) * M_PI / 3, (i + 0.5) * M_PI / 3);
        cairo_close_path(cr);
        setCol(cr, hex(colours[i]));
        cairo_fill(cr);
    }
    oval(cr, x, y - r, r, r);
    setCol(cr, hex(0x5a4030));
    cairo_set_line_width(cr, std::max(1.0, 0.9 * p.u));
    cairo_stroke(cr);
}

// A mound of sand heaped round the foot of something sunk in it at x.
void sandHeap(const Pen& p, double x, double ground, double half, double high) {
    cairo_t* cr = p.cr;
    const Col sand = themeNamed("beach").surface;
    cairo_new_path(cr);
    cairo_move_to(cr, x - half, ground);
    cairo_curve_to(cr, x - half * 0.55, ground - high, x + half * 0.55, ground - high, x + half, ground);
    cairo_close_path(cr);
    setCol(cr, sand);
    cairo_fill_preserve(cr);
    setCol(cr, dark(sand, 0.8));
    cairo_set_line_width(cr, std::max(1.0, 0.8 * p.u));
    cairo_stroke(cr);
}

} // namespace

// A beach bar's deck on the sand: planks on a beam on three posts sunk in
// heaped sand, braced crosswise, with a flight of steps down to the sand at
// its left (the game mirrors it for the other side). Its beach things hang
// and lean under the deck, never over it: the deck's and the treads' drawn
// top is the solid shape the game stands on, so nothing may reach above it.
// A board painted with drinks hangs from the beam between the two far
// posts, a surfboard leans on the middle post, a rolled striped towel and a
// beach ball lie on the sand under the sign, and a red and white life ring
// hangs on the first post.
void drawDock(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double u = p.u;
    const Col wood = hex(0xa8743e);
    const double deckTop = 12 * u, deckBottom = 24 * u, ground = p.h;
    // the steps: this many treads from the sand up to the deck
    const int steps = 8;
    const double stepsFoot = 2 * u, stepsTop = 92 * u;
    const double rise = (ground - deckTop) / (steps + 1), tread = (stepsTop - stepsFoot) / steps;
    // posts, braced crosswise between them
    const double posts[] = {stepsTop + 6 * u, p.w * 0.6, p.w - 16 * u};
    for (size_t i = 0; i + 1 < std::size(posts); ++i) {
        strokeLine(p, posts[i], deckBottom + 4 * u, posts[i + 1], ground - 10 * u, std::max(1.5, 3.5 * u),
                   dark(wood, 0.55));
        strokeLine(p, posts[i + 1], deckBottom + 4 * u, posts[i], ground - 10 * u, std::max(1.5, 3.5 * u),
                   dark(wood, 0.65));
    }
    for (double x : posts) {
        rrect(cr, x - 5 * u, deckBottom - l, 10 * u, ground - deckBottom, l);
        inked(p, dark(wood, 0.7));
    }
    // the stringer the treads rest on, under their front ends
    cairo_new_path(cr);
    cairo_move_to(cr, stepsFoot, ground - 2 * u);
    cairo_line_to(cr, stepsTop + 4 * u, deckBottom - 2 * u);
    cairo_line_to(cr, stepsTop + 4 * u, deckBottom + 12 * u);
    cairo_line_to(cr, stepsFoot + 16 * u, ground - 2 * u);
    cairo_close_path(cr);
    inked(p, dark(wood, 0.75));
    for (int i = 0; i < steps; ++i) {
        const double x = stepsFoot + tread * i, top = ground - rise * (i + 1);
        rrect(cr, x, top, tread + 2 * u, 5 * u, l * 0.6);
        inked(p, i % 2 ? wood : light(wood, 0.1));
    }
    // the deck's planks and the beam under them
    rrect(cr, stepsTop, deckTop + 7 * u, p.w - stepsTop - l, deckBottom - deckTop - 6 * u, l);
    inked(p, dark(wood, 0.8));
    const int planks = 5;
    for (int i = 0; i < planks; ++i) {
        const double w = (p.w - stepsTop - l) / planks, x = stepsTop + w * i;
        rrect(cr, x, deckTop, w, 8 * u, l * 0.6);
        inked(p, i % 2 ? wood : light(wood, 0.1));
    }
    // the bar's sign, a cream board in a wooden frame hung on two ropes from
    // the beam, two tall drinks painted on it
    const double signX = (posts[1] + posts[2]) / 2, signW = 60 * u, signTop = deckBottom + 7 * u, signH = 21 * u;
    for (double side : {-1.0, 1.0})
        strokeLine(p, signX + side * signW * 0.36, deckBottom, signX + side * signW * 0.36, signTop + 2 * u,
                   std::max(1.0, 1.4 * u), hex(0x6a5030));
    rrect(cr, signX - signW / 2, signTop, signW, signH, 2 * u);
    inked(p, dark(wood, 0.9));
    rrect(cr, signX - signW / 2 + 3 * u, signTop + 3 * u, signW - 6 * u, signH - 6 * u, 1.2 * u);
    setCol(cr, hex(0xfaf3dc));
    cairo_fill(cr);
    drinkSign(p, signX - 12 * u, signTop + 5 * u, 12 * u);
    drinkSign(p, signX + 12 * u, signTop + 5 * u, 12 * u);
    // the surfboard leaning on the middle post from its left
    surfboard(p, posts[1] - 28 * u, ground - 3 * u, 68 * u, 15 * u, 0.3);
    // a rolled beach towel in blue and cream stripes and a beach ball on the
    // sand under the sign
    const double towelX = signX - 24 * u, towelY = ground - 10 * u, towelW = 30 * u, towelH = 9 * u;
    rrect(cr, towelX, towelY, towelW, towelH, towelH / 2);
    inked(p, hex(0x2f7fd0));
    cairo_save(cr);
    rrect(cr, towelX, towelY, towelW, towelH, towelH / 2);
    cairo_clip(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, towelX + (3 + 7 * i) * u, towelY, 3.2 * u, towelH);
        setCol(cr, hex(kCanvasCream));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    oval(cr, towelX + towelW, towelY + towelH / 2, towelH * 0.32, towelH / 2);
    inked(p, hex(kCanvasCream));
    oval(cr, towelX + towelW, towelY + towelH / 2, towelH * 0.14, towelH / 4);
    setCol(cr, hex(0x2f7fd0));
    cairo_fill(cr);
    beachBall(p, signX + 20 * u, ground - 1 * u, 7 * u);
    // sand heaped high round the posts' feet, and round the steps' foot; the
    // last heap stays clear of the frame's right edge, where nothing was
    // ever drawn for the game to stand on
    for (double x : posts) sandHeap(p, x, ground, std::min(20 * u, p.w - x - 2 * u), 13 * u);
    sandHeap(p, stepsFoot + 10 * u, ground, 11 * u, 7 * u);
    // the life ring on the first post, red and white in quarters
    const double rx = posts[0], ry = deckBottom + 22 * u, ro = 11 * u, ri = 5.5 * u;
    for (int q = 0; q < 4; ++q) {
        cairo_new_path(cr);
        cairo_arc(cr, rx, ry, ro, q * M_PI / 2, (q + 1) * M_PI / 2);
        cairo_arc_negative(cr, rx, ry, ri, (q + 1) * M_PI / 2, q * M_PI / 2);
        cairo_close_path(cr);
        setCol(cr, q % 2 ? hex(0xf4f4f0) : hex(0xd8483a));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, rx, ry, ro, 0, kTwoPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, rx, ry, ri, 0, kTwoPi);
    setCol(cr, dark(wood, 0.4));
    cairo_set_line_width(cr, std::max(1.0, 0.9 * u));
    cairo_stroke(cr);
}

// The beach bar's near railing, drawn in front of whoever walks the deck: the
// picture is the deck's own frame with `over` points more above it and as
// many below (the game centres the two on one point), and on it a railing
// of posts and two rails along the deck's near edge, from the head of the
// steps to the deck's far end, and a handrail on its newel posts running
// down beside the steps, parallel to their nosings, from the railing to the
// foot of the flight on the sand. The deck's floor then reads as the place
// people stand, and the steps as the way up to it from the beach.
void drawDockFront(const Pen& p, double over) {
    const double l = p.line();
    const double u = p.u, oy = over * u;
    const Col wood = hex(0xa8743e), edge = dark(wood, 0.45);
    // the deck's frame, as drawDock lays it
    const double deckTop = oy + 12 * u, ground = p.h - oy;
    const int steps = 8;
    const double stepsFoot = 2 * u, stepsTop = 92 * u;
    const double rise = (ground - deckTop) / (steps + 1), tread = (stepsTop - stepsFoot) / steps;
    // waist high to whoever stands on the deck
    const double railH = 28 * u, post = 5 * u, bar = 4 * u;
    auto inkLine = [&](double x0, double y0, double x1, double y1, double width, const Col& c) {
        strokeLine(p, x0, y0, x1, y1, width + 2 * l, edge);
        strokeLine(p, x0, y0, x1, y1, width, c);
    };
    // the steps' nosings run from the first tread's front to the deck's edge
    const double footX = stepsFoot + 3 * u, footY = ground - rise;
    auto nosing = [&](double x) { return footY + (deckTop - footY) * (x - footX) / (stepsTop - footX); };
    // newel posts at the flight's foot and head, balusters on every other tread
    for (int i = 0; i <= steps; i += 2) {
        const double x = i == 0 ? footX : std::min(stepsTop, stepsFoot + tread * i + tread / 2);
        const double y = i == 0 ? footY : ground - rise * (i + 1);
        const double width = i == 0 ? post * 1.4 : post * 0.8;
        inkLine(x, y, x, nosing(x) - railH, width, dark(wood, 0.85));
    }
    inkLine(stepsTop, deckTop, stepsTop, deckTop - railH - 2 * u, post * 1.4, dark(wood, 0.85));
    // the handrail beside the steps and its knob on the foot's newel
    inkLine(footX, footY - railH, stepsTop, deckTop - railH, bar, light(wood, 0.1));
    oval(p.cr, footX, footY - railH - 1.5 * u, 2.6 * u, 2.2 * u);
    inked(p, light(wood, 0.05));
    // the deck's railing: posts on the deck's edge, a top rail and a mid rail
    const double right = p.w - 3 * u;
    const int posts = 5;
    for (int i = 1; i <= posts; ++i) {
        const double x = stepsTop + (right - stepsTop) * i / posts;
        inkLine(x, deckTop + 2 * u, x, deckTop - railH, post, dark(wood, 0.85));
    }
    inkLine(stepsTop, deckTop - railH * 0.45, right, deckTop - railH * 0.45, bar * 0.8, wood);
    inkLine(stepsTop, deckTop - railH, right + post / 2, deckTop - railH, bar, light(wood, 0.1));
}

// The ground a beach house stands on, drawn over the foot of its wall (from
// x, bw wide, its foot at `base`; bh tall): a plinth of pale stone along the
// wall's foot, two steps up to the door in the middle of its bottom row,
// wind-blown sand heaped in humps against the plinth with tufts of dune
// grass on them, and a shrub in a planter at each end of the wall. Without
// it the wall met the beach along one straight line, a picture stood on the
// sand. All of it stays inside the wall's own columns and under its roof,
// so the picture's drawn top, which the game stands on, keeps its shape.
void drawBeachHouseFoot(const Pen& p, double x, double base, double bw, double bh, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = p.line();
    const Col stone = hex(0xe8dcc4), stoneEdge = hex(0x9a8a70), sand = hex(0xf0d89c), sandEdge = hex(0xc8a466);
    const Col grass = hex(0x6a9a3a), leaf = hex(0x4f8a3a), pot = hex(0xc0643a);
    const double plinthH = std::min(12 * u, bh * 0.12), plinthTop = base - plinthH;
    // the plinth, its slabs' joints
    cairo_rectangle(cr, x - 2 * u, plinthTop, bw + 4 * u, plinthH);
    fillStroke(p, stone, stoneEdge, std::max(1.0, l * 0.7));
    for (double jx = x + 22 * u; jx < x + bw - 4 * u; jx += 30 * u)
        strokeLine(p, jx, plinthTop + l, jx, base - l, std::max(1.0, 0.8 * u), stoneEdge);
    // steps up to the door
    const BuildingGrid g = buildingGrid(p, bw, bh);
    const double doorX = x + (g.cols / 2) * g.cw + g.cw / 2, doorW = g.cw * 0.6;
    for (int i = 0; i < 2; ++i) {
        const double sw = doorW + (2 - i) * 10 * u, sy = base - (i + 1) * plinthH * 0.55;
        cairo_rectangle(cr, doorX - sw / 2, sy, sw, plinthH * 0.55 + (i == 0 ? 0 : l));
        fillStroke(p, light(stone, 0.2), stoneEdge, std::max(1.0, l * 0.7));
    }
    // planters with a round shrub at the wall's two ends
    const double potW = std::min(30 * u, bw * 0.12), potH = potW * 0.55;
    for (double side : {0.0, 1.0}) {
        const double px = side == 0 ? x + 3 * u : x + bw - 3 * u - potW;
        drawPlanter(p, px, plinthTop - potH, potW, potH, pot, leaf, false, seed + static_cast<uint32_t>(side * 7));
    }
    // the sand heaped against the plinth, in humps, with dune grass
    const double tall = plinthH * 0.8;
    const int humps = std::max(3, static_cast<int>(bw / (44 * u)));
    cairo_new_path(cr);
    cairo_move_to(cr, x - 2 * u, base);
    for (int i = 0; i < humps; ++i) {
        const double a = x - 2 * u + (bw + 4 * u) * i / humps, b = x - 2 * u + (bw + 4 * u) * (i + 1) / humps;
        const double top = base - tall * (0.6 + 0.4 * rnd(seed, 60 + i));
        cairo_curve_to(cr, a + (b - a) * 0.25, top, a + (b - a) * 0.75, top, b, base - tall * 0.25);
    }
    cairo_line_to(cr, x + bw + 2 * u, base);
    cairo_close_path(cr);
    fillStroke(p, sand, sandEdge, std::max(1.0, l * 0.6));
    for (int i = 0; i < humps; i += 2) {
        const double gx = x + (bw * (i + 0.5)) / humps, gy = base - tall * 0.5;
        if (std::fabs(gx - doorX) < doorW) continue;
        for (int k = -2; k <= 2; ++k)
            strokeLine(p, gx + k * 1.5 * u, gy, gx + k * 3.5 * u, gy - (9 - std::abs(k) * 2) * u,
                       std::max(1.0, 1.3 * u), grass);
    }
}

// Where a strip of sand ends without another going on, the surf runs out
// over the end piece's width: the surf tile's own picture (a right end
// carries on from the tile's left edge, a left end leads into it), the surf
// above the dry sand sinking onto it column by column, steeply at the end and
// flattening as it reaches full height (a quarter sine), so that the foam
// line curls down into the beach; the dry sand keeps its height until it
// rounds down to the walking line at the very end.
void drawSurfEnd(const Pen& p, bool rightEnd) {
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    const int tileW = static_cast<int>(std::lround(kSurfTile * u)), tileH = static_cast<int>(std::ceil(H));
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tileW, tileH);
    cairo_t* tc = cairo_create(tile);
    cairo_set_antialias(tc, cairo_get_antialias(cr));
    drawSurf(Pen{tc, static_cast<double>(tileW), H, u}, hashName(kSurfTileName));
    cairo_destroy(tc);
    cairo_surface_flush(tile);
    const double ground = H - kSurfSunk * u;
    // the rows from the soft top of the dry sand down keep together
    const double split = ground - kDryBeach * u - 2 * u;
    const int columns = static_cast<int>(std::lround(W));
    for (int c = 0; c < columns; ++c) {
        const double centre = c + 0.5;
        const double d = (rightEnd ? W - centre : centre) / W;
        const double share = std::sin(std::clamp(d, 0.0, 1.0) * M_PI / 2);
        const double rounding =
            std::sin(std::clamp((rightEnd ? W - centre : centre) / (kDryRounding * u), 0.0, 1.0) * M_PI / 2);
        const double top = ground - (ground - split) * rounding;
        // the tile's column shown here
        const int from = ((rightEnd ? c : c + tileW - columns) % tileW + tileW) % tileW;
        const auto paintPart = [&](double srcTop, double srcBottom, double dstTop, double dstBottom) {
            if (dstBottom - dstTop < 1e-3) return;
            const double scale = (dstBottom - dstTop) / (srcBottom - srcTop);
            cairo_save(cr);
            cairo_rectangle(cr, c, dstTop, 1, dstBottom - dstTop);
            cairo_clip(cr);
            cairo_translate(cr, 0, dstTop - srcTop * scale);
            cairo_scale(cr, 1, scale);
            cairo_set_source_surface(cr, tile, c - from, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        };
        // the surf over the dry sand, squashed onto it
        paintPart(0, split, top - share * split, top);
        // the dry sand (and what lies sunk under the walking line)
        paintPart(split, H, top, H);
    }
    cairo_surface_destroy(tile);
}

// The layers a cut through beach sand shows, drawn first on the sand's tile.
// The tile is laid on the level's grid under every flat strip, block and
// fill, so a layer is a band across the whole tile at one height: it runs on
// through every piece of the ground as one bed, the way the sea laid it
// down. From the top: a pale wind-blown bed with fine laminae, a grey-brown
// bed of damp sand with a darker seam at its foot, a paler bed, and a bed of
// coarse, tawny sand over a second, thinner damp seam; bits of shell and
// grit lie scattered through them all.
// Each bed's edges wave a whole number of times over the tile's width, so
// copies side by side join; no bed crosses the tile's top or bottom, so the
// copies over and under one another join too. Lighter and darker beds
// balance, so the sand keeps the soil's colour on average and the plain
// soil of a piece's surface band runs into it without an edge.
void drawSandBeds(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("beach");
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    // A bed from `top` to `bottom` (shares of the tile's height), its edges
    // waving `amp` points over `waves` periods, in one colour fading out
    // over `soft` points at both edges.
    const auto bed = [&](double top, double bottom, double amp, int waves, const Col& c, double soft) {
        const double phase = kTwoPi * rnd(seed, static_cast<int>(top * 1000));
        const auto edge = [&](double x, double at, double shift) {
            return at * H + amp * u * std::sin(kTwoPi * waves * x / W + phase + shift);
        };
        const int steps = 64;
        cairo_new_path(cr);
        for (int i = 0; i <= steps; ++i) {
            const double x = W * i / steps;
            if (i == 0)
                cairo_move_to(cr, x, edge(x, top, 0));
            else
                cairo_line_to(cr, x, edge(x, top, 0));
        }
        for (int i = steps; i >= 0; --i) {
            const double x = W * i / steps;
            cairo_line_to(cr, x, edge(x, bottom, 0.7));
        }
        cairo_close_path(cr);
        const double y0 = top * H - amp * u, y1 = bottom * H + amp * u;
        const double f = std::clamp(soft * u / std::max(1.0, y1 - y0), 0.0, 0.45);
        vgradStops(cr, y0, y1, {{0, alpha(c, 0)}, {f, c}, {1 - f, c}, {1, alpha(c, 0)}});
        cairo_fill(cr);
    };
    // A thin lamina across the tile at `at`.
    const auto lamina = [&](double at, double amp, int waves, double width, const Col& c) {
        const double phase = kTwoPi * rnd(seed, static_cast<int>(at * 1000) + 7);
        const int steps = 64;
        cairo_new_path(cr);
        for (int i = 0; i <= steps; ++i) {
            const double x = W * i / steps;
            const double y = at * H + amp * u * std::sin(kTwoPi * waves * x / W + phase);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        setCol(cr, c);
        cairo_set_line_width(cr, width * u);
        cairo_stroke(cr);
    };
    const Col pale = mix(t.soil, t.surface, 0.8), damp = dark(t.soil, 0.82);
    const Col tawny = mix(t.soil, hex(0xc98a4a), 0.35);
    // the pale wind-blown bed and its laminae
    bed(0.04, 0.27, 2.5, 2, alpha(pale, 0.85), 6);
    for (const auto& [at, c] : {std::pair<double, Col>{0.1, alpha(dark(t.soil, 0.86), 0.6)},
                                std::pair<double, Col>{0.16, alpha(light(t.soil, 0.35), 0.7)},
                                std::pair<double, Col>{0.22, alpha(dark(t.soil, 0.86), 0.5)}})
        lamina(at, 1.5, 3, 1.4, c);
    // the damp bed and its dark seam
    bed(0.33, 0.5, 3, 1, alpha(damp, 0.6), 8);
    lamina(0.5, 2, 1, 2.2, alpha(dark(damp, 0.85), 0.6));
    // a paler bed, and bits of shell and grit scattered through the whole
    // depth, kept off the tile's sides: gathered in that bed they ran as a
    // ruled row of the same pebbles and shells, tile after tile, straight
    // through every dune whatever its shape
    bed(0.56, 0.64, 1.5, 2, alpha(light(t.soil, 0.18), 0.7), 3);
    for (int i = 0; i < 46; ++i) {
        const double x = W * (0.02 + 0.96 * rnd(seed, 900 + i));
        const double y = H * (0.03 + 0.94 * rnd(seed, 960 + i));
        const double r = u * (0.8 + 1.4 * rnd(seed, 1020 + i));
        const int kind = i % 4;
        const Col c = kind == 0   ? hex(0xf6eee0)
                      : kind == 1 ? hex(0xf0c6b8)
                      : kind == 2 ? mix(t.rock, t.soil, 0.3)
                                  : dark(t.soil, 0.62);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, kTwoPi * rnd(seed, 1080 + i));
        oval(cr, 0, 0, r * 1.6, r * 0.8);
        setCol(cr, alpha(c, 0.9));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // the coarse tawny bed over the second damp seam
    bed(0.7, 0.88, 2.5, 2, alpha(tawny, 0.5), 7);
    lamina(0.76, 1.2, 4, 1.2, alpha(light(t.soil, 0.3), 0.6));
    bed(0.89, 0.95, 1.5, 1, alpha(damp, 0.55), 3);
}

namespace {

// The far edge of the beach behind a dune's crest (see drawDuneBack): from
// the crest at `ridgeTop` up, wet sand, then foam lace, at `share` of their
// height. The lace's scallops repeat every 16 points, which divides both the
// tile's width and an end piece's, so a tile and its end pieces join; a
// tile's bubbles and breaks wrap around its sides; an end piece's break
// stands over its higher half.
void drawDuneShore(const Pen& p, uint32_t seed, int ends, const std::function<double(double)>& share,
                   const std::function<double(double)>& ridgeTop) {
    const bool tile = ends == 0;
    const Theme& t = themeNamed("beach");
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w;
    constexpr double kWet = 4.6, kLaceFoot = 4.2, kLaceTop = 7.4, kScallop = 16;
    const int steps = std::max(32, static_cast<int>(W / (1.5 * u)));
    const auto scallop = [&](double x, double phase) {
        return std::sin(kTwoPi * x / (kScallop * u) + phase) + 0.45 * std::sin(2 * kTwoPi * x / (kScallop * u) + 1.3);
    };
    // A band from `lower` to `upper` points over the crest (each a function
    // of x), scaled by the share at x.
    const auto band = [&](const std::function<double(double)>& lower, const std::function<double(double)>& upper,
                          const Col& c) {
        cairo_new_path(cr);
        for (int i = 0; i <= steps; ++i) {
            const double x = W * i / steps;
            const double y = ridgeTop(x) - upper(x) * u * share(x);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        for (int i = steps; i >= 0; --i) {
            const double x = W * i / steps;
            cairo_line_to(cr, x, ridgeTop(x) - lower(x) * u * share(x));
        }
        cairo_close_path(cr);
        setCol(cr, c);
        cairo_fill(cr);
    };
    // the wet sand the wash has just left, darker and a little cool
    const Col wet = mix(dark(t.soil, 0.74), t.water, 0.1);
    band([](double) { return -2.0; }, [&](double x) { return kWet + 0.5 * scallop(x, 0.7); }, wet);
    // the thin sheet of the last wash over it, clear and pale
    const Col shallow = mix(t.water, hex(0x7fe0d8), 0.55);
    band([&](double x) { return kLaceFoot - 0.6 + 0.3 * scallop(x, 2.1); },
         [&](double x) { return kLaceFoot + 0.4 + 0.3 * scallop(x, 2.1); }, alpha(light(shallow, 0.4), 0.8));
    // the foam lace: two narrow lines of foam the wash left along its edge,
    // each broken where its foam has sunk (where a wave of the scallop's
    // period falls under the line's keep), the upper line thinner and more
    // broken: a solid white band read as a jagged fringe of snow
    const Col foam = hex(0xf6fbfb);
    struct Line {
        double foot, thick, phase, keep;
    };
    for (const Line& line : {Line{kLaceFoot - 0.2, 2.0, 0.4, -0.7}, Line{kLaceTop - 1.0, 1.2, 2.3, 0.0}}) {
        const auto kept = [&](double x) {
            return std::sin(kTwoPi * x / (kScallop * u) + line.phase) +
                       0.5 * std::sin(3 * kTwoPi * x / (kScallop * u) + 1.7 * line.phase) >
                   line.keep;
        };
        for (int i = 0; i < steps;) {
            if (!kept(W * (i + 0.5) / steps)) {
                ++i;
                continue;
            }
            int j = i;
            while (j < steps && kept(W * (j + 0.5) / steps)) ++j;
            // one piece of the line from step i to step j
            cairo_new_path(cr);
            for (int k = i; k <= j; ++k) {
                const double x = W * k / steps;
                cairo_line_to(cr, x, ridgeTop(x) - (line.foot + line.thick + 0.3 * scallop(x, 1.9)) * u * share(x));
            }
            for (int k = j; k >= i; --k) {
                const double x = W * k / steps;
                cairo_line_to(cr, x, ridgeTop(x) - (line.foot + 0.3 * scallop(x, 1.9)) * u * share(x));
            }
            cairo_close_path(cr);
            setCol(cr, foam);
            cairo_fill(cr);
            i = j;
        }
    }
    // bubbles of foam along its foot
    const auto wrapped = [&](double x) { return tile ? std::vector<double>{x - W, x, x + W} : std::vector<double>{x}; };
    const int bubbles = static_cast<int>(W / (8 * u));
    for (int i = 0; i < bubbles; ++i) {
        const double x = W * (i + rnd(seed, 200 + i)) / bubbles;
        const double r = (0.5 + 0.6 * rnd(seed, 220 + i)) * u * share(x);
        if (!(r > 0.2 * u)) continue;
        for (const double at : wrapped(x)) {
            oval(cr, at, ridgeTop(x) - (kLaceFoot - 0.2) * u * share(x), r * 1.4, r);
            setCol(cr, alpha(kWhiteC, 0.9));
            cairo_fill(cr);
        }
    }
    // small breaks of foam in the water just behind the lace: low curls of
    // white over a darker face, two to a tile, none on an end piece's low
    // half
    const int breaks = tile ? 2 : 1;
    for (int i = 0; i < breaks; ++i) {
        const double cx = tile ? W * (i + 0.25 + 0.5 * rnd(seed, 240 + i)) / breaks : (ends == 1 ? 0.75 : 0.25) * W;
        const double wide = (9 + 5 * rnd(seed, 250 + i)) * u * share(cx);
        if (!(wide > 4 * u)) continue;
        const double foot = ridgeTop(cx) - (kLaceTop - 1) * u * share(cx);
        const double crest = foot - (1.6 + 0.8 * rnd(seed, 260 + i)) * u * share(cx);
        for (const double x : wrapped(cx)) {
            cairo_new_path(cr);
            cairo_move_to(cr, x - wide / 2, foot);
            cairo_curve_to(cr, x - wide / 4, foot, x - wide / 8, crest, x + wide / 8, crest);
            cairo_curve_to(cr, x + wide / 4, crest, x + wide / 3, crest + 1 * u, x + wide / 2, foot);
            cairo_close_path(cr);
            setCol(cr, mix(shallow, t.water, 0.5));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, x - wide / 6, crest + 0.8 * u);
            cairo_curve_to(cr, x, crest - 0.4 * u, x + wide / 4, crest - 0.1 * u, x + wide / 2.6, foot - 0.3 * u);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setCol(cr, foam);
            cairo_set_line_width(cr, 1.3 * u);
            cairo_stroke(cr);
        }
    }
}

} // namespace

// The back of a dune, laid edge to edge behind the crest of sand raised over
// the beach, where the sea further out shows behind it and the surf of the
// lowest sand does not run: a low ridge of dry, sun-lit sand rising behind the walking line (its foot
// sunk under it like the surf's), tufts of marram grass on it, green and
// straw-coloured. A tile (`ends` 0) waves a whole number of times over its
// width and keeps its grass off its sides, so copies side by side join; an
// end piece (1 the left, 2 the right) lowers the ridge into the sand from
// the tile's height at its inner side, with one short tuft. With `shore`,
// the beach's far edge shows just behind the crest, where the sea comes in:
// a thin band of wet, darker sand over it and a line of white foam lace
// along that, with a few small breaks of foam in the water behind, all
// sinking with the ridge at an end piece; the sea does not meet the dry
// crest in a cut. With `levelRidge` an end piece keeps the ridge at the
// tile's height at its sides (as a tile's is there) and only its shore
// thins out into the crest, for a bank whose shore stops short of a pit dug
// in front of it while the bank runs on. The shore is drawn at `shoreHeight`
// of its height: a bank stood at twice its height shows it near as thin as
// a dune does.
void drawDuneBack(const Pen& p, uint32_t seed, int ends, bool shore, bool levelRidge, double shoreHeight) {
    const Theme& t = themeNamed("beach");
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    const double ground = H - kSurfSunk * u;
    constexpr double kRidge = 7;
    // the ridge's share of its full height at x
    const auto share = [&](double x) {
        if (ends == 0) return 1.0;
        const double d = std::clamp((ends == 1 ? x : W - x) / W, 0.0, 1.0);
        return std::sin(d * M_PI / 2);
    };
    const auto ridgeTop = [&](double x) {
        const double waves = ends == 0 ? 2.5 * std::sin(kTwoPi * 2 * x / W) + 1.2 * std::sin(kTwoPi * 3 * x / W) : 0;
        return ground - (kRidge + waves) * u * (levelRidge ? 1.0 : share(x));
    };
    const int steps = 64;
    if (shore)
        drawDuneShore(
            p, seed, ends, [&](double x) { return shoreHeight * share(x); }, ridgeTop);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H);
    for (int i = 0; i <= steps; ++i) {
        const double x = W * i / steps;
        cairo_line_to(cr, x, ridgeTop(x));
    }
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    vgrad(cr, ground - (kRidge + 4) * u, ground, light(t.surface, 0.22), t.surface);
    cairo_fill(cr);
    // the lit line along the ridge's top
    cairo_new_path(cr);
    for (int i = 0; i <= steps; ++i) {
        const double x = W * i / steps;
        if (i == 0)
            cairo_move_to(cr, x, ridgeTop(x) + 0.6 * u);
        else
            cairo_line_to(cr, x, ridgeTop(x) + 0.6 * u);
    }
    setCol(cr, light(t.surface, 0.38));
    cairo_set_line_width(cr, 1.4 * u);
    cairo_stroke(cr);
    // marram grass: thin blades fanning up out of the ridge from one root
    const Col blades[] = {hex(0x8e9f4c), hex(0x6f8a42), hex(0xc4b070), hex(0xa7ad5c)};
    const auto tuft = [&](double x, double tall, int count, int salt) {
        const double root = ridgeTop(x) + 2 * u;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int k = 0; k < count; ++k) {
            const double lean = (k - (count - 1) / 2.0) / count * 1.4 + 0.3 * (rnd(seed, salt + k) - 0.5);
            const double h = tall * u * (0.65 + 0.35 * rnd(seed, salt + 20 + k));
            const double tipX = x + lean * h * 0.7, tipY = root - h * std::cos(lean * 0.6);
            cairo_new_path(cr);
            cairo_move_to(cr, x + lean * u, root);
            cairo_curve_to(cr, x + lean * h * 0.15, root - h * 0.5, tipX - lean * h * 0.1, tipY + h * 0.15, tipX, tipY);
            setCol(cr, blades[(salt + k) % 4]);
            cairo_set_line_width(cr, (1.1 + 0.5 * rnd(seed, salt + 40 + k)) * u);
            cairo_stroke(cr);
        }
    };
    if (ends == 0) {
        for (int i = 0; i < 4; ++i) {
            const double x = W * (0.12 + 0.22 * i + 0.08 * rnd(seed, 60 + i));
            tuft(x, 18 + 9 * rnd(seed, 70 + i), 7 + i % 2 * 2, 100 + 50 * i);
        }
    } else {
        tuft(ends == 1 ? W * 0.72 : W * 0.28, 10, 4, 400);
    }
}

void paintSurf(const Job& j) {
    drawSurf(j.p, j.seed);
}

void paintSurfend(const Job& j) {
    drawSurfEnd(j.p, j.s.param("end", 1) == 2);
}

// A dune's params: "foamThirds", how many thirds of the ridge's height its
// wet sand and foam lace lie at behind the crest (none without it); for an
// end, "end" (1 the left, 2 the right) and "level" (1: the ridge runs on
// level and only the lace runs in or out).
double duneFoamHeight(const Job& j) {
    const double thirds = j.s.param("foamThirds");
    return thirds > 0 ? thirds / 3 : 1.0;
}

void paintDune(const Job& j) {
    drawDuneBack(j.p, j.seed, 0, j.s.param("foamThirds") > 0, false, duneFoamHeight(j));
}

void paintDuneend(const Job& j) {
    drawDuneBack(j.p, j.seed, static_cast<int>(j.s.param("end", 1)), j.s.param("foamThirds") > 0,
                 j.s.param("level") > 0, duneFoamHeight(j));
}

// The sea in the bottom of a gap between two sandy cliffs, seen from the
// side: near water under the open sea beyond, so it is drawn deeper and
// darker than the backdrop's sea. The surface piece is laid across the gap
// with its top on the water's line: a pale glinting rim (the surface seen
// edge on) over a band of lit ripples, the water darkening to a deep blue
// green with depth; everything across the tile repeats in its width, so it
// may be stretched over any gap. The deep piece is the colour the surface
// piece ends in, stretched down to the level's floor.
void drawChasmWater(const Pen& p, uint32_t seed, bool deep) {
    const Theme& t = themeNamed("beach");
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    // the sea's own blue, seen in the cleft's shade: a tinge of green
    // only, or it stood as a different water from the sea beyond
    const Col near = mix(dark(t.water, 0.7), hex(0x0f5a5e), 0.12);
    const Col deepest = mix(dark(t.water, 0.3), hex(0x0a2f3a), 0.3);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, W, H);
    if (deep) {
        setCol(cr, deepest);
        cairo_fill(cr);
        return;
    }
    // from the surface down: a little lighter under the rim, then deep
    vgradStops(cr, 0, H, {{0, light(near, 0.12)}, {0.3, near}, {1, deepest}});
    cairo_fill(cr);
    // ripples just under the surface: short pale dashes, two rows, each
    // repeating in the tile's width
    const double phase = kTwoPi * rnd(seed, 1);
    for (int row = 0; row < 2; ++row) {
        const double y = (5 + 6 * row) * u;
        const int dashes = 4 - row;
        for (int i = 0; i < dashes; ++i) {
            const double x = W * (i + 0.5 + 0.3 * std::sin(phase + i)) / dashes, len = (9 - 3 * row) * u;
            for (double dx : {-W, 0.0, W}) {
                cairo_new_path(cr);
                cairo_move_to(cr, x + dx - len / 2, y);
                cairo_curve_to(cr, x + dx - len / 4, y - 1.2 * u, x + dx + len / 4, y - 1.2 * u, x + dx + len / 2, y);
                setCol(cr, alpha(light(near, 0.55), 0.7 - 0.25 * row));
                cairo_set_line_width(cr, (1.4 - 0.4 * row) * u);
                cairo_stroke(cr);
            }
        }
    }
    // the surface's rim: a pale line with a soft shadow under it, waving a
    // whole number of times over the width
    const auto rimAt = [&](double x) { return 1.6 * u + 0.6 * u * std::sin(kTwoPi * 2 * x / W + phase); };
    const int steps = 32;
    cairo_new_path(cr);
    for (int i = 0; i <= steps; ++i) {
        const double x = W * i / steps;
        if (i == 0)
            cairo_move_to(cr, x, rimAt(x) + 1.6 * u);
        else
            cairo_line_to(cr, x, rimAt(x) + 1.6 * u);
    }
    setCol(cr, alpha(dark(near, 0.7), 0.6));
    cairo_set_line_width(cr, 1.4 * u);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    for (int i = 0; i <= steps; ++i) {
        const double x = W * i / steps;
        cairo_line_to(cr, x, rimAt(x));
    }
    cairo_line_to(cr, W, 0);
    cairo_close_path(cr);
    setCol(cr, hex(0xd8f4f0));
    cairo_fill(cr);
}

// The foam where the sea in a gap washes against a cliff's foot, the cliff
// standing at the picture's left: a heap of white foam against the rock,
// highest there, thinning out over the water to the right in clots and
// bubbles, with a thin white line running on along the water's surface.
// Its foot, two fifths up the picture, lies on the water's line; the foam
// under it sinks into the water.
void drawChasmFoam(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h;
    const double line = H * 0.6;
    const Col foam = hex(0xf4fbfb), shade = hex(0xbfdedd);
    // the heap against the rock, its top a row of rounded lumps
    cairo_new_path(cr);
    cairo_move_to(cr, 0, line + 5 * u);
    cairo_line_to(cr, 0, line - H * 0.5);
    const int lumps = 6;
    for (int i = 0; i < lumps; ++i) {
        const double x0 = W * 0.7 * i / lumps, x1 = W * 0.7 * (i + 1) / lumps;
        const double top = line - H * 0.5 * (1 - static_cast<double>(i + 1) / lumps) - (1 + 2 * rnd(seed, 10 + i)) * u;
        cairo_curve_to(cr, x0, top - 2 * u, x1, top - 2 * u, x1, std::min(line, top + 2 * u));
    }
    cairo_line_to(cr, W, line);
    cairo_line_to(cr, W, line + 1.5 * u);
    cairo_curve_to(cr, W * 0.6, line + 3 * u, W * 0.3, line + 6 * u, 0, line + 5 * u);
    cairo_close_path(cr);
    setCol(cr, foam);
    cairo_fill_preserve(cr);
    setCol(cr, alpha(shade, 0.8));
    cairo_set_line_width(cr, 0.8 * u);
    cairo_stroke(cr);
    // the shadowed underside where the foam sinks into the water
    cairo_new_path(cr);
    cairo_move_to(cr, 0, line + 1 * u);
    cairo_curve_to(cr, W * 0.3, line + 2 * u, W * 0.6, line + 0.5 * u, W, line);
    cairo_line_to(cr, W, line + 1.5 * u);
    cairo_curve_to(cr, W * 0.6, line + 3 * u, W * 0.3, line + 6 * u, 0, line + 5 * u);
    cairo_close_path(cr);
    setCol(cr, alpha(shade, 0.9));
    cairo_fill(cr);
    // clots and bubbles drifting out over the water
    for (int i = 0; i < 9; ++i) {
        const double x = W * (0.35 + 0.6 * rnd(seed, 30 + i)), y = line - (0.5 + 2.5 * rnd(seed, 40 + i)) * u;
        const double r = (0.8 + 1.6 * rnd(seed, 50 + i)) * u * (1.2 - x / W);
        oval(cr, x, y, r * 1.5, r);
        setCol(cr, alpha(foam, 0.95));
        cairo_fill(cr);
    }
}

// The gap's water under its surface, and the deeper water that goes on
// under that down to the level's foot.
void paintChasmwater(const Job& j) {
    drawChasmWater(j.p, j.seed, false);
}

void paintChasmdepth(const Job& j) {
    drawChasmWater(j.p, j.seed, true);
}

void paintChasmfoam(const Job& j) {
    drawChasmFoam(j.p, j.seed);
}

// A beach umbrella stuck in the sand: a whole dome of red and white gores
// with a scalloped rim under a knob, well inside the frame's top, on a
// stout dark pole that runs down into a little heap of sand at the frame's
// foot. A thin line of a pole ending at the foot is lost against the sand
// behind it, and the umbrella seems to hang over the beach.
void drawBeachUmbrella(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.w / 148.0;
    const double cx = p.w / 2, rim = p.h * 0.5, top = 7 * u;
    const double rx = p.w * 0.46, ry = rim - top;
    const Col red = hex(0xe23c3c), white = hex(0xf6f1e6), pole = hex(0x3a3640), sand = hex(0xe9cf8f);
    const int gores = 6;
    // the pole first: the canopy's rim lies over its top
    const double half = 2.5 * u, foot = p.h - 1.5 * u;
    cairo_rectangle(cr, cx - half, rim - 4 * u, 2 * half, foot - (rim - 4 * u));
    fillStroke(p, pole, kInk, std::max(1.0, 0.8 * u));
    strokeLine(p, cx - 0.8 * u, rim + 2 * u, cx - 0.8 * u, foot - 6 * u, std::max(1.0, 0.9 * u), light(pole, 0.15));
    // the dome, then its gores from the knob down to the rim
    const auto dome = [&] {
        upperHalfOval(cr, cx, rim, rx, ry);
        cairo_close_path(cr);
    };
    dome();
    setCol(cr, white);
    cairo_fill(cr);
    cairo_save(cr);
    dome();
    cairo_clip(cr);
    for (int i = 0; i < gores; i += 2) {
        const double a = cx - rx + 2 * rx * i / gores, b = cx - rx + 2 * rx * (i + 1) / gores;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, top);
        cairo_curve_to(cr, (cx + a) / 2, top, a, rim * 0.7, a, rim + 1);
        cairo_line_to(cr, b, rim + 1);
        cairo_curve_to(cr, b, rim * 0.7, (cx + b) / 2, top, cx, top);
        cairo_close_path(cr);
        setCol(cr, red);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // the scalloped rim: one scallop under each gore, in its colour
    const double scallop = rx / gores;
    for (int i = 0; i < gores; ++i) {
        cairo_new_path(cr);
        cairo_arc_negative(cr, cx - rx + scallop * (2 * i + 1), rim, scallop, M_PI, 0);
        cairo_close_path(cr);
        fillStroke(p, i % 2 == 0 ? red : white, dark(red, 0.45), std::max(1.0, 0.9 * u));
    }
    upperHalfOval(cr, cx, rim, rx, ry);
    cairo_set_line_width(cr, std::max(1.0, 1.2 * u));
    setCol(cr, dark(red, 0.45));
    cairo_stroke(cr);
    oval(cr, cx, top - 1.5 * u, 3 * u, 3 * u);
    fillStroke(p, pole, kInk, std::max(1.0, 0.8 * u));
    // the heap of sand the pole is pushed into
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 16 * u, p.h);
    cairo_curve_to(cr, cx - 8 * u, p.h - 10 * u, cx + 8 * u, p.h - 10 * u, cx + 16 * u, p.h);
    cairo_close_path(cr);
    fillStroke(p, sand, dark(sand, 0.7), std::max(1.0, 0.8 * u));
}

} // namespace resgen::art
