// Fonts: the TrueType file copied in, and bitmap fonts (text .fnt, one page)
// rendered with FreeType as white glyphs with a dark outline, since labels
// tint them.

#include "tools/resgen/Common.h"
#include "tools/resgen/Raster.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace resgen {

namespace {

// Produces the game's fonts from a manifest with two lists. cmdFonts copies "truetype" sources to
// the output after checking that they hold the wanted characters, and turns "bitmap" sources into
// a .fnt text and a PNG page for each resource set through makeBitmapFont. FreeType and FaceHandle
// own the library and an open face and release them in their destructors. The library object must
// outlive the faces opened from it, which cmdFonts ensures by declaring it before its loops.
struct FreeType {
    FT_Library lib = nullptr;
    FreeType() {
        if (FT_Init_FreeType(&lib) != 0) throw Error("FreeType does not start");
    }
    ~FreeType() { FT_Done_FreeType(lib); }
};

struct FaceHandle {
    FT_Face face = nullptr;
    FaceHandle(FT_Library lib, const std::string& path, const std::string& where) {
        // Index 0 opens the first face in the file. If this throws, the destructor does not run,
        // so FT_Done_Face is not called for a face that never opened.
        if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) throw Error(where + ": cannot open font " + path);
    }
    ~FaceHandle() { FT_Done_Face(face); }
};

// The characters a font must hold: "ascii" is 32..126; any other text lists them.
std::vector<uint32_t> charactersOf(const nlohmann::json& e) {
    std::string recipe = e.value("chars", std::string("ascii"));
    std::vector<uint32_t> out;
    if (recipe == "ascii") {
        for (uint32_t c = 32; c <= 126; ++c) out.push_back(c);
        return out;
    }
    std::set<uint32_t> unique;
    for (uint32_t c : decodeUtf8(recipe))
        if (unique.insert(c).second) out.push_back(c);
    return out;
}

// FreeType returns glyph index 0 for a character the font lacks and would render its placeholder
// glyph without an error, so this has to run before rendering. The space is exempt from the check.
void checkCoverage(FT_Face face, const std::vector<uint32_t>& chars, const std::string& where) {
    for (uint32_t c : chars)
        if (c != 32 && FT_Get_Char_Index(face, c) == 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "U+%04X", c);
            throw Error(where + ": the font has no glyph for " + std::string(buf));
        }
}

struct Glyph {
    uint32_t id;
    // w and h include the outline margin on both sides and stay 0 for a blank glyph such as the
    // space; yoff runs down from the ascender line. x and y are the place on the page, set during
    // packing.
    int w = 0, h = 0, xoff = 0, yoff = 0, adv = 0;
    int x = 0, y = 0;
    std::vector<float> alpha; // (w x h) coverage incl. the outline margin
    std::vector<float> body;  // glyph coverage only
};

