/*
 * Runs the whole game program inside a test. SetUp starts a local game server on fresh folders,
 * launch builds the app and its view, and runFrames moves time on and delivers queued input before
 * each main loop. Tests find nodes in the running scene, act on them through the view's real touch
 * entry, and judge the picture by draw order or by pixels. Ending a run waits for open requests,
 * leaves the last scene and drops the singletons, in that order; restartProgram does this and
 * launches again on the same data.
 */
#include "support/game/ProgramFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/files/UserDefault.h"
#include "engine/platform/Application.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/ClippingNode.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/Accelerometer.h"
#include "engine/scene/GLViewTouches.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/system/FrameClock.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/services/online/ChartboostHelper.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/popups/AlertPopup.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/scenes/shell/OnlineSession.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/services/store/IAPInfo.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "platform/AppController.h"
#include "platform/ProgramStartup.h"
#include "support/TempFolder.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <mutex>
#include <fstream>
#include <thread>

namespace gx::test {

namespace {

// The singletons a run of the program makes and keeps until the process
// exits; the next launch reads its own data folder again.
void letGoOfTheRun() {
    NetDataMgr::resetForTests();
    LevelProgressionInfo::destroyInstance();
    QMStorageCloud::destroyInstance();
    GameDataNew::destroyInstance();
    FyberHelper::destroyInstance();
    GameCenterHelper::destroyInstance();
    GameData::destroyInstance();
    IAPInfo::destroyInstance();
    GameState::destroyInstance();
    GameSettings::setStore(nullptr);
    GameSettings::destroyInstance();
    QMNSUD::unload();
    gx::UserDefault::destroyInstance();
    SoundPlayer::destroyInstance();
    MainMenu::resetRunFlags();
    online::resetPendingOrderQueries();
    // The recorder is not destroyed as the others are, so its file and its records are cleared by
    // hand.
    AnalyticsRecorder::getInstance().setOutputFile("");
    AnalyticsRecorder::getInstance().clearRecords();
    resetNativeDialogs();
    // The screen's answers (its size, the interface scale) are worked out
    // once per process; the next launch may open another window size.
    resetDeviceCaches();
    // What a run does once (the kiosk's entry offers, the fixed activities
    // read, the ad session) is to be done again by the next one.
    KioskScene::setOffersShownThisRun(false);
    GameDataNew::resetFixedActivitiesFlag();
    ChanceAdDelegate::resetSession();
}

} // namespace

// The fixture owns this and the log sink holds it weakly, so a line logged after the fixture lets
// go is still printed but not stored. The mutex is there because lines may come from other
// threads.
struct ProgramTest::LogCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
    gx::LogSink previous;
};

ProgramTest::ProgramTest() : DirectorTest(FixtureMode::FreshDirector) {}

ProgramTest::~ProgramTest() = default;

void ProgramTest::SetUp() {
    // Unset, the variable changes nothing. Text that is not a number reads as 0 and is raised to
    // 1, which draws every frame.
    if (const char* every = std::getenv("GX_TEST_DRAW_EVERY")) _drawEvery = std::max(1, std::atoi(every));
    // A program runs one director on one main-thread scheduler; here every
    // test's run ends with its director. The HTTP client, made once per
    // process, hands its answers to the scheduler it was made with, so that
    // scheduler is kept for the process and every run's director takes it up
    // (a purged director leaves it with nothing scheduled).
    static gx::Scheduler* const mainScheduler = [] {
        gx::Scheduler* scheduler = gx::Scheduler::getMainThreadScheduler();
        scheduler->retain();
        return scheduler;
    }();
    gx::Scheduler::setMainThreadScheduler(mainScheduler);
    // Process-wide services of the engine that the run reaches (the HTTP
    // client with the marker request it keeps, the accelerometer with its
    // last sample): made before the leak count's baseline, as the shared
    // view's fixture does.
    gx::network::HttpClient::getInstance();
    gx::Accelerometer::getInstance();
    DirectorTest::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp has
    // to be asked for here.
    if (HasFatalFailure()) return;
    // Nothing of an earlier run: the program starts as a process does.
    letGoOfTheRun();
    // Every line the run logs is kept (and still printed).
    _log = std::make_shared<LogCapture>();
    std::weak_ptr<LogCapture> weakLog = _log;
    _log->previous = gx::setLogSink([weakLog](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
        if (auto log = weakLog.lock()) {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->lines.push_back(line);
        }
    });
    // The device clock starts at the real time and then moves only when runFrames adds to it, so
    // game time does not depend on how fast the machine is. The closure holds this fixture, which
    // is why endProgram has to take it back.
    _deviceTime = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    setDeviceClock([this] { return _deviceTime; });
    setClockOffset(0.0);
    _dataFolder = makeTempDir("program");
    ASSERT_FALSE(_dataFolder.empty());
    _serverFolder = makeTempDir("program_server");
    ASSERT_FALSE(_serverFolder.empty());
    gameserver::ServerOptions options;
    // A database a test may reach (serverStatePath), removed with the folder;
    // a server stopped and started again (down, then back) serves the same
    // accounts.
    options.stateFile = _serverFolder + "state.db";
    // The rules file is written only when a test gives rules. The unnamed stream is flushed and
    // closed at the end of its statement, so the file is whole before the server starts.
    const std::string rules = serverRules();
    if (!rules.empty()) {
        options.rulesFile = _serverFolder + "rules.json";
        std::ofstream(options.rulesFile) << rules;
    }
    std::string error;
    ASSERT_TRUE(server.start(options, &error)) << error;
    // Starting the server has put its address into the settings in memory. It is kept here and
    // written to the settings file too, because launch reads the settings again from the data
    // folder.
    _serverUrl = OnlineSettings::get().gameServer;
    writeOnlineSettings();
}

