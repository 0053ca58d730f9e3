// The level HUD in a played level, through the program's own start-up: the
// markers at the screen edges that point at zombies out of sight, the tip
// that asks for a longer harpoon charge after weak shots, and a multi-catch
// challenge counting zombies caught together.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/actors/ItemsInfo.h"
#include "game/actors/Player.h"
#include "game/app/GameState.h"
#include "game/app/SceneChanger.h"
#include "game/data/GameData.h"
#include "game/data/GameDataRecords.h"
#include "game/hud/Controls.h"
#include "game/hud/FPSManager.h"
#include "game/hud/GameplayPopup.h"
#include "game/hud/GameplayProgressBar.h"
#include "game/hud/HudZombieIcon.h"
#include "game/levels/CatchLevel.h"
#include "game/levels/GameScene.h"
#include "game/levels/GameSceneBot.h"
#include "game/zombies/Zombie.h"
#include "game/zombies/ZombieInfoForGameplay.h"
#include "support/game/ProgramFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

namespace gx::test {
namespace {

class HudInPlay : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A returning player at the given player level, the first exchange with
    // the server done, with a bag of baits in the first item slot.
    void launchAsPlayer(int playerLevel) {
        ASSERT_TRUE(launch());
        const std::shared_ptr<GameData> data = GameData::getInstance();
        data->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        data->setPlayerLevel(playerLevel);
        const auto baits = data->getEquipmentData(EquipmentIds::NormalBait);
        ASSERT_NE(baits, nullptr);
        baits->bought = true;
        baits->stock = 20;
        ASSERT_NE(data->getMiscData(), nullptr);
        data->getMiscData()->secondaryItem1 = EquipmentIds::NormalBait;
    }

    // What the world map does to start a level, with the zombies a hunt
    // hands over.
    GameScene* enterLevel(int level, const std::vector<int>& zombieKinds) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies.clear();
        for (int kind : zombieKinds)
            state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraits(kind, 0, 0, 0));
        state->levelZombieCap = int(zombieKinds.size());
        state->caughtZombies.clear();
        state->setCurrentLevel(level);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        std::srand(5);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        EXPECT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "scene 2 never ran";
        return scene();
    }

    // A challenge the player started on the map, running for a day.
    static std::shared_ptr<GameDataForChallengeItem> startChallenge(int type, int subType, int target) {
        auto challenge = std::make_shared<GameDataForChallengeItem>();
        challenge->type = type;
        challenge->subType = subType;
        challenge->target = target;
        challenge->duration = 24 * 3600;
        GameData::getInstance()->startChallenge(challenge);
        return GameData::getInstance()->getRunningChallenge();
    }

    // The scripted player plays until the level's ending popup shows (or
    // `frames` frames pass); `each` runs after every frame.
    int playWithBot(GameScene* level, int frames, const std::function<void()>& each = nullptr) {
        GameSceneBot bot(level);
        bot.attach();
        int played = 0;
        for (; played < frames && scene() == level && !level->getEndingPopup(); ++played) {
            runFrames(1);
            if (each) each();
        }
        bot.detach();
        return played;
    }

    void leaveLevel() {
        GameState::getInstance()->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
    }
};

TEST_F(HudInPlay, ExperimentMultiCatch) {
    launchAsPlayer(3);
    const std::shared_ptr<GameData> data = GameData::getInstance();
    auto challenge = std::make_shared<GameDataForChallengeItem>();
    challenge->type = 1;
    challenge->subType = 0;
    challenge->target = 3;
    challenge->duration = 3600 * 24;
    data->startChallenge(challenge);
    GameScene* level = enterLevel(2, {12, 12, 12});
    ASSERT_NE(level, nullptr);
    GameSceneBot bot(level);
    bot.attach();
    int frames = 0;
    std::map<Zombie*, std::weak_ptr<Zombie>> seen;
    int shownMarkers = 0;
    for (; frames < 60 * 120 && scene() == level; ++frames) {
        runFrames(1);
        if (level->getEndingPopup()) break;
        std::set<Zombie*> now;
        for (const auto& z : level->getLevel()->_zombies) {
            now.insert(z.get());
            if (!seen.count(z.get())) {
                seen[z.get()] = z;
                printf("frame %d zombie %p appears at %.0f\n", frames, (void*)z.get(), z->getPositionX());
            }
            auto m = level->getControls()->getZombieMarker(z.get());
            if (m && !m->isHidden()) ++shownMarkers;
        }
        for (auto it = seen.begin(); it != seen.end();) {
            if (!now.count(it->first)) {
                auto z = it->second.lock();
                printf("frame %d zombie %p leaves: alive %d escaped %d lifted %d harpooned %d\n", frames,
                       (void*)it->first, z != nullptr, z ? z->_hasEscaped : -1, z ? z->_liftedToCage : -1,
                       z ? z->_harpooned : -1);
                it = seen.erase(it);
            } else {
                ++it;
            }
        }
    }
    bot.detach();
    auto running = data->getRunningChallenge();
    ASSERT_NE(running, nullptr);
    printf("frames %d caught %zu progress %d shownMarkerFrames %d\n", frames,
           GameState::getInstance()->caughtZombies.size(), running->progress, shownMarkers);
    leaveLevel();
}

