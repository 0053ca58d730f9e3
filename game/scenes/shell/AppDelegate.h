#pragma once

// The engine application of the game: the GL context attributes, the
// resource set and design resolution chosen from the window, the search
// paths, the first scene, and the engine's pause and resume when the
// application leaves and re-enters the foreground. The platform side
// (platform/AppController) makes the window and relays the life-cycle calls.

#include "engine/platform/Application.h"

#include <string>
#include <vector>

class AppDelegate : public gx::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // A level the launch goes straight into (the program's --level option;
    // 0: the menu as usual).
    void setStartLevel(int level) { _startLevel = level; }
    // Opens a level straight from the running scene, as --level does at the
    // launch.
    static void openLevelStraight(int level);
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The resource folder and content scale for a window height in pixels:
    // "resources-ipadhd" at 2 above 921.6, else "resources-hd" at 1.
    struct ResourceChoice {
        std::string folder;
        float scale = 1;
    };
    static ResourceChoice chooseResources(float windowHeight);
    // The folder, its scene folders, then the shared ones.
    static std::vector<std::string> searchPathsFor(const std::string& folder);
    // 1/30 s in low frame-rate mode, else 1/60 s.
    static float animationIntervalFor(bool lowFps);

    // Joins the shell's services to the game data and the debug switches: the
    // settings' store, the forced level, the notification inputs, the
    // analytics switches and the analytics file named by the online settings.
    static void connectServices();
    // What the lower layers call upwards, registered from above: the
    // catalogues' figures from the save, the save's purchase reports to the
    // analytics tracker, the scene changer's loading scene, the homeland's
    // plant pictures for production. Part of connectServices;
    // the game's test programs call it alone, as every game test relies on it.
    static void connectLayers();
    // The analytics log file named by the online settings ("online.json" in
    // the data folder; a relative name is in the data folder), empty when the
    // file or the setting is missing or unreadable.
    static std::string analyticsLogFileFromSettings();

private:
    int _startLevel = 0;
};
