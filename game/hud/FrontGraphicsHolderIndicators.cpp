// The front effects layer's part in the player's indicators: the crosshair
// and the floating coin counter.

#include "game/hud/FrontGraphicsHolder.h"
#include "game/objects/CoinCollectIndicator.h"
#include "game/objects/Crosshair.h"

// Answers null if the crosshair cannot be made. The debug option is set before the crosshair joins
// the layer.
std::shared_ptr<Crosshair> FrontGraphicsHolder::addCrosshair(bool debugOption) {
    auto crosshair = Crosshair::create();
    if (!crosshair) return nullptr;
    crosshair->_creatorFlag = debugOption;
    addChild(crosshair.get(), 100);
    crosshair->fadeOut(true);
    return crosshair;
}

// Null has two meanings: the coins went to a counter already floating, or no counter could be
// made. Until clearCoinCollectIndicator() drops the pointer, later amounts add to the same
// counter.
std::shared_ptr<CoinCollectIndicator> FrontGraphicsHolder::addCoinsToCollectIndicator(int amount) {
    if (_coinCollectIndicator) {
        _coinCollectIndicator->addCoinWithNumber(amount);
        return nullptr;
    }
    _coinCollectIndicator = CoinCollectIndicator::create();
    if (!_coinCollectIndicator) return nullptr;
    addChild(_coinCollectIndicator.get(), 8);
    _coinCollectIndicator->addCoinWithNumber(amount);
    return _coinCollectIndicator;
}
