// Writing images back out as PNG (libpng) or JPEG (libjpeg).

#include "engine/renderer/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace gx {

namespace {

// Returns the extension with its dot, lowering only A to Z, so the locale plays no part. A dot
// before the last slash belongs to a folder name: in "shots/v1.2/frame" the dot is at 8 and the
// slash at 10, so the result is empty.
std::string lowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string extension = path.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// Rows of RGB or RGBA bytes from the image's RGBA8888 or RGB888 pixels.
std::vector<unsigned char> convertPixels(const unsigned char* data, int width, int height, bool sourceHasAlpha,
                                         bool keepAlpha) {
    // Widened before multiplying, so a large image does not overflow int. saveToFile has already
    // checked that both sizes are positive and data is long enough.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t inStride = sourceHasAlpha ? 4 : 3;
    const size_t outStride = keepAlpha ? 4 : 3;
    std::vector<unsigned char> out(pixels * outStride);
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* in = data + i * inStride;
        unsigned char* o = &out[i * outStride];
        o[0] = in[0];
        o[1] = in[1];
        o[2] = in[2];
        // Alpha is dropped, not blended, when it is not kept; a source without alpha becomes fully
        // opaque.
        if (keepAlpha) o[3] = sourceHasAlpha ? in[3] : 255;
    }
    return out;
}

// With no handlers passed in, libpng's default error handler prints its message and jumps back to
// the setjmp below, so the caller gets only a general text. Closing the file is left to the
// caller.
bool writePng(FILE* file, const unsigned char* pixels, int width, int height, bool alpha, std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        *error = "cannot start the PNG writer";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *error = "cannot start the PNG writer";
        return false;
    }
    // Built before setjmp, so a later longjmp cannot skip its construction and the error return
    // still frees it.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "PNG writing failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const size_t stride = static_cast<size_t>(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * stride);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct JpegErrorManager {
    // Must stay first: libjpeg hands back a jpeg_error_mgr pointer, and jpegSaveErrorExit casts it
    // to the whole struct.
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit, which ends the process. It must not return to libjpeg, so
// it formats the message and jumps to the setjmp in writeJpeg.
void jpegSaveErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    longjmp(manager->jump, 1);
}

bool writeJpeg(FILE* file, const unsigned char* rgb, int width, int height, std::string* error) {
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegSaveErrorExit;
    errors.message[0] = '\0';
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        *error = std::string("JPEG writing failed: ") + errors.message;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so they come after it; the quality call follows
    // because it replaces tables the defaults set.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool Image::saveToFile(const std::string& path, bool isToRGB) {
    const bool hasAlpha = _renderFormat == Texture2D::PixelFormat::RGBA8888;
    if (!_data || _width <= 0 || _height <= 0 || _numberOfMipmaps > 1 ||
        (!hasAlpha && _renderFormat != Texture2D::PixelFormat::RGB888))
        return fail("only uncompressed RGBA8888 or RGB888 images can be saved");
    // Counted in 64 bits: 40000 by 40000 RGBA needs 6,400,000,000 bytes, past a 32-bit int. Longer
    // data is accepted and its tail ignored.
    const int64_t needed = int64_t(_width) * _height * (hasAlpha ? 4 : 3);
    if (_dataLen < needed) return fail("image data is shorter than its size");

    const std::string extension = lowerExtension(path);
    const bool png = extension == ".png";
    const bool jpeg = extension == ".jpg" || extension == ".jpeg";
    if (!png && !jpeg) return fail("cannot save as '" + extension + "': only .png, .jpg and .jpeg are written");

    const bool keepAlpha = png && !isToRGB;
    const std::vector<unsigned char> pixels = convertPixels(_data, _width, _height, hasAlpha, keepAlpha);

    // Opening with "wb" empties an existing file, so the checks on the image and the extension
    // come before it.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail("cannot open '" + path + "' for writing");
    std::string error;
    bool written = png ? writePng(file, pixels.data(), _width, _height, keepAlpha, &error)
                       : writeJpeg(file, pixels.data(), _width, _height, &error);
    if (std::ferror(file)) {
        written = false;
        if (error.empty()) error = "cannot write '" + path + "'";
    }
    // fclose flushes buffered bytes and can be the first call to notice a full disk. It runs after
    // a failure too, keeping the earlier message.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = "cannot write '" + path + "'";
    }
    if (!written) {
        // Removes the partial file, even where it has replaced an older one.
        std::remove(path.c_str());
        return fail(error);
    }
    _error.clear();
    return true;
}

} // namespace gx
