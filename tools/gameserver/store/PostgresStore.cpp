#include "tools/gameserver/store/PostgresStore.h"

#include "tools/gameserver/store/Schema.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace gameserver::store {
// Its own namespace: the unity build compiles this file with the other
// engine's, whose file-local names are alike.
namespace postgres {
namespace {

// A statement's parameter as text: a string of its own, or a view of the
// caller's (a profile of megabytes goes to the server from where it lies,
// not through a copy).
class Param {
public:
    Param(std::string text) : _own(std::move(text)) {}
    Param(const char* text) : _own(text) {}
    static Param of(const std::string& text) {
        Param p{std::string()};
        p._view = &text;
        return p;
    }
    const char* c_str() const { return _view ? _view->c_str() : _own.c_str(); }
    size_t size() const { return _view ? _view->size() : _own.size(); }

private:
    std::string _own;
    const std::string* _view = nullptr;
};
using Params = std::vector<Param>;

// Every game server process takes this advisory lock while it brings the
// schema up to date, so that two starting at once do not both migrate.
const long long kMigrationLock = 0x7a68'5343'4845'4d41LL; // "zhSCHEMA"

// Writes of one batch, at most; more wait for the next commit. Each write
// that changes a row is a subtransaction, and past 64 of them in one
// transaction every other session's snapshot has to look them up on disk.
const size_t kMaxBatch = 64;
// Connections that serve reads at once; more readers wait for one.
const size_t kMaxReaders = 16;
// Connections that write at once, each committing batches of its own: a
// write is a few round trips to the server, and one connection alone would
// leave it idle between them. Writes of one player wait for each other on
// the player's row.
const size_t kWriters = 4;
// The settings of a writing session. A lock held by a process that hangs
// ends a write with an error instead of holding up the batch for ever; a
// write is answered only once its commit is on the server's disk, whatever
// the database's default says.
const char* const kWriterSetup = "SET lock_timeout = '3s'; SET synchronous_commit = on";
// Once a batch holds the locks of a write it kept, its later writes wait
// only this long for a lock and then run again in a later batch: two
// batches that each hold a row the other wants would otherwise wait for the
// server's deadlock check (a second) before one of them gives way. A batch
// holding nothing yet cannot be part of such a cycle and waits as long as
// the session allows; so does the batch's final change of the counters,
// taken by every batch in the same order.
const char* const kShortWaits = "SET LOCAL lock_timeout = '50ms'";
const char* const kLongWaits = "SET LOCAL lock_timeout = '3s'";
// A database server that stops answering without closing its connections
// (a stopped or hung process, a lost network) costs a statement this long
// at most: the connection is then given up, and the next use makes a new
// one. Longer than the longest lock wait above and than sending the
// largest profile; well inside the game's own wait for a reply (16 s).
const std::chrono::milliseconds kAnswerWait{5000};
// A new connection to a server that does not answer gives up after this
// many seconds.
const char* const kConnectSeconds = "4";

// Why a statement failed, as far as running the write again goes.
enum class Conflict {
    None,
    Lost,    // a deadlock or a serialization check: another transaction won
    LockWait // waited for a lock longer than the session allows
};
// A write that lost a deadlock or a serialization check against another
// transaction runs again in a later batch, this many times at most. A
// deadlock always leaves one side to go on, so a write loses again only
// when it meets another cycle: each of them costs the server's deadlock
// check (a second), which bounds the wait more than the count does.
const int kMaxAttempts = 10;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The message of the last failure, on one line.
std::string oneLine(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s.empty() ? std::string("database failure") : s;
}

// A failure as the server's log and the game's message name it: what
// happened first, the database's own words after.
std::string named(const char* state, const std::string& message, bool connectionLost) {
    const std::string sqlState = state ? state : "";
    if (sqlState == "53100" || message.find("No space left on device") != std::string::npos)
        return "the database server's disk is full: " + message;
    if (connectionLost || sqlState.compare(0, 2, "08") == 0 || sqlState == "57P01" || sqlState == "57P02" ||
        sqlState == "57P03")
        return "the database connection was lost: " + message;
    return message;
}

long long number(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return 0;
    return std::strtoll(PQgetvalue(r, row, col), nullptr, 10);
}

std::string text(const PGresult* r, int row, int col) {
    return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}

std::string forUpdate(const char* sql) {
    return std::string(sql) + schema::kLockRows;
}

// The state's size is the live rows with their index entries, kept as a
// counter beside the others and changed by every write: what the tables
// take on disk also holds the versions a write replaced until a vacuum
// takes them, and the free room it leaves, and a limit on that would stay
// reached for good. A row counts its header and line pointer (28 bytes),
// each text with a four-byte length and each number eight; an index entry
// its header (16) and its key. The SQL beside each sums a stored row alike.
const char* const kTotalStateBytes = "state_bytes";
// The counter is a base row ("state_bytes", what a database held before it
// was counted) and a row for each writing connection of a process
// ("state_bytes:N"), so that the batches of one process never wait for
// each other to change it; its value is their sum.
const char* const kSelectStateBytes =
    "SELECT coalesce(sum(value), 0)::bigint FROM totals WHERE name = 'state_bytes' OR name LIKE 'state_bytes:%'";
bool isStateBytesRow(const std::string& name) {
    return name.compare(0, 11, kTotalStateBytes) == 0 && (name.size() == 11 || name[11] == ':');
}
long long userRowBytes(const UserRow& u) {
    const long long bind = static_cast<long long>(u.bindId.size());
    return 108 + 2 * static_cast<long long>(u.id.size() + u.accessToken.size()) + bind +
           static_cast<long long>(u.record.size()) + (bind > 0 ? 16 + bind : 0);
}
const char* const kUserRowBytesSql =
    "(108 + 2 * (octet_length(id) + octet_length(access_token)) + octet_length(bind_id) + octet_length(record) + "
    "CASE WHEN bind_id <> '' THEN 16 + octet_length(bind_id) ELSE 0 END)";
long long sessionRowBytes(const SessionRow& r) {
    return 84 + 2 * static_cast<long long>(r.token.size() + r.userId.size());
}
const char* const kSessionRowBytesSql = "(84 + 2 * (octet_length(token) + octet_length(user_id)))";
long long orderRowBytes(const OrderRow& o) {
    return 72 + 2 * static_cast<long long>(o.userId.size() + o.orderId.size()) +
           static_cast<long long>(o.kind.size() + o.item.size() + o.ts.size());
}
const char* const kOrderRowBytesSql = "(72 + 2 * (octet_length(user_id) + octet_length(order_id)) + "
                                      "octet_length(kind) + octet_length(item) + octet_length(ts))";
long long profileRowBytes(const std::string& userId, const std::string& literal) {
    return 60 + 2 * static_cast<long long>(userId.size()) + static_cast<long long>(literal.size());
}
// octet_length of a value kept out of line reads its stored length only.
// A profile kept in parts counts its parts' bytes as if they were in the row.
const char* const kProfileRowBytesSql = "(60 + 2 * octet_length(user_id) + octet_length(literal) + file_bytes)";
long long scoreRowBytes(const std::string& player) {
    return 80 + 2 * static_cast<long long>(player.size());
}
const char* const kScoreRowBytesSql = "(80 + 2 * octet_length(player))";

// The statements that also give the size of the rows they replace or remove.
const std::string kUpdateUserSized =
    std::string("UPDATE users u SET access_token = $2, bind_id = $3, last_seen = $4, record = $5 FROM (SELECT id, ") +
    kUserRowBytesSql + " AS before FROM users WHERE id = $1 FOR UPDATE) o WHERE u.id = o.id RETURNING o.before";
const std::string kDeleteUserSized = std::string("DELETE FROM users WHERE id = $1 RETURNING ") + kUserRowBytesSql;
const std::string kDeleteSessionSized =
    std::string("DELETE FROM sessions WHERE token = $1 RETURNING ") + kSessionRowBytesSql;
const std::string kDeleteSessionsOfSized =
    std::string("DELETE FROM sessions WHERE user_id = $1 RETURNING ") + kSessionRowBytesSql;
const std::string kDeleteOrdersOfSized =
    std::string("DELETE FROM orders WHERE user_id = $1 RETURNING ") + kOrderRowBytesSql;
const std::string kSelectProfileSized =
    std::string("SELECT bytes, ") + kProfileRowBytesSql + ", file FROM profiles WHERE user_id = $1 FOR UPDATE";

// A profile longer than this is written in parts, each committed on its own
// before the small row that names them: a commit of megabytes would flush
// them all to the log at once, and every other commit of the database
// server waits for that flush.
const size_t kPartedProfileBytes = 256u << 10;
const size_t kPartBytes = 512u << 10;
// Each part of a large profile waits first, this long at most, for the
// writes queued until then to commit. Every commit flushes the log up to
// itself, so a small commit made while a part is being written flushes the
// part's half a megabyte with it; between parts, the players' commits flush
// only their own bytes, and the megabytes of the parts reach the disk in
// the pauses those commits leave. A small batch commits in a few
// milliseconds, so a part mostly waits that long; the bound keeps a
// database that is slow for every write from holding an upload back long.
const std::chrono::milliseconds kPartYield{100};
// Parts no row names are a write under way (or one killed before its
// commit) for this long, and removed at a start after it.
const long long kStrayPartSeconds = 3600;
const char* const kInsertPart = "INSERT INTO profile_parts (file, n, data, written) VALUES ($1, $2, $3, $4)";
const char* const kDeleteParts = "DELETE FROM profile_parts WHERE file = $1";
const char* const kSelectParts = "SELECT string_agg(data, '' ORDER BY n), count(*) FROM profile_parts WHERE file = $1";
const char* const kDeleteStrayParts = "DELETE FROM profile_parts p WHERE written < $1 AND NOT EXISTS "
                                      "(SELECT 1 FROM profiles WHERE file = p.file)";
const char* const kSelectStoredProfile = "SELECT literal, file FROM profiles WHERE user_id = $1";
const char* const kSelectEachStoredProfile = "SELECT user_id, literal, file FROM profiles ORDER BY user_id";
const char* const kUpsertProfileInRow =
    "INSERT INTO profiles (user_id, literal, bytes, file, file_bytes) VALUES ($1, $2, $3, '', 0) "
    "ON CONFLICT (user_id) DO UPDATE SET literal = excluded.literal, bytes = excluded.bytes, file = '', "
    "file_bytes = 0";
const char* const kUpsertProfileInParts =
    "INSERT INTO profiles (user_id, literal, bytes, file, file_bytes) VALUES ($1, '', $2, $3, $4) "
    "ON CONFLICT (user_id) DO UPDATE SET literal = '', bytes = excluded.bytes, file = excluded.file, "
    "file_bytes = excluded.file_bytes";

// A write of a profile: the literal the write gives setProfile, the name of
// the parts it was written in before the write ran ("" when it goes in the
// row), whether a row now names them, and the parts of the profile it
// replaced. Those are removed after the commit, outside the batch: deleting
// a large profile's parts is thousands of rows, which would hold up every
// write of the batch (and a kill before their removal leaves parts no row
// names, which a later start removes).
struct Parted {
    const std::string* literal = nullptr;
    std::string file;
    bool used = false;
    std::vector<std::string> replaced;
    // Its write is undone: nothing of it stays.
    void undo() {
        used = false;
        replaced.clear();
    }
};
// The state's size of a database that was written before the counter.
const std::string kMeasureState =
    std::string("SELECT (SELECT coalesce(sum") + kUserRowBytesSql + ", 0) FROM users) + (SELECT coalesce(sum" +
    kSessionRowBytesSql + ", 0) FROM sessions) + (SELECT coalesce(sum" + kOrderRowBytesSql +
    ", 0) FROM orders) + (SELECT coalesce(sum" + kProfileRowBytesSql + ", 0) FROM profiles) + (SELECT coalesce(sum" +
    kScoreRowBytesSql + ", 0) FROM leaderboard)";
// Every counter, locked in one order by a write that reads one: another
// transaction that would change them waits until this one ends, so that a
// limit is checked against the value every process sees.
const char* const kLockTotals = "SELECT name, value FROM totals ORDER BY name COLLATE \"C\" FOR UPDATE";

// One libpq connection with the statements it has prepared. Used by one
// thread at a time.
class Connection {
public:
    // `setup` runs on every new session (settings of a writer).
    static std::unique_ptr<Connection> open(const std::string& conninfo, std::string& error,
                                            const char* setup = nullptr) {
        // The connection string is the first value and may be a URI or
        // key=value pairs; the name shown in pg_stat_activity is a fallback
        // the string may override.
        // A connection string that sets no time for connecting gets one.
        const bool ownTimeout = conninfo.find("connect_timeout") != std::string::npos;
        const char* keys[] = {"dbname", "fallback_application_name", ownTimeout ? nullptr : "connect_timeout", nullptr};
        const char* values[] = {conninfo.c_str(), "zombiehunt-server", kConnectSeconds, nullptr};
        PGconn* conn = PQconnectdbParams(keys, values, 1);
        if (!conn || PQstatus(conn) != CONNECTION_OK) {
            error = "cannot connect to the database: " + oneLine(conn ? PQerrorMessage(conn) : "out of memory");
            PQfinish(conn);
            return nullptr;
        }
        // Sends and waits are bounded (see kAnswerWait).
        PQsetnonblocking(conn, 1);
        // CREATE ... IF NOT EXISTS and the like send notices; nobody reads them.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        std::unique_ptr<Connection> made(new Connection(conn, setup));
        if (setup) {
            Status s = made->command(setup);
            if (!s) {
                error = "cannot set up a database session: " + s.reason();
                return nullptr;
            }
        }
        return made;
    }

