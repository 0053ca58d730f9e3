// Bounded random input for the decoders: valid small files of every format,
// mutated with a fixed seed. Every input must either fail cleanly or decode to
// a buffer that matches its reported size; nothing may crash or read outside
// its input (run under AddressSanitizer to check the second part).
#include "CompressedImageTestSupport.h"
#include "ImageTestSupport.h"

#include "engine/base/Log.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <random>

using gx::Image;
using PF = gx::Texture2D::PixelFormat;
using namespace gx::test;

namespace {

constexpr int kMutationsPerSeed = 3000;

Bytes pattern(int width, int height, int components) {
    Bytes px(size_t(width) * height * components);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 37) ^ (i >> 3));
    return px;
}

int bytesPerPixel(PF format) {
    switch (format) {
    case PF::I8:
    case PF::A8:
        return 1;
    case PF::AI88:
    case PF::RGB565:
    case PF::RGBA4444:
    case PF::RGB5A1:
        return 2;
    case PF::RGB888:
        return 3;
    default:
        return 4;
    }
}

Bytes mutate(const Bytes& seed, std::mt19937& rng) {
    Bytes data = seed;
    std::uniform_int_distribution<int> kindOf(0, 5);
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && !data.empty(); ++e) {
        const size_t at = rng() % data.size();
        switch (kindOf(rng)) {
        case 0:
            data[at] ^= uint8_t(1u << (rng() % 8));
            break; // flip one bit
        case 1:
            data[at] = uint8_t(rng());
            break; // random byte
        case 2:
            data[at] = (rng() & 1) ? 0xFF : 0x00;
            break; // extreme byte
        case 3:
            data.resize(at + 1);
            break; // truncate
        case 4:
            data.insert(data.begin() + long(at), uint8_t(rng()));
            break; // insert
        default: { // overwrite a 16-bit field
            if (at + 1 < data.size()) {
                data[at] = uint8_t(rng());
                data[at + 1] = uint8_t(rng());
            }
        }
        }
    }
    return data;
}

} // namespace

