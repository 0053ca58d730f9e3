/*
 * Shows a loading screen between two scenes while the old scene's sheets are dropped and the next
 * one's are loaded. The scene ids in SceneInfo steer it: onEnter picks one of two ways to unload,
 * update carries that out once the loader is the running scene, and prepareAndProceedToNextScene
 * then loads the sheets and schedules the building of the next scene. transitionToScene starts the
 * music and the fade and records the id that the next loader will see as the previous scene. For
 * gameplay the level and its preset zombies must already be in GameState, since the list of sheets
 * is worked out from them.
 */
#include "game/scenes/shell/LoaderScene.h"

#include "engine/actions/TransitionScene.h"
#include "engine/base/Log.h"
#include "engine/base/MemoryRelease.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/level/play/GameScene.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// One set of hooks for the whole program, built on the first call. It is handed out by reference
// so that a hook set in one place is seen by all callers. Each hook may be unset, so callers test
// it before calling.
ShellOnlineHooks& shellOnlineHooks() {
    static ShellOnlineHooks hooks;
    return hooks;
}

namespace {

// In purge mode the caches are purged at frames 10, 20 and 30, and the wait ends at frame 31, the
// first count above kPurgeFrames.
constexpr int kPurgeFrames = 30;
constexpr int kPurgeEvery = 10;
constexpr float kBuildDelay = 0.05f;

// The order matters: zombieSheetForKind works out an index into this table from the zombie's kind.
// A new area also needs the bound in areaName raised.
const char* const kAreaNames[] = {"swamp", "beach", "snow", "city", "lagoon"};

// An index outside 0 to 4 gives "swamp", so the sheet name built from it is still a complete one.
std::string areaName(int area) {
    return (area >= 0 && area < 5) ? kAreaNames[area] : kAreaNames[0];
}

void reportQueuedAchievements() {
    if (shellOnlineHooks().reportQueuedAchievements) shellOnlineHooks().reportQueuedAchievements();
}

} // namespace

// Groups are sheet names without an extension; the ".plist" is added here.
void addSpriteSheetGroups(const std::vector<std::string>& groups) {
    gx::SpriteFrameCache* cache = gx::SpriteFrameCache::getInstance();
    for (const std::string& group : groups) cache->addSpriteFramesWithFile(group + ".plist");
}

// Takes each group's frames out first and then its texture, which is looked up under the group's
// own name with ".png". The images are loose pictures with no frames, named with their extension.
// Without a texture cache the frames are still removed and the images are skipped.
void removeSpriteSheetGroups(const std::vector<std::string>& groups, const std::vector<std::string>& images) {
    gx::SpriteFrameCache* frames = gx::SpriteFrameCache::getInstance();
    gx::TextureCache* textures = gx::Director::getInstance()->getTextureCache();
    for (const std::string& group : groups) {
        frames->removeSpriteFramesFromFile(group + ".plist");
        if (textures) textures->removeTextureForKey(group + ".png");
    }
    if (!textures) return;
    for (const std::string& image : images) textures->removeTextureForKey(image);
}

void loadMainMenuSpriteSheets() {
    addSpriteSheetGroups({"general_hud_assets", "mainmenu_assets"});
}

// May return null when the chosen scene's create fails, so the caller has to check. An id with no
// scene of its own gets the main menu and a warning; the caller notices this from the type of the
// scene it receives.
gx::Scene* createSceneById(int sceneId) {
    if (sceneId == SceneIds::Kiosk) return KioskScene::create();
    if (sceneId == SceneIds::Gameplay) return GameScene::create();
    if (sceneId == SceneIds::WorldMap) return WorldMap::create();
    if (sceneId == SceneIds::HomeLand) return HomeLand::create();
    if (sceneId != SceneIds::MainMenu)
        gx::logAt(gx::LogLevel::Warning, "scene %d: not built yet, the main menu stands in", sceneId);
    return MainMenu::create();
}

LoaderScene* LoaderScene::create() {
    auto* scene = new (std::nothrow) LoaderScene();
    // The null test comes first, so init is not called when the allocation failed. A failed init
    // also ends in null for the caller.
    return gx::autoreleasedOrNull(scene, scene && scene->init());
}

