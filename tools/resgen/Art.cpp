#include "tools/resgen/Art.h"

#include "tools/resgen/Common.h"
#include "tools/resgen/Raster.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace resgen {

const std::vector<std::string>& knownKinds() {
    static const std::vector<std::string> kinds = {"empty", "plain",    "button",  "icon",       "title",  "limb",
                                                   "torso", "head",     "effect",  "background", "ground", "piece",
                                                   "bar",   "gradient", "picture", "glow"};
    return kinds;
}

bool isKnownKind(const std::string& kind) {
    const auto& k = knownKinds();
    return std::find(k.begin(), k.end(), kind) != k.end();
}

int pixelSize(float points, int scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

namespace {

std::string g_artFolder;

// ---------------------------------------------------------------------------
// Colours and palettes

struct Col {
    double r = 0, g = 0, b = 0, a = 1;
};

Col hex(uint32_t v, double a = 1) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}
Col mix(const Col& x, const Col& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Col dark(const Col& c, double f = 0.6) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
Col light(const Col& c, double f = 0.4) {
    return mix(c, {1, 1, 1, c.a}, f);
}
Col alpha(const Col& c, double a) {
    return {c.r, c.g, c.b, a};
}
const Col kInk = hex(0x1e1c22);
const Col kWhiteC = hex(0xffffff);
// The steel-blue glass a button's face is set on, under its part-clear tint.
constexpr uint32_t kButtonGlass = 0x566882;

struct Theme {
    Col skyTop, skyBottom, far, hill, surface, soil, trunk, leaf, water, wall, roof, rock;
};

const Theme& themeNamed(const std::string& t) {
    static const std::map<std::string, Theme> themes = {
        {"swamp",
         {hex(0x3d6f78), hex(0xb9d3a0), hex(0x5d8a73), hex(0x3f6b45), hex(0x5e9a32), hex(0x5a3f2a), hex(0x4a3524),
          hex(0x3e7a35), hex(0x4f7d5c), hex(0x8a7a5c), hex(0x5b4636), hex(0x6f6a5e)}},
        {"city",
         {hex(0x4a78b8), hex(0xc8dcef), hex(0x7d8ea6), hex(0x5e6f86), hex(0x8d949c), hex(0x4e4a48), hex(0x5a4330),
          hex(0x4f9a45), hex(0x5a8fb8), hex(0xb0624a), hex(0x6b3a33), hex(0x7f8288)}},
        {"lagoon",
         {hex(0x2a9fd0), hex(0xa7e6f0), hex(0x3f9d8c), hex(0x2f7f5f), hex(0x49b14a), hex(0x9a7a4f), hex(0x7a5634),
          hex(0x3fae4a), hex(0x1fa9b8), hex(0xd8c39a), hex(0xb85a3a), hex(0x8a8478)}},
        {"beach",
         {hex(0x3aa6e8), hex(0xcdeefa), hex(0x7fb8c8), hex(0x6fae6a), hex(0xf0d88a), hex(0xd9b56a), hex(0x8a6238),
          hex(0x5fb84a), hex(0x2f8fd6), hex(0xf2e2c0), hex(0xd2553c), hex(0xa59a86)}},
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

struct Words {
    std::string text; // lower-case stem
    std::vector<std::string> tokens;
    explicit Words(const std::string& name) : text(lower(stem(name))) {
        std::string cur;
        for (char c : text) {
            if (c == '_' || c == '-' || c == ' ' || c == '/') {
                if (!cur.empty()) tokens.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) tokens.push_back(cur);
    }
    // A token starting with the word ("harpoon1" has "harpoon").
    bool has(const char* w) const {
        size_t n = std::strlen(w);
        for (const auto& t : tokens)
            if (t.compare(0, n, w) == 0) return true;
        return false;
    }
    bool is(const char* w) const { return std::find(tokens.begin(), tokens.end(), w) != tokens.end(); }
    bool sub(const char* w) const { return text.find(w) != std::string::npos; }
    bool any(std::initializer_list<const char*> ws) const {
        for (const char* w : ws)
            if (has(w)) return true;
        return false;
    }
};

std::string themeOf(const ArtRecipe& s) {
    for (const std::string& src : {lower(s.name), lower(s.group)})
        for (const char* t : {"swamp", "city", "lagoon", "beach", "snow"})
            if (src.find(t) != std::string::npos) return t;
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

// The rise of a city ramp's frame in points ("city_ground_2x1_brick": two
// units of 80 points wide, one up), 0 for a flat piece ("_2x0_").
double rampRiseOf(const Words& w) {
    for (const auto& t : w.tokens) {
        const auto x = t.find('x');
        if (x == 1 && t.size() == 3 && std::isdigit(static_cast<unsigned char>(t[0])) &&
            std::isdigit(static_cast<unsigned char>(t[2])))
            return 80.0 * (t[2] - '0');
    }
    return 0;
}

// The shares of the kiosk keeper's frame left empty under his feet and over
// his head. The counter in front of him ends 12 points above his 140-point
// frame's bottom, and his cheer stretches him by 15 % from a point 49 points
// up: his feet stay above that foot. His head ends below the sign that hangs
// over the booth's window some 20 points under his frame's top, so that head
// and shoulders show in the window over the register.
constexpr double kKeeperFootRoom = 0.15;
constexpr double kKeeperHeadRoom = 0.16;

// ---------------------------------------------------------------------------
// Cairo drawing helpers

struct Pen {
    cairo_t* cr;
    double w, h; // pixels
    double u;    // pixels per point
    double line() const { return std::clamp(std::min(w, h) * 0.045, 1.0 * u, 3.0 * u); }
};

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

void vgrad(cairo_t* cr, double y0, double y1, const Col& top, const Col& bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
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

// Runs a drawing in a box of the pen's picture: (x, y, w, h) in pixels.
template <class F>
void inBox(const Pen& p, double x, double y, double w, double h, F&& f) {
    cairo_save(p.cr);
    cairo_translate(p.cr, x, y);
    Pen q{p.cr, w, h, p.u};
    f(q);
    cairo_restore(p.cr);
}

// A square box centred in the picture, a fraction of its smaller side.
template <class F>
void centred(const Pen& p, double frac, F&& f) {
    double s = std::min(p.w, p.h) * frac;
    inBox(p, (p.w - s) / 2, (p.h - s) / 2, s, s, f);
}

// ---------------------------------------------------------------------------
// Characters

struct Character {
    Col skin, shirt, trousers, shoes, hair, accent;
    bool player = false, robot = false, boss = false, person = false;
};

// The people of the kiosk and the conversations (not zombies, not the hunter).
bool isPerson(const Words& w) {
    return w.any({"customer", "salesman", "olek", "tam", "merrit", "mainmenu", "character", "person"});
}

std::string characterKey(const Words& w) {
    static const char* parts[] = {"head", "torso",    "arm",     "leg",  "foot",  "shoulder", "fist", "hand",
                                  "tail", "tentacle", "antenna", "body", "split", "end",      "icon", "graphics"};
    std::string key;
    for (const auto& t : w.tokens) {
        bool part = false;
        for (const char* q : parts)
            if (t == q) part = true;
        if (part) break;
        if (!key.empty()) key += "_";
        key += t;
    }
    if (key.empty()) return w.text;
    // "zombie_end_screen_7": the kind is the number after the part word
    if (key.find_first_of("0123456789") == std::string::npos)
        for (const auto& t : w.tokens)
            if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0]))) return key + "_" + t;
    return key;
}

Character characterOf(const ArtRecipe& s) {
    const Words w(s.name);
    Character c;
    const std::string key = characterKey(w);
    const uint32_t h = hashName(key);
    if (w.has("player") || w.has("accessories")) {
        c.player = true;
        c.robot = w.has("robot");
        c.skin = hex(0xf1c27d);
        c.shirt = c.robot ? hex(0x9aa4b0) : hex(0xe8742a); // hunting jacket
        c.trousers = hex(0x3b4f6b);
        c.shoes = hex(0x5a3b22);
        c.hair = hex(0x6b4a2a);
        c.accent = hex(0xf4f4f0); // helmet
        return c;
    }
    if (isPerson(w)) {
        c.person = true;
        static const uint32_t shirts[] = {0x3d7fd1, 0xd14b3d, 0x5aa34a, 0xe0b02a, 0x8c5ad1};
        c.skin = hex(0xf0c08a);
        c.shirt = hex(shirts[h % 5]);
        c.trousers = hex(0x40485a);
        c.shoes = hex(0x3a2a1e);
        c.hair = hex(h & 1 ? 0x3a2a1e : 0xc08a3a);
        c.accent = hex(0xffffff);
        return c;
    }
    // Zombies: green-grey skin, torn clothes in a colour of their kind.
    static const uint32_t skins[] = {0x8fbf6a, 0x9fc48a, 0x7fae7a, 0xa7b86a, 0x86b59a, 0x98a86e};
    static const uint32_t shirts[] = {0x6b5a9e, 0xb0523e, 0x3f7f9e, 0xc49a3a, 0x7a8a3a,
                                      0x9e4f7a, 0x4f6b8a, 0xa86a3a, 0x5a9e8a, 0x8a3a3a};
    c.boss = w.has("boss");
    c.skin = hex(skins[h % 6]);
    c.shirt = hex(shirts[(h >> 4) % 10]);
    if (c.boss) c.shirt = mix(hex(0x7a2a5a), c.shirt, 0.4);
    c.trousers = mix(hex(0x4a4036), c.shirt, 0.25);
    c.shoes = hex(0x3a3028);
    c.hair = hex(((h >> 9) & 1) ? 0x2e2a24 : 0x6a4a2a);
    c.accent = hex(0xd8d0c0);
    if (w.has("plutonium") || w.has("5szombie")) c.skin = hex(0x7ee07a);
    if (w.has("lagoon") || s.group.find("lagoon") != std::string::npos) c.skin = mix(c.skin, hex(0x6fb7b0), 0.3);
    if (w.has("snow") || s.group.find("snow") != std::string::npos) c.skin = mix(c.skin, hex(0xa8c8d8), 0.3);
    return c;
}

enum class Face { Normal, Angry, Laugh, Eat, Scared, Hurt, Dazed, Stunned, Out, Asleep };

Face faceOf(const Words& w) {
    if (w.any({"angry", "war"})) return Face::Angry;
    if (w.any({"scared", "shock"})) return Face::Scared;
    if (w.any({"hit", "hurt"})) return Face::Hurt;
    if (w.any({"dead", "knocked"})) return Face::Out;
    if (w.any({"asleep", "sleep"})) return Face::Asleep;
    if (w.any({"happy", "laugh"})) return Face::Laugh;
    // The letter codes of the head frames: a1 normal, a2 war-like, b1
    // laughing, c chewing, d1 scared, d2 hurt, e dazed, f stunned, g out.
    for (auto it = w.tokens.rbegin(); it != w.tokens.rend(); ++it) {
        const std::string& t = *it;
        if (t.size() == 2 && t[0] >= 'a' && t[0] <= 'g' && std::isdigit(static_cast<unsigned char>(t[1]))) {
            switch (t[0]) {
            case 'a':
                return t[1] == '2' ? Face::Angry : Face::Normal;
            case 'b':
                return Face::Laugh;
            case 'c':
                return Face::Eat;
            case 'd':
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

void eyes(const Pen& p, double cx, double cy, double r, Face f, bool zombie) {
    cairo_t* cr = p.cr;
    double ex = r * 0.42, er = r * 0.2;
    double lw = std::max(1.0, r * 0.09);
    for (int side : {-1, 1}) {
        double x = cx + side * ex;
        double rr = er * (zombie && side > 0 ? 1.25 : 1.0);
        switch (f) {
        case Face::Hurt:
        case Face::Out:
            strokeLine(p, x - rr, cy - rr, x + rr, cy + rr, lw, kInk);
            strokeLine(p, x - rr, cy + rr, x + rr, cy - rr, lw, kInk);
            break;
        case Face::Asleep:
        case Face::Laugh:
            cairo_new_path(cr);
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
            double big = f == Face::Scared ? 1.35 : 1.0;
            oval(cr, x, cy, rr * 1.15 * big, rr * 1.15 * big);
            fillStroke(p, zombie ? hex(0xf4f0c8) : kWhiteC, kInk, lw * 0.7);
            double pr = rr * (f == Face::Scared ? 0.35 : 0.55);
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
            double inner = f == Face::Angry ? cy - er * 1.1 : cy - er * 2.2;
            double outer = f == Face::Angry ? cy - er * 2.3 : cy - er * 1.5;
            strokeLine(p, x - side * er * 1.3, inner, x + side * er * 1.3, outer, lw * 1.3, kInk);
        }
    }
}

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
        for (int i = -1; i <= 1; ++i)
            strokeLine(p, cx + i * r * 0.12, cy - r * 0.08, cx + i * r * 0.12, cy + r * 0.12, lw * 0.5, kInk);
        break;
    }
    case Face::Hurt:
    case Face::Out:
    case Face::Dazed:
    case Face::Stunned:
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.3, cy + r * 0.05);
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
            cairo_arc(cr, cx, cy - r * 0.15, r * 0.28, 0.2 * M_PI, 0.8 * M_PI);
        }
        setCol(cr, kInk);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        if (zombie) {
            cairo_rectangle(cr, cx - r * 0.05, cy, r * 0.1, r * 0.1);
            setCol(cr, hex(0xf0ead0));
            cairo_fill(cr);
        }
    }
}

void drawHead(const Pen& p, const ArtRecipe& s) {
    const Words w(s.name);
    const Character c = characterOf(s);
    const Face f = faceOf(w);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double cx = p.w / 2, cy = p.h / 2;
    const double rx = p.w / 2 - lw, ry = p.h / 2 - lw;
    const double r = std::min(rx, ry);
    if (c.player) {
        // The hunter: a round helmet with a visor band over a friendly face.
        oval(cr, cx, cy, rx, ry);
        inked(p, c.skin);
        cairo_save(cr);
        oval(cr, cx, cy, rx, ry);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, p.w, cy - ry * 0.25);
        setCol(cr, c.robot ? hex(0x9aa4b0) : hex(0x4f7a3a)); // hunting helmet
        cairo_fill(cr);
        cairo_rectangle(cr, 0, cy - ry * 0.35, p.w, ry * 0.18);
        setCol(cr, hex(0x2e4a22));
        cairo_fill(cr);
        cairo_restore(cr);
        oval(cr, cx, cy, rx, ry);
        setCol(cr, dark(c.skin, 0.45));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        eyes(p, cx + rx * 0.1, cy + ry * 0.12, r * 0.9, f, false);
        mouth(p, cx + rx * 0.1, cy + ry * 0.6, r * 0.9, f, false);
        return;
    }
    if (c.person) {
        // A person: round face under a cap of hair, a smile.
        oval(cr, cx, cy, rx, ry);
        inked(p, c.skin);
        cairo_save(cr);
        oval(cr, cx, cy, rx, ry);
        cairo_clip(cr);
        oval(cr, cx, cy - ry * 0.85, rx * 1.05, ry * 0.6);
        setCol(cr, c.hair);
        cairo_fill(cr);
        cairo_restore(cr);
        eyes(p, cx, cy + ry * 0.05, r * 0.85, f, false);
        mouth(p, cx, cy + ry * 0.5, r * 0.85, f, false);
        return;
    }
    // A zombie head: lumpy green skull, messy hair, stitches, mismatched eyes.
    const uint32_t h = hashName(characterKey(w));
    const auto skullPath = [&] {
        cairo_new_path(cr);
        for (int i = 0; i <= 16; ++i) {
            double a = i * 2 * M_PI / 16;
            double k = 1 - 0.06 * rnd(h, i % 16);
            double px = cx + std::cos(a) * rx * k, py = cy + std::sin(a) * ry * k;
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
    };
    const int tufts = 3 + static_cast<int>(h % 3);
    const auto tuftsPath = [&] {
        for (int i = 0; i < tufts; ++i) {
            double x = cx - rx * 0.6 + rx * 1.2 * i / std::max(1, tufts - 1);
            cairo_move_to(cr, x - rx * 0.15, cy - ry * 0.8);
            cairo_line_to(cr, x + rx * 0.05 * (rnd(h, i + 20) - 0.5) * 4, cy - ry * 1.0);
            cairo_line_to(cr, x + rx * 0.15, cy - ry * 0.8);
        }
    };
    if (w.is("empty")) {
        // A slot still to fill (the end screen's row of heads): the head's
        // dark hollow, its hair and its eyes' sockets, rimmed faintly in
        // the skin's green, no face, so that it reads as the place of a
        // head still to come and the filled slots beside it show how far
        // the row has come.
        skullPath();
        setCol(cr, alpha(hex(0x101814), 0.55));
        cairo_fill_preserve(cr);
        setCol(cr, alpha(c.skin, 0.6));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        cairo_new_path(cr);
        tuftsPath();
        setCol(cr, alpha(c.skin, 0.6));
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            oval(cr, cx + side * rx * 0.33, cy - ry * 0.08, rx * 0.2, ry * 0.22);
            setCol(cr, alpha(c.skin, 0.3));
            cairo_fill(cr);
        }
        return;
    }
    skullPath();
    cairo_save(cr);
    inked(p, c.skin);
    cairo_restore(cr);
    // hair tufts
    cairo_new_path(cr);
    tuftsPath();
    setCol(cr, c.hair);
    cairo_fill(cr);
    // stitches
    double sx = cx - rx * 0.55, sy = cy - ry * 0.45;
    strokeLine(p, sx, sy, sx + rx * 0.35, sy + ry * 0.1, std::max(1.0, lw * 0.6), dark(c.skin, 0.4));
    for (int i = 0; i < 3; ++i) {
        double t = (i + 0.5) / 3;
        double x = sx + rx * 0.35 * t, y = sy + ry * 0.1 * t;
        strokeLine(p, x, y - ry * 0.06, x, y + ry * 0.06, std::max(1.0, lw * 0.4), dark(c.skin, 0.4));
    }
    if (c.boss) {
        // bosses wear a crown of horns
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * rx * 0.5, cy - ry * 0.75);
            cairo_line_to(cr, cx + side * rx * 0.8, cy - ry * 1.0);
            cairo_line_to(cr, cx + side * rx * 0.7, cy - ry * 0.6);
            cairo_close_path(cr);
            inked(p, hex(0xe8e0c8));
        }
    }
    eyes(p, cx, cy - ry * 0.05, r, f, true);
    mouth(p, cx, cy + ry * 0.45, r, f, true);
}

// Which part of a figure a limb frame is.
enum class LimbPart { UpperArm, Arm, Hand, Leg, Foot, Tail, Antenna };

LimbPart limbPartOf(const Words& w) {
    if (w.has("antenna")) return LimbPart::Antenna;
    if (w.any({"tail", "tentacle"})) return LimbPart::Tail;
    if (w.any({"foot", "boot", "shoe"})) return LimbPart::Foot;
    if (w.any({"leg", "thigh", "shin"})) return LimbPart::Leg;
    if (w.any({"fist", "hand"})) return LimbPart::Hand;
    if (w.has("shoulder")) return LimbPart::UpperArm;
    return LimbPart::Arm;
}

// A limb along +x from its joint at the left: a rounded sleeve or trouser
// leg whose left end tucks under the part it hangs from, ending in a hand or
// a shoe at the right.
void drawLimb(const Pen& p, const ArtRecipe& s) {
    const Words w(s.name);
    const Character c = characterOf(s);
    const LimbPart part = limbPartOf(w);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double W = p.w, H = p.h;
    const double r = std::max(1.0, H / 2 - lw);
    const double cy = H / 2;
    auto capsule = [&](double x0, double x1, double rad, const Col& col) {
        rrect(cr, x0, cy - rad, std::max(2 * rad, x1 - x0), 2 * rad, rad);
        inked(p, col);
    };
    switch (part) {
    case LimbPart::Antenna:
        if (w.has("robot")) {
            // the robot's is a solid metal rod as wide as its frame
            cairo_rectangle(cr, 0, lw, W, H - 2 * lw);
            setCol(cr, hex(0x8a8f98));
            cairo_fill(cr);
            return;
        }
        strokeLine(p, W / 2, H - lw, W / 2, lw * 2, std::max(1.0, std::min(W, H) * 0.2), hex(0x8a8f98));
        return;
    case LimbPart::Tail:
        capsule(lw, W - lw, r, c.skin);
        return;
    case LimbPart::Foot: {
        // a shoe: ankle at the left, toe cap to the right
        rrect(cr, lw, lw + H * 0.15, W - 2 * lw, H - 2 * lw - H * 0.15, H * 0.4);
        inked(p, c.shoes);
        rrect(cr, lw, H - lw - H * 0.22, W - 2 * lw, H * 0.22, H * 0.1);
        setCol(cr, dark(c.shoes, 0.55));
        cairo_fill(cr);
        return;
    }
    case LimbPart::Leg:
        capsule(lw, W - lw, r, c.trousers);
        // a torn hem for zombies, a knee patch for the hunter
        if (!c.player) {
            cairo_new_path(cr);
            cairo_move_to(cr, W * 0.78, cy - r);
            cairo_line_to(cr, W * 0.84, cy);
            cairo_line_to(cr, W * 0.8, cy + r);
            setCol(cr, dark(c.trousers, 0.6));
            cairo_set_line_width(cr, std::max(1.0, lw * 0.7));
            cairo_stroke(cr);
        } else {
            rrect(cr, W * 0.45, cy - r * 0.6, W * 0.15, r * 1.2, r * 0.3);
            setCol(cr, dark(c.trousers, 0.8));
            cairo_fill(cr);
        }
        return;
    case LimbPart::Hand:
    case LimbPart::UpperArm:
    case LimbPart::Arm: {
        const bool hand = part != LimbPart::UpperArm;
        const double handR = hand ? std::min(H / 2 - lw, std::max(r, H * 0.36)) : 0;
        const double sleeveEnd = hand ? std::max(W * 0.45, W - lw - handR * 1.6) : W - lw;
        const double sleeveR = part == LimbPart::Hand && H > W * 0.7 ? r * 0.6 : r;
        if (sleeveEnd > lw + sleeveR) capsule(lw, sleeveEnd, std::min(sleeveR, H * 0.36), c.shirt);
        if (hand) {
            oval(cr, W - lw - handR, cy, handR, handR);
            inked(p, c.player ? hex(0x5a3b22) : c.skin); // the hunter wears gloves
            if (!c.player) {
                // fingers
                for (int i = -1; i <= 1; ++i)
                    strokeLine(p, W - lw - handR * 0.4, cy + i * handR * 0.45, W - lw - handR * 0.05,
                               cy + i * handR * 0.45, std::max(1.0, lw * 0.5), dark(c.skin, 0.5));
            }
        }
        return;
    }
    }
}

void drawTorso(const Pen& p, const ArtRecipe& s) {
    const Character c = characterOf(s);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double W = p.w, H = p.h;
    // a body: shoulders rounded, a little narrower at the waist
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.18, lw);
    cairo_line_to(cr, W * 0.82, lw);
    cairo_curve_to(cr, W - lw, lw, W - lw, H * 0.2, W - lw, H * 0.3);
    cairo_line_to(cr, W * 0.88, H - lw);
    cairo_line_to(cr, W * 0.12, H - lw);
    cairo_line_to(cr, lw, H * 0.3);
    cairo_curve_to(cr, lw, H * 0.2, lw, lw, W * 0.18, lw);
    cairo_close_path(cr);
    inked(p, c.shirt);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_clip(cr);
    // collar
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.35, lw);
    cairo_line_to(cr, W * 0.5, H * 0.16);
    cairo_line_to(cr, W * 0.65, lw);
    cairo_close_path(cr);
    setCol(cr, c.player ? hex(0xf0f0e8) : c.skin);
    cairo_fill(cr);
    // belt and trousers at the bottom
    cairo_rectangle(cr, W * 0.1, H * 0.8, W * 0.8, H * 0.2 - lw);
    setCol(cr, c.trousers);
    cairo_fill(cr);
    cairo_rectangle(cr, W * 0.1, H * 0.78, W * 0.8, H * 0.06);
    setCol(cr, hex(0x3a2a1e));
    cairo_fill(cr);
    if (c.player) {
        // harness straps and a pocket
        strokeLine(p, W * 0.25, lw, W * 0.4, H * 0.78, std::max(1.0, W * 0.08), hex(0x4a3a2a));
        strokeLine(p, W * 0.75, lw, W * 0.6, H * 0.78, std::max(1.0, W * 0.08), hex(0x4a3a2a));
        rrect(cr, W * 0.55, H * 0.45, W * 0.25, H * 0.15, W * 0.04);
        setCol(cr, dark(c.shirt, 0.8));
        cairo_fill(cr);
    } else {
        // buttons and tears
        for (int i = 0; i < 3; ++i) {
            oval(cr, W * 0.5, H * (0.3 + i * 0.15), std::max(1.0, W * 0.035), std::max(1.0, W * 0.035));
            setCol(cr, dark(c.shirt, 0.5));
            cairo_fill(cr);
        }
        if (c.person) {
            cairo_restore(cr);
            return;
        }
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.2, H * 0.5);
        cairo_line_to(cr, W * 0.3, H * 0.58);
        cairo_line_to(cr, W * 0.22, H * 0.64);
        cairo_line_to(cr, W * 0.32, H * 0.7);
        setCol(cr, c.skin);
        cairo_set_line_width(cr, std::max(1.0, W * 0.04));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The radius of a figure's head in a frame of w x h pixels; the head's box
// stands centred at the frame's top.
double figureHeadRadius(const Pen& p) {
    return std::min(p.w * 0.26, p.h * 0.17);
}

template <class F>
void inFigureHeadBox(const Pen& p, F&& f) {
    const double headR = figureHeadRadius(p);
    inBox(p, p.w / 2 - headR * 1.1, p.line(), headR * 2.2, headR * 2.0, f);
}

// A whole figure standing in the frame: legs, body, arms, head.
void drawFigure(const Pen& p, const ArtRecipe& s) {
    const Words w(s.name);
    Character c = characterOf(s);
    const bool zombie = !c.player && !c.person;
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h;
    const double lw = p.line();
    const double headR = figureHeadRadius(p);
    const double bodyTop = headR * 1.8 + lw, bodyH = H * 0.36, legTop = bodyTop + bodyH;
    const double bw = std::min(W * 0.5, headR * 2.2);
    const double cx = W / 2;
    // legs
    for (int side : {-1, 1}) {
        rrect(cr, cx + side * bw * 0.25 - bw * 0.15, legTop - lw, bw * 0.3, H - legTop - headR * 0.3, bw * 0.1);
        inked(p, c.trousers);
        rrect(cr, cx + side * bw * 0.25 - bw * 0.2 + side * bw * 0.05, H - headR * 0.45 - lw, bw * 0.42, headR * 0.45,
              headR * 0.2);
        inked(p, c.shoes);
    }
    // arms reaching forward for zombies, at the sides for people
    for (int side : {-1, 1}) {
        if (zombie)
            strokeLine(p, cx + side * bw * 0.35, bodyTop + bodyH * 0.2, cx + side * bw * 0.35 + W * 0.3,
                       bodyTop + bodyH * (side < 0 ? 0.25 : 0.4), std::max(2.0, bw * 0.22), dark(c.shirt, 0.85));
        else
            strokeLine(p, cx + side * bw * 0.55, bodyTop + bodyH * 0.15, cx + side * bw * 0.62, bodyTop + bodyH * 0.9,
                       std::max(2.0, bw * 0.22), dark(c.shirt, 0.85));
    }
    inBox(p, cx - bw / 2, bodyTop, bw, bodyH, [&](const Pen& q) {
        ArtRecipe t = s;
        drawTorso(q, t);
    });
    if (zombie)
        for (int side : {-1, 1}) {
            double hx = cx + side * bw * 0.35 + W * 0.3, hy = bodyTop + bodyH * (side < 0 ? 0.25 : 0.4);
            oval(cr, std::min(hx, W - bw * 0.14), hy, bw * 0.13, bw * 0.13);
            inked(p, c.skin);
        }
    inFigureHeadBox(p, [&](const Pen& q) {
        ArtRecipe hd = s;
        hd.name = characterKey(w) + "_head_" + (w.has("white") ? "e1" : "a1") + ".png";
        if (!zombie) hd.name = s.name;
        drawHead(q, hd);
    });
}

// A face laid over a whole figure ("tutorial_character_1_face_2.png" over
// "tutorial_character_1.png"): the code puts both at one place with one
// anchor, so the face is a frame of the figure's size, clear but for the
// figure's head drawn where the figure has it, with the expression its number
// names (1 the figure's own, 2 laughing).
void drawFaceOverlay(const Pen& p, const ArtRecipe& s) {
    const Words w(s.name);
    std::string figure;
    std::string expression = "a1";
    for (std::size_t i = 0; i < w.tokens.size(); ++i) {
        if (w.tokens[i] == "face") {
            if (i + 1 < w.tokens.size() && w.tokens[i + 1] == "2") expression = "b1";
            break;
        }
        figure += (figure.empty() ? "" : "_") + w.tokens[i];
    }
    inFigureHeadBox(p, [&](const Pen& q) {
        ArtRecipe hd = s;
        hd.name = figure + "_head_" + expression + ".png";
        drawHead(q, hd);
    });
}

// The share of a customer's frame, from its top, that the car's side leaves
// in view: the customer stands at the car's middle and its door runs across
// his frame 8 points over his middle. He sits, so his picture ends a little
// under that line, and nothing of him hangs under the car.
constexpr double kCustomerSeatLine = 0.42;

// A customer sitting in his hover car at the kiosk: head and shoulders over
// the door, a hand on the wheel in front of him (the cars drive to the left);
// the dog sits up with its paws on the door.
void drawCustomer(const Pen& p, const ArtRecipe& s) {
    const Words w(s.name);
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const double bottom = H * (kCustomerSeatLine + 0.2);
    if (w.has("dog")) {
        const Col fur = hex(0xc89a5a), furDark = hex(0x8a5a2a);
        const double cx = W * 0.5, r = W * 0.26, cy = lw + r * 1.1;
        // the body sitting up, under the head
        rrect(cr, cx - W * 0.24, cy + r * 0.6, W * 0.48, bottom - cy - r * 0.6, W * 0.18);
        inked(p, fur);
        // the paws on the door
        for (int side : {-1, 1}) {
            oval(cr, cx + side * W * 0.14, H * kCustomerSeatLine, W * 0.09, H * 0.05);
            inked(p, light(fur, 0.2));
        }
        // ears, head, snout with its nose, eyes
        for (int side : {-1, 1}) {
            oval(cr, cx + side * r * 0.95, cy + r * 0.25, r * 0.32, r * 0.7);
            inked(p, furDark);
        }
        oval(cr, cx, cy, r, r);
        inked(p, fur);
        oval(cr, cx - r * 0.55, cy + r * 0.35, r * 0.55, r * 0.38);
        inked(p, light(fur, 0.35));
        oval(cr, cx - r * 0.95, cy + r * 0.2, r * 0.16, r * 0.13);
        setCol(cr, kInk);
        cairo_fill(cr);
        oval(cr, cx + r * 0.1, cy - r * 0.2, r * 0.13, r * 0.15);
        setCol(cr, kInk);
        cairo_fill(cr);
        oval(cr, cx - r * 0.5, cy + r * 0.78, r * 0.14, r * 0.2);
        inked(p, hex(0xe8607a));
        return;
    }
    const Character c = characterOf(s);
    const double headR = figureHeadRadius(p);
    const double cx = W / 2, bodyTop = headR * 1.8 + lw;
    const double bw = std::min(W * 0.5, headR * 2.2);
    // the far arm on the wheel, in front of him, and the wheel's rim
    const double wheelX = W * 0.12, wheelY = H * (kCustomerSeatLine - 0.04);
    strokeLine(p, cx - bw * 0.3, bodyTop + H * 0.06, wheelX + W * 0.06, wheelY, std::max(2.0, bw * 0.22),
               dark(c.shirt, 0.7));
    oval(cr, wheelX, wheelY, W * 0.05, H * 0.09);
    setCol(cr, kInk);
    cairo_set_line_width(cr, std::max(1.5, lw * 1.2));
    cairo_stroke(cr);
    // the body, seated: shoulders down to under the door
    inBox(p, cx - bw / 2, bodyTop, bw, bottom - bodyTop, [&](const Pen& q) {
        ArtRecipe t = s;
        drawTorso(q, t);
    });
    // the near arm resting along the door
    strokeLine(p, cx + bw * 0.45, bodyTop + H * 0.05, cx - bw * 0.1, H * kCustomerSeatLine - H * 0.01,
               std::max(2.0, bw * 0.24), dark(c.shirt, 0.85));
    oval(cr, cx - bw * 0.15, H * kCustomerSeatLine - H * 0.01, bw * 0.12, bw * 0.12);
    inked(p, c.skin);
    inFigureHeadBox(p, [&](const Pen& q) {
        ArtRecipe hd = s;
        drawHead(q, hd);
    });
}

// An accessory as the shop's preview wears it. The shop lays the frame over
// the hunter's figure ("accessories_tam.png", 200 x 300 points), both
// centred on one point, and clips the figure across the shoulders: the frame
// gives back what the clip takes, the hunter from the chest up as the figure
// draws him, with the accessory on his head in place of his helmet. The
// frame is narrower than the figure and taller, for what rises over the head;
// a second picture of the list holds only its own part (a moustache on the
// face, a pair of legs over the figure's).
constexpr double kWornFigureW = 200, kWornFigureH = 300;

void drawHat(const Pen& p, const Words& w, uint32_t seed);

void drawWorn(const Pen& p, const ArtRecipe& s) {
    const Words w(s.name);
    cairo_t* cr = p.cr;
    const double fw = kWornFigureW * p.u, fh = kWornFigureH * p.u;
    inBox(p, (p.w - fw) / 2, (p.h - fh) / 2, fw, fh, [&](const Pen& f) {
        ArtRecipe tam = s;
        tam.name = "accessories_tam.png";
        tam.kind = "picture";
        const Character c = characterOf(tam);
        const double lw = f.line();
        const double r = figureHeadRadius(f);
        const double cx = f.w / 2, cy = lw + r; // the head's centre (its box from the frame's top)
        if (w.has("moustaches")) {
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx, cy + r * 0.3);
                cairo_curve_to(cr, cx + side * r * 0.3, cy + r * 0.12, cx + side * r * 0.6, cy + r * 0.2,
                               cx + side * r * 0.7, cy + r * 0.5);
                cairo_curve_to(cr, cx + side * r * 0.5, cy + r * 0.42, cx + side * r * 0.25, cy + r * 0.48, cx,
                               cy + r * 0.42);
                cairo_close_path(cr);
                inked(f, hex(0x3a2614));
            }
            return;
        }
        if (w.has("legs")) {
            // the figure's legs (as drawFigure places them) in the suit's green
            const double bodyTop = r * 1.8 + lw, legTop = bodyTop + f.h * 0.36;
            const double bw = std::min(f.w * 0.5, r * 2.2);
            for (int side : {-1, 1}) {
                rrect(cr, cx + side * bw * 0.25 - bw * 0.17, legTop - lw, bw * 0.34, f.h - legTop - r * 0.3, bw * 0.1);
                inked(f, hex(0x5a9a3a));
            }
            return;
        }
        // the figure from the chest up, drawn as the figure draws itself,
        // fading out below every preview's clip line (the figure itself
        // shows there), so that alone (a shop tile's icon) the bust ends
        // softly rather than cut along a line
        cairo_push_group(cr);
        drawFigure(f, tam);
        cairo_pop_group_to_source(cr);
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, f.h * 0.47, 0, f.h * 0.56);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
        cairo_mask(cr, fade);
        cairo_pattern_destroy(fade);
        // the helmet comes off: hair where it was
        const double rx = r * 1.1 - lw, ry = r - lw;
        cairo_save(cr);
        oval(cr, cx, cy, rx, ry);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, f.w, cy - ry * 0.2);
        setCol(cr, c.hair);
        cairo_fill(cr);
        cairo_restore(cr);
        if (w.any({"scarf", "bandana"})) {
            // a band round the forehead, knotted at the back
            cairo_save(cr);
            oval(cr, cx, cy, rx + lw, ry + lw);
            cairo_clip(cr);
            cairo_rectangle(cr, 0, cy - ry * 0.75, f.w, ry * 0.45);
            inked(f, hex(0xc8302a));
            cairo_restore(cr);
            for (int i = 0; i < 2; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx - rx * 0.95, cy - ry * 0.55);
                cairo_line_to(cr, cx - rx * (1.5 + 0.15 * i), cy - ry * (0.2 - 0.35 * i));
                cairo_line_to(cr, cx - rx * (1.3 + 0.15 * i), cy - ry * (0.05 - 0.35 * i));
                cairo_close_path(cr);
                inked(f, hex(0xc8302a));
            }
            return;
        }
        // horns for the horned ones, under the hat's edge
        if (w.any({"devil", "goat", "dragon"})) {
            const Col horn = w.has("devil") ? hex(0xd03020) : hex(0xe8dcc0);
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx + side * r * 0.45, cy - r * 0.6);
                cairo_curve_to(cr, cx + side * r * 0.7, cy - r * 1.2, cx + side * r * 1.0, cy - r * 1.35,
                               cx + side * r * 1.15, cy - r * 1.55);
                cairo_line_to(cr, cx + side * r * 0.85, cy - r * 0.55);
                cairo_close_path(cr);
                inked(f, horn);
            }
        }
        // the hat: its brim across the brow, its crown over the head
        const double bw = r * 2.6, bh = r * 1.8;
        inBox(f, cx - bw / 2, cy - r * 0.2 - bh * 0.76, bw, bh, [&](const Pen& q) { drawHat(q, w, hashName(s.name)); });
        if (w.has("chicken")) {
            // a red comb on top
            for (int i = 0; i < 3; ++i) {
                oval(cr, cx + (i - 1) * r * 0.3, cy - r * 1.25 - (i == 1 ? r * 0.12 : 0), r * 0.18, r * 0.24);
                inked(f, hex(0xd8302a));
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Worlds

void drawSky(const Pen& p, const Theme& t, bool stars) {
    cairo_rectangle(p.cr, 0, 0, p.w, p.h);
    vgrad(p.cr, 0, p.h, t.skyTop, t.skyBottom);
    cairo_fill(p.cr);
    if (stars) {
        for (int i = 0; i < 30; ++i) {
            oval(p.cr, rnd(7, i) * p.w, rnd(8, i) * p.h * 0.5, p.u, p.u);
            setCol(p.cr, alpha(kWhiteC, 0.7));
            cairo_fill(p.cr);
        }
    }
}

void cloudShape(const Pen& p, double cx, double cy, double r, const Col& col) {
    cairo_new_path(p.cr);
    for (int i = -2; i <= 2; ++i)
        oval(p.cr, cx + i * r * 0.7, cy - (2 - std::abs(i)) * r * 0.25, r * (1 - std::abs(i) * 0.15), r * 0.75);
    setCol(p.cr, col);
    cairo_fill(p.cr);
}

// A range of hills across the frame: top edge around `top` (fraction of
// height), filled to the bottom.
void hillRange(const Pen& p, double top, double amp, const Col& col, uint32_t seed, bool pointed) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, p.h);
    const int n = 7;
    double prevX = 0, prevY = p.h * (top + amp * (rnd(seed, 0) - 0.5));
    cairo_line_to(cr, 0, prevY);
    for (int i = 1; i <= n; ++i) {
        double x = p.w * i / n;
        // the ends meet at one height so that repeated tiles join
        double y = i == n ? p.h * (top + amp * (rnd(seed, 0) - 0.5)) : p.h * (top + amp * (rnd(seed, i) - 0.5));
        if (pointed) {
            double mx = (prevX + x) / 2, my = std::min(prevY, y) - p.h * amp * 0.6;
            cairo_line_to(cr, mx, my);
            cairo_line_to(cr, x, y);
        } else {
            cairo_curve_to(cr, prevX + (x - prevX) * 0.4, prevY - p.h * amp * 0.5, x - (x - prevX) * 0.4,
                           y - p.h * amp * 0.5, x, y);
        }
        prevX = x;
        prevY = y;
    }
    cairo_line_to(cr, p.w, p.h);
    cairo_close_path(cr);
    setCol(cr, col);
    cairo_fill(cr);
}

// `maxWidth`, when given, narrows the crown to fit it (a tall tree in a
// narrow frame), so no part of the crown is cut off by the frame's edges.
void treeShape(const Pen& p, const Theme& t, const std::string& theme, double x, double base, double hgt, uint32_t seed,
               double maxWidth = 0) {
    cairo_t* cr = p.cr;
    const double tw = std::max(2.0, hgt * 0.09);
    if (theme == "lagoon" || theme == "beach") {
        // a palm: bent trunk and fronds
        cairo_new_path(cr);
        cairo_move_to(cr, x - tw / 2, base);
        cairo_curve_to(cr, x, base - hgt * 0.5, x + hgt * 0.1, base - hgt * 0.7, x + hgt * 0.15, base - hgt * 0.85);
        cairo_line_to(cr, x + hgt * 0.15 + tw * 0.6, base - hgt * 0.85);
        cairo_curve_to(cr, x + hgt * 0.12, base - hgt * 0.6, x + tw, base - hgt * 0.4, x + tw / 2, base);
        cairo_close_path(cr);
        inked(p, t.trunk);
        const double px = x + hgt * 0.16, py = base - hgt * 0.86;
        // in a frame of its own (a width to keep to is given) the fronds
        // stay inside it: within half that width, the frame's sides and top
        double reach = hgt * 0.38;
        if (maxWidth > 0) {
            const double m = 2 * p.line();
            reach = std::min({reach, maxWidth / 2, px - m, p.w - m - px, (py - m) / 0.8});
        }
        for (int i = 0; i < 6; ++i) {
            double a = -M_PI + i * M_PI / 5 + (rnd(seed, i) - 0.5) * 0.3;
            double l = std::max(reach, 0.0);
            cairo_new_path(cr);
            cairo_move_to(cr, px, py);
            cairo_curve_to(cr, px + std::cos(a) * l * 0.5, py + std::sin(a) * l * 0.5 - l * 0.25, px + std::cos(a) * l,
                           py + std::sin(a) * l * 0.5, px + std::cos(a) * l, py + std::sin(a) * l * 0.5 + l * 0.2);
            cairo_curve_to(cr, px + std::cos(a) * l * 0.7, py + std::sin(a) * l * 0.4, px + std::cos(a) * l * 0.4,
                           py + std::sin(a) * l * 0.3, px, py);
            inked(p, t.leaf);
        }
        return;
    }
    cairo_rectangle(cr, x - tw / 2, base - hgt * 0.45, tw, hgt * 0.45);
    inked(p, t.trunk);
    if (theme == "snow") {
        // a pine with snow on its tiers
        for (int i = 0; i < 3; ++i) {
            double y0 = base - hgt * (0.3 + i * 0.22), wdt = hgt * (0.34 - i * 0.08);
            if (maxWidth > 0) wdt *= std::min(1.0, maxWidth / (2 * hgt * 0.34));
            cairo_new_path(cr);
            cairo_move_to(cr, x - wdt, y0);
            cairo_line_to(cr, x, y0 - hgt * 0.32);
            cairo_line_to(cr, x + wdt, y0);
            cairo_close_path(cr);
            inked(p, t.leaf);
            cairo_new_path(cr);
            cairo_move_to(cr, x - wdt * 0.35, y0 - hgt * 0.21);
            cairo_line_to(cr, x, y0 - hgt * 0.32);
            cairo_line_to(cr, x + wdt * 0.35, y0 - hgt * 0.21);
            cairo_close_path(cr);
            setCol(cr, kWhiteC);
            cairo_fill(cr);
        }
        return;
    }
    // a round-crowned tree (swamp trees droop darker)
    const Col leaf = theme == "swamp" ? dark(t.leaf, 0.85) : t.leaf;
    // The crown spans 0.76 of the tree's height across; its path is built
    // narrowed to fit and then outlined with an even line.
    const double squeeze = maxWidth > 0 ? std::min(1.0, maxWidth / (hgt * 0.76)) : 1.0;
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x, 0);
    cairo_scale(cr, squeeze, 1);
    cairo_translate(cr, -x, 0);
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + (i - 2) * 0.7;
        oval(cr, x + std::cos(a) * hgt * 0.18, base - hgt * 0.62 + std::sin(a) * hgt * 0.12, hgt * 0.2, hgt * 0.17);
    }
    oval(cr, x, base - hgt * 0.6, hgt * 0.26, hgt * 0.22);
    cairo_restore(cr);
    blobInked(p, leaf);
    oval(cr, x - hgt * 0.08 * squeeze, base - hgt * 0.72, hgt * 0.08 * squeeze, hgt * 0.05);
    setCol(cr, alpha(light(leaf, 0.35), 0.8));
    cairo_fill(cr);
    (void)seed;
}

void buildingShape(const Pen& p, const Theme& t, double x, double base, double bw, double bh, uint32_t seed,
                   bool house) {
    cairo_t* cr = p.cr;
    Col wall = mix(t.wall, hex(static_cast<uint32_t>(0x808080 + (seed & 0x3f3f3f))), 0.25);
    cairo_rectangle(cr, x, base - bh, bw, bh);
    inked(p, wall);
    if (house) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - bw * 0.08, base - bh);
        cairo_line_to(cr, x + bw / 2, base - bh - bw * 0.45);
        cairo_line_to(cr, x + bw * 1.08, base - bh);
        cairo_close_path(cr);
        inked(p, t.roof);
    }
    const int cols = std::max(1, static_cast<int>(bw / std::max(6.0 * p.u, bh / 6)));
    const int rows = std::max(1, static_cast<int>(bh / (bw / cols * 1.3)));
    const double cw = bw / cols, ch = bh / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (house && r == rows - 1 && c == cols / 2) {
                rrect(cr, x + c * cw + cw * 0.2, base - ch * 0.85, cw * 0.6, ch * 0.85, cw * 0.1);
                inked(p, dark(t.roof, 0.8)); // door
                continue;
            }
            bool lit = rnd(seed, r * 31 + c) > 0.55;
            cairo_rectangle(cr, x + c * cw + cw * 0.22, base - bh + r * ch + ch * 0.2, cw * 0.56, ch * 0.5);
            fillStroke(p, lit ? hex(0xffe08a) : hex(0x5a7fa8), dark(wall, 0.5), std::max(1.0, p.line() * 0.5));
        }
}

void drawScene(const Pen& p, const std::string& theme, uint32_t seed, bool night) {
    const Theme& t = themeNamed(theme);
    Theme tt = t;
    if (night) {
        tt.skyTop = hex(0x1a2246);
        tt.skyBottom = hex(0x5a4a7a);
    }
    drawSky(p, tt, night);
    if (night) {
        oval(p.cr, p.w * 0.8, p.h * 0.18, p.h * 0.08, p.h * 0.08);
        setCol(p.cr, hex(0xfff4c8));
        cairo_fill(p.cr);
    } else {
        oval(p.cr, p.w * 0.82, p.h * 0.16, p.h * 0.07, p.h * 0.07);
        setCol(p.cr, hex(0xfff0a0));
        cairo_fill(p.cr);
        for (int i = 0; i < 3; ++i)
            cloudShape(p, p.w * (0.15 + 0.3 * i), p.h * (0.12 + 0.08 * rnd(seed, i)), p.h * 0.05, alpha(kWhiteC, 0.9));
    }
    hillRange(p, 0.5, 0.12, mix(tt.far, tt.skyBottom, 0.3), seed + 1, theme == "snow");
    if (theme == "city") {
        for (int i = 0; i < 9; ++i) {
            double bw = p.w * (0.06 + 0.04 * rnd(seed, i)), bh = p.h * (0.2 + 0.25 * rnd(seed, i + 40));
            buildingShape(p, t, p.w * i / 9.0, p.h * 0.78, bw, bh, seed + i, false);
        }
    } else {
        hillRange(p, 0.62, 0.1, t.hill, seed + 2, false);
        for (int i = 0; i < 6; ++i)
            treeShape(p, t, theme, p.w * (0.08 + 0.17 * i + 0.05 * rnd(seed, i)), p.h * 0.8,
                      p.h * (0.22 + 0.1 * rnd(seed, i + 9)), seed + i);
    }
    // The ground: a gently rolling surface over soil that darkens with
    // depth, with stones in it and tufts along its edge, so the title scene
    // stands on earth rather than on a flat band.
    cairo_t* cr = p.cr;
    auto surfaceY = [&](double x) {
        return p.h * 0.79 + p.h * 0.012 * std::sin(x / p.w * 2 * M_PI * 3 + rnd(seed, 70) * 6.28) +
               p.h * 0.006 * std::sin(x / p.w * 2 * M_PI * 7 + rnd(seed, 71) * 6.28);
    };
    auto groundPath = [&](double drop) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, p.h);
        for (int i = 0; i <= 64; ++i) {
            double x = p.w * i / 64.0;
            cairo_line_to(cr, x, surfaceY(x) + drop);
        }
        cairo_line_to(cr, p.w, p.h);
        cairo_close_path(cr);
    };
    groundPath(0);
    setCol(cr, t.surface);
    cairo_fill(cr);
    groundPath(p.h * 0.03);
    vgrad(cr, p.h * 0.8, p.h, mix(t.soil, t.surface, 0.15), mix(t.soil, hex(0x000000), 0.35));
    cairo_fill(cr);
    // the grass's lip over the soil
    groundPath(p.h * 0.03);
    setCol(cr, alpha(mix(t.surface, hex(0x000000), 0.3), 0.8));
    cairo_set_line_width(cr, p.u * 2);
    cairo_stroke(cr);
    for (int i = 0; i < 22; ++i) {
        double x = rnd(seed, 300 + i) * p.w;
        double y = p.h * (0.86 + 0.12 * rnd(seed, 340 + i));
        double r = p.h * (0.006 + 0.01 * rnd(seed, 380 + i));
        oval(cr, x, y, r * 1.5, r);
        setCol(cr, alpha(mix(t.soil, hex(0x000000), 0.45), 0.6));
        cairo_fill(cr);
    }
    for (int i = 0; i < 90; ++i) {
        double x = p.w * (i + rnd(seed, 420 + i)) / 90.0;
        double y = surfaceY(x) + p.h * 0.004;
        double hgt = p.h * (0.014 + 0.014 * rnd(seed, 520 + i));
        cairo_new_path(cr);
        cairo_move_to(cr, x - p.u * 3, y);
        cairo_line_to(cr, x + p.u * 1.5 * (rnd(seed, 620 + i) - 0.5), y - hgt);
        cairo_line_to(cr, x + p.u * 3, y);
        cairo_close_path(cr);
        setCol(cr, mix(t.surface, hex(0x000000), 0.12 + 0.12 * rnd(seed, 720 + i)));
        cairo_fill(cr);
    }
}

void drawWorldMap(const Pen& p, const std::string& theme, uint32_t seed) {
    const Theme& t = themeNamed(theme);
    cairo_rectangle(p.cr, 0, 0, p.w, p.h);
    vgrad(p.cr, 0, p.h, hex(0x3f8fc8), hex(0x2a6aa0));
    cairo_fill(p.cr);
    // wave marks on the sea
    for (int i = 0; i < 40; ++i) {
        double x = rnd(seed, i) * p.w, y = rnd(seed, i + 100) * p.h;
        cairo_new_path(p.cr);
        cairo_arc(p.cr, x, y, p.h * 0.012, M_PI * 1.1, M_PI * 1.9);
        setCol(p.cr, alpha(kWhiteC, 0.5));
        cairo_set_line_width(p.cr, p.u * 1.5);
        cairo_stroke(p.cr);
    }
    // The land: one big island in the theme's colours, drawn as an island
    // seen from above: a smooth coast (a closed curve through the points
    // round it), a band of shallow water that fades into the sea, a sand
    // rim, and the land shaded lighter toward its middle.
    cairo_t* cr = p.cr;
    // The island is a rounded square rather than an oval, and its coast
    // wavers only a little: the droids search, and the zombies they find
    // stand, anywhere in a wide box in the middle of the picture (its
    // corners reach out toward the picture's corners on a wide screen), and
    // all of that box must be land.
    const int n = 14;
    std::vector<std::pair<double, double>> pts;
    const auto squarer = [](double v) { return std::copysign(std::sqrt(std::fabs(v)), v); };
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * M_PI / n;
        double k = 0.92 + 0.08 * rnd(seed, i % n);
        pts.push_back(
            {p.w / 2 + squarer(std::cos(a)) * p.w * 0.42 * k, p.h / 2 + squarer(std::sin(a)) * p.h * 0.37 * k});
    }
    // the coast through the points, each span a Bezier of the neighbours'
    // tangents (Catmull-Rom), scaled about the centre by `grow`
    auto coast = [&](double grow) {
        auto at = [&](int i) {
            const auto& q = pts[((i % n) + n) % n];
            return std::make_pair(p.w / 2 + (q.first - p.w / 2) * grow, p.h / 2 + (q.second - p.h / 2) * grow);
        };
        cairo_new_path(cr);
        auto p0 = at(0);
        cairo_move_to(cr, p0.first, p0.second);
        for (int i = 0; i < n; ++i) {
            auto a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
            cairo_curve_to(cr, b.first + (c.first - a.first) / 6, b.second + (c.second - a.second) / 6,
                           c.first - (d.first - b.first) / 6, c.second - (d.second - b.second) / 6, c.first, c.second);
        }
        cairo_close_path(cr);
    };
    // shallow water, fading outward in steps so the coast has no hard edge
    for (int i = 6; i >= 1; --i) {
        coast(1.0 + 0.022 * i);
        setCol(cr, alpha(hex(0x7fd8e0), 0.12 + 0.05 * (6 - i)));
        cairo_fill(cr);
    }
    const Col land = theme == "snow" ? hex(0xeef4fa) : theme == "beach" ? t.surface : mix(t.surface, t.leaf, 0.5);
    // the beach
    coast(1.0);
    setCol(cr, hex(0xf0dca0));
    cairo_fill(cr);
    // wet sand at the water's edge
    coast(1.0);
    setCol(cr, alpha(hex(0xc8b078), 0.6));
    cairo_set_line_width(cr, p.u * 3);
    cairo_stroke(cr);
    // the land inside the beach, lighter toward its middle, with a soft
    // edge where the grass gives way to sand
    for (int i = 4; i >= 0; --i) {
        coast(0.955 - 0.008 * i);
        setCol(cr, alpha(mix(land, hex(0xf0dca0), 0.5), 0.25));
        cairo_fill(cr);
    }
    coast(0.93);
    cairo_pattern_t* shade = cairo_pattern_create_radial(p.w * 0.45, p.h * 0.42, 0, p.w / 2, p.h / 2, p.w * 0.42);
    const Col in = light(land, 0.18), out = dark(land, 0.85);
    cairo_pattern_add_color_stop_rgb(shade, 0, in.r, in.g, in.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, out.r, out.g, out.b);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // patches of darker growth
    for (int i = 0; i < 9; ++i) {
        oval(cr, p.w * (0.3 + 0.4 * rnd(seed, i + 200)), p.h * (0.32 + 0.36 * rnd(seed, i + 220)),
             p.w * (0.03 + 0.03 * rnd(seed, i + 240)), p.h * (0.025 + 0.025 * rnd(seed, i + 260)));
        setCol(cr, alpha(dark(land, 0.8), 0.35));
        cairo_fill(cr);
    }
    for (int i = 0; i < 12; ++i)
        treeShape(p, t, theme, p.w * (0.25 + 0.5 * rnd(seed, i + 30)), p.h * (0.3 + 0.45 * rnd(seed, i + 60)),
                  p.h * 0.08, seed + i);
    // a dotted path between places
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.25, p.h * 0.65);
    cairo_curve_to(cr, p.w * 0.4, p.h * 0.3, p.w * 0.6, p.h * 0.8, p.w * 0.75, p.h * 0.4);
    double dash = p.u * 8;
    cairo_set_dash(cr, &dash, 1, 0);
    setCol(cr, hex(0x8a5a2a));
    cairo_set_line_width(cr, p.u * 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The surface band along a ground piece's top in the beach, the snow and
// the lagoon, `lift` under the line `path` draws: a dark under-edge, the
// sand, snow or grass, and a light crest. Blocks and strips draw it alike,
// so that their surfaces join; the snow's cap is thicker.
double surfaceBandOf(const Pen& p, const std::string& theme) {
    return (theme == "snow" ? 15.0 : 14.0) * p.u;
}

void strokeSurfaceBand(const Pen& p, const std::string& theme, const std::function<void(double)>& path) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double band = surfaceBandOf(p, theme);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // snow lies on rock with a blue shade under it; sand and grass on soil
    const Col under = theme == "snow" ? hex(0x8ea6c4) : dark(t.surface, 0.8);
    cairo_new_path(cr);
    path(band * 0.5);
    setCol(cr, under);
    cairo_set_line_width(cr, band * 1.15);
    cairo_stroke(cr);
    cairo_new_path(cr);
    path(band * 0.42);
    setCol(cr, t.surface);
    cairo_set_line_width(cr, band * 0.84);
    cairo_stroke(cr);
    cairo_new_path(cr);
    path(band * 0.12);
    setCol(cr, light(t.surface, 0.35));
    cairo_set_line_width(cr, band * 0.25);
    cairo_stroke(cr);
}

// The swamp's solid fill hangs from 110 points over the ground line, 400
// tall, lifted up to 8 more with the camera; the soil pattern laid over it
// ends 200 points under the line, at its darkest shade. The fill reaches
// that shade at 310 / 400 of its height and more: it darkens down to three
// quarters of its height and keeps the shade below, so the two meet without
// a line wherever the camera stands.
constexpr double kSwampSolidShadeEnd = 0.75;

// The far marsh between the swamp's hills and its floor. The hills' frame
// stands on the solid strip, which the level stretches under the whole
// level: the hills' foot sinks into a mist of the marsh's colour, so their
// frame's bottom row is `kSwampMarshFar` all along, the solid strip's top row
// too, and under it the strip grows greener toward the floor
// (`kSwampMarshNear`) without a line. The pools, reeds and tussocks that make
// the marsh a place lie on the hills' frame, the only piece of the band that
// is not stretched.
Col swampMarshFar() {
    const Theme& t = themeNamed("swamp");
    return mix(mix(t.hill, t.skyBottom, 0.5), t.surface, 0.15);
}
Col swampMarshNear() {
    const Theme& t = themeNamed("swamp");
    return mix(mix(t.surface, t.hill, 0.45), t.skyBottom, 0.2);
}
// The share of the solid strip's height over which the marsh turns into the
// soil: the floor's own ground covers the strip from about a quarter of its
// height down (the strip hangs 110 to 118 points over the floor's line).
constexpr double kSwampMarshDepth = 0.32;

// `shadeEnd`: the share of the height by which the swamp's soil has darkened
// fully (1 for the whole tile). `stretched`: the game stretches the tile
// sideways across the level, so it has no pebbles or tufts (they would be
// smeared into long streaks), only rows of one colour each.
void drawGroundTile(const Pen& p, const std::string& theme, uint32_t seed, bool edge, double shadeEnd = 1.0,
                    bool stretched = false) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    // The beach's, the snow's and the lagoon's soil is one even colour in
    // every piece (strips, shaped blocks and the fills the game stretches
    // under them by different amounts), so pieces side by side join
    // without a line; the swamp's darkens with depth.
    const bool even = theme == "beach" || theme == "snow" || theme == "lagoon";
    if (even && edge) {
        // A strip the game hangs from its middle at the ground's line (as
        // it hangs a block's slope and a cliff's top): clear above the
        // line, the surface band under it and soil to the bottom, where the
        // fill laid from the same line carries on. Nothing in it may show
        // the stretch the game gives it sideways, so no pebbles.
        const double mid = p.h / 2;
        cairo_rectangle(cr, 0, mid, p.w, p.h - mid);
        setCol(cr, t.soil);
        cairo_fill(cr);
        strokeSurfaceBand(p, theme, [&](double lift) {
            cairo_move_to(cr, -p.w, mid + lift);
            cairo_line_to(cr, 2 * p.w, mid + lift);
        });
        if (theme == "lagoon")
            for (int i = 0; i < 10; ++i) {
                const double x = p.w * (i + 0.5) / 10;
                strokeLine(p, x, mid + 10 * p.u, x + p.w * 0.01, mid + 3 * p.u, std::max(1.0, p.u),
                           dark(t.surface, 0.7));
            }
        return;
    }
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    if (even)
        setCol(cr, t.soil);
    else
        vgrad(cr, 0, p.h * shadeEnd, t.soil, dark(t.soil, 0.75));
    cairo_fill(cr);
    // pebbles in the soil (none in a fill the game stretches)
    for (int i = 0; i < (even || stretched ? 0 : 8); ++i) {
        double r = std::min(p.w, p.h) * (0.03 + 0.03 * rnd(seed, i));
        oval(cr, rnd(seed, i + 10) * p.w, p.h * (0.35 + 0.6 * rnd(seed, i + 20)), r * 1.4, r);
        setCol(cr, alpha(dark(t.soil, 0.7), 0.8));
        cairo_fill(cr);
    }
    if (!edge) return;
    // the surface: a band with a wavy lower edge and tufts on top
    const double band = std::max(3.0 * p.u, p.h * 0.22);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, p.w, 0);
    cairo_line_to(cr, p.w, band);
    const int n = 8;
    for (int i = n; i >= 0; --i) cairo_line_to(cr, p.w * i / n, band * ((i & 1) ? 1.25 : 0.9));
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, p.w, band * 0.3);
    setCol(cr, light(t.surface, 0.3));
    cairo_fill(cr);
    if ((theme == "swamp" || theme == "lagoon") && !stretched) {
        for (int i = 0; i < 10; ++i) {
            double x = p.w * (i + 0.5) / 10;
            strokeLine(p, x, band * 0.6, x + p.w * 0.01, band * 0.15, std::max(1.0, p.u), dark(t.surface, 0.7));
        }
    }
}

// The swamp's solid strip: the level hangs it from the hills' foot and
// stretches it under the whole level, so each row is one colour. Its top is
// the far marsh, the colour the hills' frame ends in, turning greener toward
// the floor; under the floor's own ground it is the soil, darkening with
// depth as the ground pattern does.
void drawSwampSolid(const Pen& p) {
    const Theme& t = themeNamed("swamp");
    cairo_t* cr = p.cr;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    vgrad(cr, 0, p.h * kSwampSolidShadeEnd, t.soil, dark(t.soil, 0.75));
    cairo_fill(cr);
    const double depth = p.h * kSwampMarshDepth;
    const Col far = swampMarshFar(), near = swampMarshNear();
    const Col soil = mix(t.soil, dark(t.soil, 0.75), kSwampMarshDepth / kSwampSolidShadeEnd);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, depth);
    cairo_pattern_add_color_stop_rgb(g, 0, far.r, far.g, far.b);
    cairo_pattern_add_color_stop_rgb(g, 0.86, near.r, near.g, near.b);
    cairo_pattern_add_color_stop_rgb(g, 1, soil.r, soil.g, soil.b);
    cairo_rectangle(cr, 0, 0, p.w, depth);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The rise of a shaped ground block of the beach, the snow or the lagoon in
// points ("beach_ground_3x2_1": three units of 100 wide, two up), 0 for a
// flat strip or any other frame.
double groundBlockRise(const Words& w) {
    if (!(w.has("beach") || w.has("snow") || w.has("lagoon")) || !w.has("ground")) return 0;
    for (const auto& t : w.tokens)
        if (t.size() == 3 && t[1] == 'x' && std::isdigit(static_cast<unsigned char>(t[0])) &&
            std::isdigit(static_cast<unsigned char>(t[2])))
            return 100.0 * (t[2] - '0');
    return 0;
}

// The swamp's raised ground: a flat block ("_2x0_") and the slope that leads
// up onto it ("_2x3_"). Rows and columns are in points: the frame's top is 43
// points over the walking line (the game hangs it so) and the floor the block
// stands on lies 168 down. The grass top stands 15 points over the walking
// line, as the floor's does, and under the floor's grass band the soil fades
// out into the floor's own. The flat block's frame has 20 points of room at
// each side of its 200-point body: there its side ends in a rough earth face
// under a grass lip, a little beyond the body, and where the next block
// stands the two overlap. So that it joins whichever of the two is drawn
// last, the side is only an outline (no shading), everything along a row is
// the same colour, the band's teeth and stalks repeat every 50 and 20 points
// from the body's start, and the stones keep off the sides. The slope's
// surface follows its ground shape from the floor up to its high end at the
// frame's right edge, where the flat block's top takes over at the same
// height; toward its foot it fades into the floor's grass.
constexpr double kSwampBlockMargin = 20;

void drawSwampBlock(const Pen& p, const std::string& theme, uint32_t seed, bool slope) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w / u;
    constexpr double top = 28, floorTop = 153, fadeFrom = 218, fadeTo = 250, band = 36;
    // the body's x of a column (the grid every block shares)
    const double ox = slope ? 50 : kSwampBlockMargin;
    // the surface's row at a column
    auto surface = [&](double c) {
        if (!slope) return top;
        // the walking line of the slope's shape (column, height over the
        // floor), then the grass 15 points over it
        static const double pts[][2] = {{-27, -44}, {43, -22},  {113, 22}, {194, 110},
                                        {217, 123}, {250, 125}, {283, 125}};
        const int n = 7;
        int i = 1;
        while (i < n - 2 && c > pts[i + 1][0]) ++i;
        const double k = std::clamp((c - pts[i][0]) / (pts[i + 1][0] - pts[i][0]), 0.0, 1.0);
        const double k2 = k * k, k3 = k2 * k;
        const double y = 0.5 * (2 * pts[i][1] + (-pts[i - 1][1] + pts[i + 1][1]) * k +
                                (2 * pts[i - 1][1] - 5 * pts[i][1] + 4 * pts[i + 1][1] - pts[i + 2][1]) * k2 +
                                (-pts[i - 1][1] + 3 * pts[i][1] - 3 * pts[i + 1][1] + pts[i + 2][1]) * k3);
        return std::min(floorTop, 168 - y - 15);
    };
    // a side's rough face: its distance out from the body's end at a row
    auto face = [&](int side, double row) {
        if (row < top + 22) return 14.0;                           // the grass lip
        if (row < top + 30) return 14 - 10 * (row - top - 22) / 8; // tucked under it
        const double j = rnd(seed + side, static_cast<int>(row / 11));
        const double jn = rnd(seed + side, static_cast<int>(row / 11) + 1);
        const double f = std::fmod(row, 11.0) / 11;
        double out = 2 + 12 * (j + (jn - j) * f);
        if (row > floorTop) out = std::min(16.0, out + (row - floorTop) * 0.25); // its foot spreads
        return out;
    };
    cairo_save(cr);
    cairo_scale(cr, u, u);
    // The outline, filled at the end with what is drawn inside it (cut out
    // as a whole, so its edge shows no soil under the grass).
    cairo_path_t* outline = nullptr;
    cairo_new_path(cr);
    if (slope) {
        cairo_move_to(cr, 0, fadeTo);
        for (double c = 0; c <= W; c += 2) cairo_line_to(cr, c, surface(c));
        cairo_line_to(cr, W, surface(W));
        cairo_line_to(cr, W, fadeTo);
    } else {
        const double left = ox - 14, right = ox + 200 + 14;
        cairo_move_to(cr, left, top + 5);
        cairo_arc(cr, left + 5, top + 5, 5, M_PI, 1.5 * M_PI);
        cairo_arc(cr, right - 5, top + 5, 5, 1.5 * M_PI, 2 * M_PI);
        for (double row = top + 6; row <= fadeTo; row += 2) cairo_line_to(cr, ox + 200 + face(1, row), row);
        for (double row = fadeTo; row >= top + 6; row -= 2) cairo_line_to(cr, ox - face(0, row), row);
    }
    cairo_close_path(cr);
    outline = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_push_group(cr);
    cairo_push_group(cr);
    // soil, darker with depth
    cairo_rectangle(cr, 0, 0, W, fadeTo);
    vgrad(cr, top + band, fadeTo, t.soil, dark(t.soil, 0.85));
    cairo_fill(cr);
    // stones, off the sides and out of the fade
    for (int i = 0; i < 6; ++i) {
        const double c = ox + 30 + 140 * rnd(seed, i + 10);
        const double row = std::max(surface(c) + band + 12, top + band + 20 + 110 * rnd(seed, i + 20));
        if (row > fadeFrom - 12 || (slope && c > W - 24)) continue;
        const double r = 5 + 6 * rnd(seed, i);
        oval(cr, c, row, r * 1.4, r);
        setCol(cr, alpha(dark(t.soil, 0.7), 0.8));
        cairo_fill(cr);
    }
    // the grass band: teeth along its lower edge every 50 points of the grid
    auto teeth = [&](double c) {
        const double k = std::fabs(std::fmod(c - ox + 5000, 50.0) - 25) / 25; // 1 at the grid, 0 halfway
        return band * (0.8 + 0.45 * (1 - k));
    };
    cairo_new_path(cr);
    cairo_move_to(cr, 0, surface(0) - 1);
    for (double c = 0; c <= W; c += 1) cairo_line_to(cr, c, surface(c) - 1);
    for (double c = W; c >= 0; c -= 1) cairo_line_to(cr, c, surface(c) + teeth(c));
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    cairo_new_path(cr);
    for (double c = 0; c <= W; c += 1) cairo_line_to(cr, c, surface(c) - 1);
    for (double c = W; c >= 0; c -= 1) cairo_line_to(cr, c, surface(c) + band * 0.28);
    cairo_close_path(cr);
    setCol(cr, light(t.surface, 0.3));
    cairo_fill(cr);
    // stalks every 20 points of the grid
    for (double c = std::fmod(ox + 10, 20.0); c < W; c += 20) {
        const double y = surface(c);
        strokeLine(Pen{cr, p.w / u, p.h / u, 1}, c, y + band * 0.6, c + 2, y + band * 0.15, 1, dark(t.surface, 0.7));
    }
    cairo_pop_group_to_source(cr);
    cairo_append_path(cr, outline);
    cairo_fill(cr);
    cairo_path_destroy(outline);
    cairo_pop_group_to_source(cr);
    // under the floor's grass band the block fades into the floor's soil
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, fadeFrom, 0, fadeTo);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    if (slope) {
        // At its foot the slope's earth goes down under the floor's grass
        // band along a side that leans on from its surface, with a soft
        // edge a few points wide: the floor's band and its grass run into
        // the hill's side, never fading out along a straight column.
        cairo_push_group(cr);
        cairo_mask(cr, fade);
        cairo_pop_group_to_source(cr);
        cairo_pattern_destroy(fade);
        double footX = 0;
        while (footX < W && surface(footX) >= floorTop - 0.5) footX += 0.5;
        const double lean = 0.45, soft = 5, n = std::hypot(1.0, lean);
        const double nx = 1 / n, ny = lean / n;
        fade = cairo_pattern_create_linear(footX - nx * soft, floorTop - ny * soft, footX + nx * soft,
                                           floorTop + ny * soft);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 1);
    }
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_restore(cr);
}

// A ground block as its ground shape lies: the frame's top is the block's
// highest point and its surface rises from the lower left, `rise` points up,
// to the right (the game mirrors it for a block that falls). The beach's and
// the snow's blocks rise in a straight ramp and run level for their last
// fifth; the lagoon's in a soft S (its smallest blocks and the landing as a
// ramp). Under the surface lies the area's soil, which fades out over the
// bottom of the frame into the soil fill the game lays below the block, and
// above it the sky shows.
void drawGroundBlock(const Pen& p, const std::string& theme, const Words& w, uint32_t seed, double rise) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double R = std::min(rise * p.u, p.h);
    const bool soft = theme == "lagoon" && !w.has("landing") && !w.sub("1x1_1") && !w.sub("2x1_1");
    const double flat = std::min(50.0 * p.u, 0.2 * p.w);
    auto surfaceY = [&](double x) {
        if (soft) {
            const double k = std::clamp(x / p.w, 0.0, 1.0);
            return R - R * k * k * (3 - 2 * k);
        }
        return x >= p.w - flat ? 0.0 : R - R * x / (p.w - flat);
    };
    const int steps = std::max(8, static_cast<int>(p.w / (4 * p.u)));
    auto surfacePath = [&](double lift) {
        for (int i = 0; i <= steps; ++i) {
            const double x = p.w * i / steps;
            if (i == 0)
                cairo_move_to(cr, x, surfaceY(x) + lift);
            else
                cairo_line_to(cr, x, surfaceY(x) + lift);
        }
    };
    // the soil
    cairo_save(cr);
    cairo_new_path(cr);
    surfacePath(0);
    cairo_line_to(cr, p.w, p.h);
    cairo_line_to(cr, 0, p.h);
    cairo_close_path(cr);
    cairo_clip_preserve(cr);
    setCol(cr, t.soil);
    cairo_fill(cr);
    // Stones lie under the surface, fewer and fainter with depth, and none
    // deeper than 60 points: the block's soil ends in the plain fill below
    // it without a row where the stones stop.
    const double band = surfaceBandOf(p, theme);
    const int stones = static_cast<int>(p.w / (9 * p.u));
    for (int i = 0; i < stones; ++i) {
        const double x = rnd(seed, i + 10) * p.w;
        const double k = rnd(seed, i + 20);
        const double depth = band + 60 * p.u * k * k;
        const double r = std::min(p.w, p.h) * (0.02 + 0.02 * rnd(seed, i)) * (1 - 0.4 * k);
        oval(cr, x, surfaceY(x) + depth, r * 1.4, r);
        setCol(cr, alpha(dark(t.soil, 0.72), 0.8 * (1 - k)));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // the surface along the top: a band of sand, snow or grass with a light
    // crest and a darker under-edge, following the slope
    strokeSurfaceBand(p, theme, [&](double lift) { surfacePath(lift); });
    if (theme == "lagoon")
        for (int i = 0; i < static_cast<int>(p.w / (10 * p.u)); ++i) {
            const double x = (i + 0.5) * 10 * p.u, y = surfaceY(x);
            strokeLine(p, x, y + band * 0.7, x + p.u, y + band * 0.2, std::max(1.0, p.u), dark(t.surface, 0.7));
        }
    // the foot fades into the soil fill below, under the surface band of a
    // strip at the block's foot, which lies behind it and must not show
    // through
    const double fade = std::min(p.h - R, 28.0 * p.u);
    if (fade > 0) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, p.h - fade, 0, p.h);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 1);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, p.h - fade, p.w, fade);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pattern_destroy(g);
    }
}

// The face where the beach's or the snow's high ground ends, as its ground
// shape lies: the level's surface (the strip beside it) runs in at the top,
// 37.5 points under the frame's top, and the face falls from 69 points in,
// receding to 12 points in 226 points lower, then runs down as a wall 18
// points wide, which the cliff's slice carries on below (the game mirrors
// both for a cliff facing left). Beyond the face the sky shows.
void drawCliff(const Pen& p, const std::string& theme, uint32_t seed, bool slice) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double u = p.u;
    cairo_new_path(cr);
    if (slice) {
        cairo_rectangle(cr, 0, 0, 18 * u, p.h);
        setCol(cr, t.soil);
        cairo_fill(cr);
        return;
    }
    const double top = 37.5 * u; // the strip's surface beside it
    cairo_move_to(cr, 0, top);
    cairo_line_to(cr, 64 * u, top);
    cairo_curve_to(cr, 70 * u, top, 71 * u, top + 6 * u, 70 * u, 49.5 * u + 4 * u);
    cairo_curve_to(cr, 68 * u, 80 * u, 62 * u, 120 * u, 50 * u, 160 * u);
    cairo_curve_to(cr, 38 * u, 200 * u, 20 * u, 250 * u, 16 * u, 275.5 * u);
    cairo_line_to(cr, 18 * u, p.h);
    cairo_line_to(cr, 0, p.h);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setCol(cr, t.soil);
    cairo_fill(cr);
    for (int i = 0; i < 10; ++i) {
        const double y = p.h * (0.2 + 0.6 * rnd(seed, i + 20));
        const double r = p.w * (0.04 + 0.04 * rnd(seed, i));
        oval(cr, p.w * 0.7 * rnd(seed, i + 10) * (1 - y / p.h), y, r * 1.4, r);
        setCol(cr, alpha(dark(t.soil, 0.72), 0.8));
        cairo_fill(cr);
    }
    // the face's shade along its edge
    cairo_new_path(cr);
    cairo_move_to(cr, 70 * u, 49.5 * u + 4 * u);
    cairo_curve_to(cr, 68 * u, 80 * u, 62 * u, 120 * u, 50 * u, 160 * u);
    cairo_curve_to(cr, 38 * u, 200 * u, 20 * u, 250 * u, 16 * u, 275.5 * u);
    cairo_line_to(cr, 18 * u, p.h);
    setCol(cr, dark(t.soil, 0.8));
    cairo_set_line_width(cr, 8 * u);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the surface band rounding over the top of the face
    const double band = 9 * u;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, top);
    cairo_line_to(cr, 64 * u, top);
    cairo_curve_to(cr, 70 * u, top, 71 * u, top + band * 0.6, 70 * u, top + band * 1.3);
    cairo_line_to(cr, 60 * u, top + band);
    for (int i = 8; i >= 0; --i) cairo_line_to(cr, 60 * u * i / 8, top + band * ((i & 1) ? 1.25 : 0.9));
    cairo_close_path(cr);
    setCol(cr, t.surface);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, top, 64 * u, band * 0.3);
    setCol(cr, light(t.surface, 0.3));
    cairo_fill(cr);
}

void drawWater(const Pen& p, const std::string& theme, bool opaque) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double top = std::min(p.h * 0.15, 8.0 * p.u);
    cairo_rectangle(cr, 0, opaque ? 0 : top, p.w, p.h);
    vgrad(cr, top, p.h, alpha(t.water, opaque ? 1 : 0.6), alpha(dark(t.water, 0.6), opaque ? 1 : 0.8));
    cairo_fill(cr);
    // the wave line
    cairo_new_path(cr);
    const int n = std::max(2, static_cast<int>(p.w / (24 * p.u)));
    cairo_move_to(cr, 0, top);
    for (int i = 0; i < n; ++i) {
        double x0 = p.w * i / n, x1 = p.w * (i + 1) / n;
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, top - top * 0.8, x0 + (x1 - x0) * 0.7, top + top * 0.8, x1, top);
    }
    setCol(cr, alpha(light(t.water, 0.7), 0.95));
    cairo_set_line_width(cr, std::max(1.0, 2 * p.u));
    cairo_stroke(cr);
}

// A mud pool sunk into the ground, where zombies come up: the game sets
// the ground's surface a quarter down the frame. The basin's rim is
// rounded inside the frame's sides; the murky water in it is opaque, with a
// few ripples and bubbles.
void drawPool(const Pen& p, const std::string& theme, uint32_t seed) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double m = std::max(p.line() * 1.5, p.w * 0.04), s = p.h * 0.25, bottom = p.h - p.line();
    cairo_move_to(cr, m, s);
    cairo_curve_to(cr, m, bottom, p.w - m, bottom, p.w - m, s);
    cairo_close_path(cr);
    fillStroke(p, dark(t.soil, 0.7), dark(t.soil, 0.4), p.line());
    const Col mud = theme == "snow" ? hex(0x4a6a78) : theme == "swamp" ? hex(0x4a5a2a) : mix(t.water, t.soil, 0.45);
    const double in = std::max(p.line() * 2, p.w * 0.03);
    cairo_move_to(cr, m + in, s + in * 0.4);
    cairo_curve_to(cr, m + in, bottom - in, p.w - m - in, bottom - in, p.w - m - in, s + in * 0.4);
    cairo_close_path(cr);
    vgrad(cr, s, bottom, light(mud, 0.15), dark(mud, 0.7));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        const double cx = p.w * (0.3 + 0.2 * i + 0.05 * (rnd(seed, i) - 0.5)), rx = p.w * 0.08;
        oval(cr, cx, s + (p.h - s) * 0.22, rx, std::max(1.0, p.h * 0.03));
        setCol(cr, alpha(light(mud, 0.5), 0.7));
        cairo_set_line_width(cr, std::max(1.0, p.u));
        cairo_stroke(cr);
    }
    for (int i = 0; i < 3; ++i) {
        const double r = std::max(1.0, p.h * (0.04 + 0.03 * rnd(seed, i + 5)));
        oval(cr, p.w * (0.25 + 0.5 * rnd(seed, i + 9)), s + (p.h - s) * (0.35 + 0.25 * rnd(seed, i + 13)), r, r);
        fillStroke(p, alpha(light(mud, 0.35), 0.9), dark(mud, 0.5), std::max(1.0, p.u * 0.8));
    }
}

void drawRock(const Pen& p, const Theme& t, uint32_t seed, bool buried = false) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    if (buried) {
        // a stone in the earth, whole: rounded on every side, inside the frame
        cairo_new_path(cr);
        const int n = 10;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, k = 0.82 + 0.18 * rnd(seed, i);
            const double x = p.w / 2 + std::cos(a) * (p.w / 2 - 2 * lw) * k;
            const double y = p.h / 2 + std::sin(a) * (p.h / 2 - 2 * lw) * k;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        const Col stone = hex(0x8a7c6c);
        inked(p, stone);
        oval(cr, p.w * 0.4, p.h * 0.38, p.w * 0.14, p.h * 0.1);
        setCol(cr, alpha(light(stone, 0.4), 0.8));
        cairo_fill(cr);
        return;
    }
    cairo_new_path(cr);
    const int n = 9;
    for (int i = 0; i < n; ++i) {
        double a = M_PI + i * M_PI / (n - 1);
        double k = 0.8 + 0.2 * rnd(seed, i);
        double x = p.w / 2 + std::cos(a) * (p.w / 2 - lw) * k, y = p.h - lw + std::sin(a) * (p.h - 2 * lw) * k;
        if (i == 0) cairo_move_to(cr, lw, p.h - lw);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, p.w - lw, p.h - lw);
    cairo_close_path(cr);
    inked(p, t.rock);
    oval(cr, p.w * 0.38, p.h * 0.45, p.w * 0.12, p.h * 0.08);
    setCol(cr, alpha(light(t.rock, 0.4), 0.8));
    cairo_fill(cr);
}

// Sixteen pointed grass tufts along a plant's foot, standing on the frame's
// bottom line, alternately darker, so that the plant grows out of the ground
// instead of sitting on it.
struct FootTufts {
    double from, span;        // where the row starts and how wide it is, in frame widths
    double top, topSpread;    // how high the tips stand, in frame heights
    double darkOdd, darkEven; // the leaf colour's darkening for odd and even tufts
};
void drawFootTufts(const Pen& p, Col leaf, uint32_t seed, const FootTufts& f) {
    cairo_t* cr = p.cr;
    const int n = 16;
    const double foot = p.h - std::max(1.0, p.u);
    for (int i = 0; i < n; ++i) {
        const double x = p.w * (f.from + f.span * (i + 0.5) / n), half = p.w * 0.035;
        const double top = p.h * (f.top + f.topSpread * rnd(seed, i + 30));
        cairo_new_path(cr);
        cairo_move_to(cr, x - half, foot);
        cairo_line_to(cr, x + p.w * 0.02 * (rnd(seed, i + 50) - 0.5), top);
        cairo_line_to(cr, x + half, foot);
        cairo_close_path(cr);
        setCol(cr, i & 1 ? dark(leaf, f.darkOdd) : dark(leaf, f.darkEven));
        cairo_fill(cr);
    }
}

// A bush. One that stands on the ground (the game hangs it from its foot)
// has a base there: its shadow on the ground and tufts of grass that hide
// where its leaves meet the ground, so it does not float on the surface.
void drawBush(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed, bool standing) {
    cairo_t* cr = p.cr;
    const Col leaf = theme == "snow" ? mix(t.leaf, kWhiteC, 0.1) : t.leaf;
    if (p.h < p.w * 0.3) {
        // a strip of grass
        for (int i = 0; i < 14; ++i) {
            double x = p.w * (i + 0.5) / 14;
            cairo_new_path(cr);
            cairo_move_to(cr, x - p.w * 0.03, p.h);
            cairo_line_to(cr, x + p.w * 0.02 * (rnd(seed, i) - 0.5), p.h * (0.1 + 0.4 * rnd(seed, i + 5)));
            cairo_line_to(cr, x + p.w * 0.03, p.h);
            cairo_close_path(cr);
            setCol(cr, i & 1 ? leaf : dark(leaf, 0.8));
            cairo_fill(cr);
        }
        return;
    }
    if (standing) {
        // a soft shadow: rings that darken toward its middle
        for (int i = 0; i < 4; ++i) {
            const double k = 1 - 0.2 * i;
            oval(cr, p.w / 2, p.h * 0.93, p.w * 0.46 * k, p.h * 0.06 * k);
            setCol(cr, alpha(kInk, 0.12));
            cairo_fill(cr);
        }
    }
    const double lift = standing ? 0.05 : 0;
    const auto crown = [&] {
        cairo_new_path(cr);
        for (int i = 0; i < 5; ++i)
            oval(cr, p.w * (0.2 + 0.15 * i), p.h * (0.6 - lift - 0.15 * std::sin(i * M_PI / 4)), p.w * 0.2 - p.line(),
                 p.h * 0.32);
    };
    crown();
    blobInked(p, leaf);
    if (theme == "snow") {
        // snow lying on the bush: a white cap over its top whose lower edge
        // hangs in soft drips, inside the leaves' outline
        cairo_save(cr);
        crown();
        cairo_clip(cr);
        const auto capEdge = [&] {
            const int drips = 7;
            cairo_move_to(cr, 0, p.h * (0.4 - lift));
            for (int i = 0; i < drips; ++i) {
                const double x0 = p.w * i / drips, x1 = p.w * (i + 1) / drips;
                const double low = p.h * (0.46 - lift + 0.08 * rnd(seed, 60 + i));
                cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, low, x0 + (x1 - x0) * 0.7, low, x1, p.h * (0.4 - lift));
            }
        };
        cairo_new_path(cr);
        capEdge();
        cairo_line_to(cr, p.w, 0);
        cairo_line_to(cr, 0, 0);
        cairo_close_path(cr);
        setCol(cr, hex(0xf6f9fc));
        cairo_fill(cr);
        cairo_new_path(cr);
        capEdge();
        setCol(cr, hex(0xb9cde0));
        cairo_set_line_width(cr, std::max(1.0, p.line() * 0.8));
        cairo_stroke(cr);
        cairo_restore(cr);
        if (standing) {
            // its foot in a drift of snow, clear of the frame's corners
            cairo_new_path(cr);
            cairo_move_to(cr, p.w * 0.06, p.h);
            cairo_curve_to(cr, p.w * 0.12, p.h * 0.84, p.w * 0.3, p.h * 0.8, p.w * 0.5, p.h * 0.83);
            cairo_curve_to(cr, p.w * 0.7, p.h * 0.8, p.w * 0.88, p.h * 0.84, p.w * 0.94, p.h);
            cairo_close_path(cr);
            setCol(cr, hex(0xf6f9fc));
            cairo_fill_preserve(cr);
            setCol(cr, hex(0xb9cde0));
            cairo_set_line_width(cr, std::max(1.0, p.line() * 0.8));
            cairo_stroke(cr);
        }
        return;
    }
    for (int i = 0; i < 4; ++i) {
        oval(cr, p.w * (0.25 + 0.17 * i), p.h * (0.5 - lift + 0.1 * rnd(seed, i)), p.w * 0.05, p.h * 0.05);
        setCol(cr, theme == "snow" ? kWhiteC : light(leaf, 0.35));
        cairo_fill(cr);
    }
    if (!standing) return;
    // tufts along the foot, over the leaves' lower edge, down to the ground
    drawFootTufts(p, leaf, seed, {0.1, 0.8, 0.74, 0.1, 0.75, 0.9});
}

// A tropical plant the beach stands in front of everything, rising from
// under the screen's bottom edge: a fan of long pointed leaves, each with its
// midrib, from a clump at its foot. Only its upper part is usually seen, so
// its outline is the leaves' tips, which read as a plant where a round crown
// read as a green blob.
void drawBeachFrontPlant(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Col leaf = t.leaf;
    const double m = 2 * p.line();
    const double foot = p.h - std::max(1.0, p.u);
    // a soft shadow on the ground under the clump
    for (int i = 0; i < 4; ++i) {
        const double k = 1 - 0.2 * i;
        oval(cr, p.w / 2, p.h * 0.93, p.w * 0.42 * k, p.h * 0.06 * k);
        setCol(cr, alpha(kInk, 0.12));
        cairo_fill(cr);
    }
    // the leaves, the outer ones first so the upright ones lie over them
    const int n = 9;
    const int order[n] = {0, 8, 1, 7, 2, 6, 3, 5, 4};
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        const double side = (i - (n - 1) / 2.0) / ((n - 1) / 2.0); // -1 .. 1
        const double bx = p.w * (0.5 + 0.16 * side);
        const double by = foot - p.h * 0.04;
        // outer leaves lean far and stay lower, the middle ones stand up
        const double reach = p.h * (0.95 - 0.4 * side * side) * (0.88 + 0.12 * rnd(seed, i));
        const double lean = side * (0.42 + 0.1 * rnd(seed, i + 20));
        const double tx = std::clamp(bx + std::sin(lean) * reach, m, p.w - m);
        const double ty = std::max(m, by - std::cos(lean) * reach);
        // the leaf bends outward near its tip
        const double bend = p.w * 0.08 * (side == 0 ? (rnd(seed, 40) - 0.5) : side);
        const double mx = (bx + tx) / 2 - bend * 0.3, my = (by + ty) / 2;
        const double half = p.w * (0.055 + 0.015 * rnd(seed, i + 60));
        // the normal to the leaf's line, for its width
        const double dx = tx - bx, dy = ty - by, len = std::hypot(dx, dy);
        const double nx = -dy / len, ny = dx / len;
        cairo_new_path(cr);
        cairo_move_to(cr, bx - nx * half * 0.4, by - ny * half * 0.4);
        cairo_curve_to(cr, mx - nx * half * 1.6, my - ny * half * 1.6, tx + bend - nx * half * 0.6,
                       ty - ny * half * 0.6 + p.h * 0.03, tx, ty);
        cairo_curve_to(cr, tx + bend + nx * half * 0.6, ty + ny * half * 0.6 + p.h * 0.03, mx + nx * half * 1.6,
                       my + ny * half * 1.6, bx + nx * half * 0.4, by + ny * half * 0.4);
        cairo_close_path(cr);
        const Col c = k % 2 ? dark(leaf, 0.82) : leaf;
        inked(p, c);
        // the midrib, from the foot most of the way to the tip
        cairo_new_path(cr);
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, mx, my, tx + bend * 0.8, ty + p.h * 0.05, tx + (bx - tx) * 0.08, ty + (by - ty) * 0.08);
        setCol(cr, light(c, 0.3));
        cairo_set_line_width(cr, std::max(1.0, p.line() * 0.6));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // tufts along the foot, over the leaves' lower ends, down to the ground
    drawFootTufts(p, leaf, seed, {0.12, 0.76, 0.8, 0.08, 0.7, 0.85});
}

// The plants the world map stands at its bottom corners, in front of the
// sea: foliage nearer than the map, coming in from under the screen's bottom
// edge (the map sets each one's foot below the screen) and leaning in toward
// the middle. Its foot is a thick clump cut by the frame's bottom edge and
// sides along the whole width, so the screen's edge cuts it as it cuts a
// shore in front of the viewer; a round crown on grass tufts read as a bush
// standing on the open sea. `right`: the plant of the right corner, which
// leans left.
void drawMapFrontFoliage(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed, bool right) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    // one drawing leaning to the right; the right corner's is its mirror
    if (right) {
        cairo_translate(cr, p.w, 0);
        cairo_scale(cr, -1, 1);
    }
    const double m = 2 * p.line();
    const bool snow = theme == "snow";
    // nearer than the map, so a shade darker than its land
    const Col leaf = theme == "swamp" ? dark(t.leaf, 0.8) : theme == "lagoon" ? mix(t.leaf, t.water, 0.25) : t.leaf;
    // The map sets every plant with its outer side on the screen's edge but
    // the swamp's left one, 70 points in from it.
    const bool outerOnEdge = !(theme == "swamp" && !right);
    // the clump's top edge: lobes of leaves (or a drift's soft bumps) across
    // the frame; its inner end, and its outer end where the frame's side is
    // not the screen's edge, comes down to the frame's bottom inside the
    // frame, so that no straight cut shows along the frame's side
    const auto clump = [&](double top) {
        const double x0 = p.w * 0.1, x1 = p.w * 0.86;
        cairo_new_path(cr);
        if (outerOnEdge) {
            cairo_move_to(cr, -m, p.h + m);
            cairo_line_to(cr, -m, p.h * top);
            cairo_line_to(cr, x0, p.h * top);
        } else {
            cairo_move_to(cr, p.w * 0.04, p.h + m);
            cairo_curve_to(cr, p.w * 0.04, p.h * 0.88, p.w * 0.06, p.h * top, x0, p.h * top);
        }
        const int lobes = 4;
        for (int i = 0; i < lobes; ++i) {
            const double a = x0 + (x1 - x0) * i / lobes, b = x0 + (x1 - x0) * (i + 1) / lobes;
            const double peak = p.h * (top - 0.05 - 0.05 * rnd(seed, 70 + i));
            cairo_curve_to(cr, a, peak, b, peak, b, p.h * top);
        }
        cairo_curve_to(cr, p.w * 0.93, p.h * top, p.w * 0.97, p.h * 0.95, p.w * 0.97, p.h + m);
        cairo_close_path(cr);
    };
    // a long pointed leaf from a foot below the frame, `lean` radians from
    // upright toward the middle, with its midrib
    const auto leafAt = [&](double fx, double lean, double reach, double half, const Col& c) {
        const double fy = p.h * 1.1;
        // the tip stays far enough in that the leaf's width stays inside
        const double tx = std::clamp(fx + std::sin(lean) * reach, p.w * 0.12, p.w * 0.85);
        const double ty = std::max(m, fy - std::cos(lean) * reach);
        const double dx = tx - fx, dy = ty - fy, len = std::hypot(dx, dy);
        const double nx = -dy / len, ny = dx / len;
        // it droops a little toward its lean near the tip
        const double sag = p.h * 0.06 * std::sin(lean);
        const double mx = (fx + tx) / 2, my = (fy + ty) / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, fx - nx * half * 0.5, fy - ny * half * 0.5);
        cairo_curve_to(cr, mx - nx * half * 1.5, my - ny * half * 1.5, tx - nx * half * 0.5, ty - ny * half * 0.5 + sag,
                       tx, ty + sag);
        cairo_curve_to(cr, tx + nx * half * 0.5, ty + ny * half * 0.5 + sag, mx + nx * half * 1.5, my + ny * half * 1.5,
                       fx + nx * half * 0.5, fy + ny * half * 0.5);
        cairo_close_path(cr);
        inked(p, c);
        cairo_new_path(cr);
        cairo_move_to(cr, fx, fy);
        cairo_curve_to(cr, mx, my, tx, ty + sag * 0.8, tx + (fx - tx) * 0.1, ty + sag + (fy - ty) * 0.1);
        setCol(cr, light(c, 0.3));
        cairo_set_line_width(cr, std::max(1.0, p.line() * 0.6));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    };
    if (snow) {
        // young firs rising out of a snow drift, snow on every tier
        const Col fir = dark(t.leaf, 0.9), white = hex(0xf6f9fc), shade = hex(0xb9cde0);
        const double firs[][3] = {{0.34, 0.97, 0.3}, {0.7, 0.72, 0.24}}; // middle x, height, half width
        for (int f = 0; f < 2; ++f) {
            const double cx = p.w * firs[f][0], top = p.h * (1 - firs[f][1]) + m, half = p.w * firs[f][2];
            const int tiers = 3;
            for (int i = 0; i < tiers; ++i) {
                const double y0 = top + (p.h - top) * 0.3 * i, y1 = y0 + (p.h - top) * 0.45;
                const double hw = half * (0.55 + 0.45 * (i + 1) / tiers);
                cairo_new_path(cr);
                cairo_move_to(cr, cx, y0);
                cairo_curve_to(cr, cx + hw * 0.3, y0 + (y1 - y0) * 0.5, cx + hw * 0.8, y1 - (y1 - y0) * 0.1, cx + hw,
                               y1);
                cairo_curve_to(cr, cx + hw * 0.3, y1 - (y1 - y0) * 0.08, cx - hw * 0.3, y1 - (y1 - y0) * 0.08, cx - hw,
                               y1);
                cairo_curve_to(cr, cx - hw * 0.8, y1 - (y1 - y0) * 0.1, cx - hw * 0.3, y0 + (y1 - y0) * 0.5, cx, y0);
                cairo_close_path(cr);
                inked(p, i % 2 ? dark(fir, 0.9) : fir);
                // the snow lying on the tier's upper slopes
                cairo_new_path(cr);
                cairo_move_to(cr, cx, y0);
                cairo_curve_to(cr, cx + hw * 0.2, y0 + (y1 - y0) * 0.3, cx + hw * 0.45, y0 + (y1 - y0) * 0.55,
                               cx + hw * 0.6, y0 + (y1 - y0) * 0.62);
                cairo_curve_to(cr, cx + hw * 0.2, y0 + (y1 - y0) * 0.5, cx - hw * 0.2, y0 + (y1 - y0) * 0.6,
                               cx - hw * 0.55, y0 + (y1 - y0) * 0.6);
                cairo_curve_to(cr, cx - hw * 0.4, y0 + (y1 - y0) * 0.5, cx - hw * 0.2, y0 + (y1 - y0) * 0.3, cx, y0);
                cairo_close_path(cr);
                fillStroke(p, white, shade, std::max(1.0, p.line() * 0.6));
            }
        }
        clump(0.8);
        fillStroke(p, white, shade, p.line());
        cairo_restore(cr);
        return;
    }
    // the leaves behind, then the clump at their feet, then the leaves in
    // front, so that the foot is a mass and the leaves rise out of it
    const double width = theme == "swamp" ? 0.04 : theme == "beach" ? 0.065 : 0.09;
    const int back = theme == "swamp" ? 7 : 5;
    for (int i = 0; i < back; ++i) {
        const double k = back == 1 ? 0.5 : static_cast<double>(i) / (back - 1);
        const double lean = -0.35 + 1.15 * k + 0.1 * (rnd(seed, i) - 0.5);
        const double reach = p.h * (1.0 - 0.35 * k) * (0.9 + 0.1 * rnd(seed, i + 10));
        leafAt(p.w * (0.2 + 0.5 * k), lean, reach, p.w * width * (0.9 + 0.2 * rnd(seed, i + 20)),
               i % 2 ? dark(leaf, 0.85) : dark(leaf, 0.72));
    }
    if (theme == "swamp") {
        // bulrushes standing among the reeds: a brown head on a stalk
        for (int i = 0; i < 2; ++i) {
            const double x = p.w * (0.38 + 0.3 * i), top = p.h * (0.08 + 0.18 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, x - p.w * 0.05 * i, p.h);
            cairo_line_to(cr, x, top);
            setCol(cr, dark(leaf, 0.6));
            cairo_set_line_width(cr, std::max(1.0, p.line() * 0.8));
            cairo_stroke(cr);
            rrect(cr, x - p.w * 0.045, top + p.h * 0.04, p.w * 0.09, p.h * 0.16, p.w * 0.045);
            inked(p, hex(0x6a4228));
        }
    }
    clump(0.78);
    inked(p, dark(leaf, 0.6));
    const int front = 4;
    for (int i = 0; i < front; ++i) {
        const double k = static_cast<double>(i) / (front - 1);
        const double lean = -0.15 + 1.0 * k + 0.1 * (rnd(seed, i + 30) - 0.5);
        const double reach = p.h * (0.75 - 0.25 * k) * (0.9 + 0.1 * rnd(seed, i + 40));
        leafAt(p.w * (0.15 + 0.6 * k), lean, reach, p.w * width * 1.1, i % 2 ? leaf : dark(leaf, 0.9));
    }
    cairo_restore(cr);
}

void drawHole(const Pen& p, const Theme& t) {
    cairo_t* cr = p.cr;
    oval(cr, p.w / 2, p.h / 2, p.w / 2 - p.line(), p.h / 2 - p.line());
    fillStroke(p, dark(t.soil, 0.8), dark(t.soil, 0.5), p.line() * 2);
    oval(cr, p.w / 2, p.h * 0.55, p.w * 0.4, p.h * 0.35);
    radial(cr, p.w / 2, p.h * 0.6, p.w * 0.4, hex(0x0a0806), hex(0x2a2018));
    cairo_fill(cr);
}

void drawCrate(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = hex(0xb07a44);
    if (w.has("barrel")) {
        // A barrel on its side when its frame is wide, else standing: bulging
        // staves, darker at the ends, bound by two iron hoops.
        const bool lying = p.w > p.h;
        cairo_save(cr);
        if (lying) {
            cairo_translate(cr, p.w, 0);
            cairo_rotate(cr, M_PI / 2);
        }
        const double W = lying ? p.h : p.w, H = lying ? p.w : p.h;
        const double bulge = W * 0.08;
        auto outline = [&]() {
            cairo_new_path(cr);
            cairo_move_to(cr, bulge + lw, lw);
            cairo_line_to(cr, W - bulge - lw, lw);
            cairo_curve_to(cr, W + bulge * 0.2, H * 0.3, W + bulge * 0.2, H * 0.7, W - bulge - lw, H - lw);
            cairo_line_to(cr, bulge + lw, H - lw);
            cairo_curve_to(cr, -bulge * 0.2, H * 0.7, -bulge * 0.2, H * 0.3, bulge + lw, lw);
            cairo_close_path(cr);
        };
        outline();
        shadeAndInk(cr, 0, 0, W, 0, {{0, 0.45, 0.28, 0.14}, {0.4, 0.78, 0.52, 0.28}, {1, 0.42, 0.26, 0.13}}, lw);
        cairo_save(cr);
        outline();
        cairo_clip(cr);
        for (int i = 1; i < 5; ++i) // the staves' joints
            strokeLine(p, W * i / 5.0, 0, W * i / 5.0, H, std::max(1.0, lw * 0.5), dark(wood, 0.55));
        for (double y : {H * 0.2, H * 0.8}) { // the hoops
            cairo_rectangle(cr, 0, y - H * 0.045, W, H * 0.09);
            setCol(cr, hex(0x5a5e66));
            cairo_fill_preserve(cr);
            setCol(cr, kInk);
            cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        cairo_restore(cr);
        return;
    }
    if (w.any({"box", "crate"}) && p.w < p.h * 2.5) {
        rrect(cr, lw, lw, p.w - 2 * lw, p.h - 2 * lw, lw);
        inked(p, wood);
        cairo_rectangle(cr, lw * 3, lw * 3, p.w - 6 * lw, p.h - 6 * lw);
        setCol(cr, dark(wood, 0.45));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        strokeLine(p, lw * 3, lw * 3, p.w - 3 * lw, p.h - 3 * lw, lw * 2, dark(wood, 0.7));
        return;
    }
    // planks
    const int planks = std::max(1, static_cast<int>(std::round(p.h / std::max(8.0 * p.u, p.w * 0.12))));
    for (int i = 0; i < planks; ++i) {
        double y = p.h * i / planks;
        rrect(cr, lw / 2, y + lw / 2, p.w - lw, p.h / planks - lw, lw);
        inked(p, i & 1 ? wood : light(wood, 0.1));
        oval(cr, p.w * 0.06, y + p.h / planks / 2, lw, lw);
        setCol(cr, kInk);
        cairo_fill(cr);
    }
}

// A surfboard or a ski, its length along the frame's long side (upright in
// a frame taller than wide): a rounded board in one bright colour with a
// stripe down its middle; a ski is narrower, with a turned-up tip and a
// binding.
void drawBoard(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const bool upright = p.h >= p.w;
    const double len = upright ? p.h : p.w, wide = upright ? p.w : p.h;
    cairo_save(cr);
    if (!upright) {
        cairo_translate(cr, p.w, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    const bool ski = w.has("skis");
    const Col colour = ski ? hex(0xe84a4a) : w.has("boss") ? hex(0xf0a02a) : hex(0x2ab0c8);
    rrect(cr, lw / 2, lw / 2, wide - lw, len - lw, (wide - lw) / 2);
    fillStroke(p, colour, dark(colour, 0.45), lw);
    if (ski) {
        // the tip, turned up, lighter; the binding at the middle
        rrect(cr, lw, lw, wide - 2 * lw, len * 0.12, (wide - 2 * lw) / 2);
        setCol(cr, light(colour, 0.35));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, len * 0.46, wide, len * 0.08);
        setCol(cr, hex(0x3a4048));
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, wide * 0.4, len * 0.1, wide * 0.2, len * 0.8);
        setCol(cr, alpha(kWhiteC, 0.85));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawPipe(const Pen& p) {
    cairo_t* cr = p.cr;
    const bool across = p.w >= p.h;
    const Col metal = hex(0x8a949e);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_pattern_t* g = across ? cairo_pattern_create_linear(0, 0, 0, p.h) : cairo_pattern_create_linear(0, 0, p.w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.35, 0.38, 0.42);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 0.82, 0.86, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.3, 0.33, 0.36);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    (void)metal;
}

// A cord along the frame's long side, rounded by its shading and opaque to
// its ends, so that a stretched or turned piece shows one colour down its
// middle.
void drawRope(const Pen& p) {
    cairo_t* cr = p.cr;
    const bool across = p.w >= p.h;
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_pattern_t* g = across ? cairo_pattern_create_linear(0, 0, 0, p.h) : cairo_pattern_create_linear(0, 0, p.w, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.33, 0.18);
    cairo_pattern_add_color_stop_rgb(g, 0.3, 0.62, 0.48, 0.28);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 0.62, 0.48, 0.28);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.33, 0.18);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
}

void drawCloud(const Pen& p) {
    cloudShape(p, p.w / 2, p.h * 0.6, std::min(p.w * 0.2, p.h * 0.4), alpha(kWhiteC, 0.92));
}

// Where the night city's towers fade out toward their feet, shares of the
// frame's height from its top.
constexpr double kTowerFadeFrom = 0.7, kTowerFadeTo = 0.93;

// The swamp's hills: two forested ranges whose foot fades into the mist
// over the far marsh, and along the marsh pools with a shine on them, clumps
// of reeds and dark tussocks. Nothing reaches the frame's sides (the level
// lays the frames side by side) or its last rows (which meet the strip).
void drawSwampHills(const Pen& p, uint32_t seed) {
    const Theme& t = themeNamed("swamp");
    cairo_t* cr = p.cr;
    const Col far = swampMarshFar();
    hillRange(p, 0.3, 0.22, mix(t.far, t.skyBottom, 0.2), seed, false);
    hillRange(p, 0.52, 0.14, t.hill, seed + 1, false);
    // the forest's foot sinks into the mist over the marsh
    const double mist = p.h * 0.6, marsh = p.h * 0.8;
    cairo_rectangle(cr, 0, mist, p.w, p.h - mist);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, mist, 0, marsh);
    cairo_pattern_add_color_stop_rgba(g, 0, far.r, far.g, far.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.6, far.r, far.g, far.b, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, far.r, far.g, far.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // what stands in the marsh, kept off the sides and the last rows
    const double side = p.w * 0.03, low = p.h - std::max(3.0, p.h * 0.05);
    // the water mirrors the pale sky
    const Col pool = mix(hex(0xa8cfd0), t.skyBottom, 0.2);
    const Col reed = mix(dark(t.hill, 0.7), far, 0.15), tuft = mix(dark(t.hill, 0.9), far, 0.25);
    const int pools = 6;
    for (int i = 0; i < pools; ++i) {
        const double rx = p.w * (0.045 + 0.035 * rnd(seed, 300 + i)), ry = p.h * (0.035 + 0.015 * rnd(seed, 310 + i));
        const double cx = std::clamp(p.w * (i + 0.2 + 0.6 * rnd(seed, 320 + i)) / pools, side + rx, p.w - side - rx);
        const double cy = std::min(low - ry, p.h * (0.8 + 0.12 * rnd(seed, 330 + i)));
        // a pool: pale water with a soft rim and a glint along it
        softOval(cr, cx, cy, rx, ry, {{0, alpha(pool, 0.95)}, {0.7, alpha(pool, 0.85)}, {1, alpha(pool, 0)}});
        for (int k = 0; k < 2; ++k) {
            const double gx = cx - rx * (0.5 - 0.45 * k), gy = cy - ry * (0.25 - 0.4 * k);
            strokeLine(p, gx, gy, gx + rx * (0.45 - 0.15 * k), gy, std::max(1.0, p.h * 0.012),
                       alpha(light(pool, 0.75), 0.9 - 0.25 * k));
        }
        // reeds at one end of the pool and a tussock at the other
        const double foot = cy + ry * 0.3;
        const int reeds = 4 + static_cast<int>(4 * rnd(seed, 340 + i));
        const double rxs = cx + rx * (rnd(seed, 350 + i) < 0.5 ? -0.85 : 0.75);
        for (int k = 0; k < reeds; ++k) {
            const double x = std::clamp(rxs + p.w * 0.004 * (k - reeds / 2.0), side, p.w - side);
            const double hgt = p.h * (0.08 + 0.09 * rnd(seed, 360 + 10 * i + k));
            strokeLine(p, x, foot, x + p.w * 0.002 * (rnd(seed, 380 + 10 * i + k) - 0.5) * 4, foot - hgt,
                       std::max(1.0, p.h * 0.008), reed);
        }
        const double tx = std::clamp(cx - (rxs - cx) * 1.1, side + p.w * 0.015, p.w - side - p.w * 0.015);
        oval(cr, tx, foot, p.w * 0.015, p.h * 0.03);
        setCol(cr, tuft);
        cairo_fill(cr);
    }
}

void drawHills(const Pen& p, const std::string& theme, uint32_t seed, bool opaque) {
    const Theme& t = themeNamed(theme);
    if (opaque) {
        // the sky behind stays the flat colour of the horizon, so that the
        // picture meets the sky the scene paints above it
        cairo_rectangle(p.cr, 0, 0, p.w, p.h);
        setCol(p.cr, t.skyBottom);
        cairo_fill(p.cr);
    }
    if (theme == "city") {
        // Towers of the night city the roofs stand above: dark walls with a
        // window lit here and there, fading into the dusk toward their feet
        // where the mist lies; no daylight on their bricks. Their feet fade
        // out to nothing above the frame's foot (the level stands them 1/18
        // of the frame over it): a tower never ends in a straight edge
        // across the night, wherever the mist in front of it lies.
        cairo_push_group(p.cr);
        for (int i = 0; i < 8; ++i) {
            const double bw = p.w / 8 * 0.9, bh = p.h * (0.45 + 0.45 * rnd(seed, i)), x = p.w * i / 8.0;
            const uint32_t bs = seed + i;
            const Col wall = mix(hex(0x2a3150), hex(0x3c3048), rnd(bs, 7));
            cairo_rectangle(p.cr, x, p.h - bh, bw, bh);
            inked(p, wall);
            const int cols = std::max(1, static_cast<int>(bw / std::max(6.0 * p.u, bh / 6)));
            const int rows = std::max(1, static_cast<int>(bh / (bw / cols * 1.3)));
            const double cw = bw / cols, ch = bh / rows;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const bool lit = rnd(bs, r * 31 + c) > 0.78;
                    cairo_rectangle(p.cr, x + c * cw + cw * 0.25, p.h - bh + r * ch + ch * 0.22, cw * 0.5, ch * 0.45);
                    setCol(p.cr, lit ? hex(0xf2c860) : dark(wall, 0.7));
                    cairo_fill(p.cr);
                }
            cairo_rectangle(p.cr, x, p.h - bh * 0.5, bw, bh * 0.5);
            vgrad(p.cr, p.h - bh * 0.5, p.h, alpha(hex(0x1c2038), 0), alpha(hex(0x1c2038), 0.7));
            cairo_fill(p.cr);
        }
        cairo_pattern_t* towers = cairo_pop_group(p.cr);
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, p.h * kTowerFadeFrom, 0, p.h * kTowerFadeTo);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
        cairo_set_source(p.cr, towers);
        cairo_mask(p.cr, fade);
        cairo_pattern_destroy(fade);
        cairo_pattern_destroy(towers);
        return;
    }
    hillRange(p, 0.35, 0.25, mix(t.far, t.skyBottom, 0.2), seed, theme == "snow");
    if (theme == "snow") {
        // snowy caps
        hillRange(p, 0.6, 0.15, t.hill, seed + 1, false);
    } else {
        hillRange(p, 0.6, 0.15, t.hill, seed + 1, false);
    }
}

// A palm's crown in a frame of its own, its hub at the middle of the
// frame's bottom where the trunk's top meets it: fronds arch up and out and
// droop back, all inside the frame.
void palmCrown(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double m = 3 * p.line(), hx = p.w / 2, hy = p.h - m;
    const double reach = std::min(p.w / 2 - m, (p.h - 2 * m) * 1.1);
    for (int i = 0; i < 7; ++i) {
        const double a = -M_PI + (i + 0.5) * M_PI / 7 + (rnd(seed, i) - 0.5) * 0.2;
        const double l = reach * (0.75 + 0.25 * rnd(seed, i + 10));
        const double ex = hx + std::cos(a) * l, ey = std::min(hy, hy + std::sin(a) * l * 0.55 + l * 0.25);
        const double cx = hx + std::cos(a) * l * 0.5, cy = std::max(m, hy + std::sin(a) * l * 0.9);
        cairo_new_path(cr);
        cairo_move_to(cr, hx, hy);
        cairo_curve_to(cr, cx, cy - l * 0.12, ex, std::max(m, cy), ex, ey);
        cairo_curve_to(cr, ex, cy + l * 0.1, cx, cy + l * 0.14, hx, hy);
        inked(p, i & 1 ? t.leaf : dark(t.leaf, 0.85));
    }
    oval(cr, hx, hy - p.u * 2, p.u * 7, p.u * 5);
    inked(p, dark(t.trunk, 0.9));
}

// A piece of palm trunk the game stretches down from the crown: the bark's
// rings run from the frame's top to its bottom, its sides stay inside.
void palmTrunk(const Pen& p, const Theme& t) {
    cairo_t* cr = p.cr;
    const double m = std::max(p.u, p.w * 0.12);
    cairo_rectangle(cr, m, 0, p.w - 2 * m, p.h);
    setCol(cr, t.trunk);
    cairo_fill(cr);
    cairo_rectangle(cr, m, 0, p.u * 1.2, p.h);
    cairo_rectangle(cr, p.w - m - p.u * 1.2, 0, p.u * 1.2, p.h);
    setCol(cr, dark(t.trunk, 0.5));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double y = p.h * (i + 0.5) / 4;
        strokeLine(p, m + p.u, y, p.w - m - p.u, y + p.h * 0.04, std::max(1.0, p.u), dark(t.trunk, 0.65));
    }
}

void drawSwampDetailThing(const Pen& p, const Theme& t, const Words& w);

// A thing in the swamp's middle distance (the level sets these along the
// far bank, where the fog lies over their feet): a clump of reeds with
// cattails, a dead snag, a mossy boulder, a dark shrub, or reeds by a shrub,
// one by each number of the frame. Solid and outlined like the nearer
// scenery, and dark enough to stay things in the fog that lies over them.
// The level hangs them over the flat marsh, so each stands on a tussock of
// its own with a wet shine beside it, and its foot sinks into it: nothing
// ends in a straight cut along the frame's bottom, and the tussock fades
// out to every side.
void drawSwampDetail(const Pen& p, const Theme& t, const Words& w) {
    cairo_t* cr = p.cr;
    const double foot = p.h * 0.88;
    const Col ground = mix(swampMarshNear(), t.hill, 0.45);
    softOval(cr, p.w / 2, foot, p.w * 0.48, p.h * 0.08,
             {{0, alpha(ground, 1)}, {0.7, alpha(ground, 0.95)}, {1, alpha(ground, 0)}});
    const Col shine = light(mix(t.water, t.skyBottom, 0.5), 0.5);
    strokeLine(p, p.w * 0.14, foot + p.h * 0.025, p.w * 0.3, foot + p.h * 0.025, std::max(1.0, p.h * 0.018),
               alpha(shine, 0.8));
    strokeLine(p, p.w * 0.68, foot + p.h * 0.035, p.w * 0.8, foot + p.h * 0.035, std::max(1.0, p.h * 0.014),
               alpha(shine, 0.6));
    cairo_push_group(cr);
    drawSwampDetailThing(Pen{cr, p.w, foot + p.h * 0.03, p.u}, t, w);
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, foot - p.h * 0.1, 0, foot + p.h * 0.03);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
}

// The thing itself, standing on its pen's bottom.
void drawSwampDetailThing(const Pen& p, const Theme& t, const Words& w) {
    cairo_t* cr = p.cr;
    int kind = 1;
    for (const auto& token : w.tokens)
        if (!token.empty() && std::isdigit(static_cast<unsigned char>(token[0]))) kind = std::stoi(token);
    const uint32_t seed = 7919u * static_cast<uint32_t>(kind);
    const Col haze = t.skyBottom;
    const Col leaf = mix(dark(t.leaf, 0.62), haze, 0.05), reed = mix(hex(0x4f6a2a), haze, 0.05);
    const Col stone = mix(dark(t.rock, 0.7), haze, 0.05), bark = mix(hex(0x4a3a2c), haze, 0.05);
    const double m = 2 * p.line(), bottom = p.h - std::max(1.0, p.u);
    auto reeds = [&](double x0, double x1, double height, int n) {
        for (int i = 0; i < n; ++i) {
            const double x = x0 + (x1 - x0) * (i + 0.5) / n, lean = p.w * 0.05 * (rnd(seed, 20 + i) - 0.5);
            const double tip = bottom - height * (0.6 + 0.4 * rnd(seed, 30 + i)), half = p.w * 0.018;
            cairo_new_path(cr);
            cairo_move_to(cr, x - half, bottom);
            cairo_curve_to(cr, x - half, bottom - height * 0.4, x + lean, tip + height * 0.2, x + lean, tip);
            cairo_curve_to(cr, x + lean, tip + height * 0.2, x + half, bottom - height * 0.4, x + half, bottom);
            cairo_close_path(cr);
            inked(p, i & 1 ? reed : dark(reed, 0.85));
            if (i % 3 == 1) {
                // a cattail's brown head under the stem's tip
                rrect(cr, x + lean * 0.9 - p.w * 0.02, tip + height * 0.08, p.w * 0.04, height * 0.16, p.w * 0.02);
                inked(p, bark);
            }
        }
    };
    auto shrub = [&](double x0, double x1, double height) {
        cairo_new_path(cr);
        const int n = 4;
        const double r = (x1 - x0) / (n + 1);
        for (int i = 0; i < n; ++i)
            oval(cr, x0 + r * (i + 1), bottom - height * (0.45 + 0.12 * std::sin(M_PI * (i + 0.5) / n)), r * 1.05,
                 height * 0.45);
        cairo_rectangle(cr, x0 + r * 0.5, bottom - height * 0.45, x1 - x0 - r, height * 0.45);
        blobInked(p, leaf);
        for (int i = 0; i < 3; ++i) {
            oval(cr, x0 + r * (1.2 + i), bottom - height * (0.62 + 0.1 * rnd(seed, 40 + i)), r * 0.25, height * 0.07);
            setCol(cr, light(leaf, 0.25));
            cairo_fill(cr);
        }
    };
    switch (kind) {
    case 2: {
        // a dead snag: a broken trunk with a bare branch, moss on its side
        const double x = p.w * 0.5, half = p.w * 0.09, top = m + p.h * 0.1;
        cairo_new_path(cr);
        cairo_move_to(cr, x - half * 1.6, bottom);
        cairo_curve_to(cr, x - half, bottom - p.h * 0.1, x - half, top + p.h * 0.2, x - half * 0.8, top + p.h * 0.08);
        cairo_line_to(cr, x - half * 0.2, top + p.h * 0.14);
        cairo_line_to(cr, x + half * 0.3, top);
        cairo_line_to(cr, x + half * 0.9, top + p.h * 0.12);
        cairo_curve_to(cr, x + half, top + p.h * 0.3, x + half, bottom - p.h * 0.1, x + half * 1.6, bottom);
        cairo_close_path(cr);
        inked(p, bark);
        strokeLine(p, x + half * 0.6, top + p.h * 0.36, x + p.w * 0.3, top + p.h * 0.18, std::max(2.0, p.w * 0.035),
                   bark);
        oval(cr, x - half * 0.5, bottom - p.h * 0.25, half * 0.45, p.h * 0.16);
        setCol(cr, leaf);
        cairo_fill(cr);
        reeds(p.w * 0.12, p.w * 0.34, p.h * 0.3, 3);
        break;
    }
    case 3: {
        // a mossy boulder with reeds at its side
        cairo_new_path(cr);
        const int n = 9;
        for (int i = 0; i < n; ++i) {
            const double a = M_PI + i * M_PI / (n - 1), k = 0.85 + 0.15 * rnd(seed, i);
            const double x = p.w * 0.42 + std::cos(a) * p.w * 0.3 * k, y = bottom + std::sin(a) * p.h * 0.55 * k;
            if (i == 0)
                cairo_move_to(cr, x, bottom);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        inked(p, stone);
        oval(cr, p.w * 0.4, bottom - p.h * 0.45, p.w * 0.2, p.h * 0.1);
        setCol(cr, leaf);
        cairo_fill(cr);
        reeds(p.w * 0.66, p.w * 0.9, p.h * 0.6, 4);
        break;
    }
    case 4:
        shrub(m + p.w * 0.06, p.w - m - p.w * 0.06, p.h * 0.7);
        break;
    case 5:
        shrub(m + p.w * 0.04, p.w * 0.62, p.h * 0.55);
        reeds(p.w * 0.56, p.w - m - p.w * 0.06, p.h * 0.85, 5);
        break;
    default:
        reeds(m + p.w * 0.12, p.w - m - p.w * 0.12, p.h * 0.9, 8);
        break;
    }
}

// A distant island or hump of land standing on its own in the frame: it
// rises from the bottom edge inside a margin and peaks inside the top.
void landSilhouette(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double m = std::max(2 * p.line(), p.w * 0.04);
    const int n = 6;
    for (int layer = 0; layer < 2; ++layer) {
        const double inset = m + layer * p.w * 0.08, topMin = p.h * (layer ? 0.35 : 0.08);
        cairo_new_path(cr);
        cairo_move_to(cr, inset, p.h);
        for (int i = 0; i <= n; ++i) {
            const double fx = static_cast<double>(i) / n, x = inset + (p.w - 2 * inset) * fx;
            const double hump = std::sin(fx * M_PI);
            const double y = p.h - (p.h - topMin) * hump * (0.75 + 0.25 * rnd(seed + layer, i));
            if (i == 0 || (theme == "snow" && i < n))
                cairo_line_to(cr, x, y);
            else
                cairo_curve_to(cr, x - (p.w - 2 * inset) / n * 0.6, y, x - (p.w - 2 * inset) / n * 0.3, y, x, y);
        }
        cairo_line_to(cr, p.w - inset, p.h);
        cairo_close_path(cr);
        fillStroke(p, layer ? t.hill : mix(t.far, t.skyBottom, 0.15), dark(layer ? t.hill : t.far, 0.7),
                   std::max(1.0, p.line() * 0.6));
    }
}

// The lagoon's town stands on a beach along the water. The middle horizon
// row lays "lagoon_horizon_pattern_1" with the houses' feet near its foot
// and "..._3" 15 points lower under it, over the water's surface: the upper
// picture's hills end in a sandy beach, even in colour along its foot, and
// the lower one's 15-point strip under it carries that sand down to a
// wavy line of surf and shallow water, whose foot (the picture's lowest ten
// points, drawn blended) fades out into the water's surface. The band so
// never ends in a straight line over the water.
constexpr double kLagoonShoreFade = 10; // points at the lower picture's foot
const Col kLagoonSand = hex(0xe4d2a2);

// Where a wave of `cycles` whole periods across the frame is at x, in
// [-1, 1]: the tiles of a row join with it.
double tiledWave(const Pen& p, double x, int cycles, double phase) {
    return std::sin(2 * M_PI * cycles * x / p.w + phase);
}

void drawLagoonTownShore(const Pen& p, bool lowerRow, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Theme& t = themeNamed("lagoon");
    const double u = p.u;
    auto yb = [&](double v) { return p.h - v * u; }; // points above the foot
    const double ph1 = rnd(seed, 1) * 2 * M_PI, ph2 = rnd(seed, 2) * 2 * M_PI;
    const int steps = static_cast<int>(p.w / (4 * u));
    auto curve = [&](auto&& v) {
        cairo_move_to(cr, 0, yb(v(0.0)));
        for (int i = 1; i <= steps; ++i) {
            const double x = p.w * i / steps;
            cairo_line_to(cr, x, yb(v(x)));
        }
    };
    if (!lowerRow) {
        // the beach at the hills' foot, the houses standing on it
        auto foot = [&](double x) { return 21 + 3 * tiledWave(p, x, 7, ph1) + 1.5 * tiledWave(p, x, 17, ph2); };
        curve(foot);
        cairo_line_to(cr, p.w, p.h);
        cairo_line_to(cr, 0, p.h);
        cairo_close_path(cr);
        vgrad(cr, yb(22), yb(5), light(kLagoonSand, 0.25), kLagoonSand);
        cairo_fill(cr);
        curve(foot);
        setCol(cr, alpha(dark(t.hill, 0.7), 0.7));
        cairo_set_line_width(cr, 1.2 * u);
        cairo_stroke(cr);
        return;
    }
    const Col shallow = mix(light(t.water, 0.5), hex(0xa8eadc), 0.6), deep = light(t.water, 0.5);
    cairo_rectangle(cr, 0, yb(30), p.w, 30 * u);
    setCol(cr, kLagoonSand);
    cairo_fill(cr);
    auto shore = [&](double x) { return 10 + 2 * tiledWave(p, x, 5, ph2) + 1 * tiledWave(p, x, 13, ph1); };
    // wet sand toward the water
    curve([&](double x) { return shore(x) + 4; });
    for (int i = steps; i >= 0; --i) {
        const double x = p.w * i / steps;
        cairo_line_to(cr, x, yb(shore(x)));
    }
    cairo_close_path(cr);
    vgrad(cr, yb(14), yb(8), kLagoonSand, mix(kLagoonSand, hex(0x9c8a66), 0.6));
    cairo_fill(cr);
    // the shallow water, deepening toward the foot
    curve(shore);
    cairo_line_to(cr, p.w, p.h);
    cairo_line_to(cr, 0, p.h);
    cairo_close_path(cr);
    vgrad(cr, yb(11), yb(4), shallow, deep);
    cairo_fill(cr);
    // surf along the line, and a broken fainter line under it
    curve(shore);
    setCol(cr, alpha(kWhiteC, 0.9));
    cairo_set_line_width(cr, 1.6 * u);
    cairo_stroke(cr);
    std::vector<double> dash = {14 * u, 9 * u};
    cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), 0);
    curve([&](double x) { return shore(x) - 2.5; });
    setCol(cr, alpha(kWhiteC, 0.4));
    cairo_set_line_width(cr, 1.0 * u);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// A distant island of the beach's sea. The level stands the frame's foot 30
// to 90 points under the horizon, out on the open sea, so the frame's foot
// must never show as a straight cut across the water: the land comes down
// to a waterline a fifth of the frame above its foot, where a line of white
// surf runs along its base, and under it the island's darker reflection
// fades out into the sea, leaving the frame's foot clear.
constexpr double kIslandWaterline = 0.8;  // share of the frame's height from its top
constexpr double kIslandWaterlineUp = 40; // the same in points above the frame's foot (200 high)

void drawIslandInSea(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double water = p.h * kIslandWaterline;
    // the land, reaching a little under the waterline where the surf hides
    // its base
    cairo_push_group(cr);
    landSilhouette(Pen{cr, p.w, water + 2 * p.u, p.u}, t, "beach", seed);
    cairo_pattern_t* land = cairo_pop_group(cr);
    // its reflection: the land upside down and squashed, in the sea's blue,
    // fading out well before the frame's foot
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, water);
    cairo_scale(cr, 1, -0.35);
    cairo_translate(cr, 0, -water);
    cairo_set_source(cr, land);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, alpha(dark(t.water, 0.55), 0.6));
    cairo_fill(cr);
    cairo_pattern_t* mirrored = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, water, p.w, p.h - water);
    cairo_clip(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, water, 0, water + (p.h - water) * 0.8);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, mirrored);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_restore(cr);
    cairo_pattern_destroy(mirrored);
    // the land over its reflection, cut at the waterline
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, p.w, water + p.u);
    cairo_clip(cr);
    cairo_set_source(cr, land);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(land);
    // surf breaking along the base: a broken white line of foam a little
    // wider than the land, thinning out at its ends, and a fainter line
    // under it
    const double m = std::max(2 * p.line(), p.w * 0.04), x0 = m - 4 * p.u, x1 = p.w - m + 4 * p.u;
    const int n = 18;
    for (int row = 0; row < 2; ++row) {
        const double y = water + row * 3.5 * p.u;
        for (int i = 0; i < n; ++i) {
            const double f = (i + 0.5) / n, x = x0 + (x1 - x0) * f;
            const double end = std::min(1.0, std::sin(f * M_PI) * 2.5);
            const double rx = (x1 - x0) / n * (0.55 + 0.3 * rnd(seed + row, i)) * (row ? 0.8 : 1.0);
            oval(cr, x, y + (rnd(seed + 7 + row, i) - 0.5) * p.u, rx, (row ? 1.0 : 1.8) * p.u * (0.6 + 0.4 * end));
            setCol(cr, alpha(kWhiteC, (row ? 0.45 : 0.9) * end));
            cairo_fill(cr);
        }
    }
}

// The water round a distant island's foot, behind the island: the same
// waterline, with light ripples spreading out past the island's sides on
// the sea and a soft glint of surf along the line; nothing above the line.
void drawIslandRipples(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double water = p.h - kIslandWaterlineUp * p.u, m = 4 * p.u;
    cairo_save(cr);
    cairo_rectangle(cr, 0, water - 2 * p.u, p.w, p.h);
    cairo_clip(cr);
    oval(cr, p.w / 2, water, p.w / 2 - m, 2.5 * p.u);
    radial(cr, p.w / 2, water, p.w / 2 - m, alpha(kWhiteC, 0.45), alpha(kWhiteC, 0));
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i) {
        const double r = rnd(seed, i), depth = (i % 5 + 1) / 6.0;
        const double y = water + depth * (p.h - water - 3 * p.u);
        const double len = (0.1 + 0.12 * rnd(seed, i + 20)) * p.w * (1 - 0.5 * depth);
        // out at the sides of the island, where the sea shows around it
        const double x = (i & 1) ? m + len / 2 + r * p.w * 0.12 : p.w - m - len / 2 - r * p.w * 0.12;
        cairo_move_to(cr, x - len / 2, y);
        cairo_line_to(cr, x + len / 2, y);
        cairo_pattern_t* g = cairo_pattern_create_linear(x - len / 2, 0, x + len / 2, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.7 * (1 - 0.5 * depth));
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 1.2 * p.u);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A tree of the swamp's far layer. The level hangs these tall frames so high
// behind the far hills that often only a band under the crown shows below
// the screen's top, and where that band lies moves with the camera: what
// shows there must read as a tree's leaves, never as a bare piece of trunk,
// a cut or ground floating in the sky. So each is a weeping swamp tree: a
// curtain of leafy fronds (and grey-green moss) hangs from its crown over
// the trunk, down into the haze, where everything fades out row by row well
// before the frame's bottom, which stays clear. The crown, a little lighter
// in the haze, stays inside the frame.
constexpr double kFarTreeFoot = 0.36;    // where the fronds have faded out, a share of the height from the bottom
constexpr double kFarTreeFadeTop = 0.52; // where they start to fade, a share of the height from the top

// A frond hanging from (x, y0) to its tip at y1, half as wide as `half` at
// its top and swaying by `sway` at its tip; added to the current path.
void frondPath(cairo_t* cr, double x, double y0, double y1, double half, double sway) {
    // round the same way as an oval's arc, so that a frond laid over the
    // crown fills with it instead of cutting a hole
    const double len = y1 - y0;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + half, y0);
    cairo_curve_to(cr, x + half, y0 + len * 0.5, x + half * 0.5 + sway, y1 - len * 0.2, x + sway, y1);
    cairo_curve_to(cr, x - half * 0.5 + sway, y1 - len * 0.2, x - half, y0 + len * 0.5, x - half, y0);
    cairo_close_path(cr);
}

void drawFarTree(const Pen& p, const Theme& t, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, cx = W * (0.47 + 0.06 * rnd(seed, 1));
    const double foot = H * (1 - kFarTreeFoot), fadeTop = H * kFarTreeFadeTop;
    const Col haze = t.skyBottom;
    const Col bark = mix(t.trunk, haze, 0.15), leaf = mix(dark(t.leaf, 0.85), haze, 0.18);
    const Col shade = dark(leaf, 0.8), moss = mix(leaf, hex(0xa0aa8c), 0.3);
    const double m = 2 * p.line(), top = m + H * 0.01 * rnd(seed, 2);
    const double crownBottom = H * (0.38 + 0.03 * rnd(seed, 3));
    const double rx = std::min(W / 2 - m - std::abs(cx - W / 2), W * (0.4 + 0.06 * rnd(seed, 4)));
    const double ry = (crownBottom - top) / 2, cy = top + ry;
    const double tw = W * (0.12 + 0.03 * rnd(seed, 5));
    // the curtain's span: inside the crown, and the frame's sides clear
    const double spanL = std::max(cx - rx * 0.9, m + W * 0.06), spanR = std::min(cx + rx * 0.9, W - m - W * 0.06);
    cairo_push_group(cr);
    // the trunk, behind the fronds, down past where they have faded out
    cairo_new_path(cr);
    cairo_rectangle(cr, cx - tw / 2, cy, tw, foot + H * 0.02 - cy);
    inked(p, bark);
    // the back fronds, in the crown's shade: the longest, every one past the
    // fade's end, so the curtain thins only with the haze
    // (the outer ones shorter and every tip drawn in a little, so the
    // curtain narrows downwards like a willow's)
    const double mid = (spanL + spanR) / 2, halfSpan = (spanR - spanL) / 2;
    auto sway = [&](double x, int i) { return (mid - x) * 0.3 + W * 0.03 * (rnd(seed, i) - 0.5); };
    cairo_new_path(cr);
    const int back = 9;
    for (int i = 0; i < back; ++i) {
        const double x = spanL + (spanR - spanL) * (i + 0.5) / back, d = std::abs(x - mid) / halfSpan;
        const double tip = fadeTop + (foot + H * (0.02 + 0.03 * rnd(seed, 40 + i)) - fadeTop) * (1 - 0.45 * d * d);
        frondPath(cr, x, cy, tip, (spanR - spanL) / back * 0.62, sway(x, 50 + i));
    }
    blobInked(p, shade);
    // the crown and the front fronds, one leafy mass outlined around the whole
    cairo_new_path(cr);
    const double inset = p.line();
    oval(cr, cx, cy + ry * 0.1, (rx - inset) * 0.8, (ry - inset) * 0.75);
    const int lobes = 6 + static_cast<int>(3 * rnd(seed, 6));
    for (int i = 0; i < lobes; ++i) {
        const double a = 2 * M_PI * (i + 0.3 * rnd(seed, 10 + i)) / lobes;
        const double r = 0.32 + 0.08 * rnd(seed, 30 + i);
        const double lx = rx - inset - r * rx, ly = ry - inset - r * ry;
        oval(cr, cx + std::cos(a) * lx, cy + std::sin(a) * ly, r * rx, r * ry);
    }
    const int front = 7;
    for (int i = 0; i < front; ++i) {
        const double x = spanL + (spanR - spanL) * (i + 0.15 + 0.7 * rnd(seed, 60 + i)) / front;
        const double d = std::abs(x - mid) / halfSpan;
        const double tip = crownBottom + (foot - crownBottom) * (0.45 + 0.5 * rnd(seed, 70 + i)) * (1 - 0.4 * d * d);
        frondPath(cr, x, cy, tip, (spanR - spanL) / front * 0.36, sway(x, 80 + i));
    }
    blobInked(p, leaf);
    // strands of moss among the fronds
    for (int i = 0; i < 4; ++i) {
        const double x = spanL + (spanR - spanL) * (0.1 + 0.8 * rnd(seed, 90 + i));
        const double y0 = crownBottom - ry * 0.3, y1 = fadeTop + (foot - fadeTop) * (0.2 + 0.5 * rnd(seed, 95 + i));
        cairo_new_path(cr);
        frondPath(cr, x, y0, y1, W * 0.018, W * 0.02 * (rnd(seed, 99 + i) - 0.5));
        setCol(cr, moss);
        cairo_fill(cr);
    }
    // leaves catching the light along the crown
    oval(cr, cx - rx * 0.3, cy - ry * 0.35, rx * 0.22, ry * 0.14);
    setCol(cr, alpha(light(leaf, 0.3), 0.7));
    cairo_fill(cr);
    cairo_pattern_t* tree = cairo_pop_group(cr);
    // the haze: whole down to the fade's top, nothing left at the foot
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, fadeTop, 0, foot);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, tree);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(tree);
}

// How far below the ground line the snow, the beach and the lagoon hang
// their border forests, in points of the level.
constexpr double kSnowForestSunk = 42, kBeachForestSunk = 40;

// The lagoon hangs each of its three border forms lower (its bushes stand
// 30 points over the form's foot).
double lagoonForestSunk(const Words& w) {
    if (w.sub("forest_3_bush")) return 20;
    if (w.sub("forest_1")) return 40;
    if (w.sub("forest_2")) return 70;
    if (w.sub("forest_3")) return 50;
    return 0;
}

void drawTree(const Pen& p, const std::string& theme, const Words& w, uint32_t seed) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    if (theme == "swamp" && w.sub("swamp_bg_tree")) {
        drawFarTree(p, t, seed);
        return;
    }
    if (w.sub("kiosk_trees")) {
        // a row of palms on a green hill in front of the far mountains: the
        // hill is opaque down from its top, the sky between the crowns is
        // left clear so the mountains behind show through
        hillRange(p, 0.6, 0.15, t.hill, seed + 1, false);
        for (int i = 0; i < 8; ++i) treeShape(p, t, theme, p.w * (0.06 + 0.125 * i), p.h, p.h * 0.8, seed + i);
        return;
    }
    if (w.has("palm") && w.has("top")) {
        palmCrown(p, t, seed);
        return;
    }
    if (w.has("palm") && w.has("bottom")) {
        palmTrunk(p, t);
        return;
    }
    if (w.any({"stump", "log", "root"})) {
        rrect(p.cr, p.w * 0.2, p.h * 0.3, p.w * 0.6, p.h * 0.7 - p.line(), p.w * 0.05);
        inked(p, t.trunk);
        oval(p.cr, p.w / 2, p.h * 0.3, p.w * 0.3, p.h * 0.08);
        inked(p, light(t.trunk, 0.4));
        return;
    }
    if (w.any({"branch"})) {
        strokeLine(p, p.line(), p.h * 0.7, p.w - p.line(), p.h * 0.4, std::max(2.0, p.h * 0.2), t.trunk);
        for (int i = 0; i < 4; ++i) {
            oval(p.cr, p.w * (0.3 + 0.18 * i), p.h * (0.45 - 0.06 * i), p.w * 0.1, p.h * 0.2);
            inked(p, t.leaf);
        }
        return;
    }
    if (w.any({"leaf", "leaves", "top"}) && !w.has("palm")) {
        oval(p.cr, p.w / 2, p.h / 2, p.w / 2 - p.line(), p.h / 2 - p.line());
        inked(p, t.leaf);
        return;
    }
    if (w.has("forest") && w.has("bush") && theme == "lagoon") {
        // The bushes in front of the lagoon's dry border: bushes, standing
        // on the ground line 20 points over their frame's foot.
        Pen q = p;
        q.h = p.h - lagoonForestSunk(w) * p.u;
        drawBush(q, t, theme, seed, true);
        return;
    }
    if (w.has("forest")) {
        // Five trees whose crowns stay inside the frame: a level's border
        // forest shows its outer trees whole, never cut straight down.
        // A palm leans right by a fifth of its height: the row keeps that
        // much room at its right.
        const bool palm = theme == "lagoon" || theme == "beach";
        // The snow and the beach hang their border forests (and the snow its
        // front row) this many points below the ground line, over the soil
        // the level draws behind them: the trees stand on that line, their
        // feet in a drift of the ground's snow or sand, and nothing of them
        // shows below it.
        // The snow's forest behind is drawn 1/0.86 of its frame's size from
        // its foot, its front row at its own size.
        const double snowSunk = w.has("front") ? kSnowForestSunk : kSnowForestSunk * 0.86;
        const double sunk = (theme == "snow"     ? snowSunk
                             : theme == "beach"  ? kBeachForestSunk
                             : theme == "lagoon" ? lagoonForestSunk(w)
                                                 : 0) *
                            p.u;
        const double ground = p.h - sunk, height = ground;
        if (theme == "beach") {
            // The beach's border: three palms spread across the frame, the
            // tallest at its outer side and each further in lower, the
            // innermost leaning back out, so the crowns step down toward
            // the level one beside the other instead of standing in a bunch.
            const struct {
                double at, tall;
                bool back;
            } palms[] = {{0.10, 0.96, false}, {0.42, 0.68, false}, {0.86, 0.46, true}};
            for (int i = 0; i < 3; ++i) {
                const double hgt = height * palms[i].tall * (0.95 + 0.05 * rnd(seed, i));
                const double x = p.w * palms[i].at, base = ground + 2 * p.u;
                if (!palms[i].back) {
                    treeShape(p, t, theme, x, base, hgt, seed + i, hgt * 0.76);
                    continue;
                }
                // leaning the other way: drawn mirrored about the frame's middle
                cairo_save(cr);
                cairo_translate(cr, p.w, 0);
                cairo_scale(cr, -1, 1);
                treeShape(p, t, theme, p.w - x, base, hgt, seed + i, hgt * 0.76);
                cairo_restore(cr);
            }
        }
        const double crown = std::min(p.w * 0.4, height * 0.76), margin = crown / 2 + 2 * p.line();
        const double lean = palm ? std::min(0.22 * height, std::max(0.0, p.w - 2 * margin)) : 0;
        for (int i = 0; i < 5 && theme != "beach"; ++i) {
            const double x = margin + (p.w - 2 * margin - lean) * i / 4;
            // a palm no taller than its lean fits beside the frame's right side
            double hgt = height * (0.8 + 0.2 * rnd(seed, i));
            if (palm) hgt = std::min(hgt, (p.w - 2 * p.line() - x) / 0.22);
            treeShape(p, t, theme, x, ground + (sunk > 0 ? 2 * p.u : 0), hgt, seed + i, crown);
        }
        if (sunk > 0) {
            // the drift along the trees' feet: a low mound on the ground line
            // that thins out before the frame's sides
            const Col drift = theme == "beach" ? t.soil : t.surface;
            const double m = 2 * p.line(), top = ground - 9 * p.u, foot = ground + 4 * p.u;
            const auto crest = [&] {
                cairo_new_path(cr);
                cairo_move_to(cr, m, foot);
                const int humps = 6;
                for (int i = 0; i < humps; ++i) {
                    const double x0 = m + (p.w - 2 * m) * i / humps, x1 = m + (p.w - 2 * m) * (i + 1) / humps;
                    const double edge = (i == 0 || i == humps - 1) ? 0.45 : 0.0;
                    const double peak = top + (foot - top) * (edge + 0.25 * rnd(seed, 40 + i));
                    cairo_curve_to(cr, x0 + (x1 - x0) * 0.2, peak, x0 + (x1 - x0) * 0.8, peak, x1,
                                   i == humps - 1 ? foot : top + (foot - top) * 0.3);
                }
            };
            // filled down to its foot, outlined only along its top: its foot
            // lies on the ground's own cap and shows no line there
            crest();
            cairo_close_path(cr);
            setCol(cr, drift);
            cairo_fill(cr);
            crest();
            setCol(cr, dark(drift, 0.8));
            cairo_set_line_width(cr, std::max(1.0, 1.2 * p.u));
            cairo_stroke(cr);
        }
        return;
    }
    treeShape(p, t, theme, p.w / 2 - (theme == "lagoon" || theme == "beach" ? p.h * 0.1 : 0), p.h - p.line(),
              p.h - 2 * p.line(), seed, p.w - 3 * p.line());
}

void drawBuilding(const Pen& p, const std::string& theme, const Words& w, uint32_t seed) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    if (w.any({"brick", "wall"})) {
        // a wall of bricks, edge to edge (it is tiled)
        Col brick = w.has("white") ? hex(0xf2f2f2) : t.wall;
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, dark(brick, 0.75));
        cairo_fill(cr);
        const double bh = std::max(4.0 * p.u, p.h / 8), bw = bh * 2.2;
        for (int r = 0; r * bh < p.h; ++r)
            for (double x = (r & 1) ? -bw / 2 : 0; x < p.w; x += bw) {
                cairo_rectangle(cr, x + p.u * 0.5, r * bh + p.u * 0.5, bw - p.u, bh - p.u);
                setCol(cr, brick);
                cairo_fill(cr);
            }
        return;
    }
    if (w.has("chimney")) {
        cairo_rectangle(cr, p.w * 0.15, p.h * 0.1, p.w * 0.7, p.h * 0.9);
        inked(p, t.wall);
        cairo_rectangle(cr, p.w * 0.08, p.h * 0.05, p.w * 0.84, p.h * 0.1);
        inked(p, dark(t.wall, 0.8));
        return;
    }
    if (w.has("window")) {
        rrect(cr, p.line(), p.line(), p.w - 2 * p.line(), p.h - 2 * p.line(), p.line());
        fillStroke(p, w.has("on") || w.has("light") ? hex(0xffe08a) : hex(0x6a90b8), hex(0x5a4030), p.line() * 1.5);
        strokeLine(p, p.w / 2, p.line(), p.w / 2, p.h - p.line(), p.line(), hex(0x5a4030));
        strokeLine(p, p.line(), p.h / 2, p.w - p.line(), p.h / 2, p.line(), hex(0x5a4030));
        return;
    }
    if (w.any({"sign", "neonsign"})) {
        rrect(cr, p.line(), p.line(), p.w - 2 * p.line(), p.h - 2 * p.line(), p.h * 0.2);
        fillStroke(p, hex(0x2a2040), hex(0xff5ac8), p.line() * 1.5);
        return;
    }
    const bool house =
        w.any({"house", "kiosk", "shop", "factory", "powerplant", "waterplant", "laboratory", "smelting", "office"}) ||
        theme != "city";
    const double roof = house ? p.w * 0.45 : 0;
    buildingShape(p, t, p.w * 0.1, p.h - p.line(), p.w * 0.8, std::max(p.h * 0.3, p.h - p.line() * 2 - roof), seed,
                  house);
}

// ---------------------------------------------------------------------------
// The city's roofs, seen from the side. The game lays a flat tile with its
// middle on the roof line, a ramp with its low end 80 points above its
// bottom, and a roof edge with the roof line 80 points above its bottom at
// its right side; below the line each piece shows the roof's rim (a stone
// coping on brick, a steel plate on metal, a lawn on garden), 20 points deep,
// and the building below it is the tinted facade fill. The rim's pattern
// repeats every 20 points, so tiles of any length join without a line.

enum class Surface { Brick, Metal, Garden };

Surface surfaceOf(const Words& w) {
    return w.has("metal") ? Surface::Metal : w.has("garden") ? Surface::Garden : Surface::Brick;
}

const Col kCoping = hex(0xc9c1b2), kBrick = hex(0xa4583c), kSteel = hex(0x8f9aa6), kLawn = hex(0x5aa83c),
          kEarth = hex(0x6a4a2e);

// The rim from (x0, y0) to (x1, y1) (pixels), its top on that line.
void roofRim(const Pen& p, Surface s, double x0, double y0, double x1, double y1) {
    cairo_t* cr = p.cr;
    const double u = p.u, len = x1 - x0;
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, (y1 - y0) / len, 0, 1, x0, y0);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, 0, -2 * u, len, 24 * u);
    cairo_clip(cr);
    if (s == Surface::Brick) {
        cairo_rectangle(cr, 0, 6 * u, len, 14 * u);
        setCol(cr, kBrick);
        cairo_fill(cr);
        for (double x = 0; x < len; x += 20 * u) {
            strokeLine(p, x, 6 * u, x, 13 * u, std::max(1.0, u), dark(kBrick, 0.6));
            strokeLine(p, x + 10 * u, 13 * u, x + 10 * u, 20 * u, std::max(1.0, u), dark(kBrick, 0.6));
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        strokeLine(p, -u, 13 * u, len + u, 13 * u, std::max(1.0, u), dark(kBrick, 0.6));
        cairo_rectangle(cr, 0, -2 * u, len, 8 * u);
        vgrad(cr, -2 * u, 6 * u, light(kCoping, 0.3), kCoping);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 6 * u, len, 1.5 * u);
        setCol(cr, dark(kCoping, 0.55));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 19 * u, len, 1.5 * u);
        setCol(cr, dark(kBrick, 0.5));
        cairo_fill(cr);
    } else if (s == Surface::Metal) {
        cairo_rectangle(cr, 0, -1 * u, len, 21 * u);
        vgrad(cr, -u, 20 * u, light(kSteel, 0.35), dark(kSteel, 0.75));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, -1 * u, len, 1.5 * u);
        setCol(cr, light(kSteel, 0.6));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 18.5 * u, len, 1.5 * u);
        setCol(cr, dark(kSteel, 0.45));
        cairo_fill(cr);
        for (double x = 0; x < len; x += 20 * u) {
            // a seam in the middle of each plate's 20 points, rivets either side
            strokeLine(p, x + 10 * u, 1 * u, x + 10 * u, 18 * u, std::max(1.0, 0.8 * u), dark(kSteel, 0.55));
            for (double y : {5.0, 14.0}) {
                oval(cr, x + 6 * u, y * u, 1.3 * u, 1.3 * u);
                oval(cr, x + 14 * u, y * u, 1.3 * u, 1.3 * u);
                setCol(cr, dark(kSteel, 0.5));
                cairo_fill(cr);
            }
        }
    } else {
        cairo_rectangle(cr, 0, 3 * u, len, 17 * u);
        vgrad(cr, 3 * u, 20 * u, kEarth, dark(kEarth, 0.7));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, -1 * u, len, 6 * u);
        setCol(cr, kLawn);
        cairo_fill(cr);
        // tufts along the top, whole within each 20 points
        for (double x = 0; x < len; x += 5 * u) {
            cairo_move_to(cr, x + 0.5 * u, 0);
            cairo_line_to(cr, x + 2.5 * u, -2 * u);
            cairo_line_to(cr, x + 4.5 * u, 0);
            cairo_close_path(cr);
        }
        setCol(cr, kLawn);
        cairo_fill(cr);
        for (double x = 0; x < len; x += 10 * u) {
            oval(cr, x + 5 * u, 11 * u, 1.2 * u, 1 * u);
            setCol(cr, dark(kEarth, 0.6));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void drawCityRoof(const Pen& p, const std::string& recipe, const Words& w) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Surface s = surfaceOf(w);
    if (recipe == "roof") {
        // a flat tile: the roof line is the middle
        roofRim(p, s, 0, p.h / 2, p.w, p.h / 2);
    } else if (recipe == "ramp" || recipe == "rampfill") {
        const double low = p.h - 80 * u, high = low - rampRiseOf(w) * u;
        if (recipe == "ramp") {
            roofRim(p, s, 0, low, p.w, high);
        } else {
            // the building under the slope, white for the building's tint
            cairo_move_to(cr, 0, low + 2 * u);
            cairo_line_to(cr, p.w, high + 2 * u);
            cairo_line_to(cr, p.w, p.h);
            cairo_line_to(cr, 0, p.h);
            cairo_close_path(cr);
            setCol(cr, kWhiteC);
            cairo_fill(cr);
        }
    } else if (recipe == "roofedge") {
        // the roof ends at the left of the frame's right side with a cornice
        // that juts out and down (as its ground shape does)
        const double y = p.h - 80 * u, x = p.w;
        const bool wide = w.has("wide");
        const double out = wide ? 26 * u : 4 * u;
        const Col body = s == Surface::Metal ? kSteel : s == Surface::Garden ? kEarth : kCoping;
        // Under the cornice the building's corner runs down the frame's
        // foot (80 points, the height of a roof's step): a brick pier with
        // its shaded side, so the end of a roof reads as a building's corner
        // and not as a block cut straight down.
        const double pier = (wide ? 12 : 7) * u;
        cairo_rectangle(cr, x - pier, y + 20 * u, pier, p.h - (y + 20 * u));
        fillStroke(p, dark(kBrick, 0.7), dark(kBrick, 0.4), std::max(1.0, 1.2 * u));
        cairo_rectangle(cr, x - pier * 0.45, y + 20 * u, pier * 0.45, p.h - (y + 20 * u));
        setCol(cr, alpha(kInk, 0.25));
        cairo_fill(cr);
        for (double by = y + 28 * u; by < p.h; by += 8 * u)
            strokeLine(p, x - pier, by, x, by, std::max(1.0, 0.8 * u), dark(kBrick, 0.45));
        // Under the cornice's rim the wall steps out to carry it: brick
        // courses corbelled out one over another, each shorter than the
        // one above, down to the pier, so the jut is part of the wall.
        const int courses = wide ? 4 : 1;
        const double courseH = 6 * u;
        for (int k = 0; k < courses; ++k) {
            const double reach = out - (out - pier) * (k + 1) / (courses + 1);
            const double top = y + 20 * u + k * courseH;
            cairo_rectangle(cr, x - std::max(reach, pier), top, std::max(reach, pier), courseH);
            fillStroke(p, dark(kBrick, 0.8 - 0.05 * k), dark(kBrick, 0.45), std::max(1.0, 1.2 * u));
            // the joints between its bricks
            for (double bx = x - std::max(reach, pier) + ((k & 1) ? 4 : 8) * u; bx < x - u; bx += 8 * u)
                strokeLine(p, bx, top + u, bx, top + courseH - u, std::max(1.0, 0.8 * u), dark(kBrick, 0.45));
        }
        roofRim(p, s, x - out, y, x, y);
        cairo_move_to(cr, x - out, y - 2 * u);
        cairo_line_to(cr, x - out, y + 20 * u);
        setCol(cr, dark(body, 0.45));
        cairo_set_line_width(cr, std::max(1.0, 1.5 * u));
        cairo_stroke(cr);
        if (s == Surface::Metal && wide) {
            // a railing post at the roof's end
            strokeLine(p, x - out + 4 * u, y - 2 * u, x - out + 4 * u, y - 30 * u, 3 * u, dark(kSteel, 0.6));
            strokeLine(p, x - out + 4 * u, y - 28 * u, x, y - 28 * u, 2.5 * u, dark(kSteel, 0.6));
        }
    } else if (recipe == "facade" && w.has("brick")) {
        // two bricks showing through the plaster, lighter than the wall
        for (int i = 0; i < 2; ++i) {
            rrect(cr, u + (i ? p.w * 0.3 : 0), u + i * p.h / 2, p.w * 0.7 - 2 * u, p.h / 2 - 2 * u, u);
            fillStroke(p, kWhiteC, hex(0x9a9a9a), std::max(1.0, u));
        }
    } else if (recipe == "facade") {
        // stretched over a building's front and tinted with its colour: a
        // shade under white, so the bricks and sills on it show lighter
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, hex(0xe4e4e4));
        cairo_fill(cr);
    } else if (recipe == "sidewall") {
        // a building's corner, tiled down the wall and tinted: light bricks in
        // rows of 9 points (twelve to a tile, so tiles join), the side face
        // left of the corner line in shade
        const double corner = p.w * 0.24, rowH = p.h / 12;
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, hex(0xb8b8b8));
        cairo_fill(cr);
        for (int r = 0; r < 12; ++r) {
            const double off = (r & 1) ? 0 : 9 * u;
            for (double bx = corner - 18 * u + off; bx < p.w; bx += 18 * u) {
                const double x0 = std::max(corner + u, bx + 0.5 * u), x1 = std::min(p.w, bx + 17.5 * u);
                if (x1 <= x0) continue;
                cairo_rectangle(cr, x0, r * rowH + 0.5 * u, x1 - x0, rowH - u);
            }
        }
        setCol(cr, kWhiteC);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 0, corner, p.h);
        setCol(cr, hex(0x8c8c8c));
        cairo_fill(cr);
        cairo_rectangle(cr, corner - u, 0, 2 * u, p.h);
        setCol(cr, hex(0x5c5c5c));
        cairo_fill(cr);
    }
}

// A neon sign on a wall: a dark board in a steel frame with its glass tubes
// unlit, or (frames _1 and _2) the tubes' light, dim and bright, laid over
// it. A tube runs round the board's edge inside the frame, so any part of a
// sign a button or a roof leaves in view still reads as a lit sign, never
// as a dark hole in the wall.
void drawNeonSign(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const int n = numberIn(w);
    const bool board = n < 0;
    const Col tube = w.has("food") ? hex(0xffd040) : w.has("dragon") ? hex(0x40f0a0) : hex(0xff5ac8);
    const double m = 6 * u;
    const double rim = 4 * u;
    if (board) {
        // the steel frame, then the board inside it
        rrect(cr, m, m, p.w - 2 * m, p.h - 2 * m, 6 * u);
        fillStroke(p, hex(0x7a7688), hex(0x2a2632), std::max(1.0, 1.5 * u));
        rrect(cr, m + rim, m + rim, p.w - 2 * (m + rim), p.h - 2 * (m + rim), 4 * u);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, m, 0, p.h - m);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.23, 0.18, 0.29);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.15, 0.11, 0.20);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // a bolt in each corner of the frame
        for (double bx : {m + rim / 2, p.w - m - rim / 2})
            for (double by : {m + rim / 2, p.h - m - rim / 2}) {
                cairo_arc(cr, bx, by, 1.2 * u, 0, 2 * M_PI);
                setCol(cr, hex(0xb8b4c4));
                cairo_fill(cr);
            }
        // the brackets it hangs on
        for (double bx : {p.w * 0.3, p.w * 0.7}) {
            cairo_rectangle(cr, bx - 2 * u, 1 * u, 4 * u, m);
            setCol(cr, hex(0x6a6674));
            cairo_fill(cr);
        }
    }
    // the tubes' path: the edge tube, then the sign's picture
    const double inset = m + rim + 3 * u;
    auto tubes = [&]() {
        cairo_new_path(cr);
        rrect(cr, inset, inset, p.w - 2 * inset, p.h - 2 * inset, 5 * u);
        cairo_new_sub_path(cr);
        const double cx = p.w / 2, cy = p.h / 2;
        if (w.has("food")) {
            // a bowl of noodles with chopsticks, and steam at each side
            cairo_arc(cr, cx, cy - 2 * u, p.h * 0.24, 0, M_PI);
            cairo_close_path(cr);
            cairo_move_to(cr, cx + p.h * 0.05, cy - p.h * 0.1);
            cairo_line_to(cr, cx + p.h * 0.4, cy - p.h * 0.3);
            cairo_move_to(cr, cx + p.h * 0.12, cy - p.h * 0.06);
            cairo_line_to(cr, cx + p.h * 0.45, cy - p.h * 0.2);
            for (double sx : {p.w * 0.2, p.w * 0.8}) {
                cairo_move_to(cr, sx, cy + p.h * 0.16);
                cairo_curve_to(cr, sx - p.h * 0.1, cy + p.h * 0.04, sx + p.h * 0.1, cy - p.h * 0.04, sx,
                               cy - p.h * 0.16);
            }
        } else if (w.has("dragon")) {
            // a winding dragon with its head at the right
            const double x0 = p.w * 0.15, x1 = p.w * 0.72;
            cairo_move_to(cr, x0, cy);
            for (int i = 0; i < 4; ++i) {
                const double a = x0 + (x1 - x0) * i / 4, b = x0 + (x1 - x0) * (i + 1) / 4;
                cairo_curve_to(cr, a + (b - a) * 0.3, cy + ((i & 1) ? 1 : -1) * p.h * 0.25, a + (b - a) * 0.7,
                               cy + ((i & 1) ? 1 : -1) * p.h * 0.25, b, cy);
            }
            cairo_new_sub_path(cr);
            cairo_arc(cr, p.w * 0.78, cy - p.h * 0.05, p.h * 0.12, 0, 2 * M_PI);
            cairo_move_to(cr, p.w * 0.86, cy - p.h * 0.12);
            cairo_line_to(cr, p.w * 0.89, cy - p.h * 0.26);
        } else {
            // a shop's open sign: a lit door between two lamps
            cairo_rectangle(cr, cx - p.h * 0.12, p.h * 0.3, p.h * 0.24, p.h * 0.4);
            for (int i = 0; i < 2; ++i) {
                const double sx = i ? p.w * 0.75 : p.w * 0.25;
                cairo_new_sub_path(cr);
                cairo_arc(cr, sx, cy, p.h * 0.1, 0, 2 * M_PI);
            }
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (board) {
        // unlit glass: pale tubes with a darker core
        tubes();
        setCol(cr, mix(hex(0x8a8098), tube, 0.25));
        cairo_set_line_width(cr, 3 * u);
        cairo_stroke(cr);
        tubes();
        setCol(cr, hex(0x4a4256));
        cairo_set_line_width(cr, 1 * u);
        cairo_stroke(cr);
        return;
    }
    const double glow = n == 2 ? 1.0 : 0.45;
    tubes();
    setCol(cr, alpha(tube, 0.3 * glow));
    cairo_set_line_width(cr, 8 * u);
    cairo_stroke(cr);
    tubes();
    setCol(cr, alpha(tube, glow));
    cairo_set_line_width(cr, 3 * u);
    cairo_stroke(cr);
    tubes();
    setCol(cr, alpha(light(tube, 0.7), glow));
    cairo_set_line_width(cr, 1.2 * u);
    cairo_stroke(cr);
}

// The window of the room under a roof's hatch, where a zombie waits to climb
// out: a warm-lit opening without glazing bars, so the hiding zombie's head
// the game swings in front of it shows whole inside the frame, with drawn
// curtains at its sides and a sill below.
void drawHidingWindow(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Col wood = hex(0x5a4030);
    const double f = 6 * u; // the frame's width
    const double x0 = 3 * u, y0 = 3 * u, x1 = p.w - 3 * u, y1 = p.h - 8 * u;
    rrect(cr, x0, y0, x1 - x0, y1 - y0, 3 * u);
    setCol(cr, wood);
    cairo_fill(cr);
    // the lit room inside: a lamp's warm light, darker at the bottom
    const double ix0 = x0 + f, iy0 = y0 + f, ix1 = x1 - f, iy1 = y1 - f;
    cairo_rectangle(cr, ix0, iy0, ix1 - ix0, iy1 - iy0);
    vgrad(cr, iy0, iy1, hex(0xffd47a), hex(0xc88a3e));
    cairo_fill(cr);
    // the curtains, gathered at both sides
    for (int side = 0; side < 2; ++side) {
        const double cx = side ? ix1 : ix0, dir = side ? -1 : 1;
        cairo_move_to(cr, cx, iy0);
        cairo_line_to(cr, cx + dir * 6 * u, iy0);
        cairo_curve_to(cr, cx + dir * 2 * u, (iy0 + iy1) / 2, cx + dir * 5 * u, iy1 - 4 * u, cx + dir * 4 * u, iy1);
        cairo_line_to(cr, cx, iy1);
        cairo_close_path(cr);
        setCol(cr, hex(0xa83a3a));
        cairo_fill(cr);
    }
    // the frame's light and shade
    cairo_rectangle(cr, x0 + u, y0 + u, x1 - x0 - 2 * u, 1.5 * u);
    setCol(cr, light(wood, 0.3));
    cairo_fill(cr);
    // the sill
    rrect(cr, 0, y1 - 2 * u, p.w, 6 * u, 1.5 * u);
    fillStroke(p, hex(0xb0a898), dark(hex(0xb0a898), 0.5), std::max(1.0, u));
}

// The hollow in the earth under a pit's hole in which a hiding zombie
// waits: a burrow dug down from the pit's basin into a chamber, dark inside
// so the head the game swings in front of it (40 points square, its middle
// 36 points over the frame's foot and across its middle) reads as waiting in
// its hole, not drawn through the earth. It is dug, not cut: its outline
// wanders, a band of loose, shadowed earth in the ground's own colour lines
// it, and that band fades softly into the ground round it, so no ring or
// round window shows. The earth is the theme's own: the frozen soil under
// the snow (with a little frost in it), wet mud and roots in the swamp, damp
// sand on the beach, dark loam in the lagoon.
void drawHidingHollow(const Pen& p, const std::string& theme) {
    const Theme& t = themeNamed(theme);
    cairo_t* cr = p.cr;
    const double u = p.u;
    const double cx = p.w / 2, cy = p.h - 36 * u; // the head's middle
    const double tunnel = 12 * u;                 // half the burrow's width at its top
    const bool snow = theme == "snow";            // frozen soil: no rim of ice, the cold shows in the snow above
    // the dug earth: a shade darker than the ground it lies in
    const Col earth = snow               ? hex(0x4a3e38)
                      : theme == "swamp" ? hex(0x4a3828)
                      : theme == "beach" ? dark(t.soil, 0.72)
                                         : dark(t.soil, 0.68);
    const Col deep = snow ? hex(0x17120f) : theme == "swamp" ? hex(0x161208) : hex(0x1c140e);
    const Col mouth = mix(deep, earth, 0.45);
    // The outline's reach at an angle (up is pi / 2), grown by `grow`: a
    // lumpy round, a little wider than high, whose lumps differ from layer
    // to layer, so the dug edge is never one circle. The lumps are smaller at
    // its sides, where the frame is narrow.
    auto reach = [&](double a, double grow, int layer) {
        const double wobble = 0.035 * std::sin(3 * a + 0.7 + layer) + 0.025 * std::sin(5 * a + 2.1 + 0.6 * layer) +
                              0.012 * std::sin(9 * a + 0.3 * layer);
        const double s = std::sin(a), c = std::cos(a);
        return (26.3 + 2.0 * c * c) * u * (1 + wobble * (0.15 + 0.85 * s * s)) + grow;
    };
    // the burrow (its walls wandering a little) and the chamber as one outline
    auto outline = [&](double grow, int layer) {
        cairo_new_path(cr);
        const double w = tunnel + grow;
        const double open = std::asin(std::min(1.0, tunnel / (26.3 * u))); // where the burrow meets the chamber
        const int n = 96;
        for (int i = 0; i <= n; ++i) {
            // from the left shoulder round the chamber's floor to the right one
            const double a = M_PI / 2 + open + (2 * M_PI - 2 * open) * i / n;
            const double r = reach(a, grow, layer);
            const double x = cx + std::cos(a) * r, y = cy - std::sin(a) * r;
            if (i == 0) {
                cairo_move_to(cr, cx - w - 1.5 * u * std::sin(layer + 1.0), 0);
                cairo_curve_to(cr, cx - w + 2 * u, y * 0.35, cx - w - 2 * u, y * 0.7, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
            if (i == n)
                cairo_curve_to(cr, cx + w + 2 * u, y * 0.7, cx + w - 2 * u, y * 0.35,
                               cx + w + 1.5 * u * std::sin(layer + 2.0), 0);
        }
        cairo_close_path(cr);
    };
    // loose earth fading into the ground round the hole: soft, not a line
    const double halo[][2] = {{7.6, 0.12}, {6.8, 0.18}, {6.0, 0.26}, {5.1, 0.38}};
    for (int k = 0; k < 4; ++k) {
        outline(halo[k][0] * u, k);
        setCol(cr, alpha(earth, halo[k][1]));
        cairo_fill(cr);
    }
    outline(4.2 * u, 5);
    setCol(cr, earth);
    cairo_fill(cr);
    // the chamber: its walls shade from the earth into the dark over a few
    // points (its edge is the earth's, not a line), the burrow's top lighter
    const double chamber = 26.3 * u;
    outline(-1 * u, 6);
    vgrad(cr, 0, cy + chamber, mix(mouth, earth, 0.3), mix(deep, earth, 0.5));
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
        outline((-1.6 - 0.6 * k) * u, 6 + k);
        vgrad(cr, 0, cy + chamber, alpha(mouth, 0.45), alpha(deep, 0.45));
        cairo_fill(cr);
    }
    outline(-3.8 * u, 10);
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx, cy, chamber * 0.5, cx, cy, chamber * 1.05);
    cairo_pattern_add_color_stop_rgba(shade, 0, deep.r, deep.g, deep.b, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, deep.r, deep.g, deep.b, 0.6);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // a few clods in the loose earth, unevenly, and crumbs fallen on the floor
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 2 + 0.6 + (2 * M_PI - 1.2) * rnd(0x4011, i);
        const double r = reach(a, 2 * u, 5) + (rnd(0x4012, i) - 0.5) * 3 * u;
        const double s = (0.9 + 1.1 * rnd(0x4013, i)) * u;
        oval(cr, cx + std::cos(a) * r, cy - std::sin(a) * r, s * 1.4, s);
        setCol(cr, alpha(dark(earth, 0.7), 0.8));
        cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {
        oval(cr, cx + (i - 1.5) * 8 * u + rnd(0x4014, i) * 2 * u, cy + chamber - 2.6 * u, 2.2 * u, 1.1 * u);
        setCol(cr, alpha(earth, 0.9));
        cairo_fill(cr);
    }
    if (theme == "swamp") {
        // roots poking into the burrow
        for (int side = 0; side < 2; ++side) {
            const double dir = side ? 1 : -1, y = (14 + 16 * side) * u;
            cairo_move_to(cr, cx + dir * tunnel, y);
            cairo_curve_to(cr, cx + dir * (tunnel - 4 * u), y + 2 * u, cx + dir * (tunnel - 6 * u), y + 6 * u,
                           cx + dir * (tunnel - 7 * u), y + 9 * u);
            setCol(cr, hex(0x6a5034));
            cairo_set_line_width(cr, 1.5 * u);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
}

// The frozen rock under the snow's soil. The deep colour ("_color") is one
// even slate the game stretches under the rock's row. The rock tile, which
// the game lays side by side from 70 points under each ground piece's line, fades
// in from clear over its top third in the soil's own colour (so it meets
// the soil fills without a line), turns with depth into blue-grey rock
// banded by strata with frost along them, holds stones that thin out with
// depth, and ends in its foot in the deep colour. Everything in it wraps
// round its sides, so tiles side by side join.
const Col kFrozenRockDeep = hex(0x3f4452);
void drawFrozenRock(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Theme& t = themeNamed("snow");
    if (w.has("color")) {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, kFrozenRockDeep);
        cairo_fill(cr);
        return;
    }
    const Col rock = hex(0x5a606e);
    const double fade = p.h * 0.35, foot = p.h * 0.95;
    // the soil fading in
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, fade);
    cairo_pattern_add_color_stop_rgba(g, 0, t.soil.r, t.soil.g, t.soil.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, t.soil.r, t.soil.g, t.soil.b, 1);
    cairo_rectangle(cr, 0, 0, p.w, fade);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // the soil turning into rock, the rock darkening to the deep colour
    cairo_pattern_t* d = cairo_pattern_create_linear(0, fade, 0, foot);
    cairo_pattern_add_color_stop_rgb(d, 0, t.soil.r, t.soil.g, t.soil.b);
    cairo_pattern_add_color_stop_rgb(d, 0.35, rock.r, rock.g, rock.b);
    cairo_pattern_add_color_stop_rgb(d, 1, kFrozenRockDeep.r, kFrozenRockDeep.g, kFrozenRockDeep.b);
    cairo_rectangle(cr, 0, fade, p.w, p.h - fade);
    cairo_set_source(cr, d);
    cairo_fill(cr);
    cairo_pattern_destroy(d);
    // strata: wavy bands, each wave a whole number of times across the tile
    const struct {
        double y, thick, amp;
        int waves;
        bool lighter;
    } bands[] = {{0.48, 9, 3, 2, true}, {0.62, 6, 2, 3, false}, {0.74, 11, 4, 1, true}, {0.86, 5, 2, 2, false}};
    for (const auto& b : bands) {
        auto edge = [&](double dy) {
            for (int i = 0; i <= 40; ++i) {
                const double x = p.w * i / 40;
                const double y = p.h * b.y + dy + b.amp * u * std::sin(2 * M_PI * b.waves * i / 40.0);
                if (i == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
        };
        cairo_new_path(cr);
        edge(0);
        for (int i = 40; i >= 0; --i) {
            const double x = p.w * i / 40;
            cairo_line_to(cr, x, p.h * b.y + b.thick * u + b.amp * u * std::sin(2 * M_PI * b.waves * i / 40.0));
        }
        cairo_close_path(cr);
        setCol(cr, b.lighter ? alpha(light(rock, 0.18), 0.55) : alpha(dark(rock, 0.7), 0.5));
        cairo_fill(cr);
        // frost along the band's top
        cairo_new_path(cr);
        edge(0);
        setCol(cr, alpha(hex(0xc4dcec), b.lighter ? 0.55 : 0.3));
        cairo_set_line_width(cr, std::max(1.0, 1.2 * u));
        cairo_stroke(cr);
    }
    // stones, many near the soil and fewer deeper down, wrapped round the sides
    const uint32_t seed = 0x5a0c;
    for (int i = 0; i < 8; ++i) {
        const double depth = std::pow(rnd(seed, i), 1.6); // bunched toward the top
        const double cy = fade * 1.2 + (foot - 12 * u - fade * 1.2) * depth;
        const double r = (2.5 + 3 * rnd(seed, i + 40)) * u * (1 - 0.4 * depth);
        const double cx0 = p.w * rnd(seed, i + 20);
        for (double cx : {cx0 - p.w, cx0, cx0 + p.w}) {
            oval(cr, cx, cy, r * 1.4, r);
            fillStroke(p, mix(hex(0x7d8594), rock, 0.3 * depth), hex(0x2e323c), std::max(1.0, 0.8 * u));
            // frost on its top
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, r * 1.4, r);
            cairo_arc(cr, 0, 0, 0.75, M_PI * 1.15, M_PI * 1.85);
            cairo_restore(cr);
            setCol(cr, alpha(hex(0xe4f0f8), 0.8));
            cairo_set_line_width(cr, std::max(1.0, 1.2 * u));
            cairo_stroke(cr);
        }
    }
    // the foot in the deep colour, so the plain deep fill below joins it
    cairo_rectangle(cr, 0, foot, p.w, p.h - foot);
    setCol(cr, kFrozenRockDeep);
    cairo_fill(cr);
}

// The distant night city along the horizon, a strip the game repeats
// side by side: towers whose outline stays inside each tile, and a haze
// at their feet that runs from edge to edge.
void drawSkyline(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    const Col far = hex(0x2c3150), near = hex(0x222640);
    cairo_push_group(cr);
    for (int layer = 0; layer < 2; ++layer) {
        double x = (layer ? 14 : 4) * u;
        int i = 0;
        while (x < p.w - 30 * u) {
            const double bw = std::min((24 + 30 * rnd(seed + layer, i)) * u, p.w - 4 * u - x);
            const double bh = p.h * (layer ? 0.25 + 0.35 * rnd(seed + layer, i + 50) : 0.45 + 0.45 * rnd(seed, i + 90));
            cairo_rectangle(cr, x, p.h - bh, bw, bh);
            setCol(cr, layer ? near : far);
            cairo_fill(cr);
            for (double wy = p.h - bh + 8 * u; wy < p.h - 6 * u; wy += 12 * u)
                for (double wx = x + 5 * u; wx < x + bw - 6 * u; wx += 9 * u)
                    if (rnd(seed + 7, static_cast<int>(wx * 3 + wy)) > 0.72) {
                        cairo_rectangle(cr, wx, wy, 3 * u, 4 * u);
                        setCol(cr, alpha(hex(0xffd98a), layer ? 0.9 : 0.6));
                        cairo_fill(cr);
                    }
            x += bw + (layer ? 10 : 4) * u + 20 * u * rnd(seed + layer, i + 20);
            ++i;
        }
    }
    cairo_rectangle(cr, 0, p.h * 0.6, p.w, p.h * 0.4);
    vgrad(cr, p.h * 0.6, p.h, alpha(hex(0x3a3f66), 0), hex(0x3a3f66));
    cairo_fill(cr);
    // The strip's foot fades out into the night sky under it: the level
    // shows the sky below the strip, and a haze band ending there drew a
    // straight line across the whole level.
    cairo_pattern_t* city = cairo_pop_group(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, p.h * 0.72, 0, p.h);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, city);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(city);
}

// Strings of paper lanterns along a row of posts. The level hangs these
// frames end to end between lamp posts 732 points apart, in the haze behind
// the roofs, and often a gap between two buildings shows only a part of a
// string: so a string never runs far without a post. Three shorter swags
// hang between the lamp posts at the frame's ends and two slim poles of
// their own inside it, each swag with its lanterns; the poles run down into
// the haze, fading out above the frame's foot as the lamp posts do.
constexpr int kLanternSwags = 3;
// Where the posts fade into the haze: from this share of the string frame's
// height to its foot (the lamp posts fade at the same heights in the level).
constexpr double kLanternPoleFadeFrom = 0.5, kLanternPoleFadeTo = 0.97;

void drawLanternString(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double u = p.u, top = 10 * u, sag = p.h * 0.3, span = p.w / kLanternSwags;
    const Col ink = hex(0x1a1420), post = hex(0x1e1a24);
    // the poles between the swags, their tops a little over the strings
    cairo_push_group(cr);
    for (int i = 1; i < kLanternSwags; ++i) {
        const double x = span * i;
        cairo_rectangle(cr, x - 2 * u, top - 3 * u, 4 * u, p.h);
        setCol(cr, post);
        cairo_fill(cr);
        oval(cr, x, top - 4 * u, 3.5 * u, 3 * u);
        setCol(cr, post);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 5 * u, top + 1 * u, 10 * u, 2 * u);
        cairo_fill(cr);
    }
    cairo_pattern_t* poles = cairo_pop_group(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, p.h * kLanternPoleFadeFrom, 0, p.h * kLanternPoleFadeTo);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, poles);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(poles);
    const int perSwag = 3;
    for (int k = 0; k < kLanternSwags; ++k) {
        const double x0 = span * k;
        auto at = [&](double t) { return top + 2 * u + sag * 4 * t * (1 - t); };
        // The frame's two ends are tied to the lamp posts the level stands
        // there: the string begins at the hook on the left post's arm, 2
        // points in, and ends on the right post, 2 points short of the
        // frame's edge, so neither end is cut square by the frame's edge.
        const double from = k == 0 ? 2 * u : 0, to = k == kLanternSwags - 1 ? 2 * u : 0;
        cairo_move_to(cr, x0 + from, at(from / span));
        for (int i = 1; i <= 24; ++i) {
            const double x = x0 + from + (span - from - to) * i / 24.0;
            cairo_line_to(cr, x, at((x - x0) / span));
        }
        setCol(cr, ink);
        cairo_set_line_width(cr, std::max(1.0, 1.5 * u));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        for (int i = 1; i <= perSwag; ++i) {
            const double t = static_cast<double>(i) / (perSwag + 1), x = x0 + span * t, y = at(t) + 12 * u;
            const Col c = rnd(seed, k * 7 + i) < 0.5 ? hex(0xe8402a) : hex(0xf4a03a);
            strokeLine(p, x, at(t), x, y - 8 * u, std::max(1.0, u), ink);
            oval(cr, x, y + 2 * u, 16 * u, 30 * u);
            setCol(cr, alpha(c, 0.25));
            cairo_fill(cr);
            oval(cr, x, y, 9 * u, 11 * u);
            radial(cr, x, y, 11 * u, light(c, 0.5), c);
            cairo_fill_preserve(cr);
            setCol(cr, dark(c, 0.5));
            cairo_set_line_width(cr, std::max(1.0, u));
            cairo_stroke(cr);
            cairo_rectangle(cr, x - 4 * u, y - 12 * u, 8 * u, 3 * u);
            cairo_rectangle(cr, x - 4 * u, y + 9 * u, 8 * u, 3 * u);
            setCol(cr, hex(0x2a1a14));
            cairo_fill(cr);
        }
    }
}

// A street lamp's post with its lantern on top. The level stands it with
// its foot 60 points under the strings' frames, down in the haze behind the
// roofs: the post fades out there at the heights the strings' poles do, so
// no post ends in a base standing on nothing.
void drawLampPost(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, cx = p.w * 0.5;
    // The strings' frame (120 high) stands 52 points over the post's foot
    // (200 high) at the same scale.
    const double stringTop = p.h - (52 + 120) * u;
    cairo_push_group(cr);
    cairo_rectangle(cr, cx - 2.5 * u, 26 * u, 5 * u, p.h - 30 * u);
    setCol(cr, hex(0x1e1a24));
    cairo_fill(cr);
    cairo_pattern_t* postPattern = cairo_pop_group(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, stringTop + 120 * u * kLanternPoleFadeFrom, 0,
                                                        stringTop + 120 * u * kLanternPoleFadeTo);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, postPattern);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_pattern_destroy(postPattern);
    // The arm the next string is tied to: the level stands the post 4 points
    // left of where that string's frame begins (its anchor is 19 of its 30
    // points across), and the string hangs from 12 points under its frame's
    // top, so the arm reaches over that point and ends in a ring.
    const double joint = 19 * u, armY = stringTop + 12 * u;
    cairo_rectangle(cr, cx, armY - 1.2 * u, joint + 2.5 * u - cx, 2.4 * u);
    setCol(cr, hex(0x1e1a24));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, joint + 2 * u, armY + 0.6 * u, 1.8 * u, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.2 * u);
    cairo_stroke(cr);
    // a bracket under the arm, from the post
    cairo_move_to(cr, cx, armY + 5 * u);
    cairo_line_to(cr, cx + 4 * u, armY);
    cairo_set_line_width(cr, 1.2 * u);
    cairo_stroke(cr);
    oval(cr, cx, 16 * u, 13 * u, 14 * u);
    setCol(cr, alpha(hex(0xffd070), 0.3));
    cairo_fill(cr);
    rrect(cr, cx - 7 * u, 6 * u, 14 * u, 20 * u, 3 * u);
    radial(cr, cx, 16 * u, 10 * u, hex(0xfff4c0), hex(0xf0b040));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x1e1a24));
    cairo_set_line_width(cr, std::max(1.0, 1.5 * u));
    cairo_stroke(cr);
}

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
        // the stone step the booth stands on, which shows under the counter
        rrect(cr, W * 0.02, H * 0.74, W * 0.96, H * 0.26 - l, l * 2);
        inked(p, hex(0xb8b0a0));
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 6; ++i) {
                const double bx = W * 0.02 + W * 0.96 * (i + (r ? 0.5 : 0)) / 6;
                if (bx > W * 0.03 && bx < W * 0.97)
                    strokeLine(p, bx, H * (0.74 + 0.13 * r), bx, H * (0.87 + 0.13 * r) - l, std::max(1.0, l * 0.6),
                               hex(0x7a7266));
            }
        strokeLine(p, W * 0.03, H * 0.87, W * 0.97, H * 0.87, std::max(1.0, l * 0.6), hex(0x7a7266));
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
        for (int i = 0; i < std::min(level, 4); ++i) {
            const double fx = W * (0.2 + 0.2 * i), r = H * 0.045;
            oval(cr, fx, H * 0.945, r, r);
            inked(p, i & 1 ? hex(0xf0a030) : hex(0x8ac83a));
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
        // a roof ornament: a big orange on a pole
        strokeLine(p, W / 2, H - l, W / 2, H * 0.55, std::max(2.0, W * 0.06), dark(wood, 0.7));
        oval(cr, W / 2, H * 0.38, W * 0.3, W * 0.3);
        inked(p, hex(0xf0962a));
        oval(cr, W * 0.58, H * 0.1, W * 0.1, W * 0.05);
        inked(p, hex(0x5ab84a));
    }
}

// ---------------------------------------------------------------------------
// Things

void drawCoin(const Pen& p, int phase) {
    cairo_t* cr = p.cr;
    const double r = std::min(p.w, p.h) / 2 - p.line();
    // a spin: the coin narrows and widens over its frames
    const double k = phase >= 0 ? std::max(0.15, std::fabs(std::cos(phase * M_PI / 10))) : 1.0;
    oval(cr, p.w / 2, p.h / 2, r * k, r);
    fillStroke(p, hex(0xe8a820), hex(0x8a5a10), p.line());
    oval(cr, p.w / 2, p.h / 2, r * k * 0.74, r * 0.74);
    radial(cr, p.w / 2 - r * 0.3 * k, p.h / 2 - r * 0.3, r, hex(0xfff2a0), hex(0xf0b830));
    cairo_fill(cr);
    oval(cr, p.w / 2 - r * 0.3 * k, p.h / 2 - r * 0.35, r * 0.18 * k, r * 0.12);
    setCol(cr, alpha(kWhiteC, 0.9));
    cairo_fill(cr);
}

void drawJewel(const Pen& p, const Col& base) {
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h, l = p.line();
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.25, h * 0.2);
    cairo_line_to(cr, w * 0.75, h * 0.2);
    cairo_line_to(cr, w - l, h * 0.42);
    cairo_line_to(cr, w / 2, h - l);
    cairo_line_to(cr, l, h * 0.42);
    cairo_close_path(cr);
    inked(p, base);
    cairo_new_path(cr);
    cairo_move_to(cr, l, h * 0.42);
    cairo_line_to(cr, w - l, h * 0.42);
    cairo_move_to(cr, w * 0.35, h * 0.42);
    cairo_line_to(cr, w / 2, h - l);
    cairo_line_to(cr, w * 0.65, h * 0.42);
    setCol(cr, dark(base, 0.6));
    cairo_set_line_width(cr, std::max(1.0, l * 0.6));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.3, h * 0.25);
    cairo_line_to(cr, w * 0.45, h * 0.25);
    cairo_line_to(cr, w * 0.35, h * 0.38);
    cairo_close_path(cr);
    setCol(cr, alpha(kWhiteC, 0.85));
    cairo_fill(cr);
}

void drawPlutonium(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    // a faint green glow round the rod: it is radioactive
    softEllipse(p, {{0, Col{0.5, 1.0, 0.3, 0.45}}, {0.6, Col{0.4, 1.0, 0.2, 0.2}}, {1, Col{0.4, 1.0, 0.2, 0}}});
    const double x0 = p.w * 0.22, rodW = p.w * 0.56;
    rrect(cr, x0, l, rodW, p.h - 2 * l, rodW * 0.4);
    setShade(cr, x0, 0, x0 + rodW, 0, {{0, 0.2, 0.6, 0.1}, {0.4, 0.6, 1.0, 0.4}, {1, 0.15, 0.5, 0.1}});
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x1a4a10));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    // the radiation sign on its yellow label: three blades a sixth of a
    // turn wide round a dot, black on yellow, as on any radioactive thing
    const double cx = p.w / 2, cy = p.h / 2, label = rodW * 0.46;
    oval(cr, cx, cy, label, label);
    setCol(cr, hex(0xf4d23a));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x1a1a10));
    cairo_set_line_width(cr, std::max(0.8, l * 0.6));
    cairo_stroke(cr);
    const double r = label * 0.86;
    for (int i = 0; i < 3; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / 3;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a - M_PI / 6, a + M_PI / 6);
        cairo_arc_negative(cr, cx, cy, r * 0.3, a + M_PI / 6, a - M_PI / 6);
        cairo_close_path(cr);
        setCol(cr, hex(0x1a1a10));
        cairo_fill(cr);
    }
    oval(cr, cx, cy, r * 0.18, r * 0.18);
    setCol(cr, hex(0x1a1a10));
    cairo_fill(cr);
}

void drawHarpoon(const Pen& p) {
    const double l = p.line();
    const double w = p.w, h = p.h;
    // diagonal shaft with an arrowhead at the top right
    strokeLine(p, w * 0.15, h * 0.85, w * 0.72, h * 0.28, std::max(2.0, std::min(w, h) * 0.08), hex(0x8a6a4a));
    cairo_new_path(p.cr);
    cairo_move_to(p.cr, w - l, l);
    cairo_line_to(p.cr, w * 0.6, h * 0.22);
    cairo_line_to(p.cr, w * 0.7, h * 0.3);
    cairo_line_to(p.cr, w * 0.78, h * 0.4);
    cairo_close_path(p.cr);
    inked(p, hex(0xc8d0d8));
    // rope coil
    cairo_new_path(p.cr);
    cairo_move_to(p.cr, w * 0.15, h * 0.85);
    cairo_curve_to(p.cr, w * 0.05, h * 0.95, w * 0.0, h * 0.7, w * 0.1, h * 0.6);
    setCol(p.cr, hex(0xd8c08a));
    cairo_set_line_width(p.cr, std::max(1.0, l));
    cairo_stroke(p.cr);
}

void drawNet(const Pen& p, bool thrown) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.line();
    cairo_save(cr);
    oval(cr, cx, cy, r, r);
    cairo_clip(cr);
    const int n = 7;
    for (int i = 0; i <= n; ++i) {
        double t = -r + 2 * r * i / n;
        strokeLine(p, cx + t - r, cy - r, cx + t + r, cy + r, std::max(1.0, p.u * 1.5), hex(0xe8e0c0));
        strokeLine(p, cx + t + r, cy - r, cx + t - r, cy + r, std::max(1.0, p.u * 1.5), hex(0xe8e0c0));
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    oval(cr, cx, cy, r, r);
    setCol(cr, thrown ? hex(0xc8b080) : hex(0x8a6a3a));
    cairo_set_line_width(cr, p.line() * 1.5);
    cairo_stroke(cr);
}

void drawBait(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    if (w.has("sausage")) {
        rrect(cr, p.w * 0.1, p.h * 0.35, p.w * 0.8, p.h * 0.3, p.h * 0.15);
        inked(p, hex(0xc0503a));
        return;
    }
    // a pink brain on a hook: the zombies' favourite
    const Col pink = w.has("super") ? hex(0xff7ab0) : w.has("tranquilizer") ? hex(0xb08aff) : hex(0xf0a0a8);
    const double cx = p.w / 2, cy = p.h * 0.55, rx = p.w * 0.38, ry = p.h * 0.3;
    oval(cr, cx, cy, rx, ry);
    inked(p, pink);
    strokeLine(p, cx, cy - ry, cx, cy + ry * 0.8, std::max(1.0, p.line() * 0.6), dark(pink, 0.55));
    for (int side : {-1, 1})
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + side * rx * 0.45, cy - ry * 0.3 + i * ry * 0.6, rx * 0.25, M_PI * 0.2, M_PI * 0.8);
            setCol(cr, dark(pink, 0.55));
            cairo_set_line_width(cr, std::max(1.0, p.line() * 0.6));
            cairo_stroke(cr);
        }
}

void drawTrap(const Pen& p, int phase) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, base = p.h * 0.85, r = std::min(p.w * 0.45, p.h * 0.7);
    const double open = phase >= 0 ? std::max(0.1, 1.0 - phase * 0.22) : 1.0;
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + side * r * 0.5 * open, base, r * 0.5, M_PI, 2 * M_PI);
        setCol(cr, hex(0x6a7078));
        cairo_set_line_width(cr, std::max(1.5, p.line() * 1.4));
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            double a = M_PI + (i + 0.5) * M_PI / 4;
            double x = cx + side * r * 0.5 * open + std::cos(a) * r * 0.5, y = base + std::sin(a) * r * 0.5;
            strokeLine(p, x, y, x + std::cos(a) * -r * 0.12, y + std::sin(a) * -r * 0.12, std::max(1.0, p.line() * 0.6),
                       hex(0xd8dce0));
        }
    }
    rrect(cr, cx - r * 0.3, base - p.h * 0.06, r * 0.6, p.h * 0.12, p.h * 0.03);
    inked(p, hex(0x8a6a4a));
}

// The zombie trap as the shop sells it, set and baited: its steel jaws lie
// open in a ring seen from above, teeth pointing in, hinged on two springs,
// with a brain on the pan in the middle and its chain trailing off. Drawn
// large in its badge so the trap and its bait read at a glance (the shop's
// consumables tile shows it two thirds its size).
void drawBaitedTrap(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double cx = p.w * 0.5, cy = p.h * 0.6, rx = p.w * 0.46, ry = p.h * 0.3;
    const Col steel = hex(0x9aa2ac), ink = dark(steel, 0.4);
    // the chain to the right, under the ring
    for (int i = 0; i < 3; ++i) {
        const double x = cx + rx * (0.78 + 0.2 * i), y = cy + ry * (0.55 + 0.28 * i);
        oval(cr, x, y, p.w * 0.06, p.h * 0.04);
        setCol(cr, ink);
        cairo_set_line_width(cr, l * 1.6);
        cairo_stroke_preserve(cr);
        setCol(cr, steel);
        cairo_set_line_width(cr, l * 0.7);
        cairo_stroke(cr);
    }
    // the base plate inside the ring
    oval(cr, cx, cy, rx * 0.86, ry * 0.8);
    setCol(cr, hex(0x4a5058));
    cairo_fill(cr);
    // teeth along the inside of the ring, pointing to its middle
    const int teeth = 16;
    for (int i = 0; i < teeth; ++i) {
        const double a = (i + 0.5) * 2 * M_PI / teeth, da = M_PI / teeth * 0.8;
        const double x0 = cx + std::cos(a - da) * rx * 0.9, y0 = cy + std::sin(a - da) * ry * 0.9;
        const double x1 = cx + std::cos(a + da) * rx * 0.9, y1 = cy + std::sin(a + da) * ry * 0.9;
        const double xt = cx + std::cos(a) * rx * 0.62, yt = cy + std::sin(a) * ry * 0.55;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, xt, yt);
        cairo_line_to(cr, x1, y1);
        cairo_close_path(cr);
        setCol(cr, hex(0xe4e8ec));
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, l * 0.6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // the jaws' ring: a thick steel band, lit along its top
    oval(cr, cx, cy, rx, ry);
    setCol(cr, ink);
    cairo_set_line_width(cr, l * 3.2);
    cairo_stroke(cr);
    oval(cr, cx, cy, rx, ry);
    setCol(cr, steel);
    cairo_set_line_width(cr, l * 1.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI * 1.15, M_PI * 1.85);
    cairo_restore(cr);
    setCol(cr, hex(0xf0f4f8));
    cairo_set_line_width(cr, l * 0.7);
    cairo_stroke(cr);
    // the springs on the hinge at both ends
    for (int side : {-1, 1}) {
        const double x = cx + side * rx, w = p.w * 0.12, h = p.h * 0.13;
        rrect(cr, x - w / 2, cy - h / 2, w, h, w * 0.25);
        inked(p, hex(0x6a7078));
        for (int k = 1; k < 4; ++k)
            strokeLine(p, x - w / 2, cy - h / 2 + h * k / 4, x + w / 2, cy - h / 2 + h * k / 4, l * 0.6, ink);
    }
    // the pan and the brain on it
    oval(cr, cx, cy + ry * 0.12, rx * 0.34, ry * 0.3);
    inked(p, hex(0xb08a4a));
    const Col pink = hex(0xff7ab0);
    const double bx = cx, by = cy - ry * 0.18, brx = p.w * 0.2, bry = p.h * 0.15;
    oval(cr, bx, by, brx, bry);
    inked(p, pink);
    strokeLine(p, bx, by - bry, bx, by + bry * 0.8, std::max(1.0, l * 0.6), dark(pink, 0.55));
    for (int side : {-1, 1})
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, bx + side * brx * 0.45, by - bry * 0.3 + i * bry * 0.6, brx * 0.25, M_PI * 0.2, M_PI * 0.8);
            setCol(cr, dark(pink, 0.55));
            cairo_set_line_width(cr, std::max(1.0, l * 0.6));
            cairo_stroke(cr);
        }
}

void drawDart(const Pen& p) {
    const double w = p.w, h = p.h;
    strokeLine(p, w * 0.2, h * 0.8, w * 0.75, h * 0.25, std::max(2.0, std::min(w, h) * 0.12), hex(0xd8dce0));
    strokeLine(p, w * 0.75, h * 0.25, w * 0.92, h * 0.08, std::max(1.0, std::min(w, h) * 0.03), hex(0x707880));
    cairo_new_path(p.cr);
    cairo_move_to(p.cr, w * 0.12, h * 0.88);
    cairo_line_to(p.cr, w * 0.1, h * 0.62);
    cairo_line_to(p.cr, w * 0.38, h * 0.9);
    cairo_close_path(p.cr);
    inked(p, hex(0xe84a6a));
    strokeLine(p, w * 0.35, h * 0.65, w * 0.58, h * 0.42, std::max(1.0, std::min(w, h) * 0.07), hex(0x6ac84a));
}

void drawGun(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    Col body = w.any({"freez", "freezer", "freezegun"}) ? hex(0x7ac8f0)
               : w.has("tesla")                         ? hex(0xb08af0)
               : w.has("net")                           ? hex(0x8ac85a)
               : w.has("tranquilizer")                  ? hex(0xe0a040)
                                                        : hex(0x8a949e);
    if (w.has("crosshair")) {
        const double r = std::min(p.w, p.h) / 2 - p.line();
        cairo_new_path(cr);
        oval(cr, p.w / 2, p.h / 2, r * 0.7, r * 0.7);
        setCol(cr, hex(0xe83a3a));
        cairo_set_line_width(cr, p.line() * 1.5);
        cairo_stroke(cr);
        strokeLine(p, p.w / 2, p.h / 2 - r, p.w / 2, p.h / 2 + r, p.line(), hex(0xe83a3a));
        strokeLine(p, p.w / 2 - r, p.h / 2, p.w / 2 + r, p.h / 2, p.line(), hex(0xe83a3a));
        return;
    }
    if (w.has("ammo")) {
        for (int i = 0; i < 3; ++i) {
            rrect(cr, p.w * (0.18 + i * 0.23), p.h * 0.2, p.w * 0.18, p.h * 0.65, p.w * 0.09);
            inked(p, body);
        }
        return;
    }
    rrect(cr, p.w * 0.1, p.h * 0.3, p.w * 0.75, p.h * 0.25, p.h * 0.08);
    inked(p, body);
    rrect(cr, p.w * 0.7, p.h * 0.35, p.w * 0.25, p.h * 0.15, p.h * 0.04);
    inked(p, dark(body, 0.7));
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.25, p.h * 0.5);
    cairo_line_to(cr, p.w * 0.4, p.h * 0.5);
    cairo_line_to(cr, p.w * 0.33, p.h * 0.85);
    cairo_line_to(cr, p.w * 0.2, p.h * 0.85);
    cairo_close_path(cr);
    inked(p, hex(0x5a4030));
}

void drawJetpack(const Pen& p) {
    cairo_t* cr = p.cr;
    for (int side : {-1, 1}) {
        rrect(cr, p.w / 2 + side * p.w * 0.2 - p.w * 0.18, p.h * 0.1, p.w * 0.36, p.h * 0.7, p.w * 0.15);
        inked(p, hex(0x9aa4b0));
        cairo_new_path(cr);
        cairo_move_to(cr, p.w / 2 + side * p.w * 0.2 - p.w * 0.12, p.h * 0.8);
        cairo_line_to(cr, p.w / 2 + side * p.w * 0.2 + p.w * 0.12, p.h * 0.8);
        cairo_line_to(cr, p.w / 2 + side * p.w * 0.2, p.h - p.line());
        cairo_close_path(cr);
        inked(p, hex(0xf08a2a));
    }
}

void drawBalloon(const Pen& p, uint32_t seed) {
    static const uint32_t cols[] = {0xe84a4a, 0x4a8ae8, 0xf0c02a, 0x5ac85a};
    const Col c = hex(cols[seed % 4]);
    oval(p.cr, p.w / 2, p.h * 0.38, p.w * 0.38, p.h * 0.34);
    inked(p, c);
    strokeLine(p, p.w / 2, p.h * 0.72, p.w / 2, p.h - p.line(), std::max(1.0, p.u), kInk);
    oval(p.cr, p.w * 0.4, p.h * 0.25, p.w * 0.08, p.h * 0.06);
    setCol(p.cr, alpha(kWhiteC, 0.8));
    cairo_fill(p.cr);
}

void drawUmbrella(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const Col c = seed & 1 ? hex(0xe84a4a) : hex(0x3a7ae0);
    cairo_new_path(cr);
    cairo_arc(cr, p.w / 2, p.h * 0.55, p.w * 0.46, M_PI, 2 * M_PI);
    for (int i = 4; i >= 0; --i)
        cairo_arc_negative(cr, p.w * (0.04 + 0.184 * i) + p.w * 0.092, p.h * 0.55, p.w * 0.092, 0, M_PI);
    cairo_close_path(cr);
    inked(p, c);
    strokeLine(p, p.w / 2, p.h * 0.55, p.w / 2, p.h - p.line(), std::max(1.0, p.line()), kInk);
}

// ---------------------------------------------------------------------------
// A zombie's awareness meter and the lagoon's props

// The awareness meter over a zombie: an exclamation mark that fills from its
// dot up to the top of its bar as the zombie grows aware, yellow at first and
// red when full; empty, it is a dark outline with a white rim. `fill` runs
// from 0 to 1.
void drawAwarenessMark(const Pen& p, double fill) {
    cairo_t* cr = p.cr;
    const double lw = std::max(1.0, p.line());
    const double cx = p.w / 2;
    const double barTop = p.h * 0.05, barBottom = p.h * 0.58;
    const double topHalf = p.w * 0.36, bottomHalf = p.w * 0.2;
    const double dotR = p.w * 0.22, dotY = p.h * 0.95 - dotR;
    auto glyph = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - topHalf, barTop + topHalf);
        cairo_arc(cr, cx, barTop + topHalf, topHalf, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + bottomHalf, barBottom - bottomHalf);
        cairo_arc(cr, cx, barBottom - bottomHalf, bottomHalf, 0, M_PI);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, dotY, dotR, 0, 2 * M_PI);
    };
    // The empty meter.
    glyph();
    setCol(cr, hex(0x2a2830, 0.85));
    cairo_fill(cr);
    // The filled share, measured along the glyph's own height: the dot
    // first, then the bar, so each step adds some of the mark.
    const double dotSpan = 2 * dotR, barSpan = barBottom - barTop;
    double left = std::clamp(fill, 0.0, 1.0) * (dotSpan + barSpan);
    const Col warm = mix(hex(0xffd23a), hex(0xe8322a), std::clamp(fill, 0.0, 1.0));
    cairo_save(cr);
    glyph();
    cairo_clip(cr);
    setCol(cr, warm);
    const double inDot = std::min(left, dotSpan);
    if (inDot > 0) {
        cairo_rectangle(cr, 0, dotY + dotR - inDot, p.w, inDot);
        cairo_fill(cr);
    }
    left -= inDot;
    if (left > 0) {
        cairo_rectangle(cr, 0, barBottom - left, p.w, left);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The rim and its outline.
    glyph();
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_save(cr);
    glyph();
    cairo_clip(cr);
    glyph();
    setCol(cr, kWhiteC);
    cairo_set_line_width(cr, lw * 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The fill of an awareness frame: frame n of 18 steps; the notice mark, shown
// once the zombie has noticed, is the full mark.
double awarenessFill(const ArtRecipe& s, const Words& w) {
    if (!w.sub("zombie_aware")) return 1.0;
    const int n = s.number >= 0 ? s.number : numberIn(w);
    return std::clamp(n, 0, 18) / 18.0;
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

// A sun lounger on the sand: a wooden frame on four legs, its back raised,
// covered by striped cloth.
void drawDeckChair(const Pen& p) {
    const double lw = p.line();
    const Col wood = hex(0xb07a44);
    // legs
    for (double x : {0.14, 0.3, 0.62, 0.86})
        strokeLine(p, x * p.w, p.h * 0.62, x * p.w + (x < 0.5 ? -1 : 1) * p.w * 0.04, p.h - lw, lw * 2.2,
                   dark(wood, 0.7));
    // the seat and the raised back, cloth in stripes
    auto seat = [&]() { polyPath(p, {{0.06, 0.6}, {0.62, 0.6}, {0.64, 0.7}, {0.06, 0.7}}); };
    auto back = [&]() { polyPath(p, {{0.6, 0.62}, {0.86, 0.06}, {0.96, 0.1}, {0.72, 0.7}}); };
    for (int part = 0; part < 2; ++part) {
        part == 0 ? seat() : back();
        cairo_save(p.cr);
        cairo_clip_preserve(p.cr);
        setCol(p.cr, hex(0xf4f0e6));
        cairo_fill(p.cr);
        for (int i = 0; i < 12; i += 2) {
            const double x0 = p.w * i / 12.0;
            cairo_rectangle(p.cr, x0, 0, p.w / 12.0, p.h);
            setCol(p.cr, hex(0x2f8fd6));
            cairo_fill(p.cr);
        }
        cairo_restore(p.cr);
        part == 0 ? seat() : back();
        setCol(p.cr, dark(wood, 0.6));
        cairo_set_line_width(p.cr, lw * 1.5);
        cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(p.cr);
    }
    // the armrest bar
    strokeLine(p, p.w * 0.08, p.h * 0.6, p.w * 0.6, p.h * 0.6, lw * 2, wood);
}

// A dented metal bin with its lid tipped on it, a bag of rubbish showing.
void drawBin(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col steel = hex(0x8e9aa4);
    polyPath(p, {{0.22, 0.3}, {0.78, 0.3}, {0.72, 0.97}, {0.28, 0.97}});
    shadeAndInk(cr, 0.2 * p.w, 0, 0.8 * p.w, 0, {{0, 0.42, 0.47, 0.52}, {0.4, 0.75, 0.8, 0.84}, {1, 0.38, 0.42, 0.47}},
                lw);
    for (int i = 1; i < 5; ++i) { // the ribs
        const double x = 0.22 + 0.56 * i / 5, xb = 0.28 + 0.44 * i / 5;
        strokeLine(p, x * p.w, p.h * 0.36, xb * p.w, p.h * 0.92, std::max(1.0, lw * 0.7), dark(steel, 0.6));
    }
    // the rubbish bag over the rim and the tipped lid
    oval(cr, p.w * 0.42, p.h * 0.3, p.w * 0.18, p.h * 0.12);
    inked(p, hex(0x3a3d42));
    cairo_save(cr);
    cairo_translate(cr, p.w * 0.62, p.h * 0.2);
    cairo_rotate(cr, 0.35);
    rrect(cr, -p.w * 0.3, -p.h * 0.05, p.w * 0.6, p.h * 0.1, p.h * 0.04);
    inked(p, light(steel, 0.1));
    rrect(cr, -p.w * 0.06, -p.h * 0.12, p.w * 0.12, p.h * 0.08, p.h * 0.03);
    inked(p, dark(steel, 0.8));
    cairo_restore(cr);
}

// A beach parasol stuck in the sand, its canopy inside the frame.
void drawParasol(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double cx = p.w / 2, rimY = p.h * 0.5, rx = p.w * 0.46, ry = p.h * 0.44;
    strokeLine(p, cx, rimY - ry * 0.5, cx + p.w * 0.02, p.h - lw, lw * 1.8, hex(0xe8e2d4));
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, rimY);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    for (int i = 4; i >= 0; --i) {
        const double x0 = cx - rx + 2 * rx * (i + 1) / 5.0, x1 = cx - rx + 2 * rx * i / 5.0;
        cairo_curve_to(cr, x0 - rx * 0.1, rimY + ry * 0.14, x1 + rx * 0.1, rimY + ry * 0.14, x1, rimY);
    }
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setCol(cr, kWhiteC);
    cairo_fill(cr);
    const Col stripe = seed & 1 ? hex(0xe84a4a) : hex(0xf08a24);
    for (int i = 0; i < 5; i += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, rimY - ry);
        cairo_line_to(cr, cx - rx + 2 * rx * i / 5.0, rimY + ry * 0.2);
        cairo_line_to(cr, cx - rx + 2 * rx * (i + 1) / 5.0, rimY + ry * 0.2);
        cairo_close_path(cr);
        setCol(cr, stripe);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// An old car sunk in the sand: rounded body, windows, rusty patches, wheels
// half buried.
void drawCar(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col paint = seed & 1 ? hex(0x4aa3a0) : hex(0xc8643c);
    for (double x : {0.24, 0.76}) {
        oval(cr, x * p.w, p.h * 0.8, p.w * 0.1, p.h * 0.17);
        inked(p, hex(0x2a2a2e));
        oval(cr, x * p.w, p.h * 0.8, p.w * 0.045, p.h * 0.08);
        inked(p, hex(0x9aa0a6));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.03, p.h * 0.82);
    cairo_curve_to(cr, p.w * 0.02, p.h * 0.55, p.w * 0.1, p.h * 0.48, p.w * 0.24, p.h * 0.46);
    cairo_curve_to(cr, p.w * 0.32, p.h * 0.1, p.w * 0.64, p.h * 0.06, p.w * 0.74, p.h * 0.44);
    cairo_curve_to(cr, p.w * 0.92, p.h * 0.46, p.w * 0.99, p.h * 0.56, p.w * 0.97, p.h * 0.82);
    cairo_line_to(cr, p.w * 0.86, p.h * 0.82);
    cairo_arc_negative(cr, p.w * 0.76, p.h * 0.82, p.w * 0.1, 0, M_PI);
    cairo_line_to(cr, p.w * 0.34, p.h * 0.82);
    cairo_arc_negative(cr, p.w * 0.24, p.h * 0.82, p.w * 0.1, 0, M_PI);
    cairo_close_path(cr);
    inked(p, paint);
    // windows
    for (const auto& win : {std::pair<double, double>{0.34, 0.49}, {0.52, 0.68}}) {
        polyPath(p, {{win.first, 0.44}, {win.first + 0.02, 0.22}, {win.second - 0.02, 0.2}, {win.second, 0.44}});
        fillStroke(p, hex(0x9fd6e8), kInk, lw);
    }
    // rust
    for (int i = 0; i < 4; ++i) {
        oval(cr, p.w * (0.15 + 0.2 * i + 0.05 * rnd(seed, i)), p.h * (0.55 + 0.12 * rnd(seed, i + 4)), p.w * 0.04,
             p.h * 0.05);
        setCol(cr, hex(0x8a4a22, 0.8));
        cairo_fill(cr);
    }
    // the lamp and the bumper
    oval(cr, p.w * 0.93, p.h * 0.6, p.w * 0.025, p.h * 0.05);
    inked(p, hex(0xfff2b0));
    strokeLine(p, p.w * 0.02, p.h * 0.72, p.w * 0.98, p.h * 0.72, lw * 1.5, hex(0xc8ccd0));
}

// A branching coral on the sea floor, its own colour and form for each
// number: a fan of round-tipped branches, a brain coral mound or a tall
// staghorn.
void drawCoral(const Pen& p, int number, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    static const uint32_t colours[] = {0xf07a8a, 0xf59a3c, 0xb06ad0, 0xe8506a, 0xf2c24a, 0x4ac0b0};
    const Col c = hex(colours[(number >= 0 ? number : int(seed % 6)) % 6]);
    if (number == 3 || number == 5) {
        // a brain coral mound with its winding grooves, and a sponge
        cairo_new_path(cr);
        cairo_move_to(cr, lw, p.h - lw);
        cairo_curve_to(cr, p.w * 0.02, p.h * 0.1, p.w * 0.7, p.h * 0.0, p.w * 0.72, p.h - lw);
        cairo_close_path(cr);
        inked(p, c);
        for (int i = 0; i < 4; ++i) {
            cairo_new_path(cr);
            const double y = p.h * (0.35 + 0.15 * i);
            cairo_move_to(cr, p.w * (0.1 + 0.03 * i), y);
            for (int k = 1; k <= 6; ++k)
                cairo_line_to(cr, p.w * (0.1 + 0.03 * i + 0.085 * k), y + (k % 2 ? -1 : 1) * p.h * 0.05);
            setCol(cr, dark(c, 0.7));
            cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
            cairo_stroke(cr);
        }
        rrect(cr, p.w * 0.76, p.h * 0.3, p.w * 0.18, p.h * 0.7 - lw, p.w * 0.06);
        inked(p, hex(0xe0b040));
        for (int i = 0; i < 3; ++i) {
            oval(cr, p.w * 0.85, p.h * (0.45 + 0.17 * i), p.w * 0.025, p.h * 0.04);
            setCol(cr, dark(hex(0xe0b040), 0.6));
            cairo_fill(cr);
        }
        return;
    }
    // branches growing from a foot on the floor
    const int stems = number == 4 ? 3 : 5;
    const double tall = number == 4 ? 0.92 : 0.85;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        const double width = (pass == 0 ? 1.0 : 0.62) * std::min(p.w, p.h) * 0.12;
        for (int i = 0; i < stems; ++i) {
            const double baseX = p.w * (0.5 + 0.06 * (i - (stems - 1) / 2.0));
            const double tipX = p.w * (0.1 + 0.8 * (i + 0.5) / stems + 0.04 * (rnd(seed, i) - 0.5));
            const double tipY = p.h * (1 - tall * (0.7 + 0.3 * rnd(seed, i + 10)));
            const double midX = (baseX + tipX) / 2, midY = (p.h + tipY) / 2;
            cairo_new_path(cr);
            cairo_move_to(cr, baseX, p.h - width / 2);
            cairo_curve_to(cr, baseX, midY, tipX, midY + (p.h - midY) * 0.3, tipX, tipY + width / 2);
            // a side branch from the middle
            const double side = (i % 2 ? 1 : -1) * p.w * 0.08;
            cairo_move_to(cr, midX, midY);
            cairo_line_to(cr, midX + side, midY - p.h * 0.18);
            setCol(cr, pass == 0 ? dark(c, 0.55) : c);
            cairo_set_line_width(cr, pass == 0 ? width + 2 * lw : width);
            cairo_stroke(cr);
            if (pass == 1) {
                for (const auto& tip :
                     {std::pair<double, double>{tipX, tipY + width / 2}, {midX + side, midY - p.h * 0.18}}) {
                    oval(cr, tip.first, tip.second, width * 0.32, width * 0.32);
                    setCol(cr, light(c, 0.45));
                    cairo_fill(cr);
                }
            }
        }
    }
}

// A giant clam half open on the sand, its wavy shells ribbed, a pearl inside.
void drawClam(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col shell = hex(0xe6b4d8), inside = hex(0xf2a8b8);
    auto wavyShell = [&](double top, double rimY, bool upper) {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.04, rimY);
        const int waves = 7;
        if (upper) {
            cairo_curve_to(cr, p.w * 0.05, top, p.w * 0.95, top, p.w * 0.96, rimY);
        } else {
            cairo_curve_to(cr, p.w * 0.05, top, p.w * 0.95, top, p.w * 0.96, rimY);
        }
        for (int i = waves; i > 0; --i) {
            const double x0 = p.w * (0.04 + 0.92 * i / waves), x1 = p.w * (0.04 + 0.92 * (i - 1) / waves);
            cairo_curve_to(cr, x0, rimY + (upper ? 1 : -1) * p.h * 0.07, x1, rimY + (upper ? 1 : -1) * p.h * 0.07, x1,
                           rimY);
        }
        cairo_close_path(cr);
    };
    // the inside between the shells, and the pearl
    oval(cr, p.w / 2, p.h * 0.5, p.w * 0.42, p.h * 0.14);
    inked(p, inside);
    oval(cr, p.w * 0.56, p.h * 0.48, p.h * 0.09, p.h * 0.09);
    radial(cr, p.w * 0.55, p.h * 0.45, p.h * 0.09, kWhiteC, hex(0xc8c0d8));
    cairo_fill(cr);
    wavyShell(p.h * 0.02, p.h * 0.42, true);
    inked(p, shell);
    wavyShell(p.h * 1.12 - lw, p.h * 0.58, false);
    inked(p, dark(shell, 0.85));
    for (int i = 1; i < 7; ++i) { // the ribs
        const double x = p.w * (0.04 + 0.92 * i / 7);
        strokeLine(p, p.w / 2, p.h * 0.1, x, p.h * 0.38, std::max(1.0, lw * 0.7), dark(shell, 0.7));
        strokeLine(p, p.w / 2, p.h * 0.95, x, p.h * 0.64, std::max(1.0, lw * 0.7), dark(shell, 0.6));
    }
}

// A volcanic vent on the sea floor: a rocky mound whose chimney, a little
// right of the middle, opens at the top of the frame where the bubbles rise.
void drawVent(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col rock = hex(0x4a3e3a);
    const double mouthX = p.w * 192.0 / 364.0, mouthY = p.h * 0.05;
    cairo_new_path(cr);
    cairo_move_to(cr, lw, p.h - lw);
    cairo_curve_to(cr, p.w * 0.12, p.h * 0.55, p.w * 0.3, p.h * 0.45, mouthX - p.w * 0.09, mouthY + p.h * 0.06);
    cairo_line_to(cr, mouthX - p.w * 0.05, mouthY);
    cairo_line_to(cr, mouthX + p.w * 0.05, mouthY);
    cairo_line_to(cr, mouthX + p.w * 0.09, mouthY + p.h * 0.06);
    cairo_curve_to(cr, p.w * 0.72, p.h * 0.45, p.w * 0.9, p.h * 0.6, p.w - lw, p.h - lw);
    cairo_close_path(cr);
    inked(p, rock);
    // lumps of rock and the vent's glowing mouth
    for (int i = 0; i < 6; ++i) {
        oval(cr, p.w * (0.18 + 0.13 * i), p.h * (0.72 + 0.12 * rnd(seed, i)), p.w * 0.04, p.h * 0.06);
        setCol(cr, light(rock, 0.18));
        cairo_fill(cr);
    }
    const double glowY = p.h * 8.0 / 140.0;
    oval(cr, mouthX, glowY, p.w * 0.045, p.h * 0.045);
    radial(cr, mouthX, glowY, p.w * 0.045, hex(0xffd070), hex(0xc84a1e));
    cairo_fill(cr);
    strokeLine(p, mouthX - p.w * 0.02, mouthY + p.h * 0.12, mouthX + p.w * 0.01, p.h * 0.5, lw, hex(0xd86a2a, 0.8));
}

// A sunken submarine lying on the floor: a long hull, its conning tower and
// periscope, portholes, and the propeller at its tail.
void drawSubmarine(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col hull = hex(0xd8b23a);
    // the tower
    rrect(cr, p.w * 0.42, p.h * 0.08, p.w * 0.16, p.h * 0.4, p.h * 0.06);
    inked(p, dark(hull, 0.9));
    strokeLine(p, p.w * 0.46, p.h * 0.08, p.w * 0.46, p.h * 0.02 + lw, lw * 1.5, hex(0x6a6e74));
    strokeLine(p, p.w * 0.46, p.h * 0.02 + lw, p.w * 0.49, p.h * 0.02 + lw, lw * 1.5, hex(0x6a6e74));
    // the propeller behind the tail
    for (int s : {-1, 1}) {
        oval(cr, p.w * 0.955, p.h * (0.6 + s * 0.12), p.w * 0.012, p.h * 0.12);
        inked(p, hex(0xb07a44));
    }
    // the hull
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.1, p.h * 0.4);
    cairo_line_to(cr, p.w * 0.82, p.h * 0.42);
    cairo_curve_to(cr, p.w * 0.9, p.h * 0.44, p.w * 0.95, p.h * 0.55, p.w * 0.95, p.h * 0.62);
    cairo_curve_to(cr, p.w * 0.95, p.h * 0.72, p.w * 0.88, p.h * 0.97, p.w * 0.8, p.h * 0.97);
    cairo_line_to(cr, p.w * 0.12, p.h * 0.97);
    cairo_curve_to(cr, p.w * 0.01, p.h * 0.97, p.w * 0.01, p.h * 0.4, p.w * 0.1, p.h * 0.4);
    cairo_close_path(cr);
    inked(p, hull);
    strokeLine(p, p.w * 0.06, p.h * 0.76, p.w * 0.93, p.h * 0.76, std::max(1.0, lw * 0.8), dark(hull, 0.65));
    for (int i = 0; i < 5; ++i) {
        oval(cr, p.w * (0.16 + 0.14 * i), p.h * 0.6, p.h * 0.07, p.h * 0.07);
        fillStroke(p, hex(0x9fd6e8), hex(0x6a6e74), lw * 1.5);
    }
}

// A wooden rowing boat wrecked on the floor, tilted, a hole in its planks.
void drawWreck(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = hex(0x9a6a3c);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, -0.08);
    cairo_translate(cr, -p.w / 2, -p.h / 2);
    auto hull = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.04, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.96, p.h * 0.36);
        cairo_curve_to(cr, p.w * 0.9, p.h * 0.8, p.w * 0.75, p.h * 0.99, p.w * 0.5, p.h * 0.99);
        cairo_curve_to(cr, p.w * 0.25, p.h * 0.99, p.w * 0.1, p.h * 0.7, p.w * 0.04, p.h * 0.3);
        cairo_close_path(cr);
    };
    hull();
    inked(p, wood);
    cairo_save(cr);
    hull();
    cairo_clip(cr);
    for (int i = 1; i < 5; ++i) // the planks
        strokeLine(p, 0, p.h * (0.3 + 0.13 * i), p.w, p.h * (0.36 + 0.12 * i), std::max(1.0, lw * 0.7),
                   dark(wood, 0.6));
    oval(cr, p.w * 0.62, p.h * 0.66, p.w * 0.07, p.h * 0.1);
    setCol(cr, hex(0x1e1c22, 0.85));
    cairo_fill(cr);
    cairo_restore(cr);
    strokeLine(p, p.w * 0.04, p.h * 0.3, p.w * 0.96, p.h * 0.36, lw * 2.5, dark(wood, 0.75));
    // an oar across the gunwale
    strokeLine(p, p.w * 0.2, p.h * 0.08, p.w * 0.55, p.h * 0.42, lw * 1.6, light(wood, 0.2));
    oval(cr, p.w * 0.18, p.h * 0.07, p.w * 0.05, p.h * 0.05);
    inked(p, light(wood, 0.2));
    cairo_restore(cr);
}

// The swamp's houses are wooden cabins: a plank wall with small shuttered
// windows and a door under a rusty tin roof, most of them raised on stilts
// over the mud. The roof's eaves and ridge follow the outline the level
// walks on (high in the middle, a quarter lower at the ends). A house's
// "front" frame is laid over the actors at a place fixed by the level: it is
// drawn as that very band of the same cabin, so the two make one building.
struct SwampCabin {
    const char* name;
    double w, h;       // points
    double eave, sill; // where the wall starts and ends, share of the height
    bool stilts;       // raised on stilts, or standing on a plank skirting
    int windows;       // windows each side of the door
};

const SwampCabin kSwampCabins[] = {
    {"swamp_game_house_1", 240, 272, 0.30, 0.74, true, 1},
    {"swamp_game_house", 240, 340, 0.30, 0.83, false, 1},
    {"swamp_game_house_2", 396, 278, 0.30, 0.75, true, 2},
    {"swamp_game_house_3", 380, 332, 0.30, 0.74, true, 2},
};

// Where each front sits on its house in points from the house's top left:
// the level places both at their centres, the front moved by the difference
// of their offsets.
struct SwampCabinFront {
    const char* name;
    const char* house;
    double x, y; // points
};

const SwampCabinFront kSwampCabinFronts[] = {
    {"swamp_game_house_1_front", "swamp_game_house_1", 0, 76},
    {"swamp_game_house_front", "swamp_game_house", 69, 282},
    {"swamp_game_house_2_front_1", "swamp_game_house_2", 98, 79},
    {"swamp_game_house_2_front_2", "swamp_game_house_2", 108, 89},
    {"swamp_game_house_3_front", "swamp_game_house_3", 40, 96},
};

void drawCabin(const Pen& p, const SwampCabin& c) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = hex(0x7a5e42), plank = dark(wood, 0.62), post = hex(0x4a3626);
    const Col tin = hex(0x8c6a4e), rust = hex(0xa0522d);
    const double left = p.w * 0.09, right = p.w * 0.91;
    const double eave = p.h * c.eave, sill = p.h * c.sill, ridge = p.h * 0.08;
    const double mid = p.w / 2;
    // under the floor: stilts with braces, or a skirting of boards
    if (c.stilts) {
        const int n = p.w > 300 * p.u ? 5 : 4;
        for (int i = 0; i < n; ++i) {
            const double x = left + p.w * 0.03 + (right - left - p.w * 0.06) * i / (n - 1);
            cairo_rectangle(cr, x - p.w * 0.018, sill, p.w * 0.036, p.h - lw - sill);
            fillStroke(p, post, dark(post, 0.5), lw);
            if (i + 1 < n) {
                const double x1 = left + p.w * 0.03 + (right - left - p.w * 0.06) * (i + 1) / (n - 1);
                strokeLine(p, x, sill + (p.h - sill) * 0.15, x1, p.h - (p.h - sill) * 0.2, lw * 1.4, dark(post, 0.8));
            }
        }
    } else {
        cairo_rectangle(cr, left, sill, right - left, p.h - lw - sill);
        fillStroke(p, dark(wood, 0.85), dark(wood, 0.45), lw);
        for (int i = 1; i < 4; ++i)
            strokeLine(p, left, sill + (p.h - sill) * i / 4, right, sill + (p.h - sill) * i / 4,
                       std::max(1.0, lw * 0.7), plank);
        // steps up to the door
        cairo_rectangle(cr, mid - p.w * 0.12, p.h - lw - (p.h - sill) * 0.5, p.w * 0.24, (p.h - sill) * 0.5);
        fillStroke(p, light(wood, 0.15), dark(wood, 0.45), lw);
    }
    // the floor's beam
    cairo_rectangle(cr, left - p.w * 0.03, sill - p.h * 0.015, right - left + p.w * 0.06, p.h * 0.03);
    fillStroke(p, post, dark(post, 0.5), lw);
    // the plank wall
    cairo_rectangle(cr, left, eave, right - left, sill - p.h * 0.015 - eave);
    fillStroke(p, wood, dark(wood, 0.45), lw);
    const double board = p.w * 0.055;
    for (double x = left + board; x < right - board * 0.5; x += board)
        strokeLine(p, x, eave, x, sill - p.h * 0.015, std::max(1.0, lw * 0.6), plank);
    // the door in the middle and small shuttered windows each side
    const double doorW = p.w * 0.14, doorTop = eave + (sill - eave) * 0.3;
    cairo_rectangle(cr, mid - doorW / 2, doorTop, doorW, sill - p.h * 0.015 - doorTop);
    fillStroke(p, hex(0x3e2c1e), hex(0x22180f), lw);
    oval(cr, mid + doorW * 0.3, (doorTop + sill) / 2, lw, lw);
    setCol(cr, hex(0xc8a060));
    cairo_fill(cr);
    // each window with its shutters keeps clear of the next
    const double gap = (right - left) / 2 - doorW / 2, spacing = gap / (c.windows + 1);
    const double winW = std::min({p.w * 0.1, (sill - eave) * 0.3, spacing * 0.55}), winH = winW;
    const double winY = eave + (sill - eave) * 0.3;
    for (int side : {-1, 1})
        for (int i = 0; i < c.windows; ++i) {
            const double cx = mid + side * (doorW / 2 + spacing * (i + 1));
            cairo_rectangle(cr, cx - winW / 2, winY, winW, winH);
            fillStroke(p, hex(0xe8c060), hex(0x2a1e14), lw * 1.2);
            strokeLine(p, cx, winY, cx, winY + winH, lw, hex(0x2a1e14));
            strokeLine(p, cx - winW / 2, winY + winH / 2, cx + winW / 2, winY + winH / 2, lw, hex(0x2a1e14));
            for (int s : {-1, 1}) {
                cairo_rectangle(cr, cx + s * winW * 0.5 + (s < 0 ? -winW * 0.32 : 0), winY - lw, winW * 0.32,
                                winH + 2 * lw);
                fillStroke(p, hex(0x5e6e48), dark(hex(0x5e6e48), 0.5), lw);
            }
        }
    // the tin roof: a low gable over the eaves, its sheets ribbed and rusted
    auto roof = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.03, eave + p.h * 0.015);
        cairo_line_to(cr, mid, ridge);
        cairo_line_to(cr, p.w * 0.97, eave + p.h * 0.015);
        cairo_close_path(cr);
    };
    roof();
    setCol(cr, tin);
    cairo_fill(cr);
    cairo_save(cr);
    roof();
    cairo_clip(cr);
    const double rib = p.w * 0.045;
    for (double x = p.w * 0.03 + rib; x < p.w * 0.97; x += rib)
        strokeLine(p, x, ridge, x, eave + p.h * 0.02, std::max(1.0, lw * 0.7), dark(tin, 0.7));
    oval(cr, p.w * 0.3, eave - (eave - ridge) * 0.25, p.w * 0.07, (eave - ridge) * 0.14);
    setCol(cr, alpha(rust, 0.7));
    cairo_fill(cr);
    oval(cr, p.w * 0.68, eave - (eave - ridge) * 0.45, p.w * 0.05, (eave - ridge) * 0.1);
    cairo_fill(cr);
    cairo_restore(cr);
    roof();
    setCol(cr, dark(tin, 0.45));
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // a stovepipe through the roof
    const double pipeX = mid + p.w * 0.2;
    const double pipeBase = ridge + (eave - ridge) * 0.45;
    cairo_rectangle(cr, pipeX - p.w * 0.015, pipeBase - (eave - ridge) * 0.45, p.w * 0.03, (eave - ridge) * 0.45);
    fillStroke(p, hex(0x5a5e66), dark(hex(0x5a5e66), 0.5), lw);
}

// The swamp's hill with a house: an earth mound along the walked outline
// with a cabin's door and window dug into its face under a tin awning.
void drawHillHouse(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col earth = hex(0x5e4a34), grass = hex(0x5f7f3a);
    auto mound = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.02, p.h - lw);
        cairo_curve_to(cr, p.w * 0.06, p.h * 0.35, p.w * 0.25, p.h * 0.08, p.w * 0.5, p.h * 0.08);
        cairo_curve_to(cr, p.w * 0.75, p.h * 0.08, p.w * 0.94, p.h * 0.35, p.w * 0.98, p.h - lw);
        cairo_close_path(cr);
    };
    mound();
    inked(p, earth);
    cairo_save(cr);
    mound();
    cairo_clip(cr);
    mound();
    setCol(cr, grass);
    cairo_set_line_width(cr, p.h * 0.08);
    cairo_stroke(cr);
    cairo_restore(cr);
    // the dug-in front: a plank wall, a door and a window
    const Col wood = hex(0x7a5e42);
    const double x0 = p.w * 0.36, x1 = p.w * 0.64, top = p.h * 0.45, bottom = p.h - lw;
    cairo_rectangle(cr, x0, top, x1 - x0, bottom - top);
    fillStroke(p, wood, dark(wood, 0.45), lw);
    for (double x = x0 + p.w * 0.025; x < x1 - p.w * 0.01; x += p.w * 0.025)
        strokeLine(p, x, top, x, bottom, std::max(1.0, lw * 0.6), dark(wood, 0.62));
    cairo_rectangle(cr, p.w * 0.45, p.h * 0.6, p.w * 0.07, bottom - p.h * 0.6);
    fillStroke(p, hex(0x3e2c1e), hex(0x22180f), lw);
    cairo_rectangle(cr, p.w * 0.56, p.h * 0.6, p.w * 0.05, p.w * 0.05);
    fillStroke(p, hex(0xe8c060), hex(0x2a1e14), lw * 1.2);
    // the awning
    cairo_new_path(cr);
    cairo_move_to(cr, x0 - p.w * 0.03, top + p.h * 0.04);
    cairo_line_to(cr, x0 + p.w * 0.01, top - p.h * 0.08);
    cairo_line_to(cr, x1 - p.w * 0.01, top - p.h * 0.08);
    cairo_line_to(cr, x1 + p.w * 0.03, top + p.h * 0.04);
    cairo_close_path(cr);
    inked(p, hex(0x8c6a4e));
}

// The swamp's trailer home: a pale box with rounded ends on cinder blocks,
// a stripe along it, small windows and a door; its antenna is a TV aerial.
void drawTrailerHome(const Pen& p, bool antenna) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    if (antenna) {
        strokeLine(p, p.w * 0.5, p.h * 0.25, p.w * 0.5, p.h - lw, lw * 1.5, hex(0x6a6e76));
        for (int i = 0; i < 3; ++i)
            strokeLine(p, p.w * (0.15 + 0.1 * i), p.h * (0.12 + 0.12 * i), p.w * (0.85 - 0.1 * i),
                       p.h * (0.12 + 0.12 * i), lw, hex(0x6a6e76));
        return;
    }
    const double top = p.h * 0.3, floor = p.h * 0.84;
    for (double x : {0.14, 0.42, 0.7}) {
        cairo_rectangle(cr, p.w * x, floor, p.w * 0.1, p.h - lw - floor);
        inked(p, hex(0x8a8c88));
    }
    rrect(cr, p.w * 0.03, top, p.w * 0.94, floor - top, p.h * 0.12);
    inked(p, hex(0xd8d4c0));
    cairo_rectangle(cr, p.w * 0.03 + lw, top + (floor - top) * 0.55, p.w * 0.94 - 2 * lw, (floor - top) * 0.12);
    setCol(cr, hex(0x5e8a6a));
    cairo_fill(cr);
    for (double x : {0.1, 0.24, 0.62, 0.78}) {
        cairo_rectangle(cr, p.w * x, top + (floor - top) * 0.18, p.w * 0.09, (floor - top) * 0.26);
        fillStroke(p, hex(0xe8c060), hex(0x4a4a48), lw);
    }
    cairo_rectangle(cr, p.w * 0.43, top + (floor - top) * 0.15, p.w * 0.1, (floor - top) * 0.85 - lw);
    fillStroke(p, hex(0xb8b2a0), hex(0x4a4a48), lw);
    // rust runs under the windows
    for (double x : {0.14, 0.66})
        strokeLine(p, p.w * x, top + (floor - top) * 0.46, p.w * x, top + (floor - top) * 0.53, lw, hex(0xa0522d, 0.6));
}

// A swamp house or its front, by the frame's name.
void drawSwampHouse(const Pen& p, const std::string& name) {
    if (name.find("trailer_house") != std::string::npos) {
        drawTrailerHome(p, name.find("antenna") != std::string::npos);
        return;
    }
    if (name.find("hill_house") != std::string::npos) {
        drawHillHouse(p);
        return;
    }
    for (const SwampCabinFront& front : kSwampCabinFronts) {
        if (name != front.name) continue;
        for (const SwampCabin& cabin : kSwampCabins) {
            if (std::string(cabin.name) != front.house) continue;
            cairo_save(p.cr);
            cairo_translate(p.cr, -front.x * p.u, -front.y * p.u);
            drawCabin(Pen{p.cr, cabin.w * p.u, cabin.h * p.u, p.u}, cabin);
            cairo_restore(p.cr);
            return;
        }
    }
    for (const SwampCabin& cabin : kSwampCabins)
        if (name == cabin.name) {
            drawCabin(p, cabin);
            return;
        }
    drawCabin(p, kSwampCabins[0]);
}

// The lagoon's floating boats, drawn side on with the water line near the
// bottom: an airboat with its fan in a guard at the stern (1), a rowing boat
// (2) and a fishing boat with a wheelhouse (3). A "front" frame is the same
// hull's near side alone, laid over the actors standing on the deck.
void drawLagoonBoat(const Pen& p, int number, bool front) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col paint = number == 1 ? hex(0x3a7ae0) : number == 2 ? hex(0x9a6a3c) : hex(0xe8e2d4);
    const Col stripe = number == 1 ? hex(0xf2f2f2) : number == 2 ? hex(0x6a4424) : hex(0xd2553c);
    const double deck = number == 2 ? 0.45 : 0.6;
    auto hull = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.02, p.h * (deck - 0.1));
        cairo_curve_to(cr, p.w * 0.1, p.h * deck, p.w * 0.2, p.h * deck, p.w * 0.3, p.h * deck);
        cairo_line_to(cr, p.w * 0.98, p.h * (deck - 0.02));
        cairo_curve_to(cr, p.w * 0.97, p.h * 0.9, p.w * 0.9, p.h * 0.97, p.w * 0.8, p.h * 0.97);
        cairo_line_to(cr, p.w * 0.22, p.h * 0.97);
        cairo_curve_to(cr, p.w * 0.12, p.h * 0.97, p.w * 0.05, p.h * 0.7, p.w * 0.02, p.h * (deck - 0.1));
        cairo_close_path(cr);
    };
    if (!front) {
        if (number == 1) {
            // the fan's guard and its mast at the stern, round the propeller
            const double fx = p.w * 459.0 / 560.0, fy = p.h * (1 - 242.0 / 260.0) + p.h * 0.06;
            const double r = std::min(p.h * 0.2, fy);
            strokeLine(p, fx, fy, fx, p.h * deck, lw * 3, hex(0x5a5e66));
            oval(cr, fx, fy + r * 0.15, r * 0.85, r * 0.85);
            setCol(cr, hex(0x5a5e66));
            cairo_set_line_width(cr, lw * 2);
            cairo_stroke(cr);
            // the driver's high seat
            rrect(cr, p.w * 0.58, p.h * 0.3, p.w * 0.08, p.h * 0.1, lw * 2);
            inked(p, hex(0xd2553c));
            strokeLine(p, p.w * 0.62, p.h * 0.4, p.w * 0.62, p.h * deck, lw * 2, hex(0x5a5e66));
        } else if (number == 3) {
            // the wheelhouse with its windows and a mast
            rrect(cr, p.w * 0.5, p.h * 0.2, p.w * 0.28, p.h * (deck - 0.16), lw * 2);
            inked(p, hex(0xf4f0e6));
            for (int i = 0; i < 3; ++i) {
                rrect(cr, p.w * (0.53 + 0.08 * i), p.h * 0.28, p.w * 0.05, p.h * 0.1, lw);
                fillStroke(p, hex(0x9fd6e8), kInk, lw);
            }
            rrect(cr, p.w * 0.48, p.h * 0.16, p.w * 0.32, p.h * 0.06, lw);
            inked(p, hex(0xd2553c));
            strokeLine(p, p.w * 0.3, p.h * 0.05, p.w * 0.3, p.h * deck, lw * 2, hex(0x6a4424));
            strokeLine(p, p.w * 0.3, p.h * 0.1, p.w * 0.5, p.h * 0.2, lw, hex(0x6a4424));
        }
    }
    hull();
    inked(p, paint);
    cairo_save(cr);
    hull();
    cairo_clip(cr);
    strokeLine(p, 0, p.h * (deck + 0.1), p.w, p.h * (deck + 0.1), p.h * 0.05, stripe);
    if (number == 2)
        for (int i = 1; i < 4; ++i)
            strokeLine(p, 0, p.h * (deck + 0.12 * i), p.w, p.h * (deck + 0.12 * i), std::max(1.0, lw * 0.7),
                       dark(paint, 0.6));
    cairo_restore(cr);
    // the gunwale
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.02, p.h * (deck - 0.1));
    cairo_curve_to(cr, p.w * 0.1, p.h * deck, p.w * 0.2, p.h * deck, p.w * 0.3, p.h * deck);
    cairo_line_to(cr, p.w * 0.98, p.h * (deck - 0.02));
    setCol(cr, dark(paint, 0.7));
    cairo_set_line_width(cr, lw * 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The airboat's fan, seen from behind: three blades round a hub, turned by
// the game.
void drawFan(const Pen& p) {
    cairo_t* cr = p.cr;
    const double r = std::min(p.w, p.h) / 2 - p.line();
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, p.w / 2, p.h / 2);
        cairo_rotate(cr, i * 2 * M_PI / 3);
        oval(cr, r * 0.5, 0, r * 0.5, r * 0.16);
        cairo_restore(cr);
        inked(p, hex(0xb07a44));
    }
    oval(cr, p.w / 2, p.h / 2, r * 0.18, r * 0.18);
    inked(p, hex(0x5a5e66));
}

// The lagoon's hiding place: crates and a barrel stacked into a heap, wider
// at its foot; broken, the same heap lies scattered in planks. Under water
// weed grows on it.
void drawCrateHeap(const Pen& p, bool broken, bool underwater) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col wood = underwater ? hex(0x8a7a54) : hex(0xb07a44);
    auto crate = [&](double x, double y, double w, double h, double tilt) {
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_rotate(cr, tilt);
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        inked(p, wood);
        strokeLine(p, -w / 2, -h / 2, w / 2, h / 2, lw, dark(wood, 0.6));
        strokeLine(p, -w / 2, h / 2, w / 2, -h / 2, lw, dark(wood, 0.6));
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
        setCol(cr, dark(wood, 0.5));
        cairo_set_line_width(cr, lw * 2.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    if (broken) {
        for (int i = 0; i < 7; ++i) {
            const double x = p.w * (0.08 + 0.12 * i), y = p.h * (0.86 + 0.05 * (i % 3));
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, (i % 2 ? 0.3 : -0.25) + 0.1 * i);
            rrect(cr, -p.w * 0.1, -p.h * 0.02, p.w * 0.2, p.h * 0.04, lw);
            inked(p, wood);
            cairo_restore(cr);
        }
        return;
    }
    const double bottom = p.h - lw;
    const double cw = p.w * 0.46, ch = p.h * 0.3;
    crate(p.w * 0.03, bottom - ch, cw, ch, 0);
    crate(p.w * 0.51, bottom - ch, cw, ch, 0);
    crate(p.w * 0.2, bottom - 2 * ch + lw, cw, ch, -0.06);
    // a barrel on top
    rrect(cr, p.w * 0.36, bottom - 2 * ch - p.h * 0.28, p.w * 0.3, p.h * 0.28, p.w * 0.05);
    inked(p, dark(wood, 0.9));
    for (double f : {0.25, 0.75})
        strokeLine(p, p.w * 0.36, bottom - 2 * ch - p.h * 0.28 * (1 - f), p.w * 0.66,
                   bottom - 2 * ch - p.h * 0.28 * (1 - f), lw * 1.5, hex(0x5a5e66));
    if (underwater)
        for (int i = 0; i < 4; ++i) {
            const double x = p.w * (0.12 + 0.25 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, x, bottom);
            cairo_curve_to(cr, x + p.w * 0.06, bottom - p.h * 0.15, x - p.w * 0.06, bottom - p.h * 0.25, x,
                           bottom - p.h * 0.35);
            setCol(cr, hex(0x2f7d5a));
            cairo_set_line_width(cr, lw * 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
}

// A splinter of a broken crate, flying apart.
void drawSplinter(const Pen& p, int number, const Col& wood) {
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, 0.5 + number);
    polyPath(Pen{cr, p.w, p.h, p.u}, {{-0.4, -0.12}, {0.38, -0.1}, {0.44, 0.02}, {0.3, 0.12}, {-0.4, 0.1}});
    cairo_restore(cr);
    inked(p, wood);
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
// and boots, all under a film of ice with its shine and cracks.
void drawFrozenMan(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line(), W = p.w, H = p.h, u = p.u;
    const double top = H * 0.12, foot = H - lw * 0.5;
    const Col ice = hex(0xa9dcf2), iceEdge = hex(0x4f97c4);
    auto block = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, W * 0.03, foot);
        cairo_line_to(cr, W * 0.02, top + H * 0.1);
        cairo_line_to(cr, W * 0.1, top);
        cairo_line_to(cr, W * 0.93, top + H * 0.02);
        cairo_line_to(cr, W * 0.98, top + H * 0.14);
        cairo_line_to(cr, W * 0.97, foot);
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
    // the ice over him: a cold film, lighter toward the top, bubbles and cracks
    block();
    vgrad(cr, top, foot, alpha(light(ice, 0.5), 0.3), alpha(ice, 0.15));
    cairo_fill(cr);
    // his wide eyes stare through it
    for (double e : {-0.42, 0.42}) {
        oval(cr, hx + hr * 0.42, my + e * hr, hr * 0.14, hr * 0.14);
        setCol(cr, kInk);
        cairo_fill(cr);
    }
    for (int i = 0; i < 7; ++i) {
        oval(cr, W * (0.1 + 0.8 * rnd(0x6a01, i)), top + (H - top) * (0.15 + 0.6 * rnd(0x6a02, i)), 0.9 * u, 0.9 * u);
        setCol(cr, alpha(kWhiteC, 0.7));
        cairo_fill(cr);
    }
    cairo_move_to(cr, W * 0.62, top + H * 0.03);
    cairo_line_to(cr, W * 0.6, top + H * 0.14);
    cairo_line_to(cr, W * 0.64, top + H * 0.22);
    cairo_move_to(cr, W * 0.6, top + H * 0.14);
    cairo_line_to(cr, W * 0.55, top + H * 0.19);
    setCol(cr, alpha(kWhiteC, 0.75));
    cairo_set_line_width(cr, std::max(1.0, 0.8 * u));
    cairo_stroke(cr);
    cairo_restore(cr);
    block();
    setCol(cr, iceEdge);
    cairo_set_line_width(cr, lw * 1.3);
    cairo_stroke(cr);
    // the block's upper face and its shine
    cairo_move_to(cr, W * 0.1, top + lw);
    cairo_line_to(cr, W * 0.92, top + H * 0.02 + lw);
    setCol(cr, alpha(kWhiteC, 0.6));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    strokeLine(p, W * 0.1, top + H * 0.14, W * 0.26, top + H * 0.1, lw * 1.3, alpha(kWhiteC, 0.9));
    strokeLine(p, W * 0.7, top + H * 0.12, W * 0.82, top + H * 0.1, lw * 1.3, alpha(kWhiteC, 0.9));
    strokeLine(p, W * 0.93, top + H * 0.25, W * 0.93, H * 0.7, lw, alpha(kWhiteC, 0.6));
    // snow drifted against its foot, from side to side
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H);
    cairo_curve_to(cr, W * 0.02, H * 0.8, W * 0.12, H * 0.78, W * 0.22, H * 0.86);
    cairo_curve_to(cr, W * 0.4, H * 0.93, W * 0.6, H * 0.9, W * 0.78, H * 0.86);
    cairo_curve_to(cr, W * 0.9, H * 0.8, W * 0.99, H * 0.84, W, H);
    cairo_close_path(cr);
    setCol(cr, hex(0xf6f9fc));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, lw * 0.5, H - lw);
    cairo_curve_to(cr, W * 0.02, H * 0.8, W * 0.12, H * 0.78, W * 0.22, H * 0.86);
    cairo_curve_to(cr, W * 0.4, H * 0.93, W * 0.6, H * 0.9, W * 0.78, H * 0.86);
    cairo_curve_to(cr, W * 0.9, H * 0.8, W * 0.99, H * 0.84, W - lw * 0.5, H - lw);
    setCol(cr, hex(0xb9cde0));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// The roof hatch zombies climb out of, seen from the side. The level
// centres both frames 6 points above the roof line (the back 120 x 40, the
// front 120 x 30 points) on a body whose rim stands 11 points above the
// roof at 33 points either side of the middle, sloping down outside to the
// roof and inside to the shaft. The back frame is the steel curb round a
// dark open shaft, its lid thrown open behind it; the front frame is the
// curb's near lip (in front of what climbs out), lower than the far rim so
// the shaft shows between them. Under the roof line each sinks into the
// roof's rim as a shadow, not as a slab's straight edge.
void drawRoofHatch(const Pen& p, bool front) {
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, lw = std::max(1.0, 1.2 * u);
    const double cx = W / 2;
    // the roof line and the rim's top in this frame (y down, in pixels)
    const double roof = (front ? 21 : 26) * u, rim = (front ? 10 : 15) * u;
    const Col steel = hex(0x8f9aa6), edge = hex(0x2a3038), stripe = hex(0xf0c030);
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
        // the lid, thrown open and leaning back against its hinge at the left
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 33 * u, rim);
        cairo_line_to(cr, cx - 50 * u, 2 * u);
        cairo_line_to(cr, cx - 44 * u, 1 * u);
        cairo_line_to(cr, cx - 27 * u, rim);
        cairo_close_path(cr);
        fillStroke(p, dark(steel, 0.8), edge, lw);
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
        // the far rim: a steel band with its hazard stripes
        cairo_new_path(cr);
        curb(33 * u, 33 * u, rim);
        rrect(cr, cx - 34 * u, rim - 2 * u, 68 * u, 4 * u, u);
        fillStroke(p, steel, edge, lw);
        cairo_save(cr);
        rrect(cr, cx - 34 * u, rim - 2 * u, 68 * u, 4 * u, u);
        cairo_clip(cr);
        for (double x = cx - 40 * u; x < cx + 40 * u; x += 8 * u) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, rim + 2 * u);
            cairo_line_to(cr, x + 4 * u, rim - 2 * u);
            cairo_line_to(cr, x + 8 * u, rim - 2 * u);
            cairo_line_to(cr, x + 4 * u, rim + 2 * u);
            cairo_close_path(cr);
            setCol(cr, stripe);
            cairo_fill(cr);
        }
        cairo_restore(cr);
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
        inked(p, hex(0xf4f0e6));
        static const uint32_t ads[][2] = {{0xe84a4a, 0xf8d040}, {0x3a7ae0, 0xf4f0e6}, {0x4aa34a, 0xf08a24}};
        const auto& c = ads[(ad - 1) % 3];
        rrect(cr, lw * 4, lw * 4, p.w - 8 * lw, p.h * boardBottom - 7 * lw, lw);
        setCol(cr, hex(c[0]));
        cairo_fill(cr);
        // the advert: a big round product and bold stripes of lettering
        const double bh = p.h * boardBottom;
        oval(cr, p.w * 0.25, bh * 0.5, bh * 0.3, bh * 0.3);
        inked(p, hex(c[1]));
        for (int i = 0; i < 3; ++i)
            rrect(cr, p.w * 0.45, bh * (0.25 + 0.2 * i), p.w * (0.42 - 0.1 * i), bh * 0.1, bh * 0.05);
        setCol(cr, hex(c[1]));
        cairo_fill(cr);
    }
    // the rocket pods
    for (double x : pods) {
        const double pw = std::min(p.w * 0.08, p.h * 0.16);
        rrect(cr, p.w * x - pw / 2, p.h * (nozzle - 0.22), pw, p.h * 0.2, pw * 0.4);
        inked(p, hex(0xc8ccd0));
        polyPath(p, {{x - pw / p.w * 0.35, nozzle - 0.03},
                     {x + pw / p.w * 0.35, nozzle - 0.03},
                     {x + pw / p.w * 0.5, nozzle},
                     {x - pw / p.w * 0.5, nozzle}});
        inked(p, hex(0x5a5e66));
        strokeLine(p, p.w * x - pw / 2, p.h * (nozzle - 0.14), p.w * x + pw / 2, p.h * (nozzle - 0.14), lw,
                   hex(0xd2553c));
    }
}

// A ship's anchor lying on the sand: ring, stock, shank and the two curved
// arms with their flukes.
void drawAnchor(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col iron = hex(0x4a4e56);
    cairo_save(cr);
    cairo_translate(cr, p.w / 2, p.h / 2);
    cairo_rotate(cr, M_PI / 2 - 0.12);
    // upright: the ring at the top, the crown at the bottom
    const double L = p.w * 0.42, R = p.h * 0.36;
    const double t = std::max(2.0, p.h * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        setCol(cr, pass == 0 ? kInk : iron);
        const double w = pass == 0 ? t + 2 * lw : t;
        cairo_set_line_width(cr, w);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -L * 0.85);
        cairo_line_to(cr, 0, L * 0.8);
        cairo_move_to(cr, -R * 0.6, -L * 0.6);
        cairo_line_to(cr, R * 0.6, -L * 0.6);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 0, L * 0.8 - R, R, 0.35, M_PI - 0.35);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, 0, -L * 0.85 - R * 0.2, R * 0.2, 0, 2 * M_PI);
        cairo_set_line_width(cr, w * 0.7);
        cairo_stroke(cr);
        // the flukes at the arms' tips
        for (int s : {-1, 1}) {
            const double a = s < 0 ? M_PI - 0.35 : 0.35;
            const double x = R * std::cos(a), y = L * 0.8 - R + R * std::sin(a);
            cairo_new_path(cr);
            cairo_move_to(cr, x, y - t * 2.2);
            cairo_line_to(cr, x + s * t * 1.4, y + t * 0.4);
            cairo_line_to(cr, x - s * t * 0.6, y + t * 0.4);
            cairo_close_path(cr);
            if (pass == 0) {
                cairo_set_line_width(cr, 2 * lw);
                cairo_stroke_preserve(cr);
            }
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// A volleyball washed up on the sand, its seams curved, a red hand print
// for a face.
void drawVolleyball(const Pen& p) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double r = std::min(p.w, p.h) * 0.45, cx = p.w / 2, cy = p.h - lw - r;
    oval(cr, cx, cy, r, r);
    inked(p, hex(0xf4f0e0));
    // the seams, each from the rim to the rim, bowed toward the middle
    const double seams[][2] = {{-150, -30}, {-100, 130}, {-80, 50}};
    for (const auto& seam : seams) {
        const double a0 = seam[0] * M_PI / 180, a1 = seam[1] * M_PI / 180;
        const double x0 = cx + r * 0.95 * std::cos(a0), y0 = cy + r * 0.95 * std::sin(a0);
        const double x1 = cx + r * 0.95 * std::cos(a1), y1 = cy + r * 0.95 * std::sin(a1);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, (x0 + cx) / 2, (y0 + cy) / 2, (x1 + cx) / 2, (y1 + cy) / 2, x1, y1);
        setCol(cr, hex(0x9a8a6a));
        cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
        cairo_stroke(cr);
    }
    // the hand print: a palm and four fingers
    const Col red = hex(0xc8322a, 0.85);
    oval(cr, cx, cy + r * 0.25, r * 0.28, r * 0.3);
    setCol(cr, red);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = -M_PI / 2 + (i - 1.5) * 0.32;
        strokeLine(p, cx + std::cos(a) * r * 0.2, cy + r * 0.2 + std::sin(a) * r * 0.2, cx + std::cos(a) * r * 0.62,
                   cy + r * 0.2 + std::sin(a) * r * 0.62, r * 0.12, red);
    }
}

// A toppled stone head lying in the sand: a long face with a heavy brow,
// a long nose and pressed lips.
void drawStoneHead(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const Col stone = hex(0x8a8478);
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.04, p.h - lw);
    cairo_curve_to(cr, p.w * 0.02, p.h * 0.3, p.w * 0.1, p.h * 0.12, p.w * 0.3, p.h * 0.1);
    cairo_line_to(cr, p.w * 0.84, p.h * (0.14 + 0.04 * rnd(seed, 1)));
    cairo_curve_to(cr, p.w * 0.98, p.h * 0.2, p.w * 0.98, p.h * 0.7, p.w * 0.92, p.h - lw);
    cairo_close_path(cr);
    inked(p, stone);
    // the brow, the nose along the top, the lips and the eye socket
    strokeLine(p, p.w * 0.3, p.h * 0.14, p.w * 0.3, p.h * 0.7, lw * 2.5, dark(stone, 0.7));
    polyPath(p, {{0.3, 0.12}, {0.62, 0.05}, {0.68, 0.12}, {0.64, 0.2}});
    inked(p, light(stone, 0.1));
    strokeLine(p, p.w * 0.72, p.h * 0.25, p.w * 0.72, p.h * 0.6, lw * 2, dark(stone, 0.6));
    strokeLine(p, p.w * 0.8, p.h * 0.25, p.w * 0.8, p.h * 0.55, lw * 2, dark(stone, 0.6));
    oval(cr, p.w * 0.4, p.h * 0.45, p.w * 0.06, p.h * 0.14);
    setCol(cr, dark(stone, 0.6));
    cairo_fill(cr);
}

// A small lump of sand or snow knocked off a castle.
void drawLump(const Pen& p, const Col& c, uint32_t seed) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, k = 0.7 + 0.3 * rnd(seed, i);
        const double x = p.w / 2 + std::cos(a) * (p.w / 2 - p.line()) * k;
        const double y = p.h / 2 + std::sin(a) * (p.h / 2 - p.line()) * k * 0.8;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    inked(p, c);
}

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

// The juice of a product's jar. A squeezer's product ("product_icon_19_2",
// "mission_icon_product_19_2": squeezer 19's product at its second level)
// has its squeezer's own juice, so that two products a level asks for never
// look alike, and its levels are shades of it; any other bottle takes its
// colour from its number or name.
Col bottleJuice(const Words& w, int number, uint32_t seed) {
    static const uint32_t juices[] = {0xe84a4a, 0x6ac84a, 0xf0a02a, 0x8a4ae8, 0x2ab0e8, 0xf0d02a,
                                      0xe84ab0, 0x9a5a2a, 0x2ac8a8, 0x3a5ad8, 0xb8e040, 0xa81e3c};
    const int squeezer = firstNumberIn(w);
    if (w.sub("product") && squeezer >= 1) {
        const Col juice = hex(juices[(squeezer - 1) % 12]);
        return number == 2 ? dark(juice, 0.8) : number == 3 ? light(juice, 0.3) : juice;
    }
    return hex(juices[(number >= 0 ? static_cast<uint32_t>(number) : seed) % 7]);
}

void drawBottle(const Pen& p, const Col& juice, bool tube) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    if (tube) {
        rrect(cr, p.w * 0.3, l, p.w * 0.4, p.h - 2 * l, p.w * 0.2);
        inked(p, alpha(kWhiteC, 0.9));
        rrect(cr, p.w * 0.32, p.h * 0.4, p.w * 0.36, p.h * 0.58 - l, p.w * 0.18);
        setCol(cr, juice);
        cairo_fill(cr);
        return;
    }
    // a jar with a lid and a label
    rrect(cr, p.w * 0.2, p.h * 0.22, p.w * 0.6, p.h * 0.75 - l, p.w * 0.12);
    inked(p, alpha(hex(0xe8f4f8), 0.95));
    rrect(cr, p.w * 0.24, p.h * 0.38, p.w * 0.52, p.h * 0.56 - l, p.w * 0.1);
    setCol(cr, juice);
    cairo_fill(cr);
    rrect(cr, p.w * 0.25, p.h * 0.1, p.w * 0.5, p.h * 0.14, p.w * 0.04);
    inked(p, hex(0x8a949e));
    oval(cr, p.w * 0.35, p.h * 0.5, p.w * 0.05, p.h * 0.1);
    setCol(cr, alpha(kWhiteC, 0.7));
    cairo_fill(cr);
}

void drawHat(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    const bool metal = w.any({"armor", "helmet", "knight", "scifi", "exterminator"});
    static const uint32_t cols[] = {0x3a3a4a, 0x8a4a2a, 0xc83a3a, 0x3a6ac8, 0x4a8a3a, 0xe0a02a};
    const Col c = metal ? hex(0xa8b0b8) : hex(cols[seed % 6]);
    if (w.any({"wings"})) {
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, p.w / 2, p.h / 2);
            cairo_curve_to(cr, p.w / 2 + side * p.w * 0.3, p.h * 0.05, p.w / 2 + side * p.w * 0.5, p.h * 0.3,
                           p.w / 2 + side * p.w * 0.45, p.h * 0.6);
            cairo_close_path(cr);
            inked(p, hex(0xf0f0f0));
        }
        return;
    }
    if (metal) {
        cairo_new_path(cr);
        cairo_arc(cr, p.w / 2, p.h * 0.7, std::min(p.w * 0.45, p.h * 0.6), M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inked(p, c);
        rrect(cr, p.w * 0.05, p.h * 0.65, p.w * 0.9, p.h * 0.15, p.h * 0.05);
        inked(p, dark(c, 0.8));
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
    cairo_rectangle(cr, p.w * 0.25, p.h * 0.55, p.w * 0.5, p.h * 0.1);
    setCol(cr, hex(0xf0d040));
    cairo_fill(cr);
}

// What sits behind a character's head: a hood in the colour of its shirt,
// darker inside where the head covers it.
void drawHood(const Pen& p, const ArtRecipe& s) {
    const Character c = characterOf(s);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    oval(cr, p.w / 2, p.h / 2, p.w / 2 - lw, p.h / 2 - lw);
    inked(p, dark(c.shirt, 0.85));
    oval(cr, p.w / 2, p.h * 0.56, p.w * 0.34, p.h * 0.34);
    setCol(cr, dark(c.shirt, 0.45));
    cairo_fill(cr);
}

// A canvas pack worn on the back: its body, a flap over the top with a
// buckle, a pocket and the straps.
void drawBackpack(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    static const uint32_t cols[] = {0x6a7a3a, 0x8a5a2a, 0x4a5a7a};
    const Col c = hex(cols[seed % 3]);
    const double lw = p.line();
    rrect(cr, p.w * 0.1, p.h * 0.12, p.w * 0.8, p.h * 0.84, std::min(p.w, p.h) * 0.18);
    inked(p, c);
    rrect(cr, p.w * 0.22, p.h * 0.58, p.w * 0.56, p.h * 0.3, std::min(p.w, p.h) * 0.08);
    inked(p, dark(c, 0.85));
    rrect(cr, p.w * 0.08, p.h * 0.06, p.w * 0.84, p.h * 0.34, std::min(p.w, p.h) * 0.16);
    inked(p, light(c, 0.15));
    for (double x : {0.3, 0.7}) strokeLine(p, p.w * x, p.h * 0.36, p.w * x, p.h * 0.96, lw * 1.6, dark(c, 0.6));
    rrect(cr, p.w * 0.43, p.h * 0.3, p.w * 0.14, p.h * 0.12, lw);
    inked(p, hex(0xd8c040));
}

// The flying trap's ball: a steel sphere with a band of studs and a red
// light that goes round, a step further each frame.
void drawTrapBall(const Pen& p, int frame) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.line();
    oval(cr, cx, cy, r, r);
    radial(cr, cx - r * 0.35, cy - r * 0.35, r * 1.4, hex(0xe8ecf0), hex(0x5a6068));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x2a2e34));
    cairo_set_line_width(cr, p.line());
    cairo_stroke(cr);
    const double turn = 2 * M_PI * (std::max(frame, 1) - 1) / 11.0;
    oval(cr, cx, cy, r, r * 0.28);
    setCol(cr, hex(0x3a4048));
    cairo_set_line_width(cr, p.line() * 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        const double a = turn + i * M_PI / 3;
        if (std::sin(a) < 0) continue; // the studs on the far side are hidden
        oval(cr, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.25, r * 0.08, r * 0.08);
        setCol(cr, hex(0xc8ccd0));
        cairo_fill(cr);
    }
    const double lightX = cx + std::cos(turn) * r * 0.55;
    oval(cr, lightX, cy - r * 0.45, r * 0.16, r * 0.16);
    inked(p, std::sin(turn) >= 0 ? hex(0xff3a2a) : hex(0x8a1a14));
}

void drawGift(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    static const uint32_t cols[] = {0xe84a4a, 0x4a8ae8, 0x8a4ae8, 0x3aa85a};
    const Col c = hex(cols[seed % 4]);
    rrect(cr, p.w * 0.15, p.h * 0.35, p.w * 0.7, p.h * 0.6, p.w * 0.05);
    inked(p, c);
    rrect(cr, p.w * 0.1, p.h * 0.25, p.w * 0.8, p.h * 0.15, p.w * 0.04);
    inked(p, light(c, 0.2));
    cairo_rectangle(cr, p.w * 0.44, p.h * 0.25, p.w * 0.12, p.h * 0.7);
    setCol(cr, hex(0xf0d040));
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        oval(cr, p.w / 2 + side * p.w * 0.12, p.h * 0.17, p.w * 0.12, p.h * 0.08);
        inked(p, hex(0xf0d040));
    }
}

void starPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, rr = (i & 1) ? r * 0.45 : r;
        if (i == 0)
            cairo_move_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        else
            cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
}

void drawStar(const Pen& p, const Words& w) {
    const double r = std::min(p.w, p.h) / 2 - p.line();
    Col c = w.any({"wood"}) ? hex(0xb07a44) : w.any({"metal", "silver"}) ? hex(0xc0c8d0) : hex(0xf8c830);
    if (w.any({"badge", "rank", "medal"})) {
        oval(p.cr, p.w / 2, p.h / 2, r, r);
        inked(p, c);
        starPath(p.cr, p.w / 2, p.h / 2, r * 0.6);
        inked(p, light(c, 0.5));
        return;
    }
    starPath(p.cr, p.w / 2, p.h / 2 + r * 0.05, r);
    inked(p, c);
}

void drawLock(const Pen& p) {
    cairo_t* cr = p.cr;
    cairo_new_path(cr);
    cairo_arc(cr, p.w / 2, p.h * 0.42, p.w * 0.22, M_PI, 2 * M_PI);
    setCol(cr, hex(0x8a949e));
    cairo_set_line_width(cr, std::max(1.5, p.w * 0.09));
    cairo_stroke(cr);
    rrect(cr, p.w * 0.18, p.h * 0.42, p.w * 0.64, p.h * 0.5, p.w * 0.08);
    inked(p, hex(0xe0b030));
    oval(cr, p.w / 2, p.h * 0.62, p.w * 0.06, p.w * 0.06);
    setCol(cr, kInk);
    cairo_fill(cr);
}

void drawGear(const Pen& p) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.line();
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8, rr = (i & 1) ? r * 0.75 : r;
        cairo_line_to(cr, cx + std::cos(a0 - 0.15) * rr, cy + std::sin(a0 - 0.15) * rr);
        cairo_line_to(cr, cx + std::cos(a0 + 0.15) * rr, cy + std::sin(a0 + 0.15) * rr);
    }
    cairo_close_path(cr);
    inked(p, hex(0xa8b0b8));
    oval(cr, cx, cy, r * 0.3, r * 0.3);
    inked(p, hex(0x5a6068));
}

// A kiosk machine: a metal cabinet with a window, a dial and a spout.
void drawMachine(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    static const uint32_t cols[] = {0xd85a4a, 0x4a8ad8, 0x5ab05a, 0xe0a030};
    const Col body = hex(cols[seed % 4]);
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.1);
    cairo_path_t* path = cairo_copy_path(cr);
    vgrad(cr, 0, p.h, light(body, 0.2), dark(body, 0.75));
    cairo_fill(cr);
    cairo_append_path(cr, path);
    setCol(cr, dark(body, 0.45));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    cairo_path_destroy(path);
    rrect(cr, p.w * 0.15, p.h * 0.15, p.w * 0.5, p.h * 0.45, std::min(p.w, p.h) * 0.05);
    fillStroke(p, hex(0xbfe6f5), kInk, std::max(1.0, l * 0.7));
    oval(cr, p.w * 0.8, p.h * 0.3, std::min(p.w, p.h) * 0.1, std::min(p.w, p.h) * 0.1);
    fillStroke(p, hex(0xf4f4f0), kInk, std::max(1.0, l * 0.7));
    strokeLine(p, p.w * 0.8, p.h * 0.3, p.w * 0.85, p.h * 0.24, std::max(1.0, l * 0.6), hex(0xd83a3a));
    rrect(cr, p.w * 0.3, p.h * 0.68, p.w * 0.2, p.h * 0.12, l);
    inked(p, hex(0x9aa4b0));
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
    // the helm's pod at the stern, low at the left: the driver the game sets
    // behind the base's bottom-left corner looks out over its rim
    rrect(cr, l, h * 0.9, w * 0.15, h * 0.1 - l, h * 0.03);
    inked(p, dark(hex(0xe86a3a), 0.85));
    // propeller
    strokeLine(p, w / 2, top - h * 0.06, w / 2, h * 0.07, std::max(1.0, l), kInk);
    oval(cr, w / 2, h * 0.06, w * 0.25, h * 0.04);
    inked(p, hex(0xb0b8c0));
}

// A customer's hover car at the kiosk, seen from the side as it drives to
// the left: a small round-bodied car with a bonnet and a lamp at its nose, an
// open seat in the middle where the customer sits, a rounded boot and a tail
// light at its back, chrome bumpers at both ends, and no wheels: a dark hover
// skirt runs under its belly, where its motor or nozzle blows the flame that
// keeps it up. (No fin and no raked windscreen: those made it read as a
// small plane.) It comes in two layers round the customer: the seat's back
// and the far side behind him ("back", 70 points high), the near side in
// front of him ("front", 60 points high); both are centred on the customer,
// whose middle is the door's line. The tinted frames are the paint (white,
// for the car's colour), the others the outline, chrome and lamps laid over
// it. The three models differ in shape: 1 carries a motor under its belly, 2
// is a short round bubble car, 3 a long low roadster; 2 and 3 blow their
// flame from a nozzle under the middle.
constexpr double kCarFrontHeight = 60; // points
constexpr double kCarDoorLine = 0.37;  // of the near side's height, from its top

void drawCustomerCar(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    const bool paint = w.has("tint"), back = w.has("back");
    const int model = std::clamp(firstNumberIn(w), 1, 3);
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

// The cage ship's parts, each only itself: the game puts the ship together
// from them (the base, the cage's back and door, the driver, the motor, the
// winch and its rope and hook), so none of them shows the whole ship.
void drawShipPart(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), W = p.w, H = p.h;
    const Col bars = hex(0x5a6470), red = hex(0xc84a3a), hull = hex(0xe86a3a);
    if (w.has("vehicle") && (w.has("back") || w.has("front")) && !w.has("motor")) {
        drawCustomerCar(p, w);
    } else if (w.has("cage") || (w.has("vehicle") && w.has("back"))) {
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
    } else if (w.has("vehicle") && w.has("motor")) {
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
    if (w.any({"bat", "owl", "pigeon", "pelican"})) {
        // a bird or bat: body and two flapping wings
        const double flap = phase >= 0 ? std::sin(phase * 1.2) : 0.5;
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, p.w / 2, p.h / 2);
            cairo_line_to(cr, p.w / 2 + side * (p.w / 2 - l), p.h * (0.5 - 0.35 * flap));
            cairo_line_to(cr, p.w / 2 + side * p.w * 0.2, p.h * 0.62);
            cairo_close_path(cr);
            inked(p, dark(c, 0.85));
        }
        oval(cr, p.w / 2, p.h * 0.55, p.w * 0.16, p.h * 0.25);
        inked(p, c);
        for (int side : {-1, 1}) {
            oval(cr, p.w / 2 + side * p.w * 0.06, p.h * 0.45, p.w * 0.04, p.w * 0.04);
            fillStroke(p, hex(0xfff0a0), kInk, std::max(1.0, l * 0.4));
        }
        return;
    }
    // a four-legged or swimming animal facing right
    oval(cr, p.w * 0.45, p.h * 0.5 + bob, p.w * 0.35, p.h * 0.25);
    inked(p, c);
    if (!w.any({"shark", "fish", "seamonster", "jellyfish"})) {
        for (int i = 0; i < 4; ++i) {
            double x = p.w * (0.2 + 0.17 * i), sw = phase >= 0 ? std::sin(phase * 0.9 + i * 1.5) * p.w * 0.05 : 0;
            strokeLine(p, x, p.h * 0.6 + bob, x + sw, p.h - l, std::max(1.5, p.w * 0.05), dark(c, 0.75));
        }
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.4, p.h * 0.28 + bob);
        cairo_line_to(cr, p.w * 0.5, p.h * 0.05 + bob);
        cairo_line_to(cr, p.w * 0.6, p.h * 0.3 + bob);
        cairo_close_path(cr);
        inked(p, c);
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.12, p.h * 0.5 + bob);
        cairo_line_to(cr, l, p.h * 0.25 + bob);
        cairo_line_to(cr, l, p.h * 0.75 + bob);
        cairo_close_path(cr);
        inked(p, c);
    }
    const bool headOnly = w.has("head") || w.has("mouth");
    const double hx = headOnly ? p.w * 0.5 : p.w * 0.78, hy = p.h * 0.42 + bob, hr = headOnly ? p.h * 0.4 : p.h * 0.2;
    oval(cr, hx, hy, hr * 1.1, hr);
    inked(p, c);
    oval(cr, hx + hr * 0.35, hy - hr * 0.3, hr * 0.18, hr * 0.18);
    fillStroke(p, kWhiteC, kInk, std::max(1.0, l * 0.4));
    if (w.has("open")) {
        oval(cr, hx + hr * 0.6, hy + hr * 0.35, hr * 0.35, hr * 0.25);
        fillStroke(p, hex(0x8a1a1a), kInk, std::max(1.0, l * 0.5));
    }
}

// The monster fish in a hole of the lagoon's sea floor, in the pieces the
// game stacks. It rises out of its hole head up, facing the player: the body
// ("bottom_fish_2" .. "_5", 120 x 196 points, its middle 47 points over its
// foot where the game holds it; 3 .. 5 swell its throat as it swallows)
// carries the lower jaw at its top, 12 points under the frame's top, with gill
// slits, fins, scales and a light belly; the head ("bottom_fish_mouth_%d",
// 100 x 60 points, drawn behind the body, its middle 9 points under the
// body's top) is the crown with the eyes and the upper lip, which lifts as
// the frames count down from 5 (shut) to 1 (gaping); the mouth's front
// ("bottom_fish_mouth_front_%d", the same box, in front of the body) is the
// open mouth, teeth and dropped lower jaw. The hole's back ("bottom_fish_bg",
// 150 x 60 points, the hole's line 40 points under its top) is the dark hole
// with the raised sand of its back rim, its front ("bottom_fish_front",
// 150 x 40, the hole's line 10 points under its top) the front lip of sand
// that hides the fish's foot; both fade into the sea floor.
namespace bottomfish {
const Col kSkin = hex(0x3f8f74), kBack = hex(0x2c6a58), kBelly = hex(0xcfe3b0), kFin = hex(0xe0784a);
const Col kMouth = hex(0x3a1218), kTooth = hex(0xf4f0e0);
const Col kSand = hex(0xb89a68);
// Mouth frames, in points from their top: where the shut lips meet.
constexpr double kLipLine = 32;
double lift(int k) {
    return (5 - std::clamp(k, 1, 5)) * 1.6;
}
double drop(int k) {
    return (5 - std::clamp(k, 1, 5)) * 5.5;
}
} // namespace bottomfish

void drawBottomFish(const Pen& p, const Words& w) {
    using namespace bottomfish;
    cairo_t* cr = p.cr;
    const double u = p.u, W = p.w, H = p.h, cx = W / 2, l = std::max(1.0, 1.6 * u);
    const int k = std::max(1, firstNumberIn(w));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (!w.has("mouth") && (w.is("bg") || w.is("front"))) {
        const bool front = w.is("front");
        const double line = (front ? 10 : 40) * u; // the hole's line
        const Col sand = kSand, shade = dark(kSand, 0.7);
        cairo_push_group(cr);
        if (!front) {
            // the back rim: sand heaped round the hole, and the hole's dark
            oval(cr, cx, line, 72 * u, 22 * u);
            vgrad(cr, line - 22 * u, line, light(sand, 0.1), shade);
            cairo_fill(cr);
            oval(cr, cx, line + 1 * u, 54 * u, 11 * u);
            vgrad(cr, line - 10 * u, line + 12 * u, hex(0x0c1a22), hex(0x1c3038));
            cairo_fill(cr);
            for (int i = 0; i < 7; ++i) {
                const double x = cx + (rnd(0x5b01, i) - 0.5) * 120 * u, y = line - (12 + 8 * rnd(0x5b02, i)) * u;
                oval(cr, x, y, (1.5 + rnd(0x5b03, i)) * u, 1.1 * u);
                setCol(cr, alpha(dark(sand, 0.6), 0.7));
                cairo_fill(cr);
            }
        } else {
            // the front lip: a low bank of sand over the hole's near edge
            cairo_move_to(cr, cx - 75 * u, 26 * u);
            cairo_curve_to(cr, cx - 62 * u, 12 * u, cx - 40 * u, line, cx, line - 1 * u);
            cairo_curve_to(cr, cx + 40 * u, line, cx + 62 * u, 12 * u, cx + 75 * u, 26 * u);
            cairo_line_to(cr, cx + 75 * u, H);
            cairo_line_to(cr, cx - 75 * u, H);
            cairo_close_path(cr);
            vgrad(cr, line - 1 * u, H, light(sand, 0.15), shade);
            cairo_fill(cr);
            // its crest, lit from above
            cairo_move_to(cr, cx - 60 * u, 15 * u);
            cairo_curve_to(cr, cx - 40 * u, line + 1 * u, cx + 40 * u, line + 1 * u, cx + 60 * u, 15 * u);
            setCol(cr, alpha(light(sand, 0.4), 0.8));
            cairo_set_line_width(cr, 1.5 * u);
            cairo_stroke(cr);
            for (int i = 0; i < 9; ++i) {
                const double x = cx + (rnd(0x5b04, i) - 0.5) * 110 * u, y = (16 + 18 * rnd(0x5b05, i)) * u;
                oval(cr, x, y, (1.4 + 1.4 * rnd(0x5b06, i)) * u, (1 + rnd(0x5b07, i)) * u);
                setCol(cr, i % 3 ? alpha(dark(sand, 0.65), 0.8) : alpha(hex(0xd8d0c0), 0.9));
                cairo_fill(cr);
            }
            // a tuft of weed at the lip's side
            for (int i = 0; i < 3; ++i) {
                const double x = cx + (44 + 4 * i) * u;
                cairo_move_to(cr, x, 20 * u);
                cairo_curve_to(cr, x - 3 * u, 14 * u, x + 3 * u, 8 * u, x + (i - 1) * 2 * u, 3 * u);
                setCol(cr, hex(0x4f8a3a));
                cairo_set_line_width(cr, 1.6 * u);
                cairo_stroke(cr);
            }
        }
        cairo_pattern_t* piece = cairo_pop_group(cr);
        // soft into the sea floor at the sides (and the front lip at its foot)
        cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, W, 0);
        cairo_pattern_add_color_stop_rgba(across, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(across, 0.12, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(across, 0.88, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(across, 1, 0, 0, 0, 0);
        cairo_push_group(cr);
        cairo_set_source(cr, piece);
        cairo_mask(cr, across);
        cairo_pattern_t* faded = cairo_pop_group(cr);
        cairo_pattern_t* down = cairo_pattern_create_linear(0, 0, 0, H);
        cairo_pattern_add_color_stop_rgba(down, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(down, front ? 0.6 : 0.9, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(down, 1, 0, 0, 0, front ? 0 : 1);
        cairo_set_source(cr, faded);
        cairo_mask(cr, down);
        for (cairo_pattern_t* pt : {piece, across, faded, down}) cairo_pattern_destroy(pt);
        return;
    }
    if (w.has("mouth") && !w.has("front")) {
        // the crown: a broad dome with bulging eyes over the upper lip
        const double lip = (kLipLine - lift(k)) * u, top = std::max(2 * u, 6 * u - lift(k) * 0.5 * u);
        cairo_move_to(cr, cx - 46 * u, lip + 4 * u);
        cairo_curve_to(cr, cx - 50 * u, lip - 14 * u, cx - 32 * u, top, cx, top);
        cairo_curve_to(cr, cx + 32 * u, top, cx + 50 * u, lip - 14 * u, cx + 46 * u, lip + 4 * u);
        cairo_curve_to(cr, cx + 20 * u, lip - 1 * u, cx - 20 * u, lip - 1 * u, cx - 46 * u, lip + 4 * u);
        cairo_close_path(cr);
        vgrad(cr, top, lip, kBack, kSkin);
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        // spots on the crown
        for (int i = 0; i < 6; ++i) {
            const double x = cx + (rnd(0x5c01, i) - 0.5) * 50 * u, y = top + (3 + 8 * rnd(0x5c02, i)) * u;
            oval(cr, x, y, (1.5 + rnd(0x5c03, i)) * u, 1.2 * u);
            setCol(cr, alpha(dark(kBack, 0.7), 0.8));
            cairo_fill(cr);
        }
        // the upper lip, a lighter band
        cairo_move_to(cr, cx - 44 * u, lip + 2.5 * u);
        cairo_curve_to(cr, cx - 20 * u, lip - 2 * u, cx + 20 * u, lip - 2 * u, cx + 44 * u, lip + 2.5 * u);
        setCol(cr, light(kSkin, 0.25));
        cairo_set_line_width(cr, 3 * u);
        cairo_stroke(cr);
        // the eyes, in bumps of the crown, looking down at the player's side
        for (int side : {-1, 1}) {
            const double ex = cx + side * 21 * u, ey = lip - 13 * u;
            oval(cr, ex, ey, 10 * u, 9 * u);
            setCol(cr, kSkin);
            cairo_fill_preserve(cr);
            setCol(cr, kInk);
            cairo_set_line_width(cr, l);
            cairo_stroke(cr);
            oval(cr, ex, ey + 0.5 * u, 7 * u, 6.5 * u);
            radial(cr, ex - 2 * u, ey - 1 * u, 8 * u, hex(0xfff6a8), hex(0xe0b030));
            cairo_fill_preserve(cr);
            setCol(cr, kInk);
            cairo_set_line_width(cr, std::max(1.0, u));
            cairo_stroke(cr);
            oval(cr, ex + side * 0.5 * u, ey + 1.5 * u, 1.8 * u, 4.5 * u);
            setCol(cr, kInk);
            cairo_fill(cr);
            oval(cr, ex - 2.5 * u, ey - 2 * u, 1.4 * u, 1.1 * u);
            setCol(cr, alpha(kWhiteC, 0.9));
            cairo_fill(cr);
            // a heavy brow over each eye
            cairo_move_to(cr, ex - 9 * u, ey - 6 * u + side * side * 0);
            cairo_curve_to(cr, ex - 4 * u, ey - 10 * u, ex + 4 * u, ey - 10 * u, ex + 9 * u, ey - 7 * u + side * 2 * u);
            setCol(cr, kBack);
            cairo_set_line_width(cr, 2.5 * u);
            cairo_stroke(cr);
        }
        return;
    }
    if (w.has("mouth")) {
        // the mouth's front: shut, two fangs over the lip; open, the dark
        // mouth between the lifted upper lip and the dropped lower jaw
        const double up = (kLipLine - lift(k)) * u, down = (kLipLine + 1 + drop(k)) * u;
        if (k >= 5) {
            cairo_move_to(cr, cx - 40 * u, up + 2 * u);
            cairo_curve_to(cr, cx - 16 * u, up + 4 * u, cx + 16 * u, up + 4 * u, cx + 40 * u, up + 2 * u);
            setCol(cr, kInk);
            cairo_set_line_width(cr, l);
            cairo_stroke(cr);
            for (int side : {-1, 1}) {
                const double x = cx + side * 15 * u, y = up + 3.2 * u;
                cairo_move_to(cr, x - 2.5 * u, y);
                cairo_line_to(cr, x, y - 6 * u);
                cairo_line_to(cr, x + 2.5 * u, y);
                cairo_close_path(cr);
                fillStroke(p, kTooth, kInk, std::max(1.0, 0.8 * u));
            }
            return;
        }
        auto mouthPath = [&]() {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - 40 * u, up + 3 * u);
            cairo_curve_to(cr, cx - 20 * u, up - 1 * u, cx + 20 * u, up - 1 * u, cx + 40 * u, up + 3 * u);
            cairo_curve_to(cr, cx + 34 * u, down, cx + 16 * u, down + 2 * u, cx, down + 2 * u);
            cairo_curve_to(cr, cx - 16 * u, down + 2 * u, cx - 34 * u, down, cx - 40 * u, up + 3 * u);
            cairo_close_path(cr);
        };
        // the lower jaw under the mouth, in the body's skin
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 43 * u, up + 3 * u);
        cairo_curve_to(cr, cx - 38 * u, down + 4 * u, cx - 18 * u, down + 6 * u, cx, down + 6 * u);
        cairo_curve_to(cr, cx + 18 * u, down + 6 * u, cx + 38 * u, down + 4 * u, cx + 43 * u, up + 3 * u);
        cairo_line_to(cr, cx + 44 * u, std::min(H - u, down + 10 * u));
        cairo_line_to(cr, cx - 44 * u, std::min(H - u, down + 10 * u));
        cairo_close_path(cr);
        setCol(cr, kSkin);
        cairo_fill(cr);
        mouthPath();
        vgrad(cr, up, down + 2 * u, dark(kMouth, 0.5), kMouth);
        cairo_fill(cr);
        // the tongue
        oval(cr, cx, down - 1 * u, 16 * u, std::max(1.0, std::min(5 * u, (down - up) * 0.25)));
        setCol(cr, hex(0xc85a6a));
        cairo_fill(cr);
        // teeth along both lips
        cairo_save(cr);
        mouthPath();
        cairo_clip(cr);
        for (int i = -3; i <= 3; ++i) {
            const double x = cx + i * 10 * u, t = std::abs(i) / 4.0;
            const double yu = up + (1 + 3 * t * t) * u, yd = down + (2 - 4 * t * t) * u;
            const double len = (i == -2 || i == 2 ? 7 : 4.5) * u;
            cairo_move_to(cr, x - 2.6 * u, yu - 2 * u);
            cairo_line_to(cr, x, yu + len);
            cairo_line_to(cr, x + 2.6 * u, yu - 2 * u);
            cairo_close_path(cr);
            fillStroke(p, kTooth, dark(kTooth, 0.6), std::max(1.0, 0.6 * u));
            cairo_move_to(cr, x + 5 * u - 2.4 * u, yd + 2 * u);
            cairo_line_to(cr, x + 5 * u, yd - len * 0.8);
            cairo_line_to(cr, x + 5 * u + 2.4 * u, yd + 2 * u);
            cairo_close_path(cr);
            fillStroke(p, kTooth, dark(kTooth, 0.6), std::max(1.0, 0.6 * u));
        }
        cairo_restore(cr);
        mouthPath();
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        // the lower lip, lit
        cairo_move_to(cr, cx - 38 * u, down - 2 * u);
        cairo_curve_to(cr, cx - 20 * u, down + 4 * u, cx + 20 * u, down + 4 * u, cx + 38 * u, down - 2 * u);
        setCol(cr, light(kSkin, 0.3));
        cairo_set_line_width(cr, 2.5 * u);
        cairo_stroke(cr);
        return;
    }
    // the body, head up: the lower jaw at its top, the throat swelling with
    // the frames of a swallow
    const double y0 = 12 * u, swell = (std::clamp(k, 2, 5) - 2) * 3.5 * u;
    auto bodyPath = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 44 * u, y0 + 5 * u);
        cairo_curve_to(cr, cx - 20 * u, y0 - 1 * u, cx + 20 * u, y0 - 1 * u, cx + 44 * u, y0 + 5 * u);
        cairo_curve_to(cr, cx + 48 * u + swell, 40 * u, cx + 46 * u + swell, 80 * u, cx + 40 * u, 110 * u);
        cairo_curve_to(cr, cx + 35 * u, 140 * u, cx + 32 * u, 170 * u, cx + 31 * u, H);
        cairo_line_to(cr, cx - 31 * u, H);
        cairo_curve_to(cr, cx - 32 * u, 170 * u, cx - 35 * u, 140 * u, cx - 40 * u, 110 * u);
        cairo_curve_to(cr, cx - 46 * u - swell, 80 * u, cx - 48 * u - swell, 40 * u, cx - 44 * u, y0 + 5 * u);
        cairo_close_path(cr);
    };
    // the pectoral fins behind the body's sides, spread
    for (int side : {-1, 1}) {
        const double bx = cx + side * 40 * u, by = 62 * u;
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, bx + side * 10 * u, by - 12 * u, bx + side * 18 * u, by - 8 * u, cx + side * 58 * u,
                       by + 2 * u);
        cairo_curve_to(cr, bx + side * 16 * u, by + 10 * u, bx + side * 12 * u, by + 22 * u, bx, by + 24 * u);
        cairo_close_path(cr);
        vgrad(cr, by - 10 * u, by + 24 * u, light(kFin, 0.15), dark(kFin, 0.8));
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        for (int r = 0; r < 4; ++r) {
            const double t = r / 3.0;
            strokeLine(p, bx + side * 2 * u, by + (4 + 14 * t) * u, bx + side * (14 + 6 * (1 - t)) * u,
                       by + (-4 + 14 * t) * u, std::max(1.0, 0.8 * u), dark(kFin, 0.6));
        }
    }
    bodyPath();
    cairo_pattern_t* round = cairo_pattern_create_linear(cx - 48 * u, 0, cx + 48 * u, 0);
    cairo_pattern_add_color_stop_rgb(round, 0, kBack.r, kBack.g, kBack.b);
    cairo_pattern_add_color_stop_rgb(round, 0.4, kSkin.r, kSkin.g, kSkin.b);
    cairo_pattern_add_color_stop_rgb(round, 0.65, light(kSkin, 0.15).r, light(kSkin, 0.15).g, light(kSkin, 0.15).b);
    cairo_pattern_add_color_stop_rgb(round, 1, kBack.r, kBack.g, kBack.b);
    cairo_set_source(cr, round);
    cairo_pattern_destroy(round);
    cairo_fill(cr);
    cairo_save(cr);
    bodyPath();
    cairo_clip(cr);
    // the belly: pale, ridged across like a throat's folds
    oval(cr, cx + 2 * u, 96 * u, 24 * u + swell * 0.8, 80 * u);
    vgrad(cr, 20 * u, H, kBelly, mix(kBelly, kSkin, 0.35));
    cairo_fill(cr);
    for (int i = 0; i < 9; ++i) {
        const double y = (30 + 14 * i) * u, half = (20 - i * 0.6) * u + swell * 0.6;
        cairo_move_to(cr, cx + 2 * u - half, y);
        cairo_curve_to(cr, cx - half * 0.3, y + 3 * u, cx + half * 0.3 + 4 * u, y + 3 * u, cx + 2 * u + half, y);
        setCol(cr, alpha(dark(kBelly, 0.75), 0.7));
        cairo_set_line_width(cr, std::max(1.0, 0.9 * u));
        cairo_stroke(cr);
    }
    // scales on the flanks: rows of arcs, each row set half a scale over
    for (int row = 0; row < 16; ++row) {
        const double y = (34 + 10 * row) * u;
        for (int col = 0; col < 4; ++col)
            for (int side : {-1, 1}) {
                const double x = cx + side * (30 + 6 * col + (row % 2) * 3) * u;
                cairo_new_path(cr);
                cairo_arc(cr, x, y, 4 * u, 0.15 * M_PI, 0.85 * M_PI);
                setCol(cr, alpha(dark(kSkin, 0.6), 0.6));
                cairo_set_line_width(cr, std::max(1.0, 0.8 * u));
                cairo_stroke(cr);
            }
    }
    // dark spots on the back, and the gill slits under the jaw
    for (int i = 0; i < 8; ++i) {
        const double side = i % 2 ? 1 : -1;
        const double x = cx + side * (30 + 10 * rnd(0x5d01, i)) * u, y = (30 + 130 * rnd(0x5d02, i)) * u;
        oval(cr, x, y, (2 + 1.5 * rnd(0x5d03, i)) * u, (1.6 + rnd(0x5d04, i)) * u);
        setCol(cr, alpha(dark(kBack, 0.7), 0.6));
        cairo_fill(cr);
    }
    for (int side : {-1, 1})
        for (int g = 0; g < 3; ++g) {
            const double x = cx + side * (26 + 4 * g) * u;
            cairo_move_to(cr, x, (22 + 2 * g) * u);
            cairo_curve_to(cr, x + side * 4 * u, (28 + 2 * g) * u, x + side * 4 * u, (36 + 2 * g) * u, x,
                           (42 + 2 * g) * u);
            setCol(cr, dark(kSkin, 0.55));
            cairo_set_line_width(cr, std::max(1.0, 1.2 * u));
            cairo_stroke(cr);
        }
    // the lower lip along the top, lit
    cairo_move_to(cr, cx - 42 * u, y0 + 6 * u);
    cairo_curve_to(cr, cx - 20 * u, y0 + 1 * u, cx + 20 * u, y0 + 1 * u, cx + 42 * u, y0 + 6 * u);
    setCol(cr, light(kSkin, 0.3));
    cairo_set_line_width(cr, 2.5 * u);
    cairo_stroke(cr);
    cairo_restore(cr);
    bodyPath();
    setCol(cr, kInk);
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------
// Effects

void drawSpark(const Pen& p, const Col& c) {
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
    oval(p.cr, cx, cy, r, r);
    radial(p.cr, cx, cy, r, alpha(c, 0.8), alpha(c, 0));
    cairo_fill(p.cr);
    starPath(p.cr, cx, cy, r * 0.85);
    setCol(p.cr, alpha(light(c, 0.6), 0.95));
    cairo_fill(p.cr);
}

void drawGlowBall(const Pen& p, const Col& c) {
    oval(p.cr, p.w / 2, p.h / 2, p.w / 2, p.h / 2);
    radial(p.cr, p.w / 2, p.h / 2, std::max(p.w, p.h) / 2, alpha(c, 0.95), alpha(c, 0));
    cairo_fill(p.cr);
}

void drawSmoke(const Pen& p, const Col& c) {
    for (int i = 0; i < 4; ++i) {
        double cx = p.w * (0.35 + 0.3 * rnd(3, i)), cy = p.h * (0.35 + 0.3 * rnd(4, i)),
               r = std::min(p.w, p.h) * (0.25 + 0.1 * rnd(5, i));
        oval(p.cr, cx, cy, r, r);
        radial(p.cr, cx, cy, r, alpha(c, 0.6), alpha(c, 0));
        cairo_fill(p.cr);
    }
}

void drawSplash(const Pen& p, const Col& c) {
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + (i - 2) * 0.45, d = std::min(p.w, p.h) * 0.3;
        double cx = p.w / 2 + std::cos(a) * d, cy = p.h * 0.6 + std::sin(a) * d;
        double r = std::min(p.w, p.h) * 0.1;
        cairo_new_path(p.cr);
        cairo_move_to(p.cr, cx, cy - r * 1.8);
        cairo_curve_to(p.cr, cx + r, cy - r * 0.5, cx + r, cy + r, cx, cy + r);
        cairo_curve_to(p.cr, cx - r, cy + r, cx - r, cy - r * 0.5, cx, cy - r * 1.8);
        setCol(p.cr, alpha(c, 0.9));
        cairo_fill(p.cr);
    }
}

void drawBubble(const Pen& p, const Col& c) {
    const double r = std::min(p.w, p.h) / 2 - p.u;
    oval(p.cr, p.w / 2, p.h / 2, r, r);
    setCol(p.cr, alpha(c, 0.2));
    cairo_fill_preserve(p.cr);
    setCol(p.cr, alpha(c, 0.9));
    cairo_set_line_width(p.cr, std::max(1.0, r * 0.12));
    cairo_stroke(p.cr);
    oval(p.cr, p.w / 2 - r * 0.35, p.h / 2 - r * 0.35, r * 0.2, r * 0.14);
    setCol(p.cr, alpha(kWhiteC, 0.95));
    cairo_fill(p.cr);
}

void drawFlame(const Pen& p) {
    cairo_t* cr = p.cr;
    const bool across = p.w > p.h * 1.3;
    cairo_save(cr);
    if (across) {
        cairo_translate(cr, 0, p.h);
        cairo_rotate(cr, -M_PI / 2);
    }
    const double W = across ? p.h : p.w, H = across ? p.w : p.h;
    for (int layer = 0; layer < 2; ++layer) {
        double k = layer ? 0.55 : 1.0;
        cairo_new_path(cr);
        cairo_move_to(cr, W / 2, H * (1 - k));
        cairo_curve_to(cr, W / 2 + W * 0.5 * k, H * (1 - 0.5 * k), W / 2 + W * 0.45 * k, H, W / 2, H);
        cairo_curve_to(cr, W / 2 - W * 0.45 * k, H, W / 2 - W * 0.5 * k, H * (1 - 0.5 * k), W / 2, H * (1 - k));
        setCol(cr, layer ? hex(0xfff0a0, 0.95) : hex(0xff7a1a, 0.9));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawBolt(const Pen& p, const Col& c, uint32_t seed) {
    cairo_t* cr = p.cr;
    const bool across = p.w >= p.h;
    cairo_new_path(cr);
    const int n = 8;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double off = (rnd(seed, i) - 0.5) * (across ? p.h : p.w) * 0.7;
        double x = across ? t * p.w : p.w / 2 + off, y = across ? p.h / 2 + off : t * p.h;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    setCol(cr, alpha(c, 0.5));
    cairo_set_line_width(cr, std::max(2.0, std::min(p.w, p.h) * 0.35));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setCol(cr, alpha(kWhiteC, 0.95));
    cairo_set_line_width(cr, std::max(1.0, std::min(p.w, p.h) * 0.12));
    cairo_stroke(cr);
}

void drawSnowflake(const Pen& p, const Col& c) {
    const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2 - p.u;
    for (int i = 0; i < 3; ++i) {
        double a = i * M_PI / 3;
        strokeLine(p, cx - std::cos(a) * r, cy - std::sin(a) * r, cx + std::cos(a) * r, cy + std::sin(a) * r,
                   std::max(1.0, r * 0.15), alpha(c, 0.95));
    }
}

// ---------------------------------------------------------------------------
// Interface

enum class Picto {
    None,
    Left,
    Right,
    Up,
    Down,
    Pause,
    Close,
    Plus,
    Home,
    Map,
    Settings,
    Music,
    Sound,
    Check,
    Info,
    Question,
    Exclaim,
    Play,
    Cart,
    Video,
    Share,
    Cards,
    Trophy,
    Finger,
    Swap,
    Power,
    Flask,
    Drop,
    Hammer
};

Picto pictoFor(const Words& w) {
    // A level-up's leaderboards are a cup, not the level-up's arrow.
    if (w.has("leaderboards")) return Picto::Trophy;
    if (w.any({"left", "back", "prev"})) return Picto::Left;
    if (w.any({"right", "next"})) return Picto::Right;
    if (w.any({"jump", "up", "levelup", "upgrade"})) return Picto::Up;
    if (w.any({"down"})) return Picto::Down;
    if (w.has("pause")) return Picto::Pause;
    if (w.any({"close", "cross", "no"}) || w.text == "x") return Picto::Close;
    if (w.any({"plus", "add", "more"})) return Picto::Plus;
    if (w.any({"home", "factory", "office", "homeland"})) return Picto::Home;
    if (w.any({"map", "world", "globe", "found"})) return Picto::Map;
    if (w.any({"settings", "options", "edit"})) return Picto::Settings;
    if (w.has("music")) return Picto::Music;
    if (w.any({"sound", "notification", "toggle"})) return Picto::Sound;
    if (w.any({"check", "mark", "tick", "ok"})) return Picto::Check;
    if (w.any({"info"})) return Picto::Info;
    if (w.any({"question", "questionmark", "hint"})) return Picto::Question;
    if (w.any({"pointer", "event", "activity", "activityicon", "alert"})) return Picto::Exclaim;
    if (w.any({"play", "catch", "start", "collect"})) return Picto::Play;
    if (w.any({"shop", "market", "maket", "buy", "kiosk"})) return Picto::Cart;
    if (w.any({"video", "camera"})) return Picto::Video;
    if (w.any({"share", "facebook", "twitter", "gamecenter", "game"})) return Picto::Share;
    if (w.any({"cards", "zombie"})) return Picto::Cards;
    if (w.any({"trophy", "leaderboards", "achievements", "fest", "boss"})) return Picto::Trophy;
    if (w.any({"finger", "tap"})) return Picto::Finger;
    if (w.any({"swap", "change", "changing"})) return Picto::Swap;
    if (w.any({"power"})) return Picto::Power;
    if (w.any({"lab", "laboratory", "reslaboratoryicon"})) return Picto::Flask;
    if (w.any({"water", "reswatericon"})) return Picto::Drop;
    if (w.any({"smelt", "weapons", "resweapons", "ressmeltingicon"})) return Picto::Hammer;
    return Picto::None;
}

// A white pictogram with a dark edge, in a square box.
void drawPicto(const Pen& p, Picto k) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2;
    const double lw = std::max(1.5, s * 0.12);
    const Col fill = kWhiteC, edge = hex(0x2a2a30);
    auto outlineStroke = [&](double width) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setCol(cr, edge);
        cairo_set_line_width(cr, width + std::max(1.0, s * 0.06));
        cairo_stroke_preserve(cr);
        setCol(cr, fill);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    auto shape = [&]() { fillStroke(p, fill, edge, std::max(1.0, s * 0.05)); };
    auto arrow = [&](double angle) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        cairo_new_path(cr);
        cairo_move_to(cr, s * 0.36, 0);
        cairo_line_to(cr, 0, -s * 0.32);
        cairo_line_to(cr, 0, -s * 0.14);
        cairo_line_to(cr, -s * 0.34, -s * 0.14);
        cairo_line_to(cr, -s * 0.34, s * 0.14);
        cairo_line_to(cr, 0, s * 0.14);
        cairo_line_to(cr, 0, s * 0.32);
        cairo_close_path(cr);
        cairo_restore(cr);
        shape();
    };
    cairo_new_path(cr);
    switch (k) {
    case Picto::Left:
        arrow(M_PI);
        break;
    case Picto::Right:
        arrow(0);
        break;
    case Picto::Up:
        arrow(-M_PI / 2);
        break;
    case Picto::Down:
        arrow(M_PI / 2);
        break;
    case Picto::Pause:
        rrect(cr, cx - s * 0.25, cy - s * 0.3, s * 0.17, s * 0.6, s * 0.04);
        rrect(cr, cx + s * 0.08, cy - s * 0.3, s * 0.17, s * 0.6, s * 0.04);
        shape();
        break;
    case Picto::Close:
        cairo_move_to(cr, cx - s * 0.25, cy - s * 0.25);
        cairo_line_to(cr, cx + s * 0.25, cy + s * 0.25);
        cairo_move_to(cr, cx + s * 0.25, cy - s * 0.25);
        cairo_line_to(cr, cx - s * 0.25, cy + s * 0.25);
        outlineStroke(lw * 1.2);
        break;
    case Picto::Plus:
        cairo_move_to(cr, cx, cy - s * 0.3);
        cairo_line_to(cr, cx, cy + s * 0.3);
        cairo_move_to(cr, cx - s * 0.3, cy);
        cairo_line_to(cr, cx + s * 0.3, cy);
        outlineStroke(lw * 1.2);
        break;
    case Picto::Home:
        cairo_move_to(cr, cx, cy - s * 0.36);
        cairo_line_to(cr, cx + s * 0.36, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.26, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.26, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.26, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.26, cy - s * 0.02);
        cairo_line_to(cr, cx - s * 0.36, cy - s * 0.02);
        cairo_close_path(cr);
        shape();
        cairo_rectangle(cr, cx - s * 0.07, cy + s * 0.1, s * 0.14, s * 0.22);
        setCol(cr, edge);
        cairo_fill(cr);
        break;
    case Picto::Map:
        // a map pin
        cairo_move_to(cr, cx, cy + s * 0.38);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.1, cx - s * 0.28, cy, cx - s * 0.28, cy - s * 0.12);
        cairo_arc(cr, cx, cy - s * 0.12, s * 0.28, M_PI, 2 * M_PI);
        cairo_curve_to(cr, cx + s * 0.28, cy, cx + s * 0.1, cy + s * 0.1, cx, cy + s * 0.38);
        cairo_close_path(cr);
        shape();
        oval(cr, cx, cy - s * 0.12, s * 0.1, s * 0.1);
        setCol(cr, hex(0xe84a3a));
        cairo_fill(cr);
        break;
    case Picto::Settings: {
        cairo_new_path(cr);
        const double r = s * 0.34;
        for (int i = 0; i < 16; ++i) {
            double a0 = i * M_PI / 8, rr = (i & 1) ? r * 0.72 : r;
            cairo_line_to(cr, cx + std::cos(a0 - 0.17) * rr, cy + std::sin(a0 - 0.17) * rr);
            cairo_line_to(cr, cx + std::cos(a0 + 0.17) * rr, cy + std::sin(a0 + 0.17) * rr);
        }
        cairo_close_path(cr);
        shape();
        oval(cr, cx, cy, r * 0.3, r * 0.3);
        setCol(cr, edge);
        cairo_fill(cr);
        break;
    }
    case Picto::Music:
        oval(cr, cx - s * 0.15, cy + s * 0.2, s * 0.12, s * 0.09);
        shape();
        cairo_move_to(cr, cx - s * 0.04, cy + s * 0.2);
        cairo_line_to(cr, cx - s * 0.04, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.22, cy - s * 0.2);
        outlineStroke(lw * 0.6);
        break;
    case Picto::Sound:
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.15, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.28);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.1);
        cairo_close_path(cr);
        shape();
        cairo_new_path(cr);
        cairo_arc(cr, cx + s * 0.05, cy, s * 0.2, -0.8, 0.8);
        outlineStroke(lw * 0.5);
        break;
    case Picto::Check:
        cairo_move_to(cr, cx - s * 0.28, cy);
        cairo_line_to(cr, cx - s * 0.07, cy + s * 0.22);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.24);
        outlineStroke(lw * 1.1);
        break;
    case Picto::Info:
    case Picto::Exclaim:
    case Picto::Question: {
        const bool info = k == Picto::Info;
        if (k == Picto::Question) {
            cairo_arc(cr, cx, cy - s * 0.12, s * 0.16, M_PI * 1.1, M_PI * 2.4);
            cairo_line_to(cr, cx, cy + s * 0.1);
            outlineStroke(lw * 0.8);
        } else {
            cairo_move_to(cr, cx, info ? cy - s * 0.02 : cy - s * 0.3);
            cairo_line_to(cr, cx, info ? cy + s * 0.3 : cy + s * 0.08);
            outlineStroke(lw);
        }
        oval(cr, cx, info ? cy - s * 0.22 : cy + s * 0.26, lw * 0.6, lw * 0.6);
        shape();
        break;
    }
    case Picto::Play:
        cairo_move_to(cr, cx - s * 0.2, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.3, cy);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
        cairo_close_path(cr);
        shape();
        break;
    case Picto::Cart:
        cairo_move_to(cr, cx - s * 0.36, cy - s * 0.26);
        cairo_line_to(cr, cx - s * 0.24, cy - s * 0.26);
        cairo_line_to(cr, cx - s * 0.14, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.28, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.34, cy - s * 0.14);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.14);
        outlineStroke(lw * 0.6);
        oval(cr, cx - s * 0.1, cy + s * 0.28, s * 0.06, s * 0.06);
        oval(cr, cx + s * 0.22, cy + s * 0.28, s * 0.06, s * 0.06);
        shape();
        break;
    case Picto::Video:
        rrect(cr, cx - s * 0.34, cy - s * 0.2, s * 0.44, s * 0.4, s * 0.06);
        shape();
        cairo_move_to(cr, cx + s * 0.12, cy);
        cairo_line_to(cr, cx + s * 0.36, cy - s * 0.18);
        cairo_line_to(cr, cx + s * 0.36, cy + s * 0.18);
        cairo_close_path(cr);
        shape();
        break;
    case Picto::Share:
        // a speech bubble
        rrect(cr, cx - s * 0.34, cy - s * 0.26, s * 0.68, s * 0.42, s * 0.12);
        shape();
        cairo_move_to(cr, cx - s * 0.12, cy + s * 0.14);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.34);
        cairo_line_to(cr, cx + s * 0.04, cy + s * 0.14);
        cairo_close_path(cr);
        shape();
        break;
    case Picto::Cards:
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, (i - 0.5) * 0.4);
            rrect(cr, -s * 0.18, -s * 0.26, s * 0.36, s * 0.52, s * 0.05);
            cairo_restore(cr);
            shape();
        }
        break;
    case Picto::Trophy:
        cairo_move_to(cr, cx - s * 0.26, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.26, cy - s * 0.3);
        cairo_curve_to(cr, cx + s * 0.26, cy + s * 0.05, cx + s * 0.1, cy + s * 0.08, cx + s * 0.05, cy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.22);
        cairo_line_to(cr, cx + s * 0.18, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.18, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.22);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.1);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.08, cx - s * 0.26, cy + s * 0.05, cx - s * 0.26, cy - s * 0.3);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf8d040), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Finger:
        rrect(cr, cx - s * 0.08, cy - s * 0.38, s * 0.16, s * 0.45, s * 0.08);
        rrect(cr, cx - s * 0.22, cy - s * 0.02, s * 0.44, s * 0.4, s * 0.14);
        fillStroke(p, hex(0xf8d8b0), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Swap:
        cairo_arc(cr, cx, cy, s * 0.26, M_PI * 1.1, M_PI * 1.9);
        outlineStroke(lw * 0.6);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, s * 0.26, M_PI * 0.1, M_PI * 0.9);
        outlineStroke(lw * 0.6);
        break;
    case Picto::Power:
        cairo_move_to(cr, cx + s * 0.06, cy - s * 0.36);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.04);
        cairo_line_to(cr, cx, cy + s * 0.04);
        cairo_line_to(cr, cx - s * 0.06, cy + s * 0.36);
        cairo_line_to(cr, cx + s * 0.2, cy - s * 0.06);
        cairo_line_to(cr, cx, cy - s * 0.06);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf8e040), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Flask:
        cairo_move_to(cr, cx - s * 0.08, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.08, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.08, cy - s * 0.08);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.08, cy - s * 0.08);
        cairo_close_path(cr);
        fillStroke(p, hex(0x8af08a), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Drop:
        cairo_move_to(cr, cx, cy - s * 0.36);
        cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.1, cx + s * 0.28, cy + s * 0.05, cx + s * 0.28, cy + s * 0.12);
        cairo_arc(cr, cx, cy + s * 0.12, s * 0.28, 0, M_PI);
        cairo_curve_to(cr, cx - s * 0.28, cy + s * 0.05, cx - s * 0.1, cy - s * 0.1, cx, cy - s * 0.36);
        cairo_close_path(cr);
        fillStroke(p, hex(0x6ac0f0), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Hammer:
        cairo_move_to(cr, cx - s * 0.2, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.12, cy - s * 0.12);
        outlineStroke(lw * 0.7);
        cairo_save(cr);
        cairo_translate(cr, cx + s * 0.12, cy - s * 0.12);
        cairo_rotate(cr, -M_PI / 4);
        rrect(cr, -s * 0.22, -s * 0.1, s * 0.44, s * 0.2, s * 0.03);
        cairo_restore(cr);
        fillStroke(p, hex(0xa8b0b8), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::None:
        break;
    }
}

void drawButtonBase(const Pen& p, const Col& base, bool round) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    if (round)
        oval(cr, p.w / 2, p.h / 2, p.w / 2 - l / 2, p.h / 2 - l / 2);
    else
        rrect(cr, l / 2, l / 2, p.w - l, p.h - l, std::min(p.w, p.h) * 0.3);
    cairo_path_t* path = cairo_copy_path(cr);
    vgrad(cr, 0, p.h, light(base, 0.25), dark(base, 0.8));
    cairo_fill_preserve(cr);
    setCol(cr, dark(base, 0.45));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    // a shine over the upper half
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    oval(cr, p.w / 2, p.h * 0.1, p.w * 0.55, p.h * 0.35);
    setCol(cr, alpha(kWhiteC, 0.22));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_path_destroy(path);
}

Col uiColour(const Words& w) {
    if (w.any({"close", "cross", "no"})) return hex(0xd84a3a);
    if (w.any({"buy", "shop", "market", "maket", "topup", "zjustbuy", "zjusttopup", "collect"})) return hex(0x4ab04a);
    if (w.any({"shoot", "harpoon", "net", "tranquilizer", "freezer", "tesla"})) return hex(0xe08a2a);
    if (w.any({"move", "jump"})) return hex(0x5a7ab8);
    if (w.any({"disabled", "grey", "locked"})) return hex(0x8a8a8a);
    return hex(0x3a8ad0);
}

void drawPanel(const Pen& p, const Col& base, bool hollow) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, p.line());
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.12);
    if (hollow) {
        setCol(cr, dark(base, 0.6));
        cairo_set_line_width(cr, l * 2);
        cairo_stroke(cr);
        return;
    }
    vgrad(cr, 0, p.h, light(base, 0.15), dark(base, 0.9));
    cairo_fill_preserve(cr);
    setCol(cr, dark(base, 0.5));
    cairo_set_line_width(cr, l * 1.5);
    cairo_stroke(cr);
}

// A bar's pieces, drawn by their part in the bar: the track (its "bg") is
// an empty dark trough, the fill is green (gold when complete, orange for a
// challenge, a pale see-through green for the preview), the shine a light
// band over the fill. The game sizes the fill to its share, so a track never
// carries a fill of its own and a fill piece is fill from edge to edge.
// End pieces are the bar's rounded left end, flat where the middle joins it
// ("right" ends are mirrored); middle pieces are the same in every column,
// so they stretch without a seam; anything else is a whole rounded bar.
void drawBar(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, std::min(p.line(), std::min(p.w, p.h) * 0.15));
    const bool track = w.any({"bg", "background"});
    const bool shine = w.has("shine");
    const bool middle = w.any({"slice", "piece", "middle"});
    const bool end = !middle && w.any({"end", "border", "left", "right"});
    const bool right = end && w.has("right");
    const double r = std::min(p.h / 2, p.w) - l / 2;
    // The outline of the piece's part of the bar.
    auto shape = [&](double inset) {
        if (middle) {
            cairo_rectangle(cr, 0, inset, p.w, p.h - 2 * inset);
        } else if (end) {
            const double x0 = right ? -p.w : inset;
            rrect(cr, x0, inset, 2 * p.w - inset, p.h - 2 * inset, std::max(0.0, r - inset));
        } else {
            rrect(cr, inset, inset, p.w - 2 * inset, p.h - 2 * inset, std::max(0.0, std::min(r, p.w / 2) - inset));
        }
    };
    if (shine) {
        shape(l);
        vgrad(cr, 0, p.h, alpha(kWhiteC, 0.55), alpha(kWhiteC, 0));
        cairo_fill(cr);
        return;
    }
    if (track) {
        shape(l / 2);
        setCol(cr, hex(0x9aa0a8));
        cairo_fill(cr);
        shape(l * 1.5);
        vgrad(cr, 0, p.h, hex(0x1c1c24), hex(0x34343e));
        cairo_fill(cr);
        return;
    }
    Col top = hex(0x9af06a), bottom = hex(0x3a9a2a);
    if (w.sub("mission_progress_complete")) {
        // a done mission's bar: a deep gold, so the count's white letters
        // on it stand out
        top = hex(0xc47c26);
        bottom = hex(0x7c4406);
    } else if (w.any({"complete", "golden", "gold"})) {
        top = hex(0xffe27a);
        bottom = hex(0xd0901a);
    } else if (w.has("challenge")) {
        top = hex(0xffb060);
        bottom = hex(0xd0601a);
    }
    const double a = w.has("ghost") ? 0.45 : 1.0;
    shape(l);
    vgrad(cr, 0, p.h, alpha(top, a), alpha(bottom, a));
    cairo_fill(cr);
    // a light line along the fill's top
    cairo_save(cr);
    shape(l);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, l, p.w, std::max(1.0, p.h * 0.18));
    setCol(cr, alpha(kWhiteC, 0.35 * a));
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------
// Drawing one recipe

// ---------------------------------------------------------------------------
// Underground: the earth the kiosk and the homeland are dug into, their
// rooms, and the machinery of the homeland's plants.

const Col kUndergroundEarth = hex(0x5c4230);

// Earth, tiled edge to edge: dark soil with strata and stones, every mark
// drawn again across the edges it crosses, so the tiles join without a
// seam. The gradient under the surface is the same earth fading out
// downward.
void drawEarth(const Pen& p, const Words& w, uint32_t seed) {
    cairo_t* cr = p.cr;
    if (w.has("gradient")) {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        vgrad(cr, 0, p.h, alpha(dark(kUndergroundEarth, 0.7), 0.9), alpha(dark(kUndergroundEarth, 0.7), 0));
        cairo_fill(cr);
        return;
    }
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, kUndergroundEarth);
    cairo_fill(cr);
    auto wrapped = [&](auto&& mark) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) mark(dx * p.w, dy * p.h);
    };
    // soft strata lying across
    for (int i = 0; i < 3; ++i) {
        const double y = p.h * (0.15 + 0.33 * i + 0.1 * rnd(seed, i)), t = p.h * (0.06 + 0.05 * rnd(seed, i + 3));
        wrapped([&](double, double oy) {
            cairo_rectangle(cr, 0, y + oy - t / 2, p.w, t);
            vgrad(cr, y + oy - t / 2, y + oy + t / 2, alpha(dark(kUndergroundEarth, 0.85), 0),
                  alpha(dark(kUndergroundEarth, 0.85), 0.0));
            cairo_pattern_t* g = cairo_pattern_create_linear(0, y + oy - t / 2, 0, y + oy + t / 2);
            const Col c = i & 1 ? light(kUndergroundEarth, 0.08) : dark(kUndergroundEarth, 0.85);
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.8);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, g);
            cairo_pattern_destroy(g);
            cairo_fill(cr);
        });
    }
    // stones and pebbles
    for (int i = 0; i < 14; ++i) {
        const double x = rnd(seed, i + 10) * p.w, y = rnd(seed, i + 30) * p.h;
        const double r =
            std::min(p.w, p.h) * (i < 4 ? 0.05 + 0.03 * rnd(seed, i + 50) : 0.015 + 0.015 * rnd(seed, i + 50));
        const Col stone = mix(hex(0x7a6a5c), hex(0x4a3a2e), rnd(seed, i + 70));
        wrapped([&](double ox, double oy) {
            oval(cr, x + ox, y + oy, r * 1.35, r);
            fillStroke(p, stone, dark(stone, 0.55), std::max(1.0, r * 0.18));
            oval(cr, x + ox - r * 0.35, y + oy - r * 0.35, r * 0.45, r * 0.25);
            setCol(cr, alpha(light(stone, 0.35), 0.7));
            cairo_fill(cr);
        });
    }
}

// A room dug into the earth: a back wall of concrete panels under a ceiling
// slab, a floor slab at the bottom on which things stand (its top a fifth of
// the way up), lamps under the ceiling; its rounded rim stays inside the
// frame so that rooms stacked one on another show earth between them.
//
// The homeland's room is set into the earth tiles without a margin of its
// own (the scene lays the tiles round it, so the earth runs up to it and
// shows between the rooms stacked below one another): it fills its frame
// with a dark lining whose outer corners are square, so every side of the
// frame is the lining's edge against the earth, and the peeking top of the
// room below reads as its lining and ceiling. Its floor and ceiling lie as
// far from its middle as the other rooms'.
void drawRoom(const Pen& p, const Words& words, uint32_t seed) {
    cairo_t* cr = p.cr;
    const bool lined = words.has("homeland");
    const double m = lined ? 0.0 : std::max(2.0 * p.u, std::min(p.w, p.h) * 0.025), r = std::min(p.w, p.h) * 0.06;
    const double x0 = m, y0 = m, w = p.w - 2 * m, h = p.h - 2 * m;
    // the lined room's measures, in points of its 576-point height
    const double k = p.h / 576;
    const double ceiling = lined ? p.h / 2 - 238 * k : y0 + h * 0.08;
    const double floorTop = lined ? p.h / 2 + 170 * k : y0 + h * 0.8;
    // the earth round it, even, so the frame stays opaque (it hides the
    // earth tiles under it) and its edges take up the earth's colour
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, kUndergroundEarth);
    cairo_fill(cr);
    // a dark rim where the room meets the earth
    if (lined) {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
    } else {
        rrect(cr, x0, y0, w, h, r);
    }
    setCol(cr, hex(0x2e241c));
    cairo_fill(cr);
    const double e = lined ? 10 * k : std::max(2.0 * p.u, m * 0.6);
    if (lined) {
        // the lining's outer edge, and a worn lighter groove along it, so
        // the lining reads as a cast frame rather than a dark band
        const double ink = std::max(1.0, 1.5 * k);
        cairo_rectangle(cr, ink / 2, ink / 2, p.w - ink, p.h - ink);
        setCol(cr, hex(0x17120e));
        cairo_set_line_width(cr, ink);
        cairo_stroke(cr);
        const double g = e * 0.45;
        rrect(cr, g, g, p.w - 2 * g, p.h - 2 * g, r * 0.5);
        setCol(cr, alpha(hex(0x6a5a4a), 0.55));
        cairo_set_line_width(cr, std::max(1.0, k));
        cairo_stroke(cr);
    }
    cairo_save(cr);
    rrect(cr, x0 + e, y0 + e, w - 2 * e, h - 2 * e, std::max(0.0, r - e));
    cairo_clip(cr);
    // the back wall, lit from its middle
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    vgrad(cr, ceiling, floorTop, hex(0x7d746a), hex(0x9a8f80));
    cairo_fill(cr);
    const int panels = 8;
    for (int i = 1; i < panels; ++i) {
        const double x = x0 + w * i / panels;
        strokeLine(p, x, ceiling, x, floorTop, std::max(1.0, p.u * 1.2), alpha(hex(0x4e463e), 0.55));
    }
    for (int i = 0; i < panels; ++i)
        for (double fy : {0.3, 0.7}) {
            const double x = x0 + w * (i + 0.5) / panels, y = ceiling + (floorTop - ceiling) * fy;
            oval(cr, x - w / panels * 0.38, y, 1.5 * p.u, 1.5 * p.u);
            oval(cr, x + w / panels * 0.38, y, 1.5 * p.u, 1.5 * p.u);
            setCol(cr, alpha(hex(0x4e463e), 0.6));
            cairo_fill(cr);
        }
    // light pooled in the middle, shade toward the ends
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.75, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    // the ceiling slab with its lamps
    cairo_rectangle(cr, 0, 0, p.w, ceiling);
    vgrad(cr, y0, ceiling, hex(0x4a423a), hex(0x5e554b));
    cairo_fill(cr);
    auto lampX = [&](int i) { return x0 + w * (0.14 + 0.24 * i + 0.02 * (rnd(seed, i) - 0.5)); };
    if (lined) {
        // the slab's cast joints over the wall's, its bolts, and the lamps'
        // conduit along it with a box over each lamp: the top of a room,
        // even when only its first points show under the room above
        for (int i = 1; i < 8; ++i) {
            const double x = x0 + w * i / 8;
            strokeLine(p, x, e, x, ceiling, std::max(1.0, 1.5 * k), alpha(hex(0x2e2822), 0.8));
        }
        for (int i = 0; i < 16; ++i) {
            oval(cr, x0 + w * (i + 0.5) / 16, e + 6 * k, 1.8 * k, 1.8 * k);
            fillStroke(p, hex(0x7a7064), hex(0x2e2822), std::max(1.0, 0.6 * k));
        }
        const double conduit = e + 13 * k;
        strokeLine(p, e, conduit, p.w - e, conduit, 3 * k, hex(0x2a2520));
        strokeLine(p, e, conduit - k, p.w - e, conduit - k, std::max(1.0, 0.8 * k), hex(0x6e665c));
        for (int i = 0; i < 4; ++i) {
            const double x = lampX(i);
            strokeLine(p, x, conduit, x, ceiling, 2.5 * k, hex(0x2a2520));
            rrect(cr, x - 9 * k, conduit - 6 * k, 18 * k, 12 * k, 2 * k);
            fillStroke(p, hex(0x5a544c), hex(0x221e1a), std::max(1.0, k));
        }
    }
    strokeLine(p, 0, ceiling, p.w, ceiling, std::max(1.0, 2 * p.u), hex(0x3a332c));
    for (int i = 0; i < 4; ++i) {
        const double x = lampX(i);
        oval(cr, x, ceiling + h * 0.05, w * 0.06, h * 0.08);
        radial(cr, x, ceiling + h * 0.05, w * 0.06, alpha(hex(0xfff2c0), 0.35), alpha(hex(0xfff2c0), 0));
        cairo_fill(cr);
        rrect(cr, x - w * 0.018, ceiling - p.u, w * 0.036, h * 0.025, h * 0.01);
        fillStroke(p, hex(0xfff0b0), hex(0x6a5a3a), std::max(1.0, p.u));
    }
    // the floor slab
    cairo_rectangle(cr, 0, floorTop, p.w, p.h - floorTop);
    vgrad(cr, floorTop, y0 + h, hex(0x6a6058), hex(0x4a423a));
    cairo_fill(cr);
    strokeLine(p, 0, floorTop, p.w, floorTop, std::max(1.0, 2 * p.u), hex(0xb0a490));
    for (int i = 0; i < 12; ++i) {
        const double x = x0 + w * (i + 0.5) / 12;
        strokeLine(p, x, floorTop + 3 * p.u, x - w * 0.01, y0 + h, std::max(1.0, p.u), alpha(hex(0x3a332c), 0.5));
    }
    cairo_restore(cr);
}

// Where the smelting stream's tap starts, as a share of its frame's height.
// The stream hangs from just under the pot's mouth, stretched 6.7 times, so
// its frame spans the pot's front: this share puts the tap at the underside
// of the smallest pot (about 157 of the 201 points).
constexpr double kSmeltingTapTop = 0.78;

// A part of a plant's machinery, by what its name says it is.
// The arsenal's robot arms and its press column, piece by piece: yellow
// beams turning on dark bolted pivots, the struts under them, the spray
// nozzle at an arm's tip with its soft glow, the cables, nuts and clamps.
// Small pieces stay what they are rather than two joints that read as a
// cloud of grey puffs.
void drawArsenalArmPart(const Pen& p, const Words& w) {
    cairo_t* cr = p.cr;
    const double l = p.line(), m = std::min(p.w, p.h);
    const Col yellow = hex(0xe8a628), steel = hex(0x9aa4ae), iron = hex(0x3e434a);
    // a pivot: a dark iron disc in a light steel ring, its bolt in the middle
    auto pivot = [&](double cx, double cy, double r) {
        oval(cr, cx, cy, r, r);
        fillStroke(p, steel, kInk, l);
        oval(cr, cx, cy, r * 0.62, r * 0.62);
        setCol(cr, iron);
        cairo_fill(cr);
        oval(cr, cx - r * 0.12, cy - r * 0.12, r * 0.22, r * 0.22);
        setCol(cr, light(steel, 0.3));
        cairo_fill(cr);
    };
    // a flat yellow plate shaded top to bottom, outlined
    auto plate = [&](double x, double y, double pw, double ph, double r) {
        rrect(cr, x, y, pw, ph, r);
        vgrad(cr, y, y + ph, light(yellow, 0.25), dark(yellow, 0.75));
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
    };
    auto rivet = [&](double x, double y) {
        oval(cr, x, y, std::max(1.0, m * 0.06), std::max(1.0, m * 0.06));
        setCol(cr, iron);
        cairo_fill(cr);
    };
    if (w.has("glow")) {
        // the warm light round the arm's working tip: soft, clear at its rim
        softEllipse(p, {{0, Col{1.0, 0.95, 0.7, 0.75}}, {0.45, Col{1.0, 0.75, 0.3, 0.35}}, {1, Col{1.0, 0.6, 0.2, 0}}});
        return;
    }
    if (w.has("ruand")) {
        // the nozzle's mouth seen end on: a steel ring round a dark hole
        const double r = m / 2 - l;
        oval(cr, p.w / 2, p.h / 2, r, r);
        fillStroke(p, steel, kInk, l);
        oval(cr, p.w / 2, p.h / 2, r * 0.5, r * 0.5);
        setCol(cr, hex(0x1a1c20));
        cairo_fill(cr);
        return;
    }
    if (w.has("zt")) {
        // the spray nozzle: a steel cone widening to the right from its collar
        const double cy = p.h / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.3, cy - p.h * 0.16);
        cairo_line_to(cr, p.w - l, cy - p.h * 0.4);
        cairo_line_to(cr, p.w - l, cy + p.h * 0.4);
        cairo_line_to(cr, p.w * 0.3, cy + p.h * 0.16);
        cairo_close_path(cr);
        shadeAndInk(cr, 0, cy - p.h * 0.4, 0, cy + p.h * 0.4,
                    {{0, 0.45, 0.49, 0.54}, {0.35, 0.85, 0.88, 0.9}, {1, 0.3, 0.33, 0.37}}, l);
        rrect(cr, l, cy - p.h * 0.26, p.w * 0.32, p.h * 0.52, l);
        inked(p, iron);
        return;
    }
    if (w.any({"link1", "link2"})) {
        // a nut on the strut's linkage: a hexagon round its bolt
        const double r = m / 2 - l;
        cairo_new_path(cr);
        for (int i = 0; i < 6; ++i) {
            const double a = M_PI / 3 * i + M_PI / 6;
            cairo_line_to(cr, p.w / 2 + r * std::cos(a), p.h / 2 + r * std::sin(a));
        }
        cairo_close_path(cr);
        inked(p, steel);
        oval(cr, p.w / 2, p.h / 2, r * 0.4, r * 0.4);
        setCol(cr, iron);
        cairo_fill(cr);
        return;
    }
    if (w.has("dx")) {
        // a cable: a black hose in a loose curve between two steel ferrules
        const double t = std::max(1.5, m * 0.18);
        cairo_new_path(cr);
        cairo_move_to(cr, t, p.h * 0.7);
        cairo_curve_to(cr, p.w * 0.35, -p.h * 0.1, p.w * 0.65, p.h * 1.1, p.w - t, p.h * 0.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setCol(cr, kInk);
        cairo_set_line_width(cr, t + 2 * l);
        cairo_stroke_preserve(cr);
        setCol(cr, hex(0x30333a));
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
        for (const auto& [x, y] : {std::pair{t, p.h * 0.7}, std::pair{p.w - t, p.h * 0.3}}) {
            oval(cr, x, y, t * 0.75, t * 0.75);
            fillStroke(p, steel, kInk, std::max(1.0, l * 0.6));
        }
        return;
    }
    if (w.has("arrow") && w.is("top") && w.is("z")) {
        // a nut holding the ram in its guide
        drawArsenalArmPart(p, Words("link1"));
        return;
    }
    if (w.has("arrow") && w.any({"z2", "z4"})) {
        // the ram's side guides: an iron rail with bolts along it
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, m * 0.25);
        inked(p, iron);
        const bool tall = p.h > p.w;
        for (double f : {0.25, 0.75}) rivet(tall ? p.w / 2 : p.w * f, tall ? p.h * f : p.h / 2);
        return;
    }
    if (w.has("arrow") && w.is("bottom")) {
        // the press's tool: a steel ram head pointing down, a yellow collar
        plate(p.w * 0.15, l, p.w * 0.7, p.h * 0.25, l);
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.1, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.9, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.62, p.h - l);
        cairo_line_to(cr, p.w * 0.38, p.h - l);
        cairo_close_path(cr);
        shadeAndInk(cr, p.w * 0.1, 0, p.w * 0.9, 0,
                    {{0, 0.35, 0.38, 0.42}, {0.4, 0.85, 0.88, 0.9}, {1, 0.3, 0.32, 0.36}}, l);
        return;
    }
    if (w.has("arrow") && w.is("top")) {
        // the ram's collar where it leaves the column
        plate(l, p.h * 0.2, p.w - 2 * l, p.h * 0.6, m * 0.12);
        for (double x : {0.15, 0.85}) rivet(p.w * x, p.h / 2);
        return;
    }
    if (w.has("arrow")) {
        // the ram's rod: polished steel
        cairo_rectangle(cr, p.w * 0.25, 0, p.w * 0.5, p.h);
        setShade(cr, p.w * 0.25, 0, p.w * 0.75, 0,
                 {{0, 0.4, 0.43, 0.47}, {0.35, 0.92, 0.94, 0.95}, {1, 0.35, 0.37, 0.4}});
        cairo_fill(cr);
        return;
    }
    if (w.has("bb") || w.is("z") || w.is("lm") || w.has("c1")) {
        // a clamp bolted round the beam: an iron band with a yellow stripe
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, m * 0.2);
        inked(p, iron);
        cairo_rectangle(cr, l * 2, p.h * 0.4, p.w - 4 * l, p.h * 0.2);
        setCol(cr, yellow);
        cairo_fill(cr);
        rivet(p.w * 0.2, p.h * 0.22);
        rivet(p.w * 0.8, p.h * 0.22);
        rivet(p.w * 0.2, p.h * 0.78);
        rivet(p.w * 0.8, p.h * 0.78);
        return;
    }
    if (w.has("below")) {
        // a strut: an upright yellow post on a foot, its pivot at the top
        const double pw = p.w * 0.42, r = p.w * 0.3;
        plate((p.w - pw) / 2, r, pw, p.h - r - p.h * 0.14, pw * 0.2);
        rrect(cr, p.w * 0.08, p.h * 0.84, p.w * 0.84, p.h * 0.16 - l, l);
        inked(p, iron);
        pivot(p.w / 2, r + l, r);
        return;
    }
    if (w.has("hand") && p.h > p.w) {
        // a section of the press column: a steel cylinder with yellow bands
        cairo_rectangle(cr, p.w * 0.12, 0, p.w * 0.76, p.h);
        setShade(cr, p.w * 0.12, 0, p.w * 0.88, 0,
                 {{0, 0.35, 0.38, 0.42}, {0.35, 0.82, 0.85, 0.88}, {1, 0.3, 0.32, 0.36}});
        cairo_fill(cr);
        for (double y : {0.12, 0.78}) plate(l, p.h * y, p.w - 2 * l, p.h * 0.12, l);
        return;
    }
    if (w.has("hand")) {
        // the press's head: a yellow housing with its dark slot and rivets
        plate(l, l, p.w - 2 * l, p.h - 2 * l, m * 0.15);
        rrect(cr, p.w * 0.2, p.h * 0.55, p.w * 0.6, p.h * 0.18, l);
        setCol(cr, iron);
        cairo_fill(cr);
        for (double x : {0.1, 0.9}) rivet(p.w * x, p.h * 0.3);
        return;
    }
    if (w.has("base")) {
        // the arm's mount: a steel foot on the floor, the arm's pivot on it
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.25, p.h * 0.35);
        cairo_line_to(cr, p.w * 0.75, p.h * 0.35);
        cairo_line_to(cr, p.w - l, p.h - l);
        cairo_line_to(cr, l, p.h - l);
        cairo_close_path(cr);
        vgrad(cr, p.h * 0.35, p.h, steel, dark(steel, 0.6));
        cairo_fill_preserve(cr);
        setCol(cr, kInk);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        pivot(p.w / 2, p.h * 0.38, p.h * 0.34);
        return;
    }
    // a beam of the arm along the frame's long side, a pivot at each end
    const bool along = p.w >= p.h;
    const double t = m * 0.56, r = std::min(m * 0.36, std::max(p.w, p.h) * 0.14);
    if (along)
        plate(r * 0.6, (p.h - t) / 2, p.w - 1.2 * r, t, t * 0.35);
    else
        plate((p.w - t) / 2, r * 0.6, t, p.h - 1.2 * r, t * 0.35);
    for (int e = 0; e < 2; ++e) {
        const double d = r + l;
        pivot(along ? (e ? p.w - d : d) : p.w / 2, along ? p.h / 2 : (e ? p.h - d : d), r);
    }
}

// The power plant's generators and their platform. A generator stands on its
// platform's top face (the upper three fifths of the platform's frame, whose
// lower edge is the top face's front edge): its control desk at the back
// left, a glass column with a glowing coil in it, the column's lid and the
// electrode tower on the lid, and a charge cell with its lid, terminal and
// cable in front at its right. Each part is drawn to the edges of its frame
// where it meets the next, so that the parts, placed as the view places
// them, stand on and in one another. Tiers (the frames' numbers) trim the
// metal: steel, copper, brass.
void drawPowerPlantPart(const Pen& p, const Words& w, int number) {
    cairo_t* cr = p.cr;
    const double l = p.line(), u = p.u;
    const Col steel = hex(0x8a949e), iron = hex(0x4a4f57), ink = kInk;
    // The cell's can shared by the first two tiers is plain steel.
    const int tier = w.sub("_1_2") ? 1 : std::clamp(number, 1, 3);
    const Col trim = tier == 3 ? hex(0xe0b040) : (tier == 2 ? hex(0xc07040) : steel);
    auto rivet = [&](double x, double y, double r) {
        oval(cr, x, y, r, r);
        fillStroke(p, light(steel, 0.3), dark(steel, 0.45), std::max(0.8, r * 0.35));
    };
    auto metal = [&](double x, double y, double ww, double hh, double r, const Col& c, bool across) {
        rrect(cr, x, y, ww, hh, r);
        if (across)
            setShade(cr, x, 0, x + ww, 0,
                     {{0, dark(c, 0.6).r, dark(c, 0.6).g, dark(c, 0.6).b},
                      {0.3, light(c, 0.35).r, light(c, 0.35).g, light(c, 0.35).b},
                      {1, dark(c, 0.55).r, dark(c, 0.55).g, dark(c, 0.55).b}});
        else
            setShade(cr, 0, y, 0, y + hh,
                     {{0, light(c, 0.3).r, light(c, 0.3).g, light(c, 0.3).b},
                      {1, dark(c, 0.7).r, dark(c, 0.7).g, dark(c, 0.7).b}});
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
    };
    auto lamp = [&](double x, double y, double r, const Col& c) {
        oval(cr, x, y, r, r);
        fillStroke(p, c, ink, std::max(0.8, l * 0.6));
        oval(cr, x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.3);
        setCol(cr, alpha(hex(0xffffff), 0.7));
        cairo_fill(cr);
    };
    const double h = p.h, wd = p.w;
    if (w.is("base") && w.tokens.size() == 2) {
        // the platform: a steel top face, its front edge at three fifths of
        // the frame, over a riveted front with vents and a row of lamps
        const double edge = h * 0.6;
        cairo_move_to(cr, wd * 0.03, l);
        cairo_line_to(cr, wd * 0.97, l);
        cairo_line_to(cr, wd - l / 2, edge);
        cairo_line_to(cr, l / 2, edge);
        cairo_close_path(cr);
        shadeAndInk(cr, 0, 0, 0, edge, {{0, 0.5, 0.54, 0.58}, {1, 0.7, 0.74, 0.78}}, l);
        for (int i = 1; i < 6; ++i) {
            const double x = wd * i / 6;
            strokeLine(p, x - wd * 0.01, edge * 0.15, x, edge * 0.9, std::max(1.0, u), alpha(dark(steel, 0.5), 0.6));
        }
        metal(l / 2, edge, wd - l, h - edge - l / 2, l, hex(0x6a737c), false);
        for (int i = 0; i < 12; ++i) {
            const double x = wd * (0.04 + 0.92 * i / 11);
            rivet(x, edge + h * 0.06, std::max(1.2, h * 0.02));
            rivet(x, h - h * 0.07, std::max(1.2, h * 0.02));
        }
        for (double vx : {0.08, 0.72}) {
            rrect(cr, wd * vx, edge + h * 0.12, wd * 0.2, h * 0.18, l);
            fillStroke(p, hex(0x2a2e34), ink, l * 0.6);
            for (int s = 1; s < 5; ++s)
                strokeLine(p, wd * (vx + 0.015), edge + h * (0.12 + 0.036 * s), wd * (vx + 0.185),
                           edge + h * (0.12 + 0.036 * s), std::max(1.0, u * 1.2), hex(0x5a626c));
        }
        rrect(cr, wd * 0.38, edge + h * 0.11, wd * 0.24, h * 0.2, l);
        fillStroke(p, hex(0x30353c), ink, l * 0.6);
        const Col lamps[3] = {hex(0x60e060), hex(0xf0c040), hex(0xf05040)};
        for (int i = 0; i < 3; ++i) lamp(wd * (0.43 + 0.07 * i), edge + h * 0.21, h * 0.05, lamps[i]);
        return;
    }
    if (w.has("console") && w.has("temp")) {
        // a heat gauge: a bezel round a dark window, the heat's bar in its
        // left half, the scale's marks over the rest
        metal(l / 2, l / 2, wd - l, h - l, h * 0.2, steel, false);
        rrect(cr, wd * 0.06, h * 0.2, wd * 0.88, h * 0.6, h * 0.1);
        fillStroke(p, hex(0x1c2026), ink, l * 0.5);
        for (int i = 0; i <= 8; ++i) {
            const double x = wd * (0.1 + 0.8 * i / 8);
            strokeLine(p, x, h * 0.24, x, h * (i % 2 ? 0.34 : 0.42), std::max(1.0, u), hex(0xd8dce0));
        }
        return;
    }
    if (w.has("console") && w.has("mask")) {
        // the heat's bar: its right half shows inside the gauge's window and
        // drains toward it
        cairo_rectangle(cr, wd * 0.5, h * 0.2, wd * 0.5, h * 0.6);
        setShade(cr, wd * 0.5, 0, wd, 0, {{0, 0.95, 0.85, 0.2}, {0.5, 1.0, 0.55, 0.1}, {1, 0.9, 0.2, 0.1}});
        cairo_fill(cr);
        return;
    }
    if (w.has("console")) {
        // the control desk: a riveted cabinet with the gauge's recess, two
        // dials, a row of lamps and the flange of the pipe on its roof
        metal(l / 2, h * 0.06, wd - l, h * 0.94 - l / 2, l * 1.5, hex(0x7a848e), false);
        rrect(cr, wd * 0.02, h * 0.15, wd * 0.7, h * 0.5, l);
        fillStroke(p, hex(0x3a4048), ink, l * 0.6);
        for (int i = 0; i < 2; ++i) {
            const double cx = wd * 0.86, cy = h * (0.3 + 0.3 * i), r = wd * 0.08;
            oval(cr, cx, cy, r, r);
            fillStroke(p, hex(0xf0ece0), ink, l * 0.6);
            strokeLine(p, cx, cy, cx + r * 0.7 * (i ? -0.5 : 0.6), cy - r * 0.7, std::max(1.0, u * 1.2), hex(0xd03020));
        }
        const Col lamps[4] = {hex(0x60e060), hex(0x60e060), hex(0xf0c040), hex(0x40b0f0)};
        for (int i = 0; i < 4; ++i) lamp(wd * (0.12 + 0.16 * i), h * 0.8, h * 0.055, lamps[i]);
        for (double fx : {0.05, 0.95}) rivet(wd * fx, h * 0.92, std::max(1.0, h * 0.03));
        // the pipe's flange where it leaves the roof
        metal(wd * 0.27, 0, wd * 0.2, h * 0.1, l, steel, true);
        return;
    }
    if (w.has("largepot") && w.has("back")) {
        // the column's inside, seen through its glass: a dark shaft with the
        // electrode and its glowing coil
        rrect(cr, wd * 0.14, h * 0.06, wd * 0.8, h * 0.86, l);
        vgrad(cr, 0, h, hex(0x1a2a3a), hex(0x0e141c));
        cairo_fill(cr);
        const double cx = wd * 0.55;
        softOval(cr, cx, h * 0.5, wd * 0.36, h * 0.42, {{0, alpha(hex(0x80e8ff), 0.55)}, {1, alpha(hex(0x80e8ff), 0)}});
        cairo_rectangle(cr, cx - wd * 0.05, h * 0.06, wd * 0.1, h * 0.86);
        setShade(cr, cx - wd * 0.05, 0, cx + wd * 0.05, 0,
                 {{0, 0.3, 0.32, 0.36}, {0.4, 0.8, 0.82, 0.86}, {1, 0.3, 0.32, 0.36}});
        cairo_fill(cr);
        for (int i = 0; i < 9; ++i) {
            const double y = h * (0.18 + 0.075 * i);
            oval(cr, cx, y, wd * 0.2, h * 0.025);
            setCol(cr, hex(0xe08a30));
            cairo_set_line_width(cr, std::max(1.2, u * 2));
            cairo_stroke(cr);
        }
        return;
    }
    if (w.has("largepot") && w.has("body")) {
        // the glass column: a riveted foot ring at the bottom of the frame,
        // a ring at its top, struts at its sides and clear glass between
        const double foot = h * 0.13, ring = h * 0.08;
        cairo_rectangle(cr, wd * 0.08, ring, wd * 0.84, h - foot - ring);
        setCol(cr, alpha(hex(0xa8e8ff), 0.22));
        cairo_fill(cr);
        cairo_rectangle(cr, wd * 0.16, ring, wd * 0.08, h - foot - ring);
        setCol(cr, alpha(hex(0xffffff), 0.35));
        cairo_fill(cr);
        for (double x : {0.03, 0.89}) metal(wd * x, ring * 0.5, wd * 0.08, h - foot, l, steel, true);
        for (int i = 1; i < tier; ++i) metal(wd * 0.05, h * (0.3 + 0.25 * (i - 1)), wd * 0.9, h * 0.05, l, trim, false);
        metal(l / 2, 0, wd - l, ring, l, trim, false);
        metal(l / 2, h - foot, wd - l, foot - l / 2, l, steel, false);
        for (int i = 0; i < 7; ++i) rivet(wd * (0.08 + 0.14 * i), h - foot / 2, std::max(1.2, foot * 0.14));
        return;
    }
    if (w.has("largepot") && w.has("lid")) {
        // the column's lid: a flanged disc, bolted round its rim
        oval(cr, wd / 2, h * 0.35, wd / 2 - l, h * 0.3);
        fillStroke(p, light(trim, 0.25), ink, l);
        metal(l / 2, h * 0.35, wd - l, h * 0.65 - l / 2, h * 0.15, trim, false);
        for (int i = 0; i < 8; ++i) rivet(wd * (0.07 + 0.123 * i), h * 0.68, std::max(1.2, h * 0.07));
        return;
    }
    if (w.has("largepot") && w.has("top")) {
        // the electrode tower: a flange on the lid, ribbed insulators, a
        // ball that takes the charge
        metal(wd * 0.12, h * 0.82, wd * 0.76, h * 0.18 - l / 2, l, trim, false);
        const int ribs = 2 + tier;
        const double top = h * 0.32, span = h * 0.82 - top;
        cairo_rectangle(cr, wd * 0.44, top, wd * 0.12, span);
        setCol(cr, hex(0x5a4030));
        cairo_fill(cr);
        for (int i = 0; i < ribs; ++i) {
            const double y = top + span * (i + 0.5) / ribs;
            oval(cr, wd / 2, y, wd * 0.26, span / ribs * 0.38);
            fillStroke(p, hex(0xe8e2d0), ink, l * 0.6);
        }
        const double r = std::min(wd * 0.2, h * 0.16);
        softOval(cr, wd / 2, top - r * 0.2, r * 2.2, r * 2.2,
                 {{0, alpha(hex(0x9af0ff), 0.5)}, {1, alpha(hex(0x9af0ff), 0)}});
        oval(cr, wd / 2, top - r * 0.2, r, r);
        radial(cr, wd / 2 - r * 0.3, top - r * 0.5, r * 1.3, light(trim, 0.6), dark(trim, 0.6));
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        return;
    }
    if (w.has("smallpot") && w.has("battery")) {
        // the cell's window: dark glass, or its charge in green segments
        const double x = wd * 0.3, y = h * 0.26, ww = wd * 0.4, hh = h * 0.5;
        if (number < 0) {
            rrect(cr, x, y, ww, hh, l);
            fillStroke(p, hex(0x14201a), ink, l * 0.7);
            return;
        }
        const int lit = std::clamp(number, 0, 5) + 1;
        for (int i = 0; i < lit; ++i) {
            const double sh = hh / 6;
            cairo_rectangle(cr, x + l, y + hh - sh * (i + 1) + u * 0.5, ww - 2 * l, sh - u);
            setCol(cr, i == 5 ? hex(0xb0ff90) : hex(0x58d048));
            cairo_fill(cr);
        }
        return;
    }
    if (w.has("smallpot") && w.has("body")) {
        // the charge cell: a steel can standing on the platform, banded,
        // with the window its charge shows in
        metal(l / 2, 0, wd - l, h - l / 2, wd * 0.12, steel, true);
        for (double y : {0.08, 0.84}) metal(l / 2, h * y, wd - l, h * 0.08, l, trim, false);
        rrect(cr, wd * 0.3, h * 0.26, wd * 0.4, h * 0.5, l);
        fillStroke(p, hex(0x14201a), ink, l * 0.7);
        return;
    }
    if (w.has("smallpot") && w.has("lid")) {
        // the cell's cap, wider than the can
        oval(cr, wd / 2, h * 0.35, wd / 2 - l, h * 0.3);
        fillStroke(p, light(trim, 0.25), ink, l);
        metal(l / 2, h * 0.35, wd - l, h * 0.65 - l / 2, h * 0.2, trim, false);
        return;
    }
    if (w.has("connection") && w.has("wire")) {
        // the cable from the cell's terminal into the column, its plug at
        // the frame's left edge
        const Col cable = tier == 3 ? hex(0x3a80e0) : (tier == 2 ? hex(0xe0b020) : hex(0xd03a2a));
        cairo_move_to(cr, wd * 0.45, h * 0.28);
        cairo_curve_to(cr, wd * 0.4, -h * 0.05, wd * 0.1, h * 0.05, wd * 0.12, h * 0.6);
        setCol(cr, ink);
        cairo_set_line_width(cr, std::max(3.0 * u, h * 0.2));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        setCol(cr, cable);
        cairo_set_line_width(cr, std::max(2.0 * u, h * 0.2) - 2 * l * 0.6);
        cairo_stroke(cr);
        metal(0, h * 0.55, wd * 0.24, h * 0.3, l, steel, false);
        return;
    }
    if (w.has("connection")) {
        // the cell's terminal: a post from the cap up to a clamp nut
        metal(wd * 0.36, h * 0.35, wd * 0.28, h * 0.65 - l / 2, l, steel, true);
        metal(wd * 0.18, h * 0.12, wd * 0.64, h * 0.3, l, trim, false);
        rivet(wd / 2, h * 0.27, std::max(1.2, wd * 0.08));
        return;
    }
    if (w.has("accumulator")) {
        // the accumulator's cradle: the pipes' couplings at both ends of the
        // frame, at its middle height, joined by a bracket the charge
        // capsule stands in
        const double pipe = h * 0.2, mid = h * 0.5;
        cairo_rectangle(cr, 0, mid - pipe / 2, wd, pipe);
        setShade(cr, 0, mid - pipe / 2, 0, mid + pipe / 2,
                 {{0, 0.22, 0.25, 0.28}, {0.35, 0.72, 0.76, 0.8}, {1, 0.26, 0.28, 0.32}});
        cairo_fill(cr);
        for (double x : {0.0, 0.88}) metal(wd * x + l / 2, mid - pipe, wd * 0.12 - l, pipe * 2, l, steel, true);
        metal(wd * 0.25, h * 0.08, wd * 0.5, h * 0.84, l * 2, iron, true);
        for (double fy : {0.2, 0.8}) rivet(wd * 0.32, h * fy, std::max(1.0, h * 0.04));
        for (double fy : {0.2, 0.8}) rivet(wd * 0.68, h * fy, std::max(1.0, h * 0.04));
        return;
    }
    if (w.has("electrodebox")) {
        // the switch cabinet at the line's end: doors, a high-voltage mark
        // and cables into the floor
        metal(l / 2, l / 2, wd - l, h - l, l * 1.5, hex(0x6c7680), false);
        strokeLine(p, wd / 2, h * 0.06, wd / 2, h * 0.9, std::max(1.0, u * 1.5), ink);
        for (double x : {0.42, 0.58}) {
            rrect(cr, wd * x - wd * 0.03, h * 0.4, wd * 0.06, h * 0.12, u);
            fillStroke(p, hex(0xc8ccd0), ink, l * 0.5);
        }
        const double s = wd * 0.3, cx = wd * 0.25, top = h * 0.1;
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, cx + s / 2, top + s * 0.87);
        cairo_line_to(cr, cx - s / 2, top + s * 0.87);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf8d030), ink, l * 0.6);
        cairo_move_to(cr, cx + s * 0.05, top + s * 0.25);
        cairo_line_to(cr, cx - s * 0.1, top + s * 0.55);
        cairo_line_to(cr, cx + s * 0.05, top + s * 0.52);
        cairo_line_to(cr, cx - s * 0.05, top + s * 0.8);
        setCol(cr, ink);
        cairo_set_line_width(cr, std::max(1.0, u * 1.2));
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) rrect(cr, wd * 0.62, h * (0.12 + 0.07 * i), wd * 0.28, h * 0.04, u);
        setCol(cr, hex(0x2a2e34));
        cairo_fill(cr);
        for (double fx : {0.1, 0.9})
            for (double fy : {0.05, 0.95}) rivet(wd * fx, h * fy, std::max(1.0, wd * 0.03));
        return;
    }
    // the socket the pipes leave the wall from: a bolted junction box
    metal(l / 2, l / 2, wd - l, h - l, wd * 0.12, hex(0x6c7680), false);
    oval(cr, wd / 2, h / 2, wd * 0.26, wd * 0.26);
    fillStroke(p, hex(0x2a2e34), ink, l);
    for (double a : {0.0, 1.0}) {
        oval(cr, wd * (0.42 + 0.16 * a), h / 2, wd * 0.05, wd * 0.05);
        setCol(cr, hex(0xc8ccd0));
        cairo_fill(cr);
    }
    for (double fx : {0.14, 0.86})
        for (double fy : {0.14, 0.86}) rivet(wd * fx, h * fy, std::max(1.0, wd * 0.04));
}

void drawPlantPart(const Pen& p, const Words& w, int number, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const Col steel = hex(0x7c8690), iron = hex(0x4a4e56), glowIn = hex(0xfff0a0), glowOut = hex(0xe0501a);
    auto molten = [&](double cx, double cy, double rx, double ry) {
        if (rx <= 0 || ry <= 0) return;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_pattern_t* g = cairo_pattern_create_radial(-0.2, -0.25, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgb(g, 0, glowIn.r, glowIn.g, glowIn.b);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.65, 0.15);
        cairo_pattern_add_color_stop_rgb(g, 1, glowOut.r, glowOut.g, glowOut.b);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        cairo_restore(cr);
    };
    const bool magma = w.has("magma");
    if (magma && w.has("bubble")) {
        // a drop of molten metal
        const double r = std::min(p.w, p.h) / 2 - l;
        molten(p.w / 2, p.h / 2, r, r);
        return;
    }
    if (magma && w.has("belt")) {
        // molten metal spread along the belt, stretched sideways: even across
        cairo_rectangle(cr, 0, p.h * 0.15, p.w, p.h * 0.7);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, p.h * 0.15, 0, p.h * 0.85);
        cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.6, 0.1, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 0.4, 1.0, 0.85, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.85, 0.3, 0.05, 0.6);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        return;
    }
    if (magma && number == 2) {
        // the stream pouring from the pot's tap onto the belt. It hangs from
        // the pot's mouth, stretched downward and drawn over the pot, so the
        // part of the frame in front of the pot's body stays empty: the tap
        // (an iron spout at the pot's underside) then the stream below it.
        const double tap = p.h * kSmeltingTapTop, tapH = p.h * 0.06;
        cairo_rectangle(cr, p.w * 0.1, tap, p.w * 0.8, tapH);
        vgrad(cr, tap, tap + tapH, iron, dark(iron, 0.6));
        cairo_fill(cr);
        cairo_rectangle(cr, p.w * 0.22, tap + tapH, p.w * 0.56, p.h - tap - tapH);
        setShade(cr, p.w * 0.22, 0, p.w * 0.78, 0,
                 {{0, 0.85, 0.3, 0.05}, {0.45, 1.0, 0.9, 0.45}, {1, 0.85, 0.3, 0.05}});
        cairo_fill(cr);
        return;
    }
    if (magma) {
        // the glowing surface in the pot's mouth, or the splash on the belt
        molten(p.w / 2, p.h / 2, p.w / 2 - l, p.h / 2 - l);
        return;
    }
    if (w.has("railing")) {
        // a guard rail: two rails on posts
        const int posts = 4;
        for (int i = 0; i < posts; ++i) {
            const double x = l + (p.w - 2 * l) * i / (posts - 1);
            strokeLine(p, x, p.h * 0.2, x, p.h - l, std::max(1.5, p.w * 0.03), dark(steel, 0.7));
        }
        strokeLine(p, l, p.h * 0.2, p.w - l, p.h * 0.2, std::max(1.5, p.h * 0.16), hex(0xe0b020));
        strokeLine(p, l, p.h * 0.62, p.w - l, p.h * 0.62, std::max(1.0, p.h * 0.1), steel);
        return;
    }
    if (w.has("pot")) {
        // a smelting pot: an iron crucible on its stand, molten metal at its
        // rim, one band more for each size
        const double top = p.h * 0.12, rimH = p.h * 0.1, bottom = p.h - l * 1.5;
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.1, top + rimH / 2);
        cairo_line_to(cr, p.w * 0.9, top + rimH / 2);
        cairo_curve_to(cr, p.w * 0.92, bottom * 0.8, p.w * 0.75, bottom, p.w * 0.5, bottom);
        cairo_curve_to(cr, p.w * 0.25, bottom, p.w * 0.08, bottom * 0.8, p.w * 0.1, top + rimH / 2);
        cairo_close_path(cr);
        shadeAndInk(cr, p.w * 0.1, 0, p.w * 0.9, 0,
                    {{0, 0.22, 0.23, 0.26}, {0.35, 0.5, 0.52, 0.56}, {1, 0.2, 0.2, 0.23}}, l);
        const int bands = std::clamp(number, 1, 3);
        for (int i = 0; i < bands; ++i) {
            const double y = top + rimH + (bottom - top - rimH) * (0.22 + 0.22 * i);
            cairo_rectangle(cr, p.w * 0.1, y, p.w * 0.8, std::max(1.0, p.h * 0.035));
            setCol(cr, alpha(hex(0xb07a3a), 0.85));
            cairo_fill(cr);
        }
        oval(cr, p.w / 2, top + rimH / 2, p.w * 0.42, rimH / 2);
        fillStroke(p, iron, kInk, l);
        molten(p.w / 2, top + rimH / 2, p.w * 0.36, rimH * 0.32);
        return;
    }
    if (w.has("belt") && w.has("shadow")) {
        softEllipse(p, {{0, Col{0, 0, 0, 0.45}}, {1, Col{0, 0, 0, 0}}});
        return;
    }
    if (w.has("belt") && w.has("entry")) {
        // the belt's end: a housing round its drum
        rrect(cr, l, p.h * 0.15, p.w - 2 * l, p.h * 0.8, p.h * 0.2);
        inked(p, hex(0xd8a028));
        for (int i = 0; i < 3; ++i)
            strokeLine(p, p.w * (0.15 + 0.3 * i), p.h * 0.9, p.w * (0.35 + 0.3 * i), p.h * 0.2,
                       std::max(1.5, p.w * 0.06), kInk);
        oval(cr, p.w / 2, p.h * 0.55, p.h * 0.22, p.h * 0.22);
        inked(p, steel);
        return;
    }
    if (w.has("belt")) {
        // a conveyor belt: a dark band over rollers, or its track
        const bool track = w.has("track");
        rrect(cr, l / 2, l / 2, p.w - l, p.h - l, track ? l : (p.h - l) / 2);
        inked(p, track ? hex(0x3a3c40) : hex(0x2c2e33));
        const int n = std::max(2, static_cast<int>(p.w / (track ? 10 * p.u : 34 * p.u)));
        for (int i = 0; i < n; ++i) {
            const double x = p.w * (i + 0.5) / n;
            if (track) {
                strokeLine(p, x, p.h * 0.25, x, p.h * 0.75, std::max(1.0, p.u * 1.5), hex(0x5a5c62));
            } else {
                oval(cr, x, p.h / 2, p.h * 0.28, p.h * 0.28);
                fillStroke(p, steel, kInk, std::max(1.0, l * 0.6));
            }
        }
        return;
    }
    if (w.has("fire")) {
        // a brazier: a fire in an iron bowl on legs
        strokeLine(p, p.w * 0.3, p.h * 0.7, p.w * 0.22, p.h - l, std::max(1.5, p.w * 0.05), iron);
        strokeLine(p, p.w * 0.7, p.h * 0.7, p.w * 0.78, p.h - l, std::max(1.5, p.w * 0.05), iron);
        inBox(p, p.w * 0.2, 0, p.w * 0.6, p.h * 0.62, [&](const Pen& q) { drawFlame(q); });
        cairo_new_path(cr);
        cairo_move_to(cr, p.w * 0.12, p.h * 0.5);
        cairo_line_to(cr, p.w * 0.88, p.h * 0.5);
        cairo_curve_to(cr, p.w * 0.85, p.h * 0.78, p.w * 0.15, p.h * 0.78, p.w * 0.12, p.h * 0.5);
        cairo_close_path(cr);
        inked(p, iron);
        return;
    }
    if (w.has("shelf")) {
        // a wall shelf on brackets with ingots on it
        const double y = p.h * 0.55;
        rrect(cr, l, y, p.w - 2 * l, p.h * 0.12, l);
        inked(p, hex(0x8a5a30));
        for (double x : {0.2, 0.8}) {
            cairo_move_to(cr, p.w * x - p.w * 0.04, y + p.h * 0.12);
            cairo_line_to(cr, p.w * x + p.w * 0.04, y + p.h * 0.12);
            cairo_line_to(cr, p.w * x, p.h - l);
            cairo_close_path(cr);
            inked(p, iron);
        }
        for (int i = 0; i < 3; ++i) {
            const double x = p.w * (0.18 + 0.24 * i);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + p.w * 0.2, y);
            cairo_line_to(cr, x + p.w * 0.16, y - p.h * 0.2);
            cairo_line_to(cr, x + p.w * 0.04, y - p.h * 0.2);
            cairo_close_path(cr);
            inked(p, hex(0xf0c040));
        }
        return;
    }
    if (w.has("hook")) {
        // a chain hanging from the ceiling with a hook at its end
        const int links = 4;
        for (int i = 0; i < links; ++i) {
            oval(cr, p.w / 2, p.h * (0.08 + 0.14 * i), p.w * 0.12, p.h * 0.07);
            setCol(cr, iron);
            cairo_set_line_width(cr, std::max(1.0, p.w * 0.06));
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, p.w * 0.42, p.h * 0.78, p.w * 0.22, 0, M_PI);
        setCol(cr, steel);
        cairo_set_line_width(cr, std::max(1.5, p.w * 0.09));
        cairo_stroke(cr);
        strokeLine(p, p.w / 2, p.h * 0.58, p.w * 0.64, p.h * 0.78, std::max(1.5, p.w * 0.09), steel);
        return;
    }
    if (w.has("ceiling")) {
        // an extractor hood hung under the ceiling, its duct going up
        cairo_rectangle(cr, p.w * 0.4, 0, p.w * 0.2, p.h * 0.35);
        inked(p, iron);
        cairo_move_to(cr, p.w * 0.3, p.h * 0.3);
        cairo_line_to(cr, p.w * 0.7, p.h * 0.3);
        cairo_line_to(cr, p.w - l, p.h * 0.85);
        cairo_line_to(cr, l, p.h * 0.85);
        cairo_close_path(cr);
        inked(p, steel);
        for (int i = 0; i < 4; ++i) {
            const double y = p.h * (0.45 + 0.1 * i);
            strokeLine(p, p.w * (0.3 - 0.06 * i), y, p.w * (0.7 + 0.06 * i), y, std::max(1.0, p.u), dark(steel, 0.6));
        }
        oval(cr, p.w / 2, p.h * 0.9, p.w * 0.2, p.h * 0.06);
        setCol(cr, alpha(hex(0xffa030), 0.6));
        cairo_fill(cr);
        return;
    }
    if (w.any({"warning", "sign", "banner", "licence"})) {
        // a sign plate: a yellow warning triangle with its mark
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, l * 2);
        inked(p, hex(0x3a3c42));
        const double s = std::min(p.w, p.h) * 0.75;
        const double cx = p.w / 2, top = (p.h - s * 0.87) / 2;
        cairo_move_to(cr, cx, top);
        cairo_line_to(cr, cx + s / 2, top + s * 0.87);
        cairo_line_to(cr, cx - s / 2, top + s * 0.87);
        cairo_close_path(cr);
        inked(p, hex(0xf8d030));
        strokeLine(p, cx, top + s * 0.3, cx, top + s * 0.6, std::max(1.5, s * 0.1), kInk);
        oval(cr, cx, top + s * 0.74, s * 0.05, s * 0.05);
        setCol(cr, kInk);
        cairo_fill(cr);
        return;
    }
    if (w.any({"fan", "prop"})) {
        // a fan: blades in a steel ring
        const double r = std::min(p.w, p.h) / 2 - l;
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 2 * i + 0.3;
            cairo_save(cr);
            cairo_translate(cr, p.w / 2, p.h / 2);
            cairo_rotate(cr, a);
            oval(cr, r * 0.45, 0, r * 0.42, r * 0.16);
            inked(p, steel);
            cairo_restore(cr);
        }
        oval(cr, p.w / 2, p.h / 2, r * 0.18, r * 0.18);
        inked(p, iron);
        return;
    }
    if (w.any({"arm", "limb", "hand", "arrow"})) {
        drawArsenalArmPart(p, w);
        return;
    }
    if (w.has("pointer")) {
        // a gauge's needle
        strokeLine(p, p.w / 2, p.h - l, p.w / 2, l, std::max(1.0, p.w * 0.3), hex(0xd03020));
        return;
    }
    if (w.has("gage") || w.has("gauge")) {
        // a round gauge: a white dial in a steel ring with its scale
        const double r = std::min(p.w, p.h) / 2 - l;
        oval(cr, p.w / 2, p.h / 2, r, r);
        fillStroke(p, hex(0xf4f0e4), iron, std::max(1.0, r * 0.18));
        for (int i = 0; i <= 6; ++i) {
            const double a = M_PI * (0.8 + 1.4 * i / 6);
            strokeLine(p, p.w / 2 + std::cos(a) * r * 0.55, p.h / 2 + std::sin(a) * r * 0.55,
                       p.w / 2 + std::cos(a) * r * 0.75, p.h / 2 + std::sin(a) * r * 0.75, std::max(1.0, r * 0.06),
                       kInk);
        }
        return;
    }
    if (w.has("battery")) {
        // a battery cell: a steel can with its charge showing green
        rrect(cr, l, p.h * 0.1, p.w - 2 * l, p.h * 0.9 - l, std::min(p.w, p.h) * 0.15);
        inked(p, hex(0x5a6068));
        rrect(cr, p.w * 0.25, p.h * 0.25, p.w * 0.5, p.h * 0.6, p.w * 0.08);
        setCol(cr, hex(0x58d048));
        cairo_fill(cr);
        rrect(cr, p.w * 0.35, 0, p.w * 0.3, p.h * 0.12, l);
        inked(p, steel);
        return;
    }
    if (w.any({"tank", "purifier"})) {
        // a steel tank with a window on the water inside
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.18);
        shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.36, 0.4, 0.45}, {0.35, 0.7, 0.74, 0.78}, {1, 0.32, 0.35, 0.4}}, l);
        rrect(cr, p.w * 0.3, p.h * 0.2, p.w * 0.4, p.h * 0.6, p.w * 0.08);
        setCol(cr, hex(0x203040));
        cairo_fill(cr);
        rrect(cr, p.w * 0.3, p.h * 0.45, p.w * 0.4, p.h * 0.35, p.w * 0.08);
        vgrad(cr, p.h * 0.45, p.h * 0.8, hex(0x7ad0f8), hex(0x2a7ac8));
        cairo_fill(cr);
        return;
    }
    if (w.has("pipe") && !w.any({"connection", "wall"})) {
        // a length of pipe along the frame's long side
        const bool along = p.w >= p.h;
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        cairo_pattern_t* pg =
            along ? cairo_pattern_create_linear(0, 0, 0, p.h) : cairo_pattern_create_linear(0, 0, p.w, 0);
        cairo_pattern_add_color_stop_rgb(pg, 0, 0.22, 0.25, 0.28);
        cairo_pattern_add_color_stop_rgb(pg, 0.35, 0.72, 0.76, 0.8);
        cairo_pattern_add_color_stop_rgb(pg, 1, 0.26, 0.28, 0.32);
        cairo_set_source(cr, pg);
        cairo_pattern_destroy(pg);
        cairo_fill(cr);
        return;
    }
    // any other part: a riveted steel housing with a lamp
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.12);
    shadeAndInk(cr, 0, 0, 0, p.h, {{0, 0.6, 0.64, 0.68}, {1, 0.36, 0.39, 0.43}}, l);
    const double rv = std::max(1.0, std::min(p.w, p.h) * 0.04);
    for (double fx : {0.12, 0.88})
        for (double fy : {0.15, 0.85}) {
            oval(cr, p.w * fx, p.h * fy, rv, rv);
            setCol(cr, dark(steel, 0.5));
            cairo_fill(cr);
        }
    if (std::min(p.w, p.h) > 24 * p.u) {
        oval(cr, p.w * 0.5, p.h * 0.4, std::min(p.w, p.h) * 0.1, std::min(p.w, p.h) * 0.1);
        fillStroke(p, rnd(seed, 1) < 0.5 ? hex(0x60e060) : hex(0xf0c040), kInk, std::max(1.0, l * 0.6));
    }
}

// The kiosk's pipes, in which products ride to the stand. A straight piece
// is stretched along its height and turned: the back is the tube's inside,
// the front its glass (clear in the middle, so the products show), both
// shaded across the width only. A turn joins the bottom to the right
// (30 points wide, as the straight pieces); a T joins the left, the right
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
    if (w.is("t")) {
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

void drawThing(const Pen& p, const std::string& recipe, const ArtRecipe& s, const Words& w);

// The lagoon's underwater backdrop, a tile the game repeats sideways: open
// water deepening downward over a sandy floor with weed and stones, and no
// sky (it lies below the water line). Opaque, and every wave of the floor
// repeats a whole number of times across the tile, so its two sides join.
// The lagoon's water over its floor, from the top of its backdrop down.
const Col kSeabedTop = hex(0x3fa9cf), kSeabedDeep = hex(0x1d6a93);

void drawSeabed(const Pen& p, uint32_t seed) {
    cairo_t* cr = p.cr;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
    const Col top = kSeabedTop, deep = kSeabedDeep;
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, deep.r, deep.g, deep.b, 1);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double floorY = p.h * 0.78;
    auto floorAt = [&](double x) {
        const double t = 2 * M_PI * x / p.w;
        return floorY + p.h * (0.03 * std::sin(3 * t + 0.7) + 0.015 * std::sin(7 * t + 2.1));
    };
    // Weed standing on the floor, away from the tile's sides.
    const int weeds = 7;
    for (int i = 0; i < weeds; ++i) {
        const double x = p.w * (0.08 + 0.84 * (i + 0.5 * rnd(seed + 11, i)) / weeds);
        const double hgt = p.h * (0.18 + 0.14 * rnd(seed + 12, i));
        const double base = floorAt(x) + p.h * 0.02;
        cairo_new_path(cr);
        for (int b = -1; b <= 1; ++b) {
            const double bx = x + b * p.h * 0.025;
            cairo_move_to(cr, bx, base);
            cairo_curve_to(cr, bx + p.h * 0.04, base - hgt * 0.4, bx - p.h * 0.04, base - hgt * 0.7,
                           bx + b * p.h * 0.02, base - hgt * (1 - 0.2 * std::abs(b)));
        }
        cairo_set_line_width(cr, std::max(2.0, p.h * 0.018));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setCol(cr, hex(0x2f7d5a, 0.9));
        cairo_stroke(cr);
    }
    // The sandy floor.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, p.h);
    for (int i = 0; i <= 120; ++i) {
        const double x = p.w * i / 120.0;
        cairo_line_to(cr, x, floorAt(x));
    }
    cairo_line_to(cr, p.w, p.h);
    cairo_close_path(cr);
    cairo_pattern_t* sand = cairo_pattern_create_linear(0, floorY - p.h * 0.05, 0, p.h);
    const Col lit = hex(0xc9b98a), shade = hex(0x8f8560);
    cairo_pattern_add_color_stop_rgba(sand, 0, lit.r, lit.g, lit.b, 1);
    cairo_pattern_add_color_stop_rgba(sand, 1, shade.r, shade.g, shade.b, 1);
    cairo_set_source(cr, sand);
    cairo_fill(cr);
    cairo_pattern_destroy(sand);
    // Stones half sunk in the sand.
    for (int i = 0; i < 5; ++i) {
        const double x = p.w * (0.1 + 0.8 * (i + rnd(seed + 21, i)) / 5);
        const double r = p.h * (0.025 + 0.02 * rnd(seed + 22, i));
        oval(cr, x, floorAt(x) + r * 0.6, r * 1.5, r);
        setCol(cr, hex(0x6f6a5e));
        cairo_fill(cr);
    }
}

// The beach's houses are drawn as buildings. A house's "front" frame is laid
// over the actors with its middle on the house's middle (both at the same
// scale, mirrored together), so it is drawn as the band of the same house it
// covers: where the front sits on its house, in points from the house's top
// left, and the house's size in points.
struct BeachHouseFront {
    const char* name;
    double houseW, houseH;
    double x, y;
};

const BeachHouseFront kBeachHouseFronts[] = {
    {"beach_game_house_1_front", 460, 220, 92, 82.5}, {"beach_game_house_2_front", 420, 416, 84, 156},
    {"beach_game_house_3_front", 368, 304, 74, 114},  {"beach_game_house_4_front", 268, 376, 54, 141},
    {"beach_game_house_5_front", 252, 234, 50.5, 88},
};

const BeachHouseFront* beachHouseFrontNamed(const std::string& name) {
    for (const BeachHouseFront& front : kBeachHouseFronts)
        if (name == front.name) return &front;
    return nullptr;
}

// The lagoon's water under its line: the colour of the water band the level
// lays along the line (72, 170, 186), so the band shows no edge of its own.
const Col kLagoonWaterBody = hex(0x48aaba);

// A red ribbon banner across the frame: a body with rounded corners over
// two darker notched tails.
void drawTitleRibbon(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double notch = std::min(p.h * 0.5, p.w * 0.1);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        double x0 = side < 0 ? l : p.w - l, x1 = side < 0 ? notch * 1.6 : p.w - notch * 1.6;
        cairo_move_to(cr, x0, p.h * 0.25);
        cairo_line_to(cr, x1, p.h * 0.25);
        cairo_line_to(cr, x1, p.h * 0.9);
        cairo_line_to(cr, x0, p.h * 0.9);
        cairo_line_to(cr, x0 + side * -notch * 0.5, p.h * 0.575);
        cairo_close_path(cr);
        inked(p, dark(hex(0xc83a3a), 0.75));
    }
    rrect(cr, notch, l, p.w - 2 * notch, p.h * 0.8, p.h * 0.15);
    cairo_path_t* path = cairo_copy_path(cr);
    vgrad(cr, 0, p.h, hex(0xe85a4a), hex(0xa82a2a));
    cairo_fill(cr);
    cairo_append_path(cr, path);
    setCol(cr, hex(0x5a1a1a));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

void drawRecipe(const Pen& p, const std::string& recipe, const ArtRecipe& s) {
    const Words w(s.name);
    const std::string theme = themeOf(s);
    const Theme& t = themeNamed(theme);
    const uint32_t seed = hashName(s.name);
    cairo_t* cr = p.cr;
    const double l = p.line();
    if (recipe == "head") {
        drawHead(p, s);
    } else if (recipe == "limb") {
        drawLimb(p, s);
    } else if (recipe == "torso") {
        drawTorso(p, s);
    } else if (recipe == "figure") {
        drawFigure(p, s);
    } else if (recipe == "customer") {
        drawCustomer(p, s);
    } else if (recipe == "keeper") {
        // The kiosk's keeper behind the counter: the stand puts him on a
        // point a third of the way up his frame, with the counter's foot a
        // little above his frame's bottom. He stands on the booth's floor
        // behind the counter, so his feet end above that foot, with room to
        // stretch when he cheers; nothing of him shows under the counter, and
        // his head stays under the sign.
        inBox(p, 0, p.h * kKeeperHeadRoom, p.w, p.h * (1 - kKeeperFootRoom - kKeeperHeadRoom),
              [&](const Pen& q) { drawFigure(q, s); });
    } else if (recipe == "face") {
        drawFaceOverlay(p, s);
    } else if (recipe == "worn") {
        drawWorn(p, s);
    } else if (recipe == "words") {
        // Only the words, drawn below: they are laid on a ribbon of their own.
    } else if (recipe == "field") {
        // A text field, stretched by its thirds: a green rim round a dark,
        // even inside on which the typed text and its placeholder read.
        const double rim = std::max(1.0, 2 * p.u);
        rrect(cr, rim / 2, rim / 2, p.w - rim, p.h - rim, std::min(p.w, p.h) * 0.2);
        setCol(cr, hex(0x141c16));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x4fc24a));
        cairo_set_line_width(cr, rim);
        cairo_stroke(cr);
    } else if (recipe == "creature") {
        drawCreature(p, w, s.number);
    } else if (recipe == "bottomfish") {
        drawBottomFish(p, w);
    } else if (recipe == "gradient") {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        if (s.tint)
            vgrad(cr, 0, p.h, kWhiteC, hex(0x808080));
        else if (theme == "lagoon" && w.sub("water_surface"))
            // the lagoon's water seen from the side: its surface toward the
            // horizon is a light sheen, brightest at its near edge, and
            // under the water line the water's body is a clearly deeper
            // teal, so the line between them reads as the water's surface
            // (the water band the level lays along the line is that teal)
            vgrad(cr, 0, p.h, light(t.water, 0.5), light(t.water, 0.55));
        else if (theme == "lagoon" && w.any({"water", "sea"})) {
            // down to the blue the seabed's backdrop starts with, which the
            // level lays over it a few hundred points under the line (how
            // far moves with the camera), and on to the seabed's deep blue
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
            for (const auto& [at, c] :
                 {std::pair<double, Col>{0, kLagoonWaterBody}, {0.3, kSeabedTop}, {1, kSeabedDeep}})
                cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, 1);
            cairo_set_source(cr, g);
            cairo_pattern_destroy(g);
        } else if (w.any({"water", "sea"}) && w.has("surface"))
            // the water's surface toward the horizon: its near edge is the
            // colour the water's depth gradient starts with, so the two join
            vgrad(cr, 0, p.h, light(t.water, 0.5), light(t.water, 0.3));
        else if (w.any({"water", "sea"}))
            // from the haze at the horizon down to the sea's own colour,
            // which the flat sea under it carries on without a line
            vgrad(cr, 0, p.h, light(t.water, 0.3), t.water);
        else if (w.any({"underground", "ground", "soil", "dirt"}))
            vgrad(cr, 0, p.h, t.soil, dark(t.soil, 0.6));
        else
            vgrad(cr, 0, p.h, t.skyTop, t.skyBottom);
        cairo_fill(cr);
    } else if (recipe == "sky") {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        const bool flat = w.any({"color", "colour", "slice"});
        if (w.any({"water", "sea"}))
            setCol(cr, t.water);
        else if (w.any({"underground", "ground", "soil"}))
            setCol(cr, t.soil);
        else if (flat)
            // the colour above a sky's gradient is its top colour, the one
            // below its bottom colour, so the three join without a line (the
            // beach's one flat sky colour lies above its gradient)
            setCol(cr, w.any({"upper", "top"}) || stem(s.name) == "beach_sky_color" ? t.skyTop : t.skyBottom);
        else
            vgrad(cr, 0, p.h, t.skyTop, t.skyBottom);
        cairo_fill(cr);
        if (!flat && w.has("sky") && p.w > 100 * p.u)
            for (int i = 0; i < 3; ++i)
                cloudShape(p, p.w * (0.2 + 0.3 * i), p.h * (0.15 + 0.2 * rnd(seed, i)), p.w * 0.08,
                           alpha(kWhiteC, 0.85));
    } else if (recipe == "soil") {
        drawGroundTile(p, theme, seed, false);
    } else if (recipe == "scene") {
        drawScene(p, theme, seed, w.any({"mainmenu", "night"}));
    } else if (recipe == "worldmap") {
        drawWorldMap(p, theme, seed);
    } else if (recipe == "ground") {
        if ((theme == "beach" || theme == "snow") && w.has("cliff") && !w.has("bushes"))
            drawCliff(p, theme, seed, w.has("slice"));
        else if (theme == "swamp" && (w.sub("swamp_ground_2x0") || w.sub("swamp_ground_2x3")))
            drawSwampBlock(p, theme, seed, w.sub("swamp_ground_2x3"));
        else if (const double rise = groundBlockRise(w); rise > 0)
            drawGroundBlock(p, theme, w, seed, rise);
        else if (theme == "swamp" && w.sub("swamp_ground_solid"))
            drawSwampSolid(p);
        else
            drawGroundTile(p, theme, seed, !w.any({"color", "colour", "fill", "under", "middle", "bottom"}), 1.0,
                           theme == "swamp" && w.text == "swamp_ground_1");
    } else if (recipe == "seabed") {
        drawSeabed(p, seed);
    } else if (recipe == "water") {
        drawWater(p, theme, s.kind == "picture");
    } else if (recipe == "tree") {
        drawTree(p, theme, w, seed);
    } else if (recipe == "building") {
        if (const BeachHouseFront* front = beachHouseFrontNamed(lower(stem(s.name)))) {
            // the band of the house the front covers, drawn as the house is
            std::string house = s.name;
            house.erase(house.find("_front"), 6);
            cairo_save(cr);
            cairo_translate(cr, -front->x * p.u, -front->y * p.u);
            drawBuilding(Pen{cr, front->houseW * p.u, front->houseH * p.u, p.u}, theme, Words(house), hashName(house));
            cairo_restore(cr);
        } else {
            drawBuilding(p, theme, w, seed);
        }
    } else if (recipe == "hills") {
        // an island or a background hump stands alone in its frame
        if (theme == "swamp" && w.sub("swamp_bg_detail_object"))
            drawSwampDetail(p, t, w);
        else if (theme != "city" && w.any({"island", "object"}))
            landSilhouette(p, t, theme, seed);
        else if (theme == "swamp" && w.sub("swamp_bg_hills"))
            drawSwampHills(p, seed);
        else
            drawHills(p, theme, seed, false);
    } else if (recipe == "awareness") {
        // The mark keeps its tall shape in a square frame.
        const double mw = std::min(p.w, p.h * 20.0 / 37.0);
        inBox(p, (p.w - mw) / 2, 0, mw, p.h, [&](const Pen& q) { drawAwarenessMark(q, awarenessFill(s, w)); });
    } else if (recipe == "deckchair") {
        drawDeckChair(p);
    } else if (recipe == "bin") {
        drawBin(p);
    } else if (recipe == "parasol") {
        drawParasol(p, seed);
    } else if (recipe == "car") {
        drawCar(p, seed);
    } else if (recipe == "coral") {
        drawCoral(p, numberIn(w), seed);
    } else if (recipe == "clam") {
        drawClam(p);
    } else if (recipe == "vent") {
        drawVent(p, seed);
    } else if (recipe == "submarine") {
        drawSubmarine(p);
    } else if (recipe == "wreck") {
        drawWreck(p);
    } else if (recipe == "swampcabin") {
        drawSwampHouse(p, lower(stem(s.name)));
    } else if (recipe == "lagoonboat") {
        // "lagoon_game_boat_1_front": the boat's number comes before "front"
        int boat = std::max(1, firstNumberIn(w));
        // the beach's small boat is a rowing boat, its big one a fishing boat
        if (w.has("beach")) boat = boat == 1 ? 2 : 3;
        drawLagoonBoat(p, boat, w.is("front"));
    } else if (recipe == "fan") {
        drawFan(p);
    } else if (recipe == "crateheap") {
        drawCrateHeap(p, w.is("broken"), w.is("underwater"));
    } else if (recipe == "splinter") {
        const Col wood = w.sub("city_box") ? hex(0xc89a5a) : w.is("underwater") ? hex(0x8a7a54) : hex(0xb07a44);
        drawSplinter(p, std::max(0, numberIn(w)), wood);
    } else if (recipe == "lump") {
        drawLump(p, w.has("snow") ? hex(0xf4f8fc) : hex(0xe0c07a), seed);
    } else if (recipe == "snowman") {
        drawSnowman(p, w.is("broken"));
    } else if (recipe == "frozenman") {
        drawFrozenMan(p);
    } else if (recipe == "cardboard") {
        drawCardboardBox(p, w.is("broken"));
    } else if (recipe == "billboard") {
        drawBillboard(p, std::max(1, firstNumberIn(w)), w.is("front"));
    } else if (recipe == "anchor") {
        drawAnchor(p);
    } else if (recipe == "volleyball") {
        drawVolleyball(p);
    } else if (recipe == "stonehead") {
        drawStoneHead(p, seed);
    } else if (recipe == "rock") {
        drawRock(p, t, seed, w.has("dirt") || w.sub("detail_ball"));
    } else if (recipe == "bush" && w.sub("world_map") && w.sub("front_item")) {
        drawMapFrontFoliage(p, t, theme, seed, numberIn(w) == 2);
    } else if (recipe == "bush" && theme == "beach" && w.sub("beach_front_item") && !w.has("map")) {
        drawBeachFrontPlant(p, t, seed);
    } else if (recipe == "bush") {
        drawBush(p, t, theme, seed, w.any({"bush", "front"}) && !w.any({"plant", "grass", "reed"}));
    } else if (recipe == "hole") {
        drawHole(p, t);
    } else if (recipe == "crate") {
        drawCrate(p, w);
    } else if (recipe == "board") {
        drawBoard(p, w);
    } else if (recipe == "pipe") {
        if (w.is("bg") || w.is("front") || w.has("turn"))
            drawKioskPipe(p, w);
        else
            drawPipe(p);
    } else if (recipe == "earth") {
        drawEarth(p, w, seed);
    } else if (recipe == "room") {
        drawRoom(p, w, seed);
    } else if (recipe == "plantpart") {
        drawPlantPart(p, w, numberIn(w), seed);
    } else if (recipe == "powerpart") {
        drawPowerPlantPart(p, w, numberIn(w));
    } else if (recipe == "rope") {
        drawRope(p);
    } else if (recipe == "cloud") {
        drawCloud(p);
    } else if (recipe == "moon") {
        centred(p, 0.9, [&](const Pen& q) {
            oval(q.cr, q.w / 2, q.h / 2, q.w / 2, q.h / 2);
            radial(q.cr, q.w / 2, q.h / 2, q.w / 2, hex(0xfffbe0), hex(0xf0e0a0));
            cairo_fill(q.cr);
        });
    } else if (recipe == "world") {
        drawWorldMap(p, theme, seed);
    } else if (recipe == "panel") {
        drawPanel(p, s.tint ? kWhiteC : hex(0x3a5a8a), s.hollow);
    } else if (recipe == "bar") {
        drawBar(p, w);
    } else if (recipe == "pointer") {
        // The tutorial's pointing arrow: a bold yellow arrow with a dark edge,
        // its tip at the middle of the right edge (where the game anchors it
        // on the thing it points at).
        const double e = std::max(1.5, p.h * 0.06), head = std::min(p.w * 0.45, p.h * 0.95);
        const double y0 = p.h * 0.3, y1 = p.h * 0.7;
        cairo_move_to(cr, e, y0);
        cairo_line_to(cr, p.w - head, y0);
        cairo_line_to(cr, p.w - head, e);
        cairo_line_to(cr, p.w - e, p.h / 2);
        cairo_line_to(cr, p.w - head, p.h - e);
        cairo_line_to(cr, p.w - head, y1);
        cairo_line_to(cr, e, y1);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_path_t* path = cairo_copy_path(cr);
        vgrad(cr, 0, p.h, hex(0xfff27a), hex(0xf0a020));
        cairo_fill(cr);
        cairo_append_path(cr, path);
        setCol(cr, hex(0x3a2410));
        cairo_set_line_width(cr, e);
        cairo_stroke(cr);
        cairo_path_destroy(path);
    } else if (recipe == "reticle") {
        // The aim reticle laid where the gun points: clear in its middle so
        // the target shows through. Its background is a thin ring with four
        // ticks pointing in and a dark rim that keeps it readable on any sky
        // (white where the area is bright); its fill is the charge, a thicker
        // ring on the same circle that the game sweeps round as power.
        const double r = std::min(p.w, p.h) / 2;
        const bool fill = w.has("full");
        const Col ink = w.is("white") ? hex(0xffffff) : hex(0xe8403a);
        const double t = std::max(1.5, r * (fill ? 0.16 : 0.09));
        const double rr = r * 0.62;
        auto stroke = [&](double width, const Col& c) {
            cairo_new_path(cr);
            oval(cr, p.w / 2, p.h / 2, rr, rr);
            if (!fill)
                for (int i = 0; i < 4; ++i) {
                    const double a = i * M_PI / 2, ca = std::cos(a), sa = std::sin(a);
                    cairo_move_to(cr, p.w / 2 + ca * (r - width / 2 - 1), p.h / 2 + sa * (r - width / 2 - 1));
                    cairo_line_to(cr, p.w / 2 + ca * rr * 0.55, p.h / 2 + sa * rr * 0.55);
                }
            setCol(cr, c);
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        };
        stroke(t + std::max(1.0, p.u), alpha(hex(0x2a1a18), 0.7));
        stroke(t, fill ? hex(0xffd23a) : ink);
    } else if (recipe == "ring") {
        // The ring that pulses round the spot a tutorial finger taps: a light
        // circle with a dark edge, clear inside.
        const double r = std::min(p.w, p.h) / 2, t = std::max(2.0, r * 0.14);
        oval(cr, p.w / 2, p.h / 2, r - t / 2 - 1, r - t / 2 - 1);
        setCol(cr, alpha(hex(0x2a2a30), 0.8));
        cairo_set_line_width(cr, t + 2);
        cairo_stroke(cr);
        oval(cr, p.w / 2, p.h / 2, r - t / 2 - 1, r - t / 2 - 1);
        setCol(cr, hex(0xfff27a));
        cairo_set_line_width(cr, t);
        cairo_stroke(cr);
    } else if (recipe == "hand") {
        // A tutorial's tapping hand: a white glove whose raised index finger
        // ends at the middle of the frame, the point the game puts on the
        // spot to tap; the fist hangs below it.
        const double u = std::min(p.w / 80, p.h / 110);
        const double cx = p.w / 2, tip = p.h / 2;
        const Col glove = hex(0xfdfdfd), edge = hex(0x2a2a30);
        const double lw = std::max(1.5, 3 * u);
        cairo_set_line_width(cr, lw);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // the fist
        rrect(cr, cx - 14 * u, tip + 16 * u, 36 * u, 30 * u, 10 * u);
        setCol(cr, glove);
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_stroke(cr);
        // three folded fingers across the fist's top right
        for (int i = 0; i < 3; ++i) {
            rrect(cr, cx + (2 + 7 * i) * u, tip + 12 * u, 8 * u, 14 * u, 4 * u);
            setCol(cr, glove);
            cairo_fill_preserve(cr);
            setCol(cr, edge);
            cairo_stroke(cr);
        }
        // the index finger, up to the tip
        rrect(cr, cx - 5 * u, tip, 10 * u, 34 * u, 5 * u);
        setCol(cr, glove);
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_stroke(cr);
        // the cuff
        rrect(cr, cx - 12 * u, tip + 44 * u, 32 * u, 8 * u, 3 * u);
        setCol(cr, hex(0x4a8ad0));
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_stroke(cr);
    } else if (recipe == "shadow") {
        // The soft shadow a thing casts on the floor it stands on: a dark
        // ellipse fading out to its rim, for the game to squash under it.
        softEllipse(p, {{0, Col{0, 0, 0, 0.55}}, {0.6, Col{0, 0, 0, 0.35}}, {1, Col{0, 0, 0, 0}}});
    } else if (recipe == "dot" && w.has("scroll") && w.has("lit")) {
        // The mark on the page bar's handle, under the page dot it stands
        // on: a warm lamp glowing round that dot, so the current page reads
        // lit beside the dim others, and ridges above and below it that a
        // finger takes the handle by.
        const double cx = p.w / 2, cy = p.h / 2, u = std::min(p.w, p.h) / 46;
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 14 * u);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.8, 0.2, 1);
        cairo_pattern_add_color_stop_rgba(halo, 0.6, 1, 0.66, 0.12, 0.7);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.55, 0.05, 0);
        oval(cr, cx, cy, 14 * u, 14 * u);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        oval(cr, cx, cy, 10.5 * u, 10.5 * u);
        fillStroke(p, hex(0xffa918), hex(0x7a4808), std::max(1.0, u));
        oval(cr, cx, cy, 6.5 * u, 6.5 * u);
        setCol(cr, hex(0xffe9a0));
        cairo_fill(cr);
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 2; ++i) {
                const double y = cy + side * (15.5 + 3.5 * i) * u;
                strokeLine(p, cx - 8 * u, y, cx + 8 * u, y, 1.5 * u, hex(0x3a404c));
                strokeLine(p, cx - 8 * u, y + 1.2 * u, cx + 8 * u, y + 1.2 * u, 0.8 * u, alpha(kWhiteC, 0.8));
            }
    } else if (recipe == "dot" && w.has("scroll")) {
        // A page of the page bar: a solid light disc with a grey rim and a
        // shine, which the bar shows faint; over the bar's dark rail it reads
        // as a dim but whole dot, not an empty ring.
        const double r = std::min(p.w, p.h) / 2 - 0.5;
        oval(cr, p.w / 2, p.h / 2, r, r);
        setCol(cr, hex(0x9aa2ae));
        cairo_fill(cr);
        const double in = r - std::max(1.0, r * 0.18);
        oval(cr, p.w / 2, p.h / 2, in, in);
        vgrad(cr, p.h / 2 - in, p.h / 2 + in, kWhiteC, hex(0xdfe3ea));
        cairo_fill(cr);
        oval(cr, p.w / 2 - in * 0.3, p.h / 2 - in * 0.35, in * 0.32, in * 0.22);
        setCol(cr, alpha(kWhiteC, 0.9));
        cairo_fill(cr);
    } else if (recipe == "dot") {
        // A round light in greys the game tints: a white ball with a grey rim
        // and a shine, so that a tinted dot reads as a lit disc.
        const double r = std::min(p.w, p.h) / 2 - 0.5;
        oval(cr, p.w / 2, p.h / 2, r, r);
        setCol(cr, hex(0x7a7a7a));
        cairo_fill(cr);
        const double in = r - std::max(1.0, r * 0.2);
        oval(cr, p.w / 2, p.h / 2, in, in);
        vgrad(cr, p.h / 2 - in, p.h / 2 + in, kWhiteC, hex(0xd0d0d0));
        cairo_fill(cr);
        oval(cr, p.w / 2 - in * 0.3, p.h / 2 - in * 0.35, in * 0.35, in * 0.25);
        setCol(cr, alpha(kWhiteC, 0.9));
        cairo_fill(cr);
    } else if (recipe == "disc") {
        // A count's badge: a red disc in a white ring, for the white number
        // the game writes on its middle.
        const double r = std::min(p.w, p.h) / 2 - l / 2;
        oval(cr, p.w / 2, p.h / 2, r, r);
        fillStroke(p, kWhiteC, dark(hex(0xb8282a), 0.6), l);
        const double in = r - std::max(l, r * 0.14);
        oval(cr, p.w / 2, p.h / 2, in, in);
        vgrad(cr, p.h / 2 - in, p.h / 2 + in, hex(0xf0604e), hex(0xb8282a));
        cairo_fill(cr);
    } else if (recipe == "globe") {
        // The rank meter's globe: a round sea with a few lands, outlined.
        centred(p, 1.0, [&](const Pen& q) {
            const double r = q.w / 2 - l / 2;
            oval(q.cr, q.w / 2, q.h / 2, r, r);
            cairo_path_t* path = cairo_copy_path(q.cr);
            radial(q.cr, q.w * 0.4, q.h * 0.35, r * 1.4, hex(0x5ab4ea), hex(0x1d4f8e));
            cairo_fill(q.cr);
            cairo_save(q.cr);
            cairo_append_path(q.cr, path);
            cairo_clip(q.cr);
            for (int i = 0; i < 5; ++i) {
                const double a = 2 * M_PI * (i + rnd(seed, i)) / 5, d = r * (0.25 + 0.5 * rnd(seed, i + 10));
                oval(q.cr, q.w / 2 + d * std::cos(a), q.h / 2 + d * std::sin(a), r * (0.18 + 0.14 * rnd(seed, i + 20)),
                     r * (0.12 + 0.1 * rnd(seed, i + 30)));
                setCol(q.cr, hex(0x4f9e45));
                cairo_fill(q.cr);
            }
            cairo_restore(q.cr);
            cairo_append_path(q.cr, path);
            setCol(q.cr, hex(0x14304f));
            cairo_set_line_width(q.cr, l);
            cairo_stroke(q.cr);
            cairo_path_destroy(path);
        });
    } else if (recipe == "button" || recipe == "pictogram" || recipe == "badge") {
        const bool round = s.kind == "icon";
        const Picto k = pictoFor(w);
        // A round button's glass: the opaque disc under its part-clear tint.
        const Col base = s.tint ? kWhiteC : w.has("glass") ? hex(kButtonGlass) : uiColour(w);
        if (recipe == "button" || s.kind == "icon") drawButtonBase(p, base, round);
        if (k != Picto::None)
            centred(p, 0.72, [&](const Pen& q) { drawPicto(q, k); });
        else if (recipe == "badge")
            centred(p, 0.55, [&](const Pen& q) {
                starPath(q.cr, q.w / 2, q.h / 2, q.w / 2);
                inked(q, hex(0xf8d040));
            });
    } else if (recipe == "glowball") {
        drawGlowBall(p, s.tint ? kWhiteC : hex(0xfff0a0));
    } else if (recipe == "spark") {
        drawSpark(p, s.tint ? kWhiteC : hex(0xffe070));
    } else if (recipe == "smoke") {
        // A smell's puffs are drawn by taking their colour away from what is
        // behind them: purple puffs leave a green stink, grey ones black smoke.
        // They pile up over the item that gives them off, so they take
        // little of the green: a pile darkens the grass into a green haze,
        // not a black smudge.
        drawSmoke(p, s.tint ? kWhiteC : w.has("smell") ? hex(0xb01cb0) : hex(0xd8d4cc));
    } else if (recipe == "splash") {
        drawSplash(p, s.tint           ? kWhiteC
                      : w.has("juice") ? hex(0xf08a3a)
                      : w.has("blood") ? hex(0x6ac84a)
                                       : hex(0x8ad0f8));
    } else if (recipe == "bubble") {
        drawBubble(p, s.tint ? kWhiteC : hex(0xd8f4ff));
    } else if (recipe == "flame") {
        drawFlame(p);
    } else if (recipe == "bolt") {
        drawBolt(p, s.tint ? kWhiteC : hex(0x9ad0ff), seed);
    } else if (recipe == "snowflake") {
        drawSnowflake(p, kWhiteC);
    } else if (recipe == "number") {
        drawStar(p, Words(w.sub("wood") ? "wood" : w.sub("metal") ? "metal" : "badge"));
    } else if (recipe == "title") {
        // a ribbon banner. The kiosk's missions ribbon is a taller frame
        // centred on its header, with the banner 40 points high in its
        // upper part: the header's title stands 16 points over the frame's
        // centre, and the banner's body lies behind it.
        Pen banner = p;
        cairo_save(cr);
        if (stem(s.name) == "missions_ribbon_no_text") {
            banner.h = p.h * 40.0 / 72.0;
            cairo_translate(cr, 0, p.h * 3.5 / 72.0);
        }
        drawTitleRibbon(banner);
        cairo_restore(cr);
    } else if (recipe == "hood") {
        drawHood(p, s);
    } else if (recipe == "backpack") {
        drawBackpack(p, seed);
    } else if (recipe == "trapball") {
        drawTrapBall(p, numberIn(w));
    } else if (recipe == "roof" || recipe == "ramp" || recipe == "rampfill" || recipe == "roofedge" ||
               recipe == "facade" || recipe == "sidewall") {
        drawCityRoof(p, recipe, w);
    } else if (recipe == "hatch") {
        drawRoofHatch(p, w.has("front"));
    } else if (recipe == "watertower") {
        // a water tank on legs, as on city roofs: wooden staves under a
        // cone roof, inside the frame
        const double tw = p.w * 0.76, tx = (p.w - tw) / 2, top = p.h * 0.12,
                     tankH = p.h * (w.has("front") ? 0.6 : 0.45);
        for (int i = 0; i < 3; ++i) {
            const double x = tx + tw * (0.1 + 0.4 * i);
            strokeLine(p, x, top + tankH, x + (i - 1) * tw * 0.08, p.h - l, std::max(2.0, p.w * 0.03), hex(0x3a3430));
        }
        strokeLine(p, tx + tw * 0.1, top + tankH + (p.h - top - tankH) * 0.5, tx + tw * 0.9,
                   top + tankH + (p.h - top - tankH) * 0.5, std::max(1.0, p.w * 0.015), hex(0x3a3430));
        rrect(cr, tx, top, tw, tankH, p.w * 0.04);
        inked(p, hex(0x9a6a44));
        for (int i = 1; i < 6; ++i)
            strokeLine(p, tx + tw * i / 6, top + l, tx + tw * i / 6, top + tankH - l, std::max(1.0, p.u),
                       hex(0x6a4a2e));
        for (double f : {0.25, 0.75})
            strokeLine(p, tx, top + tankH * f, tx + tw, top + tankH * f, std::max(1.0, 1.5 * p.u), hex(0x3a3430));
        cairo_move_to(cr, tx - l, top + l);
        cairo_line_to(cr, p.w / 2, l);
        cairo_line_to(cr, tx + tw + l, top + l);
        cairo_close_path(cr);
        inked(p, hex(0x5a4a40));
    } else if (recipe == "tipcard") {
        // a sheet of notepaper pinned up: light, so the tip's black words
        // read on it, with a ruled margin and a bulb for "a tip"
        const double m = 6 * p.u, r = 18 * p.u;
        rrect(cr, m + 4 * p.u, m + 6 * p.u, p.w - 2 * m, p.h - 2 * m, r);
        setCol(cr, alpha(kInk, 0.25));
        cairo_fill(cr);
        rrect(cr, m, m, p.w - 2 * m, p.h - 2 * m, r);
        fillStroke(p, hex(0xfbf3dc), hex(0x8a6a3a), 4 * p.u);
        for (int i = 0; i < 9; ++i) {
            const double y = p.h * (0.3 + 0.07 * i);
            strokeLine(p, p.w * 0.12, y, p.w * 0.9, y, std::max(1.0, p.u), hex(0xe2d6b8));
        }
        strokeLine(p, p.w * 0.1, m + 2 * p.u, p.w * 0.1, p.h - m - 2 * p.u, std::max(1.0, 1.5 * p.u), hex(0xe8a0a0));
        // the bulb
        const double bx = p.w * 0.5, by = p.h * 0.14, br = p.h * 0.07;
        oval(cr, bx, by, br * 1.8, br * 1.8);
        setCol(cr, alpha(hex(0xffe27a), 0.35));
        cairo_fill(cr);
        oval(cr, bx, by, br, br);
        fillStroke(p, hex(0xffe27a), hex(0x8a6a3a), 2 * p.u);
        cairo_rectangle(cr, bx - br * 0.45, by + br * 0.9, br * 0.9, br * 0.6);
        fillStroke(p, hex(0x9aa0a8), hex(0x5a5e66), 1.5 * p.u);
        // the pin
        oval(cr, p.w * 0.5, m + 2 * p.u, 7 * p.u, 7 * p.u);
        fillStroke(p, hex(0xd8403a), hex(0x7a1a16), 1.5 * p.u);
    } else if (recipe == "fogband") {
        const Col fog = theme == "city" ? hex(0x8a90b8) : theme == "swamp" ? hex(0xe8f4d0) : hex(0xf0f8ff);
        // The swamp's band lies over the far bank's reeds, snags and shrubs:
        // thin enough there that they stand in it as things, not ghosts.
        const double thickest = theme == "swamp" ? 0.38 : 0.55;
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
        for (int i = 0; i <= 10; ++i) {
            const double y = i / 10.0, a = std::pow(std::sin(y * M_PI), 2) * thickest;
            cairo_pattern_add_color_stop_rgba(g, y, fog.r, fog.g, fog.b, a);
        }
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else if (recipe == "shore") {
        // where the water laps on a shore: the game stands the frame on the
        // water line, its middle 3 points short of the middle of the
        // landing's 200-point ramp (which rises 100 points over its first
        // 160), so the ramp's grass meets the water 17 points in from the
        // frame's left and the dry slope climbs across the rest of it. The
        // lapping water and its foam lie along the foot on the water's side
        // of that point only; above and beside them nothing.
        const double shoreX = 17.0 * p.u, foot = p.h, reach = shoreX - 2.0 * p.u;
        cairo_save(cr);
        // (a point short of the frame's side, which stays clear)
        cairo_rectangle(cr, p.u, foot - 4.0 * p.u, reach - p.u, 4.0 * p.u);
        cairo_clip(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, reach, 0);
        const Col swell = light(t.water, 0.3);
        cairo_pattern_add_color_stop_rgba(g, 0, swell.r, swell.g, swell.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.4, swell.r, swell.g, swell.b, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, swell.r, swell.g, swell.b, 0.5);
        cairo_rectangle(cr, 0, foot - 2.5 * p.u, reach, 2.5 * p.u);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        for (int i = 0; i < 5; ++i) {
            const double fx = reach * (0.35 + 0.13 * i), r = (1.8 + 0.8 * rnd(seed, i)) * p.u;
            oval(cr, fx, foot - 1.2 * p.u, r, r * 0.4);
            setCol(cr, alpha(kWhiteC, 0.55 + 0.07 * i));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    } else if (recipe == "pool") {
        drawPool(p, theme, seed);
    } else if (recipe == "kiosk") {
        drawKioskPiece(p, w);
    } else if (recipe == "neonsign") {
        drawNeonSign(p, w);
    } else if (recipe == "hidingwindow") {
        drawHidingWindow(p);
    } else if (recipe == "hidinghollow") {
        drawHidingHollow(p, theme);
    } else if (recipe == "frozenrock") {
        drawFrozenRock(p, w);
    } else if (recipe == "skyline") {
        drawSkyline(p, seed);
    } else if (recipe == "island") {
        drawIslandInSea(p, t, seed);
    } else if (recipe == "islandripples") {
        drawIslandRipples(p, seed);
    } else if (recipe == "lanterns") {
        drawLanternString(p, seed);
    } else if (recipe == "lamppost") {
        drawLampPost(p);
    } else if (recipe == "nightsky") {
        // the city's night, one even colour however far it is stretched
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, hex(0x1c2142));
        cairo_fill(cr);
    } else if (recipe == "fallback") {
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.1);
        inked(p, hex(0x9a8a7a));
    } else {
        drawThing(p, recipe, s, w);
    }
}

// A stopwatch: a white dial in a steel case with its crown, one hand, and
// the part of the dial already run shown in red.
void drawStopwatch(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), r = std::min(p.w, p.h * 0.86) / 2 - l, cx = p.w / 2, cy = p.h - r - l;
    rrect(cr, cx - r * 0.18, cy - r - r * 0.32, r * 0.36, r * 0.3, l);
    inked(p, hex(0x8a929a));
    oval(cr, cx, cy, r, r);
    fillStroke(p, hex(0xb8c0c8), kInk, l);
    const double in = r * 0.8;
    oval(cr, cx, cy, in, in);
    setCol(cr, hex(0xfbfaf4));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, in, -M_PI / 2, M_PI / 6);
    cairo_close_path(cr);
    setCol(cr, alpha(hex(0xe04a3a), 0.8));
    cairo_fill(cr);
    strokeLine(p, cx, cy, cx + in * 0.8 * std::cos(M_PI / 6), cy + in * 0.8 * std::sin(M_PI / 6),
               std::max(1.0, r * 0.1), kInk);
    oval(cr, cx, cy, r * 0.1, r * 0.1);
    setCol(cr, kInk);
    cairo_fill(cr);
}

// A riveted steel shield: a zombie's hide turned to metal.
void drawShield(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line(), w = p.w - 2 * l, h = p.h - 2 * l, x = l, y = l;
    cairo_new_path(cr);
    cairo_move_to(cr, x + w / 2, y);
    cairo_curve_to(cr, x + w * 0.75, y + h * 0.1, x + w, y + h * 0.08, x + w, y + h * 0.08);
    cairo_curve_to(cr, x + w, y + h * 0.6, x + w * 0.75, y + h * 0.85, x + w / 2, y + h);
    cairo_curve_to(cr, x + w * 0.25, y + h * 0.85, x, y + h * 0.6, x, y + h * 0.08);
    cairo_curve_to(cr, x, y + h * 0.08, x + w * 0.25, y + h * 0.1, x + w / 2, y);
    cairo_close_path(cr);
    shadeAndInk(cr, x, y, x + w, y + h, {{0, 0.86, 0.89, 0.92}, {0.5, 0.6, 0.64, 0.69}, {1, 0.36, 0.39, 0.44}}, l);
    strokeLine(p, x + w / 2, y + h * 0.12, x + w / 2, y + h * 0.88, std::max(1.0, w * 0.06), hex(0x4a4e56));
    for (const auto& [fx, fy] :
         {std::pair{0.25, 0.22}, std::pair{0.75, 0.22}, std::pair{0.3, 0.6}, std::pair{0.7, 0.6}}) {
        oval(cr, x + w * fx, y + h * fy, std::max(1.0, w * 0.05), std::max(1.0, w * 0.05));
        setCol(cr, hex(0x3a3e46));
        cairo_fill(cr);
    }
}

// A busy spinner: a ring of dots fading round it, turned by the game.
void drawSpinner(const Pen& p) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), dot = s * 0.1, r = s / 2 - dot - p.line();
    for (int i = 0; i < 8; ++i) {
        const double a = -M_PI / 2 + 2 * M_PI * i / 8;
        oval(cr, p.w / 2 + r * std::cos(a), p.h / 2 + r * std::sin(a), dot, dot);
        fillStroke(p, alpha(kWhiteC, 1.0 - i * 0.1), alpha(hex(0x2a2a30), 1.0 - i * 0.1), std::max(1.0, dot * 0.35));
    }
}

// A wooden pier's end: a plank deck on posts standing down into the water.
void drawDock(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const Col wood = hex(0xa8743e);
    for (double x : {0.1, 0.5, 0.9}) {
        rrect(cr, p.w * x - p.w * 0.025, p.h * 0.3, p.w * 0.05, p.h * 0.7 - l, l);
        inked(p, dark(wood, 0.6));
    }
    const int planks = 6;
    for (int i = 0; i < planks; ++i) {
        const double x = l + (p.w - 2 * l) * i / planks;
        rrect(cr, x, p.h * 0.12, (p.w - 2 * l) / planks, p.h * 0.24, l);
        inked(p, i % 2 ? wood : light(wood, 0.1));
    }
    strokeLine(p, l, p.h * 0.4, p.w - l, p.h * 0.4, std::max(1.0, p.h * 0.05), dark(wood, 0.5));
}

// A table: a wooden top on two legs, a cap of snow on it in the snow.
void drawTable(const Pen& p, bool snow) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const Col wood = hex(0x9a6a3a);
    for (double x : {0.18, 0.82}) {
        rrect(cr, p.w * x - p.w * 0.04, p.h * 0.4, p.w * 0.08, p.h * 0.6 - l, l);
        inked(p, dark(wood, 0.7));
    }
    strokeLine(p, p.w * 0.2, p.h * 0.75, p.w * 0.8, p.h * 0.75, std::max(1.0, p.h * 0.05), dark(wood, 0.6));
    rrect(cr, l, p.h * 0.28, p.w - 2 * l, p.h * 0.16, l);
    inked(p, wood);
    if (snow) {
        cairo_new_path(cr);
        cairo_move_to(cr, l, p.h * 0.3);
        cairo_curve_to(cr, p.w * 0.1, p.h * 0.05, p.w * 0.4, p.h * 0.12, p.w * 0.55, p.h * 0.1);
        cairo_curve_to(cr, p.w * 0.75, p.h * 0.06, p.w * 0.95, p.h * 0.12, p.w - l, p.h * 0.3);
        cairo_close_path(cr);
        inked(p, hex(0xf4f8fc));
    }
}

// A barbecue: a black kettle on three legs, hot coals glowing on its grate.
void drawGrill(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    for (const auto& [top, foot] : {std::pair{0.3, 0.15}, std::pair{0.5, 0.5}, std::pair{0.7, 0.85}})
        strokeLine(p, p.w * top, p.h * 0.6, p.w * foot, p.h - l, std::max(1.5, p.w * 0.035), hex(0x2a2c30));
    for (int i = 0; i < 4; ++i) {
        const double x = p.w * (0.28 + 0.15 * i);
        oval(cr, x, p.h * 0.28, p.w * 0.08, p.h * 0.09);
        radial(cr, x, p.h * 0.26, p.w * 0.08, hex(0xffd060), hex(0xd03a10));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, p.w * 0.1, p.h * 0.32);
    cairo_line_to(cr, p.w * 0.9, p.h * 0.32);
    cairo_curve_to(cr, p.w * 0.88, p.h * 0.72, p.w * 0.12, p.h * 0.72, p.w * 0.1, p.h * 0.32);
    cairo_close_path(cr);
    shadeAndInk(cr, p.w * 0.1, 0, p.w * 0.9, 0, {{0, 0.12, 0.12, 0.14}, {0.35, 0.38, 0.39, 0.42}, {1, 0.1, 0.1, 0.12}},
                l);
    strokeLine(p, p.w * 0.08, p.h * 0.32, p.w * 0.92, p.h * 0.32, std::max(1.0, p.h * 0.04), hex(0x8a9098));
}

// A zombie's head of the catalogue's kind n, drawn in the pen's box as the
// collection draws that kind.
void zombieHeadOfKind(const Pen& p, int n) {
    ArtRecipe head;
    head.name = "zombie_head_" + std::to_string(n) + ".png";
    head.kind = "head";
    drawHead(p, head);
}

// Two or three zombies caught in one net: their heads stand out of the
// mouth of a net bag whose cords run in front of their chins, so a double
// and a triple catch read apart at a glance.
void drawMultiCatch(const Pen& p, int count) {
    cairo_t* cr = p.cr;
    const double F = std::min(p.w, p.h), x0 = (p.w - F) / 2, y0 = (p.h - F) / 2, l = p.line();
    const double rim = y0 + F * 0.62;
    auto bag = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + F * 0.06, rim);
        cairo_curve_to(cr, x0 + F * 0.08, y0 + F * 1.02, x0 + F * 0.92, y0 + F * 1.02, x0 + F * 0.94, rim);
        cairo_close_path(cr);
    };
    auto mesh = [&](double a) {
        cairo_save(cr);
        bag();
        cairo_clip(cr);
        for (int i = -4; i <= 8; ++i) {
            const double t = x0 + F * 0.14 * i;
            strokeLine(p, t, rim, t + F * 0.4, y0 + F, std::max(1.0, 1.2 * p.u), alpha(hex(0xe8e0c0), a));
            strokeLine(p, t + F * 0.4, rim, t, y0 + F, std::max(1.0, 1.2 * p.u), alpha(hex(0xe8e0c0), a));
        }
        cairo_restore(cr);
    };
    // the inside of the bag, its back cords, the heads, then the front cords
    bag();
    setCol(cr, alpha(kInk, 0.35));
    cairo_fill(cr);
    mesh(0.6);
    struct Head {
        double x, y, r;
        int kind;
    };
    const std::vector<Head> heads =
        count >= 3 ? std::vector<Head>{{0.5, 0.24, 0.17, 3}, {0.26, 0.52, 0.17, 1}, {0.74, 0.52, 0.17, 2}}
                   : std::vector<Head>{{0.29, 0.44, 0.21, 1}, {0.71, 0.44, 0.21, 2}};
    for (const Head& h : heads)
        inBox(p, x0 + F * (h.x - h.r), y0 + F * (h.y - h.r), F * 2 * h.r, F * 2 * h.r,
              [&](const Pen& q) { zombieHeadOfKind(q, h.kind); });
    mesh(1.0);
    // the bag's rope rim across the heads' chins
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + F * 0.06, rim);
    cairo_curve_to(cr, x0 + F * 0.3, rim + F * 0.05, x0 + F * 0.7, rim + F * 0.05, x0 + F * 0.94, rim);
    setCol(cr, hex(0x8a6a3a));
    cairo_set_line_width(cr, l * 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A jigsaw piece: a square body with a knob out of some sides and a notch
// into others (+1 a knob, -1 a notch, 0 flat; top, right, bottom, left).
void jigsawPath(cairo_t* cr, double cx, double cy, double half, const int sides[4]) {
    const double r = half * 0.36, d = half * 0.22; // the knob's radius and how far its centre lies out
    const double c = std::sqrt(r * r - d * d), a = std::atan2(d, c);
    cairo_new_path(cr);
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, k * M_PI / 2);
        if (k == 0) cairo_move_to(cr, -half, -half);
        if (sides[k] > 0) {
            cairo_line_to(cr, -c, -half);
            cairo_arc(cr, 0, -half - d, r, M_PI - a, 2 * M_PI + a);
        } else if (sides[k] < 0) {
            cairo_line_to(cr, -c, -half);
            cairo_arc_negative(cr, 0, -half + d, r, M_PI + a, -a);
        }
        cairo_line_to(cr, half, -half);
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

// A piece of super zombie n (1 to 4): a jigsaw piece cut from that zombie's
// face, with a gold star for its five stars; each of the four has its own
// face and its own knobs.
void drawZombiePiece(const Pen& p, int n) {
    cairo_t* cr = p.cr;
    const double F = std::min(p.w, p.h), l = p.line();
    const double cx = p.w / 2, cy = p.h / 2, half = F * 0.3;
    static const int kSides[4][4] = {{1, 1, -1, 0}, {0, 1, 1, -1}, {-1, 0, 1, 1}, {1, -1, 0, 1}};
    const int* sides = kSides[(std::clamp(n, 1, 4) - 1)];
    ArtRecipe head;
    head.name = "zombie_head_" + std::to_string(n) + ".png";
    const Col skin = characterOf(head).skin;
    cairo_save(cr);
    jigsawPath(cr, cx, cy, half, sides);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    setCol(cr, dark(skin, 0.8));
    cairo_fill(cr);
    // the face, larger than the piece, so the piece holds its eyes and mouth
    const double fs = F * 0.98;
    inBox(p, cx - fs / 2, cy - fs * 0.47, fs, fs, [&](const Pen& q) { zombieHeadOfKind(q, n); });
    cairo_restore(cr);
    jigsawPath(cr, cx, cy, half, sides);
    setCol(cr, kInk);
    cairo_set_line_width(cr, l * 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // the five-star mark of a super zombie, on the body's top-right corner
    starPath(cr, cx + half * 0.9, cy - half * 0.9, F * 0.2);
    inked(p, hex(0xf8c830));
}

// The boss's seal over the hunter: his gun is locked. A padlock on a red
// disc.
void drawSealMark(const Pen& p) {
    cairo_t* cr = p.cr;
    const double F = std::min(p.w, p.h), l = p.line(), cx = p.w / 2, cy = p.h / 2, r = F / 2 - l;
    oval(cr, cx, cy, r, r);
    cairo_path_t* disc = cairo_copy_path(cr);
    radial(cr, cx, cy - r * 0.4, r * 1.4, hex(0xf05a48), hex(0xa81e18));
    cairo_fill(cr);
    cairo_append_path(cr, disc);
    setCol(cr, hex(0x5a0e0a));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    cairo_path_destroy(disc);
    // the shackle, then the body with its keyhole
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - r * 0.08, r * 0.3, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + r * 0.3, cy + r * 0.05);
    cairo_move_to(cr, cx - r * 0.3, cy + r * 0.05);
    cairo_line_to(cr, cx - r * 0.3, cy - r * 0.08);
    setCol(cr, hex(0xf4f4f0));
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    rrect(cr, cx - r * 0.48, cy - r * 0.02, r * 0.96, r * 0.66, r * 0.1);
    fillStroke(p, hex(0xf4f4f0), hex(0x5a0e0a), std::max(1.0, l * 0.6));
    oval(cr, cx, cy + r * 0.22, r * 0.1, r * 0.1);
    setCol(cr, hex(0x5a0e0a));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.04, cy + r * 0.24, r * 0.08, r * 0.2);
    cairo_fill(cr);
}

// The plate counters, prices and capacities sit on (the game shows it part
// clear): a dark rounded plate with a light edge, cut into its left end
// (the game mirrors it for the right) and a middle that is the same in every
// column, so the stretched middle joins both ends without a line.
void drawPlate(const Pen& p, bool end) {
    cairo_t* cr = p.cr;
    const double m = std::max(1.0, p.u), edge = std::max(1.0, 1.5 * p.u);
    const double ry = p.h / 2 - m, cy = p.h / 2;
    const double rx = std::min(ry, p.w - m), cx = m + rx;
    // its outline from the foot of the joint round the end to its top (the
    // middle: along its foot and its top only)
    auto outline = [&] {
        cairo_new_path(cr);
        if (end) {
            cairo_move_to(cr, p.w, p.h - m);
            cairo_line_to(cr, cx, p.h - m);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, rx, ry);
            cairo_arc(cr, 0, 0, 1, M_PI / 2, 3 * M_PI / 2);
            cairo_restore(cr);
            cairo_line_to(cr, p.w, m);
        } else {
            cairo_move_to(cr, 0, m);
            cairo_line_to(cr, p.w, m);
            cairo_move_to(cr, 0, p.h - m);
            cairo_line_to(cr, p.w, p.h - m);
        }
    };
    cairo_save(cr);
    if (end) {
        outline();
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, 0, m, p.w, p.h - 2 * m);
    }
    setShade(cr, 0, m, 0, p.h - m, {{0, 0.16, 0.19, 0.26}, {1, 0.04, 0.05, 0.08}});
    cairo_fill_preserve(cr);
    // the light edge, inside the plate
    cairo_clip(cr);
    outline();
    setCol(cr, alpha(kWhiteC, 0.45));
    cairo_set_line_width(cr, 2 * edge);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawThing(const Pen& p, const std::string& recipe, const ArtRecipe& s, const Words& w) {
    const uint32_t seed = hashName(s.name);
    // Icons of things sit on a round badge when they are buttons or slots.
    const bool badge = s.kind == "icon" && w.any({"button", "mission", "challenge", "upgrade", "skill", "tab", "refill",
                                                  "levelup", "activity", "inventory", "shoot", "equipment"});
    auto content = [&](const Pen& q) {
        if (recipe == "ship")
            drawShipPart(q, w);
        else if (recipe == "coin")
            drawCoin(q, s.number);
        else if (recipe == "jewel")
            drawJewel(q, w.has("premium") ? hex(0x5ad0f0) : hex(0xe85ab0));
        else if (recipe == "plutonium")
            drawPlutonium(q);
        else if (recipe == "harpoon")
            drawHarpoon(q);
        else if (recipe == "net")
            drawNet(q, s.kind == "effect");
        else if (recipe == "bait")
            drawBait(q, w);
        else if (recipe == "trap" && stem(s.name) == "equipment_icon_trap")
            drawBaitedTrap(q);
        else if (recipe == "trap")
            drawTrap(q, s.number);
        else if (recipe == "dart")
            drawDart(q);
        else if (recipe == "gun")
            drawGun(q, w);
        else if (recipe == "jetpack")
            drawJetpack(q);
        else if (recipe == "balloon")
            drawBalloon(q, seed);
        else if (recipe == "umbrella")
            drawUmbrella(q, seed);
        else if (recipe == "droid" && isDroidPart(w))
            drawDroidPart(q, w);
        else if (recipe == "droid")
            drawDroid(q);
        else if (recipe == "bottle")
            drawBottle(q, bottleJuice(w, s.number, seed), w.has("tube"));
        else if (recipe == "hat")
            drawHat(q, w, seed);
        else if (recipe == "gift")
            drawGift(q, seed);
        else if (recipe == "lock")
            drawLock(q);
        else if (recipe == "star")
            drawStar(q, w);
        else if (recipe == "gear")
            drawGear(q);
        else if (recipe == "machine")
            drawMachine(q, seed);
        else if (recipe == "juicer")
            drawJuicer(q);
        else if (recipe == "dock")
            drawDock(q);
        else if (recipe == "table")
            drawTable(q, w.has("snow"));
        else if (recipe == "multicatch")
            drawMultiCatch(q, std::max(2, numberIn(w)));
        else if (recipe == "jigsaw")
            drawZombiePiece(q, numberIn(w));
        else if (recipe == "sealmark")
            drawSealMark(q);
        else if (recipe == "plate")
            drawPlate(q, !w.has("slice"));
        else if (recipe == "grill")
            drawGrill(q);
        else if (recipe == "stopwatch")
            drawStopwatch(q);
        else if (recipe == "shield")
            drawShield(q);
        else if (recipe == "spinner")
            drawSpinner(q);
        else if (recipe == "closemark" || recipe == "powericon") {
            // a button of its own: the popup's red close cross, or the power
            // plant's resource on the same blue disc as the other three
            drawButtonBase(q, recipe == "closemark" ? hex(0xd8483a) : uiColour(Words("respowericon")), true);
            centred(q, 0.72, [&](const Pen& r) { drawPicto(r, recipe == "closemark" ? Picto::Close : Picto::Power); });
        }
    };
    if (badge) {
        drawButtonBase(p, s.tint ? kWhiteC : uiColour(w), true);
        centred(p, 0.68, content);
    } else if (s.kind == "icon") {
        centred(p, 1.0, content);
    } else {
        content(p);
    }
}

// Reads a hand-made PNG into a cairo surface (premultiplied); null when
// there is no such file.
cairo_surface_t* loadPng(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::fclose(f);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) throw Error(path + ": not a PNG: " + img.message);
    img.format = PNG_FORMAT_BGRA; // little-endian ARGB32 memory order
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) throw Error(path + ": " + img.message);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(img.width), static_cast<int>(img.height));
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const uint8_t* src = &px[(static_cast<size_t>(y) * img.width + x) * 4];
            uint8_t* dst = data + static_cast<size_t>(y) * stride + x * 4;
            const unsigned a = src[3];
            for (int k = 0; k < 3; ++k) dst[k] = static_cast<uint8_t>((src[k] * a + 127) / 255);
            dst[3] = static_cast<uint8_t>(a);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// Signed distance from a point to a rounded box (negative inside).
float roundBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
    const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    r = std::min({r, hx, hy});
    const float qx = std::fabs(px - (x0 + hx)) - (hx - r), qy = std::fabs(py - (y0 + hy)) - (hy - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// One of the nine parts of the game's box button. The four layers a button
// is built from (its solid glass, its tinted body, its rim and its gloss) are
// cut from one button three cells square, so any size put together from them
// is seamless:
// - the glass is the opaque steel-blue block under the body: the game tints
//   most buttons' bodies only part-way (a black at a fifth), and without it
//   whatever lies behind the button would show through its face;
// - the body darkens towards its foot (with the gloss over its top, its
//   colour reads as a rounded face lit from above);
// - the rim is a dark outline with a light bevel along the inside of its top
//   and a shade along the inside of its foot, and a soft shadow under the
//   button (the body stands a little above the frame's bottom edge for it);
// - the gloss is a white light over the top of the face, inside the rim.
void drawGameButtonPiece(Canvas& c, const ArtRecipe& s, int scale) {
    const std::string n = stem(s.name);
    const bool rim = n.find("border") != std::string::npos, gloss = n.find("shine") != std::string::npos;
    const bool glass = n.find("glass") != std::string::npos;
    const bool thinRim = n.find("s_border") != std::string::npos;
    const int pw = c.width(), ph = c.height();
    const int idx = std::clamp(s.part, 1, 9) - 1;
    const float W = 3.f * pw, H = 3.f * ph;
    const float k = std::max(0.5f, static_cast<float>(scale)); // pixels a point
    const float lift = 1.0f * k, drop = gloss ? 0.f : 3.5f * k;
    const float x0 = lift, y0 = lift, x1 = W - lift, y1 = H - lift - drop;
    const float radius = std::min(pw, ph) * 0.8f - lift;
    const float t = thinRim ? 4.f * k : 5.5f * k; // the rim's width
    auto coverage = [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); };
    auto sd = [&](float px, float py) { return roundBoxDistance(px, py, x0, y0, x1, y1, radius); };
    auto& out = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float X = (idx % 3) * pw + x + 0.5f, Y = (idx / 3) * ph + y + 0.5f;
            const float d = sd(X, Y);
            float r = 0, g = 0, b = 0, a = 0; // straight colour, composited front over back
            auto over = [&](float cr, float cg, float cb, float ca) {
                if (ca <= 0) return;
                const float na = ca + a * (1 - ca);
                r = (cr * ca + r * a * (1 - ca)) / na;
                g = (cg * ca + g * a * (1 - ca)) / na;
                b = (cb * ca + b * a * (1 - ca)) / na;
                a = na;
            };
            if (gloss) {
                // inside the thin rim: bright along the top cells (the
                // face's lit upper edge), fading down the stretched middle
                // and out over the foot cells, so the light runs evenly
                // down the face without an edge across it
                const float top = std::clamp(Y / ph, 0.f, 1.f), mid = std::clamp((Y - ph) / ph, 0.f, 1.f),
                            foot = std::clamp((Y - 2.f * ph) / ph, 0.f, 1.f);
                const float fade = 1 - foot * foot * (3 - 2 * foot);
                over(1, 1, 1, coverage(d + 4.f * k) * (1 - 0.45f * top - 0.35f * mid) * fade);
            } else if (glass) {
                // opaque over the whole face: a little lighter along the top
                // cells, even down the stretched middle, darkening over the
                // foot cells as the body does
                const float top = 1 - std::clamp(Y / ph, 0.f, 1.f);
                const float f = std::clamp((Y - 2.f * ph) / (y1 - 2.f * ph), 0.f, 1.f);
                const float light = 1.f + 0.12f * top * top - 0.4f * f * f;
                const float gr = ((kButtonGlass >> 16) & 0xff) / 255.f, gg = ((kButtonGlass >> 8) & 0xff) / 255.f,
                            gb = (kButtonGlass & 0xff) / 255.f;
                over(gr * light, gg * light, gb * light, coverage(d));
            } else if (!rim) {
                // even down to the bottom row of cells, which darkens to the
                // foot: the face may be stretched into a popup's panel,
                // which stays one colour
                const float f = std::clamp((Y - 2.f * ph) / (y1 - 2.f * ph), 0.f, 1.f);
                const float grey = 1.f - 0.45f * f * f;
                over(grey, grey, grey, coverage(d));
            } else {
                // the shadow: the body's shape a little lower, soft-edged,
                // seen only outside the body
                const float ds = roundBoxDistance(X, Y, x0, y0 + drop * 0.8f, x1, y1 + drop * 0.8f, radius);
                const float soft = std::clamp(1 - (ds + 1.f * k) / (3.5f * k), 0.f, 1.f);
                over(0, 0, 0, 0.55f * soft * soft * (1 - coverage(d)));
                const float inner = coverage(d + t);
                // the rim, a shade lighter along its top than its foot
                const float up = std::clamp((Y - y0) / (y1 - y0), 0.f, 1.f);
                over((44 - 26 * up) / 255.f, (52 - 30 * up) / 255.f, (70 - 38 * up) / 255.f, coverage(d) * (1 - inner));
                // which way the face looks here (up at its top, down at its
                // foot), from the distance's slope
                const float ny = sd(X, Y + 0.5f) - sd(X, Y - 0.5f);
                const float e = -(d + t);
                const float bevel = std::clamp(1 - e / (4.5f * k), 0.f, 1.f);
                const float shade = std::clamp(1 - e / (8.f * k), 0.f, 1.f);
                over(1, 1, 1, 0.95f * std::max(0.f, -ny) * std::sqrt(bevel) * inner);
                over(0, 0, 0, 0.6f * std::max(0.f, ny) * std::sqrt(shade) * inner);
            }
            uint8_t* px = &out[(static_cast<size_t>(y) * pw + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.f, 1.f) * 255));
            px[1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.f, 1.f) * 255));
            px[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.f, 1.f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
            if (px[3] == 0) px[0] = px[1] = px[2] = 0;
        }
}

// One of the nine parts of the page bar's rail: a dark well sunk in a steel
// frame, so the column reads as a finished slot the handle rides in rather
// than a bare dark strip. Cut from one box three cells square like the other
// nine-part boxes; the game stretches its middle along the column, so the
// frame is even along its sides and only its ends carry the light and shade.
void drawScrollRailPiece(Canvas& c, const ArtRecipe& s, int scale) {
    const int pw = c.width(), ph = c.height();
    const int idx = std::clamp(s.part, 1, 9) - 1;
    const float W = 3.f * pw, H = 3.f * ph;
    const float k = std::max(0.5f, static_cast<float>(scale)); // pixels a point
    const float radius = std::min(pw, ph) * 0.9f;
    const float outline = 1.f * k, rim = 3.f * k, seam = 1.f * k;
    auto coverage = [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); };
    auto& out = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float X = (idx % 3) * pw + x + 0.5f, Y = (idx / 3) * ph + y + 0.5f;
            const float d = roundBoxDistance(X, Y, 0, 0, W, H, radius);
            float r = 0, g = 0, b = 0, a = 0;
            auto over = [&](float cr, float cg, float cb, float ca) {
                if (ca <= 0) return;
                const float na = ca + a * (1 - ca);
                r = (cr * ca + r * a * (1 - ca)) / na;
                g = (cg * ca + g * a * (1 - ca)) / na;
                b = (cb * ca + b * a * (1 - ca)) / na;
                a = na;
            };
            // the outline, then the steel frame: light on its outer half,
            // darker on its inner half, a bevel round the well
            over(12 / 255.f, 14 / 255.f, 20 / 255.f, coverage(d));
            const float frame = coverage(d + outline);
            const float outer = std::clamp(-(d + outline) / rim, 0.f, 1.f);
            const float steel = 1.f - 0.35f * outer;
            over(150 / 255.f * steel, 160 / 255.f * steel, 178 / 255.f * steel, frame);
            // a dark seam between frame and well, and the well itself, a
            // little lighter down its middle like a rounded groove
            over(12 / 255.f, 14 / 255.f, 20 / 255.f, coverage(d + outline + rim));
            const float well = coverage(d + outline + rim + seam);
            const float depth = std::clamp(-(d + outline + rim + seam) / (6.f * k), 0.f, 1.f);
            const float glow = 0.8f + 0.2f * depth;
            over(30 / 255.f * glow, 34 / 255.f * glow, 44 / 255.f * glow, well);
            uint8_t* px = &out[(static_cast<size_t>(y) * pw + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.f, 1.f) * 255));
            px[1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.f, 1.f) * 255));
            px[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.f, 1.f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
            if (px[3] == 0) px[0] = px[1] = px[2] = 0;
        }
}

// The far ranges a level lays in rows in front of its sky: drawn as their
// hills alone, clear above them; the level draws only their lower part,
// under the lowest valley, without blending.
bool isFarRange(const ArtRecipe& s) {
    const std::string n = stem(s.name);
    return n.rfind("lagoon_horizon_pattern_", 0) == 0 || n == "snow_mountains_pattern";
}

// Frames the renderer draws without blending (whole or in their cores):
// every pixel of them must stay opaque.
bool mustBeOpaque(const ArtRecipe& s, const std::string& recipe) {
    // A roof piece shows the sky above its roof line.
    if (recipe == "roof" || recipe == "ramp" || recipe == "rampfill" || recipe == "roofedge" || recipe == "sidewall")
        return false;
    // A shaped ground block shows the sky above its slope.
    if (recipe == "ground" && groundBlockRise(Words(s.name)) > 0) return false;
    // So does the swamp's raised ground beyond its sides and over its top.
    if (recipe == "ground" && (stem(s.name).find("swamp_ground_2x") == 0)) return false;
    // So does a cliff's face beyond its edge.
    if (recipe == "ground" && Words(s.name).has("cliff")) return false;
    // And a strip of the beach, the snow or the lagoon above its ground line
    // (the middle of its frame).
    if (recipe == "ground" && Words(s.name).has("1x0")) {
        const std::string theme = themeOf(s);
        if (theme == "beach" || theme == "snow" || theme == "lagoon") return false;
    }
    if (s.kind == "background" || s.kind == "gradient" || s.kind == "ground") return true;
    if (recipe == "scene" || recipe == "worldmap" || recipe == "sky" || recipe == "soil") return true;
    // The earth is tiled edge to edge and drawn without blending; a room
    // is set into it with a margin of earth round it.
    if (recipe == "earth" && stem(s.name).find("pattern") != std::string::npos) return true;
    if (recipe == "room") return true;
    // The frozen rock's deep colour is drawn without blending.
    if (recipe == "frozenrock" && Words(s.name).has("color")) return true;
    const std::string n = stem(s.name);
    static const char* cores[] = {"ground_color", "kiosk_mountains", "wall_brick",    "sky_color",
                                  "sky_gradient", "water_color",     "water_gradient"};
    for (const char* c : cores)
        if (n.find(c) != std::string::npos) return true;
    return false;
}

} // namespace

const std::vector<std::string>& knownRecipes() {
    static const std::vector<std::string> r = {
        "empty",         "glow",       "panel",        "head",      "limb",         "torso",      "figure",
        "face",          "field",      "words",        "title",     "bar",          "number",     "creature",
        "bolt",          "flame",      "bubble",       "smoke",     "splash",       "snowflake",  "spark",
        "net",           "glowball",   "gradient",     "worldmap",  "soil",         "sky",        "scene",
        "ground",        "ship",       "coin",         "jewel",     "plutonium",    "harpoon",    "bait",
        "trap",          "dart",       "gun",          "jetpack",   "balloon",      "umbrella",   "droid",
        "bottle",        "hat",        "gift",         "lock",      "star",         "gear",       "machine",
        "water",         "tree",       "building",     "hills",     "rock",         "bush",       "hole",
        "crate",         "board",      "pipe",         "rope",      "cloud",        "moon",       "world",
        "button",        "pictogram",  "badge",        "strip",     "backdrop",     "disc",       "globe",
        "hood",          "backpack",   "trapball",     "roof",      "ramp",         "rampfill",   "roofedge",
        "facade",        "sidewall",   "neonsign",     "skyline",   "lanterns",     "lamppost",   "island",
        "islandripples", "nightsky",   "kiosk",        "pool",      "hatch",        "watertower", "shore",
        "fogband",       "dot",        "pointer",      "ring",      "hand",         "shadow",     "earth",
        "room",          "plantpart",  "powerpart",    "worn",      "reticle",      "seabed",     "awareness",
        "deckchair",     "bin",        "parasol",      "car",       "coral",        "clam",       "vent",
        "submarine",     "wreck",      "lagoonboat",   "fan",       "crateheap",    "splinter",   "lump",
        "bottomfish",    "snowman",    "frozenman",    "cardboard", "billboard",    "anchor",     "volleyball",
        "stonehead",     "juicer",     "rays",         "stopwatch", "shield",       "spinner",    "closemark",
        "powericon",     "dock",       "table",        "grill",     "jigsaw",       "sealmark",   "multicatch",
        "plate",         "swampcabin", "hidingwindow", "keeper",    "hidinghollow", "frozenrock", "customer",
        "tipcard",       "fallback"};
    return r;
}

std::string recipeFor(const ArtRecipe& recipe) {
    return recipe.subject;
}

bool isKnownRecipe(const std::string& subject) {
    const auto& known = knownRecipes();
    return std::find(known.begin(), known.end(), subject) != known.end();
}

std::string subjectError(const std::string& subject, const std::string& where) {
    if (isKnownRecipe(subject)) return {};
    return where + ": " +
           (subject.empty() ? std::string("no \"subject\": every frame names the recipe that draws it")
                            : "\"subject\": \"" + subject + "\" names no recipe") +
           "; known recipes: " + knownRecipeList();
}

std::string knownRecipeList() {
    std::vector<std::string> names = knownRecipes();
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// A picture's grey variant ("zombie_head_3_grey"): the picture its name
// without "_grey" names, in greys.
static bool isGreyVariant(const ArtRecipe& s) {
    const std::string n = stem(s.name);
    return n.size() > 5 && n.compare(n.size() - 5, 5, "_grey") == 0;
}

// The tail of a speech bubble made of parts ("tutorial_bubble_spike_left").
static bool isBubbleSpike(const ArtRecipe& s) {
    const std::string n = stem(s.name);
    return n.find("bubble") != std::string::npos && n.find("spike") != std::string::npos;
}

void setArtFolder(const std::string& dir) {
    g_artFolder = dir;
}

Canvas drawArt(const ArtRecipe& s, int scale, ArtNote* note) {
    const int pw = pixelSize(s.width, scale), ph = pixelSize(s.height, scale);
    // The manifests' readers check every subject; a caller that skips them
    // still gets no picture from a recipe that does not exist.
    if (!isKnownRecipe(s.subject)) throw Error(subjectError(s.subject, "frame " + s.name));
    const std::string recipe = s.subject;
    if (note) {
        note->recipe = recipe;
        note->text.clear();
        note->fromFile = false;
    }
    Canvas c(pw, ph);
    if (recipe == "empty") return c;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    const bool opaque = mustBeOpaque(s, recipe);

    cairo_surface_t* file = g_artFolder.empty() ? nullptr : loadPng(joinPath(g_artFolder, s.name));
    if (file) {
        // A hand-made picture, stretched to the frame.
        const int fw = cairo_image_surface_get_width(file), fh = cairo_image_surface_get_height(file);
        cairo_scale(cr, static_cast<double>(pw) / fw, static_cast<double>(ph) / fh);
        cairo_set_source_surface(cr, file, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_surface_destroy(file);
        if (note) note->fromFile = true;
    } else if (recipe == "panel" && isBubbleSpike(s)) {
        // The speech bubble's tail hangs from under the body's bottom edge,
        // over which its top lies by three points: white from its top down,
        // so the body's outline is hidden where the two join, and outlined on
        // its two slanting sides from the depth of that outline, so the
        // bubble's outline runs on round the tail.
        const double u = scale, line = std::max(1.0, 2.0 * scale);
        const double left = pw * 0.12, right = pw * 0.88;
        const double tipX = stem(s.name).find("left") != std::string::npos ? pw * 0.3 : pw * 0.7;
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
    } else if (recipe == "glow" || recipe == "rays" || recipe == "panel" || recipe == "strip" || recipe == "backdrop") {
        // drawn below on the canvas
    } else {
        if (opaque) {
            // whatever the recipe leaves uncovered shows the theme's sky
            const Theme& t = themeNamed(themeOf(s));
            vgrad(cr, 0, ph, t.skyTop, t.skyBottom);
            cairo_paint(cr);
            if (stem(s.name).find("kiosk_trees") != std::string::npos ||
                stem(s.name).find("horizon") != std::string::npos ||
                stem(s.name).find("mountains") != std::string::npos) {
                Pen pen{cr, static_cast<double>(pw), static_cast<double>(ph), static_cast<double>(scale)};
                drawHills(pen, themeOf(s), hashName(s.name), true);
                if (stem(s.name) == "lagoon_horizon_pattern_1" || stem(s.name) == "lagoon_horizon_pattern_3")
                    drawLagoonTownShore(pen, stem(s.name) == "lagoon_horizon_pattern_3", hashName(s.name));
                if (stem(s.name).find("kiosk_mountains") != std::string::npos) {
                    // the far range stands in the haze of the sky it rises
                    // from: its foot fades into the sky's colour, so the sky
                    // below the strip joins it without a line
                    cairo_rectangle(cr, 0, ph * 0.55, pw, ph * 0.45);
                    vgrad(cr, ph * 0.55, ph * 0.97, alpha(t.skyBottom, 0), t.skyBottom);
                    cairo_fill(cr);
                }
                if (stem(s.name).find("trees") != std::string::npos)
                    for (int i = 0; i < 8; ++i)
                        treeShape(pen, t, themeOf(s), pw * (0.06 + 0.125 * i), ph, ph * 0.8, hashName(s.name) + i);
            }
        }
        if (isFarRange(s)) {
            // The snow's mountains and the lagoon's horizon rows stand in
            // front of the sky the level paints and of the rows further
            // back: clear above their hills, so no row is cut along the
            // straight top of the one in front, and the sky's gradient runs
            // on down behind them.
            Pen pen{cr, static_cast<double>(pw), static_cast<double>(ph), static_cast<double>(scale)};
            drawHills(pen, themeOf(s), hashName(s.name), false);
            if (stem(s.name) == "lagoon_horizon_pattern_1" || stem(s.name) == "lagoon_horizon_pattern_3")
                drawLagoonTownShore(pen, stem(s.name) == "lagoon_horizon_pattern_3", hashName(s.name));
            if (stem(s.name) == "snow_mountains_pattern") {
                // The mountains' foot stands in the haze the level hangs
                // under them (a gradient from the sky's top colour): it
                // fades into that colour over the rows under the part the
                // level draws without blending, so the foot does not end
                // along a straight line across the whole sky.
                const Theme& t = themeNamed(themeOf(s));
                const double foot = ph * (20.0 / 260.0);
                cairo_rectangle(cr, 0, ph - foot, pw, foot);
                vgrad(cr, ph - foot, ph, alpha(t.skyTop, 0), t.skyTop);
                cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
                cairo_fill(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            }
        } else if (!(opaque && (stem(s.name).find("kiosk_trees") != std::string::npos ||
                                stem(s.name).find("horizon") != std::string::npos ||
                                stem(s.name).find("mountains") != std::string::npos))) {
            Pen pen{cr, static_cast<double>(pw), static_cast<double>(ph), static_cast<double>(scale)};
            drawRecipe(pen, recipe, s);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    // Premultiplied native-endian ARGB to straight RGBA.
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto& out = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            uint32_t v;
            std::memcpy(&v, data + static_cast<size_t>(y) * stride + x * 4, 4);
            const unsigned a = v >> 24;
            uint8_t* px = &out[(static_cast<size_t>(y) * pw + x) * 4];
            if (a == 0) {
                px[0] = px[1] = px[2] = px[3] = 0;
                continue;
            }
            px[0] = static_cast<uint8_t>(std::min(255u, (((v >> 16) & 255) * 255 + a / 2) / a));
            px[1] = static_cast<uint8_t>(std::min(255u, (((v >> 8) & 255) * 255 + a / 2) / a));
            px[2] = static_cast<uint8_t>(std::min(255u, ((v & 255) * 255 + a / 2) / a));
            px[3] = static_cast<uint8_t>(a);
        }
    cairo_surface_destroy(surface);
    if (note && note->fromFile) return c;

    if (recipe == "head" && isGreyVariant(s)) {
        // The grey variant of a head stands for a kind not yet caught (the
        // map's strip, the machine's bar): the same face in pale, flat greys,
        // so it reads as not yet had beside the coloured heads of the kinds
        // the player has.
        auto& p = c.pixels();
        for (size_t i = 0; i + 3 < p.size(); i += 4) {
            const float lum = 0.299f * p[i] + 0.587f * p[i + 1] + 0.114f * p[i + 2];
            const auto grey = static_cast<uint8_t>(std::lround(std::min(255.f, 70 + 0.6f * lum)));
            p[i] = p[i + 1] = p[i + 2] = grey;
        }
        return c;
    }

    const float w = static_cast<float>(pw), h = static_cast<float>(ph);
    if (recipe == "glow") {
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
        return c;
    }
    if (recipe == "rays") {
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
        return c;
    }
    if (recipe == "panel" && s.kind == "piece" && stem(s.name).rfind("scroll_bar_rail", 0) == 0) {
        drawScrollRailPiece(c, s, scale);
        return c;
    }
    if (recipe == "panel" && s.kind == "piece" && stem(s.name).rfind("generic_button", 0) == 0) {
        drawGameButtonPiece(c, s, scale);
        return c;
    }
    if (recipe == "panel" && s.kind == "piece") {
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
        } else if (stem(s.name).find("shine") != std::string::npos) {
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
        return c;
    }
    if (recipe == "panel" && !isBubbleSpike(s)) {
        // drawn with the Canvas too, so plain panels match the nine-part boxes;
        // speech bubbles are white
        const bool bubble = stem(s.name).find("bubble") != std::string::npos;
        const Rgba base = s.tint || bubble ? rgb(255, 255, 255) : rgb(58, 90, 138);
        const Rgba edge = s.tint ? rgb(190, 190, 190) : bubble ? rgb(60, 60, 70) : darker(base, 0.5f);
        const float line = std::max(1.f, std::min(2.f * scale, std::min(w, h) / 8));
        const std::string n = stem(s.name);
        if (bubble && (n.find("edge") != std::string::npos || n.find("fill") != std::string::npos)) {
            // pieces of one bubble: white, outlined only on their outer side
            const float t = std::max(1.f, 2.f * scale);
            const bool left = n.find("left") != std::string::npos, right = n.find("right") != std::string::npos;
            if (left || right) {
                // A side edge reaches past the body's top and bottom by its
                // own width: its ends are the bubble's rounded corners, which
                // join the top and bottom edges' outlines.
                const float x0 = left ? 0 : -w;
                c.roundRect(x0, 0, 2 * w, h, w, edge);
                c.roundRect(x0 + t, t, 2 * w - 2 * t, h - 2 * t, w - t, base);
            } else {
                c.fill(base);
                if (n.find("top") != std::string::npos) c.roundRect(0, 0, w, t, 0, edge);
                if (n.find("bottom") != std::string::npos) c.roundRect(0, h - t, w, t, 0, edge);
            }
        } else {
            c.roundRect(0, 0, w, h, std::min(w, h) * 0.12f, edge);
            if (!s.hollow) c.roundRect(line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.12f, base);
        }
    }

    if (recipe == "backdrop") {
        // Stretched over a whole area and tinted there: even and opaque, so
        // the tint lies evenly from edge to edge.
        c.fill(rgb(255, 255, 255));
    }
    if (recipe == "strip") {
        // A header's pieces: the end is the strip's rounded left end (the
        // game mirrors it for the right), the middle is stretched across, so
        // each of its columns is the same: outlined along its top and bottom.
        const Rgba base = s.tint ? rgb(255, 255, 255) : rgb(58, 90, 138);
        const Rgba edge = s.tint ? rgb(190, 190, 190) : darker(base, 0.5f);
        const float t = std::max(1.f, 2.f * scale);
        if (stem(s.name).find("end") != std::string::npos) {
            const float r = std::min(w, h * 0.4f);
            c.roundRect(0, 0, 2 * w, h, r, edge);
            c.roundRect(t, t, 2 * w - 2 * t, h - 2 * t, std::max(0.f, r - t), base);
        } else {
            c.fill(base);
            c.roundRect(0, 0, w, t, 0, edge);
            c.roundRect(0, h - t, w, t, 0, edge);
        }
    }

    if (opaque)
        for (size_t i = 3; i < c.pixels().size(); i += 4) c.pixels()[i] = 255;
    if (stem(s.name) == "lagoon_horizon_pattern_3") {
        // the town's beach runs out into the water's surface under it
        const double fade = kLagoonShoreFade * scale;
        for (int y = std::max(0, ph - static_cast<int>(fade)); y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                c.pixels()[(static_cast<size_t>(y) * pw + x) * 4 + 3] =
                    static_cast<uint8_t>(std::lround(255 * (ph - 1 - y) / fade));
    }

    if (s.tint && recipe != "panel" && recipe != "strip") {
        // The code tints these: keep them white-based, shading as greys.
        auto& p = c.pixels();
        for (size_t i = 0; i < p.size(); i += 4) {
            const float lum = (0.3f * p[i] + 0.59f * p[i + 1] + 0.11f * p[i + 2]) / 255.f;
            const uint8_t v = static_cast<uint8_t>(std::lround(255 * (1 - (1 - lum) * 0.35f)));
            p[i] = p[i + 1] = p[i + 2] = v;
        }
    }

    // Text only where it is the content: the titles' own words, the
    // number of a numbered badge, the caption a button is given.
    std::string text;
    if (recipe == "title" || recipe == "words")
        text = !s.caption.empty() ? s.caption : s.number >= 0 ? std::to_string(s.number) : "";
    if (recipe == "number" && s.number >= 0) text = std::to_string(s.number);
    if (recipe == "button" && !s.caption.empty() && pictoFor(Words(s.name)) == Picto::None) text = s.caption;
    // A star badge given words of the game's text carries them small across
    // its top, above the number the game writes on its middle.
    const bool starCaption = recipe == "star" && s.gameText && !s.caption.empty();
    if (starCaption) text = s.caption;
    if (!text.empty() && std::min(w, h) >= 8 * scale) {
        const Rgba white = rgb(255, 255, 255), ink = rgb(20, 20, 24);
        if (recipe == "title") {
            const float notch = std::min(h * 0.5f, w * 0.1f);
            c.text(text, w / 2, h * 0.42f, h * 0.5f, w - 2 * notch - 6.f * scale, white, ink);
        } else if (recipe == "words") {
            c.text(text, w / 2, h / 2, h * 0.6f, w - 6.f * scale, white, ink);
        } else if (starCaption) {
            c.text(text, w / 2, h * 0.2f, h * 0.2f, w * 0.6f, white, ink);
        } else if (recipe == "number") {
            c.text(text, w / 2, h / 2, std::min(h * 0.5f, w * 0.6f), w * 0.7f, white, ink);
        } else {
            c.text(text, w / 2, h / 2, std::max(11.f * scale, h * 0.4f), w * 0.85f, white, ink);
        }
        if (note) note->text = text;
    }
    return c;
}

} // namespace resgen
