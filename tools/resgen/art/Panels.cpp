// Boxes, strips and lights drawn straight on the canvas, cell by cell, so
// their pieces meet without a seam: the panels and their nine parts, the
// headers' strips, the speech bubble's tail, the stretched backdrops and the
// soft lights laid behind what they light.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

void paintBubblespike(const Job& j) {
    cairo_t* cr = j.p.cr;
    const double pw = j.p.w, ph = j.p.h, scale = j.p.u;
    // The speech bubble's tail hangs from under the body's bottom edge,
    // over which its top lies by three points: white from its top down,
    // so the body's outline is hidden where the two join, and outlined on
    // its two slanting sides from the depth of that outline, so the
    // bubble's outline runs on round the tail.
    const double u = scale, line = std::max(1.0, 2.0 * scale);
    const double left = pw * 0.12, right = pw * 0.88;
    const double tipX = j.w.is("left") ? pw * 0.3 : pw * 0.7;
    const double tipY = ph - line;
    cairo_move_to(cr, left, 0);
    cairo_line_to(cr, right, 0);
    cairo_line_to(cr, tipX, tipY);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, u, pw, ph - u);
    cairo_clip(cr);
    const double k = u / tipY; // how far along a side the outline starts
    cairo_move_to(cr, left + (tipX - left) * k, u);
    cairo_line_to(cr, tipX, tipY);
    cairo_line_to(cr, right + (tipX - right) * k, u);
    cairo_set_source_rgb(cr, 60 / 255.0, 60 / 255.0, 70 / 255.0);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_reset_clip(cr);
}

