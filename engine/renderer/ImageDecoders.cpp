// PNG, JPEG, TIFF and WebP decoding through their libraries, all from memory.
//
// libpng and libjpeg report fatal errors by longjmp. The functions that set
// the jump point hold only plain C data (no objects with destructors, which a
// longjmp would skip); everything allocated is reachable from a plain result
// record that outlives the jump, so the caller frees it on failure.
#include "engine/renderer/Image.h"

#include "engine/base/Log.h"

#include <cstdarg>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

namespace gx {

namespace {

// Room for one library message.
constexpr size_t kMessageSize = 256;

// What a library decode produces; plain data only (see above).
struct DecodeResult {
    // Allocated with malloc and owned by whoever holds the record: adoptDecoded either moves it
    // into the image or frees it. Stays null until a decoder reaches its allocation.
    unsigned char* data;
    // Bytes in data, rows packed without padding: width * height * channels, so 10 x 4 pixels with
    // 3 channels take 120.
    int64_t dataLen;
    int width;
    int height;
    int channels;
    // An empty string means no error has been reported yet. The TIFF code and adoptDecoded test
    // the first character for that.
    char message[kMessageSize];
};

void setMessage(DecodeResult* r, const char* text) {
    snprintf(r->message, kMessageSize, "%s", text);
}

// --- PNG -------------------------------------------------------------------

struct PngSource {
    // Borrowed, not copied: the input has to stay alive until the decode ends.
    const unsigned char* data;
    size_t size;
    // Next unread byte. It never passes size, which keeps the subtraction in pngReadCallback from
    // wrapping.
    size_t offset;
    DecodeResult* result;
};

void pngReadCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // libpng expects exactly length bytes, so a short read can't be reported through a return
    // value. png_error does not return: it goes through pngErrorCallback back to the jump point in
    // decodePng.
    if (length > src->size - src->offset) png_error(png, "pngReaderCallback failed");
    memcpy(out, src->data + src->offset, length);
    src->offset += length;
}

// Must not return, since libpng relies on the error handler leaving. The text is copied into the
// result record first, because the record outlives the jump.
void pngErrorCallback(png_structp png, png_const_charp message) {
    auto* result = static_cast<DecodeResult*>(png_get_error_ptr(png));
    snprintf(result->message, kMessageSize, "PNG: %s", message);
    png_longjmp(png, 1);
}

void pngWarningCallback(png_structp, png_const_charp) {}

// Limits handed in from the image: the budget is checked here, before the
// pixel buffer exists.
struct DecodeLimits {
    int64_t maxBytes;
    int maxDimension;
};

// Refuses an image before its pixels are allocated and leaves the reason in r->message. With 4
// bytes per pixel, 100 x 50 counts as 20000 bytes against maxBytes. The caller still has to
// release its own library state on false.
bool checkLimits(const DecodeLimits& limits, int64_t width, int64_t height, int64_t bytesPerPixel, DecodeResult* r) {
    if (width <= 0 || height <= 0) {
        snprintf(r->message, kMessageSize, "image has no pixels (%lld x %lld)", (long long)width, (long long)height);
        return false;
    }
    // Runs before the multiplication below, so that neither factor there is larger than
    // maxDimension.
    if (width > limits.maxDimension || height > limits.maxDimension) {
        snprintf(r->message, kMessageSize, "image dimensions %lld x %lld exceed the limit of %d", (long long)width,
                 (long long)height, limits.maxDimension);
        return false;
    }
    if (width * height * bytesPerPixel > limits.maxBytes) {
        snprintf(r->message, kMessageSize, "decoded image of %lld bytes exceeds the limit of %lld",
                 (long long)(width * height * bytesPerPixel), (long long)limits.maxBytes);
        return false;
    }
    return true;
}

// Deflate expands at most about 1032:1; a header promising more raw bytes
// than the whole file could inflate to is a lie (or a bomb).
constexpr int64_t kMaxDeflateRatio = 1100;

// Reads the header, sets up conversions to 8-bit samples, checks the limits and only then
// allocates and reads. On failure r->data and *rowsOut may already be allocated, and the caller
// frees both. The row table is also the caller's to free on success.
bool decodePng(const unsigned char* data, size_t size, const DecodeLimits& limits, DecodeResult* r,
               png_bytep** rowsOut) {
    PngSource src = {data, size, 0, r};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r, pngErrorCallback, pngWarningCallback);
    if (!png) {
        setMessage(r, "PNG: cannot create the reader");
        return false;
    }
    // Both structs exist before setjmp and are not reassigned afterwards, so their values are
    // still defined when a longjmp lands in the cleanup branch.
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        setMessage(r, "PNG: cannot create the reader");
        return false;
    }
    // From here on each png_error, whether raised by libpng or below, resumes in this branch.
    // Pixels and row table are not freed here, because they hang off r and rowsOut.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Makes png_read_info itself reject an oversized header.
    png_set_user_limits(png, png_uint_32(limits.maxDimension), png_uint_32(limits.maxDimension));
    png_set_read_fn(png, &src, pngReadCallback);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    int colorType = png_get_color_type(png, info);

    // Must come before the conversions below, while the row length still describes the samples as
    // stored. The extra byte is the filter type in front of each row: 100 RGB pixels of 8 bits
    // give 301 bytes, and 50 such rows 15050. A 1000-byte file may claim up to 1000 * 1100 + 4096
    // = 1104096; the constant part leaves room for tiny files.
    const int64_t rawBytes = int64_t(png_get_rowbytes(png, info) + 1) * height;
    if (rawBytes > int64_t(size) * kMaxDeflateRatio + 4096)
        png_error(png, "header promises more pixels than the file can hold");

    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Scales the grey values to the full range, so a 1-bit 1 becomes 255. Setting bitDepth to 8
    // keeps the packing branch below from being chosen; that branch is left for palette images,
    // whose indices need unpacking but no scaling.
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
        bitDepth = 8;
    }
    // Turns a transparency chunk into a real alpha channel: a palette image ends up as RGBA, a
    // grey one as grey plus alpha.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    else if (bitDepth < 8)
        png_set_packing(png);
    // Lets png_read_image merge the passes of an interlaced file into complete rows.
    png_set_interlace_handling(png);
    // Applies the conversions requested above to the info struct. Colour type and row length have
    // to be fetched again after this call, as the earlier values describe the file and not the
    // output.
    png_read_update_info(png, info);
    colorType = png_get_color_type(png, info);

    int channels = 0;
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        channels = 1;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        channels = 4;
        break;
    default:
        png_error(png, "unsupported colour type");
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Confirms one byte per channel. The row pointers and the buffer size below depend on it.
    if (rowBytes != size_t(width) * channels) png_error(png, "unexpected row length");
    // Cleans up by hand instead of calling png_error, which would overwrite the message
    // checkLimits has just written.
    if (!checkLimits(limits, width, height, channels, r)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    r->width = int(width);
    r->height = int(height);
    r->channels = channels;
    r->dataLen = int64_t(rowBytes) * height;
    // Stored in the record at once, so that a jump out of png_read_image leaves the buffer
    // reachable for the caller.
    r->data = static_cast<unsigned char*>(malloc(size_t(r->dataLen)));
    *rowsOut = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!r->data || !*rowsOut) png_error(png, "out of memory");
    // One pointer per row into the single buffer: with rowBytes 40, row 3 starts at byte 120.
    for (png_uint_32 i = 0; i < height; ++i) (*rowsOut)[i] = r->data + i * rowBytes;
    png_read_image(png, *rowsOut);
    // Reads on to the closing chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// --- JPEG ------------------------------------------------------------------

