/*
 * Hands a target a run of values between two numbers, labelled with a key, and leaves it to the
 * target what they change. The target is found by a cross-cast from Node to the delegate
 * interface, so its class must inherit both.
 */
#include "engine/actions/ActionTween.h"

#include <new>

#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

namespace gx {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* action = new (std::nothrow) ActionTween();
    return autoreleasedOrNull(action, action && action->initWithDuration(duration, key, from, to));
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _key = key;
    _from = from;
    _to = to;
    return true;
}

void ActionTween::startWithTarget(Node* target) {
    GX_ASSERT(dynamic_cast<ActionTweenDelegate*>(target) != nullptr,
              "the target of a tween must implement ActionTweenDelegate");
    ActionInterval::startWithTarget(target);
    // Must precede the first update: with _delta still 0, each value sent would equal _to.
    _delta = _to - _from;
}

void ActionTween::update(float t) {
    // From 10 to 30, t = 0.25 sends 30 - 20 × 0.75 = 15.
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target))
        delegate->updateTweenAction(_to - _delta * (1.0f - t), _key);
}

ActionTween* ActionTween::reverse() const {
    return create(_duration, _key, _to, _from);
}

ActionTween* ActionTween::clone() const {
    return create(_duration, _key, _from, _to);
}

} // namespace gx