// The pointer a popup box puts on its side towards what it tells of: a
// triangle whose tip is the middle of the frame's left edge and whose base
// joins the box along its right edge, filled and outlined as the box is
// (white and grey when the code tints it to the box's colour).
void paintBoxarrow(const Job& j) {
    cairo_t* cr = j.p.cr;
    const double w = j.p.w, h = j.p.h;
    const double line = std::max(1.0, std::min(2.0 * j.p.u, std::min(w, h) / 8));
    const Col base = j.s.tint ? kWhiteC : hex(0x3a5a8a);
    const Col edge = j.s.tint ? hex(0xbebebe) : dark(base, 0.5);
    cairo_move_to(cr, w + line, line);
    cairo_line_to(cr, line, h / 2);
    cairo_line_to(cr, w + line, h - line);
    cairo_close_path(cr);
    setCol(cr, base);
    cairo_fill_preserve(cr);
    setCol(cr, edge);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

bool finishGlow(Canvas& c, const ArtRecipe& s, int /*scale*/) {
    const int pw = c.width(), ph = c.height();
    const float w = static_cast<float>(pw), h = static_cast<float>(ph);
    // A soft light meant to be stretched as nine parts over what it lights:
    // clear at its rounded rim, rising smoothly over the outer third to a
    // faint, even middle, so that it never hides what lies under it.
    constexpr float kGlowPeak = 0.45f;
    const Rgba lightC = s.tint ? rgb(255, 255, 255) : rgb(255, 240, 190);
    const float rim = std::max(1.f, std::min(w, h) / 3);
    auto& p = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float ex = std::min(x + 0.5f, w - x - 0.5f), ey = std::min(y + 0.5f, h - y - 0.5f);
            const float d = rim - std::hypot(std::max(rim - ex, 0.f), std::max(rim - ey, 0.f));
            const float t = std::clamp(d / rim, 0.f, 1.f);
            const float a = kGlowPeak * t * t * (3 - 2 * t);
            uint8_t* px = &p[(static_cast<size_t>(y) * pw + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(lightC.r * 255));
            px[1] = static_cast<uint8_t>(std::lround(lightC.g * 255));
            px[2] = static_cast<uint8_t>(std::lround(lightC.b * 255));
            px[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return true;
}

bool finishRays(Canvas& c, const ArtRecipe& s, int /*scale*/) {
    const int pw = c.width(), ph = c.height();
    const float w = static_cast<float>(pw), h = static_cast<float>(ph);
    // A burst of light turned behind what it lights: a soft core and
    // twelve soft rays, both fading out by little more than half way to
    // the frame's edge, so that laid behind one button (even enlarged)
    // it lights that button's surround and not the buttons beside it.
    const float cx = w / 2, cy = h / 2, radius = std::min(w, h) / 2;
    constexpr int kRays = 12;
    constexpr float kReach = 0.6f, kCoreReach = 0.42f, kHalfWidth = 0.11f; // of the radius; radians
    const Rgba lightC = s.tint ? rgb(255, 255, 255) : rgb(255, 224, 110);
    auto& p = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float rho = std::hypot(dx, dy) / radius;
            float a = 0;
            if (rho < kCoreReach) {
                const float f = 1 - rho / kCoreReach;
                a = 0.7f * f * f;
            }
            if (rho < kReach) {
                const float step = 2 * static_cast<float>(M_PI) / kRays;
                const float ang = std::atan2(dy, dx) + static_cast<float>(M_PI);
                const float off = std::fabs(std::remainder(ang, step));
                const float across = std::clamp(1 - off / kHalfWidth, 0.f, 1.f);
                const float along = 1 - rho / kReach;
                const float ray = 0.85f * across * across * along * std::sqrt(along);
                a = a + ray * (1 - a);
            }
            uint8_t* px = &p[(static_cast<size_t>(y) * pw + x) * 4];
            const uint8_t alphaByte = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
            px[0] = alphaByte ? static_cast<uint8_t>(std::lround(lightC.r * 255)) : 0;
            px[1] = alphaByte ? static_cast<uint8_t>(std::lround(lightC.g * 255)) : 0;
            px[2] = alphaByte ? static_cast<uint8_t>(std::lround(lightC.b * 255)) : 0;
            px[3] = alphaByte;
        }
    return true;
}

namespace {

// A small steady hash of a whole number to [0, 1), for the grain of metal.
float grain(int n) {
    uint32_t h = static_cast<uint32_t>(n) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffff) / 65536.f;
}

} // namespace

// One of the nine parts of a panel made as an object rather than a flat
// slab, cut from one box three cells square like the plain boxes (the same
// outline, so a face and the rim laid on it still meet):
// - "plate": a painted metal plate, drawn white for the code's tint: a bevel
//   lit from the upper left round its edge, the shadow the bevel's lip casts
//   on the face inside it, a faint brushed grain along the edge and a sheen
//   over the whole face, lighter at its upper left; a warm paint;
// - "inset": a card sunk into what holds it, white for the tint too: its
//   upper walls in shade, its lower lit, round a face a little lighter at
//   its middle;
// - "rim": the frame laid over either, a rounded bead of blue-painted steel,
//   lit on its outer side at the top and its inner side at the bottom. Inside
//   it, over the face's edge, it lays the face's light and shade again in
//   white and black (a dark tint leaves the face itself too little room for
//   them): a plate's ("riveted") lit at the upper left, with a domed steel
//   rivet in each corner, a card's in shade there.
// The light falls from the upper left everywhere, so the three agree. The
// game stretches the middle row and column, so everything that must keep
// its shape (the rivets) lies in the corners, and the grain runs along the
// edges, along their stretch.
void drawMadePanelPiece(Canvas& c, const ArtRecipe& s, int scale) {
    const Words w(s.detail);
    const bool rim = w.is("rim"), riveted = w.is("riveted"), plate = w.is("plate");
    const int pw = c.width(), ph = c.height();
    const int idx = std::clamp(s.part, 1, 9) - 1;
    const float cell = static_cast<float>(std::min(pw, ph));
    const float W = 3.f * pw, H = 3.f * ph;
    const float radius = cell * 0.8f, ring = std::max(1.f, cell * 0.22f), bevel = cell * 0.2f;
    const float k = std::max(0.5f, static_cast<float>(scale)); // pixels a point
    const float lx = -0.6f, ly = -0.8f;                        // towards the light
    auto coverage = [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); };
    auto& out = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float X = (idx % 3) * pw + x + 0.5f, Y = (idx / 3) * ph + y + 0.5f;
            const float d = roundBoxDistance(X, Y, 0, 0, W, H, radius);
            // the outward normal of the outline nearest this pixel
            const float nx =
                roundBoxDistance(X + 0.5f, Y, 0, 0, W, H, radius) - roundBoxDistance(X - 0.5f, Y, 0, 0, W, H, radius);
            const float ny =
                roundBoxDistance(X, Y + 0.5f, 0, 0, W, H, radius) - roundBoxDistance(X, Y - 0.5f, 0, 0, W, H, radius);
            const float facing = (nx * lx + ny * ly) / std::max(1e-4f, std::hypot(nx, ny));
            const float depth = -d; // pixels in from the outline
            float r = 1, g = 1, b = 1, a = coverage(d);
            if (rim) {
                // the rim: an outline, the bead, a dark seam where it meets the face
                const float across = std::clamp(depth / ring, 0.f, 1.f);
                const float lit = 0.5f + 0.5f * facing * std::cos(static_cast<float>(M_PI) * across);
                const float brushed = 0.04f * (grain(static_cast<int>(depth / k)) - 0.5f);
                r = (34 + 96 * lit) / 255.f + brushed;
                g = (50 + 110 * lit) / 255.f + brushed;
                b = (78 + 120 * lit) / 255.f + brushed;
                // the outline and the seam are a point wide, less on a thin rim
                const float inkWidth = std::min(k, 0.15f * ring);
                const float edge = std::clamp(1.f - depth / inkWidth, 0.f, 1.f);
                const float seam = std::clamp(1.f - std::fabs(depth - (ring - 0.5f * inkWidth)) / inkWidth, 0.f, 1.f);
                const float ink = std::max(edge, seam);
                r = r * (1 - ink) + 14 / 255.f * ink;
                g = g * (1 - ink) + 18 / 255.f * ink;
                b = b * (1 - ink) + 28 / 255.f * ink;
                // Inside the ring, over the face it frames: light and shade
                // laid on the face's own bevel (untinted, so they can be far
                // lighter than a dark tint lets the face be), and a rivet in
                // each corner of a plate's rim. The middle stays clear.
                const float ringCover = coverage(depth - ring);
                const float t = std::clamp((depth - ring) / bevel, 0.f, 1.f);
                const float raisedOrSunk = riveted ? facing : -facing;
                float over = 0, light = 0;
                if (depth > ring) {
                    over = std::fabs(raisedOrSunk) * (1 - t) * (1 - t) * (raisedOrSunk > 0 ? 0.3f : 0.4f);
                    light = raisedOrSunk > 0 ? 1.f : 0.f;
                }
                float rivet = 0, rv = 0;
                if (riveted && idx % 2 == 0 && idx != 4) {
                    // on the corner's diagonal, in the face's bevel: its
                    // shadow to the lower right, then the dome and its lip
                    const float cx = idx % 3 == 0 ? cell * 0.6f : W - cell * 0.6f;
                    const float cy = idx / 3 == 0 ? cell * 0.6f : H - cell * 0.6f;
                    const float rr = cell * 0.15f;
                    const float dx = X - cx, dy = Y - cy, rho = std::hypot(dx, dy);
                    const float shadow = std::hypot(dx - rr * 0.35f, dy - rr * 0.35f);
                    const float shade = 0.5f * std::clamp((rr * 1.2f - shadow) / k, 0.f, 1.f);
                    const float shaded = shade + over * (1 - shade);
                    light = shaded > 0 ? light * over * (1 - shade) / shaded : 0;
                    over = shaded;
                    if (rho < rr) {
                        const float zx = dx / rr, zy = dy / rr;
                        const float z = std::sqrt(std::max(0.f, 1 - zx * zx - zy * zy));
                        const float dome = std::clamp(0.6f * (zx * lx + zy * ly) + 0.3f * z + 0.35f, 0.f, 1.f);
                        const float lip = std::clamp((rho - (rr - 1.6f * k)) / k, 0.f, 1.f);
                        rivet = std::clamp((rr - rho) / k, 0.f, 1.f);
                        rv = (0.35f + 0.65f * dome) * (1 - lip) + 0.08f * lip;
                    }
                }
                if (ringCover < 1) {
                    const float inner = 1 - ringCover; // the share of the pixel inside the ring
                    const float oa = std::max(over, rivet);
                    const float ov = rivet > 0 ? rv : light;
                    const float na = ringCover + oa * inner;
                    const float mixR = rivet > 0 ? ov * 0.96f : ov, mixB = rivet > 0 ? std::min(1.f, ov * 1.04f) : ov;
                    r = na > 0 ? (r * ringCover + mixR * oa * inner) / na : 0;
                    g = na > 0 ? (g * ringCover + ov * oa * inner) / na : 0;
                    b = na > 0 ? (b * ringCover + mixB * oa * inner) / na : 0;
                    a *= na;
                }
            } else {
                // the face: a sheen lighter at the upper left, over the whole box
                const float sheen = (plate ? 0.08f : 0.03f) * (1.f - (X / W + Y / H));
                float v = (plate ? 0.72f : 0.88f) + sheen;
                const float in = depth - ring; // pixels in from the rim's inner edge
                if (plate) {
                    if (in < bevel) {
                        const float t = std::clamp(in / bevel, 0.f, 1.f);
                        v = v + 0.3f * facing * (1 - t * t);
                    } else {
                        const float t = std::clamp((in - bevel) / (0.9f * bevel), 0.f, 1.f);
                        v = v - 0.22f * std::max(facing, 0.f) * (1 - t) * (1 - t);
                    }
                    if (in < 3.f * bevel) v += 0.07f * (grain(static_cast<int>(depth / k) + 7) - 0.5f);
                } else {
                    const float t = std::clamp(in / (1.3f * bevel), 0.f, 1.f);
                    v = v - 0.3f * facing * (1 - t) * (1 - t) * (facing > 0 ? 1.f : 0.4f);
                    // a gentle rise of the face towards its middle
                    v += 0.06f * std::clamp((in - 1.3f * bevel) / bevel, 0.f, 1.f);
                }
                // a warm paint, so that a grey tint reads as a painted thing
                r = std::clamp(v, 0.f, 1.f);
                g = std::clamp(v * 0.97f, 0.f, 1.f);
                b = std::clamp(v * 0.92f, 0.f, 1.f);
            }
            storeStraight(&out[(static_cast<size_t>(y) * pw + x) * 4], r, g, b, a);
        }
}

