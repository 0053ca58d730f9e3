/*
 * Connects the engine's view to either an SDL window or an off-screen EGL surface. Creation
 * settles the back end, derives the buffer formats from the context attributes, makes a context
 * current, loads the extensions, resets the GL state cache and reports the frame size to the base
 * view. After that, pollEvents feeds SDL events through handleEvent to the application, receiver
 * or hook, and swapBuffers finishes each frame, taking a requested screenshot on the way. The
 * formats and the count of SDL video users are shared by the views of the process, while
 * closeSurface is the common exit for failed starts, end and the destructor.
 */
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/audio/linux/AudioEngineSessionHandler.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/renderer/GLExtensions.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/linux/DirectorCaller.h"
#include "engine/platform/linux/EGLHeadlessSurface.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

namespace {

bool s_headlessFlag = false;
// These formats are process-wide and keep their last value, so RGB565 with 16-bit depth holds
// until convertAttrs recognises another combination.
unsigned s_pixelFormat = GL_RGB565;
unsigned s_depthFormat = GL_DEPTH_COMPONENT16;
// Number of views that hold SDL's video subsystem; the one that brings it back to 0 shuts the
// subsystem down.
int s_sdlVideoUsers = 0;

// An unset variable and other spellings, such as "0" or "on", count as false.
bool envTruthy(const char* value) {
    if (!value) return false;
    return std::strcmp(value, "1") == 0 || strcasecmp(value, "true") == 0 || strcasecmp(value, "yes") == 0;
}

void* sdlProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

} // namespace

GLViewImpl::GLViewImpl() = default;

GLViewImpl::~GLViewImpl() {
    closeSurface();
}

void GLViewImpl::setHeadlessRequested(bool headless) {
    s_headlessFlag = headless;
}

// Either source is enough: clearing the flag does not override the environment, which is read
// again on each call.
bool GLViewImpl::isHeadlessRequested() {
    return s_headlessFlag || envTruthy(std::getenv("GX_HEADLESS"));
}

// Colour and depth are matched separately, and a combination not listed leaves its format as it
// was. For example, 8/8/8/0 colour with depth 24 and stencil 8 changes only the depth format.
void GLViewImpl::convertAttrs() {
    GLContextAttrs attrs = getGLContextAttrs();
    if (attrs.redBits == 8 && attrs.greenBits == 8 && attrs.blueBits == 8 && attrs.alphaBits == 8)
        s_pixelFormat = GL_RGBA8_OES;
    else if (attrs.redBits == 5 && attrs.greenBits == 6 && attrs.blueBits == 5 && attrs.alphaBits == 0)
        s_pixelFormat = GL_RGB565;
    if (attrs.depthBits == 24 && attrs.stencilBits == 8)
        s_depthFormat = GL_DEPTH24_STENCIL8_OES;
    else if (attrs.depthBits == 0 && attrs.stencilBits == 0)
        s_depthFormat = 0;
}

unsigned GLViewImpl::getPixelFormat() {
    return s_pixelFormat;
}

unsigned GLViewImpl::getDepthFormat() {
    return s_depthFormat;
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithSize(viewName, kDefaultWidth, kDefaultHeight);
}

GLViewImpl* GLViewImpl::createWithSize(const std::string& viewName, int width, int height) {
    return createWithBackend(viewName, width, height, isHeadlessRequested() ? Backend::HEADLESS : Backend::WINDOW);
}

GLViewImpl* GLViewImpl::createWithBackend(const std::string& viewName, int width, int height, Backend backend) {
    GLViewImpl* view = new (std::nothrow) GLViewImpl();
    if (!view) return nullptr;
    const bool ok = backend == Backend::HEADLESS ? view->initHeadless(viewName, width, height)
                                                 : view->initWindow(viewName, width, height);
    return autoreleasedOrNull(view, ok);
}

