/*
 * Default behaviour for actions, plus the clock that turns frame times into a 0..1 progress value
 * and hands it to update, the method subclasses override to change the node.
 */
#include "engine/scene/Action.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace gx {

Action::~Action() = default;

std::string Action::description() const {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<Action | Tag = %d", _tag);
    return buffer;
}

Action* Action::clone() const {
    return nullptr;
}

Action* Action::reverse() const {
    return nullptr;
}

// An action that does not override this is stopped and removed by the manager after its first
// step.
bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    _duration = d == 0 ? FLT_EPSILON : d;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const {
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first dt is dropped. With duration 0, frame one applies update(0) and isDone stays
    // false, because 0 is below FLT_EPSILON; a second frame of 0.016 s applies update(1) and
    // finishes.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }

    const float divisor = _duration < FLT_EPSILON ? FLT_EPSILON : _duration;
    const float quotient = _elapsed / divisor;
    float t;
    // NaN fails both comparisons, so it is tested explicitly and ends on 1.
    if (quotient <= 0) {
        t = 0;
    } else if (quotient >= 1 || std::isnan(quotient)) {
        t = 1;
    } else {
        t = quotient;
    }
    update(t);
}

} // namespace gx
