#pragma once
// A small HTTP client for requests outside the game-server protocol (the
// leaderboard, the advertising limits): one GET or form-encoded POST through
// the engine's HTTP client, the reply optionally read as a JSON object, and
// the custom event "CONNECTION_REQUEST_FINISHED" with the ConnectionResult
// when each request ends. A request fails when its transfer fails or the
// server answers with a status outside 200..299; a JSON request also fails
// when the reply is not a JSON object with at least one member. The body of
// a reply outside 200..299 is kept with the result, so that the caller can
// read the server's error code from it.

#include "engine/base/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace gx::network {
class HttpClient;
class HttpResponse;
} // namespace gx::network

struct ConnectionResult {
    bool failed = false;
    gx::ValueMap values;
    int requestId = 0;
    bool expectsJson = false;
    // The body of a reply with a status outside 200..299 (its first
    // kMaxErrorBody bytes); empty for every other end.
    std::string errorBody;
    static constexpr size_t kMaxErrorBody = 4096;
};

class ConnectionHandler {
public:
    static const char* const kFinishedEvent; // "CONNECTION_REQUEST_FINISHED"

    static std::shared_ptr<ConnectionHandler> getInstance();

    std::shared_ptr<ConnectionResult> send(const std::string& url, bool isPost, const std::string& body,
                                           bool expectsJson);
    void onResponse(gx::network::HttpClient* client, gx::network::HttpResponse* response);

    // The members of a JSON object reply: 32-bit integers and strings as
    // themselves, anything else as an empty value; false when the text is
    // not an object with at least one member.
    static bool convertJson(const std::string& text, gx::ValueMap& out);

    // test-only: read by tests to count waiting requests
    size_t pendingCount() const { return _pendingResults.size(); }

    // A base address (with or without its trailing "/") and a path that
    // starts with "/".
    static std::string joinUrl(const std::string& base, const std::string& path);

private:
    void finish(int requestId, bool failed, gx::ValueMap values);

    std::vector<std::shared_ptr<ConnectionResult>> _pendingResults;
};
