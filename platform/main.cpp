// The program's entry: makes the application, opens the GL view (a window, or headless with
// --headless / GX_HEADLESS=1) and runs an empty scene cleared to black until the window closes
// or --frames N frames have run.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtilsLinux.h"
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
                           "  --verbose           log debugging detail too\n"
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
        if (!_options.screenshot.empty()) {
            view->requestScreenshot(_options.screenshot, _options.frames > 0 ? _options.frames : 1);
            // Kept past the director's end to read the screenshot's result.
            view->retain();
            _shotView = view;
        }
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

    // 1 written, -1 failed, 0 never taken (the program ended before that frame).
    int screenshotResult() const { return _shotView ? _shotView->getScreenshotResult() : 0; }

    ~AppController() override {
        if (_shotView) _shotView->release();
    }

private:
    gx::LaunchOptions _options;
    bool _launchFailed = false;
    gx::GLViewImpl* _shotView = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    gx::LaunchOptions options = gx::Application::parseCommandLine(argc, argv);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.valid) {
        std::fprintf(stderr, "game: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    std::string folderError;
    if (!gx::Application::checkLaunchFolders(options, folderError)) {
        std::fprintf(stderr, "game: %s\n", folderError.c_str());
        return 2;
    }

    AppController app(options);
    app.applyLaunchOptions(options);
    gx::logAt(gx::LogLevel::Debug, "game: resources in %s, saved data in %s",
              gx::FileUtilsLinux::getResourceRoot().c_str(), gx::FileUtilsLinux::getDefaultWritablePath().c_str());
    app.initGLContextAttrs();
    int result = app.run();
    if (gx::ResourceReport::isStrict()) gx::log("resources: %zu missing", gx::ResourceReport::getMissCount());
    if (app.launchFailed()) return 1;
    if (!options.screenshot.empty() && app.screenshotResult() != 1) {
        std::fprintf(stderr, "game: the screenshot %s could not be %s\n", options.screenshot.c_str(),
                     app.screenshotResult() == 0 ? "taken (the program ended before that frame)" : "written");
        return 1;
    }
    return result;
}