bool finishPanel(Canvas& c, const ArtRecipe& s, int scale) {
    const int pw = c.width(), ph = c.height();
    const float w = static_cast<float>(pw), h = static_cast<float>(ph);
    // (the manifest's detail words say which piece a nine-part frame is)
    const Words detail(s.detail);
    if (s.kind == "piece" && detail.starts("scroll_bar_rail")) {
        drawScrollRailPiece(c, s, scale);
        return true;
    }
    if (s.kind == "piece" && detail.starts("generic_button")) {
        drawGameButtonPiece(c, s, scale);
        return true;
    }
    if (s.kind == "piece" && (detail.is("plate") || detail.is("inset") || detail.is("rim"))) {
        drawMadePanelPiece(c, s, scale);
        return true;
    }
    if (s.kind == "piece") {
        // The nine parts are cut from one rounded box three cells square, so a
        // box put together from them is seamless.
        const Rgba base = s.tint ? rgb(255, 255, 255) : rgb(58, 90, 138);
        const Rgba edge = s.tint ? rgb(190, 190, 190) : darker(base, 0.5f);
        const int idx = std::clamp(s.part, 1, 9) - 1;
        Canvas box(pw * 3, ph * 3);
        const float r = std::min(w, h) * 0.8f, t = std::max(1.f, std::min(w, h) * 0.22f);
        box.roundRect(0, 0, w * 3, h * 3, r, edge);
        if (s.hollow) {
            Canvas inner(pw * 3, ph * 3);
            inner.roundRect(t, t, w * 3 - 2 * t, h * 3 - 2 * t, std::max(0.f, r - t), rgb(255, 255, 255));
            auto& bp = box.pixels();
            const auto& ip = inner.pixels();
            for (size_t i = 3; i < bp.size(); i += 4) bp[i] = static_cast<uint8_t>(bp[i] * (255 - ip[i]) / 255);
        } else if (detail.sub("shine")) {
            // A shine is light over the top of a box: white, without an
            // outline, strongest at its top and clear at its bottom, so that
            // it melts into the box instead of drawing a line across it
            // (falling off fast, like a gloss along the top edge).
            auto& bp = box.pixels();
            std::fill(bp.begin(), bp.end(), 0);
            box.roundRect(0, 0, w * 3, h * 3, r, rgb(255, 255, 255));
            const int rows = ph * 3, cols = pw * 3;
            for (int y = 0; y < rows; ++y) {
                const float left = 1 - (y + 0.5f) / static_cast<float>(rows);
                for (int x = 0; x < cols; ++x) {
                    uint8_t& a = bp[(static_cast<size_t>(y) * cols + x) * 4 + 3];
                    a = static_cast<uint8_t>(std::lround(a * left * left));
                }
            }
        } else {
            box.roundRect(t, t, w * 3 - 2 * t, h * 3 - 2 * t, std::max(0.f, r - t), base);
        }
        c.blit(box, -(idx % 3) * pw, -(idx / 3) * ph);
        return true;
    }
    {
        // drawn with the Canvas too, so plain panels match the nine-part boxes;
        // speech bubbles are white
        const bool bubble = detail.sub("bubble");
        const Rgba base = s.tint || bubble ? rgb(255, 255, 255) : rgb(58, 90, 138);
        const Rgba edge = s.tint ? rgb(190, 190, 190) : bubble ? rgb(60, 60, 70) : darker(base, 0.5f);
        const float line = std::max(1.f, std::min(2.f * scale, std::min(w, h) / 8));
        if (bubble && (detail.sub("edge") || detail.sub("fill"))) {
            // pieces of one bubble: white, outlined only on their outer side
            const float t = std::max(1.f, 2.f * scale);
            const bool left = detail.sub("left"), right = detail.sub("right");
            if (left || right) {
                // A side edge reaches past the body's top and bottom by its
                // own width: its ends are the bubble's rounded corners, which
                // join the top and bottom edges' outlines.
                const float x0 = left ? 0 : -w;
                c.roundRect(x0, 0, 2 * w, h, w, edge);
                c.roundRect(x0 + t, t, 2 * w - 2 * t, h - 2 * t, w - t, base);
            } else {
                c.fill(base);
                if (detail.sub("top")) c.roundRect(0, 0, w, t, 0, edge);
                if (detail.sub("bottom")) c.roundRect(0, h - t, w, t, 0, edge);
            }
        } else {
            // A raised card leaves the frame's bottom 12 points clear: the
            // frame stays centred on its row while the card reaches higher,
            // over the title its row writes near the top.
            const float card = detail.is("raised") ? h - 12.f * scale : h;
            c.roundRect(0, 0, w, card, std::min(w, card) * 0.12f, edge);
            if (!s.hollow) c.roundRect(line, line, w - 2 * line, card - 2 * line, std::min(w, card) * 0.12f, base);
        }
    }

    return false;
}

