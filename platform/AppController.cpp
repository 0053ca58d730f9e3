#include "platform/AppController.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/files/UserDefault.h"
#include "engine/platform/linux/InputLinux.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/GameSettings.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "platform/KeyboardControls.h"
#include "platform/RootViewController.h"
#include "platform/bridges/SharingBridge.h"

#include <SDL2/SDL.h>

#include <cstdio>

AppController::AppController(gx::Application& application, const gx::LaunchOptions& options)
    : _application(application), _options(options) {}

AppController::~AppController() = default;

bool AppController::didFinishLaunching() {
    _application.initGLContextAttrs();
    gx::GLViewImpl::convertAttrs();
    gx::GLViewImpl* view = _options.width > 0
                               ? gx::GLViewImpl::createWithSize("Zombie Hunt", _options.width, _options.height)
                               : gx::GLViewImpl::create("Zombie Hunt");
    if (!view) {
        std::fprintf(stderr, "game: cannot open the OpenGL ES 2.0 view%s\n",
                     gx::GLViewImpl::isHeadlessRequested() ? "" : " (no display? try --headless)");
        _launchFailed = true;
        return false;
    }
    _viewController = std::make_unique<RootViewController>(view);
    // Mouse, touch-screen fingers and typed text become engine touches and text input.
    gx::InputLinux::getInstance()->attach(view);
    // Keys press the level's on-screen controls, as a second hand would;
    // what no key takes goes on as the input above.
    view->setEventHook([view](const SDL_Event& event) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            KeyboardControls::getInstance()->releaseAll(view);
        if (KeyboardControls::getInstance()->handleEvent(event, view)) return true;
        return gx::InputLinux::getInstance()->handleEvent(event, view);
    });
    view->setWindowEventReceiver(
        [this](gx::GLViewImpl::WindowEvent event, int width, int height) { onWindowEvent(event, width, height); });
    if (!_options.screenshot.empty())
        view->requestScreenshot(_options.screenshot, _options.frames > 0 ? _options.frames : 1);

    gx::Director* director = gx::Director::getInstance();
    director->setOpenGLView(view);
    // After the engine's launch, in its first frame: the sharing service, then
    // the one "became active" of a fresh start.
    director->getScheduler()->performFunctionInEngineThread([this]() {
        WeChatDelegate::getInstance()->initSDK();
        applicationDidBecomeActive();
    });
    return true;
}

int AppController::run() {
    if (!didFinishLaunching()) return 1;
    const int result = _application.run();
    endRun();
    return result;
}

void AppController::endRun() {
    // A key still held when the loop ends is let go with its touch: the
    // keyboard's state is the process's, and the next run must find every
    // key up (a held key ignores its next press).
    gx::GLView* view = _viewController ? _viewController->getView() : nullptr;
    KeyboardControls::getInstance()->releaseAll(view);
    // The sound device closes before the program's exit: the music may still
    // play, and the audio library's own clean-up at exit must find it closed.
    gx::experimental::AudioEngine::end();
}

int AppController::screenshotResult() const {
    if (!_viewController || !_viewController->getView()) return 0;
    return _viewController->getView()->getScreenshotResult();
}

void AppController::applicationWillResignActive() {
    _resigned = true;
    PauseManager::getInstance()->pauseForInactiveApp();
}

void AppController::applicationDidBecomeActive() {
    _resigned = false;
    PauseManager::getInstance()->resumeFromInactiveApp();
    if (shellOnlineHooks().restartInterstitialSession) shellOnlineHooks().restartInterstitialSession();
    if (!DebugVariables::getInstance()->analyticsEventsDisabled) trackGameStart();
}

void AppController::applicationDidEnterBackground() {
    QMUtils::dispatchCustomEvent("DID_ENTER_BACKGROUND");
    if (!gx::UserDefault::getInstance()->flush()) gx::logAt(gx::LogLevel::Warning, "defaults: could not be saved");
    if (shellOnlineHooks().reportQueuedAchievements) shellOnlineHooks().reportQueuedAchievements();
    _application.applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground() {
    QMUtils::dispatchCustomEvent("DID_ENTER_FOREGROUND");
    if (shellOnlineHooks().restartInterstitialSession) shellOnlineHooks().restartInterstitialSession();
    _application.applicationWillEnterForeground();
    if (shellOnlineHooks().checkTimeOnResume) shellOnlineHooks().checkTimeOnResume();
}

void AppController::applicationWillTerminate() {
    QMUtils::dispatchCustomEvent("WILL_TERMINATE");
}

bool AppController::handleOpenURL(const std::string& url) {
    return WeChatDelegate::getInstance()->handleOpenURL(url);
}

void AppController::applicationDidReceiveMemoryWarning() {
    if (!GameSettings::getInstance()->isMemoryPurgeAllowed()) return;
    if (!gx::Director::hasInstance()) return;
    if (gx::TextureCache* cache = gx::Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
}

void AppController::onWindowEvent(gx::GLViewImpl::WindowEvent event, int width, int height) {
    using Event = gx::GLViewImpl::WindowEvent;
    switch (event) {
    case Event::FOCUS_LOST:
        applicationWillResignActive();
        break;
    case Event::FOCUS_GAINED:
        // Only a return from an interruption: the window's first focus is not
        // a second activation.
        if (_resigned) applicationDidBecomeActive();
        break;
    case Event::MINIMIZED:
        if (!_resigned) applicationWillResignActive();
        applicationDidEnterBackground();
        break;
    case Event::RESTORED:
        applicationWillEnterForeground();
        applicationDidBecomeActive();
        break;
    case Event::CLOSE:
        applicationWillTerminate();
        break;
    case Event::RESIZED:
        if (_viewController) _viewController->didRotateFromInterfaceOrientation(width, height);
        break;
    }
}
