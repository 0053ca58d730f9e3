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

// Frames the renderer draws without blending (whole or in their cores):
// every pixel of them must stay opaque.
bool mustBeOpaque(const ArtRecipe& s, const std::string& recipe) {
    // A roof piece shows the sky above its roof line.
    const std::string piece = roofPieceOf(recipe).piece;
    if (piece == "roof" || piece == "ramp" || piece == "rampfill" || piece == "roofedge" || piece == "sidewall")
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
    // The kiosk's far range fills its strip of sky edge to edge.
    if (recipe == "hazyrange") return true;
    // The frozen rock's deep colour is drawn without blending.
    if (recipe == "frozenrock" && s.param("plain") > 0) return true;
    const Words d(s.detail);
    static const char* cores[] = {"ground_color", "wall_brick",  "sky_color",
                                  "sky_gradient", "water_color", "water_gradient"};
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
    const RecipeEntry& entry = recipeEntry(recipe);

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
    } else if (entry.paint) {
        if (opaque) {
            // whatever the recipe leaves uncovered shows the theme's sky
            const Theme& t = themeNamed(themeOf(s));
            vgrad(cr, 0, ph, t.skyTop, t.skyBottom);
            cairo_paint(cr);
        }
        Pen pen{cr, static_cast<double>(pw), static_cast<double>(ph), static_cast<double>(scale)};
        paintRecipe(pen, recipe, s);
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

    // A subject finished on the canvas: complete there, or given the
    // finish every picture gets below (opaque, tinted, its words).
    if (entry.finish && entry.finish(c, s, scale)) return c;

    const float w = static_cast<float>(pw), h = static_cast<float>(ph);
    if (opaque)
        for (size_t i = 3; i < c.pixels().size(); i += 4) c.pixels()[i] = 255;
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