// Adds a flag for each number from 0 to last, both included: last = 2 adds three, and a negative
// last adds none. The result is that of the save.
bool ProgramTest::markLessonsDone(int last) {
    const auto data = GameData::getInstance();
    for (int i = 0; i <= last; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    return data->saveDoneFlags();
}

// Writes the whole settings file anew. Extra members are put in as raw JSON behind the last one,
// so they must begin with a comma. A call takes effect at the next launch or reload.
void ProgramTest::writeOnlineSettings(const std::string& extraMembers) {
    // The leaderboard and downloads are served by the same server.
    std::string host = _serverUrl;
    if (!host.empty() && host.back() == '/') host.pop_back();
    std::ofstream out(dataFile(OnlineSettings::kFileName));
    out << "{\"gameServer\": \"" << _serverUrl << "\", \"leaderboardServer\": \"" << host
        << "\", \"downloadServer\": \"" << host << "\", \"analyticsLogFile\": \"analytics.jsonl\"" << extraMembers
        << "}\n";
}

// Sets the program up as far as its main loop and runs one frame. False means that the platform
// side, the view or the game refused to start, or that no scene runs after that frame.
bool ProgramTest::launch() {
    gx::LaunchOptions options;
    // GX_TEST_WINDOW=1 opens the program's own window instead (a display is
    // needed, Xvfb serves): for measuring what a window costs, by hand or
    // through scripts/memory-session.sh; the suite always runs headless.
    const char* window = std::getenv("GX_TEST_WINDOW");
    // Only the exact value 1 opens a window.
    const bool windowed = window && std::string(window) == "1";
    options.headless = !windowed;
    // (The window asked for by hand wins over the suite's headless default.)
    if (windowed) unsetenv("GX_HEADLESS");
    options.dataDir = _dataFolder;
    options.strictResources = true;
    options.width = _launchWidth;
    options.height = _launchHeight;
    _app = std::make_unique<AppDelegate>();
    _app->setStartLevel(_launchLevel);
    // The settings are read from the data folder, as the program does.
    gx::FileUtils::getInstance()->setWritablePath("");
    OnlineSettings::reload();
    connectProgram(*_app, options, "");
    _controller = std::make_unique<AppController>(*_app, options);
    if (!_controller->didFinishLaunching()) return false;
    _view = dynamic_cast<gx::GLViewImpl*>(director->getOpenGLView());
    // The two flags are equal just when the view is of the wrong kind: headless though a window
    // was asked for, or a window though none was.
    if (!_view || _view->isHeadless() == windowed) return false;
    if (!_app->applicationDidFinishLaunching()) return false;
    runFrames(1);
    return director->getRunningScene() != nullptr;
}

// Each pass is one frame. The game clock and the device clock move by the same step first, then
// the queued input is delivered, then the director ticks, so a handler sees the time of the frame
// it runs in.
void ProgramTest::runFrames(int n, double seconds) {
    for (int i = 0; i < n; ++i) {
        if (_view) _view->makeCurrent();
        clock->advanceSeconds(seconds);
        _deviceTime += seconds;
        std::vector<std::function<void()>> touches;
        // The queue is emptied before its entries run, so input queued by one of them waits for
        // the next frame and the list being walked stays as it is.
        touches.swap(_pendingTouches);
        for (const auto& touch : touches) touch();
        // The game ticks every frame; the picture, which on software GL costs
        // most of a frame, is drawn on one frame in _drawEvery (and always
        // when the test looks at the screen).
        director->setDrawSkipped(++_framesRun % _drawEvery != 0);
        director->mainLoop();
        // readFrame needs this to tell whether the picture belongs to the latest tick. With
        // _drawEvery at 4, the ticks counted 4, 8 and 12 are drawn, and a read after tick 9 has to
        // draw first.
        _lastFrameDrawn = !director->isDrawSkipped();
    }
}

namespace {
// Hands the event straight to the view without passing through SDL's queue, so it acts at once and
// works without a real window.
void sendWindowEvent(GLViewImpl* view, Uint8 which) {
    if (!view) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    view->handleEvent(event);
}
} // namespace

namespace {
void sendKeyEvent(GLViewImpl* view, Uint32 type, int sdlKey) {
    if (!view) return;
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKey;
    view->handleEvent(event);
}
} // namespace

// Queued with the touches, so keys, text and touches reach the game in the order of the calls, at
// the start of the next frame. A press and a release with no frame run between them arrive in the
// same frame.
void ProgramTest::keyDown(int sdlKey) {
    _pendingTouches.push_back([this, sdlKey] { sendKeyEvent(_view, SDL_KEYDOWN, sdlKey); });
}

void ProgramTest::keyUp(int sdlKey) {
    _pendingTouches.push_back([this, sdlKey] { sendKeyEvent(_view, SDL_KEYUP, sdlKey); });
}

void ProgramTest::typeText(const std::string& text) {
    _pendingTouches.push_back([this, text] {
        if (!_view) return;
        // The poll hands typed text over in pieces that fit its event, each
        // ending on a whole character.
        size_t start = 0;
        while (start < text.size()) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            // SDL's text field holds 32 bytes and one is left for the closing zero, which the
            // cleared event supplies. 40 ASCII letters go as 31 and 9. With three-byte characters
            // the cut at 31 falls inside the eleventh, so the end steps back to 30 and the piece
            // holds ten whole characters.
            size_t end = std::min(text.size(), start + sizeof(event.text.text) - 1);
            while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
            std::memcpy(event.text.text, text.data() + start, end - start);
            _view->handleEvent(event);
            start = end;
        }
    });
}

// The event reaches the view before the call returns, ahead of input still in the queue, which is
// delivered in the frame that follows.
void ProgramTest::minimise() {
    sendWindowEvent(_view, SDL_WINDOWEVENT_MINIMIZED);
    runFrames(1);
}

