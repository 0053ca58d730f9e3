#pragma once

// Plugs the online services into the hooks the online core and the game data
// offer: the network test, the blocking warning popup, the local
// perfect-hunt count, and the shell's launch, menu and scene-change steps (analytics session, queued
// achievements, interstitial session, the menu's store and advertising
// start). The application calls it once at start-up.

void installOnlineServices();
