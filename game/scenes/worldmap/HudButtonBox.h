#pragma once

// Where a world-map HUD button's picture reaches, for laying the HUD out
// against the screen's edges.

#include "engine/math/Geometry.h"
#include "game/ui/widgets/ButtonGraphics.h"

// The box a HUD button draws around its position: a box button draws its box
// 12 points larger than its touch rectangle (ButtonGraphics::layoutForSize),
// any other button within its touch rectangle.
inline gx::Rect hudButtonDrawnRect(const ButtonGraphics& button) {
    constexpr float kBoxPad = 12;
    const gx::Rect& touch = button.touchRect;
    if (!button.face || !button.background) return touch;
    return gx::Rect(touch.origin.x - kBoxPad / 2, touch.origin.y - kBoxPad / 2, touch.size.width + kBoxPad,
                    touch.size.height + kBoxPad);
}