struct JpegError {
    // Has to stay the first member: libjpeg only knows a pointer to this part, and the callbacks
    // cast it back to JpegError.
    jpeg_error_mgr pub;
    jmp_buf jump;
    DecodeResult* result;
};

// Replaces the default handler, which would end the process. It must not return; the message is
// formatted while cinfo is still intact, then control goes to the setjmp in decodeJpeg.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
    snprintf(err->result->message, kMessageSize, "JPEG: %s", buffer);
    gx::log("libjpeg: %s", buffer);
    longjmp(err->jump, 1);
}

// Warnings are not printed. Running out of data is not a warning here: a
// truncated file, or a header claiming more rows than the data holds, would
// otherwise "decode" with grey filler where the pixels are missing.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings; zero and above are trace messages.
    if (level >= 0) return;
    // Other warnings are only counted and decoding carries on. The two codes below abort it.
    cinfo->err->num_warnings++;
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        setMessage(err->result, code == JWRN_JPEG_EOF ? "JPEG: premature end of file"
                                                      : "JPEG: image data ends before the image does");
        longjmp(err->jump, 1);
    }
}

// Delivers 1 channel for greyscale files and 3 for the rest. A buffer already stored in r->data on
// failure is left for the caller to free.
bool decodeJpeg(const unsigned char* data, size_t size, const DecodeLimits& limits, DecodeResult* r) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    // jpeg_std_error fills in every handler, so the overrides have to follow it.
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegEmitMessage;
    err.result = r;
    // Set before the decompressor is created, because creating it can already raise an error.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Reads straight from the caller's memory without taking ownership.
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    // Colour spaces libjpeg cannot convert to RGB, such as CMYK, raise an error in
    // jpeg_start_decompress and arrive at the jump point above.
    if (!grey) cinfo.out_color_space = JCS_RGB;
    // Checked before start, which already allocates per image size.
    if (!checkLimits(limits, cinfo.image_width, cinfo.image_height, grey ? 1 : 3, r)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    // Repeated with the output size and component count that libjpeg settled on, since these
    // determine the buffer below.
    if (!checkLimits(limits, cinfo.output_width, cinfo.output_height, components, r)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    r->width = int(cinfo.output_width);
    r->height = int(cinfo.output_height);
    r->channels = components;
    const size_t rowBytes = size_t(cinfo.output_width) * components;
    r->dataLen = int64_t(rowBytes) * cinfo.output_height;
    r->data = static_cast<unsigned char*>(malloc(size_t(r->dataLen)));
    if (!r->data) {
        setMessage(r, "JPEG: out of memory");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, so the field is both loop counter and
    // index of the row to fill.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = r->data + size_t(cinfo.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            setMessage(r, "JPEG: cannot read scanline");
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
    }
    // Destroying without finishing is allowed and skips whatever follows the last row.
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// --- TIFF ------------------------------------------------------------------

struct TiffSource {
    const unsigned char* data;
    toff_t size;
    toff_t offset;
    DecodeResult* result;
};

// Copies from memory and moves the offset; a return of 0 tells libtiff that the read failed.
tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* src = static_cast<TiffSource*>(handle);
    if (size < 0) return 0;
    const toff_t count = toff_t(size);
    // Requests are taken whole or not at all.
    if (src->offset > src->size || count > src->size - src->offset) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    toff_t done = 0;
    // Copies at most 2 GiB per step: a 5 GiB request takes steps of 2, 2 and 1 GiB.
    const toff_t chunk = toff_t(1) << 31;
    while (done < count) {
        const toff_t n = count - done < chunk ? count - done : chunk;
        memcpy(out + done, src->data + src->offset, size_t(n));
        src->offset += n;
        done += n;
    }
    return size;
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* src = static_cast<TiffSource*>(handle);
    // Unsigned arithmetic makes negative offsets work by wrapping: from the end of a 100-byte
    // file, an offset of -8 gives 92.
    uint64_t target;
    switch (whence) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = src->offset + offset;
        break;
    case SEEK_END:
        target = src->size + offset;
        break; // offset is signed in two's complement
    default:
        return toff_t(-1);
    }
    if (target >= src->size) return toff_t(-1);
    src->offset = target;
    return target;
}

