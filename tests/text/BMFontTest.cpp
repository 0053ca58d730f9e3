// Bitmap fonts: control files in text and binary form read into glyphs,
// kerning pairs, line height and page images; the configuration cache; the
// atlas built from them; and malformed files rejected or skipped safely.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontFNT.h"

namespace gx::test {
namespace {

// Each test gets a folder of its own with the font "double_font" in text and binary form, holding
// one kerning pair: A before V, -3. Expected values come from the record that the writer returns,
// so the tests compare what was parsed with what was written.
class BMFontTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        dir = makeTempDir("bmfont");
        ASSERT_FALSE(dir.empty());
        BMFontRecipe recipe;
        recipe.fontFile = dejaVuSansFile();
        recipe.kernings = {{{U'A', U'V'}, -3}};
        font = writeBMFont(dir, "double_font", recipe);
        ASSERT_FALSE(font.glyphs.empty());
    }
    void TearDown() override {
        // The configuration cache outlasts a single test, so its entries are dropped together with
        // the files they were read from.
        FNTConfigRemoveCache();
        removeTree(dir);
        TextTest::TearDown();
    }
    // A configuration parsed from text, with the page image beside this folder.
    BMFontConfiguration* parseText(const std::string& text) {
        // No file x.fnt is written. The path only tells the parser which folder the page images
        // are in, so a page "b.png" comes back as dir + "b.png".
        return BMFontConfiguration::createWithData(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                                   dir + "x.fnt");
    }

    std::string dir;
    BMFontFiles font;
};

TEST_F(BMFontTest, TextAndBinaryFormsReadTheSameFont) {
    for (const std::string& file : {font.textFnt, font.binaryFnt}) {
        SCOPED_TRACE(file);
        BMFontConfiguration* config = FNTConfigLoadFile(file);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->getCommonHeight(), font.lineHeight);
        EXPECT_EQ(config->getAtlasName(), font.pages[0]);
        // Both sizes have to match: the definitions show that no glyph was lost or read twice, the
        // character set that no id was repeated.
        EXPECT_EQ(config->getFontDefs().size(), font.glyphs.size());
        EXPECT_EQ(config->getCharacterSet()->size(), font.glyphs.size());
        for (const BMFontDef& def : config->getFontDefs()) {
            // at() throws for an id the writer did not produce, so an invented character fails the
            // test too.
            const BMFontGlyph& g = font.glyphs.at(def.charID);
            EXPECT_EQ(def.rect.origin.x, static_cast<float>(g.x));
            EXPECT_EQ(def.rect.origin.y, static_cast<float>(g.y));
            EXPECT_EQ(def.rect.size.width, static_cast<float>(g.width));
            EXPECT_EQ(def.rect.size.height, static_cast<float>(g.height));
            EXPECT_EQ(def.xOffset, g.xoffset);
            EXPECT_EQ(def.yOffset, g.yoffset);
            EXPECT_EQ(def.xAdvance, g.xadvance);
        }
        const auto& kerning = config->getKerningDictionary();
        // The key holds the first id in the high 16 bits and the second in the low 16. For A (65)
        // and V (86) that is 65 * 65536 + 86 = 4259926.
        ASSERT_EQ(kerning.count((65u << 16) | 86u), 1u);
        EXPECT_EQ(kerning.at((65u << 16) | 86u), -3);
    }
    // Padding: text "1,2,3,4" is top, right, bottom, left; binary bytes 7..10 likewise.
    const BMFontPadding& text = FNTConfigLoadFile(font.textFnt)->getPadding();
    EXPECT_EQ(text.top, 1);
    EXPECT_EQ(text.right, 2);
    EXPECT_EQ(text.bottom, 3);
    EXPECT_EQ(text.left, 4);
}

