// The HUD side of the front effects layer: gun and jetpack effects, the
// throw-trajectory dots, the indicator layer, challenge pointers and caught
// groups.

#include "engine/scene/Sprite.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/objects/MotorCloud.h"
#include "game/world/objects/SmellParticle.h"

#include <GLES2/gl2.h>

#include <algorithm>

// Adds nodes to the effects, smell and indicator layers, and does nothing where the target layer
// is missing. Smell puffs are created with an owner number, and a later target update walks the
// smell layer and passes the new position and owner to each puff. Challenge indicators wait in a
// list that fills at the back and is emptied from the front.
void FrontGraphicsHolder::addMotorCloud(const gx::Vec2& position, const gx::Vec2& emitterVelocity, int mode,
                                        float angle) {
    record("motorCloud", position, angle, mode);
    auto cloud = MotorCloud::create();
    if (!cloud || !_effectsLayer) return;
    _effectsLayer->addChild(cloud.get(), 0);
    cloud->setPosition(position);
    cloud->startWithVelocity(emitterVelocity, angle);
}

void FrontGraphicsHolder::addSmellParticle(const gx::Vec2& position, int owner, bool fromBait, float strength) {
    auto particle = SmellParticle::create(_world, position, gx::Vec2(0, -0.4f), gx::Vec2(), owner, fromBait, strength);
    if (!particle || !_smellLayer) return;
    // The puffs darken what is behind them; the overlay tints them green.
    particle->setBlendFunc(gx::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_COLOR});
    _smellLayer->addChild(particle.get());
    // The puff starts as its own source, until setSmellTargetForOwner gives it another.
    particle->_sourcePosition = position;
}

void FrontGraphicsHolder::setSmellTargetForOwner(const gx::Vec2& target, int owner) {
    if (!_smellLayer) return;
    for (gx::Node* child : _smellLayer->getChildren())
        if (auto* particle = dynamic_cast<SmellParticle*>(child)) particle->updateSourcePosition(target, owner);
}

void FrontGraphicsHolder::buildTrajectoryDots(int count) {
    if (!_itemThrowIndicator) return;
    // Clearing the list alone would leave the old dots hanging on the indicator node.
    for (const auto& dot : _itemThrowIndicatorDots) dot->removeFromParent();
    _itemThrowIndicatorDots.clear();
    // A count of zero or less still gives one dot.
    for (int i = 0; i < std::max(1, count); ++i) {
        auto dot = QMUtils::createSpriteFromFrame("item_throw_indicator.png");
        // A blank sprite stands in for a missing frame, so the list keeps one entry per requested
        // dot.
        if (!dot) dot = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
        _itemThrowIndicator->addChild(dot.get());
        _itemThrowIndicatorDots.push_back(dot);
    }
}

void FrontGraphicsHolder::addIndicatorChild(const std::shared_ptr<gx::Node>& node) {
    if (node && _indicatorLayer) _indicatorLayer->addChild(node.get(), 0);
}

void FrontGraphicsHolder::registerChallengeIndicator(const std::shared_ptr<ChallengeIndicator>& indicator) {
    if (indicator) _challengeIndicators.push_back(indicator);
}

// Returns null when nothing waits. The pointer is copied out before the erase, which destroys the
// list's own copy.
std::shared_ptr<ChallengeIndicator> FrontGraphicsHolder::takeOldestChallengeIndicator() {
    if (_challengeIndicators.empty()) return nullptr;
    std::shared_ptr<ChallengeIndicator> oldest = _challengeIndicators.front();
    _challengeIndicators.erase(_challengeIndicators.begin());
    return oldest;
}
