/*
 * Checks how a view turns a frame size in pixels and a design size in points into scales, a
 * viewport and a visible area, and where those results end up. The table-driven part sets the
 * frame first and the design size second, because the scales are worked out from the frame. The
 * later tests follow the same numbers into GL's scissor box, the camera's default viewport and the
 * director's window size. Context attributes, default viewport and director are shared by the
 * whole process, so what one test leaves there can reach the next.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Camera.h"
#include "support/BareGLView.h"
#include "support/GLTestContext.h"

using gx::GLView;
using gx::ResolutionPolicy;
using gx::test::BareGLView;

namespace {

// One row: frame, design size and policy go in, the rest is what the view must report. Frame and
// viewport are in pixels, design and visible area in points.
struct PolicyCase {
    const char* name;
    float frameW, frameH, designW, designH;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    // Kept apart from designW and designH because the FIXED_ policies may replace one side.
    float designWAfter, designHAfter;
    // The origin is negative when the scaled design is larger than the frame.
    float vpX, vpY, vpW, vpH;
    float visW, visH, visX, visY;
};

class GLViewPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(GLViewPolicy, ScalesViewportAndVisibleArea) {
    const PolicyCase& c = GetParam();
    BareGLView view;
    view.setFrameSize(c.frameW, c.frameH);
    view.setDesignResolutionSize(c.designW, c.designH, c.policy);
    // Scales and offsets come from divisions such as 1000 / 480 and need a tolerance; the design
    // size ends up in whole points.
    const float eps = 1e-3f;
    EXPECT_NEAR(view.getScaleX(), c.scaleX, eps);
    EXPECT_NEAR(view.getScaleY(), c.scaleY, eps);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.designWAfter);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.designHAfter);
    const gx::Rect& vp = view.getViewPortRect();
    EXPECT_NEAR(vp.origin.x, c.vpX, eps);
    EXPECT_NEAR(vp.origin.y, c.vpY, eps);
    EXPECT_NEAR(vp.size.width, c.vpW, eps);
    EXPECT_NEAR(vp.size.height, c.vpH, eps);
    EXPECT_NEAR(view.getVisibleSize().width, c.visW, eps);
    EXPECT_NEAR(view.getVisibleSize().height, c.visH, eps);
    EXPECT_NEAR(view.getVisibleOrigin().x, c.visX, eps);
    EXPECT_NEAR(view.getVisibleOrigin().y, c.visY, eps);
    gx::Rect visible = view.getVisibleRect();
    EXPECT_NEAR(visible.origin.y, c.visY, eps);
    EXPECT_NEAR(visible.size.width, c.visW, eps);
    EXPECT_EQ(view.getResolutionPolicy(), c.policy);
}

// FixedHeightRefitsWidth: the scale is 768 / 320 = 2.4, the width 1024 / 2.4 = 426.67 becomes 427,
// and 427 * 2.4 = 1024.8 pixels overhang the frame by 0.4 on each side. ShowAll takes the smaller
// of 1000 / 480 and 500 / 320, so 480 points fill 750 pixels and 125 stay free at each side.
// NoBorder takes the larger, 2.0833: the viewport is 666.67 high and starts at -83.33, and 500 /
// 2.0833 = 240 points are visible, starting at 40.
INSTANTIATE_TEST_SUITE_P(
    Policies, GLViewPolicy,
    ::testing::Values(PolicyCase{"FixedHeightExact", 1136, 640, 568, 320, ResolutionPolicy::FIXED_HEIGHT, 2, 2, 568,
                                 320, 0, 0, 1136, 640, 568, 320, 0, 0},
                      PolicyCase{"FixedHeightRefitsWidth", 1024, 768, 512, 320, ResolutionPolicy::FIXED_HEIGHT, 2.4f,
                                 2.4f, 427, 320, (1024 - 1024.8f) / 2, 0, 1024.8f, 768, 427, 320, 0, 0},
                      PolicyCase{"FixedWidthRefitsHeight", 1024, 768, 480, 320, ResolutionPolicy::FIXED_WIDTH,
                                 1024.f / 480, 1024.f / 480, 480, 360, 0, (768 - 360 * (1024.f / 480)) / 2, 1024,
                                 360 * (1024.f / 480), 480, 360, 0, 0},
                      PolicyCase{"ShowAll", 1000, 500, 480, 320, ResolutionPolicy::SHOW_ALL, 1.5625f, 1.5625f, 480, 320,
                                 125, 0, 750, 500, 480, 320, 0, 0},
                      PolicyCase{"NoBorder", 1000, 500, 480, 320, ResolutionPolicy::NO_BORDER, 1000.f / 480,
                                 1000.f / 480, 480, 320, 0, (500 - 320 * (1000.f / 480)) / 2, 1000,
                                 320 * (1000.f / 480), 480, 240, 0, 40},
                      PolicyCase{"ExactFit", 1000, 500, 480, 320, ResolutionPolicy::EXACT_FIT, 1000.f / 480, 1.5625f,
                                 480, 320, 0, 0, 1000, 500, 480, 320, 0, 0},
                      PolicyCase{"Unknown", 960, 640, 480, 320, ResolutionPolicy::UNKNOWN, 2, 2, 480, 320, 0, 0, 960,
                                 640, 480, 320, 0, 0}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST(GLView, StartsUnsetAndFrameSizeSetsBothSizes) {
    BareGLView view;
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::UNKNOWN);
    EXPECT_EQ(view.getScaleX(), 1.0f);
    EXPECT_EQ(view.getScaleY(), 1.0f);
    view.setFrameSize(800, 600);
    EXPECT_EQ(view.getFrameSize(), gx::Size(800, 600));
    EXPECT_EQ(view.getDesignResolutionSize(), gx::Size(800, 600));
}

TEST(GLView, RefusesZeroDesignAndKeepsScalesForEmptyFrame) {
    BareGLView view;
    view.setFrameSize(1000, 500);
    view.setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    // A copy, so the comparison below is against the value from before the odd calls.
    const gx::Rect viewport = view.getViewPortRect();

    // EXACT_FIT differs from the policy in force, so a refused call that still stored its policy
    // would show up.
    view.setDesignResolutionSize(0, 320, ResolutionPolicy::EXACT_FIT);
    view.setDesignResolutionSize(480, 0, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(view.getDesignResolutionSize(), gx::Size(480, 320));

    // A negative design extent is stored but changes neither the scales nor the viewport.
    view.setDesignResolutionSize(-480, 320, ResolutionPolicy::EXACT_FIT);
    // The x scale is the telling one: EXACT_FIT would give 500 / 320 = 1.5625 for y anyway.
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.5625f);
    EXPECT_EQ(view.getViewPortRect(), viewport);

    BareGLView empty; // frame 0 x 0
    empty.setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(empty.getScaleX(), 1.0f);
    EXPECT_EQ(empty.getViewPortRect(), gx::Rect::ZERO);
}

TEST(GLView, ContextAttributesAreProcessWide) {
    // Put back at the end, since the attributes are static and later views in this process would
    // otherwise see the changed ones.
    gx::GLContextAttrs saved = GLView::getGLContextAttrs();
    gx::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(attrs);
    gx::GLContextAttrs read = GLView::getGLContextAttrs();
    EXPECT_EQ(read.alphaBits, 8);
    EXPECT_EQ(read.depthBits, 24);
    EXPECT_EQ(read.stencilBits, 8);
    GLView::setGLContextAttrs(saved);
}

TEST(GLView, ScissorInPointsRoundTripsThroughGL) {
    gx::test::GLTestContext gl(1000, 500);
    ASSERT_TRUE(gl.ok());
    BareGLView view;
    view.setFrameSize(1000, 500);
    view.setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL); // scale 1.5625, viewport x 125

    EXPECT_FALSE(view.isScissorEnabled());
    // Switched on through GL itself, which shows that the view reports GL's state and not a flag
    // of its own.
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());

    view.setScissorInPoints(10, 20, 100, 50);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], static_cast<int>(10 * 1.5625f + 125)); // 140 (truncated)
    EXPECT_EQ(box[1], static_cast<int>(20 * 1.5625f));       // 31
    EXPECT_EQ(box[2], static_cast<int>(100 * 1.5625f));      // 156
    EXPECT_EQ(box[3], static_cast<int>(50 * 1.5625f));       // 78

    // The way back starts from the truncated box, so it does not return the points that went in: x
    // is 15 / 1.5625 = 9.6 instead of 10, the width 99.84 instead of 100.
    gx::Rect back = view.getScissorRect();
    EXPECT_FLOAT_EQ(back.origin.x, (140 - 125) / 1.5625f);
    EXPECT_FLOAT_EQ(back.origin.y, 31 / 1.5625f);
    EXPECT_FLOAT_EQ(back.size.width, 156 / 1.5625f);
    EXPECT_FLOAT_EQ(back.size.height, 78 / 1.5625f);

    // The scissor really clips: clearing red inside it leaves the rest black.
    glClearColor(0, 0, 0, 1);
    // glClear obeys the scissor, so the test must be off here or the black would fill only the
    // box.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // GL row 31 is image row 500 - 1 - 31.
    EXPECT_EQ(gl.pixel(140, 499 - 31), (gx::test::RGBA{255, 0, 0, 255}));
    // The box covers columns 140 to 295 and GL rows 31 to 108, so 139 and 296 are the first
    // columns outside it, and image row 391 is its top row.
    EXPECT_EQ(gl.pixel(139, 499 - 31), (gx::test::RGBA{0, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(140 + 155, 499 - 31 - 77), (gx::test::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(140 + 156, 499 - 31), (gx::test::RGBA{0, 0, 0, 255}));
}

TEST(GLView, ViewportInPointsBecomesTheCamerasDefault) {
    BareGLView view;
    view.setFrameSize(1000, 500);
    view.setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    view.setViewPortInPoints(0, 0, 480, 320);
    const gx::Viewport& vp = gx::Camera::getDefaultViewport();
    EXPECT_FLOAT_EQ(vp._left, 125);
    EXPECT_FLOAT_EQ(vp._bottom, 0);
    EXPECT_FLOAT_EQ(vp._width, 750);
    EXPECT_FLOAT_EQ(vp._height, 500);
    view.setViewPortInPoints(10, 20, 100, 50);
    // Unlike the scissor box, the viewport keeps its fraction: 140.625, not 140.
    EXPECT_FLOAT_EQ(gx::Camera::getDefaultViewport()._left, 10 * 1.5625f + 125);
    EXPECT_FLOAT_EQ(gx::Camera::getDefaultViewport()._bottom, 20 * 1.5625f);
    EXPECT_FLOAT_EQ(gx::Camera::getDefaultViewport()._width, 100 * 1.5625f);
}

// A view that goes away when the director ends it.
class EndingView : public BareGLView {
public:
    // Drops the reference the director is left with once the test has released its own, so the
    // view must be created with new.
    void end() override { release(); }
};

TEST(GLView, DesignResolutionChangesReachTheDirector) {
    gx::test::GLTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    gx::Director* director = gx::Director::getInstance();
    auto* view = new EndingView();
    view->setFrameSize(1024, 768);
    director->setOpenGLView(view);
    view->release(); // the director holds it now
    EXPECT_EQ(director->getWinSize(), gx::Size(1024, 768));

    // The height fixes the scale at 768 / 320 = 2.4, which makes the width 427 points.
    view->setDesignResolutionSize(512, 320, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(director->getWinSize(), gx::Size(427, 320));
    // The director re-applied its viewport through the view.
    EXPECT_FLOAT_EQ(gx::Camera::getDefaultViewport()._width, 427 * 2.4f);

    // A view the director does not hold changes nothing there.
    BareGLView other;
    other.setFrameSize(100, 100);
    other.setDesignResolutionSize(50, 50, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(director->getWinSize(), gx::Size(427, 320));

    // The director goes away in steps: end(), one more mainLoop(), then clearing the pool. Only
    // after these is the instance expected to be gone.
    director->end();
    director->mainLoop();
    gx::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(gx::Director::hasInstance());
}

TEST(GLView, NextPowerOfTwo) {
    // Zero stays zero, a power of two stays itself, and other values go up to the next one.
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {1000, 1024}, {1 << 20, 1 << 20}};
    for (const auto& c : cases) EXPECT_EQ(gx::gxNextPOT(c[0]), c[1]) << c[0];
}

} // namespace
