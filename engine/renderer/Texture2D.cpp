/*
 * Uploads pixels to GL textures and keeps bit maps of their texels, so that drawing code can ask
 * which part of a sprite is opaque, visible or uniform. The init methods for text, images and raw
 * data convert the pixels if needed and end in initWithMipmaps, which replaces the GL name and
 * resets filters, wrap flags and the alpha flag. Whatever a caller wants to set beyond that has to
 * come after it, as initWithImage does with recordOpacity. The maps live until forgetOpacity drops
 * them, when the pixels change or the texture dies, and the rectangle queries built on them are
 * cached per texture.
 */
#include "engine/renderer/Texture2D.h"

#include "engine/renderer/RenderContext.h"
#include "engine/base/Log.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"
#include "engine/system/Device.h"
#include "engine/system/FontDefinition.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace gx {

// The insets of a texture: one rectangle for the texture as a whole and one for each frame that
// was given its own. Frames serve only as lookup keys here and are not dereferenced.
struct NinePatchInfo {
    Rect capInsetSize;
    std::unordered_map<SpriteFrame*, Rect> capInsetMap;
};

namespace {

// Textures draw with the program cached under this key by default.
GLProgram* defaultTextureProgram() {
    return GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture");
}

// Fills the format and type columns of the compressed rows. glCompressedTexImage2D takes only the
// internal format, so these two are not passed to GL for such textures.
constexpr unsigned kAllBits = 0xFFFFFFFFu;

// What GL is told for each format, with the bits per pixel that size checks and row alignment are
// computed from. OpenGL ES 2 wants internal format and format to be equal for uncompressed
// uploads, hence the repeated values. A format without a row here cannot be uploaded:
// initWithMipmaps refuses it.
const Texture2D::PixelFormatInfoMap s_pixelFormatInfoTables = {
    {Texture2D::PixelFormat::BGRA8888, {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true}},
    {Texture2D::PixelFormat::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
    {Texture2D::PixelFormat::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
    {Texture2D::PixelFormat::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
    {Texture2D::PixelFormat::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
    {Texture2D::PixelFormat::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
    {Texture2D::PixelFormat::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
    {Texture2D::PixelFormat::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
    {Texture2D::PixelFormat::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
    {Texture2D::PixelFormat::PVRTC2, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kAllBits, kAllBits, 2, true, false}},
    {Texture2D::PixelFormat::PVRTC2A, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kAllBits, kAllBits, 2, true, true}},
    {Texture2D::PixelFormat::PVRTC4, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kAllBits, kAllBits, 4, true, false}},
    {Texture2D::PixelFormat::PVRTC4A, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kAllBits, kAllBits, 4, true, true}},
};

// Shared by all textures and read at the moment of an init, so changing it leaves existing
// textures alone. AUTO means the image's own format in initWithImage and RGBA8888 in
// initWithString.
Texture2D::PixelFormat s_defaultAlphaPixelFormat = Texture2D::PixelFormat::AUTO;

// The weights add up to 1000 and the 500 rounds to nearest, so the result stays within a byte:
// white gives 255500 / 1000 = 255, pure red 76745 / 1000 = 76.
inline unsigned char grey(unsigned r, unsigned g, unsigned b) {
    return static_cast<unsigned char>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// Keeps the top bits of each channel and drops the rest without rounding, red highest as
// GL_UNSIGNED_SHORT_5_6_5 expects. For example (255, 128, 8) becomes 31, 32 and 1, packed as
// 0xFC01.
inline uint16_t pack565(unsigned r, unsigned g, unsigned b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Four bits a channel with alpha lowest: (0x12, 0x34, 0x56, 0x78) packs to 0x1357.
inline uint16_t pack4444(unsigned r, unsigned g, unsigned b, unsigned a) {
    return uint16_t(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
}

// Alpha shrinks to the single lowest bit, its former top bit: 128 and above turn opaque, 127 and
// below turn clear.
inline uint16_t pack5551(unsigned r, unsigned g, unsigned b, unsigned a) {
    return uint16_t(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
}

// Native-endian store without alignment assumptions.
inline void store16(unsigned char* out, ssize_t index, uint16_t value) {
    // GL reads packed 16-bit texels in the machine's own byte order, which copying the value's
    // bytes gives. A cast to a uint16_t pointer would need an aligned buffer.
    memcpy(out + index * 2, &value, 2);
}

// Calls f(pixel index, source pixel) for every whole pixel of the source.
template <int SourceBytes, class F>
void forEachPixel(const unsigned char* data, ssize_t dataLen, F f) {
    // The division drops an incomplete pixel at the end: 10 bytes of RGB888 make 3 pixels.
    // convertDataToFormat sizes its buffer with the same division, so a converter writes exactly
    // what was allocated for it.
    const ssize_t count = dataLen / SourceBytes;
    for (ssize_t i = 0; i < count; ++i) f(i, data + i * SourceBytes);
}

using Converter = void (*)(const unsigned char*, ssize_t, unsigned char*);
using Format = Texture2D::PixelFormat;

// One supported conversion. The converter receives the source, its length in bytes and an output
// buffer that the caller has already sized for the target format; it does no bounds checks of its
// own.
struct ConversionRow {
    Format from;
    Format to;
    Converter convert;
};

// Every converted pair; any other pair is handed back unchanged.
const ConversionRow s_conversions[] = {
    {Format::I8, Format::RGBA8888, Texture2D::convertI8ToRGBA8888},
    {Format::I8, Format::RGB888, Texture2D::convertI8ToRGB888},
    {Format::I8, Format::RGB565, Texture2D::convertI8ToRGB565},
    {Format::I8, Format::AI88, Texture2D::convertI8ToAI88},
    {Format::I8, Format::RGBA4444, Texture2D::convertI8ToRGBA4444},
    {Format::I8, Format::RGB5A1, Texture2D::convertI8ToRGB5A1},
    {Format::AI88, Format::RGBA8888, Texture2D::convertAI88ToRGBA8888},
    {Format::AI88, Format::RGB888, Texture2D::convertAI88ToRGB888},
    {Format::AI88, Format::RGB565, Texture2D::convertAI88ToRGB565},
    {Format::AI88, Format::A8, Texture2D::convertAI88ToA8},
    {Format::AI88, Format::I8, Texture2D::convertAI88ToI8},
    {Format::AI88, Format::RGBA4444, Texture2D::convertAI88ToRGBA4444},
    {Format::AI88, Format::RGB5A1, Texture2D::convertAI88ToRGB5A1},
    {Format::RGB888, Format::RGBA8888, Texture2D::convertRGB888ToRGBA8888},
    {Format::RGB888, Format::RGB565, Texture2D::convertRGB888ToRGB565},
    {Format::RGB888, Format::I8, Texture2D::convertRGB888ToI8},
    {Format::RGB888, Format::AI88, Texture2D::convertRGB888ToAI88},
    {Format::RGB888, Format::RGBA4444, Texture2D::convertRGB888ToRGBA4444},
    {Format::RGB888, Format::RGB5A1, Texture2D::convertRGB888ToRGB5A1},
    {Format::RGBA8888, Format::RGB888, Texture2D::convertRGBA8888ToRGB888},
    {Format::RGBA8888, Format::RGB565, Texture2D::convertRGBA8888ToRGB565},
    {Format::RGBA8888, Format::A8, Texture2D::convertRGBA8888ToA8},
    {Format::RGBA8888, Format::I8, Texture2D::convertRGBA8888ToI8},
    {Format::RGBA8888, Format::AI88, Texture2D::convertRGBA8888ToAI88},
    {Format::RGBA8888, Format::RGBA4444, Texture2D::convertRGBA8888ToRGBA4444},
    {Format::RGBA8888, Format::RGB5A1, Texture2D::convertRGBA8888ToRGB5A1},
};

// Zero for an unknown format, and also for the 2 and 4 bit compressed ones, as the division is
// whole. convertDataToFormat divides by this value, which works because each row of s_conversions
// names formats of at least one byte.
int bytesPerPixelOf(Format format) {
    auto it = s_pixelFormatInfoTables.find(format);
    return it == s_pixelFormatInfoTables.end() ? 0 : it->second.bpp / 8;
}

float contentScaleFactor() {
    // Asking must not create a director as a side effect.
    return RenderContext::getContentScaleFactor();
}

} // namespace

// --- converters ----------------------------------------------------------------

void Texture2D::convertI8ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // The one grey value goes to all three channels, with five bits for red and blue and six for
    // green: 100 becomes 12, 25 and 12.
    forEachPixel<1>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack565(p[0], p[0], p[0])); });
}

void Texture2D::convertI8ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // The source has no alpha, so 255 is passed and the lowest bit of each texel is set.
    forEachPixel<1>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack5551(p[0], p[0], p[0], 255)); });
}

