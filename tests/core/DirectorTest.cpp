/*
 * Steps the director one frame at a time under a clock set by hand and checks what a frame does,
 * in which order and with which delta time. Scenes, event listeners, the view and pool markers
 * write into one shared log, so the order of its entries is the order of the steps. Changes of
 * scene and end() are requested by a call and carried out in the next loop. Events are heard only
 * once a view is installed. The settings tests at the end make their own directors and must write
 * the configuration before getInstance().
 */
#include "ActionTestSupport.h"
#include "DirectorTestSupport.h"

#include "engine/scene/ActionManager.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Value.h"
#include "engine/platform/linux/DirectorCaller.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/actions/TransitionScene.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace gx;
using namespace gx::test;

namespace {

// Logs its own destruction: tells when the autorelease pool was emptied.
class PoolMarker : public Ref {
public:
    // The log is not owned and has to outlive the marker. An autoreleased marker is held by the
    // pool alone, so its destructor runs at the moment the pool is emptied.
    explicit PoolMarker(Log* log) : _log(log) {}
    ~PoolMarker() override { _log->push_back("pool"); }

private:
    Log* _log;
};

class DirectorLifecycleTest : public DirectorFixture {
protected:
    // Every listener also checks that the event carries the director. The entry is copied into the
    // lambda, since the caller's string is gone by the time the event arrives.
    void listen(const char* name, const std::string& entry) {
        director->getEventDispatcher()->addCustomEventListener(name, [this, entry](EventCustom* event) {
            EXPECT_EQ(event->getUserData(), director);
            log.push_back(entry);
        });
    }

    Log log;
};

TEST_F(DirectorLifecycleTest, EventsFlowOnceAViewIsInstalled) {
    int draws = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](EventCustom*) { ++draws; });
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    EXPECT_EQ(draws, 0) << "the dispatcher starts disabled";
    auto* view = new RecordingView();
    view->setFrameSize(64, 64);
    director->setOpenGLView(view);
    view->release();
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    loop();
    EXPECT_EQ(draws, 1);
}

TEST_F(DirectorLifecycleTest, OneFrameRunsItsStepsInOrder) {
    auto* view = new RecordingView(&log);
    view->setFrameSize(480, 320);
    director->setOpenGLView(view);
    view->release();

    // Each update leaves a marker in the pool, so the "pool" entry in the log shows that the pool
    // is emptied in the same frame, after the swap.
    director->getScheduler()->schedulePerFrame(
        [this](float) {
            log.push_back("update");
            (new PoolMarker(&log))->autorelease();
        },
        this, 0, false);
    listen(Director::EVENT_AFTER_UPDATE, "after_update");
    listen(Director::EVENT_AFTER_VISIT, "after_visit");
    listen(Director::EVENT_AFTER_DRAW, "after_draw");

    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    // The first scene enters between the update and the drawing, so it is visited in the same
    // frame but was not there for that frame's update.
    Log expected = {"update",      "after_update", "enter:A", "enterDone:A", "visit:A",
                    "after_visit", "after_draw",   "swap",    "pool"};
    EXPECT_EQ(log, expected);

    log.clear();
    director->replaceScene(LoggingScene::create("B", &log));
    loop();
    // A replaced scene is gone completely, cleanup included, before the next one enters, and the
    // update of this frame still ran ahead of the change.
    expected = {"update",      "after_update", "exitStart:A", "exit:A",     "cleanup:A", "enter:B",
                "enterDone:B", "visit:B",      "after_visit", "after_draw", "swap",      "pool"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getTotalFrames(), 2u);
    EXPECT_EQ(director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), 1u);
}

TEST_F(DirectorLifecycleTest, ActionManagerTicksBeforeEverythingElse) {
    // The action manager's entry is first: a system-priority entry added
    // later runs after it, a negative one after that.
    Log order;
    Scheduler* scheduler = director->getScheduler();
    // The entry with -100 is added first and still runs last, so priority decides and not the
    // order of adding. The addresses of the two logs serve only as distinct targets.
    scheduler->schedulePerFrame([&](float) { order.push_back("neg"); }, &order, -100, false);
    scheduler->schedulePerFrame([&](float) { order.push_back("system"); }, &log, Scheduler::PRIORITY_SYSTEM, false);
    Node* node = Node::create();
    node->retain();
    director->getActionManager()->addAction(gx::test::RecordingAction::create(10.0f, &order, "action"), node, false);
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    loop();
    // Each frame the action is stepped before any other per-frame update.
    ASSERT_EQ(order.size(), 7u);
    const Log expected = {"action.start", "action.update(0)", "system", "neg"};
    EXPECT_EQ(Log(order.begin(), order.begin() + 4), expected);
    // The time of the second step depends on the clock, so only the beginning of the entry is
    // compared; rfind with position 0 looks at the start of the string alone.
    EXPECT_EQ(order[4].rfind("action.update(", 0), 0u);
    EXPECT_EQ(order[5], "system");
    EXPECT_EQ(order[6], "neg");
    director->getActionManager()->removeAllActionsFromTarget(node);
    node->release();
}

