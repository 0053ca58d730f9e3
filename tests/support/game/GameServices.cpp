// The game's process-wide services, made before the shared-view fixture takes
// the baseline of its leak count. Each is a singleton that holds engine
// objects for the life of the program; whatever a test leaves in one that is
// not the service itself (scenes, popups, listeners) still counts.

#include "game/app/SoundPlayer.h"
#include "support/DirectorTest.h"

namespace gx::test {
namespace {

// The sound layer is a node the game keeps for its updates.
void makeSoundLayer() {
    SoundPlayer::getInstance();
}

const ProcessWideService soundLayer(&makeSoundLayer);

} // namespace
} // namespace gx::test
