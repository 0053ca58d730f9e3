// What every game test program adds to the shared-view fixture.
//
// Process-wide services, made before the baseline of the leak count: each is
// a singleton that holds engine objects for the life of the program.
//
// Each game test process keeps its files (device id, save records, the
// store's legacy file) in folders of its own, set before anything reads them.
//
// The game's scenes tick for hundreds of frames in a test and are looked at on
// a few: their picture is drawn on one frame in 8 (and whenever a test reads
// the screen).
//
// The layers above add the test state they keep (data/, services/, world/)
// and the registrations the program's start-up makes (scenes/): a test
// program links the fixture pieces of the layers it links.

#include "game/core/shell/SoundPlayer.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

namespace gx::test {
namespace {

// The sound layer is a node the game keeps for its updates.
void makeSoundLayer() {
    SoundPlayer::getInstance();
}

const bool ownFolders = !processHome().empty();
const ProcessWideService soundLayer(&makeSoundLayer);
const ProgramDrawEvery gameScenes(8);

} // namespace
} // namespace gx::test
