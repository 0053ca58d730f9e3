// TrueType fonts and their atlases: letters rasterised into 512 x 512 pages on
// demand, the page formats with and without outline, new pages as letters
// arrive, one upload per page touched, the purge announcements, and letters
// too large for a page kept inside it.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/base/EventCustom.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontFreeType.h"

namespace gx::test {
namespace {

using FontAtlasTest = TextTest;

// FreeType's own metrics of one character at a pixel size.
struct GlyphMetrics {
    int width = 0, height = 0, advance = 0;
};
// Reads the metrics straight from FreeType, independent of the engine, so the atlas tests have
// outside values to compare with. A failure at any step returns zeros in the three fields rather
// than reporting an error.
GlyphMetrics metricsOf(const std::string& file, int size, char32_t ch) {
    GlyphMetrics m;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return m;
    // The calls are chained so that each runs only if the one before it succeeded.
    // FT_Set_Char_Size takes sizes in 1/64 point, and at 72 dpi a point is a pixel, so size * 64
    // asks for exactly size pixels.
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
        FT_Set_Char_Size(face, size * 64, size * 64, 72, 72) == 0 &&
        FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) == 0) {
        // FreeType gives these metrics in 1/64 pixel; the shift drops the fraction, so 1000
        // becomes 15.
        m.width = static_cast<int>(face->glyph->metrics.width >> 6);
        m.height = static_cast<int>(face->glyph->metrics.height >> 6);
        m.advance = static_cast<int>(face->glyph->metrics.horiAdvance >> 6);
    }
    // The face stays null when the file can't be opened. An open face has to be closed before the
    // library that owns it.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return m;
}

// Every non-zero byte of the page lies inside some letter's rectangle.
bool inkOnlyInsideLetters(FontAtlas* atlas, int page) {
    // These bytes belong to the atlas's current page whatever the argument says, so page must be
    // the index of that current page. The callers pass 0 while there is one page, and pages - 1
    // once there are more.
    const unsigned char* data = atlas->getCurrentPageData();
    // Bytes per pixel, derived from the buffer size: 262144 / (512 * 512) gives 1 for a plain page
    // and 524288 / 262144 gives 2 for an outlined one.
    const int bytes = atlas->getCurrentPageDataSize() / (FontAtlas::kPageSize * FontAtlas::kPageSize);
    std::vector<unsigned char> covered(FontAtlas::kPageSize * FontAtlas::kPageSize, 0);
    for (const auto& entry : atlas->letterDefinitions()) {
        const FontLetterDefinition& d = entry.second;
        // Letters on other pages would mark the wrong pixels, and letters without an image, such
        // as the space, cover nothing.
        if (d.textureID != page || d.width <= 0) continue;
        for (int y = static_cast<int>(d.V); y < static_cast<int>(d.V + d.height); ++y)
            for (int x = static_cast<int>(d.U); x < static_cast<int>(d.U + d.width); ++x)
                covered[static_cast<size_t>(y * FontAtlas::kPageSize + x)] = 1;
    }
    // Coverage is kept per pixel while ink is tested per byte, so both bytes of a two-byte pixel
    // are checked against the same flag.
    for (int i = 0; i < FontAtlas::kPageSize * FontAtlas::kPageSize; ++i)
        for (int b = 0; b < bytes; ++b)
            if (data[i * bytes + b] != 0 && !covered[static_cast<size_t>(i)]) return false;
    return true;
}

