// The font-atlas cache: keys built from the font description, atlases shared
// between users and released with the last one; character-map fonts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontCharMap.h"
#include "engine/text/FontFNT.h"
#include "engine/text/FontFreeType.h"

namespace gx::test {
namespace {

// The atlas cache is shared between tests, so each test gives back the atlases it took. TearDown()
// here clears only the parsed font configurations and the folder.
class FontAtlasCacheTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        dir = makeTempDir("atlascache");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        FNTConfigRemoveCache();
        removeTree(dir);
        TextTest::TearDown();
    }
    // A 120 x 64 image of 12 x 32 cells (two rows of ten).
    std::string writeCharMap(const std::string& name) {
        RGBAImage image(120, 64);
        image.fill(0, 0, 120, 64, 255, 255, 255, 255);
        writePng(dir + name, image);
        // The full path is returned because it is also the key of the image in the texture cache.
        return dir + name;
    }
    std::string dir;
};

TEST_F(FontAtlasCacheTest, KeysAreBuiltFromTheFontDescription) {
    struct Case {
        TTFConfig config;
        const char* key;
    };
    // The flag set to true puts "df" in front of the size, but an outline overrules it: the fourth
    // case passes both true and 1 and gets "24_outline_1" without "df". The glyph collection does
    // not appear in the key.
    const Case cases[] = {
        {TTFConfig("fonts/a.ttf", 24), "fonts/a.ttf24_outline_0"},
        {TTFConfig("fonts/a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, true), "fonts/a.ttfdf24_outline_0"},
        {TTFConfig("fonts/a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, false, 2), "fonts/a.ttf24_outline_2"},
        {TTFConfig("fonts/a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, true, 1), "fonts/a.ttf24_outline_1"},
        {TTFConfig("a.ttf", 24), "a.ttf24_outline_0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FontAtlasCache::keyForTTF(c.config), c.key);
    EXPECT_EQ(FontAtlasCache::generateFontName("double_font.fnt", 0, false), "double_font.fnt0");
    // The closing "0" follows the first character directly, so 46 reads as 460.
    EXPECT_EQ(FontAtlasCache::keyForCharMap("fps.png", 12, 32, 46), "name:fps.png_12_32_460");
    // Long names are cut to 249 characters before the trailing "0".
    const std::string longKey = FontAtlasCache::keyForCharMap(std::string(300, 'n'), 12, 32, 46);
    // "name:" and 300 letters are 305 characters before the sizes even begin, so the cut applies
    // and the key has 249 + 1 = 250.
    EXPECT_EQ(longKey.size(), 250u);
    EXPECT_EQ(longKey.back(), '0');
    // The texture key holds the full decimal values.
    auto* texture = new Texture2D();
    std::vector<unsigned char> px(4 * 4, 255);
    ASSERT_TRUE(texture->initWithData(px.data(), 16, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    // The largest int and its negative show that long numbers enter the key whole. The texture's
    // name is read at run time, as it is not known beforehand.
    EXPECT_EQ(FontAtlasCache::keyForCharMap(texture, 2147483647, -2147483647, 46),
              "name:" + std::to_string(texture->getName()) + "_2147483647_-2147483647_460");
    texture->release();
}

TEST_F(FontAtlasCacheTest, AtlasesAreSharedAndGoWithTheirLastUser) {
    BMFontRecipe recipe;
    recipe.fontFile = dejaVuSansFile();
    recipe.chars = U"AB";
    const BMFontFiles font = writeBMFont(dir, "double_font", recipe);
    // Other atlases may already be cached, so later checks compare with this size and not with 0.
    const size_t before = FontAtlasCache::size();

    FontAtlas* first = FontAtlasCache::getFontAtlasFNT(font.textFnt);
    ASSERT_NE(first, nullptr);
    // Another image offset still shares the atlas made for the first.
    FontAtlas* second = FontAtlasCache::getFontAtlasFNT(font.textFnt, Vec2(5, 5));
    EXPECT_EQ(first, second);
    // Two users make a count of 2: the cache's own entry adds no reference, which is why the
    // second release below removes it.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // The key of a bitmap font is its path followed by the size 0.
    EXPECT_EQ(FontAtlasCache::peek(font.textFnt + "0"), first);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_EQ(FontAtlasCache::peek(font.textFnt + "0"), first);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(second));
    EXPECT_EQ(FontAtlasCache::peek(font.textFnt + "0"), nullptr);
    EXPECT_EQ(FontAtlasCache::size(), before);
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));

    // Sizes 24 and 25 give two atlases; a different glyph collection shares the first.
    FontAtlas* a24 = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 24));
    FontAtlas* a25 = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 25));
    FontAtlas* a24ascii = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSansFile(), 24, GlyphCollection::LATIN1));
    EXPECT_NE(a24, a25);
    EXPECT_EQ(a24, a24ascii);
    // An atlas the cache does not hold is left alone.
    FontFreeType* loose = FontFreeType::create(dejaVuSansFile(), 30, GlyphCollection::DYNAMIC, nullptr);
    FontAtlas* looseAtlas = loose->createFontAtlas();
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(looseAtlas));
    // The refused release must not touch the count, because the test still holds this one
    // reference and gives it up itself.
    EXPECT_EQ(looseAtlas->getReferenceCount(), 1u);
    looseAtlas->release();
    // a24 and a24ascii are one atlas with two references, so it is released twice.
    for (FontAtlas* atlas : {a24, a25, a24ascii}) EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
    EXPECT_EQ(FontAtlasCache::size(), before);

    // Missing files give no atlas and leave the map alone.
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig(dir + "none.ttf", 12)), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(dir + "none.fnt"), nullptr);
    EXPECT_EQ(FontAtlasCache::size(), before);
}

