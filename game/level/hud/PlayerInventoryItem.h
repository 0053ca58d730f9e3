#pragma once

// One entry of what the player carries into a level: a piece of equipment
// (an EquipmentIds value, -3 for none) and how many of it. The gameplay scene
// makes the list when it adds the player; an entry never joins the scene
// graph and lives as long as a shared pointer holds it.

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class PlayerInventoryItem : public gx::Node {
public:
    static constexpr int kNoItem = -3;

    // Never null.
    static std::shared_ptr<PlayerInventoryItem> create(int itemId, int amount);

    int itemId = kNoItem;
    int amount = 0;

protected:
    PlayerInventoryItem() = default;
};
