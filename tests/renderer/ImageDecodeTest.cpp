/*
 * Builds small pictures in memory, encodes them as PNG, JPEG, TIFF or WebP and checks what Image
 * makes of them: file type, render format, alpha flag and exact or nearly exact bytes. Most tests
 * go through one helper that decodes in its constructor and keeps the image with the result, while
 * others patch headers or cut files short to see decoding fail with a reason and no pixels. The
 * decoded-size budget, the file search paths and the decoded-image cache are shared by the whole
 * process, so tests that change them put them back or switch them off.
 */
#include "ImageTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/renderer/DecodedImageCache.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

using gx::Image;
using PF = gx::Texture2D::PixelFormat;
using namespace gx::test;

namespace {

// An image on the stack: the reference count never reaches the pool.
struct DecodedPicture {
    // Has to stay declared before ok: members are initialised in declaration order, and the
    // initialiser of ok decodes into this image.
    Image image;
    bool ok;
    explicit DecodedPicture(const Bytes& data) : ok(image.initWithImageData(data.data(), ssize_t(data.size()))) {}
    // Returns a copy. A failed decode has null data and length 0, which gives an empty vector.
    Bytes pixels() const { return Bytes(image.getData(), image.getData() + image.getDataLen()); }
};

// Gives neighbouring pixels different values, so swapped rows, columns or channels show up; pixel
// (1,2) is 40, 100, 190, 195. Larger pictures wrap modulo 256, red from x = 7 on (280 becomes 24),
// which does no harm to a comparison.
Bytes rgbaGradient(int width, int height) {
    Bytes px(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(x * 40);
            p[1] = uint8_t(y * 50);
            p[2] = uint8_t(200 - x * 10);
            p[3] = uint8_t(255 - (x + y) * 20);
        }
    return px;
}

} // namespace

// --- format detection ---------------------------------------------------------------

struct DetectCase {
    const char* label;
    Bytes bytes;
    Image::Format expected;
};

