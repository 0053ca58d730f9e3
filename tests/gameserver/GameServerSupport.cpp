/*
 * Drives the game server for tests in two ways: inside the test process through a fixture, or as a
 * separate program whose output and exit the test watches. The fixture owns a temporary folder
 * holding the rules and the default state file; its request helpers build JSON or form bodies and
 * all end in one libcurl call to the running server, so start has to come before them. A test can
 * also look past the HTTP replies by exporting the stored state to JSON, or open a bare socket for
 * traffic that libcurl would not send.
 */
#include "gameserver/GameServerSupport.h"

#include "support/TempFolder.h"
#include "tools/gameserver/StateImport.h"
#include "tools/gameserver/store/SqliteStore.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// Handed to posix_spawn, so the server program runs with the test's own environment.
extern char** environ;

namespace gx::test {

using json = nlohmann::json;

namespace {

// libcurl may call this several times for one reply, so it appends. Returning anything other than
// the size received would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Two activities: a chain of two events (the second paying pieces), an event
// whose condition the server counts (jewels spent), and a fixed event.
const char* const kRules = R"({
  "tenAwardJewels": 2,
  "monthlyCard": {"dailyJewels": 10, "days": 30},
  "designations": {"designation0001": 5, "designation0002": 7},
  "bossRewards": {"map1": {"jewels": 20}, "map4": {"jewels": 50, "pieces": {"piece0003": 10}}},
  "pieceExchange": {"piece0001": 3, "piece0002": 3, "piece0003": 3, "piece0004": 3},
  "pieceGetMax": 50,
  "products": {"product0001": {"price": 80}, "card": {"price": 300, "monthlyCard": true}},
  "gifts": [{"id": "gift0001", "rem_from_sale_ts": "20991231235959"}],
  "notice": "<fontname \"FZY4JW.TTF\">欢迎</fontname>",
  "activities": [
    {"id": "60", "name": "Pieces", "cycle_config": "", "cycle_type": "0", "description": "collect",
     "events": [
       {"id": "event0101", "description": "first", "preEventId": "void",
        "award": "[{\"type\": 5, \"num\": 15}]", "condition": "{\"type\": 14, \"standard\": 1}"},
       {"id": "event0102", "description": "second", "preEventId": "event0101",
        "award": "{\"type\": 6, \"subType\": 2, \"num\": 4}", "condition": "{\"type\": 14, \"standard\": 1}"}
     ]},
    {"id": "10", "name": "Spend", "cycle_config": "", "cycle_type": "0", "description": "spend",
     "events": [
       {"id": "event0201", "description": "spend 100", "preEventId": "void",
        "award": "[{\"type\": 5, \"num\": 30}]", "condition": "{\"type\": 3, \"standard\": 100}"}
     ]}
  ],
  "fixedActivity": [
    {"id": "70", "name": "Fixed", "cycle_config": "", "cycle_type": "0", "description": "",
     "events": [
       {"id": "event0019", "description": "level 10", "preEventId": "void",
        "award": "[{\"type\": 5, \"num\": 8}, {\"type\": 4, \"num\": 1000}]", "condition": "{\"type\": 6, \"standard\": 10}"}
     ]}
  ],
  "adLimits": {"limitPerDayMap": 10}
})";

} // namespace

