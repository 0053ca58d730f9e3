#pragma once

// The level objects the characters meet: projectiles, spawn holes, baits,
// crates, traps and the other bodies whose class the ground queries and the
// contact rules test. Each is a node; a body's user data points at it.

#include "game/objects/LevelObjectBases.h"

// The level objects with headers of their own; each includes the bases
// (LevelObjectBases.h).
#include "game/objects/Bait.h"
#include "game/objects/SpawnPoint.h"
#include "game/objects/Trap.h"
// The hazards a zombie rides and the gear it carries.
#include "game/objects/LevelHazard.h"
#include "game/objects/ZombieGear.h"
// The poison mud pool and the surfboard.
#include "game/objects/Poisons.h"
#include "game/objects/Surfboard.h"
