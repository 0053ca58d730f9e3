// Switching scenes through the loading scene: the music track of each scene,
// the fades, the effects mute, the unload and load lists, the purge wait and
// the menu standing in for scenes not built yet.

#include <gtest/gtest.h>

#include "engine/actions/TransitionScene.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/level/play/GameLayer.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

// A director on the shared view, the game's search paths, and a save folder
// of the test's own (a new player unless the test says otherwise).
class SceneSwitchingTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _folder = makeTempDir("switching");
        ASSERT_FALSE(_folder.empty());
        _savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setWritablePath(_folder);
        FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor("resources-hd"));
        restartGame();
        GameSettings::setStore(nullptr); // music and effects on, whatever an earlier test stored
        GameSettings::destroyInstance();
        MainMenu::resetRunFlags();
        SceneInfo::getInstance()->nextSceneId = 0;
        SceneInfo::getInstance()->previousSceneId = 0;
        SceneChanger::setLevelAreaSource(nullptr);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        replaceWithEmptyScene();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        SoundPlayer::getInstance()->stopAllSounds();
        GameSettings::getInstance()->setEffectsMuted(false);
        SceneChanger::setLevelAreaSource(nullptr);
        MainMenu::resetRunFlags();
        restartGame();
        FileUtils::getInstance()->setSearchPaths(_savedPaths);
        removeTree(_folder);
        DirectorTest::TearDown();
    }
    void restartGame() {
        GameData::destroyInstance();
        QMNSUD::unload();
        UserDefault::destroyInstance();
        TextManager::destroyInstance(); // read again from this test's search paths
    }
    // Runs frames of 1/60 s for about `seconds`.
    void advance(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) frame(1.0f / 60);
    }
    // The loading scene, once it is the running scene.
    LoaderScene* runningLoader() const { return dynamic_cast<LoaderScene*>(director->getRunningScene()); }
    void startOn(Scene* scene) { showScene(scene, 1.0f / 60); }
    // A texture in the cache under a name, as if its file had been loaded.
    void cacheTexture(const std::string& key) {
        Image* image = new Image();
        std::vector<unsigned char> pixel(4, 255);
        ASSERT_TRUE(image->initWithRawData(pixel.data(), 4, 1, 1, 8));
        ASSERT_NE(director->getTextureCache()->addImage(image, key), nullptr);
        image->release();
    }
    bool hasTexture(const std::string& key) const { return director->getTextureCache()->getTextureForKey(key); }
    bool hasFrame(const std::string& name) const {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
    }

private:
    std::string _folder;
    std::vector<std::string> _savedPaths;
};

TEST_F(SceneSwitchingTest, EachSceneHasItsTrack) {
    const std::vector<std::pair<int, int>> scenes = {{1, 3}, {3, 2}, {4, 3}, {5, 2}, {0, 0}, {6, 0}, {-1, 0}};
    for (const auto& [scene, track] : scenes) EXPECT_EQ(SceneChanger::musicTrackForScene(scene), track) << scene;
    // Gameplay plays its area's track.
    int area = 0;
    SceneChanger::setLevelAreaSource([&area](int) { return area; });
    const std::vector<std::pair<int, int>> areas = {{0, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {9, 1}};
    for (const auto& [a, track] : areas) {
        area = a;
        EXPECT_EQ(SceneChanger::musicTrackForScene(SceneIds::Gameplay), track) << "area " << a;
    }
    // Without the level catalogue every level counts as the swamp.
    SceneChanger::setLevelAreaSource(nullptr);
    EXPECT_EQ(SceneChanger::musicTrackForScene(SceneIds::Gameplay), 1);
}

TEST_F(SceneSwitchingTest, TheFadeIntoTheLoaderShortensOnceTheKioskWasVisited) {
    startOn(Scene::create());
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
    EXPECT_EQ(SceneInfo::getInstance()->nextSceneId, SceneIds::WorldMap);
    EXPECT_TRUE(GameSettings::getInstance()->areEffectsMuted());
    frame(1.0f / 60);
    auto* fade = dynamic_cast<TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_NE(dynamic_cast<LoaderScene*>(fade->getInScene()), nullptr);
    // Effects asked for during the switch are not played.
    EXPECT_FALSE(SoundPlayer::getInstance()->playEffect("menu_select.aifc", 1));

    advance(1);
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
    frame(1.0f / 60);
    fade = dynamic_cast<TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.3f);
}

