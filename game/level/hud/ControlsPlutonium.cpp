// Plutonium on its way to the HUD counter.

#include "game/level/hud/Controls.h"

#include "game/ui/widgets/CurrencyIndicator.h"

void Controls::addPlutoniumToIndicator(int n) {
    if (n <= 0 || !_currencyIndicator) return;
    _currencyIndicator->addPendingPremium(n);
}
