// The compressed-texture containers (PKM/ETC1, DDS/S3TC, KTX/ATITC, PVR v2/v3) and TGA. Every
// header field that sizes a read or a buffer is checked against the data before use: a file
// whose levels run past its end, or a PVR file that claims more levels than an image holds, fails
// with the reason in getLastError(). DDS and KTX level counts end at the 1 x 1 level.
#include "engine/renderer/Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/renderer/Configuration.h"
#include "engine/renderer/TextureDecoders.h"

namespace gx {

namespace {

// Builds the value byte by byte, so alignment and host byte order do not matter: hex 34 12 00 00
// gives 0x1234. The casts come before the shifts because a byte promotes to signed int, where a
// shift by 24 can reach the sign bit. The caller must have checked that four bytes are there.
uint32_t readLE32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The first four bytes are the low half.
uint64_t readLE64(const unsigned char* p) {
    return uint64_t(readLE32(p)) | (uint64_t(readLE32(p + 4)) << 32);
}

// PKM headers store the high byte first: hex 01 00 gives 256.
unsigned readBE16(const unsigned char* p) {
    return (unsigned(p[0]) << 8) | p[1];
}

bool isPowerOfTwo(uint32_t v) {
    // Subtracting 1 clears the lowest set bit and sets those below it, so the AND is zero for a
    // single set bit: 64 & 63 = 0, but 96 & 95 = 64. Zero would pass the AND and is refused
    // separately.
    return v && (v & (v - 1)) == 0;
}

using PF = Texture2D::PixelFormat;

// The formats this device takes: ETC1 and PVRTC become RGB888 / RGBA8888 unless supported.
PF devicePixelFormat(PF format) {
    // A null configuration counts as no support. The PVR loaders store the result in
    // _renderFormat, from which walkPVRLevels decides whether to decode in software.
    Configuration* configuration = Configuration::getInstance();
    switch (format) {
    case PF::ETC:
        return configuration && configuration->supportsETC() ? format : PF::RGB888;
    case PF::PVRTC2:
    case PF::PVRTC2A:
    case PF::PVRTC4:
    case PF::PVRTC4A:
        return configuration && configuration->supportsPVRTC() ? format : PF::RGBA8888;
    default:
        return format;
    }
}

bool supportsBGRA() {
    Configuration* configuration = Configuration::getInstance();
    return configuration && configuration->supportsBGRA8888();
}

bool supportsNPOT() {
    Configuration* configuration = Configuration::getInstance();
    return configuration && configuration->supportsNPOT();
}

// Keyed by the low byte of a version-2 header's format word. The values are the formats as stored
// in the file; devicePixelFormat may still replace them.
const std::map<unsigned, PF>& pvr2Formats() {
    static const std::map<unsigned, PF> table = {
        {0x10, PF::RGBA4444}, {0x11, PF::RGB5A1},   {0x12, PF::RGBA8888}, {0x13, PF::RGB565},
        {0x15, PF::RGB888},   {0x16, PF::I8},       {0x17, PF::AI88},     {0x18, PF::PVRTC2A},
        {0x19, PF::PVRTC4A},  {0x1A, PF::BGRA8888}, {0x1B, PF::A8},
    };
    return table;
}

// An uncompressed version-3 format: channel letters in the low four bytes, bits in the high four.
constexpr uint64_t pvr3Channels(char c0, char c1, char c2, char c3, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return uint64_t(uint8_t(c0)) | (uint64_t(uint8_t(c1)) << 8) | (uint64_t(uint8_t(c2)) << 16) |
           (uint64_t(uint8_t(c3)) << 24) | (uint64_t(b0) << 32) | (uint64_t(b1) << 40) | (uint64_t(b2) << 48) |
           (uint64_t(b3) << 56);
}

// Named because initWithPVRv3Data compares against it for the device check. The letters fill the
// low half, b lowest, and the bit counts the high half: 0x0808080861726762.
constexpr uint64_t kPvr3BGRA8888 = pvr3Channels('b', 'g', 'r', 'a', 8, 8, 8, 8);

// The small ids name compressed formats and leave the high half zero. Every channel layout has a
// nonzero bit count there, so the two kinds of key cannot collide.
const std::map<uint64_t, PF>& pvr3Formats() {
    static const std::map<uint64_t, PF> table = {
        {0, PF::PVRTC2},
        {1, PF::PVRTC2A},
        {2, PF::PVRTC4},
        {3, PF::PVRTC4A},
        {6, PF::ETC},
        {kPvr3BGRA8888, PF::BGRA8888},
        {pvr3Channels('r', 'g', 'b', 'a', 8, 8, 8, 8), PF::RGBA8888},
        {pvr3Channels('r', 'g', 'b', 'a', 4, 4, 4, 4), PF::RGBA4444},
        {pvr3Channels('r', 'g', 'b', 'a', 5, 5, 5, 1), PF::RGB5A1},
        {pvr3Channels('r', 'g', 'b', 0, 5, 6, 5, 0), PF::RGB565},
        {pvr3Channels('r', 'g', 'b', 0, 8, 8, 8, 0), PF::RGB888},
        {pvr3Channels('a', 0, 0, 0, 8, 0, 0, 0), PF::A8},
        {pvr3Channels('l', 0, 0, 0, 8, 0, 0, 0), PF::I8},
        {pvr3Channels('l', 'a', 0, 0, 8, 8, 0, 0), PF::AI88},
    };
    return table;
}

// How a level of a PVR file is laid out and, without device support, decoded.
enum class PvrLevelKind { Plain, Pvrtc2, Pvrtc4, Etc1 };

} // namespace

bool Image::isEtc(const unsigned char* data, ssize_t dataLen) {
    // etc1PkmIsValid is given no length, so the 16 header bytes must be known to exist before the
    // call.
    return dataLen >= 16 && etc1PkmIsValid(data);
}

// --- PKM ---------------------------------------------------------------------------------------

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen) {
    // Unlike ETC1 inside a PVR file, a PKM file is decoded to RGB888 without asking what the
    // device supports.
    if (dataLen < 16 || !etc1PkmIsValid(data)) return fail("invalid PKM header");
    const int width = int(readBE16(data + 12));
    const int height = int(readBE16(data + 14));
    if (!checkDecodedSize(width, height, 3)) return false;
    // The fields at 8 and 10 give the encoded size, padded to whole blocks, and measure the input.
    // Those at 12 and 14 give the visible size and measure the output.
    const int64_t needed = 16 + blockLevelSize(readBE16(data + 8), readBE16(data + 10), 8);
    if (dataLen < needed)
        return fail("PKM data holds " + std::to_string(dataLen) + " bytes, " + std::to_string(needed) + " needed");

    _width = width;
    _height = height;
    _renderFormat = PF::RGB888;
    // Rows are packed without padding, so 5 × 3 pixels take 45 bytes; the decoder below gets the
    // matching row stride of width × 3.
    _dataLen = int64_t(width) * height * 3;
    _data = static_cast<unsigned char*>(malloc(size_t(_dataLen)));
    if (!_data) return fail("out of memory");
    if (etc1DecodeImage(data + 16, _data, unsigned(width), unsigned(height), 3, unsigned(width) * 3) != 0) {
        // The members are cleared along with the buffer, otherwise releaseData would free the same
        // pointer again after this failure.
        _dataLen = 0;
        free(_data);
        _data = nullptr;
        return fail("ETC1 decoding failed");
    }
    _fileType = Format::ETC;
    return true;
}

