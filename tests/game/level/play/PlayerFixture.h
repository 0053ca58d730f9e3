#pragma once

// A gameplay-like world with a scripted HUD for the player tests: the
// contact rules on, the HUD's frames, a Controls layer and the front effects
// layer in the scene, and one gameplay frame in the scene's order.

#include "game/world/actors/ActorWorldFixture.h"
#include "engine/audio/AudioEngine.h"
#include "game/world/actors/ContactListener.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/Clock.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/play/LevelFrameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace gx::test {

class PlayerFixture : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        for (const char* group : {"hud_assets", "general_hud_assets"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        listener = std::make_unique<ContactListener>(level);
        driver = std::make_unique<LevelFrameDriver>(world.get());
        world->SetContactListener(listener.get());
        controls = Controls::create();
        scene->addChild(controls.get());
        keep.push_back(controls);
        scene->addChild(effects.get());
        _debugDefaults = *DebugVariables::getInstance();
        // The bitmap fonts of the indicators.
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"resources-hd/batchnodes", "resources-hd", "values", ""});
    }
    void TearDown() override {
        *DebugVariables::getInstance() = _debugDefaults;
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        GameState::getInstance()->specialLevel = false;
        setDeviceClock(nullptr);
        world->SetContactListener(nullptr);
        listener.reset();
        driver.reset();
        controls.reset(); // before the fixture counts what is left
        ActorWorldFixture::TearDown();
        // The sound device closes with the test, not at the process exit
        // (where the audio library's own cleanup can trip on it).
        gx::experimental::AudioEngine::end();
    }

    std::shared_ptr<Player> makePlayer(int bodyType = 9) {
        auto p = Player::create(world.get(), Vec2(0, 45 + 20), 1, bodyType, 0);
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        level->addChild(p.get(), 10);
        p->setControls(controls);
        p->_speedFactor = 8;
        p->setPartsGravityScale(1.3f);
        keep.push_back(p);
        return p;
    }

    // One frame of the game: the level's frame driver (the control step, the
    // poses, the world step, the movement pass, the ground and jump
    // bookkeeping, the placement), then the engine's tick, which runs each
    // character's own update once, its timers and its actions.
    void playFrame(Player& p) {
        if (std::find(driver->players.begin(), driver->players.end(), p.shared_from_this()) == driver->players.end())
            addToDriver(p);
        driver->frame();
        tick(1.0f / 60);
    }
    void addToDriver(Player& p) {
        auto held = std::static_pointer_cast<Player>(p.shared_from_this());
        driver->players.push_back(held);
        driver->actors.push_back(held);
    }
    void play(Player& p, int frames) {
        for (int i = 0; i < frames; ++i) playFrame(p);
    }
    float bodyHeight(const Player& p) const { return p._mainBody->GetPosition().y * 32; }

    std::unique_ptr<ContactListener> listener;
    std::unique_ptr<LevelFrameDriver> driver;
    std::shared_ptr<Controls> controls;

private:
    DebugVariables _debugDefaults;
    std::vector<std::string> _searchPaths;
};

} // namespace gx::test
