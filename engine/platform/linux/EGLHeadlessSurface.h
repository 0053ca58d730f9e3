#pragma once

#include <vector>

namespace gx {

/**
 * An OpenGL ES 2.0 context on EGL's surfaceless Mesa platform, drawing into a frame buffer object
 * of our own (colour render buffer plus an optional depth/stencil render buffer). Needs no display
 * server. The frame buffer object plays the part of the screen: it stays bound after creation, so
 * code that records "the frame buffer bound now" as the default one gets it.
 */
class EGLHeadlessSurface {
public:
    EGLHeadlessSurface() = default;
    ~EGLHeadlessSurface();
    EGLHeadlessSurface(const EGLHeadlessSurface&) = delete;
    EGLHeadlessSurface& operator=(const EGLHeadlessSurface&) = delete;

    /**
     * Creates the context and the frame buffer of width x height pixels. colorFormat is
     * GL_RGBA8_OES (0x8058) or GL_RGB565 (0x8D62); depthFormat is 0 (none), GL_DEPTH_COMPONENT16
     * or GL_DEPTH24_STENCIL8_OES (0x88F0). Leaves the context current and the frame buffer bound.
     * Returns false (and holds nothing) when any step fails.
     */
    [[nodiscard]] bool init(int width, int height, unsigned colorFormat, unsigned depthFormat);
    /** Releases the GL objects, the context and its display reference. Safe to call twice. */
    void destroy();

    bool isValid() const { return _context != nullptr; }
    bool makeCurrent();
    /** Re-allocates the render buffers at a new size; returns whether the frame buffer is complete. */
    bool resize(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    unsigned getFramebuffer() const { return _framebuffer; }
    unsigned getColorRenderbuffer() const { return _colorRenderbuffer; }
    unsigned getDepthRenderbuffer() const { return _depthRenderbuffer; }
    unsigned getDepthFormat() const { return _depthFormat; }

    /**
     * Reads the frame buffer as RGBA bytes, rows from the top of the image down (GL's rows come
     * bottom-up). Restores the frame buffer binding it found.
     */
    bool readPixels(std::vector<unsigned char>& rgba);

    /** The entry-point loader of this back end (eglGetProcAddress). */
    static void* getProcAddress(const char* name);

private:
    bool allocateStorage();

    void* _display = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    unsigned _colorFormat = 0;
    unsigned _depthFormat = 0;
    unsigned _framebuffer = 0;
    unsigned _colorRenderbuffer = 0;
    unsigned _depthRenderbuffer = 0;
};

/** Reads the currently bound frame buffer into top-down RGBA rows. */
bool readFramebufferPixels(int width, int height, std::vector<unsigned char>& rgba);

} // namespace gx
