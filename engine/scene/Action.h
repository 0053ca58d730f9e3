#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace gx {

class Node;

// Something that changes a node over time. The action manager retains running
// actions, calls startWithTarget when one is added, step once per frame and
// stop when it is done.
class Action : public Ref {
public:
    static const int INVALID_TAG = -1;

    virtual ~Action();

    // "<Action | Tag = %d" (no closing bracket).
    virtual std::string description() const;
    // A new autoreleased, unstarted action of the same class and configuration.
    virtual Action* clone() const;
    // A new autoreleased action playing the opposite change, or null.
    virtual Action* reverse() const;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    // Applies the state at normalised time t (0 start, 1 end; easings may overshoot).
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    // Node the action was last started on (not retained; survives stop).
    Node* _originalTarget = nullptr;
    // Node the action drives now (not retained; cleared by stop).
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;

    float _duration = 0;
};

// A timed action: every frame adds dt to the elapsed time and calls update
// with elapsed / duration clamped to 0..1; the first frame after a start
// always applies update(0).
class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return _elapsed; }

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

    // Duration 0 is stored as FLT_EPSILON so the normalised time stays finite.
    [[nodiscard]] bool initWithDuration(float d);

protected:
    ActionInterval() = default;

    float _elapsed = 0;
    bool _firstTick = true;
};

} // namespace gx