    ~Connection() { PQfinish(_conn); }

    // Starts a transaction. A connection the server closed since its last
    // use (a restart of the database server, an idle session ended) shows
    // only now: it is made again and the start tried once more, which is
    // safe as nothing ran yet.
    Status begin(const char* sql) {
        if (_givenUp && !usable()) return unusable();
        Status s = command(sql);
        if (!s && PQstatus(_conn) != CONNECTION_OK && usable()) s = command(sql);
        return s;
    }

    // Whether the server still answers; a broken connection, or one given
    // up on, is made again.
    bool usable() {
        if (PQstatus(_conn) == CONNECTION_OK && !_givenUp) return true;
        _givenUp = false;
        PQreset(_conn);
        _prepared.clear();
        if (PQstatus(_conn) != CONNECTION_OK) return false;
        PQsetnonblocking(_conn, 1);
        return !_setup || command(_setup).ok();
    }

    // A command without parameters or rows (BEGIN, SAVEPOINT, SET).
    Status command(const char* sql) {
        Result r;
        return exec(sql, r);
    }

    // A statement without parameters, not prepared (cursors).
    Status exec(const std::string& sql, Result& out) {
        if (!ready()) return unusable();
        if (!PQsendQuery(_conn, sql.c_str())) return sendFailed(out);
        return answer(out);
    }

