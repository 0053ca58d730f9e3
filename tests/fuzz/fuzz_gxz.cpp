// The compressed-texture container ("GXZ!" plain, "GXZp" enciphered).

#include "FuzzSupport.h"

#include "engine/files/ZipUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    gx::ZipUtils::setMaxInflatedSize(8 * 1024 * 1024);
    // A key (the seeds' own) so that the enciphered form is read too.
    static const bool keyed = [] {
        gx::ZipUtils::setGXZEncryptionKey(0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u);
        return true;
    }();
    (void)keyed;
    unsigned char* out = nullptr;
    const int n = gx::ZipUtils::inflateGXZBuffer(data, static_cast<ssize_t>(size), &out);
    if (n < 0) {
        GX_FUZZ_CHECK(out == nullptr);
    } else if (out != nullptr) {
        unsigned sum = 0;
        for (int i = 0; i < n; ++i) sum += out[i];
        (void)sum;
    }
    std::free(out);
    return 0;
}
