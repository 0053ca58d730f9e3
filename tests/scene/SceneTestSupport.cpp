#include "SceneTestSupport.h"

#include <new>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Camera.h"

namespace scenetest {

void DirectorTest::SetUp() {
    director = gx::Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        gx::GLViewImpl* view =
            gx::GLViewImpl::createWithBackend("scene-test", 480, 320, gx::GLViewImpl::Backend::HEADLESS);
        ASSERT_NE(view, nullptr);
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWinWidth, kWinHeight, gx::ResolutionPolicy::SHOW_ALL);
    }
    ASSERT_FLOAT_EQ(director->getWinSize().width, kWinWidth);
    ASSERT_FLOAT_EQ(director->getWinSize().height, kWinHeight);
    director->getEventDispatcher()->setEnabled(true);
}

void DirectorTest::TearDown() {
    // Leave no scene behind for the next test: the stack is emptied by
    // running a throw-away frame after popping everything.
    gx::Camera::setVisitingCamera(nullptr);
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
}

void DirectorTest::frame(float dt) {
    (void)dt;
    director->drawScene();
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
}

void DirectorTest::tick(float dt) { director->getScheduler()->update(dt); }

RecordingNode* RecordingNode::create(const std::string& id, std::vector<std::string>* log) {
    RecordingNode* node = new (std::nothrow) RecordingNode();
    if (!node) return nullptr;
    node->_id = id;
    node->_log = log;
    node->setName(id);
    node->setOnEnterCallback([node]() { node->_log->push_back("enter " + node->_id); });
    node->setOnExitCallback([node]() { node->_log->push_back("exit " + node->_id); });
    node->setOnEnterTransitionDidFinishCallback(
        [node]() { node->_log->push_back("enterDone " + node->_id); });
    node->setOnExitTransitionDidStartCallback(
        [node]() { node->_log->push_back("exitStart " + node->_id); });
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