void Texture2D::convertI8ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<1>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack4444(p[0], p[0], p[0], 255)); });
}

void Texture2D::convertI8ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<1>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = p[0]; });
}

void Texture2D::convertI8ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<1>(data, dataLen, [&](ssize_t i, const unsigned char* p) {
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = p[0];
        out[i * 4 + 3] = 255;
    });
}

void Texture2D::convertI8ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // Luminance comes first and alpha second, the byte order of GL_LUMINANCE_ALPHA. The converters
    // reading AI88 rely on the same order.
    forEachPixel<1>(data, dataLen, [&](ssize_t i, const unsigned char* p) {
        out[i * 2] = p[0];
        out[i * 2 + 1] = 255;
    });
}

void Texture2D::convertAI88ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // The alpha byte p[1] is skipped, so a clear texel comes out opaque with whatever luminance it
    // stored.
    forEachPixel<2>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack565(p[0], p[0], p[0])); });
}

void Texture2D::convertAI88ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<2>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack4444(p[0], p[0], p[0], p[1])); });
}

void Texture2D::convertAI88ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // Alpha is cut at 128 by pack5551, so a soft edge turns into a hard one; the 4444 converter
    // above keeps 16 steps of it.
    forEachPixel<2>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack5551(p[0], p[0], p[0], p[1])); });
}

void Texture2D::convertAI88ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<2>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = p[0]; });
}

void Texture2D::convertAI88ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<2>(data, dataLen, [&](ssize_t i, const unsigned char* p) {
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = p[0];
        out[i * 4 + 3] = p[1];
    });
}

void Texture2D::convertAI88ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // Only the alpha byte survives here, and only the luminance byte in the I8 converter that
    // follows.
    forEachPixel<2>(data, dataLen, [&](ssize_t i, const unsigned char* p) { out[i] = p[1]; });
}

void Texture2D::convertAI88ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<2>(data, dataLen, [&](ssize_t i, const unsigned char* p) { out[i] = p[0]; });
}

void Texture2D::convertRGB888ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // Three source bytes spread to four, so input and output pixels move at different strides and
    // the conversion cannot be done in place.
    forEachPixel<3>(data, dataLen, [&](ssize_t i, const unsigned char* p) {
        memcpy(out + i * 4, p, 3);
        out[i * 4 + 3] = 255;
    });
}

void Texture2D::convertRGB888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<3>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack565(p[0], p[1], p[2])); });
}

void Texture2D::convertRGB888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // Colour is reduced by weighted brightness rather than by picking a channel, so equal red,
    // green and blue come out as that same value: (100, 100, 100) gives 100.
    forEachPixel<3>(data, dataLen, [&](ssize_t i, const unsigned char* p) { out[i] = grey(p[0], p[1], p[2]); });
}

void Texture2D::convertRGB888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<3>(data, dataLen, [&](ssize_t i, const unsigned char* p) {
        out[i * 2] = grey(p[0], p[1], p[2]);
        out[i * 2 + 1] = 255;
    });
}

void Texture2D::convertRGB888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<3>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack4444(p[0], p[1], p[2], 255)); });
}

void Texture2D::convertRGB888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<3>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack5551(p[0], p[1], p[2], 255)); });
}

void Texture2D::convertRGBA8888ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // Colour is copied as stored, with no multiplying or dividing by the alpha that is dropped.
    forEachPixel<4>(data, dataLen, [&](ssize_t i, const unsigned char* p) { memcpy(out + i * 3, p, 3); });
}

void Texture2D::convertRGBA8888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<4>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack565(p[0], p[1], p[2])); });
}

void Texture2D::convertRGBA8888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<4>(data, dataLen, [&](ssize_t i, const unsigned char* p) { out[i] = p[3]; });
}

void Texture2D::convertRGBA8888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<4>(data, dataLen, [&](ssize_t i, const unsigned char* p) { out[i] = grey(p[0], p[1], p[2]); });
}

void Texture2D::convertRGBA8888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    // The grey value is taken from the colour bytes alone; alpha moves over at full precision.
    forEachPixel<4>(data, dataLen, [&](ssize_t i, const unsigned char* p) {
        out[i * 2] = grey(p[0], p[1], p[2]);
        out[i * 2 + 1] = p[3];
    });
}

void Texture2D::convertRGBA8888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<4>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack4444(p[0], p[1], p[2], p[3])); });
}

void Texture2D::convertRGBA8888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* out) {
    forEachPixel<4>(data, dataLen,
                    [&](ssize_t i, const unsigned char* p) { store16(out, i, pack5551(p[0], p[1], p[2], p[3])); });
}

// Hands back either the source pointer itself or a new malloc buffer, and returns the format the
// handed-back bytes are in. The caller has to use that returned format for the upload, as it may
// not be the one asked for, and has to free the buffer only when the pointer differs from the
// source.
Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat originFormat, PixelFormat format,
                                                      unsigned char** outData, ssize_t* outDataLen) {
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    // Nothing to do, so no copy is made: the outputs already point at the source.
    if (format == originFormat || format == PixelFormat::AUTO) return originFormat;
    for (const ConversionRow& row : s_conversions) {
        if (row.from != originFormat || row.to != format) continue;
        const int inBytes = bytesPerPixelOf(originFormat);
        const int outBytes = bytesPerPixelOf(format);
        // As an example, 100 x 100 pixels of RGBA8888 going to RGB565: 40000 / 4 = 10000 pixels,
        // so 20001 bytes are allocated and a length of 20000 is reported.
        const ssize_t pixels = dataLen / inBytes;
        // The extra byte keeps the request above zero when the source holds no whole pixel.
        // malloc(0) may return null, which would be taken for a failed allocation.
        auto* out = static_cast<unsigned char*>(malloc(size_t(pixels * outBytes) + 1));
        if (!out) return originFormat; // unchanged: the caller uploads the source as it is
        row.convert(data, dataLen, out);
        *outData = out;
        *outDataLen = pixels * outBytes;
        return format;
    }
    // No converter for this pair, for instance any pair with BGRA8888 or a compressed format: the
    // source goes back untouched under its own format.
    return originFormat;
}

