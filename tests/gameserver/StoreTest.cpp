// The store's contract, held by each engine alike: one table of engines, and
// every case runs on each (PostgreSQL on the tests' throwaway cluster, whose
// connection string CTest hands over in ZOMBIEHUNT_TEST_PG; skipped, saying
// why, when there is none).
#include "gameserver/GameServerSupport.h"
#include "gameserver/PostgresTestDatabase.h"

#include "support/TempFolder.h"
#include "tools/gameserver/StateImport.h"
#include "tools/gameserver/store/PostgresStore.h"
#include "tools/gameserver/store/Schema.h"
#include "tools/gameserver/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gx::test {
namespace {

using gameserver::store::OrderRow;
using gameserver::store::Reader;
using gameserver::store::ScoreRow;
using gameserver::store::SessionRow;
using gameserver::store::Status;
using gameserver::store::Store;
using gameserver::store::Transaction;
using gameserver::store::UserRow;
using json = nlohmann::json;

// Where one engine keeps a store for one test, and how to reach it again.
class EngineHome {
public:
    virtual ~EngineHome() = default;
    // Empty when the engine can be used here; otherwise why not.
    virtual std::string unavailable() const = 0;
    virtual std::unique_ptr<Store> open(std::string& error) = 0;
    // Runs SQL on the database outside any store.
    virtual void sql(const std::string& text) = 0;
    // The first column of the first row a query gives, as text ("" when none).
    virtual std::string value(const std::string& query) = 0;
};

class SqliteHome : public EngineHome {
public:
    SqliteHome() : _dir(makeTempDir("store_sqlite")) {}
    ~SqliteHome() override { removeTree(_dir); }
    std::string unavailable() const override { return std::string(); }
    std::unique_ptr<Store> open(std::string& error) override {
        return gameserver::store::openSqliteStore(_dir + "state.db", error);
    }
    void sql(const std::string& text) override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((_dir + "state.db").c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
    std::string value(const std::string& query) override {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open((_dir + "state.db").c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                if (const unsigned char* text = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(text);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }

private:
    std::string _dir;
};

class PostgresHome : public EngineHome {
public:
    std::string unavailable() const override {
        if (_db.error().empty()) return std::string();
        return "no PostgreSQL test cluster: " + _db.error();
    }
    std::unique_ptr<Store> open(std::string& error) override {
        return gameserver::store::openPostgresStore(_db.conninfo(), error);
    }
    void sql(const std::string& text) override { _db.query(text); }
    std::string value(const std::string& query) override { return _db.query(query); }

private:
    PostgresTestDatabase _db;
};

struct Engine {
    const char* name;
    std::unique_ptr<EngineHome> (*make)();
};

const Engine kEngines[] = {
    {"sqlite", [] { return std::unique_ptr<EngineHome>(new SqliteHome()); }},
    {"postgresql", [] { return std::unique_ptr<EngineHome>(new PostgresHome()); }},
};

class StoreTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        home = GetParam().make();
        const std::string why = home->unavailable();
        if (!why.empty()) GTEST_SKIP() << why;
        std::string error;
        store = home->open(error);
        ASSERT_TRUE(store) << error;
        ASSERT_STREQ(store->engine(), GetParam().name);
    }
    void TearDown() override {
        if (store) store->close();
    }

    // Closes the store and opens it again on the same database.
    void reopen() {
        store->close();
        std::string error;
        store = home->open(error);
        ASSERT_TRUE(store) << error;
    }

    Status write(const std::function<Status(Transaction&)>& work) { return store->write(work); }

    template <typename T>
    T readValue(const std::function<Status(Reader&, T&)>& get) {
        T value{};
        const Status s = store->read([&](Reader& r) { return get(r, value); });
        EXPECT_TRUE(s) << s.reason();
        return value;
    }

    std::optional<UserRow> userById(const std::string& id) {
        return readValue<std::optional<UserRow>>(
            [&](Reader& r, std::optional<UserRow>& out) { return r.user(id, out); });
    }
    long long userCount() {
        return readValue<long long>([](Reader& r, long long& n) { return r.userCount(n); });
    }
    long long profileBytes() {
        return readValue<long long>([](Reader& r, long long& n) { return r.profileBytes(n); });
    }
    long long leaderboardSize() {
        return readValue<long long>([](Reader& r, long long& n) { return r.leaderboardSize(n); });
    }

    std::unique_ptr<EngineHome> home;
    std::unique_ptr<Store> store;
};

UserRow userRow(const std::string& id, const std::string& bindId = "", long long lastSeen = 1000) {
    UserRow row;
    row.id = id;
    row.accessToken = "access-" + id;
    row.bindId = bindId;
    row.lastSeen = lastSeen;
    row.record = "{\"deviceId\":\"d-" + id + "\"}";
    return row;
}

// Every kind of row is kept as written, found by each of its keys, and
// replaced or removed by its key; the counters follow.
TEST_P(StoreTest, RowsAreKeptAsWrittenAndFoundByTheirKeys) {
    ASSERT_TRUE(write([](Transaction& tx) {
        Status s;
        if (!(s = tx.putUser(userRow("u1", "one@example.com")))) return s;
        if (!(s = tx.putUser(userRow("u2")))) return s;
        if (!(s = tx.addSession({"t-old", "u1", 1}))) return s;
        if (!(s = tx.addSession({"t-new", "u1", 2}))) return s;
        bool added = false;
        if (!(s = tx.addOrder({"u1", "o1", "buy", "product0001", 80, "20260101000000"}, added))) return s;
        if (!(s = tx.setProfile("u1", "\"QUJD\"", 4))) return s;
        return tx.setProfile("u2", "\"WFla\"", 4);
    }));
    auto u1 = userById("u1");
    ASSERT_TRUE(u1);
    EXPECT_EQ(u1->accessToken, "access-u1");
    EXPECT_EQ(u1->bindId, "one@example.com");
    EXPECT_EQ(u1->lastSeen, 1000);
    EXPECT_EQ(u1->record, "{\"deviceId\":\"d-u1\"}");
    EXPECT_FALSE(userById("nobody"));
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(profileBytes(), 8);

    ASSERT_TRUE(store->read([](Reader& r) {
        std::optional<UserRow> found;
        Status s = r.userByAccessToken("access-u2", found);
        EXPECT_TRUE(found && found->id == "u2");
        if (!(s = r.userByBindId("one@example.com", found))) return s;
        EXPECT_TRUE(found && found->id == "u1");
        // An empty address is no address: it finds nobody.
        if (!(s = r.userByBindId("", found))) return s;
        EXPECT_FALSE(found);
        std::string owner;
        if (!(s = r.sessionUser("t-new", owner))) return s;
        EXPECT_EQ(owner, "u1");
        if (!(s = r.sessionUser("t-none", owner))) return s;
        EXPECT_EQ(owner, "");
        std::vector<std::string> tokens;
        if (!(s = r.sessionsOf("u1", tokens))) return s;
        EXPECT_EQ(tokens, (std::vector<std::string>{"t-old", "t-new"}));
        std::optional<OrderRow> order;
        if (!(s = r.order("u1", "o1", order))) return s;
        EXPECT_TRUE(order && order->kind == "buy" && order->item == "product0001" && order->amount == 80 &&
                    order->ts == "20260101000000");
        if (!(s = r.order("u2", "o1", order))) return s;
        EXPECT_FALSE(order) << "an order belongs to its user";
        long long n = 0;
        if (!(s = r.orderCount("u1", n))) return s;
        EXPECT_EQ(n, 1);
        std::optional<std::string> literal;
        if (!(s = r.profile("u1", literal))) return s;
        EXPECT_EQ(literal.value_or(""), "\"QUJD\"");
        return Status::success();
    }));

    // Replaced by its key: the user, a profile of another size; an order
    // with a key already there is not added again.
    bool added = true;
    ASSERT_TRUE(write([&](Transaction& tx) {
        UserRow changed = userRow("u1", "");
        changed.accessToken = "access-new";
        changed.lastSeen = 2000;
        changed.record = "{\"deviceId\":\"moved\"}";
        Status s;
        if (!(s = tx.putUser(changed))) return s;
        if (!(s = tx.setProfile("u1", "\"QUJDREVG\"", 8))) return s;
        if (!(s = tx.removeSession("t-old"))) return s;
        return tx.addOrder({"u1", "o1", "consume", "", 5, "20260202000000"}, added);
    }));
    EXPECT_FALSE(added);
    u1 = userById("u1");
    ASSERT_TRUE(u1);
    EXPECT_EQ(u1->accessToken, "access-new");
    EXPECT_EQ(u1->bindId, "");
    EXPECT_EQ(u1->lastSeen, 2000);
    EXPECT_EQ(u1->record, "{\"deviceId\":\"moved\"}");
    EXPECT_EQ(userCount(), 2) << "a replaced user counted twice";
    EXPECT_EQ(profileBytes(), 12);
    ASSERT_TRUE(store->read([](Reader& r) {
        std::optional<UserRow> found;
        Status s = r.userByBindId("one@example.com", found);
        EXPECT_FALSE(found) << "the old address still finds the user";
        std::optional<OrderRow> order;
        if (!(s = r.order("u1", "o1", order))) return s;
        EXPECT_TRUE(order && order->kind == "buy" && order->amount == 80) << "a second order replaced the first";
        std::vector<std::string> tokens;
        if (!(s = r.sessionsOf("u1", tokens))) return s;
        EXPECT_EQ(tokens, std::vector<std::string>{"t-new"});
        return Status::success();
    }));

    // Removed with everything that is its own; the other user's rows stay.
    ASSERT_TRUE(write([](Transaction& tx) { return tx.removeUser("u1"); }));
    EXPECT_FALSE(userById("u1"));
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(profileBytes(), 4);
    ASSERT_TRUE(store->read([](Reader& r) {
        std::string owner;
        Status s = r.sessionUser("t-new", owner);
        EXPECT_EQ(owner, "");
        std::optional<OrderRow> order;
        if (!(s = r.order("u1", "o1", order))) return s;
        EXPECT_FALSE(order);
        std::optional<std::string> literal;
        if (!(s = r.profile("u1", literal))) return s;
        EXPECT_FALSE(literal);
        if (!(s = r.profile("u2", literal))) return s;
        EXPECT_EQ(literal.value_or(""), "\"WFla\"");
        return Status::success();
    }));
}

// A score is kept only when higher; a rank counts the names above; the
// size counts names, not submissions.
// A large profile given with its write (writeAs) is made durable apart from
// the transaction, which writes only a small row naming it: it reads back
// whole (alone and in a walk over every profile), counts in the sizes, is
// replaced and removed as any profile, and one whose write is undone leaves
// the stored one as it was.
TEST_P(StoreTest, ALargeProfileIsWrittenApartFromItsRowAndReadBackWhole) {
    ASSERT_TRUE(write([](Transaction& t) { return t.putUser(userRow("u")); }));
    const long long stateBefore = readValue<long long>([](Reader& r, long long& n) { return r.stateBytes(n); });
    auto storeProfile = [&](const std::string& literal, bool undo) {
        Store::WriteKind kind;
        kind.user = "u";
        kind.profile = &literal;
        return store->writeAs(kind, [&](Transaction& t) {
            Status s = t.setProfile("u", literal, static_cast<long long>(literal.size()) - 2);
            return s && undo ? Status::failure("undone") : s;
        });
    };
    auto stored = [&] {
        return readValue<std::optional<std::string>>(
            [](Reader& r, std::optional<std::string>& out) { return r.profile("u", out); });
    };
    const std::string first = "\"" + std::string(3u << 20, 'a') + "\"";
    const std::string second = "\"" + std::string((1u << 20) + 17, 'b') + "\"";
    ASSERT_TRUE(storeProfile(first, false));
    EXPECT_EQ(home->value("SELECT count(*) FROM profiles WHERE length(literal) > 1000"), "0")
        << "the profile went into its row";
    EXPECT_TRUE(stored() == first);
    EXPECT_EQ(profileBytes(), static_cast<long long>(first.size()) - 2);
    const long long stateAfter = readValue<long long>([](Reader& r, long long& n) { return r.stateBytes(n); });
    EXPECT_GE(stateAfter - stateBefore, static_cast<long long>(first.size())) << "the profile was not counted";
    EXPECT_LT(stateAfter - stateBefore, static_cast<long long>(first.size()) + 65536);

    EXPECT_FALSE(storeProfile(second, true));
    EXPECT_TRUE(stored() == first) << "an undone write replaced the profile";
    ASSERT_TRUE(storeProfile(second, false));
    // PostgreSQL keeps a large profile in parts: those of the one replaced
    // go once the write is answered.
    const bool inParts = std::string(store->engine()) == "postgresql";
    EXPECT_EQ(home->value("SELECT count(DISTINCT file) FROM profile_parts"), inParts ? "1" : "0")
        << "parts of the replaced profile stayed";
    reopen();
    EXPECT_TRUE(stored() == second);
    EXPECT_EQ(profileBytes(), static_cast<long long>(second.size()) - 2);
    int walked = 0;
    ASSERT_TRUE(store->read([&](Reader& r) {
        return r.eachProfile([&](const std::string& user, const std::string& literal) {
            walked += user == "u" && literal == second ? 1 : 100;
            return true;
        });
    }));
    EXPECT_EQ(walked, 1);
    // A small profile in the row, in place of one in parts.
    const std::string small = "\"small\"";
    ASSERT_TRUE(storeProfile(small, false));
    EXPECT_TRUE(stored() == small);
    EXPECT_EQ(home->value("SELECT count(*) FROM profile_parts"), "0") << "parts of the replaced profile stayed";
    ASSERT_TRUE(storeProfile(second, false));
    ASSERT_TRUE(write([](Transaction& t) { return t.removeUser("u"); }));
    EXPECT_FALSE(stored());
    EXPECT_EQ(profileBytes(), 0);
    EXPECT_LT(readValue<long long>([](Reader& r, long long& n) { return r.stateBytes(n); }), stateBefore + 65536)
        << "the removed profile is still counted";
    EXPECT_EQ(home->value("SELECT count(*) FROM profile_parts"), "0") << "parts of a removed profile stayed";
}

TEST_P(StoreTest, ScoresRiseOnlyAndRanksCountTheNamesAbove) {
    struct Case {
        const char* player;
        long long score;
        bool raised;
        long long kept;
    };
    const std::vector<Case> cases = {
        {"AppleA", 50, true, 50},  {"AppleB", 70, true, 70}, {"AppleA", 40, false, 50},
        {"AppleA", 50, false, 50}, {"AppleC", 10, true, 10}, {"AppleC", 90, true, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " " + std::to_string(c.score));
        bool raised = !c.raised;
        ASSERT_TRUE(write([&](Transaction& tx) { return tx.raiseScore(c.player, c.score, raised); }));
        EXPECT_EQ(raised, c.raised);
        const auto kept = readValue<std::optional<long long>>(
            [&](Reader& r, std::optional<long long>& out) { return r.score(c.player, out); });
        EXPECT_EQ(kept.value_or(-1), c.kept);
    }
    EXPECT_EQ(leaderboardSize(), 3);
    // Scores now: AppleC 90, AppleB 70, AppleA 50.
    const std::vector<std::pair<long long, long long>> above = {{100, 0}, {90, 0}, {89, 1}, {70, 1}, {50, 2}, {0, 3}};
    for (const auto& a : above)
        EXPECT_EQ(readValue<long long>([&](Reader& r, long long& n) { return r.scoresAbove(a.first, n); }), a.second)
            << "above " << a.first;
    // Set as it is (an import), lower too.
    ASSERT_TRUE(write([](Transaction& tx) { return tx.putScore({"AppleC", 5}); }));
    EXPECT_EQ(readValue<long long>([](Reader& r, long long& n) { return r.scoresAbove(5, n); }), 2);
    EXPECT_EQ(leaderboardSize(), 3);
}

// A rank adds up the buckets of scores above and counts inside its own
// bucket; it must give what counting every name would, ties and the edges of
// buckets included (every score below 512 is a bucket, then 1/256 of each
// power of two; negative scores mirror them), after names came, rose, were
// set lower, and after the buckets were rebuilt from the rows by the
// migration that brought them.
TEST_P(StoreTest, RanksAgreeWithCountingEveryNameAbove) {
    const std::vector<long long> edges = {0,       1,       255,       256,           511,       512,          513,
                                          767,     768,     1023,      1024,          1025,      2047,         2048,
                                          4095,    4096,    131071,    131072,        1000000,   1048575,      1048576,
                                          1049599, 1049600, LLONG_MAX, LLONG_MAX - 1, -1,        -2,           -512,
                                          -513,    -1024,   -1025,     -1048577,      LLONG_MIN, LLONG_MIN + 1};
    std::srand(84);
    auto draw = [&]() -> long long {
        switch (std::rand() % 4) {
        case 0:
            return edges[static_cast<size_t>(std::rand()) % edges.size()];
        case 1:
            return std::rand() % 600;
        case 2:
            return std::rand() % 5000000;
        default:
            return -(std::rand() % 3000);
        }
    };
    std::map<std::string, long long> model;
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<long long> probes = edges;
        for (long long e : edges) {
            if (e != LLONG_MAX) probes.push_back(e + 1);
            if (e != LLONG_MIN) probes.push_back(e - 1);
        }
        int i = 0;
        for (const auto& [player, score] : model)
            if (++i % 40 == 0) probes.push_back(score);
        for (long long probe : probes) {
            long long expected = 0;
            for (const auto& [player, score] : model) expected += score > probe ? 1 : 0;
            EXPECT_EQ(readValue<long long>([&](Reader& r, long long& n) { return r.scoresAbove(probe, n); }), expected)
                << "above " << probe;
        }
        EXPECT_EQ(leaderboardSize(), static_cast<long long>(model.size()));
    };
    // Imports: 300 drawn scores set on drawn names, higher or lower.
    auto importScores = [&](Transaction& tx) {
        for (int i = 0; i < 300; ++i) {
            const std::string player = "P" + std::to_string(std::rand() % 3000);
            const long long score = draw();
            Status s = tx.putScore({player, score});
            if (!s) return s;
            model[player] = score;
        }
        return Status::success();
    };
    // Names come in batches of a few hundred per write.
    for (int batch = 0; batch < 10; ++batch) {
        ASSERT_TRUE(write([&](Transaction& tx) {
            for (int i = 0; i < 300; ++i) {
                const std::string player = "P" + std::to_string(batch * 300 + i);
                const long long score = draw();
                bool raised = false;
                Status s = tx.raiseScore(player, score, raised);
                if (!s) return s;
                model[player] = score;
            }
            return Status::success();
        }));
    }
    check("new names");
    // Rises (some are not higher and change nothing) and imports set lower.
    ASSERT_TRUE(write([&](Transaction& tx) {
        for (int i = 0; i < 600; ++i) {
            const std::string player = "P" + std::to_string(std::rand() % 3000);
            const long long score = draw();
            bool raised = false;
            Status s = tx.raiseScore(player, score, raised);
            if (!s) return s;
            if (raised != (score > model[player])) return Status::failure("raised wrongly: " + player);
            model[player] = std::max(model[player], score);
        }
        return importScores(tx);
    }));
    check("changed scores");
    // A rank read inside the write that moved a name sees the move.
    {
        long long inside = -1;
        ASSERT_TRUE(write([&](Transaction& tx) {
            bool raised = false;
            Status s = tx.putScore({"P7", 1048575});
            if (s) s = tx.raiseScore("P8", 1049600, raised);
            if (s) s = tx.scoresAbove(1048575, inside);
            return s;
        }));
        model["P7"] = 1048575;
        model["P8"] = std::max(model["P8"], 1049600LL);
        long long expected = 0;
        for (const auto& [player, score] : model) expected += score > 1048575 ? 1 : 0;
        EXPECT_EQ(inside, expected);
    }
    // A database from before the buckets gets them from its rows.
    store->close();
    home->sql("DROP TABLE score_buckets");
    home->sql("ALTER TABLE profiles DROP COLUMN file");
    home->sql("ALTER TABLE profiles DROP COLUMN file_bytes");
    home->sql("DELETE FROM totals WHERE name = 'profile_file_bytes'");
    home->sql("DROP TABLE profile_parts");
    home->sql("DELETE FROM schema_version WHERE version >= 2");
    std::string error;
    store = home->open(error);
    ASSERT_TRUE(store) << error;
    check("buckets rebuilt from the rows");
    ASSERT_TRUE(write(importScores));
    check("changed after the rebuild");
}

// Writes of many callers at once share commits; one whose work fails is
// undone alone (its rows and its counters), and every other one is kept.
TEST_P(StoreTest, AFailedWriteIsUndoneAloneAmongConcurrentOnes) {
    constexpr int kThreads = 16, kEach = 20;
    std::vector<std::thread> threads;
    std::atomic<int> failedAnswered{0}, keptAnswered{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string id = "w" + std::to_string(t) + "-" + std::to_string(i);
                const bool fails = i % 4 == 3;
                const Status s = write([&](Transaction& tx) {
                    Status r;
                    if (!(r = tx.putUser(userRow(id)))) return r;
                    if (!(r = tx.setProfile(id, "\"QQ==\"", 4))) return r;
                    bool raised = false;
                    if (!(r = tx.raiseScore(id, i, raised))) return r;
                    return fails ? Status::failure("refused on purpose") : Status::success();
                });
                if (fails) {
                    EXPECT_FALSE(s);
                    EXPECT_EQ(s.reason(), "refused on purpose");
                    ++failedAnswered;
                } else {
                    EXPECT_TRUE(s) << s.reason();
                    ++keptAnswered;
                }
            }
        });
    for (auto& t : threads) t.join();
    const long long kept = kThreads * kEach * 3 / 4;
    EXPECT_EQ(keptAnswered.load(), kept);
    EXPECT_EQ(userCount(), kept);
    EXPECT_EQ(profileBytes(), kept * 4);
    EXPECT_EQ(leaderboardSize(), kept);
    EXPECT_FALSE(userById("w0-3"));
    EXPECT_TRUE(userById("w0-2"));
    // The counters agree with the rows after a reopen too.
    reopen();
    long long rows = 0;
    ASSERT_TRUE(store->read([&](Reader& r) {
        return r.eachUser([&](const UserRow&) {
            ++rows;
            return true;
        });
    }));
    EXPECT_EQ(rows, kept);
    EXPECT_EQ(userCount(), kept);
}

