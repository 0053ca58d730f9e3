#pragma once

// A swamp level (the first unless asked) set up for the game's scripted
// player: baits in hand and `zombies` plain zombies to catch (one unless
// asked; the level's holes and standing places must take them), the frame
// rate steady and the draws seeded, then the level asked for. False when the
// save lacks the bait's or the misc record.

#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/core/shell/FPSManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"

#include <cstdlib>
#include <memory>

namespace gx::test {

inline bool startSwampHunt(int zombies = 1, int level = 2) {
    const std::shared_ptr<GameData> data = GameData::getInstance();
    const auto baits = data->getEquipmentData(15);
    if (!baits || !data->getMiscData()) return false;
    baits->bought = true;
    baits->stock = 20 + 2 * zombies;
    data->getMiscData()->secondaryItem1 = 15;
    const std::shared_ptr<GameState> state = GameState::getInstance();
    state->presetZombies.clear();
    for (int i = 0; i < zombies; ++i)
        state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0));
    state->levelZombieCap = zombies;
    state->caughtZombies.clear();
    state->setCurrentLevel(level);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
    std::srand(5);
    SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
    return true;
}

} // namespace gx::test
