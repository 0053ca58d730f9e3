#pragma once

// What a new player level unlocks, as the level-up popup's unlock numbers:
// 2 free catching, 3 leaderboards, 4 rank, 5 first object slot, 6-15
// equipment, 16-53 new product (number - 15), 54-91 product upgrade
// (number - 53), 92-116 new zombie kind (number - 91). Levels 1 to 82 list
// theirs; any other level none.

#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

class DataNode;

class LevelProgressionData : public QMBase<gx::Node> {
public:
    static std::shared_ptr<LevelProgressionData> create(int playerLevel);
    void fillForLevel(int playerLevel);

    // The unlocks in display order; each node's integer is one unlock number.
    const std::vector<std::shared_ptr<DataNode>>& getUnlocks() const { return _unlocks; }
    // The same as plain numbers.
    std::vector<int> unlockNumbers() const;

    static constexpr int kLastLevelWithUnlocks = 82;

private:
    std::vector<std::shared_ptr<DataNode>> _unlocks;
};
