#include "support/DirectorTest.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/LiveObjects.h"
#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/DecodedImageCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/events/Accelerometer.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/system/FrameClock.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontFNT.h"
#include "support/GLTestContext.h"

namespace gx::test {

namespace {

// A view whose "screen" is the test context's frame buffer: one headless GL
// context serves the whole test program.
class TestView : public gx::GLView {
public:
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

void clearPool() {
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Lets go of what the engine's caches keep only for later use, users first:
// animations hold sprite frames, frames and font atlases hold textures. (The
// shared program states are made again on request.)
void purgeEngineCaches(gx::Director* director) {
    gx::AnimationCache::destroyInstance();
    gx::GLProgramStateCache::destroyInstance();
    gx::FontFNT::purgeCachedData();
    gx::FontAtlasCache::purgeCachedData();
    gx::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    if (gx::TextureCache* textures = director->getTextureCache()) textures->removeUnusedTextures();
    clearPool();
}

// What the test made that is still alive, for the leak check's message: the
// count by type, then the nodes at the top of what is left (a tree nobody
// removed, or a node held off the scene), each with the references to it and
// the size of its tree, then the oldest other objects. The one holding the
// rest is most often among these.
std::string leftObjects() {
    const std::vector<gx::Ref*> objects = gx::LiveObjects::recorded();
    std::map<std::string, std::size_t> byType;
    for (const gx::Ref* object : objects) ++byType[gx::LiveObjects::typeName(object)];
    std::vector<std::pair<std::string, std::size_t>> counts(byType.begin(), byType.end());
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text = "by type:";
    for (std::size_t i = 0; i < counts.size() && i < 12; ++i)
        text += " " + std::to_string(counts[i].second) + " " + counts[i].first;
    if (counts.size() > 12) text += " ...";
    const auto treeSize = [](gx::Node* root) {
        std::size_t size = 0;
        std::vector<gx::Node*> open{root};
        while (!open.empty()) {
            gx::Node* node = open.back();
            open.pop_back();
            ++size;
            for (gx::Node* child : node->getChildren()) open.push_back(child);
        }
        return size;
    };
    const auto describe = [](gx::Ref* object) {
        std::string line = gx::LiveObjects::typeName(object) + " #" + std::to_string(object->getObjectId()) +
                           " (references " + std::to_string(object->getReferenceCount());
        if (auto* node = dynamic_cast<gx::Node*>(object)) {
            if (!node->getName().empty()) line += ", named " + node->getName();
            if (node->isRunning()) line += ", running";
        }
        return line + ")";
    };
    text += "; top nodes:";
    std::size_t shown = 0;
    for (gx::Ref* object : objects) {
        auto* node = dynamic_cast<gx::Node*>(object);
        if (!node || node->getParent() || shown == 8) continue;
        text += (shown ? ", " : " ") + describe(object) + " with " + std::to_string(treeSize(node) - 1) + " below";
        ++shown;
    }
    text += "; oldest others:";
    shown = 0;
    for (gx::Ref* object : objects) {
        if (dynamic_cast<gx::Node*>(object) || shown == 8) continue;
        text += (shown ? ", " : " ") + describe(object);
        ++shown;
    }
    return text;
}

// GX_TEST_SHARED_VIEW_LEAKS=0 turns the shared-view count off (by hand, while
// hunting another fault); every test program runs with it on.
// Frames drawn: one in GX_TEST_DRAW_EVERY (1 draws them all), else one in
// what the program registered (every frame in the engine's own programs,
// whose tests are about the drawing).
int& programDrawEvery() {
    static int every = 1;
    return every;
}

int defaultDrawEvery() {
    if (const char* value = std::getenv("GX_TEST_DRAW_EVERY")) return std::max(1, std::atoi(value));
    return programDrawEvery();
}

// The director whose last frame went undrawn (nothing when the screen shows
// the last frame).
gx::Director* stalePicture = nullptr;

bool sharedViewLeakCheckOn() {
    const char* value = std::getenv("GX_TEST_SHARED_VIEW_LEAKS");
    return !value || std::string(value) != "0";
}

std::vector<void (*)()>& processWideServices() {
    static std::vector<void (*)()> services;
    return services;
}

// Ordered by `order`, higher first; equal orders keep their registration order.
std::vector<std::pair<int, void (*)()>>& testStateResets() {
    static std::vector<std::pair<int, void (*)()>> resets;
    return resets;
}

} // namespace

void addProcessWideService(void (*make)()) {
    processWideServices().push_back(make);
}

void setProgramDrawEvery(int every) {
    programDrawEvery() = std::max(1, every);
}

void addTestStateReset(void (*reset)(), int order) {
    auto& resets = testStateResets();
    auto at = std::find_if(resets.begin(), resets.end(), [order](const auto& r) { return r.first < order; });
    resets.insert(at, {order, reset});
}

namespace {

// Made before the baseline: the engine's (the built-in programs, the
// accelerometer with its last sample, the HTTP client) and those the program
// registered.
void makeProcessWideServices() {
    gx::GLProgramCache::getInstance();
    gx::Accelerometer::getInstance();
    gx::network::HttpClient::getInstance();
    for (void (*make)() : processWideServices()) make();
}

} // namespace

GLTestContext* glContext() {
    static GLTestContext* context = new GLTestContext(static_cast<int>(kWinWidth), static_cast<int>(kWinHeight));
    return context;
}

DirectorTest::DirectorTest(FixtureMode mode) : _mode(mode), _drawEvery(defaultDrawEvery()) {
    // Made before the members of a derived fixture, so a context of theirs is
    // the current one.
    if (_mode == FixtureMode::FreshDirector) _ownContext = new GLTestContext(64, 64);
}

DirectorTest::~DirectorTest() {
    delete _ownContext;
}

void DirectorTest::SetUp() {
    // Most test programs load the same sprite sheets test after test: each
    // file is decoded once per process (the textures are still made, and
    // purged, test by test).
    gx::setDecodedImageCacheEnabled(true);
    // A fresh director starts its clock at one second (a zero reading counts
    // as "no time yet"); the shared one keeps the reading it was built with.
    clock = new gx::ManualFrameClock(_mode == FixtureMode::FreshDirector ? 1000000 : 0);
    gx::FrameClock::setInstance(clock);
    if (_mode == FixtureMode::FreshDirector) {
        ASSERT_TRUE(_ownContext->ok());
        _liveAtStart = gx::Ref::getLiveObjectCount();
        gx::LiveObjects::setRecording(true);
        director = gx::Director::getInstance();
        ASSERT_NE(director, nullptr);
        return;
    }
    ASSERT_TRUE(glContext()->ok());
    glContext()->makeCurrent();
    director = gx::Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        TestView* view = new TestView();
        view->setFrameSize(kWinWidth, kWinHeight);
        view->setDesignResolutionSize(kWinWidth, kWinHeight, gx::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        view->release(); // the director holds it
    }
    ASSERT_FLOAT_EQ(director->getWinSize().width, kWinWidth);
    ASSERT_FLOAT_EQ(director->getWinSize().height, kWinHeight);
    director->getEventDispatcher()->setEnabled(true);

    // The baseline of the leak check. The caches are purged here as they are
    // at the end, so what an earlier test left in them is not counted as this
    // test's; process-wide services made on first use are made now.
    clearPool();
    makeProcessWideServices();
    purgeEngineCaches(director);
    _sceneAtStart = director->getRunningScene() != nullptr;
    _liveAtStart = gx::Ref::getLiveObjectCount();
    gx::LiveObjects::setRecording(true);
}

void DirectorTest::TearDown() {
    gx::Camera::setVisitingCamera(nullptr);
    stalePicture = nullptr;
    clearPool();
    if (_mode == FixtureMode::FreshDirector) {
        // Objects still waiting in the pool went while the director lived;
        // now the director and what it owns go.
        purgeDirector();
        director = nullptr;
        const std::size_t live = gx::Ref::getLiveObjectCount();
        EXPECT_LE(live, _liveAtStart) << "the test left " << (live - _liveAtStart)
                                      << " engine object(s) alive after the director was purged; made by the test and "
                                         "still alive: "
                                      << leftObjects();
    } else if (sharedViewLeakCheckOn() && director && gx::Director::hasInstance() &&
               gx::Director::getInstance() == director && director->getOpenGLView()) {
        // (A test that shut the director down has nothing left to check.)
        checkSharedViewLeaks();
    }
    gx::LiveObjects::setRecording(false);
    if (clock) {
        gx::FrameClock::setInstance(nullptr);
        delete clock;
        clock = nullptr;
    }
}

void DirectorTest::checkSharedViewLeaks() {
    // Sounds a test started stop with it; the audio engine, made on first use,
    // goes with its players and its update timer (the next sound makes it
    // again).
    gx::experimental::AudioEngine::end();
    // The scene the test ran exits and goes; the empty one that replaces it
    // stays for the next test. When the test began without a running scene,
    // the objects of that empty scene are the fixture's own.
    std::size_t fixtureObjects = 0;
    if (director->getRunningScene() || director->getSceneStackSize() > 0) {
        // Scenes pushed under the running one come back and go in turn, each
        // cleaned up as it leaves.
        while (director->getRunningScene() && director->getSceneStackSize() > 1) {
            director->popScene();
            frame(0);
        }
        // Purged first so that what the new scene shares with the cache (its
        // brush's program state) is made now and counted as its own.
        purgeEngineCaches(director);
        const std::size_t beforeScene = gx::Ref::getLiveObjectCount();
        gx::Scene* empty = gx::Scene::create();
        const std::size_t afterScene = gx::Ref::getLiveObjectCount();
        if (!_sceneAtStart && afterScene > beforeScene) fixtureObjects = afterScene - beforeScene;
        director->replaceScene(empty);
        frame(0);
    }
    for (const auto& reset : testStateResets()) reset.second();
    clearPool();
    purgeEngineCaches(director);
    const std::size_t live = gx::Ref::getLiveObjectCount();
    const std::size_t allowed = _liveAtStart + fixtureObjects;
    EXPECT_LE(live, allowed) << "the test left " << (live - allowed)
                             << " engine object(s) alive after its scene was replaced and the caches purged; made by "
                                "the test and still alive: "
                             << leftObjects();
}

void DirectorTest::frame(float dt) {
    clock->advanceSeconds(dt);
    const bool skip = ++_framesRun % _drawEvery != 0;
    director->setDrawSkipped(skip);
    director->drawScene();
    director->setDrawSkipped(false);
    stalePicture = skip ? director : nullptr;
    clearPool();
}

void DirectorTest::setDrawEvery(int every) {
    _drawEvery = std::max(1, every);
}

void freshPicture() {
    gx::Director* director = stalePicture;
    stalePicture = nullptr;
    if (director && gx::Director::hasInstance() && gx::Director::getInstance() == director) {
        director->redrawScene();
        clearPool();
    }
}

void DirectorTest::loop(double seconds) {
    clock->advanceSeconds(seconds);
    director->mainLoop();
}

void DirectorTest::replaceWithEmptyScene() {
    director->replaceScene(gx::Scene::create());
    frame(0);
}

void DirectorTest::drainPool() {
    clearPool();
}

void DirectorTest::tick(float dt) {
    director->getScheduler()->update(dt);
}

void purgeDirector() {
    clearPool();
    // Ending runs the purge on the next loop; a scene's exit may leave one more.
    for (int i = 0; i < 2 && gx::Director::hasInstance(); ++i) {
        gx::Director::getInstance()->end();
        gx::Director::getInstance()->mainLoop();
        clearPool();
    }
}

std::array<int, 4> screenRGBA(int x, int y) {
    freshPicture();
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

std::array<int, 3> screenRGB(int x, int y) {
    const std::array<int, 4> p = screenRGBA(x, y);
    return {p[0], p[1], p[2]};
}

void PixelTest::SetUp() {
    DirectorTest::SetUp();
    director->getRenderer()->setClearColor(gx::Color4F(0, 0, 0, 1));
}

void DirectorTest::showScene(gx::Scene* scene, float dt) {
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    frame(dt);
}

} // namespace gx::test
