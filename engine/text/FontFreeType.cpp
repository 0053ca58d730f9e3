/*
 * Loads outline fonts through FreeType and renders their glyphs as plain coverage, as outline and
 * glyph coverage in byte pairs, or as distance maps. create shares the file bytes through a
 * counted cache, opens a face and sets its size; createFontAtlas then builds the atlas and asks it
 * to prepare the fixed glyph collections. getGlyphBitmap yields the image and metrics of one
 * glyph, and renderCharAt copies such an image into a page, turning it into a distance map first
 * when that mode is on. Faces read the cached bytes in place and live inside the one library, so
 * teardown runs face first, then bytes, then library.
 */
#include "engine/text/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/base/StringUtils.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/RenderContext.h"
#include "engine/text/FontAtlas.h"

namespace gx {

namespace {

FT_Library s_library = nullptr;
bool s_freeTypeInitialized = false;
// Fonts alive now: their faces belong to the library, which must outlive them.
int s_liveFonts = 0;

// Starts the library on first use and is cheap to call again. After a failure the flag stays
// false, so a later call makes a new attempt.
bool initFreeType() {
    if (!s_freeTypeInitialized) {
        if (FT_Init_FreeType(&s_library) != 0) return false;
        s_freeTypeInitialized = true;
    }
    return true;
}

// The bytes of each font file, shared by the fonts over it.
struct FontDataRecord {
    // FreeType reads a memory face straight from these bytes without copying them, so a record
    // must stay in the cache as long as a face is open on it.
    Data data;
    unsigned referenceCount = 0;
};
std::unordered_map<std::string, FontDataRecord>& fontDataCache() {
    static std::unordered_map<std::string, FontDataRecord> cache;
    return cache;
}

const char* glyphString(GlyphCollection collection) {
    // Both strings are static and built once, so the pointers returned below stay valid after the
    // call. This one holds codes 0x21 to 0x7E with the space added last.
    static const std::string printable = [] {
        std::string s;
        for (int c = 0x21; c <= 0x7E; ++c) s.push_back(static_cast<char>(c));
        return s + " ";
    }();
    static const std::string latin1 = [] {
        std::string s;
        for (int c = 0x21; c <= 0x7E; ++c) s.push_back(static_cast<char>(c));
        std::u16string high;
        // The upper half runs from 0xA1 to 0xFE as UTF-16 and is converted to UTF-8, because
        // createFontAtlas expects UTF-8 text from every collection.
        for (char16_t c = 0xA1; c <= 0xFE; ++c) high.push_back(c);
        std::string utf8;
        StringUtils::UTF16ToUTF8(high, utf8);
        return s + utf8 + " ";
    }();
    switch (collection) {
    case GlyphCollection::PRINTABLE_ASCII:
        return printable.c_str();
    case GlyphCollection::LATIN1:
        return latin1.c_str();
    default:
        return nullptr;
    }
}

} // namespace

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline) {
    // A custom collection needs its glyphs.
    if (glyphs == GlyphCollection::CUSTOM && (customGlyphs == nullptr || customGlyphs[0] == '\0')) return nullptr;
    // The font comes back with one reference and without autorelease; the first createFontAtlas
    // call gives that reference up.
    auto* font = new (std::nothrow) FontFreeType(distanceFieldEnabled, outline);
    if (!font) return nullptr;
    font->_usedGlyphs = glyphs;
    if (glyphs == GlyphCollection::CUSTOM) font->_customGlyphs = customGlyphs;
    if (!font->createFontObject(fontName, fontSize)) {
        // The destructor also undoes a half-finished setup: it returns the count that
        // createFontObject took on the cached bytes.
        delete font;
        return nullptr;
    }
    return font;
}

void FontFreeType::shutdownFreeType() {
    // Ending the library under live fonts would free their faces; it ends
    // with a later call once they are gone.
    if (s_freeTypeInitialized && s_liveFonts == 0) {
        FT_Done_FreeType(s_library);
        s_library = nullptr;
        s_freeTypeInitialized = false;
    }
}

