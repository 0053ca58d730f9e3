// What the game's test programs add to the shared-view fixture.
//
// Process-wide services, made before the baseline of the leak count: each is
// a singleton that holds engine objects for the life of the program.
//
// Each game test process keeps its files (device id, save records, the
// store's legacy file) in folders of its own, set before anything reads them.
//
// Test state, let go at the end of each test before the count: the singletons
// that load the save records of the test's own folder and keep listeners and
// timers while they live. The next use in a later test loads them again from
// that test's folder. Whatever else a test leaves behind still counts.

#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameCenterHelper.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

namespace gx::test {
namespace {

// The sound layer is a node the game keeps for its updates.
void makeSoundLayer() {
    SoundPlayer::getInstance();
}

// Game data listens for the trips to the background and counts play time
// every frame; the video and achievement helpers wait for server answers.
void endSavedState() {
    // The mission list holds records (nodes) built from the saved state.
    LevelProgressionInfo::destroyInstance();
    FyberHelper::destroyInstance();
    GameCenterHelper::destroyInstance();
    GameData::destroyInstance();
}

// The current front effects layer: the one a test's level made last, or the
// one the game's effect requests made without a level.
void endFrontLayer() {
    FrontGraphicsHolder::setInstance(nullptr);
}

const bool ownFolders = !processHome().empty();
const ProcessWideService soundLayer(&makeSoundLayer);
const TestStateReset savedState(&endSavedState);
const TestStateReset frontLayer(&endFrontLayer);

} // namespace
} // namespace gx::test
