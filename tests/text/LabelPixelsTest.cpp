// Labels on screen, read back from the frame buffer: TrueType text in Latin
// and Chinese inside its box, outline, shadow and glow, bitmap-font and
// character-map cells, colour and opacity, one draw call per page, a few
// golden images, the atlas purge, and the director's statistics display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TextTestSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontFNT.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"

namespace gx::test {
namespace {

// Draws labels through the real renderer and judges them by the pixels that come back. SetUp
// writes a bitmap font and a character-map picture into a temporary folder; a test then creates a
// label, fixes its corner with place(), shows it and takes a shot with screen(). The shot is
// measured by ink bounds, by counts of one colour or against a stored picture. A label changed
// after it was shown needs a frame() before the next screen(), or the shot would still hold the
// old look. Labels count y from the bottom and shots count rows from the top, which boxOf()
// converts.
class LabelPixelsTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        dir = makeTempDir("labelpixels");
        ASSERT_FALSE(dir.empty());
        BMFontRecipe recipe;
        recipe.fontFile = dejaVuSansFile();
        recipe.pixelSize = 24;
        font = writeBMFont(dir, "double_font", recipe);
        // Cells of 10 x 10 from '0': red, green, blue, white.
        RGBAImage cells(40, 10);
        cells.fill(0, 0, 10, 10, 255, 0, 0, 255);
        cells.fill(10, 0, 10, 10, 0, 255, 0, 255);
        cells.fill(20, 0, 10, 10, 0, 0, 255, 255);
        cells.fill(30, 0, 10, 10, 255, 255, 255, 255);
        // The folder and the file name are joined without a separator, so dir has to end with one.
        // Otherwise the picture would land beside the folder and outlive removeTree().
        charMap = dir + "cells.png";
        writePng(charMap, cells);
    }
    void TearDown() override {
        // The statistics test leaves the display switched on, so it is turned off here for
        // whatever runs next on the same director.
        director->setDisplayStats(false);
        TextTest::TearDown();
        FNTConfigRemoveCache();
        removeTree(dir);
    }
    // Shows the label with its bottom-left corner at (x, y) (y from the bottom).
    Label* place(Label* label, float x, float y) {
        // With the anchor at zero the position is the label's bottom-left corner, which boxOf()
        // relies on. A label with another anchor would get a wrong box.
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(x, y));
        return label;
    }
    // The label's box on screen (rows from the top), grown by `margin`.
    struct Box {
        int x0, y0, x1, y1;
    };
    // Works only for labels set up by place(). The top row comes from the label's upper edge: at y
    // 150 and height 40 the box runs from kScreenHeight - 190 to kScreenHeight - 150, before the
    // margin widens it on all four sides. Fractions are cut off by the casts, so a margin of 1
    // also absorbs that rounding.
    Box boxOf(Label* label, int margin = 0) {
        const Size size = label->getContentSize();
        const Vec2 p = label->getPosition();
        return Box{static_cast<int>(p.x) - margin, kScreenHeight - static_cast<int>(p.y + size.height) - margin,
                   static_cast<int>(p.x + size.width) + margin, kScreenHeight - static_cast<int>(p.y) + margin};
    }
    void expectInkOnlyInside(const RGBAImage& shot, const Box& box, const char* what) {
        // Ink bounds are inclusive, while x1 and y1 lie one past the box's last pixel, so the
        // comparisons below allow one extra pixel on the right and at the bottom. A blank shot has
        // to fail first, because its bounds would say nothing.
        const InkBox all = findInk(shot);
        ASSERT_FALSE(all.empty()) << what;
        EXPECT_GE(all.minX, box.x0) << what;
        EXPECT_LE(all.maxX, box.x1) << what;
        EXPECT_GE(all.minY, box.y0) << what;
        EXPECT_LE(all.maxY, box.y1) << what;
    }
    // Copies the region out of the shot and compares it with the picture stored under this name.
    // Here x1 and y1 are exclusive: a box from 50 to 190 gives a crop 140 wide. The region is not
    // clipped, so it must lie wholly on the screen.
    void expectGolden(const RGBAImage& shot, const Box& region, const char* name) {
        RGBAImage crop(region.x1 - region.x0, region.y1 - region.y0);
        for (int y = 0; y < crop.height; ++y)
            for (int x = 0; x < crop.width; ++x) {
                const unsigned char* p = shot.at(region.x0 + x, region.y0 + y);
                unsigned char* q = crop.at(x, y);
                // Alpha is forced to opaque, so only the visible colours take part in the
                // comparison and not what blending left in the frame buffer's alpha.
                q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
            }
        // Without this variable the stored pictures can't be found. The assertion leaves only this
        // helper, so the calling test carries on with its remaining checks.
        const char* data = std::getenv("GX_TEST_DATA");
        ASSERT_NE(data, nullptr);
        const char* cacheHome = std::getenv("XDG_CACHE_HOME");
        const std::string outDir = std::string(cacheHome ? cacheHome : "/tmp") + "/golden-failures";
        // Tolerance 24 per channel: glyph edges may round differently on
        // another FreeType or llvmpipe build; a misplaced letter differs by far more.
        const CompareResult result =
            compareWithGolden(crop, std::string(data) + "/text/golden/" + name + ".png", 24, outDir, name);
        EXPECT_TRUE(result.ok()) << result.message;
    }

    std::string dir;
    BMFontFiles font;
    std::string charMap;
};

