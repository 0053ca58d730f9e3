#pragma once

// zlib, gzip and raw deflate streams made in memory for tests, with the same
// library the engine inflates them with.

#include <vector>

namespace gx::test {

using Bytes = std::vector<unsigned char>;

// windowBits 15: zlib wrapper; 15 + 16: gzip wrapper; -15: raw deflate.
// Empty when zlib fails (a successful stream is never empty).
Bytes deflateBytes(const Bytes& data, int windowBits, int level = 9);

inline Bytes zlibWrap(const Bytes& data) {
    return deflateBytes(data, 15);
}
inline Bytes gzipWrap(const Bytes& data) {
    return deflateBytes(data, 15 + 16);
}

} // namespace gx::test
