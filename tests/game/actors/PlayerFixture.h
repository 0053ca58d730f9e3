#pragma once

// A gameplay-like world with a scripted HUD for the player tests: the
// contact rules on, the HUD's frames, a Controls layer and the front effects
// layer in the scene, and one gameplay frame in the scene's order.

#include "ActorWorldFixture.h"
#include "engine/audio/AudioEngine.h"
#include "game/actors/ContactListener.h"
#include "game/actors/Player.h"
#include "game/app/Clock.h"
#include "game/hud/Controls.h"
#include "game/hud/DebugVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace gx::test {

class PlayerFixture : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                 "/resources-hd/batchnodes/hud_assets.plist");
        listener = std::make_unique<ContactListener>(level);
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

    // One frame of the gameplay scene for the player.
    void playFrame(Player& p) {
        p.controlStep();
        p.updateUpperBodyPose();
        world->Step(1.0f / 60.0f, 12, 6);
        ActorPhysics::flushAfterStep(world.get());
        if (p._mainBody) {
            const b2Vec2 at = p._mainBody->GetPosition();
            p.setPosition(Vec2(at.x * 32, at.y * 32));
        }
        if (p._groundedRecently) {
            p._jumping = false;
            p._inJump = false;
            p.isFalling = false;
            p._airTime = 0;
            p._jumpTime = std::min(p._jumpTime + 1.0f / 60, 10.0f);
        } else {
            p._airTime += 1.0f / 60;
            p.isFalling = p._airTime > 0.5f && p._mainBody && p._mainBody->GetLinearVelocity().y < 0;
        }
        p._groundGraceCountdown -= 1;
        if (p._groundGraceCountdown <= 0) p._groundedRecently = false;
        tick(1.0f / 60);
    }
    void play(Player& p, int frames) {
        for (int i = 0; i < frames; ++i) playFrame(p);
    }
    float bodyHeight(const Player& p) const { return p._mainBody->GetPosition().y * 32; }

    std::unique_ptr<ContactListener> listener;
    std::shared_ptr<Controls> controls;

private:
    DebugVariables _debugDefaults;
    std::vector<std::string> _searchPaths;
};

} // namespace gx::test
