/*
 * Runs whole director frames against a real GL context without a window and reads the resulting
 * pixels back. Small nodes either queue raw GL fills or record what the renderer says about their
 * visibility, and a frame turns the scene into commands, executes them and swaps. The fixture
 * based tests share a 64 x 32 context and a view that counts swaps. The last test builds its
 * clock, view and director itself and therefore also takes them down itself. Pixel checks count
 * rows from the top, while the fills count them from the bottom.
 */
#include "DirectorTestSupport.h"

#include "engine/math/Mat4.h"
#include "engine/base/Types.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>

using namespace gx;
using namespace gx::test;

namespace {

// A node drawing with GL calls of its own, through a custom command queued at
// draw time: it fills a rectangle of the frame buffer (in pixels) with a colour.
class FillNode : public Node {
public:
    // The node is autoreleased before it is returned, so callers do not release it themselves;
    // they hand it on to a scene or to the director.
    static FillNode* create(int x, int y, int w, int h, Color4F color) {
        auto* node = new FillNode();
        node->_x = x;
        node->_y = y;
        node->_w = w;
        node->_h = h;
        node->_color = color;
        node->autorelease();
        return node;
    }
    // Nothing is drawn yet at this point. The renderer gets a pointer to the member command, and
    // the callback captures this node, so the node has to stay alive until the queued commands
    // have run.
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        _command.init(getGlobalZOrder());
        _command.callback = [this] {
            // glClear honours the scissor box, which makes it a way to fill a rectangle without
            // shaders or vertices. The test is switched off again below, or later clears would
            // reach only this rectangle.
            glEnable(GL_SCISSOR_TEST);
            glScissor(_x, _y, _w, _h);
            glClearColor(_color.r, _color.g, _color.b, _color.a);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            // Counts executed callbacks rather than calls of draw(), so a command that is queued
            // but never run does not show up.
            ++draws;
        };
        renderer->addCommand(&_command);
    }
    int draws = 0;

private:
    int _x = 0, _y = 0, _w = 0, _h = 0;
    Color4F _color;
    CustomCommand _command;
};

class HeadlessFrameTest : public DirectorFixture {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use the context and
    // view unchecked. The local reference to the view is dropped once the director has been given
    // it; the pointer kept in the fixture is then only borrowed.
    void SetUp() override {
        DirectorFixture::SetUp();
        ASSERT_TRUE(gl.ok());
        view = new RecordingView();
        view->setFrameSize(64, 32);
        director->setOpenGLView(view);
        view->release();
    }

    // As a member, the context is created before SetUp() runs. Its size has to match the frame
    // size given to the view, because the tests address pixels by it.
    GLTestContext gl{64, 32};
    RecordingView* view = nullptr;
};

TEST_F(HeadlessFrameTest, FramesClearToTheClearColourAndDrawQueuedCommands) {
    director->getRenderer()->setClearColor(Color4F(0.2f, 0.4f, 0.6f, 1.0f));
    auto* scene = Scene::create();
    // Bottom-left 16 x 8 pixels red; GL's rows start at the bottom.
    auto* fill = FillNode::create(0, 0, 16, 8, Color4F(1, 0, 0, 1));
    scene->addChild(fill);
    director->runWithScene(scene);

    for (int i = 0; i < 3; ++i) loop();

    EXPECT_EQ(view->swaps, 3);
    EXPECT_EQ(fill->draws, 3);
    // The clear colour scaled to bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
    const RGBA clear = {51, 102, 153, 255};
    const RGBA red = {255, 0, 0, 255};
    // pixel() counts y from the top.
    EXPECT_EQ(gl.pixel(0, 31), red);
    EXPECT_EQ(gl.pixel(15, 24), red);
    EXPECT_EQ(gl.pixel(16, 31), clear);
    EXPECT_EQ(gl.pixel(0, 23), clear);
    EXPECT_EQ(gl.pixel(63, 0), clear);
}

TEST_F(HeadlessFrameTest, EveryFrameClearsWhatTheLastOneDrew) {
    director->getRenderer()->setClearColor(Color4F(0, 0, 1, 1));
    auto* scene = Scene::create();
    auto* fill = FillNode::create(0, 0, 64, 32, Color4F(0, 1, 0, 1));
    scene->addChild(fill);
    director->runWithScene(scene);
    loop();
    EXPECT_EQ(gl.pixel(10, 10), (RGBA{0, 255, 0, 255}));

    // With the node hidden nothing paints over the pixel, so blue can only come from the new
    // frame's clear; without it the green would remain.
    fill->setVisible(false);
    loop();
    EXPECT_EQ(gl.pixel(10, 10), (RGBA{0, 0, 255, 255}));
}

