#pragma once

#include <array>
#include <memory>
#include <vector>

namespace gx {
class EGLHeadlessSurface;
}

namespace gx::test {

/**
 * A current, headless OpenGL ES 2.0 context (Mesa, no display needed) drawing into a frame buffer
 * object of the given size: RGBA8 colour plus a 24-bit depth / 8-bit stencil render buffer.
 * The frame buffer stays bound and the viewport covers it, so a test can draw and then read back.
 *
 *     gx::test::GLTestContext gl(32, 16);
 *     ASSERT_TRUE(gl.ok());
 *     glClearColor(1, 0, 0, 1); glClear(GL_COLOR_BUFFER_BIT);
 *     EXPECT_EQ(gl.pixel(0, 0), (gx::test::RGBA{255, 0, 0, 255}));
 *
 * One context per object; it is released when the object goes. The constructor loads the
 * engine's extension entry points (GLExtensions) and resets the GL state cache, which must not
 * carry names over from an earlier test's context. The destructor drops the shader-program
 * caches, whose programs lived in this context.
 */
using RGBA = std::array<unsigned char, 4>;

class GLTestContext {
public:
    explicit GLTestContext(int width = 64, int height = 64);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    /** Whether the context exists (assert on it before drawing). */
    bool ok() const;
    int width() const { return _width; }
    int height() const { return _height; }
    /** The GL name of the frame buffer object standing in for the screen. */
    unsigned framebuffer() const;
    /** Makes this context current again (after another context was used). */
    bool makeCurrent();

    /** All pixels as RGBA bytes, top row first. Empty when the read fails. */
    std::vector<unsigned char> readPixels();
    /** One pixel, x from the left and y from the top. {0,0,0,0} when out of range. */
    RGBA pixel(int x, int y);

private:
    std::unique_ptr<EGLHeadlessSurface> _surface;
    int _width;
    int _height;
};

} // namespace gx::test