TEST(ImageDetectFormat, RecognisesEachContainerByItsFirstBytes) {
    // The two PVR versions are told apart by where their mark stands: version 2 has it at byte 44,
    // at the end of the 52-byte header, version 3 in the first four bytes.
    Bytes pvr2(52, 0);
    memcpy(&pvr2[44], "PVR!", 4);
    Bytes pvr3(52, 0);
    pvr3[0] = 0x50, pvr3[1] = 0x56, pvr3[2] = 0x52, pvr3[3] = 0x03;
    // The sizes are big-endian pairs from byte 8 on: encoded 8 x 8, then the real 5 x 8. A width
    // of 5 is padded by 3 to reach a multiple of four, which is allowed.
    Bytes pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 8, 0, 5, 0, 8};
    Bytes pkmTooWide = pkm;
    pkmTooWide[13] = 4; // encoded 8 is 4 more than 4: not a PKM
    // PNG and JPEG need at least one byte more than a bare signature would, so the cases on both
    // sides of that limit stand next to each other. TIFF has its magic 42 in the byte order
    // announced by II or MM; the wrong order is refused.
    const DetectCase cases[] = {
        {"png signature plus one byte", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, Image::Format::PNG},
        {"png signature alone is too short",
         {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
         Image::Format::UNRECOGNIZED},
        {"jpeg of five bytes", {0xFF, 0xD8, 0, 0, 0}, Image::Format::JPG},
        {"jpeg start in four bytes", {0xFF, 0xD8, 0, 0}, Image::Format::UNRECOGNIZED},
        {"tiff little-endian", {'I', 'I', 42, 0, 8}, Image::Format::TIFF},
        {"tiff big-endian", {'M', 'M', 0, 42, 0}, Image::Format::TIFF},
        {"tiff with wrong magic", {'I', 'I', 0, 42, 0}, Image::Format::UNRECOGNIZED},
        {"webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0}, Image::Format::WEBP},
        {"riff that is not webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0}, Image::Format::UNRECOGNIZED},
        {"pvr version 2", pvr2, Image::Format::PVR},
        {"pvr version 3", pvr3, Image::Format::PVR},
        {"pkm", pkm, Image::Format::ETC},
        {"pkm padded by four", pkmTooWide, Image::Format::UNRECOGNIZED},
        {"dds", {'D', 'D', 'S', ' '}, Image::Format::S3TC},
        {"ktx", {0xAB, 'K', 'T', 'X'}, Image::Format::ATITC},
        {"text", {'h', 'e', 'l', 'l', 'o'}, Image::Format::UNRECOGNIZED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), ssize_t(c.bytes.size())), c.expected) << c.label;
}

// --- PNG ---------------------------------------------------------------------------------

TEST(ImagePng, RgbaIsPremultipliedWithAlphaPlusOneShift) {
    // The last two pixels tell (c * (a + 1)) >> 8 apart from c * a / 255: truncated that gives
    // 143 for the fifth, rounded it gives 3 for the sixth.
    const Bytes px = {200, 100, 50,  128, 200, 100, 50,  255, 200, 100, 50, 0,
                      255, 255, 255, 1,   192, 192, 192, 191, 3,   3,   3,  254};
    // First pixel: 200 * 129 >> 8 = 100. Alpha 255 multiplies by 256 and leaves the colour as it
    // was, alpha 0 gives 0, fifth is 192 * 192 >> 8 = 144 and sixth 3 * 255 >> 8 = 2.
    DecodedPicture d(encodePng(6, 1, px));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    EXPECT_EQ(d.image.getFileType(), Image::Format::PNG);
    EXPECT_EQ(d.image.getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(d.image.hasPremultipliedAlpha());
    EXPECT_EQ(d.pixels(),
              (Bytes{100, 50, 25, 128, 200, 100, 50, 255, 0, 0, 0, 0, 1, 1, 1, 1, 144, 144, 144, 191, 2, 2, 2, 254}));
    EXPECT_EQ(d.image.getNumberOfMipmaps(), 0);
    EXPECT_FALSE(d.image.isCompressed());
    EXPECT_TRUE(d.image.getLastError().empty());
}

// One PNG to encode and what it should decode to. The samples are in the layout the colour type
// asks for, so palette pictures hold indices instead of colours.
struct PngCase {
    const char* label;
    int width, height;
    Bytes samples;
    PngOptions options;
    PF format;
    bool premultiplied;
    Bytes expected;
};

TEST(ImagePng, ColourTypesBecomeTheirRenderFormats) {
    PngOptions rgb;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    PngOptions grey16;
    grey16.colorType = PNG_COLOR_TYPE_GRAY;
    grey16.bitDepth = 16;
    PngOptions grey1;
    grey1.colorType = PNG_COLOR_TYPE_GRAY;
    grey1.bitDepth = 1;
    PngOptions greyAlpha;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    PngOptions palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    // Two entries of three bytes each, with one alpha per entry in the line below: the first is
    // half transparent, the second opaque.
    palette.palette = {200, 100, 50, 10, 20, 30};
    palette.paletteAlpha = {128, 255};
    // The same palette without its alpha list, so the tRNS chunk alone makes the difference
    // between RGBA8888 and RGB888.
    PngOptions paletteOpaque = palette;
    paletteOpaque.paletteAlpha.clear();
    PngOptions interlaced;
    interlaced.colorType = PNG_COLOR_TYPE_RGB;
    interlaced.interlaced = true;

    // Only the palette with tRNS ends up premultiplied: its entry 200, 100, 50 at alpha 128
    // becomes 100, 50, 25. Grey with alpha keeps its bytes as they are. One-bit grey is stretched
    // to 0 and 255, and the interlaced passes must come out in plain row order.
    const PngCase cases[] = {
        {"rgb", 2, 1, {1, 2, 3, 250, 251, 252}, rgb, PF::RGB888, false, {1, 2, 3, 250, 251, 252}},
        // 16-bit samples given little-endian: 0x12AB, 0xFF00 -> high bytes 0x12, 0xFF.
        {"16-bit grey", 2, 1, {0xAB, 0x12, 0x00, 0xFF}, grey16, PF::I8, false, {0x12, 0xFF}},
        {"1-bit grey", 3, 1, {1, 0, 1}, grey1, PF::I8, false, {255, 0, 255}},
        {"grey and alpha", 2, 1, {10, 20, 30, 40}, greyAlpha, PF::AI88, false, {10, 20, 30, 40}},
        {"palette with tRNS", 2, 1, {0, 1}, palette, PF::RGBA8888, true, {100, 50, 25, 128, 10, 20, 30, 255}},
        {"palette without tRNS", 2, 1, {1, 0}, paletteOpaque, PF::RGB888, false, {10, 20, 30, 200, 100, 50}},
        {"interlaced rgb",
         3,
         3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
         interlaced,
         PF::RGB888,
         false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}},
    };
    for (const auto& c : cases) {
        DecodedPicture d(encodePng(c.width, c.height, c.samples, c.options));
        ASSERT_TRUE(d.ok) << c.label << ": " << d.image.getLastError();
        EXPECT_EQ(d.image.getRenderFormat(), c.format) << c.label;
        EXPECT_EQ(d.image.hasPremultipliedAlpha(), c.premultiplied) << c.label;
        EXPECT_EQ(d.image.getWidth(), c.width) << c.label;
        EXPECT_EQ(d.image.getHeight(), c.height) << c.label;
        EXPECT_EQ(d.pixels(), c.expected) << c.label;
    }
}

TEST(ImagePng, WrappedDataDecodesLikeThePlainFile) {
    const Bytes png = encodePng(5, 4, rgbaGradient(5, 4));
    DecodedPicture plain(png);
    ASSERT_TRUE(plain.ok);
    const struct {
        const char* label;
        // Three ways to compress the same PNG once more. The decoder has to unwrap the data before
        // it detects the format, so the type reported is that of the inner file.
        Bytes data;
    } wrappers[] = {{"gzip", gzipWrap(png)}, {"zlib", zlibWrap(png)}, {"GXZ", gxzWrap(png)}};
    for (const auto& w : wrappers) {
        DecodedPicture d(w.data);
        ASSERT_TRUE(d.ok) << w.label << ": " << d.image.getLastError();
        EXPECT_EQ(d.image.getFileType(), Image::Format::PNG) << w.label;
        EXPECT_EQ(d.pixels(), plain.pixels()) << w.label;
    }
}

// --- JPEG, TIFF, WebP ------------------------------------------------------------------------

TEST(ImageJpeg, ColourAndGreyscale) {
    // Flat 8x8 blocks survive quality 100 within a few levels.
    Bytes rgb(16 * 8 * 3);
    // The colour changes at x = 8, on the border between the two 8x8 squares, so neither square
    // has an edge inside that lossy compression would blur.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &rgb[(y * 16 + x) * 3];
            p[0] = x < 8 ? 200 : 20;
            p[1] = x < 8 ? 40 : 180;
            p[2] = x < 8 ? 90 : 250;
        }
    DecodedPicture colour(encodeJpeg(16, 8, 3, rgb));
    ASSERT_TRUE(colour.ok) << colour.image.getLastError();
    EXPECT_EQ(colour.image.getFileType(), Image::Format::JPG);
    EXPECT_EQ(colour.image.getRenderFormat(), PF::RGB888);
    EXPECT_FALSE(colour.image.hasPremultipliedAlpha());
    // Asserted before the loop, which uses the decoded length to index the source bytes as well.
    ASSERT_EQ(colour.image.getDataLen(), 16 * 8 * 3);
    const Bytes got = colour.pixels();
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], rgb[i], 4) << "byte " << i;

    Bytes grey(8 * 8, 77);
    // One component gives one byte per pixel, 64 in all, instead of being expanded to RGB.
    DecodedPicture mono(encodeJpeg(8, 8, 1, grey));
    ASSERT_TRUE(mono.ok) << mono.image.getLastError();
    EXPECT_EQ(mono.image.getRenderFormat(), PF::I8);
    ASSERT_EQ(mono.image.getDataLen(), 64);
    for (unsigned char v : mono.pixels()) EXPECT_NEAR(v, 77, 1);
}

