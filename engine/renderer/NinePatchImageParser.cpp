#include "engine/renderer/NinePatchImageParser.h"

#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Image.h"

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

Vec2 NinePatchImageParser::scan(int x, int y, int dx, int dy, int count) const {
    int start = 0, end = 0;
    bool previous = false;
    for (int i = 0; i < count; ++i, x += dx, y += dy) {
        const bool marked = isMarked(x, y);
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
    return Vec2(float(start), float(end));
}

Vec2 NinePatchImageParser::parseHorizontalMargin() const {
    const int length = int(_isRotated ? _imageFrame.size.height : _imageFrame.size.width);
    return scan(int(_imageFrame.origin.x), int(_imageFrame.origin.y), 1, 0, length);
}

Vec2 NinePatchImageParser::parseVerticalMargin() const {
    const int length = int(_isRotated ? _imageFrame.size.width : _imageFrame.size.height);
    int x = int(_imageFrame.origin.x);
    if (_isRotated) x += int(_imageFrame.size.height) - 1;
    return scan(x, int(_imageFrame.origin.y), 0, 1, length);
}

Rect NinePatchImageParser::parseCapInset() const {
    if (!_image || !_image->getData()) return Rect();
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