void LoaderScene::registerWithSceneChanger() {
    SceneChanger::setLoaderFactory([]() -> gx::Scene* { return LoaderScene::create(); });
}

// Scales a random value to a tip number from 1 to tipCount. Dividing by 2 to the power 31 keeps
// the fraction below 1, so the upper end is never passed: with 10 tips, a value of 1073741824 is
// one half and gives 1 + 5 = 6. A count below 1 swaps the ends, so a count of 0 draws from 0 to 1.
int LoaderScene::tipNumberFor(int tipCount, int randValue) {
    const int low = tipCount < 1 ? tipCount : 1;
    const int high = tipCount < 1 ? 1 : tipCount;
    return low + static_cast<int>(static_cast<double>(high - low + 1) * randValue / 2147483648.0);
}

bool LoaderScene::init() {
    if (!gx::Scene::init()) return false;
    const gx::Size screen = getScreenSize();
    const float w = screen.width;

    std::shared_ptr<gx::Sprite> picture =
        QMUtils::createSprite("tips.png", gx::Vec2(w / 2 - 40, 5), gx::Vec2(0.5f, 0), true, 1);
    if (picture) addChild(picture.get());

    const std::shared_ptr<TextManager> texts = TextManager::getInstance();
    // A text that doesn't start with a number counts as 0 here, which tipNumberFor accepts.
    const int tipCount = std::atoi(texts->getText("TEXT_LOADING_TIPS_MAX").c_str());
    _tipText = texts->getText("TEXT_LOADING_TIPS_" + std::to_string(tipNumberFor(tipCount, std::rand())));
    if (gx::Label* tip = gx::Label::createWithTTF(_tipText, "FZY4JW.TTF", 40, gx::Size(400, 200),
                                                  gx::TextHAlignment::CENTER, gx::TextVAlignment::CENTER)) {
        tip->setPosition(gx::Vec2(553, 370));
        tip->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        tip->setColor(gx::Color3B::BLACK);
        addChild(tip, 100);
    }

    if (gx::Label* loading =
            gx::Label::createWithBMFont("double_font.fnt", "Loading...", gx::TextHAlignment::LEFT, 0, gx::Vec2(0, 0))) {
        loading->setAlignment(gx::TextHAlignment::CENTER);
        loading->setPosition(gx::Vec2(w - 20, 5));
        // Anchored at its lower right corner, so the text keeps its 20 units from the right edge
        // whatever its width or scale.
        loading->setAnchorPoint(gx::Vec2(1, 0));
        loading->setScale(0.8f);
        addChild(loading);
    }
    return true;
}

// Chooses between the full purge and the per-scene unload lists. The purge is taken after
// gameplay, after a previous id outside 0 to 5, and before any scene other than the four that
// unloadListsFor has a list for, gameplay included. Going from the world map to the kiosk uses the
// lists; going from the world map to a level purges.
bool LoaderScene::purgesCaches(int previousSceneId, int nextSceneId) {
    const bool leavingGameplay = previousSceneId == SceneIds::Gameplay || previousSceneId < 0 || previousSceneId > 5;
    const bool nextIsNamed = nextSceneId == SceneIds::MainMenu || nextSceneId == SceneIds::Kiosk ||
                             nextSceneId == SceneIds::WorldMap || nextSceneId == SceneIds::HomeLand;
    return leavingGameplay || !nextIsNamed;
}

void LoaderScene::onEnter() {
    SoundPlayer::getInstance()->stopAllSounds();
    SoundPlayer::getInstance()->onLoaderEntered();
    // The progress flags start afresh on every entry, and the mode is settled here, while
    // previousSceneId still names the scene being left; transitionToScene overwrites it later.
    _unloadDone = false;
    _purgeMode = false;
    _preparePending = false;
    _frameCount = 0;
    const std::shared_ptr<SceneInfo> info = SceneInfo::getInstance();
    _purgeMode = purgesCaches(info->previousSceneId, info->nextSceneId);
    scheduleUpdate();
    gx::Scene::onEnter();
}

