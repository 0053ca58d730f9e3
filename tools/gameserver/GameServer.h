#pragma once
// The local game server: every request of the game's server client, the
// leaderboard and the advertising-limits file, over HTTP (127.0.0.1 unless
// told otherwise). Accounts, sessions, profiles, orders and the leaderboard
// are rows of a database (an SQLite file, or a PostgreSQL server several
// processes may share): a change is answered once it is committed, and
// changes made together share one commit; prices and rewards come from a
// rules file (built-in defaults otherwise). The server clock is the
// machine's clock plus an offset, shown in China time (UTC+8).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gameserver {

namespace store {
class Store;
}

// The leaderboard salt built into the game; a setting may replace it.
extern const char* const kDefaultLeaderboardSalt;

// Where the game fetches its advertising limits, below the download address.
extern const char* const kAdLimitsPath;

struct ServerOptions {
    uint16_t port = 0;                       // 0: pick a free port
    std::string listenAddress = "127.0.0.1"; // an IPv4 address, or "0.0.0.0" for every one
    // The SQLite database file ("" : a temporary one, removed at the stop).
    // A state file of an older server found there is imported once and kept
    // aside (see StateImport.h).
    std::string stateFile;
    // A PostgreSQL connection string; when set, the state is kept there
    // instead of in `stateFile`.
    std::string database;
    std::string rulesFile; // "" uses the built-in rules
    long long clockOffsetSeconds = 0;
    std::string leaderboardSalt = kDefaultLeaderboardSalt;
    std::string tlsCertFile; // PEM; both files or none
    std::string tlsKeyFile;
    std::function<void(const std::string&)> log; // one line per request, no secrets
    // Failures of the store and of requests, each as one line; when unset
    // they go to `log`. (The program keeps it when `log` is off.)
    std::function<void(const std::string&)> errorLog;
    // Called with the base address once the server listens, before it opens
    // the database; until it is open every request is answered 503
    // "starting" with a Retry-After.
    std::function<void(const std::string&)> listening;
    // Called with the path of every request once it is served and logged,
    // before its reply is sent (the thread waits while it runs).
    std::function<void(const std::string&)> beforeReply;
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

    // Loads the rules, listens, then opens the database (answering
    // "starting" meanwhile); returns once it is open. False with a reason
    // when a file cannot be read, the database cannot be used or the port
    // cannot be bound.
    bool start(std::string* error = nullptr);
    // Answers the requests already read (their changes committed), then
    // closes the database.
    void stop();
    // As stop(): every change is committed before it is answered, so a
    // process may end right after it.
    void stopForExit();
    // The database is open and requests are served.
    bool ready() const;

    uint16_t port() const;
    // "http://<address>:<port>" (https with TLS), without a trailing slash.
    std::string baseUrl() const;

    void setClockOffset(long long seconds);
    long long clockOffset() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Opens the database the options name: PostgreSQL (`database`), the SQLite
// file (`stateFile`; an older server's state there imported first, `say`
// told so), or a new temporary SQLite file whose path goes to `temporary`.
// Null with a reason when it cannot be used.
std::unique_ptr<store::Store> openStore(const ServerOptions& options, std::string& temporary,
                                        const std::function<void(const std::string&)>& say, std::string& error);

// SHA-256 of "player&score&nonce&salt" as 64 lower-case hexadecimal digits:
// the digest a leaderboard submission carries.
std::string leaderboardDigest(const std::string& player, const std::string& score, const std::string& nonce,
                              const std::string& salt);

} // namespace gameserver
