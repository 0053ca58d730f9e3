/*
 * Exercises the camera on its own, inside scenes and against a live GL context. The early tests
 * compare its matrices with the director's projection and with points that can be worked out by
 * hand, since a default camera takes its set-up from the projection in force when it is created.
 * The middle ones follow a camera as it joins a scene on entry and forgets it on exit or
 * destruction. The later ones read back pixels and GL state to see what background brushes,
 * viewports and frame buffers leave behind. GL state and the director's projection outlast a
 * single check, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <algorithm>
#include <cstring>

#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Camera.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/scene/CameraBackgroundBrush.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/GLTestContext.h"

using namespace gx;

namespace {

// Puts the 3-D projection back after each test, because Camera::create chooses its type, position
// and planes from the director's current projection.
class CameraTest : public gx::test::DirectorTest {
protected:
    void TearDown() override {
        director->setProjection(Director::Projection::_3D);
        gx::test::DirectorTest::TearDown();
    }
};

TEST_F(CameraTest, CreateGivesDepthZeroTheConstructorMinusOne) {
    Camera* made = Camera::create();
    EXPECT_EQ(made->getDepth(), 0);
    // A camera made with new is not in the autorelease pool, so the test owns its reference and
    // releases it at the end.
    Camera* bare = new Camera();
    EXPECT_EQ(bare->getDepth(), -1);
    EXPECT_EQ(bare->getCameraFlag(), CameraFlag::DEFAULT);
    ASSERT_NE(bare->getBackgroundBrush(), nullptr);
    EXPECT_EQ(bare->getBackgroundBrush()->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
    bare->release();
}

TEST_F(CameraTest, DefaultCameraIn3DLooksAtTheWindowCentre) {
    director->setProjection(Director::Projection::_3D);
    Camera* camera = Camera::create();
    const float zEye = director->getZEye();
    // The eye where the 60° view spans the window's height: h / (2 tan 30°).
    EXPECT_NEAR(zEye, gx::test::kWinHeight / (2.f * std::tan(3.14159265f / 6.f)), 1e-3f);
    // The camera sits straight above the window's centre. For a height of 320 the eye distance is
    // 160 / 0.577, about 277.1, and the far plane lies half a height further, at about 437.1.
    const Vec3 position = camera->getPosition3D();
    EXPECT_FLOAT_EQ(position.x, gx::test::kWinWidth / 2.f);
    EXPECT_FLOAT_EQ(position.y, gx::test::kWinHeight / 2.f);
    EXPECT_FLOAT_EQ(position.z, zEye);
    EXPECT_FLOAT_EQ(camera->getFOV(), 60.f);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 10.f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), zEye + gx::test::kWinHeight / 2.f);

    // The plane z = 0 maps onto the window one to one.
    const Vec2 corners[] = {{0.f, 0.f}, {480.f, 320.f}, {100.f, 250.f}};
    for (const Vec2& p : corners) {
        const Vec2 screen = camera->projectGL(Vec3(p.x, p.y, 0.f));
        EXPECT_NEAR(screen.x, p.x, 1e-2f);
        EXPECT_NEAR(screen.y, p.y, 1e-2f);
    }
    const Vec2 centre = camera->projectGL(Vec3(240.f, 160.f, 0.f));
    EXPECT_NEAR(centre.x, 240.f, 1e-3f);
    EXPECT_NEAR(centre.y, 160.f, 1e-3f);
    // The view-projection equals the director's own 3-D projection.
    const Mat4& vp = camera->getViewProjectionMatrix();
    const Mat4& projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // The tolerance is absolute for entries up to 1 and relative above that, because large entries
    // carry a larger rounding error.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(vp.m[i], projection.m[i], 1e-3f * std::max(1.f, std::fabs(projection.m[i]))) << i;
}

TEST_F(CameraTest, DefaultCameraIn2DIsOrthographicAtTheOrigin) {
    // The projection has to be switched before the camera is created, as create reads it to choose
    // an orthographic camera.
    director->setProjection(Director::Projection::_2D);
    Camera* camera = Camera::create();
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    EXPECT_EQ(camera->getPosition3D(), Vec3(0.f, 0.f, 0.f));
    // The zoom equals the window size, so one world unit covers one point and (120, 80) projects
    // onto itself.
    EXPECT_FLOAT_EQ(camera->getZoomX(), gx::test::kWinWidth);
    EXPECT_FLOAT_EQ(camera->getZoomY(), gx::test::kWinHeight);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), -1024.f);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 1024.f);
    const Vec2 screen = camera->projectGL(Vec3(120.f, 80.f, 0.f));
    EXPECT_NEAR(screen.x, 120.f, 1e-3f);
    EXPECT_NEAR(screen.y, 80.f, 1e-3f);
}

TEST_F(CameraTest, UnprojectAndProjectShareTheRay) {
    Camera* camera = Camera::create();
    const Vec2 screen(100.f, 60.f);
    // Depths -1 and 1 are the near and far ends of the view volume in normalised coordinates. The
    // two results span the ray through one screen point, so whatever lies between them must
    // project back to (100, 60).
    const Vec3 nearPoint = camera->unprojectGL(Vec3(screen.x, screen.y, -1.f));
    const Vec3 farPoint = camera->unprojectGL(Vec3(screen.x, screen.y, 1.f));
    for (float t : {0.f, 0.3f, 1.f}) {
        const Vec3 onRay = nearPoint + (farPoint - nearPoint) * t;
        const Vec2 back = camera->projectGL(onRay);
        EXPECT_NEAR(back.x, screen.x, 1e-2f) << t;
        EXPECT_NEAR(back.y, screen.y, 1e-2f) << t;
    }
}

TEST_F(CameraTest, MovingTheCameraChangesItsViewProjection) {
    Camera* camera = Camera::create();
    // The matrix is copied by value: a reference could show the moved camera's matrix on both
    // sides of the comparison.
    const Mat4 before = camera->getViewProjectionMatrix();
    camera->setPositionX(camera->getPositionX() + 50.f);
    const Mat4 after = camera->getViewProjectionMatrix();
    EXPECT_NE(std::memcmp(before.m, after.m, sizeof(before.m)), 0);
    EXPECT_TRUE(camera->isFrustumDirty());
    // A world point now shows 50 points further left (up to the 0.17 % of
    // the rounded eye distance).
    const Vec2 screen = camera->projectGL(Vec3(240.f, 160.f, 0.f));
    EXPECT_NEAR(screen.x, 190.f, 0.2f);
    EXPECT_NEAR(screen.y, 160.f, 1e-3f);
}

TEST_F(CameraTest, DepthInViewIsTheDistanceInFront) {
    Camera* camera = Camera::create();
    Mat4 at;
    // The camera looks down the negative z axis, so a point raised to z = 100 is 100 closer to the
    // eye than one at z = 0, and the depth shrinks by that much.
    Mat4::createTranslation(240.f, 160.f, 0.f, &at);
    EXPECT_NEAR(camera->getDepthInView(at), director->getZEye(), 1e-2f);
    Mat4::createTranslation(240.f, 160.f, 100.f, &at);
    EXPECT_NEAR(camera->getDepthInView(at), director->getZEye() - 100.f, 1e-2f);
}

TEST_F(CameraTest, JoinsAndLeavesItsScenesList) {
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    Camera* camera = Camera::create();
    holder->addChild(camera);
    scene->addChild(holder);
    EXPECT_EQ(camera->getOwnerScene(), nullptr);
    // Being added to the tree is not enough: the camera finds its scene on entering, even through
    // the holder in between. The list then has two cameras, the scene's default one and this one.
    scene->onEnter();
    EXPECT_EQ(camera->getOwnerScene(), scene);
    EXPECT_EQ(scene->getCameras().size(), 2u);
    // Removal from a running scene makes the camera exit and leave the list. It can still be read
    // afterwards because the autorelease pool holds it.
    holder->removeChild(camera, true);
    EXPECT_EQ(camera->getOwnerScene(), nullptr);
    EXPECT_EQ(scene->getCameras().size(), 1u);
    scene->onExit();
}

TEST_F(CameraTest, CameraOutlivingItsSceneForgetsIt) {
    Scene* scene = Scene::create();
    Camera* camera = Camera::create();
    // The extra reference carries the camera over the pool drain that destroys the scene. Its
    // owner pointer must be cleared then, or it would dangle.
    camera->retain();
    scene->addChild(camera);
    scene->onEnter();
    ASSERT_EQ(camera->getOwnerScene(), scene);
    drainPool(); // the scene goes while still running
    EXPECT_EQ(camera->getOwnerScene(), nullptr);
    camera->release();
}

TEST_F(CameraTest, DefaultCameraOfTheRunningScene) {
    Scene* scene = Scene::create();
    director->replaceScene(scene);
    // The replaced scene becomes the running one only with the next frame, and the static lookup
    // goes through the running scene.
    frame(0.f);
    EXPECT_EQ(Camera::getDefaultCamera(), scene->getDefaultCamera());
}

TEST_F(CameraTest, BrushesReportTheirKind) {
    CameraBackgroundBrush* none = CameraBackgroundBrush::createNoneBrush();
    EXPECT_EQ(none->getBrushType(), CameraBackgroundBrush::BrushType::NONE);
    CameraBackgroundDepthBrush* depth = CameraBackgroundBrush::createDepthBrush(0.5f);
    EXPECT_EQ(depth->getBrushType(), CameraBackgroundBrush::BrushType::DEPTH);
    EXPECT_FLOAT_EQ(depth->getDepth(), 0.5f);
    EXPECT_FALSE(depth->isClearColor());
    // The corners are clip-space values from -1 to 1, so the quad covers the whole viewport
    // whatever the camera's own matrices are.
    const TexturedQuad& q = depth->getQuad();
    EXPECT_EQ(q.tl.position, Vec3(-1.f, 1.f, 0.f));
    EXPECT_EQ(q.br.position, Vec3(1.f, -1.f, 0.f));
    EXPECT_EQ(q.bl.color, Color4B(0, 0, 0, 1));
    EXPECT_EQ(q.tr.texCoords, Tex2F(1.f, 1.f));

    Camera* camera = Camera::create();
    // The count is taken just before the call, so the check measures the one reference the camera
    // adds, whoever else holds the brush.
    const uint32_t count = none->getReferenceCount();
    camera->setBackgroundBrush(none);
    EXPECT_EQ(none->getReferenceCount(), count + 1);
    EXPECT_EQ(camera->getBackgroundBrush(), none);
}

TEST_F(CameraTest, DepthBrushRestoresTheDepthStateItFound) {
    Camera* camera = Camera::create();
    camera->apply();
    glClearColor(0.f, 1.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // These settings are the opposite of what writing depth needs: test off and mask off, with
    // LEQUAL as a recognisable function. Any state the brush left changed would show in the
    // queries below.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    camera->clearBackground();
    // Only depth is written: the colour buffer keeps what it had.
    EXPECT_EQ(gx::test::glContext()->pixel(240, 160), (gx::test::RGBA{0, 255, 0, 255}));
    // Each variable starts with a value the check rejects, so a query that wrote nothing could not
    // pass.
    GLboolean test = GL_TRUE, mask = GL_TRUE;
    GLint func = 0;
    glGetBooleanv(GL_DEPTH_TEST, &test);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(test, GL_FALSE);
    EXPECT_EQ(mask, GL_FALSE);
    EXPECT_EQ(func, GL_LEQUAL);
    GLboolean colourMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    // Colour writes must be on again, or later drawing would leave no trace in the colour buffer.
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    EXPECT_EQ(colourMask[0], GL_TRUE);
    EXPECT_EQ(colourMask[3], GL_TRUE);
    // Back to GL's default depth function and mask, which outlive this test in the context.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// A solid quad over the whole viewport at clip-space depth z, drawn with
// the depth test GL_LESS against what the buffer holds.
void drawProbe(float z, float red, float green) {
    const char* vs = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    const char* fs = "uniform mediump vec4 u_colour; void main() { gl_FragColor = u_colour; }";
    auto compile = [](GLenum type, const char* source) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(program, v);
    glAttachShader(program, f);
    // An attribute location takes effect at link time, so it must be bound before glLinkProgram.
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "u_colour"), red, green, 0.f, 1.f);
    const GLfloat corners[] = {-1, -1, z, 1, -1, z, -1, 1, z, 1, 1, z};
    // With no array buffer bound, the vertex pointer refers to the local corners array, which is
    // in scope until the draw call has read it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The probe tests depth but does not write it, so several probes can be compared with the same
    // buffer contents.
    glDepthMask(GL_FALSE);
    // Without blending, a pixel that passes has exactly the probe's colour.
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_DEPTH_TEST);
    glDisableVertexAttribArray(0);
    glUseProgram(0);
    // Deleting the program detaches its shaders, so the two deletions after it free them.
    glDeleteProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    // The raw GL calls above bypass the engine's record of the current state, which has to be
    // dropped so that later binds are not skipped as redundant.
    gx::GL::invalidateStateCache();
}

TEST_F(CameraTest, DepthBrushLeavesItsDepthOverTheViewportAndOnlyInsideTheScissorBox) {
    // Clip-space depth 0.5 is 0.75 in the buffer: a quad at 0.4 (0.7) is in
    // front of it, one at 0.6 (0.8) behind.
    Camera* camera = Camera::create();
    camera->setBackgroundBrush(CameraBackgroundBrush::createDepthBrush(0.5f));
    camera->apply();
    gx::test::GLTestContext* gl = gx::test::glContext();
    const int w = gl->width(), h = gl->height();
    // glClear respects the depth mask, so the mask must be on for the depth buffer to be cleared
    // at all.
    glDepthMask(GL_TRUE);
    // Depth 0 is the nearest value: a GL_LESS probe fails wherever the brush did not overwrite it.
    // The clear value returns to 1 right after, to be compared once the brush has run.
    glClearDepthf(0.f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1.f);
    // The brush is clipped by a scissor box over the left half.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w / 2, h);
    camera->clearBackground();
    // The scissor test goes off before probing, so a black right half can only come from the depth
    // test and not from clipping.
    glDisable(GL_SCISSOR_TEST);
    GLfloat clearDepth = 0.f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 1.f) << "the clear depth as it was";

    drawProbe(0.6f, 0.f, 1.f); // behind the brush's depth: nowhere drawn on the left
    EXPECT_EQ(gl->pixel(w / 4, h / 2), (gx::test::RGBA{0, 0, 0, 255}));
    drawProbe(0.4f, 1.f, 0.f); // in front: drawn on the left
    EXPECT_EQ(gl->pixel(w / 4, h / 2), (gx::test::RGBA{255, 0, 0, 255}));
    // The right half kept depth 0, in front of both.
    EXPECT_EQ(gl->pixel(3 * w / 4, h / 2), (gx::test::RGBA{0, 0, 0, 255}));
    glDepthMask(GL_TRUE);
}

TEST_F(CameraTest, ViewportComesFromTheDefaultInPixels) {
    Camera* camera = Camera::create();
    const Viewport saved = Camera::getDefaultViewport();
    // The fractions are cut off, not rounded: 3.7 becomes 3 and 100.9 becomes 100, where rounding
    // would give 4 and 101.
    Camera::setDefaultViewport(Viewport(3.7f, 4.2f, 100.9f, 50.5f));
    camera->applyViewport();
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 3);
    EXPECT_EQ(vp[1], 4);
    EXPECT_EQ(vp[2], 100);
    EXPECT_EQ(vp[3], 50);
    // The default viewport is static and shared by all cameras, so the saved copy is put back and
    // applied to GL again.
    Camera::setDefaultViewport(saved);
    camera->applyViewport();
}

TEST_F(CameraTest, CameraDrawingIntoAFrameBufferGoesFirstAndFillsOnlyThatBuffer) {
    using experimental::FrameBuffer;
    FrameBuffer* buffer = FrameBuffer::create(3, 64, 32);
    ASSERT_NE(buffer, nullptr);
    buffer->attachRenderTarget(experimental::RenderTarget::create(64, 32));
    buffer->attachDepthStencilTarget(experimental::RenderTargetDepthStencil::create(64, 32));
    buffer->setClearColor(Color4F(0, 0, 1, 1));
    // The buffer starts out blue, so red read from it later must have been drawn by the off-screen
    // camera.
    buffer->clearFBO();

    Scene* scene = Scene::create();
    Camera* offscreen = Camera::create();
    offscreen->setDepth(5);
    offscreen->setCameraFlag(CameraFlag::USER1);
    offscreen->setFrameBufferObject(buffer);
    // The buffer's number weighs 256 and the depth is added: 3 * 256 + 5 = 773. A small depth
    // therefore only orders cameras within one buffer.
    EXPECT_EQ(offscreen->getRenderOrder(), 3 * 256 + 5);
    scene->addChild(offscreen);
    // Red over the whole window, seen by the off-screen camera only.
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255));
    // The default camera does not have this flag, so it skips the layer and the green of the
    // screen survives.
    red->setCameraMask(CameraFlag::USER1);
    scene->addChild(red);
    scene->onEnter();
    ASSERT_EQ(scene->getCameras().size(), 2u);
    EXPECT_EQ(scene->getCameras()[0], offscreen)
        << "a frame buffer below 127 sorts before the screen, whatever the depth";

    gx::test::GLTestContext* gl = gx::test::glContext();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    scene->render(director->getRenderer());

    EXPECT_EQ(gl->pixel(gl->width() / 2, gl->height() / 2), (gx::test::RGBA{0, 255, 0, 255}))
        << "the screen does not see the layer";
    // The buffer is bound again only for reading its middle pixel, then the default one returns,
    // so that later drawing and reading reach the screen.
    buffer->applyFBO();
    GLubyte pixel[4] = {0, 0, 0, 0};
    glReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    FrameBuffer::applyDefaultFBO();
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(gl->width())) << "the screen's camera came last";
    // The scene was entered by hand rather than by the director, so it must be exited by hand too.
    scene->onExit();
}

} // namespace
