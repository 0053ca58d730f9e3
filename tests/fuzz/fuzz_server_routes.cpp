// The local game server's routes as a peer reaches them: one server, started
// once on a state in memory-backed storage, answers each input as a request
// over its own loopback connection. The first byte picks the route; the rest
// is the body, which (when it is a JSON object) carries the session made at
// the start, so that the routes go past their session check. Whatever the
// body, the server answers, and never with a failure of its own (500): its
// store is healthy, so a 500 is a fault of the route.

#include "FuzzSupport.h"
#include "ServerRoutes.h"

#include "tests/gameserver/GameRequestBodies.h"
#include "tools/gameserver/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using nlohmann::json;

using gx::fuzz::kServerRouteCount;
using gx::fuzz::kServerRoutes;

struct Reply {
    int status = 0;
    std::string body;
};

class Connection {
public:
    explicit Connection(uint16_t port) : _port(port) {}
    ~Connection() { drop(); }

    // The reply to one request; status 0 when the connection failed.
    Reply post(const std::string& path, const std::string& body, const char* type) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (_fd < 0 && !open()) return {};
            const std::string request = "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
                                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            Reply reply;
            if (sendAll(request) && receive(reply)) return reply;
            drop(); // closed by the server after its last reply: once more on a new one
        }
        return {};
    }

private:
    bool open() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_fd < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            drop();
            return false;
        }
        _in.clear();
        return true;
    }
    void drop() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    bool sendAll(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    bool fill() {
        char chunk[65536];
        const ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (n <= 0) return false;
        _in.append(chunk, static_cast<size_t>(n));
        return true;
    }
    bool receive(Reply& reply) {
        size_t headEnd;
        while ((headEnd = _in.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return false;
        const std::string head = _in.substr(0, headEnd);
        if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0) return false;
        reply.status = std::atoi(head.c_str() + 9);
        size_t length = 0;
        for (const char* name : {"Content-Length:", "content-length:"}) {
            const size_t at = head.find(name);
            if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
        }
        while (_in.size() < headEnd + 4 + length)
            if (!fill()) return false;
        reply.body = _in.substr(headEnd + 4, length);
        _in.erase(0, headEnd + 4 + length);
        return true;
    }

    uint16_t _port;
    int _fd = -1;
    std::string _in;
};

struct Server {
    std::unique_ptr<gameserver::GameServer> server;
    std::unique_ptr<Connection> connection;
    std::string token;
    std::string stateFile;
};

Server& server() {
    static Server* s = [] {
        auto* made = new Server();
        // Memory-backed storage: a commit costs no disk flush.
        made->stateFile = "/dev/shm/gx_fuzz_server_" + std::to_string(getpid()) + ".sqlite";
        std::remove(made->stateFile.c_str());
        gameserver::ServerOptions options;
        options.stateFile = made->stateFile;
        options.workers = 2;
        options.bulkWorkers = 1;
        made->server = std::make_unique<gameserver::GameServer>(options);
        std::string error;
        if (!made->server->start(&error)) {
            std::fprintf(stderr, "the server did not start: %s\n", error.c_str());
            std::abort();
        }
        made->connection = std::make_unique<Connection>(made->server->port());
        const Reply r = made->connection->post("newSession", gx::test::newSessionBody().dump(), "application/json");
        const json reply = json::parse(r.body, nullptr, false);
        made->token = reply.is_object() ? reply.value("sessionToken", "") : "";
        json account = gx::test::newAccountBody(100);
        account["sessionToken"] = made->token;
        account["gameId"] = "0001";
        (void)made->connection->post("account/new", account.dump(), "application/json");
        std::atexit([] {
            Server& s = server();
            s.connection.reset();
            s.server->stop();
            std::remove(s.stateFile.c_str());
            // The folder of large profiles beside it (empty: a fuzz input is small).
            ::rmdir((s.stateFile + "-profiles").c_str());
        });
        return made;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    if (size == 0) return 0;
    Server& s = server();
    const char* route = kServerRoutes[data[0] % kServerRouteCount];
    // The second bit of the first byte: the body as sent, without the
    // session put in.
    const bool asSent = (data[0] / kServerRouteCount) % 2 == 1;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool form = std::string(route) == "leaderboard";
    if (!form && !asSent) {
        json parsed = json::parse(body, nullptr, false);
        if (parsed.is_object()) {
            parsed["sessionToken"] = s.token;
            parsed["gameId"] = "0001";
            body = parsed.dump(-1, ' ', false, json::error_handler_t::replace);
        }
    }
    const Reply reply =
        s.connection->post(route, body, form ? "application/x-www-form-urlencoded" : "application/json");
    GX_FUZZ_CHECK(reply.status != 0); // the server answers every request
    GX_FUZZ_CHECK(reply.status != 500);
    if (!form && reply.status == 200) {
        const json answer = json::parse(reply.body, nullptr, false);
        GX_FUZZ_CHECK(answer.is_object());
    }
    return 0;
}
