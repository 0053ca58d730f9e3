// The game server against peers that send what no game sends: raw sockets
// made here, with short time-outs so that slow peers end quickly.

#include "gameserver/GameServerSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace hostile_peer_test {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool sendAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Everything the server sends until it closes or the time is up; closed
// says whether it closed.
std::string receive(int fd, milliseconds limit, bool& closed) {
    std::string out;
    closed = false;
    auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) {
            closed = true;
            break;
        }
        out.append(buf, static_cast<size_t>(n));
        // One whole reply is enough for a connection kept open; one that
        // says it closes is read to its end.
        size_t head = out.find("\r\n\r\n");
        size_t length = out.find("Content-Length: ");
        if (head != std::string::npos && length != std::string::npos && length < head &&
            out.find("Connection: close") > head && out.size() >= head + 4 + std::stoul(out.substr(length + 16)))
            break;
    }
    return out;
}

std::string post(const std::string& path, const std::string& body, const std::string& extraHeaders = "") {
    return "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class GameServerHostilePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameserver::ServerOptions options;
        // Short enough that a slow peer is let go within the cases' bounds,
        // long enough that an 8 MB body sent at once arrives in time on a
        // machine busy with the rest of the suite.
        options.readTimeout = milliseconds(2000);
        options.idleTimeout = milliseconds(2500);
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _log.push_back(line);
        };
        ASSERT_TRUE(fx.start(options));
        json session = fx.newSession();
        token = session["sessionToken"];
        accessToken = session["accessToken"];
    }

    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(_logMutex);
        return _log;
    }
    bool logged(const std::string& part) {
        for (const auto& line : logLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string savedBytes() { return readText(fx.statePath()) + "|" + readText(fx.statePath() + ".log"); }
    bool answersNormally() {
        HttpResult r = fx.call("sysTime", token);
        return r.status == 200 && r.json.contains("sysTime");
    }

    ServerFixture fx;
    std::string token, accessToken;

private:
    std::mutex _logMutex;
    std::vector<std::string> _log;
};

// One table: what the peer sends and how, what it must get back (the start
// of the reply, or "" for a connection closed without a reply), and the log
// line that says why. Afterwards the server still answers and nothing saved
// has changed.
TEST_F(GameServerHostilePeerTest, EachHostileRequestIsAnsweredOrRefusedAndTheServerStaysUp) {
    const std::string session = "{\"sessionToken\":\"" + token + "\",\"gameId\":";
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    std::string manyHeaders;
    for (int i = 0; i < 2000; ++i)
        manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(30, 'h') + "\r\n";
    const std::string clientHello("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11);
    const std::string kError41 = "{\"error\":{\"code\":\"41\"}}";

    enum class How { Whole, Trickle, HoldOpen };
    struct Case {
        const char* what;
        std::string bytes;
        How how;
        std::string replyStart; // "" : closed without a reply
        std::string replyHas;   // a part of the body, or ""
        std::string logHas;     // a part of a log line, or ""
    };
    const std::vector<Case> cases = {
        {"gameId nested a million arrays deep", post("account/info", session + deep + "}"), How::Whole, "HTTP/1.1 200",
         kError41, "nested deeper"},
        {"a body of 8 MB of [", post("sysTime", std::string(8u << 20, '[')), How::Whole, "HTTP/1.1 200", kError41,
         "nested deeper"},
        {"a body above the size limit, announced", "POST /sysTime HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n",
         How::Whole, "HTTP/1.1 413", "", "413"},
        {"a request line of 9 KB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", How::Whole, "HTTP/1.1 414",
         "", "414"},
        {"70 KB of headers", "GET /version HTTP/1.1\r\n" + manyHeaders + "\r\n", How::Whole, "HTTP/1.1 431", "", "431"},
        {"one header line of 100 KB", "GET /version HTTP/1.1\r\nX-Big: " + std::string(100000, 'b') + "\r\n\r\n",
         How::Whole, "HTTP/1.1 431", "", "431"},
        {"Content-Length that is no number", "POST /sysTime HTTP/1.1\r\nContent-Length: abc\r\n\r\n", How::Whole,
         "HTTP/1.1 400", "", "is not a number"},
        {"two different Content-Length values",
         "POST /sysTime HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", How::Whole, "HTTP/1.1 400", "",
         "two different Content-Length"},
        {"Content-Length and chunked together",
         "POST /sysTime HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}", How::Whole,
         "HTTP/1.1 400", "", "both Content-Length"},
        {"a transfer encoding the server does not know", "POST /sysTime HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n",
         How::Whole, "HTTP/1.1 501", "", "Transfer-Encoding"},
        {"a request line that is no request", "HELLO\r\n\r\n", How::Whole, "HTTP/1.1 400", "", "request line"},
        {"a TLS hello on the plain port", clientHello, How::HoldOpen, "HTTP/1.1 408", "", "did not arrive whole"},
        {"a body shorter than announced", "POST /sysTime HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"a\"", How::HoldOpen,
         "HTTP/1.1 408", "", "did not arrive whole"},
        {"a request trickled a byte at a time", post("sysTime", session + "\"0001\"}"), How::Trickle, "HTTP/1.1 408",
         "", "did not arrive whole"},
        {"a half-open connection that never speaks", "", How::HoldOpen, "", "", ""},
        {"bare line feeds",
         "POST /sysTime HTTP/1.1\nContent-Length: " + std::to_string(session.size() + 7) + "\n\n" + session +
             "\"0001\"}",
         How::Whole, "HTTP/1.1 200", "sysTime", ""},
        {"a chunked body",
         [&] {
             const std::string body = session + "\"0001\"}";
             return "POST /sysTime HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n" + body.substr(0, 5) + "\r\n" +
                    [&] {
                        char size[16];
                        std::snprintf(size, sizeof(size), "%zx", body.size() - 5);
                        return std::string(size);
                    }() +
                    "\r\n" + body.substr(5) + "\r\n0\r\n\r\n";
         }(),
         How::Whole, "HTTP/1.1 200", "sysTime", ""},
        {"a chunk longer than its size",
         "POST /sysTime HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}}}\r\n0\r\n\r\n", How::Whole,
         "HTTP/1.1 400", "", "a chunk longer"},
        {"a device id of 10 KB",
         post("newSession", "{\"accessToken\":\"\",\"userData\":{\"deviceId\":\"" + std::string(10000, 'd') + "\"}}"),
         How::Whole, "HTTP/1.1 200", kError41, ""},
        {"an access token of 10 KB", post("newSession", "{\"accessToken\":\"" + std::string(10000, 't') + "\"}"),
         How::Whole, "HTTP/1.1 200", kError41, ""},
        {"a leaderboard name that is not UTF-8",
         "POST /leaderboard HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
             [] {
                 const std::string player = "Apple\xff\xfe";
                 std::string form = leaderboardForm(player, "5", "1.0");
                 return std::to_string(form.size()) + "\r\n\r\n" + form;
             }(),
         How::Whole, "HTTP/1.1 400", kError41, "not UTF-8"},
    };

    const std::string before = savedBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = connectTo(fx.server().port());
        ASSERT_GE(fd, 0);
        auto start = Clock::now();
        if (c.how == How::Trickle) {
            // Faster than the read time-out between bytes, never done in time.
            for (size_t i = 0; i < c.bytes.size() && Clock::now() - start < milliseconds(1500); ++i) {
                if (!sendAll(fd, c.bytes.substr(i, 1))) break;
                std::this_thread::sleep_for(milliseconds(50));
            }
        } else {
            sendAll(fd, c.bytes);
        }
        bool closed = false;
        std::string reply = receive(fd, milliseconds(5000), closed);
        EXPECT_EQ(reply.compare(0, c.replyStart.size(), c.replyStart), 0) << reply.substr(0, 200);
        if (c.replyStart.empty()) {
            EXPECT_TRUE(reply.empty()) << reply.substr(0, 200);
        }
        if (!c.replyHas.empty()) {
            EXPECT_NE(reply.find(c.replyHas), std::string::npos) << reply.substr(0, 200);
        }
        // Peers refused for what they sent on the wire, and slow ones, are let
        // go (a request refused by the game's rules keeps its connection);
        // none holds the server for long.
        if (c.replyHas.empty()) {
            EXPECT_TRUE(closed) << "the connection stayed open";
        }
        EXPECT_LT(Clock::now() - start, milliseconds(4000));
        if (!c.logHas.empty()) {
            EXPECT_TRUE(logged(c.logHas)) << "no log line with \"" << c.logHas << "\"";
        }
        ::close(fd);
        EXPECT_TRUE(answersNormally());
    }
    EXPECT_EQ(savedBytes(), before);
    EXPECT_EQ(fx.newSession(accessToken)["user"], fx.newSession(accessToken)["user"]);
}

// Connections above the limit are answered 503 and closed; once some end,
// new ones are served again.
TEST_F(GameServerHostilePeerTest, ConnectionsAboveTheLimitAreRefused) {
    gameserver::ServerOptions options;
    options.maxConnections = 4;
    options.maxPerPeer = 4;
    options.idleTimeout = milliseconds(5000);
    options.log = [](const std::string&) {};
    ASSERT_TRUE(fx.start(options));
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) held.push_back(connectTo(fx.server().port()));
    std::this_thread::sleep_for(milliseconds(200));
    int extra = connectTo(fx.server().port());
    ASSERT_GE(extra, 0);
    bool closed = false;
    std::string reply = receive(extra, milliseconds(2000), closed);
    EXPECT_EQ(reply.compare(0, 12, "HTTP/1.1 503"), 0) << reply;
    EXPECT_TRUE(closed);
    ::close(extra);
    for (int fd : held) ::close(fd);
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(fx.get("/version").status, 200);
}