bool finishBackdrop(Canvas& c, const ArtRecipe& /*s*/, int /*scale*/) {
    // Stretched over a whole area and tinted there: even and opaque, so
    // the tint lies evenly from edge to edge.
    c.fill(rgb(255, 255, 255));
    return false;
}

bool finishStrip(Canvas& c, const ArtRecipe& s, int scale) {
    const int pw = c.width(), ph = c.height();
    const float w = static_cast<float>(pw), h = static_cast<float>(ph);
    // A header's pieces: the end is the strip's rounded left end (the
    // game mirrors it for the right), the middle is stretched across, so
    // each of its columns is the same: outlined along its top and bottom.
    const Rgba base = s.tint ? rgb(255, 255, 255) : rgb(58, 90, 138);
    const Rgba edge = s.tint ? rgb(190, 190, 190) : darker(base, 0.5f);
    const float t = std::max(1.f, 2.f * scale);
    if (Words(s.detail).sub("end")) {
        const float r = std::min(w, h * 0.4f);
        c.roundRect(0, 0, 2 * w, h, r, edge);
        c.roundRect(t, t, 2 * w - 2 * t, h - 2 * t, std::max(0.f, r - t), base);
    } else {
        c.fill(base);
        c.roundRect(0, 0, w, t, 0, edge);
        c.roundRect(0, h - t, w, t, 0, edge);
    }
    return false;
}