TEST(ImageTiff, StripsAndCompressionDecodeToPremultipliedRgba) {
    const Bytes px = rgbaGradient(5, 3);
    Bytes premultiplied = px;
    // Works out the expected colours with rounding, (c * a + 127) / 255: 40 at alpha 235 gives 37.
    // Alpha is left as copied. The decoder may round differently, hence the tolerance of 1 below.
    for (size_t i = 0; i < px.size(); i += 4)
        for (int c = 0; c < 3; ++c) premultiplied[i + c] = uint8_t((px[i + c] * px[i + 3] + 127) / 255);
    const struct {
        const char* label;
        // The number after the pixels is the rows per strip: 1 makes three strips that have to be
        // joined, 3 puts the whole picture in one, here with LZW.
        Bytes data;
    } cases[] = {{"one row per strip", encodeTiff(5, 3, 4, px, 1)},
                 {"all rows in one LZW strip", encodeTiff(5, 3, 4, px, 3, true)}};
    for (const auto& c : cases) {
        DecodedPicture d(c.data);
        ASSERT_TRUE(d.ok) << c.label << ": " << d.image.getLastError();
        EXPECT_EQ(d.image.getFileType(), Image::Format::TIFF);
        EXPECT_EQ(d.image.getRenderFormat(), PF::RGBA8888);
        EXPECT_TRUE(d.image.hasPremultipliedAlpha());
        ASSERT_EQ(d.image.getDataLen(), 5 * 3 * 4);
        const Bytes got = d.pixels();
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], premultiplied[i], 1) << c.label << " byte " << i;
    }

    // Three channels get an alpha of 255. Premultiplying by full alpha changes nothing, so these
    // bytes can be compared exactly.
    Bytes rgb = {10, 20, 30, 40, 50, 60};
    DecodedPicture opaque(encodeTiff(2, 1, 3, rgb));
    ASSERT_TRUE(opaque.ok) << opaque.image.getLastError();
    EXPECT_EQ(opaque.pixels(), (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(ImageWebp, LosslessIsExactAndNotPremultiplied) {
    // The lowest alpha here is 255 - 9 * 20 = 75, so no pixel is fully transparent; an encoder may
    // discard the colour of such pixels, and the exact comparison would fail.
    const Bytes px = rgbaGradient(6, 5);
    DecodedPicture d(encodeWebp(6, 5, px, true));
    ASSERT_TRUE(d.ok) << d.image.getLastError();
    EXPECT_EQ(d.image.getFileType(), Image::Format::WEBP);
    EXPECT_EQ(d.image.getRenderFormat(), PF::RGBA8888);
    EXPECT_FALSE(d.image.hasPremultipliedAlpha());
    EXPECT_EQ(d.pixels(), px);

    // A single opaque colour has no detail to lose, so even lossy compression stays within a few
    // levels of it.
    Bytes flat(16 * 16 * 4);
    for (size_t i = 0; i < flat.size(); i += 4) flat[i] = 40, flat[i + 1] = 160, flat[i + 2] = 220, flat[i + 3] = 255;
    DecodedPicture lossy(encodeWebp(16, 16, flat, false));
    ASSERT_TRUE(lossy.ok) << lossy.image.getLastError();
    const Bytes got = lossy.pixels();
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], flat[i], 6) << "byte " << i;
}