int tiffClose(thandle_t) {
    return 0;
}

toff_t tiffSize(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->size;
}

// Returning 0 says mapping is not available, so libtiff goes through tiffRead and tiffSeek.
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}

void tiffUnmap(thandle_t, tdata_t, toff_t) {}

// Returns instead of jumping, unlike the PNG and JPEG handlers; libtiff then reports failure
// through its return values. The nonzero result marks the error as handled, so the global handler
// is not called as well.
int tiffErrorHandler(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* r = static_cast<DecodeResult*>(user);
    // Keep the first error: later ones are usually its consequences.
    if (r->message[0] == '\0') {
        char text[kMessageSize];
        vsnprintf(text, sizeof text, fmt, ap);
        // The prefix takes 6 characters and the text at most 240, which fits into kMessageSize
        // with the terminator.
        snprintf(r->message, kMessageSize, "TIFF: %.240s", text);
    }
    return 1;
}

int tiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Every strip (or tile) the image needs must lie inside the file, and an
// uncompressed one must hold all of its pixels. libtiff tolerates offset
// tables shorter than the image and fills the gaps itself; an image whose
// pixels are not all in the file is refused instead.
bool checkStriles(TIFF* tif, toff_t fileSize, DecodeResult* r) {
    const bool tiled = TIFFIsTiled(tif) != 0;
    const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    uint32_t height = 0, rowsPerStrip = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // Without this test the loop would run zero times and an image without any data would pass.
    if (count == 0) {
        setMessage(r, "TIFF: no image data");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        int err = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &err);
        const uint64_t bytes = err ? 0 : TIFFGetStrileByteCountWithErr(tif, i, &err);
        // Comparing with fileSize - offset avoids an overflowing sum, and the test before it keeps
        // that difference from wrapping. In a 1000-byte file, 200 bytes at offset 900 are refused
        // because only 100 remain.
        if (err || bytes == 0 || offset > fileSize || bytes > fileSize - offset) {
            snprintf(r->message, kMessageSize, "TIFF: %s %u lies outside the file", tiled ? "tile" : "strip",
                     unsigned(i));
            return false;
        }
        // Only uncompressed data has a stored size that can be predicted from its dimensions.
        if (compression == COMPRESSION_NONE) {
            tmsize_t needed;
            if (tiled) {
                // Tiles at the image edge are stored padded to full size, so one size applies to
                // all of them.
                needed = TIFFTileSize(tif);
            } else {
                const uint32_t firstRow = rowsPerStrip ? i * rowsPerStrip : 0;
                const uint32_t rows =
                    rowsPerStrip && firstRow < height ? std::min(rowsPerStrip, height - firstRow) : height;
                needed = TIFFVStripSize(tif, rows);
            }
            // The size functions return 0 when the size cannot be computed. That is tested before
            // the cast, which would turn a negative value into a huge one.
            if (needed <= 0 || bytes < uint64_t(needed)) {
                snprintf(r->message, kMessageSize, "TIFF: %s %u is shorter than its pixels", tiled ? "tile" : "strip",
                         unsigned(i));
                return false;
            }
        }
    }
    return true;
}

