#pragma once

// The cheer over a caught zombie: the six letters of the catch word fly in one
// after another on a slight upward arc, pulse once and vanish. Two or more
// zombies caught together add a turning glow (a sparkle from four on) and a
// multiplier badge "2x" .. "5x" with a sound that rises with the count. The
// owner removes the indicator once it reports finished, 3 s after creation.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <memory>

class CatchIndicator : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<CatchIndicator> create(int zombieCount);
    bool initWithCount(int zombieCount, bool playSound);
    void showCatchAnimation();

    const std::array<std::shared_ptr<gx::Sprite>, 6>& getLetters() const { return _letters; }
    const std::array<std::shared_ptr<gx::Sprite>, 4>& getMultiplierImages() const { return _multiplierImages; }
    gx::Sprite* getGlow() const { return _glow.get(); }
    gx::Sprite* getSparkle() const { return _sparkle.get(); }
    int getZombieCount() const { return _zombieCount; }

    // Set 3 s after the animation starts; the owner polls it.
    bool _animationFinished = false;

private:
    void animateLetter(const std::shared_ptr<gx::Sprite>& letter, int index);

    std::array<std::shared_ptr<gx::Sprite>, 6> _letters;
    std::array<std::shared_ptr<gx::Sprite>, 4> _multiplierImages;
    std::shared_ptr<gx::Sprite> _glow;
    std::shared_ptr<gx::Sprite> _sparkle;
    int _zombieCount = 0;
    bool _playSound = false;
};
