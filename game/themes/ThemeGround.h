#pragma once

// The ground every theme lays until its own scenery is built: one flat block
// of ground material across the level's bounds with its top at y 0, and under
// each spawn position that lies above 0 a block reaching up to it, so that
// pits and hiding places stand on something.

class CatchLevel;

void layFlatThemeGround(CatchLevel& level);
