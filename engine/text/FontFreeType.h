#pragma once

#include <string>

#include "engine/text/Font.h"

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace gx {

class Rect;

// The font over a TrueType (or other FreeType-readable) file: opens the face
// from memory, gives its atlas one glyph at a time (coverage, optionally with
// a stroked outline or as a distance field) and answers kerning questions.
// Fonts over one file share one copy of its bytes.
class FontFreeType : public Font {
public:
    static const int DistanceMapSpread = 3;

    // A font whose one reference goes to the atlas it builds (createFontAtlas
    // releases it); nullptr when the file cannot be read or opened, or the
    // face has no usable character map or size. An outline takes precedence
    // over a distance field: a font never makes both.
    [[nodiscard]] static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                              const char* customGlyphs, bool distanceFieldEnabled = false,
                                              int outline = 0);
    // Ends the FreeType library when it was started (the director's reset);
    // while fonts are alive it waits for a later call.
    static void shutdownFreeType();
    static bool isFreeTypeInitialized();

    [[nodiscard]] FontAtlas* createFontAtlas() override;
    int* getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const override;
    int getFontMaxHeight() const override { return _lineHeight; }

    int getFontAscender() const;
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;
    // The glyph's image (FreeType's own buffer, or with an outline a new
    // two-byte blend image the caller frees with delete[]), its size, its
    // rectangle relative to the pen and its advance; nullptr when invalid.
    unsigned char* getGlyphBitmap(unsigned code, long& outWidth, long& outHeight, Rect& outRect, int& xAdvance);
    // Copies a glyph image into a page of pageWidth x pageHeight pixels at
    // (x, y), clipped to the page: nothing is written outside it.
    void renderCharAt(unsigned char* dest, int x, int y, unsigned char* bitmap, long bitmapWidth, long bitmapHeight,
                      int pageWidth = 512, int pageHeight = 512);

    unsigned getEncoding() const { return _encoding; }
    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    float getOutlineSize() const { return _outlineSize; }
    const std::string& getFontName() const { return _fontName; }
    // Whether an outline blend image came from getGlyphBitmap (the caller owns it).
    bool ownsGlyphBitmaps() const { return _outlineSize > 0; }

    // Exposed for tests: the distance map of a coverage bitmap, (w + 6) x (h + 6) bytes.
    static unsigned char* makeDistanceMap(const unsigned char* img, long width, long height);

protected:
    FontFreeType(bool distanceFieldEnabled, int outline);
    ~FontFreeType() override;
    [[nodiscard]] bool createFontObject(const std::string& fontName, int fontSize);
    unsigned char* getGlyphBitmapWithOutline(unsigned code, long bbox[4]);

    FT_FaceRec_* _fontRef = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    unsigned _encoding;
    std::string _fontName;
    bool _distanceFieldEnabled = false;
    float _outlineSize = 0.0f;
    int _lineHeight = 0;
    FontAtlas* _fontAtlas = nullptr;
    GlyphCollection _usedGlyphs = GlyphCollection::LATIN1;
    std::string _customGlyphs;
};

} // namespace gx
