// The debug console's commands over a socket pair: the console writes to one end, the test reads
// the other. Work the console defers runs on the next scheduler tick; simulated touches reach a
// touch listener through the director's GL view.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Console.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/system/FrameClock.h"
#include "support/BareGLView.h"
#include "support/GLTestContext.h"

namespace gx::test {
namespace {

// One touch as the listener saw it. Position and id are copied out at once, so the record does not
// depend on the Touch object after the callback.
struct TouchRecord {
    std::string phase;
    intptr_t id;
    float x, y;
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        // The manual clock replaces the real one before the director is first asked for, so time
        // in these tests does not depend on the machine.
        FrameClock::setInstance(&clock);
        director = Director::getInstance();
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        // The reading end never blocks: an empty read means nothing was sent.
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        console = new Console();
    }

    void TearDown() override {
        // The console goes first, while the descriptor it was given is still open.
        console->release();
        // The exit test sets this to -1 because the console has already closed that end.
        if (fds[0] >= 0) close(fds[0]);
        close(fds[1]);
        PoolManager::getInstance()->getCurrentPool()->clear();
        // Shutting down takes end(), a pass of the main loop and a cleared pool. At most two
        // rounds run, and hasInstance() is asked before each so that getInstance() is not called
        // once the director is gone.
        for (int i = 0; i < 2 && Director::hasInstance(); ++i) {
            Director::getInstance()->end();
            Director::getInstance()->mainLoop();
            PoolManager::getInstance()->getCurrentPool()->clear();
        }
        // The clock is a member of this fixture, so the global pointer to it must be dropped
        // before the fixture is destroyed, and after the last main loop pass.
        FrameClock::setInstance(nullptr);
    }

    // Runs the command on the console's end of the pair.
    void run(const std::string& name, const std::string& args = "") {
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(console->runCommand(fds[0], name, args)) << name;
    }

    // Everything sent so far.
    std::string received() {
        std::string out;
        char buffer[4096];
        for (;;) {
            // Reading consumes the bytes, so each call returns just what arrived since the
            // previous one. The loop ends on -1, when nothing is waiting, or on 0, when the other
            // end is closed. Appending by length keeps NUL bytes, which some answers contain.
            const ssize_t n = read(fds[1], buffer, sizeof(buffer));
            if (n <= 0) break;
            out.append(buffer, size_t(n));
        }
        return out;
    }

    // Runs the work the console handed to the main thread.
    void tick() { director->getScheduler()->update(1.0f / 60); }

