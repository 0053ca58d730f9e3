/*
 * Sends single HTTP requests and matches each reply to its caller through a list of pending
 * results. send gives the request its own object id as a tag and puts a ConnectionResult with that
 * id in the list. The client's callback leads to onResponse on the shared instance, which reads
 * the id back from the tag, judges the reply and passes the verdict to finish. finish announces
 * the result while it is still listed and then removes it.
 */
#include "game/online/ConnectionHandler.h"

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "game/app/Allocators.h"
#include "game/app/QMUtils.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>

const char* const ConnectionHandler::kFinishedEvent = "CONNECTION_REQUEST_FINISHED";

std::shared_ptr<ConnectionHandler> ConnectionHandler::getInstance() {
    static const std::shared_ptr<ConnectionHandler> instance = qm_managed_allocator<ConnectionHandler>::make();
    return instance;
}

std::shared_ptr<ConnectionResult> ConnectionHandler::send(const std::string& url, bool isPost, const std::string& body,
                                                          bool expectsJson) {
    auto result = std::make_shared<ConnectionResult>();
    auto* request = new gx::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(isPost ? gx::network::HttpRequest::Type::POST : gx::network::HttpRequest::Type::GET);
    if (isPost) request->setHeaders({"Content-Type: application/x-www-form-urlencoded"});
    request->setResponseCallback([](gx::network::HttpClient* client, gx::network::HttpResponse* response) {
        ConnectionHandler::getInstance()->onResponse(client, response);
    });
    if (!body.empty()) {
        // The length stops at the first NUL byte, so a body with an embedded NUL is sent only up
        // to it.
        const size_t length = std::strlen(body.c_str());
        request->setRequestData(body.data(), length);
    }
    result->requestId = static_cast<int>(request->getObjectId());
    request->setTag(std::to_string(result->requestId));
    gx::network::HttpClient::getInstance()->send(request);
    request->release();
    result->expectsJson = expectsJson;
    // The entry has to be listed before the reply is handled, because onResponse drops a reply
    // whose id it cannot find.
    _pendingResults.push_back(result);
    return result;
}

// Strips all trailing slashes from the base, so "a//" and "/version" give "a/version". An empty
// base returns the path alone.
std::string ConnectionHandler::joinUrl(const std::string& base, const std::string& path) {
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + path;
}

// Parses without exceptions: malformed text comes back as a discarded value and ends as an empty
// map. Members of other kinds, such as decimals, booleans or nested objects, keep their key with
// an empty value, so they still count towards a non-empty reply.
gx::ValueMap ConnectionHandler::parseReply(const std::string& body) {
    gx::ValueMap values;
    const nlohmann::json doc = nlohmann::json::parse(body.c_str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_number_integer() && !v.is_number_float()) {
            // 2147483647 is kept and 2147483648 becomes an empty value. Unsigned numbers are
            // compared as unsigned, since a very large one would turn negative as a signed number
            // and slip under the limit.
            const bool fits = v.is_number_unsigned() ? v.get<unsigned long long>() <= INT_MAX
                                                     : v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
            values[it.key()] = fits ? gx::Value(static_cast<int>(v.get<long long>())) : gx::Value();
        } else if (v.is_string()) {
            values[it.key()] = gx::Value(v.get<std::string>());
        } else {
            values[it.key()] = gx::Value();
        }
    }
    return values;
}

void ConnectionHandler::onResponse(gx::network::HttpClient*, gx::network::HttpResponse* response) {
    if (!response || !response->getHttpRequest()) return;
    const char* tag = response->getHttpRequest()->getTag();
    char* end = nullptr;
    const long id = std::strtol(tag, &end, 10);
    // The whole tag must be a number: an empty tag or one with trailing characters is ignored.
    if (end == tag || *end != '\0') return;
    auto it = std::find_if(_pendingResults.begin(), _pendingResults.end(),
                           [id](const auto& r) { return r->requestId == id; });
    if (it == _pendingResults.end()) return;
    // A transfer that failed or a status outside 2xx is a failure for every
    // request, JSON or not: the version check must not pass without a server.
    const int64_t status = response->getResponseCode();
    if (!response->isSucceed() || status < 200 || status > 299) {
        finish(static_cast<int>(id), true);
        return;
    }
    if (!(*it)->expectsJson) {
        finish(static_cast<int>(id), false);
        return;
    }
    const auto& bytes = response->getResponseDataVector();
    gx::ValueMap values = parseReply(std::string(bytes.begin(), bytes.end()));
    if (values.empty()) {
        finish(static_cast<int>(id), true);
        return;
    }
    (*it)->values = std::move(values);
    finish(static_cast<int>(id), false);
}

void ConnectionHandler::finish(int requestId, bool failed) {
    auto it = std::find_if(_pendingResults.begin(), _pendingResults.end(),
                           [requestId](const auto& r) { return r->requestId == requestId; });
    if (it == _pendingResults.end()) return;
    // This copy keeps the result alive while listeners run, whatever they do to the list.
    std::shared_ptr<ConnectionResult> result = *it;
    result->failed = failed;
    QMUtils::dispatchCustomEvent(kFinishedEvent, result.get());
    // Searched again because a listener may call send during the event, and the push into the
    // vector can invalidate the earlier iterator.
    it = std::find(_pendingResults.begin(), _pendingResults.end(), result);
    if (it != _pendingResults.end()) _pendingResults.erase(it);
}
