#include "gameserver/GameServerSupport.h"

#include "support/TempFolder.h"
#include "game/core/profile/ProfileScan.h"
#include "tools/gameserver/SampleProfile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

namespace gx::test {
namespace {

using json = nlohmann::json;

// Waits while the server answers "starting" (it reads its state).
void waitServing(const std::string& url) {
    for (int i = 0; i < 600 && httpRequest("GET", url + "/version", "", "").status == 503; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(ZombiehuntServerProgramTest, ServesWithItsOptionsAndKeepsTheStateAfterSigterm) {
    const std::string dir = makeTempDir("gameserver_program");
    std::ofstream(dir + "rules.json") << testRulesText();
    std::string url;
    {
        ServerProgram server({"--port", "0", "--state", dir + "state.db", "--rules", dir + "rules.json",
                              "--clock-offset", "86400", "--quiet"});
        std::string line = server.firstLine();
        ASSERT_EQ(line.rfind("zombiehunt-server listening on http://127.0.0.1:", 0), 0u) << line;
        url = line.substr(line.find("http://"));
        waitServing(url);
        HttpResult session = httpRequest("POST", url + "/newSession", "{\"accessToken\": \"\"}", "application/json");
        ASSERT_EQ(session.status, 200);
        std::string token = session.json["sessionToken"];
        HttpResult time = httpRequest("POST", url + "/sysTime",
                                      json({{"sessionToken", token}, {"gameId", "0001"}}).dump(), "application/json");
        tm parts{};
        ASSERT_NE(strptime(time.json.value("sysTime", "").c_str(), "%Y%m%d%H%M%S", &parts), nullptr);
        long long shown = static_cast<long long>(timegm(&parts)) - 8 * 3600;
        EXPECT_LE(std::llabs(shown - (static_cast<long long>(std::time(nullptr)) + 86400)), 2);
        // The rules file is in force.
        HttpResult limits = httpRequest("GET", url + "/quillmoor/ad_limits_ios.txt", "", "");
        EXPECT_EQ(limits.json["limitPerDayMap"], 10);
        EXPECT_EQ(server.stop(SIGTERM), 0);
    }
    const json saved = stateOnDisk(dir + "state.db");
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["users"].size(), 1u);
    removeTree(dir);
}

// Clients that write while the server is killed or stopped: each one raises
// its own leaderboard score one step at a time and notes the last score the
// server acknowledged.
class Writers {
public:
    explicit Writers(size_t n) : _acked(n, 0) {}

    void start(const std::string& url) {
        _stop = false;
        for (size_t i = 0; i < _acked.size(); ++i)
            _threads.emplace_back([this, url, i] {
                const std::string player = "writer" + std::to_string(i);
                for (long long score = _acked[i] + 1; !_stop; ++score) {
                    const std::string s = std::to_string(score), nonce = "n" + s;
                    HttpResult r = httpRequest("POST", url + "/leaderboard", leaderboardForm(player, s, nonce),
                                               "application/x-www-form-urlencoded");
                    if (r.status == 200 && r.json.contains("rank")) {
                        _acked[i] = score;
                        ++_total;
                    } else if (r.status == 0) {
                        return; // the server is gone
                    }
                }
            });
    }
    void join() {
        _stop = true;
        for (auto& t : _threads) t.join();
        _threads.clear();
    }
    // Scores acknowledged but not in the state file.
    std::vector<std::string> missingIn(const std::string& statePath) const {
        json state = stateOnDisk(statePath);
        std::vector<std::string> missing;
        for (size_t i = 0; i < _acked.size(); ++i) {
            const std::string player = "writer" + std::to_string(i);
            long long kept = state.is_object() ? state["leaderboard"].value(player, 0LL) : -1;
            if (kept < _acked[i])
                missing.push_back(player + ": " + std::to_string(kept) + " < " + std::to_string(_acked[i]));
        }
        return missing;
    }
    long long total() const { return _total; }

private:
    std::vector<long long> _acked;
    std::vector<std::thread> _threads;
    std::atomic<bool> _stop{false};
    std::atomic<long long> _total{0};
};

// The server's address once it serves: it listens before it reads its
// state, and answers "starting" until then.
std::string listeningUrl(ServerProgram& server) {
    std::string line = server.firstLine();
    size_t at = line.find("http://");
    if (at == std::string::npos) return std::string();
    const std::string url = line.substr(at);
    waitServing(url);
    return url;
}

// A change is answered only once it is on disk: killed at any moment, the
// server loses no acknowledged write (a bounded number of kills).
TEST(ZombiehuntServerProgramTest, AKillLosesNoAcknowledgedWrite) {
    const std::string dir = makeTempDir("gameserver_kill");
    const std::string state = dir + "state.db";
    Writers writers(6);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ServerProgram server({"--port", "0", "--state", state, "--quiet"});
        std::string url = listeningUrl(server);
        ASSERT_FALSE(url.empty());
        // What the last run acknowledged is on disk, for the restart to read.
        EXPECT_EQ(writers.missingIn(state), std::vector<std::string>());
        writers.start(url);
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 40 * round));
        EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
        writers.join();
    }
    ServerProgram server({"--port", "0", "--state", state, "--quiet"});
    ASSERT_FALSE(listeningUrl(server).empty());
    EXPECT_EQ(writers.missingIn(state), std::vector<std::string>());
    EXPECT_GT(writers.total(), 50);
    RecordProperty("acknowledgedWrites", std::to_string(writers.total()));
    EXPECT_EQ(server.stop(SIGTERM), 0);
    struct stat st {};
    ASSERT_EQ(::stat(state.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    removeTree(dir);
}

// Several devices of one player send the same write at once (a re-sent
// order, the same best score or the same saved game from two devices): a
// copy that arrives while the first waits for its flush is answered only once
// that flush is done, so a kill never loses what any of them was told.
class DuplicateSenders {
public:
    DuplicateSenders(size_t records, size_t sendersPerRecord)
        : _senders(sendersPerRecord), _next(records), _nextProfile(records), _ackedScore(records),
          _ackedOrders(records), _ackedProfile(records) {}

    // Gives each record a player with a server account (acknowledged, so on disk).
    bool setUp(const std::string& url) {
        for (size_t k = 0; k < _next.size(); ++k) {
            HttpResult s = httpRequest("POST", url + "/newSession", "{}", "application/json");
            std::string token = s.json.value("sessionToken", "");
            json account = newAccountBody(1000000);
            account["sessionToken"] = token;
            account["gameId"] = "0001";
            HttpResult a = httpRequest("POST", url + "/account/new", account.dump(), "application/json");
            if (token.empty() || a.status != 200 || !a.json.contains("jewel_nums")) return false;
            _users.push_back(s.json.value("user", ""));
            _tokens.push_back(token);
        }
        return true;
    }

    void start(const std::string& url) {
        _stop = false;
        for (size_t k = 0; k < _next.size(); ++k)
            for (size_t i = 0; i < _senders; ++i)
                _threads.emplace_back([this, url, k, i] {
                    // A saved game is replaced whole: a second sender's
                    // copy of an older upload that lands late replaces a
                    // newer one, as it should, so one sender per record
                    // uploads them.
                    if (i % 3 == 0)
                        sendScores(url, k);
                    else if (i % 3 == 1 || i != 2)
                        sendOrders(url, k);
                    else
                        sendProfiles(url, k);
                });
    }
    void join() {
        _stop = true;
        for (auto& t : _threads) t.join();
        _threads.clear();
    }

    // What was acknowledged and is not in the state file.
    std::vector<std::string> missingIn(const std::string& statePath) {
        std::lock_guard<std::mutex> lock(_mutex);
        json state = stateOnDisk(statePath);
        std::vector<std::string> missing;
        if (!state.is_object()) return {"no state"};
        for (size_t k = 0; k < _next.size(); ++k) {
            const std::string player = "dup" + std::to_string(k);
            long long kept = state["leaderboard"].value(player, 0LL);
            if (kept < _ackedScore[k])
                missing.push_back(player + ": " + std::to_string(kept) + " < " + std::to_string(_ackedScore[k]));
            const json& orders = state["users"][_users[k]]["account"]["orders"];
            for (const auto& id : _ackedOrders[k])
                if (!orders.contains(id)) missing.push_back(player + " order " + id);
            const json& profile = state["users"][_users[k]]["profile"];
            const long long saved = profile.is_string() ? profileNumber(profile.get<std::string>()) : 0;
            if (saved < _ackedProfile[k])
                missing.push_back(player + " profile: " + std::to_string(saved) + " < " +
                                  std::to_string(_ackedProfile[k]));
        }
        return missing;
    }
    long long total() const { return _total; }
    long long profiles() const { return _profiles; }

private:
    // Senders of one record offer the same score, one step above the best
    // any of them saw answered.
    void sendScores(const std::string& url, size_t k) {
        const std::string player = "dup" + std::to_string(k);
        while (!_stop) {
            const long long score = _next[k].load() + 1;
            const std::string s = std::to_string(score), nonce = "n" + s;
            HttpResult r = httpRequest("POST", url + "/leaderboard", leaderboardForm(player, s, nonce),
                                       "application/x-www-form-urlencoded");
            if (r.status == 0) return;
            if (r.status != 200 || !r.json.contains("rank")) continue;
            std::lock_guard<std::mutex> lock(_mutex);
            _ackedScore[k] = std::max(_ackedScore[k], score);
            long long seen = _next[k].load();
            while (seen < score && !_next[k].compare_exchange_weak(seen, score)) {}
            ++_total;
        }
    }
    // Senders of one record charge the same order id (a re-send).
    void sendOrders(const std::string& url, size_t k) {
        while (!_stop) {
            const std::string id = "o" + std::to_string(_next[k].load());
            json body = {{"sessionToken", _tokens[k]}, {"gameId", "0001"}, {"jewel_nums", 1}, {"order_id", id}};
            HttpResult r = httpRequest("POST", url + "/account/jewelConsume", body.dump(), "application/json");
            if (r.status == 0) return;
            if (r.status != 200 || !r.json.contains("jewel_nums")) continue;
            std::lock_guard<std::mutex> lock(_mutex);
            _ackedOrders[k].insert(id);
            ++_total;
        }
    }

    // A saved game of 1 KB that ends in its number.
    // A profile the game takes back, numbered in its note; large enough to
    // be kept in a file of its own beside the database.
    static std::string profileText(long long n) { return gameserver::sampleProfile(std::to_string(n), 300000); }
    static long long profileNumber(const std::string& packed) {
        std::string text;
        if (qm::unpackProfileText(packed, qm::kMaxPackedProfileBytes, qm::kMaxUnpackedProfileBytes, &text).refusal !=
            qm::ProfileRefusal::None)
            return 0;
        const std::string before = "<key>note</key>\n        <string>";
        const size_t at = text.find(before);
        return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + before.size());
    }
    // Senders of one record upload the same saved game, one step above the
    // newest any of them saw answered.
    void sendProfiles(const std::string& url, size_t k) {
        while (!_stop) {
            const long long n = _nextProfile[k].load() + 1;
            json body = {{"sessionToken", _tokens[k]}, {"gameId", "0001"}, {"udid", "d"}, {"profile", profileText(n)}};
            HttpResult r = httpRequest("POST", url + "/profile/upload", body.dump(), "application/json");
            if (r.status == 0) return;
            if (r.status != 200 || !r.json.contains("lastUlTs")) continue;
            std::lock_guard<std::mutex> lock(_mutex);
            _ackedProfile[k] = std::max(_ackedProfile[k], n);
            ++_profiles;
            long long seen = _nextProfile[k].load();
            while (seen < n && !_nextProfile[k].compare_exchange_weak(seen, n)) {}
            ++_total;
        }
    }

    size_t _senders;
    std::vector<std::atomic<long long>> _next, _nextProfile;
    std::vector<long long> _ackedScore;
    std::vector<std::set<std::string>> _ackedOrders;
    std::vector<long long> _ackedProfile;
    std::vector<std::string> _users, _tokens;
    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::atomic<bool> _stop{false};
    std::atomic<long long> _total{0}, _profiles{0};
};

TEST(ZombiehuntServerProgramTest, AKillLosesNoWriteAcknowledgedToAnyOfSeveralSendersOfOneRecord) {
    const std::string dir = makeTempDir("gameserver_dupkill");
    const std::string state = dir + "state.db";
    DuplicateSenders senders(4, 6); // two senders of scores, three of orders, one of saved games
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ServerProgram server({"--port", "0", "--state", state, "--quiet"});
        std::string url = listeningUrl(server);
        ASSERT_FALSE(url.empty());
        if (round == 0) {
            ASSERT_TRUE(senders.setUp(url));
        }
        EXPECT_EQ(senders.missingIn(state), std::vector<std::string>());
        senders.start(url);
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + 37 * round));
        EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
        senders.join();
    }
    ServerProgram server({"--port", "0", "--state", state, "--quiet"});
    ASSERT_FALSE(listeningUrl(server).empty());
    EXPECT_EQ(senders.missingIn(state), std::vector<std::string>());
    EXPECT_GT(senders.total(), 50);
    EXPECT_GT(senders.profiles(), 10);
    // The files of profiles written for commits a kill cut short, or
    // replaced by a commit before a kill, are gone: one file is left for
    // each stored profile.
    size_t stored = 0, files = 0;
    const json users = stateOnDisk(state)["users"];
    for (const auto& user : users) stored += user.contains("profile") && user["profile"].is_string() ? 1 : 0;
    if (DIR* d = ::opendir((state + "-profiles").c_str())) {
        while (const dirent* e = ::readdir(d)) files += e->d_name[0] != '.' ? 1 : 0;
        ::closedir(d);
    }
    EXPECT_GT(stored, 0u);
    EXPECT_EQ(files, stored);
    EXPECT_EQ(server.stop(SIGTERM), 0);
    removeTree(dir);
}

