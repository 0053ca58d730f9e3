#pragma once

#include <string>

namespace gx {

class Rect;

namespace StringUtils {

// printf-style formatting into a new string. The result is limited to
// 102,399 characters (longer output is cut); an allocation failure or a
// formatting error gives the empty string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Strict UTF-8 to UTF-16 (code points above U+FFFF become surrogate pairs).
// An empty input clears `out` and succeeds. Ill-formed input (over-long
// forms, surrogates, values above U+10FFFF, cut-off sequences) returns false
// and leaves `out` unchanged. The result ends at the first U+0000.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& out);
// The same to UTF-32, one unit per code point.
bool UTF8ToUTF32(const std::string& utf8, std::u32string& out);
// UTF-16 back to UTF-8; an unpaired surrogate returns false, `out` unchanged.
bool UTF16ToUTF8(const std::u16string& utf16, std::string& out);

// U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
bool isUnicodeSpace(char16_t ch);
// The CJK ideograph, kana, bopomofo, Hangul and compatibility ranges that
// line breaking may split anywhere.
bool isCJKUnicode(char16_t ch);

} // namespace StringUtils

// Converts UTF-8 into units of `unitWidth` bytes: 1 validates and copies the
// bytes, 2 gives UTF-16, 4 gives UTF-32, all strictly. `output` must have room
// for input length + 1 units; on success it is advanced past the units
// written. On failure `errorPosition` points at the start of the offending
// sequence in `input` and false is returned.
bool ConvertUTF8toWide(unsigned int unitWidth, const std::string& input, void*& output, const char*& errorPosition);

namespace utils {

// Text to number as the engine's data expects it: null gives 0; at most
// seven digits after the decimal point count ("3.14159265358" reads as
// 3.1415926); then the C library's atof (leading blanks skipped, trailing
// junk ignored, 0 when nothing converts).
double atof(const char* text);

// Text to int as atoi reads it (leading blanks, a sign, digits, trailing
// junk ignored, 0 when nothing converts, null gives 0), except that a number
// beyond the int range gives the range's end instead of wrapping.
int atoi(const char* text);

// Wall-clock time in seconds (seconds + microseconds / 1e6).
double gettime();

// The smallest rectangle, in world coordinates, holding the node's own box
// (when it has a positive size) and the cascade boxes of its visible
// children; the zero rectangle when there is nothing. Works on any node
// type offering getChildren, isVisible, getContentSize and
// getNodeToWorldAffineTransform.
template <class NodeT>
Rect getCascadeBoundingBox(NodeT* node);

} // namespace utils

// The wall-clock time in seconds; the same clock as utils::gettime.
double currentTimeInSeconds();

} // namespace gx

// The template needs the full geometry types; kept at the end so the rest of
// this header stays light for callers that only format text.
#include "engine/math/AffineTransform.h"

namespace gx {
namespace utils {

template <class NodeT>
Rect getCascadeBoundingBox(NodeT* node) {
    Rect box;
    bool haveBox = false;
    for (auto* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const Rect childBox = getCascadeBoundingBox(child);
        if (childBox.size.width <= 0.0f || childBox.size.height <= 0.0f) continue;
        if (haveBox) {
            box.merge(childBox);
        } else {
            box = childBox;
            haveBox = true;
        }
    }
    const Size size = node->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        const Rect own =
            RectApplyAffineTransform(Rect(0.0f, 0.0f, size.width, size.height), node->getNodeToWorldAffineTransform());
        if (haveBox) {
            box.merge(own);
        } else {
            box = own;
        }
    }
    return box;
}

} // namespace utils
} // namespace gx
