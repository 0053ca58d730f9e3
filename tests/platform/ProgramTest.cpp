// The program itself, run as a user would: its command line, its start-up
// checks and its exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempFolder.h"

namespace gx::test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1; // the exit status; -1 when killed or timed out
    bool timedOut = false;
    std::string out, err;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("program");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { removeTree(dir); }

    // Runs the program headless with these arguments, for at most 60 s.
    Outcome run(const std::vector<std::string>& args) { return wait(start(args, "")); }

    // A started program, its output files named by `tag`.
    struct Running {
        pid_t pid = -1;
        std::string outPath, errPath;
    };

    Running start(const std::vector<std::string>& args, const std::string& tag) {
        Running r;
        r.outPath = dir + "stdout" + tag + ".txt";
        r.errPath = dir + "stderr" + tag + ".txt";
        const std::string outPath = r.outPath, errPath = r.errPath;
        const pid_t child = fork();
        if (child == 0) {
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            setenv("GX_HEADLESS", "1", 1);
            setenv("GX_DATA_DIR", (dir + "data").c_str(), 1);
            std::vector<char*> argv;
            std::string program = GX_GAME_PROGRAM;
            argv.push_back(&program[0]);
            std::vector<std::string> copy = args;
            for (auto& a : copy) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        r.pid = child;
        return r;
    }

    // Waits at most `seconds` for a started program to end (then kills it).
    Outcome wait(const Running& r, int seconds = 60) {
        Outcome o;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (waitpid(r.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(r.pid, SIGKILL);
                waitpid(r.pid, &status, 0);
                o.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!o.timedOut && WIFEXITED(status)) o.status = WEXITSTATUS(status);
        o.out = readAll(r.outPath);
        o.err = readAll(r.errPath);
        return o;
    }

    std::string dir;
};

TEST_F(ProgramTest, UnknownOrMisspelledOptionsPrintTheUsageAndExitWithTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--frame", "3"}, {"-x"}, {"--headless", "--frames", "1", "--screen-shot=a.png"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome o = run(args);
        EXPECT_FALSE(o.timedOut);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(args.back().substr(0, args.back().find('='))), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Usage:"), std::string::npos) << o.err;
    }
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--verbose"), std::string::npos) << help.out;
}

TEST_F(ProgramTest, FoldersAreCheckedAtStart) {
    std::ofstream(dir + "afile") << "x";
    ASSERT_TRUE(std::filesystem::create_directory(dir + "resources"));
    struct Case {
        std::vector<std::string> args;
        const char* mentions; // in the message
    };
    const std::vector<Case> cases = {
        {{"--resources", dir + "no-such-folder"}, "no-such-folder"},
        {{"--resources=" + dir + "afile"}, "afile"},
        {{"--data-dir", dir + "afile"}, "afile"},
        {{"--data-dir", dir + "afile/below"}, "afile/below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--headless", "--frames", "1"});
        const Outcome o = run(args);
        EXPECT_FALSE(o.timedOut);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
    }
    // Good folders (a data folder not there yet is made) start the game.
    const Outcome good =
        run({"--resources", dir + "resources", "--data-dir", dir + "saves/new", "--headless", "--frames", "1"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir + "saves/new"));
}