bool FontFreeType::isFreeTypeInitialized() {
    return s_freeTypeInitialized;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _encoding(FT_ENCODING_UNICODE), _distanceFieldEnabled(distanceFieldEnabled) {
    // Counted before any library call, so shutdownFreeType cannot end the library while this
    // object exists.
    ++s_liveFonts;
    if (outline > 0) {
        // An outline and a distance field cannot share a page format: the outline wins.
        _distanceFieldEnabled = false;
        // Kept in pixels: an outline of 2 at scale 2 gives 4. The stroker takes its radius in 1/64
        // pixel, so it receives 256.
        _outlineSize = static_cast<float>(outline) * RenderContext::getContentScaleFactor();
        if (initFreeType() && FT_Stroker_New(s_library, &_stroker) == 0) {
            FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            // With no stroker, getGlyphBitmapWithOutline returns null at its first test.
            _stroker = nullptr;
        }
    }
}

FontFreeType::~FontFreeType() {
    --s_liveFonts;
    if (_stroker) FT_Stroker_Done(_stroker);
    // The face has to close before the cache entry below may go, since it still reads the shared
    // bytes.
    if (_fontRef) FT_Done_Face(_fontRef);
    auto& cache = fontDataCache();
    auto it = cache.find(_fontName);
    // The last font over a file removes its bytes. The count is lowered only when an entry exists
    // under this font's name.
    if (it != cache.end() && --it->second.referenceCount == 0) cache.erase(it);
}

bool FontFreeType::createFontObject(const std::string& fontName, int fontSize) {
    // The name is stored before anything can fail, because the destructor uses it to find the
    // cache entry whose count is raised below. No failing path here lowers that count itself.
    _fontName = fontName;
    auto& cache = fontDataCache();
    auto it = cache.find(fontName);
    if (it != cache.end()) {
        ++it->second.referenceCount;
    } else {
        FontDataRecord& record = cache[fontName];
        record.referenceCount = 1;
        record.data = FileUtils::getInstance()->getDataFromFile(fontName);
        if (record.data.isNull()) return false;
        it = cache.find(fontName);
    }
    const Data& data = it->second.data;
    if (data.isNull()) return false;
    if (!initFreeType()) return false;
    FT_Face face = nullptr;
    // The last number before the face is the index within the file: collections holding several
    // faces are opened at their first.
    if (FT_New_Memory_Face(s_library, data.getBytes(), static_cast<FT_Long>(data.getSize()), 0, &face) != 0)
        return false;
    // Without a Unicode table the first character map with a known encoding is used. Character
    // codes are then looked up in that encoding, and a face with no such map is rejected.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        int found = -1;
        for (int i = 0; i < face->num_charmaps; ++i) {
            if (face->charmaps[i]->encoding != FT_ENCODING_NONE) {
                found = i;
                break;
            }
        }
        if (found < 0 || FT_Select_Charmap(face, face->charmaps[found]->encoding) != 0) {
            FT_Done_Face(face);
            return false;
        }
        _encoding = face->charmaps[found]->encoding;
    }
    // Sizes are in 1/64 point, and at 72 dpi one point is one pixel: font size 24 at scale 2 gives
    // 3072, which is 48 pixels.
    const int size26 = static_cast<int>(64.0f * static_cast<float>(fontSize) * RenderContext::getContentScaleFactor());
    if (FT_Set_Char_Size(face, size26, size26, 72, 72) != 0) {
        FT_Done_Face(face);
        return false;
    }
    // The face is handed to the object only now, so the failing paths above close it themselves
    // and the destructor does not close it twice.
    _fontRef = face;
    // Face metrics are in 1/64 pixel; the shift gives whole pixels, so 3648 becomes 57.
    _lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    return true;
}

FontAtlas* FontFreeType::createFontAtlas() {
    // Later calls return the same atlas without reaching the release below, which must run once
    // for the one reference from create.
    if (_fontAtlas) return _fontAtlas;
    _fontAtlas = new (std::nothrow) FontAtlas(*this);
    if (_fontAtlas && _usedGlyphs != GlyphCollection::DYNAMIC) {
        // A dynamic collection prepares nothing here; its atlas starts out without letters.
        const char* glyphs = _usedGlyphs == GlyphCollection::CUSTOM ? _customGlyphs.c_str() : glyphString(_usedGlyphs);
        std::u16string utf16;
        if (glyphs && StringUtils::UTF8ToUTF16(glyphs, utf16)) _fontAtlas->prepareLetterDefinitions(utf16);
    }
    FontAtlas* atlas = _fontAtlas;
    // The reference create() handed out goes; the atlas keeps the font alive.
    release();
    return atlas;
}

int FontFreeType::getFontAscender() const {
    return _fontRef ? static_cast<int>(_fontRef->size->metrics.ascender >> 6) : 0;
}

int* FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const {
    if (!_fontRef) return nullptr;
    // Counts UTF-16 units, so a character outside the basic plane takes two entries.
    outNumLetters = static_cast<int>(text.length());
    if (outNumLetters == 0) return nullptr;
    int* sizes = new (std::nothrow) int[outNumLetters];
    if (!sizes) return nullptr;
    // Entry i is the kerning before letter i. All entries start at 0, which also serves faces
    // without a kerning table and the first letter. The caller frees the array with delete[].
    std::fill(sizes, sizes + outNumLetters, 0);
    if (FT_HAS_KERNING(_fontRef)) {
        for (int c = 1; c < outNumLetters; ++c) sizes[c] = getHorizontalKerningForChars(text[c - 1], text[c]);
    }
    return sizes;
}

int FontFreeType::getHorizontalKerningForChars(char16_t first, char16_t second) const {
    if (!_fontRef) return 0;
    const FT_UInt a = FT_Get_Char_Index(_fontRef, first);
    const FT_UInt b = FT_Get_Char_Index(_fontRef, second);
    // Index 0 is the missing-glyph slot, so a pair with a character the face lacks gets no
    // kerning.
    if (!a || !b) return 0;
    FT_Vector kerning;
    if (FT_Get_Kerning(_fontRef, a, b, FT_KERNING_DEFAULT, &kerning) != 0) return 0;
    // From 1/64 pixel to whole pixels: -128 becomes -2, moving the second letter left.
    return static_cast<int>(kerning.x >> 6);
}

// Without an outline the result points into the face's glyph slot: it must not be freed and holds
// until the next glyph is loaded. With an outline a non-null result of blended pixels is a new
// array of two bytes per pixel, and renderCharAt does not free it.
unsigned char* FontFreeType::getGlyphBitmap(unsigned code, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance) {
    // Clears the rectangle's size and the advance but leaves outWidth and outHeight alone, so
    // callers have to test the pointer before using those two.
    auto invalid = [&]() -> unsigned char* {
        outRect.size.width = 0;
        outRect.size.height = 0;
        xAdvance = 0;
        return nullptr;
    };
    if (!_fontRef) return invalid();
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
    // Hinting bends outlines to the pixel grid of one size; distance maps are taken from the
    // unhinted shape.
    if (_distanceFieldEnabled) flags |= FT_LOAD_NO_HINTING;
    if (FT_Load_Char(_fontRef, code, flags) != 0) return invalid();

    const FT_Glyph_Metrics& metrics = _fontRef->glyph->metrics;
    outRect.origin.x = static_cast<float>(metrics.horiBearingX >> 6);
    // The bearing counts upwards from the baseline, the rectangle downwards: a glyph top 9 pixels
    // above the baseline gives -9.
    outRect.origin.y = static_cast<float>(-(metrics.horiBearingY >> 6));
    outRect.size.width = static_cast<float>(metrics.width >> 6);
    outRect.size.height = static_cast<float>(metrics.height >> 6);
    xAdvance = static_cast<int>(metrics.horiAdvance >> 6);
    outWidth = _fontRef->glyph->bitmap.width;
    outHeight = _fontRef->glyph->bitmap.rows;
    unsigned char* bitmap = _fontRef->glyph->bitmap.buffer;
    // A glyph without pixels leaves here with its metrics and advance set, unlike the invalid
    // case, which zeroes the advance.
    if (_outlineSize <= 0 || !bitmap || outWidth <= 0 || outHeight <= 0) return bitmap;

    // With an outline: a two-byte image, outline coverage then glyph coverage.
    std::vector<unsigned char> copy(bitmap, bitmap + outWidth * outHeight);
    // The rows may be padded, so they are packed again when the pitch differs from the width. The
    // copy itself is needed because making the outline loads the glyph anew and overwrites the
    // slot's bitmap.
    const int pitch = _fontRef->glyph->bitmap.pitch;
    if (pitch != outWidth)
        for (long y = 0; y < outHeight; ++y)
            std::memcpy(&copy[static_cast<size_t>(y * outWidth)], bitmap + y * pitch, static_cast<size_t>(outWidth));
    long bbox[4];
    unsigned char* outline = getGlyphBitmapWithOutline(code, bbox);
    if (!outline) return invalid();
    // Both boxes are put into whole pixels with y upwards from the baseline, so that the union
    // below can compare them.
    const long gx0 = static_cast<long>(outRect.origin.x), gx1 = gx0 + outWidth;
    const long gy1 = static_cast<long>(-outRect.origin.y), gy0 = gy1 - outHeight;
    const long ox0 = bbox[0] >> 6, oy0 = bbox[1] >> 6, ox1 = bbox[2] >> 6, oy1 = bbox[3] >> 6;
    // The blended image covers both boxes. A glyph spanning x 2 to 12 and y 0 to 9 with an outline
    // spanning 0 to 14 and -2 to 11 gives x0 = 0, y1 = 11 and a size of 14 by 13.
    const long x0 = std::min(ox0, gx0), y1 = std::max(oy1, gy1);
    const long blendW = std::max(ox1, gx1) - x0;
    const long blendH = y1 - std::min(oy0, gy0);
    if (blendW <= 0 || blendH <= 0) {
        delete[] outline;
        return invalid();
    }
    auto* blend = new (std::nothrow) unsigned char[static_cast<size_t>(blendW * blendH * 2)];
    if (!blend) {
        delete[] outline;
        return invalid();
    }
    std::memset(blend, 0, static_cast<size_t>(blendW * blendH * 2));
    const long outlineW = ox1 - ox0, outlineH = oy1 - oy0;
    for (long y = 0; y < outlineH; ++y)
        for (long x = 0; x < outlineW; ++x) {
            // Image rows run downwards from y1. In the example above the outline starts at column
            // 0, row 0, and the glyph in the next loop at column 2, row 2.
            const long px = ox0 - x0 + x, py = y1 - oy1 + y;
            if (px < 0 || px >= blendW || py < 0 || py >= blendH) continue;
            blend[(px + py * blendW) * 2] = outline[x + y * outlineW];
        }
    for (long y = 0; y < outHeight; ++y)
        for (long x = 0; x < outWidth; ++x) {
            const long px = gx0 - x0 + x, py = y1 - gy1 + y;
            if (px < 0 || px >= blendW || py < 0 || py >= blendH) continue;
            blend[(px + py * blendW) * 2 + 1] = copy[static_cast<size_t>(x + y * outWidth)];
        }
    outRect.origin.x = static_cast<float>(x0);
    // The top is moved down by the outline size: with y1 = 11 and an outline of 2 this gives -9,
    // the same top as the glyph without its outline had.
    outRect.origin.y = _outlineSize - static_cast<float>(y1);
    outRect.size.width = static_cast<float>(blendW);
    outRect.size.height = static_cast<float>(blendH);
    outWidth = blendW;
    outHeight = blendH;
    delete[] outline;
    return blend;
}