    // A view whose frame is its design size, with a listener recording every touch.
    void installView() {
        view = new BareGLView();
        view->setFrameSize(200, 100);
        view->setDesignResolutionSize(200, 100, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        // Gives up the reference from new; from here on the director keeps the view alive, and the
        // member is a borrowed pointer that must not be used after the director ends.
        view->release();
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase. The phase is captured as a bare pointer, which is fine
        // for string literals because they live as long as the program.
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                for (Touch* t : touches)
                    touchesSeen.push_back(
                        {phase, intptr_t(t->getID()), t->getLocationInView().x, t->getLocationInView().y});
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // GL context thus outlives the director's shutdown in TearDown().
    GLTestContext gl{64, 64};
    ManualFrameClock clock{1000000};
    Director* director = nullptr;
    Console* console = nullptr;
    BareGLView* view = nullptr;
    int fds[2] = {-1, -1};
    std::vector<TouchRecord> touchesSeen;
};

TEST_F(ConsoleTest, HelpListsEveryCommandInNameOrderWithItsTabs) {
    run("help");
    const std::string out = received();
    // The length is given because the answer ends in a NUL byte, at which a plain string
    // conversion would stop: 21 visible and newline characters plus the NUL make 22.
    const std::string header("\nAvailable commands:\n\0", 22);
    ASSERT_EQ(out.compare(0, 22, header), 0);
    const std::string body = out.substr(22);
    EXPECT_EQ(body.find("\tallocator\t\tDisplay allocator diagnostics for all allocators\n"), 0u);
    EXPECT_NE(body.find("\tdirector\t\tdirector commands, type -h"), std::string::npos);
    EXPECT_NE(body.find("\texit\t\t\tClose connection to the console\n"), std::string::npos);
    EXPECT_NE(body.find("\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n"), std::string::npos);
    const std::string last = "\tversion\t\t\tprint version string \n";
    // The last match must start exactly its own length before the end, so nothing may follow the
    // version line.
    EXPECT_EQ(body.rfind(last), body.size() - last.size());

    std::vector<std::string> names;
    for (const auto& entry : console->getCommands()) names.push_back(entry.first);
    const std::vector<std::string> expected = {"allocator",  "config",  "debugmsg", "director",   "exit",
                                               "fileutils",  "fps",     "help",     "projection", "resolution",
                                               "scenegraph", "texture", "touch",    "upload",     "version"};
    // Compares the whole list, so adding or removing a command means updating it, in name order.
    EXPECT_EQ(names, expected);
    // Called directly because run() asserts that the command is known.
    EXPECT_FALSE(console->runCommand(fds[0], "nosuch", ""));
}

TEST_F(ConsoleTest, ImmediateAnswers) {
    // These commands answer within the call, without a tick. An empty expected text means the
    // command is accepted but sends nothing. The bad touch lines cover a missing number, a word in
    // place of a number, a doubled space and trailing letters after a number.
    const struct {
        const char* command;
        const char* args;
        std::string expected;
    } cases[] = {
        {"version", "", "gx-1.0.0\n"},
        {"debugmsg", "", "Debug message is: off\n"},
        {"fps", "", "FPS is: off\n"},
        {"fileutils", "x", "Unsupported argument: 'x'. Supported arguments: 'flush' or nothing"},
        {"texture", "y", "Unsupported argument: 'y'. Supported arguments: 'flush' or nothing"},
        {"projection", "4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"allocator", "",
         "allocator diagnostics not available. GX_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in gxConfig"},
        {"touch", "tap 10", "touch: invalid arguments.\n"},
        {"touch", "tap 10 abc", "touch: invalid arguments.\n"},
        {"touch", "tap 10  20", "touch: invalid arguments.\n"},
        {"touch", "tap 1.5x 2", "touch: invalid arguments.\n"},
        {"touch", "swipe 0 0 10", "touch: invalid arguments.\n"},
        {"touch", "", ""},
        {"director", "bogus", ""},
    };
    for (const auto& c : cases) {
        run(c.command, c.args);
        EXPECT_EQ(received(), c.expected) << c.command << " " << c.args;
    }
    run("director", "-h");
    const std::string directorHelp = received();
    // The exact byte count pins the whole help text, so any change of wording changes this number
    // too.
    EXPECT_EQ(directorHelp.size(), 329u);
    EXPECT_EQ(directorHelp.rfind("available director directives:\n", 0), 0u);
    run("touch", "help");
    const std::string touchHelp = received();
    EXPECT_EQ(touchHelp.size(), 132u);
    EXPECT_EQ(touchHelp.rfind("available touch directives:\n", 0), 0u);
}

TEST_F(ConsoleTest, DebugMessagesAreKeptOnlyWhileForwarding) {
    // Swaps in a sink that discards its text, so the messages below do not reach the normal
    // output.
    const LogSink saved = setLogSink([](const std::string&) {});
    log("before");
    run("debugmsg", "on");
    EXPECT_EQ(received(), "");
    EXPECT_TRUE(console->isForwardingDebugMessages());
    log("kept %d", 1);
    run("debugmsg", "off");
    log("after");
    // Restored before the assertions, since a failing ASSERT would leave the test and keep the
    // silent sink installed for later ones.
    setLogSink(saved);
    const std::vector<std::string> kept = console->getPendingDebugStrings();
    // Of the three messages only the one logged between on and off is kept. The text is searched
    // for, not compared whole, so that anything the log adds around it does not matter.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("kept 1"), std::string::npos);
}

TEST_F(ConsoleTest, ProjectionAndFpsAreReportedAndChangedOnTheNextTick) {
    director->setProjection(Director::Projection::_3D);
    run("projection");
    EXPECT_EQ(received(), "Current projection: 3d\n");
    director->setProjection(Director::Projection::CUSTOM);
    run("projection");
    EXPECT_EQ(received(), "Current projection: custom\n");

    run("projection", "2d");
    // Still custom: the command has only queued the change. Starting from custom also makes the
    // later switch to 2d visible.
    EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
    tick();
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);

    run("fps", "on");
    EXPECT_FALSE(director->isDisplayStats());
    tick();
    EXPECT_TRUE(director->isDisplayStats());
    run("fps");
    EXPECT_EQ(received(), "FPS is: on\n");
}

TEST_F(ConsoleTest, ResolutionReportAndChange) {
    installView();
    run("resolution");
    const std::string report = received();
    // Frame and design size are equal, so the view is unscaled and all three sizes read 200 x 100.
    // The policy is printed as the number of its enum value.
    EXPECT_EQ(report, "Window Size:\n\t200 x 100 (points)\n\t200 x 100 (pixels)\n\t200 x 100 (design resolution)\n"
                      "Resolution Policy: " +
                          std::to_string(int(ResolutionPolicy::SHOW_ALL)) +
                          "\nVisible Rect:\n\torigin: 0 x 0\n\tsize: 200 x 100\n");
    // Without three numbers, a size and a known policy nothing changes.
    for (const char* bad : {"100 abc", "100 50", "0 50 2", "100 50 9"}) {
        // The four lines fail for different reasons: a word for the height, no policy, a width of
        // zero, and a policy number that is not known.
        run("resolution", bad);
        EXPECT_EQ(received().rfind("Unsupported argument: '", 0), 0u) << bad;
        // A valid change would be applied on a tick, so checking the width before one would pass
        // even if the bad line had been accepted.
        tick();
        EXPECT_EQ(view->getDesignResolutionSize().width, 200) << bad;
    }
    run("resolution", "100 50 " + std::to_string(int(ResolutionPolicy::EXACT_FIT)));
    tick();
    EXPECT_EQ(view->getDesignResolutionSize().width, 100);
    EXPECT_EQ(view->getDesignResolutionSize().height, 50);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::EXACT_FIT);
}

TEST_F(ConsoleTest, TapAndSwipeQueueTouchesForTheNextTick) {
    installView();
    run("touch", "tap 10 20");
    // The touches wait for the tick, so the listener has seen nothing yet.
    EXPECT_TRUE(touchesSeen.empty());
    tick();
    ASSERT_EQ(touchesSeen.size(), 2u);
    EXPECT_EQ(touchesSeen[0].phase, "began");
    EXPECT_EQ(touchesSeen[1].phase, "ended");
    EXPECT_EQ(touchesSeen[0].x, 10);
    EXPECT_EQ(touchesSeen[0].y, 20);
    EXPECT_EQ(touchesSeen[1].x, 10);
    EXPECT_EQ(touchesSeen[1].y, 20);
    // Both phases must carry the same id, or the release would not belong to the press.
    EXPECT_EQ(touchesSeen[0].id, touchesSeen[1].id);

    // The record keeps growing across commands, so it is emptied before the next one is counted.
    touchesSeen.clear();
    run("touch", "swipe 0 0 10 4");
    tick();
    // One began, nine moves and one ended: x advances by 1 per step from 0 to 10, and the two end
    // points are sent as began and ended.
    ASSERT_EQ(touchesSeen.size(), 11u);
    EXPECT_EQ(touchesSeen.front().phase, "began");
    EXPECT_EQ(touchesSeen.front().x, 0);
    // Nine moves, x from 1 to 9, y growing by 4/10, 4/9, ... of the shrinking distance.
    float y = 0, dx = 10;
    for (int i = 1; i <= 9; ++i) {
        // Repeats the console's sum step by step: the first move gives y = 4/10 = 0.4, the second
        // 0.4 + 4/9, about 0.844. The order of the two lines matters, since dx must shrink after
        // it was used.
        y += 4 / dx;
        dx -= 1;
        EXPECT_EQ(touchesSeen[size_t(i)].phase, "moved") << i;
        EXPECT_FLOAT_EQ(touchesSeen[size_t(i)].x, float(i)) << i;
        // A small tolerance absorbs float rounding that adds up over the steps.
        EXPECT_NEAR(touchesSeen[size_t(i)].y, y, 1e-4) << i;
    }
    EXPECT_EQ(touchesSeen.back().phase, "ended");
    // The last touch carries the end point given in the command, not a point computed from the
    // steps.
    EXPECT_EQ(touchesSeen.back().x, 10);
    EXPECT_EQ(touchesSeen.back().y, 4);
}

TEST_F(ConsoleTest, SceneGraphAndDeferredReportsEndWithThePrompt) {
    Scene* scene = Scene::create();
    Node* child = Node::create();
    child->addChild(Node::create());
    scene->addChild(child);
    director->runWithScene(scene);
    // One pass of the main loop makes the scene the running one, which the report walks.
    director->mainLoop();
    // Throws away anything sent so far, so the next read holds just the report.
    received();

    run("scenegraph");
    EXPECT_EQ(received(), "");
    tick();
    const std::string out = received();
    EXPECT_EQ(out.rfind("\n ", 0), 0u) << out;
    // The number of dashes is the depth: none for the scene, one for its child, two for the
    // grandchild.
    EXPECT_NE(out.find("\n- "), std::string::npos) << out;
    EXPECT_NE(out.find("\n-- "), std::string::npos) << out;
    // The scene, its default camera, the child and the grandchild.
    EXPECT_NE(out.find("Total Nodes: 4\n> "), std::string::npos) << out;

    run("fileutils");
    tick();
    const std::string files = received();
    EXPECT_EQ(files.rfind("\nSearch Paths:\n", 0), 0u);
    EXPECT_NE(files.find("\nWriteble Path:\n" + FileUtils::getInstance()->getWritablePath() + "\n"), std::string::npos);
    // The prompt comes last, which tells a client that a deferred answer is complete.
    EXPECT_EQ(files.substr(files.size() - 2), "> ");

    run("config");
    tick();
    const std::string config = received();
    EXPECT_NE(config.find("gx-1.0.0"), std::string::npos);
    EXPECT_EQ(config.substr(config.size() - 2), "> ");
}

TEST_F(ConsoleTest, UploadWritesOnlyPlainNamesInsideTheWritableFolder) {
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    // The folder may not exist yet on a fresh machine, and the upload needs it in order to create
    // its file.
    std::filesystem::create_directories(folder);
    // Sends one upload and runs the command on it. Closing just the writing direction marks the
    // end of the data while this end can still read the answer. Nothing more can be sent on the
    // pair afterwards, so each further upload needs a new one.
    auto upload = [&](const std::string& stream) {
        ASSERT_EQ(write(fds[1], stream.data(), stream.size()), ssize_t(stream.size()));
        // The sending side ends, as a client that sent its line does.
        shutdown(fds[1], SHUT_WR);
        console->commandUpload(fds[0]);
    };

    // "hello world" in Base64, then an incomplete group that is dropped.
    upload("console-upload.txt aGVsbG8gd29ybGQ=QQ");
    // A successful upload is silent. The name ends at the space; the 16 characters up to "="
    // decode to 11 bytes, and the two left over form no full group of four.
    EXPECT_EQ(received(), "");
    const std::string path = folder + "console-upload.txt";
    // Opened as binary so the bytes are compared exactly as written.
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "hello world");
    std::filesystem::remove(path);

