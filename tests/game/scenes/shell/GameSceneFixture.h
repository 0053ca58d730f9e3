#pragma once

// A gameplay scene of one level number, running under a director on the
// manual clock: real game data in a temporary folder, the level's sprite
// sheets, rand seeded, frame factor 1, and the effects the game plays
// recorded. The scene is made as the loading scene makes it.

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/play/GameScene.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {

class GameSceneFixture : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _folder = makeTempDir("gamescene");
        FileUtils::getInstance()->setWritablePath(_folder);
        std::srand(1);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { played.push_back(file); });
        // The scene's weapon choice writes the harpoon's reach into the
        // debug values; later tests start from the defaults again.
        _debugDefaults = *DebugVariables::getInstance();
    }

    void TearDown() override {
        scene = nullptr;
        replaceWithEmptyScene();
        drainPool();
        drainPool();
        SoundPlayer::setEffectObserver(nullptr);
        *DebugVariables::getInstance() = _debugDefaults;
        for (int level : _stagedLevels) LevelInfo::setLevelInfo(level, nullptr);
        GameState::getInstance()->bossRun = false;
        // A scene change mutes effects until the loading scene builds the
        // next scene, which these tests replace with an empty one.
        GameSettings::getInstance()->setEffectsMuted(false);
        FPSManager::getInstance()->releaseFrameMultiplier();
        GameData::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        removeTree(_folder);
        DirectorTest::TearDown();
    }

    // Builds the scene of a level number and shows it (its first frame runs).
    GameScene* enter(int level) {
        GameState::getInstance()->currentLevel = level;
        GameState::getInstance()->currentArea = SceneChanger::areaOfLevel(level);
        const char* resources = std::getenv("GX_RESOURCES");
        EXPECT_NE(resources, nullptr);
        if (resources) {
            const std::string root = std::string(resources) + "/";
            FileUtils::getInstance()->setSearchPaths(
                {root + "resources-hd/", root + "resources-hd/batchnodes/", root + "values/", root});
        }
        if (resources)
            for (const std::string& group : LoaderScene::gameplayGroupsForLevel(level))
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                    std::string(resources) + "/resources-hd/batchnodes/" + group + ".plist");
        scene = GameScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene) showScene(scene, 1 / 60.f);
        return scene;
    }

    // A level definition of the test's own under a number.
    void stageLevel(int number, const std::shared_ptr<LevelInfo>& info) {
        LevelInfo::setLevelInfo(number, info);
        _stagedLevels.push_back(number);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(1 / 60.f);
    }

    int playedCount(const std::string& name) const { return int(std::count(played.begin(), played.end(), name)); }

    GameScene* scene = nullptr;
    std::vector<std::string> played;

private:
    std::string _folder;
    std::vector<int> _stagedLevels;
    DebugVariables _debugDefaults;
};

} // namespace gx::test