// ---------------------------------------------------------------------------
// The end screen's title: one red banner with the whole title on one line,
// and two ribbon tails hanging from under it, cut into the two pictures the
// game shows, the upper one under the lower one. The game puts the lower
// piece 68 points right of and 98 below the upper one and turns both 10
// degrees anticlockwise, so in the pieces' own frame the lower one's middle
// lies 49.95 points right of and 108.32 points below the upper one's. The
// upper piece carries the banner and the title; the lower one the tails'
// ends, without a word (a second line there, far under the first, read as a
// title broken in two). Each piece draws the whole banner from there and
// keeps what falls on it; the tails cross the band where the two pieces
// overlap drawn alike in both, so they show no seam where the pieces meet.

namespace {

constexpr double kLowerRight = 49.95, kLowerDown = 108.32;
// The banner in points, from the upper piece's middle (y down): its body,
// the title's middle, and the two tails hanging from under the body's
// bottom to their notched ends.
constexpr double kBodyLeft = -122, kBodyRight = 172, kBodyTop = -36, kBodyBottom = 42;
constexpr double kLineY = 3;
constexpr double kLineX = (kBodyLeft + kBodyRight) / 2;
constexpr double kTailTop = kBodyBottom - 12;
constexpr double kTailWidth = 38;
struct HangingTail {
    double topLeft, bottomLeft, bottom;
};
constexpr HangingTail kHangingTails[] = {{6, 14, 138}, {48, 64, 130}};

// Where the banner's origin lies on a piece, in points from its top left.
void bannerOrigin(const Words& w, double wPt, double hPt, double& ox, double& oy) {
    const bool lower = w.is("lower");
    ox = wPt / 2 - (lower ? kLowerRight : 0);
    oy = hPt / 2 - (lower ? kLowerDown : 0);
}

// A forked tail behind the body: from inside its edge out to a notched end.
void bannerTail(cairo_t* cr, double inner, double outer, double top, double bottom, double line) {
    const double notch = (outer - inner) * 0.35;
    cairo_new_path(cr);
    cairo_move_to(cr, inner, top);
    cairo_line_to(cr, outer, top);
    cairo_line_to(cr, outer - notch, (top + bottom) / 2);
    cairo_line_to(cr, outer, bottom);
    cairo_line_to(cr, inner, bottom);
    cairo_close_path(cr);
    setCol(cr, dark(hex(0xc83a3a), 0.75));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x5a1a1a));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A tail hanging from under the body, a little splayed, its end cut in a V.
