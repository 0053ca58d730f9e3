/*
 * Checks how the director turns a view's frame and design sizes into a window size and a
 * projection, and how points pass through the result. The tests that need a view install a
 * RecordingView first, then ask the director for sizes, conversions or matrices; toNDC carries a
 * world point through the director's combined transform down to the -1..1 range. Others work the
 * matrix stacks directly. The statistics tests run a scene and advance it with loop(), whose
 * argument moves a manual clock, so the texts depend on the times given and not on the speed of
 * the machine.
 */
#include "DirectorTestSupport.h"

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

#include <cmath>

using namespace gx;
using namespace gx::test;

namespace {

class ProjectionTest : public DirectorFixture {
protected:
    // Installs a view of the given frame size (design size = frame size).
    RecordingView* installView(float w, float h) {
        auto* view = new RecordingView();
        view->setFrameSize(w, h);
        director->setOpenGLView(view);
        // Gives up the creation reference once the director has the view. The returned pointer is
        // therefore good only as long as the director keeps that view.
        view->release();
        return view;
    }

    // Where a world point lands in normalised device coordinates.
    Vec3 toNDC(float x, float y, float z) {
        Mat4 t;
        director->getGLToClipTransform(&t);
        Vec4 clip;
        t.transformVector(Vec4(x, y, z, 1.0f), &clip);
        // The division by w makes the perspective: w grows with the distance from the eye. In the
        // orthographic projection w stays 1 and the division changes nothing.
        return Vec3(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
    }
};

struct FixedHeightCase {
    float frameW, frameH, designW, designH;
    float winW, winH, scale;
    float viewportX, viewportW;
};
const FixedHeightCase kFixedHeightCases[] = {
    {1136, 640, 568, 320, 568, 320, 2.0f, 0.0f, 1136.0f},
    {1024, 768, 512, 320, 427, 320, 2.4f, (1024 - 1024.8f) / 2, 1024.8f},
};

TEST_F(ProjectionTest, FixedHeightDesignResolutionBecomesTheWindowSize) {
    for (const FixedHeightCase& c : kFixedHeightCases) {
        auto* view = new RecordingView();
        view->setFrameSize(c.frameW, c.frameH);
        // The design size is set before the director sees the view, so installing it must pick up
        // the adapted size; the next test covers the reverse order.
        view->setDesignResolutionSize(c.designW, c.designH, ResolutionPolicy::FIXED_HEIGHT);
        director->setOpenGLView(view);
        view->release();
        EXPECT_FLOAT_EQ(director->getWinSize().width, c.winW);
        EXPECT_FLOAT_EQ(director->getWinSize().height, c.winH);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        EXPECT_NEAR(view->getViewPortRect().origin.x, c.viewportX, 1e-3);
        EXPECT_NEAR(view->getViewPortRect().size.width, c.viewportW, 1e-3);
        EXPECT_FLOAT_EQ(director->getVisibleSize().width, c.winW);
        EXPECT_FLOAT_EQ(director->getVisibleSize().height, c.winH);
        // The projection covers exactly the window: its centre is the clip centre.
        const Vec3 centre = toNDC(c.winW / 2, c.winH / 2, 0);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5);
    }
}

TEST_F(ProjectionTest, DesignResolutionChangeAfterInstallReachesTheDirector) {
    for (const FixedHeightCase& c : kFixedHeightCases) {
        auto* view = installView(c.frameW, c.frameH);
        // installView leaves design and frame size equal, so the window starts at the frame width
        // and the change below is visible.
        EXPECT_FLOAT_EQ(director->getWinSize().width, c.frameW);
        view->setDesignResolutionSize(c.designW, c.designH, ResolutionPolicy::FIXED_HEIGHT);
        EXPECT_FLOAT_EQ(director->getWinSize().width, c.winW);
        EXPECT_FLOAT_EQ(director->getWinSize().height, c.winH);
        // The new size also has to mark the statistics display for rebuilding.
        EXPECT_TRUE(director->isStatusLabelUpdateNeeded());
        const Vec3 centre = toNDC(c.winW / 2, c.winH / 2, 0);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5);
    }
}

