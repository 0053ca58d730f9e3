/*
 * Turns two bone sprites so that the end of the lower one follows a target point. Each update
 * eases the effector toward the target, solves both joint angles from the triangle formed by the
 * two lengths and the root-to-effector distance, and writes them to the sprites. The easing ratio
 * can itself be tweened through the action callback.
 */
#include "game/zombies/IKSystem.h"

#include "engine/actions/ActionTween.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<IKSystem> IKSystem::create(const std::shared_ptr<gx::Sprite>& upper,
                                           const std::shared_ptr<gx::Sprite>& lower, float upperLen, float lowerLen,
                                           float bend) {
    auto chain = qm_node_allocator<IKSystem>::create();
    if (!chain) return nullptr;
    chain->upperBone = upper;
    chain->lowerBone = lower;
    chain->upperLength = std::max(0.0f, upperLen);
    chain->lowerLength = std::max(0.0f, lowerLen);
    chain->bendSign = bend < 0 ? -1.0f : 1.0f;
    if (upper && !upper->getParent()) chain->addChild(upper.get());
    if (lower && upper && !lower->getParent()) upper->addChild(lower.get());
    if (lower) lower->setPosition(upperLen, 0);
    return chain;
}

bool IKSystem::init() {
    scheduleUpdate();
    return true;
}

void IKSystem::update(float) {
    if (active && enabled) solve();
}

void IKSystem::solve() {
    const gx::Vec2 root = getPosition();
    // The first solve jumps straight to the target, since easing from the default point would
    // sweep the limb across.
    if (!_effectorPlaced) {
        effector = target;
        _effectorPlaced = true;
    } else {
        // The ratio applies per call, not per second: at 0.25 a gap of 100 points shrinks to 75,
        // then 56.25.
        const float r = std::min(1.0f, std::max(0.0f, smoothingRatio));
        effector = effector + (target - effector) * r;
    }
    gx::Vec2 d = effector - root;
    float dist = d.length();
    // Written as a negated comparison so that a NaN distance also keeps the last pose.
    if (!(dist > 1e-4f) || !std::isfinite(dist)) return;
    const float a = upperLength, b = lowerLength;
    // The distance is kept just inside what the two lengths can span, so the triangle never goes
    // fully flat: with 50 and 50, a target 200 away is solved as 99.9999.
    const float reach = std::max(1e-4f, std::min(dist, a + b - 1e-4f));
    const float minReach = std::fabs(a - b) + 1e-4f;
    const float c = std::max(reach, minReach);
    // Law of cosines: the angle at the root between the target line and the
    // upper bone, and the bend at the middle joint.
    const float cosRoot = std::max(-1.0f, std::min(1.0f, (a * a + c * c - b * b) / (2 * a * c)));
    // Lengths 50 and 50 at distance 60 give cosRoot 0.6 (53.13 degrees) and cosMid 0.28 (73.74
    // degrees), so the lower bone turns 180 - 73.74 = 106.26 degrees back.
    const float cosMid = std::max(-1.0f, std::min(1.0f, (a * a + b * b - c * c) / (2 * a * b)));
    const float toTarget = std::atan2(d.y, d.x);
    const float upper = toTarget + bendSign * std::acos(cosRoot);
    const float mid = -bendSign * (float(M_PI) - std::acos(cosMid));
    // Engine rotations are clockwise degrees.
    upperAngle = -upper * 180.0f / float(M_PI);
    lowerAngle = -mid * 180.0f / float(M_PI);
    if (upperBone) upperBone->setRotation(upperAngle);
    if (lowerBone) lowerBone->setRotation(lowerAngle);
}

void IKSystem::tweenSmoothingRatio(float to, float seconds) {
    stopAllActions();
    runAction(gx::ActionTween::create(seconds, "smoothingRatio", smoothingRatio, to));
}

void IKSystem::updateTweenAction(float value, const std::string& key) {
    if (key == "smoothingRatio") smoothingRatio = value;
}
