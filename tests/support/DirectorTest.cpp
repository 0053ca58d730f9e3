#include "support/DirectorTest.h"

#include <GLES2/gl2.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/system/FrameClock.h"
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

} // namespace

GLTestContext* glContext() {
    static GLTestContext* context = new GLTestContext(static_cast<int>(kWinWidth), static_cast<int>(kWinHeight));
    return context;
}

DirectorTest::DirectorTest(FixtureMode mode) : _mode(mode) {
    // Made before the members of a derived fixture, so a context of theirs is
    // the current one.
    if (_mode == FixtureMode::FreshDirector) _ownContext = new GLTestContext(64, 64);
}

DirectorTest::~DirectorTest() {
    delete _ownContext;
}

void DirectorTest::SetUp() {
    // A fresh director starts its clock at one second (a zero reading counts
    // as "no time yet"); the shared one keeps the reading it was built with.
    clock = new gx::ManualFrameClock(_mode == FixtureMode::FreshDirector ? 1000000 : 0);
    gx::FrameClock::setInstance(clock);
    if (_mode == FixtureMode::FreshDirector) {
        ASSERT_TRUE(_ownContext->ok());
        _liveAtStart = gx::Ref::getLiveObjectCount();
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
}

void DirectorTest::TearDown() {
    gx::Camera::setVisitingCamera(nullptr);
    clearPool();
    if (_mode == FixtureMode::FreshDirector) {
        // Objects still waiting in the pool went while the director lived;
        // now the director and what it owns go.
        for (int i = 0; i < 2 && gx::Director::hasInstance(); ++i) {
            gx::Director::getInstance()->end();
            gx::Director::getInstance()->mainLoop();
            clearPool();
        }
        director = nullptr;
        const std::size_t live = gx::Ref::getLiveObjectCount();
        EXPECT_LE(live, _liveAtStart) << "the test left " << (live - _liveAtStart)
                                      << " engine object(s) alive after the director was purged";
    }
    if (clock) {
        gx::FrameClock::setInstance(nullptr);
        delete clock;
        clock = nullptr;
    }
}

void DirectorTest::frame(float dt) {
    clock->advanceSeconds(dt);
    director->drawScene();
    clearPool();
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

std::array<int, 4> screenRGBA(int x, int y) {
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

void PixelTest::showScene(gx::Scene* scene) {
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    frame(0);
}

} // namespace gx::test
