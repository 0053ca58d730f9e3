// Start-up and life cycle: the resource set and design resolution chosen from
// the window, the search paths and frame rate, and the order in which the
// platform side relays background, foreground, activity, termination, resize
// and memory warnings to the game.

#include <gtest/gtest.h>

#include "engine/base/EventCustom.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/core/shell/AppTestSupport.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/LocalNotifications.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/OnlineSettings.h"
#include "platform/AppController.h"
#include "platform/RootViewController.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

TEST(StartUpChoice, WindowHeightChoosesTheResourceSet) {
    struct Case {
        float height;
        const char* folder;
        float scale;
    };
    // The border lies between 921.6, which still takes the scale 1 set, and 922, which takes scale
    // 2. The folder and the scale change together.
    for (const Case& c : std::vector<Case>{{1536, "resources-ipadhd", 2},
                                           {922, "resources-ipadhd", 2},
                                           {921.6f, "resources-hd", 1},
                                           {750, "resources-hd", 1},
                                           {640, "resources-hd", 1}}) {
        const AppDelegate::ResourceChoice choice = AppDelegate::chooseResources(c.height);
        EXPECT_EQ(choice.folder, c.folder) << c.height;
        EXPECT_FLOAT_EQ(choice.scale, c.scale) << c.height;
    }
    // The comparison includes the order: the chosen folder first, then its subfolders, then the
    // folders outside it.
    EXPECT_EQ(
        AppDelegate::searchPathsFor("resources-hd"),
        (std::vector<std::string>{"resources-hd", "resources-hd/batchnodes", "resources-hd/titlescreen",
                                  "resources-hd/worldmap", "resources-hd/homeland", "shaders", "values", "particle"}));
    EXPECT_FLOAT_EQ(AppDelegate::animationIntervalFor(true), 1.0f / 30);
    EXPECT_FLOAT_EQ(AppDelegate::animationIntervalFor(false), 1.0f / 60);
    // An orientation n is bit 1 << n, so 8 + 16 = 24 means that the two masks have just 3 and 4 in
    // common, the landscape orientations of iOS. The loop below expects the same two from the
    // older autorotation question.
    EXPECT_EQ(RootViewController::supportedInterfaceOrientations() &
                  AppController::supportedInterfaceOrientationsForWindow(),
              24);
    for (int orientation : {1, 2, 3, 4}) {
        EXPECT_EQ(RootViewController::shouldAutorotateToInterfaceOrientation(orientation),
                  orientation == 3 || orientation == 4);
    }
}

// The game's application with the calls the platform makes of it counted.
class RecordingDelegate : public AppDelegate {
public:
    // The size is stored and the base class is not called, so AppDelegate's own answer to a resize
    // does not run in these tests.
    void applicationScreenSizeChanged(int width, int height) override { resizes.emplace_back(width, height); }
    std::vector<std::pair<int, int>> resizes;
};

// Each test starts with the writable path in the fixture's own folder and with the game's
// singletons dropped, and counts what the platform side causes: events by name in events,
// notification schedules in schedules. Nearly everything touched here is shared by the whole
// program, so TearDown has to put it back.
class AppLifecycleTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A launch replaces the search paths and the line below moves the writable path. Both
        // outlive the test, so they are kept for TearDown.
        _savedPaths = FileUtils::getInstance()->getSearchPaths();
        _savedWritable = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(data.path());
        // This comes after the writable path is set, so that the singletons, when next asked for,
        // are built against the test's folder and not the state of an earlier test.
        restartGame();
        MainMenu::resetRunFlags();
        for (const char* name : {"DID_ENTER_BACKGROUND", "DID_ENTER_FOREGROUND", "WILL_TERMINATE"}) {
            const std::string key = name;
            // The key is captured by value because the loop's string is gone when the event fires.
            // The returned listeners are held in _listeners until TearDown.
            _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid(key, [this, key] { ++events[key]; }));
        }
        // The source is asked for its inputs when notifications are scheduled, so counting its
        // calls counts the schedules. Empty inputs are enough for that.
        setNotificationInputsSource([this] {
            ++schedules;
            return NotificationInputs{};
        });
        GameSettings::getInstance()->notificationsEnabled = true;
    }
    void TearDown() override {
        // The listeners and the inputs source capture the fixture, so both are taken away before
        // it is destroyed.
        _listeners.clear();
        OnlineSettings::reload();
        setNotificationInputsSource(nullptr);
        // A test may end while the app counts as inactive, and the pause would carry over into the
        // next test.
        PauseManager::getInstance()->resumeFromInactiveApp();
        DebugVariables::getInstance()->lowFpsMode = false;
        if (director->getRunningScene()) {
            // An empty scene takes over and two frames let the change happen, so the main menu is
            // no longer the running scene when restartGame destroys the data it may use.
            director->replaceScene(Scene::create());
            frame();
            frame();
        }
        MainMenu::resetRunFlags();
        restartGame();
        GameSettings::setStore(nullptr);
        GameSettings::destroyInstance();
        // The paths come back after the singletons are destroyed, so anything those write on their
        // way out still lands in the test's folder.
        FileUtils::getInstance()->setSearchPaths(_savedPaths);
        FileUtils::getInstance()->setWritablePath(_savedWritable);
        ShellFixture::TearDown();
    }
    // Stands in for a new start of the program: the instances holding saved state are dropped, and
    // the next getInstance builds each of them again. Nothing is created here.
    void restartGame() {
        GameData::destroyInstance();
        QMNSUD::unload();
        UserDefault::destroyInstance();
        GameSettings::destroyInstance();
    }
    // A file that does not exist gives an empty string, since the unopened stream has nothing to
    // copy.
    std::string notificationsFile() const {
        std::ifstream in(getNotificationsFilePath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Looking up a name with operator[] creates it at 0, so an event that was never sent reads as
    // 0 in the checks.
    std::map<std::string, int> events;
    int schedules = 0;

private:
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
    std::vector<std::string> _savedPaths;
    std::string _savedWritable;
};

TEST_F(AppLifecycleTest, ARetinaIPadWindowLaunchesAtScale2WithDesignHeight768) {
    useView(2048, 1536);
    RecordingDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The height 1536 chooses scale 2, and dividing the window by it gives the design size: 1536 /
    // 2 = 768 and 2048 / 2 = 1024.
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 768);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 1024);
    const std::vector<std::string> expected = AppDelegate::searchPathsFor("resources-ipadhd");
    const std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
    // This guards the indexing below. The engine may hold more paths than were set and may hold
    // them in full, so each is checked by its position and by containing the expected name.
    ASSERT_GE(paths.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(paths[i].find(expected[i]), std::string::npos) << paths[i] << " is not " << expected[i];
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    // The scene handed over at launch becomes the running one with the first frame, so the menu
    // can be checked only after it.
    frame();
    EXPECT_NE(dynamic_cast<MainMenu*>(director->getRunningScene()), nullptr);
}

