#pragma once
// One HTTP request for the HTTP client: method, URL, header lines, body, and
// the callback that receives the response on the main thread.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace gx {
namespace network {

class HttpClient;
class HttpResponse;

typedef void (gx::Ref::*gxHttpResponseSelector)(HttpClient* client, HttpResponse* response);
#define GX_HTTPRESPONSE_SELECTOR(_SELECTOR) static_cast<gx::network::gxHttpResponseSelector>(&_SELECTOR)

using gxHttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type {
        GET,
        POST,
        PUT,
        DELETE,
        NONE, // no method set: the request goes out as a GET
    };

    // Count 1, owned by the caller, who releases it after send().
    HttpRequest();
    ~HttpRequest() override;

    // A number for the caller; the client never reads or writes it.
    void setRequestNumber(int number) { _requestNumber = number; }
    int getRequestNumber() const { return _requestNumber; }

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    void setUrl(const std::string& url) { _url = url; }
    const char* getUrl() const { return _url.c_str(); }

    // The body; sent for POST and PUT only.
    void setRequestData(const char* buffer, size_t len);
    char* getRequestData() { return _requestData.empty() ? nullptr : _requestData.data(); }
    const std::vector<char>& getRequestDataVector() const { return _requestData; }
    size_t getRequestDataSize() const { return _requestData.size(); }

    void setTag(const std::string& tag) { _tag = tag; }
    const char* getTag() const { return _tag.c_str(); }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // A member-function callback; the request keeps a reference to the target.
    void setResponseCallback(Ref* target, gxHttpResponseSelector selector);
    // A function callback; it wins over a target and selector.
    void setResponseCallback(const gxHttpRequestCallback& callback) { _callback = callback; }
    Ref* getTarget() const { return _target; }
    gxHttpResponseSelector getSelector() const { return _selector; }
    const gxHttpRequestCallback& getCallback() const { return _callback; }

    // Header lines "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // The most body bytes kept of the reply, counted both as they arrive and
    // once inflated; a longer reply fails the request. 0: the client's
    // default (HttpClient::kDefaultMaxResponseSize).
    void setMaxResponseSize(size_t bytes) { _maxResponseSize = bytes; }
    size_t getMaxResponseSize() const { return _maxResponseSize; }

    // Seconds the whole exchange may take, redirects included; 0: the
    // client's total time limit (HttpClient::setTimeoutForTotal).
    void setTotalTimeout(int seconds) { _totalTimeout = seconds; }
    int getTotalTimeout() const { return _totalTimeout; }

    // Every address the request goes to, its own and each redirect's, must
    // pass this rule; one that does not fails the request before anything
    // is sent there. Called on the network thread. Empty: any http or https
    // address.
    using AddressRule = std::function<bool(const std::string& url)>;
    void setAddressRule(const AddressRule& rule) { _addressRule = rule; }
    const AddressRule& getAddressRule() const { return _addressRule; }

    // Runs on the network thread once a reply has arrived, before the
    // response goes to the main thread: work on the body that must not hold
    // up a frame (parsing, unpacking) goes here, its result into
    // HttpResponse::setProcessedResult. It may read and write the response's
    // data and result only (never a reference count, never game state).
    using ResponseProcessor = std::function<void(HttpResponse* response)>;
    void setResponseProcessor(const ResponseProcessor& processor) { _processor = processor; }
    const ResponseProcessor& getResponseProcessor() const { return _processor; }

protected:
    int _requestNumber = 0;
    Type _requestType = Type::NONE;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    RefPtr<Ref> _target;
    gxHttpResponseSelector _selector = nullptr;
    gxHttpRequestCallback _callback;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    size_t _maxResponseSize = 0;
    int _totalTimeout = 0;
    AddressRule _addressRule;
    ResponseProcessor _processor;
};

} // namespace network
} // namespace gx
