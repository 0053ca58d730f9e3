// System-font text: FreeType draws, fontconfig finds the font files.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/StringUtils.h"
#include "engine/math/Geometry.h"
#include "engine/system/Device.h"
#include "engine/system/FontDefinition.h"

namespace gx {

namespace {

constexpr const char* kFallbackFamily = "WenQuanYi Micro Hei";
// Bitmaps beyond this many pixels are refused rather than allocated.
constexpr long long kMaxBitmapPixels = 16384LL * 16384LL;

// tolower is undefined for negative values other than EOF, so each byte goes through unsigned
// char. Folding is per byte, not per UTF-8 character.
std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "fonts/Marker Felt.ttf" -> "Marker Felt".
std::string stripFolderAndExtension(const std::string& name) {
    std::string base = name;
    const size_t slash = base.find_last_of('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    // Only the last extension goes, so "a.b.ttf" gives "a.b"; a dot in first place does not count
    // as one, which keeps the result from being empty.
    if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
    return base;
}

// The file of the first installed font whose family (or file name without
// extension) equals `name`, ignoring case, preferring the given style words.
std::string findFontFile(const std::string& name, const std::string& style) {
    if (!FcInit()) return "";
    const std::string wanted = lowerCase(name);
    // An empty pattern matches every installed font; the choice by name and style is made in the
    // loop below.
    FcPattern* pattern = FcPatternCreate();
    // The listed fonts carry only the properties named here, so any other property the loop wants
    // to read must be added.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::string found;
    // Below the lowest score of 0, so a family match in the wrong style is still taken when
    // nothing better is installed.
    int bestScore = -1;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        const std::string path = reinterpret_cast<const char*>(file);
        bool matches = lowerCase(stripFolderAndExtension(path)) == wanted;
        FcChar8* family = nullptr;
        // A font may carry several family names, for instance in different languages, so they are
        // tried by index until one matches or the list ends.
        for (int f = 0; !matches && FcPatternGetString(font, FC_FAMILY, f, &family) == FcResultMatch; ++f)
            matches = lowerCase(reinterpret_cast<const char*>(family)) == wanted;
        if (!matches) continue;
        FcChar8* styleName = nullptr;
        std::string fontStyle;
        if (FcPatternGetString(font, FC_STYLE, 0, &styleName) == FcResultMatch && styleName)
            fontStyle = lowerCase(reinterpret_cast<const char*>(styleName));
        // For "DejaVu Sans" with no style asked, the face whose style is Book scores 2 and its
        // Bold sibling 0, so the plain face wins.
        int score = 0;
        if (fontStyle == lowerCase(style))
            score = 2;
        else if (style.empty() && (fontStyle == "book" || fontStyle == "regular"))
            score = 2;
        else if (lowerCase(stripFolderAndExtension(path)) == wanted)
            score = 3;
        // Ties go to the smaller path so the choice does not depend on fontconfig's order.
        if (score > bestScore || (score == bestScore && path < found)) {
            bestScore = score;
            found = path;
        }
    }
    // The set owns its patterns and the strings read from them; the path was copied into a
    // std::string, so the result outlives this.
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// FT_Face is itself a pointer to FT_FaceRec_, so the unique_ptr is declared on the record and
// closes the face through FreeType.
struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const {
        if (face) FT_Done_Face(face);
    }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// One FreeType library for system text; faces are opened per call.
FT_Library textLibrary() {
    static FT_Library library = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        // A failed start is not retried: the null stays, and openFace then refuses every face.
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    });
    return library;
}

FacePtr openFace(const std::string& file, int pixelSize) {
    FT_Library library = textLibrary();
    if (!library || file.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
    // Owned from here on, so the early returns below close the face.
    FacePtr owned(face);
    // Characters are looked up by Unicode code point later, so a font without a Unicode character
    // map is refused.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    return owned;
}

// The font of a text plus the CJK fallback for characters it lacks.
struct Fonts {
    // Set whenever open has returned true; the other methods use it without a check, so they must
    // not be called after a failed open.
    FacePtr primary;
    FacePtr fallback;
    int lineHeight = 0;
    int ascender = 0;

    bool open(const std::string& fontName, int pixelSize) {
        primary = openFace(Device::resolveSystemFontFile(fontName), pixelSize);
        if (!primary) return false;
        const std::string fallbackFile = Device::resolveSystemFontFile(kFallbackFamily);
        // May be null without making open fail; faceFor tests for it.
        fallback = openFace(fallbackFile, pixelSize);
        const FT_Size_Metrics& m = primary->size->metrics;
        // Metrics are in 1/64 pixel, and adding 63 before the shift rounds up: 15.25 pixels is 976
        // units, and (976 + 63) >> 6 gives 16.
        ascender = static_cast<int>((m.ascender + 63) >> 6);
        // The descender is negative below the baseline, hence the sign change: -4.5 pixels is -288
        // units, and (288 + 63) >> 6 gives 5.
        const int descender = static_cast<int>((-m.descender + 63) >> 6);
        // Takes the larger value, so lines do not overlap in a font whose own line height is less
        // than its ascender plus descender. Fallback glyphs share this height, which comes from
        // the primary face.
        lineHeight = std::max(ascender + descender, static_cast<int>((m.height + 63) >> 6));
        return true;
    }

    // The face that has a glyph for the character (the primary one when neither has).
    FT_Face faceFor(char32_t ch, FT_UInt* index) const {
        *index = FT_Get_Char_Index(primary.get(), ch);
        // Index 0 is the missing-glyph slot. An index means something only in the face it came
        // from, so callers must keep the returned face and index together.
        if (*index == 0 && fallback) {
            const FT_UInt other = FT_Get_Char_Index(fallback.get(), ch);
            if (other != 0) {
                *index = other;
                return fallback.get();
            }
        }
        return primary.get();
    }

    int advance(char32_t ch) const {
        FT_UInt index = 0;
        FT_Face face = faceFor(ch, &index);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return 0;
        // Rounds to the nearest pixel: 7.5 pixels is 480 units, and (480 + 32) >> 6 gives 8.
        // Wrapping and drawing both use this value, so measured and drawn widths agree.
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
};

bool isBreakableSpace(char32_t ch) {
    // 0x3000 is the ideographic space. The no-break space is not listed, so words joined by it
    // stay together.
    return ch == U' ' || ch == U'\t' || ch == 0x3000;
}

bool isCJK(char32_t ch) {
    // The range test comes before the cast, which would otherwise cut 0x20041 down to 0x41.
    // Characters beyond 0xFFFF are therefore treated as parts of words.
    return ch <= 0xFFFF && StringUtils::isCJKUnicode(static_cast<char16_t>(ch));
}

// The width is the sum of the advances of the text, so whatever adds or removes a character must
// change both.
struct Line {
    std::u32string text;
    int width = 0;
};

// Breaks the text into lines at newlines and, when maxWidth > 0, wraps words
// (a CJK character is a word of its own; a word wider than the line is split
// between characters). Spaces at a wrap point are dropped.
std::vector<Line> wrapText(const std::u32string& text, const Fonts& fonts, int maxWidth) {
    std::vector<Line> lines;
    // Measuring loads a glyph, so each distinct character is measured once per call. The values
    // hold only for this font and size.
    std::map<char32_t, int> advances;
    auto advanceOf = [&](char32_t ch) {
        auto it = advances.find(ch);
        if (it != advances.end()) return it->second;
        const int a = fonts.advance(ch);
        advances.emplace(ch, a);
        return a;
    };
    Line current;
    size_t i = 0;
    bool wrapped = false; // the current line began at a wrap, not at a newline
    auto finishLine = [&] {
        // Trailing spaces take no room at a wrap.
        while (!current.text.empty() && isBreakableSpace(current.text.back())) {
            // Takes off the same cached advance that was added, so the width stays exact.
            current.width -= advanceOf(current.text.back());
            current.text.pop_back();
        }
        lines.push_back(current);
        current = Line();
        wrapped = true;
    };
    while (i < text.size()) {
        const char32_t ch = text[i];
        // Unlike a wrap, a newline keeps trailing spaces and their width, and it ends empty lines
        // too: "a\n\nb" gives three lines.
        if (ch == U'\n') {
            lines.push_back(current);
            current = Line();
            wrapped = false;
            ++i;
            continue;
        }
        // Dropped without a break, so "\r\n" counts as one newline.
        if (ch == U'\r') {
            ++i;
            continue;
        }
        // The next token: a run of spaces, one CJK character, or a word.
        size_t end = i + 1;
        if (isBreakableSpace(ch)) {
            while (end < text.size() && isBreakableSpace(text[end])) ++end;
        } else if (!isCJK(ch)) {
            while (end < text.size() && text[end] != U'\n' && text[end] != U'\r' && !isBreakableSpace(text[end]) &&
                   !isCJK(text[end]))
                ++end;
        }
        int tokenWidth = 0;
        for (size_t k = i; k < end; ++k) tokenWidth += advanceOf(text[k]);

        // With 10 pixels per character and a maxWidth of 50, "aaa bbb" reaches 40 after the space;
        // "bbb" would make it 70, so the first line is trimmed to "aaa" at 30 and "bbb" opens the
        // next.
        if (maxWidth > 0 && current.width + tokenWidth > maxWidth) {
            if (isBreakableSpace(ch)) {
                // Spaces at the end of a line vanish.
                if (!current.text.empty()) finishLine();
                i = end;
                continue;
            }
            if (!current.text.empty()) finishLine();
            if (tokenWidth > maxWidth) {
                // A word wider than the line: as many characters as fit per line.
                for (size_t k = i; k < end; ++k) {
                    const int a = advanceOf(text[k]);
                    // The empty test lets a character wider than the whole line stand alone
                    // instead of producing an empty line before it.
                    if (!current.text.empty() && current.width + a > maxWidth) finishLine();
                    current.text.push_back(text[k]);
                    current.width += a;
                }
                // The rest of the split word stays in the open line, so later tokens can join it:
                // seven 10-pixel characters at a maxWidth of 50 leave two, with 30 pixels free.
                wrapped = false;
                i = end;
                continue;
            }
        }
        if (current.text.empty() && wrapped && isBreakableSpace(ch)) {
            // Spaces that begin a wrapped line are dropped.
            i = end;
            continue;
        }
        wrapped = false;
        current.text.append(text, i, end - i);
        current.width += tokenWidth;
        i = end;
    }
    // Pushed even when empty, so there is at least one line: empty text is one line high, and a
    // final newline adds an empty line.
    lines.push_back(current);
    return lines;
}

struct Layout {
    std::vector<Line> lines;
    int width = 0;
    int height = 0;
};

Layout layoutText(const std::u32string& text, const Fonts& fonts, int maxWidth, int maxHeight) {
    Layout layout;
    layout.lines = wrapText(text, fonts, maxWidth);
    if (maxHeight > 0) {
        // Only whole lines that fit the height are kept (always at least one).
        const size_t fit = std::max<size_t>(1, static_cast<size_t>(maxHeight / std::max(1, fonts.lineHeight)));
        if (layout.lines.size() > fit) layout.lines.resize(fit);
    }
    // Measured after the cut, so dropped lines do not widen the result.
    for (const Line& line : layout.lines) layout.width = std::max(layout.width, line.width);
    layout.height = static_cast<int>(layout.lines.size()) * fonts.lineHeight;
    return layout;
}

// Premultiplied "over": the colour (straight, 0..1) with coverage-scaled alpha.
inline void blendPixel(unsigned char* dst, const float rgb[3], float alpha) {
    if (alpha <= 0.0f) return;
    const float keep = 1.0f - alpha;
    for (int c = 0; c < 3; ++c) {
        // White at alpha 0.5 on an empty pixel gives 127.5, rounded to 128; the alpha byte below
        // gets the same 128, as premultiplied colour requires.
        const float v = rgb[c] * alpha * 255.0f + dst[c] * keep;
        dst[c] = static_cast<unsigned char>(std::min(255.0f, v + 0.5f));
    }
    const float a = alpha * 255.0f + dst[3] * keep;
    dst[3] = static_cast<unsigned char>(std::min(255.0f, a + 0.5f));
}

// Borrows the pixel buffer, which must hold width * height * 4 bytes and must not be reallocated
// while the canvas is in use.
struct Canvas {
    unsigned char* pixels;
    int width;
    int height;

    void drawCoverage(const FT_Bitmap& bitmap, int left, int top, const float rgb[3], float alpha) {
        // Only 8-bit coverage is handled. A glyph rendered in another format, such as a colour or
        // one-bit bitmap, is left out but still takes its advance.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + static_cast<int>(row);
            // Glyphs may reach past their advance or the line box, so rows and columns outside the
            // canvas are clipped here and below.
            if (y < 0 || y >= height) continue;
            // Rows are stepped by pitch, since FreeType may pad them beyond the glyph's width.
            const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + static_cast<int>(col);
                if (x < 0 || x >= width || src[col] == 0) continue;
                blendPixel(pixels + (static_cast<size_t>(y) * width + x) * 4, rgb,
                           alpha * static_cast<float>(src[col]) / 255.0f);
            }
        }
    }
};

// Draws one glyph at pen (x, baseline): its fill, or its stroked border.
void drawGlyph(Canvas& canvas, FT_Face face, FT_UInt index, int penX, int baseline, const float rgb[3], float alpha,
               FT_Stroker stroker) {
    if (!stroker) {
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return;
        const FT_GlyphSlot slot = face->glyph;
        // bitmap_top counts upwards from the baseline while rows count downwards, hence the
        // subtraction: a baseline of 20 and a top of 15 start at row 5.
        canvas.drawCoverage(slot->bitmap, penX + slot->bitmap_left, baseline - slot->bitmap_top, rgb, alpha);
        return;
    }
    // The stroker works on outlines, so embedded bitmaps are not accepted here. A glyph without an
    // outline gets no border, but the fill pass still draws it.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
    // The last argument of 1 makes each call free the glyph it replaces; on failure the old one
    // stays in place. Either way one glyph is left, and the FT_Done_Glyph below releases it.
    if (FT_Glyph_Stroke(&glyph, stroker, 1) == 0 &&
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        canvas.drawCoverage(bitmapGlyph->bitmap, penX + bitmapGlyph->left, baseline - bitmapGlyph->top, rgb, alpha);
    }
    FT_Done_Glyph(glyph);
}

} // namespace