TEST_F(LabelPixelsTest, TrueTypeTextInLatinAndChineseStaysInsideItsBox) {
    struct Case {
        const char* text;
        std::string fontFile;
    };
    for (const Case& c : {Case{"Hello, zombies!", dejaVuSansFile()}, Case{"僵尸猎人 中文", wqyMicroHeiFile()}}) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithTTF(c.text, c.fontFile, 32);
        ASSERT_NE(label, nullptr);
        place(label, 40, 150);
        showNode(label);
        const RGBAImage shot = screen();
        EXPECT_GT(findInk(shot).count, 300);
        // The margin of 1 leaves room for soft glyph edges and for the truncation in boxOf().
        expectInkOnlyInside(shot, boxOf(label, 1), c.text);
        // Every letter image came from one page of the atlas.
        EXPECT_EQ(label->getFontAtlas()->getPageCount(), 1);
    }
}

TEST_F(LabelPixelsTest, OutlineShadowAndGlowChangeThePixels) {
    // Every variant is shown at the same spot, so the ink bounds of two shots can be compared
    // directly.
    auto show = [&](Label* label) {
        place(label, 60, 140);
        showNode(label);
        return screen();
    };
    Label* plain = Label::createWithTTF("Zed", dejaVuSansFile(), 48);
    ASSERT_NE(plain, nullptr);
    const RGBAImage normal = show(plain);
    const InkBox normalInk = findInk(normal);
    // Plain white letters hold no pixel that counts as red, so the red found after enabling the
    // outline must come from the outline.
    EXPECT_EQ(countColour(normal, 0, 100, 60), 0);

    // Outline: red rim around the white letters, which grow by the outline.
    Label* outlined = Label::createWithTTF("Zed", dejaVuSansFile(), 48);
    outlined->retain(); // kept past its scene for the checks at the end
    outlined->enableOutline(Color4B(255, 0, 0, 255), 3);
    EXPECT_EQ(outlined->getLabelEffectType(), LabelEffect::OUTLINE);
    const RGBAImage outline = show(outlined);
    EXPECT_GT(countColour(outline, 0, 150, 80), 200);
    const InkBox outlineInk = findInk(outline);
    EXPECT_LT(outlineInk.minX, normalInk.minX);
    EXPECT_GT(outlineInk.count, normalInk.count);
    expectGolden(outline, Box{50, 100, 190, 190}, "ttf_outline");

    // Shadow: a blue copy offset right and down, under the letters.
    Label* shadowed = Label::createWithTTF("Zed", dejaVuSansFile(), 48);
    shadowed->retain();
    // A negative height moves the shadow down, since label coordinates grow upwards. In the shot
    // this raises maxY.
    shadowed->enableShadow(Color4B(0, 0, 255, 255), Size(6, -6));
    const RGBAImage shadow = show(shadowed);
    EXPECT_GT(countColour(shadow, 2, 150, 80), 200);
    const InkBox shadowInk = findInk(shadow);
    // The copy moves right, so the left edge still belongs to the letters and must not shift. The
    // right and bottom edges must grow by at least 5 of the 6 pixels, which leaves one for faint
    // edges.
    EXPECT_EQ(shadowInk.minX, normalInk.minX);
    EXPECT_GE(shadowInk.maxX, normalInk.maxX + 5);
    EXPECT_GE(shadowInk.maxY, normalInk.maxY + 5);

    // Glow: distance-field letters with a yellow halo.
    Label* glowing = Label::createWithTTF("Zed", dejaVuSansFile(), 48);
    glowing->enableGlow(Color4B(255, 255, 0, 255));
    EXPECT_EQ(glowing->getLabelEffectType(), LabelEffect::GLOW);
    // Glow was requested on a label made without distance fields, so enableGlow() has to switch
    // its font configuration over by itself.
    EXPECT_TRUE(glowing->getTTFConfig().distanceFieldEnabled);
    const RGBAImage glow = show(glowing);
    int yellow = 0;
    for (int y = 0; y < glow.height; ++y)
        for (int x = 0; x < glow.width; ++x) {
            const unsigned char* p = glow.at(x, y);
            // Yellow means clear red and green with blue under half of red. A pixel of 200, 200,
            // 90 counts because 90 is below 100; a white one of 255, 255, 255 does not, because
            // 255 is above 127. The white letters are thereby kept out of the count.
            if (p[0] > 60 && p[1] > 60 && p[2] < p[0] / 2) ++yellow;
        }
    EXPECT_GT(yellow, 100);

    // Effects go again.
    outlined->disableEffect(LabelEffect::OUTLINE);
    EXPECT_EQ(outlined->getLabelEffectType(), LabelEffect::NORMAL);
    // The outline size is part of the font configuration, so removing the effect has to reset it
    // there as well as in the effect type.
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 0);
    shadowed->disableEffect(LabelEffect::SHADOW);
    // The second call checks that disabling a shadow that is already off changes nothing.
    shadowed->disableEffect(LabelEffect::SHADOW);
    EXPECT_FALSE(shadowed->isShadowEnabled());
    // Balances the two retain() calls above; the labels must not be used after this.
    outlined->release();
    shadowed->release();
}

