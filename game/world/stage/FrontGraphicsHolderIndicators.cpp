// The front effects layer's indicator factories: the crosshair, health bars,
// catch letters and the floating coin counter.

#include "game/world/stage/CatchIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/world/objects/Crosshair.h"
#include "game/world/actors/Actor.h"

// Creates indicators, adds them to this holder at fixed z-orders with the crosshair on top, and
// returns them, or null when creation fails. The coin counter is kept and reused, so null from it
// can also mean that the amount went into the existing one.
std::shared_ptr<Crosshair> FrontGraphicsHolder::addCrosshair(bool debugOption) {
    auto crosshair = Crosshair::create();
    if (!crosshair) return nullptr;
    crosshair->_creatorFlag = debugOption;
    addChild(crosshair.get(), 100);
    crosshair->fadeOut(true);
    return crosshair;
}

// With amounts 5 and then 3, the first call returns a new counter, and the second adds 3 to it and
// returns null.
std::shared_ptr<CoinCollectIndicator> FrontGraphicsHolder::showCoinCounter(int amount) {
    if (_coinCounter) {
        _coinCounter->addCoinWithNumber(amount);
        return nullptr;
    }
    _coinCounter = CoinCollectIndicator::create();
    if (!_coinCounter) return nullptr;
    addChild(_coinCounter.get(), 8);
    _coinCounter->addCoinWithNumber(amount);
    return _coinCounter;
}

std::shared_ptr<HealthBar> FrontGraphicsHolder::addHealthBar() {
    auto bar = HealthBar::create();
    if (bar) addChild(bar.get(), 2);
    return bar;
}

std::shared_ptr<CatchIndicator> FrontGraphicsHolder::addCatchIndicator(int count,
                                                                       const std::shared_ptr<Actor>& zombie) {
    auto indicator = CatchIndicator::create(count);
    if (!indicator) return nullptr;
    addChild(indicator.get(), 6);
    // Without a zombie the indicator is still returned, and placing it is left to the caller.
    if (zombie) indicator->setPosition(zombie->getPosition());
    // A zombie keeps the letters above itself until they have played.
    if (zombie) zombie->attachSign(indicator);
    return indicator;
}
