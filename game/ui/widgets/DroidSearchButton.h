#pragma once

// The catch button while the droids search (its 160 x 148 box), as the kiosk
// and the homeland show it: the icon over the bar, the bar's time under the
// bar, the caption at the foot at -44, each a few points clear of the next.
// At the button's middle the bar ran across the icon, whose picture reaches
// below the middle; so while the search runs the icon is drawn smaller and a
// little higher. Once zombies are found the bar goes and the found icon
// shows at its own size.

#include "engine/math/Vec2.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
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

// A search just set off has done nothing yet, and its bar stood empty: a
// dark track that read as a bar with nothing in it rather than a search
// under way. The fill's rounded start always shows while the search runs,
// under the bar's own fill, so the bar reads as progress from the moment
// the droid sets out; the bar's percentage stays the search's own.
constexpr float kLeadPercent = 7;

// Adds that lead to the bar's holder, from the fill's frame at the scales
// the bar's fill is drawn at; call it before the bar's own fill is added.
inline void addLeadOfTheFill(gx::Node& holder, float frameScale, float barScale) {
    auto full = QMUtils::createSpriteFromFrame("button_droid_progress_full.png");
    if (!full) return;
    full->setScale(frameScale);
    auto lead = qm_node_allocator<gx::ProgressTimer>::hold(gx::ProgressTimer::create(full.get()));
    if (!lead) return;
    lead->setType(gx::ProgressTimer::Type::BAR);
    lead->setMidpoint(gx::Vec2(0, 0.5f));
    lead->setBarChangeRate(gx::Vec2(1, 0));
    lead->setPercentage(kLeadPercent);
    lead->setScale(barScale);
    holder.addChild(lead.get());
}

} // namespace droid_search_button