    // A prepared statement with text parameters; `affected` gets the rows a
    // write changed.
    Status run(const std::string& sql, const Params& params, Result& out, long long* affected = nullptr) {
        if (!ready()) return unusable();
        auto found = _prepared.find(sql);
        if (found == _prepared.end()) {
            std::string name = "s" + std::to_string(_prepared.size());
            Result prepared;
            if (!PQsendPrepare(_conn, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr))
                return sendFailed(prepared);
            Status s = answer(prepared);
            if (!s) return s;
            found = _prepared.emplace(sql, std::move(name)).first;
        }
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const auto& p : params) values.push_back(p.c_str());
        if (!PQsendQueryPrepared(_conn, found->second.c_str(), static_cast<int>(params.size()), values.data(), nullptr,
                                 nullptr, 0))
            return sendFailed(out);
        Status s = answer(out);
        if (s && affected) {
            const char* tuples = PQcmdTuples(out.get());
            *affected = (tuples && *tuples) ? std::strtoll(tuples, nullptr, 10) : 0;
        }
        return s;
    }

    // Whether a statement since the last call lost a deadlock or a
    // serialization check (another process's transaction won).
    Conflict takeConflict() { return std::exchange(_conflict, Conflict::None); }

    // Why the connection cannot be used.
    Status unusable() {
        return Status::failure(_givenUp ? "the database server does not answer (gave up after " +
                                              std::to_string(kAnswerWait.count() / 1000) + " s)"
                                        : named(nullptr, oneLine(PQerrorMessage(_conn)), true));
    }

private:
    Connection(PGconn* conn, const char* setup) : _conn(conn), _setup(setup) {}

    // A connection given up on takes nothing until `usable` makes it again.
    bool ready() const { return !_givenUp && PQstatus(_conn) == CONNECTION_OK; }
    Status sendFailed(Result& out) {
        out.reset();
        return Status::failure(named(nullptr, oneLine(PQerrorMessage(_conn)), PQstatus(_conn) != CONNECTION_OK));
    }

    // Sends what is queued and reads the results of the statement sent,
    // keeping the last (a string of several commands answers each; the
    // first failure ends it). Gives the connection up when the server stays
    // silent past kAnswerWait.
    Status answer(Result& out) {
        out.reset();
        const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
        auto wait = [&](short events) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{PQsocket(_conn), events, 0};
            const int n = ::poll(&p, 1, static_cast<int>(left.count()));
            return n > 0 || (n < 0 && errno == EINTR);
        };
        for (;;) {
            const int flushed = PQflush(_conn);
            if (flushed < 0) return sendFailed(out);
            if (flushed == 0) break;
            if (!wait(POLLIN | POLLOUT)) return giveUp(out);
            if (!PQconsumeInput(_conn)) return sendFailed(out);
        }
        for (;;) {
            while (PQisBusy(_conn)) {
                if (!wait(POLLIN)) return giveUp(out);
                if (!PQconsumeInput(_conn)) return sendFailed(out);
            }
            PGresult* next = PQgetResult(_conn);
            if (!next) break;
            if (out && PQresultStatus(out.get()) == PGRES_FATAL_ERROR) {
                PQclear(next); // the failure is what the caller reads
            } else {
                out.reset(next);
            }
        }
        if (!out) return sendFailed(out);
        return check(out.get());
    }

    Status giveUp(Result& out) {
        out.reset();
        _givenUp = true;
        _prepared.clear();
        return unusable();
    }

    Status check(const PGresult* r) {
        ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Status::success();
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0)) _conflict = Conflict::Lost;
        if (state && std::strcmp(state, "55P03") == 0) _conflict = Conflict::LockWait;
        return Status::failure(named(state, oneLine(r ? PQresultErrorMessage(r) : PQerrorMessage(_conn)),
                                     PQstatus(_conn) != CONNECTION_OK));
    }

    PGconn* _conn;
    bool _givenUp = false; // the server stayed silent: made again before the next use
    const char* _setup;
    std::unordered_map<std::string, std::string> _prepared; // SQL -> statement name
    Conflict _conflict = Conflict::None;
};

// Reads and writes on one connection inside its transaction. In a write the
// user lookups lock their rows (FOR UPDATE), and the counters in "totals"
// are changed only when the batch commits, all together and in one order:
// the rows every writer touches are then locked last and for the shortest
// time, and two processes never wait on each other's counters in a cycle.
//
// A write that grew a counter and reads it (a limit's check) reads it as
// committed, and the batch checks at its end, with every counter locked,
// that none of those values has grown since (`checksHold`): when one has,
// another transaction may have taken the room the write counted on, and the
// batch runs again with the counters locked from the first such read to its
// commit (`lockEarly`). Locked from the read on, the counters would hold up
// every other batch of the database for the rest of this one.
class PgTransaction final : public Transaction {
public:
    // `slot`: the writing connection's row of the state's size.
    PgTransaction(Connection& conn, bool writing, size_t slot = 0, bool lockEarly = false,
                  const Store::CounterLimits& limits = Store::CounterLimits())
        : _conn(conn), _writing(writing), _lockEarly(lockEarly), _limits(limits),
          _stateRow(std::string(kTotalStateBytes) + ":" + std::to_string(slot)) {}

    // A write's changes to the counters: kept when it succeeds, dropped when
    // it is undone.
    void beginWork() {
        _work.clear();
        _bucketWork.clear();
        _checksWork.clear();
        _lockedInWork = false;
        _failed = false;
    }
    void keepWork() {
        for (const auto& [name, delta] : _work) _batch[name] += delta;
        _work.clear();
        _checks.insert(_checks.end(), _checksWork.begin(), _checksWork.end());
        _checksWork.clear();
        for (const auto& [bucket, delta] : _bucketWork) _bucketBatch[bucket] += delta;
        _bucketWork.clear();
        _lockedInWork = false;
    }
    // After the rollback to the write's savepoint the transaction takes
    // statements again; the counters it locked are free again.
    void dropWork() {
        _work.clear();
        _bucketWork.clear();
        _checksWork.clear();
        if (_lockedInWork) _locked.clear();
        _lockedInWork = false;
        _failed = false;
    }
    bool statementFailed() const { return _failed; }
    const std::string& failure() const { return _failure; }
    // The profile the write under way wrote in parts (null: none).
    void setParted(Parted* parted) { _parted = parted; }

    // Whether a kept write read a counter it grew without locking it.
    bool hasChecks() const { return !_checks.empty(); }

    // With every counter locked, whether each value a kept write read after
    // growing it would still pass its check: the counter as it is now, with
    // the batch's changes before that read, is within the counter's limit
    // (when the read was), or no larger than the value read.
    Status checksHold(bool& hold) {
        hold = true;
        if (_checks.empty()) return Status::success();
        Status s = lockTotals();
        if (!s) return s;
        for (const Check& c : _checks) {
            const long long now = lockedValue(c.name) + c.change;
            const long long limit = limitOf(c.name);
            const bool passes = now <= c.value || (limit >= 0 && c.value <= limit && now <= limit);
            if (!passes) hold = false;
        }
        return s;
    }

    bool changesTotals() const {
        for (const auto& [name, delta] : _batch)
            if (delta != 0) return true;
        for (const auto& [bucket, delta] : _bucketBatch)
            if (delta != 0) return true;
        return false;
    }