// What a scene does not need from the ones before it. No group here may also stand in the same
// scene's list in groupsToLoadFor, or it would be dropped and loaded again at once. The homeland's
// list therefore leaves out the zombie sheets, which it shows itself.
LoaderScene::UnloadLists LoaderScene::unloadListsFor(int nextSceneId) {
    switch (nextSceneId) {
    case SceneIds::MainMenu:
        return {{"zombie_assets_swamp", "zombie_assets_beach", "zombie_assets_snow", "zombie_assets_city",
                 "zombie_assets_lagoon", "special_image_assets", "world_map_assets", "world_map_mist_assets",
                 "kiosk_assets", "homeland_powerplant", "home_land_misc_assets", "zombie_items"},
                {"penshe1.png", "particleTexture.png", "labparticle.png", "world_map_beach.jpg", "world_map_city.jpg",
                 "world_map_home_left.jpg", "world_map_lagoon.jpg", "world_map_lagoon_right.jpg", "world_map_snow.jpg",
                 "world_map_swamp.jpg", "smelting.png", "fbScale9Spriteyou.png"}};
    case SceneIds::Kiosk:
        return {{"zombie_assets_swamp", "zombie_assets_beach", "zombie_assets_snow", "zombie_assets_city",
                 "zombie_assets_lagoon", "special_image_assets", "homeland_powerplant", "world_map_assets",
                 "world_map_mist_assets", "home_land_misc_assets", "mainmenu_assets", "zombie_items"},
                {"mainmenu_image.jpg", "mainmenubg.jpg", "penshe1.png", "labparticle.png", "particleTexture.png",
                 "world_map_beach.jpg", "world_map_city.jpg", "world_map_home_left.jpg", "world_map_lagoon.jpg",
                 "world_map_lagoon_right.jpg", "world_map_snow.jpg", "world_map_swamp.jpg", "smelting.png",
                 "fbScale9Spriteyou.png"}};
    case SceneIds::WorldMap:
        return {{"zombie_assets_swamp", "zombie_assets_beach", "zombie_assets_snow", "zombie_assets_city",
                 "zombie_assets_lagoon", "special_image_assets", "home_land_misc_assets", "homeland_powerplant",
                 "gradient_assets", "kiosk_assets", "mainmenu_assets", "zombie_items"},
                {"mainmenu_image.jpg", "mainmenubg.jpg", "penshe1.png", "labparticle.png", "particleTexture.png",
                 "smelting.png", "fbScale9Spriteyou.png"}};
    case SceneIds::HomeLand:
        return {{"world_map_assets", "world_map_mist_assets", "kiosk_assets", "competition_assets", "gradient_assets",
                 "mainmenu_assets"},
                {"mainmenu_image.jpg", "mainmenubg.jpg", "world_map_beach.jpg", "world_map_city.jpg",
                 "world_map_home_left.jpg", "world_map_lagoon.jpg", "world_map_lagoon_right.jpg", "world_map_snow.jpg",
                 "world_map_swamp.jpg"}};
    default:
        return {};
    }
}

std::vector<std::string> LoaderScene::groupsToLoadFor(int nextSceneId) {
    switch (nextSceneId) {
    case SceneIds::Kiosk:
        return {"popup_assets",    "popup_assets_2",     "popup_assets_3",     "kiosk_assets",
                "gradient_assets", "general_hud_assets", "competition_assets", "zombie_conjure_assets"};
    case SceneIds::HomeLand:
        return {"popup_assets",          "popup_assets_2",        "popup_assets_3",       "homeland_powerplant",
                "general_hud_assets",    "zombie_conjure_assets", "zombie_assets_swamp",  "zombie_assets_beach",
                "zombie_assets_snow",    "zombie_assets_city",    "zombie_assets_lagoon", "special_image_assets",
                "home_land_misc_assets", "zombie_items"};
    case SceneIds::WorldMap:
        return {"popup_assets",          "popup_assets_2",     "popup_assets_3",     "world_map_assets",
                "world_map_mist_assets", "general_hud_assets", "competition_assets", "zombie_conjure_assets"};
    case SceneIds::Gameplay:
        // Reads the current level from GameState, so whoever asks for gameplay must set it before
        // the scene change, as openLevelStraight does.
        return gameplayGroupsForLevel(GameState::getInstance()->currentLevel);
    case SceneIds::MainMenu:
        // The same two groups as in loadMainMenuSpriteSheets, which prepareAndProceedToNextScene
        // calls for the menu instead of this list; a change to one belongs in both.
        return {"general_hud_assets", "mainmenu_assets"};
    default:
        return {};
    }
}

