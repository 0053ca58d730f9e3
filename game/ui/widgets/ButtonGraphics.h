#pragma once

// The node that draws one button from its type (see ButtonCatalogue.h): a box
// or round background with border and shine, an icon and a hidden second icon,
// and a caption from the text table. It tells its owner where it can be
// touched (touchRect, centred on the origin) and which child the press and
// pulse animations scale (root); the owner hands both to a ButtonData.
//
// A box button's glass, fill, border and shine are drawn as one prepared picture
// (ButtonFace): 36 blended quads per button cost a software renderer more
// than the one textured quad that shows them composed.

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScalableBgSprite;
class TextContainer;
namespace gx {
class RenderTexture;
class Renderer;
class Sprite;
} // namespace gx

// Draws its children (the box layers, in their order) through an off-screen
// picture of their pixel size: composed when anything they show changes
// (visibility, place, size, colour, opacity, including what a parent cascades
// down), and otherwise shown as it is, so the layers cost one quad a frame.
// The picture is premultiplied and cleared to transparent, so showing it
// equals drawing the layers one over another.
class ButtonFace : public QMBase<gx::Node> {
public:
    static std::shared_ptr<ButtonFace> create();
    ~ButtonFace() override;

    void visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) override;
    using gx::Node::visit;

    // How many times the picture has been composed.
    int getComposeCount() const { return composeCount; }
    // Null until the first visit that had something to show.
    gx::RenderTexture* getPicture() const { return picture; }

protected:
    ButtonFace() = default;

private:
    // Everything about the children that changes their pixels.
    void readLook(std::vector<float>& look) const;
    void compose(gx::Renderer* renderer);
    // True when the last compose was queued and the renderer emptied its
    // queues without drawing it.
    bool composeWasDropped(gx::Renderer* renderer) const;
    // Whether the picture, drawn where this node is now, puts each of its
    // pixels on one of the window's.
    bool landsOnPixels() const;

    gx::RenderTexture* picture = nullptr;
    int pictureWidth = 0;
    int pictureHeight = 0;
    float pictureScale = 0;
    std::vector<float> composedLook;
    std::vector<float> lookNow;
    bool hasPixels = false;
    int composeCount = 0;
    // The picture's count of drawn passes once the last compose has run, and
    // the renderer's count of emptied queues it was queued under.
    unsigned awaitedPasses = 0;
    unsigned queuedUnder = 0;
    // The picture's sampling: smooth, or its nearest pixel.
    bool pictureSmooth = false;
};

class ButtonGraphics : public QMBase<gx::Node> {
public:
    // Null only when the node cannot initialise.
    static std::shared_ptr<ButtonGraphics> create(int buttonType);
    static gx::Color3B getGreenTextColor() { return gx::Color3B(0, 150, 0); }

    // The small icon of the gift pack on offer, or an empty name when none is
    // on sale; the shop's catalogue installs it. Type 7 shows it.
    static void setGiftPackIconSource(std::function<std::string()> source);
    // The opaque glass a box's fill lies on, width x height as the fill: laid
    // under a panel cut from the fill ("generic_button_bg") at a part-clear
    // tint, it keeps whatever is behind the panel from showing through.
    static std::shared_ptr<ScalableBgSprite> createGlass(float width, float height);
    // A plate of the buttons' look in one colour and opacity, laid on the
    // solid glass: the tinted fill alone is part-clear, and what lies
    // behind the plate would show through its words. The glass hangs under
    // the fill, so the plate moves, shows and hides as one node.
    static std::shared_ptr<ScalableBgSprite> createSolidPlate(float width, float height, const gx::Color3B& colour,
                                                              float opacity);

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
    // Box buttons: the opaque block under the fill ("generic_button_glass"),
    // so that nothing behind the button shows through a part-clear fill.
    std::shared_ptr<ScalableBgSprite> glass;
    // The box layers' parent in root, drawing them as one picture; null for
    // the other backgrounds.
    std::shared_ptr<ButtonFace> face;
    std::shared_ptr<gx::Sprite> secondaryIcon;
    std::shared_ptr<gx::Sprite> roundBackground;
    // Round buttons: the opaque disc under roundBackground.
    std::shared_ptr<gx::Sprite> roundGlass;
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
