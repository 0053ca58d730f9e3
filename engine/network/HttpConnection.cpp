#include "engine/network/HttpConnection.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace gx {
namespace network {

const char* const HttpConnection::kResponseErrorDomain = "GXBackendDomain";
const char* const HttpConnection::kBadResponseDescription = "Bad HTTP Response Code";
const char* const HttpConnection::kTooLargeDescription = "The reply is larger than allowed";

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool hasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos || s.find('\0') != std::string::npos;
}

bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string trimmed(const char* b, const char* e) {
    while (b < e && (*b == ' ' || *b == '\t')) ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r' || e[-1] == '\n')) --e;
    return std::string(b, e);
}

size_t headerCallback(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpConnection*>(user)->onHeaderLine(data, size * count);
    return size * count;
}

size_t writeCallback(char* data, size_t size, size_t count, void* user) {
    // Anything but the full count makes libcurl end the transfer.
    return static_cast<HttpConnection*>(user)->onBodyData(data, size * count) ? size * count : 0;
}

int progressCallback(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    return static_cast<HttpConnection*>(user)->onProgress(static_cast<int64_t>(received)) ? 0 : 1;
}

// A pinned certificate, read from its DER file: the "sha256//<base64>" of its
// public key, as libcurl takes a pinned key, and the certificate in PEM form,
// which becomes the only trust anchor of the connection. False when the file
// is missing or is not a certificate.
bool loadPinnedCertificate(const std::string& path, std::string& pinnedKey, std::string& anchorPem) {
    pinnedKey.clear();
    anchorPem.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> der;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) der.insert(der.end(), buf, buf + n);
    std::fclose(f);
    const unsigned char* p = der.data();
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (!cert) return false;
    EVP_PKEY* key = X509_get0_pubkey(cert);
    unsigned char* spki = nullptr;
    int len = key ? i2d_PUBKEY(key, &spki) : -1;
    if (len > 0) {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(spki, static_cast<size_t>(len), digest);
        unsigned char b64[64];
        int b64len = EVP_EncodeBlock(b64, digest, SHA256_DIGEST_LENGTH);
        pinnedKey = "sha256//" + std::string(reinterpret_cast<char*>(b64), static_cast<size_t>(b64len));
    }
    OPENSSL_free(spki);
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio && PEM_write_bio_X509(bio, cert) == 1) {
        char* data = nullptr;
        long size = BIO_get_mem_data(bio, &data);
        if (size > 0) anchorPem.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    X509_free(cert);
    return !pinnedKey.empty() && !anchorPem.empty();
}

bool isFollowedRedirect(long code) {
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// The scheme, host and port a URL leads to, as libcurl parses it; false for
// a URL it cannot parse.
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin& o) const { return scheme == o.scheme && host == o.host && port == o.port; }
};

bool originOf(const std::string& url, Origin& out) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    auto part = [&](CURLUPart which, std::string& into, unsigned flags) {
        char* text = nullptr;
        if (ok && curl_url_get(u, which, &text, flags) == CURLUE_OK && text) {
            into = text;
            for (char& c : into) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            ok = false;
        }
        curl_free(text);
    };
    part(CURLUPART_SCHEME, out.scheme, 0);
    part(CURLUPART_HOST, out.host, 0);
    part(CURLUPART_PORT, out.port, CURLU_DEFAULT_PORT);
    curl_url_cleanup(u);
    return ok;
}

std::string originText(const Origin& o) {
    return o.scheme + "://" + o.host + ":" + o.port;
}

// Header fields that carry the caller's credentials for one origin.
bool isCredentialField(const std::string& name) {
    return equalsNoCase(name, "Authorization") || equalsNoCase(name, "Cookie") ||
           equalsNoCase(name, "Proxy-Authorization");
}

} // namespace

HttpConnection::HttpConnection() {
    initCurlOnce();
}

HttpConnection::~HttpConnection() = default;

bool HttpConnection::setHeaderField(const std::string& name, const std::string& value) {
    // A line break would let one field smuggle in others (or a second request).
    if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos) return false;
    for (auto& field : _requestHeaders) {
        if (equalsNoCase(field.first, name)) {
            field.second = value;
            return true;
        }
    }
    _requestHeaders.emplace_back(name, value);
    return true;
}

void HttpConnection::setCookieHandlers(CookieSource source, CookieSink sink) {
    _cookieSource = std::move(source);
    _cookieSink = std::move(sink);
}

void HttpConnection::resetOutcome() {
    _finish = false;
    _tooLarge = false;
    _responseCode = 0;
    _statusString.clear();
    _responseHeader.clear();
    _setCookies.clear();
    _responseData.clear();
    _getDataTime = 0;
    _effectiveURL.clear();
    _hasResponseError = false;
    _responseErrorDescription.clear();
    _hasConnError = false;
    _connErrorCode = 0;
    _connErrorDescription.clear();
}

void HttpConnection::failConnection(int code, const std::string& description) {
    _hasConnError = true;
    _connErrorCode = code;
    _connErrorDescription = description;
    _finish = true;
}

