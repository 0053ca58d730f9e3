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

ConversionResult ConvertUTF8toUTF16(const unsigned char** source, const unsigned char* sourceEnd, char16_t** target,
                                    char16_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const unsigned char** source, const unsigned char* sourceEnd, char32_t** target,
                                    char32_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const char16_t** source, const char16_t* sourceEnd, unsigned char** target,
                                    unsigned char* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const char32_t** source, const char32_t* sourceEnd, unsigned char** target,
                                    unsigned char* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const char16_t** source, const char16_t* sourceEnd, char32_t** target,
                                     char32_t* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(const char32_t** source, const char32_t* sourceEnd, char16_t** target,
                                     char16_t* targetEnd, ConversionFlags flags);

// Whether [*source, sourceEnd) is well-formed UTF-8; on failure *source points
// at the first offending sequence.
bool isLegalUTF8String(const unsigned char** source, const unsigned char* sourceEnd);

namespace StringUtils {

// Conversions that complete the UTF-8 ones of engine/base/StringUtils.h
// (UTF8ToUTF16, UTF8ToUTF32, UTF16ToUTF8, isUnicodeSpace, isCJKUnicode).
// Strict: the empty input gives an empty result; ill-formed input (unpaired
// surrogates, values above U+10FFFF) returns false and leaves the output
// unchanged.
bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8);
bool UTF16ToUTF32(const std::u16string& utf16, std::u32string& outUtf32);
bool UTF32ToUTF16(const std::u32string& utf32, std::u16string& outUtf16);

} // namespace StringUtils
} // namespace gx