// Under load, SIGTERM stops the taking of connections, lets the requests in
// progress finish within about a second, and the program ends with all it
// acknowledged saved.
TEST(ZombiehuntServerProgramTest, SigtermUnderLoadEndsWithinASecondAndKeepsWhatItAcknowledged) {
    const std::string dir = makeTempDir("gameserver_term");
    const std::string state = dir + "state.db";
    Writers writers(32);
    ServerProgram server({"--port", "0", "--state", state, "--quiet"});
    std::string url = listeningUrl(server);
    ASSERT_FALSE(url.empty());
    writers.start(url);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    writers.join();
    EXPECT_GT(writers.total(), 0);
    EXPECT_EQ(writers.missingIn(state), std::vector<std::string>());
    removeTree(dir);
}

// A large state stays where it is at a stop: SIGTERM ends at once (every
// change answered is committed already), and the next start serves at once
// with the last change kept.
TEST(ZombiehuntServerProgramTest, SigtermEndsAtOnceWithALargeStateAndTheNextStartServesAtOnce) {
    const std::string dir = makeTempDir("gameserver_bigterm");
    const std::string state = dir + "state.db";
    {
        // Written as an older server's state file: imported at the first start.
        json users = json::object();
        for (int i = 0; i < 10; ++i)
            users["big" + std::to_string(i)] = {{"accessToken", "t" + std::to_string(i)},
                                                {"deviceId", ""},
                                                {"bindId", ""},
                                                {"bindPassword", ""},
                                                {"profileUdid", ""},
                                                {"lastUlTs", ""},
                                                {"sessions", json::array()},
                                                {"account", nullptr},
                                                {"profile", std::string(1u << 20, 'P')}};
        std::ofstream(state) << json({{"format", 1},
                                      {"seq", 1},
                                      {"users", users},
                                      {"sessions", json::object()},
                                      {"leaderboard", json::object()}})
                                    .dump();
    }
    const std::string player = "late", score = "77", nonce = "n77";
    const std::string form = leaderboardForm(player, score, nonce);
    {
        ServerProgram server({"--port", "0", "--state", state, "--quiet"});
        std::string url = listeningUrl(server);
        ASSERT_FALSE(url.empty());
        ASSERT_EQ(httpRequest("POST", url + "/leaderboard", form, "application/x-www-form-urlencoded").status, 200);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(server.stop(SIGTERM), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    }
    const auto spawned = std::chrono::steady_clock::now();
    ServerProgram server({"--port", "0", "--state", state, "--quiet"});
    std::string url = listeningUrl(server);
    ASSERT_FALSE(url.empty());
    HttpResult again = httpRequest("POST", url + "/leaderboard", form, "application/x-www-form-urlencoded");
    EXPECT_EQ(again.json, json({{"rank", 1}, {"total", 1}}));
    EXPECT_LT(std::chrono::steady_clock::now() - spawned, std::chrono::milliseconds(3000))
        << "the start read the whole state";
    EXPECT_EQ(stateOnDisk(state)["users"].size(), 10u);
    EXPECT_EQ(server.stop(SIGTERM), 0);
    removeTree(dir);
}

// A state file of `accounts` accounts holding `orders` orders each (about
// 80 bytes an order), written as text; the first account's session is "s0".
void writeOrderState(const std::string& path, int accounts, int orders) {
    std::ofstream out(path);
    out << "{\"format\":1,\"seq\":1,\"users\":{";
    for (int a = 0; a < accounts; ++a) {
        const std::string id = "acct" + std::to_string(a);
        out << (a ? "," : "") << "\"" << id << "\":{\"accessToken\":\"a" << a
            << "\",\"deviceId\":\"\",\"bindId\":\"\",\"bindPassword\":\"\",\"profileUdid\":\"\",\"lastUlTs\":\"\","
            << "\"sessions\":[\"s" << a << "\"],\"profile\":null,\"account\":{\"jewel_nums\":1000,\"perfect_nums\":0,"
            << "\"cum_consume\":0,\"cum_charge\":0,\"invalid_flg\":\"\",\"invalid_res\":\"\",\"designation_ids\":[],"
            << "\"bosses\":[],\"events\":[],\"card\":null,\"pieces\":{},\"orders\":{";
        for (int i = 0; i < orders; ++i)
            out << (i ? "," : "") << "\"order-" << a << "-" << i
                << "\":{\"kind\":\"consume\",\"item\":\"\",\"amount\":1,\"ts\":\"20260101000000\"}";
        out << "}}}";
    }
    out << "},\"sessions\":{";
    for (int a = 0; a < accounts; ++a) out << (a ? "," : "") << "\"s" << a << "\":\"acct" << a << "\"";
    out << "},\"leaderboard\":{}}";
}

// The program listens at once whatever the size of its state, and answers
// 503 "starting" with a Retry-After until the state is read; SIGTERM ends
// it at once at any size, and what it acknowledged is kept. A table of
// sizes: reading the largest takes seconds, freeing it a good part of one.
TEST(ZombiehuntServerProgramTest, ListensAtOnceAndEndsAtOnceWhateverTheStateSize) {
    struct Case {
        int accounts;
        int orders;
    };
    const std::vector<Case> cases = {{10, 100}, {20, 5000}, {60, 5000}};
    for (const Case& c : cases) {
        const std::string dir = makeTempDir("gameserver_size");
        const std::string state = dir + "state.json";
        writeOrderState(state, c.accounts, c.orders);
        struct stat st {};
        ASSERT_EQ(::stat(state.c_str(), &st), 0);
        const double megabytes = static_cast<double>(st.st_size) / 1e6;
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        // The same program on an empty state, just before: what starting a
        // process costs on this machine now (seconds on a loaded one), which
        // the bound below adds to what the state may cost.
        // So is its stop (its threads joined, its database closed): the
        // exit below may take that long plus what the state's size adds.
        double baselineMs = 0, baselineExitMs = 0;
        {
            const auto spawnedEmpty = std::chrono::steady_clock::now();
            ServerProgram empty({"--port", "0", "--state", dir + "empty.db", "--quiet"});
            ASSERT_NE(empty.firstLine().find("http://"), std::string::npos);
            baselineMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - spawnedEmpty).count();
            const auto termEmpty = std::chrono::steady_clock::now();
            EXPECT_EQ(empty.stop(SIGTERM), 0);
            baselineExitMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - termEmpty).count();
        }
        const auto spawned = std::chrono::steady_clock::now();
        ServerProgram server({"--port", "0", "--state", state, "--quiet"});
        const std::string line = server.firstLine();
        const double listenMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - spawned).count();
        const size_t at = line.find("http://");
        ASSERT_NE(at, std::string::npos) << line;
        const std::string url = line.substr(at);
        const json consume = {{"sessionToken", "s0"}, {"gameId", "0001"}, {"jewel_nums", 1}, {"order_id", "late"}};
        HttpResult first = httpRequest("POST", url + "/account/jewelConsume", consume.dump(), "application/json");
        int starting = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (first.status == 503 && std::chrono::steady_clock::now() < until) {
            EXPECT_EQ(first.body, "starting");
            ++starting;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            first = httpRequest("POST", url + "/account/jewelConsume", consume.dump(), "application/json");
        }
        const double servingMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - spawned).count();
        ASSERT_EQ(first.status, 200);
        EXPECT_EQ(first.json.value("jewel_nums", -1), 999);
        const auto term = std::chrono::steady_clock::now();
        EXPECT_EQ(server.stop(SIGTERM), 0);
        const double exitMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - term).count();
        std::printf("state %.1f MB: listening after %.0f ms, serving after %.0f ms (%d answered \"starting\"), "
                    "SIGTERM to exit %.0f ms (an empty state's %.0f ms)\n",
                    megabytes, listenMs, servingMs, starting, exitMs, baselineExitMs);
        EXPECT_LT(listenMs, baselineMs + 1000.0) << "an empty state listened after " << baselineMs << " ms";
        if (&c == &cases.back()) {
            EXPECT_GT(starting, 0) << "read before it listened (serving after " << servingMs << " ms)";
            // Freeing this state would take longer than the stop itself
            // (0.8 s at this size in the build the tests use): the size may
            // add less than half a second to an empty state's stop.
            EXPECT_LT(exitMs, baselineExitMs + 500.0)
                << "an empty state ended " << baselineExitMs << " ms after SIGTERM";
        }
        EXPECT_EQ(stateOnDisk(state)["users"]["acct0"]["account"]["orders"].count("late"), 1u);
        removeTree(dir);
    }
}

