#pragma once

#include "engine/math/Geometry.h"

#include <string>

namespace gx {

class Image;

// Reads the cap insets of a nine-slice image (a name ending in ".9.png"): the
// outermost one-pixel border marks the stretchable stretch of each axis. A
// border pixel is marked when it is opaque (images with alpha) or black
// (images without). Only the pixels inside the image are read.
class NinePatchImageParser {
public:
    static bool isNinePatchImage(const std::string& filepath);

    NinePatchImageParser() = default;
    // The image is not retained: it must outlive the parser's use.
    NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated);
    virtual ~NinePatchImageParser() = default;

    void setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated);

    // The insets in points (pixels divided by the content scale factor); a
    // zero rectangle when there is no image or its format has no pixels to
    // read.
    Rect parseCapInset() const;

private:
    // (start, end) of the marked run along the frame's top row / left column.
    Vec2 parseHorizontalMargin() const;
    Vec2 parseVerticalMargin() const;
    // Whether the pixel at (x, y) of the image marks the border.
    bool isMarked(int x, int y) const;
    // Scans count pixels from (x, y) in steps of (dx, dy) (one of them 1).
    Vec2 scan(long long x, long long y, int dx, int dy, long long count) const;

    Image* _image = nullptr;
    Rect _imageFrame;
    bool _isRotated = false;
};

} // namespace gx
