#pragma once

// PNG files made in memory for tests, written with the same library the
// engine reads them with.

#include <vector>

namespace gx::test {

using Bytes = std::vector<unsigned char>;

struct PngOptions {
    int colorType = 6; // PNG_COLOR_TYPE_RGBA
    int bitDepth = 8;
    bool interlaced = false;
    // Palette images: RGB entries and optional alpha per entry (tRNS).
    std::vector<unsigned char> palette;
    std::vector<unsigned char> paletteAlpha;
};

// Rows top to bottom, tightly packed in the PNG's own sample layout (for bit
// depths below 8, each byte holds one sample: the encoder packs them).
Bytes encodePng(int width, int height, const Bytes& samples, const PngOptions& options = {});

} // namespace gx::test