TEST_F(BMFontTest, TheCacheParsesEachNameOnceUntilRemoved) {
    BMFontConfiguration* first = FNTConfigLoadFile(font.textFnt);
    ASSERT_NE(first, nullptr);
    // The same pointer means that the stored configuration was handed out again, not an equal one
    // parsed anew.
    EXPECT_EQ(FNTConfigLoadFile(font.textFnt), first);
    const int height = first->getCommonHeight();
    // A changed file is not read again while cached...
    std::string changed = font.textContent;
    // "lineHeight=" has 11 characters, and the digits of the parsed height are added so that the
    // old value is replaced whole. A height of 24 would replace 13 characters.
    changed.replace(changed.find("lineHeight="), 11 + std::to_string(height).size(), "lineHeight=77");
    writeText(font.textFnt, changed);
    EXPECT_EQ(FNTConfigLoadFile(font.textFnt)->getCommonHeight(), height);
    // ...and is after the cache went.
    FNTConfigRemoveCache();
    EXPECT_EQ(FNTConfigLoadFile(font.textFnt)->getCommonHeight(), 77);
}

// A bad line costs only that line: each case in the table still gives a configuration, with the
// number of glyph definitions and the line height listed beside it. Null is kept for data that
// cannot be a font file at all, and for a file that is missing.
TEST_F(BMFontTest, TextFormEdgeCases) {
    const std::string page = "page id=0 file=\"double_font_0.png\"\n";
    struct Case {
        const char* what;
        std::string text;
        size_t defs;
        int height;
    };
    // The keys take 67 characters and the filler 500, so the line is 567 long without its line
    // feed. The keys alone would make a complete glyph; a count of 0 therefore shows that the
    // whole line was dropped, not just its tail.
    const std::string longLine =
        "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 " + std::string(500, 'x') + "\n";
    const Case cases[] = {
        {"last line without a line feed is ignored",
         "common lineHeight=20\n" + page + "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5", 0, 20},
        {"chars count is not a character",
         "common lineHeight=20\nchars count=10\nchar id=65 x=1 y=2 width=3 height=4 xoffset=-2 yoffset=0 "
         "xadvance=5\n",
         1, 20},
        {"a line longer than 511 characters is skipped", "common lineHeight=20\n" + longLine, 0, 20},
        {"a char line without its keys is skipped", "common lineHeight=20\nchar id=65 x=1 y=2\nchar\n", 0, 20},
        {"a common line without a value keeps the height 0", "common lineHeight=\n", 0, 0},
        {"carriage returns are harmless",
         "common lineHeight=21\r\nchar id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\r\n", 1, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMFontConfiguration* config = parseText(c.text);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->getFontDefs().size(), c.defs);
        EXPECT_EQ(config->getCommonHeight(), c.height);
    }
    // Tied to the order of the table: index 1 has to remain the case with xoffset=-2, which shows
    // that a negative offset keeps its sign.
    BMFontConfiguration* offsets = parseText(cases[1].text);
    EXPECT_EQ(offsets->getFontDefs()[0].xOffset, -2);

    // Two page lines for one page: the second image is used.
    BMFontConfiguration* twoPages =
        parseText("page id=0 file=\"a.png\"\npage id=0 file=\"b.png\"\ninfo face=\"x\" size=1\n");
    ASSERT_NE(twoPages, nullptr);
    EXPECT_EQ(twoPages->getAtlasName(), dir + "b.png");

    // A page name longer than 254 characters keeps its first 254.
    const std::string longName = std::string(250, 'p') + "abcdefgh.png";
    BMFontConfiguration* longPage = parseText("page id=0 file=\"" + longName + "\"\n");
    ASSERT_NE(longPage, nullptr);
    // The name has 250 + 12 = 262 characters, so the cut at 254 keeps the 250 letters and "abcd"
    // and loses the extension. The folder is put in front afterwards and does not count towards
    // the limit.
    EXPECT_EQ(longPage->getAtlasName(), dir + longName.substr(0, 254));
    ASSERT_EQ(longPage->getPageNames().size(), 1u);
    EXPECT_EQ(longPage->getPageNames().at(0), dir + std::string(250, 'p') + "abcd");

    // Empty data, or data starting with a zero byte, gives no configuration.
    EXPECT_EQ(parseText(""), nullptr);
    // The explicit length 5 keeps the bytes behind the zero. Without it the string would end at
    // the zero and repeat the empty case.
    EXPECT_EQ(parseText(std::string("\0abc\n", 5)), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(dir + "missing.fnt"), nullptr);
}