std::string Device::resolveSystemFontFile(const std::string& fontName) {
    static std::mutex mutex;
    static std::map<std::string, std::string> cache;
    // Held during the font search as well, so a second thread asking for the same name waits and
    // then finds the answer in the cache.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(fontName);
    if (it != cache.end()) return it->second;

    const std::string name = stripFolderAndExtension(fontName);
    std::string file;
    if (name == "Helvetica-Bold")
        file = findFontFile("DejaVu Sans", "Bold");
    else if (name == "Helvetica" || name == "Arial")
        file = findFontFile("DejaVu Sans", "");
    else if (!name.empty())
        file = findFontFile(name, "");
    if (file.empty()) file = findFontFile(kFallbackFamily, "");
    // Keyed by the name as given, before stripping. An empty result is kept too, so a font
    // installed later is not noticed until the process restarts.
    cache.emplace(fontName, file);
    return file;
}

Size Device::calculateStringSize(const std::string& text, const std::string& fontName, int fontSize,
                                 const Size& constraint) {
    Fonts fonts;
    std::u32string utf32;
    // The default size of 12 must match the one in getTextureDataForText, or measured and drawn
    // text would differ.
    if (!fonts.open(fontName, fontSize > 0 ? fontSize : 12) || !StringUtils::UTF8ToUTF32(text, utf32)) return Size();
    // The fraction is cut off: 100.7 limits lines to 100 pixels, and 0.5 becomes 0, which means no
    // limit.
    const int maxW = constraint.width > 0 ? static_cast<int>(constraint.width) : 0;
    const int maxH = constraint.height > 0 ? static_cast<int>(constraint.height) : 0;
    const Layout layout = layoutText(utf32, fonts, maxW, maxH);
    // The padding that getTextureDataForText adds for a stroke is not part of this size.
    return Size(static_cast<float>(layout.width), static_cast<float>(layout.height));
}