    // The batch's counters, written once all of its writes ran.
    Status applyTotals() {
        // In the byte order of the names, as kLockTotals locks them.
        std::map<std::string, long long> rows;
        for (const auto& [name, delta] : _batch)
            if (delta != 0) rows[name == kTotalStateBytes ? _stateRow : name] += delta;
        for (const auto& [name, delta] : rows) {
            Result r;
            Status s = run(schema::kAddTotal, {name, std::to_string(delta)}, r);
            if (!s) return s;
        }
        _batch.clear();
        // The buckets of scores likewise, lowest first in every process.
        for (const auto& [bucket, delta] : _bucketBatch) {
            if (delta == 0) continue;
            Result r;
            Status s = run(schema::kAddToBucket, {std::to_string(bucket), std::to_string(delta)}, r);
            if (!s) return s;
        }
        _bucketBatch.clear();
        return Status::success();
    }

    Status user(const std::string& id, std::optional<UserRow>& out) override {
        return userBy(schema::kSelectUser, id, out);
    }
    Status userByAccessToken(const std::string& accessToken, std::optional<UserRow>& out) override {
        return userBy(schema::kSelectUserByAccessToken, accessToken, out);
    }
    Status userByBindId(const std::string& bindId, std::optional<UserRow>& out) override {
        if (bindId.empty()) {
            out.reset();
            return Status::success();
        }
        return userBy(schema::kSelectUserByBindId, bindId, out);
    }
    Status userCount(long long& out) override { return total(schema::kTotalUsers, out); }
    Status usersSeenBefore(long long unboundBefore, long long boundBefore, const std::string& except, long long limit,
                           std::vector<std::string>& out) override {
        out.clear();
        Result r;
        Status s = run(schema::kSelectUsersSeenBefore,
                       {std::to_string(unboundBefore), std::to_string(boundBefore), except, std::to_string(limit)}, r);
        if (!s) return s;
        for (int i = 0; i < PQntuples(r.get()); ++i) out.push_back(text(r.get(), i, 0));
        return s;
    }

    Status sessionUser(const std::string& token, std::string& userId) override {
        userId.clear();
        Result r;
        Status s = run(schema::kSelectSessionUser, {token}, r);
        if (s && PQntuples(r.get()) > 0) userId = text(r.get(), 0, 0);
        return s;
    }
    Status sessionsOf(const std::string& userId, std::vector<std::string>& out) override {
        out.clear();
        Result r;
        Status s = run(schema::kSelectSessionsOf, {userId}, r);
        if (!s) return s;
        for (int i = 0; i < PQntuples(r.get()); ++i) out.push_back(text(r.get(), i, 0));
        return s;
    }

    Status profile(const std::string& userId, std::optional<std::string>& literal) override {
        literal.reset();
        Result r;
        Status s = run(kSelectStoredProfile, {userId}, r);
        if (!s || PQntuples(r.get()) == 0) return s;
        const std::string file = text(r.get(), 0, 1);
        if (file.empty()) {
            literal = text(r.get(), 0, 0);
            return s;
        }
        literal.emplace();
        return parts(file, *literal);
    }
    Status profileBytes(long long& out) override { return total(schema::kTotalProfileBytes, out); }

    Status order(const std::string& userId, const std::string& orderId, std::optional<OrderRow>& out) override {
        out.reset();
        Result r;
        Status s = run(schema::kSelectOrder, {userId, orderId}, r);
        if (s && PQntuples(r.get()) > 0) {
            OrderRow row;
            row.userId = userId;
            row.orderId = orderId;
            row.kind = text(r.get(), 0, 0);
            row.item = text(r.get(), 0, 1);
            row.amount = number(r.get(), 0, 2);
            row.ts = text(r.get(), 0, 3);
            out = std::move(row);
        }
        return s;
    }
    Status orderCount(const std::string& userId, long long& out) override {
        return single(schema::kCountOrders, {userId}, out);
    }

    Status score(const std::string& player, std::optional<long long>& out) override {
        out.reset();
        Result r;
        Status s = run(schema::kSelectScore, {player}, r);
        if (s && PQntuples(r.get()) > 0) out = number(r.get(), 0, 0);
        return s;
    }
    Status scoresAbove(long long score, long long& out) override {
        const long long bucket = schema::scoreBucket(score);
        Status s = single(
            schema::kCountScoresAbove,
            {std::to_string(bucket), std::to_string(score), std::to_string(schema::lastScoreOfBucket(score))}, out);
        // A write sees the buckets its batch changed but has not written yet.
        if (s && _writing) {
            for (auto it = _bucketBatch.upper_bound(bucket); it != _bucketBatch.end(); ++it) out += it->second;
            for (auto it = _bucketWork.upper_bound(bucket); it != _bucketWork.end(); ++it) out += it->second;
        }
        return s;
    }
    Status leaderboardSize(long long& out) override { return total(schema::kTotalLeaderboard, out); }

    // The live rows with their index entries (the counter "state_bytes"),
    // read as `total` reads a counter.
    Status stateBytes(long long& out) override { return total(kTotalStateBytes, out); }

    Status eachUser(const std::function<bool(const UserRow&)>& visit) override {
        return each(schema::kSelectEachUser, [&](const PGresult* r, int i) {
            UserRow row{text(r, i, 0), text(r, i, 1), text(r, i, 2), number(r, i, 3), text(r, i, 4)};
            return visit(row);
        });
    }
    Status eachSession(const std::function<bool(const SessionRow&)>& visit) override {
        return each(schema::kSelectEachSession, [&](const PGresult* r, int i) {
            SessionRow row{text(r, i, 0), text(r, i, 1), number(r, i, 2)};
            return visit(row);
        });
    }
    Status eachOrder(const std::function<bool(const OrderRow&)>& visit) override {
        return each(schema::kSelectEachOrder, [&](const PGresult* r, int i) {
            OrderRow row{text(r, i, 0), text(r, i, 1), text(r, i, 2), text(r, i, 3), number(r, i, 4), text(r, i, 5)};
            return visit(row);
        });
    }
    Status eachProfile(const std::function<bool(const std::string&, const std::string&)>& visit) override {
        Status partsRead;
        Status s = each(kSelectEachStoredProfile, [&](const PGresult* r, int i) {
            const std::string file = text(r, i, 2);
            if (file.empty()) return visit(text(r, i, 0), text(r, i, 1));
            std::string literal;
            partsRead = parts(file, literal);
            return partsRead.ok() && visit(text(r, i, 0), literal);
        });
        return s ? partsRead : s;
    }
    Status eachScore(const std::function<bool(const ScoreRow&)>& visit) override {
        return each(schema::kSelectEachScore, [&](const PGresult* r, int i) {
            ScoreRow row{text(r, i, 0), number(r, i, 1)};
            return visit(row);
        });
    }

