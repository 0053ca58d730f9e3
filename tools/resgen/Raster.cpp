/*
 * Draws anti-aliased shapes and text into an RGBA pixel buffer and packs such buffers into PNG or
 * JPEG bytes. Hard-edged shapes hand a signed distance function to shade, which turns distance
 * into coverage and passes pixels to blend; blobs and text call blend directly, while fill,
 * gradients and blit overwrite pixels. Text goes through one FreeType face shared by the whole
 * process and opened on first use, so setLabelFont has to run before anything measures or draws
 * text. Malformed UTF-8, a missing letter or a library that does not start is thrown as Error.
 */
#include "tools/resgen/Raster.h"

#include "tools/resgen/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

namespace resgen {

Rgba rgb(int r, int g, int b, int a) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

// The hash is cut into three parts: its remainder by 360 gives the hue in degrees, and higher bits
// give a saturation of 0.45 to 0.69 and a value of 0.70 to 0.89.
Rgba colourFor(const std::string& name) {
    uint32_t h = hashName(name);
    float hue = (h % 360) / 60.f;
    float s = 0.45f + ((h >> 9) % 25) / 100.f;
    float v = 0.70f + ((h >> 17) % 20) / 100.f;
    // hue runs from 0 to just under 6, one unit for 60 degrees. A remainder of 90 gives hue 1.5,
    // so sector 1 with f 0.5, where red has fallen halfway from v to p.
    int sector = static_cast<int>(hue);
    float f = hue - sector;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

Rgba darker(const Rgba& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

Rgba lighter(const Rgba& c, float f) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}

void Canvas::fill(const Rgba& c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
        }
}

void Canvas::blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    float sa = c.a * std::min(coverage, 1.f);
    float da = p[3] / 255.f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        return;
    }
    auto mix = [&](float s, uint8_t d) {
        // Stored colours are not premultiplied, so the weighted sum is divided by the resulting
        // alpha. Opaque white at coverage 0.5 over a clear pixel gives 0.5 / 0.5 = 1: the pixel is
        // pure white and only its alpha is halved, to 128.
        float v = (s * sa + (d / 255.f) * da * (1 - sa)) / oa;
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

// dist takes a pixel centre and returns its signed distance in pixels from the shape's edge,
// negative inside.
template <class Dist>
void Canvas::shade(float x0, float y0, float x1, float y1, const Rgba& c, Dist dist) {
    // The box is widened by a pixel on each side because the soft edge reaches beyond the outline.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)) + 1);
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            float d = dist(x + 0.5f, y + 0.5f);
            // A centre right on the edge gets half coverage, one half a pixel inside gets full
            // coverage and one half a pixel outside gets none.
            blend(x, y, c, std::clamp(0.5f - d, 0.f, 1.f));
        }
}

void Canvas::roundRect(float x, float y, float w, float h, float radius, const Rgba& c) {
    if (w <= 0 || h <= 0) return;
    float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
    float r = std::min({radius, hx, hy});
    shade(x, y, x + w, y + h, c, [=](float px, float py) {
        // Measures from the inner rectangle through the corner centres. In a 10 x 10 box with
        // radius 2 it reaches 3 from the middle, so a point 5 to the right has qx 2 and qy -3, and
        // the result is 2 + 0 - 2 = 0, on the edge.
        float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
        float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
    });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Rgba& c) {
    if (rx <= 0 || ry <= 0) return;
    // The distance from the unit circle is scaled back to pixels by the smaller radius. This is
    // exact for a circle and an approximation for other ellipses, softer at the ends of the long
    // axis.
    float m = std::min(rx, ry);
    shade(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float px, float py) {
        float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * m;
    });
}

static float segmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    // t is the place of the nearest point along the segment, held between its ends. Equal end
    // points leave no length to divide by, so t is 0 and a capsule becomes a disc.
    float t = len2 > 0 ? std::clamp(((px - x0) * vx + (py - y0) * vy) / len2, 0.f, 1.f) : 0;
    float dx = px - (x0 + t * vx), dy = py - (y0 + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

void Canvas::capsule(float x0, float y0, float x1, float y1, float radius, const Rgba& c) {
    if (radius <= 0) return;
    shade(std::min(x0, x1) - radius, std::min(y0, y1) - radius, std::max(x0, x1) + radius, std::max(y0, y1) + radius, c,
          [=](float px, float py) { return segmentDistance(px, py, x0, y0, x1, y1) - radius; });
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
    capsule(x0, y0, x1, y1, width / 2, c);
}

void Canvas::blob(float cx, float cy, float rx, float ry, const Rgba& c) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d < 1) {
                // The fade is squared: halfway to the edge the coverage is 0.25, not 0.5.
                float k = (1 - d) * (1 - d);
                blend(x, y, c, k);
            }
        }
}

void Canvas::verticalGradient(const Rgba& top, const Rgba& bottom) {
    for (int y = 0; y < h_; ++y) {
        // Dividing by h_ - 1 makes the last row exactly the bottom colour; a canvas one row high
        // takes the top colour.
        float t = h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0;
        Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
               top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < w_; ++x) {
            uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
        }
    }
}

// Copies pixels with their alpha instead of blending, so clear parts of src also erase what was
// there.
void Canvas::blit(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.h_; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= w_) continue;
            std::memcpy(&px_[(static_cast<size_t>(ty) * w_ + tx) * 4],
                        &src.px_[(static_cast<size_t>(y) * src.w_ + x) * 4], 4);
        }
    }
}

