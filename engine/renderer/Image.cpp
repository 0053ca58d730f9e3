/*
 * Turns encoded image bytes or raw RGBA pixels into the pixel buffer, size and format an Image
 * holds. The file entry points read the bytes and pass them to initWithImageData, which strips one
 * GXZ, gzip or zlib wrapper, picks a decoder by signature and tries TGA when none matches. While
 * the process-wide cache is enabled, PNG and JPEG results are kept there, and a later image with
 * the same bytes shares the kept pixels instead of owning a buffer. An image is therefore in one
 * of several ownership states, and releaseData must run before new pixels are assigned.
 */
#include "engine/renderer/Image.h"
#include "engine/renderer/DecodedImageCache.h"

#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/files/ZipUtils.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gx {

namespace {

// Both settings are atomic because one thread may decode while another changes them.
std::atomic<bool> s_pvrImagesHavePremultipliedAlpha{false};
std::atomic<int64_t> s_maxDecodedSize{int64_t(256) * 1024 * 1024};

// A zlib stream header: deflate method, a window of at most 32 KiB and the
// header check bits (the two bytes read big-endian are a multiple of 31).
bool isZlibBuffer(const unsigned char* data, ssize_t dataLen) {
    // Two header bytes and a four-byte checksum are the least a zlib stream can hold.
    if (dataLen < 6) return false;
    // 0x78 0x9C passes: the low nibble of 0x78 is 8, the high one is 7, and 0x789C = 30876 = 996 ×
    // 31. Bit 0x20 of the second byte asks for a preset dictionary, which the stream does not
    // carry, so such data is refused.
    const unsigned cmf = data[0], flg = data[1];
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0 && (flg & 0x20) == 0;
}

// The decoded-file cache (test-only): the encoded bytes, for a full
// comparison, and what decoding them gave, by a hash of the bytes. Guarded by
// a mutex: the texture cache's loading thread decodes as well.
struct DecodedCopy {
    std::vector<unsigned char> encoded;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    Texture2D::PixelFormat renderFormat = Texture2D::PixelFormat::NONE;
    bool hasPremultipliedAlpha = false;
};

// What the cache keeps at most; past it, files are decoded each time.
constexpr size_t kDecodedCacheBudget = size_t(1) << 30;

// A multimap, since different files may hash alike. The shared pointers let an image go on using
// its pixels after the cache is cleared. The byte count covers encoded and decoded sizes and
// changes only under the mutex.
struct DecodedCache {
    std::mutex mutex;
    bool enabled = false;
    size_t bytes = 0;
    std::unordered_multimap<size_t, std::shared_ptr<const DecodedCopy>> copies;
};

// Allocated on first use and never deleted, so a thread or static object still running at process
// exit finds the cache intact.
DecodedCache& decodedCache() {
    static DecodedCache* cache = new DecodedCache();
    return *cache;
}

size_t hashBytes(const unsigned char* data, ssize_t dataLen) {
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size_t(dataLen)));
}

// What decoding these encoded bytes gave earlier, or null (also when the
// pixels are over the budget).
std::shared_ptr<const DecodedCopy> findDecodedCopy(const unsigned char* data, ssize_t dataLen) {
    std::shared_ptr<const DecodedCopy> found;
    {
        DecodedCache& cache = decodedCache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (!cache.enabled) return nullptr;
        const auto range = cache.copies.equal_range(hashBytes(data, dataLen));
        for (auto it = range.first; it != range.second && !found; ++it) {
            const DecodedCopy& copy = *it->second;
            // The hash only narrows the search; equal length and equal bytes decide.
            if (copy.encoded.size() == size_t(dataLen) && memcmp(copy.encoded.data(), data, size_t(dataLen)) == 0)
                found = it->second;
        }
    }
    // The limit may have been lowered since the copy was kept; null then sends the caller on to
    // decode as if nothing were cached. No lock is needed here, because found holds a reference to
    // the copy.
    if (found && int64_t(found->pixels.size()) > s_maxDecodedSize) return nullptr;
    return found;
}

