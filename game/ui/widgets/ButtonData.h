#pragma once

// The record through which a popup or a scene knows one of its buttons: where
// it can be touched (in its drawing node's space), which node draws it, which
// node the press and pulse animations scale, the ids it reports and its
// pressed, held, pulsing and disabled state. It is a node only to share the
// game's creation scheme: invisible and never added to the scene graph.

#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class ButtonData : public QMBase<gx::Node> {
public:
    // Action tags of the animations, reserved for buttons.
    static constexpr int kPulseTag = 877;
    static constexpr int kPressTag = 878;

    // Invisible, enabled, not pulsing; touchRect (-50, -50, 100, 100),
    // extraFlag1 and extraFlag2 1. Null when the node cannot initialise.
    static std::shared_ptr<ButtonData> create();

    ~ButtonData() override;

    // baseScale becomes the animated node's scale (1 without one).
    void setup(const gx::Rect& touchRect, const std::shared_ptr<gx::Node>& graphics,
               const std::shared_ptr<gx::Node>& animatedNode, int buttonId, int subId);
    void setupWithRect(const gx::Rect& touchRect, const std::shared_ptr<gx::Node>& graphics,
                       const std::shared_ptr<gx::Node>& animatedNode, int buttonId);

    void setGraphics(const std::shared_ptr<gx::Node>& node) { graphics = node; }
    void setAnimatedNode(const std::shared_ptr<gx::Node>& node) { animatedNode = node; }
    const std::shared_ptr<gx::Node>& getGraphics() const { return graphics; }

    // Only the record's state: the look is the drawing node's business.
    bool isDisabled() const { return disabled; }
    void disable() { disabled = true; }
    void enable() { disabled = false; }

    // A touch point (world / GL coordinates) inside the touch rectangle,
    // converted into the drawing node's space. False without a drawing node.
    bool containsWorldPoint(const gx::Vec2& point) const;

    void startPulsing();
    void stopPulsing();
    // Scale to 0.9 x baseScale in 0.05 s (once per press).
    void animatePress();
    // Back to baseScale, or back to pulsing; nothing when not pressed.
    void animateRelease();

    bool pressed = false;
    bool disabled = false;
    bool pulsing = false;
    float baseScale = 0;
    std::shared_ptr<gx::Node> graphics;
    std::shared_ptr<gx::Node> animatedNode;
    gx::Rect touchRect;
    int buttonId = 0;
    int subId = 0;
    int extraValue1 = -1;
    int extraValue2 = -1;
    bool held = false;
    bool activeOutsideFrame = false;
    bool takesTouches = true;
    std::string productId;
    std::shared_ptr<void> ownerObject;
    std::string extraText;
    int extraFlag1 = 0;
    int extraFlag2 = 0;

protected:
    ButtonData() = default;

private:
    void runPulse();
};
