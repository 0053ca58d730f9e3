#pragma once

// The catch button while the droids search (its 160 x 148 box), as the kiosk
// and the homeland show it: the icon over the bar, the bar's time under the
// bar, the caption at the foot at -44, each a few points clear of the next.
// At the button's middle the bar ran across the icon, whose picture reaches
// below the middle; so while the search runs the icon is drawn smaller and a
// little higher. Once zombies are found the bar goes and the found icon
// shows at its own size.

#include "engine/math/Vec2.h"
#include "game/ui/widgets/ButtonGraphics.h"

namespace droid_search_button {

constexpr float kSearchingIconScale = 0.62f;
inline const gx::Vec2 kSearchingIconPosition(0, 42);
// Where the bar's holder stands in the button.
inline const gx::Vec2 kBarPosition(0, 2);
// The time under the bar, far enough for the digits' box to clear the bar's.
inline const gx::Vec2 kTimePosition(0, -21);

// The button's icon made room for the bar.
inline void makeRoomForTheBar(ButtonGraphics& button) {
    if (!button.icon) return;
    button.icon->setScale(kSearchingIconScale);
    button.icon->setPosition(kSearchingIconPosition);
}

} // namespace droid_search_button