// The surface comes first because the later steps depend on its context: the extension pointers
// are loaded inside its init, and the state cache must describe the new context rather than an
// earlier one.
bool GLViewImpl::initHeadless(const std::string& viewName, int width, int height) {
    _backend = Backend::HEADLESS;
    convertAttrs();
    _headless = std::make_unique<EGLHeadlessSurface>();
    if (!_headless->init(width, height, s_pixelFormat, s_depthFormat)) {
        _headless.reset();
        log("OpenGL ES 2.O is required. (no headless EGL context)");
        return false;
    }
    _discardSupported = GLExtensions::discardFramebufferEXT != nullptr;
    GL::resetForNewContext();
    setViewName(viewName);
    setFrameSize(static_cast<float>(width), static_cast<float>(height));
    return true;
}

bool GLViewImpl::initWindow(const std::string& viewName, int width, int height) {
    _backend = Backend::WINDOW;
    // Refused before SDL is started, so there is nothing to undo; the scale computed further down
    // also divides by width.
    if (width <= 0 || height <= 0) return false;
    convertAttrs();
    requestTrueES2();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("GLViewImpl: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    // Recorded right after the subsystem starts, so that closeSurface gives the reference back if
    // a later step fails.
    ++s_sdlVideoUsers;
    _holdsSdlVideo = true;

    const bool rgba8 = s_pixelFormat == GL_RGBA8_OES;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. The reset drops values left by an earlier window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, rgba8 ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, rgba8 ? 8 : 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, rgba8 ? 8 : 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, rgba8 ? 8 : 0);
    // 0 asks for no depth, the packed format for 24 bits and the remaining format for 16; stencil
    // bits are requested only with the packed one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE,
                        s_depthFormat == 0 ? 0 : (s_depthFormat == GL_DEPTH24_STENCIL8_OES ? 24 : 16));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, s_depthFormat == GL_DEPTH24_STENCIL8_OES ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // With high density allowed, width and height are in window units, and the drawable may have
    // more pixels than that.
    SDL_Window* window = SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) {
        log("GLViewImpl: cannot open a window: %s", SDL_GetError());
        closeSurface();
        return false;
    }
    _window = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        log("OpenGL ES 2.O is required. (%s)", SDL_GetError());
        closeSurface();
        return false;
    }
    // Stored before it is made current, so that closeSurface deletes it if that fails.
    _glContext = context;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        closeSurface();
        return false;
    }
    // The frame pacer stands in for the display link; a blocking swap would pace twice.
    SDL_GL_SetSwapInterval(0);
    // SDL starts with text input on; text reaches the engine only while it opened the keyboard.
    SDL_StopTextInput();
    GLExtensions::load(&sdlProcAddress);
    _discardSupported = GLExtensions::discardFramebufferEXT != nullptr;
    GL::resetForNewContext();

    int drawableW = width, drawableH = height;
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    // Pixels per window unit: a window 1136 wide with a drawable of 2272 gives 2.0, which
    // isRetinaDisplay reports as true. The viewport and frame size below use the drawable's
    // pixels, not the requested size.
    _contentScaleFactor = static_cast<float>(drawableW) / static_cast<float>(width);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    checkGLError("GLViewImpl::initWindow", __LINE__);

    setViewName(viewName);
    setFrameSize(static_cast<float>(drawableW), static_cast<float>(drawableH));
    const char* driver = SDL_GetCurrentVideoDriver();
    logAt(LogLevel::Debug, "GLViewImpl: %dx%d window on the SDL '%s' video driver, %s", drawableW, drawableH,
          driver ? driver : "?", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Releases in reverse order of creation: context, window, then the subsystem. Each handle is
// cleared as it goes, so this works after a partial initWindow and does nothing when the
// destructor calls it again after end.
void GLViewImpl::closeSurface() {
    _headless.reset();
    if (_glContext) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_glContext));
        _glContext = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
        _window = nullptr;
    }
    if (_holdsSdlVideo) {
        _holdsSdlVideo = false;
        if (--s_sdlVideoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void GLViewImpl::end() {
    // The loop goes first, so no further frame is started on a surface about to close.
    DirectorCaller::destroy();
    // Whatever the hooks captured may not outlive the view's surface.
    _eventHook = nullptr;
    _textInputHook = nullptr;
    closeSurface();
    // Comes last because it may delete this view; no member may be touched after it.
    release();
}

bool GLViewImpl::isOpenGLReady() {
    return _glContext != nullptr || (_headless && _headless->isValid());
}

bool GLViewImpl::makeCurrent() {
    if (_headless) return _headless->makeCurrent();
    if (_window && _glContext)
        return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_glContext)) == 0;
    return false;
}

