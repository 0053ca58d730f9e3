// The event-driven HTTP server the game server runs on, with a handler of
// the test's own: requests sent back to back, and a stop under way.

#include "gameserver/GameServerSupport.h"

#include "tools/localhttp/EventServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace gx::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Reads until the peer closes or the time is up.
std::string readAll(int fd, milliseconds limit) {
    std::string out;
    auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

localhttp::HttpReply echo(const localhttp::RecordedRequest& r) {
    return localhttp::HttpReply::text(200, "OK", r.method + " " + r.target + " " + r.body);
}

// Requests sent in one go on one connection are answered in their order,
// each with its own body; the last one asks to close.
TEST(EventServerTest, RequestsSentBackToBackAreAnsweredInOrder) {
    localhttp::EventServer server(echo, localhttp::ServiceLimits());
    ASSERT_TRUE(server.start());
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    const std::string three = "POST /one HTTP/1.1\r\nContent-Length: 1\r\n\r\nA"
                              "GET /two HTTP/1.1\r\n\r\n"
                              "POST /three HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\nCCC";
    ASSERT_EQ(::send(fd, three.data(), three.size(), MSG_NOSIGNAL), static_cast<ssize_t>(three.size()));
    std::string replies = readAll(fd, milliseconds(3000));
    ::close(fd);
    size_t one = replies.find("POST /one A"), two = replies.find("GET /two "), last = replies.find("POST /three CCC");
    ASSERT_NE(one, std::string::npos) << replies;
    ASSERT_NE(two, std::string::npos) << replies;
    ASSERT_NE(last, std::string::npos) << replies;
    EXPECT_LT(one, two);
    EXPECT_LT(two, last);
    EXPECT_NE(replies.find("Connection: close"), std::string::npos);
    EXPECT_EQ(server.openConnections(), 0u);
}

// A stop answers the request already being handled, takes no new
// connection, and ends within the drain time.
TEST(EventServerTest, AStopAnswersTheRequestInProgressAndTakesNoMore) {
    std::atomic<bool> handling{false};
    localhttp::ServiceLimits limits;
    limits.drainTime = milliseconds(1000);
    localhttp::EventServer server(
        [&](const localhttp::RecordedRequest& r) {
            handling = true;
            std::this_thread::sleep_for(milliseconds(300));
            return echo(r);
        },
        limits);
    ASSERT_TRUE(server.start());
    const uint16_t port = server.port();
    int busy = connectTo(port);
    int idle = connectTo(port);
    ASSERT_GE(busy, 0);
    ASSERT_GE(idle, 0);
    const std::string request = "GET /slow HTTP/1.1\r\n\r\n";
    ASSERT_GT(::send(busy, request.data(), request.size(), MSG_NOSIGNAL), 0);
    while (!handling) std::this_thread::sleep_for(milliseconds(5));
    auto start = Clock::now();
    std::thread stopper([&] { server.stop(); });
    std::string reply = readAll(busy, milliseconds(3000));
    stopper.join();
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
    EXPECT_EQ(reply.compare(0, 12, "HTTP/1.1 200"), 0) << reply;
    EXPECT_NE(reply.find("GET /slow"), std::string::npos);
    EXPECT_NE(reply.find("Connection: close"), std::string::npos);
    // The idle connection was closed without a reply; new ones are refused.
    EXPECT_EQ(readAll(idle, milliseconds(500)), "");
    EXPECT_LT(connectTo(port), 0);
    ::close(busy);
    ::close(idle);
}

// The server's descriptor of a client's connection: the socket on the
// server's port whose peer is the client's end.
int serverSideOf(int client, uint16_t serverPort) {
    sockaddr_in mine{};
    socklen_t len = sizeof(mine);
    if (::getsockname(client, reinterpret_cast<sockaddr*>(&mine), &len) != 0) return -1;
    int found = -1;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return -1;
    while (dirent* e = ::readdir(fds)) {
        if (e->d_name[0] == '.') continue;
        const int fd = std::atoi(e->d_name);
        sockaddr_in local{}, peer{};
        socklen_t localLen = sizeof(local), peerLen = sizeof(peer);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0 && local.sin_family == AF_INET &&
            ntohs(local.sin_port) == serverPort &&
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0 && peer.sin_port == mine.sin_port)
            found = fd;
    }
    ::closedir(fds);
    return found;
}

