#include "game/level/hud/PlayerInventoryItem.h"

std::shared_ptr<PlayerInventoryItem> PlayerInventoryItem::create(int itemId, int amount) {
    // Only the node's constructor runs: an entry has nothing to initialise.
    auto* object = new qm_node_allocator<PlayerInventoryItem>();
    std::shared_ptr<PlayerInventoryItem> held = qm_node_allocator<PlayerInventoryItem>::wrap(object);
    object->retain();
    object->autorelease();
    held->itemId = itemId;
    held->amount = amount;
    return held;
}
