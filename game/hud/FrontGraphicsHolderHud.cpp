// The HUD side of the front effects layer: gun and jetpack effects, the
// throw-trajectory dots, the indicator layer, challenge pointers and caught
// groups.

#include "engine/scene/Sprite.h"
#include "game/hud/ChallengeIndicator.h"
#include "game/hud/FrontGraphicsHolder.h"
#include "game/app/QMUtils.h"

#include <algorithm>

// The emitter's velocity is accepted but not recorded.
void FrontGraphicsHolder::addMotorCloud(const gx::Vec2& position, const gx::Vec2&, int kind, float angle) {
    record("motorCloud", position, angle, kind);
}

// Replaces the whole set of dots: the old ones leave the container before the list lets go of
// them, or they would stay on screen beside the new ones. A count of 0 or less still gives one
// dot. Without a container nothing changes.
void FrontGraphicsHolder::buildTrajectoryDots(int count) {
    if (!_trajectoryContainer) return;
    for (const auto& dot : _trajectoryDots) dot->removeFromParent();
    _trajectoryDots.clear();
    for (int i = 0; i < std::max(1, count); ++i) {
        auto dot = QMUtils::createSpriteFromFrame("item_throw_indicator.png");
        // An empty sprite stands in for a missing picture, so the number of dots stays as asked.
        if (!dot) dot = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
        _trajectoryContainer->addChild(dot.get());
        _trajectoryDots.push_back(dot);
    }
}

void FrontGraphicsHolder::addIndicatorChild(const std::shared_ptr<gx::Node>& node) {
    if (node && _indicatorLayer) _indicatorLayer->addChild(node.get(), 0);
}

void FrontGraphicsHolder::registerChallengeIndicator(const std::shared_ptr<ChallengeIndicator>& indicator) {
    if (indicator) _challengeIndicators.push_back(indicator);
}
