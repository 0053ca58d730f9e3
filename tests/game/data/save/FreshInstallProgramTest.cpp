// The program itself on a fresh data folder, started again and again as a
// player would: the records its first run writes must read back as records.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/TempFolder.h"

namespace gx::test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

class FreshInstallProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("fresh-install");
        ASSERT_FALSE(dir.empty());
        data = dir + "data/";
    }
    void TearDown() override { removeTree(dir); }

    // Runs the program headless on the data folder for some frames; its exit
    // status (-1 when it did not end by itself within 90 s) and its output.
    int launch(int number, std::string& err) {
        const std::string errPath = dir + "output-" + std::to_string(number) + ".txt";
        const pid_t child = fork();
        if (child == 0) {
            // The log goes to stdout, warnings and errors included: both
            // streams into one file.
            const int out = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            std::string program = GX_GAME_PROGRAM;
            std::vector<std::string> args = {program, "--headless", "--verbose", "--frames", "240", "--data-dir", data};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        int status = 0;
        int result = -1;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                err = readAll(errPath);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (WIFEXITED(status)) result = WEXITSTATUS(status);
        err = readAll(errPath);
        return result;
    }

    std::string dir;
    std::string data;
};

// The first run writes an empty one-time flag record; every later run must
// read it as the record it is: no save-loss dialog, nothing set aside as
// damaged and no damaged-file report.
TEST_F(FreshInstallProgramTest, LaunchAfterLaunchFindsNoDamagedRecord) {
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    for (int run = 1; run <= 3; ++run) {
        std::string err;
        ASSERT_EQ(launch(run, err), 0) << "run " << run << ":\n" << err;
        EXPECT_EQ(err.find("dialog waiting for an answer"), std::string::npos) << "run " << run << ":\n" << err;
        EXPECT_EQ(err.find("is damaged"), std::string::npos) << "run " << run << ":\n" << err;
        const std::vector<std::string> names = namesIn(data);
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names)
            EXPECT_EQ(name.find(".damaged-"), std::string::npos) << "run " << run << ": " << name;
        // The save layer's reports, as the verbose log shows them.
        EXPECT_EQ(err.find("File is Error"), std::string::npos) << "run " << run;
        EXPECT_EQ(err.find("File is Empty"), std::string::npos) << "run " << run;
        if (run == 1) {
            ASSERT_NE(std::find(names.begin(), names.end(), "gkdmmbb36ddk"), names.end())
                << "the first run writes the empty flag record";
            EXPECT_NE(err.find("File is Not Exist : gkdmmbb36ddk"), std::string::npos)
                << "the reports reach the log: the first run finds no flag record\n"
                << err;
        } else {
            EXPECT_EQ(err.find("File is Not Exist : gkdmmbb36ddk"), std::string::npos) << "run " << run;
        }
    }
}

} // namespace
} // namespace gx::test
