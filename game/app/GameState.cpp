/*
 * Turns a zombie caught in the run into a stored record and keeps it beside the gameplay record it
 * came from. Each store appends to both lists, so entries pair up by index as long as nothing else
 * changes just one of them.
 */
#include "game/app/GameState.h"

#include "game/data/GameData.h"
#include "game/data/GameDataRecords.h"
#include "game/zombies/ZombieInfoForGameplay.h"

std::shared_ptr<GameState> GameState::getInstance() {
    static const std::shared_ptr<GameState> instance = std::make_shared<GameState>();
    return instance;
}

void GameState::storeCaughtZombie(const std::shared_ptr<ZombieInfoForGameplay>& caught) {
    if (!caught) return;
    auto data = GameData::getInstance();
    auto zombie = std::make_shared<StoredZombiesDataObject>();
    zombie->type = caught->zombieId;
    data->assignZombieNumber(*zombie);
    // Level and quality are rolled in opposite order in the two branches, and stats and skills
    // come after both, so keep the sequence when adding a step.
    if (bossHunt) {
        data->rollCaughtZombieQuality(*zombie);
        data->rollCaughtZombieLevel(*zombie);
    } else {
        data->rollZombieLevel(*zombie);
        data->rollZombieQuality(*zombie);
    }
    data->rollZombieStats(*zombie);
    data->assignQualitySkills(*zombie);
    // The gameplay record carries the grade the catch was made with.
    caught->setGrade(zombie->quality);
    caughtZombies.push_back(zombie);
    caughtGameplayRecords.push_back(caught);
}
