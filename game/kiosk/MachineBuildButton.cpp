/*
 * Puts a centred row of star sprites on a styled button and swaps their frames between empty and
 * full. initWithStyle makes the row node before it calls setStars, which adds sprites to that node
 * without a null check. setStars rebuilds the row and ends in setFullStars, so the full count
 * always fits the sprites that exist.
 */
#include "game/kiosk/MachineBuildButton.h"

#include "engine/scene/Sprite.h"
#include "game/app/QMUtils.h"
#include "game/app/GameUtils.h"

#include <algorithm>

namespace {
const char* const kEmptyStar = "small_upgrade_star_empty.png";
const char* const kFullStar = "small_upgrade_star_full.png";
const float kStarSpacing = 14;
} // namespace

std::shared_ptr<MachineBuildButton> MachineBuildButton::create(int buttonStyle, int stars) {
    auto button = qm_node_allocator<MachineBuildButton>::create();
    if (!button || !button->initWithStyle(buttonStyle, stars)) return nullptr;
    return button;
}

bool MachineBuildButton::initWithStyle(int buttonStyle, int stars) {
    if (!ButtonGraphics::initWithButtonType(buttonStyle)) return false;
    _starRow = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_starRow) return false;
    // The row sits along the lower edge of the touch area.
    _starRow->setPosition(gx::Vec2(0, touchRect.origin.y + 12));
    (root ? root.get() : static_cast<gx::Node*>(this))->addChild(_starRow.get(), 5);
    setStars(stars);
    return true;
}

void MachineBuildButton::showAsBought() {
    _bought = true;
    setEnabledLook();
}

void MachineBuildButton::setStars(int count) {
    count = std::max(count, 0);
    for (const auto& star : _stars) star->removeFromParent();
    _stars.clear();
    // Centres the row on x = 0: three stars give left = -14 and positions -14, 0 and 14.
    const float left = -(count - 1) * kStarSpacing / 2;
    for (int i = 0; i < count; ++i) {
        auto star = QMUtils::createSpriteFromFrame(kEmptyStar);
        if (!star) continue;
        star->setPosition(gx::Vec2(left + i * kStarSpacing, 0));
        _starRow->addChild(star.get());
        _stars.push_back(star);
    }
    // New sprites start empty, so the earlier full count is applied again, cut to the new length:
    // 3 full stars in a row cut to 2 become 2.
    setFullStars(std::min(_fullStars, count));
}

void MachineBuildButton::setFullStars(int count) {
    _fullStars = std::clamp(count, 0, static_cast<int>(_stars.size()));
    for (size_t i = 0; i < _stars.size(); ++i)
        setSpriteFrameByName(_stars[i], static_cast<int>(i) < _fullStars ? kFullStar : kEmptyStar);
}