// One address cannot hold every slot: beyond its share its connections are
// answered 503, and others are still served; near the limit, connections
// that only wait are closed after the shorter idle time.
TEST_F(GameServerHostilePeerTest, OneAddressHoldsOnlyItsShareAndIdleConnectionsGoSoonerNearTheLimit) {
    gameserver::ServerOptions options;
    options.maxConnections = 8;
    options.maxPerPeer = 4;
    options.idleTimeout = milliseconds(30000);
    options.busyIdleTimeout = milliseconds(300);
    options.log = [](const std::string&) {};
    ASSERT_TRUE(fx.start(options));
    std::vector<int> hog;
    for (int i = 0; i < 8; ++i) hog.push_back(connectTo(fx.server().port(), "127.0.0.2"));
    for (int fd : hog) ASSERT_GE(fd, 0);
    int answered503 = 0;
    for (size_t i = 4; i < hog.size(); ++i) {
        bool closed = false;
        std::string reply = receive(hog[i], milliseconds(2000), closed);
        answered503 += reply.compare(0, 12, "HTTP/1.1 503") == 0 && closed;
    }
    EXPECT_EQ(answered503, 4);
    EXPECT_EQ(fx.get("/version").status, 200) << "another address is served";
    // Six of eight in use: the held ones go after the short idle time.
    std::vector<int> more = {connectTo(fx.server().port(), "127.0.0.3"), connectTo(fx.server().port(), "127.0.0.3")};
    auto start = Clock::now();
    bool closed = false;
    receive(hog[0], milliseconds(5000), closed);
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - start, milliseconds(3000));
    for (int fd : hog) ::close(fd);
    for (int fd : more) ::close(fd);
    EXPECT_TRUE(answersNormally());
}

