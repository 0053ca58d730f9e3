// The plutonium the player collects in a level, counted for the indicator.

#include "game/hud/Controls.h"

void Controls::addPlutoniumToIndicator(int amount) {
    if (amount > 0) _plutoniumOnIndicator += amount;
}
