// Label layout: letters placed from the atlas definitions in lines, word and
// letter wrapping, alignment inside a box, clipping to a box height, and the
// label's properties, dirty flags and fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontFNT.h"
#include "engine/text/Label.h"
#include "engine/text/LabelBMFont.h"

namespace gx::test {
namespace {

// Checks label layout against glyph metrics recorded while the test fonts are written, so expected
// positions are computed from the font and not fixed in the tests. The fixture writes two 20 pixel
// bitmap fonts into a temporary directory for each test, one Latin with a kerning pair and one
// with a few Chinese characters. A test makes a label, usually through bmLabel, and updateContent
// lays it out. Results are then read in two forms: getLettersInfo gives a position and line per
// character, with y falling from 0 at the top, while quads gives the rectangles to be drawn, in
// label coordinates with y rising from the bottom.
class LabelLayoutTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        dir = makeTempDir("labellayout");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // directory for its fonts.
        ASSERT_FALSE(dir.empty());
        BMFontRecipe recipe;
        recipe.fontFile = dejaVuSansFile();
        recipe.pixelSize = 20;
        // The one kerning pair, which the first test relies on: V after A moves 3 pixels left.
        recipe.kernings = {{{U'A', U'V'}, -3}};
        font = writeBMFont(dir, "double_font", recipe);
        BMFontRecipe cjk;
        cjk.fontFile = wqyMicroHeiFile();
        cjk.pixelSize = 20;
        // The font has just these characters, so texts for it must be built from them.
        cjk.chars = U"中文字体 ab";
        cjkFont = writeBMFont(dir, "cjk", cjk);
    }
    void TearDown() override {
        TextTest::TearDown();
        // Drops the cached font configurations before the files they were read from are deleted.
        FNTConfigRemoveCache();
        removeTree(dir);
    }
    Label* bmLabel(const std::string& text, TextHAlignment align = TextHAlignment::LEFT, int maxWidth = 0) {
        Label* label = Label::createWithBMFont(font.textFnt, text, align, maxWidth);
        // ASSERT_NE can't be used in a function that returns a value, so a failed creation is
        // recorded here and the null pointer still reaches the caller.
        EXPECT_NE(label, nullptr);
        return label;
    }
    // at() throws for a character the font doesn't have, so a mistyped test can't compare with
    // made-up zero metrics.
    const BMFontGlyph& glyph(char32_t c) const { return font.glyphs.at(c); }
    // The quads of page 0 as screen-free rectangles: left, top, right, bottom.
    std::vector<Rect> quads(Label* label) {
        std::vector<Rect> out;
        // A label without batch nodes has no page to read and yields an empty list.
        if (label->getBatchNodes().empty()) return out;
        TextureAtlas* atlas = label->getBatchNodes()[0]->getTextureAtlas();
        for (ssize_t i = 0; i < atlas->getTotalQuads(); ++i) {
            const TexturedQuad& q = atlas->getQuads()[i];
            // The origin of each rectangle is its bottom-left corner, followed by width and
            // height, so the top edge is origin.y + size.height.
            out.emplace_back(q.bl.position.x, q.bl.position.y, q.br.position.x - q.bl.position.x,
                             q.tl.position.y - q.bl.position.y);
        }
        return out;
    }

    std::string dir;
    BMFontFiles font;
    BMFontFiles cjkFont;
};

TEST_F(LabelLayoutTest, LettersSitAtPenPlusOffsetWithKerning) {
    Label* label = bmLabel("AVb");
    // The layout has to be brought up to date before the letter list is read.
    label->updateContent();
    const auto& info = label->getLettersInfo();
    ASSERT_GE(info.size(), 3u);
    const BMFontGlyph &a = glyph(U'A'), &v = glyph(U'V'), &b = glyph(U'b');
    // The first pen position is 0, so the glyph's own offsets are what remains. A yoffset counts
    // downwards from the top of the line and therefore becomes negative.
    EXPECT_EQ(info[0].positionX, static_cast<float>(a.xoffset));
    EXPECT_EQ(info[0].positionY, static_cast<float>(-a.yoffset));
    // The kerning of (A, V) moves V left.
    EXPECT_EQ(info[1].positionX, static_cast<float>(a.xadvance - 3 + v.xoffset));
    // The kerning stays in the pen position: b follows both advances less 3, not just V's own
    // place.
    EXPECT_EQ(info[2].positionX, static_cast<float>(a.xadvance - 3 + v.xadvance + b.xoffset));
    EXPECT_EQ(info[2].positionY, static_cast<float>(-b.yoffset));
    const Size size = label->getContentSize();
    // The width ends at the right edge of the last glyph's image, not at its advance.
    EXPECT_EQ(size.width, info[2].positionX + b.width);
    EXPECT_EQ(size.height, static_cast<float>(font.lineHeight));
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_EQ(quads(label).size(), 3u);
}

