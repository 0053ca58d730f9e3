#pragma once

// A level world for the level tests: real game data in a temporary folder,
// the game's sprite frames, a Box2D world with gravity (0, -25), the
// headless engine with manual frames, rand seeded with 1, frame factor 1,
// the actors' layer and a level made the way the scene makes it
// (`Level::createWithWorld`) running in a scene, with a flat box of ground
// (material 1) whose top lies at y = 0. Played effects are recorded. A
// fixture of a derived level passes its class to `makeLevel`.

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {

class LevelWorldFixture : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _folder = makeTempDir("levels");
        FileUtils::getInstance()->setWritablePath(_folder);
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                 "/resources-hd/batchnodes/game_assets.plist");
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"resources-hd/batchnodes", "resources-hd", "values", ""});
        _debugDefaults = *DebugVariables::getInstance();
        std::srand(1);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        GameState::getInstance()->currentLevel = 1;
        GameState::getInstance()->resetFrameCounter();
        SoundPlayer::setEffectObserver([this](const std::string& file, float volume) {
            played.push_back(file);
            volumes.push_back(volume);
        });
        effects = FrontGraphicsHolder::create();
        FrontGraphicsHolder::setInstance(effects);
        world = std::make_unique<b2World>(b2Vec2(0, -25));
        ActorPhysics::installWorldHooks(world.get());
        holder = MiddleGraphicsHolder::create();
        controls = Controls::create();
        scene = Scene::create();
        scene->addChild(holder.get());
        scene->addChild(effects.get());
        scene->addChild(controls.get());
        // An earlier test of the program leaves its empty scene running:
        // replaced, this one runs too (the switch happens in the frame).
        showScene(scene, 1 / 60.f);
    }

    void TearDown() override {
        keep.clear();
        player.reset();
        if (level) level->removeFromParent();
        level.reset();
        if (holder) holder->removeFromParent();
        holder.reset();
        controls.reset();
        // The effects (thrown weapons among them) hold bodies too.
        FrontGraphicsHolder::setInstance(nullptr);
        effects.reset();
        replaceWithEmptyScene();
        // Nodes go before the world whose bodies they hold.
        drainPool();
        ActorPhysics::forgetWorld(world.get());
        world.reset();
        SoundPlayer::setEffectObserver(nullptr);
        *DebugVariables::getInstance() = _debugDefaults;
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        LevelInfo::setLevelInfo(77, nullptr);
        GameData::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        removeTree(_folder);
        DirectorTest::TearDown();
    }

    // The level of class T on the fixture's world, in the scene, with its
    // bounds set before the boundary box is built and a ground box across
    // them (top at y = 0).
    template <class T = Level>
    std::shared_ptr<T> makeLevel(float left = -1000, float right = 1000) {
        auto made = Level::createWithWorld<T>(world.get(), holder);
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        made->_levelMin = Vec2(left, 0);
        made->_levelMax = Vec2(right, 1000);
        made->setUpWorld(world.get(), holder);
        made->addBoxGround(Vec2((left + right) / 2, -64), Vec2((right - left) / 2 + 100, 64), 1);
        scene->addChild(made.get());
        level = made;
        return made;
    }

    // The player standing at `at`, with the HUD's controls, registered with
    // the level.
    std::shared_ptr<Player> makePlayer(Vec2 at = Vec2(0, 65)) {
        auto p = Player::create(world.get(), at, 1, 9, 0);
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        holder->addChild(p.get(), 10);
        p->setControls(controls);
        if (level) level->addActor(p, true);
        player = p;
        return p;
    }

    // A zombie of the gameplay kind at `at`, in the actors' layer, not yet
    // in the level's lists.
    std::shared_ptr<Zombie> makeZombie(Vec2 at, int kind = 5) {
        auto record = ZombieInfoForGameplay::create(kind);
        auto zombie = Zombie::create(world.get(), at, record);
        EXPECT_NE(zombie, nullptr);
        if (!zombie) return nullptr;
        holder->addChild(zombie.get(), 10);
        keep.push_back(zombie);
        return zombie;
    }

    // One frame of the engine: schedulers, actions and updates (the level's
    // tick and spawn check among them), and the game's frame counter.
    void frame(float dt = 1 / 60.f) {
        GameState::getInstance()->advanceFrameCounter();
        tick(dt);
    }
    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    bool playedSound(const std::string& name) const {
        return std::find(played.begin(), played.end(), name) != played.end();
    }

    Scene* scene = nullptr;
    std::unique_ptr<b2World> world;
    std::shared_ptr<MiddleGraphicsHolder> holder;
    std::shared_ptr<FrontGraphicsHolder> effects;
    std::shared_ptr<Controls> controls;
    std::shared_ptr<Level> level;
    std::shared_ptr<Player> player;
    std::vector<std::string> played;
    std::vector<float> volumes;
    // Nodes kept alive until the world goes.
    std::vector<std::shared_ptr<gx::Node>> keep;

private:
    std::string _folder;
    std::vector<std::string> _searchPaths;
    DebugVariables _debugDefaults;
};

} // namespace gx::test