    const char forbidden[] = {':', '/', '\\', '?', '%', '*', '<', '>', '"', '|', '\r', '\n', '\t'};
    for (char c : forbidden) {
        // The previous upload ended this pair's sending side. The new descriptors go into the same
        // array, so TearDown() closes whichever pair is current.
        close(fds[0]);
        close(fds[1]);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string name = std::string("up") + c + "x.txt";
        upload(name + " aGVsbG8=");
        // Again an answer with its closing NUL: 27 characters and the NUL make 28.
        EXPECT_EQ(received(), std::string("upload: invalid file name!\n\0", 28)) << int(c);
        // Two ways of wrongly accepting the name are ruled out: dropping the character would give
        // upx.txt, and keeping just the part after it would give x.txt.
        EXPECT_FALSE(std::filesystem::exists(folder + "upx.txt")) << int(c);
        EXPECT_FALSE(std::filesystem::exists(folder + "x.txt")) << int(c);
    }

    // A parent reference is no plain name either.
    close(fds[0]);
    close(fds[1]);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    upload(".. aGVsbG8=");
    EXPECT_EQ(received(), std::string("upload: invalid file name!\n\0", 28));
}

TEST_F(ConsoleTest, ExitClosesTheClient) {
    // The descriptor has to be registered as a client first, so that the list checked below is
    // empty because exit removed it.
    console->addClient(fds[0]);
    run("exit");
    EXPECT_TRUE(console->getClients().empty());
    // The console's end is closed: the other end reads the end of the stream.
    char c;
    // On this non-blocking socket, 0 means the other end was closed, while an open but silent one
    // would give -1.
    EXPECT_EQ(read(fds[1], &c, 1), 0);
    // The console has closed this descriptor, and its number may be reused, so TearDown() must not
    // close it again.
    fds[0] = -1;
}

} // namespace
} // namespace gx::test