// A large body still trickling in when the server stops: the worker reading
// it must let go of the connection's descriptor before the descriptor is
// closed. A socket the process opens right after the close takes the same
// number; nothing of it may be read (its bytes stay there) and nothing may
// be written into it. (A worker that read on, when the peer's next bytes came,
// took them from the new socket.) Several rounds: each stops at another
// moment of the trickle.
TEST(EventServerTest, ADescriptorClosedAtAStopIsNeverReadOrWrittenByAWorkerAfterwards) {
    const std::string canary = "bytes of another file";
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        localhttp::ServiceLimits limits;
        limits.drainTime = milliseconds(0);
        localhttp::EventServer server(echo, limits);
        ASSERT_TRUE(server.start());
        int client = connectTo(server.port());
        ASSERT_GE(client, 0);
        // A head and the first 128 KB of a 1 MB body: a bulk worker takes the
        // connection and reads the rest, which comes 512 bytes every 10 ms.
        const std::string head = "POST /upload HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n";
        const std::string first = head + std::string(128u << 10, 'U');
        size_t off = 0;
        while (off < first.size()) {
            ssize_t n = ::send(client, first.data() + off, first.size() - off, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            off += static_cast<size_t>(n);
        }
        std::atomic<bool> trickling{true};
        std::thread trickle([&] {
            const std::string piece(512, 'U');
            while (trickling && ::send(client, piece.data(), piece.size(), MSG_NOSIGNAL) > 0)
                std::this_thread::sleep_for(milliseconds(10));
        });
        std::this_thread::sleep_for(milliseconds(150 + 7 * round));
        const int number = serverSideOf(client, server.port());
        ASSERT_GE(number, 0);
        // Another socket, with bytes waiting in it, takes the number as soon
        // as it is free.
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        ASSERT_EQ(::send(pair[1], canary.data(), canary.size(), MSG_NOSIGNAL), static_cast<ssize_t>(canary.size()));
        std::atomic<int> taken{-1};
        std::thread taker([&] {
            const auto until = Clock::now() + milliseconds(10000);
            while (Clock::now() < until) {
                if (::fcntl(number, F_GETFD) == -1 && errno == EBADF) {
                    taken = ::fcntl(pair[0], F_DUPFD_CLOEXEC, number);
                    return;
                }
                std::this_thread::yield();
            }
        });
        server.stop(); // every thread of the server has ended after this
        taker.join();
        trickling = false;
        trickle.join();
        ::close(client);
        ASSERT_EQ(taken, number);
        char buf[256];
        const ssize_t left = ::recv(number, buf, sizeof(buf), MSG_DONTWAIT);
        EXPECT_EQ(left, static_cast<ssize_t>(canary.size())) << "bytes of the new socket were read by the server";
        if (left > 0) {
            EXPECT_EQ(std::string(buf, static_cast<size_t>(left)), canary);
        }
        EXPECT_EQ(::recv(pair[1], buf, sizeof(buf), MSG_DONTWAIT), -1) << "the server wrote into the new socket";
        ::close(number);
        ::close(pair[0]);
        ::close(pair[1]);
    }
}