TEST_F(AppLifecycleTest, APhoneWindowKeepsScale1AndLowFrameRateModeRunsAt30) {
    useView(1136, 640);
    // The mode has to be set before the launch, which is where the frame interval is chosen.
    DebugVariables::getInstance()->lowFpsMode = true;
    RecordingDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1);
    // At scale 1 the design height equals the window's 640.
    EXPECT_FLOAT_EQ(director->getWinSize().height, 640);
    EXPECT_NE(FileUtils::getInstance()->getSearchPaths()[0].find("resources-hd"), std::string::npos);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30);
}

TEST_F(AppLifecycleTest, BackgroundAndForegroundRunInTheirOrder) {
    useView(480, 320);
    runEmptyScene();
    RecordingDelegate app;
    AppController controller(app, LaunchOptions{});

    // Losing focus pauses the game but is not yet the background, so no event is sent.
    controller.onWindowEvent(GLViewImpl::WindowEvent::FOCUS_LOST, 0, 0);
    EXPECT_TRUE(PauseManager::getInstance()->isPaused());
    EXPECT_EQ(events["DID_ENTER_BACKGROUND"], 0);

    controller.onWindowEvent(GLViewImpl::WindowEvent::MINIMIZED, 0, 0);
    // One minimise sends the event twice, and so does one return with its own event. The later
    // counts build on this: the second minimise brings the total to 4.
    EXPECT_EQ(events["DID_ENTER_BACKGROUND"], 2);
    EXPECT_EQ(schedules, 1);
    // The key itself, or its text when an earlier test of the program loaded the text table.
    const std::string reminder = TextManager::getInstance()->getText("TEXT_NOTIFICATION_REMINDER");
    EXPECT_NE(notificationsFile().find(reminder), std::string::npos) << notificationsFile();
    EXPECT_TRUE(GameState::getInstance()->inBackground);
    EXPECT_TRUE(director->isPaused());

    controller.onWindowEvent(GLViewImpl::WindowEvent::RESTORED, 0, 0);
    EXPECT_EQ(events["DID_ENTER_FOREGROUND"], 2);
    // The return does not schedule again. It replaces the stored notifications with an empty list,
    // which is why the count stays at 1 while the file changes to [].
    EXPECT_EQ(schedules, 1);
    EXPECT_EQ(notificationsFile().find(reminder), std::string::npos) << notificationsFile();
    EXPECT_NE(notificationsFile().find("[]"), std::string::npos) << notificationsFile();
    EXPECT_FALSE(GameState::getInstance()->inBackground);
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());

    // Minimised without losing focus first: the game still resigns first.
    controller.onWindowEvent(GLViewImpl::WindowEvent::MINIMIZED, 0, 0);
    EXPECT_EQ(events["DID_ENTER_BACKGROUND"], 4);
    // No FOCUS_LOST came before this minimise, so the pause must come from the minimise itself.
    EXPECT_TRUE(PauseManager::getInstance()->isPaused());
    controller.onWindowEvent(GLViewImpl::WindowEvent::RESTORED, 0, 0);
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());

    controller.onWindowEvent(GLViewImpl::WindowEvent::CLOSE, 0, 0);
    EXPECT_EQ(events["WILL_TERMINATE"], 1);
}

