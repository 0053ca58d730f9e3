/*
 * Picks the concrete level class for a theme number and returns what its create gives for the same
 * world and holder, so callers handle every theme through the base type.
 */
#include "game/level/themes/Themes.h"

#include "engine/base/Log.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/Catch_snow.h"
#include "game/level/themes/Catch_swamp.h"

std::shared_ptr<CatchLevel> createThemeLevel(int theme, b2World* world,
                                             const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    switch (theme) {
    case 0:
        return Catch_swamp::create(world, holder);
    case 1:
        return Catch_beach::create(world, holder);
    case 2:
        return Catch_snow::create(world, holder);
    case 3:
        return Catch_city::create(world, holder);
    case 4:
        return Catch_lagoon::create(world, holder);
    // Numbers such as -1 or 5 land here; only the warning marks the fallback, since the call is
    // the same as for 0.
    default:
        gx::logAt(gx::LogLevel::Warning, "Catch level: unknown theme %d, playing the swamp", theme);
        return Catch_swamp::create(world, holder);
    }
}
