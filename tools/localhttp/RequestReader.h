#pragma once
// Reads HTTP/1.1 requests from a byte stream as the bytes arrive, with the
// limits a server facing any peer needs: the request line, the header block
// and the body are bounded, the framing must be unambiguous, and every byte
// is looked at a bounded number of times (the search for a line end resumes
// where it stopped).

#include "tools/localhttp/LocalHttpServer.h"

#include <cstddef>
#include <string>

namespace localhttp {

struct RequestLimits {
    size_t maxRequestLine = 8 * 1024;  // longer: 414
    size_t maxHeaderBytes = 64 * 1024; // the header block (and trailers) together; more: 431
    size_t maxBody = 0;                // 0: no limit; more: 413
};

class RequestReader {
public:
    enum class Result { NeedMore, Done, Refused };

    explicit RequestReader(RequestLimits limits = {}) : _limits(limits) {}

    // Reads from buffer[*consumed...]; on Done the request is complete and
    // *consumed is past it (later bytes are the next request's). On Refused,
    // status(), reason() and why() say what was wrong.
    Result read(const std::string& buffer, size_t& consumed);

    RecordedRequest& request() { return _request; }
    // The request's headers are complete and it asked for "100-continue".
    bool wantsContinue() const { return _phase > Phase::Headers && _expectContinue && !_continueSent; }
    void continueSent() { _continueSent = true; }
    // The body bytes this request holds or has announced so far.
    size_t bodyBytesExpected() const { return _request.body.size() + (_phase > Phase::Headers ? _remaining : 0); }
    // Body bytes of a known length still to come (0 outside such a body):
    // the caller may hand them over with takeBody instead of through read.
    size_t bodyBytesWanted() const { return _phase == Phase::Body ? _remaining : 0; }
    // Appends n <= bodyBytesWanted() bytes to the body; read() then says
    // Done once none are wanted.
    void takeBody(const char* data, size_t n) {
        _request.body.append(data, n);
        _remaining -= n;
    }
    // Some byte of a request has been read (an idle connection has none).
    bool started() const { return _phase != Phase::RequestLine || _started; }
    // The connection stays open after the reply (HTTP/1.1 without "close").
    bool keepAlive() const;

    int status() const { return _status; }
    const std::string& reason() const { return _reason; }
    const std::string& why() const { return _why; }

    // The caller dropped the first n bytes of its buffer (those consumed).
    void dropped(size_t n) { _scan = _scan > n ? _scan - n : 0; }

    // Ready for the next request on the same connection.
    void reset();

private:
    enum class Phase { RequestLine, Headers, Body, ChunkSize, ChunkData, Trailers, Done };

    bool refuse(int status, const char* reason, std::string why);
    // The next line from buffer at *at; false when it is not complete yet or
    // too long (then refused).
    bool nextLine(const std::string& buffer, size_t& at, std::string& line, size_t limit, int status,
                  const char* reason);
    bool headersDone();

    RequestLimits _limits;
    RecordedRequest _request;
    Phase _phase = Phase::RequestLine;
    size_t _scan = 0;        // where the search for the next line end resumes
    size_t _headerBytes = 0; // bytes of header and trailer lines so far
    size_t _remaining = 0;   // body or chunk bytes still to come
    bool _started = false;
    bool _expectContinue = false;
    bool _continueSent = false;
    int _status = 0;
    std::string _reason;
    std::string _why;
};

} // namespace localhttp
