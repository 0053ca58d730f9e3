// Image decoding: PNG, JPEG, TIFF, WebP, PVR, ETC, S3TC, ATITC, TGA and
// gzip/GXZ-wrapped images, whatever the header claims.

#include "FuzzSupport.h"

#include "engine/renderer/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    // Small images only: a header claiming gigapixels must fail fast.
    gx::Image::setMaxDecodedSize(4 * 1024 * 1024);
    gx::Image image;
    if (image.initWithImageData(data, static_cast<ssize_t>(size))) {
        if (image.getData() == nullptr) {
            // The one image that succeeds without pixels: a compressed
            // texture file declaring 0 levels (a texture refuses it later).
            GX_FUZZ_CHECK(image.getFileType() == gx::Image::Format::ATITC);
            GX_FUZZ_CHECK(image.getNumberOfMipmaps() == 0 && image.getDataLen() == 0);
            return 0;
        }
        GX_FUZZ_CHECK(image.getData() != nullptr);
        GX_FUZZ_CHECK(image.getWidth() > 0 && image.getHeight() > 0);
        GX_FUZZ_CHECK(image.getDataLen() > 0);
        // Touch every byte: a buffer shorter than its stated length shows.
        unsigned sum = 0;
        for (ssize_t i = 0; i < image.getDataLen(); ++i) sum += image.getData()[i];
        (void)sum;
    } else {
        GX_FUZZ_CHECK(image.getData() == nullptr);
    }
    return 0;
}