TEST_F(BMFontTest, BinaryFormEdgeCases) {
    // The signature and a version byte with no blocks behind them are already a valid file, one
    // without glyphs.
    const std::vector<unsigned char> header = {'B', 'M', 'F', 3};
    BMFontConfiguration* empty = BMFontConfiguration::createWithData(header.data(), header.size(), dir + "e.fnt");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getFontDefs().empty());
    EXPECT_TRUE(empty->getCharacterSet()->empty());

    // A kerning block of 30 bytes holds three pairs.
    std::vector<unsigned char> kerning = header;
    // A block is a type byte, a length of four bytes with the lowest first, and then its content.
    // Type 5 holds kerning pairs of ten bytes each: four for the first id, four for the second,
    // two for the amount.
    kerning.push_back(5);
    const unsigned char size30[] = {30, 0, 0, 0};
    kerning.insert(kerning.end(), size30, size30 + 4);
    for (int i = 0; i < 3; ++i) {
        // The last two bytes read 0xFFFD, which is -3 as a signed 16-bit number. The first id runs
        // from 65 to 67, so the three pairs get three different keys in the dictionary.
        const unsigned char pair[] = {static_cast<unsigned char>(65 + i), 0, 0, 0, 86, 0, 1, 0, 0xFD, 0xFF};
        kerning.insert(kerning.end(), pair, pair + 10);
    }
    BMFontConfiguration* pairs = BMFontConfiguration::createWithData(kerning.data(), kerning.size(), dir + "k.fnt");
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->getKerningDictionary().size(), 3u);
    // The second id keeps its low 16 bits only (0x10056 -> 0x56); the amount is sign-extended.
    EXPECT_EQ(pairs->getKerningDictionary().at((65u << 16) | 86u), -3);

    // A block that runs past the end of the data rejects the file.
    std::vector<unsigned char> overrun = font.binaryContent;
    // The last block still states its full length while three of its bytes are gone.
    overrun.resize(overrun.size() - 3);
    EXPECT_EQ(BMFontConfiguration::createWithData(overrun.data(), overrun.size(), dir + "o.fnt"), nullptr);
    std::vector<unsigned char> cutHeader = header;
    // Here the length itself is cut short: one of its four bytes follows the type.
    cutHeader.push_back(4);
    cutHeader.push_back(20);
    EXPECT_EQ(BMFontConfiguration::createWithData(cutHeader.data(), cutHeader.size(), dir + "c.fnt"), nullptr);
}

