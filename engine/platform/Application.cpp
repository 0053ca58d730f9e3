/*
 * Runs the game's life from launch to shutdown and turns command-line text into settings for it.
 * Launch options are first parsed into a plain struct, then applied to the view, the file layer
 * and the frame limit. run() launches the game, then alternates event polling with paced frames.
 * Quitting is cooperative: quit() only raises a flag, which the loop reads before its next frame,
 * so the director gets one more frame to purge itself.
 */
#include "engine/platform/Application.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScriptSupport.h"
#include "engine/text/TextServices.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/scene/GLView.h"
#include "engine/platform/linux/DirectorCaller.h"
#include "engine/platform/linux/GLViewImpl.h"

namespace gx {

namespace {
Application* s_sharedApplication = nullptr;

bool parseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    // strtol sets errno only on failure, so a stale value would make a good number look out of
    // range.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Refuses overflow, text without digits and trailing characters: "12" passes, "12x" stops at
    // the x and fails.
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    out = value;
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!parseLong(text.substr(0, x), w) || !parseLong(text.substr(x + 1), h)) return false;
    // The upper bound also makes the casts to int lossless. "1280x720" gives 1280 and 720;
    // "1280x720x2" fails because "720x2" is no number. The outputs are written only on success.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
} // namespace

// Runs after the derived destructors, so the shared pointer no longer names this object by then.
ApplicationProtocol::~ApplicationProtocol() {
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

Application::Application() {
    // The pointer, text services and pacing handler are set at construction, so they are in place
    // when run() calls the launch hook.
    s_sharedApplication = this;
    TextServices::install();
    Director::setAnimationIntervalHandler(&DirectorCaller::paceDirector);
}

Application::~Application() {
    // A later Application may have replaced the pointer; its registration must survive this
    // destructor.
    if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

Application* Application::getInstance() {
    return s_sharedApplication;
}

int Application::run() {
    if (!applicationDidFinishLaunching()) return 0;

    // The pacer takes the director's interval (set during the launch), as the display link does.
    DirectorCaller* pacer = DirectorCaller::getInstance();
    if (Director::hasInstance())
        pacer->setAnimationInterval(Director::getInstance()->getAnimationInterval());
    else
        pacer->startMainLoop();
    // The check at the loop's end comes only after a frame, so a limit of 0 must request the quit
    // here.
    if (_frameLimit == 0) quit();
    for (;;) {
        // Fetched afresh on each pass, because a frame may have stopped or destroyed the pacer.
        DirectorCaller* caller = DirectorCaller::peekInstance();
        if (!caller || !caller->isRunning()) break;
        if (Director::hasInstance()) {
            if (GLView* view = Director::getInstance()->getOpenGLView()) view->pollEvents();
        }
        // Takes up to two passes: the first ends the director and still runs a frame, the second
        // is reached only if the loop outlived that frame.
        if (_quitRequested) {
            if (_directorEnded) {
                // The purge frame ran but did not end the loop (no view was installed).
                DirectorCaller::destroy();
                break;
            }
            _directorEnded = true;
            // The next frame purges the director, which ends the view and with it the loop.
            if (Director::hasInstance()) Director::getInstance()->end();
        }
        if (!caller->runNextFrame()) break;
        ++_framesRun;
        // With a limit of 3, the third frame raises the flag and the fourth pass runs the purge
        // frame.
        if (_frameLimit >= 0 && _framesRun >= _frameLimit) quit();
    }
    return 0;
}

void Application::quit() {
    _quitRequested = true;
}

void Application::setAnimationInterval(float interval) {
    DirectorCaller::getInstance()->setAnimationInterval(static_cast<double>(interval));
}

LanguageType Application::getCurrentLanguage() {
    return Device::getCurrentLanguage();
}

const char* Application::getCurrentLanguageCode() {
    std::string code = Device::getCurrentLanguageCode();
    std::strncpy(_languageCode, code.c_str(), sizeof(_languageCode) - 1);
    // strncpy adds no terminator when the code fills the 15 bytes it may copy. The returned
    // pointer refers to a member, so the next call overwrites its text.
    _languageCode[sizeof(_languageCode) - 1] = '\0';
    return _languageCode;
}

ApplicationProtocol::Platform Application::getTargetPlatform() {
    return Platform::OS_LINUX;
}

bool Application::openURL(const std::string& url) {
    return Device::openURL(url);
}

LaunchOptions Application::parseCommandLine(int argc, const char* const* argv) {
    LaunchOptions options;
    auto fail = [&options](const std::string& message) {
        // Only the first error is kept; parsing goes on, but later messages are dropped.
        if (options.valid) {
            options.valid = false;
            options.error = message;
        }
    };
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string arg = argv[i];
        std::string name = arg;
        std::string value;
        bool hasInlineValue = false;
        size_t eq = arg.find('=');
        // Splits at the first "=", so "--size=800x600" becomes "--size" and "800x600". Arguments
        // without the leading dashes stay whole.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasInlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= argc || !argv[i + 1]) {
                fail(name + " needs a value");
                return false;
            }
            // Advancing i consumes the value, so the loop does not read it again as an option.
            value = argv[++i];
            return true;
        };
        if (name == "--headless") {
            options.headless = true;
        } else if (name == "--frames") {
            if (!takeValue()) continue;
            long frames = 0;
            if (!parseLong(value, frames) || frames < 0)
                fail("--frames wants a whole number of frames, not '" + value + "'");
            else
                options.frames = frames;
        } else if (name == "--data-dir") {
            if (!takeValue()) continue;
            if (value.empty())
                fail("--data-dir wants a folder");
            else
                options.dataDir = value;
        } else if (name == "--resources") {
            if (!takeValue()) continue;
            if (value.empty())
                fail("--resources wants a folder");
            else
                options.resources = value;
        } else if (name == "--screenshot") {
            if (!takeValue()) continue;
            if (value.empty())
                fail("--screenshot wants a file name");
            else
                options.screenshot = value;
        } else if (name == "--size") {
            if (!takeValue()) continue;
            // A refused size leaves width and height at 0, the view's default.
            if (!parseSize(value, options.width, options.height))
                fail("--size wants WIDTHxHEIGHT in pixels, not '" + value + "'");
        }
    }
    return options;
}

void Application::applyLaunchOptions(const LaunchOptions& options) {
    // Empty strings and a negative frame count mean the option was not given, so the existing
    // setting stays.
    if (options.headless) GLViewImpl::setHeadlessRequested(true);
    if (!options.dataDir.empty()) FileUtilsLinux::setDataDirectory(options.dataDir);
    if (!options.resources.empty()) FileUtilsLinux::setResourceRoot(options.resources);
    if (options.frames >= 0) setFrameLimit(options.frames);
}

} // namespace gx