// --- failures ---------------------------------------------------------------------------------------

namespace {

// Overwrites the width and height of a PNG's IHDR and fixes its CRC.
Bytes pngWithSize(uint32_t width, uint32_t height) {
    // Starts from a valid 2 x 2 file, so the claimed size is the one thing wrong with the result.
    Bytes png = encodePng(2, 2, rgbaGradient(2, 2));
    for (int i = 0; i < 4; ++i) {
        // Byte 16 follows the 8-byte signature and the chunk's length and type, 4 bytes each. Both
        // sizes are big-endian: 100000 is written as 00 01 86 A0.
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // Without a matching checksum the decoder could reject the chunk as damaged, and the size
    // would not be what is tested.
    fixPngChunkCrc(png, 8);
    return png;
}

// Overwrites the frame size in a JPEG's SOF0 marker.
Bytes jpegWithSize(uint16_t width, uint16_t height) {
    Bytes jpg = encodeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 100));
    // Starts after the two-byte start marker. The limit keeps i + 8, the last byte written, inside
    // the data.
    for (size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            // The marker is followed by two length bytes and one for the precision, then the
            // height, then the width, both big-endian: 1000 is 03 E8.
            jpg[i + 5] = uint8_t(height >> 8), jpg[i + 6] = uint8_t(height);
            jpg[i + 7] = uint8_t(width >> 8), jpg[i + 8] = uint8_t(width);
            break;
        }
    return jpg;
}

