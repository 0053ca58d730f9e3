/*
 * Switches scenes by noting the target number in SceneInfo, settling music and effects, and giving
 * the director a loading scene to run. The loading scene and the level-to-area lookup come from
 * two process-wide hooks, which must be set before the switches that rely on them.
 */
#include "game/data/scenes/SceneChanger.h"

#include "engine/actions/TransitionScene.h"
#include "engine/scene/Director.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"

namespace {

std::function<int(int)>& levelAreaSource() {
    static std::function<int(int)> source;
    return source;
}

std::function<gx::Scene*()>& loaderFactory() {
    static std::function<gx::Scene*()> factory;
    return factory;
}

} // namespace

std::shared_ptr<SceneInfo> SceneInfo::getInstance() {
    static const std::shared_ptr<SceneInfo> instance = qm_managed_allocator<SceneInfo>::make();
    return instance;
}

std::shared_ptr<SceneChanger> SceneChanger::getInstance() {
    static const std::shared_ptr<SceneChanger> instance = qm_managed_allocator<SceneChanger>::make();
    return instance;
}

void SceneChanger::setLevelAreaSource(std::function<int(int level)> source) {
    levelAreaSource() = std::move(source);
}

void SceneChanger::setLoaderFactory(std::function<gx::Scene*()> factory) {
    loaderFactory() = std::move(factory);
}

int SceneChanger::areaOfLevel(int level) {
    return levelAreaSource() ? levelAreaSource()(level) : 0;
}

int SceneChanger::musicTrackForScene(int sceneId) {
    switch (sceneId) {
    case SceneIds::MainMenu:
    case SceneIds::WorldMap:
        return 3;
    case SceneIds::Kiosk:
    case SceneIds::HomeLand:
        return 2;
    case SceneIds::Gameplay:
        // Areas 1 to 4 play tracks 4 to 7. Area 0, which is also the answer when no area source is
        // set, and any unknown area play track 1.
        switch (areaOfLevel(GameState::getInstance()->currentLevel)) {
        case 1:
            return 4;
        case 2:
            return 5;
        case 3:
            return 6;
        case 4:
            return 7;
        default:
            return 1;
        }
    default:
        return 0;
    }
}

float SceneChanger::fadeTimeIntoLoader() {
    return GameData::getInstance()->hasDoneFlag("jjdibdsf2") ? 0.3f : 0.5f;
}

void SceneChanger::changeScene(int sceneId) {
    changeSceneWithOptions(sceneId, false);
}

void SceneChanger::changeSceneWithOptions(int sceneId, bool immediate) {
    // Stored before the loader factory runs, so the target is already in place while the loading
    // scene is being made.
    SceneInfo::getInstance()->nextSceneId = sceneId;
    const std::shared_ptr<SoundPlayer> sound = SoundPlayer::getInstance();
    // Music runs on when both scenes share a track, as the main menu and the world map do with
    // track 3.
    if (musicTrackForScene(sceneId) != sound->getCurrentTrack()) sound->stopMusic();
    const float fade = fadeTimeIntoLoader();
    // Effects stay silent until the loading scene builds the next scene.
    GameSettings::getInstance()->setEffectsMuted(true);
    gx::Scene* loader = loaderFactory() ? loaderFactory()() : nullptr;
    // With no factory, or one that returns null, the running scene stays up.
    if (!loader) return;
    gx::Director* director = gx::Director::getInstance();
    if (immediate)
        director->replaceScene(loader);
    else
        director->replaceScene(gx::TransitionFade::create(fade, loader, gx::Color3B::BLACK));
}
