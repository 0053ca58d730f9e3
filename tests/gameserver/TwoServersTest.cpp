// Two zombiehunt-server processes on one PostgreSQL database serve the same
// players: a session made on one is valid on the other, a score sent to one
// ranks on the other, and an order is charged once whichever process sees
// it, however many times and however close together.
#include "gameserver/GameServerSupport.h"
#include "gameserver/PostgresTestDatabase.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace gx::test {
namespace {

using json = nlohmann::json;

// The server program on the database, on a free port; stopped with SIGTERM
// (SIGKILL if it does not end) when it goes.
class DatabaseServerProcess {
public:
    DatabaseServerProcess(const std::string& conninfo, const std::string& rulesPath)
        : _program({"--port", "0", "--database", conninfo, "--rules", rulesPath, "--quiet"}, true) {
        // "... listening on http://127.0.0.1:<port>"
        std::string line = _program.firstLine(20);
        auto at = line.find("http://");
        if (at == std::string::npos) return;
        _url = line.substr(at);
        for (int i = 0; i < 600 && httpRequest("GET", _url + "/version", "", "").status != 200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~DatabaseServerProcess() { _program.stop(SIGTERM); }

    // "" when the program did not start serving.
    const std::string& url() const { return _url; }

    HttpResult call(const std::string& path, const std::string& token, json members = json::object()) const {
        members["sessionToken"] = token;
        members["gameId"] = "0001";
        return httpRequest("POST", _url + "/" + path, members.dump(), "application/json; charset=utf-8");
    }

    json newSession(const std::string& accessToken = std::string()) const {
        return httpRequest("POST", _url + "/newSession", newSessionBody(accessToken).dump(),
                           "application/json; charset=utf-8")
            .json;
    }

    // A new session whose account holds these jewels: its session token.
    std::string newPlayer(long long jewels) const {
        std::string token = newSession().value("sessionToken", "");
        call("account/new", token, newAccountBody(jewels, true));
        return token;
    }

    HttpResult score(const std::string& player, const std::string& value) const {
        return httpRequest("POST", _url + "/leaderboard", leaderboardForm(player, value, "1700000000.000000"),
                           "application/x-www-form-urlencoded");
    }

private:
    ServerProgram _program;
    std::string _url;
};

class TwoServersOnOneDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(_db.error(), "");
        _dir = makeTempDir("two_servers");
        ASSERT_FALSE(_dir.empty());
        std::ofstream(_dir + "rules.json") << testRulesText();
        _a = std::make_unique<DatabaseServerProcess>(_db.conninfo(), _dir + "rules.json");
        _b = std::make_unique<DatabaseServerProcess>(_db.conninfo(), _dir + "rules.json");
        ASSERT_NE(_a->url(), "");
        ASSERT_NE(_b->url(), "");
        ASSERT_NE(_a->url(), _b->url());
    }
    void TearDown() override {
        _a.reset();
        _b.reset();
        removeTree(_dir);
    }

    long long jewelsOn(const DatabaseServerProcess& server, const std::string& token) {
        return server.call("account/info", token).json.value("jewel_nums", -1LL);
    }