Bytes truncated(const Bytes& data, size_t keep) {
    // Clamping to the real size means that asking for more than there is returns the whole file
    // instead of reading past its end.
    return Bytes(data.begin(), data.begin() + std::min(keep, data.size()));
}

// A 4 x 4 TIFF (one strip) with the value of one tag of its first IFD
// replaced; beyondEnd puts the value past the end of the file.
Bytes tiffWithTag(unsigned tag, uint32_t value, bool beyondEnd = false) {
    Bytes tif = encodeTiff(4, 4, 4, rgbaGradient(4, 4), 4);
    // Replaces the value passed in, since the size of the file is not known until it has been
    // encoded.
    if (beyondEnd) value = uint32_t(tif.size() + 1000);
    // The offset of the first directory is in bytes 4 to 7, read as little-endian; the entry count
    // at that place is read the same way, in two bytes.
    const uint32_t ifd = tif[4] | (tif[5] << 8) | (tif[6] << 16) | (uint32_t(tif[7]) << 24);
    const unsigned count = tif[ifd] | (tif[ifd + 1] << 8);
    for (unsigned i = 0; i < count; ++i) {
        // Entries are 12 bytes long and follow the two-byte count: tag, type, number of values,
        // then the value at byte 8. A tag that is not found leaves the file unchanged.
        const size_t entry = ifd + 2 + i * 12;
        if (unsigned(tif[entry] | (tif[entry + 1] << 8)) != tag) continue;
        const unsigned type = tif[entry + 2] | (tif[entry + 3] << 8);
        // A SHORT fills just the first two of the four value bytes, so writing four would go
        // beyond the value.
        const int bytes = type == 3 ? 2 : 4; // SHORT or LONG
        for (int b = 0; b < bytes; ++b) tif[entry + 8 + b] = uint8_t(value >> (8 * b));
    }
    return tif;
}

} // namespace

TEST(ImageFailures, BadDataFailsWithAReasonAndNoPixels) {
    const Bytes png = encodePng(16, 16, rgbaGradient(16, 16));
    const Bytes jpg = encodeJpeg(16, 16, 3, Bytes(16 * 16 * 3, 90));
    const Bytes tif = encodeTiff(8, 8, 4, rgbaGradient(8, 8), 8);
    const Bytes webp = encodeWebp(16, 16, rgbaGradient(16, 16), true);
    Bytes gzipCorrupt = gzipWrap(png);
    // Cutting the compressed stream makes unpacking fail before there is a complete PNG to look
    // at.
    gzipCorrupt.resize(gzipCorrupt.size() / 2);

    // Two kinds of damage: files that end too early, and files whose header claims more than the
    // data holds. The sizes also test the arithmetic: 30000 x 30000 x 4 is 3.6 billion bytes, too
    // many for a signed 32-bit int. For the TIFFs, tag 273 is the strip offset, 256 the width and
    // 257 the number of rows.
    const struct {
        const char* label;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"garbage", Bytes(300, 0x5A)},
        {"png cut inside its image data", truncated(png, png.size() - 20)},
        {"png cut in its header", truncated(png, 20)},
        {"png claiming 100000 x 100000", pngWithSize(100000, 100000)},
        {"png claiming 30000 x 30000 from a few bytes", pngWithSize(30000, 30000)},
        {"png claiming 0 x 2", pngWithSize(0, 2)},
        {"png claiming 40 x 40 with pixels for 2 x 2", pngWithSize(40, 40)},
        {"jpeg cut in half", truncated(jpg, jpg.size() / 2)},
        {"jpeg header only", truncated(jpg, 6)},
        {"jpeg claiming 65000 x 65000", jpegWithSize(65000, 65000)},
        {"jpeg claiming 1000 x 1000 with data for 8 x 8", jpegWithSize(1000, 1000)},
        {"tiff cut in its pixels", truncated(tif, tif.size() - 100)},
        {"tiff cut in its header", truncated(tif, 6)},
        {"tiff strip beyond the end", tiffWithTag(273, 0, true)},
        {"tiff claiming 400 pixels per row", tiffWithTag(256, 400)},
        {"tiff claiming 400 rows", tiffWithTag(257, 400)},
        {"webp cut in half", truncated(webp, webp.size() / 2)},
        {"webp header only", truncated(webp, 13)},
        {"gzip stream cut in half", gzipCorrupt},
        {"GXZ with no stream", {'G', 'X', 'Z', '!', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        DecodedPicture d(c.data);
        EXPECT_FALSE(d.ok) << c.label << " decoded " << d.image.getWidth() << " x " << d.image.getHeight();
        // Besides the reason, null data and length 0 are required together. This matters for
        // pictures that break off midway, where part of the pixels was decoded already.
        EXPECT_FALSE(d.image.getLastError().empty()) << c.label;
        EXPECT_EQ(d.image.getData(), nullptr) << c.label;
        EXPECT_EQ(d.image.getDataLen(), 0) << c.label;
    }

    // A null pointer and lengths of zero or less must be refused by their arguments alone, even
    // when the pointer itself leads to a good PNG.
    Image image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(png.data(), 0));
    EXPECT_FALSE(image.initWithImageData(png.data(), -1));
}

