// Runs the built program headless into each scene it can reach, with the
// resource report on, and fails on any missing frame, file, sound, text or
// glyph. A scene joins the table below with the flags that reach it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace gx::test {
namespace {

struct ProgramRun {
    int exitCode = -1;  // 128 + signal when killed
    std::string output; // standard output and error, interleaved
};

// Runs the game program with the arguments and the test's environment, with
// GX_STRICT_RESOURCES replaced by `strictEnv` (or removed when empty). Gives
// up after two minutes.
ProgramRun runProgram(const std::vector<std::string>& args, const std::optional<std::string>& strictEnv) {
    ProgramRun run;
    std::vector<std::string> argStore = {GX_GAME_PROGRAM};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStore) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GX_STRICT_RESOURCES=", 20) != 0) envStore.emplace_back(*e);
    if (strictEnv) envStore.push_back("GX_STRICT_RESOURCES=" + *strictEnv);
    std::vector<char*> envp;
    for (std::string& entry : envStore) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    char buffer[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(&p, 1, 200) <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break; // end of output: the program closed it or ended
        run.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid)
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::vector<std::string> linesWith(const std::string& output, const std::string& needle) {
    std::vector<std::string> found;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.find(needle) != std::string::npos) found.push_back(line);
    return found;
}

// A scene the program can be started into: its id and the flags that take a
// freshly started program there.
struct SceneCase {
    const char* id;
    std::vector<std::string> flags;
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.id;
}

// The program starts on the main menu's splash; a new player is sent on to
// the kiosk, for which (until it is built) the loading scene brings a new
// menu. Each scene added later gets a row.
const SceneCase kScenes[] = {
    {"Start", {}},
    {"LoaderAndMenu", {"--frames", "300"}},
    // A first hunt in each area straight from a fresh install: the hunt holds
    // the area's first zombies, each drawn with the head of its own kind.
    {"SwampHunt", {"--frames", "60", "--level", "2"}},
    {"BeachHunt", {"--frames", "60", "--level", "40"}},
    {"LagoonHunt", {"--frames", "60", "--level", "66"}},
    {"SnowHunt", {"--frames", "60", "--level", "93"}},
    {"CityHunt", {"--frames", "60", "--level", "125"}},
};

// A data folder of its own for each run of the program.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dataDir = makeTempDir("smoke");
        ASSERT_FALSE(_dataDir.empty());
    }
    void TearDown() override { removeTree(_dataDir); }

    std::vector<std::string> baseArgs() const {
        const char* resources = std::getenv("GX_RESOURCES");
        return {"--headless", "--frames", "30", "--data-dir", _dataDir, "--resources", resources ? resources : ""};
    }

private:
    std::string _dataDir;
};

class SceneSmokeTest : public ProgramTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneSmokeTest, ReachesTheSceneWithNoMissingResource) {
    const SceneCase& scene = GetParam();
    std::vector<std::string> args = baseArgs();
    args.push_back("--strict-resources");
    args.insert(args.end(), scene.flags.begin(), scene.flags.end());
    const ProgramRun run = runProgram(args, std::nullopt);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : linesWith(run.output, "missing resource")) ADD_FAILURE() << scene.id << ": " << line;
    // The report was on: the program says so as it ends.
    EXPECT_EQ(linesWith(run.output, "resources: 0 missing").size(), 1u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSmokeTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.id); });

// The switch: the flag or the environment turns the report on; nothing else does.
struct SwitchCase {
    const char* name;
    bool flag;
    std::optional<std::string> env;
    bool strict;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class StrictSwitchTest : public ProgramTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StrictSwitchTest, FlagOrEnvironmentTurnsTheReportOn) {
    const SwitchCase& c = GetParam();
    std::vector<std::string> args = baseArgs();
    if (c.flag) args.push_back("--strict-resources");
    const ProgramRun run = runProgram(args, c.env);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(linesWith(run.output, "resources: 0 missing").size(), c.strict ? 1u : 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Switch, StrictSwitchTest,
                         ::testing::Values(SwitchCase{"Flag", true, std::nullopt, true},
                                           SwitchCase{"Environment", false, std::string("1"), true},
                                           SwitchCase{"Neither", false, std::nullopt, false},
                                           SwitchCase{"EnvironmentOff", false, std::string("0"), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneSmoke, UsageNamesTheSwitch) {
    const ProgramRun run = runProgram({"--help"}, std::nullopt);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--strict-resources"), std::string::npos) << run.output;
}

} // namespace
} // namespace gx::test
