#pragma once

// A box of any size drawn from nine small images "<base>_1.png" .. "_9.png":
// four corners that keep their size, four edges stretched along one axis and
// a centre stretched along both. The box is centred on the node's origin.
//
// Variants: an overlay image (a gradient) replaces the middle and bottom rows
// and is stretched over the box, and a fill mode shows the box only from its
// left side up to a ratio of its width (progress bars).

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ScalableBgSprite : public QMBase<gx::Sprite>, public gx::ActionTweenDelegate {
public:
    // Null only when the sprite cannot be initialised. A missing part or
    // overlay frame leaves that piece out.
    static std::shared_ptr<ScalableBgSprite> createWithOverlay(const std::string& name, const std::string& overlayName,
                                                               float width, float height, float cornerSize,
                                                               float overlayInset);
    static std::shared_ptr<ScalableBgSprite> create(const std::string& name, float width, float height,
                                                    float cornerSize, float overlayInset);
    // The dark plate a small light label or mark stands on where what lies
    // behind it is busy or as light as the label.
    static std::shared_ptr<ScalableBgSprite> createDarkPlate(float width, float height, float cornerSize);

    void update(float dt) override;
    // Keeps the value of the key "_opacityTweenValue"; applied every frame
    // while tweenActive is set.
    void updateTweenAction(float value, const std::string& key) override;

    // Lays the parts out for a size, made even (101 x 57 draws as 102 x 58).
    // The creation size that the fill reads stays as it was.
    void setSize(float width, float height);
    // Opacity ratio * 255 (truncated) on every part and the overlay.
    void setOpacityRatio(float ratio);
    void setColor(const gx::Color3B& colour) override;
    // Shows the box from its left side up to ratio (0..1) of its creation
    // width; the node stays in fill mode afterwards.
    void setFillRatio(float ratio);

    // Part n (1..9, reading order) or null when it was not built.
    gx::Sprite* getPart(int n) const { return (n >= 1 && n <= 9) ? parts[n - 1].get() : nullptr; }

    std::array<std::shared_ptr<gx::Sprite>, 9> parts;
    std::array<gx::Vec2, 9> partPositions;
    std::shared_ptr<gx::Node> fillMarker;
    std::shared_ptr<gx::Sprite> overlay;
    gx::Vec2 overlayPosition;
    float cornerSize = 0;
    float overlayInset = 0;
    bool hasOverlay = false;
    float overlayWidth = 0;
    float overlayHeight = 0;
    uint8_t tweenOpacity = 0;
    float width = 0;
    float height = 0;
    bool tweenActive = false;
    float fillEndX = 0;

protected:
    ScalableBgSprite() = default;

private:
    void build(const std::string& name, const std::string& overlayName);
};
