#pragma once

#include <string>

#include "engine/system/Device.h"

namespace gx {

/** What every application object answers; the game's AppDelegate fills in the launch hooks. */
class ApplicationProtocol {
public:
    /** Platform numbers; this build answers OS_LINUX. */
    enum class Platform {
        OS_WINDOWS = 0,
        OS_LINUX = 1,
        OS_MAC = 2,
        OS_ANDROID = 3,
        OS_IPHONE = 4,
        OS_IPAD = 5,
    };

    /** Destroys the script-engine holder and the autorelease pools, in that order. */
    virtual ~ApplicationProtocol();

    /** The game's launch: set up the director, the view and the first scene. */
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    /** Seconds per frame asked of the frame pacer. */
    virtual void setAnimationInterval(float interval) = 0;
    /** Where the game sets the GL context attributes; runs before the view is made. */
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    /** The two-letter language code ("en" for locales without one). */
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

/** Options of the command line that the platform layer understands. */
struct LaunchOptions {
    bool headless = false; // --headless
    long frames = -1;      // --frames N: run N frames, then quit (-1: until closed)
    std::string dataDir;   // --data-dir PATH
    std::string resources; // --resources PATH: the folder the game loads from
    int width = 0;         // --size WxH (0: the view's default)
    int height = 0;
    std::string screenshot;       // --screenshot PATH: PNG of the last frame of --frames
                                  // (of the first frame without --frames)
    bool verbose = false;         // --verbose: log at Debug
    bool strictResources = false; // --strict-resources: report each missing resource once
    bool help = false;            // --help / -h
    bool valid = true;            // false when an option was malformed or unknown
    std::string error;            // what was wrong
};

/**
 * The one application object. The game derives its AppDelegate from it and makes one; run()
 * launches the game and then drives the frame loop until the game quits (window closed,
 * Director::end, quit(), or the --frames limit).
 */
class Application : public ApplicationProtocol {
public:
    /** Stores this object as the application object. */
    Application();
    /** Forgets the application object. */
    ~Application() override;

    static Application* getInstance();

    /**
     * Calls applicationDidFinishLaunching once; when it answers true, starts the frame pacer and
     * runs frames until the loop ends. Returns 0 either way.
     */
    virtual int run();

    void setAnimationInterval(float interval) override;
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    bool openURL(const std::string& url) override;
    /** The view's size changed (width, height in pixels); the game may relayout. */
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight) {}

    /**
     * Asks the loop to end: the director (if any) is ended, so the next frame purges it and the
     * loop stops. Safe to call from event handlers and from inside a frame.
     */
    void quit();
    bool isQuitRequested() const { return _quitRequested; }
    /** Ends the loop after this many frames (negative: no limit). */
    void setFrameLimit(long frames) { _frameLimit = frames; }
    long getFrameLimit() const { return _frameLimit; }
    /** Frames run by run() so far. */
    long getFramesRun() const { return _framesRun; }

    /**
     * Reads --headless, --frames N, --data-dir PATH, --resources PATH, --size WxH,
     * --screenshot PATH (also as --opt=value), --verbose, --strict-resources and --help. An unknown option (a
     * misspelling such as --frame) or a malformed value makes the result invalid; arguments
     * that do not start with "-" are left for the game.
     */
    static LaunchOptions parseCommandLine(int argc, const char* const* argv);
    /**
     * Checks the folders the options name before anything runs: --resources must be an existing
     * folder; --data-dir must be a writable folder (made when missing). False with the reason in
     * `error` otherwise.
     */
    static bool checkLaunchFolders(const LaunchOptions& options, std::string& error);
    /** Applies options: headless flag for the view, data-folder override, frame limit, log level. */
    void applyLaunchOptions(const LaunchOptions& options);

private:
    bool _quitRequested = false;
    bool _directorEnded = false;
    long _frameLimit = -1;
    long _framesRun = 0;
    char _languageCode[16] = {0};
};

} // namespace gx