TEST_F(LabelLayoutTest, NewlinesStartLinesAndCountInTheHeight) {
    Label* label = bmLabel("a\nb");
    label->updateContent();
    const auto& info = label->getLettersInfo();
    EXPECT_EQ(label->getStringNumLines(), 2);
    // The newline keeps its entry in the list but is marked as not drawn, so indexes match those
    // of the text and b is entry 2.
    EXPECT_FALSE(info[1].valid);
    EXPECT_EQ(info[2].lineIndex, 1);
    EXPECT_EQ(info[2].positionY, static_cast<float>(-font.lineHeight - glyph(U'b').yoffset));
    ASSERT_EQ(label->getLineWidths().size(), 2u);
    EXPECT_EQ(label->getLineWidths()[0], info[0].positionX + glyph(U'a').width);
    EXPECT_EQ(label->getLineWidths()[1], info[2].positionX + glyph(U'b').width);
    EXPECT_EQ(label->getContentSize().height, 2.0f * font.lineHeight);

    label->setString("a\n");
    // A trailing newline opens a second, empty line of width 0. The getters are read straight
    // after setString and must already reflect the new text.
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getLineWidths().back(), 0.0f);

    // Emptied: size 0 x 0 and nothing laid out.
    label->setString("");
    EXPECT_EQ(label->getContentSize().width, 0.0f);
    EXPECT_EQ(label->getContentSize().height, 0.0f);
}

TEST_F(LabelLayoutTest, WordWrapNeverMovesTheFirstTokenOfALine) {
    // Narrower than the first word: it stays and overflows; the next word moves.
    Label* label = bmLabel("Zombie hunt", TextHAlignment::LEFT, 20);
    label->updateContent();
    const auto& info = label->getLettersInfo();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(info[static_cast<size_t>(i)].lineIndex, 0) << i;
    // The space does not fit either and begins line 1; "hunt" starts line 2.
    EXPECT_EQ(info[6].lineIndex, 1);
    EXPECT_EQ(info[7].lineIndex, 2);
    // A new line starts again with the pen at 0, so h is placed by its offset alone.
    EXPECT_EQ(info[7].positionX, static_cast<float>(glyph(U'h').xoffset));
    EXPECT_EQ(label->getStringNumLines(), 3);

    // Wide enough for one word per line: the space ends a line or begins the next.
    Label* words = bmLabel("ab cd ef", TextHAlignment::LEFT, 35);
    words->updateContent();
    const auto& w = words->getLettersInfo();
    EXPECT_EQ(w[0].lineIndex, 0);
    // Entries 3 and 6 are c and e, the first letters of the second and third words.
    EXPECT_GT(w[3].lineIndex, 0);
    EXPECT_GT(w[6].lineIndex, w[3].lineIndex);
    for (float width : words->getLineWidths()) EXPECT_LE(width, 35.0f + glyph(U'f').width);

    // Chinese characters are tokens of their own: wrapping splits between them.
    Label* cjk = Label::createWithBMFont(cjkFont.textFnt, "中文字体", TextHAlignment::LEFT, 45);
    ASSERT_NE(cjk, nullptr);
    cjk->updateContent();
    // The characters are about 20 pixels wide, so two fit into 45 and a third doesn't: four make
    // two lines, and entry 2 begins the second.
    EXPECT_EQ(cjk->getStringNumLines(), 2);
    EXPECT_EQ(cjk->getLettersInfo()[2].lineIndex, 1);

    // Letter wrap breaks inside words.
    Label* letters = bmLabel("abcdefgh", TextHAlignment::LEFT, 30);
    letters->setLineBreakWithoutSpace(true);
    letters->updateContent();
    EXPECT_GE(letters->getStringNumLines(), 3);
    // Since a line may break before any letter here, no line goes past the limit, unlike the word
    // wrap above.
    for (float width : letters->getLineWidths()) EXPECT_LE(width, 30.0f);
}

