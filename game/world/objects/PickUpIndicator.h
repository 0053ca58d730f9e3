#pragma once

// The pick-up notice over the player: each ammunition or trap pick-up pops
// the item's icon and a "+1" beside it, which rise, hold and fade. An empty
// sprite whose children are the short-lived icons.

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

class PickUpIndicator : public gx::Sprite {
public:
    static std::shared_ptr<PickUpIndicator> create();

    // One pick-up of the equipment id; calls may overlap.
    void addPickedUpItemWithId(int itemId);
    // The icon frame shown for an equipment id.
    static std::string iconFrameForItem(int itemId);

protected:
    PickUpIndicator() = default;
};
