// The registrations from above that the game's lower layers rely on in every
// test as in play (the catalogues' figures from the save, the scene changer's
// loading scene, the homeland's plant pictures): made once per process, while
// static objects are built, as the program's start-up makes them.

#include "game/scenes/shell/AppDelegate.h"

namespace {

const bool layersConnected = (AppDelegate::connectLayers(), true);

} // namespace