TEST(ImageFailures, UnrecognisedDataReportsTheType) {
    const Bytes text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    DecodedPicture d(text);
    EXPECT_FALSE(d.ok);
    // The type is available after a failure too, so a caller can tell an unknown format from a
    // damaged file.
    EXPECT_EQ(d.image.getFileType(), Image::Format::UNRECOGNIZED);
}

TEST(ImageFailures, DecodedSizeBudgetIsEnforced) {
    // The limit is shared by all images. It is put back right after the two decodes and before the
    // checks, so a failing check cannot leave the small limit to later tests.
    const int64_t saved = Image::getMaxDecodedSize();
    // One byte less than the 1024 that 16 x 16 RGBA needs. The 8 x 8 picture takes 256 and fits.
    Image::setMaxDecodedSize(16 * 16 * 4 - 1);
    DecodedPicture tooBig(encodePng(16, 16, rgbaGradient(16, 16)));
    DecodedPicture fits(encodePng(8, 8, rgbaGradient(8, 8)));
    Image::setMaxDecodedSize(saved);
    EXPECT_FALSE(tooBig.ok);
    EXPECT_NE(tooBig.image.getLastError().find("exceeds"), std::string::npos) << tooBig.image.getLastError();
    EXPECT_TRUE(fits.ok) << fits.image.getLastError();
}

TEST(ImageFailures, ASecondDecodeReplacesTheFirst) {
    Image image;
    const Bytes a = encodePng(4, 4, rgbaGradient(4, 4));
    ASSERT_TRUE(image.initWithImageData(a.data(), ssize_t(a.size())));
    const Bytes bad(40, 0x11);
    // The failed decode must drop the pixels of the first one; otherwise a caller would go on with
    // the old picture.
    EXPECT_FALSE(image.initWithImageData(bad.data(), ssize_t(bad.size())));
    EXPECT_EQ(image.getData(), nullptr);
    PngOptions rgb;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    // Another format and size than before, so that a leftover RGBA8888 or length of 64 would be
    // noticed.
    const Bytes b = encodePng(1, 1, {9, 8, 7}, rgb);
    ASSERT_TRUE(image.initWithImageData(b.data(), ssize_t(b.size())));
    EXPECT_EQ(image.getRenderFormat(), PF::RGB888);
    EXPECT_EQ(image.getDataLen(), 3);
}

// --- raw data and files -----------------------------------------------------------------------------

