#pragma once

// Shared pieces of the director, projection and headless-frame tests.

#include "support/DirectorTest.h"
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

// A fresh director for each test, purged after it, with the leak check.
class DirectorFixture : public DirectorTest {
protected:
    DirectorFixture() : DirectorTest(FixtureMode::FreshDirector) {}
};

} // namespace gx::test