// --- texture ---------------------------------------------------------------------

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() {
    return s_pixelFormatInfoTables;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return s_defaultAlphaPixelFormat;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    // Has to run while _name is still set, because the table of known textures is keyed by it.
    // Left in the table, the entry would point at a destroyed object.
    forgetOpacity();
    // The program goes before the texture's GL name, as it always has.
    _shaderProgram.reset();
    delete _ninePatchInfo;
    // A name of zero means nothing was uploaded, so there is no GL object to delete.
    if (_name) GL::deleteTexture(_name);
}

std::string Texture2D::getDescription() const {
    char buffer[160];
    snprintf(buffer, sizeof buffer, "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
             _name, long(_pixelsWide), long(_pixelsHigh), _maxS, _maxT);
    return buffer;
}

void Texture2D::setGLProgram(GLProgram* program) {
    _shaderProgram = program;
}

// Zero stands for a format without a row in the table; callers that divide by the result have to
// check for it.
unsigned Texture2D::bitsPerPixelForFormat(PixelFormat format) {
    auto it = s_pixelFormatInfoTables.find(format);
    return it == s_pixelFormatInfoTables.end() ? 0u : unsigned(it->second.bpp);
}

unsigned Texture2D::bitsPerPixelForFormat() const {
    return bitsPerPixelForFormat(_pixelFormat);
}

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment) {
    FontDefinition definition;
    definition._fontName = fontName;
    // The fraction of the size is cut off before the content scale is applied: 12.9 becomes 12,
    // and at a scale of 2 the text is drawn at 24, not 25.
    definition._fontSize = static_cast<int>(fontSize);
    definition._dimensions = dimensions;
    definition._alignment = hAlignment;
    definition._vertAlignment = vAlignment;
    return initWithString(text, definition);
}

bool Texture2D::initWithString(const char* text, const FontDefinition& definition) {
    // Nothing to draw: no texture, rather than a blank one of some line's size.
    if (!text || *text == '\0') return false;
    // The text is rasterized in pixels, so font size, box and stroke are multiplied by the content
    // scale in a copy, leaving the caller's definition alone. getContentSize divides by the same
    // factor, so layout still sees the unscaled size.
    const float scale = contentScaleFactor();
    FontDefinition scaled = definition;
    scaled._fontSize = static_cast<int>(static_cast<float>(definition._fontSize) * scale);
    scaled._dimensions = Size(definition._dimensions.width * scale, definition._dimensions.height * scale);
    scaled._stroke._strokeSize = definition._stroke._strokeSize * scale;
    scaled._shadow._shadowEnabled = false;

    // Alignment is passed as one number, vertical in the high four bits and horizontal in the low
    // four. Vertical is 1 for top, 2 for bottom and 3 for centre; horizontal is 1 for left, 2 for
    // right and 3 for centre. Centred both ways is 0x33, top left is 0x11.
    int vertical = 1;
    if (definition._vertAlignment == TextVAlignment::CENTER)
        vertical = 3;
    else if (definition._vertAlignment == TextVAlignment::BOTTOM)
        vertical = 2;
    int horizontal = 3;
    if (definition._alignment == TextHAlignment::LEFT)
        horizontal = 1;
    else if (definition._alignment == TextHAlignment::RIGHT)
        horizontal = 2;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    std::vector<unsigned char> pixels =
        Device::getTextureDataForText(text, scaled, (vertical << 4) | horizontal, width, height, premultiplied);
    // A failure up to this point has touched no GL state, so a texture made earlier by this object
    // stays as it was.
    if (pixels.empty() || width <= 0 || height <= 0) return false;

    PixelFormat format = getDefaultAlphaPixelFormat();
    if (format == PixelFormat::AUTO) format = PixelFormat::RGBA8888;
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    // The device's pixels are treated as RGBA8888. The returned format can still be RGBA8888 when
    // no conversion to the wanted one exists, so it is the result, not the request, that goes to
    // the upload.
    const PixelFormat result = convertDataToFormat(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                                   PixelFormat::RGBA8888, format, &converted, &convertedLen);
    const bool ok = initWithData(converted, convertedLen, result, width, height,
                                 Size(static_cast<float>(width), static_cast<float>(height)));
    // GL has its own copy of the texels once the upload returns, so the buffer can go. When
    // nothing was converted the pointer belongs to the vector and must not be freed.
    if (converted != pixels.data()) std::free(converted);
    // Set after the upload because initWithMipmaps resets the flag to false. No opacity is
    // recorded for text, so the opacity queries answer that they know nothing about it.
    _hasPremultipliedAlpha = premultiplied;
    return ok;
}

// The stored size is in pixels and the returned one is divided by the content scale: 100 pixels at
// a scale of 2 give 50.
Size Texture2D::getContentSize() const {
    const float scale = contentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                             const Size& /*contentSize*/) {
    // The length is stored as an int in MipmapInfo, so anything larger is refused instead of being
    // cut short.
    if (dataLen <= 0 || dataLen > INT32_MAX) return false;
    MipmapInfo mipmap;
    // MipmapInfo holds a non-const pointer, hence the cast; the upload only reads through it. The
    // size argument is ignored and the content size follows from the pixel dimensions.
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len = int(dataLen);
    return initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh);
}