TEST(ImageRaw, CopiesTightRgbaAndRefusesShortOrEmptyInput) {
    const Bytes px = rgbaGradient(3, 2);
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), ssize_t(px.size()), 3, 2, 8, true));
    EXPECT_EQ(image.getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    // The bytes are equal although the premultiplied flag was passed: the flag describes the input
    // and does not ask for a conversion.
    EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), px);
    // The image has a buffer of its own, so the caller may free or change the source afterwards.
    EXPECT_NE(image.getData(), px.data());

    Image notPremultiplied;
    ASSERT_TRUE(notPremultiplied.initWithRawData(px.data(), ssize_t(px.size()), 3, 2, 8, false));
    EXPECT_FALSE(notPremultiplied.hasPremultipliedAlpha());

    // 3 x 2 RGBA needs 24 bytes. A zero side, one byte too few and a null pointer with the right
    // length are each refused.
    Image bad;
    EXPECT_FALSE(bad.initWithRawData(px.data(), ssize_t(px.size()), 0, 2, 8));
    EXPECT_FALSE(bad.initWithRawData(px.data(), ssize_t(px.size()), 3, 0, 8));
    EXPECT_FALSE(bad.initWithRawData(px.data(), ssize_t(px.size()) - 1, 3, 2, 8)); // would over-read
    EXPECT_FALSE(bad.initWithRawData(nullptr, 24, 3, 2, 8));
}

TEST(ImageFile, ResolvesReadsAndRemembersThePath) {
    const std::string dir = makeTempDir("imagefile");
    ASSERT_FALSE(dir.empty());
    writeFile(dir + "pic.png", encodePng(2, 2, rgbaGradient(2, 2)));
    writeFile(dir + "empty.png", {});
    auto* files = gx::FileUtils::getInstance();
    // The search paths belong to the shared FileUtils object, so the previous ones are kept and
    // put back at the end.
    const auto savedPaths = files->getSearchPaths();
    files->setSearchPaths({dir});

    Image byName;
    EXPECT_TRUE(byName.initWithImageFile("pic.png")) << byName.getLastError();
    // The image remembers the full path that the name was resolved to, not the name it was given.
    EXPECT_EQ(byName.getFilePath(), dir + "pic.png");
    EXPECT_EQ(byName.getWidth(), 2);

    Image threadSafe;
    // Gets the full path, so this load does not depend on the search paths.
    EXPECT_TRUE(threadSafe.initWithImageFileThreadSafe(dir + "pic.png"));
    EXPECT_EQ(threadSafe.getFilePath(), dir + "pic.png");

    // The content decides, not the name: a JPEG called .png and a PNG called .jpg.
    writeFile(dir + "photo.png", encodeJpeg(8, 8, 1, Bytes(64, 90)));
    writeFile(dir + "drawing.jpg", encodePng(2, 2, rgbaGradient(2, 2)));
    Image jpegNamedPng;
    ASSERT_TRUE(jpegNamedPng.initWithImageFile("photo.png")) << jpegNamedPng.getLastError();
    EXPECT_EQ(jpegNamedPng.getFileType(), Image::Format::JPG);
    // Made from a single grey channel, hence I8; a decoder chosen by the file name would have
    // failed on this data.
    EXPECT_EQ(jpegNamedPng.getRenderFormat(), PF::I8);
    Image pngNamedJpg;
    ASSERT_TRUE(pngNamedJpg.initWithImageFile("drawing.jpg")) << pngNamedJpg.getLastError();
    EXPECT_EQ(pngNamedJpg.getFileType(), Image::Format::PNG);
    EXPECT_EQ(pngNamedJpg.getRenderFormat(), PF::RGBA8888);

    Image missing;
    EXPECT_FALSE(missing.initWithImageFile("nothing-here.png"));
    EXPECT_FALSE(missing.getLastError().empty());
    Image empty;
    // An existing file without content counts as a failure, just like a missing one.
    EXPECT_FALSE(empty.initWithImageFileThreadSafe(dir + "empty.png"));

    files->setSearchPaths(savedPaths);
    std::filesystem::remove_all(dir);
}

TEST(ImageCompressedContainers, AreRecognisedAndRefusedUntilTheirDecodersExist) {
    // The four letters at the start are enough to set the type; the rest of the 128 bytes is zero.
    // Detection therefore has to come before the refusal, which still leaves a reason behind.
    Bytes dds(128, 0);
    memcpy(dds.data(), "DDS ", 4);
    DecodedPicture d(dds);
    EXPECT_EQ(d.image.getFileType(), Image::Format::S3TC);
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.image.getLastError().empty());
}

// --- the decoded-file cache of the test programs ---------------------------------------

