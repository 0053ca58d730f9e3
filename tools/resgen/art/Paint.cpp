// The shared painting helpers: colours, pens, outlines, gradients, shapes and the
// readings of a frame's name every family uses.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

Col hex(uint32_t v, double a) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}
Col mix(const Col& x, const Col& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Col dark(const Col& c, double f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
Col light(const Col& c, double f) {
    return mix(c, {1, 1, 1, c.a}, f);
}
Col alpha(const Col& c, double a) {
    return {c.r, c.g, c.b, a};
}

const Theme& themeNamed(const std::string& t) {
    static const std::map<std::string, Theme> themes = {
        {"swamp",
         {hex(0x3d6f78), hex(0xb9d3a0), hex(0x5d8a73), hex(0x3f6b45), hex(0x5e9a32), hex(0x5a3f2a), hex(0x4a3524),
          hex(0x3e7a35), hex(0x4f7d5c), hex(0x8a7a5c), hex(0x5b4636), hex(0x6f6a5e)}},
        {"city",
         {hex(0x4a78b8), hex(0xc8dcef), hex(0x7d8ea6), hex(0x5e6f86), hex(0x8d949c), hex(0x4e4a48), hex(0x5a4330),
          hex(0x4f9a45), hex(0x5a8fb8), hex(0xb0624a), hex(0x6b3a33), hex(0x7f8288)}},
        // The lagoon's soil is sand: most of it lies under the water's veil,
        // where an earth brown turned a flat grey and a sand reads as a sea
        // floor.
        {"lagoon",
         {hex(0x2a9fd0), hex(0xa7e6f0), hex(0x3f9d8c), hex(0x2f7f5f), hex(0x49b14a), hex(0xcfae74), hex(0x7a5634),
          hex(0x3fae4a), hex(0x1fa9b8), hex(0xd8c39a), hex(0xb85a3a), hex(0x8a8478)}},
        // The beach's houses wear sea-green tiles: red roofs read as one with
        // the cage ship's orange-red hull whenever it hovers in front of one.
        {"beach",
         {hex(0x3aa6e8), hex(0xcdeefa), hex(0x7fb8c8), hex(0x6fae6a), hex(0xf0d88a), hex(0xd9b56a), hex(0x8a6238),
          hex(0x5fb84a), hex(0x2f8fd6), hex(0xf2e2c0), hex(0x2f8a86), hex(0xa59a86)}},
        {"snow",
         {hex(0x7aa2cf), hex(0xe6f0fa), hex(0xa9bdd6), hex(0x8aa3c2), hex(0xf6f9fc), hex(0x5a4c46), hex(0x5a4636),
          hex(0x2f6a4e), hex(0x7fb4d8), hex(0xb88a66), hex(0x7a3b36), hex(0x9aa3ad)}},
    };
    auto it = themes.find(t);
    return it == themes.end() ? themes.at("swamp") : it->second;
}

// ---------------------------------------------------------------------------
// Names

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string stem(const std::string& name) {
    std::string n = name;
    auto slash = n.rfind('/');
    if (slash != std::string::npos) n = n.substr(slash + 1);
    auto dot = n.rfind('.');
    if (dot != std::string::npos) n = n.substr(0, dot);
    return n;
}

std::string themeOf(const ArtRecipe& s) {
    const Words d(s.detail);
    for (const char* t : {"swamp", "city", "lagoon", "beach", "snow"})
        if (d.sub(t)) return t;
    for (const char* t : {"swamp", "city", "lagoon", "beach", "snow"})
        if (lower(s.group).find(t) != std::string::npos) return t;
    if (lower(s.group).find("kiosk") != std::string::npos) return "beach";
    return "swamp";
}

// ---------------------------------------------------------------------------
// Reading names

// The number a frame's name ends in ("ball/3.png" is 3), or -1.
int numberIn(const Words& w) {
    if (w.tokens.empty()) return -1;
    const std::string& last = w.tokens.back();
    if (last.empty() || last.size() > 4 || last.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(last);
}

// The first number among a frame name's words ("boat_1_front" is 1), or -1.
int firstNumberIn(const Words& w) {
    for (const auto& token : w.tokens)
        if (!token.empty() && token.size() <= 4 && token.find_first_not_of("0123456789") == std::string::npos)
            return std::stoi(token);
    return -1;
}

// The rise of a city ramp's frame in points, as its detail gives it ("rises
// 2 storeys of clay tiles"), 0 for a piece that gives none.
double rampRiseOf(const Words& w) {
    // "rises N storeys": each storey is 80 points
    for (size_t i = 0; i + 1 < w.tokens.size(); ++i) {
        const std::string& n = w.tokens[i + 1];
        if (w.tokens[i] == "rises" && n.size() == 1 && std::isdigit(static_cast<unsigned char>(n[0])))
            return 80.0 * (n[0] - '0');
    }
    return 0;
}

void setCol(cairo_t* cr, const Col& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fillStroke(const Pen& p, const Col& fill, const Col& edge, double width) {
    setCol(p.cr, fill);
    if (width > 0) {
        cairo_fill_preserve(p.cr);
        setCol(p.cr, edge);
        cairo_set_line_width(p.cr, width);
        cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(p.cr);
    } else {
        cairo_fill(p.cr);
    }
}

void inked(const Pen& p, const Col& fill) {
    fillStroke(p, fill, dark(fill, 0.45), p.line());
}

void shadedInked(const Pen& p, const Col& fill, double width) {
    cairo_t* cr = p.cr;
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    const Col lit = light(fill, 0.3), shade = dark(fill, 0.68);
    cairo_pattern_add_color_stop_rgba(g, 0, lit.r, lit.g, lit.b, fill.a);
    cairo_pattern_add_color_stop_rgba(g, 0.45, fill.r, fill.g, fill.b, fill.a);
    cairo_pattern_add_color_stop_rgba(g, 1, shade.r, shade.g, shade.b, fill.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill_preserve(cr);
    setCol(cr, dark(fill, 0.45));
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void snowInked(const Pen& p, const Col& edge, double width) {
    cairo_t* cr = p.cr;
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    vgrad(cr, y0, y1, hex(0xffffff), hex(0xe4ecf6));
    cairo_fill_preserve(cr);
    setCol(cr, edge);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A shape made of overlapping parts: outlined around the whole only.
void blobInked(const Pen& p, const Col& fill) {
    setCol(p.cr, dark(fill, 0.5));
    cairo_set_line_width(p.cr, p.line() * 2);
    cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(p.cr);
    setCol(p.cr, fill);
    cairo_fill(p.cr);
}

void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void oval(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void upperHalfOval(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
}

void vgrad(cairo_t* cr, double y0, double y1, const Col& top, const Col& bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

void vgradStops(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Col>> stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

cairo_pattern_t* fadeMask(double x0, double y0, double x1, double y1, double from, double to) {
    cairo_pattern_t* fade = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, from);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, to);
    return fade;
}

void radial(cairo_t* cr, double cx, double cy, double r, const Col& in, const Col& out) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, in.r, in.g, in.b, in.a);
    cairo_pattern_add_color_stop_rgba(g, 1, out.r, out.g, out.b, out.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// Fills the ellipse inscribed in the frame with a radial fade through
// `stops` (offset from the middle to the rim, colour): soft glows and shadows.
// Paints with a linear shade from (x0, y0) to (x1, y1) through `stops`
// ({offset, r, g, b}).
void setShade(cairo_t* cr, double x0, double y0, double x1, double y1,
              std::initializer_list<std::array<double, 4>> stops) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const auto& s : stops) cairo_pattern_add_color_stop_rgb(g, s[0], s[1], s[2], s[3]);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// Fills the current path with a linear shade from (x0, y0) to (x1, y1)
// through `stops` ({offset, r, g, b}) and outlines it in ink: the lit
// metal, wood and plastic bodies of props and machines.
void shadeAndInk(cairo_t* cr, double x0, double y0, double x1, double y1,
                 std::initializer_list<std::array<double, 4>> stops, double lineWidth) {
    setShade(cr, x0, y0, x1, y1, stops);
    cairo_fill_preserve(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

// An oval at (cx, cy) with radii rx, ry, filled from its middle out through
// `stops` ({offset, colour}).
void softOval(cairo_t* cr, double cx, double cy, double rx, double ry,
              std::initializer_list<std::pair<double, Col>> stops) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    cairo_restore(cr);
}

void softEllipse(const Pen& p, std::initializer_list<std::pair<double, Col>> stops) {
    softOval(p.cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2, stops);
}

void strokeLine(const Pen& p, double x0, double y0, double x1, double y1, double width, const Col& c) {
    cairo_move_to(p.cr, x0, y0);
    cairo_line_to(p.cr, x1, y1);
    setCol(p.cr, c);
    cairo_set_line_width(p.cr, width);
    cairo_set_line_cap(p.cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(p.cr);
}

void strokeEdged(cairo_t* cr, const Col& edge, double edgeWidth, const Col& c, double width) {
    setCol(cr, edge);
    cairo_set_line_width(cr, edgeWidth);
    cairo_stroke_preserve(cr);
    setCol(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A deterministic value in [0, 1) from a seed and an index.
double rnd(uint32_t seed, int i) {
    uint32_t h = seed ^ (static_cast<uint32_t>(i) * 0x9E3779B1u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / 16777216.0;
}

// Draws a closed polygon through points given as fractions of the picture.
void polyPath(const Pen& p, std::initializer_list<std::pair<double, double>> pts) {
    cairo_new_path(p.cr);
    bool first = true;
    for (const auto& [x, y] : pts) {
        if (first)
            cairo_move_to(p.cr, x * p.w, y * p.h);
        else
            cairo_line_to(p.cr, x * p.w, y * p.h);
        first = false;
    }
    cairo_close_path(p.cr);
}

void litFromAbove(const Pen& p) {
    cairo_t* cr = p.cr;
    const auto veil = [&](double x1, double y1, std::initializer_list<std::array<double, 3>> stops) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, x1, y1);
        for (const auto& st : stops) cairo_pattern_add_color_stop_rgba(g, st[0], st[1], st[1], st[1], st[2]);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_paint(cr);
    };
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_clip(cr);
    // only over what is drawn: its coverage stays as it is
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    veil(0, p.h, {{0, 1, 0.22}, {0.45, 1, 0}, {0.45, 0, 0}, {1, 0, 0.32}});
    veil(p.w, 0, {{0, 0, 0.14}, {0.5, 0, 0}, {1, 0, 0.2}});
    cairo_restore(cr);
}

} // namespace resgen::art