TEST_F(LabelPixelsTest, BitmapFontAndCharacterMapLabelsDrawTheirCells) {
    Label* cells = Label::createWithCharMap(charMap, 10, 10, '0');
    ASSERT_NE(cells, nullptr);
    // The map starts at '0', so each character's distance from '0' picks its cell: '2' is cell 2,
    // the blue one, drawn from x 120 to 129.
    cells->setString("0123");
    place(cells, 100, 100);
    Label* text = Label::createWithBMFont(font.textFnt, "Zombie 123");
    ASSERT_NE(text, nullptr);
    place(text, 100, 200);
    Scene* scene = Scene::create();
    scene->addChild(cells);
    scene->addChild(text);
    showScene(scene);
    const RGBAImage shot = screen();
    // Five pixels above the labels' lower edge is the middle of a 10-pixel cell. The samples at x
    // 105, 115, 125 and 135 are likewise mid-cell, away from edges where filtering could mix
    // neighbours, so exact colours can be expected.
    const int row = kScreenHeight - 105;
    const unsigned char* red = shot.at(105, row);
    const unsigned char* green = shot.at(115, row);
    const unsigned char* blue = shot.at(125, row);
    const unsigned char* white = shot.at(135, row);
    EXPECT_EQ((std::array<int, 3>{red[0], red[1], red[2]}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{green[0], green[1], green[2]}), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ((std::array<int, 3>{blue[0], blue[1], blue[2]}), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ((std::array<int, 3>{white[0], white[1], white[2]}), (std::array<int, 3>{255, 255, 255}));
    EXPECT_TRUE(findInk(shot, 140, row - 8, 150, row + 3).empty()); // past the last cell

    const Box textBox = boxOf(text, 1);
    EXPECT_GT(findInk(shot, textBox.x0, textBox.y0, textBox.x1, textBox.y1).count, 200);
    expectGolden(shot, Box{95, 70, 260, 225}, "bmfont_and_charmap");
    // Two labels of two atlases: one draw call each.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 2);
}

TEST_F(LabelPixelsTest, ABitmapFontShadowIsAnOffsetCopyInTheShadowColour) {
    Label* label = Label::createWithBMFont(font.textFnt, "HUNT");
    ASSERT_NE(label, nullptr);
    place(label, 80, 120);
    // Glow is for TrueType only; an outline of size 0 does nothing.
    label->enableGlow(Color4B(255, 255, 0, 255));
    label->enableOutline(Color4B(255, 0, 0, 255), 0);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    showNode(label);
    // Measured before the shadow is enabled, as the reference for the offsets below.
    const InkBox plain = findInk(screen());

    label->enableShadow(Color4B(0, 0, 255, 255), Size(5, -5));
    frame();
    const RGBAImage shot = screen();
    EXPECT_GT(countColour(shot, 2, 150, 60), 100); // the blue copy
    const InkBox shadowed = findInk(shot);
    // The shadow is the same glyph picture moved by whole pixels, so the bounds must match
    // exactly: right and bottom grow by 5, while the left edge stays with the letters.
    EXPECT_EQ(shadowed.minX, plain.minX);
    EXPECT_EQ(shadowed.maxX, plain.maxX + 5);
    EXPECT_EQ(shadowed.maxY, plain.maxY + 5);
    // The letters themselves stay white over it.
    int white = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned char* p = shot.at(x, y);
            // The blue copy has no red or green and cannot pass this test, so the count covers
            // only letters drawn on top of the shadow.
            white += (p[0] > 220 && p[1] > 220 && p[2] > 220) ? 1 : 0;
        }
    EXPECT_GT(white, 100);
}

TEST_F(LabelPixelsTest, ColourAndOpacity) {
    Label* label = Label::createWithBMFont(font.textFnt, "WWW");
    place(label, 50, 50);
    // The node colour tints bitmap glyphs, while the text colour set next is ignored for them. If
    // it did take effect, the green count below would no longer be zero.
    label->setColor(Color3B(255, 0, 0));
    label->setTextColor(Color4B(0, 255, 0, 255)); // shows nothing on a bitmap font
    showNode(label);
    RGBAImage shot = screen();
    EXPECT_GT(countColour(shot, 0, 200, 30), 50);
    EXPECT_EQ(countColour(shot, 1, 100, 60), 0);

    label->setOpacity(128);
    frame();
    shot = screen();
    const InkBox ink = findInk(shot);
    // The brightest red is taken because soft edges are darker at every opacity. A fully covered
    // pixel gives 255 * 128 / 255 = 128 over the black background.
    int brightest = 0;
    for (int y = ink.minY; y <= ink.maxY; ++y)
        for (int x = ink.minX; x <= ink.maxX; ++x) brightest = std::max<int>(brightest, shot.at(x, y)[0]);
    EXPECT_NEAR(brightest, 128, 3);

    Label* ttf = Label::createWithTTF("WWW", dejaVuSansFile(), 32);
    place(ttf, 50, 150);
    // On a TrueType label the same call does colour the letters, the reverse of the bitmap-font
    // case above.
    ttf->setTextColor(Color4B(0, 255, 0, 255));
    showNode(ttf);
    shot = screen();
    EXPECT_GT(countColour(shot, 1, 200, 30), 50);
    EXPECT_EQ(countColour(shot, 0, 100, 60), 0);
}

TEST_F(LabelPixelsTest, EveryPageIsDrawnWithOneCallPerPage) {
    const std::string text = "ABCDEFGHIJKLMNOP";
    Label* onePage = Label::createWithBMFont(font.textFnt, text);
    place(onePage, 20, 200);
    showNode(onePage);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    const int oneInk = findInk(screen()).count;

    BMFontRecipe recipe;
    recipe.fontFile = dejaVuSansFile();
    recipe.pixelSize = 24;
    recipe.pages = 2;
    // The separate name keeps these files from overwriting the one-page font that SetUp put in the
    // same folder.
    const BMFontFiles two = writeBMFont(dir, "two_pages", recipe);
    Label* twoPages = Label::createWithBMFont(two.textFnt, text);
    ASSERT_NE(twoPages, nullptr);
    place(twoPages, 20, 200);
    showNode(twoPages);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 2);
    // Letters of both pages show: the same ink as the one-page font.
    EXPECT_NEAR(findInk(screen()).count, oneInk, oneInk / 20);
}

