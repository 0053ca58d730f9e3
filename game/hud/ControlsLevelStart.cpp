// The HUD's part in the start of a level.

#include "game/hud/Controls.h"
#include "game/hud/GameplayProgressBar.h"

void Controls::showProgressBar() {
    progressBarShown = true;
    if (_objectivesBar) _objectivesBar->setVisible(true);
}
