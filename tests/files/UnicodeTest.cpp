/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32 and the classification of space and CJK
 * characters. Conversions are tested at two levels. The StringUtils functions take whole strings,
 * return a bool and leave the output alone on failure. The converters beneath them advance a
 * source and a target pointer and return a ConversionResult, so the tests can also see why and
 * where a conversion stopped. Their strict mode stops at bad input, while the lenient one replaces
 * it.
 */
#include "engine/base/StringUtils.h"
#include "engine/base/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace gx {
namespace {

using StringUtils::UTF8ToUTF16;

TEST(UnicodeTest, Utf8ToUtf16) {
    // Starts filled, so the empty input has to clear the string and not merely leave it alone.
    std::u16string out = u"unchanged";
    EXPECT_TRUE(UTF8ToUTF16("", out));
    EXPECT_TRUE(out.empty());

    EXPECT_TRUE(UTF8ToUTF16("A\xC3\xA9\xE4\xB8\xAD", out)); // A é 中
    EXPECT_EQ(out, (std::u16string{u'A', 0x00E9, 0x4E2D}));

    EXPECT_TRUE(UTF8ToUTF16("\xF0\x9F\x98\x80", out)); // U+1F600
    // Above U+FFFF a pair is needed: 0x1F600 - 0x10000 is 0xF600, whose upper ten bits 0x3D give
    // 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    EXPECT_EQ(out, (std::u16string{0xD83D, 0xDE00}));

    // The explicit length gets the NUL into the std::string. The conversion ends at that NUL and
    // still reports success.
    EXPECT_TRUE(UTF8ToUTF16(std::string("ab\0cd", 5), out));
    EXPECT_EQ(out, u"ab");
}

// Ill-formed UTF-8 fails and leaves the output as it was.
TEST(UnicodeTest, IllFormedUtf8IsRejected) {
    struct Case {
        const char* name;
        std::string bytes;
        ConversionResult expected;
    };
    // SourceExhausted is for input that ends in the middle of a sequence that was good so far; the
    // other cases can't be mended by more bytes. C0 80 would spell U+0000 in two bytes, ED A0 80
    // would be U+D800, and F4 90 80 80 would be 0x110000, one past the last code point.
    const Case cases[] = {
        {"cut three-byte sequence", "a\xE4\xB8", ConversionResult::SourceExhausted},
        {"over-long two-byte NUL", "\xC0\x80", ConversionResult::SourceIllegal},
        {"over-long three-byte", "\xE0\x80\x80", ConversionResult::SourceIllegal},
        {"encoded surrogate U+D800", "\xED\xA0\x80", ConversionResult::SourceIllegal},
        {"above U+10FFFF", "\xF4\x90\x80\x80", ConversionResult::SourceIllegal},
        {"lead byte F5", "\xF5\x80\x80\x80", ConversionResult::SourceIllegal},
        {"lone continuation", "x\x80", ConversionResult::SourceIllegal},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", ConversionResult::SourceIllegal},
        {"bad continuation", "\xE4\x41\xAD", ConversionResult::SourceIllegal},
    };
    for (const Case& c : cases) {
        std::u16string out = u"keep";
        EXPECT_FALSE(UTF8ToUTF16(c.bytes, out)) << c.name;
        EXPECT_EQ(out, u"keep") << c.name;

        std::u32string out32 = U"keep";
        EXPECT_FALSE(StringUtils::UTF8ToUTF32(c.bytes, out32)) << c.name;
        EXPECT_EQ(out32, U"keep") << c.name;

        const unsigned char* src = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const unsigned char* end = src + c.bytes.size();
        char16_t buffer[16];
        char16_t* dst = buffer;
        // The string functions above give just a bool, so the reason for the failure is checked on
        // the converter itself. Sixteen units are ample for inputs of at most five bytes.
        EXPECT_EQ(ConvertUTF8toUTF16(&src, end, &dst, buffer + 16, ConversionFlags::Strict), c.expected) << c.name;
        // The position is left at the start of the offending sequence.
        const size_t prefix = c.bytes[0] == 'a' || c.bytes[0] == 'x' ? 1 : 0;
        EXPECT_EQ(src, reinterpret_cast<const unsigned char*>(c.bytes.data()) + prefix) << c.name;
    }
}

TEST(UnicodeTest, TargetExhaustedLeavesThePositionAtTheSequence) {
    const std::string text = "a\xF0\x9F\x98\x80";
    const unsigned char* src = reinterpret_cast<const unsigned char*>(text.data());
    // Room for two units: 'a' takes one, and the pair for U+1F600 no longer fits into the one that
    // is left.
    char16_t buffer[2];
    char16_t* dst = buffer;
    // The end pointer is computed from src before the call moves src.
    EXPECT_EQ(ConvertUTF8toUTF16(&src, src + text.size(), &dst, buffer + 2, ConversionFlags::Strict),
              ConversionResult::TargetExhausted);
    EXPECT_EQ(src, reinterpret_cast<const unsigned char*>(text.data()) + 1);
    // No half of the pair may be written: both pointers stand just behind the 'a'.
    EXPECT_EQ(dst, buffer + 1);
}

TEST(UnicodeTest, RoundTripsBetweenAllThreeForms) {
    const std::string utf8 = "Zombie \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xC3\xA9\x7F";
    std::u16string utf16;
    std::u32string utf32;
    ASSERT_TRUE(StringUtils::UTF8ToUTF16(utf8, utf16));
    ASSERT_TRUE(StringUtils::UTF8ToUTF32(utf8, utf32));
    // Seven characters for "Zombie ", two CJK ones, a space, U+1F600, a space, U+00E9 and U+007F
    // make 14. In UTF-16 U+1F600 takes two units, hence 15.
    EXPECT_EQ(utf32.size(), 14u);
    EXPECT_EQ(utf16.size(), 15u);

    std::string back;
    ASSERT_TRUE(StringUtils::UTF16ToUTF8(utf16, back));
    EXPECT_EQ(back, utf8);
    ASSERT_TRUE(StringUtils::UTF32ToUTF8(utf32, back));
    EXPECT_EQ(back, utf8);
    std::u32string from16;
    ASSERT_TRUE(StringUtils::UTF16ToUTF32(utf16, from16));
    EXPECT_EQ(from16, utf32);
    std::u16string from32;
    ASSERT_TRUE(StringUtils::UTF32ToUTF16(utf32, from32));
    EXPECT_EQ(from32, utf16);
}

TEST(UnicodeTest, InvalidUtf16AndUtf32) {
    std::string out = "keep";
    EXPECT_FALSE(StringUtils::UTF16ToUTF8(std::u16string{u'a', 0xD800}, out)); // high surrogate at the end
    EXPECT_FALSE(StringUtils::UTF16ToUTF8(std::u16string{0xDC00, u'a'}, out)); // lone low surrogate
    EXPECT_FALSE(StringUtils::UTF16ToUTF8(std::u16string{0xD800, u'a'}, out)); // high without low
    EXPECT_FALSE(StringUtils::UTF32ToUTF8(std::u32string{0x110000}, out));
    // 0xDFFF is the last surrogate value, which is no character of its own even though it is below
    // the upper limit.
    EXPECT_FALSE(StringUtils::UTF32ToUTF8(std::u32string{0xDFFF}, out));
    std::u16string out16 = u"keep";
    EXPECT_FALSE(StringUtils::UTF32ToUTF16(std::u32string{0x10FFFF + 1}, out16));
    // Checked once after all the failing calls: none of them may have touched its output.
    EXPECT_EQ(out, "keep");
    EXPECT_EQ(out16, u"keep");

    // Exhausted: a high surrogate that ends the input.
    const char16_t cut[] = {u'x', 0xD83D};
    const char16_t* src = cut;
    unsigned char buffer[16];
    unsigned char* dst = buffer;
    EXPECT_EQ(ConvertUTF16toUTF8(&src, cut + 2, &dst, buffer + 16, ConversionFlags::Strict),
              ConversionResult::SourceExhausted);
    // The 'x' was consumed, and the source waits at the surrogate, so a caller could go on once
    // the second half is there.
    EXPECT_EQ(src, cut + 1);

    // The lenient form writes U+FFFD in place of the bad unit.
    const char16_t lone[] = {0xDC00, u'b'};
    src = lone;
    dst = buffer;
    EXPECT_EQ(ConvertUTF16toUTF8(&src, lone + 2, &dst, buffer + 16, ConversionFlags::Lenient), ConversionResult::OK);
    // EF BF BD is U+FFFD in UTF-8. The "b" is a separate literal because b is a hex digit and
    // would otherwise be read as part of the \xBD escape.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(dst - buffer)), "\xEF\xBF\xBD"
                                                                                               "b");
    const char32_t big[] = {0x110000};
    const char32_t* src32 = big;
    char16_t units[4];
    char16_t* dst16 = units;
    EXPECT_EQ(ConvertUTF32toUTF16(&src32, big + 1, &dst16, units + 4, ConversionFlags::Lenient), ConversionResult::OK);
    // Outside the UTF-32 range the lenient form writes the same replacement, here as a single
    // unit.
    EXPECT_EQ(units[0], 0xFFFD);
}

