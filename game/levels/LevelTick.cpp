// The level's per-frame logic.

#include "game/levels/Level.h"

void Level::levelTick(float) {}
