#pragma once

// The button under a squeezing machine: locked (the player level at which the
// machine unlocks), buyable (a buy caption) or bought (the machine's upgrade
// level as a row of small stars beside an upgrade icon). Type 12 is the
// kiosk's; the droid popup uses 13 and 14 (14: no icon, stars centred) to
// show counts as stars.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <memory>
#include <vector>

namespace gx {
class Sprite;
}
class ScalableBgSprite;
class TextContainer;

class MachineBuildButton : public ButtonGraphics {
public:
    static std::shared_ptr<MachineBuildButton> create(int buttonType, int starCount);
    ~MachineBuildButton() override;

    void initWithButtonType(int buttonType, int starCount);
    void setStars(int count);
    // Full star i shows when i < level; the empty ones stay beneath.
    void setLevel(int level);
    void showAsLocked(int playerLevel);
    void showAsBuyable();
    void showAsBought();

    const std::vector<std::shared_ptr<gx::Sprite>>& getFullStars() const { return fullStars; }
    const std::vector<std::shared_ptr<gx::Sprite>>& getEmptyStars() const { return emptyStars; }

    int buttonType = 0;
    std::vector<std::shared_ptr<gx::Sprite>> fullStars;
    std::vector<std::shared_ptr<gx::Sprite>> emptyStars;
    std::shared_ptr<TextContainer> lockText;
    std::shared_ptr<TextContainer> buyCaption;
    std::shared_ptr<ScalableBgSprite> lockBackdrop;
    std::shared_ptr<gx::Sprite> upgradeIcon;
    gx::Size backdropSize;
    float starSpacing = 0;
    float starOffsetX = 0;
    // Where the kiosk rests the button, and the machine's floor.
    gx::Vec2 homePosition;
    int floor = 0;

protected:
    MachineBuildButton() = default;

private:
    void addStarPair(float x, float scaleX);
};
