/*
 * Runs the Linux GL view on both of its back ends, an off-screen framebuffer and an SDL window,
 * and reads pixels back to see what was drawn. Tests choose context attributes, create a view and
 * pass it through keep(), which leaves one reference for end() to release; after end() the view
 * pointer is not used again. Window events go straight to handleEvent() or through SDL's queue to
 * pollEvents(), and their effects show in the application, the hook or the view. Attributes,
 * headless flag and environment variables are process-wide, so they are put back after use.
 */
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <png.h>
#include <unistd.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Application.h"
#include "engine/platform/linux/DirectorCaller.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLViewTouches.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"

using gx::GLViewImpl;

namespace {

// Counts the calls instead of noting that one came, so a repeated notification shows up.
class RecordingApp : public gx::Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

// Keeps the process-wide context attributes and the headless flag as the test found them.
class GLViewImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedAttrs = gx::GLView::getGLContextAttrs();
        // Red, green, blue, alpha, depth and stencil bits. Tests that need other formats set their
        // own before they create a view.
        gx::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        gx::GLView::setGLContextAttrs(attrs);
    }
    void TearDown() override {
        gx::GLView::setGLContextAttrs(savedAttrs);
        // A flag left on would make create() choose the headless back end in later tests.
        GLViewImpl::setHeadlessRequested(false);
        gx::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Takes ownership of an autoreleased view so that end() can release the last reference.
    static GLViewImpl* keep(GLViewImpl* view) {
        if (view) {
            // The extra reference has to come before the pool is cleared, since the pool may hold
            // the only one and clearing it would destroy the view. A null view passes through for
            // the test to report.
            view->retain();
            gx::PoolManager::getInstance()->getCurrentPool()->clear();
        }
        return view;
    }
    gx::GLContextAttrs savedAttrs{};
};

void clearAndCheck(GLViewImpl* view, float r, float g, float b, int width, int height) {
    ASSERT_TRUE(view->makeCurrent());
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(view->readPixels(pixels));
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
    // Meant for components of 0 or 1, which convert exactly; a value in between could be rounded
    // differently by GL.
    const unsigned char expected[4] = {static_cast<unsigned char>(r * 255), static_cast<unsigned char>(g * 255),
                                       static_cast<unsigned char>(b * 255), 255};
    // The first and the last pixel, in opposite corners: for 64 x 32 these start at bytes 0 and
    // 8188. A buffer that was cleared only in part fails on one of them.
    for (size_t i : {size_t(0), pixels.size() - 4}) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(pixels[i + c], expected[c]) << "byte " << i + c;
    }
}

TEST_F(GLViewImplTest, ConvertAttrsPicksSurfaceFormats) {
    struct Case {
        gx::GLContextAttrs attrs;
        unsigned colour;
        unsigned depth;
    };
    // Runs in order: a combination the table does not know keeps the previous format.
    const Case cases[] = {
        {{8, 8, 8, 8, 24, 8}, GL_RGBA8_OES, GL_DEPTH24_STENCIL8_OES},
        {{5, 6, 5, 0, 0, 0}, GL_RGB565, 0},
        {{8, 8, 8, 0, 16, 0}, GL_RGB565, 0},
        {{8, 8, 8, 8, 24, 0}, GL_RGBA8_OES, 0},
        {{8, 8, 8, 8, 24, 8}, GL_RGBA8_OES, GL_DEPTH24_STENCIL8_OES},
        {{4, 4, 4, 4, 16, 0}, GL_RGBA8_OES, GL_DEPTH24_STENCIL8_OES},
    };
    // The third row is unknown and keeps RGB565 with no depth from the second. The last row is
    // unknown too and keeps the formats of the row before it, so reordering the table changes the
    // expected results.
    for (const Case& c : cases) {
        gx::GLContextAttrs attrs = c.attrs;
        gx::GLView::setGLContextAttrs(attrs);
        GLViewImpl::convertAttrs();
        EXPECT_EQ(GLViewImpl::getPixelFormat(), c.colour);
        EXPECT_EQ(GLViewImpl::getDepthFormat(), c.depth);
    }
}