// The one place where a texture gets its GL object. All argument checks come before the old name
// is deleted, so a call they refuse leaves the earlier texture usable. Levels are expected from
// the largest down, each half the size of the one before, rounded down but at least 1.
bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh) {
    if (!mipmaps || mipmapsNum < 1 || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    auto it = s_pixelFormatInfoTables.find(pixelFormat);
    if (it == s_pixelFormatInfoTables.end()) return false;
    const PixelFormatInfo& info = it->second;
    if (info.compressed) {
        Configuration* conf = Configuration::getInstance();
        if (!conf->supportsPVRTC() && !conf->supportsATITC()) return false;
    }
    // GL reads every level in full: a level shorter than its size is refused
    // here rather than read past its end.
    if (!info.compressed) {
        // Computed in 64 bits so that large dimensions cannot overflow the product. A 5 x 3
        // texture has levels of 5 x 3, 2 x 1 and 1 x 1; in RGBA8888 the first needs 5 * 3 * 32 / 8
        // = 60 bytes.
        int64_t w = pixelsWide, h = pixelsHigh;
        for (int i = 0; i < mipmapsNum; ++i) {
            if (!mipmaps[i].address || int64_t(mipmaps[i].len) < w * h * info.bpp / 8) return false;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
    }

    if (mipmapsNum == 1 && !info.compressed) {
        // GL takes each row to start at a multiple of the unpack alignment, while the rows here
        // follow one another without padding. The alignment therefore has to divide the row
        // length: RGB888 rows of 4, 10 and 3 texels take 12, 30 and 9 bytes and get alignments of
        // 4, 2 and 1. Too large a value would skew the picture and read past the data.
        const unsigned rowBytes = unsigned(pixelsWide) * unsigned(info.bpp) / 8;
        const int alignment = rowBytes % 8 == 0 ? 8 : rowBytes % 4 == 0 ? 4 : rowBytes % 2 == 0 ? 2 : 1;
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    } else {
        // Row lengths change from level to level, and an alignment of 1 fits them all.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    // The maps describe the pixels about to be replaced. They are dropped before _name changes, as
    // forgetOpacity finds the table entry by the old name.
    forgetOpacity();
    // These flags mirror the parameters set on the new GL object below: clamped on both axes and
    // filters chosen by _antialiasEnabled alone. Wrap modes or filters given earlier through
    // setTexParameters do not carry over.
    _clampS = _clampT = true;
    _customFilters = false;
    _nearestForDraws = false;
    if (_name) {
        GL::deleteTexture(_name);
        _name = 0;
    }
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);

    // A single level must not get a mipmap filter: GL treats a texture without its full chain of
    // levels as incomplete under such a filter and does not sample its texels.
    if (mipmapsNum == 1)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        _antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    // Clamping is also what OpenGL ES 2 requires of textures whose sides are not powers of two, so
    // a caller choosing another wrap mode later has to mind the size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Reading the error also clears it. One left by the parameter calls is only logged here and is
    // not mistaken for an upload failure in the loop below.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        log("OpenGL error 0x%04X in %s %s %d", err, "engine/renderer/GXTexture2D", "initWithMipmaps", 647);

    int width = pixelsWide, height = pixelsHigh;
    for (int i = 0; i < mipmapsNum; ++i) {
        const MipmapInfo& level = mipmaps[i];
        if (info.compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, width, height, 0, level.len, level.address);
        else
            glTexImage2D(GL_TEXTURE_2D, i, GLint(info.internalFormat), width, height, 0, info.format, info.type,
                         level.address);
        err = glGetError();
        // The first failing level ends the init. The size, format and flags below are written only
        // after each level has gone through.
        if (err != GL_NO_ERROR) return false;
        width = width > 1 ? width >> 1 : 1;
        height = height > 1 ? height >> 1 : 1;
    }

    _contentSize = Size(float(pixelsWide), float(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Nothing here knows how the pixels were prepared, so the flag starts out false and the
    // callers that do know set it after this returns.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = mipmapsNum > 1;
    // Replaces a program chosen before the init; a custom one has to be set again afterwards.
    setGLProgram(defaultTextureProgram());
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, s_defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    // An image without pixel data is refused before anything of the present texture is touched.
    if (!image || !image->getData()) return false;
    const int imageWidth = image->getWidth();
    const int imageHeight = image->getHeight();
    // Zero means the capabilities were not gathered yet: GL itself refuses
    // an oversized upload then, and that failure is reported below.
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (maxTextureSize > 0 && (imageWidth > maxTextureSize || imageHeight > maxTextureSize)) return false;

    const PixelFormat renderFormat = image->getRenderFormat();
    // With no format asked for, the image's own is used, and convertDataToFormat then returns the
    // source without copying.
    if (format == PixelFormat::AUTO || format == PixelFormat::NONE) format = renderFormat;

    // Images with several levels or compressed data go up in their own format whatever was asked
    // for: the converters work on one block of uncompressed pixels.
    if (image->getNumberOfMipmaps() > 1)
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), renderFormat, imageWidth, imageHeight);
    if (image->isCompressed())
        return initWithData(image->getData(), image->getDataLen(), renderFormat, imageWidth, imageHeight,
                            Size(float(imageWidth), float(imageHeight)));

    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat pixelFormat =
        convertDataToFormat(image->getData(), image->getDataLen(), renderFormat, format, &converted, &convertedLen);
    const bool ok = initWithData(converted, convertedLen, pixelFormat, imageWidth, imageHeight,
                                 Size(float(imageWidth), float(imageHeight)));
    if (ok) {
        // Both need the finished upload: initWithMipmaps has just cleared the flag and the maps,
        // and recordOpacity reads the new name, size and format. It scans the converted bytes,
        // since those are what GL will sample, so it has to run before they are freed.
        _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
        recordOpacity(converted, convertedLen);
    }
    if (converted != image->getData()) free(converted);
    return ok;
}

// Overwrites a rectangle of the top level, given in texels, with data that must already be in the
// texture's own format. Compressed textures are refused, as their table rows have no format and
// type to pass.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (!_name) return false;
    auto it = s_pixelFormatInfoTables.find(_pixelFormat);
    if (it == s_pixelFormatInfoTables.end() || it->second.compressed) return false;
    // The maps are dropped, not patched, even for a change of one texel. Until the next
    // recordOpacity the texture counts as one of unknown opacity.
    forgetOpacity();
    GL::bindTexture2D(_name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, it->second.format, it->second.type, data);
    return glGetError() == GL_NO_ERROR;
}

void Texture2D::setTexParameters(const TexParams& texParams) {
    if (!_name) return;
    GL::bindTexture2D(_name);
    // The filters the texture would choose for itself. Only a departure from them counts as
    // custom: on an antialiased texture of one level, GL_LINEAR for both does not, while
    // GL_NEAREST for magnifying does, and sampleNearestForDraws then leaves the texture alone.
    const GLenum ownMin = _hasMipmaps ? (_antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                      : (_antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    _customFilters =
        texParams.minFilter != ownMin || texParams.magFilter != (_antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    // The calls below overwrite a temporary switch to nearest, so there is nothing left to switch
    // back.
    _nearestForDraws = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(texParams.wrapT));
    // Kept on the CPU because the map queries depend on it: past a clamped edge the edge texels
    // repeat, past a repeating one the opposite side is read.
    _clampS = texParams.wrapS == GL_CLAMP_TO_EDGE;
    _clampT = texParams.wrapT == GL_CLAMP_TO_EDGE;
    _samplingRects.clear(); // they read across the edges, or no longer do
    // A mipmapped filter on a texture of one level: what it samples is not its texels.
    if ((texParams.minFilter != GL_LINEAR && texParams.minFilter != GL_NEAREST) ||
        (texParams.magFilter != GL_LINEAR && texParams.magFilter != GL_NEAREST))
        forgetOpacity();
}

// Writes filters to GL without touching the flags, so each caller sets those itself. It is const
// so that sampleNearestForDraws can use it on a const texture.
void Texture2D::applyFilters(bool antialias) const {
    if (!_name) return;
    GL::bindTexture2D(_name);
    if (_hasMipmaps)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        antialias ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    else
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, antialias ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, antialias ? GL_LINEAR : GL_NEAREST);
}

void Texture2D::setAliasTexParameters() {
    // No test of _nearestForDraws is needed, unlike in setAntiAliasTexParameters: the temporary
    // switch is refused for textures that are not antialiased.
    if (!_antialiasEnabled && !_customFilters) return;
    _antialiasEnabled = false;
    _customFilters = false;
    _nearestForDraws = false;
    applyFilters(false);
}

void Texture2D::setAntiAliasTexParameters() {
    // While a temporary switch is on, GL samples nearest although _antialiasEnabled is still true.
    // Leaving early then would keep the wrong filter.
    if (_antialiasEnabled && !_customFilters && !_nearestForDraws) return;
    _antialiasEnabled = true;
    _customFilters = false;
    _nearestForDraws = false;
    applyFilters(true);
}

// Switches an antialiased texture to its nearest texel for some draws, or back with false, and
// returns whether it now samples nearest through this switch. _antialiasEnabled stays as it is, so
// the lasting choice is not lost. GL is called only when the state changes; with custom filters or
// without antialiasing nothing happens.
bool Texture2D::sampleNearestForDraws(bool nearest) const {
    if (!_antialiasEnabled || _customFilters) return false;
    if (nearest != _nearestForDraws) {
        _nearestForDraws = nearest;
        applyFilters(!nearest);
    }
    return nearest;
}

// --- opacity -----------------------------------------------------------------------

namespace {

// The opaque map has one bit for 4 x 4 texels, set when they are all opaque. Blocks start at the
// texture's top left texel; the last ones of a row or column may be narrower.
constexpr int kOpacityBlock = 4;
// Finer: a sprite's frame usually lies two texels from the next.
constexpr int kVisibleBlock = 2;

// The textures whose opacity is known, by GL name (main thread only).
std::unordered_map<unsigned, const Texture2D*>& texturesWithKnownOpacity() {
    // Built on first use. The pointers are not owned: recordOpacity adds a texture and
    // forgetOpacity, which the destructor calls, takes it out.
    static std::unordered_map<unsigned, const Texture2D*> textures;
    return textures;
}

// One texel's bytes as a number, for comparing texels with one instruction.
template <int Bytes>
inline uint32_t texelValue(const unsigned char* texel) {
    // Bytes the texel does not fill stay zero. The numbers are only compared with each other and
    // with zero, so byte order does not matter.
    uint32_t value = 0;
    std::memcpy(&value, texel, Bytes);
    return value;
}

#if defined(__SSE2__)
// The lanes (a bit each, the first lowest) in which two groups of four
// 32-bit texels differ.
inline unsigned differingLanes(__m128i a, __m128i b) {
    // Equal lanes compare to all ones and movemask collects one bit of each, so the result is
    // inverted. If only the third lane differs, the mask is 1011 and the result 0100.
    return ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b)))) & 0xFu;
}