TEST_F(LabelPixelsTest, APurgedAtlasIsRebuiltWithTheLettersStillShown) {
    Label* big = Label::createWithTTF("AB", dejaVuSansFile(), 200);
    ASSERT_NE(big, nullptr);
    std::u16string many;
    for (char16_t c = u'C'; c <= u'Z'; ++c) many.push_back(c);
    // At size 200 these 24 extra letters push the atlas onto a second page, which the assertion
    // below confirms. Without it, the drop to one page after the purge would prove nothing.
    big->getFontAtlas()->prepareLetterDefinitions(many); // letters nobody shows any more
    ASSERT_GE(big->getFontAtlas()->getPageCount(), 2);
    place(big, 10, 10);
    // Fetched before the purge, so the test can check that the same letter object survives the
    // rebuild and pointers held by callers stay valid.
    LabelLetter* letter = big->getLetter(0);
    ASSERT_NE(letter, nullptr);
    showNode(big);
    const int before = findInk(screen()).count;

    director->purgeCachedData();
    ASSERT_NE(big->getFontAtlas(), nullptr);
    // The label's atlas must also be the one cached under its configuration. Otherwise a new label
    // with the same font would get a second atlas.
    EXPECT_EQ(FontAtlasCache::peek(FontAtlasCache::keyForTTF(big->getTTFConfig())), big->getFontAtlas());
    frame();
    // Only "AB" is still in use, so the rebuilt atlas fits one page. The ink must then equal the
    // earlier count exactly, as the same letters are drawn at the same place.
    EXPECT_EQ(big->getFontAtlas()->getPageCount(), 1);
    EXPECT_EQ(big->getLetter(0), letter);
    EXPECT_EQ(findInk(screen()).count, before);
}