TEST_F(GLViewImplTest, HeadlessChoiceFromFlagOrEnvironment) {
    const char* old = std::getenv("GX_HEADLESS");
    // Copied because setenv() below may invalidate the pointer from getenv(). Afterwards old only
    // tells whether the variable was set at all.
    std::string saved = old ? old : "";
    struct Case {
        const char* env;
        bool flag;
        bool headless;
    };
    // Unset, empty and "0" mean no, and other text means yes. The flag wins over the variable,
    // even over "0".
    const Case cases[] = {{nullptr, false, false}, {"1", false, true},    {"0", false, false}, {"true", false, true},
                          {"", false, false},      {nullptr, true, true}, {"0", true, true}};
    for (const Case& c : cases) {
        if (c.env)
            setenv("GX_HEADLESS", c.env, 1);
        else
            unsetenv("GX_HEADLESS");
        GLViewImpl::setHeadlessRequested(c.flag);
        EXPECT_EQ(GLViewImpl::isHeadlessRequested(), c.headless) << (c.env ? c.env : "(unset)") << " " << c.flag;
    }
    if (old)
        setenv("GX_HEADLESS", saved.c_str(), 1);
    else
        unsetenv("GX_HEADLESS");
}

TEST_F(GLViewImplTest, HeadlessViewDrawsIntoItsOwnFramebuffer) {
    GLViewImpl* view = keep(GLViewImpl::createWithBackend("test", 64, 32, GLViewImpl::Backend::HEADLESS));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isHeadless());
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getEAGLView(), nullptr);
    EXPECT_EQ(view->getViewName(), "test");
    EXPECT_EQ(view->getFrameSize(), gx::Size(64, 32));
    // Until a design size is set, it equals the frame size.
    EXPECT_EQ(view->getDesignResolutionSize(), gx::Size(64, 32));
    EXPECT_FALSE(view->windowShouldClose());

    // The FBO standing in for the screen is what GL has bound: code that records "the current
    // frame buffer" as the default one gets it.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Framebuffer 0 would be the window system's own, which this back end does not draw to.
    EXPECT_NE(view->getDefaultFramebuffer(), 0u);
    EXPECT_EQ(static_cast<unsigned>(bound), view->getDefaultFramebuffer());
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);

    clearAndCheck(view, 0.0f, 0.0f, 1.0f, 64, 32);
    view->swapBuffers();
    view->swapBuffers();
    EXPECT_EQ(view->getSwapCount(), 2u);
    // Colour survives the swap; only depth and stencil are discarded.
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(view->readPixels(pixels));
    // Byte 2 is the blue channel of the first pixel, still 255 from the clear made before the two
    // swaps.
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Text input has no keyboard here; the request is recorded and handed to the hook.
    bool hookSaw = false;
    view->setTextInputHook([&](bool open) { hookSaw = open; });
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isTextInputOpen());
    EXPECT_TRUE(hookSaw);

    // end() stops the frame pacer and releases the view.
    gx::DirectorCaller::getInstance()->startMainLoop();
    // With a count of 1, end() drops the last reference and destroys the view.
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->end();
    // peekInstance() does not create a caller, so null proves that end() removed the one started
    // above.
    EXPECT_EQ(gx::DirectorCaller::peekInstance(), nullptr);
}

TEST_F(GLViewImplTest, HeadlessViewHonoursSmallFormats) {
    gx::GLContextAttrs attrs{5, 6, 5, 0, 0, 0};
    gx::GLView::setGLContextAttrs(attrs);
    GLViewImpl* view = keep(GLViewImpl::createWithBackend("small", 8, 8, GLViewImpl::Backend::HEADLESS));
    ASSERT_NE(view, nullptr);
    // depth starts at -1 because 0 is the expected answer, and a failed query must not look like
    // it.
    GLint red = 0, depth = -1;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(red, 5);
    EXPECT_EQ(depth, 0);
    // Full red is 31 of 31 in five bits and reads back as 255. The format has no alpha, which GL
    // reads as 1.0, so the opaque fourth byte is expected here as well.
    clearAndCheck(view, 1.0f, 0.0f, 0.0f, 8, 8);
    view->swapBuffers(); // no depth buffer: nothing to discard, no error
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    view->end();
}

