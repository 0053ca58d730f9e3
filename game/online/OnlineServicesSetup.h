#pragma once

// Plugs the online services into the hooks the online core and the game data
// offer: the network test, the blocking warning popup, the local
// perfect-hunt count, the achievement reports, and the analytics log file of
// the online settings. The application calls it once at start-up.

void installOnlineServices();
