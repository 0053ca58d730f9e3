#pragma once

// A small speech bubble: a wrapped text in a dark box with an arrow that points
// at the spot the bubble explains. The bubble's position is that spot; the
// direction says on which side of it the box lies. It is invisible (its frame
// at scale 0) until animateIn, and animateOut shrinks it and removes it from
// its parent. It handles no touches.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupServices.h"

#include <memory>
#include <string>

class ScalableBgSprite;
class TextContainer;

class UIHintBubble : public QMBase<gx::Sprite> {
public:
    // Directions: 0 box below the point, 1 above it, 2 above with the arrow
    // on the left edge, 3 left of the point, 4 right of and below it, 5 left
    // of and below it; any other value draws as 1. Null when init fails.
    static std::shared_ptr<UIHintBubble> createWithText(const std::string& text, int direction);

    // Text area 240 x 140 (content kind 1) or 300 x 200 (kind 2); the height
    // grows with a text that needs more.
    virtual bool initWithText(const std::string& text, int direction);
    // not called in play: the design gives it no caller: every bubble uses the small text
    virtual bool initWithTextLarge(const std::string& text, int direction);
    bool init() override;

    // Back-ease-out scale of the frame to 1 in 0.2 s.
    void animateIn();
    // Stops the opening, shrinks the frame to 0 in 0.15 s (back ease-in) and
    // removes the bubble from its parent.
    void animateOut();

    // The factory the popup base uses for its hint bubbles (the kind is the
    // direction).
    static std::shared_ptr<PopupHintBubble> createForPopup(const std::string& text, int kind);

    int getContentKind() const { return _contentKind; }
    int getDirection() const { return _direction; }
    const std::string& getText() const { return _text; }
    // The text area; the box is 12 points larger each way.
    float getTextAreaWidth() const { return _width; }
    float getTextAreaHeight() const { return _height; }
    gx::Sprite* getFrame() const { return _frame.get(); }
    gx::Sprite* getBody() const { return _body.get(); }
    gx::Sprite* getArrow() const { return _arrow.get(); }
    TextContainer* getTextLabel() const { return _label.get(); }
    ScalableBgSprite* getBackgroundLayer() const { return _background.get(); }
    ScalableBgSprite* getBorderLayer() const { return _border.get(); }
    ScalableBgSprite* getShineLayer() const { return _shine.get(); }

protected:
    UIHintBubble() = default;

private:
    void addLayers();
    void placeBodyAndArrow();

    int _contentKind = 0;
    std::shared_ptr<gx::Sprite> _body;
    std::shared_ptr<gx::Sprite> _frame;
    std::string _text;
    float _width = 0;
    float _height = 0;
    int _direction = 0;
    std::shared_ptr<TextContainer> _label;
    std::shared_ptr<gx::Sprite> _arrow;
    std::shared_ptr<ScalableBgSprite> _background;
    std::shared_ptr<ScalableBgSprite> _border;
    std::shared_ptr<ScalableBgSprite> _shine;
};
