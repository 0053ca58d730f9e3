#include "engine/platform/Screenshot.h"

#include <png.h>

#include <cstdio>

namespace gx {

bool writeScreenshotPNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                        bool forceOpaque) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    std::vector<unsigned char> pixels = rgba;
    if (forceOpaque) {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width * 4, nullptr) != 0;
    png_image_free(&image);
    if (!ok) std::remove(path.c_str()); // no half-written file left behind
    return ok;
}

} // namespace gx
