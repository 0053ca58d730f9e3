/*
 * Builds one self-contained world for a test and gives the test helpers to step it. SetUp
 * redirects the file paths and loads the sheets, then creates the Box2D world, the level and the
 * front holder and shows them in one scene, which the tests advance with frames(). Nodes made by
 * the helpers go onto the scene and into keep, so a test can still inspect one that has left the
 * scene. TearDown lets go of the nodes before the world they were made with, and undoes the
 * changes to shared state such as the search paths, the sound observer and the current holder.
 */
#pragma once

// The effects tests' world: a real Box2D world with the level's ground
// (0x0200, top at y = 0), the real engine on the headless view, the game's
// generated sprite sheets, real game data in a temporary folder, a manual
// clock and a seeded generator.

#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/files/FileUtils.h"
#include "game/world/actors/Actor.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/stage/CatchIndicator.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/level/Level.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/HitAnimation.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/data/save/GameDataRecords.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"
#include "support/TempFolder.h"
#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gx::test {

// The level number whose LevelInfo slot waterHolder() fills. TearDown empties the same slot, so
// the water does not reach the next test.
constexpr int kWaterLevel = 78;

class EffectsTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _folder = makeTempDir("effects");
        FileUtils::getInstance()->setWritablePath(_folder);
        // The fonts, sounds and sheets are found the way the game finds them.
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor("resources-hd"));
        // Setup ends here when the variable is missing, because the null pointer would otherwise
        // go into std::string in the loop below.
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        for (const char* group :
             {"game_assets", "hud_assets", "kiosk_assets", "level_assets_swamp", "level_assets_beach",
              "level_assets_snow", "level_assets_city", "level_assets_lagoon", "bait_smell_assets", "zombie_items"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        TextManager::setTexts({});
        // Starts after the sheets are loaded. One line captured from here on fails the test in
        // TearDown.
        _capture = std::make_unique<ResourceReportCapture>();
        // A fixed seed makes the random draws repeat from run to run. A test that needs its own
        // sequence seeds again.
        std::srand(1);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        GameState::getInstance()->currentLevel = 1;
        GameState::getInstance()->currentArea = 0;
        // The callback holds this, so TearDown has to take it out before the fixture dies. Both
        // vectors grow together: volumes[i] belongs to sounds[i].
        SoundPlayer::setEffectObserver([this](const std::string& file, float volume) {
            sounds.push_back(file);
            volumes.push_back(volume);
        });
        world = std::make_unique<b2World>(b2Vec2(0, -25));
        level = Level::create(world.get());
        // The height adds up to -64 + 64 = 0, the floor line on which the bounce tests base their
        // numbers.
        level->addBoxGround(Vec2(0, -64), Vec2(2000, 64), 1);
        scene = Scene::create();
        scene->addChild(level.get());
        holder = FrontGraphicsHolder::create(world.get());
        scene->addChild(holder.get(), 10);
        showScene(scene, 1 / 60.f);
    }

    // The order matters: kept nodes, holder and level go first, then the scene is replaced and the
    // pool drained, and the world follows last, since these objects were created with a plain
    // pointer to it.
    void TearDown() override {
        SoundPlayer::setEffectObserver({});
        EXPECT_TRUE(_capture->lines().empty()) << (_capture->lines().empty() ? "" : _capture->lines().front());
        _capture.reset();
        TextManager::setTexts({});
        keep.clear();
        // Creating a holder also makes it the current one, so this global must be cleared apart
        // from the member below.
        FrontGraphicsHolder::setInstance(nullptr);
        holder.reset();
        if (level) level->removeFromParent();
        level.reset();
        replaceWithEmptyScene();
        drainPool();
        world.reset();
        LevelInfo::setLevelInfo(kWaterLevel, nullptr);
        GameState::getInstance()->currentArea = 0;
        GameData::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        removeTree(_folder);
        DirectorTest::TearDown();
    }

    // Runs n steps of 1/60 s on the manual clock, so 30 frames are exactly half a second. The
    // frame counts in the tests rest on this step.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tick(1.0f / 60);
    }

    // A holder of a level whose water surface lies at `surfaceY`.
    std::shared_ptr<FrontGraphicsHolder> waterHolder(float surfaceY) {
        // The info and the current level have to be in place before create(), which takes no water
        // argument. The new holder also replaces the fixture's one as the current instance, while
        // the member holder keeps the dry one.
        auto info = LevelInfo::create();
        info->levelNumber = kWaterLevel;
        info->hasWater = true;
        info->waterLevel = surfaceY;
        LevelInfo::setLevelInfo(kWaterLevel, info);
        GameState::getInstance()->currentLevel = kWaterLevel;
        auto wet = FrontGraphicsHolder::create(world.get());
        scene->addChild(wet.get(), 10);
        keep.push_back(wet);
        return wet;
    }

    // A particle on the scene (so that it runs), kept by the test.
    std::shared_ptr<Box2dParticle> particle(b2World* w, int type, Vec2 position, Vec2 velocity, Vec2 gravity,
                                            float lifetime, float damping, float bounce, bool hasWater = false,
                                            float surface = 0) {
        // Mind the argument order: create() takes hasWater before the lifetime and the surface
        // last, unlike this helper.
        auto p =
            Box2dParticle::create(w, type, position, velocity, gravity, hasWater, lifetime, damping, bounce, surface);
        // ASSERT_NE cannot stand here, because it returns without a value and this function
        // returns a pointer.
        EXPECT_NE(p, nullptr) << type;
        if (!p) return nullptr;
        scene->addChild(p.get());
        keep.push_back(p);
        return p;
    }

    Scene* scene = nullptr;
    // Members die in reverse order of declaration, so the world stands before the level, the
    // holder and keep, which must end first.
    std::unique_ptr<b2World> world;
    std::shared_ptr<Level> level;
    std::shared_ptr<FrontGraphicsHolder> holder;
    std::vector<std::string> sounds;
    std::vector<float> volumes;
    // Shared ownership that outlasts removal from the scene. It is what lets a test read isDead()
    // or getParent() of a particle that has already ended.
    std::vector<std::shared_ptr<Node>> keep;

private:
    std::string _folder;
    std::vector<std::string> _searchPaths;
    std::unique_ptr<ResourceReportCapture> _capture;
};

} // namespace gx::test
