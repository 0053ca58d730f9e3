#pragma once

// The node that draws one button from its type (see ButtonCatalogue.h): a box
// or round background with border and shine, an icon and a hidden second icon,
// and a caption from the text table. It tells its owner where it can be
// touched (touchRect, centred on the origin) and which child the press and
// pulse animations scale (root); the owner hands both to a ButtonData.

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <functional>
#include <memory>
#include <string>

class ScalableBgSprite;
class TextContainer;
namespace gx {
class Sprite;
}

class ButtonGraphics : public QMBase<gx::Node> {
public:
    // Null only when the node cannot initialise.
    static std::shared_ptr<ButtonGraphics> create(int buttonType);
    static gx::Color3B getGreenTextColor() { return gx::Color3B(0, 150, 0); }

    // The small icon of the gift pack on offer, or an empty name when none is
    // on sale; the shop's catalogue installs it. Type 7 shows it.
    static void setGiftPackIconSource(std::function<std::string()> source);

    virtual bool initWithButtonType(int buttonType);
    void update(float dt) override;

    virtual void setDisabledLook();
    virtual void setEnabledLook();

    // The text is shown as given (already looked up).
    void setText(const std::string& text);
    void setOpacityRatio(float ratio);
    // The fill's colour; the type's own colour (buttonColor) stays.
    void setButtonColor(const gx::Color3B& colour);
    void showDisabledIcon();
    void showNormalIcon();
    void hideSecondaryIcon();
    void showSecondaryIcon();
    // Leaves an invisible button with its touch area.
    void hideFrame();
    // Background and border 12 points larger than the size, the shine over
    // the upper 40 % plus 24 points.
    void layoutForSize(float width, float height);

    int buttonType = 0;
    std::shared_ptr<ScalableBgSprite> shine;
    std::shared_ptr<ScalableBgSprite> border;
    std::shared_ptr<ScalableBgSprite> background;
    std::shared_ptr<gx::Sprite> secondaryIcon;
    std::shared_ptr<gx::Sprite> roundBackground;
    float shineOpacity = 0.25f;
    std::shared_ptr<TextContainer> altCaption;
    std::shared_ptr<TextContainer> caption;
    gx::Rect touchRect;
    std::shared_ptr<gx::Node> root;
    gx::Color3B buttonColor;
    std::shared_ptr<gx::Node> iconHolder;
    std::shared_ptr<gx::Sprite> icon;
    std::shared_ptr<gx::Node> captionHolder;
    std::string name;

protected:
    ButtonGraphics() = default;
};