TEST_F(FontAtlasTest, LettersAreDrawnOnceSideBySideWithAnEmptyBorder) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 24));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getPageCount(), 1);
    Texture2D* page = atlas->getTexture(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixelsWide(), 512);
    EXPECT_EQ(page->getPixelsHigh(), 512);
    EXPECT_EQ(page->getPixelFormat(), Texture2D::PixelFormat::A8);
    EXPECT_EQ(atlas->getCurrentPageDataSize(), 262144);

    // The result tells whether a new letter was added. The repeated A makes one definition, and
    // asking for A again on the next call adds nothing and returns false.
    EXPECT_TRUE(atlas->prepareLetterDefinitions(u"AA"));
    EXPECT_EQ(atlas->letterDefinitions().size(), 1u);
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u"A"));

    const GlyphMetrics a = metricsOf(dejaVuSansFile(), 24, U'A');
    FontLetterDefinition defA;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', defA));
    EXPECT_EQ(defA.U, 0.0f);
    EXPECT_EQ(defA.V, 0.0f);
    // The rectangle is the glyph plus one empty pixel on each side, so an 18 pixel wide glyph
    // would take 20.
    EXPECT_EQ(defA.width, static_cast<float>(a.width + 2));
    EXPECT_EQ(defA.height, static_cast<float>(a.height + 2));
    EXPECT_EQ(defA.xAdvance, a.advance);
    EXPECT_EQ(defA.textureID, 0);

    EXPECT_TRUE(atlas->prepareLetterDefinitions(u"B "));
    FontLetterDefinition defB;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'B', defB));
    // One more free column separates neighbouring rectangles: with a width of 20 for A, B starts
    // at column 21.
    EXPECT_EQ(defB.U, defA.width + 1);
    // The space: no image, but valid through its advance.
    FontLetterDefinition space;
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
    EXPECT_EQ(space.width, 0.0f);
    EXPECT_GT(space.xAdvance, 0);
    EXPECT_TRUE(inkOnlyInsideLetters(atlas, 0));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}

TEST_F(FontAtlasTest, AnOutlineMakesTwoBytePagesAndWinsOverADistanceField) {
    FontAtlas* plain = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 24));
    // The last two arguments ask for a distance field and an outline of 1 at the same time; the
    // checks below show that the outline is kept and the distance field dropped.
    FontAtlas* outlined =
        FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 24, GlyphCollection::DYNAMIC, nullptr, true, 1));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->getTexture(0)->getPixelFormat(), Texture2D::PixelFormat::AI88);
    // 512 * 512 pixels of two bytes each, twice the size of a plain page.
    EXPECT_EQ(outlined->getCurrentPageDataSize(), 524288);
    // An outline of 1 adds a pixel above and a pixel below the line, hence 2.
    EXPECT_EQ(outlined->getLineHeight(), plain->getLineHeight() + 2);
    auto* font = dynamic_cast<FontFreeType*>(outlined->getFont());
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->isDistanceFieldEnabled());
    EXPECT_EQ(font->getOutlineSize(), 1.0f);

    // Both passes of the outlined letter sit in its rectangle of the two-byte page.
    EXPECT_TRUE(outlined->prepareLetterDefinitions(u"Ag"));
    EXPECT_TRUE(inkOnlyInsideLetters(outlined, 0));
    // In each two-byte pixel the first byte holds the outline pass and the second the glyph pass.
    // The first 64 rows are enough, since the first row of letters starts at the top of the page
    // and the font is 24 pixels high.
    const unsigned char* data = outlined->getCurrentPageData();
    bool outlineByte = false, glyphByte = false;
    for (int i = 0; i < 512 * 64; ++i) {
        outlineByte |= data[i * 2] != 0;
        glyphByte |= data[i * 2 + 1] != 0;
    }
    EXPECT_TRUE(outlineByte);
    EXPECT_TRUE(glyphByte);

    // A font made directly with both keeps only the outline, so the page and the map agree.
    FontFreeType* both = FontFreeType::create(dejaVuSansFile(), 20, GlyphCollection::DYNAMIC, nullptr, true, 2);
    ASSERT_NE(both, nullptr);
    EXPECT_FALSE(both->isDistanceFieldEnabled());
    FontAtlas* bothAtlas = both->createFontAtlas();
    ASSERT_NE(bothAtlas, nullptr);
    EXPECT_TRUE(bothAtlas->prepareLetterDefinitions(u"XYZ"));
    EXPECT_TRUE(inkOnlyInsideLetters(bothAtlas, 0));
    // This atlas was made by the font directly and not through the cache, so it is given back with
    // release() instead of releaseFontAtlas.
    bothAtlas->release();

    FontAtlasCache::releaseFontAtlas(plain);
    FontAtlasCache::releaseFontAtlas(outlined);
}