// Maps ranges of kinds to sheets; a kind outside 0 to 72 gives an empty name, which
// gameplayGroupsForLevel leaves out.
std::string LoaderScene::zombieSheetForKind(int kind) {
    if (kind < 0) return "";
    if (kind <= 21) return "zombie_assets_swamp";
    // Kinds 22 to 41 come five to an area, starting with the beach: 22 gives 5 / 5 = 1, the beach,
    // and 41 gives 24 / 5 = 4, the lagoon.
    if (kind <= 41) return "zombie_assets_" + areaName((kind - 17) / 5);
    // Bosses also come five to an area but start with the swamp: 42 gives 0 and 47 gives 1. The
    // lagoon has just four, 62 to 65.
    if (kind <= 65) return "boss_zombie_assets_" + areaName((kind - 42) / 5);
    if (kind <= 70) return "zombie_assets_plutonium";
    if (kind == 71) return "boss_zombie_assets_snow";
    if (kind == 72) return "boss_zombie_assets_city";
    return "";
}

std::vector<std::string> LoaderScene::gameplayGroupsForLevel(int levelNumber) {
    std::vector<std::string> groups{
        "bait_smell_assets", "game_assets",        "special_image_assets", "zombie_items",
        "hud_assets",        "general_hud_assets", "competition_assets",   "zombie_assets_plutonium"};
    // Skips empty names and repeats, so zombies that share a sheet add it once and the order of
    // first mention is kept.
    auto add = [&groups](const std::string& group) {
        if (!group.empty() && std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    };
    const std::shared_ptr<LevelInfo> info = LevelInfo::levelInfoForLevel(levelNumber);
    if (!info) {
        // No definition: the swamp's sheets keep the level drawable.
        for (const char* group :
             {"bg_assets_swamp", "level_assets_swamp", "zombie_assets_swamp", "boss_zombie_assets_swamp"})
            add(group);
        return groups;
    }
    add(info->backgroundAssetGroup);
    add(info->levelAssetGroup);
    add(info->zombieAssetGroup);
    add(info->bossZombieAssetGroup);
    // A roster may mix areas: every zombie it lists brings its own sheet.
    for (const auto& zombie : info->zombies)
        if (zombie) add(zombieSheetForKind(zombie->kind));
    for (const auto& standing : info->initialZombies)
        if (standing && standing->zombie) add(zombieSheetForKind(standing->zombie->kind));
    // So does every zombie the hunt hands over (the level adds them to its
    // roster), whatever area it comes from.
    for (const auto& zombie : GameState::getInstance()->presetZombies)
        if (zombie) add(zombieSheetForKind(zombie->kind));
    return groups;
}

void LoaderScene::update(float dt) {
    // The work starts once the fade into this scene is over: a next scene
    // faded in while that fade still ran would be cut off by its end, and the
    // switch would run a second time.
    if (gx::Director::getInstance()->getRunningScene() != this) {
        // While a transition is still on screen no frame is counted and nothing is unloaded.
        gx::Scene::update(dt);
        return;
    }
    if (!_unloadDone) {
        if (_purgeMode) {
            ++_frameCount;
            // Spread over several frames rather than done once, with the loader drawn in between.
            if (_frameCount % kPurgeEvery == 0) gx::Director::getInstance()->purgeCachedData();
            if (_frameCount > kPurgeFrames) {
                _unloadDone = true;
                _preparePending = true;
            }
        } else {
            const UnloadLists lists = unloadListsFor(SceneInfo::getInstance()->nextSceneId);
            removeSpriteSheetGroups(lists.groups, lists.images);
            _unloadDone = true;
            _preparePending = true;
        }
    } else if (_preparePending) {
        // Cleared before the work so that it runs once per entry. It is also a frame later than
        // the unloading, because this branch is reached on the next update.
        _preparePending = false;
        // The scene before is gone with its sheets: the heap's free pages go
        // back before the next scene's sheets are loaded.
        gx::releaseFreeMemory();
        prepareAndProceedToNextScene();
    }
    gx::Scene::update(dt);
}

void LoaderScene::prepareAndProceedToNextScene() {
    const std::shared_ptr<GameSettings> settings = GameSettings::getInstance();
    // Lowered for the whole load and raised again below. A return added in between would leave it
    // lowered.
    settings->memoryPurgeAllowed = false;
    reportQueuedAchievements();
    const int next = SceneInfo::getInstance()->nextSceneId;
    if (next == SceneIds::Kiosk || next == SceneIds::HomeLand) {
        if (shellOnlineHooks().requestStoreProducts) shellOnlineHooks().requestStoreProducts();
        GameData::getInstance()->collectOfflineMachineIncome();
    } else if (next == SceneIds::Gameplay) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        // Set before the gameplay scene is built by the scheduled step below.
        state->currentArea = SceneChanger::areaOfLevel(state->currentLevel);
    }
    if (next == SceneIds::MainMenu)
        loadMainMenuSpriteSheets();
    else
        addSpriteSheetGroups(groupsToLoadFor(next));
    SoundPlayer::getInstance()->onNextSceneSheetsLoaded();
    settings->memoryPurgeAllowed = true;

    // The scene is built in a later step, not in the call that loaded the sheets, so the sheets
    // are in the cache by the time its create runs.
    scheduleOnce(
        [this](float) {
            GameSettings::getInstance()->setEffectsMuted(false);
            // Kept before nextSceneId can be changed to the main menu below, so that
            // transitionToScene still knows which scene was asked for.
            _fadeSceneId = SceneInfo::getInstance()->nextSceneId;
            gx::Scene* scene = createSceneById(_fadeSceneId);
            // Never fade into nothing: a scene that failed to build is
            // replaced by a new main menu.
            if (!scene) {
                gx::logAt(gx::LogLevel::Error, "scene %d could not be built; back to the main menu",
                          SceneInfo::getInstance()->nextSceneId);
                scene = MainMenu::create();
            }
            if (!scene) return;
            // A scene that stands in for one not built yet: the game is at the menu.
            if (dynamic_cast<MainMenu*>(scene)) SceneInfo::getInstance()->nextSceneId = SceneIds::MainMenu;
            transitionToScene(scene);
        },
        kBuildDelay, "change_scene_key");
}