// Requests with large bodies run on workers of their own: while every one of
// those is busy, a small request of another peer is still answered at once.
TEST(EventServerTest, SmallRequestsNeverWaitForTheWorkersOfLargeBodies) {
    std::atomic<bool> release{false};
    std::atomic<int> largeStarted{0};
    localhttp::ServiceLimits limits;
    limits.workers = 1;
    limits.bulkWorkers = 1;
    localhttp::EventServer server(
        [&](const localhttp::RecordedRequest& r) {
            if (r.body.size() > (64u << 10)) {
                ++largeStarted;
                while (!release) std::this_thread::sleep_for(milliseconds(5));
                return localhttp::HttpReply::text(200, "OK", "large " + std::to_string(r.body.size()));
            }
            return echo(r);
        },
        limits);
    ASSERT_TRUE(server.start());
    const std::string body(1u << 20, 'L');
    const std::string large = "POST /large HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    int fds[2] = {connectTo(server.port()), connectTo(server.port())};
    std::thread senders[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_GE(fds[i], 0);
        senders[i] = std::thread([&, i] {
            size_t off = 0;
            while (off < large.size()) {
                ssize_t n = ::send(fds[i], large.data() + off, large.size() - off, MSG_NOSIGNAL);
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
        });
    }
    for (auto& t : senders) t.join();
    const auto until = Clock::now() + milliseconds(5000);
    while (largeStarted < 1 && Clock::now() < until) std::this_thread::sleep_for(milliseconds(5));
    ASSERT_EQ(largeStarted, 1); // the one bulk worker holds one, the other waits for it
    int small = connectTo(server.port());
    ASSERT_GE(small, 0);
    const std::string request = "GET /small HTTP/1.1\r\nConnection: close\r\n\r\n";
    ASSERT_GT(::send(small, request.data(), request.size(), MSG_NOSIGNAL), 0);
    const std::string reply = readAll(small, milliseconds(3000));
    EXPECT_EQ(largeStarted, 1);
    EXPECT_NE(reply.find("GET /small"), std::string::npos) << reply;
    release = true;
    for (int fd : fds) {
        EXPECT_NE(readAll(fd, milliseconds(3000)).find("large 1048576"), std::string::npos);
        ::close(fd);
    }
    ::close(small);
}

// A large body's charge against the memory budget is given back before its
// peer can read the reply: a large body sent on a new connection as soon as
// the reply is in finds room again (it was refused now and then when the
// reply went out before the loop had given the charge back).
TEST(EventServerTest, TheBudgetHasRoomAgainOnceTheReplyToALargeBodyIsRead) {
    localhttp::ServiceLimits limits;
    limits.memoryBudget = 1u << 20;
    localhttp::EventServer server(
        [&](const localhttp::RecordedRequest& r) {
            return localhttp::HttpReply::text(200, "OK", "took " + std::to_string(r.body.size()));
        },
        limits);
    ASSERT_TRUE(server.start());
    const std::string body(600u << 10, 'B');
    const std::string request =
        "POST /large HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::vector<char> buf(1u << 16);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        size_t off = 0;
        while (off < request.size()) {
            ssize_t n = ::send(fd, request.data() + off, request.size() - off, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            off += static_cast<size_t>(n);
        }
        std::string reply;
        while (reply.find("took") == std::string::npos && reply.find("HTTP/1.1 503") == std::string::npos) {
            ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            reply.append(buf.data(), static_cast<size_t>(n));
        }
        ::close(fd); // kept alive by the server until it hears of the close
        ASSERT_EQ(reply.compare(0, 12, "HTTP/1.1 200"), 0) << reply.substr(0, 100);
    }
}

// CPU time (ms) the process's threads of this name have used so far.
long long threadCpuMs(const std::string& name) {
    long long ticks = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return -1;
    while (dirent* e = ::readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        const std::string dir = std::string("/proc/self/task/") + e->d_name;
        std::string comm;
        std::getline(std::ifstream(dir + "/comm"), comm);
        if (comm != name) continue;
        std::string stat;
        std::getline(std::ifstream(dir + "/stat"), stat);
        // After the name: state, then 10 fields before utime and stime.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) fields >> skip;
        long long user = 0, system = 0;
        fields >> user >> system;
        ticks += user + system;
    }
    ::closedir(tasks);
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

// Peers downloading large replies as fast as they can read: the loop that
// reads every connection spends no time copying those megabytes (a thread of
// its own sends them), so a small request of another peer never waits
// behind a slice of each large reply.
TEST(EventServerTest, SmallRequestsNeverWaitWhileLargeRepliesAreSent) {
    auto big = std::make_shared<const std::string>(16u << 20, 'D');
    localhttp::ServiceLimits limits;
    limits.memoryBudget = 1u << 30;
    localhttp::EventServer server(
        [&](const localhttp::RecordedRequest& r) {
            if (r.target == "/large") {
                localhttp::HttpReply reply = localhttp::HttpReply::text(200, "OK", "");
                reply.sharedBody = big;
                return reply;
            }
            return echo(r);
        },
        limits);
    ASSERT_TRUE(server.start());
    const long long loopBefore = threadCpuMs("http-loop");
    ASSERT_GE(loopBefore, 0);
    constexpr int kPeers = 8, kEach = 12;
    std::atomic<long long> received{0};
    std::atomic<int> downloading{kPeers};
    std::vector<std::thread> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.emplace_back([&] {
            int fd = connectTo(server.port());
            std::vector<char> buf(1u << 20);
            for (int k = 0; k < kEach && fd >= 0; ++k) {
                const std::string request = "GET /large HTTP/1.1\r\n\r\n";
                if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) <= 0) break;
                // The head, then the body up to its length.
                std::string head;
                size_t body = 0;
                for (;;) {
                    ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
                    if (n <= 0) break;
                    head.append(buf.data(), static_cast<size_t>(n));
                    size_t end = head.find("\r\n\r\n");
                    if (end == std::string::npos) continue;
                    body = head.size() - end - 4;
                    break;
                }
                while (body < big->size()) {
                    ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
                    if (n <= 0) break;
                    body += static_cast<size_t>(n);
                }
                received += static_cast<long long>(body);
                if (body < big->size()) break;
            }
            if (fd >= 0) ::close(fd);
            --downloading;
        });
    // Small requests of another peer meanwhile, one after another.
    int small = connectTo(server.port());
    ASSERT_GE(small, 0);
    int answered = 0;
    Clock::duration slowest{};
    while (downloading > 0) {
        const std::string request = "GET /small HTTP/1.1\r\n\r\n";
        const auto sent = Clock::now();
        ASSERT_GT(::send(small, request.data(), request.size(), MSG_NOSIGNAL), 0);
        std::string reply;
        while (reply.find("GET /small ") == std::string::npos) {
            char buf[4096];
            ssize_t n = ::recv(small, buf, sizeof(buf), 0);
            ASSERT_GT(n, 0);
            reply.append(buf, static_cast<size_t>(n));
        }
        slowest = std::max(slowest, Clock::now() - sent);
        ++answered;
        std::this_thread::sleep_for(milliseconds(5));
    }
    for (auto& t : peers) t.join();
    const long long loopCpu = threadCpuMs("http-loop") - loopBefore;
    ::close(small);
    EXPECT_EQ(received, static_cast<long long>(kPeers) * kEach * static_cast<long long>(big->size()));
    EXPECT_GT(answered, 0);
    // Sending 1.5 GB through loopback costs the sender about half a second
    // of CPU; the loop's share of this run is its small requests'.
    EXPECT_LT(loopCpu, 150) << "the loop spent " << loopCpu << " ms of CPU while " << (received >> 20)
                            << " MB of replies were sent";
    RecordProperty("loopCpuMs", std::to_string(loopCpu));
    RecordProperty("smallRequests", std::to_string(answered));
    RecordProperty("slowestSmallMs", std::to_string(std::chrono::duration_cast<milliseconds>(slowest).count()));
}