TEST_F(GLViewImplTest, RefusesEmptySize) {
    // One zero side and one negative side, one on each back end. The null result leaves nothing to
    // call end() on.
    EXPECT_EQ(GLViewImpl::createWithBackend("bad", 0, 10, GLViewImpl::Backend::HEADLESS), nullptr);
    EXPECT_EQ(GLViewImpl::createWithBackend("bad", 10, -1, GLViewImpl::Backend::WINDOW), nullptr);
}

TEST_F(GLViewImplTest, CreateFollowsTheHeadlessRequest) {
    GLViewImpl::setHeadlessRequested(true);
    GLViewImpl* view = keep(GLViewImpl::create("default"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isHeadless());
    // create() takes no size, so the frame comes from the default constants.
    EXPECT_EQ(view->getFrameSize(), gx::Size(GLViewImpl::kDefaultWidth, GLViewImpl::kDefaultHeight));
    view->end();
}

// The SDL window back end, on SDL's offscreen video driver (no display server needed).
class GLViewImplWindowTest : public GLViewImplTest {
protected:
    void SetUp() override {
        GLViewImplTest::SetUp();
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        savedDriver = driver ? driver : "";
        // An empty variable and an unset one both leave savedDriver empty; this flag tells them
        // apart when the value is put back.
        hadDriver = driver != nullptr;
        // SDL reads the variable when its video part starts, so it has to be set before the view
        // is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        if (hadDriver)
            setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        GLViewImplTest::TearDown();
    }
    std::string savedDriver;
    bool hadDriver = false;
};

TEST_F(GLViewImplWindowTest, WindowViewRendersAndPresents) {
    GLViewImpl* view = keep(GLViewImpl::createWithBackend("window", 96, 48, GLViewImpl::Backend::WINDOW));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    EXPECT_FALSE(view->isHeadless());
    EXPECT_NE(view->getEAGLView(), nullptr);
    // The window system's own framebuffer is number 0, in contrast to the headless back end.
    EXPECT_EQ(view->getDefaultFramebuffer(), 0u);
    EXPECT_EQ(view->getFrameSize(), gx::Size(96, 48));
    EXPECT_FLOAT_EQ(view->getContentScaleFactor(), 1.0f);
    EXPECT_FALSE(SDL_IsTextInputActive()); // text flows only once the engine opens the keyboard
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    view->setIMEKeyboardState(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // rfind() with position 0 can match only at the start, which makes this a prefix test; text
    // after the version is allowed.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 2.0", 0), 0u) << version;
    clearAndCheck(view, 0.0f, 1.0f, 0.0f, 96, 48);
    view->swapBuffers();
    EXPECT_EQ(view->getSwapCount(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    view->pollEvents();
    view->end();
}

TEST_F(GLViewImplWindowTest, WindowEventsReachTheApplicationAndTheHook) {
    // The view is never given this object and finds it as the running application, so it has to
    // exist before the first event is handled.
    RecordingApp app;
    GLViewImpl* view = keep(GLViewImpl::createWithBackend("events", 32, 32, GLViewImpl::Backend::WINDOW));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    std::vector<Uint32> hooked;
    view->setEventHook([&](const SDL_Event& e) {
        hooked.push_back(e.type);
        return true;
    });

    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    view->handleEvent(event);
    view->handleEvent(event); // a second minimise while minimised is not a second background
    EXPECT_EQ(app.background, 1);
    event.window.event = SDL_WINDOWEVENT_RESTORED;
    view->handleEvent(event);
    // The second restore is ignored in the same way: only a change between minimised and shown is
    // reported.
    view->handleEvent(event);
    EXPECT_EQ(app.foreground, 1);

    // SDL_Event is a union, so it is zeroed before another type is set, or the window fields would
    // be read as button data.
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    view->handleEvent(event);
    event.type = SDL_TEXTINPUT;
    view->handleEvent(event);
    // The four window events before these are missing from the list: the view dealt with them
    // itself and did not pass them to the hook.
    EXPECT_EQ(hooked, (std::vector<Uint32>{SDL_MOUSEBUTTONDOWN, SDL_TEXTINPUT}));

    // Events pushed into SDL's queue arrive through pollEvents.
    SDL_Event pushed{};
    pushed.type = SDL_KEYDOWN;
    // SDL_PushEvent() returns 1 on success, 0 when a filter drops the event and a negative value
    // on error.
    ASSERT_EQ(SDL_PushEvent(&pushed), 1);
    view->pollEvents();
    // SDL may have queued events of its own before this one, so only the last entry is compared.
    EXPECT_EQ(hooked.back(), static_cast<Uint32>(SDL_KEYDOWN));

    EXPECT_FALSE(app.isQuitRequested());
    event = SDL_Event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // One close event has two effects: the view remembers it, and the application is asked to
    // quit.
    view->handleEvent(event);
    EXPECT_TRUE(view->windowShouldClose());
    EXPECT_TRUE(app.isQuitRequested());
    view->end();
}

TEST_F(GLViewImplTest, AResizedWindowIsFollowedLetterboxedToTheDesignSize) {
    GLViewImpl* view = keep(GLViewImpl::createWithBackend("resize", 1136, 640, GLViewImpl::Backend::HEADLESS));
    ASSERT_NE(view, nullptr);
    // The game's launch: the design refitted to the frame's height.
    view->setDesignResolutionSize(1136, 640, gx::ResolutionPolicy::FIXED_HEIGHT);
    gx::EventDispatcher* dispatcher = gx::Director::getInstance()->getEventDispatcher();
    // The director's dispatcher is shared with other tests, so its state is kept and put back at
    // the end.
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);
    std::vector<gx::Vec2> touched;
    auto* listener = gx::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&touched](const std::vector<gx::Touch*>& touches, gx::Event*) {
        for (gx::Touch* touch : touches) touched.push_back(touch->getLocationInView());
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    struct Case {
        int width, height;
        // The design area's place in the window's pixels and its scale.
        float x, y, w, h, scale;
    };
    // The scale is the smaller of the two side ratios. For 568 x 480 these are 0.5 and 0.75, so
    // the area is 568 x 320 and (480 - 320) / 2 = 80 pixels stay free above and below. For 1600 x
    // 640 the scale is 1 and each side bar is (1600 - 1136) / 2 = 232 wide.
    const Case cases[] = {
        {1600, 640, 232, 0, 1136, 640, 1.0f}, // wider: bars left and right
        {568, 480, 0, 80, 568, 320, 0.5f},    // narrower: bars above and below
        {2272, 1280, 0, 0, 2272, 1280, 2.0f}, // the same shape, twice the size
        {1136, 640, 0, 0, 1136, 640, 1.0f},   // back to the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = c.width;
        event.window.data2 = c.height;
        view->handleEvent(event);
        EXPECT_EQ(view->getFrameSize().width, c.width);
        EXPECT_EQ(view->getFrameSize().height, c.height);
        EXPECT_EQ(view->getDesignResolutionSize().width, 1136) << "scenes keep the size they were laid out for";
        EXPECT_EQ(view->getDesignResolutionSize().height, 640);
        const gx::Rect& port = view->getViewPortRect();
        EXPECT_FLOAT_EQ(port.origin.x, c.x);
        EXPECT_FLOAT_EQ(port.origin.y, c.y);
        EXPECT_FLOAT_EQ(port.size.width, c.w);
        EXPECT_FLOAT_EQ(port.size.height, c.h);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        // The frame buffer has the window's size.
        std::vector<unsigned char> pixels;
        ASSERT_TRUE(view->readPixels(pixels));
        EXPECT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height * 4);
        // A finger on the design area's top-left and bottom-right corners
        // lands on the design's corners (top-left origin).
        touched.clear();
        intptr_t id = 7;
        float x = c.x, y = c.y;
        view->handleTouchesBegin(1, &id, &x, &y);
        // Ending the touch frees its id, so the next begin with the same id counts as a new touch.
        view->handleTouchesEnd(1, &id, &x, &y);
        // One design pixel, which is scale window pixels, is taken off to reach the last position
        // inside. At scale 0.5, x is 567.5 and maps to 567.5 / 0.5 = 1135; y is 399.5 and maps to
        // (399.5 - 80) / 0.5 = 639.
        x = c.x + c.w - c.scale;
        y = c.y + c.h - c.scale;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
        ASSERT_EQ(touched.size(), 2u);
        EXPECT_NEAR(touched[0].x, 0, 1e-3);
        EXPECT_NEAR(touched[0].y, 0, 1e-3);
        EXPECT_NEAR(touched[1].x, 1135, 1e-3);
        EXPECT_NEAR(touched[1].y, 639, 1e-3);
    }
    // A minimised window's zero size changes nothing.
    SDL_Event zero{};
    zero.type = SDL_WINDOWEVENT;
    zero.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // data1 and data2 are still zero from the initialiser. Accepting them would give a scale of 0,
    // by which touch positions could not be divided.
    view->handleEvent(zero);
    EXPECT_EQ(view->getFrameSize().width, 1136);
    EXPECT_EQ(view->getFrameSize().height, 640);

    gx::touches::cancelAll(view);
    // The listener refers to the local vector touched, so it must be gone before the test returns.
    dispatcher->removeEventListener(listener);
    dispatcher->setEnabled(wasEnabled);
    view->end();
}

TEST_F(GLViewImplTest, ScreenshotOfTheRequestedFrameIsAnOpaquePNG) {
    GLViewImpl* view = keep(GLViewImpl::createWithBackend("shot", 6, 4, GLViewImpl::Backend::HEADLESS));
    ASSERT_NE(view, nullptr);
    // mkdtemp() writes the final name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/gx_shot_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/frame.png";
    // Frames are counted by swaps, so the picture is taken at the second swapBuffers() and not at
    // the first.
    view->requestScreenshot(path, 2);

    // Frame 1: red. Frame 2: half-transparent green in the top row only, blue elsewhere.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    view->swapBuffers();
    // 0 means that the shot is still pending; 1 and -1 below stand for written and failed.
    EXPECT_EQ(view->getScreenshotResult(), 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so y = 3 is the top row of four. A PNG starts with its top
    // row, so green in its first pixel proves that the rows were flipped.
    glScissor(0, 3, 6, 1);
    glClearColor(0, 1, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    view->swapBuffers();
    EXPECT_EQ(view->getScreenshotResult(), 1);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    // The format has to be set before PNG_IMAGE_SIZE, which derives the size from it: 6 * 4 pixels
    // at 4 bytes are 96.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    EXPECT_EQ(image.width, 6u);
    EXPECT_EQ(image.height, 4u);
    const unsigned char top[4] = {0, 255, 0, 255}; // alpha forced opaque
    const unsigned char rest[4] = {0, 0, 255, 255};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(pixels[c], top[c]);
        // Row 3, column 5 is the last pixel: (18 + 5) * 4 = 92, so bytes 92 to 95 are compared.
        EXPECT_EQ(pixels[(3 * 6 + 5) * 4 + c], rest[c]);
    }

    // An unwritable path fails and leaves no file.
    const std::string bad = std::string(dir) + "/missing/folder/frame.png";
    // Two swaps are done, so this asks for the third, which is the next one.
    view->requestScreenshot(bad, view->getSwapCount() + 1);
    view->swapBuffers();
    EXPECT_EQ(view->getScreenshotResult(), -1);
    EXPECT_NE(access(bad.c_str(), F_OK), 0);

    // rmdir() removes only an empty directory, so the picture has to go first.
    unlink(path.c_str());
    rmdir(dir);
    view->end();
}

} // namespace
