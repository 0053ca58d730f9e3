#include "engine/network/HttpResponse.h"

#include "engine/network/HttpRequest.h"

namespace gx {
namespace network {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request) _request->retain();
}

HttpResponse::~HttpResponse() {
    if (_request) _request->release();
}

} // namespace network
} // namespace gx