TEST_F(LabelLayoutTest, AlignmentInsideABox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    for (Case c :
         {Case{TextHAlignment::LEFT, TextVAlignment::TOP}, Case{TextHAlignment::CENTER, TextVAlignment::CENTER},
          Case{TextHAlignment::RIGHT, TextVAlignment::BOTTOM}}) {
        Label* label = bmLabel("ab\nabc");
        label->setDimensions(200, 100);
        label->setAlignment(c.h, c.v);
        label->updateContent();
        EXPECT_EQ(label->getContentSize().width, 200.0f);
        EXPECT_EQ(label->getContentSize().height, 100.0f);
        // Start values that the first quad replaces: the minimums begin very high and the maximums
        // very low.
        float right0 = 0, right1 = 0, left = 1e9f, top = -1e9f, bottom = 1e9f;
        const std::vector<Rect> qs = quads(label);
        // Two letters and three letters; the newline gives no quad. The quads come in text order,
        // so indexes 0 and 1 are the first line and 2 to 4 the second.
        ASSERT_EQ(qs.size(), 5u);
        for (size_t i = 0; i < qs.size(); ++i) {
            const float r = qs[i].origin.x + qs[i].size.width;
            (i < 2 ? right0 : right1) = std::max(i < 2 ? right0 : right1, r);
            left = std::min(left, qs[i].origin.x);
            top = std::max(top, qs[i].origin.y + qs[i].size.height);
            bottom = std::min(bottom, qs[i].origin.y);
        }
        const float textHeight = 2.0f * font.lineHeight;
        if (c.h == TextHAlignment::RIGHT) {
            // Both lines end at the right edge of the box although their widths differ.
            EXPECT_FLOAT_EQ(right0, 200.0f);
            EXPECT_FLOAT_EQ(right1, 200.0f);
        } else if (c.h == TextHAlignment::CENTER) {
            EXPECT_NEAR((200.0f - label->getLineWidths()[1]) / 2 + label->getLineWidths()[1], right1, 0.01f);
        } else {
            EXPECT_LT(left, 5.0f);
        }
        if (c.v == TextVAlignment::TOP) {
            EXPECT_LE(top, 100.0f);
        } else if (c.v == TextVAlignment::CENTER) {
            // The centred block has its top at (100 + textHeight) / 2. Glyph images start somewhat
            // below the top of their line, hence the tolerance of half a line.
            EXPECT_NEAR(top, (100.0f + textHeight) / 2, font.lineHeight / 2.0f);
        } else {
            EXPECT_GE(bottom, -0.01f);
        }
    }
}

TEST_F(LabelLayoutTest, ABoxHeightClipsTheLettersBelowIt) {
    const std::string text = "ab\ncd\nef";
    Label* unboxed = bmLabel(text);
    unboxed->setMaxLineWidth(0);
    unboxed->updateContent();
    const size_t all = quads(unboxed).size();
    EXPECT_EQ(all, 6u);

    // A box one and a half lines high: the third line is cut away, the second cut short.
    Label* boxed = bmLabel(text);
    boxed->setDimensions(100, font.lineHeight * 1.5f);
    boxed->updateContent();
    const std::vector<Rect> qs = quads(boxed);
    // The two letters of the third line lose their quads, while those of the second keep theirs,
    // shortened to end at the bottom of the box. The small tolerance below allows for float
    // rounding.
    EXPECT_EQ(qs.size(), 4u);
    for (const Rect& r : qs) EXPECT_GE(r.origin.y, -0.01f);

    // With BOTTOM alignment the same box cuts the upper lines at its top.
    Label* bottom = bmLabel(text);
    bottom->setDimensions(100, font.lineHeight * 1.5f);
    bottom->setAlignment(TextHAlignment::LEFT, TextVAlignment::BOTTOM);
    bottom->updateContent();
    for (const Rect& r : quads(bottom)) EXPECT_LE(r.origin.y + r.size.height, font.lineHeight * 1.5f + 0.01f);
}

TEST_F(LabelLayoutTest, SettersMarkTheContentDirtyOnlyOnChange) {
    Label* label = bmLabel("abc");
    label->setDimensions(120, 40);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->updateContent();
    EXPECT_FALSE(label->isContentDirty());
    // Each setter repeats the value already in force, including false for the line break mode, and
    // must leave the layout marked as current.
    label->setString("abc");
    label->setDimensions(120, 40);
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setLineBreakWithoutSpace(false);
    EXPECT_FALSE(label->isContentDirty());
    // A box width wins over a later maximum line width.
    label->setMaxLineWidth(10);
    EXPECT_EQ(label->getMaxLineWidth(), 120.0f);
    EXPECT_FALSE(label->isContentDirty());
    label->setDimensions(300, 0);
    // The box width also sets the maximum line width, and since it really changed from 120 to 300,
    // the label needs a new layout.
    EXPECT_EQ(label->getMaxLineWidth(), 300.0f);
    EXPECT_TRUE(label->isContentDirty());

    // Malformed UTF-8 keeps the previous text laid out.
    label->setString("xy");
    // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte, so the text can't be
    // decoded.
    label->setString(std::string("\xC3\x28", 2));
    label->updateContent();
    EXPECT_EQ(label->getStringLength(), 2);
    EXPECT_EQ(label->getLettersInfo()[0].utf16Char, u'x');

    label->setTag(5);
    label->setString("abc");
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 5, Label = >abc");
}

