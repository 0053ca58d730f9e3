// The HUD's part in the start of a level.

#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"

void Controls::showProgressBar() {
    progressBarShown = true;
    if (_objectivesBar) _objectivesBar->setVisible(true);
}
