#pragma once

// The catch level of an area theme: 0 swamp, 1 beach, 2 snow, 3 city,
// 4 lagoon; any other number (a damaged save, say) plays the swamp.

#include <memory>

class CatchLevel;
class MiddleGraphicsHolder;
class b2World;

std::shared_ptr<CatchLevel> createThemeLevel(int theme, b2World* world,
                                             const std::shared_ptr<MiddleGraphicsHolder>& holder);
