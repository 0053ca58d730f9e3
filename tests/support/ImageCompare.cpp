/*
 * Stores, loads and compares RGBA pictures for rendering tests. compareWithGolden ties the parts
 * together: it loads the golden file, hands both pictures to compareImages, and on a mismatch
 * saves what a person needs to see the difference. With the update variable set it writes the
 * golden file instead and compares nothing. Failures come back as false, an empty image or a
 * CompareResult whose ok() is false, with the reason in its message.
 */
#include "support/ImageCompare.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace gx::test {

void RGBAImage::fill(int x, int y, int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    // The loops stop at the right and bottom edges and the check inside skips negative positions,
    // so a rectangle may overhang: x = -2 with w = 5 paints columns 0 to 2.
    for (int yy = y; yy < y + h && yy < height; ++yy)
        for (int xx = x; xx < x + w && xx < width; ++xx) {
            if (xx < 0 || yy < 0) continue;
            unsigned char* p = at(xx, yy);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
}

bool writePng(const std::string& path, const RGBAImage& image) {
    if (image.empty()) return false;
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Also reached when only the info struct could not be made, so info is passed on only if
        // it exists.
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(fp);
        return false;
    }
    // With no error handler given, libpng reports a failure in the calls below by jumping back
    // here with a nonzero value; both structs and the file are then released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a write error may show only here.
    return std::fclose(fp) == 0;
}

RGBAImage readPng(const std::string& path) {
    png_image img;
    // libpng's simplified read needs a zeroed struct with its version set before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return RGBAImage();
    img.format = PNG_FORMAT_RGBA;
    RGBAImage out(static_cast<int>(img.width), static_cast<int>(img.height));
    // A row stride of 0 means tightly packed rows, the layout RGBAImage uses.
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return RGBAImage();
    }
    return out;
}

CompareResult compareImages(const RGBAImage& actual, const RGBAImage& expected, int tolerance) {
    CompareResult result;
    // Two empty images have equal sizes but still fail, so a picture that was never read cannot
    // pass.
    if (actual.width != expected.width || actual.height != expected.height || actual.empty()) {
        result.message = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                         " differs from expected " + std::to_string(expected.width) + "x" +
                         std::to_string(expected.height);
        return result;
    }
    result.sizeMatches = true;
    for (size_t i = 0; i < actual.pixels.size(); i += 4) {
        // A pixel counts once, by its worst channel: differences of 2, 0, 5 and 0 give 5, which
        // passes at tolerance 5 and fails at 4.
        int worst = 0;
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(actual.pixels[i + c]) - int(expected.pixels[i + c])));
        result.maxChannelDiff = std::max(result.maxChannelDiff, worst);
        if (worst > tolerance) ++result.pixelsOverTolerance;
    }
    result.message = std::to_string(result.pixelsOverTolerance) + " pixels differ by more than " +
                     std::to_string(tolerance) + " (largest channel difference " +
                     std::to_string(result.maxChannelDiff) + ")";
    return result;
}

CompareResult compareWithGolden(const RGBAImage& actual, const std::string& goldenPath, int tolerance,
                                const std::string& outDir, const std::string& name) {
    const char* update = std::getenv("GX_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        CompareResult result;
        // sizeMatches carries the outcome of the write; as no pixel is counted, ok() is true
        // exactly when the file was written.
        result.sizeMatches = writePng(goldenPath, actual);
        result.message =
            result.sizeMatches ? "golden image written to " + goldenPath : "could not write golden image " + goldenPath;
        return result;
    }

    const RGBAImage expected = readPng(goldenPath);
    CompareResult result;
    if (expected.empty()) {
        // sizeMatches stays false here, so the actual image is still saved below but no difference
        // image is made.
        result.message = "golden image " + goldenPath + " is missing or unreadable";
    } else {
        result = compareImages(actual, expected, tolerance);
    }
    if (result.ok()) return result;

    ::mkdir(outDir.c_str(), 0755);
    const std::string actualPath = outDir + "/" + name + ".actual.png";
    writePng(actualPath, actual);
    result.message += "; actual image written to " + actualPath;
    // Both images are read at the same coordinates, which needs equal sizes.
    if (result.sizeMatches) {
        RGBAImage diff(actual.width, actual.height);
        for (int y = 0; y < actual.height; ++y)
            for (int x = 0; x < actual.width; ++x) {
                const unsigned char* a = actual.at(x, y);
                const unsigned char* e = expected.at(x, y);
                int worst = 0;
                for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(e[c])));
                unsigned char* d = diff.at(x, y);
                if (worst > tolerance) {
                    d[0] = 255;
                    d[1] = 0;
                    d[2] = 0;
                } else {
                    // A quarter of the expected value is at most 63, so full red stands out.
                    d[0] = static_cast<unsigned char>(e[0] / 4);
                    d[1] = static_cast<unsigned char>(e[1] / 4);
                    d[2] = static_cast<unsigned char>(e[2] / 4);
                }
                // Opaque whatever the inputs' alpha, so marks on transparent areas can be seen.
                d[3] = 255;
            }
        const std::string diffPath = outDir + "/" + name + ".diff.png";
        writePng(diffPath, diff);
        result.message += ", difference image to " + diffPath;
    }
    return result;
}

RGBAImage fromBottomUpRows(int width, int height, const unsigned char* rows) {
    RGBAImage out(width, height);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.at(0, y), rows + static_cast<size_t>(height - 1 - y) * stride, stride);
    return out;
}

} // namespace gx::test
