#pragma once

// The platform store. This platform has no store that can take payments:
// the bridge says so, and the game data's store-available flag stays false,
// so a refused purchase only plays its sound and offers no shop.

// Whether the platform store can take payments (never here).
bool storeCanMakePayments();

// Tells the game data what the store answered and gives the store catalogue
// the platform's product query, which answers at once that there is no
// product information here (logged); called once at start-up, before the
// game data is first used.
void initStoreBridge();
