// What only the PostgreSQL store has to get right: its schema made once and
// kept, and several stores (several server processes) writing one database
// at once without losing or doubling anything.
#include "gameserver/PostgresTestDatabase.h"

#include "tools/gameserver/store/PostgresStore.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gx::test {
namespace {

using gameserver::store::OrderRow;
using gameserver::store::Reader;
using gameserver::store::Status;
using gameserver::store::Store;
using gameserver::store::Transaction;
using gameserver::store::UserRow;

class PostgresStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(_db.error(), ""); }

    std::unique_ptr<Store> open() {
        std::string error;
        auto store = gameserver::store::openPostgresStore(_db.conninfo(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    PostgresTestDatabase _db;
};

UserRow pgUserRow(const std::string& id, const std::string& record = "{}") {
    UserRow row;
    row.id = id;
    row.accessToken = "access-" + id;
    row.lastSeen = 1000;
    row.record = record;
    return row;
}

long long pgUserCount(Store& store) {
    long long n = -1;
    EXPECT_TRUE(store.read([&](Reader& r) { return r.userCount(n); }));
    return n;
}

// Runs `each(storeIndex, thread)` on `perStore` threads for each store at once.
template <typename F>
void onStoreThreads(std::vector<Store*> stores, int perStore, F each) {
    std::vector<std::thread> threads;
    for (size_t s = 0; s < stores.size(); ++s)
        for (int t = 0; t < perStore; ++t) threads.emplace_back([=] { each(s, t); });
    for (auto& t : threads) t.join();
}

// Waits up to five seconds for the flag; its value then.
bool waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 500 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag.load();
}

// Every writing connection of a store busy in a write that waits to be let
// go, taken one at a time, so that the writes that come next queue up and go
// together in one batch.
class WritingConnectionsHeld {
public:
    static constexpr int kWritingConnections = 4;

    ~WritingConnectionsHeld() {
        letGo();
        join();
    }

    void hold(Store& store) {
        for (int i = 0; i < kWritingConnections; ++i) {
            _threads.emplace_back([this, &store] {
                EXPECT_TRUE(store.write([this](Transaction&) {
                    ++_busy;
                    for (int n = 0; n < 1000 && !_free; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return Status::success();
                }));
            });
            for (int n = 0; n < 500 && _busy <= i; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(_busy, i + 1);
        }
    }
    void letGo() { _free = true; }
    void join() {
        for (auto& t : _threads) t.join();
        _threads.clear();
    }

private:
    std::atomic<int> _busy{0};
    std::atomic<bool> _free{false};
    std::vector<std::thread> _threads;
};

TEST_F(PostgresStoreTest, SchemaIsMadeOnceKeptAndANewerOneIsRefused) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_STREQ(store->engine(), "postgresql");
        ASSERT_TRUE(store->write([](Transaction& t) { return t.putUser(pgUserRow("kept")); }));
    }
    EXPECT_EQ(_db.query("SELECT count(*) || ':' || max(version) FROM schema_version"), "3:3");

    // A second start finds the schema and the rows as they were.
    {
        auto store = open();
        ASSERT_TRUE(store);
        std::optional<UserRow> user;
        ASSERT_TRUE(store->read([&](Reader& r) { return r.user("kept", user); }));
        ASSERT_TRUE(user);
        EXPECT_EQ(user->accessToken, "access-kept");
        EXPECT_EQ(pgUserCount(*store), 1);
    }
    EXPECT_EQ(_db.query("SELECT count(*) FROM schema_version"), "3");

    // A database a newer server has moved on is left alone.
    EXPECT_EQ(_db.query("INSERT INTO schema_version (version) VALUES (7)"), "");
    std::string error;
    EXPECT_FALSE(gameserver::store::openPostgresStore(_db.conninfo(), error));
    EXPECT_NE(error.find("version 7"), std::string::npos) << error;

    // Nor is a server that cannot be reached mistaken for an empty database.
    EXPECT_FALSE(gameserver::store::openPostgresStore(_db.conninfo() + " dbname=no_such_database", error));
    EXPECT_NE(error.find("no_such_database"), std::string::npos) << error;
}

TEST_F(PostgresStoreTest, AnOrderDeliveredToEveryProcessAtOnceIsKeptOnce) {
    auto a = open();
    auto b = open();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->write([](Transaction& t) { return t.putUser(pgUserRow("buyer")); }));

    // Eight deliveries of one order, four through each process, all at once.
    std::atomic<int> added{0};
    std::atomic<int> failed{0};
    onStoreThreads({a.get(), b.get()}, 4, [&](size_t index, int) {
        Store& store = index == 0 ? *a : *b;
        OrderRow order{"buyer", "order-1", "buy", "jewel.pack", 60, "20261217120000"};
        bool wasAdded = false;
        Status s = store.write([&](Transaction& t) { return t.addOrder(order, wasAdded); });
        if (!s) ++failed;
        if (wasAdded) ++added;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(added, 1);
    long long orders = 0;
    std::optional<OrderRow> kept;
    ASSERT_TRUE(b->read([&](Reader& r) {
        Status s = r.orderCount("buyer", orders);
        return s ? r.order("buyer", "order-1", kept) : s;
    }));
    EXPECT_EQ(orders, 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->amount, 60);
    EXPECT_EQ(kept->item, "jewel.pack");
}

TEST_F(PostgresStoreTest, ConcurrentOrdersThroughBothProcessesEachChargeOnce) {
    auto a = open();
    auto b = open();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->write([](Transaction& t) { return t.putUser(pgUserRow("buyer")); }));
    // Twenty orders, each delivered once to each process, interleaved.
    std::atomic<int> added{0};
    onStoreThreads({a.get(), b.get()}, 4, [&](size_t s, int t) {
        Store& store = s == 0 ? *a : *b;
        for (int i = t; i < 20; i += 4) {
            OrderRow order{"buyer", "order-" + std::to_string(i), "consume", "boost", 1, "20261217120000"};
            bool wasAdded = false;
            EXPECT_TRUE(store.write([&](Transaction& tx) { return tx.addOrder(order, wasAdded); }));
            if (wasAdded) ++added;
        }
    });
    EXPECT_EQ(added, 20);
    long long orders = 0;
    ASSERT_TRUE(a->read([&](Reader& r) { return r.orderCount("buyer", orders); }));
    EXPECT_EQ(orders, 20);
}

TEST_F(PostgresStoreTest, ReadModifyWriteOfOneUserFromTwoProcessesLosesNothing) {
    auto a = open();
    auto b = open();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->write([](Transaction& t) { return t.putUser(pgUserRow("shared", "0")); }));
    // Each write reads the user (locking the row), adds one and puts it back.
    onStoreThreads({a.get(), b.get()}, 4, [&](size_t s, int) {
        Store& store = s == 0 ? *a : *b;
        for (int i = 0; i < 10; ++i) {
            EXPECT_TRUE(store.write([](Transaction& t) {
                std::optional<UserRow> user;
                Status got = t.user("shared", user);
                if (!got) return got;
                if (!user) return Status::failure("missing");
                user->record = std::to_string(std::stoll(user->record) + 1);
                return t.putUser(*user);
            }));
        }
    });
    std::optional<UserRow> user;
    ASSERT_TRUE(b->read([&](Reader& r) { return r.user("shared", user); }));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->record, "80");
}

