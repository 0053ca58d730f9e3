// The auto aim: every frame the level picks the zombie each shooter's gun
// points at and works out the gun's angle. A harpoon leads its target by the
// flight time and is raised for long flights; the other guns lift their aim
// toward the edge of the range.

#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/level/Level.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// How far the other guns look ahead of a moving target (seconds), and the
// distance in front of the shooter over which the lead grows to full.
constexpr float kLeadTime = 0.3f;
constexpr float kLeadMargin = 100.0f;

bool isHarpoon(int weapon) {
    return weapon == 0 || weapon == 1 || weapon == 2;
}

float heightOf(const Zombie& zombie) {
    return zombie._bodyHeight;
}

} // namespace

float Level::autoAimRangeFromTuning() {
    auto debug = DebugVariables::getInstance();
    const float steps = debug ? float(debug->harpoonRopeSegments) : 10.0f;
    const float stepSize = debug ? debug->ropeSegmentLength : 0.5f;
    return std::clamp(steps * stepSize * 2 * kPointsPerMeter + 200, 400.0f, 700.0f);
}

void Level::updateAutoAimTarget() {
    _autoAimRange = autoAimRangeFromTuning();
    auto player = getPlayer();
    if (!player) {
        _autoAimTarget.reset();
        return;
    }
    const gx::Vec2 at = player->getPosition();
    float best = _autoAimRange;
    std::shared_ptr<Zombie> chosen;
    for (const auto& zombie : _zombies) {
        if (!zombie || zombie->_harpooned || zombie->_immobilized || zombie->_dead) continue;
        const gx::Vec2 z = zombie->getPosition();
        const bool inFront = player->_facingRight ? z.x > at.x : z.x < at.x;
        // Strictly nearer: of two at the same distance the earlier stays.
        const float d = z.distance(at);
        if (inFront && d < best && hasLineOfSightToZombie(zombie)) {
            chosen = zombie;
            best = d;
        }
    }
    _autoAimTarget = chosen;
    if (chosen) {
        player->_aimTargetPosition = chosen->getPosition();
        player->_aimTargetHeight = heightOf(*chosen);
    } else {
        player->_aimTargetPosition = gx::Vec2(-10000, -10000);
    }
}

void Level::runAutoAim(const std::shared_ptr<HumanoidWithGuns>& shooter) {
    if (!shooter) return;
    updateAutoAimTarget();
    const std::shared_ptr<Zombie> target = _autoAimTarget;
    if (!target) {
        shooter->assistedAimAngle = -1;
        _harpoonAimPoint = gx::Vec2(-10000, 0);
        return;
    }
    int weapon = shooter->currentWeaponId;
    if (auto* player = dynamic_cast<Player*>(shooter.get()))
        if (auto controls = player->getControls()) weapon = controls->getCurrentWeaponId();
    const b2Body* body = target->_mainBody;
    const gx::Vec2 t = body ? metersToPixels(body->GetPosition().x, body->GetPosition().y) : target->getPosition();
    const gx::Vec2 v = body ? gx::Vec2(body->GetLinearVelocity().x, body->GetLinearVelocity().y) : gx::Vec2(0, 0);
    const gx::Vec2 s = shooter->getPosition();
    const float d = target->getPosition().distance(s);
    const float height = heightOf(*target);
    float degrees;
    if (isHarpoon(weapon)) {
        auto debug = DebugVariables::getInstance();
        const float baseFactor = debug ? debug->harpoonBaseSpeed : 1.3f;
        const float chargeFactor = debug ? debug->harpoonChargeSpeed : 0.8f;
        const float speed = (baseFactor * 20 + shooter->shotPower * 20 * chargeFactor) * kPointsPerMeter;
        const float flight = speed > 0 ? d / speed : 0.0f;
        _harpoonAimPrediction = t + v * (flight * kPointsPerMeter);
        // The first aim after a reset takes the prediction; later ones lag.
        if (_harpoonAimPoint.x == -10000)
            _harpoonAimPoint = _harpoonAimPrediction;
        else
            _harpoonAimPoint += (_harpoonAimPrediction - _harpoonAimPoint) * 0.3f;
        // Only the flight time above the threshold raises the aim.
        const float threshold = debug ? debug->aimLeadThreshold : 0.2f;
        const float scale = debug ? debug->aimLeadScale : 260.0f;
        const float lift = flight > threshold ? (flight - threshold) * scale : 0.0f;
        degrees =
            std::atan2(_harpoonAimPoint.y + height * 0.3f + lift - s.y, _harpoonAimPoint.x - s.x) * kRadiansToDegrees;
    } else {
        const float liftStart = shooter->getWeaponRangeThreshold();
        const float span = _autoAimRange - liftStart;
        const float lift = d > liftStart && span > 0 ? shooter->getWeaponRangeFactor() * (d - liftStart) / span : 0.0f;
        // No lead within the margin ahead of the shooter, full lead from
        // twice the margin on; a target behind is aimed at where it is.
        const float ahead = shooter->_facingRight ? t.x - s.x : s.x - t.x;
        const float f = std::clamp((ahead - kLeadMargin) / kLeadMargin, 0.0f, 1.0f);
        const gx::Vec2 lead = v * (f * kPointsPerMeter * kLeadTime);
        degrees = std::atan2(t.y + lead.y + height * 0.7f + lift - s.y, t.x + lead.x - s.x) * kRadiansToDegrees;
    }
    shooter->assistedAimAngle = degrees;
}