TEST(ImageDecodedFileCache, ACopySharesTheKeptPixelsMatchingAFreshDecodeAndChangedBytesOrTheBudgetDecodeAfresh) {
    const Bytes gradient = rgbaGradient(16, 16);
    const Bytes png = encodePng(16, 16, gradient);
    // (The shared fixture turns the cache on: this decode must be a real one.)
    gx::setDecodedImageCacheEnabled(false);
    // Decoded with the cache off, this is the reference that the cached results are compared with.
    DecodedPicture fresh(png);
    ASSERT_TRUE(fresh.ok) << fresh.image.getLastError();

    gx::setDecodedImageCacheEnabled(true);
    // The first decode with the cache on does the work and leaves pixels to be kept; the same
    // bytes given again are answered from those.
    DecodedPicture first(png);
    DecodedPicture copy(png);
    DecodedPicture secondCopy(png);
    // A copy written to through getMutableData gets bytes of its own first:
    // the kept pixels, and the copies sharing them, stay as decoded.
    DecodedPicture written(png);
    // Taken before the request for writable data, because that call moves the image to another
    // buffer.
    const unsigned char* keptBytes = written.image.getData();
    unsigned char* own = written.image.getMutableData();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, keptBytes);
    EXPECT_EQ(written.pixels(), fresh.pixels());
    // Flipping all bits changes the byte whatever its value was. The decode that follows must not
    // see it.
    own[0] ^= 0xFF;
    DecodedPicture afterTheWrite(png);
    // One byte of the pixels differs: the same size, another picture.
    Bytes other = gradient;
    other[0] ^= 0xFF;
    // Has the same dimensions but different file bytes, so an answer found by size alone would
    // return the wrong pixels.
    DecodedPicture changed(encodePng(16, 16, other));
    DecodedPicture changedFresh(encodePng(16, 16, other));
    const int64_t saved = Image::getMaxDecodedSize();
    // Lowered to 1023 bytes while the cache still keeps this 1024-byte picture: a picture already
    // decoded must not get around the limit.
    Image::setMaxDecodedSize(16 * 16 * 4 - 1);
    DecodedPicture overBudget(png);
    Image::setMaxDecodedSize(saved);
    // Switched off before the checks, so the shared pixels are read after the cache has given them
    // up. They stay valid because the images own them jointly.
    gx::setDecodedImageCacheEnabled(false);

    // (The cache has let go of what it kept: the copies still hold it.)
    for (const DecodedPicture* d : {&first, &copy, &secondCopy, &afterTheWrite}) {
        ASSERT_TRUE(d->ok) << d->image.getLastError();
        EXPECT_EQ(d->pixels(), fresh.pixels());
        EXPECT_EQ(d->image.getWidth(), 16);
        EXPECT_EQ(d->image.getHeight(), 16);
        EXPECT_EQ(d->image.getFileType(), Image::Format::PNG);
        EXPECT_EQ(d->image.getRenderFormat(), fresh.image.getRenderFormat());
        EXPECT_EQ(d->image.hasPremultipliedAlpha(), fresh.image.hasPremultipliedAlpha());
    }
    // The first decode keeps its own buffer; the later ones share the kept
    // pixels instead of copying them.
    EXPECT_NE(copy.image.getData(), first.image.getData());
    // Equal addresses prove sharing, which equal contents could not. The decode made after the
    // write returns the same address, so the write did not replace the kept pixels.
    EXPECT_EQ(secondCopy.image.getData(), copy.image.getData());
    EXPECT_EQ(afterTheWrite.image.getData(), copy.image.getData());
    EXPECT_EQ(written.pixels()[0], fresh.pixels()[0] ^ 0xFF);
    // Once the image has bytes of its own, asking again returns the same buffer; a second copy
    // would leave earlier pointers behind.
    EXPECT_EQ(written.image.getMutableData(), own);
    ASSERT_TRUE(changed.ok);
    EXPECT_NE(changed.pixels(), fresh.pixels());
    EXPECT_EQ(changed.pixels(), changedFresh.pixels());
    EXPECT_FALSE(overBudget.ok);
    EXPECT_NE(overBudget.image.getLastError().find("exceeds"), std::string::npos) << overBudget.image.getLastError();
}