// A read never waits for a write under way: while a write is held inside
// its transaction, reads are answered and see the state from before it;
// once the write returns, it is committed and seen, after a reopen too.
TEST_P(StoreTest, ReadsNeverWaitForAWriteUnderWayAndAReturnedWriteIsCommitted) {
    ASSERT_TRUE(write([](Transaction& tx) { return tx.putUser(userRow("before")); }));
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, release = false;
    std::thread writer([&] {
        const Status s = write([&](Transaction& tx) {
            Status r = tx.putUser(userRow("held"));
            std::unique_lock<std::mutex> lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
            return r;
        });
        EXPECT_TRUE(s) << s.reason();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(userById("before"));
    EXPECT_FALSE(userById("held")) << "a read saw a write not yet committed";
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 5000.0) << "the reads waited for the write";
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(release) << "the reads returned only once the write was let go";
        release = true;
        changed.notify_all();
    }
    writer.join();
    EXPECT_TRUE(userById("held"));
    reopen();
    EXPECT_TRUE(userById("held"));
    EXPECT_EQ(userCount(), 2);
}

// The sweep of old users: never-bound ones seen before their time, bound
// ones only when a time is given for them, never the user asking, at most
// the number asked for.
TEST_P(StoreTest, UsersSeenBeforeTheirTimeAreFoundForTheSweep) {
    ASSERT_TRUE(write([](Transaction& tx) {
        for (const UserRow& row :
             {userRow("old-free", "", 100), userRow("old-bound", "b@example.com", 100), userRow("new-free", "", 900),
              userRow("asking", "", 100), userRow("old-free2", "", 200)}) {
            Status s = tx.putUser(row);
            if (!s) return s;
        }
        return Status::success();
    }));
    struct Case {
        long long unbound, bound, limit;
        std::vector<std::string> found; // in name order
    };
    const std::vector<Case> cases = {
        {500, LLONG_MIN, 10, {"old-free", "old-free2"}},
        {500, 500, 10, {"old-bound", "old-free", "old-free2"}},
        {150, LLONG_MIN, 10, {"old-free"}},
        {500, LLONG_MIN, 1, {"old-free"}},
        {50, 50, 10, {}},
    };
    for (const Case& c : cases) {
        auto found = readValue<std::vector<std::string>>([&](Reader& r, std::vector<std::string>& out) {
            return r.usersSeenBefore(c.unbound, c.bound, "asking", c.limit, out);
        });
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << c.unbound << " " << c.bound << " " << c.limit;
    }
}