TEST_F(LabelLayoutTest, FontsAreSharedAndFailuresResetTheLabel) {
    Label* one = bmLabel("a");
    Label* two = bmLabel("b");
    EXPECT_EQ(one->getFontAtlas(), two->getFontAtlas());
    // One reference per label; the cache itself holds none, which is why the atlas can go when its
    // last label does.
    EXPECT_EQ(one->getFontAtlas()->getReferenceCount(), 2u);
    // The labels are autoreleased, so retaining them lets the test decide when each ends. After
    // its release, one is left with the pool's reference and dies in drainPool, while two lives on
    // through its own retain.
    one->retain();
    two->retain();
    one->release();
    drainPool();
    EXPECT_EQ(FontAtlasCache::peek(font.textFnt + "0"), two->getFontAtlas());
    two->release();
    // The last label using the atlas is gone, so its entry has left the cache too.
    EXPECT_EQ(FontAtlasCache::peek(font.textFnt + "0"), nullptr);

    EXPECT_EQ(Label::createWithBMFont(dir + "missing.fnt", "x"), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", dir + "missing.ttf", 12), nullptr);
    Label* ttf = Label::createWithTTF("x", dejaVuSansFile(), 17.9f);
    ASSERT_NE(ttf, nullptr);
    // The fractional size is cut, not rounded: 17.9 becomes 17.
    EXPECT_EQ(ttf->getTTFConfig().fontSize, 17);
    EXPECT_EQ(ttf->getLabelType(), Label::LabelType::TTF);
    ttf->setString("abc");
    // A failed font change doesn't keep the old font. The label falls back to its initial state,
    // with empty text, the system font type and the default font name and size.
    EXPECT_FALSE(ttf->setTTFConfig(TTFConfig(dir + "missing.ttf", 12)));
    EXPECT_EQ(ttf->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(ttf->getString(), "");
    EXPECT_EQ(ttf->getSystemFontName(), "Helvetica");
    EXPECT_EQ(ttf->getSystemFontSize(), 12.0f);
}

TEST_F(LabelLayoutTest, LettersAreHandedOutOnRequest) {
    Label* label = bmLabel("a b");
    EXPECT_EQ(label->getLetter(-1), nullptr);
    // Valid indexes run from 0 to 2 for this text, so both -1 and the length itself give null.
    EXPECT_EQ(label->getLetter(3), nullptr);
    LabelLetter* a = label->getLetter(0);
    ASSERT_NE(a, nullptr);
    // A second request returns the same object, so changes made to a letter aren't lost when it is
    // asked for again.
    EXPECT_EQ(label->getLetter(0), a);
    EXPECT_EQ(a->getParent(), label);
    const BMFontGlyph& g = glyph(U'a');
    // The letter's position is the centre of its image while positionX is the left edge, so half
    // the width is added.
    EXPECT_FLOAT_EQ(a->getPosition().x, label->getLettersInfo()[0].positionX + g.width / 2.0f);
    // The space has no image: an empty letter sprite.
    LabelLetter* space = label->getLetter(1);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->getTextureAtlas(), nullptr);
    // Moving a letter moves its quad.
    a->setPosition(a->getPosition() + Vec2(50, 0));
    // The new position reaches the label's quad when the transform is updated. The quad started
    // near 0, so after a shift of 50 it must lie beyond 40.
    a->updateTransform();
    EXPECT_GT(quads(label)[0].origin.x, 40.0f);
    // A shorter text drops letters beyond it.
    label->setString("a");
    label->updateContent();
    EXPECT_EQ(label->getLetter(1), nullptr);

    // The legacy wrapper forwards to its label; its child lookup gives letters.
    LabelBMFont* legacy = LabelBMFont::create("", font.textFnt);
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->getContentSize().width, 0.0f);
    legacy->setString("ab");
    EXPECT_EQ(legacy->getContentSize().width, legacy->getLabel()->getContentSize().width);
    // The text is changed on the inner label here, without going through the wrapper, and the
    // wrapper's size must still follow.
    legacy->getLabel()->setString("abc");
    EXPECT_EQ(legacy->getContentSize().width, legacy->getLabel()->getContentSize().width);
    // The tag passed to the child lookup is used as the letter's index.
    EXPECT_EQ(legacy->getChildByTag(0), legacy->getLabel()->getLetter(0));
    legacy->setTag(3);
    EXPECT_EQ(legacy->getDescription(), "<LabelBMFont | Tag = 3, Label = 'abc'>");
    EXPECT_EQ(LabelBMFont::create("x", dir + "missing.fnt"), nullptr);
}

} // namespace
} // namespace gx::test
