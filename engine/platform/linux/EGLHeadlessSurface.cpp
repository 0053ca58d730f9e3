/*
 * Builds an off-screen OpenGL ES 2.0 context with EGL and draws into a frame buffer object whose
 * render buffers replace a window's colour, depth and stencil planes. init takes the process-wide
 * display, makes a context current without an EGL surface, loads the extension pointers and lets
 * allocateStorage attach the buffers; resize runs allocateStorage again on the same objects. The
 * context handle marks the surface as live, and the operations that need GL make that context
 * current first. The free function readFramebufferPixels leaves context and binding to its caller,
 * so views with another kind of context can share it.
 */
#include "engine/platform/linux/EGLHeadlessSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>

#include "engine/renderer/GLExtensions.h"

namespace gx {

namespace {

// One display for the process. eglTerminate would destroy every context made on it, including
// those of other live surfaces, so the display is initialised once and left alive.
EGLDisplay sharedDisplay() {
    // The initialiser runs once, so a failure is remembered too: later calls get EGL_NO_DISPLAY
    // without another attempt.
    static EGLDisplay display = [] {
        requestTrueES2();
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return EGL_NO_DISPLAY;
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

} // namespace

EGLHeadlessSurface::~EGLHeadlessSurface() {
    destroy();
}

void* EGLHeadlessSurface::getProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool EGLHeadlessSurface::init(int width, int height, unsigned colorFormat, unsigned depthFormat) {
    // Runs before the size check, so calling init on a live surface gives up the old one even when
    // the new size is refused.
    destroy();
    if (width <= 0 || height <= 0) return false;
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return false;

    // EGL_SURFACE_TYPE stays at its default, EGL_WINDOW_BIT, so a platform without window configs
    // can succeed with a count of 0. The count is therefore tested as well as the result.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
        config = nullptr; // surfaceless Mesa also takes a context without a config

    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return false;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // The members are not set yet, so destroy() would return early; the local context has to
        // be released here.
        eglDestroyContext(display, context);
        return false;
    }
    // From here on destroy() can undo a partly finished init, because it finds the context and
    // skips names that are still 0.
    _display = display;
    _context = context;
    _width = width;
    _height = height;
    _colorFormat = colorFormat;
    _depthFormat = depthFormat;

    // Callers such as GLViewImpl::initHeadless look at the extension pointers as soon as init
    // returns.
    GLExtensions::load(&EGLHeadlessSurface::getProcAddress);

    glGenFramebuffers(1, &_framebuffer);
    glGenRenderbuffers(1, &_colorRenderbuffer);
    if (_framebuffer == 0 || _colorRenderbuffer == 0) {
        destroy();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    if (!allocateStorage()) {
        destroy();
        return false;
    }
    glViewport(0, 0, width, height);
    checkGLError("EGLHeadlessSurface::init", __LINE__);
    return true;
}

// Needs the context current and _framebuffer bound, since it attaches to whatever GL_FRAMEBUFFER
// names. Giving a render buffer new storage discards its old contents, so a resized surface has to
// be redrawn.
bool EGLHeadlessSurface::allocateStorage() {
    glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, _colorFormat, _width, _height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorRenderbuffer);
    checkGLError("EGLHeadlessSurface::allocateStorage", __LINE__);

    if (_depthFormat != 0) {
        // After a resize the name already exists and only its storage is replaced.
        if (_depthRenderbuffer == 0) glGenRenderbuffers(1, &_depthRenderbuffer);
        if (_depthRenderbuffer == 0) return false;
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, _depthFormat, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderbuffer);
        // ES 2.0 has no combined attachment point, so the packed buffer is attached twice, once
        // for depth and once for stencil.
        if (_depthFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorRenderbuffer);
    }
    checkGLError("EGLHeadlessSurface::allocateStorage", __LINE__);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool EGLHeadlessSurface::resize(int width, int height) {
    if (!_context || width <= 0 || height <= 0 || !makeCurrent()) return false;
    // The size is recorded before the allocation, which reads it from the members. The frame
    // buffer stays bound afterwards and the viewport keeps its old value.
    _width = width;
    _height = height;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    return allocateStorage();
}

bool EGLHeadlessSurface::makeCurrent() {
    if (!_context) return false;
    return eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) == EGL_TRUE;
}

void EGLHeadlessSurface::destroy() {
    if (!_context) return;
    // Names can be deleted only in their own context. If it cannot be made current they still go
    // with it, as it shares objects with no other context.
    if (makeCurrent()) {
        if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
        if (_colorRenderbuffer) glDeleteRenderbuffers(1, &_colorRenderbuffer);
        if (_depthRenderbuffer) glDeleteRenderbuffers(1, &_depthRenderbuffer);
    }
    _framebuffer = _colorRenderbuffer = _depthRenderbuffer = 0;
    // EGL defers the destruction of a context that is still current, so it is released from the
    // thread first.
    if (eglGetCurrentContext() == _context) eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(_display, _context);
    _context = nullptr;
    _display = nullptr;
    _width = _height = 0;
}

bool EGLHeadlessSurface::readPixels(std::vector<unsigned char>& rgba) {
    if (!_context || !makeCurrent()) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    bool ok = readFramebufferPixels(_width, _height, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return ok;
}

bool readFramebufferPixels(int width, int height, std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0) return false;
    const size_t stride = static_cast<size_t>(width) * 4;
    rgba.assign(stride * static_cast<size_t>(height), 0);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Makes GL's rows match stride. With an alignment of 8, a row of 3 pixels would grow from 12
    // to 16 bytes and a two-row read would run past the 24 bytes allocated.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Errors left by earlier calls must not be taken for a failed read.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    if (glGetError() != GL_NO_ERROR) {
        rgba.clear();
        return false;
    }
    // GL delivers the bottom row first; images and screenshots want the top row first.
    std::vector<unsigned char> row(stride);
    // Swaps rows from both ends inwards: with a height of 5, rows 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = rgba.data() + static_cast<size_t>(top) * stride;
        unsigned char* b = rgba.data() + static_cast<size_t>(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return true;
}

} // namespace gx