// Returns the .fnt text and hands the encoded page back through pagePng. It expects characters
// that passed checkCoverage, and size and outline already scaled for the set. The face is resized
// here, so one open face can serve several sets in turn.
std::string makeBitmapFont(FT_Face face, const std::string& name, const std::vector<uint32_t>& chars, int size,
                           int outline, std::string& pagePng) {
    // Must precede the metrics and the glyph loads, which depend on the chosen size. A width of 0
    // means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    // FreeType gives these metrics in 1/64 pixel, so the shift by 6 turns 1920 into 30.
    int asc = static_cast<int>(face->size->metrics.ascender >> 6);
    int desc = static_cast<int>(face->size->metrics.descender >> 6);
    std::vector<Glyph> glyphs;
    for (uint32_t c : chars) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            throw Error(name + ": glyph U+" + std::to_string(c) + " cannot be rendered");
        // The slot belongs to the face and is overwritten by the next load, so the coverage is
        // copied into gl before the loop goes on.
        FT_GlyphSlot g = face->glyph;
        Glyph gl;
        gl.id = c;
        gl.adv = static_cast<int>(g->advance.x >> 6) + outline;
        int bw = static_cast<int>(g->bitmap.width), bh = static_cast<int>(g->bitmap.rows);
        if (bw > 0 && bh > 0) {
            gl.w = bw + 2 * outline;
            gl.h = bh + 2 * outline;
            // The offsets ignore the margin, so the visible body lands outline pixels further
            // right and down. The base value in the "common" line is raised by the same outline,
            // which keeps the baseline in step.
            gl.xoff = g->bitmap_left;
            gl.yoff = asc - g->bitmap_top;
            gl.body.assign(static_cast<size_t>(gl.w) * gl.h, 0.f);
            // Rows are pitch bytes apart, which may be more than bw. Coverage 0 to 255 becomes 0
            // to 1.
            for (int r = 0; r < bh; ++r)
                for (int col = 0; col < bw; ++col)
                    gl.body[static_cast<size_t>(r + outline) * gl.w + col + outline] =
                        g->bitmap.buffer[r * g->bitmap.pitch + col] / 255.f;
            gl.alpha = gl.body;
            // Grow the glyph by the outline radius (a disc) for the dark edge.
            for (int y = 0; y < gl.h; ++y)
                for (int x = 0; x < gl.w; ++x) {
                    float m = 0;
                    for (int dy = -outline; dy <= outline; ++dy)
                        for (int dx = -outline; dx <= outline; ++dx) {
                            // The added outline term rounds the disc: for outline 2 the limit is
                            // 6, so the offset (2,1) with 5 counts and (2,2) with 8 does not.
                            if (dx * dx + dy * dy > outline * outline + outline) continue;
                            int sx = x + dx, sy = y + dy;
                            if (sx >= 0 && sy >= 0 && sx < gl.w && sy < gl.h)
                                m = std::max(m, gl.body[static_cast<size_t>(sy) * gl.w + sx]);
                        }
                    gl.alpha[static_cast<size_t>(y) * gl.w + x] = m;
                }
        }
        glyphs.push_back(std::move(gl));
    }
    // Shelf-pack into one page.
    // Wide enough for about a sixth of the glyphs per row; the height follows.
    int pageW = (size + 2 * outline) * 16 > 1024 ? 2048 : (size + 2 * outline) * 16 > 512 ? 1024 : 512;
    int x = 1, y = 1, shelf = 0;
    for (auto& g : glyphs) {
        if (g.w == 0) continue;
        // The 2 extra pixels keep neighbours apart, as the spacing in the info line says. On a 512
        // page, x 490 and width 28 give 520, so the glyph starts a new shelf at x 1.
        if (x + g.w + 2 > pageW) {
            x = 1;
            y += shelf;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 2;
        shelf = std::max(shelf, g.h + 2);
    }
    int pageH = 8;
    while (pageH < y + shelf) pageH *= 2;
    if (pageH > 4096) throw Error(name + ": glyphs do not fit one page");
    Canvas page(pageW, pageH);
    const Rgba dark = rgb(24, 24, 28);
    for (const auto& g : glyphs) {
        // Blank glyphs have no pixels to draw but stay in the list, because the .fnt needs their
        // advance.
        if (g.w == 0) continue;
        Canvas cell(g.w, g.h);
        auto& px = cell.pixels();
        for (int i = 0; i < g.w * g.h; ++i) {
            float oa = g.alpha[static_cast<size_t>(i)], ba = g.body[static_cast<size_t>(i)];
            // white body over the dark outline
            float a = ba + oa * (1 - ba);
            // Divides by the combined alpha because the PNG stores colour unmultiplied; a fully
            // transparent pixel would divide by zero and gets 0 instead.
            float v = a > 0 ? (ba * 1.f + oa * (1 - ba) * dark.r) / a : 0;
            px[static_cast<size_t>(i) * 4 + 0] = static_cast<uint8_t>(std::lround(v * 255));
            px[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(std::lround(v * 255));
            px[static_cast<size_t>(i) * 4 + 2] = static_cast<uint8_t>(std::lround(v * 255));
            px[static_cast<size_t>(i) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
        page.blit(cell, g.x, g.y);
    }
    pagePng = encodePng(page.pixels(), pageW, pageH);

    // Must match the page name cmdFonts writes: "title.fnt" refers to "title.png" in both places.
    std::string pageName = name.substr(0, name.rfind('.')) + ".png";
    char buf[512];
    std::string fnt;
    std::snprintf(buf, sizeof buf,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=2,2 outline=%d\n",
                  face->family_name ? face->family_name : "font", size, outline);
    fnt += buf;
    // The descender is normally negative, so subtracting it adds: ascender 30, descender -8 and
    // outline 4 give a line height of 46 and a base of 34.
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  asc - desc + 2 * outline, asc + outline, pageW, pageH);
    fnt += buf;
    fnt += "page id=0 file=\"" + pageName + "\"\n";
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const auto& g : glyphs) {
        std::snprintf(buf, sizeof buf,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      g.id, g.x, g.y, g.w, g.h, g.xoff, g.yoff, g.adv);
        fnt += buf;
    }
    return fnt;
}

} // namespace

int cmdFonts(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() != 2) throw Error("usage: fonts MANIFEST OUT --sets hd,ipadhd");
    const std::string& path = a.positional[0];
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(readTextFile(path));
    } catch (const nlohmann::json::exception& e) {
        throw Error(path + ": not valid JSON: " + e.what());
    }
    auto sets = parseSets(a.option("sets", "hd,ipadhd"));
    FreeType ft;
    std::vector<std::pair<std::string, std::string>> index;
    // A missing list is taken as an empty array, so a manifest may hold just one of the two kinds.
    for (const auto& e : doc.value("truetype", nlohmann::json::array())) {
        std::string name = e.at("name").get<std::string>(), source = e.at("source").get<std::string>();
        std::string where = path + ": font " + name;
        FaceHandle face(ft.lib, source, where);
        checkCoverage(face.face, charactersOf(e), where);
        writeFile(joinPath(a.positional[1], name), readTextFile(source));
        index.emplace_back("file", name);
    }
    for (const auto& e : doc.value("bitmap", nlohmann::json::array())) {
        std::string name = e.at("name").get<std::string>(), source = e.at("source").get<std::string>();
        std::string where = path + ": font " + name;
        // Five characters are the least that leave a name before ".fnt"; the substr calls that
        // swap the extension rely on this ending.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".fnt") != 0)
            throw Error(where + ": a bitmap font is a .fnt file");
        int size = e.at("size").get<int>(), outline = e.value("outline", 2);
        if (size < 4 || outline < 0) throw Error(where + ": size must be at least 4 and the outline not negative");
        FaceHandle face(ft.lib, source, where);
        auto chars = charactersOf(e);
        checkCoverage(face.face, chars, where);
        for (const auto& set : sets) {
            std::string png;
            // Size and outline grow together, so the outline keeps its proportion: 20 and 2 become
            // 40 and 4 at a scale of 2.
            std::string fnt = makeBitmapFont(face.face, name, chars, size * set.scale, outline * set.scale, png);
            std::string dir = joinPath(a.positional[1], set.folder);
            writeFile(joinPath(dir, name), fnt);
            writeFile(joinPath(dir, name.substr(0, name.size() - 4) + ".png"), png);
        }
        // Listed once per font and not per set; the page image gets no entry, since the .fnt names
        // it.
        index.emplace_back("file", name);
    }
    writeIndex(a.positional[1], "fonts", index);
    return 0;
}

} // namespace resgen
