#pragma once

// The platform side of the application: makes the window with its GL view
// and the view controller, hands the view to the director, runs the engine
// application, and relays the window's life-cycle events to the game in a
// fixed order:
//   focus lost          -> resign active
//   minimised           -> background
//   restored            -> foreground, then active
//   focus back after a resign (no minimise) -> active
//   closed              -> terminate
// The game becomes active once right after launch, with or without a window.

#include "engine/platform/Application.h"
#include "engine/platform/linux/GLViewImpl.h"

#include <memory>
#include <string>

class RootViewController;

class AppController {
public:
    AppController(gx::Application& application, const gx::LaunchOptions& options);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The launch up to the engine's run: GL attributes, the view (a window,
    // or headless), the view controller, the input, the director's view, and
    // the steps queued for the first frame (sharing service, "became
    // active"). False when no view could be made.
    bool didFinishLaunching();
    // didFinishLaunching, then the engine application's run (launch and frame
    // loop); the program's exit status.
    int run();
    // What a run does after its frame loop, while the view still exists:
    // every held key is let go and the sound device closes.
    void endRun();

    // not called in play: an iOS-only callback; no Linux counterpart
    static int supportedInterfaceOrientationsForWindow() { return 24; }

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    bool handleOpenURL(const std::string& url);
    // Drops the textures nothing holds, unless a scene switch forbids it now.
    // not called in play: an iOS-only callback; no Linux counterpart
    void applicationDidReceiveMemoryWarning();
    void onWindowEvent(gx::GLViewImpl::WindowEvent event, int width, int height);

    // not called in play: the iOS root view controller, which no Linux code presents from
    RootViewController* viewController() const { return _viewController.get(); }
    bool launchFailed() const { return _launchFailed; }
    // 1 written, -1 failed, 0 never taken.
    int screenshotResult() const;

private:
    gx::Application& _application;
    gx::LaunchOptions _options;
    std::unique_ptr<RootViewController> _viewController;
    bool _launchFailed = false;
    bool _resigned = false;
};
