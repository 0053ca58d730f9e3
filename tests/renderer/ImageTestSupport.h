#pragma once

// Encoders for test images, written with the same libraries the engine reads
// with, so every test builds its input in memory.

#include <cstdint>
#include <string>
#include <vector>

#include "support/Deflate.h"
#include "support/PngEncode.h"
#include "support/TempFolder.h"

namespace gx::test {

using Bytes = std::vector<unsigned char>;

// RGB (components 3) or greyscale (components 1) pixels.
Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, int quality = 100,
                 bool progressive = false);
// RGBA pixels (unassociated alpha) or RGB; uncompressed strips of rowsPerStrip rows.
Bytes encodeTiff(int width, int height, int components, const Bytes& pixels, int rowsPerStrip = 1, bool lzw = false);
Bytes encodeWebp(int width, int height, const Bytes& rgba, bool lossless);

// The engine's GXZ container around a zlib stream (zlibWrap and gzipWrap come from support/Deflate.h).
Bytes gxzWrap(const Bytes& data);

// Recomputes the CRC of the PNG chunk that starts (length field) at offset.
void fixPngChunkCrc(Bytes& png, size_t chunkOffset);

} // namespace gx::test
