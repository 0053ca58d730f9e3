#pragma once

// What the tests of the plants' rooms stand on: a director with a running
// scene, a temporary data folder for the game data, the sprite sheets the
// homeland loads (the homeland's own and every zombie sheet) and a strict
// resource report that fails the test on any missing frame or file.

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextManager.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {

class PlantRoomTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _resources = std::make_unique<SheetResources>("plant-room", std::initializer_list<const char*>{});
        // The game's own search paths (the particle lists, the homeland's
        // textures) and the sheets the homeland loads, wherever their folder.
        FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor("resources-hd"));
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        for (const std::string& group : LoaderScene::groupsToLoadFor(SceneIds::HomeLand)) {
            bool found = false;
            for (const char* folder : {"batchnodes", "homeland"}) {
                const std::string plist = std::string(resources) + "/resources-hd/" + folder + "/" + group + ".plist";
                if (!FileUtils::getInstance()->isFileExist(plist)) continue;
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
                found = true;
            }
            EXPECT_TRUE(found) << group;
        }
        scene = gx::Scene::create();
        director->replaceScene(scene);
        frame(0);
        _capture = std::make_unique<ResourceReportCapture>();
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
    }
    void TearDown() override {
        SoundPlayer::setEffectObserver({});
        const std::vector<std::string> misses = _capture->lines();
        EXPECT_TRUE(misses.empty()) << (misses.empty() ? "" : misses.front());
        _capture.reset();
        keep.clear();
        replaceWithEmptyScene();
        drainPool();
        _resources.reset();
        DirectorTest::TearDown();
    }
    // Runs the scheduler for `seconds` in steps of at most 1/60 s.
    void advance(float seconds) {
        const float step = 1.0f / 60;
        while (seconds > 1e-6f) {
            const float dt = seconds < step ? seconds : step;
            tick(dt);
            seconds -= dt;
        }
    }
    // Adds a node to the running scene where it stands, and keeps it.
    template <class T>
    std::shared_ptr<T> placed(std::shared_ptr<T> node) {
        EXPECT_NE(node, nullptr);
        if (!node) return node;
        scene->addChild(node.get());
        keep.push_back(node);
        return node;
    }
    const std::string& dataFolder() const { return _resources->folder(); }

    gx::Scene* scene = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::shared_ptr<gx::Node>> keep;

private:
    std::unique_ptr<SheetResources> _resources;
    std::unique_ptr<ResourceReportCapture> _capture;
};

// An angle folded into [0, 360).
inline float foldedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

} // namespace gx::test