TEST_F(LabelPixelsTest, SystemFontLabelsDrawTheirTextSprite) {
    Label* label = Label::createWithSystemFont("Hi 中文", "Helvetica", 28);
    ASSERT_NE(label, nullptr);
    place(label, 30, 30);
    label->enableOutline(Color4B(255, 0, 0, 255), 2);
    label->enableShadow(Color4B(0, 0, 255, 255), Size(3, -3));
    showNode(label);
    // This type draws the whole string as one picture on a sprite, with a second sprite for the
    // shadow, so both are expected once the label has been shown.
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    ASSERT_NE(label->getTextSprite(), nullptr);
    ASSERT_NE(label->getShadowSprite(), nullptr);
    const RGBAImage shot = screen();
    EXPECT_GT(countColour(shot, 0, 150, 80), 30); // the stroke
    EXPECT_GT(countColour(shot, 2, 150, 80), 30); // the shadow
    // The margin of 4 covers the shadow's offset of 3 and leaves one pixel for soft edges.
    expectInkOnlyInside(shot, boxOf(label, 4), "system font");
}

TEST_F(LabelPixelsTest, ASystemFontShadowFollowsEveryChangeOfItsColour) {
    Label* label = Label::createWithSystemFont("Shadow", "Helvetica", 32);
    ASSERT_NE(label, nullptr);
    place(label, 30, 30);
    // Red letters: their edges never mix into blue or green.
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4));
    showNode(label);
    EXPECT_GT(countColour(screen(), 2, 150, 80), 30); // a strong blue copy beside the letters

    // Only the alpha changes: the copy turns faint.
    label->enableShadow(Color4B(0, 0, 255, 60), Size(4, -4));
    frame();
    const RGBAImage faint = screen();
    EXPECT_EQ(countColour(faint, 2, 110, 80), 0);
    EXPECT_GT(countColour(faint, 2, 30, 20), 30);

    // Only the colour changes, alpha kept.
    label->enableShadow(Color4B(0, 255, 0, 60), Size(4, -4));
    frame();
    const RGBAImage green = screen();
    EXPECT_EQ(countColour(green, 2, 30, 20), 0);
    EXPECT_GT(countColour(green, 1, 30, 20), 30);
}

TEST_F(LabelPixelsTest, TheStatisticsDisplayShowsItsThreeLines) {
    Label* label = Label::createWithBMFont(font.textFnt, "x");
    // At x 300 the label is right of the 200 columns searched below, so its ink cannot be taken
    // for figures.
    place(label, 300, 300);
    showNode(label);
    director->setDisplayStats(true);
    // Five frames of 0.05 seconds give the display a quarter of a second of running time to fill
    // its labels before they are read.
    for (int i = 0; i < 5; ++i) frame(0.05f);
    ASSERT_NE(director->getFPSLabel(), nullptr);
    ASSERT_NE(director->getDrawnBatchesLabel(), nullptr);
    ASSERT_NE(director->getDrawnVerticesLabel(), nullptr);
    auto* calls = dynamic_cast<LabelAtlas*>(director->getDrawnBatchesLabel());
    ASSERT_NE(calls, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the changing number out.
    EXPECT_EQ(calls->getString().rfind("GL calls:", 0), 0u) << calls->getString();
    EXPECT_EQ(dynamic_cast<LabelAtlas*>(director->getDrawnVerticesLabel())->getString().rfind("GL verts:", 0), 0u);
    EXPECT_EQ(RenderContext::getTextureCache()->getTextureForKey(Director::STATS_TEXTURE_KEY) != nullptr, true);
    const RGBAImage shot = screen();
    // Three rows of figures at the bottom left, 22 points apart.
    for (int line = 0; line < 3; ++line) {
        const int bottom = kScreenHeight - 1 - line * 22;
        EXPECT_GT(findInk(shot, 0, bottom - 21, 200, bottom).count, 30) << "line " << line;
    }
    // The crop is 76 rows high, enough for three lines of 22. It holds the figures themselves, so
    // a change to the scene or to the frames run above can alter the picture.
    expectGolden(shot, Box{0, kScreenHeight - 76, 132, kScreenHeight}, "stats_lines");
}

} // namespace
} // namespace gx::test
