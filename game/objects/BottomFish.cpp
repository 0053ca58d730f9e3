/*
 * Makes the fish node at the given position, or returns null.
 */
#include "game/objects/BottomFish.h"

std::shared_ptr<BottomFish> BottomFish::create(const gx::Vec2& position) {
    auto fish = qm_node_allocator<BottomFish>::create();
    if (fish) fish->setPosition(position);
    return fish;
}
