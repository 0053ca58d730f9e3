/*
 * Draws hit points as pairs of sprites at one spot, a dark translucent one behind and an orange
 * one in front. Only the front ones go into _dots, so a lost point leaves its dark place showing.
 * setMaxHitPoints has to fill _dots before setHitPoints or refill can show anything.
 */
#include "game/world/stage/HealthBar.h"

#include "engine/actions/ActionInterval.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"

#include <algorithm>

namespace {
// Falls back to a blank sprite, because setMaxHitPoints uses the result without a null test.
std::shared_ptr<gx::Sprite> dotSprite() {
    if (auto dot = QMUtils::createSpriteFromFrame("health_bar_dot.png")) return dot;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}
} // namespace

std::shared_ptr<HealthBar> HealthBar::create() {
    return qm_node_allocator<HealthBar>::create();
}

bool HealthBar::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _dots.clear();
    return true;
}

void HealthBar::setMaxHitPoints(int max) {
    if (_removed || _built) return;
    _built = true;
    _maxHitPoints = _hitPoints = max;
    // An odd maximum rounds up: 13 points give 7 dots.
    _twoPerDot = max >= 13;
    const int n = _twoPerDot ? (max + 1) / 2 : max;
    if (n < 1) return;
    const int perRow = n == 3 || n == 6 || n == 9 ? 3 : 4;
    const bool small = n >= 10;
    const float spacing = small ? 12.0f : 15.0f;
    const int r = std::min(n, perRow);
    const int full = n / r * r;
    for (int i = 0; i < n; ++i) {
        // A short last row is centred by its own count. With 5 dots the first four sit at x 22.5,
        // 7.5, -7.5 and -22.5, and the fifth has k = 1 and x = 0.
        const int k = i < full ? r : n % r;
        const gx::Vec2 at(spacing * (k - 1) / 2 - spacing * (i % k), -spacing * (i / r));
        auto back = dotSprite();
        addChild(back.get());
        back->setColor(gx::Color3B(0, 0, 0));
        back->setPosition(at);
        back->setOpacity(51);
        if (small) back->setScale(0.8f);
        auto front = dotSprite();
        addChild(front.get());
        front->setColor(_twoPerDot ? gx::Color3B(255, 100, 0) : gx::Color3B(255, 150, 0));
        front->setPosition(at);
        front->setScale(small ? 0.6f : 0.75f);
        _dots.push_back(front);
    }
}

void HealthBar::setHitPoints(int hp) {
    if (_removed) return;
    // Counts in dots and rounds up, so a half-used dot stays: 10 and 9 points both keep 5 dots.
    const int target = _twoPerDot ? (hp + (hp > 0 ? 1 : 0)) / 2 : hp;
    if (_hitPoints >= target) {
        // Every dot from the stored value down to the new count shrinks away.
        const int from = std::min(_hitPoints, static_cast<int>(_dots.size()) - 1);
        // Without dots, from is -1 and the loop does not run; negative points stop at dot 0.
        for (int j = from; j >= std::max(target, 0); --j) _dots[j]->runAction(gx::ScaleTo::create(0.15f, 0));
    }
    _hitPoints = hp;
}

void HealthBar::refill() {
    for (const auto& dot : _dots) dot->setScale(0.8f);
    _hitPoints = _maxHitPoints;
}

void HealthBar::removeBar() {
    if (_removed) return;
    _dots.clear();
    _removed = true;
    removeFromParentAndCleanup(true);
}
