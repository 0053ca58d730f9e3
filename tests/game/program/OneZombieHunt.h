#pragma once

// The swamp's first level set up for the game's scripted player: twenty
// baits in hand and one plain zombie to catch, the frame rate steady and the
// draws seeded, then the level asked for. False when the save lacks the
// bait's or the misc record.

#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/core/shell/FPSManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"

#include <cstdlib>
#include <memory>

namespace gx::test {

inline bool startOneZombieSwampHunt() {
    const std::shared_ptr<GameData> data = GameData::getInstance();
    const auto baits = data->getEquipmentData(15);
    if (!baits || !data->getMiscData()) return false;
    baits->bought = true;
    baits->stock = 20;
    data->getMiscData()->secondaryItem1 = 15;
    const std::shared_ptr<GameState> state = GameState::getInstance();
    state->presetZombies = {ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0)};
    state->levelZombieCap = 1;
    state->caughtZombies.clear();
    state->setCurrentLevel(2);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
    std::srand(5);
    SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
    return true;
}

} // namespace gx::test
