#include "engine/network/HttpRequest.h"

namespace gx {
namespace network {

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest() {
    if (_target) _target->release();
}

void HttpRequest::setRequestData(const char* buffer, size_t len) {
    if (buffer && len)
        _requestData.assign(buffer, buffer + len);
    else
        _requestData.clear();
}

void HttpRequest::setResponseCallback(Ref* target, gxHttpResponseSelector selector) {
    if (target) target->retain();
    if (_target) _target->release();
    _target = target;
    _selector = selector;
}

} // namespace network
} // namespace gx