// A connection from a loopback address of its own, whose receive buffer is
// small: a peer that reads nothing then holds most of a large reply in the
// server rather than in the kernel's buffers.
int connectFrom(uint16_t port, const char* from, bool smallWindow = false) {
    return localhttp::connectLoopbackFrom(port, from, smallWindow ? 4096 : 0);
}

// Sends everything with a bounded wait; false when the peer refused the
// bytes (reset or closed) or the time ran out.
bool sendWhole(int fd, const std::string& data, milliseconds limit) {
    timeval tv{static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    size_t off = 0;
    const auto until = Clock::now() + limit;
    while (off < data.size() && Clock::now() < until) {
        ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return off == data.size();
}

// One reply read from a kept-alive connection (its head and the body its
// Content-Length gives); empty when none comes whole in time.
std::string readReply(int fd, milliseconds limit) {
    std::string out;
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        const size_t end = out.find("\r\n\r\n");
        const size_t length = out.find("Content-Length: ");
        if (end != std::string::npos && length != std::string::npos &&
            out.size() >= end + 4 + std::strtoul(out.c_str() + length + 16, nullptr, 10))
            return out;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return std::string();
}

// One request on a new connection from 127.0.0.1, read to its end: the
// reply's status line, "reset" when the connection was reset, or "" when
// nothing came.
std::string exchange(uint16_t port, const std::string& request, milliseconds limit = milliseconds(3000)) {
    int fd = connectFrom(port, "127.0.0.1");
    if (fd < 0) return "no connection";
    std::string out;
    bool reset = !sendWhole(fd, request, limit);
    const auto until = Clock::now() + limit;
    while (!reset && Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[65536];
        ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reset = true;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (reset) return "reset";
    return out.substr(0, out.find("\r\n"));
}

std::string postOf(const std::string& target, size_t bytes, char fill = 'U') {
    return "POST " + target + " HTTP/1.1\r\nConnection: close\r\nContent-Length: " + std::to_string(bytes) +
           "\r\n\r\n" + std::string(bytes, fill);
}

// A large body's request runs below the small ones on the processor (its
// worker's nice value is raised by ServiceLimits::bulkNice), so that players'
// small requests and the store's writer never wait for a core behind a few
// uploads of megabytes; a small request runs at the server's own priority.
TEST(EventServerTest, LargeBodiesRunBelowSmallRequestsOnTheProcessor) {
    std::mutex seenMutex;
    std::vector<std::pair<size_t, int>> seen; // body size, the worker's nice value
    localhttp::ServiceLimits limits;
    limits.bulkNice = 7;
    localhttp::EventServer server(
        [&](const localhttp::RecordedRequest& r) {
            const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
            std::lock_guard<std::mutex> lock(seenMutex);
            seen.emplace_back(r.body.size(), nice);
            return localhttp::HttpReply::text(200, "OK", "");
        },
        limits);
    ASSERT_TRUE(server.start());
    const int own = ::getpriority(PRIO_PROCESS, 0);
    for (size_t bytes : {size_t(10), size_t(1) << 20, size_t(100), size_t(3) << 20, size_t(64) << 10})
        EXPECT_EQ(exchange(server.port(), postOf("/nice", bytes)), "HTTP/1.1 200 OK") << bytes;
    std::lock_guard<std::mutex> lock(seenMutex);
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& s : seen) {
        const bool large = s.first > (64u << 10);
        EXPECT_EQ(s.second, large ? std::min(own + 7, 19) : own) << s.first << " bytes";
    }
}

// A reply's shared body counts against the memory budget once the handler
// has let go of it (a stored text replaced while a peer that reads nothing
// holds its download): a large body is then refused until that reply ends.
// While the handler still keeps the text, the reply costs nothing more.
// (Only the reply's head was counted: unread downloads of replaced profiles
// took the server far past its budget.)
TEST(EventServerTest, AReplyBodyOnlyRepliesHoldCountsAgainstTheMemoryBudget) {
    std::mutex storedMutex;
    auto stored = std::make_shared<const std::string>(6u << 20, 'P');
    localhttp::ServiceLimits limits;
    limits.memoryBudget = 8u << 20;
    limits.writeTimeout = milliseconds(30000);
    localhttp::EventServer server(
        [&](const localhttp::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(storedMutex);
            if (r.target == "/stored") {
                localhttp::HttpReply reply = localhttp::HttpReply::text(200, "OK", "");
                reply.sharedBody = stored;
                return reply;
            }
            if (r.target == "/replace") {
                stored = std::make_shared<const std::string>(6u << 20, 'Q');
                return localhttp::HttpReply::text(200, "OK", "replaced");
            }
            return localhttp::HttpReply::text(200, "OK", "took " + std::to_string(r.body.size()));
        },
        limits);
    ASSERT_TRUE(server.start());
    const std::string upload = postOf("/upload", 3u << 20);
    // Two peers ask for the stored text and read nothing of it.
    std::vector<int> unread;
    for (int i = 0; i < 2; ++i) {
        unread.push_back(connectFrom(server.port(), "127.0.0.1", true));
        ASSERT_GE(unread.back(), 0);
        ASSERT_TRUE(sendWhole(unread.back(), "GET /stored HTTP/1.1\r\n\r\n", milliseconds(2000)));
    }
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(exchange(server.port(), upload), "HTTP/1.1 200 OK") << "the stored text costs nothing more";
    EXPECT_EQ(exchange(server.port(), "GET /replace HTTP/1.1\r\nConnection: close\r\n\r\n"), "HTTP/1.1 200 OK");
    // 6 MiB only the two replies hold (once) and 3 MiB more pass 8 MiB.
    EXPECT_EQ(exchange(server.port(), upload), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(exchange(server.port(), postOf("/upload", 1u << 20)), "HTTP/1.1 200 OK") << "what fits is taken";
    ::close(unread[0]);
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(exchange(server.port(), upload), "HTTP/1.1 503 Service Unavailable") << "one reply holds it still";
    ::close(unread[1]);
    std::string after;
    for (int i = 0; i < 40 && after != "HTTP/1.1 200 OK"; ++i) {
        std::this_thread::sleep_for(milliseconds(50));
        after = exchange(server.port(), upload);
    }
    EXPECT_EQ(after, "HTTP/1.1 200 OK") << "room again once the replies are gone";
}

// A request refused while its body is still arriving gets its reply, not a
// reset: the server ends its side after the reply and drops what the peer
// still sends, then closes once the peer has ended, or after the linger
// time or bytes at the latest. (It closed at once with the body unread, and
// the peer saw its send and its read reset.)
TEST(EventServerTest, ARequestRefusedWhileItsBodyArrivesGetsItsReplyNotAReset) {
    struct Case {
        const char* name;
        size_t maxBody;
        const char* expected;
    };
    const Case cases[] = {
        {"over the memory budget", 0, "HTTP/1.1 503 Service Unavailable"},
        {"over the body limit", 1u << 20, "HTTP/1.1 413 Payload Too Large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        localhttp::ServiceLimits limits;
        limits.memoryBudget = 2u << 20;
        limits.request.maxBody = c.maxBody;
        limits.lingerTime = milliseconds(600);
        limits.lingerBytes = 32u << 20;
        localhttp::EventServer server(echo, limits);
        ASSERT_TRUE(server.start());
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(exchange(server.port(), postOf("/large", 12u << 20)), c.expected);
        }
        // A peer that stops sending but stays: closed after the linger time.
        int stays = connectFrom(server.port(), "127.0.0.1");
        ASSERT_GE(stays, 0);
        const std::string head = postOf("/large", 12u << 20).substr(0, 80);
        ASSERT_TRUE(sendWhole(stays, head + std::string(100000, 'U'), milliseconds(2000)));
        const auto start = Clock::now();
        std::string reply = readAll(stays, milliseconds(3000));
        EXPECT_EQ(reply.substr(0, reply.find("\r\n")), c.expected);
        size_t open = server.openConnections();
        for (int i = 0; i < 60 && open > 0; ++i) {
            std::this_thread::sleep_for(milliseconds(50));
            open = server.openConnections();
        }
        EXPECT_EQ(open, 0u);
        EXPECT_LT(Clock::now() - start, milliseconds(2500));
        ::close(stays);
        // A peer that sends more than the linger bytes is closed on.
        localhttp::ServiceLimits few = limits;
        few.lingerBytes = 1u << 20;
        few.lingerTime = milliseconds(30000);
        localhttp::EventServer strict(echo, few);
        ASSERT_TRUE(strict.start());
        int endless = connectFrom(strict.port(), "127.0.0.1");
        ASSERT_GE(endless, 0);
        EXPECT_FALSE(sendWhole(endless, postOf("/large", 64u << 20), milliseconds(5000)))
            << "64 MiB taken by a server that spares 1 MiB";
        ::close(endless);
    }
}

// Every slot held by connections of two addresses that do nothing with them
// (idle, or a request that never ends), reopened as soon as they are closed:
// a new connection of another address takes the place of the one that has
// waited longest, and is served, at once: the hog addresses hold more than
// the newcomer's. (Each address could take half the slots, and two took
// them all: no other peer was served.)
TEST(EventServerTest, ConnectionsThatOnlyWaitGiveTheirSlotsToNewOnes) {
    struct Case {
        const char* name;
        std::string sends; // what each held connection sends, once
    };
    const Case cases[] = {
        {"idle", ""},
        {"a request that never ends", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        localhttp::ServiceLimits limits;
        limits.maxConnections = 16;
        limits.fullWaitLimit = milliseconds(400);
        limits.readTimeout = milliseconds(30000);
        limits.idleTimeout = milliseconds(30000);
        limits.busyIdleTimeout = milliseconds(30000);
        localhttp::EventServer server(echo, limits);
        ASSERT_TRUE(server.start());
        const char* hogs[] = {"127.0.0.2", "127.0.0.3"};
        std::vector<int> held;
        auto open = [&](size_t i) {
            int fd = connectFrom(server.port(), hogs[i % 2]);
            if (fd >= 0 && !c.sends.empty()) sendWhole(fd, c.sends, milliseconds(1000));
            return fd;
        };
        for (size_t i = 0; i < 16; ++i) held.push_back(open(i));
        for (int fd : held) ASSERT_GE(fd, 0);
        for (int i = 0; i < 40 && server.openConnections() < 16; ++i) std::this_thread::sleep_for(milliseconds(10));
        ASSERT_EQ(server.openConnections(), 16u);
        const std::string probe = "GET /probe HTTP/1.1\r\nConnection: close\r\n\r\n";
        int early = connectFrom(server.port(), "127.0.0.1");
        ASSERT_GE(early, 0);
        sendWhole(early, probe, milliseconds(1000));
        const std::string served = readAll(early, milliseconds(2000));
        ::close(early);
        EXPECT_EQ(served.substr(0, served.find("\r\n")), "HTTP/1.1 200 OK") << "none has waited long, yet";
        std::this_thread::sleep_for(milliseconds(500));
        int answered = 0, reopened = 0;
        for (int n = 0; n < 12; ++n) {
            answered += exchange(server.port(), probe) == "HTTP/1.1 200 OK";
            // The held ones the server closed are opened again at once.
            for (size_t i = 0; i < held.size(); ++i) {
                pollfd p{held[i], POLLIN, 0};
                if (::poll(&p, 1, 0) <= 0) continue;
                ::close(held[i]);
                held[i] = open(i);
                ++reopened;
            }
        }
        EXPECT_EQ(answered, 12);
        EXPECT_GE(reopened, 11) << "each probe took the place of a held connection";
        for (int fd : held) ::close(fd);
    }
}

// Hogs that send a request 0.4 s after each reply never wait the time that
// makes a connection give way, and between them hold every slot; another
// address still gets a slot from the address holding the most, whatever
// that address's connections do. A table of two and eight hog addresses.
TEST(EventServerTest, AddressesThatHoldEverySlotGiveWayToAnotherAddress) {
    for (const int addresses : {2, 8}) {
        SCOPED_TRACE(std::to_string(addresses) + " hog addresses");
        localhttp::ServiceLimits limits;
        limits.maxConnections = 16;
        limits.readTimeout = milliseconds(30000);
        limits.idleTimeout = milliseconds(30000);
        limits.busyIdleTimeout = milliseconds(30000);
        localhttp::EventServer server(echo, limits);
        ASSERT_TRUE(server.start());
        std::atomic<bool> stop{false};
        std::atomic<int> hogAnswers{0};
        std::vector<std::thread> hogs;
        for (int i = 0; i < 16; ++i)
            hogs.emplace_back([&, i] {
                const std::string from = "127.0.0." + std::to_string(2 + i % addresses);
                int fd = -1;
                const auto until = Clock::now() + std::chrono::seconds(20);
                while (!stop && Clock::now() < until) {
                    if (fd < 0) fd = connectFrom(server.port(), from.c_str());
                    const std::string reply =
                        fd >= 0 && sendWhole(fd, "GET /hog HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", milliseconds(1000))
                            ? readReply(fd, milliseconds(2000))
                            : std::string();
                    if (reply.compare(0, 12, "HTTP/1.1 200") == 0) {
                        ++hogAnswers;
                    } else if (fd >= 0) {
                        ::close(fd); // closed for another, or refused: opened again
                        fd = -1;
                    }
                    std::this_thread::sleep_for(milliseconds(400));
                }
                if (fd >= 0) ::close(fd);
            });
        for (int i = 0; i < 100 && server.openConnections() < 16; ++i) std::this_thread::sleep_for(milliseconds(10));
        ASSERT_EQ(server.openConnections(), 16u);
        std::this_thread::sleep_for(milliseconds(300));
        // A probe may take seconds on a loaded machine (sixteen hogs and the
        // server share its cores); what must not happen is a refusal or a
        // connection closed unanswered.
        int answered = 0;
        std::string failures;
        for (int n = 0; n < 20; ++n) {
            const std::string reply =
                exchange(server.port(), "GET /probe HTTP/1.1\r\nConnection: close\r\n\r\n", milliseconds(10000));
            if (reply.compare(0, 15, "HTTP/1.1 200 OK") == 0)
                ++answered;
            else
                failures += "[" + reply.substr(0, 40) + "] ";
            std::this_thread::sleep_for(milliseconds(20));
        }
        stop = true;
        for (auto& t : hogs) t.join();
        EXPECT_EQ(answered, 20) << failures;
        EXPECT_GT(hogAnswers.load(), 16) << "the hogs were served too";
        RecordProperty("probesAnswered" + std::to_string(addresses), std::to_string(answered));
    }
}

// Two addresses hold uploads just over 64 KB that stall after their first
// byte; a third address's upload is still let in and answered at once. With
// the memory budget full, a body still arriving of an address above its share
// of the budget is let go for it; with every large-body worker given one of
// the stalled bodies, a stalled body gives its worker back. A stalled upload
// that goes on later is still answered.
TEST(EventServerTest, AddressesThatFillTheMemoryBudgetLeaveAnotherAddressItsShare) {
    struct Case {
        const char* name;
        size_t budget;
        int uploads;   // stalled uploads opened (at most, when the budget refuses one)
        bool fills;    // the budget refuses one of them
        int mostLetGo; // stalled uploads the server may let go for the third address
    };
    const Case cases[] = {
        {"the memory budget full", 1u << 20, 40, true, 2},
        {"every large-body worker given a stalled body", 64u << 20, 8, false, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        localhttp::ServiceLimits limits;
        limits.maxConnections = 64;
        limits.memoryBudget = t.budget;
        limits.bulkWorkers = 4;
        limits.readTimeout = milliseconds(30000);
        localhttp::EventServer server(echo, limits);
        ASSERT_TRUE(server.start());
        const size_t kBody = 70000;
        auto head = [&](size_t length) {
            return "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                   std::to_string(length) + "\r\n\r\n";
        };
        // Stalled uploads, alternately from two addresses.
        std::vector<int> slow;
        std::string refused;
        for (int i = 0; i < t.uploads && refused.empty(); ++i) {
            int fd = connectFrom(server.port(), i % 2 ? "127.0.0.3" : "127.0.0.2");
            ASSERT_GE(fd, 0);
            ASSERT_TRUE(sendWhole(fd, head(kBody) + "x", milliseconds(1000)));
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                refused = readAll(fd, milliseconds(500));
                ::close(fd);
            } else {
                slow.push_back(fd);
            }
        }
        if (t.fills) {
            ASSERT_EQ(refused.substr(0, 12), "HTTP/1.1 503") << "the budget never filled";
            ASSERT_GT(slow.size(), 8u);
        } else {
            ASSERT_EQ(refused, "");
            ASSERT_EQ(slow.size(), 8u);
        }
        const std::string body(100000, 'u');
        const std::string answer = exchange(server.port(), head(body.size()) + body, milliseconds(5000));
        EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << answer.substr(0, 200);
        int letGo = 0, resumed = -1;
        for (int fd : slow) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                ++letGo;
                ::close(fd);
            } else if (resumed < 0) {
                resumed = fd;
            } else {
                ::close(fd);
            }
        }
        if (t.mostLetGo > 0) {
            EXPECT_GE(letGo, 1) << "no hog's body was let go";
        }
        EXPECT_LE(letGo, t.mostLetGo) << "more bodies were let go than the upload needed";
        ASSERT_GE(resumed, 0);
        ASSERT_TRUE(sendWhole(resumed, std::string(kBody - 1, 'x'), milliseconds(2000)));
        const std::string late = readAll(resumed, milliseconds(5000));
        ::close(resumed);
        EXPECT_EQ(late.substr(0, 15), "HTTP/1.1 200 OK") << "a stalled upload that went on";
    }
}

} // namespace
} // namespace gx::test
