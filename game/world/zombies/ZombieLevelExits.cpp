// A zombie's ways out of a level that the catch level starts.

#include "game/world/zombies/Zombie.h"

void Zombie::fallOutOfLevel() {
    escapeFromLevel();
}

void Zombie::defeatCompanions() {
    for (const auto& link : _group) {
        auto companion = link.lock();
        if (!companion || companion.get() == this || companion->_hitPoints <= 0) continue;
        companion->_hitPoints = 0;
        companion->harpoonHitReaction(0, false, 1.0f);
    }
}
