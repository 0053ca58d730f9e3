// Writing screenshots: a failed write never removes or damages what already
// sits at the path, and leaves no temporary file behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "engine/platform/Screenshot.h"
#include "support/TempFolder.h"

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace screenshot_test {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("shot");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        chmod((dir + "shot.png").c_str(), 0644);
        removeTree(dir);
    }
    bool write(const std::string& path, int width = 4, int height = 2) {
        return writeScreenshotPNG(path, width, height, pixels);
    }
    void plant(const std::string& name, const std::string& content) {
        std::ofstream(dir + name, std::ios::binary) << content;
    }

    std::string dir;
    std::vector<unsigned char> pixels = std::vector<unsigned char>(4 * 2 * 4, 128);
};

TEST_F(ScreenshotTest, SuccessReplacesTheFileWholeAndLeavesNoTemporary) {
    plant("shot.png", "old picture");
    ASSERT_TRUE(write(dir + "shot.png"));
    const std::string png = readAll(dir + "shot.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"shot.png"});
}

TEST_F(ScreenshotTest, FailuresKeepWhatWasThere) {
    // A file that may not be written (even by a user who could).
    plant("shot.png", "read-only picture");
    ASSERT_EQ(chmod((dir + "shot.png").c_str(), 0444), 0);
    EXPECT_FALSE(write(dir + "shot.png"));
    EXPECT_EQ(readAll(dir + "shot.png"), "read-only picture");
    chmod((dir + "shot.png").c_str(), 0644);

    // Folders given as the path, empty or not.
    ASSERT_TRUE(std::filesystem::create_directory(dir + "empty"));
    EXPECT_FALSE(write(dir + "empty"));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "empty"));
    ASSERT_TRUE(std::filesystem::create_directory(dir + "full"));
    plant("full/inside.txt", "x");
    EXPECT_FALSE(write(dir + "full"));
    EXPECT_EQ(readAll(dir + "full/inside.txt"), "x");

    // Pixels that do not match the size.
    plant("sized.png", "keep me");
    EXPECT_FALSE(write(dir + "sized.png", 5, 2));
    EXPECT_EQ(readAll(dir + "sized.png"), "keep me");

    // A folder that does not exist.
    EXPECT_FALSE(write(dir + "missing/shot.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "missing"));

    std::vector<std::string> names = namesIn(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"empty", "full", "shot.png", "sized.png"}));
}

// The write itself fails half way (the process may not grow files beyond a
// few bytes): the picture already at the path stays whole.
TEST_F(ScreenshotTest, WriteFailingHalfWayKeepsTheOldFile) {
    plant("shot.png", "previous picture");
    pixels.assign(64 * 64 * 4, 0);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7919 >> 3);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = write(dir + "shot.png", 64, 64);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(dir + "shot.png"), "previous picture");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"shot.png"});
}

} // namespace screenshot_test
} // namespace gx::test
