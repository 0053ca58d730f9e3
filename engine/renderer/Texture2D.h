#pragma once

#include "engine/math/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <sys/types.h>

namespace gx {

class Image;
class GLProgram;
struct FontDefinition;
enum class TextHAlignment;
enum class TextVAlignment;
class SpriteFrame;

// One level of a mipmapped image: its bytes and their length.
struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

// The cap insets read from a ".9.png" image: one rectangle for the whole
// texture and one per sprite frame cut from it.
struct NinePatchInfo;

// One OpenGL ES 2-D texture: owns the GL name, remembers the format and size
// it was created with and whether its pixels carry premultiplied alpha.
// Main thread (the GL context's thread) only.
class Texture2D : public Ref {
public:
    enum class PixelFormat : int32_t {
        AUTO = 0,
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
        DEFAULT = AUTO,
        NONE = -1,
    };

    // How a format is handed to GL (enums spelled as unsigned to keep GL
    // headers out of here).
    struct PixelFormatInfo {
        unsigned internalFormat;
        unsigned format;
        unsigned type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

    // Filtering and wrapping of a texture.
    struct TexParams {
        unsigned minFilter;
        unsigned magFilter;
        unsigned wrapS;
        unsigned wrapT;
    };

    // The formats that can be uploaded; ETC, S3TC and ATC have no row.
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // Format used for images whose own format is not asked for (initially AUTO:
    // keep the image's format).
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    Texture2D();
    ~Texture2D() override;

    std::string getDescription() const;