TEST_F(ProgramTest, ScreenshotResultIsTheExitStatus) {
    const Outcome ok = run({"--headless", "--frames", "2", "--size", "32x16", "--screenshot", dir + "ok.png"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(readAll(dir + "ok.png").substr(1, 3), "PNG");

    ASSERT_TRUE(std::filesystem::create_directory(dir + "folder"));
    std::ofstream(dir + "locked.png") << "keep";
    ASSERT_EQ(chmod((dir + "locked.png").c_str(), 0444), 0);
    for (const std::string& target : {dir + "folder", dir + "locked.png", dir + "missing/shot.png"}) {
        SCOPED_TRACE(target);
        const Outcome o = run({"--headless", "--frames", "1", "--size", "32x16", "--screenshot", target});
        EXPECT_FALSE(o.timedOut);
        EXPECT_NE(o.status, 0);
        EXPECT_NE(o.status, -1);
        EXPECT_NE(o.err.find("screenshot"), std::string::npos) << o.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir + "folder"));
    EXPECT_EQ(readAll(dir + "locked.png"), "keep");
    chmod((dir + "locked.png").c_str(), 0644);
}

TEST_F(ProgramTest, VerboseRunsWithDebugLines) {
    const Outcome o = run({"--verbose", "--headless", "--frames", "1"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("debug: "), std::string::npos) << o.out;
}

// The number of lines of the output that hold the text.
int countLines(const std::string& output, const std::string& text) {
    std::istringstream in(output);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

TEST_F(ProgramTest, StartsOnTheSplashThenANewPlayerGoesToTheKiosk) {
    // Two seconds in: the title's splash, the menu not revealed yet.
    const Outcome splash =
        run({"--headless", "--verbose", "--frames", "120", "--size", "1136x640", "--screenshot", dir + "splash.png"});
    EXPECT_EQ(splash.status, 0) << splash.err;
    EXPECT_EQ(countLines(splash.out, "main menu: built, splash first"), 1) << splash.out;
    // Frames keep to the wall clock: on a loaded machine 120 frames may
    // outlast the splash's three seconds.
    const bool splashStillUp = countLines(splash.out, "main menu: a new player") == 0;

    // Five seconds in: a new player was sent on to the kiosk, which the
    // loading scene built; no menu stands in for it any more.
    const Outcome menu =
        run({"--headless", "--verbose", "--frames", "300", "--size", "1136x640", "--screenshot", dir + "menu.png"});
    EXPECT_EQ(menu.status, 0) << menu.err;
    EXPECT_EQ(countLines(menu.out, "main menu: a new player starts in the kiosk"), 1) << menu.out;
    EXPECT_EQ(countLines(menu.out, "scene 3: not built yet"), 0) << menu.out;
    EXPECT_EQ(countLines(menu.out, "main menu: built, shown at once"), 0) << menu.out;
    // The pictures differ: the splash covers the menu's background.
    const std::string first = readAll(dir + "splash.png"), second = readAll(dir + "menu.png");
    EXPECT_EQ(first.substr(1, 3), "PNG");
    EXPECT_EQ(second.substr(1, 3), "PNG");
    if (splashStillUp) {
        EXPECT_NE(first, second);
    }
}

// Two copies of the game on one data folder would save over each other's
// files. The second copy says the folder is in use and stops before it
// touches a saved file; the first plays on, and once it has ended the folder
// is free again.
TEST_F(ProgramTest, ASecondCopyOnTheSameDataFolderSaysSoAndStops) {
    const std::string data = dir + "data/";
    // The first copy: long enough to outlive the second.
    const Running first = start({"--headless", "--verbose", "--frames", "100000", "--size", "64x36"}, "1");
    // It is up once its menu is built on its saved data.
    const auto up = [&first] { return readAll(first.outPath).find("main menu: built") != std::string::npos; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!up() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(up()) << readAll(first.errPath);
    const Outcome second = run({"--headless", "--verbose", "--frames", "60", "--size", "64x36"});
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(data), std::string::npos) << "names the folder: " << second.err;
    // It stopped before the game's start-up, which reads and writes there.
    EXPECT_EQ(second.out.find("saved data in"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("main menu"), std::string::npos) << second.out;

    // The first copy is still running, unharmed; ended, it frees the folder.
    int status = 0;
    EXPECT_EQ(waitpid(first.pid, &status, WNOHANG), 0) << "the first copy ended";
    kill(first.pid, SIGKILL);
    waitpid(first.pid, &status, 0);
    const Outcome third = run({"--headless", "--frames", "2", "--size", "64x36"});
    EXPECT_EQ(third.status, 0) << third.err;

    // Another folder is another game: two copies run side by side.
    const Running other = start({"--headless", "--frames", "100000", "--size", "64x36"}, "2");
    const Outcome elsewhere = run({"--headless", "--frames", "2", "--size", "64x36", "--data-dir", dir + "other"});
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
    kill(other.pid, SIGKILL);
    waitpid(other.pid, &status, 0);
}

} // namespace
} // namespace gx::test
