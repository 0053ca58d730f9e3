/*
 * Checks a rich text widget in two stages: create parses markup into a list of elements, and
 * layoutElements turns that list into labels, line break nodes and underline bars inside a
 * container. The parse is compared as text, through a table of markup and expected elements; the
 * layout is read back from the container's children. Several tests call layoutElements themselves,
 * while one leaves it to a drawn frame and looks at the dirty flag. Broken UTF-8, oversized
 * styles, tiny boxes and random markup test the limits of both stages.
 */
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "game/ui/widgets/RichTextKX.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using gx::ui::RichElementKX;
using gx::ui::RichElementKXCustomNode;
using gx::ui::RichElementKXText;
using gx::ui::RichTextKX;

// The expected strings spell this name out, along with the base size 20 and white, so changing it
// here means changing the table too.
const char* const kFont = "FZY4JW.TTF";

// Eight digits in the order red, green, blue, alpha, the same order the colour tags use with eight
// digits. The buffer has room for them and the closing zero.
std::string hex(const Color4B& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return text;
}

// One line per element: "T'text' size font colour [o=size/colour] [s] [l=link] [u=thickness/colour]",
// "BR" for a line break, "N" for another node.
std::string describe(const RichTextKX& widget) {
    std::ostringstream out;
    for (RichElementKX* element : widget.getElements()) {
        if (element->type == RichElementKX::kNode) {
            auto* node = static_cast<RichElementKXCustomNode*>(element)->getNode();
            // A line break has no type of its own: it is a custom node recognised by its height of
            // exactly 1. Another node of that height would also print as BR, and a null node
            // prints as N.
            const bool lineBreak = node && node->getContentSize().height == 1.0f;
            out << (lineBreak ? "BR" : "N") << "\n";
            continue;
        }
        // Whatever is not a node is cast to text unchecked, so a new element type needs its own
        // branch before this line.
        auto* text = static_cast<RichElementKXText*>(element);
        out << "T'" << text->getText() << "' " << text->getFontSize() << " " << text->getFontName() << " "
            << hex(text->getTextColor());
        if (text->getOutlineSize() > 0) out << " o=" << text->getOutlineSize() << "/" << hex(text->getOutlineColor());
        if (text->getShadow()) out << " s";
        if (!text->getLink().empty()) out << " l=" << text->getLink() << "/" << text->getLinkData();
        if (text->getUnderlineThickness() > 0)
            out << " u=" << text->getUnderlineThickness() << "/" << hex(text->getUnderlineColor());
        out << "\n";
    }
    return out.str();
}

// One row of the parser table. The name becomes part of the test's name, so it must be unique and
// hold only letters and digits.
struct MarkupCase {
    const char* name;
    std::string markup;
    std::string elements;
};

// GoogleTest finds this by argument type and prints the name in its reports instead of the bytes
// of the struct.
void PrintTo(const MarkupCase& c, std::ostream* os) {
    *os << c.name;
}