TEST_F(FontAtlasTest, PagesAreAddedAsLettersArriveWithOneUploadPerPageTouched) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 90));
    ASSERT_NE(atlas, nullptr);
    // Three new letters prepared in one call share a page, so they cost one upload and not three.
    EXPECT_TRUE(atlas->prepareLetterDefinitions(u"ABC"));
    EXPECT_EQ(atlas->getUploadCount(), 1);
    FontLetterDefinition first;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', first));

    std::u16string many;
    // 94 printable ASCII characters and 64 from the upper part of Latin-1 make 158 letters, which
    // at 90 pixels can't fit on one page. A, B and C are among them but already have definitions.
    for (char16_t c = 0x21; c <= 0x7E; ++c) many.push_back(c);
    for (char16_t c = 0xC0; c <= 0xFF; ++c) many.push_back(c);
    // The counter runs on over the atlas's life, so the uploads of this call are the difference
    // from the value taken here.
    const int uploadsBefore = atlas->getUploadCount();
    EXPECT_TRUE(atlas->prepareLetterDefinitions(many));
    const int pages = atlas->getPageCount();
    ASSERT_GE(pages, 2);
    // Pages 0 .. last were touched by this call: one upload each.
    EXPECT_EQ(atlas->getUploadCount() - uploadsBefore, pages);
    FontLetterDefinition again;
    // Adding pages must not move earlier letters: A keeps its page and column.
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', again));
    EXPECT_EQ(again.textureID, 0);
    EXPECT_EQ(again.U, first.U);
    FontLetterDefinition last;
    // Letters are placed in the order of the text, so the last character, U+00FF, has to be on the
    // newest page. That is also the current page, the one whose bytes inkOnlyInsideLetters can
    // read.
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(many.back(), last));
    EXPECT_EQ(last.textureID, pages - 1);
    EXPECT_TRUE(inkOnlyInsideLetters(atlas, pages - 1));
    for (const auto& entry : atlas->letterDefinitions()) {
        EXPECT_LE(entry.second.U + entry.second.width, 512.0f);
        EXPECT_LE(entry.second.V + entry.second.height, 512.0f);
    }
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(FontAtlasTest, LettersLargerThanAPageAreClippedToIt) {
    // At 700 pixels a W is wider than a page and the row below no longer fits.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 700));
    ASSERT_NE(atlas, nullptr);
    // The code point U+00C5, an A with a ring above, adds a letter taller than a plain capital to
    // the wide W and M and the descending g.
    EXPECT_TRUE(atlas->prepareLetterDefinitions(u"Wg\u00C5M"));
    for (const auto& entry : atlas->letterDefinitions()) {
        const FontLetterDefinition& d = entry.second;
        EXPECT_GE(d.U, 0.0f);
        EXPECT_GE(d.V, 0.0f);
        // The code unit is printed as a number so that a failure tells which letter left the page.
        EXPECT_LE(d.U + d.width, 512.0f) << static_cast<int>(entry.first);
        EXPECT_LE(d.V + d.height, 512.0f) << static_cast<int>(entry.first);
        EXPECT_LT(d.textureID, atlas->getPageCount());
    }
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(FontAtlasTest, OnlyAtlasesOfSeveralPagesAnnounceAPurge) {
    // Records the announcements in order, each with the atlas sent as user data. The listeners
    // hold a reference to this vector, so they have to be removed before it goes out of scope.
    std::vector<std::pair<std::string, void*>> events;
    EventDispatcher* dispatcher = director->getEventDispatcher();
    auto* purge = dispatcher->addCustomEventListener(
        FontAtlas::CMD_PURGE_FONTATLAS, [&](EventCustom* e) { events.emplace_back("purge", e->getUserData()); });
    auto* reset = dispatcher->addCustomEventListener(
        FontAtlas::CMD_RESET_FONTATLAS, [&](EventCustom* e) { events.emplace_back("reset", e->getUserData()); });

    FontAtlas* onePage = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 20));
    ASSERT_NE(onePage, nullptr);
    onePage->purgeTexturesAtlas();
    EXPECT_TRUE(events.empty());

    // At 200 pixels a page holds only a few capitals, so the alphabet is sure to need more than
    // one.
    FontAtlas* twoPages = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 200));
    ASSERT_NE(twoPages, nullptr);
    std::u16string letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c) letters.push_back(c);
    twoPages->prepareLetterDefinitions(letters);
    ASSERT_GE(twoPages->getPageCount(), 2);
    // Both atlases are in the cache at this point. Exactly two events, both naming twoPages, show
    // that the one-page atlas stays silent here as well, and that the purge is announced before
    // the reset.
    FontAtlasCache::purgeCachedData();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (std::pair<std::string, void*>("purge", twoPages)));
    EXPECT_EQ(events[1], (std::pair<std::string, void*>("reset", twoPages)));

    dispatcher->removeEventListener(purge);
    dispatcher->removeEventListener(reset);
    FontAtlasCache::releaseFontAtlas(onePage);
    FontAtlasCache::releaseFontAtlas(twoPages);
}