void hangingTail(cairo_t* cr, const HangingTail& t, double line) {
    const double notch = kTailWidth * 0.45;
    cairo_new_path(cr);
    cairo_move_to(cr, t.topLeft, kTailTop);
    cairo_line_to(cr, t.topLeft + kTailWidth, kTailTop);
    cairo_line_to(cr, t.bottomLeft + kTailWidth, t.bottom);
    cairo_line_to(cr, t.bottomLeft + kTailWidth / 2, t.bottom - notch);
    cairo_line_to(cr, t.bottomLeft, t.bottom);
    cairo_close_path(cr);
    setCol(cr, dark(hex(0xc83a3a), 0.8));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x5a1a1a));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

} // namespace

void paintBanner(const Job& j) {
    cairo_t* cr = j.p.cr;
    const double u = j.p.u;
    double ox = 0, oy = 0;
    bannerOrigin(j.w, j.p.w / u, j.p.h / u, ox, oy);
    cairo_save(cr);
    cairo_scale(cr, u, u);
    cairo_translate(cr, ox, oy);
    const double line = 3;
    // behind the body: a forked tail out to the left, and the two tails
    // hanging from under it
    bannerTail(cr, kBodyLeft + 12, -178, kBodyTop + 16, kBodyTop + 58, line);
    for (const HangingTail& t : kHangingTails) hangingTail(cr, t, line);
    // the body, shaded over its whole height
    rrect(cr, kBodyLeft, kBodyTop, kBodyRight - kBodyLeft, kBodyBottom - kBodyTop, 12);
    cairo_path_t* body = cairo_copy_path(cr);
    vgradStops(cr, kBodyTop, kBodyBottom, {{0.0, hex(0xe85a4a)}, {0.5, hex(0xc83a3a)}, {1.0, hex(0xa82a2a)}});
    cairo_fill(cr);
    // a gold line round the inside of its rim
    rrect(cr, kBodyLeft + 7, kBodyTop + 7, kBodyRight - kBodyLeft - 14, kBodyBottom - kBodyTop - 14, 7);
    setCol(cr, alpha(hex(0xf0c060), 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_append_path(cr, body);
    setCol(cr, hex(0x5a1a1a));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    cairo_path_destroy(body);
    cairo_restore(cr);
}

bool finishBanner(Canvas& c, const ArtRecipe& s, int scale) {
    const Words w(s.detail);
    const double u = scale;
    double ox = 0, oy = 0;
    bannerOrigin(w, c.width() / u, c.height() / u, ox, oy);
    // Only the upper piece is written on: the title is one line on the body.
    if (!s.caption.empty() && !w.is("lower"))
        c.text(s.caption, static_cast<float>((ox + kLineX) * u), static_cast<float>((oy + kLineY) * u),
               static_cast<float>(44 * u), static_cast<float>((kBodyRight - kBodyLeft - 30) * u), rgb(255, 255, 255),
               rgb(20, 20, 24));
    return true;
}

} // namespace resgen::art
