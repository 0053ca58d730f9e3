#pragma once

// The level objects the characters meet: projectiles, spawn holes, baits,
// crates, traps and the other bodies whose class the ground queries and the
// contact rules test. Each is a node; a body's user data points at it.

#include "game/world/objects/LevelObjectBases.h"

// The level objects with headers of their own; each includes the bases
// (LevelObjectBases.h).
#include "game/world/objects/Bait.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/Trap.h"
// The hazards a zombie rides and the gear it carries.
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/ZombieGear.h"
// The poison mud pool and the surfboard.
#include "game/world/objects/Poisons.h"
#include "game/world/objects/Surfboard.h"
