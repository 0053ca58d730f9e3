// The saved state, let go at the end of each test before the leak count: game
// data loads the save records of the test's own folder, listens for the trips
// to the background and counts play time every frame. The next use in a later
// test loads them again from that test's folder. Whatever else a test leaves
// behind still counts.
//
// The catalogues read figures from the save (a machine's capacity bonus)
// through the source the program's start-up connects; the data layer's tests
// get it connected the same way.

#include "game/data/save/GameData.h"
#include "support/DirectorTest.h"

namespace gx::test {
namespace {

void endSavedState() {
    GameData::destroyInstance();
}

const bool cataloguesConnected = (GameData::connectCatalogues(), true);
// After the online helpers (higher order) that read it.
const TestStateReset savedState(&endSavedState, 2);

} // namespace
} // namespace gx::test