// The schema is made once with its version row and kept by a reopen; a
// database that a newer server made is refused, not changed.
TEST_P(StoreTest, TheSchemaVersionIsKeptAndANewerOneIsRefused) {
    reopen();
    ASSERT_TRUE(write([](Transaction& tx) { return tx.putUser(userRow("kept")); }));
    store->close();
    home->sql("INSERT INTO schema_version (version) VALUES (99)");
    std::string error;
    std::unique_ptr<Store> newer = home->open(error);
    EXPECT_FALSE(newer);
    EXPECT_NE(error.find("99"), std::string::npos) << error;
    home->sql("DELETE FROM schema_version WHERE version = 99");
    store = home->open(error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(userById("kept"));
}

// Everything the store holds goes out as one JSON document and comes back
// into an empty store the same, a profile with escapes and an account's
// orders included.
TEST_P(StoreTest, AnExportReadBackIntoAnEmptyStoreIsTheSame) {
    const std::string dir = makeTempDir("store_export");
    std::string error;
    ASSERT_TRUE(write([](Transaction& tx) {
        UserRow row = userRow("u1", "one@example.com");
        row.record = "{\"deviceId\":\"d\",\"bindPassword\":\"0123456789ABCDEF0123456789ABCDEF\",\"profileUdid\":"
                     "\"a\",\"lastUlTs\":\"20260101000000\",\"profileBytes\":12,\"account\":{\"jewel_nums\":3,"
                     "\"perfect_nums\":0,\"cum_consume\":0,\"cum_charge\":0,\"invalid_flg\":\"\",\"invalid_res\":"
                     "\"\",\"designation_ids\":[],\"bosses\":[],\"events\":[],\"card\":null,\"pieces\":{}}}";
        Status s;
        if (!(s = tx.putUser(row))) return s;
        UserRow bare = userRow("u2");
        bare.record = "{\"deviceId\":\"\",\"bindPassword\":\"\",\"profileUdid\":\"\",\"lastUlTs\":\"\","
                      "\"account\":null}";
        if (!(s = tx.putUser(bare))) return s;
        if (!(s = tx.addSession({"t1", "u1", 1}))) return s;
        if (!(s = tx.addSession({"t2", "u1", 2}))) return s;
        bool added = false;
        if (!(s = tx.addOrder({"u1", "o1", "consume", "", 7, "20260101000000"}, added))) return s;
        if (!(s = tx.setProfile("u1", "\"a\\\"b\\\\c\\u00e9\"", 12))) return s;
        bool raised = false;
        return tx.raiseScore("名字", 42, raised);
    }));
    ASSERT_TRUE(gameserver::exportState(*store, dir + "one.json", error)) << error;
    std::ifstream in(dir + "one.json");
    std::stringstream text;
    text << in.rdbuf();
    const json first = json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(first.is_object()) << text.str();
    EXPECT_EQ(first["users"]["u1"]["profile"], "a\"b\\c\u00e9");
    EXPECT_EQ(first["users"]["u1"]["sessions"], json({"t1", "t2"}));
    EXPECT_EQ(first["orders"]["u1"]["o1"]["amount"], 7);
    EXPECT_EQ(first["leaderboard"]["名字"], 42);

    // Into an empty store of the same engine.
    store->close();
    home = GetParam().make();
    store = home->open(error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(gameserver::importState(*store, dir + "one.json", error)) << error;
    ASSERT_TRUE(gameserver::exportState(*store, dir + "two.json", error)) << error;
    std::ifstream again(dir + "two.json");
    std::stringstream second;
    second << again.rdbuf();
    EXPECT_EQ(json::parse(second.str(), nullptr, false), first);
    EXPECT_EQ(userCount(), 2);
    // The profile comes back as the JSON text the import writes:
    // a\"b\\cé, 9 bytes.
    EXPECT_EQ(profileBytes(), 9);
    removeTree(dir);
}

// An older server's state file is imported with its log: the lines past
// the file's own sequence number (orders, account changes, profiles inline
// and in files) are applied, a line the file holds already is not, and a
// torn last line (never acknowledged) is left out.
TEST_P(StoreTest, AnOlderStateIsImportedWithItsLog) {
    const std::string dir = makeTempDir("store_older");
    const std::string path = dir + "state.json";
    auto user = [](const std::string& access, const std::string& session, json account) {
        return json{{"accessToken", access}, {"deviceId", "d"},    {"bindId", ""},
                    {"bindPassword", ""},    {"profileUdid", ""},  {"lastUlTs", ""},
                    {"sessions", {session}}, {"profile", nullptr}, {"account", account}};
    };
    const json account = {{"jewel_nums", 50},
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
                          {"orders", json::object()}};
    std::ofstream(path) << json({{"format", 1},
                                 {"seq", 3},
                                 {"users",
                                  {{"old", user("old-access", "old-session", account)},
                                   {"filed", user("filed-access", "filed-session", nullptr)},
                                   {"third", user("third-access", "third-session", account)}}},
                                 {"sessions", {{"old-session", "old"}, {"filed-session", "filed"}}},
                                 {"leaderboard", {{"AppleA", 5}}}})
                               .dump();
    auto order = [](const char* kind, long long amount) {
        return json{{"kind", kind}, {"item", ""}, {"amount", amount}, {"ts", "20260101000000"}};
    };
    std::ofstream(path + ".log.prev")
        << json({{"n", 3}, {"d", {{"old", {{"a", {{"perfect_nums", 77}}}}}}}}).dump() << "\n"
        << json({{"n", 4}, {"p", {{"old", "aW5saW5l"}}}}).dump() << "\n"
        << json({{"n", 5}, {"d", {{"third", {{"o", {{"t1", order("consume", 1)}}}}}}}}).dump() << "\n";
    ::mkdir((path + ".profiles").c_str(), 0700);
    std::ofstream(path + ".profiles/0a1b2c") << json(std::string(1000, 'F')).dump();
    std::ofstream(path + ".log")
        << json({{"n", 6}, {"p", {{"filed", {{"file", "0a1b2c"}}}}}}).dump() << "\n"
        << json({{"n", 7},
                 {"d", {{"old", {{"a", {{"jewel_nums", 30}}}, {"o", {{"kept", order("consume", 10)}}}}}}},
                 {"l", {{"AppleB", 9}}}})
               .dump()
        << "\n"
        << json({{"n", 8}, {"d", {{"third", {{"o", {{"t2", order("buy", 0)}, {"t3", order("consume", 2)}}}}}}}}).dump()
        << "\n"
        << json({{"n", 9}, {"p", {{"third", "dGhpcmQ="}}}}).dump() << "\n"
        << "{\"n\":10,\"d\":{\"old\":{\"a\":{\"jewel_nums\":0}}}"; // torn: no end of line
    std::string error;
    ASSERT_TRUE(gameserver::importState(*store, path, error)) << error;
    ASSERT_TRUE(gameserver::exportState(*store, dir + "out.json", error)) << error;
    const json out = json::parse(readText(dir + "out.json"), nullptr, false);
    ASSERT_TRUE(out.is_object()) << readText(dir + "out.json").substr(0, 2000);
    const json& users = out["users"];
    EXPECT_EQ(users["old"]["account"]["jewel_nums"], 30) << "the torn line was applied, or the log was not";
    EXPECT_EQ(users["old"]["account"]["perfect_nums"], 0) << "a line the file held was applied again";
    EXPECT_EQ(users["old"]["profile"], "aW5saW5l");
    EXPECT_EQ(users["filed"]["profile"], std::string(1000, 'F'));
    EXPECT_EQ(users["third"]["profile"], "dGhpcmQ=");
    const json& orders = out["orders"];
    EXPECT_EQ(orders["old"].size(), 1u);
    EXPECT_EQ(orders["old"]["kept"]["amount"], 10);
    EXPECT_EQ(orders["third"].size(), 3u);
    EXPECT_EQ(orders["third"]["t3"]["amount"], 2);
    EXPECT_EQ(out["leaderboard"], json({{"AppleA", 5}, {"AppleB", 9}}));
    removeTree(dir);
}

// SQLite commits a bulky write (a large profile) in a transaction of its
// own, one after each batch of small writes: a small write that arrives
// behind three bulky ones waits for the one under way only.
TEST(SqliteStoreTest, ASmallWriteWaitsBehindAtMostOneBulkyWrite) {
    const std::string dir = makeTempDir("store_bulky");
    std::string error;
    auto store = gameserver::store::openSqliteStore(dir + "state.db", error);
    ASSERT_TRUE(store) << error;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> finished;
    bool firstInside = false;
    auto bulky = [&](const std::string& id) {
        const Status s = store->writeBulky([&](Transaction& tx) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                firstInside = true;
                changed.notify_all();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            return tx.setProfile(id, "\"" + std::string(1u << 20, 'B') + "\"", 1 << 20);
        });
        EXPECT_TRUE(s) << s.reason();
        std::lock_guard<std::mutex> lock(mutex);
        finished.emplace_back(id, std::chrono::steady_clock::now());
    };
    std::vector<std::thread> threads;
    threads.emplace_back(bulky, "bulky1");
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return firstInside; }));
    }
    threads.emplace_back(bulky, "bulky2");
    threads.emplace_back(bulky, "bulky3");
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // both queued behind the first
    threads.emplace_back([&] {
        const Status s = store->write([](Transaction& tx) { return tx.putUser(userRow("small")); });
        EXPECT_TRUE(s) << s.reason();
        std::lock_guard<std::mutex> lock(mutex);
        finished.emplace_back("small", std::chrono::steady_clock::now());
    });
    for (auto& t : threads) t.join();
    ASSERT_EQ(finished.size(), 4u);
    // The first bulky write and the small one commit one after the other and
    // their threads may note it in either order; the other two come later.
    std::vector<std::string> firstTwo = {finished[0].first, finished[1].first};
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo, std::vector<std::string>({"bulky1", "small"}))
        << "the small write waited behind more than one bulky write";
    if (finished[0].first == "small") std::swap(finished[0], finished[1]);
    // The next bulky write ends a whole second of its work later: not in the
    // small write's commit.
    EXPECT_GT(finished[2].second - finished[1].second, std::chrono::milliseconds(500));
    store->close();
    removeTree(dir);
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::ValuesIn(kEngines), engineName);

} // namespace
} // namespace gx::test