// Bodies held at once stay within the memory budget: a body that would pass
// it is answered 503 before it is read, and taken once there is room again.
TEST_F(GameServerHostilePeerTest, LargeBodiesBeyondTheMemoryBudgetAreRefusedUntilThereIsRoom) {
    gameserver::ServerOptions options;
    options.memoryBudget = 1u << 20;
    options.log = [](const std::string&) {};
    ASSERT_TRUE(fx.start(options));
    const std::string body = json({{"profile", std::string(600u << 10, 'A')}}).dump();
    const std::string request = post("profile/upload", body);
    const size_t head = request.size() - body.size();
    int first = connectTo(fx.server().port());
    ASSERT_TRUE(sendAll(first, request.substr(0, head + 10))); // the rest withheld
    std::this_thread::sleep_for(milliseconds(200));
    int second = connectTo(fx.server().port());
    ASSERT_TRUE(sendAll(second, request.substr(0, head)));
    bool closed = false;
    std::string refused = receive(second, milliseconds(2000), closed);
    EXPECT_EQ(refused.compare(0, 12, "HTTP/1.1 503"), 0) << refused;
    EXPECT_TRUE(closed);
    ::close(second);
    EXPECT_EQ(fx.get("/version").status, 200) << "small requests pass";
    ASSERT_TRUE(sendAll(first, request.substr(head + 10)));
    std::string answered = receive(first, milliseconds(5000), closed);
    EXPECT_EQ(answered.compare(0, 12, "HTTP/1.1 200"), 0) << answered.substr(0, 200);
    int third = connectTo(fx.server().port());
    ASSERT_TRUE(sendAll(third, request));
    answered = receive(third, milliseconds(5000), closed);
    EXPECT_EQ(answered.compare(0, 12, "HTTP/1.1 200"), 0) << answered.substr(0, 200);
    ::close(first);
    ::close(third);
}

