/*
 * Turns raw pixels into JPEG, TIFF and WebP files held in memory, wraps bytes in a GXZ container,
 * and repairs the checksum of a PNG chunk edited by hand. Each function stands alone and shares no
 * state. JPEG and WebP are encoded straight to a library-allocated buffer, which is copied into
 * the result and then freed, while TIFF goes through a temporary file that is read back and
 * removed.
 */
#include "ImageTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

namespace gx::test {

Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, int quality, bool progressive) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // A null buffer with size 0 makes libjpeg allocate the output itself and grow it as needed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Must follow jpeg_set_defaults, which sets the first component to 2x2 sampling for colour
    // images and would overwrite these values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // No chroma subsampling: flat blocks then decode within a level or two.
    cinfo.comp_info[0].h_samp_factor = 1;
    cinfo.comp_info[0].v_samp_factor = 1;
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, so this offset moves down one row per pass
        // and the loop ends.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    // jpeg_destroy_compress leaves the memory destination's buffer to the caller.
    free(buffer);
    return out;
}

Bytes encodeTiff(int width, int height, int components, const Bytes& pixels, int rowsPerStrip, bool lzw) {
    char path[] = "/tmp/gx_tiff_XXXXXX";
    // mkstemp creates the file to reserve a unique name; libtiff then reopens it by path.
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    TIFF* tif = TIFFOpen(path, "w");
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(components));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, components >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // The last strip may be shorter: 10 rows at 3 per strip give strips of 3, 3, 3 and 1.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // RGB photometric accounts for three samples, so the fourth has to be declared as alpha.
    if (components == 4) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tif, const_cast<unsigned char*>(pixels.data() + size_t(y) * width * components), y, 0);
    // Closing writes the pending strip and the directory, so it must precede the read.
    TIFFClose(tif);
    Bytes out;
    if (FILE* f = fopen(path, "rb")) {
        unsigned char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
        fclose(f);
    }
    unlink(path);
    return out;
}

Bytes encodeWebp(int width, int height, const Bytes& rgba, bool lossless) {
    uint8_t* output = nullptr;
    // Lossless mode uses the library defaults, which may change the colour of fully transparent
    // pixels.
    size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                           : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 100.0f, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

Bytes gxzWrap(const Bytes& data) {
    Bytes out = {'G', 'X', 'Z', '!', 0, 0, 0, 0, 0, 0, 0, 0};
    // The unpacked length is stored big-endian: 300 bytes give 0, 0, 1, 44.
    const uint32_t n = uint32_t(data.size());
    out.push_back(uint8_t(n >> 24));
    out.push_back(uint8_t(n >> 16));
    out.push_back(uint8_t(n >> 8));
    out.push_back(uint8_t(n));
    const Bytes z = zlibWrap(data);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

void fixPngChunkCrc(Bytes& png, size_t chunkOffset) {
    const uint32_t length = (uint32_t(png[chunkOffset]) << 24) | (uint32_t(png[chunkOffset + 1]) << 16) |
                            (uint32_t(png[chunkOffset + 2]) << 8) | png[chunkOffset + 3];
    // The CRC covers type and data but not the length. For a 13-byte chunk at offset 8, it spans
    // bytes 12 to 28 and is stored at 29.
    const uLong crc = crc32(0, png.data() + chunkOffset + 4, uInt(length + 4));
    const size_t at = chunkOffset + 8 + length;
    png[at] = uint8_t(crc >> 24);
    png[at + 1] = uint8_t(crc >> 16);
    png[at + 2] = uint8_t(crc >> 8);
    png[at + 3] = uint8_t(crc);
}

} // namespace gx::test
