#include "engine/renderer/NinePatchImageParser.h"

#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Image.h"

#include <algorithm>
#include <cmath>

namespace gx {

bool NinePatchImageParser::isNinePatchImage(const std::string& filepath) {
    static const std::string suffix = ".9.png";
    return filepath.size() > suffix.size() &&
           filepath.compare(filepath.size() - suffix.size(), suffix.size(), suffix) == 0;
}

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated)
    : _image(image), _imageFrame(frameRect), _isRotated(rotated) {}

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated) {
    _image = image;
    _imageFrame = frameRect;
    _isRotated = rotated;
}

bool NinePatchImageParser::isMarked(int x, int y) const {
    const int width = _image->getWidth();
    const int height = _image->getHeight();
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const unsigned char* data = _image->getData();
    const size_t index = size_t(y) * size_t(width) + size_t(x);
    // Each format is read with its own pixel size: an RGB image has 3 bytes
    // per pixel, and reading it as 4 would run past the end of the buffer.
    switch (_image->getRenderFormat()) {
    case Texture2D::PixelFormat::RGBA8888:
        return data[index * 4 + 3] != 0;
    case Texture2D::PixelFormat::AI88:
        return data[index * 2 + 1] != 0;
    case Texture2D::PixelFormat::RGB888: {
        const unsigned char* p = data + index * 3;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
    case Texture2D::PixelFormat::I8:
        return data[index] == 0;
    default:
        return false;
    }
}

namespace {

// A frame coordinate as a whole number (truncated, as the frame's pixels are
// counted), kept far from the integer limits: frames come from data files.
long long wholePixels(float value) {
    const float limit = 1e12f;
    return static_cast<long long>(std::max(-limit, std::min(limit, value)));
}

} // namespace

Vec2 NinePatchImageParser::scan(long long x, long long y, int dx, int dy, long long count) const {
    // Only pixels inside the image can be marked: the scan visits just the
    // part of the run that lies in the image (which also bounds its time),
    // and treats the first pixel past the image as the end of a marked run.
    const long long width = _image->getWidth();
    const long long height = _image->getHeight();
    const long long along = dx != 0 ? x : y;
    const long long across = dx != 0 ? y : x;
    const long long alongSize = dx != 0 ? width : height;
    const long long acrossSize = dx != 0 ? height : width;
    if (count <= 0 || across < 0 || across >= acrossSize) return Vec2(0, 0);
    const long long first = std::max(0LL, -along);
    const long long last = std::min(count, alongSize - along);
    long long start = 0, end = 0;
    bool previous = false;
    long long i = first;
    for (; i < last; ++i) {
        const bool marked = dx != 0 ? isMarked(int(along + i), int(across)) : isMarked(int(across), int(along + i));
        if (marked != previous) {
            if (marked) {
                start = i;
            } else {
                end = i;
                break;
            }
        }
        previous = marked;
    }
    if (i >= last && previous && last < count) end = last;
    return Vec2(float(start), float(end));
}

Vec2 NinePatchImageParser::parseHorizontalMargin() const {
    const long long length = wholePixels(_isRotated ? _imageFrame.size.height : _imageFrame.size.width);
    return scan(wholePixels(_imageFrame.origin.x), wholePixels(_imageFrame.origin.y), 1, 0, length);
}

Vec2 NinePatchImageParser::parseVerticalMargin() const {
    const long long length = wholePixels(_isRotated ? _imageFrame.size.width : _imageFrame.size.height);
    long long x = wholePixels(_imageFrame.origin.x);
    if (_isRotated) x += wholePixels(_imageFrame.size.height) - 1;
    return scan(x, wholePixels(_imageFrame.origin.y), 0, 1, length);
}

Rect NinePatchImageParser::parseCapInset() const {
    if (!_image || !_image->getData()) return Rect();
    // A frame with a NaN or infinite value marks nothing.
    for (float v : {_imageFrame.origin.x, _imageFrame.origin.y, _imageFrame.size.width, _imageFrame.size.height})
        if (!std::isfinite(v)) return Rect();
    const Vec2 h = parseHorizontalMargin();
    const Vec2 v = parseVerticalMargin();
    Rect insets;
    if (_isRotated)
        insets = Rect(v.y, _imageFrame.size.height - h.y, v.y - v.x, h.y - h.x);
    else
        insets = Rect(h.x, v.x, h.y - h.x, v.y - v.x);
    const float scale = RenderContext::getContentScaleFactor();
    return Rect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale,
                insets.size.height / scale);
}

} // namespace gx