// One request as raw bytes over a new connection to the server at `url`;
// the reply's bytes, its head included (read until its body is whole).
std::string rawExchange(const std::string& url, const std::string& request) {
    const int port = std::atoi(url.c_str() + url.rfind(':') + 1);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    std::string reply;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        char chunk[4096];
        while (std::chrono::steady_clock::now() < until) {
            const size_t head = reply.find("\r\n\r\n");
            const size_t length = reply.find("Content-Length: ");
            if (head != std::string::npos && length != std::string::npos &&
                reply.size() >= head + 4 + std::strtoul(reply.c_str() + length + 16, nullptr, 10))
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0) break;
            reply.append(chunk, static_cast<size_t>(n));
        }
    }
    if (fd >= 0) ::close(fd);
    return reply;
}

// A request made while the state is read is answered 503 with a Retry-After.
TEST(ZombiehuntServerProgramTest, RequestsWhileStartingAreToldToComeBack) {
    const std::string dir = makeTempDir("gameserver_starting");
    writeOrderState(dir + "state.json", 60, 5000);
    ServerProgram server({"--port", "0", "--state", dir + "state.json", "--quiet"});
    const std::string line = server.firstLine();
    const size_t at = line.find("http://");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string url = line.substr(at);
    const std::string reply = rawExchange(url, "GET /version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(reply.rfind("HTTP/1.1 503 ", 0), 0u) << reply;
    EXPECT_NE(reply.find("\r\nRetry-After: 1\r\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), "starting");
    EXPECT_EQ(server.stop(SIGTERM), 0);
    removeTree(dir);
}

// --export writes the whole state as JSON and ends; --import reads it into
// another database, which then serves the same player.
TEST(ZombiehuntServerProgramTest, AnExportImportedElsewhereServesTheSamePlayers) {
    const std::string dir = makeTempDir("gameserver_export");
    std::string token, user;
    {
        ServerProgram server({"--port", "0", "--state", dir + "one.db", "--quiet"});
        const std::string url = listeningUrl(server);
        ASSERT_FALSE(url.empty());
        HttpResult session = httpRequest("POST", url + "/newSession", "{\"accessToken\": \"\"}", "application/json");
        token = session.json.value("sessionToken", "");
        user = session.json.value("user", "");
        HttpResult upload = httpRequest("POST", url + "/profile/upload",
                                        json({{"sessionToken", token},
                                              {"gameId", "0001"},
                                              {"udid", "u"},
                                              {"profile", gameserver::sampleProfile("moved")}})
                                            .dump(),
                                        "application/json");
        ASSERT_TRUE(upload.json.contains("lastUlTs")) << upload.body;
        EXPECT_EQ(server.stop(SIGTERM), 0);
    }
    ServerProgram exporter({"--state", dir + "one.db", "--export", dir + "state.json"});
    EXPECT_EQ(exporter.waitExit(), 0);
    std::ifstream in(dir + "state.json");
    const json exported = json::parse(in, nullptr, false);
    ASSERT_TRUE(exported.is_object());
    EXPECT_EQ(exported["users"][user]["profile"], gameserver::sampleProfile("moved"));
    EXPECT_EQ(exported["sessions"][token], user);
    ServerProgram importer({"--state", dir + "two.db", "--import", dir + "state.json"});
    EXPECT_EQ(importer.waitExit(), 0);
    ServerProgram server({"--port", "0", "--state", dir + "two.db", "--quiet"});
    const std::string url = listeningUrl(server);
    ASSERT_FALSE(url.empty());
    HttpResult download = httpRequest("POST", url + "/profile/download",
                                      json({{"sessionToken", token}, {"gameId", "0001"}, {"device_udid", "u"}}).dump(),
                                      "application/json");
    EXPECT_EQ(download.json["profile"], gameserver::sampleProfile("moved"));
    EXPECT_EQ(server.stop(SIGTERM), 0);
    removeTree(dir);
}

TEST(ZombiehuntServerProgramTest, RefusesBadOptionsAndUnreadableFiles) {
    const std::string dir = makeTempDir("gameserver_program");
    std::ofstream(dir + "broken.json") << "{not json";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {{"--port", "70000"}, 2},
        {{"--clock-offset", "soon"}, 2},
        {{"--listen", "no.such.address"}, 1},
        {{"--state", dir + "a.db", "--database", "dbname=zh"}, 2},
        {{"--export", dir + "out.json"}, 2},
        {{"--database", "host=" + dir + "nowhere dbname=zh connect_timeout=2"}, 1},
        {{"--state"}, 2},
        {{"--rules", dir + "missing.json"}, 1},
        {{"--state", dir + "broken.json"}, 1},
        {{"--tls-cert", dir + "broken.json"}, 1},
    };
    for (const auto& c : cases) {
        ServerProgram program(c.args);
        EXPECT_EQ(program.waitExit(), c.status) << c.args[0];
    }
    ServerProgram rules({"--print-rules"});
    EXPECT_EQ(rules.firstLine(), "{");
    EXPECT_EQ(rules.waitExit(), 0);
    removeTree(dir);
}

} // namespace
} // namespace gx::test
