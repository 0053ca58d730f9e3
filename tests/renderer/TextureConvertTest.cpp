/*
 * Checks the parts of Texture2D that work without a GL context: pixel format conversion, the
 * format table, nine-patch insets and the state of a texture that was never initialised.
 * Conversion is driven by a table of single pixels with hand-computed results, each repeated to
 * form a small buffer. No context is created here, so a test added to these must not reach code
 * that calls GL.
 */
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using gx::Texture2D;
using PF = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

namespace {

// A 16-bit value in native (little-endian) byte order.
Bytes le16(uint16_t v) {
    // Low byte first: 0x1234 becomes 0x34, 0x12. The converted buffers are compared byte by byte,
    // so the expected values hold only on a little-endian host.
    return {uint8_t(v & 0xFF), uint8_t(v >> 8)};
}

// Used only for failure messages; a format without a case here prints as "other" and the test
// still works.
const char* name(PF f) {
    switch (f) {
    case PF::RGBA8888:
        return "RGBA8888";
    case PF::RGB888:
        return "RGB888";
    case PF::RGB565:
        return "RGB565";
    case PF::A8:
        return "A8";
    case PF::I8:
        return "I8";
    case PF::AI88:
        return "AI88";
    case PF::RGBA4444:
        return "RGBA4444";
    case PF::RGB5A1:
        return "RGB5A1";
    case PF::BGRA8888:
        return "BGRA8888";
    case PF::AUTO:
        return "AUTO";
    default:
        return "other";
    }
}

// One source pixel and what becomes of it. When the pair is converted, result equals to; when it
// is left alone, result equals from and expected repeats pixel. The test relies on this to decide
// who owns the output.
struct ConversionCase {
    PF from;
    Bytes pixel;
    PF to;
    PF result;      // format handed back
    Bytes expected; // bytes of the converted pixel (the input when not converted)
};

// grey(200, 100, 50) = (299·200 + 587·100 + 114·50 + 500) / 1000 = 124.
// 565: 200>>3 = 25, 100>>2 = 25, 50>>3 = 6. 4444: 12, 6, 3. 5551: 25, 12, 6.
// Grey 200: 565 = 25, 50, 25; 4444 = 12; 5551 = 25.
const ConversionCase kConversions[] = {
    {PF::RGBA8888, {200, 100, 50, 130}, PF::RGB888, PF::RGB888, {200, 100, 50}},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::RGB565, PF::RGB565, le16(25 << 11 | 25 << 5 | 6)},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::A8, PF::A8, {130}},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::I8, PF::I8, {124}},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::AI88, PF::AI88, {124, 130}},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::RGBA4444, PF::RGBA4444, le16(12 << 12 | 6 << 8 | 3 << 4 | 8)},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::RGB5A1, PF::RGB5A1, le16(25 << 11 | 12 << 6 | 6 << 1 | 1)},
    {PF::RGBA8888, {200, 100, 50, 100}, PF::RGB5A1, PF::RGB5A1, le16(25 << 11 | 12 << 6 | 6 << 1 | 0)},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::BGRA8888, PF::RGBA8888, {200, 100, 50, 130}},
    {PF::RGBA8888, {200, 100, 50, 130}, PF::AUTO, PF::RGBA8888, {200, 100, 50, 130}},
    {PF::RGB888, {200, 100, 50}, PF::RGBA8888, PF::RGBA8888, {200, 100, 50, 255}},
    {PF::RGB888, {200, 100, 50}, PF::RGB565, PF::RGB565, le16(25 << 11 | 25 << 5 | 6)},
    {PF::RGB888, {200, 100, 50}, PF::I8, PF::I8, {124}},
    // The grey rounds: 587·255 = 149685, so pure green is 150, not 149.
    {PF::RGB888, {0, 255, 0}, PF::I8, PF::I8, {150}},
    {PF::RGBA8888, {0, 255, 0, 7}, PF::AI88, PF::AI88, {150, 7}},
    {PF::RGB888, {200, 100, 50}, PF::AI88, PF::AI88, {124, 255}},
    {PF::RGB888, {200, 100, 50}, PF::RGBA4444, PF::RGBA4444, le16(12 << 12 | 6 << 8 | 3 << 4 | 15)},
    {PF::RGB888, {200, 100, 50}, PF::RGB5A1, PF::RGB5A1, le16(25 << 11 | 12 << 6 | 6 << 1 | 1)},
    {PF::RGB888, {200, 100, 50}, PF::A8, PF::RGB888, {200, 100, 50}},
    {PF::I8, {200}, PF::RGBA8888, PF::RGBA8888, {200, 200, 200, 255}},
    {PF::I8, {200}, PF::RGB888, PF::RGB888, {200, 200, 200}},
    {PF::I8, {200}, PF::RGB565, PF::RGB565, le16(25 << 11 | 50 << 5 | 25)},
    {PF::I8, {200}, PF::AI88, PF::AI88, {200, 255}},
    {PF::I8, {200}, PF::RGBA4444, PF::RGBA4444, le16(12 << 12 | 12 << 8 | 12 << 4 | 15)},
    {PF::I8, {200}, PF::RGB5A1, PF::RGB5A1, le16(25 << 11 | 25 << 6 | 25 << 1 | 1)},
    {PF::I8, {200}, PF::A8, PF::I8, {200}},
    {PF::AI88, {200, 100}, PF::RGBA8888, PF::RGBA8888, {200, 200, 200, 100}},
    {PF::AI88, {200, 100}, PF::RGB888, PF::RGB888, {200, 200, 200}},
    {PF::AI88, {200, 100}, PF::RGB565, PF::RGB565, le16(25 << 11 | 50 << 5 | 25)},
    {PF::AI88, {200, 100}, PF::A8, PF::A8, {100}},
    {PF::AI88, {200, 100}, PF::I8, PF::I8, {200}},
    {PF::AI88, {200, 100}, PF::RGBA4444, PF::RGBA4444, le16(12 << 12 | 12 << 8 | 12 << 4 | 6)},
    {PF::AI88, {200, 100}, PF::RGB5A1, PF::RGB5A1, le16(25 << 11 | 25 << 6 | 25 << 1 | 0)},
    {PF::AI88, {200, 200}, PF::RGB5A1, PF::RGB5A1, le16(25 << 11 | 25 << 6 | 25 << 1 | 1)},
    // Sources that are never converted.
    {PF::RGBA4444, le16(0x1234), PF::RGB565, PF::RGBA4444, le16(0x1234)},
    {PF::RGB565, le16(0xF800), PF::RGBA8888, PF::RGB565, le16(0xF800)},
    {PF::BGRA8888, {1, 2, 3, 4}, PF::RGBA8888, PF::BGRA8888, {1, 2, 3, 4}},
    {PF::A8, {9}, PF::RGBA8888, PF::A8, {9}},
};

} // namespace