// Locks twice: once to test the switch and the budget before any copying, and once to insert. The
// encoded bytes, possibly megabytes, are copied between the two, so other threads are not held up
// meanwhile.
void keepDecodedCopy(const unsigned char* data, ssize_t dataLen, DecodedCopy&& decoded) {
    DecodedCache& cache = decodedCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (!cache.enabled || cache.bytes + size_t(dataLen) + decoded.pixels.size() > kDecodedCacheBudget) return;
    }
    auto copy = std::make_shared<DecodedCopy>(std::move(decoded));
    copy->encoded.assign(data, data + dataLen);
    std::lock_guard<std::mutex> lock(cache.mutex);
    // The cache may have been switched off while the lock was free; inserting now would put an
    // entry into a cache that was just emptied.
    if (!cache.enabled) return;
    cache.bytes += copy->encoded.size() + copy->pixels.size();
    cache.copies.emplace(hashBytes(data, dataLen), std::move(copy));
}

} // namespace

void setDecodedImageCacheEnabled(bool enabled) {
    DecodedCache& cache = decodedCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.enabled = enabled;
    // The entries and the byte count go together. Images still showing cached pixels hold their
    // own reference, so those pixels live until the last such image lets go.
    if (!enabled) {
        cache.copies.clear();
        cache.bytes = 0;
    }
}

Image::Image() = default;

Image::~Image() {
    releaseData();
}

// Shared pixels belong to the cache, so just the reference is dropped. Unpacked levels own a
// buffer each and _data is another name for level 0, so freeing it as well would be a double free.
// Otherwise _data is a single malloc buffer. The mipmap count is not reset here: a caller that
// reuses the image sets it to 0, as entries into the freed buffer would dangle.
void Image::releaseData() {
    if (_sharedPixels) {
        _sharedPixels.reset();
        _data = nullptr;
    } else if (_unpack) {
        for (int i = 0; i < _numberOfMipmaps && i < MIPMAP_MAX; ++i) {
            free(_mipmaps[i].address);
            _mipmaps[i] = MipmapInfo();
        }
        _data = nullptr;
    } else {
        free(_data);
        _data = nullptr;
    }
    _dataLen = 0;
    _unpack = false;
}

// Copies on first write: pixels the image owns come back as they are, shared ones are duplicated.
// If malloc fails, the image keeps its shared pixels and the caller gets null.
unsigned char* Image::getMutableData() {
    if (!_sharedPixels || !_data) return _data;
    auto* own = static_cast<unsigned char*>(malloc(size_t(_dataLen)));
    if (!own) return nullptr;
    memcpy(own, _data, size_t(_dataLen));
    // Dropped only after the memcpy, since this may be the last reference to the source pixels.
    _sharedPixels.reset();
    _data = own;
    return _data;
}

bool Image::fail(const std::string& why) {
    _error = why;
    return false;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    s_pvrImagesHavePremultipliedAlpha = haveAlphaPremultiplied;
}

bool Image::isPVRImagesHavePremultipliedAlpha() {
    return s_pvrImagesHavePremultipliedAlpha;
}

void Image::setMaxDecodedSize(int64_t bytes) {
    // Zero or a negative value becomes 0, which refuses any decoded size above zero bytes.
    s_maxDecodedSize = bytes > 0 ? bytes : 0;
}

int64_t Image::getMaxDecodedSize() {
    return s_maxDecodedSize;
}

