/*
 * Checks text formatting and number parsing, the wall clock, the bounding-box walk over a node
 * tree, and conversion between UTF-8, UTF-16 and UTF-32. The tests share no state and can run in
 * any order. Table-driven ones loop over rows of input and expected result and attach the row's
 * text, label or code to a failure. Conversion tests load the output with a marker first, so that
 * a failed call can be seen to leave it alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/StringUtils.h"

namespace gx {
namespace {

TEST(StringUtilsTest, Format) {
    EXPECT_EQ(StringUtils::format("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
    EXPECT_EQ(StringUtils::format("%s", ""), "");
    // Together with the two letters before it this asks for 150002 characters. The result stops at
    // 102399, which is 100 * 1024 - 1, and keeps the start of the text.
    const std::string big(150000, 'q');
    const std::string cut = StringUtils::format("ab%s", big.c_str());
    ASSERT_EQ(cut.size(), 102399u);
    EXPECT_EQ(cut.substr(0, 3), "abq");
    EXPECT_EQ(cut.back(), 'q');
}

TEST(StringUtilsTest, Atof) {
    struct Case {
        const char* text;
        double expected;
    };
    // Decimals after the seventh are dropped, not rounded: 3.14159265358 gives 3.1415926, where
    // rounding would give 3.1415927. Null, empty and non-numeric text all give 0, and trailing
    // letters end the number.
    const Case cases[] = {
        {"3.14159265358", 3.1415926},
        {"12", 12},
        {"1e5", 100000},
        {".5", 0.5},
        {nullptr, 0},
        {"abc", 0},
        {"  -2.5xyz", -2.5},
        {"", 0},
        {"0.12345678901", 0.1234567},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(utils::atof(c.text), c.expected) << (c.text ? c.text : "(null)");

    // Longer than the work buffer: cut, not overrun.
    const std::string longDigits(400, '1');
    // A run of 250 ones is about 1.1e249 and would fail here, so at least 251 digits must survive
    // the cut.
    EXPECT_GT(utils::atof(longDigits.c_str()), 1e250);
    // A point at position 251 is past the decimal cut; only the 255-byte
    // buffer limit applies, which keeps "1.987".
    const std::string farPoint = std::string(250, '0') + "1.987654321";
    // The 250 zeros, the 1, the point and the digits 987 fill exactly 255 bytes. The seven-decimal
    // cut alone would have given 1.9876543.
    EXPECT_DOUBLE_EQ(utils::atof(farPoint.c_str()), 1.987);
}

TEST(StringUtilsTest, WallClock) {
    // Read before the second clock, so that b can't be smaller unless the system clock is set back
    // between the calls.
    const double a = utils::gettime();
    const double b = currentTimeInSeconds();
    EXPECT_GT(a, 1.6e9); // after 2020
    EXPECT_GE(b, a);
    // A small gap shows that both functions use the same epoch and unit; a result in milliseconds
    // would miss by far.
    EXPECT_LT(b - a, 5.0);
}

// A minimal node with the four members the bounding-box walk reads.
struct FakeNode {
    Size contentSize;
    Vec2 position; // in world space; no rotation or scale
    bool visible = true;
    // Not owned. The tests link nodes that live on their own stack, so a child must outlive the
    // walk over its parent.
    std::vector<FakeNode*> children;

    const std::vector<FakeNode*>& getChildren() const { return children; }
    bool isVisible() const { return visible; }
    Size getContentSize() const { return contentSize; }
    // Translation only. Since position is already in world space, the parent's position is not
    // added, and moving a parent does not move its children.
    AffineTransform getNodeToWorldAffineTransform() const {
        return AffineTransformMake(1, 0, 0, 1, position.x, position.y);
    }
};

// The tree grows step by step, so each expectation builds on the nodes linked before it. At first
// the root has no size and adds nothing; if it counted as a point at the origin, the box would
// start at 0,0.
TEST(StringUtilsTest, CascadeBoundingBox) {
    FakeNode root;
    FakeNode child;
    child.contentSize = Size(10, 10);
    child.position = Vec2(5, 5);
    root.children.push_back(&child);
    EXPECT_EQ(utils::getCascadeBoundingBox(&root), Rect(5, 5, 10, 10));

    // Were it counted, this node would stretch the box to cover 0,0 to 100,100.
    FakeNode hidden;
    hidden.contentSize = Size(100, 100);
    hidden.visible = false;
    root.children.push_back(&hidden);
    EXPECT_EQ(utils::getCascadeBoundingBox(&root), Rect(5, 5, 10, 10));

    // The root now covers 0..1 on both axes, the child 5..15, and the grandchild 30..32 by -4..-2.
    // Their union runs from 0 to 32 and from -4 to 15, hence width 32 and height 19. It also shows
    // that the walk goes deeper than direct children.
    FakeNode grandchild;
    grandchild.contentSize = Size(2, 2);
    grandchild.position = Vec2(30, -4);
    child.children.push_back(&grandchild);
    root.contentSize = Size(1, 1);
    EXPECT_EQ(utils::getCascadeBoundingBox(&root), Rect(0, -4, 32, 19));

    FakeNode empty;
    EXPECT_EQ(utils::getCascadeBoundingBox(&empty), Rect::ZERO);
}

} // namespace
} // namespace gx

namespace gx {
namespace {

TEST(UnicodeTest, Utf8ToUtf16) {
    struct Case {
        const char* label;
        // A std::string rather than a char pointer, so that the row with an embedded NUL can carry
        // all five of its bytes.
        std::string in;
        bool ok;
        std::u16string out;
    };
    // Code points above U+FFFF become surrogate pairs. For U+1F600, subtracting 0x10000 leaves
    // 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    // Rejected rows expect the marker text back, even when valid characters come before the bad
    // bytes.
    const Case cases[] = {
        {"empty", "", true, u""},
        {"ascii", "abc", true, u"abc"},
        {"two-byte", "\xC3\xA9", true, u"\u00E9"},
        {"three-byte", "\xE3\x81\x82", true, u"\u3042"},
        {"astral U+1F600", "\xF0\x9F\x98\x80", true, std::u16string{0xD83D, 0xDE00}},
        {"largest U+10FFFF", "\xF4\x8F\xBF\xBF", true, std::u16string{0xDBFF, 0xDFFF}},
        {"embedded NUL ends the text", std::string("ab\0cd", 5), true, u"ab"},
        {"cut-off three-byte", "a\xE3\x81", false, u"unchanged"},
        {"over-long C0 80", "\xC0\x80", false, u"unchanged"},
        {"over-long E0 80 80", "\xE0\x80\x80", false, u"unchanged"},
        {"surrogate U+D800", "\xED\xA0\x80", false, u"unchanged"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, u"unchanged"},
        {"lone continuation", "\x80", false, u"unchanged"},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false, u"unchanged"},
        {"bad continuation", "\xC3\x28", false, u"unchanged"},
    };
    for (const Case& c : cases) {
        // Set afresh for each row. The empty input must clear it, while a rejected input must
        // leave it.
        std::u16string out = u"unchanged";
        EXPECT_EQ(StringUtils::UTF8ToUTF16(c.in, out), c.ok) << c.label;
        EXPECT_EQ(out, c.out) << c.label;
    }
}

TEST(UnicodeTest, WideConversionReportsWhereItStopped) {
    const std::string in = "ok\xE2\x82\xAC"
                           "x\xED\xA0\x80tail";
    // Each code point takes at least one byte of UTF-8, so a unit per input byte is always enough
    // room.
    std::vector<char32_t> buffer(in.size() + 1);
    void* cursor = buffer.data();
    const char* error = nullptr;
    EXPECT_FALSE(ConvertUTF8toWide(4, in, cursor, error));
    // Two letters, the three-byte euro sign and the x take up offsets 0 to 5. The pointer refers
    // to the input's own bytes, so it is valid only while that string lives.
    EXPECT_EQ(error, in.data() + 6); // the surrogate's first byte

    const std::string good = "a\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::vector<char32_t> wide(good.size() + 1);
    // The call moves the cursor past what it wrote, so it has to be set to the new buffer before
    // each conversion.
    cursor = wide.data();
    ASSERT_TRUE(ConvertUTF8toWide(4, good, cursor, error));
    // The first argument is the size of an output unit in bytes. At 4, the eight input bytes
    // become three units, one per code point.
    EXPECT_EQ(static_cast<char32_t*>(cursor) - wide.data(), 3);
    EXPECT_EQ(wide[1], U'\u20AC');
    EXPECT_EQ(wide[2], U'\U0001F600');

    std::vector<char> bytes(good.size() + 1);
    cursor = bytes.data();
    // With one-byte units the output is UTF-8 again, so the bytes must come through unchanged.
    ASSERT_TRUE(ConvertUTF8toWide(1, good, cursor, error));
    EXPECT_EQ(std::string(bytes.data(), static_cast<char*>(cursor)), good);

    std::u32string utf32;
    EXPECT_TRUE(StringUtils::UTF8ToUTF32(good, utf32));
    EXPECT_EQ(utf32, U"a\u20AC\U0001F600");
}

TEST(UnicodeTest, Utf16ToUtf8RoundTrip) {
    const std::string text = "h\xC3\xA9llo \xE3\x81\x82 \xF0\x9F\x98\x80";
    std::u16string utf16;
    ASSERT_TRUE(StringUtils::UTF8ToUTF16(text, utf16));
    std::string back;
    ASSERT_TRUE(StringUtils::UTF16ToUTF8(utf16, back));
    EXPECT_EQ(back, text);
    std::string untouched = "keep";
    // Half a surrogate pair is an error: first a high half with nothing after it, then a low half
    // with no high one before it.
    EXPECT_FALSE(StringUtils::UTF16ToUTF8(std::u16string{0xD83D}, untouched));
    EXPECT_FALSE(StringUtils::UTF16ToUTF8(std::u16string{0xDE00, u'a'}, untouched));
    EXPECT_EQ(untouched, "keep");
}

TEST(UnicodeTest, Classifiers) {
    for (char16_t c : {u'\t', u'\r', u' ', u'\u0085', u'\u00A0', u'\u1680', u'\u2000', u'\u200A', u'\u2028', u'\u2029',
                       u'\u202F', u'\u205F', u'\u3000'})
        EXPECT_TRUE(StringUtils::isUnicodeSpace(c)) << std::hex << static_cast<int>(c);
    // Mostly the direct neighbours of accepted values: U+0008 and U+000E lie around the tab to
    // carriage return range, U+200B follows U+200A, and U+3001 follows U+3000.
    for (char16_t c : {u'a', u'\u0008', u'\u000E', u'\u180E', u'\u200B', u'\u3001'})
        EXPECT_FALSE(StringUtils::isUnicodeSpace(c)) << std::hex << static_cast<int>(c);

    for (char16_t c : {u'\u3042', u'\uAC00', u'\u4E00', u'\u9FBF', u'\u2E80', u'\u2FDF', u'\u2FF0', u'\u31C0',
                       u'\uD7AF', u'\uF900', u'\uFAFF', u'\uFE30', u'\uFE4F'})
        EXPECT_TRUE(StringUtils::isCJKUnicode(c)) << std::hex << static_cast<int>(c);
    // Several values sit one step outside an accepted range, such as U+9FC0 after U+9FBF and
    // U+2E7F before U+2E80.
    for (char16_t c : {u'a', u'\uFF01', u'\u9FC0', u'\u2FE0', u'\uD7B0', u'\uFE50', u'\u2E7F'})
        EXPECT_FALSE(StringUtils::isCJKUnicode(c)) << std::hex << static_cast<int>(c);
}

} // namespace
} // namespace gx
