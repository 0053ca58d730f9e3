/*
 * Drives the percentage of a ProgressTimer along a straight line over an action's duration. One
 * action takes its starting percentage from the timer when it starts, the other is given both
 * ends. Each update casts the target again, and does nothing if it is no timer.
 */
#include "engine/actions/ActionProgressTimer.h"

#include <new>

#include "engine/base/Assert.h"
#include "engine/scene/ProgressTimer.h"

namespace gx {

namespace {

// Null for a null target as well as for a node of another type.
ProgressTimer* asTimer(Node* target) {
    return dynamic_cast<ProgressTimer*>(target);
}

} // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new (std::nothrow) ProgressTo();
    // The && skips the init when allocation failed.
    return autoreleasedOrNull(action, action && action->initWithDuration(duration, percent));
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = percent;
    return true;
}

void ProgressTo::startWithTarget(Node* target) {
    GX_ASSERT(asTimer(target) != nullptr, "the target of a progress action must be a progress timer");
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so changes made to the timer in between count.
    if (ProgressTimer* timer = asTimer(target)) _from = timer->getPercentage();
}

void ProgressTo::update(float t) {
    // From 20 to 80, t = 0.25 gives 20 + 60 × 0.25 = 35.
    if (ProgressTimer* timer = asTimer(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

ProgressTo* ProgressTo::reverse() const {
    // The way back depends on a percentage unknown before the start, so callers must check for
    // null.
    return nullptr;
}

ProgressTo* ProgressTo::clone() const {
    // _from is left out, as the copy reads its own at start.
    return create(_duration, _to);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new (std::nothrow) ProgressFromTo();
    return autoreleasedOrNull(action, action && action->initWithDuration(duration, fromPercentage, toPercentage));
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

void ProgressFromTo::startWithTarget(Node* target) {
    GX_ASSERT(asTimer(target) != nullptr, "the target of a progress action must be a progress timer");
    ActionInterval::startWithTarget(target);
}

void ProgressFromTo::update(float t) {
    if (ProgressTimer* timer = asTimer(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

} // namespace gx