// Gives a new array of one coverage byte per pixel, top row first, which the caller frees. bbox is
// filled only along with a non-null result, in 1/64 pixel with y upwards.
unsigned char* FontFreeType::getGlyphBitmapWithOutline(unsigned code, long bbox[4]) {
    // Embedded bitmaps are refused because the stroker needs a vector outline; the format test
    // below catches faces that have none.
    if (!_stroker || FT_Load_Char(_fontRef, code, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    if (_fontRef->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_fontRef->glyph, &glyph) != 0) return nullptr;
    unsigned char* result = nullptr;
    // The arguments 0 and 1 ask for the outer border and let FreeType replace the old glyph, so
    // glyph may point to a new object afterwards. Filling that border covers the letter's body as
    // well as its rim.
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_BBox box;
        // Grid fitting rounds the box outwards to whole pixels, so shifting its edges by 6 bits,
        // here and in getGlyphBitmap, loses nothing.
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
        const long width = (box.xMax - box.xMin) >> 6;
        const long rows = (box.yMax - box.yMin) >> 6;
        if (width > 0 && rows > 0) {
            result = new (std::nothrow) unsigned char[static_cast<size_t>(width * rows)];
            if (result) {
                std::memset(result, 0, static_cast<size_t>(width * rows));
                FT_Bitmap bmp;
                FT_Bitmap_Init(&bmp);
                bmp.buffer = result;
                bmp.width = static_cast<unsigned>(width);
                bmp.rows = static_cast<unsigned>(rows);
                // A positive pitch makes the first row in memory the top one, as the blending
                // loops expect.
                bmp.pitch = static_cast<int>(width);
                bmp.pixel_mode = FT_PIXEL_MODE_GRAY;
                bmp.num_grays = 256;
                FT_Raster_Params params;
                std::memset(&params, 0, sizeof(params));
                params.source = outline;
                params.target = &bmp;
                params.flags = FT_RASTER_FLAG_AA;
                // Moves the box's lower left corner to the bitmap's origin; without this, parts at
                // negative coordinates would fall outside the bitmap.
                FT_Outline_Translate(outline, -box.xMin, -box.yMin);
                FT_Outline_Render(s_library, outline, &params);
                bbox[0] = box.xMin;
                bbox[1] = box.yMin;
                bbox[2] = box.xMax;
                bbox[3] = box.yMax;
            }
        }
    }
    // Frees the stroked glyph, or the plain copy when stroking failed.
    FT_Done_Glyph(glyph);
    return result;
}

