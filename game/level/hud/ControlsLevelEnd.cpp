// The HUD's mark of a perfect hunt: the progress bar shines.

#include "game/level/hud/Controls.h"

#include "game/level/hud/GameplayProgressBar.h"

void Controls::markPerfectHunt() {
    _perfectHuntMarked = true;
    if (_objectivesBar) _objectivesBar->showShine();
    // The perfect hunt counts for a running perfect-hunt challenge: the
    // pointer at the bar's head flies to the challenge bar.
    releaseObjectiveIndicator();
}
