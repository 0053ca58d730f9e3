// The local game server's reading of a request as a peer sends it: the HTTP
// framing read piece by piece (cut where the input's first byte says), then
// the looks at a body the routes take before parsing it (its nesting, a
// top-level string member, plain ASCII, UTF-8, a form, a date). The reader
// must never take more than it was given, nor a body beyond its limit.

#include "FuzzSupport.h"

#include "tools/gameserver/RequestChecks.h"
#include "tools/localhttp/RequestReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

void lookAtBody(const std::string& body) {
    (void)gameserver::nestingWithin(body, gameserver::kMaxNesting);
    size_t begin = 0, end = 0;
    if (gameserver::topLevelString(body, "profile", begin, end)) {
        GX_FUZZ_CHECK(begin < end && end <= body.size());
        GX_FUZZ_CHECK(body[begin] == '"' && body[end - 1] == '"');
        (void)gameserver::plainAsciiString(body, begin, end);
    }
    (void)gameserver::isCleanUtf8(body);
    std::map<std::string, std::string> form;
    (void)gameserver::parseForm(body, form);
    long long day = 0;
    (void)gameserver::dayNumber(body.substr(0, 16), day);
    if (!body.empty() && body[0] == '"') {
        const size_t close = gameserver::stringEnd(body, 0);
        GX_FUZZ_CHECK(close == std::string::npos || (close > 0 && close <= body.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    if (size == 0) return 0;
    // The first byte: the size of the pieces the bytes arrive in.
    const size_t piece = 1 + data[0] % 64;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    localhttp::RequestLimits limits;
    limits.maxRequestLine = 256;
    limits.maxHeaderBytes = 1024;
    limits.maxBody = 4096;
    localhttp::RequestReader reader(limits);
    // As the server's connection loop: the bytes a read consumed leave the
    // buffer; body bytes wanted while the buffer is empty go in directly.
    std::string buffer;
    size_t at = 0;
    int requests = 0;
    while (true) {
        const size_t take = std::min(piece, input.size() - at);
        const size_t direct = buffer.empty() ? std::min(reader.bodyBytesWanted(), take) : 0;
        if (direct > 0) reader.takeBody(input.data() + at, direct);
        buffer.append(input, at + direct, take - direct);
        at += take;
        const size_t before = buffer.size();
        size_t consumed = 0;
        const localhttp::RequestReader::Result result = reader.read(buffer, consumed);
        GX_FUZZ_CHECK(consumed <= before);
        buffer.erase(0, consumed);
        reader.dropped(consumed);
        if (result == localhttp::RequestReader::Result::Refused) {
            GX_FUZZ_CHECK(reader.status() >= 400 && reader.status() < 600);
            break;
        }
        if (result == localhttp::RequestReader::Result::Done) {
            const localhttp::RecordedRequest& request = reader.request();
            GX_FUZZ_CHECK(request.body.size() <= limits.maxBody);
            lookAtBody(request.body);
            (void)reader.keepAlive();
            reader.reset();
            if (++requests > 64) break;
            continue;
        }
        // More is needed: with nothing left to give, the request stays cut.
        if (take == 0) break;
    }
    // Whatever the framing, the body checks take any text.
    lookAtBody(input);
    return 0;
}