TEST_F(HeadlessFrameTest, NotificationNodeIsDrawnOverTheScene) {
    director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
    auto* scene = Scene::create();
    scene->addChild(FillNode::create(0, 0, 64, 32, Color4F(0, 1, 0, 1)));
    director->runWithScene(scene);
    // The overlay is not part of the scene. It covers only the bottom-left 8 x 8 pixels, so the
    // second pixel check shows the scene still visible beside it.
    auto* overlay = FillNode::create(0, 0, 8, 8, Color4F(1, 1, 1, 1));
    director->setNotificationNode(overlay);
    loop();
    EXPECT_EQ(gl.pixel(0, 31), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(gl.pixel(20, 10), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(overlay->draws, 1);
}

} // namespace

namespace {

// Asks the renderer whether it can be seen, from inside its draw step.
class VisibilityProbe : public Node {
public:
    static VisibilityProbe* create(float x, float y, float w, float h) {
        auto* node = new VisibilityProbe();
        node->setPosition(Vec2(x, y));
        node->setContentSize(Size(w, h));
        node->autorelease();
        return node;
    }
    // The question is asked during the draw step because culling applies only while a camera is
    // rendering. The answers are kept for the test to read after the frame.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t) override {
        results.push_back(renderer->checkVisibility(transform, getContentSize()));
    }
    std::vector<bool> results;
};

// A probe's position is its lower-left corner. At x = -18 a width of 20 reaches to 2 and is
// visible, while at x = -30 it ends at -10 and is not.
TEST_F(HeadlessFrameTest, DefaultCameraCullsWhatLiesOutsideTheVisibleRectangle) {
    struct Case {
        const char* name;
        float x, y, w, h;
        bool visible;
    };
    // Window 64 x 32 points.
    const Case cases[] = {
        {"inside", 10, 10, 8, 8, true},
        {"fully left", -30, 10, 20, 8, false},
        {"overlapping the left edge", -18, 10, 20, 8, true},
        {"overlapping the right edge", 60, 10, 20, 8, true},
        {"fully above", 10, 40, 8, 4, false},
        {"fully below", 10, -9, 8, 8, false},
    };
    auto* scene = Scene::create();
    std::vector<VisibilityProbe*> probes;
    for (const Case& c : cases) {
        probes.push_back(VisibilityProbe::create(c.x, c.y, c.w, c.h));
        scene->addChild(probes.back());
    }
    director->runWithScene(scene);
    loop();
    for (size_t i = 0; i < probes.size(); ++i) {
        // Exactly one answer means the node was drawn once even when out of view, and it guards
        // the index on the next line.
        ASSERT_EQ(probes[i]->results.size(), 1u) << cases[i].name;
        EXPECT_EQ(probes[i]->results[0], cases[i].visible) << cases[i].name;
    }

    // Outside a camera pass (drawing into a render texture, say) nothing is culled.
    EXPECT_TRUE(director->getRenderer()->checkVisibility(Mat4::IDENTITY, Size(1, 1)));
    Mat4 farAway;
    Mat4::createTranslation(-1000, 0, 0, &farAway);
    EXPECT_TRUE(director->getRenderer()->checkVisibility(farAway, Size(1, 1)));
}

} // namespace

namespace {

// The same frames through the engine's own headless view (EGL surfaceless,
// frame buffer object standing in for the screen), as the game runs with
// --headless.
TEST(HeadlessViewFrameTest, DirectorDrawsIntoTheHeadlessView) {
    // This test does not use the fixture, so it installs a clock that moves only when told to,
    // before it first asks for the director.
    ManualFrameClock clock;
    FrameClock::setInstance(&clock);
    Director* director = Director::getInstance();

    GLViewImpl* view = GLViewImpl::createWithBackend("frames", 64, 32, GLViewImpl::Backend::HEADLESS);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isHeadless());
    director->setOpenGLView(view);
    view->setDesignResolutionSize(32, 16, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(director->getWinSize(), Size(32, 16));

    director->getRenderer()->setClearColor(Color4F(1.0f, 0.0f, 1.0f, 1.0f));
    auto* scene = Scene::create();
    // The scissor rectangle is in frame buffer pixels, so the 32 x 16 design resolution does not
    // scale it.
    auto* fill = FillNode::create(32, 16, 32, 16, Color4F(0, 1, 0, 1)); // top-right quarter
    scene->addChild(fill);
    director->runWithScene(scene);
    for (int i = 0; i < 2; ++i) {
        clock.advanceSeconds(1.0 / 60);
        director->mainLoop();
    }
    EXPECT_EQ(fill->draws, 2);

    std::vector<unsigned char> rgba;
    ASSERT_TRUE(view->readPixels(rgba));
    ASSERT_EQ(rgba.size(), 64u * 32u * 4u);
    // Rows are stored from the top, four bytes to a pixel: (32, 15) starts at byte (15 * 64 + 32)
    // * 4 = 3968. That pixel is the lower-left corner of the green quarter, and (31, 15) is its
    // neighbour outside.
    auto at = [&](int x, int yFromTop) {
        const size_t i = (static_cast<size_t>(yFromTop) * 64 + static_cast<size_t>(x)) * 4;
        return RGBA{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    };
    EXPECT_EQ(at(0, 31), (RGBA{255, 0, 255, 255}));
    EXPECT_EQ(at(63, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(at(31, 15), (RGBA{255, 0, 255, 255}));
    EXPECT_EQ(at(32, 15), (RGBA{0, 255, 0, 255}));

    // Ending the director ends the view with it.
    director->end();
    // end() only requests the shutdown; the next loop carries it out. The director pointer must
    // not be used after this call.
    director->mainLoop();
    EXPECT_FALSE(Director::hasInstance());
    PoolManager::getInstance()->getCurrentPool()->clear();
    // If a director exists again after the pool was emptied, it is ended in the same two steps, so
    // that none is left for later tests.
    if (Director::hasInstance()) {
        Director::getInstance()->end();
        Director::getInstance()->mainLoop();
    }
    // The clock is a local variable, so its address has to be withdrawn before the test returns.
    FrameClock::setInstance(nullptr);
}

} // namespace
