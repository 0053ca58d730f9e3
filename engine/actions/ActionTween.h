#pragma once

#include <string>

#include "engine/scene/Action.h"

namespace gx {

// What a tweened object implements: it receives every intermediate value of
// the tweens run on it, with the tween's key.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Animates a named float from one value to another and hands each value to
// its target, which must be a node that implements ActionTweenDelegate.
class ActionTween : public ActionInterval {
public:
    // A zero duration becomes FLT_EPSILON; null only when memory runs out.
    [[nodiscard]] static ActionTween* create(float duration, const std::string& key, float from, float to);

    [[nodiscard]] bool initWithDuration(float duration, const std::string& key, float from, float to);

    void startWithTarget(Node* target) override;
    // value = to - (to - from) × (1 - t): exactly `to` at t = 1.
    void update(float t) override;
    // From and to exchanged.
    ActionTween* reverse() const override;
    ActionTween* clone() const override;

    const std::string& getKey() const { return _key; }
    float getFrom() const { return _from; }
    float getTo() const { return _to; }

protected:
    ActionTween() = default;

    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
};

} // namespace gx
