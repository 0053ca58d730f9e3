#include "gameserver/GameServerSupport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <vector>

extern char** environ;

namespace gx::test {
namespace {

using json = nlohmann::json;

// The program started with its arguments, its standard output on a pipe.
class Program {
public:
    explicit Program(std::vector<std::string> args) {
        args.insert(args.begin(), ZOMBIEHUNT_SERVER);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        _out = fds[0];
    }
    ~Program() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) ::close(_out);
    }

    // The first line of output, waiting at most a few seconds.
    std::string firstLine() {
        std::string line;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c;
            if (::read(_out, &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        return line;
    }

    // Sends the signal and returns the exit status (-1 when it does not end).
    int stop(int sig) {
        ::kill(_pid, sig);
        return waitExit();
    }
    int waitExit() {
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(50000);
        }
        return -1;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
};

TEST(ZombiehuntServerProgramTest, ServesWithItsOptionsAndKeepsTheStateAfterSigterm) {
    const std::string dir = makeTempDir("gameserver_program");
    std::ofstream(dir + "rules.json") << testRulesText();
    std::string url;
    {
        Program server({"--port", "0", "--state", dir + "state.json", "--rules", dir + "rules.json", "--clock-offset",
                        "86400", "--quiet"});
        std::string line = server.firstLine();
        ASSERT_EQ(line.rfind("zombiehunt-server listening on http://127.0.0.1:", 0), 0u) << line;
        url = line.substr(line.find("http://"));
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
    std::ifstream state(dir + "state.json");
    json saved = json::parse(state, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["users"].size(), 1u);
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
        {{"--listen", "0.0.0.0"}, 2},
        {{"--state"}, 2},
        {{"--rules", dir + "missing.json"}, 1},
        {{"--state", dir + "broken.json"}, 1},
        {{"--tls-cert", dir + "broken.json"}, 1},
    };
    for (const auto& c : cases) {
        Program program(c.args);
        EXPECT_EQ(program.waitExit(), c.status) << c.args[0];
    }
    Program rules({"--print-rules"});
    EXPECT_EQ(rules.firstLine(), "{");
    EXPECT_EQ(rules.waitExit(), 0);
    removeTree(dir);
}

} // namespace
} // namespace gx::test