// The status is set only when the transfer completes; after a failure the body may still hold
// whatever part had arrived. The request body is sent for POST only.
HttpResult httpRequest(const std::string& method, const std::string& url, const std::string& body,
                       const std::string& contentType, const std::string& caFile) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) return result;
    curl_slist* headers = nullptr;
    if (!contentType.empty()) headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps a proxy named in the environment from taking requests meant for a local server.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    if (method == "POST") {
        // libcurl keeps this pointer rather than copying the text, so the body must live until the
        // transfer is over. The explicit size below lets a body with zero bytes go out whole.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    } else if (!method.empty() && method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // With exceptions off, a reply that is not JSON gives a discarded value instead of throwing,
    // so tests can send requests that get plain text or nothing back.
    result.json = json::parse(result.body, nullptr, false);
    return result;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int connectTo(uint16_t port, const char* from) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Returns null when the database can't be opened, exported or parsed. The export goes to a scratch
// file beside the state and is deleted once read.
json stateOnDisk(const std::string& statePath) {
    // Another connection to the database beside a server that may be
    // writing it: it sees the last commit.
    std::string error;
    auto db = gameserver::store::openSqliteStore(statePath, error);
    if (!db) return json();
    const std::string exported = statePath + ".seen.json";
    const bool ok = gameserver::exportState(*db, exported, error);
    db->close();
    json state = ok ? json::parse(readText(exported), nullptr, false) : json();
    std::remove(exported.c_str());
    if (!state.is_object()) return json();
    // The orders in their accounts, as the routes see them.
    const json orders = state.value("orders", json::object());
    // Orders are exported apart from the users: {"u1": {"o1": X}} under "orders" ends up as
    // users.u1.account.orders.o1. Users without an account are passed over.
    for (const auto& byUser : orders.items()) {
        json& user = state["users"][byUser.key()];
        if (!user.is_object() || !user["account"].is_object()) continue;
        for (const auto& order : byUser.value().items()) user["account"]["orders"][order.key()] = order.value();
    }
    for (auto& user : state["users"])
        if (user["account"].is_object() && !user["account"].contains("orders"))
            user["account"]["orders"] = json::object();
    state.erase("orders");
    return state;
}

// The values are joined without percent-encoding, so they must not contain characters such as '&',
// '+' or '%'. The digest covers the same raw values.
std::string leaderboardForm(const std::string& player, const std::string& score, const std::string& nonce) {
    return "player=" + player + "&score=" + score + "&nonce=" + nonce +
           "&hash=" + gameserver::leaderboardDigest(player, score, nonce, gameserver::kDefaultLeaderboardSalt);
}

ServerProgram::ServerProgram(std::vector<std::string> args, bool showErrors) {
    args.insert(args.begin(), ZOMBIEHUNT_SERVER);
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, so the program's path has to be inserted
    // before they are gathered and the vector left alone afterwards.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (!showErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The path is used as given, without a PATH search. A failed spawn leaves -1, which stop,
    // waitExit and the destructor take as no process.
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // Only the read end is kept: with the parent's write end closed, firstLine sees the end of the
    // output when the program exits instead of waiting out its time.
    _out = fds[0];
}

ServerProgram::~ServerProgram() {
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    if (_out >= 0) ::close(_out);
}

// Reads one byte at a time so that nothing after the newline is consumed. At the deadline or the
// end of the output it returns what it has, possibly an empty string. Each poll lasts at most 100
// ms, so the deadline is noticed soon after it passes.
std::string ServerProgram::firstLine(int seconds) {
    std::string line;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{_out, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        if (::read(_out, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

int ServerProgram::stop(int sig) {
    // No process of ours: a pid of -1 would signal every process we may.
    if (_pid <= 0) return -1;
    ::kill(_pid, sig);
    return waitExit();
}

// Gives the exit code, or 128 plus the signal number: a program ended by SIGKILL (9) gives 137. If
// it is still running after five seconds the result is -1 and the pid is kept, so the destructor
// can kill it.
int ServerProgram::waitExit() {
    if (_pid <= 0) return -1;
    // Looked at every millisecond for up to five seconds: the tests time
    // the exit, and a coarser look adds its own step (and a loaded machine's
    // oversleep of it) to every figure.
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            // The process is reaped and its pid may be reused, so it must not be signalled again.
            _pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        ::usleep(1000);
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

std::string testRulesText() {
    return kRules;
}

ServerFixture::ServerFixture() : _dir(makeTempDir("gameserver")) {
    // The temporary stream closes at the end of this statement, so the rules are fully written
    // before a server reads them.
    std::ofstream(rulesPath()) << kRules;
}

// The server goes first, as it works on files in the folder being removed.
ServerFixture::~ServerFixture() {
    stop();
    removeTree(_dir);
}

// Any running server is destroyed before the new one is made. The folder stays, so a second start
// with the default paths opens the same state file, which lets a test restart the server.
bool ServerFixture::start(gameserver::ServerOptions options) {
    stop();
    if (options.stateFile.empty()) options.stateFile = statePath();
    if (options.rulesFile.empty()) options.rulesFile = rulesPath();
    _server = std::make_unique<gameserver::GameServer>(options);
    return _server->start();
}

void ServerFixture::stop() {
    _server.reset();
}

// Adds the slash itself, so paths here read "account/new"; get and postForm need theirs to begin
// with one.
HttpResult ServerFixture::post(const std::string& path, const json& body) {
    return httpRequest("POST", _server->baseUrl() + "/" + path, body.dump(), "application/json; charset=utf-8");
}

// Overwrites any "sessionToken" or "gameId" in `members`, which is a copy, so the caller's value
// is unchanged.
HttpResult ServerFixture::call(const std::string& path, const std::string& token, json members) {
    members["sessionToken"] = token;
    members["gameId"] = "0001";
    return post(path, members);
}

HttpResult ServerFixture::get(const std::string& path) {
    return httpRequest("GET", _server->baseUrl() + path, "", "");
}

HttpResult ServerFixture::postForm(const std::string& path, const std::string& form) {
    return httpRequest("POST", _server->baseUrl() + path, form, "application/x-www-form-urlencoded");
}

json ServerFixture::newSession(const std::string& accessToken) {
    return post("newSession", newSessionBody(accessToken)).json;
}

// Members of `extra` replace the default ones whole: {"cum_charge": 80} takes the place of the 0,
// and a nested object is not merged. The reply to "account/new" is not checked, but a session
// reply that is not a JSON object throws.
std::string ServerFixture::newPlayer(long long jewels, json extra) {
    std::string token = newSession().value("sessionToken", "");
    json body = newAccountBody(jewels, true);
    for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
    call("account/new", token, body);
    return token;
}

// The first eight characters of the server's time, so "20300102030405" gives "20300102". Asking
// the server keeps a test on its day rather than the test's own clock. A reply without "sysTime"
// gives an empty string.
std::string ServerFixture::serverToday(const std::string& token) {
    return call("sysTime", token).json.value("sysTime", "").substr(0, 8);
}

} // namespace gx::test
