#pragma once

// Puts a scene in the director's running slot without a frame loop, so that
// scene-graph listener ordering and touch delivery can be tested. A small GL
// context is current meanwhile: a scene's default camera builds its
// background programs.

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "support/GLTestContext.h"

namespace gx {
namespace test {

class RunningSceneScope {
public:
    RunningSceneScope() {
        Director* director = Director::getInstance();
        _dispatcherWasEnabled = director->getEventDispatcher()->isEnabled();
        director->getEventDispatcher()->setEnabled(true);
        scene = Scene::create();
        scene->retain();
        director->*runningSlot() = scene;
        scene->onEnter();
        scene->onEnterTransitionDidFinish();
    }
    ~RunningSceneScope() {
        Director* director = Director::getInstance();
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        director->*runningSlot() = nullptr;
        scene->release();
        director->getEventDispatcher()->setEnabled(_dispatcherWasEnabled);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    RunningSceneScope(const RunningSceneScope&) = delete;
    RunningSceneScope& operator=(const RunningSceneScope&) = delete;

    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    GLTestContext gl{16, 16};
    Scene* scene = nullptr;

private:
    // The director keeps its running scene to itself; tests reach it through
    // a member pointer formed in a derived class.
    struct Access : Director {
        static RefPtr<Scene> Director::*slot() { return &Access::_runningScene; }
    };
    static RefPtr<Scene> Director::*runningSlot() { return Access::slot(); }

    bool _dispatcherWasEnabled = false;
};

} // namespace test
} // namespace gx