    Status putUser(const UserRow& row) override {
        Params params{row.id, row.accessToken, row.bindId, std::to_string(row.lastSeen), Param::of(row.record)};
        const long long bytes = userRowBytes(row);
        // Most puts change a user that is there: one statement. A new one
        // is inserted; when another process inserted it meanwhile, it is
        // changed after all.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Result r;
            Status s = run(kUpdateUserSized, params, r);
            if (!s) return s;
            if (PQntuples(r.get()) > 0) {
                grow(bytes - number(r.get(), 0, 0));
                return s;
            }
            if (attempt > 0) break;
            long long added = 0;
            s = run(schema::kInsertUser, params, r, &added);
            if (!s) return s;
            if (added > 0) {
                _work[schema::kTotalUsers] += 1;
                grow(bytes);
                return s;
            }
        }
        return Status::success();
    }
    Status removeUser(const std::string& id) override {
        Status s = removeProfile(id);
        if (s) s = removeSized(kDeleteSessionsOfSized, id);
        if (s) s = removeSized(kDeleteOrdersOfSized, id);
        long long removed = 0;
        if (s) s = removeSized(kDeleteUserSized, id, &removed);
        if (s && removed > 0) _work[schema::kTotalUsers] -= removed;
        return s;
    }

    Status addSession(const SessionRow& row) override {
        Params params{row.token, row.userId, std::to_string(row.created)};
        Result r;
        Status s = run(schema::kInsertSession, params, r);
        if (s) grow(sessionRowBytes(row));
        return s;
    }
    Status removeSession(const std::string& token) override { return removeSized(kDeleteSessionSized, token); }

    Status addOrder(const OrderRow& row, bool& added) override {
        // One statement: a second process inserting the same key waits for
        // the first one's commit and then inserts nothing.
        Params params{row.userId, row.orderId, row.kind, row.item, std::to_string(row.amount), row.ts};
        Result r;
        long long n = 0;
        Status s = run(schema::kInsertOrder, params, r, &n);
        added = s && n > 0;
        if (added) grow(orderRowBytes(row));
        return s;
    }

    Status setProfile(const std::string& userId, const std::string& literal, long long bytes) override {
        long long before = 0, rowBefore = 0;
        std::string fileBefore;
        Status s = storedProfileBytes(userId, before, rowBefore, fileBefore);
        if (!s) return s;
        // The profile its caller wrote in parts is named by the row; any
        // other is kept in the row.
        const bool ofWrite = _parted && _parted->literal == &literal;
        const bool inParts = ofWrite && !_parted->file.empty();
        Result r;
        if (inParts) {
            s = run(kUpsertProfileInParts,
                    {userId, std::to_string(bytes), _parted->file, std::to_string(literal.size())}, r);
        } else {
            s = run(kUpsertProfileInRow, {userId, Param::of(literal), std::to_string(bytes)}, r);
        }
        if (s && !fileBefore.empty() && fileBefore != (inParts ? _parted->file : std::string())) {
            if (ofWrite)
                _parted->replaced.push_back(fileBefore);
            else
                s = run(kDeleteParts, {fileBefore}, r);
        }
        if (s) {
            if (inParts) _parted->used = true;
            _work[schema::kTotalProfileBytes] += bytes - before;
            grow(profileRowBytes(userId, literal) - rowBefore);
        }
        return s;
    }
    Status removeProfile(const std::string& userId) override {
        long long before = 0, rowBefore = 0;
        std::string fileBefore;
        Status s = storedProfileBytes(userId, before, rowBefore, fileBefore);
        if (!s) return s;
        Result r;
        long long removed = 0;
        s = run(schema::kDeleteProfile, {userId}, r, &removed);
        if (s && !fileBefore.empty()) s = run(kDeleteParts, {fileBefore}, r);
        if (s && removed > 0) {
            _work[schema::kTotalProfileBytes] -= before;
            grow(-rowBefore);
        }
        return s;
    }

    Status raiseScore(const std::string& player, long long score, bool& raised) override {
        raised = false;
        Result r;
        long long n = 0;
        Status s = run(schema::kInsertScore, {player, std::to_string(score)}, r, &n);
        if (!s) return s;
        if (n > 0) {
            raised = true;
            _work[schema::kTotalLeaderboard] += 1;
            grow(scoreRowBytes(player));
            _bucketWork[schema::scoreBucket(score)] += 1;
            return s;
        }
        std::optional<long long> before;
        if (!(s = lockedScore(player, before)) || !before || *before >= score) return s;
        s = run(schema::kRaiseScore, {player, std::to_string(score)}, r, &n);
        raised = s && n > 0;
        if (raised) moveBetweenBuckets(*before, score);
        return s;
    }
    Status putScore(const ScoreRow& row) override {
        Result r;
        long long n = 0;
        Status s = run(schema::kInsertScore, {row.player, std::to_string(row.score)}, r, &n);
        if (!s) return s;
        if (n > 0) {
            _work[schema::kTotalLeaderboard] += 1;
            grow(scoreRowBytes(row.player));
            _bucketWork[schema::scoreBucket(row.score)] += 1;
            return s;
        }
        std::optional<long long> before;
        if (!(s = lockedScore(row.player, before)) || !before) return s;
        s = run(schema::kSetScore, {row.player, std::to_string(row.score)}, r);
        if (s) moveBetweenBuckets(*before, row.score);
        return s;
    }

