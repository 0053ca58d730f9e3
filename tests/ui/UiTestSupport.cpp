/*
 * Runs widget tests on the real director, drawing into a test GL context instead of a window.
 * SetUp makes that context current, gives the director a view if it has none, installs a
 * hand-driven clock and starts an empty scene; TearDown undoes this in an order that lets nodes go
 * before the textures they use. In between, a test moves time on with frames, sends touches
 * through the view's own entry points and reads pixels back. The context, director and view live
 * on from test to test, while the clock, scene and folder are new each time.
 */
#include "UiTestSupport.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/system/FrameClock.h"
#include "engine/platform/linux/InputLinux.h"
#include "support/GLTestContext.h"
#include "support/PngEncode.h"
#include "support/TempFolder.h"

namespace gx::test {

namespace {

// Text input opens and closes as on the Linux view: through the platform input, which starts SDL
// text input and sends the keyboard notifications.
class ScreenView : public GLView {
public:
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    // Nothing is swapped, so the rendered image stays where glReadPixels finds it.
    void swapBuffers() override {}
    void setIMEKeyboardState(bool open) override {
        // The state is noted for the tests before the request goes on to the platform input.
        imeOpen() = open;
        InputLinux::getInstance()->setKeyboardVisible(open);
    }
    void setIMETextInputRect(const Rect& rect) override { imeRect() = rect; }
};

GLTestContext* screen() {
    // Made on first use and never deleted, so the tests of one process share a single context.
    static GLTestContext* context = new GLTestContext(static_cast<int>(kViewWidth), static_cast<int>(kViewHeight));
    return context;
}

// The member pointer picks the phase, so the four touch methods share one conversion. Each call
// carries exactly one finger.
void touch(void (GLView::*entry)(int, intptr_t[], float[], float[]), float x, float y, intptr_t id) {
    GLView* view = Director::getInstance()->getOpenGLView();
    intptr_t ids[1] = {id};
    float xs[1] = {x};
    // For example, y = 120 from the bottom is passed on as 320 - 120 = 200 from the top.
    float ys[1] = {kViewHeight - y}; // the entry takes the top-left origin of the drawable
    (view->*entry)(1, ids, xs, ys);
}

} // namespace

bool& imeOpen() {
    static bool open = false;
    return open;
}

Rect& imeRect() {
    static Rect rect;
    return rect;
}

void UiTest::SetUp() {
    ASSERT_TRUE(screen()->ok());
    // The context must be current before the director or the renderer can make GL calls.
    screen()->makeCurrent();
    director = Director::getInstance();
    if (!director->getOpenGLView()) {
        auto* view = new ScreenView();
        view->setFrameSize(kViewWidth, kViewHeight);
        view->setDesignResolutionSize(kViewWidth, kViewHeight, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        // Gives up the reference from new; the view lives on through the one the director holds.
        view->release();
    }
    // Installed before the first frame, so time passes only by the dt given to frame.
    clock = new ManualFrameClock();
    FrameClock::setInstance(clock);
    // The dispatcher belongs to the shared director, so a disabled state from an earlier test must
    // not carry over.
    director->getEventDispatcher()->setEnabled(true);
    director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
    folder = makeTempDir("ui");
    ASSERT_FALSE(folder.empty());
    scene = Scene::create();
    // Only the first test finds no running scene; later ones replace the empty scene that TearDown
    // left behind.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    frame();
}

void UiTest::TearDown() {
    // An empty scene takes over and a frame is drawn so that the test's nodes are let go before
    // the caches are emptied below.
    director->replaceScene(Scene::create());
    frame();
    Camera::setVisitingCamera(nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
    director->getTextureCache()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    // The clock is taken out before it is deleted, so nothing can ask a freed clock for the time.
    FrameClock::setInstance(nullptr);
    delete clock;
    clock = nullptr;
    removeTree(folder);
}

void UiTest::frame(float dt) {
    // The clock moves first so that the drawn frame sees dt. The pool is emptied last, so an
    // autoreleased object that nobody retained or added to a parent is gone after this call.
    clock->advanceSeconds(dt);
    director->drawScene();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void UiTest::touchBegin(float x, float y, intptr_t id) {
    touch(&GLView::handleTouchesBegin, x, y, id);
}
void UiTest::touchMove(float x, float y, intptr_t id) {
    touch(&GLView::handleTouchesMove, x, y, id);
}
void UiTest::touchEnd(float x, float y, intptr_t id) {
    touch(&GLView::handleTouchesEnd, x, y, id);
}
void UiTest::touchCancel(float x, float y, intptr_t id) {
    touch(&GLView::handleTouchesCancel, x, y, id);
}

void UiTest::drag(float x0, float y0, float x1, float y1, float step) {
    touchBegin(x0, y0);
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::max(std::abs(dx), std::abs(dy));
    // Rounds up: 25 points in steps of 10 give 2.5 + 0.999, cut to 3 moves. A drag of no length
    // still sends one move. The longer axis sets the count, so the step limit holds per axis.
    const int steps = std::max(1, static_cast<int>(length / step + 0.999f));
    for (int i = 1; i <= steps; ++i) touchMove(x0 + dx * i / steps, y0 + dy * i / steps);
    touchEnd(x1, y1);
}

Pixel UiTest::pixel(int x, int y) const {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

std::string UiTest::makeImage(const std::string& name, int w, int h, Pixel fill, int border, Pixel edge) {
    Bytes samples(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With border 0 no pixel is on the edge. With border 2 and width 20, columns 0, 1, 18
            // and 19 are.
            const bool onEdge = x < border || y < border || x >= w - border || y >= h - border;
            const Pixel& c = onEdge ? edge : fill;
            for (int k = 0; k < 4; ++k)
                samples[(static_cast<size_t>(y) * w + x) * 4 + k] = static_cast<unsigned char>(c[k]);
        }
    }
    const std::string path = folder + name;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(writeFile(path, encodePng(w, h, samples)));
    return path;
}

std::string UiTest::makeGridImage(const std::string& name, int w, int h, const int cut[4], const Pixel colours[9]) {
    // cut: x of the 2nd and 3rd column, y (from the top) of the 2nd and 3rd row.
    Bytes samples(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Row 0 is the top of the image, while pixel() counts y from the bottom. A pixel exactly
        // on a cut belongs to the later cell: with cut[0] = 10, x = 9 is column 0 and x = 10 is
        // column 1.
        const int row = y < cut[2] ? 0 : (y < cut[3] ? 1 : 2);
        for (int x = 0; x < w; ++x) {
            const int col = x < cut[0] ? 0 : (x < cut[1] ? 1 : 2);
            const Pixel& c = colours[row * 3 + col];
            for (int k = 0; k < 4; ++k)
                samples[(static_cast<size_t>(y) * w + x) * 4 + k] = static_cast<unsigned char>(c[k]);
        }
    }
    const std::string path = folder + name;
    EXPECT_TRUE(writeFile(path, encodePng(w, h, samples)));
    return path;
}

bool near(const Pixel& a, const Pixel& b, int tolerance) {
    for (int k = 0; k < 4; ++k) {
        // A difference equal to the tolerance still matches, and alpha is compared like the
        // colours.
        if (std::abs(a[k] - b[k]) > tolerance) return false;
    }
    return true;
}

} // namespace gx::test
