#pragma once

// The transient state of the current run: which level is being played,
// whether it is a boss hunt, and the zombies caught in it. Not saved.

#include <memory>
#include <vector>

struct StoredZombiesDataObject;
struct ZombieInfoForGameplay;

class GameState {
public:
    static std::shared_ptr<GameState> getInstance();

    // Makes the collection record of a caught zombie (quality, level, stats
    // and skills rolled) and keeps it for the level-end popup.
    void storeCaughtZombie(const std::shared_ptr<ZombieInfoForGameplay>& caught);

    int currentLevelNumber = 197;
    // The run was started for a boss from a boss droid.
    bool bossHunt = false;
    std::vector<std::shared_ptr<StoredZombiesDataObject>> caughtZombies;
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> caughtGameplayRecords;
};
