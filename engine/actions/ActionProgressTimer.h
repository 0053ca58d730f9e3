#pragma once

#include "engine/scene/Action.h"

namespace gx {

// Animates a progress timer's percentage from its value at start to a
// target percentage. The target must be a ProgressTimer.
class ProgressTo : public ActionInterval {
public:
    [[nodiscard]] static ProgressTo* create(float duration, float percent);

    [[nodiscard]] bool initWithDuration(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Not reversible: null.
    ProgressTo* reverse() const override;
    ProgressTo* clone() const override;

    float getTo() const { return _to; }
    float getFrom() const { return _from; }

protected:
    ProgressTo() = default;

    float _to = 0.0f;
    float _from = 0.0f;
};

// Animates a progress timer's percentage between two given values.
class ProgressFromTo : public ActionInterval {
public:
    [[nodiscard]] static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    [[nodiscard]] bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // From and to exchanged.
    ProgressFromTo* reverse() const override;
    ProgressFromTo* clone() const override;

protected:
    ProgressFromTo() = default;

    float _to = 0.0f;
    float _from = 0.0f;
};

} // namespace gx
