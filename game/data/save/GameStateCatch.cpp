#include "game/data/save/GameState.h"

#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

// The run's state lives with the shell; rolling a caught zombie's record is
// the game data's work, so this member is defined beside it.
void GameState::storeCaughtZombie(const std::shared_ptr<ZombieInfoForGameplay>& caught) {
    if (!caught) return;
    auto data = GameData::getInstance();
    auto zombie = std::make_shared<StoredZombiesDataObject>();
    zombie->type = caught->zombieId;
    data->assignZombieNumber(*zombie);
    if (bossRun) {
        data->rollCaughtZombieQuality(*zombie);
        data->rollCaughtZombieLevel(*zombie);
    } else {
        data->rollZombieLevel(*zombie);
        data->rollZombieQuality(*zombie);
    }
    data->rollZombieStats(*zombie);
    data->assignQualitySkills(*zombie);
    // The gameplay record carries the grade and level the catch was stored with.
    caught->setGrade(zombie->quality);
    caught->level = zombie->level;
    storedZombies.push_back(zombie);
    caughtZombies.push_back(caught);
}
