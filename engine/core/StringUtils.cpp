/*
 * Text conversion between UTF-8, UTF-16 and UTF-32, with character tests, printf-style formatting,
 * number parsing and a clock reading. The UTF-8 readers share one path: convertFromUtf8 sizes a
 * buffer, ConvertUTF8toWide fills it, and decodeUtf8 validates each sequence. The string
 * converters are strict: ill-formed input gives false and leaves the destination string as it was.
 */
#include "engine/core/StringUtils.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace gx {

namespace {

// Decodes one well-formed UTF-8 sequence starting at `p` (before `end`).
// Returns its length in bytes and the code point, or 0 when the sequence is
// ill-formed or cut off by the end of the input.
int decodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& codePoint) {
    const unsigned char lead = p[0];
    int length;
    // Allowed range of the second byte. Four lead bytes narrow it below; later bytes always use
    // the full 0x80 to 0xBF.
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead < 0xC2) {
        return 0;  // a continuation byte or an over-long two-byte lead
    } else if (lead < 0xE0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;   // over-long
        if (lead == 0xED) secondHigh = 0x9F;  // surrogates
    } else if (lead < 0xF5) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;   // over-long
        if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to p[length - 1].
    if (end - p < length) return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char c = p[i];
        const unsigned char low = i == 1 ? secondLow : 0x80;
        const unsigned char high = i == 1 ? secondHigh : 0xBF;
        if (c < low || c > high) return 0;
        // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return length;
}

}  // namespace

// The caller supplies a buffer large enough for the result; nothing here checks its size or writes
// a terminator. On success output is moved just past the last unit written. On ill-formed input
// output keeps its value and errorPosition points into input at the start of the bad sequence,
// though earlier units are already in the buffer. An unsupported unitWidth fails without setting
// errorPosition.
bool ConvertUTF8toWide(unsigned int unitWidth, const std::string& input, void*& output, const char*& errorPosition) {
    if (unitWidth != 1 && unitWidth != 2 && unitWidth != 4) return false;
    const auto* begin = reinterpret_cast<const unsigned char*>(input.data());
    const auto* end = begin + input.size();
    const auto* p = begin;
    auto* out8 = static_cast<unsigned char*>(output);
    auto* out16 = static_cast<char16_t*>(output);
    auto* out32 = static_cast<char32_t*>(output);
    while (p < end) {
        char32_t codePoint = 0;
        const int length = decodeUtf8(p, end, codePoint);
        if (length == 0) {
            errorPosition = input.data() + (p - begin);
            return false;
        }
        if (unitWidth == 1) {
            for (int i = 0; i < length; ++i) *out8++ = p[i];
        } else if (unitWidth == 2) {
            if (codePoint > 0xFFFF) {
                // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600
                // gives v = 0xF600, hence D83D and DE00.
                const char32_t v = codePoint - 0x10000;
                *out16++ = static_cast<char16_t>(0xD800 + (v >> 10));
                *out16++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
            } else {
                *out16++ = static_cast<char16_t>(codePoint);
            }
        } else {
            *out32++ = codePoint;
        }
        p += length;
    }
    if (unitWidth == 1) output = out8;
    else if (unitWidth == 2) output = out16;
    else output = out32;
    return true;
}

namespace StringUtils {

namespace {
// width must equal the byte size of String's unit, since the buffer is allocated in those units
// but written by width.
template <class String>
bool convertFromUtf8(const std::string& utf8, String& out, unsigned int width) {
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    using Unit = typename String::value_type;
    // No sequence yields more units than it has bytes, so one unit per byte suffices. The extra
    // zero unit ends the text for the assign below.
    std::vector<Unit> buffer(utf8.size() + 1, Unit(0));
    void* cursor = buffer.data();
    const char* error = nullptr;
    if (!ConvertUTF8toWide(width, utf8, cursor, error)) return false;
    // Up to the first zero unit: an embedded NUL ends the text.
    out.assign(buffer.data());
    return true;
}
}  // namespace

bool UTF8ToUTF16(const std::string& utf8, std::u16string& out) { return convertFromUtf8(utf8, out, 2); }

bool UTF8ToUTF32(const std::string& utf8, std::u32string& out) { return convertFromUtf8(utf8, out, 4); }

bool UTF16ToUTF8(const std::u16string& utf16, std::string& out) {
    std::string result;
    // Three bytes per unit is the upper bound: a lone unit needs at most three, a surrogate pair
    // four for its two.
    result.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) return false;
            // Rejoins the pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            // Skips the low half just used; otherwise the next pass would reject it as unpaired.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // out changes only once the whole input has converted.
    out.swap(result);
    return true;
}

bool isUnicodeSpace(char16_t ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// Tests a single UTF-16 unit, so characters above U+FFFF, which arrive as surrogates, give false.
bool isCJKUnicode(char16_t ch) {
    return (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF) ||
           (ch >= 0x3100 && ch <= 0x31BF) || (ch >= 0x31C0 && ch <= 0x4DFF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F);
}

// Results are cut to 102399 bytes. A null format, a failed allocation and a formatting error all
// return an empty string.
std::string format(const char* format, ...) {
    if (!format) return std::string();
    constexpr std::size_t kBufferSize = 100 * 1024;
    char* buffer = new (std::nothrow) char[kBufferSize];
    if (!buffer) return std::string();
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, kBufferSize, format, args);
    va_end(args);
    std::string result;
    if (written >= 0) {
        // vsnprintf reports the full length; only what fit is in the buffer.
        const std::size_t length = static_cast<std::size_t>(written) < kBufferSize
                                       ? static_cast<std::size_t>(written)
                                       : kBufferSize - 1;
        result.assign(buffer, length);
    }
    delete[] buffer;
    return result;
}

}  // namespace StringUtils

namespace utils {

// Parses at most 255 characters and keeps seven digits after the first dot, cutting rather than
// rounding: "3.14159265" is read as 3.1415926.
double atof(const char* text) {
    if (!text) return 0.0;
    char buffer[256];
    std::strncpy(buffer, text, sizeof(buffer) - 1);
    // strncpy adds no terminator when the text fills the space it is given.
    buffer[sizeof(buffer) - 1] = '\0';
    if (char* dot = std::strchr(buffer, '.')) {
        // The limit keeps dot[8] inside the buffer: the largest offset, 247, writes to index 255.
        if (dot - buffer < 248) dot[8] = '\0';
    }
    return std::atof(buffer);
}

// Wall-clock seconds since the Unix epoch, with microseconds as the fraction. Setting the system
// clock can make later readings smaller.
double gettime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

}  // namespace utils

double currentTimeInSeconds() { return utils::gettime(); }

}  // namespace gx