TEST_F(AppLifecycleTest, AnInterruptionOnlySetsAndClearsTheInactiveReason) {
    useView(480, 320);
    runEmptyScene();
    RecordingDelegate app;
    AppController controller(app, LaunchOptions{});
    // The window's first focus is no second activation and changes nothing.
    controller.onWindowEvent(GLViewImpl::WindowEvent::FOCUS_GAINED, 0, 0);
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());
    controller.onWindowEvent(GLViewImpl::WindowEvent::FOCUS_LOST, 0, 0);
    EXPECT_TRUE(PauseManager::getInstance()->isPaused());
    EXPECT_TRUE(director->isPaused());
    controller.onWindowEvent(GLViewImpl::WindowEvent::FOCUS_GAINED, 0, 0);
    EXPECT_FALSE(PauseManager::getInstance()->isPaused());
    EXPECT_FALSE(director->isPaused());
    // Counts cannot be negative, so a sum of 0 shows that neither event was sent.
    EXPECT_EQ(events["DID_ENTER_BACKGROUND"] + events["DID_ENTER_FOREGROUND"], 0);
    EXPECT_FALSE(controller.handleOpenURL("wx123://share"));
}

TEST_F(AppLifecycleTest, ResizeTellsTheApplicationTheNewSize) {
    useView(480, 320);
    runEmptyScene();
    RecordingDelegate app;
    AppController controller(app, LaunchOptions{});
    // Without a view controller (no launch) there is nobody to tell.
    controller.onWindowEvent(GLViewImpl::WindowEvent::RESIZED, 800, 600);
    EXPECT_TRUE(app.resizes.empty());
    // The application is not handed to the view controller, so the new size has to find its own
    // way to the delegate.
    RootViewController root(nullptr);
    root.didRotateFromInterfaceOrientation(1024, 768);
    ASSERT_EQ(app.resizes.size(), 1u);
    EXPECT_EQ(app.resizes[0], std::make_pair(1024, 768));
}

TEST_F(AppLifecycleTest, MemoryWarningsPurgeOnlyWhenAllowed) {
    useView(480, 320);
    runEmptyScene();
    RecordingDelegate app;
    AppController controller(app, LaunchOptions{});
    Image* image = new Image();
    std::vector<unsigned char> pixel(4, 255);
    // One pixel of four bytes: length 4, width 1, height 1 and 8 bits a channel.
    ASSERT_TRUE(image->initWithRawData(pixel.data(), 4, 1, 1, 8));
    ASSERT_NE(director->getTextureCache()->addImage(image, "unused"), nullptr);
    // Gives up the reference that new gave the test. The texture made from the image stays with
    // the cache under its key.
    image->release();
    frame(); // the pool lets go: only the cache holds the texture

    // The same unused texture gets the same warning twice with only this flag changed, so its
    // survival and then its removal are due to the flag.
    GameSettings::getInstance()->memoryPurgeAllowed = false;
    controller.applicationDidReceiveMemoryWarning();
    EXPECT_NE(director->getTextureCache()->getTextureForKey("unused"), nullptr);
    GameSettings::getInstance()->memoryPurgeAllowed = true;
    controller.applicationDidReceiveMemoryWarning();
    EXPECT_EQ(director->getTextureCache()->getTextureForKey("unused"), nullptr);
}

TEST_F(AppLifecycleTest, OnlineSettingsNameTheAnalyticsFileWhenTheyCan) {
    // The name is appended without a separator, so the folder's path must end in a slash.
    const std::string settings = data.path() + "online.json";
    // Text that is no JSON, an array at the top, a number as the name and an empty name all give
    // no file. A relative name is placed in the writable folder, an absolute one is kept as it
    // stands, and another key beside it does no harm.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"not json", ""},
        {"[1, 2]", ""},
        {R"({"analyticsLogFile": 7})", ""},
        {R"({"analyticsLogFile": ""})", ""},
        {R"({"analyticsLogFile": "analytics.jsonl"})", data.path() + "analytics.jsonl"},
        {R"({"analyticsLogFile": "/tmp/elsewhere.jsonl", "other": true})", "/tmp/elsewhere.jsonl"},
    };
    // Asks before the loop first writes online.json, so settings without a file must give an empty
    // name as well.
    OnlineSettings::reload();
    EXPECT_EQ(AppDelegate::analyticsLogFileFromSettings(), "");
    for (const auto& [content, expected] : cases) {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before reload reads it. Truncating keeps the rest of a longer earlier case out of the
        // file.
        std::ofstream(settings, std::ios::out | std::ios::trunc) << content;
        OnlineSettings::reload();
        EXPECT_EQ(AppDelegate::analyticsLogFileFromSettings(), expected) << content;
    }
}

} // namespace
} // namespace gx::test
