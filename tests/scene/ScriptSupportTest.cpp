/*
 * Checks how node life-cycle events reach a script engine and when the engine may replace the
 * node's own step. A fake engine is installed in the manager singleton, the tests call the
 * life-cycle methods on a node, and the actions received are compared in order. Two flags on the
 * fake steer the outcome: `handled` is its answer, `fromScript` marks a call as coming from the
 * script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/scene/ScriptSupport.h"
#include "engine/scene/Node.h"

using namespace gx;

namespace {

// A stand-in binding that records node events and answers as told.
class FakeScriptEngine : public ScriptEngineProtocol {
public:
    FakeScriptEngine(int type, std::vector<int>* actions) : _type(type), _actions(actions) {}
    int getScriptType() override { return _type; }
    bool sendEvent(ScriptEvent* event) override {
        if (event->type == kNodeEvent) {
            auto* data = static_cast<BasicScriptData*>(event->data);
            // For node events the value points to an int holding the action, so it is copied out
            // during the call.
            _actions->push_back(*static_cast<int*>(data->value));
        }
        return handled;
    }
    void setCalledFromScript(bool called) override { fromScript = called; }
    bool isCalledFromScript() override { return fromScript; }

    bool handled = false;
    bool fromScript = false;

private:
    int _type;
    std::vector<int>* _actions;
};

class ScriptSupportTest : public gx::test::DirectorTest {
protected:
    void TearDown() override {
        // The manager outlives the test while the engine writes into `actions`, so the engine is
        // taken out before the fixture goes.
        ScriptEngineManager::getInstance()->removeScriptEngine();
        gx::test::DirectorTest::TearDown();
    }
    std::vector<int> actions;
};

TEST_F(ScriptSupportTest, WithoutAnEngineNodesHaveScriptTypeNone) {
    Node* node = Node::create();
    EXPECT_EQ(node->getScriptType(), 0);
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToScript(node, kNodeOnEnter));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToScriptAlways(node, kNodeOnEnter));
}

TEST_F(ScriptSupportTest, DestroyInstanceIsSafeToRepeat) {
    ScriptEngineManager::destroyInstance();
    EXPECT_FALSE(ScriptEngineManager::hasInstance());
    ScriptEngineManager::destroyInstance();
    EXPECT_FALSE(ScriptEngineManager::hasInstance());
    // Asking for the instance creates a new one after a destroy, so later tests still find a
    // manager.
    EXPECT_NE(ScriptEngineManager::getInstance(), nullptr);
    EXPECT_TRUE(ScriptEngineManager::hasInstance());
}

TEST_F(ScriptSupportTest, TypeOneEngineHearsEveryLifeCycleStepAfterIt) {
    auto* engine = new FakeScriptEngine(kScriptTypeLua, &actions);
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Node* node = Node::create();
    EXPECT_EQ(node->getScriptType(), kScriptTypeLua);
    bool entered = false;
    node->setOnEnterCallback([&]() { entered = true; });
    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    node->cleanup();
    // The fake answers false here, so the node's own step runs as well.
    EXPECT_TRUE(entered);
    EXPECT_EQ(actions, (std::vector<int>{kNodeOnEnter, kNodeOnEnterTransitionDidFinish, kNodeOnExitTransitionDidStart,
                                         kNodeOnExit, kNodeOnCleanup}));
}

TEST_F(ScriptSupportTest, TypeTwoEngineCanTakeOverTheStep) {
    auto* engine = new FakeScriptEngine(kScriptTypeJavascript, &actions);
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Node* node = Node::create();
    bool entered = false;
    node->setOnEnterCallback([&]() { entered = true; });

    engine->handled = true;
    node->onEnter();
    // An answer of true makes onEnter stop early: neither the callback nor the running state is
    // touched.
    EXPECT_FALSE(entered);
    EXPECT_FALSE(node->isRunning());

    // A call that came from the script itself is not echoed back to it.
    engine->fromScript = true;
    node->onEnter();
    EXPECT_TRUE(entered);
    // The mark is used up by one call, and the unchanged `actions` shows that the engine was not
    // asked.
    EXPECT_FALSE(engine->fromScript);
    EXPECT_EQ(actions, (std::vector<int>{kNodeOnEnter}));

    // The extended variant leaves the mark set.
    engine->fromScript = true;
    // `handled` is still true, so a result of false means the engine was skipped and did not
    // decline.
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToScriptExtended(node, kNodeOnExit));
    EXPECT_TRUE(engine->fromScript);
}

} // namespace
