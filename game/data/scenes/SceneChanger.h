#pragma once

// The game's scenes by number and the one way of switching between them:
// every switch goes through the loading scene (LoaderScene.h), which unloads
// the scene being left, loads the next one's sheets, builds it by number and
// fades into it. Only the first main menu is entered directly, at launch.

#include <functional>
#include <memory>

namespace gx {
class Scene;
}

namespace SceneIds {
constexpr int MainMenu = 1;
constexpr int Gameplay = 2;
constexpr int Kiosk = 3;
constexpr int WorldMap = 4;
constexpr int HomeLand = 5;
} // namespace SceneIds

class SceneInfo {
public:
    static std::shared_ptr<SceneInfo> getInstance();

    // The scene being switched to.
    int nextSceneId = 0;
    // The scene the loading scene last faded into.
    int previousSceneId = 0;
    // Where the main menu's play button leads once the tutorial is behind.
    int sceneAfterMainMenu = SceneIds::WorldMap;

protected:
    SceneInfo() = default;
};

class SceneChanger {
public:
    static std::shared_ptr<SceneChanger> getInstance();

    void changeScene(int sceneId);
    // `immediate`: the loading scene replaces the running scene in this frame
    // (a scene rebuilding itself), else through a fade through black.
    void changeSceneWithOptions(int sceneId, bool immediate);

    // The music track a scene plays: 3 menu and map, 2 kiosk and homeland,
    // the area's track in gameplay, 0 for anything else.
    static int musicTrackForScene(int sceneId);
    // Seconds of the fade into the loading scene: 0.5 until the player has
    // been through the kiosk's first visit (one-time flag "jjdibdsf2"), then 0.3.
    static float fadeTimeIntoLoader();

    // The area (0 swamp, 1 beach, 2 snow, 3 city, 4 lagoon) of a level number;
    // the level catalogue plugs in here. Without it every level counts as the
    // swamp.
    static void setLevelAreaSource(std::function<int(int level)> source);
    static int areaOfLevel(int level);

    // Makes the loading scene (autoreleased) that every switch passes
    // through; the loader registers itself at start-up
    // (LoaderScene::registerWithSceneChanger). Without it a switch only
    // records the next scene and stops the music.
    static void setLoaderFactory(std::function<gx::Scene*()> factory);

protected:
    SceneChanger() = default;
};
