// zombiehunt-server-load: drives the local game server with N clients over
// loopback and prints what it measured. Each client plays the requests a
// player's device sends: a new session, a bind, a profile upload and its
// download, the server time and a leaderboard score, round after round. It
// checks that every acknowledged profile and account is what the server gives
// back, so a lost write shows as "lost".
//
// The run is bounded in rounds and in seconds. By default it starts the
// zombiehunt-server beside this program on a temporary state file; --url and
// --pid point it at a server that is already running instead.

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/SampleProfile.h"
#include "tools/localhttp/LocalHttpServer.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs the load in one process, with a thread for each player and for each heavy sender. main
// reads the options, starts a server or takes the given one, waits until it answers with something
// other than 503, and then sets the heavy threads, the players and a memory sampler going against
// the same port. Each Client measures on its own Connection and adds its figures to the shared
// Totals at its end, while the heavy threads add theirs as they go. The figures are read once
// those threads are joined. The memory high-water mark, the prefill probe and the SIGTERM timing
// come in that order, because each needs the server still alive.
extern char** environ;

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The defaults and bounds quoted here are text: the values that count are in Options and in the
// number() calls of main, so a change to one must be made in the others too.
const char* const kUsage =
    "usage: zombiehunt-server-load [options]\n"
    "  --clients N        clients at once (default 100, at most 2000)\n"
    "  --rounds N         rounds per client, six requests each (default 20)\n"
    "  --seconds S        stop starting rounds after S seconds (default 30, at most 600)\n"
    "  --profile-bytes B  size of each uploaded profile (default 4096)\n"
    "  --server FILE      the server program to start (default: zombiehunt-server beside this one)\n"
    "  --url URL --pid P  use a server already running on 127.0.0.1 instead of starting one\n"
    "  --heavy MODE       heavy load beside the players, one of:\n"
    "                       duplicates    4 senders per record send the same score and order at once\n"
    "                       big-profiles  8 clients upload and download --heavy-bytes profiles\n"
    "                       big-uploads   --heavy-count uploads of --heavy-bytes at once (memory budget)\n"
    "                       two-uploaders two clients upload --heavy-bytes profiles back to back\n"
    "                       one-user      --heavy-count connections send orders of one account back to back\n"
    "                       slow-readers  --heavy-count downloads of a --heavy-bytes profile never read\n"
    "                       many-names    new leaderboard names until --heavy-count are on the board\n"
    "                       idle-hog      one address holds --heavy-count idle connections, reopening them\n"
    "                       busy-hog      two addresses hold --heavy-count connections between them, each\n"
    "                                     sending a request 0.4 s after its reply, reopening them\n"
    "                       upload-hog    two addresses hold --heavy-count uploads of --heavy-bytes between them,\n"
    "                                     each sending a byte every 0.4 s, reopening what is closed\n"
    "  --heavy-bytes B    profile size of the heavy modes (default 16000000)\n"
    "  --heavy-count N    connections or names of the heavy modes (default 50)\n"
    "  --prefill N        start the server with N leaderboard names and an account holding N orders\n"
    "                     (an older server's state file, imported at the start), then time new names\n"
    "                     and orders among them\n"
    "  --prefill-accounts A  with --prefill: A accounts holding N orders each, and a log line beside\n"
    "                     the state for the import to read\n"
    "  --database CONNINFO  run the server on this PostgreSQL database instead of an SQLite file\n"
    "The players' server-time requests are measured apart (\"clock\"), as is the time SIGTERM takes.\n";

// One keep-alive HTTP/1.1 connection to 127.0.0.1.
class Connection {
public:
    explicit Connection(uint16_t port) : _port(port) {}
    ~Connection() { close(); }

    // Sends one request and reads its reply; false on a failure or after
    // the time-out (the connection is then dropped and made again).
    bool request(const std::string& method, const std::string& path, const std::string& body, const std::string& type,
                 int& status, std::string& reply) {
        // At most two attempts, and the second happens only when the first used a kept-alive
        // connection. Such a request can reach the server twice, for instance when the first
        // attempt was read by the server but its reply did not arrive.
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool fresh = _fd < 0;
            if (fresh && !connect()) return false;
            std::string head = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
            // A small body goes with its head; a large one is not copied.
            if (body.size() <= 65536) head += body;
            // When the body is at most 65536 bytes it is already part of head, so the second send
            // is skipped; otherwise both must succeed before a reply is awaited.
            bool sent = sendAll(head) && (body.size() <= 65536 || sendAll(body));
            bool read = sent && readReply(status, reply);
            if (read) return true;
            // The reply may be half read or still on its way. The connection must go, or its
            // remaining bytes would be taken for the start of the next reply.
            close();
            // A kept-alive connection the server closed meanwhile: once more
            // on a new one. A fresh connection that fails is a failure.
            if (fresh) return false;
        }
        return false;
    }

