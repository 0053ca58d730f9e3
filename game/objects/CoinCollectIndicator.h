#pragma once

// The counter of coins collected in one go: it floats over the player while
// coins come in, shows their running total beside a coin, and hands its coin
// to the front effects layer when the HUD takes the total over.

#include "engine/scene/Sprite.h"

#include <memory>

namespace gx {
class Label;
}

class CoinCollectIndicator : public gx::Sprite {
public:
    static std::shared_ptr<CoinCollectIndicator> create();
    bool init() override;

    // Adds one amount to the total; the coin appears with the first.
    void addCoinWithNumber(int amount);
    // Hands the coin node to the front effects layer and drops it.
    void detachCoins();

    int getTotal() const { return _total; }
    gx::Label* getTotalLabel() const { return _totalLabel.get(); }
    gx::Sprite* getCoinSprite() const { return _coinSprite.get(); }

protected:
    CoinCollectIndicator() = default;

private:
    void placeCoin();

    std::shared_ptr<gx::Label> _totalLabel;
    std::shared_ptr<gx::Sprite> _coinSprite;
    int _total = 0;
};
