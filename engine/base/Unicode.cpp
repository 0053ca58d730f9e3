/*
 * Converts text between UTF-8, UTF-16 and UTF-32 by way of single code points. One loop,
 * convertUnits, is given a decoder for the input form and a writer for the output form; the six
 * public converters differ just in that pair. Decoders reject or replace surrogates and values
 * that are too large, so the writers can assume a valid code point and check nothing but room. The
 * std::string-style wrappers at the end size a buffer for the worst case, convert strictly and
 * hand over the result only on success.
 */
#include "engine/base/Unicode.h"

#include <cstring>
#include <vector>

namespace gx {
namespace {

// Stands in for bad UTF-16 or UTF-32 units under ConversionFlags::Lenient.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kHighSurrogateLast = 0xDBFF;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;

// The high and low ranges are adjacent, so one range test covers both.
bool isSurrogate(char32_t c) {
    return c >= kHighSurrogateFirst && c <= kLowSurrogateLast;
}

// Number of bytes in the sequence that starts with this lead byte, 0 for a
// byte that cannot start a well-formed sequence.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0; // continuation bytes and over-long two-byte leads
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    // Leads from 0xF5 up would encode values beyond the Unicode limit: 0xF5 alone contributes 5 <<
    // 18 = 0x140000.
    if (lead < 0xF5) return 4;
    return 0;
}

// Decodes one sequence of well-formed UTF-8 at p. Returns OK with the code
// point and its length, or the reason it cannot. Malformed UTF-8 is refused
// whatever the flags: it is never replaced.
ConversionResult decodeUTF8(const unsigned char* p, const unsigned char* end, ConversionFlags, char32_t& cp, int& len) {
    // Reads p[0] unchecked, so the caller must make sure that p is before end.
    const unsigned char lead = p[0];
    len = sequenceLength(lead);
    if (len == 0) return ConversionResult::SourceIllegal;
    if (len == 1) {
        cp = lead;
        return ConversionResult::OK;
    }
    // The second byte has a narrower range after some leads: no over-long
    // forms, no surrogates, nothing above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    // Each case excludes one kind of bad value: E0 9F BF would be 0x7FF, which fits two bytes; ED
    // A0 80 would be the surrogate 0xD800; F0 8F BF BF would be 0xFFFF, which fits three; F4 90 80
    // 80 would be 0x110000.
    switch (lead) {
    case 0xE0:
        lo = 0xA0;
        break;
    case 0xED:
        hi = 0x9F;
        break;
    case 0xF0:
        lo = 0x90;
        break;
    case 0xF4:
        hi = 0x8F;
        break;
    default:
        break;
    }
    // Limits the checks to bytes that exist. Those present are judged before the length is, so a
    // final E0 80 is SourceIllegal, while a final E2 82, which could still be completed, is
    // SourceExhausted.
    const int available = static_cast<int>(end - p < len ? end - p : len);
    if (available > 1 && (p[1] < lo || p[1] > hi)) return ConversionResult::SourceIllegal;
    for (int i = 2; i < available; ++i)
        if ((p[i] & 0xC0) != 0x80) return ConversionResult::SourceIllegal;
    // What is there is a valid start, but the input stops inside it.
    if (available < len) return ConversionResult::SourceExhausted;
    // The lead gives its low bits and each later byte six more: E2 82 AC is 0x2000 + 0x80 + 0x2C =
    // 0x20AC.
    switch (len) {
    case 2:
        cp = (char32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
        break;
    case 3:
        cp = (char32_t(lead & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        break;
    default:
        cp = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
             (p[3] & 0x3F);
        break;
    }
    return ConversionResult::OK;
}

// The limits are what 7, 11 and 16 payload bits can hold; anything larger takes four bytes.
int encodedLengthUTF8(char32_t cp) {
    if (cp < 0x80) return 1;
    if (cp < 0x800) return 2;
    if (cp < 0x10000) return 3;
    return 4;
}

// Expects `len` from encodedLengthUTF8 for the same code point and room for that many bytes; it
// checks neither. 0x20AC with length 3 becomes E2 82 AC.
void encodeUTF8(char32_t cp, unsigned char* out, int len) {
    switch (len) {
    case 1:
        out[0] = static_cast<unsigned char>(cp);
        break;
    case 2:
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    case 3:
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    default:
        out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    }
}

// Reads one code point from UTF-16. Returns OK and the number of units used.
ConversionResult decodeUTF16(const char16_t* p, const char16_t* end, ConversionFlags flags, char32_t& cp, int& len) {
    const char32_t u = p[0];
    // Set before the surrogate tests so that a replaced surrogate uses up just itself; the unit
    // after an unpaired high surrogate is then decoded in its own right.
    len = 1;
    if (u >= kHighSurrogateFirst && u <= kHighSurrogateLast) {
        // Applies in both modes: a high surrogate at the very end is reported as cut off, not
        // replaced, since its partner may come with the next piece of input.
        if (end - p < 2) return ConversionResult::SourceExhausted;
        const char32_t v = p[1];
        if (v >= kLowSurrogateFirst && v <= kLowSurrogateLast) {
            // Each half carries ten bits above an offset of 0x10000: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((u - kHighSurrogateFirst) << 10) + (v - kLowSurrogateFirst);
            len = 2;
            return ConversionResult::OK;
        }
        if (flags == ConversionFlags::Strict) return ConversionResult::SourceIllegal;
        cp = kReplacement;
        return ConversionResult::OK;
    }
    // A low surrogate reached here has no high one before it, because a proper pair is consumed as
    // two units above.
    if (u >= kLowSurrogateFirst && u <= kLowSurrogateLast) {
        if (flags == ConversionFlags::Strict) return ConversionResult::SourceIllegal;
        cp = kReplacement;
        return ConversionResult::OK;
    }
    cp = u;
    return ConversionResult::OK;
}

// Takes one UTF-32 unit, which must be a Unicode scalar value (or is replaced
// when lenient).
ConversionResult decodeUTF32(const char32_t* p, const char32_t*, ConversionFlags flags, char32_t& cp, int& len) {
    // One unit is a whole code point, so the end pointer is not needed and SourceExhausted cannot
    // occur.
    cp = *p;
    len = 1;
    if (cp > kMaxCodePoint || isSurrogate(cp)) {
        if (flags == ConversionFlags::Strict) return ConversionResult::SourceIllegal;
        cp = kReplacement;
    }
    return ConversionResult::OK;
}

// Writes one code point as UTF-16; false when there is no room.
bool putUTF16(char32_t cp, char16_t** target, char16_t* targetEnd) {
    if (cp < 0x10000) {
        if (*target >= targetEnd) return false;
        *(*target)++ = static_cast<char16_t>(cp);
        return true;
    }
    // Room for both halves is checked before either is written, so a full buffer never ends in
    // half a pair.
    if (targetEnd - *target < 2) return false;
    // Leaves a 20-bit number to split into two tens: 0x1F600 becomes 0xF600, written as D83D DE00.
    cp -= 0x10000;
    *(*target)++ = static_cast<char16_t>(kHighSurrogateFirst + (cp >> 10));
    *(*target)++ = static_cast<char16_t>(kLowSurrogateFirst + (cp & 0x3FF));
    return true;
}

bool putUTF8(char32_t cp, unsigned char** target, unsigned char* targetEnd) {
    const int len = encodedLengthUTF8(cp);
    // Tested before encodeUTF8, which has no bounds check, so a failure leaves the target pointer
    // and bytes untouched.
    if (targetEnd - *target < len) return false;
    encodeUTF8(cp, *target, len);
    *target += len;
    return true;
}

bool putUTF32(char32_t cp, char32_t** target, char32_t* targetEnd) {
    if (*target >= targetEnd) return false;
    *(*target)++ = cp;
    return true;
}

// The loop every conversion shares: one code point at a time, stopping at the
// first that cannot be read or does not fit, with *source left on it.
template <class In, class Out>
ConversionResult convertUnits(const In** source, const In* sourceEnd, Out** target, Out* targetEnd,
                              ConversionFlags flags,
                              ConversionResult (*decode)(const In*, const In*, ConversionFlags, char32_t&, int&),
                              bool (*put)(char32_t, Out**, Out*)) {
    const In* p = *source;
    ConversionResult result = ConversionResult::OK;
    // An empty input skips the loop and returns OK. The target pointer moves with each code point
    // written, so output made before a failure stays in the buffer and is counted by *target.
    while (p < sourceEnd) {
        char32_t cp = 0;
        int len = 0;
        result = decode(p, sourceEnd, flags, cp, len);
        if (result != ConversionResult::OK) break;
        // p has not moved yet, so the code point that did not fit is read again when the caller
        // continues with more room.
        if (!put(cp, target, targetEnd)) {
            result = ConversionResult::TargetExhausted;
            break;
        }
        p += len;
    }
    *source = p;
    return result;
}

} // namespace

ConversionResult ConvertUTF8toUTF16(const unsigned char** source, const unsigned char* sourceEnd, char16_t** target,
                                    char16_t* targetEnd, ConversionFlags flags) {
    // decodeUTF8 disregards the flags, so Lenient and Strict behave alike for UTF-8 input. No
    // terminator is written.
    return convertUnits(source, sourceEnd, target, targetEnd, flags, decodeUTF8, putUTF16);
}

ConversionResult ConvertUTF8toUTF32(const unsigned char** source, const unsigned char* sourceEnd, char32_t** target,
                                    char32_t* targetEnd, ConversionFlags flags) {
    return convertUnits(source, sourceEnd, target, targetEnd, flags, decodeUTF8, putUTF32);
}

ConversionResult ConvertUTF16toUTF8(const char16_t** source, const char16_t* sourceEnd, unsigned char** target,
                                    unsigned char* targetEnd, ConversionFlags flags) {
    // With Lenient, an unpaired surrogate comes out as the three bytes EF BF BD, the UTF-8 form of
    // U+FFFD.
    return convertUnits(source, sourceEnd, target, targetEnd, flags, decodeUTF16, putUTF8);
}

ConversionResult ConvertUTF32toUTF8(const char32_t** source, const char32_t* sourceEnd, unsigned char** target,
                                    unsigned char* targetEnd, ConversionFlags flags) {
    return convertUnits(source, sourceEnd, target, targetEnd, flags, decodeUTF32, putUTF8);
}

ConversionResult ConvertUTF16toUTF32(const char16_t** source, const char16_t* sourceEnd, char32_t** target,
                                     char32_t* targetEnd, ConversionFlags flags) {
    return convertUnits(source, sourceEnd, target, targetEnd, flags, decodeUTF16, putUTF32);
}

ConversionResult ConvertUTF32toUTF16(const char32_t** source, const char32_t* sourceEnd, char16_t** target,
                                     char16_t* targetEnd, ConversionFlags flags) {
    return convertUnits(source, sourceEnd, target, targetEnd, flags, decodeUTF32, putUTF16);
}

bool isLegalUTF8String(const unsigned char** source, const unsigned char* sourceEnd) {
    while (*source < sourceEnd) {
        char32_t cp = 0;
        int len = 0;
        // Uses the converters' own decoder, so text accepted here is also accepted by them. A
        // sequence cut off at the end counts as illegal, and an empty range as legal.
        if (decodeUTF8(*source, sourceEnd, ConversionFlags::Strict, cp, len) != ConversionResult::OK) return false;
        *source += len;
    }
    return true;
}

namespace StringUtils {

bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8) {
    if (utf32.empty()) {
        outUtf8.clear();
        return true;
    }
    // Four bytes per code point is the UTF-8 maximum, so the target cannot run out and a failure
    // below means ill-formed input.
    std::string buffer(utf32.size() * 4, '\0');
    const char32_t* src = utf32.data();
    unsigned char* begin = reinterpret_cast<unsigned char*>(&buffer[0]);
    unsigned char* out = begin;
    if (ConvertUTF32toUTF8(&src, src + utf32.size(), &out, begin + buffer.size(), ConversionFlags::Strict) !=
        ConversionResult::OK)
        return false;
    buffer.resize(static_cast<size_t>(out - begin));
    // Swapping only after success is what keeps the caller's string unchanged on failure.
    outUtf8.swap(buffer);
    return true;
}

bool UTF16ToUTF32(const std::u16string& utf16, std::u32string& outUtf32) {
    if (utf16.empty()) {
        outUtf32.clear();
        return true;
    }
    // A UTF-16 unit yields at most one code point, and a pair yields one for two units, so the
    // input length is enough.
    std::u32string buffer(utf16.size(), U'\0');
    const char16_t* src = utf16.data();
    char32_t* out = &buffer[0];
    if (ConvertUTF16toUTF32(&src, src + utf16.size(), &out, out + buffer.size(), ConversionFlags::Strict) !=
        ConversionResult::OK)
        return false;
    // Drops the unused tail, one unit for each surrogate pair that was joined.
    buffer.resize(static_cast<size_t>(out - buffer.data()));
    outUtf32.swap(buffer);
    return true;
}

bool UTF32ToUTF16(const std::u32string& utf32, std::u16string& outUtf16) {
    if (utf32.empty()) {
        outUtf16.clear();
        return true;
    }
    // Two units per code point covers the case where each one needs a surrogate pair.
    std::u16string buffer(utf32.size() * 2, u'\0');
    const char32_t* src = utf32.data();
    char16_t* out = &buffer[0];
    if (ConvertUTF32toUTF16(&src, src + utf32.size(), &out, out + buffer.size(), ConversionFlags::Strict) !=
        ConversionResult::OK)
        return false;
    buffer.resize(static_cast<size_t>(out - buffer.data()));
    outUtf16.swap(buffer);
    return true;
}

} // namespace StringUtils
} // namespace gx