// Runs every row of the table through the converter and checks the returned format, the length,
// the bytes and the ownership of the output buffer.
TEST(TextureConvert, EachPairConvertsByItsFormulaOrIsLeftAlone) {
    for (const auto& c : kConversions) {
        // Three copies of the pixel: every pixel of the buffer is converted.
        Bytes input;
        // Repeating the pixel also exposes a wrong step between pixels, which a single one would
        // hide. For RGB888 to RGBA8888 the input is 9 bytes and the output 12.
        for (int i = 0; i < 3; ++i) input.insert(input.end(), c.pixel.begin(), c.pixel.end());
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        const PF result =
            Texture2D::convertDataToFormat(input.data(), ssize_t(input.size()), c.from, c.to, &out, &outLen);
        const std::string label = std::string(name(c.from)) + " -> " + name(c.to);
        EXPECT_EQ(result, c.result) << label;
        // Fatal on purpose: the loop below reads three expected pixels from out, which would run
        // past a shorter buffer.
        ASSERT_EQ(outLen, ssize_t(c.expected.size() * 3)) << label;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Bytes(out + i * c.expected.size(), out + (i + 1) * c.expected.size()), c.expected)
                << label << " pixel " << i;
        // The returned format tells who owns out. If it equals the source format, out points into
        // input, whose memory belongs to the vector and must not be freed; otherwise it is a
        // separate buffer that the caller has to free.
        if (result == c.from)
            EXPECT_EQ(out, input.data()) << label << ": an unconverted pair hands the input back";
        else
            free(out);
    }
}

TEST(TextureConvert, OnlyWholeSourcePixelsAreConverted) {
    // Seven bytes of RGB888 are two pixels; the stray byte is ignored.
    const Bytes input = {10, 20, 30, 40, 50, 60, 70};
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    // 7 / 3 gives two whole pixels, so the output is 2 x 4 = 8 bytes, with alpha filled in as 255.
    // The trailing 70 must not appear in it.
    ASSERT_EQ(Texture2D::convertDataToFormat(input.data(), 7, PF::RGB888, PF::RGBA8888, &out, &outLen), PF::RGBA8888);
    EXPECT_EQ(outLen, 8);
    EXPECT_EQ(Bytes(out, out + outLen), (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));
    // The format changed, so this buffer is the caller's to release, and with free rather than
    // delete.
    free(out);
}