    PostgresTestDatabase _db;
    std::string _dir;
    std::unique_ptr<DatabaseServerProcess> _a;
    std::unique_ptr<DatabaseServerProcess> _b;
};

TEST_F(TwoServersOnOneDatabaseTest, ASessionMadeOnOneIsValidOnTheOther) {
    const DatabaseServerProcess& a = *_a;
    const DatabaseServerProcess& b = *_b;
    json first = a.newSession();
    const std::string token = first.value("sessionToken", "");
    ASSERT_NE(token, "");
    a.call("account/new", token, newAccountBody(33));
    EXPECT_EQ(jewelsOn(b, token), 33);

    // The access token starts a second session of the same account on the
    // other process; both sessions are valid on both.
    json second = b.newSession(first["accessToken"]);
    EXPECT_EQ(second["user"], first["user"]);
    EXPECT_NE(second["sessionToken"], first["sessionToken"]);
    EXPECT_EQ(jewelsOn(a, second["sessionToken"]), 33);
    EXPECT_EQ(jewelsOn(b, token), 33);

    // A token neither process made is refused by both.
    for (const DatabaseServerProcess* server : {&a, &b})
        EXPECT_EQ(server->call("sysTime", std::string(64, 'a')).json, json({{"error", {{"code", "40"}}}}));

    // The account keeps its eight newest sessions, wherever they were made:
    // seven more, alternately on each process, retire the first one on both.
    std::vector<std::string> tokens = {token, second["sessionToken"]};
    for (int i = 0; i < 7; ++i) tokens.push_back((i % 2 ? a : b).newSession(first["accessToken"])["sessionToken"]);
    for (const DatabaseServerProcess* server : {&a, &b})
        EXPECT_EQ(server->call("sysTime", tokens[0]).json["error"]["code"], "40");
    for (size_t i = 1; i < tokens.size(); ++i) EXPECT_EQ(jewelsOn(i % 2 ? a : b, tokens[i]), 33) << i;
}

TEST_F(TwoServersOnOneDatabaseTest, AScoreSentToOneRanksOnTheOther) {
    const DatabaseServerProcess& a = *_a;
    const DatabaseServerProcess& b = *_b;
    struct Case {
        const DatabaseServerProcess* server;
        const char* player;
        const char* score;
        json reply;
    };
    const std::vector<Case> cases = {
        {&a, "AppleA", "30", {{"rank", 1}, {"total", 1}}},
        {&b, "AppleB", "50", {{"rank", 1}, {"total", 2}}},
        {&a, "AppleC", "40", {{"rank", 2}, {"total", 3}}},
        {&b, "AppleA", "20", {{"rank", 3}, {"total", 3}}}, // the best score stands
        {&a, "AppleA", "60", {{"rank", 1}, {"total", 3}}},
        {&b, "AppleC", "55", {{"rank", 2}, {"total", 3}}},
        {&a, "AppleB", "1", {{"rank", 3}, {"total", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " " + c.score + (c.server == &a ? " on A" : " on B"));
        HttpResult r = c.server->score(c.player, c.score);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.json, c.reply);
    }
}

TEST_F(TwoServersOnOneDatabaseTest, AnOrderIsChargedOnceWhicheverProcessSeesIt) {
    const DatabaseServerProcess& a = *_a;
    const DatabaseServerProcess& b = *_b;
    const std::string token = a.newPlayer(200);
    const json bought = {{"jewel_nums", 120}, {"cum_consume", 80}};
    EXPECT_EQ(a.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "A"}}).json, bought);
    // The re-send of a request whose reply was lost reaches the other process.
    EXPECT_EQ(b.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "A"}}).json, bought);
    EXPECT_EQ(b.call("product/orderQuery", token, {{"order_id", "A"}}).json, bought);
    EXPECT_EQ(b.call("account/jewelConsume", token, {{"jewel_nums", 5}, {"order_id", "A"}}).json["error"]["code"],
              "52");
    const json spent = {{"jewel_nums", 100}, {"cum_consume", 100}};
    EXPECT_EQ(b.call("account/jewelConsume", token, {{"jewel_nums", 20}, {"order_id", "B"}}).json, spent);
    EXPECT_EQ(a.call("account/jewelConsume", token, {{"jewel_nums", 20}, {"order_id", "B"}}).json, spent);
    EXPECT_EQ(jewelsOn(a, token), 100);
    EXPECT_EQ(jewelsOn(b, token), 100);
}

TEST_F(TwoServersOnOneDatabaseTest, DeliveriesAtOnceToBothProcessesChargeEachOrderOnce) {
    const DatabaseServerProcess& a = *_a;
    const DatabaseServerProcess& b = *_b;
    const std::string token = b.newPlayer(500);

    // One purchase delivered sixteen times at once, eight times to each
    // process; then ten different spends of one jewel, five on each, at once.
    std::vector<json> replies(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&, i] {
            replies[i] =
                (i % 2 ? a : b).call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "twice"}}).json;
        });
    }
    for (auto& t : threads) t.join();
    threads.clear();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(replies[i], json({{"jewel_nums", 420}, {"cum_consume", 80}})) << i;
    EXPECT_EQ(jewelsOn(a, token), 420);

    for (int i = 0; i < 10; ++i) {
        threads.emplace_back([&, i] {
            replies[i] =
                (i % 2 ? a : b)
                    .call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "one-" + std::to_string(i)}})
                    .json;
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(replies[i].contains("error")) << replies[i].dump();
    EXPECT_EQ(jewelsOn(b, token), 410);
    json info = a.call("account/info", token).json;
    EXPECT_EQ(info["cum_consume"], 90);
}

} // namespace
} // namespace gx::test
