// The limits of the state's growth hold exactly with many players writing at
// once, to one server process or to two on one database, on either engine:
// no more users, stored profile bytes or state bytes than the rules allow,
// and a player's same-size re-upload still passes once the others are
// refused. The state's size is its live data: profiles replaced again and
// again leave room for new players.
#include "gameserver/GameServerSupport.h"
#include "gameserver/PostgresTestDatabase.h"

#include "support/TempFolder.h"
#include "game/core/profile/ProfileScan.h"
#include "tools/gameserver/store/PostgresStore.h"
#include "tools/gameserver/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace gx::test {
namespace {

using json = nlohmann::json;

// The server program on the state file or the database, on a free port.
class LimitedServer {
public:
    LimitedServer(const std::vector<std::string>& where, const std::string& rulesPath)
        : _program(arguments(where, rulesPath), true) {
        std::string line = _program.firstLine(20);
        auto at = line.find("http://");
        if (at == std::string::npos) return;
        _url = line.substr(at);
        for (int i = 0; i < 600 && httpRequest("GET", _url + "/version", "", "").status != 200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~LimitedServer() { _program.stop(SIGTERM); }

    const std::string& url() const { return _url; }

    json post(const std::string& path, const json& body) const {
        return httpRequest("POST", _url + "/" + path, body.dump(), "application/json; charset=utf-8").json;
    }
    json call(const std::string& path, const std::string& token, json members = json::object()) const {
        members["sessionToken"] = token;
        members["gameId"] = "0001";
        return post(path, members);
    }

private:
    static std::vector<std::string> arguments(const std::vector<std::string>& where, const std::string& rulesPath) {
        std::vector<std::string> args{"--port", "0", "--rules", rulesPath, "--quiet"};
        args.insert(args.end(), where.begin(), where.end());
        return args;
    }

    ServerProgram _program;
    std::string _url;
};

struct Setup {
    const char* name;
    bool postgres;
    int servers;
};

const Setup kSetups[] = {
    {"sqlite_one_server", false, 1},
    {"sqlite_two_servers", false, 2},
    {"postgresql_one_server", true, 1},
    {"postgresql_two_servers", true, 2},
};

const json kUsersFull = json({{"error", {{"code", "59"}}}});
const json kProfilesFull = json({{"error", {{"code", "62"}}}});
const json kStateFull = json({{"error", {{"code", "63"}}}});

class ServerLimitsTest : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        if (GetParam().postgres) {
            _db = std::make_unique<PostgresTestDatabase>();
            ASSERT_EQ(_db->error(), "");
        }
        _dir = makeTempDir("server_limits");
        ASSERT_FALSE(_dir.empty());
    }
    void TearDown() override {
        _servers.clear();
        _db.reset();
        removeTree(_dir);
    }

    std::vector<std::string> where() const {
        if (GetParam().postgres) return {"--database", _db->conninfo()};
        return {"--state", _dir + "state.db"};
    }

    // (Re)starts the servers with these limits.
    void start(const json& limits) {
        _servers.clear();
        json rules = json::parse(testRulesText());
        rules["limits"] = limits;
        std::ofstream(_dir + "rules.json", std::ios::trunc) << rules.dump();
        for (int i = 0; i < GetParam().servers; ++i) {
            _servers.push_back(std::make_unique<LimitedServer>(where(), _dir + "rules.json"));
            ASSERT_NE(_servers.back()->url(), "");
        }
    }
    const LimitedServer& server(size_t i) const { return *_servers[i % _servers.size()]; }

    // The state's size as the store measures it, the servers stopped.
    long long storedStateBytes() {
        _servers.clear();
        std::string error;
        auto db = GetParam().postgres ? gameserver::store::openPostgresStore(_db->conninfo(), error)
                                      : gameserver::store::openSqliteStore(_dir + "state.db", error);
        EXPECT_TRUE(db) << error;
        if (!db) return -1;
        long long bytes = -1;
        EXPECT_TRUE(db->read([&](gameserver::store::Reader& r) { return r.stateBytes(bytes); }));
        db->close();
        return bytes;
    }

