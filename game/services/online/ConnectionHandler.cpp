/*
 * Sends GET and POST requests through HttpClient and returns a ConnectionResult that is filled in
 * later. send lists the result as pending under the request's object id, which also travels as the
 * request's tag. onResponse finds the entry by that tag, and finish stores the outcome, announces
 * it with kFinishedEvent and drops the entry. JSON replies are normally converted on the network
 * thread, so onResponse only takes over the finished values. A reply whose id is not pending is
 * ignored.
 */
#include "game/services/online/ConnectionHandler.h"

#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "game/core/shell/QMUtils.h"
#include "game/services/online/OnlineJson.h"
#include "game/services/online/OnlineSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// A reply's values as the network thread read them.
struct ReadValues {
    // Stays false when the body was read but was not a usable JSON object, which onResponse turns
    // into a failed request.
    bool ok = false;
    gx::ValueMap values;
};

} // namespace

const char* const ConnectionHandler::kFinishedEvent = "CONNECTION_REQUEST_FINISHED";

std::shared_ptr<ConnectionHandler> ConnectionHandler::getInstance() {
    static std::shared_ptr<ConnectionHandler> instance = std::make_shared<ConnectionHandler>();
    return instance;
}

// The returned object is the same one kept in the pending list, so the caller sees its fields
// change when the reply is handled.
std::shared_ptr<ConnectionResult> ConnectionHandler::send(const std::string& url, bool isPost, const std::string& body,
                                                          bool expectsJson) {
    auto result = std::make_shared<ConnectionResult>();
    // Without memory for the request, the result comes back already failed. It never becomes
    // pending, so no finished event follows and the caller has to look at the flag.
    auto* request = new (std::nothrow) gx::network::HttpRequest();
    if (!request) {
        result->failed = true;
        return result;
    }
    request->setUrl(url);
    request->setRequestType(isPost ? gx::network::HttpRequest::Type::POST : gx::network::HttpRequest::Type::GET);
    if (isPost) request->setHeaders({"Content-Type: application/x-www-form-urlencoded"});
    // The address and every redirect pass the rule of the configured
    // addresses; the whole exchange has the settings' time limit.
    request->setAddressRule(&OnlineSettings::isAllowedAddress);
    request->setTotalTimeout(OnlineSettings::get().transferTimeLimit);
    if (expectsJson) {
        // Read on the network thread; the main thread takes the values only.
        request->setResponseProcessor([](gx::network::HttpResponse* response) {
            const int64_t status = response->getResponseCode();
            // A refused request gets no processed result; onResponse deals with such statuses
            // before it looks for one.
            if (status < 200 || status > 299) return;
            auto read = std::make_shared<ReadValues>();
            const auto& data = response->getResponseDataVector();
            read->ok = convertJson(std::string(data.begin(), data.end()), read->values);
            response->setProcessedResult(read);
        });
    }
    request->setResponseCallback([](gx::network::HttpClient* client, gx::network::HttpResponse* response) {
        ConnectionHandler::getInstance()->onResponse(client, response);
    });
    if (!body.empty()) {
        // Data after a NUL byte is not sent, so the body has to be text: "a=1\0b=2" goes out as
        // "a=1".
        const size_t length = std::strlen(body.c_str()); // up to the first NUL
        request->setRequestData(body.data(), length);
    }
    // The object id serves as the request id, and the tag carries it as text through the client
    // for onResponse to parse.
    result->requestId = static_cast<int>(request->getObjectId());
    request->setTag(std::to_string(result->requestId));
    gx::network::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new; the pointer must not be used after this.
    request->release();
    result->expectsJson = expectsJson;
    // Added after the request is handed over, so the callback must not run inside send: onResponse
    // would find no entry and drop the reply.
    _pendingResults.push_back(result);
    return result;
}

// Flattens one JSON object into int and string values. {"a":5,"b":"x","c":1.5} gives the int 5,
// the string "x" and an empty value for c; booleans, null, nested data and numbers beyond int also
// become empty values, so the key can still be found. An empty object counts as a failure, and on
// failure out is left untouched.
bool ConnectionHandler::convertJson(const std::string& text, gx::ValueMap& out) {
    const nlohmann::json j = online::parseJson(text.substr(0, text.find('\0')));
    if (j.is_discarded() || !j.is_object() || j.empty()) return false;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // nlohmann reports unsigned numbers as integers too, so they are kept out here and tested
        // in the next branch. Read as int64_t, a very large unsigned value could wrap round and
        // pass the range test.
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max())
            out[it.key()] = gx::Value(static_cast<int>(v.get<int64_t>()));
        else if (v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max()))
            out[it.key()] = gx::Value(static_cast<int>(v.get<uint64_t>()));
        else if (v.is_string())
            out[it.key()] = gx::Value(v.get<std::string>());
        else
            out[it.key()] = gx::Value();
    }
    return true;
}

void ConnectionHandler::onResponse(gx::network::HttpClient*, gx::network::HttpResponse* response) {
    if (!response || !response->getHttpRequest()) {
        finish(-1, true, {});
        return;
    }
    const int id = static_cast<int>(std::strtol(response->getHttpRequest()->getTag(), nullptr, 10));
    std::shared_ptr<ConnectionResult> result;
    for (const auto& r : _pendingResults)
        if (r->requestId == id) {
            result = r;
            break;
        }
    // No pending entry means nobody is waiting for this reply, so it is dropped without an event.
    if (!result) return;
    const int64_t status = response->getResponseCode();
    if (!response->isSucceed() || status < 200 || status > 299) {
        // A refusal's body says why (an error code), a transfer that failed
        // has none.
        if (status > 0) {
            // Copied before finish, because listeners run inside finish and may read the error
            // body. The length is capped so that a large error page is not kept whole.
            const auto& data = response->getResponseDataVector();
            result->errorBody.assign(data.begin(),
                                     data.begin() + std::min(data.size(), ConnectionResult::kMaxErrorBody));
        }
        finish(id, true, {});
        return;
    }
    if (!result->expectsJson) {
        finish(id, false, {});
        return;
    }
    std::shared_ptr<ReadValues> read = response->getProcessedResult<ReadValues>();
    // Without a processed result the body is converted here instead, with the same function and so
    // the same outcome.
    if (!read) {
        read = std::make_shared<ReadValues>();
        const auto& data = response->getResponseDataVector();
        read->ok = convertJson(std::string(data.begin(), data.end()), read->values);
    }
    finish(id, !read->ok, read->ok ? std::move(read->values) : gx::ValueMap());
}

// Fills in the result first, then sends the event, and only then removes the entry. The event
// carries a raw pointer that is kept alive by the local shared_ptr; a listener that needs the
// result for longer must hold its own reference.
void ConnectionHandler::finish(int requestId, bool failed, gx::ValueMap values) {
    for (auto it = _pendingResults.begin(); it != _pendingResults.end(); ++it) {
        if ((*it)->requestId != requestId) continue;
        std::shared_ptr<ConnectionResult> result = *it;
        result->failed = failed;
        if (!values.empty()) result->values = std::move(values);
        QMUtils::dispatchCustomEvent(kFinishedEvent, result.get());
        // Searched for again instead of using the iterator, because a listener may call send, and
        // the entry it appends can invalidate the iterator.
        _pendingResults.erase(std::find(_pendingResults.begin(), _pendingResults.end(), result));
        return;
    }
}

// Strips every trailing slash from the base but adds none, so the path must bring its own:
// "host//" and "/list" give "host/list", while "list" would give "hostlist".
std::string ConnectionHandler::joinUrl(const std::string& base, const std::string& path) {
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + path;
}
