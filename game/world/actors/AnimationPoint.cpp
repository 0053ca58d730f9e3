/*
 * Places a node on a path of timed keys, joined by straight lines or quadratic curves. Each
 * advance steps the phase, wraps it or bounces it at the ends, asks pathPoint for the point there,
 * then applies pathScale and basePosition. A tween may also write the phase through
 * updateTweenAction, but the node itself moves only at the next advance. The three key lists are
 * checked against each other in pathPoint, not when they are set.
 */
#include "game/world/actors/AnimationPoint.h"

#include "engine/base/Log.h"

#include <cmath>

std::shared_ptr<AnimationPoint> AnimationPoint::create(const gx::Vec2& basePosition, bool pingPong, float startPhase) {
    auto* object = new (std::nothrow) qm_node_allocator<AnimationPoint>();
    if (!object) return nullptr;
    std::shared_ptr<AnimationPoint> held = qm_node_allocator<AnimationPoint>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSpriteFrameName("empty.png")) return nullptr;
    held->pingPong = pingPong;
    held->basePosition = basePosition;
    held->phase = startPhase;
    // Runs after the fields are set and resets only the anchor, scale and direction, so startPhase
    // survives.
    if (!held->init()) return nullptr;
    return held;
}

bool AnimationPoint::init() {
    setAnchorPoint(gx::Vec2(0, 0));
    pathScale = 1.0f;
    reverse = false;
    return true;
}

namespace {
// x - floor(x): the part above the whole number, in [0, 1). Replaces
// repeated subtraction, which never ends for huge values.
float fractional(float x) {
    const double f = double(x) - std::floor(double(x));
    // A tiny negative such as -1e-20 rounds to exactly 1.0 in the subtraction, hence the zero.
    return f >= 1.0 ? 0.0f : float(f);
}
} // namespace

void AnimationPoint::advance(float delta) {
    if (!std::isfinite(delta) || !std::isfinite(phase)) {
        if (!_badKeysLogged) gx::logAt(gx::LogLevel::Warning, "animation point: non-finite phase step ignored");
        _badKeysLogged = true;
        if (!std::isfinite(phase)) phase = 0;
        delta = 0;
    }
    if (!pingPong) {
        phase += delta;
        // Above 1 falls back by whole turns (exactly 1 stays 1), below 0
        // rises by whole turns.
        if (phase > 1.0f) {
            phase = fractional(phase);
            if (phase == 0.0f) phase = 1.0f;
        }
        if (phase < 0.0f) phase = fractional(phase);
    } else if (!reverse) {
        phase += delta;
        if (phase > 1.0f) {
            // Mirrors the overshoot at 1: 0.8 + 0.5 gives 1.3, folded 0.3, so the phase becomes
            // 0.7 and then runs down.
            float folded = fractional(phase);
            if (folded == 0.0f) folded = 1.0f;
            phase = 1.0f - folded;
            reverse = true;
        }
    } else {
        phase -= delta;
        if (phase < 0.0f) {
            // Mirrors at 0: -0.2 has the fractional part 0.8, so the phase becomes 0.2 and runs up
            // again.
            phase = 1.0f - fractional(phase);
            reverse = false;
        }
    }
    gx::Vec2 point;
    if (!pathPoint(point)) {
        if (!_badKeysLogged)
            gx::logAt(gx::LogLevel::Warning, "animation point: keys do not describe a path (%zu positions, %zu times)",
                      keyPositions.size(), keyTimes.size());
        _badKeysLogged = true;
        return;
    }
    setPosition(point * pathScale + basePosition);
}

bool AnimationPoint::pathPoint(gx::Vec2& out) const {
    const size_t n = keyTimes.size();
    if (n < 2) return false;
    size_t i = n;
    for (size_t s = 0; s + 1 < n; ++s)
        if (phase <= keyTimes[s + 1]) {
            i = s;
            break;
        }
    if (i == n) return false;
    auto flag = [this](size_t k) { return k < keyFlags.size() && keyFlags[k]; };
    long b = long(i), j = long(i) + 1, k = -1;
    // A flagged key is the control point of a curve between its neighbours, which the path bends
    // towards without passing through. Either segment beside it yields the same b, k and j; a
    // flagged first or last key lacks a neighbour and fails the range check below.
    if (flag(i)) {
        b = long(i) - 1;
        k = long(i);
        j = long(i) + 1;
    } else if (flag(i + 1)) {
        b = long(i);
        k = long(i) + 1;
        j = long(i) + 2;
    }
    const long count = long(std::min(keyPositions.size(), keyTimes.size()));
    if (b < 0 || j >= count || k >= count) return false;
    const float span = keyTimes[size_t(j)] - keyTimes[size_t(b)];
    // With times 0, 0.5 and 1 and the middle key flagged, phase 0.25 gives u = 0.25 over the whole
    // curve and weights 0.5625, 0.375 and 0.0625.
    const float u = span != 0.0f ? 1.0f - (keyTimes[size_t(j)] - phase) / span : 1.0f;
    const gx::Vec2& pb = keyPositions[size_t(b)];
    const gx::Vec2& pj = keyPositions[size_t(j)];
    if (k < 0) {
        out = pb * (1.0f - u) + pj * u;
    } else {
        const gx::Vec2& pk = keyPositions[size_t(k)];
        const double du = u;
        const double a = (1 - du) * (1 - du), m = 2 * du * (1 - du), c = du * du;
        out = gx::Vec2(float(a * pb.x + m * pk.x + c * pj.x), float(a * pb.y + m * pk.y + c * pj.y));
    }
    return true;
}

void AnimationPoint::stopAnimation() {
    stopAllActions();
}

void AnimationPoint::updateTweenAction(float value, const std::string& key) {
    if (key == "phase") phase = value;
}
