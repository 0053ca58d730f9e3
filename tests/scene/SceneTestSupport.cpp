#include "SceneTestSupport.h"

#include <GLES2/gl2.h>

#include <new>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/system/FrameClock.h"
#include "engine/scene/GLView.h"
#include "engine/renderer/Renderer.h"
#include "support/GLTestContext.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace scenetest {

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

} // namespace

gx::test::GLTestContext* glContext() {
    static gx::test::GLTestContext* context = new gx::test::GLTestContext(480, 320);
    return context;
}

void DirectorTest::SetUp() {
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
    clock = new gx::ManualFrameClock();
    gx::FrameClock::setInstance(clock);
    ASSERT_FLOAT_EQ(director->getWinSize().width, kWinWidth);
    ASSERT_FLOAT_EQ(director->getWinSize().height, kWinHeight);
    director->getEventDispatcher()->setEnabled(true);
}

void DirectorTest::TearDown() {
    gx::Camera::setVisitingCamera(nullptr);
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
    if (clock) {
        gx::FrameClock::setInstance(nullptr);
        delete clock;
        clock = nullptr;
    }
}

void DirectorTest::frame(float dt) {
    clock->advanceSeconds(dt);
    director->drawScene();
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
}

void DirectorTest::replaceWithEmptyScene() {
    director->replaceScene(gx::Scene::create());
    frame(0);
}

void DirectorTest::drainPool() {
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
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

RecordingNode* RecordingNode::create(const std::string& id, std::vector<std::string>* log) {
    RecordingNode* node = new (std::nothrow) RecordingNode();
    if (!node) return nullptr;
    node->_id = id;
    node->_log = log;
    node->setName(id);
    node->setOnEnterCallback([node]() { node->_log->push_back("enter " + node->_id); });
    node->setOnExitCallback([node]() { node->_log->push_back("exit " + node->_id); });
    node->setOnEnterTransitionDidFinishCallback([node]() { node->_log->push_back("enterDone " + node->_id); });
    node->setOnExitTransitionDidStartCallback([node]() { node->_log->push_back("exitStart " + node->_id); });
    node->init();
    node->autorelease();
    return node;
}

void RecordingNode::cleanup() {
    _log->push_back("cleanup " + _id);
    gx::Node::cleanup();
}

void RecordingNode::draw(gx::Renderer* renderer, const gx::Mat4& transform, uint32_t flags) {
    (void)renderer;
    _lastDrawFlags = flags;
    _lastDrawTransform = transform;
    _log->push_back("draw " + _id);
}

void RecordingNode::update(float delta) {
    ++_updates;
    gx::Node::update(delta);
}

} // namespace scenetest