TEST_F(SceneSwitchingTest, AnImmediateSwitchShowsTheLoaderInTheSameFrame) {
    startOn(Scene::create());
    SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::Kiosk, true);
    frame(1.0f / 60);
    EXPECT_NE(runningLoader(), nullptr);
}

TEST_F(SceneSwitchingTest, KioskUnloadsInTheFirstFrameLoadsInTheSecondAndFadesIn) {
    const LoaderScene::UnloadLists lists = LoaderScene::unloadListsFor(SceneIds::Kiosk);
    EXPECT_EQ(lists.groups.size(), 12u);
    EXPECT_EQ(lists.images.size(), 14u);
    EXPECT_EQ(LoaderScene::groupsToLoadFor(SceneIds::Kiosk).size(), 8u);
    EXPECT_EQ(LoaderScene::unloadListsFor(SceneIds::MainMenu).groups.size(), 12u);
    EXPECT_EQ(LoaderScene::unloadListsFor(SceneIds::MainMenu).images.size(), 12u);
    EXPECT_EQ(LoaderScene::unloadListsFor(SceneIds::WorldMap).images.size(), 7u);
    EXPECT_EQ(LoaderScene::unloadListsFor(SceneIds::HomeLand).groups.size(), 6u);
    EXPECT_TRUE(LoaderScene::unloadListsFor(SceneIds::Gameplay).groups.empty());

    // Coming from the world map: the menu's sheet and pictures are loaded.
    SceneInfo::getInstance()->previousSceneId = SceneIds::WorldMap;
    startOn(Scene::create());
    loadMainMenuSpriteSheets();
    cacheTexture("mainmenubg.jpg");
    cacheTexture("penshe1.png");
    ASSERT_TRUE(hasFrame("game_logo_title.png"));
    ASSERT_FALSE(hasFrame("zombie_icon_1_on_machine.png"));

    SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::Kiosk, true);
    frame(1.0f / 60); // the loader comes in
    LoaderScene* loader = runningLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->isUnloadDone());
    frame(1.0f / 60); // its first frame unloads
    EXPECT_FALSE(loader->isPurgeMode());
    EXPECT_TRUE(loader->isUnloadDone());
    EXPECT_FALSE(hasFrame("game_logo_title.png"));
    EXPECT_FALSE(hasTexture("mainmenubg.jpg"));
    EXPECT_FALSE(hasTexture("penshe1.png"));
    EXPECT_TRUE(hasFrame("small_loader_icon.png")); // general_hud_assets stays
    EXPECT_FALSE(hasFrame("zombie_icon_1_on_machine.png"));
    EXPECT_TRUE(GameSettings::getInstance()->areEffectsMuted());

    frame(1.0f / 60); // loads the kiosk's groups
    EXPECT_TRUE(hasFrame("zombie_icon_1_on_machine.png"));
    EXPECT_TRUE(GameSettings::getInstance()->isMemoryPurgeAllowed());
    EXPECT_EQ(runningLoader(), loader);

    // 0.05 s later the kiosk is built and faded into: 0.6 s before its first
    // visit.
    advance(0.05f);
    frame(1.0f / 60);
    auto* fade = dynamic_cast<TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.6f);
    EXPECT_NE(dynamic_cast<KioskScene*>(fade->getInScene()), nullptr);
    EXPECT_FALSE(GameSettings::getInstance()->areEffectsMuted());
    EXPECT_EQ(SceneInfo::getInstance()->previousSceneId, SceneIds::Kiosk);
    advance(0.7f);
    EXPECT_NE(dynamic_cast<KioskScene*>(director->getRunningScene()), nullptr);
}