// Each row starts from size 20, the default font and white. Closing a tag returns to that base,
// not to the enclosing tag: after two nested colours, one close gives FFFFFFFF. A six-digit colour
// is read as one number, so 00FF00 becomes 0000FF00: red 0, green 0, blue FF, alpha 0. Sizes are
// held to 1 to 128 and outlines to at most 16. Each byte of a broken UTF-8 sequence turns into its
// own replacement character, so C0 AF gives two.
const MarkupCase kMarkupCases[] = {
    {"Empty", "", ""},
    {"PlainText", "hello", "T'hello' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"NewlineSplitsIntoThree", "A\nB", "T'A' 20 FZY4JW.TTF FFFFFFFF\nBR\nT'B' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"TwoNewlinesTwoBreaks", "A\n\nB", "T'A' 20 FZY4JW.TTF FFFFFFFF\nBR\nBR\nT'B' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"LeadingNewline", "\nA", "BR\nT'A' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"UnknownTagLosesOnlyItsBracket", "<b>x</b>", "T'b>x' 20 FZY4JW.TTF FFFFFFFF\nT'/b>' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"AnyNameStartingWithUIsUnderline", "<ul>x", "T'x' 20 FZY4JW.TTF FFFFFFFF u=2/FFFFFFFF\n"},
    {"SizeAndItsClose", "<size=30>a</size>b", "T'a' 30 FZY4JW.TTF FFFFFFFF\nT'b' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"ClosingColourGoesToWhiteNotOuter", "<color=FF0000FF>a<color=00FF00FF>b</color>c",
     "T'a' 20 FZY4JW.TTF FF0000FF\nT'b' 20 FZY4JW.TTF 00FF00FF\nT'c' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"SixDigitColourLacksRed", "<color=00FF00>a", "T'a' 20 FZY4JW.TTF 0000FF00\n"},
    {"OutlineWithColourAndClose", "<outline=3=112233FF>a</outline>b",
     "T'a' 20 FZY4JW.TTF FFFFFFFF o=3/112233FF\nT'b' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"ShadowOnAndOff", "<shadow>a</shadow>b", "T'a' 20 FZY4JW.TTF FFFFFFFF s\nT'b' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"LinkQuoted", "<link=\"http://a/b\">go</link>!",
     "T'go' 20 FZY4JW.TTF FFFFFFFF l=http://a/b/http://a/b\nT'!' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"UnderlineTakesTextColour", "<color=10203040><u>a", "T'a' 20 FZY4JW.TTF 10203040 u=2/10203040\n"},
    {"UnderlineOwnColour", "<u=FF0000FF>a</u>b",
     "T'a' 20 FZY4JW.TTF FFFFFFFF u=2/FF0000FF\nT'b' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"GreaterThanOutsideTagIsText", "a>b", "T'a>b' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"UnterminatedTagEndsTheText", "ab<color=FF0000FF cd", "T'ab' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"UnterminatedCloseEndsTheText", "ab</size", "T'ab' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"FontFileName", "<fontname=\"DejaVuSans.ttf\">a</fontname>b",
     "T'a' 20 DejaVuSans.ttf FFFFFFFF\nT'b' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"FontPathIgnored", "<fontname=\"../../etc/passwd\">a", "T'a' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"FontAbsolutePathIgnored", "<fontname=\"/usr/share/fonts/x.ttf\">a", "T'a' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"FontBackslashIgnored", "<fontname=\"..\\\\x.ttf\">a", "T'a' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"MissingImageAddsNothing", "a<img=\"no_such_frame.png\">b",
     "T'a' 20 FZY4JW.TTF FFFFFFFF\nT'b' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"TruncatedUtf8BecomesReplacement", "a\xC3", "T'a\xEF\xBF\xBD' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"StrayContinuationBecomesReplacement", "\x80z", "T'\xEF\xBF\xBDz' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"OverlongBecomesReplacement", "\xC0\xAF", "T'\xEF\xBF\xBD\xEF\xBF\xBD' 20 FZY4JW.TTF FFFFFFFF\n"},
    {"ValidChineseKept", "僵尸", "T'僵尸' 20 FZY4JW.TTF FFFFFFFF\n"},
    // Server markup asking for glyphs of gigabytes gets the largest size.
    {"HugeSizeClamped", "<size=30000>W", "T'W' 128 FZY4JW.TTF FFFFFFFF\n"},
    {"SizeBeyondIntClamped", "<size=99999999999999999999>W", "T'W' 128 FZY4JW.TTF FFFFFFFF\n"},
    {"SizeBelowOneClamped", "<size=-5>a<size=0>b", "T'a' 1 FZY4JW.TTF FFFFFFFF\nT'b' 1 FZY4JW.TTF FFFFFFFF\n"},
    {"HugeOutlineClamped", "<outline=4000=FF0000FF>W", "T'W' 20 FZY4JW.TTF FFFFFFFF o=16/FF0000FF\n"},
};

class RichTextMarkupTest : public DirectorTest, public ::testing::WithParamInterface<MarkupCase> {};

// Only the parse runs here; nothing is laid out. The content size must be the box passed in,
// however little text there is.
TEST_P(RichTextMarkupTest, ParsesIntoElements) {
    const MarkupCase& c = GetParam();
    RichTextKX* widget = RichTextKX::create(c.markup, kFont, Size(400, 200), 20);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(describe(*widget), c.elements);
    EXPECT_EQ(widget->getDescription(), "RichTextKX");
    EXPECT_EQ(widget->getContentSize(), Size(400, 200));
}

INSTANTIATE_TEST_SUITE_P(Markup, RichTextMarkupTest, ::testing::ValuesIn(kMarkupCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RichTextTest : public DirectorTest {
protected:
    // Labels and nodes the layout placed, in the container's child order.
    static std::vector<Node*> placed(RichTextKX* widget) {
        std::vector<Node*> nodes;
        // Colour layers are left out because they are the underline bars, which accompany a label
        // and are not content themselves.
        for (Node* child : widget->getRenderersContainer()->getChildren())
            if (!dynamic_cast<LayerColor*>(child)) nodes.push_back(child);
        return nodes;
    }
    // Gives the text as shown, in child order. Comparing it with the source reveals characters
    // lost, doubled or reordered by wrapping; nodes that are not labels add nothing.
    static std::string joinedText(RichTextKX* widget) {
        std::string text;
        for (Node* node : placed(widget))
            if (auto* label = dynamic_cast<Label*>(node)) text += label->getString();
        return text;
    }
    static int rowsOf(RichTextKX* widget) {
        std::vector<float> ys;
        // A row is counted at each node whose x is exactly 0, as the layout starts its rows at the
        // left edge. An empty layout gives 0.
        for (Node* node : placed(widget))
            if (ys.empty() || node->getPosition().x == 0.0f) ys.push_back(node->getPosition().y);
        return static_cast<int>(ys.size());
    }
};

// Leaves five styles open at the end of one text and then parses another with its own font and
// size. Parser state kept between widgets would show up in the second description.
TEST_F(RichTextTest, StyleLeftOpenDoesNotReachTheNextWidget) {
    RichTextKX* first = RichTextKX::create("<u><shadow><link=\"x\"><outline=2=FF0000FF><color=FF0000FF>open", kFont,
                                           Size(300, 100), 20);
    ASSERT_NE(first, nullptr);
    // The underline is red although its tag came before the colour tag: it takes the text colour
    // in force when the text element is made, not when the tag is opened.
    EXPECT_EQ(describe(*first), "T'open' 20 FZY4JW.TTF FF0000FF o=2/FF0000FF s l=x/x u=2/FF0000FF\n");
    RichTextKX* second = RichTextKX::create("next", "DejaVuSans.ttf", Size(300, 100), 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(describe(*second), "T'next' 16 DejaVuSans.ttf FFFFFFFF\n");
}

TEST_F(RichTextTest, RowsFlowDownFromTheTopOfTheBox) {
    RichTextKX* widget = RichTextKX::create("A\nB", kFont, Size(300, 100), 20);
    ASSERT_NE(widget, nullptr);
    widget->layoutElements();
    const auto nodes = placed(widget);
    ASSERT_EQ(nodes.size(), 3u);
    const float h = nodes[0]->getContentSize().height;
    EXPECT_GT(h, 1.0f);
    // Positions are lower left corners, as the anchors are zero, so each y is the box height minus
    // the heights placed so far. If labels were 24 high, the three nodes would sit at 76, 75 and
    // 51, and textHeight would be 24 + 1 + 24 = 49.
    EXPECT_FLOAT_EQ(nodes[0]->getPosition().y, 100 - h);
    EXPECT_FLOAT_EQ(nodes[1]->getPosition().y, 100 - h - 1);
    EXPECT_FLOAT_EQ(nodes[2]->getPosition().y, 100 - h - 1 - nodes[2]->getContentSize().height);
    EXPECT_FLOAT_EQ(widget->textHeight, h + 1 + nodes[2]->getContentSize().height);
    for (Node* node : nodes) EXPECT_EQ(node->getAnchorPoint(), Vec2::ZERO);
    EXPECT_FALSE(widget->isFormatDirty());
    // The container sits at the middle of the 300 by 100 box.
    EXPECT_EQ(widget->getRenderersContainer()->getPosition(), Vec2(150, 50));
}

// The largest size and the widest outline together draw within one budget
// a text: a notice of 16 KB asking for both keeps its characters, the first
// few styled as asked and the rest at the base size without outline.
TEST_F(RichTextTest, LargeSizesAndWideOutlinesTogetherDrawWithinOneBudget) {
    std::string markup;
    // Closing the tags each time makes 1000 separate elements of 4 characters. The last run of
    // 12,000 stays one element, far too costly for the budget, and must come out plain as a whole.
    for (int i = 0; i < 1000; ++i) markup += "<outline=16><size=128>WWWW</size></outline>";
    markup += "<outline=16><size=128>" + std::string(12000, 'W');
    RichTextKX* widget = RichTextKX::create(markup, kFont, Size(300, 100), 20);
    ASSERT_NE(widget, nullptr);
    double styled = 0;
    size_t characters = 0, largest = 0, plain = 0;
    for (RichElementKX* element : widget->getElements()) {
        // The cast holds because this markup has no newline or image, so the parse yields text
        // elements only.
        auto* text = static_cast<RichElementKXText*>(element);
        // The outline adds to both sides of a glyph, so the largest box is 128 + 2 x 16 = 160. A
        // negative outline size counts as none.
        const double box = text->getFontSize() + 2.0 * std::max(text->getOutlineSize(), 0);
        characters += text->getText().size();
        if (text->getFontSize() > 20 || text->getOutlineSize() > 0) {
            styled += static_cast<double>(text->getText().size()) * box * box;
            largest += text->getFontSize() == 128 && text->getOutlineSize() == 16;
        } else {
            plain += 1;
        }
    }
    EXPECT_EQ(characters, 16000u);
    // 4 characters of 128 + 2 x 16 = 102,400 a piece: 39 pieces fit 4,000,000.
    EXPECT_EQ(largest, 39u);
    // 39 pieces cost 39 x 102,400 = 3,993,600, and a fortieth would pass 4,000,000. The sum is
    // kept as a double, which holds such whole numbers exactly.
    EXPECT_LE(styled, 4.0e6);
    // 961 short pieces that no longer fit, plus the long last run.
    EXPECT_EQ(plain, 1000u - 39u + 1u);
}

// Layout must cope with a list of no elements: it places nothing and reports a height of exactly
// 0.
TEST_F(RichTextTest, EmptyMarkupHasNoHeight) {
    RichTextKX* widget = RichTextKX::create("", kFont, Size(300, 100), 20);
    ASSERT_NE(widget, nullptr);
    widget->layoutElements();
    EXPECT_TRUE(widget->getElements().empty());
    EXPECT_TRUE(placed(widget).empty());
    EXPECT_EQ(widget->textHeight, 0.0f);
}

// Covers one unbroken word, Chinese text without spaces, and a mix of both with spaces. The joined
// text must equal the source, so spaces at a wrap have to stay in a label too.
TEST_F(RichTextTest, LongRunsWrapWithoutLosingCharacters) {
    struct Case {
        const char* text;
        float width;
    };
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwxyz0123456789", 120},
        {"僵尸猎人开始游戏设置秒分时天载入中", 90},
        {"mixed 僵尸 text 猎人 here", 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RichTextKX* widget = RichTextKX::create(c.text, kFont, Size(c.width, 100), 20);
        ASSERT_NE(widget, nullptr);
        widget->layoutElements();
        EXPECT_EQ(joinedText(widget), c.text) << "each piece is cut on a character boundary";
        EXPECT_GT(rowsOf(widget), 1);
        // Text that sanitizing leaves unchanged is valid UTF-8, so this catches a cut inside a
        // character even where the joined bytes look right. The cast relies on these texts having
        // no newline.
        for (Node* node : placed(widget))
            EXPECT_EQ(RichTextKX::sanitizeUtf8(static_cast<Label*>(node)->getString()),
                      static_cast<Label*>(node)->getString());
    }
}

// A long notice is laid out row by row, each row once: 30,000 letters took
// minutes and gigabytes when every row laid out the whole rest again. Every
// row fits the box and no character is lost.
TEST_F(RichTextTest, LongTextIsLaidOutInTimeLinearInItsLength) {
    std::string text;
    for (int i = 0; i < 30000; ++i) text += static_cast<char>('a' + i % 26);
    // Two characters of three bytes each at the very end check that the last row is cut by
    // characters and not by bytes.
    text += "僵尸";
    RichTextKX* widget = RichTextKX::create(text, kFont, Size(400, 300), 20);
    ASSERT_NE(widget, nullptr);
    // The clock covers the layout alone, not the parse. The 20 s limit is loose enough for slow
    // machines yet far below the minutes a quadratic layout took.
    const auto started = std::chrono::steady_clock::now();
    widget->layoutElements();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(joinedText(widget), text);
    const auto nodes = placed(widget);
    ASSERT_GT(nodes.size(), 100u);
    float widest = 0;
    for (Node* node : nodes) {
        EXPECT_LE(node->getContentSize().width, 400.0f);
        widest = std::max(widest, node->getContentSize().width);
    }
    EXPECT_GT(widest, 300.0f) << "rows are filled, not cut short";
    // A single run of one style gives one label per row, so each label has to start at x 0.
    EXPECT_EQ(rowsOf(widget), static_cast<int>(nodes.size()));
}

// A row must take at least one character even when none fits, or the layout would make no
// progress. The text is 6 bytes but 4 characters, so 4 labels are expected, including in a box of
// width 0.
TEST_F(RichTextTest, BoxesNarrowerThanACharacterPlaceOneCharacterPerRow) {
    for (float width : {0.0f, 1.0f, 5.0f}) {
        RichTextKX* widget = RichTextKX::create("ab僵c", kFont, Size(width, 50), 20);
        ASSERT_NE(widget, nullptr);
        widget->layoutElements();
        const auto nodes = placed(widget);
        ASSERT_EQ(nodes.size(), 4u) << width;
        EXPECT_EQ(joinedText(widget), "ab僵c");
        EXPECT_EQ(rowsOf(widget), 4);
    }
}

TEST_F(RichTextTest, UnderlineBarSitsUnderItsLabel) {
    RichTextKX* widget = RichTextKX::create("<u=00FF00FF>ab</u>", kFont, Size(300, 100), 20);
    ASSERT_NE(widget, nullptr);
    widget->layoutElements();
    const auto nodes = placed(widget);
    ASSERT_EQ(nodes.size(), 1u);
    LayerColor* bar = nullptr;
    // Picks the bar by type, the reverse of the filter in placed. With one underlined run on one
    // row there is just one bar to find.
    for (Node* child : widget->getRenderersContainer()->getChildren())
        if (auto* layer = dynamic_cast<LayerColor*>(child)) bar = layer;
    ASSERT_NE(bar, nullptr);
    // The bar is as wide as its label and 2 high, the default thickness, and starts 1 point below
    // the label's lower edge.
    EXPECT_EQ(bar->getContentSize(), Size(nodes[0]->getContentSize().width, 2));
    EXPECT_EQ(bar->getPosition(), Vec2(0, nodes[0]->getPosition().y - 1));
    EXPECT_EQ(bar->getColor(), Color3B(0, 255, 0));
    // The lower z order draws the bar before the label, so letters reaching below the baseline
    // stay on top of it.
    EXPECT_EQ(bar->getLocalZOrder(), 0);
    EXPECT_EQ(nodes[0]->getLocalZOrder(), 1);
    EXPECT_EQ(nodes[0]->getUserObject(), nullptr);
}

TEST_F(RichTextTest, LinkEntriesFollowTheCurrentLabelsOnly) {
    RichTextKX* widget = RichTextKX::create("<link=\"L1\">ab</link> <link=\"L2\">cd", kFont, Size(300, 100), 20);
    ASSERT_NE(widget, nullptr);
    // The widget has no parent to hold it, so the test keeps its own reference until the pool has
    // been drained at the end.
    widget->retain();
    widget->layoutElements();
    // A failed ASSERT inside the lambda returns from the lambda only, which is why it returns
    // nothing; the test itself goes on.
    auto check = [widget] {
        const auto& links = widget->getLinkCallbacks();
        // The space between the links is a third label without a link, so it must have no entry.
        ASSERT_EQ(links.size(), 2u);
        std::vector<std::string> data;
        const auto nodes = placed(widget);
        for (const auto& entry : links) {
            EXPECT_NE(std::find(nodes.begin(), nodes.end(), entry.first), nodes.end()) << "a live, placed label";
            ASSERT_NE(entry.first->getUserData(), nullptr);
            data.push_back(*static_cast<std::string*>(entry.first->getUserData()));
            EXPECT_TRUE(static_cast<bool>(entry.second));
        }
        // Entries are found by label pointer, so their order says nothing about the text; sorting
        // makes the comparison stable.
        std::sort(data.begin(), data.end());
        EXPECT_EQ(data, (std::vector<std::string>{"L1", "L2"}));
    };
    check();
    // A second layout replaces the labels: the map holds the new ones only.
    widget->ignoreContentAdaptWithSize(true);
    EXPECT_TRUE(widget->isFormatDirty());
    widget->layoutElements();
    check();
    drainPool();
    widget->release();
}

TEST_F(RichTextTest, DrawsOnceLaidOutAndNothingWhileDisabled) {
    auto* scene = Scene::create();
    // An earlier test may have left a scene running, and a director takes its first scene by a
    // different call than later ones.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    RichTextKX* widget = RichTextKX::create("x", kFont, Size(300, 100), 20);
    ASSERT_NE(widget, nullptr);
    scene->addChild(widget);
    widget->setEnabled(false);
    frame(1.0f / 60);
    EXPECT_TRUE(widget->isFormatDirty()) << "a disabled widget is not even laid out";
    widget->setEnabled(true);
    // The test does not call layoutElements: drawing the enabled widget has to do the layout and
    // clear the dirty flag.
    frame(1.0f / 60);
    EXPECT_FALSE(widget->isFormatDirty());
    EXPECT_EQ(placed(widget).size(), 1u);
    replaceWithEmptyScene();
}

// These helpers are static, so a plain test without the director fixture is enough.
TEST(RichTextNamesTest, FontNamesAndUtf8Helpers) {
    EXPECT_TRUE(RichTextKX::isPlainFontFileName("FZY4JW.TTF"));
    EXPECT_TRUE(RichTextKX::isPlainFontFileName("Arial"));
    // A font name may not be empty, a dot entry, or contain a slash, backslash, colon or newline.
    // A name without an extension, such as Arial above, is accepted.
    for (const char* bad : {"", ".", "..", "a/b.ttf", "/etc/x", "..\\x", "c:x", "a\nb"})
        EXPECT_FALSE(RichTextKX::isPlainFontFileName(bad)) << bad;
    EXPECT_EQ(RichTextKX::countUtf8Characters("a僵b"), 3);
    // Start and count are in characters, not bytes: the middle character here takes bytes 1 to 3.
    // A count past the end gives what is left, as the next check shows.
    EXPECT_EQ(RichTextKX::utf8Substring("a僵b", 1, 1), "僵");
    EXPECT_EQ(RichTextKX::utf8Substring("a僵b", 1, 5), "僵b");
    EXPECT_EQ(RichTextKX::utf8Substring("a\xE5", 1, 1), "") << "a cut-off character is never read past the end";
    EXPECT_EQ(RichTextKX::utf8Substring("\x80", 0, 1), "");
    // These four bytes would encode a value above U+10FFFF, the end of Unicode, so each is
    // replaced on its own.
    EXPECT_EQ(RichTextKX::sanitizeUtf8("ok\xF4\x90\x80\x80"), "ok\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(RichTextKX::sanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "surrogates";
}

// Random markup built from tag fragments, text, newlines and random bytes
// in random boxes: the parse and the layout end, keep every placed text valid
// UTF-8 and keep the link map on live labels.
TEST_F(RichTextTest, RandomMarkupIsAlwaysSafe) {
    ResourceReportCapture capture; // glyphs random text lacks are not the point here
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    // Adding a piece or another draw changes all the rounds after it.
    std::mt19937 random(20261213);
    // Mixes complete tags, tags cut off before their value or bracket, loose punctuation, and
    // bytes that are invalid alone but may join with a neighbour.
    const std::vector<std::string> pieces = {"<size=",
                                             "<size=999999999999>",
                                             "</size>",
                                             "<fontname=\"",
                                             "<fontname=\"../x\">",
                                             "</fontname>",
                                             "<outline=",
                                             "<outline=4=FFFFFFFF>",
                                             "</outline>",
                                             "<shadow>",
                                             "</shadow>",
                                             "<link=\"",
                                             "</link>",
                                             "<img=\"",
                                             "<img=\"x.png\">",
                                             "<color=",
                                             "<color=ZZ>",
                                             "</color>",
                                             "<u",
                                             "<u=>",
                                             "</u>",
                                             "<",
                                             ">",
                                             "=",
                                             "\"",
                                             "\n",
                                             "a",
                                             "bc ",
                                             "僵",
                                             "\xE5",
                                             "\xC3",
                                             "\xFF",
                                             "\x80",
                                             "  "};
    for (int round = 0; round < 200; ++round) {
        std::string markup;
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) {
            // About one step in five adds a raw byte, which can also be zero; the string keeps it
            // as content.
            if (random() % 5 == 0)
                markup += static_cast<char>(random() % 256);
            else
                markup += pieces[random() % pieces.size()];
        }
        // Whole widths from 0 to 199, so boxes too narrow for a character come up as well.
        const float width = static_cast<float>(random() % 200);
        RichTextKX* widget = RichTextKX::create(markup, kFont, Size(width, 80), 12);
        ASSERT_NE(widget, nullptr);
        widget->layoutElements();
        EXPECT_GE(widget->textHeight, 0.0f);
        const auto nodes = placed(widget);
        for (Node* node : nodes) {
            if (auto* label = dynamic_cast<Label*>(node)) {
                EXPECT_EQ(RichTextKX::sanitizeUtf8(label->getString()), label->getString());
                EXPECT_FALSE(label->getString().empty());
            }
        }
        // An entry whose label is not among the placed nodes would be left over from a label that
        // is gone.
        for (const auto& entry : widget->getLinkCallbacks())
            EXPECT_NE(std::find(nodes.begin(), nodes.end(), entry.first), nodes.end());
        // Stops at the first bad round and prints its markup, so the report shows the input that
        // failed and is not buried under later rounds.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "markup: " << markup;
            break;
        }
        // Frees this round's widgets before the next, so 200 layouts do not pile up in the pool.
        drainPool();
    }
}

} // namespace
} // namespace gx::test
