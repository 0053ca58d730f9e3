#pragma once

// Plain HTTP requests outside the game-server protocol (the leaderboard, the
// advertising limits): one GET or form-encoded POST through the engine's HTTP
// client, the reply optionally read as a JSON object, and the end of every
// request announced to the whole game with the event
// "CONNECTION_REQUEST_FINISHED" carrying the request's ConnectionResult.
// Callers keep the result that send returns and recognise their request in
// the event by its id.

#include "engine/base/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace gx::network {
class HttpClient;
class HttpResponse;
} // namespace gx::network

struct ConnectionResult {
    // Set when the request ends: a transfer failure, a status outside 2xx, or
    // (for JSON requests) a reply that is not a non-empty JSON object.
    bool failed = false;
    // The reply's members (integers that fit 32 bits and texts; other kinds
    // are kept as empty values); JSON requests only.
    gx::ValueMap values;
    int requestId = 0;
    bool expectsJson = false;
};

class ConnectionHandler {
public:
    static const char* const kFinishedEvent; // "CONNECTION_REQUEST_FINISHED"

    static std::shared_ptr<ConnectionHandler> getInstance();

    std::shared_ptr<ConnectionResult> send(const std::string& url, bool isPost, const std::string& body,
                                           bool expectsJson);
    void onResponse(gx::network::HttpClient* client, gx::network::HttpResponse* response);

    size_t pendingCount() const { return _pendingResults.size(); }

    // A base address (with or without its trailing "/") and a path that
    // starts with "/".
    static std::string joinUrl(const std::string& base, const std::string& path);

    // The members of a JSON object text, as the reply is read; empty for
    // anything else (tests).
    static gx::ValueMap parseReply(const std::string& body);

private:
    void finish(int requestId, bool failed);

    std::vector<std::shared_ptr<ConnectionResult>> _pendingResults;
};
