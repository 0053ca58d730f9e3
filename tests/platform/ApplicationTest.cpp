/*
 * Checks the application object from command line to main loop: parsing flags, checking and
 * applying the launch folders, reporting the language, and running frames until a limit or a quit
 * request. The loop tests use a small application whose launch hook installs a frame function that
 * records a manual clock, so frame timing is exact and needs no real time. The application
 * instance, frame caller, clock, log level, folders and locale are process-wide. Tests that change
 * them must therefore put them back or destroy them, or later tests would see the leftovers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/platform/Application.h"
#include "engine/system/Device.h"
#include "engine/system/FrameClock.h"
#include "engine/platform/linux/DirectorCaller.h"
#include "support/TempFolder.h"

using gx::Application;
using gx::LaunchOptions;

namespace {

// An application whose launch installs a frame function that only records the clock, so the
// loop runs without a director.
class LoopApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        // Counted before the refusal check, so a refused launch still shows as one attempt.
        // Refusing returns before the frame caller is first requested, which lets a test check
        // that none was created.
        ++launches;
        if (!launchResult) return false;
        gx::DirectorCaller* caller = gx::DirectorCaller::getInstance();
        caller->setAnimationInterval(interval);
        // The function captures this application, so the caller must not run it after the
        // application is gone. The loop tests check that run() leaves no caller behind.
        caller->setFrameFunction([this] {
            int64_t now = 0;
            gx::FrameClock::getInstance()->now(now);
            frameTimes.push_back(now);
            // Zero turns this off. Testing for equality asks to quit once only, although one more
            // frame follows the request.
            if (quitAtFrame > 0 && static_cast<int>(frameTimes.size()) == quitAtFrame) quit();
        });
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    bool launchResult = true;
    double interval = 1.0 / 60;
    int quitAtFrame = 0;
    int launches = 0;
    std::vector<int64_t> frameTimes;
};

class ApplicationLoopTest : public ::testing::Test {
protected:
    // Installs the manual clock and drops any caller left by an earlier test, so each loop starts
    // fresh.
    void SetUp() override {
        gx::FrameClock::setInstance(&clock);
        gx::DirectorCaller::destroy();
    }
    void TearDown() override {
        // The caller goes first, while the clock is still installed. The clock is a member of this
        // fixture, so the global pointer to it must be cleared before the fixture is destroyed.
        gx::DirectorCaller::destroy();
        gx::FrameClock::setInstance(nullptr);
    }
    gx::ManualFrameClock clock{0};
};

TEST(Application, InstanceIsTheLastConstructedAndClearedOnDestruction) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        LoopApp app;
        // Construction alone registers the instance; run() is not needed. The check for null
        // before this block holds only if no other application is alive.
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.getTargetPlatform(), gx::ApplicationProtocol::Platform::OS_LINUX);
        EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, LanguageCodeBufferFollowsTheLocale) {
    LoopApp app;
    const char* old = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the pointer getenv returned. The pointer itself is kept
    // only to tell an unset variable from an empty one when restoring.
    std::string saved = old ? old : "";
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    EXPECT_STREQ(app.getCurrentLanguageCode(), "pt");
    EXPECT_EQ(app.getCurrentLanguage(), gx::LanguageType::PORTUGUESE);
    setenv("LC_ALL", "zh-Hans", 1);
    const char* code = app.getCurrentLanguageCode();
    EXPECT_STREQ(code, "zh");
    EXPECT_EQ(app.getCurrentLanguage(), gx::LanguageType::CHINESE);
    // The code and the language can disagree: "sv" is reported as it stands, while the language
    // value falls back to ENGLISH. The code ends at the first '_' or '-', as in "pt_BR.UTF-8" and
    // "zh-Hans".
    setenv("LC_ALL", "sv_SE", 1);
    EXPECT_STREQ(app.getCurrentLanguageCode(), "sv");
    EXPECT_EQ(app.getCurrentLanguage(), gx::LanguageType::ENGLISH);
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(ApplicationCommandLine, ReadsPlatformFlagsAndLeavesTheRest) {
    struct Case {
        std::vector<const char*> args;
        bool valid;
        bool headless;
        long frames;
        const char* dataDir;
        int width, height;
    };
    // A value may follow its flag as the next argument or after '='. Frames is -1 when not given,
    // which keeps it apart from a real limit of 0. Plain words such as "level3" pass, but an
    // unknown dash option makes the whole line invalid. Names must match exactly, so "--frame" and
    // "--Headless" fail, while the size separator may be 'x' or 'X'. Numbers must be complete and
    // in range: "12abc", "-3" and a zero width are refused.
    const Case cases[] = {
        {{"game"}, true, false, -1, "", 0, 0},
        {{"game", "--headless"}, true, true, -1, "", 0, 0},
        {{"game", "--frames", "120", "--headless"}, true, true, 120, "", 0, 0},
        {{"game", "--frames=0"}, true, false, 0, "", 0, 0},
        {{"game", "--data-dir", "/tmp/save"}, true, false, -1, "/tmp/save", 0, 0},
        {{"game", "--data-dir=rel/save", "--size", "800x600"}, true, false, -1, "rel/save", 800, 600},
        {{"game", "level3", "--size=1024X768"}, true, false, -1, "", 1024, 768},
        {{"game", "--verbose", "--headless"}, true, true, -1, "", 0, 0},
        {{"game", "--unknown", "x", "--size=1024X768"}, false, false, -1, "", 0, 0},
        {{"game", "--frame", "3"}, false, false, -1, "", 0, 0},
        {{"game", "--frames=2", "-f"}, false, false, -1, "", 0, 0},
        {{"game", "--Headless"}, false, false, -1, "", 0, 0},
        {{"game", "--frames"}, false, false, -1, "", 0, 0},
        {{"game", "--frames", "ten"}, false, false, -1, "", 0, 0},
        {{"game", "--frames", "-3"}, false, false, -1, "", 0, 0},
        {{"game", "--frames", "12abc"}, false, false, -1, "", 0, 0},
        {{"game", "--data-dir="}, false, false, -1, "", 0, 0},
        {{"game", "--size", "800"}, false, false, -1, "", 0, 0},
        {{"game", "--size", "0x600"}, false, false, -1, "", 0, 0},
        {{"game", "--size", "99999x600"}, false, false, -1, "", 0, 0},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const char* a : c.args) joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        // The vector has no null entry after its last argument, so the parser must stop at the
        // given count.
        LaunchOptions o = Application::parseCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(o.valid, c.valid) << o.error;
        // For a refused line only the presence of an error text matters; the remaining fields are
        // not compared.
        if (!c.valid) {
            EXPECT_FALSE(o.error.empty());
            continue;
        }
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_EQ(o.frames, c.frames);
        EXPECT_EQ(o.dataDir, c.dataDir);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
    }
    const char* args[] = {"game", "--screenshot=/tmp/shot.png"};
    EXPECT_EQ(Application::parseCommandLine(2, args).screenshot, "/tmp/shot.png");
    const char* resources[] = {"game", "--resources", "/opt/res", "--headless"};
    EXPECT_EQ(Application::parseCommandLine(4, resources).resources, "/opt/res");
    const char* emptyResources[] = {"game", "--resources="};
    EXPECT_FALSE(Application::parseCommandLine(2, emptyResources).valid);
    const char* misspelt[] = {"game", "--headless", "--frame", "3"};
    // The message has to name the option that was wrong, not merely say that parsing failed.
    EXPECT_NE(Application::parseCommandLine(4, misspelt).error.find("--frame"), std::string::npos);
    const char* verbose[] = {"game", "--verbose"};
    EXPECT_TRUE(Application::parseCommandLine(2, verbose).verbose);
    // The same array with a count of one: "--verbose" lies beyond the count and must be ignored.
    EXPECT_FALSE(Application::parseCommandLine(1, verbose).verbose);
    const char* help[] = {"game", "-h"};
    EXPECT_TRUE(Application::parseCommandLine(2, help).help);
}

// --verbose turns on debug lines; the level is put back afterwards.
TEST(ApplicationCommandLine, VerboseSetsTheDebugLevel) {
    const gx::LogLevel saved = gx::getLogLevel();
    // Starts from Info so that the change to Debug is visible even if the level was already Debug.
    gx::setLogLevel(gx::LogLevel::Info);
    const char* args[] = {"game", "--verbose"};
    LoopApp app;
    app.applyLaunchOptions(Application::parseCommandLine(2, args));
    EXPECT_EQ(gx::getLogLevel(), gx::LogLevel::Debug);
    gx::setLogLevel(saved);
}

// The folders named on the command line are checked before the game starts.
TEST(ApplicationCommandLine, LaunchFoldersAreChecked) {
    const std::string dir = gx::test::makeTempDir("launch");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "file") << "x";
    ASSERT_TRUE(std::filesystem::create_directory(dir + "res"));
    ASSERT_TRUE(std::filesystem::create_directory(dir + "locked"));
    // Mode 0555 allows listing and entering the folder but not writing, which makes it unusable
    // for saves.
    ASSERT_EQ(chmod((dir + "locked").c_str(), 0555), 0);
    struct Case {
        std::string resources, dataDir;
        bool ok;
    };
    // The two folders follow different rules. Resources must already exist as a folder, while a
    // missing data folder is created along with its parents. "file/below" fails because a regular
    // file stands where a parent folder is needed.
    std::vector<Case> cases = {
        {"", "", true},
        {dir + "res", "", true},
        {dir + "res/", dir + "saves/deep", true}, // a missing data folder is made
        {dir + "missing", "", false},
        {dir + "file", "", false},
        {"", dir + "file", false},
        {"", dir + "file/below", false},
    };
    // Permissions do not hold back the superuser.
    if (geteuid() != 0) cases.push_back({"", dir + "locked", false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources + " | " + c.dataDir);
        LaunchOptions options;
        options.resources = c.resources;
        options.dataDir = c.dataDir;
        std::string error;
        EXPECT_EQ(Application::checkLaunchFolders(options, error), c.ok) << error;
        // The error text must be filled exactly when the check fails, so a success must not leave
        // a message behind.
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir + "saves/deep"));
    chmod((dir + "locked").c_str(), 0755);
    gx::test::removeTree(dir);
}

TEST_F(ApplicationLoopTest, LaunchRefusedStartsNoLoop) {
    LoopApp app;
    app.launchResult = false;
    // A refused launch still returns 0 from run(), so the exit code alone does not reveal it; the
    // frame count does.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(app.getFramesRun(), 0);
    EXPECT_EQ(gx::DirectorCaller::peekInstance(), nullptr);
}

TEST_F(ApplicationLoopTest, FrameLimitRunsThatManyFramesAtTheIntervalThenEnds) {
    struct Case {
        double interval;
        long frames;
        int64_t spacing;
    };
    // The spacing is in microseconds, rounded up. Rounding must not build up over the run: sixty
    // steps of 16667 would end at 1000020 and sixty of 16666 at 999960, yet frame 60 has to read
    // exactly 1000000.
    const Case cases[] = {{1.0 / 60, 60, 16667}, {1.0 / 30, 30, 33334}, {0.25, 4, 250000}, {1.0 / 60, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        gx::DirectorCaller::destroy();
        // The previous case moved the clock on, so it is set back to zero for the absolute times
        // checked below.
        clock.set(0);
        LoopApp app;
        app.interval = c.interval;
        app.setFrameLimit(c.frames);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.launches, 1);
        // The limit, plus the one frame in which the director is purged.
        ASSERT_EQ(app.frameTimes.size(), static_cast<size_t>(c.frames + 1));
        EXPECT_EQ(app.getFramesRun(), c.frames + 1);
        // With a limit of 0 only the purge frame is recorded, so there is no last limited frame or
        // second frame to index.
        if (c.frames > 0) {
            EXPECT_EQ(app.frameTimes[c.frames - 1], 1000000); // one second of frames
            EXPECT_LE(app.frameTimes[1] - app.frameTimes[0], c.spacing);
        }
        EXPECT_EQ(gx::DirectorCaller::peekInstance(), nullptr);
    }
}

TEST_F(ApplicationLoopTest, QuitFromInsideAFrameEndsTheLoop) {
    LoopApp app;
    app.quitAtFrame = 3;
    EXPECT_EQ(app.run(), 0);
    // Quit is asked for in the third frame. That frame finishes and the purge frame follows, which
    // makes four.
    EXPECT_EQ(app.frameTimes.size(), 4u);
    EXPECT_TRUE(app.isQuitRequested());
}

// The program's --resources and --data-dir flags move where the file utilities read and write.
TEST(ApplicationCommandLine, FolderFlagsReachTheFileUtilities) {
    // Both settings are static and outlive the application object, so they are saved here and
    // restored at the end.
    const std::string oldRoot = gx::FileUtilsLinux::getResourceRoot();
    const std::string oldData = gx::Device::getDataDirOverride();
    const char* args[] = {"game", "--resources=/opt/zh/res", "--data-dir", "/var/tmp/zh-saves"};
    LoopApp app;
    app.applyLaunchOptions(Application::parseCommandLine(4, args));
    // Neither folder was given with a trailing slash, one is added so that file names can be
    // appended directly. The two flags also cover both ways of passing a value.
    EXPECT_EQ(gx::FileUtilsLinux::getResourceRoot(), "/opt/zh/res/");
    EXPECT_EQ(gx::FileUtilsLinux::getDefaultWritablePath(), "/var/tmp/zh-saves/");
    gx::FileUtilsLinux::setResourceRoot(oldRoot);
    gx::FileUtilsLinux::setDataDirectory(oldData);
}

} // namespace