TEST(UnicodeTest, SpaceClassification) {
    const char16_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                               0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t c : spaces) EXPECT_TRUE(StringUtils::isUnicodeSpace(c)) << std::hex << int(c);
    // Mostly direct neighbours of the accepted values, such as 0x08 and 0x0E around 0x09 to 0x0D,
    // to catch a range that is off by one. 0x180E, 0x200B and 0xFEFF are invisible too but do not
    // count as spaces.
    const char16_t others[] = {0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,   0xA1,   0x180E, 0x1FFF,
                               0x200B, 0x2027, 0x202A, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, u'a'};
    for (char16_t c : others) EXPECT_FALSE(StringUtils::isUnicodeSpace(c)) << std::hex << int(c);
}

TEST(UnicodeTest, CjkClassificationAtEveryBound) {
    struct Range {
        char16_t first, last;
    };
    // Both ends belong to the range. From 0x2FF0 to 0x9FBF the ranges adjoin, so a rejected value
    // below 0x9FC0 exists only before 0x2E80 and in the gap 0x2FE0 to 0x2FEF.
    const Range ranges[] = {{0x2E80, 0x2FDF}, {0x2FF0, 0x30FF}, {0x3100, 0x31BF}, {0x31C0, 0x4DFF},
                            {0x4E00, 0x9FBF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}};
    for (const Range& r : ranges) {
        EXPECT_TRUE(StringUtils::isCJKUnicode(r.first)) << std::hex << int(r.first);
        EXPECT_TRUE(StringUtils::isCJKUnicode(r.last)) << std::hex << int(r.last);
    }
    // The values just outside each block, plus 0xFF01, a full-width form that is not counted as
    // CJK.
    const char16_t outside[] = {0x2E7F, 0x2FE0, 0x2FEF, 0x9FC0, 0xABFF, 0xD7B0,
                                0xF8FF, 0xFB00, 0xFE2F, 0xFE50, 0xFF01, u'A'};
    for (char16_t c : outside) EXPECT_FALSE(StringUtils::isCJKUnicode(c)) << std::hex << int(c);
    EXPECT_TRUE(StringUtils::isCJKUnicode(0x3042));
    EXPECT_TRUE(StringUtils::isCJKUnicode(0xAC00));
}

} // namespace
} // namespace gx
