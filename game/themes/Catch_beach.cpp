#include "game/themes/Catch_beach.h"

#include "game/themes/ThemeGround.h"

std::shared_ptr<Catch_beach> Catch_beach::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_beach>(world, holder);
}

void Catch_beach::addLayoutForLevel(int) {
    layFlatThemeGround(*this);
}
