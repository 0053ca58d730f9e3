// Catching as a player meets it in the swamp's first level, entered as the
// world map enters it with one zombie handed over as a hunt hands it: the
// scripted player either takes the net gun up with the HUD's weapon button
// and nets the zombie, or harpoons an armoured zombie through its armour.
// The running challenge of the day counts what the player did; the armour
// shows as dots over the zombie and goes as it breaks.

#include <gtest/gtest.h>

#include "game/actors/Player.h"
#include "game/app/GameState.h"
#include "game/app/SceneChanger.h"
#include "game/data/GameData.h"
#include "game/data/GameDataRecords.h"
#include "game/hud/Controls.h"
#include "game/hud/FPSManager.h"
#include "game/hud/HealthBar.h"
#include "game/levels/CatchLevel.h"
#include "game/levels/GameScene.h"
#include "game/levels/GameSceneBot.h"
#include "game/zombies/Zombie.h"
#include "game/zombies/ZombieInfoForGameplay.h"
#include "support/game/ProgramFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace gx::test {
namespace {

class CatchingInPlay : public ProgramTest {
protected:
    static constexpr int kMaxFrames = 60 * 120;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // The program started for a returning player with a bag of baits in the
    // first item slot and the day's challenge of the type running (none for
    // a type below 0).
    void launchWithChallenge(int type, int subType) {
        ASSERT_TRUE(launch());
        const std::shared_ptr<GameData> data = GameData::getInstance();
        data->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        const auto baits = data->getEquipmentData(15);
        ASSERT_NE(baits, nullptr);
        baits->bought = true;
        baits->stock = 20;
        ASSERT_NE(data->getMiscData(), nullptr);
        data->getMiscData()->secondaryItem1 = 15;
        if (type < 0) return;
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

    // Level 2 with one zombie of kind 12 wearing the armour type; null when
    // the scene never ran.
    GameScene* enterSwampWithZombie(int armour) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies = {ZombieInfoForGameplay::createWithTraits(12, 0, 0, armour)};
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

    // Frames with the bot playing until `done` holds (or the frames run out);
    // whether it held.
    bool playUntil(GameScene* level, const std::function<bool()>& done) {
        GameSceneBot bot(level);
        bot.attach();
        bool held = false;
        for (int frames = 0; frames < kMaxFrames && scene() == level && !held; ++frames) {
            runFrames(1);
            held = done();
        }
        if (scene() == level) bot.detach();
        return held;
    }

    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        ProgramTest::TearDown();
    }
};

// The net gun's challenge of the day: the player takes the net gun up with
// the HUD's weapon button and nets the zombie; the catch is one step of the
// challenge, and the netted zombie is down (no hit points left).
TEST_F(CatchingInPlay, ANetGunCatchAdvancesTheNetGunChallenge) {
    launchWithChallenge(5, 4);
    const auto net = GameData::getInstance()->getEquipmentData(4);
    ASSERT_NE(net, nullptr);
    net->bought = true;
    GameScene* level = enterSwampWithZombie(0);
    ASSERT_NE(level, nullptr);
    const auto controls = level->getControls();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->hasWeapon(4)) << "the net gun was not brought";
    const bool taken = runUntil(
        [&] {
            if (controls->getCurrentWeaponId() == 4) return true;
            const Rect change = controls->getTouchArea(Controls::kAreaWeaponChange);
            if (change.size.width > 0) tap(Vec2(change.getMidX(), change.getMidY()));
            return controls->getCurrentWeaponId() == 4;
        },
        10);
    ASSERT_TRUE(taken) << "the weapon button never took the net gun up";

    std::shared_ptr<Zombie> netted;
    ASSERT_TRUE(playUntil(level, [&] {
        const auto zombie = firstZombie(level);
        if (zombie && zombie->_immobilized && zombie->_disablingEquipment == 4) netted = zombie;
        return netted != nullptr;
    })) << "the zombie was never netted";
    runFrames(3);
    EXPECT_EQ(netted->_hitPoints, 0);
    const auto running = GameData::getInstance()->getRunningChallenge();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->progress, 1) << "the net gun's catch did not count";
}

