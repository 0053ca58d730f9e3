/*
 * Animates nodes over time: timed actions change a node's position, rotation, scale, skew, opacity
 * or colour, and containers run other actions in turn, together or endlessly. A creator takes the
 * settings, startWithTarget notes what has to be known about the node, and update turns a share of
 * the duration from 0 to 1 into a new value, so an action must be started before it is updated.
 * Start values live in the action object itself, so one object cannot serve two nodes at once;
 * clone gives each node its own. Containers hold their inner actions through RefPtr.
 */
#pragma once

#include "engine/base/RefPtr.h"

#include <vector>

#include "engine/scene/Action.h"
#include "engine/math/Vec2.h"

namespace gx {

// Used below only as a reference parameter, so this declaration is enough; code that builds a
// colour to pass in needs the full definition.
struct Color3B;

// An empty action of duration 0, completing one-member sequences and spawns.
class ExtraAction : public FiniteTimeAction {
public:
    [[nodiscard]] static ExtraAction* create();

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    // Done from the outset, since a duration of 0 leaves nothing to wait for.
    bool isDone() const override { return true; }
    void update(float time) override;
    void step(float dt) override;
};

// Only waits.
class DelayTime : public ActionInterval {
public:
    [[nodiscard]] static DelayTime* create(float d);

    void update(float time) override;
    DelayTime* reverse() const override;
    DelayTime* clone() const override;
};

// Two actions one after the other; longer sequences are nested pairs.
class Sequence : public ActionInterval {
public:
    // Null-terminated list of finite-time actions; null when the first is null.
    [[nodiscard]] static Sequence* create(FiniteTimeAction* action1, ...);
    // Null for an empty vector.
    [[nodiscard]] static Sequence* create(const std::vector<FiniteTimeAction*>& arrayOfActions);
    // Builds a single pair. A longer list nests them: three actions need two pairs, one of them
    // holding the other as a member.
    [[nodiscard]] static Sequence* createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    virtual ~Sequence();

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    // Overridden because the base class knows nothing of the two inner actions, which must not be
    // left running when the pair is stopped early.
    void stop() override;
    void update(float t) override;

    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    // The pair keeps its reference; a caller that needs the action for longer than the pair lives
    // must retain it.
    FiniteTimeAction* getFirst() const { return _actions[0]; }
    FiniteTimeAction* getSecond() const { return _actions[1]; }

private:
    RefPtr<FiniteTimeAction> _actions[2];
    // Share of the total time at which the first action hands over to the second: 1 s followed by
    // 3 s gives 0.25.
    float _split = 0;
    // Index into _actions of the member run last; -1 matches neither 0 nor 1, so it stands for
    // none yet.
    int _last = -1;
};

// Two actions at the same time; the shorter one is lengthened with a delay.
class Spawn : public ActionInterval {
public:
    // No count is passed, so the list must end in nullptr; a plain 0 travels through the ellipsis
    // as an int, which may be narrower than the pointer read back. A null in the middle, such as a
    // failed creator's result, ends the list there.
    [[nodiscard]] static Spawn* create(FiniteTimeAction* action1, ...);
    [[nodiscard]] static Spawn* create(const std::vector<FiniteTimeAction*>& arrayOfActions);
    // With actions of 2 s and 5 s, the first is followed by a 3 s delay, so both halves span the
    // same 5 s and can be given the same time.
    [[nodiscard]] static Spawn* createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    virtual ~Spawn();

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

private:
    RefPtr<FiniteTimeAction> _one;
    RefPtr<FiniteTimeAction> _two;
};

// Restarts its inner action endlessly, carrying each repetition's overshoot
// into the next. It never finishes; it ends only when removed.
class RepeatForever : public ActionInterval {
public:
    [[nodiscard]] static RepeatForever* create(ActionInterval* action);

    virtual ~RepeatForever();

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;
    // Whoever waits for this action to finish waits forever, so nothing placed after it in a
    // sequence can be counted on to run.
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return _innerAction; }

    [[nodiscard]] bool initWithAction(ActionInterval* action);

private:
    RefPtr<ActionInterval> _innerAction;
};

// Moves by a delta; several moves running at once add up.
class MoveBy : public ActionInterval {
public:
    [[nodiscard]] static MoveBy* create(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float duration, const Vec2& deltaPosition);

protected:
    float _delta[3] = {0, 0, 0};
    float _startPosition[3] = {0, 0, 0};
    // Position this move wrote last. Comparing it with the node's present one shows what other
    // moves added: 10 written and 13 found means 3 came from elsewhere.
    float _previousPosition[3] = {0, 0, 0};
};

class MoveTo : public MoveBy {
public:
    // The 2-D position is taken with z 0.
    [[nodiscard]] static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

