#pragma once

// A gameplay-like world for the character tests: gravity (0, -25), a level
// box ground (category 0x0200, material 1) whose top is at y = 0, the game's
// sprite frames, real game data in a temporary folder, frame factor 1, rand
// seeded, and the effects the game asks for recorded.

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/LevelObjects.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {

// Every body of the world: position, angle and both velocities, bit for bit,
// appended to `bits`.
inline void hashBodies(b2World* world, std::vector<uint32_t>& bits) {
    auto put = [&](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bits.push_back(u);
    };
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        put(b->GetPosition().x);
        put(b->GetPosition().y);
        put(b->GetAngle());
        put(b->GetLinearVelocity().x);
        put(b->GetLinearVelocity().y);
        put(b->GetAngularVelocity());
    }
}

class ActorWorldFixture : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _folder = makeTempDir("actors");
        FileUtils::getInstance()->setWritablePath(_folder);
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        for (const char* group : {"game_assets"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("empty.png"), nullptr);
        std::srand(1);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        GameState::getInstance()->currentLevel = 1;
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { played.push_back(file); });
        effects = FrontGraphicsHolder::create();
        FrontGraphicsHolder::setInstance(effects);
        world = std::make_unique<b2World>(b2Vec2(0, -25));
        ActorPhysics::installWorldHooks(world.get());
        level = Level::create(world.get());
        ground = level->addBoxGround(Vec2(0, -64), Vec2(2000, 64), 1);
        // The level runs in a scene so that timers and actions of the
        // characters tick.
        scene = Scene::create();
        scene->addChild(level.get());
        // An earlier test of the program leaves its empty scene running:
        // replaced, this one runs too (the switch happens in the frame).
        showScene(scene, 1 / 60.f);
    }

    void TearDown() override {
        keep.clear();
        if (level) level->removeFromParent();
        level.reset();
        replaceWithEmptyScene();
        // Nodes go before the world whose bodies they hold.
        drainPool();
        ActorPhysics::forgetWorld(world.get());
        world.reset();
        FrontGraphicsHolder::setInstance(nullptr);
        effects.reset();
        SoundPlayer::setEffectObserver(nullptr);
        LevelInfo::setLevelInfo(77, nullptr);
        GameData::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        removeTree(_folder);
        DirectorTest::TearDown();
    }

    // One world step of 1/60 s (8 velocity, 3 position iterations), then the
    // work queued during it.
    void step() {
        world->Step(1.0f / 60.0f, 8, 3);
        ActorPhysics::flushAfterStep(world.get());
    }

    bool playedSound(const std::string& name) const {
        return std::find(played.begin(), played.end(), name) != played.end();
    }

    // A level with water whose surface lies at `surfaceY`, made current.
    void useWaterLevel(float surfaceY) {
        auto info = LevelInfo::create();
        info->levelNumber = 77;
        info->hasWater = true;
        info->waterLevel = surfaceY;
        LevelInfo::setLevelInfo(77, info);
        GameState::getInstance()->currentLevel = 77;
    }

    // A projectile of the kind at `at` flying at `speed` m/s along
    // `degrees`, nose first, without gravity; kept until the world goes.
    std::shared_ptr<Bullet> fire(int kind, Vec2 at, float speed, float degrees = 0, int power = 10) {
        auto bullet = Bullet::create(world.get(), kind, at, nullptr, false, 0, 0, 0);
        keep.push_back(bullet);
        const float a = degrees * float(M_PI) / 180;
        bullet->_body->SetTransform(bullet->_body->GetPosition(), a);
        bullet->_body->SetGravityScale(0);
        bullet->_body->SetLinearVelocity(b2Vec2(speed * std::cos(a), speed * std::sin(a)));
        bullet->_powerLeft = bullet->_power = power;
        bullet->_age = 100;
        return bullet;
    }

    gx::Scene* scene = nullptr;
    std::unique_ptr<b2World> world;
    std::shared_ptr<Level> level;
    b2Body* ground = nullptr;
    std::shared_ptr<FrontGraphicsHolder> effects;
    std::vector<std::string> played;
    // Nodes kept alive until the world goes.
    std::vector<std::shared_ptr<gx::Node>> keep;

private:
    std::string _folder;
};

} // namespace gx::test
