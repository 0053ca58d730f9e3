#pragma once

#include <string>
#include <vector>

namespace gx {

/**
 * Writes RGBA pixels (top row first, as GLViewImpl::readPixels gives them) to a PNG file.
 * Blended drawing leaves alpha below 255 in the frame buffer although the screen shows the
 * colour opaque, so by default alpha is written as 255. False when the size does not match the
 * data or the file cannot be written. The picture goes to a temporary file beside the path and
 * replaces the path only when complete; a failure never removes or changes what was there (a
 * folder or a read-only file at the path is a failure).
 */
[[nodiscard]] bool writeScreenshotPNG(const std::string& path, int width, int height,
                                      const std::vector<unsigned char>& rgba, bool forceOpaque = true);

} // namespace gx
