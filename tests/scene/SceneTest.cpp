/*
 * Checks scenes, cameras and scene transitions mainly by the order of the events they cause.
 * Recording scenes and nodes append one string per life-cycle step or draw to the fixture's `log`;
 * a test clears it, triggers a change and compares the whole sequence. Switches asked of the
 * director take effect on the next frame, so `frame` has to follow `replaceScene`, `pushScene` or
 * `popScene` before anything is checked. Other tests call onEnter, render and onExit on a scene
 * themselves and must then pair these calls. The fade tests add touch input and step through time
 * in small frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraBackgroundBrush.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/actions/TransitionScene.h"

using namespace gx;
using gx::test::RecordingNode;

namespace {

using Log = std::vector<std::string>;

// A scene that reports its life cycle into a log.
class RecordingScene : public Scene {
public:
    // The scene does not own `log` and uses it unchecked, so the log has to outlive the scene.
    // `_log` is still null while init runs; the callbacks are attached only once it is set.
    static RecordingScene* create(const std::string& id, Log* log) {
        RecordingScene* scene = new RecordingScene();
        scene->init();
        scene->autorelease();
        scene->_id = id;
        scene->_log = log;
        // The lambdas hold a plain pointer because they are stored in the scene itself: a
        // reference that retained it would keep the scene alive for good.
        scene->setOnEnterCallback([scene]() { scene->_log->push_back("enter " + scene->_id); });
        scene->setOnExitCallback([scene]() { scene->_log->push_back("exit " + scene->_id); });
        scene->setOnEnterTransitionDidFinishCallback([scene]() { scene->_log->push_back("enterDone " + scene->_id); });
        scene->setOnExitTransitionDidStartCallback([scene]() { scene->_log->push_back("exitStart " + scene->_id); });
        return scene;
    }
    void cleanup() override {
        // Logged before the base call, so whatever that call causes to be logged comes after this
        // line.
        _log->push_back("cleanup " + _id);
        Scene::cleanup();
    }

private:
    std::string _id;
    Log* _log = nullptr;
};

// A brush that counts how often it was asked to prepare a pass.
class CountingBrush : public CameraBackgroundBrush {
public:
    static CountingBrush* create() {
        CountingBrush* brush = new CountingBrush();
        brush->init();
        brush->autorelease();
        return brush;
    }
    // Only counts and never calls the base method, so `draws` tells how many camera passes reached
    // their background step.
    void drawBackground(Camera*) override { ++draws; }
    int draws = 0;
};

class SceneTest : public gx::test::DirectorTest {
protected:
    // Recording scenes write into this test's log: make sure none of them is
    // still running (and would log) once the test is gone.
    void TearDown() override {
        if (director->getRunningScene() != nullptr) {
            // Has to run before the base teardown, while the director still works and `log` still
            // exists, as the old scene writes its exit and cleanup lines here.
            replaceWithEmptyScene();
        }
        gx::test::DirectorTest::TearDown();
    }

    // Makes `scene` the running scene (replacing whatever ran before).
    void run(Scene* scene) {
        // Only requests the switch. The zero-length frame then carries it out without moving time
        // forward, so a test starts with the scene entered and its actions not advanced.
        director->replaceScene(scene);
        frame(0.f);
    }
    // Destroyed before the base fixture's own members, so a recording scene that lived on until
    // then would write into a dead log.
    Log log;
};

// ---------------------------------------------------------------------------
// The scene itself

TEST_F(SceneTest, NewSceneFillsTheWindowWithItsCameraAsOnlyChild) {
    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->getContentSize().width, gx::test::kWinWidth);
    EXPECT_FLOAT_EQ(scene->getContentSize().height, gx::test::kWinHeight);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().y, 0.5f);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    // Cameras join when they enter.
    EXPECT_TRUE(scene->getCameras().empty());
    // Entered by hand, without the director, so the matching onExit below is needed to take the
    // camera off the list again.
    scene->onEnter();
    ASSERT_EQ(scene->getCameras().size(), 1u);
    EXPECT_EQ(scene->getCameras()[0], scene->getDefaultCamera());
    scene->onExit();
    EXPECT_TRUE(scene->getCameras().empty());
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = -1>");
}

// A centred anchor or the window size leaking into the matrix would show up as a translation in
// elements 12 and 13; the streamed index names the element that differs.
TEST_F(SceneTest, UnmovedSceneHasTheIdentityMatrix) {
    Scene* scene = Scene::create();
    const Mat4& m = scene->getNodeToParentTransform();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], Mat4::IDENTITY.m[i]) << i;
}

TEST_F(SceneTest, RemoveAllChildrenKeepsTheDefaultCamera) {
    Scene* scene = Scene::create();
    scene->addChild(Node::create());
    scene->addChild(Node::create(), 1, 5);
    scene->onEnter();
    // Called while the scene is running, so the camera list also shows what happened to the
    // camera: if it were put back without entering, the list would be empty although the child
    // count is 1.
    scene->removeAllChildren();
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_EQ(scene->getCameras().size(), 1u); // the camera re-entered

    // The form with the cleanup flag treats the camera like any child.
    scene->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_TRUE(scene->getCameras().empty());
    scene->onExit();
}

TEST_F(SceneTest, CamerasRenderInOrderOfDepthThenArrival) {
    Scene* scene = Scene::create();
    Camera* late = Camera::create();      // depth 0, joins second
    Camera* early = Camera::create();     // depth -1
    Camera* sameDepth = Camera::create(); // depth 0, joins third
    early->setDepth(-1);
    scene->addChild(late);
    scene->addChild(early);
    scene->addChild(sameDepth);
    scene->onEnter();
    // Depth -1 comes first although it was added third. The three cameras of depth 0 keep their
    // order of arrival, with the default camera ahead because the scene had it from the start, so
    // a sort that shuffles equal depths would fail here.
    const std::vector<Camera*> expected = {early, scene->getDefaultCamera(), late, sameDepth};
    EXPECT_EQ(scene->getCameras(), expected);
    // The depth is added to a common base: -1 gives 32511 and 0 gives 32512, so the lower depth
    // renders first.
    EXPECT_EQ(early->getRenderOrder(), 127 * 256 - 1);
    EXPECT_EQ(late->getRenderOrder(), 127 * 256);

    // A depth change re-sorts.
    sameDepth->setDepth(-2);
    // This camera was last in the list; -2 now puts it ahead of `early` at -1 without the scene
    // having to enter again.
    EXPECT_EQ(scene->getCameras().front(), sameDepth);
    scene->onExit();
}

TEST_F(SceneTest, EachVisibleCameraDrawsItsMaskedNodes) {
    Scene* scene = Scene::create();
    Camera* second = Camera::create();
    second->setCameraFlag(CameraFlag::USER1);
    CountingBrush* brush = CountingBrush::create();
    second->setBackgroundBrush(brush);
    scene->addChild(second);
    RecordingNode* both = RecordingNode::create("both", &log);
    // Carries both flags, so it is drawn once in each camera's pass.
    both->setCameraMask(CameraFlag::DEFAULT | CameraFlag::USER1);
    RecordingNode* onlyUser = RecordingNode::create("user", &log);
    onlyUser->setCameraMask(CameraFlag::USER1);
    RecordingNode* hiddenParent = RecordingNode::create("parent", &log);
    // No camera here has USER2, so the parent itself is never drawn. The child keeps its own
    // default mask and still appears in the default pass: a mask decides for a node, not for the
    // subtree below it.
    hiddenParent->setCameraMask(CameraFlag::USER2, false);
    RecordingNode* childOfHidden = RecordingNode::create("child", &log);
    hiddenParent->addChild(childOfHidden);
    scene->addChild(both);
    scene->addChild(onlyUser);
    scene->addChild(hiddenParent);
    scene->onEnter();
    // Drops the "enter" lines that onEnter has just produced, leaving only draws to compare.
    log.clear();

    scene->render(director->getRenderer());
    // Default camera pass, then the user camera pass (same depth, later arrival).
    EXPECT_EQ(log, (Log{"draw both", "draw child", "draw both", "draw user"}));
    // The visiting camera is set only during a pass; one left behind would leak into code that
    // runs after the render.
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
    EXPECT_EQ(brush->draws, 1);

    // An invisible camera neither draws nor clears.
    log.clear();
    second->setVisible(false);
    scene->render(director->getRenderer());
    EXPECT_EQ(log, (Log{"draw both", "draw child"}));
    // Still 1 from the first render: the hidden camera's pass is skipped as a whole, background
    // included.
    EXPECT_EQ(brush->draws, 1);
    scene->onExit();
}

TEST_F(SceneTest, AMovedSceneAppliesItsOwnMatrixTwice) {
    Scene* scene = Scene::create();
    RecordingNode* child = RecordingNode::create("c", &log);
    scene->addChild(child);
    scene->setPosition(10.f, 0.f);
    scene->onEnter();
    scene->render(director->getRenderer());
    // Element 12 is the x translation. The child itself sits at 0, so a scene moved by 10 would
    // give 10 if its matrix counted once; 20 pins down that it is multiplied in twice, and a
    // change to that behaviour fails here.
    EXPECT_FLOAT_EQ(child->lastDrawTransform().m[12], 20.f);
    scene->onExit();
}

TEST_F(SceneTest, ProjectionChangeRefitsTheDefaultCamera) {
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    // The projection belongs to the director and outlasts this scene, so it is put back at the
    // end. The checks in between are non-fatal, so the restoring line is reached even when one
    // fails.
    const Director::Projection before = director->getProjection();
    director->setProjection(Director::Projection::_2D);
    // The scene has not been entered, so the refit does not depend on it running.
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    EXPECT_FLOAT_EQ(camera->getPositionZ(), 0.f);
    director->setProjection(Director::Projection::_3D);
    EXPECT_EQ(camera->getType(), Camera::Type::PERSPECTIVE);
    EXPECT_NEAR(camera->getPositionZ(), director->getZEye(), 1e-3f);
    director->setProjection(before);
}

// ---------------------------------------------------------------------------
// Scenes run by the director

TEST_F(SceneTest, ReplacingExitsTheOldSceneBeforeEnteringTheNew) {
    RecordingScene* first = RecordingScene::create("first", &log);
    run(first);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    // Removes the lines written when `first` entered, so the comparison below covers the switch
    // alone.
    log.clear();
    RecordingScene* second = RecordingScene::create("second", &log);
    director->replaceScene(second);
    EXPECT_TRUE(log.empty()); // the switch waits for the next frame
    frame(0.016f);
    // The old scene is taken down completely, cleanup included, before the new one enters, so the
    // two never run at the same time. With a transition they overlap instead.
    EXPECT_EQ(log, (Log{"exitStart first", "exit first", "cleanup first", "enter second", "enterDone second"}));
    EXPECT_EQ(director->getRunningScene(), second);
}

TEST_F(SceneTest, PushKeepsTheOldScenePopReturnsToIt) {
    RecordingScene* base = RecordingScene::create("base", &log);
    run(base);
    // Measured rather than assumed, so the check below is about the push adding one entry.
    const size_t depth = director->getSceneStackSize();
    log.clear();

    RecordingScene* top = RecordingScene::create("top", &log);
    director->pushScene(top);
    frame(0.016f);
    // There is no "cleanup base": the covered scene merely exits, so it can enter again later.
    // Cleanup is kept for a scene that leaves the stack for good, as `top` does below.
    EXPECT_EQ(log, (Log{"exitStart base", "exit base", "enter top", "enterDone top"}));
    EXPECT_EQ(director->getSceneStackSize(), depth + 1);

    log.clear();
    director->popScene();
    frame(0.016f);
    EXPECT_EQ(log, (Log{"exitStart top", "exit top", "cleanup top", "enter base", "enterDone base"}));
    EXPECT_EQ(director->getRunningScene(), base);
}

// ---------------------------------------------------------------------------
// The fade transition

class FadeTest : public SceneTest {
protected:
    // A one-by-one touch listener on the incoming scene's layer, and one
    // touch fed straight to the dispatcher.
    int touchesSeen = 0;
    // Sends a single BEGAN touch and no end. The reference from `new` belongs to this method and
    // is given up only after the dispatch, since the event refers to the touch until then.
    void touch() {
        Touch* t = new Touch();
        t->setTouchInfo(0, 240.f, 160.f);
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({t});
        director->getEventDispatcher()->dispatchEvent(&event);
        t->release();
    }
};

TEST_F(FadeTest, FadeSwapsAtItsMidpointAndBlocksTouches) {
    RecordingScene* out = RecordingScene::create("out", &log);
    run(out);

    RecordingScene* in = RecordingScene::create("in", &log);
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
        ++touchesSeen;
        return true;
    };
    // A fixed priority ties the listener to no node, so it would hear touches whichever scene
    // runs. A count of zero during the fade therefore means that the dispatcher itself is off. The
    // listener must also be removed by hand.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);

    log.clear();
    // Only the incoming scene is passed in; the outgoing one is whatever the director is running
    // at this moment, so `out` has to be running before the fade is created.
    TransitionFade* fade = TransitionFade::create(1.0f, in, Color3B(255, 0, 0));
    ASSERT_NE(fade, nullptr);
    fade->retain(); // inspected after the director let it go
    EXPECT_EQ(fade->getInScene(), in);
    EXPECT_EQ(fade->getOutScene(), out);
    // The colour starts with alpha 0, so the first fade frame does not flash red.
    EXPECT_EQ(fade->getColor4B(), Color4B(255, 0, 0, 0));
    director->replaceScene(fade);
    frame(0.016f);

    // The director enters the fade; the fade enters the incoming scene and
    // starts the exit of the outgoing one, which is not exited yet.
    EXPECT_EQ(log, (Log{"exitStart out", "enter in"}));
    EXPECT_TRUE(out->isRunning());
    EXPECT_TRUE(in->isRunning());
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    touch();
    EXPECT_EQ(touchesSeen, 0);

    Node* colour = fade->getChildByTag(TransitionFade::kSceneFade);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getLocalZOrder(), 2);
    EXPECT_EQ(colour->getColor(), Color3B(255, 0, 0));
    // Already entered and running, but kept hidden until the colour covers everything.
    EXPECT_FALSE(in->isVisible());
    EXPECT_TRUE(out->isVisible());

    // Half way: fully coloured, and the scenes swap then.
    float elapsed = 0.f;
    uint8_t opacityBefore = 0;
    // At most 40 steps of 0.05 s, two seconds for a one-second fade, so a fade that never swaps
    // ends in a failed assertion and not in an endless loop. `opacityBefore` keeps the value from
    // just before the frame that swaps.
    for (int i = 0; i < 40 && !in->isVisible(); ++i) {
        opacityBefore = colour->getOpacity();
        frame(0.05f);
        elapsed += 0.05f;
    }
    ASSERT_TRUE(in->isVisible());
    EXPECT_FALSE(out->isVisible());
    // The swap is due at 0.5 s; the upper bound leaves two frames of slack, and 1e-3 absorbs the
    // rounding of summed 0.05 steps. An opacity below 255 one frame earlier shows that the swap
    // did not lag behind full colour.
    EXPECT_GE(elapsed, 0.5f - 1e-3f);
    EXPECT_LE(elapsed, 0.6f + 1e-3f);
    EXPECT_LT(opacityBefore, 255);
    EXPECT_GE(colour->getOpacity(), 240);

    // At the end the colour is gone and the incoming scene takes over.
    log.clear();
    // `elapsed` runs on from the first half, so the bounds below are measured over the whole fade.
    for (int i = 0; i < 40 && director->getRunningScene() != in; ++i) {
        frame(0.05f);
        elapsed += 0.05f;
    }
    EXPECT_EQ(director->getRunningScene(), in);
    EXPECT_GE(elapsed, 1.0f - 1e-3f);
    EXPECT_LE(elapsed, 1.25f + 1e-3f);
    // There is no second "enter in": the scene was entered by the fade and is handed over while
    // running. The outgoing scene is cleaned up last, after the incoming one has finished its
    // transition.
    EXPECT_EQ(log, (Log{"exit out", "enterDone in", "cleanup out"}));
    EXPECT_TRUE(in->isRunning());
    EXPECT_FALSE(out->isRunning());
    // Shown again after being hidden at the midpoint, so the scene object could be used once more.
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(fade->getChildByTag(TransitionFade::kSceneFade), nullptr);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());

    touch();
    EXPECT_EQ(touchesSeen, 1);
    // The callback captures the fixture, so it must not stay registered once the test is over.
    director->getEventDispatcher()->removeEventListener(listener);
    fade->release();
}

TEST_F(FadeTest, TransitionDrawsTheOutgoingSceneFirst) {
    RecordingScene* out = RecordingScene::create("out", &log);
    out->addChild(RecordingNode::create("outNode", &log));
    run(out);
    RecordingScene* in = RecordingScene::create("in", &log);
    in->addChild(RecordingNode::create("inNode", &log));

    TransitionScene* transition = TransitionScene::create(1.f, in);
    ASSERT_NE(transition, nullptr);
    EXPECT_TRUE(transition->isInSceneOnTop());
    transition->hideOutShowIn();
    // Both scenes have to be visible for the draw order to show: a hidden `out` would leave "draw
    // inNode" as the only line.
    in->setVisible(true);
    out->setVisible(true);
    // Entered directly, so for the director `out` remains the running scene throughout.
    transition->onEnter();
    log.clear();
    transition->render(director->getRenderer());
    EXPECT_EQ(log, (Log{"draw outNode", "draw inNode"}));
    transition->onExit();
    // Put the stage back as it was: the outgoing scene keeps running.
    out->onEnter();
    out->onEnterTransitionDidFinish();
    // `in` was entered by the transition and not by the director, so nobody else will exit it.
    in->onExit();
}

TEST_F(FadeTest, FinishPutsBothScenesAtRestAndHidesTheOutgoingOne) {
    RecordingScene* out = RecordingScene::create("out", &log);
    run(out);
    RecordingScene* in = RecordingScene::create("in", &log);
    TransitionScene* transition = TransitionScene::create(1.f, in);
    ASSERT_NE(transition, nullptr);
    Mat4 shear = Mat4::IDENTITY;
    // Element 4 adds half of y to x. Resetting position, scale and rotation does not undo it, so
    // it reveals an additional transform that was left in place.
    shear.m[4] = 0.5f;
    for (Scene* scene : {static_cast<Scene*>(in), static_cast<Scene*>(out)}) {
        scene->setPosition(30.f, -20.f);
        scene->setScale(2.f);
        scene->setRotation(45.f);
        scene->setAdditionalTransform(&shear);
    }
    in->setVisible(false);

    // Called without entering the transition, which limits the test to the resting state that
    // finish sets up; no hand-over to the director happens here.
    transition->finish();
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(out->isVisible()) << "the outgoing scene is hidden until the hand-over";
    for (Scene* scene : {static_cast<Scene*>(in), static_cast<Scene*>(out)}) {
        EXPECT_EQ(scene->getPosition(), Vec2(0.f, 0.f));
        EXPECT_EQ(scene->getScale(), 1.f);
        EXPECT_EQ(scene->getRotation(), 0.f);
        const Mat4& m = scene->getNodeToParentTransform();
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(m.m[i], Mat4::IDENTITY.m[i], 1e-5f) << "no extra matrix is left, element " << i;
        }
    }
    // `out` is still the director's running scene, so it is made visible again before teardown.
    out->setVisible(true);
}

TEST_F(FadeTest, AFadeCutShortTakesItsIncomingSceneDownWithIt) {
    RecordingScene* out = RecordingScene::create("out", &log);
    run(out);
    RecordingScene* in = RecordingScene::create("in", &log);
    // Keeps the scene readable after the abandoned fade has let it go.
    in->retain();
    Node* inner = Node::create();
    in->addChild(inner);
    // Never ends by itself, so a count of zero running actions later can only come from the scene
    // being taken down.
    inner->runAction(RepeatForever::create(MoveBy::create(1.f, Vec2(10.f, 0.f))));
    int heard = 0;
    EventListenerCustom* listener = EventListenerCustom::create("fade_test_ping", [&heard](EventCustom*) { ++heard; });
    // Tied to `inner`, unlike the fixed-priority listener in the first fade test, so it should
    // disappear together with that node.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, inner);

    TransitionFade* fade = TransitionFade::create(1.f, in);
    fade->retain();
    director->replaceScene(fade);
    // Four frames of 0.1 s stop short of the midpoint at 0.5 s: both scenes are running and the
    // colour layer still has steps to play.
    for (int i = 0; i < 4; ++i) frame(0.1f);
    ASSERT_TRUE(in->isRunning());
    Node* colour = fade->getChildByTag(TransitionFade::kSceneFade);
    ASSERT_NE(colour, nullptr);
    colour->retain();

    log.clear();
    RecordingScene* cut = RecordingScene::create("cut", &log);
    director->replaceScene(cut); // before the fade is over
    frame(0.1f);
    EXPECT_TRUE(fade->isAbandoned());
    // The director knows only the fade, so the fade has to pass the exit steps and the cleanup on
    // to `in`. "enterDone in" is missing because the transition never finished, and `cut` enters
    // only after both old scenes are down.
    EXPECT_EQ(log,
              (Log{"exit out", "exitStart in", "exit in", "cleanup out", "cleanup in", "enter cut", "enterDone cut"}));
    EXPECT_TRUE(cut->isRunning()) << "the scene that cut the fade short is entered by the director";
    EXPECT_FALSE(in->isRunning());
    EXPECT_FALSE(inner->isRunning());
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    director->getEventDispatcher()->dispatchCustomEvent("fade_test_ping");
    EXPECT_EQ(heard, 0) << "nothing of the abandoned scene listens any more";
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(inner), 0u);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(colour), 0u)
        << "the colour layer's pending sequence goes with it";
    colour->release();
    fade->release();
    in->release();
}

TEST_F(FadeTest, TransitionNeedsAnIncomingScene) {
    // A missing incoming scene yields null rather than a half-built transition, so callers have to
    // check the result.
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr), nullptr);
    EXPECT_EQ(TransitionScene::create(0.5f, nullptr), nullptr);
}

} // namespace