// Lets libtiff convert any layout it supports to 8-bit RGBA, so the result has 4 channels whatever
// the file holds. While copying, raster and r->data exist side by side, so peak memory is about
// twice the decoded size.
bool decodeTiff(const unsigned char* data, size_t size, const DecodeLimits& limits, DecodeResult* r) {
    // libtiff keeps a pointer to this local, so each path out after a successful open closes tif
    // before returning.
    TiffSource src = {data, toff_t(size), 0, r};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        setMessage(r, "TIFF: out of memory");
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffErrorHandler, r);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarningHandler, r);
    // Caps each single allocation inside libtiff, not their sum.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(limits.maxBytes));
    TIFF* tif = TIFFClientOpenExt("file.tif", "r", &src, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                  tiffUnmap, options);
    // The settings are taken over during the open call, so the options can go whether or not it
    // succeeded.
    TIFFOpenOptionsFree(options);
    if (!tif) {
        if (r->message[0] == '\0') setMessage(r, "TIFF: cannot open");
        return false;
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (!checkLimits(limits, width, height, 4, r)) {
        TIFFClose(tif);
        return false;
    }
    if (!checkStriles(tif, src.size, r)) {
        TIFFClose(tif);
        return false;
    }
    const size_t pixels = size_t(width) * height;
    auto* raster = static_cast<uint32_t*>(_TIFFmalloc(tmsize_t(pixels * sizeof(uint32_t))));
    if (!raster) {
        setMessage(r, "TIFF: out of memory");
        TIFFClose(tif);
        return false;
    }
    // Stop at the first error: an image that cannot be read whole fails.
    const int ok = TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 1);
    if (ok) {
        // The pixels move to malloc memory because adoptDecoded releases with free, while the
        // raster belongs to libtiff's own allocator.
        r->data = static_cast<unsigned char*>(malloc(pixels * 4));
        if (r->data) {
            // ABGR words in native order: bytes R, G, B, A on little-endian.
            memcpy(r->data, raster, pixels * 4);
            r->dataLen = int64_t(pixels) * 4;
            r->width = int(width);
            r->height = int(height);
            r->channels = 4;
        } else {
            setMessage(r, "TIFF: out of memory");
        }
    } else if (r->message[0] == '\0') {
        setMessage(r, "TIFF: cannot read the pixels");
    }
    _TIFFfree(raster);
    TIFFClose(tif);
    // Both parts are needed: ok stays true when only the final malloc failed.
    return ok && r->data;
}

} // namespace