// The eye distance h / (2·tan(30°)) puts the plane z = 0 on the window one
// to one: conversions are exact to a hundredth of a point.
TEST_F(ProjectionTest, ConvertToGLAndBackWith3DProjection) {
    installView(480, 320);
    // The expected values below hold for the 3D projection, which must be in force without being
    // set.
    ASSERT_EQ(director->getProjection(), Director::Projection::_3D);
    struct Case {
        Vec2 screen, world;
    };
    const Case cases[] = {
        {{0, 0}, {0, 320}},
        {{240, 160}, {240, 160}},
        {{480, 320}, {480, 0}},
        {{100, 50}, {100, 270}},
    };
    // Screen y runs down from the top and world y up from the bottom, so (100, 50) becomes (100,
    // 320 - 50) = (100, 270). The result is fed back through convertToUI to show that the two undo
    // each other.
    for (const Case& c : cases) {
        const Vec2 gl = director->convertToGL(c.screen);
        EXPECT_NEAR(gl.x, c.world.x, 1e-2) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(gl.y, c.world.y, 1e-2) << c.screen.x << "," << c.screen.y;
        // And back.
        const Vec2 ui = director->convertToUI(gl);
        EXPECT_NEAR(ui.x, c.screen.x, 1e-2);
        EXPECT_NEAR(ui.y, c.screen.y, 1e-2);
    }
}

TEST_F(ProjectionTest, ThreeDimensionalProjectionMapsThePlaneZeroOntoTheWindow) {
    installView(480, 320);
    EXPECT_NEAR(director->getZEye(), 277.13f, 0.01f); // 320 / (2 tan 30°)
    // The last point lies outside the window on purpose: the mapping stays linear there, giving x
    // = -100/480 - 1 ≈ -1.21 and y = 800/320 - 1 = 1.5.
    const float points[][2] = {{0, 0}, {480, 320}, {240, 160}, {120, 300}, {-50, 400}};
    for (const auto& p : points) {
        const Vec3 ndc = toNDC(p[0], p[1], 0);
        EXPECT_NEAR(ndc.x, 2 * p[0] / 480 - 1, 1e-5) << p[0] << "," << p[1];
        EXPECT_NEAR(ndc.y, 2 * p[1] / 320 - 1, 1e-5) << p[0] << "," << p[1];
    }
    // Perspective: a point raised towards the eye moves away from the centre,
    // and the plane z = 0 lies between the near and far planes.
    const Vec3 flat = toNDC(400, 160, 0);
    // Raising the point by 100 cuts its distance from the eye from 277.13 to 177.13, so its x
    // grows from 0.667 to about 1.04. Its y is level with the eye and stays 0.
    const Vec3 raised = toNDC(400, 160, 100);
    EXPECT_GT(raised.x, flat.x);
    EXPECT_NEAR(raised.y, 0.0f, 1e-4);
    EXPECT_LT(toNDC(240, 160, 0).z, 1.0f);
    EXPECT_GT(toNDC(240, 160, 0).z, -1.0f);
}