// Of 64 texel flags, one flag per pair of texels (set when either is): the
// visible blocks of a word of texels, the first lowest.
inline uint64_t pairsSeen(uint64_t texels) {
    static_assert(kVisibleBlock == 2, "a visible block is two texels wide");
    // The first step gathers each pair into its even bit; the later ones close the gaps, doubling
    // the packed group each time. For texels 110100 (2, 4 and 5 set) it leaves 010100, which packs
    // to 110: pairs 1 and 2 hold something.
    uint64_t x = (texels | (texels >> 1)) & 0x5555555555555555ull;
    x = (x | (x >> 1)) & 0x3333333333333333ull;
    x = (x | (x >> 2)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x >> 4)) & 0x00FF00FF00FF00FFull;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
    x = (x | (x >> 16)) & 0x00000000FFFFFFFFull;
    return x;
}
#endif

// Of 64 texel flags, one flag per block of four texels (set when any of its
// texels' is), the first lowest.
inline uint64_t blocksTouched(uint64_t texels) {
    static_assert(kOpacityBlock == 4, "an opacity block is four texels wide");
    // The first two steps bring any bit of a group of four down to its lowest bit, and the rest
    // pack those together. With 0x120 (texels 5 and 8 set) the mask leaves 0x110, then 0x102, then
    // 0x006: blocks 1 and 2 are touched.
    uint64_t x = texels | (texels >> 1);
    x = (x | (x >> 2)) & 0x1111111111111111ull;
    x = (x | (x >> 3)) & 0x0303030303030303ull;
    x = (x | (x >> 6)) & 0x000F000F000F000Full;
    x = (x | (x >> 12)) & 0x000000FF000000FFull;
    x = (x | (x >> 24)) & 0xFFFFull;
    return x;
}

// The texel maps of a texture's pixels (rows of w texels of Bytes bytes,
// alpha in byte AlphaAt or none when it is negative), in one pass over the
// texels: the opaque blocks, the visible blocks, and where each texel differs
// from the one before it in its row and in its column. A texture is scanned
// once per upload and the game uploads dozens of large sheets at start-up, so
// each texel costs a few register operations, with no call per texel.
template <int Bytes, int AlphaAt>
void scanTexels(const unsigned char* data, size_t w, size_t h, size_t words, uint64_t* blocks, size_t visibleWords,
                uint64_t* visible, size_t changeWords, uint64_t* across, uint64_t* down) {
    // The output maps are written by or-ing bits in, apart from the change maps, so blocks and
    // visible must arrive zeroed when there is alpha. Without alpha they are not touched at all
    // and keep the ones the caller filled them with.
    const size_t rowBytes = w * Bytes;
    // The texels of the block row so far that are not opaque, a bit each.
    std::vector<uint64_t> seeThroughRow(AlphaAt >= 0 ? changeWords : 0);
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* row = data + y * rowBytes;
        const unsigned char* above = y > 0 ? row - rowBytes : nullptr;
        // Cleared at the top of each band of four rows and then collected over them, as one texel
        // that is not opaque in any of the rows spoils the block.
        if (AlphaAt >= 0 && y % kOpacityBlock == 0) std::fill(seeThroughRow.begin(), seeThroughRow.end(), 0);
        // Two texel rows share a row of visible blocks, which is why the bits are or-ed in further
        // down and not assigned.
        uint64_t* seen = AlphaAt >= 0 ? &visible[y / kVisibleBlock * visibleWords] : nullptr;
        uint64_t* acrossRow = &across[y * changeWords];
        uint64_t* downRow = &down[y * changeWords];
        // Makes the row's first texel compare as equal to itself, having no neighbour before it.
        uint32_t previous = texelValue<Bytes>(row);
        // Each step covers 64 texels, which is one word of the change maps; the last step of a row
        // may cover fewer.
        for (size_t x0 = 0; x0 < w; x0 += 64) {
            const size_t x1 = std::min(w, x0 + 64);
            uint64_t acrossBits = 0, downBits = 0, seenBits = 0, seeThrough = 0;
            size_t x = x0;
#if defined(__SSE2__)
            // Taken only for texels of four bytes with alpha. It stops at the last whole group of
            // four; the loop after it does the remaining texels and also handles the other formats
            // from the start.
            if constexpr (Bytes == 4 && AlphaAt >= 0) {
                // Four texels at a time: the scan ran over every texel of
                // every sheet, a good part of a level's loading.
                uint64_t shown = 0;
                const __m128i zero = _mm_setzero_si128();
                // SSE machines are little-endian, so byte 3 of a texel is the top byte of its lane
                // and the mask is 0xFF000000.
                const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFFu << (8 * AlphaAt)));
                for (; x + 4 <= x1; x += 4) {
                    const unsigned char* at = row + x * 4;
                    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                    // The first texel of a row is masked off below.
                    const __m128i before =
                        x > 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 4)) : _mm_slli_si128(texels, 4);
                    const unsigned shift = static_cast<unsigned>(x - x0);
                    // Comparing with the four texels that start one texel earlier tests each
                    // against its left neighbour, including across the border of two words.
                    acrossBits |= uint64_t(differingLanes(texels, before)) << shift;
                    if (above)
                        downBits |= uint64_t(differingLanes(
                                        texels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + x * 4))))
                                    << shift;
                    // A texel counts as visible unless all its bytes are zero. One with zero alpha
                    // but some colour is therefore kept, since a blend that adds the source colour
                    // would still draw it.
                    shown |= uint64_t(differingLanes(texels, zero)) << shift;
                    seeThrough |= uint64_t(differingLanes(_mm_and_si128(texels, alpha), alpha)) << shift;
                }
                // Hands the last texel done here to the loop below. In a row of 70 texels, 64 to
                // 67 are done here, and texel 68 is then compared with 67.
                if (x > 0) previous = texelValue<Bytes>(row + (x - 1) * Bytes);
                seenBits = pairsSeen(shown);
            }
