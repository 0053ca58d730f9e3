#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace gx {

// Unpacking of zlib/gzip streams and of the engine's compressed-texture
// container ("GXZ!" plain, "GXZp" enciphered: a 16-byte big-endian header and a
// zlib stream). Output buffers come from malloc; the caller frees them.
class ZipUtils {
public:
    // Inflates a zlib or gzip stream (the header decides) into a buffer that
    // starts at hint bytes and doubles as needed. Returns the length, or 0 with
    // *out null on any failure: bad data, a stream that stops before its end,
    // or output beyond getMaxInflatedSize().
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint);
    // The same with a first buffer of 256 KiB.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);

    static bool isGXZBuffer(const unsigned char* buffer, ssize_t length);
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

    // Unpacks a compressed-texture container; returns the uncompressed length,
    // or -1 with *out null. The input is not modified (the enciphered form is
    // deciphered in a copy). The enciphered form needs a key: without one it
    // fails.
    static int inflateGXZBuffer(const unsigned char* buffer, ssize_t length, unsigned char** out);

    // The 128-bit key of the enciphered container, set by the program; there is
    // no built-in key. Setting any part discards the derived key stream.
    static void setGXZEncryptionKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    static void setGXZEncryptionKeyPart(int index, uint32_t value);
    static void clearGXZEncryptionKey();
    static bool hasGXZEncryptionKey();

    // Applies the container's cipher to a whole container buffer in place (the
    // words from byte 12 on). The cipher is its own inverse: tools use this to
    // encipher a plain-layout container whose signature they set to "GXZp".
    // False when no key is set.
    static bool applyGXZCipher(unsigned char* buffer, ssize_t length);

    // Upper bound on any inflated output (default 256 MiB), a guard against
    // compressed bombs and lying headers.
    static void setMaxInflatedSize(size_t bytes);
    static size_t getMaxInflatedSize();
};

} // namespace gx