// --- DDS and KTX: block levels decoded in software ------------------------------------------------

// Lays out the RGBA8888 levels of a block-compressed image in one buffer and decodes each from
// `blocks` (length `available`), `sourceGap` bytes apart. `decode` is given the level's blocks,
// its place and its size.
template <class Decode>
bool decodeBlockLevels(Image* image, const unsigned char* blocks, int64_t available, int levels, int blockSize,
                       int64_t sourceGap, unsigned char*& data, ssize_t& dataLen, MipmapInfo* mipmaps,
                       int& numberOfMipmaps, int width, int height, std::string& error, Decode&& decode) {
    (void)image;
    // First pass: sizes and the data each level needs.
    int64_t total = 0, source = 0;
    // This pass only measures, so nothing is allocated until all levels are known to fit the
    // input. Both callers pass at least one level, so count and total end above zero.
    int count = 0;
    // A level of 1 x 1 ends the walk whatever the header claims; within the size limit that is
    // never more levels than an image holds.
    for (int w = width, h = height; count < levels && count < MIPMAP_MAX;) {
        const int64_t encoded = blockLevelSize(w, h, blockSize);
        // source already includes the gap before this level. The gap after the last level is not
        // demanded, so data may end right behind its blocks.
        if (source + encoded > available) {
            error = "compressed level " + std::to_string(count) + " runs past the end of the data";
            return false;
        }
        // A 4 × 2 image with three levels needs 32 + 8 + 4 = 44 bytes, for 4 × 2, 2 × 1 and 1 × 1
        // pixels.
        total += int64_t(w) * h * 4;
        source += encoded + sourceGap;
        ++count;
        // Tested after counting, so the 1 × 1 level itself is included.
        if (w < 2 && h < 2) break;
        // Halving rounds down but holds the shorter side at 1: 8 × 2 becomes 4 × 1, then 2 × 1,
        // then 1 × 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // Zeroed because decode may write nothing for an unknown block format, and the level would
    // otherwise show uninitialised memory.
    data = static_cast<unsigned char*>(calloc(size_t(total), 1));
    if (!data) {
        error = "out of memory";
        return false;
    }
    dataLen = total;
    int64_t out = 0;
    source = 0;
    int w = width, h = height;
    // Must halve and advance exactly as the first pass did, since the buffer size and the bounds
    // check rest on those steps. The entries point into the one buffer and own nothing, so freeing
    // data releases all levels.
    for (int i = 0; i < count; ++i) {
        mipmaps[i].address = data + out;
        mipmaps[i].len = static_cast<int>(int64_t(w) * h * 4);
        decode(blocks + source, data + out, w, h);
        out += int64_t(w) * h * 4;
        source += blockLevelSize(w, h, blockSize) + sourceGap;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    numberOfMipmaps = count;
    return true;
}

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen) {
    // The 4-byte magic and the 124-byte header make 128 bytes, which covers the fixed offsets read
    // below; the last is the FourCC at 84 to 87.
    if (dataLen < 128) return fail("DDS header is shorter than 128 bytes");
    // The header stores height before width.
    const uint32_t height = readLE32(data + 12);
    const uint32_t width = readLE32(data + 16);
    // 0 and 1 both mean one level; a larger count is walked down to the 1 x 1 level at most.
    const uint32_t levels = std::clamp<uint32_t>(readLE32(data + 28), 1, uint32_t(MIPMAP_MAX));
    // The unsigned fields widen to 64 bits, so a claim of 0xFFFFFFFF arrives as 4294967295 and is
    // refused instead of turning negative. This check must precede the casts to int below.
    if (!checkDecodedSize(width, height, 4)) return false;
    const unsigned char* fourCC = data + 84;
    const bool dxt1 = memcmp(fourCC, "DXT1", 4) == 0;
    // DXT1 packs 4 × 4 pixels into 8 bytes, DXT3 and DXT5 into 16.
    const int blockSize = dxt1 ? 8 : 16;
    // Doubles as the S3TCDecodeFlag value passed to the decoder; 0 means that no FourCC matched.
    int kind = 0;
    if (dxt1)
        kind = 1;
    else if (memcmp(fourCC, "DXT3", 4) == 0)
        kind = 3;
    else if (memcmp(fourCC, "DXT5", 4) == 0)
        kind = 5;

    _width = int(width);
    _height = int(height);
    _renderFormat = PF::RGBA8888;
    // DDS levels follow each other directly, hence the gap of 0. The helper fills _data, _dataLen
    // and the mipmap members through its reference and pointer parameters.
    if (!decodeBlockLevels(this, data + 128, dataLen - 128, int(levels), blockSize, 0, _data, _dataLen, _mipmaps,
                           _numberOfMipmaps, _width, _height, _error,
                           [kind](const unsigned char* blocks, unsigned char* out, int w, int h) {
                               // An unknown FourCC leaves the level zeroed.
                               if (kind) s3tcDecode(blocks, out, w, h, S3TCDecodeFlag(kind));
                           }))
        return false;
    _fileType = Format::S3TC;
    return true;
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 64) return fail("KTX header is shorter than 64 bytes");
    const uint32_t internalFormat = readLE32(data + 28);
    const uint32_t width = readLE32(data + 36);
    const uint32_t height = readLE32(data + 40);
    // The count is taken as it stands: 0 gives an image without levels. A larger count than the
    // image holds is walked down to the 1 x 1 level at most.
    const uint32_t levels = std::min<uint32_t>(readLE32(data + 56), uint32_t(MIPMAP_MAX));
    const uint32_t keyValueBytes = readLE32(data + 60);
    if (!checkDecodedSize(width, height, 4)) return false;
    // Added in 64 bits, because a key/value length near the 32-bit maximum would otherwise wrap to
    // a small offset and pass.
    if (64 + int64_t(keyValueBytes) > dataLen) return fail("KTX key/value data runs past the end of the file");
    // Level 0's blocks follow its 4-byte size.
    const int64_t first = 64 + int64_t(keyValueBytes) + 4;
    // With 32 bytes of key/value data, first is 64 + 32 + 4 = 100. An image without levels has no
    // size field to skip, so the check is left out for it.
    if (levels > 0 && first > dataLen) return fail("KTX level 0 runs past the end of the file");

    // Both stay 0 for an internal format the switch does not list, and a kind of 0 skips the
    // decoder call.
    int blockSize = 0, kind = 0;
    PF atcFormat = PF::NONE;
    switch (internalFormat) {
    case 0x8C92:
        blockSize = 8;
        kind = int(ATITCDecodeFlag::ATC_RGB);
        atcFormat = PF::ATC_RGB;
        break;
    case 0x8C93:
        blockSize = 16;
        kind = int(ATITCDecodeFlag::ATC_EXPLICIT_ALPHA);
        atcFormat = PF::ATC_EXPLICIT_ALPHA;
        break;
    case 0x87EE:
        blockSize = 16;
        kind = int(ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA);
        atcFormat = PF::ATC_INTERPOLATED_ALPHA;
        break;
    default:
        break;
    }
    _width = int(width);
    _height = int(height);

    Configuration* configuration = Configuration::getInstance();
    // blockSize is part of the test so that an unlisted internal format does not take the copying
    // path, where atcFormat would still be NONE.
    const bool deviceTakesBlocks = configuration && configuration->supportsATITC() && blockSize;
    if (levels == 0) {
        // No level: the image holds no pixels (a texture refuses it).
        _renderFormat = deviceTakesBlocks ? atcFormat : PF::RGBA8888;
        _numberOfMipmaps = 0;
        _fileType = Format::ATITC;
        return true;
    }
    if (deviceTakesBlocks) {
        // The device takes the blocks: the levels point into a copy of them.
        const int64_t copyLen = dataLen - first;
        // malloc(0) may return null, which would be reported as out of memory, so at least one
        // byte is requested.
        _data = static_cast<unsigned char*>(malloc(size_t(copyLen > 0 ? copyLen : 1)));
        if (!_data) return fail("out of memory");
        memcpy(_data, data + first, size_t(copyLen));
        _dataLen = copyLen;
        // Level sizes are computed from the image size; the 4-byte size field before each further
        // level is stepped over, not read. If the first level takes 32 bytes, the second starts at
        // offset 36.
        int64_t offset = 0;
        int w = _width, h = _height, count = 0;
        while (count < int(levels)) {
            const int64_t size = blockLevelSize(w, h, blockSize);
            if (offset + size > copyLen) {
                // The entries point into _data, which initWithImageData frees after this failure.
                // The level count has not been set yet, so it does not announce them either.
                for (int i = 0; i < count; ++i) _mipmaps[i] = MipmapInfo();
                return fail("compressed level " + std::to_string(count) + " runs past the end");
            }
            _mipmaps[count].address = _data + offset;
            _mipmaps[count].len = int(size);
            ++count;
            // Leaves before offset moves on, as nothing has to follow the 1 × 1 level.
            if (w < 2 && h < 2) break;
            offset += size + 4;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        _numberOfMipmaps = count;
        _renderFormat = atcFormat;
        _fileType = Format::ATITC;
        return true;
    }

    _renderFormat = PF::RGBA8888;
    // The gap of 4 is the size field before each further level; first already lies behind the one
    // of level 0.
    if (!decodeBlockLevels(this, data + first, dataLen - first, int(levels), blockSize, 4, _data, _dataLen, _mipmaps,
                           _numberOfMipmaps, _width, _height, _error,
                           [kind](const unsigned char* blocks, unsigned char* out, int w, int h) {
                               if (kind) atitcDecode(blocks, out, w, h, ATITCDecodeFlag(kind));
                           }))
        return false;
    _fileType = Format::ATITC;
    return true;
}

// --- TGA -----------------------------------------------------------------------------------------

bool Image::initWithTGAData(const unsigned char* data, ssize_t dataLen) {
    // The loader allocates what the header claims: check the claim first.
    if (dataLen >= 18 && (data[2] == 2 || data[2] == 3 || data[2] == 10)) {
        // The cast turns a stored side above 32767 negative, and checkDecodedSize then refuses it
        // as an image without pixels.
        const int width = int16_t(data[12] | (data[13] << 8));
        const int height = int16_t(data[14] | (data[15] << 8));
        // The depth is in bits, so 24 gives 3 bytes. The minimum of 1 keeps a depth below 8 from
        // yielding a size of zero, which would pass any limit.
        if (!checkDecodedSize(width, height, std::max(1, data[16] / 8))) return false;
    }
    TgaImage* tga = tgaLoadBuffer(data, dataLen);
    if (!tga) return fail("out of memory");
    bool ok = false;
    if (tga->status != TGA_OK) {
        // Bytes that matched no signature also end up here, so the default message speaks of an
        // unrecognised format, not of a damaged TGA.
        switch (tga->status) {
        case TGA_INDEXED_COLOR:
            fail("unrecognised image format (colour-mapped TGA is not supported)");
            break;
        case TGA_READ_ERROR:
            fail("TGA pixel data is shorter than its header says");
            break;
        case TGA_MEMORY_ERROR:
            fail("unrecognised image format");
            break;
        default:
            fail("unrecognised image format");
            break;
        }
    } else {
        const int depth = tga->pixelDepth;
        PF format = PF::NONE;
        // Types 2 and 10 are read as colour, type 3 as 8-bit grey. Any other pairing of type and
        // depth leaves NONE and is refused below.
        if (tga->type == 2 || tga->type == 10) {
            format = depth == 32 ? PF::RGBA8888 : depth == 24 ? PF::RGB888 : depth == 16 ? PF::RGB5A1 : PF::NONE;
        } else if (tga->type == 3 && depth == 8) {
            format = PF::I8;
        }
        if (format == PF::NONE) {
            fail("unsupported TGA pixel depth " + std::to_string(depth));
        } else if (checkDecodedSize(tga->width, tga->height, depth / 8)) {
            // The size was checked once more just before this, now with the values the loader
            // reports, since these are what the image stores.
            _renderFormat = format;
            _width = tga->width;
            _height = tga->height;
            // Takes over the loader's buffer without a copy. Clearing the loader's pointer keeps
            // tgaDestroy from releasing it; from here on releaseData frees it.
            _data = tga->imageData;
            tga->imageData = nullptr;
            // The first factor is widened, so the whole product is computed in 64 bits: 10 × 10
            // pixels at 24 bits give 2400 / 8 = 300 bytes.
            _dataLen = int64_t(_width) * _height * depth / 8;
            _fileType = Format::TGA;
            _hasPremultipliedAlpha = false;
            ok = true;
        }
    }
    // Reached after success and failure alike: fail only records the text, so no branch above
    // returns early and leaks the loader's object.
    tgaDestroy(tga);
    return ok;
}

// --- PVR -----------------------------------------------------------------------------------------

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen) {
    std::string v2Error;
    if (initWithPVRv2Data(data, dataLen)) return true;
    v2Error = _error;
    // A version-2 attempt that failed late leaves its packed copy in _data. The version-3 path
    // assigns _data without freeing it, so the copy would leak.
    releaseData();
    _numberOfMipmaps = 0;
    if (initWithPVRv3Data(data, dataLen)) return true;
    // A version-2 file explains itself better than the version-3 refusal.
    if (dataLen >= 52 && memcmp(data + 44, "PVR!", 4) == 0) _error = v2Error;
    return false;
}

