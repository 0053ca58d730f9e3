#include "game/themes/Catch_snow.h"

#include "game/themes/ThemeGround.h"

std::shared_ptr<Catch_snow> Catch_snow::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_snow>(world, holder);
}

void Catch_snow::addLayoutForLevel(int) {
    layFlatThemeGround(*this);
}
