#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/system/FrameClock.h"
#include "engine/platform/linux/DirectorCaller.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Scene.h"

using namespace gx;

namespace {

// The whole start-up path: the launch makes a headless view, installs it, runs an empty scene;
// run() then drives real director frames on a manual clock.
class SceneApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        GLViewImpl* view = GLViewImpl::createWithBackend("run-loop", 48, 24, GLViewImpl::Backend::HEADLESS);
        if (!view) return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        director->setAnimationInterval(interval);
        director->getScheduler()->schedulePerFrame([this](float dt) { deltas.push_back(dt); }, this, 0, false);
        director->runWithScene(Scene::create());
        if (wrapFrames) {
            DirectorCaller::getInstance()->setFrameFunction([this] {
                int64_t now = 0;
                FrameClock::getInstance()->now(now);
                frameTimes.push_back(now);
                if (frameTimes.size() == 3) Director::getInstance()->pause();
                if (frameTimes.size() == 6) Director::getInstance()->resume();
                DirectorCaller::runDirectorFrame();
                if (Director::hasInstance()) {
                    auto* glView = static_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
                    if (glView && glView->readPixels(lastFrame)) swaps = glView->getSwapCount();
                }
            });
        }
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    float interval = 1.0f / 60;
    bool wrapFrames = false;
    std::vector<float> deltas;
    std::vector<int64_t> frameTimes;
    std::vector<unsigned char> lastFrame;
    uint64_t swaps = 0;
};

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::setInstance(&clock);
        DirectorCaller::destroy();
    }
    void TearDown() override {
        DirectorCaller::destroy();
        FrameClock::setInstance(nullptr);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ManualFrameClock clock{1000000};
};

TEST_F(RunLoopTest, FrameLimitRunsDirectorFramesThenPurgesEverything) {
    for (float interval : {1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(interval);
        DirectorCaller::destroy();
        SceneApp app;
        app.interval = interval;
        app.setFrameLimit(5);
        EXPECT_EQ(app.run(), 0);

        // Five drawn frames; the first after the start has delta time 0, the rest one interval.
        ASSERT_EQ(app.deltas.size(), 5u);
        EXPECT_EQ(app.deltas[0], 0.0f);
        for (size_t i = 1; i < app.deltas.size(); ++i) EXPECT_NEAR(app.deltas[i], interval, 1e-5f);
        // Then the purge: director, view and pacer are gone.
        EXPECT_FALSE(Director::hasInstance());
        EXPECT_EQ(DirectorCaller::peekInstance(), nullptr);
        // The purge frame ended the loop from inside (the view's end destroys the pacer), so it
        // is not counted.
        EXPECT_EQ(app.getFramesRun(), 5);
    }
}

TEST_F(RunLoopTest, EmptySceneIsClearedToBlackAndPauseSlowsTheLoop) {
    SceneApp app;
    app.wrapFrames = true;
    app.setFrameLimit(8);
    EXPECT_EQ(app.run(), 0);

    ASSERT_EQ(app.lastFrame.size(), 48u * 24u * 4u);
    for (size_t i = 0; i < app.lastFrame.size(); i += 4) {
        ASSERT_EQ(app.lastFrame[i], 0) << i;
        ASSERT_EQ(app.lastFrame[i + 1], 0) << i;
        ASSERT_EQ(app.lastFrame[i + 2], 0) << i;
        ASSERT_EQ(app.lastFrame[i + 3], 255) << i;
    }
    EXPECT_EQ(app.swaps, 8u);

    // Frames 1-3 at 60 Hz; pausing at frame 3 switches to 4 frames per second until the resume
    // at frame 6; the scheduler does not tick while paused.
    ASSERT_GE(app.frameTimes.size(), 8u);
    EXPECT_LE(app.frameTimes[1] - app.frameTimes[0], 16667);
    EXPECT_EQ(app.frameTimes[4] - app.frameTimes[3], 250000);
    EXPECT_EQ(app.frameTimes[5] - app.frameTimes[4], 250000);
    EXPECT_LE(app.frameTimes[7] - app.frameTimes[6], 16667);
    EXPECT_LT(app.deltas.size(), 8u);
}

} // namespace
