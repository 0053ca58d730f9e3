/*
 * Encodes rows of samples into a PNG held in a byte vector. libpng hands each piece of output to a
 * callback that appends it to the vector, so no file is touched. The header, palette and palette
 * alpha go out first, then the rows, then the end chunk.
 */
#include "support/PngEncode.h"

#include <png.h>

namespace gx::test {

namespace {

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void pngFlush(png_structp) {}

int channelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    default:
        return 4;
    }
}

} // namespace

Bytes encodePng(int width, int height, const Bytes& samples, const PngOptions& options) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng jumps back here on an error; the write struct is freed
    // and the caller gets an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, width, height, options.bitDepth, options.colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (options.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> entries(options.palette.size() / 3);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = {options.palette[i * 3], options.palette[i * 3 + 1], options.palette[i * 3 + 2]};
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
        if (!options.paletteAlpha.empty())
            png_set_tRNS(png, info, options.paletteAlpha.data(), int(options.paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    if (options.bitDepth < 8) png_set_packing(png);
    if (options.bitDepth == 16) png_set_swap(png); // samples are given little-endian
    const int channels = channelsOf(options.colorType);
    // A 3-pixel RGB row at 16 bits takes 3 * 3 * 2 = 18 bytes; below 8 bits each sample still
    // fills a byte, so 3 grey pixels take 3.
    const size_t rowBytes = size_t(width) * channels * (options.bitDepth == 16 ? 2 : 1);
    std::vector<png_bytep> rows(height);
    // The rows point straight into the samples, which must hold height * rowBytes bytes.
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(samples.data() + y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace gx::test