// When the process runs out of descriptors, the waiting connection cannot
// be taken: the server says so and pauses instead of polling at once again
// (which spun at full speed), and serves again when descriptors are back.
TEST_F(GameServerHostilePeerTest, AcceptBacksOffWhenDescriptorsRunOut) {
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<int> fds;
    int waiting = connectTo(fx.server().port());
    ASSERT_GE(waiting, 0);
    std::this_thread::sleep_for(milliseconds(100));
    int ownFd = -1;
    {
        // Lower the limit to what is open now, then fill the rest.
        rlimit tight = old;
        tight.rlim_cur = 256;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        for (int fd; (fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) >= 0;) fds.push_back(fd);
        // One more connection the server cannot take.
        ::close(fds.back());
        fds.pop_back();
        ownFd = connectTo(fx.server().port());
        ASSERT_GE(ownFd, 0);
        rusage a{}, b{};
        ::getrusage(RUSAGE_SELF, &a);
        std::this_thread::sleep_for(milliseconds(600));
        ::getrusage(RUSAGE_SELF, &b);
        auto cpu = [](const rusage& r) {
            return r.ru_utime.tv_sec * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_sec * 1000000LL +
                   r.ru_stime.tv_usec;
        };
        EXPECT_LT(cpu(b) - cpu(a), 300000) << "the accept loop spun";
        EXPECT_TRUE(logged("accept failed"));
    }
    for (int fd : fds) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
    // The connection that waited is taken now and served.
    ASSERT_TRUE(sendAll(ownFd, "GET /version HTTP/1.1\r\nConnection: close\r\n\r\n"));
    bool closed = false;
    std::string reply = receive(ownFd, milliseconds(3000), closed);
    EXPECT_EQ(reply.compare(0, 12, "HTTP/1.1 200"), 0) << reply;
    ::close(ownFd);
    ::close(waiting);
    EXPECT_TRUE(answersNormally());
}