struct DeltaStep {
    const char* action; // "frame", "pause", "resume", "interval30", "interval60", "fail", "unfail"
    double advance;     // seconds the clock moves before the frame (may be negative)
    float expectedDt;
    bool expectTick;
};

class DirectorDeltaTest : public DirectorLifecycleTest {};

TEST_F(DirectorDeltaTest, DeltaTimeRulesAcrossStartPauseResumeAndIntervalChanges) {
    // Installing a view switches event dispatch on.
    auto* view = new RecordingView();
    view->setFrameSize(64, 64);
    director->setOpenGLView(view);
    view->release();
    int ticks = 0, afterUpdate = 0, afterVisit = 0, afterDraw = 0;
    director->getScheduler()->schedulePerFrame([&](float) { ++ticks; }, &ticks, 0, false);
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_UPDATE,
                                                           [&](EventCustom*) { ++afterUpdate; });
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_VISIT,
                                                           [&](EventCustom*) { ++afterVisit; });
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW,
                                                           [&](EventCustom*) { ++afterDraw; });
    director->runWithScene(LoggingScene::create("A", &log));

    // The reference for the next delta moves with each good reading, even a backward one: after
    // the step of -1.0 gives 0, the next 0.25 counts as 0.25. A failed reading leaves the
    // reference alone, so the 0.5 missed and the 0.5 after it arrive together as 1.0. Pause and
    // resume change the interval and therefore make the next delta 0 as well.
    const DeltaStep steps[] = {
        {"frame", 0.5, 0.0f, true},                                 // first frame after start
        {"frame", 0.5, 0.5f, true},     {"frame", 3.0, 3.0f, true}, // a stall is handed over whole
        {"frame", -1.0, 0.0f, true},                                // a clock stepping back gives 0
        {"frame", 0.25, 0.25f, true},   {"interval30", 0, 0, false},
        {"frame", 0.125, 0.0f, true}, // first frame after an interval change
        {"frame", 0.125, 0.125f, true}, {"pause", 0, 0, false},
        {"frame", 0.25, 0.0f, false},                                // paused: drawn, not ticked
        {"frame", 0.25, 0.25f, false},  {"interval60", 0, 0, false}, // changed while paused...
        {"resume", 0, 0, false},                                     // ...resume restores what pause saved
        {"frame", 0.2, 0.0f, true},     {"frame", 0.0625, 0.0625f, true},
        {"fail", 0, 0, false},          {"frame", 0.5, 0.0f, true}, // a failed clock reading gives 0
        {"unfail", 0, 0, false},        {"frame", 0.5, 1.0f, true}, // measured from the last good reading
    };

    int expectedTicks = 0, frames = 0, unpausedFrames = 0;
    for (const DeltaStep& step : steps) {
        const std::string action = step.action;
        SCOPED_TRACE(action + " +" + std::to_string(step.advance));
        if (action == "frame") {
            loop(step.advance);
            ++frames;
            if (step.expectTick) {
                ++expectedTicks;
                ++unpausedFrames;
            }
            EXPECT_FLOAT_EQ(director->getDeltaTime(), step.expectedDt);
            EXPECT_EQ(ticks, expectedTicks);
        } else if (action == "pause") {
            director->pause();
            director->pause(); // idempotent
            EXPECT_TRUE(director->isPaused());
            // Pausing slows the loop to four frames a second. The second pause() must not save
            // this 0.25 as the interval to restore.
            EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.25f);
        } else if (action == "resume") {
            director->resume();
            director->resume();
            EXPECT_FALSE(director->isPaused());
            // 1/30 was in force when pause() was called; the 1/60 set during the pause is dropped.
            EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30);
        } else if (action == "interval30") {
            director->setAnimationInterval(1.0f / 30);
        } else if (action == "interval60") {
            director->setAnimationInterval(1.0f / 60);
        } else if (action == "fail") {
            clock->setFailing(true);
        } else if (action == "unfail") {
            clock->setFailing(false);
        }
    }
    // Paused frames send no after-update event, but they are visited and drawn like the others.
    EXPECT_EQ(afterUpdate, unpausedFrames);
    EXPECT_EQ(afterVisit, frames);
    EXPECT_EQ(afterDraw, frames);
    EXPECT_EQ(director->getTotalFrames(), static_cast<unsigned>(frames));
}

