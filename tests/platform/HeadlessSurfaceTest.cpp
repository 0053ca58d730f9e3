/*
 * Checks the off-screen GL surface that drawing tests rely on: its framebuffer, its depth and
 * stencil bits, its row order and its separation from other contexts. Each test draws with plain
 * GL calls into the current context and reads the result back through GLTestContext, which puts
 * the top row first while GL counts from the bottom.
 */
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include "engine/renderer/GLExtensions.h"
#include "support/GLTestContext.h"

using gx::test::GLTestContext;
using gx::test::RGBA;

TEST(HeadlessSurface, ClearsToColourAndReadsBackTopRowFirst) {
    GLTestContext gl(8, 4);
    ASSERT_TRUE(gl.ok());
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), gl.framebuffer());
    EXPECT_NE(gl.framebuffer(), 0u);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint GL's bottom row (y = 0) green: it must come out as the last row of the image.
    glEnable(GL_SCISSOR_TEST);
    // One row high at GL's y = 0, which reads back as image row 3 of 4.
    glScissor(0, 0, 8, 1);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::vector<unsigned char> pixels = gl.readPixels();
    ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
    EXPECT_EQ(gl.pixel(0, 0), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(7, 2), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(0, 3), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(7, 3), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(8, 0), (RGBA{0, 0, 0, 0})); // out of range
}

TEST(HeadlessSurface, HasDepthAndStencilAttachedAndTrueES2) {
    GLTestContext gl(4, 4);
    ASSERT_TRUE(gl.ok());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // rfind with position 0 is a prefix test, so text after the version number is allowed.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 2.0", 0), 0u) << version;
    EXPECT_NE(gx::GLExtensions::bindVertexArrayOES, nullptr);
}

TEST(HeadlessSurface, TwoContextsKeepTheirOwnPixels) {
    GLTestContext a(2, 2);
    GLTestContext b(2, 2);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    // GL calls go to the current context, so each one is selected before its clear.
    ASSERT_TRUE(a.makeCurrent());
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(b.makeCurrent());
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // b was made current last, yet a must still read its own blue.
    EXPECT_EQ(a.pixel(1, 1), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(b.pixel(1, 1), (RGBA{255, 255, 0, 255}));
}

TEST(HeadlessSurface, RefusesEmptySize) {
    GLTestContext gl(0, 10);
    EXPECT_FALSE(gl.ok());
    // A context that failed to start gives no pixels at all, not a block of zeros.
    EXPECT_TRUE(gl.readPixels().empty());
}