// Walks the levels of a PVR file in `_data` (from `offset` 0 to `available`), pointing the
// entries at them or decoding them when the device lacks their format.
bool Image::walkPVRLevels(int levelLimit, bool byDataLength, int64_t available, int kindValue, int bitsPerPixel) {
    // The kind arrives as an int because the enum is local to this source file and the class
    // declaration cannot name it.
    const PvrLevelKind kind = PvrLevelKind(kindValue);
    int64_t offset = 0;
    int w = _width, h = _height;
    // A compressed kind paired with an uncompressed _renderFormat means the device cannot take the
    // blocks. The caller must therefore set _renderFormat, as well as _data, _width and _height,
    // before the walk.
    const bool decodePvrtc =
        (kind == PvrLevelKind::Pvrtc2 || kind == PvrLevelKind::Pvrtc4) && _renderFormat == PF::RGBA8888;
    const bool decodeEtc = kind == PvrLevelKind::Etc1 && _renderFormat == PF::RGB888;
    // Also tells failWalk how many decoded buffers to free, so it grows only after an entry is
    // complete.
    _numberOfMipmaps = 0;
    // A failure after some levels were decoded frees their buffers (the packed copy goes with
    // the image's data).
    auto failWalk = [&](const std::string& why) {
        if (decodePvrtc || decodeEtc)
            for (int i = 0; i < _numberOfMipmaps; ++i) {
                free(_mipmaps[i].address);
                _mipmaps[i] = MipmapInfo();
            }
        _numberOfMipmaps = 0;
        return fail(why);
    };
    // Version 2 states a byte length and is walked until that is used up; version 3 states a level
    // count. The limit inside the loop protects the fixed-size _mipmaps array in both modes.
    for (int level = 0; byDataLength ? offset < available : level < levelLimit; ++level) {
        if (level >= MIPMAP_MAX) return failWalk("PVR file holds more than " + std::to_string(MIPMAP_MAX) + " levels");
        // A plain level is measured as blocks of one pixel with the format's own bit depth; the
        // compressed kinds override these values.
        int64_t blockSize = 1, blocksWide = w, blocksHigh = h;
        int bpp = bitsPerPixel;
        if (kind == PvrLevelKind::Pvrtc2) {
            blockSize = 32;
            blocksWide = w / 8;
            blocksHigh = h / 4;
            bpp = 2;
        } else if (kind == PvrLevelKind::Pvrtc4 || kind == PvrLevelKind::Etc1) {
            blockSize = 16;
            blocksWide = w / 4;
            blocksHigh = h / 4;
            bpp = 4;
        }
        // PVRTC stores at least 2 × 2 blocks. At 4 bits, an 8 × 8 level has 2 × 2 blocks of 16 × 4
        // / 8 = 8 bytes, 32 in all, and a 4 × 4 level still takes 32.
        const int64_t size =
            std::max<int64_t>(blocksWide, 2) * std::max<int64_t>(blocksHigh, 2) * (blockSize * bpp / 8);
        // ETC1 sides need not be multiples of 4, so the blocks the decoder reads are checked as
        // well: 10 / 4 counts 2 blocks, while 10 pixels span 3.
        if (offset + size > available || (kind == PvrLevelKind::Etc1 && offset + blockLevelSize(w, h, 8) > available))
            return failWalk("PVR level " + std::to_string(level) + " needs " + std::to_string(size) + " bytes, " +
                            std::to_string(available - offset) + " left");
        // Applies whether or not the device takes PVRTC. Halving a power of two gives another one,
        // and 1 stays 1, so level 0 decides for the whole chain.
        if ((decodePvrtc || kind == PvrLevelKind::Pvrtc2 || kind == PvrLevelKind::Pvrtc4) &&
            (!isPowerOfTwo(uint32_t(w)) || !isPowerOfTwo(uint32_t(h))))
            return failWalk("PVRTC level sides must be powers of two");
        if (decodePvrtc || decodeEtc) {
            // PVRTC decodes to four bytes per pixel and ETC1 to three, matching the RGBA8888 and
            // RGB888 that devicePixelFormat substitutes.
            const int64_t outLen = int64_t(w) * h * (decodePvrtc ? 4 : 3);
            auto* out = static_cast<unsigned char*>(malloc(size_t(outLen)));
            if (!out) return failWalk("out of memory");
            if (decodePvrtc) {
                pvrtcDecompress(_data + offset, out, w, h, kind == PvrLevelKind::Pvrtc2);
            } else if (etc1DecodeImage(_data + offset, out, unsigned(w), unsigned(h), 3, unsigned(w) * 3) != 0) {
                // This buffer is not in _mipmaps yet, so failWalk would miss it.
                free(out);
                return failWalk("ETC1 decoding failed");
            }
            // Levels already decoded own their buffers; the packed copy goes after the walk.
            _mipmaps[level].address = out;
            _mipmaps[level].len = int(outLen);
        } else {
            // Undecoded levels stay inside the packed copy and own nothing, so releaseData frees
            // them with _data.
            _mipmaps[level].address = _data + offset;
            _mipmaps[level].len = int(size);
        }
        ++_numberOfMipmaps;
        // Moves by the stored size, not the decoded one, because the next level is read from the
        // packed copy.
        offset += size;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // Reached by a version-2 file whose level length is 0; version 3 refuses a zero count before
    // the walk.
    if (_numberOfMipmaps == 0) return failWalk("PVR file holds no levels");
    if (decodePvrtc || decodeEtc) {
        // The packed copy is needed until the last level is decoded. Setting _unpack then makes
        // releaseData free each level's buffer; _data becomes another name for level 0, and
        // _dataLen covers that level alone.
        free(_data);
        _unpack = true;
        _data = _mipmaps[0].address;
        _dataLen = _mipmaps[0].len;
    }
    return true;
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 52 || memcmp(data + 44, "PVR!", 4) != 0) return fail("not a PVR version 2 file");
    _hasPremultipliedAlpha = isPVRImagesHavePremultipliedAlpha();
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    // Only the low byte selects the pixel format; the other bits of the word are ignored here.
    const unsigned code = readLE32(data + 16) & 0xFF;
    const uint32_t levelBytes = readLE32(data + 20);
    // A side of 0 is not a power of two and stops here too; on a device without this restriction
    // checkDecodedSize catches it below.
    if (!supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
        return fail("PVR sides must be powers of two on this device");
    auto it = pvr2Formats().find(code);
    if (it == pvr2Formats().end()) return fail("unsupported PVR version 2 pixel format " + std::to_string(code));
    if (code == 0x1A && !supportsBGRA()) return fail("BGRA8888 PVR images are not supported by this device");
    // The table entry looked up next describes the format after any replacement. Its bit depth
    // matters just for plain levels, whose format is not replaced; walkPVRLevels uses its own
    // depth for the compressed kinds.
    const PF format = devicePixelFormat(it->second);
    const auto& table = Texture2D::getPixelFormatInfoMap();
    auto info = table.find(format);
    if (info == table.end()) return fail("PVR pixel format has no texture format");
    // Four bytes per pixel is the most any format in the PVR tables takes, so narrower ones are
    // measured as if they were that wide.
    if (!checkDecodedSize(width, height, 4)) return false;
    // dataLen is at least 52 at this point, so the difference cannot be negative.
    if (int64_t(levelBytes) > dataLen - 52)
        return fail("PVR header promises " + std::to_string(levelBytes) + " bytes of levels, the file holds " +
                    std::to_string(dataLen - 52));

    _renderFormat = format;
    _width = int(width);
    _height = int(height);
    // Everything behind the header is copied, but the walk is bounded by levelBytes, so trailing
    // bytes are not taken for levels.
    _dataLen = dataLen - 52;
    _data = static_cast<unsigned char*>(malloc(size_t(_dataLen > 0 ? _dataLen : 1)));
    if (!_data) return fail("out of memory");
    memcpy(_data, data + 52, size_t(_dataLen));
    const PvrLevelKind kind = code == 0x18   ? PvrLevelKind::Pvrtc2
                              : code == 0x19 ? PvrLevelKind::Pvrtc4
                                             : PvrLevelKind::Plain;
    // Walks by byte length, in which mode the level limit of 0 is not consulted. On failure the
    // packed copy stays in _data, and initWithPVRData releases it.
    if (!walkPVRLevels(0, true, levelBytes, int(kind), info->second.bpp)) return false;
    _fileType = Format::PVR;
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen) {
    static const unsigned char kVersion[4] = {0x50, 0x56, 0x52, 0x03};
    if (dataLen < 52 || memcmp(data, kVersion, 4) != 0) return fail("not a PVR file");
    const uint64_t pixelFormat = readLE64(data + 8);
    auto it = pvr3Formats().find(pixelFormat);
    if (it == pvr3Formats().end()) return fail("unsupported PVR version 3 pixel format");
    // Compares the file's own format id, because devicePixelFormat passes BGRA8888 through
    // unchanged and has no substitute for it.
    if (pixelFormat == kPvr3BGRA8888 && !supportsBGRA())
        return fail("BGRA8888 PVR images are not supported by this device");
    const PF format = devicePixelFormat(it->second);
    const auto& table = Texture2D::getPixelFormatInfoMap();
    auto info = table.find(format);
    if (info == table.end()) return fail("PVR pixel format has no texture format");

    if (readLE32(data + 4) & 2) _hasPremultipliedAlpha = true;
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t levels = readLE32(data + 44);
    const uint32_t metadata = readLE32(data + 48);
    if (!checkDecodedSize(width, height, 4)) return false;
    if (levels == 0) return fail("PVR file holds no levels");
    // Refused before the cast to int below and before anything is allocated.
    if (levels > uint32_t(MIPMAP_MAX))
        return fail("PVR file claims " + std::to_string(levels) + " levels, at most " + std::to_string(MIPMAP_MAX));
    if (int64_t(metadata) > dataLen - 52) return fail("PVR metadata runs past the end of the file");

    _renderFormat = format;
    _width = int(width);
    _height = int(height);
    // With 100 bytes of metadata, level 0 starts at 52 + 100 = 152 in the file. The metadata check
    // above keeps this length from going negative.
    _dataLen = dataLen - 52 - int64_t(metadata);
    _data = static_cast<unsigned char*>(malloc(size_t(_dataLen > 0 ? _dataLen : 1)));
    if (!_data) return fail("out of memory");
    memcpy(_data, data + 52 + metadata, size_t(_dataLen));
    PvrLevelKind kind = PvrLevelKind::Plain;
    // The ids are the ones in pvr3Formats. The PVRTC variants with and without alpha share a block
    // layout, so two ids lead to one kind.
    if (pixelFormat == 0 || pixelFormat == 1)
        kind = PvrLevelKind::Pvrtc2;
    else if (pixelFormat == 2 || pixelFormat == 3)
        kind = PvrLevelKind::Pvrtc4;
    else if (pixelFormat == 6)
        kind = PvrLevelKind::Etc1;
    // Walks by count, with levels between 1 and MIPMAP_MAX at this point; bytes left after the
    // last level are ignored.
    if (!walkPVRLevels(int(levels), false, _dataLen, int(kind), info->second.bpp)) return false;
    _fileType = Format::PVR;
    return true;
}

} // namespace gx
