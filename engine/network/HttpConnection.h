#pragma once
// Performs one HTTP request over libcurl for the HTTP client's worker thread.
//
// The caller fills the request (URL, method, header fields, body, time-out),
// calls startRequest, which blocks until the exchange has ended, and then
// reads the status, the header fields and the body, or the connection error.
// Redirects are followed (at most 10), never from https to plain http; once a
// redirect leaves the first URL's scheme, host and port, the caller's
// Authorization and Cookie fields are no longer sent (the cookie store still
// supplies each hop's own cookies). Certificates are always verified
// (chain and host name), against the system's trust store or, where a
// certificate is pinned, against that certificate alone, whose public key the
// server must then present.
//
// One object per request, used on one thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gx {
namespace network {

class HttpConnection {
public:
    using HeaderField = std::pair<std::string, std::string>;
    // Returns the Cookie header value to send to that URL ("" for none).
    using CookieSource = std::function<std::string(const std::string& url)>;
    // Receives the Set-Cookie values of a reply from that URL.
    using CookieSink = std::function<void(const std::string& url, const std::vector<std::string>& setCookies)>;

    static const char* const kResponseErrorDomain;    // "GXBackendDomain"
    static const char* const kBadResponseDescription; // "Bad HTTP Response Code"
    static constexpr int kMaxRedirects = 10;
    static const char* const kTooLargeDescription; // "The reply is larger than allowed"

    HttpConnection();
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // --- the request ---
    void setSrcURL(const std::string& url) { _srcURL = url; }
    const std::string& getSrcURL() const { return _srcURL; }
    // Base name of a DER certificate ("<name>.der"): the only trust anchor,
    // whose public key the server must present; empty for no pin.
    void setSslFile(const std::string& baseName) { _sslFile = baseName; }
    const std::string& getSslFile() const { return _sslFile; }
    // A CA bundle (PEM) to trust in place of the system's store; empty for the
    // system's store; unused while a certificate is pinned. Verification
    // itself can not be switched off.
    void setCaBundle(const std::string& path) { _caBundle = path; }
    const std::string& getCaBundle() const { return _caBundle; }
    // "GET", "POST", "PUT", "DELETE", ...; empty means GET.
    void setMethod(const std::string& method) { _method = method; }
    const std::string& getMethod() const { return _method; }
    // Seconds allowed for connecting and, afterwards, between two arrivals of
    // data; 0 or less keeps libcurl's own defaults.
    void setTimeoutInterval(double seconds) { _timeoutInterval = seconds; }
    double getTimeoutInterval() const { return _timeoutInterval; }
    // Sets one header field, replacing a field of the same name (any case).
    // The value is sent as given (a leading space stays). Names or values
    // holding line breaks are refused (false).
    bool setHeaderField(const std::string& name, const std::string& value);
    // The most body bytes kept, counted as they arrive and once inflated; a
    // longer reply ends the exchange with kTooLargeDescription. 0: no limit.
    void setMaxResponseSize(size_t bytes) { _maxResponseSize = bytes; }
    size_t getMaxResponseSize() const { return _maxResponseSize; }
    // Seconds the whole exchange may take, every redirect included; 0 or
    // less: no limit beyond the idle one.
    void setTotalTimeout(double seconds) { _totalTimeout = seconds; }
    double getTotalTimeout() const { return _totalTimeout; }
    // The first address and every redirect's must pass it; an address that
    // does not ends the exchange before anything is sent to it. Empty: no
    // rule beyond http and https.
    void setAddressRule(std::function<bool(const std::string& url)> rule) { _addressRule = std::move(rule); }
    const std::vector<HeaderField>& getHeaderFields() const { return _requestHeaders; }
    void setBody(const char* data, size_t size) { _body.assign(data, data + size); }
    const std::vector<char>& getBody() const { return _body; }
    void setCookieHandlers(CookieSource source, CookieSink sink);

    // Runs the request to its end (blocking).
    void startRequest();

    // --- the outcome ---
    bool isFinished() const { return _finish; }
    int64_t getResponseCode() const { return _responseCode; }
    const std::string& getStatusString() const { return _statusString; }
    // The final reply's header fields in the order received; a field that
    // came more than once is listed once, its values joined by ", ".
    const std::vector<HeaderField>& getResponseHeader() const { return _responseHeader; }
    const std::vector<char>& getResponseData() const { return _responseData; }
    int64_t getDataTime() const { return _getDataTime; }
    const std::string& getEffectiveURL() const { return _effectiveURL; }

    // A final status outside 200..299.
    bool hasResponseError() const { return _hasResponseError; }
    int64_t getResponseErrorCode() const { return _hasResponseError ? _responseCode : 0; }
    const std::string& getResponseErrorDescription() const { return _responseErrorDescription; }

    // The exchange failed (no connection, time-out, TLS failure, ...).
    bool hasConnError() const { return _hasConnError; }
    int getConnErrorCode() const { return _connErrorCode; } // a CURLcode
    const std::string& getConnErrorDescription() const { return _connErrorDescription; }

    // The status text for a code: "OK" for 200, the standard reason phrase
    // for other known codes, the class name of the code otherwise.
    static std::string statusTextForCode(int64_t code);

    // Called by the transfer callbacks. onBodyData is false when the body
    // would grow past its limit; onProgress is false to end the transfer.
    void onHeaderLine(const char* data, size_t size);
    bool onBodyData(const char* data, size_t size);
    bool onProgress(int64_t receivedRaw);

private:
    void resetOutcome();
    void failConnection(int code, const std::string& description);

    std::string _srcURL;
    std::string _sslFile;
    std::string _caBundle;
    std::string _method;
    double _timeoutInterval = 60.0;
    std::vector<HeaderField> _requestHeaders;
    std::vector<char> _body;
    size_t _maxResponseSize = 0;
    double _totalTimeout = 0;
    std::function<bool(const std::string& url)> _addressRule;
    bool _tooLarge = false;
    CookieSource _cookieSource;
    CookieSink _cookieSink;

    bool _finish = false;
    int64_t _responseCode = 0;
    std::string _statusString;
    std::vector<HeaderField> _responseHeader;
    std::vector<std::string> _setCookies; // of the reply being read
    std::vector<char> _responseData;
    int64_t _getDataTime = 0;
    std::string _effectiveURL;
    bool _hasResponseError = false;
    std::string _responseErrorDescription;
    bool _hasConnError = false;
    int _connErrorCode = 0;
    std::string _connErrorDescription;
};

} // namespace network
} // namespace gx