TEST_F(PostgresStoreTest, TheLoserOfADeadlockBetweenProcessesRunsAgainAndCountsOnce) {
    auto a = open();
    auto b = open();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->write([](Transaction& t) {
        Status s = t.putUser(pgUserRow("x", "0"));
        return s ? t.putUser(pgUserRow("y", "0")) : s;
    }));
    // One write takes x, the other y; each then waits for the other to hold
    // its first row before taking the second: a deadlock for sure. The
    // server ends one of them; that one must run again (without waiting on
    // the other this time) and both must count once.
    std::atomic<int> holding{0};
    std::atomic<int> runs{0};
    auto addOne = [&](Transaction& t, const std::string& first, const std::string& second) {
        const bool firstRun = runs++ < 2;
        for (const std::string& id : {first, second}) {
            std::optional<UserRow> user;
            Status s = t.user(id, user);
            if (!s) return s;
            if (!user) return Status::failure("missing " + id);
            user->record = std::to_string(std::stoll(user->record) + 1);
            s = t.putUser(*user);
            if (!s) return s;
            if (id == first && firstRun) {
                ++holding;
                for (int i = 0; i < 500 && holding < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return Status::success();
    };
    Status doneA, doneB;
    std::thread other([&] { doneB = b->write([&](Transaction& t) { return addOne(t, "y", "x"); }); });
    doneA = a->write([&](Transaction& t) { return addOne(t, "x", "y"); });
    other.join();
    EXPECT_TRUE(doneA) << doneA.reason();
    EXPECT_TRUE(doneB) << doneB.reason();
    EXPECT_EQ(holding, 2);
    // Three runs at least: the loser's retry may take its first row again
    // before the winner, waiting on it, wakes up, and lose once more.
    EXPECT_GE(runs, 3);
    EXPECT_EQ(_db.query("SELECT string_agg(id || '=' || record, ',' ORDER BY id) FROM users"), "x=2,y=2");
}

TEST_F(PostgresStoreTest, AWriteWaitingOnAnotherProcessesLockDoesNotHoldUpTheWritesBatchedBeforeIt) {
    auto a = open();
    auto b = open();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->write([](Transaction& t) { return t.putUser(pgUserRow("z", "0")); }));

    // The other process holds z's row until told to let go.
    std::atomic<bool> bHolds{false}, bLetGo{false};
    Status bDone;
    std::thread holder([&] {
        bDone = b->write([&](Transaction& t) {
            std::optional<UserRow> user;
            Status s = t.user("z", user);
            bHolds = true;
            for (int i = 0; i < 1000 && !bLetGo; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return s;
        });
    });
    ASSERT_TRUE(waitFor(bHolds));

    // Every writing connection of this process busy, so that the next two
    // writes go together in one batch.
    WritingConnectionsHeld blockers;
    ASSERT_NO_FATAL_FAILURE(blockers.hold(*a));
    // First a write of its own rows, then one that needs z.
    std::atomic<bool> firstDone{false}, secondDone{false};
    Status first, second;
    std::thread firstWriter([&] {
        first = a->write([](Transaction& t) { return t.putUser(pgUserRow("own")); });
        firstDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::thread secondWriter([&] {
        second = a->write([](Transaction& t) {
            std::optional<UserRow> user;
            Status s = t.user("z", user);
            if (!s) return s;
            user->record = "1";
            return t.putUser(*user);
        });
        secondDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    blockers.letGo();

    // The first write commits while z is still held; the second waits for it.
    EXPECT_TRUE(waitFor(firstDone));
    EXPECT_TRUE(first) << first.reason();
    EXPECT_FALSE(secondDone);
    bLetGo = true;
    holder.join();
    secondWriter.join();
    firstWriter.join();
    blockers.join();
    EXPECT_TRUE(bDone);
    EXPECT_TRUE(second) << second.reason();
    EXPECT_EQ(_db.query("SELECT string_agg(id || '=' || record, ',' ORDER BY id) FROM users"), "own={},z=1");
}

TEST_F(PostgresStoreTest, ABulkyWriteCommitsApartFromTheSmallWritesQueuedBehindIt) {
    auto store = open();
    ASSERT_TRUE(store);
    // Every writing connection busy, so that the next writes queue up
    // together.
    WritingConnectionsHeld blockers;
    ASSERT_NO_FATAL_FAILURE(blockers.hold(*store));
    // A bulky write that takes its time, then a small one behind it.
    std::atomic<bool> bulkyRuns{false}, bulkyMayEnd{false}, bulkyDone{false}, smallDone{false};
    Status bulky, small;
    std::thread bulkyWriter([&] {
        bulky = store->writeBulky([&](Transaction& t) {
            bulkyRuns = true;
            for (int n = 0; n < 1000 && !bulkyMayEnd; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return t.setProfile("nobody-yet", "\"" + std::string(100000, 'p') + "\"", 100000);
        });
        bulkyDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::thread smallWriter([&] {
        small = store->write([](Transaction& t) { return t.putUser(pgUserRow("small")); });
        smallDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    blockers.letGo();

    ASSERT_TRUE(waitFor(bulkyRuns));
    EXPECT_TRUE(waitFor(smallDone));
    EXPECT_TRUE(small) << small.reason();
    EXPECT_FALSE(bulkyDone);
    bulkyMayEnd = true;
    bulkyWriter.join();
    smallWriter.join();
    blockers.join();
    EXPECT_TRUE(bulky) << bulky.reason();
    long long bytes = 0;
    ASSERT_TRUE(store->read([&](Reader& r) { return r.profileBytes(bytes); }));
    EXPECT_EQ(bytes, 100000);
}

// A large profile's parts give way to the writes queued before each of
// them: a part waits until those have committed, so that their commits
// flush none of its megabytes, but never longer than a tenth of a second,
// so that a write held up for long holds no upload for good. The first
// part waits for a write that was queued before the upload, and so does
// every later one while that write stays held: six parts of 512 KiB wait
// at least 0.6 s in all, and the upload still ends before the write does.
TEST_F(PostgresStoreTest, ALargeProfilesPartsWaitBoundedlyForTheWritesQueuedBeforeThem) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write([](Transaction& t) { return t.putUser(pgUserRow("uploader")); }));
    std::atomic<bool> held{false}, mayEnd{false}, heldDone{false};
    std::thread heldWriter([&] {
        EXPECT_TRUE(store->write([&](Transaction& t) {
            held = true;
            for (int n = 0; n < 1000 && !mayEnd; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return t.putUser(pgUserRow("held"));
        }));
        heldDone = true;
    });
    ASSERT_TRUE(waitFor(held));

    // Exactly 3 MiB with its quotes: six parts.
    const std::string literal = "\"" + std::string((3u << 20) - 2, 'q') + "\"";
    Store::WriteKind kind;
    kind.user = "uploader";
    kind.profile = &literal;
    const auto start = std::chrono::steady_clock::now();
    const Status uploaded = store->writeAs(kind, [&](Transaction& t) {
        return t.setProfile("uploader", literal, static_cast<long long>(literal.size()));
    });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(heldDone) << "the held write ended before the upload";
    mayEnd = true;
    heldWriter.join();
    ASSERT_TRUE(uploaded) << uploaded.reason();
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 600)
        << "the parts did not wait for the write queued before them";
    EXPECT_EQ(_db.query("SELECT count(*) FROM profile_parts"), "6");
    std::optional<std::string> stored;
    ASSERT_TRUE(store->read([&](Reader& r) { return r.profile("uploader", stored); }));
    EXPECT_TRUE(stored == literal) << "the profile did not read back whole";
}

// One user written from many connections at once costs no batch a wait for
// that user's row: while one batch holds it, the user's other writes wait in
// the queue, and the other players' writes queued behind them commit on the
// other connections. None of the user's writes is lost.
TEST_F(PostgresStoreTest, OneUsersWritesNeverHoldUpABatchOfOtherPlayersWrites) {
    auto store = open();
    ASSERT_TRUE(store);
    for (const char* id : {"u", "v0", "v1", "v2", "v3", "v4", "v5"})
        ASSERT_TRUE(store->write([id](Transaction& t) { return t.putUser(pgUserRow(id, "{\"n\":0}")); }));
    // A write of "u" that counts one more in its record.
    auto countOne = [](Transaction& t) {
        std::optional<UserRow> row;
        Status s = t.user("u", row);
        if (!s || !row) return s ? Status::failure("no user u") : s;
        row->record = "{\"n\":" + std::to_string(std::atoi(row->record.c_str() + 5) + 1) + "}";
        return t.putUser(*row);
    };
    WritingConnectionsHeld blockers;
    ASSERT_NO_FATAL_FAILURE(blockers.hold(*store));
    std::atomic<bool> holding{false}, mayEnd{false};
    std::atomic<int> othersDone{0}, usersDone{0};
    std::vector<std::thread> writers;
    // The first write of "u" holds its row (in a batch of its own) until let go.
    writers.emplace_back([&] {
        Store::WriteKind kind;
        kind.user = "u";
        kind.bulky = true;
        EXPECT_TRUE(store->writeAs(kind, [&](Transaction& t) {
            Status s = countOne(t);
            holding = true;
            for (int n = 0; n < 1000 && !mayEnd; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return s;
        }));
        ++usersDone;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Three more of "u", then one of each other player, queued behind them.
    for (int i = 0; i < 9; ++i) {
        writers.emplace_back([&, i] {
            Store::WriteKind kind;
            kind.user = i < 3 ? "u" : "v" + std::to_string(i - 3);
            if (i < 3) {
                EXPECT_TRUE(store->writeAs(kind, countOne));
                ++usersDone;
            } else {
                EXPECT_TRUE(store->writeAs(kind, [&](Transaction& t) { return t.putUser(pgUserRow(kind.user)); }));
                ++othersDone;
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    blockers.letGo();
    ASSERT_TRUE(waitFor(holding));
    const auto start = std::chrono::steady_clock::now();
    while (othersDone < 6 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(othersDone.load(), 6);
    // A batch that met the held row would have waited for it (up to the
    // session's lock wait of 3 s).
    EXPECT_LT(waited, 1000.0) << "the other players' writes waited behind the user's row";
    EXPECT_EQ(usersDone.load(), 0);
    mayEnd = true;
    for (auto& t : writers) t.join();
    blockers.join();
    std::optional<UserRow> u;
    ASSERT_TRUE(store->read([&](Reader& r) { return r.user("u", u); }));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->record, "{\"n\":4}");
}

TEST_F(PostgresStoreTest, CountersAddUpOverProcessesAndFailedWrites) {
    auto a = open();
    auto b = open();
    ASSERT_TRUE(a && b);
    // 2 processes x 4 threads x 10 users; every third write of a thread
    // fails after its change and must leave neither the user nor its count.
    onStoreThreads({a.get(), b.get()}, 4, [&](size_t s, int t) {
        Store& store = s == 0 ? *a : *b;
        for (int i = 0; i < 10; ++i) {
            std::string id = "u" + std::to_string(s) + "-" + std::to_string(t) + "-" + std::to_string(i);
            bool fails = i % 3 == 2;
            Status got = store.write([&](Transaction& tx) {
                Status put = tx.putUser(pgUserRow(id));
                if (put) put = tx.setProfile(id, "\"abcdef\"", 6);
                bool raised = false;
                if (put) put = tx.raiseScore(id, 100 + i, raised);
                return fails ? Status::failure("refused on purpose") : put;
            });
            EXPECT_EQ(got.ok(), !fails) << id << ": " << got.reason();
        }
    });
    // 7 of every 10 writes kept: 56 users, 56 profiles of 6 bytes, 56 scores.
    long long users = 0, bytes = 0, board = 0;
    ASSERT_TRUE(b->read([&](Reader& r) {
        Status s = r.userCount(users);
        if (s) s = r.profileBytes(bytes);
        return s ? r.leaderboardSize(board) : s;
    }));
    EXPECT_EQ(users, 56);
    EXPECT_EQ(bytes, 336);
    EXPECT_EQ(board, 56);
    EXPECT_EQ(_db.query("SELECT count(*) FROM users"), "56");

    // Counts seen inside a write include its own changes and its batch's.
    long long inside = 0;
    ASSERT_TRUE(a->write([&](Transaction& t) {
        Status s = t.putUser(pgUserRow("one-more"));
        if (s) s = t.setProfile("u0-0-0", "\"ab\"", 2);
        if (s) s = t.userCount(inside);
        long long profileBytes = 0;
        if (s) s = t.profileBytes(profileBytes);
        EXPECT_EQ(profileBytes, 332);
        return s;
    }));
    EXPECT_EQ(inside, 57);
    // Removing a user takes its profile's bytes from the count.
    ASSERT_TRUE(b->write([](Transaction& t) { return t.removeUser("u0-0-1"); }));
    ASSERT_TRUE(a->read([&](Reader& r) {
        Status s = r.userCount(users);
        return s ? r.profileBytes(bytes) : s;
    }));
    EXPECT_EQ(users, 56);
    EXPECT_EQ(bytes, 326);
}

TEST_F(PostgresStoreTest, AWriteWhoseStatementFailedIsUndoneAloneInItsBatch) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write([](Transaction& t) {
        Status s = t.putUser(pgUserRow("owner"));
        return s ? t.addSession({"token-taken", "owner", 1}) : s;
    }));
    // Many writes at once so that they share batches; each thread's second
    // write reuses a session token, ignores the failure and reports success.
    std::atomic<int> failures{0};
    onStoreThreads({store.get()}, 8, [&](size_t, int t) {
        for (int i = 0; i < 3; ++i) {
            std::string id = "w" + std::to_string(t) + "-" + std::to_string(i);
            Status s = store->write([&](Transaction& tx) {
                Status put = tx.putUser(pgUserRow(id));
                if (i == 1) tx.addSession({"token-taken", id, 2}).ok();
                return put;
            });
            if (!s) ++failures;
            EXPECT_EQ(s.ok(), i != 1) << id;
        }
    });
    EXPECT_EQ(failures, 8);
    EXPECT_EQ(pgUserCount(*store), 17);
    std::string owner;
    ASSERT_TRUE(store->read([&](Reader& r) { return r.sessionUser("token-taken", owner); }));
    EXPECT_EQ(owner, "owner");
    EXPECT_EQ(_db.query("SELECT count(*) FROM users WHERE id LIKE 'w%-1'"), "0");
}

TEST_F(PostgresStoreTest, AWalkOverEveryRowCrossesPagesAndStopsWhenAsked) {
    auto store = open();
    ASSERT_TRUE(store);
    // More rows than one page of the cursor (500).
    ASSERT_TRUE(store->write([](Transaction& t) {
        Status s;
        for (int i = 0; i < 1203 && s; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "p%05d", i);
            s = t.putUser(pgUserRow(id));
        }
        return s;
    }));
    std::vector<std::string> seen;
    ASSERT_TRUE(store->read([&](Reader& r) {
        return r.eachUser([&](const UserRow& row) {
            seen.push_back(row.id);
            return true;
        });
    }));
    ASSERT_EQ(seen.size(), 1203u);
    EXPECT_EQ(seen.front(), "p00000");
    EXPECT_EQ(seen[500], "p00500");
    EXPECT_EQ(seen.back(), "p01202");

    int visited = 0;
    ASSERT_TRUE(store->read([&](Reader& r) { return r.eachUser([&](const UserRow&) { return ++visited < 10; }); }));
    EXPECT_EQ(visited, 10);
    // The walk left the connection fit for the next read.
    EXPECT_EQ(pgUserCount(*store), 1203);
}

TEST_F(PostgresStoreTest, TheStateSizeCountsWhatAWriteSendsAndWhatTheServerKeeps) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write([](Transaction& t) { return t.putUser(pgUserRow("big")); }));
    long long before = 0;
    ASSERT_TRUE(store->read([&](Reader& r) { return r.stateBytes(before); }));
    EXPECT_GT(before, 0); // the tables and their indexes take pages even nearly empty

    // 200,000 letters that do not compress, so the server keeps them all.
    std::string literal = "\"";
    unsigned state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        literal += static_cast<char>('a' + (state >> 16) % 26);
    }
    literal += "\"";
    long long inside = 0, insideAfter = 0;
    ASSERT_TRUE(store->write([&](Transaction& t) {
        Status s = t.stateBytes(inside);
        if (s) s = t.setProfile("big", literal, 200000);
        if (s) s = t.stateBytes(insideAfter);
        return s;
    }));
    EXPECT_GE(insideAfter - inside, 200000);
    long long after = 0;
    ASSERT_TRUE(store->read([&](Reader& r) { return r.stateBytes(after); }));
    EXPECT_GE(after - before, 200000);
}

TEST_F(PostgresStoreTest, SessionsTheDatabaseServerEndedAreMadeAgainWithoutAFailedRequest) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write([](Transaction& t) { return t.putUser(pgUserRow("before")); }));
    EXPECT_EQ(pgUserCount(*store), 1);
    // What a restart of the database server does to the store's sessions.
    EXPECT_NE(_db.query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
              "0");
    for (int i = 0; i < 6; ++i) {
        Status s = store->write([&](Transaction& t) { return t.putUser(pgUserRow("after" + std::to_string(i))); });
        EXPECT_TRUE(s) << s.reason();
    }
    EXPECT_EQ(pgUserCount(*store), 7);
}

// The database server's processes of a store stopped (SIGSTOP) without
// closing their connections: every read and write comes back within a
// bounded wait, a failed one saying the database does not answer, and the
// store serves again on new connections, and on the old processes once
// they go on (SIGCONT).
TEST_F(PostgresStoreTest, ADatabaseThatStopsAnsweringCostsEachCallABoundedWait) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write([](Transaction& t) { return t.putUser(pgUserRow("before")); }));
    EXPECT_EQ(pgUserCount(*store), 1);
    std::vector<pid_t> stopped;
    std::stringstream pids(_db.query("SELECT string_agg(pid::text, ' ') FROM pg_stat_activity "
                                     "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    for (long long pid = 0; pids >> pid;) stopped.push_back(static_cast<pid_t>(pid));
    ASSERT_GE(stopped.size(), 5u) << "four writing connections and a reading one";
    struct Resume {
        std::vector<pid_t>& pids;
        void now() {
            for (pid_t p : pids) ::kill(p, SIGCONT);
            pids.clear();
        }
        ~Resume() { now(); }
    } resume{stopped};
    for (pid_t p : stopped) ASSERT_EQ(::kill(p, SIGSTOP), 0);

    std::atomic<int> failed{0}, silent{0}, done{0}, written{0};
    std::atomic<long long> longest{0};
    auto timed = [&](const std::function<Status()>& call) {
        const auto start = std::chrono::steady_clock::now();
        Status s = call();
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        for (long long seen = longest; ms > seen && !longest.compare_exchange_weak(seen, ms);) {}
        if (!s) {
            ++failed;
            if (s.reason().find("does not answer") != std::string::npos) ++silent;
        }
        return s;
    };
    int attempted = 0;
    onStoreThreads({store.get()}, 8, [&](size_t, int t) {
        if (t % 2) {
            if (timed([&] {
                    return store->write(
                        [&](Transaction& tx) { return tx.putUser(pgUserRow("w" + std::to_string(t))); });
                }))
                ++written;
        } else {
            timed([&] {
                return store->read([](Reader& r) {
                    long long n = 0;
                    return r.userCount(n);
                });
            });
        }
        ++done;
    });
    attempted += 4;
    EXPECT_EQ(done.load(), 8);
    EXPECT_GT(failed.load(), 0) << "nothing waited on the stopped server";
    EXPECT_GT(silent.load(), 0) << "no failure said the database does not answer";
    // Given up on, the stopped sessions are replaced by new ones: writes go
    // through while the old processes are still stopped, each connection
    // still in use failing once, within the same bound.
    int meanwhile = 0;
    for (int i = 0; i < 8; ++i, ++attempted) {
        const int failedBefore = failed, silentBefore = silent;
        if (timed([&] {
                return store->write([&](Transaction& t) { return t.putUser(pgUserRow("m" + std::to_string(i))); });
            })) {
            ++meanwhile;
            ++written;
        } else {
            EXPECT_EQ(silent - silentBefore, failed - failedBefore) << "a failure that did not say why";
        }
    }
    EXPECT_GE(meanwhile, 4);
    // The wait for an answer, one new connection and a write on it.
    EXPECT_LT(longest.load(), 12000);
    resume.now();
    for (int i = 0; i < 4; ++i, ++attempted) {
        Status s = store->write([&](Transaction& t) { return t.putUser(pgUserRow("a" + std::to_string(i))); });
        EXPECT_TRUE(s) << s.reason();
        if (s) ++written;
    }
    const long long users = pgUserCount(*store);
    EXPECT_GE(users, 1 + written.load());
    EXPECT_LE(users, 1 + attempted);
}

TEST_F(PostgresStoreTest, AClosedStoreRefusesReadsAndWrites) {
    auto store = open();
    ASSERT_TRUE(store);
    std::vector<std::thread> writers;
    std::atomic<int> ok{0};
    for (int i = 0; i < 6; ++i) {
        writers.emplace_back([&, i] {
            if (store->write([&](Transaction& t) { return t.putUser(pgUserRow("c" + std::to_string(i))); })) ++ok;
        });
    }
    for (auto& w : writers) w.join();
    store->close();
    EXPECT_EQ(ok, 6);
    EXPECT_FALSE(store->write([](Transaction& t) { return t.putUser(pgUserRow("late")); }));
    long long n = 0;
    EXPECT_FALSE(store->read([&](Reader& r) { return r.userCount(n); }));
    EXPECT_EQ(_db.query("SELECT count(*) FROM users"), "6");
}

} // namespace
} // namespace gx::test
