#pragma once
// A game server started in a temporary folder and a small libcurl client
// that talks to it over loopback, shared by the game server tests.

#include "gameserver/GameRequestBodies.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/SampleProfile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace gx::test {

struct HttpResult {
    long status = 0;
    std::string body;
    nlohmann::json json; // the body parsed, or discarded when it is not JSON
};

// One transfer with libcurl; an empty method means GET.
HttpResult httpRequest(const std::string& method, const std::string& url, const std::string& body,
                       const std::string& contentType, const std::string& caFile = std::string());

// A file's whole content ("" when it cannot be read).
std::string readText(const std::string& path);

// A TCP connection to the port on 127.0.0.1, from a loopback address of its
// own (127.0.0.1 unless given); -1 when it fails.
int connectTo(uint16_t port, const char* from = nullptr);

// The state the database holds (committed), as the JSON document an export
// writes, with each account's orders in it ("orders"). Null when the
// database cannot be read.
nlohmann::json stateOnDisk(const std::string& statePath);

// A "/leaderboard" form: the score with its nonce, signed with the default
// salt as the game signs it.
std::string leaderboardForm(const std::string& player, const std::string& score, const std::string& nonce);

// The rules the tests start the server with (a chain of two events, a
// monthly card product, a gift, a notice, ...), as a rules file's text.
std::string testRulesText();

// The zombiehunt-server program started with these arguments, its standard
// output on a pipe (its standard error in the test's output with
// `showErrors`, otherwise dropped); killed with SIGKILL if it is still
// running when this goes.
class ServerProgram {
public:
    explicit ServerProgram(std::vector<std::string> args, bool showErrors = false);
    ~ServerProgram();
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;

    // The first line of its output, waiting at most `seconds`.
    std::string firstLine(int seconds = 10);
    // Sends the signal and returns the exit status (-1 when it does not end
    // within five seconds, or never started).
    int stop(int sig);
    int waitExit();

private:
    pid_t _pid = -1;
    int _out = -1;
};

class ServerFixture {
public:
    ServerFixture();
    ~ServerFixture();

    // Starts a server on the folder's state and rules files.
    bool start(gameserver::ServerOptions extra = {});
    void stop();
    gameserver::GameServer& server() { return *_server; }
    const std::string& dir() const { return _dir; }
    std::string statePath() const { return _dir + "state.db"; }
    std::string rulesPath() const { return _dir + "rules.json"; }

    HttpResult post(const std::string& path, const nlohmann::json& body);
    // Adds "sessionToken" and "gameId" to the members.
    HttpResult call(const std::string& path, const std::string& token,
                    nlohmann::json members = nlohmann::json::object());
    HttpResult get(const std::string& path);
    HttpResult postForm(const std::string& path, const std::string& form);

    // A new session: {user, sessionToken, accessToken}.
    nlohmann::json newSession(const std::string& accessToken = std::string());
    // A new session with a server account holding this many jewels.
    std::string newPlayer(long long jewels = 1000, nlohmann::json extra = nlohmann::json::object());
    // The server's day "%Y%m%d" as its clock reads now.
    std::string serverToday(const std::string& token);

private:
    std::string _dir;
    std::unique_ptr<gameserver::GameServer> _server;
};

} // namespace gx::test
