#pragma once

// The level's part in what its zombies notice each frame: every zombie takes
// the first player as its target and runs its sight test; every tenth game
// frame each zombie learns whether it sees a scared zombie; each zombie
// that is not scared is pointed at the bait the level finds for it (or at
// none).

#include <memory>
#include <vector>

class Actor;
class Level;
class Player;

void senseLevelZombies(Level* level, const std::vector<std::shared_ptr<Actor>>& actors,
                       const std::vector<std::shared_ptr<Player>>& players);
