/*
 * Implements the timed actions: containers that run other actions, and tweens that change one
 * property of a node. Creation stores the wanted end or change, startWithTarget reads the node's
 * current state, and update computes the value for a normalised time from the two, so start must
 * come before update. Containers translate their own time for their members and pass start and
 * stop on to them. Sequence and Spawn hold exactly two members, and longer lists become nested
 * pairs. The tweens that aim at an absolute end answer null to reverse, as they know no way back.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <new>

#include "engine/base/Types.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Node.h"

namespace gx {

namespace {

// The move actions keep their vectors as plain float[3] arrays; this and fromVec3 convert at the
// node's interface.
Vec3 toVec3(const float v[3]) {
    return Vec3(v[0], v[1], v[2]);
}

void fromVec3(float v[3], const Vec3& src) {
    v[0] = src.x;
    v[1] = src.y;
    v[2] = src.z;
}

// Differences larger than half a turn go the other way round.
float shortestWay(float diff) {
    // At most one turn is added or removed: 190 becomes -170, -340 becomes 20, and exactly 180
    // stays. A difference within 540 either way ends up within 180, which is why callers reduce
    // the start angle first.
    if (diff > 180) {
        diff -= 360;
    }
    if (diff < -180) {
        diff += 360;
    }
    return diff;
}

// from + (to - from) * t in float, truncated towards zero and kept to its low
// 8 bits, so overshooting easings wrap rather than clamp.
unsigned char lerpByte(unsigned char from, unsigned char to, float t) {
    // From 255 to 0 at 0.5 gives 127.5, stored as 127. From 0 to 255 at 1.1 gives 280, whose low 8
    // bits are 24.
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<unsigned char>(static_cast<int>(value) & 0xff);
}

float bezierAt(float a, float b, float c, float d, float t) {
    // The cubic Bezier polynomial for one axis: it yields a at t = 0 and d at t = 1, while b and c
    // only pull the curve. At 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
    return std::pow(1 - t, 3) * a + 3 * t * std::pow(1 - t, 2) * b + 3 * std::pow(t, 2) * (1 - t) * c +
           std::pow(t, 3) * d;
}

// The actions of a null-terminated argument list, the first one included;
// none (and nothing read) when the first is null.
std::vector<FiniteTimeAction*> collectActions(FiniteTimeAction* first, va_list params) {
    if (!first) {
        return {};
    }
    std::vector<FiniteTimeAction*> actions{first};
    // Reading stops only at a null pointer, so callers must end the list with nullptr; without it
    // va_arg would read past the arguments.
    while (FiniteTimeAction* next = va_arg(params, FiniteTimeAction*)) {
        actions.push_back(next);
    }
    return actions;
}

// Sequences and spawns hold two members: a longer list nests from the left,
// ((a, b), c)..., and a lone action is paired with an ExtraAction. Null when
// the list is empty, its first action is null or any pairing fails.
template <typename Pair>
Pair* nestPairs(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty() || !actions[0]) {
        return nullptr;
    }
    // The partner does nothing, so the lone action keeps its behaviour inside the pair.
    if (actions.size() == 1) {
        return Pair::createWithTwoActions(actions[0], ExtraAction::create());
    }
    Pair* pair = Pair::createWithTwoActions(actions[0], actions[1]);
    // The loop ends at the first failed pairing. A null in the middle of a vector therefore makes
    // the whole result null, whereas in an argument list it just ends the list.
    for (size_t i = 2; pair && i < actions.size(); ++i) {
        pair = Pair::createWithTwoActions(pair, actions[i]);
    }
    return pair;
}

} // namespace

// ---------------------------------------------------------------------------
// ExtraAction

ExtraAction* ExtraAction::create() {
    auto* ret = new (std::nothrow) ExtraAction();
    return autoreleasedOrNull(ret, ret != nullptr);
}

ExtraAction* ExtraAction::clone() const {
    return create();
}

ExtraAction* ExtraAction::reverse() const {
    return create();
}

// Both update and step do nothing, so an ExtraAction can fill a pair without touching the target.
void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

// ---------------------------------------------------------------------------
// DelayTime

DelayTime* DelayTime::create(float d) {
    auto* ret = new (std::nothrow) DelayTime();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(d));
}

// Only the duration matters: the delay takes up time in a Sequence or pads a shorter Spawn member.
void DelayTime::update(float) {}

DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

// ---------------------------------------------------------------------------
// Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    auto* ret = new (std::nothrow) Sequence();
    return autoreleasedOrNull(ret, ret && ret->initWithTwoActions(actionOne, actionTwo));
}

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
    va_list params;
    va_start(params, action1);
    // The arguments are copied into a vector first, so va_end can run before the pairs are built.
    const std::vector<FiniteTimeAction*> actions = collectActions(action1, params);
    va_end(params);
    return nestPairs<Sequence>(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& arrayOfActions) {
    return nestPairs<Sequence>(arrayOfActions);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    // Checked before the durations are read, as both members are dereferenced below.
    if (!actionOne || !actionTwo) {
        return false;
    }
    // The members run one after the other, so their durations add up.
    if (!ActionInterval::initWithDuration(actionOne->getDuration() + actionTwo->getDuration())) return false;
    _actions[0] = actionOne;
    _actions[1] = actionTwo;
    return true;
}

Sequence::~Sequence() = default;

Sequence* Sequence::clone() const {
    // Cloning a nested pair clones its own members in turn, so a whole chain is copied. One member
    // without a clone leaves the sequence without one.
    FiniteTimeAction* first = _actions[0]->clone();
    FiniteTimeAction* second = _actions[1]->clone();
    if (!first || !second) {
        return nullptr;
    }
    return createWithTwoActions(first, second);
}

// A member without a reverse leaves the sequence without one.
Sequence* Sequence::reverse() const {
    FiniteTimeAction* second = _actions[1]->reverse();
    FiniteTimeAction* first = _actions[0]->reverse();
    if (!first || !second) {
        return nullptr;
    }
    // The order is swapped as well as each member reversed: (a, b) becomes (b reversed, a
    // reversed).
    return createWithTwoActions(second, first);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The share of the total time that belongs to the first member. Durations of 1 and 3 seconds
    // give 0.25.
    _split = _actions[0]->getDuration() / _duration;
    // -1 means no member has run yet; afterwards _last is the index of the member updated last.
    // Resetting it here lets the sequence be started again.
    _last = -1;
}

void Sequence::stop() {
    // Only the member updated last can still be running, because update stops the first one when
    // it moves on to the second.
    if (_last != -1) {
        _actions[_last]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found;
    float newT;

    if (t < _split) {
        found = 0;
        // Stretches the first member's share to 0..1: with a split of 0.25, t = 0.125 gives 0.5. A
        // zero split gets here only with a negative t, and is kept out of the division.
        newT = _split != 0 ? t / _split : 1;
        if (_last == 1) {
            // Time went back across the split (an easing overshoot).
            _actions[1]->update(0);
            // The second member was put back to its start just before, so the first one continues
            // from the state it had at the split.
            _actions[1]->stop();
        }
    } else {
        found = 1;
        // Stretches the rest to 0..1: with a split of 0.25, t = 0.5 gives 0.25 / 0.75, about 0.33.
        // A split of 1 means the second member takes no time, so it goes straight to its end and
        // no division by zero occurs.
        newT = _split == 1 ? 1 : (t - _split) / (1 - _split);
        // A long first frame must not lose the first member: its start, end state and stop are all
        // applied before the second begins.
        if (_last == -1) {
            // The first frame already lies past the split: play the first member whole.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // The last update before the split rarely landed exactly on 1, so the first member is
            // finished explicitly before the second reads its start state from the node.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    }

    // An instant member reports done at once, so this keeps it from firing again on each later
    // frame. It still runs the first time, because found differs from _last then.
    if (found == _last && _actions[found]->isDone()) {
        return;
    }
    if (found != _last) {
        // Members are started only when their turn comes, so the second one reads the node as the
        // first left it.
        _actions[found]->startWithTarget(_target);
    }
    _actions[found]->update(newT);
    _last = found;
}

// ---------------------------------------------------------------------------
// Spawn

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2) {
    auto* ret = new (std::nothrow) Spawn();
    return autoreleasedOrNull(ret, ret && ret->initWithTwoActions(action1, action2));
}

Spawn* Spawn::create(FiniteTimeAction* action1, ...) {
    va_list params;
    va_start(params, action1);
    const std::vector<FiniteTimeAction*> actions = collectActions(action1, params);
    va_end(params);
    return nestPairs<Spawn>(actions);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& arrayOfActions) {
    return nestPairs<Spawn>(arrayOfActions);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2) {
    if (!action1 || !action2) {
        return false;
    }
    const float d1 = action1->getDuration();
    const float d2 = action2->getDuration();
    // The members run side by side, so the longer one sets the length.
    if (!ActionInterval::initWithDuration(std::max(d1, d2))) return false;

    _one = action1;
    _two = action2;
    // The shorter member is padded with a delay. With durations 2 and 5 the first becomes a
    // sequence of itself and a 3 second delay, so both can be given the same normalised time in
    // update.
    if (d1 > d2) {
        _two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        _one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    }
    // Building the padding can fail; both members are dropped then, so no half-built spawn
    // remains.
    if (!_one || !_two) {
        _one.reset();
        _two.reset();
        return false;
    }
    return true;
}

Spawn::~Spawn() = default;

Spawn* Spawn::clone() const {
    FiniteTimeAction* one = _one->clone();
    FiniteTimeAction* two = _two->clone();
    if (!one || !two) {
        return nullptr;
    }
    return createWithTwoActions(one, two);
}

Spawn* Spawn::reverse() const {
    FiniteTimeAction* one = _one->reverse();
    FiniteTimeAction* two = _two->reverse();
    if (!one || !two) {
        return nullptr;
    }
    // A padded member is a sequence, so its reverse puts the delay first. The shorter action then
    // starts late and ends together with the longer one, a true mirror of the forward run.
    return createWithTwoActions(one, two);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float time) {
    if (_one) {
        _one->update(time);
    }
    if (_two) {
        _two->update(time);
    }
}

// ---------------------------------------------------------------------------
// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* ret = new (std::nothrow) RepeatForever();
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        return false;
    }
    // Only the inner action is stored; step reads the length of a lap from it, and this class sets
    // no duration of its own here.
    _innerAction = action;
    return true;
}

RepeatForever::~RepeatForever() = default;

RepeatForever* RepeatForever::clone() const {
    ActionInterval* inner = _innerAction->clone();
    return inner ? create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = _innerAction->reverse();
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    // The inner action is stepped and not updated, so it keeps its own elapsed time, which is read
    // below to find the overshoot.
    _innerAction->step(dt);
    if (_innerAction->isDone()) {
        const float innerDuration = _innerAction->getDuration();
        float diff = _innerAction->getElapsed() - innerDuration;
        // Whole laps missed in a long frame are skipped. With a lap of 2 seconds and 7 elapsed,
        // the overshoot is 5 and the new lap begins 1 second in.
        if (diff > innerDuration) {
            diff = std::fmod(diff, innerDuration);
        }
        // Starting again makes the inner action read the node afresh, so a repeated MoveBy goes on
        // from where the last lap ended.
        _innerAction->startWithTarget(_target);
        // The restart's first tick applies update(0); the overshoot carries over.
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

// Left empty because all progress happens in step.
void RepeatForever::update(float) {}

// ---------------------------------------------------------------------------
// MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    auto* ret = new (std::nothrow) MoveBy();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _delta[0] = deltaPosition.x;
    _delta[1] = deltaPosition.y;
    // A 2D move leaves the z coordinate as it is.
    _delta[2] = 0;
    return true;
}

MoveBy* MoveBy::clone() const {
    return create(_duration, Vec2(_delta[0], _delta[1]));
}

MoveBy* MoveBy::reverse() const {
    return create(_duration, Vec2(-_delta[0], -_delta[1]));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        const Vec3 position = target->getPosition3D();
        fromVec3(_startPosition, position);
        // Start and previous position begin equal, so the first update sees only changes made by
        // others since the start.
        fromVec3(_previousPosition, position);
    }
}

void MoveBy::update(float t) {
    if (!_target) {
        return;
    }
    // Whatever moved the node since the last update is added to the start, so several moves can
    // run together. For a move of 100 from 0, the node is at 50 at t = 0.5; if something shifts it
    // to 60, the start becomes 10 and t = 0.6 gives 70.
    const Vec3 current = _target->getPosition3D();
    const Vec3 previous = toVec3(_previousPosition);
    Vec3 start = toVec3(_startPosition);
    start.x += current.x - previous.x;
    start.y += current.y - previous.y;
    start.z += current.z - previous.z;
    fromVec3(_startPosition, start);

    const Vec3 newPosition(start.x + _delta[0] * t, start.y + _delta[1] * t, start.z + _delta[2] * t);
    _target->setPosition3D(newPosition);
    // Remembered so that the next update can tell this action's own movement from that of others.
    fromVec3(_previousPosition, newPosition);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* ret = new (std::nothrow) MoveTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endPosition[0] = position.x;
    _endPosition[1] = position.y;
    // The end lies at z = 0, so a node at another depth is brought there during the move.
    _endPosition[2] = 0;
    return true;
}

MoveTo* MoveTo::clone() const {
    return create(_duration, Vec2(_endPosition[0], _endPosition[1]));
}

MoveTo* MoveTo::reverse() const {
    // The starting point is known only once the action runs, so there is no fixed way back to
    // offer.
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    // The base records the start position; the change is then computed here, and MoveBy::update
    // does the rest. As this happens at each start, one MoveTo can run again from another place.
    MoveBy::startWithTarget(target);
    if (target) {
        const Vec3 position = target->getPosition3D();
        _delta[0] = _endPosition[0] - position.x;
        _delta[1] = _endPosition[1] - position.y;
        _delta[2] = _endPosition[2] - position.z;
    }
}

// ---------------------------------------------------------------------------
// Rotation

namespace {

void applyRotation(Node* target, const float start[2], const float change[2], float t) {
    // Equal starts and changes on both axes mean a plain rotation, set in one call. Otherwise the
    // axes are set one by one, since a single angle can't express them.
    if (start[0] == start[1] && change[0] == change[1]) {
        target->setRotation(start[0] + change[0] * t);
    } else {
        target->setRotationSkewX(start[0] + change[0] * t);
        target->setRotationSkewY(start[1] + change[1] * t);
    }
}

} // namespace

RotateTo* RotateTo::create(float duration, float dstAngle) {
    auto* ret = new (std::nothrow) RotateTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, dstAngle, dstAngle));
}

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _dstAngle[0] = dstAngleX;
    _dstAngle[1] = dstAngleY;
    return true;
}

RotateTo* RotateTo::clone() const {
    // Built directly, as create takes one angle for both axes and would lose a differing second
    // one.
    auto* ret = new (std::nothrow) RotateTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(_duration, _dstAngle[0], _dstAngle[1]));
}

RotateTo* RotateTo::reverse() const {
    return nullptr;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    _startAngle[0] = target->getRotationSkewX();
    _startAngle[1] = target->getRotationSkewY();
    for (int axis = 0; axis < 2; ++axis) {
        float start = _startAngle[axis];
        // Whole turns are dropped and the sign is kept: 750 becomes 30 and -400 becomes -40.
        start = start > 0 ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
        _startAngle[axis] = start;
        // From 350 to 10 the difference of -340 becomes 20, so the node turns on through 360 and
        // ends at 370, the same direction as 10.
        _diffAngle[axis] = shortestWay(_dstAngle[axis] - start);
    }
}

void RotateTo::update(float time) {
    if (_target) {
        applyRotation(_target, _startAngle, _diffAngle, time);
    }
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, deltaAngle, deltaAngle));
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaAngle[0] = deltaAngleX;
    _deltaAngle[1] = deltaAngleY;
    return true;
}

RotateBy* RotateBy::clone() const {
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(_duration, _deltaAngle[0], _deltaAngle[1]));
}

RotateBy* RotateBy::reverse() const {
    auto* ret = new (std::nothrow) RotateBy();
    // Negating both axes turns the node back by the same amount from wherever it then stands.
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(_duration, -_deltaAngle[0], -_deltaAngle[1]));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        // The start is not reduced here: the change is relative, so turning by 20 from 350 simply
        // ends at 370.
        _startAngle[0] = target->getRotationSkewX();
        _startAngle[1] = target->getRotationSkewY();
    }
}

void RotateBy::update(float time) {
    if (_target) {
        applyRotation(_target, _startAngle, _deltaAngle, time);
    }
}

// ---------------------------------------------------------------------------
// ScaleTo

ScaleTo* ScaleTo::create(float duration, float s) {
    auto* ret = new (std::nothrow) ScaleTo();
    // One factor scales all three axes, while the two-factor form brings z to 1.
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, s, s, s));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, sx, sy, 1.0f));
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _end[0] = sx;
    _end[1] = sy;
    _end[2] = sz;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    // Goes through the three-axis init, because neither create can carry over an arbitrary z.
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(_duration, _end[0], _end[1], _end[2]));
}

ScaleTo* ScaleTo::reverse() const {
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    _start[0] = target->getScaleX();
    _start[1] = target->getScaleY();
    _start[2] = target->getScaleZ();
    for (int i = 0; i < 3; ++i) {
        // The change is fixed at the start and update writes absolute values, so scaling done by
        // others meanwhile is overwritten and not added as in MoveBy.
        _delta[i] = _end[i] - _start[i];
    }
}

void ScaleTo::update(float time) {
    if (!_target) {
        return;
    }
    _target->setScaleX(_start[0] + _delta[0] * time);
    _target->setScaleY(_start[1] + _delta[1] * time);
    _target->setScaleZ(_start[2] + _delta[2] * time);
}

// ---------------------------------------------------------------------------
// SkewTo

SkewTo* SkewTo::create(float t, float sx, float sy) {
    auto* ret = new (std::nothrow) SkewTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(t, sx, sy));
}

bool SkewTo::initWithDuration(float t, float sx, float sy) {
    if (!ActionInterval::initWithDuration(t)) return false;
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const {
    return create(_duration, _endSkewX, _endSkewY);
}

SkewTo* SkewTo::reverse() const {
    return nullptr;
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) {
        return;
    }
    _startSkewX = target->getSkewX();
    // Reduced by half turns: 200 becomes 20, so an end of 30 gives a change of 10.
    _startSkewX = _startSkewX > 0 ? std::fmod(_startSkewX, 180.0f) : std::fmod(_startSkewX, -180.0f);
    _deltaX = shortestWay(_endSkewX - _startSkewX);

    // The y axis is reduced by a whole turn, not half of one.
    _startSkewY = target->getSkewY();
    _startSkewY = _startSkewY > 0 ? std::fmod(_startSkewY, 360.0f) : std::fmod(_startSkewY, -360.0f);
    _deltaY = shortestWay(_endSkewY - _startSkewY);
}

void SkewTo::update(float t) {
    if (!_target) {
        return;
    }
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

// ---------------------------------------------------------------------------
// Bezier

bool BezierBy::initWithDuration(float t, const BezierConfig& c) {
    if (!ActionInterval::initWithDuration(t)) return false;
    // The points are offsets from the start position, not places in the parent.
    _config = c;
    return true;
}

BezierBy* BezierBy::clone() const {
    auto* ret = new (std::nothrow) BezierBy();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(_duration, _config));
}

BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    r.endPosition = Vec2(-_config.endPosition.x, -_config.endPosition.y);
    // The curve is walked from its end, so the control points swap and are measured from there. An
    // end of (100, 0) with controls (20, 50) and (80, 50) reverses to an end of (-100, 0) with
    // controls (-20, 50) and (-80, 50).
    r.controlPoint_1 =
        Vec2(_config.controlPoint_2.x - _config.endPosition.x, _config.controlPoint_2.y - _config.endPosition.y);
    r.controlPoint_2 =
        Vec2(_config.controlPoint_1.x - _config.endPosition.x, _config.controlPoint_1.y - _config.endPosition.y);
    auto* ret = new (std::nothrow) BezierBy();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(_duration, r));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _startPosition = target->getPosition();
        _previousPosition = _startPosition;
    }
}

void BezierBy::update(float time) {
    if (!_target) {
        return;
    }
    // The first point is 0 because the curve is relative; the start position is added below.
    const float x = bezierAt(0, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, time);
    const float y = bezierAt(0, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, time);

    const Vec2 current = _target->getPosition();
    // Movement by others shifts the whole curve, in the same way as in MoveBy::update.
    _startPosition.x += current.x - _previousPosition.x;
    _startPosition.y += current.y - _previousPosition.y;

    const Vec2 newPosition(_startPosition.x + x, _startPosition.y + y);
    _target->setPosition(newPosition);
    _previousPosition = newPosition;
}

BezierTo* BezierTo::create(float t, const BezierConfig& c) {
    auto* ret = new (std::nothrow) BezierTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(t, c));
}

bool BezierTo::initWithDuration(float t, const BezierConfig& c) {
    if (!ActionInterval::initWithDuration(t)) return false;
    // The absolute points are kept apart from _config, which each start fills with offsets, so a
    // clone or second run still has the original goal.
    _toConfig = c;
    return true;
}

BezierTo* BezierTo::clone() const {
    return create(_duration, _toConfig);
}

BezierTo* BezierTo::reverse() const {
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    // Must come first, as the lambda below subtracts the start position recorded by it.
    BezierBy::startWithTarget(target);
    auto relative = [this](const Vec2& p) { return Vec2(p.x - _startPosition.x, p.y - _startPosition.y); };
    _config.endPosition = relative(_toConfig.endPosition);
    _config.controlPoint_1 = relative(_toConfig.controlPoint_1);
    _config.controlPoint_2 = relative(_toConfig.controlPoint_2);
}

// ---------------------------------------------------------------------------
// Fades

FadeTo* FadeTo::create(float duration, unsigned char opacity) {
    auto* ret = new (std::nothrow) FadeTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, unsigned char opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _toOpacity = opacity;
    return true;
}

FadeTo::~FadeTo() = default;

void FadeTo::setReverseAction(FadeTo* partner) {
    // FadeIn and FadeOut read the partner's starting opacity when they start; FadeTo itself
    // doesn't use it.
    _reverseAction = partner;
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const {
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        _fromOpacity = target->getOpacity();
    }
}

void FadeTo::update(float time) {
    if (_target) {
        _target->setOpacity(lerpByte(_fromOpacity, _toOpacity, time));
    }
}

FadeIn* FadeIn::create(float d) {
    auto* ret = new (std::nothrow) FadeIn();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(d, 255));
}

FadeIn* FadeIn::clone() const {
    // Only the duration is copied. A partner set by reverse is not, so the clone fades to 255.
    return create(_duration);
}

FadeTo* FadeIn::reverse() const {
    FadeOut* action = FadeOut::create(_duration);
    if (action) {
        // The link lets the reverse return to where this fade began. If it started at opacity 40,
        // the reversed fade goes down to 40 and not to 0.
        action->setReverseAction(const_cast<FadeIn*>(this));
    }
    return action;
}

void FadeIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not when the reverse is made, since the partner learns its starting
    // opacity only once it has run.
    _toOpacity = _reverseAction ? _reverseAction->getFromOpacity() : 255;
    if (target) {
        _fromOpacity = target->getOpacity();
    }
}

FadeOut* FadeOut::create(float d) {
    auto* ret = new (std::nothrow) FadeOut();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(d, 0));
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    FadeIn* action = FadeIn::create(_duration);
    if (action) {
        // The same link the other way: a fade out that began at 180 is reversed by a fade in that
        // stops at 180.
        action->setReverseAction(const_cast<FadeOut*>(this));
    }
    return action;
}

void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // With a partner the goal is its recorded opacity; a fade out made by create goes to 0.
    _toOpacity = _reverseAction ? _reverseAction->getFromOpacity() : 0;
    if (target) {
        _fromOpacity = target->getOpacity();
    }
}

// ---------------------------------------------------------------------------
// TintTo

TintTo* TintTo::create(float duration, unsigned char red, unsigned char green, unsigned char blue) {
    auto* ret = new (std::nothrow) TintTo();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(duration, red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to[0] = red;
    _to[1] = green;
    _to[2] = blue;
    return true;
}

TintTo* TintTo::clone() const {
    return create(_duration, _to[0], _to[1], _to[2]);
}

TintTo* TintTo::reverse() const {
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        // The channels are copied, because update changes the node's colour while the tint needs
        // fixed starting values.
        const Color3B& color = target->getColor();
        _from[0] = color.r;
        _from[1] = color.g;
        _from[2] = color.b;
    }
}

void TintTo::update(float time) {
    if (!_target) {
        return;
    }
    Color3B color;
    // Each channel moves by itself from its start: red from 200 to 100 is 175 at t = 0.25.
    color.r = lerpByte(_from[0], _to[0], time);
    color.g = lerpByte(_from[1], _to[1], time);
    color.b = lerpByte(_from[2], _to[2], time);
    _target->setColor(color);
}

} // namespace gx
