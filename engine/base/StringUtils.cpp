/*
 * Converts text between UTF-8, UTF-16 and UTF-32, classifies single UTF-16 units, and wraps C
 * formatting, number parsing and the clock. Both UTF-8 decoders go through one template, which
 * owns a temporary buffer and has ConvertUTF8toWide fill it. The converters report malformed text
 * by returning false and leave the caller's string as it was. No state is kept between calls.
 */
#include "engine/base/StringUtils.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/base/Unicode.h"

namespace gx {

// The conversions themselves are the strict ones of engine/files/Unicode.h;
// these functions only fit them to the engine's string and buffer forms.
bool ConvertUTF8toWide(unsigned int unitWidth, const std::string& input, void*& output, const char*& errorPosition) {
    // The caller must provide room for input.size() units of the chosen width. On success output
    // moves just past the last unit written; on failure it stays put, though units may already
    // have been stored.
    const auto* begin = reinterpret_cast<const unsigned char*>(input.data());
    const auto* end = begin + input.size();
    const unsigned char* p = begin;
    // No form needs more units than the input has bytes.
    bool ok = false;
    if (unitWidth == 1) {
        ok = isLegalUTF8String(&p, end);
        if (ok) output = std::copy(begin, end, static_cast<unsigned char*>(output));
    } else if (unitWidth == 2) {
        auto* out = static_cast<char16_t*>(output);
        ok = ConvertUTF8toUTF16(&p, end, &out, out + input.size(), ConversionFlags::Strict) == ConversionResult::OK;
        if (ok) output = out;
    } else if (unitWidth == 4) {
        auto* out = static_cast<char32_t*>(output);
        ok = ConvertUTF8toUTF32(&p, end, &out, out + input.size(), ConversionFlags::Strict) == ConversionResult::OK;
        if (ok) output = out;
    } else {
        // An unsupported width leaves errorPosition unset as well.
        return false;
    }
    if (!ok) errorPosition = input.data() + (p - begin);
    return ok;
}

namespace StringUtils {

namespace {
template <class String>
bool convertFromUtf8(const std::string& utf8, String& out, unsigned int width) {
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    using Unit = typename String::value_type;
    // The extra zero unit guarantees a terminator even when each byte yields one unit: "abc" fills
    // three of four units, and the fourth stays zero for the assign below.
    std::vector<Unit> buffer(utf8.size() + 1, Unit(0));
    void* cursor = buffer.data();
    const char* error = nullptr;
    if (!ConvertUTF8toWide(width, utf8, cursor, error)) return false;
    // Up to the first zero unit: an embedded NUL ends the text.
    out.assign(buffer.data());
    return true;
}
} // namespace

bool UTF8ToUTF16(const std::string& utf8, std::u16string& out) {
    return convertFromUtf8(utf8, out, 2);
}

bool UTF8ToUTF32(const std::string& utf8, std::u32string& out) {
    return convertFromUtf8(utf8, out, 4);
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& out) {
    // At most three bytes per unit (a surrogate pair, two units, takes four).
    std::string buffer(utf16.size() * 3, '\0');
    const char16_t* source = utf16.data();
    auto* begin = reinterpret_cast<unsigned char*>(&buffer[0]);
    unsigned char* target = begin;
    if (ConvertUTF16toUTF8(&source, source + utf16.size(), &target, begin + buffer.size(), ConversionFlags::Strict) !=
        ConversionResult::OK)
        return false;
    // Cuts the worst-case size to the bytes written: one surrogate pair reserves 6 and keeps 4.
    // The length comes from the cursor, so embedded NULs survive here.
    buffer.resize(static_cast<std::size_t>(target - begin));
    out.swap(buffer);
    return true;
}

bool isUnicodeSpace(char16_t ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// Also true for kana, Hangul syllables and the ideographic space 0x3000, which isUnicodeSpace
// accepts too. Surrogates lie outside the ranges, so ideographs beyond 16 bits are not recognised.
bool isCJKUnicode(char16_t ch) {
    return (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF) ||
           (ch >= 0x3100 && ch <= 0x31BF) || (ch >= 0x31C0 && ch <= 0x4DFF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F);
}

// Yields an empty string for a null format, a failed allocation or a formatting error. Longer
// output is truncated to 102399 bytes, one less than the buffer, because of the terminator.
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
        const std::size_t length =
            static_cast<std::size_t>(written) < kBufferSize ? static_cast<std::size_t>(written) : kBufferSize - 1;
        result.assign(buffer, length);
    }
    delete[] buffer;
    return result;
}

} // namespace StringUtils

namespace utils {

double atof(const char* text) {
    if (!text) return 0.0;
    char buffer[256];
    std::strncpy(buffer, text, sizeof(buffer) - 1);
    // strncpy adds no terminator when the text fills the space.
    buffer[sizeof(buffer) - 1] = '\0';
    if (char* dot = std::strchr(buffer, '.')) {
        // Keeps at most seven decimals: "3.14159265" is parsed as "3.1415926". The bound keeps the
        // write inside the buffer, as a dot at index 247 puts it at 255, the last byte.
        if (dot - buffer < 248) dot[8] = '\0';
    }
    return std::atof(buffer);
}

int atoi(const char* text) {
    if (!text) return 0;
    // strtoll saturates at the long long range; the int range is taken after.
    const long long n = std::strtoll(text, nullptr, 10);
    // Out-of-range text gives the nearest int, so "3000000000" becomes 2147483647 where int has 32
    // bits.
    return static_cast<int>(std::clamp<long long>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Wall-clock seconds since the Unix epoch, with microseconds as the fraction. Differences can jump
// or go negative when the system clock is adjusted.
double gettime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

} // namespace utils

double currentTimeInSeconds() {
    return utils::gettime();
}

} // namespace gx