#endif
            for (; x < x1; ++x) {
                const unsigned char* texel = row + x * Bytes;
                const uint32_t value = texelValue<Bytes>(texel);
                acrossBits |= uint64_t(value != previous) << (x - x0);
                previous = value;
                if (above) downBits |= uint64_t(value != texelValue<Bytes>(above + x * Bytes)) << (x - x0);
                if constexpr (AlphaAt >= 0) {
                    seeThrough |= uint64_t(texel[AlphaAt] != 255) << (x - x0);
                    // A visible block is 2 texels wide: 32 of them to a word
                    // of texels.
                    seenBits |= uint64_t(value != 0) << ((x - x0) / kVisibleBlock);
                }
            }
            // The first texel of a row has nothing before it.
            if (x0 == 0) acrossBits &= ~uint64_t(1);
            acrossRow[x0 / 64] = acrossBits;
            downRow[x0 / 64] = downBits;
            if (AlphaAt >= 0) seeThroughRow[x0 / 64] |= seeThrough;
            if (AlphaAt >= 0 && seenBits) {
                const size_t first = x0 / kVisibleBlock;
                // A word of 64 texels gives 32 visible flags, half a word of the map: texels from
                // 64 on go to bits 32 and up of word 0, those from 128 on start word 1.
                seen[first / 64] |= seenBits << (first % 64);
            }
        }
        // A band ends at its fourth row or at the texture's last one: with 10 rows, at rows 3, 7
        // and 9. The short last band is judged by the rows it has.
        if (AlphaAt >= 0 && (y % kOpacityBlock == kOpacityBlock - 1 || y == h - 1)) {
            // A word of texels holds 16 blocks; a block past the row's end
            // is none.
            uint64_t* blockRow = &blocks[y / kOpacityBlock * words];
            for (size_t word = 0; word < changeWords; ++word) {
                // Inverting the touched flags would also mark blocks beyond the row as opaque, so
                // they are masked off. For a width of 70 the second word has 6 texels, making 2
                // blocks and a mask of binary 11.
                const size_t texels = std::min<size_t>(64, w - word * 64);
                const size_t count = (texels + kOpacityBlock - 1) / kOpacityBlock;
                const uint64_t inRow = count == 16 ? 0xFFFFu : (uint64_t(1) << count) - 1;
                const uint64_t opaque = ~blocksTouched(seeThroughRow[word]) & inRow;
                const size_t first = word * 64 / kOpacityBlock;
                blockRow[first / 64] |= opaque << (first % 64);
            }
        }
    }
}

} // namespace

// Expects the very bytes that were uploaded, after the name, size and format are in place.
// Whenever it returns early the maps stay empty, which the queries report as not known; drawing
// then has to treat the texture as it would any other.
void Texture2D::recordOpacity(const unsigned char* data, ssize_t dataLen) {
    forgetOpacity();
    if (!data || !_name || _hasMipmaps || _pixelsWide <= 0 || _pixelsHigh <= 0) return;
    // The alpha byte of each texel, or none for formats without alpha.
    int bytes = 0;
    switch (_pixelFormat) {
    case PixelFormat::RGBA8888:
    case PixelFormat::BGRA8888:
        bytes = 4;
        break;
    case PixelFormat::RGB888:
        bytes = 3;
        break;
    case PixelFormat::RGB565:
        bytes = 2;
        break;
    default:
        return; // alpha packed with the colour, or no colour at all: not worth reading
    }
    const bool hasAlpha = bytes == 4;
    const size_t w = static_cast<size_t>(_pixelsWide), h = static_cast<size_t>(_pixelsHigh);
    // The scan reads each texel of the stated size, so shorter data is left alone.
    if (dataLen < 0 || static_cast<size_t>(dataLen) < w * h * static_cast<size_t>(bytes)) return;
    const size_t blocksWide = (w + kOpacityBlock - 1) / kOpacityBlock;
    const size_t blocksHigh = (h + kOpacityBlock - 1) / kOpacityBlock;
    // Rows are padded to whole 64-bit words so that each starts at a word: a width of 300 gives 75
    // blocks and 2 words.
    const size_t words = (blocksWide + 63) / 64;
    // Without alpha no texel is clear.
    std::vector<uint64_t> blocks(words * blocksHigh, hasAlpha ? 0 : ~uint64_t(0));
    const size_t visibleWide = (w + kVisibleBlock - 1) / kVisibleBlock;
    const size_t visibleHigh = (h + kVisibleBlock - 1) / kVisibleBlock;
    const size_t visibleWords = (visibleWide + 63) / 64;
    std::vector<uint64_t> visible(visibleWords * visibleHigh, hasAlpha ? 0 : ~uint64_t(0));
    // Where each texel differs from its neighbour before it in its row and
    // in its column.
    const size_t changeWords = (w + 63) / 64;
    // One bit per texel in each map, the largest of those kept: a 2048 x 2048 texture takes 32
    // words for each of 2048 rows, or 512 KiB per map.
    std::vector<uint64_t> across(changeWords * h, 0), down(changeWords * h, 0);
    if (bytes == 4)
        scanTexels<4, 3>(data, w, h, words, blocks.data(), visibleWords, visible.data(), changeWords, across.data(),
                         down.data());
    else if (bytes == 3)
        scanTexels<3, -1>(data, w, h, words, blocks.data(), visibleWords, visible.data(), changeWords, across.data(),
                          down.data());
    else
        scanTexels<2, -1>(data, w, h, words, blocks.data(), visibleWords, visible.data(), changeWords, across.data(),
                          down.data());
    // The members are filled only after the scan has finished. A non-empty _opaqueBlocks is the
    // sign that all maps are there and that the texture is in the table.
    _changesAcross.swap(across);
    _changesDown.swap(down);
    _changeWordsPerRow = static_cast<int>(changeWords);
    _opaqueBlocks.swap(blocks);
    _visibleBlocks.swap(visible);
    _visibleWordsPerRow = static_cast<int>(visibleWords);
    _opaqueWordsPerRow = static_cast<int>(words);
    texturesWithKnownOpacity()[_name] = this;
}

