#pragma once

// The scene every switch passes through (SceneChanger.h). While it shows a
// loading tip it stops all sound, unloads the sheets and images the next
// scene does not need (or, when the gameplay scene is left or entered, purges
// the engine's caches over 31 frames), loads the next scene's sheet groups,
// builds the next scene by number 0.05 s later and fades into it.
//
// A sheet group is the property list "<group>.plist" with its texture
// "<group>.png".

#include "engine/math/Geometry.h"
#include "engine/scene/Scene.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>
#include <vector>

class LoaderScene : public gx::Scene {
public:
    static LoaderScene* create();
    // Makes the scene changer switch through a new loading scene.
    static void registerWithSceneChanger();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    void prepareAndProceedToNextScene();
    void transitionToScene(gx::Scene* scene);

    // What leaving for a scene unloads: groups, then single images.
    struct UnloadLists {
        std::vector<std::string> groups;
        std::vector<std::string> images;
    };
    static UnloadLists unloadListsFor(int nextSceneId);
    // The groups loaded for a scene (gameplay: those of the current level).
    static std::vector<std::string> groupsToLoadFor(int nextSceneId);
    // The gameplay groups of a level: the shared ones, the level's four
    // (background, level, zombie and boss zombie sheets) and the zombie
    // sheet of every other area its roster or standing zombies come from.
    static std::vector<std::string> gameplayGroupsForLevel(int levelNumber);
    // The sheet that draws a zombie kind: 0..21 swamp, 22..26 beach, 27..31
    // snow, 32..36 city, 37..41 lagoon, bosses 42..65 the areas' boss sheets
    // in the same order, 66..70 plutonium, 71 and 72 (boss minions) the snow
    // and city boss sheets; empty for anything else.
    static std::string zombieSheetForKind(int kind);
    // Whether a switch from `previous` to `next` purges caches over 31 frames
    // instead of unloading by name.
    static bool purgesCaches(int previousSceneId, int nextSceneId);
    // The tip number from the text "TEXT_LOADING_TIPS_MAX" and one rand() value.
    static int tipNumberFor(int tipCount, int randValue);

    bool isUnloadDone() const { return _unloadDone; }
    bool isPurgeMode() const { return _purgeMode; }
    int getFrameCount() const { return _frameCount; }
    const std::string& getTipText() const { return _tipText; }

protected:
    LoaderScene() = default;

private:
    bool _unloadDone = false;
    bool _purgeMode = false;
    bool _preparePending = false;
    int _frameCount = 0;
    // The scene the switch asked for (the fade follows it).
    int _fadeSceneId = 0;
    std::string _tipText;
};

// The scene of a number, autoreleased. The main menu is built; a scene whose
// code is not here yet is logged and replaced by a new main menu.
gx::Scene* createSceneById(int sceneId);

void addSpriteSheetGroups(const std::vector<std::string>& groups);
void removeSpriteSheetGroups(const std::vector<std::string>& groups, const std::vector<std::string>& images);
// "general_hud_assets" and "mainmenu_assets".
void loadMainMenuSpriteSheets();
