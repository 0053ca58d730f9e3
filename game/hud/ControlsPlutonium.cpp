// Plutonium on its way to the HUD counter.

#include "game/hud/Controls.h"

#include "game/homeland/CurrencyIndicator.h"

void Controls::addPlutoniumToIndicator(int n) {
    if (n <= 0 || !_currencyIndicator) return;
    _currencyIndicator->addPendingPremium(n);
}
