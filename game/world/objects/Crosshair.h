#pragma once

// The aiming reticle of the player's gun on the front effects layer: a
// background ring and a radial power fill. It fades in while the player aims,
// eases toward a dim state, fades out, shows the shot's charge as the fill and
// pulses while the charge is full. The player drives it every frame.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

namespace gx {
class ProgressTimer;
}

class Crosshair : public QMBase<gx::Sprite> {
public:
    static constexpr int kPulseTag = 40;

    static std::shared_ptr<Crosshair> create();
    bool init() override;
    void update(float dt) override;

    // Opacity rises by 0.15 a frame to full.
    void fadeIn();
    // Opacity eases toward 0.4 by a fifth of the gap a frame.
    void fadeToHalf();
    // Stops fading in and dimming; opacity falls by 0.15 a frame to its
    // minimum, at once when asked.
    void fadeOut(bool immediately);
    // The power fill, 0..1; pulses while full.
    void setPower(float power);
    void startPulse();
    void stopPulse();

    float getPower() const { return _power; }
    float getOpacityRatio() const { return _opacityRatio; }
    bool isPulsing() const { return _pulsing; }
    bool isFadingIn() const { return _fadingIn; }
    bool isDimming() const { return _fadingToHalf; }
    gx::Sprite* getBackground() const { return _background.get(); }
    gx::ProgressTimer* getFillTimer() const { return _fillTimer; }

    // Given by the creator; the crosshair itself does not use it.
    bool _creatorFlag = false;

protected:
    Crosshair() = default;

private:
    void applyOpacity();

    std::shared_ptr<gx::Sprite> _background;
    std::shared_ptr<gx::Sprite> _fill;
    gx::ProgressTimer* _fillTimer = nullptr;
    float _power = 1;
    float _opacityRatio = 0;
    float _minOpacityRatio = 0;
    float _halfOpacityRatio = 0.4f;
    float _baseScale = 0.9f;
    bool _fadingIn = false;
    bool _fadingToHalf = false;
    bool _pulsing = false;
};
