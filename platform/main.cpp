// The program's entry: makes the application, opens the GL view (a window, or headless with
// --headless / GX_HEADLESS=1) and runs an empty scene cleared to black until the window closes
// or --frames N frames have run.

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/ResourceReport.h"
#include "engine/scene/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/GLView.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/platform/linux/InputLinux.h"
#include "engine/scene/Scene.h"

namespace {

const char* const kUsage = "Usage: game [options]\n"
                           "  --headless          render without a window (also GX_HEADLESS=1)\n"
                           "  --frames N          run N frames, then quit\n"
                           "  --size WxH          frame size in pixels (default 1136x640)\n"
                           "  --screenshot PATH   save the last frame of --frames (else the first) as PNG\n"
                           "  --data-dir PATH     folder for saved data (also GX_DATA_DIR;\n"
                           "                      default $XDG_DATA_HOME/zombiehunt or ~/.local/share/zombiehunt)\n"
                           "  --resources PATH    folder the game loads its files from (also GX_RESOURCES;\n"
                           "                      default resources/ beside the program or in the checkout)\n"
                           "  --strict-resources  log each missing frame, file, sound, text or glyph once\n"
                           "                      (also GX_STRICT_RESOURCES=1)\n"
                           "  --help              show this text\n";

class AppController : public gx::Application {
public:
    explicit AppController(const gx::LaunchOptions& options) : _options(options) {}

    void initGLContextAttrs() override {
        gx::GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        gx::GLView::setGLContextAttrs(attrs);
    }

    bool applicationDidFinishLaunching() override {
        gx::GLViewImpl* view = _options.width > 0
                                   ? gx::GLViewImpl::createWithSize("Zombie Hunt", _options.width, _options.height)
                                   : gx::GLViewImpl::create("Zombie Hunt");
        if (!view) {
            std::fprintf(stderr, "game: cannot open the OpenGL ES 2.0 view%s\n",
                         gx::GLViewImpl::isHeadlessRequested() ? "" : " (no display? try --headless)");
            _launchFailed = true;
            return false;
        }
        // Mouse, touch-screen fingers and typed text become engine touches and text input.
        gx::InputLinux::getInstance()->attach(view);
        if (!_options.screenshot.empty())
            view->requestScreenshot(_options.screenshot, _options.frames > 0 ? _options.frames : 1);
        gx::Director* director = gx::Director::getInstance();
        director->setOpenGLView(view);
        director->setAnimationInterval(1.0f / 60);
        director->runWithScene(gx::Scene::create());
        return true;
    }

    void applicationDidEnterBackground() override {
        if (gx::Director::hasInstance()) gx::Director::getInstance()->pause();
    }

    void applicationWillEnterForeground() override {
        if (gx::Director::hasInstance()) gx::Director::getInstance()->resume();
    }

    bool launchFailed() const { return _launchFailed; }

private:
    gx::LaunchOptions _options;
    bool _launchFailed = false;
};

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--strict-resources") == 0) gx::ResourceReport::setStrict(true);
    }
    gx::LaunchOptions options = gx::Application::parseCommandLine(argc, argv);
    if (!options.valid) {
        std::fprintf(stderr, "game: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }

    AppController app(options);
    app.applyLaunchOptions(options);
    app.initGLContextAttrs();
    int result = app.run();
    if (gx::ResourceReport::isStrict()) gx::log("resources: %zu missing", gx::ResourceReport::getMissCount());
    return app.launchFailed() ? 1 : result;
}