TEST_F(BMFontTest, TheAtlasTakesLettersFromTheFileAndKerningFromItsPairs) {
    FontFNT* fnt = FontFNT::create(font.textFnt);
    ASSERT_NE(fnt, nullptr);
    FontAtlas* atlas = fnt->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLineHeight(), static_cast<float>(font.lineHeight));
    EXPECT_EQ(atlas->getPageCount(), 1);
    const BMFontGlyph& a = font.glyphs.at(U'A');
    FontLetterDefinition def;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', def));
    EXPECT_EQ(def.U, static_cast<float>(a.x));
    EXPECT_EQ(def.V, static_cast<float>(a.y));
    EXPECT_EQ(def.width, static_cast<float>(a.width));
    EXPECT_EQ(def.offsetX, static_cast<float>(a.xoffset));
    EXPECT_EQ(def.offsetY, static_cast<float>(a.yoffset));
    EXPECT_EQ(def.xAdvance, a.xadvance);
    EXPECT_FALSE(atlas->prepareLetterDefinitions(u"xyz"));

    int count = 0;
    // The caller owns the returned array and frees it with delete[]. Its length comes back through
    // count, one entry for each character.
    int* av = fnt->getHorizontalKerningForTextUTF16(u"AV", count);
    ASSERT_NE(av, nullptr);
    // Element i is the kerning placed before letter i (the same order as TrueType fonts).
    EXPECT_EQ(count, 2);
    EXPECT_EQ(av[0], 0);
    EXPECT_EQ(av[1], -3);
    delete[] av;
    // Pairs are ordered. The font lists A before V but not V before A, so the reversed text gets
    // zeros in place of a missing array.
    int* va = fnt->getHorizontalKerningForTextUTF16(u"VA", count);
    EXPECT_EQ(va[0], 0);
    EXPECT_EQ(va[1], 0);
    delete[] va;
    EXPECT_EQ(fnt->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    // This atlas came from createFontAtlas() and not from the cache, so the test gives up its
    // reference directly.
    atlas->release();

    // An empty binary font loads but builds no atlas; a missing page image gives no font.
    writeFile(dir + "empty.fnt", std::vector<unsigned char>{'B', 'M', 'F', 3});
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(dir + "empty.fnt"), nullptr);
    writeText(dir + "nopage.fnt", "common lineHeight=20\npage id=0 file=\"gone.png\"\n"
                                  "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5\n");
    EXPECT_EQ(FontFNT::create(dir + "nopage.fnt"), nullptr);
}

// File values are pixels, and a content scale of 2 halves the rectangle: x 64 becomes 32, y 8
// becomes 4, 20 x 30 becomes 10 x 15. The image offset (10, 6) is halved as well and adds (5, 3).
// The letter's own offset 3 and advance 22 stay as written.
TEST_F(BMFontTest, ContentScaleDividesRectanglesButNotOffsets) {
    RenderContext::setContentScaleFactor(2.0f);
    // Only the control file is new; the page image is the one that SetUp() wrote.
    writeText(dir + "scaled.fnt", "common lineHeight=40\npage id=0 file=\"double_font_0.png\"\n"
                                  "char id=65 x=64 y=8 width=20 height=30 xoffset=3 yoffset=4 xadvance=22\n");
    FontFNT* fnt = FontFNT::create(dir + "scaled.fnt", Vec2(10, 6));
    ASSERT_NE(fnt, nullptr);
    FontAtlas* atlas = fnt->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    FontLetterDefinition def;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', def));
    EXPECT_EQ(def.U, 32.0f + 5.0f); // plus the image offset in points
    EXPECT_EQ(def.V, 4.0f + 3.0f);
    EXPECT_EQ(def.width, 10.0f);
    EXPECT_EQ(def.height, 15.0f);
    EXPECT_EQ(def.offsetX, 3.0f);
    EXPECT_EQ(def.xAdvance, 22);
    atlas->release();
    // The scale is shared by everything drawn or built later, so the director's own value goes
    // back.
    RenderContext::setContentScaleFactor(director->getContentScaleFactor());
}

TEST_F(BMFontTest, SeveralPagesBecomeSeveralTextures) {
    BMFontRecipe recipe;
    recipe.fontFile = dejaVuSansFile();
    recipe.pages = 2;
    const BMFontFiles two = writeBMFont(dir, "two_pages", recipe);
    for (const std::string& file : {two.textFnt, two.binaryFnt}) {
        SCOPED_TRACE(file);
        FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(file);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getPageCount(), 2);
        for (const auto& g : two.glyphs) {
            FontLetterDefinition def;
            // The atlas looks letters up by 16-bit code. Glyphs it has no letter for are passed
            // over, so the check covers the letters it did take in.
            if (!atlas->getLetterDefinitionForChar(static_cast<char16_t>(g.first), def)) continue;
            // The page number in the file serves as the index of the texture in the atlas.
            EXPECT_EQ(def.textureID, g.second.page);
        }
        // An atlas obtained from the cache goes back through the cache, so that its entry can go
        // with the last user.
        FontAtlasCache::releaseFontAtlas(atlas);
    }
}

} // namespace
} // namespace gx::test
