#pragma once

// A flying amount: a bitmap-font number followed by a spinning coin, or by a
// resource icon (0 power, 1 smelting, 2 laboratory, 3 water, 4 weapons; -1
// and any index outside 0..4 mean coins). It pops in when made; its creator
// moves it and removes it when the flight ends.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

namespace gx {
class Label;
}

// A coin turning through the 21 frames "animated_coin_0%d.png" (0 to 20),
// each coin from its own random first frame.
class KioskAnimatedCoin : public QMBase<gx::Sprite> {
public:
    static constexpr int kFrameCount = 21;
    static constexpr float kFrameDelay = 0.02f;

    // Null when the HUD sheet's empty frame is missing.
    static std::shared_ptr<KioskAnimatedCoin> create();
    void initCoin();
    // The frame numbers of one turn starting at `start`.
    static std::vector<int> frameOrder(int start);

    int getStartFrame() const { return _startFrame; }
    gx::Sprite* getInner() const { return _inner.get(); }

protected:
    KioskAnimatedCoin() = default;

private:
    std::shared_ptr<gx::Sprite> _inner;
    int _startFrame = 0;
};

class KioskCashAnimation : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<KioskCashAnimation> create(int amount, int resourceIndex);
    void initWithAmount(int amount, int resourceIndex);
    static const char* resourceIcon(int resourceIndex);

    gx::Label* getLabel() const { return _label; }
    KioskAnimatedCoin* getCoin() const { return _coin.get(); }
    gx::Sprite* getIcon() const { return _icon.get(); }
    int getAmount() const { return _amountInt; }

protected:
    KioskCashAnimation() = default;

private:
    gx::Label* _label = nullptr; // held by the node tree
    std::shared_ptr<KioskAnimatedCoin> _coin;
    std::shared_ptr<gx::Sprite> _icon;
    float _amount = 0;
    int _amountInt = 0;
};
