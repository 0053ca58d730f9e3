#include "tools/gameserver/store/SqliteStore.h"

#include "tools/gameserver/store/Schema.h"

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace gameserver::store {

namespace {

namespace sql = schema;

// Pages each connection may keep in its cache: memory stays bounded by the
// connections, not by the database.
constexpr int kCacheKiB = 4096;
// Read connections kept open, one for each of the server's request workers;
// more readers at once wait for one.
constexpr size_t kReaders = 64;
// Work items one transaction takes at most, so that a caller never waits
// for an unbounded batch.
constexpr size_t kBatch = 256;
// A profile longer than this is kept in a file of its own, written and
// flushed by its caller before the writer commits the small row that names
// it: the one writer never writes its megabytes, and other players' commits
// never wait behind them.
constexpr size_t kFileProfileBytes = 256u << 10;

// The statements of profiles kept in files (this engine's own: the shared
// statements keep every profile in its row).
const char* const kSelectStoredProfile = "SELECT literal, file FROM profiles WHERE user_id = $1";
const char* const kSelectProfileFile = "SELECT bytes, file, file_bytes FROM profiles WHERE user_id = $1";
const char* const kUpsertProfileInRow =
    "INSERT INTO profiles (user_id, literal, bytes, file, file_bytes) VALUES ($1, $2, $3, '', 0) "
    "ON CONFLICT (user_id) DO UPDATE SET literal = excluded.literal, bytes = excluded.bytes, file = '', "
    "file_bytes = 0";
const char* const kUpsertProfileInFile =
    "INSERT INTO profiles (user_id, literal, bytes, file, file_bytes) VALUES ($1, '', $2, $3, $4) "
    "ON CONFLICT (user_id) DO UPDATE SET literal = '', bytes = excluded.bytes, file = excluded.file, "
    "file_bytes = excluded.file_bytes";
const char* const kSelectEachStoredProfile = "SELECT user_id, literal, file FROM profiles ORDER BY user_id";
const char* const kSelectProfileFiles = "SELECT file FROM profiles WHERE file <> ''";
const char* const kTotalFileBytes = "profile_file_bytes";

// A whole file's bytes; false with errno set when it cannot be read.
bool readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t at = 0;
        while (ok && at < out.size()) {
            const ssize_t n = ::read(fd, &out[at], out.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = EIO; // shorter than it was
                ok = false;
            } else {
                at += static_cast<size_t>(n);
            }
        }
    }
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// What one write did to the profile files: the file its caller wrote
// (before the transaction) for the profile `literal`, and the files of the
// rows it replaced or removed, which go once its commit is durable and no
// read may still see them.
struct ItemFiles {
    const std::string* literal = nullptr;
    std::string staged;
    bool used = false; // a row names the staged file
    std::vector<std::string> replaced;
};

class Connection {
public:
    Connection() = default;
    ~Connection() {
        for (auto& s : _statements) sqlite3_finalize(s.second);
        if (_db) sqlite3_close_v2(_db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open(const std::string& path, bool writer, std::string& error) {
        const int flags = SQLITE_OPEN_READWRITE | (writer ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
            error = _db ? sqlite3_errmsg(_db) : "out of memory";
            return false;
        }
        sqlite3_extended_result_codes(_db, 1);
        // A reader may meet the lock for a moment while the writer starts
        // the journal over after a checkpoint: tried again every
        // millisecond (SQLite's own back-off sleeps up to 100 ms at a
        // time), for up to ten seconds.
        sqlite3_busy_handler(
            _db,
            [](void*, int tries) {
                if (tries >= 10000) return 0;
                ::usleep(1000);
                return 1;
            },
            nullptr);
        std::string pragmas = "PRAGMA cache_size = -" + std::to_string(kCacheKiB) +
                              "; PRAGMA synchronous = FULL; PRAGMA foreign_keys = OFF;";
        if (writer)
            pragmas += " PRAGMA journal_mode = WAL;";
        else
            pragmas += " PRAGMA query_only = ON;";
        if (!exec(pragmas.c_str(), error)) return false;
        return true;
    }

    bool exec(const char* text, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(_db, text, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : sqlite3_errmsg(_db);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    sqlite3* db() const { return _db; }

    // Runs a statement of no rows and no parameters (BEGIN, COMMIT,
    // SAVEPOINT...) from the prepared statements kept.
    bool run(const char* text, std::string& error) {
        sqlite3_stmt* s = statement(text);
        if (!s) {
            error = sqlite3_errmsg(_db);
            return false;
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        error = sqlite3_errmsg(_db);
        return false;
    }

    // The prepared statement of a text (kept for the connection's life).
    sqlite3_stmt* statement(const char* text) {
        auto it = _statements.find(text);
        if (it != _statements.end()) return it->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(_db, text, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
        _statements.emplace(text, s);
        return s;
    }

private:
    sqlite3* _db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> _statements;
};

// One run of a prepared statement: parameters bound by their names ($1..),
// reset when it goes. Text is bound without a copy (a profile is megabytes):
// it must outlive the query.
class Query {
public:
    Query(Connection& c, const char* text) : _c(c), _s(c.statement(text)) {
        if (!_s) _prepareError = std::string("cannot prepare: ") + sqlite3_errmsg(c.db());
    }
    ~Query() {
        if (_s) {
            sqlite3_reset(_s);
            sqlite3_clear_bindings(_s);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int n, const std::string& value) {
        const int i = index(n);
        if (i > 0 && sqlite3_bind_text(_s, i, value.data(), static_cast<int>(value.size()), SQLITE_STATIC) != SQLITE_OK)
            _bad = true;
        return *this;
    }
    Query& bind(int n, long long value) {
        const int i = index(n);
        if (i > 0 && sqlite3_bind_int64(_s, i, value) != SQLITE_OK) _bad = true;
        return *this;
    }

    // True with a row; false at the end or on a failure (see failed()).
    bool next() {
        if (!_s || _bad) {
            _failed = true;
            return false;
        }
        const int rc = sqlite3_step(_s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) _failed = true;
        return false;
    }
    // Runs a statement that gives no rows.
    bool run() {
        next();
        return !_failed;
    }
    bool failed() const { return _failed; }
    int changes() const { return sqlite3_changes(_c.db()); }

    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_s, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(_s, col))) : std::string();
    }
    long long integer(int col) const { return sqlite3_column_int64(_s, col); }
    bool null(int col) const { return sqlite3_column_type(_s, col) == SQLITE_NULL; }

    Status status(const char* what) const {
        if (!_failed) return Status::success();
        return Status::failure(std::string(what) + ": " + (_s ? std::string(sqlite3_errmsg(_c.db())) : _prepareError));
    }

private:
    int index(int n) {
        if (!_s) return 0;
        const std::string name = "$" + std::to_string(n);
        const int i = sqlite3_bind_parameter_index(_s, name.c_str());
        if (i <= 0) _bad = true;
        return i;
    }

    Connection& _c;
    sqlite3_stmt* _s;
    bool _bad = false;
    std::string _prepareError; // why the statement could not be prepared
    bool _failed = false;
};

UserRow userOf(const Query& q) {
    UserRow row;
    row.id = q.text(0);
    row.accessToken = q.text(1);
    row.bindId = q.text(2);
    row.lastSeen = q.integer(3);
    row.record = q.text(4);
    return row;
}

// Reads and (on the writer's connection) writes, on one connection.
class Access final : public Transaction {
public:
    // `folder`: where profile files are (ending in '/'); `files`: what the
    // write under way does to them (null in a read).
    Access(Connection& c, const std::string& folder, ItemFiles* files = nullptr)
        : _c(c), _folder(folder), _files(files) {}

    Status user(const std::string& id, std::optional<UserRow>& out) override {
        return oneUser(sql::kSelectUser, id, out);
    }
    Status userByAccessToken(const std::string& token, std::optional<UserRow>& out) override {
        return oneUser(sql::kSelectUserByAccessToken, token, out);
    }
    Status userByBindId(const std::string& bindId, std::optional<UserRow>& out) override {
        out.reset();
        if (bindId.empty()) return Status::success();
        return oneUser(sql::kSelectUserByBindId, bindId, out);
    }
    Status userCount(long long& out) override { return total(sql::kTotalUsers, out); }
    Status usersSeenBefore(long long unboundBefore, long long boundBefore, const std::string& except, long long limit,
                           std::vector<std::string>& out) override {
        out.clear();
        Query q(_c, sql::kSelectUsersSeenBefore);
        q.bind(1, unboundBefore).bind(2, boundBefore).bind(3, except).bind(4, limit);
        while (q.next()) out.push_back(q.text(0));
        return q.status("users seen before");
    }

    Status sessionUser(const std::string& token, std::string& userId) override {
        userId.clear();
        Query q(_c, sql::kSelectSessionUser);
        q.bind(1, token);
        if (q.next()) userId = q.text(0);
        return q.status("session");
    }
    Status sessionsOf(const std::string& userId, std::vector<std::string>& out) override {
        out.clear();
        Query q(_c, sql::kSelectSessionsOf);
        q.bind(1, userId);
        while (q.next()) out.push_back(q.text(0));
        return q.status("sessions of a user");
    }

    Status profile(const std::string& userId, std::optional<std::string>& literal) override {
        literal.reset();
        Query q(_c, kSelectStoredProfile);
        q.bind(1, userId);
        if (q.next()) {
            const std::string file = q.text(1);
            if (file.empty()) {
                literal = q.text(0);
            } else {
                literal.emplace();
                if (!readWholeFile(_folder + file, *literal))
                    return Status::failure("profile file " + file + ": " + std::strerror(errno));
            }
        }
        return q.status("profile");
    }
    Status profileBytes(long long& out) override { return total(sql::kTotalProfileBytes, out); }

    Status order(const std::string& userId, const std::string& orderId, std::optional<OrderRow>& out) override {
        out.reset();
        Query q(_c, sql::kSelectOrder);
        q.bind(1, userId).bind(2, orderId);
        if (q.next()) out = OrderRow{userId, orderId, q.text(0), q.text(1), q.integer(2), q.text(3)};
        return q.status("order");
    }
    Status orderCount(const std::string& userId, long long& out) override {
        out = 0;
        Query q(_c, sql::kCountOrders);
        q.bind(1, userId);
        if (q.next()) out = q.integer(0);
        return q.status("orders of a user");
    }

    Status score(const std::string& player, std::optional<long long>& out) override {
        out.reset();
        Query q(_c, sql::kSelectScore);
        q.bind(1, player);
        if (q.next()) out = q.integer(0);
        return q.status("score");
    }
    Status scoresAbove(long long score, long long& out) override {
        out = 0;
        Query q(_c, sql::kCountScoresAbove);
        q.bind(1, sql::scoreBucket(score)).bind(2, score).bind(3, sql::lastScoreOfBucket(score));
        if (q.next()) out = q.integer(0);
        return q.status("scores above");
    }
    Status leaderboardSize(long long& out) override { return total(sql::kTotalLeaderboard, out); }

    // The pages in use and the profiles kept in files.
    Status stateBytes(long long& out) override {
        long long pages = 0, free = 0, size = 0;
        if (!pragma("PRAGMA page_count", pages) || !pragma("PRAGMA freelist_count", free) ||
            !pragma("PRAGMA page_size", size))
            return Status::failure(std::string("database size: ") + sqlite3_errmsg(_c.db()));
        long long files = 0;
        Status s = total(kTotalFileBytes, files);
        out = (pages - free) * size + files;
        return s;
    }

    Status eachUser(const std::function<bool(const UserRow&)>& visit) override {
        Query q(_c, sql::kSelectEachUser);
        while (q.next())
            if (!visit(userOf(q))) break;
        return q.status("users");
    }
    Status eachSession(const std::function<bool(const SessionRow&)>& visit) override {
        Query q(_c, sql::kSelectEachSession);
        while (q.next())
            if (!visit(SessionRow{q.text(0), q.text(1), q.integer(2)})) break;
        return q.status("sessions");
    }
    Status eachOrder(const std::function<bool(const OrderRow&)>& visit) override {
        Query q(_c, sql::kSelectEachOrder);
        while (q.next())
            if (!visit(OrderRow{q.text(0), q.text(1), q.text(2), q.text(3), q.integer(4), q.text(5)})) break;
        return q.status("orders");
    }
    Status eachProfile(const std::function<bool(const std::string&, const std::string&)>& visit) override {
        Query q(_c, kSelectEachStoredProfile);
        std::string literal;
        while (q.next()) {
            const std::string file = q.text(2);
            if (file.empty()) {
                literal = q.text(1);
            } else if (!readWholeFile(_folder + file, literal)) {
                return Status::failure("profile file " + file + ": " + std::strerror(errno));
            }
            if (!visit(q.text(0), literal)) break;
        }
        return q.status("profiles");
    }
    Status eachScore(const std::function<bool(const ScoreRow&)>& visit) override {
        Query q(_c, sql::kSelectEachScore);
        while (q.next())
            if (!visit(ScoreRow{q.text(0), q.integer(1)})) break;
        return q.status("leaderboard");
    }

    Status putUser(const UserRow& row) override {
        {
            Query q(_c, sql::kInsertUser);
            q.bind(1, row.id).bind(2, row.accessToken).bind(3, row.bindId).bind(4, row.lastSeen).bind(5, row.record);
            if (!q.run()) return q.status("insert user");
            if (q.changes() == 1) return addTotal(sql::kTotalUsers, 1);
        }
        Query q(_c, sql::kUpdateUser);
        q.bind(1, row.id).bind(2, row.accessToken).bind(3, row.bindId).bind(4, row.lastSeen).bind(5, row.record);
        q.run();
        return q.status("update user");
    }
    Status removeUser(const std::string& id) override {
        Status s = removeProfile(id);
        if (!s) return s;
        for (const char* text : {sql::kDeleteSessionsOf, sql::kDeleteOrdersOf}) {
            Query q(_c, text);
            q.bind(1, id);
            if (!q.run()) return q.status("remove a user's rows");
        }
        Query q(_c, sql::kDeleteUser);
        q.bind(1, id);
        if (!q.run()) return q.status("remove user");
        return q.changes() == 1 ? addTotal(sql::kTotalUsers, -1) : Status::success();
    }

    Status addSession(const SessionRow& row) override {
        Query q(_c, sql::kInsertSession);
        q.bind(1, row.token).bind(2, row.userId).bind(3, row.created);
        q.run();
        return q.status("add session");
    }
    Status removeSession(const std::string& token) override {
        Query q(_c, sql::kDeleteSession);
        q.bind(1, token);
        q.run();
        return q.status("remove session");
    }

    Status addOrder(const OrderRow& row, bool& added) override {
        Query q(_c, sql::kInsertOrder);
        q.bind(1, row.userId)
            .bind(2, row.orderId)
            .bind(3, row.kind)
            .bind(4, row.item)
            .bind(5, row.amount)
            .bind(6, row.ts);
        added = q.run() && q.changes() == 1;
        return q.status("add order");
    }

    Status setProfile(const std::string& userId, const std::string& literal, long long bytes) override {
        Stored before;
        Status s = storedProfile(userId, before);
        if (!s) return s;
        // The profile its caller wrote to a file is named by the row; any
        // other is kept in the row.
        const bool inFile = _files && _files->literal == &literal && !_files->staged.empty();
        const long long fileBytes = inFile ? static_cast<long long>(literal.size()) : 0;
        {
            Query q(_c, inFile ? kUpsertProfileInFile : kUpsertProfileInRow);
            q.bind(1, userId);
            if (inFile)
                q.bind(2, bytes).bind(3, _files->staged).bind(4, fileBytes);
            else
                q.bind(2, literal).bind(3, bytes);
            if (!q.run()) return q.status("store profile");
        }
        replaced(before);
        if (inFile) _files->used = true;
        s = addTotal(sql::kTotalProfileBytes, bytes - before.bytes);
        if (s) s = addTotal(kTotalFileBytes, fileBytes - before.fileBytes);
        return s;
    }
    Status removeProfile(const std::string& userId) override {
        Stored before;
        Status s = storedProfile(userId, before);
        if (!s) return s;
        Query q(_c, sql::kDeleteProfile);
        q.bind(1, userId);
        if (!q.run()) return q.status("remove profile");
        if (q.changes() != 1) return Status::success();
        replaced(before);
        s = addTotal(sql::kTotalProfileBytes, -before.bytes);
        if (s) s = addTotal(kTotalFileBytes, -before.fileBytes);
        return s;
    }

    Status raiseScore(const std::string& player, long long score, bool& raised) override {
        raised = false;
        std::optional<long long> before;
        Status s = this->score(player, before);
        if (!s || (before && *before >= score)) return s;
        if (!(s = storeScore(player, score, before))) return s;
        raised = true;
        return s;
    }
    Status putScore(const ScoreRow& row) override {
        std::optional<long long> before;
        Status s = this->score(row.player, before);
        if (!s) return s;
        return storeScore(row.player, row.score, before);
    }

private:
    Status oneUser(const char* text, const std::string& key, std::optional<UserRow>& out) {
        out.reset();
        Query q(_c, text);
        q.bind(1, key);
        if (q.next()) out = userOf(q);
        return q.status("user");
    }
    Status total(const char* name, long long& out) {
        out = 0;
        const std::string key = name; // bound without a copy: it outlives the query
        Query q(_c, sql::kSelectTotal);
        q.bind(1, key);
        if (q.next()) out = q.integer(0);
        return q.status("total");
    }
    Status addTotal(const char* name, long long amount) {
        if (amount == 0) return Status::success();
        const std::string key = name; // bound without a copy: it outlives the query
        Query q(_c, sql::kAddTotal);
        q.bind(1, key).bind(2, amount);
        q.run();
        return q.status("total");
    }
    // Writes a score over the one stored before (none: a new name), and
    // moves the name between the buckets.
    Status storeScore(const std::string& player, long long score, const std::optional<long long>& before) {
        {
            Query q(_c, before ? sql::kSetScore : sql::kInsertScore);
            q.bind(1, player).bind(2, score);
            if (!q.run()) return q.status("store score");
        }
        Status s = before ? Status::success() : addTotal(sql::kTotalLeaderboard, 1);
        if (s && before && sql::scoreBucket(*before) != sql::scoreBucket(score))
            s = addToBucket(sql::scoreBucket(*before), -1);
        if (s && (!before || sql::scoreBucket(*before) != sql::scoreBucket(score)))
            s = addToBucket(sql::scoreBucket(score), 1);
        return s;
    }
    Status addToBucket(long long bucket, long long amount) {
        Query q(_c, sql::kAddToBucket);
        q.bind(1, bucket).bind(2, amount);
        q.run();
        return q.status("score bucket");
    }
    // A stored profile's bytes and its file (if any).
    struct Stored {
        long long bytes = 0;
        std::string file;
        long long fileBytes = 0;
    };
    Status storedProfile(const std::string& userId, Stored& out) {
        out = Stored();
        Query q(_c, kSelectProfileFile);
        q.bind(1, userId);
        if (q.next()) out = Stored{q.integer(0), q.text(1), q.integer(2)};
        return q.status("profile size");
    }
    // The file of a row replaced or removed goes once the write commits.
    void replaced(const Stored& before) {
        if (!before.file.empty() && _files) _files->replaced.push_back(before.file);
    }
    bool pragma(const char* text, long long& out) {
        sqlite3_stmt* s = _c.statement(text);
        if (!s) return false;
        const bool ok = sqlite3_step(s) == SQLITE_ROW;
        if (ok) out = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
        return ok;
    }

    Connection& _c;
    const std::string& _folder;
    ItemFiles* _files;
};

// Brings a new or older database to the latest schema, in one transaction.
bool migrate(Connection& c, std::string& error) {
    if (!c.exec("BEGIN IMMEDIATE", error)) return false;
    auto fail = [&](const std::string& why) {
        std::string ignored;
        c.exec("ROLLBACK", ignored);
        error = why;
        return false;
    };
    std::string why;
    if (!c.exec(sql::kCreateVersionTable, why)) return fail("cannot make the version table: " + why);
    long long version = 0;
    {
        Query q(c, sql::kSelectVersion);
        if (q.next() && !q.null(0)) version = q.integer(0);
        if (q.failed()) return fail(q.status("schema version").reason());
    }
    if (version > sql::latestVersion())
        return fail("the database has schema version " + std::to_string(version) + ", newer than this server's " +
                    std::to_string(sql::latestVersion()));
    for (const auto& m : sql::migrations()) {
        if (m.version <= version) continue;
        for (const char* statement : m.statements)
            if (!c.exec(statement, why)) return fail("schema version " + std::to_string(m.version) + ": " + why);
        Query q(c, sql::kInsertVersion);
        q.bind(1, static_cast<long long>(m.version));
        if (!q.run()) return fail(q.status("schema version").reason());
    }
    return c.exec("COMMIT", error) || fail(error);
}

class SqliteStore final : public Store {
public:
    ~SqliteStore() override { close(); }

    bool open(const std::string& path, std::string& error) {
        _path = path;
        // Made by its owner for its owner only, never through a link left in
        // its place; SQLite gives its WAL and index files the same mode.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "cannot open the database " + path + ": " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
        const bool privateMode = ours && ::fchmod(fd, 0600) == 0;
        ::close(fd);
        if (!privateMode) {
            error = "the database " + path + " is not a file of this user";
            return false;
        }
        _writer = std::make_unique<Connection>();
        std::string why;
        if (!_writer->open(path, true, why) || !migrate(*_writer, why)) {
            error = "the database " + path + " cannot be used: " + why;
            _writer.reset();
            return false;
        }
        if (!openFolder(error)) {
            _writer.reset();
            return false;
        }
        _thread = std::thread([this] { writeLoop(); });
        return true;
    }

    const char* engine() const override { return "sqlite"; }

    Status read(const std::function<Status(Reader&)>& work) override {
        std::unique_ptr<Connection> c = takeReader();
        if (!c) return Status::failure("the database is closed or cannot be opened");
        std::string why;
        if (!c->run("BEGIN", why)) {
            giveReader(std::move(c));
            return Status::failure("read: " + why);
        }
        // The profile files this read may see stay until it ends.
        std::multiset<unsigned long long>::iterator reading;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            reading = _reads.insert(_epoch);
        }
        Status result;
        {
            Access access(*c, _folder);
            result = work(access);
        }
        if (!c->run("COMMIT", why)) c->run("ROLLBACK", why);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _reads.erase(reading);
        }
        removeUnseenFiles();
        giveReader(std::move(c));
        return result;
    }

    Status write(const std::function<Status(Transaction&)>& work) override { return enqueue(work, false, nullptr); }

    Status writeBulky(const std::function<Status(Transaction&)>& work) override { return enqueue(work, true, nullptr); }

    // A large profile is written to a file of its own and flushed here, on
    // the caller's thread; the writer then commits only the row naming it,
    // among the small writes.
    Status writeAs(const WriteKind& kind, const std::function<Status(Transaction&)>& work) override {
        if (!kind.profile || kind.profile->size() <= kFileProfileBytes) return enqueue(work, kind.bulky, nullptr);
        ItemFiles files;
        files.literal = kind.profile;
        Status s = writeProfileFile(*kind.profile, files.staged);
        if (!s) return s;
        return enqueue(work, false, &files);
    }

    void close() override {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_closed) return;
            _closed = true;
            _wake.notify_all();
        }
        if (_thread.joinable()) _thread.join();
        std::unique_lock<std::mutex> lock(_mutex);
        // The callers of the last writes are done with the folder.
        _done.wait(lock, [&] { return _settling == 0; });
        // No read or write is under way: the files replaced go now.
        for (const auto& doomed : _doomed) ::unlinkat(_folderFd, doomed.second.c_str(), 0);
        _doomed.clear();
        if (_folderFd >= 0) ::close(_folderFd);
        _folderFd = -1;
        _readers.clear();
        if (_writer) {
            std::string ignored;
            // Folds the WAL back into the file, so that it stands alone.
            _writer->exec("PRAGMA wal_checkpoint(TRUNCATE)", ignored);
            _writer.reset();
        }
    }

private:
    struct Item {
        const std::function<Status(Transaction&)>* work = nullptr;
        Status result;
        bool finished = false;
        ItemFiles files;
        bool dooms = false; // its commit replaced files, which go once no read sees them
    };

    Status enqueue(const std::function<Status(Transaction&)>& work, bool bulky, ItemFiles* files) {
        auto item = std::make_shared<Item>();
        item->work = &work;
        if (files) item->files = std::move(*files);
        std::unique_lock<std::mutex> lock(_mutex);
        if (_closed) {
            lock.unlock();
            if (!item->files.staged.empty()) ::unlinkat(_folderFd, item->files.staged.c_str(), 0);
            return Status::failure("the database is closed");
        }
        (bulky ? _bulky : _queue).push_back(item);
        _wake.notify_one();
        _done.wait(lock, [&] { return item->finished; });
        ++_settling;
        lock.unlock();
        // The files it leaves go here, on the caller's thread: removing a
        // file of megabytes takes the file system milliseconds, which on the
        // writer's thread would hold up the next batch.
        const ItemFiles& f = item->files;
        if (!f.staged.empty() && (!item->result.ok() || !f.used)) ::unlinkat(_folderFd, f.staged.c_str(), 0);
        if (item->dooms) removeUnseenFiles();
        lock.lock();
        --_settling;
        _done.notify_all();
        return item->result;
    }

    // The folder of profile files beside the database: made for its owner
    // only, never through a link left in its place. Files no row names (a
    // write killed before its commit, or after it and before the replaced
    // file went) are removed, unless another store has the folder open (a
    // server beside an export): a file it wrote for a commit under way is
    // named by no row yet.
    bool openFolder(std::string& error) {
        const std::string folder = _path + "-profiles";
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make the profile folder " + folder + ": " + std::strerror(errno);
            return false;
        }
        _folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (_folderFd < 0 || ::fstat(_folderFd, &st) != 0 || st.st_uid != ::geteuid() || ::fchmod(_folderFd, 0700)) {
            error = "the profile folder " + folder + " is not a folder of this user";
            return false;
        }
        _folder = folder + "/";
        if (::flock(_folderFd, LOCK_EX | LOCK_NB) != 0) return true;
        std::unordered_set<std::string> named;
        {
            Query q(*_writer, kSelectProfileFiles);
            while (q.next()) named.insert(q.text(0));
            if (q.failed()) {
                error = q.status("profile files").reason();
                return false;
            }
        }
        const int listFd = ::dup(_folderFd);
        DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (!dir) {
            if (listFd >= 0) ::close(listFd);
            error = "cannot read the profile folder " + folder + ": " + std::strerror(errno);
            return false;
        }
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && !named.count(name)) ::unlinkat(_folderFd, name.c_str(), 0);
        }
        ::closedir(dir);
        return true;
    }

    // Writes a profile to a new file and flushes it and its name to disk.
    Status writeProfileFile(const std::string& literal, std::string& name) {
        name = std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count()) +
               "-" + std::to_string(++_files);
        const std::string part = name + ".part";
        const int fd = ::openat(_folderFd, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return Status::failure(std::string("cannot write a profile file: ") + std::strerror(errno));
        // Written out a megabyte at a time as it goes: the commits of the
        // database flush the file system's journal, which on ext4 first
        // writes every dirty block it orders, so that a file's megabytes
        // left dirty for one final flush would hold up the commits beside it.
        constexpr size_t kChunk = 1u << 20;
        bool ok = true;
        for (size_t at = 0; ok && at < literal.size();) {
            const size_t end = std::min(literal.size(), at + kChunk);
            const size_t start = at;
            while (ok && at < end) {
                const ssize_t n = ::write(fd, literal.data() + at, end - at);
                if (n < 0 && errno == EINTR) continue;
                ok = n > 0;
                if (ok) at += static_cast<size_t>(n);
            }
            if (ok)
                (void)::sync_file_range(fd, static_cast<off_t>(start), static_cast<off_t>(end - start),
                                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                            SYNC_FILE_RANGE_WAIT_AFTER);
        }
        ok = ok && ::fsync(fd) == 0;
        int saved = errno;
        ok = ::close(fd) == 0 && ok;
        if (ok) ok = ::renameat(_folderFd, part.c_str(), _folderFd, name.c_str()) == 0;
        if (ok) ok = ::fsync(_folderFd) == 0;
        if (!ok) {
            if (saved == 0) saved = errno;
            ::unlinkat(_folderFd, part.c_str(), 0);
            ::unlinkat(_folderFd, name.c_str(), 0);
            return Status::failure(std::string("cannot write a profile file: ") + std::strerror(saved ? saved : EIO));
        }
        return Status::success();
    }

    // Files replaced by a commit go once every read that began before it
    // has ended (a read that began after it sees the rows that replaced
    // them).
    void removeUnseenFiles() {
        std::vector<std::string> gone;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            while (!_doomed.empty() && (_reads.empty() || *_reads.begin() >= _doomed.front().first)) {
                gone.push_back(std::move(_doomed.front().second));
                _doomed.pop_front();
            }
        }
        for (const auto& name : gone) ::unlinkat(_folderFd, name.c_str(), 0);
    }

    std::unique_ptr<Connection> takeReader() {
        std::unique_lock<std::mutex> lock(_mutex);
        _readerFree.wait(lock, [&] { return _closed || !_readers.empty() || _readersOpen < kReaders; });
        if (_closed) return nullptr;
        if (!_readers.empty()) {
            auto c = std::move(_readers.back());
            _readers.pop_back();
            return c;
        }
        ++_readersOpen;
        lock.unlock();
        auto c = std::make_unique<Connection>();
        std::string why;
        if (!c->open(_path, false, why)) {
            lock.lock();
            --_readersOpen;
            _readerFree.notify_one();
            return nullptr;
        }
        return c;
    }

    void giveReader(std::unique_ptr<Connection> c) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_closed) {
            --_readersOpen;
        } else {
            _readers.push_back(std::move(c));
        }
        _readerFree.notify_one();
    }

    // Small writes go in batches; a bulky one in a transaction of its own,
    // one after each batch, so that a small write waits behind at most one.
    void writeLoop() {
        std::unique_lock<std::mutex> lock(_mutex);
        bool bulkyTurn = false;
        for (;;) {
            _wake.wait(lock, [&] { return _closed || !_queue.empty() || !_bulky.empty(); });
            if (_queue.empty() && _bulky.empty()) return; // closed, nothing left
            std::vector<std::shared_ptr<Item>> batch;
            if (!_bulky.empty() && (bulkyTurn || _queue.empty())) {
                batch.push_back(std::move(_bulky.front()));
                _bulky.pop_front();
                bulkyTurn = false;
            } else {
                while (!_queue.empty() && batch.size() < kBatch) {
                    batch.push_back(std::move(_queue.front()));
                    _queue.pop_front();
                }
                bulkyTurn = true;
            }
            lock.unlock();
            runBatch(batch);
            settleFiles(batch);
            lock.lock();
            for (auto& item : batch) item->finished = true;
            _done.notify_all();
        }
    }

    // One transaction for the batch, a savepoint for each item; answered
    // once the commit is on disk.
    void runBatch(std::vector<std::shared_ptr<Item>>& batch) {
        Connection& c = *_writer;
        std::string why;
        if (!c.run("BEGIN IMMEDIATE", why)) {
            for (auto& item : batch) item->result = Status::failure("begin: " + why);
            return;
        }
        std::vector<bool> kept(batch.size(), false);
        for (size_t i = 0; i < batch.size(); ++i) {
            Item& item = *batch[i];
            if (!c.run("SAVEPOINT item", why)) {
                item.result = Status::failure("savepoint: " + why);
                continue;
            }
            {
                Access access(c, _folder, &item.files);
                item.result = (*item.work)(access);
            }
            if (!item.result.ok() && !c.run("ROLLBACK TO item", why)) {
                // The batch cannot be trusted any more: none of it stays.
                for (auto& other : batch)
                    if (other->result.ok()) other->result = Status::failure("rollback: " + why);
                c.exec("ROLLBACK", why);
                return;
            }
            c.run("RELEASE item", why);
            kept[i] = item.result.ok();
        }
        if (!c.run("COMMIT", why)) {
            std::string ignored;
            c.exec("ROLLBACK", ignored);
            for (size_t i = 0; i < batch.size(); ++i)
                if (kept[i]) batch[i]->result = Status::failure("commit: " + why);
        }
    }

    // After a batch: the files of rows its commit replaced wait for the
    // reads that may still see them; a file no committed row names (its
    // write undone or the commit failed) goes at once. Each write's caller
    // removes them (enqueue).
    void settleFiles(const std::vector<std::shared_ptr<Item>>& batch) {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_epoch;
        for (const auto& item : batch) {
            ItemFiles& f = item->files;
            if (!item->result.ok()) continue;
            for (auto& name : f.replaced) _doomed.emplace_back(_epoch, std::move(name));
            item->dooms = !f.replaced.empty();
        }
    }

    std::string _path;
    std::string _folder; // the profile files' folder, ending in '/'
    int _folderFd = -1;
    std::atomic<unsigned long long> _files{0};
    // Reads under way by the count of commits before they began, and files
    // that go once no read that began before their commit is left.
    unsigned long long _epoch = 0;
    std::multiset<unsigned long long> _reads;
    std::deque<std::pair<unsigned long long, std::string>> _doomed;
    std::unique_ptr<Connection> _writer;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake, _done, _readerFree;
    std::deque<std::shared_ptr<Item>> _queue, _bulky;
    std::vector<std::unique_ptr<Connection>> _readers;
    size_t _readersOpen = 0;
    size_t _settling = 0; // callers removing the files their writes left
    bool _closed = false;
};

} // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error) {
    auto store = std::make_unique<SqliteStore>();
    if (!store->open(path, error)) return nullptr;
    return store;
}

} // namespace gameserver::store
