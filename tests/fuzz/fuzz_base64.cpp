// Base64 decoding of arbitrary text; what decodes re-encodes and decodes the
// same.

#include "FuzzSupport.h"

#include "engine/files/Base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Compares the two decoded buffers, not the input with its re-encoding, so text that is not
// canonical Base64 can still pass. The decoded count may never exceed the input size. A null
// buffer ends the run before the round trip; otherwise all three buffers are freed here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    unsigned char* decoded = nullptr;
    const int n = gx::base64Decode(data, static_cast<unsigned>(size), &decoded);
    GX_FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) <= size);
    if (decoded == nullptr) return 0;
    char* encoded = nullptr;
    const int m = gx::base64Encode(decoded, static_cast<unsigned>(n), &encoded);
    GX_FUZZ_CHECK(encoded != nullptr);
    unsigned char* again = nullptr;
    const int k = gx::base64Decode(reinterpret_cast<const unsigned char*>(encoded), static_cast<unsigned>(m), &again);
    GX_FUZZ_CHECK(k == n && again != nullptr && std::memcmp(again, decoded, static_cast<size_t>(n)) == 0);
    std::free(again);
    std::free(encoded);
    std::free(decoded);
    return 0;
}
