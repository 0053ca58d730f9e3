/*
 * Creates the level and lays one shared flat ground for its layout, without looking at the level
 * number.
 */
#include "game/themes/Catch_lagoon.h"

#include "game/themes/ThemeGround.h"

std::shared_ptr<Catch_lagoon> Catch_lagoon::create(b2World* world,
                                                   const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_lagoon>(world, holder);
}

void Catch_lagoon::addLayoutForLevel(int) {
    layFlatThemeGround(*this);
}