TEST_F(ProjectionTest, TwoDimensionalProjectionIsOrthographic) {
    installView(480, 320);
    int changed = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                           [&](EventCustom*) { ++changed; });
    director->setProjection(Director::Projection::_2D);
    // The event arrives during setProjection(), so the count can be checked straight away without
    // running a frame.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
    // Points at different depths show that z no longer affects x and y. Depth itself maps as
    // -z/1024, so z = 500 gives about -0.49 and z = -1000 about 0.98.
    const float points[][3] = {{0, 0, 0}, {480, 320, 0}, {240, 160, 500}, {10, 20, -1000}};
    for (const auto& p : points) {
        const Vec3 ndc = toNDC(p[0], p[1], p[2]);
        EXPECT_NEAR(ndc.x, 2 * p[0] / 480 - 1, 1e-5);
        EXPECT_NEAR(ndc.y, 2 * p[1] / 320 - 1, 1e-5);
        EXPECT_NEAR(ndc.z, -p[2] / 1024, 1e-5);
    }
    const Vec2 gl = director->convertToGL(Vec2(0, 0));
    EXPECT_NEAR(gl.x, 0.0f, 1e-3);
    EXPECT_NEAR(gl.y, 320.0f, 1e-3);

    // Custom leaves the matrices alone but still announces the change.
    Mat4 before = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->setProjection(Director::Projection::CUSTOM);
    EXPECT_EQ(director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), before);
    EXPECT_EQ(changed, 2);
}

TEST_F(ProjectionTest, MatrixStacks) {
    const auto MV = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    const auto P = MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION;
    const auto T = MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE;
    for (auto type : {MV, P, T}) {
        // A fresh stack already holds one identity matrix, so its top can be read without a push.
        EXPECT_EQ(director->getMatrixStackDepth(type), 1u);
        EXPECT_TRUE(director->getMatrix(type).isIdentity());
    }

    Mat4 translate, scale;
    Mat4::createTranslation(10, 20, 0, &translate);
    Mat4::createScale(2, 2, 1, &scale);

    director->loadMatrix(MV, translate);
    director->pushMatrix(MV);
    EXPECT_EQ(director->getMatrixStackDepth(MV), 2u);
    EXPECT_EQ(director->getMatrix(MV), translate) << "push copies the top";
    // The product goes on the right of the current top, as nested nodes need: the point (1, 1) is
    // doubled to (2, 2) and then moved to (12, 22).
    director->multiplyMatrix(MV, scale);
    EXPECT_EQ(director->getMatrix(MV), translate * scale);
    Vec3 p(1, 1, 0);
    director->getMatrix(MV).transformPoint(&p);
    EXPECT_FLOAT_EQ(p.x, 12.0f); // scaled first, then moved
    EXPECT_FLOAT_EQ(p.y, 22.0f);
    // Replaces just the pushed copy; the pop that follows must uncover the translation unharmed.
    director->loadIdentityMatrix(MV);
    EXPECT_TRUE(director->getMatrix(MV).isIdentity());
    director->popMatrix(MV);
    EXPECT_EQ(director->getMatrix(MV), translate);
    EXPECT_TRUE(director->getMatrix(P).isIdentity()) << "stacks are independent";

    // An unknown type reads the model-view stack and changes nothing.
    const auto bogus = static_cast<MATRIX_STACK_TYPE>(5);
    EXPECT_EQ(director->getMatrix(bogus), translate);
    // Each of these would alter the model-view stack if the unknown type were treated as that
    // stack for writing too.
    director->pushMatrix(bogus);
    director->loadIdentityMatrix(bogus);
    director->multiplyMatrix(bogus, scale);
    director->popMatrix(bogus);
    EXPECT_EQ(director->getMatrixStackDepth(MV), 1u);
    EXPECT_EQ(director->getMatrix(MV), translate);

    // An unbalanced pop keeps the bottom matrix.
    director->popMatrix(T);
    EXPECT_EQ(director->getMatrixStackDepth(T), 1u);

    // The model-view stack still holds the translation here, so the reset has something to clear.
    director->initMatrixStack();
    EXPECT_TRUE(director->getMatrix(MV).isIdentity());
}

TEST_F(ProjectionTest, SizesWithoutAViewAndContentScale) {
    // Before a view is installed the sizes are plain zeros, and asking for them must not fail.
    EXPECT_EQ(director->getVisibleSize(), Size::ZERO);
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_EQ(director->getWinSize(), Size::ZERO);
    director->purgeCachedData(); // nothing to purge, must not need a view

    installView(480, 320);
    director->setContentScaleFactor(2.0f);
    // The factor applies to the pixel size alone: 480·2 by 320·2, while the size in points stays
    // as it was.
    EXPECT_EQ(director->getWinSizeInPixels(), Size(960, 640));
    EXPECT_EQ(director->getWinSize(), Size(480, 320));
}

