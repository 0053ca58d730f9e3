#pragma once

// Shared pieces of the director, projection and headless-frame tests.

#include "support/GLTestContext.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/system/FrameClock.h"
#include "engine/scene/GLView.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gx::test {

using Log = std::vector<std::string>;

// A view without a surface: records its swaps and ends by releasing itself.
class RecordingView : public GLView {
public:
    explicit RecordingView(Log* log = nullptr) : _log(log) {}
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {
        ++swaps;
        if (_log) _log->push_back("swap");
    }
    void setIMEKeyboardState(bool) override {}
    int swaps = 0;

private:
    Log* _log;
};

// A scene that logs its lifecycle calls and its renders.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(const std::string& name, Log* log) {
        auto* scene = new LoggingScene(name, log);
        if (!scene->init()) {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        _log->push_back("enter:" + _name);
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back("enterDone:" + _name);
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _log->push_back("exitStart:" + _name);
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        _log->push_back("exit:" + _name);
        Scene::onExit();
    }
    void cleanup() override {
        _log->push_back("cleanup:" + _name);
        Scene::cleanup();
    }
    void render(Renderer* renderer) override {
        _log->push_back("visit:" + _name);
        Scene::render(renderer);
    }

private:
    LoggingScene(const std::string& name, Log* log) : _name(name), _log(log) {}
    std::string _name;
    Log* _log;
};

// Fixture: a manual frame clock and a fresh director, purged afterwards.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::setInstance(&clock);
        director = Director::getInstance();
        ASSERT_NE(director, nullptr);
    }
    void TearDown() override {
        // Objects still waiting in the pool go while the director lives.
        PoolManager::getInstance()->getCurrentPool()->clear();
        for (int i = 0; i < 2 && Director::hasInstance(); ++i) {
            Director::getInstance()->end();
            Director::getInstance()->mainLoop();
            PoolManager::getInstance()->getCurrentPool()->clear();
        }
        FrameClock::setInstance(nullptr);
    }

    // Advances the clock and runs one frame.
    void frame(double seconds = 1.0 / 60) {
        clock.advanceSeconds(seconds);
        director->mainLoop();
    }

    // A current GL context, so that frames drawn once a view is installed reach a real driver.
    gx::test::GLTestContext gl{64, 64};
    ManualFrameClock clock{1000000};
    Director* director = nullptr;
};

} // namespace gx::test
