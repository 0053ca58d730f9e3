#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/scene/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

namespace gx::test {

// An interval action that records what it is asked to do.
class RecordingAction : public ActionInterval {
public:
    static RecordingAction* create(float duration, std::vector<std::string>* log = nullptr,
                                   const std::string& name = "") {
        auto* ret = new RecordingAction();
        (void)ret->initWithDuration(duration); // stores the duration: cannot fail
        ret->_log = log;
        ret->_name = name;
        ret->autorelease();
        return ret;
    }

    void update(float t) override {
        updates.push_back(t);
        if (_log) {
            _log->push_back(_name + ".update(" + format(t) + ")");
        }
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
        if (_log) {
            _log->push_back(_name + ".start");
        }
    }
    void stop() override {
        ++stops;
        if (_log) {
            _log->push_back(_name + ".stop");
        }
        ActionInterval::stop();
    }
    RecordingAction* clone() const override { return create(_duration, _log, _name); }
    RecordingAction* reverse() const override { return create(_duration, _log, _name + "'"); }

    static std::string format(float t) {
        char buffer[32];
        snprintf(buffer, sizeof(buffer), "%.3g", t);
        return buffer;
    }

    std::vector<float> updates;
    int starts = 0;
    int stops = 0;

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

// A private action manager and a retained node to run actions on; the
// autorelease pool is drained after each test.
class ActionManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        manager = new ActionManager();
        node = Node::create();
        node->retain();
    }
    void TearDown() override {
        manager->release();
        node->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Advances the manager `count` frames of `dt` seconds each.
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            manager->update(dt);
        }
    }

    ActionManager* manager = nullptr;
    Node* node = nullptr;
};

} // namespace gx::test