void Texture2D::forgetOpacity() {
    // Cleared even when there are no maps, because answers of not known are cached too and would
    // outlive the next recordOpacity.
    _samplingRects.clear();
    if (_opaqueBlocks.empty()) return;
    _opaqueBlocks.clear();
    _visibleBlocks.clear();
    _visibleWordsPerRow = 0;
    _changesAcross.clear();
    _changesDown.clear();
    _changeWordsPerRow = 0;
    auto& textures = texturesWithKnownOpacity();
    auto it = textures.find(_name);
    // The entry is removed only if it still points at this texture, so that another one registered
    // under the same name keeps its own.
    if (it != textures.end() && it->second == this) textures.erase(it);
}

// Whether each row (axis 0) or each column (axis 1) of the rectangle holds one value along its
// length; different rows may differ from each other. The bounds are texels and inclusive. False
// can also mean that nothing is known, so only true may be acted on.
bool Texture2D::isUniformAlong(int axis, int x0, int y0, int x1, int y1) const {
    if (_changesAcross.empty() || (axis != 0 && axis != 1)) return false;
    // Past the edge, a texture that does not clamp reads its other side.
    if ((x0 < 0 || x1 >= _pixelsWide) && !_clampS) return false;
    if ((y0 < 0 || y1 >= _pixelsHigh) && !_clampT) return false;
    // Past a clamped edge the edge texel repeats, so the texels inside decide alone. A rectangle
    // wholly outside the texture is answered with false.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, _pixelsWide - 1), y1 = std::min(y1, _pixelsHigh - 1);
    if (x0 > x1 || y0 > y1) return false;
    // The first texel along the axis is compared with nothing.
    if (axis == 0)
        ++x0;
    else
        ++y0;
    // A single texel along the axis has nothing to differ from.
    if (x0 > x1 || y0 > y1) return true;
    const std::vector<uint64_t>& changes = axis == 0 ? _changesAcross : _changesDown;
    const size_t words = static_cast<size_t>(_changeWordsPerRow);
    for (int y = y0; y <= y1; ++y) {
        const uint64_t* row = &changes[static_cast<size_t>(y) * words];
        for (int x = x0; x <= x1;) {
            // Tests up to 64 texels at once. From 60 to 70 the first mask has bits 60 to 63 of
            // word 0 and the second bits 0 to 6 of word 1. A full word gets its mask separately
            // because shifting a 64-bit value by 64 is undefined.
            const int bit = x % 64, last = std::min(x1, x - bit + 63);
            const int count = last - x + 1;
            const uint64_t mask = (count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << bit;
            if (row[x / 64] & mask) return false;
            x = last + 1;
        }
    }
    return true;
}

// Lets a caller that has only the GL name reach the maps. The pointer is borrowed and holds only
// as long as the texture lives and keeps its pixels.
const Texture2D* Texture2D::findWithKnownOpacity(unsigned name) {
    const auto& textures = texturesWithKnownOpacity();
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second;
}

// The key is the exact four floats plus the kind of question, so a slightly shifted rectangle is
// worked out afresh. Negative answers are stored as well. The rectangle is copied out even then,
// so the caller has to look at the returned flag first.
bool Texture2D::cachedSamplingRect(bool opaque, float u0, float v0, float u1, float v1, float out[4]) const {
    // Sprites ask again every frame for the same rectangles of their frames.
    SamplingKey key{};
    key.opaque = opaque;
    key.rect[0] = u0, key.rect[1] = v0, key.rect[2] = u1, key.rect[3] = v1;
    auto it = _samplingRects.find(key);
    if (it == _samplingRects.end()) {
        // Limits the memory used by sprites whose rectangles keep changing. Everything is dropped
        // at once, and the rectangles still in use are worked out again when next asked for.
        if (_samplingRects.size() >= 4096) _samplingRects.clear();
        SamplingRect found{};
        found.known = opaque ? findOpaqueSamplingRect(u0, v0, u1, v1, found.rect)
                             : findVisibleSamplingRect(u0, v0, u1, v1, found.rect);
        it = _samplingRects.emplace(key, found).first;
    }
    std::copy(it->second.rect, it->second.rect + 4, out);
    return it->second.known;
}

bool Texture2D::opaqueSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const {
    return cachedSamplingRect(true, u0, v0, u1, v1, out);
}

bool Texture2D::visibleSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const {
    return cachedSamplingRect(false, u0, v0, u1, v1, out);
}

bool Texture2D::findOpaqueSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const {
    // Coordinates are in texels, not from 0 to 1. Written as negated comparisons, the tests also
    // turn away NaN.
    if (_opaqueBlocks.empty() || !(u0 < u1) || !(v0 < v1)) return false;
    // The whole blocks inside the rectangle (a last, narrower block counts
    // when the rectangle reaches the texture's edge), in texels.
    const int w = _pixelsWide, h = _pixelsHigh;
    const int blocksWide = (w + kOpacityBlock - 1) / kOpacityBlock;
    const int blocksHigh = (h + kOpacityBlock - 1) / kOpacityBlock;
    // Rounds inwards to whole blocks. From 5 to 30 in a texture 32 wide gives blocks 2 up to but
    // not including 7, which are texels 8 to 28. Reaching past the texture gives no answer.
    auto blockRange = [](float a0, float a1, int size, int blocks, int* b0, int* b1) {
        if (a0 < 0 || a1 > static_cast<float>(size)) return false;
        *b0 = static_cast<int>(std::ceil(a0 / kOpacityBlock));
        *b1 = a1 >= static_cast<float>(size) ? blocks : static_cast<int>(std::floor(a1 / kOpacityBlock));
        return *b0 < *b1;
    };
    int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    if (!blockRange(u0, u1, w, blocksWide, &bx0, &bx1) || !blockRange(v0, v1, h, blocksHigh, &by0, &by1)) return false;
    auto opaqueAt = [this](int bx, int by) {
        return (_opaqueBlocks[static_cast<size_t>(by) * static_cast<size_t>(_opaqueWordsPerRow) + bx / 64] >>
                (bx % 64)) &
               1;
    };
    // The largest rectangle of opaque blocks: for each row of blocks, the
    // run of opaque blocks above each column, and the widest box each run
    // height allows (a stack of rising heights).
    const int span = bx1 - bx0;
    std::vector<int> height(static_cast<size_t>(span) + 1, 0);
    std::vector<int> stack;
    int64_t bestArea = 0;
    int best[4] = {0, 0, 0, 0};
    for (int by = by0; by < by1; ++by) {
        // The number of opaque blocks in an unbroken column ending at this row; a block that is
        // not opaque starts it again at zero.
        for (int i = 0; i < span; ++i) height[static_cast<size_t>(i)] = opaqueAt(bx0 + i, by) ? height[i] + 1 : 0;
        stack.clear();
        for (int i = 0; i <= span; ++i) {
            // A column of height zero after the last one closes every box still open on the stack.
            const int hNow = i < span ? height[static_cast<size_t>(i)] : 0;
            while (!stack.empty() && height[static_cast<size_t>(stack.back())] >= hNow) {
                // A box ends where a column is no higher than it, and reaches left to just after
                // the next lower column. For heights 2, 3, 1 the third column closes the 3 with
                // area 3 and the 2, two columns wide, with area 4; the end closes the 1 with area
                // 3, so 4 wins.
                const int top = height[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = static_cast<int64_t>(top) * (i - left);
                if (area > bestArea) {
                    bestArea = area;
                    best[0] = bx0 + left, best[1] = by - top + 1, best[2] = bx0 + i, best[3] = by + 1;
                }
            }
            stack.push_back(i);
        }
    }
    if (bestArea == 0) return false;
    bx0 = best[0], by0 = best[1], bx1 = best[2], by1 = best[3];
    // Linear filtering reads the texels on both sides of a sample: a sample
    // at least one texel inside the opaque blocks reads only them. At a
    // clamped edge of the texture the texels beyond are the edge's own.
    const float tx0 = static_cast<float>(bx0 * kOpacityBlock);
    const float tx1 = static_cast<float>(std::min(bx1 * kOpacityBlock, w));
    const float ty0 = static_cast<float>(by0 * kOpacityBlock);
    const float ty1 = static_cast<float>(std::min(by1 * kOpacityBlock, h));
    // Blocks 2 to 6 cover texels 8 to 28, so away from the edges the result is 9 to 27. A side on
    // a clamped edge of the texture needs no such margin.
    out[0] = bx0 == 0 && _clampS ? 0.0f : tx0 + 1;
    out[2] = bx1 == blocksWide && _clampS ? static_cast<float>(w) : tx1 - 1;
    out[1] = by0 == 0 && _clampT ? 0.0f : ty0 + 1;
    out[3] = by1 == blocksHigh && _clampT ? static_cast<float>(h) : ty1 - 1;
    // The margins can use up a narrow block: a last column of one texel in a texture that repeats
    // leaves nothing, which counts as no answer.
    return out[0] < out[2] && out[1] < out[3];
}

// Finds the part of the rectangle outside of which samples read only clear texels. Unlike the
// opaque search it must not leave anything out, so it rounds outwards. False means not known, and
// the whole rectangle has to be drawn.
bool Texture2D::findVisibleSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const {
    if (_visibleBlocks.empty() || !(u0 < u1) || !(v0 < v1)) return false;
    // A repeating texture reads across its edges.
    if (!_clampS || !_clampT) return false;
    const int w = _pixelsWide, h = _pixelsHigh;
    if (u0 < 0 || v0 < 0 || u1 > static_cast<float>(w) || v1 > static_cast<float>(h)) return false;
    // The blocks within a texel of the rectangle (what its samples may
    // read), and the box of those holding a texel that is not clear.
    const int bx0 = std::max(0, static_cast<int>(std::floor(u0 - 1)) / kVisibleBlock);
    const int by0 = std::max(0, static_cast<int>(std::floor(v0 - 1)) / kVisibleBlock);
    const int bx1 = std::min((w + kVisibleBlock - 1) / kVisibleBlock,
                             (static_cast<int>(std::ceil(u1 + 1)) + kVisibleBlock - 1) / kVisibleBlock);
    const int by1 = std::min((h + kVisibleBlock - 1) / kVisibleBlock,
                             (static_cast<int>(std::ceil(v1 + 1)) + kVisibleBlock - 1) / kVisibleBlock);
    // Starts as an inside-out box, so the first visible block found sets all four sides and an
    // untouched box can be told by maxX being below minX.
    int minX = bx1, maxX = bx0 - 1, minY = by1, maxY = by0 - 1;
    for (int by = by0; by < by1; ++by) {
        const uint64_t* row = &_visibleBlocks[static_cast<size_t>(by) * static_cast<size_t>(_visibleWordsPerRow)];
        for (int bx = bx0; bx < bx1;) {
            const int bit = bx % 64;
            const int n = std::min(64 - bit, bx1 - bx);
            const uint64_t mask = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << bit;
            // The counts of zero bits below are undefined for zero, so they run only when a flag
            // is set.
            if (const uint64_t set = row[bx / 64] & mask) {
                // The lowest and highest set flags of the word give its outermost visible blocks;
                // bx - bit is the block that the word starts with.
                minX = std::min(minX, bx - bit + __builtin_ctzll(set));
                maxX = std::max(maxX, bx - bit + 63 - __builtin_clzll(set));
                minY = std::min(minY, by);
                maxY = by;
            }
            bx += n;
        }
    }
    if (maxX < minX) {
        // The sides are swapped, so left lies beyond right and a caller can tell an empty result
        // from a small one. The answer is still true: it is known that nothing shows.
        out[0] = u1, out[1] = v1, out[2] = u0, out[3] = v0; // nothing but clear texels
        return true;
    }
    // A sample reads the texels within one texel of it: one texel around the
    // blocks reaches every sample that may read them.
    out[0] = std::max(u0, static_cast<float>(minX * kVisibleBlock - 1));
    out[1] = std::max(v0, static_cast<float>(minY * kVisibleBlock - 1));
    out[2] = std::min(u1, static_cast<float>(std::min((maxX + 1) * kVisibleBlock, w) + 1));
    out[3] = std::min(v1, static_cast<float>(std::min((maxY + 1) * kVisibleBlock, h) + 1));
    return true;
}

// --- nine-patch insets ---------------------------------------------------------------

void Texture2D::addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!_ninePatchInfo) {
        // Made only when a first inset is set, so plain textures carry just a null pointer. If
        // memory runs out the insets are dropped without an error and later lookups give a zero
        // rectangle.
        _ninePatchInfo = new (std::nothrow) NinePatchInfo;
        if (!_ninePatchInfo) return;
    }
    // A null frame sets the insets of the texture as a whole. Setting a frame a second time
    // replaces its earlier insets.
    if (spriteFrame)
        _ninePatchInfo->capInsetMap[spriteFrame] = capInsets;
    else
        _ninePatchInfo->capInsetSize = capInsets;
}

Rect Texture2D::getSpriteFrameCapInset(SpriteFrame* spriteFrame) const {
    // Callers test isContain9PatchInfo first; without a record the answer is
    // a zero rectangle rather than a crash.
    if (!_ninePatchInfo) return Rect();
    if (spriteFrame) {
        auto it = _ninePatchInfo->capInsetMap.find(spriteFrame);
        if (it != _ninePatchInfo->capInsetMap.end()) return it->second;
    }
    // Reached for a null frame and for one without insets of its own: both get the texture-wide
    // ones.
    return _ninePatchInfo->capInsetSize;
}

void Texture2D::removeSpriteFrameCapInset(SpriteFrame* spriteFrame) {
    // Erasing a frame that has no entry does nothing, and the texture-wide insets stay. An entry
    // left behind by a destroyed frame would be found again by a new frame at the same address.
    if (_ninePatchInfo) _ninePatchInfo->capInsetMap.erase(spriteFrame);
}

} // namespace gx
