#include "tools/resgen/Art.h"

#include "tools/resgen/art/ArtKit.h"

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

namespace art {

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

// The far ranges a level lays in rows in front of its sky: drawn as their
// hills alone, clear above them; the level draws only their lower part,
// under the lowest valley, without blending.
bool isFarRange(const ArtRecipe& s) {
    const Words d(s.detail);
    return d.starts("lagoon_horizon_pattern_") || d.equals("snow_mountains_pattern");
}

// Frames the renderer draws without blending (whole or in their cores):
// every pixel of them must stay opaque.
bool mustBeOpaque(const ArtRecipe& s, const std::string& recipe) {
    // A roof piece shows the sky above its roof line.
    if (recipe == "roof" || recipe == "ramp" || recipe == "rampfill" || recipe == "roofedge" || recipe == "sidewall")
        return false;
    // A shaped ground block shows the sky above its slope.
    if (recipe == "ground" && groundBlockRise(Words(s.detail)) > 0) return false;
    // So does the swamp's raised ground beyond its sides and over its top.
    if (recipe == "ground" && Words(s.detail).starts("swamp_ground_2x")) return false;
    // So does a cliff's face beyond its edge.
    if (recipe == "ground" && Words(s.detail).has("cliff")) return false;
    // And a strip of the beach, the snow or the lagoon above its ground line
    // (the middle of its frame).
    if (recipe == "ground" && Words(s.detail).has("1x0")) {
        const std::string theme = themeOf(s);
        if (theme == "beach" || theme == "snow" || theme == "lagoon") return false;
    }
    if (s.kind == "background" || s.kind == "gradient" || s.kind == "ground") return true;
    if (recipe == "scene" || recipe == "worldmap" || recipe == "sky" || recipe == "soil") return true;
    // The earth is tiled edge to edge and drawn without blending; a room
    // is set into it with a margin of earth round it.
    if (recipe == "earth" && Words(s.detail).sub("pattern")) return true;
    if (recipe == "room") return true;
    // The frozen rock's deep colour is drawn without blending.
    if (recipe == "frozenrock" && Words(s.detail).has("color")) return true;
    const Words d(s.detail);
    static const char* cores[] = {"ground_color", "kiosk_mountains", "wall_brick",    "sky_color",
                                  "sky_gradient", "water_color",     "water_gradient"};
    for (const char* c : cores)
        if (d.sub(c)) return true;
    return false;
}

} // namespace art

const std::vector<std::string>& knownRecipes() {
    static const std::vector<std::string> r = [] {
        std::vector<std::string> names;
        for (const art::RecipeEntry& e : art::recipeTable()) names.emplace_back(e.subject);
        return names;
    }();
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

void setArtFolder(const std::string& dir) {
    art::g_artFolder = dir;
}

namespace art {

// A picture's grey variant ("zombie_head_3_grey"): the picture its name
// without "_grey" names, in greys.
bool isGreyVariant(const ArtRecipe& s) {
    const Words d(s.detail);
    return !d.tokens.empty() && d.tokens.back() == "grey";
}

// The tail of a speech bubble made of parts ("tutorial_bubble_spike_left").
bool isBubbleSpike(const ArtRecipe& s) {
    const Words d(s.detail);
    return d.sub("bubble") && d.sub("spike");
}

Canvas paint(const ArtRecipe& s, int scale, ArtNote* note) {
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
        const double tipX = Words(s.detail).sub("left") ? pw * 0.3 : pw * 0.7;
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
            if (Words(s.detail).sub("kiosk_trees") || Words(s.detail).sub("horizon") ||
                Words(s.detail).sub("mountains")) {
                Pen pen{cr, static_cast<double>(pw), static_cast<double>(ph), static_cast<double>(scale)};
                drawHills(pen, themeOf(s), hashName(s.name), true);
                if (Words(s.detail).equals("lagoon_horizon_pattern_1") ||
                    Words(s.detail).equals("lagoon_horizon_pattern_3"))
                    drawLagoonTownShore(pen, Words(s.detail).equals("lagoon_horizon_pattern_3"), hashName(s.name));
                if (Words(s.detail).sub("kiosk_mountains")) {
                    // the far range stands in the haze of the sky it rises
                    // from: its foot fades into the sky's colour, so the sky
                    // below the strip joins it without a line
                    cairo_rectangle(cr, 0, ph * 0.55, pw, ph * 0.45);
                    vgrad(cr, ph * 0.55, ph * 0.97, alpha(t.skyBottom, 0), t.skyBottom);
                    cairo_fill(cr);
                }
                if (Words(s.detail).sub("trees"))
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
            if (Words(s.detail).equals("lagoon_horizon_pattern_1") ||
                Words(s.detail).equals("lagoon_horizon_pattern_3"))
                drawLagoonTownShore(pen, Words(s.detail).equals("lagoon_horizon_pattern_3"), hashName(s.name));
            if (Words(s.detail).equals("snow_mountains_pattern")) {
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
        } else if (!(opaque && (Words(s.detail).sub("kiosk_trees") || Words(s.detail).sub("horizon") ||
                                Words(s.detail).sub("mountains")))) {
            Pen pen{cr, static_cast<double>(pw), static_cast<double>(ph), static_cast<double>(scale)};
            paintRecipe(pen, recipe, s);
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
    if (recipe == "panel" && s.kind == "piece" && Words(s.detail).starts("scroll_bar_rail")) {
        drawScrollRailPiece(c, s, scale);
        return c;
    }
    if (recipe == "panel" && s.kind == "piece" && Words(s.detail).starts("generic_button")) {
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
        } else if (Words(s.detail).sub("shine")) {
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
        const bool bubble = Words(s.detail).sub("bubble");
        const Rgba base = s.tint || bubble ? rgb(255, 255, 255) : rgb(58, 90, 138);
        const Rgba edge = s.tint ? rgb(190, 190, 190) : bubble ? rgb(60, 60, 70) : darker(base, 0.5f);
        const float line = std::max(1.f, std::min(2.f * scale, std::min(w, h) / 8));
        const Words n(s.detail);
        if (bubble && (n.sub("edge") || n.sub("fill"))) {
            // pieces of one bubble: white, outlined only on their outer side
            const float t = std::max(1.f, 2.f * scale);
            const bool left = n.sub("left"), right = n.sub("right");
            if (left || right) {
                // A side edge reaches past the body's top and bottom by its
                // own width: its ends are the bubble's rounded corners, which
                // join the top and bottom edges' outlines.
                const float x0 = left ? 0 : -w;
                c.roundRect(x0, 0, 2 * w, h, w, edge);
                c.roundRect(x0 + t, t, 2 * w - 2 * t, h - 2 * t, w - t, base);
            } else {
                c.fill(base);
                if (n.sub("top")) c.roundRect(0, 0, w, t, 0, edge);
                if (n.sub("bottom")) c.roundRect(0, h - t, w, t, 0, edge);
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
        if (Words(s.detail).sub("end")) {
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
    if (Words(s.detail).equals("lagoon_horizon_pattern_3")) {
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
    if (recipe == "button" && !s.caption.empty() && pictoFor(Words(s.detail)) == Picto::None) text = s.caption;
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

} // namespace art

Canvas drawArt(const ArtRecipe& s, int scale, ArtNote* note) {
    return art::paint(s, scale, note);
}

} // namespace resgen
