#pragma once

#include "engine/base/Ref.h"
#include "engine/renderer/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

namespace gx {

// The most levels an image keeps.
constexpr int MIPMAP_MAX = 16;

// Pixels decoded from an image file (PNG, JPEG, TIFF, WebP, and the
// compressed-texture containers), or a copy of raw RGBA pixels, ready for a
// Texture2D. The format is recognised from the bytes, never from the name;
// zlib, gzip and GXZ wrappers are unpacked first. An image is used by one
// thread at a time; decoding touches nothing shared, so the texture cache's
// loading thread may decode while the main thread runs.
class Image : public Ref {
public:
    enum class Format {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
        UNRECOGNIZED = UNKNOWN,
    };

    Image();
    ~Image() override;

    // Resolves the name through the file utilities, reads and decodes it.
    [[nodiscard]] bool initWithImageFile(const std::string& path);
    // The same for an already resolved full path (no resolution: the loading
    // thread calls it).
    [[nodiscard]] bool initWithImageFileThreadSafe(const std::string& fullpath);
    [[nodiscard]] bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Tightly packed RGBA8888 pixels; width × height × 4 bytes are copied.
    // dataLen is checked: fewer bytes than that fail instead of over-reading.
    [[nodiscard]] bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                                       int bitsPerComponent, bool preMulti = false);

    // The decoded bytes, read-only: they may be shared with the decoded-image
    // cache. getMutableData gives bytes of the image's own to change in place
    // (copied first when shared); null when there are none or the copy fails.
    const unsigned char* getData() const { return _data; }
    unsigned char* getMutableData();
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    const std::string& getFilePath() const { return _filePath; }
    // Whether the render format is a compressed one.
    bool isCompressed() const;
    // Why the last initialisation failed ("" after a success).
    const std::string& getLastError() const { return _error; }

    // Writes the pixels as a PNG or a JPEG, chosen by the extension of the
    // path (".png", ".jpg" or ".jpeg", any case). Only uncompressed RGBA8888
    // or RGB888 pixels can be written. PNG keeps the alpha channel unless
    // isToRGB; JPEG has none. False, with the reason in getLastError(), when the
    // pixels or the extension do not fit or the file cannot be written (no
    // partial file is left behind).
    [[nodiscard]] bool saveToFile(const std::string& path, bool isToRGB = true);

    static Format detectFormat(const unsigned char* data, ssize_t dataLen);
    static bool isPng(const unsigned char* data, ssize_t dataLen);
    static bool isJpg(const unsigned char* data, ssize_t dataLen);
    static bool isTiff(const unsigned char* data, ssize_t dataLen);
    static bool isWebp(const unsigned char* data, ssize_t dataLen);
    static bool isPvr(const unsigned char* data, ssize_t dataLen);
    static bool isEtc(const unsigned char* data, ssize_t dataLen);
    static bool isS3TC(const unsigned char* data, ssize_t dataLen);
    static bool isATITC(const unsigned char* data, ssize_t dataLen);

    // Whether PVR version-2 files carry premultiplied alpha (process-wide).
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool isPVRImagesHavePremultipliedAlpha();

    // Guards against headers that claim more than is sane: a side longer than
    // MAX_DIMENSION or decoded pixels beyond the byte budget fail before any
    // buffer is allocated. The budget (default 256 MiB) is process-wide.
    static constexpr int MAX_DIMENSION = 32768;
    static void setMaxDecodedSize(int64_t bytes);
    static int64_t getMaxDecodedSize();

protected:
    [[nodiscard]] bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithWebpData(const unsigned char* data, ssize_t dataLen);

    // The compressed-texture containers and TGA (their own source file).
    [[nodiscard]] bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithTGAData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    // Points the mipmap entries at the levels of the packed copy in _data (levelLimit levels, or
    // as many as `available` bytes hold), decoding PVRTC and ETC1 levels the device cannot take.
    bool walkPVRLevels(int levelLimit, bool byDataLength, int64_t available, int kind, int bitsPerPixel);

    // Checks a decoded size against the limits; records why when it fails.
    bool checkDecodedSize(int64_t width, int64_t height, int64_t bytesPerPixel);
    bool fail(const std::string& why);
    // Takes over a library decoder's pixels and size, or frees them and records why decoding
    // failed (the decoder's message, else fallbackMessage).
    template <class Decoded>
    bool adoptDecoded(bool decoded, Decoded& result, const char* fallbackMessage);
    void premultiplyAlpha();
    void releaseData();

    unsigned char* _data = nullptr;
    ssize_t _dataLen = 0;
    // Set when _data points into pixels the decoded-image cache keeps: they
    // are never written nor freed through this image.
    std::shared_ptr<const void> _sharedPixels;
    int _width = 0;
    int _height = 0;
    bool _unpack = false;
    Format _fileType = Format::UNRECOGNIZED;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    MipmapInfo _mipmaps[MIPMAP_MAX];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = true;
    std::string _filePath;
    std::string _error;
};

} // namespace gx