private:
    long long limitOf(const char* name) const {
        if (std::strcmp(name, kTotalStateBytes) == 0) return _limits.stateBytes;
        if (std::strcmp(name, schema::kTotalUsers) == 0) return _limits.users;
        if (std::strcmp(name, schema::kTotalProfileBytes) == 0) return _limits.profileBytes;
        if (std::strcmp(name, schema::kTotalLeaderboard) == 0) return _limits.leaderboardEntries;
        return -1;
    }

    void grow(long long bytes) {
        if (bytes != 0) _work[kTotalStateBytes] += bytes;
    }
    static long long delta(const std::map<std::string, long long>& changes, const char* name) {
        auto it = changes.find(name);
        return it == changes.end() ? 0 : it->second;
    }

    // Runs a removal that returns the size of each row it removed.
    Status removeSized(const std::string& sql, const std::string& key, long long* removed = nullptr) {
        Result r;
        Status s = run(sql, {key}, r);
        if (!s) return s;
        long long bytes = 0;
        for (int i = 0; i < PQntuples(r.get()); ++i) bytes += number(r.get(), i, 0);
        grow(-bytes);
        if (removed) *removed = PQntuples(r.get());
        return s;
    }

    // Locks every counter for the rest of the batch (see kLockTotals).
    Status lockTotals() {
        if (!_locked.empty()) return Status::success();
        Result r;
        Status s = run(kLockTotals, {}, r);
        if (!s) return s;
        for (int i = 0; i < PQntuples(r.get()); ++i) _locked[text(r.get(), i, 0)] = number(r.get(), i, 1);
        if (_locked.empty()) return Status::failure("the database has no counters");
        _lockedInWork = true;
        return s;
    }

    Status run(const std::string& sql, const Params& params, Result& r, long long* affected = nullptr,
               bool prepared = true) {
        if (_failed) {
            // The transaction refuses everything after a failed statement.
            return Status::failure(_failure);
        }
        Status s = prepared ? _conn.run(sql, params, r, affected) : _conn.exec(sql, r);
        if (!s) {
            _failed = true;
            _failure = s.reason();
        }
        return s;
    }

    // A stored score, its row locked until the batch ends.
    Status lockedScore(const std::string& player, std::optional<long long>& out) {
        out.reset();
        Result r;
        Status s = run(forUpdate(schema::kSelectScore), {player}, r);
        if (s && PQntuples(r.get()) > 0) out = number(r.get(), 0, 0);
        return s;
    }
    void moveBetweenBuckets(long long from, long long to) {
        if (schema::scoreBucket(from) == schema::scoreBucket(to)) return;
        _bucketWork[schema::scoreBucket(from)] -= 1;
        _bucketWork[schema::scoreBucket(to)] += 1;
    }

    Status single(const std::string& sql, const Params& params, long long& out) {
        out = 0;
        Result r;
        Status s = run(sql, params, r);
        if (s && PQntuples(r.get()) > 0) out = number(r.get(), 0, 0);
        return s;
    }

    // A counter, with the changes of the batch's writes so far, read as
    // committed. A write that grew one may pass a limit with it: the value
    // is kept for the check at the commit (checksHold), or, in a batch that
    // locks early, read under the lock of every counter, which no other
    // transaction changes until this one ends.
    Status total(const char* name, long long& out) {
        const char* sql = std::strcmp(name, kTotalStateBytes) == 0 ? kSelectStateBytes : schema::kSelectTotal;
        const Params params = std::strcmp(name, kTotalStateBytes) == 0 ? Params{} : Params{name};
        if (!_writing) return single(sql, params, out);
        bool grown = !_locked.empty();
        for (const auto& [counter, change] : _work) grown = grown || change > 0;
        if (!grown || !_lockEarly) {
            Status s = single(sql, params, out);
            const long long change = delta(_batch, name) + delta(_work, name);
            if (s) out += change;
            if (s && grown) _checksWork.push_back({name, change, out});
            return s;
        }
        Status s = lockTotals();
        if (!s) return s;
        out = lockedValue(name) + delta(_batch, name) + delta(_work, name);
        return s;
    }
    long long lockedValue(const char* name) const {
        if (std::strcmp(name, kTotalStateBytes) != 0) return delta(_locked, name);
        long long sum = 0;
        for (const auto& [row, value] : _locked)
            if (isStateBytesRow(row)) sum += value;
        return sum;
    }

    Status userBy(const char* sql, const std::string& key, std::optional<UserRow>& out) {
        out.reset();
        Result r;
        Status s = run(_writing ? forUpdate(sql) : std::string(sql), {key}, r);
        if (s && PQntuples(r.get()) > 0) {
            const PGresult* p = r.get();
            out = UserRow{text(p, 0, 0), text(p, 0, 1), text(p, 0, 2), number(p, 0, 3), text(p, 0, 4)};
        }
        return s;
    }

    // A stored profile's bytes, its row's size and its parts' name (if
    // any), its row locked.
    Status storedProfileBytes(const std::string& userId, long long& bytes, long long& rowBytes, std::string& file) {
        bytes = rowBytes = 0;
        file.clear();
        Result r;
        Status s = run(kSelectProfileSized, {userId}, r);
        if (s && PQntuples(r.get()) > 0) {
            bytes = number(r.get(), 0, 0);
            rowBytes = number(r.get(), 0, 1);
            file = text(r.get(), 0, 2);
        }
        return s;
    }

    // A profile's text from its parts.
    Status parts(const std::string& file, std::string& literal) {
        Result r;
        Status s = run(kSelectParts, {file}, r);
        if (!s) return s;
        if (PQntuples(r.get()) == 0 || number(r.get(), 0, 1) == 0)
            return Status::failure("the parts of a stored profile are missing (" + file + ")");
        literal = text(r.get(), 0, 0);
        return s;
    }

    // Walks a whole table through a cursor, a few hundred rows at a time:
    // an export holds one page of rows, never the table.
    Status each(const char* sql, const std::function<bool(const PGresult*, int)>& visit) {
        Result r;
        Status s = run(std::string("DECLARE walk NO SCROLL CURSOR FOR ") + sql, {}, r, nullptr, false);
        if (!s) return s;
        bool more = true;
        while (s && more) {
            s = run("FETCH 500 FROM walk", {}, r, nullptr, false);
            if (!s) break;
            int n = PQntuples(r.get());
            if (n == 0) break;
            for (int i = 0; i < n && more; ++i) more = visit(r.get(), i);
        }
        if (s) s = run("CLOSE walk", {}, r, nullptr, false);
        return s;
    }

    // A counter's value as a write read it after growing it, and the
    // batch's changes in it.
    struct Check {
        const char* name;
        long long change;
        long long value;
    };

    Connection& _conn;
    bool _writing;
    bool _lockEarly;                             // counters locked from the first read that grew them
    Store::CounterLimits _limits;                // what the reads of counters are checked against
    std::vector<Check> _checks;                  // reads of counters by the batch's kept writes
    std::vector<Check> _checksWork;              // ... by the write under way
    std::string _stateRow;                       // this connection's row of the state's size
    std::map<std::string, long long> _work;      // counters changed by the write under way
    std::map<std::string, long long> _batch;     // ... by the batch's writes kept so far
    std::map<long long, long long> _bucketWork;  // names moved between buckets of scores by the write under way
    std::map<long long, long long> _bucketBatch; // ... by the batch's writes kept so far
    std::map<std::string, long long> _locked;    // the counters as locked by the batch (empty: not locked)
    bool _lockedInWork = false;                  // ... locked by the write under way
    Parted* _parted = nullptr;                   // the profile the write under way wrote in parts
    bool _failed = false;
    std::string _failure;
};

class PostgresStore final : public Store {
public:
    PostgresStore(std::string conninfo, std::vector<std::unique_ptr<Connection>> writers,
                  std::unique_ptr<Connection> reader)
        : _conninfo(std::move(conninfo)), _writers(std::move(writers)) {
        _idle.push_back(std::move(reader));
        _readers = 1;
        for (size_t i = 0; i < _writers.size(); ++i) {
            Connection* conn = _writers[i].get();
            _writerThreads.emplace_back([this, conn, i] { writeLoop(*conn, i); });
        }
    }
    ~PostgresStore() override { close(); }

    const char* engine() const override { return "postgresql"; }

    Status read(const std::function<Status(Reader&)>& work) override {
        std::unique_ptr<Connection> conn;
        Status s = takeReader(conn);
        if (!s) return s;
        // One snapshot for the whole call, which never waits for a writer.
        s = conn->begin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        if (s) {
            PgTransaction tx(*conn, false);
            try {
                s = work(tx);
            } catch (const std::exception& e) {
                s = Status::failure(std::string("read failed: ") + e.what());
            }
            Status end = conn->command(tx.statementFailed() ? "ROLLBACK" : "COMMIT");
            if (s && tx.statementFailed()) s = Status::failure(tx.failure());
            if (s && !end) s = end;
        }
        giveReader(std::move(conn));
        return s;
    }

    Status write(const std::function<Status(Transaction&)>& work) override { return queue(work, false); }

    // A write of megabytes commits in a batch of its own: the small writes
    // queued beside it go to the other connections' batches meanwhile.
    Status writeBulky(const std::function<Status(Transaction&)>& work) override { return queue(work, true); }

    // The writes of one user run in one batch at a time: a batch never
    // waits on another connection's lock of that user's row, and the other
    // players' writes beside it go on.
    // A large profile is written in parts first, each committed on its own
    // on a connection of the readers' pool; the write then commits a small
    // row among the others.
    Status writeAs(const WriteKind& kind, const std::function<Status(Transaction&)>& work) override {
        if (!kind.profile) return queue(work, kind.bulky, kind.user);
        Parted parted;
        parted.literal = kind.profile;
        Status s;
        if (kind.profile->size() <= kPartedProfileBytes) {
            s = queue(work, kind.bulky, kind.user, &parted);
        } else {
            s = writeParts(*kind.profile, parted.file);
            if (s) s = queue(work, false, kind.user, &parted);
            if (!parted.used) dropParts(parted.file);
        }
        for (const std::string& file : parted.replaced) dropParts(file);
        return s;
    }

