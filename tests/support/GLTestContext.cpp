/*
 * Wraps one headless EGL surface, whose presence marks success: a failed init drops it, and ok()
 * then makes the other calls return 0, false or empty bytes. A pixel is read by way of
 * readPixels(), which has a skipped picture drawn first.
 */
#include "support/GLTestContext.h"

#include "support/DirectorTest.h"

#include "engine/platform/linux/EGLHeadlessSurface.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/GLStateCache.h"

namespace gx::test {

namespace {
constexpr unsigned kRGBA8 = 0x8058;           // GL_RGBA8_OES
constexpr unsigned kDepth24Stencil8 = 0x88F0; // GL_DEPTH24_STENCIL8_OES
} // namespace

GLTestContext::GLTestContext(int width, int height)
    : _surface(std::make_unique<EGLHeadlessSurface>()), _width(width), _height(height) {
    if (!_surface->init(width, height, kRGBA8, kDepth24Stencil8))
        _surface.reset();
    else
        GL::resetForNewContext(); // names cached for an earlier context mean nothing here
}

// The body runs before _surface is destroyed, so both caches are dropped while the surface still
// exists.
GLTestContext::~GLTestContext() {
    // Compiled programs belong to this context: the next test's context must build its own.
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
}

bool GLTestContext::ok() const {
    return _surface && _surface->isValid();
}

unsigned GLTestContext::framebuffer() const {
    return ok() ? _surface->getFramebuffer() : 0;
}

bool GLTestContext::makeCurrent() {
    return ok() && _surface->makeCurrent();
}

std::vector<unsigned char> GLTestContext::readPixels() {
    freshPicture();
    std::vector<unsigned char> rgba;
    if (!ok() || !_surface->readPixels(rgba)) rgba.clear();
    return rgba;
}

RGBA GLTestContext::pixel(int x, int y) {
    RGBA out{0, 0, 0, 0};
    // Checked before reading, so a point outside costs no redraw or read-back.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return out;
    std::vector<unsigned char> rgba = readPixels();
    if (rgba.empty()) return out;
    // Four bytes per pixel, rows packed: in a 16-wide image, (2, 1) starts at (16 + 2) * 4 = 72.
    const size_t at = (static_cast<size_t>(y) * _width + x) * 4;
    for (int i = 0; i < 4; ++i) out[i] = rgba[at + i];
    return out;
}

} // namespace gx::test
