#pragma once

// A button with a row of small upgrade stars under its caption: the shortcut
// buttons of the droid popup's equipment rolls (style 13 upgrade, 14
// accessories) show how far an item is upgraded, or how many accessories are
// owned, as full stars of all. The kiosk's machine build buttons are the same
// button with its own bought state.

#include "game/ui/ButtonGraphics.h"

#include <memory>
#include <vector>

namespace gx {
class Sprite;
}

class MachineBuildButton : public ButtonGraphics {
public:
    // Null when the button cannot initialise.
    static std::shared_ptr<MachineBuildButton> create(int buttonStyle, int stars);
    bool initWithStyle(int buttonStyle, int stars);
    // The bought state: the button's own colour, no price.
    void showAsBought();
    bool isShownAsBought() const { return _bought; }
    // A row of n empty stars under the caption.
    void setStars(int count);
    // The first n stars full, the others empty.
    void setFullStars(int count);
    int getStarCount() const { return static_cast<int>(_stars.size()); }
    int getFullStarCount() const { return _fullStars; }

protected:
    MachineBuildButton() = default;

private:
    std::shared_ptr<gx::Node> _starRow;
    std::vector<std::shared_ptr<gx::Sprite>> _stars;
    int _fullStars = 0;
    bool _bought = false;
};
