/*
 * Ties a response to its request, held through a RefPtr until destruction.
 */
#include "engine/network/HttpResponse.h"

#include "engine/network/HttpRequest.h"

namespace gx {
namespace network {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {}

HttpResponse::~HttpResponse() = default;

} // namespace network
} // namespace gx
