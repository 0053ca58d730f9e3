#pragma once

// A flying-amount label: the amount in the bitmap-font number beside its
// icon (-1 the coin, 0 to 4 the homeland resources: power, smelting,
// laboratory, water, weapons). It keeps its amount, which the animations that
// fly it read back. It stands at (0, 0) until its owner moves it.

#include "engine/scene/Sprite.h"
#include "game/app/Allocators.h"

#include <memory>

namespace gx {
class Label;
}

class KioskCashAnimation : public QMBase<gx::Sprite> {
public:
    // Null when the sprite cannot be initialised; an icon index outside -1..4
    // shows no icon (one log line).
    static std::shared_ptr<KioskCashAnimation> create(int amount, int iconIndex);
    // The frame of an icon index, or null outside -1..4.
    static const char* iconFrame(int iconIndex);

    int getAmount() const { return _amount; }
    int getIconIndex() const { return _iconIndex; }
    gx::Label* getNumber() const { return _number.get(); }
    gx::Sprite* getIcon() const { return _icon.get(); }

private:
    bool initWithAmount(int amount, int iconIndex);

    int _amount = 0;
    int _iconIndex = -1;
    std::shared_ptr<gx::Label> _number;
    std::shared_ptr<gx::Sprite> _icon;
};
