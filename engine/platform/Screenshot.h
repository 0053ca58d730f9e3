#pragma once

#include <string>
#include <vector>

namespace gx {

/**
 * Writes RGBA pixels (top row first, as GLViewImpl::readPixels gives them) to a PNG file.
 * Blended drawing leaves alpha below 255 in the frame buffer although the screen shows the
 * colour opaque, so by default alpha is written as 255. False when the size does not match the
 * data or the file cannot be written.
 */
bool writeScreenshotPNG(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                        bool forceOpaque = true);

} // namespace gx
