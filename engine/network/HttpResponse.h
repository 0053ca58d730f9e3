#pragma once
// The outcome of one HttpRequest: success flag, status code, header text,
// body bytes, or the error text of a failed connection.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gx {
namespace network {

class HttpRequest;

class HttpResponse : public Ref {
public:
    // Keeps a reference to the request it answers.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }

    // True when a reply came back, whatever its status code.
    bool isSucceed() const { return _succeed; }
    void setSucceed(bool value) { _succeed = value; }

    std::vector<char>* getResponseData() { return &_responseData; }
    const std::vector<char>& getResponseDataVector() const { return _responseData; }
    void setResponseData(const std::vector<char>* data) { _responseData = *data; }

    // "HTTP/1.1 <code> <text>" and the header lines, joined by newlines.
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    const std::vector<char>& getResponseHeaderVector() const { return _responseHeader; }
    void setResponseHeader(const std::vector<char>* data) { _responseHeader = *data; }

    // The status code, -1 when the connection failed.
    int64_t getResponseCode() const { return _responseCode; }
    void setResponseCode(int64_t value) { _responseCode = value; }

    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }
    void setErrorBuffer(const char* value) { _errorBuffer = value ? value : ""; }

    const char* getResponseDataString() const { return _responseDataString.c_str(); }
    void setResponseDataString(const char* value, size_t n) { _responseDataString.assign(value, n); }

    // What the request's response processor made of the reply on the
    // network thread (null when it has none).
    void setProcessedResult(std::shared_ptr<void> result) { _processed = std::move(result); }
    template <typename T>
    std::shared_ptr<T> getProcessedResult() const {
        return std::static_pointer_cast<T>(_processed);
    }
    bool hasProcessedResult() const { return static_cast<bool>(_processed); }

protected:
    RefPtr<HttpRequest> _request;
    std::shared_ptr<void> _processed;
    bool _succeed = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    int64_t _responseCode = -1;
    std::string _errorBuffer;
    std::string _responseDataString;
};

} // namespace network
} // namespace gx
