// The level's side of the traps: a fired trap is handled, a fallen one goes
// back to the player.

#include "game/actors/Player.h"
#include "game/levels/Level.h"
#include "game/objects/Trap.h"

#include <algorithm>

namespace {

// Matches by address, so the pointer must first be cast to the type the list holds. Returns true
// when at least one entry went.
template <class List, class Item>
bool eraseFrom(List& list, const Item* item) {
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [item](const auto& entry) { return entry.get() == item; }),
               list.end());
    return list.size() != before;
}

} // namespace

void Level::handleFiredTrap(const std::shared_ptr<Trap>& trap) {
    if (!trap || !trap->_armed) return;
    trap->triggerTrap();
    const int kind = trap->getKind();
    // Kinds 18, 19 and 26 that hold nothing after triggering stay in both lists, and the player
    // gets no report; other kinds leave the lists either way.
    if ((kind == 18 || kind == 19 || kind == 26) && !trap->isHolding()) return;
    eraseFrom(_pickableItems, static_cast<gx::Node*>(trap.get()));
    eraseFrom(_traps, trap.get());
    if (kind != 26)
        if (auto player = _player.lock()) player->thrownItemEnded(kind);
}

bool Level::removeFallenTrap(const std::shared_ptr<Trap>& trap) {
    // A trap that still holds something is left in place.
    if (!trap || trap->isHolding()) return false;
    if (auto player = _player.lock()) player->thrownItemEnded(trap->getKind());
    eraseFrom(_pickableItems, static_cast<gx::Node*>(trap.get()));
    // Only membership in the trap list decides the result; an unlisted trap is still taken out of
    // the world.
    const bool listed = eraseFrom(_traps, trap.get());
    trap->removeFromWorld();
    trap->removeFromParent();
    return listed;
}