    // Runs `work(i)` on 32 threads at once, i = 0..31.
    static void atOnce(const std::function<void(int)>& work) {
        std::atomic<int> waiting{32};
        std::vector<std::thread> threads;
        for (int i = 0; i < 32; ++i)
            threads.emplace_back([&, i] {
                --waiting;
                while (waiting.load() > 0) std::this_thread::yield();
                work(i);
            });
        for (auto& t : threads) t.join();
    }

    std::unique_ptr<PostgresTestDatabase> _db;
    std::string _dir;
    std::vector<std::unique_ptr<LimitedServer>> _servers;
};

// 32 players ask for a new account at once, four times each, against room
// for 50: exactly 50 are made, every other one is refused as "no new
// players".
TEST_P(ServerLimitsTest, NewUsersAtOnceStopExactlyAtTheLimit) {
    ASSERT_NO_FATAL_FAILURE(start({{"users", 50}}));
    std::atomic<int> made{0}, refused{0}, other{0};
    atOnce([&](int i) {
        for (int k = 0; k < 4; ++k) {
            const json r = server(i).post("newSession", newSessionBody());
            if (r.contains("sessionToken"))
                ++made;
            else if (r == kUsersFull)
                ++refused;
            else
                ++other;
        }
    });
    EXPECT_EQ(made.load(), 50);
    EXPECT_EQ(refused.load(), 128 - 50);
    EXPECT_EQ(other.load(), 0);
}

// 32 players send new names to the leaderboard at once, two each, against
// room for 20: exactly 20 are kept, every other one is refused 403 with
// "leaderboard full".
TEST_P(ServerLimitsTest, NewLeaderboardNamesAtOnceStopExactlyAtTheLimit) {
    ASSERT_NO_FATAL_FAILURE(start({{"leaderboardEntries", 20}}));
    std::atomic<int> kept{0}, full{0}, other{0};
    atOnce([&](int i) {
        for (int k = 0; k < 2; ++k) {
            const HttpResult r =
                httpRequest("POST", server(i).url() + "/leaderboard",
                            leaderboardForm("name" + std::to_string(i * 2 + k), "10", "1700000000.000000"),
                            "application/x-www-form-urlencoded");
            if (r.status == 200 && r.json.contains("rank"))
                ++kept;
            else if (r.status == 403 && r.json == json({{"error", {{"code", "61"}}}}))
                ++full;
            else
                ++other;
        }
    });
    EXPECT_EQ(kept.load(), 20);
    EXPECT_EQ(full.load(), 64 - 20);
    EXPECT_EQ(other.load(), 0);
}

// 24 players upload two megabytes at once against room for 8.5 such
// profiles: exactly 8 are stored, and a stored player's same-size
// re-upload passes afterwards.
TEST_P(ServerLimitsTest, ProfileUploadsAtOnceStopExactlyAtTheLimit) {
    const long long size = 2 << 20;
    ASSERT_NO_FATAL_FAILURE(start({{"profileBytes", size * 17 / 2}}));
    std::vector<std::string> tokens(24);
    for (size_t i = 0; i < tokens.size(); ++i) {
        tokens[i] = server(i).post("newSession", newSessionBody()).value("sessionToken", "");
        ASSERT_NE(tokens[i], "");
    }
    const std::string profile = gameserver::sampleProfile("P", static_cast<size_t>(size));
    std::vector<json> replies(24);
    atOnce([&](int i) {
        if (i < 24) replies[i] = server(i).call("profile/upload", tokens[i], {{"udid", "a"}, {"profile", profile}});
    });
    int stored = 0, full = 0, storedPlayer = -1;
    for (int i = 0; i < 24; ++i) {
        if (replies[i].contains("lastUlTs")) {
            ++stored;
            storedPlayer = i;
        } else {
            EXPECT_EQ(replies[i], kProfilesFull) << i;
            ++full;
        }
    }
    EXPECT_EQ(stored, 8);
    EXPECT_EQ(full, 16);
    ASSERT_GE(storedPlayer, 0);
    const json again =
        server(storedPlayer + 1).call("profile/upload", tokens[storedPlayer], {{"udid", "a"}, {"profile", profile}});
    EXPECT_TRUE(again.contains("lastUlTs")) << again.dump();
}

// 32 players charge orders at once until the state is full: every one is
// then refused "state full", and the state ends within its limit by less
// than one order's row.
TEST_P(ServerLimitsTest, OrdersAtOnceFillTheStateExactlyToItsLimit) {
    ASSERT_NO_FATAL_FAILURE(start(json::object()));
    std::vector<std::string> tokens(32);
    for (size_t i = 0; i < tokens.size(); ++i) {
        tokens[i] = server(i).post("newSession", newSessionBody()).value("sessionToken", "");
        ASSERT_NE(tokens[i], "");
        server(i).call("account/new", tokens[i], newAccountBody(1000000));
    }
    const long long empty = storedStateBytes();
    ASSERT_GT(empty, 0);
    // Room for some hundreds of orders beyond the reserve the server keeps.
    const long long limit = empty + 16384 + 120000;
    ASSERT_NO_FATAL_FAILURE(start({{"stateBytes", limit}}));
    std::atomic<int> charged{0}, other{0};
    const std::string order(60, 'o');
    atOnce([&](int i) {
        for (int k = 0;; ++k) {
            const json r = server(i).call("account/jewelConsume", tokens[i],
                                          {{"jewel_nums", 1}, {"order_id", order + std::to_string(i * 10000 + k)}});
            if (r == kStateFull) break;
            if (r.contains("jewel_nums"))
                ++charged;
            else if (++other > 10)
                break;
        }
    });
    EXPECT_EQ(other.load(), 0);
    EXPECT_GT(charged.load(), 200);
    const long long bytes = storedStateBytes();
    EXPECT_LE(bytes, limit - 16384) << "the state passed its limit";
    // The last order refused would have passed it: what is left is less
    // than an order's row (and a page of SQLite's).
    EXPECT_GT(bytes, limit - 16384 - 4096) << "the state stopped short of its limit";
}

// Profiles replaced again and again leave the state's size where the
// profiles are: a new player still gets an account in the room left, and
// the size counts what is stored, not what was replaced.
TEST_P(ServerLimitsTest, ReplacedProfilesLeaveRoomForNewPlayers) {
    ASSERT_NO_FATAL_FAILURE(start(json::object()));
    std::vector<std::string> tokens(8);
    for (size_t i = 0; i < tokens.size(); ++i) {
        tokens[i] = server(i).post("newSession", newSessionBody()).value("sessionToken", "");
        ASSERT_NE(tokens[i], "");
    }
    const std::string profile = gameserver::sampleProfile("R", 24 << 10);
    for (size_t i = 0; i < tokens.size(); ++i)
        ASSERT_TRUE(
            server(i).call("profile/upload", tokens[i], {{"udid", "a"}, {"profile", profile}}).contains("lastUlTs"));
    const long long live = storedStateBytes();
    // Room for a few new players, far less than the replaced profiles take.
    ASSERT_NO_FATAL_FAILURE(start({{"stateBytes", live + 16384 + 64 * 1024}}));
    std::atomic<int> refused{0};
    atOnce([&](int i) {
        for (int k = 0; k < 12; ++k) {
            const json r = server(i).call("profile/upload", tokens[i % 8], {{"udid", "a"}, {"profile", profile}});
            if (!r.contains("lastUlTs")) ++refused;
        }
    });
    EXPECT_EQ(refused.load(), 0) << "a same-size re-upload was refused";
    const json fresh = server(0).post("newSession", newSessionBody());
    EXPECT_TRUE(fresh.contains("sessionToken")) << fresh.dump();
    const long long after = storedStateBytes();
    EXPECT_LT(after, live + 16384) << "the replaced profiles were counted";
}

// What the game would refuse to take back on download is refused on upload,
// with the code whose text in the game's table says why ("invalid request"
// for what is no profile of the game's, "too large" for one beyond a limit
// of a profile), and the profile stored before stays; one the game takes is
// stored as it came.
TEST_P(ServerLimitsTest, ProfilesTheGameWouldRefuseAreRefusedAndItsOwnAreStored) {
    ASSERT_NO_FATAL_FAILURE(start(json::object()));
    const std::string token = server(0).post("newSession", newSessionBody()).value("sessionToken", "");
    ASSERT_NE(token, "");
    const std::string kept = gameserver::sampleProfile("kept", 300000);
    ASSERT_TRUE(server(0).call("profile/upload", token, {{"udid", "a"}, {"profile", kept}}).contains("lastUlTs"));
    auto packed = [](const std::string& sections) {
        return qm::packProfileText(gameserver::profileTextAround(sections));
    };
    auto repeated = [](const std::string& element, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += element;
        return out;
    };
    std::string cut = gameserver::sampleProfile("cut", 4000);
    cut.resize(2000);
    std::string doneFlags;
    for (int i = 0; i <= 10000; ++i) doneFlags += "<key>f" + std::to_string(i) + "</key><true/>";
    const std::string text4097(4097, 't');
    const struct {
        const char* fault;
        std::string profile;
        const char* code; // 41: damaged, 58: beyond a limit
    } cases[] = {
        {"not Base64", "\xce\xa9mega", "41"},
        {"Base64 of no zlib stream", "cGxhaW4gdGV4dA==", "41"},
        {"a cut stream", cut, "41"},
        {"a needed section missing",
         qm::packProfileText("<plist version=\"1.0\"><dict><key>dkkkvdnhgjtd</key><dict/>"
                             "</dict></plist>"),
         "41"},
        {"a known section of another kind", packed("<key>vkzbdata</key><dict/>"), "41"},
        {"a real that is not a number", packed("<key>x</key><real>nan</real>"), "41"},
        {"a real out of range", packed("<key>x</key><real>1e300</real>"), "41"},
        {"a stray '<' in a key", packed("<key>a<b</key><integer>1</integer>"), "41"},
        {"a text of 4,097 bytes", packed("<key>x</key><string>" + text4097 + "</string>"), "58"},
        {"a key of 257 bytes", packed("<key>" + std::string(257, 'k') + "</key><integer>1</integer>"), "58"},
        {"50,001 zombies", packed("<key>vkzbdata</key><array>" + repeated("<dict/>", 50001) + "</array>"), "58"},
        {"a table of 10,001 entries", packed("<key>gkdmmbb36ddk</key><dict>" + doneFlags + "</dict>"), "58"},
        {"a key/value store beyond 2 MB",
         packed("<key>gkdmmbb36ddk_2</key><dict>" +
                repeated("<key>s</key><string>" + std::string(4000, 's') + "</string>", 600) + "</dict>"),
         "58"},
        {"a text unpacking beyond 32 MiB", packed("<key>x</key><string>s</string>" + std::string(33u << 20, ' ')),
         "58"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.profile.empty()) << c.fault;
        EXPECT_EQ(server(1).call("profile/upload", token, {{"udid", "b"}, {"profile", c.profile}}),
                  json({{"error", {{"code", c.code}}}}))
            << c.fault;
    }
    EXPECT_EQ(server(0).call("profile/download", token, {{"device_udid", "a"}}).value("profile", ""), kept)
        << "a refused profile replaced the stored one";
    // The game's own packing of a profile is stored as it came.
    const std::string own = packed("<key>vkzbdata</key><array><dict/></array>");
    ASSERT_TRUE(server(1).call("profile/upload", token, {{"udid", "b"}, {"profile", own}}).contains("lastUlTs"));
    EXPECT_EQ(server(0).call("profile/download", token, {{"device_udid", "b"}}).value("profile", ""), own);
}

INSTANTIATE_TEST_SUITE_P(Setups, ServerLimitsTest, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<Setup>& info) { return std::string(info.param.name); });

} // namespace
} // namespace gx::test
