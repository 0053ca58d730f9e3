#pragma once

// The water plant's view (plant type 3): pipework from the wall to a
// purifier feeding up to three pots of water with rising bubbles; from
// levels 4, 5 and 6 a pot in turn gets a lid and its still water gives way to
// a churning mixing fluid, from 7, 8 and 9 a bottom ring; a tank and gauges
// join on the way. The machinery only grows, found again by name.

#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/homeland/SmeltingPlantView.h"

#include <vector>

class Homeland_waterPlant : public PlantView {
public:
    static Homeland_waterPlant* getInstance();

    // Brings the machinery in the root up to the level (below 1 only the
    // level label changes).
    void updatePlantLayout(int level) override;

    static const std::vector<MachineryPart>& machineryTable();

protected:
    Homeland_waterPlant();
    void buildPicture(int level) override;
};
