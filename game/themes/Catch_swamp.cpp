/*
 * Creates the swamp level and lays its flat ground, ignoring the level number it is given.
 */
#include "game/themes/Catch_swamp.h"

#include "game/themes/ThemeGround.h"

std::shared_ptr<Catch_swamp> Catch_swamp::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_swamp>(world, holder);
}

void Catch_swamp::addLayoutForLevel(int) {
    layFlatThemeGround(*this);
}