TEST_F(ProjectionTest, StatisticsFiguresUpdateAtTheirPace) {
    installView(480, 320);
    director->setDisplayStats(true);
    director->runWithScene(Scene::create());
    EXPECT_TRUE(director->isStatusLabelUpdateNeeded());
    loop(0.03); // first frame after start: dt 0
    EXPECT_FALSE(director->isStatusLabelUpdateNeeded());
    EXPECT_STREQ(director->getFPSText(), "00.0");
    EXPECT_STREQ(director->getDrawCallsText(), "000");
    EXPECT_STREQ(director->getVerticesText(), "00000");

    // The frame-rate text changes once more than 0.1 s has accumulated.
    loop(0.03);
    loop(0.03);
    loop(0.03);
    // Three frames of 0.03 s add up to 0.09 s, which is not yet over the limit. The next frame
    // makes 0.12 s, so the text changes and the sum restarts at 0.
    EXPECT_STREQ(director->getFPSText(), "00.0");
    loop(0.03);
    EXPECT_STRNE(director->getFPSText(), "00.0");
    EXPECT_NEAR(director->getAccumulatedTime(), 0.0f, 1e-6);
    EXPECT_GT(director->getFrameRate(), 0.0f);

    // The same content scale factor does not rebuild the display; a new one does.
    director->setContentScaleFactor(1.0f);
    EXPECT_FALSE(director->isStatusLabelUpdateNeeded());
    director->setContentScaleFactor(2.0f);
    EXPECT_TRUE(director->isStatusLabelUpdateNeeded());
    // The text is copied into a string because the comparison must be with what was shown before
    // the rebuild.
    const std::string fps = director->getFPSText();
    loop(0.01);
    EXPECT_EQ(fps, director->getFPSText()) << "a rebuild keeps the current text";
}

TEST_F(ProjectionTest, StatisticsCountDrawCallsOfTheFrame) {
    // A node that reports draw calls the way self-drawing nodes do.
    class Drawing : public Node {
    public:
        // Drawing just queues the command. The counters rise later, when the renderer runs the
        // callback, so they must be read after the frame.
        void draw(Renderer* renderer, const Mat4&, uint32_t) override {
            command.init(0);
            command.callback = [renderer] {
                renderer->addDrawnBatches(3);
                renderer->addDrawnVertices(18);
            };
            renderer->addCommand(&command);
        }
        // A member rather than a local in draw(), because the renderer is given its address and
        // uses it after draw() has returned.
        CustomCommand command;
    };

    installView(480, 320);
    director->setDisplayStats(true);
    auto* scene = Scene::create();
    auto* node = new Drawing();
    scene->addChild(node);
    // The scene holds the node from addChild() on, so the creation reference can go.
    node->release();
    director->runWithScene(scene);
    loop();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 3);
    // The number is set right-aligned in six columns, so the count of blanks is part of the
    // expected text.
    EXPECT_STREQ(director->getDrawCallsText(), "GL calls:     3");
    EXPECT_STREQ(director->getVerticesText(), "GL verts:    18");
    loop();
    // Without the reset the second frame would show 6.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 3) << "counters are zeroed every frame";
}

TEST_F(ProjectionTest, SecondsPerFrameMeasuresTheFrameItself) {
    installView(480, 320);
    director->setDisplayStats(true);
    director->runWithScene(Scene::create());
    // The manual clock does not move inside the frame: no time is spent.
    loop(0.5);
    loop(0.5);
    // The clock moves by 0.5 s between frames, yet the figure must be 0: it covers the work inside
    // a frame and not the interval from one to the next.
    EXPECT_FLOAT_EQ(director->getSecondsPerFrame(), 0.0f);
}

} // namespace
