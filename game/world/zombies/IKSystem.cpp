/*
 * Poses the limb with the law of cosines. Once addJoint has been given both bones, each update
 * picks a point part of the way to _target by smoothingRatio, limits the distance to what the two
 * lengths can span, and turns the triangle's angles into sprite rotations. The bones are held
 * weakly, so solve and getEndPosition fetch both anew and give up when either is gone.
 */
#include "game/world/zombies/IKSystem.h"

#include "engine/actions/ActionTween.h"

#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;

// The cosine of a law-of-cosines angle. Rounding at full reach or full fold
// may put an exact ±1 a few ulps outside the domain; those are taken as ±1.
// Anything further out stays outside and gives no angle.
float cosineWithinRounding(float value) {
    constexpr float kRounding = 1e-5f;
    if (value > 1.0f && value <= 1.0f + kRounding) return 1.0f;
    if (value < -1.0f && value >= -1.0f - kRounding) return -1.0f;
    return value;
}

// Sprite rotation runs clockwise while y points up, hence the negated sine: 90 degrees and length
// 10 give (0, -10).
gx::Vec2 ikAlong(float degrees, float length) {
    return gx::Vec2(std::cos(degrees * kRadiansPerDegree) * length, std::sin(-degrees * kRadiansPerDegree) * length);
}

} // namespace

std::shared_ptr<IKJoint> IKJoint::create(const std::shared_ptr<gx::Node>& bone, bool bendCounterClockwise,
                                         float length) {
    auto joint = qm_node_allocator<IKJoint>::create();
    if (!joint) return nullptr;
    joint->_bone = bone;
    joint->_bendCounterClockwise = bendCounterClockwise;
    joint->_length = length;
    return joint;
}

std::shared_ptr<IKSystem> IKSystem::create() {
    return qm_node_allocator<IKSystem>::create();
}

IKSystem::~IKSystem() {
    if (_updateScheduled) unscheduleUpdate();
    _smoothingTween.reset();
    _lowerJoint.reset();
    _upperJoint.reset();
}

bool IKSystem::init() {
    if (!gx::Sprite::initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    smoothingRatio = 1.0f;
    _frozen = false;
    setVisible(false);
    return true;
}

void IKSystem::addJoint(const std::shared_ptr<gx::Node>& bone, bool bendCounterClockwise, float length) {
    // The joints are told apart by call order alone. If creating one fails its slot stays empty,
    // and the next call fills that same slot.
    if (!_upperJoint) {
        _upperJoint = IKJoint::create(bone, bendCounterClockwise, length);
        return;
    }
    if (_lowerJoint) return;
    _lowerJoint = IKJoint::create(bone, bendCounterClockwise, length);
    if (!_lowerJoint) return;
    _totalLength = _upperJoint->_length + _lowerJoint->_length;
    _active = true;
    scheduleUpdateWithPriority(1);
    _updateScheduled = true;
}

void IKSystem::tweenSmoothingRatio(float to, float duration) {
    // Two tweens running at once would both write smoothingRatio, so the old one goes first. The
    // new one starts from the value reached so far, without a jump.
    stopAllActions();
    auto tween = qm_node_allocator<gx::ActionTween>::hold(
        gx::ActionTween::create(duration, "smoothingRatio", smoothingRatio, to));
    _smoothingTween = tween;
    if (tween) runAction(tween.get());
}

void IKSystem::update(float) {
    if (_active) solve();
}

// The key has to match the string given to the tween in tweenSmoothingRatio; other keys are
// ignored.
void IKSystem::updateTweenAction(float value, const std::string& key) {
    if (key == "smoothingRatio") smoothingRatio = value;
}

gx::Vec2 IKSystem::getEndPosition() const {
    if (!_upperJoint || !_lowerJoint) return gx::Vec2::ZERO;
    const auto upper = _upperJoint->getBone();
    const auto lower = _lowerJoint->getBone();
    if (!upper || !lower) return gx::Vec2::ZERO;
    const float l2 = _lowerJoint->_length;
    if (lower->getParent() == upper.get()) {
        // Hung on the upper bone: its rotation is relative to it.
        const float r1 = upper->getRotation();
        return upper->getPosition() + ikAlong(r1, _upperJoint->_length) + ikAlong(r1 + lower->getRotation(), l2);
    }
    // With a shared parent the lower bone already sits at the upper bone's end, placed there by
    // the last solve, so only its own length is added.
    return lower->getPosition() + ikAlong(lower->getRotation(), l2);
}

void IKSystem::solve() {
    if (_frozen || !_upperJoint || !_lowerJoint) return;
    const auto upper = _upperJoint->getBone();
    const auto lower = _lowerJoint->getBone();
    if (!upper || !lower) return;

    gx::Vec2 p = _target;
    if (smoothingRatio < 1.0f) {
        const gx::Vec2 end = getEndPosition();
        // With a ratio of 0.1 and the end 50 away from a still target, this frame aims 5 closer,
        // the next 4.5, so the limb slows as it arrives.
        p = end + (_target - end) * smoothingRatio;
    }
    const float l1 = _upperJoint->_length;
    const float l2 = _lowerJoint->_length;
    const gx::Vec2 b = upper->getPosition();
    float d = b.distance(p);
    // Lengths 30 and 20 span distances from 10 to 50. A target at 60 is pulled in to 50; one at 5
    // is solved as if at 11, just short of a full fold, and keeps its direction.
    if (d > _totalLength) {
        p = b + (p - b).getNormalized() * _totalLength;
        d = _totalLength;
    } else if (d < std::fabs(l1 - l2)) {
        d = std::fabs(l1 - l2) + 1.0f;
    }

    // a is the angle at the upper joint between the upper bone and the line to the target, e the
    // inner angle between the two bones, phi the direction of the target.
    const float a = std::acos(cosineWithinRounding((l1 * l1 + d * d - l2 * l2) / (l1 * 2.0f * d)));
    const float e = std::acos(cosineWithinRounding((l1 * l1 + l2 * l2 - d * d) / (2.0f * l1 * l2)));
    const float phi = std::atan2(p.y - b.y, p.x - b.x);
    // A bone of no length, a target off the number line or a broken cosine
    // give no angle: the limb keeps its pose this frame.
    if (!std::isfinite(a) || !std::isfinite(e) || !std::isfinite(phi)) return;

    // Lengths 3 and 4 with a target 5 to the right give a = 53.13 and e = 90 degrees. Bending
    // counter-clockwise, r1 = -53.13 and r2 = 36.87: the upper bone ends at (1.8, 2.4) and the
    // lower one comes back down to (5, 0). The other branch mirrors this below the line.
    float r1, r2;
    if (_upperJoint->_bendCounterClockwise) {
        r1 = (a + phi) * -kDegreesPerRadian;
        r2 = 180.0f - (e * kDegreesPerRadian - r1);
    } else {
        r1 = (a - phi) * kDegreesPerRadian;
        r2 = e * kDegreesPerRadian + r1 + 180.0f;
    }
    upper->setRotation(r1);
    // A child's rotation adds to its parent's, so r1 is taken off again. Its position counts from
    // the parent's corner, not from its anchor, so the anchor is added to the bone length.
    if (lower->getParent() == upper.get()) {
        lower->setRotation(r2 - r1);
        lower->setPosition(upper->getAnchorPointInPoints() + gx::Vec2(l1, 0));
        return;
    }
    lower->setRotation(r2);
    lower->setPosition(b + ikAlong(r1, l1));
}