TEST_F(DirectorLifecycleTest, HandedOverFunctionsWaitWhilePaused) {
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    int ran = 0;
    director->pause();
    // The function is queued for the scheduler, which stands still while paused. Two paused frames
    // leave it waiting; after resume it runs exactly once.
    director->getScheduler()->performFunctionInEngineThread([&] { ++ran; });
    loop(0.25);
    loop(0.25);
    EXPECT_EQ(ran, 0);
    director->resume();
    loop();
    EXPECT_EQ(ran, 1);
}

TEST_F(DirectorLifecycleTest, StoppedAnimationDrawsNothingAndKeepsThePool) {
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    director->stopAnimation();
    EXPECT_TRUE(director->isAnimationStopped());
    (new PoolMarker(&log))->autorelease();
    log.clear();
    // A loop does nothing while the animation is stopped: the frame count stays at 1 and the
    // marker stays in the pool.
    loop();
    loop();
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_TRUE(log.empty()) << "nothing visited, pool not emptied";

    director->startAnimation();
    // Two seconds pass on the clock, yet the delta is 0: the time spent stopped is not handed on
    // as one large step.
    loop(2.0);
    EXPECT_EQ(director->getTotalFrames(), 2u);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
    Log expected = {"visit:A", "pool"};
    EXPECT_EQ(log, expected);
}