void HttpConnection::onHeaderLine(const char* data, size_t size) {
    const char* end = data + size;
    if (size >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        // A new reply (an interim 100, a redirect, or the final one): every
        // reply starts its header fields and its body afresh.
        const char* sp = static_cast<const char*>(std::memchr(data, ' ', size));
        _responseCode = sp ? std::strtol(sp + 1, nullptr, 10) : 0;
        _responseHeader.clear();
        _setCookies.clear();
        _responseData.clear();
        _getDataTime = 0;
        return;
    }
    std::string line = trimmed(data, end);
    if (line.empty()) return;
    if ((data[0] == ' ' || data[0] == '\t') && !_responseHeader.empty()) {
        // An obsolete folded continuation of the previous field.
        _responseHeader.back().second += " " + line;
        return;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return;
    std::string name = line.substr(0, colon);
    std::string value = trimmed(line.data() + colon + 1, line.data() + line.size());
    if (equalsNoCase(name, "Set-Cookie")) _setCookies.push_back(value);
    for (auto& field : _responseHeader) {
        if (equalsNoCase(field.first, name)) {
            field.second += ", " + value;
            return;
        }
    }
    _responseHeader.emplace_back(std::move(name), std::move(value));
}

bool HttpConnection::onBodyData(const char* data, size_t size) {
    // The data here is already inflated: this is the limit a small
    // compressed reply that unpacks to gigabytes runs into.
    if (_maxResponseSize > 0 && size > _maxResponseSize - std::min(_maxResponseSize, _responseData.size())) {
        _tooLarge = true;
        return false;
    }
    _responseData.insert(_responseData.end(), data, data + size);
    ++_getDataTime;
    return true;
}

bool HttpConnection::onProgress(int64_t receivedRaw) {
    // The bytes as they come over the wire, before inflating.
    if (_maxResponseSize > 0 && receivedRaw > 0 && static_cast<uint64_t>(receivedRaw) > _maxResponseSize) {
        _tooLarge = true;
        return false;
    }
    return true;
}

void HttpConnection::startRequest() {
    resetOutcome();

    std::string pinnedKey, anchorPem;
    if (!_sslFile.empty()) {
        std::string path = _sslFile + ".der";
        if (!loadPinnedCertificate(path, pinnedKey, anchorPem)) {
            // Never fall back to an unpinned connection when a pin was asked for.
            failConnection(CURLE_SSL_CACERT_BADFILE, "The pinned certificate could not be read: " + path);
            return;
        }
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        failConnection(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
        return;
    }

    std::string url = _srcURL;
    std::string method = _method.empty() ? std::string("GET") : _method;
    bool withBody = !_body.empty() || method == "POST" || method == "PUT";
    if (method == "GET" || method == "HEAD") withBody = false;
    bool callerSetsExpect = false, callerSetsCookie = false;
    for (const auto& f : _requestHeaders) {
        callerSetsExpect = callerSetsExpect || equalsNoCase(f.first, "Expect");
        callerSetsCookie = callerSetsCookie || equalsNoCase(f.first, "Cookie");
    }

    // The caller's own address passes the same rule as every redirect.
    if (_addressRule && !_addressRule(url)) {
        Origin first;
        failConnection(CURLE_UNSUPPORTED_PROTOCOL,
                       "Refused the address " +
                           (originOf(url, first) ? originText(first) : std::string("(unreadable)")) +
                           ": not an allowed address");
        curl_easy_cleanup(curl);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    const bool timed = _totalTimeout > 0;
    const auto totalLimit = std::chrono::milliseconds(static_cast<int64_t>(std::ceil(_totalTimeout * 1000.0)));

    // Credentials the caller set are meant for the first URL's origin only:
    // once a redirect leaves it they are dropped for the rest of the chain.
    Origin firstOrigin;
    const bool knownOrigin = originOf(url, firstOrigin);
    bool sendCredentials = true;

    char errorBuffer[CURL_ERROR_SIZE];
    for (int hop = 0;; ++hop) {
        curl_easy_reset(curl);
        errorBuffer[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerCallback);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        if (_maxResponseSize > 0) {
            // A declared length over the limit is refused before any body
            // arrives; the progress callback counts what does arrive.
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_maxResponseSize));
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressCallback);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        }
        if (timed) {
            // One limit for the whole chain: a server that trickles its reply
            // (or sends redirect after redirect) gives up its place in time.
            const auto left = totalLimit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - started);
            if (left.count() <= 0) {
                failConnection(CURLE_OPERATION_TIMEDOUT, "The exchange took longer than its time limit");
                break;
            }
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        }
        // Redirects are followed here rather than by libcurl so that each hop
        // gets the cookies of its own URL and stores those of its own reply.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!anchorPem.empty()) {
            // The pinned certificate is the only anchor the server's chain may
            // lead to (neither the system's store nor a CA bundle count), and
            // the server must present its key. The chain and the host name
            // are still verified in full.
            curl_blob anchor{&anchorPem[0], anchorPem.size(), CURL_BLOB_COPY};
            curl_easy_setopt(curl, CURLOPT_CAINFO, static_cast<char*>(nullptr));
            curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr));
            curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &anchor);
            curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, pinnedKey.c_str());
        } else if (!_caBundle.empty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, _caBundle.c_str());
        }
        if (_timeoutInterval > 0) {
            long ms = static_cast<long>(std::ceil(_timeoutInterval * 1000.0));
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
            // An idle limit: the transfer fails when less than one byte per
            // second arrives over the whole interval.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (ms + 999) / 1000));
        }

        if (method == "GET") {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        } else if (withBody) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, _body.empty() ? "" : _body.data());
            if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        curl_slist* headers = nullptr;
        for (const auto& f : _requestHeaders) {
            if (!sendCredentials && isCredentialField(f.first)) continue;
            // libcurl reads "Name:" with nothing after it as "drop this field";
            // "Name;" sends it empty. A value that brings its own leading
            // space keeps it; others get the usual one.
            std::string line = isBlank(f.second)                             ? f.first + ";"
                               : (f.second[0] == ' ' || f.second[0] == '\t') ? f.first + ":" + f.second
                                                                             : f.first + ": " + f.second;
            headers = curl_slist_append(headers, line.c_str());
        }
        if (!callerSetsExpect) headers = curl_slist_append(headers, "Expect:");
        if (_cookieSource && !(callerSetsCookie && sendCredentials)) {
            std::string cookie = _cookieSource(url);
            if (!cookie.empty() && !hasLineBreak(cookie))
                headers = curl_slist_append(headers, ("Cookie: " + cookie).c_str());
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

        CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        _effectiveURL = url;

        if (rc != CURLE_OK) {
            if (_tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
                failConnection(CURLE_FILESIZE_EXCEEDED,
                               std::string(kTooLargeDescription) + " (" + std::to_string(_maxResponseSize) + " bytes)");
                _responseData.clear();
            } else if (rc == CURLE_OPERATION_TIMEDOUT && timed &&
                       std::chrono::steady_clock::now() - started >= totalLimit - std::chrono::milliseconds(250))
                failConnection(rc, "The exchange took longer than its time limit (" +
                                       std::to_string(totalLimit.count() / 1000) + " s)");
            else
                failConnection(rc, errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc)));
            break;
        }
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        _responseCode = code;
        if (_cookieSink && !_setCookies.empty()) _cookieSink(url, _setCookies);

        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (isFollowedRedirect(code) && location && *location) {
            if (hop >= kMaxRedirects) {
                failConnection(CURLE_TOO_MANY_REDIRECTS, curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
                break;
            }
            // libcurl resolves the Location against this hop's URL.
            const std::string next = location;
            Origin from, to;
            if (!originOf(url, from) || !originOf(next, to)) {
                failConnection(CURLE_URL_MALFORMAT, "The redirect leads to an address that cannot be read");
                break;
            }
            // Never from an encrypted connection to a plain one: what the
            // caller sends (and the reply) would travel in clear text.
            if (from.scheme == "https" && to.scheme != "https") {
                failConnection(CURLE_UNSUPPORTED_PROTOCOL, "Refused a redirect from https to " + to.scheme);
                break;
            }
            // Each hop passes the rule the first address passed: a server
            // must not send the request, its body and credentials, on to an
            // address the caller would never have used.
            if (_addressRule && !_addressRule(next)) {
                failConnection(CURLE_UNSUPPORTED_PROTOCOL,
                               "Refused a redirect to " + originText(to) + ": not an allowed address");
                break;
            }
            if (!knownOrigin || !(to == firstOrigin)) sendCredentials = false;
            // Browsers' rules: 303 turns every method but HEAD into GET, 301
            // and 302 turn a POST into GET; 307 and 308 keep method and body.
            if ((code == 303 && method != "HEAD") || ((code == 301 || code == 302) && method == "POST")) {
                method = "GET";
                withBody = false;
            }
            url = next;
            continue;
        }

        _statusString = statusTextForCode(code);
        if (code < 200 || code >= 300) {
            _hasResponseError = true;
            _responseErrorDescription = kBadResponseDescription;
        }
        _finish = true;
        break;
    }
    curl_easy_cleanup(curl);
}

std::string HttpConnection::statusTextForCode(int64_t code) {
    struct Entry {
        int code;
        const char* text;
    };
    static const Entry table[] = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {422, "Unprocessable Entity"},
        {426, "Upgrade Required"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
    };
    for (const auto& e : table)
        if (e.code == code) return e.text;
    if (code >= 100 && code < 200) return "Informational";
    if (code >= 200 && code < 300) return "Success";
    if (code >= 300 && code < 400) return "Redirection";
    if (code >= 400 && code < 500) return "Client Error";
    if (code >= 500 && code < 600) return "Server Error";
    return "Unknown";
}

} // namespace network
} // namespace gx
