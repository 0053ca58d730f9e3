/*
 * Copies the request body into the request's own storage and records the member-function callback.
 */
#include "engine/network/HttpRequest.h"

namespace gx {
namespace network {

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest() = default;

void HttpRequest::setRequestData(const char* buffer, size_t len) {
    // A null buffer or zero length drops any earlier body.
    if (buffer && len)
        _requestData.assign(buffer, buffer + len);
    else
        _requestData.clear();
}

void HttpRequest::setResponseCallback(Ref* target, gxHttpResponseSelector selector) {
    _target = target;
    _selector = selector;
}

} // namespace network
} // namespace gx