TEST_F(FontAtlasTest, GlyphCollectionsAndKerning) {
    struct Case {
        GlyphCollection glyphs;
        size_t letters;
    };
    // DYNAMIC starts with no letters because they are added on request, while the other two
    // collections are prepared when the atlas is created. Printable ASCII is 0x20 to 0x7E, which
    // is 95 characters with the space.
    for (const Case& c : {Case{GlyphCollection::DYNAMIC, 0}, Case{GlyphCollection::PRINTABLE_ASCII, 95},
                          Case{GlyphCollection::LATIN1, 189}}) {
        FontFreeType* font = FontFreeType::create(dejaVuSansFile(), 16, c.glyphs, nullptr);
        ASSERT_NE(font, nullptr);
        FontAtlas* atlas = font->createFontAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->letterDefinitions().size(), c.letters) << static_cast<int>(c.glyphs);
        atlas->release();
    }
    // A custom collection needs its glyphs.
    EXPECT_EQ(FontFreeType::create(dejaVuSansFile(), 16, GlyphCollection::CUSTOM, nullptr), nullptr);
    EXPECT_EQ(FontFreeType::create("/no/such/font.ttf", 16, GlyphCollection::DYNAMIC, nullptr), nullptr);

    FontFreeType* font = FontFreeType::create(dejaVuSansFile(), 40, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    // Starts at a value the call can't produce, so the 1 expected below must have been written by
    // it.
    int count = -1;
    // The array belongs to the caller and is freed with delete[]. It has one entry per character,
    // each the kerning against the character before it, so the first entry is 0.
    int* one = font->getHorizontalKerningForTextUTF16(u"A", count);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(one[0], 0);
    delete[] one;
    int* pair = font->getHorizontalKerningForTextUTF16(u"AV", count);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pair[0], 0);
    // The pair's kerning is stored at its second character and must equal what the single-pair
    // lookup gives.
    EXPECT_EQ(pair[1], font->getHorizontalKerningForChars(u'A', u'V'));
    delete[] pair;
    // Empty text gives a null pointer and no array, so there is nothing to free.
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    atlas->release();
}

TEST_F(FontAtlasTest, TheFontEngineEndsOnlyWhenNoFontLives) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 22));
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(FontFreeType::isFreeTypeInitialized());
    // With a font alive the shutdown leaves the engine running, and letters not yet rasterised can
    // still be added afterwards.
    FontFreeType::shutdownFreeType();
    EXPECT_TRUE(FontFreeType::isFreeTypeInitialized());
    EXPECT_TRUE(atlas->prepareLetterDefinitions(u"still works"));
    // Drops the last font, which is what lets the second shutdown take effect. The test therefore
    // depends on no other font being alive in the process at this point.
    FontAtlasCache::releaseFontAtlas(atlas);
    FontFreeType::shutdownFreeType();
    EXPECT_FALSE(FontFreeType::isFreeTypeInitialized());
    // The next font starts it again.
    FontAtlas* again = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 22));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->prepareLetterDefinitions(u"A"));
    FontAtlasCache::releaseFontAtlas(again);
}

