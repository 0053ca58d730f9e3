#pragma once
// Where the game server keeps its state: users with their accounts,
// sessions, profiles, orders and the leaderboard, as rows of a database.
// Two engines implement it: SQLite (a file, the default) and PostgreSQL
// (a server several game server processes may share). A request reads and
// writes only the rows it needs; nothing is held whole in memory.
//
// This interface is shared by both engines and by code written against it
// at the same time: change it only by adding to it.
//
// Threads: every member may be called from any thread at once.
//
// Consistency: `read` sees one committed state for the whole call. `write`
// runs its function inside a transaction; functions of concurrent callers
// are batched into one transaction (group commit), each under a savepoint of
// its own, so one that fails leaves no change while the others' stay.
// `write` returns only once the batch is committed and durable (or failed).
// Another process may write the same database (PostgreSQL): a `Transaction`
// locks the user rows it reads (`user`, `userByAccessToken`,
// `userByBindId`) until it ends, so a read-modify-write of a user never loses
// another process's change; an order is inserted once by its key whichever
// process sees it first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gameserver::store {

// The outcome of a store call: ok, or failed with a reason for the log (never
// a secret).
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(std::string reason) {
        Status s;
        s._failed = true;
        s._reason = reason.empty() ? std::string("store failure") : std::move(reason);
        return s;
    }
    bool ok() const { return !_failed; }
    explicit operator bool() const { return !_failed; }
    const std::string& reason() const { return _reason; }

private:
    bool _failed = false;
    std::string _reason;
};

// A user. The columns a lookup or a sweep needs are members of their own;
// everything else of the user (device, password digest, profile device and
// time, the account with its events, card and pieces) is one JSON object in
// `record`, which the store keeps as it is given.
struct UserRow {
    std::string id;
    std::string accessToken;
    std::string bindId;     // "" while not bound
    long long lastSeen = 0; // server seconds since the epoch
    std::string record;     // JSON object text
};

// A charge on an account, kept once by (userId, orderId).
struct OrderRow {
    std::string userId;
    std::string orderId;
    std::string kind; // "buy", "consume", "award" (a level-end award paid once)
    std::string item;
    long long amount = 0;
    std::string ts; // server time "%Y%m%d%H%M%S"
};

struct SessionRow {
    std::string token;
    std::string userId;
    long long created = 0; // orders a user's sessions, oldest first
};

struct ScoreRow {
    std::string player;
    long long score = 0;
};

// Reads. Each returns a failed Status only when the engine fails; "no such
// row" is an empty optional or a zero.
class Reader {
public:
    virtual ~Reader() = default;

    virtual Status user(const std::string& id, std::optional<UserRow>& out) = 0;
    virtual Status userByAccessToken(const std::string& accessToken, std::optional<UserRow>& out) = 0;
    virtual Status userByBindId(const std::string& bindId, std::optional<UserRow>& out) = 0;
    virtual Status userCount(long long& out) = 0;
    // Up to `limit` users other than `except` seen before these times: never
    // bound and seen before `unboundBefore`, bound and seen before
    // `boundBefore` (LLONG_MIN: none of that kind).
    virtual Status usersSeenBefore(long long unboundBefore, long long boundBefore, const std::string& except,
                                   long long limit, std::vector<std::string>& out) = 0;

    // The user of a session; empty when there is no such session.
    virtual Status sessionUser(const std::string& token, std::string& userId) = 0;
    // A user's session tokens, oldest first.
    virtual Status sessionsOf(const std::string& userId, std::vector<std::string>& out) = 0;

    // A stored profile as its JSON string literal (with the quotes).
    virtual Status profile(const std::string& userId, std::optional<std::string>& literal) = 0;
    // The bytes of all stored profiles together (each counted as given to
    // `setProfile`).
    virtual Status profileBytes(long long& out) = 0;

    virtual Status order(const std::string& userId, const std::string& orderId, std::optional<OrderRow>& out) = 0;
    virtual Status orderCount(const std::string& userId, long long& out) = 0;

    virtual Status score(const std::string& player, std::optional<long long>& out) = 0;
    // Names with a score above this one, from an index.
    virtual Status scoresAbove(long long score, long long& out) = 0;
    virtual Status leaderboardSize(long long& out) = 0;

    // The state's size as the engine reports it (SQLite: the pages in use;
    // PostgreSQL: the game tables with their indexes), in bytes. Inside a
    // write it counts the transaction's own changes as far as the engine
    // does.
    virtual Status stateBytes(long long& out) = 0;

