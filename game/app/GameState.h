#pragma once

// The transient state of the current run: which level is being played and
// whether it is a boss hunt. Not saved.

#include <memory>

class GameState {
public:
    static std::shared_ptr<GameState> getInstance();

    int currentLevelNumber = 197;
    // The run was started for a boss from a boss droid.
    bool bossHunt = false;
};