TEST_F(FontAtlasTest, DistanceMapsFrameTheGlyphAndMarkItsInside) {
    // A 6 x 6 block of full coverage in columns and rows 2 to 7 of a 10 x 10 image.
    std::vector<unsigned char> square(10 * 10, 0);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x) square[static_cast<size_t>(y * 10 + x)] = 255;
    unsigned char* map = FontFreeType::makeDistanceMap(square.data(), 10, 10);
    ASSERT_NE(map, nullptr);
    // The map is wider than the image by a margin of 3 on each side: 10 + 2 * 3.
    const int w = 16;
    // By the formula of distanceMapBySearch this pixel is 3 away from the nearest empty one, which
    // gives 128 + 16 * 3 = 176. The pixel at column 0 is 5 away from the square and gives 128 - 80
    // = 48.
    EXPECT_GT(map[5 * w + 8], 128);  // inside the square (shifted right by 3)
    EXPECT_LT(map[5 * w + 0], 128);  // left of it
    EXPECT_LT(map[15 * w + 15], 64); // far corner
    delete[] map;
}

// The distance map by the definition: for each pixel, the exact distance to the nearest pixel
// centre on the other side of the half-coverage edge, found by looking at every pixel.
std::vector<unsigned char> distanceMapBySearch(const std::vector<unsigned char>& img, long width, long height) {
    const long spread = FontFreeType::DistanceMapSpread;
    const long w = width + 2 * spread, h = height + 2 * spread;
    // Pixels outside the source image count as empty. The copy below shifts columns right by
    // spread and leaves row numbers as they are, so source pixel (x, y) lands at (x + spread, y),
    // matching the layout makeDistanceMap produces.
    std::vector<double> cover(static_cast<size_t>(w * h), 0.0);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            cover[static_cast<size_t>(y * w + x + spread)] = img[static_cast<size_t>(y * width + x)] / 255.0;
    std::vector<unsigned char> out(static_cast<size_t>(w * h));
    for (long i = 0; i < w * h; ++i) {
        const double c = cover[static_cast<size_t>(i)];
        // Larger than any squared distance in the small images used here, so an unchanged value
        // means that no pixel lies on the other side.
        double best = 1e6;
        for (long o = 0; o < w * h; ++o) {
            // Pixels on the same side of half coverage hold no edge between them and are skipped.
            if ((cover[static_cast<size_t>(o)] >= 0.5) == (c >= 0.5)) continue;
            const double dx = static_cast<double>(o % w - i % w), dy = static_cast<double>(o / w - i / w);
            best = std::min(best, dx * dx + dy * dy);
        }
        // Without an opposite pixel the distance becomes 1000, far past the range of the map. This
        // happens for the empty image, whose map is therefore 0 throughout; a full image still has
        // its empty margin to measure against.
        const double d = best >= 1e6 ? 1e3 : std::sqrt(best);
        // Distances run between pixel centres, so half a pixel is taken off to reach the edge and
        // the pixel's own coverage moves it by a fraction. A lone pixel of value 200 has coverage
        // 0.784 and d = 1, so inside is 0.784 and the result 128 + 12.5, stored as 140. Its empty
        // neighbour has outside = 1 and gets 112.
        const double inside = c >= 0.5 ? std::max(0.0, d - 0.5 + (c - 0.5)) : 0.0;
        const double outside = c < 0.5 ? std::max(0.0, d - 0.5 + (0.5 - c)) : 0.0;
        out[static_cast<size_t>(i)] =
            static_cast<unsigned char>(std::clamp(128.0 - 16.0 * (outside - inside), 0.0, 255.0));
    }
    return out;
}