std::vector<unsigned char> Device::getTextureDataForText(const char* text, const FontDefinition& definition, int align,
                                                         int& width, int& height, bool& hasPremultipliedAlpha) {
    if (!text) return {};
    std::u32string utf32;
    if (!StringUtils::UTF8ToUTF32(text, utf32)) return {};

    Fonts fonts;
    if (!fonts.open(definition._fontName, definition._fontSize > 0 ? definition._fontSize : 12)) return {};

    const unsigned constraintW =
        definition._dimensions.width > 0 ? static_cast<unsigned>(definition._dimensions.width) : 0;
    const unsigned constraintH =
        definition._dimensions.height > 0 ? static_cast<unsigned>(definition._dimensions.height) : 0;
    const Layout layout = layoutText(utf32, fonts, static_cast<int>(constraintW), static_cast<int>(constraintH));

    // RIGHT, 0x32, splits into vertical 3 and horizontal 2. Vertical values other than 1 and 3 act
    // as bottom, and horizontal values other than 2 and 3 as left.
    const int vertical = (align >> 4) & 0x0F;
    const int horizontal = align & 0x0F;
    int startY = 0;
    if (constraintH > static_cast<unsigned>(layout.height) && vertical != 1) {
        const int diff = static_cast<int>(constraintH) - layout.height;
        // For a 100-pixel constraint and 40 pixels of text the difference is 60, so centred text
        // starts at 30 and bottom text at 60.
        startY = vertical == 3 ? diff / 2 : diff;
    }
    // The box grows to the text when the text is larger, as with a single character wider than the
    // constraint, so it is not cut off at the side.
    const int boxW = (constraintW != 0 && constraintW > static_cast<unsigned>(layout.width))
                         ? static_cast<int>(constraintW)
                         : layout.width;
    const int boxH = (constraintH != 0 && constraintH > static_cast<unsigned>(layout.height))
                         ? static_cast<int>(constraintH)
                         : layout.height;
    const bool stroke = definition._stroke._strokeEnabled && definition._stroke._strokeSize > 0;
    const int pad = stroke ? static_cast<int>(std::ceil(definition._stroke._strokeSize)) : 0;
    const int bitmapW = boxW + 2 * pad;
    const int bitmapH = boxH + 2 * pad;
    // Empty text with neither a width constraint nor a stroke has width 0 and ends here. The limit
    // of 32767 lets both sizes pass unchanged through the int16_t casts at the end.
    if (bitmapW <= 0 || bitmapH <= 0 || bitmapW > 32767 || bitmapH > 32767 ||
        static_cast<long long>(bitmapW) * bitmapH > kMaxBitmapPixels)
        return {};

    // All zero is transparent black, the starting point that blendPixel's premultiplied sums need.
    std::vector<unsigned char> pixels(static_cast<size_t>(bitmapW) * bitmapH * 4, 0);
    Canvas canvas{pixels.data(), bitmapW, bitmapH};

    FT_Stroker stroker = nullptr;
    if (stroke) {
        // Failure here costs only the border: the fill pass still runs, and the padding already in
        // the bitmap size remains.
        if (FT_Stroker_New(textLibrary(), &stroker) != 0) stroker = nullptr;
        // The radius is in 1/64 pixel, so half of the size is size * 32: a stroke of 3 gives 96
        // units, or 1.5 pixels.
        if (stroker)
            // The stroke's full width is the stroke size, half of it outside the letters.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(definition._stroke._strokeSize * 32.0f),
                           FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const float fill[3] = {definition._fontFillColor.r / 255.0f, definition._fontFillColor.g / 255.0f,
                           definition._fontFillColor.b / 255.0f};
    const float fillAlpha = definition._fontAlpha / 255.0f;
    const float strokeRGB[3] = {definition._stroke._strokeColor.r / 255.0f, definition._stroke._strokeColor.g / 255.0f,
                                definition._stroke._strokeColor.b / 255.0f};
    const float strokeAlpha = definition._stroke._strokeAlpha / 255.0f;

    // Stroke pass first, fill pass over it.
    for (int pass = stroker ? 0 : 1; pass < 2; ++pass) {
        // Each pass starts again from the same position, so a fill lands inside its own border,
        // and no border covers the fill of a neighbouring letter.
        int lineTop = pad + startY;
        for (const Line& line : layout.lines) {
            // In a box of 100 pixels, a line of 40 starts at 60 when right-aligned and at 30 when
            // centred, plus the padding.
            int penX = pad;
            if (horizontal == 2)
                penX = pad + boxW - line.width;
            else if (horizontal == 3)
                penX = pad + (boxW - line.width) / 2;
            const int baseline = lineTop + fonts.ascender;
            for (char32_t ch : line.text) {
                FT_UInt index = 0;
                FT_Face face = fonts.faceFor(ch, &index);
                if (pass == 0)
                    drawGlyph(canvas, face, index, penX, baseline, strokeRGB, strokeAlpha, stroker);
                else
                    drawGlyph(canvas, face, index, penX, baseline, fill, fillAlpha, nullptr);
                // The same rounded advance that wrapText summed, so the pen moves by exactly
                // line.width over the line.
                penX += fonts.advance(ch);
            }
            lineTop += fonts.lineHeight;
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    width = static_cast<int16_t>(bitmapW);
    height = static_cast<int16_t>(bitmapH);
    hasPremultipliedAlpha = true;
    return pixels;
}

} // namespace gx
