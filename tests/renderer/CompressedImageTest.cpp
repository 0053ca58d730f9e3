// The engine's own decoders: PKM (ETC1), DDS (S3TC), KTX (ATITC), TGA and PVR versions 2 and 3
// (PVRTC and ETC1 levels decoded in software, as this device has neither). Each case writes a
// small file in memory; hostile headers (sizes, level counts, data lengths) fail with a reason.

#include "CompressedImageTestSupport.h"

#include "engine/renderer/Configuration.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace gx::test {
namespace {

using PF = Texture2D::PixelFormat;
using Pixel = std::array<int, 4>;

// The decoders ask the GL configuration what the device takes; with none gathered it takes no
// compressed format and no sizes other than powers of two, whatever earlier tests did.
struct FreshConfiguration {
    FreshConfiguration() { Configuration::destroyInstance(); }
};

struct Decoded {
    FreshConfiguration configuration;
    Image image;
    bool ok;
    explicit Decoded(const Bytes& data) : ok(image.initWithImageData(data.data(), ssize_t(data.size()))) {}
};

// Pixel (x, y) of a level with `components` bytes per pixel (missing alpha reads 255).
Pixel pixelAt(const unsigned char* data, int width, int x, int y, int components) {
    const unsigned char* p = data + (size_t(y) * width + x) * components;
    Pixel out = {0, 0, 0, 255};
    for (int i = 0; i < components; ++i) out[size_t(i)] = p[i];
    if (components == 1) out = {p[0], p[0], p[0], 255};
    return out;
}

Pixel pixelAt(const Image& image, int x, int y, int components) {
    return pixelAt(image.getData(), image.getWidth(), x, y, components);
}

// ETC1 individual mode: red nibbles r1 (columns 0-1) and r2 (columns 2-3), table 0, not flipped.
uint32_t etcHigh(unsigned r1, unsigned r2) {
    return (r1 << 28) | (r2 << 24);
}

TEST(CompressedPkm, Etc1BlocksDecodeWithTheirModifiersAndSubBlocks) {
    // Pixel (1, 0) has index 1 (+8), pixel (0, 1) index 2 (-2), the rest index 0 (+2).
    const uint32_t low = (1u << (1 * 4 + 0)) | (1u << (16 + 0 * 4 + 1));
    Decoded d(pkmFile(4, 4, 4, 4, etcBlock(etcHigh(8, 4), low)));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    EXPECT_EQ(d.image.getFileType(), Image::Format::ETC);
    EXPECT_EQ(d.image.getRenderFormat(), PF::RGB888);
    EXPECT_EQ(d.image.getDataLen(), 4 * 4 * 3);
    EXPECT_EQ(pixelAt(d.image, 0, 0, 3), (Pixel{0x88 + 2, 2, 2, 255}));
    EXPECT_EQ(pixelAt(d.image, 1, 0, 3), (Pixel{0x88 + 8, 8, 8, 255}));
    EXPECT_EQ(pixelAt(d.image, 0, 1, 3), (Pixel{0x88 - 2, 0, 0, 255}));
    EXPECT_EQ(pixelAt(d.image, 2, 0, 3), (Pixel{0x44 + 2, 2, 2, 255}));

    // Flipped: rows 0-1 take the first colour, rows 2-3 the second.
    Decoded flipped(pkmFile(4, 4, 4, 4, etcBlock(etcHigh(8, 4) | 1, 0)));
    ASSERT_TRUE(flipped.ok) << flipped.image.getLastError();
    EXPECT_EQ(pixelAt(flipped.image, 3, 1, 3)[0], 0x88 + 2);
    EXPECT_EQ(pixelAt(flipped.image, 0, 2, 3)[0], 0x44 + 2);

    // RGB565 output of the block decoder.
    const Bytes block = etcBlock(etcHigh(15, 15), 0);
    unsigned char rgb565[4 * 4 * 2];
    ASSERT_EQ(etc1DecodeImage(block.data(), rgb565, 4, 4, 2, 8), 0);
    EXPECT_EQ(rgb565[0] | (rgb565[1] << 8), 0xF800 | (0 << 5) | 0);
    EXPECT_EQ(etc1DecodeImage(block.data(), rgb565, 4, 4, 4, 16), -1);
}

TEST(CompressedPkm, EncodedSizeRoundsUpByLessThanABlockAndTheLastColumnIsClipped) {
    // 7 x 5 in 8 x 8 encoded: four blocks, the last column and row clipped.
    Bytes blocks;
    for (int i = 0; i < 4; ++i) append(blocks, etcBlock(etcHigh(8, 8), 0));
    Decoded d(pkmFile(8, 8, 7, 5, blocks));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    EXPECT_EQ(d.image.getWidth(), 7);
    EXPECT_EQ(d.image.getHeight(), 5);
    EXPECT_EQ(d.image.getDataLen(), 7 * 5 * 3);
    EXPECT_EQ(pixelAt(d.image, 6, 4, 3), (Pixel{0x88 + 2, 2, 2, 255}));

    Bytes one = etcBlock(etcHigh(8, 8), 0);
    EXPECT_TRUE(etc1PkmIsValid(pkmFile(4, 4, 1, 1, one).data()));
    EXPECT_FALSE(etc1PkmIsValid(pkmFile(8, 4, 4, 4, one).data())) << "encoded width larger by 4";
    EXPECT_FALSE(etc1PkmIsValid(pkmFile(4, 4, 5, 4, one).data())) << "encoded width smaller";
}

TEST(CompressedDds, Dxt1PaletteModesAndPartialBlocks) {
    // c0 = red > c1 = blue: four colours, 21/64 mixing; pixels 0..3 take indices 0..3.
    Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    Decoded d(ddsFile(4, 4, 1, "DXT1", block));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    EXPECT_EQ(d.image.getFileType(), Image::Format::S3TC);
    EXPECT_EQ(d.image.getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(d.image.getNumberOfMipmaps(), 1);
    EXPECT_EQ(pixelAt(d.image, 0, 0, 4), (Pixel{248, 0, 0, 255}));
    EXPECT_EQ(pixelAt(d.image, 1, 0, 4), (Pixel{0, 0, 248, 255}));
    EXPECT_EQ(pixelAt(d.image, 2, 0, 4), (Pixel{(2 * 248 * 21) >> 6, 0, (248 * 21) >> 6, 255}));
    EXPECT_EQ(pixelAt(d.image, 3, 0, 4), (Pixel{(248 * 21) >> 6, 0, (2 * 248 * 21) >> 6, 255}));

    // c0 <= c1: index 2 averages, index 3 is transparent black.
    Bytes swapped = {0x1F, 0x00, 0x00, 0xF8, 0b11100100, 0, 0, 0};
    Decoded three(ddsFile(4, 4, 1, "DXT1", swapped));
    ASSERT_TRUE(three.ok) << three.image.getLastError();
    EXPECT_EQ(pixelAt(three.image, 2, 0, 4), (Pixel{124, 0, 124, 255}));
    EXPECT_EQ(pixelAt(three.image, 3, 0, 4), (Pixel{0, 0, 0, 0}));

    // 6 x 6: only the whole top-left block decodes; the rest stays zero.
    Bytes four;
    for (int i = 0; i < 4; ++i) append(four, block);
    Decoded partial(ddsFile(6, 6, 1, "DXT1", four));
    ASSERT_TRUE(partial.ok) << partial.image.getLastError();
    EXPECT_EQ(pixelAt(partial.image, 0, 0, 4), (Pixel{248, 0, 0, 255}));
    EXPECT_EQ(pixelAt(partial.image, 5, 5, 4), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(partial.image, 4, 0, 4), (Pixel{0, 0, 0, 0}));
}

TEST(CompressedDds, Dxt3AndDxt5AlphaBlocks) {
    const Bytes redColour = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    // DXT3: 4-bit alpha times 17.
    Bytes dxt3 = {0xF1, 0, 0, 0, 0, 0, 0, 0};
    append(dxt3, redColour);
    Decoded d3(ddsFile(4, 4, 1, "DXT3", dxt3));
    ASSERT_TRUE(d3.ok) << d3.image.getLastError();
    EXPECT_EQ(pixelAt(d3.image, 0, 0, 4), (Pixel{248, 0, 0, 17}));
    EXPECT_EQ(pixelAt(d3.image, 1, 0, 4), (Pixel{248, 0, 0, 255}));

    // DXT5 with a0 = a1: the seven-step table, indices 6 and 7 give a0. Pixel 0 index 6,
    // pixel 1 index 7, pixel 2 index 2.
    const uint64_t indices = 6 | (7 << 3) | (2 << 6);
    Bytes dxt5 = {200, 200};
    for (int i = 0; i < 6; ++i) dxt5.push_back(uint8_t(indices >> (8 * i)));
    append(dxt5, redColour);
    // Second block: a0 = 255 > a1 = 0, index 2 is (6 a0 + a1) / 7. Third: a0 < a1, 6 -> 0, 7 -> 255.
    Bytes second = {255, 0};
    for (int i = 0; i < 6; ++i) second.push_back(uint8_t(indices >> (8 * i)));
    append(second, redColour);
    Bytes third = {0, 255};
    for (int i = 0; i < 6; ++i) third.push_back(uint8_t(indices >> (8 * i)));
    append(third, redColour);
    Bytes blocks = dxt5;
    append(blocks, second);
    append(blocks, third);
    Decoded d5(ddsFile(12, 4, 1, "DXT5", blocks));
    ASSERT_TRUE(d5.ok) << d5.image.getLastError();
    EXPECT_EQ(pixelAt(d5.image, 0, 0, 4)[3], 200);
    EXPECT_EQ(pixelAt(d5.image, 1, 0, 4)[3], 200);
    EXPECT_EQ(pixelAt(d5.image, 2, 0, 4)[3], 200);
    EXPECT_EQ(pixelAt(d5.image, 6, 0, 4)[3], (6 * 255) / 7);
    EXPECT_EQ(pixelAt(d5.image, 8, 0, 4)[3], 0);
    EXPECT_EQ(pixelAt(d5.image, 9, 0, 4)[3], 255);
}

TEST(CompressedDds, LevelsFollowEachOtherDownToOnePixel) {
    const Bytes red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    Bytes blocks;
    for (int i = 0; i < 3; ++i) append(blocks, red); // 4x4, 2x2, 1x1: one block each
    Decoded d(ddsFile(4, 4, 5, "DXT1", blocks));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    // The walk stops after the 1 x 1 level even though the header claims five.
    ASSERT_EQ(d.image.getNumberOfMipmaps(), 3);
    EXPECT_EQ(d.image.getDataLen(), 64 + 16 + 4);
    EXPECT_EQ(d.image.getMipmaps()[1].address, d.image.getData() + 64);
    EXPECT_EQ(d.image.getMipmaps()[2].len, 4);
    // An unknown FourCC decodes nothing but still lays the levels out.
    Decoded unknown(ddsFile(4, 4, 1, "ABCD", Bytes(16, 0xFF)));
    ASSERT_TRUE(unknown.ok) << unknown.image.getLastError();
    EXPECT_EQ(pixelAt(unknown.image, 0, 0, 4), (Pixel{0, 0, 0, 0}));
}

TEST(CompressedLevels, CountsPastTheOnePixelLevelEndThereAndKtxKeepsACountOfZero) {
    const Bytes red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    Bytes blocks;
    for (int i = 0; i < 3; ++i) append(blocks, red); // 4x4, 2x2, 1x1: one block each
    // ATC: c0 = 0x7C00 is blue, every pixel index 0.
    const Bytes blue = {0x00, 0x7C, 0x1F, 0x00, 0, 0, 0, 0};
    const std::vector<Bytes> ktxLevels = {blue, blue, blue};
    const struct {
        const char* label;
        Bytes data;
        int levels;
    } cases[] = {
        {"dds claiming 40", ddsFile(4, 4, 40, "DXT1", blocks), 3},
        {"dds claiming 2^32 - 1", ddsFile(4, 4, 0xFFFFFFFFu, "DXT1", blocks), 3},
        {"dds claiming 0", ddsFile(4, 4, 0, "DXT1", blocks), 1},
        {"dds claiming 2", ddsFile(4, 4, 2, "DXT1", blocks), 2},
        {"ktx claiming 40",
         [&] {
             Bytes k = ktxFile(0x8C92, 4, 4, ktxLevels);
             putLE32(k, 56, 40);
             return k;
         }(),
         3},
        {"ktx claiming 2^32 - 1",
         [&] {
             Bytes k = ktxFile(0x8C92, 4, 4, ktxLevels);
             putLE32(k, 56, 0xFFFFFFFFu);
             return k;
         }(),
         3},
        {"ktx claiming 0, levels present",
         [&] {
             Bytes k = ktxFile(0x8C92, 4, 4, ktxLevels);
             putLE32(k, 56, 0);
             return k;
         }(),
         0},
        {"ktx claiming 0, nothing after the header", ktxFile(0x8C92, 4, 4, {}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Decoded d(c.data);
        ASSERT_TRUE(d.ok) << d.image.getLastError();
        EXPECT_EQ(d.image.getNumberOfMipmaps(), c.levels);
        if (c.levels == 0) {
            // Nothing to show: no pixels, which a texture refuses.
            EXPECT_EQ(d.image.getData(), nullptr);
            EXPECT_EQ(d.image.getDataLen(), 0);
            auto* texture = new Texture2D();
            EXPECT_FALSE(texture->initWithImage(&d.image));
            texture->release();
            continue;
        }
        // Every level in its place; the 4 x 4 one decoded (smaller levels hold no whole block).
        const Pixel first =
            d.image.getFileType() == Image::Format::S3TC ? Pixel{248, 0, 0, 255} : Pixel{0, 0, 248, 255};
        int w = 4;
        for (int level = 0; level < c.levels; ++level, w = std::max(1, w / 2)) {
            const MipmapInfo& m = d.image.getMipmaps()[level];
            EXPECT_EQ(m.len, w * w * 4) << level;
            if (w >= 4) {
                EXPECT_EQ(pixelAt(m.address, w, 0, 0, 4), first) << level;
            }
        }
    }
}

TEST(CompressedKtx, AtcColoursModesAndLevelsAfterTheirSizes) {
    // c0 = 0x7C00 -> (0, 0, 248); c1 = 0x001F -> (248, 0, 0); indices 0..3 on pixels 0..3.
    const Bytes plain = {0x00, 0x7C, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    Decoded d(ktxFile(0x8C92, 4, 4, {plain, Bytes(8, 0)}, 8));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    EXPECT_EQ(d.image.getFileType(), Image::Format::ATITC);
    EXPECT_EQ(d.image.getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(d.image.getNumberOfMipmaps(), 2);
    EXPECT_EQ(d.image.getDataLen(), 64 + 16);
    EXPECT_EQ(pixelAt(d.image, 0, 0, 4), (Pixel{0, 0, 248, 255}));
    EXPECT_EQ(pixelAt(d.image, 3, 0, 4), (Pixel{248, 0, 0, 255}));
    EXPECT_EQ(pixelAt(d.image, 1, 0, 4), (Pixel{(248 * 21) >> 6, 0, (2 * 248 * 21) >> 6, 255}));

    // Mode bit set: black, c0 - c1 / 4 (held at 0), c0, c1.
    const Bytes mode = {0x00, 0xFC, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    Decoded m(ktxFile(0x8C92, 4, 4, {mode}));
    ASSERT_TRUE(m.ok) << m.image.getLastError();
    EXPECT_EQ(pixelAt(m.image, 0, 0, 4), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(m.image, 1, 0, 4), (Pixel{0, 0, 248, 255}));
    EXPECT_EQ(pixelAt(m.image, 2, 0, 4), (Pixel{0, 0, 248, 255}));
    EXPECT_EQ(pixelAt(m.image, 3, 0, 4), (Pixel{248, 0, 0, 255}));

    // Explicit alpha: a DXT3-style alpha block in front.
    Bytes alpha = {0x0F, 0, 0, 0, 0, 0, 0, 0};
    append(alpha, plain);
    Decoded a(ktxFile(0x8C93, 4, 4, {alpha}));
    ASSERT_TRUE(a.ok) << a.image.getLastError();
    EXPECT_EQ(pixelAt(a.image, 0, 0, 4), (Pixel{0, 0, 248, 255}));
    EXPECT_EQ(pixelAt(a.image, 1, 0, 4)[3], 0);

    // Interpolated alpha: a DXT5-style block; a0 = 255 > a1 = 0 and pixel 0 takes index 2.
    Bytes interpolated = {255, 0, 2, 0, 0, 0, 0, 0};
    append(interpolated, plain);
    Decoded i(ktxFile(0x87EE, 4, 4, {interpolated}));
    ASSERT_TRUE(i.ok) << i.image.getLastError();
    EXPECT_EQ(pixelAt(i.image, 0, 0, 4), (Pixel{0, 0, 248, (6 * 255) / 7}));
    EXPECT_EQ(pixelAt(i.image, 1, 0, 4)[3], 255);

    // Another internal format decodes nothing: the level stays zero.
    Decoded other(ktxFile(0x1234, 4, 4, {plain}));
    ASSERT_TRUE(other.ok) << other.image.getLastError();
    EXPECT_EQ(pixelAt(other.image, 0, 0, 4), (Pixel{0, 0, 0, 0}));
}

TEST(CompressedTga, TrueColourGreyRunLengthAndRowOrder) {
    // 24-bit stored B, G, R: read as R, G, B.
    Decoded rgb(tgaFile(2, 2, 1, 24, 0, {1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(rgb.ok) << rgb.image.getLastError();
    EXPECT_EQ(rgb.image.getFileType(), Image::Format::TGA);
    EXPECT_EQ(rgb.image.getRenderFormat(), PF::RGB888);
    EXPECT_FALSE(rgb.image.hasPremultipliedAlpha());
    EXPECT_EQ(pixelAt(rgb.image, 0, 0, 3), (Pixel{3, 2, 1, 255}));
    EXPECT_EQ(pixelAt(rgb.image, 1, 0, 3), (Pixel{6, 5, 4, 255}));

    // 16-bit: RGB5A1 with the bytes as stored.
    Decoded sixteen(tgaFile(2, 1, 1, 16, 0, {0x34, 0x12}));
    ASSERT_TRUE(sixteen.ok) << sixteen.image.getLastError();
    EXPECT_EQ(sixteen.image.getRenderFormat(), PF::RGB5A1);
    EXPECT_EQ(sixteen.image.getData()[0], 0x34);
    EXPECT_EQ(sixteen.image.getData()[1], 0x12);

    Decoded grey(tgaFile(3, 2, 1, 8, 0, {9, 10}));
    ASSERT_TRUE(grey.ok) << grey.image.getLastError();
    EXPECT_EQ(grey.image.getRenderFormat(), PF::I8);

    // Run length: 0x83 repeats one pixel 4 times, 0x03 is followed by 4 literal pixels.
    Decoded rle(tgaFile(10, 4, 2, 32, 0,
                        {0x83, 1, 2, 3, 4, 0x03, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 43}));
    ASSERT_TRUE(rle.ok) << rle.image.getLastError();
    EXPECT_EQ(rle.image.getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(pixelAt(rle.image, 3, 0, 4), (Pixel{3, 2, 1, 4}));
    EXPECT_EQ(pixelAt(rle.image, 0, 1, 4), (Pixel{12, 11, 10, 13}));
    EXPECT_EQ(pixelAt(rle.image, 3, 1, 4), (Pixel{42, 41, 40, 43}));

    // Descriptor bit 5 reverses the rows; without it they stay in file order.
    Decoded flipped(tgaFile(3, 1, 2, 8, 0x20, {1, 2}));
    ASSERT_TRUE(flipped.ok);
    EXPECT_EQ(flipped.image.getData()[0], 2);
    Decoded unflipped(tgaFile(3, 1, 2, 8, 0, {1, 2}));
    ASSERT_TRUE(unflipped.ok);
    EXPECT_EQ(unflipped.image.getData()[0], 1);

    // An image id field is skipped, not taken as pixels.
    Decoded withId(tgaFile(3, 2, 1, 8, 0, {7, 8}, {'i', 'd'}));
    ASSERT_TRUE(withId.ok) << withId.image.getLastError();
    EXPECT_EQ(withId.image.getData()[0], 7);
}

TEST(CompressedTga, LoaderStatuses) {
    const struct {
        const char* label;
        Bytes data;
        int32_t status;
    } cases[] = {
        {"colour-mapped", tgaFile(1, 1, 1, 8, 0, {0}), TGA_INDEXED_COLOR},
        {"17 bytes", Bytes(17, 0), TGA_MEMORY_ERROR},
        {"type 9", tgaFile(9, 1, 1, 8, 0, {0}), TGA_UNSUPPORTED_TYPE},
        {"depth 12", tgaFile(2, 1, 1, 12, 0, {0, 0}), TGA_UNSUPPORTED_TYPE},
        {"zero width", tgaFile(2, 0, 1, 24, 0, {}), TGA_UNSUPPORTED_TYPE},
        {"pixels short", tgaFile(2, 2, 2, 24, 0, Bytes(11, 0)), TGA_READ_ERROR},
        {"run cut short", tgaFile(10, 4, 1, 24, 0, {0x01, 1, 2, 3, 4, 5}), TGA_READ_ERROR},
        {"whole", tgaFile(2, 1, 1, 24, 0, {1, 2, 3}), TGA_OK},
    };
    for (const auto& c : cases) {
        TgaImage* tga = tgaLoadBuffer(c.data.data(), int64_t(c.data.size()));
        ASSERT_NE(tga, nullptr) << c.label;
        EXPECT_EQ(tga->status, c.status) << c.label;
        tgaDestroy(tga);
        if (c.status != TGA_OK) {
            Decoded d(c.data);
            EXPECT_FALSE(d.ok) << c.label;
            EXPECT_FALSE(d.image.getLastError().empty()) << c.label;
        }
    }
    EXPECT_EQ(tgaLoadBuffer(nullptr, 10), nullptr);
}

TEST(CompressedPvr, Version2PlainLevelsPointIntoTheCopy) {
    // RGBA8888 2 x 2 with two levels: each counts at least 2 x 2 pixels (16 bytes).
    Bytes levels(32);
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = uint8_t(i);
    Decoded d(pvr2File(2, 2, 0x12, levels));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    EXPECT_EQ(d.image.getFileType(), Image::Format::PVR);
    EXPECT_EQ(d.image.getRenderFormat(), PF::RGBA8888);
    ASSERT_EQ(d.image.getNumberOfMipmaps(), 2);
    EXPECT_EQ(d.image.getMipmaps()[0].address, d.image.getData());
    EXPECT_EQ(d.image.getMipmaps()[1].address, d.image.getData() + 16);
    EXPECT_EQ(d.image.getMipmaps()[1].len, 16);
    EXPECT_EQ(d.image.getData()[17], 17);
    // Version 2 follows the class setting (false by default).
    EXPECT_FALSE(d.image.hasPremultipliedAlpha());

    // RGB 555 is refused by both versions.
    Decoded rgb555(pvr2File(2, 2, 0x14, levels));
    EXPECT_FALSE(rgb555.ok);
    EXPECT_FALSE(rgb555.image.getLastError().empty());
}

TEST(CompressedPvr, Version3FlagsFormatsAndEtc1Levels) {
    const char rgba[4] = {'r', 'g', 'b', 'a'};
    const uint8_t eights[4] = {8, 8, 8, 8};
    Decoded flags0(pvr3File(pvr3Format(rgba, eights), 2, 2, 1, 0, Bytes(16, 1)));
    ASSERT_TRUE(flags0.ok) << flags0.image.getLastError();
    EXPECT_TRUE(flags0.image.hasPremultipliedAlpha());
    EXPECT_EQ(flags0.image.getRenderFormat(), PF::RGBA8888);
    Decoded flags2(pvr3File(pvr3Format(rgba, eights), 2, 2, 1, 2, Bytes(16, 1), 12));
    ASSERT_TRUE(flags2.ok) << flags2.image.getLastError();
    EXPECT_TRUE(flags2.image.hasPremultipliedAlpha());

    const char la[4] = {'l', 'a', 0, 0};
    const uint8_t la88[4] = {8, 8, 0, 0};
    Decoded lum(pvr3File(pvr3Format(la, la88), 2, 2, 1, 0, Bytes(8, 1)));
    ASSERT_TRUE(lum.ok) << lum.image.getLastError();
    EXPECT_EQ(lum.image.getRenderFormat(), PF::AI88);

    // ETC1 8 x 8, two levels: level 1 starts 32 bytes on (2 x 2 blocks of 8 bytes, at least).
    Bytes etc;
    for (int i = 0; i < 4; ++i) append(etc, etcBlock(etcHigh(8, 8), 0));
    for (int i = 0; i < 4; ++i) append(etc, etcBlock(etcHigh(4, 4), 0));
    Decoded e(pvr3File(6, 8, 8, 2, 0, etc));
    ASSERT_TRUE(e.ok) << e.image.getLastError();
    EXPECT_EQ(e.image.getRenderFormat(), PF::RGB888);
    ASSERT_EQ(e.image.getNumberOfMipmaps(), 2);
    EXPECT_EQ(e.image.getData(), e.image.getMipmaps()[0].address);
    EXPECT_EQ(e.image.getDataLen(), 8 * 8 * 3);
    EXPECT_EQ(e.image.getMipmaps()[1].len, 4 * 4 * 3);
    EXPECT_EQ(pixelAt(e.image, 7, 7, 3), (Pixel{0x88 + 2, 2, 2, 255}));
    EXPECT_EQ(pixelAt(e.image.getMipmaps()[1].address, 4, 3, 3, 3), (Pixel{0x44 + 2, 2, 2, 255}));

    // DXT formats are not among the version-3 formats.
    Decoded dxt(pvr3File(7, 4, 4, 1, 0, Bytes(16, 0)));
    EXPECT_FALSE(dxt.ok);
}

TEST(CompressedPvr, PvrtcLevelsAreDecompressedToRgba) {
    ASSERT_FALSE(Configuration::getInstance()->supportsPVRTC());
    // Colour A opaque red, colour B opaque blue, in every block.
    const uint32_t colours = 0xFC00u | 0x801F0000u;
    const struct {
        const char* label;
        uint64_t format;
        int width, height;
        size_t blocks;
        uint32_t modulation;
        Pixel expected;
    } cases[] = {
        {"4 bpp, modulation 0: colour A", 3, 8, 8, 4, 0x00000000u, {255, 0, 0, 255}},
        {"4 bpp, modulation 3: colour B", 3, 8, 8, 4, 0xFFFFFFFFu, {0, 0, 255, 255}},
        {"2 bpp, direct bits 0: colour A", 1, 16, 8, 4, 0x00000000u, {255, 0, 0, 255}},
        {"2 bpp, direct bits 1: colour B", 1, 16, 8, 4, 0xFFFFFFFFu, {0, 0, 255, 255}},
        {"4 bpp, a 4 x 4 level decodes from 2 x 2 blocks", 2, 4, 4, 4, 0x00000000u, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        Decoded d(pvr3File(c.format, uint32_t(c.width), uint32_t(c.height), 1, 0,
                           pvrtcBlocks(c.blocks, c.modulation, colours)));
        ASSERT_TRUE(d.ok) << c.label << ": " << d.image.getLastError();
        EXPECT_EQ(d.image.getRenderFormat(), PF::RGBA8888) << c.label;
        EXPECT_EQ(d.image.getDataLen(), c.width * c.height * 4) << c.label;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(pixelAt(d.image, x, y, 4), c.expected) << c.label << " at " << x << ", " << y;
    }

    // Version 2, 4 bpp, 8 x 8 with three levels (8x8, 4x4, 2x2: 32 bytes each).
    Decoded v2(pvr2File(8, 8, 0x19, pvrtcBlocks(12, 0, colours)));
    ASSERT_TRUE(v2.ok) << v2.image.getLastError();
    ASSERT_EQ(v2.image.getNumberOfMipmaps(), 3);
    EXPECT_EQ(v2.image.getMipmaps()[2].len, 2 * 2 * 4);
    EXPECT_EQ(pixelAt(v2.image.getMipmaps()[2].address, 2, 1, 1, 4), (Pixel{255, 0, 0, 255}));
}

TEST(CompressedFailures, HostileHeadersFailWithAReason) {
    const Bytes red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    Bytes oneEtc = etcBlock(etcHigh(8, 8), 0);
    const char rgba[4] = {'r', 'g', 'b', 'a'};
    const uint8_t eights[4] = {8, 8, 8, 8};
    const uint64_t rgba8888 = pvr3Format(rgba, eights);
    Bytes ddsManyLevels = ddsFile(1 << 20, 1, 40, "DXT1", Bytes(64, 0));
    const struct {
        const char* label;
        Bytes data;
        const char* reasonPart;
    } cases[] = {
        {"pkm blocks missing", pkmFile(8, 8, 8, 8, oneEtc), "needed"},
        {"pkm zero size", pkmFile(0, 0, 0, 0, oneEtc), "pixels"},
        {"dds header cut", Bytes({'D', 'D', 'S', ' ', 0, 0}), "128"},
        {"dds level data missing", ddsFile(8, 8, 1, "DXT1", red), "past the end"},
        {"dds 40 levels, the second missing", ddsFile(4, 4, 40, "DXT1", red), "level 1 runs past the end"},
        {"dds 70000 wide", ddsFile(70000, 4, 1, "DXT1", red), "exceed"},
        {"dds level count of a huge image", ddsManyLevels, "exceed"},
        {"ktx key/value past the end",
         [&] {
             Bytes k = ktxFile(0x8C92, 4, 4, {red});
             putLE32(k, 60, 0x7FFFFFF0u);
             return k;
         }(),
         "past the end"},
        {"ktx level missing", ktxFile(0x8C92, 8, 8, {red}), "past the end"},
        {"ktx 17 levels, the second missing",
         [&] {
             Bytes k = ktxFile(0x8C92, 4, 4, {red});
             putLE32(k, 56, 17);
             return k;
         }(),
         "level 1 runs past the end"},
        {"ktx level 0 without its size field",
         [&] {
             Bytes k = ktxFile(0x8C92, 4, 4, {});
             putLE32(k, 56, 1);
             return k;
         }(),
         "past the end"},
        {"pvr2 data length beyond the file", pvr2File(2, 2, 0x12, Bytes(16, 0), 64), "holds"},
        {"pvr2 not a power of two", pvr2File(3, 3, 0x12, Bytes(64, 0)), "powers of two"},
        {"pvr2 more than 16 levels", pvr2File(1, 1, 0x12, Bytes(16 * 17, 0)), "levels"},
        {"pvr3 17 levels", pvr3File(rgba8888, 1, 1, 17, 0, Bytes(16 * 17, 0)), "levels"},
        {"pvr3 no levels", pvr3File(rgba8888, 1, 1, 0, 0, Bytes(16, 0)), "no levels"},
        {"pvr3 metadata past the end",
         [&] {
             Bytes p = pvr3File(rgba8888, 1, 1, 1, 0, Bytes(16, 0));
             putLE32(p, 48, 17);
             return p;
         }(),
         "metadata"},
        {"pvr3 level cut", pvr3File(rgba8888, 4, 4, 1, 0, Bytes(40, 0)), "needs"},
        {"pvr3 pvrtc level cut", pvr3File(3, 8, 8, 1, 0, Bytes(24, 0)), "needs"},
        {"pvr3 pvrtc not a power of two", pvr3File(3, 12, 8, 1, 0, Bytes(256, 0)), "powers of two"},
        {"pvr3 huge", pvr3File(rgba8888, 40000, 40000, 1, 0, Bytes(16, 0)), "exceed"},
        {"tga huge", tgaFile(2, 32000, 32000, 32, 0, Bytes(16, 0)), "exceeds"},
    };
    for (const auto& c : cases) {
        Decoded d(c.data);
        EXPECT_FALSE(d.ok) << c.label;
        EXPECT_EQ(d.image.getData(), nullptr) << c.label;
        EXPECT_EQ(d.image.getNumberOfMipmaps(), 0) << c.label;
        EXPECT_NE(d.image.getLastError().find(c.reasonPart), std::string::npos)
            << c.label << ": \"" << d.image.getLastError() << "\"";
    }
}

} // namespace
} // namespace gx::test