TEST(TextureFormats, TableRowsAndBitsPerPixel) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    // The rows below name eleven of these thirteen formats as present. Adding a format to the
    // table means changing this number as well.
    EXPECT_EQ(table.size(), 13u);
    const struct {
        PF format;
        unsigned bpp;
        bool present;
    } rows[] = {
        {PF::RGBA8888, 32, true},  {PF::BGRA8888, 32, true}, {PF::RGB888, 24, true}, {PF::RGB565, 16, true},
        {PF::RGBA4444, 16, true},  {PF::RGB5A1, 16, true},   {PF::AI88, 16, true},   {PF::A8, 8, true},
        {PF::I8, 8, true},         {PF::PVRTC4, 4, true},    {PF::PVRTC2A, 2, true}, {PF::ETC, 0, false},
        {PF::S3TC_DXT1, 0, false}, {PF::ATC_RGB, 0, false},  {PF::AUTO, 0, false},   {PF::NONE, 0, false},
    };
    for (const auto& r : rows) {
        // A format without a table row reports 0 bits per pixel, so a size computed from it would
        // be 0 too.
        EXPECT_EQ(Texture2D::bitsPerPixelForFormat(r.format), r.bpp) << int(r.format);
        EXPECT_EQ(table.count(r.format) == 1, r.present) << int(r.format);
    }
    EXPECT_TRUE(table.at(PF::PVRTC4).compressed);
    EXPECT_FALSE(table.at(PF::RGBA8888).compressed);
    EXPECT_TRUE(table.at(PF::AI88).alpha);
    EXPECT_FALSE(table.at(PF::RGB565).alpha);
}

TEST(TextureNinePatchInsets, FrameInsetsFallBackToTheTextureWideOnes) {
    Texture2D texture;
    EXPECT_FALSE(texture.isContain9PatchInfo());
    EXPECT_TRUE(texture.getSpriteFrameCapInset(nullptr).equals(gx::Rect()));
    // An invented address that serves purely as a lookup key. It points to no frame, so the inset
    // methods must not dereference it.
    auto* frame = reinterpret_cast<gx::SpriteFrame*>(0x1000);
    // A null frame stores the texture-wide insets, the ones returned for null and for a frame that
    // has no entry of its own.
    texture.addSpriteFrameCapInset(nullptr, gx::Rect(1, 2, 3, 4));
    texture.addSpriteFrameCapInset(frame, gx::Rect(5, 6, 7, 8));
    EXPECT_TRUE(texture.isContain9PatchInfo());
    EXPECT_TRUE(texture.getSpriteFrameCapInset(frame).equals(gx::Rect(5, 6, 7, 8)));
    EXPECT_TRUE(texture.getSpriteFrameCapInset(nullptr).equals(gx::Rect(1, 2, 3, 4)));
    // A second add for the same frame must replace the stored insets; keeping the first entry
    // would still give (5, 6, 7, 8).
    texture.addSpriteFrameCapInset(frame, gx::Rect(9, 9, 9, 9));
    EXPECT_TRUE(texture.getSpriteFrameCapInset(frame).equals(gx::Rect(9, 9, 9, 9)));
    // Only the frame's own entry goes. The lookup then falls back to the texture-wide (1, 2, 3,
    // 4), not to an empty rectangle.
    texture.removeSpriteFrameCapInset(frame);
    EXPECT_TRUE(texture.getSpriteFrameCapInset(frame).equals(gx::Rect(1, 2, 3, 4)));
}

TEST(TextureDefaults, EmptyTextureAndDefaultFormatSetting) {
    Texture2D texture;
    // GL never hands out 0 as a texture name, so 0 marks a texture that has no GL object yet.
    EXPECT_EQ(texture.getName(), 0u);
    EXPECT_EQ(texture.getPixelFormat(), PF::AUTO);
    EXPECT_TRUE(texture.isAntialiasEnabled());
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    // Follows from the AUTO format above, which has no row in the format table.
    EXPECT_EQ(texture.bitsPerPixelForFormat(), 0u);
    // With no GL texture to update, the call has to refuse, and to do so before any GL call, as
    // there is no context here.
    EXPECT_FALSE(texture.updateWithData("", 0, 0, 1, 1));
    EXPECT_EQ(texture.getDescription(), "<Texture2D | Name = 0 | Dimensions = 0 x 0 | Coordinates = (0.00, 0.00)>");

    // The default format is static and shared by all textures, so it is put back afterwards;
    // otherwise later tests in the same process would start with RGBA4444. The check in between is
    // an EXPECT, so a failure does not skip the restore.
    const PF saved = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::RGBA4444);
    Texture2D::setDefaultAlphaPixelFormat(saved);
}
