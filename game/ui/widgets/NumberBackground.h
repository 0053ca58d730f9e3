#pragma once

// The rounded, half-transparent plate behind counters and prices: a left end
// cap, the same cap mirrored on the right and a one-image slice stretched
// between them. It grows to the right of its origin (alignment 0), around it
// (1) or to the left (2).
//
// Fourteen kinds pick the images of the level HUD (0, 1), the world map (2),
// the general HUD (3 small, 4 small with the caps inside the asked width,
// 5 medium, 7 special order), the kiosk (6, 10, 11) and popups (8, 9, 12,
// 13). Any other kind draws as kind 0.

#include "game/core/shell/Allocators.h"

#include "engine/scene/Sprite.h"

#include <memory>
#include <utility>

class NumberBackground : public QMBase<gx::Sprite> {
public:
    // Empty when the sheet's placeholder frame is not loaded.
    static std::shared_ptr<NumberBackground> create(int kind, int alignment, float width);

    void setWidth(float width);
    // Slice width plus both caps, and the caps' share.
    std::pair<float, float> getTotalWidth() const;
    // Opacity of the three parts: the whole part of ratio x 255.
    void setOpacityRatio(float ratio);

    int getAlignment() const { return _alignment; }
    float getInnerWidth() const { return _innerWidth; }
    gx::Sprite* getLeftCap() const { return _leftCap.get(); }
    gx::Sprite* getRightCap() const { return _rightCap.get(); }
    gx::Sprite* getSlice() const { return _slice.get(); }

private:
    bool initWithKind(int kind, int alignment, float width);

    int _alignment = 0;
    std::shared_ptr<gx::Sprite> _leftCap;
    std::shared_ptr<gx::Sprite> _rightCap;
    std::shared_ptr<gx::Sprite> _slice;
    float _sliceWidth = 0;
    float _innerWidth = 0;
    bool _widthIncludesCaps = false;
    float _capWidth = 0;
};
