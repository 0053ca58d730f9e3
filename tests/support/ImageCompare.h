#pragma once

// RGBA images for rendering tests: PNG files written and read with libpng,
// and a tolerant comparison against a stored (golden) image that leaves the
// actual picture and a difference picture behind when they disagree.

#include <string>
#include <vector>

namespace gx::test {

// 8-bit RGBA pixels, rows top to bottom.
struct RGBAImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    RGBAImage() = default;
    RGBAImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    unsigned char* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const unsigned char* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    void fill(int x, int y, int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
};

// Writes the image as an 8-bit RGBA PNG. False when the file cannot be written.
bool writePng(const std::string& path, const RGBAImage& image);
// Reads any PNG as 8-bit RGBA (palette, grey and 16-bit are expanded).
// An empty image when the file is missing or not a PNG.
RGBAImage readPng(const std::string& path);

struct CompareResult {
    bool sizeMatches = false;
    // The largest difference of one channel over all pixels.
    int maxChannelDiff = 0;
    // Pixels with some channel differing by more than the tolerance.
    int pixelsOverTolerance = 0;
    std::string message;
    bool ok() const { return sizeMatches && pixelsOverTolerance == 0; }
};

// Compares channel by channel: a pixel fails when any channel differs by more
// than `tolerance`.
CompareResult compareImages(const RGBAImage& actual, const RGBAImage& expected, int tolerance);

// Compares against the golden PNG at goldenPath. When they differ (or the
// golden file is missing) writes <outDir>/<name>.actual.png and, when the
// sizes agree, <outDir>/<name>.diff.png (differing pixels in red over a
// faded copy of the expected image), and says where in the message. With the
// environment variable GX_UPDATE_GOLDEN=1 the golden file is (re)written from
// the actual image and the comparison passes.
CompareResult compareWithGolden(const RGBAImage& actual, const std::string& goldenPath, int tolerance,
                                const std::string& outDir, const std::string& name);

// Builds an image from GL read-back rows (bottom row first) into top-first
// rows; alpha is kept as read.
RGBAImage fromBottomUpRows(int width, int height, const unsigned char* rows);

} // namespace gx::test
