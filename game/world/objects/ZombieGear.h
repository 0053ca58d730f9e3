#pragma once

// What a zombie carries and lets go of: the surfboard or skis it rides, the
// balloon it hangs from and boss 18's windmill, each in a header of its own.
// Each may have a body of its own, which goes with the level's world; the
// level removes an item whose removal was asked for.

#include "game/world/objects/Surfboard.h"
#include "game/world/objects/ZombieBalloon.h"