    Status queue(const std::function<Status(Transaction&)>& work, bool alone, const std::string& user = "",
                 Parted* parted = nullptr) {
        Pending pending;
        pending.work = &work;
        pending.alone = alone;
        pending.user = &user;
        pending.parted = parted;
        std::unique_lock<std::mutex> lock(_mutex);
        if (_closing) return Status::failure("the store is closed");
        pending.seq = _nextSeq++;
        _unsettled.insert(pending.seq);
        _queue.push_back(&pending);
        _wake.notify_one();
        _done.wait(lock, [&] { return pending.done; });
        return pending.result;
    }

    void setCounterLimits(const CounterLimits& limits) override {
        std::lock_guard<std::mutex> lock(_mutex);
        _limits = limits;
    }

    void close() override {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_closing && _writerThreads.empty()) return;
            _closing = true;
            _wake.notify_all();
        }
        for (auto& t : _writerThreads) t.join();
        _writerThreads.clear();
        std::lock_guard<std::mutex> lock(_poolMutex);
        _poolClosed = true;
        _idle.clear();
        _writers.clear();
    }

private:
    struct Pending {
        const std::function<Status(Transaction&)>* work = nullptr;
        Status result;
        bool done = false;
        int attempts = 0;
        bool alone = false;                // committed in a batch of its own
        bool lockEarly = false;            // its batch locks the counters it checks when it reads them
        const std::string* user = nullptr; // whose rows it writes ("" when not known)
        Parted* parted = nullptr;          // a profile it wrote in parts
        uint64_t seq = 0;                  // the order it was queued in
    };

    // The parts of a profile, each committed (and on the server's disk)
    // before the next is sent. The name is new: 16 random bytes.
    Status writeParts(const std::string& literal, std::string& file) {
        static const char kHex[] = "0123456789abcdef";
        std::random_device random;
        file.clear();
        for (int i = 0; i < 16; ++i) {
            const unsigned b = random() & 0xff;
            file += kHex[b >> 4];
            file += kHex[b & 15];
        }
        std::unique_ptr<Connection> conn;
        Status s = takeReader(conn);
        if (!s) return s;
        const std::string written = std::to_string(std::time(nullptr));
        for (size_t at = 0, n = 0; s && at < literal.size(); at += kPartBytes, ++n) {
            yieldToQueuedWrites();
            s = conn->begin("BEGIN; SET LOCAL synchronous_commit = on");
            Result r;
            if (s) s = conn->run(kInsertPart, {file, std::to_string(n), literal.substr(at, kPartBytes), written}, r);
            if (s) {
                s = conn->command("COMMIT");
            } else {
                conn->command("ROLLBACK").ok();
            }
        }
        giveReader(std::move(conn));
        if (!s) dropParts(file);
        return s;
    }
    // Waits until the writes queued so far have committed (at most
    // kPartYield; see there).
    void yieldToQueuedWrites() {
        std::unique_lock<std::mutex> lock(_mutex);
        const uint64_t queuedBefore = _nextSeq;
        _done.wait_for(lock, kPartYield,
                       [&] { return _closing || _unsettled.empty() || *_unsettled.begin() >= queuedBefore; });
    }

    // Removes parts no row names (a write refused or failed, or a profile
    // replaced); one that is left behind goes at a start an hour later.
    // Removing megabytes of parts writes much to the log too, so it waits
    // for the queued writes as a part does.
    void dropParts(const std::string& file) {
        yieldToQueuedWrites();
        std::unique_ptr<Connection> conn;
        if (!takeReader(conn)) return;
        Result r;
        conn->run(kDeleteParts, {file}, r).ok();
        giveReader(std::move(conn));
    }

    // Whether a write may go in a new batch now: no batch under way holds
    // its user.
    bool mayRun(const Pending* p) const { return p->user->empty() || !_busyUsers.count(*p->user); }
    bool anyFree() const {
        for (const Pending* p : _queue)
            if (mayRun(p)) return true;
        return false;
    }

    Status takeReader(std::unique_ptr<Connection>& conn) {
        std::unique_lock<std::mutex> lock(_poolMutex);
        _poolFree.wait(lock, [&] { return _poolClosed || !_idle.empty() || _readers < kMaxReaders; });
        if (_poolClosed) return Status::failure("the store is closed");
        if (!_idle.empty()) {
            conn = std::move(_idle.back());
            _idle.pop_back();
            lock.unlock();
            if (!conn->usable()) {
                Status why = conn->unusable();
                giveReader(std::move(conn));
                return why;
            }
            return Status::success();
        }
        ++_readers;
        lock.unlock();
        std::string error;
        conn = Connection::open(_conninfo, error);
        if (!conn) {
            std::lock_guard<std::mutex> relock(_poolMutex);
            --_readers;
            _poolFree.notify_one();
            return Status::failure(error);
        }
        return Status::success();
    }

    void giveReader(std::unique_ptr<Connection> conn) {
        std::lock_guard<std::mutex> lock(_poolMutex);
        if (_poolClosed) {
            --_readers;
        } else {
            _idle.push_back(std::move(conn));
        }
        _poolFree.notify_one();
    }

    void writeLoop(Connection& writer, size_t slot) {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return (_closing && _queue.empty()) || anyFree(); });
            if (_queue.empty()) return; // closing with nothing left to write
            // In their order, leaving those of users another batch holds.
            std::vector<Pending*> batch;
            std::vector<std::string> users;
            for (auto it = _queue.begin(); it != _queue.end() && batch.size() < kMaxBatch;) {
                Pending* p = *it;
                if (!mayRun(p)) {
                    ++it;
                    continue;
                }
                if (p->alone && !batch.empty()) break;
                batch.push_back(p);
                it = _queue.erase(it);
                if (p->alone) break;
            }
            for (Pending* p : batch)
                if (!p->user->empty() && _busyUsers[*p->user]++ == 0) users.push_back(*p->user);
            lock.unlock();
            std::vector<Pending*> again = runBatch(writer, slot, batch);
            lock.lock();
            for (const std::string& user : users) _busyUsers.erase(user);
            // Writes that lost to another transaction go first in the next
            // batch.
            for (auto it = again.rbegin(); it != again.rend(); ++it) _queue.push_front(*it);
            if (!again.empty() || !users.empty()) _wake.notify_all();
            _done.notify_all();
        }
    }

    // Runs the writes in one transaction and settles each one's result;
    // returns those to run again.
    std::vector<Pending*> runBatch(Connection& writer, size_t slot, const std::vector<Pending*>& batch) {
        std::vector<Pending*> again;
        auto failAll = [&](const Status& s) {
            for (Pending* p : batch) p->result = s;
        };
        if (!writer.usable()) {
            failAll(writer.unusable());
            settle(batch);
            return again;
        }
        // Each write runs under the savepoint "work". A kept write's savepoint
        // is released together with the next one's start, in one round trip;
        // an undone write leaves the savepoint in place for the next.
        Status begun = writer.begin("BEGIN; SAVEPOINT work");
        if (!begun) {
            failAll(begun);
            settle(batch);
            return again;
        }
        bool lockEarly = false;
        for (const Pending* p : batch) lockEarly = lockEarly || p->lockEarly;
        Store::CounterLimits limits;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            limits = _limits;
        }
        PgTransaction tx(writer, true, slot, lockEarly, limits);
        std::vector<Pending*> kept;
        std::vector<Pending*> settled;
        Status healthy;          // the transaction still takes statements
        bool fresh = true;       // the savepoint holds no kept write
        bool shortWaits = false; // a kept write holds locks: later ones wait briefly
        for (Pending* p : batch) {
            if (healthy && !fresh) {
                if (shortWaits) {
                    healthy = writer.command("RELEASE SAVEPOINT work; SAVEPOINT work");
                } else {
                    healthy = writer.command(
                        (std::string("RELEASE SAVEPOINT work; ") + kShortWaits + "; SAVEPOINT work").c_str());
                    shortWaits = true;
                }
            }
            if (!healthy) {
                p->result = healthy;
                settled.push_back(p);
                continue;
            }
            tx.beginWork();
            tx.setParted(p->parted);
            Status s;
            try {
                s = (*p->work)(tx);
            } catch (const std::exception& e) {
                s = Status::failure(std::string("write failed: ") + e.what());
            }
            tx.setParted(nullptr);
            // A statement that failed spoils the transaction even when the
            // write went on regardless.
            if (s && tx.statementFailed()) s = Status::failure(tx.failure());
            if (s) {
                tx.keepWork();
                kept.push_back(p);
                fresh = false;
                continue;
            }
            tx.dropWork();
            if (p->parted) p->parted->undo(); // its row is undone
            healthy = writer.command("ROLLBACK TO SAVEPOINT work");
            fresh = true;
            const Conflict conflict = writer.takeConflict();
            if (conflict == Conflict::LockWait && shortWaits) {
                // It waited briefly on purpose; in a later batch it may wait
                // longer.
                again.push_back(p);
            } else if (conflict != Conflict::None && ++p->attempts < kMaxAttempts) {
                again.push_back(p);
            } else {
                p->result = s;
                settled.push_back(p);
            }
        }
        Status committed = healthy;
        if (committed && shortWaits && (tx.changesTotals() || tx.hasChecks())) committed = writer.command(kLongWaits);
        bool checksHold = true;
        if (committed) committed = tx.checksHold(checksHold);
        if (committed && !checksHold) {
            // Another transaction grew a counter a write checked: the batch
            // runs again, its counters locked from the check on.
            writer.command("ROLLBACK").ok();
            for (Pending* p : kept) {
                if (p->parted) p->parted->undo();
                p->lockEarly = true;
                again.push_back(p);
            }
            settle(settled);
            return again;
        }
        if (committed) committed = tx.applyTotals();
        if (committed) {
            committed = writer.command("COMMIT");
        } else {
            writer.command("ROLLBACK").ok();
        }
        for (Pending* p : kept) {
            p->result = committed;
            if (!committed && p->parted) p->parted->undo();
        }
        if (!committed && writer.takeConflict() != Conflict::None) {
            // The commit itself lost to another process: nothing of the
            // batch stayed, and its writes may run again.
            for (Pending* p : kept) {
                if (++p->attempts < kMaxAttempts)
                    again.push_back(p);
                else
                    settled.push_back(p);
            }
        } else {
            settled.insert(settled.end(), kept.begin(), kept.end());
        }
        settle(settled);
        return again;
    }

    void settle(const std::vector<Pending*>& done) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (Pending* p : done) {
            p->done = true;
            _unsettled.erase(p->seq);
        }
    }

    const std::string _conninfo;
    std::vector<std::unique_ptr<Connection>> _writers;

    std::mutex _mutex;
    std::condition_variable _wake; // the writer: work queued or closing
    std::condition_variable _done; // callers: a batch settled
    std::deque<Pending*> _queue;
    // The users of the batches under way (each counted once per batch).
    std::unordered_map<std::string, int> _busyUsers;
    bool _closing = false;
    uint64_t _nextSeq = 0;         // the next write's place in the order of queueing
    std::set<uint64_t> _unsettled; // the places of the writes queued and not settled
    CounterLimits _limits;
    std::vector<std::thread> _writerThreads;

    std::mutex _poolMutex;
    std::condition_variable _poolFree;
    std::vector<std::unique_ptr<Connection>> _idle;
    size_t _readers = 0; // open reading connections, idle or in use
    bool _poolClosed = false;
};