void ProgramTest::restore() {
    sendWindowEvent(_view, SDL_WINDOWEVENT_RESTORED);
    runFrames(1);
}

// Only tells the view of a new size, as SDL would after the user dragged the border; no window is
// resized here.
void ProgramTest::resizeWindow(int width, int height) {
    if (!_view) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = width;
    event.window.data2 = height;
    _view->handleEvent(event);
    runFrames(1);
}

// Taps once for each time the layer waits for a tap, at most maxTaps times. True means that the
// conversation has ended; a missing layer, or ten real seconds without a change, gives false.
bool ProgramTest::tapThroughConversation(TutorialLayer* layer, int maxTaps) {
    if (!layer) return false;
    for (int taps = 0; taps < maxTaps && layer->isConversationRunning(); ++taps) {
        if (!runUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10)) return false;
        // The wait also ends when the conversation finishes by itself. A further tap would then
        // land on whatever lies beneath.
        if (!layer->isConversationRunning()) break;
        tap(gx::Vec2(284, 160));
        runFrames(2);
    }
    return !layer->isConversationRunning();
}

// Counts 60 frames to the second and rounds to the nearest: 0.5 gives 30 frames, and 0.02, which
// is 1.2 frames, gives 1.
void ProgramTest::runSeconds(double seconds) {
    runFrames(static_cast<int>(seconds * 60 + 0.5));
}

