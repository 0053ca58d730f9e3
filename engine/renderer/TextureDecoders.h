#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

// The engine's own block and Targa decoders behind Image (PKM/ETC1, DDS/S3TC,
// KTX/ATITC, PVR/PVRTC and TGA). They read only the bytes they are given:
// callers check that the blocks of a level are all there before decoding it.

/** Whether 16 bytes form a valid PKM header (magic, format 0, encoded sizes within a block). */
bool etc1PkmIsValid(const unsigned char* header);

/**
 * Decodes ETC1 blocks (row by row, 8 bytes each, the image rounded up to whole 4x4 blocks) into
 * out with pixelSize 3 (RGB888) or 2 (RGB565, little-endian) and the given row stride. 0 on
 * success, -1 for another pixel size.
 */
int etc1DecodeImage(const unsigned char* in, unsigned char* out, unsigned width, unsigned height, unsigned pixelSize,
                    unsigned stride);

enum class S3TCDecodeFlag { DXT1 = 1, DXT3 = 3, DXT5 = 5 };
enum class ATITCDecodeFlag { ATC_RGB = 1, ATC_EXPLICIT_ALPHA = 3, ATC_INTERPOLATED_ALPHA = 5 };

/** Bytes of the blocks covering a width x height level: ((w + 3) / 4) * ((h + 3) / 4) * blockSize. */
int64_t blockLevelSize(int64_t width, int64_t height, int64_t blockSize);

/**
 * Decodes the whole 4x4 blocks of one level into RGBA8888 pixels (width * height * 4 bytes; pixels
 * of partial edge blocks are left as they are). The input holds blockLevelSize bytes.
 */
void s3tcDecode(const unsigned char* blocks, unsigned char* out, int width, int height, S3TCDecodeFlag kind);
void atitcDecode(const unsigned char* blocks, unsigned char* out, int width, int height, ATITCDecodeFlag kind);

/**
 * Decompresses one PVRTC level (2 or 4 bits per pixel, power-of-two sides) into RGBA8888 pixels
 * (width * height * 4 bytes). The input holds max(w / blockWidth, 2) * max(h / 4, 2) blocks of
 * 8 bytes, blockWidth being 8 for 2 bpp and 4 for 4 bpp.
 */
void pvrtcDecompress(const unsigned char* blocks, unsigned char* out, int width, int height, bool twoBitMode);

/** What tgaLoadBuffer found. */
enum TgaStatus : int32_t {
    TGA_OK = 0,
    TGA_READ_ERROR = 2,       // pixel data shorter than the header promises
    TGA_INDEXED_COLOR = 3,    // colour-mapped images are not supported
    TGA_MEMORY_ERROR = 4,     // header shorter than 18 bytes, or no memory
    TGA_UNSUPPORTED_TYPE = 5, // another image type, depth or size
};

/** A Targa image: pixels top row first once flipped (bytes RGB(A), grey, or 16-bit as stored). */
struct TgaImage {
    int32_t status = TGA_OK;
    unsigned char type = 0;
    unsigned char pixelDepth = 0;
    int16_t width = 0;
    int16_t height = 0;
    unsigned char* imageData = nullptr; // malloc'ed; owned by the record until taken
    int32_t flipped = 0;
};

/**
 * Reads a Targa file of type 2 (true colour), 3 (grey) or 10 (run-length true colour): the header,
 * the pixels after the image id and colour map, BGR turned to RGB. Null for null input; otherwise a
 * record (free with tgaDestroy) whose status says whether it worked.
 */
TgaImage* tgaLoadBuffer(const unsigned char* buffer, int64_t length);
void tgaDestroy(TgaImage* image);

} // namespace gx
