#pragma once

#include <string>

namespace gx {

class Rect;

namespace StringUtils {

// printf-style formatting into a new string. The result is limited to
// 102,399 characters (longer output is cut); an allocation failure or a
// formatting error gives the empty string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace StringUtils

namespace utils {

// Text to number as the engine's data expects it: null gives 0; at most
// seven digits after the decimal point count ("3.14159265358" reads as
// 3.1415926); then the C library's atof (leading blanks skipped, trailing
// junk ignored, 0 when nothing converts).
double atof(const char* text);

// Wall-clock time in seconds (seconds + microseconds / 1e6).
double gettime();

// The smallest rectangle, in world coordinates, holding the node's own box
// (when it has a positive size) and the cascade boxes of its visible
// children; the zero rectangle when there is nothing. Works on any node
// type offering getChildren, isVisible, getContentSize and
// getNodeToWorldAffineTransform.
template <class NodeT>
Rect getCascadeBoundingBox(NodeT* node);

}  // namespace utils

// The wall-clock time in seconds; the same clock as utils::gettime.
double currentTimeInSeconds();

}  // namespace gx

// The template needs the full geometry types; kept at the end so the rest of
// this header stays light for callers that only format text.
#include "engine/core/AffineTransform.h"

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

}  // namespace utils
}  // namespace gx
