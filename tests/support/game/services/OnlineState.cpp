// The online helpers' state, let go at the end of each test before the leak
// count: the mission list holds records (nodes) built from the saved state;
// the video and achievement helpers wait for server answers.

#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "support/DirectorTest.h"

namespace gx::test {
namespace {

void endOnlineState() {
    LevelProgressionInfo::destroyInstance();
    FyberHelper::destroyInstance();
    GameCenterHelper::destroyInstance();
}

// Before the saved state (lower order) they were built from.
const TestStateReset onlineState(&endOnlineState, 3);

} // namespace
} // namespace gx::test