// Brings the database to the latest schema, one process at a time.
Status migrate(Connection& conn) {
    Result r;
    Status s = conn.run("SELECT pg_advisory_lock($1)", {std::to_string(kMigrationLock)}, r);
    if (!s) return s;
    auto unlock = [&] {
        Result u;
        conn.run("SELECT pg_advisory_unlock($1)", {std::to_string(kMigrationLock)}, u).ok();
    };
    s = conn.command(schema::kCreateVersionTable);
    long long version = 0;
    if (s) s = conn.run(schema::kSelectVersion, {}, r);
    if (s && PQntuples(r.get()) > 0) version = number(r.get(), 0, 0);
    if (s && version > schema::latestVersion()) {
        s = Status::failure("the database has schema version " + std::to_string(version) +
                            ", newer than this server's " + std::to_string(schema::latestVersion()));
    }
    for (const auto& m : schema::migrations()) {
        if (!s) break;
        if (m.version <= version) continue;
        s = conn.command("BEGIN");
        for (const char* statement : m.statements) {
            if (s) s = conn.command(statement);
        }
        if (s) s = conn.run(schema::kInsertVersion, {std::to_string(m.version)}, r);
        if (s) {
            s = conn.command("COMMIT");
        } else {
            conn.command("ROLLBACK").ok();
        }
    }
    // A database written before the state's size was counted is measured
    // once.
    if (s) s = conn.run(schema::kSelectTotal, {kTotalStateBytes}, r);
    if (s && PQntuples(r.get()) == 0) {
        s = conn.run(std::string("INSERT INTO totals (name, value) SELECT $1, (") + kMeasureState +
                         ") ON CONFLICT (name) DO NOTHING",
                     {kTotalStateBytes}, r);
    }
    // Parts of profiles no row names, long since written: writes killed
    // before their commit.
    if (s) s = conn.run(kDeleteStrayParts, {std::to_string(std::time(nullptr) - kStrayPartSeconds)}, r);
    for (size_t slot = 0; s && slot < kWriters; ++slot)
        s = conn.run("INSERT INTO totals (name, value) VALUES ($1, 0) ON CONFLICT (name) DO NOTHING",
                     {std::string(kTotalStateBytes) + ":" + std::to_string(slot)}, r);
    unlock();
    return s;
}

} // namespace
} // namespace postgres

std::unique_ptr<Store> openPostgresStore(const std::string& conninfo, std::string& error) {
    auto first = postgres::Connection::open(conninfo, error);
    if (!first) return nullptr;
    Status s = postgres::migrate(*first);
    if (s) s = first->command(postgres::kWriterSetup);
    if (!s) {
        error = "cannot prepare the database: " + s.reason();
        return nullptr;
    }
    // The other writers and a first reader connect side by side: a new
    // session costs the server a process start, and the first request waits
    // for all of them.
    std::vector<std::unique_ptr<postgres::Connection>> writers(postgres::kWriters);
    std::vector<std::string> errors(postgres::kWriters + 1);
    std::unique_ptr<postgres::Connection> reader;
    writers[0] = std::move(first);
    std::vector<std::thread> connecting;
    for (size_t i = 1; i <= postgres::kWriters; ++i) {
        connecting.emplace_back([&, i] {
            if (i < postgres::kWriters)
                writers[i] = postgres::Connection::open(conninfo, errors[i], postgres::kWriterSetup);
            else
                reader = postgres::Connection::open(conninfo, errors[i]);
        });
    }
    for (auto& t : connecting) t.join();
    for (size_t i = 1; i <= postgres::kWriters; ++i) {
        if (!errors[i].empty()) {
            error = errors[i];
            return nullptr;
        }
    }
    return std::make_unique<postgres::PostgresStore>(conninfo, std::move(writers), std::move(reader));
}

} // namespace gameserver::store