// Read anew for each decode, so a changed size limit applies from the next image on.
static DecodeLimits currentLimits() {
    return DecodeLimits{Image::getMaxDecodedSize(), Image::MAX_DIMENSION};
}

static DecodeResult emptyResult() {
    DecodeResult r;
    // The zeros matter: a null data pointer can be freed harmlessly, and an empty message lets the
    // fallback text be used.
    memset(&r, 0, sizeof r);
    return r;
}

// Common end of the PNG, JPEG and TIFF paths. On success the buffer passes to the image and result
// must not free it; on failure a partly filled buffer is released here. Pixel format and alpha
// flag are left for the caller to set.
template <class Decoded>
bool Image::adoptDecoded(bool decoded, Decoded& result, const char* fallbackMessage) {
    if (!decoded) {
        free(result.data);
        return fail(result.message[0] ? result.message : fallbackMessage);
    }
    _data = result.data;
    _dataLen = result.dataLen;
    _width = result.width;
    _height = result.height;
    return true;
}

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
    // The length test comes first because png_sig_cmp reads 8 bytes.
    if (dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return fail("not a PNG file");
    DecodeResult r = emptyResult();
    png_bytep* rows = nullptr;
    const bool ok = decodePng(data, size_t(dataLen), currentLimits(), &r, &rows);
    // The row table only served the decode. Freeing it here covers success and failure alike, as
    // it stays null if never allocated.
    free(rows);
    if (!adoptDecoded(ok, r, "PNG: cannot decode")) return false;
    switch (r.channels) {
    case 1:
        _renderFormat = Texture2D::PixelFormat::I8;
        break;
    case 2:
        _renderFormat = Texture2D::PixelFormat::AI88;
        break;
    case 3:
        _renderFormat = Texture2D::PixelFormat::RGB888;
        break;
    default:
        _renderFormat = Texture2D::PixelFormat::RGBA8888;
        break;
    }
    if (r.channels == 4)
        premultiplyAlpha();
    else
        _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
    DecodeResult r = emptyResult();
    if (!adoptDecoded(decodeJpeg(data, size_t(dataLen), currentLimits(), &r), r, "JPEG: cannot decode")) return false;
    _renderFormat = r.channels == 1 ? Texture2D::PixelFormat::I8 : Texture2D::PixelFormat::RGB888;
    _hasPremultipliedAlpha = false;
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
    DecodeResult r = emptyResult();
    if (!adoptDecoded(decodeTiff(data, size_t(dataLen), currentLimits(), &r), r, "TIFF: cannot decode")) return false;
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    // libtiff's RGBA reader already multiplies colour by alpha, so doing it again would darken
    // translucent pixels.
    _hasPremultipliedAlpha = true;
    return true;
}

// Needs neither jump point nor result record: libwebp reports errors as status codes, so the
// buffer can be freed directly. The image's fields are written only after decoding has succeeded.
bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return fail("WebP: decoder version mismatch");
    if (WebPGetFeatures(data, size_t(dataLen), &config.input) != VP8_STATUS_OK) return fail("WebP: invalid header");
    const int width = config.input.width;
    const int height = config.input.height;
    if (width == 0 || height == 0) return fail("WebP: image has no pixels");
    // Uses the header's dimensions, ahead of the allocation. The 4 stands for the RGBA bytes of
    // each pixel, including files without alpha.
    if (!checkDecodedSize(width, height, 4)) return false;
    const size_t stride = size_t(width) * 4;
    const size_t size = stride * size_t(height);
    auto* buffer = static_cast<unsigned char*>(malloc(size));
    if (!buffer) return fail("WebP: out of memory");
    config.output.colorspace = MODE_RGBA;
    // Makes the decoder write into buffer. For 10 x 4 pixels the stride is 40 and the size 160.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = buffer;
    config.output.u.RGBA.stride = int(stride);
    config.output.u.RGBA.size = size;
    const VP8StatusCode status = WebPDecode(data, size_t(dataLen), &config);
    // Does not release buffer, since it is marked as external memory. It therefore remains valid
    // for the success path and needs its own free on failure.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        free(buffer);
        return fail("WebP: decoding failed (status " + std::to_string(int(status)) + ")");
    }
    _data = buffer;
    _dataLen = ssize_t(size);
    _width = width;
    _height = height;
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = false;
    return true;
}

} // namespace gx
