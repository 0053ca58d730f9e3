#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GLView.h"

union SDL_Event;

namespace gx {

class EGLHeadlessSurface;

/**
 * The Linux GL view. Two back ends, chosen when the view is made:
 *  - window: an SDL2 window with an OpenGL ES 2.0 context; the default frame buffer is 0;
 *  - headless: an EGL surfaceless (Mesa) context drawing into a frame buffer object of our own,
 *    which stays bound and plays the part of the screen. Needs no display server.
 * create() picks headless when the --headless flag was given (setHeadlessRequested) or the
 * environment has GX_HEADLESS=1.
 *
 * The surface formats follow the process-wide GL context attributes (GLView::setGLContextAttrs):
 * 8/8/8/8 colour gives RGBA8, 5/6/5/0 gives RGB565; depth 24 with stencil 8 gives a packed
 * depth-stencil buffer, 0/0 none. No multisampling.
 */
class GLViewImpl : public GLView {
public:
    enum class Backend { WINDOW, HEADLESS };

    /** Frame size used by create() when none is given. */
    static constexpr int kDefaultWidth = 1136;
    static constexpr int kDefaultHeight = 640;

    /** A view of the default size on the chosen back end; autoreleased, null on failure. */
    [[nodiscard]] static GLViewImpl* create(const std::string& viewName);
    /** A view with the given frame size in pixels on the chosen back end. */
    [[nodiscard]] static GLViewImpl* createWithSize(const std::string& viewName, int width, int height);
    /** A view on a given back end. */
    [[nodiscard]] static GLViewImpl* createWithBackend(const std::string& viewName, int width, int height,
                                                       Backend backend);

    /** --headless on the command line. */
    static void setHeadlessRequested(bool headless);
    /** Whether create() makes a headless view: the flag, or GX_HEADLESS set to 1 (or true/yes). */
    static bool isHeadlessRequested();

    /** Derives the colour and depth formats from the GL context attributes (see class comment). */
    static void convertAttrs();
    /** GL_RGBA8_OES (0x8058) or GL_RGB565 (0x8D62). */
    static unsigned getPixelFormat();
    /** 0, GL_DEPTH_COMPONENT16 (0x81A5) or GL_DEPTH24_STENCIL8_OES (0x88F0). */
    static unsigned getDepthFormat();

    ~GLViewImpl() override;

    Backend getBackend() const { return _backend; }
    bool isHeadless() const { return _backend == Backend::HEADLESS; }

    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    void setIMETextInputRect(const Rect& rect) override;
    const Rect& getIMETextInputRect() const { return _textInputRect; }
    bool windowShouldClose() override { return _windowShouldClose; }
    /** Pumps the SDL events: window close, minimise and restore; the rest goes to the event hook. */
    void pollEvents() override;

    /** Also resizes the headless frame buffer. */
    void resizeFrame(float width, float height) override;
    bool setContentScaleFactor(float scaleFactor) override;
    float getContentScaleFactor() const override;
    bool isRetinaDisplay() const override { return getContentScaleFactor() == 2.0f; }
    /** The SDL_Window* (null when headless). */
    void* getEAGLView() const override { return _window; }

    /** Makes this view's context current (the frame loop does so before every frame). */
    bool makeCurrent();
    /** The GL frame buffer that stands for the screen: 0 for a window, our FBO when headless. */
    unsigned getDefaultFramebuffer() const;
    /**
     * Reads the current frame (the back buffer before swapBuffers) as RGBA bytes, top row first.
     * Restores the frame-buffer binding it found.
     */
    bool readPixels(std::vector<unsigned char>& rgba);
    /**
     * Saves the frame presented by the swap with the given number (1 = the first frame) as a PNG
     * file, read just before it is presented. The result is reported by getScreenshotResult.
     */
    void requestScreenshot(const std::string& path, uint64_t atSwap);
    /** 0 while none was taken, 1 after it was written, -1 when reading or writing failed. */
    int getScreenshotResult() const { return _screenshotResult; }

    /** Frames presented so far. */
    uint64_t getSwapCount() const { return _swapCount; }

    /**
     * Receives every SDL event that is not a window event handled here (mouse, touch, keys,
     * text). Return value: whether the hook consumed it (unused for now).
     */
    using EventHook = std::function<bool(const SDL_Event&)>;
    void setEventHook(EventHook hook) { _eventHook = std::move(hook); }
    /** Called with true/false when the engine opens or closes text input (after SDL's own switch). */
    using TextInputHook = std::function<void(bool)>;
    void setTextInputHook(TextInputHook hook) { _textInputHook = std::move(hook); }
    bool isTextInputOpen() const { return _textInputOpen; }

    /**
     * The window's life-cycle events. With a receiver set they go to it alone (the platform's
     * application delegate relays them in its own order); without one a minimise and a restore
     * call the application's background and foreground handlers and a close ends the loop.
     * The audio session follows minimise and restore either way. A resize reports the drawable's
     * new size in pixels; without a receiver the view follows it itself (resizeFrame).
     */
    enum class WindowEvent { FOCUS_LOST, FOCUS_GAINED, MINIMIZED, RESTORED, CLOSE, RESIZED };
    using WindowEventReceiver = std::function<void(WindowEvent, int width, int height)>;
    void setWindowEventReceiver(WindowEventReceiver receiver) { _windowEventReceiver = std::move(receiver); }

    /** Handles one SDL event as pollEvents would (window events here, the rest to the hook). */
    void handleEvent(const SDL_Event& event);

protected:
    GLViewImpl();
    [[nodiscard]] bool initWindow(const std::string& viewName, int width, int height);
    [[nodiscard]] bool initHeadless(const std::string& viewName, int width, int height);
    void closeSurface();

private:
    Backend _backend = Backend::HEADLESS;
    std::unique_ptr<EGLHeadlessSurface> _headless;
    void* _window = nullptr;    // SDL_Window*
    void* _glContext = nullptr; // SDL_GLContext
    bool _holdsSdlVideo = false;
    bool _windowShouldClose = false;
    bool _minimized = false;
    bool _textInputOpen = false;
    bool _discardSupported = false;
    float _contentScaleFactor = 1.0f;
    uint64_t _swapCount = 0;
    std::string _screenshotPath;
    uint64_t _screenshotAtSwap = 0;
    int _screenshotResult = 0;
    EventHook _eventHook;
    TextInputHook _textInputHook;
    WindowEventReceiver _windowEventReceiver;
    Rect _textInputRect;
};

} // namespace gx