unsigned GLViewImpl::getDefaultFramebuffer() const {
    return _headless ? _headless->getFramebuffer() : 0;
}

// A new request replaces one still pending and sets the result back to 0. atSwap must be greater
// than the current swap count, because a number already passed is not matched again.
void GLViewImpl::requestScreenshot(const std::string& path, uint64_t atSwap) {
    _screenshotPath = path;
    _screenshotAtSwap = atSwap;
    _screenshotResult = 0;
}

void GLViewImpl::swapBuffers() {
    if (!isOpenGLReady()) return;
    // _swapCount holds finished swaps, so the one in progress is _swapCount + 1: on the first call
    // the count is 0 and a request for swap 1 matches.
    if (!_screenshotPath.empty() && _swapCount + 1 == _screenshotAtSwap) {
        // Read before presenting: after a window swap the back buffer's contents are undefined.
        std::vector<unsigned char> rgba;
        const bool ok = readPixels(rgba) && writeScreenshotPNG(_screenshotPath, static_cast<int>(_screenSize.width),
                                                               static_cast<int>(_screenSize.height), rgba);
        _screenshotResult = ok ? 1 : -1;
        if (!ok) log("GLViewImpl: could not write the screenshot %s", _screenshotPath.c_str());
        // An empty path means no request is pending, so the file is written once while the result
        // stays readable.
        _screenshotPath.clear();
    }
    // The depth and stencil contents are not needed past the frame: say so, which lets a tiler
    // skip writing them back.
    if (_discardSupported && s_depthFormat != 0) {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        const unsigned fbo = getDefaultFramebuffer();
        // The discard acts on the bound frame buffer. If an off-screen target is still bound, its
        // depth must survive, so the step is skipped.
        if (static_cast<unsigned>(bound) == fbo) {
            // The extension names the parts differently by target: attachment points for a frame
            // buffer object, GL_DEPTH_EXT and GL_STENCIL_EXT for the window's buffer 0. Stencil
            // comes second in both arrays, so a count of 1 leaves it out for formats without
            // stencil.
            if (fbo != 0) {
                const unsigned attachments[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
                GLExtensions::discardFramebufferEXT(GL_FRAMEBUFFER, s_depthFormat == GL_DEPTH24_STENCIL8_OES ? 2 : 1,
                                                    attachments);
            } else {
                const unsigned attachments[] = {GL_DEPTH_EXT, GL_STENCIL_EXT};
                GLExtensions::discardFramebufferEXT(GL_FRAMEBUFFER, s_depthFormat == GL_DEPTH24_STENCIL8_OES ? 2 : 1,
                                                    attachments);
            }
        }
    }
    if (_window) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
    } else {
        // A window's swap returns once the frame is drawn; without one the
        // frame is waited for here as well. Only flushed, frames would pile up
        // in the software driver's queue faster than it draws them, and it
        // keeps the memory of every frame it ever queued at once (a few MB
        // each, and the textures they sample even after they are deleted).
        glFinish();
    }
    // Counts headless frames as well, and frames whose screenshot failed.
    ++_swapCount;
}

void GLViewImpl::setIMEKeyboardState(bool open) {
    if (_window) {
        if (open)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    _textInputOpen = open;
    // Runs for a headless view too, and also when the state did not change.
    if (_textInputHook) _textInputHook(open);
}

void GLViewImpl::setIMETextInputRect(const Rect& rect) {
    _textInputRect = rect;
    if (_window) {
        // SDL takes whole units, so fractions are cut off: an x of 10.7 becomes 10. The stored
        // rectangle keeps them.
        SDL_Rect area{static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y),
                      static_cast<int>(rect.size.width), static_cast<int>(rect.size.height)};
        SDL_SetTextInputRect(&area);
    }
}

