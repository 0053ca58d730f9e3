// zlib and gzip streams through the engine's inflater.

#include "FuzzSupport.h"

#include "engine/files/ZipUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    gx::ZipUtils::setMaxInflatedSize(8 * 1024 * 1024);
    unsigned char* out = nullptr;
    // A tiny first buffer makes the growing path run too.
    const ssize_t n = gx::ZipUtils::inflateMemoryWithHint(data, static_cast<ssize_t>(size), &out, 16);
    // (An empty stream inflates to 0 bytes, with or without a buffer.)
    GX_FUZZ_CHECK(n == 0 || out != nullptr);
    GX_FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) <= gx::ZipUtils::getMaxInflatedSize());
    if (out != nullptr) {
        unsigned sum = 0;
        for (ssize_t i = 0; i < n; ++i) sum += out[i];
        (void)sum;
    }
    std::free(out);
    return 0;
}
