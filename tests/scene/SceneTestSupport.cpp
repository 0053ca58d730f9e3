/*
 * Turns the life-cycle steps and draws of a node into lines such as "enter a" in a log that the
 * test owns.
 */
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

namespace gx::test {

RecordingNode* RecordingNode::create(const std::string& id, std::vector<std::string>* log) {
    RecordingNode* node = new (std::nothrow) RecordingNode();
    if (!node) return nullptr;
    node->_id = id;
    // Not owned and used without a null check: the log must be given and must outlive the node.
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
    // Overwritten by each draw, so after two camera passes the flags and matrix are those of the
    // second.
    _lastDrawFlags = flags;
    _lastDrawTransform = transform;
    _log->push_back("draw " + _id);
}

void RecordingNode::update(float delta) {
    // Counted instead of logged, so passing frames add no lines to a sequence under test.
    ++_updates;
    gx::Node::update(delta);
}

} // namespace gx::test
