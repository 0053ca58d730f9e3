/*
 * Parses one HTTP/1.x request step by step from a buffer that the caller fills as bytes arrive.
 * read() runs a state machine from the request line through headers to a sized or chunked body,
 * and returns NeedMore, Refused or Done; its progress lives in the members, so the next call
 * resumes where the last one stopped. Between calls for one request the caller may only append to
 * the buffer, because _scan is an offset into it. After Done, reset() must run before the next
 * request is read.
 */
#include "tools/localhttp/RequestReader.h"

#include <algorithm>
#include <cctype>

namespace localhttp {

namespace {

// Only `a` is lowered, so `b` must be given in lower case: "Chunked" matches "chunked", but
// nothing would match "Chunked" as `b`. The last check rejects an `a` that merely starts with `b`.
bool headerEqualsNoCase(const std::string& a, const char* b) {
    size_t n = 0;
    for (; b[n]; ++n)
        if (n >= a.size() || std::tolower(static_cast<unsigned char>(a[n])) != b[n]) return false;
    return n == a.size();
}

bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string("!#$%&'*+-.^_`|~").find(c) != std::string::npos;
}

std::string trimHeader(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A printable cut of what a peer sent, for a log line.
std::string shown(const std::string& s) {
    std::string out;
    // Line ends and other control bytes become '?', so a peer cannot break up the log line.
    for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return s.size() > 40 ? out + "..." : out;
}

} // namespace

// Returns false so that a failing step can refuse and return in one statement. A nonzero _status
// is how read() later tells a refusal from missing data.
bool RequestReader::refuse(int status, const char* reason, std::string why) {
    _status = status;
    _reason = reason;
    _why = std::move(why);
    return false;
}

// False means either that the line is incomplete, with _status still 0, or that it was refused;
// `at` moves only on success. The limit counts a CR but not the LF.
bool RequestReader::nextLine(const std::string& buffer, size_t& at, std::string& line, size_t limit, int status,
                             const char* reason) {
    // Skips the part already searched without a hit, so a line that arrives byte by byte is not
    // scanned from its start each time. `at` is the larger one after body bytes were taken without
    // a line search.
    size_t from = std::max(at, _scan);
    size_t end = buffer.find('\n', from);
    if (end == std::string::npos) {
        _scan = buffer.size();
        // Refuses before the line end is seen, or a peer that never sends one could make the
        // buffer grow without bound.
        if (buffer.size() - at > limit) return refuse(status, reason, "a line longer than " + std::to_string(limit));
        return false;
    }
    if (end - at > limit) return refuse(status, reason, "a line longer than " + std::to_string(limit));
    // A bare LF ends a line too: some peers send one.
    size_t len = end - at;
    if (len > 0 && buffer[end - 1] == '\r') --len;
    line.assign(buffer, at, len);
    at = end + 1;
    _scan = at;
    return true;
}

// HTTP/1.0 closes unless the client asks to keep the connection; HTTP/1.1 keeps it unless the
// client says "close".
bool RequestReader::keepAlive() const {
    const std::string connection = _request.header("Connection");
    if (_request.version == "HTTP/1.0") return headerEqualsNoCase(connection, "keep-alive");
    return !headerEqualsNoCase(connection, "close");
}

// Clears a refusal too, but leaves _limits alone. With _scan back at 0 the next search starts at
// the caller's offset, so the buffer may be trimmed at this point.
void RequestReader::reset() {
    _request = RecordedRequest();
    _phase = Phase::RequestLine;
    _scan = 0;
    _headerBytes = 0;
    _remaining = 0;
    _started = false;
    _expectContinue = false;
    _continueSent = false;
    _status = 0;
    _reason.clear();
    _why.clear();
}

// Runs at the blank line after the headers and picks the next phase: ChunkSize, Body, or Done when
// there is no body.
bool RequestReader::headersDone() {
    // The body's length must be said one way only: several different
    // Content-Length values, or one that is no number, would let two
    // readers of the same bytes see different requests.
    std::string length;
    bool hasLength = false;
    for (const auto& h : _request.headers) {
        if (!headerEqualsNoCase(h.first, "content-length")) continue;
        // At most 18 digits always fit in 64 bits, so the std::stoull() below cannot throw. Signs
        // and spaces inside the value are refused as well.
        if (h.second.empty() || h.second.size() > 18 ||
            !std::all_of(h.second.begin(), h.second.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refuse(400, "Bad Request", "Content-Length \"" + shown(h.second) + "\" is not a number");
        // Repeats are accepted when the text is identical; "5" and "05" count as different.
        if (hasLength && h.second != length) return refuse(400, "Bad Request", "two different Content-Length values");
        length = h.second;
        hasLength = true;
    }
    const bool hasEncoding = _request.hasHeader("Transfer-Encoding");
    if (hasEncoding && hasLength) return refuse(400, "Bad Request", "both Content-Length and Transfer-Encoding");
    _expectContinue = headerEqualsNoCase(_request.header("Expect"), "100-continue");
    if (hasEncoding) {
        // Only plain "chunked" is understood; a list such as "gzip, chunked" gets the 501.
        if (!headerEqualsNoCase(_request.header("Transfer-Encoding"), "chunked"))
            return refuse(501, "Not Implemented",
                          "Transfer-Encoding \"" + shown(_request.header("Transfer-Encoding")) + "\"");
        _request.chunked = true;
        _phase = Phase::ChunkSize;
        return true;
    }
    _remaining = hasLength ? static_cast<size_t>(std::stoull(length)) : 0;
    // Must come before reserve(), so that a length above the limit never leads to an allocation.
    if (_limits.maxBody && _remaining > _limits.maxBody)
        return refuse(413, "Payload Too Large", "a body of " + length + " bytes");
    _request.body.reserve(_remaining);
    _phase = _remaining ? Phase::Body : Phase::Done;
    return true;
}

RequestReader::Result RequestReader::read(const std::string& buffer, size_t& consumed) {
    size_t at = consumed;
    if (at < buffer.size()) _started = true;
    std::string line;
    // Each way out stores how far parsing got, so the caller can hand the same offset back next
    // time.
    auto result = [&](Result r) {
        consumed = at;
        return r;
    };
    while (_phase != Phase::Done) {
        switch (_phase) {
        case Phase::RequestLine: {
            if (!nextLine(buffer, at, line, _limits.maxRequestLine, 414, "URI Too Long"))
                return result(_status ? Result::Refused : Result::NeedMore);
            if (line.empty()) continue; // a stray line end between requests
            size_t a = line.find(' ');
            size_t b = line.rfind(' ');
            // Exactly two spaces are allowed, neither at the start nor side by side around an
            // empty target: "GET /a b HTTP/1.1" is refused.
            if (a == std::string::npos || a == b || a == 0 || line.find(' ', a + 1) != b) {
                refuse(400, "Bad Request", "request line \"" + shown(line) + "\"");
                return result(Result::Refused);
            }
            _request.method = line.substr(0, a);
            _request.target = line.substr(a + 1, b - a - 1);
            _request.version = line.substr(b + 1);
            if (!std::all_of(_request.method.begin(), _request.method.end(), isTokenChar) || _request.target.empty() ||
                (_request.version != "HTTP/1.1" && _request.version != "HTTP/1.0")) {
                refuse(400, "Bad Request", "request line \"" + shown(line) + "\"");
                return result(Result::Refused);
            }
            _phase = Phase::Headers;
            break;
        }
        case Phase::Headers:
        case Phase::Trailers: {
            size_t before = at;
            // Header and trailer lines share one budget, line ends included. With a limit of 100
            // and 90 bytes used, the next line may have 10.
            size_t left = _limits.maxHeaderBytes > _headerBytes ? _limits.maxHeaderBytes - _headerBytes : 0;
            if (!nextLine(buffer, at, line, left, 431, "Request Header Fields Too Large"))
                return result(_status ? Result::Refused : Result::NeedMore);
            _headerBytes += at - before;
            if (line.empty()) {
                if (_phase == Phase::Trailers) {
                    _phase = Phase::Done;
                } else if (!headersDone()) {
                    return result(Result::Refused);
                }
                break;
            }
            // Trailer fields are counted against the budget but not kept.
            if (_phase == Phase::Trailers) break;
            size_t colon = line.find(':');
            // A space is no token character, so "Host : x" and a continuation line that starts
            // with a space are both refused.
            if (colon == std::string::npos || colon == 0 ||
                !std::all_of(line.begin(), line.begin() + static_cast<long>(colon), isTokenChar)) {
                refuse(400, "Bad Request", "header line \"" + shown(line) + "\"");
                return result(Result::Refused);
            }
            _request.headers.emplace_back(line.substr(0, colon), trimHeader(line.substr(colon + 1)));
            break;
        }
        case Phase::Body: {
            size_t n = std::min(_remaining, buffer.size() - at);
            _request.body.append(buffer, at, n);
            at += n;
            _remaining -= n;
            if (_remaining) return result(Result::NeedMore);
            _phase = Phase::Done;
            break;
        }
        case Phase::ChunkSize: {
            if (!nextLine(buffer, at, line, 1024, 400, "Bad Request"))
                return result(_status ? Result::Refused : Result::NeedMore);
            // Drops a chunk extension: "1A;name=v" leaves "1A", which is 26.
            std::string digits = trimHeader(line.substr(0, line.find(';')));
            // Fifteen hex digits stay below 2^60, so the conversion cannot overflow, nor can the
            // sum with the body size below.
            if (digits.empty() || digits.size() > 15 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c));
                })) {
                refuse(400, "Bad Request", "chunk size \"" + shown(line) + "\"");
                return result(Result::Refused);
            }
            size_t size = std::stoull(digits, nullptr, 16);
            if (size == 0) {
                _phase = Phase::Trailers;
                break;
            }
            if (_limits.maxBody && _request.body.size() + size > _limits.maxBody) {
                refuse(413, "Payload Too Large", "a chunked body above " + std::to_string(_limits.maxBody) + " bytes");
                return result(Result::Refused);
            }
            _remaining = size;
            _phase = Phase::ChunkData;
            break;
        }
        case Phase::ChunkData: {
            // Zero here means that an earlier call took all the data and only the line end was
            // still to come.
            if (_remaining) {
                size_t n = std::min(_remaining, buffer.size() - at);
                _request.body.append(buffer, at, n);
                at += n;
                _remaining -= n;
                if (_remaining) return result(Result::NeedMore);
            }
            // The line end after the chunk's data, and nothing before it.
            if (at < buffer.size() && buffer[at] != '\r' && buffer[at] != '\n') {
                refuse(400, "Bad Request", "a chunk longer than its size");
                return result(Result::Refused);
            }
            // Room for a CR and one more byte. If only the CR has arrived, this asks for more and
            // the phase resumes here.
            if (!nextLine(buffer, at, line, 2, 400, "Bad Request"))
                return result(_status ? Result::Refused : Result::NeedMore);
            // Catches a CR followed by something other than LF, such as "\rX\n", which passes the
            // check on the first byte.
            if (!line.empty()) {
                refuse(400, "Bad Request", "a chunk longer than its size");
                return result(Result::Refused);
            }
            _phase = Phase::ChunkSize;
            break;
        }
        case Phase::Done:
            break;
        }
    }
    // Bytes after the request stay unconsumed, so a pipelined request begins at `consumed`.
    // Calling again without reset() returns Done at once.
    return result(Result::Done);
}

} // namespace localhttp