    // Everything, a row at a time (export). A visitor returning false stops
    // the walk (the call then succeeds).
    virtual Status eachUser(const std::function<bool(const UserRow&)>& visit) = 0;
    virtual Status eachSession(const std::function<bool(const SessionRow&)>& visit) = 0;
    virtual Status eachOrder(const std::function<bool(const OrderRow&)>& visit) = 0;
    virtual Status
    eachProfile(const std::function<bool(const std::string& userId, const std::string& literal)>& visit) = 0;
    virtual Status eachScore(const std::function<bool(const ScoreRow&)>& visit) = 0;
};

// Reads and writes inside a write. The user lookups lock the row they find
// until the transaction ends.
class Transaction : public Reader {
public:
    // Inserts or replaces the user (by id).
    virtual Status putUser(const UserRow& row) = 0;
    // Removes the user with the sessions, orders and profile.
    virtual Status removeUser(const std::string& id) = 0;

    virtual Status addSession(const SessionRow& row) = 0;
    virtual Status removeSession(const std::string& token) = 0;

    // Inserts the order unless one with its key is there: `added` says which.
    virtual Status addOrder(const OrderRow& row, bool& added) = 0;

    // Stores or replaces a profile: its JSON string literal and the bytes it
    // counts for (the text without the quotes).
    virtual Status setProfile(const std::string& userId, const std::string& literal, long long bytes) = 0;
    virtual Status removeProfile(const std::string& userId) = 0;

    // Keeps the higher of the stored score and this one: `raised` says whether
    // this one was stored.
    virtual Status raiseScore(const std::string& player, long long score, bool& raised) = 0;
    // Sets a score as it is (import).
    virtual Status putScore(const ScoreRow& row) = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // "sqlite" or "postgresql".
    virtual const char* engine() const = 0;

    // Runs `work` on one consistent committed state; its Status is returned.
    virtual Status read(const std::function<Status(Reader&)>& work) = 0;

    // Runs `work` in a transaction, possibly batched with other callers'.
    // When `work` fails, its changes are undone and its Status returned;
    // otherwise the Status of the commit. `work` may run on another thread
    // than the caller's and must not call the store itself.
    virtual Status write(const std::function<Status(Transaction&)>& work) = 0;

    // As `write`, for work that writes megabytes (a large profile): an engine
    // may commit it apart, so that the small writes of other callers never
    // wait behind several of them. (Added after the first version: engines
    // that do nothing apart keep this default.)
    virtual Status writeBulky(const std::function<Status(Transaction&)>& work) { return write(work); }

    // What a write is, as far as an engine may commit it otherwise. (Added
    // after the first version, with writeAs.)
    struct WriteKind {
        // The user whose rows the write changes ("" when not known): an
        // engine that commits batches on several connections at once runs
        // the writes of one user in one batch at a time, so that no batch
        // waits for another's lock on that user's rows.
        std::string user;
        // It writes megabytes (see writeBulky).
        bool bulky = false;
        // The profile literal the write gives `setProfile` (that very string),
        // when it stores one: an engine may make its bytes durable before the
        // transaction (SQLite: a file of its own beside the database, flushed
        // to disk), so that the transaction writes only a small row.
        const std::string* profile = nullptr;
    };
    // As `write`, for a write of this kind. (Added after the first version:
    // engines that do nothing with the kind keep this default.)
    virtual Status writeAs(const WriteKind& kind, const std::function<Status(Transaction&)>& work) {
        return kind.bulky ? writeBulky(work) : write(work);
    }

    // The values past which the caller refuses a write that grew a counter
    // and read it (its check is "value > limit"; -1: none). An engine that
    // reads such a counter without locking it checks at the commit that
    // the value read then still passes with the counter as it is now
    // (PostgreSQL); without the limit, it takes only a value that has not
    // grown since. (Added after the first version: engines that lock what a
    // write reads keep this default.)
    struct CounterLimits {
        long long users = -1;              // userCount
        long long profileBytes = -1;       // profileBytes
        long long stateBytes = -1;         // stateBytes (the limit less the room kept in reserve)
        long long leaderboardEntries = -1; // leaderboardSize
    };
    virtual void setCounterLimits(const CounterLimits&) {}

    // Ends every thread and connection; later calls fail. Waits for writes
    // under way.
    virtual void close() = 0;
};

} // namespace gameserver::store
