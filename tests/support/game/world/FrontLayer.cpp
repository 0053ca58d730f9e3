// The current front effects layer, let go at the end of each test: the one a
// test's level made last, or the one the game's effect requests made without
// a level.

#include "game/world/stage/FrontGraphicsHolder.h"
#include "support/DirectorTest.h"

namespace gx::test {
namespace {

void endFrontLayer() {
    FrontGraphicsHolder::setInstance(nullptr);
}

// Last, once the saved state has gone.
const TestStateReset frontLayer(&endFrontLayer, 1);

} // namespace
} // namespace gx::test