void GLViewImpl::pollEvents() {
    // A headless view leaves SDL's queue alone; events can still be passed straight to
    // handleEvent.
    if (!_window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// Cases that return end here, namely quit, close, minimise and restore. Cases that break, such as
// focus, resize and window events not listed, go on to the event hook as well.
void GLViewImpl::handleEvent(const SDL_Event& event) {
    Application* app = Application::getInstance();
    const WindowEventReceiver& receiver = _windowEventReceiver;
    // SDL also sends this after the close event of the last window, so a receiver may get CLOSE
    // twice for one click and has to tolerate it.
    if (event.type == SDL_QUIT) {
        _windowShouldClose = true;
        if (receiver) receiver(WindowEvent::CLOSE, 0, 0);
        if (app) app->quit();
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            _windowShouldClose = true;
            if (receiver) receiver(WindowEvent::CLOSE, 0, 0);
            if (app) app->quit();
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag lets one background call through per minimise, however often the event
            // repeats, and pairs it with one foreground call on restore.
            if (!_minimized) {
                _minimized = true;
                if (receiver)
                    receiver(WindowEvent::MINIMIZED, 0, 0);
                else if (app)
                    app->applicationDidEnterBackground();
                // A hidden window is this platform's audio-session interruption.
                experimental::AudioEngineSessionHandler::applicationDidEnterBackground();
            }
            return;
        case SDL_WINDOWEVENT_RESTORED:
            // SDL also reports a restore when a maximised window returns to its normal size;
            // without the flag that would bring the application to the foreground though it never
            // left. Audio resumes before the receiver or application is told, the reverse of the
            // order on minimise.
            if (_minimized) {
                _minimized = false;
                experimental::AudioEngineSessionHandler::applicationWillEnterForeground();
                if (receiver)
                    receiver(WindowEvent::RESTORED, 0, 0);
                else if (app)
                    app->applicationWillEnterForeground();
            }
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (receiver) receiver(WindowEvent::FOCUS_LOST, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (receiver) receiver(WindowEvent::FOCUS_GAINED, 0, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The drawable's pixels (a high-density window has more than its points).
            int width = event.window.data1, height = event.window.data2;
            // The event carries window units, so they are replaced by the drawable's pixels
            // whenever there is a window to ask.
            if (_window) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &width, &height);
            if (receiver)
                receiver(WindowEvent::RESIZED, width, height);
            else
                resizeFrame(static_cast<float>(width), static_cast<float>(height));
            break;
        }
        default:
            break;
        }
    }
    if (_eventHook) _eventHook(event);
}

void GLViewImpl::resizeFrame(float width, float height) {
    // Written as a negated test so that NaN is refused too, which a check for width <= 0 would let
    // through.
    if (!(width > 0.0f && height > 0.0f)) return;
    // The surface is resized before the base view, so a failure leaves the view's frame size as it
    // was. A width of 0.5 passes the test above but truncates to 0, which the surface refuses.
    if (_headless && !_headless->resize(static_cast<int>(width), static_cast<int>(height))) {
        log("GLViewImpl: the headless frame buffer could not take %dx%d", static_cast<int>(width),
            static_cast<int>(height));
        return;
    }
    GLView::resizeFrame(width, height);
}

// Records the factor for both axes without resizing the window or its buffers, replacing the value
// that initWindow measured.
bool GLViewImpl::setContentScaleFactor(float scaleFactor) {
    _scaleX = _scaleY = scaleFactor;
    _contentScaleFactor = scaleFactor;
    return true;
}

float GLViewImpl::getContentScaleFactor() const {
    return _contentScaleFactor;
}

bool GLViewImpl::readPixels(std::vector<unsigned char>& rgba) {
    if (_headless) return _headless->readPixels(rgba);
    // Reading needs this view's context, and it is left current afterwards; only the frame buffer
    // binding is put back.
    if (!_window || !makeCurrent()) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    bool ok = readFramebufferPixels(static_cast<int>(_screenSize.width), static_cast<int>(_screenSize.height), rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return ok;
}

} // namespace gx