private:
    bool connect() {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_fd < 0) return false;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(_port);
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            close();
            return false;
        }
        // Without this the kernel may hold back a small segment until earlier data is
        // acknowledged, and that wait would be measured as server latency.
        int one = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // Bytes left from the previous connection belong to a reply that was given up, and
        // readReply would parse them as the head of the new one.
        _buffer.clear();
        return true;
    }

    // May be called again on a closed connection: the -1 makes the second call do nothing, so a
    // descriptor number the process has since reused for another thread is not closed by mistake.
    void close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

    // Waits for the socket until _deadline, which the last sendAll set. False means that the time
    // is up or poll failed. An error or hang-up on the socket also counts as ready, and the send
    // or recv that follows then reports it.
    bool waitFor(short events) {
        int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - Clock::now()).count());
        if (left <= 0) return false;
        pollfd p{_fd, events, 0};
        return ::poll(&p, 1, left) > 0;
    }

    bool sendAll(const std::string& data) {
        // The 20 seconds cover this send and the reading of the reply after it, since fill() waits
        // against the same deadline. For a large body sent apart from its head, the body's call
        // starts the 20 seconds anew.
        _deadline = Clock::now() + std::chrono::seconds(20);
        size_t off = 0;
        while (off < data.size()) {
            if (!waitFor(POLLOUT)) return false;
            // A send may take only part of the data, so off moves on by what was accepted and the
            // loop goes round for the rest. MSG_NOSIGNAL turns a connection closed by the server
            // into an error return instead of a SIGPIPE.
            ssize_t n = ::send(_fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }

    // Adds whatever one recv gives, up to 64 KB, to _buffer. An orderly close by the server (0
    // bytes) is a failure here, because readReply calls this only while it still needs data.
    bool fill() {
        char chunk[65536];
        if (!waitFor(POLLIN)) return false;
        ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (n <= 0) return false;
        _buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }

    // Takes exactly one reply from _buffer, reading more as needed, and leaves any bytes after it
    // there for the next call. The body's length comes from Content-Length alone; a reply without
    // that header is taken to have an empty body.
    bool readReply(int& status, std::string& body) {
        size_t end;
        while ((end = _buffer.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return false;
        // The head is cut out together with its blank line, so that from here on _buffer starts
        // with the body and its size can be compared with the length directly.
        std::string head = _buffer.substr(0, end);
        _buffer.erase(0, end + 4);
        if (head.compare(0, 9, "HTTP/1.1 ") != 0) return false;
        // "HTTP/1.1 " is 9 characters, so the number starts at index 9; atoi stops at the space
        // before the reason, giving 200 for "HTTP/1.1 200 OK".
        status = std::atoi(head.c_str() + 9);
        size_t length = 0;
        // Header names may come in any case, so the search runs on a lowered copy. Lowering keeps
        // each byte's position, so an index found in the copy also holds in head.
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        size_t at = lower.find("\r\ncontent-length:");
        // The 17 skips "\r\ncontent-length:", that is 2 characters of line break and 15 of name
        // and colon; strtoul passes over the space before the digits.
        if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
        bool closes = lower.find("\r\nconnection: close") != std::string::npos;
        while (_buffer.size() < length)
            if (!fill()) return false;
        // In the usual case the buffer holds the body and nothing more, and swapping hands it over
        // without copying what may be megabytes.
        if (_buffer.size() == length) {
            body.swap(_buffer);
            _buffer.clear();
        } else {
            body = _buffer.substr(0, length);
            _buffer.erase(0, length);
        }
        // Closed only after the body has been taken. The next request() then finds no connection,
        // makes a fresh one and so gets a single attempt.
        if (closes) close();
        return true;
    }

    uint16_t _port;
    int _fd = -1;
    std::string _buffer;
    Clock::time_point _deadline;
};

const Clock::time_point kEpoch = Clock::now();

// Shared by the player threads and the heavy ones. The vectors and the samples are changed under
// the mutex; main reads them without it, which holds only because it has joined those threads
// first.
struct Totals {
    std::mutex mutex;
    std::vector<double> latencies; // milliseconds
    std::vector<double> clock;     // of "sysTime" alone
    std::vector<double> writes;    // of the leaderboard scores alone
    // Each score write: when it was sent (seconds since kEpoch) and how long it took (ms).
    std::vector<std::pair<double, double>> writeSpans;
    // Atomic rather than under the mutex, because the heavy threads count here on every request
    // and some of them read heavyDone back to see whether they got through.
    std::atomic<long long> heavyDone{0}, heavyRefused{0};
    std::vector<double> heavyLatencies;
    // Players only: a refused heavy request goes to heavyRefused, since refusals are an expected
    // outcome of those modes.
    long long failed = 0; // no reply, a status other than 200, or an error object
    long long lost = 0;   // an acknowledged write the server does not give back
    std::vector<std::string> samples;
};

// Filled once by main before a thread starts, and only read afterwards. Clients keep a reference
// to it, so it must outlive them.
struct Options {
    int clients = 100;
    int rounds = 20;
    int seconds = 30;
    size_t profileBytes = 4096;
    std::string server;
    std::string url;
    std::string database; // PostgreSQL connection string for the server started here
    // The process whose memory is read from /proc; 0 until it is given with --pid or a server has
    // been started.
    long pid = 0;
    std::string heavy;
    size_t heavyBytes = 16000000;
    int heavyCount = 50;
    int prefill = 0;
    int prefillAccounts = 1;
};

// One player, driven from start to end by a single thread, so its own members need no lock. Only
// note() and the end of run() touch the shared Totals, and they hold its mutex.
class Client {
public:
    Client(int index, uint16_t port, const Options& options, Totals& totals, Clock::time_point stopAt)
        : _index(index), _connection(port), _options(options), _totals(totals), _stopAt(stopAt) {}

    void run() {
        // The time is looked at between rounds only: a round begun just before _stopAt is played
        // to its end, and check() still follows, so a run lasts somewhat longer than --seconds.
        for (int round = 0; round < _options.rounds && Clock::now() < _stopAt; ++round) playRound(round);
        check();
        // The figures are merged once, at the end, so that players do not wait for each other's
        // lock between the requests being measured.
        std::lock_guard<std::mutex> lock(_totals.mutex);
        _totals.latencies.insert(_totals.latencies.end(), _latencies.begin(), _latencies.end());
        _totals.clock.insert(_totals.clock.end(), _clock.begin(), _clock.end());
        _totals.writes.insert(_totals.writes.end(), _writes.begin(), _writes.end());
        _totals.writeSpans.insert(_totals.writeSpans.end(), _writeSpans.begin(), _writeSpans.end());
        _totals.failed += _failed;
        _totals.lost += _lost;
    }

private:
    // One request; the parsed reply, or null after a failure.
    json call(const std::string& path, const json& body) {
        return send(path, body.dump(), "application/json; charset=utf-8");
    }

    json send(const std::string& path, const std::string& body, const std::string& type) {
        int status = 0;
        std::string reply;
        auto start = Clock::now();
        bool ok = _connection.request("POST", path, body, type, status, reply);
        // The time is recorded for a failed request as well, so a time-out weighs on the figures.
        // Exactly one entry is added per call, and playRound relies on this when it takes
        // _latencies.back().
        _latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // With exceptions turned off, text that is not JSON gives a discarded value. That is no
        // object, so the test below counts it as a failure even with status 200.
        json parsed = ok ? json::parse(reply, nullptr, false) : json();
        if (!ok || status != 200 || !parsed.is_object() || parsed.contains("error")) {
            ++_failed;
            note(path + ": " + (ok ? std::to_string(status) + " " + reply.substr(0, 80) : "no reply"));
            return json();
        }
        return parsed;
    }

    void note(const std::string& what) {
        std::lock_guard<std::mutex> lock(_totals.mutex);
        // Eight examples are enough to tell what went wrong; without the limit, a server that is
        // down would make every client fill this list.
        if (_totals.samples.size() < 8) _totals.samples.push_back(what);
    }

    json session(const std::string& token, json members = json::object()) {
        members["sessionToken"] = token;
        members["gameId"] = "0001";
        return members;
    }

    void playRound(int round) {
        // The first round sends an empty accessToken. Later rounds send back the one from the last
        // session reply, so a client stays with one account, whose user check() compares at the
        // end.
        json started = call("/newSession", {{"accessToken", _accessToken},
                                            {"userData", {{"deviceId", "load-" + std::to_string(_index)}}}});
        // Without a session token the other five requests could not be made, so the round ends
        // here and counts as one failure rather than six.
        if (!started.is_object()) return;
        _accessToken = started.value("accessToken", "");
        _userId = started.value("user", "");
        std::string token = started.value("sessionToken", "");
        call("/bind", session(token, {{"userId", _userId},
                                      {"bindId", "load" + std::to_string(_index) + "@example.com"},
                                      {"udid", "load-device"},
                                      {"bindPassword", "0123456789ABCDEF0123456789ABCDEF"}}));
        // A profile the game takes back (the server refuses any other).
        const std::string profile = gameserver::sampleProfile(
            "round " + std::to_string(round) + " of client " + std::to_string(_index), _options.profileBytes);
        // After an upload without a reply the server may hold either
        // profile: only an acknowledged one is checked.
        bool acknowledged =
            call("/profile/upload", session(token, {{"udid", "load-device"}, {"profile", profile}})).is_object();
        // Empty means that there is nothing to hold the server to. An upload that failed also
        // drops the profile acknowledged in an earlier round, since the server may or may not have
        // replaced it.
        _profile = acknowledged ? profile : std::string();
        json down = call("/profile/download", session(token, {{"device_udid", "load-device"}}));
        // A download that failed has been counted by send() already. Only a reply that arrived
        // with other content is a lost write.
        if (acknowledged && down.is_object() && down.value("profile", "") != _profile) {
            ++_lost;
            note("a profile download did not give the last upload back");
        }
        call("/sysTime", session(token));
        _clock.push_back(_latencies.back());
        const std::string player = "load-" + std::to_string(_index);
        // Scores climb by one each round, from 1, because the leaderboard writes a score only when
        // it beats the stored one. Sending the same score again would time a read instead of a
        // write on a fresh board.
        const std::string score = std::to_string(round + 1);
        const std::string nonce = std::to_string(_index) + "-" + std::to_string(round);
        // The digest covers the same player, score and nonce texts as the form, joined with the
        // default salt; a server that uses another salt refuses it with 403. The values are made
        // of letters, digits and hyphens, so they need no form encoding.
        std::string form = "player=" + player + "&score=" + score + "&nonce=" + nonce + "&hash=" +
                           gameserver::leaderboardDigest(player, score, nonce, gameserver::kDefaultLeaderboardSalt);
        const double sentAt = std::chrono::duration<double>(Clock::now() - kEpoch).count();
        send("/leaderboard", form, "application/x-www-form-urlencoded");
        _writes.push_back(_latencies.back());
        _writeSpans.emplace_back(sentAt, _latencies.back());
    }

    // The account and the last acknowledged profile are still there.
    void check() {
        // No session was ever acknowledged, so there is no account the server could have lost.
        if (_accessToken.empty()) return;
        // send() adds to _latencies for these requests too, so the figures are set aside here and
        // put back at the end.
        std::vector<double> keep = _latencies;
        json started = call("/newSession", {{"accessToken", _accessToken}});
        if (!started.is_object()) return;
        if (started.value("user", "") != _userId) {
            ++_lost;
            note("the account of an acknowledged session is gone");
        }
        std::string token = started.value("sessionToken", "");
        if (!_profile.empty()) {
            json down = call("/profile/download", session(token, {{"device_udid", "load-device"}}));
            if (down.is_object() && down.value("profile", "") != _profile) {
                ++_lost;
                note("the last acknowledged profile is not on the server");
            }
        }
        _latencies = keep; // the checks are not part of the figures
    }

    int _index;
    Connection _connection;
    const Options& _options;
    Totals& _totals;
    Clock::time_point _stopAt;
    std::string _accessToken, _userId, _profile;
    std::vector<double> _latencies, _clock, _writes;
    std::vector<std::pair<double, double>> _writeSpans;
    long long _failed = 0, _lost = 0;
};

// ---- heavy load beside the players -----------------------------------------

json sessionBody(const std::string& token, json members = json::object()) {
    members["sessionToken"] = token;
    members["gameId"] = "0001";
    return members;
}

// A new user with a server account; its session token ("" on failure).
std::string newPlayer(Connection& c) {
    // Gives back "" when no reply came. The account request's own outcome is not looked at, so a
    // failure there shows only in the requests that use the account later.
    int status = 0;
    std::string reply;
    if (!c.request("POST", "/newSession", "{}", "application/json", status, reply)) return "";
    std::string token = json::parse(reply, nullptr, false).value("sessionToken", "");
    json account = sessionBody(token, {{"jewel_nums", 1000000},
                                       {"perfect_nums", 0},
                                       {"cum_consume", 0},
                                       {"cum_charge", 0},
                                       {"designation_ids", json::array()},
                                       {"event_ids", json::array()}});
    c.request("POST", "/account/new", account.dump(), "application/json", status, reply);
    return token;
}

// Sends one request and files it as answered or refused. The text search for "error" spares
// parsing replies that can be many megabytes long, and the time is kept for both outcomes.
void heavyCall(Connection& c, Totals& totals, const std::string& path, const std::string& body,
               const std::string& type = "application/json") {
    int status = 0;
    std::string reply;
    auto start = Clock::now();
    bool ok = c.request("POST", path, body, type, status, reply);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ok && status == 200 && reply.find("\"error\"") == std::string::npos)
        ++totals.heavyDone;
    else
        ++totals.heavyRefused;
    std::lock_guard<std::mutex> lock(totals.mutex);
    totals.heavyLatencies.push_back(ms);
}

std::string scoreForm(const std::string& player, long long score) {
    // The nonce is made from the score, so the same player and score always give the same body,
    // byte for byte. The duplicates mode needs that for its senders to repeat one another.
    const std::string s = std::to_string(score), nonce = "h" + s;
    return "player=" + player + "&score=" + s + "&nonce=" + nonce +
           "&hash=" + gameserver::leaderboardDigest(player, s, nonce, gameserver::kDefaultLeaderboardSalt);
}

// The heavy clients stand for other machines: on this one, their own work
// (making and reading megabytes) gives way to the players being measured.
template <class F>
void heavyThread(std::vector<std::thread>& threads, F run) {
    // The priority is changed from inside the new thread because on Linux the nice value belongs
    // to a thread and gettid names the calling one. Adding 5 makes it yield to the players. The
    // callable is copied into the thread and so outlives the caller's block.
    threads.emplace_back([run] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), ::getpriority(PRIO_PROCESS, 0) + 5);
        run();
    });
}