// The limit is real time, so how many frames fit into it depends on the machine. That suits
// waiting for the server; for something the game does by itself, runGameUntil counts frames
// instead. The condition is asked before each frame and once more when the time is up.
bool ProgramTest::runUntil(const std::function<bool()>& done, double seconds) {
    // Frames run as fast as they can; real time passes between them only
    // while a request waits for its answer (the client and the server work on
    // threads of their own).
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        runFrames(1);
        if (gx::network::HttpClient::getInstance()->getPendingResponseCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A level may hold several conversations before its controls appear. Each of at most six rounds
// waits up to ten seconds of game time for either the controls or a conversation, and taps through
// the latter.
bool ProgramTest::tapThroughToControls(GameScene* level) {
    const auto controls = level->getControls();
    if (!controls) return false;
    for (int i = 0; i < 6 && !controls->controlsShown; ++i) {
        runGameUntil([&] { return controls->controlsShown || controls->getTutorialLayer()->isConversationRunning(); },
                     10);
        if (controls->getTutorialLayer()->isConversationRunning())
            tapThroughConversation(controls->getTutorialLayer().get());
    }
    return controls->controlsShown;
}

// Lets the bot play until the condition holds, the game time is used up or another scene runs. The
// condition is asked before the first frame and after each one, also after the frame that changed
// the scene, so it must cope with a level that is no longer running.
bool ProgramTest::scriptedPlayerPlays(GameScene* level, const std::function<bool()>& done, double gameSeconds) {
    GameSceneBot bot(level);
    bot.attach();
    const auto sameScene = [this, level] { return runningScene() == static_cast<Scene*>(level); };
    bool held = done();
    for (int frames = 0; frames < gameSeconds * 60 && sameScene() && !held; ++frames) {
        runFrames(1);
        held = done();
    }
    bot.detach();
    return held;
}

// The limit is a number of frames, rounded up, so it is the same on a slow machine: 0.01 seconds
// still gives one frame, and 0 only asks the condition.
bool ProgramTest::runGameUntil(const std::function<bool()>& done, double gameSeconds) {
    const int frames = static_cast<int>(std::ceil(gameSeconds * 60));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        runFrames(1);
    }
    return done();
}

void ProgramTest::toView(const gx::Vec2& point, float& x, float& y) const {
    // Design points (y up) to the view's pixels (y down), the inverse of the
    // touch entry's conversion.
    const gx::Vec2 ui = director->convertToUI(point);
    const gx::GLView* glView = director->getOpenGLView();
    // With a scale of 2 and a viewport that starts at 10, a UI x of 100 becomes 210.
    x = ui.x * glView->getScaleX() + glView->getViewPortRect().origin.x;
    y = ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y;
}

namespace {

std::string pointText(const gx::Vec2& point) {
    std::ostringstream out;
    out << "(" << point.x << ", " << point.y << ")";
    return out.str();
}

std::string rectText(const gx::Rect& rect) {
    std::ostringstream out;
    out << "[" << rect.origin.x << ", " << rect.origin.y << " size " << rect.size.width << " x " << rect.size.height
        << "]";
    return out.str();
}

std::string nodeText(const gx::Node* node) {
    if (!node) return "null";
    // Dereferencing gives the node's real class and not just Node; the text is the compiler's own
    // form of the name.
    std::string text = typeid(*node).name();
    if (!node->getName().empty()) text += " '" + node->getName() + "'";
    if (node->getTag() != gx::Node::INVALID_TAG) text += " tag " + std::to_string(node->getTag());
    return text;
}

// A node's content box on the screen, in design points.
gx::Rect worldBox(const gx::Node* node) {
    const gx::Size size = node->getContentSize();
    return gx::RectApplyTransform(gx::Rect(0, 0, size.width, size.height), node->getNodeToWorldTransform());
}

bool hasArea(const gx::Rect& rect) {
    return rect.size.width > 0 && rect.size.height > 0;
}

// The shown nodes under `node` in the order they are drawn (and offered
// touches, front-most last): children below zero first, then the node, then
// the other children, each list by its z order; then by global z.
void collectDrawOrder(gx::Node* node, std::vector<gx::Node*>& order) {
    if (!node->isVisible()) return;
    // The loop below stops at the first child whose z order is not negative, so the children have
    // to be sorted before it.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) collectDrawOrder(children.at(i), order);
    order.push_back(node);
    for (; i < children.size(); ++i) collectDrawOrder(children.at(i), order);
}

// A node counts as its own ancestor, which the callers use to leave out the node itself together
// with its relatives. A null ancestor gives false.
bool isAncestor(const gx::Node* ancestor, const gx::Node* node) {
    for (const gx::Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// Where a node that takes touches lies on the screen: its own box and the
// boxes of its shown descendants.
void addCoveredArea(const gx::Node* node, std::vector<gx::Rect>& boxes) {
    if (!node->isVisible()) return;
    const gx::Rect box = worldBox(node);
    // A node without a size adds no box, but its children are still visited; a button may be such
    // a holder.
    if (hasArea(box)) boxes.push_back(box);
    for (const gx::Node* child : node->getChildren()) addCoveredArea(child, boxes);
}

} // namespace

// Like the other methods that answer why, this gives the reason as text for a failure message, and
// an empty string when nothing stands in the way.
std::string ProgramTest::whyOffScreen(const gx::Vec2& point) const {
    const gx::GLView* glView = director->getOpenGLView();
    if (!glView) return "no screen";
    const gx::Rect visible = glView->getVisibleRect();
    if (!visible.containsPoint(point))
        return "outside the visible design area " + rectText(visible) + ": no finger can be put there";
    return "";
}

// Climbs from the node to the running scene: one hidden ancestor, or a chain that never meets the
// scene, gives false. Opacity, clipping and place on the screen are not looked at.
bool ProgramTest::isShown(const gx::Node* node) const {
    const gx::Scene* scene = runningScene();
    if (!node || !scene) return false;
    for (const gx::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (n == scene) return true;
    }
    return false;
}

// Finds the pixels a node accounts for by comparing the frame with one drawn while the node is
// hidden. The area is the box in view pixels, cut to the frame; changed gets one entry for each
// pixel in it, row by row from the top. The node must be visible on entry, since it is made
// visible afterwards whatever it was; both callers check isShown first.
bool ProgramTest::changedWithout(gx::Node* node, const gx::Rect& box, gx::Rect* area, std::vector<bool>* changed) {
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    node->setVisible(false);
    director->redrawScene();
    std::vector<unsigned char> without;
    if (!_view->readPixels(without)) without.clear();
    node->setVisible(true);
    // Drawn again with the node, so that later reads show the true screen.
    director->redrawScene();
    // A failed read leaves one of the frames empty or the sizes unequal. The node has been put
    // back by then.
    if (with.empty() || with.size() != without.size()) return false;
    const gx::Rect view = viewRect(box);
    const int x0 = std::max(0, static_cast<int>(view.getMinX())),
              x1 = std::min(width, static_cast<int>(view.getMaxX()));
    const int y0 = std::max(0, static_cast<int>(view.getMinY())),
              y1 = std::min(height, static_cast<int>(view.getMaxY()));
    *area = gx::Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(std::max(0, x1 - x0)),
                     static_cast<float>(std::max(0, y1 - y0)));
    changed->clear();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Four bytes for each pixel: in a frame 800 wide, the pixel at x 3, y 2 starts at (2 *
            // 800 + 3) * 4 = 6412.
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            bool differs = false;
            // Alpha is left out, and a difference of up to 8 in a colour does not count: 100
            // against 108 is the same, 100 against 109 is a change.
            for (int c = 0; c < 3; ++c) differs = differs || std::abs(with[at + c] - without[at + c]) > 8;
            changed->push_back(differs);
        }
    return true;
}

// The cheap checks on the node tree come first and give the clearer reasons; only a node that
// passes them is tested on the pixels, which costs two more draws of the scene.
std::string ProgramTest::whyNotSeen(gx::Node* node) {
    if (!node) return "there is no node";
    if (!isShown(node)) return nodeText(node) + " is hidden or not in the running scene";
    if (node->getDisplayedOpacity() == 0) return nodeText(node) + " is fully faded out";
    // The node's box, or (a node of no size of its own, such as a button)
    // the boxes of its shown descendants together.
    std::vector<gx::Rect> boxes;
    addCoveredArea(node, boxes);
    if (boxes.empty()) return nodeText(node) + " draws nothing of any size";
    gx::Rect box = boxes.front();
    for (const gx::Rect& b : boxes) box = box.unionWithRect(b);
    const gx::Rect visible = director->getOpenGLView()->getVisibleRect();
    if (!box.intersectsRect(visible)) return nodeText(node) + " lies off the screen at " + rectText(box);
    gx::Rect area;
    std::vector<bool> changedPixels;
    if (!changedWithout(node, box, &area, &changedPixels)) return "the screen could not be read";
    const int pixels = static_cast<int>(changedPixels.size());
    // To count as seen, at least 16 pixels and at least one in fifty must change: a box of 400
    // pixels needs 16, one of 10,000 needs 200.
    const int changed = static_cast<int>(std::count(changedPixels.begin(), changedPixels.end(), true));
    // A text's letters fill a small part of its box; a node under an opaque
    // box changes nothing at all.
    if (pixels == 0 || changed < 16 || changed * 50 < pixels)
        return nodeText(node) + " is not seen: the screen within " + rectText(box) + " changes in " +
               std::to_string(changed) + " of " + std::to_string(pixels) + " pixels without it" +
               (whatIsDrawnOver(node, box).empty() ? "" : "; " + whatIsDrawnOver(node, box));
    return "";
}

// The smallest rectangle around the pixels the node changes, in view pixels with y down and not in
// design points. It is empty when the node is not shown, changes nothing or the screen cannot be
// read.
gx::Rect ProgramTest::inkBox(gx::Node* node) {
    if (!node || !isShown(node)) return gx::Rect();
    std::vector<gx::Rect> boxes;
    addCoveredArea(node, boxes);
    if (boxes.empty()) return gx::Rect();
    gx::Rect box = boxes.front();
    for (const gx::Rect& b : boxes) box = box.unionWithRect(b);
    gx::Rect area;
    std::vector<bool> changed;
    if (!changedWithout(node, box, &area, &changed)) return gx::Rect();
    const int w = static_cast<int>(area.size.width);
    // minX starts past the last column, so the first changed pixel lowers it. The entries run from
    // the top row down, so the first row met is the smallest y and the latest one the largest.
    int minX = w, maxX = -1, minY = -1, maxY = -1;
    for (size_t i = 0; i < changed.size(); ++i) {
        if (!changed[i]) continue;
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        if (minY < 0) minY = y;
        maxY = y;
    }
    if (maxX < 0) return gx::Rect();
    // Both ends belong to the box: columns 3 to 7 make a width of 5.
    return gx::Rect(area.origin.x + minX, area.origin.y + minY, static_cast<float>(maxX - minX + 1),
                    static_cast<float>(maxY - minY + 1));
}

// Names what may hide the node, to explain a failure of the pixel test. It compares boxes only, so
// an image that is see-through at that place is named as well.
std::string ProgramTest::whatIsDrawnOver(const gx::Node* node, const gx::Rect& box) const {
    gx::Scene* scene = runningScene();
    if (!node || !scene) return "";
    std::vector<gx::Node*> order;
    collectDrawOrder(scene, order);
    // Global z decides first; the stable sort keeps the tree order among nodes of equal global z.
    std::stable_sort(order.begin(), order.end(),
                     [](const gx::Node* a, const gx::Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
    const auto at = std::find(order.begin(), order.end(), node);
    if (at == order.end()) return "";
    std::string found;
    for (auto it = at + 1; it != order.end(); ++it) {
        const gx::Node* front = *it;
        if (isAncestor(node, front) || isAncestor(front, node) || front->getDisplayedOpacity() == 0) continue;
        const auto* sprite = dynamic_cast<const gx::Sprite*>(front);
        const bool draws = (sprite && sprite->getTexture()) || dynamic_cast<const gx::Label*>(front) ||
                           dynamic_cast<const gx::LayerColor*>(front);
        if (!draws) continue;
        const gx::Rect over = worldBox(front);
        // An empty holder's few points draw nothing.
        if (over.size.width < 4 || over.size.height < 4) continue;
        // The overlap runs from the larger left edge to the smaller right edge: 0 to 50 against 40
        // to 100 gives 10. Boxes that lie apart give a negative number and are skipped, as is an
        // overlap of up to one point.
        const float w = std::min(over.getMaxX(), box.getMaxX()) - std::max(over.getMinX(), box.getMinX());
        const float h = std::min(over.getMaxY(), box.getMaxY()) - std::max(over.getMinY(), box.getMinY());
        if (w <= 1 || h <= 1) continue;
        found += (found.empty() ? "" : "; ") + nodeText(front) + " at " + rectText(over) + " is drawn over it";
    }
    return found;
}

// Compares drawing order only, not whether the two overlap. Each shown node of back's subtree has
// to come no later than front; when back has no shown node, or front itself is not shown, the
// answer is false.
bool ProgramTest::isDrawnOver(const gx::Node* front, const gx::Node* back) const {
    gx::Scene* scene = runningScene();
    if (!front || !back || !scene) return false;
    std::vector<gx::Node*> order;
    collectDrawOrder(scene, order);
    std::stable_sort(order.begin(), order.end(),
                     [](const gx::Node* a, const gx::Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
    const auto frontAt = std::find(order.begin(), order.end(), front);
    if (frontAt == order.end()) return false;
    bool backSeen = false;
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (!isAncestor(back, *it)) continue;
        backSeen = true;
        if (it > frontAt) return false;
    }
    return backSeen;
}

// Asks in turn whether the point is on the screen, the node is in the scene, visible and not faded
// out, no ancestor clips the point away, and nothing in front takes the touch. The first obstacle
// found is the answer.
std::string ProgramTest::whyUntouchable(const gx::Node* node, const gx::Vec2& point) const {
    if (!node) return "there is no node";
    const std::string offScreen = whyOffScreen(point);
    if (!offScreen.empty()) return offScreen;
    gx::Scene* scene = runningScene();
    // Also catches a missing scene, since a null ancestor is never met; the code below can rely on
    // having one.
    if (!isAncestor(scene, node)) return nodeText(node) + " is not in the running scene";
    for (const gx::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible())
            return nodeText(node) + " is hidden" + (n == node ? "" : " (its ancestor " + nodeText(n) + " is)");
    }
    if (node->getDisplayedOpacity() == 0) return nodeText(node) + " is fully faded out";
    for (const gx::Node* n = node->getParent(); n; n = n->getParent()) {
        gx::Rect clip;
        if (const auto* masked = dynamic_cast<const MaskedContainer*>(n)) {
            clip = masked->worldRect;
        } else if (const auto* clipping = dynamic_cast<const gx::ClippingNode*>(n)) {
            // An inverted clip shows what lies outside its stencil, so the test for a point inside
            // would be wrong for it; without a stencil there is no shape to test.
            if (clipping->isInverted() || !clipping->getStencil()) continue;
            const gx::Node* stencil = clipping->getStencil();
            // The stencil's bounding box is in the clipping node's space, so that node's transform
            // takes it to the screen.
            clip = gx::RectApplyTransform(stencil->getBoundingBox(), clipping->getNodeToWorldTransform());
        } else {
            continue;
        }
        if (!clip.containsPoint(point))
            return nodeText(node) + " is clipped away there: " + nodeText(n) + " shows only " + rectText(clip);
    }
    // Nodes that take touches and are drawn in front of the node, at the
    // point (its own ancestors and descendants are part of it).
    std::vector<gx::Node*> order;
    collectDrawOrder(scene, order);
    std::stable_sort(order.begin(), order.end(),
                     [](const gx::Node* a, const gx::Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
    const auto at = std::find(order.begin(), order.end(), node);
    if (at == order.end()) return nodeText(node) + " is not drawn";
    const gx::EventDispatcher* dispatcher = director->getEventDispatcher();
    for (auto it = at + 1; it != order.end(); ++it) {
        const gx::Node* front = *it;
        if (isAncestor(node, front) || isAncestor(front, node)) continue;
        // Only a node that listens can take the touch away. A picture in front without a listener
        // does not stop it, though whatIsDrawnOver would name it.
        if (!dispatcher->hasActiveTouchListener(front)) continue;
        // The tutorial overlay listens all the time but lets every touch
        // through while no conversation of its own runs.
        if (const auto* tutorial = dynamic_cast<const TutorialLayer*>(front); tutorial && tutorial->isInactive())
            continue;
        std::vector<gx::Rect> boxes;
        addCoveredArea(front, boxes);
        for (const gx::Rect& box : boxes)
            if (box.containsPoint(point))
                return nodeText(node) + " is covered there by " + nodeText(front) + ", which takes touches " +
                       rectText(box);
    }
    return "";
}

// ADD_FAILURE marks the test as failed but lets it go on, so the false result is what keeps the
// caller from sending the touch.
bool ProgramTest::checkOnScreen(const char* what, const gx::Vec2& point) {
    const std::string why = whyOffScreen(point);
    if (why.empty()) return true;
    ADD_FAILURE() << what << " at " << pointText(point) << " refused: " << why;
    return false;
}

// The point is turned into pixels now, with the view's present scale, but delivered in the next
// frame. Down, move and up all use touch id 1, so they belong to one finger and two touches cannot
// overlap.
void ProgramTest::touchDown(const gx::Vec2& point) {
    if (!checkOnScreen("touch down", point)) return;
    float x = 0, y = 0;
    toView(point, x, y);
    // The view takes pointers to coordinates it could change, so the closure hands over its own
    // copies and has to be mutable.
    _pendingTouches.push_back([this, x, y]() mutable {
        intptr_t id = 1;
        director->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    });
}

void ProgramTest::touchMove(const gx::Vec2& point) {
    if (!checkOnScreen("touch move", point)) return;
    float x = 0, y = 0;
    toView(point, x, y);
    _pendingTouches.push_back([this, x, y]() mutable {
        intptr_t id = 1;
        director->getOpenGLView()->handleTouchesMove(1, &id, &x, &y);
    });
}

// A refused lift queues nothing and the finger stays down; endRun cancels the touches that are
// still active.
void ProgramTest::touchUp(const gx::Vec2& point) {
    if (!checkOnScreen("touch up", point)) return;
    float x = 0, y = 0;
    toView(point, x, y);
    _pendingTouches.push_back([this, x, y]() mutable {
        intptr_t id = 1;
        director->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    });
}

void ProgramTest::tap(const gx::Vec2& point) {
    // Checked here as well, so that a bad point is reported once and not for both the press and
    // the lift.
    if (!checkOnScreen("tap", point)) return;
    touchDown(point);
    // The press gets a frame of its own, so the game ticks with the finger down before it is
    // lifted.
    runFrames(1);
    touchUp(point);
    runFrames(1);
}

// Both ends are checked before the finger goes down, so a refused drag leaves no touch behind.
void ProgramTest::drag(const gx::Vec2& from, const gx::Vec2& to, int steps) {
    if (!checkOnScreen("drag from", from) || !checkOnScreen("drag to", to)) return;
    touchDown(from);
    runFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // Equal parts of the way, the last one on the goal itself: four steps from x 0 to 100 move
        // to 25, 50, 75 and 100.
        touchMove(from + (to - from) * (static_cast<float>(i) / steps));
        runFrames(1);
    }
    touchUp(to);
    runFrames(1);
}

// The node serves only for the check. The tap itself goes to the point through the view, and the
// game's own dispatch decides who gets it.
bool ProgramTest::tapNodeAt(const gx::Node* node, const gx::Vec2& point) {
    const std::string why = whyUntouchable(node, point);
    if (!why.empty()) {
        ADD_FAILURE() << "tap at " << pointText(point) << " on " << nodeText(node) << " refused: " << why;
        return false;
    }
    tap(point);
    return true;
}

AlertPopup* ProgramTest::shownAlert() const {
    AlertPopup* top = nullptr;
    // The test never accepts a node, so the search walks the whole scene and serves as a visitor.
    findNode([this, &top](gx::Node* node) {
        auto* alert = dynamic_cast<AlertPopup*>(node);
        if (alert && !alert->isAnswered() && isShown(alert)) top = alert;
        return false; // the last one met is drawn on top
    });
    return top;
}

// Looks for the caption in the texts under each answer button and taps the button that shows it.
// The caption must match the whole text exactly, and a hidden text does not count.
bool ProgramTest::answerAlert(const std::string& caption) {
    AlertPopup* alert = shownAlert();
    if (!alert) {
        ADD_FAILURE() << "no question is shown to answer with " << caption;
        return false;
    }
    for (const auto& button : alert->getAnswerButtons()) {
        const gx::Node* label = nullptr;
        std::function<void(const gx::Node*)> find = [&](const gx::Node* node) {
            if (auto* text = dynamic_cast<const TextContainer*>(node);
                text && text->getText() == caption && isShown(text))
                label = text;
            for (const gx::Node* child : node->getChildren()) find(child);
        };
        find(button.get());
        if (label) return tapNode(button.get());
    }
    ADD_FAILURE() << "the question \"" << alert->getTitleLabel()->getText() << "\" has no button " << caption;
    return false;
}

bool ProgramTest::tapNode(const gx::Node* node) {
    return tapNodeAt(node, screenPointOf(node));
}

// Aims at the middle of the touch rectangle, which need not be the middle of the button's picture.
bool ProgramTest::tapButton(const ButtonData* button) {
    if (!button || !button->getGraphics()) {
        ADD_FAILURE() << "tap on a button refused: there is no button with graphics";
        return false;
    }
    return tapNodeAt(button->getGraphics().get(), buttonPoint(button));
}

bool ProgramTest::tapMenuButton(int buttonId) {
    MainMenu* menu = mainMenu();
    if (!menu) {
        ADD_FAILURE() << "tap on the menu button " << buttonId << " refused: the main menu is not running";
        return false;
    }
    return tapButton(menu->getButtonWithId(buttonId).get());
}

// Only the start is checked for being covered or hidden, and the result speaks of that alone. An
// end point off the screen is reported by drag, which then moves nothing.
bool ProgramTest::dragNode(const gx::Node* node, const gx::Vec2& to, int steps) {
    const gx::Vec2 from = screenPointOf(node);
    const std::string why = whyUntouchable(node, from);
    if (!why.empty()) {
        ADD_FAILURE() << "drag from " << pointText(from) << " on " << nodeText(node) << " refused: " << why;
        return false;
    }
    drag(from, to, steps);
    return true;
}

// The middle of the content box in design points. Without a node it gives (-1, -1) and reports
// nothing, so the caller's own check has to catch that.
gx::Vec2 ProgramTest::screenPointOf(const gx::Node* node) {
    if (!node) return gx::Vec2(-1, -1);
    const gx::Size size = node->getContentSize();
    return node->convertToWorldSpace(gx::Vec2(size.width / 2, size.height / 2));
}

gx::Vec2 ProgramTest::buttonPoint(const ButtonData* button) {
    if (!button || !button->getGraphics()) return gx::Vec2(-1, -1);
    // The touch rectangle is in the drawing node's space.
    const gx::Rect& rect = button->touchRect;
    return button->getGraphics()->convertToWorldSpace(gx::Vec2(rect.getMidX(), rect.getMidY()));
}

gx::Vec2 ProgramTest::menuButtonPoint(int buttonId) const {
    MainMenu* menu = mainMenu();
    return menu ? buttonPoint(menu->getButtonWithId(buttonId).get()) : gx::Vec2(-1, -1);
}

// Searches depth first, a parent before its children, and stops at the first node accepted. Hidden
// nodes are offered too, so a test that needs a shown one has to ask isShown.
gx::Node* ProgramTest::findNode(const std::function<bool(gx::Node*)>& test) const {
    std::function<gx::Node*(gx::Node*)> search = [&](gx::Node* node) -> gx::Node* {
        if (test(node)) return node;
        for (gx::Node* child : node->getChildren())
            if (gx::Node* found = search(child)) return found;
        return nullptr;
    };
    gx::Scene* scene = runningScene();
    return scene ? search(scene) : nullptr;
}

std::vector<gx::ui::EditBox*> ProgramTest::editBoxesTopToBottom() const {
    std::vector<gx::ui::EditBox*> found;
    findNode([&found](gx::Node* node) {
        if (auto* box = dynamic_cast<gx::ui::EditBox*>(node)) found.push_back(box);
        return false;
    });
    // World y grows upwards, so the larger value comes first; boxes at the same height keep their
    // order in the tree.
    std::stable_sort(found.begin(), found.end(), [](const gx::ui::EditBox* a, const gx::ui::EditBox* b) {
        return a->convertToWorldSpace(gx::Vec2::ZERO).y > b->convertToWorldSpace(gx::Vec2::ZERO).y;
    });
    return found;
}

std::vector<std::string> ProgramTest::shownTextKeys() const {
    std::vector<std::string> keys;
    std::function<void(gx::Node*)> visit = [&](gx::Node* node) {
        if (!node->isVisible()) return;
        // The rfind from position 0 can match only at the start, so this asks whether the text
        // begins with the prefix.
        if (auto* label = dynamic_cast<gx::Label*>(node))
            if (label->getString().rfind("TEXT_", 0) == 0) keys.push_back(label->getString());
        for (gx::Node* child : node->getChildren()) visit(child);
    };
    if (gx::Scene* scene = runningScene()) visit(scene);
    return keys;
}

gx::Scene* ProgramTest::runningScene() const {
    return director ? director->getRunningScene() : nullptr;
}

MainMenu* ProgramTest::mainMenu() const {
    return dynamic_cast<MainMenu*>(runningScene());
}

// Hands out a copy made under the lock, since other threads may log while the test reads it.
std::vector<std::string> ProgramTest::logLines() const {
    if (!_log) return {};
    std::lock_guard<std::mutex> lock(_log->mutex);
    return _log->lines;
}

// Counts lines and not occurrences: a line that holds the text twice counts once.
int ProgramTest::logCount(const std::string& text) const {
    int n = 0;
    for (const std::string& line : logLines()) n += line.find(text) != std::string::npos;
    return n;
}

// Gives the frame as RGBA rows from the top. Without a view the result is empty and the sizes are
// left as they were, so callers set them to 0 beforehand.
std::vector<unsigned char> ProgramTest::readFrame(int* width, int* height) {
    std::vector<unsigned char> rgba;
    if (!_view) return rgba;
    _view->makeCurrent();
    // The latest tick may have skipped its drawing. The picture is made up for here once, and
    // further reads before the next frame use it again.
    if (!_lastFrameDrawn) {
        director->redrawScene();
        _lastFrameDrawn = true;
    }
    if (!_view->readPixels(rgba)) rgba.clear();
    const gx::Size frame = _view->getFrameSize();
    if (width) *width = static_cast<int>(frame.width);
    if (height) *height = static_cast<int>(frame.height);
    return rgba;
}

// Turning y over swaps the corners, so the smaller value becomes the origin: at scale 1 and a
// design height of 320, y 10 to 30 becomes 290 to 310.
gx::Rect ProgramTest::viewRect(const gx::Rect& area) const {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    toView(area.origin, x0, y0);
    toView(gx::Vec2(area.getMaxX(), area.getMaxY()), x1, y1);
    return gx::Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
}

// Gives the shares of blue and of yellow among 64 points, taken at the middles of an 8 by 8 grid
// over the node's box. In a box 80 wide the columns lie at 5, 15 and so on up to 75.
std::pair<double, double> ProgramTest::blueAndYellow(const Node* node) {
    const Size size = node->getContentSize();
    const Rect box = screenBox(node, Rect(0, 0, size.width, size.height));
    int blue = 0, yellow = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const auto p = pixelAt(Vec2(box.getMinX() + box.size.width * (i + 0.5f) / 8,
                                        box.getMinY() + box.size.height * (j + 0.5f) / 8));
            // (40, 90, 200) counts as blue and (230, 190, 40) as yellow; no colour meets both
            // tests. A point outside the frame reads as -1 and counts as neither, but stays in the
            // 64.
            blue += p[2] > p[0] + 60;
            yellow += p[0] > 180 && p[1] > 150 && p[2] < 100;
        }
    return {blue / 64.0, yellow / 64.0};
}

// Four times -1 stands for a point outside the frame or a failed read, which no real colour can
// give. Each call reads the whole frame.
std::array<int, 4> ProgramTest::pixelAt(const gx::Vec2& point) {
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    float x = 0, y = 0;
    toView(point, x, y);
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (rgba.empty() || px < 0 || py < 0 || px >= width || py >= height) return {-1, -1, -1, -1};
    const size_t at = (static_cast<size_t>(py) * width + px) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// The log lines and the device time carry on across the restart, so a count from logCount covers
// both runs.
bool ProgramTest::restartProgram() {
    // The program ends as at exit and a new process starts on the same data
    // folder and server: a new director on the process's scheduler, the
    // run's singletons made afresh from the saved files.
    gx::Scheduler* scheduler = gx::Scheduler::getMainThreadScheduler();
    endRun();
    _controller.reset();
    // This points at the director's view without owning it, so it is cleared before the director
    // goes; launch fetches the new one.
    _view = nullptr;
    purgeDirector();
    gx::Scheduler::setMainThreadScheduler(scheduler);
    director = gx::Director::getInstance();
    _app.reset();
    return launch();
}

// The run ends first because it waits for answers that the server still has to send. The rest puts
// back settings that belong to the whole process and would otherwise reach the next test.
void ProgramTest::endProgram() {
    endRun();
    server.stop();
    OnlineSettings::setGameServerOverride("");
    gx::FileUtilsLinux::setDataDirectory("");
    gx::FileUtils::getInstance()->setWritablePath("");
    gx::GLViewImpl::setHeadlessRequested(false);
    setDeviceClock(nullptr);
    setClockOffset(0.0);
}

void ProgramTest::endRun() {
    // Input not yet delivered is dropped, so the frames run below do not act on it.
    _pendingTouches.clear();
    if (director->getOpenGLView() && gx::touches::activeCount() > 0) gx::touches::cancelAll(director->getOpenGLView());
    // The answers still on the wire arrive before the run ends (a reply may
    // send the next request): the requests and their answers are engine
    // objects of this test.
    if (_view) {
        // Ten checks in a row must find nothing pending, with a frame between them. One pending
        // request sets the count back to 0, so a request sent in reply to an answer is waited for
        // as well.
        int quiet = 0;
        runUntil([&quiet] {
            quiet = gx::network::HttpClient::getInstance()->getPendingResponseCount() == 0 ? quiet + 1 : 0;
            return quiet >= 10;
        });
    }
    if (_view && director->getRunningScene()) {
        // The last scene exits and is cleaned up while the run's singletons
        // still exist.
        director->replaceScene(gx::Scene::create());
        runFrames(2);
    }
    // What AppController::run does after the loop.
    if (_controller)
        _controller->endRun();
    else
        gx::experimental::AudioEngine::end();
    // Comes after the last scene has gone, since that scene may still use these singletons while
    // it exits.
    letGoOfTheRun();
}

void ProgramTest::TearDown() {
    // Whatever a test leaves on screen reads in the game's words.
    for (const std::string& key : shownTextKeys()) ADD_FAILURE() << "the screen shows the text key " << key;
    endProgram();
    // The platform side lets go of its view controller (and its hold on the
    // view) before the director ends the view.
    _controller.reset();
    _view = nullptr;
    DirectorTest::TearDown();
    _app.reset();
    // The folders go after the app and the director, which may still use files in them. When SetUp
    // stopped early a path is empty and removeTree does nothing.
    removeTree(_dataFolder);
    removeTree(_serverFolder);
    // The sink stays until the end, so lines logged during the teardown are still printed and
    // kept. It is missing when SetUp returned before making it.
    if (_log) gx::setLogSink(_log->previous);
    _log.reset();
}

// Takes two opposite corners to the screen and orders them, so a mirrored node still gives a box
// of positive size. For a turned node this is not the full outline.
Rect screenBox(const Node* node, const Rect& local) {
    const Vec2 a = node->convertToWorldSpace(local.origin);
    const Vec2 b = node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Joins the boxes of the node and its shown descendants, in design points. Hidden subtrees are
// left out, but the node's own ancestors are not asked. With nothing of any size the box is empty.
Rect drawnBox(const Node* node) {
    Rect box;
    bool any = false;
    std::function<void(const Node*)> visit = [&](const Node* n) {
        if (!n->isVisible()) return;
        const Size size = n->getContentSize();
        if (size.width > 0 && size.height > 0) {
            const Rect r = screenBox(n, Rect(Vec2::ZERO, size));
            // The first box replaces the empty one instead of being joined to it, so that the
            // starting value has no part in the result.
            box = any ? box.unionWithRect(r) : r;
            any = true;
        }
        for (const Node* child : n->getChildren()) visit(child);
    };
    visit(node);
    return box;
}

} // namespace gx::test