    // Hides the MoveBy function of the same signature rather than overriding it: a call through a
    // MoveBy pointer reaches the version that takes a delta, not an end point.
    [[nodiscard]] bool initWithDuration(float duration, const Vec2& position);

protected:
    // Kept apart from _delta, which depends on where the node stands at start: from x 10 to x 30
    // the delta is 20, from x 25 it is 5.
    float _endPosition[3] = {0, 0, 0};
};

// Turns to absolute angles, kept separately for X and Y; create takes one angle, initWithDuration
// one per axis.
class RotateTo : public ActionInterval {
public:
    [[nodiscard]] static RotateTo* create(float duration, float dstAngle);

    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float duration, float dstAngleX, float dstAngleY);

protected:
    float _dstAngle[2] = {0, 0};
    float _startAngle[2] = {0, 0};
    float _diffAngle[2] = {0, 0};
};

// Turns by a given amount, so only the start angle has to come from the target: start 30 and delta
// 90 give 75 halfway.
class RotateBy : public ActionInterval {
public:
    [[nodiscard]] static RotateBy* create(float duration, float deltaAngle);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

protected:
    float _deltaAngle[2] = {0, 0};
    float _startAngle[2] = {0, 0};
};

class ScaleTo : public ActionInterval {
public:
    [[nodiscard]] static ScaleTo* create(float duration, float s);
    [[nodiscard]] static ScaleTo* create(float duration, float sx, float sy);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float duration, float sx, float sy, float sz);

protected:
    float _start[3] = {1, 1, 1};
    float _end[3] = {1, 1, 1};
    // End minus start, per axis: from 1 to 3 it is 2, which puts the scale at 2 halfway.
    float _delta[3] = {0, 0, 0};
};

class SkewTo : public ActionInterval {
public:
    [[nodiscard]] static SkewTo* create(float t, float sx, float sy);

    SkewTo* clone() const override;
    SkewTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float t, float sx, float sy);

protected:
    float _startSkewX = 0;
    float _startSkewY = 0;
    float _endSkewX = 0;
    float _endSkewY = 0;
    float _deltaX = 0;
    float _deltaY = 0;
};

// End point and two control points of a cubic Bezier path.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Follows a cubic Bezier path from the start position. On one axis, counted from the start,
// control points 0 and 40 with end 40 give 0.375 × 40 + 0.125 × 40 = 20 halfway.
class BezierBy : public ActionInterval {
public:
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float t, const BezierConfig& c);

protected:
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Follows a Bezier path from the node's position to an absolute end point.
class BezierTo : public BezierBy {
public:
    [[nodiscard]] static BezierTo* create(float t, const BezierConfig& c);

    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

    [[nodiscard]] bool initWithDuration(float t, const BezierConfig& c);

protected:
    // The absolute points as given, held apart from the inherited _config so that a clone or a new
    // start can still work from them.
    BezierConfig _toConfig;
};

class FadeTo : public ActionInterval {
public:
    [[nodiscard]] static FadeTo* create(float duration, unsigned char opacity);

    virtual ~FadeTo();

    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float duration, unsigned char opacity);

    unsigned char getFromOpacity() const { return _fromOpacity; }

protected:
    // The action this one was reversed from. Retained: a reverse may outlive
    // the action it was made from, and it reads that action's start opacity.
    void setReverseAction(FadeTo* partner);

    unsigned char _toOpacity = 0;
    unsigned char _fromOpacity = 0;
    // Must point one way only, from the reverse to its origin; two actions retaining each other
    // would never be freed.
    RefPtr<FadeTo> _reverseAction;
};

class FadeIn : public FadeTo {
public:
    [[nodiscard]] static FadeIn* create(float d);

    FadeIn* clone() const override;
    // Returns the common base type because FadeIn and FadeOut are siblings, so neither could be
    // returned as the other.
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    // Makes the protected base function public: a sibling class such as FadeOut may not call it on
    // a FadeIn object otherwise.
    void setReverseAction(FadeTo* ac) { FadeTo::setReverseAction(ac); }
};

class FadeOut : public FadeTo {
public:
    [[nodiscard]] static FadeOut* create(float d);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    void setReverseAction(FadeTo* ac) { FadeTo::setReverseAction(ac); }
};

class TintTo : public ActionInterval {
public:
    [[nodiscard]] static TintTo* create(float duration, unsigned char red, unsigned char green, unsigned char blue);
    [[nodiscard]] static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    [[nodiscard]] bool initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue);

protected:
    unsigned char _to[3] = {0, 0, 0};
    // Differences from _to can be negative and need a wider type: 50 - 200 is -150, which an
    // unsigned char would store as 106.
    unsigned char _from[3] = {0, 0, 0};
};

} // namespace gx
