#pragma once

// The counter of coins collected in one go: it floats over the player while
// coins come in. Each amount flies in as a number and is added to a running
// total shown beside a spinning coin; during a coin challenge a challenge
// pointer hovers above it. The HUD later takes the total into its counter.

#include "engine/scene/Sprite.h"

#include <memory>

class ChallengeIndicator;
namespace gx {
class Label;
}

class CoinCollectIndicator : public gx::Sprite {
public:
    static std::shared_ptr<CoinCollectIndicator> create();
    bool init() override;
    // Keeps the challenge pointer 40 points above the counter.
    void update(float dt) override;

    // One amount: a number flies in and, arriving 0.1 s later, is added to
    // what the total label shows then. The coin appears with the first.
    void addCoinWithNumber(int amount);
    // Hands the challenge pointer to the front effects layer and forgets
    // it; nothing without one.
    void handOverChallengePointer();
    // Hands the coin node to the front effects layer and drops it.
    void detachCoins();

    int getTotal() const { return _total; }
    gx::Label* getTotalLabel() const { return _totalLabel.get(); }
    gx::Sprite* getCoinSprite() const { return _coinSprite.get(); }
    ChallengeIndicator* getChallengePointer() const { return _challengePointer.get(); }

protected:
    CoinCollectIndicator() = default;

private:
    void placeCoin();

    std::shared_ptr<gx::Label> _totalLabel;
    std::shared_ptr<gx::Sprite> _coinSprite;
    std::shared_ptr<ChallengeIndicator> _challengePointer;
    int _total = 0;
};