// An n x n anti-aliased ring, the kind of coverage a round letter gives.
std::vector<unsigned char> ringCoverage(int n) {
    std::vector<unsigned char> cover(static_cast<size_t>(n * n), 0);
    // For n = 24 the centre is 12, the outer radius 10.8 and the inner 6; for n = 256 they are
    // 128, 115.2 and 64.
    const double centre = n / 2.0, outer = n * 0.45, inner = n * 0.25;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measures from the middle of the pixel, hence the added 0.5.
            const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // Each edge is a ramp one pixel wide, and the smaller of the two applies. A pixel
            // centre exactly on an edge gets 0.5, stored as 127.
            const double a = std::min(std::clamp(outer - r + 0.5, 0.0, 1.0), std::clamp(r - inner + 0.5, 0.0, 1.0));
            cover[static_cast<size_t>(y * n + x)] = static_cast<unsigned char>(a * 255);
        }
    return cover;
}

TEST_F(FontAtlasTest, DistanceMapsAreTheExactNearestEdgeDistances) {
    struct Case {
        const char* what;
        long width, height;
        std::vector<unsigned char> cover;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", 5, 4, std::vector<unsigned char>(20, 0)});
    cases.push_back({"full", 4, 5, std::vector<unsigned char>(20, 255)});
    // The braces make a vector of a single byte with the value 200, partial coverage above one
    // half, and not 200 bytes.
    cases.push_back({"one pixel", 1, 1, {200}});
    cases.push_back({"ring", 24, 24, ringCoverage(24)});
    std::vector<unsigned char> noise(31 * 17);
    // The seed is fixed, so the noise is the same on each run and a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition, and the top byte of each state is used.
    // Unequal sides make a mix-up of width and height show.
    uint32_t seed = 7;
    for (unsigned char& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<unsigned char>(seed >> 24);
    }
    cases.push_back({"noise, wider than high", 31, 17, noise});
    // A real letter of the game's kind: 'g' of DejaVu Sans at 40 pixels.
    FontFreeType* font = FontFreeType::create(dejaVuSansFile(), 40, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_NE(font, nullptr);
    long gw = 0, gh = 0;
    Rect rect;
    int advance = 0;
    const unsigned char* glyph = font->getGlyphBitmap('g', gw, gh, rect, advance);
    ASSERT_NE(glyph, nullptr);
    ASSERT_GT(gw * gh, 100);
    // The pixels are copied while the font is still held, so the case doesn't depend on the font's
    // own buffer after the release below.
    cases.push_back({"letter g", gw, gh, std::vector<unsigned char>(glyph, glyph + gw * gh)});
    font->release();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> expected = distanceMapBySearch(c.cover, c.width, c.height);
        unsigned char* map = FontFreeType::makeDistanceMap(c.cover.data(), c.width, c.height);
        ASSERT_NE(map, nullptr);
        // Reads as many bytes as the reference has, so the map must hold (width + 2 * spread) *
        // (height + 2 * spread) of them. The comparison is byte for byte with no tolerance, so the
        // fast version has to round as the search does.
        const std::vector<unsigned char> actual(map, map + expected.size());
        delete[] map;
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(FontAtlasTest, ALargeLetterGetsItsDistanceMapWithoutStallingAFrame) {
    // 256 x 256 pixels: a search over every pair takes seconds; a transform linear in the pixel
    // count takes a few milliseconds even unoptimised. CPU time, so other load does not count.
    const std::vector<unsigned char> cover = ringCoverage(256);
    const std::clock_t start = std::clock();
    unsigned char* map = FontFreeType::makeDistanceMap(cover.data(), 256, 256);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    ASSERT_NE(map, nullptr);
    const long w = 256 + 2 * FontFreeType::DistanceMapSpread;
    // Column 131 of the map is column 128 of the image. The hole's edge is about 63 pixels away,
    // well past the 8 at which the value reaches 0.
    EXPECT_EQ(map[128 * w + 128 + 3], 0);  // the hole's centre, far outside the ring
    // Image column 38 lies 89.5 from the centre, almost midway between the radii 64 and 115.2.
    // Both edges are over 25 pixels away, so the value is capped at 255.
    EXPECT_EQ(map[128 * w + 38 + 3], 255); // the middle of the ring's band, far from either edge
    delete[] map;
    EXPECT_LT(seconds, 0.5);
}

} // namespace
} // namespace gx::test
