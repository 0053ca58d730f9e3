// Snakes and crabs: they wiggle along the ground, fastest at one end of the
// wiggle, and turn about at cliff edges and when they get stuck.

#include "game/data/save/GameState.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/objects/LevelHazard.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLevelHazardCrawlersPi = 3.14159265f;

struct CrawlerGait {
    float phaseStep;
    float skew;
    float speedPerDegree;
};

CrawlerGait crawlerGait(int kind) {
    if (kind == SnakeHazard) return {0.025f, 10, -0.1f};
    return {0.015f, 6, -0.05f};
}

} // namespace

void LevelHazard::updateGroundCrawler() {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    const CrawlerGait gait = crawlerGait(_kind);

    // 1. Wiggle (held while shocked).
    if (!_shocked) {
        _wigglePhase += factor * gait.phaseStep;
        if (_wigglePhase > 1) _wigglePhase -= 1;
    }
    const float skew = gait.skew * (1 - std::cos(2 * kLevelHazardCrawlersPi * _wigglePhase)) - gait.skew;
    setSkewX(skew);
    // 2. The limit swings with the wiggle.
    const float limit = _maxSpeed + skew * gait.speedPerDegree;

    // 3. Cliffs, every fourth frame.
    const bool cliff = GameState::getInstance()->isFrameInterval(4) && cliffAhead();

    // 4. Stuck or at a cliff: turn about.
    const float x = getPositionX();
    if (cliff || std::fabs(x - _lastMoveX) < 2) {
        _stuckTime += factor;
        if (cliff || _stuckTime > 7) {
            _turning = true;
            _facingRight = !_facingRight;
            _stuckTime = 0;
            _lastMoveX = x;
        }
    } else {
        _lastMoveX = x;
        _stuckTime = 0;
    }

    // 5. Drive.
    b2Vec2 velocity = _body->GetLinearVelocity();
    const float push = std::fabs(velocity.x) < limit ? (_facingRight ? _acceleration : -_acceleration) : 0.0f;

    // 6.
    turnStep(0.3f);

    // 7.
    _body->SetAwake(true);
    if (_shocked) {
        _body->SetLinearVelocity(b2Vec2(0, 0));
        return;
    }
    velocity.x = std::clamp(velocity.x + push, -limit, limit);
    _body->SetLinearVelocity(velocity);
}
