// Catching with the freezer as a player meets it in the swamp's first level,
// entered as the world map enters it with one zombie handed over as a hunt
// hands it: the player takes the freezer up with the HUD's weapon button and
// the scripted player shoots the zombie; the frozen zombie is caught, and
// the running challenge of the day counts the catch: the freezer's own
// challenge, or the small or big zombies' one for a zombie of that size.

#include <gtest/gtest.h>

#include "game/app/GameState.h"
#include "game/app/SceneChanger.h"
#include "game/data/GameData.h"
#include "game/data/GameDataRecords.h"
#include "game/hud/Controls.h"
#include "game/hud/FPSManager.h"
#include "game/levels/CatchLevel.h"
#include "game/levels/GameScene.h"
#include "game/levels/GameSceneBot.h"
#include "game/zombies/Zombie.h"
#include "game/zombies/ZombieInfoForGameplay.h"
#include "support/game/ProgramFixture.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace gx::test {
namespace {

class CatchingInPlay : public ProgramTest {
protected:
    static constexpr int kMaxFrames = 60 * 120;
    // The freezer's equipment number and its challenge's sub-type.
    static constexpr int kFreezer = 8;
    static constexpr int kFreezerChallenge = 9;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The program started for a returning player with the freezer bought
    // (thirty darts) and the day's challenge of the type running.
    void launchWithChallenge(int type, int subType) {
        ASSERT_TRUE(launch());
        const std::shared_ptr<GameData> data = GameData::getInstance();
        data->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        const auto freezer = data->getEquipmentData(kFreezer);
        ASSERT_NE(freezer, nullptr);
        freezer->bought = true;
        freezer->stock = 30;
        ASSERT_NE(data->getMiscData(), nullptr);
        data->getMiscData()->secondaryItem1 = kFreezer;
        const auto challenge = data->getCurrentChallenge();
        ASSERT_NE(challenge, nullptr);
        challenge->type = type;
        challenge->subType = subType;
        challenge->target = 5;
        challenge->progress = 0;
        challenge->duration = 100000;
        data->startChallenge(challenge);
        ASSERT_NE(data->getRunningChallenge(), nullptr);
    }

    // Level 2 with one zombie of the kind; null when the scene never ran.
    GameScene* enterSwampWithZombie(int kind) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies = {ZombieInfoForGameplay::createWithTraits(kind, 0, 0, 0)};
        state->levelZombieCap = 1;
        state->caughtZombies.clear();
        state->setCurrentLevel(2);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        std::srand(5);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        EXPECT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "scene 2 never ran";
        return scene();
    }

    static std::shared_ptr<Zombie> firstZombie(GameScene* level) {
        for (const auto& zombie : level->getLevel()->_zombies)
            if (zombie) return zombie;
        return nullptr;
    }

    // The freezer taken up with the HUD's weapon button.
    bool takeUpFreezer(GameScene* level) {
        const auto controls = level->getControls();
        EXPECT_NE(controls, nullptr);
        if (!controls) return false;
        EXPECT_TRUE(controls->hasWeapon(kFreezer)) << "the freezer was not brought";
        return runUntil(
            [&] {
                if (controls->getCurrentWeaponId() == kFreezer) return true;
                const Rect change = controls->getTouchArea(Controls::kAreaWeaponChange);
                if (change.size.width > 0) tap(Vec2(change.getMidX(), change.getMidY()));
                return controls->getCurrentWeaponId() == kFreezer;
            },
            10);
    }

    // The scripted player shoots the level's zombie with the freezer until it
    // is frozen; a few frames more for the catch. The frozen zombie, or null.
    std::shared_ptr<Zombie> freezeTheZombie(GameScene* level) {
        EXPECT_TRUE(takeUpFreezer(level)) << "the weapon button never took the freezer up";
        GameSceneBot bot(level);
        bot.attach();
        std::shared_ptr<Zombie> frozen;
        for (int frames = 0; frames < kMaxFrames && scene() == level && !frozen; ++frames) {
            runFrames(1);
            const auto zombie = firstZombie(level);
            if (zombie && zombie->_frozen) frozen = zombie;
        }
        if (scene() == level) bot.detach();
        runFrames(3);
        return frozen;
    }

    // The running challenge's progress after the scripted player froze the
    // zombie of the kind; -1 when it was never frozen.
    int progressAfterFreezing(int type, int subType, int kind) {
        launchWithChallenge(type, subType);
        GameScene* level = enterSwampWithZombie(kind);
        EXPECT_NE(level, nullptr);
        if (!level) return -1;
        const auto frozen = freezeTheZombie(level);
        EXPECT_NE(frozen, nullptr) << "the zombie was never frozen";
        if (!frozen) return -1;
        // Caught: down for good, its catch made with the freezer.
        EXPECT_EQ(frozen->_hitPoints, 0);
        EXPECT_TRUE(frozen->_immobilized);
        EXPECT_EQ(frozen->_disablingEquipment, kFreezer);
        const auto running = GameData::getInstance()->getRunningChallenge();
        EXPECT_NE(running, nullptr) << "the challenge stopped running";
        return running ? running->progress : -1;
    }

    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        ProgramTest::TearDown();
    }
};

// The freezer's challenge of the day: the frozen zombie is one step of it.
TEST_F(CatchingInPlay, AFreezerCatchAdvancesTheFreezersChallenge) {
    EXPECT_EQ(progressAfterFreezing(5, kFreezerChallenge, 12), 1) << "the freezer's catch did not count";
}

// A small zombie (kind 20) frozen is one step of the small zombies'
// challenge, a big one (kind 21) of the big zombies' challenge.
TEST_F(CatchingInPlay, AFrozenSmallZombieAdvancesTheSmallZombiesChallenge) {
    EXPECT_EQ(progressAfterFreezing(7, 0, 20), 1) << "the small zombie's catch did not count";
}

TEST_F(CatchingInPlay, AFrozenBigZombieAdvancesTheBigZombiesChallenge) {
    EXPECT_EQ(progressAfterFreezing(8, 0, 21), 1) << "the big zombie's catch did not count";
}

} // namespace
} // namespace gx::test