    // One level; the content size argument is ignored (the content size
    // becomes the pixel size).
    [[nodiscard]] bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                                    int pixelsHigh, const Size& contentSize);
    [[nodiscard]] bool initWithMipmaps(const MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat,
                                       int pixelsWide, int pixelsHigh);
    // UTF-8 text drawn with a system font (Device::getTextureDataForText); the
    // definition's size, dimensions and stroke are in points and scaled by the
    // content scale factor here; its shadow is never drawn. The pixels carry
    // premultiplied alpha, in the default alpha pixel format (RGBA8888 for
    // AUTO). False when the text cannot be drawn.
    [[nodiscard]] bool initWithString(const char* text, const FontDefinition& definition);
    [[nodiscard]] bool initWithString(const char* text, const std::string& fontName, float fontSize,
                                      const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    // With the default alpha pixel format.
    [[nodiscard]] bool initWithImage(Image* image);
    [[nodiscard]] bool initWithImage(Image* image, PixelFormat format);

    // Replaces a rectangle of level 0 in the texture's own format.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    void setTexParameters(const TexParams& texParams);
    // Nearest filtering; does nothing when already off.
    void setAliasTexParameters();
    // Linear filtering; does nothing when already on.
    void setAntiAliasTexParameters();
    bool isAntialiasEnabled() const { return _antialiasEnabled; }
    /**
     * Samples the nearest texel for the draws that follow (true), or goes back to the texture's
     * own filter (false). Only for a smoothly sampled texture with the standard filters; the
     * texture is bound. Returns whether the nearest texel is now sampled.
     */
    bool sampleNearestForDraws(bool nearest) const;
    bool samplesNearestForDraws() const { return _nearestForDraws; }
    bool canSampleNearestForDraws() const { return _antialiasEnabled && !_customFilters; }

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    unsigned getName() const { return _name; }
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    // In points: the pixel size divided by the director's content scale factor.
    Size getContentSize() const;

    // For textures made from images: the largest box in the texel rectangle
    // [u0, u1] x [v0, v1] (texel units, row 0 as uploaded first) where
    // sampling, nearest or linear, reads only fully opaque texels (to
    // 4-texel blocks), as
    // {u0, v0, u1, v1} in texel units; false when there is none or the
    // texture's opacity is not known (text, render targets, compressed or
    // mipmapped textures, and any texture updated after its upload).
    bool opaqueSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const;
    // For the same textures: the part of the texel rectangle outside which
    // sampling, nearest or linear, reads only clear texels (all four bytes
    // zero: no colour and no coverage, which leaves a blended destination as
    // it was), as {u0, v0, u1, v1} in texel units, empty (u0 > u1) when the
    // whole rectangle reads clear texels; false when the opacity is not known.
    bool visibleSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const;
    // For the same textures: whether every texel of the inclusive texel box
    // [x0, x1] x [y0, y1] (clipped to the texture) has the colour of its
    // neighbour before it along `axis` (0: across a row, 1: down a column),
    // so sampling anywhere along that axis reads one colour per line; false
    // when it does not or the texels are not known.
    bool isUniformAlong(int axis, int x0, int y0, int x1, int y1) const;
    // The live texture with this GL name whose opacity is known, or null.
    static const Texture2D* findWithKnownOpacity(unsigned name);

    GLProgram* getGLProgram() const { return _shaderProgram; }
    // Retains the new program and releases the old one.
    void setGLProgram(GLProgram* program);

    // Bits per pixel of the texture's own format; 0 for NONE, AUTO and formats
    // that cannot be uploaded.
    unsigned bitsPerPixelForFormat() const;
    static unsigned bitsPerPixelForFormat(PixelFormat format);

    // Nine-patch cap insets. A null frame means the whole texture.
    void addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool isContain9PatchInfo() const { return _ninePatchInfo != nullptr; }
    // The frame's insets when stored, else the texture-wide ones (a zero
    // rectangle when the texture has none).
    Rect getSpriteFrameCapInset(SpriteFrame* spriteFrame) const;
    void removeSpriteFrameCapInset(SpriteFrame* spriteFrame);

    // Pixel conversion. A requested format equal to the source or AUTO, or a
    // pair that is not converted, hands the input back unchanged with the
    // source format; otherwise *outData is a new buffer (malloc) the caller
    // frees. Returns the resulting format.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                           PixelFormat format, unsigned char** outData, ssize_t* outDataLen);

    // Per-pixel converters over whole source pixels; the destination is sized
    // by the caller. 16-bit results are native-endian.
    static void convertI8ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);

private:
    void applyFilters(bool antialias) const;
    // Records which 4x4 blocks of level 0 are wholly opaque and which hold
    // a texel that is not clear (data in the texture's format).
    void recordOpacity(const unsigned char* data, ssize_t dataLen);
    void forgetOpacity();
    bool cachedSamplingRect(bool opaque, float u0, float v0, float u1, float v1, float out[4]) const;
    bool findOpaqueSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const;
    bool findVisibleSamplingRect(float u0, float v0, float u1, float v1, float out[4]) const;

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    RefPtr<GLProgram> _shaderProgram;
    bool _antialiasEnabled = true;
    // Filters of the caller's own choosing (setTexParameters): left alone.
    bool _customFilters = false;
    // GL's filter state, switched for a run of draws by the renderer.
    mutable bool _nearestForDraws = false;
    NinePatchInfo* _ninePatchInfo = nullptr;
    // One bit per block of 4x4 texels (the last row and column of blocks may
    // be narrower), set when every texel of the block is fully opaque; rows
    // of _opaqueWordsPerRow words. Empty: opacity unknown.
    std::vector<uint64_t> _opaqueBlocks;
    int _opaqueWordsPerRow = 0;
    // One bit per block of 2x2 texels, set when some texel of the block is
    // not clear; rows of _visibleWordsPerRow words.
    std::vector<uint64_t> _visibleBlocks;
    int _visibleWordsPerRow = 0;
    // One bit per texel, set where it differs from the texel before it in
    // its row (_changesAcross) or its column (_changesDown); rows of
    // _changeWordsPerRow words.
    std::vector<uint64_t> _changesAcross;
    std::vector<uint64_t> _changesDown;
    int _changeWordsPerRow = 0;
    // The answers of opaqueSamplingRect and visibleSamplingRect so far, by
    // their question (emptied with the opacity).
    struct SamplingKey {
        bool opaque;
        float rect[4];
        bool operator<(const SamplingKey& o) const {
            if (opaque != o.opaque) return opaque < o.opaque;
            return std::lexicographical_compare(rect, rect + 4, o.rect, o.rect + 4);
        }
    };
    struct SamplingRect {
        bool known;
        float rect[4];
    };
    mutable std::map<SamplingKey, SamplingRect> _samplingRects;
    bool _clampS = true;
    bool _clampT = true;
};

} // namespace gx