// Music and history follow the scene that is really shown, read from nextSceneId, while the length
// of the fade follows the one asked for.
void LoaderScene::transitionToScene(gx::Scene* scene) {
    const std::shared_ptr<SceneInfo> info = SceneInfo::getInstance();
    // The fade follows the scene asked for, also when the menu stands in for it.
    const int fadeSceneId = _fadeSceneId ? _fadeSceneId : info->nextSceneId;
    // The kiosk fades in over 0.6 seconds as long as this flag is not done; every other case takes
    // 0.3.
    const float fade =
        (!GameData::getInstance()->hasDoneFlag("jjdibdsf2") && fadeSceneId == SceneIds::Kiosk) ? 0.6f : 0.3f;
    const int track = SceneChanger::musicTrackForScene(info->nextSceneId);
    const std::shared_ptr<SoundPlayer> sound = SoundPlayer::getInstance();
    // Asked for only when the track differs, so music shared by two scenes is not started again.
    if (track != sound->getCurrentTrack()) sound->playMusic(track);
    // The next loader's onEnter reads this to choose how to unload, so it must hold the scene
    // shown and not the one that failed.
    info->previousSceneId = info->nextSceneId;
    gx::Director::getInstance()->replaceScene(gx::TransitionFade::create(fade, scene, gx::Color3B::BLACK));
}
