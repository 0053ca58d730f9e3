/*
 * Creates the level and answers every layout request with the same flat ground, whatever the level
 * number.
 */
#include "game/themes/Catch_city.h"

#include "game/themes/ThemeGround.h"

std::shared_ptr<Catch_city> Catch_city::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_city>(world, holder);
}

void Catch_city::addLayoutForLevel(int) {
    layFlatThemeGround(*this);
}
