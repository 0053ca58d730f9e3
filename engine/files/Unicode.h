#pragma once

#include <string>

namespace gx {

// Low-level conversions between the Unicode encoding forms. Each converter
// advances *source past what it consumed and *target past what it wrote; on a
// failure *source is left at the start of the offending sequence.
enum class ConversionResult {
    OK,
    SourceExhausted, // the input ends inside a sequence
    TargetExhausted, // no room left in the output
    SourceIllegal,   // an ill-formed sequence
};

enum class ConversionFlags {
    Strict,  // surrogates and values above U+10FFFF are failures
    Lenient, // they become U+FFFD (UTF-16 and UTF-32 input only)
};

ConversionResult ConvertUTF8toUTF16(const unsigned char** source, const unsigned char* sourceEnd,
                                    char16_t** target, char16_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const unsigned char** source, const unsigned char* sourceEnd,
                                    char32_t** target, char32_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const char16_t** source, const char16_t* sourceEnd,
                                    unsigned char** target, unsigned char* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const char32_t** source, const char32_t* sourceEnd,
                                    unsigned char** target, unsigned char* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const char16_t** source, const char16_t* sourceEnd,
                                     char32_t** target, char32_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(const char32_t** source, const char32_t* sourceEnd,
                                     char16_t** target, char16_t* targetEnd, ConversionFlags flags);

// Whether [*source, sourceEnd) is well-formed UTF-8; on failure *source points
// at the first offending sequence.
bool isLegalUTF8String(const unsigned char** source, const unsigned char* sourceEnd);

// Converts UTF-8 into units of the given width (1: validated copy, 2: UTF-16,
// 4: UTF-32), strictly. The output must have room for source.size() + 1 units;
// resultPtr is advanced past the units written. On failure errorPtr points at
// the input position where conversion stopped.
bool ConvertUTF8toWide(unsigned wideCharWidth, const std::string& source, char*& resultPtr,
                       const unsigned char*& errorPtr);

namespace StringUtils {

// The empty string converts to an empty result. Ill-formed input returns false
// and leaves the output unchanged. UTF8ToUTF16 stops at an embedded NUL.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);
bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32);
bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8);
bool UTF16ToUTF32(const std::u16string& utf16, std::u32string& outUtf32);
bool UTF32ToUTF16(const std::u32string& utf32, std::u16string& outUtf16);

// White space for line breaking (tab to carriage return, space, NEL, NBSP,
// Ogham space, the typographic spaces and separators, ideographic space).
bool isUnicodeSpace(char16_t ch);
// CJK ideographs, kana, hangul and their punctuation: lines may break between them.
bool isCJKUnicode(char16_t ch);

} // namespace StringUtils
} // namespace gx