// Starts the heavy mode's threads; they end by stopAt (or when `stop` is set).
void startHeavy(const Options& o, uint16_t port, Totals& totals, Clock::time_point stopAt, std::atomic<bool>& stop,
                std::vector<std::thread>& threads) {
    // Each thread gets a copy of this, with stopAt by value and `stop` by reference. `stop` and
    // totals must therefore live until main has joined the threads. Once it has turned false it
    // stays false.
    auto running = [&stop, stopAt] { return !stop && Clock::now() < stopAt; };
    if (o.heavy == "duplicates") {
        // Eight records with four senders each make 32 threads. Every record has its own counter,
        // token and flag, held by shared pointers because the threads outlive this loop's turn.
        for (int record = 0; record < 8; ++record) {
            auto next = std::make_shared<std::atomic<long long>>(0);
            auto token = std::make_shared<std::string>();
            auto ready = std::make_shared<std::atomic<bool>>(false);
            for (int sender = 0; sender < 4; ++sender)
                heavyThread(threads, [=, &totals] {
                    Connection c(port);
                    if (sender == 0) {
                        *token = newPlayer(c);
                        *ready = true;
                    }
                    while (!*ready && running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    const std::string player = "dup-" + std::to_string(record);
                    // When the time ran out before the token was ready, running() is false here
                    // too, so the token is not read while sender 0 may still be writing it.
                    while (running()) {
                        // The senders of a record read the same counter and so send the same score
                        // and order number. With next at 4, all four may send 5; the first to
                        // finish moves next to 5 and goes on to 6 while the others complete their
                        // copies of 5.
                        const long long n = next->load() + 1;
                        heavyCall(c, totals, "/leaderboard", scoreForm(player, n), "application/x-www-form-urlencoded");
                        heavyCall(
                            c, totals, "/account/jewelConsume",
                            sessionBody(*token, {{"jewel_nums", 1}, {"order_id", "o" + std::to_string(n)}}).dump());
                        long long seen = next->load();
                        // Raises next to n and never lowers it. A failed exchange reloads seen, so
                        // a sender that comes late with n = 5 when next is 5 or more leaves the
                        // loop without a change.
                        while (seen < n && !next->compare_exchange_weak(seen, n)) {}
                    }
                });
        }
    } else if (o.heavy == "one-user") {
        // One player's account written from many connections at once (a
        // device and its retries, or several devices of one account): each
        // sends orders of its own back to back.
        auto token = std::make_shared<std::string>();
        // Setting this flag after the token is written is what makes the string visible to the
        // other senders; they must not read it before they have seen the flag.
        auto ready = std::make_shared<std::atomic<bool>>(false);
        for (int sender = 0; sender < o.heavyCount; ++sender)
            heavyThread(threads, [=, &totals] {
                Connection c(port);
                if (sender == 0) {
                    *token = newPlayer(c);
                    *ready = true;
                }
                while (!*ready && running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // The order id holds both the sender and its own count, as in "s3-17", so no two
                // requests of the run repeat an order and each one is new work for the account.
                for (long long n = 0; running(); ++n)
                    heavyCall(
                        c, totals, "/account/jewelConsume",
                        sessionBody(*token, {{"jewel_nums", 1},
                                             {"order_id", "s" + std::to_string(sender) + "-" + std::to_string(n)}})
                            .dump());
            });
    } else if (o.heavy == "big-profiles") {
        for (int i = 0; i < 8; ++i)
            heavyThread(threads, [=, &totals] {
                Connection c(port);
                const std::string token = newPlayer(c);
                // Built once, before the loop, so that making a body of megabytes is neither
                // repeated nor part of the measured time.
                const std::string upload =
                    sessionBody(token,
                                {{"udid", "heavy"},
                                 {"profile", gameserver::sampleProfile("heavy " + std::to_string(i), o.heavyBytes)}})
                        .dump();
                const std::string download = sessionBody(token, {{"device_udid", "heavy"}}).dump();
                // Even n uploads and odd n downloads, starting with an upload so that there is a
                // profile to fetch.
                for (int n = 0; running(); ++n) {
                    const long long before = totals.heavyDone;
                    heavyCall(c, totals, n % 2 ? "/profile/download" : "/profile/upload", n % 2 ? download : upload);
                    // Refused for want of room (503): again a little later, as the game does.
                    if (totals.heavyDone == before) {
                        // Cancels the loop's own ++n, so the same kind of request goes again: a
                        // refused upload at n = 4 is followed by n = 4, not by the download of n =
                        // 5.
                        --n;
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                }
            });
    } else if (o.heavy == "two-uploaders") {
        for (int i = 0; i < 2; ++i)
            heavyThread(threads, [=, &totals] {
                Connection c(port);
                const std::string token = newPlayer(c);
                const std::string upload =
                    sessionBody(token,
                                {{"udid", "heavy"},
                                 {"profile", gameserver::sampleProfile("heavy " + std::to_string(i), o.heavyBytes)}})
                        .dump();
                while (running()) heavyCall(c, totals, "/profile/upload", upload);
            });
    } else if (o.heavy == "big-uploads" || o.heavy == "slow-readers") {
        // Both modes begin by getting one profile per connection onto the server. The slow readers
        // then need it there as the large reply they leave unread.
        const bool slow = o.heavy == "slow-readers";
        for (int i = 0; i < o.heavyCount; ++i)
            heavyThread(threads, [=, &totals] {
                Connection c(port);
                const std::string token = newPlayer(c);
                const std::string upload =
                    sessionBody(token,
                                {{"udid", "heavy"},
                                 {"profile", gameserver::sampleProfile("heavy " + std::to_string(i), o.heavyBytes)}})
                        .dump();
                // Uploads refused for want of room are sent again until the time is up.
                while (running()) {
                    const long long before = totals.heavyDone;
                    heavyCall(c, totals, "/profile/upload", upload);
                    if (totals.heavyDone > before) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                if (!slow) return;
                // Asks for the profile and never reads the reply.
                int fd = localhttp::connectLoopbackFrom(port, "127.0.0.1");
                // Sent on a plain socket, since Connection::request would read the reply. The body
                // is small, so a single send carries the whole request.
                const std::string body = sessionBody(token, {{"device_udid", "heavy"}}).dump();
                const std::string request = "POST /profile/download HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n\r\n" + body;
                // Holding the socket open without a recv fills its buffers and leaves the server
                // with the rest of the reply on its hands until the run ends.
                if (fd >= 0 && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0)
                    while (running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (fd >= 0) ::close(fd);
            });
    } else if (o.heavy == "many-names") {
        for (int t = 0; t < 4; ++t)
            heavyThread(threads, [=, &totals] {
                Connection c(port);
                // Each of the four threads takes every fourth number, so no name is sent twice:
                // with a count of 10, thread 1 sends names 1, 5 and 9 and thread 3 sends 3 and 7.
                // The threads end early once the count is reached.
                for (int n = t; n < o.heavyCount && running(); n += 4)
                    heavyCall(c, totals, "/leaderboard", scoreForm("name-" + std::to_string(n), n),
                              "application/x-www-form-urlencoded");
            });
    } else if (o.heavy == "idle-hog") {
        heavyThread(threads, [=, &totals] {
            std::vector<int> held;
            while (running()) {
                // Reopens what the server closed, up to the count, from 127.0.0.2.
                for (auto it = held.begin(); it != held.end();) {
                    pollfd p{*it, POLLIN, 0};
                    // Nothing was asked on these connections, so anything readable is either the
                    // server's close or a refusal, and in both cases the connection is of no more
                    // use. The zero time-out keeps the sweep from waiting on a healthy one.
                    if (::poll(&p, 1, 0) > 0) {
                        ::close(*it);
                        it = held.erase(it);
                    } else {
                        ++it;
                    }
                }
                while (static_cast<int>(held.size()) < o.heavyCount && running()) {
                    int fd = localhttp::connectLoopbackFrom(port, "127.0.0.2");
                    // A failed connect ends this refill only; the next sweep, 20 ms later, tries
                    // again instead of spinning here.
                    if (fd < 0) break;
                    held.push_back(fd);
                    // In this mode the count is of connections opened, not of requests answered,
                    // and no latency is recorded, so the summary prints 0 ms for it.
                    ++totals.heavyDone;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            for (int fd : held) ::close(fd);
        });
    } else if (o.heavy == "busy-hog") {
        // Two addresses, each with half of `--heavy-count` connections that
        // send a small request 0.4 s after each reply (never waiting long
        // enough to count as idle), reopening what is closed.
        for (const char* from : {"127.0.0.2", "127.0.0.3"})
            heavyThread(threads, [=, &totals] {
                // One connection's state, so that a single thread can drive many of them. fd is -1
                // while closed, and next is the earliest time for the next step: connecting when
                // closed, sending when open. Its default lies in the past, so the first pass opens
                // everything at once.
                struct Held {
                    int fd = -1;
                    bool awaiting = false;
                    Clock::time_point next;
                };
                // An odd count is rounded down per address, so 51 gives 25 and 25. At least one is
                // held for each, so a count of 1 opens two.
                std::vector<Held> held(static_cast<size_t>(std::max(1, o.heavyCount / 2)));
                const std::string request = "GET /version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
                while (running()) {
                    const auto now = Clock::now();
                    for (Held& h : held) {
                        if (h.fd < 0 && now >= h.next) {
                            h.fd = localhttp::connectLoopbackFrom(port, from);
                            h.awaiting = false;
                            // Due at once, so a new connection sends its first request in this
                            // same pass; a failed connect is put off by 100 ms instead.
                            h.next = now;
                            if (h.fd < 0) h.next = now + std::chrono::milliseconds(100);
                        }
                        if (h.fd >= 0 && !h.awaiting && now >= h.next) {
                            // The send must not block, or one full connection would stall the
                            // others of this thread. A partial send counts as a failure, because
                            // the rest of the request is not kept for later.
                            h.awaiting = ::send(h.fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                                         static_cast<ssize_t>(request.size());
                            if (!h.awaiting) {
                                ::close(h.fd);
                                h.fd = -1;
                                h.next = now + std::chrono::milliseconds(100);
                            }
                        }
                        if (h.fd < 0) continue;
                        pollfd p{h.fd, POLLIN, 0};
                        if (::poll(&p, 1, 0) <= 0) continue;
                        char buf[4096];
                        const ssize_t n = ::recv(h.fd, buf, sizeof(buf), MSG_DONTWAIT);
                        // "HTTP/1.1" takes indexes 0 to 7, so a status of 200 puts " 200 " at
                        // exactly 8; asking for that position keeps a match further on in the
                        // reply from counting.
                        const bool answered = n > 0 && std::string(buf, static_cast<size_t>(n)).find(" 200 ") == 8;
                        if (answered) {
                            ++totals.heavyDone;
                            h.awaiting = false;
                            h.next = now + std::chrono::milliseconds(400);
                        } else {
                            // Refused or closed for another peer: opened again soon.
                            if (n > 0) ++totals.heavyRefused;
                            ::close(h.fd);
                            h.fd = -1;
                            h.next = now + std::chrono::milliseconds(100);
                        }
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                for (Held& h : held)
                    if (h.fd >= 0) ::close(h.fd);
            });
    } else if (o.heavy == "upload-hog") {
        // Two addresses, each with half of `--heavy-count` uploads whose
        // bodies (over 64 KB: charged to the memory budget) come a byte every
        // 0.4 s, reopening what is closed (refused, let go or timed out).
        for (const char* from : {"127.0.0.2", "127.0.0.3"})
            heavyThread(threads, [=, &totals] {
                struct Held {
                    int fd = -1;
                    Clock::time_point next;
                };
                std::vector<Held> held(static_cast<size_t>(std::max(1, o.heavyCount / 2)));
                // The declared length is --heavy-bytes, of which the "{" at the end is the first
                // byte. At one byte per 0.4 s the default 16000000 would take 6400000 s, so such
                // an upload stays unfinished for the whole run.
                const std::string head = "POST /profile/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                         "application/json\r\nContent-Length: " +
                                         std::to_string(o.heavyBytes) + "\r\n\r\n{";
                while (running()) {
                    const auto now = Clock::now();
                    for (Held& h : held) {
                        if (h.fd < 0 && now >= h.next) {
                            h.fd = localhttp::connectLoopbackFrom(port, from);
                            const bool sent =
                                h.fd >= 0 && ::send(h.fd, head.data(), head.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                                                 static_cast<ssize_t>(head.size());
                            if (!sent && h.fd >= 0) ::close(h.fd);
                            if (!sent) h.fd = -1;
                            h.next = now + std::chrono::milliseconds(sent ? 400 : 100);
                            // The head has only just gone out, so this connection is next looked
                            // at on the following pass and sends its first extra byte 400 ms from
                            // now.
                            continue;
                        }
                        if (h.fd < 0) continue;
                        pollfd p{h.fd, POLLIN, 0};
                        // With the upload unfinished, a readable socket means that the server has
                        // answered early or closed. Only a 503 is counted as refused; other
                        // replies and plain closes just lead to a new connection.
                        if (::poll(&p, 1, 0) > 0) {
                            // Refused, let go for another address or timed out.
                            char buf[4096];
                            const ssize_t n = ::recv(h.fd, buf, sizeof(buf), MSG_DONTWAIT);
                            if (n > 0 && std::string(buf, static_cast<size_t>(n)).find(" 503 ") == 8)
                                ++totals.heavyRefused;
                            ::close(h.fd);
                            h.fd = -1;
                            h.next = now + std::chrono::milliseconds(100);
                        } else if (now >= h.next) {
                            if (::send(h.fd, " ", 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                                ::close(h.fd);
                                h.fd = -1;
                            }
                            // An open upload sends again after 400 ms, while one whose send has
                            // just failed may be reopened after 100 ms.
                            h.next = now + std::chrono::milliseconds(h.fd < 0 ? 100 : 400);
                        }
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                for (Held& h : held)
                    if (h.fd >= 0) ::close(h.fd);
            });
    }
}

// ---- many entries -----------------------------------------------------------

const char* const kPrefillToken = "prefill-session-token";

// A state of n leaderboard names and `accounts` accounts holding n orders
// each (the first one's session is kPrefillToken), and rules that leave room
// for more of both. Written as text, a record at a time. With more than one
// account, a log line beside it leaves the start a log to fold.
void writePrefill(const std::string& dir, int n, int accounts) {
    // The file is written user by user, so only one account's orders are held in memory at a time,
    // however many accounts are asked for.
    std::ofstream out(dir + "/state.db");
    out << "{\"format\":1,\"seq\":0,\"users\":{";
    for (int a = 0; a < accounts; ++a) {
        const std::string id = a == 0 ? std::string("prefill") : "prefill" + std::to_string(a);
        json orders = json::object();
        for (int i = 0; i < n; ++i)
            orders["pre-" + std::to_string(i)] = {
                {"kind", "consume"}, {"item", ""}, {"amount", 1}, {"ts", "20260101000000"}};
        json account = {{"jewel_nums", 2000000000},
                        {"perfect_nums", 0},
                        {"cum_consume", 0},
                        {"cum_charge", 0},
                        {"invalid_flg", ""},
                        {"invalid_res", ""},
                        {"designation_ids", json::array()},
                        {"bosses", json::array()},
                        {"events", json::array()},
                        {"card", nullptr},
                        {"pieces", json::object()},
                        {"orders", std::move(orders)}};
        // The session token given here must be the same as the key written for this user in the
        // "sessions" part below, where it leads back to the user's id.
        json user = {{"accessToken", id + "-access"},
                     {"deviceId", "prefill"},
                     {"bindId", ""},
                     {"bindPassword", ""},
                     {"profileUdid", ""},
                     {"lastUlTs", ""},
                     {"sessions", json::array({a == 0 ? std::string(kPrefillToken) : id + "-session"})},
                     {"profile", nullptr},
                     {"account", std::move(account)}};
        out << (a ? "," : "") << json(id).dump() << ":" << user.dump();
    }
    out << "},\"sessions\":{";
    for (int a = 0; a < accounts; ++a) {
        const std::string id = a == 0 ? std::string("prefill") : "prefill" + std::to_string(a);
        out << (a ? "," : "") << json(a == 0 ? std::string(kPrefillToken) : id + "-session").dump() << ":"
            << json(id).dump();
    }
    out << "},\"leaderboard\":{";
    // The names score 0 to n - 1, one name for each score; probePrefill counts on this spread to
    // land in the middle of the board.
    for (int i = 0; i < n; ++i) out << (i ? "," : "") << "\"pre-" << i << "\":" << i;
    out << "}}";
    // Closed before returning, so that the whole text is in the file when the server is started on
    // it.
    out.close();
    if (accounts > 1) std::ofstream(dir + "/state.db.log") << "{\"n\":1,\"l\":{\"prefill-log\":1}}\n";
    // The limits lie well above the filled state: with n = 1000 both are 102000, so the probe's
    // 200 names and 200 orders, and the players' own, are not refused for lack of room.
    std::ofstream(dir + "/rules.json")
        << json({{"limits", {{"ordersPerPlayer", 2LL * n + 100000}, {"leaderboardEntries", 2LL * n + 100000}}}}).dump();
}

long long fileBytes(const std::string& path) {
    struct stat st {};
    // A file that does not exist counts as 0, which lets main add up the database and a -wal file
    // that may be absent.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Times 200 new leaderboard names and 200 orders of the full account, one
// after another.
void probePrefill(uint16_t port, int n) {
    Connection c(port);
    std::vector<double> names, orders;
    int status = 0;
    std::string reply;
    long long failed = 0, rank = 0;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        // Starting at n / 2 puts the new names among the stored ones rather than at an end: with n
        // = 1000 the scores are 500 to 699, and hundreds of names stand above each of them.
        const bool ok = c.request("POST", "/leaderboard", scoreForm("probe-" + std::to_string(i), n / 2 + i),
                                  "application/x-www-form-urlencoded", status, reply);
        names.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const json r = json::parse(reply, nullptr, false);
        if (!ok || status != 200 || !r.is_object() || !r.contains("rank"))
            ++failed;
        else
            rank = r["rank"].get<long long>();
    }
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        const bool ok = c.request(
            "POST", "/account/jewelConsume",
            sessionBody(kPrefillToken, {{"jewel_nums", 1}, {"order_id", "probe-" + std::to_string(i)}}).dump(),
            "application/json", status, reply);
        orders.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!ok || status != 200 || reply.find("\"error\"") != std::string::npos) ++failed;
    }
    // Sorts in place and takes the value at index q * size, held to the last one. For 200 samples
    // p50 is index 100.
    auto quantile = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
    };
    std::printf("prefill %d: a new leaderboard name p50 %.2f ms, p99 %.2f ms (last rank %lld)\n", n,
                quantile(names, 0.5), quantile(names, 0.99), rank);
    std::printf("prefill %d: an order on the account holding them p50 %.2f ms, p99 %.2f ms\n", n, quantile(orders, 0.5),
                quantile(orders, 0.99));
    if (failed) std::printf("prefill %d: %lld probe requests failed\n", n, failed);
}

// Finds the line that starts with the field's name and reads the number after it, so "VmRSS:
// 5120 kB" gives 5120. The result is 0 when the process is gone or has no such line.
long rssKilobytes(long pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(field), field) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Accepts a whole decimal number within min and max: "12x" fails because text is left over, and ""
// because no digit was read. A value too large for long long is clamped by strtoll and then fails
// the range check. `out` is changed on success only.
bool number(const char* text, long long min, long long max, long long& out) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || *end || v < min || v > max) return false;
    out = v;
    return true;
}

std::string besideThisProgram(const std::string& name) {
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    // Falls back to the bare name, which posix_spawn takes relative to the current directory, as
    // it does not search PATH.
    if (n <= 0) return name;
    std::string self(path, static_cast<size_t>(n));
    return self.substr(0, self.rfind('/') + 1) + name;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the option's value, so it must be called exactly once per option; a
        // missing value ends the program with status 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", arg.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        // Stays 0 when number() refuses the text. The option's field then gets that 0, but `ok`
        // ends the program before it is used.
        long long n = 0;
        bool ok = true;
        if (arg == "--clients")
            ok = number(value(), 1, 2000, n), options.clients = static_cast<int>(n);
        else if (arg == "--rounds")
            ok = number(value(), 1, 100000, n), options.rounds = static_cast<int>(n);
        else if (arg == "--seconds")
            ok = number(value(), 1, 600, n), options.seconds = static_cast<int>(n);
        else if (arg == "--profile-bytes")
            ok = number(value(), 1, 8 << 20, n), options.profileBytes = static_cast<size_t>(n);
        else if (arg == "--server")
            options.server = value();
        else if (arg == "--database")
            options.database = value();
        else if (arg == "--url")
            options.url = value();
        else if (arg == "--pid")
            ok = number(value(), 1, 1 << 30, n), options.pid = static_cast<long>(n);
        else if (arg == "--heavy") {
            options.heavy = value();
            // A misspelt mode has to be caught here, because startHeavy starts nothing for a name
            // it does not know and the run would pass for one under heavy load.
            ok = options.heavy == "duplicates" || options.heavy == "big-profiles" || options.heavy == "big-uploads" ||
                 options.heavy == "slow-readers" || options.heavy == "many-names" || options.heavy == "idle-hog" ||
                 options.heavy == "busy-hog" || options.heavy == "upload-hog" || options.heavy == "two-uploaders" ||
                 options.heavy == "one-user";
        } else if (arg == "--heavy-bytes")
            ok = number(value(), 1, 64 << 20, n), options.heavyBytes = static_cast<size_t>(n);
        else if (arg == "--prefill")
            ok = number(value(), 1, 10000000, n), options.prefill = static_cast<int>(n);
        else if (arg == "--prefill-accounts")
            ok = number(value(), 1, 100000, n), options.prefillAccounts = static_cast<int>(n);
        else if (arg == "--heavy-count")
            ok = number(value(), 1, 1000000, n), options.heavyCount = static_cast<int>(n);
        else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "bad value for %s\n", arg.c_str());
            return 2;
        }
    }
    // True when just one of the two was given. The address alone would not do, since the server's
    // memory is read by its process id.
    if (options.url.empty() != (options.pid == 0)) {
        std::fprintf(stderr, "--url and --pid go together\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);

    // Stays -1 when the server is not ours. The steps at the end that signal it test for child >
    // 0, which matters because kill with -1 would signal every process this user may reach.
    pid_t child = -1;
    std::string dir;
    Clock::time_point spawned;
    if (options.url.empty()) {
        // mkdtemp writes the chosen name over the X's, so this must be an array and not a string
        // constant.
        char tmpl[] = "/tmp/zombiehunt-load-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = tmpl;
        std::string program = options.server.empty() ? besideThisProgram("zombiehunt-server") : options.server;
        std::string state = dir + "/state.db";
        // Port 0 leaves the choice of a free port to the system, so runs do not collide; the real
        // one is read from the first line the server prints.
        std::vector<std::string> args = {program, "--port", "0", "--quiet"};
        if (options.database.empty()) {
            args.push_back("--state");
            args.push_back(state);
        } else {
            args.push_back("--database");
            args.push_back(options.database);
        }
        // Both branches write the same rules.json, so with --prefill its limits apply even in the
        // one-user mode.
        if (options.prefill > 0) {
            writePrefill(dir, options.prefill, options.prefillAccounts);
            args.push_back("--rules");
            args.push_back(dir + "/rules.json");
        } else if (options.heavy == "one-user") {
            // The account takes every order the run sends.
            std::ofstream(dir + "/rules.json") << json({{"limits", {{"ordersPerPlayer", 100000000}}}}).dump();
            args.push_back("--rules");
            args.push_back(dir + "/rules.json");
        }
        // The pointers lead into the strings of args, so args must stay as it is until the server
        // has been spawned. posix_spawn needs the null pointer that ends the list.
        std::vector<char*> argv2;
        for (auto& a : args) argv2.push_back(a.data());
        argv2.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's standard output becomes the pipe's write end, which is how its address
        // reaches this program.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        spawned = Clock::now();
        if (posix_spawn(&child, argv2[0], &actions, nullptr, argv2.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", program.c_str());
            return 1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Read a byte at a time so as to stop right at the first line break. This program's copy
        // of the write end is closed by now, so a server that dies before printing ends the loop
        // with an end of file instead of leaving it waiting.
        std::string line;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        size_t at = line.find("http://");
        if (at == std::string::npos) {
            std::fprintf(stderr, "the server did not start: %s\n", line.c_str());
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return 1;
        }
        options.url = line.substr(at);
        std::printf("listening %.2f s after the start\n",
                    std::chrono::duration<double>(Clock::now() - spawned).count());
        options.pid = child;
        // Until its state is read the server answers 503 "starting".
        const uint16_t port = static_cast<uint16_t>(std::atoi(options.url.c_str() + 17));
        Connection probe(port);
        int status = 0;
        std::string reply;
        long long starting = 0;
        // A failed request or a 503 is tried again after 20 ms, and any other status ends the
        // wait. After two minutes the run goes ahead regardless. This time is not taken from
        // --seconds, whose count starts later.
        while (Clock::now() - spawned < std::chrono::minutes(2) &&
               (!probe.request("GET", "/version", "", "text/plain", status, reply) || status == 503)) {
            starting += status == 503;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::printf("serving %.2f s after the start (%lld requests answered \"starting\" before)\n",
                    std::chrono::duration<double>(Clock::now() - spawned).count(), starting);
    }
    // The connections go to the loopback address whatever the URL says, so another host would be
    // silently replaced by this machine; it is refused instead. The prefix is 17 characters long,
    // and the port starts right after it.
    if (options.url.compare(0, 17, "http://127.0.0.1:") != 0) {
        std::fprintf(stderr, "only a server on http://127.0.0.1 is driven\n");
        return 2;
    }
    const uint16_t port = static_cast<uint16_t>(std::atoi(options.url.c_str() + 17));

    Totals totals;
    std::atomic<bool> done{false};
    // Written by the sampler thread alone and read after that thread is joined, so it needs no
    // lock. Samples are 50 ms apart and can miss a short peak, which the kernel's high-water mark
    // printed beside it does not.
    long peakRss = 0;
    std::thread sampler([&] {
        while (!done) {
            peakRss = std::max(peakRss, rssKilobytes(options.pid, "VmRSS:"));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto start = Clock::now();
    // One end time for players and heavy threads alike. With a heavy mode the players begin half a
    // second later and so have that much less: with --seconds 10 they start rounds for about 9.5
    // s.
    const auto stopAt = start + std::chrono::seconds(options.seconds);
    std::vector<std::thread> threads;
    std::atomic<bool> stopHeavy{false};
    std::vector<std::thread> heavy;
    startHeavy(options, port, totals, stopAt, stopHeavy, heavy);
    // The players start once the heavy load is under way.
    if (!options.heavy.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // All clients are made before the first thread starts, because each thread holds a reference
    // to an element of this vector, which growing it would leave dangling.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < options.clients; ++i)
        clients.push_back(std::make_unique<Client>(i, port, options, totals, stopAt));
    for (auto& client : clients) threads.emplace_back([&client] { client->run(); });
    for (auto& t : threads) t.join();
    // Ends the heavy load when the players finish their rounds before stopAt; otherwise its
    // threads are stopping by themselves.
    stopHeavy = true;
    for (auto& t : heavy) t.join();
    // Covers the heavy load's head start, the players' final checks and the end of the heavy
    // threads, and the rates printed below are averages over all of that.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    sampler.join();
    // Read while the server is still running, since the field is gone from /proc once the process
    // has ended. It covers the server's whole life, its start included.
    long hwm = rssKilobytes(options.pid, "VmHWM:");

    auto& l = totals.latencies;
    std::sort(l.begin(), l.end());
    // The same rule as in probePrefill: the index is q times the count, cut to a whole number and
    // held to the last entry, so 1000 samples give index 500 for p50. The list must be sorted
    // first.
    auto at = [&](double q) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<size_t>(q * l.size()))]; };
    std::printf("clients %d, requests %zu in %.1f s: %.0f requests/s\n", options.clients, l.size(), seconds,
                l.size() / seconds);
    std::printf("latency p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", at(0.5), at(0.99), l.empty() ? 0.0 : l.back());
    auto& k = totals.clock;
    std::sort(k.begin(), k.end());
    auto clockAt = [&](double q) {
        return k.empty() ? 0.0 : k[std::min(k.size() - 1, static_cast<size_t>(q * k.size()))];
    };
    auto& w = totals.writes;
    std::sort(w.begin(), w.end());
    if (!w.empty())
        std::printf("score writes p50 %.1f ms, p99 %.1f ms, max %.1f ms over %zu\n", w[w.size() / 2],
                    w[std::min(w.size() - 1, w.size() * 99 / 100)], w.back(), w.size());
    std::printf("clock (sysTime) p50 %.1f ms, p99 %.1f ms, max %.1f ms over %zu\n", clockAt(0.5), clockAt(0.99),
                k.empty() ? 0.0 : k.back(), k.size());
    if (!options.heavy.empty()) {
        auto& h = totals.heavyLatencies;
        std::sort(h.begin(), h.end());
        std::printf("heavy %s: %lld answered (%.0f/s), %lld refused or failed, p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                    options.heavy.c_str(), totals.heavyDone.load(), totals.heavyDone.load() / seconds,
                    totals.heavyRefused.load(), h.empty() ? 0.0 : h[h.size() / 2],
                    h.empty() ? 0.0 : h[std::min(h.size() - 1, h.size() * 99 / 100)], h.empty() ? 0.0 : h.back());
    }
    std::printf("failed %lld, lost %lld\n", totals.failed, totals.lost);
    std::printf("server RSS peak %.1f MB (high-water mark %.1f MB)\n", peakRss / 1024.0, hwm / 1024.0);
    for (const auto& s : totals.samples) std::printf("  e.g. %s\n", s.c_str());

    // Runs after the figures are printed, so the probe's requests are not among them. Only a
    // server started here has the prefilled account and its session token.
    if (options.prefill > 0 && child > 0) probePrefill(port, options.prefill);
    if (child > 0) {
        // Measured before the signal, because SQLite normally folds the -wal file into the
        // database and removes it when the last connection closes. With --database neither file is
        // there, and the sum is 0.
        long long stateBytes = 0;
        for (const char* suffix : {"", "-wal"}) stateBytes += fileBytes(dir + "/state.db" + suffix);
        const auto term = Clock::now();
        ::kill(child, SIGTERM);
        bool ended = false;
        // Gives the server at least 20 s, 4000 waits of 5 ms. waitpid returns 0 while it still
        // runs and its id once it has ended, which also reaps it.
        for (int i = 0; i < 4000 && !ended; ++i) {
            ended = ::waitpid(child, nullptr, WNOHANG) == child;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::printf("SIGTERM: ended in %.2f s (database file %.1f MB)\n",
                    std::chrono::duration<double>(Clock::now() - term).count(), stateBytes / 1048576.0);
        // Signal 0 only asks whether the process exists. A server that ended in time has been
        // reaped and is not found; one that has not is killed, so that it does not outlive its
        // directory.
        if (::kill(child, 0) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        // Taking the error code keeps remove_all from throwing, so a directory that cannot be
        // removed does not change the result of the run.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Only a lost write fails the run. Failed and refused requests are printed but leave the
    // status at 0, so a script that cares about them must read the output.
    return totals.lost == 0 ? 0 : 1;
}
