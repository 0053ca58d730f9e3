#pragma once

// Helpers of the plants' pictures shared by the level-up popup's miniatures
// and the plant rooms.

#include <string>

namespace gx {
class Action;
}

// An endless frame animation of the frames `pattern` formatted with first..last
// (a printf pattern with one %d), `delay` seconds a frame, the sprite's own
// frame put back at the end of each pass. Frames the cache lacks are skipped;
// null when none is there.
gx::Action* plantFrameLoop(const std::string& pattern, int first, int last, float delay);
