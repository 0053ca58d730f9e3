// The nine-patch border scan, with any frame (NaN, infinities, huge or
// negative values) over any small image.
//
// Input: width and height (one byte each, 1..64), the frame as four floats,
// a flags byte (bit 0: rotated; bit 1: the rest is an image file, so that
// RGB, grey and grey+alpha layouts come through the decoders), then RGBA
// pixels (missing ones are zero).

#include "FuzzSupport.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/NinePatchImageParser.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    if (size < 19) return 0;
    const int width = 1 + data[0] % 64;
    const int height = 1 + data[1] % 64;
    float frame[4];
    std::memcpy(frame, data + 2, sizeof(frame));
    const bool rotated = (data[18] & 1) != 0;
    const bool file = (data[18] & 2) != 0;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    std::memcpy(pixels.data(), data + 19, std::min(pixels.size(), size - 19));

    gx::Image::setMaxDecodedSize(1024 * 1024);
    gx::Image* image = new gx::Image();
    const bool ok =
        file ? image->initWithImageData(data + 19, static_cast<ssize_t>(size - 19))
             : image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8, false);
    if (ok) {
        gx::NinePatchImageParser parser(image, gx::Rect(frame[0], frame[1], frame[2], frame[3]), rotated);
        const gx::Rect insets = parser.parseCapInset();
        bool finiteFrame = true;
        for (float v : frame) finiteFrame = finiteFrame && std::isfinite(v);
        if (!finiteFrame) {
            GX_FUZZ_CHECK(insets.origin.x == 0 && insets.origin.y == 0 && insets.size.width == 0 &&
                          insets.size.height == 0);
        } else {
            GX_FUZZ_CHECK(std::isfinite(insets.origin.x) && std::isfinite(insets.origin.y) &&
                          std::isfinite(insets.size.width) && std::isfinite(insets.size.height));
        }
    }
    image->release();
    return 0;
}
