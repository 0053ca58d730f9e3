#pragma once
// The local game server: every request of the game's server client, the
// leaderboard and the advertising-limits file, over HTTP on 127.0.0.1.
// Accounts, sessions, profiles and the leaderboard live in a JSON state file
// and a log of changes beside it: a change is answered once its log line is
// on disk, and lines written together share one flush; prices and rewards come
// from a rules file (built-in defaults otherwise). The server clock is the
// machine's clock plus an offset, shown in China time (UTC+8).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gameserver {

// The leaderboard salt built into the game; a setting may replace it.
extern const char* const kDefaultLeaderboardSalt;

// Where the game fetches its advertising limits, below the download address.
extern const char* const kAdLimitsPath;

struct ServerOptions {
    uint16_t port = 0;     // 0: pick a free port
    std::string stateFile; // "" keeps the state in memory only
    std::string rulesFile; // "" uses the built-in rules
    long long clockOffsetSeconds = 0;
    std::string leaderboardSalt = kDefaultLeaderboardSalt;
    std::string tlsCertFile; // PEM; both files or none
    std::string tlsKeyFile;
    std::function<void(const std::string&)> log; // one line per request, no secrets
    // Called with the base address once the server listens, before it reads
    // the state; until the state is read every request is answered 503
    // "starting" with a Retry-After.
    std::function<void(const std::string&)> listening;
    // Called with the path of every request once it is served and logged,
    // before its reply is sent (the thread waits while it runs).
    std::function<void(const std::string&)> beforeReply;
    // Called by the snapshot writer after each user it writes to the state
    // file, without any lock (a test holds a snapshot under way with it).
    std::function<void()> snapshotPiece;
    // The state file is written again once its log passes this many bytes
    // (0: 8 MiB or twice the state file, whichever is more).
    size_t snapshotLogBytes = 0;
    // Serving many peers, some slow or hostile.
    size_t maxConnections = 1000;                    // more are answered 503 and closed
    unsigned workers = 64;                           // threads that run requests
    unsigned bulkWorkers = 4;                        // threads that read and run large uploads
    std::chrono::milliseconds readTimeout{10000};    // a started request must arrive whole within this
    std::chrono::milliseconds idleTimeout{30000};    // a kept-alive connection may wait this long
    std::chrono::milliseconds drainTime{1000};       // on stop, requests already read finish within this
    size_t memoryBudget = 64u << 20;                 // request bodies and replies held at once; more: 503
    size_t maxPerPeer = 0;                           // connections one address may hold (0: half of maxConnections)
    std::chrono::milliseconds busyIdleTimeout{2000}; // the idle time-out once 3/4 of the connections are in use
};

class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Loads the rules, listens, then reads the state (answering "starting"
    // meanwhile); returns once the state is read. False with a reason when a
    // file cannot be read or the port cannot be bound.
    bool start(std::string* error = nullptr);
    void stop();
    // As stop(), for a process about to end without freeing the state: a
    // snapshot under way is left to the exit instead of waited for (the logs
    // hold every change acknowledged, and the next start removes what it
    // left). Nothing but the destructor may follow.
    void stopForExit();
    // The state is read and requests are served.
    bool ready() const;

    uint16_t port() const;
    // "http://127.0.0.1:<port>" (https with TLS), without a trailing slash.
    std::string baseUrl() const;

    void setClockOffset(long long seconds);
    long long clockOffset() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// SHA-256 of "player&score&nonce&salt" as 64 lower-case hexadecimal digits:
// the digest a leaderboard submission carries.
std::string leaderboardDigest(const std::string& player, const std::string& score, const std::string& nonce,
                              const std::string& salt);

} // namespace gameserver