// A profile download a peer never reads is memory only its reply keeps (the
// profile is read from the database for it): it counts against the budget
// until the reply ends, so uploads that would pass the budget with it are
// refused, and taken again once it is gone. (Unread downloads of replaced
// 16 MB profiles took an older server with a 64 MiB budget to 1.93 GB.)
TEST_F(GameServerHostilePeerTest, AnUnreadProfileDownloadCountsAgainstTheMemoryBudget) {
    gameserver::ServerOptions options;
    options.memoryBudget = 10u << 20;
    options.log = [](const std::string&) {};
    ASSERT_TRUE(fx.start(options));
    const std::string player = fx.newSession()["sessionToken"];
    auto upload = [&](char fill) {
        return fx
            .call("profile/upload", player,
                  {{"udid", "a"}, {"profile", gameserver::sampleProfile(std::string(1, fill), 6u << 20)}})
            .status;
    };
    ASSERT_EQ(upload('A'), 200);
    // A download asked for and never read, by a peer with a small window.
    int reader = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(reader, 0);
    int window = 4096;
    ::setsockopt(reader, SOL_SOCKET, SO_RCVBUF, &window, sizeof(window));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(fx.server().port());
    ASSERT_EQ(::connect(reader, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    const json download = {{"sessionToken", player}, {"gameId", "0001"}, {"device_udid", "a"}};
    ASSERT_TRUE(sendAll(reader, post("profile/download", download.dump())));
    // The reply is under way once its first bytes arrive (the profile is
    // read from the database for it first).
    pollfd arrived{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, 10000), 1) << "no reply to the download";
    std::this_thread::sleep_for(milliseconds(100));
    // 'A' is held by the unread reply: 6 MiB more pass 10 MiB.
    EXPECT_EQ(upload('C'), 503);
    ::close(reader);
    long status = 0;
    for (int i = 0; i < 40 && status != 200; ++i) {
        std::this_thread::sleep_for(milliseconds(50));
        status = upload('C');
    }
    EXPECT_EQ(status, 200) << "room again once the reply is gone";
    EXPECT_EQ(fx.call("profile/download", player, {{"device_udid", "a"}}).json["profile"],
              gameserver::sampleProfile("C", 6u << 20));
}

// An upload refused for want of room reaches a client that sends its whole
// body before it reads (as the load program's does) as its 503, not as a
// reset, and the next try is taken once there is room. (The server closed
// with the body unread, and the client's send and read were reset.)
TEST_F(GameServerHostilePeerTest, AnUploadRefusedForWantOfRoomReachesTheClientAsItsReply) {
    gameserver::ServerOptions options;
    options.memoryBudget = 1u << 20;
    options.log = [](const std::string&) {};
    ASSERT_TRUE(fx.start(options));
    const std::string player = fx.newSession()["sessionToken"];
    const std::string body = json({{"profile", std::string(600u << 10, 'A')}}).dump();
    const std::string request = post("profile/upload", body);
    const size_t head = request.size() - body.size();
    int first = connectTo(fx.server().port());
    ASSERT_TRUE(sendAll(first, request.substr(0, head + 10))); // holds the budget
    std::this_thread::sleep_for(milliseconds(200));
    const std::string large = post(
        "profile/upload",
        json({{"sessionToken", player}, {"gameId", "0001"}, {"udid", "a"}, {"profile", std::string(16u << 20, 'B')}})
            .dump());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int fd = connectTo(fx.server().port());
        ASSERT_GE(fd, 0);
        timeval limit{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        EXPECT_TRUE(sendAll(fd, large)) << "the body was refused with a reset";
        bool closed = false;
        const std::string reply = receive(fd, milliseconds(3000), closed);
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 503 Service Unavailable");
        EXPECT_TRUE(closed);
        ::close(fd);
    }
    ::close(first);
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_TRUE(
        fx.call("profile/upload", player, {{"udid", "a"}, {"profile", gameserver::sampleProfile("B", 800u << 10)}})
            .json.contains("lastUlTs"));
}

} // namespace hostile_peer_test
} // namespace gx::test