namespace {

constexpr double kNoFeature = std::numeric_limits<double>::infinity();

// Squared distances along one line of n samples: out[q] = min over p of (q - p)^2 + f[p], over the
// samples whose f is finite (the lower envelope of parabolas rooted at them, Felzenszwalb and
// Huttenlocher); infinite everywhere when none is. `roots` and `bounds` hold n and n + 1 entries.
void squaredDistancesAlongLine(const double* f, long n, double* out, long* roots, double* bounds) {
    // k is the index of the last parabola kept, -1 while there is none. Parabola k is the lowest
    // one from bounds[k] to bounds[k + 1].
    long k = -1;
    for (long q = 0; q < n; ++q) {
        if (f[q] == kNoFeature) continue;
        const double fq = f[q] + static_cast<double>(q) * static_cast<double>(q);
        double s = -kNoFeature;
        while (k >= 0) {
            const long p = roots[k];
            // The position where the parabolas of q and p cross. With samples 0 at positions 0 and
            // 3 it is (9 - 0) / 6 = 1.5, so positions 0 and 1 go to the first root, 2 and 3 to the
            // second, and the output is 0, 1, 1, 0.
            s = (fq - (f[p] + static_cast<double>(p) * static_cast<double>(p))) / (2.0 * static_cast<double>(q - p));
            // If the crossing lies at or before the start of root k, that root is nowhere the
            // lowest and is dropped. The first bound is minus infinity, so the first root is not
            // dropped this way.
            if (s > bounds[k]) break;
            --k;
        }
        ++k;
        roots[k] = q;
        bounds[k] = k == 0 ? -kNoFeature : s;
    }
    if (k < 0) {
        std::fill(out, out + n, kNoFeature);
        return;
    }
    // The end mark stops the scan below at the last root; it is the reason bounds needs n + 1
    // entries.
    bounds[k + 1] = kNoFeature;
    long j = 0;
    for (long q = 0; q < n; ++q) {
        while (bounds[j + 1] < static_cast<double>(q)) ++j;
        const double d = static_cast<double>(q - roots[j]);
        out[q] = d * d + f[roots[j]];
    }
}

// Exact squared Euclidean distance from every pixel of a w x h grid to the nearest pixel for
// which isFeature holds, in two passes of the line transform (columns, then rows): linear in
// the pixel count.
template <class IsFeature>
std::vector<double> squaredDistanceField(long w, long h, IsFeature&& isFeature) {
    std::vector<double> grid(static_cast<size_t>(w * h));
    for (long i = 0; i < w * h; ++i) grid[static_cast<size_t>(i)] = isFeature(i) ? 0.0 : kNoFeature;
    // The work arrays fit the longer side, so both passes share them.
    const long longest = std::max(w, h);
    std::vector<double> line(static_cast<size_t>(longest)), result(static_cast<size_t>(longest));
    std::vector<double> bounds(static_cast<size_t>(longest + 1));
    std::vector<long> roots(static_cast<size_t>(longest));
    for (long x = 0; x < w; ++x) {
        for (long y = 0; y < h; ++y) line[static_cast<size_t>(y)] = grid[static_cast<size_t>(y * w + x)];
        // After this pass each pixel holds the squared distance within its own column, infinite
        // where the column has no feature.
        squaredDistancesAlongLine(line.data(), h, result.data(), roots.data(), bounds.data());
        for (long y = 0; y < h; ++y) grid[static_cast<size_t>(y * w + x)] = result[static_cast<size_t>(y)];
    }
    for (long y = 0; y < h; ++y) {
        double* row = grid.data() + y * w;
        // The row pass adds the horizontal part: from a feature at (0, 0), pixel (3, 4) finds 16
        // in column 0 and adds 9, giving 25. The output goes to a separate array because the row
        // is still being read as input.
        squaredDistancesAlongLine(row, w, result.data(), roots.data(), bounds.data());
        std::copy(result.begin(), result.begin() + w, row);
    }
    return grid;
}

} // namespace