TEST_F(FontAtlasCacheTest, CharacterMapsCutTheirImageIntoCellsRowByRow) {
    const std::string image = writeCharMap("digits.png");
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(image, 12, 32, 46);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getLineHeight(), 32.0f);
    // 120 / 12 gives ten columns and 64 / 32 two rows: 20 cells for the characters 46 to 65.
    EXPECT_EQ(atlas->letterDefinitions().size(), 20u);
    struct Case {
        char16_t ch;
        float u, v;
    };
    // A character's cell is its code minus 46, counted along the rows. 55 is cell 9, the end of
    // the first row at 9 * 12 = 108; 56 is cell 10 and starts the second row at v = 32; 65 is cell
    // 19, the last one, so 66 below is not found.
    for (const Case& c : {Case{46, 0, 0}, Case{47, 12, 0}, Case{55, 108, 0}, Case{56, 0, 32}, Case{65, 108, 32}}) {
        FontLetterDefinition def;
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(c.ch, def)) << static_cast<int>(c.ch);
        EXPECT_EQ(def.U, c.u) << static_cast<int>(c.ch);
        EXPECT_EQ(def.V, c.v) << static_cast<int>(c.ch);
        EXPECT_EQ(def.width, 12.0f);
        EXPECT_EQ(def.height, 32.0f);
        EXPECT_EQ(def.xAdvance, 12);
    }
    FontLetterDefinition none;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(66, none));
    // No kerning for character maps.
    int count = 7;
    // count starts at 7, a value the call would not produce by chance, to show that it is left
    // untouched when null comes back.
    EXPECT_EQ(atlas->getFont()->getHorizontalKerningForTextUTF16(u"..", count), nullptr);
    EXPECT_EQ(count, 7);
    FontAtlasCache::releaseFontAtlas(atlas);

    // A cell size that does not divide the image leaves the remainder out.
    FontAtlas* uneven = FontAtlasCache::getFontAtlasCharMap(image, 50, 30, 65);
    ASSERT_NE(uneven, nullptr);
    // 50 fits twice into 120 and 30 twice into 64, so there are four cells; 20 pixels at the right
    // and 4 at the bottom stay unused.
    EXPECT_EQ(uneven->letterDefinitions().size(), 4u);
    FontAtlasCache::releaseFontAtlas(uneven);

    // The property-list form reads its image beside the list.
    writeText(dir + "digits.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>textureFilename</key><string>digits.png</string><key>itemWidth</key><integer>12</integer>"
              "<key>itemHeight</key><integer>32</integer><key>firstChar</key><integer>48</integer></dict></plist>\n");
    // With the path alone, the cell size and first character come from the list. Its firstChar 48
    // is the code of '0'.
    FontAtlas* fromList = FontAtlasCache::getFontAtlasCharMap(dir + "digits.plist");
    ASSERT_NE(fromList, nullptr);
    FontLetterDefinition zero;
    EXPECT_TRUE(fromList->getLetterDefinitionForChar(u'0', zero));
    FontAtlasCache::releaseFontAtlas(fromList);

    // Cell sizes of 0 or below, a null texture and a missing image are refused.
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(image, 0, 32, 46), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(image, 12, -1, 46), nullptr);
    // The cast selects the overload that takes a texture.
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(static_cast<Texture2D*>(nullptr), 12, 32, 46), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(dir + "gone.png", 12, 32, 46), nullptr);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(dir + "gone.plist"), nullptr);
    // The texture cache keeps images apart from the font atlases, so the entry is taken out by its
    // path before the folder goes.
    RenderContext::getTextureCache()->removeTextureForKey(image);
}

} // namespace
} // namespace gx::test