// A player of level 4 to 9 who never charged a shot: quick taps on the
// shoot button fire weak harpoons, and the tip over the button asks for a
// longer hold; a shot held to full charge puts it away for good.
TEST_F(HudInPlay, WeakShotsBringThePowerTipAndAFullChargePutsItAway) {
    launchAsPlayer(4);
    const std::shared_ptr<GameData> data = GameData::getInstance();
    ASSERT_FALSE(data->hasDoneFlag("jjdibdsf10"));
    GameScene* level = enterLevel(3, {12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getPlayer() && level->getControls(); }, 20));
    const std::shared_ptr<Controls> controls = level->getControls();
    ASSERT_NE(controls->getPowerTipHolder(), nullptr);
    EXPECT_FALSE(controls->getPowerTipHolder()->isVisible());

    // The level's opening is over once the shoot button takes a finger.
    const Rect area = controls->getTouchArea(Controls::kAreaShoot);
    const Vec2 shoot(area.getMidX(), area.getMidY());
    ASSERT_TRUE(runGameUntil([&controls] { return controls->controlsShown && controls->fireControlAvailable; }, 30))
        << "the HUD never offered the shoot button";
    runSeconds(1);

    int weak = 0;
    for (; weak < 6 && !controls->getPowerTipHolder()->isVisible(); ++weak) {
        tap(shoot);
        runSeconds(1.5);
    }
    EXPECT_GE(controls->getWeakShots(), 1) << "no tap fired a weak shot";
    ASSERT_TRUE(controls->getPowerTipHolder()->isVisible()) << "no tip after " << weak << " weak shots";
    EXPECT_TRUE(controls->isPowerTipShown());
    runSeconds(0.5);
    EXPECT_GT(controls->getPowerTipHolder()->getChildren().front()->getScale(), 0.9f) << "the tip did not grow in";

    // Held to full charge: a strong shot, and the tip shrinks away.
    touchDown(shoot);
    runSeconds(2.5);
    touchUp(shoot);
    runSeconds(1);
    EXPECT_GE(controls->getStrongShots(), 1) << "the long hold fired no strong shot";
    EXPECT_FALSE(controls->isPowerTipShown());
    EXPECT_FALSE(controls->getPowerTipHolder()->isVisible());
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf10"));
    EXPECT_EQ(logCount("missing resource:"), 0);
    leaveLevel();
}

// A perfect-hunt challenge runs: the pointer at the head of the objectives
// bar flies over to the challenge bar once the level's last zombie is caught
// with none escaped, and the challenge bar counts the hunt when it lands.
TEST_F(HudInPlay, APerfectHuntSendsTheObjectivesPointerToTheChallengeBar) {
    launchAsPlayer(3);
    const auto challenge = startChallenge(6, 0, 3);
    ASSERT_NE(challenge, nullptr);
    GameScene* level = enterLevel(2, {12});
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getControls() && level->getControls()->getObjectivesBar(); }, 20));
    GameplayProgressBar* objectives = level->getControls()->getObjectivesBar();
    ASSERT_NE(objectives->getChallengeIndicator(), nullptr) << "no pointer at the head while the challenge runs";
    ASSERT_NE(level->getControls()->getChallengeProgressBar(), nullptr);

    bool released = false;
    const int frames = playWithBot(level, 60 * 120, [&] {
        if (!released && level->getControls()->isPerfectHuntMarked())
            released = objectives->getChallengeIndicator() == nullptr;
    });
    ASSERT_TRUE(level->getControls()->isPerfectHuntMarked()) << "no perfect hunt in " << frames << " frames";
    EXPECT_TRUE(released) << "the pointer stayed at the objectives bar's head";
    EXPECT_EQ(challenge->progress, 1);
    EXPECT_TRUE(runGameUntil([&challenge] { return challenge->pendingProgress == 0; }, 3))
        << "the pointer never reached the challenge bar";
    leaveLevel();
}

} // namespace
} // namespace gx::test
