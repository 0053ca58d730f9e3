/*
 * Builds, drives, copies and reverses the easing wrappers. A create call goes through makeEase,
 * which allocates the wrapper and hands the inner action to its initWithAction. While running, the
 * wrapper keeps the real time, and the concrete classes bend it with a tweenfunc curve before
 * passing it on to the inner action's update. Copies and reverses are built around a copy or
 * reverse of the inner action, so a null from that step makes the whole result null.
 * startWithTarget has to run before update, since it is what starts the inner action.
 */
#include "engine/actions/ActionEase.h"

#include <new>

#include "engine/math/TweenFunction.h"

namespace gx {

namespace {

// The extra arguments select the initWithAction that T itself sees: a rate or period reaches the
// two-argument form, while the sine and back classes use the plain one.
template <typename T, typename... Args>
T* makeEase(ActionInterval* action, Args... args) {
    // A null action ends here, before anything is allocated. This is how an inner action without a
    // reverse, such as a MoveTo, gives the ease a null reverse too.
    if (!action) {
        return nullptr;
    }
    auto* ret = new (std::nothrow) T();
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action, args...));
}

} // namespace

// ---------------------------------------------------------------------------
// ActionEase

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        return false;
    }
    // The wrapper takes over the inner duration, so easing a 2 second move still takes 2 seconds;
    // only the pace within them changes.
    if (!ActionInterval::initWithDuration(action->getDuration())) return false;
    _inner = action;
    return true;
}

ActionEase::~ActionEase() = default;

ActionInterval* ActionEase::getInnerAction() {
    return _inner;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The base call comes first because the inner action is started with the _target it leaves
    // behind.
    _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time) {
    // Without an override the time passes through unchanged, which amounts to a linear ease.
    _inner->update(time);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) {
        return false;
    }
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    if (!ActionEase::initWithAction(action)) {
        return false;
    }
    _period = period;
    return true;
}

// ---------------------------------------------------------------------------
// Rate easings

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return makeEase<EaseIn>(action, rate);
}
EaseIn* EaseIn::clone() const {
    // A wrapper that has no inner action yet gives a null clone instead of dereferencing it.
    return _inner ? create(_inner->clone(), _rate) : nullptr;
}
EaseIn* EaseIn::reverse() const {
    // The class stays EaseIn and the rate is inverted: 2 becomes 0.5, and reversing again gives 2
    // back. The rate must not be 0 for this.
    return create(_inner->reverse(), 1 / _rate);
}
void EaseIn::update(float time) {
    _inner->update(tweenfunc::easeIn(time, _rate));
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return makeEase<EaseOut>(action, rate);
}
EaseOut* EaseOut::clone() const {
    return _inner ? create(_inner->clone(), _rate) : nullptr;
}
EaseOut* EaseOut::reverse() const {
    return create(_inner->reverse(), 1 / _rate);
}
void EaseOut::update(float time) {
    _inner->update(tweenfunc::easeOut(time, _rate));
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return makeEase<EaseInOut>(action, rate);
}
EaseInOut* EaseInOut::clone() const {
    return _inner ? create(_inner->clone(), _rate) : nullptr;
}
EaseInOut* EaseInOut::reverse() const {
    // The rate is kept here, where EaseIn and EaseOut invert theirs.
    return create(_inner->reverse(), _rate);
}
void EaseInOut::update(float time) {
    _inner->update(tweenfunc::easeInOut(time, _rate));
}

// ---------------------------------------------------------------------------
// Sine and back easings

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return makeEase<EaseSineIn>(action);
}
EaseSineIn* EaseSineIn::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseSineIn::reverse() const {
    // Played backwards, a slow start becomes a slow end, so the In and Out classes swap while the
    // inner action is reversed.
    return EaseSineOut::create(_inner->reverse());
}
void EaseSineIn::update(float time) {
    _inner->update(tweenfunc::sineEaseIn(time));
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return makeEase<EaseSineOut>(action);
}
EaseSineOut* EaseSineOut::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseSineOut::reverse() const {
    return EaseSineIn::create(_inner->reverse());
}
void EaseSineOut::update(float time) {
    _inner->update(tweenfunc::sineEaseOut(time));
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return makeEase<EaseSineInOut>(action);
}
EaseSineInOut* EaseSineInOut::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseSineInOut::reverse() const {
    return EaseSineInOut::create(_inner->reverse());
}
void EaseSineInOut::update(float time) {
    _inner->update(tweenfunc::sineEaseInOut(time));
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return makeEase<EaseBackIn>(action);
}
EaseBackIn* EaseBackIn::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseBackIn::reverse() const {
    return EaseBackOut::create(_inner->reverse());
}
void EaseBackIn::update(float time) {
    // Back curves leave the 0 to 1 range, so the inner action has to accept a time slightly
    // outside it.
    _inner->update(tweenfunc::backEaseIn(time));
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return makeEase<EaseBackOut>(action);
}
EaseBackOut* EaseBackOut::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseBackOut::reverse() const {
    return EaseBackIn::create(_inner->reverse());
}
void EaseBackOut::update(float time) {
    _inner->update(tweenfunc::backEaseOut(time));
}

// ---------------------------------------------------------------------------
// Elastic easings

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return makeEase<EaseElasticIn>(action, period);
}
EaseElasticIn* EaseElasticIn::clone() const {
    return create(_inner->clone(), _period);
}
EaseElastic* EaseElasticIn::reverse() const {
    // In and Out swap as in the sine family, and the period is carried over so both directions
    // swing alike.
    return EaseElasticOut::create(_inner->reverse(), _period);
}
void EaseElasticIn::update(float time) {
    _inner->update(tweenfunc::elasticEaseIn(time, _period));
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action) {
    return create(action, 0.3f);
}
EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return makeEase<EaseElasticOut>(action, period);
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(_inner->clone(), _period);
}
EaseElastic* EaseElasticOut::reverse() const {
    return EaseElasticIn::create(_inner->reverse(), _period);
}
void EaseElasticOut::update(float time) {
    _inner->update(tweenfunc::elasticEaseOut(time, _period));
}

} // namespace gx