TEST_F(DirectorLifecycleTest, PushPopAndReplaceCallEnterAndExitInOrder) {
    director->runWithScene(LoggingScene::create("A", &log));
    // The flag tells whether the outgoing scene will get cleanup: false with nothing to replace,
    // and true as soon as replaceScene() is called below, before the frame that carries it out.
    EXPECT_FALSE(director->isSendCleanupToScene());
    loop();
    log.clear();

    // Push: the covered scene exits without cleanup and stays in the stack.
    director->pushScene(LoggingScene::create("B", &log));
    loop();
    Log expected = {"exitStart:A", "exit:A", "enter:B", "enterDone:B", "visit:B"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    // Pop: the popped scene exits and is cleaned up; the one below re-enters.
    log.clear();
    director->popScene();
    loop();
    expected = {"exitStart:B", "exit:B", "cleanup:B", "enter:A", "enterDone:A", "visit:A"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getSceneStackSize(), 1u);

    // Replace: cleanup of the outgoing scene, the stack does not grow.
    log.clear();
    director->replaceScene(LoggingScene::create("C", &log));
    EXPECT_TRUE(director->isSendCleanupToScene());
    loop();
    expected = {"exitStart:A", "exit:A", "cleanup:A", "enter:C", "enterDone:C", "visit:C"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorLifecycleTest, SecondReplaceInOneFrameCleansUpTheFirstWithoutRunningIt) {
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    log.clear();
    auto* b = LoggingScene::create("B", &log);
    auto* c = LoggingScene::create("C", &log);
    director->replaceScene(b);
    director->replaceScene(b); // already pending: nothing
    EXPECT_TRUE(log.empty());
    // B is still waiting, so C takes its place. B never entered and therefore gets cleanup at
    // once, with no exit; A, which is running, exits only in the next frame.
    director->replaceScene(c);
    Log expected = {"cleanup:B"};
    EXPECT_EQ(log, expected);
    loop();
    expected = {"cleanup:B", "exitStart:A", "exit:A", "cleanup:A", "enter:C", "enterDone:C", "visit:C"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorLifecycleTest, ReplaceBeforeTheFirstFrameReplacesTheFirstScene) {
    director->runWithScene(LoggingScene::create("A", &log));
    // A waits for its first frame and is dropped before it: it gets cleanup, but no enter and no
    // exit, and the stack holds B alone.
    director->replaceScene(LoggingScene::create("B", &log));
    loop();
    Log expected = {"cleanup:A", "enter:B", "enterDone:B", "visit:B"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorLifecycleTest, SceneIsReleasedWhenReplaced) {
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    Scene* a = director->getRunningScene();
    a->retain();
    // The pool's reference is already gone, because the loop emptied the pool.
    EXPECT_EQ(a->getReferenceCount(), 3u); // stack, running scene, us
    director->replaceScene(LoggingScene::create("B", &log));
    loop();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
}

TEST_F(DirectorLifecycleTest, TransitionKeepsTheOutgoingSceneRunning) {
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    log.clear();
    auto* b = LoggingScene::create("B", &log);
    auto* transition = TransitionScene::create(1.0f, b);
    ASSERT_NE(transition, nullptr);
    director->replaceScene(transition);
    loop();
    // The director does not exit A: the transition starts A's exit and enters B.
    EXPECT_EQ(std::count(log.begin(), log.end(), "exit:A"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "exitStart:A"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter:B"), 1);
    // While the effect runs, the transition itself is the running scene and A waits between
    // exitStart and exit.
    EXPECT_EQ(director->getRunningScene(), transition);

    // Handing B over from the transition: B is not entered a second time.
    log.clear();
    // This hands over by hand, without waiting for the 1 second to pass. The exit of A that was
    // held back comes now, together with enterDone for B.
    director->replaceScene(b);
    loop();
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter:B"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "exit:A"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "enterDone:B"), 1);
    EXPECT_EQ(director->getRunningScene(), b);
}

TEST_F(DirectorLifecycleTest, PoppingTheLastSceneEndsTheDirector) {
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    // With nothing below it, the popped scene leaves no scene to run, so this asks the director to
    // end; the next loop takes the instance down.
    director->popScene();
    loop(); // the purge
    EXPECT_FALSE(Director::hasInstance());
    // No exitStart entry comes before exit:A here, unlike when a scene is replaced.
    Log expected = {"enter:A", "enterDone:A", "visit:A", "exit:A", "cleanup:A"};
    EXPECT_EQ(log, expected);
}

TEST_F(DirectorLifecycleTest, EndPurgesAtTheNextLoopAndReleasesTheView) {
    auto* view = new RecordingView();
    view->setFrameSize(100, 100);
    view->retain(); // keep an eye on it
    director->setOpenGLView(view);
    view->release();
    EXPECT_EQ(view->getReferenceCount(), 2u);
    director->runWithScene(LoggingScene::create("A", &log));
    loop();
    director->end();
    // end() only asks for the purge, so the instance is still there until the next loop.
    EXPECT_TRUE(Director::hasInstance());
    loop();
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->release();
    // A later getInstance makes a fresh director.
    director = Director::getInstance();
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST_F(DirectorLifecycleTest, DefaultsAfterInit) {
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_FALSE(director->isPaused());
    EXPECT_FLOAT_EQ(director->getSecondsPerFrame(), 1.0f);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_NE(director->getScheduler(), nullptr);
    EXPECT_NE(director->getActionManager(), nullptr);
    EXPECT_NE(director->getEventDispatcher(), nullptr);
    EXPECT_NE(director->getRenderer(), nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST_F(DirectorLifecycleTest, PacedLoopRunsAtFourFramesPerSecondWhilePaused) {
    // The paced loop stands in for the display link: with the manual clock
    // each runNextFrame jumps to the next due frame.
    DirectorCaller* caller = DirectorCaller::getInstance();
    caller->startMainLoop();
    int ticks = 0;
    director->getScheduler()->schedulePerFrame([&](float) { ++ticks; }, &ticks, 0, false);
    director->runWithScene(LoggingScene::create("A", &log));
    // The interval is counted in display frames of 1/60 second: 1 at the default, 0.25 * 60 = 15
    // while paused and 2 for 1/30.
    EXPECT_EQ(caller->getInterval(), 1);

    ASSERT_TRUE(caller->runNextFrame());
    ASSERT_TRUE(caller->runNextFrame());
    EXPECT_NEAR(director->getDeltaTime(), 1.0 / 60, 1e-4);
    EXPECT_EQ(ticks, 2);

    director->pause();
    EXPECT_EQ(caller->getInterval(), 15);
    const unsigned framesBefore = director->getTotalFrames();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(caller->runNextFrame());
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 3) << "still drawing";
    // The first paused frame follows a change of interval and has delta 0, so the value is read
    // after three frames, when it has settled at 15 / 60 = 0.25.
    EXPECT_NEAR(director->getDeltaTime(), 0.25, 1e-4);
    EXPECT_EQ(ticks, 2) << "but not ticking";

    director->resume();
    EXPECT_EQ(caller->getInterval(), 1);
    ASSERT_TRUE(caller->runNextFrame());
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
    EXPECT_EQ(ticks, 3);

    director->setAnimationInterval(1.0f / 30);
    EXPECT_EQ(caller->getInterval(), 2);
    // The caller is a shared instance; it is destroyed so that its running loop does not reach the
    // next test.
    DirectorCaller::destroy();
}

// The shared caches exist only once the texture, sprite and shader work is
// in; each check runs when its cache does.
TEST_F(DirectorLifecycleTest, SharedCachesLiveAndDieWithTheDirector) {
    EXPECT_NE(director->getTextureCache(), nullptr) << "the director owns a texture cache from the start";
    AnimationCache::getInstance()->addAnimation(Animation::create(), "walk");
    ASSERT_NE(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
    // getInstance() creates the cache. After the purge only hasInstance() may be asked, as
    // getInstance() would make a new one.
    GLProgramCache::getInstance();
    ASSERT_TRUE(GLProgramCache::hasInstance());
    director->end();
    director->mainLoop();
    ASSERT_FALSE(Director::hasInstance());
    EXPECT_FALSE(GLProgramCache::hasInstance()) << "the shader programs go with the director";
    // getInstance() gives a usable cache even after the purge, so a missing "walk" shows that the
    // old content is gone. This cache has to be destroyed again by hand.
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
    AnimationCache::destroyInstance();
    director = Director::getInstance();
    EXPECT_NE(director->getTextureCache(), nullptr) << "a new director makes a new cache";
}

TEST(DirectorSettingsTest, PngPixelFormatIsReadAtStart) {
    using Format = Texture2D::PixelFormat;
    struct Case {
        const char* setting; // nullptr: not set
        // In the first four rows the two formats differ, so a setting that is ignored shows up. An
        // unset setting puts RGBA8888 in place, while an unknown word leaves the format alone.
        Format before, after;
    };
    const Case cases[] = {
        {nullptr, Format::RGBA4444, Format::RGBA8888},  {"rgba4444", Format::RGBA8888, Format::RGBA4444},
        {"rgba5551", Format::RGBA8888, Format::RGB5A1}, {"rgba8888", Format::RGB5A1, Format::RGBA8888},
        {"bgra", Format::RGBA4444, Format::RGBA4444}, // unrecognised: left as it was
    };
    ManualFrameClock clock;
    // The clock is a local object, so the global pointer to it is cleared before the test returns.
    FrameClock::setInstance(&clock);
    for (const Case& c : cases) {
        ASSERT_FALSE(Director::hasInstance());
        Texture2D::setDefaultAlphaPixelFormat(c.before);
        // The setting has to be in place before getInstance(), which reads it while making the
        // director.
        if (c.setting) Configuration::getInstance()->setValue("gx.texture.pixel_format_for_png", Value(c.setting));
        Director* director = Director::getInstance();
        EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), c.after) << (c.setting ? c.setting : "(default)");
        director->end();
        director->mainLoop();
    }
    // The default format is a static setting that outlives the directors, so it is put back for
    // later tests.
    Texture2D::setDefaultAlphaPixelFormat(Format::RGBA8888);
    FrameClock::setInstance(nullptr);
}

TEST(DirectorSettingsTest, EngineSettingsAreReadAtStart) {
    struct Case {
        const char* fps; // nullptr: not set
        const char* projection;
        bool displayStats;
        float interval;
        Director::Projection expectedProjection;
    };
    // The interval is 1 / fps, so 20 gives 0.05 second. The last row shows two fallbacks: no fps
    // gives 1/60, and an unknown projection gives 3D.
    const Case cases[] = {
        {nullptr, nullptr, false, 1.0f / 60, Director::Projection::_3D},
        {"30", "2d", true, 1.0f / 30, Director::Projection::_2D},
        {"20", "custom", false, 1.0f / 20, Director::Projection::CUSTOM},
        {nullptr, "sideways", false, 1.0f / 60, Director::Projection::_3D},
    };
    ManualFrameClock clock;
    FrameClock::setInstance(&clock);
    for (const Case& c : cases) {
        // The last row sets no fps after a row that set 20 and still expects 1/60, so settings
        // must not survive into the next director.
        ASSERT_FALSE(Director::hasInstance());
        Configuration* conf = Configuration::getInstance();
        if (c.fps) conf->setValue("gx.fps", Value(std::atoi(c.fps)));
        if (c.projection) conf->setValue("gx.gl.projection", Value(c.projection));
        conf->setValue("gx.display_fps", Value(c.displayStats));

        Director* director = Director::getInstance();
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), c.interval);
        EXPECT_EQ(director->getProjection(), c.expectedProjection);
        EXPECT_EQ(director->isDisplayStats(), c.displayStats);
        director->end();
        director->mainLoop();
        // The configuration goes with the director.
        EXPECT_FALSE(Director::hasInstance());
    }
    FrameClock::setInstance(nullptr);
}

} // namespace
