/*
 * Compresses a whole buffer in memory with a single zlib call and returns the finished stream, or
 * an empty vector when zlib fails.
 */
#include "support/Deflate.h"

#include <zlib.h>

namespace gx::test {

Bytes deflateBytes(const Bytes& data, int windowBits, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst-case size, so one Z_FINISH call has room to finish.
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return rc == Z_STREAM_END ? out : Bytes{};
}

} // namespace gx::test