unsigned char* FontFreeType::makeDistanceMap(const unsigned char* img, long width, long height) {
    const long spread = DistanceMapSpread;
    // The map is larger than the glyph by twice the spread in each direction, and renderCharAt has
    // to enlarge its sizes by the same amount.
    const long w = width + 2 * spread, h = height + 2 * spread;
    // Coverage framed by the spread on the left and right; the glyph in the top rows.
    std::vector<double> cover(static_cast<size_t>(w * h), 0.0);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) cover[static_cast<size_t>(y * w + x + spread)] = img[y * width + x] / 255.0;
    // Exact Euclidean distances to the nearest pixel on the other side of the
    // half-coverage edge, with the edge moved by the pixel's own coverage.
    auto inside = [&](long i) { return cover[static_cast<size_t>(i)] >= 0.5; };
    // Two fields are needed because pixels outside measure to the nearest inside pixel and pixels
    // inside to the nearest outside one.
    const std::vector<double> toInside = squaredDistanceField(w, h, inside);
    const std::vector<double> toOutside = squaredDistanceField(w, h, [&](long i) { return !inside(i); });
    // A side with no pixel at all counts as 1000 pixels away.
    auto distance = [](double squared) { return squared >= 1e6 ? 1e3 : std::sqrt(squared); };
    auto* out = new (std::nothrow) unsigned char[static_cast<size_t>(w * h)];
    if (!out) return nullptr;
    for (long i = 0; i < w * h; ++i) {
        const double c = cover[static_cast<size_t>(i)];
        double outsideDist = 0.0, insideDist = 0.0;
        if (c >= 0.5)
            insideDist = std::max(0.0, distance(toOutside[static_cast<size_t>(i)]) - 0.5 + (c - 0.5));
        else
            outsideDist = std::max(0.0, distance(toInside[static_cast<size_t>(i)]) - 0.5 + (0.5 - c));
        // The edge sits at 128 and each pixel of distance counts 16, brighter towards the inside.
        // A fully covered pixel whose nearest outside pixel is 3 away gives 3 - 0.5 + 0.5 = 3 and
        // so 176; an empty pixel 3 away from the glyph gives 80.
        const double value = 128.0 - 16.0 * (outsideDist - insideDist);
        // The range is used up about 8 pixels from the edge: 8 inside gives 256, cut to 255, and 8
        // outside gives 0. Without the clamp the cast could not hold such values.
        out[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
    }
    return out;
}

void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                                long bitmapHeight, int pageWidth, int pageHeight) {
    if (!dest || !bitmap || bitmapWidth <= 0 || bitmapHeight <= 0) return;
    long w = bitmapWidth, h = bitmapHeight;
    unsigned char* source = bitmap;
    unsigned char* distanceMap = nullptr;
    int bytes = 1;
    // The constructor turns distance fields off when there is an outline, so a page holds either
    // one byte per pixel or, with an outline, two.
    if (_distanceFieldEnabled) {
        distanceMap = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
        if (!distanceMap) return;
        source = distanceMap;
        w += 2 * DistanceMapSpread;
        h += 2 * DistanceMapSpread;
    } else if (_outlineSize > 0) {
        bytes = 2;
    }
    // Clip to the page: rows and columns past its edges are dropped.
    const long firstRow = std::max<long>(0, -posY), firstCol = std::max<long>(0, -posX);
    // At posX 500 on a page 512 wide, a glyph of 20 columns keeps the first 12. At posX -3 the
    // first 3 columns are dropped and copying starts at page column 0.
    const long lastRow = std::min<long>(h, pageHeight - posY), lastCol = std::min<long>(w, pageWidth - posX);
    for (long y = firstRow; y < lastRow; ++y) {
        if (lastCol <= firstCol) break;
        // Offsets are counted in pixels and multiplied by the bytes per pixel at the end, so dest
        // must be a page of pageWidth times that many bytes per row.
        std::memcpy(dest + ((posY + y) * pageWidth + posX + firstCol) * bytes, source + (y * w + firstCol) * bytes,
                    static_cast<size_t>((lastCol - firstCol) * bytes));
    }
    // Only the map made here is freed; the bitmap passed in is left to the caller.
    delete[] distanceMap;
}

} // namespace gx