TEST_F(SceneSwitchingTest, GameplayWaits31FramesAndPurgesAt10_20And30) {
    struct Case {
        int previous, next;
        bool purge;
    };
    for (const Case& c : std::vector<Case>{{4, 2, true},
                                           {2, 4, true},
                                           {2, 1, true},
                                           {-1, 3, true},
                                           {6, 4, true},
                                           {4, 0, true},
                                           {1, 3, false},
                                           {3, 4, false},
                                           {0, 5, false},
                                           {5, 1, false}})
        EXPECT_EQ(LoaderScene::purgesCaches(c.previous, c.next), c.purge) << c.previous << " -> " << c.next;

    SceneInfo::getInstance()->previousSceneId = SceneIds::WorldMap;
    startOn(Scene::create());
    loadMainMenuSpriteSheets();
    SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::Gameplay, true);
    cacheTexture("first purge");
    frame(1.0f / 60); // the loader comes in
    LoaderScene* loader = runningLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getFrameCount(), 0);
    frame(1.0f / 60);
    EXPECT_TRUE(loader->isPurgeMode());
    EXPECT_EQ(loader->getFrameCount(), 1);
    // Nothing is unloaded by name in purge mode: the menu sheet is in use.
    EXPECT_TRUE(hasFrame("game_logo_title.png"));
    for (int i = 2; i <= 9; ++i) frame(1.0f / 60);
    EXPECT_TRUE(hasTexture("first purge"));
    frame(1.0f / 60); // frame 10
    EXPECT_FALSE(hasTexture("first purge"));
    cacheTexture("second purge");
    for (int i = 11; i <= 19; ++i) frame(1.0f / 60);
    EXPECT_TRUE(hasTexture("second purge"));
    frame(1.0f / 60); // frame 20
    EXPECT_FALSE(hasTexture("second purge"));
    for (int i = 21; i <= 30; ++i) frame(1.0f / 60);
    EXPECT_EQ(loader->getFrameCount(), 30);
    EXPECT_FALSE(loader->isUnloadDone());
    frame(1.0f / 60); // frame 31 ends the wait
    EXPECT_TRUE(loader->isUnloadDone());
}

TEST_F(SceneSwitchingTest, TheLoaderRestartsTheMenuTrackAfterStoppingAllSound) {
    startOn(Scene::create());
    SoundPlayer::getInstance()->playMusic(3);
    // Map to menu: the same track, so the switch itself leaves it playing.
    SceneInfo::getInstance()->previousSceneId = SceneIds::WorldMap;
    SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::MainMenu, true);
    EXPECT_EQ(SoundPlayer::getInstance()->getCurrentTrack(), 3);
    frame(1.0f / 60);
    ASSERT_NE(runningLoader(), nullptr);
    EXPECT_EQ(SoundPlayer::getInstance()->getCurrentTrack(), 0);
    advance(0.2f);
    EXPECT_EQ(SoundPlayer::getInstance()->getCurrentTrack(), 3);

    // To the kiosk, another track: stopped at once.
    advance(0.5f);
    SceneChanger::getInstance()->changeScene(SceneIds::Kiosk);
    EXPECT_EQ(SoundPlayer::getInstance()->getCurrentTrack(), 0);
}

// The gameplay scene, the kiosk, the map and the homeland build their own
// scenes (their tests enter them with their sheets loaded); any other number
// gives the menu.
TEST_F(SceneSwitchingTest, ScenesNotBuiltYetGiveTheMenu) {
    for (int id : {1, 0, 9}) {
        SCOPED_TRACE(id);
        Scene* scene = createSceneById(id);
        EXPECT_NE(dynamic_cast<MainMenu*>(scene), nullptr);
    }
    EXPECT_NE(dynamic_cast<KioskScene*>(createSceneById(SceneIds::Kiosk)), nullptr);
    EXPECT_NE(dynamic_cast<WorldMap*>(createSceneById(SceneIds::WorldMap)), nullptr);
    EXPECT_NE(dynamic_cast<HomeLand*>(createSceneById(SceneIds::HomeLand)), nullptr);
}

TEST_F(SceneSwitchingTest, LoadingTipsAreDrawnFromOneToTheCount) {
    const std::vector<std::tuple<int, int, int>> cases = {
        {1, 0, 1},           {1, 2147483647, 1}, {12, 0, 1},        {12, 2147483647, 12},
        {12, 1073741824, 7}, {0, 0, 0},          {0, 2147483647, 1}};
    for (const auto& [count, rnd, tip] : cases)
        EXPECT_EQ(LoaderScene::tipNumberFor(count, rnd), tip) << count << " " << rnd;
    startOn(Scene::create());
    SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::MainMenu, true);
    frame(1.0f / 60);
    ASSERT_NE(runningLoader(), nullptr);
    // The table's tips are read by their numbers, 1 to 12.
    EXPECT_EQ(runningLoader()->getTipText().rfind("TEXT_", 0), std::string::npos) << runningLoader()->getTipText();
    EXPECT_FALSE(runningLoader()->getTipText().empty());
}

TEST(GameLayerTest, KeepsItsSizeAndFlag) {
    auto layer = GameLayer::create(Size(480, 320), true);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getLayerSize(), Size(480, 320));
    EXPECT_TRUE(layer->getFlag());
}

} // namespace
} // namespace gx::test