// An armoured zombie carries a bar of dots over it, one per armour point;
// each harpoon through the armour takes dots off until it breaks, the break
// is one step of the armour challenge, and the zombie is kept without
// armour once caught.
TEST_F(CatchingInPlay, ArmourShowsAsDotsAndItsBreakAdvancesTheArmourChallenge) {
    launchWithChallenge(4, 0);
    GameScene* level = enterSwampWithZombie(1);
    ASSERT_NE(level, nullptr);
    std::shared_ptr<Zombie> zombie;
    ASSERT_TRUE(runUntil(
        [&] {
            zombie = firstZombie(level);
            return zombie != nullptr;
        },
        30))
        << "no zombie came into the level";
    // Wood armour of the first kind: four points, four dots.
    const std::shared_ptr<HealthBar> bar = zombie->_healthBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getMaxHitPoints(), 4);
    EXPECT_EQ(bar->getHitPoints(), 4);
    EXPECT_EQ(bar->getChildrenCount(), 4u) << "the dots were not built";
    EXPECT_TRUE(bar->isVisible());

    ASSERT_TRUE(playUntil(level, [&] { return zombie->_armour == 0 && !zombie->_armourLost; }))
        << "the armour never broke";
    runFrames(2);
    EXPECT_EQ(bar->getHitPoints(), 0) << "the dots did not go with the armour";
    EXPECT_EQ(zombie->_healthBar, nullptr) << "the bar stays after the armour broke";
    EXPECT_EQ(bar->getParent(), nullptr);
    const auto running = GameData::getInstance()->getRunningChallenge();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->progress, 1) << "the broken armour did not count";

    const std::shared_ptr<GameState> state = GameState::getInstance();
    ASSERT_TRUE(playUntil(level, [&] { return !state->caughtZombies.empty(); })) << "the zombie was never caught";
    ASSERT_NE(state->caughtZombies.front(), nullptr);
    EXPECT_EQ(state->caughtZombies.front()->armorType, 0) << "kept as still armoured";
}

// A zombie that gets away: once the bot's bait has brought it out of its
// hole, the player walks at it without shooting; it runs from him to the end
// of the level and out through the way out beyond it. It leaves play, and
// the level counts it as escaped.
TEST_F(CatchingInPlay, AScaredZombieEscapesThroughTheLevelsEnd) {
    launchWithChallenge(-1, 0);
    GameScene* level = enterSwampWithZombie(0);
    ASSERT_NE(level, nullptr);
    std::shared_ptr<Zombie> zombie;
    ASSERT_TRUE(playUntil(level, [&] {
        zombie = firstZombie(level);
        return zombie && !zombie->_inSpawnHole && !zombie->_spawning && zombie->_mainBody;
    })) << "the zombie never came out";
    ASSERT_FALSE(zombie->_harpooned);
    ASSERT_NE(level->getPlayer(), nullptr);

    // Straight at it, the fire button never touched.
    GameSceneBot::Input walk;
    walk.move = zombie->getPositionX() > level->getPlayer()->getPositionX() ? 1 : -1;
    GameSceneBot walker(level, std::vector<GameSceneBot::Input>(60 * 60, walk));
    walker.attach();
    const auto lv = level->getLevel();
    const float leftEnd = lv->_levelMin.x, rightEnd = lv->_levelMax.x;
    bool beyond = false;
    for (int frames = 0; frames < 60 * 60 && scene() == level && !zombie->_hasEscaped; ++frames) {
        runFrames(1);
        const float x = zombie->getPositionX();
        beyond = beyond || x < leftEnd - 50 || x > rightEnd + 50;
    }
    if (scene() == level) walker.detach();
    ASSERT_TRUE(beyond) << "the zombie never ran out past an end of the level; it stands at " << zombie->getPositionX()
                        << " in " << leftEnd << " .. " << rightEnd;
    EXPECT_TRUE(zombie->_hasEscaped) << "it ran out of the level and stayed in play";
    runFrames(2);
    EXPECT_EQ(lv->_progressOffset, 1) << "the escape was not counted";
    EXPECT_TRUE(std::find(lv->_zombies.begin(), lv->_zombies.end(), zombie) == lv->_zombies.end())
        << "the escaped zombie is still in play";
}

} // namespace
} // namespace gx::test