bool Image::checkDecodedSize(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (width <= 0 || height <= 0)
        return fail("image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    if (width > MAX_DIMENSION || height > MAX_DIMENSION)
        return fail("image dimensions " + std::to_string(width) + " x " + std::to_string(height) +
                    " exceed the limit of " + std::to_string(MAX_DIMENSION));
    // Both factors are at most 2^15, so the product cannot overflow 64 bits.
    const int64_t bytes = width * height * bytesPerPixel;
    // A size equal to the limit passes: by default 8192 × 8192 × 4 = 268435456 bytes, exactly 256
    // MiB, is accepted, and one more column is not.
    if (bytes > s_maxDecodedSize)
        return fail("decoded image of " + std::to_string(bytes) + " bytes exceeds the limit of " +
                    std::to_string(int64_t(s_maxDecodedSize)));
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    _filePath = FileUtils::getInstance()->fullPathForFilename(path);
    if (_filePath.empty()) return fail("file not found: " + path);
    Data data = FileUtils::getInstance()->getDataFromFile(_filePath);
    if (data.isNull()) return fail("cannot read file: " + _filePath);
    // The file's bytes go out of scope on return, so nothing the decoders keep may point into
    // them.
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageFileThreadSafe(const std::string& fullpath) {
    _filePath = fullpath;
    Data data = FileUtils::getInstance()->getDataFromFile(fullpath);
    if (data.isNull()) return fail("cannot read file: " + fullpath);
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    _error.clear();
    // Missing input fails before releaseData, so earlier pixels stay in place.
    if (!data || dataLen <= 0) return fail("no image data");
    // A second initialisation replaces whatever the first one decoded.
    releaseData();
    _numberOfMipmaps = 0;

    unsigned char* unpacked = nullptr;
    ssize_t unpackedLen = 0;
    // For GXZ and gzip a failed unpack is final, while a failed zlib attempt falls back to the
    // bytes as given. The output pointer is freed on failure too, in case a partial buffer was
    // left; free accepts null.
    if (ZipUtils::isGXZBuffer(data, dataLen)) {
        const int len = ZipUtils::inflateGXZBuffer(data, dataLen, &unpacked);
        if (len <= 0 || !unpacked) {
            free(unpacked);
            return fail("cannot unpack GXZ container");
        }
        unpackedLen = len;
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        unpackedLen = ZipUtils::inflateMemory(data, dataLen, &unpacked);
        if (unpackedLen <= 0 || !unpacked) {
            free(unpacked);
            return fail("cannot inflate gzip data");
        }
    } else if (isZlibBuffer(data, dataLen)) {
        // Two bytes can look like a zlib header by chance (a TGA, say): only
        // a stream that inflates completely counts as a wrapper.
        unpackedLen = ZipUtils::inflateMemory(data, dataLen, &unpacked);
        if (unpackedLen <= 0 || !unpacked) {
            free(unpacked);
            unpacked = nullptr;
            unpackedLen = 0;
        }
    }
    // From here on these are the bytes that are detected, decoded and used as the cache key. A
    // wrapper inside a wrapper is not opened.
    const unsigned char* bytes = unpacked ? unpacked : data;
    const ssize_t len = unpacked ? unpackedLen : dataLen;

    bool ok = false;
    _fileType = detectFormat(bytes, len);
    const bool cacheable = _fileType == Format::PNG || _fileType == Format::JPG;
    if (cacheable) {
        if (const auto copy = findDecodedCopy(bytes, len)) {
            // The cached copy has its own storage, so the unpacked input can go before the pixels
            // are used.
            free(unpacked);
            // The kept pixels themselves, not a copy: a texture upload only
            // reads them, and a sheet's pixels are tens of megabytes.
            _data = const_cast<unsigned char*>(copy->pixels.data());
            // This reference keeps _data valid and makes releaseData skip the free. The mipmap
            // count and _unpack were already reset above, which suits a single shared buffer.
            _sharedPixels = copy;
            _dataLen = ssize_t(copy->pixels.size());
            _width = copy->width;
            _height = copy->height;
            _renderFormat = copy->renderFormat;
            _hasPremultipliedAlpha = copy->hasPremultipliedAlpha;
            return true;
        }
    }
    switch (_fileType) {
    case Format::PNG:
        ok = initWithPngData(bytes, len);
        break;
    case Format::JPG:
        ok = initWithJpgData(bytes, len);
        break;
    case Format::TIFF:
        ok = initWithTiffData(bytes, len);
        break;
    case Format::WEBP:
        ok = initWithWebpData(bytes, len);
        break;
    case Format::PVR:
        ok = initWithPVRData(bytes, len);
        break;
    case Format::ETC:
        ok = initWithETCData(bytes, len);
        break;
    case Format::S3TC:
        ok = initWithS3TCData(bytes, len);
        break;
    case Format::ATITC:
        ok = initWithATITCData(bytes, len);
        break;
    default:
        // TGA starts with no signature, so it is tried on whatever the other tests did not claim.
        ok = initWithTGAData(bytes, len);
        if (!ok && _error.empty()) _error = "unrecognised image format";
        break;
    }
    // A DecodedCopy holds one run of pixels and no mipmap entries, so an image with several levels
    // or separately allocated ones cannot be kept.
    if (ok && cacheable && !_unpack && _numberOfMipmaps <= 1 && _data && _dataLen > 0) {
        DecodedCopy decoded;
        decoded.pixels.assign(_data, _data + _dataLen);
        decoded.width = _width;
        decoded.height = _height;
        decoded.renderFormat = _renderFormat;
        decoded.hasPremultipliedAlpha = _hasPremultipliedAlpha;
        keepDecodedCopy(bytes, len, std::move(decoded));
    }
    // bytes may point into this buffer, so it is freed only after decoding and caching.
    free(unpacked);
    if (!ok) {
        if (_error.empty()) _error = "cannot decode image";
        // Never leave a half-filled buffer behind a failure.
        releaseData();
        _numberOfMipmaps = 0;
    }
    return ok;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                            bool preMulti) {
    _error.clear();
    if (width <= 0 || height <= 0) return fail("raw image has no pixels");
    // Bounds both sides, so the product below fits in 64 bits. With four bytes per pixel a 2 × 2
    // image needs 16 bytes.
    if (!checkDecodedSize(width, height, 4)) return false;
    const int64_t needed = int64_t(width) * height * 4;
    if (!data || dataLen < needed)
        return fail("raw image data holds " + std::to_string(dataLen) + " bytes, " + std::to_string(needed) +
                    " needed");
    // Runs after the length check, so short input leaves the earlier pixels intact. The caller's
    // data must not point into this image's own buffer, which is freed here before the copy.
    releaseData();
    _numberOfMipmaps = 0;
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = preMulti;
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    _data = static_cast<unsigned char*>(malloc(size_t(needed)));
    if (!_data) return fail("out of memory");
    memcpy(_data, data, size_t(needed));
    _dataLen = needed;
    return true;
}

bool Image::isCompressed() const {
    const auto& map = Texture2D::getPixelFormatInfoMap();
    auto it = map.find(_renderFormat);
    // A format the table does not list counts as uncompressed.
    return it != map.end() && it->second.compressed;
}

// --- format detection --------------------------------------------------------

bool Image::isPng(const unsigned char* data, ssize_t dataLen) {
    static const unsigned char sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return dataLen > 8 && memcmp(data, sig, 8) == 0;
}

bool Image::isJpg(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= 5 && data[0] == 0xFF && data[1] == 0xD8;
}

bool Image::isTiff(const unsigned char* data, ssize_t dataLen) {
    if (dataLen <= 4) return false;
    return (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
           (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42);
}

bool Image::isWebp(const unsigned char* data, ssize_t dataLen) {
    // Bytes 4 to 7 hold the RIFF chunk size, which differs between files, so they are not
    // compared.
    return dataLen > 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WEBP", 4) == 0;
}

bool Image::isPvr(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 52) return false;
    static const unsigned char v3[4] = {0x50, 0x56, 0x52, 0x03};
    // Version 2 has its tag at offset 44, version 3 at the start; the 52-byte minimum covers both
    // reads.
    return memcmp(data + 44, "PVR!", 4) == 0 || memcmp(data, v3, 4) == 0;
}

bool Image::isS3TC(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= 3 && memcmp(data, "DDS", 3) == 0;
}

bool Image::isATITC(const unsigned char* data, ssize_t dataLen) {
    // The KTX signature has a non-text byte before its letters, so the comparison starts at 1. Any
    // KTX file matches; initWithATITCData looks at the internal format later.
    return dataLen >= 4 && memcmp(data + 1, "KTX", 3) == 0;
}

// The first match wins. Each test checks the length before it reads, so short data just fails to
// match.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return Format::UNRECOGNIZED;
    if (isPng(data, dataLen)) return Format::PNG;
    if (isJpg(data, dataLen)) return Format::JPG;
    if (isTiff(data, dataLen)) return Format::TIFF;
    if (isWebp(data, dataLen)) return Format::WEBP;
    if (isPvr(data, dataLen)) return Format::PVR;
    if (isEtc(data, dataLen)) return Format::ETC;
    if (isS3TC(data, dataLen)) return Format::S3TC;
    if (isATITC(data, dataLen)) return Format::ATITC;
    return Format::UNRECOGNIZED;
}

// Needs four bytes per pixel in a buffer the image owns, because it writes in place. It must run
// once on the same pixels: 200 with alpha 127 becomes 200 × 128 >> 8 = 100, and a second pass
// would darken it to 50.
void Image::premultiplyAlpha() {
    // (c × (a + 1)) >> 8: a = 255 keeps the colour, a = 0 clears it.
    const size_t count = size_t(_width) * size_t(_height);
    unsigned char* p = _data;
    for (size_t i = 0; i < count; ++i, p += 4) {
        const unsigned a1 = unsigned(p[3]) + 1;
        p[0] = static_cast<unsigned char>((p[0] * a1) >> 8);
        p[1] = static_cast<unsigned char>((p[1] * a1) >> 8);
        p[2] = static_cast<unsigned char>((p[2] * a1) >> 8);
    }
    _hasPremultipliedAlpha = true;
}

} // namespace gx