TEST(ImageRandomInput, MutatedFilesFailCleanlyOrDecodeConsistently) {
    // Keep each decode small so thousands run in seconds, whatever a mutated
    // header claims.
    const int64_t savedBudget = Image::getMaxDecodedSize();
    Image::setMaxDecodedSize(2 * 1024 * 1024);
    // libjpeg's fatal messages go to the log: keep them out of the output.
    const gx::LogSink savedSink = gx::setLogSink([](const std::string&) {});

    PngOptions palette;
    palette.colorType = 3;
    palette.bitDepth = 4;
    palette.palette = pattern(16, 1, 3);
    palette.paletteAlpha = {0, 128, 255};
    Bytes paletteSamples(12 * 10);
    for (size_t i = 0; i < paletteSamples.size(); ++i) paletteSamples[i] = uint8_t(i % 16);
    PngOptions interlacedRgb;
    interlacedRgb.colorType = 2;
    interlacedRgb.interlaced = true;

    const struct {
        const char* label;
        Bytes data;
    } seeds[] = {
        {"png rgba", encodePng(12, 10, pattern(12, 10, 4))},
        {"png palette", encodePng(12, 10, paletteSamples, palette)},
        {"png interlaced", encodePng(12, 10, pattern(12, 10, 3), interlacedRgb)},
        {"jpeg baseline", encodeJpeg(24, 16, 3, pattern(24, 16, 3), 90)},
        {"jpeg progressive", encodeJpeg(24, 16, 3, pattern(24, 16, 3), 90, true)},
        {"jpeg grey", encodeJpeg(16, 16, 1, pattern(16, 16, 1), 90)},
        {"tiff strips", encodeTiff(12, 10, 4, pattern(12, 10, 4), 3)},
        {"tiff lzw", encodeTiff(12, 10, 3, pattern(12, 10, 3), 10, true)},
        {"webp lossless", encodeWebp(12, 10, pattern(12, 10, 4), true)},
        {"webp lossy", encodeWebp(16, 16, pattern(16, 16, 4), false)},
        {"gzip png", gzipWrap(encodePng(8, 8, pattern(8, 8, 4)))},
        {"pkm", pkmFile(8, 8, 7, 6, pattern(8, 4, 1))},
        {"dds dxt1 levels", ddsFile(8, 8, 4, "DXT1", pattern(64, 1, 1))},
        {"dds dxt5", ddsFile(8, 4, 1, "DXT5", pattern(32, 1, 1))},
        {"ktx atc levels", ktxFile(0x87EE, 8, 4, {pattern(32, 1, 1), pattern(16, 1, 1)}, 4)},
        {"tga true colour", tgaFile(2, 6, 4, 24, 0x20, pattern(6, 4, 3))},
        {"tga run length", tgaFile(10, 6, 4, 32, 0, {0x85, 1,  2,  3,  4,  0x02, 5,    6, 7, 8, 9, 10,
                                                     11,   12, 13, 14, 15, 16,   0x8F, 9, 9, 9, 9})},
        {"pvr2 rgba levels", pvr2File(4, 4, 0x12, pattern(96, 1, 1))},
        {"pvr2 pvrtc4", pvr2File(8, 8, 0x19, pattern(64, 1, 1))},
        {"pvr3 pvrtc2", pvr3File(1, 16, 8, 1, 2, pattern(32, 1, 1))},
        {"pvr3 etc1 levels", pvr3File(6, 8, 8, 2, 0, pattern(64, 1, 1), 8)},
    };

    std::mt19937 rng(20261213);
    for (const auto& seed : seeds) {
        ASSERT_FALSE(seed.data.empty()) << seed.label;
        int decoded = 0;
        for (int i = 0; i < kMutationsPerSeed; ++i) {
            const Bytes input = mutate(seed.data, rng);
            Image image;
            if (image.initWithImageData(input.data(), ssize_t(input.size()))) {
                ++decoded;
                if (image.getFileType() == Image::Format::ATITC && image.getNumberOfMipmaps() == 0 &&
                    image.getData() == nullptr) {
                    // A KTX file whose header counts no level holds no pixels at all.
                    ASSERT_EQ(image.getDataLen(), 0) << seed.label << " #" << i;
                    continue;
                }
                ASSERT_NE(image.getData(), nullptr) << seed.label << " #" << i;
                ASSERT_GT(image.getWidth(), 0) << seed.label << " #" << i;
                ASSERT_GT(image.getHeight(), 0) << seed.label << " #" << i;
                const ssize_t level0 =
                    ssize_t(image.getWidth()) * image.getHeight() * bytesPerPixel(image.getRenderFormat());
                // Touch every byte so a short buffer shows under the sanitizer.
                unsigned sum = 0;
                if (image.getNumberOfMipmaps() == 0) {
                    ASSERT_EQ(image.getDataLen(), level0) << seed.label << " #" << i;
                } else {
                    // Levels: the first holds the whole top level; each is readable to its end.
                    ASSERT_LE(image.getNumberOfMipmaps(), gx::MIPMAP_MAX) << seed.label << " #" << i;
                    ASSERT_GE(image.getMipmaps()[0].len, level0) << seed.label << " #" << i;
                    for (int m = 0; m < image.getNumberOfMipmaps(); ++m) {
                        const gx::MipmapInfo& level = image.getMipmaps()[m];
                        ASSERT_NE(level.address, nullptr) << seed.label << " #" << i;
                        for (int b = 0; b < level.len; ++b) sum += level.address[b];
                    }
                }
                for (ssize_t b = 0; b < image.getDataLen(); ++b) sum += image.getData()[b];
                (void)sum;
            } else {
                ASSERT_EQ(image.getData(), nullptr) << seed.label << " #" << i;
                ASSERT_FALSE(image.getLastError().empty()) << seed.label << " #" << i;
            }
        }
        // Some mutations only touch pixel data: the seed must keep decoding.
        EXPECT_GT(decoded, 0) << seed.label;
    }

    gx::setLogSink(savedSink);
    Image::setMaxDecodedSize(savedBudget);
}