// The lead byte gives the number of bytes that follow, and each of those adds six bits. For C3 A9,
// n is 1, cp starts as 3 and ends as (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence whose last byte would lie past the end is refused before that byte is read.
        // The limit is one higher for a single byte, which therefore cannot trip this test.
        if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) throw Error("malformed UTF-8 in \"" + s + "\"");
        uint32_t cp = n == 0 ? c : (c & (0x3F >> n));
        for (int k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) throw Error("malformed UTF-8 in \"" + s + "\"");
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

namespace {

std::string g_labelFontPath = RESGEN_ART_FONT;

struct LabelFace {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    LabelFace() {
        if (FT_Init_FreeType(&lib) != 0) throw Error("FreeType does not start");
        if (FT_New_Face(lib, g_labelFontPath.c_str(), 0, &face) != 0)
            throw Error("cannot open the label font " + g_labelFontPath);
    }
    ~LabelFace() {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
};

// Built on the first call, so a run without text does not need the font file, and the path in
// force at that moment is the one opened.
LabelFace& labelFace() {
    static LabelFace face;
    return face;
}

} // namespace

void setLabelFont(const std::string& path) {
    g_labelFontPath = path;
}

float textWidth(const std::string& utf8, float pixelSize) {
    FT_Face face = labelFace().face;
    // The size stays set on the shared face after the return; text relies on this when it loads
    // glyphs after measuring.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1.f, std::round(pixelSize))));
    long pen = 0;
    for (uint32_t cp : decodeUtf8(utf8)) {
        // A letter the font lacks would show as an empty box in the game.
        if (cp != ' ' && FT_Get_Char_Index(face, cp) == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", cp);
            throw Error("the font " + g_labelFontPath + " has no letter " + code + " for the text \"" + utf8 + "\"");
        }
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
    }
    return pen / 64.f;
}

bool Canvas::text(const std::string& utf8, float cx, float cy, float pixelSize, float maxWidth, const Rgba& colour,
                  const Rgba& outline) {
    if (utf8.empty()) return true;
    float size = std::round(pixelSize);
    bool fits = true;
    if (maxWidth > 0) {
        float w = textWidth(utf8, size);
        if (w > maxWidth) {
            // Width grows roughly in step with size, so the size is scaled once: 20 that measures
            // 100 for a maxWidth of 50 becomes 10. A result below 6 is raised to 6, and the text
            // may then overrun maxWidth.
            size = std::floor(size * maxWidth / w);
            if (size < 6) {
                size = 6;
                fits = false;
            }
        }
    }
    FT_Face face = labelFace().face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    float width = textWidth(utf8, size);
    float asc = face->size->metrics.ascender / 64.f, desc = face->size->metrics.descender / 64.f;
    int border = std::max(1, static_cast<int>(size / 10));
    // Leaves room for the outline and one spare pixel on each side. desc is negative below the
    // baseline, so asc - desc is the full height.
    int mw = static_cast<int>(std::ceil(width)) + 2 * border + 2;
    int mh = static_cast<int>(std::ceil(asc - desc)) + 2 * border + 2;
    // All glyphs are gathered in one mask first, so that the outline goes under the whole text and
    // does not cover a neighbouring letter.
    std::vector<float> mask(static_cast<size_t>(mw) * mh, 0.f);
    float baseline = border + 1 + asc;
    long pen = 0;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        int ox = border + 1 + static_cast<int>(pen / 64) + g->bitmap_left;
        int oy = static_cast<int>(baseline) - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned c = 0; c < g->bitmap.width; ++c) {
                int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= mw || y >= mh) continue;
                float a = g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.f;
                float& m = mask[static_cast<size_t>(y) * mw + x];
                m = std::max(m, a);
            }
        pen += g->advance.x;
    }
    int left = static_cast<int>(std::lround(cx - mw / 2.f));
    int top = static_cast<int>(std::lround(cy - mh / 2.f));
    // Outline: the glyph mask grown by `border` pixels, drawn first.
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            float grown = 0;
            for (int dy = -border; dy <= border && grown < 1; ++dy)
                for (int dx = -border; dx <= border; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < mw && sy < mh)
                        grown = std::max(grown, mask[static_cast<size_t>(sy) * mw + sx]);
                }
            blend(left + x, top + y, outline, grown);
        }
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) blend(left + x, top + y, colour, mask[static_cast<size_t>(y) * mw + x]);
    return fits;
}

namespace {

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void pngFlush(png_structp) {}

} // namespace

std::string encodePng(const std::vector<uint8_t>& rgba, int w, int h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw Error("libpng does not start");
    }
    // libpng reports an error by jumping back to this point, where the structures are freed and
    // the failure becomes an Error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw Error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    // Level 3 packs the sheets about a tenth larger than level 6 in four
    // fifths of the generator's time; the build generates them all each time.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * w * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encodeJpeg(const std::vector<uint8_t>& rgba, int w, int h, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the quantisation tables, so
    // jpeg_set_quality has to come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which both picks the source row and ends the
    // loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = &rgba[static_cast<size_t>(cinfo.next_scanline) * w * 4];
        for (int x = 0; x < w; ++x) {
            // Pictures are opaque; anything transparent is shown over black.
            float a = src[x * 4 + 3] / 255.f;
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<uint8_t>(std::lround(src[x * 4 + k] * a));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer was allocated by jpeg_mem_dest, and its final address and size are known only
    // after jpeg_finish_compress. The bytes are copied out before it is freed.
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

} // namespace resgen
