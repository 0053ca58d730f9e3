// Catching as a player meets it in a hunt's level, entered as the world map
// enters it with one zombie handed over as a hunt hands it: the player takes
// the freezer or the net gun up with the HUD's weapon button and the
// scripted player shoots the zombie; the zombie is caught, and the running
// challenge of the day counts the catch: the weapon's own challenge, or the
// small or big zombies' one for a zombie of that size. A netted zombie is
// caught for good: no hit points left, and its board, balloon or umbrella
// gone.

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
#include "game/objects/Surfboard.h"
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
    // The freezer's and the net gun's equipment numbers and their
    // challenges' sub-types.
    static constexpr int kFreezer = 8;
    static constexpr int kFreezerChallenge = 9;
    static constexpr int kNetGun = 4;
    static constexpr int kNetGunChallenge = 4;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The program started for a returning player with the weapon bought
    // (thirty shots) and the day's challenge of the type running.
    void launchWithChallenge(int type, int subType, int weapon = kFreezer) {
        ASSERT_TRUE(launch());
        const std::shared_ptr<GameData> data = GameData::getInstance();
        data->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        const auto gun = data->getEquipmentData(weapon);
        ASSERT_NE(gun, nullptr);
        gun->bought = true;
        gun->stock = 30;
        ASSERT_NE(data->getMiscData(), nullptr);
        data->getMiscData()->secondaryItem1 = weapon;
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

    // The level (the swamp's first, level 2, by default) with one zombie of
    // the kind (with the special skill); null when the scene never ran.
    GameScene* enterSwampWithZombie(int kind, int level = 2, int skill = 0) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies = {ZombieInfoForGameplay::createWithTraits(kind, skill, 0, 0)};
        state->levelZombieCap = 1;
        state->caughtZombies.clear();
        state->setCurrentLevel(level);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        std::srand(5);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        EXPECT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "level " << level << " never ran";
        return scene();
    }

    static std::shared_ptr<Zombie> firstZombie(GameScene* level) {
        for (const auto& zombie : level->getLevel()->_zombies)
            if (zombie) return zombie;
        return nullptr;
    }

    // The weapon taken up with the HUD's weapon button.
    bool takeUp(GameScene* level, int weapon) {
        const auto controls = level->getControls();
        EXPECT_NE(controls, nullptr);
        if (!controls) return false;
        EXPECT_TRUE(controls->hasWeapon(weapon)) << "weapon " << weapon << " was not brought";
        return runUntil(
            [&] {
                if (controls->getCurrentWeaponId() == weapon) return true;
                const Rect change = controls->getTouchArea(Controls::kAreaWeaponChange);
                if (change.size.width > 0) tap(Vec2(change.getMidX(), change.getMidY()));
                return controls->getCurrentWeaponId() == weapon;
            },
            10);
    }

    // The scripted player shoots the level's zombie with the weapon until it
    // is held (frozen by the freezer, in a net of the net gun); a few frames
    // more for the catch. The held zombie, or null. `seen` is called with
    // the zombie on each frame before it is held.
    std::shared_ptr<Zombie> holdTheZombie(GameScene* level, int weapon,
                                          const std::function<void(Zombie&)>& seen = nullptr) {
        GameSceneBot bot(level);
        bot.attach();
        EXPECT_TRUE(takeUp(level, weapon)) << "the weapon button never took weapon " << weapon << " up";
        std::shared_ptr<Zombie> held;
        for (int frames = 0; frames < kMaxFrames && scene() == level && !held; ++frames) {
            runFrames(1);
            const auto zombie = firstZombie(level);
            if (!zombie) continue;
            const bool isHeld =
                weapon == kFreezer ? zombie->_frozen : zombie->_immobilized && zombie->_disablingEquipment == weapon;
            if (isHeld)
                held = zombie;
            else if (seen)
                seen(*zombie);
        }
        if (scene() == level) bot.detach();
        runFrames(3);
        return held;
    }

    // The running challenge's progress after the scripted player froze the
    // zombie of the kind; -1 when it was never frozen.
    int progressAfterFreezing(int type, int subType, int kind) {
        launchWithChallenge(type, subType, kFreezer);
        GameScene* level = enterSwampWithZombie(kind);
        EXPECT_NE(level, nullptr);
        if (!level) return -1;
        const auto frozen = holdTheZombie(level, kFreezer);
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

// The net gun's challenge of the day: a zombie caught in a net is caught for
// good (no hit points left, held where it lies) and one step of it.
TEST_F(CatchingInPlay, ANetCatchAdvancesTheNetGunsChallenge) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(12);
    ASSERT_NE(level, nullptr);
    const auto netted = holdTheZombie(level, kNetGun);
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    EXPECT_EQ(netted->_hitPoints, 0);
    EXPECT_TRUE(netted->_immobilized);
    EXPECT_EQ(netted->_disablingEquipment, kNetGun);
    const auto running = GameData::getInstance()->getRunningChallenge();
    ASSERT_NE(running, nullptr) << "the challenge stopped running";
    EXPECT_EQ(running->progress, 1) << "the net's catch did not count";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// A zombie that carries an umbrella, one that floats on a balloon (the
// city's, handed over to the swamp as a hunt hands them): netted, it lets go
// of it.
TEST_F(CatchingInPlay, ANettedZombieLetsGoOfItsUmbrella) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(32);
    ASSERT_NE(level, nullptr);
    bool umbrellaShown = false;
    const auto netted = holdTheZombie(level, kNetGun, [&](Zombie& zombie) {
        if (zombie._umbrella && zombie._umbrella->isVisible()) umbrellaShown = true;
    });
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    EXPECT_TRUE(umbrellaShown) << "the zombie never carried its umbrella";
    // Out of its hand: the umbrella falls away on its own.
    EXPECT_EQ(netted->_umbrella, nullptr) << "the netted zombie still holds its umbrella";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(CatchingInPlay, ANettedZombieLetsGoOfItsBalloon) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(34);
    ASSERT_NE(level, nullptr);
    bool balloonHeld = false;
    const auto netted = holdTheZombie(level, kNetGun, [&](Zombie& zombie) {
        if (zombie._balloon) balloonHeld = true;
    });
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    EXPECT_TRUE(balloonHeld) << "the zombie never carried its balloon";
    EXPECT_EQ(netted->_balloon, nullptr) << "the netted zombie still holds its balloon";
    EXPECT_FALSE(netted->_isFlying);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// Zombie 12 of the snow (kind 28) rides its skis with the board skill a
// hunt gives it (handed over to the swamp as a hunt hands it): netted, it
// lets go of them, and they tumble away on their own.
TEST_F(CatchingInPlay, ANettedZombieLetsGoOfItsBoard) {
    launchWithChallenge(5, kNetGunChallenge, kNetGun);
    GameScene* level = enterSwampWithZombie(28, 2, 8);
    ASSERT_NE(level, nullptr);
    std::shared_ptr<Surfboard> board;
    const auto netted = holdTheZombie(level, kNetGun, [&](Zombie& zombie) {
        if (zombie._surfboard) board = zombie._surfboard;
    });
    ASSERT_NE(netted, nullptr) << "no net ever caught the zombie";
    ASSERT_NE(board, nullptr) << "the zombie never carried its board";
    EXPECT_EQ(netted->_surfboard, nullptr) << "the netted zombie still holds its board";
    EXPECT_TRUE(board->_isTumbling) << "the board it let go of does not fall away";
    board.reset();
    EXPECT_EQ(logCount("missing resource:"), 0);
}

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
